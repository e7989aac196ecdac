#include "os/output_file.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/paths.hpp"
#include "os/process.hpp"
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

// The descriptor a name stands for, as a shell hands it over
// ("/dev/stdout", "/dev/fd/3", "/proc/self/fd/63"); -1 for any other name.
// These names are links into the process's own descriptor table: what
// they point to is read as a path only by mistake ("pipe:[...]").
int Descriptor_Named(const std::string &Path) {
  if (Path == "/dev/stdout")
    return 1;
  if (Path == "/dev/stderr")
    return 2;
  const std::string Own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string &Prefix :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
        std::string("/proc/thread-self/fd/"), Own}) {
    if (Path.size() <= Prefix.size() || Path.compare(0, Prefix.size(), Prefix) != 0)
      continue;
    long N = 0;
    for (std::size_t J = Prefix.size(); J < Path.size(); ++J) {
      if (Path[J] < '0' || Path[J] > '9' || N > INT_MAX / 10)
        return -1;
      N = N * 10 + (Path[J] - '0');
    }
    return N <= INT_MAX ? static_cast<int>(N) : -1;
  }
  return -1;
}

// What a name comes to once its symbolic links are followed.
enum class Kind { Missing, Regular, Descriptor, Other };

// Follows the links of Path in place; false with errno set when Path is
// empty, a name on the way cannot be looked at or Path is a directory. For
// a descriptor name, FD receives the descriptor.
bool Resolve(std::string &Path, Kind &K, struct stat &St, int &FD) {
  if (Path.empty()) {
    errno = ENOENT;
    return false;
  }
  for (int Links = 0; Links <= Max_Links; ++Links) {
    FD = Descriptor_Named(Path);
    if (FD >= 0) {
      K = Kind::Descriptor;
      return true;
    }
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
      Path = Target.front() == '/' ? Target : Dir_Name_Of(Path) + Target;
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

// A name as Resolve leaves it.
struct Named {
  std::string Path;
  Kind K = Kind::Missing;
  struct stat St {};
  int FD = -1;
};

bool Resolve(const std::string &Name, Named &N) {
  N.Path = Name;
  return Resolve(N.Path, N.K, N.St, N.FD);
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
      const File_Descriptor Short = Create_Temp_File(Dir_Name_Of(Target), Simple);
      if (Short == Invalid_FD) {
        Name.clear();
        return Invalid_FD;
      }
      Name = Dir_Name_Of(Target) + Simple;
      return Short;
    }
    if (errno != EEXIST)
      break;
  }
  Name.clear();
  return Invalid_FD;
}

// Reserves Size bytes for the file open on FD without changing its size or
// contents. A file system that cannot reserve space is not a failure: its
// writes report a full disk themselves.
bool Reserve(int FD, off_t Size) {
  if (Size <= 0)
    return true;
  int Error;
  do
    Error = ::fallocate(FD, FALLOC_FL_KEEP_SIZE, 0, Size) == 0 ? 0 : errno;
  while (Error == EINTR);
  if (Error == 0 || Error == EOPNOTSUPP || Error == ENOSYS || Error == EINVAL)
    return true;
  errno = Error;
  return false;
}

bool Write_At(int FD, const char *Data, std::size_t Count, off_t Offset) {
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t W = ::pwrite(FD, Data + Done, Count - Done, Offset + static_cast<off_t>(Done));
    if (W < 0 && errno == EINTR)
      continue;
    if (W <= 0) {
      if (W == 0)
        errno = ENOSPC;
      return false;
    }
    Done += static_cast<std::size_t>(W);
  }
  return true;
}

// The new contents, read from Source, become the whole of the file open
// on Target (its space reserved first).
bool Copy_Whole(int Source, int Target) {
  struct stat St;
  if (::fstat(Source, &St) != 0)
    return false;
  if (!Reserve(Target, St.st_size))
    return false;
  char Buffer[64 * 1024];
  off_t Offset = 0;
  for (;;) {
    const ssize_t R = ::pread(Source, Buffer, sizeof Buffer, Offset);
    if (R < 0 && errno == EINTR)
      continue;
    if (R < 0)
      return false;
    if (R == 0)
      break;
    if (!Write_At(Target, Buffer, static_cast<std::size_t>(R), Offset))
      return false;
    Offset += R;
  }
  return ::ftruncate(Target, Offset) == 0;
}

// The handlers a program had before Remove_Outputs_On_Signals.
constexpr int Cleaned_Count = static_cast<int>(std::size(Ending_Signals));
struct sigaction Previous_Actions[Cleaned_Count];

extern "C" void Remove_Outputs_And_Go_On(int Sig, siginfo_t *Info, void *Context) {
  Remove_Output_Temporaries();
  for (int J = 0; J < Cleaned_Count; ++J) {
    if (Ending_Signals[J] != Sig)
      continue;
    const struct sigaction &Prev = Previous_Actions[J];
    if ((Prev.sa_flags & SA_SIGINFO) != 0 && Prev.sa_sigaction != nullptr) {
      Prev.sa_sigaction(Sig, Info, Context);
      return;
    }
    if (Prev.sa_handler != SIG_DFL && Prev.sa_handler != SIG_IGN) {
      Prev.sa_handler(Sig);
      return;
    }
  }
  // Ended by the same signal, as the caller of this process expects.
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(Sig, &Default, nullptr);
  ::raise(Sig);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, Sig);
  ::sigprocmask(SIG_UNBLOCK, &Set, nullptr);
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

void Output_File::Hold_Pipe_Signal_If_Pipe() {
  struct stat Opened;
  Holds_Pipe_Signal = ::fstat(FD_Value, &Opened) == 0 &&
                      (S_ISFIFO(Opened.st_mode) || S_ISSOCK(Opened.st_mode));
  if (Holds_Pipe_Signal)
    Hold_Pipe_Signal();
}

void Output_File::Fail_With(int Errno) {
  if (Error_Value == 0)
    Error_Value = Errno;
}

void Output_File::Note_Error(int Errno) { Fail_With(Errno != 0 ? Errno : EIO); }

std::string Output_File::Contents_Path() const {
  if (!Is_Open())
    return std::string();
  if (!Temp_Name.empty())
    return Temp_Name;
  switch (Way_Value) {
  case Way::Copy_In:
    // Kept in memory: another process of this user reaches it here.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(FD_Value);
  case Way::Descriptor:
    return Given_Name;
  default:
    return Target_Name;
  }
}

void Output_File::Start_Open(const std::string &Name, Way How) {
  Abandon();
  Given_Name = Name;
  Target_Name.clear();
  Temp_Name.clear();
  Way_Value = How;
  Error_Value = 0;
}

bool Output_File::Finish_Open() {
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

bool Output_File::Open(const std::string &Name, unsigned New_Permissions,
                       bool Replace_Unwritable) {
  Start_Open(Name, Way::Replace);
  Named N;
  if (!Resolve(Name, N))
    return Finish_Open();
  Target_Name = N.Path;

  if (N.K == Kind::Descriptor) {
    // Written through a copy of the descriptor: same file, offset and mode.
    const int Flags = ::fcntl(N.FD, F_GETFL);
    if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return Finish_Open();
    }
    FD_Value = ::fcntl(N.FD, F_DUPFD_CLOEXEC, 3);
    if (FD_Value != Invalid_FD) {
      Way_Value = Way::Descriptor;
      Hold_Pipe_Signal_If_Pipe();
    }
    return Finish_Open();
  }

  if (N.K == Kind::Other) {
    int FD;
    do
      FD = ::open(N.Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    while (FD < 0 && errno == EINTR);
    if (FD >= 0) {
      FD_Value = FD;
      Way_Value = Way::In_Place;
      Hold_Pipe_Signal_If_Pipe();
    }
    return Finish_Open();
  }

  // From here a temporary may be made: it is on the list before a signal
  // can end the process. (The list of open outputs and their temporaries'
  // names change only with the ending signals held back, so that a handler
  // removing the temporaries never sees one that is not on the list yet,
  // nor a name being changed.) (A FIFO's open above may wait for its reader, and
  // a signal may end that wait.)
  const Ending_Signals_Held Held;
  if (N.K == Kind::Missing) {
    std::string Temp;
    const File_Descriptor FD = Create_Beside(N.Path, Temp);
    if (FD != Invalid_FD) {
      const int Saved = errno;
      ::fchmod(FD, static_cast<mode_t>(New_Permissions & ~Process_Mask() & 0777));
      errno = Saved;
      FD_Value = FD;
      Temp_Name = Temp;
    }
    return Finish_Open();
  }

  // An existing regular file.
  const bool Writable = ::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) == 0;
  if (!Writable && !Replace_Unwritable)
    return Finish_Open(); // refused as writing it in place would be
  std::string Temp;
  const File_Descriptor FD = Create_Beside(N.Path, Temp);
  if (FD == Invalid_FD) {
    if (!Writable || (errno != EACCES && errno != EPERM && errno != EROFS))
      return Finish_Open();
    // A directory the process may not write: the contents wait in memory.
    FD_Value = ::memfd_create("output", MFD_CLOEXEC);
    if (FD_Value != Invalid_FD)
      Way_Value = Way::Copy_In;
    return Finish_Open();
  }
  FD_Value = FD;
  Temp_Name = Temp;
  bool Keeps_Identity = N.St.st_nlink == 1 || !Writable;
  const int Saved = errno;
  if (Keeps_Identity && (N.St.st_uid != ::geteuid() || N.St.st_gid != ::getegid()) &&
      ::fchown(FD, N.St.st_uid, N.St.st_gid) != 0)
    // A new file would not keep the owner: written into the old one.
    Keeps_Identity = !Writable;
  // The set-id bits are not carried over.
  ::fchmod(FD, N.St.st_mode & 0777);
  errno = Saved;
  if (!Keeps_Identity)
    Way_Value = Way::Copy_In;
  return Finish_Open();
}

bool Output_File::Open_To_Append(const std::string &Name, unsigned New_Permissions) {
  Start_Open(Name, Way::Append);
  Named N;
  if (!Resolve(Name, N))
    return Finish_Open();
  if (N.K == Kind::Descriptor || N.K == Kind::Other)
    return Open(Name, New_Permissions);
  Target_Name = N.Path;
  int FD;
  do
    FD = ::open(N.Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                static_cast<mode_t>(New_Permissions & 0777));
  while (FD < 0 && errno == EINTR);
  FD_Value = FD;
  return Finish_Open();
}

bool Output_File::Write(const void *Data, std::size_t Count) {
  if (FD_Value == Invalid_FD) {
    Fail_With(EBADF);
    return false;
  }
  if (Error_Value != 0)
    return false;
  // An append reserves its bytes first, so that a full disk leaves the
  // file as it was rather than ending in a cut line.
  if (Way_Value == Way::Append && Count > 0) {
    struct stat St;
    if (::fstat(FD_Value, &St) == 0 && S_ISREG(St.st_mode) &&
        !Reserve(FD_Value, St.st_size + static_cast<off_t>(Count))) {
      Fail_With(errno);
      return false;
    }
  }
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
  const Ending_Signals_Held Held;
  if (FD_Value == Invalid_FD) {
    if (!Closed)
      Fail_With(EBADF);
    errno = Error_Value;
    return Error_Value == 0;
  }
  // Contents kept in memory have no other place: their descriptor stays.
  const bool Keep_Descriptor =
      Error_Value == 0 && Way_Value == Way::Copy_In && Temp_Name.empty();
  if (Keep_Descriptor) {
    Closed = true;
    return true;
  }
  if (Error_Value == 0 && ::close(FD_Value) != 0)
    Fail_With(errno);
  else if (Error_Value != 0)
    ::close(FD_Value);
  FD_Value = Invalid_FD;
  Drop_Pipe_Signal();
  if (Error_Value != 0) {
    if (!Temp_Name.empty())
      ::unlink(Temp_Name.c_str());
    Temp_Name.clear();
    Unlink();
    errno = Error_Value;
    return false;
  }
  Closed = true;
  return true;
}

// Writes the contents kept aside (the temporary, or the descriptor that
// holds them) into the target itself.
bool Output_File::Copy_Into_Target() {
  int Source = FD_Value;
  if (Source == Invalid_FD) {
    do
      Source = ::open(Temp_Name.c_str(), O_RDONLY | O_CLOEXEC);
    while (Source < 0 && errno == EINTR);
    if (Source < 0)
      return false;
  }
  int Target;
  do
    Target = ::open(Target_Name.c_str(), O_WRONLY | O_CLOEXEC);
  while (Target < 0 && errno == EINTR);
  bool Done = Target >= 0 && Copy_Whole(Source, Target);
  const int Saved = errno;
  if (Target >= 0 && ::close(Target) != 0 && Done) {
    Done = false;
  } else {
    errno = Saved;
  }
  if (Source != FD_Value)
    ::close(Source);
  return Done;
}

bool Output_File::Commit() {
  const Ending_Signals_Held Held;
  const bool In_Memory = Way_Value == Way::Copy_In && Temp_Name.empty();
  if (In_Memory) {
    // The descriptor holds the contents until they are copied.
    if (FD_Value == Invalid_FD) {
      if (!Closed)
        Fail_With(EBADF);
    } else if (Error_Value == 0 && !Copy_Into_Target()) {
      Fail_With(errno != 0 ? errno : EIO);
    }
    if (FD_Value != Invalid_FD)
      ::close(FD_Value);
    FD_Value = Invalid_FD;
    Closed = false;
    Unlink();
    errno = Error_Value;
    return Error_Value == 0;
  }
  if (!Close())
    return false;
  Closed = false;
  if (Error_Value == 0 && Way_Value == Way::Copy_In && !Copy_Into_Target())
    Fail_With(errno != 0 ? errno : EIO);
  bool Renamed = false;
  if (Error_Value == 0 && Way_Value == Way::Replace) {
    Renamed = ::rename(Temp_Name.c_str(), Target_Name.c_str()) == 0;
    const int Refused = errno;
    // A file the rename may not replace (mounted over its name, on another
    // file system, in a directory that changed meanwhile) is written into.
    const bool Write_Into = !Renamed &&
                            (Refused == EBUSY || Refused == EXDEV || Refused == EPERM ||
                             Refused == EACCES) &&
                            ::faccessat(AT_FDCWD, Target_Name.c_str(), W_OK, AT_EACCESS) == 0;
    if (Write_Into && !Copy_Into_Target())
      Fail_With(errno != 0 ? errno : EIO);
    else if (!Renamed && !Write_Into)
      Fail_With(Refused);
  }
  if (!Renamed && !Temp_Name.empty())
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
  const Ending_Signals_Held Held;
  const int Saved = errno;
  if (FD_Value != Invalid_FD)
    ::close(FD_Value);
  FD_Value = Invalid_FD;
  Closed = false;
  Drop_Pipe_Signal();
  if (!Temp_Name.empty())
    ::unlink(Temp_Name.c_str());
  Temp_Name.clear();
  Unlink();
  errno = Saved;
}

void Remove_Output_Temporaries() {
  const int Saved = errno;
  const int Pid = static_cast<int>(::getpid());
  for (Output_File *F = First_Open; F != nullptr; F = F->Next_Open)
    if (F->Owner_Pid == Pid && !F->Temp_Name.empty())
      ::unlink(F->Temp_Name.c_str());
  errno = Saved;
}

void Remove_Outputs_On_Signals() {
  for (int J = 0; J < Cleaned_Count; ++J) {
    struct sigaction Old {};
    // Ignored by whoever started this process (nohup, a background job):
    // it stays ignored.
    if (::sigaction(Ending_Signals[J], nullptr, &Old) != 0 || Signal_Ignored(Ending_Signals[J]))
      continue;
    if ((Old.sa_flags & SA_SIGINFO) != 0 && Old.sa_sigaction == Remove_Outputs_And_Go_On)
      continue; // installed already
    Previous_Actions[J] = Old;
    struct sigaction New {};
    New.sa_sigaction = Remove_Outputs_And_Go_On;
    New.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&New.sa_mask);
    for (int Sig : Ending_Signals)
      sigaddset(&New.sa_mask, Sig);
    ::sigaction(Ending_Signals[J], &New, nullptr);
  }
}

bool Rewrite_In_Place(File_Descriptor FD, std::string_view Contents) {
  if (!Reserve(FD, static_cast<off_t>(Contents.size())))
    return false;
  if (!Write_At(FD, Contents.data(), Contents.size(), 0))
    return false;
  return ::ftruncate(FD, static_cast<off_t>(Contents.size())) == 0;
}

bool Is_Lack_Of_Space(int Errno) { return Errno == ENOSPC || Errno == EDQUOT || Errno == EFBIG; }

std::string Write_Failure_Text(std::string_view Name, int Errno) {
  if (Errno == 0 || Is_Lack_Of_Space(Errno))
    return "disk full writing " + std::string(Name);
  return "cannot write " + std::string(Name) + ": " + std::strerror(Errno);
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
