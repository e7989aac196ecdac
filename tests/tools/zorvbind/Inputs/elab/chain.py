# Writes a chain of packages: the spec of each one withs the one before it,
# its body withs the last one of the chain; a main withs the last one.
#
# usage: chain.py <directory> <count>
import os
import sys

directory, count = sys.argv[1], int(sys.argv[2])
os.makedirs(directory, exist_ok=True)


def write(name, text):
    with open(os.path.join(directory, name), "w") as f:
        f.write(text)


for j in range(count):
    withs = "with C%d;\n" % (j - 1) if j > 0 else ""
    write("c%d.ads" % j, "%spackage C%d is\n   V : Integer := %d;\n   procedure Go;\nend C%d;\n"
          % (withs, j, j, j))
    write("c%d.adb" % j, "package body C%d is\n   procedure Go is\n   begin\n      V := V + 1;\n"
          "   end Go;\nend C%d;\n" % (j, j))
write("main.adb", "with C%d;\nprocedure Main is\nbegin\n   C%d.Go;\nend Main;\n"
      % (count - 1, count - 1))
