/*
 * Runs two small probe programs as child processes and compares what they print with the frames
 * their sources call for. run() gives the exit status and the printed lines, with both output
 * streams merged. Expected line numbers come from marks(), which reads the probe's source at test
 * time, so a probe can be edited freely as long as each MARK comment stays on the call it names.
 * frame() puts the expected values into the probe's own output format.
 */
#include "util/demangle.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct run_result {
  std::vector<std::string> lines;
  int status;
};

// The command goes through the shell, which is what makes the redirection work. If the pipe cannot
// be opened, the test fails but a result still comes back, with no lines and status -1.
run_result run(const std::string &command) {
  run_result r;
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  EXPECT_NE(p, nullptr);
  char buf[4096];
  std::string all;
  // fgets hands out at most 4095 characters at a time, so a longer line arrives in pieces; they
  // are joined here and split into lines only afterwards.
  while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr)
    all += buf;
  int status = p == nullptr ? -1 : pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(all);
  // Under the sanitizers the runtime's own start-up object carries debug
  // information of a newer format, which the reader reports and leaves out.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("error|unrecognized DWARF version", 0) != 0 && line.rfind("unrecognized DWARF version", 0) != 0)
      r.lines.push_back(line);
  return r;
}

// Line numbers of the "MARK:<name>" comments of a probe source.
std::map<std::string, int> marks(const std::string &file) {
  std::map<std::string, int> m;
  std::ifstream in(std::string(BT_PROBE_SOURCE_DIR) + "/" + file);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    // The search text is eight characters long, so "walk(skip); // MARK:g" is stored under "g".
    // The name runs to the end of the line, so nothing may follow it there.
    auto at = line.find("// MARK:");
    if (at != std::string::npos)
      m[line.substr(at + 8)] = n;
  }
  return m;
}

std::string frame(const std::string &function, const std::string &file, int line) {
  return function + "|" + file + "|" + std::to_string(line);
}

// A reported frame with its function name demangled without parameters:
// compilers differ in whether they record the linkage name of a static
// function.
std::string plain_name(const std::string &frame_line) {
  std::string function = frame_line.substr(0, frame_line.find('|'));
  // Option 0 leaves the parameters out: "_Z4walki|f.cpp|9" becomes "walk|f.cpp|9". A name that is
  // not mangled, such as "main", gives null and is kept. The returned string is malloc'ed and
  // belongs to the caller.
  char *s = cplus_demangle_v3(function.c_str(), 0);
  if (s != nullptr) {
    function = s;
    std::free(s);
  }
  return function + frame_line.substr(frame_line.find('|'));
}

} // namespace

TEST(Backtrace, InlinedCallsAreReportedAtTheirCallSites) {
  auto m = marks("inline_probe.cpp");
  run_result r = run(std::string(BT_INLINE_PROBE) + " inline");
  ASSERT_EQ(r.status, 0);
  // Innermost frame first. inner_g and middle_f are inlined into outer_h, so their frames can come
  // only from debug information, and each line is that of the call being made.
  std::vector<std::string> expected = {
      frame("walk", "inline_probe.cpp", m["walk"]),
      frame("inner_g", "inline_probe.cpp", m["g"]),
      frame("middle_f", "inline_probe.cpp", m["f"]),
      frame("outer_h", "inline_probe.cpp", m["h"]),
      frame("main", "inline_probe.cpp", m["main"]),
  };
  std::vector<std::string> got;
  for (const std::string &line : r.lines)
    got.push_back(plain_name(line));
  EXPECT_EQ(got, expected);
}

TEST(Backtrace, SkipLeavesOutTheWalkAndTheGivenFrames) {
  auto m = marks("inline_probe.cpp");
  run_result r = run(std::string(BT_INLINE_PROBE) + " skip2");
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(r.lines.empty());
  // Skip 2 drops skip_two_leaf and skip_two_middle, which leaves skip_two_top in front, at its
  // call.
  EXPECT_EQ(r.lines[0], frame("_Z12skip_two_topv", "inline_probe.cpp", m["skip2"]));
}

TEST(Backtrace, NonzeroCallbackResultEndsTheWalk) {
  run_result r = run(std::string(BT_INLINE_PROBE) + " stop");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"first|main", "result|7"}));
}

TEST(Backtrace, UnreadableExecutableIsReportedOnceThenRemembered) {
  // The probe's own source text serves as an executable that exists but cannot be read as one.
  run_result r = run(std::string(BT_INLINE_PROBE) + " unreadable " + BT_PROBE_SOURCE_DIR + "/inline_probe.cpp");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"error|executable file is not ELF|0", "first|0",
                                               "error|failed to read executable information|-1", "second|0"}));
}

TEST(Backtrace, SymbolContainingAnAddress) {
  run_result r = run(std::string(BT_INLINE_PROBE) + " syminfo");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"symbol|_Z4walki|1"}));
}

TEST(Backtrace, InternalErrorReportShowsDemangledFramesUpToMain) {
  auto m = marks("ice_probe.cpp");
  run_result r = run(BT_ICE_PROBE);
  EXPECT_EQ(r.status, 4);
  // One message line, two lines for each of two frames, and four closing lines. The lines are
  // indexed below, so a wrong count must end the test here.
  ASSERT_EQ(r.lines.size(), 9u);
  EXPECT_EQ(r.lines[0], "bt_ice_probe: internal compiler error: in check_positive, at "
                        "tests/unit/backtrace/probes/ice_probe.cpp:" +
                            std::to_string(m["abort"]));
  std::string source = std::string(BT_PROBE_SOURCE_DIR) + "/ice_probe.cpp:";
  EXPECT_EQ(r.lines[1].substr(0, 2), "0x");
  // The address before the first blank is not fixed, so only the text after it is compared.
  EXPECT_EQ(r.lines[1].substr(r.lines[1].find(' ') + 1), "void probe::checker::check_positive<int>(int)");
  EXPECT_EQ(r.lines[2], "\t" + source + std::to_string(m["abort"]));
  EXPECT_EQ(r.lines[3].substr(r.lines[3].find(' ') + 1), "probe::validate(int)");
  EXPECT_EQ(r.lines[4], "\t" + source + std::to_string(m["validate"]));
  EXPECT_EQ(r.lines[5], "Please submit a full bug report,");
  EXPECT_EQ(r.lines[6], "with preprocessed source if appropriate.");
  EXPECT_EQ(r.lines[7], "Please include the complete backtrace with any bug report.");
  EXPECT_EQ(r.lines[8].rfind("See ", 0), 0u);
}
