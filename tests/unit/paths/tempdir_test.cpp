// Temporary files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "os/temp_files.hpp"
#include "paths/tempdir.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the creation of temporary files in a private directory tree per test, and checks where a
// file lands, which number it gets and what is reported when creation fails. The current directory
// is moved into the tree and tool output is caught in Written, while Create makes one file and
// hands back its path. TMPDIR is set before Use_Temp_Dir(true), the call after which Temp_Dir
// gives the new value. Because the directory, environment, output hook and options are
// process-wide, TearDown puts them back for the next test.
class TempdirTest : public ::testing::Test {
protected:
  fs::path Dir;
  std::string Old_Cwd;
  std::string Written;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("tmp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "cwd");
    fs::create_directories(Dir / "tmp");
    // Needs the directories to exist already. With links resolved, the expected paths can be
    // compared as plain strings with those built from the current directory.
    Dir = fs::canonical(Dir);
    Old_Cwd = Os::Get_Current_Dir();
    Os::Change_Dir((Dir / "cwd").string());
    // Lets a test expect 000001 as its first name whatever ran before it in the process.
    Os::Reset_Temp_File_Counter_For_Testing();
    Output::Set_Special_Output([this](std::string_view S) { Written += S; });
  }
  void TearDown() override {
    Output::Cancel_Special_Output();
    // The process leaves the tree before the tree is deleted.
    Os::Change_Dir(Old_Cwd);
    Os::Unsetenv("TMPDIR");
    Tempdir::Use_Temp_Dir(true);
    Opt::Verbose_Mode = false;
    std::error_code EC;
    // One test takes write permission from this directory. The error code overloads keep a failed
    // cleanup from throwing.
    fs::permissions(Dir / "cwd", fs::perms::owner_all, fs::perm_options::add, EC);
    fs::remove_all(Dir, EC);
  }
  // Returns the empty string when no file was made, after checking that the name is No_Path too.
  // On success the descriptor is closed but the file stays, so its number remains taken.
  std::string Create() {
    Os::File_Descriptor FD;
    Types::Path_Name_Type Name;
    Tempdir::Create_Temp_File(FD, Name);
    if (FD == Os::Invalid_FD) {
      EXPECT_EQ(Name, Types::No_Path);
      return "";
    }
    Os::Close(FD);
    EXPECT_EQ(std::string(Namet::Global_Name_Buffer.View()), Namet::Get_Name_String(Name));
    return Namet::Get_Name_String(Name);
  }
};

TEST_F(TempdirTest, UnusableTmpdirMeansTheCurrentDirectory) {
  fs::path File = Dir / "a-file";
  std::ofstream(File) << "";
  for (std::string V : {std::string("relative/dir"), File.string(), (Dir / "missing").string(),
                        std::string("")}) {
    Os::Setenv("TMPDIR", V);
    Tempdir::Use_Temp_Dir(true);
    EXPECT_EQ(Tempdir::Temp_Dir(), "");
    std::string Name = Create();
    EXPECT_EQ(fs::path(Name).parent_path(), Dir / "cwd") << V;
  }
  EXPECT_EQ(Written, "");
}

TEST_F(TempdirTest, TmpdirIsNormalisedAndNamesCount) {
  fs::create_directories(Dir / "real");
  fs::create_symlink(Dir / "real", Dir / "link");
  // The dot-dot step, the link and the trailing slash all have to go, leaving the path of "real".
  Os::Setenv("TMPDIR", (Dir / "tmp/../link/").string());
  Tempdir::Use_Temp_Dir(true);
  EXPECT_EQ(Tempdir::Temp_Dir(), (Dir / "real").string());
  // Occupies number 2, so the second creation must move on to 3.
  std::ofstream(Dir / "real/ZORV-TEMP-000002.TMP") << "keep";
  EXPECT_EQ(Create(), (Dir / "real/ZORV-TEMP-000001.TMP").string());
  EXPECT_EQ(Create(), (Dir / "real/ZORV-TEMP-000003.TMP").string());
  EXPECT_EQ(Os::Get_Current_Dir(), (Dir / "cwd").string() + "/");
  struct stat St;
  ASSERT_EQ(::stat((Dir / "real/ZORV-TEMP-000001.TMP").c_str(), &St), 0);
  // The mask 077 selects the group and other bits, so the file is open to its owner alone.
  EXPECT_EQ(St.st_mode & 077, 0u);
  // Back to the current directory.
  Tempdir::Use_Temp_Dir(false);
  // The count runs on across directories: the next name is 4 although this directory is empty.
  EXPECT_EQ(Create(), (Dir / "cwd/ZORV-TEMP-000004.TMP").string());
}

// A shared temporary directory where another user put links at the first
// names: they are passed over, never followed, and the creation succeeds.
TEST_F(TempdirTest, LinksAtTheFirstNamesArePassedOver) {
  Os::Setenv("TMPDIR", (Dir / "tmp").string());
  Tempdir::Use_Temp_Dir(true);
  char Name[32];
  for (int J = 1; J <= 100; ++J) {
    std::snprintf(Name, sizeof Name, "ZORV-TEMP-%06d.TMP", J);
    // The targets do not exist, so a creation that followed a link would make target-J, which the
    // loop below looks for.
    fs::create_symlink(Dir / ("target-" + std::to_string(J)), Dir / "tmp" / Name);
  }
  EXPECT_EQ(Create(), (Dir / "tmp/ZORV-TEMP-000101.TMP").string());
  for (int J = 1; J <= 100; ++J)
    EXPECT_FALSE(fs::exists(Dir / ("target-" + std::to_string(J))));
  EXPECT_EQ(Written, "");
}

TEST_F(TempdirTest, VerboseTraceOnlyOnce) {
  Opt::Verbose_Mode = true;
  Os::Setenv("TMPDIR", (Dir / "tmp").string());
  Tempdir::Use_Temp_Dir(true);
  Create();
  Create();
  EXPECT_EQ(Written, "TMPDIR = \"" + (Dir / "tmp").string() + "\"\n");
}

TEST_F(TempdirTest, FailureIsReportedAndTheToolGoesOn) {
  fs::permissions(Dir / "cwd", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // The super-user may write into a read-only directory.
  if (!zorv_test_as_ordinary_user([&] {
        Tempdir::Use_Temp_Dir(false);
        EXPECT_EQ(Create(), "");
        EXPECT_EQ(Create(), "");
        std::string Line = "could not create temporary file in " + (Dir / "cwd").string() +
                           "/: Permission denied\n";
        // The first failure does not stop the second attempt, and each reports its own line.
        EXPECT_EQ(Written, Line + Line);
      }))
    GTEST_SKIP() << "no ordinary user to run as";
}

TEST_F(TempdirTest, MissingTemporaryDirectoryIsReported) {
  Os::Setenv("TMPDIR", (Dir / "tmp").string());
  Tempdir::Use_Temp_Dir(true);
  // The directory vanishes after it was accepted, so the error shows up at creation, with no
  // fallback to the current directory.
  fs::remove_all(Dir / "tmp");
  EXPECT_EQ(Create(), "");
  EXPECT_EQ(Written, "could not create temporary file in " + (Dir / "tmp").string() +
                         ": No such file or directory\n");
}

} // namespace
