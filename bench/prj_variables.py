#!/usr/bin/env python3
"""Whole-process timing of the processing of one large project file.

Generates, for each size in megabytes, one project file of about that many
bytes and 20,000 variables a megabyte: project-level variables that refer
to earlier ones, list variables, string types with typed variables set
from external references, case constructions on them, variables and
associative-array attributes of known packages, and small packages of the
project's own (unknown to the tools, kept and ignored). Its one source
directory holds one source. Then times "zorvclean -n -P<file>" (which
parses and processes the file, then finds nothing to delete) beside
counting the words of the same file with "wc -w", interleaved (benchlib:
medians of --runs rounds), and reports each size's time, its ratio to the
peer, and the growth from each size to the next, with the goals that the
largest size takes at most --goal-seconds and that each doubling of the
size among the sizes measured costs at most 2.3 times the time.

    prj_variables.py --zorvclean <path> [--sizes 1,2,4,5,8,10] [--runs 3]
                     [--goal-seconds 2] [--work <dir>]
    prj_variables.py --write <file> --megabytes <n>      (the file alone)
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

VARIABLES_PER_MEGABYTE = 20000

# The packages the tools know, each opened once per part of the file; the
# file is cut into parts so that every package holds some of the file.
KNOWN_PACKAGES = ["Compiler", "Binder", "Linker", "Builder"]


def block(k, out):
    """The declarations of block k: six variables, one string type, one
    case construction and one attribute."""
    p = k - 1 if k > 0 else 0
    far = k // 2
    out.append('   A%d := "a%d";\n' % (k, k))
    out.append('   B%d := A%d & "-" & A%d & B%d;\n' % (k, k, p, far) if k > 0
               else '   B0 := A0;\n')
    out.append('   L%d := ("x", A%d, B%d);\n' % (k, k, p))
    out.append('   type T%d is ("on", "off", "v%d");\n' % (k, k))
    out.append('   M%d : T%d := external ("MODE_%d", "on");\n' % (k, k, k % 97))
    out.append('   C%d := "";\n' % k)
    out.append('   case M%d is\n      when "on" => C%d := A%d;\n'
               '      when others => C%d := "none";\n   end case;\n' % (k, k, p, k))
    out.append("   S%d := Q'Name & M%d;\n" % (k, k))


def package_part(name, first, count, out):
    """A known package with variables and array elements that refer to the
    project's variables, read back through the package's own attribute."""
    out.append("   package %s is\n" % name)
    for k in range(first, first + count):
        out.append('      P%d := A%d & "%s";\n' % (k, k, name[0]))
        out.append('      for Switches ("f%d.adb") use ("-O", P%d) & L%d;\n' % (k, k, k))
        out.append('      W%d := %s\'Switches ("f%d.adb");\n' % (k, name, k))
    out.append("   end %s;\n" % name)
    out.append('   R%d := %s.P%d & %s.P%d;\n' % (first, name, first, name, first + count - 1))


def write_project(path, megabytes):
    """Writes the project file; returns its number of variables."""
    target = int(megabytes * 1024 * 1024)
    blocks = int(megabytes * VARIABLES_PER_MEGABYTE / 7)
    parts = len(KNOWN_PACKAGES)
    per_part = (blocks + parts - 1) // parts
    out = ['project Q is\n   for Source_Dirs use ("src");\n'
           '   for Object_Dir use "obj";\n   for Main use ("main.adb");\n']
    size = len(out[0])
    variables = 0
    k = 0
    for part, name in enumerate(KNOWN_PACKAGES):
        first = k
        while k < min(blocks, (part + 1) * per_part):
            start = len(out)
            block(k, out)
            variables += 6
            size += sum(len(s) for s in out[start:])
            k += 1
        count = min(k - first, max(1, (k - first) // 7))
        start = len(out)
        package_part(name, first, count, out)
        out.append("   package Local_%d is\n      for Tool use \"t%d\";\n"
                   "      Mode := \"m%d\";\n   end Local_%d;\n" % (part, part, part, part))
        variables += 3 * count + 2
        size += sum(len(s) for s in out[start:])
    # Plain variables up to the size asked for.
    while size < target:
        s = '   Z%d := A%d;\n' % (k, k % max(1, blocks))
        out.append(s)
        size += len(s)
        variables += 1
        k += 1
    out.append("end Q;\n")
    with open(path, "w") as f:
        f.write("".join(out))
    return variables


def write_tree(root, megabytes):
    os.makedirs(os.path.join(root, "src"), exist_ok=True)
    os.makedirs(os.path.join(root, "obj"), exist_ok=True)
    with open(os.path.join(root, "src", "main.adb"), "w") as f:
        f.write("procedure Main is\nbegin\n   null;\nend Main;\n")
    path = os.path.join(root, "q.vqo")
    return path, write_project(path, megabytes)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvclean")
    ap.add_argument("--sizes", default="1,2,4,5,8,10")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--goal-seconds", type=float, default=2.0)
    ap.add_argument("--work")
    ap.add_argument("--write")
    ap.add_argument("--megabytes", type=float, default=1)
    args = ap.parse_args()

    if args.write:
        print("%d variables" % write_project(args.write, args.megabytes))
        return
    if not args.zorvclean:
        ap.error("--zorvclean or --write is needed")
    zorvclean = os.path.abspath(args.zorvclean)

    work = args.work or tempfile.mkdtemp(prefix="prj-variables-bench-")
    sizes = [float(s) for s in args.sizes.split(",")]
    print("medians of %d interleaved runs" % args.runs)
    print("%6s %10s %10s %10s %8s %8s" % ("MB", "variables", "zorvclean", "wc -w", "ratio",
                                          "growth"))
    times = []
    for mb in sizes:
        root = os.path.join(work, "m%g" % mb)
        shutil.rmtree(root, ignore_errors=True)
        path, variables = write_tree(root, mb)
        m = benchlib.interleaved({
            "clean": benchlib.Command([zorvclean, "-q", "-n", "-Pq.vqo"], cwd=root),
            "wc": benchlib.Command(["wc", "-w", path], cwd=root),
        }, args.runs)
        t = m["clean"].wall
        growth = ""
        if times:
            growth = "%8.2f" % benchlib.ratio(t, times[-1][1])
        print("%6g %10d %9.3fs %9.3fs %8.1f %8s" % (mb, variables, t, m["wc"].wall,
                                                   benchlib.ratio(t, m["wc"].wall), growth))
        sys.stdout.flush()
        times.append((mb, t))
    benchlib.goal("zorvclean -n -P of a %g MB project file" % times[-1][0], times[-1][1],
                  at_most=args.goal_seconds, unit="s")
    measured = dict(times)
    for mb0, t0 in times:
        if 2 * mb0 in measured:
            benchlib.goal("growth of the time from %g MB to %g MB" % (mb0, 2 * mb0),
                          benchlib.ratio(measured[2 * mb0], t0), at_most=2.3)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
