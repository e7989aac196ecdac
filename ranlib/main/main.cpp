#include "ranlib/ruz_ranlib.hpp"

int main(int argc, char **argv)
{
  return ruz_ranlib_main(argc, argv);
}
