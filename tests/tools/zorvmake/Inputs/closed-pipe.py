"""Runs a command whose standard output and error are a pipe that nobody
reads any more (its reader is closed before the command starts), with
SIGPIPE at its default action, as when the reader of a pipeline has gone
away; prints how the command ended ("ended by SIGPIPE", "exit status: <n>").

usage: closed-pipe.py <command> [args...]"""
import os
import signal
import subprocess
import sys

read_end, write_end = os.pipe()
os.close(read_end)
status = subprocess.call(sys.argv[1:], stdout=write_end, stderr=write_end,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL))
os.close(write_end)
if status < 0:
    print("ended by " + signal.Signals(-status).name)
else:
    print("exit status: %d" % status)
