// The decisions of the build engine taken on their facts: the switch
// comparison of the up-to-date check, the object-output test, the Ada file
// name test, the hidden arguments of the command echo, and where the
// switches of the command line go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/make/make.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"

namespace {

using Make::Switch_Comparison;
using Outcome = Switch_Comparison::Outcome;

// Missing is the switch that the comparison should name; it is read just for rows that expect
// Outcome::Missing.
struct Comparison_Case {
  std::vector<std::string> To_Check, Recorded;
  Outcome Expected;
  std::string Missing = "";
};

// Order counts within a group: for -O2 -O against -O -O2, -O2 is the second recorded entry and no
// -O follows it, so -O is reported. A missing switch also wins over a differing number: -O2 -g
// against -O2 names -g, and Different_Number is left for the case where everything to check was
// found but more was recorded.
TEST(MakeCompareSwitches, GroupsMayMoveButKeepTheirOrder) {
  const Comparison_Case Cases[] = {
      {{"-g", "-O2"}, {"-g", "-O2"}, Outcome::Same},
      {{"-O2", "-g"}, {"-g", "-O2"}, Outcome::Same},                 // groups change places
      {{"-O2", "-O"}, {"-O", "-O2"}, Outcome::Missing, "-O"},        // order within a group
      {{"-zorva", "-zorvn"}, {"-zorvn", "-zorva"}, Outcome::Same},   // letters after -zorv
      {{"-zorvwa", "-zorvwe"}, {"-zorvwe", "-zorvwa"}, Outcome::Missing, "-zorvwe"},
      {{"-O2"}, {"-O2", "-mrtp"}, Outcome::Same},                    // -mrtp does not count
      {{"-O2", "-g"}, {"-O2"}, Outcome::Missing, "-g"},              // one more to check
      {{"-O2"}, {"-O2", "-g"}, Outcome::Different_Number},           // one more recorded
      {{}, {}, Outcome::Same},
      {{}, {"-g"}, Outcome::Different_Number},
  };
  for (const Comparison_Case &C : Cases) {
    const Switch_Comparison R = Make::Compare_Switches(C.To_Check, C.Recorded);
    EXPECT_EQ(R.Result, C.Expected) << ::testing::PrintToString(C.To_Check) << " against "
                                    << ::testing::PrintToString(C.Recorded);
    if (C.Expected == Outcome::Missing) {
      EXPECT_EQ(R.Switch, C.Missing);
    }
  }
}

// A directory in front is accepted, but there must be a name before the extension, and the
// extension must be in lower case.
TEST(MakeDecisions, AdaFileNames) {
  EXPECT_TRUE(Make::Ada_File_Name("x.adb"));
  EXPECT_TRUE(Make::Ada_File_Name("dir/x.ads"));
  EXPECT_FALSE(Make::Ada_File_Name(".adb"));
  EXPECT_FALSE(Make::Ada_File_Name("a.ADB"));
  EXPECT_FALSE(Make::Ada_File_Name("x.ada"));
}

// Each argument gets a string of its own, held by a shared pointer as the engine's lists require.
Make::Argument_List List(std::initializer_list<const char *> L) {
  Make::Argument_List A;
  for (const char *S : L)
    A.push_back(std::make_shared<std::string>(S));
  return A;
}

// With neither switch the output counts as an object file.
TEST(MakeDecisions, LastOfDashSAndDashCWins) {
  EXPECT_TRUE(Make::Output_Is_Object_For(List({})));
  EXPECT_TRUE(Make::Output_Is_Object_For(List({"-S", "-c"})));
  EXPECT_FALSE(Make::Output_Is_Object_For(List({"-c", "-S"})));
}

// Keep changes the answer for -zorvem= but not for -zorvez, which stays hidden. For -F the "="
// decides: -F=/tmp/b is hidden, and -F alone is shown.
TEST(MakeDecisions, HiddenInTheEcho) {
  struct Case {
    const char *Arg;
    bool Project, Keep, Config, Hidden;
  };
  const Case Cases[] = {
      {"-zorvea", false, false, false, true},
      {"-zorvez", false, true, false, true},
      {"-zorvem=/tmp/m", false, false, false, false}, // shown without a project
      {"-zorvem=/tmp/m", true, false, false, true},
      {"-zorvem=/tmp/m", true, true, false, false},   // --keep-temp-files shows it
      {"-zorvec=/tmp/c", false, false, true, true},   // a generated configuration file
      {"-zorvec=/tmp/c", false, false, false, false},
      {"-F=/tmp/b", false, false, false, true},
      {"-F", false, false, false, false},
      {"main.adb", true, false, false, false},
  };
  for (const Case &C : Cases) {
    // Hidden_In_Echo takes this flag by reference and may clear it, so each row passes a copy and
    // leaves the table as it was.
    bool Config = C.Config;
    EXPECT_EQ(Make::Hidden_In_Echo(C.Arg, C.Project, C.Keep, Config), C.Hidden) << C.Arg;
  }
  // Only the first generated configuration file is hidden.
  bool Config = true;
  // The first call uses up the flag, so the second, with the same variable, shows its file. These
  // two calls must keep their order.
  EXPECT_TRUE(Make::Hidden_In_Echo("-zorvec=/a", false, false, Config));
  EXPECT_FALSE(Make::Hidden_In_Echo("-zorvec=/b", false, false, Config));
}

// The lists hold pointers, and comparing those would compare addresses; the texts are copied out
// so that the tests compare contents.
std::vector<std::string> Texts(const Make::Argument_List &L) {
  std::vector<std::string> T;
  for (const auto &S : L)
    T.push_back(*S);
  return T;
}

// Before any section switch, -O2 and -g go to both compiler and linker, -L/lib to the linker
// alone, and -nostdlib to binder and linker. After -cargs, -bargs or -largs a switch reaches that
// one table, as -O1, -e and -v show. -margs ends the sections, so the last -O2 goes to two tables
// again.
TEST(MakeSwitches, CommandLineSwitchesReachTheirTables) {
  Prj::Tree::Environment Env;
  for (const char *A : {"-O2", "-g", "-L/lib", "--param=x=1", "-zorvn", "-nostdlib", "-cargs",
                        "-O1", "-I-", "-bargs", "-e", "-largs", "-v", "-margs", "-O2"})
    Make::Scan_Make_Arg(Env, A, true);
  using V = std::vector<std::string>;
  // The tables are compared whole and in command-line order, so they must be empty when the test
  // starts. The section switches themselves are not stored.
  EXPECT_EQ(Texts(Make::Saved_Ruz_Switches),
            (V{"-O2", "-g", "--param=x=1", "-zorvn", "-O1", "-I-", "-O2"}));
  EXPECT_EQ(Texts(Make::Saved_Binder_Switches), (V{"-nostdlib", "-e"}));
  EXPECT_EQ(Texts(Make::Saved_Linker_Switches),
            (V{"-O2", "-g", "-L/lib", "--param=x=1", "-nostdlib", "-v", "-O2"}));
  // Scanning fills just the Saved_ tables. The -I- given after -cargs is kept for the compiler,
  // and the primary directory is not to be searched.
  EXPECT_TRUE(Make::Ruz_Switches.empty());
  EXPECT_FALSE(Opt::Look_In_Primary_Dir);
}

// The third argument chooses the end: true appends, false puts the switch first. So -I/x lands
// before -a and -b although it came third, and the second -b is kept as a duplicate.
TEST(MakeSwitches, AddSwitchAppendsOrPutsFirst) {
  Make::Binder_Switches.clear();
  Make::Add_Switch("-a", Make::Make_Program_Type::Binder, true, false);
  Make::Add_Switch("-b", Make::Make_Program_Type::Binder, true, false);
  Make::Add_Switch("-I/x", Make::Make_Program_Type::Binder, false, false);
  Make::Add_Switch("-b", Make::Make_Program_Type::Binder, true, false);
  EXPECT_EQ(Texts(Make::Binder_Switches), (std::vector<std::string>{"-I/x", "-a", "-b", "-b"}));
}

} // namespace
