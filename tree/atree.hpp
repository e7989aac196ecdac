#pragma once
// The node store of the syntax tree: every node and entity as a fixed
// 32-byte record in one growable table addressed by Node_Id, with three
// tables beside it indexed by the same id (a flags byte per node, the
// original node of every node, and the list links of Nlists), a small table
// of parenthesis counts above 2; the message counters that every message
// reporter updates are in tree/atree_counters.hpp.
//
// The record layout is the layout of the node section of a tree file:
//   byte 0: is_extension, pflag1, pflag2, in_list, has_aspects, rewrite_ins,
//           analyzed, comes_from_source (bit 0 first)
//   byte 1: error_posted, flag4 .. flag10
//   byte 2: flag11 .. flag18
//   byte 3: the node kind (in an extension node: entity data)
//   bytes 4 .. 31: sloc, link, field1 .. field5 (in an extension node the
//           seven words field6 .. field12)
// An entity N occupies the records N .. N + 6; records N + 1 .. N + 6 are its
// extension nodes. Every accessor checks that the node it reads exists (and,
// for entity data, that the extension nodes exist) before it touches the
// store; a failed check raises Types::Assert_Failure naming its place.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/snames.hpp"
#include "core/table.hpp"
#include "core/tree_io.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "tree/atree_counters.hpp"
#include "tree/einfo.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"

namespace Atree {

using Types::Elist_Id;
using Types::Entity_Id;
using Types::Int;
using Types::List_Id;
using Types::Name_Id;
using Types::Nat;
using Types::Node_Id;
using Types::Source_Ptr;
using Types::String_Id;
using Types::Union_Id;

// ---------------------------------------------------------------------------
// Records and tables.

struct Node_Record {
  std::uint8_t Bits[3];  // the header flag bits, bytes 0 .. 2
  std::uint8_t Kind;     // nkind
  std::int32_t W[7];     // sloc, link, field1 .. field5 / field6 .. field12
};
static_assert(sizeof(Node_Record) == 32, "a node record is a file format");

// Header bits: byte and bit.
struct Header_Bit {
  int Byte, Bit;
};
inline constexpr Header_Bit Is_Extension_Bit{0, 0}, Pflag1_Bit{0, 1}, Pflag2_Bit{0, 2},
    In_List_Bit{0, 3}, Has_Aspects_Bit{0, 4}, Rewrite_Ins_Bit{0, 5}, Analyzed_Bit{0, 6},
    Comes_From_Source_Bit{0, 7}, Error_Posted_Bit{1, 0};

// Bits of the flags byte besides flag0 .. flag3.
inline constexpr int Is_Ignored_Ghost_Node_Bit = 4;
inline constexpr int Check_Actuals_Bit = 5;

struct Paren_Count_Entry {
  Node_Id Nod;
  Int Count;
};
static_assert(sizeof(Paren_Count_Entry) == 8);

inline constexpr int Num_Extension_Nodes = 6;

inline Table::Table<Node_Record, Node_Id> Nodes{0, 50000, 100, "Nodes", 100000};
inline Table::Table<std::uint8_t, Node_Id> Flags{0, 50000, 100, "Flags", 100000};
inline Table::Table<Node_Id, Node_Id> Orig_Nodes{0, 50000, 100, "Orig_Nodes", 100000};
inline Table::Table<Paren_Count_Entry, Int> Paren_Counts{0, 10, 200, "Paren_Counts"};

// The node lock: while set every setter of the store is refused.
inline bool Locked = false;

// The most recent node made from source with a location.
inline Node_Id Current_Error_Node = Types::Empty;

// ---------------------------------------------------------------------------
// Checks. Each raises Assert_Failure naming this file and its line.

[[noreturn]] void Check_Failed(const char *File, int Line, const char *What);

inline void Check_Node(Node_Id N) {
  if (N < 0 || N > Nodes.Last()) Check_Failed(__FILE__, __LINE__, "node id outside the node table");
}
inline void Check_Unlocked() {
  if (Locked) Check_Failed(__FILE__, __LINE__, "node changed under the node lock");
}
inline bool Record_Bit(Node_Id N, Header_Bit B) { return (Nodes[N].Bits[B.Byte] >> B.Bit) & 1u; }
// An entity in use: a node of an entity kind followed by its six extension
// nodes.
inline bool Has_Entity_Extension(Node_Id N) {
  return N <= Nodes.Last() - Num_Extension_Nodes && Record_Bit(N + 1, Is_Extension_Bit) &&
         Record_Bit(N + Num_Extension_Nodes, Is_Extension_Bit);
}
inline void Check_Entity(Node_Id N) {
  Check_Node(N);
  if (!Sinfo::Is_Entity_Kind(static_cast<Sinfo::Node_Kind>(Nodes[N].Kind)))
    Check_Failed(__FILE__, __LINE__, "node is not an entity");
  if (!Has_Entity_Extension(N)) Check_Failed(__FILE__, __LINE__, "entity without its extension nodes");
}

inline std::uint8_t &Record_Byte(Node_Id N, int Offset) {
  return reinterpret_cast<std::uint8_t *>(&Nodes[N])[Offset];
}
inline void Set_Bit(std::uint8_t &Byte, int Bit, bool Val) {
  Byte = static_cast<std::uint8_t>(Val ? (Byte | (1u << Bit)) : (Byte & ~(1u << Bit)));
}
inline void Set_Record_Bit(Node_Id N, Header_Bit B, bool Val) {
  Set_Bit(Nodes[N].Bits[B.Byte], B.Bit, Val);
}

// ---------------------------------------------------------------------------
// Set-up and whole-store operations.

// The start-up set-up of the store (run once per tool, before main): the
// default record is built and the tables get their initial size.
void Start_Up();
void Initialize();
void Lock();
void Unlock();
void Lock_Nodes();
void Unlock_Nodes();
Node_Id Last_Node_Id();
Nat Num_Nodes();
void *Nodes_Address();
void *Flags_Address();
void Tree_Write();
void Tree_Read();

// Reads a table of a tree file as the table generic writes it (its last
// index, then its entries as one data block). The last index must lie in
// First - 1 .. Max_Last and the entries must not exceed Max_Tree_Table_Bytes;
// anything else is a Tree_Format_Error, raised before memory is taken for the
// entries.
inline constexpr std::int64_t Max_Tree_Table_Bytes = std::int64_t{1} << 28;
template <typename Tbl> void Tree_Read_Table(Tbl &T, std::int64_t Max_Last) {
  const Int Last = Tree_Io::Tree_Read_Int();
  const std::int64_t Count = static_cast<std::int64_t>(Last) - T.Min + 1;
  const std::int64_t Bytes = Count * static_cast<std::int64_t>(sizeof(typename Tbl::Component));
  if (Count < 0 || Last > Max_Last || Bytes > Max_Tree_Table_Bytes) throw Tree_Io::Tree_Format_Error();
  T.Set_Last(static_cast<typename Tbl::Index>(Last));
  Tree_Io::Tree_Read_Data(T.Address(), static_cast<Int>(Bytes));
}

using Report_Proc = void (*)(Node_Id Target, Node_Id Source);
void Set_Reporting_Proc(Report_Proc Proc);
void Print_Statistics();

// ---------------------------------------------------------------------------
// Creation.

Node_Id New_Node(Sinfo::Node_Kind New_Node_Kind, Source_Ptr New_Sloc);
Entity_Id New_Entity(Sinfo::Node_Kind New_Node_Kind, Source_Ptr New_Sloc);
Entity_Id Extend_Node(Node_Id Node);
Node_Id Allocate_Initialize_Node(Node_Id Src, bool With_Extension);

// ---------------------------------------------------------------------------
// Node attributes.

inline Sinfo::Node_Kind Nkind(Node_Id N) {
  Check_Node(N);
  return static_cast<Sinfo::Node_Kind>(Nodes[N].Kind);
}
template <typename... Kinds> bool Nkind_In(Node_Id N, Kinds... V) {
  return Sinfo::Nkind_In(Nkind(N), V...);
}

Source_Ptr Sloc(Node_Id N);
void Set_Sloc(Node_Id N, Source_Ptr Val);
Node_Id Parent(Node_Id N);
void Set_Parent(Node_Id N, Node_Id Val);
inline bool Present(Node_Id N) { return N != Types::Empty; }
inline bool No(Node_Id N) { return N == Types::Empty; }

bool Analyzed(Node_Id N);
void Set_Analyzed(Node_Id N, bool Val = true);
bool Comes_From_Source(Node_Id N);
void Set_Comes_From_Source(Node_Id N, bool Val);
bool Error_Posted(Node_Id N);
void Set_Error_Posted(Node_Id N, bool Val = true);
bool Has_Aspects(Node_Id N);
void Set_Has_Aspects(Node_Id N, bool Val = true);
bool Check_Actuals(Node_Id N);
void Set_Check_Actuals(Node_Id N, bool Val = true);
bool Is_Ignored_Ghost_Node(Node_Id N);
void Set_Is_Ignored_Ghost_Node(Node_Id N, bool Val = true);
bool Get_Comes_From_Source_Default();
void Set_Comes_From_Source_Default(bool Default);
bool Has_Extension(Node_Id N);

Einfo::Entity_Kind Ekind(Entity_Id E);
void Set_Ekind(Entity_Id E, Einfo::Entity_Kind Val);
template <typename... Kinds> bool Ekind_In(Einfo::Entity_Kind T, Kinds... V) {
  static_assert(sizeof...(V) >= 2 && sizeof...(V) <= 11, "Ekind_In takes two to eleven kinds");
  return ((T == V) || ...);
}
template <typename... Kinds> bool Ekind_In(Entity_Id E, Kinds... V) {
  return Ekind_In(Ekind(E), V...);
}
Snames::Convention_Id Convention(Entity_Id E);
void Basic_Set_Convention(Entity_Id E, Snames::Convention_Id Val);

Nat Paren_Count(Node_Id N);
void Set_Paren_Count(Node_Id N, Nat Val);

void Mark_New_Ghost_Node(Node_Id N);
Node_Id Original_Node(Node_Id Node);
void Set_Original_Node(Node_Id N, Node_Id Val);
void Check_Error_Detected();

// ---------------------------------------------------------------------------
// Copying and rewriting.

void Copy_Node(Node_Id Source, Node_Id Destination);
Node_Id New_Copy(Node_Id Source);
Node_Id Relocate_Node(Node_Id Source);
void Change_Node(Node_Id N, Sinfo::Node_Kind New_Node_Kind);
void Replace(Node_Id Old_Node, Node_Id New_Node);
void Rewrite(Node_Id Old_Node, Node_Id New_Node);
bool Is_Rewrite_Substitution(Node_Id Node);
bool Is_Rewrite_Insertion(Node_Id Node);
void Mark_Rewrite_Insertion(Node_Id New_Node);
void Preserve_Comes_From_Source(Node_Id NewN, Node_Id OldN);
void Exchange_Entities(Entity_Id E1, Entity_Id E2);
// A deep copy of the syntactic part of the subtree at Source: semantic
// references (slots that hold no syntactic part of their node) are kept as
// they are, not followed, so the copy ends on any tree.
Node_Id Copy_Separate_Tree(Node_Id Source);
List_Id Copy_Separate_List(List_Id Source);
void Fix_Parents(Node_Id Ref_Node, Node_Id Fix_Node);

// The node line of the debug output: Op, " node" or " entity", " Id = ", the
// id, the location and the kind's name.
void Node_Debug_Output(const char *Op, Node_Id N);

// The watched node and its reports.
extern "C" {
extern Int ww;
void nn();
void nnd(Node_Id N);
void rr();
void rrd(Node_Id Old_Node, Node_Id New_Node);
void print_statistics();
}
inline Int &Watch_Node = ww;

// ---------------------------------------------------------------------------
// Raw slot and flag accessors.

namespace Unchecked_Access {
#include "tree/atree_access.inc"

void Set_Nkind(Node_Id N, Sinfo::Node_Kind Val);
void Set_Node1_With_Parent(Node_Id N, Node_Id Val);
void Set_Node2_With_Parent(Node_Id N, Node_Id Val);
void Set_Node3_With_Parent(Node_Id N, Node_Id Val);
void Set_Node4_With_Parent(Node_Id N, Node_Id Val);
void Set_Node5_With_Parent(Node_Id N, Node_Id Val);
void Set_List1_With_Parent(Node_Id N, List_Id Val);
void Set_List2_With_Parent(Node_Id N, List_Id Val);
void Set_List3_With_Parent(Node_Id N, List_Id Val);
void Set_List4_With_Parent(Node_Id N, List_Id Val);
void Set_List5_With_Parent(Node_Id N, List_Id Val);

// Slot F (1 .. 5) of N, for code that walks the general slots by number.
Union_Id Field(Node_Id N, int F);
void Set_Field(Node_Id N, int F, Union_Id Val);
}  // namespace Unchecked_Access

// ---------------------------------------------------------------------------
// Tree walk.

enum class Traverse_Result { Abandon, OK, OK_Orig, Skip };

// Whether slot F (1 .. 5) of kind K holds a syntactic part.
inline bool Is_Syntactic_Field(Sinfo::Node_Kind K, int F) { return Sinfo::Is_Syntactic_Field(K, F); }

namespace Walk {
// A pending step of a walk: a node to visit, or the rest of a node list
// from member Node on.
struct Step {
  Node_Id Node;
  bool List_Rest;
};
void Push_Field(std::vector<Step> &Stack, Sinfo::Node_Kind K, int F, Union_Id V);
}  // namespace Walk

// Calls Process for Node and for every node below it through the syntactic
// slots: slots 1, 3, 4 and 5 in order (a list slot member by member), then
// slot 2. Abandon stops the whole walk, Skip the walk below the node,
// OK_Orig goes on below the original node. Returns Abandon when the walk was
// abandoned, OK otherwise. The walk keeps its pending steps on a stack of its
// own, so the depth of a tree does not reach the depth of the call stack.
template <typename Process> Traverse_Result Traverse_Func(Node_Id Node, Process &&P) {
  std::vector<Walk::Step> Stack{{Node, false}};
  while (!Stack.empty()) {
    const Walk::Step S = Stack.back();
    Stack.pop_back();
    if (S.List_Rest) {
      const Node_Id Following = Nlists::Next(S.Node);
      if (Following != Types::Empty) Stack.push_back({Following, true});
      Stack.push_back({S.Node, false});
      continue;
    }
    Node_Id Cur = S.Node;
    const Traverse_Result R = P(Cur);
    if (R == Traverse_Result::Abandon) return Traverse_Result::Abandon;
    if (R == Traverse_Result::Skip) continue;
    if (R == Traverse_Result::OK_Orig) Cur = Original_Node(Cur);
    const Sinfo::Node_Kind K = Nkind(Cur);
    // Pushed in reverse: slot 2 is visited last.
    for (int F : {2, 5, 4, 3, 1}) Walk::Push_Field(Stack, K, F, Unchecked_Access::Field(Cur, F));
  }
  return Traverse_Result::OK;
}

template <typename Process> void Traverse_Proc(Node_Id Node, Process &&P) {
  (void)Traverse_Func(Node, std::forward<Process>(P));
}

}  // namespace Atree
