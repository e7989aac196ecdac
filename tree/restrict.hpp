#pragma once
// The restriction state of the current compilation.

#include "core/rident.hpp"

namespace Restrict {

// The "set" flag of restriction R; the tools set none.
bool Restriction_Check_Required(Rident::Restriction_Id R);

}  // namespace Restrict
