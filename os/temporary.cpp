/*
 * Makes temporary files and ties later work on them to the file's identity, not just its name.
 * Create_Beside and Create_In end in Created, which pins the inode with an O_PATH descriptor and,
 * through Own, records device and inode and registers the removal on a signal. Reading, renaming
 * and removing first check that the name still holds that inode. Between Hand_To_Program and
 * Settle another program may replace the file, so Rename_Over refuses until Settle has taken a new
 * identity. Remove, Keep and a successful Rename_Over leave the object empty, ready for another
 * creation.
 */
#include "os/temporary.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/paths.hpp"
#include "os/temp_files.hpp"

namespace Os {
namespace {

// O_CLOEXEC is added to each open, so that a program started meanwhile does not inherit the
// descriptor.
int Open_Retrying(const std::string &Path, int Flags, mode_t Mode = 0) {
  int FD;
  do
    FD = ::open(Path.c_str(), Flags | O_CLOEXEC, Mode);
  while (FD < 0 && errno == EINTR);
  return FD;
}

bool Same_File(const struct stat &St, dev_t Dev, ino_t Ino) {
  return St.st_dev == Dev && St.st_ino == Ino;
}

// FD where it is open on the file Dev, Ino; else closed, and Invalid_FD
// with EAGAIN.
File_Descriptor Kept_If_Same(File_Descriptor FD, dev_t Dev, ino_t Ino) {
  struct stat St;
  if (::fstat(FD, &St) != 0 || !Same_File(St, Dev, Ino)) {
    ::close(FD);
    errno = EAGAIN;
    return Invalid_FD;
  }
  return FD;
}

// An empty Dir leaves the name relative to the current directory; "/tmp" and "a" give "/tmp/a",
// and "/" gives "/a" without a doubled slash.
std::string Joined(const std::string &Dir, const std::string &Simple) {
  if (Dir.empty())
    return Simple;
  return Dir.back() == '/' ? Dir + Simple : Dir + "/" + Simple;
}

} // namespace

std::string Temporary_Directory() {
  const char *T = std::getenv("TMPDIR");
  return T != nullptr && *T != '\0' ? T : "/tmp";
}

File_Descriptor Unnamed_Temporary(bool *In_Directory) {
  if (In_Directory != nullptr)
    *In_Directory = true;
  const std::string Dir = Temporary_Directory();
  int FD = Open_Retrying(Dir, O_TMPFILE | O_RDWR, 0600);
  if (FD >= 0)
    return FD;
  // These errors say that O_TMPFILE itself is not supported, so a named file is tried. Others,
  // such as ENOENT or EACCES, concern the directory and lead straight to the file of memory.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    const Ending_Signals_Held Held;
    std::string Simple;
    FD = Create_Temp_File(Dir, Simple);
    struct stat Made;
    if (FD != Invalid_FD && ::fstat(FD, &Made) == 0) {
      // Its name goes at once, while it still holds the file made.
      const std::string Path = Joined(Dir, Simple);
      if (Name_Holds(Path, Made.st_dev, Made.st_ino))
        ::unlink(Path.c_str());
      Forget_Removal_Of(Path);
      // Written and read back: the descriptor made for writing only will
      // not do.
      const int RW = Open_Retrying("/proc/self/fd/" + std::to_string(FD), O_RDWR);
      ::close(FD);
      if (RW >= 0)
        return RW;
    } else if (FD != Invalid_FD) {
      ::close(FD);
    }
  }
  // Also reached when the named file was made but could not be reopened for reading and writing.
  if (In_Directory != nullptr)
    *In_Directory = false;
  do
    FD = ::memfd_create("output", MFD_CLOEXEC);
  while (FD < 0 && errno == EINTR);
  return FD;
}

void Temporary::Unpin() {
  if (Pin != Invalid_FD)
    ::close(Pin);
  Pin = Invalid_FD;
}

void Temporary::Forget() {
  Unpin();
  Name.clear();
  Handed = false;
}

bool Temporary::Created(File_Descriptor FD) {
  struct stat Made;
  // Opened through FD, so the pin is on the file just made even if its name has changed hands.
  Pin = Open_Retrying("/proc/self/fd/" + std::to_string(FD), O_PATH);
  if (Pin < 0 || ::fstat(FD, &Made) != 0) {
    // Saved because the cleanup calls can overwrite the errno promised to the caller.
    const int Saved = errno;
    ::close(FD);
    ::unlink(Name.c_str());
    Forget_Removal_Of(Name);
    Forget();
    errno = Saved;
    return false;
  }
  Descriptor = FD;
  Own(Made);
  return true;
}

void Temporary::Own(const struct stat &St) {
  Dev = St.st_dev;
  Ino = St.st_ino;
  Removal = Remove_On_Signal(Name, Dev, Ino, true);
}

bool Temporary::Create_Beside(const std::string &Target) {
  Remove();
  const Ending_Signals_Held Held;
  // For target "out" and process 42 the names tried are "out.tmp42", then "out.tmp42_1" up to
  // "out.tmp42_99"; only EEXIST leads to the next one.
  const std::string Base = Target + ".tmp" + std::to_string(::getpid());
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Name = Attempt == 0 ? Base : Base + "_" + std::to_string(Attempt);
    const File_Descriptor FD = Create_New_File(Name, 0600);
    if (FD != Invalid_FD)
      return Created(FD);
    if (errno == ENAMETOOLONG) {
      // The target's name leaves no room for a suffix: a short name in
      // the same directory (registered by its maker; by identity here).
      std::string Simple;
      const File_Descriptor Short = Create_Temp_File(Dir_Name_Of(Target), Simple);
      if (Short == Invalid_FD)
        break;
      Name = Dir_Name_Of(Target) + Simple;
      Forget_Removal_Of(Name);
      return Created(Short);
    }
    if (errno != EEXIST)
      break;
  }
  Name.clear();
  return false;
}

bool Temporary::Create_In(const std::string &Dir) {
  Remove();
  const Ending_Signals_Held Held;
  std::string Simple;
  const File_Descriptor FD = Create_Temp_File(Dir, Simple);
  if (FD == Invalid_FD)
    return false;
  Name = Joined(Dir, Simple);
  // Create_Temp_File registered the file already; that entry goes, since Created registers it
  // again under the Removal id this object can cancel.
  Forget_Removal_Of(Name);
  return Created(FD);
}

void Temporary::Hand_To_Program() {
  if (!Made())
    return;
  const Ending_Signals_Held Held;
  // A registration by identity would miss a file the other program made anew, so it is exchanged
  // for one by name.
  Forget_Removal(Removal);
  Removal = Remove_On_Signal_By_Name(Name, true);
  Handed = true;
}

bool Temporary::Settle() {
  if (!Made())
    return false;
  if (!Handed)
    return Holds_Own_File() || (errno = EAGAIN, false);
  // A descriptor still open is of the file first made, which the other
  // program may have replaced.
  Close();
  struct stat St;
  const Ending_Signals_Held Held;
  Forget_Removal(Removal);
  Removal = 0;
  Unpin();
  // With O_PATH, O_NOFOLLOW opens a link itself instead of failing, and S_ISREG then turns it
  // down.
  Pin = Open_Retrying(Name, O_PATH | O_NOFOLLOW);
  if (Pin < 0 || ::fstat(Pin, &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) {
    // Not a file this run made: left as it is.
    Forget();
    errno = EAGAIN;
    return false;
  }
  Handed = false;
  Own(St);
  return true;
}

int Temporary::Close() {
  if (Descriptor == Invalid_FD)
    return 0;
  const int R = ::close(Descriptor);
  // Cleared even after a failed close: Linux has released the number by then, and a second close
  // could hit another file. EINTR counts as success for the same reason.
  Descriptor = Invalid_FD;
  return R != 0 && errno != EINTR ? errno : 0;
}

bool Name_Holds(const std::string &Path, dev_t Dev, ino_t Ino) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0 && Same_File(St, Dev, Ino);
}

int Temporary::Let_Go() {
  const int E = Close();
  Unpin();
  return E;
}

bool Temporary::Holds_Own_File() const { return Made() && Name_Holds(Name, Dev, Ino); }

File_Descriptor Temporary::Reach() const {
  if (!Holds_Own_File()) {
    errno = EAGAIN;
    return Invalid_FD;
  }
  // The caller closes the result, so it gets a duplicate and the pin stays open.
  if (Pin != Invalid_FD)
    return ::fcntl(Pin, F_DUPFD_CLOEXEC, 0);
  const int FD = Open_Retrying(Name, O_PATH | O_NOFOLLOW);
  if (FD < 0)
    return Invalid_FD;
  // The name may have changed between the check above and this open, so the identity is compared
  // once more.
  return Kept_If_Same(FD, Dev, Ino);
}

File_Descriptor Temporary::Open_For_Reading() const {
  // Through the file made: its name is not looked up again.
  const File_Descriptor Held = Reach();
  if (Held == Invalid_FD)
    return Invalid_FD;
  // An O_PATH descriptor cannot be read from; opening its /proc entry gives a readable one of the
  // same file.
  const int FD = Open_Retrying("/proc/self/fd/" + std::to_string(Held), O_RDONLY);
  const int Saved = errno;
  ::close(Held);
  if (FD < 0) {
    errno = Saved;
    return Invalid_FD;
  }
  return Kept_If_Same(FD, Dev, Ino);
}

bool Temporary::Set_Bits(unsigned Bits) {
  if (Descriptor != Invalid_FD && !Handed)
    return ::fchmod(Descriptor, static_cast<mode_t>(Bits)) == 0;
  // fchmod does not accept an O_PATH descriptor, hence the way through /proc below.
  const File_Descriptor FD = Reach();
  if (FD == Invalid_FD)
    return false;
  // A descriptor of the file itself: its name is not looked up again.
  const bool Done =
      ::chmod(("/proc/self/fd/" + std::to_string(FD)).c_str(), static_cast<mode_t>(Bits)) == 0;
  const int Saved = errno;
  ::close(FD);
  errno = Saved;
  return Done;
}

bool Temporary::Set_Owner(uid_t Owner, gid_t Group) {
  if (Descriptor != Invalid_FD && !Handed)
    return ::fchown(Descriptor, Owner, Group) == 0;
  const File_Descriptor FD = Reach();
  if (FD == Invalid_FD)
    return false;
  // The empty path with AT_EMPTY_PATH applies the change to FD itself, which may be an O_PATH
  // descriptor.
  const bool Done = ::fchownat(FD, "", Owner, Group, AT_EMPTY_PATH) == 0;
  const int Saved = errno;
  ::close(FD);
  errno = Saved;
  return Done;
}

int Temporary::Rename_Over(const std::string &Target) {
  if (!Made() || Handed)
    return EAGAIN;
  const Ending_Signals_Held Held;
  if (!Holds_Own_File())
    return EAGAIN;
  if (::rename(Name.c_str(), Target.c_str()) != 0)
    return errno;
  // Dropped only after the rename succeeded: on failure the temporary is still owned and is
  // removed later.
  Forget_Removal(Removal);
  Removal = 0;
  Forget();
  return 0;
}

void Temporary::Remove() {
  Close();
  if (!Made())
    return;
  const Ending_Signals_Held Held;
  if (Handed)
    Settle(); // a file of this user at the name, or nothing of ours
  // A failed Settle has cleared the name, so Made is asked again before anything is unlinked.
  if (Made() && Holds_Own_File())
    ::unlink(Name.c_str());
  Forget_Removal(Removal);
  Removal = 0;
  Forget();
}

void Temporary::Keep() {
  Close();
  const Ending_Signals_Held Held;
  Forget_Removal(Removal);
  Removal = 0;
  Forget();
}

} // namespace Os
