#pragma once
// Evaluation of a parsed project tree into the project model.
//
// Phase 1 (Process_Project_Tree_Phase_1) turns every project reachable from
// the root node (imported, limited-imported, extended and aggregated
// projects) into a project record with its variables, attributes,
// associative arrays and packages; the declarations of one project or
// package are evaluated by Process_Declarative_Items.  The syntax tree is
// only read: evaluating it twice gives the same values.
//
// Phase 2, the per-project naming and library checks and the search for
// sources, runs on the tree that phase 1 hands over: every project is in
// In_Tree->Projects, Decl holds its values, and aggregated projects carry
// their own trees.

#include <string_view>

#include "core/types.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_attr.hpp"
#include "project/parser/prj_tree.hpp"

namespace Prj::Proc {

using Prj::Tree::Environment;
using Prj::Tree::Project_Node_Id;
using Prj::Tree::Project_Node_Tree_Ref;

// Called once for every aggregated project parsed and processed, with its
// node tree, the project tree it was processed in, its node and its project.
using Tree_Loaded_Callback = void (*)(Project_Node_Tree_Ref Node_Tree, Project_Tree_Ref Tree,
                                      Project_Node_Id Node, Project_Id Project);

// Phase 1 from the root project node.  With Reset_Tree the projects already
// in In_Tree are freed first.  Success is false when an error was counted,
// or a warning while warnings are treated as errors.
void Process_Project_Tree_Phase_1(Project_Tree_Ref In_Tree, Project_Id &Project,
                                  const Prj::Tree::Package_List *Packages_To_Check,
                                  bool &Success, Project_Node_Id From_Project_Node,
                                  Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                                  bool Reset_Tree = true,
                                  Tree_Loaded_Callback On_New_Tree_Loaded = nullptr);

// Phase 2 on the tree that phase 1 produced and the configuration step
// completed: the per-project checks of every project, then the object
// directories of the virtual projects of an "extends all" root and of
// extending projects that share the object directory of the project they
// extend.  Success as for phase 1.
void Process_Project_Tree_Phase_2(Project_Tree_Ref In_Tree, Project_Id Project, bool &Success,
                                  Project_Node_Id From_Project_Node,
                                  Project_Node_Tree_Ref From_Project_Node_Tree,
                                  Environment &Env);

// The per-project checks of the whole tree, from its root project.
void Check(Project_Tree_Ref In_Tree, Project_Id Project, Project_Node_Tree_Ref Node_Tree,
           const Processing_Flags &Flags);

// Both phases with no configuration step between them; a configuration
// project gets phase 1 only.
void Process(Project_Tree_Ref In_Tree, Project_Id &Project,
             const Prj::Tree::Package_List *Packages_To_Check, bool &Success,
             Project_Node_Id From_Project_Node, Project_Node_Tree_Ref From_Project_Node_Tree,
             Environment &Env, bool Reset_Tree = true,
             Tree_Loaded_Callback On_New_Tree_Loaded = nullptr);

// One project node and everything it depends on, each project name once per
// phase 1.  The projects it imports are processed with an explicit stack, so
// a long chain of imports costs no native stack.
void Recursive_Process(Project_Tree_Ref In_Tree, Project_Id &Project,
                       const Prj::Tree::Package_List *Packages_To_Check,
                       Project_Node_Id From_Project_Node,
                       Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                       Project_Id Extended_By, Tree_Loaded_Callback On_New_Tree_Loaded);

// The value of the expression whose first term is First_Term, of kind Kind,
// as seen from Project (and from its package Pkg, or none).
Variable_Value Expression(Project_Id Project, Shared_Project_Tree_Data *Shared,
                          Project_Node_Id From_Project_Node,
                          Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                          Package_Id Pkg, Project_Node_Id First_Term, Variable_Kind Kind);

// Evaluates the declarative items from Item on into Project, or into its
// package Pkg.  Child_Env is the environment of the aggregated projects of
// an aggregate (null for any other project): attributes External and
// Project_Path of a root aggregate change it.
void Process_Declarative_Items(Project_Id Project, Project_Tree_Ref In_Tree,
                               Project_Node_Id From_Project_Node,
                               Project_Node_Tree_Ref Node_Tree, Environment &Env, Package_Id Pkg,
                               Project_Node_Id Item, Environment *Child_Env);

// Index unchanged for "others" and for case-sensitive indexes of the
// attribute declaration or reference Attr; in lower case otherwise.
Name_Id Get_Attribute_Index(Project_Node_Tree_Ref Tree, Project_Node_Id Attr, Name_Id Index);

// The project named With_Name as Project sees it: a project it extends, one
// it imports, or one along the extension chain of an import (that extended
// project itself when No_Extending, else the import).
Project_Id Imported_Or_Extended_Project_From(Project_Id Project, Name_Id With_Name,
                                             bool No_Extending = false);

// The package named With_Name of Project.
Package_Id Package_From(Project_Id Project, const Shared_Project_Tree_Data *Shared,
                        Name_Id With_Name);

// Concatenation of single strings, where No_Name and the empty string add
// nothing.
void Add(Name_Id &To_Exp, Name_Id Str);

// Records Value as the default runtime of Language.
void Set_Default_Runtime_For(Name_Id Language, std::string_view Value);

// The default values of the single attributes of the table from First on,
// put at the head of Decl.Attributes (so in reverse table order).
void Add_Attributes(Project_Id Project, Name_Id Project_Name, Name_Id Project_Dir,
                    Shared_Project_Tree_Data *Shared, Declarations &Decl,
                    Prj::Attr::Attribute_Node_Id First, bool Project_Level);

// Copies the attributes and associative arrays of From after those of To,
// with New_Loc as the location of every copied value; with Restricted,
// Linker_Options is copied empty and the array elements are marked
// restricted.  Variables and nested packages are not copied.
void Copy_Package_Declarations(const Declarations &From, Declarations &To, Source_Ptr New_Loc,
                               bool Restricted, Shared_Project_Tree_Data *Shared);

} // namespace Prj::Proc
