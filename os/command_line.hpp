#pragma once
// The command line of the running program: its name, its arguments and its
// environment, recorded once by main() before any tool code runs.

#include <string>
#include <vector>

namespace Os {

// Records argc/argv (and envp when given). Every program's main() calls it
// first. When it was never called, the command line is read from the
// process itself on first use.
void Initialize_Command_Line(int argc, char **argv, char **envp = nullptr);

// Number of arguments, not counting the command's name.
int Argument_Count();

// Argument N, 1 .. Argument_Count(); the empty string outside that range.
const std::string &Argument(int N);

// The command's name (argument 0) exactly as the process received it.
const std::string &Command_Name();

// The environment vector given to Initialize_Command_Line (may be null).
char **Initial_Environment();

} // namespace Os
