#pragma once
// The binder: reads the library information of one program (partition),
// checks its consistency, orders the elaboration of its units and writes
// the bound main program.

#include <string>
#include <string_view>
#include <vector>

namespace Zorvbind {

// The run, from the command line recorded by Os::Initialize_Command_Line;
// returns the exit status (most ends go through Osint::Exit_Program).
int Zorvbind();

// The arguments of the command line with every "@file" replaced by the
// words of the response file, recursively; empty arguments and "@" alone
// are dropped. A response file that names itself (directly or through
// others), a line longer than 4096 characters or an unclosed double quote
// ends the run; a file that cannot be opened gives no word.
std::vector<std::string> Expanded_Arguments(const std::vector<std::string> &Args);

// The words of one response file, appended to Words (nested files
// expanded).
void Append_Response_File_Words(const std::string &File, std::vector<std::string> &Words);

// The words of the text of one response file (nested files not
// expanded), appended to Words; false with the reason in Error for a line
// longer than 4096 characters or an unclosed double quote.
bool Split_Response_File_Text(std::string_view Text, std::vector<std::string> &Words,
                              std::string &Error);

// One argument after response-file expansion: the "-o" name, a library
// information file name, or a switch.
void Scan_Bind_Arg(std::string_view Argv);

// Whether the platform can run the elaboration code when the program is
// loaded, and whether the toolset is a cross toolset.
bool Zorvbind_Supports_Auto_Init();
bool Is_Cross_Compiler();

// The "-r" listing.
void List_Applicable_Restrictions();

} // namespace Zorvbind
