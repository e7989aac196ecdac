#pragma once
// Translation of one compilation unit of the Ada subset into C, with the
// facts the library information file records about it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lexer.hpp"

namespace Ruz {

struct With_Clause {
  std::string Unit; // lower case, dotted
  bool Limited = false;
  bool Private = false;
  bool Elaborate = false;
  bool Elaborate_All = false;
  bool Implicit = false; // a parent of a named unit, or of the compiled unit
};

// One unit of the compilation (the spec and the body are two).
struct Unit_Summary {
  std::string Name;
  bool Is_Body = false;
  bool Is_Package = false;
  std::string File;      // simple source file name
  std::vector<With_Clause> Withs;
  bool Elaborate_Body = false;
  bool Pure = false;
  bool Preelaborate = false;
  bool No_Elaboration_Code_All = false;
  bool Has_Elab_Code = false;
  bool Has_Counter = false;
  std::vector<std::string> Linker_Options;
  char Main = 0; // 'P' or 'F' for a main subprogram body
};

// A source file the compilation read, for the dependency lines.
struct Source_Read {
  std::string Path;
  std::string File;       // simple name
  std::string Unit_Field; // "unit%s", "unit%b", a subunit name, or empty
};

// A cross-reference entity: declared in file number File_Index (an index
// into Sources) at Line/Column, with its references.
struct Xref_Entity {
  int File_Index = 0;
  int Line = 0;
  int Column = 0;
  char Kind = 'i';
  bool Global = false;
  std::string Name; // as declared
  struct Ref { int File_Index; int Line; int Column; char Type; };
  std::vector<Ref> Refs;
};

// The partition-wide settings a compilation records, from configuration
// pragmas (of the configuration pragmas files, of the source before its
// unit, and of the unit's context clause).
struct Partition_Settings {
  char Queuing = ' ';               // pragma Queuing_Policy: F, P
  char Locking = ' ';               // pragma Locking_Policy: C, I, R
  char Task_Dispatching = ' ';      // pragma Task_Dispatching_Policy: F, R, E, N
  char Partition_Elaboration = ' '; // pragma Partition_Elaboration_Policy: S, C
  bool Normalize_Scalars = false;
  // pragma Restrictions: the identifiers in force, with their values
  // (-1 for a restriction without value), in the order given.
  std::vector<std::pair<std::string, long>> Restrictions;
  std::vector<std::string> No_Dependence; // unit names, lower case
  struct Dispatching {
    char Policy;
    long First, Last;
    int Line;
  };
  std::vector<Dispatching> Specific_Dispatching; // pragma Priority_Specific_Dispatching
};

// Reads the configuration pragmas among Toks[First .. Last] into S; other
// tokens are passed over. Bad arguments are appended to Errors.
void Scan_Configuration_Pragmas(const std::vector<Token> &Toks, int First, int Last,
                                Partition_Settings &S, std::vector<Lex_Error> &Errors);

struct Translation {
  bool Ok = false;
  std::string C_Text;
  std::vector<Unit_Summary> Units; // body first, then its spec
  std::vector<Source_Read> Sources;
  std::vector<Xref_Entity> Xrefs;
  Partition_Settings Settings;
};

struct Source_Lookup {
  // Path of the source of a unit ("name%s" or "name%b"), or of a subunit
  // (Subunit true, name dotted), or nothing.
  std::function<std::optional<std::string>(const std::string &Uname, bool Subunit)> Find;
};

// Translates the unit Item_Index of the file Path (an index into the
// file's compilation units). Messages are reported as they are found.
// With Spec_Check_Only, a spec is checked and summarised without asking
// for its body to be compiled instead.
// S as a C string literal, quotes included: quotes and backslashes
// escaped, other bytes outside printable ASCII in octal.
std::string C_Quote(const std::string &S);

// Settings are the partition settings of the configuration pragmas files;
// the translation's own come on top of them.
Translation Translate(const std::string &Path, int Unit_Index, const Source_Lookup &Lookup,
                      bool Predefined, bool Spec_Has_Body_Allowed, int &Errors,
                      const Partition_Settings &Settings = {});

} // namespace Ruz
