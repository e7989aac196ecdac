#pragma once
// Build-time directory settings of the toolset, relocated to where the
// running program is really installed.

#include <string>

namespace Sdefault {

// <prefix>lib/ruz/<target>/<version>/adainclude/, relocated.
std::string Include_Dir_Default_Name();
// <prefix>lib/ruz/<target>/<version>/adalib/, relocated.
std::string Object_Dir_Default_Name();
// <prefix>lib/ruz/<target>/<version>/, relocated.
std::string Search_Dir_Prefix();
// The target name followed by "/" (not relocated).
std::string Target_Name();

// The build-time settings themselves.
std::string Build_Prefix();
std::string Build_Include_Dir();
std::string Build_Object_Dir();
std::string Build_Search_Dir_Prefix();

} // namespace Sdefault
