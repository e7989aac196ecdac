#include "test_scratch.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
std::string Scratch;
pid_t Creator = 0;

void Remove_Scratch() {
  // Forked children (death tests) leave the directory to their parent.
  if (getpid() != Creator)
    return;
  std::error_code Ignored;
  std::filesystem::remove_all(Scratch, Ignored);
}
} // namespace

const char *zorv_test_scratch_dir() {
  if (Scratch.empty() || Creator != getpid()) {
    Creator = getpid();
    Scratch = std::string(ZORV_TEST_BUILD_DIR) + "/scratch/" + std::to_string(Creator);
    std::error_code Ignored;
    std::filesystem::remove_all(Scratch, Ignored);
    std::filesystem::create_directories(Scratch);
    static bool Registered = false;
    if (!Registered) {
      Registered = true;
      std::atexit(Remove_Scratch);
    }
  }
  return Scratch.c_str();
}
