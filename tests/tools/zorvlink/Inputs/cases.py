"""Runs one command per line of a case file (its words split as a shell
would, the program found on PATH) and prints, for each, the line, what the
command wrote on standard output and standard error (in that order) and
its exit status, so that one test checks a table of cases.

usage: cases.py <case file>
"""
import shlex
import subprocess
import sys

with open(sys.argv[1]) as cases:
    for line in cases:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        run = subprocess.run(shlex.split(line), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        print("$ " + line)
        sys.stdout.write(run.stdout)
        sys.stdout.write(run.stderr)
        print("status %d" % run.returncode)
