# Runs every non-empty line of the file named first (a command line, split
# as a shell would split it, without expansions) in the current directory
# and prints "$ <line>", the command's standard output, its standard error
# and "exit status: N", so that one FileCheck pass reads a whole table of
# cases.
import shlex
import subprocess
import sys

with open(sys.argv[1]) as table:
    for line in table:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        print("$ " + line)
        run = subprocess.run(shlex.split(line), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        sys.stdout.write(run.stdout.decode(errors="replace"))
        sys.stdout.write(run.stderr.decode(errors="replace"))
        print("exit status: %d" % run.returncode)
