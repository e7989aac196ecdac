#pragma once
// Tokens of an Ada source text, as the stand-in compiler reads it: every
// token keeps its byte offset, line and column so that the unit listing
// and the messages can name exact places.

#include <string>
#include <vector>

namespace Ruz {

enum class Tok { Identifier, Keyword, Integer, Real, String, Character, Delimiter, End_Of_File };

struct Token {
  Tok Kind = Tok::End_Of_File;
  std::string Text;   // as written (a string literal without its quotes, doubled quotes undone)
  std::string Lower;  // lower-case form of identifiers and keywords; the delimiter itself
  long Value = 0;     // value of an integer literal
  bool Too_Large = false;
  int Offset = 0;     // 0-based byte offset of the first character
  int Line = 1;       // 1-based
  int Column = 1;     // 1-based
  int Line_Start = 0; // byte offset of the start of its line

  bool Is(const char *Word) const {
    return (Kind == Tok::Keyword || Kind == Tok::Delimiter) && Lower == Word;
  }
};

// A message about a place of the text.
struct Lex_Error {
  int Line;
  int Column;
  std::string Message;
};

// Splits Text into tokens, ending with an End_Of_File token. Lexical
// errors are appended to Errors; scanning goes on after them.
std::vector<Token> Tokenize(const std::string &Text, std::vector<Lex_Error> &Errors);

bool Is_Reserved_Word(const std::string &Lower);

} // namespace Ruz
