#include "os/output_file.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/temp_files.hpp"

namespace Os {
namespace {

// The outputs of this process that are open, newest first.
Output_File *First_Open = nullptr;
bool Exit_Handler_Installed = false;

void Remove_At_Exit() { Remove_Output_Temporaries(); }

// While a FIFO or socket is open as an output, a reader that goes away
// makes the writes fail with EPIPE, reported as any failed write, instead
// of ending the process by the signal.
int Pipes_Open = 0;
struct sigaction Saved_Pipe_Action;

void Hold_Pipe_Signal() {
  if (Pipes_Open++ > 0)
    return;
  struct sigaction Ignore {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  ::sigaction(SIGPIPE, &Ignore, &Saved_Pipe_Action);
}

void Release_Pipe_Signal() {
  if (Pipes_Open > 0 && --Pipes_Open == 0)
    ::sigaction(SIGPIPE, &Saved_Pipe_Action, nullptr);
}

// Symbolic links followed before a name is taken for a loop.
constexpr int Max_Links = 40;

std::string Directory_Of(const std::string &Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos)
    return std::string();
  return Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

std::string Join(const std::string &Dir, const std::string &Name) {
  if (Dir.empty())
    return Name;
  return Dir.back() == '/' ? Dir + Name : Dir + "/" + Name;
}

// What a name comes to once its symbolic links are followed.
enum class Kind { Missing, Regular, Other };

// Follows the links of Path in place; false with errno set when a name on
// the way cannot be looked at or Path is a directory.
bool Resolve(std::string &Path, Kind &K, struct stat &St) {
  for (int Links = 0; Links <= Max_Links; ++Links) {
    if (::lstat(Path.c_str(), &St) != 0) {
      if (errno != ENOENT)
        return false;
      K = Kind::Missing;
      return true;
    }
    if (S_ISLNK(St.st_mode)) {
      char Buffer[PATH_MAX];
      const ssize_t Len = ::readlink(Path.c_str(), Buffer, sizeof Buffer);
      if (Len < 0)
        return false;
      if (static_cast<std::size_t>(Len) >= sizeof Buffer) {
        errno = ENAMETOOLONG;
        return false;
      }
      const std::string Target(Buffer, static_cast<std::size_t>(Len));
      Path = Target.front() == '/' ? Target : Join(Directory_Of(Path), Target);
      continue;
    }
    if (S_ISDIR(St.st_mode)) {
      errno = EISDIR;
      return false;
    }
    K = S_ISREG(St.st_mode) ? Kind::Regular : Kind::Other;
    return true;
  }
  errno = ELOOP;
  return false;
}

unsigned Process_Mask() {
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return static_cast<unsigned>(Mask);
}

// Creates a new file beside Target, usable by its owner only; Name
// receives its path.
File_Descriptor Create_Beside(const std::string &Target, std::string &Name) {
  const std::string Base = Target + ".tmp" + std::to_string(::getpid());
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Name = Attempt == 0 ? Base : Base + "_" + std::to_string(Attempt);
    const File_Descriptor FD = Create_New_File(Name, 0600);
    if (FD != Invalid_FD)
      return FD;
    if (errno == ENAMETOOLONG) {
      // The target's name leaves no room for a suffix: a short name in
      // the same directory.
      std::string Simple;
      const File_Descriptor Short = Create_Temp_File(Directory_Of(Target), Simple);
      if (Short == Invalid_FD) {
        Name.clear();
        return Invalid_FD;
      }
      Name = Join(Directory_Of(Target), Simple);
      return Short;
    }
    if (errno != EEXIST)
      break;
  }
  Name.clear();
  return Invalid_FD;
}

} // namespace

Output_File::~Output_File() { Abandon(); }

void Output_File::Link() {
  if (!Exit_Handler_Installed) {
    Exit_Handler_Installed = true;
    std::atexit(Remove_At_Exit);
  }
  Prev_Open = nullptr;
  Next_Open = First_Open;
  if (First_Open != nullptr)
    First_Open->Prev_Open = this;
  First_Open = this;
}

void Output_File::Unlink() {
  if (Prev_Open != nullptr)
    Prev_Open->Next_Open = Next_Open;
  else if (First_Open == this)
    First_Open = Next_Open;
  if (Next_Open != nullptr)
    Next_Open->Prev_Open = Prev_Open;
  Prev_Open = Next_Open = nullptr;
}

void Output_File::Drop_Pipe_Signal() {
  if (Holds_Pipe_Signal)
    Release_Pipe_Signal();
  Holds_Pipe_Signal = false;
}

void Output_File::Fail_With(int Errno) {
  if (Error_Value == 0)
    Error_Value = Errno;
}

void Output_File::Note_Error(int Errno) { Fail_With(Errno != 0 ? Errno : EIO); }

bool Output_File::Open(const std::string &Name, unsigned New_Permissions,
                       bool Replace_Unwritable) {
  Abandon();
  Given_Name = Name;
  Target_Name.clear();
  Temp_Name.clear();
  In_Place = false;
  Error_Value = 0;

  std::string Path = Name;
  Kind K = Kind::Missing;
  struct stat St;
  if (Name.empty()) {
    errno = ENOENT;
  } else if (Resolve(Path, K, St)) {
    if (K == Kind::Other) {
      int FD;
      do {
        FD = ::open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      } while (FD < 0 && errno == EINTR);
      if (FD >= 0) {
        FD_Value = FD;
        In_Place = true;
        Target_Name = Path;
        struct stat Opened;
        Holds_Pipe_Signal = ::fstat(FD, &Opened) == 0 &&
                            (S_ISFIFO(Opened.st_mode) || S_ISSOCK(Opened.st_mode));
        if (Holds_Pipe_Signal)
          Hold_Pipe_Signal();
      }
    } else if (K == Kind::Regular && !Replace_Unwritable &&
               ::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0) {
      // Refused as writing it in place would be.
    } else {
      std::string Temp;
      const File_Descriptor FD = Create_Beside(Path, Temp);
      if (FD != Invalid_FD) {
        const int Saved = errno;
        if (K == Kind::Regular) {
          // Ownership is kept where the process may keep it; the set-id
          // bits are not carried over.
          if ((St.st_uid != ::geteuid() || St.st_gid != ::getegid()) &&
              ::fchown(FD, St.st_uid, St.st_gid) != 0) {
            // Not ours to give away: the new file stays the process's.
          }
          ::fchmod(FD, St.st_mode & 0777);
        } else {
          ::fchmod(FD, static_cast<mode_t>(New_Permissions & ~Process_Mask() & 0777));
        }
        errno = Saved;
        FD_Value = FD;
        Target_Name = Path;
        Temp_Name = Temp;
      }
    }
  }
  if (FD_Value == Invalid_FD) {
    const int Saved = errno != 0 ? errno : EIO;
    Error_Value = Saved;
    errno = Saved;
    return false;
  }
  Owner_Pid = static_cast<int>(::getpid());
  Link();
  return true;
}

bool Output_File::Write(const void *Data, std::size_t Count) {
  if (FD_Value == Invalid_FD) {
    Fail_With(EBADF);
    return false;
  }
  if (Error_Value != 0)
    return false;
  const auto *P = static_cast<const char *>(Data);
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t W = ::write(FD_Value, P + Done, Count - Done);
    if (W < 0 && errno == EINTR)
      continue;
    if (W <= 0) {
      Fail_With(W < 0 ? errno : ENOSPC);
      return false;
    }
    Done += static_cast<std::size_t>(W);
  }
  return true;
}

bool Output_File::Write(std::string_view Text) { return Write(Text.data(), Text.size()); }

bool Output_File::Close() {
  if (FD_Value == Invalid_FD) {
    if (!Closed)
      Fail_With(EBADF);
    errno = Error_Value;
    return Error_Value == 0;
  }
  if (Error_Value == 0 && ::close(FD_Value) != 0)
    Fail_With(errno);
  else if (Error_Value != 0)
    ::close(FD_Value);
  FD_Value = Invalid_FD;
  Drop_Pipe_Signal();
  if (Error_Value != 0) {
    if (!In_Place)
      ::unlink(Temp_Name.c_str());
    Temp_Name.clear();
    Unlink();
    errno = Error_Value;
    return false;
  }
  Closed = true;
  return true;
}

bool Output_File::Commit() {
  if (!Close())
    return false;
  Closed = false;
  if (Error_Value == 0 && !In_Place && ::rename(Temp_Name.c_str(), Target_Name.c_str()) != 0)
    Fail_With(errno);
  if (Error_Value != 0 && !In_Place)
    ::unlink(Temp_Name.c_str());
  Unlink();
  Temp_Name.clear();
  if (Error_Value != 0) {
    errno = Error_Value;
    return false;
  }
  return true;
}

void Output_File::Abandon() {
  if (FD_Value == Invalid_FD && !Closed)
    return;
  const int Saved = errno;
  if (FD_Value != Invalid_FD)
    ::close(FD_Value);
  FD_Value = Invalid_FD;
  Closed = false;
  Drop_Pipe_Signal();
  if (!In_Place && !Temp_Name.empty())
    ::unlink(Temp_Name.c_str());
  Temp_Name.clear();
  Unlink();
  errno = Saved;
}

void Remove_Output_Temporaries() {
  const int Saved = errno;
  const int Pid = static_cast<int>(::getpid());
  for (Output_File *F = First_Open; F != nullptr; F = F->Next_Open)
    if (F->Owner_Pid == Pid && !F->In_Place && !F->Temp_Name.empty())
      ::unlink(F->Temp_Name.c_str());
  errno = Saved;
}

bool Write_Output_File(const std::string &Name, std::string_view Contents,
                       unsigned New_Permissions) {
  Output_File F;
  if (!F.Open(Name, New_Permissions))
    return false;
  F.Write(Contents);
  return F.Commit();
}

} // namespace Os
