/*
 * Expands message templates into text, counts errors and warnings, and acts when either count
 * reaches the limit. Callers set the shared insertion variables first, then pass a template;
 * Error_Msg counts it, picks the output streams and leaves the expansion to Error_Msg_Output.
 * Error_Msg_Info takes the same path without counting. Once either has written a message, standard
 * output is the current output, so a caller that had chosen another must select it again.
 */
#include "paths/binderr.hpp"

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/butil.hpp"

namespace Binderr {

namespace {

void Write_Quoted_Name(Types::Name_Id N) {
  Output::Write_Char('"');
  if (Namet::Is_Valid_Name(N))
    Output::Write_Str(Namet::Name_Spelling(N));
  Output::Write_Char('"');
}

} // namespace

void Initialize_Binderr() {
  Errors_Detected = 0;
  Warnings_Detected = 0;
}

void Error_Msg_Output(std::string_view Msg, bool Info) {
  if (Warnings_Detected + Errors_Detected > Opt::Maximum_Messages) {
    Output::Write_Str("error: maximum errors exceeded");
    Output::Write_Eol();
    return;
  }

  if (Msg.find('?') != std::string_view::npos)
    Output::Write_Str("warning: ");
  else if (!Info)
    Output::Write_Str("error: ");
  else if (!Info_Prefix_Suppress)
    Output::Write_Str("info:  ");

  // Every numbered insertion kind has its own flag: "{ needs { for $" takes Error_Msg_File_1,
  // Error_Msg_File_2 and Error_Msg_Unit_1, and a third "{" would repeat Error_Msg_File_2.
  bool First_File = true;
  bool First_Unit = true;
  bool First_Nat = true;
  for (char C : Msg) {
    switch (C) {
    case '%':
      Write_Quoted_Name(Error_Msg_Name_1);
      break;
    case '{':
      Write_Quoted_Name(First_File ? Error_Msg_File_1 : Error_Msg_File_2);
      First_File = false;
      break;
    case '$': {
      const Types::Unit_Name_Type U = First_Unit ? Error_Msg_Unit_1 : Error_Msg_Unit_2;
      First_Unit = false;
      Output::Write_Char('"');
      if (Namet::Is_Valid_Name(U))
        Butil::Write_Unit_Name(U);
      Output::Write_Char('"');
      break;
    }
    case '#':
      Output::Write_Int(First_Nat ? Error_Msg_Nat_1 : Error_Msg_Nat_2);
      First_Nat = false;
      break;
    case '?':
      break;
    default:
      Output::Write_Char(C);
    }
  }
  Output::Write_Eol();
}

void Error_Msg(std::string_view Msg) {
  if (!Msg.empty() && Msg[0] == '?') {
    if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Suppress)
      return;
    if (Opt::Warning_Mode == Opt::Warning_Mode_Type::Treat_As_Error)
      ++Errors_Detected;
    else
      ++Warnings_Detected;
  } else {
    ++Errors_Detected;
  }

  // Brief output combined with verbose mode writes the message twice, on standard error and on
  // standard output; verbose mode alone uses standard output only.
  if (Opt::Brief_Output || !Opt::Verbose_Mode) {
    Output::Set_Standard_Error();
    Error_Msg_Output(Msg, false);
    Output::Set_Standard_Output();
  }

  if (Opt::Verbose_Mode) {
    Output::Set_Standard_Output();
    // The count was raised above, so a sum of 1 marks the first message, which a blank line sets
    // off.
    if (Errors_Detected + Warnings_Detected == 1)
      Output::Write_Eol();
    Error_Msg_Output(Msg, false);
  }

  // With a maximum of 3, the third warning is still written before this notice; a fourth then
  // returns at the top of the function, uncounted.
  if (Warnings_Detected == Opt::Maximum_Messages) {
    Output::Set_Standard_Error();
    Output::Write_Line("maximum number of warnings reached");
    Output::Write_Line("further warnings will be suppressed");
    Output::Set_Standard_Output();
    Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
  }

  // Standard output is selected again before the throw, so a handler does not inherit standard
  // error.
  if (Errors_Detected == Opt::Maximum_Messages) {
    Output::Set_Standard_Error();
    Output::Write_Line("fatal error: maximum number of errors exceeded");
    Output::Set_Standard_Output();
    throw Types::Unrecoverable_Error();
  }
}

void Error_Msg_Info(std::string_view Msg) {
  if (Opt::Brief_Output || !Opt::Verbose_Mode) {
    Output::Set_Standard_Error();
    Error_Msg_Output(Msg, true);
    Output::Set_Standard_Output();
  }
  if (Opt::Verbose_Mode) {
    Output::Set_Standard_Output();
    Error_Msg_Output(Msg, true);
  }
}

void Finalize_Binderr() {
  if (!Opt::Verbose_Mode)
    return;
  Output::Write_Eol();
  if (Errors_Detected == 0) {
    Output::Write_Str("No errors");
  } else if (Errors_Detected == 1) {
    Output::Write_Str("1 error");
  } else {
    Output::Write_Int(Errors_Detected);
    Output::Write_Str(" errors");
  }
  // A count of 0 adds nothing: 0 errors and 2 warnings give "No errors, 2 warnings".
  if (Warnings_Detected == 1) {
    Output::Write_Str(", 1 warning");
  } else if (Warnings_Detected > 1) {
    Output::Write_Str(", ");
    Output::Write_Int(Warnings_Detected);
    Output::Write_Str(" warnings");
  }
  Output::Write_Eol();
}

} // namespace Binderr
