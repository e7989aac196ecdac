/*
 * Chooses the directory for temporary files and creates them there. Use_Temp_Dir stores the choice
 * in The_Temp_Dir, once at program start and again on request, and Create_Temp_File reads it. An
 * empty string stands for the current directory.
 */
#include "paths/tempdir.hpp"

#include <cerrno>
#include <cstring>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "os/temp_files.hpp"

namespace Tempdir {

namespace {

std::string The_Temp_Dir;
// Cleared after the first message, so verbose mode prints the directory once per process.
bool Tmpdir_Needs_To_Be_Displayed = true;

struct Elaboration {
  Elaboration() { Use_Temp_Dir(true); }
};
// Must stay below The_Temp_Dir: objects in one source file are initialised in order, and this
// constructor assigns to that string.
Elaboration The_Elaboration;

} // namespace

const std::string &Temp_Dir() { return The_Temp_Dir; }

void Use_Temp_Dir(bool Status) {
  std::string Dir;
  if (Status)
    Dir = Os::Getenv_Or_Empty(Tmpdir);
  The_Temp_Dir.clear();
  // An unset, relative or nonexistent directory is ignored silently and leaves the current
  // directory in use.
  if (Status && !Dir.empty() && Os::Is_Absolute_Path(Dir) && Os::Is_Directory(Dir.c_str()))
    The_Temp_Dir = Os::Normalize_Pathname(Dir);
}

void Create_Temp_File(Os::File_Descriptor &FD, Types::Path_Name_Type &Name) {
  const std::string Current_Dir = Os::Get_Current_Dir();
  std::string Simple;
  if (The_Temp_Dir.empty()) {
    FD = Os::Create_Temp_File("", Simple);
  } else {
    if (Opt::Verbose_Mode && Tmpdir_Needs_To_Be_Displayed) {
      Output::Write_Str("TMPDIR = \"");
      Output::Write_Str(The_Temp_Dir);
      Output::Write_Char('"');
      Output::Write_Eol();
      Tmpdir_Needs_To_Be_Displayed = false;
    }
    FD = Os::Create_Temp_File(The_Temp_Dir, Simple);
  }
  const std::string &Directory = The_Temp_Dir.empty() ? Current_Dir : The_Temp_Dir;
  if (FD == Os::Invalid_FD) {
    // Saved at once, because the calls that build and print the message may change errno.
    const int Error = errno;
    Output::Write_Line("could not create temporary file in " + Directory + ": " +
                       Os::Cause_Text(Error));
    Name = Types::No_Path;
    return;
  }
  std::string Full = Os::Normalize_Pathname(Directory + "/" + Simple);
  // Through the global buffer, which keeps the name.
  if (Full.size() > static_cast<size_t>(Namet::Name_Buffer_Max)) {
    Os::Close(FD);
    // Removed by the name it was made with, which ends its registration
    // for removal on a signal.
    const std::string &Dir = The_Temp_Dir;
    Os::Delete_File(Dir.empty() ? Simple : Dir.back() == '/' ? Dir + Simple : Dir + "/" + Simple);
    FD = Os::Invalid_FD;
    Output::Write_Line("could not create temporary file in " + Directory + ": " +
                       Os::Cause_Text(ENAMETOOLONG));
    Name = Types::No_Path;
    return;
  }
  std::memcpy(Namet::Name_Buffer, Full.data(), Full.size());
  Namet::Name_Len = static_cast<Namet::Natural>(Full.size());
  Name = Namet::Name_Find();
}

} // namespace Tempdir
