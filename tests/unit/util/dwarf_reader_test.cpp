/*
 * Builds small DWARF sections byte by byte in memory and checks what the reader makes of them; the
 * last tests cover an allocator, a growing vector and a sort. The byte helpers append to plain
 * vectors, unit_builder and line_program add the headers and length fields, and dwarf_run holds
 * the finished sections. A test fills those sections, calls add once and then, if that succeeds,
 * lookup for single addresses. Errors and frames arrive through callbacks in one shared list of
 * strings, so an expected list also fixes their order.
 */
#include "util/backtrace.hpp"
#include "util/dwarf_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// Least significant byte first: put(b, 0x1000, 4) gives 00 10 00 00. n can be at most 8, the width
// of v.
void put(bytes &b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes ac 02.
// The test comes after the write, so 0 still yields one byte.
void uleb(bytes &b, std::uint64_t v) {
  do {
    std::uint8_t c = v & 0x7f;
    v >>= 7;
    b.push_back(v != 0 ? c | 0x80 : c);
  } while (v != 0);
}
void sleb(bytes &b, std::int64_t v) {
  for (;;) {
    std::uint8_t c = v & 0x7f;
    v >>= 7;
    // A reader extends the sign from bit 0x40 of the last byte, so what is left of v must agree
    // with it. 39 fits in one byte, 27, but 64 needs two, c0 00.
    bool done = (v == 0 && (c & 0x40) == 0) || (v == -1 && (c & 0x40) != 0);
    b.push_back(done ? c : c | 0x80);
    if (done)
      return;
  }
}
void str(bytes &b, const char *s) {
  for (; *s != '\0'; ++s)
    b.push_back(static_cast<std::uint8_t>(*s));
  b.push_back(0);
}

// Abbreviation codes of the fixtures.
enum : unsigned { CU = 1, SUB = 2, DECL = 3, INLINED = 4, CU_RANGES = 5, SUB_ORIGIN = 6, SPEC = 7 };

bytes abbrevs() {
  bytes a;
  // The pairs fix the order and size of the values in a unit, so changing them means changing the
  // tests that write such entries. With children set, a list of entries follows there and needs a
  // closing 0.
  auto entry = [&](unsigned code, unsigned tag, bool children, std::vector<std::pair<unsigned, unsigned>> attrs) {
    uleb(a, code);
    uleb(a, tag);
    a.push_back(children ? 1 : 0);
    for (auto [name, form] : attrs) {
      uleb(a, name);
      uleb(a, form);
    }
    a.push_back(0);
    a.push_back(0);
  };
  entry(CU, 0x11, true, {{0x03, 0x08}, {0x1b, 0x08}, {0x10, 0x06}, {0x11, 0x01}, {0x12, 0x06}});
  entry(SUB, 0x2e, true, {{0x03, 0x08}, {0x11, 0x01}, {0x12, 0x06}});
  entry(DECL, 0x2e, false, {{0x03, 0x08}});
  entry(INLINED, 0x1d, true, {{0x31, 0x13}, {0x11, 0x01}, {0x12, 0x06}, {0x58, 0x0b}, {0x59, 0x0b}});
  entry(CU_RANGES, 0x11, false, {{0x03, 0x08}, {0x1b, 0x08}, {0x10, 0x06}, {0x55, 0x17}});
  entry(SUB_ORIGIN, 0x2e, false, {{0x31, 0x13}, {0x11, 0x01}, {0x12, 0x06}});
  entry(SPEC, 0x2e, false, {{0x47, 0x13}});
  a.push_back(0);
  return a;
}

// A line program over "a.c" (directory 0), with the given instructions.
bytes line_program(const bytes &program, unsigned line_range = 14, int version = 4) {
  // Built apart because its size has to be written in front of it.
  bytes hdr;
  hdr.push_back(1); // minimum instruction length
  if (version >= 4)
    hdr.push_back(1); // maximum operations per instruction
  hdr.push_back(1);   // default is_stmt
  hdr.push_back(static_cast<std::uint8_t>(-5));
  hdr.push_back(static_cast<std::uint8_t>(line_range));
  // Opcodes from 13 up are special, so the loop below writes twelve operand counts, for opcodes 1
  // to 12.
  hdr.push_back(13);
  for (int n : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1})
    hdr.push_back(static_cast<std::uint8_t>(n));
  hdr.push_back(0); // no include directories
  str(hdr, "a.c");
  uleb(hdr, 0);
  uleb(hdr, 0);
  uleb(hdr, 0);
  hdr.push_back(0);
  bytes body;
  put(body, static_cast<std::uint64_t>(version), 2);
  put(body, hdr.size(), 4);
  body.insert(body.end(), hdr.begin(), hdr.end());
  body.insert(body.end(), program.begin(), program.end());
  bytes out;
  // The length leaves out its own four bytes.
  put(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void set_address(bytes &p, std::uint64_t a) {
  p.push_back(0);
  // 9 is one opcode byte plus eight address bytes.
  uleb(p, 9);
  p.push_back(2);
  put(p, a, 8);
}
void advance_line(bytes &p, std::int64_t d) {
  p.push_back(3);
  sleb(p, d);
}
void advance_pc(bytes &p, std::uint64_t d) {
  p.push_back(2);
  uleb(p, d);
}
void copy(bytes &p) {
  p.push_back(1);
}
void end_sequence(bytes &p) {
  p.push_back(0);
  uleb(p, 1);
  p.push_back(1);
}

// A unit: the header (version 4 unless given) and its entries.
struct unit_builder {
  bytes entries;
  int version = 4;
  // 11 is the header that finish writes: length 4, version 2, abbreviation offset 4, address size
  // 1. After cu alone the result is 11 + 26 = 37.
  std::size_t offset() const { return 11 + entries.size(); } // unit-relative reference of the next entry
  bytes finish() const {
    bytes u;
    // 7 is the header without the length field itself: 2 + 4 + 1.
    put(u, 7 + entries.size(), 4);
    put(u, static_cast<std::uint64_t>(version), 2);
    put(u, 0, 4);
    u.push_back(8);
    u.insert(u.end(), entries.begin(), entries.end());
    return u;
  }
};

// Writes the values in the order of CU in abbrevs. That abbreviation has children, so a complete
// unit needs a closing 0 after its last child.
void cu(unit_builder &u, std::uint64_t low, std::uint32_t len) {
  uleb(u.entries, CU);
  str(u.entries, "a.c");
  str(u.entries, "/src");
  put(u.entries, 0, 4);
  put(u.entries, low, 8);
  put(u.entries, len, 4);
}

struct events {
  std::vector<std::string> list;
};

void on_error(void *data, const char *msg, int errnum) {
  static_cast<events *>(data)->list.push_back("error: " + std::string(msg) + " " + std::to_string(errnum));
}

// A null file or function becomes "-", which keeps it apart from an empty name: ":12:-" has an
// empty file name, "-:0:-" has none. Returning 0 lets the walk go on to the outer frames.
int on_frame(void *data, std::uintptr_t, const char *file, int line, const char *function) {
  static_cast<events *>(data)->list.push_back(std::string(file == nullptr ? "-" : file) + ":" +
                                              std::to_string(line) + ":" + (function == nullptr ? "-" : function));
  return 0;
}

// Keeps the section bytes beside the state because line programs are read at lookup, after add has
// returned. The callbacks get the address of ev, so the object must stay in place, with its
// sections unchanged, until the last lookup.
struct dwarf_run {
  events ev;
  int added = 0;
  backtrace_state *state = nullptr;
  bytes info, abbrev, line, ranges, strs;

  int add() {
    state = backtrace_create_state(nullptr, 0, on_error, &ev);
    fileline fn = nullptr;
    added = backtrace_dwarf_add(state, 0, info.data(), info.size(), line.data(), line.size(), abbrev.data(),
                                abbrev.size(), ranges.empty() ? nullptr : ranges.data(), ranges.size(),
                                strs.empty() ? nullptr : strs.data(), strs.size(), 0, on_error, &ev, &fn);
    return added;
  }
  std::vector<std::string> lookup(std::uintptr_t pc) {
    // Drops what add or an earlier lookup left behind.
    ev.list.clear();
    dwarf_fileline(state, pc, on_frame, on_error, &ev);
    return ev.list;
  }
};

using lines = std::vector<std::string>;

} // namespace

TEST(DwarfReader, NewerUnitVersionIsReportedAndGivesNoDebugInformation) {
  dwarf_run r;
  unit_builder u;
  u.version = 5;
  cu(u, 0x1000, 0x100);
  u.entries.push_back(0);
  r.info = u.finish();
  r.abbrev = abbrevs();
  r.line = line_program({});
  EXPECT_EQ(r.add(), 0);
  // Offset 6 is just past the length (4) and the version (2); the final 0 is the error number from
  // on_error.
  EXPECT_EQ(r.ev.list, (lines{"error: unrecognized DWARF version in .debug_info at 6 0"}));
}

TEST(DwarfReader, LinesAndTheUnitNameBeforeTheFirstRow) {
  dwarf_run r;
  unit_builder u;
  cu(u, 0x1000, 0x100);
  u.entries.push_back(0);
  r.info = u.finish();
  r.abbrev = abbrevs();
  bytes p;
  set_address(p, 0x1010);
  // The line register starts at 1, so adding 9 gives 10.
  advance_line(p, 9);
  copy(p); // 0x1010 line 10
  p.push_back(8); // const_add_pc: (255 - 13) / 14 = 17
  copy(p);        // 0x1021 line 10
  advance_pc(p, 4);
  p.push_back(4); // set_file 0: the empty text
  uleb(p, 0);
  advance_line(p, 2);
  copy(p); // 0x1025 line 12, no file
  advance_pc(p, 0x10);
  end_sequence(p);
  r.line = line_program(p);
  ASSERT_EQ(r.add(), 1);
  EXPECT_EQ(r.lookup(0x1004), (lines{"/src/a.c:0:-"}));
  EXPECT_EQ(r.lookup(0x1020), (lines{"/src/a.c:10:-"}));
  EXPECT_EQ(r.lookup(0x1021), (lines{"/src/a.c:10:-"}));
  EXPECT_EQ(r.lookup(0x1026), (lines{":12:-"}));
  EXPECT_EQ(r.lookup(0x2000), (lines{"-:0:-"}));
}

TEST(DwarfReader, InlinedCallsAreReportedInnermostFirstAtTheirCallSites) {
  dwarf_run r;
  unit_builder u;
  cu(u, 0x1000, 0x100);
  // Taken before the entry is written, so it is where the entry starts; the inlined entry below
  // gets the name "f" through it.
  std::size_t f_decl = u.offset();
  uleb(u.entries, DECL);
  str(u.entries, "f");
  std::size_t g_decl = u.offset();
  uleb(u.entries, DECL);
  str(u.entries, "g");
  uleb(u.entries, SUB); // h
  str(u.entries, "h");
  put(u.entries, 0x1000, 8);
  put(u.entries, 0x100, 4);
  uleb(u.entries, INLINED); // f inlined into h at line 20
  put(u.entries, f_decl, 4);
  put(u.entries, 0x1010, 8);
  put(u.entries, 0x40, 4);
  u.entries.push_back(1);
  u.entries.push_back(20);
  uleb(u.entries, INLINED); // g inlined into f at line 30
  put(u.entries, g_decl, 4);
  put(u.entries, 0x1020, 8);
  put(u.entries, 0x10, 4);
  u.entries.push_back(1);
  u.entries.push_back(30);
  u.entries.push_back(0); // end of g's children
  u.entries.push_back(0); // end of f's children
  u.entries.push_back(0); // end of h's children
  u.entries.push_back(0); // end of the unit's children
  r.info = u.finish();
  r.abbrev = abbrevs();
  bytes p;
  set_address(p, 0x1000);
  copy(p);
  advance_pc(p, 0x20);
  advance_line(p, 39);
  copy(p); // 0x1020 line 40
  advance_pc(p, 0x40);
  end_sequence(p);
  r.line = line_program(p);
  ASSERT_EQ(r.add(), 1);
  EXPECT_EQ(r.lookup(0x1025), (lines{"/src/a.c:40:g", "/src/a.c:30:f", "/src/a.c:20:h"}));
  EXPECT_EQ(r.lookup(0x1015), (lines{"/src/a.c:1:f", "/src/a.c:20:h"}));
  EXPECT_EQ(r.lookup(0x1090), (lines{"/src/a.c:40:h"}));
}

TEST(DwarfReader, ReferenceCyclesEndAndTheNamelessFunctionIsLeftOut) {
  dwarf_run r;
  unit_builder u;
  cu(u, 0x1000, 0x100);
  std::size_t spec = u.offset();
  uleb(u.entries, SPEC); // a specification of itself
  put(u.entries, spec, 4);
  uleb(u.entries, SUB_ORIGIN);
  put(u.entries, spec, 4);
  put(u.entries, 0x1000, 8);
  put(u.entries, 0x100, 4);
  u.entries.push_back(0);
  r.info = u.finish();
  r.abbrev = abbrevs();
  bytes p;
  set_address(p, 0x1000);
  copy(p);
  advance_pc(p, 0x100);
  end_sequence(p);
  r.line = line_program(p);
  ASSERT_EQ(r.add(), 1);
  lines got = r.lookup(0x1004);
  ASSERT_FALSE(got.empty());
  // Only the last report is compared, so earlier ones would not fail the test.
  EXPECT_EQ(got.back(), "/src/a.c:1:-");
}

TEST(DwarfReader, ZeroLineRangeMakesTheLinesUseless) {
  dwarf_run r;
  unit_builder u;
  cu(u, 0x1000, 0x100);
  u.entries.push_back(0);
  r.info = u.finish();
  r.abbrev = abbrevs();
  bytes p;
  set_address(p, 0x1000);
  p.push_back(20); // a special opcode would divide by the line range
  r.line = line_program(p, 0);
  // Succeeds because the line program is not decoded until the first lookup.
  ASSERT_EQ(r.add(), 1);
  lines got = r.lookup(0x1004);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rfind("error: invalid line number program header in .debug_line at ", 0), 0u);
  EXPECT_EQ(got[1], "-:0:-");
  // Read once: the second lookup reports nothing new.
  EXPECT_EQ(r.lookup(0x1004), (lines{"-:0:-"}));
}

TEST(DwarfReader, RangeListBaseChangesAndAdjacentRangesMerge) {
  dwarf_run r;
  unit_builder u;
  uleb(u.entries, CU_RANGES);
  str(u.entries, "b.c");
  str(u.entries, "/src");
  put(u.entries, 0, 4);
  put(u.entries, 0, 4); // ranges at offset 0
  r.info = u.finish();
  r.abbrev = abbrevs();
  put(r.ranges, ~0ull, 8); // new base 0x2000
  put(r.ranges, 0x2000, 8);
  // With the base added, this pair is 0x2010 to 0x2020 and the next 0x2021 to 0x2030.
  put(r.ranges, 0x10, 8);
  put(r.ranges, 0x20, 8);
  put(r.ranges, 0x21, 8); // one past the end of the previous range: merged
  put(r.ranges, 0x30, 8);
  put(r.ranges, 0, 8);
  put(r.ranges, 0, 8);
  bytes p;
  set_address(p, 0x2010);
  copy(p);
  advance_pc(p, 0x20);
  end_sequence(p);
  r.line = line_program(p);
  ASSERT_EQ(r.add(), 1);
  // The file name comes from the line program's a.c, not from the unit's b.c.
  EXPECT_EQ(r.lookup(0x2015), (lines{"/src/a.c:1:-"}));
  // Range ends are exclusive, so 0x2020 belongs to neither range and is found only because they
  // merge.
  EXPECT_EQ(r.lookup(0x2020), (lines{"/src/a.c:1:-"}));
  EXPECT_EQ(r.lookup(0x200f), (lines{"-:0:-"}));
}

TEST(DwarfReader, DamagedSectionsFailCleanly) {
  // A unit longer than its section, and an abbreviation offset past the end.
  dwarf_run r;
  put(r.info, 0x1000, 4);
  put(r.info, 4, 2);
  r.abbrev = abbrevs();
  r.line = line_program({});
  EXPECT_EQ(r.add(), 0);
  // Just two bytes follow the length, so the claimed 0x1000 fails right after it, at offset 4.
  EXPECT_EQ(r.ev.list, (lines{"error: DWARF underflow in .debug_info at 4 0"}));

  dwarf_run s;
  unit_builder u;
  cu(u, 0x1000, 0x10);
  s.info = u.finish();
  // Byte 6 is the lowest of the offset, after length and version. The table is 80 bytes long, so
  // 255 is outside it.
  s.info[6] = 0xff; // abbreviation offset 255
  s.abbrev = abbrevs();
  EXPECT_EQ(s.add(), 0);
  EXPECT_EQ(s.ev.list, (lines{"error: abbrev offset out of range 0"}));
}

TEST(BacktraceAlloc, FreeListAndVectors) {
  backtrace_state *state = backtrace_create_state(nullptr, 0, on_error, nullptr);
  ASSERT_NE(state, nullptr);
  // Drain the free list so that the blocks below are the only ones.
  state->freelist = nullptr;
  void *p = backtrace_alloc(state, 64, nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  backtrace_free(state, p, 16, nullptr, nullptr);
  EXPECT_EQ(state->freelist, p);
  // The 16-byte block serves the smaller request at the same address.
  EXPECT_EQ(backtrace_alloc(state, 12, nullptr, nullptr), p);
  // A 15-byte remainder is dropped.
  state->freelist = nullptr;
  backtrace_free(state, p, 31, nullptr, nullptr);
  EXPECT_EQ(backtrace_alloc(state, 16, nullptr, nullptr), p);
  EXPECT_EQ(state->freelist, nullptr);

  backtrace_vector vec{};
  ASSERT_NE(backtrace_vector_grow(state, 24, on_error, nullptr, &vec), nullptr);
  EXPECT_EQ(vec.size, 24u);
  // size counts the bytes handed out and alc the spare ones, so asking for 24 reserved 384.
  EXPECT_EQ(vec.alc, 384u - 24u);
  ASSERT_NE(backtrace_vector_grow(state, 8000, on_error, nullptr, &vec), nullptr);
  // 24 + 8000 = 8024 bytes are in use; the rest of the 16384 is spare.
  EXPECT_EQ(vec.size + vec.alc, 16384u);
}

TEST(BacktraceSort, SortsInPlace) {
  std::vector<int> v = {5, 3, 9, 1, 1, 7, 0, 8, 2, 6, 4};
  backtrace_qsort(v.data(), v.size(), sizeof(int), [](const void *a, const void *b) {
    return *static_cast<const int *>(a) - *static_cast<const int *>(b);
  });
  EXPECT_EQ(v, (std::vector<int>{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
