#!/usr/bin/env python3
"""Runs a command with the default action for SIGINT, SIGTERM, SIGHUP and
SIGPIPE, whatever the test's shell ignores (a background job's SIGINT), as
it runs from a terminal; then prints how it ended: "ended by SIGTERM", or
"exit status: <n>".

    run_default.py <command> [args...]"""
import signal
import subprocess
import sys


def defaults():
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(s, signal.SIG_DFL)


sys.stdout.flush()
status = subprocess.call(sys.argv[1:], preexec_fn=defaults)
if status < 0:
    print("ended by " + signal.Signals(-status).name)
else:
    print("exit status: %d" % status)
