#pragma once
// The aspects that a declaration or body may carry in an aspect
// specification: their constant properties, indexed by Aspect_Id, and for
// every node that has aspect specifications its list of them, kept in a hash
// table keyed by the node (the node's has_aspects bit marks it).
//
// The identifiers and their properties are generated from
// tree/data/aspects.txt.

#include <cstdint>

#include "core/snames.hpp"
#include "core/types.hpp"
#include "tree/sinfo.hpp"

namespace Aspects {

using Types::Entity_Id;
using Types::List_Id;
using Types::Name_Id;
using Types::Node_Id;

enum Aspect_Id : std::uint8_t {
#define ZORV_ASPECT_LITERALS
#include "tree/aspects_tables.inc"
};
inline constexpr int Aspect_Id_Count = 125;
static_assert(Aspect_Volatile_Full_Access == Aspect_Id_Count - 1);

enum class Aspect_Expression : std::uint8_t { Expression, Name, Optional_Expression, Optional_Name };
enum class Delay_Type : std::uint8_t { Always_Delay, Never_Delay, Rep_Aspect };

#include "tree/aspects_tables.inc"

using Sinfo::Has_Aspect_Specifications_Flag;

// Start-up: the hash tables made empty and the aspect names entered.
void Start_Up();

bool Permits_Aspect_Specifications(Node_Id N);
List_Id Aspect_Specifications(Node_Id N);
void Set_Aspect_Specifications(Node_Id N, List_Id L);
void Set_Aspect_Specifications_No_Check(Node_Id N, List_Id L);
void Remove_Aspects(Node_Id N);
void Move_Aspects(Node_Id From, Node_Id To);
void Move_Or_Merge_Aspects(Node_Id From, Node_Id To);
void Exchange_Aspects(Node_Id N1, Node_Id N2);
bool Aspects_On_Body_Or_Stub_OK(Node_Id N);
// The aspect of a name (No_Aspect for any other name), or, given an
// N_Aspect_Specification node, the aspect of the name of its identifier; the
// band of the id tells which.
Aspect_Id Get_Aspect_Id(Types::Union_Id Name_Or_Aspect);
bool Same_Aspect(Aspect_Id A1, Aspect_Id A2);
Node_Id Find_Aspect(Entity_Id Id, Aspect_Id A);
Node_Id Find_Value_Of_Aspect(Entity_Id Id, Aspect_Id A);
bool Has_Aspect(Entity_Id Id, Aspect_Id A);
void Tree_Write();
void Tree_Read();

}  // namespace Aspects
