"""Long finder lines and tags: writes library information files whose
file names, positions and symbols put the end of the output's line buffer
(32,766 characters on a line) in every part of a finder line (the file
name, the line and column digits, the separators, the padding, the
message and the symbol, and exactly at the end of the line) and of a tag,
and whose lines and columns have images of every length; then checks
what the tools printed against lines made here from the same data.

    long_lines.py write <dir>            # a.ali, b.ali and c.ali
    long_lines.py find a|b|c <file>      # zorvfind -r '*' a.ali (b.ali, c.ali)
    long_lines.py tags a|b|c <file>      # zorvxref -v a.ali (b.ali, c.ali)
    long_lines.py listing c <file>       # zorvxref -d c.ali

A printed line holds at most 32,766 characters: a longer one goes on on
the next line, and blanks before a line end are dropped."""
import os
import sys

LINE_MAX = 32766
SHORT = "d.ads"

# a.ali: the longest file name, plus ten, ends the padding of a location
# ten characters before the end of the buffer; longer line and column
# images push the message and then the separators and digits across it.
# b.ali: a file name longer than a whole line, whose length pads the
# locations of the other file past the end of the buffer.
# c.ali: short lines whose line and column images have every length, at
# both ends of it.
SETS = {"a": "g" * 32742 + ".ads", "b": "h" * 32780 + ".ads", "c": "e.ads"}
EDGES = [10 ** k + d for k in range(1, 10) for d in (-1, 0)] + [2147483646]
POSITIONS = {"a": [(3, 9), (12345, 9), (12345, 12345), (1234567, 123), (1234567, 12345),
                   (123456789, 1234567), (1234567890, 123456), (1234567890, 1234567),
                   (1234567890, 12345678), (1234567890, 123456789), (2147483640, 2147483640),
                   (12345, 1234)],
             "b": [(3, 9), (123, 4567)],
             "c": list(zip(EDGES, reversed(EDGES)))}
# Lengths of the symbols of the short file: the location and message take
# 32,763 characters in a.ali, so that 3 ends the line at the end of the
# buffer and 32,769 at the end of a second one.
SHORT_LENGTHS = {"a": [2, 3, 4, 32768, 32769, 32770], "b": [1, 40], "c": []}


def entities(name):
    """(file, line, column, symbol) of every entity; each has one reference
    on the next line, same column. Symbols start with distinct letters."""
    long_file = SETS[name]
    letter = iter("abcdefghijklmnopqrstuvwxyz")
    for j, (line, col) in enumerate(POSITIONS[name]):
        yield long_file, line, col, next(letter) + "x" * j
    for j, n in enumerate(SHORT_LENGTHS[name]):
        yield SHORT, 5 + 2 * j, 4, next(letter) + "y" * (n - 1)


def write(d):
    os.makedirs(d, exist_ok=True)
    for name, long_file in SETS.items():
        files = [SHORT, long_file]
        text = ['V "ZORV Lib v7"']
        text += ["D %s 20250101000000 12345678 u%d%%s" % (f, k) for k, f in enumerate(files)]
        for k, f in enumerate(files):
            text.append("X %d %s" % (k + 1, f))
            for g, line, col, s in entities(name):
                if g == f:
                    text.append("%dR%d*%s %dr%d" % (line, col, s, line + 1, col))
        with open(os.path.join(d, name + ".ali"), "w") as out:
            out.write("\n".join(text) + "\n")


def printed(logical):
    """The printed lines of one logical line."""
    if not logical:
        return [""]
    return [logical[k:k + LINE_MAX].rstrip(" ") for k in range(0, len(logical), LINE_MAX)]


def location(name, f, line, col):
    s = "%s:%d:%d: " % (f, line, col)
    return s + " " * max(len(SETS[name]) + 10 - len(s), 0)


def expected_find(name):
    lines = []
    for f, line, col, s in sorted(entities(name), key=lambda e: e[3]):
        lines += printed(location(name, f, line, col) + "(spec) " + s)
        lines += printed(location(name, f, line + 1, col) + "       " + s)
    return lines


def expected_tags(name):
    lines = []
    for f, line, col, s in entities(name):
        lines += printed("%s\t%s\t%d" % (s, f, line))
        lines += printed("%s\t%s\t%d" % (s, f, line + 1))
    return sorted(lines)


def expected_listing(name):
    """zorvxref -d, for lines that the buffer does not break: a cell is
    the line right-aligned in four columns, from the next tab stop (every
    ten columns)."""
    def with_cell(text, line, col):
        text += " " * ((10 - (len(text) + 1) % 10) % 10)
        return text + "%4d:%d" % (line, col)
    lines = []
    for f, line, col, s in sorted(entities(name), key=lambda e: e[3]):
        lines.append(s.ljust(48) + " record type")
        lines.append(with_cell("  Decl:  %s " % f, line, col))
        lines.append(with_cell("  Ref:   %s " % f, line + 1, col))
    return lines


def check(what, got, want):
    if got == want:
        print("%s: %d lines as expected" % (what, len(got)))
        return
    for k, (g, w) in enumerate(zip(got, want)):
        if g != w:
            print("%s: line %d differs: %d characters [%s] for %d [%s]" %
                  (what, k + 1, len(g), g[-20:], len(w), w[-20:]))
            break
    else:
        print("%s: %d lines for %d" % (what, len(got), len(want)))
    sys.exit(1)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
        sys.exit(0)
    mode, name, path = sys.argv[1:4]
    with open(path) as f:
        got = f.read().split("\n")
    if got and got[-1] == "":
        got.pop()
    if mode == "find":
        check("find " + name, got, expected_find(name))
    elif mode == "listing":
        check("listing " + name, got, expected_listing(name))
    else:
        check("tags " + name, sorted(got), expected_tags(name))
