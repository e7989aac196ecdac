#!/usr/bin/env python3
"""Whole-process timing of the build engine on generated programs, beside
peers that do the same work, in the same run.

For each size (compilation units), writes an Ada program of packages (a
spec and a body each) whose bodies with eight other packages, in a tree
under the main subprogram, and measures:
  full:  zorvmake -c -j<cores> main.adb from nothing (every compilation,
         the closure found as the library information files come back),
         beside the same compilations (one per body and the main, as
         zorvmake starts them) run by xargs -P <cores>; also the engine's
         own processor time (its own user and system time, without its
         children), as a share of the wall time of its build; then the
         bind and link that complete the build (zorvmake main.adb); and, for
         scale, ninja's own processor time running the same compilations;
  no-op: zorvmake main.adb when everything is up to date, beside ninja
         doing a no-op build of the same dependency graph (an object per
         body and the main, depending on its sources and the specs it
         withs; the executable on every object), interleaved with it
         (benchlib: medians of --runs rounds).
Reports the times, the ratios to the peers, how the no-op grows from the
smallest size to the largest, and the goals: the no-op at most 1.3 times
ninja's at every size and linear, the engine's own processor time below 2
percent of the wall time of its -j build.

    zorvmake.py --zorvmake <path> --ruz <path> [--sizes 2000,10000]
                [--runs 5] [--jobs <n>] [--work <dir>]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def pkg(j):
    return "p_%05d" % j


FAN_OUT = 8


def children(j, packages):
    return [k for k in range(FAN_OUT * j + 1, FAN_OUT * j + FAN_OUT + 1) if k < packages]


def write_program(root, units):
    """units counts the compilation units: two per package and the main."""
    os.makedirs(root, exist_ok=True)
    packages = max(1, (units - 1) // 2)
    for j in range(packages):
        p = pkg(j)
        kids = children(j, packages)
        with open(os.path.join(root, p + ".ads"), "w") as f:
            f.write("package %s is\n   function F return Integer;\nend %s;\n" % (p, p))
        with open(os.path.join(root, p + ".adb"), "w") as f:
            f.write("".join("with %s;\n" % pkg(k) for k in kids))
            f.write("package body %s is\n   function F return Integer is\n   begin\n" % p)
            f.write("      return 1%s;\n" % "".join(" + %s.F" % pkg(k) for k in kids))
            f.write("   end F;\nend %s;\n" % p)
    with open(os.path.join(root, "main.adb"), "w") as f:
        f.write("with %s;\nprocedure Main is\nbegin\n   if %s.F > 0 then\n      null;\n"
                "   end if;\nend Main;\n" % (pkg(0), pkg(0)))
    return packages


def write_ninja(root, packages, compile_command=None):
    """The same graph for ninja: an object per body and the main; the
    executable over all objects. Without a compile command every source is
    an empty file and every command a touch."""
    os.makedirs(root, exist_ok=True)
    cc = compile_command or "touch $out"
    lines = ["rule cc", "  command = " + cc, "rule link", "  command = touch $out"]
    objects = []
    for j in range(packages):
        p = pkg(j)
        if compile_command is None:
            for ext in (".ads", ".adb"):
                open(os.path.join(root, p + ext), "w").close()
        specs = " ".join(pkg(k) + ".ads" for k in children(j, packages))
        lines.append("build %s.o: cc %s.adb | %s.ads %s" % (p, p, p, specs))
        objects.append(p + ".o")
    if compile_command is None:
        open(os.path.join(root, "main.adb"), "w").close()
    lines.append("build main.o: cc main.adb | %s.ads" % pkg(0))
    objects.append("main.o")
    lines.append("build main: link %s" % " ".join(objects))
    with open(os.path.join(root, "build.ninja"), "w") as f:
        f.write("\n".join(lines) + "\n")


def own_cpu_and_wall(cmd, cwd):
    """Runs cmd; returns its wall time and its own processor time (without
    its children), read from /proc while the ended process still exists."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)
    wall = time.perf_counter() - start
    with open("/proc/%d/stat" % proc.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    own = (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
    _, err = proc.communicate()
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), err.decode()))
    return wall, own


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zorvmake", required=True)
    ap.add_argument("--ruz", required=True)
    ap.add_argument("--ninja", default=shutil.which("ninja") or "ninja")
    ap.add_argument("--sizes", default="2000,10000")
    ap.add_argument("--runs", type=int, default=benchlib.DEFAULT_RUNS)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--work")
    args = ap.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="zorvmake-bench-")
    env_path = os.path.dirname(os.path.abspath(args.ruz)) + os.pathsep + os.environ["PATH"]
    os.environ["PATH"] = env_path
    sizes = [int(s) for s in args.sizes.split(",")]
    noop = {}
    goals = []
    print("%7s  %9s %9s %7s %8s %10s %10s   %9s %9s %7s" %
          ("units", "compile", "xargs", "ratio", "own cpu", "ninja cpu", "bind+link", "no-op",
           "ninja", "ratio"))
    for units in sizes:
        root = os.path.join(work, "u%d" % units)
        shutil.rmtree(root, ignore_errors=True)
        packages = write_program(os.path.join(root, "make"), units)
        write_program(os.path.join(root, "xargs"), units)
        write_ninja(os.path.join(root, "ninja"), packages)
        write_program(os.path.join(root, "ninja-cc"), units)
        write_ninja(os.path.join(root, "ninja-cc"), packages, args.ruz + " -zorvea -c $in -zorvez")

        full, own = own_cpu_and_wall(
            [args.zorvmake, "-q", "-c", "-j%d" % args.jobs, "main.adb"],
            os.path.join(root, "make"))
        bind_link = benchlib.run([args.zorvmake, "-q", "main.adb"],
                                 cwd=os.path.join(root, "make")).wall

        sources = ["main.adb"] + [pkg(j) + ".adb" for j in range(packages)]
        start = time.perf_counter()
        subprocess.run(["xargs", "-P", str(args.jobs), "-I{}", args.ruz, "-zorvea",
                        "-c", "{}", "-zorvez"], input="\n".join(sources).encode(),
                       cwd=os.path.join(root, "xargs"), check=True)
        xargs = time.perf_counter() - start

        ninja_full, ninja_own = own_cpu_and_wall(
            [args.ninja, "-j%d" % args.jobs, "-d", "keeprsp"], os.path.join(root, "ninja-cc"))

        ninja_dir = os.path.join(root, "ninja")
        benchlib.run([args.ninja], cwd=ninja_dir)
        m = benchlib.interleaved({
            "zorvmake": benchlib.Command([args.zorvmake, "-q", "main.adb"],
                                         cwd=os.path.join(root, "make")),
            "ninja": benchlib.Command([args.ninja], cwd=ninja_dir),
        }, args.runs)
        zm, nj = m["zorvmake"].wall, m["ninja"].wall
        noop[units] = zm
        print("%7d  %8.2fs %8.2fs %7.2f %7.1f%% %9.1f%% %9.2fs   %8.4fs %8.4fs %7.2f" %
              (units, full, xargs, full / xargs, 100 * own / full, 100 * ninja_own / ninja_full,
               bind_link, zm, nj, zm / nj))
        goals.append(("zorvmake main.adb, everything up to date, %d units / ninja no-op"
                      % units, benchlib.ratio(zm, nj), 1.3))
        goals.append(("zorvmake -j%d full build, %d units: the engine's own processor time"
                      " / its wall time" % (args.jobs, units), 100 * own / full, None))
    for what, figure, limit in goals:
        if limit is None:
            benchlib.goal(what, figure, below=2.0, unit="%")
        else:
            benchlib.goal(what, figure, at_most=limit)
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        benchlib.goal_linear("zorvmake no-op, %d -> %d units" % (lo, hi), hi / lo,
                             benchlib.ratio(noop[hi], noop[lo]))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
