"""Runs a program with the child-ended signal ignored, so that the system
reaps its children itself and a wait for them finds none.

usage: no-wait.py <program> <argument>...
"""
import os
import signal
import sys

signal.signal(signal.SIGCHLD, signal.SIG_IGN)
os.execv(sys.argv[1], sys.argv[1:])
