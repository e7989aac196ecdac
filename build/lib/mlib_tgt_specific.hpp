#pragma once
// The library capabilities of this target: it builds no library, so the
// library-support answer is None; every other entry keeps its default.

#include "project/model/prj.hpp"

namespace Mlib::Tgt::Specific {

::Prj::Library_Support Support_For_Libraries();

// Installs this target's entries in the table of Mlib::Tgt; run once at
// start-up, after the table holds its defaults.
void Initialize();

} // namespace Mlib::Tgt::Specific
