"""Runs a command while another program runs: the program (one that echoes
what it reads, as cat does) is started first and answers a first line,
then the command runs to its end, then the program answers a second line
and is let go. Prints the command's status and what the program answered,
so that a program that kept running through the command shows both lines.

usage: while-running.py <program> -- <command> [args...]"""
import subprocess
import sys

args = sys.argv[1:]
split = args.index("--")
program, command = args[:split], args[split + 1:]

running = subprocess.Popen(program, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
running.stdin.write("before\n")
running.stdin.flush()
first = running.stdout.readline().strip()
status = subprocess.call(command)
running.stdin.write("after\n")
running.stdin.flush()
second = running.stdout.readline().strip()
running.stdin.close()
running.wait()
print("command status: %d" % status)
print("program answered: %s, %s" % (first, second))
