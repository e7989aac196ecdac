# Runs a command, then prints "exit status: <n>" on standard output.
import subprocess
import sys

sys.stdout.flush()
status = subprocess.call(sys.argv[1:])
print("exit status: %d" % status)
