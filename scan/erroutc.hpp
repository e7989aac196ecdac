#pragma once
// The message store and composer shared by the message reporters: the
// composition of a message text from a template and the insertion
// parameters of Err_Vars, the table of posted messages chained in location
// order, warning suppression, and the printing of messages.

#include <array>
#include <string>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Erroutc {

using Types::Nat;
using Types::Source_Ptr;
using Types::String_Id;

using Error_Msg_Id = Types::Int;
inline constexpr Error_Msg_Id No_Error_Msg = 0;

struct Error_Msg_Object {
  const std::string *Text = nullptr;  // owned by the message store
  Error_Msg_Id Next = No_Error_Msg;
  Error_Msg_Id Prev = No_Error_Msg;
  Types::Source_File_Index Sfile = Types::No_Source_File;
  Source_Ptr Sptr = Types::No_Location;
  Source_Ptr Optr = Types::No_Location;
  Types::Physical_Line_Number Line = 1;
  Types::Column_Number Col = 0;
  bool Warn = false;
  bool Info = false;
  bool Check = false;
  bool Warn_Err = false;
  char Warn_Chr = ' ';
  bool Style = false;
  bool Serious = false;
  bool Uncond = false;
  bool Msg_Cont = false;
  bool Deleted = false;
};

inline Table::Table<Error_Msg_Object, Error_Msg_Id> Errors{1, 200, 200, "Error"};
inline Error_Msg_Id First_Error_Msg = No_Error_Msg;
inline Error_Msg_Id Last_Error_Msg = No_Error_Msg;
inline Error_Msg_Id Cur_Msg = No_Error_Msg;

// Keeps a copy of a message text for the life of the message table.
const std::string *Store_Text(std::string_view Text);

// The message being composed, characters 1 .. Msglen.
inline constexpr Nat Max_Msg_Length = 66558;
inline std::array<char, Max_Msg_Length> Msg_Buffer{};
inline Nat Msglen = 0;
std::string_view Msg_Text();

// Composition state.
inline Types::Source_File_Index Flag_Source = Types::No_Source_File;
inline bool Manual_Quote_Mode = false;
inline bool Continuation = false;
inline bool Continuation_New_Line = false;
inline bool Class_Flag = false;
inline bool Kill_Message = false;
inline bool Suppress_Message = false;
inline bool Last_Killed = false;
inline bool Suppress_Instance_Location = false;
inline Types::Int List_Pragmas_Index = 0;
inline bool List_Pragmas_Mode = false;

// Results of Prescan_Message.
inline bool Is_Warning_Msg = false;
inline bool Is_Info_Msg = false;
inline bool Is_Check_Msg = false;
inline bool Is_Style_Msg = false;
inline bool Is_Serious_Error = false;
inline bool Is_Unconditional_Msg = false;
inline bool Has_Double_Exclam = false;
inline char Warning_Msg_Char = ' ';

// Warnings-off ranges.
struct Warnings_Entry {
  Source_Ptr Start;
  Source_Ptr Stop;
  String_Id Reason;
};
inline Table::Table<Warnings_Entry, Types::Int> Warnings{1, 100, 200, "Warnings"};

// Specific (pattern-based) warning suppressions.
struct Specific_Warning_Entry {
  Source_Ptr Start;
  Source_Ptr Stop;
  String_Id Reason;
  const std::string *Msg;
  bool Open;
  bool Used;
  bool Config;
};
inline Table::Table<Specific_Warning_Entry, Types::Int> Specific_Warnings{
    1, 100, 200, "Specific_Warnings"};

// Composition into the message buffer.
void Set_Msg_Char(char C);
void Set_Msg_Str(std::string_view Text);
void Set_Msg_Blank();
void Set_Msg_Blank_Conditional();
void Set_Msg_Quote();
void Set_Msg_Int(Nat Line);
void Set_Msg_Name_Buffer();
bool Buffer_Ends_With(char C);
bool Buffer_Ends_With(std::string_view S);
void Buffer_Remove(char C);
void Buffer_Remove(std::string_view S);
void Add_Class();

// Insertions.
void Set_Msg_Insertion_Name();
void Set_Msg_Insertion_Name_Literal();
void Set_Msg_Insertion_Reserved_Name();
// J is the 1-based index of the first capital of the word in Text; the
// result is the index after the word.
Nat Set_Msg_Insertion_Reserved_Word(std::string_view Text, Nat J);
void Set_Msg_Insertion_File_Name();
void Set_Msg_Insertion_Line_Number(Source_Ptr Loc, Source_Ptr Flag);
void Set_Msg_Insertion_Run_Time_Name();
void Set_Msg_Insertion_Uint();

void Prescan_Message(std::string_view Msg);

// Chain and table.
void Set_Next_Non_Deleted_Msg(Error_Msg_Id &E);
Source_Ptr Get_Location(Error_Msg_Id E);
Error_Msg_Id Get_Msg_Id();
bool Same_Error(Error_Msg_Id M1, Error_Msg_Id M2);
void Check_Duplicate_Message(Error_Msg_Id M1, Error_Msg_Id M2);
void Purge_Messages(Source_Ptr From, Source_Ptr To);

// Warning control.
void Set_Warnings_Mode_Off(Source_Ptr Loc, String_Id Reason);
void Set_Warnings_Mode_On(Source_Ptr Loc);
String_Id Warnings_Suppressed(Source_Ptr Loc);
void Set_Specific_Warning_Off(Source_Ptr Loc, std::string_view Msg, String_Id Reason, bool Config,
                              bool Used = false);
void Set_Specific_Warning_On(Source_Ptr Loc, std::string_view Msg, bool &Err);
String_Id Warning_Specifically_Suppressed(Source_Ptr Loc, std::string_view Msg,
                                          std::string_view Tag = "");
using Error_Msg_Proc = void (*)(std::string_view Msg, Source_Ptr Flag_Location);
void Validate_Specific_Warnings(Error_Msg_Proc Eproc);
bool Warning_Treated_As_Error(std::string_view Msg);
bool Compilation_Errors();
// Pattern match: '*' in P stands for any sequence; letters compare without
// regard to case.
bool Matches(std::string_view S, std::string_view P);

// Output.
void Output_Msg_Text(Error_Msg_Id E);
void Output_Error_Msgs(Error_Msg_Id &E);
void Output_Line_Number(Types::Logical_Line_Number L);
std::string Get_Warning_Tag(Error_Msg_Id Id);

// Debugging.
void Dmsg(Error_Msg_Id Id);
void Debug_Output(Types::Node_Id N);

}  // namespace Erroutc
