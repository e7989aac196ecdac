"""Links a bound program as the link driver would, with nothing but the
compiler driver: the object files and options of the list at the end of the
bound body, the bound body's own object first.

usage: link_bound.py <ruz> <b~main.adb> <executable>
"""
import subprocess
import sys

BEGIN = "--  BEGIN Object file/option list"
END = "--  END Object file/option list   "
PREFIX = "   --   "


def main():
    ruz, bound, exe = sys.argv[1:4]
    with open(bound) as f:
        lines = f.read().split("\n")
    entries = lines[lines.index(BEGIN) + 1:lines.index(END)]
    objects, options = [], []
    for line in entries:
        if not line.startswith(PREFIX):
            sys.exit("not an entry of the list: %r" % line)
        text = line[len(PREFIX):]
        if options or text.startswith("-"):
            options.append(text)
        else:
            objects.append(text)
    # The choice of the static or shared runtime is the link driver's.
    options = [o for o in options if o not in ("-static", "-shared")]
    base = bound[bound.rfind("/") + 1:-4]
    cmd = [ruz, base + ".o"] + objects + ["-o", exe] + options
    sys.exit(subprocess.call(cmd))


main()
