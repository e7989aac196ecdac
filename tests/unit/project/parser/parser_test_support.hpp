#pragma once
// Start-up of the tables the parser uses, project files written into the
// test's scratch directory, and parsing with the messages collected.

#include <filesystem>
#include <string>
#include <string_view>

#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"

namespace Parser_Test {

// The scratch directory of this test process, with a final separator.
std::string Scratch();

// Writes Text to Scratch() + Name (directories made as needed); the path.
std::string Write(std::string_view Name, std::string_view Text);

// A node tree and an environment whose search path is Dirs (":"-separated,
// relative to Scratch()) and nothing of the installation.
struct Parsed {
  Prj::Tree::Project_Node_Tree_Ref Tree = nullptr;
  Prj::Tree::Environment Env;
  Prj::Tree::Project_Node_Id Root = Prj::Tree::Empty_Node;
  Parsed();
  ~Parsed();
  Parsed(const Parsed &) = delete;
  // Parses Scratch() + File; messages are kept in the message list.
  Prj::Tree::Project_Node_Id Parse(std::string_view File, bool Comments = false,
                                   std::string_view Dirs = "");
};

// The text the pretty printer writes for Project.
std::string Print(Prj::Tree::Project_Node_Id Project, Prj::Tree::Project_Node_Tree_Ref Tree,
                  int Max_Line_Length = 255);

// The number of messages (errors and warnings) in the message list, and
// the texts of them, one a line.
std::string Messages();

} // namespace Parser_Test
