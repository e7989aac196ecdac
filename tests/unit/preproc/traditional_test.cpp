// Traditional mode's bound on the work of one run of the scanner: each
// directive line and each text line has a limit of its own, so that any
// number of ordinary directives pass, and the work of them all is added to
// a total that a caller bounding a whole run reads (a file whose
// directives each expand an exponential macro still ends with the limit's
// error at each of them).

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
  int read_all(const std::string &path, unsigned long files, unsigned long long total_limit = ~0ULL) {
    new_reader(CLK_WUJC11);
    CPP_OPTION(pfile, traditional) = 1;
    pfile->files_entered = CPP_MAX_INCLUDE_WORK - files;
    pfile->expansion_work_total_limit = total_limit;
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
TEST_F(TradLimitTest, EachDirectiveLineOfAFileThatIncludesItselfHasItsOwnLimit) {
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
  // passes the limit once at each hostile directive.
  EXPECT_THAT(lines_of("exceeds the limit of"),
              ::testing::ElementsAre(::testing::Pair(3, (int)files - 1), ::testing::Pair(5, (int)files - 1)));
  std::map<int, int> recursion = lines_of("detected recursion");
  EXPECT_THAT(recursion, ::testing::Contains(::testing::Key(3)));
  EXPECT_THAT(recursion, ::testing::Contains(::testing::Key(5)));
  EXPECT_EQ(pfile->context, &pfile->base_context);
  // The total holds the work of every directive line: each refused one
  // came close to its limit.
  EXPECT_GT(pfile->expansion_work_total, 2 * (files - 1) * (CPP_MAX_EXPANSION_WORK / 2));
  std::filesystem::remove_all(dir);
}

// A valid file whose directives, many more than one limit's worth of
// expansion together, lie before a single text line: each directive is
// expanded in full and nothing is refused; the total holds all their work.
TEST_F(TradLimitTest, ManyDirectiveLinesBeforeOneTextLineEachExpandInFull) {
  std::filesystem::path dir = scratch_dir("trad_limit_");
  std::string body;
  for (int i = 0; i < 25; i++)
    body += "x + x + x + ";
  std::string text = "#define F(x) (" + body + "x)\n";
  const int directives = 40000;
  for (int i = 0; i < directives; i++)
    text += "#if F(" + std::to_string(i) + ") > 100000\n#define BIG\n#endif\n";
  text += "last\n";
  std::ofstream((dir / "main.c").string(), std::ios::binary) << text;

  EXPECT_EQ(read_all((dir / "main.c").string(), 10), 1);
  EXPECT_THAT(seen, ::testing::IsEmpty());
  EXPECT_THAT(std::string((const char *)pfile->out.base, pfile->out.cur - pfile->out.base),
              ::testing::StartsWith("last"));
  EXPECT_TRUE(cpp_macro_p(cpp_lookup(pfile, (const unsigned char *)"BIG", 3)));
  EXPECT_GT(pfile->expansion_work_total, (unsigned long long)directives * body.size());
  EXPECT_GT(pfile->expansion_work_total, CPP_MAX_EXPANSION_WORK);
  std::filesystem::remove_all(dir);
}

// A caller's bound on the work of all runs: among directive lines that each
// expand an exponential macro, the first passes the bound and every later
// one is refused at its first expansion, so the whole file costs about the
// bound, and the text after them is still read.
TEST_F(TradLimitTest, ABoundOnTheWholeRunStopsEveryLaterExpansionAtOnce) {
  std::filesystem::path dir = scratch_dir("trad_limit_");
  std::string text = "#define A0 x\n";
  for (int i = 1; i < 30; i++)
    text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  const int directives = 200, first = 31;
  for (int i = 0; i < directives; i++)
    text += "#if A29\n#endif\n";
  text += "last\n";
  std::ofstream((dir / "main.c").string(), std::ios::binary) << text;

  const unsigned long long bound = 1ULL << 16;
  EXPECT_EQ(read_all((dir / "main.c").string(), 10, bound), 1);
  std::map<int, int> in_all = lines_of("of macro expansion in all");
  ASSERT_EQ(in_all.size(), (size_t)directives);
  EXPECT_EQ(in_all.begin()->first, first);
  EXPECT_EQ(in_all.rbegin()->first, first + 2 * (directives - 1));
  EXPECT_THAT(lines_of("exceeds the limit of 8388608 bytes of macro expansion;"), ::testing::IsEmpty());
  EXPECT_LE(pfile->expansion_work_total, bound);
  EXPECT_EQ(pfile->context, &pfile->base_context);
  EXPECT_THAT(std::string((const char *)pfile->out.base, pfile->out.cur - pfile->out.base),
              ::testing::StartsWith("last"));
  std::filesystem::remove_all(dir);
}

} // namespace
