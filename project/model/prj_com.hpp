#pragma once
// What the whole project machinery shares: the failure routine.

#include <string_view>

#include "paths/osint.hpp"

namespace Prj::Com {

// Reports a message and ends the tool.  A tool may install its own; one
// that returns makes the caller raise Types::Unrecoverable_Error.
using Fail_Procedure = void (*)(std::string_view Message);
inline Fail_Procedure Fail = &Osint::Fail;

} // namespace Prj::Com
