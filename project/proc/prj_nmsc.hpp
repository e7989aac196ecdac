#pragma once
// The per-project checks of project processing: the configuration of a
// project and of its languages, its naming scheme and naming exceptions,
// its languages, directories, mains and library attributes, and the list
// of the project files that an aggregate project aggregates.

#include <string>
#include <string_view>

#include "core/table.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Data shared by the checks

// One per run of the checks over a tree.
struct Tree_Processing_Data {
  Project_Tree_Ref Tree = No_Project_Tree;
  Prj::Tree::Project_Node_Tree_Ref Node_Tree = nullptr;
  Processing_Flags Flags{};
  bool In_Aggregate_Lib = false;
};

struct Name_Location {
  File_Name_Type Name = No_File;
  Source_Ptr Location = No_Location;
  Source_Id Source = No_Source;
  bool Listed = false; // named by Source_Files or the source list file
  bool Found = false;  // met in a source directory
  bool operator==(const Name_Location &) const = default;
};
inline constexpr Name_Location No_Name_Location{};

struct Unit_Exception {
  Name_Id Name = No_Name;
  File_Name_Type Spec = No_File;
  File_Name_Type Impl = No_File;
};
inline constexpr Unit_Exception No_Unit_Exception{};

struct File_Found {
  File_Name_Type File = No_File;
  File_Name_Type Excl_File = No_File; // the list file the name came from
  Nat Excl_Line = 0;                  // its line there
  bool Found = false;
  Source_Ptr Location = No_Location;
};
inline constexpr File_Found No_File_Found{};

struct Lib_Data {
  Name_Id Name = No_Name;
  Project_Id Proj = No_Project;
  Project_Tree_Ref Tree = No_Project_Tree;
};

using Source_Names_Htable = Simple_HTable<File_Name_Type, Name_Location, No_Name_Location>;
using Unit_Exceptions_Htable = Simple_HTable<Name_Id, Unit_Exception, No_Unit_Exception>;
using Excluded_Sources_Htable = Simple_HTable<File_Name_Type, File_Found, No_File_Found>;

// One per project while it is checked.
struct Project_Processing_Data {
  Project_Id Project = No_Project;
  Source_Names_Htable Source_Names;
  Unit_Exceptions_Htable Unit_Exceptions;
  Excluded_Sources_Htable Excluded;
  Source_Ptr Source_List_File_Location = No_Location;
};

// The library projects met in one run, to find two libraries of one name.
inline Table::Table<Lib_Data, Int> Lib_Data_Table{1, 10, 100, "Prj.Nmsc.Lib_Data_Table"};

void Initialize(Tree_Processing_Data &Data, Project_Tree_Ref Tree,
                Prj::Tree::Project_Node_Tree_Ref Node_Tree, const Processing_Flags &Flags);
void Free(Tree_Processing_Data &Data);
void Initialize(Project_Processing_Data &Data, Project_Id Project);
void Free(Project_Processing_Data &Data);

// ---------------------------------------------------------------------------
// Helpers

// Silent: nothing; Warning: Msg as a warning; Error: Msg as it stands.
void Error_Or_Warning(const Processing_Flags &Flags, Error_Warning Kind, std::string_view Msg,
                      Source_Ptr Location, Project_Id Project);

// At high project verbosity the debug line: Attr_Name = "Value".
void Write_Attr(std::string_view Attr_Name, std::string_view Value);

// Str into the name buffer, every occurrence of Pattern replaced by
// Replacement and every other character folded to lower case.
void Replace_Into_Name_Buffer(std::string_view Str, std::string_view Pattern, char Replacement);

void Show_Source_Dirs(Project_Id Project, const Shared_Project_Tree_Data *Shared);

File_Name_Type Canonical_Case_File_Name(Name_Id Name);

// The full path of the regular file File_Name in Directory (File_Name
// itself when absolute), or the empty string.
std::string Path_Name_Of(File_Name_Type File_Name, Path_Name_Type Directory);

// ---------------------------------------------------------------------------
// Checks of one project

// The configuration attributes of the project and of its packages into
// the configuration of the project and of its languages.
void Check_Configuration(Project_Id Project, Tree_Processing_Data &Data);

// Package Naming into the naming data of the languages, and its
// exceptions registered as sources.
void Check_Package_Naming(Project_Id Project, Tree_Processing_Data &Data);

// Reports Suffix when it is unusable for Attribute_Name.
void Check_Illegal_Suffix(Project_Id Project, File_Name_Type Suffix,
                          File_Name_Type Dot_Replacement, std::string_view Attribute_Name,
                          Source_Ptr Location, Tree_Processing_Data &Data);

// Whether Filename ends with Suffix, with something before a suffix that
// begins with a dot.
bool Suffix_Matches(std::string_view Filename, File_Name_Type Suffix);

void Check_If_Externally_Built(Project_Id Project, Tree_Processing_Data &Data);
void Check_Programming_Languages(Project_Id Project, Tree_Processing_Data &Data);
void Check_Abstract_Project(Project_Id Project, Tree_Processing_Data &Data);

// Unit is Name in lower case when it is a legal unit name, else No_Name.
void Check_Unit_Name(std::string_view Name, Name_Id &Unit);

// Object, exec and source directories of the project (with their ranks).
void Get_Directories(Project_Id Project, Tree_Processing_Data &Data);
void Get_Mains(Project_Id Project, Tree_Processing_Data &Data);

// Resolves the directory Name against the project directory; creates it
// when Create names a kind of directory and the tool allows it.
void Locate_Directory(Project_Id Project, File_Name_Type Name, Path_Information &Path,
                      bool &Dir_Exists, Tree_Processing_Data &Data, std::string_view Create = "",
                      Source_Ptr Location = No_Location, bool Must_Exist = true,
                      bool Externally_Built = false);

// The index (from 0) of the last significant character of Dir: a doubled
// final separator counts once.  -1 for an empty text.
Int Compute_Directory_Last(std::string_view Dir);

// Replaces the aggregated-project list of an aggregate or aggregate-library
// project by the files its attribute Project_Files names, each file once,
// the aggregate itself never, in the reverse order of discovery.  A missing
// Project_Files is an error.
void Process_Aggregated_Projects(Project_Tree_Ref Tree, Project_Id Project,
                                 Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                                 const Processing_Flags &Flags);

// Whether the project is a library, and the checks of its library
// attributes.
void Check_Library_Attributes(Project_Id Project, Tree_Processing_Data &Data);

} // namespace Prj::Nmsc

namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Registration of sources

// Registers a source of Project unless the duplicate rules refuse it; Id is
// the new source, or left as it is when refused.
void Add_Source(Source_Id &Id, Tree_Processing_Data &Data, Project_Id Project,
                Nat Source_Dir_Rank, Language_Ptr Lang_Id, Source_Kind Kind,
                File_Name_Type File_Name, File_Name_Type Display_File,
                Naming_Exception_Type Naming_Exception = Naming_Exception_Type::No,
                Path_Information Path = No_Path_Information,
                Language_List Alternate_Languages = nullptr, Name_Id Unit = No_Name,
                Int Index = 0, bool Locally_Removed = false, Source_Ptr Location = No_Location);

// Takes Id out of its language's sources (it stays known by file name,
// path and unit); Replaced_By, when given, is the source that replaces it.
void Remove_Source(Project_Tree_Ref Tree, Source_Id Id, Source_Id Replaced_By);

// Makes Source of kind Kind, moving it to the matching slot of its unit.
void Override_Kind(Source_Id Source, Source_Kind Kind);

} // namespace Prj::Nmsc

namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Languages, units and kinds of source files

// The language, kind and unit of the file File_Name under the naming
// schemes of the project's languages.
void Check_File_Naming_Schemes(Project_Processing_Data &Project, File_Name_Type File_Name,
                               Language_List &Alternate_Languages, Language_Ptr &Language,
                               Name_Id &Display_Language_Name, Name_Id &Unit,
                               Language_Kind &Lang_Kind, Source_Kind &Kind);

// The unit and kind that File_Name holds under one naming scheme; Unit is
// No_Name when the file holds none.
void Compute_Unit_Name(File_Name_Type File_Name, const Lang_Naming_Data &Naming,
                       Source_Kind &Kind, Name_Id &Unit, Project_Processing_Data &Project);

// ---------------------------------------------------------------------------
// Excluded, removed and missing sources

void Find_Excluded_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data);
void Report_No_Sources(Project_Id Project, std::string_view Lang_Name,
                       const Tree_Processing_Data &Data, Source_Ptr Location,
                       bool Continuation = false);
std::string No_Space_Img(Nat N);

// ---------------------------------------------------------------------------
// Source search

void Look_For_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data);
void Find_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data);
void Get_Sources_From_File(std::string_view Path, Source_Ptr Location,
                           Project_Processing_Data &Project, Tree_Processing_Data &Data);
void Search_Directories(Project_Processing_Data &Project, Tree_Processing_Data &Data,
                        bool For_All_Sources);
void Check_File(Project_Processing_Data &Project, Tree_Processing_Data &Data,
                Nat Source_Dir_Rank, Path_Name_Type Path, Path_Name_Type Display_Path,
                File_Name_Type File_Name, File_Name_Type Display_File_Name, bool Locally_Removed,
                bool For_All_Sources);
void Load_Naming_Exceptions(Project_Processing_Data &Project, Tree_Processing_Data &Data);

// ---------------------------------------------------------------------------
// Interfaces and stand-alone libraries

void Check_Interfaces(Project_Id Project, Tree_Processing_Data &Data);
void Check_Stand_Alone_Library(Project_Id Project, Tree_Processing_Data &Data);

// ---------------------------------------------------------------------------
// The checks of every project of a tree

// Runs the checks of every project of Tree (aggregated projects in their
// own trees), imported projects first, in the fixed order; then gives the
// first language of every extended project the configuration of the
// extending project's language.  Errors are reported and counted.
void Process_Naming_Scheme(Project_Tree_Ref Tree, Project_Id Root_Project,
                           Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                           const Processing_Flags &Flags);

} // namespace Prj::Nmsc
