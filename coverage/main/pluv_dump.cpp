/*
 * Installs the ending-signal handlers before pluv_dump_main does the work.
 */
#include "os/signals.hpp"
#include "coverage/pluv_dump.hpp"

int main(int argc, char **argv)
{
  Os::Install_Ending_Signal_Handlers();
  return pluv_dump_main(argc, argv);
}
