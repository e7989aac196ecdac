#!/usr/bin/env python3
"""Whole-process timing of the C preprocessor library (through cppclient)
beside "clang -E" on the same generated plain C file of about 10 MB.

The file is ordinary C code in sections: each section defines a few small
helper macros (a function-like adder, a limit, a field accessor) and then
declares structures and functions whose bodies use them among plain
statements, comments, string and character literals and numbers. Both
preprocessors must give the same token stream (line markers and white
space aside) before anything is timed. Then both run interleaved (benchlib:
one untimed warm-up run each, then --runs rounds) and the ratio of the
median wall times is the figure of the goal line.

    preproc.py --cppclient <path> [--clang clang-14] [--runs 11] [--size 10000000] [--work <dir>]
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

FUNCTIONS_PER_SECTION = 20


def make_section(k):
    lines = [
        "/* Section %d: helpers and the functions that use them. */" % k,
        "#define H%d_ADD(a, b) ((a) + (b))" % k,
        "#define H%d_LIMIT %d" % (k, 1000 + k % 977),
        "#define H%d_FIELD(p, f) ((p)->f)" % k,
        "",
        "struct s%d {" % k,
        "  int count;",
        "  long total;",
        "  unsigned char flags;",
        "  char name[16];",
        "  struct s%d *next;" % k,
        "};",
        "",
    ]
    for j in range(FUNCTIONS_PER_SECTION):
        lines += [
            "// f%d_%d: one step of the section's computation." % (k, j),
            "static int f%d_%d(struct s%d *p, int x, int y) {" % (k, j, k),
            "  int r = H%d_ADD(x, y) * %d;" % (k, j + 1),
            "  if (r > H%d_LIMIT && p != 0) {" % k,
            "    r -= H%d_FIELD(p, count); /* keep it in range */" % k,
            "    p->total += (long)r << %d;" % (j % 7),
            "  } else {",
            "    r = r * 0x%x + 'a' - '\\n';" % (j * 37 + 11),
            "  }",
            "  for (int i = 0; i < %d; ++i)" % (j + 3),
            "    r ^= i * 3.5e%d > 1.0 ? i : -i;" % (j % 4),
            '  const char *msg = "section %d, step %d: %%d\\n";' % (k, j),
            "  return r + (msg[0] == 's') + H%d_ADD(p->flags, %dU);" % (k, j),
            "}",
            "",
        ]
    return "\n".join(lines) + "\n"


def generate(path, size):
    """Writes sections to path until it holds at least size bytes; returns
    the number of sections."""
    written = 0
    k = 0
    with open(path, "w") as f:
        while written < size:
            text = make_section(k)
            f.write(text)
            written += len(text)
            k += 1
    return k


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cppclient", required=True)
    parser.add_argument("--clang", default="clang-14")
    parser.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    parser.add_argument("--size", type=int, default=10_000_000)
    parser.add_argument("--work")
    args = parser.parse_args()
    args.cppclient = os.path.abspath(args.cppclient)
    if args.runs < 11:
        sys.exit("preproc.py: --runs must be at least 11")

    clang = shutil.which(args.clang)
    if clang is None:
        sys.exit("preproc.py: %s not found (install clang-14)" % args.clang)

    work = args.work or tempfile.mkdtemp(prefix="bench_preproc.")
    os.makedirs(work, exist_ok=True)
    try:
        sections = generate(os.path.join(work, "main.c"), args.size)
        size = os.path.getsize(os.path.join(work, "main.c"))
        ours_out = os.path.join(work, "ours.i")
        clang_out = os.path.join(work, "clang.i")
        ours = [args.cppclient, "-lang=wujc11", "-o", ours_out, "main.c"]
        theirs = [clang, "-E", "-std=gnu11", "-nostdinc", "-o", clang_out, "main.c"]

        subprocess.run(ours, check=True, cwd=work)
        subprocess.run(theirs, check=True, cwd=work)
        a, b = tokens(ours_out), tokens(clang_out)
        if a != b:
            first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            sys.exit("preproc.py: the token streams differ at token %d: %r against %r (%d and %d tokens)"
                     % (first, a[first:first + 8], b[first:first + 8], len(a), len(b)))

        m = benchlib.interleaved({"cppclient": benchlib.Command(ours, cwd=work),
                                  "clang": benchlib.Command(theirs, cwd=work)}, runs=args.runs)
        print("file: %d bytes of plain C in %d sections, %d tokens out" % (size, sections, len(a)))
        print("cppclient  %.4f s (median of %d)" % (m["cppclient"].wall, args.runs))
        print("clang -E   %.4f s (median of %d)" % (m["clang"].wall, args.runs))
        benchlib.goal("cppclient on a generated %d MB plain C file / clang -E" % round(size / 1e6),
                      benchlib.ratio(m["cppclient"].wall, m["clang"].wall), at_most=1.0)
    finally:
        if args.work is None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
