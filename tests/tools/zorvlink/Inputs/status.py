# Runs a command and then writes "exit status: <n>" on standard output, so
# that a test can check the exact status beside the output.
import subprocess
import sys

sys.stdout.flush()
status = subprocess.call(sys.argv[1:])
sys.stdout.write("exit status: %d\n" % status)
