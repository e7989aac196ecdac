// Exit statuses, fatal errors, program names, checked output files.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "os/command_line.hpp"
#include "os/output_file.hpp"
#include "os/signals.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;
using namespace Osint;

namespace {

// Returns a copy, since later calls write to the same global buffer.
std::string Buffer() { return std::string(Namet::Global_Name_Buffer.View()); }

// Makes Name the command the process appears to have been started with; program names and message
// prefixes are derived from it. The array ends with a null pointer, as the one passed to main
// does.
void Set_Command(const char *Name) {
  char *Argv[] = {const_cast<char *>(Name), nullptr};
  Os::Initialize_Command_Line(1, Argv);
}

TEST(OsintExit, EachCodeEndsWithItsStatus) {
  // Warnings alone still end with status 0. E_Abort is checked apart because it ends the process
  // by a signal and has no exit status.
  struct {
    Exit_Code_Type Code;
    int Status;
  } Cases[] = {{Exit_Code_Type::E_Success, 0}, {Exit_Code_Type::E_Warnings, 0},
               {Exit_Code_Type::E_No_Code, 6}, {Exit_Code_Type::E_No_Compile, 1},
               {Exit_Code_Type::E_Errors, 5},  {Exit_Code_Type::E_Fatal, 4}};
  for (auto C : Cases)
    EXPECT_EXIT(Exit_Program(C.Code), ::testing::ExitedWithCode(C.Status), "");
  EXPECT_EXIT(Exit_Program(Exit_Code_Type::E_Abort), ::testing::KilledBySignal(SIGABRT), "");
}

TEST(OsintExit, ExitFlushesThePendingOutputLine) {
  // No line end is written, so the text reaches standard error only if the exit itself flushes the
  // unfinished line.
  EXPECT_EXIT(
      {
        Output::Set_Standard_Error();
        Output::Write_Str("pending text");
        Exit_Program(Exit_Code_Type::E_Errors);
      },
      ::testing::ExitedWithCode(5), "^pending text$");
}

TEST(OsintExit, FailNamesTheProgramInLowerCaseWithoutDirectoryOrSuffix) {
  EXPECT_EXIT(
      {
        Set_Command("/opt/x/bin/ZorvMake.EXE");
        Fail("something went wrong");
      },
      ::testing::ExitedWithCode(4), "^zorvmake: something went wrong\n$");
  // With an empty command the prefix is empty too, but the colon and the blank remain.
  EXPECT_EXIT(
      {
        Set_Command("");
        Fail("no name");
      },
      ::testing::ExitedWithCode(4), "^: no name\n$");
}

TEST(OsintExit, SecondSetProgramIsFatal) {
  // The two variables are set back first, so that the first call passes whatever ran before. The
  // second call is fatal although it names the same program.
  EXPECT_EXIT(
      {
        Set_Command("zorvls");
        Running_Program = Program_Type::Unspecified;
        Program_Set = false;
        Set_Program(Program_Type::Zorvls);
        Set_Program(Program_Type::Zorvls);
      },
      ::testing::ExitedWithCode(4), "^zorvls: Set_Program called twice\n$");
}

TEST(OsintExit, OsExitThroughExceptionRecordsTheStatus) {
  // Ends by an exception instead of leaving the process, so no child is needed; the status is
  // stored before the throw and can be read afterwards.
  EXPECT_THROW(OS_Exit_Through_Exception(17), Types::Terminate_Program);
  EXPECT_EQ(Current_Exit_Status, 17);
}

// A hook that throws ends the run at the exit, after the message is out,
// and the process goes on.
TEST(OsintExit, AThrowingHookEndsTheRunAndNotTheProcess) {
  // A type of its own, so that the handler below catches the hook's exception and nothing else.
  struct Ended {
    Exit_Code_Type Code;
  };
  std::string Written;
  Set_Command("zorvbind");
  Output::Set_Special_Output([&](std::string_view S) { Written += S; });
  Exit_Program_Hook = [](Exit_Code_Type Code) { throw Ended{Code}; };
  // Starts with a value other than the expected one, so a hook that is never called makes the test
  // fail.
  Exit_Code_Type Seen = Exit_Code_Type::E_Success;
  try {
    Fail("cannot go on");
  } catch (const Ended &E) {
    Seen = E.Code;
  }
  // The hook is global; left in place, it would throw from each later exit in this process.
  Exit_Program_Hook = nullptr;
  Output::Cancel_Special_Output();
  // Fail switched the current output to standard error.
  Output::Set_Standard_Output();
  EXPECT_EQ(Seen, Exit_Code_Type::E_Fatal);
  // The complete line has been written by the time the hook throws.
  EXPECT_EQ(Written, "zorvbind: cannot go on\n");
}

TEST(OsintProgramName, FindProgramName) {
  struct {
    const char *Command, *Name;
  } Cases[] = {{"/opt/x/bin/ZorvMake.EXE", "ZorvMake"}, {".exe", ".exe"}, {"a.EXE", "a"},
               {"dir/zorvls", "zorvls"},             {"zorvbind.exe", "zorvbind"}, {"", ""}};
  for (auto C : Cases) {
    Set_Command(C.Command);
    Find_Program_Name();
    EXPECT_EQ(Buffer(), C.Name) << C.Command;
  }
}

TEST(OsintProgramName, SiblingNamesKeepPrefixAndSuffix) {
  struct {
    const char *Running, *Result;
  } Cases[] = {{"tgt-elf-zorvmake", "tgt-elf-ruz"}, {"tgt-elf-zorvmake-7", "tgt-elf-ruz-7"},
               {"zorvmake", "ruz"},                {"zorvmake-7", "ruz"},
               {"xzorvmake-7", "xruz"},            {"mymake", "ruz"},
               {"/usr/bin/tgt-zorvmake", "tgt-ruz"}, {"", "ruz"}};
  for (auto C : Cases) {
    Set_Command(C.Running);
    EXPECT_EQ(Program_Name("ruz", "zorvmake"), C.Result) << C.Running;
  }
  // The buffer holds the running program's name afterwards.
  Set_Command("/bin/tgt-zorvmake-7");
  (void)Program_Name("zorvlink", "zorvmake");
  EXPECT_EQ(Buffer(), "tgt-zorvmake-7");
}

TEST(OsintProgramName, WriteProgramNameRestoresTheBuffer) {
  Set_Command("Tools/ZorvLS");
  Namet::Name_Find("kept"); // any content
  // Four characters without a terminator; the length set below is what bounds the content.
  std::memcpy(Namet::Name_Buffer, "kept", 4);
  Namet::Name_Len = 4;
  std::string Written;
  Output::Set_Special_Output([&](std::string_view S) { Written += S; });
  Write_Program_Name();
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  EXPECT_EQ(Written, "zorvls\n");
  EXPECT_EQ(Buffer(), "kept");
}

// Gives the write end of a pipe whose read end is closed. SIGPIPE is ignored so that a write fails
// with an error code instead of ending the process; the one use is inside a death test's child, so
// the setting does not spread.
int Broken_Pipe() {
  int Fds[2];
  if (::pipe(Fds) != 0)
    return -1;
  ::close(Fds[0]);
  std::signal(SIGPIPE, SIG_IGN);
  return Fds[1];
}

// Each test works with checked output files in one scratch directory. Counting the directory's
// entries at the end shows whether a helper file was left behind.
class OsintOutputFile : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) / "osint-output";
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Set_Command("zorvbind");
  }
  void TearDown() override { fs::remove_all(Dir); }
  // The calls that open an output file take its name from the global buffer. S must leave room
  // there for the terminator, which Name_Len does not count.
  void Name_In_Buffer(const std::string &S) {
    std::memcpy(Namet::Name_Buffer, S.data(), S.size());
    Namet::Name_Buffer[S.size()] = '\0';
    Namet::Name_Len = static_cast<int>(S.size());
  }
};

std::string Read(const std::string &F) {
  std::ifstream In(F);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

TEST_F(OsintOutputFile, WriteInfoEndsEachLineWithLineFeed) {
  std::string F = (Dir / "b~main.adb").string();
  Name_In_Buffer(F);
  // The descriptor has to be stored in Output_FD by the caller; Write_Info takes no file argument
  // and writes to the current output.
  Output_FD = Create_File_And_Check();
  Write_Info("first");
  Write_Info("");
  EXPECT_TRUE(Close_File_And_Check());
  EXPECT_EQ(Output_FD, Invalid_FD);
  // The name is put in the buffer again, as the calls in between may have used it.
  Name_In_Buffer(F);
  Output_FD = Open_File_To_Append_And_Check();
  Write_Info("third");
  // An append is added to the file's end, in place, by the close.
  EXPECT_EQ(Read(F), "first\n\n");
  EXPECT_TRUE(Close_File_And_Check());
  EXPECT_EQ(Read(F), "first\n\nthird\n");
  EXPECT_EQ(Namet::Get_Name_String(Output_File_Name), F);
  // Closing again has nothing to close.
  EXPECT_FALSE(Close_File_And_Check());
  // One entry, the output itself: neither the creation nor the append leaves another file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(OsintOutputFile, ANameThatCannotBeCreatedIsFatalBeforeAnythingIsWritten) {
  // A missing directory, and a directory where the file would go.
  fs::create_directories(Dir / "b~x.adb");
  // The first path lies in a directory that does not exist, the second is itself a directory. Both
  // must be refused when the file is created, before a caller has produced any output.
  const std::pair<std::string, std::string> Cases[] = {
      {(Dir / "missing" / "x.adb").string(), "No such file or directory"},
      {(Dir / "b~x.adb").string(), "Is a directory"}};
  for (const auto &[F, Cause] : Cases)
    EXPECT_EXIT(
        {
          Name_In_Buffer(F);
          Create_File_And_Check();
        },
        ::testing::ExitedWithCode(4), "^zorvbind: Cannot create: " + F + ": " + Cause + "\n$");
  EXPECT_TRUE(fs::is_empty(Dir / "b~x.adb"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(OsintOutputFile, AFailedWriteNamesItsCauseAndKeepsThePreviousFile) {
  std::string F = (Dir / "partial.txt").string();
  std::ofstream(F) << "previous\n";
  // The output is opened normally, then its descriptor is exchanged for the broken pipe, so that
  // the next write fails. The message still names F, the file being produced, and not the pipe.
  EXPECT_EXIT(
      {
        Name_In_Buffer(F);
        Output_FD = Create_File_And_Check();
        Write_Info("a first line");
        // Writes to a pipe nobody reads fail.
        Output_FD = Broken_Pipe();
        Output::Set_Standard_Error();
        Write_Info("more than four bytes");
      },
      ::testing::ExitedWithCode(4), "error: cannot write " + F + ": Broken pipe");
  // The first line was written without an error, yet the old content is intact: new text does not
  // go into F itself before the close.
  EXPECT_EQ(Read(F), "previous\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

// For a death test's child, which holds back the signal of the limit:
// writes past Limit bytes of any file fail with EFBIG.
void Limit_File_Size(rlim_t Limit) {
  // Sets the soft and the hard limit alike.
  const struct rlimit L{Limit, Limit};
  ::setrlimit(RLIMIT_FSIZE, &L);
}

TEST_F(OsintOutputFile, AFailedAppendLeavesTheFileAsItWas) {
  std::string F = (Dir / "list.txt").string();
  // 4001 bytes, which makes the limit 4009. The appended line needs 25 bytes with its line feed
  // and exceeds it.
  const std::string Old = std::string(4000, 'x') + "\n";
  std::ofstream(F) << Old;
  // Unlike a failed creation or write, the failed close returns false and leaves the cause in
  // errno. The child then reports by its exit status whether the file still holds the old text.
  EXPECT_EXIT(
      {
        // The file may grow by 8 bytes only (the limit applies to the
        // death test's own messages too: they stay shorter than that).
        const Os::Ending_Signals_Held Held;
        Limit_File_Size(Old.size() + 8);
        Name_In_Buffer(F);
        Output_FD = Open_File_To_Append_And_Check();
        Write_Info("a line that does not fit");
        const bool Closed = Close_File_And_Check();
        std::fprintf(stderr, "closed=%d cause=%s\n", Closed, Os::Cause_Text(errno).c_str());
        std::exit(Read(F) == Old ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^closed=0 cause=File too large\n$");
  EXPECT_EQ(Read(F), Old);
}

TEST_F(OsintOutputFile, AHandedOverOutputIsPutInPlaceByItsNewOwner) {
  std::string Spec = (Dir / "b~m.ads").string(), Body = (Dir / "b~m.adb").string();
  std::ofstream(Spec) << "old spec\n";
  Name_In_Buffer(Spec);
  Output_FD = Create_File_And_Check();
  Write_Info("spec");
  // Ownership of the pending output moves to Held and Output_FD becomes invalid, so a second
  // checked output can be opened while the first is still waiting.
  std::unique_ptr<Os::Output_File> Held = Release_Checked_Output();
  ASSERT_TRUE(Held && Held->Is_Open());
  EXPECT_EQ(Output_FD, Invalid_FD);
  Name_In_Buffer(Body);
  Output_FD = Create_File_And_Check();
  Write_Info("body");
  // The old text stays until the new owner commits, although the new spec is already written.
  EXPECT_EQ(Read(Spec), "old spec\n");
  EXPECT_TRUE(Held->Commit());
  // Closes the body alone; the spec was put in place by the commit above, and neither step affects
  // the other file.
  EXPECT_TRUE(Close_File_And_Check());
  EXPECT_EQ(Read(Spec), "spec\n");
  EXPECT_EQ(Read(Body), "body\n");
}

} // namespace
