"""Runs a build whose compiler driver is held-ruz and steers it through the
fifos of HELD_DIR (see held-ruz).

usage: held.py release|interrupt <units> <awaited events> <program> <argument>...

<units> are the sources to hold (comma-separated). The driver waits until
every one of the <awaited events> (comma-separated, such as "started b.adb"
or "done a.adb") was announced, which can only happen when the held
compilations run at the same time. Then, with "release", it lets the held
compilations go on; with "interrupt", it sends the interrupt signal to the
build and waits for every held compilation to announce that it was
interrupted. It prints the build's exit status and the announcements of the
held compilations, in order of their names.

The build runs in a process group of its own, and whatever is left of it
(compilations the build did not end, their own children) is killed before
the driver ends, so nothing outlives the test. A build that never gets
there is ended after 60 seconds with a message that names what was still
awaited, and the driver fails."""
import os
import signal
import subprocess
import sys

mode, units, awaited = sys.argv[1], sys.argv[2].split(","), sys.argv[3].split(",")
held_dir = os.path.abspath("held")
os.makedirs(held_dir, exist_ok=True)
events_path = os.path.join(held_dir, "events")
if not os.path.exists(events_path):
    os.mkfifo(events_path)
for unit in units:
    go = os.path.join(held_dir, "go." + unit)
    if not os.path.exists(go):
        os.mkfifo(go)

# Opened for reading and writing, the fifo never blocks its writers while
# the driver runs and never reports an end of file.
events = os.open(events_path, os.O_RDWR)
env = dict(os.environ, HELD_DIR=held_dir, HELD_UNITS=",".join(units))
build = subprocess.Popen(sys.argv[4:], env=env, start_new_session=True)
missing = set(awaited)


def end_build_group():
    try:
        os.killpg(build.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class TimedOut(Exception):
    pass


def timed_out(signum, frame):
    raise TimedOut()


signal.signal(signal.SIGALRM, timed_out)
signal.alarm(60)
pending = b""


def next_event():
    global pending
    while b"\n" not in pending:
        pending += os.read(events, 4096)
    line, pending = pending.split(b"\n", 1)
    return line.decode()


seen = []
try:
    while missing:
        event = next_event()
        seen.append(event)
        missing.discard(event)

    if mode == "release":
        for unit in units:
            with open(os.path.join(held_dir, "go." + unit), "w") as go:
                go.write("go")
        status = build.wait()
    else:
        build.send_signal(signal.SIGINT)
        status = build.wait()
        missing = set("interrupted " + u for u in units)
        while missing:
            event = next_event()
            seen.append(event)
            missing.discard(event)
    signal.alarm(0)
except TimedOut:
    end_build_group()
    sys.stderr.write("held.py: timed out after 60 seconds, still awaiting: %s\n"
                     % ", ".join(sorted(missing)))
    sys.exit(1)
finally:
    end_build_group()

print("exit status: %d" % (status if status >= 0 else 128 - status))
for event in sorted(e for e in seen if e.split()[0] != "done"):
    print(event)
