#pragma once
// The file name krunch tool: prints the shortened file name that the naming
// rules give a unit name (optionally with an extension) under a length
// limit.
//
//   zorvkr  filename[.extension]  [krunch-count]

#include <string>
#include <string_view>

namespace Zorvkr {

// The usage line, on the current output.
void Usage();

// Handles "--version" and "--help" anywhere on the command line; ends the
// tool when one is given.
void Check_Version_And_Help();

// The crunched form of Name (a unit or file name, everything after its last
// "." being the extension, kept as written) under the limit Maxlen.
std::string Krunched_Name(std::string_view Name, int Maxlen);

// The main procedure: reads the command line, prints the result or the
// usage line, and returns the exit status.
int Zorvkr();

} // namespace Zorvkr
