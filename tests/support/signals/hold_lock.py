"""Holds a lock on a whole file while a command waits for it, then ends
the command by SIGINT.

    hold_lock.py [--ofd] <file> -- <command> [args...]

Takes an exclusive lock on <file> (with --ofd, one held through an open
file description, which belongs to no process), starts the command with the default
action for the ending signals (as from a terminal), reads its standard
error until it says that it waits for the lock, sends it SIGINT, and
prints how it ended ("ended by SIGINT" or "exit status: <n>") and what it
said on standard error, this process's number shown as <holder>. A command
that ends, or says nothing for a minute, without saying it waits is shown
as it ended; one that SIGINT does not end within a minute is shown as
"still running after SIGINT", and the lock is let go."""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys

F_OFD_SETLK = getattr(fcntl, "F_OFD_SETLK", 37)

args = sys.argv[1:]
ofd = args[:1] == ["--ofd"]
if ofd:
    args = args[1:]
name, command = args[0], args[2:]
held = os.open(name, os.O_RDWR)
if ofd:
    # struct flock: l_type, l_whence, l_start, l_len, l_pid (0 for this kind).
    fcntl.fcntl(held, F_OFD_SETLK, struct.pack("hh4xqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
else:
    fcntl.lockf(held, fcntl.LOCK_EX)


def defaults():
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(s, signal.SIG_DFL)


child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, preexec_fn=defaults)
said = b""
while b"waiting for the lock" not in said:
    ready, _, _ = select.select([child.stderr], [], [], 60)
    if not ready:
        break
    chunk = os.read(child.stderr.fileno(), 4096)
    if not chunk:
        break
    said += chunk
child.send_signal(signal.SIGINT)
try:
    status = child.wait(timeout=60)
except subprocess.TimeoutExpired:
    # Not ended by the signal: the lock goes, so that the command ends.
    print("still running after SIGINT")
    os.close(held)
    status = child.wait()
said += child.stderr.read()
print("ended by " + signal.Signals(-status).name if status < 0 else "exit status: %d" % status)
sys.stdout.write(said.decode(errors="replace").replace(str(os.getpid()), "<holder>"))
