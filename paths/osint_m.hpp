#pragma once
// The file access of the build tool and the clean tool. Linking this unit
// records the running program as the build tool, so that command-line main
// names are completed with ".adb" or ".ads" and looked up as the build tool
// does.

#include "paths/osint.hpp"

namespace Osint::M {

bool More_Source_Files();
File_Name_Type Next_Main_Source();
File_Name_Type Object_File_Name(File_Name_Type N);

} // namespace Osint::M
