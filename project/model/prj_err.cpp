#include "project/model/prj_err.hpp"

#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/stringt.hpp"
#include "core/widechar.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"

namespace Prj::Err {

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
