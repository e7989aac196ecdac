#pragma once
// The mapping tables that let the tools skip naming rules and directory
// searches: unit name to simple file name, simple file name to path name,
// and a set of file names that must be taken as not existing. They are
// filled from a mapping file, by the project environment and by the
// unit-to-file naming each time it finds a file.
//
// Mapping file format: entries of three lines each, with no header and no
// separator:
//   1. the unit name in name-table form followed by "%s" or "%b";
//   2. the simple file name;
//   3. the path name of that file, or "/" alone when the source has been
//      removed and must be treated as not existing.
// Lines end with LF when written; on reading, CR, LF and end-of-file
// characters between lines are skipped, so CR LF ends and blank lines are
// accepted. When a unit or a file appears in several entries, the later
// entry wins.

#include <string_view>

#include "core/types.hpp"

namespace Fmap {

using Types::File_Name_Type;
using Types::Path_Name_Type;
using Types::Unit_Name_Type;

// Empties the maps (the forbidden names are kept) and reads the mapping
// file File_Name (as named, relative to the current directory). A missing,
// unreadable, malformed or truncated file gives a warning on the current
// output and leaves the maps empty.
void Initialize(std::string_view File_Name);

// Records that Unit is in File and File at Path, unless the maps already
// say so; a new entry replaces an older one for lookups.
void Add_To_File_Map(Unit_Name_Type Unit_Name, File_Name_Type File_Name, Path_Name_Type Path_Name);

// File_Name is to be taken as not existing.
void Add_Forbidden_File_Name(File_Name_Type Name);

// The file name of Unit, or No_File.
File_Name_Type Mapped_File_Name(Unit_Name_Type Unit);

// The path of File: Error_File_Name for a forbidden file or one whose path
// was given as "/", No_File when there is no entry.
Path_Name_Type Mapped_Path_Name(File_Name_Type File);

// Appends to the mapping file the entries added since it was read, three
// lines each. Nothing is done when the file could not be read or nothing
// was added. A file that held no valid entry is rewritten from its start.
// The file is held under the lock of its other writers meanwhile. A failed
// write is fatal, naming the file and the cause ("disk full writing
// <file>" on a full disk), and leaves the file as it was.
void Update_Mapping_File(std::string_view File_Name);

// Whether any file has a path or is forbidden by the maps.
bool Maps_Paths();
// Empties the maps and the forbidden names.
void Reset_Tables();

} // namespace Fmap
