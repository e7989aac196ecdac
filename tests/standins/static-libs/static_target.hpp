#pragma once
// The library capabilities of a target that builds static libraries only,
// for the test builds of the tools: installed at start-up over this
// target's own answer, every other entry of the table keeps its default.

#include "project/model/prj.hpp"

namespace Mlib::Tgt::Static_Target {

::Prj::Library_Support Support_For_Libraries();

// Installs the entry; run at the start of main, after the table and this
// target's own entries are in place.
void Initialize();

} // namespace Mlib::Tgt::Static_Target
