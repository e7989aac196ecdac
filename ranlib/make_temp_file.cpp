#include "ranlib/make_temp_file.hpp"

#include "os/env.hpp"
#include "util/concat.hpp"
#include "util/xexit.hpp"
#include "util/xmalloc.hpp"
#include "util/xstrerror.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char *memoized_tmpdir = nullptr;

bool usable_dir(const char *dir)
{
  struct stat st;
  return dir != nullptr && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         access(dir, R_OK | W_OK | X_OK) == 0;
}

} // namespace

const char *choose_tmpdir()
{
  if (memoized_tmpdir != nullptr)
    return memoized_tmpdir;
  std::string chosen;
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
  int fd = mkstemps(name, static_cast<int>(std::strlen(suffix)));
  if (fd < 0 || close(fd) != 0) {
    std::fprintf(stderr, "Cannot create temporary file in %s: %s\n", base, xstrerror(errno));
    xexit(1);
  }
  return name;
}
