// zorvmake-static: the build engine on a target that builds static
// libraries.
#include "build/make/make.hpp"
#include "os/command_line.hpp"
#include "tests/standins/static-libs/static_target.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Mlib::Tgt::Static_Target::Initialize();
  Make::Zorvmake();
}
