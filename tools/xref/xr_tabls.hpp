#pragma once
// The tables of the cross-reference tools: one record per file met (source
// or library information file), one record per declared entity with the
// lists of its bodies, modifications and references, the stack of library
// information files still to be read, the search directories of the tools
// (their old-style project file and their search paths), whole-file reading
// and the source lines of reported positions.
//
// The tables live from start-up to exit; nothing is removed from them but
// the parameter placeholders (entries with an empty symbol). The hashed
// tables (of the files, and of the entities of each file) grow with their
// contents (open addressing, so records carry no chain link); the unsorted
// order of Get_Declarations is nevertheless the order of a table of 10000
// chains (bucket Hash of the key, newest entry first within a bucket), so
// that the tags file keeps one order whatever the table's size.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/types.hpp"

namespace Xr_Tabls {

using Types::Int;
using Types::Nat;

struct File_Record;
struct Reference_Record;
struct Declaration_Record;

using File_Reference = File_Record *;
using Reference = Reference_Record *;
using Declaration_Reference = Declaration_Record *;

inline constexpr File_Reference Empty_File = nullptr;
inline constexpr Reference Empty_Reference = nullptr;
inline constexpr Declaration_Reference Empty_Declaration = nullptr;

// A position asked for in a file; 0 matches every line or every column.
struct Ref_In_File {
  Nat Line = 0;
  Nat Column = 0;
};

// A line and column as one number, the line in the high half.
inline std::uint64_t Position_Key(Nat Line, Nat Column) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Line)) << 32) |
         static_cast<std::uint32_t>(Column);
}

// The positions asked for in one file, kept by their kind so that adding
// one and asking whether a position is among them cost the same however
// many there are.
struct Ref_In_File_Set {
  bool Every = false;                          // (0, 0): every position
  std::unordered_set<Nat> Lines_Any_Column;    // (line, 0)
  std::unordered_set<Nat> Columns_Any_Line;    // (0, column)
  std::unordered_set<std::uint64_t> Positions; // (line, column)

  void Add(Ref_In_File R);
  bool Holds(Nat Line, Nat Column) const;
};

struct File_Record {
  std::string File;               // base name; key of the file table
  std::optional<std::string> Dir; // none until known; "" once a lookup failed
  Ref_In_File_Set Lines;          // positions asked for in this file
  bool Visited = false;
  bool Emit_Warning = false;
  std::string Zorvchop_File; // file this source was split from, or ""
  Int Zorvchop_Offset = 0;
  std::uint32_t Hash = 0;
  Nat Id = 0; // number of the file, from 0 in the order met
};

// Every file record by its number (File_Record::Id).
inline std::vector<File_Reference> Files_By_Id;

inline File_Reference File_Of(std::uint32_t Id) {
  return Files_By_Id[Id];
}

// Links between records are numbers plus one in the tables' stores, 0 for
// none, so that a reference takes 16 bytes.
struct Reference_Record {
  std::uint32_t File = 0; // the Id of its file
  Nat Line = 0;
  Nat Column = 0;
  std::uint32_t Next = 0; // the next reference of the same list
};

struct Declaration_Record {
  const char *Symbol_Text = nullptr; // kept until exit
  std::uint32_t Symbol_Length = 0;   // 0 for a parameter placeholder
  std::uint32_t Par_Symbol = 0;      // the parent type, linked as Next is
  Reference_Record Decl;
  std::uint32_t Body_Ref = 0; // lists, newest first, linked as Next is
  std::uint32_t Ref_Ref = 0;
  std::uint32_t Modif_Ref = 0;
  char Decl_Type = ' ';
  bool Is_Parameter = false;
  bool Match = false;
  bool Removed = false; // a placeholder replaced or removed

  std::string_view Symbol() const { return {Symbol_Text, Symbol_Length}; }
  File_Reference File() const { return File_Of(Decl.File); }
};
static_assert(sizeof(Declaration_Record) <= 48, "a declaration takes 48 bytes");

// A hash table over records that carry their full hash, each named by its
// number plus one in its store: open addressing with linear probing over
// (hash, number) slots of 8 bytes, so that a probe touches a record only
// when the hashes agree. The slots double whenever the table is half full.
class Hashed_Table {
public:
  // The number of the record of hash H for which Same (number) holds; 0
  // when there is none.
  template <typename Pred> std::uint32_t Get(std::uint32_t H, Pred &&Same) const {
    if (Slots.empty())
      return 0;
    for (std::size_t J = Home(H);; J = (J + 1) & Mask) {
      const Slot &S = Slots[J];
      if (S.Number == 0)
        return 0;
      if (S.Hash == H && S.Number != Removed && Same(S.Number))
        return S.Number;
    }
  }

  void Insert(std::uint32_t H, std::uint32_t Number) {
    if ((Used + 1) * 2 > Slots.size())
      Grow();
    Place(H, Number);
  }

  void Remove(std::uint32_t H, std::uint32_t Number) {
    if (Slots.empty())
      return;
    for (std::size_t J = Home(H); Slots[J].Number != 0; J = (J + 1) & Mask)
      if (Slots[J].Number == Number) {
        Slots[J].Number = Removed; // the probe sequences through it stay whole
        return;
      }
  }

  void Clear() {
    Slots.clear();
    Used = 0;
    Bits = 0;
    Mask = 0;
  }

private:
  struct Slot {
    std::uint32_t Hash = 0;
    std::uint32_t Number = 0;
  };
  static constexpr std::uint32_t Removed = ~std::uint32_t{0};

  std::size_t Home(std::uint32_t H) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(H) * 0x9E3779B97F4A7C15ull) >>
                                    (64 - Bits));
  }

  void Place(std::uint32_t H, std::uint32_t Number) {
    for (std::size_t J = Home(H);; J = (J + 1) & Mask)
      if (Slots[J].Number == 0) {
        Slots[J] = {H, Number};
        ++Used;
        return;
      }
  }

  void Grow() {
    std::vector<Slot> Old;
    Old.swap(Slots);
    Bits = Old.empty() ? 4 : Bits + 1;
    Slots.assign(std::size_t{1} << Bits, Slot{});
    Mask = Slots.size() - 1;
    Used = 0;
    for (const Slot &S : Old)
      if (S.Number != 0 && S.Number != Removed)
        Place(S.Hash, S.Number);
  }

  std::vector<Slot> Slots;
  std::size_t Used = 0; // slots taken, removed ones included
  unsigned Bits = 0;
  std::size_t Mask = 0;
};

// Arrays handed to callers are indexed from 0 here; they belong to the
// caller, the records they point to to the tables.
using Declaration_Array = std::vector<Declaration_Reference>;
using Reference_Array = std::vector<Reference>;

// ---------------------------------------------------------------------------
// Hashing

// The key hash: h := h * 65599 + code (c), modulo 2**32.
std::uint32_t Hash_Value(std::string_view Key);

// Bucket number 1 .. 10000 of a key, which orders unsorted iteration.
using HTable_Headers = std::uint16_t;
inline constexpr HTable_Headers HTable_Size = 10000;
HTable_Headers Hash(std::string_view Key);

// The position key: base file name, then the images of line and column,
// each with one leading blank.
std::string Key_From_Ref(File_Reference File, Nat Line, Nat Column);

// ---------------------------------------------------------------------------
// Entities and references

Declaration_Reference Add_Declaration(File_Reference File_Ref, std::string_view Symbol, Nat Line,
                                      Nat Column, char Decl_Type, bool Is_Parameter = false,
                                      bool Remove_Only = false, bool Symbol_Match = true);

void Add_Parent(Declaration_Reference &Declaration, std::string_view Symbol, Nat Line, Nat Column,
                File_Reference File_Ref);

void Add_Reference(Declaration_Reference Declaration, File_Reference File_Ref, Nat Line,
                   Nat Column, char Ref_Type, bool Labels_As_Ref);

Declaration_Reference Get_Declaration(File_Reference File_Ref, Nat Line, Nat Column);

Declaration_Array Get_Declarations(bool Sorted = true);

Nat References_Count(Declaration_Reference Decl, bool Get_Reads = false, bool Get_Writes = false,
                     bool Get_Bodies = false);

// Stores the selected lists into Arr from Index on; returns the index after
// the last one stored. The caller sizes the array.
std::size_t Store_References(Declaration_Reference Decl, bool Get_Writes, bool Get_Reads,
                             bool Get_Bodies, bool Get_Declaration, Reference_Array &Arr,
                             std::size_t Index);

Reference_Array Get_References(Declaration_Reference Decl, bool Get_Reads = false,
                               bool Get_Writes = false, bool Get_Bodies = false);
// The same into Arr, whose storage is kept from one call to the next;
// returns Arr.
const Reference_Array &Get_References(Declaration_Reference Decl, bool Get_Reads,
                                      bool Get_Writes, bool Get_Bodies, Reference_Array &Arr);

void Sort(Reference_Array &Arr);

bool Is_Less_Than(Declaration_Reference Decl1, Declaration_Reference Decl2);
bool Is_Less_Than(Reference Ref1, Reference Ref2);

bool Match(Declaration_Reference Decl);
bool Match(File_Reference File, Nat Line, Nat Column);

void Set_Default_Match(bool Value);
bool Default_Match_Value();

Nat Longest_File_Name();
Nat Entities_Count();

// ---------------------------------------------------------------------------
// Files and the reading stack

File_Reference Add_To_Xref_File(std::string_view File_Name, bool Visited = true,
                                bool Emit_Warning = false, std::string_view Zorvchop_File = "",
                                Int Zorvchop_Offset = 0);

void Add_Line(File_Reference File, Nat Line, Nat Column);

void Set_Unvisited(File_Reference File_Ref);

// Name ends with "." and the suffix of library information files, and
// under Longer_Only holds something before them.
bool Has_ALI_Suffix(std::string_view Name, bool Longer_Only);

File_Reference Next_Unvisited_File();

bool Get_Emit_Warning(File_Reference File);


// ---------------------------------------------------------------------------
// Accessors

std::string_view Get_Symbol(Declaration_Reference Decl);
char Get_Type(Declaration_Reference Decl);
bool Is_Parameter(Declaration_Reference Decl);
Declaration_Reference Get_Parent(Declaration_Reference Decl);
std::string Get_Line(Declaration_Reference Decl);
std::string Get_Line(Reference Ref);
std::string Get_Column(Declaration_Reference Decl);
std::string Get_Column(Reference Ref);
inline File_Reference Get_File_Ref(Reference Ref) {
  return File_Of(Ref->File);
}

// ---------------------------------------------------------------------------
// Search directories

struct Project_File {
  std::string Src_Dir; // entries, each followed by the path separator
  std::string Obj_Dir;
  std::size_t Src_Dir_Index = 0;
  std::size_t Obj_Dir_Index = 0;      // next entry for Next_Obj_Dir
  std::size_t Last_Obj_Dir_Start = 0; // entry last returned
  // The current directory when the lists were built, against which the
  // relative entries are taken: the tools never change directory, so it
  // is asked once per run, not once per file looked up.
  std::string Current_Dir;
};

inline std::unique_ptr<Project_File> Directories;

// Builds Directories from the old-style project file Name (which may name
// no file) and the tool's search paths, after adding the default search
// directories.
void Create_Project_File(std::string_view Name);

std::string Parse_Zorvls_Src();
std::string Parse_Zorvls_Obj();

std::string Next_Obj_Dir();
std::string Current_Obj_Dir();
void Reset_Obj_Dir();

// The library information file name of a source file name.
std::string ALI_File_Name(std::string_view Ada_File_Name);

std::string Get_File(File_Reference File, bool With_Dir = false, Nat Strip = 0);
std::string Get_File(Declaration_Reference Decl, bool With_Dir = false);
std::string Get_File(Reference Ref, bool With_Dir = false);

void Reset_Directory(File_Reference File);

std::string Get_Zorvchop_File(File_Reference File, bool With_Dir = false);
std::string Get_Zorvchop_File(Declaration_Reference Decl, bool With_Dir = false);
std::string Get_Zorvchop_File(Reference Ref, bool With_Dir = false);

// The name with its last Strip unit-name components ("-" parts before the
// extension) removed; "" when nothing is left.
std::string Internal_Strip(std::string_view Name, Nat Strip);

// Empties every table and gives the package state its start-up values;
// for tests and the fuzzer, which run many readings in one process.
void Reset_For_Testing();

// ---------------------------------------------------------------------------
// Whole files and source lines

enum class Read_Status { Ok, Open_Failure, Short_Read };

// The whole file followed by the end-of-file character.
Read_Status Read_File(const std::string &File_Name, std::string &Contents);

void Grep_Source_Files();

std::string_view Get_Source_Line(Reference Ref);
std::string_view Get_Source_Line(Declaration_Reference Decl);

} // namespace Xr_Tabls
