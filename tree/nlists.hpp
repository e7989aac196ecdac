#pragma once
// Ordered lists of syntax nodes. A list is a header (first, last, parent)
// addressed by a List_Id; the links of its members live in two tables
// parallel to the node table, and a member carries only its in_list bit and
// the containing list in its link word. A node belongs to at most one list.

#include "core/table.hpp"
#include "core/types.hpp"

namespace Nlists {

using Types::List_Id;
using Types::Nat;
using Types::Node_Id;
using Types::Node_Or_Entity_Id;

struct List_Header {
  Node_Or_Entity_Id First;
  Node_Or_Entity_Id Last;
  Node_Id Parent;
};
static_assert(sizeof(List_Header) == 12, "list headers go to tree files as they are");

inline Table::Table<List_Header, List_Id> Lists{Types::List_Low_Bound, 4000, 200, "Lists"};
inline Table::Table<Node_Or_Entity_Id, Node_Id> Next_Node{0, 50000, 100, "Next_Node", 100000};
inline Table::Table<Node_Or_Entity_Id, Node_Id> Prev_Node{0, 50000, 100, "Prev_Node"};

// The list lock: while set every link setter is refused.
inline bool Locked = false;

// Start-up: the three tables empty (no Error_List yet).
void Start_Up();
void Initialize();
void Allocate_List_Tables(Node_Id N);
void Lock();
void Unlock();
void Lock_Lists();
void Unlock_Lists();
List_Id Last_List_Id();
Nat Num_Lists();
void *Lists_Address();
void *Next_Node_Address();
void *Prev_Node_Address();
void Tree_Write();
void Tree_Read();

List_Id New_List();
List_Id New_List(Node_Id Node);
List_Id New_List(Node_Id Node1, Node_Id Node2);
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3);
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4);
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4, Node_Id Node5);
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4, Node_Id Node5,
                 Node_Id Node6);
// New_Copy of every member, in order (No_List for No_List); the second form
// copies only the members that come from source.
List_Id New_Copy_List(List_Id List);
List_Id New_Copy_List_Original(List_Id List);

Node_Id First(List_Id List);
Node_Id Last(List_Id List);
Node_Id Parent(List_Id List);
bool Is_Empty_List(List_Id List);
bool Is_Non_Empty_List(List_Id List);
inline bool Present(List_Id List) { return List != Types::No_List; }
inline bool No(List_Id List) { return List == Types::No_List; }
bool Is_List_Member(Node_Id Node);
List_Id List_Containing(Node_Id Node);
bool In_Same_List(Node_Id N1, Node_Id N2);
Node_Id Next(Node_Id Node);
Node_Id Prev(Node_Id Node);
Nat List_Length(List_Id List);
Node_Id Pick(List_Id List, Types::Pos Index);
Node_Id First_Non_Pragma(List_Id List);
Node_Id Next_Non_Pragma(Node_Id Node);
Node_Id Last_Non_Pragma(List_Id List);
Node_Id Prev_Non_Pragma(Node_Id Node);

void Append(Node_Id Node, List_Id To);
void Prepend(Node_Id Node, List_Id To);
inline void Append_To(List_Id To, Node_Id Node) { Append(Node, To); }
inline void Prepend_To(List_Id To, Node_Id Node) { Prepend(Node, To); }
void Append_New(Node_Id Node, List_Id &To);
void Prepend_New(Node_Id Node, List_Id &To);
inline void Append_New_To(List_Id &To, Node_Id Node) { Append_New(Node, To); }
inline void Prepend_New_To(List_Id &To, Node_Id Node) { Prepend_New(Node, To); }
void Insert_After(Node_Id After, Node_Id Node);
void Insert_Before(Node_Id Before, Node_Id Node);
void Append_List(List_Id List, List_Id To);
void Prepend_List(List_Id List, List_Id To);
inline void Append_List_To(List_Id To, List_Id List) { Append_List(List, To); }
inline void Prepend_List_To(List_Id To, List_Id List) { Prepend_List(List, To); }
void Insert_List_After(Node_Id After, List_Id List);
void Insert_List_Before(Node_Id Before, List_Id List);
void Remove(Node_Id Node);
Node_Id Remove_Head(List_Id List);
Node_Id Remove_Next(Node_Id Node);

void Set_First(List_Id List, Node_Id Val);
void Set_Last(List_Id List, Node_Id Val);
void Set_Parent(List_Id List, Node_Id Val);
void Set_Next(Node_Id Node, Node_Id Val);
void Set_Prev(Node_Id Node, Node_Id Val);
void Set_List_Link(Node_Id Node, List_Id To);

}  // namespace Nlists
