// The source info file named by something other than a regular file: a
// descriptor of a pipe or of a file, a FIFO. The records go through it, no
// companion is made, and no run trusts it; reading it never waits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "prj_nmsc_test.hpp"
#include "project/proc/prj_source_info.hpp"

namespace {

using namespace Prj;
using Proc_Test::Scratch;
using Proc_Test::Write;
namespace fs = std::filesystem;

struct Project_Run {
  Nmsc_Test::Run R;
  explicit Project_Run(const std::string &Info) {
    EXPECT_TRUE(R.Load("sid/p.vqo"));
    R.Tree->Source_Info_File_Name = std::make_shared<std::string>(Info);
  }
  void Read() { Source_Info::Read_Source_Info_File(R.Tree); }
  void Process_And_Write() {
    Nmsc_Test::Default_Configuration(R);
    Nmsc::Process_Naming_Scheme(R.Tree, R.Project, R.Node_Tree, R.Flags);
    Source_Info::Write_Source_Info_File(R.Tree);
  }
};

std::string Whole(const std::string &Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Read_All(int FD) {
  std::string Got;
  char Buffer[4096];
  ssize_t N;
  while ((N = ::read(FD, Buffer, sizeof Buffer)) > 0)
    Got.append(Buffer, static_cast<size_t>(N));
  return Got;
}

class SourceInfoNames : public testing::Test {
protected:
  void SetUp() override {
    fs::remove_all(Scratch() + "sid");
    Write("sid/src/k.ads", "");
    Write("sid/p.vqo", "project P is\n   for Source_Dirs use (\"src\");\nend P;\n");
    Record = "p\nada\nSPEC\n" + Scratch() + "sid/src/k.ads\nU=k\n\n";
  }
  std::string Record;
};

TEST_F(SourceInfoNames, ThroughThePipeOfADescriptor) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const std::string Name = "/dev/fd/" + std::to_string(Pipe[1]);
  {
    Project_Run Run(Name);
    // The write end is never read from (that would wait for ever).
    Run.Read();
    EXPECT_FALSE(Run.R.Tree->Source_Info_File_Exists);
    Run.Process_And_Write();
  }
  ::close(Pipe[1]);
  EXPECT_EQ(Read_All(Pipe[0]), Record);
  ::close(Pipe[0]);
  EXPECT_FALSE(fs::exists(Name + ".stamps"));
}

TEST_F(SourceInfoNames, ThroughTheDescriptorOfAFile) {
  const std::string File = Scratch() + "sid/through.txt";
  const int FD = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(FD, 0);
  const std::string Name = "/proc/self/fd/" + std::to_string(FD);
  for (int Pass = 0; Pass < 2; ++Pass) {
    // Read back, the records come without a companion to vouch for them:
    // the second run searches the directories and writes them again.
    Project_Run Run(Name);
    Run.Read();
    EXPECT_FALSE(Run.R.Tree->Source_Info_File_Exists);
    Run.Process_And_Write();
  }
  ::close(FD);
  EXPECT_EQ(Whole(File), Record + Record);
  for (const fs::directory_entry &E : fs::directory_iterator(Scratch() + "sid"))
    EXPECT_EQ(E.path().filename().string().find("stamps"), std::string::npos) << E.path();
}

TEST_F(SourceInfoNames, AFifoIsNotReadAndGetsNoCompanion) {
  const std::string Fifo = Scratch() + "sid/info.fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // No writer: an open for reading that waited would never return.
  Project_Run Run(Fifo);
  Run.Read();
  EXPECT_FALSE(Run.R.Tree->Source_Info_File_Exists);
  const int Reader = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(Reader, 0);
  Run.Process_And_Write();
  ::fcntl(Reader, F_SETFL, 0);
  EXPECT_EQ(Read_All(Reader), Record);
  ::close(Reader);
  EXPECT_FALSE(fs::exists(Fifo + ".stamps"));
}

TEST_F(SourceInfoNames, ARegularFileGetsItsCompanionAndIsTrusted) {
  const std::string Info = Scratch() + "sid/info.txt";
  {
    Project_Run Run(Info);
    Run.Read();
    Run.Process_And_Write();
  }
  EXPECT_EQ(Whole(Info), Record);
  EXPECT_TRUE(fs::exists(Info + ".stamps"));
  Project_Run Again(Info);
  Again.Read();
  EXPECT_TRUE(Again.R.Tree->Source_Info_File_Exists);
}

} // namespace
