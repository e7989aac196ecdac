// The source-line cache.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"

namespace {

// Mode "w" empties an existing file, so a second call with the same name replaces the contents.
std::string temp_file(const std::string &name, const std::string &contents) {
  std::string path = std::string(ZORV_TEST_BINARY_DIR) + "/" + name;
  std::FILE *f = std::fopen(path.c_str(), "w");
  std::fwrite(contents.data(), 1, contents.size(), f);
  std::fclose(f);
  return path;
}

std::string line_of(const std::string &path, int line) {
  int size = -1;
  const char *text = location_get_source_line(path.c_str(), line, &size);
  if (text == nullptr)
    return "<none>";
  return std::string(text, std::size_t(size));
}

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
  }
  void TearDown() override { diagnostic_finish(global_dc); }
};

TEST_F(InputTest, LinesAndTheMissingFinalNewline) {
  std::string path = temp_file("three.txt", "first\nsecond\nthird");
  EXPECT_EQ(line_of(path, 2), "second");
  EXPECT_FALSE(location_missing_trailing_newline(path.c_str()));
  EXPECT_EQ(line_of(path, 3), "third");
  EXPECT_TRUE(location_missing_trailing_newline(path.c_str()));
  EXPECT_EQ(line_of(path, 4), "<none>");
  EXPECT_EQ(line_of(path, 1), "first");
  EXPECT_EQ(line_of(path, 0), "<none>");
  EXPECT_EQ(line_of("/nonexistent/file", 1), "<none>");
  EXPECT_FALSE(location_missing_trailing_newline("/nonexistent/file"));
}

TEST_F(InputTest, LongLinesAndLargeFiles) {
  // The order of requests jumps back from 299 to 150 and 2, then forward to 300, so lines already
  // passed must be found again, including one of 10000 characters.
  std::string big(10000, 'x');
  std::string contents;
  for (int i = 1; i <= 300; ++i)
    contents += (i == 150 ? big : "l" + std::to_string(i)) + "\n";
  std::string path = temp_file("big.txt", contents);
  EXPECT_EQ(line_of(path, 299), "l299");
  EXPECT_EQ(line_of(path, 150).size(), big.size());
  EXPECT_EQ(line_of(path, 2), "l2");
  EXPECT_EQ(line_of(path, 300), "l300");
  EXPECT_EQ(line_of(path, 301), "<none>");
}

TEST_F(InputTest, LeastUsedFileIsEvicted) {
  // Paths must outlive the cache entries that point at them.
  static std::vector<std::string> paths;
  // The static vector survives a repeated run of the test in the same process, so old entries are
  // dropped.
  paths.clear();
  // All paths are stored before the first lookup, because growing the vector later could move
  // strings the cache points at.
  for (int i = 0; i < 17; ++i)
    paths.push_back(temp_file("f" + std::to_string(i) + ".txt", "file " + std::to_string(i) + "\n"));
  EXPECT_EQ(line_of(paths[0], 1), "file 0");
  for (int i = 1; i < 17; ++i) {
    EXPECT_EQ(line_of(paths[i], 1), "file " + std::to_string(i));
    // This repeated use keeps file 0 ahead of the others, each of which is read once.
    EXPECT_EQ(line_of(paths[0], 1), "file 0");
  }
  // The file used after every other stayed in the cache and is answered
  // from it after it is gone; the least used one made room for the
  // seventeenth file.
  std::remove(paths[0].c_str());
  // With both files deleted, only a cached copy can still answer, which shows which of the two was
  // evicted.
  std::remove(paths[1].c_str());
  EXPECT_EQ(line_of(paths[0], 1), "file 0");
  EXPECT_EQ(line_of(paths[1], 1), "<none>");
}

TEST_F(InputTest, ForcedEvictionRereadsTheFile) {
  static std::string path;
  path = temp_file("evict.txt", "old\n");
  EXPECT_EQ(line_of(path, 1), "old");
  temp_file("evict.txt", "new\n");
  // Without this call the lookup would be answered from the cached old contents, as the path is
  // the same.
  diagnostics_file_cache_forcibly_evict_file(path.c_str());
  EXPECT_EQ(line_of(path, 1), "new");
}

} // namespace
