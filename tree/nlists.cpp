#include "tree/nlists.hpp"

#include "tree/atree.hpp"

namespace Nlists {

// No list is ever built: every list is empty.
Types::Node_Id First(Types::List_Id) { return Types::Empty; }

Types::Node_Id Next(Types::Node_Id Node) {
  Types::Assert(Atree::Present(Node), "node id outside the node table");
  return Types::Empty;
}

}  // namespace Nlists
