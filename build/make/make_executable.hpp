#pragma once
// The executable of a main against what it is made of, and its
// replacement by a bind and link.
//
// A bind and link replaces the executable. Before it starts, the identity
// of the file at the executable's name is taken (its device, inode, size,
// time and mode, from a status query that does not follow a symbolic
// link). After a failed, interrupted or killed step the old executable
// stays as it was: the next build finds it older than its objects and
// links again. Only a regular file that the step itself created or changed
// at that name is removed, since it may be cut short; a symbolic link, a
// file the step left as it was (a source or an object that the link driver
// refused as its output) and anything else stay. A link that succeeded
// gives the new file the permission bits of the one it replaced.

#include <string>
#include <sys/types.h>

#include "core/types.hpp"
#include "os/os_time.hpp"
#include "paths/ali_util.hpp"

namespace Make {

// Whether a part is later than a product (Ali::Util::Part_Later).
using Ali::Util::Part_Later;

// What one status query (not following a symbolic link) says of a name.
struct File_Identity {
  bool Exists = false;
  bool Regular = false;
  bool Symlink = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  Os::Precise_Time Time;
  mode_t Mode = 0; // permission bits
};

// The identity of Name now; async-signal-safe.
File_Identity Identity_Of(const char *Name);

// After a bind or link that did not succeed: whether the file now at the
// executable's name (After) was made or changed by the step, the name
// having held Before when it started, and may be removed. Only a regular
// file goes, and only one that is not the file of Before by its device,
// inode, size and time.
bool Remove_After_Failure(const File_Identity &Before, const File_Identity &After);

// After a link that succeeded: the permission bits to give the new file,
// or -1 to leave them.
int Permissions_After_Success(const File_Identity &Before, const File_Identity &After);

// The replacement of the executable at Path (as seen from the directory of
// the process, normalised) by the bind and link about to run: takes its
// identity and publishes it for the interrupt handler.
void Begin_Executable_Replacement(const std::string &Path);

// The step failed: removes what it made at the executable's name.
void Executable_Replacement_Failed();

// The link succeeded: restores the permission bits of the old executable.
void Executable_Replacement_Succeeded();

// No replacement under way any more (nothing is judged).
void End_Executable_Replacement();

// For the interrupt handler: judges the file at the executable's name as
// Executable_Replacement_Failed does; async-signal-safe.
void Executable_Replacement_Interrupted();

} // namespace Make
