#pragma once
// The binder's elaboration order: the dependency graph of the partition's
// units (one node per unit of Ali.Units, same index, and one successor link
// per requirement that one unit be elaborated before another, with its
// reason), the two ordering algorithms, the circularity diagnosis and the
// listings that read the graph or the finished order ("-e", "-l", "-R").
//
// A body is stored immediately before its spec in Ali.Units, so the spec of
// body U is U + 1 and the body of spec U is U - 1.

#include <cstdint>
#include <span>
#include <vector>

#include "core/debug.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "paths/ali.hpp"

namespace Binde {

using Ali::Unit_Id;
using Types::File_Name_Type;
using Types::Int;
using Types::Nat;
using Types::Unit_Name_Type;

// The growable list of unit ids that holds an elaboration order (low bound
// 1, extended one unit at a time). A new instance is empty and ready.
namespace Unit_Id_Tables {
class Instance : public Table::Table<Unit_Id, Int> {
public:
  Instance() : Table::Table<Unit_Id, Int>(1, 500, 200, "Unit_Id_Tables") { Init(); }
};
} // namespace Unit_Id_Tables

// The reason of a successor link.
enum class Succ_Reason : std::uint8_t {
  Withed,             // a with clause
  Forced,             // the order file ("-f")
  Elab,               // pragma Elaborate (link to the withed unit's body)
  Elab_All,           // pragma Elaborate_All (old algorithm only)
  Elab_All_Desirable, // an implicit Elaborate_All (old algorithm only)
  Elab_Desirable,     // an implicit Elaborate (link to the withed unit's body)
  Spec_First          // a spec and its body
};

using Successor_Id = Int;
constexpr Successor_Id No_Successor = 0;

using Elab_All_Id = Int;
constexpr Elab_All_Id No_Elab_All_Link = 0;

// One link: Before must be elaborated before After.
struct Successor_Link {
  Unit_Id Before;
  Unit_Id After;
  Successor_Id Next; // next link of Before's chain (chains are newest first)
  Succ_Reason Reason;
  bool Elab_Body;         // meant for a body, moved onto its Elaborate_Body spec
  Unit_Id Reason_Unit;    // the unit whose dependencies were being gathered
  Elab_All_Id Elab_All_Link; // chain explaining an Elaborate_All link
};

// One step of an Elaborate_All explanation chain.
struct Elab_All_Entry {
  Unit_Name_Type Needed_By; // the unit reached at this step
  Elab_All_Id Next_Elab;    // the step before it, towards the pragma's unit
};

// One node per unit. Nodes, set on the root of a component only, lists the
// component's members; the lists live until the next Init.
struct Unit_Node_Record {
  Successor_Id Successors = No_Successor;
  Int Num_Pred = 0;
  Unit_Id Nextnp = Ali::No_Unit_Id;
  bool Visited = false;
  Nat Elab_Position = 0;
  Unit_Id SCC_Root = Ali::No_Unit_Id;
  std::span<const Unit_Id> Nodes;
  Int SCC_Num_Pred = 0;
  bool Validate_Seen = false;
};

inline Table::Table<Unit_Node_Record, Unit_Id> UNR{1, 500, 200, "UNR"};
inline Table::Table<Successor_Link, Successor_Id> Succ{1, 500, 200, "Succ"};
inline Table::Table<Elab_All_Entry, Elab_All_Id> Elab_All_Entries{1, 2000, 200,
                                                                  "Elab_All_Entries"};

// Package state.
inline Unit_Id Cur_Unit = Ali::No_Unit_Id;
inline bool Doing_New = false;
inline Unit_Id No_Pred = Ali::No_Unit_Id;
inline Int Num_Left = 0;
inline Int Num_Chosen = 0;

// Debug flag "p": run the old algorithm and use its order; debug flag "o":
// leave out the Elaborate_Body_Desirable preference rules.
inline bool &Debug_Flag_Old = Debug::Debug_Flag_P;
inline bool &Debug_Flag_Older = Debug::Debug_Flag_O;

// Each choice scans the whole No_Pred list, as the traces of debug flags "b"
// and "n" need, instead of asking the index of ready units; both give the
// same order (tests compare them).
inline bool Force_Linear_Choice = false;

// Fills the empty list Elab_Order with every unit of the partition and sets
// Elab_Position of every unit record; writes the "-e", "-l" and "-R"
// listings. Errors are counted in Binderr.Errors_Detected; raises
// Types::Unrecoverable_Error after reporting a circularity. The name of the
// main's library information file is not consulted.
void Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order, File_Name_Type First_Main_Lib_File);

// Resets the graph for one algorithm run.
void Init();

// Builds every link of the partition, then applies the order file and writes
// the "-e" listing.
void Gather_Dependencies();

void Build_Link(Unit_Id Before, Unit_Id After, Succ_Reason R,
                Elab_All_Id Ea_Id = No_Elab_All_Link);
void Elab_All_Links(Unit_Id Before, Unit_Id After, Succ_Reason Reason, Elab_All_Id Link);
Elab_All_Id Make_Elab_All_Entry(Unit_Name_Type Unam, Elab_All_Id Link);
void Force_Elab_Order();

// Appends Chosen to the order and updates the counts (and, after a spec
// with Elaborate_Body, chooses its body at once).
void Choose(Unit_Id_Tables::Instance &Elab_Order, Unit_Id Chosen);

// True when U1 should be chosen before U2; True when U2 is 0.
bool Better_Choice(Unit_Id U1, Unit_Id U2);
bool Better_Choice_Optimistic(Unit_Id U1, Unit_Id U2);
bool Better_Choice_Pessimistic(Unit_Id U1, Unit_Id U2);

// Predicates on unit ids of Ali.Units.
bool Is_Body_Unit(Unit_Id U);
bool Is_Waiting_Body(Unit_Id U);
bool Is_Pure_Or_Preelab_Unit(Unit_Id U);
Unit_Id Corresponding_Body(Unit_Id U);
Unit_Id Corresponding_Spec(Unit_Id U);

// The unit id the library information reader stored for a unit name; 0 when
// the partition has no such unit.
Unit_Id Unit_Id_Of(Unit_Name_Type Uname);

// Listings.
void Write_Dependencies();
void Write_Elab_Order(const Unit_Id_Tables::Instance &Order, const char *Title);
void Write_Closure(const Unit_Id_Tables::Instance &Order);

// Explains one link (also the lines of the "-e" listing).
void Elab_Error_Msg(Successor_Id S);
void Write_Elab_All_Chain(Successor_Id S);

// Reports the circularity among the unchosen units on standard error and
// raises Types::Unrecoverable_Error.
[[noreturn]] void Diagnose_Elaboration_Problem(Unit_Id_Tables::Instance &Elab_Order);

// A self-check of a computed order (not used by the binder).
void Validate(const Unit_Id_Tables::Instance &Order, bool Doing_New);

namespace Elab_New {
inline bool Illegal_Elab_All = false;
void Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order);
void Compute_Unit_SCCs();
void Find_Elab_All_Errors();
Unit_Id SCC(Unit_Id U);
std::span<const Unit_Id> Nodes(Unit_Id U);
Int SCC_Num_Pred(Unit_Id U);
void Write_SCC(Unit_Id U);
} // namespace Elab_New

namespace Elab_Old {
void Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order);
} // namespace Elab_Old

} // namespace Binde
