# Writes a file of #if lines, each comparing a random expression with the
# value and signedness that a model of #if arithmetic at precision P gives:
# values modulo 2^P, unsigned when an operand is, division truncating toward
# zero, negative shift counts turning
# the direction round, counts of P or more giving 0 or the sign fill.
# Usage: model.py P SEED COUNT OUTPUT. A line that disagrees prints "bad".
import random, sys
P = int(sys.argv[1]); seed = int(sys.argv[2]); N = int(sys.argv[3]); out = sys.argv[4]
M = 1 << P
random.seed(seed)
def sv(v):
    return v - M if v >= (1 << (P-1)) else v
class V:
    def __init__(s, v, u):
        s.v = v % M
        s.u = u
def lit():
    r = random.random()
    if r < 0.5: n = random.randint(0, 20)
    elif r < 0.7: n = random.choice([P-1, P, P+1, 2*P])
    elif r < 0.85: n = random.randint(0, (1 << (P-1)) - 1)
    else: n = (1 << (P-1)) - 1
    u = random.random() < 0.2
    return f"{n}{'u' if u else ''}", V(n, u)
def gen(d):
    if d == 0 or random.random() < 0.25:
        return lit()
    r = random.random()
    if r < 0.15:
        op = random.choice(["-", "~", "!", "+"])
        t, a = gen(d-1)
        if op == "-": return f"(-{t})", V(-a.v, a.u)
        if op == "~": return f"(~{t})", V(~a.v, a.u)
        if op == "+": return f"(+{t})", V(a.v, a.u)
        return f"(!{t})", V(int(a.v == 0), False)
    if r < 0.2:
        tc, c = gen(d-1); tb, b = gen(d-1); te, e = gen(d-1)
        x = b if c.v != 0 else e
        return f"({tc} ? {tb} : {te})", V(x.v, b.u or e.u)
    op = random.choice(["+","-","*","/","%","<<",">>","<",">","<=",">=","==","!=","&","|","^","&&","||"])
    ta, a = gen(d-1); tb, b = gen(d-1)
    t = f"({ta} {op} {tb})"
    u = a.u or b.u
    if op in "+-*" and len(op) == 1:
        x = {"+": a.v + b.v, "-": a.v - b.v, "*": a.v * b.v}[op]
        return t, V(x, u)
    if op in ("/", "%"):
        if b.v == 0:
            # A zero divisor is an error; make it odd instead.
            t = f"({ta} {op} ({tb} | 1))"
            b = V(1, b.u)
            u = a.u or b.u
        if u:
            return t, V(a.v // b.v if op == "/" else a.v % b.v, True)
        sa, sb = sv(a.v), sv(b.v)
        q = abs(sa) // abs(sb)
        if (sa < 0) != (sb < 0): q = -q
        return t, V(q if op == "/" else sa - sb * q, False)
    if op in ("<<", ">>"):
        left = op == "<<"
        if not b.u and sv(b.v) < 0:
            left = not left; n = -sv(b.v)
        else:
            n = b.v
        if left:
            return t, V(0 if n >= P else a.v << n, a.u)
        if not a.u and sv(a.v) < 0:
            return t, V(-1 if n >= P else sv(a.v) >> n, a.u)
        return t, V(0 if n >= P else a.v >> n, a.u)
    if op in ("<", ">", "<=", ">="):
        x, y = (a.v, b.v) if u else (sv(a.v), sv(b.v))
        return t, V(int(eval(f"x {op} y")), False)
    if op == "==": return t, V(int(a.v == b.v), False)
    if op == "!=": return t, V(int(a.v != b.v), False)
    if op == "&": return t, V(a.v & b.v, u)
    if op == "|": return t, V(a.v | b.v, u)
    if op == "^": return t, V(a.v ^ b.v, u)
    if op == "&&": return t, V(int(a.v != 0 and b.v != 0), False)
    if op == "||": return t, V(int(a.v != 0 or b.v != 0), False)
lines = []
for i in range(N):
    t, v = gen(random.randint(1, 5))
    lines.append(f"#if ({t}) == 0x{v.v:x}u && (({t}) * 0 - 1 < 0) == {0 if v.u else 1}\nok{i}\n#else\nbad{i} {t} = {v.v:x} {'u' if v.u else 's'}\n#endif\n")
open(out, "w").write("".join(lines))
