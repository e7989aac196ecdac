#include "tree/sinfo.hpp"

#include "tree/atree.hpp"

namespace Sinfo {

namespace UA = Atree::Unchecked_Access;

// The getters and setters of every field, generated from
// tree/data/syntax_fields.txt: a kind check, then one slot access.
#include "tree/sinfo_fields_impl.inc"

void Map_Pragma_Name(Name_Id From, Name_Id To) {
  if (Last_Pair == Pragma_Map_Size)
    throw Too_Many_Pragma_Mappings(std::string(__FILE__) + ":" + std::to_string(__LINE__));
  ++Last_Pair;
  Pragma_Map[Last_Pair] = {From, To};
}

Name_Id Pragma_Name_Unmapped(Node_Id N) { return Chars(Pragma_Identifier(N)); }

Name_Id Pragma_Name(Node_Id N) {
  const Name_Id R = Pragma_Name_Unmapped(N);
  for (int J = 1; J <= Last_Pair; ++J)
    if (Pragma_Map[J].Key == R) return Pragma_Map[J].Value;
  return R;
}

Source_Ptr End_Location(Node_Id N) {
  const Uintp::Uint L = End_Span(N);
  if (Uintp::UI_Eq(L, Uintp::No_Uint)) return Types::No_Location;
  return Atree::Sloc(N) + Uintp::UI_To_Int(L);
}

void Set_End_Location(Node_Id N, Source_Ptr S) {
  Set_End_Span(N, Uintp::UI_From_Int(S - Atree::Sloc(N)));
}

Node_Id Get_Pragma_Arg(Node_Id Arg) {
  if (Atree::Nkind(Arg) == Node_Kind::N_Pragma_Argument_Association) return Expression(Arg);
  return Arg;
}

void Next_Entity(Node_Id *N) { *N = Next_Entity(*N); }
void Next_Named_Actual(Node_Id *N) { *N = Next_Named_Actual(*N); }
void Next_Rep_Item(Node_Id *N) { *N = Next_Rep_Item(*N); }
void Next_Use_Clause(Node_Id *N) { *N = Next_Use_Clause(*N); }

}  // namespace Sinfo
