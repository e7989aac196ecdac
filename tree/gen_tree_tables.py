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


NUM_SYNTAX_FIELDS = 349
SYNTAX_VIEW_COUNTS = {"Flag": 156, "Node": 134, "List": 44, "Elist": 5, "Uint": 6,
                      "Name": 2, "Str": 1, "Ureal": 1}
SYNTAX_VIEW_TYPE = {"Flag": ("Boolean", "bool"), "Node": ("Node_Id", "Node_Id"),
                    "List": ("List_Id", "List_Id"), "Elist": ("Elist_Id", "Elist_Id"),
                    "Uint": ("Uint", "Uintp::Uint"), "Name": ("Name_Id", "Name_Id"),
                    "Str": ("String_Id", "String_Id"), "Ureal": ("Ureal", "Urealp::Ureal")}
SYNTAX_ENTITY_ID_FIELDS = {"Corresponding_Spec", "Dcheck_Function", "Defining_Identifier",
                           "First_Inlined_Subprogram", "First_Subtype_Link", "Itype",
                           "Original_Entity", "Source_Type", "Target_Type"}
# Where one slot of one kind holds more than one field.
SYNTAX_SHARED_SLOTS = [
    ({"Entity", "Associated_Node", "Entity_Or_Associated_Node"},
     ("N_Expanded_Name", "N_Attribute_Reference")),
    ({"Entity", "Entity_Or_Associated_Node"}, ("N_Freeze_Entity", "N_Freeze_Entity")),
    ({"All_Present", "Assignment_Ok"}, ("N_Quantified_Expression", "N_Quantified_Expression")),
]


def kind_set(text, names, where):
    """The kinds of a kinds column: a list of (first, last) positions."""
    result = []
    for item in text.split(","):
        first, _, last = item.partition("..")
        last = last or first
        for k in (first, last):
            if k not in names:
                fail(f"{where}: unknown node kind {k}")
        a, b = names.index(first), names.index(last)
        if a > b:
            fail(f"{where}: empty range {item}")
        result.append((a, b))
    return result


def read_syntax_fields(path, kinds):
    names = [k for k, _, _ in kinds]
    fields = []
    for n, r in rows(path):
        if len(r) != 5:
            fail(f"{path}:{n}: bad field row")
        name, slot, typ, setter, kinds_text = r
        m = re.fullmatch(r"(Flag|Node|List|Elist|Uint|Name|Str|Ureal)(\d+)", slot)
        if not m:
            fail(f"{path}:{n}: bad slot {slot}")
        view, num = m.group(1), int(m.group(2))
        if view == "Flag":
            if not 1 <= num <= 18:
                fail(f"{path}:{n}: syntax fields use the node flags 1 to 18")
        elif not 1 <= num <= 5:
            fail(f"{path}:{n}: syntax fields use the general slots 1 to 5")
        expected = SYNTAX_VIEW_TYPE[view][0]
        if view == "Node" and name in SYNTAX_ENTITY_ID_FIELDS:
            expected = "Entity_Id"
        if typ != expected:
            fail(f"{path}:{n}: {name} must be of type {expected}")
        if setter not in ("parent", "plain", "none"):
            fail(f"{path}:{n}: bad setter {setter}")
        if setter == "parent" and view not in ("Node", "List"):
            fail(f"{path}:{n}: only node and list fields set the parent")
        ks = kind_set(kinds_text, names, f"{path}:{n}")
        covered = {k for a, b in ks for k in range(a, b + 1)}
        if 0 in covered or NUM_KINDS - 1 in covered:
            fail(f"{path}:{n}: no field exists for the framing kinds")
        fields.append(dict(name=name, view=view, num=num, type=typ, setter=setter,
                           ranges=ks, kinds=covered))
    fnames = [f["name"] for f in fields]
    if len(fields) != NUM_SYNTAX_FIELDS or len(set(fnames)) != NUM_SYNTAX_FIELDS:
        fail(f"{path}: {len(fields)} fields, {NUM_SYNTAX_FIELDS} expected")
    for view, count in SYNTAX_VIEW_COUNTS.items():
        got = sum(1 for f in fields if f["view"] == view)
        if got != count:
            fail(f"{path}: {got} fields of view {view}, {count} expected")
    checks = [("setters", sum(1 for f in fields if f["setter"] != "none"), 348),
              ("parent node fields", sum(1 for f in fields if f["setter"] == "parent"
                                         and f["view"] == "Node"), 70),
              ("parent list fields", sum(1 for f in fields if f["setter"] == "parent"
                                         and f["view"] == "List"), 40),
              ("plain node fields", sum(1 for f in fields if f["setter"] == "plain"
                                        and f["view"] == "Node"), 63),
              ("plain list fields", sum(1 for f in fields if f["setter"] == "plain"
                                        and f["view"] == "List"), 4),
              ("Entity_Id fields", sum(1 for f in fields if f["type"] == "Entity_Id"), 9)]
    for what, got, want in checks:
        if got != want:
            fail(f"{path}: {got} {what}, {want} expected")
    if [f["name"] for f in fields if f["setter"] == "none"] != ["Entity_Or_Associated_Node"]:
        fail(f"{path}: only Entity_Or_Associated_Node has no setter")
    # Slot sharing: one field per slot of one kind, but for the stated names.
    allowed = {}
    for group, (a, b) in SYNTAX_SHARED_SLOTS:
        for k in range(names.index(a), names.index(b) + 1):
            allowed[k] = allowed.get(k, []) + [group]
    for k in range(NUM_KINDS):
        by_slot = {}
        for f in fields:
            if k in f["kinds"]:
                place = "Flag" if f["view"] == "Flag" else "Field"
                by_slot.setdefault((place, f["num"]), set()).add(f["name"])
        for (place, num), group in by_slot.items():
            if len(group) > 1 and not any(group == g for g in allowed.get(k, [])):
                fail(f"{path}: {names[k]} keeps {', '.join(sorted(group))} in one slot")
    for group, (a, b) in SYNTAX_SHARED_SLOTS:
        for k in range(names.index(a), names.index(b) + 1):
            if not all(k in f["kinds"] for f in fields if f["name"] in group):
                fail(f"{path}: {names[k]} lacks one of {', '.join(sorted(group))}")
    return fields


# Where the syntactic-slot table and the setters that set the parent part ways:
# (field, kind) pairs stored with a parent but not marked, and marked slots
# stored without one.
PARENT_NOT_SYNTACTIC = {("Actions", "N_And_Then"), ("Actions", "N_Or_Else"),
                        ("Actions", "N_Case_Expression_Alternative"),
                        ("Then_Actions", "N_If_Expression"), ("Else_Actions", "N_If_Expression"),
                        ("Others_Discrete_Choices", "N_Others_Choice"),
                        ("Expression", "N_Exception_Declaration")}
SYNTACTIC_NOT_PARENT = {("Default_Expression", "N_Formal_Object_Declaration"),
                        ("At_End_Proc", "N_Handled_Sequence_Of_Statements")}


def check_syntactic_table(kinds, fields):
    """The syntactic slots agree with the fields that set the parent, but for
    the stated exceptions and the name, string and number fields."""
    names = [k for k, _, _ in kinds]
    value_fields = {"Chars", "Attribute_Name", "Strval", "Char_Literal_Value", "Intval",
                    "Realval", "Reason", "End_Span"}
    for k, (kind, marked, _) in enumerate(kinds):
        parent_slots, value_slots, plain_slots = {}, {}, {}
        for f in fields:
            if k not in f["kinds"] or f["view"] == "Flag":
                continue
            if f["setter"] == "parent":
                parent_slots[f["num"]] = f["name"]
            elif f["name"] in value_fields:
                value_slots[f["num"]] = f["name"]
            elif f["view"] in ("Node", "List"):
                plain_slots[f["num"]] = f["name"]
        for num in range(1, 6):
            is_marked = num in marked
            if num in parent_slots:
                exc = (parent_slots[num], kind) in PARENT_NOT_SYNTACTIC
                if is_marked == exc:
                    fail(f"syntactic slot {num} of {kind} disagrees with {parent_slots[num]}")
            elif num in value_slots:
                if not is_marked and kind not in ("N_Empty", "N_Error"):
                    fail(f"the value field {value_slots[num]} of {kind} is not marked")
            elif is_marked and (plain_slots.get(num), kind) not in SYNTACTIC_NOT_PARENT:
                fail(f"slot {num} of {kind} is marked but holds no child")


def kind_test(ranges, names):
    tests = []
    for a, b in ranges:
        if a == b:
            tests.append(f"K == Node_Kind::{names[a]}")
        else:
            tests.append(f"(K >= Node_Kind::{names[a]} && K <= Node_Kind::{names[b]})")
    return " || ".join(tests)


def cpp_type(f):
    return "Entity_Id" if f["type"] == "Entity_Id" else SYNTAX_VIEW_TYPE[f["view"]][1]


def gen_syntax_decls(fields):
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    for f in fields:
        t = cpp_type(f)
        note = "  // sets parent" if f["setter"] == "parent" else ""
        out.append(f"{t} {f['name']}(Node_Id N);{note}")
        if f["setter"] != "none":
            out.append(f"void Set_{f['name']}(Node_Id N, {t} Val);")
    return out


def gen_syntax_bodies(kinds, fields):
    names = [k for k, _, _ in kinds]
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    for f in fields:
        t = cpp_type(f)
        slot = f"{f['view']}{f['num']}"
        test = kind_test(f["ranges"], names)
        check = (f"  {{ const Node_Kind K = Atree::Nkind(N);\n"
                 f"    if (!({test}))\n"
                 f"      Atree::Check_Failed(__FILE__, __LINE__, \"node kind has no field {f['name']}\"); }}")
        out.append(f"{t} {f['name']}(Node_Id N) {{")
        out.append(check)
        out.append(f"  return UA::{slot}(N);")
        out.append("}")
        if f["setter"] != "none":
            store = f"Set_{slot}_With_Parent" if f["setter"] == "parent" else f"Set_{slot}"
            out.append(f"void Set_{f['name']}(Node_Id N, {t} Val) {{")
            out.append(check)
            out.append(f"  UA::{store}(N, Val);")
            out.append("}")
    return out


def gen_syntax_table(kinds, fields):
    """A description of every field, for the tests of the field layout."""
    names = [k for k, _, _ in kinds]
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    out.append("struct Field_Description { const char *Name; char View; int Slot; "
               "char Setter; const char *Kinds; };")
    out.append(f"inline constexpr Field_Description Field_Descriptions[{len(fields)}] = {{")
    for f in fields:
        bits = "".join("1" if k in f["kinds"] else "0" for k in range(NUM_KINDS))
        view = {"Flag": "F", "Node": "N", "List": "L", "Elist": "E", "Uint": "U",
                "Name": "M", "Str": "S", "Ureal": "R"}[f["view"]]
        setter = {"parent": "P", "plain": "p", "none": "-"}[f["setter"]]
        out.append(f'    {{"{f["name"]}", \'{view}\', {f["num"]}, \'{setter}\', "{bits}"}},')
    out.append("};")
    return out


NUM_ENTITY_KINDS = 78
NUM_ENTITY_CLASSES = 42
NUM_ENTITY_FIELDS = 179
NUM_ENTITY_FLAGS = 294
WRITES_BASE_TYPE = {"Has_Own_DIC", "Has_Own_Invariants", "Has_Inheritable_Invariants",
                    "Has_Inherited_DIC", "Has_Inherited_Invariants", "Has_Pragma_Controlled"}
ENTITY_VALUE = {"Entity_Id": ("Node", "Entity_Id"), "Node_Id": ("Node", "Node_Id"),
                "List_Id": ("List", "List_Id"), "Elist_Id": ("Elist", "Elist_Id"),
                "Uint": ("Uint", "Uintp::Uint"), "Ureal": ("Ureal", "Urealp::Ureal"),
                "Float_Rep_Kind, stored as Uint": ("Uint", "Float_Rep_Kind"),
                "mechanism code, stored as Uint": ("Uint", "Mechanism_Type")}
READ_ON = {"Id": "Id", "Base_Type (Id)": "Base_Type(Id)",
           "Implementation_Base_Type (Id)": "Implementation_Base_Type(Id)",
           "Root_Type (Id)": "Root_Type(Id)",
           "Base_Type (Id) for a type, else Id": "(Is_Type(Id) ? Base_Type(Id) : Id)"}


def read_entity_kinds(data):
    kinds = [r[0] for _, r in rows(os.path.join(data, "entity_kinds.txt"))]
    if len(kinds) != NUM_ENTITY_KINDS or len(set(kinds)) != NUM_ENTITY_KINDS or kinds[0] != "E_Void":
        fail(f"entity_kinds.txt: {len(kinds)} kinds, {NUM_ENTITY_KINDS} expected from E_Void on")
    classes = []
    for n, r in rows(os.path.join(data, "entity_classes.txt")):
        runs = []
        for run in r[1:]:
            a, _, b = run.rstrip(",").partition("..")
            a, b = int(a), int(b)
            if not 0 < a <= b < NUM_ENTITY_KINDS:
                fail(f"entity_classes.txt:{n}: bad run {run}")
            runs.append((a, b))
        classes.append((r[0], runs))
    if len(classes) != NUM_ENTITY_CLASSES:
        fail(f"entity_classes.txt: {len(classes)} classes, {NUM_ENTITY_CLASSES} expected")
    return kinds, classes


def table_rows(path, width):
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            cols = [c.strip() for c in line.rstrip("\n").split("|")]
            if width is not None and len(cols) != width:
                fail(f"{path}:{n}: {width} columns expected")
            yield n, cols


class Cond:
    """Translates a condition of the attribute tables into C++."""

    def __init__(self, kinds, classes, flag_names):
        self.kinds = set(kinds)
        self.classes = {c for c, _ in classes}
        self.flags = flag_names

    def atom(self, text, where):
        t = text.strip()
        if t.startswith("not "):
            return "!(" + self.atom(t[4:], where) + ")"
        if t == "entity":
            return "Is_Entity(Id)"
        for op, cop in ((" /= ", " != "), (" = ", " == ")):
            if op in t:
                a, b = t.split(op, 1)
                return f"{self.term(a, where)}{cop}{self.term(b, where)}"
        return self.term(t, where, boolean=True)

    def term(self, text, where, boolean=False):
        t = text.strip()
        if t in self.kinds:
            return f"Ekind(Id) == Entity_Kind::{t}" if boolean else f"Entity_Kind::{t}"
        if t in ("Id", "V"):
            return t
        if t == "False":
            return "false"
        if t == "No_Elist":
            return "Types::No_Elist"
        if t == "Standard_Boolean":
            return "Stand::Standard_Boolean"
        if t.startswith("Name_"):
            return "Snames::" + t
        m = re.fullmatch(r"(\w+) \((.*)\)", t)
        if m:
            fn = m.group(1)
            fn = {"Chars": "Sinfo::Chars", "Comes_From_Source": "Atree::Comes_From_Source",
                  "Present": "Atree::Present"}.get(fn, fn)
            return f"{fn}({self.term(m.group(2), where)})"
        if re.fullmatch(r"(Is|Has|Rewritten)_\w+", t):
            return f"{t}(Id)"
        fail(f"{where}: cannot read the condition {text!r}")

    def disjunction(self, text, where):
        items = [i.strip() for i in text.split(",")]
        parts = []
        for item in items:
            if item.startswith("or "):
                item = item[3:]
            conj = [self.atom(a, where) for a in re.split(r" and ", item)]
            ors = []
            for c in conj:
                ors.append(c)
            joined = " && ".join(f"({c})" if " || " in c else c for c in ors)
            parts.append(f"({joined})" if len(ors) > 1 and len(items) > 1 else joined)
        return " || ".join(parts)

    def expr(self, text, where):
        """A list of checks, each a C++ condition."""
        checks = []
        for step in text.split("; then "):
            if "; and " in step:
                a, b = step.split("; and ", 1)
                checks.append(f"({self.disjunction(a, where)}) && ({self.disjunction(b, where)})")
            else:
                checks.append(self.disjunction(re.sub(r"(?<!,) or ", ", or ", step), where))
        return checks

    def checks(self, text, where):
        if text == "any":
            return []
        if text == "entity or E_Void":
            return ["Is_Entity(Id) || Ekind(Id) == Entity_Kind::E_Void"]
        if text == "E_Function, not Comes_From_Source (Id), Chars (Id) = Name_Op_Ne":
            # Every one of the three must hold: the inequality that the front
            # end builds beside a user-defined equality.
            return ["Ekind(Id) == Entity_Kind::E_Function && !Atree::Comes_From_Source(Id) && "
                    "Sinfo::Chars(Id) == Snames::Name_Op_Ne"]
        return self.expr(text, where)


def read_entity_attributes(data, kinds, classes):
    fields, flags = [], []
    for n, c in table_rows(os.path.join(data, "entity_fields.txt"), 6):
        num, name, value, read, on, write = c
        if value not in ENTITY_VALUE:
            fail(f"entity_fields.txt:{n}: unknown value type {value}")
        if on not in READ_ON:
            fail(f"entity_fields.txt:{n}: unknown entity to read on {on}")
        num = int(num)
        if not (num == 4 or 6 <= num <= 41) or num == 36:
            fail(f"entity_fields.txt:{n}: attributes use fields 4 and 6 to 41 but 36")
        fields.append(dict(num=num, name=name, value=value, read=read, on=on, write=write, n=n))
    for n, c in table_rows(os.path.join(data, "entity_flags.txt"), 5):
        num, name, read, on, write = c
        if on not in READ_ON:
            fail(f"entity_flags.txt:{n}: unknown entity to read on {on}")
        num = int(num)
        if not 1 <= num <= 298:
            fail(f"entity_flags.txt:{n}: attributes use flags 1 to 298")
        flags.append(dict(num=num, name=name, value="Boolean", read=read, on=on, write=write, n=n))
    if len(fields) != NUM_ENTITY_FIELDS:
        fail(f"entity_fields.txt: {len(fields)} attributes, {NUM_ENTITY_FIELDS} expected")
    if len(flags) != NUM_ENTITY_FLAGS:
        fail(f"entity_flags.txt: {len(flags)} attributes, {NUM_ENTITY_FLAGS} expected")
    nums = [f["num"] for f in flags]
    if len(set(nums)) != len(nums):
        fail("entity_flags.txt: two attributes share a flag")
    unused = set(range(1, 299)) - set(nums)
    if unused != {128, 129, 134, 290}:
        fail(f"entity_flags.txt: flags {sorted(unused)} unused, 128, 129, 134 and 290 expected")
    names = [f["name"] for f in fields + flags]
    if len(set(names)) != len(names):
        fail("entity attributes: a name is used twice")
    if [f["num"] for f in fields] != sorted(f["num"] for f in fields):
        fail("entity_fields.txt: rows must be in field order")
    return fields, flags


def gen_entity(kinds, classes, fields, flags):
    cond = Cond(kinds, classes, {f["name"] for f in flags})
    decl = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    body = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    decl.append("#ifdef ZORV_ENTITY_KIND_LITERALS")
    decl += [f"{k}," for k in kinds]
    decl.append("#undef ZORV_ENTITY_KIND_LITERALS")
    decl.append("#else")
    decl.append(f"inline constexpr const char *Entity_Kind_Image[{NUM_ENTITY_KINDS}] = {{")
    decl += [f'    "{k.upper()}",' for k in kinds]
    decl.append("};")
    for name, runs in classes:
        decl.append(f"bool {name}(Entity_Id Id);")
        test = " || ".join(f"(K >= {a} && K <= {b})" for a, b in runs)
        body.append(f"bool {name}(Entity_Id Id) {{ const unsigned K = static_cast<unsigned>(Ekind(Id)); "
                    f"return {test}; }}")

    def emit(f, is_flag):
        where = f"entity_{'flags' if is_flag else 'fields'}.txt:{f['n']}"
        if is_flag:
            view, typ = "Flag", "bool"
        else:
            view, typ = ENTITY_VALUE[f["value"]]
        slot = f"{view}{f['num']}"
        read_checks = cond.checks(f["read"], where)
        write_text = f["write"]
        target = "Id"
        m = re.fullmatch(r"(.*); writes (Base_Type \(Id\)|Id itself, also for a type)", write_text)
        if m:
            write_text = m.group(1)
            if m.group(2).startswith("Base_Type"):
                target = "Base_Type(Id)"
        if (target != "Id") != (f["name"] in WRITES_BASE_TYPE):
            fail(f"{where}: only the six stated setters write through Base_Type")
        write_checks = read_checks if write_text == "same" else cond.checks(write_text, where)

        def check_lines(checks):
            return [f"  if (!({c})) Atree::Check_Failed(__FILE__, __LINE__, "
                    f"\"einfo: precondition of {f['name']}\");" for c in checks]

        getter = [f"{typ} {f['name']}(Entity_Id Id) {{"] + check_lines(read_checks)
        on = READ_ON[f["on"]]
        if typ == "Float_Rep_Kind":
            getter.append(f"  return static_cast<Float_Rep_Kind>(Uintp::UI_To_Int(UA::{slot}({on})));")
        elif typ == "Mechanism_Type":
            getter.append(f"  return Uintp::UI_To_Int(UA::{slot}({on}));")
        else:
            getter.append(f"  return UA::{slot}({on});")
        getter.append("}")
        setter = [f"void Set_{f['name']}(Entity_Id Id, {typ} V) {{"] + check_lines(write_checks)
        if typ == "Float_Rep_Kind":
            setter.append(f"  UA::Set_{slot}({target}, Uintp::UI_From_Int(static_cast<Types::Int>(V)));")
        elif typ == "Mechanism_Type":
            setter.append(f"  UA::Set_{slot}({target}, Uintp::UI_From_Int(V));")
        else:
            setter.append(f"  UA::Set_{slot}({target}, V);")
        setter.append("}")
        decl.append(f"{typ} {f['name']}(Entity_Id Id);")
        decl.append(f"void Set_{f['name']}(Entity_Id Id, {typ} V);")
        body.extend(getter + setter)
        return view, f["num"]

    views = {}
    for f in fields:
        v, num = emit(f, False)
        views.setdefault(num, set()).add(v)
    for f in flags:
        emit(f, True)
    decl.append("#endif")
    return decl, body, views


NUM_PRINTED_FLAGS = 289
UNPRINTED_FLAGS = {187, 188, 253, 296, 297}


def read_printer(data, kinds, eflags):
    printed = []
    for n, r in rows(os.path.join(data, "printer_flags.txt")):
        if len(r) != 2:
            fail(f"printer_flags.txt:{n}: bad row")
        printed.append((r[0], int(r[1])))
    nums = [k for _, k in printed]
    if len(printed) != NUM_PRINTED_FLAGS or len(set(nums)) != len(nums):
        fail(f"printer_flags.txt: {len(printed)} flags, {NUM_PRINTED_FLAGS} distinct expected")
    if set(nums) != {f["num"] for f in eflags} - UNPRINTED_FLAGS:
        fail("printer_flags.txt: the printed flags must be every attribute flag but "
             + ", ".join(str(k) for k in sorted(UNPRINTED_FLAGS)))
    names = []
    for n, c in table_rows(os.path.join(data, "printer_fields.txt"), None):
        if len(c) not in (3, 4):
            fail(f"printer_fields.txt:{n}: bad row")
        num, name, ks = int(c[0]), c[1], c[2]
        if not 6 <= num <= 41 or num == 36:
            fail(f"printer_fields.txt:{n}: fields 6 to 41 but 36 have names")
        if ks == "every kind":
            ranges = [(0, NUM_ENTITY_KINDS - 1)]
        else:
            ranges = []
            for item in ks.split(","):
                a, _, b = item.strip().partition(" .. ")
                b = b or a
                for k in (a, b):
                    if k not in kinds:
                        fail(f"printer_fields.txt:{n}: unknown entity kind {k}")
                ranges.append((kinds.index(a), kinds.index(b)))
        cond = c[3] if len(c) == 4 else None
        if cond not in (None, "From_Limited_With", "Protected_Scope", "Is_Generic_Instance"):
            fail(f"printer_fields.txt:{n}: unknown condition {cond}")
        names.append((num, name, ranges, cond))
    return printed, names


def gen_printer(kinds, printed, names):
    out = ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
    out.append("struct Printed_Flag { const char *Name; bool (*Get)(Node_Id); };")
    out.append(f"constexpr Printed_Flag Printed_Flags[{len(printed)}] = {{")
    out += [f'    {{"{name}", UA::Flag{num}}},' for name, num in printed]
    out.append("};")
    conds = {"From_Limited_With": "From_Limited_With(Id)",
             "Is_Generic_Instance": "Is_Generic_Instance(Id)",
             "Protected_Scope": "Protected_Scope(Id)"}
    for num in range(6, 42):
        out.append(f"void Write_Field{num}_Name(Entity_Id Id) {{")
        if num == 36:
            out.append("  (void)Id;")
        else:
            out.append("  const unsigned K = static_cast<unsigned>(Ekind(Id));")
            out.append("  (void)K;")
        every = False
        for f, name, ranges, cond in names:
            if f != num:
                continue
            test = " || ".join(f"K == {a}" if a == b else f"(K >= {a} && K <= {b})"
                               for a, b in ranges)
            if cond:
                test = f"({test}) && {conds[cond]}"
            if ranges == [(0, NUM_ENTITY_KINDS - 1)] and not cond:
                every = True
                out.append(f'  Output::Write_Str("{name}");')
                break
            action = "return;" if name == "-" else f'{{ Output::Write_Str("{name}"); return; }}'
            out.append(f"  if ({test}) {action}")
        if not every:
            mark = "???" if num == 24 else "??"
            out.append(f'  Output::Write_Str("Field{num}{mark}");')
        out.append("}")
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
    ekinds, eclasses = read_entity_kinds(data)
    efields, eflags = read_entity_attributes(data, ekinds, eclasses)
    edecl, ebody, eviews = gen_entity(ekinds, eclasses, efields, eflags)
    # Every slot offers the views that the attributes stored in it read.
    for i, (slot, node, index, views) in enumerate(slots):
        extra = sorted(eviews.get(slot, set()) - set(views) - {"Node", "Field"})
        slots[i] = (slot, node, index, list(views) + extra)
    os.makedirs(os.path.join(outdir, "tree"), exist_ok=True)
    write(os.path.join(outdir, "tree", "sinfo_tables.inc"), gen_sinfo(kinds))
    write(os.path.join(outdir, "tree", "atree_access.inc"), gen_access(slots, flags))
    write(os.path.join(outdir, "tree", "aspects_tables.inc"), gen_aspects(aspects))
    write(os.path.join(outdir, "tree", "einfo_attributes.inc"), edecl)
    write(os.path.join(outdir, "tree", "einfo_attributes_impl.inc"), ebody)
    printed, field_names = read_printer(data, ekinds, eflags)
    write(os.path.join(outdir, "tree", "einfo_printer.inc"), gen_printer(ekinds, printed, field_names))
    write(os.path.join(outdir, "tree", "einfo_printer_decls.inc"),
          ["// Generated by tree/gen_tree_tables.py from tree/data: do not edit.", ""]
          + [f"void Write_Field{n}_Name(Entity_Id Id);" for n in range(6, 42)])
    fields = read_syntax_fields(os.path.join(data, "syntax_fields.txt"), kinds)
    check_syntactic_table(kinds, fields)
    write(os.path.join(outdir, "tree", "sinfo_fields.inc"), gen_syntax_decls(fields))
    write(os.path.join(outdir, "tree", "sinfo_fields_impl.inc"), gen_syntax_bodies(kinds, fields))
    write(os.path.join(outdir, "tree", "sinfo_field_table.inc"), gen_syntax_table(kinds, fields))


if __name__ == "__main__":
    main()
