/*
 * Answers questions about types, subprograms, packages and representation items by walking the
 * tree through the Atree, Sinfo and Einfo accessors. Walks along entity chains, scopes, parents,
 * aliases and views count their steps against Walk_Limit, so a damaged tree that loops cannot hang
 * them, and the limitedness queries carry a depth bound as well. Many answers build on others:
 * First_Subtype serves the derivation and variant tests, and Subprogram_Specification leads to
 * declarations and bodies. Empty mostly means "no such thing", while a broken precondition goes to
 * Atree::Check_Failed and an unmatched operator, size or unit declaration throws Program_Error.
 */
#include "tree/sem_aux.hpp"

#include <utility>

#include "core/snames.hpp"
#include "core/stand.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"

namespace Sem_Aux {

using namespace Einfo;
using Sinfo::Node_Kind;
using Types::Empty;

namespace {

// Callers pass their own __LINE__, because a line number taken in here would be the same for every
// failed check.
void Check(bool Condition, int Line) {
  if (!Condition) Atree::Check_Failed(__FILE__, Line, "sem_aux: precondition failed");
}

// Chains that come back on themselves end after one round of the store.
Types::Int Walk_Limit() { return Atree::Last_Node_Id() + 1; }

// The entity named by a subtype indication: of its subtype mark when it is a
// constrained indication.
Entity_Id Indication_Entity(Node_Id I) {
  // For "Integer range 1 .. 9" the entity hangs on the subtype mark, while for a plain "Integer"
  // the indication is itself the name that carries it.
  if (Atree::Nkind(I) == Node_Kind::N_Subtype_Indication) return Sinfo::Entity(Sinfo::Subtype_Mark(I));
  return Sinfo::Entity(I);
}

bool Is_Priority_Pair(Name_Id Found, Name_Id Nam) {
  return Found == Snames::Name_Interrupt_Priority && Nam == Snames::Name_Priority;
}

}  // namespace

void Initialize() { Obsolescent_Warnings.Init(); }
void Tree_Read() { Atree::Tree_Read_Table(Obsolescent_Warnings, Atree::Max_Tree_Table_Bytes / 8); }
void Tree_Write() { Obsolescent_Warnings.Tree_Write(); }

// Goes back exactly one subtype declaration. With "subtype S is Integer" and "subtype T is S", T
// gives S and S gives Integer. First subtypes and base types give Empty, so derivation is not
// followed here; Nearest_Ancestor does that.
Entity_Id Ancestor_Subtype(Entity_Id Typ) {
  if (Is_First_Subtype(Typ) || Is_Base_Type(Typ)) return Empty;
  const Node_Id D = Declaration_Node(Typ);
  if (D == Empty || Atree::Nkind(D) != Node_Kind::N_Subtype_Declaration) return Empty;
  return Indication_Entity(Sinfo::Subtype_Indication(D));
}

Entity_Id Available_View(Entity_Id Ent) {
  // The non-limited view may itself be a partial view, so its full view is taken as well.
  if (Has_Non_Limited_View(Ent)) return Get_Full_View(Non_Limited_View(Ent));
  return Ent;
}

Entity_Id First_Subtype(Entity_Id Typ) {
  const Entity_Id B = Base_Type(Typ);
  const Node_Id F = Freeze_Node(B);
  // Once a freeze node exists it decides the matter: either it links to a first subtype distinct
  // from the base, or the base type is its own first subtype.
  if (F != Empty) {
    const Entity_Id L = Sinfo::First_Subtype_Link(F);
    return L != Empty ? L : B;
  }
  // Predefined integer types are recognised by comparing base types. An entity that is still Empty
  // is skipped before Base_Type is asked about it, and the first match in this order wins.
  for (Entity_Id S : {Stand::Standard_Integer, Stand::Standard_Long_Integer,
                      Stand::Standard_Short_Short_Integer, Stand::Standard_Short_Integer,
                      Stand::Standard_Long_Long_Integer})
    if (S != Empty && B == Base_Type(S)) return S;
  // A generic formal type is found through its declaration. An implicit base has no parent in the
  // tree, so the node it was created for supplies the declaration instead.
  if (Is_Generic_Type(Typ)) {
    const Node_Id P = Atree::Parent(B);
    if (P != Empty) return Sinfo::Defining_Identifier(P);
    return Sinfo::Defining_Identifier(Associated_Node_For_Itype(B));
  }
  return B;
}

// Looks for a subtype declaration or a derived type definition, and returns the entity named
// there. It differs from Ancestor_Subtype in that "type T is new P" gives P.
Entity_Id Nearest_Ancestor(Entity_Id Typ) {
  Entity_Id T = Typ;
  // Each step goes to a full view; a loop of views ends after one round.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Node_Id D = Declaration_Node(T);
    if (D != Empty && Atree::Nkind(D) == Node_Kind::N_Subtype_Declaration)
      return Indication_Entity(Sinfo::Subtype_Indication(D));
    if (D != Empty && Atree::Nkind(D) == Node_Kind::N_Full_Type_Declaration &&
        Atree::Nkind(Sinfo::Type_Definition(D)) == Node_Kind::N_Derived_Type_Definition) {
      const Node_Id I = Sinfo::Subtype_Indication(Sinfo::Type_Definition(D));
      if (Is_Entity_Name(I)) return Sinfo::Entity(I);
      return Sinfo::Entity(Sinfo::Subtype_Mark(I));
    }
    // The declaration of a private view may not show the parent in a form handled above, so a
    // derived private type is retried on its full view. Any other type has no ancestor to report.
    if (!(Is_Private_Type(T) && Is_Derived_Type(T) && Full_View(T) != Empty)) return Empty;
    T = Full_View(T);
  }
  return Empty;
}

Entity_Id First_Discriminant(Entity_Id Typ) {
  // A type with unknown discriminants passes this check although it may have no discriminant
  // entity at all, so callers must be ready for Empty.
  Check(Has_Discriminants(Typ) || Has_Unknown_Discriminants(Typ), __LINE__);
  Entity_Id Ent = First_Entity(Typ);
  // In a tagged type the tag component may stand ahead of the discriminants, so it is stepped
  // over.
  if (Ent != Empty && Sinfo::Chars(Ent) == Snames::Name_uTag) Ent = Sinfo::Next_Entity(Ent);
  for (Types::Int Steps = Walk_Limit(); Ent != Empty && Steps > 0; --Steps) {
    // Completely hidden discriminants are passed over here, whereas First_Stored_Discriminant
    // prefers them. With a visible D1 followed by a hidden D2, this function gives D1 and the
    // other gives D2.
    if (Ekind(Ent) == Entity_Kind::E_Discriminant && !Is_Completely_Hidden(Ent)) return Ent;
    Ent = Sinfo::Next_Entity(Ent);
  }
  return Empty;
}

Entity_Id First_Tag_Component(Entity_Id Typ) {
  Check(Is_Tagged_Type(Typ), __LINE__);
  Entity_Id Ctyp = Typ;
  // The class-wide step has to come before the private one, since the root type reached here may
  // itself be private and need its underlying type.
  if (Is_Class_Wide_Type(Ctyp)) Ctyp = Root_Type(Ctyp);
  if (Is_Private_Type(Ctyp)) {
    Ctyp = Underlying_Type(Ctyp);
    if (Ctyp == Empty) return Empty;
  }
  Entity_Id Comp = First_Entity(Ctyp);
  for (Types::Int Steps = Walk_Limit(); Comp != Empty && Steps > 0; --Steps) {
    if (Is_Tag(Comp)) return Comp;
    Comp = Sinfo::Next_Entity(Comp);
  }
  return Empty;
}

Entity_Id Next_Tag_Component(Entity_Id Tag) {
  Check(Is_Tag(Tag), __LINE__);
  Entity_Id Comp = Sinfo::Next_Entity(Tag);
  for (Types::Int Steps = Walk_Limit(); Comp != Empty && Steps > 0; --Steps) {
    if (Is_Tag(Comp)) {
      // The tag named by Name_uTag is the main one and has to come first, so meeting it after
      // another tag means the component chain is out of order.
      Check(Sinfo::Chars(Comp) != Snames::Name_uTag, __LINE__);
      return Comp;
    }
    Comp = Sinfo::Next_Entity(Comp);
  }
  return Empty;
}

// Follows the alias links to their end; an entity without an alias is returned unchanged.
Entity_Id Ultimate_Alias(Entity_Id Prim) {
  Entity_Id E = Prim;
  for (Types::Int Steps = Walk_Limit(); Alias(E) != Empty && Steps > 0; --Steps) {
    // An entity that is its own alias is reported at once. A longer loop merely uses up the steps
    // and returns wherever the walk stands.
    Check(Alias(E) != E, __LINE__);
    E = Alias(E);
  }
  return E;
}

// ---------------------------------------------------------------------------
// Representation items

Node_Id Get_Rep_Item(Entity_Id E, Name_Id Nam, bool Check_Parents) {
  // Returns the first match in chain order, not the best one. The chain of a derived type can also
  // hold items that came from its parent; these count when Check_Parents is true and are filtered
  // out otherwise.
  Types::Int Steps = Walk_Limit();
  for (Node_Id N = First_Rep_Item(E); N != Empty && Steps > 0; Sinfo::Next_Rep_Item(&N), --Steps) {
    switch (Atree::Nkind(N)) {
      case Node_Kind::N_Pragma: {
        const Name_Id Unmapped = Sinfo::Pragma_Name_Unmapped(N);
        const Name_Id Mapped = Sinfo::Pragma_Name(N);
        if (Unmapped == Nam || Is_Priority_Pair(Mapped, Nam) ||
            (Mapped == Snames::Name_Priority && Nam == Snames::Name_Interrupt_Priority)) {
          if (Check_Parents) return N;
          const Entity_Id Par = Nearest_Ancestor(E);
          if (!(Par != Empty && Present_In_Rep_Item(Par, N))) return N;
        }
        break;
      }
      case Node_Kind::N_Attribute_Definition_Clause:
        // A clause names the entity it applies to, so an inherited one is recognised by an Entity
        // other than E.
        if ((Sinfo::Chars(N) == Nam || Is_Priority_Pair(Sinfo::Chars(N), Nam)) &&
            (Check_Parents || Sinfo::Entity(N) == E))
          return N;
        break;
      case Node_Kind::N_Aspect_Specification: {
        const Name_Id C = Sinfo::Chars(Sinfo::Identifier(N));
        if ((C == Nam || Is_Priority_Pair(C, Nam)) && (Check_Parents || Sinfo::Entity(N) == E))
          return N;
        break;
      }
      default: break;
    }
  }
  return Empty;
}

namespace {
// The one of N1 and N2 that comes first in the chain of E.
Node_Id First_Of(Entity_Id E, Node_Id N1, Node_Id N2) {
  // With one node missing the other wins without a walk, and with both missing the result is
  // Empty.
  if (N1 == Empty) return N2;
  if (N2 == Empty) return N1;
  Types::Int Steps = Walk_Limit();
  // Order in the chain decides, not the order of the arguments: in a chain A, B, C the pair C and
  // A gives A.
  for (Node_Id N = First_Rep_Item(E); N != Empty && Steps > 0; Sinfo::Next_Rep_Item(&N), --Steps)
    if (N == N1 || N == N2) return N;
  return Empty;
}
}  // namespace

Node_Id Get_Rep_Item(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents) {
  return First_Of(E, Get_Rep_Item(E, Nam1, Check_Parents), Get_Rep_Item(E, Nam2, Check_Parents));
}

Node_Id Get_Rep_Pragma(Entity_Id E, Name_Id Nam, bool Check_Parents) {
  const Node_Id N = Get_Rep_Item(E, Nam, Check_Parents);
  return N != Empty && Atree::Nkind(N) == Node_Kind::N_Pragma ? N : Empty;
}

Node_Id Get_Rep_Pragma(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents) {
  return First_Of(E, Get_Rep_Pragma(E, Nam1, Check_Parents), Get_Rep_Pragma(E, Nam2, Check_Parents));
}

bool Has_Rep_Item(Entity_Id E, Name_Id Nam, bool Check_Parents) {
  return Get_Rep_Item(E, Nam, Check_Parents) != Empty;
}
bool Has_Rep_Item(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents) {
  return Get_Rep_Item(E, Nam1, Nam2, Check_Parents) != Empty;
}
bool Has_Rep_Item(Entity_Id E, Node_Id N) {
  // This overload asks about one particular node rather than a name, so it accepts only the kinds
  // that can stand in a chain of representation items.
  Check(Atree::Nkind_In(N, Node_Kind::N_Aspect_Specification, Node_Kind::N_Attribute_Definition_Clause,
                        Node_Kind::N_Enumeration_Representation_Clause, Node_Kind::N_Pragma,
                        Node_Kind::N_Record_Representation_Clause),
        __LINE__);
  return Present_In_Rep_Item(E, N);
}
bool Has_Rep_Pragma(Entity_Id E, Name_Id Nam, bool Check_Parents) {
  return Get_Rep_Pragma(E, Nam, Check_Parents) != Empty;
}
bool Has_Rep_Pragma(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents) {
  return Get_Rep_Pragma(E, Nam1, Nam2, Check_Parents) != Empty;
}
bool Has_External_Tag_Rep_Clause(Entity_Id T) {
  Check(Is_Tagged_Type(T), __LINE__);
  // Passing false keeps a clause given for the parent type from counting as one for T.
  return Has_Rep_Item(T, Snames::Name_External_Tag, false);
}

// ---------------------------------------------------------------------------
// Operators

Node_Kind Get_Binary_Nkind(Entity_Id Op) {
  using namespace Snames;
  // The name alone selects the node kind, so the caller must already know that the operator has
  // two operands: "-" gives N_Op_Subtract here and N_Op_Minus in Get_Unary_Nkind. A name such as
  // "abs" falls through to the exception.
  const Name_Id C = Sinfo::Chars(Op);
  if (C == Name_Op_Add) return Node_Kind::N_Op_Add;
  if (C == Name_Op_Concat) return Node_Kind::N_Op_Concat;
  if (C == Name_Op_Expon) return Node_Kind::N_Op_Expon;
  if (C == Name_Op_Subtract) return Node_Kind::N_Op_Subtract;
  if (C == Name_Op_Divide) return Node_Kind::N_Op_Divide;
  if (C == Name_Op_Mod) return Node_Kind::N_Op_Mod;
  if (C == Name_Op_Multiply) return Node_Kind::N_Op_Multiply;
  if (C == Name_Op_Rem) return Node_Kind::N_Op_Rem;
  if (C == Name_Op_And) return Node_Kind::N_Op_And;
  if (C == Name_Op_Eq) return Node_Kind::N_Op_Eq;
  if (C == Name_Op_Ge) return Node_Kind::N_Op_Ge;
  if (C == Name_Op_Gt) return Node_Kind::N_Op_Gt;
  if (C == Name_Op_Le) return Node_Kind::N_Op_Le;
  if (C == Name_Op_Lt) return Node_Kind::N_Op_Lt;
  if (C == Name_Op_Ne) return Node_Kind::N_Op_Ne;
  if (C == Name_Op_Or) return Node_Kind::N_Op_Or;
  if (C == Name_Op_Xor) return Node_Kind::N_Op_Xor;
  throw Types::Program_Error("sem_aux: no binary operator of that name");
}

Node_Kind Get_Unary_Nkind(Entity_Id Op) {
  using namespace Snames;
  const Name_Id C = Sinfo::Chars(Op);
  if (C == Name_Op_Abs) return Node_Kind::N_Op_Abs;
  if (C == Name_Op_Subtract) return Node_Kind::N_Op_Minus;
  if (C == Name_Op_Not) return Node_Kind::N_Op_Not;
  if (C == Name_Op_Add) return Node_Kind::N_Op_Plus;
  throw Types::Program_Error("sem_aux: no unary operator of that name");
}

// ---------------------------------------------------------------------------
// Declarations and bodies

bool Is_Body(Node_Id N) {
  // A stub counts as a body, even though the statements are in a separate subunit.
  const Node_Kind K = Atree::Nkind(N);
  return Sinfo::Is_Body_Stub_Kind(K) ||
         Sinfo::Nkind_In(K, Node_Kind::N_Entry_Body, Node_Kind::N_Package_Body,
                         Node_Kind::N_Protected_Body, Node_Kind::N_Subprogram_Body,
                         Node_Kind::N_Task_Body);
}

bool Is_Derived_Type(Entity_Id Ent) {
  if (!Is_Type(Ent)) return false;
  const Entity_Id Par = Root_Type(Ent);
  // A type whose base is its own root descends from nothing. Class-wide and subprogram types are
  // ruled out although their root may differ.
  if (Base_Type(Ent) == Par || Is_Class_Wide_Type(Ent) ||
      Ekind(Ent) == Entity_Kind::E_Subprogram_Type)
    return false;
  // For numeric types a differing root proves nothing: "type T is range 1 .. 10" can have a
  // predefined type as root without being derived. Only the declaration tells it from "type U is
  // new Integer".
  if (!Is_Numeric_Type(Par)) return true;
  const Node_Id P = Atree::Parent(First_Subtype(Ent));
  return P != Empty && Atree::Nkind(P) == Node_Kind::N_Full_Type_Declaration &&
         Atree::Nkind(Sinfo::Type_Definition(P)) == Node_Kind::N_Derived_Type_Definition;
}

bool Is_By_Copy_Type(Entity_Id Ent) {
  if (Is_Elementary_Type(Ent)) return true;
  if (!Is_Private_Type(Ent)) return false;
  // A private type is judged by what completes it. While no underlying type is known the answer is
  // false.
  const Entity_Id U = Underlying_Type(Ent);
  return U != Empty && Is_Elementary_Type(U);
}

bool Is_Generic_Formal(Entity_Id E) {
  if (E == Empty) return false;
  const Node_Id P = Atree::Parent(E);
  if (P != Empty && Atree::Nkind_In(P, Node_Kind::N_Formal_Object_Declaration,
                                    Node_Kind::N_Formal_Package_Declaration,
                                    Node_Kind::N_Formal_Type_Declaration))
    return true;
  // The parent of a formal subprogram is its specification, not one of the declarations tested
  // above, so a flag on the entity answers for it.
  return Is_Formal_Subprogram(E);
}

bool Initialization_Suppressed(Entity_Id Typ) {
  return Suppress_Initialization(Typ) || Suppress_Initialization(Base_Type(Typ));
}

Node_Id Package_Specification(Entity_Id E) {
  Node_Id N = Atree::Parent(E);
  // The name of a child unit such as P.Q is wrapped in a node of its own, which adds one level
  // between the entity and the specification. Package_Body and Subprogram_Specification step over
  // it in the same way.
  if (N != Empty && Atree::Nkind(N) == Node_Kind::N_Defining_Program_Unit_Name) N = Atree::Parent(N);
  return N;
}

// Despite the similar name, this is one level above Package_Specification: the declaration node
// that holds the specification.
Node_Id Package_Spec(Entity_Id E) { return Atree::Parent(Package_Specification(E)); }

Node_Id Unit_Declaration_Node(Entity_Id Unit_Id) {
  Node_Id N = Atree::Parent(Unit_Id);
  // An operator entity gets its direct parent with no search, so this is the one path that can
  // return Empty instead of throwing.
  if (Ekind(Unit_Id) == Entity_Kind::E_Operator) return N;
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    if (N == Empty) break;
    const Node_Kind K = Atree::Nkind(N);
    // The climb stops at the nearest of these kinds. The last test compares positions, so the
    // generic renaming kinds must stay next to each other in Node_Kind.
    if (Sinfo::Nkind_In(K, Node_Kind::N_Abstract_Subprogram_Declaration, Node_Kind::N_Entry_Body,
                        Node_Kind::N_Entry_Declaration, Node_Kind::N_Formal_Package_Declaration,
                        Node_Kind::N_Function_Instantiation, Node_Kind::N_Generic_Package_Declaration,
                        Node_Kind::N_Generic_Subprogram_Declaration, Node_Kind::N_Package_Declaration,
                        Node_Kind::N_Package_Body) ||
        Sinfo::Nkind_In(K, Node_Kind::N_Package_Instantiation, Node_Kind::N_Package_Renaming_Declaration,
                        Node_Kind::N_Procedure_Instantiation, Node_Kind::N_Protected_Body,
                        Node_Kind::N_Subprogram_Declaration, Node_Kind::N_Subprogram_Body,
                        Node_Kind::N_Subprogram_Body_Stub, Node_Kind::N_Subprogram_Renaming_Declaration,
                        Node_Kind::N_Task_Body) ||
        Sinfo::Nkind_In(K, Node_Kind::N_Task_Type_Declaration,
                        Node_Kind::N_Formal_Abstract_Subprogram_Declaration,
                        Node_Kind::N_Formal_Concrete_Subprogram_Declaration) ||
        (K >= Node_Kind::N_Generic_Function_Renaming_Declaration &&
         K <= Node_Kind::N_Generic_Procedure_Renaming_Declaration))
      return N;
    N = Atree::Parent(N);
  }
  throw Types::Program_Error("sem_aux: no unit declaration above the entity");
}

Node_Id Constant_Value(Entity_Id Ent) {
  const Node_Id D = Declaration_Node(Ent);
  if (D == Empty) return Empty;
  if (Atree::Nkind(D) == Node_Kind::N_Object_Renaming_Declaration) return Renamed_Object(Ent);
  // The expression of a component declaration is a default that an object may override, so it must
  // not be returned as a value. This test therefore has to precede the one for an expression.
  if (Atree::Nkind(D) == Node_Kind::N_Component_Declaration) return Empty;
  if (Sinfo::Expression(D) != Empty) return Sinfo::Expression(D);
  // A deferred constant has its value only in the completion: for "C : constant T;" completed by
  // "C : constant T := 5;" the result is the expression 5. If the completion is a renaming, the
  // renamed name takes its place.
  if (Ekind(Ent) == Entity_Kind::E_Constant && Full_View(Ent) != Empty) {
    const Node_Id F = Atree::Parent(Full_View(Ent));
    if (Atree::Nkind(F) == Node_Kind::N_Object_Renaming_Declaration) return Sinfo::Name(F);
    return Sinfo::Expression(F);
  }
  return Empty;
}

Entity_Id Enclosing_Dynamic_Scope(Entity_Id Ent) {
  // Standard has no scope around it and is its own answer. It is also the answer when the scope
  // chain runs out.
  if (Ent == Stand::Standard_Standard) return Ent;
  Entity_Id S = Sinfo::Scope(Ent);
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    if (S == Empty) return Stand::Standard_Standard;
    // A private type counts as a dynamic scope when its full view is one, as when a task type
    // completes it.
    if (S == Stand::Standard_Standard || Is_Dynamic_Scope(S) ||
        (Is_Private_Type(S) && Full_View(S) != Empty && Is_Dynamic_Scope(Full_View(S))))
      return S;
    S = Sinfo::Scope(S);
  }
  return Stand::Standard_Standard;
}

Entity_Id Nearest_Dynamic_Scope(Entity_Id Ent) {
  // Unlike Enclosing_Dynamic_Scope, which starts one scope further out, this may return Ent
  // itself.
  return Is_Dynamic_Scope(Ent) ? Ent : Enclosing_Dynamic_Scope(Ent);
}

int Number_Discriminants(Entity_Id Typ) {
  int N = 0;
  // First_Discriminant checks that the type has discriminants, known or unknown, so this must not
  // be called for other types. Hidden ones at the start are not counted.
  Types::Int Steps = Walk_Limit();
  for (Entity_Id D = First_Discriminant(Typ); D != Empty && Steps > 0; D = Next_Discriminant(D), --Steps)
    ++N;
  return N;
}

Node_Id Get_Low_Bound(Entity_Id E) {
  // A string literal subtype keeps its low bound in a field of its own, so Type_Low_Bound is not
  // used for it.
  if (Ekind(E) == Entity_Kind::E_String_Literal_Subtype) return String_Literal_Low_Bound(E);
  return Type_Low_Bound(E);
}

bool Is_Definite_Subtype(Entity_Id T) {
  Check(Is_Type(T), __LINE__);
  if (Is_Constrained(T)) return true;
  const Entity_Kind K = Ekind(T);
  // Constrained arrays have already returned true, so an array kind reaching this point has no
  // fixed bounds. The comparison relies on the array kinds being contiguous in Entity_Kind.
  if ((K >= Entity_Kind::E_Array_Type && K <= Entity_Kind::E_String_Literal_Subtype) ||
      Is_Class_Wide_Type(T) || Has_Unknown_Discriminants(T))
    return false;
  // Looking at the first discriminant is enough, because Ada requires defaults for all
  // discriminants or for none. A record with "(N : Integer := 0)" is definite, and with "(N :
  // Integer)" it is not.
  if (Has_Discriminants(T)) return Discriminant_Default_Value(First_Discriminant(T)) != Empty;
  return true;
}

Node_Id Subprogram_Specification(Entity_Id E) {
  Entity_Id S = E;
  // Each step goes to the alias; a loop of aliases ends after one round.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    Node_Id N = Atree::Parent(S);
    if (N != Empty && Atree::Nkind(N) == Node_Kind::N_Defining_Program_Unit_Name) N = Atree::Parent(N);
    if (N != Empty && Sinfo::Is_Subprogram_Specification_Kind(Atree::Nkind(N))) return N;
    // An inherited subprogram has no specification of its own and is found through its alias. An
    // entity with neither breaks the precondition.
    Check(Alias(S) != Empty, __LINE__);
    S = Alias(S);
  }
  return Empty;
}

Node_Id Subprogram_Spec(Entity_Id E) {
  const Node_Id N = Atree::Parent(Subprogram_Specification(E));
  // When a body serves as its own declaration, the specification sits under that body and the
  // result is Empty.
  return N != Empty && Atree::Nkind(N) == Node_Kind::N_Subprogram_Declaration ? N : Empty;
}

Entity_Id Subprogram_Body_Entity(Entity_Id E) {
  const Node_Id N = Atree::Parent(Subprogram_Specification(E));
  if (N == Empty) return Empty;
  switch (Atree::Nkind(N)) {
    case Node_Kind::N_Subprogram_Body_Stub:
    // The result can still be Empty here, when no body has been linked to the declaration or stub
    // yet.
    case Node_Kind::N_Subprogram_Declaration: return Sinfo::Corresponding_Body(N);
    // The body is also the declaration, so E already is the body entity.
    case Node_Kind::N_Subprogram_Body: return E;
    default: return Empty;
  }
}

Node_Id Subprogram_Body(Entity_Id E) {
  const Entity_Id B = Subprogram_Body_Entity(E);
  return B == Empty ? Empty : Atree::Parent(Subprogram_Specification(B));
}

Entity_Id Corresponding_Unsigned_Type(Entity_Id Typ) {
  Check(Is_Signed_Integer_Type(Typ), __LINE__);
  // The size comes from the base type, so a subtype with a narrow range gives the same answer as
  // its base.
  const Uintp::Uint Size = Esize(Base_Type(Typ));
  const std::pair<Entity_Id, Entity_Id> Pairs[] = {
      {Stand::Standard_Short_Short_Integer, Stand::Standard_Short_Short_Unsigned},
      {Stand::Standard_Short_Integer, Stand::Standard_Short_Unsigned},
      {Stand::Standard_Unsigned, Stand::Standard_Unsigned},
      {Stand::Standard_Long_Integer, Stand::Standard_Long_Unsigned},
      {Stand::Standard_Long_Long_Integer, Stand::Standard_Long_Long_Unsigned}};
  // The first equal size wins. Where Long_Integer and Long_Long_Integer are both 64 bits, the
  // result is Standard_Long_Unsigned. The row for plain integers uses Standard_Unsigned on both
  // sides.
  for (const auto &[Signed, Unsigned] : Pairs)
    if (Signed != Empty && Uintp::UI_Eq(Size, Esize(Signed))) return Unsigned;
  throw Types::Program_Error("sem_aux: no unsigned type of that size");
}

int Number_Components(Entity_Id Typ) {
  int N = 0;
  // Starting at the first discriminant makes the walk cover discriminants and components alike:
  // one discriminant and two components give 3. First_Discriminant may only be asked once
  // Has_Discriminants holds.
  Entity_Id C = Has_Discriminants(Typ) ? First_Discriminant(Typ) : First_Component(Typ);
  for (Types::Int Steps = Walk_Limit(); C != Empty && Steps > 0; --Steps) {
    ++N;
    C = Next_Component_Or_Discriminant(C);
  }
  return N;
}

bool Has_Unconstrained_Elements(Entity_Id T) {
  Entity_Id U = Underlying_Type(T);
  // An array of arrays is looked through one component type at a time.
  for (Types::Int Steps = Walk_Limit(); U != Empty && Steps > 0; --Steps) {
    // A record ends the search either way. An array of arrays of an unconstrained discriminated
    // record is therefore true, and an array of integers false.
    if (Is_Record_Type(U)) return Has_Discriminants(U) && !Is_Constrained(U);
    if (!Is_Array_Type(U)) return false;
    const Entity_Id C = Component_Type(U);
    if (C == Empty) return false;
    U = Underlying_Type(C);
  }
  return false;
}

Node_Id Package_Body(Entity_Id E) {
  Entity_Id B = E;
  // A body entity is used directly. Any other package goes through its declaration to the linked
  // body entity, and gives Empty when there is none.
  if (Ekind(E) != Entity_Kind::E_Package_Body) {
    B = Sinfo::Corresponding_Body(Package_Spec(E));
    if (B == Empty) return Empty;
  }
  Node_Id N = Atree::Parent(B);
  if (N != Empty && Atree::Nkind(N) == Node_Kind::N_Defining_Program_Unit_Name) N = Atree::Parent(N);
  return N;
}

bool In_Generic_Body(Entity_Id Id) {
  Entity_Id S = Id;
  for (Types::Int Steps = Walk_Limit(); S != Empty && S != Stand::Standard_Standard && Steps > 0;
       --Steps) {
    // For a generic package the flag must show that its body is being processed, since the scope
    // alone does not tell the body from the specification.
    if (Ekind(S) == Entity_Kind::E_Generic_Package && In_Package_Body(S)) return true;
    if (Is_Subprogram(S)) {
      const Node_Id D = Unit_Declaration_Node(S);
      // For a generic subprogram the enclosing scope is enough, with no flag needed.
      if (Atree::Nkind(D) == Node_Kind::N_Generic_Subprogram_Declaration) return true;
    }
    S = Sinfo::Scope(S);
  }
  return false;
}

bool Object_Type_Has_Constrained_Partial_View(Entity_Id Typ, Entity_Id Scop) {
  if (Has_Constrained_Partial_View(Typ)) return true;
  // Outside a generic body the flag tested above is the whole answer. Inside one, the actual for a
  // formal private type is unknown, so an untagged one with discriminants counts as well.
  if (!In_Generic_Body(Scop)) return false;
  const Entity_Id B = Base_Type(Typ);
  return Is_Private_Type(B) && Is_Generic_Type(B) && !Is_Tagged_Type(Typ) &&
         !(Is_Array_Type(Typ) && !Is_Constrained(Typ)) && Has_Discriminants(Typ);
}

bool Is_By_Reference_Type(Entity_Id Ent) {
  Entity_Id T = Ent;
  // Each step goes to another view of the type; a loop of views ends.
  for (Types::Int Steps = Walk_Limit(); Steps > 0; --Steps) {
    const Entity_Id B = Base_Type(T);
    // Types already marked with an error give false at once, before their possibly incomplete
    // fields are looked at.
    if (Atree::Error_Posted(T) || Atree::Error_Posted(B)) return false;
    if (Is_Private_Type(B)) {
      const Entity_Id U = Underlying_Type(B);
      if (U == Empty) return false;
      T = U;
      continue;
    }
    if (Is_Incomplete_Type(B)) {
      // An incomplete type with no full view is decided by the one property known so far: a tagged
      // type is passed by reference whatever completes it.
      if (Full_View(B) == Empty) return Is_Tagged_Type(B);
      T = Full_View(B);
      continue;
    }
    if (Is_Concurrent_Type(B)) return true;
    if (Is_Record_Type(B)) {
      if (Is_Limited_Record(B) || Is_Tagged_Type(B) || Is_Volatile(B)) return true;
      Types::Int Limit = Walk_Limit();
      // One component is enough: a record holding a task is by reference because the recursion
      // returns true for the task type. Volatility counts on the component and on its type.
      for (Entity_Id C = First_Component(B); C != Empty && Limit > 0; C = Next_Component(C), --Limit)
        if (Is_By_Reference_Type(Sinfo::Etype(C)) || Is_Volatile(Sinfo::Etype(C)) || Is_Volatile(C))
          return true;
      return false;
    }
    if (Is_Array_Type(B)) {
      const Entity_Id C = Component_Type(B);
      // The component type is tested for Empty before the recursion asks for its base type.
      return Is_Volatile(B) || (C != Empty && (Is_By_Reference_Type(C) || Is_Volatile(C))) ||
             Has_Volatile_Components(B);
    }
    return false;
  }
  return false;
}

Entity_Id First_Stored_Discriminant(Entity_Id Typ) {
  Check(Has_Discriminants(Typ) || Has_Unknown_Discriminants(Typ), __LINE__);
  Entity_Id Ent = First_Entity(Typ);
  if (Ent != Empty && Sinfo::Chars(Ent) == Snames::Name_uTag) Ent = Sinfo::Next_Entity(Ent);
  // After the optional tag the chain must open with a discriminant, so a type with only unknown
  // discriminants fails here, although it passes the first check.
  Check(Ent != Empty && Ekind(Ent) == Entity_Kind::E_Discriminant, __LINE__);
  bool Hidden = false;
  Types::Int Steps = Walk_Limit();
  // The whole chain is scanned first, because hidden discriminants may follow visible ones. When
  // there are any, they are the stored ones; otherwise the first discriminant stands.
  for (Entity_Id E = Ent; E != Empty && Steps > 0; E = Sinfo::Next_Entity(E), --Steps)
    if (!Is_Itype(E) && Ekind(E) == Entity_Kind::E_Discriminant && Is_Completely_Hidden(E)) {
      Hidden = true;
      break;
    }
  if (Hidden) {
    Steps = Walk_Limit();
    while (Ent != Empty && Steps-- > 0 &&
           !(Ekind(Ent) == Entity_Kind::E_Discriminant && Is_Completely_Hidden(Ent)))
      Ent = Sinfo::Next_Entity(Ent);
  }
  // The second walk can run off the end of the chain, so the result is checked again.
  Check(Ent != Empty && Ekind(Ent) == Entity_Kind::E_Discriminant, __LINE__);
  return Ent;
}

bool Has_Variant_Part(Entity_Id Typ) {
  if (!Is_Type(Typ)) return false;
  // The declaration hangs on the first subtype, so a later subtype gives the same answer as its
  // type.
  const Entity_Id FSTyp = First_Subtype(Typ);
  if (!Has_Discriminants(FSTyp)) return false;
  const Node_Id Decl = Atree::Parent(FSTyp);
  if (Decl == Empty || Atree::Nkind(Decl) != Node_Kind::N_Full_Type_Declaration) return false;
  const Node_Id TDef = Sinfo::Type_Definition(Decl);
  // A derived type has a different kind of definition here, so it gives false even if its parent
  // has a variant part.
  if (TDef == Empty || Atree::Nkind(TDef) != Node_Kind::N_Record_Definition) return false;
  const Node_Id CList = Sinfo::Component_List(TDef);
  if (CList == Empty || Atree::Nkind(CList) != Node_Kind::N_Component_List) return false;
  return Sinfo::Variant_Part(CList) != Empty;
}

namespace {
// Whether the type of a component is limited, asked with a depth bound that
// stops a type that contains itself.
bool Limited(Entity_Id Ent, Types::Int Depth);

bool Limited_Components(Entity_Id B, Types::Int Depth) {
  Types::Int Steps = Walk_Limit();
  for (Entity_Id C = First_Component(B); C != Empty && Steps > 0; C = Next_Component(C), --Steps)
    if (Limited(Sinfo::Etype(C), Depth - 1)) return true;
  return false;
}

bool Limited(Entity_Id Ent, Types::Int Depth) {
  // Running out of depth counts as "not limited", so a type that contains itself ends the
  // recursion without making the answer true.
  if (Depth <= 0 || Ent == Empty || !Is_Type(Ent)) return false;
  const Entity_Id B = Base_Type(Ent);
  const Entity_Id R = Root_Type(B);
  // These facts settle the matter without looking at components, and come before the error test,
  // so a type with a posted error can still be limited. An interface is held back for the closer
  // tests below.
  if (Ekind(B) == Entity_Kind::E_Limited_Private_Type || Is_Limited_Composite(B) ||
      Is_Concurrent_Type(B) || (Is_Limited_Record(Ent) && !Is_Interface(Ent)))
    return true;
  if (Atree::Error_Posted(Ent)) return false;
  if (Is_Record_Type(B)) {
    if (Is_Limited_Interface(Ent)) return true;
    // Limitedness comes down from a limited root, unless that root is a plain limited interface.
    // Protected, synchronized and task interfaces do pass it on.
    if (Is_Limited_Record(R))
      return !Is_Interface(R) || Is_Protected_Interface(R) || Is_Synchronized_Interface(R) ||
             Is_Task_Interface(R);
    if (Is_Class_Wide_Type(B)) return Limited(R, Depth - 1);
    // The depth is passed on unreduced because Limited_Components takes one off for each component
    // type.
    return Limited_Components(B, Depth);
  }
  if (Is_Array_Type(B)) return Limited(Component_Type(B), Depth - 1);
  return false;
}

constexpr Types::Int Type_Depth = 256;
}  // namespace

bool Is_Limited_Type(Entity_Id Ent) { return Limited(Ent, Type_Depth); }

namespace {
// Is_Immutably_Limited_Type (View false) and Is_Limited_View (View true):
// the same first steps, then Is_Limited_View goes on into class-wide,
// record and array types. Depth stops a type that contains itself.
bool Limited_View(Entity_Id Ent, bool View, Types::Int Depth) {
  if (Depth <= 0 || Ent == Empty || !Is_Type(Ent)) return false;
  // A type known only through a limited view is replaced by its full one before any property is
  // read.
  const Entity_Id B = Available_View(Base_Type(Ent));
  if (B == Empty) return false;
  if (Is_Limited_Record(B)) return true;
  if (Ekind(B) == Entity_Kind::E_Limited_Private_Type) {
    const Node_Id P = Atree::Parent(B);
    if (P != Empty && Atree::Nkind(P) == Node_Kind::N_Formal_Type_Declaration)
      return !In_Package_Body(Sinfo::Scope(B));
  }
  if (Is_Private_Type(B)) {
    const Entity_Id Parent_Type = Sinfo::Etype(B);
    if (Is_Derived_Type(B) && Parent_Type != Empty && Parent_Type != B &&
        Is_Type(Parent_Type) && Is_Generic_Type(Parent_Type)) {
      // For a type derived from a generic formal type the parent must be limited at all, and the
      // answer then holds only outside the body of a generic package.
      if (!Is_Limited_Type(Parent_Type)) return false;
      const Entity_Id S = Sinfo::Scope(Parent_Type);
      if (S != Empty && Ekind(S) == Entity_Kind::E_Generic_Package)
        return !In_Package_Body(Sinfo::Scope(B));
      return false;
    }
    const Entity_Id U = Underlying_Type(B);
    // A missing underlying type, or one equal to B itself, leaves nothing further to examine, so
    // the recursion stops with false.
    if (U == Empty || U == B) return false;
    return Limited_View(U, View, Depth - 1);
  }
  if (Is_Concurrent_Type(B)) return true;
  // Is_Immutably_Limited_Type ends here: a record that is limited merely because of a component is
  // false for it but true for Is_Limited_View.
  if (!View) return false;
  if (Is_Class_Wide_Type(B) && Is_Record_Type(B)) return Limited_View(Root_Type(B), View, Depth - 1);
  if (Is_Record_Type(B)) {
    Types::Int Steps = Walk_Limit();
    for (Entity_Id C = First_Component(B); C != Empty && Steps > 0; C = Next_Component(C), --Steps) {
      const Entity_Id T = Sinfo::Etype(C);
      // A component whose type is an interface is skipped and cannot make the record limited.
      if (T != Empty && Is_Type(T) && !Is_Interface(T) && Limited_View(T, View, Depth - 1))
        return true;
    }
    return false;
  }
  if (Is_Array_Type(B)) return Limited_View(Component_Type(B), View, Depth - 1);
  return false;
}
}  // namespace

bool Is_Immutably_Limited_Type(Entity_Id Ent) { return Limited_View(Ent, false, Type_Depth); }

bool Is_Limited_View(Entity_Id Ent) { return Limited_View(Ent, true, Type_Depth); }

}  // namespace Sem_Aux
