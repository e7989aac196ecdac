/*
 * Sets up the command line, then returns the tool's status as exit code.
 */
#include "os/command_line.hpp"
#include "tools/chop/zorvchop.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  return Zorvchop::Zorvchop();
}
