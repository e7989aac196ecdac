#include "tree/uname.hpp"

#include "core/namet.hpp"

namespace Uname {
bool Is_Body_Name(Types::Unit_Name_Type N) {
  Namet::Get_Name_String_In_Buffer(N);
  const Types::Nat L = Namet::Name_Len;
  return L > 2 && Namet::Name_Buffer[L - 2] == '%' && Namet::Name_Buffer[L - 1] == 'b';
}
}  // namespace Uname

