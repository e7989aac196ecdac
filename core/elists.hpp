#pragma once
// Element lists: ordered lists of nodes that the syntax tree attaches to
// nodes and entities. One table holds the lists (first and last element),
// another the elements (the node referred to and the link to the next
// element). The last element of a list links to the list itself, so an
// element knows whether it is the last one. Nothing is ever freed; removing
// an element only unlinks it.

#include "core/table.hpp"
#include "core/types.hpp"

namespace Elists {

using Types::Elist_Id;
using Types::Elmt_Id;
using Types::Int;
using Types::Nat;
using Types::Node_Or_Entity_Id;
using Types::Union_Id;
using Types::No_Elist;
using Types::No_Elmt;

struct Elist_Header {
  Elmt_Id First;  // No_Elmt when the list is empty
  Elmt_Id Last;   // No_Elmt when the list is empty
};

struct Elmt_Item {
  Node_Or_Entity_Id Node;
  Union_Id Next;  // the next element, or the list itself after the last
};

extern Table::Table<Elist_Header, Elist_Id> Elists;
extern Table::Table<Elmt_Item, Elmt_Id> Elmts;

void Initialize();
void Lock();
void Unlock();

Elist_Id New_Elmt_List();
Elist_Id New_Copy_Elist(Elist_Id List);

void Append_Elmt(Node_Or_Entity_Id N, Elist_Id To);
// Creates the list first when it is No_Elist.
void Append_New_Elmt(Node_Or_Entity_Id N, Elist_Id &To);
// Appends unless an element already refers to N.
void Append_Unique_Elmt(Node_Or_Entity_Id N, Elist_Id To);
void Prepend_Elmt(Node_Or_Entity_Id N, Elist_Id To);
void Insert_Elmt_After(Node_Or_Entity_Id N, Elmt_Id Elmt);
void Replace_Elmt(Elmt_Id Elmt, Node_Or_Entity_Id New_Node);

// Removes the first element that refers to N, if any.
void Remove(Elist_Id List, Node_Or_Entity_Id N);
// Unlinks Elmt, which must be in List.
void Remove_Elmt(Elist_Id List, Elmt_Id Elmt);
void Remove_Last_Elmt(Elist_Id List);

bool Contains(Elist_Id List, Node_Or_Entity_Id N);
Elmt_Id First_Elmt(Elist_Id List);
Elmt_Id Last_Elmt(Elist_Id List);
Elmt_Id Next_Elmt(Elmt_Id Elmt);
void Next_Elmt(Elmt_Id *Elmt);  // the procedure form: advances Elmt
Node_Or_Entity_Id Node(Elmt_Id Elmt);
bool Is_Empty_Elmt_List(Elist_Id List);
Nat List_Length(Elist_Id List);

// Element ids and list ids lie in disjoint bands, so one overload serves
// both: the comparison is with the sentinel of the id's own band.
inline bool No(Union_Id Id) { return Id == No_Elist || Id == No_Elmt; }
inline bool Present(Union_Id Id) { return !No(Id); }

Elist_Id Last_Elist_Id();
Elmt_Id Last_Elmt_Id();
// The number of elements (not lists) in use.
Int Num_Elists();
void *Elists_Address();
void *Elmts_Address();

void Tree_Read();
void Tree_Write();

}  // namespace Elists
