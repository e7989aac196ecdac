#pragma once
// The binder's usage text.

namespace Bindusg {

// True once the usage text has been written in this run.
inline bool Already_Displayed = false;

// Writes the usage text on the current output, the first time only.
void Display();

} // namespace Bindusg
