/*
 * Records the process arguments first, because the clean run reads them.
 */
#include "os/command_line.hpp"
#include "tools/clean/clean.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Clean::Zorvclean();
  return 0;
}
