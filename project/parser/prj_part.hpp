#pragma once
// Reads a project file and, recursively, every project file it imports or
// extends into one project syntax tree: finds each file along the project
// search path, parses the context clause and the project header, hands the
// declarations to the declaration parser, checks circular imports, files
// parsed twice under different roles, duplicate names and the rules of the
// qualifiers, and builds the virtual projects that "extends all" implies.

#include <cstdint>
#include <string_view>

#include "project/parser/prj_tree.hpp"

namespace Prj::Part {

enum class Errout_Mode : uint8_t { Always_Finalize, Finalize_If_Error, Never_Finalize };
enum class Extension_Origin : uint8_t { None, Extending_Simple, Extending_All };

// The root N_Project node, or Empty_Node when the file is not found or
// cannot be read, or errors were reported.
Prj::Tree::Project_Node_Id Parse(Prj::Tree::Project_Node_Tree_Ref In_Tree,
                                 std::string_view Project_File_Name, Errout_Mode Errout_Handling,
                                 const Prj::Tree::Package_List *Packages_To_Check,
                                 bool Store_Comments, std::string_view Current_Directory,
                                 bool Is_Config_File, Prj::Tree::Environment &Env,
                                 std::string_view Target_Name = "",
                                 bool Implicit_Project = false);

// The project name that a file name implies, or No_Name.
Types::Name_Id Project_Name_From(std::string_view Path_Name, bool Is_Config_File);

} // namespace Prj::Part
