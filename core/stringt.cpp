/*
 * Keeps strings as entries (first index and length) over one common character table, with the
 * index of the entry as the string's id. Strings are built at the end: Start_String adds an entry,
 * the storing functions append characters and lengthen the last entry, and End_String returns its
 * id. This relies on the characters of the last string ending where String_Chars ends. The other
 * functions compare, print, copy or stream strings by id.
 */
#include "core/stringt.hpp"

#include <algorithm>
#include <string>

#include "core/output.hpp"

namespace Stringt {

Table::Table<Char_Code, Int> String_Chars{0, 2500, 150, "String_Chars"};
Table::Table<String_Entry, String_Id> Strings{First_String_Id, 500, 150, "Strings"};

namespace {

using Types::Assert;

// Gives both tables storage during static initialization; it stands after them so that they are
// constructed first.
struct Startup {
  Startup() {
    String_Chars.Init();
    Strings.Init();
  }
} Startup_Instance;

void Check_Id(String_Id Id) {
  Assert(Id >= First_String_Id && Id <= Strings.Last(), "invalid string id");
}

// The characters up to this index belong to a string that a later one was
// started from and shares (-1 when none is shared).
Int Shared_Chars_Last = -1;

String_Entry &Current() {
  Assert(Strings.Last() >= First_String_Id, "no string is being built");
  return Strings[Strings.Last()];
}

}  // namespace

void Initialize() {
  String_Chars.Init();
  Strings.Init();
  Shared_Chars_Last = -1;
  Start_String();
  // Init has emptied the table, so the empty string gets First_String_Id.
  Null_String_Id = End_String();
}

// Trimming leaves no spare room, so the next append has to grow its table and fails the lock
// assertion there until Unlock.
void Lock() {
  String_Chars.Locked = true;
  Strings.Locked = true;
  String_Chars.Release();
  Strings.Release();
}

void Unlock() {
  String_Chars.Locked = false;
  Strings.Locked = false;
}

void Mark() {
  Strings_Last = Strings.Last();
  String_Chars_Last = String_Chars.Last();
}

void Release() {
  Strings.Set_Last(Strings_Last);
  String_Chars.Set_Last(String_Chars_Last);
  // Positions above the mark will be reused by unshared characters. With the mark at 20 and a
  // shared end of 30 the limit drops to 20, so removing character 21 shortens the table instead of
  // copying.
  Shared_Chars_Last = std::min(Shared_Chars_Last, String_Chars_Last);
}

void Start_String() { Strings.Append(String_Entry{String_Chars.Last() + 1, 0}); }

void Start_String(String_Id S) {
  Check_Id(S);
  const String_Entry E = Strings[S];
  // A string that ends the table can be extended in place: {10, 3} with the last character at 12
  // gives a second entry {10, 3}, and a character stored at 13 lengthens the new string alone. Any
  // other string is copied to the end first.
  if (E.String_Index + E.Length == String_Chars.Last() + 1) {
    Strings.Append(String_Entry{E.String_Index, E.Length});
    if (E.Length > 0) Shared_Chars_Last = String_Chars.Last();
  } else {
    const Int First = String_Chars.Last() + 1;
    String_Chars.Set_Last(String_Chars.Last() + E.Length);
    for (Int J = 0; J < E.Length; ++J) String_Chars[First + J] = String_Chars[E.String_Index + J];
    Strings.Append(String_Entry{First, E.Length});
  }
}

void Store_String_Char(Char_Code C) {
  String_Chars.Append(C);
  ++Current().Length;
}

void Store_String_Char(char C) { Store_String_Char(Types::Get_Char_Code(C)); }

void Store_String_Chars(std::string_view S) {
  for (char C : S) Store_String_Char(C);
}

void Store_String_Chars(String_Id S) {
  Check_Id(S);
  // S may be the string being built. E keeps the old length, so {10, 3} copies three characters to
  // 13 .. 15 and ends as {10, 6}.
  const String_Entry E = Strings[S];
  const Int First = String_Chars.Last() + 1;
  // Extend first: the growth may move the characters being copied.
  String_Chars.Set_Last(String_Chars.Last() + E.Length);
  for (Int J = 0; J < E.Length; ++J) String_Chars[First + J] = String_Chars[E.String_Index + J];
  Current().Length += E.Length;
}

void Store_String_Int(Int N) {
  const std::string Image = std::to_string(N);
  Store_String_Chars(Image);
}

void Unstore_String_Char() {
  String_Entry &E = Current();
  Assert(E.Length > 0, "no character to remove");
  // With a shared end of 12, {10, 3} must leave character 12 in the table: 10 and 11 are copied to
  // 13 and 14, and the entry becomes {13, 2}. The next removal, of 14, is above the limit and
  // shortens the table.
  if (E.String_Index + E.Length - 1 <= Shared_Chars_Last) {
    // The character also belongs to the string this one was started from:
    // the remaining characters move to a copy of their own instead.
    const Int Index = E.String_Index, Length = E.Length - 1;
    const Int First = String_Chars.Last() + 1;
    String_Chars.Set_Last(String_Chars.Last() + Length);
    for (Int J = 0; J < Length; ++J) String_Chars[First + J] = String_Chars[Index + J];
    String_Entry &Moved = Current();
    Moved.String_Index = First;
    Moved.Length = Length;
    return;
  }
  String_Chars.Decrement_Last();
  --E.Length;
}

String_Id End_String() { return Strings.Last(); }

Nat String_Length(String_Id Id) {
  Check_Id(Id);
  return Strings[Id].Length;
}

Char_Code Get_String_Char(String_Id Id, Int Index) {
  Check_Id(Id);
  const String_Entry E = Strings[Id];
  Assert(Index >= 1 && Index <= E.Length, "string position out of range");
  return String_Chars[E.String_Index + Index - 1];
}

bool String_Equal(String_Id L, String_Id R) {
  const Nat Len = String_Length(L);
  if (Len != String_Length(R)) return false;
  for (Int J = 1; J <= Len; ++J)
    if (Get_String_Char(L, J) != Get_String_Char(R, J)) return false;
  return true;
}

void Append(Namet::Bounded_String &Buf, String_Id S) {
  const Nat Len = String_Length(S);
  for (Int J = 1; J <= Len; ++J) {
    const Char_Code C = Get_String_Char(S, J);
    Assert(Types::In_Character_Range(C), "wide character in a name buffer");
    Namet::Append(Buf, Types::Get_Character(C));
  }
}

void Add_String_To_Name_Buffer(String_Id S) { Stringt::Append(Namet::Global_Name_Buffer, S); }

void String_To_Name_Buffer(String_Id S) {
  Namet::Name_Len = 0;
  Stringt::Append(Namet::Global_Name_Buffer, S);
}

// An empty buffer still makes a new entry, of length 0, with its own id.
String_Id String_From_Name_Buffer(const Namet::Bounded_String &Buf) {
  Start_String();
  for (Int J = 0; J < Buf.Length; ++J) Store_String_Char(Buf.Chars[J]);
  return End_String();
}

void *String_Chars_Address() { return String_Chars.Address(); }
void *Strings_Address() { return Strings.Address(); }

// Tree_Read must keep this order, characters before entries.
void Tree_Write() {
  String_Chars.Tree_Write();
  Strings.Tree_Write();
}

void Tree_Read() {
  String_Chars.Tree_Read();
  Strings.Tree_Read();
}

void Write_Char_Code(Char_Code Code) {
  if (Code >= 32 && Code <= 126) {
    Output::Write_Char(static_cast<char>(Code));
    return;
  }
  static constexpr char Hex[] = "0123456789abcdef";
  int Bytes = 1;
  if (Code > 0xFF) ++Bytes;
  if (Code > 0xFFFF) ++Bytes;
  if (Code > 0xFFFFFF) ++Bytes;
  Output::Write_Str("[\"");
  // Two digits per byte, high digit first: 0x1F600 takes three bytes and gives ["01f600"].
  for (int K = 2 * Bytes - 1; K >= 0; --K) Output::Write_Char(Hex[(Code >> (4 * K)) & 0xF]);
  Output::Write_Str("\"]");
}

void Write_String_Table_Entry(String_Id Id) {
  if (Id == No_String) {
    Output::Write_Str("no string");
    return;
  }
  const Nat Len = String_Length(Id);
  Output::Write_Char('"');
  for (Int J = 1; J <= Len; ++J) {
    const Char_Code C = Get_String_Char(Id, J);
    if (C == '"')
      Output::Write_Str("\"\"");
    else
      Write_Char_Code(C);
    // Tested after the write, so a string of exactly 1000 characters also gets the length note.
    if (J >= 1000) {
      Output::Write_Str("\"...etc (length = ");
      Output::Write_Int(Len);
      Output::Write_Char(')');
      return;
    }
  }
  Output::Write_Char('"');
}

}  // namespace Stringt
