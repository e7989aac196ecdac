#include "paths/sfn_scan.hpp"

#include <string>

namespace Sfn_Scan {

namespace {

constexpr char EOF_Char = 0x1A;
constexpr char HT = 9, LF = 10, VT = 11, FF = 12, CR = 13;

bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// One scan over one text. Positions count from 1: S (1) is the first
// character; positions outside the text read as the end-of-file mark.
class Scanner {
 public:
  explicit Scanner(std::string_view Text) : Text(Text), Last(static_cast<int>(Text.size())) {}

  void Run(const Set_File_Name_Ptr &SFN_Ptr, const Set_File_Name_Pattern_Ptr &SFNP_Ptr);
  int Position() const { return P; }

 private:
  std::string_view Text;
  int Last;
  int P = 1;
  int Line_Num = 1;
  int Start_Of_Line = 1;

  char S(int J) const {
    return J >= 1 && J <= Last ? Text[static_cast<std::size_t>(J - 1)] : EOF_Char;
  }

  bool At_EOF_At(int J) const { return J > Last || (J == Last && S(J) == EOF_Char); }
  bool At_EOF() const { return At_EOF_At(P); }

  [[noreturn]] void Error(std::string_view Err) const;
  void Skip_Line_Ends();
  void Skip_WS();
  bool Check_Token(std::string_view T);
  void Require_Token(std::string_view T);
  void Check_Not_At_EOF();
  char Check_File_Type();
  void Scan_String(int &From, int &To);
  std::string Acquire_String(int From, int To) const;
  std::string Acquire_Unit_Name();
  int Acquire_Integer();
  void Skip_Pragma();
};

void Scanner::Error(std::string_view Err) const {
  // Columns count from 1; a tab moves to the next multiple of 8.
  int Col = 0;
  for (int J = Start_Of_Line; J <= P; ++J) {
    ++Col;
    if (S(J) == HT)
      Col = (Col + 7) / 8 * 8;
  }
  std::string Msg = "zorv.adc:" + std::to_string(Line_Num) + ":" + std::to_string(Col) + ": ";
  Msg += Err;
  throw Syntax_Error_In_ZORV_ADC(Msg);
}

// Steps over a run of line ends (CR LF counts once), counting them.
void Scanner::Skip_Line_Ends() {
  while (P <= Last && (S(P) == CR || S(P) == LF)) {
    if (S(P) == CR && S(P + 1) == LF && P + 1 <= Last)
      P += 2;
    else
      P += 1;
    ++Line_Num;
  }
  Start_Of_Line = P;
}

void Scanner::Skip_WS() {
  while (!At_EOF()) {
    const char C = S(P);
    if (C == HT || C == VT || C == FF || C == ' ') {
      ++P;
    } else if (C == LF || C == CR) {
      Skip_Line_Ends();
    } else if (C == '-') {
      if (At_EOF_At(P + 1))
        Error("bad comment");
      if (S(P + 1) != '-')
        return;
      while (!At_EOF() && S(P) != LF && S(P) != VT && S(P) != FF && S(P) != CR)
        ++P;
    } else {
      return;
    }
  }
}

bool Scanner::Check_Token(std::string_view T) {
  Skip_WS();
  const int Save = P;
  for (char Expected : T) {
    if (At_EOF()) {
      P = Save;
      return false;
    }
    char C = S(P);
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
    if (C != Expected) {
      P = Save;
      return false;
    }
    ++P;
  }
  if (At_EOF())
    return true;
  const char C = S(P);
  if (Is_Digit(C) || Is_Letter(C) || static_cast<unsigned char>(C) >= 128) {
    P = Save;
    return false;
  }
  return true;
}

void Scanner::Require_Token(std::string_view T) {
  Skip_WS();
  const int Save = P;
  for (char Expected : T) {
    if (At_EOF() || S(P) != Expected) {
      P = Save;
      Error("missing \"" + std::string(T) + "\"");
    }
    ++P;
  }
}

void Scanner::Check_Not_At_EOF() {
  Skip_WS();
  if (At_EOF())
    Error("unexpected end of file");
}

char Scanner::Check_File_Type() {
  if (Check_Token("spec_file_name"))
    return 's';
  if (Check_Token("body_file_name"))
    return 'b';
  if (Check_Token("subunit_file_name"))
    return 'u';
  return ' ';
}

void Scanner::Scan_String(int &From, int &To) {
  Check_Not_At_EOF();
  const char Delimiter = S(P);
  if (Delimiter != '"' && Delimiter != '%')
    Error("bad string");
  From = P;
  for (;;) {
    ++P;
    if (At_EOF() || S(P) == LF || S(P) == CR)
      Error("missing string quote");
    if (S(P) == HT)
      Error("tab character in string");
    if (S(P) == Delimiter) {
      if (!At_EOF_At(P + 1) && S(P + 1) == Delimiter) {
        ++P;
      } else {
        To = P;
        ++P;
        return;
      }
    }
  }
}

std::string Scanner::Acquire_String(int From, int To) const {
  const char Delimiter = S(From);
  std::string Result;
  for (int J = From + 1; J < To; ++J) {
    Result += S(J);
    if (S(J) == Delimiter)
      ++J;
  }
  return Result;
}

std::string Scanner::Acquire_Unit_Name() {
  Check_Not_At_EOF();
  const int From = P;
  while (!At_EOF()) {
    const char C = S(P);
    const bool In_Name = Is_Digit(C) || C == '.' || C == '_' || static_cast<unsigned char>(C) >= 'A' ||
                         (C == '"' && (S(P - 1) == '[' || S(P + 1) == ']'));
    if (!In_Name)
      break;
    ++P;
  }
  if (P == From)
    Error("null unit name");
  return std::string(Text.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(P - From)));
}

int Scanner::Acquire_Integer() {
  Skip_WS();
  if (At_EOF() || !Is_Digit(S(P)))
    Error("missing index parameter");
  int Value = 0;
  while (!At_EOF() && Is_Digit(S(P))) {
    Value = Value * 10 + (S(P) - '0');
    if (Value > 999)
      Error("index value greater than 999");
    ++P;
  }
  return Value;
}

// Skips a pragma other than the naming ones, up to and including its
// semicolon; strings are stepped over whole, comments are not recognised.
void Scanner::Skip_Pragma() {
  while (!At_EOF()) {
    const char C = S(P);
    if (C == ';') {
      ++P;
      return;
    }
    if (C == '"' || C == '%') {
      int From, To;
      Scan_String(From, To);
    } else if (C == LF || C == CR) {
      Skip_Line_Ends();
    } else {
      ++P;
    }
  }
}

void Scanner::Run(const Set_File_Name_Ptr &SFN_Ptr, const Set_File_Name_Pattern_Ptr &SFNP_Ptr) {
  for (;;) {
    Skip_WS();
    if (At_EOF())
      return;
    if (!Check_Token("pragma"))
      Error("non pragma encountered");

    if (!Check_Token("source_file_name_project") && !Check_Token("source_file_name")) {
      Skip_Pragma();
      continue;
    }

    Require_Token("(");
    char Typ = Check_File_Type();

    if (Typ == ' ') {
      // Unit form: [Unit_Name =>] unit, Spec_File_Name | Body_File_Name
      // => "file" [, [Index =>] n]
      if (Check_Token("unit_name"))
        Require_Token("=>");
      const std::string U = Acquire_Unit_Name();
      Require_Token(",");
      Typ = Check_File_Type();
      if (Typ != 's' && Typ != 'b')
        Error("bad pragma");
      Require_Token("=>");
      int From, To;
      Scan_String(From, To);
      const std::string F = Acquire_String(From, To);
      int Index = 0;
      Skip_WS();
      if (!At_EOF() && S(P) == ',') {
        ++P;
        if (Check_Token("index"))
          Require_Token("=>");
        Index = Acquire_Integer();
      }
      Require_Token(")");
      Require_Token(";");
      SFN_Ptr(Typ, U, F, Index);

    } else {
      // Pattern form: file type => "pattern" [, Casing => ...]
      // [, Dot_Replacement => "..."]
      Require_Token("=>");
      int From, To;
      Scan_String(From, To);
      const std::string Pat = Acquire_String(From, To);
      std::size_t Stars = 0;
      for (char C : Pat)
        Stars += C == '*';
      if (Stars != 1)
        Error("** not allowed");

      char Cas = ' ';
      bool Have_Dot = false;
      int Dot_From = 0, Dot_To = 0;
      for (;;) {
        Check_Not_At_EOF();
        if (S(P) == ')')
          break;
        Require_Token(",");
        if (Check_Token("casing")) {
          Require_Token("=>");
          if (Cas != ' ')
            Error("duplicate casing argument");
          if (Check_Token("lowercase"))
            Cas = 'l';
          else if (Check_Token("uppercase"))
            Cas = 'u';
          else if (Check_Token("mixedcase"))
            Cas = 'm';
          else
            Error("invalid casing argument");
        } else if (Check_Token("dot_replacement")) {
          Require_Token("=>");
          if (Have_Dot)
            Error("duplicate dot_replacement");
          Scan_String(Dot_From, Dot_To);
          Have_Dot = true;
        } else {
          Error("invalid argument");
        }
      }
      Require_Token(")");
      Require_Token(";");
      if (Cas == ' ')
        Cas = 'l';
      const std::string Dot = Have_Dot ? Acquire_String(Dot_From, Dot_To) : std::string(".");
      SFNP_Ptr(Pat, Typ, Dot, Cas);
    }
  }
}

} // namespace

void Scan_SFN_Pragmas(std::string_view Source, const Set_File_Name_Ptr &SFN_Ptr,
                      const Set_File_Name_Pattern_Ptr &SFNP_Ptr) {
  Scanner Scan(Source);
  try {
    Scan.Run(SFN_Ptr, SFNP_Ptr);
  } catch (...) {
    Cursor = Scan.Position();
    throw;
  }
}

} // namespace Sfn_Scan
