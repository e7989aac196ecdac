#!/usr/bin/env python3
"""Whole-process timing of zorvname's recursive directory walk.

Generates a tree of --directories directories (ten children per level,
three files in each), then, in the same run and from a warm page cache,
times "find <tree> -type d" and "zorvname -d <tree>/** <pattern>" with a
naming pattern that selects no file (so no compiler is started and only
the walk and the matching are measured), interleaved (benchlib: medians of
--runs rounds), and reports the median of each, their ratio and the goal
line (a ratio of at most 3).

    zorvname_bench.py --zorvname <path> [--directories 5000] [--runs 11] [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def generate(root, count):
    made = 0
    queue = [root]
    os.makedirs(root)
    while queue and made < count:
        parent = queue.pop(0)
        for j in range(10):
            if made >= count:
                break
            d = os.path.join(parent, "d%d" % j)
            os.mkdir(d)
            for k in range(3):
                with open(os.path.join(d, "unit_%d.ada" % k), "w") as f:
                    f.write("package Unit_%d is\nend Unit_%d;\n" % (k, k))
            queue.append(d)
            made += 1
    return made


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zorvname", required=True)
    parser.add_argument("--directories", type=int, default=5000)
    parser.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="zorvname-bench-")
    tree = os.path.join(work, "tree")
    if os.path.isdir(tree):
        shutil.rmtree(tree)
    made = generate(tree, args.directories)
    print("tree: %d directories, %d files" % (made + 1, made * 3))

    m = benchlib.interleaved({
        "find": benchlib.Command(["find", "tree", "-type", "d"], cwd=work),
        "zorvname": benchlib.Command(
            [args.zorvname, "-d", "tree/**", "-c", "bench.adc", "nomatch_*.ada"], cwd=work),
    }, args.runs)
    print("find -type d:      %.3f s (median of %d)" % (m["find"].wall, args.runs))
    print("zorvname walk:     %.3f s" % m["zorvname"].wall)
    benchlib.goal("zorvname walk of %d directories / find -type d" % (made + 1),
                  benchlib.ratio(m["zorvname"].wall, m["find"].wall), at_most=3.0)
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
