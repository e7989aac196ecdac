// The project model's queries and walks over trees built in the test: the
// source iteration, the source lookups, object directories, the walks over
// imports, extensions and aggregated projects, and the import closure.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "prj_model_support.hpp"
#include "project/model/prj.hpp"

namespace {

using namespace Prj;
using Prj_Test::Model;
using Prj_Test::N;
using Prj_Test::Text;

// Common fixture. Iteration and Walks further down are aliases of it, which gives their tests
// suite names of their own, while Lookups derives from it and adds a ready-made tree.
class Prj_Walk_Test : public ::testing::Test {
protected:
  // Runs before each test body, so the shared state is set up afresh without any tree. Trees come
  // from the Model objects in the tests.
  void SetUp() override { Initialize(No_Project_Tree); }
};

// The names of the sources an iteration yields, as "project:file".
std::vector<std::string> Iterate(Project_Tree_Ref T, Project_Id P, Name_Id Lang, bool Encaps,
                                 bool Removed) {
  // Collects in iteration order, so the comparisons check the order as well as the contents. The
  // loop ends at No_Source, and a combination that matches nothing gives an empty vector.
  std::vector<std::string> Out;
  for (Source_Iterator It = For_Each_Source(T, P, Lang, Encaps, Removed); Element(It) != No_Source;
       Next(It))
    Out.push_back(Text(Element(It)->Project->Name) + ":" + Text(Element(It)->File));
  return Out;
}

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Source iteration

using Iteration = Prj_Walk_Test;

// One tree is read with different filters. Expected order is project list first, then the
// languages of a project, then the sources of a language, each in the order they were added.
TEST_F(Iteration, OrderAndFilters) {
  Model M;
  Project_Id A = M.Project("a");
  Project_Id E = M.Project("e"); // reached through an encapsulated library
  Project_Id B = M.Project("b");
  // Projects are appended, so the second cell is that of "e". The flag sits on the list cell and
  // not on the project itself.
  M.Tree->Projects->Next->From_Encapsulated_Lib = true;
  Language_Ptr A_Ada = Model::Language(A, "ada");
  Language_Ptr A_C = Model::Language(A, "c");
  // A language without sources lies between "c" and "fortran". With removed sources left out, the
  // iteration must step from a3.adb over both "c" and "empty" to reach f.f.
  Model::Language(A, "empty");
  Language_Ptr A_F = Model::Language(A, "fortran");
  M.Source(A, A_Ada, "a1.adb");
  M.Source(A, A_Ada, "a2.adb")->Locally_Removed = true;
  M.Source(A, A_Ada, "a3.adb");
  M.Source(A, A_C, "only_removed.c")->Locally_Removed = true;
  M.Source(A, A_F, "f.f");
  M.Source(E, Model::Language(E, "ada"), "e.adb");
  M.Source(B, Model::Language(B, "ada"), "b.adb");

  // Lang is a null pointer when the language does not matter; the loop below turns that into
  // No_Name. Encaps tells whether projects from encapsulated libraries take part, Removed whether
  // locally removed sources do.
  struct Row {
    Project_Id P;
    const char *Lang;
    bool Encaps, Removed;
    Strings Expected;
  };
  const Row Rows[] = {
      {No_Project,
       nullptr,
       true,
       true,
       {"a:a1.adb", "a:a2.adb", "a:a3.adb", "a:only_removed.c", "a:f.f", "e:e.adb", "b:b.adb"}},
      {No_Project, nullptr, false, false, {"a:a1.adb", "a:a3.adb", "a:f.f", "b:b.adb"}},
      {No_Project, "ada", true, false, {"a:a1.adb", "a:a3.adb", "e:e.adb", "b:b.adb"}},
      {A, nullptr, true, false, {"a:a1.adb", "a:a3.adb", "a:f.f"}},
      {A, "c", true, true, {"a:only_removed.c"}},
      {A, "c", true, false, {}},
      {E, nullptr, false, false, {"e:e.adb"}}, // a named project is not skipped
      {B, "none", true, true, {}},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(Iterate(M.Tree, R.P, R.Lang ? N(R.Lang) : No_Name, R.Encaps, R.Removed), R.Expected)
        << (R.P ? Text(R.P->Name) : "all") << " " << (R.Lang ? R.Lang : "any") << " " << R.Encaps
        << R.Removed;
}

// Covers each level at which nothing can be found: a project without languages, a language without
// sources, a project of another tree, a tree without projects, and no tree at all.
TEST_F(Iteration, EmptyCases) {
  Model M;
  M.Project("a");
  Model::Language(M.Project("b"), "ada");
  EXPECT_EQ(Iterate(M.Tree, No_Project, No_Name, true, true), Strings{});
  Model Other;
  // Foreign does have a source, but it is not in the project list of M.Tree, so asking for it
  // through that tree must yield nothing.
  Project_Id Foreign = Other.Project("foreign");
  Other.Source(Foreign, Model::Language(Foreign, "ada"), "x.adb");
  EXPECT_EQ(Iterate(M.Tree, Foreign, No_Name, true, true), Strings{});
  Model Empty;
  EXPECT_EQ(Iterate(Empty.Tree, No_Project, No_Name, true, true), Strings{});
  EXPECT_EQ(Iterate(No_Project_Tree, No_Project, No_Name, true, true), Strings{});
}

// A skip that called itself once for each removed source would nest 100000 calls deep here before
// it reached last.adb.
TEST_F(Iteration, ALongRunOfRemovedSourcesIsSkipped) {
  Model M;
  for (int J = 0; J < 100000; ++J) {
    Project_Id P = M.Project("r" + std::to_string(J));
    Language_Ptr L = Model::Language(P, "ada");
    M.Source(P, L, "r" + std::to_string(J) + ".adb")->Locally_Removed = true;
  }
  Project_Id Last = M.Project("last");
  M.Source(Last, Model::Language(Last, "ada"), "last.adb");
  EXPECT_EQ(Iterate(M.Tree, No_Project, No_Name, true, false), Strings{"last:last.adb"});
}

// Each iteration by project comes after a change to the list. Anything remembered about the list
// from an earlier iteration must therefore not hide a project that was added since, be it at the
// tail or at the head.
TEST_F(Iteration, ProjectsAddedLaterAreSeen) {
  Model M;
  Project_Id A = M.Project("a");
  M.Source(A, Model::Language(A, "ada"), "a.adb");
  EXPECT_EQ(Iterate(M.Tree, A, No_Name, true, true), Strings{"a:a.adb"});
  Project_Id B = M.Project("b"); // at the tail
  M.Source(B, Model::Language(B, "ada"), "b.adb");
  EXPECT_EQ(Iterate(M.Tree, B, No_Name, true, true), Strings{"b:b.adb"});
  Project_Id C = New_Project(Project_Qualifier::Standard); // at the head
  C->Name = N("c");
  // The new cell takes the old head as its successor, so "c" precedes "a" and "b" although it was
  // made last. The final check shows that the list order decides, not the order of creation.
  M.Tree->Projects = new Project_List_Element{C, false, M.Tree->Projects};
  M.Source(C, Model::Language(C, "ada"), "c.adb");
  EXPECT_EQ(Iterate(M.Tree, C, No_Name, true, true), Strings{"c:c.adb"});
  EXPECT_EQ(Iterate(M.Tree, No_Project, No_Name, true, true),
            (Strings{"c:c.adb", "a:a.adb", "b:b.adb"}));
}

// ---------------------------------------------------------------------------
// Lookups

class Lookups : public Prj_Walk_Test {
protected:
  // root imports lib1 and lib2; lib1 imports lib2; ext extends root.
  // x.adb is in lib1 and lib2; y.adb is in root (removed) and lib2;
  // m.ada holds units 1 and 2 in lib1.
  Model M;
  // The tree lists the projects in the order root, lib1, lib2, ext. Searches of the whole tree
  // depend on it: y.adb is met in root first, then in lib2, then in ext.
  Project_Id Root, Lib1, Lib2, Ext;
  // X1 and X2 are the two x.adb, in lib1 and lib2. M1 and M2 share the file m.ada and differ by
  // index; M2 alone is given a unit.
  Source_Id X1, X2, Y_Root, Y2, M1, M2, Y_Ext;
  // Only the most derived SetUp is called by the framework, so the base version is called here by
  // hand. M is a member and exists before that call, but its projects are added after it.
  void SetUp() override {
    Prj_Walk_Test::SetUp();
    Root = M.Project("root");
    Lib1 = M.Project("lib1");
    Lib2 = M.Project("lib2");
    Ext = M.Project("ext");
    Model::Import(Root, Lib1);
    Model::Import(Root, Lib2);
    Model::Import(Lib1, Lib2);
    Model::Extend(Ext, Root);
    Language_Ptr L1 = Model::Language(Lib1, "ada");
    Language_Ptr L2 = Model::Language(Lib2, "ada");
    Language_Ptr LR = Model::Language(Root, "ada");
    X1 = M.Source(Lib1, L1, "x.adb");
    M1 = M.Source(Lib1, L1, "m.ada", Source_Kind::Impl, 1);
    M2 = M.Source(Lib1, L1, "m.ada", Source_Kind::Spec, 2);
    M.Unit("m2", M2);
    X2 = M.Source(Lib2, L2, "x.adb");
    Y2 = M.Source(Lib2, L2, "y.adb");
    Y_Root = M.Source(Root, LR, "y.adb");
    // The removal separates lookups that pass over a removed source from those that stop at it.
    // Both kinds appear in the rows of the tests below.
    Y_Root->Locally_Removed = true;
    Y_Ext = M.Source(Ext, Model::Language(Ext, "ada"), "y.adb");
  }
};

// Imported searches the project and then its imports, Extended follows the chain of extended
// projects. With neither flag the project does not narrow the search.
TEST_F(Lookups, FindSource) {
  struct Row {
    Project_Id P;
    bool Imported, Extended;
    const char *File;
    Int Index;
    Source_Id Expected;
  };
  // Index 0 accepts any index: m.ada with 0 gives M1, whose own index is 1, while 3 matches
  // neither 1 nor 2. With both flags set, ext and root are searched but not lib1, so x.adb is not
  // found from ext.
  const Row Rows[] = {
      {No_Project, false, false, "x.adb", 0, X1}, // the whole tree: first one
      {No_Project, false, false, "y.adb", 0, Y2}, // root's is removed: go on
      {Lib2, false, false, "x.adb", 0, X1},       // the whole tree, not the project
      {Root, true, false, "x.adb", 0, X2},        // last match of the walk
      {Root, true, false, "y.adb", 0, Y_Root},    // found, though removed: no walk
      {Lib1, true, false, "x.adb", 0, X1},        // found in the project itself
      {Root, false, true, "y.adb", 0, Y_Root},    // removed, but found: stop
      {Ext, false, true, "y.adb", 0, Y_Ext},
      {Ext, true, true, "x.adb", 0, No_Source}, // extended only wins
      {Lib1, false, false, "m.ada", 2, M2},
      {Lib1, false, false, "m.ada", 0, M1},
      {Lib1, false, false, "m.ada", 3, No_Source},
      {Root, false, false, "nothing.adb", 0, No_Source},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(Find_Source(M.Tree, R.P, R.Imported, R.Extended, N(R.File), R.Index), R.Expected)
        << (R.P ? Text(R.P->Name) : "none") << " " << R.Imported << R.Extended << " " << R.File;
}

// Lookups must fall back on iterating the sources and still give the same order. The fixture is
// built anew for each test, so the emptied table does not reach the other tests.
TEST_F(Lookups, FindSourceKeepsTheIterationOrderWithoutTheIndex) {
  // The same answers when the tree's file-name table is not filled.
  M.Tree->Source_Files_HT.Reset();
  EXPECT_EQ(Find_Source(M.Tree, No_Project, false, false, N("y.adb"), 0), Y2);
  EXPECT_EQ(Find_Source(M.Tree, Root, true, false, N("x.adb"), 0), X2);
  EXPECT_EQ(Find_All_Sources(M.Tree, No_Project, false, false, N("x.adb"), 0),
            (Source_Ids{X1, X2}));
}

// Unlike Find_Source, the result leaves out removed sources. From root along the extended chain,
// y.adb gives an empty list here, where Find_Source returns Y_Root.
TEST_F(Lookups, FindAllSources) {
  struct Row {
    Project_Id P;
    bool Imported, Extended;
    const char *File;
    Int Index;
    Source_Ids Expected;
  };
  // An index other than 0 also requires a unit: M1 has index 1 but no unit, so asking for 1 gives
  // nothing, while 2 gives M2 and 0 gives both.
  const Row Rows[] = {
      {No_Project, false, false, "x.adb", 0, {X1, X2}},
      {No_Project, false, false, "y.adb", 0, {Y2, Y_Ext}}, // root's is removed
      {Root, true, false, "x.adb", 0, {X1, X2}},           // visit order
      {Lib2, true, false, "x.adb", 0, {X2}},               // the project itself gave one
      {Ext, false, true, "y.adb", 0, {Y_Ext}},
      {Root, false, true, "y.adb", 0, {}},
      {No_Project, false, false, "m.ada", 2, {M2}},
      {No_Project, false, false, "m.ada", 1, {}}, // index 1 has no unit
      {No_Project, false, false, "m.ada", 0, {M1, M2}},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(Find_All_Sources(M.Tree, R.P, R.Imported, R.Extended, N(R.File), R.Index), R.Expected)
        << (R.P ? Text(R.P->Name) : "none") << " " << R.Imported << R.Extended << " " << R.File;
}

// Every project holds a file of the same name, so all 1500 sources must come back, in project
// order and without a cut-off. The single lookup returns the first of them.
TEST_F(Prj_Walk_Test, FindAllSourcesKeepsMoreThanAThousand) {
  Model M;
  std::vector<Source_Id> Made;
  for (int J = 0; J < 1500; ++J) {
    Project_Id P = M.Project("p" + std::to_string(J));
    Made.push_back(M.Source(P, Model::Language(P, "ada"), "same.adb"));
  }
  const Source_Ids All = Find_All_Sources(M.Tree, No_Project, false, false, N("same.adb"), 0);
  EXPECT_EQ(All, Made);
  EXPECT_EQ(Find_Source(M.Tree, No_Project, false, false, N("same.adb"), 0), Made.front());
}

TEST_F(Lookups, SmallQueries) {
  // The language was added as "ada", so the lookup must ignore case.
  EXPECT_EQ(Get_Language_From_Name(Lib1, "ADA"), Lib1->Languages);
  EXPECT_EQ(Get_Language_From_Name(Lib1, "c"), No_Language_Index);
  EXPECT_EQ(Other_Part(M2), No_Source); // a spec whose unit has no body
  // The body joins the unit that so far had only the spec M2. From then on each of the two is the
  // other part of the other.
  Source_Id Body = M.Source(Lib1, Lib1->Languages, "m2.adb", Source_Kind::Impl);
  M.Unit("m2", Body);
  EXPECT_EQ(Other_Part(M2), Body);
  EXPECT_EQ(Other_Part(Body), M2);
  EXPECT_EQ(Other_Part(X1), No_Source);
  // A subunit is entered under the same unit name, yet it has no other part, even though the unit
  // has both a spec and a body.
  Source_Id Sub = M.Source(Lib1, Lib1->Languages, "m2-s.adb", Source_Kind::Sep);
  M.Unit("m2", Sub);
  EXPECT_EQ(Other_Part(Sub), No_Source);
  EXPECT_TRUE(Has_Ada_Sources(Lib1));
  Project_Id Empty = M.Project("empty");
  EXPECT_FALSE(Has_Ada_Sources(Empty));
  // Declaring the language is not enough; a project has Ada sources only once a source exists.
  Model::Language(Empty, "ada");
  EXPECT_FALSE(Has_Ada_Sources(Empty));
  // The extending chain is followed upwards to its end. A project that nothing extends is its own
  // answer, and No_Project is passed through.
  EXPECT_EQ(Ultimate_Extending_Project_Of(Root), Ext);
  EXPECT_EQ(Ultimate_Extending_Project_Of(Lib1), Lib1);
  EXPECT_EQ(Ultimate_Extending_Project_Of(No_Project), No_Project);
  EXPECT_TRUE(Is_Extending(Ext, Root));
  // A project counts as extending itself. The relation has a direction otherwise, as the next
  // check shows.
  EXPECT_TRUE(Is_Extending(Root, Root));
  EXPECT_FALSE(Is_Extending(Root, Ext));
}

// The order of the steps matters, because an answer may be stored in the source and then outlives
// changes to the language configuration. X1 is used to show the storing, M2 to see the
// configuration itself.
TEST_F(Lookups, Compilable) {
  Language_Ptr L = Lib1->Languages;
  EXPECT_FALSE(Is_Compilable(X1));                    // no compiler driver
  EXPECT_EQ(X1->Compilable, Yes_No_Unknown::Unknown); // empty time stamp: not kept
  L->Config.Compiler_Driver = N("ruz");
  EXPECT_TRUE(Is_Compilable(X1));
  // With a time stamp set, the next query stores its answer. Before this the answer was worked out
  // each time, which is why setting the driver took effect at once.
  X1->Source_TS = Types::Time_Stamp_Type("20260101120000");
  EXPECT_TRUE(Is_Compilable(X1));
  EXPECT_EQ(X1->Compilable, Yes_No_Unknown::Yes);
  L->Config.Compiler_Driver = No_File;
  EXPECT_TRUE(Is_Compilable(X1)); // the stored answer
  // An empty driver name counts like no driver. M2 is asked because X1 would still give its stored
  // Yes.
  L->Config.Compiler_Driver = Empty_File();
  EXPECT_FALSE(Is_Compilable(M2));
  L->Config.Compiler_Driver = N("ruz");
  EXPECT_FALSE(Is_Compilable(M2)); // the spec of a file-based language
  // In a unit-based language a spec is compiled too, so the kind alone turns the answer for M2
  // from false to true.
  L->Config.Kind = Language_Kind::Unit_Based;
  EXPECT_TRUE(Is_Compilable(M2));
  EXPECT_FALSE(Is_Compilable(Y_Root)); // locally removed

  // Objects of file-based bodies go to the global archive.
  L->Config.Kind = Language_Kind::File_Based;
  EXPECT_TRUE(Object_To_Global_Archive(X1));
  EXPECT_TRUE(Object_To_Global_Archive(M1));
  // M1 is still a compilable body, but without an object there is nothing to put into the archive.
  L->Config.Object_Generated = false;
  EXPECT_FALSE(Object_To_Global_Archive(M1));
}

// Contains_ALI_Files is checked on real directories first; the same directories then serve the
// rows for libraries.
TEST_F(Prj_Walk_Test, ObjectDirectory) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path Dir = fs::temp_directory_path() / ("prj_obj_dir_" + std::to_string(::getpid()));
  fs::create_directories(Dir / "ali");
  fs::create_directories(Dir / "none");
  std::ofstream(Dir / "ali" / "x.ali") << "";
  std::ofstream(Dir / "none" / ".ali") << ""; // too short to count
  const Path_Name_Type Ali = N((Dir / "ali").string()), None_Dir = N((Dir / "none").string());
  EXPECT_TRUE(Contains_ALI_Files(Ali));
  EXPECT_FALSE(Contains_ALI_Files(None_Dir));
  // A directory that does not exist is reported as containing ALI files, unlike one that exists
  // without them.
  EXPECT_TRUE(Contains_ALI_Files(N((Dir / "missing").string())));

  Model M;
  // The two spellings differ in case so that the rows can tell which is returned: it is the second
  // one, "/Obj/".
  const Path_Information Obj{N("/obj/"), N("/Obj/")};
  struct Row {
    bool Library, Virtual, Has_Obj, Ada;
    Path_Name_Type Ali_Dir;
    bool Incl, Only_Ada;
    Path_Name_Type Expected;
  };
  // For a library the ALI directory is chosen only when Incl is set and that directory holds ALI
  // files; otherwise the object directory is used. Thus None_Dir, with only ".ali" in it, leads
  // back to "/Obj/". Only_Ada gives No_Path for a project without Ada sources.
  const Row Rows[] = {
      {false, false, false, true, No_Path, true, false, No_Path},
      {false, false, true, false, No_Path, false, false, N("/Obj/")},
      {false, false, true, false, No_Path, false, true, No_Path},
      {false, false, true, true, No_Path, false, true, N("/Obj/")},
      {false, true, true, true, No_Path, false, false, No_Path}, // virtual
      {true, false, false, false, Ali, false, false, No_Path},   // no obj dir, no incl
      {true, false, false, false, Ali, true, false, Ali},
      {true, false, true, false, Ali, true, false, Ali},
      {true, false, true, false, None_Dir, true, false, N("/Obj/")},
      {true, false, true, false, Ali, false, false, N("/Obj/")},
  };
  // Incremented while the project is named, so the first row makes project "p0" with source
  // "p1.adb" and is reported as "row 1".
  int Row_No = 0;
  for (const Row &R : Rows) {
    Project_Id P = M.Project("p" + std::to_string(Row_No++));
    P->Library = R.Library;
    P->Virtual = R.Virtual;
    if (R.Has_Obj)
      P->Object_Directory = Obj;
    P->Library_ALI_Dir = {R.Ali_Dir, R.Ali_Dir};
    if (R.Ada)
      M.Source(P, Model::Language(P, "ada"), "p" + std::to_string(Row_No) + ".adb");
    EXPECT_EQ(Get_Object_Directory(P, R.Incl, R.Only_Ada), R.Expected) << "row " << Row_No;
  }
  // Ada sources of an extended project count.
  Project_Id Base = M.Project("base");
  M.Source(Base, Model::Language(Base, "ada"), "base.adb");
  Project_Id Ext = M.Project("ext");
  Model::Extend(Ext, Base);
  Ext->Object_Directory = Obj;
  // Ext has no source of its own. The Only_Ada condition is met by base.adb in the project it
  // extends.
  EXPECT_EQ(Get_Object_Directory(Ext, false, true), N("/Obj/"));
  fs::remove_all(Dir);
}

// ---------------------------------------------------------------------------
// Walks

using Walks = Prj_Walk_Test;

// What one call of the walk's action saw. The context flags are copied, so they can be compared
// after the walk has ended.
struct Visit {
  std::string Name;
  Project_Tree_Ref Tree;
  bool In_Aggregate_Lib, From_Encapsulated_Lib;
};

std::vector<Visit> Walk(Project_Id By, Project_Tree_Ref T, bool Include_Aggregated,
                        bool Imported_First) {
  std::vector<Visit> Seen;
  // Seen is the walk's state argument and reaches the action as S, so the lambda needs no capture.
  Walk_Imported_Projects(
      By, T, Seen,
      [](Project_Id P, Project_Tree_Ref Tree, const Project_Context &K, std::vector<Visit> &S) {
        S.push_back({Text(P->Name), Tree, K.In_Aggregate_Lib, K.From_Encapsulated_Lib});
      },
      Include_Aggregated, Imported_First);
  return Seen;
}

Strings Names(const std::vector<Visit> &V) {
  Strings Out;
  for (const Visit &X : V)
    Out.push_back(X.Name);
  return Out;
}

// Without Imported_First a project comes before what it depends on: a, the extended c with its
// import e, then b with d. The direct import of d by a adds nothing, as d was already reached
// through b. With Imported_First each project follows its dependencies.
TEST_F(Walks, OrderOfImportsAndExtensions) {
  Model M;
  Project_Id A = M.Project("a"), B = M.Project("b"), C = M.Project("c"), D = M.Project("d");
  Project_Id E = M.Project("e");
  Model::Import(A, B);
  Model::Import(A, D);
  Model::Import(B, D);
  Model::Extend(A, C); // extended before the imports
  Model::Import(C, E);
  EXPECT_EQ(Names(Walk(A, M.Tree, true, false)), (Strings{"a", "c", "e", "b", "d"}));
  EXPECT_EQ(Names(Walk(A, M.Tree, true, true)), (Strings{"e", "c", "d", "b", "a"}));
  EXPECT_EQ(Names(Walk(D, M.Tree, true, false)), Strings{"d"});
}

// The walk must end although a and b import each other, and a is not visited again on the way
// back.
TEST_F(Walks, CircularImportsAndSharedPaths) {
  Model M;
  Project_Id A = M.Project("a"), B = M.Project("b");
  Model::Import(A, B);
  Model::Import(B, A);
  EXPECT_EQ(Names(Walk(A, M.Tree, true, false)), (Strings{"a", "b"}));
  // Two records of one project file are acted on once.
  Project_Id C = M.Project("c", Project_Qualifier::Standard, "/same.vqo");
  Project_Id C2 = M.Project("c2", Project_Qualifier::Standard, "/same.vqo");
  Model::Import(B, C);
  Model::Import(B, C2);
  EXPECT_EQ(Names(Walk(A, M.Tree, true, false)), (Strings{"a", "b", "c"}));
}

// Root imports the record without sources, yet the action receives Withs, which root does not
// import. The names must be equal; the paths differ.
TEST_F(Walks, ProjectWithoutSourcesIsReplacedByOneOfTheSameNameWithSources) {
  Model M;
  Project_Id Withs = M.Project("p", Project_Qualifier::Standard, "/one/p.vqo");
  Project_Id Empty = M.Project("p", Project_Qualifier::Standard, "/two/p.vqo");
  M.Source(Withs, Model::Language(Withs, "ada"), "p.adb");
  Project_Id Root = M.Project("root");
  Model::Import(Root, Empty);
  std::vector<Project_Id> Got;
  // The action may also be written without the context parameter, and the two trailing flags may
  // be left out.
  Walk_Imported_Projects(
      Root, M.Tree, Got,
      [](Project_Id P, Project_Tree_Ref, std::vector<Project_Id> &G) { G.push_back(P); });
  EXPECT_EQ(Got, (std::vector<Project_Id>{Root, Withs}));
}

TEST_F(Walks, ProjectsNamedAfterAnEarlierWalkAreFoundByTheClosure) {
  Model M;
  Project_Id Withs = M.Project("p", Project_Qualifier::Standard, "/one/p.vqo");
  M.Source(Withs, Model::Language(Withs, "ada"), "p.adb");
  Project_Id Root = M.Project("root");
  Project_Id Later = M.Project("unnamed", Project_Qualifier::Standard, "/two/p.vqo");
  Model::Import(Root, Later);
  int Count = 0;
  // This walk takes place while Later is still called "unnamed". Names gathered during it would be
  // out of date after the renaming below.
  Walk_Imported_Projects(Root, M.Tree, Count, [](Project_Id, Project_Tree_Ref, int &C) { ++C; });
  Later->Name = N("p"); // named once the list is complete
  Compute_All_Imported_Projects(Root, M.Tree);
  // A fatal check, because the next line reads through the pointer.
  ASSERT_NE(Root->All_Imported_Projects, nullptr);
  EXPECT_EQ(Root->All_Imported_Projects->Project, Withs);
}

// The flag begins below the encapsulated library and is passed on: l itself is not marked, but its
// import d is, and so is e, which is reached only through d.
TEST_F(Walks, EncapsulatedLibraries) {
  Model M;
  Project_Id A = M.Project("a"), L = M.Project("l"), D = M.Project("d"), E = M.Project("e");
  L->Standalone_Library = Standalone::Encapsulated;
  Model::Import(A, L);
  Model::Import(L, D);
  Model::Import(D, E);
  const std::vector<Visit> V = Walk(A, M.Tree, true, false);
  ASSERT_EQ(Names(V), (Strings{"a", "l", "d", "e"}));
  EXPECT_FALSE(V[0].From_Encapsulated_Lib);
  EXPECT_FALSE(V[1].From_Encapsulated_Lib);
  EXPECT_TRUE(V[2].From_Encapsulated_Lib);
  EXPECT_TRUE(V[3].From_Encapsulated_Lib);
}

TEST_F(Walks, AggregateProjectsHaveContextsOfTheirOwn) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate);
  Project_Id Imp = M.Project("imp");
  Model::Import(G, Imp);
  Project_Id Y = M.Aggregated(G, "y"); // listed second: cells go to the head
  Project_Id X = M.Aggregated(G, "x");
  // The head cell belongs to x, which was added last, and the next one to y.
  Project_Tree_Ref TX = G->Aggregated_Projects->Tree;
  Project_Tree_Ref TY = G->Aggregated_Projects->Next->Tree;
  // Both import a project with the same file, each in its own tree.
  Project_Id Common_X = Model::Project_In(TX, "common", Project_Qualifier::Standard, "/c.vqo");
  Project_Id Common_Y = Model::Project_In(TY, "common", Project_Qualifier::Standard, "/c.vqo");
  Model::Import(X, Common_X);
  Model::Import(Y, Common_Y);
  Model::Import(Y, Imp); // already visited by the outer context

  const std::vector<Visit> V = Walk(G, M.Tree, true, false);
  // Each aggregated project starts with a fresh record of what was visited. So "common" appears
  // under x and again under y despite the equal path, and imp appears a second time under y.
  ASSERT_EQ(Names(V), (Strings{"g", "imp", "x", "common", "y", "common", "imp"}));
  EXPECT_EQ(V[2].Tree, TX);
  EXPECT_EQ(V[3].Tree, TX);
  EXPECT_EQ(V[4].Tree, TY);
  EXPECT_EQ(V[5].Tree, TY);
  for (const Visit &X1 : V)
    EXPECT_FALSE(X1.In_Aggregate_Lib);
  // Without aggregated projects only the imports of g remain.
  EXPECT_EQ(Names(Walk(G, M.Tree, false, false)), (Strings{"g", "imp"}));
  EXPECT_EQ(Names(Walk(G, M.Tree, true, true)),
            (Strings{"imp", "common", "x", "common", "imp", "y", "g"}));
}

// Here x lives in the tree of the library itself, and the cell is filled by hand with a different
// tree. The walk must report M.Tree and mark x as part of an aggregate library, while g itself
// carries no such mark.
TEST_F(Walks, AggregateLibrariesShareTheirTree) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate_Library);
  G->Standalone_Library = Standalone::Encapsulated;
  Project_Id X = M.Project("x");
  Add_Aggregated_Project(G, X->Path.Name);
  G->Aggregated_Projects->Project = X;
  G->Aggregated_Projects->Tree = No_Project_Tree; // not the tree used
  const std::vector<Visit> V = Walk(G, M.Tree, true, false);
  ASSERT_EQ(Names(V), (Strings{"g", "x"}));
  EXPECT_EQ(V[1].Tree, M.Tree);
  EXPECT_TRUE(V[1].In_Aggregate_Lib);
  EXPECT_TRUE(V[1].From_Encapsulated_Lib);
  EXPECT_FALSE(V[0].In_Aggregate_Lib);
}

// The cell names a path, but its project was never set. The walk throws only when it has to enter
// aggregated projects; with these left out it visits g as usual.
TEST_F(Walks, AnUnloadedAggregatedProjectIsAnInternalError) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate);
  Add_Aggregated_Project(G, N("/x.vqo"));
  EXPECT_THROW(Walk(G, M.Tree, true, false), Types::Program_Error);
  EXPECT_EQ(Names(Walk(G, M.Tree, false, false)), Strings{"g"});
}

// Each project imports just the next one, so a walk that called itself for each import would be
// 200000 calls deep.
TEST_F(Walks, ALongChainDoesNotExhaustTheStack) {
  Model M;
  constexpr int Count = 200000;
  Project_Id First = M.Project("p0");
  Project_Id Prev = First;
  for (int J = 1; J < Count; ++J) {
    Project_Id P = M.Project("p" + std::to_string(J));
    Model::Import(Prev, P);
    Prev = P;
  }
  int Visits = 0;
  Walk_Imported_Projects(First, M.Tree, Visits, [](Project_Id, Project_Tree_Ref, int &V) { ++V; });
  EXPECT_EQ(Visits, Count);
}

// Visits the root and then its aggregated projects in list order, so x precedes y. The context
// flags are set below g as in the walk over imports.
TEST_F(Walks, AggregatedWalk) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate_Library);
  G->Standalone_Library = Standalone::Encapsulated;
  M.Aggregated(G, "y");
  Project_Id X = M.Aggregated(G, "x");
  (void)X;
  std::vector<Visit> V;
  Walk_Aggregated_Projects(
      G, M.Tree, [&](Project_Id P, Project_Tree_Ref T, const Project_Context &K) {
        V.push_back({Text(P->Name), T, K.In_Aggregate_Lib, K.From_Encapsulated_Lib});
      });
  ASSERT_EQ(Names(V), (Strings{"g", "x", "y"}));
  EXPECT_FALSE(V[0].In_Aggregate_Lib);
  EXPECT_TRUE(V[1].In_Aggregate_Lib);
  EXPECT_TRUE(V[2].From_Encapsulated_Lib);
  // The tree reported is the one in the cell, also for an aggregate library. The walk over imports
  // reports the library's own tree instead.
  EXPECT_EQ(V[1].Tree, G->Aggregated_Projects->Tree);
}

// ---------------------------------------------------------------------------
// Import closure

Strings Closure(Project_Id P) {
  // Reads the computed list from its head and marks with "*" the entries reached from an
  // encapsulated library.
  Strings Out;
  for (Project_List L = P->All_Imported_Projects; L != nullptr; L = L->Next)
    Out.push_back(Text(L->Project->Name) + (L->From_Encapsulated_Lib ? "*" : ""));
  return Out;
}

// The imports run a, b, d, e, l, f and back to d, with a extending b. One call for a fills the
// lists of the other projects as well.
TEST_F(Walks, ImportClosure) {
  Model M;
  Project_Id A = M.Project("a"), B = M.Project("b"), D = M.Project("d"), E = M.Project("e");
  Project_Id L = M.Project("l"), F = M.Project("f");
  Model::Extend(A, B);
  Model::Import(B, D);
  Model::Import(D, E);
  Model::Import(E, L);
  L->Standalone_Library = Standalone::Encapsulated;
  Model::Import(L, F);
  Model::Import(F, D); // a circle through the library
  Compute_All_Imported_Projects(A, M.Tree);
  // Each find goes to the head: d, e, l and f are reached in that order and read back as f, l, e,
  // d. Only f lies behind l, so only f is marked.
  EXPECT_EQ(Closure(A), (Strings{"f*", "l", "e", "d"})); // most recent first, B left out
  EXPECT_EQ(Closure(B), (Strings{"f*", "l", "e", "d", "a"}));
  EXPECT_EQ(Closure(D), (Strings{"f*", "l", "e"}));
  // Starting at the encapsulated library marks everything, d and e included. The circle leads back
  // to l, but a project is not put into its own list.
  EXPECT_EQ(Closure(L), (Strings{"e*", "d*", "f*"})); // all through L itself
  EXPECT_EQ(Closure(F), (Strings{"l", "e", "d"}));
  // A second run starts from scratch.
  Compute_All_Imported_Projects(A, M.Tree);
  // Nothing from the first run may remain, or the entries would show up twice.
  EXPECT_EQ(Closure(A), (Strings{"f*", "l", "e", "d"}));
}

// A single call for g also fills the list of x, which lives in a tree of its own. The mark on dep
// stems from g, the encapsulated library that aggregates x.
TEST_F(Walks, ImportClosureOfAggregatedTrees) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate_Library);
  G->Standalone_Library = Standalone::Encapsulated;
  Project_Id X = M.Aggregated(G, "x");
  Project_Tree_Ref TX = G->Aggregated_Projects->Tree;
  Project_Id Dep = Model::Project_In(TX, "dep");
  Model::Import(X, Dep);
  Compute_All_Imported_Projects(G, M.Tree);
  EXPECT_EQ(Closure(G), Strings{}); // aggregated projects are not followed
  EXPECT_EQ(Closure(X), Strings{"dep*"});
}

} // namespace
