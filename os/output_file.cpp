#include "os/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "os/lock_wait.hpp"
#include "os/paths.hpp"
#include "os/temporary.hpp"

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

// The errno of a close that failed for a reason of the file (not an
// interruption, after which the descriptor is gone all the same), else 0.
int Close_Error(int FD) { return ::close(FD) != 0 && errno != EINTR ? errno : 0; }

// Reads the bytes of FD from Offset to its end into Into; false (errno)
// on a failure.
bool Read_From(int FD, off_t Offset, std::string &Into) {
  Into.clear();
  char Chunk[64 * 1024];
  for (;;) {
    const ssize_t R = Retrying([&] { return ::pread(FD, Chunk, sizeof Chunk, Offset); });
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

// A descriptor owned by its holder, closed when it goes.
class Held_FD {
public:
  Held_FD() = default;
  explicit Held_FD(int FD) : Value(FD) {}
  ~Held_FD() { Reset(); }
  Held_FD(const Held_FD &) = delete;
  Held_FD &operator=(const Held_FD &) = delete;
  Held_FD &operator=(int FD) {
    Reset();
    Value = FD;
    return *this;
  }
  int Get() const { return Value; }
  bool Valid() const { return Value >= 0; }
  // Closes it: 0, or the errno of a failed close.
  int Close() {
    const int E = Value >= 0 ? Close_Error(Value) : 0;
    Value = -1;
    return E;
  }
  void Reset() {
    if (Value >= 0)
      ::close(Value);
    Value = -1;
  }

private:
  int Value = -1;
};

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
// Putting contents into a file in place.

// Writes the whole of the file Source into Target from At, the old bytes
// kept and put back on a failure.
In_Place_Result Write_File_Into(int Target, off_t At, int Source) {
  struct stat St;
  if (::fstat(Source, &St) != 0) {
    In_Place_Result R;
    R.Error = errno;
    return R;
  }
  New_Bytes New;
  New.FD = Source;
  New.Size = St.st_size;
  return Put_Into(Target, At, New);
}

In_Place_Result Failure(int Error) {
  In_Place_Result R;
  R.Error = Error != 0 ? Error : EIO;
  return R;
}

// A file a rename may not replace (mounted over its name, on another file
// system, in a directory that changed meanwhile) is written into: the file
// held since Open (Hold, reopened for writing when Reopen), with the
// contents of the temporary. With Bits not negative (an executable), the
// file gets them first where it has others, and its old ones back on a
// failure; bits it has already are not set again, as only its owner may.
In_Place_Result Write_Temporary_Into(int Refused, Temporary &Temp, int Hold, bool Reopen,
                                     int Bits) {
  if ((Refused != EBUSY && Refused != EXDEV && Refused != EPERM && Refused != EACCES) ||
      Hold < 0)
    return Failure(Refused);
  Held_FD Reopened;
  int Target = Hold;
  if (Reopen) {
    Reopened = Open_Retrying("/proc/self/fd/" + std::to_string(Hold), O_RDWR);
    if (!Reopened.Valid())
      return Failure(Refused);
    Target = Reopened.Get();
  }
  const Held_FD Source(Temp.Open_For_Reading());
  if (!Source.Valid())
    return Failure(errno);
  struct stat Before;
  bool Bits_Changed = false;
  if (Bits >= 0) {
    if (::fstat(Target, &Before) != 0)
      return Failure(errno);
    if ((Before.st_mode & 07777) != static_cast<mode_t>(Bits)) {
      if (::fchmod(Target, static_cast<mode_t>(Bits)) != 0)
        return Failure(errno);
      Bits_Changed = true;
    }
  }
  const In_Place_Result R = Write_File_Into(Target, 0, Source.Get());
  if (R.Error != 0 && Bits_Changed)
    ::fchmod(Target, Before.st_mode & 07777);
  return R;
}

// ---------------------------------------------------------------------
// The roads. Each holds what it opened, and says where the contents go
// (Contents), how they are completed (Complete: 0 or the errno), put in
// place (Commit), kept once put there (Kept) and undone (Undo: the named
// file as it was). What a road holds is closed when it goes.

struct No_Road {
  static constexpr Output_File::Road Kind = Output_File::Road::None;
  int Contents() const { return Invalid_FD; }
  bool Contents_In_Temporary_Directory() const { return false; }
  int Complete(bool) { return 0; }
  In_Place_Result Commit(const std::string &) { return {}; }
  void Kept() {}
  void Undo() {}
  std::string Contents_Path(const std::string &, const std::string &) const { return {}; }
};

// Descriptor road: a copy of the descriptor a name stands for (same file,
// offset and mode). Device road: the device or FIFO opened directly. Both
// keep what was written to them.
template <Output_File::Road K> struct Direct_Road {
  static constexpr Output_File::Road Kind = K;
  Held_FD FD;
  int Contents() const { return FD.Get(); }
  bool Contents_In_Temporary_Directory() const { return false; }
  int Complete(bool) { return FD.Close(); }
  In_Place_Result Commit(const std::string &) { return {}; }
  void Kept() {}
  void Undo() {}
  std::string Contents_Path(const std::string &Given, const std::string &Target) const {
    return K == Output_File::Road::Descriptor ? Given : Target;
  }
};
using Descriptor_Road = Direct_Road<Output_File::Road::Descriptor>;
using Device_Road = Direct_Road<Output_File::Road::Device>;

int Open_Descriptor(Descriptor_Road &R, int Named_FD) {
  const int Flags = ::fcntl(Named_FD, F_GETFL);
  if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return 0;
  }
  R.FD = ::fcntl(Named_FD, F_DUPFD_CLOEXEC, 3);
  return R.FD.Valid() ? 1 : 0;
}

// A FIFO's open may wait for its reader, and an ending signal may end that
// wait.
int Open_Device(Device_Road &R, const Named &N) {
  R.FD = Open_Looked_At(N, O_WRONLY | O_TRUNC);
  if (!R.FD.Valid())
    return errno == EAGAIN ? -1 : 0;
  return 1;
}

// New_Name road: the file is made at the name, written directly, and
// removed by Undo while it is still the file made.
struct New_Name_Road {
  static constexpr Output_File::Road Kind = Output_File::Road::New_Name;
  Held_FD FD;
  std::string Path;
  dev_t Dev = 0;
  ino_t Ino = 0;
  Removal_Id Removal = 0;

  int Open(const std::string &Name, unsigned New_Bits) {
    const Ending_Signals_Held Held;
    FD = Open_Retrying(Name, O_WRONLY | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
    if (!FD.Valid())
      return errno == EEXIST ? -1 : 0;
    struct stat Made;
    if (::fstat(FD.Get(), &Made) != 0) {
      const int Saved = errno;
      ::unlink(Name.c_str());
      FD.Reset();
      errno = Saved;
      return 0;
    }
    Path = Name;
    Dev = Made.st_dev;
    Ino = Made.st_ino;
    Removal = Remove_On_Signal(Path, Dev, Ino, true);
    return 1;
  }
  int Contents() const { return FD.Get(); }
  bool Contents_In_Temporary_Directory() const { return false; }
  int Complete(bool) { return FD.Close(); }
  In_Place_Result Commit(const std::string &) { return {}; }
  void Kept() {
    Forget_Removal(Removal);
    Removal = 0;
    Path.clear();
  }
  void Undo() {
    FD.Reset();
    if (!Path.empty() && Name_Holds(Path, Dev, Ino))
      Delete_File(Path);
    Forget_Removal(Removal);
    Removal = 0;
  }
  std::string Contents_Path(const std::string &, const std::string &) const { return Path; }
};

// What the roads that write a named temporary share: the contents are
// the temporary's, kept once put in place, removed by Undo; the path goes
// to another program, which may make the file anew there.
struct Temporary_Contents {
  Temporary Temp;

  int Contents() const { return Temp.FD(); }
  void Kept() {}
  void Undo() { Temp.Remove(); }
  std::string Contents_Path(const std::string &, const std::string &) {
    Temp.Hand_To_Program();
    return Temp.Path();
  }
};

// A temporary beside the file, which is held (not opened for writing) for
// a rename that Commit finds refused; Complete with Let_Go lets go of it.
struct Beside_Contents : Temporary_Contents {
  Held_FD Held;

  bool Contents_In_Temporary_Directory() const { return false; }
  int Complete(bool Let_Go) {
    if (!Let_Go)
      return Temp.Close();
    Held.Reset();
    return Temp.Let_Go();
  }

  // Holds the file looked at: 1, or -1 where another one is at the name.
  int Hold(const Named &N) {
    Held = Open_Looked_At(N, O_PATH);
    return !Held.Valid() && errno == EAGAIN ? -1 : 1;
  }
  // The temporary renamed over Target, or, where that is refused, written
  // into the file held (with Bits, unless negative).
  In_Place_Result Put_Over(const std::string &Target, int Bits) {
    const int Refused = Temp.Rename_Over(Target);
    if (Refused == 0)
      return {};
    return Write_Temporary_Into(Refused, Temp, Held.Get(), true, Bits);
  }
};

// Replace road: a temporary beside the file, with its permission bits
// (never the set-id ones), its owner and group, renamed over it by Commit.
struct Replace_Road : Beside_Contents {
  static constexpr Output_File::Road Kind = Output_File::Road::Replace;

  int Open(const Named &N) {
    if (!Temp.Create_Beside(N.Path))
      return 0;
    Temp.Set_Bits(N.St.st_mode & 0777);
    if ((N.St.st_uid != ::geteuid() || N.St.st_gid != ::getegid()) &&
        !Temp.Set_Owner(N.St.st_uid, N.St.st_gid)) {
      const int Saved = errno;
      Temp.Remove();
      errno = Saved;
      return 0;
    }
    return Hold(N);
  }
  In_Place_Result Commit(const std::string &Target) {
    // Contents another program wrote by the path, perhaps into a file it
    // made anew there.
    if (!Temp.Settle())
      return Failure(errno);
    return Put_Over(Target, -1);
  }
};

// In_Place road: the file is opened by Open and stays the file written.
// The contents wait in an unnamed file of the temporary directory, and
// Commit writes them into the file.
struct In_Place_Road {
  static constexpr Output_File::Road Kind = Output_File::Road::In_Place;
  Held_FD Target;
  Held_FD Waiting;
  bool In_Directory = false;

  int Open(const Named &N) {
    Target = Open_Looked_At(N, O_RDWR);
    if (!Target.Valid() && errno == EACCES)
      Target = Open_Looked_At(N, O_WRONLY); // nothing to read back
    if (!Target.Valid())
      return errno == EAGAIN ? -1 : 0;
    Waiting = Unnamed_Temporary(&In_Directory);
    return Waiting.Valid() ? 1 : 0;
  }
  int Contents() const { return Waiting.Get(); }
  bool Contents_In_Temporary_Directory() const { return In_Directory; }
  // The contents waiting in a file without a name are all there is of
  // them: that one stays open until Commit.
  int Complete(bool) { return 0; }
  In_Place_Result Commit(const std::string &) {
    const In_Place_Result R = Write_File_Into(Target.Get(), 0, Waiting.Get());
    // What the file system had to say of the writes it said before the
    // old bytes were let go.
    Target.Reset();
    return R;
  }
  void Kept() {}
  void Undo() {}
  std::string Contents_Path(const std::string &, const std::string &) const {
    // Another process of this user reaches the contents here.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(Waiting.Get());
  }
};

// Shared road: the shared file, made when missing, held under its lock;
// the contents wait as for In_Place, and the new file is its first Keep
// old bytes followed by them (an append: at its end as it is at Commit).
struct Shared_Road {
  static constexpr Output_File::Road Kind = Output_File::Road::Shared;
  Held_FD Target; // locked
  Held_FD Waiting;
  bool In_Directory = false;
  std::string Path;
  dev_t Made_Dev = 0; // the file this output made, while it may go
  ino_t Made_Ino = 0;
  Removal_Id Removal = 0;
  std::size_t Keep = 0;
  bool Appending = true;
  std::string Old;
  bool Old_Read = false;

  int Take(const std::string &Name, unsigned New_Bits, const std::string &Shown);
  int Contents() const { return Waiting.Get(); }
  bool Contents_In_Temporary_Directory() const { return In_Directory; }
  int Complete(bool) { return 0; }
  In_Place_Result Commit(const std::string &) {
    // An append goes at the end as it is now, after what a writer that
    // takes no lock may have added meanwhile.
    struct stat St;
    off_t At = static_cast<off_t>(Keep);
    if (Appending && ::fstat(Target.Get(), &St) == 0)
      At = St.st_size;
    return Write_File_Into(Target.Get(), At, Waiting.Get());
  }
  void Kept() {
    Forget_Removal(Removal);
    Removal = 0;
    Made_Dev = 0;
  }
  // A file this output made goes only while it is still the one at the
  // name, empty and locked, so that a writer waiting for it finds it gone
  // and makes it anew.
  void Undo() {
    struct stat Mine;
    if (Made_Dev != 0 && Target.Valid() && Name_Holds(Path, Made_Dev, Made_Ino) &&
        ::fstat(Target.Get(), &Mine) == 0 && Mine.st_size == 0)
      Delete_File(Path);
    Forget_Removal(Removal);
    Removal = 0;
  }
  std::string Contents_Path(const std::string &, const std::string &) const {
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(Waiting.Get());
  }
};

// The file at Path, made when missing, taken under its lock. The file
// locked must still be the one at the name: a writer that made it may have
// removed it again, empty, on a failure while this one waited. The ending
// signals are held only while what they would remove changes, never while
// the lock is awaited; a file this output made is registered for removal
// only once it holds the lock and finds it still its own and empty.
int Shared_Road::Take(const std::string &Name, unsigned New_Bits, const std::string &Shown) {
  Path = Name;
  // Under the lock, with the ending signals held: 1 when the file locked
  // is the one at the name (registered for removal when this output made
  // it and it is still empty), -1 when it is not and the name is looked
  // at again, 0 on a failure.
  auto Settle = [&](bool Made) {
    struct stat Mine;
    if (::fstat(Target.Get(), &Mine) != 0)
      return 0;
    if (!Name_Holds(Path, Mine.st_dev, Mine.st_ino)) {
      Target.Reset();
      return -1;
    }
    if (Made && Mine.st_size == 0) {
      Made_Dev = Mine.st_dev;
      Made_Ino = Mine.st_ino;
      Removal = Remove_On_Signal(Path, Made_Dev, Made_Ino, true);
    }
    Keep = static_cast<std::size_t>(Mine.st_size);
    Waiting = Unnamed_Temporary(&In_Directory);
    return Waiting.Valid() ? 1 : 0;
  };
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    bool Made = true;
    {
      const Ending_Signals_Held Held;
      Target = Open_Retrying(Path, O_RDWR | O_CREAT | O_EXCL, static_cast<mode_t>(New_Bits));
      if (!Target.Valid() && errno == EEXIST) {
        Made = false;
        Target = Open_Retrying(Path, O_RDWR | O_NOFOLLOW);
        if (!Target.Valid() && errno == ENOENT)
          continue;
        if (!Target.Valid() && errno == ELOOP)
          return -1; // a link took the name: looked at again
      }
      if (!Target.Valid())
        return 0;
      const int Locked = Try_Lock(Target.Get());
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
    if (!Wait_For_Lock(Target.Get(), Shown))
      return 0;
    const Ending_Signals_Held Held;
    const int R = Settle(Made);
    if (R >= 0)
      return R;
  }
  errno = EAGAIN;
  return 0;
}

// The bits of a new executable: the caller's less the mask, or those of
// the file it replaces where its owner could run that, never the set-id
// ones.
unsigned Executable_Bits(const Named &N, unsigned New_Bits) {
  return N.K == Kind::Regular && (N.St.st_mode & S_IXUSR) != 0 ? (N.St.st_mode & 0777)
                                                               : (New_Bits & ~Process_Mask());
}

// Executable road, renamed: as linkers replace their output, a new file
// beside the name, written here or by a program given its path, given
// the bits and renamed over the name by Commit (a running program keeps
// running, a second link keeps the old program). A rename refused then is
// a write into the file held since Open.
struct Executable_Rename_Road : Beside_Contents {
  static constexpr Output_File::Road Kind = Output_File::Road::Executable;
  unsigned Bits = 0;

  int Open(const Named &N) {
    if (!Temp.Create_Beside(N.Path))
      return 0;
    Temp.Set_Bits(Bits);
    return N.K == Kind::Regular ? Hold(N) : 1;
  }
  In_Place_Result Commit(const std::string &Target) {
    // The program that wrote it may have made the file anew, with bits of
    // its own: the chosen ones hold, set on the file this user has there.
    if (!Temp.Settle())
      return Failure(errno);
    if (!Temp.Set_Bits(Bits))
      return Failure(errno);
    return Put_Over(Target, static_cast<int>(Bits));
  }
};

// Executable road, in place: where no new file can take the name (a
// directory the process may not write, another's file in a sticky one),
// the contents go to a temporary of the temporary directory (written here
// or by a program given its path), and Commit writes them into the file
// opened by Open, which gets the same bits (none set where it has them).
struct Executable_In_Place_Road : Temporary_Contents {
  static constexpr Output_File::Road Kind = Output_File::Road::Executable;
  Held_FD Target;
  unsigned Bits = 0;
  bool In_Directory = false; // the temporary directory's, not /tmp

  int Open(const Named &N) {
    if (::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) != 0) {
      errno = EACCES;
      return 0;
    }
    // Bits that could not be given would leave a program that does not
    // run.
    const uid_t Me = ::geteuid();
    if ((N.St.st_mode & 07777) != Bits && Me != 0 && N.St.st_uid != Me) {
      errno = EPERM;
      return 0;
    }
    Target = Open_Looked_At(N, O_RDWR);
    if (!Target.Valid())
      return errno == EAGAIN ? -1 : 0;
    // A temporary another program can write by its name: in the
    // temporary directory, or in /tmp where that one cannot be written.
    for (const std::string &Dir : {Temporary_Directory(), std::string("/tmp")}) {
      if (Temp.Create_In(Dir)) {
        In_Directory = Dir == Temporary_Directory();
        return 1;
      }
    }
    return 0;
  }
  bool Contents_In_Temporary_Directory() const { return In_Directory; }
  int Complete(bool) { return Temp.Close(); }
  In_Place_Result Commit(const std::string &) {
    if (!Temp.Settle())
      return Failure(errno);
    return Write_Temporary_Into(EPERM, Temp, Target.Get(), false, static_cast<int>(Bits));
  }
};

// ---------------------------------------------------------------------
// What a failure could not put back, or where it happened, by the names
// the callers gave and the files they wrote (never destroyed: an output
// held by a static object may fail at exit).

struct Failure_Note {
  std::string Name;
  bool Lost = false;
  std::string Temporary_Directory; // where it failed, if there
};

std::vector<Failure_Note> &Notes() {
  static auto *N = new std::vector<Failure_Note>;
  return *N;
}

const Failure_Note *Note_Of(std::string_view Name) {
  for (const Failure_Note &N : Notes())
    if (N.Name == Name)
      return &N;
  return nullptr;
}

Failure_Note &Note_For(const std::string &Name) {
  for (Failure_Note &N : Notes())
    if (N.Name == Name)
      return N;
  Notes().push_back(Failure_Note{Name, false, {}});
  return Notes().back();
}

void Forget_Notes(const std::string &Name) {
  auto &L = Notes();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const Failure_Note &N) { return N.Name == Name; }),
          L.end());
}

std::string Failure_Text(std::string_view Name, int Errno, bool Lost, const std::string &Temp_Dir) {
  const bool Full = Errno == 0 || Is_Disk_Full(Errno);
  std::string Text;
  if (!Temp_Dir.empty())
    Text = Full ? "disk full writing in the temporary directory " + Temp_Dir + " (for " +
                      std::string(Name) + ")"
                : "cannot write in the temporary directory " + Temp_Dir + " (for " +
                      std::string(Name) + "): " + Cause_Text(Errno);
  else
    Text = Full ? "disk full writing " + std::string(Name)
                : "cannot write " + std::string(Name) + ": " + Cause_Text(Errno);
  if (Lost)
    Text += "; its previous contents could not be put back";
  return Text;
}

} // namespace

struct Output_File::State {
  std::variant<No_Road, Descriptor_Road, Device_Road, New_Name_Road, Replace_Road, In_Place_Road,
               Shared_Road, Executable_Rename_Road, Executable_In_Place_Road>
      Road;
  template <class F> decltype(auto) Visit(F &&Do) { return std::visit(Do, Road); }
  template <class F> decltype(auto) Visit(F &&Do) const { return std::visit(Do, Road); }
};

Output_File::Output_File() = default;
Output_File::~Output_File() { Abandon(); }

void Output_File::Fail_With(int Errno, bool In_Temporary_Directory) {
  if (Error_Value != 0)
    return;
  Error_Value = Errno != 0 ? Errno : EIO;
  // The file size limit is the process's, whatever file meets it first.
  if (In_Temporary_Directory && Error_Value != EFBIG) {
    Temp_Failed = Temporary_Directory();
    Note_For(Given_Name).Temporary_Directory = Temp_Failed;
    if (Target_Name != Given_Name)
      Note_For(Target_Name).Temporary_Directory = Temp_Failed;
  }
}

void Output_File::Note_Error(int Errno) { Fail_With(Errno); }

void Output_File::Record_Put_Into(int Error, bool Was_Lost, bool Temporary_Failed) {
  if (Error != 0)
    Fail_With(Error, Temporary_Failed);
  if (!Was_Lost)
    return;
  Lost = true;
  Note_For(Given_Name).Lost = true;
  if (Target_Name != Given_Name)
    Note_For(Target_Name).Lost = true;
}

void Output_File::Keep_Old_Up_To(std::size_t Count) {
  if (S == nullptr)
    return;
  if (auto *R = std::get_if<Shared_Road>(&S->Road)) {
    struct stat St;
    const std::size_t Size = R->Target.Valid() && ::fstat(R->Target.Get(), &St) == 0
                                 ? static_cast<std::size_t>(St.st_size)
                                 : 0;
    R->Keep = std::min(Count, Size);
    R->Appending = false;
  }
}

const std::string &Output_File::Old_Contents() {
  static const std::string None;
  auto *R = S != nullptr ? std::get_if<Shared_Road>(&S->Road) : nullptr;
  if (R == nullptr)
    return None;
  // Read when first asked for: an append needs none of it. A failed read
  // fails the output, so that nothing is written on what was not seen.
  if (!R->Old_Read && R->Target.Valid()) {
    R->Old_Read = true;
    if (!Read_From(R->Target.Get(), 0, R->Old)) {
      Fail_With(errno);
      R->Old.clear();
    }
  }
  return R->Old;
}

std::string Output_File::Contents_Path() const {
  if (!Is_Open() || S == nullptr)
    return std::string();
  return S->Visit([&](auto &R) { return R.Contents_Path(Given_Name, Target_Name); });
}

bool Output_File::Write(const void *Data, std::size_t Count) {
  if (!Is_Open() || Closed) {
    Fail_With(EBADF);
    return false;
  }
  if (Error_Value != 0)
    return false;
  const int Error = Write_Whole(FD_Value, static_cast<const char *>(Data), Count);
  if (Error != 0)
    Fail_With(Error, S->Visit([](const auto &R) { return R.Contents_In_Temporary_Directory(); }));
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
  if (!Closed && Error_Value == 0) {
    if (const int E = S->Visit([&](auto &R) { return R.Complete(Let_Go); }))
      Fail_With(E);
    FD_Value = S->Visit([](const auto &R) { return R.Contents(); });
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

bool Output_File::Commit() {
  if (!Closed && !Complete(false))
    return false;
  // What is put in place is no longer removed by a signal.
  const Ending_Signals_Held Held;
  const In_Place_Result R = S->Visit([&](auto &Road) { return Road.Commit(Target_Name); });
  if (R.Error != 0 || R.Lost) {
    Record_Put_Into(R.Error != 0 ? R.Error : EIO, R.Lost, R.Temporary_Failed);
    const int Saved = Error_Value;
    Undo();
    Error_Value = errno = Saved;
    return false;
  }
  // What was made is kept: what the road still holds is only closed.
  S->Visit([](auto &Road) { Road.Kept(); });
  Undo();
  return true;
}

void Output_File::Abandon() {
  if (Road_Value != Road::None)
    Undo();
}

// Leaves the named file as it was and the object ready for another Open;
// Error() is kept. What each road made goes (its Undo), and what it holds
// is closed. A file written into was changed only by a Commit, which put
// its bytes back itself.
void Output_File::Undo() {
  const int Saved = errno;
  if (S != nullptr) {
    const Ending_Signals_Held Held;
    S->Visit([](auto &R) { R.Undo(); });
    S->Road.emplace<No_Road>();
  }
  if (Holds_Pipe_Signal)
    Release_Pipe_Signal();
  Holds_Pipe_Signal = false;
  Closed = false;
  FD_Value = Invalid_FD;
  Road_Value = Road::None;
  errno = Saved;
}

bool Output_File::Failed_Open() {
  const int Saved = errno != 0 ? errno : EIO;
  Undo();
  Error_Value = Saved;
  errno = Saved;
  return false;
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

namespace {

// An existing regular file: Replace when a new file can take its place
// whole (one link, an owner and group the process can give it, a
// directory whose entry it may replace), else In_Place. 1 opened, 0
// failed (errno), -1 another file took the name meanwhile.
int Open_Existing(Output_File::State &S, const Named &N, bool Replace_Unwritable) {
  const bool Writable = ::faccessat(AT_FDCWD, N.Path.c_str(), W_OK, AT_EACCESS) == 0;
  if (!Writable && !Replace_Unwritable) {
    errno = EACCES;
    return 0; // refused, as writing it would be
  }
  const bool Can_Rename = Rename_Can_Replace(Dir_Name_Of(N.Path), N.St);
  if (Can_Rename && (!Writable || (N.St.st_nlink == 1 && Owner_Can_Be_Kept(N.St)))) {
    const int R = S.Road.emplace<Replace_Road>().Open(N);
    if (R != 0 || !Writable || (errno != EPERM && errno != EACCES && errno != EROFS))
      return R;
    // No new file could be made there, or given the owner, after all.
    S.Road.emplace<No_Road>();
  } else if (!Writable) {
    errno = EACCES;
    return 0;
  }
  return S.Road.emplace<In_Place_Road>().Open(N);
}

// Executable road: renamed where a new file can take the name, else in
// place.
int Open_Executable_Road(Output_File::State &S, const Named &N, unsigned New_Bits) {
  const unsigned Bits = Executable_Bits(N, New_Bits);
  if (N.K != Kind::Regular || Rename_Can_Replace(Dir_Name_Of(N.Path), N.St)) {
    auto &R = S.Road.emplace<Executable_Rename_Road>();
    R.Bits = Bits;
    return R.Open(N);
  }
  auto &R = S.Road.emplace<Executable_In_Place_Road>();
  R.Bits = Bits;
  return R.Open(N);
}

} // namespace

// Looks at the name once and takes the road it calls for. A road that
// finds another file at the name than the one looked at (EAGAIN) has
// opened nothing, and the name is looked at again.
bool Output_File::Open_As(const std::string &Name, unsigned New_Permissions,
                          bool Replace_Unwritable, Intent I) {
  Abandon();
  if (S == nullptr)
    S = std::make_unique<State>();
  Given_Name = Name;
  Error_Value = 0;
  Lost = false;
  Temp_Failed.clear();
  Forget_Notes(Name);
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
    if (N.K == Kind::Descriptor)
      Result = Open_Descriptor(S->Road.emplace<Descriptor_Road>(), N.FD);
    else if (N.K == Kind::Other)
      Result = Open_Device(S->Road.emplace<Device_Road>(), N);
    else if (I == Intent::Shared)
      Result = S->Road.emplace<Shared_Road>().Take(N.Path, New_Bits, Given_Name);
    else if (I == Intent::Executable)
      Result = Open_Executable_Road(*S, N, New_Bits);
    else if (N.K == Kind::Missing)
      Result = S->Road.emplace<New_Name_Road>().Open(N.Path, New_Bits);
    else
      Result = Open_Existing(*S, N, Replace_Unwritable);
    if (Result > 0) {
      Road_Value = S->Visit([](const auto &R) { return R.Kind; });
      FD_Value = S->Visit([](const auto &R) { return R.Contents(); });
      if (Road_Value == Road::Descriptor || Road_Value == Road::Device) {
        struct stat St;
        Holds_Pipe_Signal =
            ::fstat(FD_Value, &St) == 0 && (S_ISFIFO(St.st_mode) || S_ISSOCK(St.st_mode));
        if (Holds_Pipe_Signal)
          Hold_Pipe_Signal();
      }
      return true;
    }
    if (Result == 0)
      return Failed_Open();
    Undo(); // nothing of it is kept; the name is looked at again
  }
  errno = EAGAIN;
  return Failed_Open();
}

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

bool Output_Name_Allowed(const std::string &Name) {
  Named N;
  if (Resolve(Name, N) || errno != EACCES)
    return true;
  errno = EACCES;
  return false;
}

bool Replace_In_Place(File_Descriptor FD, off_t Offset, std::string_view Contents, bool *Lost) {
  New_Bytes New;
  New.Text = Contents;
  New.Size = static_cast<off_t>(Contents.size());
  const In_Place_Result R = Put_Into(FD, Offset, New);
  if (Lost != nullptr)
    *Lost = R.Lost;
  errno = R.Error;
  return R.Error == 0;
}

bool Is_Disk_Full(int Errno) { return Errno == ENOSPC; }

std::string Cause_Text(int Errno) { return std::strerror(Errno != 0 ? Errno : EIO); }

std::string Write_Failure_Text(std::string_view Name, int Errno) {
  const Failure_Note *N = Note_Of(Name);
  return Failure_Text(Name, Errno, N != nullptr && N->Lost,
                      N != nullptr ? N->Temporary_Directory : std::string());
}

std::string Write_Failure_Text(const Output_File &Output, std::string_view Shown) {
  return Failure_Text(Shown, Output.Error(), Output.Previous_Contents_Lost(),
                      Output.Temporary_Directory_Failed());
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
