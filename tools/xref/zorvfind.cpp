/*
 * Runs the entity search from the command line: switches and arguments are gathered into one
 * options record, checked for conflicts, and handed to Xref_Lib, which searches and prints. The
 * first plain argument is the pattern and the later ones are files that narrow the search. Results
 * pass between the steps through state held in Xref_Lib and Xr_Tabls, not through return values,
 * so parsing, project set-up, searching, fetching source lines and printing have to stay in that
 * order. Bad input is reported on the output and then raised as Usage_Error.
 */
#include "tools/xref/zorvfind.hpp"

#include <string>

#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "tools/xref/xr_cmdline.hpp"
#include "tools/xref/xr_tabls.hpp"
#include "tools/xref/xref_lib.hpp"

namespace Zorvfind {

namespace {

using Xr_Cmdline::Usage_Error;

struct Options : Xr_Cmdline::Common_Options {
  Xref_Lib::Search_Pattern Pattern;
  bool Have_Entity = false;
  bool Has_File_In_Entity = false;
  int Nb_File = 0;
  // Starts true and is only ever turned off: by a file argument in Parse_Cmd_Line, or by a file
  // inside the pattern in Run.
  bool Wide_Search = true;
  bool Glob_Mode = true;
  bool Type_Tree = false;
  bool Output_Ref = false;
  bool Source_Lines = false;
};

// A colon follows the names that take a parameter, as Usage shows for -Idir and -p file. The
// entries that begin with a dash are typed with two, as in --RTS=dir.
constexpr const char *Specification =
    "a aI: aO: d e f g h I: nostdinc nostdlib p: r s t -RTS= -ext=";

[[noreturn]] void Write_Usage() {
  Xr_Cmdline::Write_Usage("ZORVFIND", Usage);
}

void Check_Version_And_Help() {
  Switch::Check_Version_And_Help<Usage>("ZORVFIND", "1998");
}

void Parse_Cmd_Line(Options &O) {
  Check_Version_And_Help();
  // The handler has settled Glob_Mode before the loop below reads it to build the pattern.
  const std::vector<std::string> Arguments =
      Xr_Cmdline::Getopt(Specification, [&](const Xr_Cmdline::Switch_Found &S) {
        if (Xr_Cmdline::Common_Switch(S, O))
          return;
        if (S.Name == "e")
          O.Glob_Mode = false;
        else if (S.Name == "h")
          Write_Usage();
        else if (S.Name == "r")
          O.Output_Ref = true;
        else if (S.Name == "s")
          O.Source_Lines = true;
        else if (S.Name == "t")
          O.Type_Tree = true;
      });
  for (const std::string &S : Arguments) {
    if (!O.Have_Entity) {
      try {
        Xref_Lib::Add_Entity(O.Pattern, S, O.Glob_Mode);
      } catch (const Xref_Lib::Invalid_Argument &) {
        Output::Write_Line("Invalid line or column in the pattern");
        Xr_Cmdline::Help_Hint();
        throw Usage_Error();
      }
      // Reached only when Add_Entity accepted the pattern; every later argument is then taken as a
      // file.
      O.Have_Entity = true;
      // Put:io.adb:12 sets the flag, plain Put does not.
      if (S.find(':') != std::string::npos)
        O.Has_File_In_Entity = true;
    } else {
      Xref_Lib::Add_Xref_File(S);
      O.Wide_Search = false;
      ++O.Nb_File;
    }
  }
}

void Run() {
  Options O;
  Parse_Cmd_Line(O);
  if (!O.Have_Entity) {
    Xr_Cmdline::Nothing_To_Do("ZORVFIND", Usage);
  }
  // Foo:bar.adb without -r is searched narrowly even when no file argument was given. With -r,
  // Wide_Search keeps the value that parsing left.
  if (O.Has_File_In_Entity && !O.Output_Ref)
    O.Wide_Search = false;

  Xr_Cmdline::Create_Project_File(O);

  // With -t, the arguments Foo a.adb b.adb give Nb_File 2 and are refused; the pattern itself is
  // not counted.
  if (O.Type_Tree && O.Nb_File > 1) {
    Output::Write_Line("Error: for type hierarchy output you must specify only one file.");
    Output::Write_Eol();
    Xr_Cmdline::Help_Hint();
    throw Usage_Error();
  }

  Xref_Lib::Search(O.Pattern, O.Local_Symbols, O.Wide_Search, O.Read_Only, O.Der_Info,
                   O.Type_Tree);
  if (O.Source_Lines)
    Xr_Tabls::Grep_Source_Files();
  Xref_Lib::Print_Zorvfind(O.Output_Ref, O.Full_Path_Name);
}

} // namespace

void Usage() {
  using Output::Write_Eol;
  using Output::Write_Line;
  Write_Line("Usage: zorvfind pattern[:sourcefile[:line[:column]]] [file1 file2 ...]");
  Write_Eol();
  Write_Line("  pattern     Name of the entity to look for (can have wildcards)");
  Write_Line("  sourcefile  Only find entities referenced from this file");
  Write_Line("  line        Only find entities referenced from this line of file");
  Write_Line("  column      Only find entities referenced from this columns of file");
  Write_Line("  file ...    Set of Ada source files to search for references. This parameters "
             "are optional");
  Write_Eol();
  Write_Line("zorvfind switches:");
  Switch::Display_Usage_Version_And_Help();
  Write_Line("   -a        Consider all files, even when the ali file is readonly");
  Write_Line("   -aIdir    Specify source files search path");
  Write_Line("   -aOdir    Specify library/object files search path");
  Write_Line("   -d        Output derived type information");
  Write_Line("   -e        Use the full regular expression set for pattern");
  Write_Line("   -f        Output full path name");
  Write_Line("   -g        Output information only for global symbols");
  Write_Line("   -Idir     Like -aIdir -aOdir");
  Write_Line("   -nostdinc Don't look for sources in the system default directory");
  Write_Line("   -nostdlib Don't look for library files in the system default directory");
  Write_Line("   --ext=xxx Specify alternate ali file extension");
  Write_Line("   --RTS=dir specify the default source and object search path");
  Write_Line("   -p file   Use file as the default project file");
  Write_Line("   -r        Find all references (default to find declaration only)");
  Write_Line("   -s        Print source line");
  Write_Line("   -t        Print type hierarchy");
}

int Zorvfind() {
  Xr_Cmdline::Run_Tool(Run);
}

} // namespace Zorvfind
