// The report flow over a line table and a source file of the test's own:
// location texts, reclassification, limits, notes, include chains, option
// names, fix-it hints and the caret display.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/input.hpp"
#include "diag/intl.hpp"

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::KilledBySignal;

namespace {

// One file per process: CTest runs the tests of this file in parallel.
const std::string source_path =
    std::string(ZORV_TEST_BINARY_DIR) + "/report_src_" + std::to_string(getpid()) + ".c";

// Writes a 40-line source file, enters it in a line table and checks the exact text that reports
// on global_dc send to stderr. Reports that return are run through captured(), while those that
// end the process run in a child under EXPECT_EXIT, which checks the exit status or signal as
// well. The switches are fields of global_dc set by the individual tests before reporting; SetUp
// initializes the context again for the next test. Lambdas given to captured() cannot capture, so
// they reach the fixture through the global pointer current.
class ReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::FILE *f = std::fopen(source_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("int main(void)\n{\n  return foo + bar;\n  x = (1 +\n       2 +\n       3);\n", f);
    for (int i = 7; i <= 40; ++i)
      std::fprintf(f, "line %d\n", i);
    std::fclose(f);

    progname = "pluv-tool";
    // Ten options are numbered 0 to 9, which makes option 10 the first one out of range in the
    // classification test.
    diagnostic_initialize(global_dc, 10);
    linemap_init(&table, BUILTINS_LOCATION);
    line_table = &table;
    linemap_add(&table, LC_ENTER, 0, source_path.c_str(), 1);
    // All the lines are started here, with room for 100 columns, so that at() can later produce a
    // location on whichever line a test asks for.
    for (unsigned line = 1; line <= 40; ++line)
      linemap_line_start(&table, line, 100);
    // Taken after the loop, when the map covers all 40 lines. at() resolves positions through this
    // one map.
    map = LINEMAPS_LAST_ORDINARY_MAP(&table);
  }
public:
  void TearDown() override {
    // Some tests finish the context themselves to obtain its closing message, so it must not be
    // finished a second time here. The check also covers a SetUp that stopped before initializing
    // the context.
    if (global_dc->printer != nullptr)
      diagnostic_finish(global_dc);
    // The table is a member of the fixture and dies with it, so the global must not go on pointing
    // to it.
    line_table = nullptr;
  }

  // Public because the test bodies call it through a ReportTest pointer; a derived test class may
  // not reach protected members that way.
  source_location at(unsigned line, unsigned column) {
    return linemap_position_for_line_and_column(&table, map, line, column);
  }
  // The caret may differ from the start of the range, as all three columns are given separately.
  source_location range(unsigned line, unsigned caret, unsigned start, unsigned finish) {
    return make_location(at(line, caret), at(line, start), at(line, finish));
  }
  // Takes a plain function pointer, so a lambda passed here must not capture. Output has to be
  // written before report returns, or it is missed.
  static std::string captured(void (*report)()) {
    testing::internal::CaptureStderr();
    report();
    return testing::internal::GetCapturedStderr();
  }

  line_maps table{};
  const line_map_ordinary *map = nullptr;
};

// The running test's fixture. A test must set it before its first lambda that uses it, because the
// previous test's object is already gone.
ReportTest *current;

TEST_F(ReportTest, LocationTextWithAndWithoutColumn) {
  current = this;
  std::string out = captured([] { warning_at(current->at(5, 0), 0, "w"); });
  EXPECT_EQ(out, source_path + ":5: warning: w\n");
  // Column 0 is left out by default and printed as ":0" once columns are requested. The built-in
  // location gets neither line nor column even then.
  global_dc->show_column = true;
  out = captured([] { warning_at(current->at(5, 0), 0, "w"); });
  EXPECT_EQ(out, source_path + ":5:0: warning: w\n");
  out = captured([] { inform(BUILTINS_LOCATION, "n"); });
  EXPECT_EQ(out, "<built-in>: note: n\n");
}

TEST_F(ReportTest, KindsAndSwitches) {
  // Each switch is set just before the call it affects, so the calls above it still show the
  // default behaviour. Location 0 makes the program name stand in for a file position, and
  // verbatim prints no prefix.
  std::string out = captured([] {
    inform(0, "a note");
    global_dc->pedantic_errors = true;
    pedwarn(0, 0, "pedantic");
    global_dc->permissive = true;
    permerror(0, "permissive");
    sorry("not done");
    verbatim("plain %d", 3);
    global_dc->dc_inhibit_warnings = true;
    warning(0, "dropped");
    global_dc->inhibit_notes_p = true;
    inform(0, "dropped too");
  });
  EXPECT_EQ(out,
            "pluv-tool: note: a note\n"
            "pluv-tool: error: pedantic\n"
            "pluv-tool: warning: permissive\n"
            "pluv-tool: sorry, unimplemented: not done\n"
            "plain 3\n");
  // The count of one is the pedwarn turned into an error; the permerror became a warning, and
  // sorry has a count of its own.
  EXPECT_EQ(diagnostic_kind_count(global_dc, DK_ERROR), 1);
  EXPECT_EQ(diagnostic_kind_count(global_dc, DK_SORRY), 1);
  EXPECT_TRUE(seen_error());
}

TEST_F(ReportTest, WarningsTreatedAsErrors) {
  global_dc->warning_as_error_requested = true;
  std::string out = captured([] {
    warning(0, "w");
    // The closing line is printed when the context finishes, so this has to happen while stderr is
    // still captured.
    diagnostic_finish(global_dc);
  });
  EXPECT_EQ(out, "pluv-tool: error: w\npluv-tool: all warnings being treated as errors\n");
}

TEST_F(ReportTest, ErrorLimitStopsBeforeTheNextDiagnostic) {
  // The limit is checked when the next diagnostic arrives, not when the second error is printed.
  // The note still passes, and the warning ends the process before its own text appears.
  global_dc->max_errors = 2;
  EXPECT_EXIT(
      {
        error("one");
        error("two");
        inform(0, "notes still pass");
        warning(0, "three");
      },
      ExitedWithCode(1),
      Eq("pluv-tool: error: one\npluv-tool: error: two\npluv-tool: note: notes still pass\n"
         "compilation terminated due to -fmax-errors=2.\n"));
}

TEST_F(ReportTest, FatalErrorsSwitch) {
  // Unlike the error limit, this switch ends the process right after the first error is printed.
  global_dc->fatal_errors = true;
  EXPECT_EXIT(error("first"), ExitedWithCode(1),
              Eq("pluv-tool: error: first\ncompilation terminated due to -Wfatal-errors.\n"));
}

TEST_F(ReportTest, InternalErrorAfterErrorsBailsOut) {
  // With an error already counted, the internal error's own text "boom" is replaced by the
  // bail-out line. The status is still 4.
  EXPECT_EXIT(
      {
        error("e");
        internal_error("boom");
      },
      ExitedWithCode(4), Eq("pluv-tool: error: e\npluv-tool:0: confused by earlier errors, bailing out\n"));
}

TEST_F(ReportTest, InternalErrorWithoutBacktraceAndAbortOnError) {
  EXPECT_EXIT(internal_error_no_backtrace("bad %s", "state"), ExitedWithCode(4),
              Eq("pluv-tool: internal compiler error: bad state\nPlease submit a full bug report,\n"
                 "with preprocessed source if appropriate.\nSee <https://zorv.example/bugs> for instructions.\n"));
  // Set after the first check, so that the child process above still exits normally. The message
  // is printed before the abort.
  global_dc->abort_on_error = true;
  EXPECT_EXIT(fatal_error(0, "f"), KilledBySignal(SIGABRT), HasSubstr("pluv-tool: fatal error: f\n"));
}

TEST_F(ReportTest, ReentryIsAnInternalError) {
  // The hook runs while the outer report is still in progress, so its call to error() enters the
  // reporting routines a second time.
  global_dc->internal_error = [](diagnostic_context *, const char *, va_list *) { error("while reporting"); };
  EXPECT_EXIT(internal_error("outer"), ExitedWithCode(4),
              AllOf(HasSubstr("Internal compiler error: Error reporting routines re-entered.\n"),
                    HasSubstr("/report_test.cpp:"),
                    EndsWith("Please submit a full bug report,\nwith preprocessed source if appropriate.\n"
                             "Please include the complete backtrace with any bug report.\n"
                             "See <https://zorv.example/bugs> for instructions.\n")));
}

int enabled(int, void *) {
  return 1;
}

TEST_F(ReportTest, ClassificationAppliesBetweenChangeAndPop) {
  current = this;
  global_dc->option_enabled = enabled;
  diagnostic_push_diagnostics(global_dc, at(2, 1));
  EXPECT_EQ(diagnostic_classify_diagnostic(global_dc, 3, DK_IGNORED, at(10, 1)), DK_WARNING);
  EXPECT_EQ(diagnostic_classify_diagnostic(global_dc, 4, DK_ERROR, at(10, 1)), DK_WARNING);
  diagnostic_pop_diagnostics(global_dc, at(20, 1));
  // An option number outside the table is refused with DK_UNSPECIFIED.
  EXPECT_EQ(diagnostic_classify_diagnostic(global_dc, 10, DK_ERROR, 0), DK_UNSPECIFIED);
  std::string out = captured([] {
    warning_at(current->at(5, 1), 3, "before");
    warning_at(current->at(15, 1), 3, "ignored");
    warning_at(current->at(15, 1), 4, "raised");
    warning_at(current->at(25, 1), 3, "after");
    warning_at(current->at(25, 1), 4, "after too");
  });
  EXPECT_EQ(out, source_path + ":5: warning: before\n" + source_path + ":15: error: raised\n" + source_path
                     + ":25: warning: after\n" + source_path + ":25: warning: after too\n");
  // A command-line classification applies everywhere.
  diagnostic_classify_diagnostic(global_dc, 5, DK_ERROR, 0);
  out = captured([] {
    warning(5, "everywhere");
    diagnostic_finish(global_dc);
  });
  EXPECT_EQ(out, "pluv-tool: error: everywhere\npluv-tool: some warnings being treated as errors\n");
}

TEST_F(ReportTest, OptionNameInBrackets) {
  global_dc->option_enabled = enabled;
  global_dc->show_option_requested = true;
  // A null name leaves the brackets out, which is how option 0 prints the bare message.
  global_dc->option_name = [](diagnostic_context *, int option, diagnostic_t, diagnostic_t) -> char * {
    return option == 0 ? nullptr : build_message_string("-Wopt%d", option);
  };
  std::string out = captured([] {
    warning(2, "with %s", "name");
    warning(0, "without");
  });
  EXPECT_EQ(out, "pluv-tool: warning: with name [-Wopt2]\npluv-tool: warning: without\n");
}

TEST_F(ReportTest, IncludeChainBeforeTheMessage) {
  current = this;
  static const char *const inc = "inc.h";
  linemap_add(&table, LC_ENTER, 0, inc, 1);
  linemap_line_start(&table, 2, 100);
  // Static, because a lambda without captures can still use a static local.
  static source_location in_header;
  in_header = linemap_position_for_column(&table, 1);
  std::string out = captured([] {
    warning_at(in_header, 0, "in header");
    // The chain is printed when the header changes, so a second warning in the same header goes
    // without it.
    warning_at(in_header, 0, "same header");
  });
  EXPECT_EQ(out, "In file included from " + source_path + ":40:\ninc.h:2: warning: in header\ninc.h:2: warning: same header\n");
}

TEST_F(ReportTest, ParseableFixits) {
  current = this;
  global_dc->parseable_fixits_p = true;
  std::string out = captured([] {
    rich_location richloc(line_table, current->at(3, 10));
    // An insertion is an empty range, 3:3-3:3. The tab, quote and backslash are escaped in the
    // output.
    richloc.add_fixit_insert_before(current->at(3, 3), "\t\"x\\");
    // The end column is printed exclusively: columns 10 to 12 become 3:10-3:13. The unprintable
    // byte appears as octal \001.
    richloc.add_fixit_replace(source_range::from_locations(current->at(3, 10), current->at(3, 12)), "baz\x01");
    warning_at_rich_loc(&richloc, 0, "fix");
  });
  EXPECT_EQ(out, source_path + ":3: warning: fix\n" + "fix-it:\"" + source_path + "\":{3:3-3:3}:\"\\t\\\"x\\\\\"\n"
                     + "fix-it:\"" + source_path + "\":{3:10-3:13}:\"baz\\001\"\n");
}

TEST_F(ReportTest, CaretUnderARangeOnOneLine) {
  current = this;
  global_dc->show_caret = true;
  global_dc->show_column = true;
  std::string out = captured([] {
    warning_at(current->range(3, 10, 10, 12), 0, "msg");
    // A second report at the same location prints its message without repeating the excerpt.
    warning_at(current->range(3, 10, 10, 12), 0, "again");
  });
  EXPECT_EQ(out, source_path + ":3:10: warning: msg\n   return foo + bar;\n          ^~~\n" + source_path
                     + ":3:10: warning: again\n");
}

TEST_F(ReportTest, CaretUnderARangeOfThreeLines) {
  current = this;
  global_dc->show_caret = true;
  std::string out = captured([] {
    source_location loc = make_location(current->at(4, 7), current->at(4, 7), current->at(6, 9));
    warning_at(loc, 0, "multi");
  });
  EXPECT_EQ(out, source_path + ":4: warning: multi\n   x = (1 +\n       ^~~~\n        2 +\n        ~~~\n"
                     "        3);\n        ~~\n");
}

TEST_F(ReportTest, SeparateSpansGetAHeading) {
  current = this;
  global_dc->show_caret = true;
  global_dc->show_column = true;
  std::string out = captured([] {
    rich_location richloc(line_table, current->at(10, 1));
    richloc.add_range(current->range(30, 1, 1, 4), false);
    warning_at_rich_loc(&richloc, 0, "two spans");
  });
  EXPECT_EQ(out, source_path + ":10:1: warning: two spans\n line 10\n ^\n" + source_path + ":30:1:\n line 30\n ~~~~\n");
}

TEST_F(ReportTest, ReplacementNotShownAsARange) {
  current = this;
  global_dc->show_caret = true;
  std::string out = captured([] {
    rich_location richloc(line_table, current->at(3, 3));
    // The replaced columns 10 to 12 are marked with dashes, not tildes. The inserted parenthesis
    // fits on the same row as "baz", at column 16.
    richloc.add_fixit_replace(source_range::from_locations(current->at(3, 10), current->at(3, 12)), "baz");
    richloc.add_fixit_insert_before(current->at(3, 16), "(");
    warning_at_rich_loc(&richloc, 0, "replace");
  });
  EXPECT_EQ(out, source_path + ":3: warning: replace\n   return foo + bar;\n   ^\n          ---\n          baz   (\n");
}

} // namespace

namespace {

TEST_F(ReportTest, NoteAppendedToTheCurrentReport) {
  current = this;
  std::string out = captured([] {
    diagnostic_append_note(global_dc, current->at(2, 1), "see %s", "here");
    // The appended note stays in the printer until it is flushed, which must happen before the
    // capture ends. It is not counted as a note either.
    pp_flush(global_dc->printer);
  });
  EXPECT_EQ(out, source_path + ":2: note: see here\n");
  EXPECT_EQ(diagnostic_kind_count(global_dc, DK_NOTE), 0);
}

TEST_F(ReportTest, RulerAndHorizontalScrolling) {
  current = this;
  global_dc->show_caret = true;
  global_dc->show_ruler_p = true;
  // One column goes to the blank that starts each excerpt line, so 13 leaves 12 for the source.
  // With 7 scrolled off, the ruler shows columns 8 to 19.
  diagnostic_set_caret_max_width(global_dc, 13);
  EXPECT_EQ(global_dc->caret_max_width, 12);
  std::string out = captured([] { warning_at(current->range(3, 16, 16, 18), 0, "far"); });
  // The caret at column 16 of a 19-column line is kept 3 columns from the
  // right edge of a 12-column excerpt: 7 columns scroll off.
  EXPECT_EQ(out, source_path + ":3: warning: far\n   1         \n 890123456789\n n foo + bar;\n         ^~~\n");
}

TEST_F(ReportTest, TerminalWidthFromColumns) {
  EXPECT_EXIT(
      {
        setenv("COLUMNS", "77", 1);
        std::fprintf(stderr, "%d", get_terminal_width());
        unsetenv("COLUMNS");
        std::exit(0);
      },
      ExitedWithCode(0), Eq("77"));
}

TEST_F(ReportTest, StringConcatenations) {
  string_concat_db db;
  source_location pieces[] = {at(3, 3), at(4, 1), at(5, 1)};
  db.record_string_concatenation(3, pieces);
  int num = 0;
  source_location *locs = nullptr;
  ASSERT_TRUE(db.get_string_concatenation(at(3, 3), &num, &locs));
  EXPECT_EQ(num, 3);
  EXPECT_EQ(locs[2], at(5, 1));
  // The record is keyed by the location of the first piece, so the second piece does not find it.
  EXPECT_FALSE(db.get_string_concatenation(at(4, 1), &num, &locs));
  // A single piece is not a concatenation, and recording one is a failed internal check.
  EXPECT_EXIT(db.record_string_concatenation(1, pieces), ExitedWithCode(4),
              HasSubstr("in record_string_concatenation"));
}

TEST_F(ReportTest, LineTableStatistics) {
  std::string out = captured(dump_line_table_statistics);
  // One ordinary map holds all 40 lines, and no ranges were built, so the ad-hoc table is empty.
  EXPECT_THAT(out, HasSubstr("Number of expanded macros:                         0\n\n"
                             "Line Table allocations during the compilation process\n"
                             "Number of ordinary maps used:            1 \n"));
  EXPECT_THAT(out, HasSubstr("Ad-hoc table entries used:               0\noptimized_ranges: 0\nunoptimized_ranges: 0\n\n"));
}

} // namespace
