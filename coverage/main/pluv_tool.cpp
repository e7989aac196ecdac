#include "coverage/pluv_tool.hpp"

int main(int argc, char **argv)
{
  return pluv_tool_main(argc, argv);
}
