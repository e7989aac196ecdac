#include "build/make/make_internal.hpp"

#include <signal.h>
#include <unistd.h>

#include "build/make/make_executable.hpp"
#include "core/debug.hpp"
#include "os/output_file.hpp"

// Interrupts of the build. The handler only reads what was published for
// it while the signal was blocked: the process ids of the running
// compilations, the outputs those compilations write and the temporary
// files to delete, as C strings. It calls only async-signal-safe functions and ends the process
// without waiting for the compilations.
//
// A compilation stopped by the interrupt may have left its library
// information file or its object half written, in either order; neither
// may survive for a later build to trust. Of a bind or link under way,
// what it made at the executable's name goes; the old executable stays
// (make_executable.hpp). The temporaries of the outputs still open go too.
// SIGTERM and SIGHUP end a build as SIGINT does.

namespace Make {

namespace {

volatile sig_atomic_t Interrupt_Pid_Count = 0;
std::vector<pid_t> Interrupt_Pids;
std::vector<std::string> Interrupt_Output_Names;
std::vector<const char *> Interrupt_Outputs;
volatile sig_atomic_t Interrupt_Output_Count = 0;
std::vector<std::string> Interrupt_File_Names;
std::vector<const char *> Interrupt_Files;
volatile sig_atomic_t Interrupt_File_Count = 0;

extern "C" void Sigint_Intercepted(int) {
  static const char Msg[] = "*** Interrupted ***\n";
  ssize_t Ignored = write(STDERR_FILENO, Msg, sizeof Msg - 1);
  (void)Ignored;
  for (sig_atomic_t J = 0; J < Interrupt_Pid_Count; ++J)
    kill(Interrupt_Pids[static_cast<std::size_t>(J)], SIGINT);
  for (sig_atomic_t J = 0; J < Interrupt_Output_Count; ++J)
    unlink(Interrupt_Outputs[static_cast<std::size_t>(J)]);
  for (sig_atomic_t J = 0; J < Interrupt_File_Count; ++J)
    unlink(Interrupt_Files[static_cast<std::size_t>(J)]);
  Executable_Replacement_Interrupted();
  Os::Remove_Output_Temporaries();
  _exit(Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile));
}

} // namespace

void Publish_Running_Compilations_Blocked() {
  if (Interrupt_Pids.size() < Running_Compile.size())
    Interrupt_Pids.resize(Running_Compile.size());
  Interrupt_Output_Names.clear();
  for (Nat J = 0; J < Outstanding_Compiles; ++J) {
    const Compilation_Data &Slot = Running_Compile[static_cast<std::size_t>(J)];
    Interrupt_Pids[static_cast<std::size_t>(J)] = Slot.Pid;
    for (const std::string *Output : {&Slot.Lib_Path, &Slot.Object_Path})
      if (!Output->empty())
        Interrupt_Output_Names.push_back(*Output);
  }
  Interrupt_Outputs.clear();
  for (const std::string &F : Interrupt_Output_Names)
    Interrupt_Outputs.push_back(F.c_str());
  Interrupt_Pid_Count = Outstanding_Compiles;
  Interrupt_Output_Count = static_cast<sig_atomic_t>(Interrupt_Outputs.size());
}

void Publish_Temporary_Files() {
  Os::Ending_Signals_Held Block;
  Interrupt_File_Count = 0;
  Interrupt_File_Names.clear();
  if (!Debug::Debug_Flag_N) {
    Interrupt_File_Names = Own_Temp_Files;
    if (Project_Tree != Prj::No_Project_Tree && Project_Tree->Shared != nullptr) {
      const auto &Files = Project_Tree->Shared->Private_Part.Temp_Files;
      for (Int J = 1; J <= Files.Last(); ++J)
        if (Files[J] != No_Path)
          Interrupt_File_Names.push_back(Spelling(Files[J]));
    }
    // The configuration pragmas files generated for the projects, which
    // the tree's table of temporary files does not hold.
    if (Project_Tree != Prj::No_Project_Tree)
      for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
        if (L->Project != Prj::No_Project && L->Project->Config_File_Temp &&
            L->Project->Config_File_Name != No_Path)
          Interrupt_File_Names.push_back(Spelling(L->Project->Config_File_Name));
  }
  Interrupt_Files.clear();
  for (const std::string &F : Interrupt_File_Names)
    Interrupt_Files.push_back(F.c_str());
  Interrupt_File_Count = static_cast<sig_atomic_t>(Interrupt_Files.size());
}

void Install_Interrupt_Handler() {
  struct sigaction Action {};
  Action.sa_handler = Sigint_Intercepted;
  sigemptyset(&Action.sa_mask);
  for (int Signal : Os::Ending_Signals)
    sigaddset(&Action.sa_mask, Signal);
  Action.sa_flags = SA_RESTART;
  for (int Signal : Os::Ending_Signals) {
    // A termination or hangup signal that whoever started the build
    // ignores (nohup, a service manager) stays ignored, so that the build
    // goes on as it did.
    if (Signal != SIGINT && Os::Signal_Ignored(Signal))
      continue;
    sigaction(Signal, &Action, nullptr);
  }
}

} // namespace Make
