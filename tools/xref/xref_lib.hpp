#pragma once
// The cross-reference library of zorvfind and zorvxref: search patterns and
// the entering of file arguments, the reader of the cross-reference
// sections of library information files, the two search drivers, the
// descriptions of entity kinds and the four report printers.
//
// Positions in a buffer are 0-based here; every buffer ends with the
// end-of-file character, and no scan goes past the first one.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table.hpp"
#include "tools/xref/xr_tabls.hpp"

namespace Xref_Lib {

using Types::Int;
using Types::Nat;

// A file cannot be read or has no cross-reference section.
struct No_Xref_Information : std::runtime_error {
  No_Xref_Information() : std::runtime_error("no cross-reference information") {}
};

// The line or column of a pattern is not an integer.
struct Invalid_Argument : std::runtime_error {
  Invalid_Argument() : std::runtime_error("invalid line or column") {}
};

inline constexpr char Pipe = '|';

// ---------------------------------------------------------------------------
// Patterns

// A compiled name expression: glob or regular expression, letter case
// ignored, matched against whole names.
class Name_Matcher {
public:
  Name_Matcher() = default;
  Name_Matcher(const Name_Matcher &) = delete;
  Name_Matcher &operator=(const Name_Matcher &) = delete;
  ~Name_Matcher();

  // False when the expression is ill-formed.
  bool Compile(std::string_view Expression, bool Glob, bool Case_Sensitive);
  bool Match(std::string_view Name) const;

  // The expression names exactly one identifier (letters, digits and
  // underscores only, compiled as a regular expression or a glob).
  bool Is_Plain_Name() const { return Plain; }
  const std::string &Plain_Lower() const { return Lower; }

private:
  void Release();
  bool Compiled = false;
  bool Plain = false;
  std::string Lower;
  // A glob without brackets is matched directly: its characters, with
  // Any_Text and Any_Char marking '*' and '?'.
  bool Wildcard = false;
  bool Fold = true;
  std::vector<int> Glob_Chars;
  // Glob_Chars are plain characters and then one '*' (a prefix).
  bool Prefix_Only = false;
  struct Regex;
  std::unique_ptr<Regex> R;
};

struct Search_Pattern {
  std::unique_ptr<Name_Matcher> Entity;
  Xr_Tabls::File_Reference File_Ref = Xr_Tabls::Empty_File;
  bool Initialized = false;
};

// Sets the pattern from name[:file[:line[:column]]] (or file[:line[:column]]
// when the first part names a file) and enters the file it names.
void Add_Entity(Search_Pattern &Pattern, std::string_view Entity, bool Glob = false);

// Enters a file argument, expanding '*' and '?' against the current
// directory.
void Add_Xref_File(std::string_view File);

// Enters every library information file of the object directories.
void Find_ALI_Files();

// The first ".adp" entry of the directory, "" when none.
std::string Default_Project_File(std::string_view Dir_Name);

// ---------------------------------------------------------------------------
// Cross-reference section reader

struct ALI_File {
  ALI_File();
  ALI_File(const ALI_File &) = delete;
  ALI_File &operator=(const ALI_File &) = delete;

  std::string Buffer; // the file followed by EOF; empty before Open
  std::size_t Current_Line = 0;
  std::size_t Xref_Line = 0;
  Xr_Tabls::File_Reference X_File = Xr_Tabls::Empty_File;
  Table::Table<Xr_Tabls::File_Reference, Int> Dep;

  // What the reader learnt of the buffer for parent lookups; rebuilt for
  // every Open, on first use.
  struct Line_Record {
    std::size_t Pos = 0;      // start of the line
    std::size_t Name_Pos = 0; // where the name is read
    Nat Line = 0;             // the two numbers a parent lookup compares
    Nat Column = 0;
    Xr_Tabls::File_Reference Section = Xr_Tabls::Empty_File;
    bool Entity = false; // not a section header
  };
  struct Index {
    std::vector<Line_Record> Lines;
    std::unordered_map<Nat, std::size_t> First_Header; // dependency number -> line
    // Lines by a key, sorted by key and then line: the lines of one key
    // are a run, in the order of the file.
    struct Keyed_Line {
      std::uint64_t Key;
      std::size_t Line;
      bool operator<(const Keyed_Line &O) const {
        return Key < O.Key || (Key == O.Key && Line < O.Line);
      }
    };
    std::vector<Keyed_Line> By_Position; // key: line and column
    std::vector<Keyed_Line> By_Name;     // key: hash of the lower-case name
  };
  std::unique_ptr<Index> Lines_Index;
  // The parents looked for, each text once, found through their hashes.
  struct Text_Set {
    std::vector<std::string> Texts;
    Xr_Tabls::Hashed_Table Index;
    // Adds T; false when it is there already.
    bool Insert(std::string_view T);
    void Clear();
  };
  Text_Set Parents_Searched;
  // The lines whose references are filed, by the position where they
  // start; sized to the buffer on first use.
  std::vector<bool> Lines_Read;
  std::vector<std::string> Parent_Queue;
  bool In_Parent_Search = false;
  // The section file whose library information file was entered last.
  Xr_Tabls::File_Reference Wide_Search_File = Xr_Tabls::Empty_File;
};

void Open(const std::string &Name, ALI_File &File, bool Dependencies = false);

void Skip_To_First_X_Line(ALI_File &File, bool D_Lines, bool W_Lines);

void Parse_X_Filename(ALI_File &File);

void Parse_Identifier_Info(Search_Pattern &Pattern, ALI_File &File, bool Local_Symbols,
                           bool Der_Info = false, bool Type_Tree = false, bool Wide_Search = true,
                           bool Labels_As_Ref = true);

// Start of the next line (or the EOF position).
std::size_t Parse_EOL(std::string_view Source, std::size_t Ptr, bool Skip_Continuation_Line = false);

// Reads a decimal number after blanks and tabs; a value beyond the range of
// naturals stays at the largest natural.
Nat Parse_Number(std::string_view Source, std::size_t &Ptr);

// Reads one token; it ends at Ptr - 1. Returns its start.
std::size_t Parse_Token(std::string_view Source, std::size_t &Ptr);

Xr_Tabls::File_Reference File_Name(ALI_File &File, Nat Num);
Xr_Tabls::File_Reference Current_Xref_File(const ALI_File &File);

// ---------------------------------------------------------------------------
// Search drivers

void Search(Search_Pattern &Pattern, bool Local_Symbols, bool Wide_Search, bool Read_Only,
            bool Der_Info, bool Type_Tree);

void Search_Xref(bool Local_Symbols, bool Read_Only, bool Der_Info);

// ---------------------------------------------------------------------------
// Entity kinds and printers

std::string Get_Full_Type(Xr_Tabls::Declaration_Reference Decl);

void Print_Zorvfind(bool References, bool Full_Path_Name);
void Print_Xref(bool Full_Path_Name);
void Print_Vi(bool Full_Path_Name);
void Print_Unused(bool Full_Path_Name);

} // namespace Xref_Lib
