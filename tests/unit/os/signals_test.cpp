#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/process.hpp"
#include "os/signals.hpp"

namespace fs = std::filesystem;

// Every allocation of this test program is counted, so that a test can
// tell that the handler of the ending signals made none.
namespace {
unsigned long Allocations = 0;
// Out of line, so that the compiler does not pair a new with a free.
[[gnu::noinline]] void Release(void *P) noexcept { std::free(P); }
} // namespace

void *operator new(std::size_t Size) {
  ++Allocations;
  if (void *P = std::malloc(Size != 0 ? Size : 1))
    return P;
  throw std::bad_alloc();
}
void *operator new[](std::size_t Size) { return operator new(Size); }
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept {
  ++Allocations;
  return std::malloc(Size != 0 ? Size : 1);
}
void *operator new[](std::size_t Size, const std::nothrow_t &T) noexcept {
  return operator new(Size, T);
}
void operator delete(void *P) noexcept { Release(P); }
void operator delete[](void *P) noexcept { Release(P); }
void operator delete(void *P, std::size_t) noexcept { Release(P); }
void operator delete[](void *P, std::size_t) noexcept { Release(P); }
void operator delete(void *P, const std::nothrow_t &) noexcept { Release(P); }
void operator delete[](void *P, const std::nothrow_t &) noexcept { Release(P); }

namespace {

class Signals_Test : public ::testing::Test {
public:
  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) / "signals";
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  std::string P(const std::string &Name) const { return (Dir / Name).string(); }
  fs::path Dir;
protected:
};

void Write(const std::string &Path, const std::string &Text) {
  std::ofstream(Path) << Text;
}

std::set<std::string> Names_In(const fs::path &Dir) {
  std::set<std::string> Names;
  for (const auto &E : fs::directory_iterator(Dir))
    Names.insert(E.path().filename().string());
  return Names;
}

// Runs Body in a child process; its exit status, or minus the signal that
// ended it.
template <class F> int In_Child(F Body) {
  const pid_t Pid = ::fork();
  if (Pid == 0)
    ::_exit(Body());
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
}

// The allocations made before the signal; the action ends the process
// with the signal's number, or 99 when the handler allocated.
unsigned long Before_Signal = 0;
extern "C" void Report_Allocations(int Signal) {
  ::_exit(Allocations == Before_Signal ? Signal : 99);
}

enum class Ending { Signal, Exit, Remove_Call };

TEST_F(Signals_Test, OnlyTheFileRegisteredIsRemoved) {
  struct Case {
    const char *Name;
    std::function<void(const Signals_Test &)> Setup;
    std::set<std::string> Left;
  };
  const Case Cases[] = {
      {"the file registered", [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         Os::Remove_On_Signal(T.P("a"), true);
       }, {}},
      {"another file renamed over it", [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         Os::Remove_On_Signal(T.P("a"), true);
         Write(T.P("b"), "theirs\n");
         fs::rename(T.P("b"), T.P("a"));
       }, {"a"}},
      {"renamed over before it was registered by its maker's identity",
       [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         struct stat Made;
         ::stat(T.P("a").c_str(), &Made);
         Write(T.P("b"), "theirs\n");
         fs::rename(T.P("b"), T.P("a"));
         Os::Remove_On_Signal(T.P("a"), Made.st_dev, Made.st_ino, true);
       }, {"a"}},
      {"a name reserved for a child's output", [](const Signals_Test &T) {
         Os::Remove_On_Signal(T.P("a"), true);
         Write(T.P("a"), "what the child wrote\n");
       }, {}},
      {"forgotten by name", [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         Os::Remove_On_Signal(T.P("a"), true);
         Os::Forget_Removal_Of(T.P("a"));
       }, {"a"}},
      {"forgotten by its registration", [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         Os::Forget_Removal(Os::Remove_On_Signal(T.P("a"), true));
       }, {"a"}},
      {"a relative name, after a change of directory", [](const Signals_Test &T) {
         Write(T.P("a"), "mine\n");
         fs::current_path(T.Dir);
         Os::Remove_On_Signal("a", true);
         fs::current_path("/");
       }, {}},
  };
  for (const Case &C : Cases)
    for (Ending How : {Ending::Signal, Ending::Exit, Ending::Remove_Call}) {
      SCOPED_TRACE(std::string(C.Name) + (How == Ending::Signal ? ", signal"
                                          : How == Ending::Exit ? ", exit"
                                                                : ", removal call"));
      SetUp();
      const int Status = In_Child([&] {
        Os::Install_Ending_Signal_Handlers(Report_Allocations);
        C.Setup(*this);
        Before_Signal = Allocations;
        switch (How) {
        case Ending::Signal:
          ::raise(SIGTERM);
          return 90;
        case Ending::Exit:
          std::exit(0);
        case Ending::Remove_Call:
          Os::Remove_Registered_Files();
          return Allocations == Before_Signal ? 0 : 99;
        }
        return 91;
      });
      EXPECT_EQ(Status, How == Ending::Signal ? SIGTERM : 0);
      std::set<std::string> Left = C.Left;
      EXPECT_EQ(Names_In(Dir), Left);
    }
}

// A name handed to another program, and an executable a step may change:
// judged when the signal comes, never at exit.
TEST_F(Signals_Test, ANameHandedOnAndAFileAStepMayChange) {
  struct Case {
    const char *Name;
    std::function<void(const Signals_Test &)> Setup;
    std::set<std::string> Left_By_Signal;
  };
  auto Old_Program = [](const Signals_Test &T) {
    Write(T.P("main"), "program\n");
    const struct timespec Times[2] = {{1600000000, 0}, {1600000000, 0}};
    ::utimensat(AT_FDCWD, T.P("main").c_str(), Times, 0);
  };
  const Case Cases[] = {
      {"a temporary made anew by the program it was handed to", [](const Signals_Test &T) {
         Write(T.P("t"), "");
         Os::Remove_On_Signal_By_Name(T.P("t"), true);
         fs::remove(T.P("t"));
         Write(T.P("t"), "what the linker wrote\n");
       }, {}},
      {"an executable the step left as it was", [&](const Signals_Test &T) {
         Old_Program(T);
         Os::Remove_On_Signal_If_Changed(T.P("main"));
       }, {"main"}},
      {"an executable written in place, same size", [&](const Signals_Test &T) {
         Old_Program(T);
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         std::fstream(T.P("main"), std::ios::in | std::ios::out) << "PRO";
       }, {}},
      {"an executable made anew", [&](const Signals_Test &T) {
         Old_Program(T);
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         fs::remove(T.P("main"));
         Write(T.P("main"), "cut");
       }, {}},
      {"an executable where there was none", [](const Signals_Test &T) {
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         Write(T.P("main"), "cut");
       }, {}},
      {"a link the step made is no executable of its own", [](const Signals_Test &T) {
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         Write(T.P("elsewhere"), "theirs\n");
         fs::create_symlink("elsewhere", T.P("main"));
       }, {"elsewhere", "main"}},
      {"an executable written in place through a link to it", [](const Signals_Test &T) {
         Write(T.P("real"), "program\n");
         const struct timespec Times[2] = {{1600000000, 0}, {1600000000, 0}};
         ::utimensat(AT_FDCWD, T.P("real").c_str(), Times, 0);
         fs::create_symlink("real", T.P("main"));
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         std::fstream(T.P("main"), std::ios::in | std::ios::out) << "PRO";
       }, {"main"}},
      {"an executable left as it was behind a link", [](const Signals_Test &T) {
         Write(T.P("real"), "program\n");
         fs::create_symlink("real", T.P("main"));
         Os::Remove_On_Signal_If_Changed(T.P("main"));
       }, {"main", "real"}},
      {"an executable made where a dangling link leads", [](const Signals_Test &T) {
         fs::create_symlink("real", T.P("main"));
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         Write(T.P("main"), "cut");
       }, {"main"}},
      {"a link replaced by an executable made anew", [](const Signals_Test &T) {
         Write(T.P("real"), "program\n");
         fs::create_symlink("real", T.P("main"));
         Os::Remove_On_Signal_If_Changed(T.P("main"));
         fs::remove(T.P("main"));
         Write(T.P("main"), "cut");
       }, {"real"}},
      {"forgotten behind a link once the step ended", [](const Signals_Test &T) {
         Write(T.P("real"), "program\n");
         fs::create_symlink("real", T.P("main"));
         Os::Forget_Removal(Os::Remove_On_Signal_If_Changed(T.P("main")));
         std::fstream(T.P("main"), std::ios::in | std::ios::out) << "PRO";
       }, {"main", "real"}},
      {"a private directory filled by another program", [](const Signals_Test &T) {
         fs::create_directories(T.P("private"));
         Os::Remove_Directory_On_Signal(T.P("private"));
         Write(T.P("private/cc1.s"), "");
         Write(T.P("private/cc2.o"), "");
       }, {}},
      {"forgotten once the step ended", [&](const Signals_Test &T) {
         Old_Program(T);
         const Os::Removal_Id Id = Os::Remove_On_Signal_If_Changed(T.P("main"));
         Os::Forget_Removal(Id);
         std::fstream(T.P("main"), std::ios::in | std::ios::out) << "PRO";
       }, {"main"}},
  };
  for (const Case &C : Cases)
    for (Ending How : {Ending::Signal, Ending::Exit}) {
      SCOPED_TRACE(std::string(C.Name) + (How == Ending::Signal ? ", signal" : ", exit"));
      SetUp();
      const int Status = In_Child([&] {
        Os::Install_Ending_Signal_Handlers(Report_Allocations);
        C.Setup(*this);
        Before_Signal = Allocations;
        if (How == Ending::Exit)
          std::exit(0);
        ::raise(SIGTERM);
        return 90;
      });
      EXPECT_EQ(Status, How == Ending::Signal ? SIGTERM : 0);
      if (How == Ending::Signal)
        EXPECT_EQ(Names_In(Dir), C.Left_By_Signal);
      else if (std::string(C.Name).find("temporary") != std::string::npos ||
               std::string(C.Name).find("directory") != std::string::npos)
        EXPECT_EQ(Names_In(Dir), std::set<std::string>{}); // registered for the exit too
      else
        EXPECT_EQ(Names_In(Dir).count("main"), 1u); // never at exit
    }
}

// Set by SIGTERM in a process that called Catch_Term_Blocked.
volatile sig_atomic_t Term_Got = 0;

// Catches SIGTERM into Term_Got, doing nothing else with it (a program
// that goes on), and blocks it; the mask from before, for a sigsuspend
// that waits for it.
sigset_t Catch_Term_Blocked() {
  struct sigaction Catch {};
  Catch.sa_handler = [](int) { Term_Got = 1; };
  sigemptyset(&Catch.sa_mask);
  ::sigaction(SIGTERM, &Catch, nullptr);
  sigset_t Term, Old;
  sigemptyset(&Term);
  sigaddset(&Term, SIGTERM);
  ::sigprocmask(SIG_BLOCK, &Term, &Old);
  return Old;
}

// A child of the test's child that catches SIGTERM and does nothing with
// it (a linker that goes on); once it has got it, it sends the second
// signal to its parent. Its end closes the write end of Gone.
pid_t Start_Stubborn_Child(int Gone[2], int Second) {
  const pid_t Pid = ::fork();
  if (Pid != 0)
    return Pid;
  ::close(Gone[0]);
  const sigset_t Old = Catch_Term_Blocked();
  const pid_t Self = ::getpid();
  if (::write(Gone[1], &Self, sizeof Self) != sizeof Self)
    ::_exit(1);
  while (Term_Got == 0)
    ::sigsuspend(&Old);
  if (Second != 0)
    ::kill(::getppid(), Second);
  for (;;)
    ::pause();
}

TEST_F(Signals_Test, TheHandlerAllocatesNothingAndASecondSignalEndsTheWait) {
  struct Case {
    const char *Name;
    bool Files;
    bool Child;
    int Second; // sent by the child once the first reached it; 0: none
    int Ended_By;
  };
  const Case Cases[] = {
      {"nothing registered yet", false, false, 0, SIGTERM},
      {"files registered", true, false, 0, SIGTERM},
      {"a child that ignores the signal, then a second one", true, true, SIGINT, SIGINT},
      {"a child that ignores the signal, then the quit key", false, true, SIGQUIT, SIGQUIT},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    int Gone[2];
    ASSERT_EQ(::pipe(Gone), 0);
    const int Status = In_Child([&] {
      pid_t Child = 0;
      if (C.Child) {
        Child = Start_Stubborn_Child(Gone, C.Second);
        pid_t Ready;
        if (::read(Gone[0], &Ready, sizeof Ready) != sizeof Ready ||
            ::write(Gone[1], &Ready, sizeof Ready) != sizeof Ready)
          return 92;
      }
      ::close(Gone[0]);
      ::close(Gone[1]);
      Os::Install_Ending_Signal_Handlers(Report_Allocations);
      if (C.Files) {
        Write(P("a"), "mine\n");
        Os::Remove_On_Signal(P("a"), true);
        Os::Remove_On_Signal(P("b"));
      }
      if (Child != 0)
        Os::Pass_Signal_To(Child, true);
      Before_Signal = Allocations;
      ::raise(SIGTERM);
      return 90;
    });
    ::close(Gone[1]);
    EXPECT_EQ(Status, C.Ended_By);
    // The pipe comes to its end once every process that held it has
    // ended: the child that ignored the first signal is gone with the
    // test's child. Bounded, so that a failure ends the test.
    pid_t Child = 0;
    if (C.Child) {
      ASSERT_EQ(::read(Gone[0], &Child, sizeof Child), static_cast<ssize_t>(sizeof Child));
    }
    struct pollfd End {Gone[0], POLLIN, 0};
    char Byte;
    bool Ended = false;
    while (!Ended && ::poll(&End, 1, 30000) > 0)
      Ended = ::read(Gone[0], &Byte, 1) == 0;
    if (!Ended && Child > 0)
      ::kill(Child, SIGKILL);
    EXPECT_TRUE(Ended) << "a child of the test's child outlived it";
    ::close(Gone[0]);
    EXPECT_EQ(Names_In(Dir), std::set<std::string>{});
  }
}

// What a child waited for started goes with the program: a grandchild in
// the child's group that takes no notice of the signals (the second
// request kills the child's group, not the child alone), and one that left
// for a session of its own and was orphaned when the child ended (taken
// in, and ended before the program ends). The grandchild writes its
// process id, then asks the program to end.
TEST_F(Signals_Test, NothingAChildStartedOutlivesTheProgram) {
  struct Case {
    const char *Name;
    const char *Script;
  };
  const Case Cases[] = {
      {"a grandchild in the child's group that ignores the signals",
       "trap '' TERM INT; sh -c 'echo $$ > \"$PID_FILE\"; kill -TERM $TARGET; kill -INT $TARGET; "
       "exec sleep 1000' & wait"},
      {"a grandchild in a session of its own, orphaned",
       "setsid sh -c 'echo $$ > \"$PID_FILE\"; kill -TERM $TARGET; exec sleep 1000' & wait"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    const std::string Pid_File = P("grandchild");
    const int Status = In_Child([&] {
      Os::Install_Ending_Signal_Handlers();
      ::setenv("TARGET", std::to_string(::getpid()).c_str(), 1);
      ::setenv("PID_FILE", Pid_File.c_str(), 1);
      const Os::Start_Result S = Os::Start_Waited_Process("/bin/sh", {"sh", "-c", C.Script});
      if (!S)
        return 91;
      Os::Wait_Signalled_Child(S.Pid);
      return 90;
    });
    EXPECT_TRUE(Status == -SIGTERM || Status == -SIGINT) << Status;
    std::ifstream In(Pid_File);
    pid_t Grandchild = 0;
    ASSERT_TRUE(In >> Grandchild);
    const bool Left = ::kill(Grandchild, 0) == 0;
    EXPECT_FALSE(Left) << "the grandchild outlived the program";
    if (Left)
      ::kill(Grandchild, SIGKILL);
  }
}

// Whether Signal is pending for the whole process Pid, from /proc.
bool Pending(pid_t Pid, int Signal) {
  std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind("ShdPnd:", 0) == 0)
      return (std::stoull(Line.substr(7), nullptr, 16) >> (Signal - 1) & 1) != 0;
  return false;
}

// In a process that shares its parent's group, one signal can come twice
// (sent to the group and passed on by the parent): the first repeat of the
// first signal, which the parent sent, is the same request, and the next
// signal, another one, ends the wait. The child waited for catches SIGTERM
// and goes on; it sends the repeat, and once that has been taken, SIGINT.
// Asked twice by another process (the child sends both), the repeat is a
// second request, which ends the wait at once.
TEST_F(Signals_Test, ARepeatOfTheFirstSignalInTheParentsGroupIsOneRequest) {
  for (const bool From_Parent : {true, false}) {
    SCOPED_TRACE(From_Parent ? "the first from the parent" : "both from the child");
    int Gone[2], Ready[2], Go[2], Caught[2];
    ASSERT_EQ(::pipe(Gone), 0);
    ASSERT_EQ(::pipe(Ready), 0);
    ASSERT_EQ(::pipe(Go), 0);
    ASSERT_EQ(::pipe(Caught), 0);
    const pid_t Program = ::fork();
    if (Program == 0) {
      ::close(Ready[0]);
      if (::getpgid(::getppid()) != ::getpgrp())
        ::_exit(93);
      const pid_t Child = ::fork();
      if (Child == 0) {
        ::close(Gone[0]);
        ::close(Go[1]);
        ::close(Caught[0]);
        const sigset_t Old = Catch_Term_Blocked();
        if (::write(Caught[1], "c", 1) != 1)
          ::_exit(1);
        char Byte;
        if (::read(Go[0], &Byte, 1) != 1)
          ::_exit(1);
        const pid_t Parent = ::getppid();
        if (!From_Parent)
          ::kill(Parent, SIGTERM);
        while (Term_Got == 0)
          ::sigsuspend(&Old);
        while (Pending(Parent, SIGTERM)) {
        }
        ::kill(Parent, SIGTERM);
        if (From_Parent) {
          while (Pending(Parent, SIGTERM)) {
          }
          ::kill(Parent, SIGINT);
        }
        for (;;)
          ::pause();
      }
      ::close(Go[0]);
      ::close(Gone[0]);
      ::close(Gone[1]);
      ::close(Caught[1]);
      // The signal passed on finds the child catching it.
      char Set;
      if (::read(Caught[0], &Set, 1) != 1)
        ::_exit(92);
      {
        const Os::Ending_Signals_Held Held;
        Os::Install_Ending_Signal_Handlers();
        Os::Pass_Signal_To(Child, true, false);
        if (::write(Ready[1], "r", 1) != 1 || ::write(Go[1], "g", 1) != 1)
          ::_exit(91);
      }
      for (;;)
        ::pause();
    }
    ::close(Ready[1]);
    ::close(Gone[1]);
    ::close(Go[0]);
    ::close(Go[1]);
    ::close(Caught[0]);
    ::close(Caught[1]);
    char Byte;
    ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
    ::close(Ready[0]);
    if (From_Parent)
      ::kill(Program, SIGTERM);
    // Bounded, so that a failure ends the test.
    struct pollfd End {Gone[0], POLLIN, 0};
    bool Ended = false;
    while (!Ended && ::poll(&End, 1, 30000) > 0)
      Ended = ::read(Gone[0], &Byte, 1) == 0;
    ::close(Gone[0]);
    if (!Ended)
      ::kill(Program, SIGKILL);
    int Status = 0;
    while (::waitpid(Program, &Status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(Ended) << "the child outlived the program";
    ASSERT_TRUE(WIFSIGNALED(Status)) << Status;
    EXPECT_EQ(WTERMSIG(Status), From_Parent ? SIGINT : SIGTERM);
  }
}

// A child in the program's own group is none the run started (a shell's
// output filter that the program took over with the shell's process): it
// stays when the program ends by a signal, while the run's child goes.
TEST_F(Signals_Test, AChildInTheProgramsOwnGroupIsNotOfTheRun) {
  int Hold[2], Report[2];
  ASSERT_EQ(::pipe(Hold), 0);
  ASSERT_EQ(::pipe(Report), 0);
  const std::string Pid_File = P("child");
  const int Status = In_Child([&] {
    ::close(Report[0]);
    const pid_t Filter = ::fork();
    if (Filter == 0) {
      ::close(Hold[1]);
      char Byte;
      while (::read(Hold[0], &Byte, 1) > 0) {
      }
      ::_exit(0);
    }
    if (::write(Report[1], &Filter, sizeof Filter) != sizeof Filter)
      return 92;
    Os::Install_Ending_Signal_Handlers();
    ::setenv("TARGET", std::to_string(::getpid()).c_str(), 1);
    ::setenv("PID_FILE", Pid_File.c_str(), 1);
    const Os::Start_Result S = Os::Start_Waited_Process(
        "/bin/sh", {"sh", "-c", "echo $$ > \"$PID_FILE\"; kill -TERM $TARGET; exec sleep 1000"});
    if (!S)
      return 91;
    Os::Wait_Signalled_Child(S.Pid);
    return 90;
  });
  ::close(Report[1]);
  ::close(Hold[0]);
  EXPECT_EQ(Status, -SIGTERM);
  pid_t Filter = 0;
  ASSERT_EQ(::read(Report[0], &Filter, sizeof Filter), static_cast<ssize_t>(sizeof Filter));
  ::close(Report[0]);
  EXPECT_EQ(::kill(Filter, 0), 0) << "the program's own group was killed";
  // The filter ends at the end of its input.
  ::close(Hold[1]);
  std::ifstream In(Pid_File);
  pid_t Child = 0;
  ASSERT_TRUE(In >> Child);
  EXPECT_NE(::kill(Child, 0), 0) << "the run's child outlived the program";
}

} // namespace
