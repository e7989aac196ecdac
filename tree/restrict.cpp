#include "tree/restrict.hpp"

namespace Restrict {
bool Restriction_Check_Required(Rident::Restriction_Id) { return false; }
}  // namespace Restrict
