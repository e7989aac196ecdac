// Badly formatted library information files: the outcome of each (No_ALI_Id
// with Err, the recovery of Ignore_Errors), and the message and status of
// the fatal form.

#include <gtest/gtest.h>

#include <string>

#include "ali_test_support.hpp"
#include "core/namet.hpp"
#include "paths/ali.hpp"

using namespace Ali;
using Ali_Test::Scan;

namespace {

// One letter for each position of the positional form, 101 in all. The row with three letters is
// refused in strict reading.
const std::string Rpos = "R " + std::string(101, 'n') + "\n";
// A unit line and one dependency line with a 14-digit stamp and a checksum of 8 lower-case hex
// digits. Rows below shorten the checksum or write it in upper case to have it refused.
const std::string Good_Tail = "U a%b a.adb 00000000\nD a.adb 20200101000000 0123abcd\n";

// One text and whether an id comes back in each mode. No row is accepted strictly and refused
// tolerantly.
struct Case {
  const char *What;
  std::string Text;
  bool Ok_Strict;   // read without Ignore_Errors
  bool Ok_Tolerant; // read with Ignore_Errors
};

TEST(AliFormat, BrokenFiles) {
  const std::string V = "V \"v\"\n";
  // Tolerance helps where a bad line or field can be passed over, such as an unknown line, an
  // overlong version or a bad linker option. It does not help where a needed line is missing or
  // out of order. Limits are tested at the edge: a version of 255 characters passes and one of 256
  // does not, and 2147483648 is one more than a 32-bit signed integer holds. A with line may give
  // a unit name alone, but not a unit name and source without the third name.
  const Case Cases[] = {
      {"well formed", V + "P\n" + Rpos + Good_Tail, true, true},
      {"empty file", "", false, false},
      {"only a version line", V, false, false},
      {"no version line", "P\n" + Rpos + Good_Tail, false, false},
      {"first known line not V", "M P\n" + V + "P\n" + Rpos + Good_Tail, false, false},
      {"unknown line before V", "Q junk\n" + V + "P\n" + Rpos + Good_Tail, false, true},
      {"version of 255 characters", "V \"" + std::string(255, 'x') + "\"\nP\n" + Rpos + Good_Tail,
       true, true},
      {"version of 256 characters", "V \"" + std::string(256, 'x') + "\"\nP\n" + Rpos + Good_Tail,
       false, true},
      {"missing P line", V + Rpos + Good_Tail, false, false},
      {"unknown line before P", V + "junk\nP\n" + Rpos + Good_Tail, false, true},
      {"missing R line", V + "P\n" + Good_Tail, false, false},
      {"lines out of order", V + "P\n" + Rpos + "D a.adb 20200101000000 0123abcd\n" + Good_Tail,
       false, false},
      {"main program alone", V + "M P\nP\n" + Rpos + Good_Tail, true, true},
      {"main priority without W=", V + "M P 10\nP\n" + Rpos + Good_Tail, false, false},
      {"bad main program kind", V + "M X W=b\nP\n" + Rpos + Good_Tail, false, false},
      {"unknown parameter", V + "P QQ XY\n" + Rpos + Good_Tail, false, true},
      {"short positional restrictions", V + "P\nR nnn\n" + Good_Tail, false, true},
      {"unknown named restriction", V + "P\nRN\nRR NO_WHATEVER\n" + Good_Tail, true, true},
      {"named restriction with a letter for a number", V + "P\nRN\nRR MAX_TASKS=x\n" + Good_Tail,
       false, false},
      {"number out of range", V + "P\nRN\nRR MAX_TASKS=2147483648\n" + Good_Tail, false, false},
      {"no unit line", V + "P\n" + Rpos + "D a.adb 20200101000000 0123abcd\n", false, false},
      // A unit or with line whose names are missing gives no record that
      // could be used: an error also when errors are tolerated.
      {"truncated unit line", V + "P\n" + Rpos + "U a%b", false, false},
      {"unit line without names", V + "P\n" + Rpos + "U \n", false, false},
      {"bare unit line at the end", "V \"\"\nP\nRN\nU", false, false},
      {"bare unit line after a main line", V + "M P W=b\nP\nRN\nU", false, false},
      {"bare unit line before a with line",
       V + "P\n" + Rpos + "U\nW b%s b.ads b.ali\nD a.adb 20200101000000 0123abcd\n", false,
       false},
      {"unit line without its source", V + "P\n" + Rpos + "U a%b\n" + Good_Tail, false, false},
      {"with line without names", V + "P\n" + Rpos + "U a%b a.adb\nW\n", false, false},
      {"with line without its library information file",
       V + "P\n" + Rpos + "U a%b a.adb\nW b%s b.ads\n", false, false},
      {"with line with blanks after its unit name",
       V + "P\n" + Rpos + "U a%b a.adb\nW b%s  \n", false, false},
      {"with line of a unit name alone", V + "P\n" + Rpos + "U a%b a.adb\nW b%s\n", true, true},
      {"No_Dependence line without a unit", V + "P\nRN\nR \n" + Good_Tail, false, true},
      {"bad unit attribute", V + "P\n" + Rpos + "U a%b a.adb ZZ\n", false, true},
      {"bad with attribute", V + "P\n" + Rpos + "U a%b a.adb\nW b%s b.ads b.ali XX\n", false,
       false},
      {"with attribute after blanks", V + "P\n" + Rpos + "U a%b a.adb\nW b%s b.ads b.ali \n",
       false, false},
      {"linker option with a control character",
       V + "P\n" + Rpos + "U a%b a.adb\nL \"-l\x01m\"\n", false, true},
      {"linker option with a lower-case escape", V + "P\n" + Rpos + "U a%b a.adb\nL \"{4a}\"\n",
       false, true},
      {"linker option without its closing quote", V + "P\n" + Rpos + "U a%b a.adb\nL \"-lm",
       false, true},
      {"empty version reference", V + "P\n" + Rpos + "U a%b a.adb\nE \n", false, false},
      {"checksum of 7 digits", V + "P\n" + Rpos + "U a%b a.adb\nD a.adb 20200101000000 0123abc\n",
       false, false},
      {"upper-case checksum", V + "P\n" + Rpos + "U a%b a.adb\nD a.adb 20200101000000 0123ABCD\n",
       false, false},
      {"missing stamp", V + "P\n" + Rpos + "U a%b a.adb\nD a.adb\n", false, false},
      {"line after the dependencies", V + "P\n" + Rpos + Good_Tail + "U b%b b.adb\n", false,
       false},
      {"unknown line after the dependencies", V + "P\n" + Rpos + Good_Tail + "q\n", false, true},
      {"last line without line end", V + "P\n" + Rpos + "U a%b a.adb 00000000\nD a.adb "
       "20200101000000 0123abcd", true, true},
      {"CR LF line ends", "V \"v\"\r\nP\r\n" + Rpos.substr(0, Rpos.size() - 1) +
       "\r\nU a%b a.adb\r\n", true, true},
      {"name longer than the name buffer",
       V + "P\n" + Rpos + "U " + std::string(5000, 'a') + "%b a.adb\n", false, false},
      {"bad cross-reference section", V + "P\n" + Rpos + Good_Tail + "X x a.adb\n", false, false},
  };
  for (const Case &C : Cases) {
    // The same text is read from the start in both modes, and the row's label is printed with a
    // failure.
    EXPECT_EQ(Scan(C.Text) != No_ALI_Id, C.Ok_Strict) << C.What;
    EXPECT_EQ(Scan(C.Text, {.Ignore_Errors = true}) != No_ALI_Id, C.Ok_Tolerant) << C.What;
  }
}

TEST(AliFormat, TextWithoutEndOfFileCharacterIsReadWhole) {
  const std::string Text = "V \"v\"\nP\n" + Rpos + Good_Tail;
  // The Scan helper is not used here, so the tables have to be reset first; entries of earlier
  // tests would otherwise shift the index expected below.
  Initialize_ALI();
  const ALI_Id Id = Scan_ALI(Namet::Name_Find("t.ali"), Text, false, true);
  ASSERT_NE(Id, No_ALI_Id);
  // Sdep counts from 1, so this value shows that the one D line, the last of the text, was read.
  EXPECT_EQ(ALIs[Id].Last_Sdep, 1);
}

TEST(AliFormat, ErrKeepsThePartialEntry) {
  EXPECT_EQ(Scan("V \"v\"\nP\nR nnn\n"), No_ALI_Id);
  ASSERT_EQ(ALIs.Last(), 1);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("t.ali")), 1);
}

// The fatal form: the message, the offending line from column 6 with tabs
// expanded, the marker under the failing character, status 4.
TEST(AliFormat, FatalMessageMarksTheFailingCharacter) {
  // The scan ends the program, so it runs in a child process. The expected text is a pattern
  // matched against standard error, hence the escaped bar. X is the third character of its line
  // and the line is printed from column 6, so the bar stands in column 8, after seven blanks.
  EXPECT_EXIT(Scan("V \"v\"\nM X W=b\n", {.Err = false}), ::testing::ExitedWithCode(4),
              "^fatal error: file t.ali is incorrectly formatted\n"
              "make sure you are using consistent versions of ruz/zorvbind\n"
              "2.   M X W=b\n"
              "       \\|\n$");
  // Tabs go to stops of eight. "D a.adb" fills 7 columns, so the first tab becomes one blank; the
  // stamp ends in column 22, so the second becomes two and the checksum starts in column 25. The
  // upper-case A, its fifth character, is in column 29 and is printed in column 34, after 33
  // blanks.
  EXPECT_EXIT(Scan("V \"v\"\nP\n" + Rpos + "U a%b a.adb\nD a.adb\t20200101000000\t0123ABCD\n",
                   {.Err = false}),
              ::testing::ExitedWithCode(4),
              "\n5.   D a.adb 20200101000000  0123ABCD\n" + std::string(33, ' ') + "\\|\n$");
}

} // namespace
