/*
 * Turns source text into a token list in one left-to-right pass, steered by a byte position, a
 * line counter and the offset where that line begins. A round of the main loop skips blanks and
 * comments, stamps a fresh token with its place, then picks a branch by the first character.
 * Malformed input is reported in the caller's error list while scanning goes on, so a returned
 * list alone does not mean the text was well formed. Words are lower-cased before the
 * reserved-word lookup, which makes keywords case-insensitive.
 */
#include "lexer.hpp"

#include <cctype>
#include <set>

namespace Ruz {

namespace {

const std::set<std::string> &Reserved() {
  static const std::set<std::string> Words = {
      "abort", "abs", "abstract", "accept", "access", "aliased", "all", "and", "array", "at",
      "begin", "body", "case", "constant", "declare", "delay", "delta", "digits", "do", "else",
      "elsif", "end", "entry", "exception", "exit", "for", "function", "generic", "goto", "if",
      "in", "interface", "is", "limited", "loop", "mod", "new", "not", "null", "of", "or",
      "others", "out", "overriding", "package", "pragma", "private", "procedure", "protected",
      "raise", "range", "record", "rem", "renames", "requeue", "return", "reverse", "select",
      "separate", "some", "subtype", "synchronized", "tagged", "task", "terminate", "then",
      "type", "until", "use", "when", "while", "with", "xor"};
  return Words;
}

// The cast matters: bytes above 0x7F can be negative as plain char, which isalpha must not be
// given.
bool Is_Letter(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

std::string To_Lower(const std::string &S) {
  std::string R = S;
  for (char &C : R) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return R;
}

} // namespace

bool Is_Reserved_Word(const std::string &Lower) { return Reserved().count(Lower) != 0; }

std::vector<Token> Tokenize(const std::string &Text, std::vector<Lex_Error> &Errors) {
  std::vector<Token> Tokens;
  const std::size_t N = Text.size();
  std::size_t P = 0;
  int Line = 1;
  std::size_t Line_Start = 0;
  // A UTF-8 byte order mark at the start is not part of the text.
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) P = 3;
  // Captures Line and Line_Start by reference, so a place must be reported before the scan moves
  // past its line; otherwise the column would be counted from the wrong start.
  auto Error = [&](std::size_t At, const std::string &Msg) {
    Errors.push_back({Line, static_cast<int>(At - Line_Start) + 1, Msg});
  };
  while (true) {
    // Blanks, format effectors, line ends and comments.
    while (P < N) {
      const char C = Text[P];
      if (C == '\n') {
        // Runs before Line and Line_Start advance, so the message lands on the long line itself,
        // at column 32767, the first one over the limit.
        if (P - Line_Start > 32766) Error(Line_Start + 32766, "this line is longer than 32766 characters");
        ++Line;
        ++P;
        Line_Start = P;
      } else if (C == ' ' || C == '\t' || C == '\r' || C == '\f' || C == '\v') {
        ++P;
      } else if (C == '-' && P + 1 < N && Text[P + 1] == '-') {
        while (P < N && Text[P] != '\n') ++P;
      } else {
        break;
      }
    }
    Token T;
    T.Offset = static_cast<int>(P);
    T.Line = Line;
    T.Column = static_cast<int>(P - Line_Start) + 1;
    T.Line_Start = static_cast<int>(Line_Start);
    // A 0x1A byte ends the text just as its real end does; whatever follows it is not read.
    if (P >= N || Text[P] == '\x1a') {
      // The last line may have no line feed, so its length is checked here as well.
      if (P - Line_Start > 32766) Error(Line_Start + 32766, "this line is longer than 32766 characters");
      T.Kind = Tok::End_Of_File;
      Tokens.push_back(T);
      return Tokens;
    }
    const char C = Text[P];
    if (Is_Letter(C)) {
      std::size_t Q = P;
      while (Q < N && (Is_Letter(Text[Q]) || Is_Digit(Text[Q]) || Text[Q] == '_')) ++Q;
      T.Text = Text.substr(P, Q - P);
      T.Lower = To_Lower(T.Text);
      if (T.Text.back() == '_' || T.Text.find("__") != std::string::npos)
        Error(P, "invalid identifier \"" + T.Text + "\"");
      // A malformed identifier such as a__b is reported but still becomes a token, so the later
      // structure scan sees no gap.
      T.Kind = Is_Reserved_Word(T.Lower) ? Tok::Keyword : Tok::Identifier;
      P = Q;
    } else if (Is_Digit(C)) {
      std::size_t Q = P;
      bool Real = false;
      bool Based = false;
      while (Q < N && (Is_Digit(Text[Q]) || Text[Q] == '_')) ++Q;
      if (Q < N && (Text[Q] == '#' || Text[Q] == ':')) {
        const char Delim = Text[Q];
        Based = true;
        ++Q;
        while (Q < N && (std::isxdigit(static_cast<unsigned char>(Text[Q])) || Text[Q] == '_' ||
                         Text[Q] == '.'))
          ++Q;
        if (Q < N && Text[Q] == Delim) ++Q;
        else Error(Q, "missing \"" + std::string(1, Delim) + "\" in based literal");
      } else if (Q + 1 < N && Text[Q] == '.' && Is_Digit(Text[Q + 1])) {
        // A digit is required after the point, so 1..10 reads as 1, the delimiter .. and 10, not
        // as a real number.
        Real = true;
        ++Q;
        while (Q < N && (Is_Digit(Text[Q]) || Text[Q] == '_')) ++Q;
      }
      if (Q < N && (Text[Q] == 'e' || Text[Q] == 'E')) {
        std::size_t R = Q + 1;
        if (R < N && (Text[R] == '+' || Text[R] == '-')) ++R;
        // Without a digit after the e and its optional sign, Q stays put and the e starts the next
        // token.
        if (R < N && Is_Digit(Text[R])) {
          Q = R;
          while (Q < N && (Is_Digit(Text[Q]) || Text[Q] == '_')) ++Q;
        }
      }
      T.Text = Text.substr(P, Q - P);
      T.Lower = To_Lower(T.Text);
      T.Kind = Real ? Tok::Real : Tok::Integer;
      if (!Real) {
        if (Based || T.Lower.find('e') != std::string::npos) {
          T.Too_Large = true; // based and exponent forms are outside the subset
        } else {
          long V = 0;
          for (char D : T.Text) {
            if (D == '_') continue;
            // Keeps values within 2147483647 by testing before multiplying: for 2147483648, V is
            // 214748364 when the digit 8 arrives, and 8 exceeds 7. Value then holds only the
            // leading digits, so Too_Large must be checked first.
            if (V > 214748364L || (V == 214748364L && D > '7')) {
              T.Too_Large = true;
              break;
            }
            V = V * 10 + (D - '0');
          }
          T.Value = V;
        }
      }
      P = Q;
    } else if (C == '"') {
      std::size_t Q = P + 1;
      std::string S;
      bool Closed = false;
      // Stops in front of a line feed, so an unclosed string cannot swallow the next line and the
      // outer loop still counts it.
      while (Q < N && Text[Q] != '\n') {
        if (Text[Q] == '"') {
          // A doubled quote stands for one: "a""b" yields a"b.
          if (Q + 1 < N && Text[Q + 1] == '"') {
            S += '"';
            Q += 2;
            continue;
          }
          Closed = true;
          ++Q;
          break;
        }
        S += Text[Q++];
      }
      if (!Closed) Error(P, "missing string quote");
      T.Kind = Tok::String;
      T.Text = S;
      T.Lower = S;
      P = Q;
    } else if (C == '\'' && P + 2 < N && Text[P + 2] == '\'' &&
               !(!Tokens.empty() &&
                 (Tokens.back().Kind == Tok::Identifier || Tokens.back().Is(")") ||
                  Tokens.back().Is("all") || Tokens.back().Kind == Tok::String ||
                  Tokens.back().Kind == Tok::Character))) {
      // The preceding token decides between a literal and an attribute or qualification tick. In
      // Character'('a') the first tick follows an identifier, so it becomes a delimiter, while 'a'
      // follows a parenthesis and is a literal.
      T.Kind = Tok::Character;
      T.Text = Text.substr(P + 1, 1);
      T.Lower = T.Text;
      P += 3;
    } else {
      static const char *Compound[] = {"=>", "..", "**", ":=", "/=", ">=", "<=", "<<", ">>", "<>"};
      T.Kind = Tok::Delimiter;
      bool Found = false;
      if (P + 1 < N) {
        // Two-character delimiters are tried first, otherwise := would split into : and =.
        for (const char *D : Compound) {
          if (Text[P] == D[0] && Text[P + 1] == D[1]) {
            T.Text = D;
            P += 2;
            Found = true;
            break;
          }
        }
      }
      if (!Found) {
        static const std::string Single = "&'()*+,-./:;<=>|";
        if (Single.find(C) == std::string::npos) {
          Error(P, std::string("illegal character"));
          ++P;
          // Skips the push below, so an illegal character leaves an error but no token; the step
          // of P before it keeps the loop moving.
          continue;
        }
        T.Text = std::string(1, C);
        ++P;
      }
      // Token::Is compares Lower, so delimiters need it filled too.
      T.Lower = T.Text;
    }
    Tokens.push_back(std::move(T));
  }
}

} // namespace Ruz
