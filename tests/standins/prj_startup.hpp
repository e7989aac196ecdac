#pragma once
// The start-up of the project-layer test drivers: the tables every
// project-aware tool sets up before it reads its first project file.

#include <cerrno>
#include <iostream>

#include "core/csets.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "os/command_line.hpp"
#include "os/output_file.hpp"
#include "project/model/prj.hpp"
#include "scan/sinput.hpp"

// The tables alone, for a harness that reads projects without a command
// line (the fuzz targets).
inline void Initialize_Project_Tables() {
  Snames::Initialize();
  Csets::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Sinput::Initialize();
  Prj::Initialize(Prj::No_Project_Tree);
}

inline void Start_Project_Test_Driver(int Argc, char **Argv) {
  Os::Initialize_Command_Line(Argc, Argv);
  Initialize_Project_Tables();
}

// A test driver's status at its end: Status, unless what it wrote on the
// standard output did not all get there; then a message naming the cause,
// and 4, so that a cut output is never taken for the whole.
inline int Standard_Output_Status(const char *Program, int Status) {
  std::cout.flush();
  if (std::cout)
    return Status;
  const int Error = errno;
  std::cerr << Program << ": " << Os::Write_Failure_Text("standard output", Error) << "\n";
  return 4;
}
