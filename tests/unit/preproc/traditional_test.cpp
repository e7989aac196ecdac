// Traditional mode's bound on the work of one logical line: the directive
// lines read on the way to a line share its limit, so that a file whose
// directives each expand an exponential macro ends with the limit's error
// instead of running for as long as it has such directives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "tests/unit/preproc/reader_fixture.hpp"

namespace {

class TradLimitTest : public ReaderFixture {
protected:
  // Reads the main file PATH in traditional mode to its end, entering at
  // most `files` files (the library's limit on files entered, lowered as
  // the fuzz target lowers it); returns the number of logical lines read.
  int read_all(const std::string &path, unsigned long files) {
    new_reader(CLK_WUJC11);
    CPP_OPTION(pfile, traditional) = 1;
    pfile->files_entered = CPP_MAX_INCLUDE_WORK - files;
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
    if (cpp_read_main_file(pfile, path.c_str()) == nullptr)
      return -1;
    cpp_init_builtins(pfile, 1);
    int lines = 0;
    while (_cpp_read_logical_line_trad(pfile))
      lines++;
    return lines;
  }
  // How many reports whose text contains WHAT each line of the input has.
  std::map<int, int> lines_of(const char *what) const {
    std::map<int, int> lines;
    for (const cpp_report &r : seen)
      if (r.text.find(what) != std::string::npos)
        lines[expand_location(r.loc).line]++;
    return lines;
  }
};

// A fuzz input, as the preprocessor's target reads it (a mode byte, then
// the main file): main.c invokes a function-like macro C, whose body
// invokes it twice, in two unknown directives (lines 3 and 5, which expand
// their text and lie before the same logical line), defines C (line 6) and
// includes itself.
TEST_F(TradLimitTest, DirectiveLinesOfAFileThatIncludesItselfShareTheLimitOfTheirLine) {
  std::ifstream in(std::string(ZORV_TEST_SOURCE_DIR) +
                       "/../../../fuzz/corpus/preproc/trad_self_include_directive_work",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(input.size(), 1u);
  std::filesystem::path dir = scratch_dir("trad_limit_");
  std::ofstream((dir / "main.c").string(), std::ios::binary) << input.substr(1);

  const unsigned long files = 10;
  EXPECT_GT(read_all((dir / "main.c").string(), files), 0);

  // Every copy of the file but the first, where C is not yet defined,
  // passes the limit once, at its first hostile directive; the second one
  // expands nothing.
  EXPECT_THAT(lines_of("exceeds the limit of"),
              ::testing::ElementsAre(::testing::Pair(3, (int)files - 1)));
  std::map<int, int> recursion = lines_of("detected recursion");
  EXPECT_EQ(recursion.count(5), 0u);
  EXPECT_THAT(recursion, ::testing::Contains(::testing::Key(3)));
  EXPECT_EQ(pfile->context, &pfile->base_context);
  std::filesystem::remove_all(dir);
}

} // namespace
