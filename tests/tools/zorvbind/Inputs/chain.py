# Writes the library information files of a program whose units form one
# chain: the main procedure u00000 withs the package u00001, which withs
# u00002, and so on. Arguments: the directory and the number of units.
import os
import sys

directory, count = sys.argv[1], int(sys.argv[2])
os.makedirs(directory, exist_ok=True)
for i in range(count):
    name = "u%05d" % i
    main = i == 0
    kind, ext = ("b", "adb") if main else ("s", "ads")
    lines = ['V "ZORV Lib v7"']
    if main:
        lines.append("M P W=b")
    lines += ["P", "RN"]
    lines.append("U %s%%%s %s.%s 00000000 NE %s" % (name, kind, name, ext, "SU" if main else "PK"))
    if i + 1 < count:
        nxt = "u%05d" % (i + 1)
        lines.append("W %s%%s %s.ads %s.ali" % (nxt, nxt, nxt))
    lines.append("D %s.%s 20200101000000 00000000 %s%%%s" % (name, ext, name, kind))
    with open(os.path.join(directory, name + ".ali"), "w") as f:
        f.write("\n".join(lines) + "\n")
