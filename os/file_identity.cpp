/*
 * Asks the file system which file a name leads to. One stat or lstat call gives the device and
 * inode that identify an existing file, while a separate walk reads symbolic links one at a time,
 * so it can also name a target that does not exist.
 */
#include "os/file_identity.hpp"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Os {

std::optional<File_Status> Status_Of(const std::string &Name, bool Follow_Links) {
  struct stat St;
  if (Name.empty() || (Follow_Links ? ::stat(Name.c_str(), &St) : ::lstat(Name.c_str(), &St)) != 0)
    return std::nullopt;
  File_Status S;
  S.Id = File_Id{St.st_dev, St.st_ino};
  S.Mode = St.st_mode;
  S.Links = St.st_nlink;
  S.Modified = static_cast<long long>(St.st_mtim.tv_sec);
  return S;
}

std::optional<File_Id> File_Id_Of(const std::string &Name, bool Follow_Links) {
  const std::optional<File_Status> S = Status_Of(Name, Follow_Links);
  if (!S)
    return std::nullopt;
  return S->Id;
}

std::string Led_To(const std::string &Name) {
  std::string File = Name;
  // At most forty links are followed; a chain that has not ended by then counts as a loop and
  // gives the empty string.
  for (int Links = 0; Links < 40; ++Links) {
    struct stat St;
    if (File.empty() || ::lstat(File.c_str(), &St) != 0 || !S_ISLNK(St.st_mode))
      return File;
    char Target[PATH_MAX];
    const ssize_t N = ::readlink(File.c_str(), Target, sizeof Target - 1);
    if (N <= 0)
      return File;
    Target[N] = 0;
    if (Target[0] == '/') {
      File = Target;
    } else {
      // Relative to the directory that holds the link, as the directory
      // itself resolves.
      const std::size_t Slash = File.rfind('/');
      // "d/l" gives "d", "/l" gives "/", and a bare "l" gives ".".
      std::string Dir = Slash == std::string::npos ? "." : File.substr(0, Slash == 0 ? 1 : Slash);
      char Real[PATH_MAX];
      if (::realpath(Dir.c_str(), Real) != nullptr)
        Dir = Real;
      File = (Dir == "/" ? Dir : Dir + "/") + Target;
    }
  }
  return std::string();
}

} // namespace Os
