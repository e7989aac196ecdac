#include "tree/sinfo.hpp"

#include "scan/styleg.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"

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

namespace {

// The style check of Boolean operators: an and-operator or or-operator from
// the source whose operands are not all names (or not/and/or of names) needs
// its short-circuit form, unless its type is a modular integer or an array
// type.
bool Boolean_Operand(Node_Id N) {
  const Node_Id O = Atree::Original_Node(N);
  switch (Atree::Nkind(O)) {
    case Node_Kind::N_Identifier:
    case Node_Kind::N_Expanded_Name:
      return true;
    case Node_Kind::N_Op_Not:
      return Boolean_Operand(Right_Opnd(O));
    case Node_Kind::N_Op_And:
    case Node_Kind::N_Op_Or:
      return Boolean_Operand(Left_Opnd(O)) && Boolean_Operand(Right_Opnd(O));
    default:
      return false;
  }
}

Styleg::Boolean_Operator_Style Boolean_Operator_Verdict(Node_Id Node, Source_Ptr &Loc) {
  using Styleg::Boolean_Operator_Style;
  if (!Atree::Comes_From_Source(Node)) return Boolean_Operator_Style::Accepted;
  const Node_Id Orig = Atree::Original_Node(Node);
  const bool Is_And = Atree::Nkind(Orig) == Node_Kind::N_Op_And;
  if (!Is_And && Atree::Nkind(Orig) != Node_Kind::N_Op_Or) return Boolean_Operator_Style::Accepted;
  if (Boolean_Operand(Left_Opnd(Orig)) && Boolean_Operand(Right_Opnd(Orig)))
    return Boolean_Operator_Style::Accepted;
  const Node_Id Typ = Etype(Node);
  if (Einfo::Is_Modular_Integer_Type(Typ) || Einfo::Is_Array_Type(Typ))
    return Boolean_Operator_Style::Accepted;
  Loc = Atree::Sloc(Orig);
  return Is_And ? Boolean_Operator_Style::And_Then_Required
                : Boolean_Operator_Style::Or_Else_Required;
}

}  // namespace

void Install_Style_Queries() { Styleg::Boolean_Operator_Check = &Boolean_Operator_Verdict; }

}  // namespace Sinfo
