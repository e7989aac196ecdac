#pragma once
// The command driver: "zorv <command> <arguments>" starts the tool that the
// command names with the arguments translated for it. It records its own
// command line in the environment, puts its own directory in front of
// "PATH", expands argument files, inserts the fixed switches of a command,
// hands project runs over to the project builder family, refuses project
// files where no hand-over exists, and prepares the project itself for the
// structured listing of the listing tool.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Zorvcmd {

// In the order of the usage list.
enum class Command_Type {
  Bind,
  Chop,
  Clean,
  Compile,
  Check,
  Elim,
  Find,
  Krunch,
  Link,
  List,
  Make,
  Metric,
  Name,
  Preprocess,
  Pretty,
  Stack,
  Stub,
  Test,
  Xref
};
inline constexpr int Command_Count = 19;

enum class Alternate_Command { Comp, Ls, Kr, Pp, Prep };
inline constexpr int Alternate_Count = 5;

struct Command_Entry {
  std::string_view Cname;                // the keyword, upper case
  std::string_view Unixcmd;              // base name of the program started
  std::vector<std::string_view> Unixsws; // fixed switches before the user's
};

// The entry of a command.
const Command_Entry &Command_List(Command_Type C);

// The keyword of an alias and the command it stands for.
std::string_view Alternate_Keyword(Alternate_Command A);
Command_Type Corresponding_To(Alternate_Command A);

// The command a word of the command line selects: a keyword, else an alias,
// compared whole, ignoring letter case and blanks around the word (once the
// character sets are initialised).
std::optional<Command_Type> Find_Command(std::string_view Word);

// Appends the non-empty lines of an argument file's text to Args, each as
// one argument, whatever its length; blanks are kept and a line feed ends
// a line.
void Append_Argument_Lines(std::string_view Text, std::vector<std::string> &Args);

// The switches put in front of the user's arguments, and the user's
// arguments after the command with argument files expanded.
inline Table::Table<Types::String_Ptr> First_Switches{1, 20, 100, "Zorvcmd.First_Switches"};
inline Table::Table<Types::String_Ptr> Last_Switches{1, 20, 100, "Zorvcmd.Last_Switches"};

// Removes the entry at Position of Last_Switches; the later ones move down.
void Remove_Switch(Types::Int Position);

// Ends the run with status 0 after the version text ("--version") or the
// help text ("--help") when either is an argument; returns otherwise.
void Check_Version_And_Help();

// The usage text on the current output: the version lines and the list of
// commands.
void Usage();

// The first two lines of the usage text.
void Output_Version();

// Adds the sources of the parsed project to the listing tool's arguments,
// in a response file named by "-files=", unless the arguments name sources.
void Check_Files();

// The driver's main procedure; ends the process.
[[noreturn]] void Zorvcmd();

} // namespace Zorvcmd
