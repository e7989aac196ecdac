#pragma once
// The start-up of the project-layer test drivers: the tables every
// project-aware tool sets up before it reads its first project file.

#include "core/csets.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "os/command_line.hpp"
#include "project/model/prj.hpp"
#include "scan/sinput.hpp"

inline void Start_Project_Test_Driver(int Argc, char **Argv) {
  Os::Initialize_Command_Line(Argc, Argv);
  Snames::Initialize();
  Csets::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Sinput::Initialize();
  Prj::Initialize(Prj::No_Project_Tree);
}
