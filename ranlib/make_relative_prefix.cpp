/*
 * Maps a configured directory to its counterpart beside the running program. The program is
 * located first, through PATH if its name has no directory part, and its path, the configured bin
 * directory and the wanted directory are split into components. The result climbs from the
 * program's directory to the part the two configured directories share, then descends to the
 * wanted one. Both public variants use the same routine and differ only in resolving links.
 */
#include "ranlib/make_relative_prefix.hpp"

#include "os/env.hpp"
#include "util/filenames.hpp"
#include "util/lrealpath.hpp"
#include "util/xmalloc.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Separators stay attached, so joining the components gives back the original text: "/usr//bin/ld"
// becomes "/", "usr//", "bin/" and "ld".
std::vector<std::string> split(const char *name)
{
  std::vector<std::string> dirs;
  const char *start = name;
  const char *p = name;
  while (*p != '\0') {
    if (*p == '/') {
      while (p[1] == '/')
        ++p;
      dirs.emplace_back(start, static_cast<std::size_t>(p + 1 - start));
      start = p + 1;
    }
    ++p;
  }
  if (p != start)
    dirs.emplace_back(start, static_cast<std::size_t>(p - start));
  return dirs;
}

bool executable_regular_file(const std::string &path)
{
  struct stat st;
  // The regular-file test is needed because access with X_OK also succeeds on searchable
  // directories.
  return access(path.c_str(), X_OK) == 0 && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

char *make_relative_prefix_1(const char *progname, const char *bin_prefix, const char *prefix,
                             bool resolve_links)
{
  if (progname == nullptr || bin_prefix == nullptr || prefix == nullptr)
    return nullptr;

  std::string program = progname;
  // Equal pointers mean that progname has no directory part, so PATH is searched as a shell would;
  // if nothing matches, the bare name is kept.
  if (lbasename(progname) == progname) {
    if (std::optional<std::string> path = Os::Getenv("PATH")) {
      std::size_t start = 0;
      for (;;) {
        std::size_t end = path->find(':', start);
        std::string element = path->substr(start, end == std::string::npos ? end : end - start);
        if (element.empty())
          element = "./";
        else if (element.back() != '/')
          element += '/';
        std::string candidate = element + progname;
        if (executable_regular_file(candidate)) {
          program = candidate;
          break;
        }
        if (end == std::string::npos)
          break;
        start = end + 1;
      }
    }
  }

  char *full = resolve_links ? lrealpath(program.c_str()) : xstrdup(program.c_str());
  if (full == nullptr)
    return nullptr;
  std::vector<std::string> prog_dirs = split(full);
  std::free(full);
  std::vector<std::string> bin_dirs = split(bin_prefix);
  if (prog_dirs.empty() || bin_dirs.empty())
    return nullptr;

  // The program's own name takes no part in the comparison.
  std::size_t n_prog = prog_dirs.size() - 1;
  std::size_t n_bin = bin_dirs.size();
  // Only equal depths can mean the configured place, so other depths skip the comparison.
  // Components are compared with their separators, so a final "bin" does not equal "bin/".
  if (n_prog == n_bin) {
    std::size_t i = 0;
    while (i < n_bin && filename_cmp(prog_dirs[i].c_str(), bin_dirs[i].c_str()) == 0)
      ++i;
    if (n_prog == 0 || i == n_bin)
      return nullptr;
  }

  std::vector<std::string> prefix_dirs = split(prefix);
  if (prefix_dirs.empty())
    return nullptr;
  std::size_t common = 0;
  while (common < n_bin && common < prefix_dirs.size() &&
         filename_cmp(bin_dirs[common].c_str(), prefix_dirs[common].c_str()) == 0)
    ++common;
  // With no shared leading component, not even the root, no climb could lead from one directory to
  // the other.
  if (common == 0)
    return nullptr;

  // For program "/opt/t/bin/ld", bin_prefix "/usr/bin" and prefix "/usr/lib", two components are
  // shared, "/" and "usr/". The result is "/opt/t/bin/", one "../" for "bin", then "lib":
  // "/opt/t/bin/../lib".
  std::string result;
  for (std::size_t i = 0; i < n_prog; ++i)
    result += prog_dirs[i];
  for (std::size_t i = common; i < n_bin; ++i)
    result += "../";
  for (std::size_t i = common; i < prefix_dirs.size(); ++i)
    result += prefix_dirs[i];
  return xstrdup(result.c_str());
}

} // namespace

char *make_relative_prefix(const char *progname, const char *bin_prefix, const char *prefix)
{
  return make_relative_prefix_1(progname, bin_prefix, prefix, true);
}

char *make_relative_prefix_ignore_links(const char *progname, const char *bin_prefix,
                                        const char *prefix)
{
  return make_relative_prefix_1(progname, bin_prefix, prefix, false);
}

char **split_directories(const char *name, int *ptr_num_dirs)
{
  std::vector<std::string> dirs = split(name);
  if (ptr_num_dirs != nullptr)
    *ptr_num_dirs = static_cast<int>(dirs.size());
  if (dirs.empty())
    return nullptr;
  // The extra slot holds the null that free_split_directories stops at.
  char **result = static_cast<char **>(xmalloc((dirs.size() + 1) * sizeof(char *)));
  for (std::size_t i = 0; i < dirs.size(); ++i)
    result[i] = xstrdup(dirs[i].c_str());
  result[dirs.size()] = nullptr;
  return result;
}

void free_split_directories(char **dirs)
{
  if (dirs == nullptr)
    return;
  for (char **p = dirs; *p != nullptr; ++p)
    std::free(*p);
  std::free(dirs);
}
