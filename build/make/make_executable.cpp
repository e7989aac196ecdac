#include "build/make/make_executable.hpp"

#include <sys/stat.h>

#include "os/file_identity.hpp"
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
// Where the name is a symbolic link, the file it leads to.
std::string Led_To_Path;
File_Identity Led_To_Before;
bool Replacing = false;

// While a bind and link replace the executable, an ending signal removes
// the file at its name once the step has ended (the handler waits for it)
// when the step changed it: written anew or in place, it may be cut
// short, and nothing of the user's can be a file the step changed.
Os::Removal_Id Removal_Of_Changed_Executable = 0;

void End() {
  Os::Forget_Removal(Removal_Of_Changed_Executable);
  Removal_Of_Changed_Executable = 0;
  Replacing = false;
}

} // namespace

void Begin_Executable_Replacement(const std::string &Path) {
  End();
  Executable_Path = Path;
  Executable_Before = Identity_Of(Executable_Path.c_str());
  // A name that is a symbolic link is judged at the file it leads to too,
  // which the step writes through the link, after a failure as after an
  // interrupt.
  Led_To_Path.clear();
  if (Executable_Before.Symlink)
    Led_To_Path = Os::Led_To(Executable_Path);
  Led_To_Before = Identity_Of(Led_To_Path.c_str());
  Replacing = !Executable_Path.empty();
  if (Replacing)
    Removal_Of_Changed_Executable = Os::Remove_On_Signal_If_Changed(Executable_Path);
}

void Executable_Replacement_Failed() {
  if (Replacing) {
    Remove_What_A_Failed_Step_Made(Executable_Path, Executable_Before);
    if (!Led_To_Path.empty() && Led_To_Path != Executable_Path)
      Remove_What_A_Failed_Step_Made(Led_To_Path, Led_To_Before);
  }
  End();
}

void End_Executable_Replacement() { End(); }

} // namespace Make
