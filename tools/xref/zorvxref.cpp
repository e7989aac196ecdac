/*
 * Lists cross-references for the files named on the command line, in one of three output forms.
 * Parsing registers each file with Xref_Lib at once and records the switches; Run then sets up the
 * project, searches, and picks one printer. The search hands nothing back directly: the printers
 * work from state that Xref_Lib and Xr_Tabls hold, so the search has to come first.
 */
#include "tools/xref/zorvxref.hpp"

#include <string>

#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "tools/xref/xr_cmdline.hpp"
#include "tools/xref/xr_tabls.hpp"
#include "tools/xref/xref_lib.hpp"

namespace Zorvxref {

namespace {

using Xr_Cmdline::Usage_Error;

struct Options : Xr_Cmdline::Common_Options {
  // At most one of Search_Unused and Vi_Mode is true after parsing; with both false, Run prints
  // the full listing.
  bool Search_Unused = false;
  bool Vi_Mode = false;
  bool Have_File = false;
};

// A name that neither Common_Switch nor the handler in Parse_Cmd_Line knows is passed over
// silently, so a new entry needs a branch there and a line in Usage.
constexpr const char *Specification = "a aI: aO: d f g h I: nostdinc nostdlib p: u v -RTS= -ext=";

[[noreturn]] void Write_Usage() {
  Xr_Cmdline::Write_Usage("ZORVXREF", Usage);
}

void Check_Version_And_Help() {
  Switch::Check_Version_And_Help<Usage>("ZORVXREF", "1998");
}

void Parse_Cmd_Line(Options &O) {
  Check_Version_And_Help();
  const std::vector<std::string> Arguments =
      Xr_Cmdline::Getopt(Specification, [&](const Xr_Cmdline::Switch_Found &S) {
        if (Xr_Cmdline::Common_Switch(S, O))
          return;
        if (S.Name == "h") {
          Write_Usage();
        } else if (S.Name == "u") {
          // Each of -u and -v cancels the other, so the last one wins: -u -v writes the tags file.
          O.Search_Unused = true;
          O.Vi_Mode = false;
        } else if (S.Name == "v") {
          O.Vi_Mode = true;
          O.Search_Unused = false;
        }
      });
  for (const std::string &S : Arguments) {
    // There is no pattern here, so main.adb:12 is refused rather than read as a position in a
    // file.
    if (S.find(':') != std::string::npos) {
      Output::Write_Line("Only file names are allowed on the command line");
      Xr_Cmdline::Help_Hint();
      throw Usage_Error();
    }
    Xref_Lib::Add_Xref_File(S);
    O.Have_File = true;
  }
}

void Run() {
  Options O;
  Parse_Cmd_Line(O);
  if (!O.Have_File) {
    Xr_Cmdline::Nothing_To_Do("ZORVXREF", Usage);
  }
  // The finder narrows its search by a pattern; this tool has none, so the default match is
  // switched on before the search starts.
  Xr_Tabls::Set_Default_Match(true);
  Xr_Cmdline::Create_Project_File(O);
  Xref_Lib::Search_Xref(O.Local_Symbols, O.Read_Only, O.Der_Info);
  if (O.Search_Unused)
    Xref_Lib::Print_Unused(O.Full_Path_Name);
  else if (O.Vi_Mode)
    Xref_Lib::Print_Vi(O.Full_Path_Name);
  else
    Xref_Lib::Print_Xref(O.Full_Path_Name);
}

} // namespace

void Usage() {
  using Output::Write_Eol;
  using Output::Write_Line;
  Write_Line("Usage: zorvxref [switches] file1 file2 ...");
  Write_Eol();
  Write_Line("  file ... list of source files to xref, including with'ed units");
  Write_Eol();
  Write_Line("zorvxref switches:");
  Switch::Display_Usage_Version_And_Help();
  Write_Line("   -a        Consider all files, even when the ali file is readonly");
  Write_Line("   -aIdir    Specify source files search path");
  Write_Line("   -aOdir    Specify library/object files search path");
  Write_Line("   -d        Output derived type information");
  Write_Line("   -f        Output full path name");
  Write_Line("   -g        Output information only for global symbols");
  Write_Line("   -Idir     Like -aIdir -aOdir");
  Write_Line("   -nostdinc Don't look for sources in the system default directory");
  Write_Line("   -nostdlib Don't look for library files in the system default directory");
  Write_Line("   --ext=xxx Specify alternate ali file extension");
  Write_Line("   --RTS=dir specify the default source and object search path");
  Write_Line("   -p file   Use file as the default project file");
  Write_Line("   -u        List unused entities");
  Write_Line("   -v        Print a 'tags' file for vi");
  Write_Eol();
}

int Zorvxref() {
  Xr_Cmdline::Run_Tool(Run);
}

} // namespace Zorvxref
