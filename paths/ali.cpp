/*
 * Parses the text of a library information file into global tables of files, units, withs,
 * dependencies and cross-references. Scan_ALI makes one Reader per call; its cursor P walks the
 * text while C carries the key letter of the current line from one section scanner to the next, in
 * the fixed order of Scan. Rows refer to each other by index ranges, so an empty section is a
 * range whose first index is one above its last. Fatal_Error either throws back to Scan_ALI or
 * prints the line and ends the process. The integer slot of a name links file and unit names to
 * their rows, and Initialize_ALI clears those links before it empties the tables.
 */
#include "paths/ali.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/butil.hpp"
#include "paths/fname.hpp"
#include "paths/osint.hpp"

namespace Ali {

namespace {

using Types::EOF_Char;

// A static object, so that the tables are ready even when Initialize_ALI has not run.
// Initialize_ALI does not repeat the Init of the interrupt state, dispatching and argument tables.
struct Startup {
  Startup() {
    ALIs.Init();
    Units.Init();
    Interrupt_States.Init();
    Specific_Dispatching.Init();
    Withs.Init();
    Args.Init();
    Linker_Options.Init();
    Notes.Init();
    No_Deps.Init();
    Sdep.Init();
    Xref_Section.Init();
    Xref_Entity.Init();
    Xref.Init();
  }
} Startup_Instance;

// The restrictions of the files whose R lines say anything, in the order
// they were read; Restrictions_Index of a record is its position + 1.
std::vector<Rident::Restrictions_Info> File_Restrictions;

// The distinct texts of the version lines read in the run, numbered from 1;
// kept to the end, so that a view of one stays valid. A deque never moves
// its strings, so the index holds views of them.
std::deque<std::string> Version_Texts;
// The keys are views into Version_Texts, so no string may be removed from there while this index
// exists.
std::unordered_map<std::string_view, Int> Version_Text_Ids;

// The first distinct text gets 1, the second 2, and a repeat gets the number it had; 0 stands for
// an empty text. Many files with the same version line thus share one string.
Int Version_Text_Id(std::string_view Text) {
  if (Text.empty())
    return 0;
  if (const auto Found = Version_Text_Ids.find(Text); Found != Version_Text_Ids.end())
    return Found->second;
  Version_Texts.emplace_back(Text);
  const Int Id = static_cast<Int>(Version_Texts.size());
  // The key must view the stored string: Text points into the caller's buffer, which is gone after
  // the call.
  Version_Text_Ids.emplace(std::string_view(Version_Texts.back()), Id);
  return Id;
}

constexpr char CR = '\r';
constexpr char LF = '\n';

inline bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
inline bool Is_Lower_Hex(char C) { return Is_Digit(C) || (C >= 'a' && C <= 'f'); }
// Goes through unsigned char so that bytes from 0x80 up compare as large values; as negative ones
// they would pass for blanks or control characters.
inline unsigned Code(char C) { return static_cast<unsigned char>(C); }

// A format error: abandons the scan (or, in cross-reference sections read
// while tolerating errors, the entity line).
struct Bad_ALI_Format {};

// A restrictions line that does not follow the format; recovered from when
// errors are tolerated.
struct Bad_Restriction_Line {};

// The link of a unit name, when it still names a unit of the tables.
Unit_Id Linked_Unit(Unit_Name_Type U) {
  // The slot is a bare integer that file names use for an ALI_Id, so the number is believed only
  // when it lies in the table and the row there carries the same name.
  const Int Id = Namet::Get_Name_Table_Int(U);
  return Id >= First_Unit_Entry && Id <= Units.Last() && Units[Id].Uname == U ? Id
                                                                              : No_Unit_Id;
}

// The state of one Scan_ALI call and its character and field primitives.
// Positions are 0-based: T[0] is the first character, T[Last] the
// end-of-file character.
class Reader {
public:
  Reader(File_Name_Type F, const char *T, Int Last, bool Ignore_ED, bool Err,
         bool Ignore_Errors, bool Directly_Scanned)
      : F(F), T(T), Last(Last), Ignore_ED(Ignore_ED), Err(Err), Ignore_Errors(Ignore_Errors),
        Directly_Scanned(Directly_Scanned) {}

  void Build_Ignore(bool Read_Xref, std::string_view Read_Lines, std::string_view Ignore_Lines);
  ALI_Id Scan();

private:
  const File_Name_Type F;
  // Not owned: the text must outlive the reader, which Scan_ALI sees to by keeping any copy in its
  // own frame.
  const char *const T;
  const Int Last;
  // Drops the ED and AD marks of with lines; E and EA are kept all the same.
  const bool Ignore_ED;
  // Makes Fatal_Error throw instead of printing and ending the process.
  const bool Err;
  // Lets many wrong characters and lines be passed over. Places that call Fatal_Error directly,
  // without asking this flag, stay fatal.
  const bool Ignore_Errors;
  const bool Directly_Scanned;

  Int P = 0;
  // Key letter of the line being read. Each section scanner returns with the letter that ended its
  // section here, and the next scanner starts by testing it.
  char C = ' ';
  // Counts line feeds passed, for the error message only.
  Nat Line = 1;
  ALI_Id Id = No_ALI_Id;
  std::array<bool, 26> Ignore{};
  // Set once by Scan_Args and copied into each unit of the file, since the A lines precede the
  // units and belong to all of them.
  Arg_Id First_Arg = 0;
  // The file meant by a reference that gives no file number of its own. Scan_Entity_Line resets it
  // to the section's file and moves it along as references name others.
  Sdep_Id Current_File_Num = No_Sdep_Id;
  // Cumulative_Restrictions as it was before this file's R lines, for undoing a half-read line.
  Rident::Restrictions_Info Saved_Cumulative{};

  bool Ignored(char Letter) const {
    return Letter >= 'A' && Letter <= 'Z' && Ignore[static_cast<size_t>(Letter - 'A')];
  }

  // ---- characters

  char Getc() {
    // At the end the same character is returned again and P stays, so P never passes Last here and
    // T[P] can still be looked at.
    if (P == Last)
      return EOF_Char;
    return T[P++];
  }
  char Nextc() const { return T[P]; }
  void Skipc() {
    if (P != Last)
      ++P;
  }
  // The end-of-file character counts as a line end, which is what stops To_Eol on a last line
  // without a line feed.
  bool At_Eol() const { return T[P] == EOF_Char || T[P] == CR || T[P] == LF; }
  // Loops over a field have no bound of their own; they end at Last because the end-of-file
  // character ends a field too.
  bool At_End_Of_Field() const { return Code(T[P]) <= 32; }
  void Skip_Space() {
    while (T[P] == ' ' || T[P] == '\t')
      ++P;
  }
  void To_Eol() {
    while (!At_Eol())
      ++P;
  }

  // Passes trailing blanks, the line end and any empty lines after it. From the end of a line
  // followed by CR LF CR LF and "U", P comes to stand on the "U" and Line grows by 2.
  void Skip_Eol() {
    Skip_Space();
    // Text left on the line means that the scanner did not understand all of it: an error, or
    // dropped when errors are tolerated.
    if (!At_Eol()) {
      if (Ignore_Errors)
        To_Eol();
      else
        Fatal_Error();
    }
    // Takes CR, LF and other control characters alike but stops at the end-of-file character,
    // which callers still have to see.
    while (Code(T[P]) < 32 && T[P] != EOF_Char) {
      if (T[P] == LF)
        ++Line;
      ++P;
    }
  }

  void Skip_Line() {
    To_Eol();
    Skip_Eol();
  }

  // With errors tolerated a wrong character is passed over, but never the
  // end of the line: the fields of the next line are not this line's.
  void Checkc(char X) {
    if (Nextc() == X)
      Skipc();
    else if (!Ignore_Errors)
      Fatal_Error();
    else if (!At_Eol())
      Skipc();
  }

  void Check_At_End_Of_Field() {
    // A known mark must stand alone: in "EAx" the "x" is an error, or is skipped up to the next
    // blank when errors are tolerated.
    if (!At_End_Of_Field()) {
      if (Ignore_Errors) {
        while (Code(T[P]) > 32)
          ++P;
      } else {
        Fatal_Error();
      }
    }
  }

  // Returns when errors are tolerated, so a caller has to be able to carry on after it; plain
  // Fatal_Error does not return.
  void Fatal_Error_Ignore() {
    if (!Ignore_Errors)
      Fatal_Error();
  }

  [[noreturn]] void Fatal_Error();
  // A name that a unit or with record cannot do without: a missing one
  // (Error_Name, when errors are tolerated) is a format error all the
  // same, since every reader of these records spells their names.
  Name_Id Required(Name_Id Name) {
    if (Name == Types::Error_Name)
      Fatal_Error();
    return Name;
  }
  void Check_Unknown_Line();
  void Search_Required_Line(char Letter);

  // ---- fields

  Nat Get_Nat();
  Name_Id Get_Name(bool Ignore_Spaces = false, bool Ignore_Special = false,
                   bool May_Be_Quoted = false);
  Unit_Name_Type Get_Unit_Name() { return Get_Name(); }
  File_Name_Type Get_File_Name(bool Lower, bool May_Be_Quoted = false);
  Time_Stamp_Type Get_Stamp();
  void Add_To_Name_Buffer(char Ch);
  // The characters from Start up to (excluding) P, into the name buffer.
  void Span_To_Name_Buffer(Int Start);
  // The characters from P up to (excluding) the next one at or below the
  // space, into the name buffer.
  void Field_To_Name_Buffer();

  // ---- lines

  void Scan_Version_Line(ALIs_Record &A);
  void Scan_Main_Line();
  void Scan_Args();
  void Scan_Parameters();
  void Scan_Restrictions();
  void Scan_Named_Restrictions();
  void Scan_Positional_Restrictions();
  void Set_Boolean_Restriction(Rident::Restriction_Id R, char Typ);
  void Set_Parameter_Restriction(Rident::Restriction_Id R, Nat N);
  void Violate_Parameter_Restriction(Rident::Restriction_Id R, Nat N, bool Plus);
  void Scan_No_Dependence_Interrupt_Dispatching();
  void Scan_Units();
  void Scan_Unit_Attributes(Unit_Id U);
  void Scan_Withs();
  void Scan_Linker_Options(Unit_Id U);
  void Scan_Notes(Unit_Id U);
  void Scan_Version_References();
  void Scan_Dependencies();
  void Scan_Xref_Sections();
  void Scan_Entity_Line(Nat Section);
  void Get_Typeref(Tref_Kind &Kind, Sdep_Id &File, Nat &Ref_Line, char &Typ, Nat &Col,
                   Name_Id &Std);
  void Read_Instantiation_Reference();
};

// ---------------------------------------------------------------------------
// Errors

void Reader::Fatal_Error() {
  // Caught in Scan_ALI, which then returns No_ALI_Id, or for one entity line in
  // Scan_Xref_Sections. Rows appended before the throw stay in the tables except where the catcher
  // takes them back.
  if (Err)
    throw Bad_ALI_Format();

  Output::Set_Standard_Error();
  Output::Write_Str("fatal error: file ");
  Output::Write_Str(Namet::Name_Spelling(F));
  Output::Write_Str(" is incorrectly formatted");
  Output::Write_Eol();
  Output::Write_Str("make sure you are using consistent versions of ruz/zorvbind");
  Output::Write_Eol();

  // The offending line, its text starting in column 6, tabs expanded.
  Int Start = P;
  // Widens from P to both ends of its line; P itself is kept, as the marker below is placed by it.
  while (Start > 0 && T[Start - 1] != CR && T[Start - 1] != LF)
    --Start;
  Int Stop = P;
  while (Stop < Last && T[Stop] != CR && T[Stop] != LF)
    ++Stop;

  // Pads the number to five columns, so that the text starts in column 6: "7.   ", "42.  " and
  // "123. " are all five wide.
  Output::Write_Int(Line);
  Output::Write_Str(". ");
  if (Line < 100)
    Output::Write_Char(' ');
  if (Line < 10)
    Output::Write_Char(' ');

  std::string Text;
  for (Int J = Start; J < Stop; ++J) {
    // A tab adds at least one blank and goes on to the next multiple of 8: after 3 characters it
    // adds 5, after 8 it adds 8.
    if (T[J] == '\t') {
      do
        Text += ' ';
      while (Text.size() % 8 != 0);
    } else {
      Text += T[J];
    }
  }
  Output::Write_Str(Text);
  Output::Write_Eol();

  // Five blanks for the line number, then one per character before P, so the bar stands under the
  // character at P. With P two characters into the line it is in column 8.
  std::string Marker = "     ";
  // Counted apart from Marker's size, whose five leading blanks would shift the tab stops.
  size_t Col = 0;
  for (Int J = Start; J < P; ++J) {
    if (T[J] == '\t') {
      do {
        Marker += ' ';
        ++Col;
      } while (Col % 8 != 0);
    } else {
      Marker += ' ';
      ++Col;
    }
  }
  Marker += '|';
  Output::Write_Str(Marker);
  Output::Write_Eol();
  Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
}

// Returns with C on a known key letter or at the end of the file, so a section loop can take any
// letter but its own as the end of its section. Lines with an unknown letter are dropped when
// errors are tolerated and fatal otherwise.
void Reader::Check_Unknown_Line() {
  for (;;) {
    // The range is tested first because the letter is the index into the table.
    if (C >= 'A' && C <= 'Z' && Known_ALI_Lines[static_cast<size_t>(C - 'A')])
      return;
    if (C == CR || C == LF) {
      Skip_Line();
      C = Nextc();
    } else if (C == EOF_Char) {
      return;
    } else if (Ignore_Errors) {
      Skip_Line();
      C = Getc();
    } else {
      Fatal_Error();
    }
  }
}

// For lines that a file must have. With errors tolerated, other lines are skipped until the letter
// turns up; the end of the file is fatal either way, which also ends the loop.
void Reader::Search_Required_Line(char Letter) {
  while (C != Letter) {
    if (!Ignore_Errors || C == EOF_Char)
      Fatal_Error();
    Skip_Line();
    C = Nextc();
  }
}

// ---------------------------------------------------------------------------
// Fields

Nat Reader::Get_Nat() {
  // Blanks before the number are passed, but one digit is required even when errors are tolerated,
  // as there is no value to put in its place.
  Skip_Space();
  if (!Is_Digit(Nextc()))
    Fatal_Error();
  // Held in 64 bits and compared after each digit, so V is at most ten times the limit plus 9 and
  // cannot overflow. P moves on only after the comparison, so the error marker shows the digit
  // that went too far.
  int64_t V = 0;
  do {
    V = V * 10 + (Nextc() - '0');
    // A number beyond the 32-bit range is not a value of this format.
    if (V > Types::Int_Last)
      Fatal_Error();
    ++P;
  } while (Is_Digit(Nextc()));
  return static_cast<Nat>(V);
}

void Reader::Add_To_Name_Buffer(char Ch) {
  // A field longer than the name buffer is not a name of this format.
  if (Namet::Name_Len >= Namet::Name_Buffer_Max)
    Fatal_Error();
  Namet::Name_Buffer[Namet::Name_Len++] = Ch;
}

// Leaves the field in the name buffer without entering it, so that the caller can shorten it
// first, as Scan_Dependencies does with a "%s" ending.
void Reader::Field_To_Name_Buffer() {
  const Int Start = P;
  while (Code(T[P]) > 32)
    ++P;
  Span_To_Name_Buffer(Start);
}

void Reader::Span_To_Name_Buffer(Int Start) {
  const Int Len = P - Start;
  if (Len > Namet::Name_Buffer_Max) {
    // Where adding one character at a time stops: just after the first one
    // that does not fit.
    P = Start + Namet::Name_Buffer_Max + 1;
    Fatal_Error();
  }
  std::memcpy(Namet::Name_Buffer, T + Start, static_cast<size_t>(Len));
  Namet::Name_Len = Len;
}

// Reads one name in one of four ways: quoted, when allowed and it starts with a quote; cut at a
// blank or special character; the whole field up to a blank; or with blanks inside. The text stays
// in the name buffer after the name is entered, and Get_File_Name uses it there.
Name_Id Reader::Get_Name(bool Ignore_Spaces, bool Ignore_Special, bool May_Be_Quoted) {
  Namet::Name_Len = 0;
  Skip_Space();
  // A missing name gives Error_Name when errors are tolerated; callers that need a real one wrap
  // the call in Required.
  if (At_Eol()) {
    if (Ignore_Errors)
      return Types::Error_Name;
    Fatal_Error();
  }

  char Ch = Getc();
  if (May_Be_Quoted && Ch == '"') {
    for (;;) {
      if (At_Eol()) {
        if (Ignore_Errors)
          return Types::Error_Name;
        Fatal_Error();
      }
      Ch = Getc();
      // A doubled quote stands for one quote in the name, a single one ends it: "a""b" is read as
      // a"b. The outer quotes are not part of the name.
      if (Ch == '"') {
        if (At_Eol())
          break;
        if (Nextc() == '"') {
          Skipc();
          Add_To_Name_Buffer('"');
        } else {
          break;
        }
      } else {
        Add_To_Name_Buffer(Ch);
      }
    }
    return Namet::Name_Find();
  }

  --P; // the first character is read again below
  if (!Ignore_Special && !Ignore_Spaces) {
    // The common case: a plain field, cut before a special character. The
    // end is found first, then the field copied whole.
    const Int Start = P;
    // A name that starts with a quote here keeps its quotes, and special characters inside do not
    // cut it: "<=" is read as four characters, quotes included.
    const bool Quote_First = Nextc() == '"';
    for (;;) {
      // The first character is taken before any test, so a name has at least one character even if
      // that one is special.
      const char Added = T[P++];
      const char N = Nextc();
      if (Code(N) <= 32)
        break;
      if (Quote_First) {
        // The length test keeps the opening quote from being taken for the closing one.
        if (P - Start > 1 && Added == '"')
          break;
      } else if (N == '(' || N == ')' || N == '{' || N == '}' || N == '<' || N == '>' ||
                 N == '=' || N == ',' || (N == '[' && T[P + 1 <= Last ? P + 1 : Last] != '"') ||
                 (N == ']' && Added != '"')) {
        // P stays on the special character for the caller to look at. A bracket next to a quote
        // does not cut: a["03C0"]b is one name, whereas b[3] stops after "b".
        break;
      }
    }
    Span_To_Name_Buffer(Start);
    return Namet::Name_Find();
  }

  if (Ignore_Special && !Ignore_Spaces) {
    // File names: the whole field.
    const Int Start = P;
    do
      ++P;
    while (Code(T[P]) > 32);
    const Int Len = P - Start;
    if (Len > Namet::Name_Buffer_Max) {
      P = Start + Namet::Name_Buffer_Max;
      Fatal_Error();
    }
    std::memcpy(Namet::Name_Buffer, T + Start, static_cast<size_t>(Len));
    Namet::Name_Len = Len;
    return Namet::Name_Find();
  }

  // Blanks belong to the name: it ends before a special character, and at
  // the latest at the end of the line.
  const bool Quote_First = Nextc() == '"';
  for (;;) {
    const char Added = Getc();
    Add_To_Name_Buffer(Added);
    if (At_Eol())
      break;
    if (!Ignore_Special) {
      const char N = Nextc();
      if (Quote_First) {
        if (Namet::Name_Len > 1 && Added == '"')
          break;
      } else if (N == '(' || N == ')' || N == '{' || N == '}' || N == '<' || N == '>' ||
                 N == '=' || N == ',' || (N == '[' && T[P + 1 <= Last ? P + 1 : Last] != '"') ||
                 (N == ']' && Added != '"')) {
        break;
      }
    }
  }
  return Namet::Name_Find();
}

File_Name_Type Reader::Get_File_Name(bool Lower, bool May_Be_Quoted) {
  const File_Name_Type Name = Get_Name(false, true, May_Be_Quoted);
  // On systems where case does not matter the name is folded and entered again, so that different
  // spellings of one file share one Name_Id. S is a copy, changed in place before it is entered.
  if (Lower && !Osint::File_Names_Case_Sensitive && Name != Types::Error_Name) {
    std::string S(Namet::Global_Name_Buffer.View());
    Osint::Canonical_Case_File_Name(S);
    return Namet::Name_Find(S);
  }
  return Name;
}

Time_Stamp_Type Reader::Get_Stamp() {
  Skip_Space();
  if (At_Eol()) {
    if (Ignore_Errors)
      return Types::Dummy_Time_Stamp;
    Fatal_Error();
  }
  Time_Stamp_Type Stamp;
  int Start = 0;
  // Only the first digit tells the two forms apart, so a full stamp must not start with 7, 8 or 9.
  if (Nextc() == '7' || Nextc() == '8' || Nextc() == '9') {
    // An old stamp of 12 characters, in the twentieth century.
    Stamp.Chars[0] = '1';
    Stamp.Chars[1] = '9';
    Start = 2;
  }
  // 12 characters for an old stamp, whose "19" is already in place, and the full length otherwise.
  const Int Count = Types::Time_Stamp_Length - Start;
  if (Last - P >= Count) {
    std::memcpy(Stamp.Chars.data() + Start, T + P, static_cast<size_t>(Count));
    P += Count;
  } else {
    // Too little text is left for one copy; Getc fills the remainder with end-of-file characters
    // and does not run past the text.
    for (int J = Start; J < Types::Time_Stamp_Length; ++J)
      Stamp.Chars[static_cast<size_t>(J)] = Getc();
  }
  return Stamp;
}

// ---------------------------------------------------------------------------
// Header lines

void Reader::Build_Ignore(bool Read_Xref, std::string_view Read_Lines,
                          std::string_view Ignore_Lines) {
  // Characters other than capital letters in the caller's lists are passed over, as Ignore has
  // just 26 places.
  auto Set = [this](char L, bool V) {
    if (L >= 'A' && L <= 'Z')
      Ignore[static_cast<size_t>(L - 'A')] = V;
  };
  // Read_Xref wins over Read_Lines, and that over Ignore_Lines. The first two start from
  // everything ignored and open some letters; the last starts from everything read and closes
  // some.
  if (Read_Xref) {
    Ignore.fill(true);
    for (char L : std::string_view("DUWXYZ"))
      Set(L, false);
  } else if (!Read_Lines.empty()) {
    Ignore.fill(true);
    for (char L : Read_Lines)
      Set(L, false);
  } else {
    Ignore.fill(false);
    for (char L : Ignore_Lines)
      Set(L, true);
  }
  // Unit lines are always read.
  Set('U', false);
}

void Reader::Scan_Version_Line(ALIs_Record &A) {
  // The version line has to come first, and its absence is fatal even when errors are tolerated.
  if (C != 'V')
    Fatal_Error();
  if (Ignored('V')) {
    Skip_Line();
    return;
  }
  Checkc(' ');
  Skip_Space();
  Checkc('"');
  std::array<char, Ver_Max> Text;
  Nat Len = 0;
  // Stops at Ver_Max characters, the size of Text. What is left of the line is then up to Skip_Eol
  // to reject or drop.
  while (Len < Ver_Max) {
    const char Ch = Getc();
    if (Ch == '"')
      break;
    Text[static_cast<size_t>(Len++)] = Ch;
  }
  A.Ver_Id = Version_Text_Id(std::string_view(Text.data(), static_cast<size_t>(Len)));
  A.Ver_Len = Len;
  Skip_Eol();
}

// Reads a line such as "M P 5 T=10 C=2 W=8": a procedure with priority 5, time slice 10, CPU 2 and
// encoding '8'. Priority, T and C may be absent but keep this order; once anything follows the
// kind letter, W is required.
void Reader::Scan_Main_Line() {
  if (Ignored('M')) {
    Skip_Line();
    C = Getc();
    return;
  }
  Checkc(' ');
  Skip_Space();
  const Int Kind_Pos = P;
  const char Kind = Getc();
  if (Kind == 'F') {
    ALIs[Id].Main_Program = Main_Program_Type::Func;
  } else if (Kind == 'P') {
    ALIs[Id].Main_Program = Main_Program_Type::Proc;
  } else {
    // Steps back so that the error marker points at the kind letter.
    P = Kind_Pos;
    Fatal_Error();
  }
  Skip_Space();
  if (!At_Eol()) {
    // Digits come before letters in the character set, so anything below 'A' is taken for a
    // priority, and Get_Nat then insists on a digit.
    if (Nextc() < 'A') {
      const Nat Priority = Get_Nat();
      ALIs[Id].Main_Priority = Priority;
    }
    Skip_Space();
    if (Nextc() == 'T') {
      Skipc();
      Checkc('=');
      const Nat Slice = Get_Nat();
      ALIs[Id].Time_Slice_Value = Slice;
    }
    Skip_Space();
    if (Nextc() == 'C') {
      Skipc();
      Checkc('=');
      const Nat CPU = Get_Nat();
      ALIs[Id].Main_CPU = CPU;
    }
    Skip_Space();
    Checkc('W');
    Checkc('=');
    ALIs[Id].WC_Encoding = Getc();
  }
  Skip_Eol();
  C = Getc();
}

void Reader::Scan_Args() {
  // Taken before the first A line is read; without one, First_Arg is one above Args.Last() and the
  // units get an empty range.
  First_Arg = Args.Last() + 1;
  for (;;) {
    Check_Unknown_Line();
    if (C != 'A')
      break;
    if (Ignored('A')) {
      Skip_Line();
    } else {
      Checkc(' ');
      // The argument is all that follows the single blank, with any further blanks kept.
      const Int Start = P;
      To_Eol();
      const std::string_view Arg(T + Start, static_cast<size_t>(P - Start));
      // "-fstack-check" alone or with a value such as "=specific" sets the switch;
      // "-fstack-check=no" does not.
      if (Arg.size() > 12 && Arg.starts_with("-fstack-check") && Arg != "-fstack-check=no")
        Stack_Check_Switch_Set = true;
      Args.Append(std::make_shared<std::string>(Arg));
      Skip_Eol();
    }
    C = Getc();
  }
}

void Reader::Scan_Parameters() {
  Check_Unknown_Line();
  Search_Required_Line('P');
  // The line must be there even when it is ignored: the search above comes first.
  if (Ignored('P')) {
    Skip_Line();
    C = Getc();
    return;
  }
  // No_Normalize_Scalars_Specified is set by each file without NS. After several files, both it
  // and Normalize_Scalars_Specified being true means that they differ.
  bool NS_Found = false;
  while (!At_Eol()) {
    Checkc(' ');
    Skip_Space();
    const char Ch = Getc();
    switch (Ch) {
    case 'C':
      Checkc('E');
      ALIs[Id].Compile_Errors = true;
      break;
    // DB, NR, SS and UA leave no mark in the file's own record: they only switch flags that hold
    // for the whole run.
    case 'D':
      Checkc('B');
      Opt::Detect_Blocking = true;
      break;
    case 'E':
      ALIs[Id].Partition_Elaboration_Policy = Getc();
      Partition_Elaboration_Policy_Specified = ALIs[Id].Partition_Elaboration_Policy;
      break;
    case 'F':
      if (Getc() == 'X') {
        ALIs[Id].Frontend_Exceptions = true;
        Frontend_Exceptions_Specified = true;
      } else {
        Fatal_Error_Ignore();
      }
      break;
    case 'G':
      Checkc('P');
      ZORVprove_Mode_Specified = true;
      ALIs[Id].ZORVprove_Mode = true;
      break;
    case 'L':
      // The policy letter is kept for the file and also in a global, where the last file read with
      // such a parameter wins. The E, Q and T parameters work alike.
      ALIs[Id].Locking_Policy = Getc();
      Locking_Policy_Specified = ALIs[Id].Locking_Policy;
      break;
    case 'N':
      switch (Getc()) {
      case 'O':
        ALIs[Id].No_Object = true;
        No_Object_Specified = true;
        break;
      case 'R':
        Opt::No_Run_Time_Mode = true;
        Opt::Configurable_Run_Time_Mode = true;
        break;
      case 'S':
        ALIs[Id].Normalize_Scalars = true;
        Normalize_Scalars_Specified = true;
        NS_Found = true;
        break;
      default:
        Fatal_Error_Ignore();
      }
      break;
    case 'O': {
      const char Ch2 = Getc();
      // The second letter itself is the stored value, 'L' or 'H'.
      if (Ch2 == 'L' || Ch2 == 'H') {
        ALIs[Id].SSO_Default = Ch2;
        SSO_Default_Specified = true;
      } else {
        Fatal_Error_Ignore();
      }
      break;
    }
    case 'Q':
      ALIs[Id].Queuing_Policy = Getc();
      Queuing_Policy_Specified = ALIs[Id].Queuing_Policy;
      break;
    case 'S':
      switch (Getc()) {
      case 'L':
        ALIs[Id].SAL_Interface = true;
        break;
      case 'S':
        Opt::Sec_Stack_Used = true;
        break;
      default:
        Fatal_Error_Ignore();
      }
      break;
    case 'T':
      ALIs[Id].Task_Dispatching_Policy = Getc();
      Task_Dispatching_Policy_Specified = ALIs[Id].Task_Dispatching_Policy;
      break;
    case 'U':
      switch (Getc()) {
      case 'A':
        Unreserve_All_Interrupts_Specified = true;
        break;
      case 'X':
        ALIs[Id].Unit_Exception_Table = true;
        break;
      default:
        Fatal_Error_Ignore();
      }
      break;
    case 'Z':
      if (Getc() == 'X') {
        ALIs[Id].Zero_Cost_Exceptions = true;
        Zero_Cost_Exceptions_Specified = true;
      } else {
        Fatal_Error_Ignore();
      }
      break;
    default:
      // Passes the second letter of an unknown code, so that with errors tolerated the loop finds
      // the blank before the next parameter.
      Skipc();
      Fatal_Error_Ignore();
    }
  }
  if (!NS_Found)
    No_Normalize_Scalars_Specified = true;
  Skip_Eol();
  C = Getc();
}

// ---------------------------------------------------------------------------
// Restrictions

void Reader::Set_Boolean_Restriction(Rident::Restriction_Id R, char Typ) {
  // The file's own record is created by this call if need be, so files that say nothing about
  // restrictions take no space. The reference holds until another file gets its record.
  Rident::Restrictions_Info &File = Restrictions_For_Update(Id);
  // Capitals come from the named lines, small letters from the positional line; any other letter
  // has been turned down by the caller or means a violation.
  if (Typ == 'r' || Typ == 'R') {
    File.Set[R] = true;
    Cumulative_Restrictions.Set[R] = true;
  } else {
    File.Violated[R] = true;
    Cumulative_Restrictions.Violated[R] = true;
  }
}

void Reader::Set_Parameter_Restriction(Rident::Restriction_Id R, Nat N) {
  Rident::Restrictions_Info &File = Restrictions_For_Update(Id);
  File.Set[R] = true;
  File.Value[R] = N;
  // The strictest limit counts for the whole program: files with 5 and 3 give 3. The first limit
  // is copied, since the value held before it is no limit to compare with.
  if (!Cumulative_Restrictions.Set[R]) {
    Cumulative_Restrictions.Set[R] = true;
    Cumulative_Restrictions.Value[R] = N;
  } else {
    Cumulative_Restrictions.Value[R] = std::min(Cumulative_Restrictions.Value[R], N);
  }
}

void Reader::Violate_Parameter_Restriction(Rident::Restriction_Id R, Nat N, bool Plus) {
  Rident::Restrictions_Info &File = Restrictions_For_Update(Id);
  File.Violated[R] = true;
  File.Count[R] = N;
  Cumulative_Restrictions.Violated[R] = true;
  // For these restrictions the program's count is the largest of any file, for the others the sum:
  // counts 2 and 3 give 3 or 5.
  if (Rident::Unit_Parameter_Restrictions.Contains(R)) {
    Cumulative_Restrictions.Count[R] = std::max(Cumulative_Restrictions.Count[R], N);
  } else {
    // Added in 64 bits; a sum beyond the range is held at the maximum and marked Unknown, since
    // the true count is larger.
    const int64_t Sum = static_cast<int64_t>(Cumulative_Restrictions.Count[R]) + N;
    if (Sum > Types::Int_Last) {
      Cumulative_Restrictions.Count[R] = Types::Int_Last;
      Cumulative_Restrictions.Unknown[R] = true;
    } else {
      Cumulative_Restrictions.Count[R] = static_cast<Int>(Sum);
    }
  }
  if (Plus) {
    File.Unknown[R] = true;
    Cumulative_Restrictions.Unknown[R] = true;
  }
}

void Reader::Scan_Named_Restrictions() {
  // The RN line only announces the form; each restriction has a line of its own after it.
  Skip_Line(); // the RN line
  C = Getc();
  // "RR" and "RV" lines belong here. An R followed by a blank names a unit for No_Deps and is left
  // to Scan_No_Dependence_Interrupt_Dispatching.
  while (C == 'R' && Nextc() != ' ') {
    const char Typ = Getc();
    Checkc(' ');
    const Int Start = P;
    // The name runs to '=' or to the line end: "RR Name=4" sets the limit 4, and "RV Name=3+" is a
    // violation with count 3 and Plus set.
    while (!At_Eol() && Nextc() != '=')
      ++P;
    const std::string_view Name(T + Start, static_cast<size_t>(P - Start));

    // Stays empty for a name this program does not know; the line is then skipped without an
    // error, even when errors are not tolerated.
    std::optional<Rident::Restriction_Id> Found;
    for (int R = Rident::Simple_Barriers; R <= Rident::Max_Storage_At_Blocking; ++R) {
      const auto Id_R = static_cast<Rident::Restriction_Id>(R);
      if (Rident::Image(Id_R) == Name) {
        Found = Id_R;
        break;
      }
    }

    if (Found) {
      const Rident::Restriction_Id R = *Found;
      if (Rident::All_Boolean_Restrictions.Contains(R)) {
        // A Boolean restriction takes no value, so anything after its name is an error.
        if ((Typ != 'R' && Typ != 'V') || !At_Eol())
          throw Bad_Restriction_Line();
        Set_Boolean_Restriction(R, Typ);
      } else {
        if (Nextc() != '=')
          throw Bad_Restriction_Line();
        Skipc();
        const Nat N = Get_Nat();
        if (Typ == 'R') {
          if (!At_Eol())
            throw Bad_Restriction_Line();
          Set_Parameter_Restriction(R, N);
        } else if (Typ == 'V') {
          bool Plus = false;
          if (Nextc() == '+') {
            Skipc();
            Plus = true;
          }
          if (!At_Eol())
            throw Bad_Restriction_Line();
          Violate_Parameter_Restriction(R, N, Plus);
        } else {
          throw Bad_Restriction_Line();
        }
      }
    }
    Skip_Line();
    C = Getc();
  }
}

void Reader::Scan_Positional_Restrictions() {
  // A line end met where a letter is due stays in place, so that the
  // recovery from the bad line does not pass over the next line too.
  auto Getc_In_Line = [this] {
    const char Ch = Getc();
    // At the end of the file Getc has not moved, so stepping back is for line ends only.
    if (Ch == CR || Ch == LF)
      --P;
    return Ch;
  };
  Checkc(' ');
  Skip_Space();
  // One letter per restriction in the order of the enumeration, so the position alone tells which
  // one is meant; changing that order changes how these lines are read.
  for (int R = Rident::Simple_Barriers; R <= Rident::SPARK_05; ++R) {
    const char Ch = Getc_In_Line();
    if (Ch == 'r' || Ch == 'v')
      Set_Boolean_Restriction(static_cast<Rident::Restriction_Id>(R), Ch);
    else if (Ch != 'n')
      throw Bad_Restriction_Line();
  }
  // Two entries per restriction, the limit and then the violation: "r4n" is a limit of 4 without
  // violation, "nv2+" no limit but a violation with count 2 and Plus set, "nn" neither.
  for (int R = Rident::No_Specification_Of_Aspect; R <= Rident::Max_Storage_At_Blocking; ++R) {
    const auto Id_R = static_cast<Rident::Restriction_Id>(R);
    char Ch = Getc_In_Line();
    if (Ch == 'r')
      Set_Parameter_Restriction(Id_R, Get_Nat());
    else if (Ch != 'n')
      throw Bad_Restriction_Line();
    Ch = Getc_In_Line();
    if (Ch == 'v') {
      const Nat N = Get_Nat();
      bool Plus = false;
      if (Nextc() == '+') {
        Skipc();
        Plus = true;
      }
      Violate_Parameter_Restriction(Id_R, N, Plus);
    } else if (Ch != 'n') {
      throw Bad_Restriction_Line();
    }
  }
  // Letters left over mean that the line was written for a different list of restrictions, so the
  // positions read before them cannot be relied on either.
  if (!At_Eol())
    throw Bad_Restriction_Line();
  Skip_Line();
  C = Getc();
}

void Reader::Scan_Restrictions() {
  Check_Unknown_Line();
  Search_Required_Line('R');
  if (Ignored('R')) {
    while (C == 'R') {
      Skip_Line();
      C = Getc();
    }
    Scan_No_Dependence_Interrupt_Dispatching();
    return;
  }

  // Restrictions are merged into the cumulative record while the line is still being read, so an
  // error halfway needs the state from before to go back to.
  Saved_Cumulative = Cumulative_Restrictions;
  try {
    if (Nextc() == 'N')
      Scan_Named_Restrictions();
    else
      Scan_Positional_Restrictions();
  } catch (const Bad_Restriction_Line &) {
    // Bad_Restriction_Line does not leave this method: it becomes a fatal error or is recovered
    // from here. A bad number inside the line raises the other exception and is not caught here.
    if (!Ignore_Errors)
      Fatal_Error();
    Cumulative_Restrictions = Saved_Cumulative;
    // The record stays allotted to the file but is emptied, so that nothing of the bad line
    // remains.
    if (ALIs[Id].Restrictions_Index != 0)
      File_Restrictions[static_cast<size_t>(ALIs[Id].Restrictions_Index - 1)] =
          Rident::No_Restrictions;
    Skip_Line();
    C = Getc();
    // Recovery gives up all remaining R lines, those that name units included.
    while (C == 'R') {
      Skip_Line();
      C = Getc();
    }
  }
  Scan_No_Dependence_Interrupt_Dispatching();
}

void Reader::Scan_No_Dependence_Interrupt_Dispatching() {
  while (C == 'R') {
    if (Ignored('R')) {
      Skip_Line();
    } else {
      Skip_Space();
      const Name_Id Unit = Get_Name();
      No_Deps.Append(No_Dep_Record{Id, Unit});
      Skip_Eol();
    }
    C = Getc();
  }

  Check_Unknown_Line();
  while (C == 'I') {
    if (Ignored('I')) {
      Skip_Line();
    } else {
      Interrupt_State_Record IS;
      IS.Interrupt_Id = Get_Nat();
      Skip_Space();
      IS.Interrupt_State = Getc();
      IS.IS_Pragma_Line = Get_Nat();
      Interrupt_States.Append(IS);
      ALIs[Id].Last_Interrupt_State = Interrupt_States.Last();
      Skip_Eol();
    }
    C = Getc();
  }

  Check_Unknown_Line();
  while (C == 'S') {
    if (Ignored('S')) {
      Skip_Line();
    } else {
      Checkc(' ');
      Skip_Space();
      Specific_Dispatching_Record SD;
      SD.Dispatching_Policy = Getc();
      Skip_Space();
      SD.First_Priority = Get_Nat();
      SD.Last_Priority = Get_Nat();
      SD.PSD_Pragma_Line = Get_Nat();
      Specific_Dispatching.Append(SD);
      ALIs[Id].Last_Specific_Dispatching = Specific_Dispatching.Last();
      Skip_Eol();
    }
    C = Getc();
  }
}

// ---------------------------------------------------------------------------
// Units and their with, linker option and note lines

void Reader::Scan_Unit_Attributes(Unit_Id U) {
  for (;;) {
    Skip_Space();
    if (At_Eol())
      break;
    const char First = Getc();
    // A digit or small hex letter starts the unit's version of 8 characters. The two-letter codes
    // are all capitals, so the first character decides.
    if (Is_Lower_Hex(First)) {
      Units[U].Version[0] = First;
      for (size_t J = 1; J < 8; ++J)
        Units[U].Version[J] = Getc();
      continue;
    }
    const char Second = Getc();
    Unit_Record &R = Units[U];
    bool Known = true;
    switch (First) {
    case 'B':
      if (Second == 'D')
        R.Elaborate_Body_Desirable = true;
      else if (Second == 'N')
        R.Body_Needed_For_SAL = true;
      else
        Known = false;
      break;
    case 'D':
      if (Second == 'E') {
        R.Dynamic_Elab = true;
        // Also raised for the whole run, as Initialize_Scalars_Used is below.
        Dynamic_Elaboration_Checks_Specified = true;
      } else {
        Known = false;
      }
      break;
    case 'E':
      if (Second == 'B')
        R.Elaborate_Body = true;
      else if (Second == 'E')
        R.Set_Elab_Entity = true;
      else
        Known = false;
      break;
    case 'G':
      if (Second == 'E')
        R.Is_Generic = true;
      else
        Known = false;
      break;
    case 'I':
      if (Second == 'L') {
        R.Icasing = Casing::Casing_Type::All_Lower_Case;
      } else if (Second == 'S') {
        R.Init_Scalars = true;
        Initialize_Scalars_Used = true;
      } else if (Second == 'U') {
        R.Icasing = Casing::Casing_Type::All_Upper_Case;
      } else {
        Known = false;
      }
      break;
    case 'K':
      if (Second == 'M')
        R.Kcasing = Casing::Casing_Type::Mixed_Case;
      else if (Second == 'U')
        R.Kcasing = Casing::Casing_Type::All_Upper_Case;
      else
        Known = false;
      break;
    case 'N':
      if (Second == 'E')
        R.No_Elab = true;
      else
        Known = false;
      break;
    case 'O':
      if (Second == 'L' || Second == 'O' || Second == 'S' || Second == 'T')
        R.Optimize_Alignment = Second;
      else
        Known = false;
      break;
    case 'P':
      if (Second == 'F')
        R.Has_Finalizer = true;
      else if (Second == 'K')
        R.Unit_Kind = 'p';
      else if (Second == 'R')
        R.Preelab = true;
      else if (Second == 'U')
        R.Pure = true;
      else
        Known = false;
      break;
    case 'R':
      if (Second == 'A')
        R.Has_RACW = true;
      else if (Second == 'C')
        R.RCI = true;
      else if (Second == 'T')
        R.Remote_Types = true;
      else
        Known = false;
      break;
    case 'S':
      if (Second == 'E')
        R.Serious_Errors = true;
      else if (Second == 'P')
        R.Shared_Passive = true;
      else if (Second == 'U')
        R.Unit_Kind = 's';
      else
        Known = false;
      break;
    default:
      // An unknown first letter (the character after it is consumed too).
      Known = false;
    }
    // A known code must be followed by a blank or the line end. An unknown one is an error, or is
    // left behind after its two characters when errors are tolerated.
    if (Known)
      Check_At_End_Of_Field();
    else
      Fatal_Error_Ignore();
  }
}

void Reader::Scan_Withs() {
  for (;;) {
    Check_Unknown_Line();
    if (C != 'W' && C != 'Y' && C != 'Z')
      break;
    // The letter W decides for Y and Z lines as well; asking to ignore Y or Z alone has no effect
    // here.
    if (Ignored('W')) {
      Skip_Line();
      C = Getc();
      continue;
    }
    Checkc(' ');
    Skip_Space();
    With_Record W;
    W.Limited_With = C == 'Y';
    W.Implicit_With_From_Instantiation = C == 'Z';
    Withs.Append(W);
    const With_Id Wid = Withs.Last();
    const Unit_Name_Type Uname = Required(Get_Unit_Name());
    Withs[Wid].Uname = Uname;
    // The unit name may stand alone. If anything follows, both the source and the library
    // information file name are required.
    if (!At_Eol()) {
      const File_Name_Type Sfile = Required(Get_File_Name(true));
      Withs[Wid].Sfile = Sfile;
      const File_Name_Type Afile = Required(Get_File_Name(true));
      Withs[Wid].Afile = Afile;
      while (!At_Eol()) {
        Skip_Space();
        if (Nextc() == 'A') {
          Skipc();
          Checkc('D');
          Check_At_End_Of_Field();
          // The mark is read and checked in any case; Ignore_ED only keeps it from being recorded.
          if (!Ignore_ED)
            Withs[Wid].Elab_All_Desirable = true;
        } else if (Nextc() == 'E') {
          Skipc();
          // E alone, EA and ED are told apart by what follows the E.
          if (At_End_Of_Field()) {
            Withs[Wid].Elaborate = true;
          } else if (Nextc() == 'A') {
            Skipc();
            Check_At_End_Of_Field();
            Withs[Wid].Elaborate_All = true;
          } else {
            Checkc('D');
            Check_At_End_Of_Field();
            if (!Ignore_ED)
              Withs[Wid].Elab_Desirable = true;
          }
        } else {
          // Also an error when errors are tolerated.
          Fatal_Error();
        }
      }
    }
    Skip_Eol();
    C = Getc();
  }
}

void Reader::Scan_Linker_Options(Unit_Id U) {
  // Gathers all L lines of the unit, each closed by a null character: lines "-lm" and "-lx" make
  // one record with "-lm", null, "-lx", null.
  std::string Text;
  for (;;) {
    Check_Unknown_Line();
    if (C != 'L')
      break;
    if (Ignored('L')) {
      Skip_Line();
      C = Getc();
      continue;
    }
    Checkc(' ');
    Skip_Space();
    Checkc('"');
    for (;;) {
      if (P == Last) {
        // The text reaches the end of the file without its closing quote.
        Fatal_Error_Ignore();
        break;
      }
      const char Ch = Getc();
      // Only printable ASCII may stand in the text, so a line end is an error here as well; other
      // characters are written in the brace form below.
      if (Code(Ch) < 0x20 || Code(Ch) > 0x7E) {
        Fatal_Error_Ignore();
      } else if (Ch == '{') {
        // Two capital hex digits in braces give one character: "{0A}" is 0 * 16 + 10, a line feed.
        unsigned Value = 0;
        for (int J = 0; J < 2; ++J) {
          const char H = Getc();
          if (Is_Digit(H))
            Value = Value * 16 + static_cast<unsigned>(H - '0');
          else if (H >= 'A' && H <= 'F')
            Value = Value * 16 + static_cast<unsigned>(H - 'A' + 10);
          else
            Fatal_Error_Ignore();
        }
        Checkc('}');
        Text += static_cast<char>(Value);
      } else if (Ch == '"') {
        if (Nextc() == '"') {
          Skipc();
          Text += '"';
        } else {
          break;
        }
      } else {
        Text += Ch;
      }
      // The limit holds for the lines of the unit taken together, since they are entered as one
      // name. It is fatal even when errors are tolerated.
      if (Text.size() >= static_cast<size_t>(Namet::Name_Buffer_Max))
        Fatal_Error();
    }
    Text += '\0';
    Skip_Eol();
    C = Getc();
  }
  if (!Text.empty()) {
    Linker_Option_Record LO;
    LO.Name = Namet::Name_Enter(Text);
    LO.Unit = U;
    // Judged by the name of the library information file, not by the unit's name.
    LO.Internal_File = Fname::Is_Internal_File_Name(F, true);
    Linker_Options.Append(LO);
    // The row keeps the index it was read at, so the order of reading can still be told if rows
    // are moved.
    Linker_Options[Linker_Options.Last()].Original_Pos = Linker_Options.Last();
  }
}

void Reader::Scan_Notes(Unit_Id U) {
  for (;;) {
    Check_Unknown_Line();
    if (C != 'N')
      break;
    if (Ignored('N')) {
      Skip_Line();
      C = Getc();
      continue;
    }
    Checkc(' ');
    Notes.Append(Notes_Record{});
    const Int N = Notes.Last();
    Notes[N].Pragma_Type = Getc();
    const Nat Pline = Get_Nat();
    Notes[N].Pragma_Line = Pline;
    Checkc(':');
    const Nat Pcol = Get_Nat();
    Notes[N].Pragma_Col = Pcol;
    if (Nextc() == ':') {
      Checkc(':');
      const File_Name_Type Src = Get_File_Name(true);
      Notes[N].Pragma_Source_File = Src;
    } else {
      // Without a file of its own the note belongs to the unit's source.
      Notes[N].Pragma_Source_File = Units[U].Sfile;
    }
    if (!At_Eol()) {
      Checkc(' ');
      Namet::Name_Len = 0;
      // Takes the rest of the line, blanks included; Add_To_Name_Buffer stops it when the buffer
      // is full.
      while (!At_Eol())
        Add_To_Name_Buffer(T[P++]);
      Notes[N].Pragma_Args = Namet::Name_Find();
    } else {
      Notes[N].Pragma_Args = Types::No_Name;
    }
    Skip_Eol();
    C = Getc();
  }
}

void Reader::Scan_Units() {
  for (;;) {
    Check_Unknown_Line();
    if (C != 'U')
      break;

    Checkc(' ');
    Skip_Space();
    Units.Append(Unit_Record{});
    const Unit_Id U = Units.Last();
    if (ALIs[Id].First_Unit == No_Unit_Id)
      ALIs[Id].First_Unit = U;

    const Unit_Name_Type Uname = Required(Get_Unit_Name());
    {
      Unit_Record &R = Units[U];
      R.Uname = Uname;
      // Both calls get no name passed, so they stay directly behind Get_Unit_Name, before
      // Get_File_Name reads another name into the buffer.
      R.Predefined = Butil::Is_Predefined_Unit();
      R.Internal = Butil::Is_Internal_Unit(R.Predefined);
      R.My_ALI = Id;
    }
    const File_Name_Type Sfile = Required(Get_File_Name(true));
    {
      Unit_Record &R = Units[U];
      R.Sfile = Sfile;
      // A setting of the whole file, copied into each of its units; this works because the P line
      // is read before any U line.
      R.SAL_Interface = ALIs[Id].SAL_Interface;
      R.Directly_Scanned = Directly_Scanned;
      // Opens the range that Last_With closes after Scan_Withs; a unit without with lines ends up
      // with an empty one.
      R.First_With = Withs.Last() + 1;
      R.First_Arg = First_Arg;
    }

    if (Debug::Debug_Flag_U) {
      Output::Write_Str(" ----> reading unit ");
      Output::Write_Int(U);
      Output::Write_Str("  ");
      Butil::Write_Unit_Name(Uname);
      Output::Write_Str(" from file ");
      Namet::Write_Name(Sfile);
      Output::Write_Eol();
    }

    {
      // The same unit name from another source is a duplicate and ends the run, unless Err is set.
      // From the same source it is the unit read again, and the newer row takes over the link
      // below.
      const Unit_Id Earlier = Linked_Unit(Uname);
      if (Earlier != No_Unit_Id && Earlier != U && Units[Earlier].Sfile != Sfile && !Err) {
        Output::Set_Standard_Error();
        Output::Write_Str("error: duplicate unit name: ");
        Output::Write_Eol();
        for (const Unit_Id Which : {U, Earlier}) {
          Output::Write_Str("error: unit \"");
          Butil::Write_Unit_Name(Units[Which].Uname);
          Output::Write_Str("\" found in file \"");
          if (Namet::Is_Valid_Name(Units[Which].Sfile))
            Namet::Write_Name_Decoded(Units[Which].Sfile);
          Output::Write_Char('"');
          Output::Write_Eol();
        }
        Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
      }
      Namet::Set_Name_Table_Int(Uname, U);
    }

    Scan_Unit_Attributes(U);
    Skip_Eol();
    C = Getc();

    Scan_Withs();
    Units[U].Last_With = Withs.Last();
    Units[U].Last_Arg = Args.Last();

    Scan_Linker_Options(U);
    Scan_Notes(U);
  }

  ALIs_Record &A = ALIs[Id];
  if (A.First_Unit == No_Unit_Id) {
    // Without a unit line the file names no source and no unit: nothing
    // could use it.
    Fatal_Error();
  }
  A.Last_Unit = Units.Last();
  A.Sfile = Units[A.First_Unit].Sfile;
  // A single unit is a body or a spec by the last letter of its name: "pack%b" gives Is_Body_Only,
  // "pack%s" Is_Spec_Only.
  if (A.First_Unit == A.Last_Unit) {
    const Unit_Name_Type Uname = Units[A.First_Unit].Uname;
    const std::string_view Name =
        Namet::Is_Valid_Name(Uname) ? Namet::Name_Spelling(Uname) : std::string_view();
    Units[A.First_Unit].Utype =
        !Name.empty() && Name.back() == 'b' ? Unit_Type::Is_Body_Only : Unit_Type::Is_Spec_Only;
  } else {
    // With more units the position decides, not the name: the body's line has to come first and
    // the spec's last.
    Units[A.First_Unit].Utype = Unit_Type::Is_Body;
    Units[A.Last_Unit].Utype = Unit_Type::Is_Spec;
  }
}

// ---------------------------------------------------------------------------
// Version references and dependencies

void Reader::Scan_Version_References() {
  for (;;) {
    Check_Unknown_Line();
    if (C != 'E')
      break;
    if (Ignored('E')) {
      Skip_Line();
      C = Getc();
      continue;
    }
    Checkc(' ');
    Skip_Space();
    // An empty key is fatal in either mode, as there is nothing to enter.
    if (At_End_Of_Field())
      Fatal_Error();
    const Int Start = P;
    while (Code(T[P]) > 32)
      ++P;
    // Version_Ref gathers the keys of all files read since Initialize_ALI; a key met again stays
    // one entry.
    Version_Ref.Set(std::string_view(T + Start, static_cast<size_t>(P - Start)), true);
    Skip_Eol();
    C = Getc();
  }
}

void Reader::Scan_Dependencies() {
  // Nothing is added to Sdep since Scan took First_Sdep_Entry, so both are equal here, and file
  // number 1 of the cross-references is this first row.
  ALIs[Id].First_Sdep = Sdep.Last() + 1;
  for (;;) {
    Check_Unknown_Line();
    if (C != 'D')
      break;
    if (Ignored('D')) {
      Skip_Line();
      C = Getc();
      continue;
    }
    Checkc(' ');
    Skip_Space();
    Sdep.Append(Sdep_Record{});
    const Sdep_Id D = Sdep.Last();
    // May be quoted, for names with blanks, and keeps its case, unlike the file names of U and W
    // lines.
    const File_Name_Type Sfile = Get_File_Name(false, true);
    const Time_Stamp_Type Stamp = Get_Stamp();
    {
      Sdep_Record &R = Sdep[D];
      R.Sfile = Sfile;
      R.Stamp = Stamp;
      R.Dummy_Entry = Stamp == Types::Dummy_Time_Stamp;
      // The source itself, until a reference to another file at the end of the line replaces it.
      R.Rfile = Sfile;
    }

    Skip_Space();
    Word Checksum = 0;
    int Digits = 0;
    while (Digits < 8 && Is_Lower_Hex(Nextc())) {
      const char H = T[P++];
      Checksum = Checksum * 16 +
                 static_cast<Word>(Is_Digit(H) ? H - '0' : H - 'a' + 10);
      ++Digits;
    }
    // Exactly eight small hex digits: "0000001f" is 31. Fewer digits or a ninth character are
    // fatal even when errors are tolerated.
    if (Digits != 8 || !At_End_Of_Field())
      Fatal_Error();
    Sdep[D].Checksum = Checksum;

    if (!At_Eol()) {
      Skip_Space();
      if (!At_Eol() && !Is_Digit(Nextc())) {
        Field_To_Name_Buffer();
        const Int Len = Namet::Name_Len;
        // The ending tells the two kinds apart: "pack%s" is stored as Unit_Name "pack", while
        // "pack.sub" goes whole into Subunit_Name.
        if (Len > 2 && Namet::Name_Buffer[Len - 2] == '%') {
          Namet::Name_Len = Len - 2;
          Sdep[D].Unit_Name = Namet::Name_Find();
        } else {
          Sdep[D].Subunit_Name = Namet::Name_Find();
        }
        Skip_Space();
      }
      // "12:orig.src" sets Start_Line to 12 and Rfile to "orig.src". A field that starts with a
      // digit is this one, never a name.
      if (Is_Digit(Nextc())) {
        const Nat Start_Line = Get_Nat();
        Sdep[D].Start_Line = Start_Line;
        Checkc(':');
        Field_To_Name_Buffer();
        Sdep[D].Rfile = Namet::Name_Enter();
      }
    }
    Skip_Eol();
    C = Getc();
  }
  ALIs[Id].Last_Sdep = Sdep.Last();
}

// ---------------------------------------------------------------------------
// Cross-reference sections

void Reader::Get_Typeref(Tref_Kind &Kind, Sdep_Id &File, Nat &Ref_Line, char &Typ, Nat &Col,
                         Name_Id &Std) {
  File = No_Sdep_Id;
  Ref_Line = 0;
  Typ = ' ';
  Col = 0;
  Std = Types::No_Name;
  // The opening bracket gives the kind. With anything else there is no type reference and P has
  // not moved, which ends the loop in Scan_Entity_Line.
  switch (Nextc()) {
  case '<':
    Kind = Tref_Kind::Tref_Derived;
    break;
  case '(':
    Kind = Tref_Kind::Tref_Access;
    break;
  case '{':
    Kind = Tref_Kind::Tref_Type;
    break;
  default:
    Kind = Tref_Kind::Tref_None;
    return;
  }
  Skipc();
  const char N0 = Nextc();
  // A small letter starts the name of a standard type, which may hold blanks: "{long integer}" is
  // read up to the brace. File and line then keep their empty values.
  if (N0 >= 'a' && N0 <= 'z') {
    Std = Get_Name(true, false, false);
  } else {
    Nat N = Get_Nat();
    if (Nextc() == '|') {
      // File numbers count from 1 within this library information file: with First_Sdep_Entry at
      // 101, number 3 is row 103. The current file stays as it is, unlike with the plain
      // references of an entity.
      File = static_cast<Sdep_Id>(static_cast<int64_t>(First_Sdep_Entry) + N - 1);
      Skipc();
      N = Get_Nat();
    } else {
      File = Current_File_Num;
    }
    Ref_Line = N;
    Typ = Getc();
    Col = Get_Nat();
  }
  // Bracketed groups inside the reference are passed over.
  Int Depth = 0;
  // In "<12r5[3|7]>" the group in square brackets is skipped and the loop stops at ">", the first
  // other character at depth 0.
  while (!At_Eol()) {
    const char N = Nextc();
    if (N == '[')
      ++Depth;
    else if (N == ']')
      --Depth;
    else if (Depth <= 0)
      break;
    Skipc();
  }
  Skipc(); // the closing bracket
  Skip_Space();
}

void Reader::Read_Instantiation_Reference() {
  // Nested references ("[a[b[c]]]"), read without recursion.
  Int Depth = 0;
  for (;;) {
    Xref.Append(Xref_Record{});
    const Nat X = Xref.Last();
    Skipc(); // '['
    Nat N = Get_Nat();
    Sdep_Id File;
    if (Nextc() == '|') {
      File = static_cast<Sdep_Id>(static_cast<int64_t>(First_Sdep_Entry) + N - 1);
      Skipc();
      N = Get_Nat();
    } else {
      File = Current_File_Num;
    }
    Xref[X].File_Num = File;
    Xref[X].Line = N;
    Xref[X].Rtype = ' ';
    Xref[X].Col = 0;
    ++Depth;
    if (Nextc() != '[')
      break;
  }
  while (Depth-- > 0)
    Skipc(); // the closing ']'
}

void Reader::Scan_Entity_Line(Nat Section) {
  Xref_Entity.Append(Xref_Entity_Record{});
  const Nat E = Xref_Entity.Last();
  {
    const Nat L = Get_Nat();
    Xref_Entity[E].Line = L;
    Xref_Entity[E].Etype = Getc();
    const Nat Cl = Get_Nat();
    Xref_Entity[E].Col = Cl;
    const char V = Getc();
    Xref_Entity[E].Visibility = V == '*'   ? Visibility_Kind::Global
                                : V == '+' ? Visibility_Kind::Static
                                           : Visibility_Kind::Other;
    const Name_Id Ent = Get_Name();
    Xref_Entity[E].Entity = Ent;
  }

  if (Nextc() == '[') {
    Skipc();
    const Nat N = Get_Nat();
    if (Nextc() == '|') {
      Xref_Entity[E].Iref_File_Num =
          static_cast<Sdep_Id>(static_cast<int64_t>(First_Sdep_Entry) + N - 1);
      Skipc();
      const Nat L = Get_Nat();
      Xref_Entity[E].Iref_Line = L;
    } else {
      Xref_Entity[E].Iref_File_Num = Current_File_Num;
      Xref_Entity[E].Iref_Line = N;
    }
    if (Getc() != ']')
      Fatal_Error();
  }

  // The references of the entity before may have moved the current file, so each entity starts
  // from the file of its section.
  Current_File_Num = Xref_Section[Section].File_Num;

  if (Nextc() == '=') {
    Skipc();
    const Nat L = Get_Nat();
    Xref_Entity[E].Rref_Line = L;
    if (Getc() != ':')
      Fatal_Error();
    const Nat Cl = Get_Nat();
    Xref_Entity[E].Rref_Col = Cl;
  }
  Skip_Space();

  Xref_Entity[E].Oref_File_Num = No_Sdep_Id;
  Xref_Entity[E].Tref_File_Num = No_Sdep_Id;
  Xref_Entity[E].Tref = Tref_Kind::Tref_None;
  // Noted before the type references are read, since some of those are stored as Xref rows as well
  // and belong to the range.
  Xref_Entity[E].First_Xref = Xref.Last() + 1;

  for (;;) {
    Tref_Kind Kind;
    Sdep_Id File;
    Nat Ref_Line, Col;
    char Typ;
    Name_Id Std;
    Get_Typeref(Kind, File, Ref_Line, Typ, Col, Std);
    if (Kind == Tref_Kind::Tref_None)
      break;
    Xref_Entity_Record &R = Xref_Entity[E];
    // Type 'p' fills the Oref fields. For an entity of type 'A' each derived reference becomes an
    // index row. Otherwise the first one goes into the Tref fields, and further ones of type 'R'
    // become interface rows.
    if (Kind == Tref_Kind::Tref_Derived && Typ == 'p') {
      R.Oref_File_Num = File;
      R.Oref_Line = Ref_Line;
      R.Oref_Col = Col;
    } else if (Kind == Tref_Kind::Tref_Derived && R.Etype == 'A') {
      Xref.Append(Xref_Record{File, Ref_Line, Array_Index_Reference, Col, Std, Types::No_Name,
                              Types::No_Name});
    } else if (Kind == Tref_Kind::Tref_Derived && Typ == 'R' && R.Tref_File_Num != No_Sdep_Id) {
      Xref.Append(Xref_Record{File, Ref_Line, Interface_Reference, Col, Std, Types::No_Name,
                              Types::No_Name});
    } else {
      R.Tref = Kind;
      R.Tref_File_Num = File;
      R.Tref_Line = Ref_Line;
      R.Tref_Type = Typ;
      R.Tref_Col = Col;
      R.Tref_Standard_Entity = Std;
    }
  }

  for (;;) {
    Skip_Space();
    if (At_Eol()) {
      Skip_Eol();
      // A line that starts with '.' continues the references of this entity; any other start
      // belongs to the next entity or section.
      if (Nextc() != '.')
        break;
      Skipc();
      continue;
    }
    Xref.Append(Xref_Record{});
    const Nat X = Xref.Last();
    Nat N = Get_Nat();
    if (Nextc() == '|') {
      Xref[X].File_Num = static_cast<Sdep_Id>(static_cast<int64_t>(N) + First_Sdep_Entry - 1);
      // The file number holds for the references after it too: in "2|30r5 41m8" both lines, 30 and
      // 41, are in file 2.
      Current_File_Num = Xref[X].File_Num;
      Skipc();
      N = Get_Nat();
    } else {
      Xref[X].File_Num = Current_File_Num;
    }
    Xref[X].Line = N;
    Xref[X].Rtype = Getc();
    if (Nextc() == '<') {
      Skipc();
      const Name_Id Lang = Get_Name();
      Xref[X].Imported_Lang = Lang;
      if (Nextc() != ',')
        Fatal_Error();
      Skipc();
      const Name_Id Imp = Get_Name();
      Xref[X].Imported_Name = Imp;
      if (Nextc() != '>')
        Fatal_Error();
      Skipc();
    }
    const Nat Cl = Get_Nat();
    Xref[X].Col = Cl;
    if (Nextc() == '[')
      Read_Instantiation_Reference();
  }

  Xref_Entity[E].Last_Xref = Xref.Last();
  // Looked at but not taken: the next entity line starts with its line number, whose first digit
  // Get_Nat still has to read.
  C = Nextc();
}

void Reader::Scan_Xref_Sections() {
  for (;;) {
    Check_Unknown_Line();
    if (C != 'X') {
      Check_Unknown_Line();
      return;
    }
    Xref_Section.Append(Xref_Section_Record{});
    const Nat S = Xref_Section.Last();
    const Nat Num = Get_Nat();
    Xref_Section[S].File_Num =
        static_cast<Sdep_Id>(static_cast<int64_t>(First_Sdep_Entry) + Num - 1);
    const File_Name_Type Name = Get_File_Name(false);
    Xref_Section[S].File_Name = Name;
    Xref_Section[S].First_Entity = Xref_Entity.Last() + 1;
    Current_File_Num = Xref_Section[S].File_Num;
    Skip_Space();
    Skip_Eol();
    C = Nextc();

    // Until the next X or the end of the file, each line is an entity line, as these have no key
    // letter.
    while (C != 'X' && C != EOF_Char) {
      // Both flags are needed: without Err, Fatal_Error ends the process and there is nothing to
      // catch.
      if (Err && Ignore_Errors) {
        const Nat Entity_Mark = Xref_Entity.Last();
        try {
          Scan_Entity_Line(S);
        } catch (const Bad_ALI_Format &) {
          // The entity is dropped (references appended for it stay); the
          // next line is read as an entity line.
          Xref_Entity.Set_Last(Entity_Mark);
          Skip_Line();
          C = Nextc();
        }
      } else {
        Scan_Entity_Line(S);
      }
    }
    Xref_Section[S].Last_Entity = Xref_Entity.Last();
    // Takes the X that was only looked at so far, so that P stands behind it for the section
    // number. At the end of the file nothing moves.
    C = Getc();
  }
}

// ---------------------------------------------------------------------------
// The whole file

ALI_Id Reader::Scan() {
  // Base of all file numbers in the cross-references; it has to be noted before Scan_Dependencies
  // adds this file's rows.
  First_Sdep_Entry = Sdep.Last() + 1;

  {
    ALIs_Record A;
    A.Afile = F;
    A.Ofile_Full_Name = Osint::Full_Object_File_Name();
    A.First_Interrupt_State = Interrupt_States.Last() + 1;
    A.Last_Interrupt_State = Interrupt_States.Last();
    A.First_Specific_Dispatching = Specific_Dispatching.Last() + 1;
    A.Last_Specific_Dispatching = Specific_Dispatching.Last();
    ALIs.Append(A);
  }
  Id = ALIs.Last();
  // Linked before the lines are read, so the link stays even for a file whose scan fails later.
  Namet::Set_Name_Table_Int(F, Id);

  C = Getc();
  Check_Unknown_Line();
  Scan_Version_Line(ALIs[Id]);

  C = Getc();
  Check_Unknown_Line();
  if (C == 'M')
    Scan_Main_Line();

  // The calls follow the order of the lines in the file, and each leaves the next key letter in C.
  // Units copy what arguments and parameters have set, so these come first.
  Scan_Args();
  Scan_Parameters();
  Scan_Restrictions();
  Scan_Units();
  Scan_Version_References();
  Scan_Dependencies();

  if (C == EOF_Char)
    return Id;
  Check_Unknown_Line();
  if (C != 'X')
    Fatal_Error();
  // When ignored, the rest of the text is not looked at, so errors in it go unnoticed. The debug
  // flag has the sections read regardless.
  if (Ignored('X') && !Debug::Debug_Flag_X)
    return Id;
  Scan_Xref_Sections();
  return Id;
}

} // namespace

std::string_view ALIs_Record::Version_Text() const {
  // An Id of 0 means that no version text was read, or an empty one. Otherwise the view lasts to
  // the end of the run, as Version_Texts only grows.
  if (Ver_Id <= 0 || static_cast<size_t>(Ver_Id) > Version_Texts.size())
    return {};
  return std::string_view(Version_Texts[static_cast<size_t>(Ver_Id - 1)])
      .substr(0, static_cast<size_t>(Ver_Len));
}

// ---------------------------------------------------------------------------

Int SHash(std::string_view S) {
  // Unsigned, so overflow wraps in a defined way. "AB" gives 65 * 2 + 66 = 196 and 196 % 99 = 97;
  // results lie in 0 to 98 and index the buckets.
  uint32_t H = 0;
  for (char Ch : S)
    H = H * 2 + Code(Ch);
  return static_cast<Int>(H % 99);
}

bool SEq(std::string_view S1, std::string_view S2) { return S1 == S2; }

void Version_Ref_Table::Set(std::string_view Key, bool Element) {
  std::vector<Entry> &B = Table_[static_cast<size_t>(SHash(Key))];
  // An existing key is overwritten, so each key occurs at most once and Remove can stop at the
  // first match.
  for (Entry &E : B)
    if (SEq(E.Key, Key)) {
      E.Element = Element;
      return;
    }
  B.push_back(Entry{std::string(Key), Element});
}

bool Version_Ref_Table::Get(std::string_view Key) const {
  for (const Entry &E : Table_[static_cast<size_t>(SHash(Key))])
    if (SEq(E.Key, Key))
      return E.Element;
  // A missing key looks the same as one set to false.
  return false;
}

void Version_Ref_Table::Remove(std::string_view Key) {
  std::vector<Entry> &B = Table_[static_cast<size_t>(SHash(Key))];
  for (auto It = B.begin(); It != B.end(); ++It)
    if (SEq(It->Key, Key)) {
      // Later entries of the bucket move down while the cursor stays, so keys should not be
      // removed between Get_First and Get_Next.
      B.erase(It);
      return;
    }
}

void Version_Ref_Table::Reset() {
  for (std::vector<Entry> &B : Table_)
    B.clear();
  Iter_Bucket = 0;
  Iter_Index = 0;
}

// Moves over empty buckets to the next key, in bucket order and not in the order of entry. The
// pointer is into the bucket and holds only until that bucket is changed.
const std::string *Version_Ref_Table::Find_From_Cursor() {
  while (Iter_Bucket < Buckets) {
    const std::vector<Entry> &B = Table_[static_cast<size_t>(Iter_Bucket)];
    if (Iter_Index < B.size())
      return &B[Iter_Index].Key;
    ++Iter_Bucket;
    Iter_Index = 0;
  }
  return nullptr;
}

const std::string *Version_Ref_Table::Get_First() {
  Iter_Bucket = 0;
  Iter_Index = 0;
  return Find_From_Cursor();
}

const std::string *Version_Ref_Table::Get_Next() {
  // Past the end the cursor stays put, so further calls keep returning null.
  if (Iter_Bucket >= Buckets)
    return nullptr;
  ++Iter_Index;
  return Find_From_Cursor();
}

const Rident::Restrictions_Info &Restrictions_Of(ALI_Id A) {
  const Int Index = ALIs[A].Restrictions_Index;
  // The result refers into a vector that Restrictions_For_Update can grow, so it is not to be held
  // while another file is scanned.
  return Index == 0 ? Rident::No_Restrictions : File_Restrictions[static_cast<size_t>(Index - 1)];
}

Rident::Restrictions_Info &Restrictions_For_Update(ALI_Id A) {
  Int &Index = ALIs[A].Restrictions_Index;
  if (Index == 0) {
    File_Restrictions.push_back(Rident::No_Restrictions);
    // The size after the addition is the position plus 1: the first record gets index 1 and 0
    // remains free to mean none.
    Index = static_cast<Int>(File_Restrictions.size());
  }
  return File_Restrictions[static_cast<size_t>(Index - 1)];
}

void Initialize_ALI() {
  // Has to run before the tables are emptied, as the rows hold the names whose slots are cleared.
  // A link left behind would point at a row of the next set of files.
  for (ALI_Id A = First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (Namet::Is_Valid_Name(ALIs[A].Afile))
      Namet::Set_Name_Table_Int(ALIs[A].Afile, 0);
  for (Unit_Id U = First_Unit_Entry; U <= Units.Last(); ++U)
    if (Namet::Is_Valid_Name(Units[U].Uname))
      Namet::Set_Name_Table_Int(Units[U].Uname, 0);

  // Frees the argument strings but keeps the rows, so the ids of later arguments go on from where
  // they were.
  for (Arg_Id A = First_Arg_Entry; A <= Args.Last(); ++A)
    Args[A].reset();

  ALIs.Init();
  File_Restrictions.clear();
  No_Deps.Init();
  Units.Init();
  Withs.Init();
  Sdep.Init();
  Linker_Options.Init();
  Notes.Init();
  Xref_Section.Init();
  Xref_Entity.Init();
  Xref.Init();
  Version_Ref.Reset();

  // Row 0 is filled with a blank record in both tables, so the rows read from files start at 1.
  Linker_Options.Increment_Last();
  Linker_Options[0] = Linker_Option_Record{};
  Notes.Increment_Last();
  Notes[0] = Notes_Record{};

  // Scanning only ever raises these flags, so they have to be lowered here before another set of
  // files is read.
  Dynamic_Elaboration_Checks_Specified = false;
  No_Normalize_Scalars_Specified = false;
  No_Object_Specified = false;
  ZORVprove_Mode_Specified = false;
  Normalize_Scalars_Specified = false;
  SSO_Default_Specified = false;
  Unreserve_All_Interrupts_Specified = false;
  Frontend_Exceptions_Specified = false;
  Zero_Cost_Exceptions_Specified = false;
  Locking_Policy_Specified = ' ';
  Partition_Elaboration_Policy_Specified = ' ';
  Queuing_Policy_Specified = ' ';
  Task_Dispatching_Policy_Specified = ' ';
}

ALI_Id Scan_ALI(File_Name_Type F, std::string_view T, bool Ignore_ED, bool Err, bool Read_Xref,
                std::string_view Read_Lines, std::string_view Ignore_Lines, bool Ignore_Errors,
                bool Directly_Scanned) {
  // The reader relies on the end-of-file character as its last character.
  std::string Copy;
  if (T.empty() || T.back() != EOF_Char) {
    Copy.assign(T);
    Copy += EOF_Char;
    T = Copy;
  }
  // Positions in the reader are of type Int, so a longer text could not be addressed.
  if (T.size() > static_cast<size_t>(Types::Int_Last))
    throw Types::Constraint_Error("library information text too long");

  // Last is the index of the end-of-file character, hence the size less 1.
  Reader R(F, T.data(), static_cast<Int>(T.size() - 1), Ignore_ED, Err, Ignore_Errors,
           Directly_Scanned);
  R.Build_Ignore(Read_Xref, Read_Lines, Ignore_Lines);
  // Thrown only when Err is set; without it a format error has ended the process before control
  // gets back here.
  try {
    return R.Scan();
  } catch (const Bad_ALI_Format &) {
    return No_ALI_Id;
  }
}

} // namespace Ali
