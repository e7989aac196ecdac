#pragma once
// The command line of zorvfind and zorvxref: the option parser they share
// (switch names from a specification string, the longest name winning,
// one-letter switches grouped, parameters attached or in the next
// argument), the switches they have in common and the help hint.
//
// A usage error prints its message and raises Usage_Error, which the main
// procedures catch to end the run with status 0.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Xr_Cmdline {

struct Usage_Error : std::runtime_error {
  Usage_Error() : std::runtime_error("usage error") {}
};

// One switch recognised by Getopt: its full name (without the leading
// dash) and its parameter.
struct Switch_Found {
  std::string Name;
  std::string Parameter;
};

// Scans every argument of the command line against the specification
// string; calls On_Switch for each switch in command-line order. An
// unknown switch or a missing parameter prints its message and the help
// hint, and raises Usage_Error. Returns the other arguments, in order, up
// to the first empty one.
std::vector<std::string> Getopt(std::string_view Specification,
                                const std::function<void(const Switch_Found &)> &On_Switch);

// "try "<command> --help" for more information." on standard error.
void Help_Hint();

// The version banner of the tool, an empty line and its usage text; then
// Usage_Error.
[[noreturn]] void Write_Usage(std::string_view Tool_Name, void (*Usage)());

// What a tool does when its command line holds nothing to work on: the
// banner and usage without any argument, else the help hint; then
// Usage_Error.
[[noreturn]] void Nothing_To_Do(std::string_view Tool_Name, void (*Usage)());

// Runs a tool's main procedure; a usage error ends it quietly. Ends the
// process with status 0.
[[noreturn]] void Run_Tool(void (*Run)());

// The option state both tools share.
struct Common_Options {
  bool Read_Only = false;
  bool Der_Info = false;
  bool Full_Path_Name = false;
  bool Local_Symbols = true;
  std::optional<std::string> Prj_File; // no length limit
  std::optional<std::string> RTS_Specified;
  std::optional<std::string> Ext_Specified;
};

// Acts on a switch that both tools have ("a", "aI", "aO", "d", "f", "g",
// "I", "nostdinc", "nostdlib", "p", "-RTS", "-ext"); false for another.
bool Common_Switch(const Switch_Found &S, Common_Options &Options);

// The project-file step: the named old-style project file, or the first
// one of the current directory, and the default search directories.
void Create_Project_File(const Common_Options &Options);

} // namespace Xr_Cmdline
