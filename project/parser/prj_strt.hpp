#pragma once
// The smaller constructs of project files: expressions and their terms,
// references to variables and attributes, "external" and
// "external_as_list", the values of a string type and the labels of case
// alternatives, with the bookkeeping that checks case labels against the
// string type of the case variable, nested constructions included.

#include "project/parser/prj_tree.hpp"

namespace Prj::Strt {

using Prj::Tree::Project_Node_Id;
using Prj::Tree::Project_Node_Tree_Ref;

Project_Node_Id Parse_Expression(Project_Node_Tree_Ref In_Tree, Project_Node_Id Current_Project,
                                 Project_Node_Id Current_Package, bool Optional_Index,
                                 const Processing_Flags &Flags);

// Entered on the first name; an N_Variable_Reference, an
// N_Attribute_Reference, or Empty_Node.
Project_Node_Id Parse_Variable_Reference(Project_Node_Tree_Ref In_Tree,
                                         Project_Node_Id Current_Project,
                                         Project_Node_Id Current_Package,
                                         const Processing_Flags &Flags);

// Entered on the first value; the first N_Literal_String of the list.
Project_Node_Id Parse_String_Type_List(Project_Node_Tree_Ref In_Tree,
                                       const Processing_Flags &Flags);

// Entered on the first label; the first N_Literal_String of the labels.
Project_Node_Id Parse_Choice_List(Project_Node_Tree_Ref In_Tree, const Processing_Flags &Flags,
                                  bool String_Type);

// Helpers shared with the declaration parser.

// Entered on the integer literal of "at <integer>": stores it as the source
// index of Node (0 and values out of range refused) and scans past it.
void Read_Source_Index(Project_Node_Tree_Ref In_Tree, Project_Node_Id Node,
                       const Processing_Flags &Flags);

// The current name of an obsolescent attribute name ("specification" is
// "spec" ...); other names unchanged.
Types::Name_Id Current_Attribute_Name(Types::Name_Id Name);

// The package or variable called Name declared in Owner, or Empty_Node.
Project_Node_Id Package_Named(Project_Node_Tree_Ref In_Tree, Project_Node_Id Project,
                              Types::Name_Id Name);
Project_Node_Id Variable_Named(Project_Node_Tree_Ref In_Tree, Project_Node_Id Owner,
                               Types::Name_Id Name);

void Start_New_Case_Construction(Project_Node_Tree_Ref In_Tree, Project_Node_Id String_Type);
void End_Case_Construction(bool Check_All_Labels, Types::Source_Ptr Case_Location,
                           const Processing_Flags &Flags, bool String_Type);

} // namespace Prj::Strt
