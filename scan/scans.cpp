/*
 * Links token kinds with their spelled names and with the reserved words, and copies the scan
 * state out and back. Initialize_Ada_Keywords stores each word's token in the name table, where
 * the scanner later reads it to tell a reserved word from an identifier. Keyword_Name goes the
 * other way, deriving the word from the token's spelled name. Save_Scan_State and
 * Restore_Scan_State work as a pair around a detour into another text.
 */
#include "scan/scans.hpp"

#include <cassert>
#include <string>

namespace Scans {

namespace {

// Indexed by the token's value, so the order has to match Token_Type exactly. A surplus entry
// fails to compile, but a forgotten one would leave a null pointer at the end.
constexpr const char *Token_Images[Token_Type_Count] = {
  "Tok_Integer_Literal", "Tok_Real_Literal", "Tok_String_Literal", "Tok_Char_Literal",
  "Tok_Operator_Symbol", "Tok_Identifier",
  "Tok_At_Sign", "Tok_Double_Asterisk", "Tok_Ampersand", "Tok_Minus", "Tok_Plus", "Tok_Asterisk",
  "Tok_Mod", "Tok_Rem", "Tok_Slash", "Tok_New", "Tok_Abs", "Tok_Others",
  "Tok_Null", "Tok_Raise", "Tok_Dot", "Tok_Apostrophe", "Tok_Left_Paren", "Tok_Delta",
  "Tok_Digits", "Tok_Range", "Tok_Right_Paren", "Tok_Comma", "Tok_And", "Tok_Or",
  "Tok_Xor", "Tok_Less", "Tok_Equal", "Tok_Greater", "Tok_Not_Equal", "Tok_Greater_Equal",
  "Tok_Less_Equal", "Tok_In", "Tok_Not", "Tok_Box", "Tok_Colon_Equal", "Tok_Colon",
  "Tok_Greater_Greater", "Tok_Abstract", "Tok_Access", "Tok_Aliased", "Tok_All", "Tok_Array",
  "Tok_At", "Tok_Body", "Tok_Constant", "Tok_Do", "Tok_Is", "Tok_Interface",
  "Tok_Limited", "Tok_Of", "Tok_Out", "Tok_Record", "Tok_Renames", "Tok_Reverse",
  "Tok_Some", "Tok_Tagged", "Tok_Then", "Tok_Less_Less", "Tok_Abort", "Tok_Accept",
  "Tok_Case", "Tok_Delay", "Tok_Else", "Tok_Elsif", "Tok_End", "Tok_Exception",
  "Tok_Exit", "Tok_Goto", "Tok_If", "Tok_Pragma", "Tok_Requeue", "Tok_Return",
  "Tok_Select", "Tok_Terminate", "Tok_Until", "Tok_When", "Tok_Begin", "Tok_Declare",
  "Tok_For", "Tok_Loop", "Tok_While", "Tok_Entry", "Tok_Protected", "Tok_Task",
  "Tok_Type", "Tok_Subtype", "Tok_Overriding", "Tok_Synchronized", "Tok_Use", "Tok_Function",
  "Tok_Generic", "Tok_Package", "Tok_Procedure", "Tok_Private", "Tok_With", "Tok_Separate",
  "Tok_EOF", "Tok_Semicolon", "Tok_Arrow", "Tok_Vertical_Bar", "Tok_Dot_Dot", "Tok_Project",
  "Tok_Extends", "Tok_External", "Tok_External_As_List", "Tok_Comment", "Tok_End_Of_Line",
  "Tok_Special", "Tok_SPARK_Hide", "No_Token"};

// Pairs a reserved word, in lower case as names are stored, with the token it scans as.
struct Keyword { const char *Word; Token_Type Token; };

// In the order in which they are marked.
constexpr Keyword Ada_Keywords[] = {
  {"abort", Tok_Abort}, {"abs", Tok_Abs}, {"abstract", Tok_Abstract},
  {"accept", Tok_Accept}, {"access", Tok_Access}, {"and", Tok_And},
  {"aliased", Tok_Aliased}, {"all", Tok_All}, {"array", Tok_Array},
  {"at", Tok_At}, {"begin", Tok_Begin}, {"body", Tok_Body}, {"case", Tok_Case},
  {"constant", Tok_Constant}, {"declare", Tok_Declare}, {"delay", Tok_Delay},
  {"delta", Tok_Delta}, {"digits", Tok_Digits}, {"do", Tok_Do}, {"else", Tok_Else},
  {"elsif", Tok_Elsif}, {"end", Tok_End}, {"entry", Tok_Entry},
  {"exception", Tok_Exception}, {"exit", Tok_Exit}, {"for", Tok_For},
  {"function", Tok_Function}, {"generic", Tok_Generic}, {"goto", Tok_Goto},
  {"if", Tok_If}, {"in", Tok_In}, {"is", Tok_Is}, {"limited", Tok_Limited},
  {"loop", Tok_Loop}, {"mod", Tok_Mod}, {"new", Tok_New}, {"not", Tok_Not},
  {"null", Tok_Null}, {"of", Tok_Of}, {"or", Tok_Or}, {"others", Tok_Others},
  {"out", Tok_Out}, {"package", Tok_Package}, {"pragma", Tok_Pragma},
  {"private", Tok_Private}, {"procedure", Tok_Procedure},
  {"protected", Tok_Protected}, {"raise", Tok_Raise}, {"range", Tok_Range},
  {"record", Tok_Record}, {"rem", Tok_Rem}, {"renames", Tok_Renames},
  {"requeue", Tok_Requeue}, {"return", Tok_Return}, {"reverse", Tok_Reverse},
  {"select", Tok_Select}, {"separate", Tok_Separate}, {"subtype", Tok_Subtype},
  {"tagged", Tok_Tagged}, {"task", Tok_Task}, {"terminate", Tok_Terminate},
  {"then", Tok_Then}, {"type", Tok_Type}, {"until", Tok_Until}, {"use", Tok_Use},
  {"when", Tok_When}, {"while", Tok_While}, {"with", Tok_With}, {"xor", Tok_Xor},
  {"interface", Tok_Interface}, {"overriding", Tok_Overriding},
  {"synchronized", Tok_Synchronized}, {"some", Tok_Some}};

// Catches a word added or lost by accident; a deliberate change to the list has to change this
// number too.
static_assert(sizeof(Ada_Keywords) / sizeof(Ada_Keywords[0]) == 73);

}  // namespace

const char *Token_Type_Image(Token_Type T) { return Token_Images[T]; }

// Stores the token value in the one byte the name table keeps for the word, which is enough
// because Token_Type is a one-byte enumeration. Repeating the call writes the same values again,
// so it can run for each file.
void Initialize_Ada_Keywords() {
  // Every word is a predefined name, so the lookups find existing entries.
  for (const Keyword &K : Ada_Keywords)
    Namet::Set_Name_Table_Byte(Namet::Name_Find(K.Word), K.Token);
}

// Cuts "Tok_" off the token's spelled name and lowers the rest, so Tok_Abort becomes "Abort" and
// then "abort". A name with a further underline, such as Tok_End_Of_Line, trips the assertion in
// the loop.
Name_Id Keyword_Name(Token_Type Token) {
  const std::string Image = Token_Images[Token];
  assert(Image.size() > 4 && Image.compare(0, 4, "Tok_") == 0);
  std::string Word;
  for (std::size_t J = 4; J < Image.size(); ++J) {
    const char C = Image[J];
    // Letters are first brought to upper case so that one range check covers both cases; adding 32
    // then gives the lower-case letter, 'A' (65) becoming 'a' (97).
    const char U = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
    assert(U >= 'A' && U <= 'Z');
    Word += static_cast<char>(U + 32);
  }
  return Namet::Name_Find(Word);
}

// Copies the position, current and previous token, line data and checksum. Literal values such as
// Int_Literal_Value and String_Literal_Id are not part of the copy, so a caller who needs them
// across a detour keeps them itself.
void Save_Scan_State(Saved_Scan_State &S) {
  S.Save_Scan_Ptr = Scan_Ptr;
  S.Save_Token = Token;
  S.Save_Token_Ptr = Token_Ptr;
  S.Save_Current_Line_Start = Current_Line_Start;
  S.Save_Start_Column = Start_Column;
  S.Save_Checksum = Checksum;
  S.Save_First_Non_Blank_Location = First_Non_Blank_Location;
  S.Save_Token_Node = Token_Node;
  S.Save_Token_Name = Token_Name;
  S.Save_Prev_Token = Prev_Token;
  S.Save_Prev_Token_Ptr = Prev_Token_Ptr;
}

// Has to mirror Save_Scan_State field by field; a new piece of saved state needs an entry in the
// structure and in both procedures. The text being scanned, Sinput::Source, is not touched, so
// switching back to the right file is up to the caller.
void Restore_Scan_State(const Saved_Scan_State &S) {
  Scan_Ptr = S.Save_Scan_Ptr;
  Token = S.Save_Token;
  Token_Ptr = S.Save_Token_Ptr;
  Current_Line_Start = S.Save_Current_Line_Start;
  Start_Column = S.Save_Start_Column;
  Checksum = S.Save_Checksum;
  First_Non_Blank_Location = S.Save_First_Non_Blank_Location;
  Token_Node = S.Save_Token_Node;
  Token_Name = S.Save_Token_Name;
  Prev_Token = S.Save_Prev_Token;
  Prev_Token_Ptr = S.Save_Prev_Token_Ptr;
}

}  // namespace Scans
