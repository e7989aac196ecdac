#pragma once
// Checks of one processed project against its naming scheme, directories
// and library attributes, and the list of the project files that an
// aggregate project aggregates.

#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Prj::Nmsc {

// Replaces the aggregated-project list of an aggregate or aggregate-library
// project by the files its attribute Project_Files names, each file once,
// the aggregate itself never, in the reverse order of discovery.  A missing
// Project_Files is an error.
void Process_Aggregated_Projects(Project_Tree_Ref Tree, Project_Id Project,
                                 Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                                 const Processing_Flags &Flags);

} // namespace Prj::Nmsc
