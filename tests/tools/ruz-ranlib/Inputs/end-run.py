#!/usr/bin/env python3
"""Starts a command in a session of its own, with the default action for
the ending signals, and sends it the given signals one after the other,
each once the run's slow program (slow-child.py) has announced what it
waits for: "ready" before the first signal, "signalled <NAME>" before
each next one. Prints how the command ended ("ended by SIGTERM", "exit
status: <n>"), then whether any process of the run is left: every process
of the run holds a pipe open, so the pipe's end has come once they have
all ended.

usage: end-run.py <SIGNAME>[,<SIGNAME>...] <command> [args...]

A name written "group:<SIGNAME>" sends the signal to the command's whole
process group (as a service stop or a time limit does), not to its pid.

Nothing waits without bound: after 60 seconds the driver names what it
still waits for, kills what is left of the session and fails."""
import os
import select
import signal
import subprocess
import sys

names = sys.argv[1].split(",")
command = sys.argv[2:]
events_path = os.path.abspath("run-events")
if not os.path.exists(events_path):
    os.mkfifo(events_path)
events = os.open(events_path, os.O_RDWR)
hold_read, hold_write = os.pipe()
env = dict(os.environ, RUN_EVENTS=events_path, RUN_HOLD_FD=str(hold_write))


def defaults():
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE, signal.SIGQUIT):
        signal.signal(s, signal.SIG_DFL)


run = subprocess.Popen(command, env=env, start_new_session=True, preexec_fn=defaults,
                       pass_fds=(hold_write,))
os.close(hold_write)
pending = b""


def fail(what):
    print("still waiting for: " + what)
    try:
        os.killpg(run.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    sys.exit(1)


def await_event(word):
    global pending
    while True:
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            if line.decode() == word:
                return
        ready, _, _ = select.select([events], [], [], 60)
        if not ready:
            fail(word)
        pending += os.read(events, 4096)


await_event("ready")
for n, name in enumerate(names):
    if n > 0:
        await_event("signalled " + names[n - 1].split(":")[-1])
    if name.startswith("group:"):
        os.killpg(run.pid, getattr(signal, name[len("group:"):]))
    else:
        run.send_signal(getattr(signal, name))
try:
    status = run.wait(60)
except subprocess.TimeoutExpired:
    fail("the command to end")
print("ended by " + signal.Signals(-status).name if status < 0 else "exit status: %d" % status)
# Every process of the run ended before the command did: the pipe's end is
# there at once.
ready, _, _ = select.select([hold_read], [], [], 0)
if ready and os.read(hold_read, 1) == b"":
    print("no process left")
else:
    print("a process of the run is left")
    try:
        os.killpg(run.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
