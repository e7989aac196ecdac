/*
 * Prints the library information held in the Ali tables as an indented listing, one entry per call
 * of Output_ALI. That routine walks an entry's units and dependency lines, Output_Unit goes on to
 * the with clauses, and they all write through Output_Token, which picks the layout from the
 * token's position in the enumeration. Indentation and flag counting live in the shared N_Indents
 * and N_Flags, so levels must be opened and closed in strict nesting.
 */
#include "tools/ls/zorvdist.hpp"

#include <string>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "paths/osint.hpp"
#include "tools/ls/zorvls.hpp"

namespace Zorvls::Zorvdist {

using Types::File_Name_Type;
using Types::No_File;

namespace {

// Every line keyword is padded to this width before its "=>".
constexpr std::size_t Keyword_Width = 13;

// One nesting level deeper for the life of the object.
struct Nested {
  Nested() { ++N_Indents; }
  ~Nested() { --N_Indents; }
  // A copy would run the destructor a second time and lower N_Indents twice for one increment.
  Nested(const Nested &) = delete;
  Nested &operator=(const Nested &) = delete;
};

bool Ends_With(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

// The value word of a unit name's kind: "%s" marks a spec.
Token_Type Spec_Or_Body(Types::Unit_Name_Type U) {
  // Every name without the mark counts as a body, an unset one included, since Text_Of gives an
  // empty string for it.
  return Ends_With(Text_Of(U), "%s") ? T_Spec : T_Body;
}

// The keyword line of T with the name N as its value.
void Output_File_Line(Token_Type T, File_Name_Type N) {
  Output_Token(T);
  Namet::Write_Name(N);
  Output::Write_Eol();
}

} // namespace

// Keyword, flag and value words are told apart by enumeration order alone, so a new token has to
// go into the right range. T_Unit at depth 1 gives three blanks, "Unit", nine blanks to fill 13
// columns, then "=>".
void Output_Token(Token_Type T) {
  if (T <= T_Flags) {
    for (Types::Nat J = 0; J < N_Indents; ++J)
      Output::Write_Str("   ");
    const std::string_view Text = Image[T];
    Output::Write_Str(Text);
    if (Text.size() < Keyword_Width)
      Output::Write_Spaces(static_cast<Types::Nat>(Keyword_Width - Text.size()));
    Output::Write_Str("=>");
    switch (T) {
    case T_No_ALI:
    case T_ALI:
    case T_Unit:
    case T_With:
      Output::Write_Eol();
      break;
    case T_Source:
    case T_Afile:
    case T_Ofile:
    case T_Sfile:
    case T_Name:
      Output::Write_Char(' ');
      break;
    // Main, Kind and Flags get no blank here because the word that follows writes its own leading
    // one.
    default:
      break;
    }
  } else if (T <= T_Is_Generic) {
    // The first flag of a unit opens the Flags line by a recursive call, which takes the keyword
    // branch and goes no deeper.
    if (N_Flags == 0)
      Output_Token(T_Flags);
    ++N_Flags;
    Output::Write_Char(' ');
    Output::Write_Str(Image[T]);
  } else {
    Output::Write_Char(' ');
    Output::Write_Str(Image[T]);
  }
}

void Output_No_ALI(File_Name_Type Afile) {
  Output_Token(T_No_ALI);
  Nested Level;
  Output_Afile(Afile);
}

void Output_ALI(Ali::ALI_Id A) {
  Output_Token(T_ALI);
  Nested Level;
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  Output_Afile(R.Afile);
  Output_Ofile(R.Ofile_Full_Name);
  Output_Sfile(R.Sfile);

  if (R.Main_Program != Ali::Main_Program_Type::None) {
    Output_Token(T_Main);
    Output_Token(R.Main_Program == Ali::Main_Program_Type::Proc ? T_Procedure : T_Function);
    Output::Write_Eol();
  }

  // A unit record whose name a tolerated error left unset is no unit.
  if (R.First_Unit != Ali::No_Unit_Id)
    for (Ali::Unit_Id U = R.First_Unit; U <= R.Last_Unit; ++U)
      if (Namet::Is_Valid_Name(Ali::Units[U].Uname))
        Output_Unit(U);

  if (R.First_Sdep != Ali::No_Sdep_Id)
    for (Ali::Sdep_Id S = R.First_Sdep; S <= R.Last_Sdep; ++S)
      Output_Sdep(S);
}

void Output_Unit(Ali::Unit_Id U) {
  Output_Token(T_Unit);
  Nested Level;
  const Ali::Unit_Record &R = Ali::Units[U];
  Output_Name(R.Uname);

  Output_Token(T_Kind);
  Output_Token(R.Unit_Kind == 'p' ? T_Package : T_Subprogram);
  Output_Token(Spec_Or_Body(R.Uname));
  Output::Write_Eol();

  Output_Sfile(R.Sfile);

  // A count left over from the previous unit would suppress the Flags keyword.
  N_Flags = 0;
  const struct {
    bool Set;
    Token_Type Token;
  } Flags[] = {
      {R.Preelab, T_Preelaborated},       {R.Pure, T_Pure},
      {R.Has_RACW, T_Has_RACW},           {R.Remote_Types, T_Remote_Types},
      {R.Shared_Passive, T_Shared_Passive}, {R.RCI, T_RCI},
      {R.Predefined, T_Predefined},       {R.Internal, T_Internal},
      {R.Is_Generic, T_Is_Generic},
  };
  for (const auto &F : Flags)
    if (F.Set)
      Output_Token(F.Token);
  if (N_Flags > 0)
    Output::Write_Eol();

  if (R.First_With != Ali::No_With_Id)
    for (Ali::With_Id W = R.First_With; W <= R.Last_With; ++W)
      Output_With(W);
}

void Output_With(Ali::With_Id W) {
  Output_Token(T_With);
  Nested Level;
  const Ali::With_Record &R = Ali::Withs[W];
  Output_Name(R.Uname);
  Output_Token(T_Kind);
  Output_Token(Spec_Or_Body(R.Uname));
  Output::Write_Eol();
  Output_Afile(R.Afile);
  Output_Sfile(R.Sfile);
}

void Output_Name(Types::Name_Id N) {
  std::string Text = Text_Of(N);
  // "pack%s" is shown as "pack"; the size test leaves a name consisting of the mark alone as it
  // is.
  if (Text.size() > 2 && Text[Text.size() - 2] == '%')
    Text.resize(Text.size() - 2);
  Output_Token(T_Name);
  Output::Write_Str(Text);
  Output::Write_Eol();
}

void Output_Afile(File_Name_Type A) {
  if (A != No_File)
    Output_File_Line(T_Afile, A);
}

void Output_Ofile(File_Name_Type O) {
  if (O != No_File)
    Output_File_Line(T_Ofile, O);
}

void Output_Sfile(File_Name_Type S) {
  if (!Namet::Is_Valid_Name(S))
    return;
  File_Name_Type F = Osint::Full_Source_Name(S);
  if (F == No_File) {
    std::string Name = Namet::Get_Name_String(S);
    // A body that is not on the source path is replaced by its spec: "pack.adb" is retried as
    // "pack.ads". If neither is found, no Sfile line appears.
    if (Name.size() > 4 && Ends_With(Name, ".adb")) {
      Name.back() = 's';
      F = Osint::Full_Source_Name(Namet::Name_Find(Name));
    }
  }
  if (F != No_File)
    Output_File_Line(T_Sfile, F);
}

void Output_Sdep(Ali::Sdep_Id S) { Output_File_Line(T_Source, Ali::Sdep[S].Sfile); }

} // namespace Zorvls::Zorvdist
