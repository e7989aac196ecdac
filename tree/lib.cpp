/*
 * Holds the accessors and queries over the unit table, in which a unit's number is its index.
 * Field access goes through a checked lookup, while the location queries turn a source position
 * into a unit number by way of its source file and, on request, through generic templates and
 * subunit stubs. On top of these, Check_Same_Extended_Unit orders two positions within a body, its
 * spec and its subunits, and the main-unit tests build on that walk. The rest keeps side tables of
 * linker options, notes and switches, saves and reloads units and switches through the tree file,
 * and prints listings. Start_Up and Initialize set up the tables, and Lock closes three of them to
 * growth.
 */
#include "tree/lib.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stand.hpp"
#include "core/stringt.hpp"
#include "core/tree_io.hpp"
#include "core/widechar.hpp"
#include "paths/fname.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"
#include "tree/uname.hpp"

namespace Lib {

using Sinfo::Node_Kind;
using Types::Empty;
using Types::Main_Unit;
using Types::No_Location;
using Types::No_Unit;
using Types::Standard_Location;

namespace {

// Returns a reference into the table, so the setters below write in place. Both ends are checked
// first: with units 0 to 4 in the table, -1 and 5 end in Check_Failed and 4 is accepted.
Unit_Record &Entry(Unit_Number_Type U) {
  if (U < 0 || U > Units.Last()) Atree::Check_Failed(__FILE__, __LINE__, "unit number outside the unit table");
  return Units[U];
}

// A unit whose Cunit is still Empty gives Empty here, so callers test for that before they ask for
// the node kind.
Node_Id Library_Item(Unit_Number_Type U) {
  const Node_Id C = Cunit(U);
  return C == Empty ? Empty : Sinfo::Unit(C);
}

}  // namespace

void Start_Up() {
  Restriction_Set_Dependences.Init();
  Units.Init();
  Linker_Option_Lines.Init();
  Notes.Init();
  Compilation_Switches.Init();
  Load_Stack.Init();
  Version_Ref.Init();
}

// ---------------------------------------------------------------------------
// Fields

Node_Id Cunit(Unit_Number_Type U) { return Entry(U).Cunit; }
Node_Id Cunit_Entity(Unit_Number_Type U) { return Entry(U).Cunit_Entity; }
Nat Dependency_Num(Unit_Number_Type U) { return Entry(U).Dependency_Num; }
bool Dynamic_Elab(Unit_Number_Type U) { return Entry(U).Dynamic_Elab; }
Source_Ptr Error_Location(Unit_Number_Type U) { return Entry(U).Error_Location; }
Types::Unit_Name_Type Expected_Unit(Unit_Number_Type U) { return Entry(U).Expected_Unit; }
Fatal_Type Fatal_Error(Unit_Number_Type U) { return Entry(U).Fatal_Error; }
bool Generate_Code(Unit_Number_Type U) { return Entry(U).Generate_Code; }
bool Has_RACW(Unit_Number_Type U) { return Entry(U).Has_RACW; }
Node_Id Ident_String(Unit_Number_Type U) { return Entry(U).Ident_String; }
bool Loading(Unit_Number_Type U) { return Entry(U).Loading; }
Int Main_CPU(Unit_Number_Type U) { return Entry(U).Main_CPU; }
Int Main_Priority(Unit_Number_Type U) { return Entry(U).Main_Priority; }
Nat Munit_Index(Unit_Number_Type U) { return Entry(U).Munit_Index; }
bool No_Elab_Code_All(Unit_Number_Type U) { return Entry(U).No_Elab_Code_All; }
char OA_Setting(Unit_Number_Type U) { return Entry(U).OA_Setting; }
Types::Source_File_Index Source_Index(Unit_Number_Type U) { return Entry(U).Source_Index; }
Types::File_Name_Type Unit_File_Name(Unit_Number_Type U) { return Entry(U).Unit_File_Name; }
Types::Unit_Name_Type Unit_Name(Unit_Number_Type U) { return Entry(U).Unit_Name; }

void Set_Cunit(Unit_Number_Type U, Node_Id N) { Entry(U).Cunit = N; }
// Besides storing E this marks the entity itself as a compilation unit. An entity that E replaces
// keeps its mark.
void Set_Cunit_Entity(Unit_Number_Type U, Node_Id E) {
  Entry(U).Cunit_Entity = E;
  Einfo::Set_Is_Compilation_Unit(E, true);
}
void Set_Dynamic_Elab(Unit_Number_Type U, bool B) { Entry(U).Dynamic_Elab = B; }
void Set_Error_Location(Unit_Number_Type U, Source_Ptr W) { Entry(U).Error_Location = W; }
void Set_Fatal_Error(Unit_Number_Type U, Fatal_Type V) { Entry(U).Fatal_Error = V; }
void Set_Generate_Code(Unit_Number_Type U, bool B) { Entry(U).Generate_Code = B; }
void Set_Has_RACW(Unit_Number_Type U, bool B) { Entry(U).Has_RACW = B; }
void Set_Ident_String(Unit_Number_Type U, Node_Id N) { Entry(U).Ident_String = N; }
void Set_Loading(Unit_Number_Type U, bool B) { Entry(U).Loading = B; }
void Set_Main_CPU(Unit_Number_Type U, Int P) { Entry(U).Main_CPU = P; }
void Set_Main_Priority(Unit_Number_Type U, Int P) { Entry(U).Main_Priority = P; }
void Set_No_Elab_Code_All(Unit_Number_Type U, bool B) { Entry(U).No_Elab_Code_All = B; }
void Set_OA_Setting(Unit_Number_Type U, char C) { Entry(U).OA_Setting = C; }
void Set_Unit_Name(Unit_Number_Type U, Types::Unit_Name_Type N) { Entry(U).Unit_Name = N; }

// ---------------------------------------------------------------------------
// Units as a whole

Unit_Number_Type Last_Unit() { return Units.Last(); }
// Numbering starts at 0, so a last unit of 4 means five units.
Nat Num_Units() { return Units.Last() + 1; }

bool Is_Loaded(Types::Unit_Name_Type Uname) {
  for (Unit_Number_Type U = 0; U <= Units.Last(); ++U)
    if (Units[U].Unit_Name == Uname) return true;
  return false;
}

// Drops U when it is the last entry and otherwise does nothing, because taking out an inner entry
// would renumber the units after it.
void Remove_Unit(Unit_Number_Type U) {
  if (U == Units.Last()) Units.Decrement_Last();
}

Unit_Number_Type Get_Cunit_Unit_Number(Node_Id N) {
  for (Unit_Number_Type U = 0; U <= Units.Last(); ++U)
    if (Units[U].Cunit == N) return U;
  // A node that no entry holds may still be the Library_Unit of the main unit's compilation unit.
  // It then counts as the main unit; any other node raises Program_Error.
  if (Units.Last() >= Main_Unit && Cunit(Main_Unit) != Empty &&
      Sinfo::Library_Unit(Cunit(Main_Unit)) == N)
    return Main_Unit;
  throw Types::Program_Error("lib: node is the compilation unit of no unit");
}

Unit_Number_Type Get_Cunit_Entity_Unit_Number(Node_Id E) {
  for (Unit_Number_Type U = 0; U <= Units.Last(); ++U)
    if (Units[U].Cunit_Entity == E) return U;
  // Unlike Get_Cunit_Unit_Number, a miss is not an error here: the caller gets Main_Unit and
  // cannot tell it from a real match.
  return Main_Unit;
}

std::string Version_Get(Unit_Number_Type U) {
  static const char Hex[] = "0123456789abcdef";
  std::string S(8, '0');
  Types::Word V = Entry(U).Version;
  // Fills the digits from right to left, four bits at a time, so leading zeros stay: version
  // 0x1A2B gives "00001a2b".
  for (int J = 7; J >= 0; --J, V >>= 4) S[static_cast<size_t>(J)] = Hex[V & 15u];
  return S;
}

void Version_Referenced(Types::String_Id S) { Version_Ref.Append(S); }

// ---------------------------------------------------------------------------
// Location queries

Unit_Number_Type Get_Code_Or_Source_Unit(Source_Ptr S, bool Unwind_Instances,
                                         bool Unwind_Subunits) {
  if (S == No_Location) return Main_Unit;
  // Each unwinding step leads to another file or stub; a chain that does not
  // end (a file that is its own template, a stub of its own subunit) is cut
  // after as many steps as there are files and nodes.
  Types::Source_File_Index Source_File = Sinput::Get_Source_File_Index(S);
  // Following the template links leads from an instance to the file entry of the generic text.
  // Get_Source_Unit asks for this; Get_Code_Unit does not and passes a top-level location instead.
  if (Unwind_Instances) {
    for (Nat Steps = 0; Steps <= Sinput::Last_Source_File(); ++Steps) {
      const Types::Source_File_Index T = Sinput::Template(Source_File);
      if (T <= Types::No_Source_File || T == Source_File) break;
      Source_File = T;
    }
  }
  Unit_Number_Type Unum = Sinput::Unit(Source_File);
  // Library_Item goes through Entry, which fails for numbers outside the table, so the climb
  // starts only from a unit that is not past its end.
  if (Unwind_Subunits && Unum != No_Unit && Unum <= Units.Last()) {
    for (Nat Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
      const Node_Id Item = Library_Item(Unum);
      if (Item == Empty || Atree::Nkind(Item) != Node_Kind::N_Subunit ||
          Sinfo::Corresponding_Stub(Item) == Empty)
        break;
      // The inner call passes false for subunits, so it climbs a single stub and the recursion
      // stays one level deep. This loop does the repeated climbing, from a nested subunit to its
      // parent subunit and on to the enclosing body.
      const Unit_Number_Type Next = Get_Code_Or_Source_Unit(
          Atree::Sloc(Sinfo::Corresponding_Stub(Item)), Unwind_Instances, false);
      // A parent that is the same unit, or has no usable number, ends the climb, and the last good
      // unit is the answer.
      if (Next == Unum || Next == No_Unit || Next > Units.Last()) break;
      Unum = Next;
    }
  }
  // A file that belongs to no unit is counted as part of the main unit, as is No_Location above.
  return Unum == No_Unit ? Main_Unit : Unum;
}

Unit_Number_Type Get_Code_Unit(Source_Ptr S) {
  return Get_Code_Or_Source_Unit(Sinput::Top_Level_Location(S), false, false);
}
Unit_Number_Type Get_Code_Unit_Of_Node(Node_Id N) { return Get_Code_Unit(Atree::Sloc(N)); }
Unit_Number_Type Get_Source_Unit(Source_Ptr S) { return Get_Code_Or_Source_Unit(S, true, false); }
Unit_Number_Type Get_Source_Unit_Of_Node(Node_Id N) { return Get_Source_Unit(Atree::Sloc(N)); }
Unit_Number_Type Get_Top_Level_Code_Unit(Source_Ptr S) {
  return Get_Code_Or_Source_Unit(Sinput::Top_Level_Location(S), false, true);
}

// Moves the two positions outward until they lie in the same file, where comparing them gives the
// order. A subunit position moves to its stub and an instance position to its instantiation. For
// example, S1 in a subunit whose stub is at 250 and S2 at 300 in the parent: S1 becomes 250, the
// files agree, and the result is Yes_Before. Standard_Location matches only itself, and
// No_Location matches nothing, not even another No_Location.
SEU_Result Check_Same_Extended_Unit(Source_Ptr S1, Source_Ptr S2) {
  if (S1 == No_Location || S2 == No_Location) return SEU_Result::No;
  if (S1 == Standard_Location) return S2 == Standard_Location ? SEU_Result::Yes_Same : SEU_Result::No;
  if (S2 == Standard_Location) return SEU_Result::No;

  // Bounds the walk. With Maximum_Instantiations at 3 the limit is 6, and the seventh round of
  // moves gives up.
  const Int Max_Iterations = 2 * Opt::Maximum_Instantiations;
  Source_Ptr Loc1 = S1, Loc2 = S2;
  Unit_Number_Type Unum1 = Get_Source_Unit(Loc1), Unum2 = Get_Source_Unit(Loc2);
  for (Int Counter = 0;; ++Counter) {
    if (Sinput::Get_Source_File_Index(Loc1) == Sinput::Get_Source_File_Index(Loc2)) {
      if (Loc1 < Loc2) return SEU_Result::Yes_Before;
      if (Loc1 > Loc2) return SEU_Result::Yes_After;
      return SEU_Result::Yes_Same;
    }
    const Node_Id Unit1 = Library_Item(Unum1);
    const Node_Id Unit2 = Library_Item(Unum2);
    const Source_Ptr Inst1 = Sinput::Instantiation(Sinput::Get_Source_File_Index(Loc1));
    const Source_Ptr Inst2 = Sinput::Instantiation(Sinput::Get_Source_File_Index(Loc2));
    // A subunit can move to its stub only if the stub is known and the position is not inside an
    // instance; an instance has to be left through its instantiation first.
    auto Plain_Subunit = [](Node_Id Item, Source_Ptr Inst) {
      return Item != Empty && Atree::Nkind(Item) == Node_Kind::N_Subunit &&
             Sinfo::Corresponding_Stub(Item) != Empty && Inst == No_Location;
    };
    bool Move1 = false, Move2 = false;
    Source_Ptr To1 = Loc1, To2 = Loc2;
    if (Plain_Subunit(Unit1, Inst1)) {
      // With two subunits the one with the longer unit name moves, since a subunit's name extends
      // its parent's and the longer name cannot be the ancestor. Moving the shorter one could step
      // past the common file. On equal lengths the first one moves.
      if (Plain_Subunit(Unit2, Inst2) &&
          Namet::Length_Of_Name(Unit_Name(Unum1)) < Namet::Length_Of_Name(Unit_Name(Unum2))) {
        Move2 = true;
        To2 = Atree::Sloc(Sinfo::Corresponding_Stub(Unit2));
      } else {
        Move1 = true;
        To1 = Atree::Sloc(Sinfo::Corresponding_Stub(Unit1));
      }
    } else if (Plain_Subunit(Unit2, Inst2)) {
      Move2 = true;
      To2 = Atree::Sloc(Sinfo::Corresponding_Stub(Unit2));
    } else if (Inst1 != No_Location) {
      if (Inst2 != No_Location) {
        // The deeper instance moves out first, and at equal depth both move. With depths 3 and 1,
        // Loc1 moves twice until both are at 1, and then they leave together. Otherwise one side
        // could pass the file where they meet.
        const Nat D1 = Sinput::Instantiation_Depth(Loc1);
        const Nat D2 = Sinput::Instantiation_Depth(Loc2);
        if (D1 >= D2) {
          Move1 = true;
          To1 = Inst1;
        }
        if (D2 >= D1) {
          Move2 = true;
          To2 = Inst2;
        }
      } else {
        Move1 = true;
        To1 = Inst1;
      }
    } else if (Inst2 != No_Location) {
      Move2 = true;
      To2 = Inst2;
    } else {
      // Neither position can move any further, so the remaining link is that between a body and
      // its spec. The spec is what Library_Unit of the body's compilation unit names, and it comes
      // before the body.
      auto Is_Body = [](Node_Id Item) {
        return Item != Empty &&
               Atree::Nkind_In(Item, Node_Kind::N_Subprogram_Body, Node_Kind::N_Package_Body);
      };
      if (Is_Body(Unit1))
        return Sinfo::Library_Unit(Cunit(Unum1)) == Cunit(Unum2) ? SEU_Result::Yes_After
                                                                  : SEU_Result::No;
      if (Is_Body(Unit2))
        return Sinfo::Library_Unit(Cunit(Unum2)) == Cunit(Unum1) ? SEU_Result::Yes_Before
                                                                  : SEU_Result::No;
      return SEU_Result::No;
    }
    // The unit number has to follow the location, because the next round takes its library item
    // from Unum1 and Unum2.
    if (Move1) {
      Loc1 = To1;
      Unum1 = Get_Source_Unit(Loc1);
    }
    if (Move2) {
      Loc2 = To2;
      Unum2 = Get_Source_Unit(Loc2);
    }
    if (Counter + 1 > Max_Iterations) {
      // In Sarv_Mode a walk without end is answered with No; otherwise it stops the compilation
      // with Program_Error.
      if (Opt::Sarv_Mode) return SEU_Result::No;
      throw Types::Program_Error("lib: no end to the walk of extended units");
    }
  }
}

// Strict order: equal positions give Yes_Same and therefore false.
bool Earlier_In_Extended_Unit(Source_Ptr S1, Source_Ptr S2) {
  return Check_Same_Extended_Unit(S1, S2) == SEU_Result::Yes_Before;
}
bool In_Same_Extended_Unit(Source_Ptr S1, Source_Ptr S2) {
  return Check_Same_Extended_Unit(S1, S2) != SEU_Result::No;
}
bool In_Same_Extended_Unit_Of_Nodes(Node_Id N1, Node_Id N2) {
  return In_Same_Extended_Unit(Atree::Sloc(N1), Atree::Sloc(N2));
}

namespace {
bool Is_Itype_Identifier(Node_Id N) {
  return Atree::Nkind(N) == Node_Kind::N_Defining_Identifier && Einfo::Is_Itype(N);
}
// Gives No_Location as long as there is no main unit or it has no tree, so the extended-unit walk
// then answers No.
Source_Ptr Main_Cunit_Loc() {
  const Node_Id C = Units.Last() >= Main_Unit ? Cunit(Main_Unit) : Empty;
  return C == Empty ? No_Location : Atree::Sloc(C);
}
}  // namespace

bool In_Extended_Main_Code_Unit_Of_Node(Node_Id N) {
  const Source_Ptr Loc = Atree::Sloc(N);
  if (Loc == Standard_Location || Loc == No_Location) return false;
  // An itype is placed by the node it is associated with, not by its own location. The test
  // against N keeps an itype associated with itself from recursing without end.
  if (Is_Itype_Identifier(N)) {
    const Node_Id Assoc = Einfo::Associated_Node_For_Itype(N);
    return Assoc != Empty && Assoc != N && In_Extended_Main_Code_Unit_Of_Node(Assoc);
  }
  return In_Extended_Main_Code_Unit(Loc);
}

bool In_Extended_Main_Code_Unit(Source_Ptr Loc) {
  if (Loc == Standard_Location || Loc == No_Location) return false;
  const Source_Ptr Main_Loc = Main_Cunit_Loc();
  // Equal code units settle the question without the longer walk, which is still needed for the
  // spec and the subunits of the main unit.
  if (Get_Code_Unit(Loc) == Get_Code_Unit(Main_Loc)) return true;
  return In_Same_Extended_Unit(Loc, Main_Loc);
}

bool In_Extended_Main_Source_Unit_Of_Node(Node_Id N) {
  // During parsing the answer is the parser's flag alone; neither the node nor its location is
  // looked at.
  if (Compiler_State == Compiler_State_Type::Parsing) return Parsing_Main_Extended_Source;
  const Source_Ptr Loc = Atree::Sloc(N);
  if (Loc == Standard_Location || Loc == No_Location) return false;
  if (Is_Itype_Identifier(N)) {
    const Node_Id Assoc = Einfo::Associated_Node_For_Itype(N);
    return Assoc != Empty && Assoc != N && In_Extended_Main_Source_Unit_Of_Node(Assoc);
  }
  return In_Extended_Main_Source_Unit(Loc);
}

bool In_Extended_Main_Source_Unit(Source_Ptr Loc) {
  if (Compiler_State == Compiler_State_Type::Parsing) return Parsing_Main_Extended_Source;
  if (Loc == Standard_Location || Loc == No_Location) return false;
  // Both sides are taken through Original_Location before the walk, so that the two positions are
  // compared on the same terms.
  return In_Same_Extended_Unit(Sinput::Original_Location(Loc),
                               Sinput::Original_Location(Main_Cunit_Loc()));
}

namespace {
// Of maps a location to its unit. Missing locations are turned away first, because the mapping
// sends No_Location to Main_Unit and would make two nodes without a place look like neighbours.
template <typename Unit_Of> bool Same_Unit(Node_Id N1, Node_Id N2, Unit_Of Of) {
  const Source_Ptr S1 = Atree::Sloc(N1), S2 = Atree::Sloc(N2);
  if (S1 == No_Location || S2 == No_Location) return false;
  if (S1 == Standard_Location) return S2 == Standard_Location;
  if (S2 == Standard_Location) return false;
  return Of(S1) == Of(S2);
}
}  // namespace

bool In_Same_Code_Unit(Node_Id N1, Node_Id N2) { return Same_Unit(N1, N2, Get_Code_Unit); }
bool In_Same_Source_Unit(Node_Id N1, Node_Id N2) { return Same_Unit(N1, N2, Get_Source_Unit); }

bool In_Predefined_Unit(Source_Ptr S) {
  return Fname::Is_Predefined_File_Name(Unit_File_Name(Get_Source_Unit(S)));
}
bool In_Predefined_Unit_Of_Node(Node_Id N) { return In_Predefined_Unit(Atree::Sloc(N)); }

bool Generic_May_Lack_ALI(Types::File_Name_Type Sfile) {
  return Fname::Is_Internal_File_Name(Sfile, true);
}

// Climbs the scopes of E, beginning with its parent scope, so E itself is not compared with the
// main unit. The step limit ends a scope chain that loops.
bool Entity_Is_In_Main_Unit(Node_Id E) {
  Node_Id S = Sinfo::Scope(E);
  for (Int Steps = 0; S != Empty && Steps <= Atree::Last_Node_Id(); ++Steps) {
    if (S == Stand::Standard_Standard) return false;
    if (S == Main_Unit_Entity) return true;
    // The scope of a child package leads on to its parent, so without this stop the entities of a
    // child would count as part of a main unit that is the parent. The test comes after the one
    // for Main_Unit_Entity so that a main unit which is itself a child package is still found.
    if (Einfo::Ekind(S) == Einfo::Entity_Kind::E_Package && Einfo::Is_Child_Unit(S)) return false;
    S = Sinfo::Scope(S);
  }
  return false;
}

std::string Exact_Source_Name(Source_Ptr Loc) {
  const Types::Source_File_Index Sfile = Source_Index(Get_Source_Unit(Loc));
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(Sfile);
  const Source_Ptr First = Sinput::Original_Location(Loc);
  const Source_Ptr Last_Pos = Sinput::Source_Last(Sfile);
  // The text buffer is indexed by the location itself, not by an offset from the start of the
  // file, so a position outside the file's range must be refused before the first read.
  if (First < Sinput::Source_First(Sfile) || First > Last_Pos) return {};
  Source_Ptr Last = First;
  const char C = Src[First];
  if (C == '\'') {
    // A character literal is three characters long, quotes included; the minimum keeps the end
    // inside the file.
    Last = std::min(First + 2, Last_Pos);
  } else if (C == '"' || C == '%') {
    // An operator symbol runs to the next occurrence of its opening delimiter, or to the end of
    // the file if there is none.
    Last = First + 1;
    while (Last < Last_Pos && Src[Last] != C) ++Last;
  } else {
    // P is the next character to look at and Last the end of what was accepted. For "Count :=" at
    // position 10, P stops at 15 on the blank, Last is 14 and five characters are returned. If the
    // first character cannot be part of an identifier, Last stays at First and that one character
    // is returned. The loop relies on Scan_Wide to move P past a wide character.
    Source_Ptr P = First;
    while (P <= Last_Pos) {
      if (Widechar::Is_Start_Of_Wide_Char(Src, P)) {
        Types::Char_Code Code;
        bool Err;
        Widechar::Scan_Wide(Src, P, Code, Err);
      } else if (Csets::Identifier_Char[static_cast<unsigned char>(Src[P])]) {
        ++P;
      } else {
        break;
      }
      Last = P - 1;
    }
  }
  return std::string(Src + First, static_cast<size_t>(std::max(Last - First + 1, 0)));
}

// ---------------------------------------------------------------------------
// Side tables

void Store_Linker_Option_String(Types::String_Id S) {
  // The option is stored with the unit being analysed at the time of the call.
  Linker_Option_Lines.Append(Linker_Option_Entry{S, Current_Sem_Unit});
}

// Overwrites the first option that starts with Match_String and keeps that entry's place and unit.
// With an empty match string, or no matching entry, S is appended instead. The search goes through
// the global name buffer, so its former contents are lost.
void Replace_Linker_Option_String(Types::String_Id S, std::string_view Match_String) {
  if (!Match_String.empty()) {
    for (Int J = Linker_Option_Lines.First; J <= Linker_Option_Lines.Last(); ++J) {
      Stringt::String_To_Name_Buffer(Linker_Option_Lines[J].Option);
      if (Namet::Global_Name_Buffer.View().starts_with(Match_String)) {
        Linker_Option_Lines[J].Option = S;
        return;
      }
    }
  }
  Store_Linker_Option_String(S);
}

void Store_Note(Node_Id N) {
  const Source_Ptr Sloc = Atree::Sloc(N);
  // A note is kept when it lies in the extended main code unit and its source file is not a
  // generic instance.
  if (In_Extended_Main_Code_Unit_Of_Node(N) &&
      Sinput::Instance(Sinput::Get_Source_File_Index(Sloc)) == 0)
    Notes.Append(N);
}

void Store_Compilation_Switch(std::string_view Switch) {
  if (!Switch_Storing_Enabled) return;
  auto Copy = std::make_shared<std::string>(Switch);
  // Turns the second character into a dash, so "-fRTS=x" is stored as "--RTS=x". The change is
  // made in the copy, and the caller's text stays as it is.
  if (Copy->size() >= 5 && Copy->starts_with("-fRTS")) (*Copy)[1] = '-';
  Compilation_Switches.Append(Copy);
}

Types::String_Ptr Get_Compilation_Switch(Types::Pos N) {
  // Switches are numbered from 1; a number outside the table gives a null pointer, not an error.
  if (N < 1 || N > Compilation_Switches.Last()) return nullptr;
  return Compilation_Switches[N];
}

Nat Compilation_Switches_Last() { return Compilation_Switches.Last(); }
void Enable_Switch_Storing() { Switch_Storing_Enabled = true; }
void Disable_Switch_Storing() { Switch_Storing_Enabled = false; }

// Numbers are counted per unit and returned after the increment. Current_Sem_Unit must be a unit
// in the table, or Entry fails.
Nat Increment_Serial_Number() { return ++Entry(Current_Sem_Unit).Serial_Number; }
// Advances the same counter without handing out the number, so that a number skipped here is not
// given to a later caller.
void Synchronize_Serial_Number() { ++Entry(Current_Sem_Unit).Serial_Number; }

// ---------------------------------------------------------------------------
// Life cycle, output and tree file

void Initialize() {
  Linker_Option_Lines.Init();
  Notes.Init();
  Load_Stack.Init();
  Units.Init();
  // Clearing the pointers gives up the table's share of the strings while Last still reaches them;
  // after Init the old entries are out of range. Version_Ref and Restriction_Set_Dependences,
  // which Start_Up sets up, are not reset here.
  for (Int J = Compilation_Switches.First; J <= Compilation_Switches.Last(); ++J)
    Compilation_Switches[J] = nullptr;
  Compilation_Switches.Init();
}

// Locks the linker options, the load stack and the units, then calls Release on them. Notes and
// Compilation_Switches are not locked. Unlock clears the three flags again but does not undo the
// Release.
void Lock() {
  Linker_Option_Lines.Locked = true;
  Load_Stack.Locked = true;
  Units.Locked = true;
  Linker_Option_Lines.Release();
  Load_Stack.Release();
  Units.Release();
}

void Unlock() {
  Linker_Option_Lines.Locked = false;
  Load_Stack.Locked = false;
  Units.Locked = false;
}

// The order is fixed by Tree_Read: the units, the number of switches, then the switches from 1 up.
// A null switch is written as an empty string.
void Tree_Write() {
  Units.Tree_Write();
  Tree_Io::Tree_Write_Int(Compilation_Switches.Last());
  for (Int J = 1; J <= Compilation_Switches.Last(); ++J) {
    const Types::String_Ptr &S = Compilation_Switches[J];
    Tree_Io::Tree_Write_Str(S ? std::string_view(*S) : std::string_view());
  }
}

namespace {
// A unit record of a tree file holds only values of its field types: the
// fatal-error state within its enumeration and every Boolean 0 or 1.
bool Valid_Unit_Bytes(const Unit_Record &R) {
  // Looks at the raw bytes because reading a bool or an enumeration through its field is not
  // defined when the byte holds an invalid value. A Boolean field added to Unit_Record must be
  // added to the list of offsets as well.
  const auto *B = reinterpret_cast<const std::uint8_t *>(&R);
  if (B[offsetof(Unit_Record, Fatal_Error)] > static_cast<std::uint8_t>(Fatal_Type::Error_Ignored))
    return false;
  for (const std::size_t Offset :
       {offsetof(Unit_Record, Generate_Code), offsetof(Unit_Record, Has_RACW),
        offsetof(Unit_Record, Dynamic_Elab), offsetof(Unit_Record, No_Elab_Code_All),
        offsetof(Unit_Record, Filler), offsetof(Unit_Record, Loading)})
    if (B[Offset] > 1) return false;
  return true;
}
}  // namespace

void Tree_Read() {
  Atree::Tree_Read_Table(Units, Types::Int_Last);
  // The records are checked before anything uses their fields; one bad record rejects the whole
  // tree file.
  for (Int U = Units.First; U <= Units.Last(); ++U)
    if (!Valid_Unit_Bytes(Units[U])) throw Tree_Io::Tree_Format_Error();
  for (Int J = Compilation_Switches.First; J <= Compilation_Switches.Last(); ++J)
    Compilation_Switches[J] = nullptr;
  const Int N = Tree_Io::Tree_Read_Int();
  if (N < 0) throw Tree_Io::Tree_Format_Error();
  // With the count set back to 0, the appends give the switches the numbers 1 to N that they had
  // when written.
  Compilation_Switches.Set_Last(0);
  for (Int J = 1; J <= N; ++J) Compilation_Switches.Append(Tree_Io::Tree_Read_Str());
}

void Sort(Unit_Ref_Table &Tbl) {
  // Units without a name sort last. The test of N1 comes first so that two nameless units compare
  // false in both directions, which the heap functions need for a valid order.
  auto Lt_Uname = [](Unit_Number_Type C1, Unit_Number_Type C2) {
    const Types::Unit_Name_Type N1 = Unit_Name(C1), N2 = Unit_Name(C2);
    if (N1 == Types::No_Name) return false;
    if (N2 == Types::No_Name) return true;
    return Uname::Uname_Lt(N1, N2);
  };
  std::make_heap(Tbl.begin(), Tbl.end(), Lt_Uname);
  std::sort_heap(Tbl.begin(), Tbl.end(), Lt_Uname);
}

namespace {
// A text as long as Width or longer is written whole with no blank after it, so List checks the
// length before it calls this.
void Pad_To(std::string_view Text, size_t Width) {
  Output::Write_Str(Text);
  for (size_t J = Text.size(); J < Width; ++J) Output::Write_Char(' ');
}
}  // namespace

void List(bool File_Names_Only) {
  Unit_Ref_Table Sorted;
  for (Unit_Number_Type U = 0; U <= Last_Unit(); ++U) Sorted.push_back(U);
  Sort(Sorted);
  Output::Write_Eol();
  if (!File_Names_Only) {
    Pad_To("Unit name", 33);
    Pad_To("File name", 30);
    Output::Write_Str("Time stamp");
    Output::Write_Eol();
    Pad_To("---------", 33);
    Pad_To("---------", 30);
    Output::Write_Str("----------");
    Output::Write_Eol();
    Output::Write_Eol();
  }
  for (Unit_Number_Type U : Sorted) {
    const Types::Source_File_Index Sfile = Source_Index(U);
    if (File_Names_Only) {
      // The short form leaves out the files that count as internal; the full listing shows them
      // too.
      if (!Fname::Is_Internal_File_Name(Sinput::File_Name(Sfile), true)) {
        Output::Write_Str(Namet::Name_Spelling(Sinput::Full_File_Name(Sfile)));
        Output::Write_Eol();
      }
      continue;
    }
    Uname::Get_Unit_Name_String(Unit_Name(U));
    const std::string Shown = Namet::To_String(Namet::Global_Name_Buffer);
    // A name of 33 characters or more would run into the next column, so it gets a line of its own
    // and the file name starts at column 33 of the line below.
    if (Shown.size() < 33) {
      Pad_To(Shown, 33);
    } else {
      Output::Write_Str(Shown);
      Output::Write_Eol();
      Pad_To("", 33);
    }
    const std::string_view File = Namet::Name_Spelling(Sinput::Full_File_Name(Sfile));
    if (File.size() < 30) {
      Pad_To(File, 30);
    } else {
      Output::Write_Str(File);
      Output::Write_Eol();
      // 63 is the sum of the two column widths, 33 and 30, so the time stamp stays under its
      // heading after a long file name.
      Pad_To("", 63);
    }
    const Types::Time_Stamp_Type Stamp = Sinput::Time_Stamp(Sfile);
    Output::Write_Str(std::string_view(Stamp.Chars.data(), Stamp.Chars.size()));
    Output::Write_Eol();
  }
  Output::Write_Eol();
}

void Write_Unit_Info(Unit_Number_Type Unit_Num, Node_Id Item, std::string_view Prefix,
                     bool Withs) {
  Output::Write_Str(Prefix);
  Uname::Write_Unit_Name(Unit_Name(Unit_Num));
  Output::Write_Str(", unit ");
  Output::Write_Int(Unit_Num);
  Output::Write_Str(", ");
  Output::Write_Int(Item);
  Output::Write_Str("=");
  Output::Write_Str(Sinfo::Image(Atree::Nkind(Item)));
  // A node that was rewritten is shown together with the number and kind of the node it replaced.
  if (Atree::Original_Node(Item) != Item) {
    Output::Write_Str(", orig = ");
    Output::Write_Int(Atree::Original_Node(Item));
    Output::Write_Str("=");
    Output::Write_Str(Sinfo::Image(Atree::Nkind(Atree::Original_Node(Item))));
  }
  Output::Write_Eol();
  if (!Withs) return;
  auto Is_Plain_With = [](Node_Id N) {
    return Atree::Nkind(N) == Node_Kind::N_With_Clause && !Sinfo::Limited_Present(N);
  };
  // Looks for the first plain with clause before any heading is written, so that a unit with none,
  // or with limited ones alone, prints no empty list. The loop below carries on from the clause
  // found here.
  Node_Id Context_Item = Nlists::First(Sinfo::Context_Items(Cunit(Unit_Num)));
  while (Context_Item != Empty && !Is_Plain_With(Context_Item))
    Context_Item = Nlists::Next(Context_Item);
  if (Context_Item == Empty) return;
  Output::Indent();
  Output::Write_Line("withs:");
  Output::Indent();
  for (; Context_Item != Empty; Context_Item = Nlists::Next(Context_Item)) {
    if (!Is_Plain_With(Context_Item)) continue;
    const Node_Id Lib_Unit = Sinfo::Library_Unit(Context_Item);
    Types::Assert(Lib_Unit != Empty, "lib: with clause without its library unit");
    // The withed unit must be in the unit table, or the lookup raises Program_Error part way
    // through the output.
    Uname::Write_Unit_Name(Unit_Name(Get_Cunit_Unit_Number(Lib_Unit)));
    if (Sinfo::Implicit_With(Context_Item)) Output::Write_Str(" -- implicit");
    Output::Write_Eol();
  }
  // The two Outdent calls balance the two Indent calls above, so the caller's indentation is
  // restored.
  Output::Outdent();
  Output::Write_Line("end withs");
  Output::Outdent();
}

}  // namespace Lib
