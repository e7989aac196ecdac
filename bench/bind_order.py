#!/usr/bin/env python3
"""Whole-process timing of the binder's elaboration order on generated
programs, beside reading the same library information files alone and
ordering the same graph with tsort, in the same run.

Writes, for each size and shape, a program in the library information
format itself (no compilation): packages of a spec and a body, and a main
subprogram.
  fan:   the main withs every package; the packages with nothing
  chain: the spec of each package withs the one before it; the main withs
         the last one
Then times, from a warm page cache, best of --runs:
  read:  bind_order_read, which reads and scans every file of the program
         as the binder does and nothing else
  bind:  zorvbind -c -x main.ali (the whole bind: closure, checks, order)
  tsort: tsort over the same links
and reports the times and the ratios bind/read, and how each grows from the
smallest size to the largest.

    bind_order.py --zorvbind <path> --reader <path> [--sizes 5000,20000]
                  [--runs 5] [--work <dir>]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

VERSION = 'V "ZORV Lib v7"'
STAMP = "20200101000000"


def pkg(j):
    return "pkg_%05d" % j


def write_program(root, units, shape):
    """units counts the compilation units: two per package and the main."""
    os.makedirs(root, exist_ok=True)
    packages = max(1, (units - 1) // 2)
    names = []
    edges = []

    def dep(name):
        return "D %s %s 00000000" % (name, STAMP)

    for j in range(packages):
        p = pkg(j)
        spec_withs = [pkg(j - 1)] if shape == "chain" and j > 0 else []
        lines = [VERSION, "P", "RN",
                 "U %s%%b %s.adb 00000000 NE PK" % (p, p),
                 "U %s%%s %s.ads 00000000 NE PK" % (p, p)]
        lines += ["W %s%%s %s.ads %s.ali" % (w, w, w) for w in spec_withs]
        lines += [dep(p + ".adb"), dep(p + ".ads")] + [dep(w + ".ads") for w in spec_withs]
        with open(os.path.join(root, p + ".ali"), "w") as f:
            f.write("\n".join(lines) + "\n")
        names.append(p + ".ali")
        edges.append((p + "%s", p + "%b"))
        edges += [(w + "%s", p + "%s") for w in spec_withs]

    main_withs = [pkg(j) for j in range(packages)] if shape == "fan" else [pkg(packages - 1)]
    lines = [VERSION, "M P W=b", "P", "RN", "U main%b main.adb 00000000 NE SU"]
    lines += ["W %s%%s %s.ads %s.ali" % (w, w, w) for w in main_withs]
    lines += [dep("main.adb")] + [dep(w + ".ads") for w in main_withs]
    with open(os.path.join(root, "main.ali"), "w") as f:
        f.write("\n".join(lines) + "\n")
    names.append("main.ali")
    edges += [(w + "%s", "main%b") for w in main_withs]

    with open(os.path.join(root, "files.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    with open(os.path.join(root, "edges.txt"), "w") as f:
        f.write("".join("%s %s\n" % e for e in edges))
    return 2 * packages + 1


def best(argv, cwd, runs, stdin_path=None):
    times = []
    for _ in range(runs):
        stdin = open(stdin_path) if stdin_path else subprocess.DEVNULL
        start = time.perf_counter()
        subprocess.run(argv, cwd=cwd, check=True, stdin=stdin, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
        if stdin_path:
            stdin.close()
    return min(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvbind", required=True)
    ap.add_argument("--reader", required=True)
    ap.add_argument("--sizes", default="5000,20000")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--work")
    args = ap.parse_args()

    tsort = shutil.which("tsort")
    work = args.work or tempfile.mkdtemp(prefix="bind_order_")
    sizes = [int(s) for s in args.sizes.split(",")]
    results = {}
    print("%-6s %6s %9s %9s %9s %10s" % ("shape", "units", "read s", "bind s", "tsort s",
                                           "bind/read"))
    for shape in ("fan", "chain"):
        for size in sizes:
            root = os.path.join(work, "%s_%d" % (shape, size))
            units = write_program(root, size, shape)
            best([args.zorvbind, "-c", "-x", "main.ali"], root, 1)  # warm the cache
            read = best([args.reader, "files.txt"], root, args.runs)
            bind = best([args.zorvbind, "-c", "-x", "main.ali"], root, args.runs)
            ts = best([tsort], root, args.runs, os.path.join(root, "edges.txt")) if tsort else 0.0
            results[(shape, size)] = (read, bind, ts)
            print("%-6s %6d %9.4f %9.4f %9.4f %10.2f" % (shape, units, read, bind, ts,
                                                        bind / read))
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        for shape in ("fan", "chain"):
            r0, b0, t0 = results[(shape, lo)]
            r1, b1, t1 = results[(shape, hi)]
            print("%s: from %d to %d units (x%.1f) read grows x%.2f, bind x%.2f, tsort x%.2f"
                  % (shape, lo, hi, hi / lo, r1 / r0, b1 / b0, (t1 / t0) if t0 else 0.0))
    if not args.work:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
