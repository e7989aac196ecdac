#include "os/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/paths.hpp"
#include "os/temp_files.hpp"

namespace Os {
namespace {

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

// What a name comes to once its symbolic links are followed.
enum class Kind { Missing, Regular, Descriptor, Other };

struct Named {
  std::string Path;
  Kind K = Kind::Missing;
  struct stat St {};
  int FD = -1;
};

// Follows the links of Name; false with errno set when Name is empty, a
// name on the way cannot be looked at or Name is a directory.
bool Resolve(const std::string &Name, Named &N) {
  N.Path = Name;
  if (N.Path.empty()) {
    errno = ENOENT;
    return false;
  }
  for (int Links = 0; Links <= Max_Links; ++Links) {
    N.FD = Descriptor_Named(N.Path);
    if (N.FD >= 0) {
      N.K = Kind::Descriptor;
      return true;
    }
    if (::lstat(N.Path.c_str(), &N.St) != 0) {
      if (errno != ENOENT)
        return false;
      N.K = Kind::Missing;
      return true;
    }
    if (S_ISLNK(N.St.st_mode)) {
      char Buffer[PATH_MAX];
      const ssize_t Len = ::readlink(N.Path.c_str(), Buffer, sizeof Buffer);
      if (Len < 0)
        return false;
      if (static_cast<std::size_t>(Len) >= sizeof Buffer) {
        errno = ENAMETOOLONG;
        return false;
      }
      const std::string Target(Buffer, static_cast<std::size_t>(Len));
      N.Path = Target.front() == '/' ? Target : Dir_Name_Of(N.Path) + Target;
      continue;
    }
    if (S_ISDIR(N.St.st_mode)) {
      errno = EISDIR;
      return false;
    }
    N.K = S_ISREG(N.St.st_mode) ? Kind::Regular : Kind::Other;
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

int Open_Retrying(const std::string &Path, int Flags, mode_t Mode = 0) {
  int FD;
  do
    FD = ::open(Path.c_str(), Flags | O_CLOEXEC, Mode);
  while (FD < 0 && errno == EINTR);
  return FD;
}

// The one write loop: all of Count bytes at the descriptor's offset, or
// at Offset when it is not negative. 0, or the errno of the failure.
int Write_All(int FD, const char *Data, std::size_t Count, off_t Offset = -1) {
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t W = Offset < 0 ? ::write(FD, Data + Done, Count - Done)
                                 : ::pwrite(FD, Data + Done, Count - Done,
                                            Offset + static_cast<off_t>(Done));
    if (W < 0 && errno == EINTR)
      continue;
    if (W < 0)
      return errno != 0 ? errno : EIO;
    if (W == 0)
      return ENOSPC;
    Done += static_cast<std::size_t>(W);
  }
  return 0;
}

// Reads the bytes of FD from Offset to its end into Into; false (errno)
// on a failure.
bool Read_From(int FD, off_t Offset, std::string &Into) {
  Into.clear();
  char Chunk[64 * 1024];
  for (;;) {
    const ssize_t R = ::pread(FD, Chunk, sizeof Chunk, Offset);
    if (R < 0 && errno == EINTR)
      continue;
    if (R < 0)
      return false;
    if (R == 0)
      return true;
    Into.append(Chunk, static_cast<std::size_t>(R));
    Offset += R;
  }
}

// Creates a new file beside Target, usable by its owner only, registered
// for removal by an ending signal and at exit; Name receives its path.
File_Descriptor Create_Beside(const std::string &Target, std::string &Name, Removal_Id &Id) {
  const Ending_Signals_Held Held;
  const std::string Base = Target + ".tmp" + std::to_string(::getpid());
  File_Descriptor FD = Invalid_FD;
  for (int Attempt = 0; Attempt < 100 && FD == Invalid_FD; ++Attempt) {
    Name = Attempt == 0 ? Base : Base + "_" + std::to_string(Attempt);
    FD = Create_New_File(Name, 0600);
    if (FD == Invalid_FD && errno == ENAMETOOLONG) {
      // The target's name leaves no room for a suffix: a short name in the
      // same directory (registered by its maker; ours from here).
      std::string Simple;
      FD = Create_Temp_File(Dir_Name_Of(Target), Simple);
      Name = Dir_Name_Of(Target) + Simple;
      if (FD != Invalid_FD)
        Forget_Removal_Of(Name);
      break;
    }
    if (FD == Invalid_FD && errno != EEXIST)
      break;
  }
  if (FD == Invalid_FD) {
    Name.clear();
    return Invalid_FD;
  }
  Id = Remove_On_Signal(Name, true);
  return FD;
}

bool Lock_Whole(int FD) {
  struct flock Lock {};
  Lock.l_type = F_WRLCK;
  Lock.l_whence = SEEK_SET;
  Lock.l_start = 0;
  Lock.l_len = 0;
  int R;
  do
    R = ::fcntl(FD, F_SETLKW, &Lock);
  while (R != 0 && errno == EINTR);
  return R == 0;
}

bool Reservation_Unsupported(int Error) {
  return Error == EOPNOTSUPP || Error == ENOSYS || Error == EINVAL;
}

bool Same_File(const struct stat &St, dev_t Dev, ino_t Ino) {
  return St.st_dev == Dev && St.st_ino == Ino;
}

} // namespace

// These names are links into the process's own descriptor table: what
// they point to is read as a path only by mistake ("pipe:[...]").
int Descriptor_Named(const std::string &Path) {
  if (Path == "/dev/stdout")
    return 1;
  if (Path == "/dev/stderr")
    return 2;
  if (Path.compare(0, 5, "/dev/") != 0 && Path.compare(0, 6, "/proc/") != 0)
    return -1;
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

bool Replace_In_Place(File_Descriptor FD, off_t Offset, std::string_view Contents) {
  const Ending_Signals_Held Held;
  struct stat St;
  if (::fstat(FD, &St) != 0)
    return false;
  const off_t Old_Size = St.st_size;
  Offset = std::clamp<off_t>(Offset, 0, Old_Size);
  const off_t End = Offset + static_cast<off_t>(Contents.size());

  // What will be overwritten, to put back on a failure. A file the process
  // may only write has nothing to read back.
  std::string Kept;
  const bool Have_Kept = Read_From(FD, Offset, Kept);

  // Space for the bytes added first, before an old byte is touched: only
  // for those bytes, so that holes stay holes. Where the file system
  // cannot reserve, the file is grown by them first.
  std::size_t Head = Contents.size(); // written over the old bytes
  if (End > Old_Size) {
    int Error;
    do
      Error = ::fallocate(FD, FALLOC_FL_KEEP_SIZE, Old_Size, End - Old_Size) == 0 ? 0 : errno;
    while (Error == EINTR);
    if (Error != 0 && !Reservation_Unsupported(Error)) {
      errno = Error;
      return false;
    }
    if (Error != 0) {
      Head = static_cast<std::size_t>(Old_Size - Offset);
      Error = Write_All(FD, Contents.data() + Head, Contents.size() - Head, Old_Size);
      if (Error != 0) {
        while (::ftruncate(FD, Old_Size) != 0 && errno == EINTR) {
        }
        errno = Error;
        return false;
      }
    }
  }
  int Error = Write_All(FD, Contents.data(), Head, Offset);
  if (Error == 0 && End < Old_Size && ::ftruncate(FD, End) != 0)
    Error = errno;
  if (Error == 0)
    return true;
  // Put back what was there.
  if (Have_Kept)
    (void)Write_All(FD, Kept.data(), Kept.size(), Offset);
  while (::ftruncate(FD, Old_Size) != 0 && errno == EINTR) {
  }
  errno = Error;
  return false;
}

Output_File::~Output_File() { Abandon(); }

void Output_File::Fail_With(int Errno) {
  if (Error_Value == 0)
    Error_Value = Errno != 0 ? Errno : EIO;
}

void Output_File::Note_Error(int Errno) { Fail_With(Errno); }

void Output_File::Keep_Old_Up_To(std::size_t Count) {
  struct stat St;
  const std::size_t Size =
      Target_FD != Invalid_FD && ::fstat(Target_FD, &St) == 0 ? static_cast<std::size_t>(St.st_size) : 0;
  Keep = std::min(Count, Size);
  Appending = false;
}

std::string Output_File::Contents_Path() const {
  if (!Is_Open())
    return std::string();
  switch (Road_Value) {
  case Road::Replace:
  case Road::Executable:
    return Temp_Name;
  case Road::In_Place:
    // Kept in memory: another process of this user reaches it here.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(FD_Value);
  case Road::Descriptor:
    return Given_Name;
  default:
    return Target_Name;
  }
}

bool Output_File::Failed_Open() {
  const int Saved = errno != 0 ? errno : EIO;
  Undo();
  Error_Value = Saved;
  errno = Saved;
  return false;
}

bool Output_File::Opened(Road R, File_Descriptor FD) {
  if (FD == Invalid_FD)
    return Failed_Open();
  FD_Value = FD;
  Road_Value = R;
  if (R == Road::Descriptor || R == Road::Device) {
    struct stat St;
    Holds_Pipe_Signal =
        ::fstat(FD, &St) == 0 && (S_ISFIFO(St.st_mode) || S_ISSOCK(St.st_mode));
    if (Holds_Pipe_Signal)
      Hold_Pipe_Signal();
  }
  return true;
}

bool Output_File::Open(const std::string &Name, unsigned New_Permissions,
                       bool Replace_Unwritable) {
  return Open_As(Name, New_Permissions, Replace_Unwritable, Intent::Write);
}

bool Output_File::Open_New(const std::string &Name, unsigned New_Permissions) {
  return Open_As(Name, New_Permissions, false, Intent::New);
}

bool Output_File::Open_Shared(const std::string &Name, unsigned New_Permissions) {
  return Open_As(Name, New_Permissions, false, Intent::Shared);
}

bool Output_File::Open_To_Append(const std::string &Name, unsigned New_Permissions) {
  return Open_Shared(Name, New_Permissions);
}

bool Output_File::Open_Executable(const std::string &Name, unsigned New_Permissions) {
  return Open_As(Name, New_Permissions, true, Intent::Executable);
}

bool Output_File::Open_As(const std::string &Name, unsigned New_Permissions,
                          bool Replace_Unwritable, Intent I) {
  Abandon();
  Given_Name = Name;
  Error_Value = 0;
  const unsigned New_Bits = New_Permissions & 0777;

  // A name that appears or goes between the look and the creation is
  // looked at again.
  for (int Look = 0; Look < 3; ++Look) {
    Named N;
    if (!Resolve(Name, N))
      return Failed_Open();
    Target_Name = N.Path;

    switch (N.K) {
    case Kind::Descriptor: {
      // Written through a copy of the descriptor: same file, offset and
      // mode.
      const int Flags = ::fcntl(N.FD, F_GETFL);
      if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return Failed_Open();
      }
      return Opened(Road::Descriptor, ::fcntl(N.FD, F_DUPFD_CLOEXEC, 3));
    }

    case Kind::Other:
      // A FIFO's open may wait for its reader, and a signal may end that
      // wait.
      return Opened(Road::Device, Open_Retrying(N.Path, O_WRONLY | O_TRUNC));

    case Kind::Missing:
      if (I == Intent::Executable) {
        const File_Descriptor FD = Create_Beside(N.Path, Temp_Name, Removal);
        Executable_Bits = New_Bits & ~Process_Mask();
        if (FD != Invalid_FD)
          ::fchmod(FD, static_cast<mode_t>(Executable_Bits));
        return Opened(Road::Executable, FD);
      } else if (I == Intent::Shared) {
        return Take_Shared(N.Path, New_Bits);
      } else {
        const Ending_Signals_Held Held;
        const File_Descriptor FD =
            Open_Retrying(N.Path, O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
        if (FD < 0 && errno == EEXIST)
          continue;
        if (FD < 0)
          return Failed_Open();
        struct stat Made;
        if (::fstat(FD, &Made) == 0) {
          Made_Dev = Made.st_dev;
          Made_Ino = Made.st_ino;
        }
        Removal = Remove_On_Signal(N.Path, true);
        return Opened(Road::New_Name, FD);
      }

    case Kind::Regular:
      break;
    }

    // An existing regular file.
    if (I == Intent::New) {
      errno = EEXIST;
      return Failed_Open();
    }
    if (I == Intent::Shared)
      return Take_Shared(N.Path, New_Bits);

    const bool Writable = ::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) == 0;
    if (!Writable && !Replace_Unwritable) {
      errno = EACCES;
      return Failed_Open(); // refused, as writing it would be
    }
    const File_Descriptor FD = Create_Beside(N.Path, Temp_Name, Removal);
    if (FD == Invalid_FD) {
      if (!Writable || (errno != EACCES && errno != EPERM && errno != EROFS))
        return Failed_Open();
      // A directory the process may not write: the contents wait in
      // memory.
      return Opened(Road::In_Place, ::memfd_create("output", MFD_CLOEXEC));
    }
    const int Saved = errno;
    if (I == Intent::Executable) {
      // As a linker makes it: a file its owner could run keeps its bits;
      // the new file is the process's own.
      Executable_Bits = (N.St.st_mode & S_IXUSR) != 0 ? (N.St.st_mode & 0777)
                                                      : (New_Bits & ~Process_Mask());
      ::fchmod(FD, static_cast<mode_t>(Executable_Bits));
      errno = Saved;
      return Opened(Road::Executable, FD);
    }
    // The set-id bits are not carried over.
    ::fchmod(FD, N.St.st_mode & 0777);
    // A file with other links, or whose owner a new file would not keep,
    // stays the same file (one the process may not write is made anew
    // whatever it was).
    bool Replace = N.St.st_nlink == 1 || !Writable;
    if (Replace && (N.St.st_uid != ::geteuid() || N.St.st_gid != ::getegid()) &&
        ::fchown(FD, N.St.st_uid, N.St.st_gid) != 0)
      Replace = !Writable;
    errno = Saved;
    if (Replace)
      return Opened(Road::Replace, FD);
    // The temporary made to find out is not needed.
    ::close(FD);
    Delete_File(Temp_Name);
    Forget_Removal(Removal);
    Removal = 0;
    Temp_Name.clear();
    return Opened(Road::In_Place, ::memfd_create("output", MFD_CLOEXEC));
  }
  return Failed_Open();
}

// Opens the shared file at Path, made when missing, under its lock. The
// file locked must still be the one at the name: a writer that made it may
// have removed it again, empty, on a failure while this one waited.
bool Output_File::Take_Shared(const std::string &Path, unsigned New_Bits) {
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const Ending_Signals_Held Held;
    bool Made = true;
    int FD = Open_Retrying(Path, O_RDWR | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
    if (FD < 0 && errno == EEXIST) {
      Made = false;
      FD = Open_Retrying(Path, O_RDWR);
      if (FD < 0 && errno == ENOENT)
        continue;
    }
    if (FD < 0)
      return Failed_Open();
    Target_FD = FD;
    if (Made)
      Removal = Remove_On_Signal(Path, true);
    // A file system that keeps no locks (ENOLCK) leaves the file to be
    // used without one.
    struct stat Locked, Now;
    if ((!Lock_Whole(FD) && errno != ENOLCK) || ::fstat(FD, &Locked) != 0)
      return Failed_Open();
    if (::stat(Path.c_str(), &Now) != 0 || !Same_File(Now, Locked.st_dev, Locked.st_ino)) {
      ::close(FD);
      Target_FD = Invalid_FD;
      continue;
    }
    if (Made) {
      Made_Dev = Locked.st_dev;
      Made_Ino = Locked.st_ino;
    }
    Keep = static_cast<std::size_t>(Locked.st_size);
    return Opened(Road::Shared, ::memfd_create("output", MFD_CLOEXEC));
  }
  errno = EAGAIN;
  return Failed_Open();
}

const std::string &Output_File::Old_Contents() {
  // Read when first asked for: an append needs none of it. A failed read
  // fails the output, so that nothing is written on what was not seen.
  if (!Old_Read && Target_FD != Invalid_FD) {
    Old_Read = true;
    if (!Read_From(Target_FD, 0, Old)) {
      Fail_With(errno);
      Old.clear();
    }
  }
  return Old;
}

bool Output_File::Write(const void *Data, std::size_t Count) {
  if (!Is_Open() || Closed) {
    Fail_With(EBADF);
    return false;
  }
  if (Error_Value != 0)
    return false;
  const int Error = Write_All(FD_Value, static_cast<const char *>(Data), Count);
  if (Error != 0)
    Fail_With(Error);
  return Error == 0;
}

bool Output_File::Write(std::string_view Text) { return Write(Text.data(), Text.size()); }

// Closes what holds the contents, unless it is all there is of them.
bool Output_File::Close_Descriptor() {
  if (Road_Value == Road::In_Place || Road_Value == Road::Shared)
    return true;
  if (FD_Value != Invalid_FD && ::close(FD_Value) != 0 && errno != EINTR)
    Fail_With(errno);
  FD_Value = Invalid_FD;
  return Error_Value == 0;
}

bool Output_File::Close() {
  if (Road_Value == Road::None) {
    Fail_With(EBADF);
    errno = Error_Value;
    return false;
  }
  if (!Closed && Error_Value == 0)
    Close_Descriptor();
  if (Error_Value != 0) {
    const int Saved = Error_Value;
    Undo();
    Error_Value = errno = Saved;
    return false;
  }
  Closed = true;
  return true;
}

// Puts the completed contents where they belong; false (errno) when that
// failed, the previous file as it was.
bool Output_File::Put_In_Place() {
  switch (Road_Value) {
  case Road::Shared:
  case Road::In_Place: {
    std::string Contents;
    if (!Read_From(FD_Value, 0, Contents))
      return false;
    if (Road_Value == Road::Shared) {
      // An append goes at the end as it is now, after what a writer that
      // takes no lock may have added meanwhile.
      struct stat St;
      off_t At = static_cast<off_t>(Keep);
      if (Appending && ::fstat(Target_FD, &St) == 0)
        At = St.st_size;
      return Replace_In_Place(Target_FD, At, Contents);
    }
    int Target = Open_Retrying(Target_Name, O_RDWR);
    if (Target < 0 && errno == EACCES)
      Target = Open_Retrying(Target_Name, O_WRONLY); // nothing to read back
    if (Target < 0)
      return false;
    bool Done = Replace_In_Place(Target, 0, Contents);
    const int Saved = errno;
    if (::close(Target) != 0 && Done && errno != EINTR)
      return false;
    errno = Saved;
    return Done;
  }

  case Road::Replace:
  case Road::Executable: {
    // A linker writing through the path sets bits of its own: the chosen
    // ones hold (by name, as the writer may have made the file anew).
    if (Road_Value == Road::Executable)
      ::chmod(Temp_Name.c_str(), static_cast<mode_t>(Executable_Bits));
    if (::rename(Temp_Name.c_str(), Target_Name.c_str()) == 0) {
      Forget_Removal(Removal);
      Removal = 0;
      Temp_Name.clear();
      return true;
    }
    const int Refused = errno;
    // A file the rename may not replace (mounted over its name, on another
    // file system, in a directory that changed meanwhile) is written into.
    if ((Refused != EBUSY && Refused != EXDEV && Refused != EPERM && Refused != EACCES) ||
        ::faccessat(AT_FDCWD, Target_Name.c_str(), W_OK, AT_EACCESS) != 0) {
      errno = Refused;
      return false;
    }
    const int Source = Open_Retrying(Temp_Name, O_RDONLY);
    std::string Contents;
    const bool Read = Source >= 0 && Read_From(Source, 0, Contents);
    if (Source >= 0)
      ::close(Source);
    const int Target = Read ? Open_Retrying(Target_Name, O_RDWR) : -1;
    if (Target < 0)
      return false;
    const bool Done = Replace_In_Place(Target, 0, Contents);
    const int Saved = errno;
    ::close(Target);
    errno = Saved;
    return Done;
  }

  default: // the file itself was written
    return true;
  }
}

bool Output_File::Commit() {
  if (!Closed && !Close())
    return false;
  // What is put in place is no longer removed by a signal.
  const Ending_Signals_Held Held;
  if (!Put_In_Place()) {
    Fail_With(errno);
    const int Saved = Error_Value;
    Undo();
    Error_Value = errno = Saved;
    return false;
  }
  // What was made is kept: the undo below only closes.
  Forget_Removal(Removal);
  Removal = 0;
  Made_Dev = 0;
  Made_Ino = 0;
  Undo();
  return true;
}

void Output_File::Abandon() {
  if (Road_Value != Road::None)
    Undo();
}

// Leaves the named file as it was and the object ready for another Open;
// Error() is kept.
void Output_File::Undo() {
  const int Saved = errno;
  {
    const Ending_Signals_Held Held;
    if (FD_Value != Invalid_FD)
      ::close(FD_Value);
    // A shared file this output made goes while it is empty and locked:
    // a writer waiting for it finds it gone and makes it anew.
    struct stat St;
    if (Target_FD != Invalid_FD && Made_Dev != 0 && ::fstat(Target_FD, &St) == 0 &&
        St.st_size == 0 && ::lstat(Target_Name.c_str(), &St) == 0 &&
        Same_File(St, Made_Dev, Made_Ino))
      Delete_File(Target_Name);
    if (Target_FD != Invalid_FD)
      ::close(Target_FD); // and its lock
    FD_Value = Target_FD = Invalid_FD;
    if (!Temp_Name.empty())
      Delete_File(Temp_Name);
    if (Road_Value == Road::New_Name && Removal != 0) {
      // Only the file this output made, if nobody replaced it meanwhile.
      if (::lstat(Target_Name.c_str(), &St) == 0 && Same_File(St, Made_Dev, Made_Ino))
        Delete_File(Target_Name);
    }
    Forget_Removal(Removal);
    Removal = 0;
  }
  if (Holds_Pipe_Signal)
    Release_Pipe_Signal();
  Holds_Pipe_Signal = false;
  Temp_Name.clear();
  Old.clear();
  Old_Read = false;
  Keep = 0;
  Appending = true;
  Closed = false;
  Made_Dev = 0;
  Made_Ino = 0;
  Road_Value = Road::None;
  errno = Saved;
}

bool Is_Disk_Full(int Errno) { return Errno == ENOSPC; }

std::string Cause_Text(int Errno) { return std::strerror(Errno != 0 ? Errno : EIO); }

std::string Write_Failure_Text(std::string_view Name, int Errno) {
  if (Errno == 0 || Is_Disk_Full(Errno))
    return "disk full writing " + std::string(Name);
  return "cannot write " + std::string(Name) + ": " + Cause_Text(Errno);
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
