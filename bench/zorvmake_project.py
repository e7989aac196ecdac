#!/usr/bin/env python3
"""Whole-process timing of the build engine with project files, beside the
same program built without them, in the same run; and the processing of a
large project file.

For each size (compilation units) and shape (those of zorvmake.py), writes
the program in one directory twice: once built with "zorvmake main.adb",
once with a project file p.vqo whose one source directory is that directory
("zorvmake -Pp.vqo", and "zorvmake -Pp.vqo --source-info=si.txt", which
keeps what the search for sources found in si.txt). For the tree shape,
also writes it spread over 100 projects, each with its own source and
object directory and importing the projects that hold the packages its
bodies with, under a main project that holds the main subprogram
("zorvmake -Pmain.vqo"). Measures the full build (-j<cores>) of each form
once, and the no-op rebuilds interleaved (benchlib: medians of --runs
rounds), and reports the ratios of the project forms to the plain form,
with the goals that the one-directory project's no-op costs at most 1.3
times the plain no-op, and that the source info file pays: the no-op with
it at most 0.85 times the no-op without it.

Then writes project files of about 1, 2, 4 and 10 MB, one variable
declaration a line, each variable but the first the concatenation of an
earlier one and a literal (200,000 variables in the largest), and times
"zorvclean -n -P" on each (medians of --project-runs runs; a run longer than
--limit seconds stops the series), with the goals that the largest takes at
most 2 seconds and that each doubling of the file's size at most multiplies
the time by 2.3.

    zorvmake_project.py --zorvmake <path> --ruz <path> [--zorvclean <path>]
                        [--runner <path>] [--sizes 2000] [--shapes withs,tree]
                        [--projects 100] [--runs 11] [--jobs <n>]
                        [--project-mb 1,2,4,10] [--project-runs 3]
                        [--limit 60] [--work <dir>]
"""

import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402
import zorvmake as flat  # noqa: E402  (the plain form and its program)


def write_projects(root, units, projects):
    """The program of zorvmake.py (tree shape) with its packages in
    contiguous blocks, one block per project; a package's children always
    come after it, so the imports form no cycle."""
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


def write_one_directory(root, units, shape):
    flat.write_program(root, units, flat.SHAPES[shape])
    with open(os.path.join(root, "p.vqo"), "w") as f:
        f.write('project P is\n   for Source_Dirs use (".");\n'
                '   for Main use ("main.adb");\nend P;\n')


# A declaration line of the large project files: 49 bytes.
VARIABLE = '   Variable_N_%06d := Variable_N_%06d & "-";\n'


def variables_for(megabytes):
    return int(megabytes * 1e6 / len(VARIABLE % (0, 0)))


def write_big_project(root, variables):
    """A project of `variables` variables, each but the first naming one
    declared before it (half its number), so that every declaration looks
    one up; the values stay short (a letter and a dash per halving)."""
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "big.vqo"), "w") as f:
        f.write("project Big is\n   for Source_Dirs use ();\n")
        f.write('   Variable_N_000000 := "v";\n')
        for j in range(1, variables):
            f.write(VARIABLE % (j, j // 2))
        f.write("end Big;\n")


def time_once(argv, cwd, limit):
    """The wall time of one run, or None when it took longer than limit
    seconds (it is stopped then)."""
    start = time.perf_counter()
    try:
        subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=limit, check=True)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - start


def project_files(args, work):
    """Times zorvclean -n -P on the large project files; prints the goals."""
    sizes = [float(s) for s in args.project_mb.split(",")]
    times = {}
    print("zorvclean -n -P on a large project file, median of %d runs" % args.project_runs)
    print("%8s %10s %9s" % ("MB", "variables", "wall"))
    for mb in sizes:
        d = os.path.join(work, "big%g" % mb)
        n = variables_for(mb)
        benchlib.in_child(write_big_project, d, n)
        size = os.path.getsize(os.path.join(d, "big.vqo")) / 1e6
        runs = []
        for _ in range(args.project_runs):
            t = time_once([args.zorvclean, "-n", "-q", "-Pbig.vqo"], d, args.limit)
            if t is None:
                break
            runs.append(t)
        shutil.rmtree(d, ignore_errors=True)
        if len(runs) < args.project_runs:
            print("%8.2f %10d   > %5.1fs (stopped)" % (size, n, args.limit))
            times[mb] = None
            break
        times[mb] = sorted(runs)[len(runs) // 2]
        print("%8.2f %10d %8.3fs" % (size, n, times[mb]))
    # A run stopped at the limit has no figure: its goals are not met.
    def took(mb):
        t = times.get(mb, args.limit)
        return (float("inf"), " (stopped after %g s)" % args.limit) if t is None else (t, "")

    largest = sizes[-1]
    figure, note = took(largest)
    benchlib.goal("zorvclean -n -P, project file of %g MB (%d variables)%s" %
                  (largest, variables_for(largest), note), figure, at_most=2.0, unit="s")
    for lo, hi in zip(sizes, sizes[1:]):
        if times.get(lo, args.limit) is None:
            break
        (a, _), (b, note) = took(lo), took(hi)
        # Each step is scaled to a doubling of the size.
        per_doubling = benchlib.ratio(b, a) ** (1 / math.log2(hi / lo))
        benchlib.goal("zorvclean -n -P, project file %g -> %g MB: growth per doubling%s" %
                      (lo, hi, note), per_doubling, at_most=2.3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--ruz", required=True)
    ap.add_argument("--zorvclean", help="default: zorvclean beside zorvmake")
    ap.add_argument("--runner", help="the runner that reports each run's own figures"
                    " (target bench_counted_run)")
    ap.add_argument("--sizes", default="2000")
    ap.add_argument("--shapes", default="withs,tree")
    ap.add_argument("--projects", type=int, default=100)
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--project-mb", default="1,2,4,10")
    ap.add_argument("--project-runs", type=int, default=3)
    ap.add_argument("--limit", type=float, default=60.0)
    ap.add_argument("--work")
    args = ap.parse_args()

    args.zorvmake, args.ruz = os.path.abspath(args.zorvmake), os.path.abspath(args.ruz)
    args.zorvclean = os.path.abspath(args.zorvclean or os.path.join(
        os.path.dirname(args.zorvmake), "zorvclean"))
    if args.runner:
        benchlib.use_runner(os.path.abspath(args.runner))
    work = args.work or tempfile.mkdtemp(prefix="zorvmake-project-bench-")
    os.environ["PATH"] = os.path.dirname(args.ruz) + os.pathsep + os.environ["PATH"]
    shapes = args.shapes.split(",")
    print("medians of %d interleaved no-op runs" % args.runs)
    print("%7s %6s %8s  %9s %9s %9s   %9s %9s %9s %9s   %7s %7s %7s" %
          ("", "", "", "full:", "", "", "no-op:", "", "", "", "ratio:", "", ""))
    print("%7s %6s %8s  %9s %9s %9s   %9s %9s %9s %9s   %7s %7s %7s" %
          ("units", "shape", "projects", "tree", "one dir", "plain", "plain", "one dir",
           "+si", "tree", "1 dir", "+si/1", "tree"))
    goals = []
    jobs = "-j%d" % args.jobs
    for units in [int(s) for s in args.sizes.split(",")]:
        for shape in shapes:
            root = os.path.join(work, "u%d-%s" % (units, shape))
            shutil.rmtree(root, ignore_errors=True)
            plain_dir = os.path.join(root, "plain")
            benchlib.in_child(flat.write_program, plain_dir, units, flat.SHAPES[shape])
            one_dir = os.path.join(root, "one")
            benchlib.in_child(write_one_directory, one_dir, units, shape)
            one = [args.zorvmake, "-q", "-Pp.vqo"]
            one_si = one + ["--source-info=si.txt"]
            sides = {
                "one": benchlib.Command(one, cwd=one_dir),
                "one+si": benchlib.Command(one_si, cwd=one_dir),
                "plain": benchlib.Command([args.zorvmake, "-q", "main.adb"], cwd=plain_dir),
            }
            tree_dir = os.path.join(root, "tree")
            projects = 0
            full_p = None
            if shape == "tree":
                projects = min(args.projects, flat.packages_of(units))
                benchlib.in_child(write_projects, tree_dir, units, args.projects)
                full_p = benchlib.run([args.zorvmake, "-q", jobs, "-Pmain.vqo"], cwd=tree_dir).wall
                sides["tree"] = benchlib.Command([args.zorvmake, "-q", "-Pmain.vqo"],
                                                 cwd=tree_dir)
            full_o = benchlib.run(one_si[:2] + [jobs] + one_si[2:], cwd=one_dir).wall
            full_f = benchlib.run([args.zorvmake, "-q", jobs, "main.adb"], cwd=plain_dir).wall
            m = benchlib.interleaved(sides, args.runs)
            noop_o, noop_si, noop_f = m["one"].wall, m["one+si"].wall, m["plain"].wall
            noop_p = m["tree"].wall if "tree" in m else None
            print("%7d %6s %8d  %9s %8.2fs %8.2fs   %8.4fs %8.4fs %8.4fs %9s   %7.2f %7.2f %7s" %
                  (units, shape, projects, "%8.2fs" % full_p if full_p else "-", full_o, full_f,
                   noop_f, noop_o, noop_si, "%8.4fs" % noop_p if noop_p else "-",
                   noop_o / noop_f, noop_si / noop_o,
                   "%7.2f" % (noop_p / noop_f) if noop_p else "-"))
            key = "%d %s" % (units, shape)
            goals.append(("one", key, benchlib.ratio(noop_o, noop_f)))
            goals.append(("si", key, benchlib.ratio(noop_si, noop_o)))
            shutil.rmtree(root, ignore_errors=True)
    benchlib.goal_everywhere(
        "zorvmake -Pp.vqo (one source directory) no-op / the no-project no-op",
        {k: v for g, k, v in goals if g == "one"}, 1.3)
    benchlib.goal_everywhere(
        "zorvmake -Pp.vqo --source-info=si.txt no-op / zorvmake -Pp.vqo no-op",
        {k: v for g, k, v in goals if g == "si"}, 0.85)
    if args.project_mb:
        project_files(args, work)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
