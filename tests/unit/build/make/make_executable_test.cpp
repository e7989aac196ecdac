// The replacement of an executable by a bind and link: what a failed step
// may remove at the executable's name, decided on the identities taken
// before and after.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build/make/make_executable.hpp"

namespace fs = std::filesystem;
using Make::File_Identity;

namespace {

File_Identity Regular(ino_t Inode, off_t Size, Os::Precise_Time Time) {
  File_Identity I;
  I.Exists = I.Regular = true;
  I.Device = 1;
  I.Inode = Inode;
  I.Size = Size;
  I.Time = Time;
  return I;
}

File_Identity Symlink(ino_t Inode) {
  File_Identity I;
  I.Exists = I.Symlink = true;
  I.Device = 1;
  I.Inode = Inode;
  I.Size = 12;
  return I;
}

File_Identity Device() {
  File_Identity I;
  I.Exists = true;
  I.Device = 5;
  I.Inode = 6;
  return I;
}

TEST(MakeExecutable, AFailedStepRemovesOnlyWhatItMadeOrChanged) {
  const File_Identity None;
  const File_Identity Old = Regular(10, 1000, {100, 5});
  struct Case {
    const char *What;
    File_Identity Before, After;
    bool Removed;
  } Cases[] = {
      {"nothing before or after", None, None, false},
      {"a new file where there was none", None, Regular(11, 3, {200, 0}), true},
      {"the old file untouched", Old, Old, false},
      {"the old file cut in place", Old, Regular(10, 3, {200, 0}), true},
      {"the old file rewritten, same size", Old, Regular(10, 1000, {100, 6}), true},
      {"another file in its place", Old, Regular(12, 1000, {100, 5}), true},
      {"the old file removed", Old, None, false},
      {"a symbolic link kept", Symlink(20), Symlink(20), false},
      {"a symbolic link replaced by a link", Symlink(20), Symlink(21), false},
      {"a symbolic link replaced by a file", Symlink(20), Regular(22, 3, {200, 0}), true},
      {"a device", Device(), Device(), false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Make::Remove_After_Failure(C.Before, C.After), C.Removed) << C.What;
}

TEST(MakeExecutable, TheIdentityOfANameDoesNotFollowASymbolicLink) {
  const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "make-executable-identity";
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  const std::string File = (Dir / "prog").string(), Link = (Dir / "link").string();
  std::ofstream(File) << "program";
  fs::create_symlink("prog", Link);

  const File_Identity F = Make::Identity_Of(File.c_str());
  EXPECT_TRUE(F.Exists && F.Regular && !F.Symlink);
  EXPECT_EQ(F.Size, 7);
  EXPECT_TRUE(F.Time.Known());
  const File_Identity L = Make::Identity_Of(Link.c_str());
  EXPECT_TRUE(L.Exists && L.Symlink && !L.Regular);
  EXPECT_NE(L.Inode, F.Inode);
  EXPECT_FALSE(Make::Identity_Of((Dir / "none").string().c_str()).Exists);
  EXPECT_FALSE(Make::Identity_Of("").Exists);
  fs::remove_all(Dir);
}

} // namespace
