#include "os/signals.hpp"

#include "os/file_identity.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Os {
namespace {

constexpr int Handled_Count = static_cast<int>(std::size(Handled_Signals));

// What the process found when it started: -1 not asked yet, 1 ignored, 0
// not. Asked before main runs, so that a signal the program itself ignores
// for a while (SIGPIPE while it writes a FIFO) is not taken for one that
// whoever started it ignores; asked again by the installer, which takes
// the dispositions as it finds them.
int Start_Ignored[Handled_Count] = {-1, -1, -1, -1, -1, -1};
bool Installed = false;
volatile Ending_Action The_Action = nullptr;

int Handled_Index(int Signal) {
  for (int J = 0; J < Handled_Count; ++J)
    if (Handled_Signals[J] == Signal)
      return J;
  return -1;
}

bool Ignored(const struct sigaction &Action) {
  return (Action.sa_flags & SA_SIGINFO) == 0 && Action.sa_handler == SIG_IGN;
}

void Ask_Start_Dispositions(bool Again = false) {
  for (int J = 0; J < Handled_Count; ++J) {
    if (Start_Ignored[J] >= 0 && !Again)
      continue;
    struct sigaction Old {};
    if (::sigaction(Handled_Signals[J], nullptr, &Old) == 0)
      Start_Ignored[J] = Ignored(Old) ? 1 : 0;
  }
}

[[maybe_unused]] const bool Start_Dispositions_Asked = (Ask_Start_Dispositions(), true);

// The files to remove. The paths are C strings that the handler may use;
// entries change only with the handled signals held.
// How a registered name is judged before its removal.
enum class Judged {
  Same_File,   // removed while it holds the file of Device and Inode
  Any_File,    // a reserved name: whatever it holds is removed
  If_Changed,  // removed when it holds a regular file that is not the one
               // found at the registration (Existed; Device, Inode, Size,
               // Time), or any regular file when nothing was there
  Directory,   // the directory of Device and Inode, emptied and removed
};

struct Removal {
  Removal_Id Id;
  int Pid;
  bool At_Exit;
  Judged How;
  dev_t Device;
  ino_t Inode;
  bool Existed;
  off_t Size;
  struct timespec Time;
  char *Path;
};

struct Passed_Child {
  int Owner; // the process that registered it (a forked child does not pass)
  int Pid;
  bool Wait;
  bool Group;
  bool Ends_Its_Own; // asked again, it ends its own children and itself at once
};

// The registries. Made by the installer or by the first registration,
// with the signals held, never by the handler, which allocates nothing;
// never destroyed, since outputs held by static objects of the tools are
// abandoned at exit, after the statics of this file would be gone.
std::vector<Removal> *Removals = nullptr;
std::vector<Passed_Child> *Children = nullptr;
Removal_Id Last_Id = 0;
bool Exit_Removal_Installed = false;
// Whether this process took in the orphans of its descendants (a child
// subreaper): from then on the handler ends every child it has before it
// ends the process.
volatile sig_atomic_t Takes_In_Orphans = 0; // the process id that did

void Make_Registries() {
  const Ending_Signals_Held Held;
  if (Removals == nullptr)
    Removals = new std::vector<Removal>();
  if (Children == nullptr)
    Children = new std::vector<Passed_Child>();
}

// Calls Each with the name of every entry of the directory open on Dir
// ("." and ".." among them). Only system calls: a handler may run it.
template <class Call> void For_Each_Entry(int Dir, Call Each) {
  alignas(8) char Buffer[4096];
  for (;;) {
    const long N = ::syscall(SYS_getdents64, Dir, Buffer, sizeof Buffer);
    if (N <= 0)
      return;
    for (long At = 0; At < N;) {
      const auto *E = reinterpret_cast<const struct dirent64 *>(Buffer + At);
      At += E->d_reclen;
      Each(static_cast<const char *>(E->d_name));
    }
  }
}

// Removes every entry of the directory at Path (none of them a directory)
// and then the directory, while it is the one of Device and Inode. Only
// system calls: a handler may run it.
void Empty_And_Remove(const char *Path, dev_t Device, ino_t Inode) {
  const int Dir = ::open(Path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Dir < 0)
    return;
  struct stat St;
  if (::fstat(Dir, &St) != 0 || St.st_dev != Device || St.st_ino != Inode) {
    ::close(Dir);
    return;
  }
  For_Each_Entry(Dir, [Dir](const char *Name) {
    if (Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0')))
      return;
    ::unlinkat(Dir, Name, 0);
  });
  ::close(Dir);
  ::rmdir(Path);
}

// Removes R's file when the name still holds the file registered.

void Remove_If_Same(const Removal &R) {
  struct stat St;
  switch (R.How) {
  case Judged::Directory:
    Empty_And_Remove(R.Path, R.Device, R.Inode);
    return;
  case Judged::Any_File:
    break;
  case Judged::Same_File:
    if (::lstat(R.Path, &St) != 0 || St.st_dev != R.Device || St.st_ino != R.Inode)
      return;
    break;
  case Judged::If_Changed:
    if (::lstat(R.Path, &St) != 0 || !S_ISREG(St.st_mode))
      return;
    if (R.Existed && St.st_dev == R.Device && St.st_ino == R.Inode && St.st_size == R.Size &&
        St.st_mtim.tv_sec == R.Time.tv_sec && St.st_mtim.tv_nsec == R.Time.tv_nsec)
      return;
    break;
  }
  ::unlink(R.Path);
}

void Remove_At_Exit() {
  const Ending_Signals_Held Held;
  const int Pid = static_cast<int>(::getpid());
  for (const Removal &R : *Removals)
    if (R.At_Exit && R.Pid == Pid)
      Remove_If_Same(R);
}

void Free_Removal(Removal &R) { std::free(R.Path); }

// Path as the handler can use it after a change of directory.
std::string Absolute(const std::string &Path) {
  if (Path.front() == '/')
    return Path;
  char Cwd[4096];
  if (::getcwd(Cwd, sizeof Cwd) == nullptr)
    return Path;
  return std::string(Cwd) + "/" + Path;
}

sigset_t Set_Of(const int *First, const int *Last) {
  sigset_t Set;
  sigemptyset(&Set);
  for (; First != Last; ++First)
    sigaddset(&Set, *First);
  return Set;
}

sigset_t Handled_Set() { return Set_Of(std::begin(Handled_Signals), std::end(Handled_Signals)); }

// The signals by which a user asks again, while the handler waits.
constexpr int Second_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The first signal handled (0: none), whether this process then shared
// its parent's process group (a signal sent to that group reaches both,
// and a parent that passes what it got on sends it here once more), and
// whether the parent sent it.
volatile sig_atomic_t First_Signal = 0;
volatile sig_atomic_t First_Shared_Group = 0;
volatile sig_atomic_t First_From_Parent = 0;
volatile sig_atomic_t Repeat_Taken = 0;

bool From_Parent(const siginfo_t *Info) {
  return Info != nullptr && Info->si_code <= 0 && Info->si_pid == ::getppid();
}

// A child killed or ended is waited for without being reaped: its process
// id (and its group's) stays its own until this process ends.
void Await(const Passed_Child &C) {
  siginfo_t Info;
  while (::waitid(P_PID, static_cast<id_t>(C.Pid), &Info, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
}

bool Is_Own_Child(const Passed_Child &C) {
  const int Self = static_cast<int>(::getpid());
  return C.Owner == Self && C.Pid > 0 && C.Pid != Self;
}

void Signal_Child(const Passed_Child &C, int Signal) {
  ::kill(C.Group ? -C.Pid : C.Pid, Signal);
}

// The last steps of the handler: the files, the program's action, and the
// end of the process by Signal.
[[noreturn]] void End_By(int Signal) {
  Remove_Registered_Files();
  if (The_Action != nullptr)
    The_Action(Signal);
  // Ended by the same signal, as the caller of this process expects.
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(Signal, &Default, nullptr);
  ::raise(Signal);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, Signal);
  ::sigprocmask(SIG_UNBLOCK, &Set, nullptr);
  // Only a signal that cannot end the process gets here.
  ::_exit(128 + Signal);
}

// Whether the process Pid catches Signal, from its status in /proc: then
// one of this toolset's programs ends by its own handler, which kills what
// it waits for and ends. A program of the toolset blocks the signal only
// for a moment (while it changes what its handler reads, or while the
// handler ends the process): the signal then comes once it is unblocked.
// Async-signal-safe calls only.
bool Catches(int Pid, int Signal) {
  char Path[40] = "/proc/";
  char Digits[16];
  int N = 0;
  for (unsigned V = static_cast<unsigned>(Pid); V != 0 || N == 0; V /= 10)
    Digits[N++] = static_cast<char>('0' + V % 10);
  int L = 6;
  while (N > 0)
    Path[L++] = Digits[--N];
  for (const char *T = "/status"; *T != 0; ++T)
    Path[L++] = *T;
  Path[L] = 0;
  const int FD = ::open(Path, O_RDONLY | O_CLOEXEC);
  if (FD < 0)
    return false;
  char Text[4096];
  ssize_t Got = 0, R;
  while (Got < static_cast<ssize_t>(sizeof Text) - 1 &&
         (R = ::read(FD, Text + Got, sizeof Text - 1 - static_cast<std::size_t>(Got))) > 0)
    Got += R;
  ::close(FD);
  Text[Got < 0 ? 0 : Got] = 0;
  // The mask of a line "<Key>\t<16 hex digits>".
  auto Mask = [&](const char *Key, unsigned long long &M) {
    const std::size_t K = std::strlen(Key);
    for (char *Line = Text; Line != nullptr && *Line != 0;) {
      if (std::strncmp(Line, Key, K) == 0) {
        M = 0;
        for (const char *C = Line + K; *C != 0 && *C != '\n'; ++C)
          if (*C >= '0' && *C <= '9')
            M = M * 16 + static_cast<unsigned>(*C - '0');
          else if (*C >= 'a' && *C <= 'f')
            M = M * 16 + static_cast<unsigned>(*C - 'a' + 10);
        return true;
      }
      Line = std::strchr(Line, '\n');
      if (Line != nullptr)
        ++Line;
    }
    return false;
  };
  unsigned long long Caught = 0;
  const unsigned long long Bit = 1ull << (Signal - 1);
  return Mask("SigCgt:", Caught) && (Caught & Bit) != 0;
}

// The number in Text from At on (decimal digits), and where it ends.
long Number_At(const char *&At) {
  long V = 0;
  while (*At >= '0' && *At <= '9')
    V = V * 10 + (*At++ - '0');
  return V;
}

// Kills (SIGKILL) every process whose parent is this one, outside this
// process's own group, and the group of each that leads one, from /proc;
// the number of them (ended ones not yet reaped among them). Every process
// the run started is in a group of the run's making; a child in this
// process's own group is none of them (one that the program it replaced
// had started, such as a shell's output filter) and stays.
// Async-signal-safe calls only.
int Kill_Own_Children() {
  int Count = 0;
  const int Self = static_cast<int>(::getpid());
  const int Own_Group = static_cast<int>(::getpgrp());
  const int Proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Proc < 0)
    return 0;
  For_Each_Entry(Proc, [&](const char *Name) {
    if (*Name < '1' || *Name > '9')
      return;
    char Path[64];
    int L = 0;
    for (const char *T = "/proc/"; *T != 0; ++T)
      Path[L++] = *T;
    for (const char *T = Name; *T != 0 && L < 40; ++T)
      Path[L++] = *T;
    for (const char *T = "/stat"; *T != 0; ++T)
      Path[L++] = *T;
    Path[L] = 0;
    const int FD = ::open(Path, O_RDONLY | O_CLOEXEC);
    if (FD < 0)
      return;
    char Text[512];
    const ssize_t Got = ::read(FD, Text, sizeof Text - 1);
    ::close(FD);
    if (Got <= 0)
      return;
    Text[Got] = 0;
    // "<pid> (<name>) <state> <parent> <group> ...": the name may hold
    // anything, the last parenthesis ends it.
    const char *Close = nullptr;
    for (const char *C = Text; *C != 0; ++C)
      if (*C == ')')
        Close = C;
    if (Close == nullptr || Close[1] != ' ' || Close[2] == 0 || Close[3] != ' ')
      return;
    const char *At_Number = Close + 4;
    const long Parent = Number_At(At_Number);
    if (*At_Number++ != ' ')
      return;
    const long Group = Number_At(At_Number);
    const char *At_Pid = Name;
    const long Pid = Number_At(At_Pid);
    if (Parent != Self || Pid <= 0 || Group == Own_Group)
      return;
    ++Count;
    if (Group == Pid)
      ::kill(static_cast<pid_t>(-Group), SIGKILL);
    ::kill(static_cast<pid_t>(Pid), SIGKILL);
  });
  ::close(Proc);
  return Count;
}

// Ends every process this one started that is still there: its children
// (the orphans of its descendants among them, given to this process) and
// the groups they lead, until none is left. Each one reaped may hand
// over its own children, which are ended in the next round.
void End_Every_Child() {
  for (;;) {
    if (Kill_Own_Children() == 0)
      return;
    int Status;
    pid_t Got;
    while ((Got = ::waitpid(-1, &Status, 0)) < 0 && errno == EINTR) {
    }
    if (Got < 0)
      return;
  }
}

// The ending requests being handled: the first passes the signal on and
// waits; a second one passes itself on to a child that catches it (one of
// this toolset's programs ends what it waits for at once) and kills every
// other child waited for; a third kills them all.
volatile sig_atomic_t Requests = 0;

extern "C" void On_Ending_Signal(int Signal, siginfo_t *Info, void *) {
  const int Saved = errno;
  if (Requests > 0) {
    // The same signal once more, while this process shares its parent's
    // group, the parent the sender of one of the two: one signal to the
    // group that the parent got too and passes on, or a parent that
    // signals both this process and its group (as a time limit or a
    // service stop does), is one request. A process that leads a group of
    // its own, and one asked twice by another process, gets every repeat
    // as a new request.
    if (Requests == 1 && Signal == First_Signal && First_Shared_Group != 0 && Repeat_Taken == 0 &&
        (First_From_Parent != 0 || From_Parent(Info))) {
      Repeat_Taken = 1;
      errno = Saved;
      return;
    }
  } else {
    First_Signal = Signal;
    First_Shared_Group = ::getpgid(::getppid()) == ::getpgrp() ? 1 : 0;
    First_From_Parent = From_Parent(Info) ? 1 : 0;
  }
  const int Request = Requests + 1;
  Requests = Request;
  bool Waits = false;
  if (Children != nullptr)
    for (const Passed_Child &C : *Children) {
      if (!Is_Own_Child(C))
        continue;
      if (Request == 1) {
        // A child writing one of the files ends first, so that nothing it
        // writes comes after their removal. The signals by which an output
        // went away end the children as a termination does.
        Signal_Child(C, Signal == SIGPIPE || Signal == SIGXFSZ ? SIGTERM : Signal);
      } else if (!C.Wait) {
        continue;
      } else if (Request == 2 && C.Ends_Its_Own && Catches(C.Pid, Signal)) {
        // A program of this toolset, asked again, kills what it waits for,
        // removes its own files and ends at once: what it started is
        // reached through it.
        ::kill(C.Pid, Signal);
      } else {
        // Nothing of the run goes on.
        Signal_Child(C, SIGKILL);
      }
      Waits = Waits || C.Wait;
    }
  if (Waits) {
    // A child may go on after the signal: the user can ask again meanwhile.
    const sigset_t Again = Set_Of(std::begin(Second_Signals), std::end(Second_Signals));
    if (Request < 3)
      ::sigprocmask(SIG_UNBLOCK, &Again, nullptr);
    for (const Passed_Child &C : *Children)
      if (C.Wait && Is_Own_Child(C))
        Await(C);
    ::sigprocmask(SIG_BLOCK, &Again, nullptr);
    // What is left of a group once its leader has ended (a program it
    // started that goes on after the signal) goes too; the leader, not
    // reaped, keeps the group's id from being taken meanwhile.
    for (const Passed_Child &C : *Children)
      if (C.Wait && C.Group && Is_Own_Child(C))
        ::kill(-C.Pid, SIGKILL);
  }
  // Whatever else of the run is left: the orphans of descendants that
  // ended (a program of this toolset killed before it could end its own
  // children, a link program that went before its linker).
  if (Takes_In_Orphans == ::getpid())
    End_Every_Child();
  End_By(Signal);
}

} // namespace

bool Ignored_At_Start(int Signal) {
  const int J = Handled_Index(Signal);
  if (J < 0) {
    struct sigaction Now {};
    return ::sigaction(Signal, nullptr, &Now) == 0 && Ignored(Now);
  }
  Ask_Start_Dispositions();
  return Start_Ignored[J] == 1;
}

void Install_Ending_Signal_Handlers(Ending_Action Action) {
  The_Action = Action;
  if (Installed)
    return;
  Installed = true;
  Make_Registries();
  Ask_Start_Dispositions(true);
  struct sigaction New {};
  New.sa_sigaction = On_Ending_Signal;
  New.sa_flags = SA_RESTART | SA_SIGINFO;
  New.sa_mask = Handled_Set();
  // Ignored by whoever started this process (nohup, a background job, a
  // service manager): it stays ignored.
  for (int J = 0; J < Handled_Count; ++J)
    if (Start_Ignored[J] == 0)
      ::sigaction(Handled_Signals[J], &New, nullptr);
}

// Holds nest: only the outermost one changes the mask.
namespace {
int Hold_Depth = 0;
} // namespace

Ending_Signals_Held::Ending_Signals_Held() {
  if (Hold_Depth++ > 0)
    return;
  const int Error = errno;
  const sigset_t Set = Handled_Set();
  ::sigprocmask(SIG_BLOCK, &Set, &Saved);
  errno = Error;
}

Ending_Signals_Held::~Ending_Signals_Held() {
  if (--Hold_Depth > 0)
    return;
  const int Error = errno;
  ::sigprocmask(SIG_SETMASK, &Saved, nullptr);
  errno = Error;
}

namespace {

// A new registration; with Same_As, one more file of that registration
// (forgotten with it).
Removal_Id Register(const std::string &Path, Judged How, const struct stat *St, bool At_Exit,
                    Removal_Id Same_As = 0) {
  if (Path.empty())
    return 0;
  char *Copy = ::strdup(Absolute(Path).c_str());
  if (Copy == nullptr)
    return 0;
  Make_Registries();
  const Ending_Signals_Held Held;
  if (At_Exit && !Exit_Removal_Installed) {
    Exit_Removal_Installed = true;
    std::atexit(Remove_At_Exit);
  }
  const Removal_Id Id = Same_As != 0 ? Same_As : ++Last_Id;
  Removal R{Id, static_cast<int>(::getpid()), At_Exit, How, 0, 0, St != nullptr, 0, {}, Copy};
  if (St != nullptr) {
    R.Device = St->st_dev;
    R.Inode = St->st_ino;
    R.Size = St->st_size;
    R.Time = St->st_mtim;
  }
  Removals->push_back(R);
  return Id;
}

} // namespace

Removal_Id Remove_On_Signal(const std::string &Path, bool At_Exit) {
  struct stat St;
  if (!Path.empty() && ::lstat(Path.c_str(), &St) == 0)
    return Register(Path, Judged::Same_File, &St, At_Exit);
  return Register(Path, Judged::Any_File, nullptr, At_Exit);
}

Removal_Id Remove_On_Signal(const std::string &Path, dev_t Device, ino_t Inode, bool At_Exit) {
  struct stat St {};
  St.st_dev = Device;
  St.st_ino = Inode;
  return Register(Path, Judged::Same_File, &St, At_Exit);
}

Removal_Id Remove_On_Signal_By_Name(const std::string &Path, bool At_Exit) {
  return Register(Path, Judged::Any_File, nullptr, At_Exit);
}

Removal_Id Remove_Directory_On_Signal(const std::string &Path) {
  struct stat St;
  if (Path.empty() || ::lstat(Path.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
    return 0;
  return Register(Path, Judged::Directory, &St, true);
}

void Remove_Directory_Now(const std::string &Path) {
  struct stat St;
  if (Path.empty() || ::lstat(Path.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
    return;
  Forget_Removal_Of(Path);
  Empty_And_Remove(Path.c_str(), St.st_dev, St.st_ino);
}

Removal_Id Remove_On_Signal_If_Changed(const std::string &Path) {
  if (Path.empty())
    return 0;
  // The name itself (a symbolic link replaced by a file made anew is a
  // change), and, where it is a symbolic link, the file it leads to now,
  // which a step writes through the link.
  const std::string Name = Absolute(Path);
  struct stat St;
  const bool Exists = ::lstat(Name.c_str(), &St) == 0;
  const Removal_Id Id = Register(Name, Judged::If_Changed, Exists ? &St : nullptr, false);
  if (Id == 0 || !Exists || !S_ISLNK(St.st_mode))
    return Id;
  const std::string File = Led_To(Name);
  if (!File.empty() && File != Name) {
    struct stat Led;
    const bool There = ::lstat(File.c_str(), &Led) == 0;
    Register(File, Judged::If_Changed, There ? &Led : nullptr, false, Id);
  }
  return Id;
}

void Forget_Removal(Removal_Id Id) {
  if (Id == 0)
    return;
  const Ending_Signals_Held Held;
  if (Removals == nullptr)
    return;
  // Every file of the registration.
  for (std::size_t J = Removals->size(); J-- > 0;)
    if ((*Removals)[J].Id == Id) {
      Free_Removal((*Removals)[J]);
      Removals->erase(Removals->begin() + static_cast<std::ptrdiff_t>(J));
    }
}

void Forget_Removal_Of(const std::string &Path) {
  if (Path.empty())
    return;
  const std::string Full = Absolute(Path);
  const Ending_Signals_Held Held;
  if (Removals == nullptr)
    return;
  for (std::size_t J = Removals->size(); J-- > 0;)
    if (Full == (*Removals)[J].Path) {
      Free_Removal((*Removals)[J]);
      Removals->erase(Removals->begin() + static_cast<std::ptrdiff_t>(J));
    }
}

void Remove_Registered_Files() {
  if (Removals == nullptr)
    return;
  const int Saved = errno;
  const int Pid = static_cast<int>(::getpid());
  for (const Removal &R : *Removals)
    if (R.Pid == Pid)
      Remove_If_Same(R);
  errno = Saved;
}

void Take_In_Orphans() {
  // Not inherited by a forked child: each process asks for itself.
  const int Self = static_cast<int>(::getpid());
  if (Takes_In_Orphans == Self)
    return;
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0)
    Takes_In_Orphans = Self;
}

void Pass_Signal_To(int Pid, bool Wait, bool Group, bool Ends_Its_Own) {
  Make_Registries();
  Take_In_Orphans();
  const Ending_Signals_Held Held;
  Children->push_back(Passed_Child{static_cast<int>(::getpid()), Pid, Wait, Group, Ends_Its_Own});
}

void Stop_Passing_Signal_To(int Pid) {
  const Ending_Signals_Held Held;
  if (Children == nullptr)
    return;
  for (std::size_t J = 0; J < Children->size(); ++J)
    if ((*Children)[J].Pid == Pid) {
      Children->erase(Children->begin() + static_cast<std::ptrdiff_t>(J));
      return;
    }
}

} // namespace Os
