/*
 * Hands over the command line, then returns the result of Zprep::Zorvprep as exit status.
 */
#include "os/command_line.hpp"
#include "os/output_file.hpp"
#include "tools/prep/zprep.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Os::Remove_Outputs_On_Signals();
  return Zprep::Zorvprep();
}
