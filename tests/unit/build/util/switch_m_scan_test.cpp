// The general switches of the build tool: command lines and the options,
// search path and compiler switch tables they leave.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "build/util/switch_m.hpp"
#include "core/debug.hpp"
#include "core/opt.hpp"
#include "os/command_line.hpp"
#include "project/model/prj.hpp"

namespace {

using Opt::Verbosity_Level_Type;
using Opt::Warning_Mode_Type;

// The options are globals that outlive a test, so this puts back each one the tests look at. The
// flags in the list go to false, and the others get their starting values below. An option that a
// new case checks has to be added here too, or a value left by an earlier switch could satisfy it.
void Reset_Options() {
  for (bool *B :
       {&Opt::Setup_Projects, &Opt::Unchecked_Shared_Lib_Imports, &Opt::One_Compilation_Per_Obj_Dir,
        &Opt::No_Exit_Message, &Opt::Keep_Temporary_Files, &Opt::Verbose_Mode,
        &Opt::Commands_To_Stdout, &Opt::Follow_Links_For_Files, &Opt::Follow_Links_For_Dirs,
        &Opt::Check_Readonly_Files, &Opt::Bind_Only, &Opt::Make_Steps,
        &Opt::Build_Bind_And_Link_Full_Project, &Opt::Compile_Only, &Opt::Create_Mapping_File,
        &Opt::Object_Directory_Present, &Opt::Force_Compilations,
        &Opt::Full_Path_Name_For_Brief_Errors, &Opt::Usage_Requested, &Opt::In_Place_Mode,
        &Opt::Keep_Going, &Opt::Link_Only, &Opt::List_Dependencies, &Opt::Do_Not_Execute,
        &Opt::Output_File_Name_Present, &Opt::Quiet_Output, &Opt::Check_Switches,
        &Opt::External_Unit_Compilation_Allowed, &Opt::Use_Include_Path_File,
        &Opt::No_Main_Subprogram})
    *B = false;
  // Kept out of the list above because it starts out true: "-R" is recognised by this flag turning
  // false, so a reset to false would let that case hold without any scan.
  Opt::Run_Path_Option = true;
  // High is also the level the "-v" and "-vh" cases expect, so there Verbose_Mode is what shows
  // that the switch took effect.
  Opt::Verbosity_Level = Verbosity_Level_Type::High;
  Opt::Warning_Mode = Warning_Mode_Type::Normal;
  Opt::Main_Index = 0;
  Opt::Maximum_Processes = 1;
  // Null stands for no "--subdirs=" seen yet, which is why the table case tests the pointer before
  // reading through it.
  Prj::Subdirs = nullptr;
  // Clears the debug flags of both letter cases in one pass. For 'c' the second call gets 99 - 97
  // + 65 = 67, which is 'C'; the sum is an int, hence the cast back to char.
  for (char C = 'a'; C <= 'z'; ++C) {
    Debug::Set_Debug_Flag(C, false);
    Debug::Set_Debug_Flag(static_cast<char>(C - 'a' + 'A'), false);
  }
}

// Each test gets its own fixture object, so the search path starts fresh by itself, while the
// global options have to be reset by hand before and after.
class ScanMakeSwitches : public ::testing::Test {
protected:
  void SetUp() override {
    Reset_Options();
    // Static, so that the name and the argument array are still there after SetUp returns,
    // whatever the command line keeps of them. The messages expected by the exit tests begin with
    // this name.
    static char Name[] = "zorvmake";
    static char *Argv[] = {Name, nullptr};
    Os::Initialize_Command_Line(1, Argv);
  }
  // Leaves the starting values behind for tests of other fixtures that run later in the same
  // process.
  void TearDown() override { Reset_Options(); }

  // Scans the switches in order; those that are no build switches are
  // returned, as the build tool hands them to the compiler.
  std::vector<std::string> Scan(const std::vector<std::string> &Command_Line) {
    std::vector<std::string> Passed_On;
    for (const std::string &S : Command_Line) {
      // Set to false again for each switch, so that the success of one switch cannot hide that the
      // next was not taken.
      bool Success = false;
      // Path is the fixture's member, so directories given by several switches, or by several
      // calls of Scan in one test, add up in it.
      Switch::M::Scan_Make_Switches(Path, S, Success);
      if (!Success)
        Passed_On.push_back(S);
    }
    return Passed_On;
  }

  // Its inner pointer stays null until a switch has added a directory, so tests check it before
  // they read the text.
  Prj::Env::Project_Search_Path Path;
};

TEST_F(ScanMakeSwitches, EachSwitchSetsItsOptions) {
  struct Case {
    const char *Switch;
    // The functions capture nothing and read the globals when called, so they have to be called
    // after the scan of their switch.
    std::function<bool()> Holds;
  } Cases[] = {
      {"--create-missing-dirs", [] { return Opt::Setup_Projects; }},
      {"--unchecked-shared-lib-imports", [] { return Opt::Unchecked_Shared_Lib_Imports; }},
      {"--single-compile-per-obj-dir", [] { return Opt::One_Compilation_Per_Obj_Dir; }},
      {"--no-exit-message", [] { return Opt::No_Exit_Message; }},
      {"--keep-temp-files", [] { return Opt::Keep_Temporary_Files; }},
      {"--subdirs=obj", [] { return Prj::Subdirs && *Prj::Subdirs == "obj"; }},
      {"-a", [] { return Opt::Check_Readonly_Files; }},
      {"-b", [] { return Opt::Bind_Only && Opt::Make_Steps; }},
      {"-B", [] { return Opt::Build_Bind_And_Link_Full_Project; }},
      {"-c", [] { return Opt::Compile_Only && Opt::Make_Steps; }},
      {"-C", [] { return Opt::Create_Mapping_File; }},
      {"-D", [] { return Opt::Object_Directory_Present; }},
      {"-f", [] { return Opt::Force_Compilations; }},
      {"-F", [] { return Opt::Full_Path_Name_For_Brief_Errors; }},
      {"-h", [] { return Opt::Usage_Requested; }},
      {"-i", [] { return Opt::In_Place_Mode; }},
      {"-k", [] { return Opt::Keep_Going; }},
      {"-l", [] { return Opt::Link_Only && Opt::Make_Steps; }},
      {"-M", [] { return Opt::List_Dependencies; }},
      {"-n", [] { return Opt::Do_Not_Execute; }},
      {"-o", [] { return Opt::Output_File_Name_Present; }},
      {"-p", [] { return Opt::Setup_Projects; }},
      {"-q", [] { return Opt::Quiet_Output; }},
      {"-R", [] { return !Opt::Run_Path_Option; }},
      {"-s", [] { return Opt::Check_Switches; }},
      {"-x", [] { return Opt::External_Unit_Compilation_Allowed && Opt::Use_Include_Path_File; }},
      {"-z", [] { return Opt::No_Main_Subprogram; }},
      {"-v",
       [] { return Opt::Verbose_Mode && Opt::Verbosity_Level == Verbosity_Level_Type::High; }},
      {"-vl",
       [] { return Opt::Verbose_Mode && Opt::Verbosity_Level == Verbosity_Level_Type::Low; }},
      {"-vm",
       [] { return Opt::Verbose_Mode && Opt::Verbosity_Level == Verbosity_Level_Type::Medium; }},
      {"-vh",
       [] { return Opt::Verbose_Mode && Opt::Verbosity_Level == Verbosity_Level_Type::High; }},
      {"-we", [] { return Opt::Warning_Mode == Warning_Mode_Type::Treat_As_Error; }},
      {"-ws", [] { return Opt::Warning_Mode == Warning_Mode_Type::Suppress; }},
      {"-eL", [] { return Opt::Follow_Links_For_Files && Opt::Follow_Links_For_Dirs; }},
      {"-eS", [] { return Opt::Commands_To_Stdout; }},
      {"-eI3", [] { return Opt::Main_Index == 3; }},
      {"-eI=12", [] { return Opt::Main_Index == 12; }},
      {"-j=4", [] { return Opt::Maximum_Processes == 4; }},
      {"-j16", [] { return Opt::Maximum_Processes == 16; }},
      {"-dab", [] { return Debug::Debug_Flag_A && Debug::Debug_Flag_B && !Debug::Debug_Flag_C; }},
      {"-dnF", [] { return Debug::Debug_Flag_N && Debug::Debug_Flag_FF; }},
  };
  for (const Case &C : Cases) {
    // Several switches set the same option, for example "--create-missing-dirs" and "-p". Without
    // a reset for each case the later one would hold because of the earlier one.
    Reset_Options();
    bool Success = false;
    Switch::M::Scan_Make_Switches(Path, C.Switch, Success);
    // EXPECT rather than ASSERT, so one failing switch does not keep the rest of the table from
    // being tried; the switch is printed to tell the cases apart.
    EXPECT_TRUE(Success) << C.Switch;
    EXPECT_TRUE(C.Holds()) << C.Switch;
  }
  Reset_Options();
  // "-wn" asks for the mode that the reset already gives, so it has no place in the table.
  // Starting from Suppress makes the switch do visible work.
  Opt::Warning_Mode = Warning_Mode_Type::Suppress;
  EXPECT_TRUE(Scan({"-wn"}).empty());
  EXPECT_EQ(Opt::Warning_Mode, Warning_Mode_Type::Normal);
}

TEST_F(ScanMakeSwitches, SwitchesThatAreNotBuildSwitchesArePassedOn) {
  const std::vector<std::string> Line = {"-zorvn", "-zor", "-zorv", "-vx", "-vP1", "-wx", "-aP",
                                         "--", "-O", "-I", "-A", "-1", "-O2", "-Idir",
                                         "-mfoo", "-X"};
  // Equality with the whole line checks three things at once: no switch was taken, the order is
  // kept, and none ended the program. A letter alone can differ here from the same letter with
  // text after it: "-mfoo" is passed on, while "-m" is fatal in BadFormsAreFatal.
  EXPECT_EQ(Scan(Line), Line);
  // "-vx" still turns verbose mode on, at the level it had.
  EXPECT_TRUE(Opt::Verbose_Mode);
  EXPECT_EQ(Opt::Verbosity_Level, Verbosity_Level_Type::High);
  // "-aP" with no directory behind it is passed on and adds nothing, so the search path is still
  // unset.
  EXPECT_FALSE(Path.Path);
}

TEST_F(ScanMakeSwitches, CommandLineGivesOptionsSearchPathAndCompilerSwitches) {
  const std::vector<std::string> Passed_On =
      Scan({"-j0", "-vm", "-aPlib", "-zorvwae", "-k", "-O2", "-aP/opt/p", "-s", "-zorvapn", "-c",
            "--subdirs=a", "--subdirs=b", "-fPIC", "-eI2"});
  EXPECT_EQ(Passed_On, (std::vector<std::string>{"-zorvwae", "-O2", "-zorvapn", "-fPIC"}));
  // "-j0" asks for as many processes as there are processors. The library may answer 0 when it
  // cannot tell, and then one process is expected.
  const unsigned Processors = std::thread::hardware_concurrency();
  EXPECT_EQ(Opt::Maximum_Processes, static_cast<Types::Pos>(Processors == 0 ? 1 : Processors));
  EXPECT_TRUE(Opt::Verbose_Mode);
  EXPECT_EQ(Opt::Verbosity_Level, Verbosity_Level_Type::Medium);
  EXPECT_TRUE(Opt::Keep_Going);
  EXPECT_TRUE(Opt::Check_Switches);
  EXPECT_TRUE(Opt::Compile_Only && Opt::Make_Steps);
  EXPECT_EQ(Opt::Main_Index, 2);
  // The second "--subdirs=" replaces the first instead of adding to it.
  EXPECT_EQ(*Prj::Subdirs, "b");
  ASSERT_TRUE(Path.Path);
  // The directories follow the leading "#" in command line order, joined by colons, although other
  // switches stand between "-aPlib" and "-aP/opt/p".
  EXPECT_EQ(*Path.Path, "#:lib:/opt/p");

  // The switches passed on, as the build engine compares them with the
  // recorded ones.
  std::vector<std::string> Normalized;
  // One switch can become several: "-zorvwae" gives "-zorvwa" and "-zorvwe", and "-zorvapn" gives
  // three, while "-O2" and "-fPIC" stay whole. The four switches passed on thus become seven,
  // still in order.
  for (const std::string &S : Passed_On)
    for (const Types::String_Ptr &N : Switch::M::Normalize_Compiler_Switches(S))
      Normalized.push_back(*N);
  EXPECT_EQ(Normalized, (std::vector<std::string>{"-zorvwa", "-zorvwe", "-O2", "-zorva", "-zorvp",
                                                  "-zorvn", "-fPIC"}));
}

TEST_F(ScanMakeSwitches, RepeatedSwitchesAreAllowedExceptDAndO) {
  EXPECT_TRUE(Scan({"-k", "-k", "-j2", "-j3", "-v", "-v"}).empty());
  // With "-j2" and "-j3" the last value wins.
  EXPECT_EQ(Opt::Maximum_Processes, 3);
  // EXPECT_EXIT runs the scan in a child process, so options set there never reach this one. The
  // pattern is anchored at both ends, so the message has to be all that is written to standard
  // error.
  EXPECT_EXIT(Scan({"-D", "-D"}), ::testing::ExitedWithCode(4), "^zorvmake: duplicate -D switch\n$");
  EXPECT_EXIT(Scan({"-o", "-k", "-o"}), ::testing::ExitedWithCode(4),
              "^zorvmake: duplicate -o switch\n$");
  // The option is global: a first -o seen elsewhere counts.
  Opt::Output_File_Name_Present = true;
  // A single "-o" is enough here, because the flag set just above already counts as the first.
  EXPECT_EXIT(Scan({"-o"}), ::testing::ExitedWithCode(4), "^zorvmake: duplicate -o switch\n$");
}

// Near forms fail in different ways: "-eI" lacks its number, "-eI0" has one out of range, and
// "-eI3x" has text left over. Zero is refused for "-eI" but accepted for "-j".
TEST_F(ScanMakeSwitches, BadFormsAreFatal) {
  struct Case {
    const char *Switch;
    const char *Message;
  } Cases[] = {
      {"-", "invalid switch: -"},
      {"--foo", "invalid switch: --foo"},
      {"--subdirs=", "invalid switch: --subdirs="},
      {"--keep-temp-file", "invalid switch: --keep-temp-file"},
      {"-d", "invalid switch: -d"},
      {"-dx1", "invalid switch: -dx1"},
      {"-e", "invalid switch: -e"},
      {"-ex", "invalid switch: -ex"},
      {"-eLx", "invalid switch: -eLx"},
      {"-eSx", "invalid switch: -eSx"},
      {"-eI3x", "invalid switch: -eI3x"},
      {"-eI0", "numeric value out of range for switch: e"},
      {"-eI", "missing numeric value for switch: e"},
      {"-j", "invalid switch: -j"},
      {"-j4x", "invalid switch: -j4x"},
      {"-jx", "missing numeric value for switch: j"},
      {"-j1000000", "numeric value out of range for switch: j"},
      {"-w", "invalid switch: -w"},
      {"-g", "invalid switch: -g"},
      {"-m", "invalid switch: -m"},
      {"-y", "invalid switch: -y"},
  };
  // Each case ends its own child process, so the loop goes on and no reset is needed in between.
  // Message becomes part of a regular expression, so a new case with a character such as "+" or
  // "[" has to escape it.
  for (const Case &C : Cases)
    EXPECT_EXIT(Scan({C.Switch}), ::testing::ExitedWithCode(4),
                std::string("^zorvmake: ") + C.Message + "\n$")
        << C.Switch;
}

} // namespace
