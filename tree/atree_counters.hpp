#pragma once
// The message counters of the syntax-tree package. They stand in a header
// of their own, below both the scanner's message handling (which counts) and
// the tree (which owns them), so that the scanner needs nothing else of the
// tree.

#include "core/types.hpp"

namespace Atree {

inline Types::Nat Serious_Errors_Detected = 0;
inline Types::Nat Total_Errors_Detected = 0;
inline Types::Nat Warnings_Detected = 0;
inline Types::Nat Info_Messages = 0;
inline Types::Nat Check_Messages = 0;
inline Types::Nat Warnings_Treated_As_Errors = 0;
inline Types::Nat Configurable_Run_Time_Violations = 0;

}  // namespace Atree
