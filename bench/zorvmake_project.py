#!/usr/bin/env python3
"""Whole-process timing of the build engine with project files, beside the
same program built without them, in the same run.

For each size (compilation units), writes the program of zorvmake.py twice:
once in one directory (built with "zorvmake main.adb"), and once spread
over 100 projects, each with its own source and object directory and
importing the projects that hold the packages its bodies with, under a main
project that holds the main subprogram (built with "zorvmake -Pmain.vqo").
Also writes it a third time in one directory with a project file p.vqo
whose one source directory is that directory ("zorvmake -Pp.vqo").
Measures the full build (-j<cores>) of each form once, and the no-op
rebuilds of the three interleaved (benchlib: medians of --runs rounds),
and reports the ratios of the project forms to the plain form, with the
goal that the one-directory project's no-op costs at most 1.3 times the
plain no-op.

    zorvmake_project.py --zorvmake <path> --ruz <path> [--sizes 2000]
                        [--projects 100] [--runs 5] [--jobs <n>] [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402
import zorvmake as flat  # noqa: E402  (the plain form and its program)


def write_projects(root, units, projects):
    """The program of zorvmake.py with its packages in contiguous blocks,
    one block per project; a package's children always come after it, so
    the imports form no cycle."""
    flat.write_program(os.path.join(root, "all"), units)
    packages = max(1, (units - 1) // 2)
    projects = min(projects, packages)
    block = (packages + projects - 1) // projects

    def project_of(j):
        return j // block

    for b in range(projects):
        d = os.path.join(root, "q%03d" % b)
        os.makedirs(os.path.join(d, "src"), exist_ok=True)
        os.makedirs(os.path.join(d, "obj"), exist_ok=True)
        imports = set()
        for j in range(b * block, min(packages, (b + 1) * block)):
            for ext in (".ads", ".adb"):
                name = flat.pkg(j) + ext
                os.replace(os.path.join(root, "all", name), os.path.join(d, "src", name))
            for k in flat.children(j, packages):
                if project_of(k) != b:
                    imports.add(project_of(k))
        with open(os.path.join(d, "q%03d.vqo" % b), "w") as f:
            f.write("".join('with "../q%03d/q%03d.vqo";\n' % (i, i) for i in sorted(imports)))
            f.write("project Q%03d is\n   for Source_Dirs use (\"src\");\n"
                    "   for Object_Dir use \"obj\";\nend Q%03d;\n" % (b, b))
    os.makedirs(os.path.join(root, "src"), exist_ok=True)
    os.makedirs(os.path.join(root, "obj"), exist_ok=True)
    os.replace(os.path.join(root, "all", "main.adb"), os.path.join(root, "src", "main.adb"))
    shutil.rmtree(os.path.join(root, "all"))
    with open(os.path.join(root, "main.vqo"), "w") as f:
        f.write('with "q000/q000.vqo";\nproject Main is\n   for Source_Dirs use ("src");\n'
                '   for Object_Dir use "obj";\n   for Main use ("main.adb");\nend Main;\n')
    return projects


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--ruz", required=True)
    ap.add_argument("--sizes", default="2000")
    ap.add_argument("--projects", type=int, default=100)
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--work")
    args = ap.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="zorvmake-project-bench-")
    os.environ["PATH"] = os.path.dirname(os.path.abspath(args.ruz)) + os.pathsep + \
        os.environ["PATH"]
    print("medians of %d interleaved no-op runs" % args.runs)
    print("%7s %8s  %9s %9s %9s   %9s %9s %9s %7s %7s" %
          ("units", "projects", "full", "one dir", "plain", "no-op", "one dir", "plain",
           "ratio", "1 dir"))
    goals = []
    for units in [int(s) for s in args.sizes.split(",")]:
        root = os.path.join(work, "u%d" % units)
        shutil.rmtree(root, ignore_errors=True)
        plain_dir = os.path.join(root, "plain")
        flat.write_program(plain_dir, units)
        one_dir = os.path.join(root, "one")
        flat.write_program(one_dir, units)
        with open(os.path.join(one_dir, "p.vqo"), "w") as f:
            f.write('project P is\n   for Source_Dirs use (".");\n'
                    '   for Main use ("main.adb");\nend P;\n')
        tree_dir = os.path.join(root, "tree")
        projects = write_projects(tree_dir, units, args.projects)

        jobs = "-j%d" % args.jobs
        full_p = benchlib.run([args.zorvmake, "-q", jobs, "-Pmain.vqo"], cwd=tree_dir).wall
        full_o = benchlib.run([args.zorvmake, "-q", jobs, "-Pp.vqo"], cwd=one_dir).wall
        full_f = benchlib.run([args.zorvmake, "-q", jobs, "main.adb"], cwd=plain_dir).wall
        m = benchlib.interleaved({
            "tree": benchlib.Command([args.zorvmake, "-q", "-Pmain.vqo"], cwd=tree_dir),
            "one": benchlib.Command([args.zorvmake, "-q", "-Pp.vqo"], cwd=one_dir),
            "plain": benchlib.Command([args.zorvmake, "-q", "main.adb"], cwd=plain_dir),
        }, args.runs)
        noop_p, noop_o, noop_f = m["tree"].wall, m["one"].wall, m["plain"].wall
        print("%7d %8d  %8.2fs %8.2fs %8.2fs   %8.4fs %8.4fs %8.4fs %7.2f %7.2f" %
              (units, projects, full_p, full_o, full_f, noop_p, noop_o, noop_f,
               noop_p / noop_f, noop_o / noop_f))
        goals.append(("zorvmake -Pp.vqo (one source directory), everything up to date, %d units"
                      " / the no-project no-op" % units, benchlib.ratio(noop_o, noop_f)))
    for what, figure in goals:
        benchlib.goal(what, figure, at_most=1.3)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
