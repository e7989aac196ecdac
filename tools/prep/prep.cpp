/*
 * Evaluates the "#if" lines of a source text and writes out the lines that are kept, with each
 * "$symbol" that is defined replaced by its value. Initialize must run first, then Setup_Hooks,
 * because scanning, output and messages all go through hook pointers. Symbols live in the Mapping
 * table, which Parse_Def_File fills and Index_Of searches. Preprocess keeps one Pp_States entry
 * per open IF, asks Expression for conditions and gives finished lines to Output_Line. They share
 * the scanner's Token, Token_Ptr and Scan_Ptr, so a method that looks ahead must leave these where
 * its caller expects them. Lines whose tokens cannot matter are skipped by bytes instead of being
 * scanned.
 */
#include "tools/prep/prep.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/widechar.hpp"
#include "paths/osint.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"

namespace Prep {

using namespace Scans;

namespace {

// ---------------------------------------------------------------------------
// Hooks

Error_Msg_Proc Error_Msg_Hook = nullptr;
// Called without a null check, like the message, ignore, character and line-end hooks, so
// Setup_Hooks must have set it before anything here scans.
Scan_Proc Scan_Hook = nullptr;
Set_Ignore_Errors_Proc Set_Ignore_Errors_Hook = nullptr;
Put_Char_Proc Put_Char_Hook = nullptr;
New_EOL_Proc New_EOL_Hook = nullptr;
// Optional: while it is null, Put_Text sends its text through Put_Char_Hook one character at a
// time.
Put_Text_Proc Put_Text_Hook = nullptr;

// Whether messages are being dropped, as last set through the hook.
bool Ignoring = false;

void Error_Msg(std::string_view Msg, Source_Ptr Flag) { Error_Msg_Hook(Msg, Flag); }
void Scan() { Scan_Hook(); }
// Keeps its own copy of the flag because Go_To_End_Of_Line may skip by bytes only while messages
// are dropped. Calling the hook directly would let the two disagree.
void Set_Ignore_Errors(bool To) {
  Ignoring = To;
  Set_Ignore_Errors_Hook(To);
}

// Returns early on empty text, so a hook is not called for a line or value of length zero.
void Put_Text(const char *Text, std::size_t Length) {
  if (Length == 0) return;
  if (Put_Text_Hook != nullptr) {
    Put_Text_Hook(Text, Length);
  } else {
    for (std::size_t J = 0; J < Length; ++J) Put_Char_Hook(Text[J]);
  }
}

void Put_Str(std::string_view S) { Put_Text(S.data(), S.size()); }

// The text of a value: codes of one byte as themselves, wider codes in the
// encoding of the sources.  With Double_Quotes, each double quote of the
// value (not one made by the encoding of a wide code) is doubled.
std::string String_Text(String_Id S, bool Double_Quotes = false) {
  std::string Text;
  const Int Len = Stringt::String_Length(S);
  Text.reserve(static_cast<std::size_t>(Len));
  for (Int J = 1; J <= Len; ++J) {
    const Types::Char_Code C = Stringt::Get_String_Char(S, J);
    if (C < 256) {
      Text += static_cast<char>(C);
      if (Double_Quotes && C == '"') Text += '"';
    } else {
      try {
        Widechar::Set_Wide(C, Text);
      } catch (const Widechar::Encoding_Error &) {
        // A code the encoder refuses becomes a question mark, so one bad character does not stop
        // the run.
        Text += '?';
      }
    }
  }
  return Text;
}

// A value as it is written out: a string value in double quotes with its
// double quotes doubled, any other as it stands.
std::string Value_Image(const Symbol_Data &Data) {
  // A string value a"b comes out as "a""b", a valid literal again, while the plain value True
  // comes out as True.
  if (!Data.Is_A_String) return String_Text(Data.Value);
  return '"' + String_Text(Data.Value, true) + '"';
}

String_Id String_Of(std::string_view Text) {
  Stringt::Start_String();
  Stringt::Store_String_Chars(Text);
  return Stringt::End_String();
}

bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
// The dot belongs to the set so that a value such as 1.2.3 passes as one word.
bool Is_Word_Char(char C) { return Is_Letter(C) || Is_Digit(C) || C == '_' || C == '.'; }
// Folds ASCII letters only and ignores the locale; bytes above 127 come back unchanged.
char To_Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; }

// The source text from From to To - 1, cut to what a name can hold: before
// the first character that would pass the name buffer, never inside the
// encoding of a wide character (an identifier that fits the name table as
// stored may be longer as written).
std::string_view Source_Text(Source_Ptr From, Source_Ptr To) {
  // An empty or reversed range gives length 0; without the test the cast to an unsigned type would
  // turn a negative difference into a huge length.
  std::size_t Len = To > From ? static_cast<std::size_t>(To - From) : 0;
  if (Len > static_cast<std::size_t>(Namet::Name_Buffer_Max)) {
    const Source_Ptr Limit = From + Namet::Name_Buffer_Max;
    const Types::Source_Buffer_Ptr S = Sinput::Source;
    // Skipping counts the bytes of the sequences skipped, which belong to
    // the scanner's count of the current line.
    const Types::Nat Saved_Count = Widechar::Wide_Char_Byte_Count;
    // P stands on the start of a character at each turn, so wherever the loop stops is a valid
    // place to cut.
    Source_Ptr P = From;
    while (P < Limit) {
      Source_Ptr Next = P + 1;
      const unsigned char C = static_cast<unsigned char>(S[P]);
      if ((C == 0x1b && Opt::Wide_Character_Encoding_Method == Widechar::WCEM_Hex) ||
          (C >= 128 && Opt::Upper_Half_Encoding) || (C == '[' && S[P + 1] == '"')) {
        Source_Ptr Q = P;
        // Next already holds P + 1, so a malformed sequence is passed as a single byte.
        try {
          Widechar::Skip_Wide(S, Q);
          Next = Q;
        } catch (const Widechar::Encoding_Error &) {
        }
      }
      // A sequence that would cross the limit is left out whole. If one of four bytes began two
      // bytes before Limit, the cut would fall in front of it.
      if (Next > Limit) break;
      P = Next;
    }
    Widechar::Wide_Char_Byte_Count = Saved_Count;
    Len = static_cast<std::size_t>(P - From);
  }
  // The view points into the source buffer and owns nothing, so it must be used or stored before
  // that buffer goes away.
  return {Sinput::Source + From, Len};
}

// ---------------------------------------------------------------------------
// Reserved words

struct Word_Entry {
  Token_Type Token;
  bool Convertible;  // may be used as a symbol
};

// The seven words marked false build the conditions and directives themselves and must keep their
// token. Tok_Not has no entry, which also leaves it unconvertible, so Expression still sees it as
// an operator.
constexpr Word_Entry Table_Words[] = {
    {Tok_And, false},       {Tok_Or, false},        {Tok_Then, false},     {Tok_If, false},
    {Tok_Else, false},      {Tok_Elsif, false},     {Tok_End, false},      {Tok_Mod, true},
    {Tok_Rem, true},        {Tok_New, true},        {Tok_Abs, true},       {Tok_Others, true},
    {Tok_Null, true},       {Tok_Raise, true},      {Tok_Delta, true},     {Tok_Digits, true},
    {Tok_Range, true},      {Tok_Xor, true},        {Tok_Abstract, true},  {Tok_Aliased, true},
    {Tok_All, true},        {Tok_Array, true},      {Tok_At, true},        {Tok_Body, true},
    {Tok_Constant, true},   {Tok_Is, true},         {Tok_Limited, true},   {Tok_Of, true},
    {Tok_Out, true},        {Tok_Record, true},     {Tok_Renames, true},   {Tok_Reverse, true},
    {Tok_Tagged, true},     {Tok_Abort, true},      {Tok_Accept, true},    {Tok_Case, true},
    {Tok_Delay, true},      {Tok_Exception, true},  {Tok_Exit, true},      {Tok_Goto, true},
    {Tok_Pragma, true},     {Tok_Requeue, true},    {Tok_Return, true},    {Tok_Select, true},
    {Tok_Terminate, true},  {Tok_Until, true},      {Tok_When, true},      {Tok_Begin, true},
    {Tok_Declare, true},    {Tok_For, true},        {Tok_Loop, true},      {Tok_While, true},
    {Tok_Entry, true},      {Tok_Protected, true},  {Tok_Task, true},      {Tok_Type, true},
    {Tok_Subtype, true},    {Tok_Use, true},        {Tok_Function, true},  {Tok_Generic, true},
    {Tok_Package, true},    {Tok_Procedure, true},  {Tok_Private, true},   {Tok_With, true},
    {Tok_Separate, true},
};
// Stops the build when an entry is added or lost by accident: sixteen rows of four and a last one
// make 65.
static_assert(std::size(Table_Words) == 65);

struct Word_Tables {
  std::array<Name_Id, Token_Type_Count> Names{};
  std::array<bool, Token_Type_Count> Convertible{};
};

// Built once, on the first call, from the scanner's keyword names. Initialize makes that call so
// that the tables exist before any text is read.
const Word_Tables &Words() {
  static const Word_Tables Tables = [] {
    Word_Tables T;
    // Tokens without an entry answer No_Name and, through the zeroed array, are not convertible.
    T.Names.fill(Types::No_Name);
    for (const Word_Entry &W : Table_Words) {
      T.Names[W.Token] = Scans::Keyword_Name(W.Token);
      T.Convertible[W.Token] = W.Convertible;
    }
    return T;
  }();
  return Tables;
}

// ---------------------------------------------------------------------------
// Integer values of symbols

// Reads Text as an integer literal of Ada with an optional sign and blanks
// around it; false when it is none or does not fit 32 bits.
bool Integer_Value(const std::string &Text, std::int32_t &Result) {
  // P is the shared read position: the lambdas and the steps below all move it forward, and the
  // text is accepted only if it ends up at N.
  std::size_t P = 0;
  const std::size_t N = Text.size();
  auto Blank = [&](std::size_t K) { return K < N && (Text[K] == ' ' || Text[K] == '\t'); };
  while (Blank(P)) ++P;
  bool Negative = false;
  if (P < N && (Text[P] == '+' || Text[P] == '-')) {
    Negative = Text[P] == '-';
    ++P;
  }
  // This is 2 to the power 31, one above the largest positive result, because -2147483648 must
  // pass while 2147483648 must not.
  constexpr std::int64_t Limit = std::int64_t{1} << 31;

  // Digits of Base with single underscores between them.
  auto Digits = [&](int Base, std::int64_t &V) -> bool {
    // Any records that a digit was read; it makes an empty run and a leading underscore fail.
    bool Any = false;
    for (;;) {
      if (P >= N) return Any;
      const char C = Text[P];
      int D;
      if (Is_Digit(C)) D = C - '0';
      else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
      else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
      else if (C == '_' && Any && P + 1 < N && Text[P + 1] != '_') {
        ++P;
        continue;
      } else {
        return Any && Text[P - 1] != '_';
      }
      // A letter too large for the base ends the run without failing it. In 12e3 the e counts as
      // 14, so the digits stop at 12 and the exponent is read below.
      if (D >= Base) return Any && Text[P - 1] != '_';
      V = V * Base + D;
      // Holding V just above the limit keeps a long run of digits from overflowing 64 bits, yet
      // the value is still rejected at the end.
      if (V > Limit) V = Limit + 1;
      Any = true;
      ++P;
    }
  };

  std::int64_t V = 0;
  if (!Digits(10, V)) return false;
  // The exponent scales by the base of the literal.
  int Base = 10;
  if (P < N && (Text[P] == '#' || Text[P] == ':')) {
    const char Delimiter = Text[P];
    // The number before the delimiter is the base. For 16#FF# the first run gives 16, the second
    // gives 255, and the closing delimiter must equal the opening one.
    if (V < 2 || V > 16) return false;
    Base = static_cast<int>(V);
    ++P;
    V = 0;
    if (!Digits(Base, V)) return false;
    if (P >= N || Text[P] != Delimiter) return false;
    ++P;
  }
  if (P < N && (Text[P] == 'e' || Text[P] == 'E')) {
    ++P;
    if (P < N && Text[P] == '+') ++P;
    std::int64_t E = 0;
    if (!Digits(10, E)) return false;
    // The loop stays short for huge exponents: zero leaves at once, and any other value soon
    // passes the limit. For 16#F#e2 it computes 15 * 16 * 16 = 3840.
    for (std::int64_t K = 0; K < E && V != 0; ++K) {
      V *= Base;
      if (V > Limit) return false;
    }
  }
  while (Blank(P)) ++P;
  if (P != N) return false;
  if (Negative) V = -V;
  // The sign is already applied, so the two bounds differ by one.
  if (V > Limit - 1 || V < -Limit) return false;
  Result = static_cast<std::int32_t>(V);
  return true;
}

// ---------------------------------------------------------------------------
// Per call of Preprocess

Source_Ptr Start_Of_Processing = 0;
// True while the current line starts with "#". Output_Line then treats the line like a deleted
// one, so it must be reset before each ordinary line is written.
bool Preprocessor_Line = false;

// Either token kind leaves its text in String_Literal_Id, so the callers handle both in the same
// way.
bool Is_String_Token(Token_Type T) { return T == Tok_String_Literal || T == Tok_Operator_Symbol; }

// Bytes that end the raw skip of a line: line ends, the dollar sign, and
// whatever may start a wide character or hide the end of the text.
const std::array<bool, 256> &Stop_Chars(bool Dollar) {
  static const auto Make = [](bool D) {
    std::array<bool, 256> T{};
    for (int C = 128; C < 256; ++C) T[static_cast<std::size_t>(C)] = true;
    T['\n'] = T['\r'] = T['['] = T['\x1b'] = T[static_cast<unsigned char>(Types::EOF_Char)] = true;
    if (D) T['$'] = true;
    return T;
  };
  // Both tables are made once and then shared, which leaves one array lookup per byte for the skip
  // loop.
  static const std::array<bool, 256> With_Dollar = Make(true);
  static const std::array<bool, 256> Without_Dollar = Make(false);
  return Dollar ? With_Dollar : Without_Dollar;
}

// When the rest of the line from Scan_Ptr holds none of the stop
// characters, moves the scanner onto the line end and scans it: the tokens
// in between could not change the output.  False when the tokens must be
// read one by one.
bool Skip_Rest_Of_Line(bool Dollar) {
  const std::array<bool, 256> &Stop = Stop_Chars(Dollar);
  const char *S = Sinput::Source;
  // The loop tests no bound; it relies on the EOF_Char that ends the buffer being a stop
  // character.
  Source_Ptr P = Scan_Ptr;
  while (!Stop[static_cast<unsigned char>(S[P])]) ++P;
  const char C = S[P];
  // An EOF_Char before the last position of the source is not the end of the text. The method then
  // returns false with Scan_Ptr unmoved, and the scanner decides.
  if (C == '\n' || C == '\r' ||
      (C == Types::EOF_Char && P == Sinput::Source_Last(Sinput::Current_Source_File))) {
    // Placing Scan_Ptr on the line end makes the next Scan return that line end as Token, the
    // state callers expect after true.
    Scan_Ptr = P;
    Scan();
    return true;
  }
  return false;
}

// After a line end, Scan_Ptr stands on the first character of the next line
// that is not a blank or a tab.  When that line can be neither a
// preprocessor line nor hold a symbol to replace (or is deleted anyway),
// moves the scanner onto its line end and scans it.
bool Skip_Plain_Line() {
  const char C = Sinput::Source[Scan_Ptr];
  // On false the scanner has not moved, so Preprocess can scan the first token itself and see a
  // "#", a "$" or an empty line.
  if (C == '#' || C == '$' || C == '\f' || C == '\v' || C == '\n' || C == '\r' ||
      C == Types::EOF_Char)
    return false;
  // A dollar sign matters only in a line that is kept; in a deleted line nothing is replaced, so
  // the skip may run across it.
  return Skip_Rest_Of_Line(!Deleting());
}

// Checks the end of a preprocessor line.
void Check_End_Of_Pp_Line() {
  // Only the first extra token is reported. The rest is passed over, so that the caller ends up on
  // a line end as Preprocess later asserts.
  if (Token != Tok_End_Of_Line && Token != Tok_EOF) {
    Error_Msg("extraneous text on preprocessor line", Token_Ptr);
    Go_To_End_Of_Line();
  }
}

void Output_Line(Source_Ptr From, Source_Ptr To) {
  // Both ends are inclusive: From 10 and To 14 make 5 characters, and an empty line arrives with
  // To equal to From - 1, which makes 0.
  const std::size_t Len = To >= From ? static_cast<std::size_t>(To - From + 1) : 0;
  if (Deleting() || Preprocessor_Line) {
    // Blanking is tested before commenting and so wins when both options are set. With neither,
    // nothing is written for the line, not even a line end, and later lines move up in the output.
    if (Opt::Blank_Deleted_Lines) {
      New_EOL_Hook();
    } else if (Opt::Comment_Deleted_Lines) {
      if (Len > 0) {
        Put_Str("--! ");
        Put_Text(Sinput::Source + From, Len);
      } else {
        Put_Str("--!");
      }
      New_EOL_Hook();
    }
  } else {
    Put_Text(Sinput::Source + From, Len);
    New_EOL_Hook();
  }
}

// The value of a symbol in a condition: its table value, "False" for an
// undefined symbol when they count as False, else a message and none.
bool Value_Of_Symbol(Name_Id Symbol, Source_Ptr Ptr, String_Id &Value) {
  // Value is set only when the result is true; callers must test the result before they read it.
  const Symbol_Id Id = Index_Of(Symbol);
  if (Id != No_Symbol) {
    Value = Mapping[Id].Value;
    return true;
  }
  if (Opt::Undefined_Symbols_Are_False) {
    Value = String_False;
    return true;
  }
  // The name must be stored before the call, since the "%" in the message stands for it.
  Err_Vars::Error_Msg_Name_1 = Symbol;
  Error_Msg("unknown symbol %", Ptr);
  return false;
}

// Only S is folded, so Lower_Text must already be in lower case: "TRUE" matches "true", but
// nothing would match "True".
bool Equal_Ignoring_Case(String_Id S, std::string_view Lower_Text) {
  const Int Len = Stringt::String_Length(S);
  if (Len != static_cast<Int>(Lower_Text.size())) return false;
  for (Int J = 1; J <= Len; ++J) {
    const Types::Char_Code C = Stringt::Get_String_Char(S, J);
    // Wide codes are refused first; otherwise the cast to char could cut one down to a letter that
    // happens to match.
    if (C >= 256 || To_Lower(static_cast<char>(C)) != Lower_Text[static_cast<std::size_t>(J - 1)])
      return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Symbols

void Initialize() {
  // Repeated calls do nothing, so the shared string ids made below stay the same for the whole
  // run.
  if (Already_Initialized) return;
  Already_Initialized = true;
  True_Value = Symbol_Data{};
  True_Value.Value = String_Of("True");
  Empty_String = String_Of("");
  String_False = String_Of("False");
  (void)Words();
}

Name_Id Token_Names(int T) {
  // The parameter is a plain int, so values outside the token range are answered here instead of
  // indexing past the array.
  if (T < 0 || T >= Token_Type_Count) return Types::No_Name;
  return Words().Names[static_cast<std::size_t>(T)];
}

// Turns a definition text into a table entry but does not append it. "Debug" gets the value True,
// "Level=3" gets 3 and "Level=" gets an empty value; bad forms go to Osint::Fail.
Symbol_Data Check_Command_Line_Symbol_Definition(std::string_view Definition) {
  Symbol_Data Data;
  std::string_view Symbol = Definition;
  // The first equals sign splits the text. A later one is then part of the value, where it is
  // accepted only between double quotes.
  const std::size_t Eq = Definition.find('=');
  if (Eq == std::string_view::npos) {
    Data = True_Value;
  } else if (Eq == 0) {
    Osint::Fail("invalid symbol definition \"" + std::string(Definition) + "\"");
  } else {
    Symbol = Definition.substr(0, Eq);
    const std::string_view Value = Definition.substr(Eq + 1);
    const bool Quoted = !Value.empty() && Value.front() == '"' && Value.back() == '"';
    if (!Quoted) {
      for (char C : Value)
        if (!Is_Word_Char(C)) Osint::Fail("illegal value \"" + std::string(Value) + "\"");
    }
    Data.Value = String_Of(Value);
  }

  const std::string Quoted_Symbol = "symbol \"" + std::string(Symbol) + "\"";
  if (Symbol.empty() || !Is_Letter(Symbol[0]))
    Osint::Fail(Quoted_Symbol + " does not start with a letter");
  for (std::size_t J = 1; J < Symbol.size(); ++J) {
    const char C = Symbol[J];
    if (C == '_') {
      // The end must be tested before the next character is read. A_1 passes, whereas A_ and A__B
      // are refused.
      if (J + 1 == Symbol.size()) Osint::Fail(Quoted_Symbol + " end with a '_'");
      if (Symbol[J + 1] == '_') Osint::Fail(Quoted_Symbol + " contains consecutive '_'");
    } else if (!Is_Letter(C) && !Is_Digit(C)) {
      Osint::Fail(Quoted_Symbol + " contains illegal character(s)");
    }
  }
  if (Symbol.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    Osint::Fail(Quoted_Symbol.substr(0, 64) + "...\" is too long");

  // The lower-case name is the key for lookups, and Original keeps the spelling for List_Symbols:
  // Debug is found as debug and listed as Debug.
  std::string Lower(Symbol);
  for (char &C : Lower) C = To_Lower(C);
  // This mark keeps Parse_Def_File from replacing the entry.
  Data.On_The_Command_Line = true;
  Data.Symbol = Namet::Name_Find(Lower);
  Data.Original = Namet::Name_Find(Symbol);
  return Data;
}

namespace {

// A hash index of the table, extended as entries are appended.  Entries
// keep their key when overwritten; a table emptied and filled anew is
// noticed at its first or its last indexed entry, and the index is then
// made again.
std::unordered_map<Name_Id, Symbol_Id> Symbol_Index;
// Its size is also the number of entries indexed so far; the key of entry J stands at position J -
// 1.
std::vector<Name_Id> Indexed_Keys;  // the key of each indexed entry

// Both containers must be emptied together, because Index_Of takes the size of one as the state of
// the other.
void Reindex() {
  Symbol_Index.clear();
  Indexed_Keys.clear();
}

}  // namespace

// Returns the number of the first entry with this name, or No_Symbol. It first brings the index up
// to date with the table, so code that appends to Mapping need not report it.
Symbol_Id Index_Of(Name_Id Symbol) {
  const Symbol_Id Last = Mapping.Last();
  Symbol_Id Done = static_cast<Symbol_Id>(Indexed_Keys.size());
  if (Done > Last || (Done > 0 && (Mapping[1].Symbol != Indexed_Keys.front() ||
                                   Mapping[Done].Symbol != Indexed_Keys.back()))) {
    Reindex();
    Done = 0;
  }
  // Only new entries are added: with 3 indexed and 5 in the table, entries 4 and 5 are taken in.
  // On an unchanged table the loop does not run.
  for (Symbol_Id J = Done + 1; J <= Last; ++J) {
    Symbol_Index.emplace(Mapping[J].Symbol, J);  // the first entry of a name wins
    Indexed_Keys.push_back(Mapping[J].Symbol);
  }
  const auto It = Symbol_Index.find(Symbol);
  if (It == Symbol_Index.end()) return No_Symbol;
  // The index may be older than the entry it points to, so a hit counts only if the table still
  // holds the same key.
  if (Mapping[It->second].Symbol == Symbol) return It->second;
  // An entry given another key in place: search the table itself.
  Reindex();
  // The index was just emptied, so this call searches the table in order and the next one builds
  // the index again from entry 1.
  for (Symbol_Id J = 1; J <= Last; ++J)
    if (Mapping[J].Symbol == Symbol) return J;
  return No_Symbol;
}

// Lets a word such as Record serve as a symbol name. It must be called wherever a symbol may
// stand, after the scan and before Token is tested; words like "if" and "and" pass through
// unchanged.
void Change_Reserved_Keyword_To_Symbol() {
  const Word_Tables &W = Words();
  if (Token < Token_Type_Count && W.Convertible[Token]) {
    Token_Name = W.Names[Token];
    Token = Tok_Identifier;
  }
}

// Compares without regard to ASCII case, so True equals TRUE; codes of 256 and above must be
// identical.
bool Matching_Strings(String_Id S1, String_Id S2) {
  const Int Len = Stringt::String_Length(S1);
  if (Len != Stringt::String_Length(S2)) return false;
  for (Int J = 1; J <= Len; ++J) {
    Types::Char_Code C1 = Stringt::Get_String_Char(S1, J);
    Types::Char_Code C2 = Stringt::Get_String_Char(S2, J);
    // The step through unsigned char keeps a byte above 127 from turning negative, which would
    // change its code.
    if (C1 < 256) C1 = static_cast<unsigned char>(To_Lower(static_cast<char>(C1)));
    if (C2 < 256) C2 = static_cast<unsigned char>(To_Lower(static_cast<char>(C2)));
    if (C1 != C2) return false;
  }
  return true;
}

// Reads one definition, name := value, per line until the end of the text. A bad line gives a
// message and is dropped without touching the table, and reading goes on with the next line.
void Parse_Def_File() {
  const char *S = Sinput::Source;

  // Messages are off while the rest of a bad line is scanned, so one mistake is reported once.
  // Token is left on the line end, where the next turn of the loop expects it.
  auto Recover = [] {
    Set_Ignore_Errors(true);
    while (Token != Tok_End_Of_Line && Token != Tok_EOF) Scan();
    Set_Ignore_Errors(false);
  };
  auto Value_End = [&](Source_Ptr P) {
    const char C = S[P];
    return C == ' ' || (C >= 9 && C <= 13) || C == Types::EOF_Char;
  };
  // After a value: only the line end (or a comment before it) may follow.
  auto Value_Ends_Line = [&]() -> bool {
    // False means that the message is out and the line already skipped, so the caller only has to
    // continue without storing the entry.
    if (Token == Tok_End_Of_Line || Token == Tok_EOF) return true;
    Error_Msg("extraneous text in definition", Token_Ptr);
    Recover();
    return false;
  };

  for (;;) {
    Scan();
    if (Token == Tok_EOF) return;
    if (Token == Tok_End_Of_Line) continue;

    Change_Reserved_Keyword_To_Symbol();
    if (Token != Tok_Identifier) {
      Error_Msg("identifier expected", Token_Ptr);
      Recover();
      continue;
    }

    Symbol_Data Data;
    Data.Symbol = Token_Name;
    // The spelling must be taken now: the next Scan moves Token_Ptr and Scan_Ptr away from the
    // name.
    Data.Original = Namet::Name_Find(Source_Text(Token_Ptr, Scan_Ptr));

    Scan();
    if (Token != Tok_Colon_Equal) {
      Error_Msg("`:=` expected", Token_Ptr);
      Recover();
      continue;
    }

    // A value that is a whole run of word characters is taken as written,
    // without asking the scanner what tokens it would make of it (1.2.3 is
    // no malformed real literal here).
    Source_Ptr Q = Scan_Ptr;
    while (S[Q] == ' ' || S[Q] == '\t') ++Q;
    Source_Ptr R = Q;
    while (Is_Word_Char(S[R])) ++R;

    // The run counts only if it is not empty and a blank, a line end or the end of the text
    // follows. 1.2.3 is taken here; 16#FF# stops at its "#" and goes to the scanner below.
    if (R > Q && Value_End(R)) {
      Data.Value = String_Of(std::string_view(S + Q, static_cast<std::size_t>(R - Q)));
      // The scanner has not seen the value, so it is moved past it by hand before the next token
      // is read.
      Scan_Ptr = R;
      Scan();
      if (!Value_Ends_Line()) continue;
    } else {
      Scan();
      // The literal is stored as spelled, not as a number: 16#FF# stays that text, and
      // Integer_Value turns it into 255 when a condition compares it.
      if (Token == Tok_Integer_Literal) {
        Data.Value = String_Of(std::string_view(S + Token_Ptr, static_cast<std::size_t>(Scan_Ptr - Token_Ptr)));
        Scan();
        if (!Value_Ends_Line()) continue;
      } else if (Is_String_Token(Token)) {
        // The flag makes Value_Image put the quotes back and makes Expression refuse to compare
        // the symbol with an integer.
        Data.Value = String_Literal_Id;
        Data.Is_A_String = true;
        Scan();
        if (!Value_Ends_Line()) continue;
      } else if (Token == Tok_End_Of_Line || Token == Tok_EOF) {
        // A name with nothing after the ":=" is a valid definition with an empty value.
        Data.Value = Empty_String;
      } else {
        Source_Ptr P = Token_Ptr;
        while (Is_Word_Char(S[P])) ++P;
        // P stands on the first character that cannot belong to a value, so the message points
        // exactly there.
        if (!Value_End(P)) {
          Error_Msg("illegal character", P);
          Recover();
          continue;
        }
        Data.Value = String_Of(std::string_view(S + Token_Ptr, static_cast<std::size_t>(P - Token_Ptr)));
        Scan_Ptr = P;
        Scan();
        if (!Value_Ends_Line()) continue;
      }
    }

    // A later definition replaces an earlier one in place and keeps its position and key. If the
    // entry came from the command line, the one read here is dropped without a message.
    const Symbol_Id Id = Index_Of(Data.Symbol);
    if (Id == No_Symbol)
      Mapping.Append(Data);
    else if (!Mapping[Id].On_The_Command_Line)
      Mapping[Id] = Data;
  }
}

void List_Symbols(std::string_view Foreword) {
  if (Mapping.Last() < 1) return;

  if (!Foreword.empty()) {
    Output::Write_Eol();
    Output::Write_Line(Foreword);
    for (std::size_t J = 0; J < Foreword.size(); ++J) Output::Write_Char('=');
  }

  // Entry numbers are sorted, not the entries, because Index_Of relies on the order of the table.
  std::vector<Symbol_Id> Order;
  for (Symbol_Id J = 1; J <= Mapping.Last(); ++J) Order.push_back(J);
  std::stable_sort(Order.begin(), Order.end(), [](Symbol_Id A, Symbol_Id B) {
    const std::string_view NA = Namet::Name_Spelling(Mapping[A].Symbol);
    const std::string_view NB = Namet::Name_Spelling(Mapping[B].Symbol);
    // Comparing as unsigned bytes puts names with bytes above 127 after the ASCII ones, whether or
    // not char is signed.
    return std::lexicographical_compare(
        NA.begin(), NA.end(), NB.begin(), NB.end(), [](char X, char Y) {
          return static_cast<unsigned char>(X) < static_cast<unsigned char>(Y);
        });
  });

  // Starting at 7 keeps the column wider than its heading when all names are short.
  Int Max_L = 7;
  for (Symbol_Id J : Order) Max_L = std::max(Max_L, Namet::Length_Of_Name(Mapping[J].Original));

  Output::Write_Eol();
  Output::Write_Str("Symbol");
  // The heading has six letters, so this puts the values at offset Max_L + 1. With Max_L 7, two
  // blanks follow "Symbol", and a name of three letters gets five below.
  Output::Write_Spaces(Max_L - 5);
  Output::Write_Str("Value");
  Output::Write_Eol();
  Output::Write_Str("------");
  Output::Write_Spaces(Max_L - 5);
  Output::Write_Str("------");
  Output::Write_Eol();

  for (Symbol_Id J : Order) {
    const Symbol_Data &Data = Mapping[J];
    Output::Write_Str(Namet::Name_Spelling(Data.Original));
    Output::Write_Spaces(Max_L - Namet::Length_Of_Name(Data.Original) + 1);
    Output::Write_Str(Value_Image(Data));
    Output::Write_Eol();
  }
  Output::Write_Eol();
}

// ---------------------------------------------------------------------------
// Conditions and the pass

void Setup_Hooks(Error_Msg_Proc Error_Msg, Scan_Proc Scan, Set_Ignore_Errors_Proc Set_Ignore_Errors,
                 Put_Char_Proc Put_Char, New_EOL_Proc New_EOL) {
  // Conditions and definitions use the strings that Initialize makes, so a wrong order is caught
  // here and not at the first lookup.
  Types::Assert(Already_Initialized, "Prep.Initialize must run before Prep.Setup_Hooks");
  Error_Msg_Hook = Error_Msg;
  Scan_Hook = Scan;
  Set_Ignore_Errors_Hook = Set_Ignore_Errors;
  Put_Char_Hook = Put_Char;
  New_EOL_Hook = New_EOL;
}

// Setup_Hooks does not touch this hook. A caller that installs new output hooks must also set or
// clear this one, or text keeps going to the old place.
void Set_Put_Text_Hook(Put_Text_Proc Put_Text) { Put_Text_Hook = Put_Text; }

// Looking at the last state is enough, because an IF opened inside deleted text is itself marked
// as deleting. No_Deletion turns this off, so the text of every branch is kept.
bool Deleting() {
  return !Opt::No_Deletion && Pp_States.Last() >= 1 && Pp_States[Pp_States.Last()].Deleting;
}

void Go_To_End_Of_Line() {
  // Without this test a call made on a line end would read on through the whole next line.
  if (Token == Tok_End_Of_Line || Token == Tok_EOF) return;
  // While messages are dropped, the tokens of the rest of the line do not
  // matter.
  if (Ignoring && Skip_Rest_Of_Line(false)) return;
  while (Token != Tok_End_Of_Line && Token != Tok_EOF) Scan();
}

namespace {
// Conditions nested deeper than this (parentheses and "not") are refused
// rather than read at the cost of the stack.
constexpr int Max_Condition_Depth = 1000;
// Counts the calls of Expression now active, across all levels of the recursion.
int Condition_Depth = 0;
// The destructor lowers the count on every way out of Expression, so the early return leaves it
// correct too.
struct Depth_Guard {
  Depth_Guard() { ++Condition_Depth; }
  ~Depth_Guard() { --Condition_Depth; }
};
}  // namespace

// Reads one condition from the current token and leaves Token on the first one that does not
// belong to it. With Evaluate_It false the syntax is still checked, but no symbol is looked up, so
// unknown ones give no message. Complemented tells that the text follows a NOT, where AND and OR
// are refused.
bool Expression(bool Evaluate_It, bool Complemented) {
  const Depth_Guard Guard;
  // Level 1000 is still read and level 1001 is refused. Moving to the line end gives the outer
  // calls no further operators to read.
  if (Condition_Depth > Max_Condition_Depth) {
    Error_Msg("condition nested too deeply", Token_Ptr);
    Go_To_End_Of_Line();
    return false;
  }
  bool Evaluation = Evaluate_It;
  bool Final_Result = false;
  Operator Current_Operator = Operator::None;

  for (;;) {
    Change_Reserved_Keyword_To_Symbol();
    bool Current_Result = false;

    switch (Token) {
      case Tok_Left_Paren:
        Scan();
        // Parentheses start a fresh level with Complemented false, which is why NOT (A and B) is
        // accepted.
        Current_Result = Expression(Evaluation, false);
        if (Token == Tok_Right_Paren)
          Scan();
        else
          Error_Msg("`)` expected", Token_Ptr);
        break;

      case Tok_Not:
        Scan();
        // The inner call also reads any AND or OR after the operand, and this is how NOT A and B
        // comes to be reported.
        Current_Result = !Expression(Evaluation, true);
        break;

      case Tok_Identifier: {
        // Name and position are saved because the scans below overwrite them, while the value is
        // looked up and messages are placed later.
        const Name_Id Symbol1 = Token_Name;
        const Source_Ptr Symbol1_Ptr = Token_Ptr;
        Scan();

        if (Token == Tok_Apostrophe) {
          Scan();
          if (Token == Tok_Identifier && Token_Name == Snames::Name_Defined)
            Scan();
          else
            Error_Msg("identifier `Defined` expected", Token_Ptr);
          // Only presence in the table counts, so the test works for any value and gives no
          // message for an unknown symbol.
          if (Evaluation) Current_Result = Index_Of(Symbol1) != No_Symbol;

        } else if (Token == Tok_Equal || Token == Tok_Less || Token == Tok_Less_Equal ||
                   Token == Tok_Greater || Token == Tok_Greater_Equal ||
                   Token == Tok_Not_Equal) {
          const Token_Type Relop = Token;
          Scan();
          Change_Reserved_Keyword_To_Symbol();

          if (Relop == Tok_Not_Equal) {
            // "/=" is no operator of conditions.
            Error_Msg("literal integer, symbol or literal string expected", Token_Ptr);

          } else if (Token == Tok_Integer_Literal) {
            const Uintp::Uint Lit = Int_Literal_Value;
            // The missing value must be ruled out before the range is tested.
            const bool Fits = Lit != Uintp::No_Uint && Uintp::UI_Is_In_Int_Range(Lit);
            if (!Fits) {
              Error_Msg("integer literal too large", Token_Ptr);
            } else if (Evaluation) {
              const std::int32_t Right = Uintp::UI_To_Int(Lit);
              const Symbol_Id Id = Index_Of(Symbol1);
              // Set once for the three messages below, each of which shows it in place of "%".
              Err_Vars::Error_Msg_Name_1 = Symbol1;
              // This comparison asks the table directly, not Value_Of_Symbol, so an undefined
              // symbol is an error here even when undefined symbols count as False.
              if (Id == No_Symbol) {
                Error_Msg("unknown symbol %", Symbol1_Ptr);
              } else if (Mapping[Id].Is_A_String) {
                Error_Msg("symbol % value is not integer", Symbol1_Ptr);
              } else {
                std::int32_t Left;
                if (!Integer_Value(String_Text(Mapping[Id].Value), Left)) {
                  Error_Msg("symbol % value is not an integer", Symbol1_Ptr);
                } else {
                  switch (Relop) {
                    case Tok_Equal: Current_Result = Left == Right; break;
                    case Tok_Less: Current_Result = Left < Right; break;
                    case Tok_Less_Equal: Current_Result = Left <= Right; break;
                    case Tok_Greater: Current_Result = Left > Right; break;
                    // Only ">=" can arrive here, since "/=" was turned away above and the others
                    // have their own cases.
                    default: Current_Result = Left >= Right; break;
                  }
                }
              }
            }
            // The literal is consumed whether or not it was evaluated, so the reading position
            // does not depend on Evaluation.
            Scan();

          } else if (Relop != Tok_Equal) {
            Error_Msg("number expected", Token_Ptr);

          } else if (Token == Tok_Identifier) {
            const Name_Id Symbol2 = Token_Name;
            const Source_Ptr Symbol2_Ptr = Token_Ptr;
            Scan();
            if (Evaluation) {
              String_Id V1, V2;
              // Both symbols are looked up before either result is tested, so two unknown names
              // give two messages.
              const bool Has1 = Value_Of_Symbol(Symbol1, Symbol1_Ptr, V1);
              const bool Has2 = Value_Of_Symbol(Symbol2, Symbol2_Ptr, V2);
              if (Has1 && Has2) Current_Result = Matching_Strings(V1, V2);
            }

          } else if (Is_String_Token(Token)) {
            const String_Id Literal = String_Literal_Id;
            if (Evaluation) {
              String_Id V1;
              if (Value_Of_Symbol(Symbol1, Symbol1_Ptr, V1))
                Current_Result = Matching_Strings(V1, Literal);
            }
            Scan();

          } else {
            Error_Msg("literal integer, symbol or literal string expected", Token_Ptr);
          }

        } else if (Evaluation) {
          String_Id V1;
          // A symbol standing alone must hold True or False in any case; another value gives a
          // message and counts as False.
          if (Value_Of_Symbol(Symbol1, Symbol1_Ptr, V1)) {
            if (Equal_Ignoring_Case(V1, "true")) {
              Current_Result = true;
            } else if (Equal_Ignoring_Case(V1, "false")) {
              Current_Result = false;
            } else {
              Err_Vars::Error_Msg_Name_1 = Symbol1;
              Error_Msg("value of symbol % is not True or False", Symbol1_Ptr);
            }
          }
        }
        break;
      }

      default:
        // The token is not consumed; Check_End_Of_Pp_Line or the enclosing call deals with it.
        Error_Msg("`(`, NOT or symbol expected", Token_Ptr);
        break;
    }

    // Results combine from left to right without precedence, which is enough because mixing AND
    // and OR on one level is reported as an error.
    switch (Current_Operator) {
      case Operator::None: Final_Result = Current_Result; break;
      case Operator::Op_Or: Final_Result = Final_Result || Current_Result; break;
      case Operator::Op_And: Final_Result = Final_Result && Current_Result; break;
    }

    if (Token == Tok_And) {
      if (Complemented)
        Error_Msg("mixing NOT and AND is not allowed, parentheses are required", Token_Ptr);
      else if (Current_Operator == Operator::Op_Or)
        Error_Msg("mixing OR and AND is not allowed", Token_Ptr);
      Current_Operator = Operator::Op_And;
      Scan();
      if (Token == Tok_Then) {
        Scan();
        // After AND THEN a false left side settles the result, so the rest is only parsed.
        // X'Defined and then X = 3 therefore gives no message when X is unknown.
        if (!Final_Result) Evaluation = false;
      }
    } else if (Token == Tok_Or) {
      if (Complemented)
        Error_Msg("mixing NOT and OR is not allowed, parentheses are required", Token_Ptr);
      else if (Current_Operator == Operator::Op_And)
        Error_Msg("mixing AND and OR is not allowed", Token_Ptr);
      Current_Operator = Operator::Op_Or;
      Scan();
      if (Token == Tok_Else) {
        Scan();
        // The mirror case: once the left side of OR ELSE is true, nothing to the right can change
        // the result.
        if (Final_Result) Evaluation = false;
      }
    } else {
      return Final_Result;
    }
  }
}

// Processes the text from Scan_Ptr to its end. Each turn of the outer loop handles one line, with
// Token on its first token, and must leave Token on a line end or the end of the text before the
// line is written.
void Preprocess() {
  // Marks the first character not yet written; it moves on after each replaced symbol and at each
  // new line.
  Start_Of_Processing = Scan_Ptr;
  Set_Ignore_Errors(false);
  Scan();

  while (Token != Tok_EOF) {
    Preprocessor_Line = false;

    if (Token == Tok_End_Of_Line) {
      // An empty line.
    } else if (Token == Tok_Special && Special_Character == '#') {
      Preprocessor_Line = true;
      Scan();

      switch (Token) {
        case Tok_If: {
          const Source_Ptr If_Ptr = Token_Ptr;
          Scan();
          // Must be read before the new state is appended, because Deleting looks at the last
          // state.
          const bool Was_Deleting = Deleting();
          const bool Cond = Expression(!Was_Deleting, false);
          if (Token == Tok_Then) Scan();
          Check_End_Of_Pp_Line();
          Pp_State State;
          State.If_Ptr = If_Ptr;
          State.Else_Ptr = 0;
          State.Deleting = Was_Deleting || !Cond;
          // Inside deleted text Match_Seen starts out true, so no ELSIF or ELSE of this IF can
          // switch output back on.
          State.Match_Seen = Was_Deleting || Cond;
          // The state is added even after a faulty condition, so that the matching END IF still
          // finds its IF.
          Pp_States.Append(State);
          break;
        }

        case Tok_Elsif: {
          bool Cond;
          const Int Top = Pp_States.Last();
          if (Top == 0 || Pp_States[Top].Else_Ptr != 0) {
            Error_Msg("no IF for this ELSIF", Token_Ptr);
            Cond = false;
          } else {
            // The condition is evaluated only if no earlier branch was taken; otherwise it is just
            // checked for syntax.
            Cond = !Pp_States[Top].Match_Seen;
          }
          Scan();
          Cond = Expression(Cond, false);
          if (Token == Tok_Then) Scan();
          Check_End_Of_Pp_Line();
          if (Top > 0) {
            Pp_State &State = Pp_States[Top];
            // With A false, B true and C true, the branches if A, elsif B, elsif C and else get
            // Deleting true, false, true, true. When nothing has matched yet and Cond is false,
            // Deleting simply stays true.
            if (State.Match_Seen) {
              State.Deleting = true;
            } else if (Cond) {
              State.Match_Seen = true;
              State.Deleting = false;
            }
          }
          break;
        }

        case Tok_Else: {
          const Int Top = Pp_States.Last();
          if (Top == 0)
            Error_Msg("no IF for this ELSE", Token_Ptr);
          else if (Pp_States[Top].Else_Ptr != 0)
            Error_Msg("duplicate ELSE line", Token_Ptr);
          if (Top > 0) {
            Pp_State &State = Pp_States[Top];
            // The first ELSE sets Match_Seen, so the text after a duplicate one is deleted.
            if (State.Match_Seen) {
              State.Deleting = true;
            } else {
              State.Match_Seen = true;
              State.Deleting = false;
            }
            // A value other than 0 means that ELSE was seen. The position cannot be 0, because the
            // "#" stands before it.
            State.Else_Ptr = Token_Ptr;
          }
          Scan();
          Check_End_Of_Pp_Line();
          break;
        }

        case Tok_End: {
          const Int Top = Pp_States.Last();
          if (Top == 0) Error_Msg("no IF for this END", Token_Ptr);
          Scan();
          if (Token != Tok_If) {
            Error_Msg("IF expected", Token_Ptr);
          } else {
            Scan();
            if (Token != Tok_Semicolon) {
              Error_Msg("`;` Expected", Token_Ptr);
            } else {
              Scan();
              Check_End_Of_Pp_Line();
            }
          }
          Go_To_End_Of_Line();
          // The IF is closed even when the END line is malformed, so one mistake does not upset
          // the nesting of the lines that follow.
          if (Top > 0) Pp_States.Decrement_Last();
          break;
        }

        default: {
          const Int Top = Pp_States.Last();
          // The message names only the directives still allowed here; the open states stay as they
          // are.
          if (Top == 0)
            Error_Msg("IF expected", Token_Ptr);
          else if (Pp_States[Top].Else_Ptr == 0)
            Error_Msg("IF, ELSIF, ELSE, or `END IF` expected", Token_Ptr);
          else
            Error_Msg("IF or `END IF` expected", Token_Ptr);
          Go_To_End_Of_Line();
          break;
        }
      }

    } else {
      // An ordinary line: the scanner's messages do not matter here.
      Set_Ignore_Errors(true);
      if (Deleting()) {
        Go_To_End_Of_Line();
      } else if ((Token == Tok_Special && Special_Character == '$') || !Skip_Rest_Of_Line(true)) {
        while (Token != Tok_End_Of_Line && Token != Tok_EOF) {
          if (Token == Tok_Special && Special_Character == '$') {
            const Source_Ptr Dollar_Ptr = Token_Ptr;
            Scan();
            Change_Reserved_Keyword_To_Symbol();
            // The name must follow the dollar sign directly, so "$ X" stays as written. So does an
            // unknown name, since Start_Of_Processing does not move.
            if (Token == Tok_Identifier && Token_Ptr == Dollar_Ptr + 1) {
              // A name cut to the buffer is no symbol's, whatever it starts with.
              const Symbol_Id Id = Token_Name_Cut ? No_Symbol : Index_Of(Token_Name);
              if (Id != No_Symbol) {
                // For "A := $N;" with N holding 5, this writes "A := ", then the value 5 follows,
                // and Output_Line later adds the rest, ";".
                if (Dollar_Ptr > Start_Of_Processing)
                  Put_Text(Sinput::Source + Start_Of_Processing,
                           static_cast<std::size_t>(Dollar_Ptr - Start_Of_Processing));
                Start_Of_Processing = Scan_Ptr;
                Put_Str(Value_Image(Mapping[Id]));
              }
            }
            if (Token != Tok_End_Of_Line && Token != Tok_EOF) Scan();
          } else {
            Scan();
          }
        }
      }
      Set_Ignore_Errors(false);
    }

    Types::Assert(Token == Tok_End_Of_Line || Token == Tok_EOF,
                  "a preprocessed line must end at a line end");
    // Token_Ptr is on the line end, so the last character of the line stands just before it.
    Output_Line(Start_Of_Processing, Token_Ptr - 1);

    // The next line: its first token, unless the line is plain text, which
    // is written out at once (and so are the plain lines after it).
    while (Token == Tok_End_Of_Line) {
      const char *S = Sinput::Source;
      // CR followed by LF counts as one line end: with CR at 20 and LF at 21 the next line starts
      // at 22. Scan_Ptr would not do, as it stands past the leading blanks and the indentation
      // would be lost.
      Start_Of_Processing = Token_Ptr + ((S[Token_Ptr] == '\r' && S[Token_Ptr + 1] == '\n') ? 2 : 1);
      Set_Ignore_Errors(true);
      const bool Plain = Skip_Plain_Line();
      if (!Plain) Scan();
      Set_Ignore_Errors(false);
      // Token is now the first token of a line that needs a closer look, which is what the outer
      // loop expects.
      if (!Plain) break;
      // The line before may have been a directive; without the reset this plain line would be
      // treated as one and not written out as text.
      Preprocessor_Line = false;
      Output_Line(Start_Of_Processing, Token_Ptr - 1);
    }
  }

  // Runs from the innermost open IF outwards, with one message at the position of each.
  for (Int J = Pp_States.Last(); J >= 1; --J)
    Error_Msg("no `END IF` for this IF", Pp_States[J].If_Ptr);
}

}  // namespace Prep
