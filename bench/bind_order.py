#!/usr/bin/env python3
"""Whole-process timing of the binder on generated programs, beside
reading the same library information files, in the same run.

Writes, for each size and shape, a program in the library information
format itself (no compilation): packages of a spec and a body, and a main
subprogram.
  fan:   the main withs every package; the packages with nothing
  chain: the spec of each package withs the one before it; the main withs
         the last one
Then times, interleaved (benchlib: medians of --runs rounds):
  read:  read_files, which opens, reads and closes every library
         information file of the program and does nothing else (the peer)
  scan:  bind_order_read, which reads and scans every file as the binder
         does and nothing else
  check: zorvbind -c -x main.ali (closure, checks and order, no output)
  bind:  zorvbind -x main.ali (the whole bind, writing the bound files)
  tsort: tsort over the same links
and reports the medians, the ratios to the plain read, the goal of the
whole bind (at most 3 times the plain read at every size) and how each
grows from the smallest size to the largest.

    bind_order.py --zorvbind <path> --reader <path> --read-files <path>
                  [--sizes 5000,20000] [--runs 11] [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvbind", required=True)
    ap.add_argument("--reader", required=True)
    ap.add_argument("--read-files", required=True)
    ap.add_argument("--sizes", default="5000,20000")
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--work")
    args = ap.parse_args()

    tsort = shutil.which("tsort")
    work = args.work or tempfile.mkdtemp(prefix="bind_order_")
    sizes = [int(s) for s in args.sizes.split(",")]
    results = {}
    print("medians of %d interleaved runs, wall seconds" % args.runs)
    print("%-6s %6s %9s %9s %9s %9s %9s %10s" % ("shape", "units", "read", "scan", "check",
                                                 "bind", "tsort", "bind/read"))
    for shape in ("fan", "chain"):
        for size in sizes:
            root = os.path.join(work, "%s_%d" % (shape, size))
            units = write_program(root, size, shape)
            sides = {
                "read": benchlib.Command([args.read_files, "files.txt"], cwd=root),
                "scan": benchlib.Command([args.reader, "files.txt"], cwd=root),
                "check": benchlib.Command([args.zorvbind, "-c", "-x", "main.ali"], cwd=root),
                "bind": benchlib.Command([args.zorvbind, "-x", "main.ali"], cwd=root),
            }
            if tsort:
                sides["tsort"] = benchlib.Command([tsort], cwd=root,
                                                  stdin=os.path.join(root, "edges.txt"))
            m = benchlib.interleaved(sides, args.runs)
            w = {k: v.wall for k, v in m.items()}
            results[(shape, size)] = w
            print("%-6s %6d %9.4f %9.4f %9.4f %9.4f %9.4f %10.2f" % (
                shape, units, w["read"], w["scan"], w["check"], w["bind"], w.get("tsort", 0.0),
                benchlib.ratio(w["bind"], w["read"])))
            benchlib.goal("zorvbind -x main.ali, %s of %d units / reading the same .ali bytes"
                          % (shape, units), benchlib.ratio(w["bind"], w["read"]), at_most=3.0)
            shutil.rmtree(root, ignore_errors=True)
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        for shape in ("fan", "chain"):
            r0, r1 = results[(shape, lo)], results[(shape, hi)]
            print("%s: from %d to %d units (x%.1f): %s" % (
                shape, lo, hi, hi / lo, ", ".join(
                    "%s x%.2f" % (k, benchlib.ratio(r1[k], r0[k])) for k in r0)))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
