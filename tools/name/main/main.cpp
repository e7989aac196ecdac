/*
 * Hands main's arguments to Os before running Zorvname, whose result becomes the exit status.
 */
#include "os/command_line.hpp"
#include "tools/name/zorvname.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  return Zorvname::Zorvname();
}
