#pragma once
// The environment that a project tree gives the compiler and the tools.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/types.hpp"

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

} // namespace Prj::Env
