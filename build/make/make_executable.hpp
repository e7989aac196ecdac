#pragma once
// The executable of a main against what it is made of, and its
// replacement by a bind and link.
//
// The link driver makes the new executable as linkers do: a new file
// renamed over the name, with the permission bits of the executable it
// replaces (never its set-id bits), so that an old executable stays until
// a link has succeeded. Before a bind and link start, the identity of the
// file at the executable's name is taken (its device, inode, size and
// time, from a status query that does not follow a symbolic link). After a
// failed or killed step the old executable stays as it was: the next build
// finds it older than its objects and links again. Only a regular file
// that the step itself created or changed at that name is removed, since
// it may be cut short; a symbolic link, a file the step left as it was (a
// source or an object that the link driver refused as its output) and
// anything else stay. An interrupt ends the bind or link before the build
// (its signal reaches them, and the build waits for them to end); what it
// leaves at a name where nothing was is removed with the temporary files,
// and an executable it changed is removed by the same judgement.
//
// The same judgement serves the outputs of a compilation killed by a
// signal.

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
};

// The identity of Name now.
File_Identity Identity_Of(const char *Name);

// After a step that did not succeed: whether the file now at a name it
// writes (After) was made or changed by the step, the name having held
// Before when it started, and may be removed. Only a regular file goes,
// and only one that is not the file of Before by its device, inode, size
// and time.
bool Remove_After_Failure(const File_Identity &Before, const File_Identity &After);

// Removes the file at Name when Remove_After_Failure says so.
void Remove_What_A_Failed_Step_Made(const std::string &Name, const File_Identity &Before);

// The replacement of the executable at Path (as seen from the directory of
// the process, normalised) by the bind and link about to run: takes its
// identity. Until it ends, an ending signal removes the executable once
// the interrupted step has ended when that step changed it (by its size
// or time, whether made anew or written in place), as after a failure,
// since it may be cut short.
void Begin_Executable_Replacement(const std::string &Path);

// The step failed: removes what it made at the executable's name.
void Executable_Replacement_Failed();

// No replacement under way any more (after a link that succeeded, or with
// nothing to judge).
void End_Executable_Replacement();

} // namespace Make
