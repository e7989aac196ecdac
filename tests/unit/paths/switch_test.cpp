// Switch helpers and version banners.

#include <gtest/gtest.h>

#include "core/output.hpp"
#include "os/command_line.hpp"
#include "paths/switch.hpp"

namespace {

// Installs Args as the command line. The pointers handed over lead into strings that are static
// here, so they stay valid after the return and until the next call replaces them.
void Set_Args(std::vector<std::string> Args) {
  static std::vector<std::string> Keep;
  Keep = std::move(Args);
  static std::vector<char *> Ptrs;
  Ptrs.clear();
  for (auto &A : Keep)
    Ptrs.push_back(A.data());
  // Ends the array as for main and is not part of the count below.
  Ptrs.push_back(nullptr);
  Os::Initialize_Command_Line(static_cast<int>(Keep.size()), Ptrs.data());
}

// S needs at least two characters, the dash and the letter. Scanning starts at index 2, behind the
// letter, and S[1] is the name used in error messages.
Types::Nat Scan(const std::string &S, bool Pos = false) {
  int Ptr = 2;
  // No valid value is negative, so a result that was never set shows up in the comparison.
  Types::Nat Result = -1;
  if (Pos)
    Switch::Scan_Pos(S, Switch::Switch_Last(S), Ptr, Result, S[1]);
  else
    Switch::Scan_Nat(S, Switch::Switch_Last(S), Ptr, Result, S[1]);
  return Result;
}

TEST(SwitchTest, Classes) {
  EXPECT_FALSE(Switch::Is_Switch("-"));
  EXPECT_TRUE(Switch::Is_Switch("--"));
  EXPECT_FALSE(Switch::Is_Switch("x-"));
  // "-I" and "-zorv" are matched as beginnings, so text may follow. "-zor" below is too short.
  for (const char *S : {"-I", "-Isrc", "-zorvwa", "-zorv", "--RTS=x"})
    EXPECT_TRUE(Switch::Is_Front_End_Switch(S)) << S;
  for (const char *S : {"-zor", "-g", "-O2", "I", "-"})
    EXPECT_FALSE(Switch::Is_Front_End_Switch(S)) << S;
  for (const char *S : {"-dumpbase", "--param", "-auxbase", "-auxbase-strip"})
    EXPECT_TRUE(Switch::Is_Internal_RUZ_Switch(S)) << S;
  // The length is given so that the NUL belongs to the view: 9 characters and one NUL. A final NUL
  // does not spoil the match, but other extra text does.
  EXPECT_TRUE(Switch::Is_Internal_RUZ_Switch(std::string_view("-dumpbase\0", 10)));
  for (const char *S : {"-dumpbasex", "-auxbase-strip=x", "-param", "-"})
    EXPECT_FALSE(Switch::Is_Internal_RUZ_Switch(S)) << S;
  EXPECT_EQ(Switch::Switch_Last("-ab"), 2);
  // The index of the last character, counted from 0, leaves out a final NUL: both forms give 2.
  EXPECT_EQ(Switch::Switch_Last(std::string_view("-ab\0", 4)), 2);
}

TEST(SwitchTest, NumericValues) {
  EXPECT_EQ(Scan("-j4"), 4);
  EXPECT_EQ(Scan("-j=4"), 4);
  EXPECT_EQ(Scan("-j=04"), 4);
  EXPECT_EQ(Scan("-j999999"), 999999);
  // Seven digits, but the value is 1. The limit of 999999 applies to the value, not to the length.
  EXPECT_EQ(Scan("-j0000001"), 1);
  EXPECT_EQ(Scan("-j12x"), 12);
  int Ptr = 2;
  Types::Nat R;
  Switch::Scan_Nat("-j12x", 4, Ptr, R, 'j');
  // Ptr went from 2 to 4, over the digits, and stands on the "x", so the caller can go on from
  // there.
  EXPECT_EQ(Ptr, 4);
  EXPECT_TRUE(Switch::Nat_Present("-j=4", 3, 2));
  EXPECT_FALSE(Switch::Nat_Present("-j=", 2, 2));
  EXPECT_FALSE(Switch::Nat_Present("-j=4", 2, 2)); // the digit is past Max
}

TEST(SwitchTest, BadValuesAreFatal) {
  // The messages begin with the program name, which is taken from the command line.
  Set_Args({"zorvmake"});
  struct {
    const char *Switch;
    bool Pos;
    const char *Message;
  } Cases[] = {{"-j=", false, "missing numeric value for switch: j"},
               {"-j", false, "missing numeric value for switch: j"},
               {"-j1000000", false, "numeric value out of range for switch: j"},
               {"-j0", true, "numeric value out of range for switch: j"}};
  // The switch is scanned in a child process, so the exit does not end the test program. The
  // pattern covers all of standard error, and only Scan_Pos refuses 0.
  for (auto C : Cases)
    EXPECT_EXIT(Scan(C.Switch, C.Pos), ::testing::ExitedWithCode(4),
                std::string("^zorvmake: ") + C.Message + "\n$")
        << C.Switch;
  EXPECT_EXIT(Switch::Bad_Switch('q'), ::testing::ExitedWithCode(4),
              "^zorvmake: invalid switch: q\n$");
  EXPECT_EXIT(Switch::Bad_Switch("-qq"), ::testing::ExitedWithCode(4),
              "^zorvmake: invalid switch: -qq\n$");
}

TEST(SwitchTest, BannerAndHelpLines) {
  std::string Written;
  // The lambda writes to a local string, so the redirection is cancelled before the test returns.
  Output::Set_Special_Output([&](std::string_view S) { Written += S; });
  Switch::Display_Version("ZORVMAKE", "1992", "7.4.0");
  Switch::Display_Usage_Version_And_Help();
  Output::Cancel_Special_Output();
  EXPECT_EQ(Written, "ZORVMAKE 7.4.0\n" + std::string(Switch::Copyright_Opening) +
                         "1992-2017, " + Zorvvsn::Copyright_Holder() + "\n" +
                         "  --version   Display version and exit\n"
                         "  --help      Display usage and exit\n"
                         "\n");
}

// A plain function, so it can be passed both as an argument and as a template argument.
void Usage() { Output::Write_Line("Usage: zorvtool opts"); }

TEST(SwitchTest, VersionWinsOverHelp) {
  // "--version" wins although "--help" comes first. The empty pattern means that nothing reached
  // standard error, the only stream a death test looks at.
  EXPECT_EXIT(
      {
        Set_Args({"zorvtool", "-v", "--help", "x", "--version"});
        Output::Set_Standard_Error(); // shows that the banner goes to standard output
        Switch::Check_Version_And_Help_G(Usage, "ZORVTOOL", "2001");
      },
      ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(
      {
        Set_Args({"zorvtool", "--help"});
        std::fclose(stdout);
        ::dup2(2, 1); // standard output into the captured stream
        Switch::Check_Version_And_Help_G(Usage, "ZORVTOOL", "2001");
      },
      ::testing::ExitedWithCode(0), "^Usage: zorvtool opts\n\nReport bugs to ");
  EXPECT_EXIT(
      {
        Set_Args({"zorvtool", "--version", "--help"});
        ::dup2(2, 1);
        Switch::Check_Version_And_Help<Usage>("ZORVTOOL", "2001");
      },
      ::testing::ExitedWithCode(0), "^ZORVTOOL " + Zorvvsn::Zorv_Version_String() + "\n");
  Set_Args({"zorvtool", "-v", "--versions"});
  // "--versions" merely begins like the switch, and "-v" is not one of the two, so the call
  // returns instead of ending the program.
  Switch::Check_Version_And_Help_G(Usage, "ZORVTOOL", "2001"); // returns
  SUCCEED();
}

} // namespace
