#include "os/process.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Os {

namespace {

// The signal mask this process started with. Children start with it, not
// with whatever the caller happens to block around its own bookkeeping when
// it starts one.
const sigset_t Start_Up_Mask = [] {
  sigset_t Mask;
  sigemptyset(&Mask);
  sigprocmask(SIG_SETMASK, nullptr, &Mask);
  return Mask;
}();

// The mask a child leading a group of its own starts with: the start-up
// mask, SIGTTOU and SIGTTIN. Such a child is in a background group of the
// terminal that the program shares with it. Under "stty tostop" its first
// message to that terminal (a compiler's error) would stop it, and the
// program waiting for it with it, for good: with SIGTTOU blocked the
// kernel lets the write through, as it does for the foreground group. A
// read of that terminal would stop it the same way: with SIGTTIN blocked
// the read fails (EIO), and the child can say so and end.
const sigset_t Group_Leader_Mask = [] {
  sigset_t Mask = Start_Up_Mask;
  sigaddset(&Mask, SIGTTOU);
  sigaddset(&Mask, SIGTTIN);
  return Mask;
}();

// The signals a child starts with at their default action: those of the
// one policy (os/signals.hpp) that were not ignored when this process
// started, whatever this process does with them now (it ignores SIGPIPE
// while it writes a FIFO). One ignored at start stays ignored in the
// child. Any other signal the child inherits as the process has it (a
// caught one becomes default at the exec).
sigset_t Child_Default_Signals() {
  sigset_t Set;
  sigemptyset(&Set);
  for (int Sig : Os::Handled_Signals)
    if (!Os::Ignored_At_Start(Sig))
      sigaddset(&Set, Sig);
  return Set;
}

// Everything the child needs, prepared by the parent before the fork so
// that the child only makes system calls.
struct Child_Plan {
  const char *Program;
  char *const *Argv;
  char **Environment; // null: keep the inherited one
  int In, Out, Err, To_Close;
  bool Stderr_To_Stdout;
  bool Search_Path;
  bool New_Group;
  const char *Error_Prefix; // null: report through Report_FD
  int Report_FD;
  sigset_t Default_Signals;
};

// The message of a failed start, sent through the report pipe.
struct Child_Failure {
  int Call;
  int Error;
};

const char *const Call_Names[] = {"dup2", "close", "execv", "execvp"};
enum Child_Call { Call_Dup2, Call_Close, Call_Execv, Call_Execvp };

bool Write_All(int FD, const char *Text)
{
  std::size_t Length = std::strlen(Text);
  while (Length > 0) {
    ssize_t N = write(FD, Text, Length);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      return false;
    Text += N;
    Length -= static_cast<std::size_t>(N);
  }
  return true;
}

[[noreturn]] void Child_Fail(const Child_Plan &Plan, Child_Call Call, int Error)
{
  if (Plan.Error_Prefix != nullptr) {
    bool Ok = Write_All(2, Plan.Error_Prefix) && Write_All(2, ": error trying to exec '") &&
              Write_All(2, Plan.Program) && Write_All(2, "': ") &&
              Write_All(2, Call_Names[Call]) && Write_All(2, ": ") &&
              Write_All(2, std::strerror(Error)) && Write_All(2, "\n");
    _exit(Ok ? 255 : 254);
  }
  Child_Failure Failure{Call, Error};
  ssize_t Ignored = write(Plan.Report_FD, &Failure, sizeof Failure);
  (void)Ignored;
  _exit(127);
}

[[noreturn]] void Run_Child(const Child_Plan &Plan)
{
  const int Sources[3] = {Plan.In, Plan.Out, Plan.Err};
  for (int Target = 0; Target < 3; ++Target)
    if (Sources[Target] != Target && dup2(Sources[Target], Target) < 0)
      Child_Fail(Plan, Call_Dup2, errno);
  // The originals are closed once all three are in place, so that one
  // descriptor may serve as two of the streams.
  for (int I = 0; I < 3; ++I) {
    int FD = Sources[I];
    bool Seen = (I > 0 && Sources[0] == FD) || (I > 1 && Sources[1] == FD);
    if (FD > 2 && !Seen && close(FD) < 0)
      Child_Fail(Plan, Call_Close, errno);
  }
  if (Plan.To_Close >= 0 && close(Plan.To_Close) < 0)
    Child_Fail(Plan, Call_Close, errno);
  if (Plan.Stderr_To_Stdout && dup2(1, 2) < 0)
    Child_Fail(Plan, Call_Dup2, errno);
  if (Plan.Environment != nullptr)
    environ = Plan.Environment;
  if (Plan.New_Group)
    setpgid(0, 0);
  for (int Sig : Os::Handled_Signals)
    if (sigismember(&Plan.Default_Signals, Sig) == 1)
      signal(Sig, SIG_DFL);
  sigprocmask(SIG_SETMASK, Plan.New_Group ? &Group_Leader_Mask : &Start_Up_Mask, nullptr);
  if (Plan.Search_Path) {
    execvp(Plan.Program, Plan.Argv);
    Child_Fail(Plan, Call_Execvp, errno);
  }
  execv(Plan.Program, Plan.Argv);
  Child_Fail(Plan, Call_Execv, errno);
}

// The child's environment: the base vector with the changes applied.
std::vector<std::string> Build_Environment(const Process_Options &Options)
{
  std::vector<std::string> Result;
  for (char *const *E = Options.Environment != nullptr ? Options.Environment : environ;
       E != nullptr && *E != nullptr; ++E)
    Result.emplace_back(*E);
  for (const Environment_Change &Change : Options.Environment_Changes) {
    std::string Key = Change.Name + "=";
    std::erase_if(Result, [&](const std::string &Entry) { return Entry.starts_with(Key); });
    if (Change.Value)
      Result.push_back(Key + *Change.Value);
  }
  return Result;
}

int Open_Output(const std::string &Name, bool Append)
{
  int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | (Append ? O_APPEND : O_TRUNC);
  return open(Name.c_str(), Flags, 0666);
}

// Moves a descriptor above the standard ones, so that setting up the
// child's standard streams cannot overwrite it.
int Above_Standard(int FD)
{
  if (FD > 2)
    return FD;
  int Moved = fcntl(FD, F_DUPFD_CLOEXEC, 3);
  close(FD);
  return Moved;
}

// Whether FD is an open descriptor.
bool Is_Open(int FD)
{
  return fcntl(FD, F_GETFD) >= 0;
}

// Starts the plan's program through posix_spawn, which shares the caller's
// memory with the child until the exec instead of copying it, and sets the
// child's standard streams and signal mask in its file actions and
// attributes. Returns 0 or the error number of the failed start.
int Spawn(const Child_Plan &Plan, pid_t &Pid)
{
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  if (int Error = posix_spawn_file_actions_init(&Actions); Error != 0)
    return Error;
  if (int Error = posix_spawnattr_init(&Attributes); Error != 0) {
    posix_spawn_file_actions_destroy(&Actions);
    return Error;
  }
  int Error = posix_spawnattr_setsigmask(&Attributes,
                                          Plan.New_Group ? &Group_Leader_Mask : &Start_Up_Mask);
  if (Error == 0)
    Error = posix_spawnattr_setsigdefault(&Attributes, &Plan.Default_Signals);
  if (Error == 0 && Plan.New_Group)
    Error = posix_spawnattr_setpgroup(&Attributes, 0);
  if (Error == 0)
    Error = posix_spawnattr_setflags(&Attributes,
                                     POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                         (Plan.New_Group ? POSIX_SPAWN_SETPGROUP : 0));
  // The same steps, in the same order, as a forked child takes.
  const int Sources[3] = {Plan.In, Plan.Out, Plan.Err};
  for (int Target = 0; Target < 3 && Error == 0; ++Target)
    if (Sources[Target] != Target)
      Error = posix_spawn_file_actions_adddup2(&Actions, Sources[Target], Target);
  for (int I = 0; I < 3 && Error == 0; ++I) {
    int FD = Sources[I];
    bool Seen = (I > 0 && Sources[0] == FD) || (I > 1 && Sources[1] == FD);
    if (FD > 2 && !Seen)
      Error = posix_spawn_file_actions_addclose(&Actions, FD);
  }
  if (Error == 0 && Plan.To_Close >= 0)
    Error = posix_spawn_file_actions_addclose(&Actions, Plan.To_Close);
  if (Error == 0 && Plan.Stderr_To_Stdout)
    Error = posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  if (Error == 0) {
    char *const *Environment = Plan.Environment != nullptr ? Plan.Environment : environ;
    Error = Plan.Search_Path
                ? posix_spawnp(&Pid, Plan.Program, &Actions, &Attributes, Plan.Argv, Environment)
                : posix_spawn(&Pid, Plan.Program, &Actions, &Attributes, Plan.Argv, Environment);
  }
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  return Error;
}

} // namespace

Start_Result Start_Process(const std::string &Program, const std::vector<std::string> &Argv,
                           const Process_Options &Options)
{
  Start_Result Result;
  auto Fail = [&](const char *Call, int Error) {
    Result.Failed_Call = Call;
    Result.Error = Error;
    return Result;
  };

  std::vector<char *> Argv_Pointers;
  Argv_Pointers.reserve(Argv.size() + 1);
  for (const std::string &A : Argv)
    Argv_Pointers.push_back(const_cast<char *>(A.c_str()));
  Argv_Pointers.push_back(nullptr);

  std::vector<std::string> Env_Texts;
  std::vector<char *> Env_Pointers;
  bool New_Environment = Options.Environment != nullptr || !Options.Environment_Changes.empty();
  if (New_Environment) {
    Env_Texts = Build_Environment(Options);
    for (std::string &E : Env_Texts)
      Env_Pointers.push_back(E.data());
    Env_Pointers.push_back(nullptr);
  }

  // Files opened here are closed here; the caller's descriptors stay open.
  int Out_File = -1, Err_File = -1, Report[2] = {-1, -1};
  auto Close_Own = [&] {
    for (int FD : {Out_File, Err_File, Report[0], Report[1]})
      if (FD >= 0)
        close(FD);
  };
  if (!Options.Stdout_File.empty()) {
    Out_File = Open_Output(Options.Stdout_File, Options.Append_Stdout);
    if (Out_File < 0)
      return Fail("open", errno);
  }
  if (!Options.Stderr_File.empty()) {
    Err_File = Open_Output(Options.Stderr_File, Options.Append_Stderr);
    if (Err_File < 0) {
      int Error = errno;
      Close_Own();
      return Fail("open", Error);
    }
  }
  Child_Plan Plan{};
  Plan.Program = Program.c_str();
  Plan.Argv = Argv_Pointers.data();
  Plan.Environment = New_Environment ? Env_Pointers.data() : nullptr;
  Plan.In = Options.Stdin_FD;
  Plan.Out = Out_File >= 0 ? Out_File : Options.Stdout_FD;
  Plan.Err = Err_File >= 0 ? Err_File : Options.Stderr_FD;
  Plan.To_Close = Options.Close_In_Child;
  Plan.Stderr_To_Stdout = Options.Stderr_To_Stdout;
  Plan.Search_Path = Options.Search_Path;
  Plan.New_Group = Options.New_Process_Group;
  Plan.Default_Signals = Child_Default_Signals();
  Plan.Error_Prefix = Options.Child_Error_Prefix ? Options.Child_Error_Prefix->c_str() : nullptr;

  // A search along "PATH" follows the child's own environment, which only a
  // forked child has in place when it searches.
  const bool Fork = Plan.Error_Prefix != nullptr || (Plan.Search_Path && New_Environment);
  if (!Fork) {
    // A descriptor that is not open fails here as it would in the child,
    // so that a failed spawn can only be a failed exec.
    const int Sources[3] = {Plan.In, Plan.Out, Plan.Err};
    for (int Target = 0; Target < 3; ++Target)
      if (Sources[Target] != Target && !Is_Open(Sources[Target])) {
        Close_Own();
        return Fail("dup2", EBADF);
      }
    if (Plan.To_Close >= 0 && !Is_Open(Plan.To_Close)) {
      Close_Own();
      return Fail("close", EBADF);
    }
    pid_t Pid;
    const int Error = Spawn(Plan, Pid);
    if (Error == 0) {
      Close_Own();
      Result.Pid = Pid;
      return Result;
    }
    // A file that the search finds but the system cannot execute is run by
    // the shell, as execvp does: that start goes through a fork below.
    if (!(Error == ENOEXEC && Plan.Search_Path)) {
      Close_Own();
      return Fail(Plan.Search_Path ? "execvp" : "execv", Error);
    }
  }
  if (Plan.Error_Prefix == nullptr && Report[1] < 0) {
    if (pipe2(Report, O_CLOEXEC) < 0) {
      int Pipe_Error = errno;
      Close_Own();
      return Fail("pipe", Pipe_Error);
    }
    Report[0] = Above_Standard(Report[0]);
    Report[1] = Above_Standard(Report[1]);
    if (Report[0] < 0 || Report[1] < 0) {
      int Fcntl_Error = errno;
      Close_Own();
      return Fail("fcntl", Fcntl_Error);
    }
  }
  Plan.Report_FD = Report[1];

  pid_t Pid = fork();
  if (Pid < 0) {
    int Error = errno;
    Close_Own();
    return Fail("fork", Error);
  }
  if (Pid == 0)
    Run_Child(Plan);
  // The group exists from here on, whichever of the two gets there first.
  if (Plan.New_Group)
    setpgid(Pid, Pid);

  if (Report[1] >= 0) {
    close(Report[1]);
    Report[1] = -1;
    Child_Failure Failure{};
    ssize_t N;
    do
      N = read(Report[0], &Failure, sizeof Failure);
    while (N < 0 && errno == EINTR);
    if (N == static_cast<ssize_t>(sizeof Failure)) {
      int Status;
      while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
      }
      Close_Own();
      return Fail(Call_Names[Failure.Call], Failure.Error);
    }
  }
  Close_Own();
  Result.Pid = Pid;
  return Result;
}

Start_Result Spawn_Process(const std::string &Program, const std::vector<std::string> &Argv)
{
  return Start_Process(Program, Argv);
}

bool Wait_Status::Exited() const { return WIFEXITED(Raw); }
int Wait_Status::Exit_Code() const { return WEXITSTATUS(Raw); }
bool Wait_Status::Signaled() const { return WIFSIGNALED(Raw); }
int Wait_Status::Signal() const { return WTERMSIG(Raw); }
bool Wait_Status::Core_Dumped() const { return WIFSIGNALED(Raw) && WCOREDUMP(Raw); }
bool Wait_Status::Stopped() const { return WIFSTOPPED(Raw); }

Wait_Result Wait_Process(Process_Id Pid, Resource_Times *Times)
{
  Wait_Result Result;
  int Status = 0;
  pid_t Got;
  struct rusage Usage {};
  do
    Got = Times != nullptr ? wait4(Pid, &Status, 0, &Usage) : waitpid(Pid, &Status, 0);
  while (Got < 0 && errno == EINTR);
  if (Got < 0) {
    Result.Error = errno;
    return Result;
  }
  Result.Pid = Got;
  Result.Status.Raw = Status;
  if (Times != nullptr) {
    Times->User_Seconds = static_cast<std::uint64_t>(Usage.ru_utime.tv_sec);
    Times->User_Microseconds = static_cast<std::uint64_t>(Usage.ru_utime.tv_usec);
    Times->System_Seconds = static_cast<std::uint64_t>(Usage.ru_stime.tv_sec);
    Times->System_Microseconds = static_cast<std::uint64_t>(Usage.ru_stime.tv_usec);
  }
  return Result;
}

Wait_Result Wait_Any_Process()
{
  // Looked at without being reaped, so that the handler stops signalling
  // it first.
  siginfo_t Info;
  int Got;
  do {
    Info.si_pid = 0;
    Got = waitid(P_ALL, 0, &Info, WEXITED | WNOWAIT);
  } while (Got < 0 && errno == EINTR);
  if (Got < 0) {
    Wait_Result Result;
    Result.Error = errno;
    return Result;
  }
  Stop_Passing_Signal_To(Info.si_pid);
  return Wait_Process(Info.si_pid);
}

Wait_Result Wait_Signalled_Child(Process_Id Pid, Resource_Times *Times)
{
  siginfo_t Info;
  while (waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  Stop_Passing_Signal_To(Pid);
  return Wait_Process(Pid, Times);
}

namespace {

// The directory of Path with its links resolved; empty when there is none.
std::string Real_Directory_Of(const std::string &Path)
{
  char Real[PATH_MAX];
  if (realpath(Path.c_str(), Real) == nullptr)
    return std::string();
  std::string Name = Real;
  return Name.substr(0, Name.rfind('/') + 1);
}

} // namespace

bool Of_This_Toolset(const std::string &Program)
{
  if (Program.find('/') == std::string::npos)
    return false;
  static const std::string Own = Real_Directory_Of("/proc/self/exe");
  return !Own.empty() && Real_Directory_Of(Program) == Own;
}

Start_Result Start_Waited_Process(const std::string &Program, const std::vector<std::string> &Argv,
                                  const Process_Options &Options)
{
  Process_Options Grouped = Options;
  Grouped.New_Process_Group = true;
  const bool Ours = Of_This_Toolset(Program);
  // Orphans are taken in before any can be left.
  Take_In_Orphans();
  const Ending_Signals_Held Held;
  Start_Result Result = Start_Process(Program, Argv, Grouped);
  if (Result)
    Pass_Signal_To(Result.Pid, true, true, Ours);
  return Result;
}

Run_Result Run_Process(const std::string &Program, const std::vector<std::string> &Argv,
                       const Process_Options &Options)
{
  Run_Result Result;
  // An ending signal reaches the child, and the process ends after it.
  Result.Start = Start_Waited_Process(Program, Argv, Options);
  if (Result.Start)
    Result.Wait = Wait_Signalled_Child(Result.Start.Pid);
  return Result;
}

bool Kill_Process(Process_Id Pid, int Signal)
{
  return kill(Pid, Signal) == 0;
}

std::string Signal_Description(int Signal)
{
  const char *Text = strsignal(Signal);
  return Text != nullptr ? Text : "Unknown signal " + std::to_string(Signal);
}

} // namespace Os
