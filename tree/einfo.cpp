#include "tree/einfo.hpp"

#include <iterator>

#include "core/snames.hpp"
#include "core/stand.hpp"
#include "tree/atree.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"

namespace Einfo {

namespace UA = Atree::Unchecked_Access;
using Sinfo::Node_Kind;
using Types::Empty;

namespace {

bool Is_Entity(Node_Id N) {
  return N > Types::Empty && N <= Atree::Last_Node_Id() && Sinfo::Is_Entity_Kind(Atree::Nkind(N));
}

void Check(bool Condition, int Line) {
  if (!Condition) Atree::Check_Failed(__FILE__, Line, "einfo: precondition failed");
}

// A chain of nodes that comes back on itself is walked at most once per node
// of the store.
Types::Int Walk_Limit() { return Atree::Last_Node_Id() + 1; }

constexpr Entity_Kind Subtype_Kinds_Not_Base[] = {
    Entity_Kind::E_Enumeration_Subtype,        Entity_Kind::E_Signed_Integer_Subtype,
    Entity_Kind::E_Modular_Integer_Subtype,    Entity_Kind::E_Ordinary_Fixed_Point_Subtype,
    Entity_Kind::E_Decimal_Fixed_Point_Subtype, Entity_Kind::E_Floating_Point_Subtype,
    Entity_Kind::E_Access_Subtype,             Entity_Kind::E_Array_Subtype,
    Entity_Kind::E_String_Literal_Subtype,     Entity_Kind::E_Class_Wide_Subtype,
    Entity_Kind::E_Record_Subtype,             Entity_Kind::E_Record_Subtype_With_Private,
    Entity_Kind::E_Private_Subtype,            Entity_Kind::E_Limited_Private_Subtype,
    Entity_Kind::E_Incomplete_Type,            Entity_Kind::E_Task_Subtype,
    Entity_Kind::E_Protected_Subtype};
static_assert(std::size(Subtype_Kinds_Not_Base) == 17);

}  // namespace

const std::array<bool, Entity_Kind_Count> Entity_Is_Base_Type = [] {
  std::array<bool, Entity_Kind_Count> V{};
  V.fill(true);
  for (Entity_Kind K : Subtype_Kinds_Not_Base) V[static_cast<int>(K)] = false;
  return V;
}();

Entity_Kind Ekind(Entity_Id E) { return Atree::Ekind(E); }
void Set_Ekind(Entity_Id E, Entity_Kind K) { Atree::Set_Ekind(E, K); }

// The class tests and the stored attributes, generated from tree/data.
#include "tree/einfo_attributes_impl.inc"

bool Is_Ghost_Entity(Entity_Id Id) { return Is_Checked_Ghost_Entity(Id) || Is_Ignored_Ghost_Entity(Id); }

bool Is_Entity_Name(Node_Id N) {
  const Node_Kind K = Atree::Nkind(N);
  if (K == Node_Kind::N_Attribute_Reference)
    return Snames::Is_Entity_Attribute_Name(Sinfo::Attribute_Name(N));
  return Sinfo::Nkind_In(K, Node_Kind::N_Expanded_Name, Node_Kind::N_Identifier,
                         Node_Kind::N_Operator_Symbol);
}

// ---------------------------------------------------------------------------
// Type navigation

bool Is_Base_Type(Entity_Id Id) { return Entity_Is_Base_Type[static_cast<int>(Ekind(Id))]; }

Entity_Id Base_Type(Entity_Id Id) {
  if (Is_Base_Type(Id)) return Id;
  Check(Is_Type(Id), __LINE__);
  return Sinfo::Etype(Id);
}

Entity_Id Implementation_Base_Type(Entity_Id Id) {
  const Entity_Id B = Base_Type(Id);
  if (Is_Incomplete_Or_Private_Type(B)) {
    const Entity_Id U = Underlying_Type(B);
    if (U != Empty) return Base_Type(U);
  }
  return B;
}

Entity_Id Root_Type(Entity_Id Id) {
  Check(Is_Entity(Id), __LINE__);
  Entity_Id T = Base_Type(Id);
  if (Ekind(T) == Entity_Kind::E_Class_Wide_Type) return Sinfo::Etype(T);
  // The walk ends at a type that is its own parent, or when it comes back to
  // the base type; a damaged chain that loops elsewhere, or leaves the
  // entities, ends at the last entity reached.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Entity_Id E = Sinfo::Etype(T);
    if (E == T) return T;
    if (E == Empty) {
      Atree::Check_Error_Detected();
      return T;
    }
    if (!Is_Entity(E)) return T;
    if (Is_Private_Type(T) && Full_View(T) == E) return T;
    if (Is_Private_Type(E) && Full_View(E) == T) return T;
    T = E;
    if (T == Base_Type(Id)) return T;
  }
  return T;
}

Entity_Id Underlying_Type(Entity_Id Id) {
  Entity_Id T = Id;
  // Each step goes to another view; a loop of views ends after one round.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Entity_Kind K = Ekind(T);
    if (K == Entity_Kind::E_Record_Type_With_Private) return Full_View(T);
    if (!Is_Incomplete_Or_Private_Type(T)) return T;
    Entity_Id Next = Empty;
    if (Full_View(T) != Empty) {
      if (Full_View(T) == T) return Empty;
      Next = Full_View(T);
    } else if (Is_Private_Type(T) && Underlying_Full_View(T) != Empty) {
      Next = Underlying_Full_View(T);
    } else if (From_Limited_With(T) && Non_Limited_View(T) != Empty) {
      Next = Non_Limited_View(T);
    } else if (Sinfo::Etype(T) != T) {
      Next = Sinfo::Etype(T);
    } else {
      return Empty;
    }
    if (!Is_Entity(Next)) return Empty;
    T = Next;
  }
  return Empty;
}

Entity_Id Designated_Type(Entity_Id Id) {
  const Entity_Id D = Directly_Designated_Type(Id);
  if (D == Empty) return D;
  if (Ekind(D) == Entity_Kind::E_Incomplete_Type && Full_View(D) != Empty) return Full_View(D);
  if (Is_Class_Wide_Type(D)) {
    const Entity_Id P = Sinfo::Etype(D);
    if (Is_Entity(P) && Ekind(P) == Entity_Kind::E_Incomplete_Type && Full_View(P) != Empty &&
        Class_Wide_Type(Full_View(P)) != Empty)
      return Class_Wide_Type(Full_View(P));
  }
  return D;
}

Entity_Id Get_Full_View(Entity_Id T) {
  if (Ekind(T) == Entity_Kind::E_Incomplete_Type && Full_View(T) != Empty) return Full_View(T);
  if (Is_Class_Wide_Type(T)) {
    const Entity_Id R = Root_Type(T);
    if (Is_Entity(R) && Ekind(R) == Entity_Kind::E_Incomplete_Type && Full_View(R) != Empty)
      return Class_Wide_Type(Full_View(R));
  }
  return T;
}

bool Has_Non_Limited_View(Entity_Id Id) {
  switch (Ekind(Id)) {
    case Entity_Kind::E_Incomplete_Type:
    case Entity_Kind::E_Incomplete_Subtype:
    case Entity_Kind::E_Class_Wide_Type:
    case Entity_Kind::E_Class_Wide_Subtype:
    case Entity_Kind::E_Abstract_State: return Non_Limited_View(Id) != Empty;
    default: return false;
  }
}

int Number_Dimensions(Entity_Id T) {
  if (Ekind(T) == Entity_Kind::E_String_Literal_Subtype) return 1;
  int N = 0;
  for (Node_Id I = First_Index(T); I != Empty && N < Walk_Limit(); I = Nlists::Next(I)) ++N;
  return N;
}

bool Is_String_Type(Entity_Id T) {
  return Is_Array_Type(T) && T != Stand::Any_Composite && Number_Dimensions(T) == 1 &&
         Is_Character_Type(Component_Type(T));
}

bool Is_Boolean_Type(Entity_Id T) { return Root_Type(T) == Stand::Standard_Boolean; }

bool Is_Protected_Component(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Component && Is_Protected_Type(Sinfo::Scope(Id));
}

// ---------------------------------------------------------------------------
// Representation items

Node_Id Get_Attribute_Definition_Clause(Entity_Id E, int Id) {
  Types::Int Steps = Walk_Limit();
  for (Node_Id N = First_Rep_Item(E); N != Empty && Steps > 0; Sinfo::Next_Rep_Item(&N), --Steps)
    if (Atree::Nkind(N) == Node_Kind::N_Attribute_Definition_Clause &&
        Snames::Get_Attribute_Id(Sinfo::Chars(N)) == Id)
      return N;
  return Empty;
}

Node_Id Address_Clause(Entity_Id Id) {
  return Get_Attribute_Definition_Clause(Id, Snames::Attribute_Address);
}
Node_Id Alignment_Clause(Entity_Id Id) {
  return Get_Attribute_Definition_Clause(Id, Snames::Attribute_Alignment);
}
Node_Id Size_Clause(Entity_Id Id) { return Get_Attribute_Definition_Clause(Id, Snames::Attribute_Size); }
Node_Id Stream_Size_Clause(Entity_Id Id) {
  return Get_Attribute_Definition_Clause(Id, Snames::Attribute_Stream_Size);
}

Node_Id Get_Record_Representation_Clause(Entity_Id E) {
  Types::Int Steps = Walk_Limit();
  for (Node_Id N = First_Rep_Item(E); N != Empty && Steps > 0; Sinfo::Next_Rep_Item(&N), --Steps)
    if (Atree::Nkind(N) == Node_Kind::N_Record_Representation_Clause) return N;
  return Empty;
}

bool Present_In_Rep_Item(Entity_Id E, Node_Id N) {
  Types::Int Steps = Walk_Limit();
  for (Node_Id R = First_Rep_Item(E); R != Empty && Steps > 0; Sinfo::Next_Rep_Item(&R), --Steps)
    if (R == N) return true;
  return false;
}

void Record_Rep_Item(Entity_Id E, Node_Id N) {
  Sinfo::Set_Next_Rep_Item(N, First_Rep_Item(E));
  Set_First_Rep_Item(E, N);
}

// ---------------------------------------------------------------------------
// Entity chains

void Append_Entity(Entity_Id Id, Entity_Id Scop) {
  const Entity_Id Last = Last_Entity(Scop);
  if (Last == Empty)
    Set_First_Entity(Scop, Id);
  else
    Sinfo::Set_Next_Entity(Last, Id);
  Sinfo::Set_Next_Entity(Id, Empty);
  Sinfo::Set_Scope(Id, Scop);
  Set_Last_Entity(Scop, Id);
}

Entity_Id First_Formal(Entity_Id Id) {
  Check(Is_Generic_Subprogram(Id) || Is_Overloadable(Id) ||
            Atree::Ekind_In(Id, Entity_Kind::E_Entry_Family, Entity_Kind::E_Subprogram_Body,
                            Entity_Kind::E_Subprogram_Type),
        __LINE__);
  if (Ekind(Id) == Entity_Kind::E_Enumeration_Literal) return Empty;
  Entity_Id F = First_Entity(Id);
  if (F == Empty || Is_Formal(F)) return F;
  if (!Is_Generic_Subprogram(Id)) return Empty;
  for (Types::Int Steps = Walk_Limit(); F != Empty && Steps > 0; --Steps) {
    if (Is_Formal(F)) return F;
    F = Sinfo::Next_Entity(F);
  }
  return Empty;
}

Entity_Id Next_Formal(Entity_Id Id) {
  Entity_Id P = Id;
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    P = Sinfo::Next_Entity(P);
    if (P == Empty || Is_Formal(P)) return P;
    if (!Is_Internal(P)) return Empty;
  }
  return Empty;
}

Node_Id Declaration_Node(Entity_Id Id) {
  Node_Id P = Ekind(Id) == Entity_Kind::E_Incomplete_Type && Full_View(Id) != Empty
                  ? Atree::Parent(Full_View(Id))
                  : Atree::Parent(Id);
  for (Types::Int Steps = Walk_Limit(); P != Empty && Steps > 0; --Steps) {
    const Node_Kind K = Atree::Nkind(P);
    if (!(K == Node_Kind::N_Selected_Component || K == Node_Kind::N_Expanded_Name ||
          (K == Node_Kind::N_Defining_Program_Unit_Name && Is_Child_Unit(Id))))
      break;
    P = Atree::Parent(P);
  }
  return P;
}

// ---------------------------------------------------------------------------
// Warning suppression

bool Has_Warnings_Off(Entity_Id E) {
  if (!Warnings_Off(E)) return false;
  Set_Warnings_Off_Used(E, true);
  return true;
}

bool Has_Unmodified(Entity_Id E) {
  if (Has_Pragma_Unmodified(E)) return true;
  if (!Warnings_Off(E)) return false;
  Set_Warnings_Off_Used_Unmodified(E, true);
  return true;
}

bool Has_Unreferenced(Entity_Id E) {
  if (Has_Pragma_Unreferenced(E)) return true;
  if (!Warnings_Off(E)) return false;
  Set_Warnings_Off_Used_Unreferenced(E, true);
  return true;
}

bool Is_Atomic_Or_VFA(Entity_Id Id) { return Is_Atomic(Id) || Is_Volatile_Full_Access(Id); }

}  // namespace Einfo
