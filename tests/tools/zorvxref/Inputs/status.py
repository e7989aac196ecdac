# Runs a command with its output passed through, then prints its exit
# status on standard output as "exit status: N", and ends successfully.
import subprocess
import sys

sys.stdout.flush()
status = subprocess.call(sys.argv[1:])
print("exit status: %d" % status)
