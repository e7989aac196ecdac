#include "tree/sinfo.hpp"

#include <span>

#include "tree/atree.hpp"

namespace Sinfo {

namespace UA = Atree::Unchecked_Access;
using K = Node_Kind;

namespace {

// A set of kinds: single kinds and ranges of kinds, bounds included.
struct Range {
  Node_Kind First, Last;
  constexpr Range(Node_Kind One) : First(One), Last(One) {}
  constexpr Range(Node_Kind F, Node_Kind L) : First(F), Last(L) {}
};
using Kinds = std::span<const Range>;

void Check(Node_Id N, Kinds Set) {
  const Node_Kind Kind = Atree::Nkind(N);
  for (const auto &R : Set)
    if (Kind >= R.First && Kind <= R.Last) return;
  Atree::Check_Failed(__FILE__, __LINE__, "node kind has no such field");
}

constexpr Range Named[] = {{K::N_Attribute_Definition_Clause, K::N_Op_Plus}};
constexpr Range Entity_Refs[] = {K::N_Attribute_Definition_Clause,
                         {K::N_Expanded_Name, K::N_Attribute_Reference},
                         K::N_Aspect_Specification, K::N_Freeze_Entity, K::N_Freeze_Generic_Entity};
constexpr Range Typed[] = {{K::N_Error, K::N_Subtype_Indication}};
constexpr Range Identifier_Kinds[] = {K::N_At_Clause, K::N_Enumeration_Representation_Clause,
                              K::N_Record_Representation_Clause, K::N_Block_Statement,
                              K::N_Loop_Statement, K::N_Aspect_Specification, K::N_Designator,
                              K::N_Label};
constexpr Range Expression_Kinds[] = {K::N_At_Clause, K::N_Mod_Clause, K::N_Attribute_Definition_Clause,
     K::N_Pragma_Argument_Association, K::N_Expression_With_Actions, K::N_Qualified_Expression,
     {K::N_Allocator, K::N_Delta_Aggregate}, K::N_Raise_Expression,
     {K::N_Type_Conversion, K::N_Unchecked_Type_Conversion}, K::N_Component_Declaration,
     K::N_Expression_Function, K::N_Object_Declaration, K::N_Assignment_Statement,
     K::N_Case_Statement, K::N_Code_Statement, K::N_Delay_Relative_Statement,
     K::N_Delay_Until_Statement, K::N_Free_Statement, K::N_Raise_Statement,
     K::N_Simple_Return_Statement, K::N_Aspect_Specification, K::N_Case_Expression_Alternative,
     K::N_Component_Association, K::N_Discriminant_Association, K::N_Discriminant_Specification,
     K::N_Exception_Declaration, K::N_Iterated_Component_Association,
     K::N_Modular_Type_Definition, K::N_Number_Declaration, K::N_Parameter_Specification};
constexpr Range Selector_Kinds[] = {K::N_Expanded_Name, K::N_Selected_Component, K::N_Generic_Association,
                            K::N_Parameter_Association};
constexpr Range Prefix_Kinds[] = {K::N_Expanded_Name, K::N_Attribute_Reference, K::N_Explicit_Dereference,
                          K::N_Indexed_Component, {K::N_Reference, K::N_Slice}};
constexpr Range Rep_Item_Kinds[] = {K::N_Enumeration_Representation_Clause,
                            K::N_Record_Representation_Clause, K::N_Attribute_Definition_Clause,
                            K::N_Aspect_Specification, K::N_Pragma};
constexpr Range Stub_Kinds[] = {{K::N_Package_Body_Stub, K::N_Task_Body_Stub}};
constexpr Range Library_Unit_Kinds[] = {{K::N_Package_Body_Stub, K::N_Task_Body_Stub},
                                K::N_Compilation_Unit, K::N_With_Clause};
constexpr Range Defining_Unit_Name_Kinds[] = {K::N_Function_Specification, K::N_Procedure_Specification,
     {K::N_Function_Instantiation, K::N_Package_Body}, K::N_Package_Renaming_Declaration,
     {K::N_Generic_Function_Renaming_Declaration, K::N_Generic_Procedure_Renaming_Declaration},
     K::N_Package_Specification};
constexpr Range Specification_Kinds[] = {K::N_Expression_Function, K::N_Subprogram_Body_Stub, K::N_Subprogram_Body,
     K::N_Package_Declaration, K::N_Subprogram_Declaration, K::N_Generic_Package_Declaration,
     K::N_Generic_Subprogram_Declaration, K::N_Subprogram_Renaming_Declaration,
     K::N_Formal_Abstract_Subprogram_Declaration, K::N_Formal_Concrete_Subprogram_Declaration,
     K::N_Abstract_Subprogram_Declaration};
constexpr Range Name_Kinds[] = {K::N_Attribute_Definition_Clause, K::N_Function_Call, K::N_Procedure_Call_Statement,
     K::N_Raise_Expression, K::N_Iterator_Specification,
     {K::N_Function_Instantiation, K::N_Package_Instantiation},
     {K::N_Exception_Renaming_Declaration, K::N_Generic_Procedure_Renaming_Declaration},
     K::N_Assignment_Statement, K::N_Entry_Call_Statement, K::N_Goto_Statement,
     K::N_Raise_Statement, K::N_Requeue_Statement, K::N_Exit_Statement,
     K::N_Defining_Program_Unit_Name, K::N_Designator, K::N_Formal_Package_Declaration,
     K::N_Subunit, K::N_Variant_Part, K::N_With_Clause};
constexpr Range Defining_Identifier_Kinds[] = {K::N_Component_Declaration, K::N_Entry_Declaration,
     {K::N_Formal_Object_Declaration, K::N_Subtype_Declaration},
     {K::N_Task_Type_Declaration, K::N_Protected_Body_Stub}, K::N_Task_Body_Stub,
     {K::N_Protected_Body, K::N_Implicit_Label_Declaration}, K::N_Single_Task_Declaration,
     K::N_Exception_Renaming_Declaration, K::N_Object_Renaming_Declaration,
     K::N_Defining_Program_Unit_Name, K::N_Discriminant_Specification, K::N_Entry_Body,
     K::N_Entry_Index_Specification, K::N_Exception_Declaration, K::N_Formal_Package_Declaration,
     K::N_Iterated_Component_Association, K::N_Number_Declaration, K::N_Parameter_Specification,
     K::N_Single_Protected_Declaration};
constexpr Range Condition_Kinds[] = {{K::N_Raise_Constraint_Error, K::N_Raise_Storage_Error},
                             K::N_Quantified_Expression,
                             {K::N_Exit_Statement, K::N_Terminate_Alternative}};
constexpr Range Left_Opnd_Kinds[] = {{K::N_Op_Add, K::N_Op_Shift_Right_Arithmetic}, {K::N_In, K::N_Or_Else}};
constexpr Range Right_Opnd_Kinds[] = {{K::N_Op_Add, K::N_Op_Plus}, {K::N_In, K::N_Or_Else}};
constexpr Range Parameter_Kinds[] = {K::N_Entry_Declaration,
                                     {K::N_Function_Specification, K::N_Access_Procedure_Definition},
                                     K::N_Accept_Statement, K::N_Entry_Body_Formal_Part};
constexpr Range Entities[] = {{K::N_Defining_Character_Literal, K::N_Defining_Operator_Symbol}};
constexpr Range Limited_Present_Kinds[] = {K::N_Private_Extension_Declaration, K::N_Private_Type_Declaration,
                                   K::N_Derived_Type_Definition, K::N_Formal_Derived_Type_Definition,
                                   K::N_Formal_Private_Type_Definition, K::N_Record_Definition,
                                   K::N_With_Clause};
constexpr Range Expressions[] = {{K::N_Expanded_Name, K::N_Unchecked_Type_Conversion}};
constexpr Range Freezable[] = {{K::N_Expanded_Name, K::N_Subtype_Indication}};

constexpr Range Only_N_Aspect_Specification[] = {K::N_Aspect_Specification};
constexpr Range Only_N_Attribute_Reference[] = {K::N_Attribute_Reference};
constexpr Range Only_N_Compilation_Unit[] = {K::N_Compilation_Unit};
constexpr Range Only_N_Loop_Statement[] = {K::N_Loop_Statement};
constexpr Range Only_N_Pragma[] = {K::N_Pragma};
constexpr Range Only_N_Subunit[] = {K::N_Subunit};
constexpr Range Only_N_With_Clause[] = {K::N_With_Clause};

}  // namespace

// clang-format off
#define ZORV_FIELD(Type, Field, Set, Get, Store)                                       \
  Type Field(Node_Id N) { Check(N, Set); return UA::Get(N); }                          \
  void Set_##Field(Node_Id N, Type Val) { Check(N, Set); UA::Store(N, Val); }

ZORV_FIELD(Name_Id, Chars, Named, Name1, Set_Name1)
ZORV_FIELD(Node_Id, Entity, Entity_Refs, Node4, Set_Node4)
ZORV_FIELD(Node_Id, Etype, Typed, Node5, Set_Node5)
ZORV_FIELD(Node_Id, Identifier, Identifier_Kinds, Node1, Set_Node1_With_Parent)
ZORV_FIELD(Node_Id, Expression, Expression_Kinds, Node3, Set_Node3_With_Parent)
ZORV_FIELD(Node_Id, Selector_Name, Selector_Kinds, Node2, Set_Node2_With_Parent)
ZORV_FIELD(Node_Id, Prefix, Prefix_Kinds, Node3, Set_Node3_With_Parent)
ZORV_FIELD(Node_Id, Next_Rep_Item, Rep_Item_Kinds, Node5, Set_Node5)
ZORV_FIELD(Node_Id, Corresponding_Stub, Only_N_Subunit, Node3, Set_Node3)
ZORV_FIELD(Node_Id, Corresponding_Spec_Of_Stub, Stub_Kinds, Node2, Set_Node2)
ZORV_FIELD(Node_Id, Library_Unit, Library_Unit_Kinds, Node4, Set_Node4)
ZORV_FIELD(Node_Id, Unit, Only_N_Compilation_Unit, Node2, Set_Node2_With_Parent)
ZORV_FIELD(Node_Id, Defining_Unit_Name, Defining_Unit_Name_Kinds, Node1, Set_Node1_With_Parent)
ZORV_FIELD(Node_Id, Specification, Specification_Kinds, Node1, Set_Node1_With_Parent)
ZORV_FIELD(Node_Id, Name, Name_Kinds, Node2, Set_Node2_With_Parent)
ZORV_FIELD(Node_Id, Proper_Body, Only_N_Subunit, Node1, Set_Node1_With_Parent)
ZORV_FIELD(Node_Id, Defining_Identifier, Defining_Identifier_Kinds, Node1, Set_Node1_With_Parent)
ZORV_FIELD(List_Id, Pragma_Argument_Associations, Only_N_Pragma, List2, Set_List2_With_Parent)
ZORV_FIELD(Node_Id, Pragma_Identifier, Only_N_Pragma, Node4, Set_Node4_With_Parent)
ZORV_FIELD(List_Id, Context_Items, Only_N_Compilation_Unit, List1, Set_List1_With_Parent)
ZORV_FIELD(Node_Id, Condition, Condition_Kinds, Node1, Set_Node1_With_Parent)
ZORV_FIELD(Node_Id, Aspect_Rep_Item, Only_N_Aspect_Specification, Node2, Set_Node2)
ZORV_FIELD(Name_Id, Attribute_Name, Only_N_Attribute_Reference, Name2, Set_Name2)
ZORV_FIELD(Node_Id, Left_Opnd, Left_Opnd_Kinds, Node2, Set_Node2_With_Parent)
ZORV_FIELD(Node_Id, Right_Opnd, Right_Opnd_Kinds, Node3, Set_Node3_With_Parent)
ZORV_FIELD(List_Id, Parameter_Specifications, Parameter_Kinds, List3, Set_List3_With_Parent)
ZORV_FIELD(Node_Id, Scope, Entities, Node3, Set_Node3)
ZORV_FIELD(bool, Limited_Present, Limited_Present_Kinds, Flag17, Set_Flag17)
ZORV_FIELD(bool, Implicit_With, Only_N_With_Clause, Flag16, Set_Flag16)
ZORV_FIELD(bool, Is_Overloaded, Expressions, Flag5, Set_Flag5)
ZORV_FIELD(bool, Must_Not_Freeze, Freezable, Flag8, Set_Flag8)
ZORV_FIELD(bool, Suppress_Loop_Warnings, Only_N_Loop_Statement, Flag17, Set_Flag17)
#undef ZORV_FIELD
// clang-format on

Name_Id Pragma_Name(Node_Id N) { return Chars(Pragma_Identifier(N)); }

}  // namespace Sinfo
