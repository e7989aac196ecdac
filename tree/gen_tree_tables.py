#!/usr/bin/env python3
"""Turns the row tables of tree/data into the C++ tables of the tree units.

  gen_tree_tables.py <data dir> <snames.hpp> <output dir>

writes <output dir>/tree/sinfo_tables.inc (the node kinds, their printable
names, the syntactic slots and the kinds that take aspects),
<output dir>/tree/atree_access.inc (the getters and setters of every slot
view and every node flag) and <output dir>/tree/aspects_tables.inc (the
aspect identifiers and their constant properties). Every count that the
tables must have is checked; a mismatch stops the build.
"""

import os
import re
import sys

NUM_KINDS = 234
NUM_ASPECT_KINDS = 43
NUM_ASPECTS = 125
NUM_SLOTS = 41
NUM_FLAGS = 318
ENTITY_KINDS = ("N_Defining_Character_Literal", "N_Defining_Identifier",
                "N_Defining_Operator_Symbol")


def fail(msg):
    sys.exit("gen_tree_tables.py: " + msg)


def rows(path):
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if line:
                yield n, line


def read_kinds(path):
    kinds = []
    for n, r in rows(path):
        if len(r) not in (2, 3) or not re.fullmatch(r"N_\w+", r[0]):
            fail(f"{path}:{n}: bad node kind row")
        fields = set() if r[1] == "-" else set(r[1])
        if not fields <= set("12345") or (r[1] != "-" and len(fields) != len(r[1])):
            fail(f"{path}:{n}: bad syntactic slots {r[1]}")
        if len(r) == 3 and r[2] != "aspects":
            fail(f"{path}:{n}: unknown mark {r[2]}")
        kinds.append((r[0], sorted(int(c) for c in fields), len(r) == 3))
    names = [k for k, _, _ in kinds]
    if len(kinds) != NUM_KINDS or len(set(names)) != NUM_KINDS:
        fail(f"{path}: {len(kinds)} node kinds, {NUM_KINDS} expected")
    if names[0] != "N_Unused_At_Start" or names[-1] != "N_Unused_At_End":
        fail(f"{path}: the kinds must run from N_Unused_At_Start to N_Unused_At_End")
    if [names.index(k) for k in ENTITY_KINDS] != [10, 11, 12]:
        fail(f"{path}: the entity kinds must be 10 to 12")
    if sum(1 for _, _, a in kinds if a) != NUM_ASPECT_KINDS:
        fail(f"{path}: {NUM_ASPECT_KINDS} kinds must take aspects")
    return kinds


def read_snames(path):
    names = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            m = re.match(r"constexpr Name_Id (Name_\w+) = \d+;\s*// (\S+)$", line.strip())
            if m:
                names.setdefault(m.group(2), m.group(1))
    return names


ASPECT_PROPS = ("class", "impl", "dup", "body", "anon", "base", "inherited")


def read_aspects(path, snames):
    aspects = []
    for n, r in rows(path):
        if len(r) != 5:
            fail(f"{path}:{n}: bad aspect row")
        lit, arg, delay, canon, props = r
        if arg not in ("Expression", "Name", "Optional_Expression", "Optional_Name"):
            fail(f"{path}:{n}: bad argument {arg}")
        if delay not in ("Always_Delay", "Never_Delay", "Rep_Aspect"):
            fail(f"{path}:{n}: bad delay {delay}")
        props = [] if props == "-" else props.split(",")
        for p in props:
            if p not in ASPECT_PROPS:
                fail(f"{path}:{n}: unknown property {p}")
        aspects.append((lit, arg, delay, lit if canon == "=" else canon, props))
    lits = [a[0] for a in aspects]
    if len(aspects) != NUM_ASPECTS or len(set(lits)) != NUM_ASPECTS or lits[0] != "No_Aspect":
        fail(f"{path}: {len(aspects)} aspects, {NUM_ASPECTS} expected from No_Aspect on")
    result = []
    for lit, arg, delay, canon, props in aspects:
        if canon not in lits:
            fail(f"{path}: canonical aspect {canon} of {lit} is no aspect")
        if lit == "No_Aspect":
            name = "Types::No_Name"
        else:
            text = lit[len("Aspect_"):].lower()
            if text not in snames:
                fail(f"{path}: no predefined name {text} for {lit}")
            name = "Snames::" + snames[text]
        result.append((lit, name, arg, delay, canon, props))
    return result


def read_slots(path):
    slots = []
    for n, r in rows(path):
        slot, node, word = int(r[0]), int(r[1]), r[2]
        m = re.fullmatch(r"field(\d+)", word)
        if not m:
            fail(f"{path}:{n}: bad record word {word}")
        k = int(m.group(1))
        if node == 0:
            if not 1 <= k <= 5:
                fail(f"{path}:{n}: a node's own slots are field1 .. field5")
            index = k + 1
        else:
            if not 1 <= node <= 6 or not 6 <= k <= 12:
                fail(f"{path}:{n}: extension slots are field6 .. field12 of nodes 1 .. 6")
            index = k - 6
        views = r[3:]
        for v in views:
            if v not in ("List", "Elist", "Name", "Str", "Uint", "Ureal"):
                fail(f"{path}:{n}: unknown view {v}")
        slots.append((slot, node, index, views))
    if [s[0] for s in slots] != list(range(1, NUM_SLOTS + 1)):
        fail(f"{path}: slots 1 to {NUM_SLOTS} expected, in order")
    places = {(s[1], s[2]) for s in slots}
    if len(places) != NUM_SLOTS:
        fail(f"{path}: two slots share a record word")
    return slots


def read_flags(path):
    place_of = {}
    for n, r in rows(path):
        first, last, node, kind = int(r[0]), int(r[1]), int(r[2]), r[3]
        for f in range(first, last + 1):
            i = f - first
            if kind == "flagsbyte":
                if last - first > 3:
                    fail(f"{path}:{n}: the flags byte holds four flags")
                place = ("flags", i)
            elif kind == "header":
                h = int(r[4]) + i
                if h > 20:
                    fail(f"{path}:{n}: there are 21 header flag fields")
                place = ("byte", (3 + h) // 8, (3 + h) % 8)
            elif kind == "pflag":
                if i > 1:
                    fail(f"{path}:{n}: there are two pflag bits")
                place = ("byte", 0, 1 + i)
            elif kind == "nkind":
                if i > 7:
                    fail(f"{path}:{n}: the kind byte holds eight flags")
                place = ("byte", 3, i)
            elif kind in ("field11", "field12"):
                if i > 31:
                    fail(f"{path}:{n}: a word holds 32 flags")
                base = 24 if kind == "field11" else 28
                place = ("byte", base + i // 8, i % 8)
            else:
                fail(f"{path}:{n}: unknown place {kind}")
            if f in place_of:
                fail(f"{path}:{n}: flag {f} placed twice")
            if (node >= 1) != (f >= 19):
                fail(f"{path}:{n}: flags 0 to 18 are the node's own, 19 on its extension's")
            place_of[f] = (node,) + place
    if sorted(place_of) != list(range(NUM_FLAGS)):
        fail(f"{path}: flags 0 to {NUM_FLAGS - 1} expected, each placed once")
    used = [p for p in place_of.values()]
    if len(set(used)) != NUM_FLAGS:
        fail(f"{path}: two flags share a bit")
    return place_of


VIEW_TYPE = {"Field": "Union_Id", "Node": "Node_Id", "List": "List_Id", "Elist": "Elist_Id",
             "Name": "Name_Id", "Str": "String_Id", "Uint": "Uintp::Uint", "Ureal": "Urealp::Ureal"}
VIEW_READ = {"Elist": "V == 0 ? Types::No_Elist : V", "Uint": "V == 0 ? Uintp::Uint_0 : V"}


def gen_access(slots, flags):
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    for slot, node, index, views in slots:
        check = "Check_Node" if node == 0 else "Check_Entity"
        where = "N" if node == 0 else f"N + {node}"
        for v in ["Field", "Node"] + views:
            t = VIEW_TYPE[v]
            read = VIEW_READ.get(v, "V")
            out.append(f"inline {t} {v}{slot}(Node_Id N) {{ {check}(N); "
                       f"const Union_Id V = Nodes[{where}].W[{index}]; return {read}; }}")
            out.append(f"inline void Set_{v}{slot}(Node_Id N, {t} Val) {{ Check_Unlocked(); "
                       f"{check}(N); Nodes[{where}].W[{index}] = Val; }}")
    for f in range(NUM_FLAGS):
        node, kind, *rest = flags[f]
        check = "Check_Node" if f <= 18 else "Check_Entity"
        where = "N" if node == 0 else f"N + {node}"
        if kind == "flags":
            byte = f"Flags[{where}]"
            bit = rest[0]
        else:
            byte = f"Record_Byte({where}, {rest[0]})"
            bit = rest[1]
        out.append(f"inline bool Flag{f}(Node_Id N) {{ {check}(N); "
                   f"return (({byte} >> {bit}) & 1u) != 0; }}")
        out.append(f"inline void Set_Flag{f}(Node_Id N, bool Val) {{ Check_Unlocked(); "
                   f"{check}(N); Set_Bit({byte}, {bit}, Val); }}")
    return out


def gen_sinfo(kinds):
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    out.append("#ifdef ZORV_NODE_KIND_LITERALS")
    out += [f"{k}," for k, _, _ in kinds]
    out.append("#undef ZORV_NODE_KIND_LITERALS")
    out.append("#else")
    out.append(f"inline constexpr const char *Node_Kind_Image[{NUM_KINDS}] = {{")
    out += [f'    "{k.upper()}",' for k, _, _ in kinds]
    out.append("};")
    out.append(f"inline constexpr bool Syntactic_Fields[{NUM_KINDS}][5] = {{")
    for k, fields, _ in kinds:
        bits = ", ".join("true" if i in fields else "false" for i in range(1, 6))
        out.append(f"    {{{bits}}}, // {k}")
    out.append("};")
    out.append(f"inline constexpr bool Has_Aspect_Specifications_Flag[{NUM_KINDS}] = {{")
    out += [f"    {'true' if a else 'false'}, // {k}" for k, _, a in kinds]
    out.append("};")
    out.append("#endif")
    return out


def gen_aspects(aspects):
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    out.append("#ifdef ZORV_ASPECT_LITERALS")
    out += [f"{a[0]}," for a in aspects]
    out.append("#undef ZORV_ASPECT_LITERALS")
    out.append("#else")

    def table(name, typ, values):
        out.append(f"inline constexpr {typ} {name}[{NUM_ASPECTS}] = {{")
        out.extend(f"    {v}, // {a[0]}" for v, a in zip(values, aspects))
        out.append("};")

    table("Aspect_Names", "Types::Name_Id", [a[1] for a in aspects])
    table("Aspect_Argument", "Aspect_Expression", [f"Aspect_Expression::{a[2]}" for a in aspects])
    table("Aspect_Delay", "Delay_Type", [f"Delay_Type::{a[3]}" for a in aspects])
    table("Canonical_Aspect", "Aspect_Id", [a[4] for a in aspects])
    for name, prop, negate in [("Class_Aspect_OK", "class", False),
                               ("Implementation_Defined_Aspect", "impl", False),
                               ("No_Duplicates_Allowed", "dup", True),
                               ("Aspect_On_Body_Or_Stub_OK", "body", False),
                               ("Aspect_On_Anonymous_Object_OK", "anon", False),
                               ("Base_Aspect", "base", False),
                               ("Inherited_Aspect", "inherited", False)]:
        table(name, "bool", ["true" if (prop in a[5]) != negate else "false" for a in aspects])
    out.append("#endif")
    return out


def write(path, lines):
    text = "\n".join(lines) + "\n"
    if os.path.exists(path):
        with open(path, encoding="ascii") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        fail("usage: gen_tree_tables.py <data dir> <snames.hpp> <output dir>")
    data, snames_hpp, outdir = sys.argv[1:]
    kinds = read_kinds(os.path.join(data, "node_kinds.txt"))
    aspects = read_aspects(os.path.join(data, "aspects.txt"), read_snames(snames_hpp))
    slots = read_slots(os.path.join(data, "slots.txt"))
    flags = read_flags(os.path.join(data, "flags.txt"))
    os.makedirs(os.path.join(outdir, "tree"), exist_ok=True)
    write(os.path.join(outdir, "tree", "sinfo_tables.inc"), gen_sinfo(kinds))
    write(os.path.join(outdir, "tree", "atree_access.inc"), gen_access(slots, flags))
    write(os.path.join(outdir, "tree", "aspects_tables.inc"), gen_aspects(aspects))


if __name__ == "__main__":
    main()
