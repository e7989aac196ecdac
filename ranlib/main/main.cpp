/*
 * Installs the ending-signal handlers before any ranlib work starts.
 */
#include "os/signals.hpp"
#include "ranlib/ruz_ranlib.hpp"

int main(int argc, char **argv)
{
  Os::Install_Ending_Signal_Handlers();
  return ruz_ranlib_main(argc, argv);
}
