#!/usr/bin/env python3
"""Runs a command whose standard output is a pipe that nobody reads any
more, with the pipe's signal ignored, as a caller that ignores it leaves
it; then prints "exit status: <n>" or "ended by <SIGNAME>".

    closed-pipe.py <command> [args...]"""
import os
import signal
import subprocess
import sys

signal.signal(signal.SIGPIPE, signal.SIG_IGN)
reader, writer = os.pipe()
os.close(reader)
status = subprocess.call(sys.argv[1:], stdout=writer, restore_signals=False)
os.close(writer)
if status < 0:
    print("ended by " + signal.Signals(-status).name)
else:
    print("exit status: %d" % status)
