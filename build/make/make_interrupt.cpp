#include "build/make/make_internal.hpp"

#include <unistd.h>

#include "core/debug.hpp"
#include "os/signals.hpp"

// Interrupts of the build. The one handler of the ending signals
// (os/signals.hpp) does the work: it sends the signal to the running
// compilations and to a bind or link under way, and waits for each of them
// to end (the compiler driver and the link driver end their own children
// first), so that nothing of the run goes on after the build has ended; it
// removes the temporary files of the run, what the running compilations
// write (a compilation stopped by the interrupt may have left its library
// information file or its object half written, in either order, and
// neither may survive for a later build to trust) and an executable that
// an interrupted bind or link changed, then runs the last step here.
// SIGTERM and SIGHUP end a build as SIGINT does; a signal that
// whoever started the build ignores (nohup) stays ignored.

namespace Make {

namespace {

extern "C" void Sigint_Intercepted(int Signal) {
  bool Interrupt = false;
  for (int S : Os::Ending_Signals)
    Interrupt = Interrupt || S == Signal;
  // An output that went away (a reader gone, the file size limit) ends the
  // build by that signal.
  if (!Interrupt)
    return;
  static const char Msg[] = "*** Interrupted ***\n";
  ssize_t Ignored = write(STDERR_FILENO, Msg, sizeof Msg - 1);
  (void)Ignored;
  _exit(Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile));
}

// Under debug flag "n" the temporary files stay, whatever ends the run.
void Keep(const std::string &Name) { Os::Forget_Removal_Of(Name); }

} // namespace

void Keep_Temporary_Files_If_Asked() {
  if (!Debug::Debug_Flag_N)
    return;
  for (const std::string &F : Own_Temp_Files)
    Keep(F);
  if (Project_Tree != Prj::No_Project_Tree && Project_Tree->Shared != nullptr) {
    const auto &Files = Project_Tree->Shared->Private_Part.Temp_Files;
    for (Int J = 1; J <= Files.Last(); ++J)
      if (Files[J] != No_Path)
        Keep(Spelling(Files[J]));
  }
  // The configuration pragmas files generated for the projects, which the
  // tree's table of temporary files does not hold.
  if (Project_Tree != Prj::No_Project_Tree)
    for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
      if (L->Project != Prj::No_Project && L->Project->Config_File_Temp &&
          L->Project->Config_File_Name != No_Path)
        Keep(Spelling(L->Project->Config_File_Name));
}

void Install_Interrupt_Handler() { Os::Install_Ending_Signal_Handlers(Sigint_Intercepted); }

} // namespace Make
