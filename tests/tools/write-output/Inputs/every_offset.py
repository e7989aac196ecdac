"""Writes a file by each road of the output routine with a write failing
at every offset (tests/support/failwrite) and checks the file afterwards:
the new contents when the writer reports success, else the previous
contents byte for byte, the file's links and mode as they were, no file
left beside it, and a message naming the file and its cause.

usage: every_offset.py <write-output> <preload> <scratch directory>"""
import os
import shutil
import subprocess
import sys

writer, preload, scratch = sys.argv[1:4]

OLD = b"the previous contents, forty bytes long\n"
NEW = b"new contents: " + b"0123456789" * 5 + b"\n"
SHORT = b"short\n"
ADC = b"pragma A;\n\x1a what follows the end of the file\n"

# name, how, old contents (None: no file), whether a second link is made,
# contents written, contents expected on success.
ROADS = [
    ("new name", "open", None, False, NEW, NEW),
    ("new name that must be new", "new", None, False, NEW, NEW),
    ("replaced by rename", "open", OLD, False, NEW, NEW),
    ("in place, longer", "open", OLD, True, NEW, NEW),
    ("in place, shorter", "open", OLD, True, SHORT, SHORT),
    ("appended", "append", OLD, False, NEW, OLD + NEW),
    ("appended to a new file", "append", None, False, NEW, NEW),
    ("shared, rewritten longer", "rewrite", OLD, False, NEW, NEW),
    ("shared, rewritten shorter", "rewrite", OLD, False, SHORT, SHORT),
    ("shared, cut at its end-of-file character", "eof", ADC, False, SHORT,
     ADC[:ADC.index(b"\x1a")] + SHORT),
    ("executable", "executable", OLD, True, NEW, NEW),
]

FAILURES = [
    ("ENOSPC", None, "disk full writing "),
    ("EDQUOT", None, "Disk quota exceeded"),
    ("EFBIG", None, "File too large"),
    ("EIO", None, "Input/output error"),
    ("ENOSPC", "unsupported", "disk full writing "),
    ("EIO", "unsupported", "Input/output error"),
]

bad = []
cases = 0
for road, how, old, linked, written, expected in ROADS:
    for errno_name, fallocate, cause in FAILURES:
        for after in range(0, len(written) + 2):
            cases += 1
            d = os.path.join(scratch, "case")
            shutil.rmtree(d, ignore_errors=True)
            os.makedirs(d)
            f = os.path.join(d, "f")
            src = os.path.join(scratch, "contents")
            with open(src, "wb") as o:
                o.write(written)
            if old is not None:
                with open(f, "wb") as o:
                    o.write(old)
                os.chmod(f, 0o640)
                if linked:
                    os.link(f, os.path.join(d, "link"))
            before = sorted(os.listdir(d))
            env = dict(os.environ, LD_PRELOAD=preload, FAILWRITE_FILE="f*",
                       FAILWRITE_AFTER=str(after), FAILWRITE_ERRNO=errno_name)
            if fallocate:
                env["FAILWRITE_FALLOCATE"] = fallocate
            r = subprocess.run([writer, how, f, src], env=env, capture_output=True)
            label = "%s, %s%s, after %d bytes" % (road, errno_name,
                                                  " without reservations" if fallocate else "", after)
            now = sorted(os.listdir(d))
            err = r.stderr.decode(errors="replace")
            if r.returncode == 0:
                got = open(f, "rb").read()
                if got != expected:
                    bad.append("%s: reported success, file is %r" % (label, got))
                if now != sorted(set(before) | {"f"}):
                    bad.append("%s: left %s" % (label, now))
                continue
            if old is None:
                if now != []:
                    bad.append("%s: failed, left %s" % (label, now))
            else:
                got = open(f, "rb").read()
                if got != old:
                    bad.append("%s: failed, file is %r" % (label, got))
                if now != before:
                    bad.append("%s: failed, left %s" % (label, now))
                if linked and open(os.path.join(d, "link"), "rb").read() != old:
                    bad.append("%s: failed, the second link changed" % label)
                if (os.stat(f).st_mode & 0o7777) != 0o640:
                    bad.append("%s: failed, mode changed" % label)
            if f not in err or cause not in err:
                bad.append("%s: message %r" % (label, err))

for b in bad[:40]:
    print(b)
print("%d cases, %d faults" % (cases, len(bad)))
sys.exit(1 if bad else 0)
