// Runs a command as a child and reports what the system accounted to that
// child alone, for the whole-process benchmarks (bench/benchlib.py):
//
//     counted_run FD PROGRAM [ARG ...]
//
// writes one line "<wall s> <user s> <system s> <peak KiB> <status>" to the
// open descriptor FD once the child is reaped, and ends with status 0 (the
// child's own status is the last field: its exit code, or 128 + the signal
// that ended it, or 127 when it could not be started). The wall time runs
// from just before the start to just after the reaping.
//
// A child started straight from the interpreter that runs the benchmarks
// would count the interpreter's pages in its peak, as it took them over
// until its exec: started from this small program, it counts only its own.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

double Seconds(const timeval &T) { return static_cast<double>(T.tv_sec) + T.tv_usec / 1e6; }

double Now() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<double>(T.tv_sec) + T.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fputs("usage: counted_run FD PROGRAM [ARG ...]\n", stderr);
    return 2;
  }
  char *End = nullptr;
  const long Fd = std::strtol(argv[1], &End, 10);
  if (End == argv[1] || *End != '\0' || Fd < 0) {
    std::fputs("counted_run: FD must be a descriptor number\n", stderr);
    return 2;
  }
  // The child does not inherit the report's descriptor.
  if (Fd > 2)
    fcntl(static_cast<int>(Fd), F_SETFD, FD_CLOEXEC);

  const double Start = Now();
  pid_t Pid;
  int Status = 0;
  rusage Usage{};
  const int Error = posix_spawnp(&Pid, argv[2], nullptr, nullptr, argv + 2, environ);
  int Code = 127;
  if (Error == 0) {
    pid_t Got;
    do
      Got = wait4(Pid, &Status, 0, &Usage);
    while (Got < 0 && errno == EINTR);
    if (Got == Pid)
      Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  } else {
    std::fprintf(stderr, "counted_run: cannot start %s\n", argv[2]);
  }
  const double Wall = Now() - Start;
  char Line[160];
  const int N = std::snprintf(Line, sizeof Line, "%.6f %.6f %.6f %ld %d\n", Wall,
                              Seconds(Usage.ru_utime), Seconds(Usage.ru_stime),
                              static_cast<long>(Usage.ru_maxrss), Code);
  if (N <= 0 || write(static_cast<int>(Fd), Line, static_cast<std::size_t>(N)) != N)
    return 1;
  return 0;
}
