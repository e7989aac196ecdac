#include "core/casing.hpp"

#include "core/csets.hpp"
#include "core/opt.hpp"
#include "core/widechar.hpp"

namespace Casing {

namespace {

// A letter has a case partner in the current character set.
bool Is_Lower_Letter(char C) {
  const char U = Csets::Fold_Upper[C];
  return U != C && U != ' ';
}

bool Is_Upper_Letter(char C) { return Csets::Is_Upper_Case_Letter(C); }

// The classification goes by the character set's own predicates, under which
// a character that folds to the space (a "[" or a quotation mark of a
// brackets sequence, a byte of an encoded character) counts as a small letter.
bool Counts_As_Lower(char C) { return Csets::Is_Lower_Case_Letter(C); }

// The end (1-based, past the "]") of a code in the brackets notation
// (["hh"], ["hhhh"], ...) that starts at Ptr, 0 when none starts there. A
// code that the current method cannot write is shown so whatever the
// method, and is never re-cased.
Types::Nat Brackets_End(const Namet::Bounded_String &Buf, Types::Nat Ptr) {
  auto At = [&Buf](Types::Nat P) { return P >= 1 && P <= Buf.Length ? Buf.Chars[P - 1] : '\0'; };
  if (At(Ptr) != '[' || At(Ptr + 1) != '"')
    return 0;
  Types::Nat P = Ptr + 2;
  auto Hex = [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); };
  while (Hex(At(P)))
    ++P;
  const Types::Nat Digits = P - (Ptr + 2);
  if (Digits < 2 || Digits % 2 != 0 || At(P) != '"' || At(P + 1) != ']')
    return 0;
  return P + 2;
}

}  // namespace

Casing_Type Determine_Casing(std::string_view Ident) {
  if (Ident == "SPARK_Mode") return Casing_Type::Mixed_Case;

  bool All_Lower = true, All_Upper = true, Mixed = true, Decisive = false;
  bool After_Und = true;
  for (char C : Ident) {
    if (C == '_' || C == '.') {
      After_Und = true;
    } else if (Counts_As_Lower(C)) {
      All_Upper = false;
      if (After_Und)
        Mixed = false;  // a word begins with a small letter
      else
        Decisive = true;
      After_Und = false;
    } else if (Is_Upper_Letter(C)) {
      All_Lower = false;
      if (!After_Und) {
        Mixed = false;  // a capital inside a word
        Decisive = true;
      }
      After_Und = false;
    }
  }

  if (All_Lower) return Casing_Type::All_Lower_Case;
  if (!Decisive) return Casing_Type::Unknown;
  if (All_Upper) return Casing_Type::All_Upper_Case;
  if (Mixed) return Casing_Type::Mixed_Case;
  return Casing_Type::Unknown;
}

void Set_Casing(Namet::Bounded_String &Buf, Casing_Type C, Casing_Type D) {
  const Casing_Type U = C == Casing_Type::Unknown ? D : C;
  bool After_Und = true;
  Types::Nat Ptr = 1;  // 1-based position in Buf
  while (Ptr <= Buf.Length) {
    char &Ch = Buf.Chars[Ptr - 1];
    const unsigned char Code = static_cast<unsigned char>(Ch);

    if (const Types::Nat End = Brackets_End(Buf, Ptr)) {
      Ptr = End;
      After_Und = false;
      continue;
    }
    if (Ch == '\x1b' || Ch == '[' || (Opt::Upper_Half_Encoding && Code >= 128)) {
      // An encoded wide character is skipped whole. A byte that does not
      // start a valid sequence stays as it is, as one character.
      const Types::Nat Start = Ptr;
      try {
        Widechar::Skip_Wide(Buf.View(), Ptr);
      } catch (const Widechar::Encoding_Error &) {
        Ptr = Start + 1;
      }
      After_Und = false;
      continue;
    }

    if (Ch == '_' || !Csets::Identifier_Char[Ch]) {
      After_Und = true;
    } else if (Is_Lower_Letter(Ch)) {
      if (U == Casing_Type::All_Upper_Case || (U == Casing_Type::Mixed_Case && After_Und))
        Ch = Csets::Fold_Upper[Ch];
      After_Und = false;
    } else if (Is_Upper_Letter(Ch)) {
      if (U == Casing_Type::All_Lower_Case || (U == Casing_Type::Mixed_Case && !After_Und))
        Ch = Csets::Fold_Lower[Ch];
      After_Und = false;
    } else {
      After_Und = false;
    }
    ++Ptr;
  }
}

void Set_Casing(Casing_Type C, Casing_Type D) { Set_Casing(Namet::Global_Name_Buffer, C, D); }

void Set_All_Upper_Case() { Set_Casing(Casing_Type::All_Upper_Case); }

}  // namespace Casing
