#!/usr/bin/env python3
"""The slow program of a run that end-run.py signals: announces "ready" on
the FIFO RUN_EVENTS, then waits for ever. With SLOW_CHILD_GOES_ON set, it
catches SIGTERM (and whatever else the variable names, comma-separated),
announces "signalled <NAME>" and goes on waiting, as a linker that ignores
the signal does; otherwise the signals end it. Its arguments are ignored."""
import os
import signal

events = os.environ["RUN_EVENTS"]


def announce(line):
    fd = os.open(events, os.O_WRONLY)
    os.write(fd, (line + "\n").encode())
    os.close(fd)


def caught(sig, frame):
    announce("signalled " + signal.Signals(sig).name)


goes_on = os.environ.get("SLOW_CHILD_GOES_ON", "")
for name in filter(None, goes_on.split(",")):
    signal.signal(getattr(signal, name), caught)
announce("ready")
while True:
    signal.pause()
