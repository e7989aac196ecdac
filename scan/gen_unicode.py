#!/usr/bin/env python3
"""Turn UnicodeData.txt into the character tables of the scanner.

Writes a C++ header with
  - a two-stage table of general categories for every code point
    (blocks of 256 code points, identical blocks shared), and
  - the sorted simple upper-case mappings.
"""
import sys

CATEGORIES = ["Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd",
              "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm",
              "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"]
CODE_LIMIT = 0x110000
BLOCK = 256


def read(path):
    cat = bytearray(CODE_LIMIT)  # 0 = Cn (unassigned)
    upper = []
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            code = int(fields[0], 16)
            name = fields[1]
            c = CATEGORIES.index(fields[2])
            if name.endswith(", First>"):
                first = code
                continue
            if name.endswith(", Last>"):
                for k in range(first, code + 1):
                    cat[k] = c
                first = None
                continue
            cat[code] = c
            if fields[12]:
                up = int(fields[12], 16)
                if up != code:
                    upper.append((code, up))
    return cat, upper


def main():
    src, out = sys.argv[1], sys.argv[2]
    cat, upper = read(src)
    blocks = []
    index = {}
    stage1 = []
    for b in range(CODE_LIMIT // BLOCK):
        chunk = bytes(cat[b * BLOCK:(b + 1) * BLOCK])
        if chunk not in index:
            index[chunk] = len(blocks)
            blocks.append(chunk)
        stage1.append(index[chunk])
    lines = []
    lines.append("// Generated from UnicodeData.txt by scan/gen_unicode.py; do not edit.")
    lines.append("#pragma once")
    lines.append("#include <cstdint>")
    lines.append("namespace UTF_32::Data {")
    lines.append("inline constexpr const char *Category_Names[] = {" +
                 ", ".join('"%s"' % c for c in CATEGORIES) + "};")
    lines.append("inline constexpr int Block_Size = %d;" % BLOCK)
    lines.append("inline constexpr std::uint32_t Code_Limit = 0x%X;" % CODE_LIMIT)
    lines.append("inline constexpr std::uint16_t Stage1[%d] = {" % len(stage1))
    for i in range(0, len(stage1), 16):
        lines.append("  " + ",".join(str(v) for v in stage1[i:i + 16]) + ",")
    lines.append("};")
    lines.append("inline constexpr std::uint8_t Stage2[%d] = {" % (len(blocks) * BLOCK))
    for blk in blocks:
        for i in range(0, BLOCK, 32):
            lines.append("  " + ",".join(str(v) for v in blk[i:i + 32]) + ",")
    lines.append("};")
    lines.append("struct Case_Pair { std::uint32_t Code, Upper; };")
    lines.append("inline constexpr Case_Pair Upper_Map[%d] = {" % len(upper))
    for i in range(0, len(upper), 6):
        lines.append("  " + ",".join("{0x%X,0x%X}" % p for p in upper[i:i + 6]) + ",")
    lines.append("};")
    lines.append("}  // namespace UTF_32::Data")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
