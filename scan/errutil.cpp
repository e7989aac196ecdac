/*
 * Turns message templates into text, keeps the messages in a table linked by file and location,
 * and prints them together at the end. Initialize resets the table and the error and warning
 * counters and comes first; each posting then passes through Error_Msg, which composes the text,
 * drops suppressed or redundant messages, links the rest into the list and counts them. Finalize
 * walks that list for the chosen layouts, writes the summary, applies the message limit and clears
 * the list head. The posting wrappers take their location from the scanner's state in Scans.
 * Message buffer, flags and list head are shared globals, so one message is composed at a time.
 */
#include "scan/errutil.hpp"

#include <algorithm>
#include <limits>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stringt.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"
#include "tree/atree_counters.hpp"

namespace Errutil {

using namespace Erroutc;
using Types::Nat;

namespace {

// The range covers line feed, vertical tab, form feed and carriage return, codes 10 to 13.
bool Is_Line_Terminator(char C) { return C >= '\n' && C <= '\r'; }

// A message flagged where no file is loaded (no location before any file)
// names no file.
bool Is_Loaded(Types::Source_File_Index X) { return X >= 1 && X <= Sinput::Last_Source_File(); }

// Error_Msg_Col counts from 0 while the text counts from 1, so a stored 0 prints as "in column 1".
// With the column check off, the insertion adds no text.
void Set_Msg_Insertion_Column() {
  if (Stylesw::RM_Column_Check()) {
    Set_Msg_Str(" in column ");
    Set_Msg_Int(Err_Vars::Error_Msg_Col + 1);
  }
}

// Composes the text of template Text into the message buffer.
void Set_Msg_Text(std::string_view Text, Source_Ptr Flag) {
  // The buffer length and quote mode are left over from the previous message, so both are reset
  // before the first character is stored.
  Manual_Quote_Mode = false;
  Msglen = 0;
  Flag_Source = Sinput::Get_Source_File_Index(Flag);
  const Nat Last = static_cast<Nat>(Text.size());
  Nat J = 1;
  // Positions in the template count from 1, as J does, so K is lowered by one for the string view.
  auto At = [&](Nat K) { return Text[static_cast<std::size_t>(K - 1)]; };
  auto Is_Upper = [](char C) { return C >= 'A' && C <= 'Z'; };
  while (J <= Last) {
    const char C = At(J);
    ++J;
    switch (C) {
      case '%':
        if (J <= Last && At(J) == '%') {
          ++J;
          Set_Msg_Insertion_Name_Literal();
        } else {
          Set_Msg_Insertion_Name();
        }
        break;
      case '{': Set_Msg_Insertion_File_Name(); break;
      case '*': Set_Msg_Insertion_Reserved_Name(); break;
      case '#': Set_Msg_Insertion_Line_Number(Err_Vars::Error_Msg_Sloc, Flag); break;
      case '@': Set_Msg_Insertion_Column(); break;
      case '^': Set_Msg_Insertion_Uint(); break;
      case '~':
        // The length is capped at the size of the array, so a larger Error_Msg_Strlen cannot make
        // the view run past it.
        Set_Msg_Str(std::string_view(Err_Vars::Error_Msg_String.data(),
                                     std::min(static_cast<std::size_t>(Err_Vars::Error_Msg_Strlen),
                                              Err_Vars::Error_Msg_String.size())));
        break;
      case '`':
        Manual_Quote_Mode = !Manual_Quote_Mode;
        Set_Msg_Char('"');
        break;
      case '\'':
        // An apostrophe takes the next character literally, so "'!= should be /=" comes out as "!=
        // should be /=". An apostrophe at the very end of the template has nothing to quote and is
        // dropped.
        if (J <= Last) {
          Set_Msg_Char(At(J));
          ++J;
        }
        break;
      case '\\': Continuation = true; break;
      // These characters add nothing to the text; one that has to appear in a message is written
      // with an apostrophe before it.
      case '$': case '}': case '&': case '!': case '?': case '<': case '|': break;
      default:
        // Two capitals in a row start a reserved word: J - 1 is the position of the first one, and
        // the call returns where to go on. A single capital, as in "Ada", is copied as an ordinary
        // character.
        if (Is_Upper(C) && J <= Last && Is_Upper(At(J)))
          J = Set_Msg_Insertion_Reserved_Word(Text, J - 1);
        else
          Set_Msg_Char(C);
        break;
    }
  }
}

// Writes line L of file Sfile (with its number) under the file's header.
void Output_Source_Line(Types::Physical_Line_Number L, Types::Source_File_Index Sfile, bool Errs,
                        std::string_view Source_Type) {
  if (!Is_Loaded(Sfile)) return;
  // The header appears only when the file differs from the one last announced, so successive lines
  // of one file share a header.
  if (Sfile != Err_Vars::Current_Error_Source_File) {
    Output::Write_Str("==============Error messages for ");
    Output::Write_Str(Source_Type);
    Output::Write_Str(" file: ");
    Output::Write_Str(Namet::Get_Name_String(Sinput::Full_File_Name(Sfile)));
    Output::Write_Eol();
    Err_Vars::Current_Error_Source_File = Sfile;
  }
  // Without Errs the call can still print the header, but not the line itself.
  if (!Errs) return;
  Output_Line_Number(Sinput::Physical_To_Logical(L, Sfile));
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(Sfile);
  // The loop has no upper bound of its own; a line end or the end-of-file character has to stop
  // it.
  for (Source_Ptr S = Sinput::Line_Start(L, Sfile);; ++S) {
    const char C = Src[S];
    if (C == '\n' || C == '\r' || C == Types::EOF_Char) break;
    Output::Write_Char(C);
  }
  Output::Write_Eol();
}

// The position just after the previous token.
void Error_Msg_AP(std::string_view Msg) {
  const Types::Source_Buffer_Ptr Src = Sinput::Source;
  Source_Ptr S = Scans::Prev_Token_Ptr;
  // A string literal is walked again from its opening delimiter, because only its start is
  // recorded. A doubled delimiter belongs to the contents: for "a""b" the walk passes the inner
  // pair and stops just after the last quote. An unterminated string stops at the line end.
  if (Scans::Prev_Token == Scans::Tok_String_Literal) {
    const char Delimiter = Src[S];
    ++S;
    for (;;) {
      const char C = Src[S];
      if (C == Delimiter) {
        ++S;
        if (Src[S] != Delimiter) break;
        ++S;
      } else if (Is_Line_Terminator(C) || C == Types::EOF_Char) {
        break;
      } else {
        ++S;
      }
    }
  } else if (Scans::Prev_Token == Scans::Tok_Char_Literal) {
    S += 3;
  } else {
    for (;;) {
      const char C = Src[S];
      // The end of other tokens is not recorded either, so the walk stops at a blank, a line end,
      // a comment, the end of the text or the start of the current token, whichever comes first.
      if (Is_Line_Terminator(C) || C == ' ' || C == '\t' || C == Types::EOF_Char ||
          (C == '-' && Src[S + 1] == '-') || S == Scans::Token_Ptr)
        break;
      ++S;
    }
  }
  Error_Msg(Msg, S);
}

}  // namespace

void Error_Msg(std::string_view Msg, Source_Ptr Flag_Location) {
  // This test precedes the exception below, so ignored postings do not throw.
  if (Errors_Must_Be_Ignored) return;
  if (Err_Vars::Raise_Exception_On_Error != 0) throw Err_Vars::Error_Msg_Exception();

  // Continuation is cleared only after the prescan and before Set_Msg_Text, which sets it again
  // when the template holds an unquoted backslash.
  Prescan_Message(Msg);
  Continuation = false;
  Set_Msg_Text(Msg, Flag_Location);

  // A continuation shares the fate of the message it extends: once that one was dropped as
  // redundant, its continuations go too.
  if (Continuation && Last_Killed) return;

  if (Is_Warning_Msg && Warnings_Suppressed(Flag_Location) != Types::No_String) {
    Cur_Msg = No_Error_Msg;
    return;
  }

  Error_Msg_Object New_Msg;
  New_Msg.Text = Store_Text(Msg_Text());
  New_Msg.Sfile = Sinput::Get_Source_File_Index(Flag_Location);
  New_Msg.Sptr = Flag_Location;
  New_Msg.Optr = Flag_Location;
  // The physical line is stored, since Finalize compares it with physical line numbers; it is
  // converted to a logical one only for printing.
  New_Msg.Line = Sinput::Get_Physical_Line_Number(Flag_Location);
  New_Msg.Col = Sinput::Get_Column_Number(Flag_Location);
  New_Msg.Warn = Is_Warning_Msg;
  New_Msg.Info = Is_Info_Msg;
  New_Msg.Check = Is_Check_Msg;
  New_Msg.Warn_Err = Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error;
  New_Msg.Warn_Chr = Warning_Msg_Char;
  New_Msg.Style = Is_Style_Msg;
  New_Msg.Serious = Is_Serious_Error;
  New_Msg.Uncond = Is_Unconditional_Msg;
  New_Msg.Msg_Cont = Continuation;
  New_Msg.Deleted = false;
  Errors.Append(New_Msg);
  Cur_Msg = Errors.Last();

  // Finds the place in the list, sorted by file index and then by location. The walk passes
  // entries at an equal location, so messages there keep their posting order: with entries at 10,
  // 20 and 20, a new one at 20 goes last and one at 15 goes after the 10.
  Error_Msg_Id Prev_Msg = No_Error_Msg;
  Error_Msg_Id Next_Msg = First_Error_Msg;
  while (Next_Msg != No_Error_Msg) {
    const Error_Msg_Object &N = Errors[Next_Msg];
    if (N.Sfile > New_Msg.Sfile) break;
    if (N.Sfile == New_Msg.Sfile && Flag_Location < N.Sptr) break;
    Prev_Msg = Next_Msg;
    Next_Msg = N.Next;
  }

  // Keeps follow-on errors on one line from piling up. A message is dropped when its predecessor
  // in the list is on the same line, unless it is unconditional, a continuation, or an error after
  // a warning or style message. Only the predecessor counts: after an error in column 5, one in
  // column 20 is dropped, but one in column 2 is kept. The dropped entry stays in the table,
  // unlinked and uncounted.
  if (Prev_Msg != No_Error_Msg && Errors[Prev_Msg].Line == New_Msg.Line &&
      Errors[Prev_Msg].Sfile == New_Msg.Sfile && !Is_Unconditional_Msg && !Continuation &&
      (!(Errors[Prev_Msg].Warn || Errors[Prev_Msg].Style) || Is_Warning_Msg || Is_Style_Msg)) {
    Last_Killed = true;
    return;
  }

  if (!Continuation) Last_Killed = false;

  if (Prev_Msg == No_Error_Msg)
    First_Error_Msg = Cur_Msg;
  else
    Errors[Prev_Msg].Next = Cur_Msg;
  Errors[Cur_Msg].Next = Next_Msg;

  // An informational warning counts in both totals, which is why Finalize subtracts Info_Messages
  // to get the number of real warnings.
  if (Is_Info_Msg) {
    Atree::Info_Messages += 1;
    if (Is_Warning_Msg) Atree::Warnings_Detected += 1;
  } else if (Is_Warning_Msg || Is_Style_Msg) {
    Atree::Warnings_Detected += 1;
  } else if (Is_Check_Msg) {
    Atree::Check_Messages += 1;
  } else {
    Atree::Total_Errors_Detected += 1;
    if (Is_Serious_Error) Atree::Serious_Errors_Detected += 1;
  }
}

void Error_Msg_S(std::string_view Msg) { Error_Msg(Msg, Scans::Scan_Ptr); }

void Error_Msg_SC(std::string_view Msg) {
  if (Scans::Token == Scans::Tok_EOF)
    Error_Msg_AP(Msg);
  else
    Error_Msg(Msg, Scans::Token_Ptr);
}

void Error_Msg_SP(std::string_view Msg) { Error_Msg(Msg, Scans::Prev_Token_Ptr); }

void Initialize() {
  Errors.Init();
  First_Error_Msg = No_Error_Msg;
  Last_Error_Msg = No_Error_Msg;
  Cur_Msg = No_Error_Msg;
  Atree::Serious_Errors_Detected = 0;
  Atree::Total_Errors_Detected = 0;
  Atree::Warnings_Detected = 0;
  Atree::Info_Messages = 0;
  Warnings.Init();
  // In suppress mode one entry spans the whole range of locations, so Error_Msg finds any warning
  // suppressed. The mode is read here, so it has to be set before this call.
  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Suppress)
    Warnings.Append(Warnings_Entry{std::numeric_limits<Source_Ptr>::min(),
                                   std::numeric_limits<Source_Ptr>::max(),
                                   Stringt::Null_String_Id});
}

void Finalize(std::string_view Source_Type) {
  // Duplicates at one location.
  for (Error_Msg_Id Cur = First_Error_Msg; Cur != No_Error_Msg; Cur = Errors[Cur].Next) {
    if (Errors[Cur].Deleted) continue;
    // The list is sorted, so messages at one location are neighbours and the inner loop can stop
    // at the first different location.
    for (Error_Msg_Id Nxt = Errors[Cur].Next;
         Nxt != No_Error_Msg && Errors[Nxt].Sptr == Errors[Cur].Sptr; Nxt = Errors[Nxt].Next)
      Check_Duplicate_Message(Cur, Nxt);
  }

  const Types::Source_File_Index Main = Sinput::Main_Source_File;
  const bool Have_Main = Main >= 1 && Main <= Sinput::Last_Source_File();

  if (Opt::Brief_Output || (!Opt::Full_List && !Opt::Verbose_Mode)) {
    Output::Set_Standard_Error();
    for (Error_Msg_Id E = First_Error_Msg; E != No_Error_Msg; E = Errors[E].Next) {
      const Error_Msg_Object &M = Errors[E];
      if (M.Deleted) continue;
      if (Is_Loaded(M.Sfile)) {
        Output::Write_Str(Namet::Get_Name_String(Opt::Full_Path_Name_For_Brief_Errors
                                                     ? Sinput::Full_Ref_Name(M.Sfile)
                                                     : Sinput::Reference_Name(M.Sfile)));
        Output::Write_Char(':');
        Output::Write_Int(Sinput::Physical_To_Logical(M.Line, M.Sfile));
      } else {
        Output::Write_Char(':');
        Output::Write_Int(M.Line);
      }
      Output::Write_Char(':');
      if (M.Col < 10) Output::Write_Char('0');
      Output::Write_Int(M.Col);
      Output::Write_Str(": ");
      Output_Msg_Text(E);
      Output::Write_Eol();
    }
    Output::Set_Standard_Output();
  }

  if (Opt::Full_List) {
    List_Pragmas_Index = 1;
    List_Pragmas_Mode = true;
    Error_Msg_Id E = First_Error_Msg;
    Output::Write_Eol();
    if (Have_Main) {
      for (Types::Physical_Line_Number N = 1; N <= Sinput::Last_Source_Line(Main); ++N) {
        // E stays on the first message not yet printed. Output_Error_Msgs has to move it past what
        // it prints, or the loops here and below would not advance.
        const bool Err_Flag = E != No_Error_Msg && Errors[E].Line == N && Errors[E].Sfile == Main;
        Output_Source_Line(N, Main, Err_Flag, Source_Type);
        if (Err_Flag) {
          Output_Error_Msgs(E);
          Output::Write_Eol();
        }
      }
    }
    while (E != No_Error_Msg && Errors[E].Sfile != Main) {
      Output::Write_Eol();
      Output_Source_Line(Errors[E].Line, Errors[E].Sfile, true, Source_Type);
      Output_Error_Msgs(E);
    }
  }

  if (Opt::Verbose_Mode) {
    Error_Msg_Id E = First_Error_Msg;
    while (E != No_Error_Msg) {
      Output::Write_Eol();
      Output_Source_Line(Errors[E].Line, Errors[E].Sfile, true, Source_Type);
      Output_Error_Msgs(E);
    }
  }

  if (Opt::Verbose_Mode || Opt::Full_List) {
    // Gives, for example, " 12 lines: No errors, 2 warnings" for 12 lines, no errors, 3 detected
    // warnings and 1 informational message.
    const bool Messages = Atree::Total_Errors_Detected + Atree::Warnings_Detected > 0;
    if (Messages || Opt::Full_List) Output::Write_Eol();
    if (Messages && !Opt::Brief_Output) Output::Set_Standard_Error();
    const Nat Lines = Have_Main ? Sinput::Num_Source_Lines(Main) : 0;
    Output::Write_Char(' ');
    Output::Write_Int(Lines);
    Output::Write_Str(Lines == 1 ? " line: " : " lines: ");
    if (Atree::Total_Errors_Detected == 0) {
      Output::Write_Str("No errors");
    } else if (Atree::Total_Errors_Detected == 1) {
      Output::Write_Str("1 error");
    } else {
      Output::Write_Int(Atree::Total_Errors_Detected);
      Output::Write_Str(" errors");
    }
    const Nat W = Atree::Warnings_Detected - Atree::Info_Messages;
    if (W != 0) {
      Output::Write_Str(", ");
      Output::Write_Int(W);
      Output::Write_Str(" warning");
      if (W != 1) Output::Write_Char('s');
      if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error) {
        Output::Write_Str(" (treated as error");
        if (W != 1) Output::Write_Char('s');
        Output::Write_Char(')');
      }
    }
    Output::Write_Eol();
    Output::Set_Standard_Output();
  }

  // Zero means no limit. Reaching the warning limit also switches the mode to suppress.
  if (Opt::Maximum_Messages != 0) {
    if (Atree::Warnings_Detected >= Opt::Maximum_Messages) {
      Output::Set_Standard_Error();
      Output::Write_Line("maximum number of warnings detected");
      Output::Set_Standard_Output();
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
    }
    if (Atree::Total_Errors_Detected >= Opt::Maximum_Messages) {
      Output::Set_Standard_Error();
      Output::Write_Line("fatal error: maximum errors reached");
      Output::Set_Standard_Output();
    }
  }

  // Comes after the summary, so the printed counts still tell errors and warnings apart. With 2
  // errors, 5 warnings and 1 informational message the totals become 6 errors and 1 warning.
  if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error) {
    Atree::Total_Errors_Detected += Atree::Warnings_Detected - Atree::Info_Messages;
    Atree::Warnings_Detected = Atree::Info_Messages;
  }

  // A second call finds an empty list and prints no message twice; the counters keep their values
  // for the caller.
  First_Error_Msg = No_Error_Msg;
}

void Set_Ignore_Errors(bool To) { Errors_Must_Be_Ignored = To; }

}  // namespace Errutil
