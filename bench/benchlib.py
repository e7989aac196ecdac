"""Shared measuring and reporting of the project's whole-process benchmarks.

Every benchmark script of bench/ times a program of the toolset beside a
peer that does the same work (a plain read of the same bytes, "cat | sort",
ninja, a directory walk ...) in the same run, and reports the ratio. On a
shared, loaded machine a single run, or the best of several, says little,
and running all the runs of one side before those of the other lets a
change of load fall on one side only. So this module:

  - runs the sides interleaved: round after round, each side once per
    round, the order of the sides turned by one every round (A B C,
    B C A, C A B, ...), after one untimed warm-up run of each side that
    fills the page cache;
  - keeps, for every run, the wall time and the processor time (user and
    system) of that one child process and its own children, from wait4;
  - reports the median of each side's runs, and ratios as the quotient of
    two medians;
  - prints every goal the same way, one line that ends in "met" or
    "not met":
        goal: <what>: <figure> (goal <limit>): met

Use:

    import benchlib
    sides = {"ours": benchlib.Command([tool, "-x", "main.ali"], cwd=d),
             "peer": benchlib.Command([reader, "files.txt"], cwd=d)}
    m = benchlib.interleaved(sides, runs=11)
    ratio = m["ours"].wall / m["peer"].wall
    benchlib.goal("zorvbind -x main.ali, 5,000 units / reading the .ali bytes",
                  ratio, at_most=3.0)
    benchlib.goal_linear("zorvfind -t, 5,000 -> 40,000 types",
                         size_ratio=8, time_ratio=t40k / t5k)

A side is a Command (a program run with its arguments, working directory,
standard input file and environment) or any callable that runs the work
once and returns a Sample; Command.prepare, when given, runs untimed before
each timed run (to empty an output directory, for instance).

goal() compares a figure with an upper bound ("at_most") or keeps it below
one ("below"); goal_linear() calls growth linear when the times grow by at
most LINEAR_TOLERANCE times the growth of the sizes (an n log n growth from
5,000 to 40,000 stays within it, n^1.2 does not). Both return whether the
goal was met; the scripts still end with status 0 when one is not, so that
every figure is printed.
"""

import os
import statistics
import subprocess
import sys
import time

DEFAULT_RUNS = 11
LINEAR_TOLERANCE = 1.3


class Sample:
    """One timed run: wall seconds and processor seconds (user + system)."""

    def __init__(self, wall, cpu):
        self.wall = wall
        self.cpu = cpu


class Medians:
    """The medians of one side's runs, and the runs themselves."""

    def __init__(self, samples):
        self.samples = samples
        self.wall = statistics.median(s.wall for s in samples)
        self.cpu = statistics.median(s.cpu for s in samples)


class Command:
    """A program run as one side of a comparison."""

    def __init__(self, argv, cwd=None, stdin=None, env=None, prepare=None, check=True):
        self.argv = [str(a) for a in argv]
        self.cwd = cwd
        self.stdin = stdin
        self.env = env
        self.prepare = prepare
        self.check = check

    def __call__(self):
        if self.prepare:
            self.prepare()
        return run(self.argv, cwd=self.cwd, stdin=self.stdin, env=self.env, check=self.check)


def run(argv, cwd=None, stdin=None, env=None, check=True):
    """Runs argv once, its standard output discarded; returns its Sample.
    stdin names a file to read standard input from. A failed run ends the
    benchmark with the command's standard error."""
    infile = open(stdin, "rb") if stdin else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, cwd=cwd, stdin=infile, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=env)
        err = proc.stderr.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
    finally:
        if stdin:
            infile.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    proc.stderr.close()
    if check and proc.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(argv),
                                          err.decode(errors="replace")))
    return Sample(wall, usage.ru_utime + usage.ru_stime)


def interleaved(sides, runs=DEFAULT_RUNS, warm_up=True):
    """Runs every side of the dict `sides` (name -> Command or callable)
    `runs` times, interleaved as the module says; returns name -> Medians."""
    names = list(sides)
    if warm_up:
        for name in names:
            sides[name]()
    samples = {name: [] for name in names}
    for r in range(runs):
        k = r % len(names)
        for name in names[k:] + names[:k]:
            samples[name].append(sides[name]())
    return {name: Medians(samples[name]) for name in names}


def ratio(a, b):
    """a / b, without dividing by zero when the peer was too fast to time."""
    return a / b if b > 0 else float("inf")


def goal(what, figure, at_most=None, below=None, unit="x"):
    """Prints the goal line of a figure that must stay at most `at_most`
    (or strictly below `below`); returns whether it is met."""
    if (at_most is None) == (below is None):
        raise ValueError("goal() takes one of at_most and below")
    if at_most is not None:
        met = figure <= at_most
        limit = "<= %s %s" % (_figure(at_most), unit)
    else:
        met = figure < below
        limit = "< %s %s" % (_figure(below), unit)
    print("goal: %s: %s %s (goal %s): %s" % (what, _figure(figure), unit, limit,
                                            "met" if met else "not met"))
    sys.stdout.flush()
    return met


def goal_linear(what, size_ratio, time_ratio):
    """Prints the goal line of a growth that must be linear: the times grow
    by `time_ratio` while the sizes grow by `size_ratio`."""
    met = time_ratio <= size_ratio * LINEAR_TOLERANCE
    print("goal: %s: x %s for x %s the size (goal linear, at most x %s): %s" % (
        what, _figure(time_ratio), _figure(size_ratio),
        _figure(size_ratio * LINEAR_TOLERANCE), "met" if met else "not met"))
    sys.stdout.flush()
    return met


def _figure(x):
    return "%.2f" % x if x < 100 else "%.0f" % x
