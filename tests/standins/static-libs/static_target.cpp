/*
 * Supplies a fixed static-only library support answer and the hook that installs it.
 */
#include "tests/standins/static-libs/static_target.hpp"

#include "build/lib/mlib_tgt.hpp"

namespace Mlib::Tgt::Static_Target {

::Prj::Library_Support Support_For_Libraries() { return ::Prj::Library_Support::Static_Only; }

// Overwrites the pointer, so an entry assigned later would replace this one.
void Initialize() { Support_For_Libraries_Ptr = &Support_For_Libraries; }

} // namespace Mlib::Tgt::Static_Target
