#pragma once
// The message poster of the compiler front end: turns a template and a
// place (a source location or a syntax node) into an entry of the shared
// message table, or drops it; composes the text with the insertions that
// render nodes, entities, types and units; finishes, prints and edits the
// recorded messages.

#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"

namespace Errout {

using Erroutc::Error_Msg_Id;
using Types::Entity_Id;
using Types::Nat;
using Types::Node_Id;
using Types::Node_Or_Entity_Id;
using Types::Source_Ptr;

inline bool Errors_Must_Be_Ignored = false;
inline Nat Ignore_Errors_Enable = 0;
inline bool Finalize_Called = false;
inline bool Record_Compilation_Errors = false;
inline bool Warn_On_Instance = false;
inline Error_Msg_Id Warning_Msg = Erroutc::No_Error_Msg;

// The unit whose source is being read (No_Unit while configuration pragmas
// are read).
inline Types::Unit_Number_Type Current_Source_Unit = Types::Main_Unit;
// The compilation time shown in the header of a listing (19 characters).
inline std::string Compilation_Time(19, ' ');

struct NIM_Record {
  std::string Msg;
  Source_Ptr Loc;
};
inline Table::Table<NIM_Record, Types::Int> Non_Instance_Msgs{1, 100, 100, "Non_Instance_Msgs"};

enum class List_Pragma_Type : unsigned char { List_On, List_Off, Page };
struct List_Pragma_Record {
  List_Pragma_Type Ptyp;
  Source_Ptr Ploc;
};
inline Table::Table<List_Pragma_Record, Types::Int> List_Pragmas{1, 50, 200, "List_Pragmas"};

// Start-up: the two tables initialised.
void Start_Up();
void Initialize();
void Reset_Warnings();
void Set_Ignore_Errors(bool To);
bool Get_Ignore_Errors();

// Location-based posts.
void Error_Msg(std::string_view Msg, Source_Ptr Flag_Location);
void Error_Msg_S(std::string_view Msg);
void Error_Msg_SC(std::string_view Msg);
void Error_Msg_SP(std::string_view Msg);
void Error_Msg_AP(std::string_view Msg);
void Error_Msg_BC(std::string_view Msg);

// Node-based posts.
void Error_Msg_NEL(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E,
                   Source_Ptr Flag_Location);
void Error_Msg_N(std::string_view Msg, Node_Or_Entity_Id N);
void Error_Msg_NE(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E);
void Error_Msg_F(std::string_view Msg, Node_Id N);
void Error_Msg_FE(std::string_view Msg, Node_Id N, Node_Or_Entity_Id E);
void Error_Msg_NW(bool Eflag, std::string_view Msg, Node_Or_Entity_Id N);
void SPARK_Msg_N(std::string_view Msg, Node_Or_Entity_Id N);
void SPARK_Msg_NE(std::string_view Msg, Node_Or_Entity_Id N, Node_Or_Entity_Id E);
void Error_Msg_CRT(std::string_view Feature, Node_Id N);
void Error_Msg_PT(Entity_Id E, Entity_Id Iface_Prim);
void Error_Msg_Ada_2012_Feature(std::string_view Feature, Source_Ptr Loc);

// Output and editing.
void Finalize(bool Last_Call);
void Output_Messages();
void Output_Source_Line(Types::Physical_Line_Number L, Types::Source_File_Index Sfile, bool Errs);
bool Compilation_Errors();
void Change_Error_Text(Error_Msg_Id Error_Id, std::string_view New_Msg);
void Remove_Warning_Messages(Node_Id N);
void Remove_Warning_Messages_Of_List(Types::List_Id L);
void Delete_Warning_And_Continuations(Error_Msg_Id Msg);
Node_Id First_Node(Node_Id C);
Source_Ptr First_Sloc(Node_Id N);

// Composition.
void Set_Msg_Text(std::string_view Text, Source_Ptr Flag);
void Set_Msg_Insertion_Node();
void Set_Msg_Insertion_Type_Reference(Source_Ptr Flag);
void Set_Msg_Insertion_Unit_Name(bool Suffix = true);
void Set_Msg_Insertion_Column();
void Set_Msg_Node(Node_Id Node);
void Set_Qualification(Nat N, Entity_Id E);
void Unwind_Internal_Type(Entity_Id &Ent);
void Adjust_Name_Case(Namet::Bounded_String &Buf, Source_Ptr Loc);
void Adjust_Name_Case(Source_Ptr Loc);
void Set_Identifier_Casing(const char *Identifier_Name, const char *File_Name);
std::string Warn_Insertion();

}  // namespace Errout
