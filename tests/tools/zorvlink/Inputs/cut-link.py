#!/usr/bin/env python3
"""A link program that writes the executable at a name of its own (the
one in CUT_LINK_NAME), not through the path it is given: it writes the
first part of it, announces itself ("linking") on the FIFO LINK_EVENTS,
waits for the test's word on the FIFO LINK_GO, and ends by the ending
signal it received meanwhile (announced as "signalled SIGTERM"), leaving
the file cut short; without a signal it writes the rest and announces
"linked"."""
import os
import signal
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

with open(os.environ["CUT_LINK_NAME"], "w") as out:
    out.write("first part\n")
announce("linking")
with open(os.environ["LINK_GO"]) as go:
    go.read()
announce("linked")
if received:
    signal.signal(received[0], signal.SIG_DFL)
    os.kill(os.getpid(), received[0])
with open(os.environ["CUT_LINK_NAME"], "a") as out:
    out.write("the rest\n")
sys.exit(0)
