#pragma once
// The environment that a project tree gives the compiler and the tools.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/types.hpp"
#include "os/files.hpp"
#include "project/model/prj.hpp"

namespace Prj::Env {

using Types::Name_Id;
using Types::Path_Name_Type;

// ===========================================================================
// Project search path
//
// The directories in which project files are looked for, separated by the
// path separator, with a cache of earlier lookups. The path is not
// initialised while it has no text or its text begins with "#": the
// directories added before initialisation follow Uninitialized_Prefix.
// Initialisation puts the current directory "." first and appends the
// directories of the environment and of the installation; an empty text
// counts as initialised and stays empty. An empty entry is skipped by every
// reader, and the entry "-" written before initialisation suppresses the
// directories of the installation.
//
// The cache is keyed by the directory a lookup was asked from as well as by
// the name, so that a project file found beside one project is never the
// answer for a lookup from another directory.

inline constexpr std::string_view Uninitialized_Prefix = "#:";
inline constexpr std::string_view No_Project_Default_Dir = "-";

class Project_Search_Path {
public:
  // The text, absent in the default value.
  std::optional<std::string> Path;

  struct Cache_Key {
    std::string Directory;
    Name_Id Name;
    bool operator==(const Cache_Key &) const = default;
  };
  struct Cache_Key_Hash {
    std::size_t operator()(const Cache_Key &K) const noexcept {
      return std::hash<std::string>()(K.Directory) * 31 + static_cast<std::size_t>(K.Name);
    }
  };
  // From a project file name as the caller wrote it, asked from a
  // directory, to the full path of the file found.
  using Projects_Paths = std::unordered_map<Cache_Key, Path_Name_Type, Cache_Key_Hash>;
  Projects_Paths Cache;
};

bool Is_Initialized(const Project_Search_Path &Self);

// Initialised, with no directories; the cache is kept.
void Initialize_Empty(Project_Search_Path &Self);

// Adds directories (one or more, separated by the path separator) at the
// end, or at the front when Prepend. Before initialisation they are kept
// after Uninitialized_Prefix.
void Add_Directories(Project_Search_Path &Self, std::string_view Path, bool Prepend = false);

// Completes the path: ".", the directories added so far, those of the
// project path file named by VQO_PROJECT_PATH_FILE and of VQO_PROJECT_PATH
// and ADA_PROJECT_PATH (each made absolute), then, unless Target_Name is
// "-" or an entry "-" was given, the directories of the installation for
// the target and runtime. Does nothing when Self is already initialised.
void Initialize_Default_Project_Path(Project_Search_Path &Self, std::string_view Target_Name,
                                     std::string_view Runtime_Name = "");

// The full normalised path of the project file, looked for relative to
// Directory and then along the path; No_Path when none is found. A name
// whose last component has no dot is tried with the project file extension
// first. Self must be initialised.
Path_Name_Type Find_Project(Project_Search_Path &Self, std::string_view Project_File_Name,
                            std::string_view Directory);

// The stored text; Self must be initialised.
const std::string &Get_Path(const Project_Search_Path &Self);

// Stores a copy of Path and empties the cache.
void Set_Path(Project_Search_Path &Self, std::string_view Path);

// To gets the text of From (the cache is not copied).
void Copy(const Project_Search_Path &From, Project_Search_Path &To);

// Back to the default value: no text, empty cache.
void Free(Project_Search_Path &Self);

// ===========================================================================
// Temporary files and text buffers
//
// Every file below is created new, with a unique name and for its owner
// only, in the temporary directory. Path and mapping files are recorded in
// the tree's list of temporary files when they are created, and deleted
// with that list at the end of the run unless the run keeps them.

// Appends S to Buffer (created with 1000 characters when absent, doubled
// while too short) after position Buffer_Last, and advances Buffer_Last.
void Add_To_Buffer(std::string_view S, Types::String_Ptr &Buffer, Types::Nat &Buffer_Last);

// A new temporary file, open for writing in Path_FD and named Path_Name,
// recorded in Shared for deletion at exit. File_Use names the use in the
// trace and in the failure "unable to create temporary <use> file".
void Create_Temp_File(Prj::Shared_Project_Tree_Data *Shared, Os::File_Descriptor &Path_FD,
                      Path_Name_Type &Path_Name, std::string_view File_Use);

// Create_Temp_File for a path file.
void Create_New_Path_File(Prj::Shared_Project_Tree_Data *Shared, Os::File_Descriptor &Path_FD,
                          Path_Name_Type &Path_Name);

// ===========================================================================
// Source and object path files
//
// One directory per line, each followed by a line feed: the source
// directories of the projects of a closure that have Ada sources (each
// once, where it first occurs), or the object and library information
// directories (each once, where it last occurs). Named to child processes
// by ADA_PRJ_INCLUDE_FILE and ADA_PRJ_OBJECTS_FILE.

// Writes the path files of Project not written yet (the include path file
// when Include_Path, the objects path file with or without the library
// directories when Objects_Path) and points the two variables at them.
void Set_Ada_Paths(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree, bool Including_Libraries,
                   bool Include_Path = true, bool Objects_Path = true);

// The source directories of Project (Recursive: of its closure, computed
// once and kept in the project), separated by the path separator.
std::string Ada_Include_Path(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree,
                             bool Recursive = false);

// The object directories of the closure of Project, separated by the path
// separator; computed once per variant and kept in the project.
const std::string &Ada_Objects_Path(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree,
                                    bool Including_Libraries = true);

// Forgets which path files the two variables name.
void Initialize(Prj::Project_Tree_Ref In_Tree);

// ===========================================================================
// Mapping files
//
// Entries of three lines (unit name with "%s" or "%b", simple file name,
// path or "/" for a removed source), or two for a source without a unit,
// as the compiler reads them.

// Refills the in-memory unit and file map from every source of In_Tree:
// units (with their kind suffix) to files, files to paths, and the files
// of locally removed sources as forbidden.
void Create_Mapping(Prj::Project_Tree_Ref In_Tree);

// Writes a new mapping file of the sources of language Language of
// Project and the projects it extends and imports; Name is its path.
void Create_Mapping_File(Prj::Project_Id Project, Name_Id Language, Prj::Project_Tree_Ref In_Tree,
                         Path_Name_Type &Name);

// ===========================================================================
// Configuration pragmas file

// Once per project until Prj::Delete_Temp_Config_Files: writes the
// naming exceptions and the distinct naming schemes of the closure of
// For_Project as Source_File_Name_Project pragmas (the default scheme
// when nothing else applies) to a new temporary file, and records it in
// the project (Config_File_Name, Config_File_Temp, Config_Checked).
void Create_Config_Pragmas_File(Prj::Project_Id For_Project, Prj::Project_Tree_Ref In_Tree);

// ===========================================================================
// Project source queries
//
// A name is a unit name, a file name, or a file name without its Ada
// suffix; the first match in the order of the tree's unit table wins.
// The answers come from the tree's tables by name, not from a walk over
// every unit.

// The file (Full_Path: the canonical path) of the body, else the spec, of
// the unit Name; with Main_Project_Only, only among the sources of Project
// and of the projects it extends. Empty when none is found.
std::string File_Name_Of_Library_Unit_Body(std::string_view Name, Prj::Project_Id Project,
                                           Prj::Project_Tree_Ref In_Tree, bool Main_Project_Only,
                                           bool Full_Path);

// The project (at the end of its extension chain) of the source Name;
// No_Project when none.
Prj::Project_Id Project_Of(std::string_view Name, Prj::Project_Id Main_Project,
                           Prj::Project_Tree_Ref In_Tree);

// The project (at the end of its extension chain) and display path of the
// source with that simple file name or canonical path; No_Project and
// No_Path when none.
void Get_Reference(std::string_view Source_File_Name, Prj::Project_Tree_Ref In_Tree,
                   Prj::Project_Id &Project, Path_Name_Type &Path);

// The directory Name, absolute, or found below an entry of the search
// path; null when none exists.
Types::String_Ptr Get_Runtime_Path(const Project_Search_Path &Self, std::string_view Name);

// Lists every unit with its spec and body files on the current output.
void Print_Sources(Prj::Project_Tree_Ref In_Tree);

} // namespace Prj::Env
