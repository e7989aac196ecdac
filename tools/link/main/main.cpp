#include "os/command_line.hpp"
#include "tools/link/zorvlink.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  return Zorvlink::Zorvlink();
}
