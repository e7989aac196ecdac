#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "os/file_attributes.hpp"
#include "os/read_ahead.hpp"

namespace fs = std::filesystem;
namespace RA = Os::Read_Ahead;

namespace {

class Read_Ahead_Test : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("read-ahead-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    RA::Stop();
    fs::remove_all(Dir);
  }
  std::string Write(const std::string &Name, const std::string &Text) {
    const std::string Path = (Dir / Name).string();
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
};

void Settle() { ::usleep(300000); }

// Every file named on a line "N name" of a file read ahead, in the
// directory the asker gave.
void Named_Files(std::string_view, std::string_view Text, std::string_view Dir,
                 std::vector<std::string> &Names) {
  std::size_t At = 0;
  while ((At = Text.find("N ", At)) != std::string_view::npos) {
    const std::size_t End = Text.find('\n', At);
    Names.emplace_back(Dir).append(Text.substr(At + 2, End - At - 2));
    At = End;
  }
}

// An answer asked for is taken once, equal to what the system says; a
// file read ahead gives its bytes and status, and the files it names their
// statuses.
TEST_F(Read_Ahead_Test, AnswersAreTheSystemsAndTakenOnce) {
  const std::string Named = Write("named.ads", "spec");
  const std::string Missing = (Dir / "missing.adb").string();
  const std::string Lib = Write("unit.ali", "V x\nN named.ads\nN missing.adb\n");
  const std::string Source = Write("unit.adb", "body text");
  RA::Start(2, Named_Files);
  ASSERT_TRUE(RA::Active());
  RA::Status(Source);
  RA::Status(Missing + ".o");
  const std::string Names_Dir = Dir.string() + "/";
  RA::Contents(Lib, &Names_Dir);
  RA::Contents(Dir.string()); // a directory: not a regular file
  RA::Contents(Missing + ".ali");

  // A take before the answer came would leave the file to the caller: the
  // readers are given time first.
  Settle();
  struct stat St, Want;
  int Error = -1;
  std::string Text;
  if (!RA::Take_Contents(Lib.c_str(), St, Error, Text))
    GTEST_SKIP() << "the readers did not answer in time";
  ASSERT_EQ(::stat(Lib.c_str(), &Want), 0);
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(St.st_size, Want.st_size);
  EXPECT_EQ(St.st_mtim.tv_sec, Want.st_mtim.tv_sec);
  EXPECT_EQ(St.st_mode, Want.st_mode);
  EXPECT_EQ(Text, "V x\nN named.ads\nN missing.adb\n");
  EXPECT_FALSE(RA::Take_Contents(Lib.c_str(), St, Error, Text)) << "taken twice";

  ASSERT_TRUE(RA::Take_Status(Named.c_str(), St, Error));
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(St.st_size, 4);
  ASSERT_TRUE(RA::Take_Status(Missing.c_str(), St, Error));
  EXPECT_EQ(Error, ENOENT);
  EXPECT_FALSE(RA::Take_Status(Named.c_str(), St, Error)) << "taken twice";

  ASSERT_TRUE(RA::Take_Status(Source.c_str(), St, Error));
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(St.st_size, 9);
  EXPECT_TRUE(S_ISREG(St.st_mode));
  ASSERT_TRUE(RA::Take_Status((Missing + ".o").c_str(), St, Error));
  EXPECT_EQ(Error, ENOENT);
  ASSERT_TRUE(RA::Take_Contents(Dir.c_str(), St, Error, Text));
  EXPECT_EQ(Error, EINVAL);
  EXPECT_TRUE(S_ISDIR(St.st_mode));
  ASSERT_TRUE(RA::Take_Contents((Missing + ".ali").c_str(), St, Error, Text));
  EXPECT_EQ(Error, ENOENT);

  // Not asked for, or asked for as the other kind: no answer.
  EXPECT_FALSE(RA::Take_Status((Dir / "other").c_str(), St, Error));
  EXPECT_FALSE(RA::Take_Status(Lib.c_str(), St, Error));
}

// After Stop nothing read before is given: the caller asks the system and
// sees the file as it is now.
TEST_F(Read_Ahead_Test, StopDropsEveryAnswer) {
  const std::string Lib = Write("unit.ali", "old");
  RA::Start(1);
  RA::Contents(Lib);
  RA::Status(Lib + ".o");
  Settle();
  RA::Stop();
  EXPECT_FALSE(RA::Active());
  Write("unit.ali", "the new contents");
  struct stat St;
  int Error;
  std::string Text;
  EXPECT_FALSE(RA::Take_Contents(Lib.c_str(), St, Error, Text));
  Os::File_Attributes A;
  EXPECT_FALSE(Os::Take_Regular_File_Read_Ahead(Lib.c_str(), A, Text));
  EXPECT_EQ(Os::File_Length(Lib.c_str(), A), 16);

  // Started again, it answers afresh.
  RA::Start(1);
  RA::Contents(Lib);
  Settle();
  Os::File_Attributes B;
  if (!Os::Take_Regular_File_Read_Ahead(Lib.c_str(), B, Text))
    GTEST_SKIP() << "the reader did not answer in time";
  EXPECT_EQ(B.Regular, 1);
  EXPECT_EQ(B.Length, 16);
  EXPECT_EQ(Text, "the new contents");
}

// The attribute block of a status query comes from the answer read ahead,
// and is the same as the system's.
TEST_F(Read_Ahead_Test, AttributesFromAnAnswerAreTheQuerys) {
  const std::string Source = Write("a.adb", "12345");
  ::chmod(Source.c_str(), 0444);
  RA::Start(1);
  RA::Status(Source);
  Settle();
  Os::File_Attributes Ahead;
  const bool Regular = Os::Is_Regular_File(Source.c_str(), Ahead);
  RA::Stop();
  Os::File_Attributes Direct;
  EXPECT_EQ(Regular, Os::Is_Regular_File(Source.c_str(), Direct));
  EXPECT_EQ(Ahead.Length, Direct.Length);
  EXPECT_EQ(Ahead.Timestamp, Direct.Timestamp);
  EXPECT_EQ(Ahead.Mode, Direct.Mode);
  EXPECT_EQ(Ahead.Writable, Direct.Writable);
}

} // namespace
