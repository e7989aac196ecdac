/*
 * Feeds short configuration texts to Scan_SFN_Pragmas and compares what comes out. Recorder turns
 * the two kinds of callback into lines of text, so a whole scan is checked as one list of strings.
 * Calls_Of returns that list for texts that scan without error, and Error_Of returns the message
 * for those that do not. The last tests look at Sfn_Scan::Cursor, a global that keeps the position
 * where the latest scan stopped, and at exceptions that leave a callback.
 */
#include "paths/sfn_scan.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every callback made, as one line of text: "unit s My_Unit my.ada 0" or
// "pattern *.ada s . l".
struct Recorder {
  // Grows in the order of the callbacks and keeps its lines when the scan ends in an exception.
  std::vector<std::string> Calls;

  void Scan(std::string_view Text) {
    Sfn_Scan::Scan_SFN_Pragmas(
        Text,
        [this](char Typ, std::string_view U, std::string_view F, int Index) {
          Calls.push_back("unit " + std::string(1, Typ) + " " + std::string(U) + " " + std::string(F) + " " +
                          std::to_string(Index));
        },
        [this](std::string_view Pat, char Typ, std::string_view Dot, char Cas) {
          // An empty dot replacement leaves two blanks in a row, as in "pattern *.sep u  l".
          Calls.push_back("pattern " + std::string(Pat) + " " + std::string(1, Typ) + " " + std::string(Dot) +
                          " " + std::string(1, Cas));
        });
  }
};

// For texts without syntax errors: an exception passes through to the test and the calls made so
// far are lost.
std::vector<std::string> Calls_Of(std::string_view Text) {
  Recorder R;
  R.Scan(Text);
  return R.Calls;
}

// The message of the syntax error that Text raises, or "" for none.
std::string Error_Of(std::string_view Text) {
  Recorder R;
  try {
    R.Scan(Text);
  } catch (const Sfn_Scan::Syntax_Error_In_ZORV_ADC &E) {
    // The text is copied into the returned string before the exception object goes away.
    return E.what();
  }
  return "";
}

using Calls = std::vector<std::string>;

// Blanks, line ends, form feeds and comments count as nothing. A comment may also end with the
// text itself instead of a line end, and a control character 1A hex after the last line is
// accepted.
TEST(SfnScan, EmptyAndCommentOnlyTextsMakeNoCall) {
  EXPECT_EQ(Calls_Of(""), Calls{});
  EXPECT_EQ(Calls_Of("  \n\r\n\t-- only a comment\n   -- another\f\v\n"), Calls{});
  EXPECT_EQ(Calls_Of("-- comment at the end without line end"), Calls{});
  EXPECT_EQ(Calls_Of(std::string("\n\x1a")), Calls{});
}

TEST(SfnScan, UnitForms) {
  EXPECT_EQ(Calls_Of("PRAGMA SOURCE_FILE_NAME (My_Unit, SPEC_FILE_NAME => \"my_unit.1.ada\");"),
            Calls{"unit s My_Unit my_unit.1.ada 0"});
  // This form and the ones after it give the same call: the unit and the index may be named or
  // positional, and the blank after a comma is optional.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (Unit_Name => P.Q, Body_File_Name => \"pq.a\", Index => 3);"),
            Calls{"unit b P.Q pq.a 3"});
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (Unit_Name => P.Q, Body_File_Name => \"pq.a\",Index => 3);"),
            Calls{"unit b P.Q pq.a 3"});
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (P.Q, Body_File_Name => \"pq.a\", 3);"), Calls{"unit b P.Q pq.a 3"});
  EXPECT_EQ(Calls_Of("pragma Source_File_Name_Project (P.Q, Body_File_Name => \"pq.a\", 3);"),
            Calls{"unit b P.Q pq.a 3"});
  // The largest index accepted; 1000 is in the table of errors further down.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (X, Spec_File_Name => \"x.ads\", Index => 999);"),
            Calls{"unit s X x.ads 999"});
  // The limit applies to the value, not to the number of digits: "0007" has four digits and gives
  // 7.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (X, Spec_File_Name => \"x.ads\", Index => 0007);"),
            Calls{"unit s X x.ads 7"});
  // Wide characters in brackets notation stay part of the unit name.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (A[\"03C0\"]b, Spec_File_Name => \"pi.ads\");"),
            Calls{"unit s A[\"03C0\"]b pi.ads 0"});
}

// Without a unit name the file name is a pattern. The type letter is s, b or u for spec, body or
// subunit, and the casing letter is u, l or m. Left out, the dot replacement is "." and the casing
// "l".
TEST(SfnScan, PatternForms) {
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (Spec_File_Name => \"*.1.ada\", Dot_Replacement => \"__\", "
                     "Casing => Uppercase);"),
            Calls{"pattern *.1.ada s __ u"});
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (Spec_File_Name => \"*.1.ada\");"), Calls{"pattern *.1.ada s . l"});
  EXPECT_EQ(Calls_Of("pragma source_file_name (body_file_name => \"*.2.ada\", casing => MixedCase);"),
            Calls{"pattern *.2.ada b . m"});
  // An empty replacement is not the same as a missing one: it reaches the callback as an empty
  // string, not as ".". The two optional arguments may come in either order.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (Subunit_File_Name => \"*.sep\", Casing => lowercase, "
                     "Dot_Replacement => \"\");"),
            Calls{"pattern *.sep u  l"});
}

// A doubled delimiter inside a string stands for one such character, and "%" may delimit instead
// of the quote: both a""b between quotes and a%%b between percent signs keep a single one.
TEST(SfnScan, StringsWithDoubledAndPercentDelimiters) {
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (X, Spec_File_Name => \"a\"\"b.ads\");"),
            Calls{"unit s X a\"b.ads 0"});
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (X, Spec_File_Name => %a%%b.ads%);"), Calls{"unit s X a%b.ads 0"});
}

TEST(SfnScan, OtherPragmasAreSkipped) {
  EXPECT_EQ(Calls_Of("pragma Ada_2012;\n"
                     "pragma Restrictions (No_Abort_Statements, Max_Tasks => 3);\n"
                     "pragma Warnings (Off, \"a ; inside\");\n"
                     "pragma Source_File_Name (X, Spec_File_Name => \"x.1\");\n"),
            Calls{"unit s X x.1 0"});
  // A file that ends inside a skipped pragma is not an error.
  EXPECT_EQ(Calls_Of("pragma Source_File_Name (X, Spec_File_Name => \"x.1\");\npragma Ada_2012"),
            Calls{"unit s X x.1 0"});
  // Source_File_Name as the start of a longer identifier is another pragma.
  EXPECT_EQ(Calls_Of("pragma Source_File_Names (X);"), Calls{});
}

TEST(SfnScan, CallsBeforeAnErrorStayMade) {
  Recorder R;
  EXPECT_THROW(R.Scan("pragma Source_File_Name (X, Spec_File_Name => \"x.1\");\nwith Y;\n"),
               Sfn_Scan::Syntax_Error_In_ZORV_ADC);
  EXPECT_EQ(R.Calls, Calls{"unit s X x.1 0"});
}

// Message is the complete text expected, position included.
struct Bad {
  const char *Text;
  const char *Message;
};

// The position is that of the character at which the scan gives up, which for a wrong string is
// the one behind it. In the "*.*.ada" case the opening quote is in column 44 and the closing one
// in column 52, so the error is at 53.
TEST(SfnScan, SyntaxErrorsNameLineAndColumn) {
  // A pattern needs exactly one "*", so "x.ada" gets the same message as "*.*.ada". In the case
  // with index 1000 the number starts in column 65, and the error is at 68, the digit that takes
  // the value past 999.
  const Bad Cases[] = {
      {"pragma Ada_95;\npragma Ada_2005;\n\nwith Foo;\n", "zorv.adc:4:1: non pragma encountered"},
      {"pragma Source_File_Name (Spec_File_Name => \"*.*.ada\");", "zorv.adc:1:53: ** not allowed"},
      {"pragma Source_File_Name (Spec_File_Name => \"x.ada\");", "zorv.adc:1:51: ** not allowed"},
      {"pragma Source_File_Name (Spec_File_Name => \"*.ada\", Casing => Uppercase, Casing => Lowercase);",
       "zorv.adc:1:83: duplicate casing argument"},
      {"pragma Source_File_Name (Spec_File_Name => \"*.ada\", Casing => Camelcase);",
       "zorv.adc:1:63: invalid casing argument"},
      {"pragma Source_File_Name (Spec_File_Name => \"*.ada\", Dot_Replacement => \"_\", Dot_Replacement => \"-\");",
       "zorv.adc:1:95: duplicate dot_replacement"},
      {"pragma Source_File_Name (Spec_File_Name => \"*.ada\", Shape => Round);", "zorv.adc:1:53: invalid argument"},
      {"pragma Source_File_Name (X, Subunit_File_Name => \"x.sep\");", "zorv.adc:1:46: bad pragma"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads\", Index => 1000);",
       "zorv.adc:1:68: index value greater than 999"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads\", Index => Y);",
       "zorv.adc:1:65: missing index parameter"},
      {"pragma Source_File_Name (, Spec_File_Name => \"x.ads\");", "zorv.adc:1:26: null unit name"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads\"", "zorv.adc:1:54: missing \")\""},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads\")", "zorv.adc:1:55: missing \";\""},
      {"pragma Source_File_Name (X Spec_File_Name => \"x.ads\");", "zorv.adc:1:28: missing \",\""},
      {"pragma Source_File_Name X;", "zorv.adc:1:25: missing \"(\""},
      {"pragma Source_File_Name (X, Spec_File_Name \"x.ads\");", "zorv.adc:1:44: missing \"=>\""},
      {"pragma Source_File_Name (X, Spec_File_Name => x.ads);", "zorv.adc:1:47: bad string"},
      {"pragma Source_File_Name (X, Spec_File_Name =>", "zorv.adc:1:46: unexpected end of file"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.\tads\");", "zorv.adc:1:56: tab character in string"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads);\n", "zorv.adc:1:55: missing string quote"},
      {"pragma Source_File_Name (X, Spec_File_Name => \"x.ads", "zorv.adc:1:53: missing string quote"},
      {"pragma Warnings (Off, \"unterminated);\npragma Ada_95;", "zorv.adc:1:38: missing string quote"},
      // A lone minus is not white space; one at the very end is a bad comment.
      {"pragma Source_File_Name (X, - Spec_File_Name => \"x.ads\");", "zorv.adc:1:29: bad pragma"},
      {"pragma Ada_95;\n-", "zorv.adc:2:1: bad comment"},
      // Tabs move the column to the next multiple of 8, plus one.
      {"\twith Foo;", "zorv.adc:1:9: non pragma encountered"},
      {"\t\tx", "zorv.adc:1:17: non pragma encountered"},
      {"ab\tx", "zorv.adc:1:1: non pragma encountered"},
      // Line ends: CR LF counts once, a lone CR or LF once each, blank lines count.
      {"pragma Ada_95;\r\n\r\npragma Ada_2005;\r\n  with Foo;", "zorv.adc:4:3: non pragma encountered"},
      {"pragma Ada_95;\r\rwith Foo;", "zorv.adc:3:1: non pragma encountered"},
      {"pragma Ada_95;\n\rwith Foo;", "zorv.adc:3:1: non pragma encountered"},
      // Lines passed inside a skipped pragma count too.
      {"pragma Restrictions\n  (No_Abort_Statements,\n   \"x\n", "zorv.adc:3:6: missing string quote"},
      {"pragma Restrictions\n  (No_Abort_Statements);\n with X;", "zorv.adc:3:2: non pragma encountered"},
  };
  // Compares with the empty string too, so a text that raises no error fails its case.
  for (const Bad &B : Cases)
    EXPECT_EQ(Error_Of(B.Text), B.Message) << B.Text;
}

TEST(SfnScan, CursorCountsFromOneAtTheFailure) {
  EXPECT_EQ(Error_Of("pragma Ada_95;\nwith Foo;"), "zorv.adc:2:1: non pragma encountered");
  EXPECT_EQ(Sfn_Scan::Cursor, 16);
}

TEST(SfnScan, CallbackExceptionsPassThroughWithCursorSet) {
  // No position has the value 0, so the 52 checked below must come from this scan.
  Sfn_Scan::Cursor = 0;
  // An exception of the caller's own keeps its type and is not turned into a syntax error.
  EXPECT_THROW(Sfn_Scan::Scan_SFN_Pragmas(
                   "pragma Source_File_Name (X, Spec_File_Name => \"x\");",
                   [](char, std::string_view, std::string_view, int) { throw std::logic_error("stop"); },
                   [](std::string_view, char, std::string_view, char) {}),
               std::logic_error);
  EXPECT_EQ(Sfn_Scan::Cursor, 52);
}

} // namespace
