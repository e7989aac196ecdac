"""Runs a program once per line of a case file, with the words of the line
as its arguments, and prints for each run the line, what the program wrote
on standard error and its exit status, so that one test can check a table
of cases.

usage: cases.py <case file> <program> <argument>...
"""
import shlex
import subprocess
import sys

with open(sys.argv[1]) as cases:
    for line in cases:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        run = subprocess.run(sys.argv[2:] + shlex.split(line), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        print("$ " + line)
        sys.stdout.write(run.stderr)
        print("status %d" % run.returncode)
