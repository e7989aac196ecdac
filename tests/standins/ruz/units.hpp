#pragma once
// The compilation units of one source file, found from its tokens without
// understanding the declarations inside them: where each unit (or run of
// configuration pragmas) starts and ends, its name and whether it is a
// spec or a body. Used by the unit listing and to pick the unit that a
// compilation translates.

#include <string>
#include <vector>

#include "lexer.hpp"

namespace Ruz {

struct File_Item {
  bool Is_Config = false;  // a run of configuration pragmas
  bool Is_Body = false;
  bool Is_Subunit = false;
  bool Is_Generic = false;
  std::string Name;        // lower case, dotted; for a subunit the full name
  std::string Parent;      // for a subunit: the parent unit's name
  int First = 0;           // index of its first token
  int Header = 0;          // index of its unit keyword (after context and "separate (...)")
  int Last = 0;            // index of its last token (the final ";")
  int Start_Offset = 0;    // where the listing says it starts
  int Start_Line = 1;
  bool Source_Reference = false;
};

struct File_Structure {
  std::vector<File_Item> Items;
  bool Has_Source_Reference = false;
  std::string Source_Reference_File;
};

// Finds the items of the file; syntax errors are appended to Errors (the
// items found before the first error are kept).
File_Structure Find_Units(const std::vector<Token> &Tokens, std::vector<Lex_Error> &Errors);

} // namespace Ruz
