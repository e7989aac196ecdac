#pragma once
// What the project-aware tools share beside the project model: absolute
// forms of relative paths, the installation prefix of the running tool, the
// progress and verbose lines of a build, the orderly end of a tool (its
// temporary files deleted first), "-X" external assignments, and the
// collection of a project closure's directories into a path file.

#include <string>
#include <string_view>
#include <vector>

#include "core/opt.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "paths/osint.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"

namespace Makeutl {

using Types::File_Name_Type;
using Types::Int;
using Types::Name_Id;
using Types::No_Name;
using Types::Path_Name_Type;
using Types::String_Ptr;

// A procedure that reports a fatal error; it is not expected to return.
using Fail_Proc = void (*)(std::string_view Message);

using Name_Ids = std::vector<Name_Id>;

// The one language name "ada".
const Name_Ids &Ada_Only();

// ---------------------------------------------------------------------------
// Paths

// Path unchanged when absolute, else the display form of the project's
// directory (which ends with a separator) followed by Path.
std::string Absolute_Path(Path_Name_Type Path, Prj::Project_Id Project);

// Makes the path inside a search-path switch ("-I", "-L", "-A", "-aL",
// "-aO", "-aI", "-A=" for the binder, "--RTS=" when Including_RTS) and,
// with Including_Non_Switch, an argument that is no switch, absolute by
// putting Parent and "/" in front of it. With an empty Parent a relative
// path is reported through Do_Fail; when Do_Fail returns the switch is left
// as it was. Switch may be replaced by a new string; null is left alone.
void Ensure_Absolute_Path(String_Ptr &Switch, std::string_view Parent, Fail_Proc Do_Fail,
                          bool For_Zorvbind = false, bool Including_Non_Switch = true,
                          bool Including_RTS = false);

// The installation prefix of the running program, ending with a separator:
// the directory above the "bin" directory that holds it; empty when it
// lies in no directory named "bin".
std::string Executable_Prefix_Path();

// The prefix for a program file path (the work of Executable_Prefix_Path
// once the program is located).
std::string Install_Directory_Of(std::string Exec);

bool Aggregate_Libraries_In(Prj::Project_Tree_Ref Tree);

// ---------------------------------------------------------------------------
// Program end

// Writes the collected project-file messages when asked and any were
// counted (unless Opt.No_Exit_Message), then ends as Finish_Program with
// E_Fatal.
[[noreturn]] void Fail_Program(Prj::Project_Tree_Ref Project_Tree, std::string_view S,
                               bool Flush_Messages = true);

// Deletes the temporary files of the tree (unless debug flag "n"), then
// ends the process with Exit_Code. A message with any other code than
// E_Success is written as a fatal error, so the status is then that of
// E_Fatal; with E_Success it is written on the current output as it is.
[[noreturn]] void Finish_Program(Prj::Project_Tree_Ref Project_Tree,
                                 Osint::Exit_Code_Type Exit_Code, std::string_view S = "");

// ---------------------------------------------------------------------------
// Messages

// "<program>: " then the name between double quotes and a blank when there
// is one, then Msg, as one line. File names take the same form.
void Inform(Name_Id N, std::string_view Msg);

// In verbose mode at Minimum_Verbosity or above: Prefix, N1 between double
// quotes and a blank, S1, then (when N2 is a name) a blank, N2 between
// double quotes and a blank, then S2, as one line.
void Verbose_Msg(Name_Id N1, std::string_view S1, Name_Id N2 = No_Name,
                 std::string_view S2 = "", std::string_view Prefix = "  -> ",
                 Opt::Verbosity_Level_Type Minimum_Verbosity = Opt::Verbosity_Level_Type::Low);

// The full path, or only its simple name under debug flag "f".
std::string Path_Or_File_Name(Path_Name_Type Path);

// ---------------------------------------------------------------------------
// External assignments

// A "-X" argument: "-Xname=value" or "-X" with "name=value" between
// double quotes, recorded in External. False when it is none.
bool Is_External_Assignment(const Prj::Ext::External_References &External,
                            std::string_view Argv);

// The same on the external references of a project environment.
template <typename Environment>
  requires requires(Environment &E) { E.External; }
bool Is_External_Assignment(Environment &Env, std::string_view Argv) {
  return Is_External_Assignment(Env.External, Argv);
}

// ---------------------------------------------------------------------------
// Directories of a project closure

enum class Activity_Type { Compilation, Executable_Binding, SAL_Binding };

// The distinct existing directories collected by the last Get_Directories.
inline constinit Table::Table<Path_Name_Type, Int> Directories{1, 200, 100,
                                                               "Makevqo.Directories"};

// Collects into Directories, for For_Project and every project it imports
// or extends: for Compilation the source directories of the projects with
// one of the Languages; otherwise object directories (for SAL_Binding along
// the extension chain of For_Project) and library information directories
// of library projects.
void Get_Directories(Prj::Project_Tree_Ref Project_Tree, Prj::Project_Id For_Project,
                     Activity_Type Activity, const Name_Ids &Languages);

// Writes Directories to FD, one per line, and closes it.
void Write_Path_File(Osint::File_Descriptor FD);

} // namespace Makeutl
