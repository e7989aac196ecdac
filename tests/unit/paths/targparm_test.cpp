/*
 * Checks how the target parameters are read from "system.ads", mostly from texts built in memory.
 * Parse adds the end character, runs Get_Target_Parameters over the text and returns what was
 * printed and whether Unrecoverable_Error came out. The results land in global variables of
 * Targparm and Opt, and a second read does nothing once the first has succeeded, so the fixture
 * calls Reset before and after each test. Loops over several texts call it in each round as well.
 * One test stands outside the fixture to see the values before a reset has touched them.
 */
#include "paths/targparm.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;
using namespace Targparm;
using Rident::Restriction_Id;

namespace {

// Every value back to its state before any "system.ads" was read.
void Reset() {
  // Comes back to false so that the next call reads its text; while it is true,
  // Get_Target_Parameters returns at once.
  Parameters_Obtained = false;
  Run_Time_Name_On_Target = Types::No_Name;
  Executable_Extension_On_Target = Types::No_Name;
  Restrictions_On_Target = Rident::No_Restrictions;
  // The table holds a pointer to each parameter's variable and its starting value, so a parameter
  // added to the table is reset here without further work.
  for (const Parameter &P : Parameters)
    *P.Variable = P.Initial;
  // Records which parameters a file has given. A flag left set would make the next text look like
  // one with a duplicate line.
  Targparm_Flags.fill(false);
  // The parser also writes to these switches in Opt, which the table of parameters does not cover.
  Opt::Address_Is_Private = false;
  Opt::Detect_Blocking = false;
  Opt::Global_Discard_Names = false;
  Opt::Normalize_Scalars = false;
  Opt::Init_Or_Norm_Scalars = false;
  Opt::Polling_Required = false;
  Opt::Exception_Locations_Suppressed = false;
  Opt::Locking_Policy = ' ';
  Opt::Partition_Elaboration_Policy = ' ';
  Opt::Queuing_Policy = ' ';
  Opt::Task_Dispatching_Policy = ' ';
  Opt::Locking_Policy_Sloc = Types::No_Location;
  Opt::Partition_Elaboration_Policy_Sloc = Types::No_Location;
  Opt::Queuing_Policy_Sloc = Types::No_Location;
  Opt::Task_Dispatching_Policy_Sloc = Types::No_Location;
}

// What a parse printed and whether it ended with Unrecoverable_Error.
struct Outcome {
  bool Failed = false;
  std::string Out;
  std::string Err;
};

Outcome Parse(std::string Text, const Callbacks &C = {}) {
  // The scan relies on this character to find the end. Text is taken by value so that it can be
  // added.
  Text += Types::EOF_Char;
  Outcome R;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    // The bounds are the first index and the index of the end character, not a length.
    Get_Target_Parameters(Text.data(), 0, static_cast<Types::Source_Ptr>(Text.size() - 1), C);
  } catch (const Types::Unrecoverable_Error &) {
    R.Failed = true;
  }
  // Stands behind the try block so that both captures are closed whether or not the parse failed;
  // a capture left open would disturb the next one.
  R.Out = testing::internal::GetCapturedStdout();
  R.Err = testing::internal::GetCapturedStderr();
  return R;
}

// A well-formed file around the given lines.
std::string System(const std::string &Lines) { return "package System is\n" + Lines + "end System;\n"; }

// Counts the restrictions that are set, the last one included. Tests use the number to show that
// nothing beyond the named ones was touched.
int Count_Set() {
  int N = 0;
  for (int R = Rident::All_Restrictions.First; R <= Rident::All_Restrictions.Last; ++R)
    N += Restrictions_On_Target.Set[static_cast<Restriction_Id>(R)];
  return N;
}

// Resets on both sides: a test neither sees values from an earlier one nor leaves its own behind.
class TargparmTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
};

// First, so that it sees the values of a process that never read the file.
TEST(TargparmInitial, ValuesBeforeAnyRead) {
  EXPECT_FALSE(Parameters_Obtained);
  EXPECT_EQ(Run_Time_Name_On_Target, Types::No_Name);
  EXPECT_EQ(Executable_Extension_On_Target, Types::No_Name);
  EXPECT_TRUE(Restrictions_On_Target == Rident::No_Restrictions);
  // The initial value recorded in the table must agree with the one each variable is defined with,
  // or Reset would restore something else.
  for (const Parameter &P : Parameters)
    EXPECT_EQ(*P.Variable, P.Initial) << P.Name;
  EXPECT_TRUE(Support_Nondefault_SSO_On_Target);
  EXPECT_TRUE(Always_Compatible_Rep_On_Target);
  EXPECT_FALSE(ZCX_By_Default_On_Target);
  // The enumerators index the table, so a row out of place would set the wrong variable. The two
  // names checked are pinned to their enumerators.
  EXPECT_EQ(Parameters[CLA].Name, "Command_Line_Args");
  EXPECT_EQ(Parameters[ZCX].Name, "ZCX_By_Default");
}

TEST_F(TargparmTest, ReadsTheRuntimeFixtureAlongTheSourcePath) {
  Osint::Initialize();
  // The call without arguments finds "system.ads" along the source path, so the directory of the
  // fixture is added first.
  Osint::Add_Src_Search_Dir(std::string(ZORV_TEST_SOURCE_DIR) + "/Inputs");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Get_Target_Parameters();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Clears the search path again, so that later tests do not find the fixture.
  Osint::Initialize();

  EXPECT_TRUE(Parameters_Obtained);
  EXPECT_EQ(Namet::Get_Name_String(Run_Time_Name_On_Target), "Zorv Native Run Time");
  EXPECT_EQ(Executable_Extension_On_Target, Types::No_Name);
  EXPECT_TRUE(Opt::Address_Is_Private);
  EXPECT_EQ(Count_Set(), 0);
  EXPECT_TRUE(ZCX_By_Default_On_Target);
  EXPECT_FALSE(Frontend_Exceptions_On_Target);
  // Starts out true, as the first test shows, so false here proves that the line was read.
  EXPECT_FALSE(Always_Compatible_Rep_On_Target);
  EXPECT_TRUE(Backend_Overflow_Checks_On_Target);
  EXPECT_TRUE(Stack_Check_Probes_On_Target);
  EXPECT_TRUE(Support_Atomic_Primitives_On_Target);
  EXPECT_TRUE(Denorm_On_Target);
  EXPECT_TRUE(Command_Line_Args_On_Target);
  EXPECT_TRUE(Exit_Status_Supported_On_Target);
  EXPECT_FALSE(Configurable_Run_Time_On_Target);
  EXPECT_FALSE(Suppress_Standard_Library_On_Target);
  // Atomic_Sync_Default is not in the file: it keeps its initial value.
  EXPECT_TRUE(Atomic_Sync_Default_On_Target);
  // The flag tells a value read from the file from one that merely kept its default, which the
  // variable alone cannot show.
  EXPECT_FALSE(Targparm_Flags[ASD]);
  EXPECT_TRUE(Targparm_Flags[ZCX]);
}

TEST_F(TargparmTest, MissingFileIsFatalOnTheCurrentOutput) {
  const fs::path Empty = fs::path(ZORV_TEST_BINARY_DIR) / "targparm-empty";
  fs::create_directories(Empty);
  const std::string Old = fs::current_path().string();
  // Moves to a directory without "system.ads", so that a copy in the old working directory cannot
  // be found.
  fs::current_path(Empty);
  Osint::Initialize();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(Get_Target_Parameters(), Types::Unrecoverable_Error);
  // This message goes to standard output, whereas the parse errors in the tests below arrive on
  // standard error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "fatal error, run-time library not installed correctly\ncannot locate file system.ads\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  fs::current_path(Old);
}

TEST_F(TargparmTest, SecondCallDoesNothing) {
  EXPECT_FALSE(Parse(System("   ZCX_By_Default : constant Boolean := True;\n")).Failed);
  EXPECT_TRUE(ZCX_By_Default_On_Target);
  // Read as a file, this text would be fatal for its missing end. That nothing happens shows that
  // it was not looked at.
  const Outcome R = Parse("garbage without an end\n");
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_TRUE(ZCX_By_Default_On_Target);
}

TEST_F(TargparmTest, BooleanValuesAndTheirNames) {
  // The expected values show how little of a line counts: the text "Tru" sets its parameter,
  // lower-case "true" does not, and an unknown name is passed over without a message.
  const Outcome R = Parse(System("   Denorm : constant Boolean := TRUE;\n"
                                 "   Machine_Rounds            : constant Boolean := true;\n"
                                 "   Signed_Zeros:=False;\n"
                                 "xyzAAMP : constant Boolean := True;\n"
                                 "   Unknown_Parameter : constant Boolean := True;\n"
                                 "   Stack_Check_Limits_And_More : constant Boolean := Tru;\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_TRUE(Denorm_On_Target);
  EXPECT_FALSE(Machine_Rounds_On_Target);
  EXPECT_FALSE(Signed_Zeros_On_Target);
  // The three characters before the name are not examined: "xyz" stands where the other lines have
  // three blanks.
  EXPECT_TRUE(AAMP_On_Target);
  // The first name that is a prefix of the line is taken.
  EXPECT_TRUE(Stack_Check_Limits_On_Target);
}

TEST_F(TargparmTest, DuplicateParameterIsFatalAfterTheWholeFile) {
  const Outcome R = Parse(System("   Denorm : constant Boolean := False;\n"
                                 "   Denorm : constant Boolean := True;\n"
                                 "   ZCX_By_Default : constant Boolean := True;\n"));
  EXPECT_TRUE(R.Failed);
  EXPECT_EQ(R.Err, "fatal error: system.ads is incorrectly formatted\nduplicate line for parameter: Denorm\n");
  EXPECT_EQ(R.Out, "");
  // The later line wins: the first gave False, the second True. The line after the duplicate is
  // read too, so the exception comes only when the whole file is done.
  EXPECT_TRUE(Denorm_On_Target);
  EXPECT_TRUE(ZCX_By_Default_On_Target);
}

TEST_F(TargparmTest, PragmasSetSwitches) {
  const Outcome R = Parse(System("pragma Pure (System);\n"
                                 "pragma Detect_Blocking;\n"
                                 "pragma Discard_Names;\n"
                                 "pragma Locking_Policy (Ceiling_Locking);\n"
                                 "pragma Normalize_Scalars;\n"
                                 "pragma Partition_Elaboration_Policy (Sequential);\n"
                                 "pragma Polling (On);\n"
                                 "pragma Queuing_Policy (Priority_Queuing);\n"
                                 "pragma Suppress_Exception_Locations;\n"
                                 "pragma Task_Dispatching_Policy (FIFO_Within_Priorities);\n"
                                 "   type Address is private;\n"
                                 "-- a comment line\n"
                                 "--pragma Nonsense;\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_TRUE(Opt::Detect_Blocking);
  EXPECT_TRUE(Opt::Global_Discard_Names);
  // A policy is kept as the first letter of its name, here of Ceiling_Locking, together with the
  // location System_Location, which says where it came from.
  EXPECT_EQ(Opt::Locking_Policy, 'C');
  EXPECT_EQ(Opt::Locking_Policy_Sloc, Types::System_Location);
  EXPECT_TRUE(Opt::Normalize_Scalars);
  // Normalize_Scalars sets this second switch as well.
  EXPECT_TRUE(Opt::Init_Or_Norm_Scalars);
  EXPECT_EQ(Opt::Partition_Elaboration_Policy, 'S');
  EXPECT_EQ(Opt::Partition_Elaboration_Policy_Sloc, Types::System_Location);
  EXPECT_TRUE(Opt::Polling_Required);
  EXPECT_EQ(Opt::Queuing_Policy, 'P');
  EXPECT_EQ(Opt::Queuing_Policy_Sloc, Types::System_Location);
  EXPECT_TRUE(Opt::Exception_Locations_Suppressed);
  EXPECT_EQ(Opt::Task_Dispatching_Policy, 'F');
  EXPECT_EQ(Opt::Task_Dispatching_Policy_Sloc, Types::System_Location);
  EXPECT_TRUE(Opt::Address_Is_Private);
}

TEST_F(TargparmTest, RavenscarProfile) {
  const Outcome R = Parse(System("pragma Profile (Ravenscar);\n"));
  EXPECT_FALSE(R.Failed);
  // The profile alone accounts for all 24. Some of them carry a limit besides the flag, such as 1
  // for Max_Protected_Entries.
  EXPECT_EQ(Count_Set(), 24);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::Simple_Barriers]);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::No_Calendar]);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::Max_Protected_Entries]);
  EXPECT_EQ(Restrictions_On_Target.Value[Rident::Max_Protected_Entries], 1);
  EXPECT_EQ(Opt::Task_Dispatching_Policy, 'F');
  EXPECT_EQ(Opt::Locking_Policy, 'C');
  EXPECT_EQ(Opt::Locking_Policy_Sloc, Types::No_Location);
}

TEST_F(TargparmTest, OtherProfilesAddToWhatIsSet) {
  const Outcome R = Parse(System("pragma Restrictions (No_Abort_Statements);\n"
                                 "pragma Profile (Restricted);\n"
                                 "pragma Profile (ZORV_Extended_Ravenscar);\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::No_Abort_Statements]);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::Pure_Barriers]);
  EXPECT_EQ(Opt::Task_Dispatching_Policy, 'F');
}

TEST_F(TargparmTest, RestrictionPragmas) {
  // Covers spelling and range. Names match in either case, "1_000" reads as 1000, and 3000000000
  // is passed over without a message. The two restrictions that take a name are skipped quietly,
  // as Parse gives no callbacks here.
  const Outcome R = Parse(System("pragma Restrictions (No_Abort_Statements);\n"
                                 "pragma Restrictions (no_exception_propagation);\n"
                                 "pragma Restrictions (Max_Tasks => 1_000);\n"
                                 "pragma Restrictions (max_asynchronous_select_nesting => 0);\n"
                                 "pragma Restrictions (Max_Entry_Queue_Length => 2147483599);\n"
                                 "pragma Restrictions (Max_Task_Entries => 3000000000);\n"
                                 "pragma Restrictions (No_Dependence => Ada.Calendar);\n"
                                 "pragma Restrictions (No_Use_Of_Pragma => Import);\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::No_Abort_Statements]);
  EXPECT_EQ(static_cast<int>(Rident::No_Abort_Statements), 1);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::No_Exception_Propagation]);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::Max_Tasks]);
  EXPECT_EQ(Restrictions_On_Target.Value[Rident::Max_Tasks], 1000);
  EXPECT_TRUE(Restrictions_On_Target.Set[Rident::Max_Asynchronous_Select_Nesting]);
  // A limit of 0 is a real limit. Only the Set flag tells it from a restriction that was not
  // given.
  EXPECT_EQ(Restrictions_On_Target.Value[Rident::Max_Asynchronous_Select_Nesting], 0);
  EXPECT_EQ(Restrictions_On_Target.Value[Rident::Max_Entry_Queue_Length], 2147483599);
  EXPECT_FALSE(Restrictions_On_Target.Set[Rident::Max_Task_Entries]);
  EXPECT_EQ(Count_Set(), 5);
}

// One above 2147483599, the value accepted in the test before. Passing the limit is not an error;
// the restriction simply stays unset.
TEST_F(TargparmTest, ValueJustAboveTheLimitIsIgnored) {
  const Outcome R = Parse(System("pragma Restrictions (Max_Tasks => 2147483600);\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_FALSE(Restrictions_On_Target.Set[Rident::Max_Tasks]);
}

struct Bad_Line {
  const char *Line;
  const char *Message;
};

TEST_F(TargparmTest, BadLinesAreReportedAndFatalAtTheEnd) {
  // Small differences decide here: "=>" needs blanks around it, a digit string must not run into a
  // letter, and a string parameter must end with the quote and ";" with nothing behind them. The
  // run-time name with a hyphen is refused.
  const Bad_Line Cases[] = {
      {"pragma Restrictions (Max_Tasks=>3);",
       "fatal error: system.ads is incorrectly formatted\n"
       "unrecognized or incorrect restrictions pragma: (Max_Tasks=>3)\n"},
      {"pragma Restrictions (Max_Tasks => 3x);",
       "fatal error: system.ads is incorrectly formatted\n"
       "unrecognized or incorrect restrictions pragma: (Max_Tasks => 3x)\n"},
      {"pragma Restrictions (No_Such_Thing);",
       "fatal error: system.ads is incorrectly formatted\n"
       "unrecognized or incorrect restrictions pragma: (No_Such_Thing)\n"},
      {"pragma Restrictions (No_Abort_Statements, No_Calendar",
       "fatal error: system.ads is incorrectly formatted\n"
       "unrecognized or incorrect restrictions pragma: (No_Abort_Statements, No_Calendar\n"},
      {"pragma Preelaborate (System);", "unrecognized line in system.ads: pragma Preelaborate (System\n"},
      {"pragma Pure;", "unrecognized line in system.ads: pragma Pure;\n"},
      {"   Run_Time_Name : constant String := \"Ravenscar-Full\";",
       "incorrectly formatted Run_Time_Name in system.ads\n"},
      {"   Run_Time_Name : constant String := \"Zorv\"; -- comment",
       "incorrectly formatted Run_Time_Name in system.ads\n"},
      {"   Executable_Extension : constant String := \".exe\"",
       "incorrectly formatted Executable_Extension in system.ads\n"},
  };
  for (const Bad_Line &B : Cases) {
    // Without this, ZCX_By_Default would still be true from the round before and the last check
    // would prove nothing.
    Reset();
    const Outcome R = Parse(System(std::string(B.Line) + "\n   ZCX_By_Default : constant Boolean := True;\n"));
    EXPECT_TRUE(R.Failed) << B.Line;
    EXPECT_EQ(R.Err, B.Message) << B.Line;
    EXPECT_EQ(R.Out, "");
    // The lines after a bad one are still read.
    EXPECT_TRUE(ZCX_By_Default_On_Target) << B.Line;
  }
}

TEST_F(TargparmTest, AllProblemsAreReported) {
  const Outcome R = Parse(System("pragma Elaborate_Body;\n"
                                 "   Denorm : constant Boolean := True;\n"
                                 "   Denorm : constant Boolean := True;\n"
                                 "pragma Restrictions (Bad);\n"));
  EXPECT_TRUE(R.Failed);
  // The messages follow the order of the lines, each problem with its own text, so one run shows a
  // maintainer of the file everything that is wrong.
  EXPECT_EQ(R.Err,
            "unrecognized line in system.ads: pragma Elaborate_Body;\n"
            "fatal error: system.ads is incorrectly formatted\n"
            "duplicate line for parameter: Denorm\n"
            "fatal error: system.ads is incorrectly formatted\n"
            "unrecognized or incorrect restrictions pragma: (Bad)\n");
}

TEST_F(TargparmTest, NamesAndExtension) {
  // The first line ends in CR LF and the second in LF only; both are accepted. Blanks, digits and
  // underscores are allowed in the run-time name.
  const Outcome R = Parse(System("   Run_Time_Name : constant String := \"Light Tasking_2\";\r\n"
                                 "   Executable_Extension : constant String := \".out\";\n"));
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_EQ(Namet::Get_Name_String(Run_Time_Name_On_Target), "Light Tasking_2");
  EXPECT_EQ(Namet::Get_Name_String(Executable_Extension_On_Target), ".out");
}

TEST_F(TargparmTest, MissingEndIsFatalAtOnce) {
  // The texts lack the "end" line, with or without a final line end. The empty one consists of
  // nothing but the end character that Parse adds.
  for (const char *Text : {"package System is\n   Denorm : constant Boolean := True;\n",
                           "package System is\n   Denorm : constant Boolean := True;", "", "\n\n",
                           "pragma Restrictions (No_Such_Thing);\n"}) {
    Reset();
    const Outcome R = Parse(Text);
    EXPECT_TRUE(R.Failed) << Text;
    // Looks only at the end of the output, because the last text first gets a message about its
    // unknown restriction.
    EXPECT_TRUE(R.Err.ends_with("fatal error, system.ads not formatted correctly\nunexpected end of file\n"))
        << R.Err;
  }
}

TEST_F(TargparmTest, LinesAfterTheEndAreNotRead) {
  // Reading stops at the "end" line. The next line would be reported as unrecognized if it were
  // read, and Denorm would become true. No "package" line is needed before the end.
  const Outcome R = Parse("end System;\npragma Nonsense;\n   Denorm : constant Boolean := True;\n");
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_FALSE(Denorm_On_Target);
}

TEST_F(TargparmTest, CrLfLineEnds) {
  // Has an empty line of CR LF alone as well, so a CR must neither make a line look unknown nor
  // become part of a value.
  const Outcome R = Parse("package System is\r\n\r\n   Denorm : constant Boolean := True;\r\n"
                          "pragma Pure (System);\r\nend System;\r\n");
  EXPECT_FALSE(R.Failed);
  EXPECT_EQ(R.Err, "");
  EXPECT_TRUE(Denorm_On_Target);
}

TEST_F(TargparmTest, NameValuedRestrictionsGoToTheCallbacks) {
  std::vector<std::string> Parts;
  std::vector<std::string> Names;
  Types::Node_Id Unit = 0;
  Callbacks C;
  C.Make_Id = [&](std::string_view S) {
    Parts.emplace_back(S);
    // Numbers the parts 1, 2, 3 in the order they arrive, so the order can be read off the final
    // value.
    return static_cast<Types::Node_Id>(Parts.size());
  };
  // Makes the nesting visible. Ada.Calendar.Time must be joined from the left: 1 and 2 give 12,
  // then 12 and 3 give 123. Joined from the right it would give 33.
  C.Make_SC = [&](Types::Node_Id Prefix, Types::Node_Id Selector) { return Prefix * 10 + Selector; };
  C.Set_NOD = [&](Types::Node_Id U) { Unit = U; };
  C.Set_NUP = [&](Types::Name_Id N) {
    Names.push_back(Namet::Get_Name_String(N));
    return Names.size() == 1;
  };
  const Outcome R = Parse(System("pragma Restrictions (No_Dependence => Ada.Calendar.Time);\n"
                                 "pragma Restrictions (No_Use_Of_Pragma => Import);\n"
                                 "pragma Restrictions (No_Use_Of_Pragma => Export);\n"
                                 "pragma Restrictions (No_Use_Of_Attribute => Address);\n"),
                          C);
  EXPECT_EQ(Parts, (std::vector<std::string>{"Ada", "Calendar", "Time"}));
  EXPECT_EQ(Unit, 123);
  // The names reach the callback in lower case, although the message below repeats the line as
  // written.
  EXPECT_EQ(Names, (std::vector<std::string>{"import", "export"}));
  // The callback refused the second pragma.
  EXPECT_TRUE(R.Failed);
  EXPECT_EQ(R.Err, "fatal error: system.ads is incorrectly formatted\n"
                   "unrecognized or incorrect restrictions pragma: (No_Use_Of_Pragma => Export)\n");
}

} // namespace
