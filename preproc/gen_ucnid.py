#!/usr/bin/env python3
"""Build the table of characters allowed in identifiers as universal
character names.

Inputs: the language ranges of ucnid.tab beside this script and, from the
Unicode character database, UnicodeData.txt (canonical combining classes and
decompositions) and DerivedNormalizationProps.txt (normalisation quick-check
properties and composition exclusions).

Writes a C++ header with
  - ucnranges: rows {flags, combining class, last code point}, each row
    covering the code points after the previous row's end, the last ending
    at U+10FFFF;
  - ucn_compositions: the canonical composition pairs {second, first} whose
    second character's normalisation depends on the character before it,
    sorted.

Usage: gen_ucnid.py TABLE UNICODEDATA DERIVEDNORMALIZATIONPROPS OUTPUT
"""
import re
import sys

C99, N99, CXX, C11, N11, CID, NFC, NKC, CTX = (1 << i for i in range(9))
LANGUAGES = C99 | CXX | C11
CODE_LIMIT = 0x110000

# Rows the table has when built from a known version of the Unicode data;
# a different count means the language ranges or the reading went wrong.
# Other versions are not checked.
EXPECTED_ROWS = {"15.0.0": 1827}


def fail(msg):
    sys.stderr.write("gen_ucnid.py: %s\n" % msg)
    sys.exit(1)


def read_languages(path, flags):
    sections = {"C99": C99, "C99DIG": C99 | N99, "CXX": CXX, "C11": C11,
                "C11NOSTART": N11}
    seen = set()
    bits = None
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.split(";", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"\[(\w+)\]", line)
            if m:
                if m.group(1) not in sections:
                    fail("%s:%d: unknown section %s" % (path, lineno, m.group(1)))
                bits = sections[m.group(1)]
                seen.add(m.group(1))
                continue
            if bits is None:
                fail("%s:%d: range outside a section" % (path, lineno))
            for item in line.split():
                m = re.fullmatch(r"([0-9A-Fa-f]{4,6})(?:-([0-9A-Fa-f]{4,6}))?", item)
                if not m:
                    fail("%s:%d: bad range %s" % (path, lineno, item))
                lo = int(m.group(1), 16)
                hi = int(m.group(2), 16) if m.group(2) else lo
                if hi < lo or hi >= CODE_LIMIT:
                    fail("%s:%d: bad range %s" % (path, lineno, item))
                for c in range(lo, hi + 1):
                    flags[c] |= bits
    if seen != set(sections):
        fail("%s: missing sections %s" % (path, ", ".join(sorted(set(sections) - seen))))


def read_unicode_data(path, combine):
    decomp = {}
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            code = int(fields[0], 16)
            ccc = int(fields[3])
            if fields[1].endswith(", First>"):
                first = code
                continue
            if fields[1].endswith(", Last>"):
                for c in range(first, code + 1):
                    combine[c] = ccc
                continue
            combine[code] = ccc
            if fields[5] and not fields[5].startswith("<"):
                decomp[code] = [int(x, 16) for x in fields[5].split()]
    return decomp


def read_normalization(path):
    props = {}
    version = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if version is None:
                m = re.match(r"# DerivedNormalizationProps-([0-9.]+)\.txt", line)
                if m:
                    version = m.group(1)
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            rng = fields[0].split("..")
            lo = int(rng[0], 16)
            hi = int(rng[-1], 16)
            key = ";".join(fields[1:])
            props.setdefault(key, []).append((lo, hi))
    return version, props


def mark(props, key):
    out = set()
    for lo, hi in props.get(key, []):
        out.update(range(lo, hi + 1))
    return out


def main():
    if len(sys.argv) != 5:
        fail("usage: gen_ucnid.py TABLE UNICODEDATA DERIVEDNORMALIZATIONPROPS OUTPUT")
    table, udata, dnp, out = sys.argv[1:]
    flags = [0] * CODE_LIMIT
    combine = bytearray(CODE_LIMIT)
    read_languages(table, flags)
    decomp = read_unicode_data(udata, combine)
    version, props = read_normalization(dnp)
    not_nfc = mark(props, "NFC_QC;N")
    maybe_nfc = mark(props, "NFC_QC;M")
    not_nfkc = mark(props, "NFKC_QC;N")
    excluded = mark(props, "Full_Composition_Exclusion")
    if not maybe_nfc or not not_nfc or not excluded:
        fail("%s: no normalisation quick-check data" % dnp)

    # CID: the character passes the identifier normalisation check, which
    # only rejects characters whose canonical decomposition could itself be
    # written in an identifier of some language.
    for c in range(CODE_LIMIT):
        f = flags[c]
        if c not in not_nfc:
            f |= NFC
        if not (f & LANGUAGES and c in decomp
                and all(flags[d] & LANGUAGES for d in decomp[c])):
            f |= CID
        if c not in not_nfkc:
            f |= NKC
        if c in maybe_nfc:
            f |= CTX
        flags[c] = f

    rows = []
    for c in range(CODE_LIMIT):
        if c + 1 == CODE_LIMIT or flags[c] != flags[c + 1] or combine[c] != combine[c + 1]:
            rows.append((flags[c], combine[c], c))

    pairs = []
    for comp, d in decomp.items():
        if len(d) == 2 and comp not in excluded and d[1] in maybe_nfc:
            pairs.append((d[1], d[0]))
    pairs.sort()
    covered = {p[0] for p in pairs}
    for c in sorted(maybe_nfc):
        if c not in covered and not (0x1161 <= c <= 0x1175 or 0x11A8 <= c <= 0x11C2):
            sys.stderr.write("gen_ucnid.py: note: U+%04X composes with nothing\n" % c)

    expected = EXPECTED_ROWS.get(version)
    if expected is not None and expected != len(rows):
        fail("%d rows built from Unicode %s, %d expected" % (len(rows), version, expected))

    names = ["C99", "N99", "CXX", "C11", "N11", "CID", "NFC", "NKC", "CTX"]
    lines = []
    lines.append("// Generated by preproc/gen_ucnid.py from preproc/ucnid.tab and the")
    lines.append("// Unicode %s character database; do not edit." % (version or "(unknown version)"))
    lines.append("#pragma once")
    lines.append("#include <cstdint>")
    lines.append("namespace ucnid {")
    lines.append("enum : std::uint16_t { %s };" %
                 ", ".join("%s = %d" % (n, 1 << i) for i, n in enumerate(names)))
    lines.append("struct ucnrange { std::uint16_t flags; std::uint8_t combine; std::uint32_t end; };")
    lines.append("inline constexpr unsigned num_ucnranges = %d;" % len(rows))
    lines.append("inline constexpr ucnrange ucnranges[%d] = {" % len(rows))
    for f, ccc, end in rows:
        lines.append("  {%d, %d, 0x%X}," % (f, ccc, end))
    lines.append("};")
    lines.append("struct composition { std::uint32_t second, first; };")
    lines.append("inline constexpr unsigned num_compositions = %d;" % len(pairs))
    lines.append("inline constexpr composition compositions[%d] = {" % len(pairs))
    for i in range(0, len(pairs), 6):
        lines.append("  " + " ".join("{0x%X, 0x%X}," % p for p in pairs[i:i + 6]))
    lines.append("};")
    lines.append("}  // namespace ucnid")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
