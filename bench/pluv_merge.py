#!/usr/bin/env python3
"""Whole-process timing of pluv-tool on large profile trees.

Generates two profile trees of N count files each (same objects, different
counts), then times, interleaved in one run (benchlib: medians of --runs
rounds, each into a fresh output directory):
  copy     copying both trees (cp -r), the baseline: every file read and
           written once;
  merge    pluv-tool merge of the two trees into a fresh output directory;
  rewrite  pluv-tool rewrite -s 1/2 of one tree.
For each it prints the median elapsed time, the median CPU time and the
highest peak resident memory of the process, for every size asked for,
and the merge/copy ratio.

Usage: pluv_merge.py --tool PLUV_TOOL [--work DIR] [--sizes 2000,20000] [--runs 5]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

DATA_MAGIC = 0x706C7664
VERSION = 0x4137342A
TAG_FUNCTION = 0x01000000
TAG_ARCS = 0x01A10000
TAG_SINGLE = 0x01A70000

FUNCTIONS = 6
ARCS = 12
FILES_PER_DIR = 200


def count_file(stamp, seed):
    """The bytes of one count file: FUNCTIONS functions, each with ARCS arc
    counters and one single-value group."""
    words = [DATA_MAGIC, VERSION, stamp]
    body = []
    for f in range(FUNCTIONS):
        body += [TAG_FUNCTION, 3, f + 1, 0x1000 + f, 0x2000 + f]
        body += [TAG_ARCS, 2 * ARCS]
        for k in range(ARCS):
            v = (seed * 7919 + f * 131 + k * 17) % 100000
            body += [v & 0xFFFFFFFF, v >> 32]
        body += [TAG_SINGLE, 6]
        for v in (seed % 5, seed % 1000 + 1, seed % 1000 + 1):
            body += [v & 0xFFFFFFFF, v >> 32]
    words += body + [0]
    return struct.pack("<%dI" % len(words), *words)


def generate(root, n, variant):
    """A tree of n count files spread over directories of FILES_PER_DIR."""
    for i in range(n):
        d = os.path.join(root, "d%03d" % (i // FILES_PER_DIR))
        if i % FILES_PER_DIR == 0:
            os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "obj%05d.plvd" % i), "wb") as f:
            f.write(count_file(1000 + i, i * 3 + variant))


def output_dirs(root, n):
    """The output directory with the tree's subdirectories, which the
    writer does not create itself."""
    for i in range(0, n, FILES_PER_DIR):
        os.makedirs(os.path.join(root, "d%03d" % (i // FILES_PER_DIR)), exist_ok=True)


def measure(cmd, cwd):
    """Runs the command; its elapsed time, CPU time and peak resident memory
    in KiB. The peak is the high-water mark of the process's own memory
    (VmHWM), read every few milliseconds while it runs: the rusage figure
    of a child would include the pages it shared with this interpreter
    before its exec."""
    before = os.times()
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    status_file = "/proc/%d/status" % proc.pid
    peak = 0
    while proc.poll() is None:
        try:
            with open(status_file) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.002)
    wall = time.perf_counter() - start
    after = os.times()
    err = proc.stderr.read().decode()
    if proc.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(cmd), err))
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu, peak


def run_size(tool, work, n, runs):
    base = os.path.join(work, "n%d" % n)
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    generate(os.path.join(base, "p1"), n, 0)
    generate(os.path.join(base, "p2"), n, 1)
    peaks = {}

    def side(name, cmd, out):
        def once():
            shutil.rmtree(os.path.join(base, out), ignore_errors=True)
            if name == "copy":
                os.makedirs(os.path.join(base, out))
            else:
                output_dirs(os.path.join(base, out), n)
            wall, cpu, peak = measure(cmd, base)
            peaks[name] = max(peaks.get(name, 0), peak)
            return benchlib.Sample(wall, cpu)
        return once

    # The warm-up runs fill the page cache, so that every measurement
    # reads from memory.
    m = benchlib.interleaved({
        "copy": side("copy", ["cp", "-r", "p1", "p2", "copied"], "copied"),
        "merge": side("merge", [tool, "merge", "-o", "merged", "p1", "p2"], "merged"),
        "rewrite": side("rewrite", [tool, "rewrite", "-s", "1/2", "-o", "rewritten", "p1"],
                        "rewritten"),
    }, runs)
    written = sum(len(files) for _, _, files in os.walk(os.path.join(base, "merged")))
    if written != n:
        sys.exit("merge wrote %d files of %d" % (written, n))
    shutil.rmtree(base)
    return {name: (t.wall, t.cpu, peaks[name]) for name, t in m.items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--work", default="pluv_merge_work")
    ap.add_argument("--sizes", default="2000,20000")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    os.makedirs(args.work, exist_ok=True)
    print("%8s %-8s %9s %9s %10s" % ("files", "run", "wall s", "cpu s", "peak KiB"))
    all_results = {}
    for n in [int(s) for s in args.sizes.split(",")]:
        res = run_size(tool, args.work, n, args.runs)
        all_results[n] = res
        for name in ("copy", "merge", "rewrite"):
            wall, cpu, rss = res[name]
            print("%8d %-8s %9.3f %9.3f %10d" % (n, name, wall, cpu, rss))
        print("%8d merge/copy wall %.2f, cpu %.2f" %
              (n, res["merge"][0] / res["copy"][0], res["merge"][1] / res["copy"][1]))
    sizes = sorted(all_results)
    if len(sizes) >= 2:
        lo, hi = sizes[0], sizes[-1]
        for name in ("merge", "rewrite"):
            print("%s growth %dx files: wall %.1fx, cpu %.1fx, peak memory %.1fx" % (
                name, hi // lo,
                all_results[hi][name][0] / all_results[lo][name][0],
                all_results[hi][name][1] / max(all_results[lo][name][1], 1e-9),
                all_results[hi][name][2] / max(all_results[lo][name][2], 1)))


if __name__ == "__main__":
    main()
