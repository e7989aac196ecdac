#pragma once
// Writes a project syntax tree back as project-file text, with the comments
// the tree keeps.  Nothing is checked: the tree is taken as it is.

#include <functional>
#include <string_view>

#include "project/parser/prj_tree.hpp"

namespace Prj::PP {

using Write_Char_Ap = std::function<void(char)>;
using Write_Eol_Ap = std::function<void()>;
using Write_Str_Ap = std::function<void(std::string_view)>;
using Max_Length_Of_Line = Types::Int; // 50 .. 255

// Empty procedures stand for the line-buffered output.
void Pretty_Print(Prj::Tree::Project_Node_Id Project, Prj::Tree::Project_Node_Tree_Ref In_Tree,
                  Types::Int Increment = 3, bool Eliminate_Empty_Case_Constructions = false,
                  bool Minimize_Empty_Lines = false, const Write_Char_Ap &W_Char = nullptr,
                  const Write_Eol_Ap &W_Eol = nullptr, const Write_Str_Ap &W_Str = nullptr,
                  bool Backward_Compatibility = false, Project_Id Id = No_Project,
                  Max_Length_Of_Line Max_Line_Length = 255);

// Pretty_Print with the defaults.
void Wpr(Prj::Tree::Project_Node_Id Project, Prj::Tree::Project_Node_Tree_Ref In_Tree);

// The node kinds (N_Comment_Zones aside) that no print has reached yet.
void Output_Statistics();
void Indicate_Tested(Prj::Tree::Project_Node_Kind Kind);

} // namespace Prj::PP
