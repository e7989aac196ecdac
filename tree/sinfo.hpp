#pragma once
// Node kinds: the fixed order of the kinds of syntax nodes, the classes of
// kinds tested as ranges, their printable names, the table of the general
// slots that hold syntactic parts of a node, and the named fields of syntax
// nodes that the tree units read and write.
//
// The kinds, names and the syntactic-slot table are generated from
// tree/data/node_kinds.txt.

#include <cstdint>

#include "core/types.hpp"
#include "core/uintp.hpp"

namespace Sinfo {

enum class Node_Kind : std::uint8_t {
#define ZORV_NODE_KIND_LITERALS
#include "tree/sinfo_tables.inc"
};

#include "tree/sinfo_tables.inc"

inline constexpr int Node_Kind_Count = 234;
static_assert(static_cast<int>(Node_Kind::N_Unused_At_End) == Node_Kind_Count - 1);

// The general slots Field1 .. Field5.
using Field_Num = int;

// The kind of value V, for the class tests below.
constexpr bool In_Kinds(Node_Kind K, Node_Kind First, Node_Kind Last) {
  return K >= First && K <= Last;
}

// Classes of kinds (bounds included).
constexpr bool Is_Entity_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Defining_Character_Literal, Node_Kind::N_Defining_Operator_Symbol);
}
constexpr bool Is_Expression_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Expanded_Name, Node_Kind::N_Unchecked_Type_Conversion);
}
constexpr bool Is_Typed_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Error, Node_Kind::N_Subtype_Indication);
}
constexpr bool Is_Named_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Attribute_Definition_Clause, Node_Kind::N_Op_Plus);
}
constexpr bool Is_Entity_Reference_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Expanded_Name, Node_Kind::N_Attribute_Reference);
}
constexpr bool Is_Operator_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Op_Add, Node_Kind::N_Op_Plus);
}
constexpr bool Is_Binary_Operator_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Op_Add, Node_Kind::N_Op_Shift_Right_Arithmetic);
}
constexpr bool Is_Subprogram_Specification_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Function_Specification, Node_Kind::N_Procedure_Specification);
}
constexpr bool Is_Body_Stub_Kind(Node_Kind K) {
  return In_Kinds(K, Node_Kind::N_Package_Body_Stub, Node_Kind::N_Task_Body_Stub);
}

// Whether slot F (1 .. 5) of a node of kind K holds a syntactic part.
constexpr bool Is_Syntactic_Field(Node_Kind K, Field_Num F) {
  return F >= 1 && F <= 5 && Syntactic_Fields[static_cast<int>(K)][F - 1];
}

// The kind's literal in capital letters ("N_PACKAGE_BODY").
constexpr const char *Image(Node_Kind K) { return Node_Kind_Image[static_cast<int>(K)]; }

// True when T is one of the values, compared in order.
template <typename... Kinds> constexpr bool Nkind_In(Node_Kind T, Kinds... V) {
  static_assert(sizeof...(V) >= 2 && sizeof...(V) <= 9, "Nkind_In takes two to nine kinds");
  return ((T == V) || ...);
}

// ---------------------------------------------------------------------------
// Named fields of syntax nodes. Each getter and setter checks that the node's
// kind has the field. A setter marked "sets parent" makes the node the parent
// of the node or list stored.

using Types::List_Id;
using Types::Name_Id;
using Types::Node_Id;

Name_Id Chars(Node_Id N);
void Set_Chars(Node_Id N, Name_Id Val);
Node_Id Entity(Node_Id N);
void Set_Entity(Node_Id N, Node_Id Val);
Node_Id Etype(Node_Id N);
void Set_Etype(Node_Id N, Node_Id Val);
Node_Id Identifier(Node_Id N);                  // sets parent
void Set_Identifier(Node_Id N, Node_Id Val);
Node_Id Expression(Node_Id N);                  // sets parent
void Set_Expression(Node_Id N, Node_Id Val);
Node_Id Selector_Name(Node_Id N);               // sets parent
void Set_Selector_Name(Node_Id N, Node_Id Val);
Node_Id Prefix(Node_Id N);                      // sets parent
void Set_Prefix(Node_Id N, Node_Id Val);
Node_Id Next_Rep_Item(Node_Id N);
void Set_Next_Rep_Item(Node_Id N, Node_Id Val);
Node_Id Corresponding_Stub(Node_Id N);
void Set_Corresponding_Stub(Node_Id N, Node_Id Val);
Node_Id Corresponding_Spec_Of_Stub(Node_Id N);
void Set_Corresponding_Spec_Of_Stub(Node_Id N, Node_Id Val);
Node_Id Library_Unit(Node_Id N);
void Set_Library_Unit(Node_Id N, Node_Id Val);
Node_Id Unit(Node_Id N);                        // sets parent
void Set_Unit(Node_Id N, Node_Id Val);
Node_Id Defining_Unit_Name(Node_Id N);          // sets parent
void Set_Defining_Unit_Name(Node_Id N, Node_Id Val);
Node_Id Specification(Node_Id N);               // sets parent
void Set_Specification(Node_Id N, Node_Id Val);
Node_Id Name(Node_Id N);                        // sets parent
void Set_Name(Node_Id N, Node_Id Val);
Node_Id Proper_Body(Node_Id N);                 // sets parent
void Set_Proper_Body(Node_Id N, Node_Id Val);
Node_Id Defining_Identifier(Node_Id N);         // sets parent
void Set_Defining_Identifier(Node_Id N, Node_Id Val);
List_Id Pragma_Argument_Associations(Node_Id N);  // sets parent
void Set_Pragma_Argument_Associations(Node_Id N, List_Id Val);
Node_Id Pragma_Identifier(Node_Id N);           // sets parent
void Set_Pragma_Identifier(Node_Id N, Node_Id Val);
List_Id Context_Items(Node_Id N);               // sets parent
void Set_Context_Items(Node_Id N, List_Id Val);
Node_Id Condition(Node_Id N);                   // sets parent
void Set_Condition(Node_Id N, Node_Id Val);
Node_Id Aspect_Rep_Item(Node_Id N);
void Set_Aspect_Rep_Item(Node_Id N, Node_Id Val);
Name_Id Attribute_Name(Node_Id N);
void Set_Attribute_Name(Node_Id N, Name_Id Val);
Node_Id Left_Opnd(Node_Id N);                   // sets parent
void Set_Left_Opnd(Node_Id N, Node_Id Val);
Node_Id Right_Opnd(Node_Id N);                  // sets parent
void Set_Right_Opnd(Node_Id N, Node_Id Val);
List_Id Parameter_Specifications(Node_Id N);  // sets parent
void Set_Parameter_Specifications(Node_Id N, List_Id Val);
Node_Id Scope(Node_Id N);
void Set_Scope(Node_Id N, Node_Id Val);
bool Limited_Present(Node_Id N);
void Set_Limited_Present(Node_Id N, bool Val);
bool Implicit_With(Node_Id N);
void Set_Implicit_With(Node_Id N, bool Val);
bool Is_Overloaded(Node_Id N);
void Set_Is_Overloaded(Node_Id N, bool Val);
bool Must_Not_Freeze(Node_Id N);
void Set_Must_Not_Freeze(Node_Id N, bool Val);
bool Suppress_Loop_Warnings(Node_Id N);
void Set_Suppress_Loop_Warnings(Node_Id N, bool Val);

// The name of a pragma: the name of its pragma identifier.
Name_Id Pragma_Name(Node_Id N);

}  // namespace Sinfo
