#pragma once
// The name table lives as long as the process and only grows: a fuzz target
// that enters names from its inputs empties it once it holds more than a
// bound, and runs its own set-up again (which enters the predefined names
// and whatever strings and tables hang on them), so that long runs stay
// within memory.

#include "core/namet.hpp"

namespace Fuzz_Tables {

inline constexpr Types::Nat Name_Bound = 200000;

template <typename Set_Up> void Bound_Names(Set_Up &&Again) {
  if (Namet::Name_Entries_Count() <= Name_Bound) return;
  Namet::Reinitialize();
  Again();
}

}  // namespace Fuzz_Tables
