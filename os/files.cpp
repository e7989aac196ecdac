/*
 * Wraps the POSIX file calls so that a signal does not cut an operation short: opens, reads and
 * writes are retried on EINTR, and the looping forms go on after a short count. Deleting and
 * renaming also update the list of files that an ending signal removes, so that list stays right
 * only when such files go through these functions. Descriptors are plain numbers the caller must
 * close; only Read_Whole_File closes the one it opens.
 */
#include "os/files.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/signals.hpp"

namespace Os {
namespace {

File_Descriptor Open_With(const std::string &Name, int Flags, unsigned Perm = 0) {
  int FD;
  do {
    FD = ::open(Name.c_str(), Flags | O_CLOEXEC, static_cast<mode_t>(Perm));
  } while (FD < 0 && errno == EINTR);
  return FD < 0 ? Invalid_FD : FD;
}

} // namespace

File_Descriptor Open_Read(const std::string &Name, Mode) { return Open_With(Name, O_RDONLY); }

File_Descriptor Open_Read_Write(const std::string &Name, Mode) { return Open_With(Name, O_RDWR); }

File_Descriptor Create_New_File(const std::string &Name, unsigned Permissions, Mode) {
  // O_EXCL makes the test and the creation one step, and a symbolic link at Name fails it too,
  // even a dangling one.
  return Open_With(Name, O_WRONLY | O_CREAT | O_EXCL, Permissions);
}

long Read(File_Descriptor FD, void *Buffer, std::size_t Count) {
  ssize_t R;
  do {
    R = ::read(FD, Buffer, Count);
  } while (R < 0 && errno == EINTR);
  return static_cast<long>(R);
}

std::size_t Read_Fully(File_Descriptor FD, void *Buffer, std::size_t Count) {
  std::size_t Done = 0;
  auto *P = static_cast<char *>(Buffer);
  while (Done < Count) {
    long R = Read(FD, P + Done, Count - Done);
    // The end of the file and an error both stop the loop, so a count below Count does not tell
    // which it was.
    if (R <= 0)
      break;
    Done += static_cast<std::size_t>(R);
  }
  return Done;
}

std::size_t Write(File_Descriptor FD, const void *Buffer, std::size_t Count) {
  std::size_t Done = 0;
  const auto *P = static_cast<const char *>(Buffer);
  while (Done < Count) {
    ssize_t W = ::write(FD, P + Done, Count - Done);
    if (W < 0 && errno == EINTR)
      continue;
    if (W <= 0)
      break;
    Done += static_cast<std::size_t>(W);
  }
  return Done;
}

// Not retried on EINTR: Linux has released the number by then, and another thread may already have
// been given it.
bool Close(File_Descriptor FD) { return FD >= 0 && ::close(FD) == 0; }

std::int64_t File_Length(File_Descriptor FD) {
  struct stat St;
  if (FD < 0 || ::fstat(FD, &St) != 0)
    return 0;
  return static_cast<std::int64_t>(St.st_size);
}

bool Delete_File(const std::string &Name) {
  const bool Deleted = ::unlink(Name.c_str()) == 0;
  // Gone either way: a file that takes the name later is not this one.
  if (Deleted || errno == ENOENT)
    Forget_Removal_Of(Name);
  return Deleted;
}

bool Delete_Empty_Directory(const std::string &Name) { return ::rmdir(Name.c_str()) == 0; }

bool Rename_File(const std::string &Old_Name, const std::string &New_Name) {
  if (std::rename(Old_Name.c_str(), New_Name.c_str()) != 0)
    return false;
  // Dropped only after the rename succeeded; after a failure the file is still at its old name and
  // stays registered.
  Forget_Removal_Of(Old_Name);
  return true;
}

bool Make_Symbolic_Link(const std::string &Target, const std::string &Link_Name) {
  return ::symlink(Target.c_str(), Link_Name.c_str()) == 0;
}

bool Set_Permissions(const std::string &Name, unsigned Bits) {
  // The mask drops the file type, so a whole st_mode may be passed: 0100644 sets 0644.
  return ::fchmodat(AT_FDCWD, Name.c_str(), static_cast<mode_t>(Bits & 07777),
                    AT_SYMLINK_NOFOLLOW) == 0;
}

bool Set_Permissions(File_Descriptor FD, unsigned Bits) {
  return FD >= 0 && ::fchmod(FD, static_cast<mode_t>(Bits & 07777)) == 0;
}

unsigned Creation_Mask() {
  // Reading the mask sets it: it is put back at once, and no thread can
  // create a file meanwhile.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return static_cast<unsigned>(Mask);
}

bool Set_File_Times(File_Descriptor FD, Precise_Time Access, Precise_Time Modification) {
  auto To_Spec = [](Precise_Time T) {
    struct timespec S;
    if (!T.Known()) {
      S.tv_sec = 0;
      // With UTIME_OMIT the kernel ignores tv_sec, so the zero above is never stored as a time.
      S.tv_nsec = UTIME_OMIT;
    } else {
      S.tv_sec = static_cast<time_t>(T.Seconds);
      S.tv_nsec = T.Nanoseconds;
    }
    return S;
  };
  const struct timespec Times[2] = {To_Spec(Access), To_Spec(Modification)};
  return FD >= 0 && ::futimens(FD, Times) == 0;
}

bool Read_Whole_File(const std::string &Name, std::string &Contents) {
  Contents.clear();
  File_Descriptor FD = Open_Read(Name);
  if (FD == Invalid_FD)
    return false;
  std::int64_t Len = File_Length(FD);
  if (Len > 0) {
    Contents.resize(static_cast<std::size_t>(Len));
    // Cuts the string to what arrived: if 100 bytes were expected and 60 read, 60 remain. Bytes
    // added after the length was taken are not read.
    Contents.resize(Read_Fully(FD, Contents.data(), Contents.size()));
  }
  Close(FD);
  return true;
}

} // namespace Os
