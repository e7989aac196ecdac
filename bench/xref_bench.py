#!/usr/bin/env python3
"""Whole-process timing of zorvxref and zorvfind on generated library
information files.

Generates --units library information files of --entities entities each
(every entity with references from the unit's body and from the next
unit), and one more file holding a chain of --derived derived types. Then,
from a warm page cache and in the same run, times reading the same files
and sorting their lines with "sort" (the peer), and the listing, the
finder's wide search with references, and the derived-type and type
hierarchy runs over the chain; reports the best wall and processor times
of each and their ratios to the peer's.

    xref_bench.py --zorvxref <path> --zorvfind <path> [--units 500]
                  [--entities 200] [--derived 5000] [--runs 5] [--work <dir>]
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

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


def generate(root, units, entities, derived):
    names = []
    for k in range(units):
        name = os.path.join(root, "u%d.ali" % k)
        with open(name, "w") as f:
            f.write(unit_text(k, units, entities))
        names.append(name)
    with open(os.path.join(root, "types.ali"), "w") as f:
        f.write(derived_text(derived))
    return names


def best(argv, runs, cwd):
    """Best wall time and best processor time (user and system, of the
    command and its children) over the runs; the processor time says more
    on a loaded machine."""
    walls, cpus = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(argv, check=True, cwd=cwd, stdout=subprocess.DEVNULL)
        walls.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return min(walls), min(cpus)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zorvxref", required=True)
    p.add_argument("--zorvfind", required=True)
    p.add_argument("--units", type=int, default=500)
    p.add_argument("--entities", type=int, default=200)
    p.add_argument("--derived", type=int, default=5000)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--work")
    a = p.parse_args()
    work = a.work or tempfile.mkdtemp(prefix="xref-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        names = generate(work, a.units, a.entities, a.derived)
        files = [os.path.basename(n) for n in names] + ["types.ali"]
        sort = shutil.which("sort")
        peer = best(["sh", "-c", 'cat "$@" | LC_ALL=C %s > /dev/null' % sort, "sh"] + files,
                    a.runs, work)
        cases = [
            ("zorvxref listing", [a.zorvxref, "-d"] + files),
            ("zorvxref tags", [a.zorvxref, "-v"] + files),
            ("zorvfind -r (wide search)", [a.zorvfind, "-r", "entity_*"]),
            ("zorvfind -d chain", [a.zorvfind, "-d", "T_*", "types.ali"]),
            ("zorvfind -t chain", [a.zorvfind, "-t", "T_%d" % a.derived, "types.ali"]),
        ]
        print("%d files of %d entities, one of %d derived types" %
              (a.units, a.entities, a.derived))
        print("%-28s %8.3f s wall %8.3f s cpu" % ("cat | sort (peer)", peer[0], peer[1]))
        worst = [0.0, 0.0]
        for title, argv in cases:
            t = best(argv, a.runs, work)
            ratio = [t[0] / peer[0], t[1] / max(peer[1], 1e-3)]
            worst = [max(worst[0], ratio[0]), max(worst[1], ratio[1])]
            print("%-28s %8.3f s wall %8.3f s cpu  ratios %.2f wall %.2f cpu" %
                  (title, t[0], t[1], ratio[0], ratio[1]))
        print("worst ratios %.2f wall, %.2f cpu (goal at most 3)" % (worst[0], worst[1]))
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
