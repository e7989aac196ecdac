#include "os/in_place_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "os/signals.hpp"
#include "os/temporary.hpp"

namespace Os {
namespace {

constexpr std::size_t Chunk_Size = 1 << 20;

ssize_t Read_At(int FD, char *Into, std::size_t Count, off_t Offset) {
  ssize_t R;
  do
    R = ::pread(FD, Into, Count, Offset);
  while (R < 0 && errno == EINTR);
  return R;
}

struct Copied {
  int Error = 0;
  bool Reading = false; // the failure was the source's
  off_t Done = 0;       // bytes that reached the target
};

// Copies the bytes From .. To of Source to Target at At. A source shorter
// than To is EIO (it changed under the copy).
Copied Copy_Range(const New_Bytes &Source, off_t From, off_t To, int Target, off_t At,
                  char *Buffer) {
  Copied C;
  while (From < To) {
    const std::size_t Want = static_cast<std::size_t>(std::min<off_t>(To - From, Chunk_Size));
    const ssize_t R = Source.Read(Buffer, Want, From);
    if (R <= 0) {
      C.Error = R < 0 && errno != 0 ? errno : EIO;
      C.Reading = true;
      return C;
    }
    if ((C.Error = Write_Whole(Target, Buffer, static_cast<std::size_t>(R), At, &C.Done)) != 0)
      return C;
    From += R;
    At += R;
  }
  return C;
}

bool Truncate_Retrying(int FD, off_t Size) {
  int R;
  do
    R = ::ftruncate(FD, Size);
  while (R < 0 && errno == EINTR);
  return R == 0;
}

// What the file system says of the writes so far: a network or quota file
// system tells a failed writing-back at the close of a descriptor, which a
// second one of the same open file lets be asked without letting go of
// the file. 0 or the errno.
int Flush_Error(int FD) {
  const int Second = ::fcntl(FD, F_DUPFD_CLOEXEC, 0);
  if (Second < 0)
    return errno != 0 ? errno : EIO;
  return ::close(Second) != 0 && errno != EINTR ? errno : 0;
}

bool Reservation_Unsupported(int Error) {
  return Error == EOPNOTSUPP || Error == ENOSYS || Error == EINVAL;
}

} // namespace

ssize_t New_Bytes::Read(char *Into, std::size_t Count, off_t At) const {
  if (FD >= 0)
    return Read_At(FD, Into, Count, At);
  const std::size_t From = std::min(static_cast<std::size_t>(At), Text.size());
  const std::size_t N = std::min(Count, Text.size() - From);
  std::memcpy(Into, Text.data() + From, N);
  return static_cast<ssize_t>(N);
}

int Write_Whole(int FD, const char *Data, std::size_t Count, off_t Offset, off_t *Done) {
  std::size_t Put = 0;
  while (Put < Count) {
    const ssize_t W =
        Offset < 0 ? ::write(FD, Data + Put, Count - Put)
                   : ::pwrite(FD, Data + Put, Count - Put, Offset + static_cast<off_t>(Put));
    if (W < 0 && errno == EINTR)
      continue;
    if (W < 0)
      return errno != 0 ? errno : EIO;
    if (W == 0)
      return ENOSPC;
    Put += static_cast<std::size_t>(W);
    if (Done != nullptr)
      *Done += W;
  }
  return 0;
}

In_Place_Result Put_Into(int FD, off_t Offset, const New_Bytes &New) {
  In_Place_Result Result;
  const Ending_Signals_Held Held;
  struct stat St;
  if (::fstat(FD, &St) != 0) {
    Result.Error = errno;
    return Result;
  }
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
    bool In_Directory = false;
    Kept = Unnamed_Temporary(&In_Directory);
    if (Kept == Invalid_FD) {
      Result.Error = errno != 0 ? errno : EIO;
      Result.Temporary_Failed = In_Directory;
      return Result;
    }
    New_Bytes Old;
    Old.FD = FD;
    Old.Size = Old_Size;
    const Copied C = Copy_Range(Old, Offset, Old_Size, Kept, 0, Buffer.get());
    if (C.Error != 0) {
      ::close(Kept);
      Result.Error = C.Error;
      Result.Temporary_Failed = !C.Reading && In_Directory;
      return Result;
    }
  }

  // Space for the bytes added first, before an old byte is touched: only
  // for those bytes, so that holes stay holes. Where the file system
  // cannot reserve, the file is grown by them first.
  off_t Head = New.Size; // written from Offset, over the old bytes
  int Error = 0;
  if (End > Old_Size) {
    int R;
    do
      R = ::fallocate(FD, FALLOC_FL_KEEP_SIZE, Old_Size, End - Old_Size);
    while (R < 0 && errno == EINTR);
    Error = R == 0 ? 0 : errno;
    if (Error != 0 && Reservation_Unsupported(Error)) {
      Head = Old_Size - Offset;
      const Copied C = Copy_Range(New, Head, New.Size, FD, Old_Size, Buffer.get());
      Error = C.Error;
    }
  }
  bool Touched = false; // old bytes changed
  if (Error == 0 && Head > 0) {
    const Copied C = Copy_Range(New, 0, Head, FD, Offset, Buffer.get());
    Error = C.Error;
    // Only bytes that reached the file changed it; those past the old
    // end are cut off again below.
    Touched = Overwrites && C.Done > 0;
  }
  if (Error == 0 && End < Old_Size) {
    Touched = true;
    if (!Truncate_Retrying(FD, End))
      Error = errno != 0 ? errno : EIO;
  }
  if (Error == 0) {
    Touched = Touched || Overwrites;
    Error = Flush_Error(FD);
  }
  if (Error != 0) {
    // Put back what was there.
    bool Back = true;
    if (Touched && Kept != Invalid_FD) {
      New_Bytes Old;
      Old.FD = Kept;
      Old.Size = Old_Size - Offset;
      Back = Copy_Range(Old, 0, Old_Size - Offset, FD, Offset, Buffer.get()).Error == 0;
    } else if (Touched) {
      Back = false;
    }
    if (!Truncate_Retrying(FD, Old_Size) && Touched)
      Back = false;
    if (Touched && Back && Flush_Error(FD) != 0)
      Back = false;
    Result.Lost = Touched && !Back;
  }
  if (Kept != Invalid_FD)
    ::close(Kept);
  Result.Error = Error;
  return Result;
}

} // namespace Os
