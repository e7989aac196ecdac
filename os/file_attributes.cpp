#include "os/file_attributes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Os {
namespace {

int Root_Override = -1;

bool Running_As_Root() {
  if (Root_Override >= 0)
    return Root_Override == 1;
  return ::geteuid() == 0;
}

void Fill_Status(const char *Name, File_Attributes &A) {
  if (A.Stat_Done)
    return;
  A.Stat_Done = 1;
  struct stat St;
  if (Name == nullptr || ::stat(Name, &St) != 0) {
    A.Error = Name == nullptr ? ENOENT : errno;
    A.Exists = 0;
    A.Regular = 0;
    A.Directory = 0;
    A.Mode = 0;
    A.Timestamp = Invalid_Time;
    A.Length = 0;
    // A dangling link is still a link.
    struct stat Lst;
    A.Symlink = (Name != nullptr && ::lstat(Name, &Lst) == 0 && S_ISLNK(Lst.st_mode)) ? 1 : 0;
    A.Readable = A.Writable = A.Executable = 0;
    return;
  }
  A.Error = 0;
  A.Exists = 1;
  A.Regular = S_ISREG(St.st_mode) ? 1 : 0;
  A.Directory = S_ISDIR(St.st_mode) ? 1 : 0;
  A.Mode = static_cast<std::uint32_t>(St.st_mode & 07777);
  A.Timestamp = static_cast<std::int64_t>(St.st_mtime);
  A.Length = static_cast<std::int64_t>(St.st_size);
}

bool Access(const char *Name, int Mode) {
  return Name != nullptr && ::faccessat(AT_FDCWD, Name, Mode, AT_EACCESS) == 0;
}

bool Writable_Given(const char *Name, std::uint32_t Mode_Bits) {
  if (!Access(Name, W_OK))
    return false;
  if (Running_As_Root() && (Mode_Bits & 0222) == 0)
    return false;
  return true;
}

} // namespace

void Set_Root_Override_For_Testing(int Override) { Root_Override = Override; }

bool File_Exists(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return A.Exists == 1;
}

bool Is_Regular_File(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return A.Regular == 1;
}

bool Is_Directory(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return A.Directory == 1;
}

bool Is_Symbolic_Link(const char *Name, File_Attributes &A) {
  if (A.Symlink < 0) {
    struct stat Lst;
    A.Symlink = (Name != nullptr && ::lstat(Name, &Lst) == 0 && S_ISLNK(Lst.st_mode)) ? 1 : 0;
  }
  return A.Symlink == 1;
}

bool Is_Readable_File(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  if (A.Readable < 0)
    A.Readable = Access(Name, R_OK) ? 1 : 0;
  return A.Readable == 1;
}

bool Is_Writable_File(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  if (A.Writable < 0)
    A.Writable = Writable_Given(Name, A.Mode) ? 1 : 0;
  return A.Writable == 1;
}

bool Is_Executable_File(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  if (A.Executable < 0)
    A.Executable = (A.Regular == 1 && Access(Name, X_OK)) ? 1 : 0;
  return A.Executable == 1;
}

std::int64_t File_Length(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return A.Length;
}

OS_Time File_Time_Stamp(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return A.Timestamp;
}

bool File_Exists(const char *Name) {
  File_Attributes A;
  return File_Exists(Name, A);
}

bool Is_Regular_File(const char *Name) {
  File_Attributes A;
  return Is_Regular_File(Name, A);
}

bool Is_Directory(const char *Name) {
  File_Attributes A;
  return Is_Directory(Name, A);
}

bool Is_Writable_File(const char *Name) {
  File_Attributes A;
  return Is_Writable_File(Name, A);
}

bool Is_Readable_File(const char *Name) {
  File_Attributes A;
  return Is_Readable_File(Name, A);
}

bool Is_Executable_File(const char *Name) {
  File_Attributes A;
  return Is_Executable_File(Name, A);
}

OS_Time File_Time_Stamp(const char *Name) {
  File_Attributes A;
  return File_Time_Stamp(Name, A);
}

bool Is_Searchable_Directory(const char *Name) {
  return Is_Directory(Name) && Access(Name, X_OK);
}

} // namespace Os
