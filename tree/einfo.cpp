/*
 * Answers questions about the entities of the syntax tree and keeps the attributes that need more
 * than one raw slot or flag of the node store. The stored attributes and kind tests come from
 * generated includes, and the functions here combine them into type navigation, formal and
 * component walks, representation items, size and position values, contracts, floating-point model
 * values and debug printing. The functions share no state but the tree itself and its element
 * lists. A wrong kind of entity is mostly met by Check, which raises Assert_Failure, while absent
 * data comes back as Empty, No_Elist or No_Uint. Walks along entity, view and representation
 * chains count down from Walk_Limit, so a chain that loops still ends.
 */
#include "tree/einfo.hpp"

#include <iterator>

#include "core/elists.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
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

// The range tests come first because Nkind raises Assert_Failure for an id outside the node table.
// Empty, negative ids and ids past the last node therefore answer false instead of failing.
bool Is_Entity(Node_Id N) {
  return N > Types::Empty && N <= Atree::Last_Node_Id() && Sinfo::Is_Entity_Kind(Atree::Nkind(N));
}

// Callers pass their own __LINE__, so the failure names the precondition that was broken and not
// this helper.
void Check(bool Condition, int Line) {
  if (!Condition) Atree::Check_Failed(__FILE__, Line, "einfo: precondition failed");
}

// A chain of nodes that comes back on itself is walked at most once per node
// of the store.
Types::Int Walk_Limit() { return Atree::Last_Node_Id() + 1; }

// The kinds whose base type is found through Etype. E_Incomplete_Type belongs here although it is
// not a subtype kind, so Base_Type of an incomplete type takes one step to its Etype.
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
// Ties the list to its expected length; adding or dropping a kind must change this number too.
static_assert(std::size(Subtype_Kinds_Not_Base) == 17);

}  // namespace

// Indexed by the numeric value of the kind. Everything starts as true and the listed kinds are
// then cleared, so kinds that are not types at all also count as their own base.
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

// An attribute reference is an entity name only when Snames counts its attribute among those that
// denote an entity; otherwise the node kind alone decides.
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

// Takes a single step, not a walk: the Etype of a subtype is taken to be its base type. An entity
// whose kind is true in Entity_Is_Base_Type comes back unchanged before the type check, even when
// it is no type.
Entity_Id Base_Type(Entity_Id Id) {
  if (Is_Base_Type(Id)) return Id;
  Check(Is_Type(Id), __LINE__);
  return Sinfo::Etype(Id);
}

// Looks through privacy: a private or incomplete base is replaced by the base of its underlying
// type. While no underlying type can be found, the private base itself is the answer.
Entity_Id Implementation_Base_Type(Entity_Id Id) {
  const Entity_Id B = Base_Type(Id);
  if (Is_Incomplete_Or_Private_Type(B)) {
    const Entity_Id U = Underlying_Type(B);
    if (U != Empty) return Base_Type(U);
  }
  return B;
}

// Climbs from the base type through Etype to the ancestor that is its own Etype. With C derived
// from B and B from A, where A has itself as Etype, the walk from C goes C, B, A and returns A.
Entity_Id Root_Type(Entity_Id Id) {
  Check(Is_Entity(Id), __LINE__);
  Entity_Id T = Base_Type(Id);
  // A class-wide type names its root directly in Etype, so no climb is made.
  if (Ekind(T) == Entity_Kind::E_Class_Wide_Type) return Sinfo::Etype(T);
  // The walk ends at a type that is its own parent, or when it comes back to
  // the base type; a damaged chain that loops elsewhere, or leaves the
  // entities, ends at the last entity reached.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Entity_Id E = Sinfo::Etype(T);
    if (E == T) return T;
    // An absent Etype ends the climb at the last type reached, so the caller receives that type
    // and not Empty.
    if (E == Empty) {
      Atree::Check_Error_Detected();
      return T;
    }
    if (!Is_Entity(E)) return T;
    // A private type and its full view can refer to each other through Etype. These two tests stop
    // at T, since a step between two views of one type is not a step to an ancestor.
    if (Is_Private_Type(T) && Full_View(T) == E) return T;
    if (Is_Private_Type(E) && Full_View(E) == T) return T;
    T = E;
    // Back at the starting base type means the chain is a ring through it, and another round would
    // find nothing new.
    if (T == Base_Type(Id)) return T;
  }
  return T;
}

// Follows the views of a private or incomplete type until one is neither. The order of choice
// matters: full view, then underlying full view, then the non-limited view of a type from a
// limited with, then the Etype. Empty means that no complete view is known.
Entity_Id Underlying_Type(Entity_Id Id) {
  Entity_Id T = Id;
  // Each step goes to another view; a loop of views ends after one round.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Entity_Kind K = Ekind(T);
    // This kind is settled before the general test: its full view is handed back as it stands,
    // with no further step, even when it is Empty.
    if (K == Entity_Kind::E_Record_Type_With_Private) return Full_View(T);
    if (!Is_Incomplete_Or_Private_Type(T)) return T;
    Entity_Id Next = Empty;
    if (Full_View(T) != Empty) {
      // A full view that is the type itself leads nowhere, so the answer is Empty at once instead
      // of after the whole step count.
      if (Full_View(T) == T) return Empty;
      Next = Full_View(T);
    } else if (Is_Private_Type(T) && Underlying_Full_View(T) != Empty) {
      Next = Underlying_Full_View(T);
    } else if (From_Limited_With(T) && Non_Limited_View(T) != Empty) {
      Next = Non_Limited_View(T);
    } else if (Sinfo::Etype(T) != T) {
      // A type with none of those views may still be derived from another; the search then
      // continues at the Etype.
      Next = Sinfo::Etype(T);
    } else {
      return Empty;
    }
    // The next round reads the kind of Next, so an id that is not an entity has to end the walk
    // here.
    if (!Is_Entity(Next)) return Empty;
    T = Next;
  }
  return Empty;
}

// Replaces an incomplete designated type by its full view when there is one. For an access to the
// class-wide type of an incomplete T, the class-wide type of T's full view is given, provided that
// one already exists; otherwise the directly designated type stands.
Entity_Id Designated_Type(Entity_Id Id) {
  const Entity_Id D = Directly_Designated_Type(Id);
  if (D == Empty) return D;
  if (Ekind(D) == Entity_Kind::E_Incomplete_Type && Full_View(D) != Empty) return Full_View(D);
  if (Is_Class_Wide_Type(D)) {
    const Entity_Id P = Sinfo::Etype(D);
    // Is_Entity guards the Ekind call, since the Etype of the class-wide type may not be an
    // entity.
    if (Is_Entity(P) && Ekind(P) == Entity_Kind::E_Incomplete_Type && Full_View(P) != Empty &&
        Class_Wide_Type(Full_View(P)) != Empty)
      return Class_Wide_Type(Full_View(P));
  }
  return D;
}

// Works on T itself where Designated_Type works on what an access type points to, and finds the
// specific type behind a class-wide one through Root_Type. A type that is not incomplete, directly
// or through its root, comes back unchanged.
Entity_Id Get_Full_View(Entity_Id T) {
  if (Ekind(T) == Entity_Kind::E_Incomplete_Type && Full_View(T) != Empty) return Full_View(T);
  if (Is_Class_Wide_Type(T)) {
    const Entity_Id R = Root_Type(T);
    if (Is_Entity(R) && Ekind(R) == Entity_Kind::E_Incomplete_Type && Full_View(R) != Empty)
      return Class_Wide_Type(Full_View(R));
  }
  return T;
}

// The kind is tested before Non_Limited_View is read; any kind outside these five answers false
// without touching the attribute.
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
  // A string literal subtype has one dimension by definition, so its index list is not consulted.
  if (Ekind(T) == Entity_Kind::E_String_Literal_Subtype) return 1;
  int N = 0;
  // N is both the count and the loop bound, which ends the walk on an index list that loops.
  for (Node_Id I = First_Index(T); I != Empty && N < Walk_Limit(); I = Nlists::Next(I)) ++N;
  return N;
}

// One dimension and a character component make a string type, whatever its name. The array test
// comes first so that indexes and component type are read from arrays only, and Any_Composite is
// excluded explicitly.
bool Is_String_Type(Entity_Id T) {
  return Is_Array_Type(T) && T != Stand::Any_Composite && Number_Dimensions(T) == 1 &&
         Is_Character_Type(Component_Type(T));
}

// Comparing the root makes types derived from Boolean, and their subtypes, count as Boolean too.
bool Is_Boolean_Type(Entity_Id T) { return Root_Type(T) == Stand::Standard_Boolean; }

bool Is_Protected_Component(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Component && Is_Protected_Type(Sinfo::Scope(Id));
}

// ---------------------------------------------------------------------------
// Representation items

Node_Id Get_Attribute_Definition_Clause(Entity_Id E, int Id) {
  // The first match on the chain wins. Record_Rep_Item adds at the head, so of two clauses
  // recorded that way for the same attribute the later one is found.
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

// Compares node ids, not contents: an equal copy of a recorded item is not found.
bool Present_In_Rep_Item(Entity_Id E, Node_Id N) {
  Types::Int Steps = Walk_Limit();
  for (Node_Id R = First_Rep_Item(E); R != Empty && Steps > 0; Sinfo::Next_Rep_Item(&R), --Steps)
    if (R == N) return true;
  return false;
}

// N is linked to the old head before it becomes the new head; in the other order N would point to
// itself and the older items would be lost. N must not already be on a chain, because its link is
// overwritten.
void Record_Rep_Item(Entity_Id E, Node_Id N) {
  Sinfo::Set_Next_Rep_Item(N, First_Rep_Item(E));
  Set_First_Rep_Item(E, N);
}

// ---------------------------------------------------------------------------
// Entity chains

void Append_Entity(Entity_Id Id, Entity_Id Scop) {
  // The old last entity is read before Last_Entity changes, since it is the one that has to link
  // to Id. An empty scope gets Id as its first entity as well as its last.
  const Entity_Id Last = Last_Entity(Scop);
  if (Last == Empty)
    Set_First_Entity(Scop, Id);
  else
    Sinfo::Set_Next_Entity(Last, Id);
  // Clears any link Id still has from elsewhere, so that it really ends the chain of Scop.
  Sinfo::Set_Next_Entity(Id, Empty);
  Sinfo::Set_Scope(Id, Scop);
  Set_Last_Entity(Scop, Id);
}

// Finds the first declared formal on the entity chain. For an ordinary subprogram it must be the
// very first entity. A generic subprogram may have other entities, such as its generic formals,
// ahead of it, so its chain is searched.
Entity_Id First_Formal(Entity_Id Id) {
  Check(Is_Generic_Subprogram(Id) || Is_Overloadable(Id) ||
            Atree::Ekind_In(Id, Entity_Kind::E_Entry_Family, Entity_Kind::E_Subprogram_Body,
                            Entity_Kind::E_Subprogram_Type),
        __LINE__);
  // Enumeration literals pass the check above but have no formals.
  if (Ekind(Id) == Entity_Kind::E_Enumeration_Literal) return Empty;
  Entity_Id F = First_Entity(Id);
  if (F == Empty || Is_Formal(F)) return F;
  // In a subprogram that is not generic, a first entity that is no formal proves that there are no
  // formals at all.
  if (!Is_Generic_Subprogram(Id)) return Empty;
  for (Types::Int Steps = Walk_Limit(); F != Empty && Steps > 0; --Steps) {
    if (Is_Formal(F)) return F;
    F = Sinfo::Next_Entity(F);
  }
  return Empty;
}

// Internal entities may stand between two formals and are passed over, while any other entity ends
// the formals. With the chain A, an internal type, B, a local variable, the formal after A is B
// and the one after B is Empty.
Entity_Id Next_Formal(Entity_Id Id) {
  Entity_Id P = Id;
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    P = Sinfo::Next_Entity(P);
    if (P == Empty || Is_Formal(P)) return P;
    if (!Is_Internal(P)) return Empty;
  }
  return Empty;
}

// Starts at the parent of the entity, or at the parent of the full view for an incomplete type
// that has one, and climbs out of the nodes that only form the name. The result is Empty when the
// climb runs out of parents.
Node_Id Declaration_Node(Entity_Id Id) {
  Node_Id P = Ekind(Id) == Entity_Kind::E_Incomplete_Type && Full_View(Id) != Empty
                  ? Atree::Parent(Full_View(Id))
                  : Atree::Parent(Id);
  for (Types::Int Steps = Walk_Limit(); P != Empty && Steps > 0; --Steps) {
    const Node_Kind K = Atree::Nkind(P);
    // A defining program unit name is passed only for a child unit; for any other entity it is
    // itself the result.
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
  // Not a pure query: a true answer also records on the entity that Warnings Off had an effect.
  // Ask only when a warning would really be suppressed, or the mark is misleading.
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
  // Same order as in Has_Unmodified, with a separate mark, so that the two uses of Warnings_Off
  // can be told apart.
  if (Has_Pragma_Unreferenced(E)) return true;
  if (!Warnings_Off(E)) return false;
  Set_Warnings_Off_Used_Unreferenced(E, true);
  return true;
}

bool Is_Atomic_Or_VFA(Entity_Id Id) { return Is_Atomic(Id) || Is_Volatile_Full_Access(Id); }

}  // namespace Einfo

namespace Einfo {

namespace {
using Uintp::Uint;
using Uintp::No_Uint;
using Uintp::Uint_0;

// No_Uint is the absent value and differs from 0. Which of these three tests an attribute needs
// depends on whether 0 is a real value for it.
bool Known(Uint U) { return !Uintp::UI_Eq(U, No_Uint); }
// For attributes such as alignment and object size, where 0 stands for not set.
bool Known_Nonzero(Uint U) { return Known(U) && !Uintp::UI_Eq(U, Uint_0); }
// A negative value is present but is not a static one, so it passes Known and fails here.
bool Static_Known(Uint U) { return Known(U) && Uintp::UI_Ge(U, Uint_0); }
}  // namespace

// In this group the form without a value sets the attribute to unknown. That is Uint_0 for
// alignments, sizes and digits, but No_Uint for offsets and positions, where 0 is an ordinary
// value. The Known_ tests below rely on this split.
void Init_Alignment(Entity_Id Id) { UA::Set_Uint14(Id, Uint_0); }
void Init_Alignment(Entity_Id Id, Types::Int V) { UA::Set_Uint14(Id, Uintp::UI_From_Int(V)); }
void Init_Component_Bit_Offset(Entity_Id Id) { UA::Set_Uint11(Id, No_Uint); }
void Init_Component_Bit_Offset(Entity_Id Id, Types::Int V) { UA::Set_Uint11(Id, Uintp::UI_From_Int(V)); }
void Init_Component_Size(Entity_Id Id) { UA::Set_Uint22(Id, Uint_0); }
void Init_Component_Size(Entity_Id Id, Types::Int V) { UA::Set_Uint22(Id, Uintp::UI_From_Int(V)); }
void Init_Digits_Value(Entity_Id Id) { UA::Set_Uint17(Id, Uint_0); }
void Init_Digits_Value(Entity_Id Id, Types::Int V) { UA::Set_Uint17(Id, Uintp::UI_From_Int(V)); }
void Init_Esize(Entity_Id Id) { UA::Set_Uint12(Id, Uint_0); }
void Init_Esize(Entity_Id Id, Types::Int V) { UA::Set_Uint12(Id, Uintp::UI_From_Int(V)); }
void Init_Normalized_First_Bit(Entity_Id Id) { UA::Set_Uint8(Id, No_Uint); }
void Init_Normalized_First_Bit(Entity_Id Id, Types::Int V) { UA::Set_Uint8(Id, Uintp::UI_From_Int(V)); }
// Shares slot 14 with the alignment, so an entity can hold only one of the two. The unknown values
// differ as well: No_Uint here, Uint_0 there.
void Init_Normalized_Position(Entity_Id Id) { UA::Set_Uint14(Id, No_Uint); }
void Init_Normalized_Position(Entity_Id Id, Types::Int V) { UA::Set_Uint14(Id, Uintp::UI_From_Int(V)); }
void Init_Normalized_Position_Max(Entity_Id Id) { UA::Set_Uint10(Id, No_Uint); }
void Init_Normalized_Position_Max(Entity_Id Id, Types::Int V) {
  UA::Set_Uint10(Id, Uintp::UI_From_Int(V));
}
void Init_RM_Size(Entity_Id Id) { UA::Set_Uint13(Id, Uint_0); }
void Init_RM_Size(Entity_Id Id, Types::Int V) { UA::Set_Uint13(Id, Uintp::UI_From_Int(V)); }

// Resets all that locates a component: first bit, maximum position, bit offset and position become
// No_Uint, and the size in slot 12 becomes 0, the unknown value of that slot.
void Init_Component_Location(Entity_Id Id) {
  UA::Set_Uint8(Id, No_Uint);
  UA::Set_Uint10(Id, No_Uint);
  UA::Set_Uint11(Id, No_Uint);
  UA::Set_Uint12(Id, Uint_0);
  UA::Set_Uint14(Id, No_Uint);
}

// The form for objects: it leaves slot 13 alone, which the size initializers for types write as
// RM_Size.
void Init_Object_Size_Align(Entity_Id Id) {
  UA::Set_Uint12(Id, Uint_0);
  UA::Set_Uint14(Id, Uint_0);
}

// Gives Esize and RM_Size the same value. Objects are refused because the second write would go to
// a slot that is not their RM_Size.
void Init_Size(Entity_Id Id, Types::Int V) {
  Check(!Is_Object(Id), __LINE__);
  UA::Set_Uint12(Id, Uintp::UI_From_Int(V));
  UA::Set_Uint13(Id, Uintp::UI_From_Int(V));
}

// The counterpart of Init_Object_Size_Align for entities that are not objects; it clears RM_Size
// as well.
void Init_Size_Align(Entity_Id Id) {
  Check(!Is_Object(Id), __LINE__);
  UA::Set_Uint12(Id, Uint_0);
  UA::Set_Uint13(Id, Uint_0);
  UA::Set_Uint14(Id, Uint_0);
}

bool Known_Alignment(Entity_Id E) { return Known_Nonzero(UA::Uint14(E)); }
bool Known_Component_Bit_Offset(Entity_Id E) { return Known(UA::Uint11(E)); }
// The component size is kept on the base type, so every subtype of an array gives the same answer.
bool Known_Component_Size(Entity_Id E) { return Known_Nonzero(UA::Uint22(Base_Type(E))); }
bool Known_Esize(Entity_Id E) { return Known_Nonzero(UA::Uint12(E)); }
bool Known_Normalized_First_Bit(Entity_Id E) { return Known(UA::Uint8(E)); }
bool Known_Normalized_Position(Entity_Id E) { return Known(UA::Uint14(E)); }
bool Known_Normalized_Position_Max(Entity_Id E) { return Known(UA::Uint10(E)); }
// Zero is a possible size for a discrete or fixed-point type, for instance an integer subtype with
// a single value, and so counts as known there. For any other type a stored 0 means unknown.
bool Known_RM_Size(Entity_Id E) {
  const Uint S = UA::Uint13(E);
  return Known(S) && (!Uintp::UI_Eq(S, Uint_0) || Is_Discrete_Type(E) || Is_Fixed_Point_Type(E));
}
bool Known_Static_Component_Bit_Offset(Entity_Id E) { return Static_Known(UA::Uint11(E)); }
// Stricter than Static_Known: a component size of 0 means unknown and must not pass as static.
bool Known_Static_Component_Size(Entity_Id E) {
  const Uint S = UA::Uint22(Base_Type(E));
  return Known(S) && Uintp::UI_Gt(S, Uint_0);
}
// The size of a generic formal type is settled by the actual type of an instance, so a stored
// value is never static for it.
bool Known_Static_Esize(Entity_Id E) {
  const Uint S = UA::Uint12(E);
  return Known(S) && Uintp::UI_Gt(S, Uint_0) && !Is_Generic_Type(E);
}
bool Known_Static_Normalized_First_Bit(Entity_Id E) { return Static_Known(UA::Uint8(E)); }
bool Known_Static_Normalized_Position(Entity_Id E) { return Static_Known(UA::Uint14(E)); }
bool Known_Static_Normalized_Position_Max(Entity_Id E) { return Static_Known(UA::Uint10(E)); }
bool Known_Static_RM_Size(Entity_Id E) {
  const Uint S = UA::Uint13(E);
  return Known(S) && (Uintp::UI_Gt(S, Uint_0) || Is_Discrete_Type(E) || Is_Fixed_Point_Type(E)) &&
         !Is_Generic_Type(E);
}
// The Unknown_ tests are exact negations and so follow each attribute's own rule for 0:
// Unknown_RM_Size is false for a discrete type of size 0, while Unknown_Esize is true for a size
// of 0.
bool Unknown_Alignment(Entity_Id E) { return !Known_Alignment(E); }
bool Unknown_Component_Bit_Offset(Entity_Id E) { return !Known_Component_Bit_Offset(E); }
bool Unknown_Component_Size(Entity_Id E) { return !Known_Component_Size(E); }
bool Unknown_Esize(Entity_Id E) { return !Known_Esize(E); }
bool Unknown_Normalized_First_Bit(Entity_Id E) { return !Known_Normalized_First_Bit(E); }
bool Unknown_Normalized_Position(Entity_Id E) { return !Known_Normalized_Position(E); }
bool Unknown_Normalized_Position_Max(Entity_Id E) { return !Known_Normalized_Position_Max(E); }
bool Unknown_RM_Size(Entity_Id E) { return !Known_RM_Size(E); }

Component_Alignment_Kind Component_Alignment(Entity_Id Id) {
  Check(Is_Array_Type(Id) || Is_Record_Type(Id), __LINE__);
  const Entity_Id B = Base_Type(Id);
  // The kind is kept as two flags of the base type, Flag128 for the twos and Flag129 for the ones.
  // Flag128 set and Flag129 clear gives 2, the third kind.
  return static_cast<Component_Alignment_Kind>((UA::Flag128(B) ? 2 : 0) + (UA::Flag129(B) ? 1 : 0));
}

void Set_Component_Alignment(Entity_Id Id, Component_Alignment_Kind V) {
  // The flags are stored on the base type only, because Component_Alignment reads them there; a
  // value set on a subtype would never be seen.
  Check((Is_Array_Type(Id) || Is_Record_Type(Id)) && Is_Base_Type(Id), __LINE__);
  const int Bits = static_cast<int>(V);
  // Splits the number again: a value of 3 sets both flags, 1 sets Flag129 alone.
  UA::Set_Flag128(Id, (Bits & 2) != 0);
  UA::Set_Flag129(Id, (Bits & 1) != 0);
}

// ---------------------------------------------------------------------------
// Entity chains of components, discriminants and indexes

namespace {
// Tests From itself first, so a caller that wants to move on must pass the entity after the
// current one. Entities of other kinds are skipped and do not end the search.
Entity_Id Next_Of_Kind(Entity_Id From, bool With_Discriminants) {
  Entity_Id E = From;
  for (Types::Int Steps = Walk_Limit(); E != Empty && Steps > 0; --Steps) {
    const Entity_Kind K = Ekind(E);
    if (K == Entity_Kind::E_Component || (With_Discriminants && K == Entity_Kind::E_Discriminant))
      return E;
    E = Sinfo::Next_Entity(E);
  }
  return Empty;
}
}  // namespace

Entity_Id First_Component(Entity_Id Id) {
  Check(Is_Concurrent_Type(Id) || Is_Incomplete_Or_Private_Type(Id) || Is_Record_Type(Id), __LINE__);
  return Next_Of_Kind(First_Entity(Id), false);
}
// Also accepts an entity that merely has discriminants, which First_Component refuses.
Entity_Id First_Component_Or_Discriminant(Entity_Id Id) {
  Check(Is_Concurrent_Type(Id) || Is_Incomplete_Or_Private_Type(Id) || Is_Record_Type(Id) ||
            Has_Discriminants(Id),
        __LINE__);
  return Next_Of_Kind(First_Entity(Id), true);
}
// Starts one entity further on; starting at Id would return Id again and a loop over the
// components would not advance.
Entity_Id Next_Component(Entity_Id Id) { return Next_Of_Kind(Sinfo::Next_Entity(Id), false); }
Entity_Id Next_Component_Or_Discriminant(Entity_Id Id) {
  return Next_Of_Kind(Sinfo::Next_Entity(Id), true);
}
// Keeps to discriminants with the same hidden state as Id. With a hidden D1, a visible D2 and a
// hidden D3 on the chain, the one after D1 is D3.
Entity_Id Next_Discriminant(Entity_Id Id) {
  Check(Ekind(Id) == Entity_Kind::E_Discriminant, __LINE__);
  Entity_Id D = Id;
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    D = Sinfo::Next_Entity(D);
    if (D == Empty) return Empty;
    const bool Discriminant = Ekind(D) == Entity_Kind::E_Discriminant;
    // Itypes may stand between discriminants and are passed over; any other entity ends the
    // discriminant part of the chain.
    if (!Discriminant && !Is_Itype(D)) return Empty;
    if (Discriminant && Is_Completely_Hidden(D) == Is_Completely_Hidden(Id)) return D;
  }
  return Empty;
}
// Needs no test of its own: Next_Discriminant stays within the hidden state of the discriminant it
// is given, so a walk remains in the group where it began.
Entity_Id Next_Stored_Discriminant(Entity_Id Id) { return Next_Discriminant(Id); }

// Maps a type kind to the kind its subtypes get, and maps a subtype kind to itself, so a subtype
// of a subtype works as well.
Entity_Kind Subtype_Kind(Entity_Kind K) {
  using E = Entity_Kind;
  switch (K) {
    case E::E_Enumeration_Type: case E::E_Enumeration_Subtype: return E::E_Enumeration_Subtype;
    case E::E_Signed_Integer_Type: case E::E_Signed_Integer_Subtype: return E::E_Signed_Integer_Subtype;
    case E::E_Modular_Integer_Type: case E::E_Modular_Integer_Subtype: return E::E_Modular_Integer_Subtype;
    case E::E_Ordinary_Fixed_Point_Type: case E::E_Ordinary_Fixed_Point_Subtype:
      return E::E_Ordinary_Fixed_Point_Subtype;
    case E::E_Decimal_Fixed_Point_Type: case E::E_Decimal_Fixed_Point_Subtype:
      return E::E_Decimal_Fixed_Point_Subtype;
    case E::E_Floating_Point_Type: case E::E_Floating_Point_Subtype: return E::E_Floating_Point_Subtype;
    case E::E_Array_Type: case E::E_Array_Subtype: return E::E_Array_Subtype;
    case E::E_Class_Wide_Type: case E::E_Class_Wide_Subtype: return E::E_Class_Wide_Subtype;
    case E::E_Record_Type: case E::E_Record_Subtype: return E::E_Record_Subtype;
    case E::E_Record_Type_With_Private: case E::E_Record_Subtype_With_Private:
      return E::E_Record_Subtype_With_Private;
    case E::E_Private_Type: case E::E_Private_Subtype: return E::E_Private_Subtype;
    case E::E_Limited_Private_Type: case E::E_Limited_Private_Subtype: return E::E_Limited_Private_Subtype;
    case E::E_Task_Type: case E::E_Task_Subtype: return E::E_Task_Subtype;
    case E::E_Protected_Type: case E::E_Protected_Subtype: return E::E_Protected_Subtype;
    default:
      // Access kinds are tested as a range, which depends on their being contiguous in Entity_Kind
      // from E_Access_Type to E_Anonymous_Access_Type. A new access kind belongs between these
      // two.
      if (K >= E::E_Access_Type && K <= E::E_Anonymous_Access_Type) return E::E_Access_Subtype;
      throw Types::Program_Error("einfo: no subtype kind for this kind");
  }
}

// There is no stored link to the last formal; the formals are walked and the last one before Empty
// is kept. Without formals the result is Empty.
Entity_Id Last_Formal(Entity_Id Id) {
  Check(Is_Overloadable(Id) || Atree::Ekind_In(Id, Entity_Kind::E_Entry_Family,
                                               Entity_Kind::E_Subprogram_Body,
                                               Entity_Kind::E_Subprogram_Type),
        __LINE__);
  if (Ekind(Id) == Entity_Kind::E_Enumeration_Literal) return Empty;
  Entity_Id Last = Empty;
  Types::Int Steps = Walk_Limit();
  for (Entity_Id F = First_Formal(Id); F != Empty && Steps > 0; F = Next_Formal(F), --Steps) Last = F;
  return Last;
}

int Number_Formals(Entity_Id Id) {
  int N = 0;
  Types::Int Steps = Walk_Limit();
  for (Entity_Id F = First_Formal(Id); F != Empty && Steps > 0; F = Next_Formal(F), --Steps) ++N;
  return N;
}

// An extra formal linked to Id takes precedence over the next declared one. Begin such a walk with
// First_Formal_With_Extras, which also covers subprograms that have extra formals only.
Entity_Id Next_Formal_With_Extras(Entity_Id Id) {
  if (Extra_Formal(Id) != Empty) return Extra_Formal(Id);
  return Next_Formal(Id);
}

bool Has_Entries(Entity_Id Id) { return Number_Entries(Id) > 0; }

// Entries share the entity chain with the other entities of the concurrent type, so the whole
// chain is walked and Is_Entry adds 0 or 1 for each.
int Number_Entries(Entity_Id Id) {
  Check(Is_Concurrent_Type(Id), __LINE__);
  int N = 0;
  Types::Int Steps = Walk_Limit();
  for (Entity_Id E = First_Entity(Id); E != Empty && Steps > 0; E = Sinfo::Next_Entity(E), --Steps)
    N += Is_Entry(E);
  return N;
}

// Literals are members of a node list, not linked by Next_Entity, so the list successor is the
// next literal.
Entity_Id Next_Literal(Entity_Id Id) {
  Check(Is_Entity(Id), __LINE__);
  return Nlists::Next(Id);
}

Entity_Kind Parameter_Mode(Entity_Id Id) { return Ekind(Id); }

bool Has_DIC(Entity_Id Id) { return Has_Own_DIC(Id) || Has_Inherited_DIC(Id); }
bool Has_Invariants(Entity_Id Id) { return Has_Own_Invariants(Id) || Has_Inherited_Invariants(Id); }
bool Is_Controlled_Active(Entity_Id Id) { return Is_Controlled(Id) && !Disable_Controlled(Id); }
bool Is_Constant_Object(Entity_Id Id) {
  return Atree::Ekind_In(Id, Entity_Kind::E_Constant, Entity_Kind::E_Loop_Parameter,
                         Entity_Kind::E_In_Parameter);
}
// The kind is tested before the link is read, as in Is_Prival below; other kinds answer false
// without reading it.
bool Is_Discriminal(Entity_Id Id) {
  return Atree::Ekind_In(Id, Entity_Kind::E_Constant, Entity_Kind::E_In_Parameter) &&
         Discriminal_Link(Id) != Empty;
}
bool Is_Prival(Entity_Id Id) {
  return Atree::Ekind_In(Id, Entity_Kind::E_Constant, Entity_Kind::E_Variable) &&
         Prival_Link(Id) != Empty;
}
bool Is_Packed_Array(Entity_Id Id) { return Is_Array_Type(Id) && Is_Packed(Id); }
bool Is_Package_Or_Generic_Package(Entity_Id Id) {
  return Atree::Ekind_In(Id, Entity_Kind::E_Generic_Package, Entity_Kind::E_Package);
}
bool Is_Wrapper_Package(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Package && Related_Instance(Id) != Empty;
}
bool Is_Protected_Record_Type(Entity_Id Id) {
  return Is_Concurrent_Record_Type(Id) && Is_Protected_Type(Corresponding_Concurrent_Type(Id));
}
bool Is_Task_Record_Type(Entity_Id Id) {
  return Is_Concurrent_Record_Type(Id) && Is_Task_Type(Corresponding_Concurrent_Type(Id));
}
namespace {
// Whether a representation item of Id is a pragma of that name.
bool Has_Rep_Pragma_Named(Entity_Id Id, Types::Name_Id Name) {
  Types::Int Steps = Walk_Limit();
  for (Node_Id N = First_Rep_Item(Id); N != Empty && Steps > 0; Sinfo::Next_Rep_Item(&N), --Steps)
    if (Atree::Nkind(N) == Node_Kind::N_Pragma && Sinfo::Pragma_Name(N) == Name) return true;
  return false;
}

// The first element of an element list that answers the test; Empty when
// the list is absent or has none.
template <typename Test> Node_Id First_Element_With(Elist_Id L, Test T) {
  if (L == Types::No_Elist) return Empty;
  for (Elists::Elmt_Id M = Elists::First_Elmt(L); M != Types::No_Elmt; M = Elists::Next_Elmt(M))
    if (T(Elists::Node(M))) return Elists::Node(M);
  return Empty;
}
}  // namespace

bool Has_Attach_Handler(Entity_Id Id) {
  Check(Is_Protected_Type(Id), __LINE__);
  return Has_Rep_Pragma_Named(Id, Snames::Name_Attach_Handler);
}
bool Has_Interrupt_Handler(Entity_Id Id) {
  Check(Is_Protected_Type(Id), __LINE__);
  return Has_Rep_Pragma_Named(Id, Snames::Name_Interrupt_Handler);
}

// The index type is not kept on the entity. It is read from the declaration, the parent of the
// family, as the Etype of its discrete subtype definition.
Entity_Id Entry_Index_Type(Entity_Id Id) {
  Check(Ekind(Id) == Entity_Kind::E_Entry_Family, __LINE__);
  return Sinfo::Etype(Sinfo::Discrete_Subtype_Definition(Atree::Parent(Id)));
}

// Operations of a task or protected type are held by its corresponding record once that exists.
// Before that a tagged one uses its own list, and any other has none.
Elist_Id Primitive_Operations(Entity_Id Id) {
  if (Is_Concurrent_Type(Id)) {
    if (Corresponding_Record_Type(Id) != Empty)
      return Direct_Primitive_Operations(Corresponding_Record_Type(Id));
    if (Is_Tagged_Type(Id)) return Direct_Primitive_Operations(Id);
    return Types::No_Elist;
  }
  return Direct_Primitive_Operations(Id);
}

// Differs from First_Formal at the end: where no declared formal is found, the answer is the first
// extra formal instead of Empty.
Entity_Id First_Formal_With_Extras(Entity_Id Id) {
  Check(Is_Generic_Subprogram(Id) || Is_Overloadable(Id) ||
            Atree::Ekind_In(Id, Entity_Kind::E_Entry_Family, Entity_Kind::E_Subprogram_Body,
                            Entity_Kind::E_Subprogram_Type),
        __LINE__);
  if (Ekind(Id) == Entity_Kind::E_Enumeration_Literal) return Empty;
  Entity_Id F = First_Entity(Id);
  if (Is_Generic_Subprogram(Id))
    for (Types::Int Steps = Walk_Limit(); F != Empty && !Is_Formal(F) && Steps > 0; --Steps)
      F = Sinfo::Next_Entity(F);
  if (F != Empty && Is_Formal(F)) return F;
  return Extra_Formals(Id);
}

// A record type has no depth of its own, so the nearest enclosing scope that is not a record
// supplies it.
Uintp::Uint Scope_Depth(Entity_Id Id) {
  Entity_Id S = Id;
  for (Types::Int Steps = Walk_Limit(); Is_Record_Type(S) && Steps > 0; --Steps) S = Sinfo::Scope(S);
  return Scope_Depth_Value(S);
}

// Looks at the raw slot, where 0 means that nothing was stored. Records answer false because
// Scope_Depth takes their depth from an enclosing scope.
bool Scope_Depth_Set(Entity_Id Id) { return !Is_Record_Type(Id) && UA::Field22(Id) != 0; }

// One list on the base type holds support subprograms of several roles, told apart by a flag on
// each subprogram. A procedure is found only once its flag is set, and every subtype finds the
// same one.
Node_Id DIC_Procedure(Entity_Id Id) {
  Check(Is_Type(Id), __LINE__);
  return First_Element_With(Subprograms_For_Type(Base_Type(Id)),
                            [](Node_Id S) { return Is_DIC_Procedure(S); });
}
Node_Id Invariant_Procedure(Entity_Id Id) {
  Check(Is_Type(Id), __LINE__);
  return First_Element_With(Subprograms_For_Type(Base_Type(Id)),
                            [](Node_Id S) { return Is_Invariant_Procedure(S); });
}
Node_Id Partial_Invariant_Procedure(Entity_Id Id) {
  Check(Is_Type(Id), __LINE__);
  return First_Element_With(Subprograms_For_Type(Base_Type(Id)),
                            [](Node_Id S) { return Is_Partial_Invariant_Procedure(S); });
}

namespace {
// The type whose predicate functions are asked for: a private type without
// predicates or without the list reads its full view.
Entity_Id Predicate_Holder(Entity_Id Id) {
  if (Is_Private_Type(Id) && (!Has_Predicates(Id) || Subprograms_For_Type(Id) == Types::No_Elist) &&
      Full_View(Id) != Empty)
    return Full_View(Id);
  return Id;
}

// Puts V at the head of the type-support list of T; a subprogram of the
// same role already in the list is a program error (V stays in it).
template <typename Role> void Add_Support_Subprogram(Entity_Id T, Entity_Id V, Role Same_Role) {
  Elist_Id L = Subprograms_For_Type(T);
  if (L == Types::No_Elist) {
    L = Elists::New_Elmt_List();
    // The new list is attached to the type at once, so that V is added to the list the lookups
    // will read.
    Set_Subprograms_For_Type(T, L);
  }
  // Remembers the old head, so that the search for a duplicate starts behind V. V may already
  // carry the role flag and would otherwise be reported as a duplicate of itself.
  const Elists::Elmt_Id Before = Elists::First_Elmt(L);
  Elists::Prepend_Elmt(V, L);
  for (Elists::Elmt_Id M = Before; M != Types::No_Elmt; M = Elists::Next_Elmt(M))
    if (Same_Role(Elists::Node(M)))
      throw Types::Program_Error("einfo: the type already has a subprogram of that role");
}
}  // namespace

// Unlike the invariant lookups this does not go to the base type, since a subtype can have a
// predicate of its own. Predicate_Holder decides whether the full view is asked instead.
Node_Id Predicate_Function(Entity_Id Id) {
  Check(Is_Type(Id), __LINE__);
  return First_Element_With(Subprograms_For_Type(Predicate_Holder(Id)), [](Node_Id S) {
    // The flag is read only from functions; the procedures on the same list are passed over by
    // their kind.
    return Ekind(S) == Entity_Kind::E_Function && Is_Predicate_Function(S);
  });
}
Node_Id Predicate_Function_M(Entity_Id Id) {
  Check(Is_Type(Id), __LINE__);
  return First_Element_With(Subprograms_For_Type(Predicate_Holder(Id)), [](Node_Id S) {
    return Ekind(S) == Entity_Kind::E_Function && Is_Predicate_Function_M(S);
  });
}
// Stores on the base type, where DIC_Procedure looks.
void Set_DIC_Procedure(Entity_Id Id, Entity_Id V) {
  Check(Is_Type(Id), __LINE__);
  Add_Support_Subprogram(Base_Type(Id), V, [](Node_Id S) { return Is_DIC_Procedure(S); });
}
void Set_Invariant_Procedure(Entity_Id Id, Entity_Id V) {
  Check(Is_Type(Id), __LINE__);
  Add_Support_Subprogram(Base_Type(Id), V, [](Node_Id S) { return Is_Invariant_Procedure(S); });
}
void Set_Partial_Invariant_Procedure(Entity_Id Id, Entity_Id V) {
  Check(Is_Type(Id), __LINE__);
  Add_Support_Subprogram(Base_Type(Id), V,
                         [](Node_Id S) { return Is_Partial_Invariant_Procedure(S); });
}
void Set_Predicate_Function(Entity_Id Id, Entity_Id V) {
  // Has_Predicates must be set before the function is recorded. Predicate_Function then finds it
  // on Id even if Id is private, because a private type with predicates and a list is not replaced
  // by its full view.
  Check(Is_Type(Id) && Has_Predicates(Id), __LINE__);
  Add_Support_Subprogram(Id, V, [](Node_Id S) {
    return Ekind(S) == Entity_Kind::E_Function && Is_Predicate_Function(S);
  });
}
void Set_Predicate_Function_M(Entity_Id Id, Entity_Id V) {
  Check(Is_Type(Id) && Has_Predicates(Id), __LINE__);
  Add_Support_Subprogram(Id, V, [](Node_Id S) {
    return Ekind(S) == Entity_Kind::E_Function && Is_Predicate_Function_M(S);
  });
}

bool Has_Option(Entity_Id State_Id, Types::Name_Id Option_Nam) {
  const Node_Id Decl = Atree::Parent(State_Id);
  Check(Ekind(State_Id) == Entity_Kind::E_Abstract_State, __LINE__);
  // A state declared with options, as in (State with External), has an extension aggregate as its
  // parent. Any other parent means that there are no options.
  if (Decl == Empty || Atree::Nkind(Decl) != Node_Kind::N_Extension_Aggregate) return false;
  // Options without a value, such as a bare External, are identifiers among the expressions of the
  // aggregate.
  for (Node_Id Opt = Nlists::First(Sinfo::Expressions(Decl)); Opt != Empty; Opt = Nlists::Next(Opt))
    if (Atree::Nkind(Opt) == Node_Kind::N_Identifier && Sinfo::Chars(Opt) == Option_Nam) return true;
  // Options with a value, such as External => Async_Readers, are associations, and the option name
  // is the first choice of each.
  for (Node_Id Assoc = Nlists::First(Sinfo::Component_Associations(Decl)); Assoc != Empty;
       Assoc = Nlists::Next(Assoc)) {
    const Node_Id Choice = Nlists::First(Sinfo::Choices(Assoc));
    if (Choice != Empty && Atree::Nkind(Choice) == Node_Kind::N_Identifier &&
        Sinfo::Chars(Choice) == Option_Nam)
      return true;
  }
  return false;
}

// A null state has no declaration of its own; it is recognised by its parent, the null node it was
// made for.
bool Is_Null_State(Entity_Id Id) {
  const Node_Id P = Atree::Parent(Id);
  return Ekind(Id) == Entity_Kind::E_Abstract_State && P != Empty &&
         Atree::Nkind(P) == Node_Kind::N_Null;
}
bool Is_External_State(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Abstract_State && Has_Option(Id, Snames::Name_External);
}
bool Is_Synchronized_State(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Abstract_State && Has_Option(Id, Snames::Name_Synchronous);
}
// Only the first state is examined. A package without any states answers false here and in
// Has_Non_Null_Abstract_State, so the two are not opposites.
bool Has_Null_Abstract_State(Entity_Id Id) {
  Check(Is_Package_Or_Generic_Package(Id), __LINE__);
  const Elist_Id States = Abstract_States(Id);
  return States != Types::No_Elist && !Elists::Is_Empty_Elmt_List(States) &&
         Is_Null_State(Elists::Node(Elists::First_Elmt(States)));
}
bool Has_Non_Null_Abstract_State(Entity_Id Id) {
  Check(Is_Package_Or_Generic_Package(Id), __LINE__);
  const Elist_Id States = Abstract_States(Id);
  return States != Types::No_Elist && !Elists::Is_Empty_Elmt_List(States) &&
         !Is_Null_State(Elists::Node(Elists::First_Elmt(States)));
}

bool Has_Foreign_Convention(Entity_Id Id) {
  const Snames::Convention_Id C = Atree::Convention(Id);
  // Tested as a range, which depends on the order of the conventions in Snames. A convention
  // placed between Assembler and Stdcall becomes foreign by its position.
  if (C >= Snames::Convention_Assembler && C <= Snames::Convention_Stdcall) return true;
  // An intrinsic counts as foreign only when it has an interface name.
  if (C == Snames::Convention_Intrinsic) return Interface_Name(Id) != Empty;
  return false;
}

bool Is_Finalizer(Entity_Id Id) {
  return Ekind(Id) == Entity_Kind::E_Procedure && Sinfo::Chars(Id) == Snames::Name_uFinalizer;
}

// The Proc_ forms advance the caller's variable in place, for loops that run until it becomes
// Empty.
void Proc_Next_Component(Entity_Id *N) { *N = Next_Component(*N); }
void Proc_Next_Component_Or_Discriminant(Entity_Id *N) { *N = Next_Component_Or_Discriminant(*N); }
void Proc_Next_Discriminant(Entity_Id *N) { *N = Next_Discriminant(*N); }
void Proc_Next_Formal(Entity_Id *N) { *N = Next_Formal(*N); }
void Proc_Next_Formal_With_Extras(Entity_Id *N) { *N = Next_Formal_With_Extras(*N); }
void Proc_Next_Index(Node_Id *N) { *N = Next_Index(*N); }
void Proc_Next_Inlined_Subprogram(Entity_Id *N) { *N = Next_Inlined_Subprogram(*N); }
void Proc_Next_Literal(Entity_Id *N) { *N = Next_Literal(*N); }
void Proc_Next_Stored_Discriminant(Entity_Id *N) { *N = Next_Stored_Discriminant(*N); }

Node_Id Get_Pragma(Entity_Id E, int Id) {
  using namespace Snames;
  const auto P = static_cast<Pragma_Id>(Id);
  const bool Classification =
      P == Pragma_Abstract_State || P == Pragma_Async_Readers || P == Pragma_Async_Writers ||
      P == Pragma_Attach_Handler || P == Pragma_Constant_After_Elaboration || P == Pragma_Depends ||
      P == Pragma_Effective_Reads || P == Pragma_Effective_Writes || P == Pragma_Extensions_Visible ||
      P == Pragma_Global || P == Pragma_Initial_Condition || P == Pragma_Initializes ||
      P == Pragma_Interrupt_Handler || P == Pragma_Part_Of || P == Pragma_Refined_Depends ||
      P == Pragma_Refined_Global || P == Pragma_Refined_State || P == Pragma_Volatile_Function;
  const bool Test_Case = P == Pragma_Contract_Cases || P == Pragma_Test_Case;
  const bool Pre_Post =
      P == Pragma_Postcondition || P == Pragma_Precondition || P == Pragma_Refined_Post;
  Node_Id Item;
  bool In_Contract = Classification || Test_Case || Pre_Post;
  if (In_Contract) {
    const Node_Id Items = Contract(E);
    if (Items == Empty) return Empty;
    Item = Classification ? Sinfo::Classifications(Items)
           : Test_Case    ? Sinfo::Contract_Test_Cases(Items)
                          : Sinfo::Pre_Post_Conditions(Items);
  } else {
    Item = First_Rep_Item(E);
  }
  for (Types::Int Steps = Walk_Limit(); Item != Empty && Steps > 0; --Steps) {
    if (Atree::Nkind(Item) == Node_Kind::N_Pragma &&
        Get_Pragma_Id(Sinfo::Pragma_Name_Unmapped(Item)) == P)
      return Item;
    // Contract items and representation items are chained by different links. Following the wrong
    // one would leave the chain being searched.
    Item = In_Contract ? Sinfo::Next_Pragma(Item) : Sinfo::Next_Rep_Item(Item);
  }
  return Empty;
}

// A class-wide type is first replaced by its Etype, until a type with its own declaration is
// reached. The keyword is then read from the type definition in that declaration.
bool Is_Protected_Interface(Entity_Id Id) {
  Entity_Id T = Base_Type(Id);
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    if (!Is_Interface(T)) return false;
    if (!Is_Class_Wide_Type(T)) return Sinfo::Protected_Present(Sinfo::Type_Definition(Atree::Parent(T)));
    T = Sinfo::Etype(T);
  }
  return false;
}

bool Is_Task_Interface(Entity_Id Id) {
  Entity_Id T = Base_Type(Id);
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    if (!Is_Interface(T)) return false;
    if (!Is_Class_Wide_Type(T)) return Sinfo::Task_Present(Sinfo::Type_Definition(Atree::Parent(T)));
    T = Sinfo::Etype(T);
  }
  return false;
}

bool Is_Synchronized_Interface(Entity_Id Id) {
  Entity_Id T = Base_Type(Id);
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    if (!Is_Interface(T)) return false;
    if (!Is_Class_Wide_Type(T)) {
      const Node_Id D = Sinfo::Type_Definition(Atree::Parent(T));
      // Protected and task interfaces count as synchronized too, so any one of the three marks is
      // enough.
      return Sinfo::Protected_Present(D) || Sinfo::Synchronized_Present(D) || Sinfo::Task_Present(D);
    }
    T = Sinfo::Etype(T);
  }
  return false;
}

// A refinement written as null is stored as a constituent list whose first element is a null node.
bool Has_Null_Visible_Refinement(Entity_Id Id) {
  Check(Ekind(Id) == Entity_Kind::E_Abstract_State, __LINE__);
  const Elist_Id C = Refinement_Constituents(Id);
  return Has_Visible_Refinement(Id) && C != Types::No_Elist && !Elists::Is_Empty_Elmt_List(C) &&
         Atree::Nkind(Elists::Node(Elists::First_Elmt(C))) == Node_Kind::N_Null;
}

bool Has_Non_Null_Visible_Refinement(Entity_Id Id) {
  Check(Ekind(Id) == Entity_Kind::E_Abstract_State, __LINE__);
  // A partial refinement answers true by itself, without a look at the constituents.
  if (Has_Partial_Visible_Refinement(Id)) return true;
  const Elist_Id C = Refinement_Constituents(Id);
  return Has_Visible_Refinement(Id) && C != Types::No_Elist && !Elists::Is_Empty_Elmt_List(C) &&
         Atree::Nkind(Elists::Node(Elists::First_Elmt(C))) != Node_Kind::N_Null;
}

namespace {
// Adds an item to the constituents of a partial refinement, by the rule of
// its kind; Depth stops a state that is its own constituent.
void Add_Constituent(Node_Id Item, Elist_Id &Result, Types::Int Depth) {
  if (Depth <= 0) return;
  // A constituent can be a null node, so Is_Entity must come before the kind is asked.
  const bool State = Is_Entity(Item) && Ekind(Item) == Entity_Kind::E_Abstract_State;
  // A fully refined state is replaced by its constituents and is not listed itself: S refined into
  // A and B adds A and B.
  if (State && Has_Visible_Refinement(Item)) {
    const Elist_Id C = Refinement_Constituents(Item);
    if (C == Types::No_Elist) return;
    for (Elists::Elmt_Id M = Elists::First_Elmt(C); M != Types::No_Elmt; M = Elists::Next_Elmt(M))
      Add_Constituent(Elists::Node(M), Result, Depth - 1);
  } else if (State && Has_Partial_Visible_Refinement(Item)) {
    // A partly refined state stays in the result, because its constituents do not yet cover all of
    // it: S with the visible parts A and B adds S, A and B.
    Elists::Append_New_Elmt(Item, Result);
    const Elist_Id C = Part_Of_Constituents(Item);
    if (C == Types::No_Elist) return;
    for (Elists::Elmt_Id M = Elists::First_Elmt(C); M != Types::No_Elmt; M = Elists::Next_Elmt(M))
      Add_Constituent(Elists::Node(M), Result, Depth - 1);
  } else {
    Elists::Append_New_Elmt(Item, Result);
  }
}
}  // namespace

Elist_Id Partial_Refinement_Constituents(Entity_Id Id) {
  Check(Ekind(Id) == Entity_Kind::E_Abstract_State, __LINE__);
  // This is the stored list of the state, not a copy, while the partial case below builds a new
  // list. A caller should treat the result as read-only.
  if (Has_Visible_Refinement(Id)) return Refinement_Constituents(Id);
  if (!Has_Partial_Visible_Refinement(Id))
    throw Types::Program_Error("einfo: state without a visible refinement");
  // Remains No_Elist when there are no Part_Of constituents. The nesting of states below is
  // followed for at most 64 levels.
  Elist_Id Result = Types::No_Elist;
  const Elist_Id C = Part_Of_Constituents(Id);
  if (C != Types::No_Elist)
    for (Elists::Elmt_Id M = Elists::First_Elmt(C); M != Types::No_Elmt; M = Elists::Next_Elmt(M))
      Add_Constituent(Elists::Node(M), Result, 64);
  return Result;
}

bool Is_Standard_Character_Type(Entity_Id T) {
  // Guards the root lookup, so an entity that is not a type answers false. Comparing roots then
  // lets derived character types count as standard ones.
  if (!Is_Type(T)) return false;
  const Entity_Id R = Root_Type(T);
  return R == Stand::Standard_Character || R == Stand::Standard_Wide_Character ||
         R == Stand::Standard_Wide_Wide_Character;
}
bool Is_Standard_String_Type(Entity_Id T) {
  if (!Is_Type(T)) return false;
  const Entity_Id R = Root_Type(T);
  return R == Stand::Standard_String || R == Stand::Standard_Wide_String ||
         R == Stand::Standard_Wide_Wide_String;
}

Node_Id Next_Index(Node_Id Id) { return Nlists::Next(Id); }

namespace {
// The range of a scalar type: its scalar range, or the range of the
// constraint when that is a subtype indication.
Node_Id Range_Of(Entity_Id Id) {
  const Node_Id R = Scalar_Range(Id);
  if (R != Empty && Atree::Nkind(R) == Node_Kind::N_Subtype_Indication)
    return Sinfo::Range_Expression(Sinfo::Constraint(R));
  return R;
}
}  // namespace

// Gives the node of the bound expression, not its value. The type must have a scalar range;
// Write_Entity_Info tests for that before it calls.
Node_Id Type_Low_Bound(Entity_Id Id) { return Sinfo::Low_Bound(Range_Of(Id)); }
Node_Id Type_High_Bound(Entity_Id Id) { return Sinfo::High_Bound(Range_Of(Id)); }

bool Is_Dynamic_Scope(Entity_Id Id) {
  switch (Ekind(Id)) {
    case Entity_Kind::E_Block:
    case Entity_Kind::E_Function:
    case Entity_Kind::E_Procedure:
    case Entity_Kind::E_Subprogram_Body:
    case Entity_Kind::E_Task_Type:
    case Entity_Kind::E_Entry:
    case Entity_Kind::E_Entry_Family:
    case Entity_Kind::E_Return_Statement: return true;
    case Entity_Kind::E_Limited_Private_Type:
      // A limited private type is a dynamic scope only if its full view is a task type; without a
      // full view it is not one.
      return Full_View(Id) != Empty && Ekind(Full_View(Id)) == Entity_Kind::E_Task_Type;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Floating-point model attributes

namespace {
// Read from the base type, so a subtype with fewer digits gets the same machine attributes as its
// base.
Types::Int Digits_Of(Entity_Id Id) { return Uintp::UI_To_Int(Digits_Value(Base_Type(Id))); }
bool Is_AAMP(Entity_Id Id) { return Float_Rep(Id) == Float_Rep_Kind::AAMP; }
// Builds the exact power as a Uint: Power_2(10) is 1024.
Uint Power_2(Types::Int N) { return Uintp::UI_Expon(Uintp::Uint_2, Uintp::UI_From_Int(N)); }
}  // namespace

// The radix is 2 whatever the type; the parameter only keeps the signature in line with the other
// attributes.
Uint Machine_Radix_Value(Entity_Id) { return Uintp::UI_From_Int(2); }

// Chosen by the number of decimal digits: 6 digits give 24 bits, 15 give 53, 18 give 64 and 33
// give 113. Digits outside the ranges give No_Uint, which Machine_Emin_Value tests for.
Uint Machine_Mantissa_Value(Entity_Id Id) {
  const Types::Int D = Digits_Of(Id);
  if (Is_AAMP(Id)) {
    if (D >= 1 && D <= 6) return Uintp::UI_From_Int(24);
    if (D >= 7 && D <= 9) return Uintp::UI_From_Int(40);
    return No_Uint;
  }
  if (D >= 1 && D <= 6) return Uintp::UI_From_Int(24);
  if (D >= 7 && D <= 15) return Uintp::UI_From_Int(53);
  if (D >= 16 && D <= 18) return Uintp::UI_From_Int(64);
  if (D >= 19 && D <= 33) return Uintp::UI_From_Int(113);
  return No_Uint;
}

Uint Machine_Emax_Value(Entity_Id Id) {
  // For this representation the digits play no part: the result is 2 to the 7th less 1, or 127.
  if (Is_AAMP(Id)) return Uintp::UI_Sub(Power_2(7), Uintp::UI_From_Int(1));
  const Types::Int D = Digits_Of(Id);
  if (D >= 1 && D <= 6) return Uintp::UI_From_Int(128);
  if (D >= 7 && D <= 15) return Power_2(10);
  if (D >= 16 && D <= 33) return Power_2(14);
  return No_Uint;
}

Uint Machine_Emin_Value(Entity_Id Id) {
  const Uint Emax = Machine_Emax_Value(Id);
  // No_Uint is not a number to compute with, so an unknown maximum exponent is passed on before
  // the subtraction.
  if (!Known(Emax)) return No_Uint;
  if (Is_AAMP(Id)) return Uintp::UI_Negate(Emax);
  // The minimum follows from the maximum: 128 gives -125 and 1024 gives -1021.
  return Uintp::UI_Sub(Uintp::UI_From_Int(3), Emax);
}

Uint Model_Mantissa_Value(Entity_Id Id) { return Machine_Mantissa_Value(Id); }
Uint Model_Emin_Value(Entity_Id Id) { return Machine_Emin_Value(Id); }
Uint Safe_Emax_Value(Entity_Id Id) { return Machine_Emax_Value(Id); }

// The radix to the power of 1 less the mantissa: with 24 bits this is 2 to the power -23.
Urealp::Ureal Model_Epsilon_Value(Entity_Id Id) {
  const Urealp::Ureal Radix = Urealp::UR_From_Uint(Machine_Radix_Value(Id));
  return Urealp::UR_Exponentiate(Radix, Uintp::UI_Sub(Uintp::UI_From_Int(1), Model_Mantissa_Value(Id)));
}

// The radix to the power of the minimum exponent less 1: with a minimum of -125 this is 2 to the
// power -126.
Urealp::Ureal Model_Small_Value(Entity_Id Id) {
  const Urealp::Ureal Radix = Urealp::UR_From_Uint(Machine_Radix_Value(Id));
  return Urealp::UR_Exponentiate(Radix, Uintp::UI_Sub(Model_Emin_Value(Id), Uintp::UI_From_Int(1)));
}

// The largest value is S times 2 to the power X, with S the mantissa filled with ones and X the
// exponent less the mantissa length. For 24 bits and exponent 128, S is 2 to the 24th less 1 and X
// is 104.
Urealp::Ureal Safe_Last_Value(Entity_Id Id) {
  const Uint R = Machine_Radix_Value(Id);
  const Uint M = Machine_Mantissa_Value(Id);
  const Uint E = Safe_Emax_Value(Id);
  const Uint S = Uintp::UI_Sub(Uintp::UI_Expon(R, M), Uintp::UI_From_Int(1));
  const Uint X = Uintp::UI_Sub(E, M);
  // The power of two is rewritten in base 16: four binary steps make one of base 16 and the
  // remainder goes into S. An X of 104 gives 16 to the 26th with no remainder; an X of 971 gives
  // 16 to the 242nd and a factor of 8. The exponent is negated because the base stands in the
  // denominator.
  if (Uintp::UI_Eq(R, Uintp::UI_From_Int(2))) {
    const Uint Four = Uintp::UI_From_Int(4);
    return Urealp::UR_From_Components(
        Uintp::UI_Mul(S, Uintp::UI_Expon(R, Uintp::UI_Mod(X, Four))),
        Uintp::UI_Negate(Uintp::UI_Div(X, Four)), 16);
  }
  return Urealp::UR_From_Components(S, Uintp::UI_Negate(X), 16);
}

Urealp::Ureal Safe_First_Value(Entity_Id Id) { return Urealp::UR_Negate(Safe_Last_Value(Id)); }

Uint Aft_Value(Entity_Id Id) {
  Types::Int Result = 1;
  Urealp::Ureal Delta = Delta_Value(Id);
  // A delta of zero or less never reaches a tenth by multiplying; the count
  // stops where a positive delta could still need it (a Ureal's exponent is
  // 32 bits).
  if (!Urealp::UR_Gt(Delta, Urealp::Ureal_0())) return Uintp::UI_From_Int(Result);
  while (Urealp::UR_Lt(Delta, Urealp::Ureal_Tenth()) && Result < Types::Int{1} << 20) {
    Delta = Urealp::UR_Mul(Delta, Urealp::Ureal_10());
    ++Result;
  }
  return Uintp::UI_From_Int(Result);
}

// ---------------------------------------------------------------------------
// Debugging printers

namespace {
// Rules out an absent scope and one that is no entity before the type test reads it.
bool Protected_Scope(Entity_Id Id) {
  const Entity_Id S = Sinfo::Scope(Id);
  return S != Empty && Is_Entity(S) && Is_Protected_Type(S);
}
}  // namespace

// The printed flags and the field-name writers, generated from tree/data.
#include "tree/einfo_printer.inc"

namespace {

// Writes the id and then the name of E and leaves the line open, so the caller can add to it and
// must end it.
void Write_Attribute(std::string_view Prefix, std::string_view Label, Entity_Id E) {
  Output::Write_Str(Prefix);
  Output::Write_Str(Label);
  Output::Write_Int(E);
  Output::Write_Str(" ");
  Namet::Write_Name(Sinfo::Chars(E));
  Output::Write_Str(" ");
}

// Indexed by the number of the alignment kind, so the order must match Component_Alignment_Kind.
// The two flags behind it give no number above 3.
constexpr const char *Calign_Names[] = {"Calign_Default", "Calign_Component_Size",
                                        "Calign_Component_Size_4", "Calign_Storage_Unit"};
}  // namespace

void Write_Entity_Flags(Entity_Id Id, std::string_view Prefix) {
  // Component_Alignment accepts only arrays and records, and the value is stored on the base type,
  // so it is printed for just those entities.
  if ((Is_Array_Type(Id) || Is_Record_Type(Id)) && Is_Base_Type(Id)) {
    Output::Write_Str(Prefix);
    Output::Write_Str("Component_Alignment = ");
    Output::Write_Str(Calign_Names[static_cast<int>(Component_Alignment(Id))]);
    Output::Write_Eol();
  }
  // Only flags that are set are printed; one missing from the output is false.
  for (const Printed_Flag &F : Printed_Flags)
    if (F.Get(Id)) {
      Output::Write_Str(Prefix);
      Output::Write_Str(F.Name);
      Output::Write_Str(" = True");
      Output::Write_Eol();
    }
}

// Prints name, kind, type and scope for any entity, then details chosen by its kind. The branches
// are tried in order and at most one applies.
void Write_Entity_Info(Entity_Id Id, std::string_view Prefix) {
  Output::Write_Eol();
  Write_Attribute(Prefix, "Name ", Id);
  Output::Write_Int(Id);
  Output::Write_Eol();
  Output::Write_Str(Prefix);
  Output::Write_Str("   Kind    ");
  if (Is_Type(Id) && Is_Tagged_Type(Id)) Output::Write_Str("TAGGED ");
  // Drops the leading E_ of the kind's name, so E_Component is printed as Component.
  Output::Write_Str(std::string_view(Image(Ekind(Id))).substr(2));
  Output::Write_Str(" ");
  if (Is_Type(Id) && Depends_On_Private(Id)) Output::Write_Str("Depends_On_Private ");
  Output::Write_Eol();
  Write_Attribute(Prefix, "   Type    ", Sinfo::Etype(Id));
  Output::Write_Eol();
  Write_Attribute(Prefix, "   Scope   ", Sinfo::Scope(Id));
  Output::Write_Eol();

  const Entity_Kind K = Ekind(Id);
  const unsigned P = static_cast<unsigned>(K);
  if (K == Entity_Kind::E_Component) {
    const Entity_Id S = Sinfo::Scope(Id);
    const unsigned SK = static_cast<unsigned>(Ekind(S));
    // The original component is printed only when the scope lies in the range from class-wide to
    // private record kinds. A component of a protected type, for instance, has none to show. The
    // test depends on the order of Entity_Kind.
    if (SK >= static_cast<unsigned>(Entity_Kind::E_Class_Wide_Type) &&
        SK <= static_cast<unsigned>(Entity_Kind::E_Record_Subtype_With_Private)) {
      Write_Attribute(Prefix, "   Original_Record_Component   ", Original_Record_Component(Id));
      Output::Write_Int(Original_Record_Component(Id));
      Output::Write_Eol();
    }
  } else if (Is_Discrete_Type(Id)) {
    Output::Write_Str("Bounds: Id = ");
    // The bounds are read through the scalar range, so its presence has to be tested before
    // Type_Low_Bound and Type_High_Bound are called.
    if (Scalar_Range(Id) != Empty) {
      Output::Write_Int(Type_Low_Bound(Id));
      Output::Write_Str(" .. Id = ");
      Output::Write_Int(Type_High_Bound(Id));
    } else {
      Output::Write_Str("Empty");
    }
    Output::Write_Eol();
  } else if (Is_Array_Type(Id)) {
    Write_Attribute(Prefix, "   Component Type    ", Component_Type(Id));
    Output::Write_Eol();
    Output::Write_Str(Prefix);
    Output::Write_Str("   Indexes ");
    Types::Int Steps = Walk_Limit();
    // Prints the type of each index in order, all on one line; the step count ends the loop if the
    // list comes back on itself.
    for (Node_Id Index = First_Index(Id); Index != Empty && Steps > 0;
         Index = Next_Index(Index), --Steps)
      Write_Attribute(Prefix, " ", Sinfo::Etype(Index));
    Output::Write_Eol();
  } else if (Is_Access_Type(Id)) {
    Write_Attribute(Prefix, "   Directly Designated Type ", Directly_Designated_Type(Id));
    Output::Write_Eol();
  } else if (P >= static_cast<unsigned>(Entity_Kind::E_Enumeration_Literal) &&
             P <= static_cast<unsigned>(Entity_Kind::E_Entry)) {
    // Reached for the kinds from enumeration literal to entry that no earlier branch took. Only
    // the next homonym is shown, not the whole chain.
    if (Homonym(Id) != Empty) {
      Output::Write_Str("   Homonym   ");
      Namet::Write_Name(Sinfo::Chars(Homonym(Id)));
      Output::Write_Str("   ");
      Output::Write_Int(Homonym(Id));
      Output::Write_Eol();
    }
    Output::Write_Eol();
  }
}

}  // namespace Einfo
