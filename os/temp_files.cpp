#include "os/temp_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "os/signals.hpp"

namespace Os {
namespace {

int Counter = 0;
constexpr int Max_Counter = 999999;
constexpr int Max_Failures = 100;

} // namespace

void Reset_Temp_File_Counter_For_Testing() { Counter = 0; }

File_Descriptor Create_Temp_File(const std::string &Directory, std::string &Simple_Name) {
  Simple_Name.clear();
  int Failures = 0;
  while (Failures < Max_Failures) {
    ++Counter;
    if (Counter > Max_Counter)
      return Invalid_FD;
    char Name[32];
    std::snprintf(Name, sizeof Name, "ZORV-TEMP-%06d.TMP", Counter);
    std::string Full = Directory.empty()
                           ? std::string(Name)
                           : (Directory.back() == '/' ? Directory + Name : Directory + "/" + Name);
    // A name that exists, whatever it names (a file, a link, a directory),
    // is passed over: it is not a failure, and a link is never followed.
    struct stat St;
    if (::lstat(Full.c_str(), &St) == 0)
      continue;
    // Registered before a signal can end the process with the file made.
    const Ending_Signals_Held Held;
    File_Descriptor FD = Create_New_File(Full, 0600);
    if (FD != Invalid_FD) {
      struct stat Made;
      if (::fstat(FD, &Made) == 0)
        Remove_On_Signal(Full, Made.st_dev, Made.st_ino);
      else
        Remove_On_Signal(Full);
      Simple_Name = Name;
      return FD;
    }
    // Someone took the name between the test and the creation.
    if (errno == EEXIST)
      continue;
    ++Failures;
  }
  return Invalid_FD;
}

std::string Create_Temp_Directory(const std::string &Directory) {
  std::string Template = Directory.empty() ? std::string(".") : Directory;
  if (Template.back() != '/')
    Template += '/';
  Template += "ZORV-TEMP-XXXXXX";
  if (::mkdtemp(Template.data()) == nullptr)
    return std::string();
  return Template;
}

} // namespace Os
