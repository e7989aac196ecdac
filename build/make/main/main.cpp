/*
 * Stores the command line and environment, then runs the build driver.
 */
#include "build/make/make.hpp"
#include "os/command_line.hpp"

int main(int argc, char **argv, char **envp) {
  Os::Initialize_Command_Line(argc, argv, envp);
  Make::Zorvmake();
}
