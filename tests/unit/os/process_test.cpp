/*
 * Starts, waits for and signals real child processes through the Os calls, then checks the wait
 * status and the files the children wrote. Shell wraps Run_Process, which starts a child and waits
 * for it; the tests that must act while a child runs use Start_Process and a later wait instead,
 * with a pipe on standard input holding the child until the parent writes. Children, environment,
 * signal mask and signal actions belong to the whole test process. A test therefore has to collect
 * its children and put back what it changed, or a later Wait_Any_Process or shell in the same
 * process sees the leftovers.
 */
#include "os/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Returns an empty string for a file that cannot be opened, so output a child never made shows up
// as a failed comparison.
std::string Read_File(const fs::path &Path)
{
  std::ifstream In(Path);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Gives a test an empty directory named after it. Nothing is removed afterwards, so the files of a
// run can be looked at until the next one.
class Process : public testing::Test {
protected:
  void SetUp() override
  {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) / "process" /
          testing::UnitTest::GetInstance()->current_test_info()->name();
    // Output left by an earlier run could satisfy a check although the child wrote nothing now. A
    // directory that does not exist yet is no error here.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  fs::path Dir;
};

// The argument list includes argv[0], so "sh" is the name the shell sees and the script is the
// operand of -c.
Os::Run_Result Shell(const std::string &Script, const Os::Process_Options &Options = {})
{
  return Os::Run_Process("/bin/sh", {"sh", "-c", Script}, Options);
}

TEST_F(Process, ExitCodesAndSignals)
{
  Os::Run_Result Ok = Shell("exit 0");
  ASSERT_TRUE(Ok.Start);
  EXPECT_EQ(Ok.Wait.Pid, Ok.Start.Pid);
  EXPECT_TRUE(Ok.Wait.Status.Success());

  Os::Run_Result Three = Shell("exit 3");
  EXPECT_TRUE(Three.Wait.Status.Exited());
  EXPECT_EQ(Three.Wait.Status.Exit_Code(), 3);
  EXPECT_FALSE(Three.Wait.Status.Success());

  // $$ is the process id of the shell itself, so the process waited for ends by the signal.
  // SIGUSR1 ends a process by default without a core dump.
  Os::Run_Result Killed = Shell("kill -USR1 $$");
  EXPECT_FALSE(Killed.Wait.Status.Exited());
  EXPECT_TRUE(Killed.Wait.Status.Signaled());
  EXPECT_EQ(Killed.Wait.Status.Signal(), SIGUSR1);
  EXPECT_FALSE(Killed.Wait.Status.Core_Dumped());
  EXPECT_EQ(Os::Signal_Description(SIGUSR1), strsignal(SIGUSR1));
}

TEST_F(Process, ArgumentsPassUnchanged)
{
  fs::path Out = Dir / "out";
  Os::Process_Options Options;
  Options.Stdout_File = Out;
  // After -c and its script, the shell takes "zero" as $0 and the rest as "$@", so "name-seen" is
  // not printed. printf repeats its format for each argument, and the brackets show the
  // boundaries: the empty argument gives [], while * and $HOME arrive unexpanded.
  Os::Run_Result R = Os::Run_Process(
      "/bin/sh", {"name-seen", "-c", "printf '[%s]' \"$0\" \"$@\"", "zero", "a b", "", "*", "$HOME"},
      Options);
  ASSERT_TRUE(R.Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "[zero][a b][][*][$HOME]");
}

TEST_F(Process, FailedStartIsReportedToTheParent)
{
  // Without Search_Path the name is used as a path and execv is the call that fails; with it,
  // execvp is.
  Os::Start_Result Missing = Os::Start_Process((Dir / "missing").string(), {"missing"});
  EXPECT_FALSE(Missing);
  EXPECT_STREQ(Missing.Failed_Call, "execv");
  EXPECT_EQ(Missing.Error, ENOENT);

  Os::Process_Options Search;
  Search.Search_Path = true;
  Os::Start_Result Not_On_Path = Os::Start_Process("zorv-no-such-program", {"x"}, Search);
  EXPECT_STREQ(Not_On_Path.Failed_Call, "execvp");
  EXPECT_EQ(Not_On_Path.Error, ENOENT);

  // The failed child was collected: there is no child left to wait for.
  Os::Wait_Result None = Os::Wait_Any_Process();
  // ECHILD is the system's answer when the process has no children at all, running or ended.
  EXPECT_EQ(None.Pid, Os::Invalid_Pid);
  EXPECT_EQ(None.Error, ECHILD);

  Os::Process_Options Bad_Out;
  // The file could be created but its directory does not exist, so the redirection fails before
  // the program is run.
  Bad_Out.Stdout_File = (Dir / "no-dir" / "out").string();
  Os::Start_Result No_File = Os::Start_Process("/bin/true", {"true"}, Bad_Out);
  EXPECT_STREQ(No_File.Failed_Call, "open");
  EXPECT_EQ(No_File.Error, ENOENT);
}

TEST_F(Process, BadDescriptorFailsTheStart)
{
  // Opening and closing at once yields a descriptor number that is known not to be open when the
  // child tries to duplicate it.
  int Closed = open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(Closed);
  Os::Process_Options Options;
  Options.Stdout_FD = Closed;
  Os::Start_Result R = Os::Start_Process("/bin/true", {"true"}, Options);
  EXPECT_FALSE(R);
  EXPECT_STREQ(R.Failed_Call, "dup2");
  EXPECT_EQ(R.Error, EBADF);
  EXPECT_EQ(Os::Wait_Any_Process().Pid, Os::Invalid_Pid);
}

TEST_F(Process, ScriptWithoutInterpreterLineRunsInTheShell)
{
  {
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // before it is run. It has no #! line, which makes the kernel refuse it; execvp then hands it
    // to the shell.
    std::ofstream(Dir / "zorv-plain-script") << "echo \"ran $1\"\nexit 7\n";
  }
  fs::permissions(Dir / "zorv-plain-script", fs::perms::owner_all);
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string Old_Path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  setenv("PATH", (Dir.string() + ":" + Old_Path).c_str(), 1);
  Os::Process_Options Options;
  Options.Search_Path = true;
  Options.Stdout_File = Dir / "out";
  Os::Run_Result R = Os::Run_Process("zorv-plain-script", {"zorv-plain-script", "here"}, Options);
  // Put back before the checks, since a failing ASSERT_TRUE leaves the test at once and would keep
  // the changed PATH for later tests.
  setenv("PATH", Old_Path.c_str(), 1);
  ASSERT_TRUE(R.Start);
  EXPECT_EQ(R.Wait.Status.Exit_Code(), 7);
  EXPECT_EQ(Read_File(Dir / "out"), "ran here\n");
}

// The signals blocked in the child, from the kernel's view of it.
unsigned long long Blocked_In_Child(const fs::path &Out, const Os::Process_Options &Base)
{
  Os::Process_Options Options = Base;
  Options.Stdout_File = Out;
  // The signal mask survives exec, so grep shows the mask the shell was started with.
  Os::Run_Result R = Shell("exec grep '^SigBlk:' /proc/self/status", Options);
  EXPECT_TRUE(R.Wait.Status.Success());
  // What follows the label is a tab and a hexadecimal number; stoull skips the tab and stops at
  // the newline. "SigBlk:", a tab and 0000000000000002 give 2.
  return std::stoull(Read_File(Out).substr(std::strlen("SigBlk:")), nullptr, 16);
}

TEST_F(Process, ChildStartsWithTheMaskOfTheStartUp)
{
  sigset_t Block, Old;
  sigemptyset(&Block);
  sigaddset(&Block, SIGINT);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &Block, &Old), 0);
  ASSERT_FALSE(sigismember(&Old, SIGINT)); // the test started with it unblocked
  // Signal n is bit n - 1 of the mask: SIGINT is 2, so the bit is 1 << 1 = 2.
  const unsigned long long Sigint_Bit = 1ull << (SIGINT - 1);
  // Started by posix_spawn, and forked (a child that reports its own failed
  // start).
  Os::Process_Options Forked;
  Forked.Child_Error_Prefix = "test";
  const unsigned long long Spawned_Mask = Blocked_In_Child(Dir / "spawned", {});
  const unsigned long long Forked_Mask = Blocked_In_Child(Dir / "forked", Forked);
  // Both children have to run before this, while SIGINT is still blocked here; otherwise a clear
  // bit would prove nothing.
  sigprocmask(SIG_SETMASK, &Old, nullptr);
  EXPECT_EQ(Spawned_Mask & Sigint_Bit, 0u);
  EXPECT_EQ(Forked_Mask & Sigint_Bit, 0u);
}

// SIGPIPE ignored by this process (as while it writes a FIFO) is not
// handed to a child: a child whose reader goes away ends by the signal.
// A signal this process was started with ignored stays ignored.
TEST_F(Process, ChildStartsWithTheDefaultSignalActions)
{
  struct sigaction Ignore {}, Old_Pipe {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGPIPE, &Ignore, &Old_Pipe), 0);
  Os::Process_Options Forked;
  Forked.Child_Error_Prefix = "test";
  for (const Os::Process_Options &Options : {Os::Process_Options{}, Forked}) {
    // Had the child inherited the ignored action, the kill would do nothing and the shell would go
    // on to exit 0, an ordinary exit.
    Os::Run_Result R = Shell("kill -PIPE $$; exit 0", Options);
    ASSERT_TRUE(R.Start);
    EXPECT_TRUE(R.Wait.Status.Signaled());
    EXPECT_EQ(R.Wait.Status.Signal(), SIGPIPE);
  }
  sigaction(SIGPIPE, &Old_Pipe, nullptr);
}

TEST_F(Process, FailedStartReportedByTheChild)
{
  fs::path Err = Dir / "err";
  Os::Process_Options Options;
  Options.Search_Path = true;
  Options.Stderr_File = Err;
  Options.Child_Error_Prefix = "ruz-tool";
  Os::Run_Result R = Os::Run_Process("zorv-no-such-program", {"x"}, Options);
  // With a Child_Error_Prefix the start counts as successful even though no program was run. The
  // failure shows only in the exit status and in the message on the child's own standard error.
  ASSERT_TRUE(R.Start);
  EXPECT_TRUE(R.Wait.Status.Exited());
  EXPECT_EQ(R.Wait.Status.Exit_Code(), 255);
  EXPECT_EQ(Read_File(Err), std::string("ruz-tool: error trying to exec 'zorv-no-such-program': "
                                        "execvp: ") +
                                std::strerror(ENOENT) + "\n");

  // The message cannot be written: status 254.
  int Read_Only = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Leaves the descriptor as the one destination for standard error. It is open for reading only,
  // so writing the message to it fails.
  Options.Stderr_File.clear();
  Options.Stderr_FD = Read_Only;
  Os::Run_Result Silent = Os::Run_Process("zorv-no-such-program", {"x"}, Options);
  EXPECT_EQ(Silent.Wait.Status.Exit_Code(), 254);
  close(Read_Only);
}

TEST_F(Process, Redirections)
{
  fs::path Out = Dir / "out", Err = Dir / "err";
  Os::Process_Options Options;
  Options.Stdout_File = Out;
  Options.Stderr_File = Err;
  ASSERT_TRUE(Shell("echo one; echo two >&2", Options).Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "one\n");
  EXPECT_EQ(Read_File(Err), "two\n");

  // Affects standard output alone: "one" is kept in the first file, while the second is truncated
  // again and loses "two".
  Options.Append_Stdout = true;
  ASSERT_TRUE(Shell("echo three; echo four >&2", Options).Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "one\nthree\n");
  EXPECT_EQ(Read_File(Err), "four\n");

  Os::Process_Options Merged;
  Merged.Stdout_File = Out;
  // Both streams have to share one file offset. With two separate openings of the file, the writes
  // would land on top of each other instead of giving a, b, c in order.
  Merged.Stderr_To_Stdout = true;
  ASSERT_TRUE(Shell("echo a; echo b >&2; echo c", Merged).Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "a\nb\nc\n");

  // Caller descriptors, one serving as both output and error.
  {
    std::ofstream(Dir / "in") << "input line\n";
  }
  // The close-on-exec flag does not carry over to the copies dup2 makes, so the child keeps
  // descriptors 0, 1 and 2 but not these originals.
  int In = open((Dir / "in").c_str(), O_RDONLY | O_CLOEXEC);
  int Both = open((Dir / "both").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  Os::Process_Options Descriptors;
  Descriptors.Stdin_FD = In;
  Descriptors.Stdout_FD = Both;
  Descriptors.Stderr_FD = Both;
  ASSERT_TRUE(Shell("read x; echo \"got $x\"; echo err >&2", Descriptors).Wait.Status.Success());
  close(In);
  close(Both);
  EXPECT_EQ(Read_File(Dir / "both"), "got input line\nerr\n");
}

TEST_F(Process, EnvironmentChanges)
{
  setenv("ZORV_PROCESS_KEEP", "kept", 1);
  setenv("ZORV_PROCESS_DROP", "dropped", 1);
  fs::path Out = Dir / "out";
  Os::Process_Options Options;
  Options.Stdout_File = Out;
  // A value sets or replaces the variable, and nullopt removes it.
  Options.Environment_Changes = {{"ZORV_PROCESS_NEW", "new"},
                                 {"ZORV_PROCESS_DROP", std::nullopt},
                                 {"ZORV_PROCESS_KEEP", "changed"}};
  // ${NAME-unset}, without a colon, gives "unset" only for a variable that does not exist. One
  // that was merely emptied would print nothing between the slashes.
  ASSERT_TRUE(Shell("echo \"$ZORV_PROCESS_KEEP/${ZORV_PROCESS_DROP-unset}/$ZORV_PROCESS_NEW\"",
                    Options)
                  .Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "changed/unset/new\n");
  // The parent's environment is untouched.
  EXPECT_STREQ(getenv("ZORV_PROCESS_KEEP"), "kept");
  EXPECT_STREQ(getenv("ZORV_PROCESS_DROP"), "dropped");

  char Only[] = "ONLY=1";
  // The list ends with a null pointer, and it points into Only, so both arrays have to live until
  // the child is started.
  char *Env[] = {Only, nullptr};
  Os::Process_Options Whole;
  Whole.Stdout_File = Out;
  Whole.Environment = Env;
  // Run directly, since a shell in between may add variables of its own and the output has to be
  // exactly one line.
  ASSERT_TRUE(
      Os::Run_Process("/usr/bin/env", {"env"}, Whole).Wait.Status.Success());
  EXPECT_EQ(Read_File(Out), "ONLY=1\n");
  unsetenv("ZORV_PROCESS_KEEP");
  unsetenv("ZORV_PROCESS_DROP");
}

TEST_F(Process, ManyChildrenWaitedForInAnyOrder)
{
  // Each child waits for its own line on a pipe, so the parent decides the
  // order in which they end.
  std::vector<Os::Process_Id> Pids;
  std::vector<int> Writers;
  for (int I = 0; I < 4; ++I) {
    int P[2];
    // Without close-on-exec, the children would also inherit write ends of the pipes and hold them
    // open.
    ASSERT_EQ(pipe2(P, O_CLOEXEC), 0);
    Os::Process_Options Options;
    Options.Stdin_FD = P[0];
    Os::Start_Result S =
        Os::Start_Process("/bin/sh", {"sh", "-c", "read x; exit " + std::to_string(10 + I)}, Options);
    close(P[0]);
    ASSERT_TRUE(S);
    Pids.push_back(S.Pid);
    Writers.push_back(P[1]);
  }
  std::set<Os::Process_Id> Running(Pids.begin(), Pids.end());
  // Differs from the order of starting, so a wait that simply followed that order would fail.
  for (int I : {2, 0, 3, 1}) {
    // Lets just this child finish its read; the others stay blocked, so the wait can only return
    // this one. For I = 2 that is the third child, with status 12.
    ASSERT_EQ(write(Writers[I], "\n", 1), 1);
    close(Writers[I]);
    Os::Wait_Result W = Os::Wait_Any_Process();
    EXPECT_EQ(W.Pid, Pids[I]);
    EXPECT_EQ(W.Status.Exit_Code(), 10 + I);
    Running.erase(W.Pid);
  }
  EXPECT_TRUE(Running.empty());
  EXPECT_EQ(Os::Wait_Any_Process().Pid, Os::Invalid_Pid);
}

TEST_F(Process, KillAndTimes)
{
  int P[2];
  ASSERT_EQ(pipe2(P, O_CLOEXEC), 0);
  Os::Process_Options Options;
  Options.Stdin_FD = P[0];
  Os::Start_Result S = Os::Start_Process("/bin/sh", {"sh", "-c", "read x"}, Options);
  close(P[0]);
  ASSERT_TRUE(S);
  EXPECT_TRUE(Os::Kill_Process(S.Pid, SIGTERM));
  Os::Resource_Times Times;
  Os::Wait_Result W = Os::Wait_Process(S.Pid, &Times);
  // Closed only after the wait: an earlier close would end the shell's read, and it might exit by
  // itself before the signal reached it.
  close(P[1]);
  EXPECT_EQ(W.Pid, S.Pid);
  EXPECT_TRUE(W.Status.Signaled());
  EXPECT_EQ(W.Status.Signal(), SIGTERM);
  // A shell blocked in a read uses hardly any processor time, so a second is a generous bound that
  // still catches a wrong unit or an unset value.
  EXPECT_LT(Times.User_Microseconds, 1000000u);
  EXPECT_LT(Times.System_Microseconds, 1000000u);
}

} // namespace

namespace {

// A child that leads a group of its own: the group is there once the start
// returns (spawned, and forked), and a grandchild is in it; without the
// option the child is in this process's group. The child waits for a
// line on its standard input, so that the group is looked at while it
// runs, and reports its group and its own child's.
TEST_F(Process, ChildInAProcessGroupOfItsOwn)
{
  Os::Process_Options Forked;
  Forked.Child_Error_Prefix = "test";
  for (bool Fork : {false, true})
    for (bool Group : {true, false}) {
      SCOPED_TRACE(std::string(Fork ? "forked" : "spawned") + (Group ? ", group" : ""));
      Os::Process_Options Options = Fork ? Forked : Os::Process_Options{};
      Options.New_Process_Group = Group;
      int In[2];
      ASSERT_EQ(pipe2(In, O_CLOEXEC), 0);
      // The four combinations write to sg, s, fg and f, so none can read the output of another.
      const fs::path Out = Dir / (std::string(Fork ? "f" : "s") + (Group ? "g" : ""));
      Options.Stdin_FD = In[0];
      Options.Stdout_File = Out;
      // Field 5 of /proc/PID/stat is the process group; splitting at spaces works because the
      // command name, (sh), has none. The inner script is in single quotes, so its $$ is expanded
      // by the inner shell and names that one.
      const Os::Start_Result S = Os::Start_Process(
          "/bin/sh", {"sh", "-c", "read line; cut -d' ' -f5 /proc/$$/stat; "
                                  "sh -c 'cut -d\" \" -f5 /proc/$$/stat'"},
          Options);
      ASSERT_TRUE(S);
      close(In[0]);
      // Checked before the child is let go, so it is certainly still running, and without any
      // delay after the start.
      EXPECT_EQ(getpgid(S.Pid), Group ? S.Pid : getpgrp());
      ASSERT_EQ(write(In[1], "go\n", 3), 3);
      close(In[1]);
      const Os::Wait_Result W = Os::Wait_Process(S.Pid);
      EXPECT_TRUE(W.Status.Success());
      const std::string Expected = std::to_string(Group ? S.Pid : getpgrp()) + "\n";
      // The first line comes from the child and the second from the grandchild, which inherits the
      // group.
      EXPECT_EQ(Read_File(Out), Expected + Expected);
    }
}

} // namespace

namespace {

// A child waited for leads a group of its own whatever the options say,
// and is collected by the wait for any child. A program of this toolset
// is one installed beside this process's own program.
TEST_F(Process, WaitedChildLeadsAGroupOfItsOwn)
{
  Os::Process_Options Options;
  // Set to false on purpose: Start_Waited_Process has to make the group in spite of it.
  Options.New_Process_Group = false;
  int In[2];
  ASSERT_EQ(pipe2(In, O_CLOEXEC), 0);
  Options.Stdin_FD = In[0];
  const Os::Start_Result S = Os::Start_Waited_Process("/bin/sh", {"sh", "-c", "read line"}, Options);
  ASSERT_TRUE(S);
  close(In[0]);
  EXPECT_EQ(getpgid(S.Pid), S.Pid);
  ASSERT_EQ(write(In[1], "go\n", 3), 3);
  close(In[1]);
  const Os::Wait_Result W = Os::Wait_Any_Process();
  EXPECT_EQ(W.Pid, S.Pid);
  EXPECT_TRUE(W.Status.Success());
  EXPECT_EQ(Os::Wait_Any_Process().Pid, Os::Invalid_Pid);

  // This link leads to the running test program itself, which counts as installed beside itself.
  // The bare name "sh" below gives no directory and is not counted.
  EXPECT_TRUE(Os::Of_This_Toolset("/proc/self/exe"));
  EXPECT_FALSE(Os::Of_This_Toolset("/bin/sh"));
  EXPECT_FALSE(Os::Of_This_Toolset("sh"));
}

} // namespace
