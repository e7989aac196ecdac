// Queueing of source records of the project model: the roots of a main,
// the sources of a whole project, and the withed units of a library
// information file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../project/model/prj_model_support.hpp"
#include "build/util/makeutl.hpp"
#include "build/util/makeutl_mains.hpp"
#include "build/util/makeutl_queue.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "makeutl_switches_support.hpp"
#include "paths/ali.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tree/atree.hpp"

namespace fs = std::filesystem;

namespace {

namespace Q = Makeutl::Queue;
using Makeutl_Test::List_Value;
using Prj_Test::Model;
using Prj_Test::N;
using Prj_Test::Text;

// Gives the project a unit-based language with a compiler and library information files. The tests
// only fill and drain the queue, so the driver is never run.
Prj::Language_Ptr Ada(Prj::Project_Id P) {
  Prj::Language_Ptr L = Model::Language(P, "ada");
  L->Config.Kind = Prj::Language_Kind::Unit_Based;
  L->Config.Compiler_Driver = N("ruz");
  L->Config.Dependency_Kind = Prj::Dependency_File_Kind::ALI_File;
  return L;
}

// The tree and the source record identify the entry; Closure keeps its default, so a " closure" in
// the result of Drain was set by the queue itself.
Q::Source_Info Project_Source(Prj::Project_Tree_Ref Tree, Prj::Source_Id S) {
  Q::Source_Info I;
  I.Tree = Tree;
  I.Id = S;
  return I;
}

// The entries taken out of the queue, "file" or "file closure".
std::vector<std::string> Drain() {
  // Reads the file name through the source record of the entry, so it works for project sources
  // only and must run while their model is alive.
  std::vector<std::string> R;
  for (;;) {
    bool Found = false;
    Q::Source_Info S;
    Q::Extract(Found, S);
    if (!Found)
      return R;
    R.push_back(Text(S.Id->File) + (S.Closure ? " closure" : ""));
  }
}

// Lists the roots in the order in which they are linked, which is the reverse of the order in
// which they were queued.
std::vector<std::string> Roots_Of(Prj::Source_Id S) {
  std::vector<std::string> R;
  for (Prj::Source_Roots *L = S->Roots; L != nullptr; L = L->Next)
    R.push_back(Text(L->Root->File));
  return R;
}

// Empties the queue on leaving a scope, before the model trees whose
// records its entries name are freed (declared after them).
struct Queue_Reset {
  ~Queue_Reset() { Q::Initialize(false, true); }
};

class QueueingTest : public ::testing::Test {
protected:
  // The mains are cleared as well because they change which sources of a project are queued.
  void SetUp() override {
    Q::Initialize(false, true);
    Makeutl::Mains::Delete();
  }
};

// ---------------------------------------------------------------------------
// Roots

// A project with a main and the units a, b (a spec alone), util_x, util_y
// (spec and body) and util_z (a subunit).
struct Roots_Tree {
  Model M;
  Prj::Project_Id P = M.Project("p");
  Prj::Language_Ptr L = Ada(P);
  Prj::Source_Id Main = M.Source(P, L, "main.adb");
  // Roots gives this position to the list values, and messages about a root point at it. A test
  // that expects messages must set it before it calls Roots.
  Types::Source_Ptr Location = Types::No_Location;
  Queue_Reset Reset;

  // The spec of util_y is registered before util_x, yet the tests expect util_x first, so the
  // matches of a pattern do not simply follow the order of registration.
  Roots_Tree() {
    M.Unit("main", Main);
    M.Unit("a", M.Source(P, L, "a.ads", Prj::Source_Kind::Spec));
    M.Unit("a", M.Source(P, L, "a.adb"));
    M.Unit("b", M.Source(P, L, "b.ads", Prj::Source_Kind::Spec));
    M.Unit("util_y", M.Source(P, L, "util_y.ads", Prj::Source_Kind::Spec));
    M.Unit("util_x", M.Source(P, L, "util_x.adb"));
    M.Unit("util_y", M.Source(P, L, "util_y.adb"));
    M.Unit("util_z", M.Source(P, L, "util_z.adb", Prj::Source_Kind::Sep));
  }

  // Sets one element of the "roots" array directly in the declarations of the project, as if a
  // project file had been read. Index is a file name, a language or "*".
  void Roots(const char *Index, std::initializer_list<std::string_view> Units) {
    Makeutl_Test::Element(M.Tree->Shared, P->Decl, "roots", N(Index),
                          List_Value(M.Tree->Shared, Units, Location));
  }
};

// "A" finds the unit a whatever the case and queues its body, while b has only a spec, so that is
// queued. "util_*" takes util_x and util_y but leaves out util_z, which is a subunit.
TEST_F(QueueingTest, RootsOfAMainAreQueuedAndRecorded) {
  Roots_Tree T;
  T.Roots("*", {"A", "util_*", "B"});
  EXPECT_TRUE(Q::Insert(Project_Source(T.M.Tree, T.Main), true));
  EXPECT_EQ(Drain(),
            (std::vector<std::string>{"main.adb", "a.adb", "util_x.adb", "util_y.adb", "b.ads"}));
  EXPECT_EQ(Roots_Of(T.Main),
            (std::vector<std::string>{"b.ads", "util_y.adb", "util_x.adb", "a.adb"}));
  // The roots' records, and the other parts of theirs, are completed.
  for (const char *F : {"a.adb", "a.ads", "util_y.ads", "b.ads"})
    EXPECT_TRUE(T.M.Tree->Source_Files_HT.Get(N(F))->Initialized) << F;
  // Queued again: nothing more.
  EXPECT_FALSE(Q::Insert(Project_Source(T.M.Tree, T.Main), true));
  // The main and its four roots; entries already drained still count.
  EXPECT_EQ(Q::Size(), 5);
}

TEST_F(QueueingTest, RootsAlreadyQueuedAreRecordedButNotQueuedTwice) {
  Roots_Tree T;
  T.Roots("*", {"a"});
  // With the root already marked, inserting the main must not queue it again but still has to link
  // it to the main.
  Q::Insert(Project_Source(T.M.Tree, T.M.Tree->Source_Files_HT.Get(N("a.adb"))));
  Q::Insert(Project_Source(T.M.Tree, T.Main), true);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"a.adb", "main.adb"}));
  EXPECT_EQ(Roots_Of(T.Main), (std::vector<std::string>{"a.adb"}));
}

TEST_F(QueueingTest, RootsForTheFileBeforeTheLanguageBeforeStar) {
  struct Case {
    bool File, Language, Star;
    const char *Expected;
  };
  // Each row drops the most specific index still present: the file gives a.adb, then the language
  // b.ads, then "*" util_x.adb, and the last row has no index that applies.
  const Case Cases[] = {{true, true, true, "a.adb"},
                        {false, true, true, "b.ads"},
                        {false, false, true, "util_x.adb"},
                        {false, false, false, ""}};
  for (const Case &C : Cases) {
    Q::Initialize(false, true);
    Roots_Tree T;
    if (C.Star)
      T.Roots("*", {"util_x"});
    if (C.Language)
      T.Roots("Ada", {"b"});
    if (C.File)
      T.Roots("main.adb", {"a"});
    // Present in every row, so in the last one it is the only element and still must give no root.
    // The language index, by contrast, is written "Ada" and matches the language "ada".
    Makeutl_Test::Element(T.M.Tree->Shared, T.P->Decl, "roots", N("MAIN.ADB"),
                          List_Value(T.M.Tree->Shared, {"util_y"})); // the file index is exact
    Q::Insert(Project_Source(T.M.Tree, T.Main), true);
    const std::vector<std::string> Roots = Roots_Of(T.Main);
    EXPECT_EQ(Roots.empty() ? "" : Roots.front(), C.Expected);
    // The lists are not merged: the first index that applies hides the others.
    EXPECT_LE(Roots.size(), 1u);
  }
}

TEST_F(QueueingTest, RootsThatNameNothingAreReported) {
  const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "roots";
  fs::create_directories(Dir);
  const std::string File = (Dir / "p.vqo").string();
  // The text is loaded only to give the messages a file, a line and a column; the roots themselves
  // come from the model.
  std::ofstream(File) << "project P is for Roots (\"*\") use (\"x\"); end P;\n";
  struct Case {
    std::initializer_list<std::string_view> Roots;
    bool Quiet;
    std::vector<std::string> Queued;
    const char *Message; // "" for none
  };
  // A pattern without a match gives a warning, which Quiet_Output suppresses, and a missing unit
  // gives an error; in both cases the remaining roots are still handled. An invalid pattern ends
  // the list instead, so "a" after "[bad" is not queued.
  const Case Cases[] = {
      {{"nothing_*", "a"},
       false,
       {"main.adb", "a.adb"},
       "p.vqo:1:14: warning: no unit matches pattern \"Nothing_*\"\n"},
      {{"nothing_*"}, true, {"main.adb"}, ""},
      {{"missing", "a"}, false, {"main.adb", "a.adb"}, "p.vqo:1:14: Unit missing does not exist\n"},
      {{"[bad", "a"}, false, {"main.adb"}, "p.vqo:1:14: invalid pattern \"[bad\"\n"},
      {{"util_[xy]"}, false, {"main.adb", "util_x.adb", "util_y.adb"}, ""},
  };
  for (const Case &C : Cases) {
    Q::Initialize(false, true);
    Errutil::Initialize();
    const Types::Source_File_Index X = Sinput::C::Load_File(File);
    ASSERT_NE(X, Types::No_Source_File);
    // The counters are global, so they are saved here and put back after each row; otherwise the
    // errors provoked on purpose would remain counted for later tests.
    const Types::Nat Errors = Atree::Total_Errors_Detected;
    const Types::Nat Warnings = Atree::Warnings_Detected;
    Roots_Tree T;
    // The first character is column 1, so an offset of 13 gives column 14, the "for" of the
    // declaration and the 1:14 of the messages.
    T.Location = Sinput::Source_First(X) + 13;
    T.Roots("*", C.Roots);
    Opt::Quiet_Output = C.Quiet;
    // The main is queued even when its roots are in error.
    EXPECT_TRUE(Q::Insert(Project_Source(T.M.Tree, T.Main), true));
    Opt::Quiet_Output = false;
    EXPECT_EQ(Drain(), C.Queued) << C.Message;
    std::string Out;
    // Messages are held until Finalize, so it is enough to capture the output around that call.
    Output::Set_Special_Output([&](std::string_view L) { Out += L; });
    Errutil::Finalize("project");
    Output::Cancel_Special_Output();
    EXPECT_EQ(Out, C.Message);
    Atree::Total_Errors_Detected = Errors;
    Atree::Warnings_Detected = Warnings;
  }
  Errutil::Initialize();
}

TEST_F(QueueingTest, NoRootsWithoutTheFlagOrForAnotherFormat) {
  Roots_Tree T;
  T.Roots("*", {"a"});
  // Without the flag the attribute is not looked at: no root is queued and none is recorded in the
  // main.
  Q::Insert(Project_Source(T.M.Tree, T.Main), false);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"main.adb"}));
  EXPECT_TRUE(Roots_Of(T.Main).empty());
}

// ---------------------------------------------------------------------------
// All sources of a project

struct Project_Tree_Fixture {
  Model M;
  Prj::Project_Id R = M.Project("r");
  Prj::Project_Id I = M.Project("i");
  Prj::Language_Ptr RL = Ada(R);
  Prj::Language_Ptr IL = Ada(I);
  Queue_Reset Reset;

  // Holds one source for each reason to queue or skip. Queued are the body r.adb, the specs s.ads
  // and t.ads that stand without a usable body, and c.c. Skipped are r.ads, which has a body, the
  // subunit r-sub.adb, the removed gone.adb, the replaced old.adb, nopath.adb and the header c.h.
  Project_Tree_Fixture() {
    Model::Import(R, I);
    M.Unit("r", M.Source(R, RL, "r.ads", Prj::Source_Kind::Spec));
    M.Unit("r", M.Source(R, RL, "r.adb"));
    M.Unit("s", M.Source(R, RL, "s.ads", Prj::Source_Kind::Spec));
    M.Unit("r.sub", M.Source(R, RL, "r-sub.adb", Prj::Source_Kind::Sep));
    M.Unit("gone", M.Source(R, RL, "gone.adb"))
        ->File_Name(Prj::Source_Kind::Impl)
        ->Locally_Removed = true;
    Prj::Source_Id Replaced = M.Source(R, RL, "old.adb");
    M.Unit("old", Replaced);
    // It is enough that the field is not null, so the source names itself and no second record is
    // needed.
    Replaced->Replaced_By = Replaced;
    Prj::Source_Id No_Path = M.Source(R, RL, "nopath.adb");
    M.Unit("nopath", No_Path);
    No_Path->Path = Prj::No_Path_Information;
    // A spec whose body is locally removed stands alone.
    M.Unit("t", M.Source(R, RL, "t.ads", Prj::Source_Kind::Spec));
    M.Unit("t", M.Source(R, RL, "t.adb"))->File_Name(Prj::Source_Kind::Impl)->Locally_Removed =
        true;
    // C sources have no unit, which is what keeps c.c in the queue when a closure is wanted.
    Prj::Language_Ptr C = Model::Language(R, "c");
    C->Config.Compiler_Driver = N("cc");
    M.Source(R, C, "c.c");
    M.Source(R, C, "c.h", Prj::Source_Kind::Spec); // not compilable
    M.Unit("i", M.Source(I, IL, "i.adb"));
  }
};

// The imported project i contributes i.adb only when all projects are asked for, and after the
// sources of r.
TEST_F(QueueingTest, ProjectSourcesOfOneProjectOrOfAll) {
  for (const bool All : {false, true}) {
    Q::Initialize(false, true);
    Project_Tree_Fixture T;
    Q::Insert_Project_Sources(T.R, T.M.Tree, All, false);
    std::vector<std::string> Expected{"r.adb", "s.ads", "t.ads", "c.c"};
    if (All)
      Expected.push_back("i.adb");
    EXPECT_EQ(Drain(), Expected) << All;
  }
}

// When the closure is needed, sources with a unit are held back, even those of the imported
// project, and c.c alone is left.
TEST_F(QueueingTest, ProjectSourcesWithAClosureOnlyThoseWithoutUnit) {
  Project_Tree_Fixture T;
  Makeutl::Builder_Data(T.M.Tree)->Closure_Needed = true;
  Q::Insert_Project_Sources(T.R, T.M.Tree, true, false);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"c.c"}));

  // Under Unique_Compile every unit again, unless the tree has mains.
  Q::Initialize(false, true);
  Project_Tree_Fixture U;
  Makeutl::Builder_Data(U.M.Tree)->Closure_Needed = true;
  Q::Insert_Project_Sources(U.R, U.M.Tree, false, true);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"r.adb", "s.ads", "t.ads", "c.c"}));
  Makeutl::Mains::Add_Main("r.adb", 0, Types::No_Location, U.R, U.M.Tree);
  Q::Initialize(false, true);
  Q::Insert_Project_Sources(U.R, U.M.Tree, false, true);
  // With a main in the tree even c.c is not queued.
  EXPECT_TRUE(Drain().empty());
  // The main refers to the project and the tree of U, so it is removed before they are freed.
  Makeutl::Mains::Delete();
}

// The base project is externally built, but it is extended by one that is not, so b.adb is queued.
// The project that is merely imported stays out, even though all projects are asked for.
TEST_F(QueueingTest, ProjectSourcesOfExtendedAndExternallyBuiltProjects) {
  Model M;
  Queue_Reset Reset;
  Prj::Project_Id Base = M.Project("base");
  Prj::Project_Id Ext = M.Project("ext");
  Prj::Project_Id Built = M.Project("built");
  Model::Extend(Ext, Base);
  Model::Import(Ext, Built);
  Base->Externally_Built = true;
  Built->Externally_Built = true;
  M.Unit("b", M.Source(Base, Ada(Base), "b.adb"));
  M.Unit("e", M.Source(Ext, Ada(Ext), "e.adb"));
  M.Unit("x", M.Source(Built, Ada(Built), "x.adb"));
  Q::Insert_Project_Sources(Ext, M.Tree, true, false);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"b.adb", "e.adb"}));
}

TEST_F(QueueingTest, StandAloneLibraryQueuesItsInterfaceWithTheClosure) {
  Model M;
  Queue_Reset Reset;
  Prj::Project_Id L = M.Project("sal", Prj::Project_Qualifier::Library);
  L->Library = true;
  L->Standalone_Library = Prj::Standalone::Standard;
  // The interface is given by library information file names. They are compared with the Dep_Name
  // set below, so api.ali selects api.adb, and impl.adb is left to be reached through the closure.
  L->Lib_Interface_ALIs = Makeutl_Test::List_Of(M.Tree->Shared, {"api.ali"});
  Prj::Language_Ptr LL = Ada(L);
  for (const char *F : {"api.adb", "impl.adb"}) {
    Prj::Source_Id S = M.Source(L, LL, F);
    // Cuts the name at the first dot: "api.adb" gives the unit "api" and the file "api.ali".
    M.Unit(std::string(F).substr(0, std::string(F).find('.')), S);
    S->Dep_Name = N(std::string(F).substr(0, std::string(F).find('.')) + ".ali");
  }
  Makeutl::Builder_Data(M.Tree)->Closure_Needed = true;
  Q::Insert_Project_Sources(L, M.Tree, false, false);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"api.adb closure"}));
}

TEST_F(QueueingTest, ProjectSourcesOfAggregatedTrees) {
  Model M;
  Queue_Reset Reset;
  Prj::Project_Id G = M.Project("g", Prj::Project_Qualifier::Aggregate_Library);
  Prj::Project_Id A = M.Aggregated(G, "a");
  Prj::Project_Tree_Ref AT = G->Aggregated_Projects->Tree;
  // A source of the aggregated tree (the model helper registers sources in
  // the root tree).
  Prj::Language_Ptr AL = Ada(A);
  // The record is built by hand and has to be entered in three places: the source list of its
  // language, the unit table and the file table of the aggregated tree.
  auto *Src = new Prj::Source_Data;
  Src->Project = A;
  Src->Language = AL;
  Src->File = Src->Display_File = N("agg.adb");
  Src->Kind = Prj::Source_Kind::Impl;
  Src->Path.Name = Src->Path.Display_Name = N("/agg/src/agg.adb");
  AL->First_Source = Src;
  auto *U = new Prj::Unit_Data;
  U->Name = N("agg");
  U->File_Name(Prj::Source_Kind::Impl) = Src;
  Src->Unit = U;
  AT->Units_HT.Set(U->Name, U);
  AT->Source_Files_HT.Set(Src->File, Src);
  // A closure is wanted in the aggregated tree, but under an aggregate
  // library its units are queued all the same.
  Makeutl::Builder_Data(AT)->Closure_Needed = true;
  Q::Insert_Project_Sources(G, M.Tree, false, false);
  bool Found = false;
  Q::Source_Info Info;
  // Extracted directly because Drain does not report the tree. The entry must carry the aggregated
  // tree, although the call was given the root tree.
  Q::Extract(Found, Info);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Info.Tree, AT);
  EXPECT_EQ(Info.Id, Src);
}

// ---------------------------------------------------------------------------
// Withed units of a library information file

TEST_F(QueueingTest, WithedSourcesOfALibraryInformationFile) {
  // The two passes differ only in d.adb, the source of the dynamic standalone library; e.adb stays
  // in both because its library is static.
  for (const bool Excluding : {false, true}) {
    Q::Initialize(false, true);
    Model M;
    Queue_Reset Reset;
    Prj::Project_Id P = M.Project("p");
    Prj::Project_Id Shared_Lib = M.Project("shared", Prj::Project_Qualifier::Library);
    Prj::Project_Id Static_Lib = M.Project("static", Prj::Project_Qualifier::Library);
    Shared_Lib->Library = Static_Lib->Library = true;
    Shared_Lib->Standalone_Library = Static_Lib->Standalone_Library = Prj::Standalone::Standard;
    Shared_Lib->Library_Kind = Prj::Lib_Kind::Dynamic;
    Static_Lib->Library_Kind = Prj::Lib_Kind::Static;
    Prj::Language_Ptr L = Ada(P);
    auto Add = [&](Prj::Project_Id Where, Prj::Language_Ptr Lang, const char *Unit,
                   const char *File, Prj::Source_Kind Kind) {
      Prj::Source_Id S = M.Source(Where, Lang, File, Kind);
      M.Unit(Unit, S);
      // The spec and the body of a unit get the same name here, "a.ali" for both a.ads and a.adb,
      // to match the Afile of a with record.
      S->Dep_Name = N(std::string(File).substr(0, std::string(File).find('.')) + ".ali");
      S->Initialized = true; // no files to look at
      return S;
    };
    Add(P, L, "a", "a.ads", Prj::Source_Kind::Spec);
    Add(P, L, "a", "a.adb", Prj::Source_Kind::Impl);
    Add(P, L, "b", "b.ads", Prj::Source_Kind::Spec);
    Add(P, L, "c", "c.adb", Prj::Source_Kind::Sep);
    Add(Shared_Lib, Ada(Shared_Lib), "d", "d.adb", Prj::Source_Kind::Impl);
    Add(Static_Lib, Ada(Static_Lib), "e", "e.adb", Prj::Source_Kind::Impl);

    // Empties the tables for each pass, so that the with records start again at 1, the value given
    // to First_With.
    Ali::Initialize_ALI();
    Ali::ALIs.Append({});
    const Ali::ALI_Id A = Ali::ALIs.Last();
    Ali::Unit_Record U;
    U.First_With = 1;
    // The spec a.ads leads to the body a.adb, and b.ads is queued itself because b has no body.
    // The subunit c.adb is skipped. The second b.ads, with a different library information file,
    // adds nothing, nor does the last record, which has no source file.
    for (const auto &[Sfile, Afile] :
         std::vector<std::pair<const char *, const char *>>{{"a.ads", "a.ali"},
                                                            {"b.ads", "b.ali"},
                                                            {"c.adb", "c.ali"},
                                                            {"d.adb", "d.ali"},
                                                            {"e.adb", "e.ali"},
                                                            {"b.ads", "other.ali"},
                                                            {"", "f.ali"}}) {
      Ali::With_Record W;
      W.Sfile = *Sfile ? N(Sfile) : Types::No_File;
      W.Afile = N(Afile);
      Ali::Withs.Append(W);
    }
    U.Last_With = Ali::Withs.Last();
    Ali::Units.Append(U);
    // The file has a single unit, so the first and the last are the same.
    Ali::ALIs[A].First_Unit = Ali::ALIs[A].Last_Unit = Ali::Units.Last();

    Q::Insert_Withed_Sources_For(A, M.Tree, Excluding);
    std::vector<std::string> Expected{"a.adb closure", "b.ads closure"};
    if (!Excluding)
      Expected.push_back("d.adb closure");
    Expected.push_back("e.adb closure");
    EXPECT_EQ(Drain(), Expected) << Excluding;
  }
}

} // namespace
