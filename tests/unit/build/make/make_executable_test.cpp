// The replacement of an executable by a bind and link: what a failed step
// may remove at the executable's name, decided on the identities taken
// before and after.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "build/make/make_executable.hpp"
#include "os/signals.hpp"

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

// What the handler of an ending signal leaves at the executable's name
// once the interrupted step has ended: the old program when the step left
// it as it was, nothing when the step wrote it anew or in place, and the
// file as it is when no replacement is under way.
TEST(MakeExecutable, AnInterruptRemovesTheExecutableTheStepChanged) {
  const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "make-executable-interrupt";
  struct Case {
    const char *What;
    bool Old_Program;
    void (*Step)(const std::string &Exe);
    bool Replacing;
    bool Kept;
  } Cases[] = {
      {"left as it was", true, [](const std::string &) {}, true, true},
      {"cut in place", true, [](const std::string &E) { fs::resize_file(E, 3); }, true, false},
      {"written in place, same size", true,
       [](const std::string &E) {
         std::fstream(E, std::ios::in | std::ios::out | std::ios::binary) << "PROGRAM";
       },
       true, false},
      {"written anew", false, [](const std::string &E) { std::ofstream(E) << "cut"; }, true,
       false},
      {"made anew over the old", true,
       [](const std::string &E) {
         fs::remove(E);
         std::ofstream(E) << "cut";
       },
       true, false},
      {"changed after the replacement ended", true,
       [](const std::string &E) { fs::resize_file(E, 3); }, false, true},
  };
  for (const Case &C : Cases) {
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    const std::string Exe = (Dir / "main").string();
    if (C.Old_Program) {
      std::ofstream(Exe) << "program";
      // An older time, so that a write in the same clock tick still shows.
      fs::last_write_time(Exe, fs::last_write_time(Exe) - std::chrono::hours(1));
    }
    Make::Begin_Executable_Replacement(Exe);
    if (!C.Replacing)
      Make::End_Executable_Replacement();
    C.Step(Exe);
    // What the handler does once the interrupted step has ended.
    Os::Remove_Registered_Files();
    EXPECT_EQ(fs::exists(Exe), C.Kept) << C.What;
    Make::End_Executable_Replacement();
  }
  fs::remove_all(Dir);
}

} // namespace
