/*
 * Passes the command line to the Os layer, arranges for outputs to be removed on signals, then
 * returns the binder's status.
 */
#include "bind/zorvbind.hpp"
#include "os/command_line.hpp"
#include "os/output_file.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Os::Remove_Outputs_On_Signals();
  return Zorvbind::Zorvbind();
}
