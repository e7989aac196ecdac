#pragma once
// Character sets of source and project texts: which 8-bit characters may
// appear in identifiers, and how letters change case. The tables are built
// by Initialize for the set chosen by Opt::Identifier_Character_Set; until
// then they hold those of the default set "1" (ISO 8859-1).

#include <array>

namespace Csets {

// One character per 8-bit character, indexed by the character itself.
struct Translate_Table {
  std::array<char, 256> Map{};
  constexpr char operator[](char C) const { return Map[static_cast<unsigned char>(C)]; }
  constexpr char &operator[](char C) { return Map[static_cast<unsigned char>(C)]; }
  constexpr bool operator==(const Translate_Table &) const = default;
};

// One flag per 8-bit character.
struct Char_Array_Flags {
  std::array<bool, 256> Flags{};
  constexpr bool operator[](char C) const { return Flags[static_cast<unsigned char>(C)]; }
  constexpr bool &operator[](char C) { return Flags[static_cast<unsigned char>(C)]; }
};

// The source tables, one per selectable set. Each maps an identifier
// character to its upper-case form (itself when it has none) and every
// other character to the space.
extern const Translate_Table Fold_Latin_1;          // "1" and "w"
extern const Translate_Table Fold_Latin_2;          // "2"
extern const Translate_Table Fold_Latin_3;          // "3"
extern const Translate_Table Fold_Latin_4;          // "4"
extern const Translate_Table Fold_Cyrillic;         // "5"
extern const Translate_Table Fold_Latin_9;          // "9"
extern const Translate_Table Fold_IBM_PC_437;       // "p"
extern const Translate_Table Fold_IBM_PC_850;       // "8"
extern const Translate_Table Fold_Full_Upper_Half;  // "f"
extern const Translate_Table Fold_No_Upper_Half;    // any other character

// For an identifier character its upper-case form, for any other the space.
extern Translate_Table Fold_Upper;
// For an upper-case letter its lower-case form, for any other itself.
extern Translate_Table Fold_Lower;
// The characters that may appear in an identifier.
extern Char_Array_Flags Identifier_Char;

// (Re)builds the three tables for Opt::Identifier_Character_Set.
void Initialize();

inline bool Is_Upper_Case_Letter(char C) { return Fold_Lower[C] != C; }
inline bool Is_Lower_Case_Letter(char C) { return Fold_Upper[C] != C; }

}  // namespace Csets
