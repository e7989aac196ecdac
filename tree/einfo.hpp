#pragma once
// Entity attributes that the shared units read.

#include <cstdint>

#include "core/types.hpp"

namespace Einfo {

enum class Entity_Kind : std::uint8_t {
  E_Void,
  E_Modular_Integer_Type,
  E_Modular_Integer_Subtype,
  E_Array_Type,
  E_Array_Subtype,
  E_String_Literal_Subtype
};

Entity_Kind Ekind(Types::Entity_Id Id);
void Set_Ekind(Types::Entity_Id Id, Entity_Kind K);

bool Is_Modular_Integer_Type(Types::Entity_Id Id);
bool Is_Array_Type(Types::Entity_Id Id);

}  // namespace Einfo
