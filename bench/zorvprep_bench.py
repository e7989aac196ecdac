#!/usr/bin/env python3
"""Whole-process timing of zorvprep on a generated tree of Ada sources.

Generates a directory tree of about --megabytes of sources (packages with
comments, string literals, preprocessor lines and dollar-sign symbols),
then, in the same run and from a warm page cache, times copying the tree
with "cp -r" and preprocessing it with zorvprep into a fresh output tree,
interleaved (benchlib: medians of --runs rounds), and reports the median
of each and their ratio.

    zorvprep_bench.py --zorvprep <path> [--megabytes 50] [--runs 11] [--work <dir>]
"""

import argparse
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zorvprep", required=True)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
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
    copy_dir = os.path.join(work, "copy")
    prep_dir = os.path.join(work, "prep")

    def fresh_copy():
        shutil.rmtree(copy_dir, ignore_errors=True)

    def fresh_prep():
        shutil.rmtree(prep_dir, ignore_errors=True)
        os.mkdir(prep_dir)

    m = benchlib.interleaved({
        "copy": benchlib.Command(["cp", "-r", src, copy_dir], prepare=fresh_copy),
        "prep": benchlib.Command([args.zorvprep] + defs + [src, prep_dir], prepare=fresh_prep),
    }, args.runs)
    best_copy, best_prep = m["copy"].wall, m["prep"].wall
    print("copy (cp -r):      %.3f s (median of %d)" % (best_copy, args.runs))
    print("preprocess:        %.3f s  (%.0f MB/s)" % (best_prep, size / 1e6 / best_prep))
    print("ratio prep / copy: %.2f" % benchlib.ratio(best_prep, best_copy))
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
