"""Writes a program of N packages into the current directory: the main
withs package 0, and the body of package J withs packages 8J+1 .. 8J+8
(those that exist). Every file is dated in the past, so that any edit a
test makes is seen as newer.

    tree.py N
"""
import os
import sys

packages = int(sys.argv[1])


def pkg(j):
    return "p_%04d" % j


def kids(j):
    return [k for k in range(8 * j + 1, 8 * j + 9) if k < packages]


files = {"main.adb": "with %s;\nprocedure Main is\nbegin\n   %s.Run;\nend Main;\n" % (pkg(0), pkg(0))}
for j in range(packages):
    p = pkg(j)
    files[p + ".ads"] = "package %s is\n   procedure Run;\nend %s;\n" % (p, p)
    body = "".join("with %s;\n" % pkg(k) for k in kids(j))
    body += "package body %s is\n   procedure Run is\n   begin\n" % p
    body += "".join("      %s.Run;\n" % pkg(k) for k in kids(j)) or "      null;\n"
    body += "   end Run;\nend %s;\n" % p
    files[p + ".adb"] = body
for name, text in files.items():
    with open(name, "w") as f:
        f.write(text)
    os.utime(name, (1262304000, 1262304000))  # 2010-01-01
