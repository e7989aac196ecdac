#pragma once
// Token streams and messages of the recording scanner, with positions as
// offsets from the start of the scanned text.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scans.hpp"
#include "scan/scng.hpp"
#include "scan/sinput.hpp"
#include "scan_test_support.hpp"

namespace Scan_Test {

struct Tok {
  Scans::Token_Type Kind;
  int Offset;  // of Token_Ptr from the start of the text
  bool operator==(const Tok &) const = default;
};

struct Msg {
  std::string Text;
  int Offset;
  bool operator==(const Msg &) const = default;
};

inline std::ostream &operator<<(std::ostream &O, const Tok &T) {
  return O << Scans::Token_Type_Image(T.Kind) << "@" << T.Offset;
}
inline std::ostream &operator<<(std::ostream &O, const Msg &M) {
  return O << '"' << M.Text << "\"@" << M.Offset;
}

// The first position of the text last started.
inline Types::Source_Ptr Base = 0;

// Starts the recording scanner on Text.
inline void Start(std::string_view Text) {
  const Types::Source_File_Index X = Load_Text(Text);
  Base = Sinput::Source_First(X);
  Scng::Generic<Recording_Formals>::Initialize_Scanner(X);
}

// The tokens of Text, up to and including the end of file.
inline std::vector<Tok> Tokens_Of(std::string_view Text) {
  Start(Text);
  std::vector<Tok> R;
  for (int Guard = 0; Guard < 1000; ++Guard) {
    Scng::Generic<Recording_Formals>::Scan();
    R.push_back(Tok{Scans::Token, Scans::Token_Ptr - Base});
    if (Scans::Token == Scans::Tok_EOF) break;
  }
  return R;
}

// The messages recorded so far, at offsets from Base.
inline std::vector<Msg> Messages_In_Text() {
  std::vector<Msg> R;
  for (const auto &M : Messages()) R.push_back(Msg{M.Text, M.Loc - Base});
  return R;
}

}  // namespace Scan_Test
