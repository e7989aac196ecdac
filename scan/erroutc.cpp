/*
 * Composes message texts in a shared buffer, keeps posted messages in a table chained through
 * Next, decides which warnings are suppressed, and prints what remains under the source line.
 * Prescan_Message classifies a template into global flags, while the insertion routines append to
 * Msg_Buffer, mostly by way of Namet's single name buffer. Duplicate removal marks messages as
 * deleted and purging unlinks them; both also correct the Atree counters. Printing walks the
 * chain, skips deleted messages and advances line by line. Since buffer, flags and tables are
 * global, one message must be composed completely before the next is begun.
 */
#include "scan/erroutc.hpp"

#include <deque>

#include "core/casing.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/widechar.hpp"
#include "paths/fname.hpp"
#include "paths/targparm.hpp"
#include "scan/err_vars.hpp"
#include "scan/sinput.hpp"
#include "tree/atree_counters.hpp"

namespace Erroutc {

using Casing::Casing_Type;
using Types::No_Location;

namespace {

// A deque keeps its elements in place when it grows at the end, so pointers handed out by
// Store_Text stay valid. The local static is built on first use, which makes it usable during
// static initialization too.
std::deque<std::string> &Texts() {
  static std::deque<std::string> T;
  return T;
}

// Initializes the tables as a side effect of constructing Setup. The tables are defined in the
// included header, ahead of Setup, so they are already constructed when this runs.
struct Table_Setup {
  Table_Setup() {
    Errors.Init();
    Warnings.Init();
    Specific_Warnings.Init();
  }
};
const Table_Setup Setup;

// The casings of the file of the flag; Unknown when the flag names no
// loaded file.
Casing_Type Identifier_Casing_Of_Flag() {
  if (Flag_Source < 1 || Flag_Source > Sinput::Last_Source_File()) return Casing_Type::Unknown;
  return Sinput::Identifier_Casing(Flag_Source);
}
Casing_Type Keyword_Casing_Of_Flag() {
  if (Flag_Source < 1 || Flag_Source > Sinput::Last_Source_File()) return Casing_Type::Unknown;
  return Sinput::Keyword_Casing(Flag_Source);
}

// Refers to the shared name buffer, so the view holds only until another name is fetched or the
// length changes.
std::string_view Name_Buffer_View() {
  return Namet::Global_Name_Buffer.View();
}

bool Is_Upper(char C) { return C >= 'A' && C <= 'Z'; }

}  // namespace

const std::string *Store_Text(std::string_view Text) {
  Texts().emplace_back(Text);
  return &Texts().back();
}

// A view into the live buffer, not a copy: later composition changes what it shows.
std::string_view Msg_Text() {
  return std::string_view(Msg_Buffer.data(), static_cast<std::size_t>(Msglen));
}

// ---------------------------------------------------------------------------
// Composition

void Set_Msg_Char(char C) {
  // Characters past the capacity are dropped silently, so Msglen never passes Max_Msg_Length here
  // and callers need no length check.
  if (Msglen < Max_Msg_Length) Msg_Buffer[static_cast<std::size_t>(Msglen++)] = C;
}

// Replaces an internal name only when it is the whole of Text: "_Pre" is shown as "Pre'Class", but
// "x_Pre" is copied unchanged. The comparison is case sensitive, and names arrive here after
// casing was applied, hence the mixed, lower and upper case rows.
void Set_Msg_Str(std::string_view Text) {
  struct Internal { std::string_view Name, Shown; };
  static constexpr Internal Internal_Names[] = {
      {"_Pre", "Pre'Class"}, {"_Post", "Post'Class"},
      {"_Type_Invariant", "Type_Invariant'Class"}, {"_pre", "pre'class"},
      {"_post", "post'class"}, {"_type_invariant", "type_invariant'class"},
      {"_PRE", "PRE'CLASS"}, {"_POST", "POST'CLASS"},
      {"_TYPE_INVARIANT", "TYPE_INVARIANT'CLASS"}};
  for (const Internal &I : Internal_Names) {
    if (Text == I.Name) {
      for (char C : I.Shown) Set_Msg_Char(C);
      return;
    }
  }
  for (char C : Text) Set_Msg_Char(C);
}

// Needs Msglen > 0; the callers test that first.
static char Last_Msg_Char() { return Msg_Buffer[static_cast<std::size_t>(Msglen - 1)]; }

// Separates the next insertion from the text before it, unless the buffer is empty or already ends
// in a blank, '(' or '-'. Manual quote mode leaves spacing to the template.
void Set_Msg_Blank() {
  if (Msglen > 0 && Last_Msg_Char() != ' ' && Last_Msg_Char() != '(' && Last_Msg_Char() != '-' &&
      !Manual_Quote_Mode)
    Set_Msg_Char(' ');
}

// Differs from Set_Msg_Blank in two characters: no blank follows a '"', but one does follow a '-'.
void Set_Msg_Blank_Conditional() {
  if (Msglen > 0 && Last_Msg_Char() != ' ' && Last_Msg_Char() != '(' && Last_Msg_Char() != '"' &&
      !Manual_Quote_Mode)
    Set_Msg_Char(' ');
}

void Set_Msg_Quote() {
  if (!Manual_Quote_Mode) Set_Msg_Char('"');
}

// The recursion writes the leading digits first: 123 calls itself with 12, then 1, and the digits
// come out as 1, 2, 3.
void Set_Msg_Int(Nat Line) {
  if (Line > 9) Set_Msg_Int(Line / 10);
  Set_Msg_Char(static_cast<char>('0' + Line % 10));
}

void Set_Msg_Name_Buffer() { Set_Msg_Str(Name_Buffer_View()); }

bool Buffer_Ends_With(char C) { return Msglen > 0 && Last_Msg_Char() == C; }

// S must stand as a word of its own, with a blank before it: for "type", a buffer ending in "a
// type" matches, while "subtype" or a buffer holding just "type" does not.
bool Buffer_Ends_With(std::string_view S) {
  const Nat Len = static_cast<Nat>(S.size());
  return Msglen > Len && Msg_Buffer[static_cast<std::size_t>(Msglen - Len - 1)] == ' ' &&
         Msg_Text().substr(static_cast<std::size_t>(Msglen - Len)) == S;
}

void Buffer_Remove(char C) {
  if (Buffer_Ends_With(C)) --Msglen;
}

// Takes off the word alone; the blank before it stays in the buffer.
void Buffer_Remove(std::string_view S) {
  if (Buffer_Ends_With(S)) Msglen -= static_cast<Nat>(S.size());
}

// Class_Flag is a one-time request: it is cleared before the suffix is written, so a second call
// adds nothing until the flag is set again.
void Add_Class() {
  if (!Class_Flag) return;
  Class_Flag = false;
  Set_Msg_Char('\'');
  Namet::Get_Name_String_In_Buffer(Namet::Name_Find("class"));
  Casing::Set_Casing(Identifier_Casing_Of_Flag(), Casing_Type::Mixed_Case);
  Set_Msg_Name_Buffer();
}

// ---------------------------------------------------------------------------
// Insertions

void Set_Msg_Insertion_Name() {
  using namespace Err_Vars;
  // An unset name inserts nothing, not even a blank, but the slots still move down at the end.
  if (Error_Msg_Name_1 == Types::No_Name) {
    // nothing
  } else if (Error_Msg_Name_1 == Types::Error_Name) {
    Set_Msg_Blank();
    Set_Msg_Str("<error>");
  } else {
    Set_Msg_Blank_Conditional();
    // A name that fits the name buffer may pass it once decoded: it is
    // inserted cut, and a cut text has no suffix to drop.
    // Only whole characters are dropped: the last bytes of a wide
    // character's encoding may look like a capital letter or "%s".
    Nat Plain_Tail = 0;
    // Plain_Tail limits how many bytes may be trimmed from the end, and each trim below checks it
    // first.
    const bool Whole =
        Namet::Get_Unqualified_Decoded_Name_String_Cut(Error_Msg_Name_1, Plain_Tail);
    // A reference to the global length, so lowering it shortens the name that Set_Msg_Name_Buffer
    // later inserts.
    Nat &Len = Namet::Name_Len;
    const char *B = Namet::Name_Buffer;
    // Drops a "%s" or "%b" ending, so "pack%s" becomes "pack". Plain_Tail goes down by the same
    // two so that the next test sees what is left.
    if (Whole && Plain_Tail >= 2 && Len > 2 && B[Len - 2] == '%' &&
        (B[Len - 1] == 's' || B[Len - 1] == 'b')) {
      Len -= 2;
      Plain_Tail -= 2;
    }
    // Drops one trailing capital, as in "fooP" to "foo". Len > 1 keeps a name that is a single
    // capital from vanishing.
    if (Whole && Plain_Tail >= 1 && Len > 1 && Is_Upper(B[Len - 1])) Len -= 1;
    // A name that starts with a quote character or ends in ')' goes in with its casing untouched
    // and without added quotes; quoting "+" again would double its quotes.
    if (Len > 0 && (B[0] == '"' || B[0] == '\'' || (Whole && B[Len - 1] == ')'))) {
      Set_Msg_Name_Buffer();
    } else {
      Casing::Set_Casing(Identifier_Casing_Of_Flag(), Casing_Type::Mixed_Case);
      Set_Msg_Quote();
      Set_Msg_Name_Buffer();
      Set_Msg_Quote();
    }
  }
  // Moves the queue down so that the next name insertion in the same template takes the following
  // name.
  Error_Msg_Name_1 = Error_Msg_Name_2;
  Error_Msg_Name_2 = Error_Msg_Name_3;
}

// Inserts the name as stored: unlike Set_Msg_Insertion_Name it does no trimming and no recasing,
// and it quotes any valid name.
void Set_Msg_Insertion_Name_Literal() {
  using namespace Err_Vars;
  if (Error_Msg_Name_1 == Types::No_Name) {
    // nothing
  } else if (Error_Msg_Name_1 == Types::Error_Name) {
    Set_Msg_Blank();
    Set_Msg_Str("<error>");
  } else {
    Set_Msg_Blank();
    Namet::Get_Name_String_In_Buffer(Error_Msg_Name_1);
    Set_Msg_Quote();
    Set_Msg_Name_Buffer();
    Set_Msg_Quote();
  }
  Error_Msg_Name_1 = Error_Msg_Name_2;
  Error_Msg_Name_2 = Error_Msg_Name_3;
}

void Set_Msg_Insertion_Reserved_Name() {
  // A template whose caller set no name gets nothing inserted.
  if (!Namet::Is_Valid_Name(Err_Vars::Error_Msg_Name_1)) return;
  Set_Msg_Blank_Conditional();
  // Slot 1 is read but not used up: a later name insertion sees the same name again.
  Namet::Get_Name_String_In_Buffer(Err_Vars::Error_Msg_Name_1);
  Casing::Set_Casing(Keyword_Casing_Of_Flag(), Casing_Type::All_Lower_Case);
  Set_Msg_Quote();
  Set_Msg_Name_Buffer();
  Set_Msg_Quote();
}

// Copies the run of capitals starting at J into the name buffer. For Text "missing IS" and J = 9
// it reads "IS" and returns 11, one past the end, so the caller must test the result before
// indexing.
Nat Set_Msg_Insertion_Reserved_Word(std::string_view Text, Nat J) {
  Set_Msg_Blank_Conditional();
  Namet::Name_Len = 0;
  while (J <= static_cast<Nat>(Text.size()) && Is_Upper(Text[static_cast<std::size_t>(J - 1)])) {
    Namet::Add_Char_To_Name_Buffer(Text[static_cast<std::size_t>(J - 1)]);
    ++J;
  }
  const std::string_view Word = Name_Buffer_View();
  // These two words keep their capitals and get no quotes; others take the file's keyword casing
  // and are quoted.
  if (Word == "RM" || Word == "SPARK") {
    Set_Msg_Name_Buffer();
  } else {
    Casing::Set_Casing(Keyword_Casing_Of_Flag(), Casing_Type::All_Lower_Case);
    Set_Msg_Quote();
    Set_Msg_Name_Buffer();
    Set_Msg_Quote();
  }
  return J;
}

void Set_Msg_Insertion_File_Name() {
  using namespace Err_Vars;
  if (Error_Msg_File_1 == Types::No_File) {
    // nothing
  } else if (Error_Msg_File_1 == Types::Error_File_Name) {
    Set_Msg_Blank();
    Set_Msg_Str("<error>");
  } else {
    Set_Msg_Blank();
    // The file name is inserted without recasing.
    Namet::Get_Name_String_In_Buffer(Error_Msg_File_1);
    Set_Msg_Quote();
    Set_Msg_Name_Buffer();
    Set_Msg_Quote();
  }
  Error_Msg_File_1 = Error_Msg_File_2;
  Error_Msg_File_2 = Error_Msg_File_3;
}

void Set_Msg_Insertion_Line_Number(Source_Ptr Loc, Source_Ptr Flag) {
  // "at " unless the text before says "from".
  auto Set_At = [] {
    const std::string_view T = Msg_Text();
    // The second test covers a message that consists of "from " alone, where no blank comes before
    // the word.
    const bool From = (T.size() >= 6 && T.substr(T.size() - 6) == " from ") || T == "from ";
    if (!From) Set_Msg_Str("at ");
  };

  // Done before Set_At looks at the text: outside manual quote mode, a text ending in "from" now
  // ends in "from ", the form Set_At tests for.
  Set_Msg_Blank();
  if (Loc == No_Location) {
    Set_At();
    Set_Msg_Str("unknown location");
  } else if (Loc == Types::System_Location) {
    Set_Msg_Str("in package System");
    Set_Msg_Insertion_Run_Time_Name();
  } else if (Loc == Types::Standard_Location) {
    Set_Msg_Str("in package Standard");
  } else if (Loc == Types::Standard_ASCII_Location) {
    Set_Msg_Str("in package Standard.ASCII");
  } else {
    const Types::Source_File_Index Sindex_Loc = Sinput::Get_Source_File_Index(Loc);
    const Types::Source_File_Index Sindex_Flag = Sinput::Get_Source_File_Index(Flag);
    // Compares full names rather than indexes, so two source entries for the same file still get
    // the short "line N" form.
    if (Sinput::Full_File_Name(Sindex_Loc) != Sinput::Full_File_Name(Sindex_Flag)) {
      Set_At();
      const Types::File_Name_Type Ref = Sinput::Reference_Name(Sindex_Loc);
      Namet::Get_Name_String_In_Buffer(Ref);
      Set_Msg_Name_Buffer();
      // With this debug flag, the line number is left out for internal files.
      if (!(Debug::Debug_Flag_Dot_K && Fname::Is_Internal_File_Name(Ref, true))) {
        Set_Msg_Char(':');
        Set_Msg_Int(Sinput::Get_Logical_Line_Number(Loc));
      }
    } else {
      Set_At();
      Set_Msg_Str("line ");
      Set_Msg_Int(Sinput::Get_Logical_Line_Number(Loc));
    }
    const Source_Ptr Inst = Sinput::Instantiation_Location(Loc);
    if (Inst != No_Location && !Suppress_Instance_Location) {
      Set_Msg_Str(", instance ");
      Set_Msg_Insertion_Line_Number(Inst, Flag);
    }
  }
}

void Set_Msg_Insertion_Run_Time_Name() {
  // Returns before the blank is added, so without a run-time name the text stays as it was.
  if (Targparm::Run_Time_Name_On_Target == Types::No_Name) return;
  Set_Msg_Blank_Conditional();
  Set_Msg_Char('(');
  Namet::Get_Name_String_In_Buffer(Targparm::Run_Time_Name_On_Target);
  Casing::Set_Casing(Casing_Type::Mixed_Case);
  Set_Msg_Name_Buffer();
  Set_Msg_Char(')');
}

void Set_Msg_Insertion_Uint() {
  Set_Msg_Blank();
  Set_Msg_Str(Uintp::UI_Image(Err_Vars::Error_Msg_Uint_1, Uintp::UI_Format::Auto));
  // Moves the second number down; it also stays in slot 2, so a further insertion shows it again.
  Err_Vars::Error_Msg_Uint_1 = Err_Vars::Error_Msg_Uint_2;
}

// ---------------------------------------------------------------------------
// Template analysis

void Prescan_Message(std::string_view Msg) {
  // A template starting with '\\' is a continuation and keeps the flags computed for the message
  // it continues.
  if (!Msg.empty() && Msg[0] == '\\') return;

  // A message counts as a serious error until something in the template says otherwise.
  // Warning_Msg_Char is not reset here, so it has meaning only when Is_Warning_Msg is set.
  Is_Serious_Error = true;
  Is_Unconditional_Msg = false;
  Is_Warning_Msg = false;
  Has_Double_Exclam = false;

  auto Starts = [&](std::string_view P) {
    // The size test is strict: a prefix with no text after it is not recognized.
    return Msg.size() > P.size() && Msg.substr(0, P.size()) == P;
  };
  Is_Style_Msg = Starts("(style)");
  Is_Info_Msg = Starts("info: ");
  Is_Check_Msg = Starts("medium: ") || Starts("high: ") || Starts("low: ");

  const std::size_t Last = Msg.size();
  std::size_t J = 0;
  while (J < Last) {
    const char C = Msg[J];
    if (C == '\'') {
      // A quote makes the next character literal, so both are stepped over and "'?" does not make
      // the message a warning.
      J += 2;
    } else if (C == '?' || C == '<') {
      Is_Warning_Msg = C == '?' || Err_Vars::Error_Msg_Warn;
      Warning_Msg_Char = ' ';
      ++J;
      if (Is_Warning_Msg && J < Last) {
        const char N = Msg[J];
        if (N == C) {
          Warning_Msg_Char = '?';
          ++J;
        } else if (J + 1 < Last && Msg[J + 1] == C &&
                   ((N >= 'a' && N <= 'z') || (N >= 'A' && N <= 'Z') || N == '*' || N == '$')) {
          Warning_Msg_Char = N;
          J += 2;
        }
      }
    } else if (C == '!') {
      Is_Unconditional_Msg = true;
      ++J;
      if (J < Last && Msg[J] == '!') {
        Has_Double_Exclam = true;
        ++J;
      }
    } else if (C == '|') {
      Is_Serious_Error = false;
      ++J;
    } else {
      ++J;
    }
  }

  // Comes last because these kinds overrule the default whether or not the template contains '|'.
  if (Is_Warning_Msg || Is_Style_Msg || Is_Check_Msg || Is_Info_Msg) Is_Serious_Error = false;
}

// ---------------------------------------------------------------------------
// Chain and table

void Set_Next_Non_Deleted_Msg(Error_Msg_Id &E) {
  // Moves at least one step, even when E itself is not deleted; E ends as No_Error_Msg when the
  // chain runs out.
  if (E == No_Error_Msg) return;
  for (;;) {
    E = Errors[E].Next;
    if (E == No_Error_Msg || !Errors[E].Deleted) return;
  }
}

Source_Ptr Get_Location(Error_Msg_Id E) { return Errors[E].Sptr; }

Error_Msg_Id Get_Msg_Id() { return Cur_Msg; }

bool Same_Error(Error_Msg_Id M1, Error_Msg_Id M2) {
  const std::string &M1_Text = *Errors[M1].Text;
  const std::string &M2_Text = *Errors[M2].Text;
  auto Instance_Of = [](const std::string &Longer, const std::string &Shorter) {
    return Longer.size() > Shorter.size() + 10 &&
           Longer.compare(0, Shorter.size(), Shorter) == 0 &&
           Longer.compare(Shorter.size(), 10, ", instance") == 0;
  };
  return M1_Text == M2_Text || Instance_Of(M1_Text, M2_Text) || Instance_Of(M2_Text, M1_Text);
}

// Takes a message off the counters it was added to when posted: an
// information message off the information count (and off the warnings
// when it is also a warning), a check message off the check count.
static void Uncount(const Error_Msg_Object &M) {
  if (M.Info) {
    Atree::Info_Messages -= 1;
    if (M.Warn) Atree::Warnings_Detected -= 1;
  } else if (M.Warn || M.Style) {
    // Style messages share the warning counter.
    Atree::Warnings_Detected -= 1;
  } else if (M.Check) {
    Atree::Check_Messages -= 1;
  } else {
    Atree::Total_Errors_Detected -= 1;
    if (M.Serious) Atree::Serious_Errors_Detected -= 1;
  }
}

void Check_Duplicate_Message(Error_Msg_Id M1, Error_Msg_Id M2) {
  // Walks both messages and their continuations in step, deleting one side and keeping the other.
  // Entries stay in the table and chain with Deleted set, so their ids remain usable.
  auto Delete_Msg = [](Error_Msg_Id Delete, Error_Msg_Id Keep) {
    Error_Msg_Id D = Delete;
    Error_Msg_Id K = Keep;
    for (;;) {
      Error_Msg_Object &DM = Errors[D];
      DM.Deleted = true;
      Uncount(DM);
      // The shorter text survives, which is the one without the instance suffix when the two
      // differ.
      if (Errors[K].Text->size() > DM.Text->size()) Errors[K].Text = DM.Text;
      D = Errors[D].Next;
      K = Errors[K].Next;
      if (D == No_Error_Msg || !Errors[D].Msg_Cont) return;
      if (K == No_Error_Msg) return;
    }
  };

  // Continuations are handled with their main message. Refusing deleted messages also keeps them
  // from being taken off the counters twice.
  if (Errors[M1].Msg_Cont || Errors[M2].Msg_Cont || Errors[M1].Deleted || Errors[M2].Deleted)
    return;
  if (!Same_Error(M1, M2)) return;

  Error_Msg_Id L1 = M1;
  Error_Msg_Id L2 = M2;
  for (;;) {
    const Error_Msg_Id N1 = Errors[L1].Next;
    const Error_Msg_Id N2 = Errors[L2].Next;
    // M1 has run out of continuations while everything compared so far agrees, so M1 goes and M2,
    // with at least as many, stays. If M1 has one continuation and M2 two, the fuller M2 is kept.
    if (N1 == No_Error_Msg || !Errors[N1].Msg_Cont) {
      Delete_Msg(M1, M2);
      return;
    }
    if (N2 == No_Error_Msg || !Errors[N2].Msg_Cont) {
      Delete_Msg(M2, M1);
      return;
    }
    // One differing continuation makes the messages distinct, and nothing has been deleted yet at
    // this point.
    if (!Same_Error(N1, N2)) return;
    L1 = N1;
    L2 = N2;
  }
}

void Purge_Messages(Source_Ptr From, Source_Ptr To) {
  auto To_Be_Purged = [&](Error_Msg_Id E) {
    if (E == No_Error_Msg) return false;
    const Error_Msg_Object &M = Errors[E];
    // Both bounds are exclusive: messages exactly at From or To stay. A true result has already
    // corrected the counters, so the caller must unlink the message at once and not test it again.
    if (M.Sptr > From && M.Sptr < To) {
      Uncount(M);
      return true;
    }
    return false;
  };

  while (To_Be_Purged(First_Error_Msg)) First_Error_Msg = Errors[First_Error_Msg].Next;
  // The head is known to stay by now, so from here it is enough to test each successor and link
  // around it.
  Error_Msg_Id E = First_Error_Msg;
  while (E != No_Error_Msg) {
    while (To_Be_Purged(Errors[E].Next)) Errors[E].Next = Errors[Errors[E].Next].Next;
    E = Errors[E].Next;
  }
}

// ---------------------------------------------------------------------------
// Warning control

static Source_Ptr Last_Location_Of_Current_File() {
  // Ranges are opened up to the end of the current file and cut short when warnings are turned on
  // again.
  return Sinput::Source_Last(Sinput::Current_Source_File);
}

static bool In_Instance_Copy(Source_Ptr Loc) {
  // The sign test comes first so that negative locations are not passed to the file lookup.
  return Loc >= 0 && Sinput::Instantiation(Sinput::Get_Source_File_Index(Loc)) != No_Location;
}

void Set_Warnings_Mode_Off(Source_Ptr Loc, String_Id Reason) {
  if (In_Instance_Copy(Loc)) return;
  // With all warnings suppressed a range would add nothing, except in Zorvprove_Mode, where ranges
  // are still recorded.
  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Suppress && !Opt::Zorvprove_Mode) return;
  if (Warnings.Last() >= 1) {
    const Warnings_Entry &W = Warnings[Warnings.Last()];
    // Loc already lies in the latest range, so the existing entry and its reason stand.
    if (W.Start <= Loc && Loc <= W.Stop) return;
  }
  Warnings.Append(Warnings_Entry{Loc, Last_Location_Of_Current_File(), Reason});
}

void Set_Warnings_Mode_On(Source_Ptr Loc) {
  if (In_Instance_Copy(Loc)) return;
  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Suppress && !Opt::Zorvprove_Mode) return;
  if (Warnings.Last() >= 1) {
    Warnings_Entry &W = Warnings[Warnings.Last()];
    // Cuts the latest range at Loc: Off at 100 in a file ending at 900 records 100 to 900, and On
    // at 250 leaves 100 to 250. Off at 300 then falls outside it and appends a new entry.
    if (W.Start <= Loc && Loc <= W.Stop) W.Stop = Loc;
  }
}

// The first range containing Loc supplies the reason. No_String means not suppressed, whereas the
// general suppress mode answers with Null_String_Id, so callers must tell the two apart.
String_Id Warnings_Suppressed(Source_Ptr Loc) {
  for (Types::Int J = 1; J <= Warnings.Last(); ++J) {
    const Warnings_Entry &W = Warnings[J];
    if (W.Start <= Loc && Loc <= W.Stop) return W.Reason;
  }
  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Suppress) return Stringt::Null_String_Id;
  return Types::No_String;
}

void Set_Specific_Warning_Off(Source_Ptr Loc, std::string_view Msg, String_Id Reason, bool Config,
                              bool Used) {
  // The pattern is copied into the text store because the entry outlives the caller's view. It
  // starts open, reaching to the end of the file until a matching On closes it.
  Specific_Warnings.Append(Specific_Warning_Entry{Loc, Last_Location_Of_Current_File(), Reason,
                                                  Store_Text(Msg), true, Used, Config});
}

void Set_Specific_Warning_On(Source_Ptr Loc, std::string_view Msg, bool &Err) {
  for (Types::Int J = 1; J <= Specific_Warnings.Last(); ++J) {
    Specific_Warning_Entry &SWE = Specific_Warnings[J];
    // Closing needs the same pattern text, compared exactly and not through Matches, in an entry
    // that is still open and began earlier in the same file.
    if (*SWE.Msg == Msg && SWE.Start < Loc && SWE.Open &&
        Sinput::Get_Source_File_Index(SWE.Start) == Sinput::Get_Source_File_Index(Loc)) {
      SWE.Stop = Loc;
      SWE.Open = false;
      // Clearing Config confines the entry to Start through Stop; while it was set, the entry
      // applied at any location.
      SWE.Config = false;
      Err = false;
      return;
    }
  }
  Err = true;
}

String_Id Warning_Specifically_Suppressed(Source_Ptr Loc, std::string_view Msg,
                                          std::string_view Tag) {
  for (Types::Int J = 1; J <= Specific_Warnings.Last(); ++J) {
    Specific_Warning_Entry &SWE = Specific_Warnings[J];
    if (SWE.Config || (SWE.Start <= Loc && Loc <= SWE.Stop)) {
      // Either the message text or, if given, its tag may match the pattern.
      if (Matches(Msg, *SWE.Msg) || (!Tag.empty() && Matches(Tag, *SWE.Msg))) {
        // Validate_Specific_Warnings reads this mark. The search ends at the first match, so a
        // later entry that would also match is not marked.
        SWE.Used = true;
        return SWE.Reason;
      }
    }
  }
  return Types::No_String;
}

void Validate_Specific_Warnings(Error_Msg_Proc Eproc) {
  if (!Opt::Warn_On_Warnings_Off) return;
  for (Types::Int J = 1; J <= Specific_Warnings.Last(); ++J) {
    const Specific_Warning_Entry &SWE = Specific_Warnings[J];
    if (SWE.Config) continue;
    // An entry left open is reported for that alone, not for being unused as well.
    if (SWE.Open) {
      Eproc("?W?pragma Warnings Off with no matching Warnings On", SWE.Start);
    } else if (!SWE.Used) {
      const std::string &M = *SWE.Msg;
      // Patterns with "-W" as second and third characters, such as "[-Wx]", are exempt from the
      // unused report.
      if (!(M.size() > 3 && M[1] == '-' && M[2] == 'W'))
        Eproc("?W?no warning suppressed by this pragma", SWE.Start);
    }
  }
}

bool Matches(std::string_view S, std::string_view P) {
  std::size_t SP = 0;
  std::size_t PP = 0;
  auto Fold = [](char C) { return Csets::Fold_Lower[C]; };
  for (;;) {
    // A final '*' accepts whatever remains of S, even nothing.
    if (PP + 1 == P.size() && P[PP] == '*') return true;
    if (PP >= P.size() && SP >= S.size()) return true;
    if (PP >= P.size() || SP >= S.size()) return false;
    if (P[PP] == '*') {
      // Tries the rest of the pattern at each remaining position: for "ab" against "*b" it fails
      // at 'a' and succeeds at 'b'.
      for (std::size_t K = SP; K < S.size(); ++K)
        if (Matches(S.substr(K), P.substr(PP + 1))) return true;
      return false;
    }
    if (Fold(S[SP]) != Fold(P[PP])) return false;
    ++SP;
    ++PP;
  }
}

bool Warning_Treated_As_Error(std::string_view Msg) {
  // The pattern list is indexed from 1, and unset entries are passed over.
  for (Nat J = 1; J <= Opt::Warnings_As_Errors_Count; ++J) {
    const auto &Pattern = Opt::Warnings_As_Errors[static_cast<std::size_t>(J)];
    if (Pattern && Matches(Msg, *Pattern)) return true;
  }
  return false;
}

bool Compilation_Errors() {
  // In Treat_As_Error mode a difference between the two counters is enough: three warnings with
  // one informational count as errors, two with both informational do not. The last counter grows
  // in Output_Msg_Text, so its share of the answer is known only after printing.
  return Atree::Total_Errors_Detected != 0 ||
         (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error &&
          Atree::Warnings_Detected != Atree::Info_Messages) ||
         Atree::Warnings_Treated_As_Errors != 0;
}

// ---------------------------------------------------------------------------
// Output

std::string Get_Warning_Tag(Error_Msg_Id Id) {
  const Error_Msg_Object &M = Errors[Id];
  const char W = M.Warn_Chr;
  if (!M.Warn || W == ' ') return "";
  if (W == '?') return "[enabled by default]";
  if (W == '*') return "[restriction warning]";
  if (W == '$') return "[-zorvel]";
  // The case of the letter selects the form: 'u' gives "[-zorvwu]" and 'U' gives "[-zorvw.u]".
  if (W >= 'a' && W <= 'z') return std::string("[-zorvw") + W + "]";
  Types::Assert(W >= 'A' && W <= 'Z', "invalid warning tag character");
  return std::string("[-zorvw.") + static_cast<char>(W + ('a' - 'A')) + "]";
}

void Output_Msg_Text(Error_Msg_Id E) {
  const Error_Msg_Object &M = Errors[E];
  // The column where the text begins; wrapped lines are indented to it so that they line up under
  // the first.
  const Types::Int Offs = Output::Column() - 1;
  const std::string Tag = Get_Warning_Tag(E);
  std::string Txt = *M.Text;
  if (!Tag.empty() && Err_Vars::Warning_Doc_Switch) Txt += " " + Tag;

  if (M.Warn || M.Info) {
    if (M.Info) {
      // The template's own "info: " already leads the text; it is not doubled.
      if (Txt.rfind("info: ", 0) != 0) Txt = "info: " + Txt;
    } else if (M.Warn_Err) {
      Txt = "error: " + Txt + " [warning-as-error]";
      // Counted when printed, not when posted, so printing a message twice counts it twice.
      Atree::Warnings_Treated_As_Errors += 1;
    } else {
      Txt = "warning: " + Txt;
    }
  } else if (M.Style || M.Check) {
    // no prefix
  } else if (Opt::Unique_Error_Tag) {
    Txt = "error: " + Txt;
  }

  const std::int64_t Length =
      Opt::Error_Msg_Line_Length == 0 ? 0x7FFFFFFF : Opt::Error_Msg_Line_Length;
  // The room left on the current line, after whatever the caller has already written.
  std::int64_t Max = Length - Output::Column() + 1;
  // 1-based positions in Txt, as the splitting rule counts them.
  const std::int64_t Last = static_cast<std::int64_t>(Txt.size());
  std::int64_t Ptr = 1;
  auto At = [&](std::int64_t J) { return Txt[static_cast<std::size_t>(J - 1)]; };
  for (;;) {
    // Guarantees room for some text even when the indentation uses up the whole line length.
    if (Max < 20) Max = 20;
    // What remains, Last - Ptr + 1 characters, fits in Max, so it is written out with embedded
    // newlines turned into indented lines.
    if (Last - Ptr < Max) {
      for (std::int64_t J = Ptr; J <= Last; ++J) {
        if (At(J) == '\n') {
          Output::Write_Eol();
          Output::Write_Spaces(Offs);
        } else {
          Output::Write_Char(At(J));
        }
      }
      return;
    }
    const std::int64_t Start = Ptr;
    // Split is the last position to print on this line, and -1 means none found yet. More than Max
    // characters remain here, so the scans below stay inside Txt.
    std::int64_t Split = -1;
    for (std::int64_t J = Ptr; J <= Ptr + Max - 1; ++J) {
      if (At(J) == '\n') {
        Split = J - 1;
        break;
      }
    }
    if (Split >= 0) {
      Ptr = Split + 2;
    } else {
      // Without a newline in reach, breaks at the last blank that fits: with Ptr 1, Max 20 and a
      // blank at 18, positions 1 to 17 are printed and the next line starts at 19, dropping the
      // blank.
      for (std::int64_t J = Ptr + Max - 1; J >= Ptr; --J) {
        if (At(J) == ' ') {
          Split = J - 1;
          break;
        }
      }
      if (Split >= 0) {
        Ptr = Split + 2;
      } else {
        // A word longer than the line is cut after Max characters, and nothing is dropped.
        Split = Ptr + Max - 1;
        Ptr = Split + 1;
      }
    }
    // False when the break character is the first one, in which case no empty line is written.
    if (Start <= Split) {
      Output::Write_Line(std::string_view(Txt).substr(static_cast<std::size_t>(Start - 1),
                                                      static_cast<std::size_t>(Split - Start + 1)));
      Output::Write_Spaces(Offs);
    }
    Max = Length - Output::Column() + 1;
  }
}

// Prints the messages that share E's line and file, then leaves E at the first message beyond
// them, so a caller can loop until No_Error_Msg.
void Output_Error_Msgs(Error_Msg_Id &E) {
  // S may move past a deleted first message, while E stays put because its line and file define
  // the group.
  Error_Msg_Id S = E;
  if (Errors[S].Deleted) Set_Next_Non_Deleted_Msg(S);

  const auto Same_Line = [&](Error_Msg_Id T) {
    return T != No_Error_Msg && Errors[T].Line == Errors[E].Line &&
           Errors[T].Sfile == Errors[E].Sfile;
  };

  // Set when the messages point to more than one place, in which case the flags are digits rather
  // than '|'.
  bool Mult_Flags = false;
  for (Error_Msg_Id T = S; Same_Line(T); Set_Next_Non_Deleted_Msg(T))
    if (Errors[T].Sptr > Errors[E].Sptr) Mult_Flags = true;

  // Flags can be placed only by reading the source line, so an unloaded file gets message texts
  // alone.
  const bool Loaded = Errors[E].Sfile >= 1 && Errors[E].Sfile <= Sinput::Last_Source_File();
  if (!Debug::Debug_Flag_2 && Loaded) {
    Output::Write_Str("        ");
    Source_Ptr P = Sinput::Line_Start(Errors[E].Sptr);
    Nat Flag_Num = 1;
    // Steps over one source character, echoing a tab.
    auto Step = [](Types::Source_Buffer_Ptr Src, Source_Ptr &Q) {
      // Echoing the tab keeps the flags aligned with the source line above; false tells the caller
      // not to add a blank for it.
      if (Src[Q] == '\t') {
        Output::Write_Char('\t');
        ++Q;
        return false;
      }
      // A multi-byte character counts as one column. '[' is excluded, so bracket sequences are
      // stepped over one character at a time.
      if (Src[Q] != '[' && Widechar::Is_Start_Of_Wide_Char(Src, Q)) {
        const Source_Ptr Start = Q;
        try {
          Widechar::Skip_Wide(Src, Q);
        } catch (const Widechar::Encoding_Error &) {
          // An invalid encoding advances by a single byte, so the walk still makes progress.
          Q = Start + 1;
        }
      } else {
        ++Q;
      }
      return true;
    };
    for (Error_Msg_Id T = S; Same_Line(T); Set_Next_Non_Deleted_Msg(T)) {
      const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(Errors[T].Sfile);
      while (P < Errors[T].Sptr) {
        if (Step(Src, P)) Output::Write_Char(' ');
      }
      // P has already passed a location flagged before, so a second message there gets no mark but
      // still uses up a number: messages at columns 5, 5 and 9 show 1 and 3.
      if (P == Errors[T].Sptr) {
        // A flag must fit in one column, so numbers above 9 fall back to '|'.
        if ((Flag_Num == 1 && !Mult_Flags) || Flag_Num > 9)
          Output::Write_Char('|');
        else
          Output::Write_Char(static_cast<char>('0' + Flag_Num));
        Step(Src, P);
      }
      ++Flag_Num;
    }
    Output::Write_Eol();
  }

  Error_Msg_Id T = S;
  for (; Same_Line(T); Set_Next_Non_Deleted_Msg(T)) {
    Output::Write_Str("        >>> ");
    Output_Msg_Text(T);
    if (Debug::Debug_Flag_2) {
      while (Output::Column() < 74) Output::Write_Char(' ');
      Output::Write_Str(" <<<");
    }
    Output::Write_Eol();
  }
  E = T;
}

void Output_Line_Number(Types::Logical_Line_Number L) {
  // Eight blanks match the width of a six-character number plus ". ", keeping source text aligned:
  // 42 is printed as four blanks and "42. ".
  if (L == 0) {
    Output::Write_Str("        ");
    return;
  }
  // Six characters, right-aligned; a larger number takes what it needs.
  std::string Image = std::to_string(L);
  if (Image.size() < 6) Image.insert(0, 6 - Image.size(), ' ');
  Output::Write_Str(Image);
  Output::Write_Str(". ");
}

// ---------------------------------------------------------------------------
// Debugging

void Dmsg(Error_Msg_Id Id) {
  const Error_Msg_Object &E = Errors[Id];
  Output::Write_Str("Dumping error message, Id = ");
  Output::Write_Int(Id);
  Output::Write_Eol();
  Output::Write_Str("  Text     = ");
  // A null Text is printed as an empty string so that an entry without a text can be dumped too.
  Output::Write_Str(E.Text != nullptr ? *E.Text : std::string());
  Output::Write_Eol();
  Output::Write_Str("  Next     = ");
  Output::Write_Int(E.Next);
  Output::Write_Eol();
  Output::Write_Str("  Prev     = ");
  Output::Write_Int(E.Prev);
  Output::Write_Eol();
  Output::Write_Str("  Sfile    = ");
  Output::Write_Int(E.Sfile);
  Output::Write_Eol();
  Output::Write_Str("  Sptr     = ");
  Sinput::Write_Location(E.Sptr);
  Output::Write_Eol();
  Output::Write_Str("  Optr     = ");
  Sinput::Write_Location(E.Optr);
  Output::Write_Eol();
  Output::w("  Line     =", static_cast<Types::Int>(E.Line));
  Output::w("  Col      =", static_cast<Types::Int>(E.Col));
  Output::w("  Warn     =", E.Warn);
  Output::w("  Warn_Err =", E.Warn_Err);
  Output::w("  Warn_Chr =", E.Warn_Chr);
  Output::w("  Style    =", E.Style);
  Output::w("  Serious  =", E.Serious);
  Output::w("  Uncond   =", E.Uncond);
  Output::w("  Msg_Cont =", E.Msg_Cont);
  Output::w("  Deleted  =", E.Deleted);
  Output::Write_Eol();
}

void Debug_Output(Types::Node_Id N) {
  // Prints nothing unless this debug flag is set.
  if (!Debug::Debug_Flag_1) return;
  Output::Write_Str("*** following error message posted on node id = #");
  Output::Write_Int(N);
  Output::Write_Str(" ***");
  Output::Write_Eol();
}

}  // namespace Erroutc
