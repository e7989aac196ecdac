#!/usr/bin/env python3
"""Whole-process timing of zorvprep on a generated tree of Ada sources.

Generates a directory tree of about --megabytes of sources (packages with
comments, string literals, preprocessor lines and dollar-sign symbols),
then, in the same run and from a warm page cache, times copying the tree
with "cp -r" and preprocessing it with zorvprep into a fresh output tree,
alternately, and reports the best time of each and their ratio.

    zorvprep_bench.py --zorvprep <path> [--megabytes 50] [--runs 5] [--work <dir>]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

BODY_LINES = [
    "   --  {n}: a comment line that explains what the next statements do",
    "   procedure Step_{n} (X : in out Integer; Name : String := \"step {n}\") is",
    "   begin",
    "      X := X + {n} * 2 - Integer'Max (X, {n});",
    "      if X > 16#FF# then",
    "         Put_Line (\"value of \" & Name & \" is large\");  -- {n}",
    "      end if;",
    "   end Step_{n};",
    "",
]

PP_BLOCK = [
    "#if Debug and then Level >= 2 then",
    "   Trace_{n} : constant String := \"$Target\";",
    "#elsif Mode = \"Release\" then",
    "   Fast_{n} : constant Boolean := True;",
    "#else",
    "   Other_{n} : constant Integer := {n};",
    "#end if;",
    "   Version_{n} : constant String := $Version;",
]


def make_unit(index, size):
    lines = ["package body Unit_%d is" % index, ""]
    n = 0
    total = 0
    while total < size:
        block = PP_BLOCK if n % 4 == 0 else BODY_LINES
        for line in block:
            text = line.format(n=n)
            lines.append(text)
            total += len(text) + 1
        n += 1
    lines.append("end Unit_%d;" % index)
    return "\n".join(lines) + "\n"


def generate(root, megabytes):
    target = megabytes * 1024 * 1024
    random.seed(1)
    written = 0
    index = 0
    while written < target:
        sub = os.path.join(root, "dir_%02d" % (index // 100), "sub_%d" % (index % 3))
        os.makedirs(sub, exist_ok=True)
        text = make_unit(index, random.randint(8000, 40000))
        with open(os.path.join(sub, "unit_%d.adb" % index), "w") as f:
            f.write(text)
        written += len(text)
        index += 1
    return written, index


def timed(argv):
    start = time.perf_counter()
    subprocess.run(argv, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zorvprep", required=True)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="zorvprep-bench-")
    src = os.path.join(work, "src")
    if os.path.isdir(src):
        shutil.rmtree(src)
    size, files = generate(src, args.megabytes)
    print("tree: %d files, %.1f MB" % (files, size / 1e6))

    defs = ["-DDebug=True", "-DLevel=3", "-DMode=Release", "-DTarget=arm",
            '-DVersion="7.4.0"']
    best_copy = best_prep = float("inf")
    for _ in range(args.runs):
        for name in ("copy", "prep"):
            shutil.rmtree(os.path.join(work, name), ignore_errors=True)
        best_copy = min(best_copy, timed(["cp", "-r", src, os.path.join(work, "copy")]))
        os.mkdir(os.path.join(work, "prep"))
        best_prep = min(best_prep, timed([args.zorvprep] + defs + [src, os.path.join(work, "prep")]))

    print("copy (cp -r):      %.3f s" % best_copy)
    print("preprocess:        %.3f s  (%.0f MB/s)" % (best_prep, size / 1e6 / best_prep))
    print("ratio prep / copy: %.2f" % (best_prep / best_copy))
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
