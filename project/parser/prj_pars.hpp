#pragma once
// The one call with which a tool turns the name of a project file into a
// processed project tree: the project file and everything it imports or
// extends is parsed, processed with the built-in default configuration,
// and the collected messages are printed.

#include <string_view>

#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Prj::Pars {

// The processed root project, or No_Project when parsing or processing
// failed (the messages have been printed). A configuration failure ends
// the tool with its message. With In_Node_Tree null a node tree of the
// call's own is used; a given one keeps its earlier nodes.
Project_Id Parse(Project_Tree_Ref In_Tree, std::string_view Project_File_Name,
                 const Prj::Tree::Package_List *Packages_To_Check, bool Reset_Tree,
                 Prj::Tree::Project_Node_Tree_Ref In_Node_Tree, Prj::Tree::Environment &Env);

// The verbosity of the debug output of project parsing and processing.
void Set_Verbosity(Verbosity To);

} // namespace Prj::Pars
