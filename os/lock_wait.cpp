/*
 * Takes exclusive fcntl locks on whole files, at once or by waiting. The wait blocks in the kernel
 * until a one-second SIGALRM timer interrupts it, and then the holder is looked up and named on
 * standard error. The handler only sets a flag, which the waiting loop tests. The alarm's action,
 * the signal mask and the timer are borrowed from the process and put back when the timer object
 * is destroyed.
 */
#include "os/lock_wait.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/time.h>
#include <unistd.h>

namespace Os {
namespace {

volatile sig_atomic_t Alarm_Rang = 0;
void Woken(int) { Alarm_Rang = 1; }

// A timer of one second that interrupts a wait (no restart), and what it
// replaced, put back by its destructor.
class Second_Timer {
public:
  Second_Timer() {
    struct sigaction Alarm {};
    Alarm.sa_handler = Woken;
    sigemptyset(&Alarm.sa_mask);
    ::sigaction(SIGALRM, &Alarm, &Old_Action);
    sigset_t Only;
    sigemptyset(&Only);
    sigaddset(&Only, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &Only, &Old_Mask);
    Arm();
  }
  void Arm() {
    Alarm_Rang = 0;
    struct itimerval T {};
    // The interval stays zero, so the alarm rings once for each Arm.
    T.it_value.tv_sec = 1;
    ::setitimer(ITIMER_REAL, &T, Armed ? nullptr : &Old_Timer);
    Armed = true;
  }
  ~Second_Timer() {
    // The timer stops before the old action returns; an alarm of ours arriving after that could
    // meet the default action, which ends the process.
    const struct itimerval Stop {};
    ::setitimer(ITIMER_REAL, &Stop, nullptr);
    ::sigaction(SIGALRM, &Old_Action, nullptr);
    ::sigprocmask(SIG_SETMASK, &Old_Mask, nullptr);
    if (Old_Timer.it_value.tv_sec != 0 || Old_Timer.it_value.tv_usec != 0)
      ::setitimer(ITIMER_REAL, &Old_Timer, nullptr);
  }
  Second_Timer(const Second_Timer &) = delete;
  Second_Timer &operator=(const Second_Timer &) = delete;

private:
  struct sigaction Old_Action {};
  sigset_t Old_Mask;
  struct itimerval Old_Timer {};
  // Set by the first Arm, so that a later one does not overwrite the saved timer with our own.
  bool Armed = false;
};

void Write_Error_Line(const std::string &Text) {
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t W = ::write(2, Text.data() + Done, Text.size() - Done);
    if (W < 0 && errno == EINTR)
      continue;
    if (W <= 0)
      return;
    Done += static_cast<std::size_t>(W);
  }
}

} // namespace

int Try_Lock(int FD) {
  // Start and length stay zero, which locks from the first byte to the end however far the file
  // grows.
  struct flock Lock {};
  Lock.l_type = F_WRLCK;
  Lock.l_whence = SEEK_SET;
  int R;
  do
    R = ::fcntl(FD, F_SETLK, &Lock);
  while (R < 0 && errno == EINTR);
  if (R == 0 || errno == ENOLCK)
    return 1;
  return errno == EAGAIN || errno == EACCES ? 0 : -1;
}

std::string Lock_Wait_Text(const std::string &Name, pid_t Holder_Pid) {
  const std::string Who = Holder_Pid > 0 ? "process " + std::to_string(Holder_Pid)
                                         : std::string("a process whose id is not known");
  return "waiting for the lock of \"" + Name + "\", held by " + Who + "\n";
}

bool Wait_For_Lock(int FD, const std::string &Name) {
  struct flock Lock {};
  Lock.l_type = F_WRLCK;
  Lock.l_whence = SEEK_SET;
  auto Timer = std::make_unique<Second_Timer>();
  for (;;) {
    if (::fcntl(FD, F_SETLKW, &Lock) == 0 || errno == ENOLCK)
      return true;
    if (errno != EINTR)
      return false;
    // Some other signal's handler returned, or the notice is already written: just wait again.
    if (!Timer || Alarm_Rang == 0)
      continue;
    // A lock taken through an open file description has no process: the
    // kernel reports -1 for it.
    struct flock Holder = Lock;
    // F_GETLK overwrites its argument, so it gets a copy and Lock remains the request for the next
    // wait.
    if (::fcntl(FD, F_GETLK, &Holder) == 0 && Holder.l_type != F_UNLCK) {
      // Without the timer no further alarm breaks the wait, which keeps the notice to one line.
      Timer.reset();
      Write_Error_Line(Lock_Wait_Text(Name, Holder.l_pid));
    } else {
      Timer->Arm(); // let go meanwhile: the wait goes on as it began
    }
  }
}

} // namespace Os
