#include "test_scratch.hpp"

#include <unistd.h>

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
