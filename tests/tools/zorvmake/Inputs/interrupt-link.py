"""Runs a build or a link whose linker is slow-link.py, sends the command
(and only it: it runs in a session of its own) a signal once the linker
has announced itself, and lets the linker go on once the signal has
reached it too. Waits for the linker to have written its output and for
the command to end, and prints how the command ended ("ended by SIGTERM",
"exit status: <n>") and what the linker announced, in order.

usage: interrupt-link.py <SIGNAME> <command> [args...]

The FIFOs are made in the current directory. Nothing waits without bound:
after 60 seconds the driver names what it still waits for, kills what is
left of the command's session and fails."""
import os
import select
import signal
import subprocess
import sys

sig = getattr(signal, sys.argv[1])
command = sys.argv[2:]
events_path, go_path = os.path.abspath("link-events"), os.path.abspath("link-go")
for p in (events_path, go_path):
    if not os.path.exists(p):
        os.mkfifo(p)
events = os.open(events_path, os.O_RDWR)
env = dict(os.environ, LINK_EVENTS=events_path, LINK_GO=go_path)


def defaults():
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        signal.signal(s, signal.SIG_DFL)


run = subprocess.Popen(command, env=env, start_new_session=True, preexec_fn=defaults)
announced = []
pending = b""


def await_event(word):
    global pending
    while True:
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            announced.append(line.decode())
            if line.decode() == word:
                return
        ready, _, _ = select.select([events], [], [], 60)
        if not ready:
            print("still waiting for: " + word)
            os.killpg(run.pid, signal.SIGKILL)
            sys.exit(1)
        pending += os.read(events, 4096)


await_event("linking")
run.send_signal(sig)
await_event("signalled " + sys.argv[1])
with open(go_path, "w") as go:
    go.write("go\n")
await_event("linked")
status = run.wait()
try:
    os.killpg(run.pid, signal.SIGKILL)
except ProcessLookupError:
    pass
if status < 0:
    print("ended by " + signal.Signals(-status).name)
else:
    print("exit status: %d" % status)
for line in announced:
    print(line)
