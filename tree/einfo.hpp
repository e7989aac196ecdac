#pragma once
// Entities: the kinds of entities and their classes, the attributes stored in
// the fields and flags of an entity, and the attributes derived from them.
//
// An entity is a node of one of the entity kinds with its six extension
// nodes; its kind (Ekind) is the kind byte of its first extension node. The
// kinds, the class tests and the stored attributes with their preconditions
// are generated from tree/data/entity_*.txt. A failed precondition raises the
// assertion failure of the node store and changes nothing.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"

namespace Einfo {

using Types::Elist_Id;
using Types::Entity_Id;
using Types::List_Id;
using Types::Node_Id;

// 78 entity kinds; every class is a run of consecutive positions.
enum class Entity_Kind : std::uint8_t {
#define ZORV_ENTITY_KIND_LITERALS
#include "tree/einfo_attributes.inc"
};

inline constexpr int Entity_Kind_Count = 78;
static_assert(static_cast<int>(Entity_Kind::E_Subprogram_Body) == Entity_Kind_Count - 1);

enum class Float_Rep_Kind { IEEE_Binary, AAMP };
using Mechanism_Type = Types::Int;

enum class Component_Alignment_Kind {
  Calign_Default,
  Calign_Component_Size,
  Calign_Component_Size_4,
  Calign_Storage_Unit
};

constexpr bool Is_Type_Kind(Entity_Kind K) { return K >= Entity_Kind(13) && K <= Entity_Kind(55); }

Entity_Kind Ekind(Entity_Id E);
void Set_Ekind(Entity_Id E, Entity_Kind K);

// The class tests and the stored attributes.
#include "tree/einfo_attributes.inc"

// The kind's literal in capital letters ("E_RECORD_TYPE").
constexpr const char *Image(Entity_Kind K) { return Entity_Kind_Image[static_cast<int>(K)]; }

// Whether the kind is always its own base type.
extern const std::array<bool, Entity_Kind_Count> Entity_Is_Base_Type;

bool Is_Ghost_Entity(Entity_Id Id);

// An expanded name, identifier or operator symbol, or an attribute reference
// whose attribute names an entity.
bool Is_Entity_Name(Node_Id N);

// Type navigation.
bool Is_Base_Type(Entity_Id Id);
Entity_Id Base_Type(Entity_Id Id);
Entity_Id Implementation_Base_Type(Entity_Id Id);
Entity_Id Root_Type(Entity_Id Id);
Entity_Id Underlying_Type(Entity_Id Id);
Entity_Id Designated_Type(Entity_Id Id);
Entity_Id Get_Full_View(Entity_Id T);
bool Has_Non_Limited_View(Entity_Id Id);
int Number_Dimensions(Entity_Id T);
bool Is_String_Type(Entity_Id T);
bool Is_Boolean_Type(Entity_Id T);
bool Is_Protected_Component(Entity_Id Id);

// Representation items.
Node_Id Get_Attribute_Definition_Clause(Entity_Id E, int Id);
Node_Id Address_Clause(Entity_Id Id);
Node_Id Alignment_Clause(Entity_Id Id);
Node_Id Size_Clause(Entity_Id Id);
Node_Id Stream_Size_Clause(Entity_Id Id);
Node_Id Get_Record_Representation_Clause(Entity_Id E);
bool Present_In_Rep_Item(Entity_Id E, Node_Id N);
void Record_Rep_Item(Entity_Id E, Node_Id N);

// Entity chains.
void Append_Entity(Entity_Id Id, Entity_Id Scop);
Entity_Id First_Formal(Entity_Id Id);
Entity_Id Next_Formal(Entity_Id Id);
Node_Id Declaration_Node(Entity_Id Id);

// Warning suppression; asking records that the setting was used.
bool Has_Warnings_Off(Entity_Id E);
bool Has_Unmodified(Entity_Id E);
bool Has_Unreferenced(Entity_Id E);

bool Is_Atomic_Or_VFA(Entity_Id Id);
bool Is_Dynamic_Scope(Entity_Id Id);
Node_Id Type_Low_Bound(Entity_Id Id);
Node_Id Type_High_Bound(Entity_Id Id);
Entity_Id First_Component(Entity_Id Id);
Entity_Id First_Component_Or_Discriminant(Entity_Id Id);
Entity_Id Next_Component(Entity_Id Id);
Entity_Id Next_Component_Or_Discriminant(Entity_Id Id);
Entity_Id Next_Discriminant(Entity_Id Id);
Node_Id Next_Index(Node_Id Id);
Entity_Id Next_Stored_Discriminant(Entity_Id Id);
// The kind of the subtypes of a type kind; Program_Error for a kind without.
Entity_Kind Subtype_Kind(Entity_Kind K);
Entity_Id Last_Formal(Entity_Id Id);
int Number_Formals(Entity_Id Id);
Entity_Id Next_Formal_With_Extras(Entity_Id Id);
bool Has_Entries(Entity_Id Id);
int Number_Entries(Entity_Id Id);
Entity_Id Next_Literal(Entity_Id Id);
Entity_Kind Parameter_Mode(Entity_Id Id);
bool Has_DIC(Entity_Id Id);
bool Has_Invariants(Entity_Id Id);
bool Is_Controlled_Active(Entity_Id Id);
bool Is_Constant_Object(Entity_Id Id);
bool Is_Discriminal(Entity_Id Id);
bool Is_Prival(Entity_Id Id);
bool Is_Packed_Array(Entity_Id Id);
bool Is_Package_Or_Generic_Package(Entity_Id Id);
bool Is_Wrapper_Package(Entity_Id Id);
bool Is_Protected_Record_Type(Entity_Id Id);
bool Is_Task_Record_Type(Entity_Id Id);
bool Is_Standard_Character_Type(Entity_Id T);
bool Has_Attach_Handler(Entity_Id Id);
bool Has_Interrupt_Handler(Entity_Id Id);
Entity_Id Entry_Index_Type(Entity_Id Id);
Elist_Id Primitive_Operations(Entity_Id Id);
Entity_Id First_Formal_With_Extras(Entity_Id Id);
Uintp::Uint Scope_Depth(Entity_Id Id);
bool Scope_Depth_Set(Entity_Id Id);
Node_Id DIC_Procedure(Entity_Id Id);
Node_Id Invariant_Procedure(Entity_Id Id);
Node_Id Partial_Invariant_Procedure(Entity_Id Id);
Node_Id Predicate_Function(Entity_Id Id);
Node_Id Predicate_Function_M(Entity_Id Id);
// The setters put V at the head of the type's support subprograms; one of
// the same role already there raises Program_Error.
void Set_DIC_Procedure(Entity_Id Id, Entity_Id V);
void Set_Invariant_Procedure(Entity_Id Id, Entity_Id V);
void Set_Partial_Invariant_Procedure(Entity_Id Id, Entity_Id V);
void Set_Predicate_Function(Entity_Id Id, Entity_Id V);
void Set_Predicate_Function_M(Entity_Id Id, Entity_Id V);
// Whether the declaration of abstract state State_Id names the option.
bool Has_Option(Entity_Id State_Id, Types::Name_Id Option_Nam);
bool Is_Null_State(Entity_Id Id);
bool Is_External_State(Entity_Id Id);
bool Is_Synchronized_State(Entity_Id Id);
bool Has_Null_Abstract_State(Entity_Id Id);
bool Has_Non_Null_Abstract_State(Entity_Id Id);
bool Has_Foreign_Convention(Entity_Id Id);
bool Is_Finalizer(Entity_Id Id);
// The pragma of that identifier (Snames::Pragma_Id) that applies to E: the
// contract's lists for the contract pragmas, else the representation items.
Node_Id Get_Pragma(Entity_Id E, int Id);
bool Is_Protected_Interface(Entity_Id Id);
bool Is_Task_Interface(Entity_Id Id);
bool Is_Synchronized_Interface(Entity_Id Id);
bool Has_Null_Visible_Refinement(Entity_Id Id);
bool Has_Non_Null_Visible_Refinement(Entity_Id Id);
Elist_Id Partial_Refinement_Constituents(Entity_Id Id);
// Step a variable along its chain with the function of the same name.
void Proc_Next_Component(Entity_Id *N);
void Proc_Next_Component_Or_Discriminant(Entity_Id *N);
void Proc_Next_Discriminant(Entity_Id *N);
void Proc_Next_Formal(Entity_Id *N);
void Proc_Next_Formal_With_Extras(Entity_Id *N);
void Proc_Next_Index(Node_Id *N);
void Proc_Next_Inlined_Subprogram(Entity_Id *N);
void Proc_Next_Literal(Entity_Id *N);
void Proc_Next_Stored_Discriminant(Entity_Id *N);
bool Is_Standard_String_Type(Entity_Id T);

// Representation attributes: the initialisers write the fields without the
// kind checks of the setters.
void Init_Alignment(Entity_Id Id);
void Init_Alignment(Entity_Id Id, Types::Int V);
void Init_Component_Bit_Offset(Entity_Id Id);
void Init_Component_Bit_Offset(Entity_Id Id, Types::Int V);
void Init_Component_Size(Entity_Id Id);
void Init_Component_Size(Entity_Id Id, Types::Int V);
void Init_Digits_Value(Entity_Id Id);
void Init_Digits_Value(Entity_Id Id, Types::Int V);
void Init_Esize(Entity_Id Id);
void Init_Esize(Entity_Id Id, Types::Int V);
void Init_Normalized_First_Bit(Entity_Id Id);
void Init_Normalized_First_Bit(Entity_Id Id, Types::Int V);
void Init_Normalized_Position(Entity_Id Id);
void Init_Normalized_Position(Entity_Id Id, Types::Int V);
void Init_Normalized_Position_Max(Entity_Id Id);
void Init_Normalized_Position_Max(Entity_Id Id, Types::Int V);
void Init_RM_Size(Entity_Id Id);
void Init_RM_Size(Entity_Id Id, Types::Int V);
void Init_Component_Location(Entity_Id Id);
void Init_Object_Size_Align(Entity_Id Id);
void Init_Size(Entity_Id Id, Types::Int V);
void Init_Size_Align(Entity_Id Id);

bool Known_Alignment(Entity_Id E);
bool Known_Component_Bit_Offset(Entity_Id E);
bool Known_Component_Size(Entity_Id E);
bool Known_Esize(Entity_Id E);
bool Known_Normalized_First_Bit(Entity_Id E);
bool Known_Normalized_Position(Entity_Id E);
bool Known_Normalized_Position_Max(Entity_Id E);
bool Known_RM_Size(Entity_Id E);
bool Known_Static_Component_Bit_Offset(Entity_Id E);
bool Known_Static_Component_Size(Entity_Id E);
bool Known_Static_Esize(Entity_Id E);
bool Known_Static_Normalized_First_Bit(Entity_Id E);
bool Known_Static_Normalized_Position(Entity_Id E);
bool Known_Static_Normalized_Position_Max(Entity_Id E);
bool Known_Static_RM_Size(Entity_Id E);
bool Unknown_Alignment(Entity_Id E);
bool Unknown_Component_Bit_Offset(Entity_Id E);
bool Unknown_Component_Size(Entity_Id E);
bool Unknown_Esize(Entity_Id E);
bool Unknown_Normalized_First_Bit(Entity_Id E);
bool Unknown_Normalized_Position(Entity_Id E);
bool Unknown_Normalized_Position_Max(Entity_Id E);
bool Unknown_RM_Size(Entity_Id E);

Component_Alignment_Kind Component_Alignment(Entity_Id Id);
void Set_Component_Alignment(Entity_Id Id, Component_Alignment_Kind V);

// Floating-point model attributes of a floating-point type.
Uintp::Uint Machine_Radix_Value(Entity_Id Id);
Uintp::Uint Machine_Mantissa_Value(Entity_Id Id);
Uintp::Uint Machine_Emax_Value(Entity_Id Id);
Uintp::Uint Machine_Emin_Value(Entity_Id Id);
Uintp::Uint Model_Mantissa_Value(Entity_Id Id);
Uintp::Uint Model_Emin_Value(Entity_Id Id);
Uintp::Uint Safe_Emax_Value(Entity_Id Id);
Urealp::Ureal Model_Epsilon_Value(Entity_Id Id);
Urealp::Ureal Model_Small_Value(Entity_Id Id);
Urealp::Ureal Safe_Last_Value(Entity_Id Id);
Urealp::Ureal Safe_First_Value(Entity_Id Id);
Uintp::Uint Aft_Value(Entity_Id Id);

// Debugging printers.
void Write_Entity_Flags(Entity_Id Id, std::string_view Prefix);
void Write_Entity_Info(Entity_Id Id, std::string_view Prefix);
#include "tree/einfo_printer_decls.inc"

}  // namespace Einfo
