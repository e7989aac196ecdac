// Reports of the diagnostic context as a program shows them: prefix, kind
// text, message, consequences and exit statuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"
#include "diag/intl.hpp"

using ::testing::ExitedWithCode;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// All tests here share the program-wide global_dc, so each one sets it up anew. The exact count of
// 1 in the warning test depends on counting from zero.
class DiagnosticTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "pluv-tool";
    diagnostic_initialize(global_dc, 0);
  }
  // The printer is checked first, so a context without one is not finished.
  void TearDown() override {
    if (global_dc->printer != nullptr)
      diagnostic_finish(global_dc);
  }
};

TEST_F(DiagnosticTest, FatalErrorEndsWithStatusOneAfterCompilationTerminated) {
  // The message brings its own newline and the report adds another, which gives the empty line
  // before the closing text.
  EXPECT_EXIT(fatal_error(UNKNOWN_LOCATION, "scale needs to be non-negative\n"), ExitedWithCode(1),
              Eq("pluv-tool: fatal error: scale needs to be non-negative\n\ncompilation terminated.\n"));
}

TEST_F(DiagnosticTest, WarningIsCountedAndProcessingContinues) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(warning(0, "%s:not a count file", "a.plvd"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "pluv-tool: warning: a.plvd:not a count file\n");
  EXPECT_EQ(warningcount(), 1);
}

TEST_F(DiagnosticTest, ErrorIsCountedAndSeen) {
  testing::internal::CaptureStderr();
  error("cannot open %qs", "x");
  std::string err = testing::internal::GetCapturedStderr();
  // The quote marks depend on the locale, so the expected text is built from the same variables
  // the report uses.
  EXPECT_EQ(err, std::string("pluv-tool: error: cannot open ") + open_quote + "x" + close_quote + "\n");
  EXPECT_TRUE(seen_error());
}

TEST_F(DiagnosticTest, FancyAbortIsAnInternalErrorWithStatusFour) {
  // The frames between the message and the instructions name this test.
  // A file of this source tree, named as the compiler names it.
  const std::string file =
      std::filesystem::path(ZORV_TEST_SOURCE_DIR).parent_path().parent_path().parent_path() /
      "coverage/pluv_io.cpp";
  // The path is given in full but reported as coverage/pluv_io.cpp, because the part leading to
  // the source tree is cut off. Addresses and frames differ between builds, so only the start, one
  // frame of this test and the end are compared.
  EXPECT_EXIT(fancy_abort(file.c_str(), 42, "pluv_read"), ExitedWithCode(4),
              AllOf(StartsWith("pluv-tool: internal compiler error: in pluv_read, at coverage/pluv_io.cpp:42\n"),
                    HasSubstr("/diagnostic_test.cpp:"),
                    EndsWith("Please submit a full bug report,\nwith preprocessed source if appropriate.\n"
                             "Please include the complete backtrace with any bug report.\n"
                             "See <https://zorv.example/bugs> for instructions.\n")));
}
} // namespace

namespace {

TEST_F(DiagnosticTest, BadFormatInAReportIsAnInternalError) {
  // An unknown format letter is a mistake in the program, not in its input, so the status is 4
  // instead of 1. The line number is left out of the expected text, so that edits to
  // pretty_print.cpp do not break the test.
  EXPECT_EXIT(warning(0, "bad %D", 1), ExitedWithCode(4),
              testing::HasSubstr("pluv-tool: internal compiler error: in pp_format, at pretty_print.cpp:"));
}

} // namespace

namespace {

TEST(BacktraceFrameTest, FramesPrintedFilteredAndCapped) {
  int count = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(bt_callback(&count, 0x10, nullptr, 0, nullptr), 0);
  EXPECT_EQ(bt_callback(&count, 0x20, "/src/diag/diagnostic.cpp", 5, "diagnostic_report_diagnostic"), 0);
  EXPECT_EQ(bt_callback(&count, 0x28, "/src/util/internal_check.cpp", 6, "fancy_abort"), 0);
  EXPECT_EQ(bt_callback(&count, 0x30, "/src/coverage/pluv_io.cpp", 7, "pluv_read"), 0);
  EXPECT_EQ(bt_callback(&count, 0x40, nullptr, 9, "helper"), 0);
  EXPECT_EQ(bt_callback(&count, 0x50, "m.cpp", 3, "main"), 1);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "0x30 pluv_read\n\t/src/coverage/pluv_io.cpp:7\n0x40 helper\n\t???:9\n");
  // The two printed frames and main are counted; main ends the walk without being printed.
  EXPECT_EQ(count, 3);

  // With 20 frames already counted, the next one is refused.
  count = 20;
  EXPECT_EQ(bt_callback(&count, 0x60, "a.cpp", 1, "f"), 1);

  // An error number of -1 stands for absent debug information and prints nothing, a positive one
  // adds the system's text for it, and 0 prints the message alone.
  testing::internal::CaptureStderr();
  bt_err_callback(nullptr, "no debug info", -1);
  bt_err_callback(nullptr, "cannot read", 2);
  bt_err_callback(nullptr, "bad format", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("cannot read: ") + std::strerror(2) + "\nbad format\n");
}

} // namespace
