#pragma once
// The build engine: reads the command line, compiles every out-of-date unit
// of each main with up to "-j" compiler processes at a time, then binds and
// links every main whose executable is out of date, and reports the
// outcome through the shared exit routine.
//
// The decisions that need no process or file system (the switch
// comparison of the up-to-date check, the object-output test, the Ada file
// name test, the hidden arguments of the command echo) are functions of
// their facts, so that they can be tested on their own; so is the
// up-to-date check of a unit (make_check.hpp).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Make {

using Types::File_Name_Type;
using Types::Int;
using Types::Nat;
using Types::String_Ptr;

// A list of switches, entry I at position I - 1.
using Argument_List = std::vector<String_Ptr>;

enum class Make_Program_Type { None, Compiler, Binder, Linker };

// The root project tree of the run and its main project (none without a
// project file).
inline Prj::Project_Tree_Ref Project_Tree = Prj::No_Project_Tree;
inline Prj::Project_Id Main_Project = Prj::No_Project;

// The six switch tables: for the current main, and as given on the
// command line.
inline Argument_List Ruz_Switches, Binder_Switches, Linker_Switches;
inline Argument_List Saved_Ruz_Switches, Saved_Binder_Switches, Saved_Linker_Switches;

inline Make_Program_Type Program_Args = Make_Program_Type::None;

// Adds a copy of S to a switch table: the saved one with And_Save, else
// the current one; first instead of last without Append_Switch.
void Add_Switch(std::string_view S, Make_Program_Type Program, bool Append_Switch = true,
                bool And_Save = true);

// Interprets one argument of the build tool (And_Save: from the command
// line).
void Scan_Make_Arg(Prj::Tree::Environment &Env, std::string_view Argv, bool And_Save);

// True when the last of "-S" and "-c" among Args is not "-S".
bool Output_Is_Object_For(const Argument_List &Args);

// Longer than 4 characters and ending in ".adb" or ".ads".
bool Ada_File_Name(std::string_view Name);

// The outcome of comparing the normalised switches a compilation would get
// with those a library information file recorded.
struct Switch_Comparison {
  enum class Outcome { Same, Missing, Different_Number } Result = Outcome::Same;
  std::string Switch; // the missing switch
};
Switch_Comparison Compare_Switches(const std::vector<std::string> &To_Check,
                                   const std::vector<std::string> &Recorded);

// Whether an argument is left out of the command echo (the markers and the
// temporary files), given the run's settings.
bool Hidden_In_Echo(std::string_view Arg, bool Project_Used, bool Keep_Temp_Files,
                    bool &Temporary_Config_File);

// The whole run; ends the process.
[[noreturn]] void Zorvmake();

// Ends the run with "<program>: S" and status 4, temporary files deleted.
[[noreturn]] void Make_Failed(std::string_view S);

} // namespace Make
