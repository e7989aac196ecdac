/*
 * Creates uniquely named files in a temporary directory that is chosen once and then remembered. A
 * name is built from that directory, a fixed stem and the caller's suffix; its placeholder is then
 * filled with fresh characters until a creation succeeds. Each new file is registered for removal
 * on an ending signal before its descriptor is returned.
 */
#include "ranlib/make_temp_file.hpp"

#include "os/env.hpp"
#include "os/files.hpp"
#include "os/signals.hpp"
#include "util/concat.hpp"
#include "util/xexit.hpp"
#include "util/xmalloc.hpp"
#include "util/xstrerror.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the first choose_tmpdir call and returned to every later caller, so callers must not free
// it, and later changes to the environment have no effect.
char *memoized_tmpdir = nullptr;

bool usable_dir(const char *dir)
{
  struct stat st;
  return dir != nullptr && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         access(dir, R_OK | W_OK | X_OK) == 0;
}

// The next of the process's sequence of unique characters: a mixed
// counter, started from the process id and the clock.
std::uint64_t next_unique()
{
  static std::uint64_t state =
      static_cast<std::uint64_t>(getpid()) << 32 ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  state += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

} // namespace

int make_unique_file(char *pattern, int suffix_length)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::size_t length = std::strlen(pattern);
  // The length is tested first so that the pointer arithmetic cannot reach before the start of
  // pattern. For "ccXXXXXX.o" with suffix_length 2, the placeholder starts at 10 - 2 - 6 = 2.
  if (suffix_length < 0 || length < static_cast<std::size_t>(suffix_length) + 6 ||
      std::strncmp(pattern + length - suffix_length - 6, "XXXXXX", 6) != 0) {
    errno = EINVAL;
    return -1;
  }
  char *unique = pattern + length - suffix_length - 6;
  // As many tries as the C library's unique-file routine makes.
  for (int attempt = 0; attempt < 62 * 62 * 62; ++attempt) {
    std::uint64_t v = next_unique();
    // Six base-62 digits of the value are written, lowest first, over the previous attempt's
    // characters.
    for (int i = 0; i < 6; ++i, v /= 62)
      unique[i] = letters[v % 62];
    // Registered before a signal can end the process with the file made.
    const Os::Ending_Signals_Held held;
    int fd = Os::Create_New_File(pattern, 0600);
    if (fd >= 0) {
      struct stat made;
      // Device and inode identify the file just made, beyond its name; without them it is
      // registered by name alone.
      if (fstat(fd, &made) == 0)
        Os::Remove_On_Signal(pattern, made.st_dev, made.st_ino);
      else
        Os::Remove_On_Signal(pattern);
      return fd;
    }
    // Only a name already taken is worth another try; any other error would recur, so it goes back
    // to the caller in errno.
    if (errno != EEXIST)
      return -1;
  }
  errno = EEXIST;
  return -1;
}

const char *choose_tmpdir()
{
  if (memoized_tmpdir != nullptr)
    return memoized_tmpdir;
  std::string chosen;
  // A variable that is unset or names an unusable directory is passed over, and the next one is
  // tried.
  for (const char *variable : {"TMPDIR", "TMP", "TEMP"}) {
    std::optional<std::string> value = Os::Getenv(variable);
    if (value && usable_dir(value->c_str())) {
      chosen = *value;
      break;
    }
  }
  if (chosen.empty()) {
    for (const char *dir : {"/tmp", "/var/tmp", "/usr/tmp"})
      if (usable_dir(dir)) {
        chosen = dir;
        break;
      }
  }
  if (chosen.empty())
    chosen = ".";
  // The slash is required because make_temp_file appends the file name directly.
  if (chosen.back() != '/')
    chosen += '/';
  memoized_tmpdir = xstrdup(chosen.c_str());
  return memoized_tmpdir;
}

char *make_temp_file(const char *suffix)
{
  if (suffix == nullptr)
    suffix = "";
  const char *base = choose_tmpdir();
  char *name = concat(base, "ccXXXXXX", suffix, nullptr);
  int fd = make_unique_file(name, static_cast<int>(std::strlen(suffix)));
  // Only the name is handed back, so the descriptor is closed here, and a failed close is as fatal
  // as a failed creation.
  if (fd < 0 || !Os::Close(fd)) {
    std::fprintf(stderr, "Cannot create temporary file in %s: %s\n", base, xstrerror(errno));
    xexit(1);
  }
  return name;
}
