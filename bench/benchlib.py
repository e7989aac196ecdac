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
  - keeps, for every run, the wall time, the processor time (user and
    system, of every thread) and the peak resident memory of that one
    child process and its own children, from wait4;
  - reports the median of each side's runs, and ratios as the quotient of
    two medians;
  - runs a side on given processors only when asked (Command's cpus: the
    child is started with that affinity, as "taskset -c" would start it);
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
standard input file, environment and processors) or any callable that runs
the work once and returns a Sample; Command.prepare, when given, runs
untimed before each timed run (to empty an output directory, for instance).

Peak memory. A child started from this interpreter takes the interpreter's
pages over until its exec, and the system counts them in the child's peak:
figures below the interpreter's own peak (floor()) would read as that
floor. With use_runner(path) naming the runner built beside the benchmarks
(bench/counted_run.cpp, target bench_counted_run), every run is started
from that small program instead, which reports the figures of its child
alone; its wall time is also taken around the child only. Without it the
figures are this module's own, and peak_note() says where they stop being
true. in_child(fn, ...) runs a generator in a forked child, so that what it
builds never raises the interpreter's peak.

goal() compares a figure with an upper bound ("at_most") or keeps it below
one ("below"); goal_linear() calls growth linear when the times grow by at
most LINEAR_TOLERANCE times the growth of the sizes (an n log n growth from
5,000 to 40,000 stays within it, n^1.2 does not). Both return whether the
goal was met; the scripts still end with status 0 when one is not, so that
every figure is printed.
"""

import os
import resource
import statistics
import subprocess
import sys
import time

DEFAULT_RUNS = 11
LINEAR_TOLERANCE = 1.3


_RUNNER = None


def use_runner(path):
    """Starts every later run through the runner at path (see the module's
    note on peak memory); None goes back to starting runs directly."""
    global _RUNNER
    _RUNNER = path


def floor():
    """The peak memory, in MiB, below which a figure is not the child's own:
    none with the runner, else this interpreter's own peak."""
    if _RUNNER:
        return 0.0
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def peak_note(peaks):
    """A line to print under figures of peak memory (MiB) that reach the
    floor, or None."""
    f = floor()
    if f and any(p <= f * 1.02 for p in peaks):
        return ("note: peaks at %.1f MiB are this interpreter's own, not the program's"
                " (build and give the runner, target bench_counted_run)" % f)
    return None


def in_child(fn, *args):
    """Runs fn(*args) in a forked child and waits for it; an exception there
    ends the benchmark."""
    sys.stdout.flush()
    pid = os.fork()
    if pid == 0:
        code = 0
        try:
            fn(*args)
        except BaseException:  # noqa: B036 (reported, then the child ends)
            import traceback
            traceback.print_exc()
            code = 1
        finally:
            sys.stdout.flush()
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("a generator failed")


class Sample:
    """One timed run: wall seconds, processor seconds (user + system, of
    every thread of the process and of the children it waited for) and
    peak resident memory in MiB (that of the largest of those processes)."""

    def __init__(self, wall, cpu, peak=0.0):
        self.wall = wall
        self.cpu = cpu
        self.peak = peak


class Medians:
    """The medians of one side's runs, and the runs themselves."""

    def __init__(self, samples):
        self.samples = samples
        self.wall = statistics.median(s.wall for s in samples)
        self.cpu = statistics.median(s.cpu for s in samples)
        self.peak = statistics.median(s.peak for s in samples)


class Command:
    """A program run as one side of a comparison."""

    def __init__(self, argv, cwd=None, stdin=None, env=None, prepare=None, check=True,
                 cpus=None):
        self.argv = [str(a) for a in argv]
        self.cwd = cwd
        self.stdin = stdin
        self.env = env
        self.prepare = prepare
        self.check = check
        self.cpus = cpus

    def __call__(self):
        if self.prepare:
            self.prepare()
        return run(self.argv, cwd=self.cwd, stdin=self.stdin, env=self.env, check=self.check,
                   cpus=self.cpus)


def processors(count):
    """The first `count` processors this process may run on, as a set, or
    None when it may run on fewer."""
    usable = sorted(os.sched_getaffinity(0))
    return set(usable[:count]) if len(usable) >= count else None


def run(argv, cwd=None, stdin=None, env=None, check=True, cpus=None):
    """Runs argv once, its standard output discarded; returns its Sample.
    stdin names a file to read standard input from; cpus, a set of
    processors to run it on. A failed run ends the benchmark with the
    command's standard error."""
    argv = [str(a) for a in argv]
    infile = open(stdin, "rb") if stdin else subprocess.DEVNULL
    report_r = report_w = None
    if _RUNNER:
        report_r, report_w = os.pipe()
        argv = [_RUNNER, str(report_w)] + argv
    # The child starts with the affinity this process has when it starts it.
    saved = os.sched_getaffinity(0) if cpus else None
    try:
        if cpus:
            os.sched_setaffinity(0, cpus)
        start = time.perf_counter()
        try:
            proc = subprocess.Popen(argv, cwd=cwd, stdin=infile, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, env=env,
                                    pass_fds=(report_w,) if _RUNNER else ())
        finally:
            if cpus:
                os.sched_setaffinity(0, saved)
        if _RUNNER:
            os.close(report_w)
            report_w = None
        err = proc.stderr.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        if _RUNNER:
            with os.fdopen(report_r, "rb") as f:
                report_r = None
                fields = f.read().split()
    finally:
        if stdin:
            infile.close()
        for fd in (report_r, report_w):
            if fd is not None:
                os.close(fd)
    proc.returncode = os.waitstatus_to_exitcode(status)
    proc.stderr.close()
    if _RUNNER:
        if len(fields) != 5 or proc.returncode != 0:
            sys.exit("the runner failed (%d): %s\n%s" % (proc.returncode, " ".join(argv),
                                                        err.decode(errors="replace")))
        wall, user, system = (float(x) for x in fields[:3])
        peak, proc.returncode = int(fields[3]), int(fields[4])
        sample = Sample(wall, user + system, peak / 1024.0)
    else:
        sample = Sample(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0)
    if check and proc.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(argv),
                                          err.decode(errors="replace")))
    return sample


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


def goal_everywhere(what, figures, at_most, unit="x"):
    """Prints the goal line of a figure that must stay at most `at_most` in
    every configuration: `figures` maps each configuration's name to its
    figure; the worst one is printed with its name, and the goal is met
    only when every configuration meets it. Returns whether it is met."""
    worst = max(figures, key=lambda k: figures[k])
    return goal("%s (worst of %d: %s)" % (what, len(figures), worst), figures[worst],
                at_most=at_most, unit=unit)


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
