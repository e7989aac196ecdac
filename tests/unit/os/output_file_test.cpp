#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include "os/output_file.hpp"
#include "os/temp_files.hpp"

namespace fs = std::filesystem;

namespace {

class Output_File_Test : public ::testing::Test {
protected:
  fs::path Dir;
  mode_t Old_Mask = 0;
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("out-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Old_Mask = ::umask(022);
  }
  void TearDown() override {
    ::umask(Old_Mask);
    std::error_code EC;
    for (auto &E : fs::recursive_directory_iterator(Dir, EC))
      if (E.is_directory(EC))
        fs::permissions(E.path(), fs::perms::owner_all, fs::perm_options::add, EC);
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, EC);
    fs::remove_all(Dir, EC);
  }
  std::string P(const std::string &Name) const { return (Dir / Name).string(); }
  void Put(const std::string &Name, const std::string &Text) { std::ofstream(P(Name)) << Text; }
  std::string Get(const std::string &Name) const {
    std::ifstream In(P(Name));
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // The names in Sub (the test's directory when empty).
  std::set<std::string> Names(const std::string &Sub = "") const {
    std::set<std::string> R;
    for (auto &E : fs::directory_iterator(Sub.empty() ? Dir : Dir / Sub))
      R.insert(E.path().filename().string());
    return R;
  }
  unsigned Mode_Of(const std::string &Name) const {
    struct stat St;
    EXPECT_EQ(::stat(P(Name).c_str(), &St), 0);
    return St.st_mode & 07777;
  }
  static bool Is_Root() { return ::geteuid() == 0; }
};

TEST_F(Output_File_Test, ANewNameIsWrittenDirectlyWithTheMaskedPermissions) {
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("new.txt")));
  EXPECT_TRUE(F.Is_Open());
  EXPECT_EQ(F.How(), Os::Output_File::Road::New_Name);
  EXPECT_EQ(F.Name(), P("new.txt"));
  EXPECT_TRUE(F.Write("hello "));
  EXPECT_TRUE(F.Write(std::string_view("world\n")));
  EXPECT_EQ(Names(), std::set<std::string>{"new.txt"});
  ASSERT_TRUE(F.Commit());
  EXPECT_FALSE(F.Is_Open());
  EXPECT_EQ(F.Error(), 0);
  EXPECT_EQ(Get("new.txt"), "hello world\n");
  EXPECT_EQ(Mode_Of("new.txt"), 0644u);
  EXPECT_EQ(Names(), std::set<std::string>{"new.txt"});

  Os::Output_File G;
  ASSERT_TRUE(G.Open(P("script"), 0777));
  ASSERT_TRUE(G.Commit());
  EXPECT_EQ(Mode_Of("script"), 0755u);
  EXPECT_EQ(Get("script"), "");

  // Abandoned or failed, the new file goes: there was nothing to keep.
  Os::Output_File H;
  ASSERT_TRUE(H.Open(P("gone")));
  H.Write("partial");
  H.Abandon();
  ASSERT_TRUE(H.Open(P("gone")));
  H.Note_Error(ENOSPC);
  EXPECT_FALSE(H.Commit());
  EXPECT_EQ(Names(), (std::set<std::string>{"new.txt", "script"}));

  // A name that must be new is refused when it exists.
  EXPECT_FALSE(H.Open_New(P("script")));
  EXPECT_EQ(H.Error(), EEXIST);
  EXPECT_EQ(Get("script"), "");
  // So is a link, dangling or not: nothing is made where it leads.
  fs::create_symlink("elsewhere", P("planted"));
  EXPECT_FALSE(H.Open_New(P("planted")));
  EXPECT_EQ(H.Error(), EEXIST);
  EXPECT_FALSE(fs::exists(P("elsewhere")));
  fs::remove(P("planted"));
  // A file another writer put at the name meanwhile is not removed.
  ASSERT_TRUE(H.Open(P("raced")));
  ::unlink(P("raced").c_str());
  Put("raced", "theirs\n");
  H.Abandon();
  EXPECT_EQ(Get("raced"), "theirs\n");
}

TEST_F(Output_File_Test, AnExistingFileIsReplacedWholeAndKeepsItsPermissions) {
  Put("old.txt", "the previous contents, longer than the new\n");
  fs::permissions(P("old.txt"), fs::perms(06640));
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("old.txt"), 0666));
  EXPECT_EQ(F.How(), Os::Output_File::Road::Replace);
  ASSERT_TRUE(F.Write("new\n"));
  // Until the commit, readers see the previous file.
  EXPECT_EQ(Get("old.txt"), "the previous contents, longer than the new\n");
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("old.txt"), "new\n");
  EXPECT_EQ(Mode_Of("old.txt"), 0640u);
  EXPECT_EQ(Names(), std::set<std::string>{"old.txt"});
}

TEST_F(Output_File_Test, AFailedOutputLeavesThePreviousFileAndNoTemporary) {
  // A failure recorded by a caller writing through FD(), one of Write,
  // an abandoned output and one dropped without a commit.
  enum class How { Noted, Abandoned, Dropped };
  for (How H : {How::Noted, How::Abandoned, How::Dropped}) {
    Put("keep.txt", "precious\n");
    {
      Os::Output_File F;
      ASSERT_TRUE(F.Open(P("keep.txt")));
      ASSERT_NE(F.FD(), Os::Invalid_FD);
      ASSERT_EQ(::write(F.FD(), "partial", 7), 7);
      if (H == How::Noted) {
        F.Note_Error(ENOSPC);
        F.Note_Error(EIO); // the first failure is the one kept
        EXPECT_FALSE(F.Write("more"));
        EXPECT_FALSE(F.Commit());
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(F.Error(), ENOSPC);
        EXPECT_FALSE(F.Is_Open());
      } else if (H == How::Abandoned) {
        F.Abandon();
        EXPECT_FALSE(F.Is_Open());
        EXPECT_FALSE(F.Commit());
      }
    }
    EXPECT_EQ(Get("keep.txt"), "precious\n");
    EXPECT_EQ(Names(), std::set<std::string>{"keep.txt"});
  }
}

TEST_F(Output_File_Test, AWriteFailureOfTheFileSystemIsKeptAndReported) {
  // The file size limit makes the system refuse the write as a full disk
  // would (with EFBIG rather than ENOSPC).
  Put("big.txt", "old\n");
  struct rlimit Old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
  auto Old_Handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Old;
  Small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  Os::Output_File F;
  const bool Opened = F.Open(P("big.txt"));
  const bool Wrote = Opened && F.Write(std::string(100, 'x'));
  const bool Committed = Opened && F.Commit();
  const int Error = F.Error();
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, Old_Handler);
  ASSERT_TRUE(Opened);
  EXPECT_FALSE(Wrote);
  EXPECT_FALSE(Committed);
  EXPECT_EQ(Error, EFBIG);
  EXPECT_EQ(Get("big.txt"), "old\n");
  EXPECT_EQ(Names(), std::set<std::string>{"big.txt"});
}

TEST_F(Output_File_Test, ASymbolicLinkStaysALinkAndItsTargetGetsTheContents) {
  fs::create_directories(Dir / "real");
  Put("real/target.txt", "old\n");
  fs::create_symlink("real/target.txt", Dir / "link.txt");          // relative
  fs::create_symlink(Dir / "link.txt", Dir / "chain.txt");          // absolute, to a link
  fs::create_symlink("real/not-yet.txt", Dir / "dangling.txt");     // dangling
  ASSERT_TRUE(Os::Write_Output_File(P("link.txt"), "one\n"));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
  EXPECT_EQ(Get("real/target.txt"), "one\n");
  ASSERT_TRUE(Os::Write_Output_File(P("chain.txt"), "two\n"));
  EXPECT_TRUE(fs::is_symlink(Dir / "chain.txt"));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
  EXPECT_EQ(Get("real/target.txt"), "two\n");
  ASSERT_TRUE(Os::Write_Output_File(P("dangling.txt"), "three\n"));
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.txt"));
  EXPECT_EQ(Get("real/not-yet.txt"), "three\n");
  EXPECT_EQ(Names("real"), (std::set<std::string>{"not-yet.txt", "target.txt"}));
  EXPECT_EQ(Names(), (std::set<std::string>{"chain.txt", "dangling.txt", "link.txt", "real"}));

  // A failed write through a link leaves the target as it was.
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("link.txt")));
  F.Write("cut");
  F.Note_Error(ENOSPC);
  EXPECT_FALSE(F.Commit());
  EXPECT_EQ(Get("real/target.txt"), "two\n");
  EXPECT_EQ(Names("real"), (std::set<std::string>{"not-yet.txt", "target.txt"}));

  // A loop of links is no file.
  fs::create_symlink("loop-b", Dir / "loop-a");
  fs::create_symlink("loop-a", Dir / "loop-b");
  EXPECT_FALSE(Os::Write_Output_File(P("loop-a"), "x"));
  EXPECT_EQ(errno, ELOOP);
}

TEST_F(Output_File_Test, AFifoIsWrittenInPlaceAndItsFailureReported) {
  ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
  // The reader is there first, so that opening the writer does not wait.
  int Reader = ::open(P("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(Reader, 0);
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("pipe")));
  ASSERT_TRUE(F.Write("through the pipe\n"));
  ASSERT_TRUE(F.Commit());
  char Buffer[64] = {};
  EXPECT_EQ(::read(Reader, Buffer, sizeof Buffer), 17);
  EXPECT_EQ(std::string(Buffer), "through the pipe\n");
  EXPECT_TRUE(fs::is_fifo(Dir / "pipe"));
  EXPECT_EQ(Names(), std::set<std::string>{"pipe"});

  // The reader goes away: the write fails (the signal does not end the
  // process), and nothing is removed. The signal's disposition is the
  // process's own again once the output is closed.
  ::close(Reader);
  Reader = ::open(P("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(Reader, 0);
  ASSERT_TRUE(F.Open(P("pipe")));
  ::close(Reader);
  EXPECT_FALSE(F.Write("lost\n"));
  EXPECT_FALSE(F.Commit());
  EXPECT_EQ(F.Error(), EPIPE);
  struct sigaction Now;
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &Now), 0);
  EXPECT_EQ(Now.sa_handler, SIG_DFL);
  EXPECT_TRUE(fs::is_fifo(Dir / "pipe"));
  EXPECT_EQ(Names(), std::set<std::string>{"pipe"});
}

TEST_F(Output_File_Test, ANameThatCannotBeCreatedFailsAtOpenWithItsError) {
  fs::create_directories(Dir / "a-dir");
  fs::create_directories(Dir / "locked");
  Put("plain", "x");
  struct Case {
    std::string Name;
    int Errno;
  };
  const Case Cases[] = {
      {P("a-dir"), EISDIR},
      {P("missing-dir/f.txt"), ENOENT},
      {P("plain/f.txt"), ENOTDIR},
      {"", ENOENT},
  };
  for (const Case &C : Cases) {
    Os::Output_File F;
    errno = 0;
    EXPECT_FALSE(F.Open(C.Name)) << C.Name;
    EXPECT_EQ(errno, C.Errno) << C.Name;
    EXPECT_EQ(F.Error(), C.Errno) << C.Name;
    EXPECT_FALSE(F.Is_Open());
    EXPECT_FALSE(F.Write("x"));
    EXPECT_FALSE(F.Commit());
  }
  EXPECT_TRUE(fs::is_directory(Dir / "a-dir"));
  EXPECT_TRUE(fs::is_empty(Dir / "a-dir"));
  EXPECT_EQ(Names(), (std::set<std::string>{"a-dir", "locked", "plain"}));

  if (!Is_Root()) {
    // A directory the process may not write, and a file it may not write.
    Put("locked/ro.txt", "kept\n");
    fs::permissions(Dir / "locked", fs::perms(0555));
    Os::Output_File F;
    EXPECT_FALSE(F.Open(P("locked/new.txt")));
    EXPECT_EQ(errno, EACCES);
    fs::permissions(Dir / "locked", fs::perms(0755));
    fs::permissions(P("locked/ro.txt"), fs::perms(0444));
    EXPECT_FALSE(F.Open(P("locked/ro.txt")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Get("locked/ro.txt"), "kept\n");
    EXPECT_EQ(Names("locked"), std::set<std::string>{"ro.txt"});
    // Unless the caller replaces such a file: it keeps its bits.
    ASSERT_TRUE(F.Open(P("locked/ro.txt"), 0666, true));
    ASSERT_TRUE(F.Write("new\n"));
    ASSERT_TRUE(F.Commit());
    EXPECT_EQ(Get("locked/ro.txt"), "new\n");
    EXPECT_EQ(Mode_Of("locked/ro.txt"), 0444u);
  }
}

TEST_F(Output_File_Test, ARenameThatFailsAtCommitRemovesTheTemporary) {
  Put("late", "old\n");
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("late")));
  ASSERT_TRUE(F.Write("x"));
  fs::remove(Dir / "late");
  fs::create_directories(Dir / "late" / "sub"); // the name became a non-empty directory
  EXPECT_FALSE(F.Commit());
  EXPECT_NE(F.Error(), 0);
  EXPECT_EQ(Names(), std::set<std::string>{"late"});
}

TEST_F(Output_File_Test, ANameTooLongForASuffixGetsAShortTemporaryBesideIt) {
  const std::string Long(250, 'n');
  Put(Long, "old\n");
  ASSERT_TRUE(Os::Write_Output_File(P(Long), "long\n"));
  EXPECT_EQ(Get(Long), "long\n");
  EXPECT_EQ(Names(), std::set<std::string>{Long});
}

TEST_F(Output_File_Test, TheTemporariesAndNewFilesOfOpenOutputsCanBeRemovedAtOnce) {
  Put("a", "a\n");
  Os::Output_File A, B;
  ASSERT_TRUE(A.Open(P("a")));
  ASSERT_TRUE(B.Open(P("b")));
  EXPECT_EQ(Names().size(), 3u);
  Os::Remove_Registered_Files();
  EXPECT_EQ(Names(), std::set<std::string>{"a"});
  EXPECT_EQ(Get("a"), "a\n");
  A.Abandon();
  B.Abandon();
  EXPECT_EQ(Names(), std::set<std::string>{"a"});
}

TEST_F(Output_File_Test, AReopenedObjectAbandonsWhatItHeld) {
  Put("first", "1\n");
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("first")));
  F.Write("lost");
  ASSERT_TRUE(F.Open(P("second")));
  F.Write("2\n");
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("first"), "1\n");
  EXPECT_EQ(Get("second"), "2\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"first", "second"}));
}

// Contents written by someone else through the path the output gives, as
// another program would (the file removed and made anew, or written over):
// the output puts them in place at Commit, and a link or FIFO stays what it
// is.
TEST_F(Output_File_Test, ContentsWrittenThroughItsPathByAnotherWriterArePutInPlace) {
  auto Write_Over = [](const std::string &Path, const std::string &Text, bool Remake) {
    if (Remake)
      ::unlink(Path.c_str());
    std::ofstream(Path, std::ios::trunc) << Text;
  };
  Put("old", "old\n");
  fs::create_directories(Dir / "real");
  Put("real/target", "target\n");
  fs::create_symlink("real/target", Dir / "link");
  struct Case {
    std::string Name;
    bool Remake;
    std::string Shown; // the file that gets the contents
  };
  for (const Case &C : {Case{"new", false, "new"}, Case{"old", true, "old"},
                        Case{"link", true, "real/target"}}) {
    SCOPED_TRACE(C.Name);
    Os::Output_File F;
    EXPECT_EQ(F.Contents_Path(), "");
    ASSERT_TRUE(F.Open(P(C.Name)));
    const std::string Path = F.Contents_Path();
    // A new name is its own path; an existing file's is a temporary.
    EXPECT_EQ(Path == P(C.Name), C.Name == "new");
    EXPECT_EQ(fs::path(Path).parent_path(), fs::path(P(C.Shown)).parent_path());
    Write_Over(Path, "from elsewhere\n", C.Remake);
    ASSERT_TRUE(F.Commit());
    EXPECT_EQ(F.Contents_Path(), "");
    EXPECT_EQ(Get(C.Shown), "from elsewhere\n");
  }
  EXPECT_TRUE(fs::is_symlink(Dir / "link"));
  EXPECT_EQ(Names(), (std::set<std::string>{"link", "new", "old", "real"}));
  EXPECT_EQ(Names("real"), std::set<std::string>{"target"});

  // Abandoned, what was written through the path goes with the temporary.
  Os::Output_File G;
  ASSERT_TRUE(G.Open(P("old")));
  Write_Over(G.Contents_Path(), "never\n", true);
  G.Abandon();
  EXPECT_EQ(Get("old"), "from elsewhere\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"link", "new", "old", "real"}));

  // A FIFO is its own path: the other writer writes it in place.
  ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
  int Reader = ::open(P("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(Reader, 0);
  Os::Output_File H;
  ASSERT_TRUE(H.Open(P("pipe")));
  EXPECT_EQ(H.Contents_Path(), P("pipe"));
  Write_Over(H.Contents_Path(), "in place\n", false);
  ASSERT_TRUE(H.Commit());
  char Buffer[64] = {};
  EXPECT_EQ(::read(Reader, Buffer, sizeof Buffer), 9);
  EXPECT_EQ(std::string(Buffer), "in place\n");
  ::close(Reader);
  EXPECT_TRUE(fs::is_fifo(Dir / "pipe"));
}

TEST_F(Output_File_Test, AClosedOutputHoldsNoDescriptorAndIsPutInPlaceOnlyByCommit) {
  Put("a", "old a\n");
  Put("b", "old b\n");
  Put("c", "old c\n");
  fs::remove(Dir / "c");
  {
    Os::Output_File A, B, C;
    ASSERT_TRUE(A.Open(P("a")));
    A.Write("new a\n");
    ASSERT_TRUE(A.Close());
    EXPECT_FALSE(A.Is_Open());
    EXPECT_EQ(A.FD(), Os::Invalid_FD);
    // Completed but not in place: the old file is untouched, the temporary
    // is there, and it goes with the process's others.
    EXPECT_EQ(Get("a"), "old a\n");
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_TRUE(A.Close()); // closing again changes nothing
    ASSERT_TRUE(A.Commit());
    EXPECT_EQ(Get("a"), "new a\n");

    // Abandoned after the close, or dropped: the old file stays.
    ASSERT_TRUE(B.Open(P("b")));
    B.Write("new b\n");
    ASSERT_TRUE(B.Close());
    B.Abandon();
    EXPECT_FALSE(B.Commit());
    ASSERT_TRUE(C.Open(P("c")));
    C.Write("c\n");
    ASSERT_TRUE(C.Close());
    Os::Remove_Registered_Files();
    EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
  }
  EXPECT_EQ(Get("b"), "old b\n");

  // A failed write makes the close fail and removes the temporary.
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("b")));
  F.Note_Error(ENOSPC);
  EXPECT_FALSE(F.Close());
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(F.Commit());
  EXPECT_EQ(Get("b"), "old b\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
}

// Runs Body in a child process and gives its exit status (-signal when a
// signal ended it).
template <class F> int In_Child(F Body) {
  const pid_t Pid = ::fork();
  if (Pid == 0)
    ::_exit(Body());
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
}

std::string Read_FD(int FD) {
  std::string R;
  char Buffer[256];
  ssize_t N;
  while ((N = ::read(FD, Buffer, sizeof Buffer)) > 0)
    R.append(Buffer, static_cast<std::size_t>(N));
  return R;
}

TEST_F(Output_File_Test, ADescriptorNameIsWrittenThroughItsDescriptor) {
  // A pipe, under each name a shell hands over, and through a link.
  for (const std::string Prefix : {"/dev/fd/", "/proc/self/fd/", "link:"}) {
    SCOPED_TRACE(Prefix);
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    std::string Name = "/dev/fd/" + std::to_string(Pipe[1]);
    if (Prefix == "link:") {
      fs::remove(Dir / "fd-link");
      fs::create_symlink(Name, Dir / "fd-link");
      Name = P("fd-link");
    } else {
      Name = Prefix + std::to_string(Pipe[1]);
    }
    Os::Output_File F;
    ASSERT_TRUE(F.Open(Name));
    EXPECT_EQ(F.How(), Os::Output_File::Road::Descriptor);
    ASSERT_TRUE(F.Write("through\n"));
    ASSERT_TRUE(F.Commit());
    ::close(Pipe[1]); // the caller's descriptor stays open until then
    EXPECT_EQ(Read_FD(Pipe[0]), "through\n");
    ::close(Pipe[0]);
  }
  EXPECT_EQ(Names(), std::set<std::string>{"fd-link"});

  // A file opened for append is appended to; one opened at an offset is
  // written there, never emptied.
  Put("log", "first\n");
  const int Append = ::open(P("log").c_str(), O_WRONLY | O_APPEND);
  Put("at", "0123456789\n");
  const int At = ::open(P("at").c_str(), O_WRONLY);
  ASSERT_EQ(::lseek(At, 2, SEEK_SET), 2);
  for (const int FD : {Append, At}) {
    Os::Output_File F;
    ASSERT_TRUE(F.Open("/dev/fd/" + std::to_string(FD)));
    ASSERT_TRUE(F.Write("ab"));
    ASSERT_TRUE(F.Commit());
  }
  EXPECT_EQ(Get("log"), "first\nab");
  EXPECT_EQ(Get("at"), "01ab456789\n");
  // The caller's offset moved with the writes: its next write follows.
  ASSERT_EQ(::write(At, "!", 1), 1);
  EXPECT_EQ(Get("at"), "01ab!56789\n");
  ::close(Append);

  // Not open, or open for reading only: refused at Open.
  const int Read_Only = ::open(P("log").c_str(), O_RDONLY);
  ::close(At);
  for (const int FD : {Read_Only, At}) {
    Os::Output_File F;
    EXPECT_FALSE(F.Open("/proc/self/fd/" + std::to_string(FD)));
    EXPECT_EQ(F.Error(), EBADF);
  }
  ::close(Read_Only);
  EXPECT_EQ(Names(), (std::set<std::string>{"at", "fd-link", "log"}));
}

TEST_F(Output_File_Test, AFileWithASecondLinkIsWrittenIntoAndStaysOneFile) {
  Put("a", "the old contents, longer\n");
  fs::create_hard_link(P("a"), P("b"));
  struct stat Before;
  ASSERT_EQ(::stat(P("a").c_str(), &Before), 0);
  {
    // Abandoned: both names keep the old contents.
    Os::Output_File F;
    ASSERT_TRUE(F.Open(P("a")));
    EXPECT_EQ(F.How(), Os::Output_File::Road::In_Place);
    F.Write("lost\n");
  }
  EXPECT_EQ(Get("b"), "the old contents, longer\n");
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("a")));
  ASSERT_TRUE(F.Write("new\n"));
  EXPECT_EQ(Get("a"), "the old contents, longer\n"); // untouched until the commit
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("a"), "new\n");
  EXPECT_EQ(Get("b"), "new\n");
  struct stat After;
  ASSERT_EQ(::stat(P("a").c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(After.st_nlink, 2u);
  EXPECT_EQ(Names(), (std::set<std::string>{"a", "b"}));
}

// Run as an unprivileged user: a file of another owner, and a writable
// file in a directory the process may not write.
TEST_F(Output_File_Test, AFileANewOneCouldNotReplaceIsWrittenInto) {
  const struct passwd *Nobody = ::getpwnam("nobody");
  if (!Is_Root() || Nobody == nullptr)
    GTEST_SKIP() << "needs root and the user nobody";
  fs::permissions(Dir, fs::perms(0777));
  fs::create_directories(Dir / "locked");
  Put("theirs", "old\n");
  Put("locked/file", "old\n");
  fs::permissions(P("theirs"), fs::perms(0666));
  fs::permissions(P("locked/file"), fs::perms(0666));
  const int Status = In_Child([&] {
    if (::setgid(Nobody->pw_gid) != 0 || ::setuid(Nobody->pw_uid) != 0)
      return 90;
    Os::Output_File F;
    if (!F.Open(P("theirs")) || F.How() != Os::Output_File::Road::In_Place)
      return 91;
    F.Write("new theirs\n");
    if (!F.Commit())
      return 92;
    if (!F.Open(P("locked/file")) || F.How() != Os::Output_File::Road::In_Place ||
        F.Contents_Path().rfind("/proc/", 0) != 0)
      return 93;
    F.Write("new locked\n");
    if (!F.Commit())
      return 94;
    // A new name there cannot be made.
    if (F.Open(P("locked/other")) || F.Error() != EACCES)
      return 95;
    return 0;
  });
  ASSERT_EQ(Status, 0);
  EXPECT_EQ(Get("theirs"), "new theirs\n");
  EXPECT_EQ(Get("locked/file"), "new locked\n");
  struct stat St;
  ASSERT_EQ(::stat(P("theirs").c_str(), &St), 0);
  EXPECT_EQ(St.st_uid, 0u);
  EXPECT_EQ(Names("locked"), std::set<std::string>{"file"});
}

// A file mounted over its name: the rename is refused (EBUSY), and the
// contents are written into the file instead.
TEST_F(Output_File_Test, AFileTheRenameMayNotReplaceIsWrittenInto) {
  Put("source", "old\n");
  Put("mounted", "other\n");
  const int Status = In_Child([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(P("source").c_str(), P("mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
      return 77;
    Os::Output_File F;
    if (!F.Open(P("mounted")) || F.How() != Os::Output_File::Road::Replace)
      return 91;
    F.Write("new\n");
    return F.Commit() ? 0 : 92;
  });
  if (Status == 77)
    GTEST_SKIP() << "no bind mount here";
  ASSERT_EQ(Status, 0);
  EXPECT_EQ(Get("source"), "new\n");
  EXPECT_EQ(Get("mounted"), "other\n"); // outside the child's mount
  EXPECT_EQ(Names(), (std::set<std::string>{"mounted", "source"}));
}

TEST_F(Output_File_Test, AnAppendWritesAtTheEndInPlaceAtCommit) {
  Put("log", "one\n");
  Os::Output_File F;
  ASSERT_TRUE(F.Open_To_Append(P("log")));
  EXPECT_EQ(F.How(), Os::Output_File::Road::Shared);
  EXPECT_EQ(F.Old_Contents(), "one\n");
  ASSERT_TRUE(F.Write("two\n"));
  // Another appender meanwhile that takes no lock: its line is kept.
  std::ofstream(P("log"), std::ios::app) << "other\n";
  ASSERT_TRUE(F.Write("three\n"));
  EXPECT_EQ(Get("log"), "one\nother\n");
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("log"), "one\nother\ntwo\nthree\n");
  ASSERT_TRUE(F.Open_To_Append(P("new")));
  ASSERT_TRUE(F.Write("made\n"));
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("new"), "made\n");
  EXPECT_EQ(Mode_Of("new"), 0644u);
  EXPECT_EQ(Names(), (std::set<std::string>{"log", "new"}));
}

TEST_F(Output_File_Test, AReplacementInPlaceKeepsThePrefixAndCutsOrGrows) {
  Put("counts", "the longer old contents\n");
  const int FD = ::open(P("counts").c_str(), O_RDWR);
  ASSERT_TRUE(Os::Replace_In_Place(FD, 0, "short\n"));
  EXPECT_EQ(Get("counts"), "short\n");
  ASSERT_TRUE(Os::Replace_In_Place(FD, 5, "er and longer\n"));
  EXPECT_EQ(Get("counts"), "shorter and longer\n");
  ASSERT_TRUE(Os::Replace_In_Place(FD, 1000, "!")); // past the end: at the end
  EXPECT_EQ(Get("counts"), "shorter and longer\n!");
  ::close(FD);

  // Past the file size limit nothing is touched.
  struct rlimit Old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
  auto Old_Handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Old;
  Small.rlim_cur = 25;
  const int G = ::open(P("counts").c_str(), O_RDWR);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  const bool Replaced = Os::Replace_In_Place(G, 2, std::string(40, 'x'));
  const int Error = errno;
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, Old_Handler);
  ::close(G);
  EXPECT_FALSE(Replaced);
  EXPECT_EQ(Error, EFBIG);
  EXPECT_EQ(Get("counts"), "shorter and longer\n!");
}

TEST_F(Output_File_Test, ASharedFileIsWrittenUnderItsLockFromTheKeptPrefix) {
  Put("zorv.adc", "pragma A;\n\x1a trailing junk");
  Os::Output_File F;
  ASSERT_TRUE(F.Open_Shared(P("zorv.adc")));
  EXPECT_EQ(F.How(), Os::Output_File::Road::Shared);
  // Another process cannot take the lock meanwhile.
  EXPECT_EQ(In_Child([&] {
              const int FD = ::open(P("zorv.adc").c_str(), O_RDWR);
              struct flock L {};
              L.l_type = F_WRLCK;
              L.l_whence = SEEK_SET;
              return ::fcntl(FD, F_SETLK, &L) != 0 && (errno == EAGAIN || errno == EACCES) ? 0 : 1;
            }),
            0);
  F.Keep_Old_Up_To(F.Old_Contents().find('\x1a'));
  ASSERT_TRUE(F.Write("pragma B;\n"));
  EXPECT_EQ(Get("zorv.adc"), "pragma A;\n\x1a trailing junk"); // until the commit
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("zorv.adc"), "pragma A;\npragma B;\n");

  // A missing shared file is created under the lock; a failed one keeps
  // the old contents.
  ASSERT_TRUE(F.Open_Shared(P("new.adc")));
  EXPECT_EQ(F.Old_Contents(), "");
  F.Write("x\n");
  ASSERT_TRUE(F.Commit());
  EXPECT_EQ(Get("new.adc"), "x\n");
  ASSERT_TRUE(F.Open_Shared(P("new.adc")));
  F.Keep_Old_Up_To(0);
  F.Write("lost\n");
  F.Note_Error(EIO);
  EXPECT_FALSE(F.Commit());
  EXPECT_EQ(Get("new.adc"), "x\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"new.adc", "zorv.adc"}));
}

TEST_F(Output_File_Test, AnExecutableIsANewFileWithTheBitsItsOwnerCouldRun) {
  struct Case {
    unsigned Old_Mode; // 0: no file
    unsigned New_Mode;
  };
  // The mask is 022: the caller's 0777 gives 0755.
  for (const Case &C : {Case{0, 0755}, Case{0644, 0755}, Case{06750, 0750}, Case{0700, 0700}}) {
    SCOPED_TRACE(C.Old_Mode);
    fs::remove(Dir / "main");
    fs::remove(Dir / "other-link");
    if (C.Old_Mode != 0) {
      Put("main", "old program\n");
      fs::permissions(P("main"), fs::perms(C.Old_Mode));
      fs::create_hard_link(P("main"), P("other-link"));
    }
    Os::Output_File F;
    ASSERT_TRUE(F.Open_Executable(P("main")));
    EXPECT_EQ(F.How(), Os::Output_File::Road::Executable);
    EXPECT_NE(F.Contents_Path(), P("main"));
    std::ofstream(F.Contents_Path(), std::ios::trunc) << "new program\n";
    ASSERT_TRUE(F.Commit());
    EXPECT_EQ(Get("main"), "new program\n");
    EXPECT_EQ(Mode_Of("main"), C.New_Mode);
    // The other link keeps the old program, as a running one keeps it.
    if (C.Old_Mode != 0) {
      EXPECT_EQ(Get("other-link"), "old program\n");
    }
  }
}

TEST_F(Output_File_Test, AWriteOnlyFileWithASecondLinkIsWrittenInPlace) {
  Put("a", "old\n");
  fs::create_hard_link(P("a"), P("b"));
  fs::permissions(P("a"), fs::perms(0200));
  Os::Output_File F;
  ASSERT_TRUE(F.Open(P("a")));
  EXPECT_EQ(F.How(), Os::Output_File::Road::In_Place);
  F.Write("new contents\n");
  ASSERT_TRUE(F.Commit());
  fs::permissions(P("a"), fs::perms(0600));
  EXPECT_EQ(Get("b"), "new contents\n");
}

// The file written into is the one opened at Open: a file put at its name
// meanwhile (a link swapped in included) is not written.
TEST_F(Output_File_Test, AFileWrittenIntoIsTheOneOpenedNotWhatTheNameBecame) {
  Put("victim", "not to be touched\n");
  for (const bool As_Link : {false, true}) {
    SCOPED_TRACE(As_Link);
    Put("a", "old\n");
    fs::remove(Dir / "b");
    fs::create_hard_link(P("a"), P("b"));
    Os::Output_File F;
    ASSERT_TRUE(F.Open(P("a")));
    ASSERT_EQ(F.How(), Os::Output_File::Road::In_Place);
    F.Write("new\n");
    fs::remove(Dir / "a");
    if (As_Link)
      fs::create_symlink(P("victim"), Dir / "a");
    else
      Put("a", "another file\n");
    ASSERT_TRUE(F.Commit());
    EXPECT_EQ(Get("b"), "new\n");
    EXPECT_EQ(Get("victim"), "not to be touched\n");
    if (!As_Link) {
      EXPECT_EQ(Get("a"), "another file\n");
    }
  }
}

// In a sticky directory that others may write, a link, FIFO or device of
// another user is refused whatever the machine's settings; the process's
// own, and the directory owner's, are used.
TEST_F(Output_File_Test, InASharedStickyDirectoryOnlyTrustedLinksAndFifosAreUsed) {
  const struct passwd *Nobody = ::getpwnam("nobody");
  if (!Is_Root() || Nobody == nullptr)
    GTEST_SKIP() << "needs root and the user nobody";
  fs::create_directories(Dir / "shared");
  fs::create_directories(Dir / "theirs");
  fs::create_directories(Dir / "plain");
  ASSERT_EQ(::chmod(P("shared").c_str(), 01777), 0);
  ASSERT_EQ(::chmod(P("theirs").c_str(), 01777), 0);
  ASSERT_EQ(::chown(P("theirs").c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(P("plain").c_str(), 0777), 0); // others may write, not sticky
  struct Case {
    std::string Name;
    bool Fifo;
    bool Nobodys; // made by the other user
    bool Used;
  };
  const Case Cases[] = {
      {"shared/link", false, true, false}, {"shared/own-link", false, false, true},
      {"theirs/link", false, true, true},  {"plain/link", false, true, true},
      {"shared/fifo", true, true, false},  {"shared/own-fifo", true, false, true},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Put("target", "root's\n");
    if (C.Fifo) {
      ASSERT_EQ(::mkfifo(P(C.Name).c_str(), 0666), 0);
    } else {
      fs::create_symlink(P("target"), Dir / C.Name);
    }
    if (C.Nobodys) {
      ASSERT_EQ(::lchown(P(C.Name).c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
    }
    // A reader first, so that a FIFO's open does not wait.
    const int Reader = C.Fifo ? ::open(P(C.Name).c_str(), O_RDONLY | O_NONBLOCK) : -1;
    Os::Output_File F;
    errno = 0;
    EXPECT_EQ(F.Open(P(C.Name)), C.Used);
    if (C.Used) {
      EXPECT_TRUE(F.Write("written\n"));
      EXPECT_TRUE(F.Commit());
    } else {
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(F.Error(), EACCES);
    }
    EXPECT_EQ(Get("target"), C.Used && !C.Fifo ? "written\n" : "root's\n");
    if (Reader >= 0)
      ::close(Reader);
    EXPECT_TRUE(C.Fifo ? fs::is_fifo(fs::symlink_status(Dir / C.Name))
                       : fs::is_symlink(fs::symlink_status(Dir / C.Name)));
  }
}

// An output held by a static object, as the tools hold theirs, still open
// when the program exits: its file goes, and the exit ends cleanly.
Os::Output_File Static_Output;

TEST_F(Output_File_Test, AStaticOutputOpenAtExitLeavesNoFileAndTheExitIsClean) {
  Put("old", "old\n");
  for (const char *Name : {"new", "old"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(In_Child([&] {
                Os::Output_File Other; // registered after the static one
                if (!Static_Output.Open(P(Name)) || !Other.Open(P("other")))
                  return 90;
                Static_Output.Write("partial");
                std::exit(7);
                return 91;
              }),
              7);
    EXPECT_EQ(Names(), std::set<std::string>{"old"});
    EXPECT_EQ(Get("old"), "old\n");
  }
}

TEST_F(Output_File_Test, ASignalThatEndsTheProcessLeavesNoTemporaryNorNewFile) {
  static volatile sig_atomic_t Action_Ran = 0;
  Put("old", "old\n");
  for (int Sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(Sig);
    // The process ends by the signal, its outputs' files removed, the
    // temporary files made for it too.
    EXPECT_EQ(In_Child([&] {
                Os::Install_Ending_Signal_Handlers();
                Os::Output_File F, G;
                std::string Temp;
                if (!F.Open(P("out")) || !G.Open(P("old")) ||
                    Os::Create_Temp_File(Dir.string(), Temp) == Os::Invalid_FD)
                  return 90;
                ::raise(Sig);
                return 91;
              }),
              -Sig);
    EXPECT_EQ(Names(), std::set<std::string>{"old"});
    EXPECT_EQ(Get("old"), "old\n");
  }
  // The program's own action runs after the removal; a signal ignored at
  // start stays ignored.
  EXPECT_EQ(In_Child([&] {
              std::signal(SIGHUP, SIG_IGN);
              Os::Install_Ending_Signal_Handlers([](int) { Action_Ran = 1; });
              Os::Output_File F;
              if (!F.Open(P("out")) || !Os::Ignored_At_Start(SIGHUP) ||
                  Os::Ignored_At_Start(SIGINT))
                return 90;
              ::raise(SIGHUP);
              if (!fs::exists(P("out")))
                return 91;
              Os::Install_Ending_Signal_Handlers([](int) {
                if (Action_Ran == 0 && ::access("out-gone", F_OK) != 0)
                  ::_exit(0);
                ::_exit(93);
              });
              ::raise(SIGINT);
              return 92;
            }),
            0);
  EXPECT_EQ(Names(), std::set<std::string>{"old"});
}

} // namespace

namespace {

// A file another process put at the name of a temporary (renamed over it,
// or a link planted there in a shared directory) is no file of the output:
// Abandon and a failed Commit leave it, and no bits are set through it.
TEST_F(Output_File_Test, AFilePutAtATemporarysNameIsLeftAlone) {
  Put("victim", "not ours\n");
  fs::permissions(P("victim"), fs::perms(0600));
  struct Case {
    const char *What;
    bool Executable;
    bool Link; // a link to victim, else a file renamed over the name
    bool Commit;
  };
  for (const Case &C : {Case{"replace, renamed over, abandoned", false, false, false},
                        Case{"replace, renamed over, committed", false, false, true},
                        Case{"executable, renamed over, abandoned", true, false, false},
                        Case{"executable, link planted, committed", true, true, true},
                        Case{"executable, link planted, abandoned", true, true, false}}) {
    SCOPED_TRACE(C.What);
    fs::remove_all(Dir / "out");
    fs::create_directories(Dir / "out");
    Put("out/main", "old\n");
    Os::Output_File F;
    ASSERT_TRUE(C.Executable ? F.Open_Executable(P("out/main")) : F.Open(P("out/main")));
    ASSERT_EQ(F.How(), C.Executable ? Os::Output_File::Road::Executable
                                    : Os::Output_File::Road::Replace);
    F.Write("new\n");
    const std::string Temp = P("out/main") + ".tmp" + std::to_string(::getpid());
    ASSERT_TRUE(fs::exists(Temp));
    if (C.Link) {
      fs::remove(Temp);
      fs::create_symlink(P("victim"), Temp);
    } else {
      Put("out/other", "another's file\n");
      fs::rename(P("out/other"), Temp);
    }
    if (C.Commit)
      EXPECT_FALSE(F.Commit());
    else
      F.Abandon();
    EXPECT_EQ(Get("out/main"), "old\n");
    EXPECT_EQ(Mode_Of("victim"), 0600u);
    EXPECT_EQ(Get("victim"), "not ours\n");
    EXPECT_EQ(fs::is_symlink(Temp), C.Link);
    if (!C.Link) {
      std::ifstream In(Temp);
      std::stringstream S;
      S << In.rdbuf();
      EXPECT_EQ(S.str(), "another's file\n");
    }
  }
}

// An executable another user owns, that the process may write, in a
// directory it may not write: written in place, and where its bits are
// already those it keeps, none are set (only the owner may set them).
TEST_F(Output_File_Test, AnotherUsersWritableExecutableIsRelinkedInPlace) {
  if (!Is_Root())
    GTEST_SKIP() << "needs root to hand the files to another user";
  const struct passwd *Nobody = ::getpwnam("nobody");
  ASSERT_NE(Nobody, nullptr);
  fs::create_directories(Dir / "ro");
  Put("ro/main", "old program\n");
  ASSERT_EQ(::chown(P("ro/main").c_str(), 0, Nobody->pw_gid), 0);
  fs::permissions(P("ro/main"), fs::perms(0775));
  fs::permissions(Dir / "ro", fs::perms(0755));
  fs::permissions(Dir, fs::perms(0755));
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    if (::setgid(Nobody->pw_gid) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setuid(Nobody->pw_uid) != 0)
      ::_exit(3);
    Os::Output_File F;
    if (!F.Open_Executable(P("ro/main")) || F.How() != Os::Output_File::Road::Executable)
      ::_exit(4);
    F.Write("new program\n");
    ::_exit(F.Commit() ? 0 : 10 + F.Error());
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(Get("ro/main"), "new program\n");
  EXPECT_EQ(Mode_Of("ro/main"), 0775u);
  EXPECT_EQ(Names("ro"), std::set<std::string>{"main"});
}

// A small temporary directory that fills up (a tmpfs of its own, in a
// mount namespace of a child): the old bytes kept aside, or the contents
// that wait there, do not fit. The write fails naming the temporary
// directory and its cause, not the output's disk, and the file written in
// place is as it was.
TEST_F(Output_File_Test, AFullTemporaryDirectoryIsNamedAsTheFailure) {
  fs::create_directories(Dir / "tmp");
  const std::string Old(200000, 'o');
  Put("out", Old);
  fs::create_hard_link(P("out"), P("second"));
  struct Case {
    const char *What;
    std::size_t New_Size;
  };
  for (const Case &C : {Case{"the kept bytes", 10}, Case{"the waiting contents", 300000}}) {
    SCOPED_TRACE(C.What);
    const int Status = In_Child([&] {
      if (!Is_Root() || ::unshare(CLONE_NEWNS) != 0 ||
          ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", P("tmp").c_str(), "tmpfs", 0, "size=64k") != 0)
        return 77;
      ::setenv("TMPDIR", P("tmp").c_str(), 1);
      Os::Output_File F;
      if (!F.Open(P("out")) || F.How() != Os::Output_File::Road::In_Place)
        return 91;
      F.Write(std::string(C.New_Size, 'n'));
      if (F.Commit())
        return 92;
      if (F.Error() != ENOSPC || F.Temporary_Directory_Failed() != P("tmp") ||
          F.Previous_Contents_Lost())
        return 93;
      const std::string Expected = "disk full writing in the temporary directory " + P("tmp") +
                                   " (for " + P("out") + ")";
      if (Os::Write_Failure_Text(P("out"), F.Error()) != Expected ||
          Os::Write_Failure_Text(F, P("out")) != Expected)
        return 94;
      return 0;
    });
    if (Status == 77)
      GTEST_SKIP() << "no private mount of a small file system here";
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(Get("out"), Old);
    EXPECT_EQ(Get("second"), Old);
  }
}

} // namespace
