#include "tree/einfo.hpp"

#include "core/snames.hpp"
#include "tree/atree.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"

namespace Einfo {

namespace UA = Atree::Unchecked_Access;
using Sinfo::Node_Kind;
using Types::Empty;

namespace {
bool In(Entity_Id E, int First, int Last) {
  const int K = static_cast<int>(Ekind(E));
  return K >= First && K <= Last;
}
bool Is_Entity(Node_Id N) { return N != Empty && Sinfo::Is_Entity_Kind(Atree::Nkind(N)); }
}  // namespace

Entity_Kind Ekind(Entity_Id E) { return Atree::Ekind(E); }
void Set_Ekind(Entity_Id E, Entity_Kind K) { Atree::Set_Ekind(E, K); }

bool Is_Type(Entity_Id E) { return Is_Type_Kind(Ekind(E)); }
bool Is_Class_Wide_Type(Entity_Id E) { return In(E, 38, 39); }
bool Is_Private_Type(Entity_Id E) { return In(E, 42, 47); }
bool Is_Access_Type(Entity_Id E) { return In(E, 27, 35); }
bool Is_Access_Protected_Subprogram_Type(Entity_Id E) { return In(E, 32, 33); }
bool Is_Array_Type(Entity_Id E) {
  const Entity_Kind K = Ekind(E);
  return K == Entity_Kind::E_Array_Type || K == Entity_Kind::E_Array_Subtype ||
         K == Entity_Kind::E_String_Literal_Subtype;
}
bool Is_Modular_Integer_Type(Entity_Id E) { return In(E, 19, 20); }
bool Is_Subprogram(Entity_Id E) { return In(E, 57, 59); }
bool Is_Object(Entity_Id E) { return In(E, 1, 12); }

bool Is_Entity_Name(Node_Id N) {
  const Node_Kind K = Atree::Nkind(N);
  if (K == Node_Kind::N_Attribute_Reference)
    return Snames::Is_Entity_Attribute_Name(Sinfo::Attribute_Name(N));
  return Sinfo::Nkind_In(K, Node_Kind::N_Expanded_Name, Node_Kind::N_Identifier,
                         Node_Kind::N_Operator_Symbol);
}

Entity_Id Base_Type(Entity_Id E) {
  const Entity_Id T = Sinfo::Etype(E);
  return T == Empty || T == E ? E : T;
}

Entity_Id Root_Type(Entity_Id E) {
  // The derivation chain ends at a type that is its own parent; a chain that
  // comes back to an earlier type ends after as many steps as there are nodes.
  Entity_Id T = Base_Type(E);
  for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
    const Entity_Id P = Sinfo::Etype(T);
    if (P == Empty || P == T || !Is_Entity(P)) return T;
    T = Base_Type(P);
  }
  return T;
}

Entity_Id Directly_Designated_Type(Entity_Id E) { return UA::Node20(E); }
void Set_Directly_Designated_Type(Entity_Id E, Entity_Id Val) { UA::Set_Node20(E, Val); }
Entity_Id Designated_Type(Entity_Id E) {
  const Entity_Id D = Directly_Designated_Type(E);
  if (D != Empty && Is_Private_Type(D) && Full_View(D) != Empty) return Full_View(D);
  return D;
}
Entity_Id Full_View(Entity_Id E) { return UA::Node11(E); }
void Set_Full_View(Entity_Id E, Entity_Id Val) { UA::Set_Node11(E, Val); }
Node_Id First_Rep_Item(Entity_Id E) { return UA::Node6(E); }
void Set_First_Rep_Item(Entity_Id E, Node_Id Val) { UA::Set_Node6(E, Val); }

Node_Id Get_Attribute_Definition_Clause(Entity_Id E, int Attribute) {
  Types::Int Steps = 0;
  for (Node_Id N = First_Rep_Item(E); N != Empty && Steps <= Atree::Last_Node_Id();
       N = Sinfo::Next_Rep_Item(N), ++Steps)
    if (Atree::Nkind(N) == Node_Kind::N_Attribute_Definition_Clause &&
        Snames::Get_Attribute_Id(Sinfo::Chars(N)) == Attribute)
      return N;
  return Empty;
}

Node_Id Declaration_Node(Entity_Id E) {
  Node_Id P = Atree::Parent(E);
  while (P != Empty && Atree::Nkind_In(P, Node_Kind::N_Defining_Program_Unit_Name,
                                       Node_Kind::N_Function_Specification,
                                       Node_Kind::N_Procedure_Specification,
                                       Node_Kind::N_Package_Specification))
    P = Atree::Parent(P);
  return P;
}

Node_Id Associated_Node_For_Itype(Entity_Id E) { return UA::Node8(E); }
bool Is_Itype(Entity_Id E) { return UA::Flag91(E); }
void Set_Is_Itype(Entity_Id E, bool Val) { UA::Set_Flag91(E, Val); }
Entity_Id Related_Array_Object(Entity_Id E) { return UA::Node25(E); }
Node_Id Renamed_Object(Entity_Id E) { return UA::Node18(E); }
void Set_Renamed_Object(Entity_Id E, Node_Id Val) { UA::Set_Node18(E, Val); }
Entity_Id First_Subtype(Entity_Id E) { return Base_Type(E); }
Entity_Id First_Entity(Entity_Id E) { return UA::Node17(E); }
void Set_First_Entity(Entity_Id E, Entity_Id Val) { UA::Set_Node17(E, Val); }
Entity_Id First_Formal(Entity_Id E) {
  const Entity_Id F = First_Entity(E);
  return F != Empty && Is_Entity(F) && In(F, 6, 8) ? F : Empty;
}
bool Is_Generic_Instance(Entity_Id E) { return UA::Flag130(E); }
void Set_Is_Generic_Instance(Entity_Id E, bool Val) { UA::Set_Flag130(E, Val); }

bool Has_Aliased_Components(Entity_Id E) { return UA::Flag135(Base_Type(E)); }
void Set_Has_Aliased_Components(Entity_Id E, bool Val) { UA::Set_Flag135(E, Val); }
bool Is_Aliased(Entity_Id E) { return UA::Flag15(E); }
void Set_Is_Aliased(Entity_Id E, bool Val) { UA::Set_Flag15(E, Val); }
bool Is_Atomic(Entity_Id E) { return UA::Flag85(E); }
bool Is_Volatile_Full_Access(Entity_Id E) { return UA::Flag285(E); }
bool Is_Frozen(Entity_Id E) { return UA::Flag4(E); }
bool Is_Child_Unit(Entity_Id E) { return UA::Flag73(E); }
void Set_Is_Child_Unit(Entity_Id E, bool Val) { UA::Set_Flag73(E, Val); }
bool Has_Warnings_Off(Entity_Id E) {
  // Asking marks the setting as used.
  if (!UA::Flag96(E)) return false;
  UA::Set_Flag236(E, true);
  return true;
}
void Set_Has_Warnings_Off(Entity_Id E, bool Val) { UA::Set_Flag96(E, Val); }
bool Is_Compilation_Unit(Entity_Id E) { return UA::Flag149(E); }
void Set_Is_Compilation_Unit(Entity_Id E, bool Val) { UA::Set_Flag149(E, Val); }
bool Is_Checked_Ghost_Entity(Entity_Id E) { return UA::Flag277(E); }
void Set_Is_Checked_Ghost_Entity(Entity_Id E, bool Val) { UA::Set_Flag277(E, Val); }
bool Is_Ignored_Ghost_Entity(Entity_Id E) { return UA::Flag278(E); }
void Set_Is_Ignored_Ghost_Entity(Entity_Id E, bool Val) { UA::Set_Flag278(E, Val); }

}  // namespace Einfo
