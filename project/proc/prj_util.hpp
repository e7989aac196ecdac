#pragma once
// Read-side lookups of the project model: the value of a variable or
// attribute, the element of an associative array for an index, an array or
// a package of a project, all in the value tables that a tree shares with
// its aggregated trees. Absent names give Nil_Variable_Value or 0.
//
// The chains searched are told apart by small wrapper types, so that every
// lookup keeps the one name Value_Of:
//   Value_Of(Name, In_Packages{Decl.Packages}, Shared)   a package
//   Value_Of(Name, In_Arrays{Decl.Arrays}, Shared)       an array's elements
//   Value_Of(Name, In_Variables{Decl.Attributes}, Shared) a variable value
//
// Also: the file name of the executable a main produces, string lists
// turned into name lists, output folded at separators, the small buffered
// text files of the project machinery (source list files, the source info
// file) and relative paths.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/types.hpp"
#include "os/output_file.hpp"
#include "project/model/prj.hpp"

namespace Prj::Util {

struct In_Variables {
  Variable_Id Id = No_Variable;
};
struct In_Packages {
  Package_Id Id = No_Package;
};
struct In_Arrays {
  Array_Id Id = No_Array;
};
struct In_Array {
  Array_Element_Id Id = No_Array_Element;
};
struct In_Package {
  Package_Id Id = No_Package;
};

// The value of the first variable of the chain named Variable_Name.
Variable_Value Value_Of(Name_Id Variable_Name, In_Variables Chain,
                        const Shared_Project_Tree_Data *Shared);

// The first package of the chain named Name (a package without name never
// matches), or No_Package.
Package_Id Value_Of(Name_Id Name, In_Packages Chain, const Shared_Project_Tree_Data *Shared);

// The first element of the first array of the chain named Name, or
// No_Array_Element.
Array_Element_Id Value_Of(Name_Id Name, In_Arrays Chain, const Shared_Project_Tree_Data *Shared);

// The value of the first element of the list whose index matches Index and
// whose source index is Src_Index. Indexes are compared in lower case when
// the list's (for Index) or the element's (for the element) index is case
// insensitive, or Force_Lower_Case_Index; the "others" index is never
// folded and is found only by All_Other_Names. With Allow_Wildcards an
// element index other than "others" is also matched as a glob pattern
// against Index.
Variable_Value Value_Of(Name_Id Index, Int Src_Index, In_Array List,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index = false,
                        bool Allow_Wildcards = false);

// The element for Name (source index Index) of the package's array
// Attribute_Or_Array_Name, else the package's attribute of that name.
Variable_Value Value_Of(Name_Id Name, Int Index, Name_Id Attribute_Or_Array_Name, In_Package Pkg,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index = false,
                        bool Allow_Wildcards = false);

// The text of a single value that was declared, else Default.
std::string Value_Of(const Variable_Value &Variable, std::string_view Default);

// The value of the first element of the list whose index is Index (folded
// to lower case when the list's indexes are case insensitive), when it is a
// single non-empty value; No_Name otherwise.
Name_Id Value_Of(Name_Id Index, In_Array List, const Shared_Project_Tree_Data *Shared);

// The same in the array named In_Array of the chain In_Arrays.
Name_Id Value_Of(Name_Id Index, Name_Id In_Array, In_Arrays Chain,
                 const Shared_Project_Tree_Data *Shared);

// Name folded to lower case (names of the Latin-1 letters).
Name_Id Lower_Case(Name_Id Name);

// The file name of the executable that Main of Project produces: the
// Executable of package Builder for Main (or for Main without its Ada body
// or spec suffix), else Main without that suffix or its last extension;
// with Include_Suffix the executable suffix of the configuration, else the
// Executable_Suffix of package Builder, when there is one.
File_Name_Type Executable_Of(Project_Id Project, const Shared_Project_Tree_Data *Shared,
                             File_Name_Type Main, Int Index, bool Ada_Main = true,
                             std::string_view Language = "", bool Include_Suffix = true);

// Appends the strings of From_List (in lower case with Lower_Case) to the
// name list Into_List of the tree's name-list table.
void Put(Name_List_Index &Into_List, String_List_Id From_List, Project_Tree_Ref In_Tree,
         bool Lower_Case = false);

// Replaces This by a fresh copy of the name list.
void Duplicate(Name_List_Index &This, Shared_Project_Tree_Data *Shared);

// Writes S to the current output, starting new lines so that no line runs
// past column Max_Length: a line ends just after the last Separator that
// fits, or at the limit when none does.
void Write_Str(std::string_view S, Types::Pos Max_Length, char Separator);

// ---------------------------------------------------------------------------
// Buffered text files

inline constexpr Int Text_File_Buffer_Size = 1000;

struct Text_File_Data {
  int FD = -1; // an in file's
  bool Out_File = false;
  std::unique_ptr<Os::Output_File> Out; // an out file's, put in place by Close
  std::array<char, Text_File_Buffer_Size> Buffer{};
  Nat Buffer_Len = 0;
  Nat Cursor = 0; // 1-based position of the next character to read
  bool End_Of_File_Reached = false;
};
// Null for a file that could not be opened or created.
using Text_File = Text_File_Data *;

// Opens Name for reading; File is null when it cannot be opened.
void Open(Text_File &File, std::string_view Name);
// Creates (or replaces) Name for writing; File is null on failure, with
// errno telling why. The file takes its new contents when it is closed.
void Create(Text_File &File, std::string_view Name);
bool Is_Valid(Text_File File);
bool End_Of_File(Text_File File);
// The next line into Line (ended by a line feed, a carriage return or the
// two together); Last is the number of characters stored.  A line longer
// than Line is returned in pieces.
void Get_Line(Text_File File, char *Line, Nat Line_Length, Nat &Last);
void Get_Line(Text_File File, std::string &Line); // a line of any length
void Put(Text_File File, std::string_view S);
void Put_Line(Text_File File, std::string_view Line);
// Writes out what is buffered, closes (an out file is then put in place,
// or left as it was on a failure), frees and nulls File.
void Close(Text_File &File);

// Pathname relative to the directory To, both absolute; it ends with a
// directory separator unless it is empty.
std::string Relative_Path(std::string_view Pathname, std::string_view To);

} // namespace Prj::Util
