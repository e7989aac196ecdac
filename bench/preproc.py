#!/usr/bin/env python3
"""Whole-process timing of the C preprocessor library (through cppclient)
beside "clang -E" on the same generated translation unit.

The unit is a main file that includes 400 guarded headers (each header also
includes the two before it, so most inclusions are skipped by their
guards); the headers hold 20,000 macro definitions, object-like and
function-like, each expanding the one before it, so that every use expands
a deep nest; the main file holds 5,000 conditional directive lines
(#if, #elif, #else, #endif over macro values and defined tests) and uses
the macros. Both preprocessors must give the same token stream (line
markers and white space aside) before anything is timed. Then both run
alternately from a warm page cache; the best time of each and the ratio
are reported.

    preproc.py --cppclient <path> [--clang clang-14] [--runs 5] [--work <dir>]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HEADERS = 400
MACROS_PER_HEADER = 50  # 20,000 definitions
CONDITIONAL_BLOCKS = 1250  # 4 directive lines each: 5,000


def make_header(k):
    lines = ["#ifndef HDR_%03d_H" % k, "#define HDR_%03d_H" % k]
    for d in (k - 1, k - 2):
        if d >= 0:
            lines.append('#include "h%03d.h"' % d)
    for j in range(MACROS_PER_HEADER):
        name = "M%03d_%02d" % (k, j)
        if j == 0:
            lines.append("#define %s(a) ((a) + %d)" % (name, k))
        elif j % 5 == 0:
            lines.append("#define %s(a) M%03d_%02d(a * %d)" % (name, k, j - 1, j))
        elif j % 5 == 1:
            lines.append("#define %s M%03d_%02d" % (name, k, j - 1))
        else:
            lines.append("#define %s(a) (M%03d_%02d(a) | %s)" % (name, k, j - 1, "V%03d" % k))
    lines.append("#define V%03d %d" % (k, k * 7))
    lines.append("extern int f%03d(int);" % k)
    lines.append("#endif")
    return "\n".join(lines) + "\n"


def make_main():
    lines = ['#include "h%03d.h"' % k for k in range(HEADERS)]
    for b in range(CONDITIONAL_BLOCKS):
        k = b % HEADERS
        lines.append("#if defined(M%03d_%02d) && V%03d > %d" % (k, b % MACROS_PER_HEADER, k, b % 11))
        lines.append("int a%d = M%03d_%02d(%d);" % (b, k, MACROS_PER_HEADER - 1, b))
        lines.append("#elif V%03d %% 3 == 1" % k)
        lines.append("int b%d = M%03d_%02d(%d);" % (b, k, 12, b))
        lines.append("#else")
        lines.append("int c%d = V%03d;" % (b, k))
        lines.append("#endif")
    for k in range(HEADERS):
        lines.append("int u%03d = M%03d_%02d(f%03d(%d));" % (k, k, MACROS_PER_HEADER - 1, k, k))
    return "\n".join(lines) + "\n"


def generate(root):
    for k in range(HEADERS):
        with open(os.path.join(root, "h%03d.h" % k), "w") as f:
            f.write(make_header(k))
    with open(os.path.join(root, "main.c"), "w") as f:
        f.write(make_main())


TOKEN = re.compile(r"""[A-Za-z_]\w*|\.?\d(?:[eEpP][+-]|[\w.])*|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|\S""")


def tokens(path):
    """The tokens of a preprocessed file, line markers left out."""
    out = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            out.extend(TOKEN.findall(line))
    return out


def timed(argv, cwd):
    start = time.perf_counter()
    subprocess.run(argv, check=True, cwd=cwd)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cppclient", required=True)
    parser.add_argument("--clang", default="clang-14")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work")
    args = parser.parse_args()
    args.cppclient = os.path.abspath(args.cppclient)

    clang = shutil.which(args.clang)
    if clang is None:
        sys.exit("preproc.py: %s not found (install clang-14)" % args.clang)

    work = args.work or tempfile.mkdtemp(prefix="bench_preproc.")
    os.makedirs(work, exist_ok=True)
    try:
        generate(work)
        size = sum(os.path.getsize(os.path.join(work, n)) for n in os.listdir(work))
        ours_out = os.path.join(work, "ours.i")
        clang_out = os.path.join(work, "clang.i")
        ours = [args.cppclient, "-lang=wujc11", "-o", ours_out, "main.c"]
        theirs = [clang, "-E", "-std=gnu11", "-nostdinc", "-o", clang_out, "main.c"]

        timed(ours, work)
        timed(theirs, work)
        a, b = tokens(ours_out), tokens(clang_out)
        if a != b:
            first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            sys.exit("preproc.py: the token streams differ at token %d: %r against %r (%d and %d tokens)"
                     % (first, a[first:first + 8], b[first:first + 8], len(a), len(b)))

        best_ours = best_clang = float("inf")
        for _ in range(args.runs):
            best_ours = min(best_ours, timed(ours, work))
            best_clang = min(best_clang, timed(theirs, work))

        print("unit: %d headers, %d macro definitions, %d conditional lines, %d bytes of source, %d tokens out"
              % (HEADERS, HEADERS * MACROS_PER_HEADER, CONDITIONAL_BLOCKS * 4, size, len(a)))
        print("cppclient  %.4f s" % best_ours)
        print("clang -E   %.4f s" % best_clang)
        print("ratio      %.2f (goal: at most 1.5)" % (best_ours / best_clang))
    finally:
        if args.work is None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
