#include "temporaries.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "driver.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/signals.hpp"
#include "os/temp_files.hpp"

namespace Ruz {

namespace {

// Test hook: RUZ_STANDIN_INTERRUPT=<n> makes the compilation send itself
// the interrupt signal as soon as it has created its n-th file (temporary
// or output), before it does anything else with it.
int Created = 0;

int Interrupt_At() {
  static const int N = std::atoi(Os::Getenv_Or_Empty("RUZ_STANDIN_INTERRUPT").c_str());
  return N;
}

void Count_Creation() {
  if (++Created == Interrupt_At()) std::raise(SIGINT);
}

// A new temporary file in Dir, open on FD; "" after a message.
std::string Make_Temporary(const std::string &Dir, Os::File_Descriptor &FD) {
  std::string Name;
  FD = Os::Create_Temp_File(Dir, Name);
  const int Error = errno;
  Count_Creation();
  if (FD == Os::Invalid_FD) {
    Report("cannot create a temporary file in " + (Dir.empty() ? std::string(".") : Dir) + ": " +
           Os::Cause_Text(Error));
    return "";
  }
  return Dir + Name;
}

} // namespace

void Clean_Up_On_Interrupt() { Os::Install_Ending_Signal_Handlers(); }

std::string Write_Temporary(const std::string &Dir, std::string_view Text) {
  Os::File_Descriptor FD;
  const std::string Path = Make_Temporary(Dir, FD);
  if (Path.empty()) return "";
  int Error = 0;
  errno = 0;
  if (Os::Write(FD, Text.data(), Text.size()) != Text.size()) Error = errno != 0 ? errno : EIO;
  if (!Os::Close(FD) && Error == 0) Error = errno;
  if (Error != 0) {
    Report(Os::Write_Failure_Text(Path, Error));
    Os::Delete_File(Path);
    return "";
  }
  return Path;
}

std::string New_Temporary(const std::string &Dir) {
  Os::File_Descriptor FD;
  const std::string Path = Make_Temporary(Dir, FD);
  if (!Path.empty()) Os::Close(FD);
  return Path;
}

void Remove_Temporary(const std::string &F) {
  if (!F.empty()) Os::Delete_File(F);
}

bool Open_Output(Os::Output_File &F, const std::string &Name) {
  // An earlier output of the same name is made anew, as the compilation
  // removed it first, even where it could not be removed.
  const bool Opened = F.Open(Name, 0666, true);
  const int Error = errno;
  Count_Creation();
  if (!Opened) Report("cannot write " + Name + ": " + Os::Cause_Text(Error));
  return Opened;
}

int Output_Failed(const Os::Output_File &F) {
  Report(Os::Write_Failure_Text(F.Name(), F.Error()));
  return Write_Failure_Status;
}

int Write_Standard_Output(std::string_view Text) {
  errno = 0;
  if (Os::Write(Os::Standout, Text.data(), Text.size()) == Text.size()) return 0;
  const int Error = errno != 0 ? errno : EIO;
  Report(Os::Write_Failure_Text("standard output", Error));
  return Write_Failure_Status;
}

Os::Run_Result Run_C_Compiler(const std::vector<std::string> &Argv) {
  // The C compiler and the programs it starts (its compiler proper, the
  // assembler, the linker) form a group of their own, which an ending
  // signal reaches as a whole: a driver alone would leave its own child
  // writing its temporaries after it removed them.
  // Its temporaries go to a directory of this run's own, emptied and
  // removed once the group has ended, by a signal too: a program of the
  // group ended by the signal before it could remove its own leaves none.
  Os::Process_Options PO;
  PO.Search_Path = true;
  PO.New_Process_Group = true;
  std::string Private;
  {
    const Os::Ending_Signals_Held Held;
    const std::string Tmp = Os::Getenv_Or_Empty("TMPDIR");
    Private = Os::Create_Temp_Directory(Tmp.empty() ? "/tmp" : Tmp);
    if (!Private.empty()) {
      Os::Remove_Directory_On_Signal(Private);
      PO.Environment_Changes.push_back({"TMPDIR", Private});
    }
  }
  const Os::Run_Result R = Os::Run_Process(Argv[0], Argv, PO);
  Os::Remove_Directory_Now(Private);
  return R;
}

} // namespace Ruz
