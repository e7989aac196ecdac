"""Two writers of one shared file at once, again and again, into a new file
and into an existing one: nothing either writes is lost.

usage: two_writers.py <write-output> <scratch directory> <rounds>"""
import os
import shutil
import subprocess
import sys

writer, scratch, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
lost = 0
for existing in (False, True):
    for r in range(rounds):
        d = os.path.join(scratch, "round")
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        f = os.path.join(d, "shared")
        if existing:
            with open(f, "w") as o:
                o.write("first line\n")
        procs = []
        for w in ("a", "b"):
            src = os.path.join(d, "line-" + w)
            with open(src, "w") as o:
                o.write("line of %s\n" % w)
            procs.append(subprocess.Popen([writer, "append", f, src]))
        if any(p.wait() != 0 for p in procs):
            print("a writer failed")
            lost += 1
            continue
        lines = sorted(open(f).read().splitlines())
        want = sorted(["line of a", "line of b"] + (["first line"] if existing else []))
        if lines != want or sorted(os.listdir(d)) != ["line-a", "line-b", "shared"]:
            print("round %d%s: %s" % (r, " (existing)" if existing else "", lines))
            lost += 1
print("%d rounds, %d lost" % (2 * rounds, lost))
sys.exit(1 if lost else 0)
