"""Checks that a program traced with RUZ_STANDIN_TRACE=1 elaborated its
units in the order its bound program lists, and that every unit listed with
elaboration code was elaborated.

usage: trace_order.py <b~main.ads> <trace output> <unit%kind>...
The units named after the trace are those that must appear in it.
"""
import re
import sys


def main():
    spec, trace = sys.argv[1:3]
    required = sys.argv[3:]
    with open(spec) as f:
        text = f.read()
    block = text[text.index("   --  BEGIN ELABORATION ORDER\n"):text.index("   --  END ELABORATION ORDER\n")]
    order = re.findall(r"^   --  (\S+)$", block, re.M)
    kinds = {"s": "spec", "b": "body"}
    wanted = ["elaborating %s (%s)" % (u[:-2], kinds[u[-1]]) for u in order]
    with open(trace) as f:
        got = [l for l in f.read().split("\n") if re.fullmatch(r"elaborating \S+ \((spec|body)\)", l)]
    listed = [w for w in wanted if w in got]
    if got != listed:
        sys.exit("elaborated in the order\n  %s\nbut the binder chose\n  %s" % ("\n  ".join(got), "\n  ".join(listed)))
    for u in required:
        line = "elaborating %s (%s)" % (u[:-2], kinds[u[-1]])
        if line not in got:
            sys.exit("not elaborated: " + u)
    print("elaborated in the binder's order:", ", ".join(l.split()[1] + "%" + l.split()[2][1] for l in got))


main()
