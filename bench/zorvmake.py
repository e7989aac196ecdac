#!/usr/bin/env python3
"""Whole-process timing of the build engine on generated programs, beside
peers that do the same work, in the same run.

For each size (compilation units) and each shape, writes an Ada program of
packages (a spec and a body each) under a main subprogram:
  withs: every body withs the six packages after it (the last ones wrap
         round), every spec one of sixteen base packages whose specs with
         nothing, so that each library information file names about nine
         sources, as a program of many small packages does;
  tree:  the bodies with eight packages each, in a tree under the main;
         the specs with nothing.
Measures:
  no-op: zorvmake main.adb when everything is up to date, beside ninja
         doing a no-op build of the same dependency graph (an object per
         body and the main, depending on the sources its library
         information names; the executable on every object), interleaved
         (benchlib: medians of --runs rounds), on every processor the run
         may use, on one processor and on two (as "taskset -c 0" and
         "taskset -c 0,1" start a program): wall time, processor time of
         every thread, peak resident memory;
  full:  (tree shape, unless --no-full) zorvmake -c -j<cores> main.adb from
         nothing, beside the same compilations (one per body and the main,
         as zorvmake starts them) run by xargs -P <cores>; also the engine's
         own processor time (its own user and system time, without its
         children), as a share of the wall time of its build; then the bind
         and link that complete the build (zorvmake main.adb); and, for
         scale, ninja's own processor time running the same compilations.
Reports the figures, the ratios to the peers, how the no-op grows from the
smallest size to the largest, and the goals, each met only when every
configuration (shape and processors) meets it: the no-op's wall time at most
1.5 times ninja's on all processors, on one and on two; its processor time
at most 1.6 times ninja's; the peak memory of the largest no-op at most 18
MiB; the no-op linear; the engine's own processor time below 2 percent of
the wall time of its -j build.

    zorvmake.py --zorvmake <path> --ruz <path> [--ninja <path>]
                [--runner <path>] [--sizes 2000,10000] [--shapes withs,tree]
                [--runs 11] [--jobs <n>] [--no-full] [--work <dir>]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def pkg(j):
    return "p_%05d" % j


FAN_OUT = 8


def children(j, packages):
    return [k for k in range(FAN_OUT * j + 1, FAN_OUT * j + FAN_OUT + 1) if k < packages]


class Program:
    """The with clauses of a generated program: for each package, what its
    spec and its body with; the main withs package 0."""

    def __init__(self, packages, spec_withs, body_withs):
        self.packages = packages
        self.spec_withs = spec_withs
        self.body_withs = body_withs

    def spec_closure(self, withed):
        """The packages whose specs a compilation withing `withed` reads."""
        seen, todo = set(), list(withed)
        while todo:
            k = todo.pop()
            if k not in seen:
                seen.add(k)
                todo.extend(self.spec_withs[k])
        return seen


def packages_of(units):
    """units counts the compilation units: two per package and the main."""
    return max(1, (units - 1) // 2)


def tree_shape(units):
    n = packages_of(units)
    return Program(n, [[] for _ in range(n)], [children(j, n) for j in range(n)])


BODY_WITHS = 6
BASES = 16
BASE_GROUP = 64


def withs_shape(units):
    n = max(BASES + 1, packages_of(units))
    first_base = n - BASES
    spec_withs = [[] if j >= first_base else [first_base + (j // BASE_GROUP) % BASES]
                  for j in range(n)]
    body_withs = [[(j + i) % n for i in range(1, BODY_WITHS + 1) if (j + i) % n != j]
                  for j in range(n)]
    return Program(n, spec_withs, body_withs)


SHAPES = {"withs": withs_shape, "tree": tree_shape}


def write_program(root, units, shape=tree_shape):
    """Writes the sources of the program; returns its Program."""
    os.makedirs(root, exist_ok=True)
    prog = shape(units)
    for j in range(prog.packages):
        p = pkg(j)
        kids = prog.body_withs[j]
        with open(os.path.join(root, p + ".ads"), "w") as f:
            f.write("".join("with %s;\n" % pkg(k) for k in prog.spec_withs[j]))
            f.write("package %s is\n   function F return Integer;\nend %s;\n" % (p, p))
        with open(os.path.join(root, p + ".adb"), "w") as f:
            f.write("".join("with %s;\n" % pkg(k) for k in kids))
            f.write("package body %s is\n   function F return Integer is\n   begin\n" % p)
            # A call of every withed package would recurse where the withs
            # wrap round: those of the tree, which never do, are called.
            calls = kids if shape is tree_shape else []
            f.write("      return 1%s;\n" % "".join(" + %s.F" % pkg(k) for k in calls))
            f.write("   end F;\nend %s;\n" % p)
    with open(os.path.join(root, "main.adb"), "w") as f:
        f.write("with %s;\nprocedure Main is\nbegin\n   if %s.F > 0 then\n      null;\n"
                "   end if;\nend Main;\n" % (pkg(0), pkg(0)))
    return prog


def write_ninja(root, prog, compile_command=None):
    """The same graph for ninja: an object per body and the main, on the
    sources a compilation reads; the executable over all objects. Without
    a compile command every source is an empty file and every command a
    touch."""
    os.makedirs(root, exist_ok=True)
    cc = compile_command or "touch $out"
    lines = ["rule cc", "  command = " + cc, "rule link", "  command = touch $out"]
    objects = []
    for j in range(prog.packages):
        p = pkg(j)
        if compile_command is None:
            for ext in (".ads", ".adb"):
                open(os.path.join(root, p + ext), "w").close()
        specs = " ".join(pkg(k) + ".ads"
                         for k in sorted(prog.spec_closure([j] + prog.body_withs[j])))
        lines.append("build %s.o: cc %s.adb | %s" % (p, p, specs))
        objects.append(p + ".o")
    if compile_command is None:
        open(os.path.join(root, "main.adb"), "w").close()
    lines.append("build main.o: cc main.adb | %s" %
                 " ".join(pkg(k) + ".ads" for k in sorted(prog.spec_closure([0]))))
    objects.append("main.o")
    lines.append("build main: link %s" % " ".join(objects))
    with open(os.path.join(root, "build.ninja"), "w") as f:
        f.write("\n".join(lines) + "\n")


def own_cpu_and_wall(cmd, cwd):
    """Runs cmd; returns its wall time and its own processor time (without
    its children), read from /proc while the ended process still exists."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)
    wall = time.perf_counter() - start
    with open("/proc/%d/stat" % proc.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    own = (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
    _, err = proc.communicate()
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), err.decode()))
    return wall, own


def processor_sets():
    """The processor configurations of the no-op: name -> set (None: every
    processor the run may use)."""
    sets = {"all": None}
    for count, name in ((1, "1 cpu"), (2, "2 cpus")):
        cpus = benchlib.processors(count)
        if cpus is None:
            print("note: fewer than %d processors usable; no runs on %s" % (count, name))
        else:
            sets[name] = cpus
    return sets


def full_build(args, root, units):
    """The full build of the tree shape and its peers; returns the figures."""
    benchlib.in_child(write_program, os.path.join(root, "xargs"), units)
    prog = tree_shape(units)
    benchlib.in_child(write_program, os.path.join(root, "ninja-cc"), units)
    benchlib.in_child(write_ninja, os.path.join(root, "ninja-cc"), prog,
                      args.ruz + " -zorvea -c $in -zorvez")
    full, own = own_cpu_and_wall(
        [args.zorvmake, "-q", "-c", "-j%d" % args.jobs, "main.adb"], os.path.join(root, "make"))
    bind_link = benchlib.run([args.zorvmake, "-q", "main.adb"],
                             cwd=os.path.join(root, "make")).wall
    sources = ["main.adb"] + [pkg(j) + ".adb" for j in range(prog.packages)]
    start = time.perf_counter()
    subprocess.run(["xargs", "-P", str(args.jobs), "-I{}", args.ruz, "-zorvea",
                    "-c", "{}", "-zorvez"], input="\n".join(sources).encode(),
                   cwd=os.path.join(root, "xargs"), check=True)
    xargs = time.perf_counter() - start
    ninja_full, ninja_own = own_cpu_and_wall(
        [args.ninja, "-j%d" % args.jobs, "-d", "keeprsp"], os.path.join(root, "ninja-cc"))
    return full, own, bind_link, xargs, ninja_full, ninja_own


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--ruz", required=True)
    ap.add_argument("--ninja", default=shutil.which("ninja") or "ninja")
    ap.add_argument("--runner", help="the runner that reports each run's own figures"
                    " (target bench_counted_run)")
    ap.add_argument("--sizes", default="2000,10000")
    ap.add_argument("--shapes", default="withs,tree")
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--no-full", action="store_true", help="measure the no-op only")
    ap.add_argument("--work")
    args = ap.parse_args()

    # The runs start in the program's directory.
    args.zorvmake, args.ruz = os.path.abspath(args.zorvmake), os.path.abspath(args.ruz)
    if os.sep in args.ninja:
        args.ninja = os.path.abspath(args.ninja)
    if args.runner:
        benchlib.use_runner(os.path.abspath(args.runner))
    work = args.work or tempfile.mkdtemp(prefix="zorvmake-bench-")
    os.environ["PATH"] = os.path.dirname(os.path.abspath(args.ruz)) + os.pathsep + \
        os.environ["PATH"]
    sizes = [int(s) for s in args.sizes.split(",")]
    shapes = args.shapes.split(",")
    for s in shapes:
        if s not in SHAPES:
            sys.exit("unknown shape %s (known: %s)" % (s, ", ".join(SHAPES)))
    cpu_sets = processor_sets()

    full_rows = []
    noop_rows = []  # (units, shape, cpus, zorvmake Medians, ninja Medians)
    for units in sizes:
        for shape in shapes:
            root = os.path.join(work, "u%d-%s" % (units, shape))
            shutil.rmtree(root, ignore_errors=True)
            make_dir, ninja_dir = os.path.join(root, "make"), os.path.join(root, "ninja")
            benchlib.in_child(write_program, make_dir, units, SHAPES[shape])
            benchlib.in_child(write_ninja, ninja_dir, SHAPES[shape](units))
            if shape == "tree" and not args.no_full:
                full_rows.append((units,) + full_build(args, root, units))
            else:
                benchlib.run([args.zorvmake, "-q", "-j%d" % args.jobs, "main.adb"], cwd=make_dir)
            benchlib.run([args.ninja], cwd=ninja_dir)
            sides = {}
            for name, cpus in cpu_sets.items():
                sides[("zorvmake", name)] = benchlib.Command(
                    [args.zorvmake, "-q", "main.adb"], cwd=make_dir, cpus=cpus)
                sides[("ninja", name)] = benchlib.Command([args.ninja], cwd=ninja_dir, cpus=cpus)
            m = benchlib.interleaved(sides, args.runs)
            for name in cpu_sets:
                noop_rows.append((units, shape, name, m[("zorvmake", name)], m[("ninja", name)]))
            shutil.rmtree(root, ignore_errors=True)

    if full_rows:
        print("full build of the tree shape")
        print("%7s  %9s %9s %7s %8s %10s %10s" %
              ("units", "compile", "xargs", "ratio", "own cpu", "ninja cpu", "bind+link"))
        for units, full, own, bind_link, xargs, ninja_full, ninja_own in full_rows:
            print("%7d  %8.2fs %8.2fs %7.2f %7.1f%% %9.1f%% %9.2fs" %
                  (units, full, xargs, full / xargs, 100 * own / full,
                   100 * ninja_own / ninja_full, bind_link))
    print("no-op, medians of %d interleaved runs: zorvmake main.adb / ninja" % args.runs)
    print("%7s %6s %7s   %8s %8s %8s   %8s %8s %8s   %6s %6s" %
          ("units", "shape", "cpus", "wall", "cpu", "peak", "ninja", "cpu", "peak", "wall x",
           "cpu x"))
    for units, shape, name, z, n in noop_rows:
        print("%7d %6s %7s   %7.4fs %7.4fs %5.1fMiB   %7.4fs %7.4fs %5.1fMiB   %6.2f %6.2f" %
              (units, shape, name, z.wall, z.cpu, z.peak, n.wall, n.cpu, n.peak,
               benchlib.ratio(z.wall, n.wall), benchlib.ratio(z.cpu, n.cpu)))
    note = benchlib.peak_note([r[3].peak for r in noop_rows] + [r[4].peak for r in noop_rows])
    if note:
        print(note)

    def figures(rows, value):
        return {"%d %s, %s" % (u, s, c): value(z, n) for u, s, c, z, n in rows}

    wall_ratio = lambda z, n: benchlib.ratio(z.wall, n.wall)  # noqa: E731
    on = lambda name: [r for r in noop_rows if r[2] == name]  # noqa: E731
    what = "zorvmake main.adb no-op / ninja no-op, wall"
    for name, label in (("all", "all processors"), ("1 cpu", "one processor"),
                        ("2 cpus", "two processors")):
        if on(name):
            benchlib.goal_everywhere("%s, %s" % (what, label), figures(on(name), wall_ratio), 1.5)
    benchlib.goal_everywhere(
        "zorvmake main.adb no-op / ninja no-op, processor time of all threads",
        figures(noop_rows, lambda z, n: benchlib.ratio(z.cpu, n.cpu)), 1.6)
    largest = [r for r in noop_rows if r[0] == max(sizes)]
    benchlib.goal_everywhere("zorvmake main.adb no-op, %d units: peak memory" % max(sizes),
                             figures(largest, lambda z, n: z.peak), 18.0, unit="MiB")
    if len(sizes) > 1:
        lo, hi = min(sizes), max(sizes)
        for shape in shapes:
            for name in cpu_sets:
                at = {r[0]: r[3].wall for r in noop_rows if r[1] == shape and r[2] == name}
                benchlib.goal_linear("zorvmake no-op, %s, %s, %d -> %d units" %
                                     (shape, name, lo, hi), hi / lo, benchlib.ratio(at[hi], at[lo]))
    for units, full, own, *_ in full_rows:
        benchlib.goal("zorvmake -j%d full build, %d units: the engine's own processor time"
                      " / its wall time" % (args.jobs, units), 100 * own / full,
                      below=2.0, unit="%")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
