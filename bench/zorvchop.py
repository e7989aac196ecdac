#!/usr/bin/env python3
"""Whole-process timing of zorvchop -w writing one file per unit.

Generates one input of --units units of three lines each, the listing that
the compiler driver would write for it and a driver that prints that
listing (so that only the chopper's own work is measured, not a compiler),
then, in the same run and from a warm page cache, times

    zorvchop -w --RUZ=<driver> input.ada <dir>
    split -l 3 -a 5 -d input.ada <dir>/x

which write the same number of files with the same bytes, interleaved
(benchlib: medians of --runs rounds), in two configurations: into an empty
directory (new files; the directory is emptied, untimed, before every run)
and over the files the previous run of the same side wrote. It reports the
median of each, their ratios and the goal line: the worse of the two
ratios at most 1.5.

    zorvchop.py --zorvchop <path> [--units 2000] [--runs 11] [--work <dir>]
"""

import argparse
import os
import shutil
import stat
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def generate(work, units):
    text = []
    listing = []
    offset = 0
    for j in range(units):
        name = "unit_%05d" % j
        unit = "package %s is\n   X : Integer := %d;\nend %s;\n" % (name.title(), j, name.title())
        listing.append("Unit %s (spec), line %d, file offset %d, file name %s.ads\n"
                       % (name, 3 * j + 1, offset, name))
        text.append(unit)
        offset += len(unit)
    with open(os.path.join(work, "input.ada"), "w") as f:
        f.write("".join(text))
    with open(os.path.join(work, "input.ada.lst"), "w") as f:
        f.write("".join(listing))
    driver = os.path.join(work, "list-units")
    with open(driver, "w") as f:
        f.write('#!/bin/sh\nfor arg in "$@"; do input=$arg; done\nexec cat "$input.lst"\n')
    os.chmod(driver, os.stat(driver).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return driver, offset


def emptied(directory):
    def prepare():
        shutil.rmtree(directory, ignore_errors=True)
        os.mkdir(directory)
    return prepare


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zorvchop", required=True)
    parser.add_argument("--units", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    zorvchop = os.path.abspath(args.zorvchop)

    work = args.work or tempfile.mkdtemp(prefix="zorvchop-bench-")
    os.makedirs(work, exist_ok=True)
    driver, size = generate(work, args.units)
    print("input: %d units, %d bytes" % (args.units, size))

    def sides(fresh):
        chop_dir = os.path.join(work, "chop-" + ("new" if fresh else "over"))
        split_dir = os.path.join(work, "split-" + ("new" if fresh else "over"))
        for d in (chop_dir, split_dir):
            emptied(d)()
        return {
            "zorvchop": benchlib.Command(
                [zorvchop, "-w", "--RUZ=" + driver, "input.ada", chop_dir], cwd=work,
                prepare=emptied(chop_dir) if fresh else None),
            "split": benchlib.Command(
                ["split", "-l", "3", "-a", "5", "-d", "input.ada", os.path.join(split_dir, "x")],
                cwd=work, prepare=emptied(split_dir) if fresh else None),
        }

    ratios = {}
    for fresh, label in ((True, "into an empty directory"), (False, "over the files of the run before")):
        m = benchlib.interleaved(sides(fresh), args.runs)
        chop_dir = os.path.join(work, "chop-" + ("new" if fresh else "over"))
        written = len(os.listdir(chop_dir))
        if written != args.units:
            sys.exit("zorvchop wrote %d files, not %d" % (written, args.units))
        print("%s:" % label)
        print("  split -l 3:   %.3f s (median of %d)" % (m["split"].wall, args.runs))
        print("  zorvchop -w:  %.3f s" % m["zorvchop"].wall)
        ratios[label] = benchlib.ratio(m["zorvchop"].wall, m["split"].wall)
        print("  ratio:        %.2f" % ratios[label])
    benchlib.goal_everywhere("zorvchop -w of %d units / split writing the same files" % args.units,
                             ratios, at_most=1.5)
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
