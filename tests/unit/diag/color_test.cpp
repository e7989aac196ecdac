// Colours: the built-in table, RUZ_COLORS and coloured reports. The table
// is program-wide, so every case runs in a child process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "diag/diagnostic.hpp"
#include "diag/diagnostic_color.hpp"

using ::testing::Eq;
using ::testing::ExitedWithCode;

namespace {

// EXPECT_EXIT compares the child's standard error and exit status, so a result computed in the
// child is passed back as text on that stream.
[[noreturn]] void report(const std::string &text) {
  std::fputs(text.c_str(), stderr);
  std::exit(0);
}

// Spells out the escape character, so that expected values and failure messages stay readable and
// do not colour the terminal.
std::string visible(const char *s) {
  std::string r;
  for (; *s != '\0'; ++s)
    r += *s == '\33' ? std::string("ESC") : std::string(1, *s);
  return r;
}

TEST(ColorTest, OffMeansEmptySequences) {
  EXPECT_STREQ(colorize_start(false, "error"), "");
  EXPECT_STREQ(colorize_stop(false), "");
  EXPECT_FALSE(colorize_init(DIAGNOSTICS_COLOR_NO));
  EXPECT_STREQ(colorize_start(true, "no-such-name"), "");
  // The flag given here decides, not the result of colorize_init: that returned false, yet the
  // built-in sequence comes back.
  EXPECT_STREQ(colorize_start(true, "note"), "\33[01;36m\33[K");
  EXPECT_STREQ(colorize_stop(true), "\33[m\33[K");
}

// Each expected text holds the on/off result, then the sequences for error and locus. An empty
// variable turns colours off but keeps the table. An empty value, as in "locus=", is accepted and
// gives ESC[m. A malformed entry ends the parsing: after "1x" the locus setting is ignored, while
// "locus=33" before "=1" still counts and "error=35" after it does not.
TEST(ColorTest, EnvironmentOverrides) {
  struct {
    const char *value;
    const char *expected;
  } cases[] = {
      {nullptr, "1|ESC[01;31mESC[K|ESC[01mESC[K"},
      {"", "0|ESC[01;31mESC[K|ESC[01mESC[K"},
      {"error=01;32:locus=", "1|ESC[01;32mESC[K|ESC[mESC[K"},
      {"error=1x:locus=33", "1|ESC[01;31mESC[K|ESC[01mESC[K"},
      {"locus=33:=1:error=35", "1|ESC[01;31mESC[K|ESC[33mESC[K"},
      {"nothing:quote:warning=7", "1|ESC[01;31mESC[K|ESC[01mESC[K"},
  };
  for (const auto &c : cases) {
    EXPECT_EXIT(
        {
          if (c.value != nullptr)
            setenv("RUZ_COLORS", c.value, 1);
          else
            unsetenv("RUZ_COLORS");
          bool on = colorize_init(DIAGNOSTICS_COLOR_YES);
          report(std::string(on ? "1" : "0") + "|" + visible(colorize_start(true, "error")) + "|"
                 + visible(colorize_start(true, "locus")));
        },
        ExitedWithCode(0), Eq(c.expected))
        << (c.value != nullptr ? c.value : "(unset)");
  }
}

TEST(ColorTest, AutoNeedsATerminal) {
  EXPECT_EXIT(
      {
        setenv("TERM", "dumb", 1);
        report(colorize_init(DIAGNOSTICS_COLOR_AUTO) ? "on" : "off");
      },
      ExitedWithCode(0), Eq("off"));
  EXPECT_EXIT(
      {
        setenv("TERM", "xterm", 1);
        // Standard error of a death test is a file, not a terminal.
        report(colorize_init(DIAGNOSTICS_COLOR_AUTO) ? "on" : "off");
      },
      ExitedWithCode(0), Eq("off"));
}

// The arguments are taken in format order: "y" for %qs, then the colour name "error" for %r, which
// lasts until %R. The quote marks stay outside the coloured part. RUZ_COLORS is removed first
// because an inherited value could change the expected sequences.
TEST(ColorTest, ColouredReport) {
  EXPECT_EXIT(
      {
        unsetenv("RUZ_COLORS");
        progname = "pluv-tool";
        diagnostic_initialize(global_dc, 0);
        diagnostic_color_init(global_dc, DIAGNOSTICS_COLOR_YES);
        error("bad %qs and %rred%R", "y", "error");
        std::exit(0);
      },
      ExitedWithCode(0),
      Eq("\33[01m\33[Kpluv-tool:\33[m\33[K \33[01;31m\33[Kerror: \33[m\33[Kbad '\33[01m\33[Ky\33[m\33[K' and "
         "\33[01;31m\33[Kred\33[m\33[K\n"));
}

} // namespace
