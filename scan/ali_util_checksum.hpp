#pragma once
// The token checksum of a source file for the library information checks
// (Ali::Util::Get_File_Checksum), computed with the silent checksum
// scanner. The checks live in the search-path subsystem, which this one
// builds on; a program that needs checksums installs the scanner once at
// start-up.

#include <string_view>

#include "core/types.hpp"

namespace Ali::Util {

// Loads the file at Path into the text space and scans it to its end;
// false when it cannot be loaded. "project", "extends", "external" and
// "external_as_list" are scanned as ordinary identifiers (and stay so).
bool Scan_File_Checksum(std::string_view Path, Types::Word &Checksum);

// Makes Get_File_Checksum use Scan_File_Checksum.
void Install_Checksum_Scanner();

} // namespace Ali::Util
