/*
 * Drives the coverage file reader and writer through real files, pipes, strings in memory and
 * forked processes. The functions share one global state, pluv_var, so a test opens one file,
 * reads or rewrites it and closes it before opening the next. Inputs are mostly built and outputs
 * checked as raw 32-bit words, apart from the functions under test. The variant given to pluv_open
 * runs through many tests: 1 only reads, 0 reads and writes and creates a missing file, -1 does
 * the same for an existing file only.
 */
#include "coverage/pluv_io.hpp"

#include "diag/diagnostic.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::uint32_t swap(std::uint32_t w) { return __builtin_bswap32(w); }

// Each test works in an emptied directory named after it, and TearDown closes a file that a failed
// assertion left open in the global state.
class PluvIo : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = fs::path(ZORV_TEST_BINARY_DIR) / "pluv_io" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override
  {
    if (pluv_var.file != nullptr)
      pluv_close();
  }

  std::string path(const std::string &name) const { return (dir / name).string(); }

  // Writes words in the host's order (or reversed), then raw bytes.
  std::string write_file(const std::string &name, const std::vector<std::uint32_t> &words,
                         bool reversed = false, const std::string &tail = "")
  {
    std::string p = path(name);
    std::ofstream out(p, std::ios::binary);
    for (std::uint32_t w : words) {
      std::uint32_t v = reversed ? swap(w) : w;
      out.write(reinterpret_cast<const char *>(&v), 4);
    }
    // The tail is not padded, so a file can be made to end inside a word.
    out << tail;
    return p;
  }

  std::vector<std::uint32_t> read_file(const std::string &p)
  {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint32_t> words;
    std::uint32_t w;
    // Stops at the first incomplete word, so a tail of one to three bytes does not show in the
    // result.
    while (in.read(reinterpret_cast<char *>(&w), 4))
      words.push_back(w);
    return words;
  }

  fs::path dir;
};

// Compares field by field instead of by memory, so that padding between the fields cannot matter.
bool same_summary(const pluv_summary &a, const pluv_summary &b)
{
  const pluv_ctr_summary &x = a.ctrs[0];
  const pluv_ctr_summary &y = b.ctrs[0];
  if (a.checksum != b.checksum || x.num != y.num || x.runs != y.runs || x.sum_all != y.sum_all ||
      x.run_max != y.run_max || x.sum_max != y.sum_max)
    return false;
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i)
    if (x.histogram[i].num_counters != y.histogram[i].num_counters ||
        x.histogram[i].min_value != y.histogram[i].min_value ||
        x.histogram[i].cum_value != y.histogram[i].cum_value)
      return false;
  return true;
}

// Values up to 3 have a bucket each; above that every power of two is split in four by the two
// bits after the leading one. For 15 the leading bit is 3 and the next two are 11, so the bucket
// is (3 - 1) * 4 + 3 = 11; 16 starts the next group at 12.
TEST(PluvFormat, HistogramBuckets)
{
  struct {
    pluv_type value;
    unsigned bucket;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {15, 11}, {16, 12},
               {pluv_type{1} << 62, 244}, {INT64_MAX, 247}, {-1, 251}, {INT64_MIN, 248}};
  for (const auto &c : cases)
    EXPECT_EQ(pluv_histo_index(c.value), c.bucket) << c.value;
  // Taken as unsigned, a negative value has its top bit set, which puts it in the last group, 248
  // to 251.
  for (pluv_type v : {pluv_type{-2}, pluv_type{-1000}, INT64_MIN + 1}) {
    EXPECT_GE(pluv_histo_index(v), 248u);
    EXPECT_LE(pluv_histo_index(v), 251u);
  }
}

TEST(PluvFormat, SummaryChecksum)
{
  // Stamp 0 and no function slots leave a zero CRC at zero.
  EXPECT_EQ(pluv_crc32_unsigned(pluv_crc32_unsigned(0, 0), 0), 0u);
  // The single set bit is the last to be shifted out, so what remains is the bare polynomial.
  EXPECT_EQ(pluv_crc32_unsigned(0, 1), 0x04C11DB7u);
  // The bytes "12345678" fed most significant byte first.
  EXPECT_EQ(pluv_crc32_unsigned(pluv_crc32_unsigned(0, 0x31323334), 0x35363738), 0x20E779A2u);
}

// In these cases the depth is the place of the last non-zero byte, and the tag is valid when that
// byte is odd: 0x01000100 has depth 3, while 0x01000002 has depth 4 and is invalid. A tag of 0
// counts as depth 1 and invalid.
TEST(PluvFormat, TagsDepthsAndNesting)
{
  struct {
    pluv_unsigned_t tag;
    unsigned depth;
    bool invalid;
  } cases[] = {
      {PLUV_TAG_FUNCTION, 1, false},        {PLUV_TAG_OBJECT_SUMMARY, 1, false},
      {PLUV_TAG_PROGRAM_SUMMARY, 1, false}, {PLUV_TAG_BLOCKS, 2, false},
      {PLUV_TAG_ARCS, 2, false},            {PLUV_TAG_LINES, 2, false},
      {pluv_tag_for_counter(0), 2, false},  {pluv_tag_for_counter(8), 2, false},
      {0x01000100, 3, false},               {0x01410001, 4, false},
      {0x01000002, 4, true},                {0x12345678, 4, true},
      {0, 1, true},                         {0x01001000, 3, true},
  };
  for (const auto &c : cases) {
    // Starts from the wrong answer, so the call has to set the flag both ways to pass.
    bool invalid = !c.invalid;
    EXPECT_EQ(pluv_tag_depth(c.tag, &invalid), c.depth) << std::hex << c.tag;
    EXPECT_EQ(invalid, c.invalid) << std::hex << c.tag;
  }

  EXPECT_TRUE(pluv_tag_is_subtag(PLUV_TAG_FUNCTION, PLUV_TAG_BLOCKS));
  EXPECT_TRUE(pluv_tag_is_subtag(PLUV_TAG_FUNCTION, pluv_tag_for_counter(3)));
  EXPECT_FALSE(pluv_tag_is_subtag(PLUV_TAG_PROGRAM_SUMMARY, PLUV_TAG_BLOCKS));
  EXPECT_FALSE(pluv_tag_is_subtag(PLUV_TAG_FUNCTION, PLUV_TAG_PROGRAM_SUMMARY));

  // Holds the latest tag of each level. A record that goes deeper must be a subtag of the one
  // above it, so blocks are refused after a program summary and accepted again after a function.
  pluv_tag_nesting nesting;
  auto nest = [&](pluv_unsigned_t tag) { return nesting.nest(tag, pluv_tag_depth(tag, nullptr)); };
  EXPECT_TRUE(nest(PLUV_TAG_ARCS)); // the first record is not checked
  EXPECT_TRUE(nest(PLUV_TAG_PROGRAM_SUMMARY));
  EXPECT_FALSE(nest(PLUV_TAG_BLOCKS));
  EXPECT_TRUE(nest(PLUV_TAG_FUNCTION));
  EXPECT_TRUE(nest(PLUV_TAG_BLOCKS));
  EXPECT_TRUE(nest(PLUV_TAG_ARCS)); // same depth: not checked
  EXPECT_TRUE(nest(pluv_tag_for_counter(0)));
  EXPECT_EQ(nesting.tags[0], PLUV_TAG_FUNCTION);
  EXPECT_EQ(nesting.tags[1], pluv_tag_for_counter(0));

  // Kinds are 0x20000 apart from 0x01A10000 on. The test for a counter tag is wider than what is
  // written: 0x01B20000 still counts as kind 8, whose own tag is 0x01B10000.
  EXPECT_TRUE(pluv_tag_is_counter(0x01A10000));
  EXPECT_TRUE(pluv_tag_is_counter(0x01B20000));
  EXPECT_EQ(pluv_counter_for_tag(0x01B20000), 8u);
  EXPECT_FALSE(pluv_tag_is_counter(0x01B30000));
  EXPECT_FALSE(pluv_tag_is_counter(0x01A10001));
  EXPECT_FALSE(pluv_tag_is_counter(0x01A00000));
  EXPECT_EQ(pluv_tag_for_counter(8), 0x01B10000u);
  EXPECT_STREQ(counter_names[8], "indirect_call_topn");
}

TEST_F(PluvIo, CountersAndWordsRoundTripAcrossBlocks)
{
  std::string p = path("a.plvd");
  ASSERT_EQ(pluv_open(p.c_str()), 1);
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // The mask can only be read by setting it, so it is put back at once.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

  pluv_rewrite();
  // An odd start makes counters straddle the 1024-word block boundary.
  pluv_write_unsigned(PLUV_DATA_MAGIC);
  // Every third counter is all ones; the others have different halves, so swapped words would
  // show. For i = 1 the low word 1 comes first and the high word 2 after it.
  for (int i = 0; i < 1500; ++i)
    pluv_write_counter(i % 3 == 0 ? -1 : (pluv_type{i} << 33) + i);
  pluv_write_unsigned(0);
  // One magic word, 1500 counters of two words and the closing 0 make 3002.
  EXPECT_EQ(pluv_position(), 3002u);
  EXPECT_EQ(pluv_close(), 0);

  std::vector<std::uint32_t> words = read_file(p);
  ASSERT_EQ(words.size(), 3002u);
  EXPECT_EQ(words[1], 0xFFFFFFFFu);
  EXPECT_EQ(words[2], 0xFFFFFFFFu);
  EXPECT_EQ(words[3], 1u);
  EXPECT_EQ(words[4], 2u);

  for (int variant : {0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
    for (int i = 0; i < 1500; ++i)
      ASSERT_EQ(pluv_read_counter(), i % 3 == 0 ? -1 : (pluv_type{i} << 33) + i) << i;
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    EXPECT_EQ(pluv_position(), 3002u);
    EXPECT_EQ(pluv_is_error(), 0);
    pluv_close();
  }
  // With no file open the state counts as an error.
  EXPECT_EQ(pluv_is_error(), 1);
}

// A summary without buckets takes 17 words: checksum, num, runs, three values of two words and a
// bitmap of eight. Each bucket in use adds five, so three of them give 32.
TEST_F(PluvIo, SummaryEncoding)
{
  std::string p = path("s.plvd");
  pluv_summary empty{};
  empty.checksum = 0xC0FFEE;
  pluv_summary full{};
  pluv_ctr_summary &c = full.ctrs[0];
  full.checksum = 7;
  c.num = 3;
  c.runs = 2;
  c.sum_all = pluv_type{5} << 40;
  c.run_max = -1;
  c.sum_max = 9;
  c.histogram[0] = {1, 0, 0};
  c.histogram[33] = {2, 40, -80};
  c.histogram[251] = {1, -5, -5};

  ASSERT_EQ(pluv_open(p.c_str()), 1);
  pluv_rewrite();
  pluv_write_summary(PLUV_TAG_PROGRAM_SUMMARY, &empty);
  pluv_write_summary(PLUV_TAG_OBJECT_SUMMARY, &full);
  ASSERT_EQ(pluv_close(), 0);

  std::vector<std::uint32_t> w = read_file(p);
  ASSERT_EQ(w.size(), 2u + 17 + 2 + 17 + 15);
  EXPECT_EQ(w[0], PLUV_TAG_PROGRAM_SUMMARY);
  EXPECT_EQ(w[1], 17u);
  EXPECT_EQ(w[2], 0xC0FFEEu);
  EXPECT_THAT(std::vector<std::uint32_t>(w.begin() + 11, w.begin() + 19), ::testing::Each(0u));
  EXPECT_EQ(w[19], PLUV_TAG_OBJECT_SUMMARY);
  EXPECT_EQ(w[20], 32u);
  EXPECT_EQ(w[30], 1u);                  // bucket 0
  EXPECT_EQ(w[31], 2u);                  // bucket 33
  // Bucket 251 is bit 27 of the last bitmap word, since 7 * 32 + 27 = 251. The buckets themselves
  // follow in ascending order.
  EXPECT_EQ(w[37], 1u << 27);            // bucket 251
  EXPECT_EQ(w[38], 1u);                  // bucket 0's num_counters

  for (int variant : {0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    pluv_summary back;
    // Filled with junk to show that reading clears the buckets that the bitmap does not name.
    std::memset(&back, 0x5A, sizeof back);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_PROGRAM_SUMMARY);
    pluv_read_unsigned();
    pluv_read_summary(&back);
    EXPECT_EQ(back.checksum, 0xC0FFEEu);
    EXPECT_EQ(back.ctrs[0].histogram[100].num_counters, 0u);
    EXPECT_EQ(back.ctrs[0].histogram[100].cum_value, 0);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_OBJECT_SUMMARY);
    EXPECT_EQ(pluv_read_unsigned(), 32u);
    pluv_read_summary(&back);
    EXPECT_TRUE(same_summary(back, full));
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    pluv_close();
  }
}

TEST_F(PluvIo, TruncatedFileReadsAsZeros)
{
  // A counter cut in half and a partial word at the end.
  std::string p = write_file("t.plvd", {PLUV_DATA_MAGIC, 0x11111111}, false, "\x01\x02");
  for (int variant : {0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
    // Only one whole word is left for the counter, which needs two, so it reads as 0. That word is
    // not handed to the next read either, and a short file does not count as an error.
    EXPECT_EQ(pluv_read_counter(), 0);
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    EXPECT_EQ(pluv_read_string(), nullptr);
    EXPECT_EQ(pluv_read_words(1), nullptr);
    EXPECT_EQ(pluv_is_error(), 0);
    pluv_close();
  }
}

TEST_F(PluvIo, SyncSkipsToTheDeclaredEndOfARecord)
{
  std::string p = write_file("r.plvd", {PLUV_DATA_MAGIC, PLUV_VERSION, 1,
                                        PLUV_TAG_FUNCTION, 5, 10, 11, 12, 13, 14,
                                        PLUV_TAG_FUNCTION, 1, 20,
                                        0x01A10000, 2, 30, 0, 0});
  ASSERT_EQ(pluv_open(p.c_str()), 1);
  pluv_read_words(3);
  // A handler reading less than the length.
  EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
  // The base has to be taken right after the length, since the length counts the words that follow
  // it.
  pluv_unsigned_t length = pluv_read_unsigned();
  pluv_position_t base = pluv_position();
  EXPECT_EQ(pluv_read_unsigned(), 10u);
  pluv_sync(base, length);
  // A handler reading more than the length.
  EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
  length = pluv_read_unsigned();
  base = pluv_position();
  // Three words are read where the record has one, so the sync has to go back by two to reach the
  // next tag.
  pluv_read_words(3);
  pluv_sync(base, length);
  EXPECT_EQ(pluv_read_unsigned(), 0x01A10000u);
  EXPECT_EQ(pluv_read_unsigned(), 2u);
  EXPECT_EQ(pluv_read_counter(), 30);
  pluv_close();
}

TEST_F(PluvIo, HugeLengthsNeitherWrapNorAllocate)
{
  // The record at position 3 claims 0xFFFFFFFE words; a 32-bit end would
  // wrap to position 3, its own tag, and loop for ever.
  std::string p = write_file("h.plvn", {PLUV_NOTE_MAGIC, PLUV_VERSION, 1,
                                        PLUV_TAG_FUNCTION, 0xFFFFFFFE, 0x7FFFFFFF, 0x61616161});
  for (int variant : {0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    pluv_read_words(3);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
    pluv_unsigned_t length = pluv_read_unsigned();
    pluv_position_t base = pluv_position();
    // A string whose length is far beyond the file.
    EXPECT_EQ(pluv_read_string(), nullptr);
    // The length must be checked against what the file holds before room is made for it.
    EXPECT_LE(pluv_var.alloc, 4096u);
    pluv_sync(base, length);
    // 5 + 0xFFFFFFFE is 0x100000003; the first operand is a pluv_position_t so that the sum is not
    // cut to 32 bits.
    EXPECT_EQ(pluv_position(), pluv_position_t{5} + 0xFFFFFFFE);
    EXPECT_EQ(pluv_read_unsigned(), 0u);
    pluv_close();
  }
}

TEST_F(PluvIo, StringsAreTerminatedAndNeverReversed)
{
  std::uint32_t text;
  std::memcpy(&text, "abcd", 4);
  // The literal has seven characters and its own NUL, which makes two whole words.
  std::uint32_t name[2];
  std::memcpy(name, "main\0\0\0", 8);
  // Strings are bytes: the reversing writer below must not touch them.
  std::string p = path("s.plvn");
  {
    std::ofstream out(p, std::ios::binary);
    for (std::uint32_t w : {swap(PLUV_NOTE_MAGIC), swap(PLUV_VERSION), swap(2u), name[0], name[1],
                            swap(1u), text, swap(0x01020304u), swap(0xFFFFFFFEu)})
      out.write(reinterpret_cast<const char *>(&w), 4);
  }
  ASSERT_EQ(pluv_open(p.c_str(), 1), 1);
  // The result -1 comes with a side effect: from here on every number read is reversed, while
  // strings are passed on as they are.
  EXPECT_EQ(pluv_magic(pluv_read_unsigned(), PLUV_NOTE_MAGIC), -1);
  EXPECT_EQ(pluv_var.endian, 1);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_VERSION);
  const char *s = pluv_read_string();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "main");
  s = pluv_read_string();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "abc"); // no NUL in the file: the last byte becomes one
  // The low word comes first in this order too; only the bytes inside each word are reversed.
  EXPECT_EQ(pluv_read_counter(), static_cast<pluv_type>(0xFFFFFFFE01020304u));
  pluv_close();
  EXPECT_EQ(pluv_var.alloc, 0u);

  // The host's order: no reversal, and the other magic does not match.
  p = write_file("h.plvn", {PLUV_NOTE_MAGIC, 5});
  ASSERT_EQ(pluv_open(p.c_str(), 1), 1);
  pluv_unsigned_t magic = pluv_read_unsigned();
  // A magic that fails to match leaves the byte order alone, so the second try and the 5 after it
  // still read correctly.
  EXPECT_EQ(pluv_magic(magic, PLUV_DATA_MAGIC), 0);
  EXPECT_EQ(pluv_magic(magic, PLUV_NOTE_MAGIC), 1);
  EXPECT_EQ(pluv_read_unsigned(), 5u);
  pluv_close();
}

TEST_F(PluvIo, OutOfRangeHistogramBucketIsSkipped)
{
  // Length 27 is the fixed 17 words plus two buckets of five. The last bitmap word names buckets
  // 251 and 252, and the valid ones end at 251.
  std::vector<std::uint32_t> words = {PLUV_TAG_PROGRAM_SUMMARY, 27, 1, 2, 3, 4, 0, 5, 0, 6, 0,
                                      0, 0, 0, 0, 0, 0, 0, (1u << 27) | (1u << 28),
                                      1, 7, 0, 7, 0,    // bucket 251
                                      9, 8, 8, 8, 8,    // bucket 252: does not exist
                                      PLUV_TAG_FUNCTION};
  std::string p = write_file("b.plvd", words);
  ASSERT_EQ(pluv_open(p.c_str()), 1);
  pluv_read_words(2);
  pluv_summary s;
  ::testing::internal::CaptureStderr();
  // In a file opened for writing the bad bucket only gives a message, and reading goes on.
  pluv_read_summary(&s);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "corrupted profile info: summary histogram index is corrupt");
  EXPECT_EQ(s.ctrs[0].histogram[251].num_counters, 1u);
  EXPECT_EQ(s.ctrs[0].histogram[251].cum_value, 7);
  // The five words of the bad bucket were consumed all the same; otherwise the next tag would be
  // read from the middle of them.
  EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
  pluv_close();

  // Opened for reading only, the same input ends the program. That happens in the child process of
  // EXPECT_EXIT, so the parent still has the file open and closes it below.
  ASSERT_EQ(pluv_open(p.c_str(), 1), 1);
  pluv_read_words(2);
  EXPECT_EXIT(
      {
        progname = "pluv-dump";
        diagnostic_initialize(global_dc, 0);
        pluv_read_summary(&s);
      },
      ::testing::ExitedWithCode(1),
      "pluv-dump: fatal error: corrupted profile info: summary histogram index is corrupt");
  pluv_close();
}

TEST_F(PluvIo, RewritingInPlaceKeepsTheOldTail)
{
  std::string p = write_file("w.plvd", {PLUV_DATA_MAGIC, PLUV_VERSION, 1, 100, 101, 102, 103, 104});
  ASSERT_EQ(pluv_open(p.c_str()), 1);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
  // Writing starts again at word 0, although one word has been read.
  pluv_rewrite();
  // Returns room for two words, which the caller fills in directly.
  pluv_unsigned_t *head = pluv_write_words(2);
  head[0] = PLUV_DATA_MAGIC;
  head[1] = PLUV_VERSION;
  pluv_write_unsigned(2);
  pluv_write_tag_length(PLUV_TAG_FUNCTION, 0);
  pluv_write_unsigned(0);
  // Going back replaces a word already written without cutting what comes after it. Six of the
  // eight old words are overwritten in all, so 103 and 104 remain.
  pluv_seek(1);
  pluv_write_unsigned(0x41414141);
  EXPECT_EQ(pluv_close(), 0);
  EXPECT_EQ(read_file(p), (std::vector<std::uint32_t>{PLUV_DATA_MAGIC, 0x41414141, 2,
                                                      PLUV_TAG_FUNCTION, 0, 0, 103, 104}));
}

TEST_F(PluvIo, RewritingIntoMemoryGivesWhatAnInPlaceRewriteWould)
{
  std::vector<std::uint32_t> old = {PLUV_DATA_MAGIC, PLUV_VERSION, 1, 100, 101, 102, 103, 104};
  std::string p = write_file("w.plvd", old, false, "xy");
  ASSERT_EQ(pluv_open(p.c_str()), 1);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
  // Starts with other content to show that the result replaces the string and is not appended to
  // it.
  std::string bytes = "left over";
  pluv_rewrite_into(&bytes);
  pluv_write_unsigned(PLUV_DATA_MAGIC);
  pluv_seek(4); // words 1 to 3 are kept
  pluv_write_tag_length(PLUV_TAG_FUNCTION, 0);
  // Completes the string with the old words and tail bytes beyond the last written word, but
  // leaves the file open; pluv_close then has nothing more to write.
  EXPECT_EQ(pluv_end_rewrite(), 0);
  // The file is still open, and only read.
  ASSERT_NE(pluv_var.file, nullptr);
  EXPECT_EQ(pluv_close(), 0);
  std::string expected;
  for (std::uint32_t w : std::vector<std::uint32_t>{PLUV_DATA_MAGIC, PLUV_VERSION, 1, 100,
                                                    PLUV_TAG_FUNCTION, 0, 103, 104})
    expected.append(reinterpret_cast<const char *>(&w), 4);
  expected += "xy";
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(read_file(p), old);

  // Without a file: the words alone, a hole left by a seek read as zeros.
  pluv_rewrite_into(&bytes);
  pluv_write_unsigned(7);
  pluv_seek(2);
  pluv_write_unsigned(8);
  EXPECT_EQ(pluv_close(), 0);
  // The explicit length is needed because the literal contains NUL bytes; word 1 was skipped by
  // the seek and is zero.
  EXPECT_EQ(bytes, std::string("\x07\0\0\0\0\0\0\0\x08\0\0\0", 12));

  // Words in memory serve as the file to read and to rewrite from.
  std::string source = expected;
  ASSERT_EQ(pluv_open_bytes(source), 1);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
  pluv_rewrite_into(&bytes);
  // Words 0 to 6, 28 bytes, come from the source, and so does the two-byte tail after the replaced
  // word 7.
  pluv_seek(7);
  pluv_write_unsigned(9);
  EXPECT_EQ(pluv_close(), 0);
  EXPECT_EQ(bytes.substr(0, 28), expected.substr(0, 28));
  EXPECT_EQ(bytes.substr(28), std::string("\x09\0\0\0xy", 6));
}

TEST_F(PluvIo, ReadingBeyondTheEndIsNoted)
{
  std::string p = write_file("e.plvd", {PLUV_DATA_MAGIC, 0}, false, "ab");
  for (int variant : {0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    EXPECT_EQ(pluv_read_words(2) != nullptr, true);
    // Reading exactly up to the last whole word does not set the mark; only a read that finds too
    // little does.
    EXPECT_EQ(pluv_is_eof(), 0);
    EXPECT_EQ(pluv_read_words(1), nullptr); // half a word is no word
    EXPECT_EQ(pluv_is_eof(), 1);
    pluv_close();
  }
}

TEST_F(PluvIo, AnExistingFileOnlyAndTheLastWritersOne)
{
  std::string missing = path("none.plvd");
  EXPECT_EQ(pluv_open(missing.c_str(), -1), 0);
  EXPECT_FALSE(fs::exists(missing));

  // A writer holds the lock while it puts a new file in place of the old
  // one: the process that waited for the old file's lock reads the new.
  std::string p = write_file("r.plvd", {1});
  std::string next = write_file("r.new", {2});
  int fd = open(p.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  // Locks taken with fcntl are not inherited by a forked child, so the parent's lock makes it
  // wait.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (pluv_open(p.c_str(), -1) != 1)
      _exit(99);
    // The exit status carries the word read, 1 for the old file and 2 for the new. _exit keeps the
    // child from running the parent's test framework to its end.
    _exit(static_cast<int>(pluv_read_unsigned()));
  }
  // Until the child waits for the lock, if /proc tells it.
  for (int i = 0; i < 1000000; ++i) {
    std::ifstream locks("/proc/locks");
    std::string line, all;
    while (std::getline(locks, line))
      all += line + "\n";
    if (!locks.is_open() || all.find("->") != std::string::npos)
      break;
    sched_yield();
  }
  ASSERT_EQ(rename(next.c_str(), p.c_str()), 0);
  // Closing the descriptor gives up the lock, so the rename has to come first.
  close(fd);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(PluvIo, OpeningAndLocking)
{
  std::string missing = path("none.plvd");
  EXPECT_EQ(pluv_open(missing.c_str(), 1), 0);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(pluv_open(dir.string().c_str()), 0); // a directory

  std::string p = write_file("l.plvd", {PLUV_DATA_MAGIC});
  for (int variant : {-1, 0, 1}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    // The question is asked from a child because F_GETLK does not report locks that the calling
    // process holds itself.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int fd = open(p.c_str(), O_RDWR);
      struct flock lock;
      std::memset(&lock, 0, sizeof lock);
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (fd < 0 || fcntl(fd, F_GETLK, &lock) != 0)
        _exit(99);
      // F_GETLK replaces the type with that of the lock in the way: 1 stands for a write lock, 2
      // for a read lock and 0 for none. The writing variants -1 and 0 must give 1 and the reading
      // one 2.
      _exit(lock.l_type == F_WRLCK ? 1 : lock.l_type == F_RDLCK ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), variant <= 0 ? 1 : 2);
    pluv_close();
  }
}

TEST_F(PluvIo, FailedWriteIsReportedByClose)
{
  std::string p = path("full.plvd");
  // The size limit would hold for the rest of the test program, so it is set in a child. Its exit
  // status tells the failures apart: 99 for the setup, 98 for a close that reports no error and 97
  // for another cause than EFBIG.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file may not grow beyond one word.
    struct rlimit limit = {4, 4};
    // Without this the signal would end the process before the write could fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || pluv_open(p.c_str()) != 1)
      _exit(99);
    pluv_rewrite();
    pluv_write_counter(1);
    if (pluv_close() != 1)
      _exit(98);
    _exit(pluv_var.cause == EFBIG ? 0 : 97);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Made for this write, and still empty: it goes again.
  EXPECT_FALSE(fs::exists(p));
}

// Both variants open for writing, but without a call to pluv_rewrite the close must neither write
// nor shorten anything, tail bytes included.
TEST_F(PluvIo, AFileNotRewrittenStaysAsItWas)
{
  std::vector<std::uint32_t> old = {PLUV_DATA_MAGIC, PLUV_VERSION, 1, 0};
  std::string p = write_file("k.plvd", old, false, "tail");
  for (int variant : {-1, 0}) {
    ASSERT_EQ(pluv_open(p.c_str(), variant), 1);
    EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
    EXPECT_EQ(pluv_close(), 0);
    std::string bytes;
    for (std::uint32_t w : old)
      bytes.append(reinterpret_cast<const char *>(&w), 4);
    std::ifstream in(p, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes + "tail");
  }
  // An input is never made.
  std::string missing = path("none.plvd");
  EXPECT_EQ(pluv_open(missing.c_str(), -1), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists(missing));
}

// A rewrite has to seek, which a pipe cannot do, so both writing variants refuse it and leave no
// file in the global state.
TEST_F(PluvIo, ReadWriteVariantRefusesWhatIsNoRegularFile)
{
  std::string fifo = path("fifo.plvd");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(pluv_open(fifo.c_str()), 0);
  EXPECT_EQ(pluv_open(fifo.c_str(), -1), 0);
  EXPECT_EQ(pluv_var.file, nullptr);
}

TEST_F(PluvIo, PipesAreReadAndSkippedForward)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<std::uint32_t> words = {PLUV_DATA_MAGIC, PLUV_TAG_FUNCTION, 3000};
  // 3000 words are more than one block of 1024, so the skip has to cross blocks. The whole 3004
  // words, 12016 bytes, must fit in the pipe at once, since nothing reads while they are written.
  words.resize(3 + 3000, 0x77777777);
  words.push_back(0x01A10000);
  ASSERT_EQ(write(fds[1], words.data(), words.size() * 4),
            static_cast<ssize_t>(words.size() * 4));
  // With the writing end closed the reader meets the end of the data instead of waiting for more.
  close(fds[1]);
  std::string name = "/dev/fd/" + std::to_string(fds[0]);
  ASSERT_EQ(pluv_open(name.c_str(), 1), 1);
  // The name stands for this descriptor, so it can be closed only after pluv_open has opened its
  // own.
  close(fds[0]);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_DATA_MAGIC);
  EXPECT_EQ(pluv_read_unsigned(), PLUV_TAG_FUNCTION);
  pluv_unsigned_t length = pluv_read_unsigned();
  pluv_position_t base = pluv_position();
  // A pipe cannot seek, so the record is skipped by reading through it, and the position still has
  // to come out right for the next tag.
  pluv_sync(base, length);
  EXPECT_EQ(pluv_read_unsigned(), 0x01A10000u);
  EXPECT_EQ(pluv_read_unsigned(), 0u);
  pluv_close();
}

} // namespace
