#pragma once
// Lists of nodes.

#include "core/types.hpp"

namespace Nlists {

// The first element of a list; Empty for an empty or absent list.
Types::Node_Id First(Types::List_Id List);
// The element after Node in its list; Empty at the end.
Types::Node_Id Next(Types::Node_Id Node);

}  // namespace Nlists
