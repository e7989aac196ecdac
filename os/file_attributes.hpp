#pragma once
// Per-file attribute block: the result of one status query of one file,
// filled on demand and reused by every later test of the same file.

#include <cstdint>
#include <string>

#include "os/os_time.hpp"

namespace Os {

// 32 bytes. Every field starts unknown; the first test that needs a field
// of the status query fills all of them, writability included (it comes
// from the permission bits); the read and execute rights are asked one by
// one as they are needed.
struct File_Attributes {
  std::int16_t Error = 0;       // errno of the status query, 0 when it succeeded
  std::int8_t Stat_Done = 0;    // the status query has been made
  std::int8_t Exists = -1;      // -1 unknown, 0 false, 1 true (all flags)
  std::int8_t Regular = -1;
  std::int8_t Directory = -1;
  std::int8_t Symlink = -1;
  std::int8_t Readable = -1;
  std::int8_t Writable = -1;
  std::int8_t Executable = -1;
  std::uint16_t Mode = 0;       // permission bits from the status query
  // The nanoseconds of the modification time, within its second.
  std::int32_t Nanoseconds = 0;
  std::int64_t Timestamp = Invalid_Time; // modification time, in seconds
  std::int64_t Length = 0;      // bytes; 0 for a missing file
};
static_assert(sizeof(File_Attributes) <= 32, "attribute block must fit in 32 bytes");

inline constexpr File_Attributes Unknown_Attributes{};

// Tests through the block (which they may fill).
bool File_Exists(const char *Name, File_Attributes &Attr);
bool Is_Regular_File(const char *Name, File_Attributes &Attr);
bool Is_Directory(const char *Name, File_Attributes &Attr);
bool Is_Symbolic_Link(const char *Name, File_Attributes &Attr);
bool Is_Readable_File(const char *Name, File_Attributes &Attr);
// The process may write the file, as its write bits say: the bit of the
// owner, the group or the others, whichever class the process falls in;
// for a process running as root any write bit, so that a file made
// read-only stays read-only for root too.
bool Is_Writable_File(const char *Name, File_Attributes &Attr);
bool Is_Executable_File(const char *Name, File_Attributes &Attr);
std::int64_t File_Length(const char *Name, File_Attributes &Attr);
OS_Time File_Time_Stamp(const char *Name, File_Attributes &Attr);
// The modification time at the file system's full precision, from the same
// status query.
Precise_Time File_Precise_Time(const char *Name, File_Attributes &Attr);
// What a filled block holds (No_Precise_Time when it is not filled or the
// file is missing).
Precise_Time Precise_Time_Of(const File_Attributes &Attr);

// Opens the regular file Name for reading and fills the block from the
// open file: one look-up by path where a status query and an open would
// make two. The descriptor, or -1 when Name is not a regular file or could
// not be opened; the block then says what a status query says. A block
// already filled is not asked again (nothing is opened then). The
// descriptor is for reading the file whole (it is not blocking, which a
// regular file ignores).
int Open_Regular_File(const char *Name, File_Attributes &Attr);

// Whether a failure to open or query a path with errno Error says that the
// path leads to no file (rather than to one that could not be opened).
bool Leads_To_No_File(int Error);

// Direct queries, without a block.
bool File_Exists(const char *Name);
bool Is_Regular_File(const char *Name);
bool Is_Directory(const char *Name);
bool Is_Writable_File(const char *Name);
bool Is_Readable_File(const char *Name);
bool Is_Executable_File(const char *Name);
OS_Time File_Time_Stamp(const char *Name);

// A directory that the process may search (enter).
bool Is_Searchable_Directory(const char *Name);

// For tests: decide writability as if the effective user were root (true)
// or not (false); the default asks the process.
void Set_Root_Override_For_Testing(int Override /* -1 none, 0 not root, 1 root */);

} // namespace Os
