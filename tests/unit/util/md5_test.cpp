/*
 * Checks MD5 digests against fixed texts and against the md5sum program run on files with the same
 * bytes. The data goes in through the one-shot buffer call, through a stream, or through a context
 * that is initialised, fed in pieces and finished in that order. Test files are written under
 * ZORV_TEST_BINARY_DIR, and their contents come from seeded generators.
 */
#include "util/md5.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

// Reads exactly 16 bytes and writes two digits for each, high half first: 0xd4 becomes "d4".
std::string hex(const unsigned char *d) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    s += digits[d[i] >> 4];
    s += digits[d[i] & 15];
  }
  return s;
}

std::string md5_of(const std::string &data) {
  unsigned char d[16];
  md5_buffer(data.data(), data.size(), d);
  return hex(d);
}

// The digest md5sum gives for a file.
std::string md5sum(const std::string &path) {
  // The quotes keep a path with spaces together as one shell argument.
  std::string command = "md5sum '" + path + "'";
  std::FILE *p = popen(command.c_str(), "r");
  EXPECT_NE(p, nullptr);
  // Only the 32 digits are read, not the file name after them. The zeroed 33rd byte ends the
  // string.
  char out[33] = {};
  if (p != nullptr) {
    EXPECT_EQ(std::fread(out, 1, 32, p), 32u);
    pclose(p);
  }
  return out;
}

std::string write_file(const std::string &name, const std::string &data) {
  std::string path = std::string(ZORV_TEST_BINARY_DIR) + "/" + name;
  // The temporary stream closes at the end of this statement, so the data is written out before
  // md5sum or fopen opens the file.
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char &c : s)
    c = static_cast<char>(rng());
  return s;
}

} // namespace

TEST(Md5, TestSuiteOfItsDefiningDocument) {
  const std::pair<const char *, const char *> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto [text, digest] : suite) {
    EXPECT_EQ(md5_of(text), digest) << text;
    std::FILE *f = std::tmpfile();
    std::fputs(text, f);
    // A stream open for both needs repositioning between writing and reading; this also flushes
    // the text and returns to its start.
    std::rewind(f);
    unsigned char d[16];
    ASSERT_EQ(md5_stream(f, d), 0);
    EXPECT_EQ(hex(d), digest) << text;
    std::fclose(f);
  }
}

// Padding within one block or spilling into a second, and a message fed
// in pieces split at every offset and from unaligned addresses, against
// md5sum over the same bytes.
TEST(Md5, PiecesAndLengthsAgreeWithMd5sum) {
  // Padding takes one byte plus eight for the length. 55 + 9 is 64 and fills one block exactly,
  // while 56 bytes already need a second block.
  for (std::size_t n : {55u, 56u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u}) {
    std::string data = random_bytes(n, unsigned(n));
    std::string expected = md5sum(write_file("m" + std::to_string(n), data));
    ASSERT_EQ(md5_of(data), expected) << n;
    // Room for the longest message, 1000 bytes, at the largest offset, 3. The alignment makes
    // offsets 1 and 3 truly unaligned.
    alignas(8) char shifted[1100];
    // The split runs from 0 up to n itself, so each of the two pieces is empty once.
    for (std::size_t split = 0; split <= n; ++split) {
      for (std::size_t offset : {0u, 1u, 3u}) {
        std::memcpy(shifted + offset, data.data(), n);
        md5_ctx ctx;
        md5_init_ctx(&ctx);
        md5_process_bytes(shifted + offset, split, &ctx);
        md5_process_bytes(shifted + offset + split, n - split, &ctx);
        unsigned char d[16];
        md5_finish_ctx(&ctx, d);
        ASSERT_EQ(hex(d), expected) << n << " split " << split << " offset " << offset;
      }
    }
  }
  // Pieces of every size from 1 to 70 over one long message.
  std::string data = random_bytes(5000, 9);
  std::string expected = md5sum(write_file("long", data));
  for (std::size_t piece = 1; piece <= 70; ++piece) {
    md5_ctx ctx;
    md5_init_ctx(&ctx);
    // The last piece is cut to what is left: pieces of 70 leave 30 bytes after 71 full ones.
    for (std::size_t at = 0; at < data.size(); at += piece)
      md5_process_bytes(data.data() + at, std::min(piece, data.size() - at), &ctx);
    unsigned char d[16], again[16];
    md5_finish_ctx(&ctx, d);
    EXPECT_EQ(hex(d), expected) << piece;
    // Finishing does not reset: the chaining values read back unchanged.
    EXPECT_EQ(hex(static_cast<unsigned char *>(md5_read_ctx(&ctx, again))), expected);
  }
}

TEST(Md5, StreamsAndAReadError) {
  // Sizes at and next to multiples of 4096 cover full and partial reads. After a read that exactly
  // fills its buffer, the end of the file shows only on the next one.
  for (std::size_t n : {0u, 4095u, 4096u, 4097u, 8192u, 10000u}) {
    std::string path = write_file("s" + std::to_string(n), random_bytes(n, unsigned(n) + 1));
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char d[16];
    ASSERT_EQ(md5_stream(f, d), 0);
    EXPECT_EQ(hex(d), md5sum(path)) << n;
    std::fclose(f);
  }
  // Reading a directory fails: the result area stays untouched.
  std::FILE *dir = std::fopen(ZORV_TEST_BINARY_DIR, "r");
  // On Linux a directory can be opened for reading, and the error comes only with the first read.
  ASSERT_NE(dir, nullptr);
  unsigned char d[16];
  // A known pattern makes any byte written by the failing call visible.
  std::memset(d, 0xAB, sizeof d);
  EXPECT_EQ(md5_stream(dir, d), 1);
  for (unsigned char c : d)
    EXPECT_EQ(c, 0xAB);
  std::fclose(dir);
}
