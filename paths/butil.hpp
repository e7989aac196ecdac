#pragma once
// Unit names as the binder and the library information reader see them: the
// lower-case unit name followed by "%s" for a spec or "%b" for a body
// (ada.text_io%s). Classification, ordering and printing.

#include "core/types.hpp"

namespace Butil {

using Types::Unit_Name_Type;

// True when the global name buffer holds a unit of the language's own
// library, one of its old library-level renamings, or a unit of the
// toolset's own library hierarchy.
bool Is_Predefined_Unit();

// True when the global name buffer holds a predefined unit or a unit of the
// toolset's own library ("zorv%", "zorv."); the second form is told
// whether the buffer holds a predefined unit.
bool Is_Internal_Unit();
bool Is_Internal_Unit(bool Predefined);

// Byte-wise (unsigned) comparison of the two texts, suffixes included; a
// proper prefix is less than the longer text.
bool Uname_Less(Unit_Name_Type U1, Unit_Name_Type U2);

// Writes U without its suffix, then " (spec)" or " (body)", on the current
// output (no line end). Afterwards the global name buffer holds U's text and
// Name_Len the number of characters written (the text's length plus 5).
void Write_Unit_Name(Unit_Name_Type U);

} // namespace Butil
