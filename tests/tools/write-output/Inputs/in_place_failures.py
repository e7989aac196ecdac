"""Failures of a write in place, after bytes were written or before the
first one, on every road that writes into a file: the file written into
(here held by a second hard link, so that no new file may replace it) is
left as it was, under both its names, or the message says that its old
bytes could not be put back, and says so only where old bytes were
overwritten; a failure in the temporary directory names that directory.

usage: in_place_failures.py <write-output> <preload> <scratch directory>"""
import os
import shutil
import subprocess
import sys

writer, preload, scratch = sys.argv[1], sys.argv[2], sys.argv[3]
OLD = b"".join(b"old line %d\n" % i for i in range(300))
SMALL = b"new\n"
BIG = b"x" * 300000
SUFFIX = "; its previous contents could not be put back"

# name, roads, contents, failwrite settings, expected message ({name},
# {tmp}), whether the old bytes are lost on the roads that overwrite them.
CASES = [
    ("a close that fails once", ("open", "rewrite", "append"), SMALL,
     {"FAILWRITE_CLOSE": "EDQUOT"}, "cannot write {name}: Disk quota exceeded", False),
    ("closes that keep failing", ("open", "rewrite", "append"), SMALL,
     {"FAILWRITE_CLOSE": "EDQUOT", "FAILWRITE_CLOSE_TIMES": "50"},
     "cannot write {name}: Disk quota exceeded", True),
    ("a lasting device error before the first byte", ("open", "rewrite", "append"), SMALL,
     {"FAILWRITE_ERRNO": "EIO-LASTING", "FAILWRITE_AFTER": "0"},
     "cannot write {name}: Input/output error", False),
    ("a lasting device error after some bytes", ("open", "rewrite", "append"), SMALL,
     {"FAILWRITE_ERRNO": "EIO-LASTING", "FAILWRITE_AFTER": "3"},
     "cannot write {name}: Input/output error", True),
    ("a full temporary directory for the kept bytes", ("open", "rewrite"), SMALL,
     {"FAILWRITE_FILE": "{tmp}", "FAILWRITE_AFTER": "1000"},
     "disk full writing in the temporary directory {tmp} (for {name})", False),
    ("a full temporary directory for the waiting contents", ("open", "rewrite", "append"), BIG,
     {"FAILWRITE_FILE": "{tmp}", "FAILWRITE_AFTER": "100000"},
     "disk full writing in the temporary directory {tmp} (for {name})", False),
]

cases = faults = 0
for title, roads, contents, settings, message, lost in CASES:
    for road in roads:
        cases += 1
        d = os.path.join(scratch, "case")
        shutil.rmtree(d, ignore_errors=True)
        tmp = os.path.join(d, "tmp")
        os.makedirs(tmp)
        name = os.path.join(d, "out.txt")
        with open(name, "wb") as f:
            f.write(OLD)
        os.link(name, os.path.join(d, "second"))
        src = os.path.join(d, "..", "contents")
        with open(src, "wb") as f:
            f.write(contents)
        env = dict(os.environ, TMPDIR=tmp, LD_PRELOAD=preload, FAILWRITE_FILE="out.txt")
        env.update({k: v.format(tmp=tmp) for k, v in settings.items()})
        run = subprocess.run([writer, road, name, src], env=env, capture_output=True)
        said = run.stderr.decode(errors="replace").strip()
        # Only a road that overwrites old bytes (not an append) can lose them.
        overwrites = road != "append"
        want = "write-output: " + message.format(name=name, tmp=tmp)
        if lost and overwrites:
            want += SUFFIX
        now = open(name, "rb").read()
        problems = []
        if run.returncode != 1:
            problems.append("status %d" % run.returncode)
        if said != want:
            problems.append("said %r, not %r" % (said, want))
        if not (lost and overwrites) and now != OLD:
            problems.append("the old bytes are not back")
        if os.stat(name).st_ino != os.stat(os.path.join(d, "second")).st_ino:
            problems.append("the file is no longer the one of both names")
        if sorted(os.listdir(d)) != ["out.txt", "second", "tmp"] or os.listdir(tmp):
            problems.append("left %s" % sorted(os.listdir(d) + os.listdir(tmp)))
        if problems:
            faults += 1
            print("%s, %s: %s" % (title, road, "; ".join(problems)))
print("%d cases, %d faults" % (cases, faults))
sys.exit(1 if faults else 0)
