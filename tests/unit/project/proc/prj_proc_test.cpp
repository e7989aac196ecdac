/*
 * Checks how phase 1 turns parsed project files into project records: string concatenation,
 * attribute defaults, expression values, imports, aggregates and default runtimes. Most tests
 * write small project files to the scratch directory, load them through Processed, which already
 * runs phase 1 once, and then look at the records. Three of them call phase 1 again on the loaded
 * tree to test stack use, the reuse of records and the callback for aggregated projects.
 */
#include "project/proc/prj_proc.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/model/prj_attr.hpp"
#include "project/proc/prj_util.hpp"
#include "proc_test_support.hpp"

namespace {

using namespace Prj;
using Proc_Test::N;
using Proc_Test::Text;

TEST(Prj_Proc, Add_Concatenates_What_Adds_Something) {
  struct Case {
    Types::Name_Id To, Str;
    const char *Expected;
  } Cases[] = {
      {Types::No_Name, N("b"), "b"},        {Empty_String(), N("b"), "b"},
      {N("a"), Types::No_Name, "a"},        {N("a"), Empty_String(), "a"},
      {N("a"), N("b"), "ab"},               {Types::No_Name, Empty_String(), ""},
  };
  for (const Case &C : Cases) {
    // Add changes its first argument in place, so it works on a copy of the constant case.
    Types::Name_Id To = C.To;
    Proc::Add(To, C.Str);
    EXPECT_EQ(Text(To), C.Expected);
  }
  // Adding nothing to nothing must leave No_Name and not turn it into the empty string.
  Types::Name_Id Nothing = Types::No_Name;
  Proc::Add(Nothing, Types::No_Name);
  EXPECT_EQ(Nothing, Types::No_Name);
}

TEST(Prj_Proc, Attribute_Defaults_In_Reverse_Table_Order) {
  Proc_Test::Processed P;
  Declarations D;
  // The attributes are chained into D alone; no project record is needed, hence the null pointer.
  Proc::Add_Attributes(nullptr, N("proj"), N("/dir/"), P.Tree->Shared, D,
                       Prj::Attr::Attribute_First, true);
  // Every single attribute of the project level once, the last of the table
  // first; associative arrays get none.
  std::vector<Types::Name_Id> Names;
  for (Variable_Id V = D.Attributes; V != No_Variable;
       V = P.Tree->Shared->Variable_Elements[V].Next)
    Names.push_back(P.Tree->Shared->Variable_Elements[V].Name);
  // Each new variable goes to the head of its chain, so the expected names are collected back to
  // front. Comparing whole vectors also catches a missing, repeated or extra attribute.
  std::vector<Types::Name_Id> Table;
  for (auto A = Prj::Attr::Attribute_First; A != Prj::Attr::Empty_Attribute;
       A = Prj::Attr::Next_Attribute(A))
    if (Prj::Attr::Attribute_Kind_Of(A) == Prj::Attr::Attribute_Kind::Single)
      Table.insert(Table.begin(), Prj::Attr::Attribute_Name_Of(A));
  EXPECT_EQ(Names, Table);
  const Variable_Value Name =
      Prj::Util::Value_Of(Snames::Name_Name, Prj::Util::In_Variables{D.Attributes}, P.Tree->Shared);
  EXPECT_EQ(Text(Name.Value), "proj");
  // The mark lets later code tell a value filled in here from one that the project declares.
  EXPECT_TRUE(Name.Default);
  const Variable_Value Dir = Prj::Util::Value_Of(
      Snames::Name_Project_Dir, Prj::Util::In_Variables{D.Attributes}, P.Tree->Shared);
  EXPECT_EQ(Text(Dir.Value), "/dir/");
}

TEST(Prj_Proc, Evaluation_Leaves_The_Syntax_Tree_As_It_Is) {
  Proc_Test::Write("noexec/p.vqo", "project P is\n   E := project'Exec_Dir;\nend P;\n");
  Proc_Test::Processed P;
  ASSERT_TRUE(P.Load("noexec/p.vqo"));
  const Types::Name_Id Before = P.Node_Tree->Project_Nodes.Last();
  const Variable_Value E = Prj::Util::Value_Of(N("e"), Prj::Util::In_Variables{P.Project->Decl.Variables},
                                               P.Tree->Shared);
  // The project sets no Exec_Dir, so the value comes from the object directory, which is "." here.
  // The scan below checks that this detour did not rewrite the reference in the tree.
  EXPECT_EQ(Text(E.Value), ".");
  // The reference is still one to Exec_Dir.
  bool Found = false;
  for (Prj::Tree::Project_Node_Id Node = 1; Node <= P.Node_Tree->Project_Nodes.Last(); ++Node)
    if (Prj::Tree::Kind_Of(Node, P.Node_Tree) == Prj::Tree::N_Attribute_Reference) {
      EXPECT_EQ(Text(Prj::Tree::Name_Of(Node, P.Node_Tree)), "exec_dir");
      EXPECT_EQ(Prj::Tree::Default_Of(Node, P.Node_Tree),
                Attribute_Default_Value::Object_Dir_Value);
      Found = true;
    }
  // Without this the test would also pass if the scan met no attribute reference at all.
  EXPECT_TRUE(Found);
  EXPECT_EQ(P.Node_Tree->Project_Nodes.Last(), Before);
}

// A chain of project files, each importing the next.
void Write_Chain(int Length) {
  for (int J = 0; J < Length; ++J) {
    std::string Text;
    // The last file imports nothing and ends the chain. For a length of 3, c0 imports c1 and c1
    // imports c2, and V in each file is its own number as a string.
    if (J + 1 < Length)
      Text += "with \"c" + std::to_string(J + 1) + "\";\n";
    Text += "project C" + std::to_string(J) + " is\n   V := \"" + std::to_string(J) +
            "\";\nend C" + std::to_string(J) + ";\n";
    Proc_Test::Write("chain/c" + std::to_string(J) + ".vqo", Text);
  }
}

// A thread function gets a single void pointer, so what it needs is handed over in this record.
struct Phase_1_Job {
  Proc_Test::Processed *P;
};

TEST(Prj_Proc, Long_Import_Chains_Need_No_Deep_Stack) {
  constexpr int Length = 1000;
  Write_Chain(Length);
  Proc_Test::Processed P;
  ASSERT_TRUE(P.Load("chain/c0.vqo"));
  ASSERT_TRUE(P.Success);

  // Phase 1 again, on a thread whose stack holds far fewer frames than the
  // chain is long.
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  // With 64 KB for 1000 projects, a recursion along the imports would have about 65 bytes per
  // level, too few for its frames. Parsing is already done, so only phase 1 has to manage with
  // this stack.
  pthread_attr_setstacksize(&Attr, 64 * 1024);
  Phase_1_Job Job{&P};
  pthread_t Thread;
  ASSERT_EQ(pthread_create(
                &Thread, &Attr,
                [](void *Arg) -> void * {
                  Proc_Test::Processed &Q = *static_cast<Phase_1_Job *>(Arg)->P;
                  Proc::Process_Project_Tree_Phase_1(Q.Tree, Q.Project, Prj::Tree::All_Packages,
                                                     Q.Success, Q.Root, Q.Node_Tree, Q.Env, true,
                                                     nullptr);
                  return nullptr;
                },
                &Job),
            0);
  // The thread works on P and Job, which live on this stack, so it must have ended before either
  // is read or goes away.
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attr);
  ASSERT_TRUE(P.Success);

  int Count = 0;
  // Each project here has at most one import, so following the first one visits the chain in
  // order, and V must equal the number of steps made.
  for (Project_Id Q = P.Project; Q != No_Project;
       Q = Q->Imported_Projects ? Q->Imported_Projects->Project : No_Project) {
    const Variable_Value V = Prj::Util::Value_Of(N("v"), Prj::Util::In_Variables{Q->Decl.Variables},
                                                 P.Tree->Shared);
    EXPECT_EQ(Text(V.Value), std::to_string(Count));
    ++Count;
  }
  EXPECT_EQ(Count, Length);
  // The most recently created project heads the tree's list: the root was
  // created first.
  EXPECT_EQ(P.Tree->Projects->Project->Name, N("c" + std::to_string(Length - 1)));
}

TEST(Prj_Proc, Reprocessing_Reuses_The_Records_Of_The_Tree) {
  Proc_Test::Write("re/a.vqo", "with \"b\";\nproject A is\nend A;\n");
  Proc_Test::Write("re/b.vqo", "project B is\n   V := \"x\";\nend B;\n");
  Proc_Test::Processed P;
  ASSERT_TRUE(P.Load("re/a.vqo"));
  const Project_Id First = P.Project;
  const Project_Id B = First->Imported_Projects->Project;
  // Starting from No_Project shows that the call itself finds the root record again.
  Project_Id Again = No_Project;
  bool Success = false;
  // The argument before the callback is false here, while the other two direct calls pass true.
  // With false the records already in the tree must be found again and not created anew.
  Proc::Process_Project_Tree_Phase_1(P.Tree, Again, Prj::Tree::All_Packages, Success, P.Root,
                                     P.Node_Tree, P.Env, false, nullptr);
  EXPECT_TRUE(Success);
  EXPECT_EQ(Again, First);
  int Listed = 0;
  for (Project_List L = P.Tree->Projects; L != nullptr; L = L->Next)
    ++Listed;
  // A and B are each listed once; records made a second time would raise the count.
  EXPECT_EQ(Listed, 2);
  EXPECT_EQ(Again->Imported_Projects->Project, B);
}

} // namespace

namespace {

struct Loaded {
  std::string Project;
  bool Own_Tree;
};
// The callback is a lambda without captures, so what it records and compares with must have static
// storage; this is also why Root_Tree is static.
std::vector<Loaded> Loaded_Trees;

TEST(Prj_Proc, Each_Aggregated_Project_Is_Reported_Once_Loaded) {
  Proc_Test::Write("cb/agg.vqo",
                   "aggregate project Agg is\n   for Project_Files use (\"x.vqo\", \"y.vqo\");\nend Agg;\n");
  Proc_Test::Write("cb/x.vqo", "project X is\nend X;\n");
  Proc_Test::Write("cb/y.vqo", "project Y is\nend Y;\n");
  Proc_Test::Processed P;
  ASSERT_TRUE(P.Load("cb/agg.vqo"));
  ASSERT_TRUE(P.Success);
  // The list outlives a single run of the test, so entries from an earlier repetition have to go.
  Loaded_Trees.clear();
  static Prj::Project_Tree_Ref Root_Tree;
  Root_Tree = P.Tree;
  Proc::Process_Project_Tree_Phase_1(
      P.Tree, P.Project, Prj::Tree::All_Packages, P.Success, P.Root, P.Node_Tree, P.Env, true,
      [](Prj::Tree::Project_Node_Tree_Ref Node_Tree, Project_Tree_Ref Tree,
         Prj::Tree::Project_Node_Id Node, Project_Id Project) {
        // The node handed to the callback must be the declaration of the project handed over with
        // it.
        EXPECT_EQ(Prj::Tree::Name_Of(Node, Node_Tree), Project->Name);
        Loaded_Trees.push_back({Text(Project->Name), Tree != Root_Tree});
      });
  ASSERT_TRUE(P.Success);
  ASSERT_EQ(Loaded_Trees.size(), 2u);
  // The list of an aggregate is in the reverse order of discovery.
  EXPECT_EQ(Loaded_Trees[0].Project, "y");
  EXPECT_EQ(Loaded_Trees[1].Project, "x");
  EXPECT_TRUE(Loaded_Trees[0].Own_Tree);
  // An aggregated project has a tree of its own, but its declarations live in the same shared
  // tables as those of the root.
  EXPECT_EQ(P.Project->Aggregated_Projects->Tree->Shared, P.Tree->Shared);
}

TEST(Prj_Proc, A_Later_Default_Runtime_Replaces_An_Earlier_One) {
  Proc_Test::Write("rt/r.vqo", "project R is\n   V := project'Runtime (\"Ada\");\nend R;\n");
  // The defaults belong to the process and not to a tree, and they must be set before the load,
  // which evaluates V. The key is the lower-case name although the project writes "Ada".
  Proc::Set_Default_Runtime_For(N("ada"), "first");
  Proc::Set_Default_Runtime_For(N("ada"), "second");
  Proc_Test::Processed P;
  ASSERT_TRUE(P.Load("rt/r.vqo"));
  const Variable_Value V = Prj::Util::Value_Of(N("v"), Prj::Util::In_Variables{P.Project->Decl.Variables},
                                               P.Tree->Shared);
  EXPECT_EQ(Text(V.Value), "second");
  // The setting would otherwise still be there for tests that run later in the same process.
  Proc::Set_Default_Runtime_For(N("ada"), "");
}

} // namespace
