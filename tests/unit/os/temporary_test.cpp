/*
 * Runs Os::Temporary on real files in a directory made afresh for each fixture test, and checks
 * the text that Os::Lock_Wait_Text builds. The fixture's helpers write files there and read back
 * their text and mode, independently of the object under test. The cases make a temporary, leave
 * its name alone or let another file or a link take it, then ask for bits, rename and removal and
 * look at what is left on disk. A bystander file, victim, with mode 0600, shows whether a link was
 * followed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "os/lock_wait.hpp"
#include "os/temporary.hpp"

namespace fs = std::filesystem;

namespace {

class Temporary_Test : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    // The test's name is part of the path, so tests run at the same time in separate processes do
    // not delete each other's files. Removing first clears what an interrupted run left.
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("temp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string P(const std::string &Name) const { return (Dir / Name).string(); }
  // The unnamed stream is closed at the end of the statement, so the text is in the file on
  // return.
  void Put(const std::string &Name, const std::string &Text) { std::ofstream(P(Name)) << Text; }
  std::string Get(const std::string &Name) const {
    std::ifstream In(P(Name));
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  unsigned Mode_Of(const std::string &Name) const {
    struct stat St;
    EXPECT_EQ(::stat(P(Name).c_str(), &St), 0);
    // The mask drops the file type: st_mode 0100600 of a regular file gives 0600.
    return St.st_mode & 07777;
  }
};

// The temporary is the file it made: renamed over the target while its name
// holds that file, and never removed, given bits or renamed once another
// file (or a link) took its name.
TEST_F(Temporary_Test, ActsOnlyOnTheFileItMade) {
  Put("victim", "not ours\n");
  ::chmod(P("victim").c_str(), 0600);
  {
    Os::Temporary T;
    ASSERT_TRUE(T.Create_Beside(P("out")));
    EXPECT_EQ(T.Path(), P("out") + ".tmp" + std::to_string(::getpid()));
    ASSERT_EQ(::write(T.FD(), "made\n", 5), 5);
    EXPECT_EQ(T.Close(), 0);
    EXPECT_TRUE(T.Set_Bits(0640));
    EXPECT_EQ(T.Rename_Over(P("out")), 0);
    EXPECT_EQ(Get("out"), "made\n");
    EXPECT_EQ(Mode_Of("out"), 0640u);
  }
  EXPECT_EQ(Get("out"), "made\n"); // kept once renamed
  for (const bool Link : {false, true}) {
    SCOPED_TRACE(Link ? "a link at the name" : "a file renamed over it");
    Os::Temporary T;
    ASSERT_TRUE(T.Create_Beside(P("other")));
    const std::string Name = T.Path();
    T.Close();
    if (Link) {
      fs::remove(Name);
      fs::create_symlink(P("victim"), Name);
    } else {
      Put("foreign", "foreign\n");
      // The name still exists after this but holds a different file, so a check for existence
      // alone would not notice.
      fs::rename(P("foreign"), Name);
    }
    EXPECT_FALSE(T.Holds_Own_File());
    EXPECT_FALSE(T.Set_Bits(0777));
    EXPECT_EQ(T.Rename_Over(P("other")), EAGAIN);
    EXPECT_FALSE(fs::exists(P("other")));
    T.Remove();
    // symlink_status looks at the link itself, where a plain status would follow it to victim.
    EXPECT_TRUE(fs::exists(fs::symlink_status(Name)));
    EXPECT_EQ(Mode_Of("victim"), 0600u);
    fs::remove(Name);
  }
}

// Handed by its name to another program, which may make the file anew: it
// is then the regular file of this user the name holds, never a link.
TEST_F(Temporary_Test, AHandedTemporaryIsWhatTheNameHoldsUnlessALink) {
  {
    Os::Temporary T;
    ASSERT_TRUE(T.Create_In(Dir.string()));
    T.Hand_To_Program();
    const std::string Name = T.Path();
    fs::remove(Name);
    std::ofstream(Name) << "linked\n";
    ASSERT_TRUE(T.Settle());
    EXPECT_TRUE(T.Set_Bits(0755));
    EXPECT_EQ(T.Rename_Over(P("program")), 0);
    EXPECT_EQ(Get("program"), "linked\n");
    EXPECT_EQ(Mode_Of("program"), 0755u);
  }
  Put("victim", "not ours\n");
  ::chmod(P("victim").c_str(), 0600);
  Os::Temporary T;
  ASSERT_TRUE(T.Create_In(Dir.string()));
  T.Hand_To_Program();
  const std::string Name = T.Path();
  fs::remove(Name);
  fs::create_symlink(P("victim"), Name);
  // Unlike the file written anew in the first block, a link is refused, and Remove then leaves
  // both the link and its target.
  EXPECT_FALSE(T.Settle());
  T.Remove();
  EXPECT_TRUE(fs::is_symlink(Name));
  EXPECT_EQ(Get("victim"), "not ours\n");
  EXPECT_EQ(Mode_Of("victim"), 0600u);
}

TEST(Lock_Wait, TheHolderIsNamedOrSaidToBeUnknown) {
  EXPECT_EQ(Os::Lock_Wait_Text("a.adc", 1234),
            "waiting for the lock of \"a.adc\", held by process 1234\n");
  for (const pid_t Unknown : {-1, 0})
    EXPECT_EQ(Os::Lock_Wait_Text("a.adc", Unknown),
              "waiting for the lock of \"a.adc\", held by a process whose id is not known\n");
}

} // namespace
