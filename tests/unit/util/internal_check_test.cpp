#include "util/internal_check.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void exit_seven(const char *file, int line, const char *function) {
  std::fprintf(stderr, "handled %s %s:%d\n", function, file, line);
  std::exit(7);
}

int checked(int x) {
  ruz_assert(x > 0);
  return x;
}

} // namespace

// Without a handler a failed check names the place and aborts; an installed
// handler gets the failure instead.
TEST(InternalCheckDeath, DefaultAbortsAndAHandlerTakesOver) {
  EXPECT_EQ(checked(3), 3);
  EXPECT_EXIT(fancy_abort("a.cpp", 3, "f"), testing::KilledBySignal(SIGABRT),
              "internal error: in f, at a.cpp:3\n");
  EXPECT_EQ(set_internal_check_handler(exit_seven), nullptr);
  EXPECT_EXIT(checked(0), testing::ExitedWithCode(7), "handled checked .*internal_check_test.cpp:17\n");
  EXPECT_EQ(set_internal_check_handler(nullptr), exit_seven);
}
