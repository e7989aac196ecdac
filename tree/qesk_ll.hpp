#pragma once
// The side table that links syntax-tree nodes to nodes of the
// static-analysis intermediate language, and the contract-only bodies built
// for subprograms. Nothing in the tools fills or reads it; registering it
// makes a copied node inherit the intermediate-language node of its source.

#include "core/types.hpp"

namespace Qesk_LL {

using Types::Node_Id;

void Initialize();
Node_Id Get_QESK_Node(Node_Id N);
void Set_QESK_Node(Node_Id N, Node_Id Value);
void Copy_QESK_Node(Node_Id Target, Node_Id Source);
Node_Id Get_Contract_Only_Body(Node_Id E);
void Set_Contract_Only_Body(Node_Id Node, Node_Id Value);
bool Is_Contract_Only_Body(Node_Id E);
void Set_Is_Contract_Only_Body(Node_Id E);

}  // namespace Qesk_LL
