#!/usr/bin/env python3
"""Writes library information files of realistic size for the reader
benchmark: a body and a spec per file, their with clauses, arguments,
dependencies on sources of the program and of the runtime, and
cross-reference sections.

usage: ali_reader.py <output directory> [<count>]
"""

import os
import random
import sys

RUNTIME = ["a-textio", "a-strunb", "a-except", "a-finali", "s-secsta", "s-stalib",
           "s-stoele", "s-imgint", "a-calend", "a-contai", "a-cohama", "i-c",
           "s-parame", "s-soflin", "s-traent", "a-tags", "a-stream", "s-finroo"]


def restrictions(rng):
    bools = "".join(rng.choice("nnnnnnnv") for _ in range(81))
    params = "".join(rng.choice(["nn", "nv1", "r5n", "nn"]) for _ in range(10))
    return "R " + bools + params


def stamp(rng):
    return "20%02d%02d%02d%02d%02d%02d" % (rng.randint(10, 25), rng.randint(1, 12),
                                          rng.randint(1, 28), rng.randint(0, 23),
                                          rng.randint(0, 59), rng.randint(0, 59))


def one_file(rng, n, count):
    unit = "pkg_%05d" % n
    withed = sorted(rng.sample(range(count), min(count, rng.randint(3, 25))))
    runtime = rng.sample(RUNTIME, rng.randint(2, 8))
    lines = ['V "Zorv 7.4.0"']
    lines += ["A -O2", "A -zorvwa", "A -g", "A -mtune=generic"]
    lines.append("P ZX")
    lines.append(restrictions(rng))
    version = "%08x" % rng.getrandbits(32)
    lines.append("U %s%%b %s.adb %s NE OO PK" % (unit, unit, version))
    for w in withed:
        other = "pkg_%05d" % w
        lines.append("W %s%%s %s.ads %s.ali" % (other, other, other))
    for r in runtime:
        lines.append("W ada.unit_%s%%s %s.ads %s.ali AD" % (r.replace("-", "_"), r, r))
    lines.append("")
    lines.append("U %s%%s %s.ads %s BN EE NE OO PK" % (unit, unit, "%08x" % rng.getrandbits(32)))
    lines.append("W ada.text_io%s a-textio.ads a-textio.ali")
    lines.append("")
    deps = [unit + ".ads", unit + ".adb"]
    deps += ["pkg_%05d.ads" % w for w in withed]
    deps += [r + ".ads" for r in runtime] + [r + ".adb" for r in runtime[:3]]
    for d in deps:
        kind = "%b" if d.endswith(".adb") else "%s"
        lines.append("D %s %s %08x %s%s" % (d, stamp(rng), rng.getrandbits(32),
                                             d[:-4].replace("-", "."), kind))
    lines.append("")
    # Cross-references of the spec and the body.
    for num in (1, 2):
        lines.append("X %d %s" % (num, deps[num - 1]))
        for e in range(rng.randint(20, 120)):
            line = rng.randint(1, 900)
            col = rng.randint(1, 60)
            kind = rng.choice("KVPUEIabie")
            refs = " ".join("%d%s%d" % (rng.randint(1, 900), rng.choice("rrrmsb"), rng.randint(1, 70))
                            for _ in range(rng.randint(0, 8)))
            tref = rng.choice(["", "{integer}", "<%d|%dR%d>" % (rng.randint(1, len(deps)),
                                                              rng.randint(1, 300),
                                                              rng.randint(1, 40))])
            lines.append("%d%s%d*Entity_%d%s %s" % (line, kind, col, e, tref, refs))
    return unit + ".ali", "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    os.makedirs(out, exist_ok=True)
    rng = random.Random(1)
    names = []
    for n in range(count):
        name, text = one_file(rng, n, count)
        with open(os.path.join(out, name), "w") as f:
            f.write(text)
        names.append(name)
    with open(os.path.join(out, "files.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
