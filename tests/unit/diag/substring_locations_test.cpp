// Locations of substrings of string literals, found by reading the
// literals again from their source lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/line_map.hpp"

namespace {

// Maps byte indexes in a string literal's value back to source columns and checks the reason given
// when that is impossible. SetUp writes the literals to a file and connects a line table and a
// cpp_reader to it; at() and literal() build the literals' locations, and substring() turns the
// lookup's result into short text. The lookup reads the source again, so file contents and columns
// must agree. Returning true here keeps the reader's own errors out of the way, leaving the
// lookup's failure text to be compared.
bool ignore_reports(cpp_reader *, int, int, rich_location *, const char *, va_list *) { return true; }

class SubstringTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
    linemap_init(&table, BUILTINS_LOCATION);
    line_table = &table;
    path = std::string(ZORV_TEST_BINARY_DIR) + "/strings.c";
    std::FILE *f = std::fopen(path.c_str(), "w");
    // The columns noted beside these lines are used as numbers throughout the tests, so a change
    // to the text moves them.
    std::fputs("const char *s = \"ab\\u00e9c\";\n"     // line 1: the literal at columns 17-27
               "  f(\"ab\" \"cd\", u8\"xy\");\n"          // line 2: pieces at 5-8 and 10-13, u8 at 16-21
               "short\n",                               // line 3
               f);
    std::fclose(f);
    linemap_add(&table, LC_ENTER, 0, path.c_str(), 1);
    pfile = cpp_create_reader(CLK_WUJC11, nullptr, &table);
    cpp_get_callbacks(pfile)->error = ignore_reports;
    cpp_init_iconv(pfile);
  }
  void TearDown() override {
    cpp_destroy(pfile);
    diagnostic_finish(global_dc);
    line_table = nullptr;
  }

  source_location at(linenum_type line, unsigned int col) {
    // Column positions refer to the line started last, so a line is started whenever the number
    // changes. The initial 0 matches no line and makes the first call start one.
    if (line != cur_line)
      linemap_line_start(&table, line, 100);
    cur_line = line;
    return linemap_position_for_column(&table, col);
  }
  // The caret is placed at the start, and both ends are kept in an ad-hoc location that the lookup
  // can take apart again.
  source_location literal(source_location start, source_location finish) {
    return get_combined_adhoc_loc(&table, start, source_range::from_locations(start, finish), nullptr);
  }
  source_location literal(linenum_type line, unsigned int first, unsigned int last) {
    source_location start = at(line, first);
    return literal(start, at(line, last));
  }

  // "caret start-finish" columns of the substring, or the failure text.
  std::string substring(source_location strloc, int caret, int start, int end, cpp_ttype type = CPP_STRING,
                        string_concat_db *concats = nullptr) {
    source_location loc = 0;
    // A null result means success, and loc then carries both the caret and the range. Otherwise
    // the result is the reason for the failure.
    const char *err = get_source_location_for_substring(pfile, concats, strloc, type, caret, start, end, &loc);
    if (err != nullptr)
      return err;
    source_range r = get_range_from_loc(line_table, loc);
    return std::to_string(expand_location(loc).column) + " " + std::to_string(expand_location(r.m_start).column) +
           "-" + std::to_string(expand_location(r.m_finish).column);
  }

  line_maps table{};
  cpp_reader *pfile = nullptr;
  std::string path;
  linenum_type cur_line = 0;
};

TEST_F(SubstringTest, CharactersOfOneLiteral) {
  source_location s = literal(1, 17, 27);
  // Indexes count bytes of the value: a is 0, b is 1, the two-byte escape 2 and 3, c is 4 and the
  // NUL 5.
  EXPECT_EQ(substring(s, 0, 0, 1), "18 18-19");
  // Both bytes of the UCN cover the whole escape.
  EXPECT_EQ(substring(s, 2, 2, 3), "20 20-25");
  EXPECT_EQ(substring(s, 4, 0, 4), "26 18-26");
  // The terminating NUL is the closing quote.
  EXPECT_EQ(substring(s, 5, 5, 5), "27 27-27");
  // Index 5 is the last valid one. Each call puts a single index out of range, so the text shows
  // which was refused.
  EXPECT_EQ(substring(s, 6, 0, 0), "caret_idx out of range");
  EXPECT_EQ(substring(s, 0, 6, 0), "start_idx out of range");
  EXPECT_EQ(substring(s, 0, 0, 6), "end_idx out of range");
  EXPECT_EQ(substring(s, -1, 0, 0), "caret_idx out of range");
}

TEST_F(SubstringTest, ConcatenatedPiecesAndPrefixes) {
  source_location first = literal(2, 5, 8);
  source_location second = literal(2, 10, 13);
  source_location u8 = literal(2, 16, 21);
  string_concat_db db;
  source_location pieces[2] = {first, second};
  db.record_string_concatenation(2, pieces);
  // The joined value is "abcd" with one NUL at index 4. Index 2 is c at column 11, and the range
  // from b to d spans the gap between the pieces, columns 7 to 12.
  EXPECT_EQ(substring(first, 2, 1, 3, CPP_STRING, &db), "11 7-12");
  EXPECT_EQ(substring(first, 4, 4, 4, CPP_STRING, &db), "13 13-13");
  // Without the record only the first piece is read.
  EXPECT_EQ(substring(first, 2, 2, 2), "8 8-8");
  // The u8 prefix takes up columns but no indexes: index 0 is x at column 19.
  EXPECT_EQ(substring(u8, 1, 0, 1, CPP_UTF8STRING), "20 19-20");
}

TEST_F(SubstringTest, LocationsThatCannotBeRead) {
  source_location s = literal(1, 17, 27);
  EXPECT_EQ(substring(0, 0, 0, 0), "unknown location");

  // Set back to 2 below, as any other value would hide the failures tested after it.
  cpp_get_options(pfile)->track_macro_expansion = 1;
  EXPECT_EQ(substring(s, 0, 0, 0), "track_macro_expansion != 2");
  cpp_get_options(pfile)->track_macro_expansion = 2;

  source_location on_line_3 = at(3, 1);
  // get_range_from_loc strips the literal's range, leaving the plain location of its first column.
  EXPECT_EQ(substring(literal(get_range_from_loc(&table, s).m_start, on_line_3), 0, 0, 0), "range endpoints are on different lines");
  EXPECT_EQ(substring(literal(at(3, 4), at(3, 2)), 0, 0, 0), "range endpoints are reversed");
  EXPECT_EQ(substring(literal(3, 1, 9), 0, 0, 0), "line is not wide enough");
  EXPECT_EQ(substring(literal(3, 1, 5), 0, 0, 0), "cpp_interpret_string_1 failed");
  EXPECT_EQ(substring(literal(at(3, 1), LINE_MAP_MAX_LOCATION_WITH_COLS + 1), 0, 0, 0),
            "range ends after LINE_MAP_MAX_LOCATION_WITH_COLS");
  EXPECT_EQ(substring(literal(LINE_MAP_MAX_LOCATION_WITH_COLS + 1, LINE_MAP_MAX_LOCATION_WITH_COLS + 2), 0, 0, 0),
            "range starts after LINE_MAP_MAX_LOCATION_WITH_COLS");

  // A location inside a macro map belongs to an expansion, not to text in a file.
  const line_map_macro *macro = linemap_enter_macro(&table, nullptr, s, 1);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(substring(MAP_START_LOCATION(macro), 0, 0, 0), "macro expansion");

  source_location in_first_file = at(3, 1);
  linemap_add(&table, LC_ENTER, 0, "missing.c", 1);
  cur_line = 0;
  source_location in_missing = at(1, 3);
  EXPECT_EQ(substring(literal(in_first_file, in_missing), 0, 0, 0), "range endpoints are in different files");
  EXPECT_EQ(substring(literal(1, 1, 3), 0, 0, 0), "unable to read source line");

  // Left until last because it also blocks the literal that could be read before.
  table.seen_line_directive = true;
  EXPECT_EQ(substring(s, 0, 0, 0), "seen line directive");
}

TEST_F(SubstringTest, ExecutionSetMustBeTheSourceSet) {
  cpp_get_options(pfile)->narrow_charset = "ISO-8859-1";
  // The converters are set up from the options, so the new charset takes effect when this runs
  // again.
  cpp_init_iconv(pfile);
  source_location s = literal(1, 17, 27);
  EXPECT_EQ(substring(s, 0, 0, 0), "execution character set != source character set");
  // The type passed in selects the converter, and UTF-8 strings do not depend on the narrow
  // charset.
  EXPECT_EQ(substring(s, 0, 0, 0, CPP_UTF8STRING), "18 18-18");
}

}  // namespace
