#!/usr/bin/env python3
"""Whole-process timing of the attribute look-ups of a build with a project
file whose Compiler package gives switches to every body, beside the same
build without them, in the same run.

For each size (compilation units), writes the program of zorvmake.py
twice in one directory each, with a project file p.vqo whose one source
directory is that directory: once plain, once with a Switches entry in
package Compiler for every body ("for Switches ("p_00042.adb") use
("-g");"), so that each source's switches are looked up among as many
entries as there are bodies. Builds both, then times the no-op of
"zorvmake -s -Pp.vqo" (which looks up every source's switches to compare
them with those it was compiled with) of the two, interleaved (benchlib:
medians of --runs rounds), and reports their ratio, with the goal that the
look-ups cost at most 1.2 times the plain no-op at every size.

    prj_lookups.py --zorvmake <path> --ruz <path> [--sizes 2000,10000]
                   [--runs 11] [--jobs <n>] [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402
import zorvmake as flat  # noqa: E402  (the program)


def write_project(root, units, switches):
    packages = flat.write_program(root, units)
    body = "".join('      for Switches ("%s.adb") use ("-g");\n' % flat.pkg(j)
                   for j in range(packages)) if switches else ""
    with open(os.path.join(root, "p.vqo"), "w") as f:
        f.write('project P is\n   for Source_Dirs use (".");\n'
                '   for Main use ("main.adb");\n')
        if body:
            f.write("   package Compiler is\n%s   end Compiler;\n" % body)
        f.write("end P;\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--ruz", required=True)
    ap.add_argument("--sizes", default="2000,10000")
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--work")
    args = ap.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="prj-lookups-bench-")
    zorvmake = os.path.abspath(args.zorvmake)
    os.environ["PATH"] = os.path.dirname(os.path.abspath(args.ruz)) + os.pathsep + \
        os.environ["PATH"]
    print("medians of %d interleaved no-op runs" % args.runs)
    print("%7s %12s %12s %7s" % ("units", "switches", "plain", "ratio"))
    goals = []
    for units in [int(s) for s in args.sizes.split(",")]:
        root = os.path.join(work, "u%d" % units)
        shutil.rmtree(root, ignore_errors=True)
        sides = {}
        for name, switches in (("switches", True), ("plain", False)):
            d = os.path.join(root, name)
            write_project(d, units, switches)
            benchlib.run([zorvmake, "-q", "-j%d" % args.jobs, "-Pp.vqo"], cwd=d)
            sides[name] = benchlib.Command([zorvmake, "-q", "-s", "-Pp.vqo"], cwd=d)
        m = benchlib.interleaved(sides, args.runs)
        ratio = benchlib.ratio(m["switches"].wall, m["plain"].wall)
        print("%7d %11.4fs %11.4fs %7.2f" % (units, m["switches"].wall, m["plain"].wall, ratio))
        sys.stdout.flush()
        goals.append(("zorvmake -s -Pp.vqo, everything up to date, a Switches entry for each of"
                      " the bodies of %d units / the same without them" % units, ratio))
    for what, figure in goals:
        benchlib.goal(what, figure, at_most=1.2)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
