#pragma once
// Writing a regular file in place: what it will be is written into the
// file itself, the bytes it overwrites kept aside first and put back on
// any failure, the writing-back of the file system's caches included.

#include <cstddef>
#include <string_view>
#include <sys/types.h>

#include "os/files.hpp"

namespace Os {

// Where the new bytes come from: a file, read from its start, or a text.
struct New_Bytes {
  int FD = -1;
  std::string_view Text;
  off_t Size = 0;
  // One read at At: the count, 0 at the end, -1 (errno) on a failure.
  ssize_t Read(char *Into, std::size_t Count, off_t At) const;
};

struct In_Place_Result {
  int Error = 0;      // 0, or the errno of the first failure
  bool Lost = false;  // old bytes were overwritten and could not be put back
  bool Temporary_Failed = false; // the failure was in the temporary
                                 // directory, where the old bytes go
};

// The one write loop: all of Count bytes, at Offset, or at the
// descriptor's own offset where Offset is negative (a pipe, a terminal, a
// file open for appending); 0 or the errno of the failure. Done, where
// given, counts the bytes that reached the file.
int Write_Whole(int FD, const char *Data, std::size_t Count, off_t Offset = -1,
                off_t *Done = nullptr);

// Makes the regular file on FD its first Offset bytes followed by New.
// The old bytes from Offset on are copied to an unnamed file of the
// temporary directory first, space for the bytes added is reserved (the
// file grown first where it cannot be), and only then are old bytes
// touched; the file system's report of the write (a close of a second
// descriptor, where a network or quota file system tells a failed
// writing-back) is part of the write. On any failure the old bytes are
// written back, and the result tells whether that failed too, or whether
// none could be kept (a file open for writing only). The ending signals
// are held meanwhile.
In_Place_Result Put_Into(int FD, off_t Offset, const New_Bytes &New);

} // namespace Os
