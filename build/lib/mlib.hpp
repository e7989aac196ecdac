#pragma once
// Target-independent services of the library builder: its failure routine,
// the attributes kept by its copies, the static library of a list of
// objects, the check of a library name, the copies of library information
// files (the interface ones marked as belonging to a stand-alone library),
// the version links of a shared library and the linker's run-path option.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.hpp"
#include "os/file_identity.hpp"
#include "os/files.hpp"
#include "os/os_time.hpp"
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

// The temporary files of the library builder in the directories of the
// library Library_Name (the archive, the library information files and
// the interface copies being made, and the previous ones while the new
// ones take their names) are named "zorvlib-", the library name, "-", the
// process id, "-", a number of the process and ".tmp", so that a later
// build of the library knows those a killed run left.
std::string Temporary_Prefix(std::string_view Library_Name);
bool Is_Temporary_Name(std::string_view Simple_Name, std::string_view Library_Name);

// Removes from the directory Dir the regular files named as temporaries
// of the library Library_Name whose status last changed before Before
// (those of a run that was killed: not of a process of this machine that
// still runs), each while its name still holds the file looked at;
// anything else is left alone.
void Reclaim_Temporaries(const std::string &Dir, std::string_view Library_Name,
                         Os::Precise_Time Before);

// The products of one library build, each made complete under a temporary
// name beside its own, which they all take together at the end, or none
// does: a failed or interrupted build leaves the previous library as it
// was. A product replaces whatever is at its name, a symbolic link or a
// file with other links included, and never writes through it; a
// directory at the name is refused. What is not put in place is removed
// when the object goes, at exit and by an ending signal.
class Staged_Products {
public:
  // Library_Name names the temporaries (see Temporary_Prefix); without one
  // they get the general temporary names.
  explicit Staged_Products(std::string Library_Name = "") : Library(std::move(Library_Name)) {}
  ~Staged_Products() { Abandon(); }
  Staged_Products(const Staged_Products &) = delete;
  Staged_Products &operator=(const Staged_Products &) = delete;

  // A new, empty file for Target under a temporary name in Target's
  // directory (Temp), removed at exit and by an ending signal until it is
  // renamed or deleted; Invalid_FD, with errno set, when none can be made.
  Os::File_Descriptor Create_Temporary(const std::string &Target, std::string &Temp) const;

  // A temporary name for Target that nothing holds, for a program that
  // makes the file itself: what the name then holds goes at exit and with
  // an ending signal. "" with errno set when none can be had.
  std::string Reserve_Temporary(const std::string &Target) const;

  // Temp, a complete file, is to be renamed over Target; Failure starts
  // the message of a failure to put it in place.
  void Add(const std::string &Temp, const std::string &Target, std::string Failure);

  // Whether the file at Path (a link not followed) is one of the
  // products, under whatever name: once they are in place, a name that
  // holds one is not to be deleted.
  bool Holds_Product(const std::string &Path) const;

  // Puts every product in place, in the order given, with the ending
  // signals held: the file at each name is first kept under a temporary
  // name, and once every product has its name those are removed. When one
  // cannot take its name, every name gets back the file it had, the
  // temporaries are removed and the answer is the message of the failure,
  // naming the file and the cause; "" when all are in place.
  std::string Put_In_Place();

  // Removes the temporaries not put in place.
  void Abandon();

private:
  struct Product {
    std::string Temp, Target, Failure;
    std::optional<Os::File_Id> Made; // the file made, while it is this run's
  };
  std::vector<Product> Products;
  std::string Library;
};

// Puts the complete file Temp in place of Target: handed to Into when
// given (with Failure, the start of the message of a failure to put it in
// place), else renamed over Target at once (Temp removed when that
// fails). False, with errno set, when the rename failed.
bool Put_In_Place(const std::string &Temp, const std::string &Target, Staged_Products *Into,
                  std::string Failure);

// Copies File into the directory To_Dir (with or without its final
// separator) under its simple name, as a new file that replaces what is
// at that name (see Staged_Products), and keeps the attributes that Mode
// selects; put in place as Put_In_Place does. A failed copy leaves the
// earlier file (or none) and never a partial one, and sets *Why, when
// given, to its cause naming the file. A file copied over itself is left
// as it is.
bool Copy_File(const std::string &File, const std::string &To_Dir,
               Copy_Mode Mode = Copy_Mode::Time_Stamps, Staged_Products *Into = nullptr,
               const std::string &Failure = "", std::string *Why = nullptr);

// Writes Contents as a new file that replaces what is at Path, with the
// permission bits of a new file less, with Read_Only, every write bit.
bool Write_File_Replacing(const std::string &Path, std::string_view Contents,
                          bool Read_Only = false, Staged_Products *Into = nullptr,
                          const std::string &Failure = "", std::string *Why = nullptr);

// Makes a file writable by its owner, or removes every write permission;
// symbolic links are not followed, and a file with other links is not
// made writable (its mode is theirs too).
void Set_Writable(const std::string &Path);
void Set_Non_Writable(const std::string &Path);

// The static library Output_Dir & "lib" & Output_File & ".a" of Ofiles,
// put in place at once or, with Into, with the build's other products.
void Build_Library(const String_List &Ofiles, const std::string &Output_File,
                   const std::string &Output_Dir, Staged_Products *Into = nullptr);

// Fails through Prj::Com::Fail unless Name is a valid library name.
void Check_Library_Name(std::string_view Name);

// Copies the library information files Files into the directory To; when
// Interfaces (simple names) is not empty, only the interface ones, marked
// with " SL" after the "P" of their first P line and made read-only. The
// copies replace what is at their names, at once or, with Into, with the
// build's other products. A failed copy fails with "could not copy ALI
// files to library dir", followed by its cause naming the file.
void Copy_ALI_Files(const String_List &Files, Types::Path_Name_Type To,
                    const String_List &Interfaces, Staged_Products *Into = nullptr);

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
