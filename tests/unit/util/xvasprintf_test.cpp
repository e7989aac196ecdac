#include "util/xvasprintf.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int estimate(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  int size = kelbrin_vprintf_buffer_size(format, args);
  // The caller's list is still usable afterwards.
  char *again = xvasprintf(format, args);
  std::free(again);
  va_end(args);
  return size;
}

std::string format(const char *fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  char *text = xvasprintf(fmt, args);
  va_end(args);
  std::string result = text;
  std::free(text);
  return result;
}

TEST(VprintfBufferSize, FollowsTheEstimate)
{
  EXPECT_EQ(estimate("%s", "abc"), 36);
  EXPECT_EQ(estimate("%5.2f", 1.5), 6 + 5 + 2 + 30 + 307);
  EXPECT_EQ(estimate("plain"), 6);
  EXPECT_EQ(estimate("%d%%", 7), 5 + 30 + 30);
  EXPECT_EQ(estimate("%*d", -12, 3), 4 + 12 + 30);
  EXPECT_EQ(estimate("%-#08.*x", 4, 255u), 9 + 8 + 4 + 30);
  // A size or long argument before a text is stepped over correctly.
  EXPECT_EQ(estimate("%zu%s", std::size_t{9}, "ab"), 6 + 30 + 30 + 2);
  EXPECT_EQ(estimate("%ld%s", 123456789012L, "ab"), 6 + 30 + 30 + 2);
  EXPECT_EQ(estimate("%"), 2 + 30);
  EXPECT_EQ(estimate("%s", static_cast<const char *>(nullptr)), 3 + 30 + 6);
}

TEST(Xvasprintf, FormatsAnyLength)
{
  EXPECT_EQ(format("%s-%d", "a", 42), "a-42");
  std::string big(10000, 'q');
  EXPECT_EQ(format("<%s>", big.c_str()), "<" + big + ">");
  // A long double wider than the estimate allows for still fits.
  EXPECT_GT(format("%Lf", 1e1000L).size(), 1000u);
}

} // namespace
