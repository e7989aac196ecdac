#include "project/model/prj_err.hpp"

#include "core/namet.hpp"
#include "core/stringt.hpp"
#include "scan/scans.hpp"

namespace Prj::Err {

void Post_Scan() {
  if (Scans::Token == Scans::Tok_String_Literal || Scans::Token == Scans::Tok_Operator_Symbol) {
    Scans::Token = Scans::Tok_String_Literal;
    Stringt::String_To_Name_Buffer(Scans::String_Literal_Id);
    Scans::Token_Name = Namet::Name_Find();
  }
}

}  // namespace Prj::Err
