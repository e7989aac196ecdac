#include "bind/bindgen.hpp"

namespace Bindgen {

void Gen_Output_File(std::string_view Output_File_Name, std::span<const Ali::Unit_Id> Elab_Order) {
  (void)Output_File_Name;
  (void)Elab_Order;
}

} // namespace Bindgen
