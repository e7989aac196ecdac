#pragma once
// Node kinds and the typed fields of syntax nodes that the shared units
// read.

#include <cstdint>

#include "core/types.hpp"

namespace Sinfo {

enum class Node_Kind : std::uint8_t {
  N_Unused_At_Start,
  N_Identifier,
  N_Expanded_Name,
  N_Op_And,
  N_Op_Or,
  N_Op_Not,
  N_Defining_Identifier
};

// The left operand (field 2) of a binary operator node.
Types::Node_Id Left_Opnd(Types::Node_Id N);
// The right operand (field 3) of a unary or binary operator node.
Types::Node_Id Right_Opnd(Types::Node_Id N);
// The type entity (field 5) of an expression node.
Types::Node_Id Etype(Types::Node_Id N);

}  // namespace Sinfo
