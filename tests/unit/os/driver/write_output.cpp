// write-output <how> <name> <contents file>: writes the contents of a file
// to <name> through the output routine, as the tools do, and reports a
// failure as they do. <how>: "open" (the road the name calls for), "new"
// (a name that must not exist), "append", "rewrite" (a shared file
// rewritten whole), "eof" (a shared file cut at its first end-of-file
// character, the contents written from there), "executable".
#include <cstdio>
#include <string>

#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/signals.hpp"

int main(int argc, char **argv) {
  Os::Install_Ending_Signal_Handlers();
  if (argc != 4) {
    std::fprintf(stderr, "usage: write-output <how> <name> <contents file>\n");
    return 2;
  }
  const std::string How = argv[1], Name = argv[2];
  std::string Contents;
  if (!Os::Read_Whole_File(argv[3], Contents)) {
    std::fprintf(stderr, "write-output: cannot read %s\n", argv[3]);
    return 2;
  }
  Os::Output_File F;
  bool Opened = false;
  if (How == "open")
    Opened = F.Open(Name);
  else if (How == "new")
    Opened = F.Open_New(Name);
  else if (How == "append")
    Opened = F.Open_To_Append(Name);
  else if (How == "rewrite" || How == "eof")
    Opened = F.Open_Shared(Name);
  else if (How == "executable")
    Opened = F.Open_Executable(Name);
  if (!Opened) {
    std::fprintf(stderr, "write-output: cannot open %s: %s\n", Name.c_str(),
                 Os::Cause_Text(F.Error()).c_str());
    return 1;
  }
  if (How == "rewrite")
    F.Keep_Old_Up_To(0);
  else if (How == "eof")
    F.Keep_Old_Up_To(F.Old_Contents().find('\x1a'));
  F.Write(Contents);
  if (!F.Commit()) {
    std::fprintf(stderr, "write-output: %s\n", Os::Write_Failure_Text(Name, F.Error()).c_str());
    return 1;
  }
  return 0;
}
