#pragma once
// Global switches of the tools: package-level variables with static
// defaults, set by the switch scanners and tested wherever they apply.

#include "core/types.hpp"

namespace Opt {

using Types::Int;

// Scale applied to the initial size of every growable table.
inline Int Table_Factor = 1;

} // namespace Opt
