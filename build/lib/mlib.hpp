#pragma once
// Target-independent services of the library builder: its failure routine,
// the attributes kept by its copies, the static library of a list of
// objects, the check of a library name, the copies of library information
// files (the interface ones marked as belonging to a stand-alone library),
// the version links of a shared library and the linker's run-path option.

#include <string>
#include <string_view>
#include <vector>

#include "core/types.hpp"
#include "paths/osint.hpp"

namespace Mlib {

using String_List = std::vector<std::string>;

// Failure routine of the library builder; it must not return (when it
// does, the caller raises Types::Unrecoverable_Error). A tool may install
// its own at start-up.
using Fail_Proc = void (*)(std::string_view Message);
inline Fail_Proc Fail = &Osint::Fail;

// Calls Fail, or Prj::Com::Fail, and never returns.
[[noreturn]] void Fail_Now(std::string_view Message);
[[noreturn]] void Com_Fail_Now(std::string_view Message);

// Which attributes copies of files keep.
enum class Copy_Mode { Time_Stamps, Full, None };
inline Copy_Mode Preserve = Copy_Mode::Time_Stamps;

inline const String_List No_Argument_List{};
inline const String_List *const No_Argument = &No_Argument_List;

// Dir, a directory separator unless Dir ends with one, and Name.
std::string Join(const std::string &Dir, std::string_view Name);

// Copies File into the directory To_Dir (with or without its final
// separator) under its simple name, replacing a file of that name, and
// keeps the attributes that Mode selects. The copy is written as
// Write_File_Replacing writes, so that a failed copy leaves the earlier
// file (or none) and never a partial one.
bool Copy_File(const std::string &File, const std::string &To_Dir,
               Copy_Mode Mode = Copy_Mode::Time_Stamps);

// Writes Contents to Path through the output routine of os/, which keeps
// what the file is; false, with the earlier file as it was, on a failure.
bool Write_File_Replacing(const std::string &Path, std::string_view Contents);

// Makes a file writable by its owner, or removes every write permission;
// symbolic links are not followed.
void Set_Writable(const std::string &Path);
void Set_Non_Writable(const std::string &Path);

// The static library Output_Dir & "lib" & Output_File & ".a" of Ofiles.
void Build_Library(const String_List &Ofiles, const std::string &Output_File,
                   const std::string &Output_Dir);

// Fails through Prj::Com::Fail unless Name is a valid library name.
void Check_Library_Name(std::string_view Name);

// Copies the library information files Files into the directory To; when
// Interfaces (simple names) is not empty, only the interface ones, marked
// with " SL" after the "P" of their first P line and made read-only.
void Copy_ALI_Files(const String_List &Files, Types::Path_Name_Type To,
                    const String_List &Interfaces);

// The symbolic links of a versioned shared library.
void Create_Sym_Links(const std::string &Lib_Path, const std::string &Lib_Version,
                      const std::string &Lib_Dir, const std::string &Maj_Version);

// The major-version name of the version name Lib_Version of Lib_Filename
// (libx.so, libx.so.1.2 -> libx.so.1), or "".
std::string Major_Id_Name(std::string_view Lib_Filename, std::string_view Lib_Version);

// A new copy of the run-path option of the linker, null when there is none.
Types::String_Ptr Linker_Library_Path_Option();

// Whether every run-path directory needs an option of its own.
bool Separate_Run_Path_Options();

} // namespace Mlib
