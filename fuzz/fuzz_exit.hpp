#pragma once
// The shared exit routine of the tools ends the process. A fuzz target that
// reaches it (a fatal error, or a run that ends the way the tool is meant
// to end) turns it into an exception instead, caught around the input, so
// that the exit ends one input and the fuzzer goes on with the next. An
// abnormal end (the abort code) still aborts: that is a fault.

#include "paths/osint.hpp"

namespace Fuzz_Exit {

struct Exited {
  Osint::Exit_Code_Type Code;
};

inline void Throw(Osint::Exit_Code_Type Code) {
  if (Code != Osint::Exit_Code_Type::E_Abort)
    throw Exited{Code};
}

inline void Install() { Osint::Exit_Program_Hook = &Throw; }

} // namespace Fuzz_Exit
