#pragma once
// Project files in the source text space: loading, the scanner state saved
// around a nested project file, and the quick test whether a source is a
// subunit.

#include <string_view>

#include "core/types.hpp"
#include "scan/scans.hpp"

namespace Sinput::P {

struct Saved_Project_Scan_State {
  Scans::Saved_Scan_State Scan_State{};
  Types::Source_Buffer_Ptr Source = nullptr;
  Types::Source_File_Index Current_Source_File = Types::No_Source_File;
};

// Loads the file as a configuration source; the first file loaded after
// Reset_First becomes the main source file. No_Source_File when it cannot
// be read.
Types::Source_File_Index Load_Project_File(std::string_view Path);

void Reset_First();

// Forgets every loaded source file.
void Clear_Source_File_Table();

void Save_Project_Scan_State(Saved_Project_Scan_State &S);
void Restore_Project_Scan_State(const Saved_Project_Scan_State &S);

// True when the first unit keyword of the file is "separate".
bool Source_File_Is_Subunit(Types::Source_File_Index Src_Ind);

} // namespace Sinput::P
