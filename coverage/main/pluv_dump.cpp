#include "coverage/pluv_dump.hpp"

int main(int argc, char **argv)
{
  return pluv_dump_main(argc, argv);
}
