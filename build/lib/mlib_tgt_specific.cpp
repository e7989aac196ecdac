/*
 * Makes this target answer that it supports no libraries, by replacing one table entry.
 */
#include "build/lib/mlib_tgt_specific.hpp"

#include "build/lib/mlib_tgt.hpp"

namespace Mlib::Tgt::Specific {

Prj::Library_Support Support_For_Libraries() {
  return Prj::Library_Support::None;
}

void Initialize() {
  Support_For_Libraries_Ptr = &Support_For_Libraries;
}

} // namespace Mlib::Tgt::Specific
