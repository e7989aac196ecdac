"""Runs a program and prints its exit status after its output, so that a
test can check the status with FileCheck.

usage: status.py <program> <argument>...
"""
import subprocess
import sys

sys.stdout.flush()
code = subprocess.call(sys.argv[1:])
print("exit status: %d" % code)
