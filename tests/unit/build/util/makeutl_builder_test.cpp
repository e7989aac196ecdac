// The builder data of a project tree and the build phases computed from
// the options and the mains of each tree.

#include <gtest/gtest.h>

#include <string>

#include "../../project/model/prj_model_support.hpp"
#include "build/util/makeutl.hpp"
#include "core/output.hpp"

namespace {

using Prj_Test::Model;

// The second call for the same tree must return the same pointer, not a fresh record, because the
// tests below store a value through one call and read it back through another. Both models are
// alive when their records are compared, so different addresses prove that each tree has a record
// of its own.
TEST(MakeutlBuilderData, CreatedOnceWithTheDefaults) {
  Model M;
  Makeutl::Builder_Data_Access D = Makeutl::Builder_Data(M.Tree);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Makeutl::Builder_Data(M.Tree), D);
  EXPECT_EQ(D->Number_Of_Mains, 0);
  EXPECT_FALSE(D->Closure_Needed);
  EXPECT_TRUE(D->Need_Compilation);
  EXPECT_TRUE(D->Need_Binding);
  EXPECT_TRUE(D->Need_Linking);
  EXPECT_EQ(D->Binding, nullptr);
  EXPECT_FALSE(D->There_Are_Binder_Drivers);

  Model Other;
  EXPECT_NE(Makeutl::Builder_Data(Other.Tree), D);
}

TEST(MakeutlBuilderData, FreeReleasesTheBinderDrivers) {
  // Freeing the tree frees the list too (checked by the sanitizers).
  Model M;
  Makeutl::Builder_Data_Access D = Makeutl::Builder_Data(M.Tree);
  D->Binding = new Makeutl::Binding_Data_Record;
  D->Binding->Next = new Makeutl::Binding_Data_Record;
  D->Binding->Binder_Driver_Path = std::make_shared<std::string>("/bin/bind");
  // The copy is a second owner of the text, so the string can still be read after the nodes are
  // gone.
  const Types::String_Ptr Path = D->Binding->Binder_Driver_Path;
  Makeutl::Free(*D);
  EXPECT_EQ(D->Binding, nullptr);
  EXPECT_EQ(*Path, "/bin/bind"); // the path text is not the list's to release
  // A new node is attached after the explicit Free so that the release of the tree at the end of
  // the scope finds a list that is not empty.
  D->Binding = new Makeutl::Binding_Data_Record;
}

// One row of the phase table. The rows are filled by position, so a field moved here silently
// changes the meaning of every row below.
struct Phase_Case {
  bool Unique, Compile_Only, Bind_Only, Link_Only;
  Types::Nat Mains;
  bool Standalone_Root;
  // Expected:
  bool Closure, Compilation, Binding, Linking;
};

TEST(MakeutlBuilderData, CompilationPhases) {
  // Row 1 has one main and no options, so every phase and the closure are wanted. Without a main
  // (row 2) linking and the closure drop out, but a standalone library root (row 3) brings the
  // closure back. Unique wins over everything else: rows 4 and 5 keep compilation alone, whatever
  // the mains, the root or the other options say. Row 9 asks for linking without a main and gets
  // no phase at all, and row 10 shows that two "only" options add up.
  const Phase_Case Cases[] = {
      {false, false, false, false, 1, false, true, true, true, true},
      {false, false, false, false, 0, false, false, true, true, false},
      {false, false, false, false, 0, true, true, true, true, false},
      {true, false, false, false, 2, true, false, true, false, false},
      {true, true, true, true, 0, false, false, true, false, false},
      {false, true, false, false, 1, false, true, true, false, false},
      {false, false, true, false, 1, false, true, false, true, false},
      {false, false, false, true, 1, false, true, false, false, true},
      {false, false, false, true, 0, false, false, false, false, false},
      {false, true, true, false, 1, false, true, true, true, false},
  };
  int Row = 0;
  for (const Phase_Case &C : Cases) {
    ++Row;
    Model M;
    Prj::Project_Id Root = M.Project("root", C.Standalone_Root ? Prj::Project_Qualifier::Library
                                                               : Prj::Project_Qualifier::Standard);
    Root->Library = C.Standalone_Root;
    Root->Standalone_Library = C.Standalone_Root ? Prj::Standalone::Standard : Prj::Standalone::No;
    // The count must be stored before the phases are computed, since they depend on it: rows 1 and
    // 2 differ in nothing else.
    Makeutl::Builder_Data(M.Tree)->Number_Of_Mains = C.Mains;
    Makeutl::Compute_Compilation_Phases(M.Tree, Root, C.Unique, C.Compile_Only, C.Bind_Only,
                                        C.Link_Only);
    const Makeutl::Builder_Data_Access D = Makeutl::Builder_Data(M.Tree);
    EXPECT_EQ(D->Closure_Needed, C.Closure) << "row " << Row;
    EXPECT_EQ(D->Need_Compilation, C.Compilation) << "row " << Row;
    EXPECT_EQ(D->Need_Binding, C.Binding) << "row " << Row;
    EXPECT_EQ(D->Need_Linking, C.Linking) << "row " << Row;
  }
}

TEST(MakeutlBuilderData, EveryAggregatedTreeGetsItsOwnPhases) {
  for (const bool Standalone_Aggregate_Library : {false, true}) {
    Model M;
    Prj::Project_Id Root =
        M.Project("agg", Standalone_Aggregate_Library ? Prj::Project_Qualifier::Aggregate_Library
                                                      : Prj::Project_Qualifier::Aggregate);
    Root->Library = Standalone_Aggregate_Library;
    Root->Standalone_Library =
        Standalone_Aggregate_Library ? Prj::Standalone::Encapsulated : Prj::Standalone::No;
    Prj::Project_Id With_Mains = M.Aggregated(Root, "with_mains");
    Prj::Project_Id Without = M.Aggregated(Root, "without");
    // Finds the tree that belongs to an aggregated project by walking the list of the root, and
    // gives the null tree when the project is not in it.
    auto Tree_Of = [Root](Prj::Project_Id P) {
      for (Prj::Aggregated_Project_List A = Root->Aggregated_Projects; A != nullptr; A = A->Next)
        if (A->Project == P)
          return A->Tree;
      return Prj::No_Project_Tree;
    };
    Prj::Project_Tree_Ref Tree_With = Tree_Of(With_Mains);
    Prj::Project_Tree_Ref Tree_Without = Tree_Of(Without);
    Makeutl::Builder_Data(Tree_With)->Number_Of_Mains = 1;

    // A single call on the root tree has to reach both aggregated trees.
    Makeutl::Compute_Compilation_Phases(M.Tree, Root, false, false, false, false);
    EXPECT_TRUE(Makeutl::Builder_Data(Tree_With)->Closure_Needed);
    EXPECT_TRUE(Makeutl::Builder_Data(Tree_With)->Need_Linking);
    // This tree has no main, so its closure can come only from the standalone aggregate library;
    // this is the one result that differs between the two passes.
    EXPECT_EQ(Makeutl::Builder_Data(Tree_Without)->Closure_Needed, Standalone_Aggregate_Library);
    EXPECT_FALSE(Makeutl::Builder_Data(Tree_Without)->Need_Linking);
    EXPECT_TRUE(Makeutl::Builder_Data(Tree_Without)->Need_Binding);
    // The main of the aggregated tree is not counted for the root tree, which therefore has
    // nothing to link.
    EXPECT_FALSE(Makeutl::Builder_Data(M.Tree)->Need_Linking);
  }
}

TEST(MakeutlBuilderData, TraceAtHighProjectVerbosity) {
  Model M;
  Prj::Project_Id Root = M.Project("main_prj");
  Makeutl::Builder_Data(M.Tree)->Number_Of_Mains = 3;
  std::string Out;
  // The callback refers to the local Out, so it must be cancelled before the test returns.
  Output::Set_Special_Output([&](std::string_view L) { Out += L; });
  // The call at Medium must print nothing. It asks for compilation only, so a line from it would
  // show up in Out as an extra one with bind=FALSE; the call at High also shows that the flags are
  // computed afresh.
  Prj::Current_Verbosity = Prj::Verbosity::Medium;
  Makeutl::Compute_Compilation_Phases(M.Tree, Root, false, true, false, false);
  Prj::Current_Verbosity = Prj::Verbosity::High;
  Makeutl::Compute_Compilation_Phases(M.Tree, Root, false, false, false, false);
  Prj::Current_Verbosity = Prj::Verbosity::Default;
  Output::Cancel_Special_Output();
  EXPECT_EQ(Out, "compilation phases:  compile=TRUE bind=TRUE link=TRUE closure=TRUE mains= 3 "
                 "\"main_prj\"\n");
}

TEST(MakeutlBuilderData, StartUpValues) {
  EXPECT_TRUE(Makeutl::Load_Standard_Base);
  EXPECT_EQ(Makeutl::Db_Switch_Args.Last(), 0);
  EXPECT_EQ(Makeutl::Default_Config_Name, "default.cvqo");
  EXPECT_EQ(Makeutl::Single_Compile_Per_Obj_Dir_Switch, "--single-compile-per-obj-dir");
  EXPECT_TRUE(Makeutl::No_Names.empty());
}

} // namespace
