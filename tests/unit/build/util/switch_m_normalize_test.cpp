// Normalisation of compiler switches into the form of the recorded
// argument lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/switch_m.hpp"

namespace {

using Switch::M::Argument_List_Access;
using Switch::M::Normalize_Compiler_Switches;

// Only the first Last entries of the list belong to the result. Last starts at 99 so that a call
// that failed to set it would not pass for an empty result. List starts null and is not touched
// when Last comes back as 0.
std::vector<std::string> Normalized(const std::string &Switch) {
  Argument_List_Access List;
  Types::Nat Last = 99;
  Normalize_Compiler_Switches(Switch, List, Last);
  std::vector<std::string> Result;
  for (Types::Nat I = 0; I < Last; ++I)
    Result.push_back(*(*List)[static_cast<std::size_t>(I)]);
  return Result;
}

// An empty Expected covers both a switch that is refused and one that is valid but not recorded.
struct Case {
  const char *Switch;
  std::vector<std::string> Expected;
};

// Each row starts with a list of its own through Normalized, so no row depends on the one before
// it.
void Check_Table(const std::vector<Case> &Cases) {
  for (const Case &C : Cases)
    EXPECT_EQ(Normalized(C.Switch), C.Expected) << "switch " << C.Switch;
}

using V = std::vector<std::string>;

// Letters written together are taken apart, each with the full prefix again: "-zorvapn" gives
// three switches. The prefix alone gives none.
TEST(SwitchMNormalize, FrontEndLettersSplitOnePerSwitch) {
  Check_Table({
      {"-zorvapn", V{"-zorva", "-zorvp", "-zorvn"}},
      {"-zorvaJ", V{}}, // one invalid letter cancels the whole text
      {"-zorvABCEFHILNPQSUXZ",
       V{"-zorvA", "-zorvB", "-zorvC", "-zorvE", "-zorvF", "-zorvH", "-zorvI", "-zorvL", "-zorvN",
         "-zorvP", "-zorvQ", "-zorvS", "-zorvU", "-zorvX", "-zorvZ"}},
      {"-zorvbcfghqrstuvx",
       V{"-zorvb", "-zorvc", "-zorvf", "-zorvg", "-zorvh", "-zorvq", "-zorvr", "-zorvs", "-zorvt",
         "-zorvu", "-zorvv", "-zorvx"}},
      {"-zorv", V{}},
      {"-zor", V{}},
      {"-zorv3", V{}},
      {"-zorvJ", V{}},
      {"-zorvK", V{}},
      {"-zorvM", V{}},
      {"-zorvO", V{}},
      {"-zorvY", V{}},
      {"-zorvz", V{}},
      {"-zorv!", V{}},
  });
}

// Digits stay with the letter before them and the next letter starts a new switch, as in
// "-zorvD12T3". A "=" after m is dropped, so "-zorvm=5" and "-zorvm5" are recorded alike. After R
// an "s" belongs to the same switch, but the "a" in "-zorvR0a" does not.
TEST(SwitchMNormalize, LettersWithNumbers) {
  Check_Table({
      {"-zorvk8", V{"-zorvk8"}},
      {"-zorvm=5", V{"-zorvm5"}},
      {"-zorvm", V{"-zorvm"}},
      {"-zorvm=", V{"-zorvm"}},
      {"-zorvD12T3", V{"-zorvD12", "-zorvT3"}},
      {"-zorvG", V{"-zorvG"}},
      {"-zorvj4a", V{"-zorvj4", "-zorva"}},
      {"-zorvn", V{"-zorvn"}},
      {"-zorvn1", V{"-zorvn1"}},
      {"-zorvn3", V{}}, // the 3 is read as a letter of its own
      {"-zorvo", V{"-zorvo"}},
      {"-zorvo03", V{"-zorvo03"}},
      {"-zorvo012", V{}},
      {"-zorvo4", V{}},
      {"-zorvR", V{"-zorvR"}},
      {"-zorvR3s", V{"-zorvR3s"}},
      {"-zorvRs", V{"-zorvRs"}},
      {"-zorvR0a", V{"-zorvR0", "-zorva"}},
      {"-zorvR5", V{}},
  });
}

// After d each further letter or digit gets its own "-zorvd", so the "A" in "-zorvdxA" is not read
// as a front end letter. A "-", a "/" or a null character ends the reading and keeps what was
// found, while "0" or "." cancels everything.
TEST(SwitchMNormalize, DebugLettersTakeTheRest) {
  Check_Table({
      {"-zorvdxA", V{"-zorvdx", "-zorvdA"}},
      {"-zorvd0", V{}},
      {"-zorvdx-y", V{"-zorvdx"}},
      {"-zorvdx/y", V{"-zorvdx"}},
      {"-zorvd", V{}},
      {"-zorvad9", V{"-zorva", "-zorvd9"}},
      {"-zorvdx.", V{}},
  });
  // The length is given because a plain literal would end at the null character: seven characters
  // of switch, the null and "y" make 9. The table holds C strings and cannot express this row.
  EXPECT_EQ(Normalized(std::string("-zorvdx\0y", 9)), V{"-zorvdx"});
}

TEST(SwitchMNormalize, ExtensionLetters) {
  Check_Table({
      {"-zorveDFOO=1", V{"-zorveDFOO=1"}},
      {"-zorvepfile", V{"-zorvep=file"}},
      {"-zorvep=file", V{"-zorvep=file"}},
      {"-zorvepx", V{}},
      {"-zorvep=", V{}},
      {"-zorvep", V{}},
      {"-zorvei=3", V{"-zorvei=3"}},
      {"-zorveI12a", V{"-zorveI12", "-zorva"}},
      {"-zorveAeLel", V{"-zorveA", "-zorveL", "-zorvel"}},
      {"-zorveEeFeGeSeVeYeu",
       V{"-zorveE", "-zorveF", "-zorveG", "-zorveS", "-zorveV", "-zorveY", "-zorveu"}},
      {"-zorve", V{}},
      {"-zorvex", V{}},
      {"-zorvaeDx", V{"-zorva", "-zorveDx"}},
  });
}

// These letters need a fitting character after them, and a wrong one cancels the text. A W with
// nothing after it drops only itself, so "-zorvaW" still gives "-zorva". An l may stand alone, but
// "l=" takes the rest as its value.
TEST(SwitchMNormalize, ChoiceLetters) {
  Check_Table({
      {"-zorvi1", V{"-zorvi1"}},
      {"-zorvi8", V{"-zorvi8"}},
      {"-zorviw", V{"-zorviw"}},
      {"-zorvi6", V{}},
      {"-zorvi", V{}},
      {"-zorvl=out.txt", V{"-zorvl=out.txt"}},
      {"-zorvlx", V{"-zorvl", "-zorvx"}},
      {"-zorvl", V{"-zorvl"}},
      {"-zorvW8", V{"-zorvW8"}},
      {"-zorvWb", V{"-zorvWb"}},
      {"-zorvWx", V{}},
      {"-zorvW", V{}},
      {"-zorvaW", V{"-zorva"}},
  });
}

// Each character after w, V or y repeats the group letter: "-zorvwae" gives "-zorvwa" and
// "-zorvwe". A dot stays with the letter after it. Within y an M needs a number, while within V it
// is a plain letter. Only y may stand alone.
TEST(SwitchMNormalize, GroupLetters) {
  Check_Table({
      {"-zorvwae", V{"-zorvwa", "-zorvwe"}},
      {"-zorvw.e", V{"-zorvw.e"}},
      {"-zorvwa.ex", V{"-zorvwa", "-zorvw.e", "-zorvwx"}},
      {"-zorvw", V{}},
      {"-zorvV", V{}},
      {"-zorvVa", V{"-zorvVa"}},
      {"-zorvVM", V{"-zorvVM"}},
      {"-zorvy", V{"-zorvy"}},
      {"-zorvyM80", V{"-zorvyM80"}},
      {"-zorvyM", V{}},
      {"-zorvyaM3b", V{"-zorvya", "-zorvyM3", "-zorvyb"}},
      {"-zorvwz", V{"-zorvwz"}}, // the rest belongs to the group
  });
}

// A version must match exactly and end the text, so "-zorv20121" and "-zorv951" give nothing. It
// may follow other letters, as in "-zorva83".
TEST(SwitchMNormalize, LanguageVersions) {
  Check_Table({
      {"-zorv2012", V{"-zorv2012"}},
      {"-zorv2005", V{"-zorv2005"}},
      {"-zorv2013", V{}},
      {"-zorv20121", V{}},
      {"-zorv201", V{}},
      {"-zorv95", V{"-zorv95"}},
      {"-zorv05", V{"-zorv05"}},
      {"-zorv951", V{}},
      {"-zorv12", V{"-zorv12"}},
      {"-zorv83", V{"-zorv83"}},
      {"-zorv8", V{}},
      {"-zorva83", V{"-zorva", "-zorv83"}},
  });
}

// Switches outside the "-zorv" family are kept whole, rewritten, extended or left out. "-Wall" and
// "-w" also bring their "-zorvw" form, placed first, and "-pg" is recorded as "-p".
TEST(SwitchMNormalize, OtherSwitchesAsAWhole) {
  Check_Table({
      {"-O2", V{"-O2"}},
      {"-g", V{"-g"}},
      {"-fPIC", V{"-fPIC"}},
      {"-m32", V{"-m32"}},
      {"-Wextra", V{"-Wextra"}},
      {"-dA", V{"-dA"}},
      {"-wx", V{"-wx"}},
      {"-c", V{}},
      {"-x", V{}},
      {"-I/dir", V{}},
      {"-s", V{}},
      {"-o", V{}},
      {"-pg", V{"-p"}},
      {"-p", V{"-p"}},
      {"-Wall", V{"-zorvwa", "-Wall"}},
      {"-k8", V{"-zorvk8"}},
      {"-w", V{"-zorvws", "-w"}},
      {"--RTS=mtp", V{"--RTS=mtp", "-mrtp"}},
      {"--RTS=sjlj", V{"--RTS=sjlj"}},
      {"--RTS=", V{}},
      {"-fstack-check", V{"-fstack-check=specific"}},
      {"-", V{}},
      {"", V{}},
      {"file.adb", V{}},
  });
}

TEST(SwitchMNormalize, EqualTextsShareOneString) {
  Argument_List_Access A, B;
  Types::Nat Last_A = 0, Last_B = 0;
  Normalize_Compiler_Switches("-zorva", A, Last_A);
  Normalize_Compiler_Switches("-zorvab", B, Last_B);
  ASSERT_EQ(Last_A, 1);
  ASSERT_EQ(Last_B, 2);
  // Compares addresses, not texts: both lists must point to the one stored "-zorva".
  EXPECT_EQ((*A)[0].get(), (*B)[0].get());
  const Types::Int Before = Switch::M::Normalized_Switches.Last();
  Normalize_Compiler_Switches("-zorva", A, Last_A);
  // Normalizing a known text again must find the stored entry and not add another to the table.
  EXPECT_EQ(Switch::M::Normalized_Switches.Last(), Before);
  EXPECT_EQ((*A)[0].get(), (*B)[0].get());
}

TEST(SwitchMNormalize, ListGrowsByDoublingAndKeepsLaterEntries) {
  Argument_List_Access List;
  Types::Nat Last = 0;
  Normalize_Compiler_Switches("-zorva", List, Last);
  ASSERT_TRUE(List);
  EXPECT_EQ(List->size(), 10u);
  // Eleven switches do not fit the first ten places, so the list doubles once to 20 and "-zorvt"
  // lands at index 10.
  Normalize_Compiler_Switches("-zorvabcfghpqrst", List, Last);
  EXPECT_EQ(Last, 11);
  EXPECT_EQ(List->size(), 20u);
  EXPECT_EQ(*(*List)[10], "-zorvt");
  // A shorter switch leaves the entries beyond its Last as they were.
  Normalize_Compiler_Switches("-g", List, Last);
  EXPECT_EQ(Last, 1);
  EXPECT_EQ(*(*List)[0], "-g");
  // Left over from the call before; code that reads the list must therefore stop at Last and not
  // at its size.
  EXPECT_EQ(*(*List)[1], "-zorvb");
  Normalize_Compiler_Switches("-c", List, Last);
  EXPECT_EQ(Last, 0);
}

// This form has no Last: the size of the returned list is the number of switches, without the
// spare places of the other form. Refused text and unrecorded switches both give an empty list.
TEST(SwitchMNormalize, FunctionFormReturnsExactlyTheSwitchesOfTheText) {
  EXPECT_EQ(Normalize_Compiler_Switches("-zorvaJ").size(), 0u);
  Switch::M::Argument_List L = Normalize_Compiler_Switches("-zorvwae");
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(*L[0], "-zorvwa");
  EXPECT_EQ(*L[1], "-zorvwe");
  EXPECT_TRUE(Normalize_Compiler_Switches("-c").empty());
}

} // namespace
