#include "os/signals.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Os {
namespace {

constexpr int Handled_Count = static_cast<int>(std::size(Handled_Signals));

// What the installer found: -1 not asked yet, 1 ignored at start, 0 not.
int Start_Ignored[Handled_Count] = {-1, -1, -1, -1, -1, -1};
bool Installed = false;
volatile Ending_Action The_Action = nullptr;

int Handled_Index(int Signal) {
  for (int J = 0; J < Handled_Count; ++J)
    if (Handled_Signals[J] == Signal)
      return J;
  return -1;
}

// The files to remove. The paths are C strings that the handler may use;
// entries change only with the handled signals held.
struct Removal {
  Removal_Id Id;
  int Pid;
  bool At_Exit;
  char *Path;
};
// The registries are never destroyed: outputs held by static objects of
// the tools are abandoned at exit, after the statics of this file would be
// gone.
std::vector<Removal> &Removal_List() {
  static auto *const List = new std::vector<Removal>();
  return *List;
}
Removal_Id Last_Id = 0;
bool Exit_Removal_Installed = false;

struct Passed_Child {
  int Pid;
  bool Wait;
};
std::vector<Passed_Child> &Child_List() {
  static auto *const List = new std::vector<Passed_Child>();
  return *List;
}

void Remove_At_Exit() {
  const int Pid = static_cast<int>(::getpid());
  for (const Removal &R : Removal_List())
    if (R.At_Exit && R.Pid == Pid)
      ::unlink(R.Path);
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

extern "C" void On_Ending_Signal(int Signal) {
  const int Saved = errno;
  // A child writing one of the files ends first, so that nothing it writes
  // comes after their removal. The signals by which an output went away
  // end the children as a termination does.
  const int Passed = Signal == SIGPIPE || Signal == SIGXFSZ ? SIGTERM : Signal;
  const int Self = static_cast<int>(::getpid());
  for (const Passed_Child &C : Child_List())
    if (C.Pid > 0 && C.Pid != Self)
      ::kill(C.Pid, Passed);
  for (const Passed_Child &C : Child_List()) {
    if (!C.Wait || C.Pid <= 0 || C.Pid == Self)
      continue;
    int Status;
    while (::waitpid(C.Pid, &Status, 0) < 0 && errno == EINTR) {
    }
  }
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
  errno = Saved;
}

sigset_t Handled_Set() {
  sigset_t Set;
  sigemptyset(&Set);
  for (int Signal : Handled_Signals)
    sigaddset(&Set, Signal);
  return Set;
}

// Whether the process ignores Signal now.
bool Signal_Ignored(int Signal) {
  struct sigaction Action;
  return ::sigaction(Signal, nullptr, &Action) == 0 && (Action.sa_flags & SA_SIGINFO) == 0 &&
         Action.sa_handler == SIG_IGN;
}

} // namespace

bool Ignored_At_Start(int Signal) {
  const int J = Handled_Index(Signal);
  if (J < 0 || Start_Ignored[J] < 0)
    return Signal_Ignored(Signal);
  return Start_Ignored[J] == 1;
}

void Install_Ending_Signal_Handlers(Ending_Action Action) {
  The_Action = Action;
  if (Installed)
    return;
  Installed = true;
  struct sigaction New {};
  New.sa_handler = On_Ending_Signal;
  New.sa_flags = SA_RESTART;
  New.sa_mask = Handled_Set();
  for (int J = 0; J < Handled_Count; ++J) {
    struct sigaction Old {};
    if (::sigaction(Handled_Signals[J], nullptr, &Old) != 0)
      continue;
    // Ignored by whoever started this process (nohup, a background job,
    // a service manager): it stays ignored.
    Start_Ignored[J] = (Old.sa_flags & SA_SIGINFO) == 0 && Old.sa_handler == SIG_IGN ? 1 : 0;
    if (Start_Ignored[J] == 0)
      ::sigaction(Handled_Signals[J], &New, nullptr);
  }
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

Removal_Id Remove_On_Signal(const std::string &Path, bool At_Exit) {
  if (Path.empty())
    return 0;
  char *Copy = ::strdup(Absolute(Path).c_str());
  if (Copy == nullptr)
    return 0;
  const Ending_Signals_Held Held;
  if (At_Exit && !Exit_Removal_Installed) {
    Exit_Removal_Installed = true;
    std::atexit(Remove_At_Exit);
  }
  Removal_List().push_back(Removal{++Last_Id, static_cast<int>(::getpid()), At_Exit, Copy});
  return Last_Id;
}

void Forget_Removal(Removal_Id Id) {
  if (Id == 0)
    return;
  const Ending_Signals_Held Held;
  std::vector<Removal> &Removals = Removal_List();
  for (std::size_t J = 0; J < Removals.size(); ++J)
    if (Removals[J].Id == Id) {
      Free_Removal(Removals[J]);
      Removals.erase(Removals.begin() + static_cast<std::ptrdiff_t>(J));
      return;
    }
}

void Forget_Removal_Of(const std::string &Path) {
  std::vector<Removal> &Removals = Removal_List();
  if (Removals.empty() || Path.empty())
    return;
  const std::string Full = Absolute(Path);
  const Ending_Signals_Held Held;
  for (std::size_t J = Removals.size(); J-- > 0;)
    if (Full == Removals[J].Path) {
      Free_Removal(Removals[J]);
      Removals.erase(Removals.begin() + static_cast<std::ptrdiff_t>(J));
    }
}

void Remove_Registered_Files() {
  const int Saved = errno;
  const int Pid = static_cast<int>(::getpid());
  for (const Removal &R : Removal_List())
    if (R.Pid == Pid)
      ::unlink(R.Path);
  errno = Saved;
}

void Pass_Signal_To(int Pid, bool Wait) {
  const Ending_Signals_Held Held;
  Child_List().push_back(Passed_Child{Pid, Wait});
}

void Stop_Passing_Signal_To(int Pid) {
  const Ending_Signals_Held Held;
  std::vector<Passed_Child> &Children = Child_List();
  for (std::size_t J = 0; J < Children.size(); ++J)
    if (Children[J].Pid == Pid) {
      Children.erase(Children.begin() + static_cast<std::ptrdiff_t>(J));
      return;
    }
}

} // namespace Os
