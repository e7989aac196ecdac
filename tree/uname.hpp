#pragma once
// Unit names: a unit name ends in "%s" for a spec and "%b" for a body.

#include "core/types.hpp"

namespace Uname {

// Loads the name into the global name buffer; true when it is longer than
// 2 characters and ends in "%b".
bool Is_Body_Name(Types::Unit_Name_Type N);

}  // namespace Uname
