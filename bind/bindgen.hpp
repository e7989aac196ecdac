#pragma once
// Writer of the bound main program: the spec and body "b~<main>.ads" and
// "b~<main>.adb" that elaborate the program's units in the order the
// binder chose, finalize them, hold the main function and end with the
// list of the program's objects and linker options.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "paths/ali.hpp"

namespace Bindgen {

// Link name of the wrapper around the main subprogram in the
// static-analysis mode.
inline constexpr std::string_view Sarv_Wrapper_Name = "call_main_subprogram";

// Interrupt state letter per interrupt number ('n': no pragma), and
// dispatching policy letter per priority ('F': no pragma), gathered from
// every library information file read.
inline Table::Table<char, Types::Int> IS_Pragma_Settings{0, 100, 200, "IS_Pragma_Settings"};
inline Table::Table<char, Types::Int> PSD_Pragma_Settings{0, 100, 200, "PSD_Pragma_Settings"};

// Flags of one generation: which run-time units the elaboration order
// holds, and which optional routines were written.
inline bool With_CRELM = false;
inline bool System_Tasking_Restricted_Stages_Used = false;
inline bool System_Interrupts_Used = false;
inline bool Dispatching_Domains_Used = false;
inline bool System_Restrictions_Used = false;
inline bool System_BB_CPU_Primitives_Multiprocessors_Used = false;
inline bool Lib_Final_Built = false;
inline bool Bind_Env_String_Built = false;

// Empties the pragma tables and the bind-time variables, and clears the
// flags: the state of a binder that has just started.
void Initialize();

// Records the bind-time variable Key (not empty) with Value ("-V"): a key
// given again keeps its place and takes the new value. A key or value
// longer than 255 characters ends the run.
void Set_Bind_Env(std::string_view Key, std::string_view Value);

// Writes the bound main program for the elaboration order Elab_Order (the
// unit ids, first elaborated first). Output_File_Name is the "-o" name (a
// body name ending in ".adb"), empty when none was given. Called once per
// run, after a successful elaboration order.
void Gen_Output_File(std::string_view Output_File_Name, std::span<const Ali::Unit_Id> Elab_Order);

// The package name of the bound program: "ada_main" (or the "-L" name), or
// the first of its forms with "_01" .. "_99" that names no unit read.
std::string Get_Ada_Main_Name();

// The name of the main function: the "-M" name, else the simple name of
// the main unit on targets that ask for it, else "main".
std::string Get_Main_Name();

// For each of Names, whether it names an existing regular file (a stat of
// the name, links followed).
std::vector<bool> Regular_Files(std::span<const std::string> Names);

} // namespace Bindgen
