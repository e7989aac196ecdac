"""Writes a library information file whose names make listing lines longer
than the output's line buffer: a function of 40,000 characters, a
dependency file name of 33,000, and an object whose name of 32,761
characters brings its description past the end of the buffer."""
import sys

long_name = "A" * 40000
text = ('V "ZORV Lib v7"\n'
        "D a.ads 20250101000000 12345678 a%s\n"
        "D " + "b" * 33000 + ".ads 20250101000000 1 b%s\n"
        "X 1 a.ads\n"
        "5V4*" + long_name + " 6r3 2|7r3\n"
        "12i3*Z" + "x" * 32760 + "  13r3\n")
with open(sys.argv[1], "w") as f:
    f.write(text)
