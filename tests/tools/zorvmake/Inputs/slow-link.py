#!/usr/bin/env python3
"""Stands for the linker in the tests of interrupted links. It announces
itself ("linking") on the FIFO named by LINK_EVENTS, then waits for the
test's word on the FIFO LINK_GO, and only then links with the compiler
driver of the toolset (ruz, found on PATH) and announces "linked". An
ending signal received meanwhile is announced ("signalled SIGTERM") and
takes effect once the link is written, as with a linker busy writing its
output: whatever it still writes then shows."""
import os
import signal
import subprocess
import sys

events = os.environ["LINK_EVENTS"]
received = []


def announce(text):
    with open(events, "w") as f:
        f.write(text + "\n")


def note(signum, frame):
    received.append(signum)
    announce("signalled " + signal.Signals(signum).name)


for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    signal.signal(s, note)

announce("linking")
with open(os.environ["LINK_GO"]) as go:
    go.read()
status = subprocess.call(["ruz"] + sys.argv[1:])
announce("linked")
if received:
    signal.signal(received[0], signal.SIG_DFL)
    os.kill(os.getpid(), received[0])
sys.exit(status)
