// Elaboration order of the partition (first version: the order of the units
// table, without the rules).

#include "bind/binde.hpp"

namespace Binde {

void Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order, File_Name_Type First_Main_Lib_File) {
  (void)First_Main_Lib_File;
  for (Unit_Id U = Ali::Units.First; U <= Ali::Units.Last(); ++U) {
    Elab_Order.Append(U);
    Ali::Units[U].Elab_Position = static_cast<Nat>(Elab_Order.Last());
  }
}

} // namespace Binde
