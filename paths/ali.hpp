#pragma once
// The library information tables: everything read from library information
// (".ali") files during one run of a tool, one record per file, unit, with
// clause, compilation argument and source dependency, the linker options,
// notes, restrictions, interrupt states, dispatching pragmas and, on
// request, the cross-reference sections; plus the partition-wide settings
// merged over all files read since the last Initialize_ALI.
//
// Scan_ALI is the only writer. Records refer to one another by ids into the
// tables (0 = none); names are name-table ids. The name-table integer of a
// file's Afile holds its ALI_Id and that of a unit name the Unit_Id of the
// last unit read under it; other units rely on these links.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/casing.hpp"
#include "core/rident.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Ali {

using Types::File_Name_Type;
using Types::Int;
using Types::Name_Id;
using Types::Nat;
using Types::Pos;
using Types::Time_Stamp_Type;
using Types::Unit_Name_Type;
using Types::Word;

// ---------------------------------------------------------------------------
// Ids: dense indexes into their tables, 0 meaning none.

using ALI_Id = Int;
constexpr ALI_Id No_ALI_Id = 0;
constexpr ALI_Id First_ALI_Entry = 1;

using Unit_Id = Int;
constexpr Unit_Id No_Unit_Id = 0;
constexpr Unit_Id First_Unit_Entry = 1;

using With_Id = Int;
constexpr With_Id No_With_Id = 0;
constexpr With_Id First_With_Entry = 1;

using Arg_Id = Int;
constexpr Arg_Id No_Arg_Id = 0;
constexpr Arg_Id First_Arg_Entry = 1;

using Sdep_Id = Int;
constexpr Sdep_Id No_Sdep_Id = 0;

using Interrupt_State_Id = Int;
using Priority_Specific_Dispatching_Id = Int;

constexpr Int No_Main_Priority = -1;
constexpr Int No_Main_CPU = -1;

// Reference types of the two kinds of synthesised cross-references.
constexpr char Array_Index_Reference = '*';
constexpr char Interface_Reference = 'I';

enum class Main_Program_Type : std::uint8_t { None, Proc, Func };

// A file with two units holds a body and its spec; a file with one unit a
// spec or a body without the other.
enum class Unit_Type : std::uint8_t { Is_Spec, Is_Body, Is_Spec_Only, Is_Body_Only };

enum class Visibility_Kind : std::uint8_t { Global, Static, Other };

enum class Tref_Kind : std::uint8_t { Tref_None, Tref_Access, Tref_Derived, Tref_Type };

using Version_String = std::array<char, 8>;

// ---------------------------------------------------------------------------
// Records

constexpr int Ver_Max = 256;

struct ALIs_Record {
  File_Name_Type Afile = Types::No_File;
  File_Name_Type Ofile_Full_Name = Types::No_File;
  File_Name_Type Sfile = Types::No_File;
  // The text of the version line (at most Ver_Max characters): the number
  // of the text among those read (0 for none) and its length.
  Int Ver_Id = 0;
  Nat Ver_Len = 0;
  bool SAL_Interface = false;
  Unit_Id First_Unit = No_Unit_Id;
  Unit_Id Last_Unit = No_Unit_Id;
  Sdep_Id First_Sdep = No_Sdep_Id;
  Sdep_Id Last_Sdep = No_Sdep_Id;
  Main_Program_Type Main_Program = Main_Program_Type::None;
  Int Main_Priority = No_Main_Priority;
  Int Main_CPU = No_Main_CPU;
  Int Time_Slice_Value = -1;
  // The file's own restrictions among those kept beside the table (from 1),
  // or 0 when its R lines set and violate nothing; see Restrictions_Of.
  Int Restrictions_Index = 0;
  char WC_Encoding = 'b';
  char Locking_Policy = ' ';
  char Partition_Elaboration_Policy = ' ';
  char Queuing_Policy = ' ';
  char Task_Dispatching_Policy = ' ';
  bool Compile_Errors = false;
  bool ZORVprove_Mode = false;
  bool No_Object = false;
  bool Normalize_Scalars = false;
  char SSO_Default = ' ';
  bool Unit_Exception_Table = false;
  bool Frontend_Exceptions = false;
  bool Zero_Cost_Exceptions = false;
  Interrupt_State_Id First_Interrupt_State = 0;
  Interrupt_State_Id Last_Interrupt_State = -1;
  Priority_Specific_Dispatching_Id First_Specific_Dispatching = 0;
  Priority_Specific_Dispatching_Id Last_Specific_Dispatching = -1;

  // The text of the version line.
  std::string_view Version_Text() const;
};

struct Unit_Record {
  ALI_Id My_ALI = No_ALI_Id;
  Unit_Name_Type Uname = Types::No_Unit_Name;
  File_Name_Type Sfile = Types::No_File;
  bool Preelab = false;
  bool No_Elab = false;
  bool Pure = false;
  bool Dynamic_Elab = false;
  bool Elaborate_Body = false;
  bool Set_Elab_Entity = false;
  bool Has_RACW = false;
  bool Remote_Types = false;
  bool Serious_Errors = false;
  bool Shared_Passive = false;
  bool RCI = false;
  bool Predefined = false;
  bool Internal = false;
  With_Id First_With = No_With_Id;
  With_Id Last_With = No_With_Id;
  Arg_Id First_Arg = No_Arg_Id;
  Arg_Id Last_Arg = No_Arg_Id;
  Unit_Type Utype = Unit_Type::Is_Spec;
  bool Is_Generic = false;
  // 'p' package, 's' subprogram; blank when the unit line says neither.
  char Unit_Kind = ' ';
  Version_String Version{'0', '0', '0', '0', '0', '0', '0', '0'};
  Casing::Casing_Type Icasing = Casing::Casing_Type::Mixed_Case;
  Casing::Casing_Type Kcasing = Casing::Casing_Type::All_Lower_Case;
  Nat Elab_Position = 0;
  bool Init_Scalars = false;
  bool SAL_Interface = false;
  bool Directly_Scanned = false;
  bool Body_Needed_For_SAL = false;
  bool Elaborate_Body_Desirable = false;
  char Optimize_Alignment = 'O';
  bool Has_Finalizer = false;
};

struct With_Record {
  Unit_Name_Type Uname = Types::No_Unit_Name;
  File_Name_Type Sfile = Types::No_File;
  File_Name_Type Afile = Types::No_File;
  bool Elaborate = false;
  bool Elaborate_All = false;
  bool Elab_All_Desirable = false;
  bool Elab_Desirable = false;
  bool SAL_Interface = false;
  bool Limited_With = false;
  bool Implicit_With_From_Instantiation = false;
};

struct Linker_Option_Record {
  Name_Id Name = Types::No_Name; // the options of one unit, each followed by NUL
  Unit_Id Unit = No_Unit_Id;
  bool Internal_File = false;
  Pos Original_Pos = 1;
};

struct Notes_Record {
  char Pragma_Type = ' ';
  Nat Pragma_Line = 0;
  Nat Pragma_Col = 0;
  File_Name_Type Pragma_Source_File = Types::No_File;
  Name_Id Pragma_Args = Types::No_Name;
};

struct No_Dep_Record {
  ALI_Id ALI_File = No_ALI_Id;
  Name_Id No_Dep_Unit = Types::No_Name;
};

struct Interrupt_State_Record {
  Nat Interrupt_Id = 0;
  char Interrupt_State = ' ';
  Nat IS_Pragma_Line = 0;
};

struct Specific_Dispatching_Record {
  char Dispatching_Policy = ' ';
  Nat First_Priority = 0;
  Nat Last_Priority = 0;
  Nat PSD_Pragma_Line = 0;
};

struct Sdep_Record {
  File_Name_Type Sfile = Types::No_File;
  Time_Stamp_Type Stamp;
  Word Checksum = 0;
  bool Dummy_Entry = false;
  Name_Id Subunit_Name = Types::No_Name;
  Name_Id Unit_Name = Types::No_Name;
  File_Name_Type Rfile = Types::No_File;
  Nat Start_Line = 1;
};

struct Xref_Section_Record {
  Sdep_Id File_Num = No_Sdep_Id;
  File_Name_Type File_Name = Types::No_File;
  Nat First_Entity = 0;
  Nat Last_Entity = 0;
};

struct Xref_Entity_Record {
  Pos Line = 1;
  char Etype = ' ';
  Pos Col = 1;
  Visibility_Kind Visibility = Visibility_Kind::Other;
  Name_Id Entity = Types::No_Name;
  Sdep_Id Iref_File_Num = No_Sdep_Id;
  Nat Iref_Line = 0;
  Nat Rref_Line = 0;
  Nat Rref_Col = 0;
  Tref_Kind Tref = Tref_Kind::Tref_None;
  Sdep_Id Tref_File_Num = No_Sdep_Id;
  Nat Tref_Line = 0;
  char Tref_Type = ' ';
  Nat Tref_Col = 0;
  Name_Id Tref_Standard_Entity = Types::No_Name;
  Sdep_Id Oref_File_Num = No_Sdep_Id;
  Nat Oref_Line = 0;
  Nat Oref_Col = 0;
  Nat First_Xref = 0;
  Nat Last_Xref = 0;
};

struct Xref_Record {
  Sdep_Id File_Num = No_Sdep_Id;
  Nat Line = 0;
  char Rtype = ' ';
  Nat Col = 0;
  Name_Id Name = Types::No_Name;
  Name_Id Imported_Lang = Types::No_Name;
  Name_Id Imported_Name = Types::No_Name;
};

// ---------------------------------------------------------------------------
// Tables

inline Table::Table<ALIs_Record, ALI_Id> ALIs{First_ALI_Entry, 500, 200, "ALIs"};
inline Table::Table<Unit_Record, Unit_Id> Units{First_Unit_Entry, 100, 200, "Unit"};
inline Table::Table<Interrupt_State_Record, Int> Interrupt_States{0, 100, 200,
                                                                  "Interrupt_States"};
inline Table::Table<Specific_Dispatching_Record, Int> Specific_Dispatching{
    0, 100, 200, "Priority_Specific_Dispatching"};
inline Table::Table<With_Record, With_Id> Withs{First_With_Entry, 5000, 200, "Withs"};
// One compilation argument each, exactly as written after "A ".
inline Table::Table<Types::String_Ptr, Arg_Id> Args{First_Arg_Entry, 1000, 100, "Args"};
inline Table::Table<Linker_Option_Record, Int> Linker_Options{0, 200, 400, "Linker_Options"};
inline Table::Table<Notes_Record, Int> Notes{0, 200, 400, "Notes"};
inline Table::Table<No_Dep_Record, Int> No_Deps{0, 200, 400, "No_Deps"};
inline Table::Table<Sdep_Record, Sdep_Id> Sdep{1, 5000, 200, "Sdep"};
inline Table::Table<Xref_Section_Record, Nat> Xref_Section{1, 50, 300, "Xref_Section"};
inline Table::Table<Xref_Entity_Record, Nat> Xref_Entity{1, 500, 300, "Xref_Entity"};
inline Table::Table<Xref_Record, Nat> Xref{1, 2000, 300, "Xref"};

// Bucket of a version reference: H := H * 2 + code for each character,
// modulo 2**32, then H mod 99.
Int SHash(std::string_view S);
// Same length and same bytes.
bool SEq(std::string_view S1, std::string_view S2);

// The set of version references named by E lines: 99 buckets, keys owned
// by the table, element Boolean (absent = False).
class Version_Ref_Table {
public:
  static constexpr Int Buckets = 99;
  void Set(std::string_view Key, bool Element);
  bool Get(std::string_view Key) const;
  void Remove(std::string_view Key);
  void Reset();
  // Iteration over the keys, bucket by bucket: null at the end.
  const std::string *Get_First();
  const std::string *Get_Next();

private:
  struct Entry {
    std::string Key;
    bool Element;
  };
  std::array<std::vector<Entry>, Buckets> Table_;
  Int Iter_Bucket = 0;
  size_t Iter_Index = 0;
  const std::string *Find_From_Cursor();
};
inline Version_Ref_Table Version_Ref;

// True exactly for the letters that may begin a line.
constexpr std::array<bool, 26> Known_ALI_Lines = [] {
  std::array<bool, 26> K{};
  for (char C : std::string_view("ACDEFILMNPRSUVWXYZ"))
    K[static_cast<size_t>(C - 'A')] = true;
  return K;
}();

// The restrictions that the R lines of file A give: No_Restrictions for a
// file whose lines set and violate nothing (most files), and for a record
// that no file read filled in.
const Rident::Restrictions_Info &Restrictions_Of(ALI_Id A);

// The same, for the reader to fill in: the first call for A gives it a
// record of its own, which stays until the next Initialize_ALI. A later
// call for any file may move the records, so a reference is kept only
// while A is being read.
Rident::Restrictions_Info &Restrictions_For_Update(ALI_Id A);

// ---------------------------------------------------------------------------
// Partition-wide state, merged over the files read since Initialize_ALI.

inline Rident::Restrictions_Info Cumulative_Restrictions = Rident::No_Restrictions;
inline bool Dynamic_Elaboration_Checks_Specified = false;
inline bool Frontend_Exceptions_Specified = false;
inline bool ZORVprove_Mode_Specified = false;
inline bool Initialize_Scalars_Used = false;
inline char Locking_Policy_Specified = ' ';
inline bool No_Normalize_Scalars_Specified = false;
inline bool No_Object_Specified = false;
inline bool Normalize_Scalars_Specified = false;
inline char Partition_Elaboration_Policy_Specified = ' ';
inline char Queuing_Policy_Specified = ' ';
inline bool SSO_Default_Specified = false;
inline bool Stack_Check_Switch_Set = false;
inline char Task_Dispatching_Policy_Specified = ' ';
inline bool Unreserve_All_Interrupts_Specified = false;
inline bool Zero_Cost_Exceptions_Specified = false;
// The first dependency line of the file being read (Sdep.Last + 1 on entry).
inline Sdep_Id First_Sdep_Entry = 1;

// ---------------------------------------------------------------------------
// Operations

// Empties the tables for a fresh set of reads and forgets the name-table
// links of the earlier ones. Args, Interrupt_States and
// Specific_Dispatching keep their old entries (new ones follow them);
// Cumulative_Restrictions, Initialize_Scalars_Used and
// Stack_Check_Switch_Set keep their values.
void Initialize_ALI();

// Reads the library information file F, whose text T ends with the
// end-of-file character (one is supplied when it is missing), into the
// tables, and returns the id of its new ALIs entry.
//   Ignore_ED        the elaborate-desirable marks of with lines set nothing
//   Err              a badly formatted file gives No_ALI_Id (what was read
//                    stays in the tables) instead of the fatal message
//   Read_Xref        read only the lines needed for cross-references
//                    (D, U, W, X, Y, Z) and the cross-reference sections
//   Read_Lines       when not empty: read only U lines and these letters
//   Ignore_Lines     otherwise: skip the lines of these letters (never U)
//   Ignore_Errors    tolerate unknown and misplaced lines, bad letters and
//                    bad restriction lines (a unit or with line without
//                    its names is still badly formatted)
//   Directly_Scanned copied into every unit record of the file
ALI_Id Scan_ALI(File_Name_Type F, std::string_view T, bool Ignore_ED, bool Err,
                bool Read_Xref = false, std::string_view Read_Lines = "",
                std::string_view Ignore_Lines = "X", bool Ignore_Errors = false,
                bool Directly_Scanned = false);

} // namespace Ali
