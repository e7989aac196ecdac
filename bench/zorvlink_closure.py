#!/usr/bin/env python3
"""The cost of the link driver's check of its output name against the files
of the program, beside the bind of the same closure, in the same run.

For each size (compilation units), writes the build engine benchmark's
program of that size in its "withs" shape (packages of a spec and a body
under a main subprogram, every body withing the six packages after it),
builds it with zorvmake -j, and binds it once more with zorvbind -x; the
link driver then links it again (the bound files are kept with -g), the
executable already there, so that the check reads every library
information file of the closure.

Measures:
  instructions: the link driver's own (callgrind, its children not
         followed) and the binder's (zorvbind -x main.ali), and their ratio;
         how the link driver's grow from the smallest size to the largest;
  wall:  interleaved (benchlib: medians of --runs rounds), the link with the
         executable there (every library information file of the closure
         is read) beside the same link to a new name in a directory
         (nothing there can be written over: nothing is read), which is the
         link without the check; the first also replaces the old
         executable, so that its figure is an upper bound of the check's
         cost.
Goals: the link driver's instructions at most half the binder's at every
size; linear growth; the wall time of the checked link at most 1.05 times
that of the unchecked one.

    zorvlink_closure.py --zorvlink <path> --zorvbind <path> --zorvmake <path>
                        [--sizes 500,2000] [--runs 11] [--work <dir>]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

import zorvmake as generated  # noqa: E402  (the build engine's program generator)


def instructions(argv, cwd):
    """The instructions the program itself executes (callgrind, children not
    followed)."""
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + argv,
                         cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (out.returncode, " ".join(argv), out.stderr))
    found = re.search(r"Collected\s*:\s*(\d+)", out.stderr)
    if not found:
        sys.exit("no instruction count from callgrind:\n" + out.stderr)
    return int(found.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvlink", required=True)
    ap.add_argument("--zorvbind", required=True)
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--sizes", default="500,2000")
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--work")
    args = ap.parse_args()
    args.zorvlink = os.path.abspath(args.zorvlink)
    args.zorvbind = os.path.abspath(args.zorvbind)
    args.zorvmake = os.path.abspath(args.zorvmake)
    if not shutil.which("valgrind"):
        sys.exit("valgrind is needed to count instructions: install the Debian package"
                 " 'valgrind'")

    work = args.work or tempfile.mkdtemp(prefix="zorvlink_closure_")
    sizes = [int(s) for s in args.sizes.split(",")]
    counts = {}
    print("instructions (millions); wall: medians of %d interleaved runs, seconds" % args.runs)
    print("%6s %10s %10s %8s %10s %10s %8s" % ("units", "zorvlink", "zorvbind", "ratio",
                                               "checked", "unchecked", "ratio"))
    for size in sizes:
        root = os.path.join(work, "closure_%d" % size)
        prog = generated.write_program(root, size, generated.withs_shape)
        units = 2 * prog.packages + 1
        subprocess.run([args.zorvmake, "-q", "-j%d" % (os.cpu_count() or 1), "main.adb"],
                       cwd=root, check=True)
        os.makedirs(os.path.join(root, "new"), exist_ok=True)
        benchlib.run([args.zorvbind, "-x", "main.ali"], cwd=root)
        # The bound files stay after each link (-g); the executable is there.
        checked = [args.zorvlink, "-g", "main.ali", "-o", "main"]
        unchecked = [args.zorvlink, "-g", "main.ali", "-o", "new/main"]

        def fresh():
            path = os.path.join(root, "new", "main")
            if os.path.lexists(path):
                os.unlink(path)

        ours = instructions(checked, root)
        bind = instructions([args.zorvbind, "-x", "main.ali"], root)
        counts[size] = ours
        m = benchlib.interleaved({
            "checked": benchlib.Command(checked, cwd=root),
            "unchecked": benchlib.Command(unchecked, cwd=root, prepare=fresh),
        }, args.runs)
        wall_ratio = benchlib.ratio(m["checked"].wall, m["unchecked"].wall)
        print("%6d %10.2f %10.2f %8.3f %10.4f %10.4f %8.3f" % (
            units, ours / 1e6, bind / 1e6, ours / bind, m["checked"].wall,
            m["unchecked"].wall, wall_ratio))
        benchlib.goal("zorvlink's own instructions / zorvbind -x's, %d units" % units,
                      ours / bind, at_most=0.5)
        benchlib.goal("zorvlink wall, executable there / new name, %d units" % units,
                      wall_ratio, at_most=1.05)
        shutil.rmtree(root, ignore_errors=True)
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        benchlib.goal_linear("zorvlink's own instructions, %d -> %d units" % (lo, hi),
                             size_ratio=hi / lo, time_ratio=counts[hi] / counts[lo])
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
