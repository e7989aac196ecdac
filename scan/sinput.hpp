#pragma once
// The one text space of a tool: every loaded file occupies its own range of
// Source_Ptr positions (starting at a multiple of 4096), so one 32-bit
// position names a character of any loaded file.  The source table maps
// positions back to files, the per-file line tables map them to lines, and
// the queries below turn a position into a file, a line, a column or a
// printable location.

#include <cstdint>
#include <string>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Sinput {

using Types::Column_Number;
using Types::File_Name_Type;
using Types::Logical_Line_Number;
using Types::Nat;
using Types::Physical_Line_Number;
using Types::Source_Buffer_Ptr;
using Types::Source_File_Index;
using Types::Source_Ptr;
using Types::Time_Stamp_Type;
using Types::Unit_Number_Type;
using Types::Word;

using Instance_Id = Types::Nat;
inline constexpr Instance_Id No_Instance_Id = 0;

// Texts of the space are in chunks of this many positions; no chunk holds
// characters of two files.
inline constexpr Source_Ptr Source_Align = 4096;
inline constexpr int Chunks_Of_Text_Space = 524288 + 1;

enum class Type_Of_File : std::uint8_t { Src, Config, Def, Preproc };
enum class License_Type : std::uint8_t {
  Unknown, Restricted, Tanril, Modified_Tanril, Unrestricted
};

struct Source_File_Record {
  File_Name_Type File_Name = Types::No_File;
  File_Name_Type Reference_Name = Types::No_File;
  File_Name_Type Debug_Source_Name = Types::No_File;
  File_Name_Type Full_Debug_Name = Types::No_File;
  File_Name_Type Full_File_Name = Types::No_File;
  File_Name_Type Full_Ref_Name = Types::No_File;
  Nat Num_Sref_Pragmas = 0;
  Logical_Line_Number First_Mapped_Line = Types::No_Line_Number;
  Source_Ptr Source_First = 0;
  Source_Ptr Source_Last = 0;
  Word Source_Checksum = 0;
  Physical_Line_Number Last_Source_Line = 1;
  Instance_Id Instance = No_Instance_Id;
  Source_File_Index Template = Types::No_Source_File;
  Unit_Number_Type Unit = Types::No_Unit;
  Time_Stamp_Type Time_Stamp;
  Type_Of_File File_Type = Type_Of_File::Src;
  bool Inlined_Body = false;
  bool Inherited_Pragma = false;
  License_Type License = License_Type::Unknown;
  Casing::Casing_Type Keyword_Casing = Casing::Casing_Type::Unknown;
  Casing::Casing_Type Identifier_Casing = Casing::Casing_Type::Unknown;
  Source_Ptr Sloc_Adjust = 0;
  Physical_Line_Number Lines_Table_Max = 0;
  Source_Ptr Inlined_Call = Types::No_Location;
  // Indexed directly by position: Source_Text[P] for Source_First <= P <=
  // Source_Last.  Owned by the source table (instance copies share it).
  Source_Buffer_Ptr Source_Text = nullptr;
  // Indexed from 1; element L is the first position of physical line L.
  Source_Ptr *Lines_Table = nullptr;
  // Indexed from 1; present only with source reference pragmas.
  Logical_Line_Number *Logical_Lines_Table = nullptr;
};

// The source table, indexed by Source_File_Index from 1.
inline Table::Table<Source_File_Record, Source_File_Index> Source_File{1, 10, 200, "Source_File"};
// Instantiation locations, indexed by Instance_Id; element 0 is No_Location.
inline Table::Table<Source_Ptr, Instance_Id> Instances{0, 10, 200, "Instances"};
// The file of every chunk of 4096 positions of the non-negative text space.
extern Source_File_Index Source_File_Index_Table[Chunks_Of_Text_Space];

// The text of the file being scanned, and its index.
inline Source_Buffer_Ptr Source = nullptr;
inline Source_File_Index Current_Source_File = Types::No_Source_File;
inline Source_File_Index Main_Source_File = Types::No_Source_File;
// The 81 characters standing for the internal file -1 (positions 1 .. 81).
extern char Internal_Source[81];
extern const Source_Buffer_Ptr Internal_Source_Ptr;
inline bool First_Time_Around = true;

// Starts the source table and the instance table afresh.  The texts and
// line tables of the entries loaded so far are released.
void Initialize();
void Lock();
void Unlock();

// Line tables.
void Alloc_Line_Tables(Source_File_Record &S, Nat New_Max);
void Add_Line_Tables_Entry(Source_File_Record &S, Source_Ptr P);
void Skip_Line_Terminators(Source_Ptr &P, bool &Physical);
void Trim_Lines_Table(Source_File_Index S);
void Register_Source_Ref_Pragma(File_Name_Type File_Name, File_Name_Type Stripped_File_Name,
                                Nat Mapped_Line, Physical_Line_Number Line_After_Pragma);

// Position queries.
Source_File_Index Get_Source_File_Index(Source_Ptr S);
Physical_Line_Number Get_Physical_Line_Number(Source_Ptr P);
Logical_Line_Number Get_Logical_Line_Number(Source_Ptr P);
std::string Get_Logical_Line_Number_Img(Source_Ptr P);
Column_Number Get_Column_Number(Source_Ptr P);
Source_Ptr Line_Start(Source_Ptr P);
Source_Ptr Line_Start(Physical_Line_Number L, Source_File_Index S);
void Backup_Line(Source_Ptr &P);
Logical_Line_Number Physical_To_Logical(Physical_Line_Number Line, Source_File_Index S);
Nat Num_Source_Lines(Source_File_Index S);
Nat Source_Offset(Source_Ptr S);
void Set_Source_File_Index_Table(Source_File_Index Xnew);
Source_File_Index Last_Source_File();
Source_File_Index Num_Source_Files();

// Instantiation chains.
Source_Ptr Instantiation(Source_File_Index S);
Source_Ptr Instantiation_Location(Source_Ptr S);
Source_Ptr Top_Level_Location(Source_Ptr S);
Source_Ptr Original_Location(Source_Ptr S);
Nat Instantiation_Depth(Source_Ptr S);
bool Comes_From_Inlined_Body(Source_Ptr S);
bool Comes_From_Inherited_Pragma(Source_Ptr S);

// Printing.
void Write_Location(Source_Ptr P);
void Write_Time_Stamp(Source_File_Index S);
void Build_Location_String(Namet::Bounded_String &Buf, Source_Ptr Loc);
std::string Build_Location_String(Source_Ptr Loc);

// Save and restore the whole source table, with texts and line tables,
// through the tree-file stream.
void Tree_Write();
void Tree_Read();

// The smallest and largest non-negative positions in the syntax subtree
// of N (original nodes visited), starting from the position of N.
void Sloc_Range(Types::Node_Id N, Source_Ptr &Min, Source_Ptr &Max);

// The walk of Sloc_Range over the node store, which the tree units install
// at start-up: every program that holds nodes links them.
using Sloc_Range_Function = void (*)(Types::Node_Id N, Source_Ptr &Min, Source_Ptr &Max);
inline Sloc_Range_Function Sloc_Range_Walk = nullptr;

// Looks for a byte order mark at Scans::Scan_Ptr of Source; a UTF-8 mark is
// skipped and selects UTF-8, a UTF-16 or UTF-32 mark ends the tool.
void Check_For_Bom();

// Field accessors.
File_Name_Type File_Name(Source_File_Index S);
File_Name_Type Reference_Name(Source_File_Index S);
File_Name_Type Debug_Source_Name(Source_File_Index S);
File_Name_Type Full_Debug_Name(Source_File_Index S);
File_Name_Type Full_File_Name(Source_File_Index S);
File_Name_Type Full_Ref_Name(Source_File_Index S);
Nat Num_Sref_Pragmas(Source_File_Index S);
Logical_Line_Number First_Mapped_Line(Source_File_Index S);
Word Source_Checksum(Source_File_Index S);
Physical_Line_Number Last_Source_Line(Source_File_Index S);
Instance_Id Instance(Source_File_Index S);
Source_File_Index Template(Source_File_Index S);
Unit_Number_Type Unit(Source_File_Index S);
Time_Stamp_Type Time_Stamp(Source_File_Index S);
Type_Of_File File_Type(Source_File_Index S);
bool Inlined_Body(Source_File_Index S);
bool Inherited_Pragma(Source_File_Index S);
License_Type License(Source_File_Index S);
Casing::Casing_Type Keyword_Casing(Source_File_Index S);
Casing::Casing_Type Identifier_Casing(Source_File_Index S);
Source_Ptr Inlined_Call(Source_File_Index S);
Source_Ptr Source_First(Source_File_Index S);
Source_Ptr Source_Last(Source_File_Index S);
Source_Buffer_Ptr Source_Text(Source_File_Index S);

void Set_Keyword_Casing(Source_File_Index S, Casing::Casing_Type C);
void Set_Identifier_Casing(Source_File_Index S, Casing::Casing_Type C);
void Set_License(Source_File_Index S, License_Type L);
void Set_Unit(Source_File_Index S, Unit_Number_Type U);

// Takes ownership of a text buffer of a new entry (used by the loader):
// Block holds the characters of positions Lo .. Lo + Size - 1.
void Adopt_Text(Source_File_Index X, char *Block);

}  // namespace Sinput

// Writes the location P and ends the line (for use from a debugger).
extern "C" void wl(Types::Source_Ptr P);
