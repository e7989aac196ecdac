#include "paths/krunch.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr char ESC = 27;

bool Is_Separator(char C) { return C == '-' || C == '_'; }

// The renaming units of the language-defined library that keep 8-character
// names of their own.
constexpr std::string_view Renaming_Names[] = {
    "direct_io",     "interfaces",           "io_exceptions",         "machine_code",
    "sequential_io", "unchecked_conversion", "unchecked_deallocation"};

} // namespace

void Krunch(std::span<char> Buffer, int &Len, int Maxlen, bool No_Predef) {
  assert(Len >= 0 && static_cast<std::size_t>(Len) <= Buffer.size());

  // Positions are counted from 1 as in the naming rules: B(J) is Buffer[J-1].
  auto B = [&](int J) -> char & { return Buffer[static_cast<std::size_t>(J - 1)]; };
  // The text of positions From .. To (empty when To < From).
  auto Slice = [&](int From, int To) {
    return To < From ? std::string_view()
                     : std::string_view(Buffer.data() + (From - 1), static_cast<std::size_t>(To - From + 1));
  };
  auto Starts_With = [&](std::string_view Prefix) { return Slice(1, Len).starts_with(Prefix); };
  // Replaces the first Old_Length characters by New_Text (never longer),
  // moving the rest of the name left; returns the new length.
  auto Replace_Prefix = [&](int Old_Length, std::string_view New_Text) {
    const int New_Length = static_cast<int>(New_Text.size());
    std::memmove(Buffer.data() + New_Length, Buffer.data() + Old_Length,
                 static_cast<std::size_t>(Len - Old_Length));
    std::memcpy(Buffer.data(), New_Text.data(), New_Text.size());
    return Len - (Old_Length - New_Length);
  };

  int Startloc = 1;
  int Curlen = Len;
  int Krlen = Maxlen;

  // Step 1: the prefixes of predefined and toolset units.
  if (!No_Predef) {
    if (Len >= 18 && Starts_With("ada-wide_text_io-")) {
      Curlen = Replace_Prefix(17, "a-wt-");
      Startloc = 3;
      Krlen = 8;
    } else if (Len >= 23 && Starts_With("ada-wide_wide_text_io-")) {
      Curlen = Replace_Prefix(22, "a-zt-");
      Startloc = 3;
      Krlen = 8;
    } else if (Len >= 4 && Starts_With("ada-")) {
      Curlen = Replace_Prefix(4, "a-");
      Startloc = 3;
      Krlen = 8;
    } else if (Len >= 5 && Starts_With("zorv-")) {
      Curlen = Replace_Prefix(5, "z-");
      Startloc = 3;
      Krlen = 8;
    } else if (Len >= 7 && Starts_With("system-")) {
      Curlen = Replace_Prefix(7, "s-");
      Startloc = 3;
      Krlen = 8;
    } else if (Len >= 11 && Starts_With("interfaces-")) {
      Curlen = Replace_Prefix(11, "i-");
      Startloc = 3;
      const std::string_view Child = Slice(3, Curlen);
      const bool Listed = ((Child.starts_with("c-") || Child.starts_with("c_")) && Curlen > 3) ||
                          Child == "definitions" || Child == "fortran" || Child == "packed_decimal" ||
                          (Child.starts_with("vxworks") && Curlen > 8) ||
                          (Child.starts_with("java") && Curlen > 5);
      Krlen = Listed ? 8 : Maxlen;
    } else if (std::find(std::begin(Renaming_Names), std::end(Renaming_Names), Slice(1, Len)) !=
               std::end(Renaming_Names)) {
      Krlen = 8;
    } else if (Len > 1 && B(2) == '-' && (B(1) == 'a' || B(1) == 'z' || B(1) == 'i' || B(1) == 's') &&
               Len <= Maxlen) {
      // A user's child of a one-letter parent a, z, i or s stays apart from
      // the crunched predefined names.
      B(2) = '~';
      return;
    }
  }

  // Step 2: a name that fits is kept, separators included.
  if (Curlen <= Krlen) {
    Len = Curlen;
    return;
  }

  // Step 3: a whole "wide_wide" piece becomes "z".
  for (int J = Startloc; J <= Curlen - 8; ++J) {
    if (Slice(J, J + 8) == "wide_wide" && (J == Startloc || Is_Separator(B(J - 1))) &&
        (J + 8 == Curlen || Is_Separator(B(J + 9)))) {
      B(J) = 'z';
      std::memmove(&B(J) + 1, &B(J) + 9, static_cast<std::size_t>(Curlen - (J + 8)));
      Curlen -= 8;
    }
  }

  // Step 4: a name holding an encoded wide character is not shortened; it
  // keeps whatever the prefix rules made of it.
  if (Slice(1, Curlen).find(ESC) != std::string_view::npos) {
    Len = Curlen;
    return;
  }

  // Step 5: the separators become blanks. Blanks split the name into
  // pieces; a blank of the name itself also splits it but, unlike a
  // separator, counts towards the length.
  int Num_Seps = 0;
  for (int J = Startloc; J <= Curlen; ++J) {
    if (Is_Separator(B(J))) {
      B(J) = ' ';
      ++Num_Seps;
    }
  }

  // Step 6: while the name is too long, the longest piece (the leftmost of
  // equally long ones) loses its last character. The outcome is computed
  // directly: every piece longer than some level L is cut to L, and the
  // leftmost of the pieces reaching L lose one character more.
  struct Piece {
    int First;
    int Length;
  };
  std::vector<Piece> Pieces;
  long Total = 0;
  for (int J = Startloc; J <= Curlen;) {
    if (B(J) == ' ') {
      ++J;
      continue;
    }
    const int First = J;
    while (J <= Curlen && B(J) != ' ')
      ++J;
    Pieces.push_back({First, J - First});
    Total += J - First;
  }
  // Characters that no trimming removes: the prefix before Startloc and
  // blanks of the name itself.
  const long Fixed = static_cast<long>(Curlen) - Num_Seps - Total;
  // When even empty pieces leave the name too long, every piece is emptied.
  const long Target = std::max(0L, static_cast<long>(Krlen) - Fixed);

  std::vector<int> Keep(Pieces.size());
  for (std::size_t I = 0; I < Pieces.size(); ++I)
    Keep[I] = Pieces[I].Length;
  if (Total > Target) {
    auto Capped_Sum = [&](int Level) {
      long Sum = 0;
      for (const Piece &P : Pieces)
        Sum += std::min(P.Length, Level);
      return Sum;
    };
    // The level L with Capped_Sum (L) > Target >= Capped_Sum (L - 1).
    int Low = 1;
    int High = 0;
    for (const Piece &P : Pieces)
      High = std::max(High, P.Length);
    while (Low < High) {
      const int Mid = Low + (High - Low) / 2;
      if (Capped_Sum(Mid) > Target)
        High = Mid;
      else
        Low = Mid + 1;
    }
    const int Level = Low;
    long Extra = Capped_Sum(Level) - Target;
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
      if (Pieces[I].Length >= Level) {
        Keep[I] = Level;
        if (Extra > 0) {
          Keep[I] = Level - 1;
          --Extra;
        }
      }
    }
  }

  // Step 7: the kept characters packed to the left, without blanks. Writing
  // never overtakes reading, so this works in place.
  int Out = 0;
  for (int J = 1; J < Startloc; ++J)
    if (B(J) != ' ')
      Buffer[static_cast<std::size_t>(Out++)] = B(J);
  for (std::size_t I = 0; I < Pieces.size(); ++I) {
    for (int K = 0; K < Keep[I]; ++K)
      Buffer[static_cast<std::size_t>(Out++)] = B(Pieces[I].First + K);
  }
  Len = Out;
}
