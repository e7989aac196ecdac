#pragma once
// The command line of the stand-in compiler driver and the operations of
// its modes.

#include <optional>
#include <string>
#include <vector>

namespace Ruz {

struct Options {
  bool Compile = false;        // -c
  bool Syntax_Only = false;    // -zorvs
  bool List_Units = false;     // -zorvu
  bool Semantics_Only = false; // -zorvc
  bool Predefined = false;     // -zorvpg
  bool No_Adc = false;         // -zorvA
  bool Probe = false;          // -print-multi-directory
  bool No_Stdinc = false;
  bool No_Primary_Dir = false; // -I-
  int Krunch = 0;              // -zorvk<n>; 0 = none
  int Unit_Index = 0;          // -zorveI<n>
  std::string Output;          // -o
  std::string Mapping_File;    // -zorvem=
  std::vector<std::string> Config_Files; // -zorvec=
  std::vector<std::string> Include_Dirs; // -I<dir>
  std::optional<std::string> RTS;        // --RTS=
  std::vector<std::string> Sources;
  std::vector<std::string> M_Switches;   // -m... (for the probe)
  std::vector<std::string> CC_Switches;  // passed on to the C compiler: -g*, -O*, -fPIC, -fpic
  std::vector<std::string> Recorded;     // switches recorded in the library information
  std::vector<std::string> Link_Args;    // the whole command line in link mode
  std::vector<std::string> All_Args;
};

// Reports "ruz: <Message>" on standard error.
void Report(const std::string &Message);

// "file:line:col: <Message>" on standard error; a file name that begins
// with "Unit" is written with "./" in front, so that no line of standard
// error is taken for a unit listing line.
void Report_At(const std::string &File, int Line, int Column, const std::string &Message);

// Modes; each returns the exit status.
int List_Units(const Options &O);
int Compile_Source(const Options &O, const std::string &Source);
int Compile_Bound_Body(const Options &O, const std::string &Source);
int Link(const Options &O);

// Moves a compilation's outputs into place: the library information file
// (written through a temporary file of its own), then the object from the
// temporary file Obj_Temp (none when empty). Either both are in place, or
// neither, and the status tells which.
int Write_Outputs(const std::string &Ali, const std::string &Ali_Text, const std::string &Obj_Temp,
                  const std::string &Obj);

// The C compiler the stand-in runs: $RUZ_STANDIN_CC or the host compiler.
std::string C_Compiler();

// Default file name of a unit (spec or body) under the default naming
// rules, shortened to Krunch characters when Krunch > 0.
std::string Default_File_Name(const std::string &Unit, bool Is_Body, int Krunch);

} // namespace Ruz
