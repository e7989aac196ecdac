#pragma once
// The structured listing of the listing tool ("-V"): every library
// information file read, as lines of a keyword, "=>" and a value, indented
// by three blanks per nesting level: the file's own names, its main
// program kind, each unit with its name, kind, source, flags and with
// clauses, and the sources it depends on. A file named on the command line
// whose library information file is missing is a "No_ALI" entry.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/types.hpp"
#include "paths/ali.hpp"

namespace Zorvls::Zorvdist {

// Positions 0 to 11 are line keywords, 12 to 20 flag words, 21 to 26
// value words.
enum Token_Type : std::uint8_t {
  T_No_ALI,
  T_ALI,
  T_Unit,
  T_With,
  T_Source,
  T_Afile,
  T_Ofile,
  T_Sfile,
  T_Name,
  T_Main,
  T_Kind,
  T_Flags,
  T_Preelaborated,
  T_Pure,
  T_Has_RACW,
  T_Remote_Types,
  T_Shared_Passive,
  T_RCI,
  T_Predefined,
  T_Internal,
  T_Is_Generic,
  T_Procedure,
  T_Function,
  T_Package,
  T_Subprogram,
  T_Spec,
  T_Body
};

inline constexpr std::array<std::string_view, T_Body + 1> Image = {
    "No_ALI",         "ALI",       "Unit",       "With",          "Source",
    "Afile",          "Ofile",     "Sfile",      "Name",          "Main",
    "Kind",           "Flags",     "Preelaborated", "Pure",       "Has_RACW",
    "Remote_Types",   "Shared_Passive", "RCI",   "Predefined",    "Internal",
    "Is_Generic",     "procedure", "function",   "package",       "subprogram",
    "spec",           "body"};

// The nesting depth, and the flag words written for the current unit.
inline Types::Nat N_Indents = 0;
inline Types::Nat N_Flags = 0;

void Output_No_ALI(Types::File_Name_Type Afile);
void Output_ALI(Ali::ALI_Id A);
void Output_Unit(Ali::Unit_Id U);
void Output_With(Ali::With_Id W);
void Output_Name(Types::Name_Id N);
void Output_Afile(Types::File_Name_Type A);
void Output_Ofile(Types::File_Name_Type O);
void Output_Sfile(Types::File_Name_Type S);
void Output_Sdep(Ali::Sdep_Id S);
void Output_Token(Token_Type T);

} // namespace Zorvls::Zorvdist
