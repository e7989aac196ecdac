#pragma once
// Where the tools create their temporary files, and their creation: in the
// directory named by "TMPDIR" when that is an existing absolute directory,
// else in the current directory. The callers record the files they create
// and delete them at exit.

#include <string>

#include "core/types.hpp"
#include "os/files.hpp"

namespace Tempdir {

inline constexpr const char *Tmpdir = "TMPDIR";

// Creates a new, empty file, readable and writable by its owner only, with
// a unique name in the temporary directory. FD is its descriptor, open for
// writing, and Name its full normalised path (entered in the name table).
// On failure the line "could not create temporary file in <dir>: <cause>"
// goes to the current output, FD is the invalid descriptor and Name is
// No_Path.
void Create_Temp_File(Os::File_Descriptor &FD, Types::Path_Name_Type &Name);

// True: take the directory from "TMPDIR" again; false: use the current
// directory.
void Use_Temp_Dir(bool Status);

// The directory in use: normalised and absolute, or empty for the current
// directory.
const std::string &Temp_Dir();

} // namespace Tempdir
