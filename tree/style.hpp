#pragma once
// The front end's own style checks, beside the generic ones of the scanner:
// specs of bodies, index numbers of array attributes, the casing of
// references, overriding indicators and the order of subprogram bodies.
// They report through the node-based messages.

#include "core/types.hpp"

namespace Style {

using Types::Entity_Id;
using Types::Node_Id;

void Body_With_No_Spec(Node_Id N);
void Check_Array_Attribute_Index(Node_Id N, Node_Id E1, Types::Int D);
void Check_Identifier(Node_Id Ref, Node_Id Def);
void Missing_Overriding(Node_Id N, Entity_Id E);
void Subprogram_Not_In_Alpha_Order(Node_Id Name);

}  // namespace Style
