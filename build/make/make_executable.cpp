#include "build/make/make_executable.hpp"

#include <csignal>
#include <sys/stat.h>

#include "os/files.hpp"
#include "os/signals.hpp"

namespace Make {

File_Identity Identity_Of(const char *Name) {
  File_Identity I;
  struct stat St;
  if (Name == nullptr || *Name == '\0' || ::lstat(Name, &St) != 0)
    return I;
  I.Exists = true;
  I.Regular = S_ISREG(St.st_mode);
  I.Symlink = S_ISLNK(St.st_mode);
  I.Device = St.st_dev;
  I.Inode = St.st_ino;
  I.Size = St.st_size;
  I.Time = Os::Precise_Time{static_cast<Os::OS_Time>(St.st_mtim.tv_sec),
                            static_cast<std::int32_t>(St.st_mtim.tv_nsec)};
  return I;
}

bool Remove_After_Failure(const File_Identity &Before, const File_Identity &After) {
  if (!After.Exists || !After.Regular || After.Symlink)
    return false;
  const bool Same_File = Before.Exists && Before.Regular && Before.Device == After.Device &&
                         Before.Inode == After.Inode && Before.Size == After.Size &&
                         Before.Time == After.Time;
  return !Same_File;
}

void Remove_What_A_Failed_Step_Made(const std::string &Name, const File_Identity &Before) {
  if (Remove_After_Failure(Before, Identity_Of(Name.c_str())))
    Os::Delete_File(Name);
}

namespace {

std::string Executable_Path;
File_Identity Executable_Before;
bool Replacing = false;

// Whether an ending signal judges the file at Executable_Path against
// Executable_Before: set once both are, cleared before either changes, with
// the ending signals held.
volatile sig_atomic_t Judged_On_Signal = 0;

// While a bind and link replace an executable where there was none, an
// ending signal removes what they leave there: nothing of the user's can
// be at that name.
Os::Removal_Id Removal_Of_New_Executable = 0;

void End() {
  {
    const Os::Ending_Signals_Held Held;
    Judged_On_Signal = 0;
  }
  Os::Forget_Removal(Removal_Of_New_Executable);
  Removal_Of_New_Executable = 0;
  Replacing = false;
}

} // namespace

void Begin_Executable_Replacement(const std::string &Path) {
  End();
  Executable_Path = Path;
  Executable_Before = Identity_Of(Executable_Path.c_str());
  Replacing = !Executable_Path.empty();
  if (Replacing && !Executable_Before.Exists)
    Removal_Of_New_Executable = Os::Remove_On_Signal(Executable_Path);
  if (Replacing) {
    const Os::Ending_Signals_Held Held;
    Judged_On_Signal = 1;
  }
}

void Executable_Replacement_Interrupted() {
  if (Judged_On_Signal == 0)
    return;
  Judged_On_Signal = 0;
  // The executable can change only while the link runs, and the build
  // then waits for it: the removal comes once the step has ended, after
  // the handler waited for it.
  if (Remove_After_Failure(Executable_Before, Identity_Of(Executable_Path.c_str())))
    Os::Delete_File(Executable_Path);
}

void Executable_Replacement_Failed() {
  if (Replacing)
    Remove_What_A_Failed_Step_Made(Executable_Path, Executable_Before);
  End();
}

void End_Executable_Replacement() { End(); }

} // namespace Make
