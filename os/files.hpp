#pragma once
// Files through descriptors: open, create, read, write, close, delete.
// Every descriptor is opened close-on-exec, so children never inherit them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/os_time.hpp"

namespace Os {

using File_Descriptor = int;
inline constexpr File_Descriptor Invalid_FD = -1;
inline constexpr File_Descriptor Standout = 1;
inline constexpr File_Descriptor Standerr = 2;

// Text and binary are the same on this host.
enum class Mode { Text, Binary };

File_Descriptor Open_Read(const std::string &Name, Mode M = Mode::Binary);
File_Descriptor Open_Read_Write(const std::string &Name, Mode M = Mode::Binary);

// Creates a file that must not exist yet, for writing, with the given
// permission bits (less the process's mask). Invalid_FD when the file
// exists or cannot be created; errno tells which.
File_Descriptor Create_New_File(const std::string &Name, unsigned Permissions = 0666,
                                Mode M = Mode::Binary);

// One read; the count read, 0 at the end, -1 on an error.
long Read(File_Descriptor FD, void *Buffer, std::size_t Count);

// Reads until Count bytes are in or a read gives no data; the count read.
std::size_t Read_Fully(File_Descriptor FD, void *Buffer, std::size_t Count);

// Writes all of Count bytes unless an error stops it; the count written.
std::size_t Write(File_Descriptor FD, const void *Buffer, std::size_t Count);

bool Close(File_Descriptor FD);

// Length of an open file in bytes, 0 when unknown.
std::int64_t File_Length(File_Descriptor FD);

// A file deleted or renamed is no longer one an ending signal removes
// (os/signals.hpp).
bool Delete_File(const std::string &Name);
// Removes an empty directory.
bool Delete_Empty_Directory(const std::string &Name);
bool Rename_File(const std::string &Old_Name, const std::string &New_Name);

// Makes Link_Name a symbolic link whose contents are Target (taken as it
// is, relative to the link's directory unless absolute). False, with errno
// set, when anything is at Link_Name already or it cannot be made.
bool Make_Symbolic_Link(const std::string &Target, const std::string &Link_Name);

// Sets the permission bits (07777) of the file at Name; a symbolic link at
// Name is not followed, and is refused (errno EOPNOTSUPP or ELOOP), so that
// a link never changes the mode of the file it leads to.
bool Set_Permissions(const std::string &Name, unsigned Bits);
// Sets the permission bits of the open file FD.
bool Set_Permissions(File_Descriptor FD, unsigned Bits);

// The permission bits the process's mask removes from a new file.
unsigned Creation_Mask();

// Sets the access and modification times of the open file FD; a time that
// is not Known() is left as it is.
bool Set_File_Times(File_Descriptor FD, Precise_Time Access, Precise_Time Modification);

// Reads a whole file; false when it cannot be opened. A read error ends
// the reading and what was read is kept.
bool Read_Whole_File(const std::string &Name, std::string &Contents);

} // namespace Os
