#include "temporaries.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/env.hpp"
#include "os/files.hpp"
#include "os/temp_files.hpp"

namespace Ruz {

namespace {

// What the handler reads: the files to remove and the running C compiler.
std::vector<std::string> Recorded;
volatile sig_atomic_t Child = 0; // 0: none

// Test hook: RUZ_STANDIN_INTERRUPT=<n> makes the compilation send itself
// the interrupt signal as soon as it has created its n-th file, before
// the file is recorded: the moment at which an interrupt would leave the
// file behind if it were handled at once.
int Created = 0;

int Interrupt_At() {
  static const int N = std::atoi(Os::Getenv_Or_Empty("RUZ_STANDIN_INTERRUPT").c_str());
  return N;
}

sigset_t Handled_Signals() {
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  sigaddset(&Set, SIGTERM);
  return Set;
}

// The two signals are held back for its lifetime, and handled when it
// ends.
class Signals_Blocked {
 public:
  Signals_Blocked() {
    const sigset_t Set = Handled_Signals();
    sigprocmask(SIG_BLOCK, &Set, &Old);
  }
  ~Signals_Blocked() { sigprocmask(SIG_SETMASK, &Old, nullptr); }
  Signals_Blocked(const Signals_Blocked &) = delete;
  Signals_Blocked &operator=(const Signals_Blocked &) = delete;

 private:
  sigset_t Old;
};

// Only async-signal-safe calls: the C compiler gets the same signal (so
// that it removes its own files) and is waited for, since it may still
// write the object; then the files go, and the compilation ends by the
// signal.
extern "C" void On_Signal(int Sig) {
  const pid_t C = static_cast<pid_t>(Child);
  if (C > 0) {
    kill(C, Sig);
    int Status;
    while (waitpid(C, &Status, 0) < 0 && errno == EINTR) {
    }
  }
  for (const std::string &F : Recorded) unlink(F.c_str());
  signal(Sig, SIG_DFL);
  raise(Sig);
}

}  // namespace

void Clean_Up_On_Interrupt() {
  struct sigaction Action {};
  Action.sa_handler = On_Signal;
  Action.sa_mask = Handled_Signals();
  Action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &Action, nullptr);
  sigaction(SIGTERM, &Action, nullptr);
}

std::string New_Temporary(const std::string &Dir) {
  Signals_Blocked Blocked;
  std::string Name;
  const Os::File_Descriptor FD = Os::Create_Temp_File(Dir, Name);
  if (++Created == Interrupt_At()) raise(SIGINT);
  if (FD == Os::Invalid_FD) return "";
  Os::Close(FD);
  Recorded.push_back(Dir + Name);
  return Recorded.back();
}

bool Move_Into_Place(const std::string &Temp, const std::string &Final) {
  Signals_Blocked Blocked;
  if (!Os::Rename_File(Temp, Final)) return false;
  for (std::string &F : Recorded)
    if (F == Temp) F = Final;
  return true;
}

void Remove_Temporary(const std::string &F) {
  Signals_Blocked Blocked;
  Os::Delete_File(F);
  std::erase(Recorded, F);
}

void Remove_Temporaries() {
  Signals_Blocked Blocked;
  for (const std::string &F : Recorded) Os::Delete_File(F);
  Recorded.clear();
}

void Keep_Outputs() {
  Signals_Blocked Blocked;
  Recorded.clear();
}

Os::Run_Result Run_C_Compiler(const std::vector<std::string> &Argv) {
  Os::Process_Options PO;
  PO.Search_Path = true;
  Os::Run_Result R;
  {
    Signals_Blocked Blocked;
    R.Start = Os::Start_Process(Argv[0], Argv, PO);
    if (!R.Start) return R;
    Child = R.Start.Pid;
  }
  // The compiler is waited for without being reaped, so that its process
  // id stays its own while the handler may still signal it.
  siginfo_t Info;
  while (waitid(P_PID, static_cast<id_t>(R.Start.Pid), &Info, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
  {
    Signals_Blocked Blocked;
    Child = 0;
  }
  R.Wait = Os::Wait_Process(R.Start.Pid);
  return R;
}

}  // namespace Ruz
