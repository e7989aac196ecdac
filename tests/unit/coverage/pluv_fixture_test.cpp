// The test-file writer pluv-fixture and the coverage file reader are written
// apart; each checks the other here: files the writer makes from a
// description must read back, word for word, as the description says.

#include "coverage/pluv_io.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const fs::path Fixture = fs::path(ZORV_STAGE_DIR).parent_path() / "standins" / "bin" / "pluv-fixture";

// Gives each test an empty directory of its own, named after the test, and runs the writer in it
// as a separate program.
class PluvFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = fs::path(ZORV_TEST_BINARY_DIR) / "pluv_fixture" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override
  {
    // The reader's state is global, so a file left open by a failed assertion would leak into the
    // next test.
    if (pluv_var.file != nullptr)
      pluv_close();
  }

  // Runs pluv-fixture on the description; its exit status.
  int run(const std::string &description, const std::string &args = "")
  {
    fs::path input = dir / "input.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(input) << description;
    std::string command = Fixture.string() + " -d " + dir.string() + " " + args + " " +
                          input.string() + " 2>" + (dir / "stderr").string();
    int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which matches none of the statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Each run overwrites the file, so this is the output of the latest run only.
  std::string stderr_text()
  {
    std::ifstream in(dir / "stderr");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

TEST_F(PluvFixture, EveryRecordKindReadsBackInBothByteOrders)
{
  for (const char *order : {"little", "big"}) {
    SCOPED_TRACE(order);
    std::string description = std::string("file sub/a.plvn\norder ") + order + R"(
header notes 0x1234
function 7 0x11 0x22 "main" "src/m.c" 3
blocks 0 4
arcs 0 1:5 2:0
lines 1 "src/m.c" 3 4
counters indirect_call_topn -1 0x100000002
summary program 9 2 1 100 60 60 1:1:1:1 251:1:-3:-3
placeholder
record 0x01000002 c:5 "xy" none len=99
end
)";
    ASSERT_EQ(run(description), 0) << stderr_text();
    std::string file = (dir / "sub" / "a.plvn").string();
    ASSERT_EQ(pluv_open(file.c_str(), 1), 1);
    // The magic has to be read first: it tells the reader whether to reverse the words that
    // follow. The expected values take the host to be little-endian, 1 for its own order and -1
    // for the other.
    EXPECT_EQ(pluv_magic(pluv_read_unsigned(), PLUV_NOTE_MAGIC), order[0] == 'l' ? 1 : -1);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_VERSION);
    EXPECT_EQ(pluv_read_unsigned(), 0x1234u);

    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
    // Three numbers, then two strings of three words each, then the line. A string is a length
    // word plus its bytes with the NUL, padded to whole words: "main" needs 5 bytes, so 2 words,
    // and "src/m.c" exactly 8.
    EXPECT_EQ(pluv_read_unsigned(), 3u + 3 + 3 + 1);
    EXPECT_EQ(pluv_read_unsigned(), 7u);
    EXPECT_EQ(pluv_read_unsigned(), 0x11u);
    EXPECT_EQ(pluv_read_unsigned(), 0x22u);
    const char *s = pluv_read_string();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "main");
    s = pluv_read_string();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "src/m.c");
    EXPECT_EQ(pluv_read_unsigned(), 3u);

    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_BLOCKS);
    EXPECT_EQ(pluv_read_unsigned(), 2u);
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    EXPECT_EQ(pluv_read_unsigned(), 4u);

    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_ARCS);
    EXPECT_EQ(pluv_read_unsigned(), 5u);
    for (pluv_unsigned_t w : {0u, 1u, 5u, 2u, 0u})
      EXPECT_EQ(pluv_read_unsigned(), w);

    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_LINES);
    // Block number, a 0 that announces a file name, the name in three words, two lines, and the
    // closing pair of 0 and null string.
    EXPECT_EQ(pluv_read_unsigned(), 1u + 1 + 3 + 2 + 2);
    EXPECT_EQ(pluv_read_unsigned(), 1u);
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    s = pluv_read_string();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "src/m.c");
    EXPECT_EQ(pluv_read_unsigned(), 3u);
    EXPECT_EQ(pluv_read_unsigned(), 4u);
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    EXPECT_EQ(pluv_read_string(), nullptr);

    EXPECT_EQ(pluv_read_unsigned(), pluv_tag_for_counter(8));
    // Two counters of two words each; the second value needs more than 32 bits, so it shows that
    // both halves are kept.
    EXPECT_EQ(pluv_read_unsigned(), 4u);
    EXPECT_EQ(pluv_read_counter(), -1);
    EXPECT_EQ(pluv_read_counter(), 0x100000002);

    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_PROGRAM_SUMMARY);
    // The length depends on the number of buckets in use, here 1 and 251, the second being the
    // last one.
    EXPECT_EQ(pluv_read_unsigned(), pluv_tag_summary_length(2));
    pluv_summary sum;
    pluv_read_summary(&sum);
    EXPECT_EQ(sum.checksum, 9u);
    EXPECT_EQ(sum.ctrs[0].num, 2u);
    EXPECT_EQ(sum.ctrs[0].runs, 1u);
    EXPECT_EQ(sum.ctrs[0].sum_all, 100);
    EXPECT_EQ(sum.ctrs[0].run_max, 60);
    EXPECT_EQ(sum.ctrs[0].sum_max, 60);
    EXPECT_EQ(sum.ctrs[0].histogram[1].num_counters, 1u);
    EXPECT_EQ(sum.ctrs[0].histogram[251].min_value, -3);
    EXPECT_EQ(sum.ctrs[0].histogram[2].num_counters, 0u);

    // The placeholder is a function record of length 0.
    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
    EXPECT_EQ(pluv_read_unsigned(), 0u);

    EXPECT_EQ(pluv_read_unsigned(), 0x01000002u);
    // len= overrides the true length, so the record claims 99 words while only five follow before
    // the end mark.
    EXPECT_EQ(pluv_read_unsigned(), 99u);
    EXPECT_EQ(pluv_read_counter(), 5);
    s = pluv_read_string();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "xy");
    EXPECT_EQ(pluv_read_unsigned(), 0u); // none
    EXPECT_EQ(pluv_read_unsigned(), 0u); // end
    EXPECT_EQ(pluv_read_words(1), nullptr);
    pluv_close();
  }
}

TEST_F(PluvFixture, DamagedFiles)
{
  ASSERT_EQ(run("header data 5\nfunction 1 2 3\ntruncate 22\n", "-o " + (dir / "t.plvd").string()), 0)
      << stderr_text();
  // 22 is no multiple of 4, so the file ends inside a word.
  EXPECT_EQ(fs::file_size(dir / "t.plvd"), 22u);
  ASSERT_EQ(run("file c.plvd\nheader 0x41424344 1 'A73*'\nword 1 2\nchop 3\nbytes 01\n"), 0);
  // Three header words and two more make 20 bytes; chop leaves 17 and the single byte brings it to
  // 18.
  EXPECT_EQ(fs::file_size(dir / "c.plvd"), 18u);
  std::string c = (dir / "c.plvd").string();
  ASSERT_EQ(pluv_open(c.c_str()), 1);
  EXPECT_EQ(pluv_read_unsigned(), 0x41424344u);
  // A quoted group of four characters fills one word, the first character in the highest byte: 'A'
  // is 0x41, '*' is 0x2A.
  EXPECT_EQ(pluv_read_unsigned(), 0x4137332Au);
  pluv_close();
  // An empty -o output is an empty file.
  ASSERT_EQ(run("", "-o " + (dir / "empty").string()), 0);
  EXPECT_EQ(fs::file_size(dir / "empty"), 0u);
}

TEST_F(PluvFixture, BadDescriptionsAreRefusedWithTheirLine)
{
  EXPECT_EQ(run("file a\nheader data\n"), 1);
  EXPECT_NE(stderr_text().find("input.txt:2: wrong number of words for header"), std::string::npos)
      << stderr_text();
  EXPECT_EQ(run("file a\ncounters 9 1\n"), 1);
  // The value needs 33 bits and does not fit a word.
  EXPECT_EQ(run("file a\nword 0x100000000\n"), 1);
  EXPECT_EQ(run("header data 1\n"), 1); // no output file
  EXPECT_EQ(run("file a\nword \"open\n"), 1);
}

} // namespace
