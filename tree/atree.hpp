#pragma once
// The node store of the syntax tree and the message counters that every
// message reporter updates and every tool reads.
//
// The tools build no syntax tree; the store holds what the shared units
// ask of a node (its kind, location, original node, source flag and five
// raw fields) and the walk over the syntactic fields.

#include <cstdint>

#include "core/types.hpp"
#include "tree/sinfo.hpp"

namespace Atree {

using Types::Nat;
using Types::Node_Id;
using Types::Source_Ptr;
using Types::Union_Id;

// Message counters.
inline Nat Total_Errors_Detected = 0;
inline Nat Serious_Errors_Detected = 0;
inline Nat Warnings_Detected = 0;
inline Nat Info_Messages = 0;
inline Nat Check_Messages = 0;
inline Nat Warnings_Treated_As_Errors = 0;

// True when N names a node of the store.
bool Present(Node_Id N);

// A new node of kind K at location Loc, with empty fields; its original
// node is itself.
Node_Id New_Node(Sinfo::Node_Kind K, Source_Ptr Loc);
// Records that Node was rewritten from Original.
void Set_Original_Node(Node_Id Node, Node_Id Original);
void Set_Comes_From_Source(Node_Id Node, bool Value);

Source_Ptr Sloc(Node_Id Node);
Node_Id Original_Node(Node_Id Node);
Sinfo::Node_Kind Nkind(Node_Id Node);
bool Nkind_In(Node_Id Node, Sinfo::Node_Kind K1, Sinfo::Node_Kind K2);
bool Comes_From_Source(Node_Id Node);

namespace Unchecked_Access {
Union_Id Field1(Node_Id Node);
Union_Id Field2(Node_Id Node);
Union_Id Field3(Node_Id Node);
Union_Id Field4(Node_Id Node);
Union_Id Field5(Node_Id Node);
void Set_Field(Node_Id Node, int Field, Union_Id Value);
}  // namespace Unchecked_Access

enum class Traverse_Result { Abandon, OK, OK_Orig, Skip };

// Calls Process for Node and walks its syntactic fields 1, 3, 4 and 5
// (a list field element by element) and then field 2, as a loop rather
// than a recursion on the last field.  Abandon stops the whole walk, Skip
// the walk below the node, OK_Orig goes on with the original node.
// Returns Abandon when the walk was abandoned, OK otherwise.
template <typename Process> Traverse_Result Traverse_Func(Node_Id Node, Process &&P);

// Whether field F (1 .. 5) of kind K is syntactic.
bool Is_Syntactic_Field(Sinfo::Node_Kind K, int F);

}  // namespace Atree

#include "tree/nlists.hpp"

namespace Atree {

template <typename Process> Traverse_Result Traverse_Func(Node_Id Node, Process &&P) {
  Node_Id Cur = Node;
  for (;;) {
    if (Cur == Types::Empty || Cur == Types::Error) return Traverse_Result::OK;
    Traverse_Result R = P(Cur);
    if (R == Traverse_Result::Abandon) return R;
    if (R == Traverse_Result::Skip) return Traverse_Result::OK;
    if (R == Traverse_Result::OK_Orig) Cur = Original_Node(Cur);

    auto Walk_Field = [&](Union_Id Fld) -> bool {
      if (Fld >= Types::Node_Low_Bound && Fld <= Types::Node_High_Bound) {
        return Traverse_Func(static_cast<Node_Id>(Fld), P) != Traverse_Result::Abandon;
      }
      if (Fld > Types::List_Low_Bound && Fld < Types::List_High_Bound) {
        for (Node_Id E = Nlists::First(Fld); E != Types::Empty; E = Nlists::Next(E))
          if (Traverse_Func(E, P) == Traverse_Result::Abandon) return false;
      }
      return true;
    };

    const Sinfo::Node_Kind K = Nkind(Cur);
    const Union_Id Fields[5] = {Unchecked_Access::Field1(Cur), Unchecked_Access::Field2(Cur),
                                Unchecked_Access::Field3(Cur), Unchecked_Access::Field4(Cur),
                                Unchecked_Access::Field5(Cur)};
    for (int F : {1, 3, 4, 5})
      if (Is_Syntactic_Field(K, F) && !Walk_Field(Fields[F - 1])) return Traverse_Result::Abandon;
    if (!Is_Syntactic_Field(K, 2)) return Traverse_Result::OK;
    const Union_Id Last = Fields[1];
    if (Last >= Types::Node_Low_Bound && Last <= Types::Node_High_Bound) {
      Cur = static_cast<Node_Id>(Last);
      continue;
    }
    if (!Walk_Field(Last)) return Traverse_Result::Abandon;
    return Traverse_Result::OK;
  }
}

}  // namespace Atree
