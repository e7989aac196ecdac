#include "os/file_identity.hpp"

#include <sys/stat.h>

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

} // namespace Os
