"""Makes a runtime directory named by a long relative path, and runs a build
whose compiler driver names it in answer to the runtime-directory probe.

usage: long-rts.py <runtime> <length> <switch> <program> <argument>...

The directory lies below the current directory, its relative name is
<length> bytes long and ends in "/rts", and its adainclude and adalib are
links to those of <runtime>. The program runs with RUZ_STANDIN_MULTILIB
mapping <switch> to that name."""
import os
import subprocess
import sys

runtime, length, switch = sys.argv[1], int(sys.argv[2]), sys.argv[3]
parts = []
used = len("rts")
while used + 101 <= length:
    parts.append("x" * 100)
    used += 101
parts.append("y" * (length - used - 1))
name = os.path.join(*parts, "rts")
assert len(name) == length
os.makedirs(name, exist_ok=True)
for sub in ("adainclude", "adalib"):
    link = os.path.join(name, sub)
    if not os.path.lexists(link):
        os.symlink(os.path.join(runtime, sub), link)
env = dict(os.environ, RUZ_STANDIN_MULTILIB=switch + "=" + name)
sys.exit(subprocess.call(sys.argv[4:], env=env))
