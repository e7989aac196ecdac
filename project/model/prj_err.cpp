#include "project/model/prj_err.hpp"

#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/stringt.hpp"
#include "core/widechar.hpp"
#include "scan/err_vars.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"

namespace Prj::Err {

void Error_Msg(const Processing_Flags &Flags, std::string_view Msg, Types::Source_Ptr Location,
               Project_Id Project) {
  if (Flags.Incomplete_Withs)
    return;

  if (Current_Verbosity == Verbosity::High)
    Debug_Output("ERROR: " + std::string(Msg));

  Types::Source_Ptr Real_Location = Location;
  if (Real_Location == Types::No_Location && Project != No_Project)
    Real_Location = Project->Location;

  // A project that exists only in memory has nowhere to show the message.
  if (Real_Location == Types::No_Location) {
    if (Current_Verbosity == Verbosity::High)
      Debug_Output("Error in in-memory project, ignored");
    return;
  }

  Errutil::Error_Msg(Msg, Real_Location);

  if (Flags.Report_Error != nullptr) {
    const bool Warn = Err_Vars::Error_Msg_Warn;
    const bool Is_Warning =
        (!Msg.empty() && (Msg[0] == '?' || (Msg[0] == '<' && Warn))) ||
        (Msg.size() >= 2 && Msg[0] == '\\' && Msg[1] == '<' && Warn);
    Flags.Report_Error(Project, Is_Warning);
  }
}

void Post_Scan() {
  if (Scans::Token != Scans::Tok_String_Literal && Scans::Token != Scans::Tok_Operator_Symbol)
    return;
  Scans::Token = Scans::Tok_String_Literal;

  // The text of the literal in the global name buffer.  A character beyond
  // the 8-bit range is kept in its encoded form under the current method,
  // and a text longer than the buffer is cut with an error, so that no
  // literal of a project file can stop the tool.
  Namet::Bounded_String &Buf = Namet::Global_Name_Buffer;
  Buf.Length = 0;
  const Types::String_Id S = Scans::String_Literal_Id;
  const Types::Nat Len = Stringt::String_Length(S);
  std::string Encoded;
  for (Types::Nat J = 1; J <= Len; ++J) {
    const Types::Char_Code Code = Stringt::Get_String_Char(S, J);
    Encoded.clear();
    if (Types::In_Character_Range(Code)) {
      Encoded += Types::Get_Character(Code);
    } else {
      try {
        Widechar::Set_Wide(Code, Encoded);
      } catch (const Widechar::Encoding_Error &) {
        const Widechar::WC_Encoding_Method Method = Opt::Wide_Character_Encoding_Method;
        Opt::Wide_Character_Encoding_Method = Widechar::WCEM_Brackets;
        Encoded.clear();
        Widechar::Set_Wide(Code, Encoded);
        Opt::Wide_Character_Encoding_Method = Method;
      }
    }
    if (Buf.Length + static_cast<Types::Nat>(Encoded.size()) > Buf.Max_Length) {
      Errutil::Error_Msg_SC("string literal too long");
      break;
    }
    for (char C : Encoded) Buf.Chars[Buf.Length++] = C;
  }
  Scans::Token_Name = Namet::Name_Find(Buf);
}

}  // namespace Prj::Err
