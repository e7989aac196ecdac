#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/os_time.hpp"
#include "os/paths.hpp"
#include "os/temp_files.hpp"

namespace fs = std::filesystem;

namespace {

// A fresh directory under the test's binary directory, removed afterwards.
class Scratch : public ::testing::Test {
protected:
  fs::path Dir;
  std::string Old_Cwd;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("scratch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Dir = fs::canonical(Dir);
    Old_Cwd = Os::Get_Current_Dir();
  }
  void TearDown() override {
    Os::Change_Dir(Old_Cwd);
    Os::Set_Root_Override_For_Testing(-1);
    std::error_code EC;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, EC);
    fs::remove_all(Dir, EC);
  }
  std::string Make(const std::string &Name, const std::string &Text = "x") {
    fs::path P = Dir / Name;
    fs::create_directories(P.parent_path());
    std::ofstream(P) << Text;
    return P.string();
  }
};

TEST_F(Scratch, AttributesOfFilesDirectoriesAndMissingNames) {
  std::string F = Make("f.txt", "hello");
  Os::File_Attributes A = Os::Unknown_Attributes;
  EXPECT_TRUE(Os::Is_Regular_File(F.c_str(), A));
  EXPECT_FALSE(Os::Is_Directory(F.c_str(), A));
  EXPECT_EQ(Os::File_Length(F.c_str(), A), 5);
  EXPECT_TRUE(Os::Is_Readable_File(F.c_str(), A));
  EXPECT_NE(Os::File_Time_Stamp(F.c_str(), A), Os::Invalid_Time);

  // The block keeps its first answers: one status query per file.
  fs::remove(F);
  EXPECT_TRUE(Os::Is_Regular_File(F.c_str(), A));
  Os::File_Attributes B;
  EXPECT_FALSE(Os::Is_Regular_File(F.c_str(), B));
  EXPECT_EQ(Os::File_Length(F.c_str(), B), 0);
  EXPECT_EQ(Os::File_Time_Stamp(F.c_str(), B), Os::Invalid_Time);

  EXPECT_TRUE(Os::Is_Directory(Dir.c_str()));
  EXPECT_FALSE(Os::Is_Regular_File(Dir.c_str()));
  EXPECT_TRUE(Os::Is_Searchable_Directory(Dir.c_str()));

  fs::create_symlink("nowhere", Dir / "dangling");
  Os::File_Attributes C;
  EXPECT_TRUE(Os::Is_Symbolic_Link((Dir / "dangling").c_str(), C));
  EXPECT_FALSE(Os::File_Exists((Dir / "dangling").c_str(), C));
}

// Opening a file through its block fills the block exactly as the status
// query does, and hands out a descriptor only for a regular file.
TEST_F(Scratch, OpeningARegularFileFillsTheBlockAsTheStatusQuery) {
  const std::string F = Make("lib.ali", "V 1\n");
  fs::create_directories(Dir / "sub.ali");
  ASSERT_EQ(::mkfifo((Dir / "pipe.ali").c_str(), 0644), 0);
  const std::string Sub = (Dir / "sub.ali").string();
  struct Case {
    std::string Name;
    bool Opened;
  } Cases[] = {
      {F, true},
      {Sub, false},                            // a directory
      {(Dir / "pipe.ali").string(), false},    // a pipe, without waiting for a writer
      {(Dir / "missing.ali").string(), false}, // no such file
      {F + "/x.ali", false},                   // through a file as if a directory
  };
  for (const Case &C : Cases) {
    Os::File_Attributes Opened, Queried;
    const int FD = Os::Open_Regular_File(C.Name.c_str(), Opened);
    EXPECT_EQ(FD >= 0, C.Opened) << C.Name;
    EXPECT_EQ(Os::Is_Regular_File(C.Name.c_str(), Queried), C.Opened) << C.Name;
    EXPECT_EQ(Opened.Error, Queried.Error) << C.Name;
    EXPECT_EQ(Opened.Exists, Queried.Exists) << C.Name;
    EXPECT_EQ(Opened.Regular, Queried.Regular) << C.Name;
    EXPECT_EQ(Opened.Directory, Queried.Directory) << C.Name;
    EXPECT_EQ(Opened.Mode, Queried.Mode) << C.Name;
    EXPECT_EQ(Opened.Timestamp, Queried.Timestamp) << C.Name;
    EXPECT_EQ(Opened.Length, Queried.Length) << C.Name;
    EXPECT_EQ(Opened.Writable, Queried.Writable) << C.Name;
    if (FD >= 0) {
      char Buf[8] = {};
      EXPECT_EQ(Os::Read_Fully(FD, Buf, sizeof Buf), 4u);
      EXPECT_EQ(std::string(Buf, 4), "V 1\n");
      Os::Close(FD);
    }
  }
  // A block already filled keeps its answers and opens nothing.
  Os::File_Attributes A;
  EXPECT_TRUE(Os::Is_Regular_File(F.c_str(), A));
  fs::remove(F);
  EXPECT_EQ(Os::Open_Regular_File(F.c_str(), A), -1);
  EXPECT_EQ(A.Regular, 1);
}

TEST_F(Scratch, TheBlockKeepsTheModificationTimeAtFullPrecision) {
  const std::string F = Make("f.txt");
  const struct timespec Times[2] = {{1577872800, 250000000}, {1577872800, 750000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, F.c_str(), Times, 0), 0);
  Os::File_Attributes A = Os::Unknown_Attributes;
  EXPECT_EQ(Os::Precise_Time_Of(A), Os::No_Precise_Time); // not asked yet
  const Os::Precise_Time T = Os::File_Precise_Time(F.c_str(), A);
  EXPECT_EQ(T.Seconds, 1577872800);
  EXPECT_EQ(T.Nanoseconds, 750000000);
  EXPECT_EQ(Os::File_Time_Stamp(F.c_str(), A), 1577872800);
  EXPECT_TRUE((Os::Precise_Time{1577872800, 750000001} > T));
  EXPECT_TRUE((Os::Precise_Time{1577872799, 999999999} < T));
  // Opened rather than queried: the same time.
  Os::File_Attributes B = Os::Unknown_Attributes;
  const int FD = Os::Open_Regular_File(F.c_str(), B);
  ASSERT_GE(FD, 0);
  ::close(FD);
  EXPECT_EQ(Os::Precise_Time_Of(B), T);
  Os::File_Attributes M = Os::Unknown_Attributes;
  EXPECT_FALSE(Os::File_Precise_Time((Dir / "none").string().c_str(), M).Known());
}

TEST_F(Scratch, WriteBitsDecideWritability) {
  std::string F = Make("lib.ali");
  // Root takes any write bit; another user (here the file's owner) only
  // the owner's bit.
  struct Case {
    int Root;
    mode_t Mode;
    bool Writable;
  } Cases[] = {
      {1, 0444, false}, {1, 0644, true}, {1, 0200, true}, {1, 0600, true}, {1, 0464, true},
      {1, 0446, true},  {0, 0644, true}, {0, 0200, true}, {0, 0444, false}, {0, 0464, false},
      {0, 0446, false},
  };
  for (const Case &C : Cases) {
    ::chmod(F.c_str(), C.Mode);
    Os::Set_Root_Override_For_Testing(C.Root);
    EXPECT_EQ(Os::Is_Writable_File(F.c_str()), C.Writable) << "mode " << std::oct << C.Mode;
  }
  Os::Set_Root_Override_For_Testing(-1);
  // The answer comes with the status query of the block: a block filled
  // before a change of mode keeps the answer it had.
  ::chmod(F.c_str(), 0644);
  Os::File_Attributes A;
  EXPECT_TRUE(Os::File_Exists(F.c_str(), A));
  ::chmod(F.c_str(), 0444);
  EXPECT_TRUE(Os::Is_Writable_File(F.c_str(), A));
  // The real process, whoever it is, never takes a file without write bits
  // as writable.
  ::chmod(F.c_str(), 0444);
  EXPECT_FALSE(Os::Is_Writable_File(F.c_str()));
  ::chmod(F.c_str(), 0644);
  EXPECT_TRUE(Os::Is_Writable_File(F.c_str()));
}

TEST_F(Scratch, UtcCalendarIsIndependentOfTimeZone) {
  std::string F = Make("t");
  Os::Calendar_Time C{2017, 3, 5, 7, 9, 1};
  Os::OS_Time T = Os::GM_Time_Of(C);
  struct timespec Times[2] = {{T, 0}, {T, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, F.c_str(), Times, 0), 0);
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  Os::Calendar_Time R;
  ASSERT_TRUE(Os::GM_Split(Os::File_Time_Stamp(F.c_str()), R));
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(R.Year, 2017);
  EXPECT_EQ(R.Month, 3);
  EXPECT_EQ(R.Day, 5);
  EXPECT_EQ(R.Hour, 7);
  EXPECT_EQ(R.Minute, 9);
  EXPECT_EQ(R.Second, 1);
  EXPECT_FALSE(Os::GM_Split(Os::Invalid_Time, R));
}

// The split agrees with the C library's gmtime_r field by field: around the
// epoch, before it, at leap days and century years, and far out.
TEST(Calendar, SplitAgreesWithTheCLibrary) {
  std::vector<Os::OS_Time> Times = {0,          -1,          86399,        86400,
                                    951782400,  951868799,   -2203891200,  4107542400,
                                    4107456000, 13569465600, -62135596800, 253402300799,
                                    -86401,     1700000000};
  std::uint64_t X = 88172645463325252ull; // xorshift: times spread over +-2**40 s
  for (int I = 0; I < 20000; ++I) {
    X ^= X << 13;
    X ^= X >> 7;
    X ^= X << 17;
    Times.push_back(static_cast<Os::OS_Time>(X % (std::uint64_t{1} << 41)) -
                    (Os::OS_Time{1} << 40));
  }
  for (Os::OS_Time T : Times) {
    std::time_t TT = static_cast<std::time_t>(T);
    std::tm L{};
    ASSERT_NE(::gmtime_r(&TT, &L), nullptr) << T;
    Os::Calendar_Time C;
    ASSERT_TRUE(Os::GM_Split(T, C)) << T;
    EXPECT_EQ(C.Year, L.tm_year + 1900) << T;
    EXPECT_EQ(C.Month, L.tm_mon + 1) << T;
    EXPECT_EQ(C.Day, L.tm_mday) << T;
    EXPECT_EQ(C.Hour, L.tm_hour) << T;
    EXPECT_EQ(C.Minute, L.tm_min) << T;
    EXPECT_EQ(C.Second, L.tm_sec) << T;
  }
  // A year beyond the calendar fields cannot be split.
  Os::Calendar_Time C;
  EXPECT_FALSE(Os::GM_Split(std::numeric_limits<Os::OS_Time>::max(), C));
}

TEST_F(Scratch, NormalizeMakesAbsoluteCleanAndResolvesLinks) {
  fs::create_directories(Dir / "real/sub");
  fs::create_symlink(Dir / "real", Dir / "link");
  fs::create_symlink("real/sub", Dir / "rel");
  std::string D = Dir.string();
  EXPECT_EQ(Os::Normalize_Pathname("link/sub/../x", D), D + "/real/x");
  EXPECT_EQ(Os::Normalize_Pathname("rel/f", D), D + "/real/sub/f");
  EXPECT_EQ(Os::Normalize_Pathname("link/f", D, false), D + "/link/f");
  EXPECT_EQ(Os::Normalize_Pathname("/tmp/../tmp/", ""), fs::canonical("/tmp").string());
  EXPECT_EQ(Os::Normalize_Pathname("/a//./b/", "", false), "/a/b");
  EXPECT_EQ(Os::Normalize_Pathname("/..", ""), "/");
  // A simple name in a directory: the directory put in normal form first.
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/a/b/", false), "/a/b/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/a/b", false), "/a/b/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/", false), "/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "//", false), "/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/a//b/", false), "/a/b/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/a/./b//", false), "/a/b/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("f.o", "/a/b/..", false), "/a/f.o");
  EXPECT_EQ(Os::Normalize_Pathname("..", "/a/b", false), "/a");
  EXPECT_EQ(Os::Normalize_Pathname("", D), "");
  // Relative to the current directory.
  ASSERT_TRUE(Os::Change_Dir(D + "/real"));
  EXPECT_EQ(Os::Normalize_Pathname("./sub/missing"), D + "/real/sub/missing");
  EXPECT_EQ(Os::Get_Current_Dir(), D + "/real/");
  // A loop of links ends.
  fs::create_symlink("loop2", Dir / "loop1");
  fs::create_symlink("loop1", Dir / "loop2");
  EXPECT_FALSE(Os::Normalize_Pathname("loop1/x", D).empty());
}

TEST_F(Scratch, LocateExecOnPath) {
  std::string P = Make("bin/tool");
  ::chmod(P.c_str(), 0755);
  Make("other/tool"); // not executable
  std::string Old = Os::Getenv_Or_Empty("PATH");
  Os::Setenv("PATH", (Dir / "other").string() + "::" + (Dir / "bin").string());
  auto Found = Os::Locate_Exec_On_Path("tool");
  Os::Setenv("PATH", Old);
  ASSERT_TRUE(Found.has_value());
  EXPECT_EQ(*Found, P);
  EXPECT_FALSE(Os::Locate_Exec_On_Path("no-such-tool-here").has_value());
  EXPECT_EQ(Os::Locate_Exec_On_Path(P).value_or(""), P);
}

TEST_F(Scratch, WholeFileReadingAndDescriptors) {
  std::string F = (Dir / "out").string();
  Os::File_Descriptor FD = Os::Create_New_File(F);
  ASSERT_NE(FD, Os::Invalid_FD);
  EXPECT_EQ(Os::Write(FD, "abc\n", 4), 4u);
  Os::Close(FD);
  FD = Os::Open_Read_Write(F);
  ::lseek(FD, 0, SEEK_END);
  Os::Write(FD, "d", 1);
  Os::Close(FD);
  std::string Text;
  ASSERT_TRUE(Os::Read_Whole_File(F, Text));
  EXPECT_EQ(Text, "abc\nd");
  EXPECT_EQ(Os::Create_New_File(F), Os::Invalid_FD);
  EXPECT_TRUE(Os::Delete_File(F));
  EXPECT_FALSE(Os::Read_Whole_File(F, Text));
}

TEST_F(Scratch, TempFilesAreNewOwnerOnlyAndNumbered) {
  Os::Reset_Temp_File_Counter_For_Testing();
  Make("ZORV-TEMP-000002.TMP", "keep me");
  std::string N1, N2;
  Os::File_Descriptor F1 = Os::Create_Temp_File(Dir.string(), N1);
  Os::File_Descriptor F2 = Os::Create_Temp_File(Dir.string() + "/", N2);
  ASSERT_NE(F1, Os::Invalid_FD);
  ASSERT_NE(F2, Os::Invalid_FD);
  Os::Close(F1);
  Os::Close(F2);
  EXPECT_EQ(N1, "ZORV-TEMP-000001.TMP");
  EXPECT_EQ(N2, "ZORV-TEMP-000003.TMP");
  struct stat St;
  ASSERT_EQ(::stat((Dir / N1).c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 077, 0u);
  std::string Kept;
  Os::Read_Whole_File((Dir / "ZORV-TEMP-000002.TMP").string(), Kept);
  EXPECT_EQ(Kept, "keep me");

  // In the current directory when none is given.
  ASSERT_TRUE(Os::Change_Dir(Dir.string()));
  std::string N3;
  Os::File_Descriptor F3 = Os::Create_Temp_File("", N3);
  ASSERT_NE(F3, Os::Invalid_FD);
  Os::Close(F3);
  EXPECT_TRUE(fs::exists(Dir / N3));

  // A directory that does not exist: a failure, no name.
  std::string N4 = "x";
  EXPECT_EQ(Os::Create_Temp_File((Dir / "missing").string(), N4), Os::Invalid_FD);
  EXPECT_EQ(N4, "");
}

// Every existing name is passed over, whatever it names, and none counts
// as a failure: more links than the failures allowed, dangling or not, a
// directory and a named pipe at the first names; no link is followed.
TEST_F(Scratch, TempFilesPassOverExistingNamesOfAnyKind) {
  Os::Reset_Temp_File_Counter_For_Testing();
  const std::string Victim = Make("victim.txt", "mine");
  char Name[32];
  int N = 0;
  const auto Next = [&] {
    std::snprintf(Name, sizeof Name, "ZORV-TEMP-%06d.TMP", ++N);
    return Dir / Name;
  };
  for (int J = 0; J < 150; ++J)
    fs::create_symlink(J % 2 == 0 ? Dir / "absent" : fs::path(Victim), Next());
  fs::create_directory(Next());
  ASSERT_EQ(::mkfifo(Next().c_str(), 0600), 0);
  std::string N1;
  Os::File_Descriptor F1 = Os::Create_Temp_File(Dir.string(), N1);
  ASSERT_NE(F1, Os::Invalid_FD);
  EXPECT_EQ(Os::Write(F1, "temp", 4), 4u);
  Os::Close(F1);
  EXPECT_EQ(N1, "ZORV-TEMP-000153.TMP");
  EXPECT_FALSE(fs::exists(Dir / "absent"));
  std::string Kept;
  Os::Read_Whole_File(Victim, Kept);
  EXPECT_EQ(Kept, "mine");
  EXPECT_TRUE(fs::is_symlink(Dir / "ZORV-TEMP-000001.TMP"));
}

// Links and modes are made here only: a link is made where nothing is, and
// a mode change by name never reaches through a link to the file it leads
// to.
TEST_F(Scratch, SymbolicLinksAndPermissions) {
  const std::string F = Make("f.txt", "text");
  const std::string L = (Dir / "link").string();
  ASSERT_TRUE(Os::Make_Symbolic_Link("f.txt", L));
  EXPECT_EQ(fs::read_symlink(L), "f.txt"); // kept as given, relative
  EXPECT_FALSE(Os::Make_Symbolic_Link("other", L));
  EXPECT_FALSE(Os::Make_Symbolic_Link("f.txt", F));
  EXPECT_EQ(fs::read_symlink(L), "f.txt");

  struct Case {
    std::string Name;
    unsigned Bits;
    bool Done;
    unsigned File_Bits; // of f.txt afterwards
  };
  const Case Cases[] = {{F, 0640, true, 0640},
                        {F, 04755, true, 04755},
                        {L, 0600, false, 04755}, // through the link: refused
                        {F, 0444, true, 0444},
                        {(Dir / "missing").string(), 0644, false, 0444}};
  for (const Case &C : Cases) {
    EXPECT_EQ(Os::Set_Permissions(C.Name, C.Bits), C.Done) << C.Name << " " << C.Bits;
    struct stat St;
    ASSERT_EQ(::stat(F.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, C.File_Bits) << C.Name << " " << C.Bits;
  }

  const int FD = ::open(F.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(FD, 0);
  EXPECT_TRUE(Os::Set_Permissions(FD, 0604));
  struct stat St;
  ASSERT_EQ(::fstat(FD, &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0604u);
  ::close(FD);
  EXPECT_FALSE(Os::Set_Permissions(Os::Invalid_FD, 0644));
}

TEST_F(Scratch, CreationMaskIsReadWithoutChangingIt) {
  const mode_t Old = ::umask(027);
  EXPECT_EQ(Os::Creation_Mask(), 027u);
  EXPECT_EQ(Os::Creation_Mask(), 027u);
  EXPECT_EQ(::umask(Old), 027);
}

// Times set through a descriptor, at full precision; an unknown time is
// left as it is.
TEST_F(Scratch, FileTimesThroughADescriptor) {
  const std::string F = Make("t.txt");
  const int FD = ::open(F.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(FD, 0);
  const Os::Precise_Time Access{1500000000, 250};
  const Os::Precise_Time Modification{1600000000, 123456789};
  ASSERT_TRUE(Os::Set_File_Times(FD, Access, Modification));
  struct stat St;
  ASSERT_EQ(::fstat(FD, &St), 0);
  EXPECT_EQ(St.st_atim.tv_sec, 1500000000);
  EXPECT_EQ(St.st_atim.tv_nsec, 250);
  EXPECT_EQ(St.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(St.st_mtim.tv_nsec, 123456789);
  ASSERT_TRUE(Os::Set_File_Times(FD, Os::No_Precise_Time, Os::Precise_Time{1700000000, 0}));
  ASSERT_EQ(::fstat(FD, &St), 0);
  EXPECT_EQ(St.st_atim.tv_sec, 1500000000);
  EXPECT_EQ(St.st_mtim.tv_sec, 1700000000);
  ::close(FD);
  EXPECT_FALSE(Os::Set_File_Times(Os::Invalid_FD, Access, Modification));
}

TEST(Env, SetGetUnset) {
  Os::Setenv("ZORV_OS_TEST_VAR", "");
  ASSERT_TRUE(Os::Getenv("ZORV_OS_TEST_VAR").has_value());
  EXPECT_EQ(*Os::Getenv("ZORV_OS_TEST_VAR"), "");
  Os::Setenv("ZORV_OS_TEST_VAR", "v=1");
  EXPECT_EQ(Os::Getenv_Or_Empty("ZORV_OS_TEST_VAR"), "v=1");
  Os::Unsetenv("ZORV_OS_TEST_VAR");
  EXPECT_FALSE(Os::Getenv("ZORV_OS_TEST_VAR").has_value());
  EXPECT_EQ(Os::Getenv_Or_Empty("ZORV_OS_TEST_VAR"), "");
}

TEST(Paths, DirAndBaseNames) {
  EXPECT_EQ(Os::Dir_Name_Of("a/b/c.adb"), "a/b/");
  EXPECT_EQ(Os::Dir_Name_Of("c.adb"), "");
  EXPECT_EQ(Os::Base_Name_Of("a/b/c.adb"), "c.adb");
  EXPECT_TRUE(Os::Is_Absolute_Path("/x"));
  EXPECT_FALSE(Os::Is_Absolute_Path("x/"));
  EXPECT_FALSE(Os::Is_Absolute_Path(""));
}

} // namespace
