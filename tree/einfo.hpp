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

}  // namespace Einfo
