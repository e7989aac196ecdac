/*
 * Declares the shared state of a compilation's units: one table with a fixed-layout record per
 * unit, further tables kept beside it, and a few global flags. A Unit_Number_Type is the index
 * into Units, so field access, setters and location queries meet in that number. The tables and
 * flags are inline variables: the sources that include this header work on one instance of each,
 * and a change made by one is seen by the others.
 */
#pragma once
// The table of the compilation units of one compilation, the side tables
// beside it, and the queries that relate source locations and nodes to
// units.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Lib {

using Types::Int;
using Types::Nat;
using Types::Node_Id;
using Types::Source_Ptr;
using Types::Unit_Number_Type;

// The one-byte underlying type is part of the record layout, since Unit_Record stores this value
// between one-byte fields.
enum class Fatal_Type : std::uint8_t { None, Error_Detected, Error_Ignored };

// One unit. The layout is that of the unit section of a tree file.
struct Unit_Record {
  Types::File_Name_Type Unit_File_Name;
  Types::Unit_Name_Type Unit_Name;
  Nat Munit_Index;
  Types::Unit_Name_Type Expected_Unit;
  Types::Source_File_Index Source_Index;
  Node_Id Cunit;
  Node_Id Cunit_Entity;
  // Declared Int, while the Dependency_Num query returns Nat.
  Int Dependency_Num;
  Node_Id Ident_String;
  Int Main_Priority;
  Int Main_CPU;
  // Serial_Number, Version, Filler and SPARK_Mode_Pragma have no plain getter of the same name
  // below; Version is reached as text through Version_Get.
  Nat Serial_Number;
  Types::Word Version;
  Source_Ptr Error_Location;
  Fatal_Type Fatal_Error;
  bool Generate_Code;
  bool Has_RACW;
  bool Dynamic_Elab;
  bool No_Elab_Code_All;
  // Keeps the one-byte fields at eight, so that SPARK_Mode_Pragma starts at offset 64 with no
  // padding before it. Without it OA_Setting and Loading would each move down a byte while the
  // total stayed 68, a shift the size assertion does not notice.
  bool Filler;
  char OA_Setting;
  bool Loading;
  Node_Id SPARK_Mode_Pragma;
};
// Fourteen four-byte fields make 56, the eight one-byte fields bring it to 64, and the last node
// id to 68. A new or widened field changes the file format as well as this number.
static_assert(sizeof(Unit_Record) == 68, "a unit record is a file format");

struct Linker_Option_Entry {
  Types::String_Id Option;
  Unit_Number_Type Unit;
};
struct Load_Stack_Entry {
  // The table is indexed by its own positions, so the unit number has to be stored in the entry.
  Unit_Number_Type Unit_Number;
  Node_Id With_Node;
};
using Unit_Ref_Table = std::vector<Unit_Number_Type>;  // position 0 is the first

enum class Compiler_State_Type : std::uint8_t { Parsing, Analyzing };
// The three Yes values also carry an order, so a caller that only wants membership has to compare
// with No rather than with one Yes value.
enum class SEU_Result : std::uint8_t { Yes_Before, Yes_Same, Yes_After, No };

// Minus one lies outside the non-negative numbers, so it can stand for no explicit value; 0
// remains usable as a real one.
inline constexpr Int Default_Main_Priority = -1;
inline constexpr Int Default_Main_CPU = -1;

// The first argument is the lowest index: units count from 0, while Linker_Option_Lines, Notes,
// Compilation_Switches and Version_Ref count from 1. Loops over these tables must start at the
// matching bound.
inline Table::Table<Unit_Record, Unit_Number_Type> Units{0, 30, 100, "Units"};
inline Table::Table<Linker_Option_Entry, Int> Linker_Option_Lines{1, 5, 200, "Linker_Option_Lines"};
inline Table::Table<Node_Id, Int> Notes{1, 100, 200, "Notes"};
inline Table::Table<Types::String_Ptr, Int> Compilation_Switches{1, 30, 100,
                                                                 "Compilation_Switches"};
inline Table::Table<Load_Stack_Entry, Int> Load_Stack{0, 10, 100, "Load_Stack"};
inline Table::Table<Types::String_Id, Int> Version_Ref{1, 20, 100, "Version_Ref"};
// The name string passed to the table differs from the variable's name, so search for both when
// tracing it.
inline Table::Table<Types::Unit_Name_Type, Int> Restriction_Set_Dependences{
    0, 10, 100, "Restriction_Attribute_Dependences"};

inline Compiler_State_Type Compiler_State = Compiler_State_Type::Parsing;
inline bool Parsing_Main_Extended_Source = false;
inline bool Analysing_Subunit_Of_Main = false;
// Starts at the main unit, so it names a unit number even before anything sets it.
inline Unit_Number_Type Current_Sem_Unit = Types::Main_Unit;
inline Node_Id Main_Unit_Entity = Types::Empty;
inline Source_Ptr Load_Msg_Sloc = 0;
inline bool Switch_Storing_Enabled = true;

// Start-up: every table created empty.
void Start_Up();

// Field access. Each checks that the unit number lies in the table.
Node_Id Cunit(Unit_Number_Type U);
Node_Id Cunit_Entity(Unit_Number_Type U);
Nat Dependency_Num(Unit_Number_Type U);
bool Dynamic_Elab(Unit_Number_Type U);
Source_Ptr Error_Location(Unit_Number_Type U);
Types::Unit_Name_Type Expected_Unit(Unit_Number_Type U);
Fatal_Type Fatal_Error(Unit_Number_Type U);
bool Generate_Code(Unit_Number_Type U);
bool Has_RACW(Unit_Number_Type U);
Node_Id Ident_String(Unit_Number_Type U);
bool Loading(Unit_Number_Type U);
Int Main_CPU(Unit_Number_Type U);
Int Main_Priority(Unit_Number_Type U);
Nat Munit_Index(Unit_Number_Type U);
bool No_Elab_Code_All(Unit_Number_Type U);
char OA_Setting(Unit_Number_Type U);
Types::Source_File_Index Source_Index(Unit_Number_Type U);
Types::File_Name_Type Unit_File_Name(Unit_Number_Type U);
Types::Unit_Name_Type Unit_Name(Unit_Number_Type U);

void Set_Cunit(Unit_Number_Type U, Node_Id N);
void Set_Cunit_Entity(Unit_Number_Type U, Node_Id E);
// The flag setters default to true: a call with the unit number alone turns the flag on, and
// clearing it needs an explicit false.
void Set_Dynamic_Elab(Unit_Number_Type U, bool B = true);
void Set_Error_Location(Unit_Number_Type U, Source_Ptr W);
void Set_Fatal_Error(Unit_Number_Type U, Fatal_Type V);
void Set_Generate_Code(Unit_Number_Type U, bool B = true);
void Set_Has_RACW(Unit_Number_Type U, bool B = true);
void Set_Ident_String(Unit_Number_Type U, Node_Id N);
void Set_Loading(Unit_Number_Type U, bool B = true);
void Set_Main_CPU(Unit_Number_Type U, Int P);
void Set_Main_Priority(Unit_Number_Type U, Int P);
void Set_No_Elab_Code_All(Unit_Number_Type U, bool B = true);
void Set_OA_Setting(Unit_Number_Type U, char C);
// No setter is declared for the file name, Munit_Index, Expected_Unit, Source_Index,
// Dependency_Num, Serial_Number, Version or SPARK_Mode_Pragma.
void Set_Unit_Name(Unit_Number_Type U, Types::Unit_Name_Type N);

Unit_Number_Type Last_Unit();
Nat Num_Units();
bool Is_Loaded(Types::Unit_Name_Type Uname);
void Remove_Unit(Unit_Number_Type U);
Unit_Number_Type Get_Cunit_Unit_Number(Node_Id N);
Unit_Number_Type Get_Cunit_Entity_Unit_Number(Node_Id E);
std::string Version_Get(Unit_Number_Type U);
void Version_Referenced(Types::String_Id S);

// Location queries; the node forms work on the node's location.
Unit_Number_Type Get_Code_Or_Source_Unit(Source_Ptr S, bool Unwind_Instances,
                                         bool Unwind_Subunits);
// Location and node forms differ by name instead of being overloads, which keeps the kind of
// argument visible at the call.
Unit_Number_Type Get_Code_Unit(Source_Ptr S);
Unit_Number_Type Get_Code_Unit_Of_Node(Node_Id N);
Unit_Number_Type Get_Source_Unit(Source_Ptr S);
Unit_Number_Type Get_Source_Unit_Of_Node(Node_Id N);
Unit_Number_Type Get_Top_Level_Code_Unit(Source_Ptr S);
SEU_Result Check_Same_Extended_Unit(Source_Ptr S1, Source_Ptr S2);
bool Earlier_In_Extended_Unit(Source_Ptr S1, Source_Ptr S2);
bool In_Same_Extended_Unit(Source_Ptr S1, Source_Ptr S2);
bool In_Same_Extended_Unit_Of_Nodes(Node_Id N1, Node_Id N2);
bool In_Extended_Main_Code_Unit(Source_Ptr Loc);
bool In_Extended_Main_Code_Unit_Of_Node(Node_Id N);
bool In_Extended_Main_Source_Unit(Source_Ptr Loc);
bool In_Extended_Main_Source_Unit_Of_Node(Node_Id N);
// Takes nodes although the name has no node suffix, as do In_Same_Source_Unit and
// Entity_Is_In_Main_Unit.
bool In_Same_Code_Unit(Node_Id N1, Node_Id N2);
bool In_Same_Source_Unit(Node_Id N1, Node_Id N2);
bool In_Predefined_Unit(Source_Ptr S);
bool In_Predefined_Unit_Of_Node(Node_Id N);
bool Generic_May_Lack_ALI(Types::File_Name_Type Sfile);
bool Entity_Is_In_Main_Unit(Node_Id E);
std::string Exact_Source_Name(Source_Ptr Loc);

// Side tables.
void Store_Linker_Option_String(Types::String_Id S);
void Replace_Linker_Option_String(Types::String_Id S, std::string_view Match_String);
void Store_Note(Node_Id N);
void Store_Compilation_Switch(std::string_view Switch);
Types::String_Ptr Get_Compilation_Switch(Types::Pos N);
Nat Compilation_Switches_Last();
void Enable_Switch_Storing();
void Disable_Switch_Storing();
Nat Increment_Serial_Number();
void Synchronize_Serial_Number();

void Initialize();
void Lock();
void Unlock();
void Tree_Write();
void Tree_Read();
// Returns nothing and takes the vector by non-const reference, so the caller's own table receives
// the result; copy it first if the old order is still needed.
void Sort(Unit_Ref_Table &Tbl);
void List(bool File_Names_Only = false);
void Write_Unit_Info(Unit_Number_Type Unit_Num, Node_Id Item, std::string_view Prefix = "",
                     bool Withs = false);

}  // namespace Lib
