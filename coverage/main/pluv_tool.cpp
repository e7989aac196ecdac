/*
 * Installs the ending-signal handlers, then returns pluv_tool_main's result as exit status.
 */
#include "coverage/pluv_tool.hpp"
#include "os/signals.hpp"

int main(int argc, char **argv)
{
  Os::Install_Ending_Signal_Handlers();
  return pluv_tool_main(argc, argv);
}
