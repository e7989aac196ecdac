#pragma once
// Node kinds: the fixed order of the kinds of syntax nodes, the classes of
// kinds tested as ranges, their printable names, the table of the general
// slots that hold syntactic parts of a node, and the named fields of syntax
// nodes that the tree units read and write.
//
// The kinds, names and the syntactic-slot table are generated from
// tree/data/node_kinds.txt.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"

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
// Named fields of syntax nodes, generated from tree/data/syntax_fields.txt.
// Each getter and setter checks that the node's kind has the field before it
// touches the slot. A setter marked "sets parent" makes the node the parent
// of the node or list stored (unless it is Empty, Error, No_List or
// Error_List); every other setter stores its value as it is.

using Types::Elist_Id;
using Types::Entity_Id;
using Types::List_Id;
using Types::Name_Id;
using Types::Node_Id;
using Types::Source_Ptr;
using Types::String_Id;

#include "tree/sinfo_fields.inc"

// ---------------------------------------------------------------------------
// Pragma name mapping: a pragma named Key is treated as a pragma named Value.

struct Name_Pair {
  Name_Id Key;
  Name_Id Value;
};

inline constexpr int Pragma_Map_Size = 100;
inline Name_Pair Pragma_Map[Pragma_Map_Size + 1] = {};  // entries 1 .. Last_Pair
inline int Last_Pair = 0;

// Raised by the mapping that would be one too many; the map is unchanged.
struct Too_Many_Pragma_Mappings : std::runtime_error {
  explicit Too_Many_Pragma_Mappings(const std::string &Where)
      : std::runtime_error("SINFO.TOO_MANY_PRAGMA_MAPPINGS: " + Where) {}
};

// Adds an entry; a second mapping of one name is never found.
void Map_Pragma_Name(Name_Id From, Name_Id To);
// The name of pragma N as written.
Name_Id Pragma_Name_Unmapped(Node_Id N);
// The name of pragma N after one step of the mapping.
Name_Id Pragma_Name(Node_Id N);

// The end of a case or if statement: its location plus its stored span, or
// No_Location when the span is No_Uint.
Source_Ptr End_Location(Node_Id N);
void Set_End_Location(Node_Id N, Source_Ptr S);

// Installs the queries through which the scanner's style checks read the
// tree (called once at start-up by the node store).
void Install_Style_Queries();

// The expression of a pragma argument association; any other node itself.
Node_Id Get_Pragma_Arg(Node_Id Arg);

// Step a node variable along its chain: *N becomes the field of that name
// of *N, with the field's kind check.
void Next_Entity(Node_Id *N);
void Next_Named_Actual(Node_Id *N);
void Next_Rep_Item(Node_Id *N);
void Next_Use_Clause(Node_Id *N);

}  // namespace Sinfo
