#include "tree/atree.hpp"

#include <vector>


namespace Atree {

namespace {

struct Node_Record {
  Sinfo::Node_Kind Kind;
  bool From_Source;
  Source_Ptr Loc;
  Node_Id Original;
  Union_Id Fields[5];
};

// Node ids 0 (Empty) and 1 (Error) are reserved.
std::vector<Node_Record> &Nodes() {
  static std::vector<Node_Record> N(2, Node_Record{Sinfo::Node_Kind::N_Unused_At_Start, false,
                                                   Types::No_Location, Types::Empty,
                                                   {0, 0, 0, 0, 0}});
  return N;
}

Node_Record &Rec(Node_Id N) {
  Types::Assert(N >= Types::First_Node_Id && static_cast<std::size_t>(N) < Nodes().size(),
                "node id outside the node table");
  return Nodes()[static_cast<std::size_t>(N)];
}

}  // namespace

bool Present(Node_Id N) { return N >= Types::First_Node_Id && static_cast<std::size_t>(N) < Nodes().size(); }

Node_Id New_Node(Sinfo::Node_Kind K, Source_Ptr Loc) {
  const Node_Id Id = static_cast<Node_Id>(Nodes().size());
  Nodes().push_back(Node_Record{K, false, Loc, Id, {0, 0, 0, 0, 0}});
  return Id;
}

void Set_Original_Node(Node_Id Node, Node_Id Original) { Rec(Node).Original = Original; }
void Set_Comes_From_Source(Node_Id Node, bool Value) { Rec(Node).From_Source = Value; }

Source_Ptr Sloc(Node_Id Node) { return Rec(Node).Loc; }
Node_Id Original_Node(Node_Id Node) { return Rec(Node).Original; }
Sinfo::Node_Kind Nkind(Node_Id Node) { return Rec(Node).Kind; }
bool Nkind_In(Node_Id Node, Sinfo::Node_Kind K1, Sinfo::Node_Kind K2) {
  const Sinfo::Node_Kind K = Nkind(Node);
  return K == K1 || K == K2;
}
bool Comes_From_Source(Node_Id Node) { return Rec(Node).From_Source; }

namespace Unchecked_Access {
Union_Id Field1(Node_Id Node) { return Rec(Node).Fields[0]; }
Union_Id Field2(Node_Id Node) { return Rec(Node).Fields[1]; }
Union_Id Field3(Node_Id Node) { return Rec(Node).Fields[2]; }
Union_Id Field4(Node_Id Node) { return Rec(Node).Fields[3]; }
Union_Id Field5(Node_Id Node) { return Rec(Node).Fields[4]; }
void Set_Field(Node_Id Node, int Field, Union_Id Value) {
  Types::Assert(Field >= 1 && Field <= 5, "field number out of range");
  Rec(Node).Fields[Field - 1] = Value;
}
}  // namespace Unchecked_Access

bool Is_Syntactic_Field(Sinfo::Node_Kind K, int F) {
  using Sinfo::Node_Kind;
  switch (K) {
    case Node_Kind::N_Op_And:
    case Node_Kind::N_Op_Or:
      return F == 2 || F == 3;
    case Node_Kind::N_Op_Not:
      return F == 3;
    case Node_Kind::N_Expanded_Name:
      return F == 1 || F == 2;
    default:
      return false;
  }
}

}  // namespace Atree

