#pragma once
// Questions about source file names: does a file hold a unit of the
// language-defined library, or of the toolset's own library hierarchy?

#include "core/namet.hpp"
#include "core/types.hpp"

namespace Fname {

using Types::File_Name_Type;

// An explicit unit-to-file entry. The table of them is never filled by the
// tools; it is kept so that tree files keep their layout.
struct SFN_Entry {
  Types::Unit_Name_Type U;
  File_Name_Type F;
};

// True when Fname is the source of a language-defined unit: "a-", "i-" or
// "s-" followed by a letter, or one of the predefined 8-character names
// (with Renamings_Included, also the renaming units such as text_io).
bool Is_Predefined_File_Name(File_Name_Type Fname, bool Renamings_Included = true);

// The same on the text of Buf, which it may change: a three-letter
// extension is dropped and a short name is padded with blanks to 8
// characters.
bool Is_Predefined_File_Name(Namet::Bounded_String &Buf, bool Renamings_Included = true);
// The same on the global name buffer.
bool Is_Predefined_File_Name(bool Renamings_Included = true);

// True when Fname is predefined, or is the source of a unit of the
// toolset's own library ("z-" names and the parent unit "zorv").
bool Is_Internal_File_Name(File_Name_Type Fname, bool Renamings_Included = true);

// The table of explicit entries, to and from the current tree file.
void Tree_Read();
void Tree_Write();

} // namespace Fname
