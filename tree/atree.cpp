/*
 * Holds the node store of the syntax tree: creation, attributes, copying, rewriting and saving of
 * nodes. A node is one record, and an entity is a record followed directly by extension records,
 * so an id plus an offset reaches all its data. Side tables indexed by the same ids hold extra
 * flags and the original of each rewritten node, and must grow in step with the node table.
 * Rewriting changes a node in place, so ids held elsewhere stay valid while the earlier content
 * moves to a saved copy. The first node creation sets up the two fixed nodes, and a static object
 * at the end starts all the tree units.
 */
#include "tree/atree.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "scan/sinput.hpp"
#include "tree/aspects.hpp"
#include "tree/einfo.hpp"
#include "tree/errout.hpp"
#include "tree/lib.hpp"
#include "tree/restrict.hpp"
#include "tree/nlists.hpp"

namespace Atree {

using Sinfo::Node_Kind;
using Types::Empty;

extern "C" {
// Id of the watched node. Node ids start at 0, so -1 matches none and the watch output stays
// quiet.
Int ww = -1;
}

namespace {

// Pattern copied into each node made from nothing. Its Comes_From_Source bit doubles as the
// current default for new nodes.
Node_Record Default_Node{};
// The 1 in the first flag byte is the extension mark that Has_Extension looks for.
constexpr Node_Record Default_Node_Extension{{1, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0}};
constexpr std::uint8_t Default_Flags = 0;

// Counts an entity once, without its extension records, so it is usually lower than the number of
// table entries.
Nat Node_Count = 0;
Report_Proc Reporting_Proc = nullptr;

// The record fields that the copying operations save and restore.
bool Get(Node_Id N, Header_Bit B) { return Record_Bit(N, B); }
void Put(Node_Id N, Header_Bit B, bool V) { Set_Record_Bit(N, B, V); }

constexpr int Sloc_Word = 0;
// This word holds the parent only while In_List_Bit is clear; the parent of a list member is found
// through its list.
constexpr int Link_Word = 1;

bool Is_Node_Value(Union_Id V) { return V >= Types::Node_Low_Bound && V <= Types::Node_High_Bound; }
bool Is_List_Value(Union_Id V) { return V >= Types::List_Low_Bound && V <= Types::List_High_Bound; }

bool Is_Expression(Node_Id N) { return Sinfo::Is_Expression_Kind(Nkind(N)); }

}  // namespace

void Check_Failed(const char *File, int Line, const char *What) {
  throw Types::Assert_Failure(std::string(File) + ":" + std::to_string(Line) + ": " + What);
}

// ---------------------------------------------------------------------------
// Start-up and whole-store operations

void Start_Up() {
  // Also drops any Comes_From_Source default set earlier. The tables are left empty here; the
  // fixed nodes come later, from Initialize.
  Default_Node = Node_Record{};
  Default_Node.W[Sloc_Word] = Types::No_Location;
  Nodes.Init();
  Flags.Init();
  Orig_Nodes.Init();
  Paren_Counts.Init();
}

namespace {
// Set while Initialize runs. It makes its nodes with New_Node, which calls Ensure_Initialized and
// would otherwise start Initialize over again.
bool Initializing = false;

// The store gets its two fixed nodes before any other node is made.
void Ensure_Initialized() {
  if (!Initializing && Nodes.Last() < Types::Error) Initialize();
}
}  // namespace

// The order of the two creations matters: N_Empty and then N_Error, into an empty table, so that
// they receive the ids Empty and Error. The link tables of Nlists are emptied too, because they
// are indexed by node id.
void Initialize() {
  Initializing = true;
  Node_Count = 0;
  Nodes.Init();
  Flags.Init();
  Orig_Nodes.Init();
  Paren_Counts.Init();
  Nlists::Next_Node.Init();
  Nlists::Prev_Node.Init();
  const Node_Id E = New_Node(Node_Kind::N_Empty, Types::No_Location);
  Unchecked_Access::Set_Name1(E, Types::No_Name);
  const Node_Id Err = New_Node(Node_Kind::N_Error, Types::No_Location);
  Unchecked_Access::Set_Name1(Err, Types::Error_Name);
  Set_Error_Posted(Err, true);
  Initializing = false;
}

// Locks the tables themselves. This is separate from Lock_Nodes, which sets a single flag for the
// nodes; neither sets or clears the other's state.
void Lock() {
  Nodes.Locked = true;
  Flags.Locked = true;
  Orig_Nodes.Locked = true;
  Nodes.Release();
  Flags.Release();
  Orig_Nodes.Release();
}

void Unlock() {
  Nodes.Locked = false;
  Flags.Locked = false;
  Orig_Nodes.Locked = false;
}

// Calls have to be paired with Unlock_Nodes: locking twice or unlocking twice fails an assertion.
void Lock_Nodes() {
  Types::Assert(!Locked, "atree: the nodes are already locked");
  Locked = true;
}

void Unlock_Nodes() {
  Types::Assert(Locked, "atree: the nodes are not locked");
  Locked = false;
}

Node_Id Last_Node_Id() { return Nodes.Last(); }
Nat Num_Nodes() { return Node_Count; }
void *Nodes_Address() { return Nodes.Address(); }
void *Flags_Address() { return Flags.Address(); }

// Tree_Read takes the count and the four tables back in exactly this order.
void Tree_Write() {
  Tree_Io::Tree_Write_Int(Node_Count);
  Nodes.Tree_Write();
  Flags.Tree_Write();
  Orig_Nodes.Tree_Write();
  Paren_Counts.Tree_Write();
}

void Tree_Read() {
  Node_Count = Tree_Io::Tree_Read_Int();
  Tree_Read_Table(Nodes, Types::Node_High_Bound);
  Tree_Read_Table(Flags, Types::Node_High_Bound);
  Tree_Read_Table(Orig_Nodes, Types::Node_High_Bound);
  Tree_Read_Table(Paren_Counts, Types::Node_High_Bound);
  // The tables beside the node table have one entry per node.
  if (Flags.Last() != Nodes.Last() || Orig_Nodes.Last() != Nodes.Last() || Node_Count < 0)
    throw Tree_Io::Tree_Format_Error();
  // The kind bytes index tables everywhere (kind classes, field layouts,
  // aspect permissions): a byte beyond its enumeration refuses the file
  // before any accessor sees it. An entity's kind and convention live in its
  // first two extension nodes.
  for (Node_Id N = 0; N <= Nodes.Last(); ++N) {
    // In an extension record the Kind byte is entity data, so it cannot be tested as a node kind.
    if (Get(N, Is_Extension_Bit)) continue;
    const std::uint8_t Kind = Nodes[N].Kind;
    // This test has to precede the next one, which already uses the byte as a node kind.
    if (Kind >= Sinfo::Node_Kind_Count) throw Tree_Io::Tree_Format_Error();
    if (Sinfo::Is_Entity_Kind(static_cast<Node_Kind>(Kind)) && Has_Entity_Extension(N) &&
        (Nodes[N + 1].Kind >= Einfo::Entity_Kind_Count ||
         Record_Byte(N + 2, 31) > Snames::Convention_Stdcall))
      throw Tree_Io::Tree_Format_Error();
  }
}

// Only one procedure can be installed, and there is no way here to replace it. It is called on
// each allocation and at the end of Replace and Rewrite.
void Set_Reporting_Proc(Report_Proc Proc) {
  Types::Assert(Reporting_Proc == nullptr, "atree: a reporting procedure is already installed");
  Reporting_Proc = Proc;
}

void Print_Statistics() {
  Output::Write_Str("Number of entities: ");
  Output::Write_Eol();
  std::vector<Nat> Count(Sinfo::Node_Kind_Count, 0);
  for (Node_Id N = 0; N <= Nodes.Last(); ++N)
    if (!Get(N, Is_Extension_Bit)) ++Count[Nodes[N].Kind];
  std::vector<int> Kinds;
  // The first and last kinds of the enumeration are left out, of the list and so of the total as
  // well.
  for (int K = 1; K < Sinfo::Node_Kind_Count - 1; ++K) Kinds.push_back(K);
  // The reversed comparison makes the heap sort put the largest count first. Kinds with equal
  // counts come in no promised order.
  std::make_heap(Kinds.begin(), Kinds.end(), [&](int A, int B) { return Count[A] > Count[B]; });
  std::sort_heap(Kinds.begin(), Kinds.end(), [&](int A, int B) { return Count[A] > Count[B]; });
  std::int64_t Sum = 0;
  for (int K : Kinds) {
    if (Count[K] < 1) continue;
    Output::Write_Str("  ");
    Output::Write_Str(Sinfo::Node_Kind_Image[K]);
    Output::Write_Str(": ");
    Output::Write_Int(Count[K]);
    Output::Write_Eol();
    Sum += Count[K];
  }
  // Ids start at 0, hence the added one. With 500 allocated records and a sum of 200 the ratio
  // below prints as 250/100.
  const std::int64_t Allocated = static_cast<std::int64_t>(Nodes.Last()) + 1;
  Output::Write_Str("Total number of entities: ");
  Output::Write_Str(std::to_string(Sum));
  Output::Write_Eol();
  Output::Write_Str("Maximum number of nodes per entity: ");
  Output::Write_Int(Num_Extension_Nodes + 1);
  Output::Write_Eol();
  Output::Write_Str("Number of allocated nodes: ");
  Output::Write_Str(std::to_string(Allocated));
  Output::Write_Eol();
  Output::Write_Str("Ratio allocated nodes/entities: ");
  // Before Initialize no node is counted: the ratio is shown as 0.
  Output::Write_Str(std::to_string(Sum == 0 ? 0 : Allocated * 100 / Sum));
  Output::Write_Str("/100");
  Output::Write_Eol();
  Output::Write_Str("Size of a node in bytes: ");
  Output::Write_Int(static_cast<Int>(sizeof(Node_Record)));
  Output::Write_Eol();
  Output::Write_Str("Memory consumption in bytes: ");
  Output::Write_Str(std::to_string(Allocated * static_cast<std::int64_t>(sizeof(Node_Record))));
  Output::Write_Eol();
}

extern "C" void print_statistics() { Print_Statistics(); }

// ---------------------------------------------------------------------------
// Debug output

void Node_Debug_Output(const char *Op, Node_Id N) {
  Output::Write_Str(Op);
  Output::Write_Str(Sinfo::Is_Entity_Kind(Nkind(N)) ? " entity" : " node");
  Output::Write_Str(" Id = ");
  Output::Write_Int(N);
  Output::Write_Str("  ");
  Sinput::Write_Location(Sloc(N));
  Output::Write_Str("  ");
  Output::Write_Str(Sinfo::Image(Nkind(N)));
  Output::Write_Eol();
}

extern "C" void nn() {
  Output::Write_Str("Watched node ");
  Output::Write_Int(ww);
  Output::Write_Str(" created");
  Output::Write_Eol();
}

// Called once the kind and location are set, because the output reads both.
extern "C" void nnd(Node_Id N) {
  if (Debug::Debug_Flag_N || N == ww) {
    Node_Debug_Output("Allocate", N);
    if (N == ww) nn();
  }
}

extern "C" void rr() {
  Output::Write_Str("Watched node ");
  Output::Write_Int(ww);
  Output::Write_Str(" rewritten");
  Output::Write_Eol();
}

// Has to run before the old node is overwritten, so that the first line still shows its earlier
// content.
extern "C" void rrd(Node_Id Old_Node, Node_Id New_Node) {
  if (Debug::Debug_Flag_N || Old_Node == ww) {
    Node_Debug_Output("Rewrite", Old_Node);
    Node_Debug_Output("into", New_Node);
    if (Old_Node == ww) rr();
  }
}

// ---------------------------------------------------------------------------
// Creation

Node_Id Allocate_Initialize_Node(Node_Id Src, bool With_Extension) {
  if (Src != Empty) Check_Node(Src);
  const bool Src_Has_Extension = Src != Empty && Has_Extension(Src);
  Node_Id New_Id;
  // A plain node that is last in the table can gain an extension in place, because the records
  // appended next will follow it directly. If node 40 is last, extending it keeps id 40; if 41
  // exists, the result is a copy with id 42. The in-place case adds nothing to Node_Count.
  if (Src != Empty && !Src_Has_Extension && With_Extension && Src == Nodes.Last()) {
    New_Id = Src;
  } else {
    // The record is copied to a local first, as appending may move the table and leave a reference
    // into it dangling.
    const Node_Record Rec = Src != Empty ? Nodes[Src] : Default_Node;
    const std::uint8_t Fl = Src != Empty ? Flags[Src] : Default_Flags;
    Nodes.Append(Rec);
    Flags.Append(Fl);
    New_Id = Nodes.Last();
    Orig_Nodes.Append(New_Id);
    ++Node_Count;
  }
  Set_Check_Actuals(New_Id, false);
  // The copied flags are not enough for a count above 2, whose value sits in Paren_Counts under
  // the node's id. Without its own entry the copy would make Paren_Count throw.
  if (Src != Empty && Is_Expression(Src)) Set_Paren_Count(New_Id, Paren_Count(Src));
  if (With_Extension) {
    for (int J = 1; J <= Num_Extension_Nodes; ++J) {
      const Node_Record Rec = Src_Has_Extension ? Nodes[Src + J] : Default_Node_Extension;
      const std::uint8_t Fl = Src_Has_Extension ? Flags[Src + J] : Default_Flags;
      Nodes.Append(Rec);
      Flags.Append(Fl);
    }
  }
  // The appended extension records get entries as well, each naming itself, so this table stays as
  // long as the node table; Tree_Read refuses tables of unequal length.
  Orig_Nodes.Set_Last(Nodes.Last());
  for (Node_Id J = New_Id + 1; J <= Nodes.Last(); ++J) Orig_Nodes[J] = J;
  Nlists::Allocate_List_Tables(Nodes.Last());
  // For a node made from nothing, the procedure runs before New_Node or New_Entity fills in the
  // kind and location.
  if (Reporting_Proc != nullptr) Reporting_Proc(New_Id, Src);
  return New_Id;
}

Node_Id New_Node(Node_Kind New_Node_Kind, Source_Ptr New_Sloc) {
  Types::Assert(!Sinfo::Is_Entity_Kind(New_Node_Kind), "atree: New_Node of an entity kind");
  Ensure_Initialized();
  const Node_Id N = Allocate_Initialize_Node(Empty, false);
  Nodes[N].Kind = static_cast<std::uint8_t>(New_Node_Kind);
  Nodes[N].W[Sloc_Word] = New_Sloc;
  nnd(N);
  // Errors raised later can be placed near the newest node, but only one that is marked as source
  // by default and has a real location replaces the current one.
  if (Get_Comes_From_Source_Default() && New_Sloc >= 0) Current_Error_Node = N;
  Mark_New_Ghost_Node(N);
  return N;
}

Entity_Id New_Entity(Node_Kind New_Node_Kind, Source_Ptr New_Sloc) {
  Types::Assert(Sinfo::Is_Entity_Kind(New_Node_Kind), "atree: New_Entity of a kind that is no entity");
  Ensure_Initialized();
  // The extension is requested at allocation because its records have to follow the main record
  // immediately.
  const Entity_Id E = Allocate_Initialize_Node(Empty, true);
  if (Get_Comes_From_Source_Default() && New_Sloc >= 0) Current_Error_Node = E;
  Nodes[E].Kind = static_cast<std::uint8_t>(New_Node_Kind);
  Nodes[E].W[Sloc_Word] = New_Sloc;
  nnd(E);
  Mark_New_Ghost_Node(E);
  return E;
}

// The result may be a new id, so callers must go on with it and not with Node. In that case Node
// remains as a plain node, and references to it are not redirected.
Entity_Id Extend_Node(Node_Id Node) {
  Types::Assert(!Has_Extension(Node), "atree: Extend_Node of a node with an extension");
  const Entity_Id Result = Allocate_Initialize_Node(Node, true);
  if (Debug::Debug_Flag_N) {
    Output::Write_Str("Extend node ");
    Output::Write_Int(Node);
    if (Result == Node) {
      Output::Write_Str(" in place");
    } else {
      Output::Write_Str(" copied to ");
      Output::Write_Int(Result);
    }
  }
  return Result;
}

// ---------------------------------------------------------------------------
// Node attributes

Source_Ptr Sloc(Node_Id N) {
  Check_Node(N);
  return Nodes[N].W[Sloc_Word];
}

void Set_Sloc(Node_Id N, Source_Ptr Val) {
  Check_Unlocked();
  Check_Node(N);
  Nodes[N].W[Sloc_Word] = Val;
}

Node_Id Parent(Node_Id N) {
  Check_Node(N);
  // A list member has no parent of its own: the parent of the whole list is returned, so
  // re-parenting the list moves all members at once.
  if (Get(N, In_List_Bit)) return Nlists::Parent(Nlists::List_Containing(N));
  return Nodes[N].W[Link_Word];
}

void Set_Parent(Node_Id N, Node_Id Val) {
  Check_Unlocked();
  Check_Node(N);
  // Writing the link word of a list member would not change what Parent returns for it.
  Types::Assert(!Get(N, In_List_Bit), "atree: Set_Parent of a list member");
  Nodes[N].W[Link_Word] = Val;
}

bool Analyzed(Node_Id N) {
  Check_Node(N);
  return Get(N, Analyzed_Bit);
}
void Set_Analyzed(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Put(N, Analyzed_Bit, Val);
}
bool Comes_From_Source(Node_Id N) {
  Check_Node(N);
  return Get(N, Comes_From_Source_Bit);
}
void Set_Comes_From_Source(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Put(N, Comes_From_Source_Bit, Val);
}
bool Error_Posted(Node_Id N) {
  Check_Node(N);
  return Get(N, Error_Posted_Bit);
}
void Set_Error_Posted(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Put(N, Error_Posted_Bit, Val);
}
bool Has_Aspects(Node_Id N) {
  Check_Node(N);
  return Get(N, Has_Aspects_Bit);
}
void Set_Has_Aspects(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Put(N, Has_Aspects_Bit, Val);
}
bool Check_Actuals(Node_Id N) {
  Check_Node(N);
  // This flag lives in the table beside the nodes, not in the record, so code that copies a record
  // has to copy the Flags entry separately.
  return (Flags[N] >> Check_Actuals_Bit) & 1u;
}
void Set_Check_Actuals(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Set_Bit(Flags[N], Check_Actuals_Bit, Val);
}
bool Is_Ignored_Ghost_Node(Node_Id N) {
  Check_Node(N);
  return (Flags[N] >> Is_Ignored_Ghost_Node_Bit) & 1u;
}
void Set_Is_Ignored_Ghost_Node(Node_Id N, bool Val) {
  Check_Unlocked();
  Check_Node(N);
  Set_Bit(Flags[N], Is_Ignored_Ghost_Node_Bit, Val);
}

bool Get_Comes_From_Source_Default() {
  // There is no separate variable for the default: it is the bit in the pattern record, which new
  // nodes inherit by being copied from it.
  return (Default_Node.Bits[Comes_From_Source_Bit.Byte] >> Comes_From_Source_Bit.Bit) & 1u;
}
void Set_Comes_From_Source_Default(bool Default) {
  Set_Bit(Default_Node.Bits[Comes_From_Source_Bit.Byte], Comes_From_Source_Bit.Bit, Default);
}

bool Has_Extension(Node_Id N) {
  Check_Node(N);
  // The bound test keeps the last node from looking beyond the table. An extension is recognized
  // by the mark on the very next record.
  return N < Nodes.Last() && Get(N + 1, Is_Extension_Bit);
}

Einfo::Entity_Kind Ekind(Entity_Id E) {
  Check_Entity(E);
  // The first extension record keeps the entity kind in the byte where an ordinary node has its
  // node kind.
  return static_cast<Einfo::Entity_Kind>(Nodes[E + 1].Kind);
}

void Set_Ekind(Entity_Id E, Einfo::Entity_Kind Val) {
  Check_Unlocked();
  Check_Entity(E);
  Nodes[E + 1].Kind = static_cast<std::uint8_t>(Val);
}

Snames::Convention_Id Convention(Entity_Id E) {
  Check_Entity(E);
  // Bytes are numbered from 0, so 31 is the last one of the second extension record: three flag
  // bytes, the kind and seven words of four bytes make 32.
  return static_cast<Snames::Convention_Id>(Record_Byte(E + 2, 31));
}

void Basic_Set_Convention(Entity_Id E, Snames::Convention_Id Val) {
  Check_Entity(E);
  Record_Byte(E + 2, 31) = static_cast<std::uint8_t>(Val);
}

Nat Paren_Count(Node_Id N) {
  Check_Node(N);
  // The two flags count 1 and 2. Sums up to 2 are the count itself; 3 means that the real count,
  // say 5, has to be looked up under the node's id.
  const Nat C = (Get(N, Pflag1_Bit) ? 1 : 0) + (Get(N, Pflag2_Bit) ? 2 : 0);
  if (C <= 2) return C;
  for (Int J = Paren_Counts.First; J <= Paren_Counts.Last(); ++J)
    if (Paren_Counts[J].Nod == N) return Paren_Counts[J].Count;
  throw Types::Program_Error("atree: parenthesis count without its entry");
}

// Stores counts up to 2 in the two flags alone. A larger one sets both flags and goes into
// Paren_Counts, reusing the node's entry if it has one. When the count drops to 2 or less the
// entry stays behind, unread because the flags no longer add up to 3.
void Set_Paren_Count(Node_Id N, Nat Val) {
  Check_Unlocked();
  Check_Node(N);
  Types::Assert(Is_Expression(N), "atree: parenthesis count of a node that is no expression");
  if (Val > 2) {
    Put(N, Pflag1_Bit, true);
    Put(N, Pflag2_Bit, true);
    for (Int J = Paren_Counts.First; J <= Paren_Counts.Last(); ++J) {
      if (Paren_Counts[J].Nod == N) {
        Paren_Counts[J].Count = Val;
        return;
      }
    }
    Paren_Counts.Append(Paren_Count_Entry{N, Val});
  } else {
    Put(N, Pflag1_Bit, Val % 2 == 1);
    Put(N, Pflag2_Bit, Val == 2);
  }
}

void Mark_New_Ghost_Node(Node_Id N) {
  // In Check mode only entities are marked. In Ignore mode every new node gets the ignored flag,
  // and entities are marked a second time as entities. Other modes change nothing.
  switch (Opt::Ghost_Mode) {
    case Opt::Ghost_Mode_Type::Check:
      if (Sinfo::Is_Entity_Kind(Nkind(N))) Einfo::Set_Is_Checked_Ghost_Entity(N, true);
      break;
    case Opt::Ghost_Mode_Type::Ignore:
      if (Sinfo::Is_Entity_Kind(Nkind(N))) Einfo::Set_Is_Ignored_Ghost_Entity(N, true);
      Set_Is_Ignored_Ghost_Node(N, true);
      break;
    default:
      break;
  }
}

Node_Id Original_Node(Node_Id Node) {
  Check_Node(Node);
  return Orig_Nodes[Node];
}

void Set_Original_Node(Node_Id N, Node_Id Val) {
  Check_Unlocked();
  Check_Node(N);
  Orig_Nodes[N] = Val;
}

// Returns quietly only if an error or a run-time violation has been counted; otherwise it raises
// Program_Error.
void Check_Error_Detected() {
  if (Serious_Errors_Detected > 0 || Configurable_Run_Time_Violations > 0) return;
  throw Types::Program_Error("atree: no error was detected");
}

// ---------------------------------------------------------------------------
// Copying and rewriting

void Copy_Node(Node_Id Source, Node_Id Destination) {
  Check_Node(Source);
  Check_Node(Destination);
  const bool Source_Has_Extension = Has_Extension(Source);
  if (Source_Has_Extension)
    Types::Assert(Has_Extension(Destination), "atree: Copy_Node of an entity onto a plain node");
  // The destination stays where it is in the tree: its list membership and link are put back after
  // the record is overwritten.
  const bool Save_In_List = Get(Destination, In_List_Bit);
  const Union_Id Save_Link = Nodes[Destination].W[Link_Word];
  // The has_aspects bit comes along with the record, but the aspect table is not touched. Replace
  // and Rewrite therefore restore the bit of the old node afterwards.
  Nodes[Destination] = Node_Record(Nodes[Source]);
  Put(Destination, In_List_Bit, Save_In_List);
  Nodes[Destination].W[Link_Word] = Save_Link;
  Flags[Destination] = Flags[Source];
  if (Is_Expression(Destination)) Set_Paren_Count(Destination, Paren_Count(Source));
  if (Source_Has_Extension)
    for (int J = 1; J <= Num_Extension_Nodes; ++J)
      Nodes[Destination + J] = Node_Record(Nodes[Source + J]);
}

Node_Id New_Copy(Node_Id Source) {
  // The fixed nodes are never duplicated; each is its own copy.
  if (Source <= Types::Error) return Source;
  Check_Node(Source);
  // Passing the extension state of Source rules out the in-place case of the allocation, so the
  // result is always a new id.
  const Node_Id New_Id = Allocate_Initialize_Node(Source, Has_Extension(Source));
  // The copy starts outside any list and without a parent; the caller has to attach it.
  Nodes[New_Id].W[Link_Word] = Empty;
  Put(New_Id, In_List_Bit, false);
  Put(New_Id, Rewrite_Ins_Bit, false);
  nnd(New_Id);
  if (Is_Expression(Source)) Sinfo::Set_Is_Overloaded(New_Id, false);
  // The aspect table has no entry for the new id. The cleared bit also lets Rewrite and Copy_Tree
  // attach a list, which is refused for a marked node.
  Put(New_Id, Has_Aspects_Bit, false);
  Mark_New_Ghost_Node(New_Id);
  return New_Id;
}

// Makes Fix_Node the parent of the children it took over from Ref_Node. Only nodes and lists whose
// parent is still Ref_Node are changed, so a slot that merely refers to something elsewhere in the
// tree leaves it alone. If slot 2 holds node 70 with parent 50, a call with 50 and 60 gives node
// 70 the parent 60.
void Fix_Parents(Node_Id Ref_Node, Node_Id Fix_Node) {
  for (int F = 1; F <= 5; ++F) {
    const Union_Id V = Unchecked_Access::Field(Fix_Node, F);
    if (Is_Node_Value(V)) {
      if (V != Empty && V <= Nodes.Last() && !Nlists::Is_List_Member(V) && Parent(V) == Ref_Node)
        Set_Parent(V, Fix_Node);
    } else if (Is_List_Value(V) && V != Types::No_List && V <= Nlists::Lists.Last()) {
      if (Nlists::Parent(V) == Ref_Node) Nlists::Set_Parent(V, Fix_Node);
    }
  }
}

// Gives the content of Source a new id, so that Source can then be rewritten to something that
// contains the copy. The children now name the copy as their parent, although Source still refers
// to them.
Node_Id Relocate_Node(Node_Id Source) {
  if (Source == Empty) return Empty;
  const Node_Id New_Id = New_Copy(Source);
  Fix_Parents(Source, New_Id);
  Set_Parent(New_Id, Parent(Source));
  // If Source was rewritten before, the copy leads to the same original.
  if (Original_Node(Source) != Source) Orig_Nodes[New_Id] = Original_Node(Source);
  return New_Id;
}

// Turns the node into a blank one of another kind. Position, location, source mark, error mark and
// parentheses survive; the other fields and both side flags are reset.
void Change_Node(Node_Id N, Node_Kind New_Node_Kind) {
  Check_Node(N);
  const Source_Ptr Save_Sloc = Nodes[N].W[Sloc_Word];
  const bool Save_In_List = Get(N, In_List_Bit);
  const Union_Id Save_Link = Nodes[N].W[Link_Word];
  const bool Save_CFS = Get(N, Comes_From_Source_Bit);
  const bool Save_Posted = Get(N, Error_Posted_Bit);
  // Has to be read before the reset, which clears the flags that encode it. A node that was no
  // expression starts with 0.
  const Nat Par_Count = Is_Expression(N) ? Paren_Count(N) : 0;
  Nodes[N] = Default_Node;
  Nodes[N].W[Sloc_Word] = Save_Sloc;
  Put(N, In_List_Bit, Save_In_List);
  Nodes[N].W[Link_Word] = Save_Link;
  Put(N, Comes_From_Source_Bit, Save_CFS);
  Nodes[N].Kind = static_cast<std::uint8_t>(New_Node_Kind);
  Put(N, Error_Posted_Bit, Save_Posted);
  Flags[N] = 0;
  if (Sinfo::Is_Expression_Kind(New_Node_Kind)) Set_Paren_Count(N, Par_Count);
}

// Overwrites Old_Node for good. Its source mark, error mark and aspect bit are kept, but unlike
// Rewrite nothing of the old content is saved.
void Replace(Node_Id Old_Node, Node_Id New_Node) {
  Check_Unlocked();
  Check_Node(Old_Node);
  Check_Node(New_Node);
  const bool Old_Post = Get(Old_Node, Error_Posted_Bit);
  const bool Old_HasA = Get(Old_Node, Has_Aspects_Bit);
  const bool Old_CFS = Get(Old_Node, Comes_From_Source_Bit);
  Types::Assert(!Has_Extension(Old_Node) && !Has_Extension(New_Node) &&
                    !Get(New_Node, In_List_Bit),
                "atree: Replace of an entity or by a list member");
  Copy_Node(New_Node, Old_Node);
  Put(Old_Node, Comes_From_Source_Bit, Old_CFS);
  Put(Old_Node, Error_Posted_Bit, Old_Post);
  Put(Old_Node, Has_Aspects_Bit, Old_HasA);
  Fix_Parents(New_Node, Old_Node);
  // Drops any link to an earlier original, so Is_Rewrite_Substitution is false afterwards.
  Orig_Nodes[Old_Node] = Old_Node;
  if (Reporting_Proc != nullptr) Reporting_Proc(Old_Node, New_Node);
}

// Puts the content of New_Node into Old_Node and keeps the first content reachable through
// Original_Node. Parentheses and the freeze mark belong to the place in the tree, so they are
// taken from the old node.
void Rewrite(Node_Id Old_Node, Node_Id New_Node) {
  Check_Unlocked();
  Check_Node(Old_Node);
  Check_Node(New_Node);
  const bool Old_Error_P = Get(Old_Node, Error_Posted_Bit);
  const bool Old_Has_Aspects = Get(Old_Node, Has_Aspects_Bit);
  Types::Assert(!Has_Extension(Old_Node) && !Has_Extension(New_Node) &&
                    !Get(New_Node, In_List_Bit),
                "atree: Rewrite of an entity or by a list member");
  rrd(Old_Node, New_Node);
  Nat Old_Paren_Count = 0;
  bool Old_Must_Not_Freeze = false;
  if (Is_Expression(Old_Node)) {
    Old_Paren_Count = Paren_Count(Old_Node);
    Old_Must_Not_Freeze = Sinfo::Must_Not_Freeze(Old_Node);
  }
  // Only the first rewrite saves a copy. If node 30 is saved as 90, a second rewrite of 30 leaves
  // 90 as its original and the content in between is lost.
  if (Original_Node(Old_Node) == Old_Node) {
    const Node_Id Sav_Node = New_Copy(Old_Node);
    Orig_Nodes[Sav_Node] = Sav_Node;
    Orig_Nodes[Old_Node] = Sav_Node;
    // New_Copy cleared the bit of the saved node, so the list can be attached to it. Old_Node
    // keeps its own table entry, so both nodes then lead to the same list, whose parent is the
    // saved node.
    if (Old_Has_Aspects)
      Aspects::Set_Aspect_Specifications(Sav_Node, Aspects::Aspect_Specifications(Old_Node));
  }
  Copy_Node(New_Node, Old_Node);
  Put(Old_Node, Error_Posted_Bit, Old_Error_P);
  Put(Old_Node, Has_Aspects_Bit, Old_Has_Aspects);
  // If the new content is an expression but the old was not, the saved values are still 0 and
  // false.
  if (Is_Expression(New_Node)) {
    Set_Paren_Count(Old_Node, Old_Paren_Count);
    Sinfo::Set_Must_Not_Freeze(Old_Node, Old_Must_Not_Freeze);
  }
  // The children that came with the new content still name New_Node as their parent until this
  // step.
  Fix_Parents(New_Node, Old_Node);
  if (Reporting_Proc != nullptr) Reporting_Proc(Old_Node, New_Node);
}

bool Is_Rewrite_Substitution(Node_Id Node) { return Original_Node(Node) != Node; }

bool Is_Rewrite_Insertion(Node_Id Node) {
  Check_Node(Node);
  return Get(Node, Rewrite_Ins_Bit);
}

void Mark_Rewrite_Insertion(Node_Id New_Node) {
  Check_Node(New_Node);
  Put(New_Node, Rewrite_Ins_Bit, true);
}

void Preserve_Comes_From_Source(Node_Id NewN, Node_Id OldN) {
  Check_Node(NewN);
  Put(NewN, Comes_From_Source_Bit, Comes_From_Source(OldN));
}

// Swaps everything stored under two entity ids, so that each existing reference now finds the
// other entity's data. List members are refused.
void Exchange_Entities(Entity_Id E1, Entity_Id E2) {
  Check_Unlocked();
  Types::Assert(Has_Extension(E1) && Has_Extension(E2) && !Nlists::Is_List_Member(E1) &&
                    !Nlists::Is_List_Member(E2),
                "atree: Exchange_Entities of nodes that are no entities or are list members");
  for (int J = 0; J <= Num_Extension_Nodes; ++J) std::swap(Nodes[E1 + J], Nodes[E2 + J]);
  std::swap(Flags[E1], Flags[E2]);
  // The parent links were swapped with the records. After the swap E1 hangs under the former
  // parent of E2, so that parent must now name E1 as its defining identifier, and the other way
  // round.
  if (Parent(E1) != Empty && Parent(E2) != Empty) {
    Sinfo::Set_Defining_Identifier(Parent(E1), E1);
    Sinfo::Set_Defining_Identifier(Parent(E2), E2);
  }
}

namespace {

// The nodes whose copy is under way, so that a slot leading back to one of
// them is kept as a reference instead of being copied again.
std::unordered_set<Node_Id> Copy_Path;

List_Id Copy_List_Members(List_Id L);

// Only kind, location and name are carried over; the rest of the new entity has its default
// values.
Node_Id Copy_Entity(Node_Id Source) {
  const Node_Kind K = Nkind(Source);
  const Entity_Id New_Ent = New_Entity(K, Sloc(Source));
  Sinfo::Set_Chars(New_Ent, Sinfo::Chars(Source));
  return New_Ent;
}

// Copies a subtree by first duplicating the node and then replacing each syntactic slot by a copy
// of what it holds. Slots that are not syntactic keep their shared value, apart from the entity
// and type, which are cleared together with the analyzed mark.
Node_Id Copy_Tree(Node_Id Source) {
  if (Source <= Types::Error) return Source;
  Check_Node(Source);
  if (Has_Extension(Source)) return Copy_Entity(Source);
  const Node_Id New_Id = New_Copy(Source);
  const Node_Kind K = Nkind(Source);
  Copy_Path.insert(Source);
  for (int F = 1; F <= 5; ++F) {
    if (!Sinfo::Is_Syntactic_Field(K, F)) continue;
    const Union_Id V = Unchecked_Access::Field(New_Id, F);
    if (Is_Node_Value(V)) {
      if (V <= Types::Error || V > Nodes.Last() || Copy_Path.count(V) != 0) continue;
      const Node_Id Copy = Copy_Tree(V);
      Unchecked_Access::Set_Field(New_Id, F, Copy);
      // The copy is attached only where the original child was attached to Source, so a mere
      // reference does not become a parent link.
      if (Parent(V) == Source && !Nlists::Is_List_Member(Copy)) Set_Parent(Copy, New_Id);
    } else if (Is_List_Value(V)) {
      if (V > Nlists::Lists.Last()) continue;
      const List_Id Copy = Copy_List_Members(V);
      Unchecked_Access::Set_Field(New_Id, F, Copy);
      if (Nlists::Parent(V) == Source) Nlists::Set_Parent(Copy, New_Id);
    }
  }
  if (Aspects::Permits_Aspect_Specifications(Source) && Has_Aspects(Source))
    Aspects::Set_Aspect_Specifications(New_Id,
                                       Copy_List_Members(Aspects::Aspect_Specifications(Source)));
  if (Sinfo::Is_Entity_Reference_Kind(K) || K == Node_Kind::N_Freeze_Entity)
    Sinfo::Set_Entity(New_Id, Empty);
  if (Sinfo::Is_Typed_Kind(K)) Sinfo::Set_Etype(New_Id, Empty);
  Set_Analyzed(New_Id, false);
  // An expanded name goes back to a selected component, with its first slot cleared.
  if (K == Node_Kind::N_Expanded_Name) {
    Unchecked_Access::Set_Nkind(New_Id, Node_Kind::N_Selected_Component);
    Unchecked_Access::Set_Field1(New_Id, Empty);
  }
  // The set holds the current path and not every node seen, so a node reached through two separate
  // slots is copied twice.
  Copy_Path.erase(Source);
  return New_Id;
}

List_Id Copy_List_Members(List_Id L) {
  // No list stays no list, while an existing empty list yields a new empty one.
  if (L == Types::No_List) return Types::No_List;
  const List_Id NL = Nlists::New_List();
  for (Node_Id E = Nlists::First(L); E != Empty; E = Nlists::Next(E)) {
    // A slot that leads back keeps its reference, but a list member that does so is left out of
    // the new list.
    if (Copy_Path.count(E) != 0) continue;
    Nlists::Append(Copy_Tree(E), NL);
  }
  return NL;
}

}  // namespace

Node_Id Copy_Separate_Tree(Node_Id Source) {
  struct Path_Guard {
    // Clears the shared path even when the copy ends in an exception; leftover ids would make a
    // later copy keep references to those nodes.
    ~Path_Guard() { Copy_Path.clear(); }
  } Guard;
  return Copy_Tree(Source);
}

List_Id Copy_Separate_List(List_Id Source) {
  struct Path_Guard {
    ~Path_Guard() { Copy_Path.clear(); }
  } Guard;
  const List_Id Result = Nlists::New_List();
  // The caller gets a new empty list here, not No_List as from Copy_List_Members.
  if (Source == Types::No_List) return Result;
  for (Node_Id E = Nlists::First(Source); E != Empty; E = Nlists::Next(E))
    Nlists::Append(Copy_Tree(E), Result);
  return Result;
}

// ---------------------------------------------------------------------------
// Raw accessors

namespace Unchecked_Access {

// Changes the kind byte alone; the slots keep their values and are read by the layout of the new
// kind from then on.
void Set_Nkind(Node_Id N, Node_Kind Val) {
  Check_Unlocked();
  Check_Node(N);
  Nodes[N].Kind = static_cast<std::uint8_t>(Val);
}

namespace {
void Node_With_Parent(Node_Id N, Node_Id Val, void (*Set)(Node_Id, Node_Id)) {
  Check_Unlocked();
  Check_Node(N);
  // Empty and Error are shared by the whole tree, so they never receive a parent.
  if (Val > Types::Error) Atree::Set_Parent(Val, N);
  Set(N, Val);
}
void List_With_Parent(Node_Id N, List_Id Val, void (*Set)(Node_Id, List_Id)) {
  Check_Unlocked();
  Check_Node(N);
  if (Val != Types::No_List && Val != Types::Error_List) Nlists::Set_Parent(Val, N);
  Set(N, Val);
}
}  // namespace

namespace {
// The scanner's style checks read the tree through queries installed here,
// where every program that holds nodes links them.
const bool Style_Queries_Installed = [] {
  Sinfo::Install_Style_Queries();
  return true;
}();
}  // namespace

void Set_Node1_With_Parent(Node_Id N, Node_Id Val) { Node_With_Parent(N, Val, Set_Node1); }
void Set_Node2_With_Parent(Node_Id N, Node_Id Val) { Node_With_Parent(N, Val, Set_Node2); }
void Set_Node3_With_Parent(Node_Id N, Node_Id Val) { Node_With_Parent(N, Val, Set_Node3); }
void Set_Node4_With_Parent(Node_Id N, Node_Id Val) { Node_With_Parent(N, Val, Set_Node4); }
void Set_Node5_With_Parent(Node_Id N, Node_Id Val) { Node_With_Parent(N, Val, Set_Node5); }
void Set_List1_With_Parent(Node_Id N, List_Id Val) { List_With_Parent(N, Val, Set_List1); }
void Set_List2_With_Parent(Node_Id N, List_Id Val) { List_With_Parent(N, Val, Set_List2); }
void Set_List3_With_Parent(Node_Id N, List_Id Val) { List_With_Parent(N, Val, Set_List3); }
void Set_List4_With_Parent(Node_Id N, List_Id Val) { List_With_Parent(N, Val, Set_List4); }
void Set_List5_With_Parent(Node_Id N, List_Id Val) { List_With_Parent(N, Val, Set_List5); }

// Lets loops over the slots 1 to 5 reach them by number, as Fix_Parents and Copy_Tree do. Any
// other number throws.
Union_Id Field(Node_Id N, int F) {
  switch (F) {
    case 1: return Field1(N);
    case 2: return Field2(N);
    case 3: return Field3(N);
    case 4: return Field4(N);
    case 5: return Field5(N);
    default: Check_Failed(__FILE__, __LINE__, "general slot number outside 1 .. 5");
  }
}

void Set_Field(Node_Id N, int F, Union_Id Val) {
  switch (F) {
    case 1: Set_Field1(N, Val); return;
    case 2: Set_Field2(N, Val); return;
    case 3: Set_Field3(N, Val); return;
    case 4: Set_Field4(N, Val); return;
    case 5: Set_Field5(N, Val); return;
    default: Check_Failed(__FILE__, __LINE__, "general slot number outside 1 .. 5");
  }
}

}  // namespace Unchecked_Access

// ---------------------------------------------------------------------------
// Tree walk

namespace Walk {
void Push_Field(std::vector<Step> &Stack, Sinfo::Node_Kind K, int F, Union_Id V) {
  if (V == Empty || !Sinfo::Is_Syntactic_Field(K, F)) return;
  if (Is_Node_Value(V)) {
    Stack.push_back({V, false});
  } else if (Is_List_Value(V)) {
    const Node_Id First = Nlists::First(V);
    // Only the first member is pushed, with true to mark that it was reached through a list; an
    // empty list adds nothing.
    if (First != Empty) Stack.push_back({First, true});
  }
}
}  // namespace Walk

}  // namespace Atree

namespace {
// The start-up set-up of the tree units, run before main in every tool that
// links them, in the order of their dependences.
struct Tree_Units_Elaboration {
  // As the last object defined in this file, it is constructed after the file's other globals,
  // which Atree::Start_Up then resets.
  Tree_Units_Elaboration() {
    Atree::Start_Up();
    Nlists::Start_Up();
    Aspects::Start_Up();
    Lib::Start_Up();
    Restrict::Start_Up();
    Errout::Start_Up();
  }
} Elaborate_Tree_Units;
}  // namespace
