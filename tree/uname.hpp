#pragma once
// Unit names: a name-table entry holding a unit's expanded name in lower
// case followed by "%s" for a spec or "%b" for a body; the text shown to
// users (with " (spec)" or " (body)"); the unit name of the syntax nodes of a
// compilation unit; the names of related units; and the order of unit names.
//
// The operations work on the global name buffer and leave their result there
// or enter it with Name_Find. No operation writes past the capacity of a
// buffer: a text that cannot fit raises Assert_Failure.

#include "core/types.hpp"

namespace Uname {

using Types::Name_Id;
using Types::Node_Id;
using Types::Unit_Name_Type;

Unit_Name_Type Get_Body_Name(Unit_Name_Type N);
Unit_Name_Type Get_Spec_Name(Unit_Name_Type N);
Unit_Name_Type Get_Parent_Body_Name(Unit_Name_Type N);
Unit_Name_Type Get_Parent_Spec_Name(Unit_Name_Type N);
void Get_External_Unit_Name_String(Unit_Name_Type N);
Unit_Name_Type Get_Unit_Name(Node_Id N);
void Get_Unit_Name_String(Unit_Name_Type N, bool Suffix = true);
// Loads the name into the global name buffer; true when it is longer than
// 2 characters and ends in "%b".
bool Is_Body_Name(Unit_Name_Type N);
bool Is_Spec_Name(Unit_Name_Type N);
bool Is_Child_Name(Unit_Name_Type N);
Unit_Name_Type Name_To_Unit_Name(Name_Id N);
Unit_Name_Type New_Child(Unit_Name_Type Old, Unit_Name_Type Newp);
bool Uname_Lt(Unit_Name_Type Left, Unit_Name_Type Right);
bool Uname_Le(Unit_Name_Type Left, Unit_Name_Type Right);
bool Uname_Gt(Unit_Name_Type Left, Unit_Name_Type Right);
bool Uname_Ge(Unit_Name_Type Left, Unit_Name_Type Right);
void Write_Unit_Name(Unit_Name_Type N);

}  // namespace Uname
