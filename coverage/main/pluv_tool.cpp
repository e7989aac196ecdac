#include "coverage/pluv_tool.hpp"
#include "os/output_file.hpp"

int main(int argc, char **argv)
{
  Os::Remove_Outputs_On_Signals();
  return pluv_tool_main(argc, argv);
}
