#pragma once
// The declarations of a project file: the items between the "is" of the
// project header and its "end" (attributes, variables, string types,
// packages, case constructions), checked against the attribute table.

#include "project/parser/prj_tree.hpp"

namespace Prj::Dect {

using Prj::Tree::Project_Node_Id;
using Prj::Tree::Project_Node_Tree_Ref;

// The expression kind that marks a package unknown to the attribute table.
inline constexpr Variable_Kind Ignored = Variable_Kind::Single;

enum class Zone : uint8_t { In_Project, In_Package, In_Case_Construction };

// Entered on the "is" of the header; returns the new N_Project_Declaration
// of Current_Project with the token that ended the items current.
Project_Node_Id Parse(Project_Node_Tree_Ref In_Tree, Project_Node_Id Current_Project,
                      Project_Node_Id Extends, const Prj::Tree::Package_List *Packages_To_Check,
                      bool Is_Config_File, const Processing_Flags &Flags);

// Whether the unknown package name U is a likely misspelling of K.
bool Is_Likely_Misspelling(std::string_view U, std::string_view K);

} // namespace Prj::Dect
