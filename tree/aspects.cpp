/*
 * Keeps the link between tree nodes and their aspect lists, and answers questions about the
 * aspects of nodes and entities. A list is reachable only while two things agree: the node's
 * has_aspects bit and its entry in a hash table, so the routines here change both together. A
 * second table turns aspect names into ids and has to be filled by Start_Up before any lookup.
 * Moving, merging and exchanging work on whole lists or on their members, and the list's parent
 * link is kept pointing at a node that owns it.
 */
#include "tree/aspects.hpp"

#include <array>
#include <utility>
#include <vector>

#include "core/tree_io.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/nlists.hpp"

namespace Aspects {

using Sinfo::Node_Kind;
using Types::Empty;
using Types::No_List;

namespace {

// Simple hash tables with bucket chains: a new key goes to the head of its
// chain, iteration visits the buckets upwards and each chain from its head.
template <typename Key, typename Element, int Buckets, Element No_Element> class Chained_Table {
 public:
  void Reset() {
    for (auto &B : Table) B.clear();
  }
  // A known key keeps its place in the chain and only its element changes, so a key is never
  // stored twice.
  void Set(Key K, Element E) {
    auto &B = Table[Bucket(K)];
    for (auto &P : B)
      if (P.first == K) {
        P.second = E;
        return;
      }
    B.insert(B.begin(), {K, E});
  }
  Element Get(Key K) const {
    for (const auto &P : Table[Bucket(K)])
      if (P.first == K) return P.second;
    return No_Element;
  }
  void Remove(Key K) {
    auto &B = Table[Bucket(K)];
    for (auto I = B.begin(); I != B.end(); ++I)
      if (I->first == K) {
        B.erase(I);
        return;
      }
  }
  // The callback must not set or remove entries of the same table, since that could move the chain
  // being walked.
  template <typename F> void Iterate(F &&Each) const {
    for (const auto &B : Table)
      for (const auto &P : B) Each(P.first, P.second);
  }

 private:
  // The unsigned conversion keeps the remainder from being negative. With 511 buckets the keys 8,
  // 519 and 1030 all fall into bucket 8.
  static int Bucket(Key K) {
    const auto U = static_cast<std::uint32_t>(K);
    return static_cast<int>(U % static_cast<std::uint32_t>(Buckets));
  }
  std::array<std::vector<std::pair<Key, Element>>, Buckets> Table;
};

Chained_Table<Node_Id, List_Id, 511, No_List> Aspect_Specifications_Hash_Table;
Chained_Table<Name_Id, Aspect_Id, 113, No_Aspect> Aspect_Id_Hash_Table;

bool Is_Name(Types::Union_Id V) { return V >= Types::Names_Low_Bound && V <= Types::Names_High_Bound; }

}  // namespace

void Start_Up() {
  Aspect_Specifications_Hash_Table.Reset();
  Aspect_Id_Hash_Table.Reset();
  for (int A = 0; A < Aspect_Id_Count; ++A)
    Aspect_Id_Hash_Table.Set(Aspect_Names[A], static_cast<Aspect_Id>(A));
}

bool Permits_Aspect_Specifications(Node_Id N) {
  return Has_Aspect_Specifications_Flag[static_cast<int>(Atree::Nkind(N))];
}

// The bit is tested first, so a table entry left under a node whose bit is clear is not seen.
List_Id Aspect_Specifications(Node_Id N) {
  if (Atree::Has_Aspects(N)) return Aspect_Specifications_Hash_Table.Get(N);
  return No_List;
}

// Overwrites whatever list the node had. Tree_Read needs this form, because a node read back can
// already have its has_aspects bit set, which Set_Aspect_Specifications refuses.
void Set_Aspect_Specifications_No_Check(Node_Id N, List_Id L) {
  Types::Assert(Permits_Aspect_Specifications(N), "aspects: node kind takes no aspects");
  Types::Assert(L != No_List, "aspects: no aspect list");
  Atree::Set_Has_Aspects(N, true);
  Nlists::Set_Parent(L, N);
  Aspect_Specifications_Hash_Table.Set(N, L);
}

void Set_Aspect_Specifications(Node_Id N, List_Id L) {
  Types::Assert(Permits_Aspect_Specifications(N), "aspects: node kind takes no aspects");
  Types::Assert(!Atree::Has_Aspects(N), "aspects: node has aspects already");
  Set_Aspect_Specifications_No_Check(N, L);
}

// Only the association goes; the list and its members are left as they are.
void Remove_Aspects(Node_Id N) {
  if (Atree::Has_Aspects(N)) {
    Aspect_Specifications_Hash_Table.Remove(N);
    Atree::Set_Has_Aspects(N, false);
  }
}

void Move_Aspects(Node_Id From, Node_Id To) {
  Types::Assert(!Atree::Has_Aspects(To), "aspects: target has aspects already");
  if (Atree::Has_Aspects(From)) {
    // The list is fetched while From still has its bit and entry; after the next two steps it
    // could no longer be found through From.
    Set_Aspect_Specifications(To, Aspect_Specifications(From));
    Aspect_Specifications_Hash_Table.Remove(From);
    Atree::Set_Has_Aspects(From, false);
  }
}

// Moves the aspects of From one by one behind those of To. Which ones move depends on From: a
// subprogram stub without a spec and the source form of a single task or protected object give up
// only the permitted aspects, other nodes give up all.
void Move_Or_Merge_Aspects(Node_Id From, Node_Id To) {
  if (!Atree::Has_Aspects(From)) return;
  const List_Id From_List = Aspect_Specifications(From);
  auto Relocate = [&](Node_Id Asp) {
    List_Id To_List;
    if (Atree::Has_Aspects(To)) {
      To_List = Aspect_Specifications(To);
    } else {
      // The list is made only when a first aspect really moves, so a target that receives nothing
      // stays unmarked.
      To_List = Nlists::New_List();
      Set_Aspect_Specifications(To, To_List);
    }
    Nlists::Remove(Asp);
    Nlists::Append(Asp, To_List);
  };
  const bool Stub_Without_Spec =
      Atree::Nkind(From) == Node_Kind::N_Subprogram_Body_Stub &&
      Sinfo::Corresponding_Spec_Of_Stub(From) == Empty;
  const bool Anonymous =
      Atree::Nkind_In(Atree::Original_Node(From), Node_Kind::N_Single_Protected_Declaration,
                      Node_Kind::N_Single_Task_Declaration);
  Node_Id Asp = Nlists::First(From_List);
  while (Asp != Empty) {
    // Relocate unlinks Asp from this list, so its successor has to be read beforehand.
    const Node_Id Next_Asp = Nlists::Next(Asp);
    const Aspect_Id A = Get_Aspect_Id(Asp);
    bool Move;
    // Pre and Precondition move from such a stub even where the table does not allow them on a
    // body or stub.
    if (Stub_Without_Spec)
      Move = Aspect_On_Body_Or_Stub_OK[A] || A == Aspect_Pre || A == Aspect_Precondition;
    else if (Anonymous)
      Move = Aspect_On_Anonymous_Object_OK[A];
    else
      Move = true;
    if (Move) Relocate(Asp);
    Asp = Next_Asp;
  }
  // Aspects that stayed behind keep From marked; an emptied list is detached from it.
  if (Nlists::Is_Empty_List(From_List)) Remove_Aspects(From);
}

void Exchange_Aspects(Node_Id N1, Node_Id N2) {
  Types::Assert(Permits_Aspect_Specifications(N1) && Permits_Aspect_Specifications(N2),
                "aspects: node kind takes no aspects");
  // The swap is made only when both nodes have aspects, so neither bit has to change.
  if (Atree::Has_Aspects(N1) && Atree::Has_Aspects(N2)) {
    const List_Id L1 = Aspect_Specifications(N1);
    const List_Id L2 = Aspect_Specifications(N2);
    Nlists::Set_Parent(L1, N2);
    Nlists::Set_Parent(L2, N1);
    Aspect_Specifications_Hash_Table.Set(N1, L2);
    Aspect_Specifications_Hash_Table.Set(N2, L1);
  }
}

bool Aspects_On_Body_Or_Stub_OK(Node_Id N) {
  Types::Assert(Atree::Has_Aspects(N), "aspects: node has no aspects");
  Types::Assert(Sinfo::Is_Body_Stub_Kind(Atree::Nkind(N)) ||
                    Atree::Nkind_In(N, Node_Kind::N_Entry_Body, Node_Kind::N_Package_Body,
                                    Node_Kind::N_Protected_Body, Node_Kind::N_Subprogram_Body,
                                    Node_Kind::N_Task_Body),
                "aspects: node is no body or stub");
  for (Node_Id A = Nlists::First(Aspect_Specifications(N)); A != Empty; A = Nlists::Next(A))
    if (!Aspect_On_Body_Or_Stub_OK[Get_Aspect_Id(A)]) return false;
  return true;
}

Aspect_Id Get_Aspect_Id(Types::Union_Id Name_Or_Aspect) {
  // Names and nodes occupy separate ranges of ids, so the value alone tells which kind of argument
  // was passed.
  if (Is_Name(Name_Or_Aspect)) return Aspect_Id_Hash_Table.Get(Name_Or_Aspect);
  Types::Assert(Atree::Nkind(Name_Or_Aspect) == Node_Kind::N_Aspect_Specification,
                "aspects: node is no aspect specification");
  return Aspect_Id_Hash_Table.Get(Sinfo::Chars(Sinfo::Identifier(Name_Or_Aspect)));
}

// Two different ids count as the same when the table gives them one canonical aspect.
bool Same_Aspect(Aspect_Id A1, Aspect_Id A2) { return Canonical_Aspect[A1] == Canonical_Aspect[A2]; }

// Looks first along the representation items of the entity, then in the aspect list of its
// declaration. For a type, the search may shift to the base type, then the root type, then the
// full view, each step starting from the result of the one before.
Node_Id Find_Aspect(Entity_Id Id, Aspect_Id A) {
  Entity_Id Owner = Id;
  if (Einfo::Is_Type(Owner)) {
    if (Base_Aspect[A]) Owner = Einfo::Base_Type(Owner);
    if (Einfo::Is_Class_Wide_Type(Owner) && Inherited_Aspect[A]) Owner = Einfo::Root_Type(Owner);
    if (Einfo::Is_Private_Type(Owner) && Einfo::Full_View(Owner) != Empty)
      Owner = Einfo::Full_View(Owner);
  }
  // The representation items are a chain; a chain that comes back on itself
  // ends the search.
  Types::Nat Steps = 0;
  for (Node_Id Item = Einfo::First_Rep_Item(Owner); Item != Empty;
       Item = Sinfo::Next_Rep_Item(Item)) {
    if (Atree::Nkind(Item) == Node_Kind::N_Aspect_Specification && Get_Aspect_Id(Item) == A)
      return Item;
    // A chain without repeats cannot hold more items than there are nodes above Empty. If the last
    // id is 100, the 101st step proves a loop; the search then goes on with the declaration.
    if (++Steps > Atree::Last_Node_Id()) break;
  }
  Node_Id Decl = Atree::Parent(Owner);
  if (Decl == Empty) return Empty;
  // Only one level further up is tried when the direct parent cannot carry aspects.
  if (!Permits_Aspect_Specifications(Decl)) {
    Decl = Atree::Parent(Decl);
    if (Decl == Empty || !Permits_Aspect_Specifications(Decl)) return Empty;
  }
  for (Node_Id Spec = Nlists::First(Aspect_Specifications(Decl)); Spec != Empty;
       Spec = Nlists::Next(Spec))
    if (Get_Aspect_Id(Spec) == A) return Spec;
  return Empty;
}

Node_Id Find_Value_Of_Aspect(Entity_Id Id, Aspect_Id A) {
  const Node_Id Spec = Find_Aspect(Id, A);
  if (Spec == Empty) return Empty;
  // For this aspect the value is taken from the item that the specification refers to, not from
  // the specification itself.
  if (A == Aspect_Default_Iterator) return Sinfo::Expression(Sinfo::Aspect_Rep_Item(Spec));
  return Sinfo::Expression(Spec);
}

bool Has_Aspect(Entity_Id Id, Aspect_Id A) { return Find_Aspect(Id, A) != Empty; }

void Tree_Write() {
  Aspect_Specifications_Hash_Table.Iterate([](Node_Id N, List_Id L) {
    Tree_Io::Tree_Write_Int(N);
    Tree_Io::Tree_Write_Int(L);
  });
  // The closing pair is unmistakable, because no stored entry can have No_List as its list.
  Tree_Io::Tree_Write_Int(Empty);
  Tree_Io::Tree_Write_Int(No_List);
}

// The nodes and lists have to be read before this, since each pair is checked against their last
// ids and then attached.
void Tree_Read() {
  for (;;) {
    const Node_Id N = Tree_Io::Tree_Read_Int();
    const List_Id L = Tree_Io::Tree_Read_Int();
    if (L == No_List) return;
    // An entry names an ordinary node that may carry aspects, and a list of
    // the file. The kind byte of an extension node is entity data, which no
    // kind table may be indexed by.
    if (N < 0 || N > Atree::Last_Node_Id() || L < Types::List_Low_Bound ||
        L > Nlists::Last_List_Id() || Atree::Record_Bit(N, Atree::Is_Extension_Bit) ||
        !Permits_Aspect_Specifications(N))
      throw Tree_Io::Tree_Format_Error();
    Set_Aspect_Specifications_No_Check(N, L);
  }
}

}  // namespace Aspects
