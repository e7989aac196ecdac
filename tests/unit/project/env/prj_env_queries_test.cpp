// The source queries of a project tree: the file of a main, the project of
// a source, the reference of a source file, the runtime directory along
// the project search path and the listing of the sources; the answers from
// the tree's tables equal those of a walk over the whole unit table.

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/paths.hpp"
#include "prj_env_files_support.hpp"

namespace {

using namespace Env_Test;
using Prj::Project_Id;
using Prj::Source_Kind;
using Strings = std::vector<std::string>;

using Queries = Env_Files_Test;

// X extends B and imports I.
struct Extension_Chain {
  Project_Id X, B, I;
};
Extension_Chain Chain(Model &M) {
  const Extension_Chain C{M.Project("x"), M.Project("b"), M.Project("i")};
  Model::Extend(C.X, C.B);
  Model::Import(C.X, C.I);
  return C;
}

std::string Main_File(std::string_view Name, Project_Id P, Model &M, bool Only = false,
                      bool Full = false) {
  return Prj::Env::File_Name_Of_Library_Unit_Body(Name, P, M.Tree, Only, Full);
}

std::string Reference(Model &M, std::string_view Name) {
  Project_Id P = Prj::No_Project;
  Types::Path_Name_Type Path = Types::No_Path;
  Prj::Env::Get_Reference(Name, M.Tree, P, Path);
  EXPECT_EQ(P == Prj::No_Project, Path == Types::No_Path);
  return P == Prj::No_Project ? "none" : Text(P->Name) + " " + Text(Path);
}

TEST_F(Queries, TheFileOfAMainByUnitNameFileNameOrNameWithoutSuffix) {
  Model M;
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  Spec_And_Body(M, P, L, "both");
  M.Unit("only_spec", M.Source(P, L, "only_spec.ads", Source_Kind::Spec));
  M.Unit("renamed", M.Source(P, L, "odd.adb")); // a naming exception
  struct Row {
    const char *Name, *Expected;
  } const Rows[] = {
      {"both", "both.adb"},
      {"only_spec", "only_spec.ads"},
      {"both.ads", "both.ads"},
      {"renamed", "odd.adb"},
      {"odd", "odd.adb"},
      {"odd.adb", "odd.adb"},
      {"Both", ""},
      {"missing", ""},
      {"", ""},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(Main_File(R.Name, P, M), R.Expected) << R.Name;
  EXPECT_EQ(Main_File("both", P, M, false, true), "/prj/p.vqo/both.adb#0");
  EXPECT_EQ(Main_File(std::string(5000, 'x'), P, M), "");

  // Without Ada in the project, no suffix is added to the name.
  const Project_Id C = M.Project("c");
  EXPECT_EQ(Main_File("odd", C, M), "");
  EXPECT_EQ(Main_File("odd.adb", C, M), "odd.adb");
  EXPECT_EQ(Main_File("renamed", C, M), "odd.adb");
}

TEST_F(Queries, MainProjectOnlySearchesTheExtensionChainNotTheImports) {
  Model M;
  const auto [X, B, I] = Chain(M);
  M.Unit("in_base", M.Source(B, Ada(B), "in_base.adb"));
  M.Unit("imported", M.Source(I, Ada(I), "imported.adb"));
  Ada(X);
  EXPECT_EQ(Main_File("in_base", X, M, true), "in_base.adb");
  EXPECT_EQ(Main_File("imported", X, M, true), "");
  EXPECT_EQ(Main_File("imported", X, M, false), "imported.adb");

  EXPECT_EQ(Prj::Env::Project_Of("in_base.adb", X, M.Tree), X); // the end of the chain
  EXPECT_EQ(Prj::Env::Project_Of("in_base", X, M.Tree), X);
  EXPECT_EQ(Prj::Env::Project_Of("imported", X, M.Tree), I);
  EXPECT_EQ(Prj::Env::Project_Of("nothing", X, M.Tree), Prj::No_Project);
}

TEST_F(Queries, HighVerbosityShowsEachSlotCompared) {
  Model M;
  const Project_Id P = M.Project("p");
  M.Unit("pkg", M.Source(P, Ada(P), "pkg.adb"));
  Prj::Current_Verbosity = Prj::Verbosity::High;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Main_File("pkg", P, M), "pkg.adb");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Looking for file name of \"pkg\"\n"
                                                    "   Extended Spec Name = \"pkg.ads\"\n"
                                                    "   Extended Body Name = \"pkg.adb\"\n"
                                                    "   Comparing with \"pkg.adb\"\n"
                                                    "   OK\n");
}

TEST_F(Queries, TheReferenceOfASourcePrefersSpecsAndSkipsRemovedSources) {
  Model M;
  const Project_Id X = M.Project("x");
  const Project_Id B = M.Project("b");
  Model::Extend(X, B);
  const Prj::Language_Ptr L = Ada(B);
  // One file holding the spec and the body of a unit (two sources).
  const Prj::Source_Id Spec = M.Source(B, L, "pair.ada", Source_Kind::Spec, 1);
  const Prj::Source_Id Body = M.Source(B, L, "pair.ada", Source_Kind::Impl, 2);
  M.Unit("pair", Spec);
  M.Unit("pair", Body);
  At(M, Spec, "/src/pair.ada");
  At(M, Body, "/src/pair.ada");
  const Prj::Source_Id Gone = M.Source(B, L, "gone.adb");
  M.Unit("gone", Gone);
  Gone->Locally_Removed = true;
  Prj::Current_Verbosity = Prj::Verbosity::Medium;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Reference(M, "pair.ada"), "x /src/pair.ada");
  EXPECT_EQ(Reference(M, "/src/pair.ada"), "x /src/pair.ada");
  EXPECT_EQ(Reference(M, "gone.adb"), "none");
  EXPECT_EQ(Reference(M, "/src/other/pair.ada"), "none");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Getting Reference_Of (\"pair.ada\") ... Done: Spec.\n"
            "Getting Reference_Of (\"/src/pair.ada\") ... Done: Spec.\n"
            "Getting Reference_Of (\"gone.adb\") ... Cannot be found.\n"
            "Getting Reference_Of (\"/src/other/pair.ada\") ... Cannot be found.\n");
  // The body answers once the spec is removed.
  Spec->Locally_Removed = true;
  Prj::Current_Verbosity = Prj::Verbosity::Default;
  EXPECT_EQ(Reference(M, "/src/pair.ada"), "x /src/pair.ada");
}

// Many units whose names and files cross (a unit's file named after
// another unit, files shared by name, specs and bodies in several projects
// of an extension chain): every query answers as the walk over the whole
// table does.
TEST_F(Queries, TheTablesAnswerAsTheWholeTableWalkDoes) {
  Model M;
  const auto [X, B, I] = Chain(M);
  const Project_Id Owners[] = {X, B, I};
  const Prj::Language_Ptr Langs[] = {Ada(X), Ada(B), Ada(I)};
  std::mt19937 Random(27);
  constexpr int Units = 1000;
  auto Pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
  for (int J = 0; J < Units; ++J) {
    const std::string U = "u" + std::to_string(J);
    for (const Source_Kind K : {Source_Kind::Spec, Source_Kind::Impl}) {
      if (Pick(3) == 0)
        continue;
      const int O = Pick(3);
      std::string File;
      switch (Pick(4)) {
      case 0:
        File = U;
        break;
      case 1:
        File = "u" + std::to_string(Pick(Units)); // another unit's name
        break;
      default:
        File = "f" + std::to_string(Pick(Units / 4));
      }
      File += Pick(5) == 0 ? "" : (K == Source_Kind::Spec ? ".ads" : ".adb");
      const Prj::Source_Id S = M.Source(Owners[O], Langs[O], File, K);
      M.Unit(U, S);
      S->Locally_Removed = Pick(10) == 0;
      if (Pick(2) == 0)
        At(M, S, "/d" + std::to_string(Pick(3)) + "/" + File);
    }
  }
  Strings Names;
  for (int J = 0; J < 300; ++J) {
    const std::string Base = (Pick(2) == 0 ? "u" : "f") + std::to_string(Pick(Units));
    const char *Tails[] = {"", ".ads", ".adb"};
    Names.push_back(Base + Tails[Pick(3)]);
    Names.push_back("/d" + std::to_string(Pick(3)) + "/" + Names.back());
  }
  const Project_Id Root = X;
  auto Answers = [&] {
    Strings R;
    for (const std::string &Name : Names) {
      for (const bool Only : {false, true})
        R.push_back(Main_File(Name, Root, M, Only));
      const Project_Id P = Prj::Env::Project_Of(Name, Root, M.Tree);
      R.push_back(P == Prj::No_Project ? "none" : Text(P->Name));
      R.push_back(Reference(M, Name));
    }
    return R;
  };
  const Strings Indexed = Answers();
  // The walk: the main lookups walk the table at high verbosity, all of
  // them when the tree's file-name table is empty.
  Prj::Current_Verbosity = Prj::Verbosity::High;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Strings Walked_Traced;
  for (size_t J = 0; J < 40; ++J)
    for (const bool Only : {false, true})
      Walked_Traced.push_back(Main_File(Names[J], X, M, Only));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  Prj::Current_Verbosity = Prj::Verbosity::Default;
  M.Tree->Source_Files_HT.Reset();
  M.Tree->Source_Paths_HT.Reset();
  const Strings Walked = Answers();
  ASSERT_EQ(Indexed.size(), Walked.size());
  size_t Found = 0;
  for (size_t J = 0; J < Indexed.size(); ++J) {
    EXPECT_EQ(Indexed[J], Walked[J]) << Names[J / 4] << " query " << J % 4;
    Found += Indexed[J] != "" && Indexed[J] != "none";
  }
  for (size_t J = 0; J < Walked_Traced.size(); ++J)
    EXPECT_EQ(Walked_Traced[J], Indexed[J / 2 * 4 + J % 2]) << Names[J / 2];
  EXPECT_GT(Found, Indexed.size() / 10); // the names do hit
}

// Two units in one bucket of the unit table whose files have one name:
// the unit first in the table's order answers.
TEST_F(Queries, CandidatesInOneBucketAreOrderedAsTheTable) {
  std::unordered_map<Prj::Header_Num, int> Seen;
  int First = -1, Second = -1;
  for (int J = 0; First < 0; ++J) {
    auto [It, New] = Seen.try_emplace(Prj::Hash(N("t" + std::to_string(J))), J);
    if (!New) {
      First = It->second;
      Second = J;
    }
  }
  Model M;
  const Project_Id P = M.Project("p");
  const Project_Id Q = M.Project("q");
  // The file-name table lists the sources in the other order than the
  // unit table lists their units.
  const Prj::Source_Id In_Q = M.Source(Q, Ada(Q), "same.adb");
  const Prj::Source_Id In_P = M.Source(P, Ada(P), "same.adb");
  M.Unit("t" + std::to_string(First), In_P);
  M.Unit("t" + std::to_string(Second), In_Q);
  Project_Id Expected = Prj::No_Project;
  M.Tree->Units_HT.Iterate([&](Types::Name_Id, Prj::Unit_Index U) {
    if (Expected == Prj::No_Project)
      Expected = U->File_Name(Source_Kind::Impl)->Project;
  });
  EXPECT_EQ(Prj::Env::Project_Of("same.adb", P, M.Tree), Expected);
  EXPECT_EQ(Main_File("same", P, M, false, true), Text(Expected->Path.Name) + "/same.adb#0");
  EXPECT_EQ(Reference(M, "same.adb"),
            Text(Expected->Name) + " " + Text(Expected->Path.Name) + "/same.adb#0");
}

TEST_F(Queries, RuntimeDirectoriesAbsoluteOrAlongTheSearchPath) {
  fs::create_directories(Root / "a" / "rts-x");
  fs::create_directories(Root / "b" / "rts-y");
  Write("b/rts-file", "");
  Prj::Env::Project_Search_Path Path;
  Prj::Env::Set_Path(Path, "::" + Abs("a") + "::b:");
  auto Found = [&](const std::string &Name) {
    const Types::String_Ptr R = Prj::Env::Get_Runtime_Path(Path, Name);
    return R ? *R : std::string("none");
  };
  EXPECT_EQ(Found("rts-x"), Abs("a") + "/rts-x");
  EXPECT_EQ(Found("rts-y"), Os::Get_Current_Dir() + "b/rts-y"); // a relative entry
  EXPECT_EQ(Found("rts-file"), "none");
  EXPECT_EQ(Found("rts-z"), "none");
  EXPECT_EQ(Found(Abs("a/rts-x")), Abs("a/rts-x"));
  EXPECT_EQ(Found(Abs("rts-y")), "none"); // absolute: the path is not searched
  Prj::Env::Project_Search_Path Empty;
  EXPECT_EQ(Prj::Env::Get_Runtime_Path(Empty, "rts-x"), nullptr);
}

TEST_F(Queries, TheListOfSources) {
  Model M;
  testing::internal::CaptureStdout();
  Prj::Env::Print_Sources(M.Tree);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "List of Sources:\nend of List of Sources.\n");
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  Spec_And_Body(M, P, L, "pkg");
  M.Tree->Units_HT.Get(N("pkg"))->File_Name(Source_Kind::Spec)->Project = Prj::No_Project;
  testing::internal::CaptureStdout();
  Prj::Env::Print_Sources(M.Tree);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "List of Sources:\n   pkg\n   No project\n      spec: pkg.ads\n"
            "   Project: /prj/p.vqo\n      body: pkg.adb\nend of List of Sources.\n");
}

} // namespace
