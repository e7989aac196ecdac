#pragma once
// The list of the compiler switches that the build engine passes through to
// the compiler, printed after its own usage text.

#include <string_view>

namespace Usage {

void Usage();

// Two blanks, "-", Prefix and Sw, then blanks up to a field of 9 characters
// for Prefix and Sw together.
void Write_Switch_Char(std::string_view Sw, std::string_view Prefix = "zorv");

} // namespace Usage
