#pragma once
// Creation of new files with unique names ("ZORV-TEMP-<6 digits>.TMP").

#include <string>

#include "os/files.hpp"

namespace Os {

// Creates a new, empty file, readable and writable by its owner only, in
// Directory (the current directory when empty), never opening one that
// exists. The counter of the names is the process's own, starting at 1 and
// increased before every attempt; a name that exists, of whatever kind
// (a symbolic link is not followed), or that appears before the creation,
// is skipped; after 100 other failures, or past 999999, the creation fails.
// On success Simple_Name is the file's simple name, and the file is one
// that an ending signal removes until Delete_File (or Forget_Removal_Of)
// ends that; on failure the result is Invalid_FD and Simple_Name is empty.
File_Descriptor Create_Temp_File(const std::string &Directory, std::string &Simple_Name);

// Creates a new, empty directory, usable by its owner only, with a unique
// name in Directory, never reusing one that exists. Its path, or the empty
// string when it cannot be created.
std::string Create_Temp_Directory(const std::string &Directory);

// Restarts the counter (for tests).
void Reset_Temp_File_Counter_For_Testing();

} // namespace Os
