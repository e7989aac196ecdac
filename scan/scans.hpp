#pragma once
// Token kinds and the one scan state of the process: the token just
// scanned, the scan position, the running checksum, and the saving and
// restoring of that state around a switch to another file.

#include <cstdint>

#include "core/namet.hpp"
#include "core/rident.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"

namespace Scans {

// Whether a restriction is in force, for the scanner's own checks. The
// restriction state belongs to the tree units, which install their query
// here at start-up; a program without them sets no restriction.
using Restriction_Check_Function = bool (*)(Rident::Restriction_Id);
inline Restriction_Check_Function Restriction_Check_Required =
    [](Rident::Restriction_Id) { return false; };

using Types::Char_Code;
using Types::Column_Number;
using Types::Nat;
using Types::Node_Id;
using Types::Source_Ptr;
using Types::String_Id;
using Types::Word;
using Namet::Name_Id;

// The positions are significant: the token checksum adds the position of a
// token as one byte and the name table marks each reserved word with it.
enum Token_Type : std::uint8_t {
  Tok_Integer_Literal, Tok_Real_Literal, Tok_String_Literal, Tok_Char_Literal,
  Tok_Operator_Symbol, Tok_Identifier,
  Tok_At_Sign, Tok_Double_Asterisk, Tok_Ampersand, Tok_Minus, Tok_Plus, Tok_Asterisk,
  Tok_Mod, Tok_Rem, Tok_Slash, Tok_New, Tok_Abs, Tok_Others,
  Tok_Null, Tok_Raise, Tok_Dot, Tok_Apostrophe, Tok_Left_Paren, Tok_Delta,
  Tok_Digits, Tok_Range, Tok_Right_Paren, Tok_Comma, Tok_And, Tok_Or,
  Tok_Xor, Tok_Less, Tok_Equal, Tok_Greater, Tok_Not_Equal, Tok_Greater_Equal,
  Tok_Less_Equal, Tok_In, Tok_Not, Tok_Box, Tok_Colon_Equal, Tok_Colon,
  Tok_Greater_Greater, Tok_Abstract, Tok_Access, Tok_Aliased, Tok_All, Tok_Array,
  Tok_At, Tok_Body, Tok_Constant, Tok_Do, Tok_Is, Tok_Interface,
  Tok_Limited, Tok_Of, Tok_Out, Tok_Record, Tok_Renames, Tok_Reverse,
  Tok_Some, Tok_Tagged, Tok_Then, Tok_Less_Less, Tok_Abort, Tok_Accept,
  Tok_Case, Tok_Delay, Tok_Else, Tok_Elsif, Tok_End, Tok_Exception,
  Tok_Exit, Tok_Goto, Tok_If, Tok_Pragma, Tok_Requeue, Tok_Return,
  Tok_Select, Tok_Terminate, Tok_Until, Tok_When, Tok_Begin, Tok_Declare,
  Tok_For, Tok_Loop, Tok_While, Tok_Entry, Tok_Protected, Tok_Task,
  Tok_Type, Tok_Subtype, Tok_Overriding, Tok_Synchronized, Tok_Use, Tok_Function,
  Tok_Generic, Tok_Package, Tok_Procedure, Tok_Private, Tok_With, Tok_Separate,
  Tok_EOF, Tok_Semicolon, Tok_Arrow, Tok_Vertical_Bar, Tok_Dot_Dot, Tok_Project,
  Tok_Extends, Tok_External, Tok_External_As_List, Tok_Comment, Tok_End_Of_Line, Tok_Special,
  Tok_SPARK_Hide, No_Token
};

inline constexpr int Token_Type_Count = No_Token + 1;

// The literal name of a token ("Tok_Abort"), as the enumeration spells it.
const char *Token_Type_Image(Token_Type T);

// Global scan state.
inline Source_Ptr Scan_Ptr = -1;
inline Token_Type Token = No_Token;
inline Source_Ptr Token_Ptr = -1;
inline Source_Ptr Current_Line_Start = -1;
inline Column_Number Start_Column = 0;
inline Source_Ptr First_Non_Blank_Location = -1;
inline Word Checksum = 0;
inline Node_Id Token_Node = Types::Empty;
inline Name_Id Token_Name = Namet::No_Name;
// After an identifier: it was longer than the name buffer (reported), and
// Token_Name holds only the part that fits.
inline bool Token_Name_Cut = false;
inline Token_Type Prev_Token = No_Token;
inline Source_Ptr Prev_Token_Ptr = 0;
inline Char_Code Character_Code = 0;
inline Uintp::Uint Int_Literal_Value = Uintp::No_Uint;
inline Urealp::Ureal Real_Literal_Value = Urealp::No_Ureal;
inline bool Based_Literal_Uses_Colon = false;
inline String_Id String_Literal_Id = Types::No_String;
inline bool Wide_Character_Found = false;
inline bool Wide_Wide_Character_Found = false;
inline char Special_Character = ' ';
inline Name_Id Comment_Id = Namet::No_Name;
inline bool Inside_Depends = false;
inline Nat Inside_If_Expression = 0;

struct Saved_Scan_State {
  Source_Ptr Save_Scan_Ptr;
  Token_Type Save_Token;
  Source_Ptr Save_Token_Ptr;
  Source_Ptr Save_Current_Line_Start;
  Column_Number Save_Start_Column;
  Word Save_Checksum;
  Source_Ptr Save_First_Non_Blank_Location;
  Node_Id Save_Token_Node;
  Name_Id Save_Token_Name;
  Token_Type Save_Prev_Token;
  Source_Ptr Save_Prev_Token_Ptr;
};

// Marks the 73 Ada reserved words in the name table with their tokens.
void Initialize_Ada_Keywords();

// The lower-case name of the reserved word of a token (Tok_Abort gives
// "abort"); only for tokens named "Tok_" followed by letters.
Name_Id Keyword_Name(Token_Type Token);

void Save_Scan_State(Saved_Scan_State &Saved_State);
void Restore_Scan_State(const Saved_Scan_State &Saved_State);

}  // namespace Scans
