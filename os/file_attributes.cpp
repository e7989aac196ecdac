#include "os/file_attributes.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Os {
namespace {

int Root_Override = -1;

// Who the process is, asked once: the identity does not change during a run.
struct Identity {
  uid_t Euid;
  gid_t Egid;
  std::vector<gid_t> Groups;
};

const Identity &Process_Identity() {
  static const Identity Id = [] {
    Identity I{::geteuid(), ::getegid(), {}};
    const int N = ::getgroups(0, nullptr);
    if (N > 0) {
      I.Groups.resize(static_cast<std::size_t>(N));
      const int Got = ::getgroups(N, I.Groups.data());
      I.Groups.resize(Got > 0 ? static_cast<std::size_t>(Got) : 0);
    }
    return I;
  }();
  return Id;
}

bool Running_As_Root() {
  if (Root_Override >= 0)
    return Root_Override == 1;
  return Process_Identity().Euid == 0;
}

bool In_Group(gid_t Gid) {
  const Identity &I = Process_Identity();
  return Gid == I.Egid || std::find(I.Groups.begin(), I.Groups.end(), Gid) != I.Groups.end();
}

// Writability from the permission bits of the status query, without a
// further system call: root needs any write bit, another user the bit of
// the class (owner, group, others) it falls in.
bool Write_Bits_Allow(const struct stat &St) {
  if (Running_As_Root())
    return (St.st_mode & 0222) != 0;
  if (St.st_uid == Process_Identity().Euid)
    return (St.st_mode & S_IWUSR) != 0;
  if (In_Group(St.st_gid))
    return (St.st_mode & S_IWGRP) != 0;
  return (St.st_mode & S_IWOTH) != 0;
}

void Fill_Missing(File_Attributes &A, int Error) {
  A.Stat_Done = 1;
  A.Error = static_cast<std::int16_t>(Error);
  A.Exists = 0;
  A.Regular = 0;
  A.Directory = 0;
  A.Mode = 0;
  A.Nanoseconds = 0;
  A.Timestamp = Invalid_Time;
  A.Length = 0;
  // Whether a dangling link is there is asked only by a caller that
  // wants to know (Is_Symbolic_Link).
  A.Readable = A.Writable = A.Executable = 0;
}

void Fill_Found(const struct stat &St, File_Attributes &A) {
  A.Stat_Done = 1;
  A.Error = 0;
  A.Exists = 1;
  A.Regular = S_ISREG(St.st_mode) ? 1 : 0;
  A.Directory = S_ISDIR(St.st_mode) ? 1 : 0;
  A.Mode = static_cast<std::uint16_t>(St.st_mode & 07777);
  A.Nanoseconds = static_cast<std::int32_t>(St.st_mtim.tv_nsec);
  A.Timestamp = static_cast<std::int64_t>(St.st_mtime);
  A.Length = static_cast<std::int64_t>(St.st_size);
  A.Writable = Write_Bits_Allow(St) ? 1 : 0;
}

void Fill_Status(const char *Name, File_Attributes &A) {
  if (A.Stat_Done)
    return;
  struct stat St;
  int Error = 0;
  if (Name == nullptr)
    Error = ENOENT;
  else
    Error = ::stat(Name, &St) == 0 ? 0 : errno;
  if (Error != 0)
    Fill_Missing(A, Error);
  else
    Fill_Found(St, A);
}

bool Access(const char *Name, int Mode) {
  return Name != nullptr && ::faccessat(AT_FDCWD, Name, Mode, AT_EACCESS) == 0;
}

} // namespace

void Set_Root_Override_For_Testing(int Override) { Root_Override = Override; }

bool Leads_To_No_File(int Error) {
  return Error == ENOENT || Error == ENOTDIR || Error == ENAMETOOLONG || Error == ELOOP;
}

int Open_Regular_File(const char *Name, File_Attributes &A) {
  if (Name == nullptr || A.Stat_Done) {
    Fill_Status(Name, A);
    return -1;
  }
  // Not blocking: a pipe of that name is told apart without a writer.
  int FD;
  do {
    FD = ::open(Name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (FD < 0 && errno == EINTR);
  if (FD < 0) {
    // Where the path does not lead to a file, the status query would have
    // failed the same way; otherwise (no right to read, say) it is asked.
    const int Error = errno;
    if (Leads_To_No_File(Error))
      Fill_Missing(A, Error);
    else
      Fill_Status(Name, A);
    return -1;
  }
  struct stat St;
  if (::fstat(FD, &St) != 0) {
    ::close(FD);
    Fill_Status(Name, A);
    return -1;
  }
  Fill_Found(St, A);
  if (A.Regular != 1) {
    ::close(FD);
    return -1;
  }
  // The flag that let a pipe be opened is kept: it changes nothing for
  // the reads of a regular file.
  return FD;
}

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

Precise_Time Precise_Time_Of(const File_Attributes &A) {
  if (!A.Stat_Done || A.Timestamp == Invalid_Time)
    return No_Precise_Time;
  return Precise_Time{A.Timestamp, A.Nanoseconds};
}

Precise_Time File_Precise_Time(const char *Name, File_Attributes &A) {
  Fill_Status(Name, A);
  return Precise_Time_Of(A);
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
