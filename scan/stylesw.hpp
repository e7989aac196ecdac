#pragma once
// The switches that select the style checks, the parser of the compact
// option strings that set them, and the two built-in sets.

#include <array>
#include <string>
#include <string_view>

#include "core/types.hpp"

namespace Stylesw {

using Types::Nat;

inline int Style_Check_Indentation = 0;  // 0 .. 9, 0 = off
inline bool Style_Check_Array_Attribute_Index = false;
inline bool Style_Check_Attribute_Casing = false;
inline bool Style_Check_Blanks_At_End = false;
inline bool Style_Check_Blank_Lines = false;
inline bool Style_Check_Boolean_And_Or = false;
inline bool Style_Check_Comments = false;
inline int Style_Check_Comments_Spacing = 0;  // 1 .. 2 once 'c' or 'C' set it
inline bool Style_Check_Dos_Line_Terminator = false;
inline bool Style_Check_End_Labels = false;
inline bool Style_Check_Form_Feeds = false;
inline bool Style_Check_Horizontal_Tabs = false;
inline bool Style_Check_If_Then_Layout = false;
inline bool Style_Check_Keyword_Casing = false;
inline bool Style_Check_Layout = false;
inline bool Style_Check_Max_Line_Length = false;
inline Nat Style_Max_Line_Length = 0;
inline bool Style_Check_Max_Nesting_Level = false;
inline Nat Style_Max_Nesting_Level = 0;
inline bool Style_Check_Missing_Overriding = false;
inline bool Style_Check_Mode_In = false;
inline bool Style_Check_Order_Subprograms = false;
inline bool Style_Check_Pragma_Casing = false;
inline bool Style_Check_References = false;
inline bool Style_Check_Separate_Stmt_Lines = false;
inline bool Style_Check_Specs = false;
inline bool Style_Check_Standard = false;
inline bool Style_Check_Tokens = false;
inline bool Style_Check_Xtra_Parens = false;

// The message of the last failed parse.
inline std::array<char, 80> Style_Msg_Buf{};
inline Nat Style_Msg_Len = 0;

inline constexpr std::string_view Default_Style = "3aAbcefhiklmnprst";
inline constexpr std::string_view Zorv_Style = "3aAbcefhiklmnprstdISux";

// Parses Options.  OK tells whether it succeeded; Err_Col is the 1-based
// index in Options where the parse stopped (one past the end on success).
void Set_Style_Check_Options(std::string_view Options, bool &OK, Nat &Err_Col);
// Parses a string known to be valid.
void Set_Style_Check_Options(std::string_view Options);
void Reset_Style_Check_Options();
void Set_Default_Style_Check_Options();
void Set_Zorv_Style_Check_Options();
// The current settings as an option string of exactly 64 characters.
void Save_Style_Check_Options(std::string &Options);
bool RM_Column_Check();

}  // namespace Stylesw
