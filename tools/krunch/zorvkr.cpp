#include "tools/krunch/zorvkr.hpp"

#include <climits>
#include <span>

#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "paths/krunch.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"

namespace Zorvkr {

namespace {

// The longest file name the host allows, or -1 when it sets no limit (as
// on Linux).
int Get_Maximum_File_Name_Length() { return -1; }

// Latin-1 lower case: the letters of both halves; the multiplication sign
// (16#D7#) is no letter.
char To_Lower(char C) {
  const auto U = static_cast<unsigned char>(C);
  if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xDE && U != 0xD7))
    return static_cast<char>(U + 0x20);
  return C;
}

// Writes Text and a line end through the line-buffered output, in pieces
// that never fill the line buffer, so that a long result stays one line.
void Write_Whole_Line(std::string_view Text) {
  constexpr std::size_t Piece = Output::Buffer_Max / 2;
  for (std::size_t J = 0; J < Text.size(); J += Piece) {
    Output::Write_Str(Text.substr(J, Piece));
    Output::Flush_Buffer();
  }
  Output::Write_Eol_Keep_Blanks();
}

} // namespace

void Usage() {
  Output::Write_Line("Usage: zorvkr  filename[.extension]  [krunch-count]");
}

void Check_Version_And_Help() {
  Switch::Check_Version_And_Help_G(Usage, "ZORVKR", "1992", Zorvvsn::Zorv_Version_String());
}

std::string Krunched_Name(std::string_view Name, int Maxlen) {
  std::string Fname(Name);
  // The extension starts at the last ".", and is kept as written.
  const std::size_t Extp = Fname.rfind('.');
  const bool Ext = Extp != std::string::npos;
  int Klen = static_cast<int>(Ext ? Extp : Fname.size());

  for (int J = 0; J < Klen; ++J) {
    char &C = Fname[static_cast<std::size_t>(J)];
    C = C == '.' ? '-' : To_Lower(C);
  }

  Krunch(std::span<char>(Fname.data(), static_cast<std::size_t>(Klen)), Klen, Maxlen, false);

  std::string Result = Fname.substr(0, static_cast<std::size_t>(Klen));
  if (Ext)
    Result += Fname.substr(Extp);
  return Result;
}

int Zorvkr() {
  Check_Version_And_Help();

  const int Count = Os::Argument_Count();
  if (Count < 1 || Count > 2) {
    Usage();
    return 1;
  }

  int Maxlen;
  if (Count == 1) {
    Maxlen = Get_Maximum_File_Name_Length();
    if (Maxlen == -1)
      Maxlen = 8;
  } else {
    // Digits, blanks ignored; a count beyond the range of the limit means
    // no limit, as 0 does.
    long long Value = 0;
    for (char C : Os::Argument(2)) {
      if (C == ' ')
        continue;
      if (C < '0' || C > '9') {
        Output::Write_Line("Illegal argument for krunch-count");
        return 1;
      }
      Value = Value * 10 + (C - '0');
      if (Value > INT_MAX)
        Value = INT_MAX;
    }
    Maxlen = Value == 0 ? INT_MAX : static_cast<int>(Value);
  }

  Write_Whole_Line(Krunched_Name(Os::Argument(1), Maxlen));
  return 0;
}

} // namespace Zorvkr
