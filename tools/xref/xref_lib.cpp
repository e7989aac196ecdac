#include "tools/xref/xref_lib.hpp"

#include <dirent.h>
#include <glob.h>
#include <regex.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "paths/osint.hpp"

namespace Xref_Lib {

using namespace Xr_Tabls;

namespace {

constexpr char EOF_Char = Types::EOF_Char;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char HT = '\t';

// The character at P; EOF beyond the text.
char At(std::string_view S, std::size_t P) {
  return P < S.size() ? S[P] : EOF_Char;
}

// Passes one character, never the end of the text.
void Pass(std::string_view S, std::size_t &P) {
  if (At(S, P) != EOF_Char)
    ++P;
}

bool Is_Digit(char C) {
  return C >= '0' && C <= '9';
}

bool Above_Blank(char C) {
  return static_cast<unsigned char>(C) > ' ';
}

bool Is_Blank(char C) {
  return C == ' ' || C == HT;
}

std::string Lower_Case(std::string_view S) {
  std::string L(S);
  for (char &C : L)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C + 32);
  return L;
}

// The integer value of a line or column of a pattern.
Nat Integer_Value(std::string_view S) {
  std::size_t F = 0, L = S.size();
  while (F < L && S[F] == ' ')
    ++F;
  while (L > F && S[L - 1] == ' ')
    --L;
  S = S.substr(F, L - F);
  if (!S.empty() && S.front() == '+')
    S.remove_prefix(1);
  if (S.empty() || !Is_Digit(S.front()) || !Is_Digit(S.back()))
    throw Invalid_Argument();
  long long V = 0;
  for (std::size_t J = 0; J < S.size(); ++J) {
    if (S[J] == '_' && Is_Digit(S[J + 1]) && Is_Digit(S[J - 1]))
      continue;
    if (!Is_Digit(S[J]))
      throw Invalid_Argument();
    V = V * 10 + (S[J] - '0');
    if (V > INT_MAX)
      throw Invalid_Argument();
  }
  return static_cast<Nat>(V);
}

bool Is_Identifier(std::string_view S) {
  if (S.empty())
    return false;
  for (char C : S)
    if (!(Is_Digit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'))
      return false;
  return true;
}

// Glob syntax as a regular expression: '*' any text, '?' any character,
// a backslash the next character literally, brackets as they are.
std::optional<std::string> Glob_To_Regex(std::string_view G) {
  std::string R;
  for (std::size_t J = 0; J < G.size(); ++J) {
    const char C = G[J];
    if (C == '*') {
      R += ".*";
    } else if (C == '?') {
      R += '.';
    } else if (C == '\\') {
      if (J + 1 >= G.size())
        return std::nullopt;
      ++J;
      // Escapes only what is special; an escaped letter or digit would
      // mean something else, or nothing, to the matcher.
      if (!Is_Identifier(G.substr(J, 1)))
        R += '\\';
      R += G[J];
    } else if (C == '[') {
      const std::size_t Close = G.find(']', J + 2);
      if (Close == std::string_view::npos)
        return std::nullopt;
      R += G.substr(J, Close - J + 1);
      J = Close;
    } else if (std::strchr(".^$+(){}|", C) != nullptr) {
      R += '\\';
      R += C;
    } else {
      R += C;
    }
  }
  return R;
}

} // namespace

// ===========================================================================
// Patterns

struct Name_Matcher::Regex {
  regex_t Re;
};

Name_Matcher::~Name_Matcher() {
  Release();
}

void Name_Matcher::Release() {
  if (Compiled && !Wildcard && !Plain)
    regfree(&R->Re);
  Compiled = false;
  Wildcard = false;
  Prefix_Only = false;
  Plain = false;
}

namespace {

constexpr int Any_Text = -1;
constexpr int Any_Char = -2;

char Fold_Char(char C, bool Fold) {
  return Fold && C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
}

// Whole-name match of a glob without brackets, '*' backtracking to the
// last star only, so the cost stays linear in practice.
bool Wildcard_Match(const std::vector<int> &G, std::string_view Name, bool Fold) {
  std::size_t P = 0, N = 0;
  std::size_t Star_P = std::string_view::npos, Star_N = 0;
  while (N < Name.size()) {
    if (P < G.size() && G[P] == Any_Text) {
      Star_P = P++;
      Star_N = N;
    } else if (P < G.size() &&
               (G[P] == Any_Char || static_cast<char>(G[P]) == Fold_Char(Name[N], Fold))) {
      ++P;
      ++N;
    } else if (Star_P != std::string_view::npos) {
      P = Star_P + 1;
      N = ++Star_N;
    } else {
      return false;
    }
  }
  while (P < G.size() && G[P] == Any_Text)
    ++P;
  return P == G.size();
}

} // namespace

bool Name_Matcher::Compile(std::string_view Expression, bool Glob, bool Case_Sensitive) {
  Release();
  std::optional<std::string> Source;
  if (Glob)
    Source = Glob_To_Regex(Expression);
  else
    Source = std::string(Expression);
  if (!Source)
    return false;
  Fold = !Case_Sensitive;
  Plain = Fold && Is_Identifier(Expression);
  Lower = Plain ? Lower_Case(Expression) : std::string();
  if (Plain) {
    // Letters, digits and underscores mean themselves to either syntax:
    // the name is compared directly, without a regular expression.
    Compiled = true;
    return true;
  }
  Wildcard = Glob && Expression.find('[') == std::string_view::npos;
  if (Wildcard) {
    Glob_Chars.clear();
    for (std::size_t J = 0; J < Expression.size(); ++J) {
      const char C = Expression[J];
      if (C == '*')
        Glob_Chars.push_back(Any_Text);
      else if (C == '?')
        Glob_Chars.push_back(Any_Char);
      else if (C == '\\')
        Glob_Chars.push_back(static_cast<unsigned char>(Fold_Char(Expression[++J], Fold)));
      else
        Glob_Chars.push_back(static_cast<unsigned char>(Fold_Char(C, Fold)));
    }
    Prefix_Only = !Glob_Chars.empty() && Glob_Chars.back() == Any_Text &&
                  std::none_of(Glob_Chars.begin(), Glob_Chars.end() - 1,
                               [](int G) { return G == Any_Text || G == Any_Char; });
    Compiled = true;
    return true;
  }
  if (!R)
    R = std::make_unique<Regex>();
  const std::string Anchored = "^(" + *Source + ")$";
  const int Flags = REG_EXTENDED | REG_NOSUB | (Case_Sensitive ? 0 : REG_ICASE);
  if (regcomp(&R->Re, Anchored.c_str(), Flags) != 0)
    return false;
  Compiled = true;
  return true;
}

bool Name_Matcher::Match(std::string_view Name) const {
  if (!Compiled)
    return false;
  if (Plain) {
    if (Name.size() != Lower.size())
      return false;
    for (std::size_t J = 0; J < Name.size(); ++J)
      if (Fold_Char(Name[J], true) != Lower[J])
        return false;
    return true;
  }
  if (Prefix_Only) {
    const std::size_t N = Glob_Chars.size() - 1;
    if (Name.size() < N)
      return false;
    for (std::size_t J = 0; J < N; ++J)
      if (static_cast<char>(Glob_Chars[J]) != Fold_Char(Name[J], Fold))
        return false;
    return true;
  }
  if (Wildcard)
    return Wildcard_Match(Glob_Chars, Name, Fold);
  regmatch_t M[1];
  M[0].rm_so = 0;
  M[0].rm_eo = static_cast<regoff_t>(Name.size());
  // The names read from a file hold no NUL; REG_STARTEND bounds the match.
  return regexec(&R->Re, Name.data(), 1, M, REG_STARTEND) == 0;
}

namespace {

// Compiles the name part of a pattern; an ill-formed one matches itself.
std::unique_ptr<Name_Matcher> Name_Expression(std::string_view Name, bool Glob) {
  auto M = std::make_unique<Name_Matcher>();
  if (M->Compile(Name, Glob, false))
    return M;
  std::string Escaped;
  Escaped.reserve(Name.size() * 2);
  for (char C : Name) {
    Escaped += '\\';
    Escaped += C;
  }
  (void)M->Compile(Escaped, true, false);
  return M;
}

} // namespace

void Add_Entity(Search_Pattern &Pattern, std::string_view Entity, bool Glob) {
  const std::size_t File_Start_Colon = Entity.find(':');
  if (File_Start_Colon == std::string_view::npos) {
    Pattern.Entity = Name_Expression(Entity, Glob);
    Pattern.Initialized = true;
    Set_Default_Match(true);
    return;
  }

  const std::string_view Name = Entity.substr(0, File_Start_Colon);
  std::size_t File_Start;
  if ((Glob && Name.find('.') != std::string_view::npos) ||
      (!Glob && Name.find("\\.") != std::string_view::npos)) {
    auto M = std::make_unique<Name_Matcher>();
    (void)M->Compile(".*", false, true);
    Pattern.Entity = std::move(M);
    Pattern.Initialized = true;
    File_Start = 0;
  } else {
    Pattern.Entity = Name_Expression(Name, Glob);
    Pattern.Initialized = true;
    File_Start = File_Start_Colon + 1;
  }

  std::size_t Line_Start = Entity.find(':', File_Start);
  // A drive letter: one character, ':' and a backslash.
  if (Line_Start != std::string_view::npos && Line_Start - File_Start == 1 &&
      Line_Start + 1 < Entity.size() && Entity[Line_Start + 1] == '\\')
    Line_Start = Entity.find(':', Line_Start + 1);

  Nat Line_Num = 0, Col_Num = 0;
  std::size_t File_End = Entity.size();
  if (Line_Start != std::string_view::npos) {
    File_End = Line_Start;
    if (Line_Start + 1 < Entity.size()) {
      std::size_t Col_Start = Entity.find(':', Line_Start + 1);
      if (Col_Start == std::string_view::npos)
        Col_Start = Entity.size();
      if (Col_Start > Line_Start + 1)
        Line_Num = Integer_Value(Entity.substr(Line_Start + 1, Col_Start - Line_Start - 1));
      if (Col_Start + 1 < Entity.size())
        Col_Num = Integer_Value(Entity.substr(Col_Start + 1));
    }
  }

  std::string File_Name(Entity.substr(File_Start, File_End - File_Start));
  Osint::Canonical_Case_File_Name(File_Name);
  Pattern.File_Ref = Add_To_Xref_File(File_Name, true, false, "", 0);
  Add_Line(Pattern.File_Ref, Line_Num, Col_Num);
  (void)Add_To_Xref_File(ALI_File_Name(File_Name), false, true, "", 0);
}

namespace {

void Add_Xref_File_Internal(const std::string &File) {
  if (File.size() >= 4 && Has_ALI_Suffix(File, false)) {
    (void)Add_To_Xref_File(File, false, true, "", 0);
  } else {
    (void)Add_To_Xref_File(File, true, false, "", 0);
    (void)Add_To_Xref_File(ALI_File_Name(File), false, true, "", 0);
  }
}

// The entry names of a directory, in name order; nothing when it cannot be
// read.
std::optional<std::vector<std::string>> Directory_Entries(const std::string &Dir) {
  DIR *D = ::opendir(Dir.empty() ? "." : Dir.c_str());
  if (D == nullptr)
    return std::nullopt;
  std::vector<std::string> Names;
  while (struct dirent *E = ::readdir(D))
    Names.emplace_back(E->d_name);
  ::closedir(D);
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace

void Add_Xref_File(std::string_view File) {
  const std::string F(File);
  if (F.find_first_of("*?") == std::string::npos) {
    Add_Xref_File_Internal(F);
    return;
  }
  glob_t G;
  if (::glob(F.c_str(), 0, nullptr, &G) == 0)
    for (std::size_t J = 0; J < G.gl_pathc; ++J)
      Add_Xref_File_Internal(G.gl_pathv[J]);
  ::globfree(&G);
}

void Find_ALI_Files() {
  Reset_Obj_Dir();
  for (;;) {
    const std::string Dir = Next_Obj_Dir();
    if (Dir.empty())
      return;
    const auto Names = Directory_Entries(Dir);
    if (!Names)
      continue;
    for (const std::string &N : *Names)
      if (Has_ALI_Suffix(N, true))
        (void)Add_To_Xref_File(N, false, false, "", 0);
  }
}

std::string Default_Project_File(std::string_view Dir_Name) {
  const auto Names = Directory_Entries(std::string(Dir_Name));
  if (!Names)
    return std::string();
  for (const std::string &N : *Names)
    if (N.size() >= 4 && N.compare(N.size() - 4, 4, ".adp") == 0)
      return N;
  return std::string();
}

// ===========================================================================
// Line primitives

std::size_t Parse_EOL(std::string_view Source, std::size_t Ptr, bool Skip_Continuation_Line) {
  for (;;) {
    char C = At(Source, Ptr);
    while (C != CR && C != LF && C != EOF_Char)
      C = At(Source, ++Ptr);
    if (C != EOF_Char) {
      ++Ptr;
      const char Now = At(Source, Ptr);
      if ((Now == CR || Now == LF) && Now != C)
        ++Ptr;
    }
    if (Skip_Continuation_Line && At(Source, Ptr) == '.')
      continue;
    return Ptr;
  }
}

namespace {

// Parse_Number where the reader calls it for every position: in a buffer
// of the reader, which ends with the end-of-file character (and, as the
// text of a string, with a NUL after it), neither blank nor digit, so that
// the scan needs no bound.
inline Nat Read_Number(std::string_view Buffer, std::size_t &Ptr) {
  const char *const B = Buffer.data();
  std::size_t P = Ptr;
  while (Is_Blank(B[P]))
    ++P;
  long long Value = 0;
  for (unsigned D; (D = static_cast<unsigned char>(B[P]) - unsigned{'0'}) < 10; ++P)
    Value = std::min<long long>(Value * 10 + D, INT_MAX);
  Ptr = P;
  return static_cast<Nat>(Value);
}

// Read (text, Ptr) for a text that may not end as the reader's buffers do:
// in Source itself when it does (the first end-of-file character stops
// every scan of the reader), else in a copy of it that does, at the same
// positions. Ptr lies in Source.
template <typename Scan> auto Scan_Bounded(std::string_view Source, std::size_t &Ptr, Scan &&Read) {
  if (Source.back() == EOF_Char)
    return Read(Source, Ptr);
  std::string Copy(Source);
  Copy += EOF_Char;
  return Read(std::string_view(Copy), Ptr);
}

} // namespace

Nat Parse_Number(std::string_view Source, std::size_t &Ptr) {
  if (Ptr >= Source.size())
    return 0;
  return Scan_Bounded(Source, Ptr, Read_Number);
}

namespace {

// What a character is to a token: part of it, its end outside quotes, its
// end anywhere (a control character, the end of file among them), or a
// quote.
enum Token_Class : unsigned char { Token_Part, Token_End_Unquoted, Token_End, Token_Quote };

struct Token_Classes {
  Token_Class Of[256];
  constexpr Token_Classes() : Of() {
    for (unsigned C = 0; C < 256; ++C)
      Of[C] = C < ' ' ? Token_End : Token_Part;
    for (const unsigned char C : {' ', '<', '{', '[', '=', '('})
      Of[C] = Token_End_Unquoted;
    Of[static_cast<unsigned char>('"')] = Token_Quote;
    Of[static_cast<unsigned char>('\'')] = Token_Quote;
  }
};
constexpr Token_Classes Token_Classes_Table;

// Parse_Token in a buffer of the reader, without a bound (see Read_Number).
inline std::size_t Read_Token(std::string_view Buffer, std::size_t &Ptr) {
  const char *const B = Buffer.data();
  std::size_t P = Ptr;
  while (Is_Blank(B[P]))
    ++P;
  const std::size_t Start = P;
  char Quote = 0;
  for (;; ++P) {
    const char C = B[P];
    const Token_Class K = Token_Classes_Table.Of[static_cast<unsigned char>(C)];
    if (K == Token_Part)
      continue;
    if (K == Token_End || (K == Token_End_Unquoted && Quote == 0))
      break;
    if (K == Token_Quote) {
      if (C == Quote)
        Quote = 0;
      else if (Quote == 0)
        Quote = C;
    }
  }
  Ptr = P;
  return Start;
}

} // namespace

std::size_t Parse_Token(std::string_view Source, std::size_t &Ptr) {
  if (Ptr >= Source.size())
    return Ptr;
  return Scan_Bounded(Source, Ptr, Read_Token);
}

File_Reference File_Name(ALI_File &File, Nat Num) {
  if (Num < 1 || Num > File.Dep.Last())
    return Empty_File;
  return File.Dep[Num];
}

File_Reference Current_Xref_File(const ALI_File &File) {
  return File.X_File;
}

// ===========================================================================
// Opening a file

ALI_File::ALI_File() : Dep(1, 400, 100, "Xref_Lib.Dep") {
  Dep.Init();
}

bool ALI_File::Text_Set::Insert(std::string_view T) {
  const auto H = static_cast<std::uint32_t>(std::hash<std::string_view>{}(T));
  if (Index.Get(H, [&](std::uint32_t N) { return Texts[N - 1] == T; }) != 0)
    return false;
  Texts.emplace_back(T);
  Index.Insert(H, static_cast<std::uint32_t>(Texts.size()));
  return true;
}

void ALI_File::Text_Set::Clear() {
  Texts.clear();
  Index.Clear();
}

void Open(const std::string &Name, ALI_File &File, bool Dependencies) {
  File.Buffer.clear();
  File.Dep.Init();
  File.X_File = Empty_File;
  File.Lines_Index.reset();
  File.Parents_Searched.Clear();
  File.Lines_Read.clear();
  File.Parent_Queue.clear();
  File.In_Parent_Search = false;
  File.Wide_Search_File = Empty_File;
  if (Read_File(Name, File.Buffer) != Read_Status::Ok) {
    File.Buffer.clear();
    throw No_Xref_Information();
  }
  Skip_To_First_X_Line(File, true, Dependencies);
}

void Skip_To_First_X_Line(ALI_File &File, bool D_Lines, bool W_Lines) {
  const std::string_view B = File.Buffer;
  std::size_t P = 0;
  Nat K = 0;
  for (;;) {
    const char C = At(B, P);
    if (C == EOF_Char)
      throw No_Xref_Information();
    if (D_Lines && C == 'D') {
      std::size_t Q = P + 1;
      std::size_t Start = Read_Token(B, Q);
      const std::string Source(B.substr(Start, Q - Start));
      ++K;
      File.Dep.Set_Last(K);
      std::string_view Last;
      for (int J = 0; J < 3; ++J) {
        Start = Read_Token(B, Q);
        Last = B.substr(Start, Q - Start);
      }
      if (Last.empty() || !Is_Digit(Last.front())) {
        Start = Read_Token(B, Q);
        Last = B.substr(Start, Q - Start);
      }
      std::string Chop_Name;
      Int Offset = 0;
      if (!Last.empty() && Is_Digit(Last.front())) {
        // The split-from field: line ':' file.
        const std::size_t Colon = Last.find(':');
        if (Colon != std::string_view::npos) {
          long long V = 0;
          bool Valid = Colon > 0;
          for (std::size_t J = 0; J < Colon && Valid; ++J) {
            Valid = Is_Digit(Last[J]);
            V = std::min<long long>(V * 10 + (Last[J] - '0'), INT_MAX);
          }
          if (Valid)
            Offset = static_cast<Int>(2 - V);
          Chop_Name = Last.substr(Colon + 1);
        }
      } else {
        Chop_Name = Last;
      }
      File.Dep[K] = Add_To_Xref_File(Source, true, false, Chop_Name, Offset);
    } else if (W_Lines && C == 'W') {
      std::size_t Q = P;
      std::size_t Start = 0;
      for (int J = 0; J < 3; ++J)
        Start = Read_Token(B, Q);
      if (Q > Start)
        (void)Add_To_Xref_File(B.substr(Start, Q - Start), false, false, "", 0);
    } else if (C == 'X') {
      File.Current_Line = P;
      File.Xref_Line = P;
      return;
    }
    P = Parse_EOL(B, P, false);
  }
}

void Parse_X_Filename(ALI_File &File) {
  const std::string_view B = File.Buffer;
  while (At(B, File.Current_Line) == 'X') {
    std::size_t P = File.Current_Line + 1;
    const Nat N = Read_Number(B, P);
    File.X_File = File_Name(File, N);
    File.Current_Line = Parse_EOL(B, P, false);
  }
}

// ===========================================================================
// Parent lookups

namespace {

// Reads the numbers (line, kind, column, level) that a lookup compares, from
// P; leaves P where a name would be read.
void Read_Position(std::string_view B, std::size_t &P, Nat &Line, Nat &Column) {
  Line = Read_Number(B, P);
  Pass(B, P);
  Column = Read_Number(B, P);
  Pass(B, P);
}

// The hash of a name in lower case (as Lower_Case makes it).
std::uint64_t Name_Key(std::string_view Name) {
  std::uint64_t H = 14695981039346656037ull;
  for (char C : Name) {
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C + 32);
    H = (H ^ static_cast<unsigned char>(C)) * 1099511628211ull;
  }
  return H;
}

// The run of lines of key K in an index sorted by key, and then by line.
std::pair<const ALI_File::Index::Keyed_Line *, const ALI_File::Index::Keyed_Line *>
Lines_Of(const std::vector<ALI_File::Index::Keyed_Line> &Index, std::uint64_t K) {
  const ALI_File::Index::Keyed_Line *const Begin = Index.data(), *const End = Begin + Index.size();
  const ALI_File::Index::Keyed_Line First_Of_K{K, 0};
  const ALI_File::Index::Keyed_Line After_K{K, SIZE_MAX};
  return {std::lower_bound(Begin, End, First_Of_K), std::upper_bound(Begin, End, After_K)};
}

// One pass over the cross-reference lines of the buffer, from the first X
// line on, records every line with its section file, the position a parent
// lookup reads on it, and its name: lookups then cost no rescan.
ALI_File::Index &Lines_Index(ALI_File &File) {
  if (File.Lines_Index)
    return *File.Lines_Index;
  File.Lines_Index = std::make_unique<ALI_File::Index>();
  ALI_File::Index &X = *File.Lines_Index;
  const std::string_view B = File.Buffer;
  // Room for every line at once, so that the tables are not rebuilt as
  // they fill.
  const std::size_t Line_Ends = static_cast<std::size_t>(
      std::count(B.begin() + static_cast<std::ptrdiff_t>(std::min(File.Xref_Line, B.size())),
                 B.end(), LF));
  X.Lines.reserve(Line_Ends + 1);
  X.By_Name.reserve(Line_Ends + 1);
  X.By_Position.reserve(Line_Ends + 1);
  File_Reference Section = Empty_File;
  std::size_t P = File.Xref_Line;
  while (At(B, P) != EOF_Char) {
    ALI_File::Line_Record R;
    R.Pos = P;
    std::size_t Q = P;
    if (At(B, P) == 'X') {
      ++Q;
      const Nat N = Read_Number(B, Q);
      Section = File_Name(File, N);
      X.First_Header.emplace(N, X.Lines.size());
    } else {
      R.Entity = true;
    }
    R.Section = Section;
    Read_Position(B, Q, R.Line, R.Column);
    R.Name_Pos = Q;
    if (R.Entity) {
      std::size_t T = Q;
      const std::size_t Start = Read_Token(B, T);
      X.By_Name.push_back({Name_Key(B.substr(Start, T - Start)), X.Lines.size()});
    }
    X.By_Position.push_back({Position_Key(R.Line, R.Column), X.Lines.size()});
    X.Lines.push_back(R);
    P = Parse_EOL(B, P, true);
  }
  std::sort(X.By_Name.begin(), X.By_Name.end());
  std::sort(X.By_Position.begin(), X.By_Position.end());
  return X;
}

// The name declared at (Line, Column) in the section of dependency Dep_Num
// or in a later one; "???" when there is none.
std::string Get_Symbol_Name(ALI_File &File, Nat Dep_Num, Nat Line, Nat Column) {
  ALI_File::Index &X = Lines_Index(File);
  const auto Header = X.First_Header.find(Dep_Num);
  if (Header == X.First_Header.end())
    return "???";
  // The first line of that position from the header on.
  const std::uint64_t K = Position_Key(Line, Column);
  const auto [First, Last] = Lines_Of(X.By_Position, K);
  const auto It = std::lower_bound(First, Last, ALI_File::Index::Keyed_Line{K, Header->second});
  if (It == Last)
    return "???";
  const std::string_view B = File.Buffer;
  std::size_t P = X.Lines[It->Line].Name_Pos;
  const std::size_t Start = Read_Token(B, P);
  return std::string(B.substr(Start, P - Start));
}

void Skip_To_Matching_Closing_Bracket(std::string_view B, std::size_t &P) {
  int Count = 1;
  for (;;) {
    Pass(B, P);
    const char C = At(B, P);
    if (C == EOF_Char)
      return;
    if (C == '[')
      ++Count;
    else if (C == ']' && --Count == 0)
      break;
  }
  Pass(B, P);
}

struct Line_Flags {
  bool Local_Symbols;
  bool Der_Info;
  bool Type_Tree;
  bool Wide_Search;
  bool Labels_As_Ref;
};

void Parse_Line(Search_Pattern &Pattern, ALI_File &File, const Line_Flags &Flags);

// Looks for the declarations of the parents queued while reading File,
// each in the lines of the file that can declare it. A parent met twice in
// one file is looked for once, so that the references of its line are
// filed once and a cycle of types ends.
void Search_Parents(ALI_File &File, bool Der_Info, bool Labels_As_Ref) {
  if (File.In_Parent_Search)
    return;
  File.In_Parent_Search = true;
  const std::size_t Saved_Line = File.Current_Line;
  const File_Reference Saved_File = File.X_File;
  ALI_File::Index &X = Lines_Index(File);
  while (!File.Parent_Queue.empty()) {
    const std::string Text = std::move(File.Parent_Queue.back());
    File.Parent_Queue.pop_back();
    Search_Pattern Parent;
    try {
      Add_Entity(Parent, Text, false);
    } catch (const Invalid_Argument &) {
      continue; // a parent name that cannot make a pattern
    }
    Set_Default_Match(false);
    std::vector<std::size_t> Candidates;
    const std::string_view B = File.Buffer;
    if (Parent.Entity->Is_Plain_Name()) {
      // The lines whose name hashes alike, and then is alike.
      const std::string &Lower = Parent.Entity->Plain_Lower();
      const auto [First, Last] = Lines_Of(X.By_Name, Name_Key(Lower));
      for (auto E = First; E != Last; ++E) {
        std::size_t T = X.Lines[E->Line].Name_Pos;
        const std::size_t Start = Read_Token(B, T);
        if (Lower_Case(B.substr(Start, T - Start)) == Lower)
          Candidates.push_back(E->Line);
      }
    } else {
      for (std::size_t J = 0; J < X.Lines.size(); ++J) {
        if (!X.Lines[J].Entity)
          continue;
        std::size_t T = X.Lines[J].Name_Pos;
        const std::size_t Start = Read_Token(B, T);
        if (Parent.Entity->Match(B.substr(Start, T - Start)))
          Candidates.push_back(J);
      }
    }
    const Line_Flags Flags{false, Der_Info, true, false, Labels_As_Ref};
    for (std::size_t J : Candidates) {
      File.X_File = X.Lines[J].Section;
      File.Current_Line = X.Lines[J].Pos;
      Parse_Line(Parent, File, Flags);
    }
  }
  File.Current_Line = Saved_Line;
  File.X_File = Saved_File;
  File.In_Parent_Search = false;
}

// A type part opened by '<', '(' or '{' at P, of declaration D in section E.
void Parse_Derived_Info(Search_Pattern &Pattern, ALI_File &File, std::size_t &P,
                        Declaration_Reference D, File_Reference E, const Line_Flags &Flags) {
  const std::string_view B = File.Buffer;
  Pass(B, P);
  if (!Is_Digit(At(B, P))) {
    // A predefined type, written by its name.
    for (;;) {
      const char C = At(B, P);
      if (C == EOF_Char)
        return;
      if (C == '>' || C == ')' || C == '}')
        break;
      ++P;
    }
    Pass(B, P);
    return;
  }
  Nat PL = Read_Number(B, P);
  Nat U = 0;
  if (At(B, P) == Pipe) {
    U = PL;
    Pass(B, P);
    PL = Read_Number(B, P);
  } else {
    const Nat Last = File.Dep.Last();
    U = Last;
    for (Nat K = 1; K <= Last; ++K)
      if (File.Dep[K] == E) {
        U = K;
        break;
      }
  }
  Pass(B, P);
  const Nat PC = Read_Number(B, P);
  if (At(B, P) == '[')
    Skip_To_Matching_Closing_Bracket(B, P);
  Pass(B, P);

  const File_Reference Parent_File = File_Name(File, U);
  if (Parent_File == Empty_File || !(Flags.Der_Info || Flags.Type_Tree))
    return;
  const std::string Name = Get_Symbol_Name(File, U, PL, PC);
  // A line without a name declares no parent: an entry without a name
  // would be taken for a parameter placeholder and removed.
  if (Name == "???" || Name.empty())
    return;
  Add_Parent(D, Name, PL, PC, Parent_File);
  if (Flags.Type_Tree && (Pattern.File_Ref == Empty_File || Pattern.File_Ref == E)) {
    // The parent's name is looked for as it is written: what a damaged
    // file puts there must not act as repetition or grouping of a regular
    // expression (nested repetitions cost regcomp memory without bound).
    std::string Text;
    for (const char C : Name) {
      if (C != '\0' && std::strchr("*+?{}()|[]^$\\", C) != nullptr)
        Text += '\\';
      Text += C;
    }
    Text += ':';
    Text += Get_Zorvchop_File(Parent_File, false);
    Text += ':';
    Text += Get_Line(Get_Parent(D));
    Text += ':';
    Text += Get_Column(Get_Parent(D));
    if (File.Parents_Searched.Insert(Text))
      File.Parent_Queue.push_back(std::move(Text));
    Search_Parents(File, Flags.Der_Info, Flags.Labels_As_Ref);
  }
}

void Parse_Line(Search_Pattern &Pattern, ALI_File &File, const Line_Flags &Flags) {
  const std::string_view B = File.Buffer;
  const std::size_t Line_Start = File.Current_Line;
  std::size_t P = Line_Start;
  const File_Reference E = File.X_File;

  const Nat Line = Read_Number(B, P);
  char Decl_Type = ' ';
  if (Above_Blank(At(B, P))) {
    Decl_Type = B[P];
    ++P;
  }
  if (Decl_Type == 'l' || Decl_Type == 'q' || Decl_Type == 'L') {
    File.Current_Line = Parse_EOL(B, P, true);
    return;
  }
  const Nat Column = Read_Number(B, P);
  bool Global = false;
  if (static_cast<unsigned char>(At(B, P)) >= ' ') {
    Global = B[P] == '*';
    ++P;
  }
  const std::size_t Name_Start = Read_Token(B, P);
  const std::string_view Name = B.substr(Name_Start, P - Name_Start);

  if (E == Empty_File) {
    // The section names no known file: nothing is entered, and the reading
    // stops after the name, which ends the drivers' loop over the file.
    File.Current_Line = P;
    return;
  }

  if ((!Flags.Local_Symbols && !Global) ||
      (Pattern.Initialized && !Pattern.Entity->Match(Name)) || Name.empty()) {
    (void)Add_Declaration(E, Name, Line, Column, Decl_Type, false, true, true);
    File.Current_Line = Parse_EOL(B, P, true);
    return;
  }

  Declaration_Reference D = Add_Declaration(E, Name, Line, Column, Decl_Type, false, false, true);
  // Under a type hierarchy a line is read more than once; its references
  // are filed the first time only.
  bool File_References = true;
  if (Flags.Type_Tree) {
    if (File.Lines_Read.size() < B.size())
      File.Lines_Read.assign(B.size(), false);
    File_References = !File.Lines_Read[Line_Start];
    File.Lines_Read[Line_Start] = true;
  }

  if (At(B, P) == '[')
    Skip_To_Matching_Closing_Bracket(B, P);
  if (At(B, P) == '=') {
    Pass(B, P);
    (void)Read_Number(B, P);
    Pass(B, P);
    (void)Read_Number(B, P);
  }
  for (;;) {
    const char C = At(B, P);
    if (C != '<' && C != '(' && C != '{')
      break;
    Parse_Derived_Info(Pattern, File, P, D, E, Flags);
  }

  if (Flags.Wide_Search && E != File.Wide_Search_File) {
    // Entering the same name again changes nothing; once per section file
    // in a row is enough.
    (void)Add_To_Xref_File(ALI_File_Name(Get_Zorvchop_File(E, false)), false, false, "", 0);
    File.Wide_Search_File = E;
  }

  File_Reference R = E;
  char K = ' ';
  for (;;) {
    while (Is_Blank(At(B, P))) {
      // One reference.
      std::size_t Q = P;
      Nat RL = Read_Number(B, Q);
      const bool Had_Number = Q > P && Is_Digit(B[Q - 1]);
      bool Read_Something = Had_Number;
      if (At(B, Q) == Pipe) {
        Pass(B, Q);
        R = File_Name(File, RL);
        RL = Read_Number(B, Q);
        Read_Something = true;
      }
      if (Above_Blank(At(B, Q))) {
        K = B[Q];
        ++Q;
        Read_Something = true;
      }
      if ((K == 'b' || K == 'i') && At(B, Q) == '<') {
        while (At(B, Q) != '>' && At(B, Q) != EOF_Char)
          ++Q;
        Pass(B, Q);
      }
      const Nat RC = Read_Number(B, Q);
      if (Read_Something && R != Empty_File && File_References)
        Add_Reference(D, R, RL, RC, K, Flags.Labels_As_Ref);
      if (At(B, Q) == '[')
        Skip_To_Matching_Closing_Bracket(B, Q);
      P = Q;
    }
    P = Parse_EOL(B, P, false);
    if (At(B, P) == '.') {
      ++P;
      continue;
    }
    File.Current_Line = P;
    return;
  }
}

} // namespace

void Parse_Identifier_Info(Search_Pattern &Pattern, ALI_File &File, bool Local_Symbols,
                           bool Der_Info, bool Type_Tree, bool Wide_Search, bool Labels_As_Ref) {
  const Line_Flags Flags{Local_Symbols, Der_Info, Type_Tree, Wide_Search, Labels_As_Ref};
  Parse_Line(Pattern, File, Flags);
}

// ===========================================================================
// Search drivers

namespace {

// Reads the cross-reference sections of an opened file.
void Read_Sections(Search_Pattern &Pattern, ALI_File &File, bool Local_Symbols, bool Der_Info,
                   bool Type_Tree, bool Wide_Search, bool Labels_As_Ref) {
  const std::string_view B = File.Buffer;
  while (At(B, File.Current_Line) == 'X') {
    Parse_X_Filename(File);
    for (;;) {
      const char C = At(B, File.Current_Line);
      if (C < '1' || C > '9')
        break;
      Parse_Identifier_Info(Pattern, File, Local_Symbols, Der_Info, Type_Tree, Wide_Search,
                            Labels_As_Ref);
    }
  }
}

void Warning_Line(const std::string &Text) {
  Output::Set_Standard_Error();
  Output::Write_Line(Text);
  Output::Set_Standard_Output();
}

bool Usable(const std::string &Path, bool Read_Only) {
  return Read_Only || Os::Is_Writable_File(Path.c_str());
}

} // namespace

void Search(Search_Pattern &Pattern, bool Local_Symbols, bool Wide_Search, bool Read_Only,
            bool Der_Info, bool Type_Tree) {
  ALI_File File;
  if (Wide_Search)
    Find_ALI_Files();
  for (;;) {
    const File_Reference File_Ref = Next_Unvisited_File();
    if (File_Ref == Empty_File)
      return;
    Nat Strip_Num = 0;
    std::optional<std::string> Ali_Name;
    Os::File_Attributes Attributes = Os::Unknown_Attributes;
    for (;;) {
      Ali_Name = Get_File(File_Ref, true, Strip_Num);
      if (Ali_Name->empty()) {
        if (Get_Emit_Warning(File_Ref))
          Warning_Line("warning : file " + Get_File(File_Ref, true, 0) + " not found");
        Ali_Name.reset();
        break;
      }
      // One status query answers both whether the file is there and
      // whether it may be used.
      Attributes = Os::Unknown_Attributes;
      if (!Os::File_Exists(Ali_Name->c_str(), Attributes)) {
        ++Strip_Num;
        Reset_Directory(File_Ref);
        continue;
      }
      break;
    }
    if (Ali_Name && Strip_Num != 0) {
      (void)Add_To_Xref_File(*Ali_Name, false, false, "", 0);
    } else if (Ali_Name && (Read_Only || Os::Is_Writable_File(Ali_Name->c_str(), Attributes))) {
      try {
        Open(*Ali_Name, File, false);
        Read_Sections(Pattern, File, Local_Symbols, Der_Info, Type_Tree, Wide_Search, true);
      } catch (const No_Xref_Information &) {
        if (Get_Emit_Warning(File_Ref))
          Warning_Line("warning : No cross-referencing information in  " + *Ali_Name);
      }
    }
  }
}

void Search_Xref(bool Local_Symbols, bool Read_Only, bool Der_Info) {
  ALI_File File;
  Search_Pattern Null_Pattern;
  Null_Pattern.Initialized = false;
  for (;;) {
    const File_Reference File_Ref = Next_Unvisited_File();
    if (File_Ref == Empty_File)
      return;
    const std::string Path = Get_File(File_Ref, true, 0);
    if (!Usable(Path, Read_Only))
      continue;
    try {
      Open(Path, File, true);
      Read_Sections(Null_Pattern, File, Local_Symbols, Der_Info, false, true, false);
    } catch (const No_Xref_Information &) {
    }
  }
}

// ===========================================================================
// Entity kinds

namespace {

// The description of an entity kind, and whether "parameter " goes before
// it for a parameter.
struct Kind_Description {
  std::string_view Text;
  bool Parameter_Prefix = false;
};

// Nothing for a kind without a description.
std::optional<Kind_Description> Describe(char K) {
  switch (K) {
  case 'A': return Kind_Description{"array type", false};
  case 'B': return Kind_Description{"boolean type", false};
  case 'C': return Kind_Description{"class-wide type", false};
  case 'D': return Kind_Description{"decimal type", false};
  case 'E': return Kind_Description{"enumeration type", false};
  case 'F': return Kind_Description{"float type", false};
  case 'H': return Kind_Description{"abstract type", false};
  case 'I': return Kind_Description{"integer type", false};
  case 'M': return Kind_Description{"modular type", false};
  case 'O': return Kind_Description{"fixed type", false};
  case 'P': return Kind_Description{"access type", false};
  case 'R': return Kind_Description{"record type", false};
  case 'S': return Kind_Description{"string type", false};
  case 'T': return Kind_Description{"task type", false};
  case 'W': return Kind_Description{"protected type", false};
  case 'a': return Kind_Description{"array object", true};
  case 'b': return Kind_Description{"boolean object", true};
  case 'c': return Kind_Description{"class-wide object", true};
  case 'd': return Kind_Description{"decimal object", true};
  case 'e': return Kind_Description{"enumeration object", true};
  case 'f': return Kind_Description{"float object", true};
  case 'i': return Kind_Description{"integer object", true};
  case 'j': return Kind_Description{"class object", true};
  case 'm': return Kind_Description{"modular object", true};
  case 'o': return Kind_Description{"fixed object", true};
  case 'p': return Kind_Description{"access object", true};
  case 'r': return Kind_Description{"record object", true};
  case 's': return Kind_Description{"string object", true};
  case 't': return Kind_Description{"task object", true};
  case 'w': return Kind_Description{"protected object", true};
  case 'x': return Kind_Description{"abstract procedure", true};
  case 'y': return Kind_Description{"abstract function", true};
  case 'h': return Kind_Description{"interface", false};
  case 'g': return Kind_Description{"macro", false};
  case 'G': return Kind_Description{"function macro", false};
  case 'J': return Kind_Description{"class", false};
  case 'K': return Kind_Description{"package", false};
  case 'k': return Kind_Description{"generic package", false};
  case 'L': return Kind_Description{"statement label", false};
  case 'l': return Kind_Description{"loop label", false};
  case 'N': return Kind_Description{"named number", false};
  case 'n': return Kind_Description{"enumeration literal", false};
  case 'q': return Kind_Description{"block label", false};
  case 'Q': return Kind_Description{"include file", false};
  case 'U': return Kind_Description{"procedure", false};
  case 'u': return Kind_Description{"generic procedure", false};
  case 'V': return Kind_Description{"function", false};
  case 'v': return Kind_Description{"generic function", false};
  case 'X': return Kind_Description{"exception", false};
  case 'Y': return Kind_Description{"entry", false};
  case '+': return Kind_Description{"private type", false};
  case '*': return Kind_Description{"private variable", false};
  default:
    return std::nullopt;
  }
}

} // namespace

std::string Get_Full_Type(Declaration_Reference Decl) {
  const char K = Get_Type(Decl);
  if (const auto D = Describe(K)) {
    std::string Text = D->Parameter_Prefix && Is_Parameter(Decl) ? "parameter " : "";
    Text += D->Text;
    return Text;
  }
  if (Is_Parameter(Decl))
    return "parameter";
  return std::string("??? (") + K + ")";
}

// ===========================================================================
// Printers


namespace {

// The printers' lines, built as the shared output builds them (a line
// holds at most Buffer_Max - 1 characters before it is broken, a line feed
// in a text ends the line, blanks before a line end are dropped), go out
// in large blocks rather than one write per line; a failed write ends the
// program as the shared output does.
class Listing {
public:
  Listing() : Block(new char[Block_Size + Output::Buffer_Max + Slack]) {
    Output::Flush_Buffer();
    // Whatever else reaches the shared output meanwhile goes out after
    // the lines finished before it.
    Output::Set_Special_Output([this](std::string_view Text) {
      Write(Block.get(), Line_Start);
      std::memmove(Block.get(), Block.get() + Line_Start, End - Line_Start);
      End -= Line_Start;
      Line_Start = 0;
      Write(Text.data(), Text.size());
    });
  }
  Listing(const Listing &) = delete;
  Listing &operator=(const Listing &) = delete;
  ~Listing() {
    Output::Flush_Buffer();
    Output::Cancel_Special_Output();
    Write(Block.get(), End); // a line left open goes out as it stands
  }

  // 1-based column where the next character goes.
  Int Column() const { return static_cast<Int>(End - Line_Start) + 1; }

  void Char(char C) {
    if (C == '\n' || !Fits(1))
      Eol();
    if (C != '\n')
      Block[End++] = C;
  }

  void Str(std::string_view S) {
    if (S.empty()) // an empty view may have no characters at all
      return;
    if (Fits(S.size()) && std::memchr(S.data(), '\n', S.size()) == nullptr) {
      Append(S);
      return;
    }
    while (!S.empty()) {
      if (S.front() == '\n') {
        Eol();
        S.remove_prefix(1);
        continue;
      }
      if (!Fits(1))
        Eol();
      const std::size_t Room = static_cast<std::size_t>(Output::Buffer_Max) - 1 - (End - Line_Start);
      const std::size_t Run = std::min({S.size(), Room, S.find('\n')});
      Append(S.substr(0, Run));
      S.remove_prefix(Run);
    }
  }

  void Spaces(Int N) {
    if (N > 0 && Fits(static_cast<std::size_t>(N))) {
      std::memset(Block.get() + End, ' ', static_cast<std::size_t>(N));
      End += static_cast<std::size_t>(N);
      return;
    }
    for (Int J = 0; J < N; ++J)
      Char(' ');
  }

  // Text known to hold no line feed (digits, the printers' own words).
  void Plain(std::string_view S) {
    if (Fits(S.size()))
      Append(S);
    else
      Str(S);
  }

  void Eol() {
    while (End > Line_Start && Block[End - 1] == ' ')
      --End;
    Block[End++] = '\n';
    Line_Start = End;
    if (End >= Block_Size) {
      Write(Block.get(), End);
      End = Line_Start = 0;
    }
  }

  void Text_Line(std::string_view S) {
    Str(S);
    Eol();
  }

  // Where N more characters go on the open line, for the caller to write
  // them (no line feed among them) and hand the new end to Taken; null
  // when they would break the line. Up to Slack bytes past the N may be
  // written over meanwhile.
  char *Room(std::size_t N) { return Fits(N) ? Block.get() + End : nullptr; }
  void Taken(char *P) { End = static_cast<std::size_t>(P - Block.get()); }

private:
  // Finished lines are written once they fill this much of the block,
  // which also has room for one more whole line and its line feed.
  static constexpr std::size_t Block_Size = 1 << 16;
  static constexpr std::size_t Slack = 32;

  // N more characters go on the line without breaking it.
  bool Fits(std::size_t N) const {
    return End - Line_Start + N < static_cast<std::size_t>(Output::Buffer_Max);
  }

  void Append(std::string_view S) {
    if (S.empty())
      return;
    std::memcpy(Block.get() + End, S.data(), S.size());
    End += S.size();
  }

  // A failed write ends the tool as the line output does: "disk full" for
  // a full disk, else the cause (a device error, a reader that went away).
  static void Write(const char *Data, std::size_t Size) {
    if (Size == 0)
      return;
    errno = 0;
    if (Os::Write(Os::Standout, Data, Size) != Size) {
      const int Cause = errno != 0 ? errno : ENOSPC;
      const std::string Msg = Output::Fatal_Write_Failure_Text("standard output", Cause);
      (void)Os::Write(Os::Standerr, Msg.data(), Msg.size());
      std::_Exit(2);
    }
  }

  std::unique_ptr<char[]> Block;
  std::size_t Line_Start = 0; // where the open line begins
  std::size_t End = 0;        // one past its last character
};

// The decimal digits of a line or column, without blanks.
class Image_Of {
public:
  explicit Image_Of(Nat N) {
    const auto R = std::to_chars(Digits, Digits + sizeof Digits, N);
    Length = static_cast<std::size_t>(R.ptr - Digits);
  }
  std::string_view View() const { return {Digits, Length}; }

private:
  char Digits[12];
  std::size_t Length;
};

// The length of the image of a line or column (Image_Of), which is never
// negative.
std::size_t Digit_Count(Nat N) {
  const auto V = static_cast<std::uint32_t>(N);
  if (V < 10000)
    return V < 10 ? 1 : V < 100 ? 2 : V < 1000 ? 3 : 4;
  std::size_t D = 5;
  for (std::uint32_t W = V / 100000; W != 0; W /= 10)
    ++D;
  return D;
}

// The writers of Listing::Room: each puts its text at P and returns the
// end.

// The image of a line or column N, whose length (Digit_Count) is Length.
char *Put_Digits(char *P, Nat N, std::size_t Length) {
  static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536"
                                  "37383940414243444546474849505152535455565758596061626364656667686970717273"
                                  "7475767778798081828384858687888990919293949596979899";
  auto V = static_cast<std::uint32_t>(N);
  char *const End = P + Length;
  char *Q = End;
  while (V >= 100) {
    const std::uint32_t R = V % 100;
    V /= 100;
    Q -= 2;
    std::memcpy(Q, Pairs + 2 * R, 2);
  }
  if (V >= 10) {
    Q -= 2;
    std::memcpy(Q, Pairs + 2 * V, 2);
  } else {
    *--Q = static_cast<char>('0' + V);
  }
  return End;
}
char *Put_Blanks(char *P, std::size_t N) {
  std::memset(P, ' ', N);
  return P + N;
}
// At most 16 blanks: 16 are written (within the slack of the room).
char *Put_Few_Blanks(char *P, std::size_t N) {
  std::memset(P, ' ', 16);
  return P + N;
}
char *Put(char *P, std::string_view S) {
  if (!S.empty())
    std::memcpy(P, S.data(), S.size());
  return P + S.size();
}

bool Has_Line_Feed(std::string_view S) {
  return S.find('\n') != std::string_view::npos;
}

// A file name in its host form; "" when that form is empty.
std::string Host_Name(const std::string &Name) {
  const Types::String_Ptr H = Osint::To_Host_File_Spec(Name);
  return H ? *H : std::string();
}

// The printed names of files, in host form, made once per file and kind:
// the reported name (the file a split source came from, else the file's
// own name, with its directory under Full), the own name, and the reported
// name without directory.
struct Printed_Name {
  std::string Text;
  bool Plain = true; // no line feed in Text
};

class Printed_Names {
public:
  // No file is entered while the printers run: the caches are sized once,
  // so that a name handed out stays where it is.
  explicit Printed_Names(bool Full)
      : Full(Full), Reported_Names(Files_By_Id.size()), Own_Names(Files_By_Id.size()),
        Short_Names(Files_By_Id.size()) {}

  const Printed_Name &Reported(File_Reference F) {
    return Get(Reported_Names, F, [&] { return Get_Zorvchop_File(F, Full); });
  }
  const Printed_Name &Own(File_Reference F) {
    return Get(Own_Names, F, [&] { return Get_File(F, Full, 0); });
  }
  const Printed_Name &Short(File_Reference F) {
    return Get(Short_Names, F, [&] { return Get_Zorvchop_File(F, false); });
  }

private:
  // A cache per kind, indexed by the file's number.
  using Cache_Type = std::vector<std::optional<Printed_Name>>;

  template <typename Make> const Printed_Name &Get(Cache_Type &Cache, File_Reference F, Make &&M) {
    const auto Id = static_cast<std::size_t>(F->Id);
    if (!Cache[Id]) {
      std::string Text = Host_Name(M());
      const bool Plain = !Has_Line_Feed(Text);
      Cache[Id] = Printed_Name{std::move(Text), Plain};
    }
    return *Cache[Id];
  }

  bool Full;
  Cache_Type Reported_Names, Own_Names, Short_Names;
};

// file:line:column, written piece by piece.
void Write_Position(Listing &Out, std::string_view File, Nat Line, Nat Column) {
  Out.Str(File);
  Out.Char(':');
  Out.Plain(Image_Of(Line).View());
  Out.Char(':');
  Out.Plain(Image_Of(Column).View());
}

// file:line:column followed by ": ", padded with blanks to the longest
// file name plus 10.
void Write_Location(Listing &Out, const Printed_Name &Name, Nat Line, Nat Col) {
  const std::string &File = Name.Text;
  const std::size_t Line_Digits = Digit_Count(Line), Col_Digits = Digit_Count(Col);
  const long Length = static_cast<long>(File.size() + Line_Digits + Col_Digits + 4);
  const long Pad = std::max(static_cast<long>(Longest_File_Name()) + 10 - Length, 0L);
  if (Name.Plain)
    if (char *P = Out.Room(static_cast<std::size_t>(Length + Pad))) {
      P = Put(P, File);
      *P++ = ':';
      P = Put_Digits(P, Line, Line_Digits);
      *P++ = ':';
      P = Put_Digits(P, Col, Col_Digits);
      *P++ = ':';
      *P++ = ' ';
      Out.Taken(Pad <= 16 ? Put_Few_Blanks(P, static_cast<std::size_t>(Pad))
                          : Put_Blanks(P, static_cast<std::size_t>(Pad)));
      return;
    }
  Write_Position(Out, File, Line, Col);
  Out.Plain(": ");
  Out.Spaces(static_cast<Int>(Pad));
}

void Write_Source_Line(Listing &Out, std::string_view Text) {
  if (Text.empty())
    return;
  Out.Plain("   ");
  Out.Text_Line(Text);
}

// Tab stops of the listing: the blanks to the next multiple of ten.
Int Align(const Listing &Out) {
  const Int A = 10 - Out.Column() % 10;
  return A == 10 ? 0 : A;
}

void New_Line80(Listing &Out) {
  Out.Eol();
  Out.Spaces(9);
}

void Print80(Listing &Out, std::string_view S) {
  Out.Spaces(Align(Out));
  Out.Str(S);
}

// A file name of the listing followed by a blank; "<unknown> " for none.
void Print_File(Listing &Out, const Printed_Name &Name) {
  if (Name.Text.empty()) {
    Out.Plain("<unknown> ");
    return;
  }
  if (Name.Plain)
    if (char *P = Out.Room(Name.Text.size() + 1)) {
      P = Put(P, Name.Text);
      *P++ = ' ';
      Out.Taken(P);
      return;
    }
  Out.Str(Name.Text);
  Out.Char(' ');
}

// A line of the finder: the location, Msg and the symbol (Plain_Symbol:
// it holds no line feed).
void Finder_Line(Listing &Out, const Printed_Name &File, Nat Line, Nat Column,
                 std::string_view Msg, std::string_view Symbol, bool Plain_Symbol) {
  Write_Location(Out, File, Line, Column);
  if (Plain_Symbol)
    if (char *P = Out.Room(Msg.size() + Symbol.size())) {
      Out.Taken(Put(Put(P, Msg), Symbol));
      Out.Eol();
      return;
    }
  Out.Plain(Msg);
  Out.Text_Line(Symbol);
}

// The first line of an entity in the listing: its symbol, then from
// column 50 its kind.
void Heading_Line(Listing &Out, Declaration_Reference D) {
  const std::string_view Symbol = Get_Symbol(D);
  if (const auto Kind = Describe(Get_Type(D)); Kind && !Has_Line_Feed(Symbol)) {
    const std::string_view Prefix =
        Kind->Parameter_Prefix && Is_Parameter(D) ? "parameter " : "";
    const std::size_t Before = static_cast<std::size_t>(Out.Column()) + Symbol.size();
    const std::size_t Pad = Before < 49 ? 49 - Before : 0;
    if (char *P = Out.Room(Symbol.size() + Pad + 1 + Prefix.size() + Kind->Text.size())) {
      P = Put_Blanks(Put(P, Symbol), Pad + 1);
      Out.Taken(Put(Put(P, Prefix), Kind->Text));
      Out.Eol();
      return;
    }
  }
  Out.Str(Symbol);
  if (Out.Column() < 49)
    Out.Spaces(49 - Out.Column());
  Out.Char(' ');
  Out.Text_Line(Get_Full_Type(D));
}

// One line:column cell, the line right-aligned in four columns, on a new
// line when it would pass column 79.
void Print_Cell(Listing &Out, Nat Line, Nat Column) {
  const std::size_t Line_Digits = Digit_Count(Line), Column_Digits = Digit_Count(Column);
  const Int Pad = Line_Digits < 4 ? static_cast<Int>(4 - Line_Digits) : 0;
  const Int Width = Pad + static_cast<Int>(Line_Digits + 1 + Column_Digits);
  Int A = Align(Out);
  if (Out.Column() + A + Width > 79) {
    New_Line80(Out);
    A = 0;
  }
  if (char *P = Out.Room(static_cast<std::size_t>(A + Width))) {
    // A is below 10, Pad below 4.
    P = Put_Few_Blanks(P, static_cast<std::size_t>(A + Pad));
    P = Put_Digits(P, Line, Line_Digits);
    *P++ = ':';
    Out.Taken(Put_Digits(P, Column, Column_Digits));
    return;
  }
  Out.Spaces(A + Pad);
  Out.Plain(Image_Of(Line).View());
  Out.Char(':');
  Out.Plain(Image_Of(Column).View());
}

void Print_List(Listing &Out, Declaration_Reference Decl, std::string_view Msg, bool Get_Reads,
                bool Get_Writes, bool Get_Bodies, Printed_Names &Names, Reference_Array &Arr) {
  Get_References(Decl, Get_Reads, Get_Writes, Get_Bodies, Arr);
  if (Arr.empty())
    return;
  Out.Eol();
  Out.Plain(Msg);
  File_Reference Current = nullptr;
  for (std::size_t J = 0; J < Arr.size(); ++J) {
    const Reference R = Arr[J];
    if (J == 0 || Get_File_Ref(R) != Current) {
      if (J != 0)
        New_Line80(Out);
      Current = Get_File_Ref(R);
      Print_File(Out, Names.Reported(Current));
    }
    Print_Cell(Out, R->Line, R->Column);
  }
}

} // namespace

void Print_Zorvfind(bool References, bool Full_Path_Name) {
  Listing Out;
  Printed_Names Names(Full_Path_Name);
  Reference_Array Refs; // storage kept from one entity to the next
  const Declaration_Array Decls = Get_Declarations(true);
  for (const Declaration_Reference D : Decls) {
    if (!Match(D))
      continue;
    const std::string_view Symbol = Get_Symbol(D);
    const bool Plain_Symbol = !Has_Line_Feed(Symbol);
    const Printed_Name &Decl_File = Names.Reported(D->File());
    Finder_Line(Out, Decl_File, D->Decl.Line, D->Decl.Column, "(spec) ", Symbol, Plain_Symbol);

    if (const Declaration_Reference Parent = Get_Parent(D)) {
      Write_Location(Out, Decl_File, D->Decl.Line, D->Decl.Column);
      Out.Plain("   derived from ");
      Out.Str(Get_Symbol(Parent));
      Out.Plain(" (");
      Write_Position(Out, Names.Short(Parent->File()).Text, Parent->Decl.Line,
                     Parent->Decl.Column);
      Out.Text_Line(")");
    }
    Write_Source_Line(Out, Get_Source_Line(D));

    auto Print_Ref = [&](Reference R, std::string_view Msg) {
      Finder_Line(Out, Names.Reported(Get_File_Ref(R)), R->Line, R->Column, Msg, Symbol,
                  Plain_Symbol);
      Write_Source_Line(Out, Get_Source_Line(R));
    };
    for (Reference R : Get_References(D, false, false, true, Refs))
      Print_Ref(R, "(body) ");
    if (References)
      for (Reference R : Get_References(D, true, true, false, Refs))
        Print_Ref(R, "       ");
  }
}

void Print_Xref(bool Full_Path_Name) {
  Listing Out;
  Printed_Names Names(Full_Path_Name);
  Reference_Array Refs;
  const Declaration_Array Decls = Get_Declarations(true);
  for (const Declaration_Reference D : Decls) {
    Heading_Line(Out, D);

    if (const Declaration_Reference Parent = Get_Parent(D)) {
      Out.Plain("  Ptype: ");
      Print80(Out, Names.Short(Parent->File()).Text);
      Print_Cell(Out, Parent->Decl.Line, Parent->Decl.Column);
      Print80(Out, std::string("  ").append(Get_Symbol(Parent)));
      Out.Eol();
    }

    Out.Plain("  Decl:  ");
    Out.Spaces(Align(Out));
    Print_File(Out, Names.Reported(D->File()));
    Print_Cell(Out, D->Decl.Line, D->Decl.Column);

    Print_List(Out, D, "  Body:  ", false, false, true, Names, Refs);
    Print_List(Out, D, "  Modi:  ", false, true, false, Names, Refs);
    Print_List(Out, D, "  Ref:   ", true, false, false, Names, Refs);
    Out.Eol();
  }
}

void Print_Vi(bool Full_Path_Name) {
  Listing Out;
  Printed_Names Names(Full_Path_Name);
  Reference_Array Refs; // storage kept from one entity to the next
  const Declaration_Array Decls = Get_Declarations(false);
  for (Declaration_Reference D : Decls) {
    const std::string_view Symbol = Get_Symbol(D);
    const bool Plain_Symbol = !Has_Line_Feed(Symbol);
    auto Tag = [&](File_Reference File, Nat Line) {
      const Printed_Name &Name = Names.Own(File);
      const std::size_t Line_Digits = Digit_Count(Line);
      if (Plain_Symbol && Name.Plain)
        if (char *P = Out.Room(Symbol.size() + Name.Text.size() + 2 + Line_Digits)) {
          P = Put(P, Symbol);
          *P++ = HT;
          P = Put(P, Name.Text);
          *P++ = HT;
          Out.Taken(Put_Digits(P, Line, Line_Digits));
          Out.Eol();
          return;
        }
      Out.Str(Symbol);
      Out.Char(HT);
      Out.Str(Name.Text);
      Out.Char(HT);
      Out.Plain(Image_Of(Line).View());
      Out.Eol();
    };
    Tag(D->File(), D->Decl.Line);
    for (Reference R : Get_References(D, false, false, true, Refs))
      Tag(Get_File_Ref(R), R->Line);
    for (Reference R : Get_References(D, true, true, false, Refs))
      Tag(Get_File_Ref(R), R->Line);
  }
}

void Print_Unused(bool Full_Path_Name) {
  Listing Out;
  Printed_Names Names(Full_Path_Name);
  Reference_Array Refs; // storage kept from one entity to the next
  const Declaration_Array Decls = Get_Declarations(true);
  auto Position = [&](File_Reference File, Nat Line, Nat Column) {
    Write_Position(Out, Names.Reported(File).Text, Line, Column);
  };
  for (const Declaration_Reference D : Decls) {
    if (References_Count(D, true, true, false) != 0)
      continue;
    Out.Str(Get_Symbol(D));
    Out.Plain(" (");
    Out.Str(Get_Full_Type(D));
    Out.Plain(") ");
    Position(D->File(), D->Decl.Line, D->Decl.Column);
    for (Reference R : Get_References(D, false, false, true, Refs)) {
      Out.Char(' ');
      Position(Get_File_Ref(R), R->Line, R->Column);
    }
    Out.Eol();
  }
}

} // namespace Xref_Lib
