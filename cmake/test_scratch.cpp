/*
 * Gives each test process a scratch directory named after its process id, and runs test code
 * without super-user rights. The directory is created at the first request and removed at exit by
 * the process recorded as Creator; a forked child that asks for one gets its own.
 */
#include "test_scratch.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
// Function-local, so that tests may ask for the directory during static
// initialisation.
struct Scratch_State {
  std::string Dir;
  pid_t Creator = 0;
};

Scratch_State &State() {
  // Never deleted, so the state can still be used by exit handlers and late static destructors.
  static Scratch_State *S = new Scratch_State;
  return *S;
}

void Remove_Scratch() {
  // Forked children (death tests) leave the directory to their parent.
  if (getpid() != State().Creator)
    return;
  std::error_code Ignored;
  std::filesystem::remove_all(State().Dir, Ignored);
}
} // namespace

const char *zorv_test_scratch_dir() {
  Scratch_State &S = State();
  if (S.Dir.empty() || S.Creator != getpid()) {
    // A forked child inherits the exit handler, so only the very first request registers it.
    const bool First = S.Creator == 0;
    S.Creator = getpid();
    S.Dir = std::string(ZORV_TEST_BUILD_DIR) + "/scratch/" + std::to_string(S.Creator);
    std::error_code Ignored;
    std::filesystem::remove_all(S.Dir, Ignored);
    std::filesystem::create_directories(S.Dir);
    if (First)
      std::atexit(Remove_Scratch);
  }
  return S.Dir.c_str();
}

bool zorv_test_as_ordinary_user(const std::function<void()> &Body) {
  if (::geteuid() != 0) {
    Body();
    return true;
  }
  const struct passwd *Nobody = ::getpwnam("nobody");
  if (Nobody == nullptr)
    return false;
  const uid_t Uid = Nobody->pw_uid;
  const gid_t Gid = Nobody->pw_gid;
  const std::string Dir = zorv_test_scratch_dir();
  // Output still buffered at the fork would otherwise be written by both processes.
  std::fflush(nullptr);
  const pid_t Pid = ::fork();
  if (Pid < 0)
    return false;
  if (Pid == 0) {
    // The parent's scratch directory stays the one the test uses.
    State().Creator = ::getpid();
    // The groups go first: after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0 ||
        ::access(Dir.c_str(), X_OK) != 0)
      ::_exit(77);
    Body();
    // _exit neither flushes streams nor runs exit handlers, so the flush is explicit.
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77)
    return false;
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
      << "the part run as an ordinary user failed (status " << Status << ")";
  return true;
}
