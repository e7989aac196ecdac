#pragma once
// The name table: every identifier, file name, path name and unit name a tool
// handles is stored once and handed out as a Name_Id, so that equal spellings
// get equal ids. Names are built and read through bounded character buffers,
// one of which is the shared global name buffer. Each entry carries scratch
// fields (an integer, a byte and three flags) for other units.
//
// Spelling conventions of the stored (encoded) form: lower-case letters and
// digits stand for themselves; any other character below 256 is "U" and two
// lower-case hex digits, codes up to 16#FFFF# are "W" and four, larger codes
// "WW" and eight. A character literal's name is "Q" and the encoded
// character; an operator symbol's name is "O" and a lower-case word.
//
// The one-character names have the fixed ids First_Name_Id + character code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Namet {

using Types::Byte;
using Types::Char_Code;
using Types::Int;
using Types::Nat;
using Types::Short;

using Natural = Types::Nat;

using Types::File_Name_Type;
using Types::Name_Id;
using Types::Path_Name_Type;
using Types::Unit_Name_Type;

using Types::Error_File_Name;
using Types::Error_Name;
using Types::Error_Unit_Name;
using Types::First_Name_Id;
using Types::No_File;
using Types::No_Name;
using Types::No_Path;
using Types::No_Unit_Name;

// ---------------------------------------------------------------------------
// Tables

// One entry per name. Its memory image is the 16-byte image of tree files:
// flags in byte 7 (Boolean1_Info bit 0, Boolean2_Info bit 1, Boolean3_Info
// bit 2, Name_Has_No_Encodings from bit 3).
struct Name_Entry {
  Int Name_Chars_Index; // Name_Chars index just before the first character
  Short Name_Len;
  Byte Byte_Info;
  bool Boolean1_Info : 1;
  bool Boolean2_Info : 1;
  bool Boolean3_Info : 1;
  bool Name_Has_No_Encodings : 1; // decoding is a plain copy
  uint8_t : 4;
  // Next entry of the same hash chain, No_Name at the end. The links are
  // made when first needed: by Name_Entries_Address, Tree_Write and
  // Finalize.
  Name_Id Hash_Link;
  Int Int_Info;
};
static_assert(sizeof(Name_Entry) == 16 && offsetof(Name_Entry, Name_Len) == 4 &&
                  offsetof(Name_Entry, Byte_Info) == 6 && offsetof(Name_Entry, Hash_Link) == 8 &&
                  offsetof(Name_Entry, Int_Info) == 12,
              "Name_Entry must match its tree-file image");

inline constinit Table::Table<Name_Entry, Name_Id> Name_Entries{First_Name_Id, 6000, 100,
                                                                "Name_Entries"};

// The characters of all names; each name is followed by a NUL.
inline constinit Table::Table<char, Int> Name_Chars{0, 50000, 100, "Name_Chars"};

constexpr Int Hash_Num = 65536;
constexpr Int Hash_Max = Hash_Num - 1;

// ---------------------------------------------------------------------------
// Bounded buffers

// Capacity of every buffer of the tools.
constexpr Natural Name_Buffer_Max = 4096;

// A buffer of at most Max_Length (<= Name_Buffer_Max) characters. The
// characters in use are Chars[0 .. Length - 1] (0-based storage; the name
// routines count positions from 1 and convert where they index).
struct Bounded_String {
  Natural Max_Length;
  Natural Length = 0;
  char Chars[Name_Buffer_Max];

  explicit constexpr Bounded_String(Natural Max = Name_Buffer_Max) : Max_Length(Max) {
    if (Max < 0 || Max > Name_Buffer_Max)
      throw Types::Program_Error("bounded string capacity out of range");
  }
  // A buffer with all its characters cleared, usable for constant
  // initialisation.
  struct Cleared {};
  explicit constexpr Bounded_String(Cleared) : Max_Length(Name_Buffer_Max), Chars{} {}

  std::string_view View() const { return {Chars, static_cast<size_t>(Length)}; }
};

inline constinit Bounded_String Global_Name_Buffer{Bounded_String::Cleared{}};
// Views of the global buffer that other units read and write directly.
inline char (&Name_Buffer)[Name_Buffer_Max] = Global_Name_Buffer.Chars;
inline Natural &Name_Len = Global_Name_Buffer.Length;

// ---------------------------------------------------------------------------
// Names that do not fit

// A name longer than the buffer that is to hold it (Name_Buffer_Max
// characters for the name table): its length and its first characters.
struct Name_Too_Long : Types::Program_Error {
  static constexpr std::size_t Start_Shown = 64;
  Name_Too_Long(std::size_t Length, std::string_view Start);
  std::size_t Length;
  std::string Start; // at most Start_Shown characters
};

// Called with a name that does not fit, before Name_Too_Long is raised. The
// tools take names from their command lines, project files, library
// information files and environment; each sets this at start-up to end the
// run on such a name with its fatal error, naming it by
// Too_Long_Name_Message. Without a handler the exception is raised. While
// it runs the handler is taken away (a name too long met on its way out is
// raised), and it is in place again once it has ended.
inline void (*Too_Long_Name_Handler)(const Name_Too_Long &E) = nullptr;

// "name too long (<length> characters): "<start>..."".
std::string Too_Long_Name_Message(const Name_Too_Long &E);

// ---------------------------------------------------------------------------
// Looking up and entering

// The id of the spelling in Buf, entering it when new.
Name_Id Name_Find(const Bounded_String &Buf = Global_Name_Buffer);
// The same for a string of at most Name_Buffer_Max characters.
Name_Id Name_Find(std::string_view S);

// A hint that S is about to be looked up: starts fetching the part of the
// look-up index it will read, so that the look-ups of a batch of names wait
// for memory together rather than one after another. No effect otherwise.
// Returns the key of the look-up, for Name_Find (S, Key) to take rather than
// compute again, or 0 when S gets no hint.
uint32_t Prefetch(std::string_view S);
// Name_Find (S), given what Prefetch (S) returned (0 included).
Name_Id Name_Find(std::string_view S, uint32_t Key);

// A new entry for the spelling, not linked into the hash table (Name_Find
// never returns it).
Name_Id Name_Enter(const Bounded_String &Buf = Global_Name_Buffer);
Name_Id Name_Enter(std::string_view S);

// The hash-table bucket of a spelling: 16 bits, each character xor-ed into
// the value rotated left by 7.
Int Hash(std::string_view S);
inline Int Hash(const Bounded_String &Buf) {
  return Hash(Buf.View());
}

bool Is_Valid_Name(Name_Id Id);
Nat Length_Of_Name(Name_Id Id);
Nat Name_Entries_Count();
void *Name_Chars_Address();
void *Name_Entries_Address();

// The spelling of a valid name (not NUL-terminated in the view; the NUL
// follows it in storage).
std::string_view Name_Spelling(Name_Id Id);

bool Name_Equals(Name_Id N1, Name_Id N2);

// True when T is one of the given ids (2 to 12 of them).
template <typename... Ids> constexpr bool Nam_In(Name_Id T, Ids... V) {
  static_assert(sizeof...(Ids) >= 2 && sizeof...(Ids) <= 12, "Nam_In takes 2 to 12 values");
  return ((T == static_cast<Name_Id>(V)) || ...);
}

// ---------------------------------------------------------------------------
// Building names in a buffer. Appending to a full buffer raises
// Name_Too_Long (after its handler) and leaves the buffer unchanged.

void Append(Bounded_String &Buf, char C);
void Append(Bounded_String &Buf, std::string_view S);
inline void Append(Bounded_String &Buf, const char *S) {
  Append(Buf, std::string_view(S));
}
void Append(Bounded_String &Buf, const Bounded_String &Buf2);
// The spelling of a name. Name_Id is a plain integer: numbers go through
// Append_Nat.
void Append(Bounded_String &Buf, Name_Id Id);
// The decimal digits of V, without sign or blanks.
void Append_Nat(Bounded_String &Buf, Nat V);

void Append_Decoded(Bounded_String &Buf, Name_Id Id);
void Append_Decoded_With_Brackets(Bounded_String &Buf, Name_Id Id);
void Append_Encoded(Bounded_String &Buf, Char_Code C);
void Append_Unqualified(Bounded_String &Buf, Name_Id Id);
void Append_Unqualified_Decoded(Bounded_String &Buf, Name_Id Id);

// Decoding for a message. A name that fits a buffer as stored may not once
// decoded (a wide character in brackets notation takes eight characters
// where its encoding takes five), and the forms above then raise
// Name_Too_Long. These keep what fits instead: the decoded text is cut
// before the first character that would pass the end of the buffer (the
// encoded sequence of a wide character is never split) and the rest is left
// out. They return true when the whole text went in.
bool Append_Decoded_Cut(Bounded_String &Buf, Name_Id Id);
bool Append_Unqualified_Decoded_Cut(Bounded_String &Buf, Name_Id Id);
// The same; Plain_Tail is the number of characters at the end of what was
// appended that are no part of a wide character's encoded sequence, so that
// a caller looking at the last characters (a suffix to drop) looks only at
// whole characters.
bool Append_Unqualified_Decoded_Cut(Bounded_String &Buf, Name_Id Id, Nat &Plain_Tail);

// Puts S at the 1-based position Index, moving the characters from there on.
void Insert_Str(Bounded_String &Buf, std::string_view S, Natural Index);

std::string To_String(const Bounded_String &Buf);

// Removes a trailing "X" suffix, homonym numbers and the qualification of an
// internal name, leaving its simple name.
void Strip_Qualification_And_Suffixes(Bounded_String &Buf);

// Forms on the global buffer.
void Add_Char_To_Name_Buffer(char C);
void Add_Nat_To_Name_Buffer(Nat V);
void Add_Str_To_Name_Buffer(std::string_view S);
void Insert_Str_In_Name_Buffer(std::string_view S, Natural Index);

// The spelling of a name as a new string; the global buffer is not touched.
[[nodiscard]] std::string Get_Name_String(Name_Id Id);
// The procedure form: the global buffer holds the spelling (Name_Len reset).
void Get_Name_String_In_Buffer(Name_Id Id);
void Get_Name_String_And_Append(Name_Id Id);
void Get_Decoded_Name_String(Name_Id Id);
void Get_Decoded_Name_String_With_Brackets(Name_Id Id);
void Get_Unqualified_Name_String(Name_Id Id);
void Get_Unqualified_Decoded_Name_String(Name_Id Id);
// The global buffer holds as much of the decoded text as fits (see
// Append_Decoded_Cut); true when all of it does.
bool Get_Decoded_Name_String_Cut(Name_Id Id);
bool Get_Unqualified_Decoded_Name_String_Cut(Name_Id Id);
bool Get_Unqualified_Decoded_Name_String_Cut(Name_Id Id, Nat &Plain_Tail);

// The last two characters of a name, or NUL twice for a shorter name.
void Get_Last_Two_Chars(Name_Id N, char &First, char &Second);

// Buf := "Q" & the encoded character.
void Set_Character_Literal_Name(Bounded_String &Buf, Char_Code C);
void Set_Character_Literal_Name(Char_Code C);
void Store_Encoded_Character(Char_Code C);

// ---------------------------------------------------------------------------
// Per-name scratch fields (the id must be a valid name)

Int Get_Name_Table_Int(Name_Id Id);
Byte Get_Name_Table_Byte(Name_Id Id);
bool Get_Name_Table_Boolean1(Name_Id Id);
bool Get_Name_Table_Boolean2(Name_Id Id);
bool Get_Name_Table_Boolean3(Name_Id Id);
void Set_Name_Table_Int(Name_Id Id, Int Val);
void Set_Name_Table_Byte(Name_Id Id, Byte Val);
void Set_Name_Table_Boolean1(Name_Id Id, bool Val);
void Set_Name_Table_Boolean2(Name_Id Id, bool Val);
void Set_Name_Table_Boolean3(Name_Id Id, bool Val);

// Int_Info and Byte_Info of every entry back to 0.
void Reset_Name_Table();

// ---------------------------------------------------------------------------
// Tests

bool Is_Internal_Name(const Bounded_String &Buf);
bool Is_Internal_Name(); // the global buffer
bool Is_Internal_Name(Name_Id Id);
bool Is_Operator_Name(Name_Id Id);

// ---------------------------------------------------------------------------
// Life cycle and output

void Initialize();
// Empties the tables and enters the 256 one-character names again.
void Reinitialize();
void Lock();
void Unlock();
// Hash-chain statistics under debug flag h.
void Finalize();
void Tree_Read();
void Tree_Write();

void Write_Name(Name_Id Id);
void Write_Name_Decoded(Name_Id Id);
void wn(Name_Id Id);

} // namespace Namet
