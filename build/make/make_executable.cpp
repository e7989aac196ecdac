#include "build/make/make_executable.hpp"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "build/make/make_internal.hpp"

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
  I.Mode = St.st_mode & 07777;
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

int Permissions_After_Success(const File_Identity &Before, const File_Identity &After) {
  if (!Before.Exists || !Before.Regular || !After.Exists || !After.Regular)
    return -1;
  if (Before.Mode == After.Mode)
    return -1;
  return static_cast<int>(Before.Mode);
}

namespace {

// What the interrupt handler reads: set while the interrupt is blocked.
std::string Executable_Path;
File_Identity Executable_Before;
const char *volatile Executable_Being_Replaced = nullptr;

void Judge_Failure(const char *Path) {
  if (Path != nullptr && Remove_After_Failure(Executable_Before, Identity_Of(Path)))
    ::unlink(Path);
}

} // namespace

void Begin_Executable_Replacement(const std::string &Path) {
  Os::Ending_Signals_Held Block;
  Executable_Being_Replaced = nullptr;
  Executable_Path = Path;
  Executable_Before = Identity_Of(Executable_Path.c_str());
  if (!Executable_Path.empty())
    Executable_Being_Replaced = Executable_Path.c_str();
}

void Executable_Replacement_Failed() {
  Os::Ending_Signals_Held Block;
  Judge_Failure(Executable_Being_Replaced);
  Executable_Being_Replaced = nullptr;
}

void Executable_Replacement_Succeeded() {
  Os::Ending_Signals_Held Block;
  if (const char *Path = Executable_Being_Replaced; Path != nullptr) {
    const int Mode = Permissions_After_Success(Executable_Before, Identity_Of(Path));
    if (Mode >= 0)
      ::chmod(Path, static_cast<mode_t>(Mode));
  }
  Executable_Being_Replaced = nullptr;
}

void End_Executable_Replacement() {
  Os::Ending_Signals_Held Block;
  Executable_Being_Replaced = nullptr;
}

void Executable_Replacement_Interrupted() { Judge_Failure(Executable_Being_Replaced); }

} // namespace Make
