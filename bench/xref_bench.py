#!/usr/bin/env python3
"""Whole-process timing of zorvxref and zorvfind on generated library
information files.

For each count of --files, generates that many library information files
of --entities entities each (every entity with references from the unit's
body and from the next unit); then times, interleaved in the same run
(benchlib), the peer "cat | sort" of the same files (reading them and
sorting their lines) beside the listing (zorvxref -d) and the finder's
wide search with references (zorvfind -r); and, for each count of
--derived, a file holding a chain of that many derived types, on which
zorvfind -t follows the type hierarchy from the last type to the first
(the chain sizes interleaved with each other).

Goals: the listing and zorvfind -r at most 2 times "cat | sort" of the
same files, at every size; zorvfind -t linear from the smallest chain to
the largest.

    xref_bench.py --zorvxref <path> --zorvfind <path> [--files 500,2000]
                  [--entities 200] [--derived 5000,40000] [--runs 11]
                  [--work <dir>]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

KINDS = "iVUbsKRE"


def unit_text(k, units, entities):
    prev = (k - 1) % units
    lines = ['V "ZORV Lib v7"', "P", "U u%d%%b u%d.adb 12345678 NE" % (k, k),
             "D u%d.adb 20250101000000 12345678 u%d%%b" % (k, k),
             "D u%d.ads 20250101000000 12345678 u%d%%s" % (k, k),
             "D u%d.ads 20250101000000 12345678 u%d%%s" % (prev, prev),
             "X 2 u%d.ads" % k]
    for j in range(entities):
        line = 2 + j
        refs = " ".join("1|%dr%d" % (10 + j * 3 + r, 4 + r) for r in range(3))
        lines.append("%d%s%d*Entity_%d_%d %s %dm7 1|%db5" %
                     (line, KINDS[j % len(KINDS)], 4, k, j, refs, line + 1, 500 + j))
    lines.append("X 3 u%d.ads" % prev)
    for j in range(0, entities, 10):
        lines.append("%d%s4*Entity_%d_%d 1|%dr9 1|%dr12" %
                     (2 + j, KINDS[j % len(KINDS)], prev, j, 900 + j, 901 + j))
    return "\n".join(lines) + "\n"


def derived_text(count):
    lines = ['V "ZORV Lib v7"', "D types.ads 20250101000000 12345678 types%s",
             "X 1 types.ads", "2R9*T_1 %dr4" % (count + 10)]
    for j in range(2, count + 1):
        lines.append("%dR9*T_%d<%dR9> %dr4" % (j + 1, j, j, count + 10 + j))
    return "\n".join(lines) + "\n"


def generate_units(root, units, entities):
    os.makedirs(root, exist_ok=True)
    names = []
    for k in range(units):
        name = "u%d.ali" % k
        with open(os.path.join(root, name), "w") as f:
            f.write(unit_text(k, units, entities))
        names.append(name)
    return names


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zorvxref", required=True)
    p.add_argument("--zorvfind", required=True)
    p.add_argument("--files", default="500,2000")
    p.add_argument("--entities", type=int, default=200)
    p.add_argument("--derived", default="5000,40000")
    p.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    p.add_argument("--work")
    a = p.parse_args()
    work = a.work or tempfile.mkdtemp(prefix="xref-bench-")
    os.makedirs(work, exist_ok=True)
    sort = shutil.which("sort")
    try:
        print("medians of %d interleaved runs; wall and processor seconds" % a.runs)
        for units in [int(s) for s in a.files.split(",")]:
            root = os.path.join(work, "files%d" % units)
            files = generate_units(root, units, a.entities)
            m = benchlib.interleaved({
                "cat | sort": benchlib.Command(
                    ["sh", "-c", 'cat "$@" | LC_ALL=C %s > /dev/null' % sort, "sh"] + files,
                    cwd=root),
                "zorvxref -d": benchlib.Command([a.zorvxref, "-d"] + files, cwd=root),
                "zorvfind -r": benchlib.Command([a.zorvfind, "-r", "entity_*"], cwd=root),
            }, a.runs)
            peer = m["cat | sort"]
            print("%d files of %d entities" % (units, a.entities))
            for title, t in m.items():
                print("  %-14s %8.3f s wall %8.3f s cpu  ratio %.2f" %
                      (title, t.wall, t.cpu, benchlib.ratio(t.wall, peer.wall)))
            for title in ("zorvxref -d", "zorvfind -r"):
                benchlib.goal("%s, %d files / cat | sort of the same files" % (title, units),
                              benchlib.ratio(m[title].wall, peer.wall), at_most=2.0)
            shutil.rmtree(root, ignore_errors=True)

        # The chain sizes are interleaved with each other, so that their
        # ratio sees the same load.
        sides = {}
        for count in [int(s) for s in a.derived.split(",")]:
            root = os.path.join(work, "types%d" % count)
            os.makedirs(root, exist_ok=True)
            with open(os.path.join(root, "types.ali"), "w") as f:
                f.write(derived_text(count))
            sides[count] = benchlib.Command([a.zorvfind, "-t", "T_%d" % count, "types.ali"],
                                            cwd=root)
        m = benchlib.interleaved(sides, a.runs)
        for count, t in m.items():
            print("zorvfind -t, chain of %6d derived types %8.3f s wall %8.3f s cpu" %
                  (count, t.wall, t.cpu))
        if len(m) > 1:
            lo, hi = min(m), max(m)
            benchlib.goal_linear("zorvfind -t, chain of %d -> %d derived types" % (lo, hi),
                                 hi / lo, benchlib.ratio(m[hi].wall, m[lo].wall))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
