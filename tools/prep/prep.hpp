#pragma once
// The preprocessing engine: a table of symbols bound to values (filled
// from "-D" switches and definition files), the conditions of preprocessor
// lines, and the pass that rewrites one source under them.
//
// The engine reads the current source only through the shared scanner
// state (Scans, Sinput::Source) and the hooks installed by Setup_Hooks; it
// knows nothing of files.

#include <cstddef>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Prep {

using Types::Int;
using Types::Name_Id;
using Types::Source_Ptr;
using Types::String_Id;

// ---------------------------------------------------------------------------
// Symbols

using Symbol_Id = Int;
inline constexpr Symbol_Id No_Symbol = 0;

struct Symbol_Data {
  Name_Id Symbol = Types::No_Name;    // lower-case name: the key
  Name_Id Original = Types::No_Name;  // as written, for the listing
  bool On_The_Command_Line = false;
  bool Is_A_String = false;           // a string literal of a definition file
  String_Id Value = Types::No_String;
};

// The symbol table, in order of first definition; each lower-case name
// occurs at most once.
inline Table::Table<Symbol_Data, Symbol_Id> Mapping{1, 10, 100, "Prep.Mapping"};

// Made by Initialize.
inline Symbol_Data True_Value;
inline String_Id Empty_String = Types::No_String;
inline String_Id String_False = Types::No_String;
inline bool Already_Initialized = false;

// Enters the constant strings; only the first call does anything.
void Initialize();

// Checks the text of one "-D" switch (after "-D") and returns its data;
// a bad definition ends the run with a fatal message.
Symbol_Data Check_Command_Line_Symbol_Definition(std::string_view Definition);

// Reads the definition file that is the scanner's current source (line
// ends as tokens) to its end, entering its definitions; errors go through
// the error hook.
void Parse_Def_File();

// The entry of a lower-case symbol name, or No_Symbol.
Symbol_Id Index_Of(Name_Id Symbol);

// Turns the current token into an identifier when it is one of the
// reserved words that may serve as symbols.
void Change_Reserved_Keyword_To_Symbol();

// Equal texts, ignoring case.
bool Matching_Strings(String_Id S1, String_Id S2);

// The sorted listing of the table on the current output (nothing when the
// table is empty), under Foreword when not empty.
void List_Symbols(std::string_view Foreword);

// The name of the reserved word of token T when it is one of the 65 words
// of the table, else No_Name.
Name_Id Token_Names(int T);

// ---------------------------------------------------------------------------
// Conditions and the pass

using Error_Msg_Proc = void (*)(std::string_view Msg, Source_Ptr Flag_Location);
using Scan_Proc = void (*)();
using Set_Ignore_Errors_Proc = void (*)(bool To);
using Put_Char_Proc = void (*)(char C);
using New_EOL_Proc = void (*)();
// Writes a run of characters at once; optional, Put_Char is used without it.
using Put_Text_Proc = void (*)(const char *Text, std::size_t Length);

struct Pp_State {
  Source_Ptr If_Ptr = Types::No_Location;
  Source_Ptr Else_Ptr = 0;  // 0 while no #else has been seen
  bool Deleting = false;
  bool Match_Seen = false;
};

// The open #if lines; Last is the nesting depth.
inline Table::Table<Pp_State, Int> Pp_States{1, 10, 100, "Prep.Pp_States"};

enum class Operator { None, Op_Or, Op_And };

void Setup_Hooks(Error_Msg_Proc Error_Msg, Scan_Proc Scan, Set_Ignore_Errors_Proc Set_Ignore_Errors,
                 Put_Char_Proc Put_Char, New_EOL_Proc New_EOL);
void Set_Put_Text_Hook(Put_Text_Proc Put_Text);

// Preprocesses the scanner's current source to its end through the hooks.
void Preprocess();

// The value of the condition at the current token; the token after it is
// current on return.
bool Expression(bool Evaluate_It, bool Complemented = false);

// Lines are being deleted now.
bool Deleting();

// Scans until the current token is a line end or the end of the file.
void Go_To_End_Of_Line();

}  // namespace Prep
