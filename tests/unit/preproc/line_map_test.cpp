// Line maps: allocation of ordinary and macro locations, their decoding,
// packed ranges and ad-hoc locations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/line_map.hpp"

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

// Checks how a line table hands out source locations and turns them back into file, line, column,
// range and attached data. Cases mostly enter a file with linemap_add, start a line with
// linemap_line_start and then ask for columns, an order the table needs because each step builds
// on the one before. Ordinary locations grow upwards from the reserved ones, macro locations
// downwards from the top. The fixture also publishes its table through the global line_table,
// since expand_location takes no table argument, and withdraws it before the table is destroyed.
class LineMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
    linemap_init(&table, BUILTINS_LOCATION);
    line_table = &table;
  }
  void TearDown() override {
    line_table = nullptr;
    diagnostic_finish(global_dc);
  }
  // The braces zero the members before linemap_init runs. The test framework builds a new fixture
  // object for each test, so no locations carry over.
  line_maps table{};
};

// Runs without the fixture, as both queries must accept a null table: one answers false, the other
// gives a null map.
TEST(LineMapAbsentTest, NoTableMeansNoSystemHeader) {
  EXPECT_FALSE(linemap_location_in_system_header_p(nullptr, 0));
  EXPECT_FALSE(linemap_location_in_system_header_p(nullptr, 1));
  EXPECT_EQ(linemap_lookup(nullptr, 5), nullptr);
}

TEST_F(LineMapTest, FirstMapStartsAtRangeBoundary) {
  EXPECT_EQ(table.highest_location, 1U);
  // Has to be set before linemap_add, which aligns the start of the new map. Five range bits need
  // a multiple of 32, and the first one above the highest location, 1, is 32.
  table.default_range_bits = 5;
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  EXPECT_EQ(table.info_ordinary.maps[0].start_location, 32U);
  EXPECT_EQ(table.depth, 1U);
  // -1 marks a file that no other file includes.
  EXPECT_EQ(table.info_ordinary.maps[0].included_from, -1);
}

TEST_F(LineMapTest, ColumnBitsFollowTheHint) {
  struct {
    unsigned hint;
    unsigned bits;
    // The kept hint is the power of two that the bits can hold: 200 needs 8 bits and is kept as
    // 256, 127 fits in 7 and is kept as 128. 5000 is too wide, so the map gets no column bits and
    // the hint becomes 0.
    unsigned kept;
  } cases[] = {{200, 8, 256}, {127, 7, 128}, {5000, 0, 0}};
  for (const auto &c : cases) {
    linemap_add(&table, LC_ENTER, 0, "a.c", 1);
    linemap_line_start(&table, 1, c.hint);
    const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(&table);
    EXPECT_EQ(map->m_column_and_range_bits, c.bits) << c.hint;
    EXPECT_EQ(table.max_column_hint, c.kept) << c.hint;
    // Leaving the file makes the next pass enter it anew, so each hint meets a fresh map and not
    // the width chosen before.
    linemap_add(&table, LC_LEAVE, 0, nullptr, 0);
  }
}

TEST_F(LineMapTest, LineJumpsStayInTheMapOrStartANewOne) {
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  // A hint of 3000 needs 12 bits, as 2048 is too small and 4096 is enough. Each line of this map
  // therefore takes 4096 locations.
  source_location l1 = linemap_line_start(&table, 1, 3000);
  EXPECT_EQ(LINEMAPS_LAST_ORDINARY_MAP(&table)->m_column_and_range_bits, 12U);
  unsigned maps = LINEMAPS_ORDINARY_USED(&table);
  source_location l12 = linemap_line_start(&table, 12, 100);
  EXPECT_EQ(LINEMAPS_ORDINARY_USED(&table), maps);
  // 11 lines further on at 4096 locations each. The smaller hint of 100 did not narrow the map, or
  // the distance would be shorter.
  EXPECT_EQ(l12, l1 + (11U << 12));
  linemap_line_start(&table, 112, 100);
  EXPECT_EQ(LINEMAPS_ORDINARY_USED(&table), maps + 1);
  EXPECT_EQ(LINEMAPS_LAST_ORDINARY_MAP(&table)->to_line, 112U);
}

TEST_F(LineMapTest, PositionsExpandToLineAndColumn) {
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  linemap_line_start(&table, 1, 100);
  source_location a = linemap_position_for_column(&table, 7);
  linemap_line_start(&table, 3, 100);
  source_location b = linemap_position_for_column(&table, 2);
  expanded_location xa = expand_location(a), xb = expand_location(b);
  EXPECT_STREQ(xa.file, "a.c");
  EXPECT_EQ(xa.line, 1);
  EXPECT_EQ(xa.column, 7);
  EXPECT_EQ(xb.line, 3);
  EXPECT_EQ(xb.column, 2);
  // The sign is the reverse of strcmp's: the result is positive when the first location comes
  // before the second.
  EXPECT_GT(linemap_compare_locations(&table, a, b), 0);
  EXPECT_LT(linemap_compare_locations(&table, b, a), 0);
  EXPECT_EQ(linemap_position_for_loc_and_offset(&table, a, 0), a);
  // Location 1 is reserved and has no columns to move along, so it comes back unchanged whatever
  // the offset.
  EXPECT_EQ(linemap_position_for_loc_and_offset(&table, 1, 3), 1U);
  EXPECT_EQ(expand_location(linemap_position_for_loc_and_offset(&table, a, 3)).column, 10);
  source_location highest;
  ASSERT_TRUE(linemap_get_file_highest_location(&table, "a.c", &highest));
  EXPECT_EQ(highest, table.highest_location);
  // A file that was never entered gives false.
  EXPECT_FALSE(linemap_get_file_highest_location(&table, "b.c", &highest));
}

TEST_F(LineMapTest, ReservedLocationsExpand) {
  expanded_location x0 = expand_location(0);
  EXPECT_EQ(x0.file, nullptr);
  EXPECT_EQ(x0.line, 0);
  EXPECT_EQ(x0.column, 0);
  EXPECT_STREQ(expand_location(1).file, "<built-in>");
}

TEST_F(LineMapTest, RangesPackOrGoToTheAdhocTable) {
  // Five low bits of each location are set aside for a packed range, so neighbouring columns lie
  // 32 locations apart and a range can reach at most 31 columns further.
  table.default_range_bits = 5;
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  linemap_line_start(&table, 1, 100);
  source_location start = linemap_position_for_column(&table, 3);
  source_location near_end = linemap_position_for_column(&table, 6);
  source_location far_end = linemap_position_for_column(&table, 43);

  source_location packed = get_combined_adhoc_loc(&table, start, source_range::from_locations(start, near_end), nullptr);
  EXPECT_FALSE(IS_ADHOC_LOC(packed));
  // The range ends 3 columns after its start (6 - 3), and that distance is stored in the low bits.
  EXPECT_EQ(packed, start | 3U);
  EXPECT_EQ(get_range_from_loc(&table, packed).m_finish, near_end);
  EXPECT_EQ(get_pure_location(&table, packed), start);
  EXPECT_EQ(table.num_optimized_ranges, 1U);

  // Here the distance is 43 - 3 = 40 columns, too much for five bits, so the range goes to the
  // ad-hoc table.
  source_location adhoc = get_combined_adhoc_loc(&table, start, source_range::from_locations(start, far_end), nullptr);
  EXPECT_TRUE(IS_ADHOC_LOC(adhoc));
  EXPECT_EQ(get_range_from_loc(&table, adhoc).m_finish, far_end);
  EXPECT_EQ(get_location_from_adhoc_loc(&table, adhoc), start);

  // Only its address is used. A data pointer cannot be packed, so even a range of a single point
  // needs an ad-hoc entry.
  int block;
  source_location with_data = get_combined_adhoc_loc(&table, start, source_range::from_location(start), &block);
  EXPECT_TRUE(IS_ADHOC_LOC(with_data));
  EXPECT_EQ(get_data_from_adhoc_loc(&table, with_data), &block);
  EXPECT_EQ(get_combined_adhoc_loc(&table, start, source_range::from_location(start), &block), with_data);
  EXPECT_EQ(expand_location(with_data).data, &block);
  // A single point without data adds nothing to the location, so the location itself is returned;
  // the same holds for 0 below.
  EXPECT_EQ(get_combined_adhoc_loc(&table, start, source_range::from_location(start), nullptr), start);
  EXPECT_EQ(get_combined_adhoc_loc(&table, 0, source_range::from_location(0), nullptr), 0U);
}

TEST_F(LineMapTest, AdhocEntriesKeepTheirAnswersAsTheTableGrows) {
  // Many entries on few locations crowd the buckets of one line and make
  // the index grow several times; every triple still gives back the entry
  // it was first given, and entries with and without data stay apart.
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  std::vector<source_location> locs;
  for (unsigned line = 1; line <= 40; ++line) {
    linemap_line_start(&table, line, 100);
    for (unsigned col = 1; col <= 90; col += 3)
      locs.push_back(linemap_position_for_column(&table, col));
  }
  int blocks[2];
  // Keeps each triple with the location first returned for it, for comparison once the index has
  // grown.
  struct made {
    source_location locus, finish;
    void *data;
    source_location adhoc;
  };
  std::vector<made> all;
  for (source_location l : locs)
    for (unsigned len = 1; len <= 3; ++len)
      for (void *data : {(void *)nullptr, (void *)&blocks[0], (void *)&blocks[1]}) {
        // With no range bits set in this test, ranges cannot be packed and even entries without
        // data go to the table. 40 lines of 30 columns, 3 lengths and 3 data values make 10800
        // entries. The hint of 100 gives 7 column bits, so the furthest end, column 91, stays on
        // its line.
        source_location a = get_combined_adhoc_loc(&table, l, source_range::from_locations(l, l + len), data);
        ASSERT_TRUE(IS_ADHOC_LOC(a));
        all.push_back({l, l + len, data, a});
      }
  EXPECT_EQ(table.location_adhoc_data_map.curr_loc, all.size());
  for (const made &m : all) {
    EXPECT_EQ(get_combined_adhoc_loc(&table, m.locus, source_range::from_locations(m.locus, m.finish), m.data),
              m.adhoc);
    EXPECT_EQ(get_location_from_adhoc_loc(&table, m.adhoc), m.locus);
    EXPECT_EQ(get_range_from_loc(&table, m.adhoc).m_finish, m.finish);
    EXPECT_EQ(get_data_from_adhoc_loc(&table, m.adhoc), m.data);
  }
  // Rebuilds the index from the stored entries. Lookups must still find them, and the unchanged
  // count at the end shows that none was added twice.
  rebuild_location_adhoc_htab(&table);
  for (const made &m : all)
    EXPECT_EQ(get_combined_adhoc_loc(&table, m.locus, source_range::from_locations(m.locus, m.finish), m.data),
              m.adhoc);
  EXPECT_EQ(table.location_adhoc_data_map.curr_loc, all.size());
}

TEST_F(LineMapTest, IncludesAndSystemHeaders) {
  linemap_add(&table, LC_ENTER, 0, "main.c", 1);
  linemap_line_start(&table, 4, 100);
  source_location in_main = linemap_position_for_column(&table, 1);
  // The 1 marks sys.h as a system header; the mark holds for locations in this map and not for
  // those of main.c.
  linemap_add(&table, LC_ENTER, 1, "sys.h", 1);
  linemap_line_start(&table, 2, 100);
  source_location in_sys = linemap_position_for_column(&table, 1);
  EXPECT_TRUE(linemap_location_in_system_header_p(&table, in_sys));
  EXPECT_FALSE(linemap_location_in_system_header_p(&table, in_main));
  EXPECT_EQ(table.depth, 2U);

  testing::internal::CaptureStderr();
  linemap_check_files_exited(&table);
  // main.c is still open as well, but the outermost file is not reported.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "line-map: file \"sys.h\" entered but not left\n");

  const line_map *back = linemap_add(&table, LC_LEAVE, 0, nullptr, 0);
  const line_map_ordinary *ord = static_cast<const line_map_ordinary *>(back);
  EXPECT_STREQ(ord->to_file, "main.c");
  EXPECT_EQ(ord->to_line, 4U);
  EXPECT_EQ(table.depth, 1U);
  // Leaving the outermost file has nowhere to return to, so no map is made and the result is null.
  EXPECT_EQ(linemap_add(&table, LC_LEAVE, 0, nullptr, 0), nullptr);
  EXPECT_EQ(table.depth, 0U);
}

TEST_F(LineMapTest, MacroExpansionsResolve) {
  linemap_add(&table, LC_ENTER, 0, "m.c", 1);
  linemap_line_start(&table, 1, 100);
  source_location definition = linemap_position_for_column(&table, 9);
  linemap_line_start(&table, 5, 100);
  source_location expansion = linemap_position_for_column(&table, 3);
  // Only the name is filled in, which is all that the queries below read from the node.
  cpp_hashnode node{};
  node.ident.str = (const unsigned char *)"MAX";
  node.ident.len = 3;
  const line_map_macro *map = linemap_enter_macro(&table, &node, expansion, 2);
  ASSERT_NE(map, nullptr);
  // Macro maps are taken from the top of the location space downwards, so a map for two tokens
  // starts 2 below the maximum.
  EXPECT_EQ(map->start_location, MAX_SOURCE_LOCATION - 2);
  source_location tok0 = linemap_add_macro_token(map, 0, definition, definition);
  source_location tok1 = linemap_add_macro_token(map, 1, definition + 1, definition + 1);
  EXPECT_EQ(linemap_lookup(&table, tok1), map);
  EXPECT_STREQ(linemap_map_get_macro_name(map), "MAX");
  EXPECT_TRUE(linemap_location_from_macro_expansion_p(&table, tok0));
  EXPECT_TRUE(linemap_location_from_macro_definition_p(&table, tok0));
  EXPECT_EQ(linemap_resolve_location(&table, tok0, LRK_MACRO_EXPANSION_POINT, nullptr), expansion);
  EXPECT_EQ(linemap_resolve_location(&table, tok1, LRK_SPELLING_LOCATION, nullptr), definition + 1);
  EXPECT_EQ(expand_location(tok0).line, 5);
  EXPECT_EQ(expand_location_to_spelling_point(tok0).line, 1);
  EXPECT_EQ(linemap_get_expansion_line(&table, tok1), 5);
  // Tokens of one expansion are ordered by their index, so the result is the distance from token 0
  // to token 1.
  EXPECT_EQ(linemap_compare_locations(&table, tok0, tok1), 1);
}

TEST_F(LineMapTest, ExpandingAMacroLocationIsAnInternalError) {
  linemap_add(&table, LC_ENTER, 0, "m.c", 1);
  linemap_line_start(&table, 1, 100);
  // No macro is entered here: lying far above the highest ordinary location is enough for the
  // value to count as a macro location. The call runs in a child process, whose exit status and
  // stderr are checked.
  EXPECT_EXIT(linemap_expand_location(&table, LINEMAPS_LAST_ORDINARY_MAP(&table), 0x7FFFFF00),
              ExitedWithCode(4), HasSubstr("internal compiler error: in linemap_expand_location"));
}

TEST_F(LineMapTest, Dumps) {
  linemap_add(&table, LC_ENTER, 0, "a.c", 1);
  std::FILE *f = std::tmpfile();
  line_table_dump(f, &table, 1, 0);
  // C requires repositioning a stream between writing and reading, and the dump is to be read from
  // its start.
  std::rewind(f);
  char buf[512] = {};
  // One byte less than the buffer is read; as it was zeroed, the text stays terminated even when
  // the dump fills it.
  std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  std::string text = buf;
  EXPECT_THAT(text, HasSubstr("# of ordinary maps:  1\n# of macro maps:     0\nInclude stack depth: 1\n"));
  EXPECT_THAT(text, HasSubstr("REASON: LC_ENTER - SYSP: no\nFile: a.c:1\nIncluded from: [-1] None\n\n"));
}

} // namespace
