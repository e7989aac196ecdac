#pragma once
// The clean tool: deletes what the compiler, the binder and the linker
// wrote, for the closure of the main units named on the command line or
// for the projects of a project tree; with "-n" it only lists the files.
//
// Every file goes through Delete, which obeys the run flags below. The
// name functions derive the name of each compiler product from a library
// information file name or a source file name; they never touch the file
// system.

#include <string>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Clean {

using Types::File_Name_Type;
using Types::Int;

// Suffixes of the products.
inline constexpr std::string_view Assembly_Suffix = ".s";
inline constexpr std::string_view ALI_Suffix = ".ali";
inline constexpr std::string_view Tree_Suffix = ".adt";
inline constexpr std::string_view Debug_Suffix = ".dg";
inline constexpr std::string_view Repinfo_Suffix = ".rep";
// Prefix of the files the binder writes for a main.
inline constexpr std::string_view B_Start = "b~";

// The target's object file suffix, taken once at start-up.
const std::string &Object_Suffix();

// Run flags. Do_Nothing ("-n"): list instead of deleting. Force_Deletions
// ("-f"): delete files that are not writable. File_Deleted: Delete was
// called at least once (also under "-n").
inline bool Do_Nothing = false;
inline bool Force_Deletions = false;
inline bool File_Deleted = false;

// Run state of a project run: the tree, its main project and "-r".
inline Prj::Project_Tree_Ref Project_Tree = Prj::New_Project_Tree(true);
inline Prj::Project_Id Main_Project = Prj::No_Project;
inline bool All_Projects = false;

// The projects cleaned in this run, in order, and the sources of the
// library information file being processed (from index 1).
inline constinit Table::Table<Prj::Project_Id, Int> Processed_Projects{0, 10, 100,
                                                                       "Clean.Processed_Projects"};
inline constinit Table::Table<File_Name_Type, Int> Sources{0, 10, 100, "Clean.Sources"};

// ---------------------------------------------------------------------------
// Product names

// The name with its last extension (a dot after the first character)
// replaced by the suffix, or the whole name followed by it.
std::string ALI_File_Name(File_Name_Type Source);
std::string Object_File_Name(File_Name_Type Source);
std::string Tree_File_Name(File_Name_Type Source);
std::string Assembly_File_Name(File_Name_Type Source);
// The whole source file name followed by the suffix.
std::string Debug_File_Name(File_Name_Type Source);
std::string Repinfo_File_Name(File_Name_Type Source);

// The text forms of the same (for tests and for names not yet entered).
std::string Replace_Extension(std::string_view Name, std::string_view Suffix);

// ---------------------------------------------------------------------------
// Deletion

// In_Directory, one separator unless it is empty or ends with one, then
// File.
std::string Full_Name(std::string_view In_Directory, std::string_view File);

// Deletes (or under "-n" lists) the file File of In_Directory and reports
// it; a file that cannot be deleted draws a warning. Never fails. In a
// project run, a source of the tree (by identity: its own entry, or the
// file its link leads to) is left alone, neither deleted nor listed.
void Delete(std::string_view In_Directory, std::string_view File);

// The two projects are the same, or one extends the other, directly or
// through a chain of extensions.
bool In_Extension_Chain(Prj::Project_Id Of_Project, Prj::Project_Id Prj);

// ---------------------------------------------------------------------------
// Main flow and command line

// The whole run.
void Zorvclean();

// One-time set-up of the shared packages, then a reset of the run state.
void Initialize();

// Reads the process arguments.
void Parse_Cmd_Line();

// The usage text and the version banner, each at most once per run.
void Usage();
void Display_Copyright();

// ---------------------------------------------------------------------------
// Cleaning the closure of the mains

// The products of the closure of every main named on the command line,
// then (unless "-c") its executable and binder files. Of a library
// information file only simple names are taken: a dependency's library
// file name ending in ".ali", a source name for the names derived from it;
// any other name is passed over (reported under "-v"). What is deleted
// lies in the directory where the library information file was found.
void Clean_Executables();

// The binder's files for the main Source (without extension) in Dir.
void Delete_Binder_Generated_Files(std::string_view Dir, File_Name_Type Source);

// ---------------------------------------------------------------------------
// Cleaning project trees

// The source and object directories of the project and of every project
// it imports or extends, put on the search paths.
void Add_Source_Directories(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree);
void Add_Object_Directories(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree);
void Add_Source_Dir(std::string_view Dir);
void Add_Object_Dir(std::string_view Dir);

// Cleans one project (and, with "-r", what it imports and extends).
void Clean_Project(Prj::Project_Id Project);

// The global archive of the main project and its dependency file.
void Clean_Archive(Prj::Project_Id Project);

// The library files of a library project, and its interface copies.
void Clean_Library_Directory(Prj::Project_Id Project);
void Clean_Interface_Copy_Directory(Prj::Project_Id Project);

} // namespace Clean
