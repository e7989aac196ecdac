#pragma once
// Writer of the bound main program: the spec and body "b~<main>.ads" and
// "b~<main>.adb" that elaborate the program's units in the order the
// binder chose, finalize them, hold the main function and end with the
// list of the program's objects and linker options.

#include <span>
#include <string_view>

#include "paths/ali.hpp"

namespace Bindgen {

// Writes the bound main program for the elaboration order Elab_Order (the
// unit ids, first elaborated first). Output_File_Name is the "-o" name (a
// body name ending in ".adb"), empty when none was given. Called once per
// run, after a successful elaboration order.
void Gen_Output_File(std::string_view Output_File_Name, std::span<const Ali::Unit_Id> Elab_Order);

} // namespace Bindgen
