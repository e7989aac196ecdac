/*
 * Checks that a file's identity depends on the file and not on the name used to reach it. The
 * fixture gives each test its own directory with two files and an empty subdirectory, and the
 * tests add hard and symbolic links before they query. A query follows symbolic links unless its
 * second argument is false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "os/file_identity.hpp"

namespace fs = std::filesystem;

namespace {

class File_Identity : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("identity-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before TearDown may have left its links here, and making them again would
    // fail.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
    std::ofstream(Dir / "a.adb") << "a\n";
    std::ofstream(Dir / "b.adb") << "b\n";
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string At(const std::string &Name) const { return (Dir / Name).string(); }
};

// One file by every name that reaches it, and no other file.
TEST_F(File_Identity, Names_Of_One_File) {
  fs::create_hard_link(At("a.adb"), At("sub/copy.adb"));
  // The target is resolved from sub, where the link lies, hence the "../".
  fs::create_symlink("../a.adb", At("sub/link.adb"));
  const std::optional<Os::File_Id> A = Os::File_Id_Of(At("a.adb"));
  // Without this stop, two failed queries would compare equal below and pass.
  ASSERT_TRUE(A);
  for (const char *Name : {"sub/copy.adb", "sub/link.adb", "sub/../a.adb"})
    EXPECT_EQ(Os::File_Id_Of(At(Name)), A) << Name;
  EXPECT_NE(Os::File_Id_Of(At("b.adb")), A);
  EXPECT_NE(Os::File_Id_Of(At("sub/link.adb"), false), A); // the link's own entry
  EXPECT_FALSE(Os::File_Id_Of(At("missing.adb")));
  EXPECT_FALSE(Os::File_Id_Of(""));

  const std::optional<Os::File_Status> S = Os::Status_Of(At("sub/copy.adb"));
  ASSERT_TRUE(S);
  EXPECT_TRUE(S_ISREG(S->Mode));
  // The two are a.adb and sub/copy.adb; a symbolic link adds none.
  EXPECT_EQ(S->Links, 2u);
  const std::optional<Os::File_Status> L = Os::Status_Of(At("sub/link.adb"), false);
  ASSERT_TRUE(L);
  EXPECT_TRUE(S_ISLNK(L->Mode));
}

// A table by identity finds a file by any of its names.
TEST_F(File_Identity, Table_By_Identity) {
  fs::create_hard_link(At("a.adb"), At("sub/copy.adb"));
  Os::File_Id_Map<std::string> Known;
  Known.emplace(*Os::File_Id_Of(At("a.adb")), "a.adb");
  Known.emplace(*Os::File_Id_Of(At("b.adb")), "b.adb");
  const auto It = Known.find(*Os::File_Id_Of(At("sub/copy.adb")));
  ASSERT_NE(It, Known.end());
  EXPECT_EQ(It->second, "a.adb");
  EXPECT_EQ(Known.count(*Os::File_Id_Of(At("sub"))), 0u);
}

} // namespace
