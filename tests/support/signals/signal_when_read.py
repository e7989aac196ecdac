#!/usr/bin/env python3
"""Runs a command that reads a FIFO made by the test, and sends it a signal
once it has opened the FIFO for reading (when the open for writing here
returns), before anything is written into it; then reports how the command
ended: "ended by SIGTERM", or "exit status: <n>".

    signal_when_read.py <fifo> <SIGNAME> -- <command> [args...]

The command starts with the default action for every signal, whatever the
test's shell ignores (a background job's SIGINT)."""
import os
import signal
import subprocess
import sys


def main():
    args = sys.argv[1:]
    if len(args) < 4 or args[2] != "--":
        sys.exit("usage: signal_when_read.py <fifo> <SIGNAME> -- <command> [args...]")
    fifo, name, command = args[0], args[1], args[3:]
    sig = getattr(signal, name)

    def defaults():
        for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
            signal.signal(s, signal.SIG_DFL)

    child = subprocess.Popen(command, preexec_fn=defaults)
    # Returns once the command has opened the FIFO for reading.
    writer = os.open(fifo, os.O_WRONLY)
    child.send_signal(sig)
    status = child.wait()
    os.close(writer)
    if status < 0:
        print("ended by " + signal.Signals(-status).name)
    else:
        print("exit status: %d" % status)


main()
