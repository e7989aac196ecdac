"""Runs a build whose compiler driver is held-ruz and steers it through the
fifos of HELD_DIR (see held-ruz).

usage: held.py release|interrupt <units> <awaited events> <program> <argument>...

<units> are the sources to hold (comma-separated). The driver waits until
every one of the <awaited events> (comma-separated, such as "started b.adb"
or "done a.adb") was announced, which can only happen when the held
compilations run at the same time. Then, with "release", it lets the held
compilations go on; with "interrupt", it sends the interrupt signal to the
build and waits for every held compilation to announce that it was
interrupted. It prints the build's exit status and the announcements of the
held compilations, in order of their names. A build that never gets there
fails the test after 60 seconds instead of hanging it."""
import os
import signal
import subprocess
import sys

mode, units, awaited = sys.argv[1], sys.argv[2].split(","), sys.argv[3].split(",")
held_dir = os.path.abspath("held")
os.makedirs(held_dir, exist_ok=True)
events_path = os.path.join(held_dir, "events")
if not os.path.exists(events_path):
    os.mkfifo(events_path)
for unit in units:
    go = os.path.join(held_dir, "go." + unit)
    if not os.path.exists(go):
        os.mkfifo(go)

signal.alarm(60)
events = os.open(events_path, os.O_RDWR)
env = dict(os.environ, HELD_DIR=held_dir, HELD_UNITS=",".join(units))
build = subprocess.Popen(sys.argv[4:], env=env)

pending = b""


def next_event():
    global pending
    while b"\n" not in pending:
        pending += os.read(events, 4096)
    line, pending = pending.split(b"\n", 1)
    return line.decode()


seen = []
missing = set(awaited)
while missing:
    event = next_event()
    seen.append(event)
    missing.discard(event)

if mode == "release":
    for unit in units:
        with open(os.path.join(held_dir, "go." + unit), "w") as go:
            go.write("go")
    status = build.wait()
else:
    build.send_signal(signal.SIGINT)
    status = build.wait()
    waiting = set("interrupted " + u for u in units)
    while waiting:
        event = next_event()
        seen.append(event)
        waiting.discard(event)

print("exit status: %d" % (status if status >= 0 else 128 - status))
for event in sorted(e for e in seen if e.split()[0] != "done"):
    print(event)
