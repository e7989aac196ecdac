#pragma once
// The single-letter switches of the binder.

#include <string_view>

namespace Switch::B {

// Applies one binder switch (a text that begins with "-") to the global
// options; a switch that is not valid ends the run with its message.
void Scan_Binder_Switches(std::string_view Switch_Chars);

} // namespace Switch::B
