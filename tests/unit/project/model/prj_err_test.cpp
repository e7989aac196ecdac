// Reporting of project-file messages: where a message lands, which ones are
// dropped, the debug lines, and what the flags' callback learns.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "project/model/prj.hpp"
#include "project/model/prj_err.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tree/atree.hpp"

namespace {

// Sends messages through Prj::Err::Error_Msg for a small project file and checks what reaches the
// error table, the counters, standard error and the callback. SetUp writes, loads and scans the
// file first, because the tests check lines and columns. Record_Call, installed as the flags'
// callback, appends to the global Calls, since a plain function pointer carries no state. The
// counters, the verbosity and Error_Msg_Warn are global too, so they are reset around each test.
struct Call {
  Prj::Project_Id Project;
  bool Is_Warning;
  bool operator==(const Call &) const = default;
};
std::vector<Call> Calls;
void Record_Call(Prj::Project_Id Project, bool Is_Warning) {
  Calls.push_back({Project, Is_Warning});
}

class Prj_Err_Report_Test : public ::testing::Test {
protected:
  void SetUp() override {
    Errutil::Initialize();
    Calls.clear();
    Err_Vars::Error_Msg_Warn = false;
    Prj::Current_Verbosity = Prj::Verbosity::Default;
    const std::string Path = std::string(ZORV_TEST_BINARY_DIR) + "/p.vqo";
    // Messages on one line after an error there are dropped: one per line.
    std::ofstream(Path) << "project P is\nend P;\n-- 3\n";
    const Types::Source_File_Index X = Sinput::C::Load_File(Path);
    ASSERT_NE(X, Types::No_Source_File);
    Start = Sinput::Source_First(X);
    // Scanning the text builds its line table.
    Prj::Err::Scanner::Initialize_Scanner(X);
    do
      Prj::Err::Scanner::Scan();
    while (Scans::Token != Scans::Tok_EOF);
    Project.Location = Start + 17; // line 2, the name after "end"
    Flags.Report_Error = &Record_Call;
  }
  void TearDown() override {
    Erroutc::First_Error_Msg = Erroutc::No_Error_Msg;
    Err_Vars::Error_Msg_Warn = false;
    Prj::Current_Verbosity = Prj::Verbosity::Default;
  }

  Types::Source_Ptr Start = Types::No_Location;
  Prj::Project_Data Project;
  // A copy, so a test can change the callback or Incomplete_Withs without altering the predefined
  // set.
  Prj::Processing_Flags Flags = Prj::Zorvmake_Flags;
};

TEST_F(Prj_Err_Report_Test, ReportedAtTheGivenOrTheProjectLocation) {
  Prj::Err::Error_Msg(Flags, "first", Start, &Project);
  EXPECT_EQ(Erroutc::Errors[Erroutc::Cur_Msg].Sptr, Start);
  Prj::Err::Error_Msg(Flags, "second", Types::No_Location, &Project);
  EXPECT_EQ(Erroutc::Errors[Erroutc::Cur_Msg].Sptr, Project.Location);
  EXPECT_EQ(*Erroutc::Errors[Erroutc::Cur_Msg].Text, "second");
  EXPECT_EQ(Erroutc::Errors[Erroutc::Cur_Msg].Line, 2);
  EXPECT_EQ(Erroutc::Errors[Erroutc::Cur_Msg].Col, 5);
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Calls, (std::vector<Call>{{&Project, false}, {&Project, false}}));

  // Without a callback the message is reported all the same.
  Flags.Report_Error = nullptr;
  Prj::Err::Error_Msg(Flags, "?a warning", Start + 20, nullptr);
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Atree::Warnings_Detected, 1);
}

TEST_F(Prj_Err_Report_Test, IncompleteWithsDropEverything) {
  Flags.Incomplete_Withs = true;
  // High verbosity would trace a message, so the empty capture below shows that the drop comes
  // before the debug line.
  Prj::Current_Verbosity = Prj::Verbosity::High;
  ::testing::internal::CaptureStderr();
  Prj::Err::Error_Msg(Flags, "lost", Start, &Project);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Prj_Err_Report_Test, InMemoryProjectMessagesAreDropped) {
  Prj::Project_Data In_Memory;
  // A null project and one without a location are treated alike: there is no place to report at,
  // and the message is neither counted nor passed to the callback.
  for (Prj::Project_Id P : {static_cast<Prj::Project_Id>(nullptr), &In_Memory}) {
    Prj::Current_Verbosity = Prj::Verbosity::High;
    ::testing::internal::CaptureStderr();
    Prj::Err::Error_Msg(Flags, "no place", Types::No_Location, P);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR: no place\nError in in-memory project, ignored\n");
    Prj::Current_Verbosity = Prj::Verbosity::Medium;
    ::testing::internal::CaptureStderr();
    Prj::Err::Error_Msg(Flags, "no place", Types::No_Location, P);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Prj_Err_Report_Test, HighVerbosityTracesReportedMessages) {
  Prj::Current_Verbosity = Prj::Verbosity::High;
  ::testing::internal::CaptureStderr();
  Prj::Err::Error_Msg(Flags, "shown %%", Start, &Project);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: shown %%\n");
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
}

TEST_F(Prj_Err_Report_Test, CallbackWarningFlag) {
  // "?" makes a warning whatever Warn says, "<" makes one just when Warn is set, and a leading
  // backslash is passed over before that choice. Text with neither mark stays an error even with
  // Warn set.
  struct Case {
    const char *Msg;
    bool Warn; // Error_Msg_Warn
    bool Is_Warning;
  } Cases[] = {
      {"plain error", false, false},  {"plain error", true, false},
      {"?a warning", false, true},    {"<either", true, true},
      {"<either", false, false},      {"\\<continued", true, true},
      {"\\<continued", false, false}, {"\\continued", true, false},
      {"", true, false},
  };
  Types::Source_Ptr Loc = Start;
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Msg);
    Calls.clear();
    Err_Vars::Error_Msg_Warn = C.Warn;
    Prj::Err::Error_Msg(Flags, C.Msg, Loc++, &Project);
    EXPECT_EQ(Calls, (std::vector<Call>{{&Project, C.Is_Warning}}));
  }
}

} // namespace
