#pragma once
// Casing of names: the casing an identifier is written in, and rewriting a
// name held in a name buffer into a given casing. Letters are recognised and
// folded with the tables of the current character set.

#include <cstdint>
#include <string_view>

#include "core/namet.hpp"

namespace Casing {

enum class Casing_Type : std::uint8_t {
  All_Upper_Case,  // ABC_DEF
  All_Lower_Case,  // abc_def
  Mixed_Case,      // Abc_Def
  Unknown          // none of these, or no deciding letter (A, X_Y)
};

// The casing of one identifier as written in a source.
Casing_Type Determine_Casing(std::string_view Ident);

// Rewrites the letters of Buf in the casing C (D when C is Unknown).
// Encoded wide characters are left as they are.
void Set_Casing(Namet::Bounded_String &Buf, Casing_Type C,
                Casing_Type D = Casing_Type::Mixed_Case);
// The same on the global name buffer.
void Set_Casing(Casing_Type C, Casing_Type D = Casing_Type::Mixed_Case);
void Set_All_Upper_Case();

}  // namespace Casing
