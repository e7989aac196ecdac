#pragma once
// Conversion of the platform-independent linker switches into the switches
// of the target's linker. The only such switch asks for a map file, which
// the linker of this target cannot write.

#include <string>
#include <string_view>
#include <vector>

namespace Indepsw {

enum class Switch_Kind { Map_File };

// Writes "warning: " and the kind's text as one line on the current output
// and returns no switch: no kind is supported by this target's linker.
std::vector<std::string> Convert(Switch_Kind Switch, std::string_view Argument);

bool Is_Supported(Switch_Kind Switch);

} // namespace Indepsw
