// The pretty printer: what it writes for trees built in memory, and the
// statistics of the node kinds it has printed.

#include <gtest/gtest.h>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "parser_test_support.hpp"
#include "project/parser/prj_pp.hpp"
#include "project/parser/prj_tree.hpp"

namespace {

using namespace Prj::Tree;

TEST(Prj_PP, BuiltProjectAndStatistics) {
  Project_Node_Tree_Ref T = new Project_Node_Tree_Data;
  Initialize(T);
  Reset_State();
  const Project_Node_Id P =
      Create_Project(T, Namet::Name_Find("default"), Namet::Name_Find("/cfg/default.cvqo"), true);
  const Project_Node_Id Naming = Create_Package(T, P, "naming");
  Create_Attribute(T, Naming, Namet::Name_Find("spec_suffix"), Namet::Name_Find("ada"),
                   Prj::Variable_Kind::Single, 0,
                   Create_Literal_String(Namet::Name_Find(".ads"), T));
  Create_Attribute(T, P, Namet::Name_Find("languages"), Types::No_Name, Prj::Variable_Kind::List);
  EXPECT_EQ(Parser_Test::Print(P, T), "project Default is\n"
                                      "\n"
                                      "   package Naming is\n"
                                      "      for Spec_Suffix (\"ada\") use \".ads\";\n"
                                      "   end Naming;\n"
                                      "\n"
                                      "   for Languages use 'Languages;\n"
                                      "\n"
                                      "end Default;\n");

  std::string Out;
  Output::Set_Special_Output([&](std::string_view S) { Out += S; });
  Prj::PP::Output_Statistics();
  Output::Flush_Buffer();
  Output::Cancel_Special_Output();
  // Kinds printed above (by this test or an earlier one in the process)
  // are gone from the list; N_Comment_Zones is never in it.
  EXPECT_EQ(Out.rfind("Project_Node_Kinds not tested:\n", 0), 0u) << Out;
  ASSERT_GE(Out.size(), 2u);
  EXPECT_EQ(Out.substr(Out.size() - 2), "\n\n") << Out;
  for (size_t Line = Out.find('\n') + 1; Line + 1 < Out.size(); Line = Out.find('\n', Line) + 1)
    EXPECT_EQ(Out.compare(Line, 5, "   N_"), 0) << Out;
  EXPECT_EQ(Out.find("N_PROJECT\n"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("N_LITERAL_STRING\n"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("N_COMMENT_ZONES"), std::string::npos) << Out;
  Free(T);
}

} // namespace
