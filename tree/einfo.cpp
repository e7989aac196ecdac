#include "tree/einfo.hpp"

#include <vector>

#include "tree/atree.hpp"

namespace Einfo {

namespace {
// The entity kind of every node that is an entity, indexed by node id.
std::vector<Entity_Kind> &Kinds() {
  static std::vector<Entity_Kind> K;
  return K;
}
}  // namespace

Entity_Kind Ekind(Types::Entity_Id Id) {
  Types::Assert(Atree::Present(Id), "node id outside the node table");
  const auto I = static_cast<std::size_t>(Id);
  return I < Kinds().size() ? Kinds()[I] : Entity_Kind::E_Void;
}

void Set_Ekind(Types::Entity_Id Id, Entity_Kind K) {
  Types::Assert(Atree::Present(Id), "node id outside the node table");
  const auto I = static_cast<std::size_t>(Id);
  if (Kinds().size() <= I) Kinds().resize(I + 1, Entity_Kind::E_Void);
  Kinds()[I] = K;
}

bool Is_Modular_Integer_Type(Types::Entity_Id Id) {
  const Entity_Kind K = Ekind(Id);
  return K == Entity_Kind::E_Modular_Integer_Type || K == Entity_Kind::E_Modular_Integer_Subtype;
}

bool Is_Array_Type(Types::Entity_Id Id) {
  const Entity_Kind K = Ekind(Id);
  return K == Entity_Kind::E_Array_Type || K == Entity_Kind::E_Array_Subtype ||
         K == Entity_Kind::E_String_Literal_Subtype;
}

}  // namespace Einfo
