// The edit context: fix-it hints applied to copies of source lines, the
// edited contents of files and unified diffs that GNU patch applies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/edit_context.hpp"
#include "diag/input.hpp"
#include "preproc/line_map.hpp"

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Source files of the tests and the locations of every line and column of
// them (columns 1 to 40), made in the order the line table needs.
class EditContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
    linemap_init(&table, BUILTINS_LOCATION);
    line_table = &table;
  }
  void TearDown() override {
    diagnostic_finish(global_dc);
    line_table = nullptr;
  }

  // Writes the file and maps its lines; returns its path.
  std::string add_file(const std::string &name, const std::string &contents, int lines) {
    std::string path = std::string(ZORV_TEST_BINARY_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary) << contents;
    diagnostics_file_cache_forcibly_evict_file(path.c_str());
    paths.push_back(path);
    linemap_add(&table, LC_ENTER, 0, paths.back().c_str(), 1);
    std::vector<std::vector<source_location>> file_locs(std::size_t(lines) + 1);
    for (int l = 1; l <= lines; ++l) {
      linemap_line_start(&table, linenum_type(l), 100);
      file_locs[std::size_t(l)].push_back(0);
      for (unsigned c = 1; c <= 40; ++c)
        file_locs[std::size_t(l)].push_back(linemap_position_for_column(&table, c));
    }
    linemap_add(&table, LC_LEAVE, 0, nullptr, 0);
    locs.push_back(file_locs);
    return path;
  }
  source_location at(std::size_t file, int line, int column) { return locs[file][std::size_t(line)][std::size_t(column)]; }

  static std::string numbered(int lines, bool final_newline = true) {
    std::string s;
    for (int l = 1; l <= lines; ++l)
      s += "line " + std::to_string(l) + (l < lines || final_newline ? "\n" : "");
    return s;
  }

  std::string content(edit_context &ec, const std::string &path) {
    char *c = ec.get_content(path.c_str());
    std::string r = c != nullptr ? c : "<none>";
    std::free(c);
    return r;
  }
  std::string diff(edit_context &ec, bool names = true) {
    char *d = ec.generate_diff(names);
    std::string r = d != nullptr ? d : "<none>";
    std::free(d);
    return r;
  }

  line_maps table{};
  std::vector<std::string> paths{};
  std::vector<std::vector<std::vector<source_location>>> locs;
};

TEST_F(EditContextTest, InsertionsAndReplacementsOnOneLine) {
  std::string path = add_file("a.c", "int x = 1;\nreturn;\n", 2);
  edit_context ec;
  rich_location r(&table, at(0, 1, 5));
  r.add_fixit_insert_before(at(0, 1, 1), "static ");
  r.add_fixit_insert_before(at(0, 1, 5), "/*b*/");
  r.add_fixit_replace(source_range::from_location(at(0, 1, 9)), "42");
  ec.add_fixits(&r);
  EXPECT_EQ(content(ec, path), "static int /*b*/x = 42;\nreturn;\n");
  // Columns of the unedited line, as they lie in the edited one.
  EXPECT_EQ(ec.get_effective_column(path.c_str(), 1, 1), 8);
  EXPECT_EQ(ec.get_effective_column(path.c_str(), 1, 10), 23);
  EXPECT_EQ(ec.get_effective_column(path.c_str(), 2, 3), 3);
  EXPECT_EQ(diff(ec), "--- " + path + "\n+++ " + path +
                          "\n@@ -1,2 +1,2 @@\n-int x = 1;\n+static int /*b*/x = 42;\n return;\n");
  EXPECT_EQ(content(ec, "other.c"), "<none>");
}

TEST_F(EditContextTest, HintsThatCannotBeAppliedInvalidateTheContext) {
  std::string path = add_file("b.c", "abc\ndef\n", 2);
  struct failing {
    const char *what;
    source_location start, finish;
  } cases[] = {
      {"across two lines", at(0, 1, 2), at(0, 2, 1)},
      {"past the end of the line", at(0, 1, 2), at(0, 1, 9)},
      {"finish before start", at(0, 1, 3), at(0, 1, 2)},
  };
  for (const failing &c : cases) {
    edit_context ec;
    rich_location r(&table, c.start);
    source_range range;
    range.m_start = c.start;
    range.m_finish = c.finish;
    r.add_fixit_replace(range, "x");
    ec.add_fixits(&r);
    EXPECT_EQ(content(ec, path), "<none>") << c.what;
    EXPECT_EQ(diff(ec), "<none>") << c.what;
    // Later hints change nothing.
    rich_location good(&table, at(0, 2, 1));
    good.add_fixit_insert_before(at(0, 2, 1), "y");
    ec.add_fixits(&good);
    EXPECT_EQ(diff(ec), "<none>") << c.what;
  }
  edit_context ec;
  rich_location r(&table, at(0, 1, 1));
  r.add_fixit_insert_before(at(0, 1, 9), "z"); // beyond the end of "abc"
  ec.add_fixits(&r);
  EXPECT_EQ(content(ec, path), "<none>");
}

// Edits 6 lines apart share a hunk; 7 lines apart they do not. Each diff,
// applied by GNU patch to the original, gives the edited contents.
TEST_F(EditContextTest, HunksAndPatch) {
  std::string text = numbered(25, false);
  std::string path = add_file("c.txt", text, 25);
  struct hunk_case {
    int first, second;
    std::vector<std::string> headers;
  } cases[] = {
      {10, 16, {"@@ -7,13 +7,13 @@"}},
      {10, 17, {"@@ -7,7 +7,7 @@", "@@ -14,7 +14,7 @@"}},
      {2, 24, {"@@ -1,5 +1,5 @@", "@@ -21,5 +21,5 @@"}},
      {11, 12, {"@@ -8,8 +8,8 @@"}},
  };
  int n = 0;
  for (const hunk_case &c : cases) {
    edit_context ec;
    rich_location r(&table, at(0, c.first, 1));
    r.add_fixit_replace(source_range::from_location(at(0, c.first, 1)), "L");
    r.add_fixit_insert_after(at(0, c.second, 6), "!");
    ec.add_fixits(&r);
    std::string d = diff(ec);
    std::vector<std::string> headers;
    for (std::size_t at = d.find("@@ -"); at != std::string::npos; at = d.find("@@ -", at + 1)) {
      headers.push_back(d.substr(at, d.find('\n', at) - at));
      at = d.find('\n', at);
    }
    EXPECT_EQ(headers, c.headers) << d;
    std::string edited = content(ec, path);
    EXPECT_EQ(edited.back(), c.second == 25 ? '!' : std::to_string(25).back()) << edited;
    // GNU patch turns the original into the edited contents.
    std::string base = std::string(ZORV_TEST_BINARY_DIR) + "/p" + std::to_string(n++);
    std::ofstream(base + ".orig", std::ios::binary) << text;
    std::ofstream(base + ".diff", std::ios::binary) << d;
    std::string command = "patch -s -o '" + base + ".out' '" + base + ".orig' < '" + base + ".diff'";
    ASSERT_EQ(std::system(command.c_str()), 0) << d;
    EXPECT_EQ(read_file(base + ".out"), edited) << d;
  }
  // Edited lines next to each other: all old texts, then all new ones.
  edit_context ec;
  rich_location r(&table, at(0, 4, 1));
  r.add_fixit_insert_before(at(0, 4, 1), "a");
  rich_location r2(&table, at(0, 5, 1));
  r2.add_fixit_insert_before(at(0, 5, 1), "b");
  ec.add_fixits(&r);
  ec.add_fixits(&r2);
  EXPECT_EQ(diff(ec, false), "@@ -1,8 +1,8 @@\n line 1\n line 2\n line 3\n-line 4\n-line 5\n+aline 4\n+bline 5\n"
                             " line 6\n line 7\n line 8\n");
}

TEST_F(EditContextTest, FilesInNameOrderAndTheLastLine) {
  std::string b = add_file("z.txt", "one\ntwo", 2);
  std::string a = add_file("y.txt", "three\n", 1);
  edit_context ec;
  rich_location r(&table, at(0, 2, 1));
  r.add_fixit_insert_before(at(0, 2, 1), "2:");
  ec.add_fixits(&r);
  rich_location r2(&table, at(1, 1, 1));
  r2.add_fixit_replace(source_range::from_location(at(1, 1, 1)), "T");
  ec.add_fixits(&r2);
  EXPECT_EQ(content(ec, b), "one\n2:two");
  EXPECT_EQ(content(ec, a), "Three\n");
  std::string d = diff(ec);
  EXPECT_LT(d.find("--- " + a), d.find("--- " + b)) << d;
  // The last line has no newline, and the diff says so after both its
  // texts.
  EXPECT_NE(d.find("-two\n\\ No newline at end of file\n+2:two\n\\ No newline at end of file\n"),
            std::string::npos)
      << d;
}

// A diagnostic reported while the context holds an edit context hands it
// its hints; finishing the diagnostics releases it.
TEST_F(EditContextTest, DiagnosticsApplyTheirHints) {
  std::string path = add_file("d.c", "int main() { return 0 }\n", 1);
  global_dc->edit_context_ptr = new edit_context;
  rich_location r(&table, at(0, 1, 22));
  r.add_fixit_insert_after(at(0, 1, 21), ";");
  testing::internal::CaptureStderr();
  warning_at_rich_loc(&r, 0, "expected %qs", ";");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(content(*global_dc->edit_context_ptr, path), "int main() { return 0; }\n");
}

} // namespace
