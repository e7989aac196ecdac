#include "tree/sinfo.hpp"

#include "tree/atree.hpp"

namespace Sinfo {

Types::Node_Id Left_Opnd(Types::Node_Id N) {
  Types::Assert(Atree::Nkind_In(N, Node_Kind::N_Op_And, Node_Kind::N_Op_Or),
                "node kind has no Left_Opnd");
  return Atree::Unchecked_Access::Field2(N);
}

Types::Node_Id Right_Opnd(Types::Node_Id N) {
  const Node_Kind K = Atree::Nkind(N);
  Types::Assert(K == Node_Kind::N_Op_And || K == Node_Kind::N_Op_Or || K == Node_Kind::N_Op_Not,
                "node kind has no Right_Opnd");
  return Atree::Unchecked_Access::Field3(N);
}

Types::Node_Id Etype(Types::Node_Id N) {
  Types::Assert(Atree::Nkind(N) != Node_Kind::N_Unused_At_Start, "node kind has no Etype");
  return Atree::Unchecked_Access::Field5(N);
}

}  // namespace Sinfo
