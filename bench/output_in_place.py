#!/usr/bin/env python3
"""Whole-process timing of an output written in place beside one renamed
over its name.

Generates one Ada source of about --megabytes (comments, preprocessor
lines, symbols), then, in the same run and from a warm page cache, times
zorvprep writing it onto a name with one link (a temporary renamed over
it) and onto a name with a second hard link (written into, the bytes it
overwrites kept aside), interleaved (benchlib: medians of --runs rounds),
and reports the time and peak memory of each, their ratio and their
difference.

    output_in_place.py --zorvprep <path> [--runner <path>] [--megabytes 50]
                       [--runs 11] [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

LINES = [
    "   --  {n}: a comment line that explains what the next statements do",
    "#if Debug then",
    "   Trace_{n} : constant String := \"$Target\";",
    "#else",
    "   Other_{n} : constant Integer := {n};",
    "#end if;",
    "   procedure Step_{n} (X : in out Integer) is",
    "   begin",
    "      X := X + {n} * 2;",
    "   end Step_{n};",
]


def generate(path, megabytes):
    target = megabytes * 1024 * 1024
    written = 0
    n = 0
    with open(path, "w") as f:
        f.write("package body Big is\n")
        while written < target:
            block = "\n".join(line.format(n=n) for line in LINES) + "\n"
            f.write(block)
            written += len(block)
            n += 1
        f.write("end Big;\n")
    return written


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zorvprep", required=True)
    parser.add_argument("--runner", default=None)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    if args.runner:
        benchlib.use_runner(args.runner)

    work = args.work or tempfile.mkdtemp(prefix="output-in-place-bench-")
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, "big.adb")
    benchlib.in_child(generate, source, args.megabytes)
    print("source: %.1f MB" % (os.path.getsize(source) / 1e6))

    defs = ["-DDebug=True", "-DTarget=arm"]
    single = os.path.join(work, "single.adb")
    linked = os.path.join(work, "linked.adb")
    other = os.path.join(work, "other-link.adb")

    def with_old(name):
        # Both names hold a previous output of the same size when a run
        # starts; the linked one keeps its second link.
        if not os.path.exists(name):
            shutil.copyfile(source, name)

    def prepare_single():
        with_old(single)

    def prepare_linked():
        with_old(linked)
        if not os.path.exists(other):
            os.link(linked, other)

    m = benchlib.interleaved({
        "single": benchlib.Command([args.zorvprep] + defs + [source, single],
                                   prepare=prepare_single),
        "linked": benchlib.Command([args.zorvprep] + defs + [source, linked],
                                   prepare=prepare_linked),
    }, args.runs)
    if os.stat(linked).st_nlink != 2 or os.stat(single).st_nlink != 1:
        sys.exit("the names did not keep their links")
    s, l = m["single"], m["linked"]
    print("one link (renamed over):    %.3f s, %.1f MiB (median of %d)" % (s.wall, s.peak, args.runs))
    print("second link (written into): %.3f s, %.1f MiB" % (l.wall, l.peak))
    note = benchlib.peak_note([s.peak, l.peak])
    if note:
        print(note)
    benchlib.goal("zorvprep of %d MB onto a linked name / onto a single-link name" % args.megabytes,
                  benchlib.ratio(l.wall, s.wall), at_most=2.0)
    benchlib.goal("peak memory onto a linked name - onto a single-link name",
                  l.peak - s.peak, at_most=16.0, unit="MiB")
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
