#pragma once
// The outside programs that turn object files into libraries: the archive
// builder and indexer for a static library, the compiler driver for a
// shared one; and the directory of the runtime library.
//
// Every library file is written under a temporary name in its own
// directory and renamed into place once its last command has succeeded,
// so that a failed build never leaves a partial library for a later link,
// and the previous library stays until then.

#include <string>
#include <vector>

#include "core/types.hpp"

namespace Mlib {
class Staged_Products;
}

namespace Mlib::Utl {

using String_List = std::vector<std::string>;

// The longest command line the programs are given (the program name not
// counted; each argument counts its length plus one).
inline constexpr std::size_t Max_Command_Line_Length = 8192;

// Builds the archive Output_File (its extension replaced by the target's
// archive extension) of Objects, then indexes it, under a temporary name
// beside it (with Into, one of Into's); renamed over the previous archive
// at once or, with Into, with the build's other products.
void Ar(const std::string &Output_File, const String_List &Objects,
        Staged_Products *Into = nullptr);

// Links the shared library Output_File with the compiler driver, or with
// the program Driver_Name when given; objects whose command would be too
// long go through a response file.
void Ruz(const std::string &Output_File, const String_List &Objects, const String_List &Options,
         const String_List &Options_2, Types::Name_Id Driver_Name = Types::No_Name);

// Deletes a file; reports the outcome in verbose mode only.
void Delete_File(const std::string &Filename);

// The directory of the runtime library, with its final separator ("" when
// the runtime library is not on the library search path).
std::string Lib_Directory();

// Sets the answer of Lib_Directory; an empty Path makes it search again.
void Specify_Adalib_Dir(const std::string &Path);

// A name in the directory of Path that no file holds yet (Path's directory
// part followed by a unique temporary name); "" when none can be made. An
// ending signal, or the exit, removes what is then made under it, until
// Os::Rename_File or Os::Delete_File of the name.
std::string Temporary_Name_Beside(const std::string &Path);

// The cause of a failed write of Name for a message: "disk full" for a full
// disk (or a short write that tells no cause), else the file and the
// system's cause.
std::string Write_Failure(const std::string &Name, int Error);

// Starts Program (a path) with Args, without a shell, and waits for it:
// whether it ran and exited with status 0.
bool Run(const std::string &Program, const String_List &Args);

// Forgets the programs located so far (for tests that change PATH).
void Reset_For_Testing();

} // namespace Mlib::Utl
