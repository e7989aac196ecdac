#pragma once
// Entity attributes that the tree units read and write.
//
// An entity is a node of one of the entity kinds with its six extension
// nodes; its kind (Ekind) is the kind byte of its first extension node and
// its attributes live in the slots and flags of the node store. Only the
// attributes that the tree units name are here; the kinds named are placed in
// the class ranges that the class tests below use.

#include <cstdint>

#include "core/types.hpp"

namespace Einfo {

using Types::Entity_Id;
using Types::Node_Id;

// 78 entity kinds; the class tests are ranges of this order.
enum class Entity_Kind : std::uint8_t {
  E_Void = 0,
  // Objects (1 .. 12).
  E_Component = 1,
  E_Constant = 2,
  E_Discriminant = 3,
  E_Loop_Parameter = 4,
  E_Variable = 5,
  E_Out_Parameter = 6,
  E_In_Out_Parameter = 7,
  E_In_Parameter = 8,
  // Types (13 .. 55).
  E_Enumeration_Type = 13,
  E_Signed_Integer_Type = 17,
  E_Modular_Integer_Type = 19,
  E_Modular_Integer_Subtype = 20,
  E_Access_Type = 27,
  E_Access_Subtype = 28,
  E_Access_Subprogram_Type = 31,
  E_Access_Protected_Subprogram_Type = 32,
  E_Anonymous_Access_Protected_Subprogram_Type = 33,
  E_Anonymous_Access_Subprogram_Type = 34,
  E_Anonymous_Access_Type = 35,
  E_Array_Type = 36,
  E_Array_Subtype = 37,
  E_Class_Wide_Type = 38,
  E_Class_Wide_Subtype = 39,
  E_String_Literal_Subtype = 40,
  E_Record_Type = 41,
  E_Private_Type = 42,
  E_Private_Subtype = 43,
  E_Limited_Private_Type = 44,
  E_Limited_Private_Subtype = 45,
  E_Record_Type_With_Private = 46,
  E_Record_Subtype_With_Private = 47,
  E_Subprogram_Type = 55,
  // Overloadable entities and the rest (56 .. 77).
  E_Enumeration_Literal = 56,
  E_Function = 57,
  E_Operator = 58,
  E_Procedure = 59,
  E_Abstract_State = 60,
  E_Entry = 61,
  E_Generic_Function = 65,
  E_Generic_Procedure = 66,
  E_Generic_Package = 67,
  E_Package = 72,
  E_Package_Body = 73,
  E_Subprogram_Body = 76,
  E_Last = 77
};

inline constexpr int Entity_Kind_Count = 78;

constexpr bool Is_Type_Kind(Entity_Kind K) { return K >= Entity_Kind(13) && K <= Entity_Kind(55); }

bool Is_Type(Entity_Id E);
bool Is_Class_Wide_Type(Entity_Id E);
bool Is_Private_Type(Entity_Id E);
bool Is_Access_Type(Entity_Id E);
bool Is_Access_Protected_Subprogram_Type(Entity_Id E);
bool Is_Array_Type(Entity_Id E);
bool Is_Modular_Integer_Type(Entity_Id E);
bool Is_Subprogram(Entity_Id E);
bool Is_Object(Entity_Id E);
// An expanded name, identifier or operator symbol, or an attribute reference
// whose attribute names an entity.
bool Is_Entity_Name(Node_Id N);

Entity_Kind Ekind(Entity_Id E);
void Set_Ekind(Entity_Id E, Entity_Kind K);

Entity_Id Base_Type(Entity_Id E);
Entity_Id Root_Type(Entity_Id E);
Entity_Id Designated_Type(Entity_Id E);
Entity_Id Directly_Designated_Type(Entity_Id E);
void Set_Directly_Designated_Type(Entity_Id E, Entity_Id Val);
Entity_Id Full_View(Entity_Id E);
void Set_Full_View(Entity_Id E, Entity_Id Val);
Node_Id First_Rep_Item(Entity_Id E);
void Set_First_Rep_Item(Entity_Id E, Node_Id Val);
Node_Id Get_Attribute_Definition_Clause(Entity_Id E, int Attribute);
Node_Id Declaration_Node(Entity_Id E);
Node_Id Associated_Node_For_Itype(Entity_Id E);
bool Is_Itype(Entity_Id E);
void Set_Is_Itype(Entity_Id E, bool Val);
Entity_Id Related_Array_Object(Entity_Id E);
Node_Id Renamed_Object(Entity_Id E);
void Set_Renamed_Object(Entity_Id E, Node_Id Val);
Entity_Id First_Subtype(Entity_Id E);
// The first formal of a subprogram: the first of its entities when that is a
// formal parameter, else Empty.
Entity_Id First_Formal(Entity_Id E);
Entity_Id First_Entity(Entity_Id E);
void Set_First_Entity(Entity_Id E, Entity_Id Val);
bool Is_Generic_Instance(Entity_Id E);
void Set_Is_Generic_Instance(Entity_Id E, bool Val);

bool Has_Aliased_Components(Entity_Id E);
void Set_Has_Aliased_Components(Entity_Id E, bool Val);
bool Is_Aliased(Entity_Id E);
void Set_Is_Aliased(Entity_Id E, bool Val);
bool Is_Atomic(Entity_Id E);
bool Is_Volatile_Full_Access(Entity_Id E);
bool Is_Frozen(Entity_Id E);
bool Is_Child_Unit(Entity_Id E);
void Set_Is_Child_Unit(Entity_Id E, bool Val);
bool Has_Warnings_Off(Entity_Id E);
void Set_Has_Warnings_Off(Entity_Id E, bool Val);
bool Is_Compilation_Unit(Entity_Id E);
void Set_Is_Compilation_Unit(Entity_Id E, bool Val);
bool Is_Checked_Ghost_Entity(Entity_Id E);
void Set_Is_Checked_Ghost_Entity(Entity_Id E, bool Val);
bool Is_Ignored_Ghost_Entity(Entity_Id E);
void Set_Is_Ignored_Ghost_Entity(Entity_Id E, bool Val);

}  // namespace Einfo
