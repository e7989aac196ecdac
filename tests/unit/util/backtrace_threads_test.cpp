/*
 * Looks up the same code address from several threads through one shared state and compares the
 * answers with that of a separate single-threaded state. The callback flattens what a lookup
 * reports into one string, so results can be compared as text.
 */
#include "util/backtrace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

void ignore_error(void *, const char *, int) {}

// Appends one entry per call, since a lookup may report several frames where calls were inlined.
// Returning 0 asks for the next one; null names become "-".
int record(void *data, std::uintptr_t, const char *file, int line, const char *function) {
  auto *out = static_cast<std::string *>(data);
  *out += std::string(file == nullptr ? "-" : file) + ":" + std::to_string(line) + ":" +
          (function == nullptr ? "-" : function) + ";";
  return 0;
}

// Inlining is forbidden so that the function keeps a body of its own for the looked-up address to
// fall in.
__attribute__((noinline)) int marker_function(int x) {
  return x * 7 + 1;
}

} // namespace

// A threaded state serves several threads at once; every thread gets the
// same answer, which is the one a single-threaded state gives.
TEST(BacktraceThreads, ConcurrentLookupsAgree) {
  // Adding 1 gives an address inside the function instead of its very first byte.
  auto pc = reinterpret_cast<std::uintptr_t>(&marker_function) + 1;
  backtrace_state *single = backtrace_create_state(nullptr, 0, ignore_error, nullptr);
  std::string expected;
  backtrace_pcinfo(single, pc, record, ignore_error, &expected);

  backtrace_state *shared = backtrace_create_state(nullptr, 1, ignore_error, nullptr);
  ASSERT_NE(shared, nullptr);
  // Sized before the threads start, so the references they hold stay valid and each thread writes
  // its own element.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::string &r : results)
    threads.emplace_back([&shared, &r, pc] {
      for (int i = 0; i < 50; ++i) {
        std::string one;
        backtrace_pcinfo(shared, pc, record, ignore_error, &one);
        r = one;
      }
    });
  for (std::thread &t : threads)
    t.join();
  for (const std::string &r : results)
    EXPECT_EQ(r, expected);
  EXPECT_EQ(marker_function(1), 8);
}
