// Rich locations: ranges, the cached expansion and fix-it hints.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"
#include "preproc/rich_location.hpp"

namespace {

TEST(RichLocationTest, LocationZeroWithoutTable) {
  rich_location richloc(nullptr, 0);
  EXPECT_EQ(richloc.get_loc(), 0U);
  EXPECT_EQ(richloc.get_num_locations(), 1U);
  expanded_location x = richloc.get_expanded_location(0);
  EXPECT_EQ(x.file, nullptr);
  EXPECT_EQ(x.line, 0);
  EXPECT_EQ(x.column, 0);
  EXPECT_EQ(richloc.extra_range_capacity(), 0);
}

// Three ranges fit in the object, the constructor's included. The fourth allocates a block of 16,
// and 17 extra ranges make it grow to 32. Index 3 is the first in that block and must keep its
// value; an index past the end gives 0.
TEST(RichLocationTest, RangesBeyondThreeGoToAnExtraBlockOf16) {
  rich_location richloc(nullptr, 0);
  richloc.add_range(2, false);
  richloc.add_range(3, false);
  EXPECT_EQ(richloc.extra_range_capacity(), 0);
  richloc.add_range(4, false);
  EXPECT_EQ(richloc.extra_range_capacity(), 16);
  for (int i = 0; i < 16; ++i)
    richloc.add_range(5, false);
  EXPECT_EQ(richloc.extra_range_capacity(), 32);
  EXPECT_EQ(richloc.get_loc(3), 4U);
  EXPECT_EQ(richloc.get_loc(99), 0U);
}

class FixitTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
    linemap_init(&table, BUILTINS_LOCATION);
    line_table = &table;
    linemap_add(&table, LC_ENTER, 0, "f.c", 1);
    // Has to come before col(), which gives positions on the line started last.
    linemap_line_start(&table, 1, 100);
  }
  void TearDown() override {
    line_table = nullptr;
    diagnostic_finish(global_dc);
  }
  source_location col(unsigned c) { return linemap_position_for_column(&table, c); }
  line_maps table{};
};

// The ranges at columns 5 and 6 touch, so the second extends the first hint to "abcd" ending at
// column 6. Column 8 leaves a gap at 7 and starts a new hint.
TEST_F(FixitTest, AdjacentReplacementsMerge) {
  source_location c5 = col(5), c6 = col(6), c8 = col(8);
  rich_location richloc(&table, c5);
  richloc.add_fixit_replace(source_range::from_location(c5), "ab");
  richloc.add_fixit_replace(source_range::from_location(c6), "cd");
  ASSERT_EQ(richloc.get_num_fixit_hints(), 1U);
  const fixit_replace *hint = static_cast<const fixit_replace *>(richloc.get_fixit_hint(0));
  EXPECT_STREQ(hint->get_string(), "abcd");
  EXPECT_EQ(hint->get_range().m_finish, c6);
  richloc.add_fixit_replace(source_range::from_location(c8), "x");
  EXPECT_EQ(richloc.get_num_fixit_hints(), 2U);
}

// The hints form one edit, so one that cannot be offered, here text with a newline in the middle,
// also discards those before it and blocks those after it.
TEST_F(FixitTest, ImpossibleFixitDropsAllAndRefusesMore) {
  source_location c5 = col(5);
  rich_location richloc(&table, c5);
  richloc.add_fixit_insert_before(c5, "x");
  EXPECT_EQ(richloc.get_num_fixit_hints(), 1U);
  richloc.add_fixit_insert_before(c5, "two\nlines");
  EXPECT_TRUE(richloc.seen_impossible_fixit_p());
  EXPECT_EQ(richloc.get_num_fixit_hints(), 0U);
  richloc.add_fixit_replace(source_range::from_location(c5), "y");
  EXPECT_EQ(richloc.get_num_fixit_hints(), 0U);

  rich_location far(&table, c5);
  far.add_fixit_remove(source_range::from_location(0x60000001));
  EXPECT_TRUE(far.seen_impossible_fixit_p());
}

TEST_F(FixitTest, InsertAfterAcceptsNewlinesAndAffectsItsLine) {
  source_location c5 = col(5);
  rich_location richloc(&table, c5);
  richloc.add_fixit_insert_after(c5, ";\n");
  ASSERT_EQ(richloc.get_num_fixit_hints(), 1U);
  const fixit_hint *hint = richloc.get_fixit_hint(0);
  EXPECT_EQ(hint->get_kind(), fixit_hint::INSERT);
  // Inserting after column 5 is stored as inserting before column 6.
  EXPECT_EQ(expand_location(hint->get_start_loc()).column, 6);
  const char *file = expand_location(c5).file;
  EXPECT_TRUE(hint->affects_line_p(file, 1));
  EXPECT_FALSE(hint->affects_line_p(file, 2));
  // The same name in another buffer does not match: files are compared by pointer, so callers must
  // pass the one an expansion gave them.
  std::string other_copy = file;
  EXPECT_FALSE(hint->affects_line_p(other_copy.c_str(), 1));
}

TEST_F(FixitTest, ColumnOverrideReplacesTheCachedColumn) {
  rich_location richloc(&table, col(5));
  EXPECT_EQ(richloc.get_expanded_location(0).column, 5);
  richloc.override_column(9);
  EXPECT_EQ(richloc.get_expanded_location(0).column, 9);
  // Moves the range to column 3, which makes the cached expansion stale; the override still
  // applies to the new one, so 9 remains.
  richloc.set_range(&table, 0, col(3), true);
  EXPECT_EQ(richloc.get_expanded_location(0).column, 9);
}

} // namespace
