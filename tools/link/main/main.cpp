/*
 * Runs the link driver after process-wide setup.
 */
#include "os/command_line.hpp"
#include "os/signals.hpp"
#include "tools/link/zorvlink.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  // Precedes the driver, which registers files for removal on signals.
  Os::Install_Ending_Signal_Handlers();
  return Zorvlink::Zorvlink();
}
