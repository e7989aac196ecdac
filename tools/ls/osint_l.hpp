#pragma once
// The file access of the listing tool. Linking this unit records the
// running program as the listing tool, so that the directory of each file
// argument becomes the primary directory of the object search path while
// that file is read.

#include "paths/osint.hpp"

namespace Osint::L {

bool More_Lib_Files();
File_Name_Type Next_Main_Lib_File();

} // namespace Osint::L
