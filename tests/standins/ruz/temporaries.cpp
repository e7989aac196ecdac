#include "temporaries.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "driver.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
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

// The private directory of this run (ending with a separator), which
// holds every temporary of the compilation: the translation to C, the
// object the C compiler writes, and the C compiler's own temporaries. It
// is made in TMPDIR (else /tmp) when first needed, and emptied and removed
// at the exit or by an ending signal, once the C compiler's group has
// ended. The run holds a lock on it for its whole life, and marks it as
// a directory of this stand-in (Run_Mark) once the lock is held: a run
// killed before it could remove it leaves it, and a later run removes
// every marked directory of its user that no run holds, so that nothing a
// killed run left stays.
std::string Private;
int Private_Error = 0;
constexpr const char *Run_Mark = "RUZ-RUN";
// The lock's descriptor, open for the run's life (not inherited).
int Private_Lock = -1;

std::string Temporary_Root() {
  const std::string T = Os::Getenv_Or_Empty("TMPDIR");
  if (!T.empty() && T[0] == '/' && Os::Is_Directory(T.c_str()))
    return T.size() > 1 && T.back() == '/' ? T.substr(0, T.size() - 1) : T;
  return "/tmp";
}

// Removes the private directories in Root that runs killed before their
// end left there.
void Remove_Left_Over(const std::string &Root) {
  DIR *D = ::opendir(Root.c_str());
  if (D == nullptr) return;
  std::vector<std::string> Left;
  while (const struct dirent *E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (!Name.starts_with("ZORV-TEMP-")) continue;
    const std::string Path = (Root == "/" ? Root : Root + "/") + Name;
    struct stat St;
    if (::lstat(Path.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::geteuid())
      continue;
    if (::lstat((Path + "/" + Run_Mark).c_str(), &St) == 0) Left.push_back(Path);
  }
  ::closedir(D);
  for (const std::string &Path : Left) {
    const int FD = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (FD < 0) continue;
    // No run holds it: its run has ended.
    if (::flock(FD, LOCK_EX | LOCK_NB) == 0) Os::Remove_Directory_Now(Path);
    ::close(FD);
  }
}

// This run's private directory, made when first asked for; "" (with
// Private_Error set) when it cannot be made.
const std::string &Private_Directory() {
  if (!Private.empty() || Private_Error != 0) return Private;
  const std::string Root = Temporary_Root();
  Remove_Left_Over(Root);
  const Os::Ending_Signals_Held Held;
  const std::string Dir = Os::Create_Temp_Directory(Root);
  if (Dir.empty()) {
    Private_Error = errno != 0 ? errno : EIO;
    Report("cannot create a temporary file in " + Root + ": " + Os::Cause_Text(Private_Error));
    return Private;
  }
  Os::Remove_Directory_On_Signal(Dir);
  Private_Lock = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Private_Lock >= 0 && ::flock(Private_Lock, LOCK_EX) == 0) {
    const Os::File_Descriptor Mark = Os::Create_New_File(Dir + "/" + Run_Mark, 0600);
    if (Mark != Os::Invalid_FD) Os::Close(Mark);
  }
  Private = Dir + "/";
  return Private;
}

// A new temporary file in the private directory, open on FD; "" after a
// message.
std::string Make_Temporary(Os::File_Descriptor &FD) {
  FD = Os::Invalid_FD;
  const std::string &Dir = Private_Directory();
  if (Dir.empty()) return "";
  std::string Name;
  FD = Os::Create_Temp_File(Dir, Name);
  const int Error = errno;
  Count_Creation();
  if (FD == Os::Invalid_FD) {
    Report("cannot create a temporary file in " + Dir.substr(0, Dir.size() - 1) + ": " +
           Os::Cause_Text(Error));
    return "";
  }
  return Dir + Name;
}

} // namespace

void Clean_Up_On_Interrupt() { Os::Install_Ending_Signal_Handlers(); }

void Remove_Temporaries() {
  if (Private.empty()) return;
  Os::Remove_Directory_Now(Private.substr(0, Private.size() - 1));
  Private.clear();
  Private_Error = 0;
  if (Private_Lock >= 0) ::close(Private_Lock);
  Private_Lock = -1;
}

std::string Write_Temporary(std::string_view Text) {
  Os::File_Descriptor FD;
  const std::string Path = Make_Temporary(FD);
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

std::string New_Temporary() {
  Os::File_Descriptor FD;
  const std::string Path = Make_Temporary(FD);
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
  // writing its temporaries after it removed them. Its temporaries go to
  // the private directory of this run: a program of the group ended by
  // the signal before it could remove its own leaves none.
  Os::Process_Options PO;
  PO.Search_Path = true;
  const std::string &Dir = Private_Directory();
  if (!Dir.empty()) PO.Environment_Changes.push_back({"TMPDIR", Dir.substr(0, Dir.size() - 1)});
  return Os::Run_Process(Argv[0], Argv, PO);
}

} // namespace Ruz
