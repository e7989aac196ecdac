#pragma once
// Loading of a whole file into the text space.

#include <string_view>

#include "core/types.hpp"

namespace Sinput::C {

// Loads the file Path into the text space and returns its new index;
// No_Source_File when Path is empty, the file cannot be opened, or the text
// space has no room left for it.
Types::Source_File_Index Load_File(std::string_view Path);

}  // namespace Sinput::C
