"""Runs a command with descriptor 3 the writing end of a pipe whose reader
is closed before the command starts (SIGPIPE at its default action), as
when the reader of a pipeline has gone away, and prints how the command
ended ("ended by SIGPIPE", "exit status: <n>") after what it wrote.

usage: gone-reader.py <command> [args...]"""
import os
import signal
import subprocess
import sys

read_end, write_end = os.pipe()
os.close(read_end)
os.dup2(write_end, 3)
sys.stdout.flush()
status = subprocess.call(sys.argv[1:], pass_fds=(3,),
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL))
if status < 0:
    print("ended by " + signal.Signals(-status).name)
else:
    print("exit status: %d" % status)
