/*
 * Checks the allocation wrappers and the exit hook. Successful calls run in the test process and
 * return blocks that the test frees. Refused requests and xexit end the process, so they run
 * inside EXPECT_EXIT, whose child process confines the exit, the program name and the hook and
 * leaves the other tests unaffected.
 */
#include "util/xexit.hpp"
#include "util/xmalloc.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// A request the allocator must refuse: under the sanitizers too, where the
// refusal must come back as a null pointer rather than a report.
extern "C" const char *__asan_default_options()
{
  return "allocator_may_return_null=1";
}

namespace {

constexpr std::size_t Huge = SIZE_MAX / 4;

// The message starts the output, or follows a line of the sanitizer's own.
const std::string Start = "(^|\n)";

TEST(Xmalloc, ZeroSizesGiveUsableBlocks)
{
  char *a = static_cast<char *>(xmalloc(0));
  ASSERT_NE(a, nullptr);
  a[0] = 'x';
  std::free(a);

  unsigned char *c = static_cast<unsigned char *>(xcalloc(0, 16));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0], 0);
  std::free(c);

  char *r = static_cast<char *>(xrealloc(nullptr, 5));
  // Five bytes include the terminating null, which EXPECT_STREQ needs once the block has grown.
  std::memcpy(r, "abcd", 5);
  r = static_cast<char *>(xrealloc(r, 100));
  EXPECT_STREQ(r, "abcd");
  r = static_cast<char *>(xrealloc(r, 0));
  ASSERT_NE(r, nullptr);
  std::free(r);
}

TEST(Xmalloc, MemdupZeroesTheRest)
{
  char *d = static_cast<char *>(xmemdup("abc", 3, 8));
  EXPECT_EQ(std::memcmp(d, "abc\0\0\0\0\0", 8), 0);
  std::free(d);
  char *s = xstrdup("text");
  EXPECT_STREQ(s, "text");
  std::free(s);
}

TEST(XmallocDeath, ExhaustionWithoutNameHasNoPrefix)
{
  // The message itself begins with a line break directly before "out of", so any program name
  // there would fail the match.
  EXPECT_EXIT(xmalloc(Huge), testing::ExitedWithCode(1),
              Start + "\nout of memory allocating [0-9]+ bytes after a total of [0-9]+ bytes\n$");
  // The product is about SIZE_MAX / 8 and does not wrap, so the size alone causes the refusal.
  EXPECT_EXIT(xcalloc(Huge / 8, 4), testing::ExitedWithCode(1),
              Start + "\nout of memory allocating [0-9]+ bytes");
  EXPECT_EXIT(xrealloc(nullptr, Huge), testing::ExitedWithCode(1), Start + "\nout of memory");
}

TEST(XmallocDeath, ExhaustionNamesTheProgram)
{
  EXPECT_EXIT(
      {
        xmalloc_set_program_name("pluv-tool");
        xmalloc(Huge);
      },
      testing::ExitedWithCode(1),
      Start + "\npluv-tool: out of memory allocating " + std::to_string(Huge) +
          " bytes after a total of [0-9]+ bytes\n$");
}

void cleanup_hook()
{
  std::fputs("cleaned\n", stderr);
}

TEST(XexitDeath, RunsTheHookThenExits)
{
  EXPECT_EXIT(
      {
        _xexit_cleanup = cleanup_hook;
        xexit(3);
      },
      testing::ExitedWithCode(3), "^cleaned\n$");
}

} // namespace
