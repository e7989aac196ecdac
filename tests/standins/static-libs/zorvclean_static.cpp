// zorvclean-static: the clean tool on a target that builds static
// libraries.
#include "os/command_line.hpp"
#include "tests/standins/static-libs/static_target.hpp"
#include "tools/clean/clean.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Mlib::Tgt::Static_Target::Initialize();
  Clean::Zorvclean();
  return 0;
}
