#!/usr/bin/env python3
"""Runs a command as the foreground job of a terminal of its own (a
pseudo-terminal whose "tostop" setting is on: a process of a background
group that writes to it is stopped), with the default action for SIGINT,
SIGTERM, SIGHUP and SIGPIPE; copies what the command wrote on the terminal
to standard output, then prints "exit status: <n>" or "ended by <SIGNAME>".
A command still running after --limit seconds (60 by default) is killed
with its session, and "stopped: killed after the limit" is printed: a
process stopped by the terminal never ends by itself.

    run_on_terminal.py [--limit <seconds>] <command> [args...]"""
import os
import pty
import select
import signal
import sys
import termios
import time

args = sys.argv[1:]
limit = 60.0
if args[:1] == ["--limit"]:
    limit = float(args[1])
    args = args[2:]

pid, master = pty.fork()
if pid == 0:
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(s, signal.SIG_DFL)
    attrs = termios.tcgetattr(0)
    attrs[3] |= termios.TOSTOP
    attrs[1] &= ~termios.OPOST  # no carriage returns added to the output
    termios.tcsetattr(0, termios.TCSANOW, attrs)
    os.execvp(args[0], args)

out = bytearray()
deadline = time.monotonic() + limit
stopped = False
while True:
    left = deadline - time.monotonic()
    if left <= 0:
        stopped = True
        break
    ready, _, _ = select.select([master], [], [], left)
    if not ready:
        continue
    try:
        data = os.read(master, 65536)
    except OSError:
        break
    if not data:
        break
    out += data
if stopped:
    try:
        os.killpg(os.getsid(pid), signal.SIGKILL)
    except (OSError, ProcessLookupError):
        pass
    os.kill(pid, signal.SIGKILL)
_, status = os.waitpid(pid, 0)
sys.stdout.write(out.decode(errors="replace"))
if stopped:
    print("stopped: killed after the limit")
elif os.WIFSIGNALED(status):
    print("ended by " + signal.Signals(os.WTERMSIG(status)).name)
else:
    print("exit status: %d" % os.WEXITSTATUS(status))
