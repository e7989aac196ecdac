// The symbol table and the word tables of the preprocessing engine, and
// the engine run over texts loaded into the text space.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tools/prep/prep.hpp"
#include "tools/prep/zprep.hpp"
#include "tree/atree.hpp"

namespace {

// Drives the preprocessing engine through its global tables and compares symbols, tokens, error
// counts and produced text. The engine emits its result through the two callbacks below, which
// gather it in Output_Text. The callbacks and scanner settings are installed once for the suite,
// while the symbol table, the stack of open conditions, the error state and the gathered text
// start afresh for each test. Texts reach the scanner by way of a file on disk, and symbols must
// be defined before the text that uses them is run.
std::string Output_Text;
void Put_Char(char C) { Output_Text += C; }
void New_EOL() { Output_Text += '\n'; }

class Prep_Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Csets::Initialize();
    Snames::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Prep::Initialize();
    Prep::Setup_Hooks(Errutil::Error_Msg, Zprep::Scanner::Scan, Errutil::Set_Ignore_Errors, Put_Char,
                      New_EOL);
    Zprep::Scanner::Set_Special_Character('#');
    Zprep::Scanner::Set_Special_Character('$');
    Zprep::Scanner::Set_End_Of_Line_As_Token(true);
  }

  void SetUp() override {
    // Both tables are global, and the tests rely on symbol indexes starting at 1 and on an exact
    // stack depth.
    Prep::Mapping.Init();
    Prep::Pp_States.Init();
    Errutil::Initialize();
    Output_Text.clear();
  }

  static Types::String_Id Str(std::string_view S) {
    Stringt::Start_String();
    Stringt::Store_String_Chars(S);
    return Stringt::End_String();
  }

  // Loads Text as the scanner's current source.
  static void Load(const std::string &Text) {
    const std::string Path = std::string(ZORV_TEST_BINARY_DIR) + "/prep_test_input.adb";
    // Binary mode keeps the line ends as written. The unnamed stream closes at the end of this
    // statement, so the file is complete before it is loaded.
    std::ofstream(Path, std::ios::binary) << Text;
    Sinput::Initialize();
    const Types::Source_File_Index X = Sinput::C::Load_File(Path);
    // A fatal assertion needs a function returning void, hence no result from Load.
    ASSERT_NE(X, Types::No_Source_File);
    Sinput::Main_Source_File = X;
    Zprep::Scanner::Initialize_Scanner(X);
  }

  // Takes the form used on the command line, such as "V=3" or plain "Debug". The position in the
  // table follows the order of the calls.
  static void Define(std::string_view Definition) {
    Prep::Mapping.Append(Prep::Check_Command_Line_Symbol_Definition(Definition));
  }

  // The text gathers from SetUp onwards, so a second call in one test would return both results
  // joined.
  static std::string Preprocess(const std::string &Text) {
    Load(Text);
    Prep::Preprocess();
    return Output_Text;
  }
};

TEST_F(Prep_Test, MatchingStringsIgnoresCaseOnly) {
  EXPECT_TRUE(Prep::Matching_Strings(Str("Debug"), Str("DEBUG")));
  EXPECT_FALSE(Prep::Matching_Strings(Str("Debug"), Str("Debug ")));
  EXPECT_TRUE(Prep::Matching_Strings(Str(""), Str("")));
  EXPECT_FALSE(Prep::Matching_Strings(Str("a"), Str("b")));
}

TEST_F(Prep_Test, WordTableHoldsTheSixtyFiveWords) {
  int Count = 0;
  for (int T = 0; T < Scans::Token_Type_Count; ++T)
    if (Prep::Token_Names(T) != Types::No_Name) ++Count;
  EXPECT_EQ(Count, 65);
  EXPECT_EQ(Namet::Get_Name_String(Prep::Token_Names(Scans::Tok_Range)), "range");
  // This token type has no name in the table, which the next test depends on.
  EXPECT_EQ(Prep::Token_Names(Scans::Tok_Access), Types::No_Name);
}

TEST_F(Prep_Test, OnlyConvertibleWordsBecomeSymbols) {
  Scans::Token = Scans::Tok_Range;
  Prep::Change_Reserved_Keyword_To_Symbol();
  EXPECT_EQ(Scans::Token, Scans::Tok_Identifier);
  EXPECT_EQ(Namet::Get_Name_String(Scans::Token_Name), "range");
  // The first three keep their meaning inside conditions, and the last has no word in the table,
  // so none turns into an identifier.
  for (Scans::Token_Type T : {Scans::Tok_If, Scans::Tok_And, Scans::Tok_Not, Scans::Tok_Access}) {
    Scans::Token = T;
    Prep::Change_Reserved_Keyword_To_Symbol();
    EXPECT_EQ(Scans::Token, T);
  }
}

TEST_F(Prep_Test, CommandLineDefinitions) {
  const Prep::Symbol_Data Plain = Prep::Check_Command_Line_Symbol_Definition("Foo");
  // The lookup name is folded to lower case while Original keeps the spelling given. Without "=",
  // the value is True.
  EXPECT_EQ(Namet::Get_Name_String(Plain.Symbol), "foo");
  EXPECT_EQ(Namet::Get_Name_String(Plain.Original), "Foo");
  EXPECT_TRUE(Plain.On_The_Command_Line);
  EXPECT_TRUE(Prep::Matching_Strings(Plain.Value, Str("True")));

  const Prep::Symbol_Data Quoted = Prep::Check_Command_Line_Symbol_Definition("X=\"a b\"");
  EXPECT_FALSE(Quoted.Is_A_String);
  // The quotes stay part of the value, and the definition is still not marked as a string.
  EXPECT_TRUE(Prep::Matching_Strings(Quoted.Value, Str("\"a b\"")));
}

TEST_F(Prep_Test, IndexOfKeepsOrderOfDefinition) {
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("a")), Prep::No_Symbol);
  Define("B=1");
  Define("A=2");
  // B was defined first and so has index 1, although A sorts before it.
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("b")), 1);
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("a")), 2);

  // A table emptied and filled anew with as many other names.
  Prep::Mapping.Init();
  Define("C=1");
  Define("D=2");
  // The table again has two entries, so a lookup that judged by size alone would still find the
  // old "a".
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("a")), Prep::No_Symbol);
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("d")), 2);
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("c")), 1);
}

TEST_F(Prep_Test, IndexOfFindsManySymbols) {
  for (int J = 1; J <= 3000; ++J) {
    const std::string Name = "s" + std::to_string(J);
    // Each name is looked up once before it is defined, so an earlier miss must not hide the later
    // entry.
    EXPECT_EQ(Prep::Index_Of(Namet::Name_Find(Name)), Prep::No_Symbol);
    Define("S" + std::to_string(J) + "=" + std::to_string(J));
  }
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("s1")), 1);
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("s2999")), 2999);
  EXPECT_EQ(Prep::Index_Of(Namet::Name_Find("s3001")), Prep::No_Symbol);
}

TEST_F(Prep_Test, ConditionsAndSubstitution) {
  Define("Debug");
  Define("V=3");
  Define("Name=World");
  // Debug is True and 3 >= 2 holds, so the first branch is kept and $Name becomes World. The
  // directive lines and the other branch leave no blank lines behind.
  EXPECT_EQ(Preprocess("#if Debug and V >= 2 then\nHello $Name;\n#else\nBye;\n#end if;\n"),
            "Hello World;\n");
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
}

TEST_F(Prep_Test, UnclosedIfIsCountedAndLeftOnTheStack) {
  EXPECT_EQ(Preprocess("#if Missing'Defined then\n#if Missing'Defined then\nA;\n"), "");
  // One error for each of the two open conditions, whose entries also remain on the stack.
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Prep::Pp_States.Last(), 2);
}

TEST_F(Prep_Test, NoDeletionEvaluatesEveryCondition) {
  // These options are global and must be put back after the run, or later tests would inherit
  // them.
  Opt::No_Deletion = true;
  Opt::Undefined_Symbols_Are_False = true;
  const std::string Out = Preprocess("#if X then\nA;\n#else\nB;\n#end if;\n");
  Opt::No_Deletion = false;
  Opt::Undefined_Symbols_Are_False = false;
  // X is undefined and counts as false, yet the text of both branches comes out and only the
  // directives are dropped.
  EXPECT_EQ(Out, "A;\nB;\n");
  EXPECT_FALSE(Prep::Deleting());
}

}  // namespace
