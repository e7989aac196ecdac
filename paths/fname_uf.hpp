#pragma once
// Unit names to source file names. A unit name (lower case, dotted, with
// "%s" for a spec or "%b" for a body) is looked up in the mapping tables,
// then in the explicit entries set from Source_File_Name pragmas, and is
// otherwise named by the naming patterns: the user's patterns in the order
// declared, then the default "*.ads" and "*.adb" with "-" for the dots in
// lower case. The result is shortened by the crunch rule.

#include <string>
#include <string_view>

#include "core/casing.hpp"
#include "core/types.hpp"

namespace Fname::UF {

using Types::File_Name_Type;
using Types::Name_Id;
using Types::Nat;
using Types::Unit_Name_Type;

enum class Expected_Unit_Type { Expect_Body, Expect_Spec, Unknown };

// The source file name of Uname under the naming rules in force; a
// subunit is named by the subunit patterns, or else by the body patterns.
// A name whose file is found is added to the mapping tables. When no file
// exists, the name of the first matching pattern is returned, or No_File
// with May_Fail. No_Unit_Name and Error_Unit_Name raise
// Types::Unrecoverable_Error. A unit name, or a file name made from it, too
// long for the name table names no file: No_File.
File_Name_Type Get_File_Name(Unit_Name_Type Uname, bool Subunit, bool May_Fail = false);

// Get_File_Name of the spec (body) of the unit named Name; No_File when
// the name with its suffix does not fit the name table.
File_Name_Type File_Name_Of_Spec(Name_Id Name);
File_Name_Type File_Name_Of_Body(Name_Id Name);

// The multi-unit index of Uname's explicit entry, or 0.
Nat Get_Unit_Index(Unit_Name_Type Uname);

// An explicit entry: Uname is in file Fname (at Index in a multi-unit
// file, 0 otherwise). A later entry for the same unit wins.
void Set_File_Name(Unit_Name_Type U, File_Name_Type F, Nat Index);

// A naming pattern: Pat holds one "*" that stands for the unit name; Typ is
// 's' (spec), 'b' (body) or 'u' (subunit); the dots of the unit name become
// Dot (kept as dots when Dot is "."), its letters are set in Cas. User
// patterns are tried in the order declared, before the two defaults.
void Set_File_Name_Pattern(std::string_view Pat, char Typ, std::string_view Dot, Casing::Casing_Type Cas);

// Only the default patterns, no explicit entry.
void Initialize();

// Whether the file holds a spec or a body, from its explicit entry or its
// extension ".ads" or ".adb".
Expected_Unit_Type Get_Expected_Unit_Type(File_Name_Type Fname);

// No further explicit entries.
void Lock();

} // namespace Fname::UF
