/*
 * Checks joining strings into new memory, into a replacement for an old string and into buffers
 * the caller provides. The argument lists end with a null pointer, and results on the heap are
 * released with free.
 */
#include "util/concat.hpp"
#include "util/xmalloc.hpp"

#include <gtest/gtest.h>

#include <alloca.h>
#include <cstdlib>
#include <cstring>

namespace {

TEST(Concat, JoinsInOrder)
{
  char *s = concat("/usr/", "lib", "/", "x", nullptr);
  EXPECT_STREQ(s, "/usr/lib/x");
  std::free(s);
  // The empty text does not end the list, and the terminator is not counted: 2 + 0 + 3 = 5.
  EXPECT_EQ(concat_length("ab", "", "cde", nullptr), 5u);
}

// An empty list: the first text is already the terminator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#ifdef __clang__
#pragma GCC diagnostic ignored "-Wsentinel"
#endif
TEST(Concat, EmptyList)
{
  char *empty = concat(nullptr);
  EXPECT_STREQ(empty, "");
  std::free(empty);
  EXPECT_EQ(concat_length(nullptr), 0u);
}
#pragma GCC diagnostic pop

TEST(Concat, ReconcatMayReuseTheOldText)
{
  char *old = xstrdup("head");
  // The old text is both the block to release and the first part to join, so it must be copied
  // before it is freed. Afterwards s alone is freed; a null old text is accepted too.
  char *s = reconcat(old, old, "-tail", nullptr);
  EXPECT_STREQ(s, "head-tail");
  std::free(s);
  char *t = reconcat(nullptr, "a", "b", nullptr);
  EXPECT_STREQ(t, "ab");
  std::free(t);
}

TEST(Concat, CopiesIntoCallerBuffers)
{
  char buffer[16];
  // Filling the buffer with a letter shows that the terminating zero is written by the call and
  // was not there before.
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(concat_copy(buffer, "ab", "c", nullptr), buffer);
  EXPECT_STREQ(buffer, "abc");

  std::size_t length = concat_length("x", "yz", nullptr);
  // One byte more than the length leaves room for the terminator. This stack memory lasts until
  // the test returns and must not be freed.
  kelbrin_concat_ptr = static_cast<char *>(alloca(length + 1));
  char *joined = concat_copy2("x", "yz", nullptr);
  EXPECT_EQ(joined, kelbrin_concat_ptr);
  EXPECT_STREQ(joined, "xyz");
}

} // namespace
