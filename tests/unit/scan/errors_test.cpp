// The message table and the reporter without a syntax tree: template
// analysis, insertions, ordering, the one-message-per-line rule,
// duplicates, warning modes and the printed layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/widechar.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "scan/stylesw.hpp"
#include "scan_test_support.hpp"
#include "tree/atree.hpp"

namespace {

using Erroutc::Errors;
using Types::Source_Ptr;

// Loads Text as a file whose simple name is Simple.
Types::Source_File_Index Load_Named(std::string_view Text, const std::string &Simple) {
  static int Counter = 0;
  const std::string Dir = std::string(ZORV_TEST_BINARY_DIR) + "/dir_" + std::to_string(++Counter);
  std::filesystem::create_directories(Dir);
  const std::string Path = Dir + "/" + Simple;
  {
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
  }
  const auto X = Sinput::C::Load_File(Path);
  std::filesystem::remove_all(Dir);
  // Record the lines, as a scan would.
  Sinput::Current_Source_File = X;
  Sinput::Source = Sinput::Source_Text(X);
  for (Source_Ptr P = Sinput::Source_First(X); Sinput::Source[P] != Types::EOF_Char;) {
    const char C = Sinput::Source[P];
    if (C == '\n' || C == '\r') {
      bool Physical;
      Sinput::Skip_Line_Terminators(P, Physical);
    } else {
      ++P;
    }
  }
  return X;
}

// Position of column Col (1-based) of line Line of file X.
Source_Ptr At(Types::Source_File_Index X, int Line, int Col) {
  return Sinput::Line_Start(Line, X) + Col - 1;
}

std::string Last_Text() { return *Errors[Erroutc::Cur_Msg].Text; }

class Errors_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Scan_Test::Reset_Switches();
    Errutil::Initialize();
    Atree::Check_Messages = 0;
    Atree::Warnings_Treated_As_Errors = 0;
    Erroutc::Last_Killed = false;
    Err_Vars::Error_Msg_Warn = false;
    Err_Vars::Current_Error_Source_File = Types::Internal_Source_File;
    File = Load_Named("line one\nline two\nline three\n", "demo.vqo");
  }
  void TearDown() override {
    Erroutc::First_Error_Msg = Erroutc::No_Error_Msg;
    Scan_Test::Reset_Switches();
  }
  Types::Source_File_Index File = 0;
};

// ---------------------------------------------------------------------------
// Template analysis

TEST_F(Errors_Test, PrescanClassifies) {
  using namespace Erroutc;
  struct Case {
    const char *Msg;
    bool Warning, Style, Info, Check, Serious, Uncond;
    char Tag;
  };
  const Case Cases[] = {
      {"?a?text", true, false, false, false, false, false, 'a'},
      {"??text", true, false, false, false, false, false, '?'},
      {"?text", true, false, false, false, false, false, ' '},
      {"<x<text", false, false, false, false, true, false, ' '},
      {"(style) x", false, true, false, false, false, false, ' '},
      {"(style)", false, false, false, false, true, false, ' '},
      {"info: x", false, false, true, false, false, false, ' '},
      {"high: x", false, false, false, true, false, false, ' '},
      {"low: x", false, false, false, true, false, false, ' '},
      {"medium: ", false, false, false, false, true, false, ' '},
      {"error!", false, false, false, false, true, true, ' '},
      {"error|", false, false, false, false, false, false, ' '},
      {"'?not a warning", false, false, false, false, true, false, ' '},
  };
  for (const Case &C : Cases) {
    Warning_Msg_Char = ' ';
    Prescan_Message(C.Msg);
    EXPECT_EQ(Is_Warning_Msg, C.Warning) << C.Msg;
    EXPECT_EQ(Is_Style_Msg, C.Style) << C.Msg;
    EXPECT_EQ(Is_Info_Msg, C.Info) << C.Msg;
    EXPECT_EQ(Is_Check_Msg, C.Check) << C.Msg;
    EXPECT_EQ(Is_Serious_Error, C.Serious) << C.Msg;
    EXPECT_EQ(Is_Unconditional_Msg, C.Uncond) << C.Msg;
    if (C.Warning) {
      EXPECT_EQ(Warning_Msg_Char, C.Tag) << C.Msg;
    }
  }
  Err_Vars::Error_Msg_Warn = true;
  Prescan_Message("<text");
  EXPECT_TRUE(Is_Warning_Msg);
  Prescan_Message("!!x");
  EXPECT_TRUE(Has_Double_Exclam);
  // A continuation keeps the classification of its parent.
  Prescan_Message("?w?x");
  Prescan_Message("\\more");
  EXPECT_TRUE(Is_Warning_Msg);
  EXPECT_EQ(Warning_Msg_Char, 'w');
}

// ---------------------------------------------------------------------------
// Insertions

TEST_F(Errors_Test, NameInsertions) {
  using namespace Err_Vars;
  const Source_Ptr L = At(File, 1, 1);
  Error_Msg_Name_1 = Namet::Name_Find("alpha");
  Error_Msg_Name_2 = Namet::Name_Find("beta");
  Error_Msg_Name_3 = Namet::Name_Find("gamma");
  Errutil::Error_Msg("% and % then %!", L);
  EXPECT_EQ(Last_Text(), "\"Alpha\" and \"Beta\" then \"Gamma\"");

  Error_Msg_Name_1 = Namet::Name_Find("alpha");
  Error_Msg_Name_2 = Namet::Name_Find("beta");
  Errutil::Error_Msg("* is %!", L);
  EXPECT_EQ(Last_Text(), "\"alpha\" is \"Alpha\"");

  Error_Msg_Name_1 = Namet::Name_Find("pkg%s");
  Errutil::Error_Msg("unit %!", L);
  EXPECT_EQ(Last_Text(), "unit \"Pkg\"");

  Error_Msg_Name_1 = Namet::Name_Find("Oand");
  Errutil::Error_Msg("operator %!", L);
  EXPECT_EQ(Last_Text(), "operator \"and\"");

  Error_Msg_Name_1 = Types::Error_Name;
  Errutil::Error_Msg("bad %!", L);
  EXPECT_EQ(Last_Text(), "bad <error>");

  Error_Msg_Name_1 = Namet::Name_Find("Mixed_Name");
  Errutil::Error_Msg("literal %%!", L);
  EXPECT_EQ(Last_Text(), "literal \"Mixed_Name\"");

  Sinput::Set_Identifier_Casing(File, Casing::Casing_Type::All_Upper_Case);
  Error_Msg_Name_1 = Namet::Name_Find("foo");
  Errutil::Error_Msg("name %!", L);
  EXPECT_EQ(Last_Text(), "name \"FOO\"");
  Sinput::Set_Identifier_Casing(File, Casing::Casing_Type::Unknown);

  Error_Msg_File_1 = Namet::Name_Find("a.adb");
  Error_Msg_File_2 = Namet::Name_Find("b.adb");
  Errutil::Error_Msg("{ needs {!", L);
  EXPECT_EQ(Last_Text(), "\"a.adb\" needs \"b.adb\"");

  Error_Msg_Uint_1 = Uintp::UI_From_Int(42);
  Errutil::Error_Msg("value ^!", L);
  EXPECT_EQ(Last_Text(), "value 42");

  const std::string_view Str = "free text";
  Str.copy(Error_Msg_String.data(), Str.size());
  Error_Msg_Strlen = static_cast<Types::Nat>(Str.size());
  Errutil::Error_Msg("say ~!", L);
  EXPECT_EQ(Last_Text(), "say free text");
}

// A name that fits the name buffer as stored but passes it once decoded is
// inserted cut before the character that would pass the buffer, in every
// encoding method: the message is posted at its place and nothing ends.
// A cut text keeps its last character (no suffix is dropped from it).
TEST_F(Errors_Test, NameInsertionAtTheEndOfTheNameBuffer) {
  using Err_Vars::Error_Msg_Name_1;
  const Source_Ptr L = At(File, 2, 6);
  auto As = [](std::size_t N) { return std::string(N, 'a'); };
  auto Mixed = [](std::size_t N) { return 'A' + std::string(N - 1, 'a'); };
  struct Case {
    Types::Byte Method;
    std::string Stored, Inserted;
  } const Cases[] = {
      // Brackets: 5 characters stored, 8 decoded.
      {6, As(4090) + "W03a0", Mixed(4090)},
      {6, As(4088) + "W03a0", Mixed(4088) + "[\"03A0\"]"},
      {6, As(4088) + "U41W03a0", Mixed(4089)},
      // A method that cannot write the code shows it in brackets.
      {2, As(4090) + "W03a0", Mixed(4090)},
      {3, As(4090) + "W03a0", Mixed(4090)},
      {4, As(4090) + "W03a0", Mixed(4090)},
      // Sequences no longer than their stored form fit whole.
      {1, As(4091) + "W03a0", Mixed(4091) + '\x1b' + "03A0"},
      {2, As(4091) + "W8140", Mixed(4091) + "\x81\x40"},
      {3, As(4091) + "W3021", Mixed(4091) + "\x88\x9f"},
      {4, As(4091) + "W3021", Mixed(4091) + "\xb0\xa1"},
      {5, As(4091) + "W03a0", Mixed(4091) + "\xce\xa0"},
      {5, As(4086) + "WW0001f600", Mixed(4086) + "\xf0\x9f\x98\x80"},
  };
  for (const Case &C : Cases) {
    Opt::Wide_Character_Encoding_Method = C.Method;
    Opt::Upper_Half_Encoding = C.Method >= 2 && C.Method <= 5;
    Error_Msg_Name_1 = Namet::Name_Find(C.Stored);
    Errutil::Error_Msg("unknown symbol %!", L);
    const Erroutc::Error_Msg_Object &M = Errors[Erroutc::Cur_Msg];
    EXPECT_EQ(*M.Text, "unknown symbol \"" + C.Inserted + '"')
        << "method " << int{C.Method} << ", " << C.Stored.size() << " stored";
    EXPECT_EQ(M.Line, 2);
    EXPECT_EQ(M.Col, 6);
  }
  EXPECT_EQ(Atree::Total_Errors_Detected, static_cast<Types::Nat>(std::size(Cases)));
}

// The insertion drops a trailing capital letter or "%s" only when it is a
// whole character: the last bytes of a wide character's sequence (a
// Shift-JIS or upper-half second byte, a hex escape's digits) stay, and
// the casing leaves the sequence as it is.
TEST_F(Errors_Test, NameInsertionKeepsWideCharactersWhole) {
  using Err_Vars::Error_Msg_Name_1;
  const Source_Ptr L = At(File, 1, 1);
  struct Case {
    Types::Byte Method;
    const char *Stored, *Inserted;
  } const Cases[] = {
      // Shift-JIS: W2522 is 83 41 ("A"), W2539 83 58 ("X").
      {3, "aW2522", "A\x83" "A"},
      {3, "claW2539", "Cla\x83X"},
      {3, "pkgW2522%s", "Pkg\x83" "A"},
      {3, "aW2522T", "A\x83" "A"},
      // Upper half: W8141 is 81 41.
      {2, "xW8141", "X\x81" "A"},
      {2, "xW8141%b", "X\x81" "A"},
      // Hex escapes end in capital hexadecimal digits.
      {1, "aW25ab", "A\x1b" "25AB"},
      {1, "aW25abT", "A\x1b" "25AB"},
      {1, "q__aW25ab%s", "A\x1b" "25AB"},
      {6, "aW25ab", "A[\"25AB\"]"},
  };
  for (const Case &C : Cases) {
    Opt::Wide_Character_Encoding_Method = C.Method;
    Opt::Upper_Half_Encoding = C.Method >= 2 && C.Method <= 5;
    Error_Msg_Name_1 = Namet::Name_Find(C.Stored);
    Errutil::Error_Msg("unknown symbol %!", L);
    EXPECT_EQ(Last_Text(), std::string("unknown symbol \"") + C.Inserted + '"')
        << "method " << int{C.Method} << ", " << C.Stored;
  }
  Opt::Wide_Character_Encoding_Method = 6;
  Opt::Upper_Half_Encoding = false;
}

TEST_F(Errors_Test, TextInsertions) {
  const Source_Ptr L = At(File, 1, 1);
  const std::pair<const char *, const char *> Cases[] = {
      {"(style) misplaced THEN!", "(style) misplaced \"then\""},
      {"(style) `AND THEN` required!", "(style) \"and then\" required"},
      {"(style) `END &` required!", "(style) \"end \" required"},
      {"see RM 3.1!", "see RM 3.1"},
      {"'&'& should be `AND THEN`!", "&& should be \"and then\""},
      {"\"'|'|\" should be `OR ELSE`!", "\"||\" should be \"or else\""},
      {"A single capital!", "A single capital"},
      {"?x?kept tag!", "xkept tag"},
      {"no space allowed here!", "no space allowed here"},
  };
  for (const auto &[Template, Text] : Cases) {
    Errutil::Error_Msg(Template, L);
    EXPECT_EQ(Last_Text(), Text) << Template;
  }
}

TEST_F(Errors_Test, LineNumberInsertions) {
  const auto Other = Load_Named("o1\no2\no3\no4\n", "other.adb");
  const Source_Ptr L = At(File, 1, 1);
  Err_Vars::Error_Msg_Sloc = At(File, 3, 2);
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared at line 3");
  Err_Vars::Error_Msg_Sloc = At(Other, 4, 1);
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared at other.adb:4");
  Errutil::Error_Msg("from #!", L);
  EXPECT_EQ(Last_Text(), "from other.adb:4");
  Errutil::Error_Msg("inherited from #!", L);
  EXPECT_EQ(Last_Text(), "inherited from other.adb:4");
  Err_Vars::Error_Msg_Sloc = Types::No_Location;
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared at unknown location");
  Err_Vars::Error_Msg_Sloc = Types::Standard_Location;
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared in package Standard");
  Err_Vars::Error_Msg_Sloc = Types::Standard_ASCII_Location;
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared in package Standard.ASCII");
  Err_Vars::Error_Msg_Sloc = Types::System_Location;
  Errutil::Error_Msg("declared #!", L);
  EXPECT_EQ(Last_Text(), "declared in package System");
}

TEST_F(Errors_Test, BufferHelpers) {
  using namespace Erroutc;
  Msglen = 0;
  Set_Msg_Str("value is x");
  EXPECT_TRUE(Buffer_Ends_With('x'));
  EXPECT_TRUE(Buffer_Ends_With("x"));
  EXPECT_TRUE(Buffer_Ends_With("is x"));
  EXPECT_FALSE(Buffer_Ends_With("s x"));
  Buffer_Remove("x");
  EXPECT_EQ(Msg_Text(), "value is ");
  Set_Msg_Blank();
  EXPECT_EQ(Msg_Text(), "value is ");
  Msglen = 0;
  Set_Msg_Str("_Pre");
  EXPECT_EQ(Msg_Text(), "Pre'Class");
  Msglen = 0;
  Set_Msg_Int(0);
  Set_Msg_Int(1234);
  EXPECT_EQ(Msg_Text(), "01234");
  Msglen = Max_Msg_Length;
  Set_Msg_Char('z');
  EXPECT_EQ(Msglen, Max_Msg_Length);
  Msglen = 0;
}

TEST_F(Errors_Test, SameErrorAndMatches) {
  using namespace Erroutc;
  const Source_Ptr L = At(File, 1, 1);
  Errutil::Error_Msg("text!", L);
  const auto A = Cur_Msg;
  Errutil::Error_Msg("text, instance at other.adb:12!", L);
  const auto B = Cur_Msg;
  Errutil::Error_Msg("text, inst!", L);
  const auto C = Cur_Msg;
  EXPECT_TRUE(Same_Error(A, B));
  EXPECT_TRUE(Same_Error(B, A));
  EXPECT_FALSE(Same_Error(A, C));

  EXPECT_TRUE(Matches("", "*"));
  EXPECT_TRUE(Matches("anything", "*"));
  EXPECT_TRUE(Matches("ABCdef", "abc*"));
  EXPECT_FALSE(Matches("a", "a*c"));
  EXPECT_TRUE(Matches("abxc", "a*c"));
  EXPECT_FALSE(Matches("abc", "abd"));
}

TEST_F(Errors_Test, WarningTags) {
  const Source_Ptr L = At(File, 1, 1);
  const std::pair<const char *, const char *> Cases[] = {
      {"??x!", "[enabled by default]"}, {"?*?x!", "[restriction warning]"},
      {"?$?x!", "[-zorvel]"},           {"?u?x!", "[-zorvwu]"},
      {"?U?x!", "[-zorvw.u]"},          {"?x!", ""},
      {"plain error!", ""},
  };
  for (const auto &[Template, Tag] : Cases) {
    Err_Vars::Error_Msg_Name_1 = Types::No_Name;
    Errutil::Error_Msg(Template, L);
    EXPECT_EQ(Erroutc::Get_Warning_Tag(Erroutc::Cur_Msg), Tag) << Template;
  }
  // The tag characters are not taken out of the text: '*' still inserts.
  Err_Vars::Error_Msg_Name_1 = Namet::Name_Find("range");
  Errutil::Error_Msg("?*?x!", L);
  EXPECT_EQ(Last_Text(), "\"range\"x");
}

TEST_F(Errors_Test, OutputLineNumbers) {
  std::string Text;
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Erroutc::Output_Line_Number(7);
  Output::Write_Char('|');
  Output::Write_Eol();
  Erroutc::Output_Line_Number(0);
  Output::Write_Char('|');
  Output::Write_Eol();
  Erroutc::Output_Line_Number(123456);
  Output::Write_Char('|');
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  EXPECT_EQ(Text, "     7. |\n        |\n123456. |\n");
}

TEST_F(Errors_Test, LongMessagesAreSplit) {
  Opt::Error_Msg_Line_Length = 30;
  Errutil::Error_Msg("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj!", At(File, 1, 1));
  std::string Text;
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Erroutc::Output_Msg_Text(Erroutc::Cur_Msg);
  Output::Write_Eol();
  Opt::Error_Msg_Line_Length = 10;  // below 20: still 20 per line
  Erroutc::Output_Msg_Text(Erroutc::Cur_Msg);
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  EXPECT_EQ(Text,
            "aaaa bbbb cccc dddd eeee ffff\ngggg hhhh iiii jjjj\n"
            "aaaa bbbb cccc dddd\neeee ffff gggg hhhh\niiii jjjj\n");
}

// ---------------------------------------------------------------------------
// Posting rules

TEST_F(Errors_Test, OneMessagePerLine) {
  const Source_Ptr A = At(File, 2, 1);
  const Source_Ptr B = At(File, 2, 6);
  Errutil::Error_Msg("first", A);
  Errutil::Error_Msg("second", B);
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  EXPECT_TRUE(Erroutc::Last_Killed);
  Errutil::Error_Msg("\\its continuation", B);
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  Errutil::Error_Msg("third!", B);
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  Errutil::Error_Msg("\\continued", At(File, 3, 1));
  EXPECT_EQ(Atree::Total_Errors_Detected, 3);
  EXPECT_TRUE(Errors[Erroutc::Cur_Msg].Msg_Cont);

  // Warning then error on one line: both; error then warning: one.
  Errutil::Error_Msg("?warn", At(File, 1, 1));
  Errutil::Error_Msg("err", At(File, 1, 3));
  EXPECT_EQ(Atree::Warnings_Detected, 1);
  EXPECT_EQ(Atree::Total_Errors_Detected, 4);
  Errutil::Error_Msg("?late warn", At(File, 1, 5));
  EXPECT_EQ(Atree::Warnings_Detected, 1);
}

TEST_F(Errors_Test, ChainIsOrderedByLocation) {
  const auto Other = Load_Named("x\n", "b.vqo");
  Errutil::Error_Msg("c!", At(File, 3, 1));
  Errutil::Error_Msg("z!", At(Other, 1, 1));
  Errutil::Error_Msg("a!", At(File, 1, 1));
  Errutil::Error_Msg("b!", At(File, 3, 1));
  std::string Order;
  for (auto E = Erroutc::First_Error_Msg; E != Erroutc::No_Error_Msg; E = Errors[E].Next)
    Order += *Errors[E].Text;
  EXPECT_EQ(Order, "acbz");
}

TEST_F(Errors_Test, CountsByKind) {
  Errutil::Error_Msg("serious!", At(File, 1, 1));
  Errutil::Error_Msg("not serious|!", At(File, 1, 1));
  Errutil::Error_Msg("?warning!", At(File, 1, 1));
  Errutil::Error_Msg("(style) x!", At(File, 1, 1));
  Errutil::Error_Msg("info: x!", At(File, 1, 1));
  Errutil::Error_Msg("info: x?!", At(File, 1, 1));
  Errutil::Error_Msg("high: x!", At(File, 1, 1));
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Atree::Serious_Errors_Detected, 1);
  EXPECT_EQ(Atree::Warnings_Detected, 3);
  EXPECT_EQ(Atree::Info_Messages, 2);
  EXPECT_EQ(Atree::Check_Messages, 1);
  EXPECT_TRUE(Erroutc::Compilation_Errors());
}

TEST_F(Errors_Test, IgnoredAndRaisingPostings) {
  Errutil::Set_Ignore_Errors(true);
  Errutil::Error_Msg("gone", At(File, 1, 1));
  Errutil::Set_Ignore_Errors(false);
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
  EXPECT_EQ(Erroutc::First_Error_Msg, Erroutc::No_Error_Msg);
  Err_Vars::Raise_Exception_On_Error = 1;
  EXPECT_THROW(Errutil::Error_Msg("raised", At(File, 1, 1)), Err_Vars::Error_Msg_Exception);
  Err_Vars::Raise_Exception_On_Error = 0;
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
}

TEST_F(Errors_Test, SuppressedWarnings) {
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
  Errutil::Initialize();
  Errutil::Error_Msg("?hidden", At(File, 1, 1));
  EXPECT_EQ(Atree::Warnings_Detected, 0);
  EXPECT_EQ(Erroutc::Cur_Msg, Erroutc::No_Error_Msg);
  Errutil::Error_Msg("(style) shown", At(File, 2, 1));
  EXPECT_EQ(Atree::Warnings_Detected, 1);

  Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
  Errutil::Initialize();
  Sinput::Current_Source_File = File;
  Erroutc::Set_Warnings_Mode_Off(At(File, 2, 1), Stringt::Null_String_Id);
  Erroutc::Set_Warnings_Mode_On(At(File, 2, 5));
  Errutil::Error_Msg("?inside", At(File, 2, 3));
  Errutil::Error_Msg("?outside", At(File, 3, 1));
  EXPECT_EQ(Atree::Warnings_Detected, 1);
}

TEST_F(Errors_Test, SpecificWarnings) {
  Sinput::Current_Source_File = File;
  Erroutc::Specific_Warnings.Init();
  Erroutc::Set_Specific_Warning_Off(At(File, 1, 1), "*unused*", Types::No_String, false);
  EXPECT_EQ(Erroutc::Warning_Specifically_Suppressed(At(File, 2, 1), "x is Unused here"),
            Types::No_String);  // the reason
  EXPECT_TRUE(Erroutc::Specific_Warnings[1].Used);
  bool Err = true;
  Erroutc::Set_Specific_Warning_On(At(File, 2, 1), "*unused*", Err);
  EXPECT_FALSE(Err);
  EXPECT_FALSE(Erroutc::Specific_Warnings[1].Open);
  Erroutc::Set_Specific_Warning_On(At(File, 3, 1), "*other*", Err);
  EXPECT_TRUE(Err);
  Erroutc::Specific_Warnings.Init();
}

// ---------------------------------------------------------------------------
// Finalize

struct Captured {
  std::string Out;
  std::string Err;
};

Captured Finalize_Captured() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Errutil::Finalize("project");
  Captured C;
  C.Out = testing::internal::GetCapturedStdout();
  C.Err = testing::internal::GetCapturedStderr();
  return C;
}

TEST_F(Errors_Test, BriefLayout) {
  const auto Demo = Load_Named(std::string(11, '\n') + "0123456789012345\n", "demo.vqo");
  Errutil::Error_Msg("first problem", At(Demo, 12, 7));
  Errutil::Error_Msg("second problem!", At(Demo, 12, 10));
  Errutil::Error_Msg("?careful", At(File, 1, 1));
  const Captured C = Finalize_Captured();
  EXPECT_EQ(C.Out, "");
  EXPECT_EQ(C.Err,
            "demo.vqo:1:01: warning: careful\n"
            "demo.vqo:12:07: first problem\n"
            "demo.vqo:12:10: second problem\n");
  // A second Finalize prints nothing more.
  EXPECT_EQ(Finalize_Captured().Err, "");
}

TEST_F(Errors_Test, VerboseLayout) {
  Opt::Verbose_Mode = true;
  const auto One = Load_Named("a\nb\n  xyzzy;\n", "p.vqo");
  Sinput::Main_Source_File = One;
  Errutil::Error_Msg("bad thing", At(One, 3, 5));
  const Captured C = Finalize_Captured();
  const std::string Full = Namet::Get_Name_String(Sinput::Full_File_Name(One));
  EXPECT_EQ(C.Out,
            "\n==============Error messages for project file: " + Full + "\n"
            "     3.   xyzzy;\n"
            "            |\n"
            "        >>> bad thing\n"
            "\n");
  EXPECT_EQ(C.Err, " 3 lines: 1 error\n");
}

TEST_F(Errors_Test, VerboseFlagsSeveralMessages) {
  Opt::Verbose_Mode = true;
  const auto One = Load_Named("\tab cd\n", "p.vqo");
  Sinput::Main_Source_File = One;
  Errutil::Error_Msg("at b!", At(One, 1, 3));
  Errutil::Error_Msg("at d!", At(One, 1, 6));
  const Captured C = Finalize_Captured();
  EXPECT_NE(C.Out.find("     1. \tab cd\n        \t 1  2\n        >>> at b\n        >>> at d\n"),
            std::string::npos)
      << C.Out;
  EXPECT_EQ(C.Err, " 1 line: 2 errors\n");
}

// A wide character counts as one column and gets one blank in the flag
// line; a brackets sequence counts every one of its characters.
TEST_F(Errors_Test, FlagLineOverWideCharacters) {
  Opt::Wide_Character_Encoding_Method = Widechar::WCEM_UTF8;
  Opt::Upper_Half_Encoding = true;
  Opt::Verbose_Mode = true;
  const auto One = Load_Named("\xD0\xB6x bad [\"0436\"] z\n", "w.vqo");
  Sinput::Main_Source_File = One;
  const Source_Ptr Bad = Sinput::Source_First(One) + 4;
  const Source_Ptr Z = Sinput::Source_First(One) + 17;
  EXPECT_EQ(Sinput::Get_Column_Number(Bad), 4);
  EXPECT_EQ(Sinput::Get_Column_Number(Z), 17);
  Errutil::Error_Msg("bad!", Bad);
  Errutil::Error_Msg("z!", Z);
  const Captured C = Finalize_Captured();
  EXPECT_NE(C.Out.find("           1            2\n        >>> bad\n        >>> z\n"), std::string::npos)
      << C.Out;
}

TEST_F(Errors_Test, SummaryLines) {
  Opt::Verbose_Mode = true;
  const auto One = Load_Named("x\n", "one.vqo");
  Sinput::Main_Source_File = One;
  Captured C = Finalize_Captured();
  EXPECT_EQ(C.Out, " 1 line: No errors\n");
  EXPECT_EQ(C.Err, "");

  Errutil::Initialize();
  std::string Twenty;
  for (int J = 0; J < 20; ++J) Twenty += "line\n";
  const auto Big = Load_Named(Twenty, "big.vqo");
  Sinput::Main_Source_File = Big;
  Errutil::Error_Msg("e1", At(Big, 1, 1));
  Errutil::Error_Msg("e2", At(Big, 2, 1));
  Errutil::Error_Msg("e3", At(Big, 3, 1));
  Errutil::Error_Msg("?w1", At(Big, 4, 1));
  C = Finalize_Captured();
  EXPECT_NE(C.Err.find(" 20 lines: 3 errors, 1 warning\n"), std::string::npos) << C.Err;
}

TEST_F(Errors_Test, WarningsAsErrors) {
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
  Errutil::Error_Msg("?risky", At(File, 1, 1));
  EXPECT_EQ(Atree::Warnings_Detected, 1);
  const Captured C = Finalize_Captured();
  EXPECT_EQ(C.Err, "demo.vqo:1:01: error: risky [warning-as-error]\n");
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  EXPECT_EQ(Atree::Warnings_Detected, 0);
  EXPECT_EQ(Atree::Warnings_Treated_As_Errors, 1);
}

TEST_F(Errors_Test, DuplicatesAreRemoved) {
  Errutil::Error_Msg("same!", At(File, 2, 2));
  Errutil::Error_Msg("same!", At(File, 2, 2));
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  const Captured C = Finalize_Captured();
  EXPECT_EQ(C.Err, "demo.vqo:2:02: same\n");
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
}

// Removing a duplicate takes it off the counter it was added to: an
// information or check message never lowers the error count.
TEST_F(Errors_Test, DuplicatesKeepTheirKindsCounts) {
  Errutil::Error_Msg("info: note!", At(File, 1, 2));
  Errutil::Error_Msg("info: note!", At(File, 1, 2));
  Errutil::Error_Msg("high: check!", At(File, 2, 2));
  Errutil::Error_Msg("high: check!", At(File, 2, 2));
  Errutil::Error_Msg("real error", At(File, 3, 2));
  EXPECT_EQ(Atree::Info_Messages, 2);
  EXPECT_EQ(Atree::Check_Messages, 2);
  const Captured C = Finalize_Captured();
  EXPECT_EQ(C.Err, "demo.vqo:1:02: info: note\ndemo.vqo:2:02: high: check\ndemo.vqo:3:02: real error\n");
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  EXPECT_EQ(Atree::Info_Messages, 1);
  EXPECT_EQ(Atree::Check_Messages, 1);
  EXPECT_EQ(Atree::Warnings_Detected, 0);

  Errutil::Initialize();
  Atree::Check_Messages = 0;
  Errutil::Error_Msg("info: gone!", At(File, 2, 2));
  Errutil::Error_Msg("medium: gone too!", At(File, 2, 3));
  Errutil::Error_Msg("error stays", At(File, 3, 1));
  Erroutc::Purge_Messages(At(File, 2, 1), At(File, 3, 1));
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  EXPECT_EQ(Atree::Info_Messages, 0);
  EXPECT_EQ(Atree::Check_Messages, 0);
}

TEST_F(Errors_Test, MessageLimits) {
  Opt::Maximum_Messages = 2;
  Errutil::Error_Msg("e1", At(File, 1, 1));
  Errutil::Error_Msg("e2", At(File, 2, 1));
  const Captured C = Finalize_Captured();
  EXPECT_NE(C.Err.find("fatal error: maximum errors reached\n"), std::string::npos);
  Opt::Maximum_Messages = 9999;
}

TEST_F(Errors_Test, CurrentTokenAtEndOfFile) {
  const auto X = Load_Named("abc  ", "t.vqo");
  Sinput::Source = Sinput::Source_Text(X);
  Scans::Prev_Token = Scans::Tok_Identifier;
  Scans::Prev_Token_Ptr = Sinput::Source_First(X);
  Scans::Token = Scans::Tok_EOF;
  Scans::Token_Ptr = Sinput::Source_First(X) + 5;
  Errutil::Error_Msg_SC("missing something");
  EXPECT_EQ(Errors[Erroutc::Cur_Msg].Sptr, Sinput::Source_First(X) + 3);
  Scans::Prev_Token = Scans::Tok_String_Literal;
  const auto Y = Load_Named("\"a\"\"b\" x", "u.vqo");
  Sinput::Source = Sinput::Source_Text(Y);
  Scans::Prev_Token_Ptr = Sinput::Source_First(Y);
  Errutil::Error_Msg_SC("after the string!");
  EXPECT_EQ(Errors[Erroutc::Cur_Msg].Sptr, Sinput::Source_First(Y) + 6);
}

}  // namespace

namespace {

TEST(Errutil_Without_Files, MessageAtNoLocation) {
  Scan_Test::Reset_Switches();
  Sinput::Initialize();
  Errutil::Initialize();
  Errutil::Error_Msg("project file not given", Types::No_Location);
  Opt::Verbose_Mode = true;
  Opt::Brief_Output = true;
  Captured C = Finalize_Captured();
  Scan_Test::Reset_Switches();
  EXPECT_EQ(C.Err, ":1:01: project file not given\n");
  EXPECT_NE(C.Out.find("        >>> project file not given\n"), std::string::npos) << C.Out;
}

}  // namespace

namespace {

TEST_F(Errors_Test, ColumnInsertionAndDroppedCharacters) {
  const Source_Ptr L = At(File, 1, 1);
  Err_Vars::Error_Msg_Col = 4;
  Errutil::Error_Msg("bad layout@$}&!", L);
  EXPECT_EQ(Last_Text(), "bad layout");
  Stylesw::Set_Style_Check_Options("l");
  Errutil::Error_Msg("(style) bad layout@!", L);
  EXPECT_EQ(Last_Text(), "(style) bad layout in column 5");
}

TEST_F(Errors_Test, FullListLayout) {
  Opt::Full_List = true;
  const auto Main = Load_Named("first\nsecond\nthird\n", "m.vqo");
  const auto Other = Load_Named("elsewhere\n", "o.vqo");
  Sinput::Main_Source_File = Main;
  Errutil::Error_Msg("on two", At(Main, 2, 3));
  Errutil::Error_Msg("in other", At(Other, 1, 1));
  const Captured C = Finalize_Captured();
  const std::string Main_Name = Namet::Get_Name_String(Sinput::Full_File_Name(Main));
  const std::string Other_Name = Namet::Get_Name_String(Sinput::Full_File_Name(Other));
  EXPECT_EQ(C.Out,
            "\n==============Error messages for project file: " + Main_Name + "\n"
            "     2. second\n"
            "          |\n"
            "        >>> on two\n"
            "\n"
            "\n==============Error messages for project file: " + Other_Name + "\n"
            "     1. elsewhere\n"
            "        |\n"
            "        >>> in other\n"
            "\n");
  EXPECT_EQ(C.Err, " 3 lines: 2 errors\n");
}

}  // namespace

namespace {

std::vector<std::string> Validated;
void Record_Validation(std::string_view Msg, Types::Source_Ptr) { Validated.emplace_back(Msg); }

TEST_F(Errors_Test, PurgeAndValidate) {
  Errutil::Error_Msg("keep!", At(File, 1, 1));
  Errutil::Error_Msg("?drop!", At(File, 2, 3));
  Errutil::Error_Msg("drop too!", At(File, 2, 4));
  Errutil::Error_Msg("keep too!", At(File, 3, 1));
  Erroutc::Purge_Messages(At(File, 2, 1), At(File, 3, 1));
  std::string Order;
  for (auto E = Erroutc::First_Error_Msg; E != Erroutc::No_Error_Msg; E = Errors[E].Next)
    Order += *Errors[E].Text + ";";
  EXPECT_EQ(Order, "keep;keep too;");
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Atree::Warnings_Detected, 0);

  Sinput::Current_Source_File = File;
  Erroutc::Specific_Warnings.Init();
  Erroutc::Set_Specific_Warning_Off(At(File, 1, 1), "open one", Stringt::Null_String_Id, false);
  Erroutc::Set_Specific_Warning_Off(At(File, 1, 1), "closed unused", Stringt::Null_String_Id, false);
  Erroutc::Set_Specific_Warning_Off(At(File, 1, 1), "?-W?x", Stringt::Null_String_Id, false);
  Erroutc::Set_Specific_Warning_Off(At(File, 1, 1), "config", Stringt::Null_String_Id, true);
  bool Err;
  Erroutc::Set_Specific_Warning_On(At(File, 2, 1), "closed unused", Err);
  Erroutc::Set_Specific_Warning_On(At(File, 2, 1), "?-W?x", Err);
  Erroutc::Validate_Specific_Warnings(&Record_Validation);
  EXPECT_TRUE(Validated.empty());
  Opt::Warn_On_Warnings_Off = true;
  Erroutc::Validate_Specific_Warnings(&Record_Validation);
  Opt::Warn_On_Warnings_Off = false;
  EXPECT_EQ(Validated, (std::vector<std::string>{"?W?pragma Warnings Off with no matching Warnings On",
                                                 "?W?no warning suppressed by this pragma"}));
  Erroutc::Specific_Warnings.Init();
}

TEST_F(Errors_Test, WarningsAsErrorsPatterns) {
  Opt::Warnings_As_Errors[1] = std::make_shared<std::string>("*unused*");
  Opt::Warnings_As_Errors_Count = 1;
  EXPECT_TRUE(Erroutc::Warning_Treated_As_Error("variable X is UNUSED here"));
  EXPECT_FALSE(Erroutc::Warning_Treated_As_Error("something else"));
  Opt::Warnings_As_Errors_Count = 0;
  EXPECT_FALSE(Erroutc::Warning_Treated_As_Error("variable X is unused"));
}

TEST_F(Errors_Test, KeywordCasingOfTheFlaggedFile) {
  Sinput::Set_Keyword_Casing(File, Casing::Casing_Type::All_Upper_Case);
  Errutil::Error_Msg("missing BEGIN!", At(File, 1, 1));
  EXPECT_EQ(Last_Text(), "missing \"BEGIN\"");
  Sinput::Set_Keyword_Casing(File, Casing::Casing_Type::Unknown);
}

TEST_F(Errors_Test, DebugLayouts) {
  Opt::Verbose_Mode = true;
  Sinput::Main_Source_File = File;
  Errutil::Error_Msg("flagged", At(File, 2, 2));
  Debug::Debug_Flag_2 = true;
  const Captured C = Finalize_Captured();
  Debug::Debug_Flag_2 = false;
  EXPECT_NE(C.Out.find("     2. line two\n        >>> flagged" + std::string(54, ' ') + " <<<\n"),
            std::string::npos)
      << C.Out;

  Errutil::Error_Msg("dumped", At(File, 1, 1));
  std::string Dump;
  Output::Set_Special_Output([&](std::string_view S) { Dump += S; });
  Erroutc::Dmsg(Erroutc::Cur_Msg);
  Debug::Debug_Flag_1 = true;
  Erroutc::Debug_Output(42);
  Debug::Debug_Flag_1 = false;
  Output::Cancel_Special_Output();
  EXPECT_NE(Dump.find("Dumping error message, Id = "), std::string::npos);
  EXPECT_NE(Dump.find("  Text     = dumped\n"), std::string::npos);
  EXPECT_NE(Dump.find("  Warn_Chr = ' '\n"), std::string::npos);
  EXPECT_NE(Dump.find("  Deleted  = False\n"), std::string::npos);
  EXPECT_NE(Dump.find("*** following error message posted on node id = #42 ***\n"),
            std::string::npos);
}

}  // namespace
