/*
 * Saves and restores the standard entities as one fixed sequence of values with no tags or names.
 * Both functions walk the same two pointer tables, so saved and restored order agree. The sequence
 * is the entity array, the first table, the float types ended by Empty, then the second table.
 */
#include "core/stand.hpp"

#include "core/elists.hpp"
#include "core/tree_io.hpp"

namespace Stand {

namespace {

// The order here is the stream order; moving an entry makes existing tree files load into the
// wrong variables.
Types::Int *const Single_Ids[] = {
    &Standard_Package_Node,  &Last_Standard_Node_Id,  &Last_Standard_List_Id,
    &Boolean_Literals[0],    &Boolean_Literals[1],    &Standard_Void_Type,
    &Standard_Exception_Type, &Standard_A_String,     &Standard_A_Char,
    &Standard_Debug_Renaming_Type,
};

Types::Int *const Entity_Ids[] = {
      &Any_Id,
      &Any_Type,
      &Any_Access,
      &Any_Array,
      &Any_Boolean,
      &Any_Character,
      &Any_Composite,
      &Any_Discrete,
      &Any_Fixed,
      &Any_Integer,
      &Any_Modular,
      &Any_Numeric,
      &Any_Real,
      &Any_Scalar,
      &Any_String,
      &Raise_Type,
      &Universal_Integer,
      &Universal_Real,
      &Universal_Fixed,
      &Standard_Integer_8,
      &Standard_Integer_16,
      &Standard_Integer_32,
      &Standard_Integer_64,
      &Standard_Short_Short_Unsigned,
      &Standard_Short_Unsigned,
      &Standard_Unsigned,
      &Standard_Long_Unsigned,
      &Standard_Long_Long_Unsigned,
      &Standard_Unsigned_64,
      &Abort_Signal,
      &Standard_Op_Rotate_Left,
      &Standard_Op_Rotate_Right,
      &Standard_Op_Shift_Left,
      &Standard_Op_Shift_Right,
      &Standard_Op_Shift_Right_Arithmetic,
};
// Catches an entry dropped or added by accident, but not two swapped entries.
static_assert(std::size(Entity_Ids) == 35);

}  // namespace

void Tree_Write() {
  Tree_Io::Tree_Write_Data(Standard_Entity, static_cast<Types::Int>(sizeof Standard_Entity));
  for (Types::Int *P : Single_Ids) Tree_Io::Tree_Write_Int(*P);
  // The elements are saved, not the list id, since reading builds a new list.
  if (Predefined_Float_Types != Types::No_Elist) {
    for (Types::Elmt_Id E = Elists::First_Elmt(Predefined_Float_Types); E != Types::No_Elmt;
         E = Elists::Next_Elmt(E))
      Tree_Io::Tree_Write_Int(Elists::Node(E));
  }
  // Written even without a list, because the reader stops only here.
  Tree_Io::Tree_Write_Int(Types::Empty);
  for (Types::Int *P : Entity_Ids) Tree_Io::Tree_Write_Int(*P);
}

void Tree_Read() {
  Tree_Io::Tree_Read_Data(Standard_Entity, static_cast<Types::Int>(sizeof Standard_Entity));
  for (Types::Int *P : Single_Ids) *P = Tree_Io::Tree_Read_Int();
  // An absent list therefore comes back as an empty one, not as No_Elist.
  Predefined_Float_Types = Elists::New_Elmt_List();
  for (Types::Int N = Tree_Io::Tree_Read_Int(); N != Types::Empty; N = Tree_Io::Tree_Read_Int())
    Elists::Append_Elmt(N, Predefined_Float_Types);
  for (Types::Int *P : Entity_Ids) *P = Tree_Io::Tree_Read_Int();
}

}  // namespace Stand
