#include "os/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "os/paths.hpp"
#include "os/temp_files.hpp"

namespace Os {
namespace {

// ---------------------------------------------------------------------
// System calls, each retried when a signal interrupts it.

template <class Call> auto Retrying(Call C) {
  decltype(C()) R;
  do
    R = C();
  while (R < 0 && errno == EINTR);
  return R;
}

int Open_Retrying(const std::string &Path, int Flags, mode_t Mode = 0) {
  return Retrying([&] { return ::open(Path.c_str(), Flags | O_CLOEXEC, Mode); });
}

bool Truncate_Retrying(int FD, off_t Size) {
  return Retrying([&] { return ::ftruncate(FD, Size); }) == 0;
}

// A close that failed for a reason of the file (not an interruption,
// after which the descriptor is gone all the same).
bool Close_Failed(int FD) { return ::close(FD) != 0 && errno != EINTR; }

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

// One read at Offset; the count, 0 at the end, -1 (errno) on a failure.
ssize_t Read_At(int FD, char *Into, std::size_t Count, off_t Offset) {
  return Retrying([&] { return ::pread(FD, Into, Count, Offset); });
}

// Reads the bytes of FD from Offset to its end into Into; false (errno)
// on a failure.
bool Read_From(int FD, off_t Offset, std::string &Into) {
  Into.clear();
  char Chunk[64 * 1024];
  for (;;) {
    const ssize_t R = Read_At(FD, Chunk, sizeof Chunk, Offset);
    if (R < 0)
      return false;
    if (R == 0)
      return true;
    Into.append(Chunk, static_cast<std::size_t>(R));
    Offset += R;
  }
}

bool Same_File(const struct stat &St, dev_t Dev, ino_t Ino) {
  return St.st_dev == Dev && St.st_ino == Ino;
}

unsigned Process_Mask() {
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return static_cast<unsigned>(Mask);
}

// ---------------------------------------------------------------------
// Pipes: while a FIFO or socket is open as an output, a reader that goes
// away makes the writes fail with EPIPE, reported as any failed write,
// instead of ending the process by the signal.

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

// ---------------------------------------------------------------------
// Looking at a name once.

// Symbolic links followed before a name is taken for a loop.
constexpr int Max_Links = 40;

// Whether a file owned by Owner in the directory Dir (a prefix ending in
// "/", or empty for the current directory) may be used through its name:
// in a sticky directory that others may write, only a file of the
// process's user or of the directory's owner, as the kernel rules for
// links and FIFOs there have it, whatever the machine's settings.
bool Trusted_In(const std::string &Dir, uid_t Owner) {
  struct stat D;
  if (::stat(Dir.empty() ? "." : Dir.c_str(), &D) != 0)
    return true; // the open that follows fails on its own
  if ((D.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
    return true;
  return Owner == ::geteuid() || Owner == D.st_uid;
}

} // namespace

// What a name comes to once its symbolic links are followed.
enum class Output_Kind { Missing, Regular, Descriptor, Other };

struct Output_Name {
  std::string Path; // the last name: no link
  Output_Kind K = Output_Kind::Missing;
  struct stat St {};
  int FD = -1;
};

namespace {
using Kind = Output_Kind;
using Named = Output_Name;

// Follows the links of Name, each only where it may be trusted; false
// with errno set when Name is empty, a name on the way cannot be looked
// at, a link is not trusted (EACCES) or Name is a directory.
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
      const std::string Dir = Dir_Name_Of(N.Path);
      if (!Trusted_In(Dir, N.St.st_uid)) {
        errno = EACCES;
        return false;
      }
      char Buffer[PATH_MAX];
      const ssize_t Len = ::readlink(N.Path.c_str(), Buffer, sizeof Buffer);
      if (Len < 0)
        return false;
      if (Len == 0 || static_cast<std::size_t>(Len) >= sizeof Buffer) {
        errno = Len == 0 ? ENOENT : ENAMETOOLONG;
        return false;
      }
      const std::string Target(Buffer, static_cast<std::size_t>(Len));
      N.Path = Target.front() == '/' ? Target : Dir + Target;
      continue;
    }
    if (S_ISDIR(N.St.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (S_ISREG(N.St.st_mode)) {
      N.K = Kind::Regular;
      return true;
    }
    // A FIFO or device planted by another user in a shared directory.
    if (!Trusted_In(Dir_Name_Of(N.Path), N.St.st_uid)) {
      errno = EACCES;
      return false;
    }
    N.K = Kind::Other;
    return true;
  }
  errno = ELOOP;
  return false;
}

// Opens the last name of a resolved path, never through a link, and only
// while it is the file that was looked at: Invalid_FD with errno set, or
// EAGAIN when another file took the name meanwhile.
File_Descriptor Open_Looked_At(const Named &N, int Flags) {
  const int FD = Open_Retrying(N.Path, Flags | O_NOFOLLOW);
  if (FD < 0) {
    if (errno == ELOOP || errno == ENOENT)
      errno = EAGAIN;
    return Invalid_FD;
  }
  struct stat St;
  if (::fstat(FD, &St) != 0 || !Same_File(St, N.St.st_dev, N.St.st_ino)) {
    ::close(FD);
    errno = EAGAIN;
    return Invalid_FD;
  }
  return FD;
}

bool In_Groups(gid_t Gid) {
  if (Gid == ::getegid())
    return true;
  const int Count = ::getgroups(0, nullptr);
  if (Count <= 0)
    return false;
  std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
  const int Got = ::getgroups(Count, Groups.data());
  return Got > 0 && std::find(Groups.begin(), Groups.begin() + Got, Gid) != Groups.begin() + Got;
}

// Whether a new file renamed over the regular file St in Dir can take
// its place: the directory may be written, and in a sticky one the file
// or the directory is the process's user's (or the process may do
// anything).
bool Rename_Can_Replace(const std::string &Dir, const struct stat &St) {
  const char *D = Dir.empty() ? "." : Dir.c_str();
  if (::faccessat(AT_FDCWD, D, W_OK | X_OK, AT_EACCESS) != 0)
    return false;
  struct stat DS;
  if (::stat(D, &DS) != 0)
    return false;
  const uid_t Me = ::geteuid();
  return (DS.st_mode & S_ISVTX) == 0 || Me == 0 || St.st_uid == Me || DS.st_uid == Me;
}

// Whether a new file made by the process can get the owner and group of
// the file St.
bool Owner_Can_Be_Kept(const struct stat &St) {
  const uid_t Me = ::geteuid();
  return Me == 0 || (St.st_uid == Me && In_Groups(St.st_gid));
}

// ---------------------------------------------------------------------
// Files of the temporary directory: where contents wait before they are
// written into a file, and where the bytes they overwrite are kept.

std::string Temporary_Directory() {
  const char *T = std::getenv("TMPDIR");
  return T != nullptr && *T != '\0' ? T : "/tmp";
}

// A file of the temporary directory that has no name (one made with a
// name loses it at once where the file system cannot make it without),
// so that nothing is left of it whatever ends the process. Where the
// temporary directory cannot be used (not there, not writable), a file of
// memory serves.
File_Descriptor Unnamed_Temporary() {
  const std::string Dir = Temporary_Directory();
  int FD = Open_Retrying(Dir, O_TMPFILE | O_RDWR, 0600);
  if (FD >= 0)
    return FD;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    const Ending_Signals_Held Held;
    std::string Simple;
    FD = Create_Temp_File(Dir, Simple);
    if (FD != Invalid_FD) {
      Delete_File(Dir + "/" + Simple);
      return FD;
    }
  }
  return Retrying([] { return ::memfd_create("output", MFD_CLOEXEC); });
}

// Creates a new file beside Target, usable by its owner only, registered
// for removal by an ending signal and at exit; Name receives its path.
// With By_Name, whatever the name then holds is removed: another program
// of the run is to write it by that name and may make it anew.
File_Descriptor Create_Beside(const std::string &Target, std::string &Name, Removal_Id &Id,
                              bool By_Name = false) {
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
  Id = By_Name ? Remove_On_Signal_By_Name(Name, true) : Remove_On_Signal(Name, true);
  return FD;
}

// ---------------------------------------------------------------------
// Writing a regular file in place, the bytes it overwrites kept aside.

// Where the new bytes come from: a file (from its start) or a text.
struct New_Bytes {
  int FD = -1;
  std::string_view Text;
  off_t Size = 0;
  ssize_t Read(char *Into, std::size_t Count, off_t At) const {
    if (FD >= 0)
      return Read_At(FD, Into, Count, At);
    const std::size_t From = std::min(static_cast<std::size_t>(At), Text.size());
    const std::size_t N = std::min(Count, Text.size() - From);
    std::memcpy(Into, Text.data() + From, N);
    return static_cast<ssize_t>(N);
  }
};

constexpr std::size_t Chunk_Size = 1 << 20;

// Copies the bytes From .. To of Source to Target at At. 0 or the errno;
// a source shorter than To is EIO (it changed under the copy).
int Copy_Range(const New_Bytes &Source, off_t From, off_t To, int Target, off_t At, char *Buffer) {
  while (From < To) {
    const std::size_t Want = static_cast<std::size_t>(std::min<off_t>(To - From, Chunk_Size));
    const ssize_t R = Source.Read(Buffer, Want, From);
    if (R < 0)
      return errno != 0 ? errno : EIO;
    if (R == 0)
      return EIO;
    if (const int E = Write_All(Target, Buffer, static_cast<std::size_t>(R), At))
      return E;
    From += R;
    At += R;
  }
  return 0;
}

bool Reservation_Unsupported(int Error) {
  return Error == EOPNOTSUPP || Error == ENOSYS || Error == EINVAL;
}

// Makes the regular file on FD its first Offset bytes followed by New.
// The old bytes from Offset on are copied to an unnamed file of the
// temporary directory first, and written back on any failure; Lost tells
// whether a failure left old bytes changed that could not be written back
// (none could be read, or the writing back failed too). 0 or the errno.
int Put_Into(int FD, off_t Offset, const New_Bytes &New, bool &Lost) {
  Lost = false;
  const Ending_Signals_Held Held;
  struct stat St;
  if (::fstat(FD, &St) != 0)
    return errno;
  const off_t Old_Size = St.st_size;
  Offset = std::clamp<off_t>(Offset, 0, Old_Size);
  const off_t End = Offset + New.Size;
  const std::unique_ptr<char[]> Buffer(new char[Chunk_Size]);

  // What will be overwritten or cut, to put back on a failure. A file the
  // process may only write has nothing to read back.
  const bool Overwrites = Offset < Old_Size;
  const int Flags = ::fcntl(FD, F_GETFL);
  File_Descriptor Kept = Invalid_FD;
  if (Overwrites && Flags >= 0 && (Flags & O_ACCMODE) == O_RDWR) {
    Kept = Unnamed_Temporary();
    if (Kept == Invalid_FD)
      return errno != 0 ? errno : EIO;
    New_Bytes Old;
    Old.FD = FD;
    Old.Size = Old_Size;
    if (const int E = Copy_Range(Old, Offset, Old_Size, Kept, 0, Buffer.get())) {
      ::close(Kept);
      return E;
    }
  }

  // Space for the bytes added first, before an old byte is touched: only
  // for those bytes, so that holes stay holes. Where the file system
  // cannot reserve, the file is grown by them first.
  off_t Head = New.Size; // written from Offset, over the old bytes
  int Error = 0;
  if (End > Old_Size) {
    Error = Retrying([&] {
      return ::fallocate(FD, FALLOC_FL_KEEP_SIZE, Old_Size, End - Old_Size);
    }) == 0 ? 0 : errno;
    if (Error != 0 && Reservation_Unsupported(Error)) {
      Head = Old_Size - Offset;
      Error = Copy_Range(New, Head, New.Size, FD, Old_Size, Buffer.get());
    }
  }
  bool Touched = false; // old bytes changed
  if (Error == 0 && Head > 0) {
    Touched = Overwrites;
    Error = Copy_Range(New, 0, Head, FD, Offset, Buffer.get());
  }
  if (Error == 0 && End < Old_Size) {
    Touched = true;
    if (!Truncate_Retrying(FD, End))
      Error = errno != 0 ? errno : EIO;
  }
  if (Error != 0) {
    // Put back what was there.
    if (Touched && Kept != Invalid_FD) {
      New_Bytes Old;
      Old.FD = Kept;
      Old.Size = Old_Size - Offset;
      Lost = Copy_Range(Old, 0, Old_Size - Offset, FD, Offset, Buffer.get()) != 0;
    } else if (Touched) {
      Lost = true;
    }
    if (!Truncate_Retrying(FD, Old_Size) && Touched)
      Lost = true;
  }
  if (Kept != Invalid_FD)
    ::close(Kept);
  return Error;
}

// The outputs whose previous contents a failure could not put back, by
// the names their callers gave and the files they wrote (never destroyed:
// an output held by a static object may fail at exit).
std::vector<std::string> &Lost_Names() {
  static auto *Names = new std::vector<std::string>;
  return *Names;
}

bool Recorded_Lost(std::string_view Name) {
  const auto &L = Lost_Names();
  return std::find(L.begin(), L.end(), Name) != L.end();
}

void Forget_Lost(const std::string &Name) {
  auto &L = Lost_Names();
  L.erase(std::remove(L.begin(), L.end(), Name), L.end());
}

// ---------------------------------------------------------------------
// Locks of shared files.

volatile sig_atomic_t Alarm_Rang = 0;
void Woken(int) { Alarm_Rang = 1; }

// Takes the lock on the whole file at once if nobody holds it: 1, 0 when
// another process holds it, -1 (errno) on a failure. A file system that
// keeps no locks (ENOLCK) leaves the file to be used without one.
int Try_Lock(int FD) {
  struct flock Lock {};
  Lock.l_type = F_WRLCK;
  Lock.l_whence = SEEK_SET;
  if (Retrying([&] { return ::fcntl(FD, F_SETLK, &Lock); }) == 0 || errno == ENOLCK)
    return 1;
  return errno == EAGAIN || errno == EACCES ? 0 : -1;
}

// A timer of one second that interrupts a wait (no restart), and what it
// replaced, put back by its destructor.
class Second_Timer {
public:
  Second_Timer() {
    struct sigaction Alarm {};
    Alarm.sa_handler = Woken;
    sigemptyset(&Alarm.sa_mask);
    ::sigaction(SIGALRM, &Alarm, &Old_Action);
    sigset_t Only;
    sigemptyset(&Only);
    sigaddset(&Only, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &Only, &Old_Mask);
    Arm();
  }
  void Arm() {
    Alarm_Rang = 0;
    struct itimerval T {};
    T.it_value.tv_sec = 1;
    ::setitimer(ITIMER_REAL, &T, Armed ? nullptr : &Old_Timer);
    Armed = true;
  }
  ~Second_Timer() {
    const struct itimerval Stop {};
    ::setitimer(ITIMER_REAL, &Stop, nullptr);
    ::sigaction(SIGALRM, &Old_Action, nullptr);
    ::sigprocmask(SIG_SETMASK, &Old_Mask, nullptr);
    if (Old_Timer.it_value.tv_sec != 0 || Old_Timer.it_value.tv_usec != 0)
      ::setitimer(ITIMER_REAL, &Old_Timer, nullptr);
  }
  Second_Timer(const Second_Timer &) = delete;
  Second_Timer &operator=(const Second_Timer &) = delete;

private:
  struct sigaction Old_Action {};
  sigset_t Old_Mask;
  struct itimerval Old_Timer {};
  bool Armed = false;
};

// Waits for the lock on the whole file, with the ending signals free to
// end the wait. After about a second it says once, on standard error,
// which file it waits for and which process holds it.
bool Wait_For_Lock(int FD, const std::string &Name) {
  struct flock Lock {};
  Lock.l_type = F_WRLCK;
  Lock.l_whence = SEEK_SET;
  auto Timer = std::make_unique<Second_Timer>();
  for (;;) {
    if (::fcntl(FD, F_SETLKW, &Lock) == 0 || errno == ENOLCK)
      return true;
    if (errno != EINTR)
      return false;
    if (!Timer || Alarm_Rang == 0)
      continue;
    struct flock Holder = Lock;
    if (::fcntl(FD, F_GETLK, &Holder) == 0 && Holder.l_type != F_UNLCK) {
      Timer.reset();
      const std::string Text = "waiting for the lock of \"" + Name + "\", held by process " +
                               std::to_string(Holder.l_pid) + "\n";
      (void)Write_All(2, Text.data(), Text.size());
    } else {
      Timer->Arm(); // let go meanwhile: the wait goes on as it began
    }
  }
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

bool Replace_In_Place(File_Descriptor FD, off_t Offset, std::string_view Contents, bool *Lost) {
  New_Bytes New;
  New.Text = Contents;
  New.Size = static_cast<off_t>(Contents.size());
  bool Was_Lost = false;
  const int Error = Put_Into(FD, Offset, New, Was_Lost);
  if (Lost != nullptr)
    *Lost = Was_Lost;
  errno = Error;
  return Error == 0;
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
  case Road::Shared:
    // Waiting in a file without a name: another process of this user
    // reaches it here.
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

// Looks at the name once and takes the road it calls for. A road that
// finds another file at the name than the one looked at (EAGAIN) has
// opened nothing, and the name is looked at again.
bool Output_File::Open_As(const std::string &Name, unsigned New_Permissions,
                          bool Replace_Unwritable, Intent I) {
  Abandon();
  Given_Name = Name;
  Error_Value = 0;
  Lost = false;
  Forget_Lost(Name);
  const unsigned New_Bits = New_Permissions & 0777;

  for (int Look = 0; Look < 3; ++Look) {
    Named N;
    if (!Resolve(Name, N))
      return Failed_Open();
    Target_Name = N.Path;
    // A name that must be new holds nothing, not even a link: a link
    // planted there, dangling or not, would send the new file elsewhere.
    if (I == Intent::New && (N.K == Kind::Regular || (N.K == Kind::Missing && N.Path != Name))) {
      errno = EEXIST;
      return Failed_Open();
    }

    int Result;
    switch (N.K) {
    case Kind::Descriptor:
      Result = Open_Descriptor(N.FD);
      break;
    case Kind::Other:
      Result = Open_Device(N);
      break;
    case Kind::Missing:
      Result = I == Intent::Shared       ? Take_Shared(N.Path, New_Bits)
               : I == Intent::Executable ? Open_Executable_Road(N, New_Bits)
                                         : Open_New_Name(N.Path, New_Bits);
      break;
    case Kind::Regular:
    default:
      Result = I == Intent::Shared       ? Take_Shared(N.Path, New_Bits)
               : I == Intent::Executable ? Open_Executable_Road(N, New_Bits)
                                         : Open_Existing(N, Replace_Unwritable);
      break;
    }
    if (Result > 0)
      return true;
    if (Result == 0)
      return Failed_Open();
    Undo(); // nothing of it is kept; the name is looked at again
  }
  errno = EAGAIN;
  return Failed_Open();
}

// Descriptor road: a copy of the descriptor (same file, offset and mode).
int Output_File::Open_Descriptor(int Named_FD) {
  const int Flags = ::fcntl(Named_FD, F_GETFL);
  if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return 0;
  }
  return Opened(Road::Descriptor, ::fcntl(Named_FD, F_DUPFD_CLOEXEC, 3)) ? 1 : 0;
}

// Device road: written directly. A FIFO's open may wait for its reader,
// and an ending signal may end that wait.
int Output_File::Open_Device(const Named &N) {
  const File_Descriptor FD = Open_Looked_At(N, O_WRONLY | O_TRUNC);
  if (FD == Invalid_FD)
    return errno == EAGAIN ? -1 : 0;
  return Opened(Road::Device, FD) ? 1 : 0;
}

// New_Name road: the file is made at the name, written directly, and
// removed by an abandon while it is still the file made.
int Output_File::Open_New_Name(const std::string &Path, unsigned New_Bits) {
  const Ending_Signals_Held Held;
  const File_Descriptor FD =
      Open_Retrying(Path, O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
  if (FD < 0)
    return errno == EEXIST ? -1 : 0;
  struct stat Made;
  if (::fstat(FD, &Made) == 0) {
    Made_Dev = Made.st_dev;
    Made_Ino = Made.st_ino;
    Removal = Remove_On_Signal(Path, Made_Dev, Made_Ino, true);
  } else {
    Removal = Remove_On_Signal(Path, true);
  }
  return Opened(Road::New_Name, FD) ? 1 : 0;
}

// An existing regular file: Replace when a new file can take its place
// whole (one link, an owner and group the process can give it, a
// directory whose entry it may replace), else In_Place.
int Output_File::Open_Existing(const Named &N, bool Replace_Unwritable) {
  const bool Writable = ::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) == 0;
  if (!Writable && !Replace_Unwritable) {
    errno = EACCES;
    return 0; // refused, as writing it would be
  }
  const bool Can_Rename = Rename_Can_Replace(Dir_Name_Of(N.Path), N.St);
  if (Can_Rename && (!Writable || (N.St.st_nlink == 1 && Owner_Can_Be_Kept(N.St)))) {
    const int R = Open_Replace(N);
    if (R != 0 || !Writable || (errno != EPERM && errno != EACCES && errno != EROFS))
      return R;
    // No new file could be made there, or given the owner, after all.
  } else if (!Writable) {
    errno = EACCES;
    return 0;
  }
  return Open_In_Place(N);
}

// Replace road: a temporary beside the file, with its permission bits
// (never the set-id ones), its owner and group, renamed over it by Commit.
// The file itself is held (not opened for writing) for a rename that
// Commit finds refused.
int Output_File::Open_Replace(const Named &N) {
  const File_Descriptor FD = Create_Beside(N.Path, Temp_Name, Removal);
  if (FD == Invalid_FD)
    return 0;
  Road_Value = Road::Replace;
  FD_Value = FD;
  ::fchmod(FD, N.St.st_mode & 0777);
  if ((N.St.st_uid != ::geteuid() || N.St.st_gid != ::getegid()) &&
      ::fchown(FD, N.St.st_uid, N.St.st_gid) != 0) {
    Undo();
    return 0;
  }
  Target_FD = Open_Looked_At(N, O_PATH);
  if (Target_FD == Invalid_FD && errno == EAGAIN)
    return -1;
  return 1;
}

// In_Place road: the file is opened now and stays the file written. The
// contents wait in an unnamed file of the temporary directory, and Commit
// writes them into the file.
int Output_File::Open_In_Place(const Named &N) {
  Target_FD = Open_Looked_At(N, O_RDWR);
  if (Target_FD == Invalid_FD && errno == EACCES)
    Target_FD = Open_Looked_At(N, O_WRONLY); // nothing to read back
  if (Target_FD == Invalid_FD)
    return errno == EAGAIN ? -1 : 0;
  Road_Value = Road::In_Place;
  return Opened(Road::In_Place, Unnamed_Temporary()) ? 1 : 0;
}

// Executable road: a new file renamed over the name, with the caller's
// bits less the mask, or the permission bits of a file its owner could
// run, never the set-id ones. Where no new file can take the name (a
// directory the process may not write, another's file in a sticky one),
// the contents go to a temporary of the temporary directory and Commit
// writes them into the file, which gets the same bits.
int Output_File::Open_Executable_Road(const Named &N, unsigned New_Bits) {
  const bool Exists = N.K == Kind::Regular;
  Executable_Bits = Exists && (N.St.st_mode & S_IXUSR) != 0 ? (N.St.st_mode & 0777)
                                                            : (New_Bits & ~Process_Mask());
  Road_Value = Road::Executable;
  if (!Exists || Rename_Can_Replace(Dir_Name_Of(N.Path), N.St)) {
    FD_Value = Create_Beside(N.Path, Temp_Name, Removal, true);
    if (FD_Value == Invalid_FD)
      return 0;
    ::fchmod(FD_Value, static_cast<mode_t>(Executable_Bits));
    if (Exists) {
      Target_FD = Open_Looked_At(N, O_PATH);
      if (Target_FD == Invalid_FD && errno == EAGAIN)
        return -1;
    }
    return 1;
  }
  if (::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) != 0) {
    errno = EACCES;
    return 0;
  }
  // Bits that could not be given would leave a program that does not run.
  const uid_t Me = ::geteuid();
  if ((N.St.st_mode & 07777) != Executable_Bits && Me != 0 && N.St.st_uid != Me) {
    errno = EPERM;
    return 0;
  }
  Target_FD = Open_Looked_At(N, O_RDWR);
  if (Target_FD == Invalid_FD)
    return errno == EAGAIN ? -1 : 0;
  Written_Into = true;
  // A temporary another program can write by its name: in the temporary
  // directory, or in /tmp where that one cannot be written.
  for (const std::string &Dir : {Temporary_Directory(), std::string("/tmp")}) {
    const Ending_Signals_Held Held;
    std::string Simple;
    FD_Value = Create_Temp_File(Dir, Simple);
    if (FD_Value == Invalid_FD)
      continue;
    Temp_Name = Dir + "/" + Simple;
    Forget_Removal_Of(Temp_Name);
    Removal = Remove_On_Signal_By_Name(Temp_Name, true);
    return 1;
  }
  return 0;
}

// Shared road: the shared file at Path, made when missing, taken under
// its lock. The file locked must still be the one at the name: a writer
// that made it may have removed it again, empty, on a failure while this
// one waited. The ending signals are held only while what they would
// remove changes, never while the lock is awaited; a file this output
// made is registered for removal only once it holds the lock and finds
// it still its own and empty.
int Output_File::Take_Shared(const std::string &Path, unsigned New_Bits) {
  // Under the lock, with the ending signals held: 1 when the file locked
  // is the one at the name (registered for removal when this output made
  // it and it is still empty), -1 when it is not and the name is looked
  // at again, 0 on a failure.
  auto Settle = [&](bool Made) {
    struct stat Mine, Now;
    if (::fstat(Target_FD, &Mine) != 0)
      return 0;
    if (::lstat(Path.c_str(), &Now) != 0 || !Same_File(Now, Mine.st_dev, Mine.st_ino)) {
      ::close(Target_FD);
      Target_FD = Invalid_FD;
      return -1;
    }
    if (Made && Mine.st_size == 0) {
      Made_Dev = Mine.st_dev;
      Made_Ino = Mine.st_ino;
      Removal = Remove_On_Signal(Path, true);
    }
    Keep = static_cast<std::size_t>(Mine.st_size);
    return Opened(Road::Shared, Unnamed_Temporary()) ? 1 : 0;
  };
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    bool Made = true;
    {
      const Ending_Signals_Held Held;
      Target_FD = Open_Retrying(Path, O_RDWR | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
      if (Target_FD < 0 && errno == EEXIST) {
        Made = false;
        Target_FD = Open_Retrying(Path, O_RDWR | O_NOFOLLOW);
        if (Target_FD < 0 && errno == ENOENT)
          continue;
        if (Target_FD < 0 && errno == ELOOP)
          return -1; // a link took the name: looked at again
      }
      if (Target_FD < 0)
        return 0;
      const int Locked = Try_Lock(Target_FD);
      if (Locked < 0)
        return 0;
      if (Locked > 0) {
        const int R = Settle(Made);
        if (R >= 0)
          return R;
        continue;
      }
    }
    // Another process holds the lock: waited for with the signals free (a
    // file this output made is not registered meanwhile, as the holder
    // may be filling it).
    if (!Wait_For_Lock(Target_FD, Given_Name))
      return 0;
    const Ending_Signals_Held Held;
    const int R = Settle(Made);
    if (R >= 0)
      return R;
  }
  errno = EAGAIN;
  return 0;
}

const std::string &Output_File::Old_Contents() {
  // Read when first asked for: an append needs none of it. A failed read
  // fails the output, so that nothing is written on what was not seen.
  if (!Old_Read && Target_FD != Invalid_FD && Road_Value == Road::Shared) {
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

bool Output_File::Close() { return Complete(true); }

// Completes the contents; Let_Go also lets go of the file a rename
// replaces (for a caller that closes many outputs before it commits).
bool Output_File::Complete(bool Let_Go) {
  if (Road_Value == Road::None) {
    Fail_With(EBADF);
    errno = Error_Value;
    return false;
  }
  // The contents that wait in a file without a name are all there is of
  // them: that one stays open until Commit.
  const bool Keeps_Contents = Road_Value == Road::In_Place || Road_Value == Road::Shared;
  if (!Closed && Error_Value == 0 && !Keeps_Contents) {
    if (FD_Value != Invalid_FD && Close_Failed(FD_Value))
      Fail_With(errno);
    FD_Value = Invalid_FD;
    // Nor is the file a rename replaces held on: a rename refused then
    // fails the Commit.
    if (Let_Go && Target_FD != Invalid_FD && !Written_Into) {
      ::close(Target_FD);
      Target_FD = Invalid_FD;
    }
  }
  if (Error_Value != 0) {
    const int Saved = Error_Value;
    Undo();
    Error_Value = errno = Saved;
    return false;
  }
  Closed = true;
  return true;
}

// Writes the contents in Source (the whole of it) into Target from At,
// the old bytes kept and put back on a failure. 0 or the errno.
int Output_File::Write_Into(int Target, off_t At, int Source) {
  struct stat St;
  if (::fstat(Source, &St) != 0)
    return errno;
  New_Bytes New;
  New.FD = Source;
  New.Size = St.st_size;
  bool Was_Lost = false;
  const int Error = Put_Into(Target, At, New, Was_Lost);
  if (Was_Lost) {
    Lost = true;
    Lost_Names().push_back(Given_Name);
    if (Target_Name != Given_Name)
      Lost_Names().push_back(Target_Name);
  }
  return Error;
}

// A file the rename may not replace (mounted over its name, on another
// file system, in a directory that changed meanwhile) is written into:
// the file held since Open, reached through that hold, with the contents
// of the temporary. 0 or the errno.
int Output_File::Write_Temporary_Into_Held_File(int Refused) {
  if ((Refused != EBUSY && Refused != EXDEV && Refused != EPERM && Refused != EACCES) ||
      Target_FD == Invalid_FD)
    return Refused;
  int Target = Target_FD;
  File_Descriptor Reopened = Invalid_FD;
  if (!Written_Into) {
    Reopened = Open_Retrying("/proc/self/fd/" + std::to_string(Target_FD), O_RDWR);
    if (Reopened < 0)
      return Refused;
    Target = Reopened;
  }
  int Error = 0;
  const int Source = Open_Retrying(Temp_Name, O_RDONLY);
  if (Source < 0)
    Error = errno;
  // An executable gets its bits before its contents, and its old ones
  // back on a failure.
  struct stat Before;
  const bool Bits = Road_Value == Road::Executable && ::fstat(Target, &Before) == 0;
  if (Error == 0 && Bits && ::fchmod(Target, static_cast<mode_t>(Executable_Bits)) != 0)
    Error = errno;
  if (Error == 0) {
    Error = Write_Into(Target, 0, Source);
    if (Error != 0 && Bits)
      ::fchmod(Target, Before.st_mode & 07777);
  }
  if (Source >= 0)
    ::close(Source);
  if (Reopened >= 0 && Close_Failed(Reopened) && Error == 0)
    Error = errno;
  return Error;
}

// Puts the completed contents where they belong: 0, or the errno of the
// failure, the previous file as it was.
int Output_File::Put_In_Place() {
  switch (Road_Value) {
  case Road::Shared: {
    // An append goes at the end as it is now, after what a writer that
    // takes no lock may have added meanwhile.
    struct stat St;
    off_t At = static_cast<off_t>(Keep);
    if (Appending && ::fstat(Target_FD, &St) == 0)
      At = St.st_size;
    return Write_Into(Target_FD, At, FD_Value);
  }

  case Road::In_Place: {
    const int Error = Write_Into(Target_FD, 0, FD_Value);
    const bool Close_Bad = Close_Failed(Target_FD);
    const int Close_Error = errno;
    Target_FD = Invalid_FD;
    return Error != 0 ? Error : Close_Bad ? Close_Error : 0;
  }

  case Road::Replace:
  case Road::Executable: {
    // A linker writing through the path sets bits of its own: the chosen
    // ones hold (by name, as the writer may have made the file anew).
    if (Road_Value == Road::Executable)
      ::chmod(Temp_Name.c_str(), static_cast<mode_t>(Executable_Bits));
    if (!Written_Into) {
      if (::rename(Temp_Name.c_str(), Target_Name.c_str()) == 0) {
        Forget_Removal(Removal);
        Removal = 0;
        Temp_Name.clear();
        return 0;
      }
      return Write_Temporary_Into_Held_File(errno);
    }
    return Write_Temporary_Into_Held_File(EPERM);
  }

  default: // the file itself was written
    return 0;
  }
}

bool Output_File::Commit() {
  if (!Closed && !Complete(false))
    return false;
  // What is put in place is no longer removed by a signal.
  const Ending_Signals_Held Held;
  if (const int Error = Put_In_Place()) {
    Fail_With(Error);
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
// Error() is kept. What each road made goes: the temporary, or the new
// file while it is still the one made (a shared one only while empty and
// locked, so that a writer waiting for it finds it gone and makes it
// anew). A file written into was changed only by a Commit, which put its
// bytes back itself.
void Output_File::Undo() {
  const int Saved = errno;
  {
    const Ending_Signals_Held Held;
    if (FD_Value != Invalid_FD)
      ::close(FD_Value);
    struct stat St;
    const bool Made_Still_There = Made_Dev != 0 && ::lstat(Target_Name.c_str(), &St) == 0 &&
                                  Same_File(St, Made_Dev, Made_Ino);
    switch (Road_Value) {
    case Road::Shared:
      if (Made_Still_There && Target_FD != Invalid_FD && ::fstat(Target_FD, &St) == 0 &&
          St.st_size == 0)
        Delete_File(Target_Name);
      break;
    case Road::New_Name:
      if (Made_Still_There)
        Delete_File(Target_Name);
      break;
    default:
      break;
    }
    if (Target_FD != Invalid_FD)
      ::close(Target_FD); // and its lock
    FD_Value = Target_FD = Invalid_FD;
    if (!Temp_Name.empty())
      Delete_File(Temp_Name);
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
  Written_Into = false;
  Made_Dev = 0;
  Made_Ino = 0;
  Road_Value = Road::None;
  errno = Saved;
}

bool Is_Disk_Full(int Errno) { return Errno == ENOSPC; }

std::string Cause_Text(int Errno) { return std::strerror(Errno != 0 ? Errno : EIO); }

std::string Write_Failure_Text(std::string_view Name, int Errno) {
  std::string Text = Errno == 0 || Is_Disk_Full(Errno)
                         ? "disk full writing " + std::string(Name)
                         : "cannot write " + std::string(Name) + ": " + Cause_Text(Errno);
  if (Recorded_Lost(Name))
    Text += "; its previous contents could not be put back";
  return Text;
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
