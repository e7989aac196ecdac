#pragma once
// The string table: the values of string literals, as sequences of
// character codes of any width, each with a String_Id. A string is built by
// Start_String, Store_String_Char (any number of times) and End_String;
// strings are never changed afterwards, except that the string being built
// can lose its last character again. Mark and Release discard all strings
// built after a point.

#include <string_view>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Stringt {

using Types::Char_Code;
using Types::Int;
using Types::Nat;
using Types::String_Id;
using Types::First_String_Id;
using Types::No_String;

struct String_Entry {
  Int String_Index;  // index in String_Chars of the first character
  Nat Length;
};

// The characters of all strings, one after the other.
extern Table::Table<Char_Code, Int> String_Chars;
// One entry per string; the string being built is always the last one.
extern Table::Table<String_Entry, String_Id> Strings;

// The empty string made by Initialize.
inline String_Id Null_String_Id = No_String;

// The table ends recorded by Mark.
inline String_Id Strings_Last = No_String;
inline Int String_Chars_Last = -1;

void Initialize();
void Lock();
void Unlock();
void Mark();
void Release();

void Start_String();
// A new string whose first characters are those of S.
void Start_String(String_Id S);
void Store_String_Char(Char_Code C);
void Store_String_Char(char C);
void Store_String_Chars(std::string_view S);
void Store_String_Chars(String_Id S);
// The decimal image of N: a minus sign first when negative, no blanks.
void Store_String_Int(Int N);
void Unstore_String_Char();
String_Id End_String();

Nat String_Length(String_Id Id);
// The code at the 1-based position Index.
Char_Code Get_String_Char(String_Id Id, Int Index);
bool String_Equal(String_Id L, String_Id R);

// Copies to and from name buffers (every code must be below 256). Name_Id
// and String_Id are both plain integers: call Append qualified, as
// Stringt::Append, so that the name form of Namet is not found as well.
void Append(Namet::Bounded_String &Buf, String_Id S);
void Add_String_To_Name_Buffer(String_Id S);
void String_To_Name_Buffer(String_Id S);
String_Id String_From_Name_Buffer(const Namet::Bounded_String &Buf = Namet::Global_Name_Buffer);

void *String_Chars_Address();
void *Strings_Address();
void Tree_Read();
void Tree_Write();

// A code from 32 to 126 as itself, any other as ["hh"] with the fewest
// whole bytes of lower-case hex digits; through the line-buffered output.
void Write_Char_Code(Char_Code Code);
// The string in quotation marks (inner ones doubled), cut after 1000
// characters with its length; No_String as "no string".
void Write_String_Table_Entry(String_Id Id);

}  // namespace Stringt
