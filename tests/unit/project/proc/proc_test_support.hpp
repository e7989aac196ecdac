#pragma once
// Set-up shared by the tests of project processing: the start-up tables,
// files in the scratch directory, and a tree parsed and processed.

#include <string>
#include <string_view>

#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"

namespace Proc_Test {

std::string Scratch();
// Writes Text to Name below the scratch directory; the full path.
std::string Write(std::string_view Name, std::string_view Text);
Types::Name_Id N(std::string_view S);
std::string Text(Types::Name_Id Id);

// A project file parsed from the scratch directory and processed by phase 1.
struct Processed {
  Processed();
  ~Processed();
  Processed(const Processed &) = delete;
  Processed &operator=(const Processed &) = delete;

  // Parses File and runs phase 1; false when the parse gave no project.
  bool Load(std::string_view File);

  Prj::Tree::Project_Node_Tree_Ref Node_Tree;
  Prj::Tree::Environment Env;
  Prj::Tree::Project_Node_Id Root = Prj::Tree::Empty_Node;
  Prj::Project_Tree_Ref Tree;
  Prj::Project_Id Project = Prj::No_Project;
  bool Success = false;
};

} // namespace Proc_Test
