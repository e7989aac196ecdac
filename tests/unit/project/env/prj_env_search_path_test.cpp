// The project search path: its construction from the command line, the
// environment and the installation, and the lookup of project files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "paths/sdefault.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"

namespace fs = std::filesystem;
using namespace Prj::Env;

namespace {

// Every test starts in a fresh directory of its own, with none of the
// project path variables set.
class SearchPath : public ::testing::Test {
protected:
  // Old_Dir is saved before the directory changes, and the old tree is removed before the new one
  // is made, so that project files left by an earlier run cannot be found by a lookup.
  void SetUp() override {
    Old_Dir = fs::current_path();
    Root = fs::path(ZORV_TEST_BINARY_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(Root);
    fs::create_directories(Root);
    // Relative entries are resolved against the current directory, while Abs builds its names on
    // Root; the expected paths agree only while the two are the same.
    fs::current_path(Root);
    // TearDown does not unset these, so clearing them here keeps the values of one test, or of the
    // caller's environment, out of the next.
    for (const char *V : {"VQO_PROJECT_PATH_FILE", "VQO_PROJECT_PATH", "ADA_PROJECT_PATH"})
      Os::Unsetenv(V);
    Prj::Current_Verbosity = Prj::Verbosity::Default;
  }
  // Puts back the process-wide state even when a test stopped before its own cleanup: verbosity,
  // redirected output and current directory.
  void TearDown() override {
    Prj::Current_Verbosity = Prj::Verbosity::Default;
    Output::Cancel_Special_Output();
    fs::current_path(Old_Dir);
  }

  std::string Abs(const std::string &Name) { return (Root / Name).string(); }

  // Creates missing parent directories first, as an ofstream does not. The content is the same
  // whatever the name, because these lookups go by file name.
  void Touch(const std::string &Name) {
    fs::create_directories(fs::path(Abs(Name)).parent_path());
    std::ofstream(Abs(Name)) << "project X is end X;\n";
  }

  // The installation's entries for the configured target, each after a
  // separator.
  static std::string Defaults(bool With_Target = true) {
    const std::string P = Sdefault::Search_Dir_Prefix() + "../../../../";
    // Nothing is put between the target name and "lib/zorv", so the configured name has to end in
    // a separator itself.
    std::string T = ":" + P + Sdefault::Target_Name();
    std::string D;
    if (With_Target)
      D = T + "lib/zorv" + T + "share/vqo";
    // These two entries do not depend on the target and come last, with share before lib, the
    // reverse of the order in the target's entries.
    return D + ":" + P + "share/vqo:" + P + "lib/zorv";
  }

  // Gives a missing path a readable spelling, so one string comparison serves both for files found
  // and for files not found.
  static std::string Name_Of(Types::Path_Name_Type P) {
    return P == Types::No_Path ? "<none>" : std::string(Namet::Name_Spelling(P));
  }

  fs::path Old_Dir;
  fs::path Root;
};

TEST_F(SearchPath, CommandLineDirectoriesComeAfterTheCurrentOneThenTheInstallation) {
  Project_Search_Path P;
  EXPECT_FALSE(Is_Initialized(P));
  Add_Directories(P, "A");
  // Before initialisation the path starts with a "#" marker and holds the directories as given;
  // adding directories alone does not make it initialised.
  EXPECT_EQ(*P.Path, "#:A");
  Add_Directories(P, "B/../B");
  EXPECT_FALSE(Is_Initialized(P));
  Initialize_Default_Project_Path(P, Sdefault::Target_Name());
  EXPECT_TRUE(Is_Initialized(P));
  // Initialisation puts "." in place of the marker and makes the added directories absolute and
  // normalised: "B/../B" becomes B below the current directory, though neither directory exists.
  EXPECT_EQ(Get_Path(P), ".:" + Abs("A") + ":" + Abs("B") + Defaults());

  // A second initialisation, with any target, changes nothing.
  const std::string Before = Get_Path(P);
  // Set only after the first initialisation, so it would show up in the path if the second one did
  // any work.
  Os::Setenv("VQO_PROJECT_PATH", "/elsewhere");
  Initialize_Default_Project_Path(P, "-");
  EXPECT_EQ(Get_Path(P), Before);
}

// Empty lines and lines starting with two hyphens are skipped. A lone hyphen drops the
// installation entries but does not end the reading, as "/y" after it is still taken.
TEST_F(SearchPath, ProjectPathFileLines) {
  struct Case {
    std::string Contents;
    std::string Expected_After_Dot;
  } Cases[] = {
      {"\n-- a comment\n/x\n", ":/x" + Defaults()},
      {"/x\n-\n/y", ":/x:/y"},          // a single hyphen: no installation entries
      {"-\n", ""},
      {"--\n/x/./y//z\n", ":/x/y/z" + Defaults()},
      {"-x\n", ":" + Abs("-x") + Defaults()}, // one hyphen and more is a directory
  };
  for (const Case &C : Cases) {
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the path is built.
    std::ofstream(Abs("path.txt")) << C.Contents;
    Os::Setenv("VQO_PROJECT_PATH_FILE", Abs("path.txt"));
    // A new path is needed for each case, since one already initialised would ignore the new file.
    Project_Search_Path P;
    Initialize_Default_Project_Path(P, Sdefault::Target_Name());
    EXPECT_EQ(Get_Path(P), ".:" + C.Expected_After_Dot) << C.Contents;
  }
}

TEST_F(SearchPath, LongProjectPathFileLineIsReadInPieces) {
  // The line has 10,005 characters and is read in pieces of 10,000. The first piece is an absolute
  // entry; the other five characters form an entry of their own, which is relative and so lands
  // below the current directory.
  const std::string Long = "/" + std::string(10'004, 'd');
  std::ofstream(Abs("path.txt")) << Long << "\n";
  Os::Setenv("VQO_PROJECT_PATH_FILE", Abs("path.txt"));
  Project_Search_Path P;
  Initialize_Default_Project_Path(P, "-");
  EXPECT_EQ(Get_Path(P), ".::" + Long.substr(0, 10'000) + ":" + Abs(Long.substr(10'000)));
}

TEST_F(SearchPath, UnreadableProjectPathFileWarnsAndGoesOn) {
  std::string Out;
  // The callback refers to Out, so it is cancelled before Out goes out of scope.
  Output::Set_Special_Output([&](std::string_view S) { Out += S; });
  Os::Setenv("VQO_PROJECT_PATH_FILE", Abs("missing.txt"));
  Os::Setenv("ADA_PROJECT_PATH", "/a");
  Project_Search_Path P;
  Initialize_Default_Project_Path(P, "-");
  Output::Cancel_Special_Output();
  EXPECT_EQ(Out, "warning: could not read project path file \"" + Abs("missing.txt") + "\"\n");
  // The unreadable file costs only its own entries; the environment variable is still used.
  EXPECT_EQ(Get_Path(P), ".::/a");
}

TEST_F(SearchPath, EnvironmentVariablesInOrderWithEmptyEntriesSkipped) {
  Os::Setenv("VQO_PROJECT_PATH", "a::-:b");
  Os::Setenv("ADA_PROJECT_PATH", "/c");
  Project_Search_Path P;
  Initialize_Default_Project_Path(P, Sdefault::Target_Name());
  // The empty entry vanishes, while the hyphen is cut out and leaves the separators on both sides,
  // hence the "::" before b. It also drops the installation entries, although a target is given.
  // VQO_PROJECT_PATH comes before ADA_PROJECT_PATH.
  EXPECT_EQ(Get_Path(P), ".::" + Abs("a") + "::" + Abs("b") + ":/c");
}

TEST_F(SearchPath, TargetHyphenKeepsTheEnvironmentButNotTheInstallation) {
  Os::Setenv("ADA_PROJECT_PATH", "/c");
  Project_Search_Path P;
  Initialize_Default_Project_Path(P, "-");
  EXPECT_EQ(Get_Path(P), ".::/c");
}

TEST_F(SearchPath, InstallationEntriesForTargetAndRuntime) {
  const std::string Pre = Sdefault::Search_Dir_Prefix() + "../../../../";
  {
    Project_Search_Path P;
    Initialize_Default_Project_Path(P, "");
    // An empty target leaves only the entries that do not depend on it.
    EXPECT_EQ(Get_Path(P), ".:" + Defaults(false));
  }
  {
    Project_Search_Path P;
    // A plain runtime name is placed below the target's directory, and its entries precede those
    // of the target. The missing separator after "tgt" is supplied.
    Initialize_Default_Project_Path(P, "tgt", "rts");
    const std::string T = ":" + Pre + "tgt/";
    EXPECT_EQ(Get_Path(P), ".:" + T + "rts/lib/zorv" + T + "rts/share/vqo" + T + "lib/zorv" + T +
                               "share/vqo:" + Pre + "share/vqo:" + Pre + "lib/zorv");
  }
  {
    fs::create_directories(Abs("rt/x"));
    Project_Search_Path P;
    // Here the runtime is a path: "rt/x/.." is resolved from the current directory to rt, and its
    // entries lie there and not below the target. The separator already in "tgt/" is not doubled.
    Initialize_Default_Project_Path(P, "tgt/", "rt/x/..");
    const std::string T = ":" + Pre + "tgt/";
    EXPECT_EQ(Get_Path(P), ".::" + Abs("rt") + "/lib/zorv:" + Abs("rt") + "/share/vqo" + T +
                               "lib/zorv" + T + "share/vqo:" + Pre + "share/vqo:" + Pre +
                               "lib/zorv");
  }
}

TEST_F(SearchPath, EmptyPathStaysEmptyAndCopiesLeaveTheCacheBehind) {
  Project_Search_Path P;
  Initialize_Empty(P);
  EXPECT_TRUE(Is_Initialized(P));
  // An empty path counts as initialised, so the default entries are not added to it.
  Initialize_Default_Project_Path(P, Sdefault::Target_Name());
  EXPECT_EQ(Get_Path(P), "");

  Touch("a.vqo");
  Project_Search_Path Q;
  Set_Path(Q, ".");
  EXPECT_EQ(Name_Of(Find_Project(Q, "a", Root.string())), Abs("a.vqo"));
  EXPECT_EQ(Q.Cache.size(), 1u);
  // Copies from the first argument to the second, replacing the empty path of P. The cached answer
  // stays with Q, so P has to search for itself.
  Copy(Q, P);
  EXPECT_EQ(Get_Path(P), ".");
  EXPECT_TRUE(P.Cache.empty());
  // After Free there is neither path nor cache, and using the path throws until it is set again.
  Free(Q);
  EXPECT_FALSE(Q.Path);
  EXPECT_TRUE(Q.Cache.empty());
  EXPECT_THROW(Get_Path(Q), Types::Program_Error);
  EXPECT_THROW(Find_Project(Q, "a", "/"), Types::Program_Error);
}

TEST_F(SearchPath, PrependingPutsDirectoriesFirst) {
  Project_Search_Path P;
  Set_Path(P, ".:/b");
  // The flag puts the directory before everything, even before the "." entry.
  Add_Directories(P, "/a", true);
  EXPECT_EQ(Get_Path(P), "/a:.:/b");
  Add_Directories(P, "/c");
  EXPECT_EQ(Get_Path(P), "/a:.:/b:/c");
}

// The name with the extension is tried before the bare name: "p" gives p.vqo although p exists
// too, and "q" falls back to the bare file. A name with a dot in its last component is tried as it
// stands, and "r" does not find r.x.
TEST_F(SearchPath, NamesAreTriedWithTheExtensionUnlessTheyHaveADot) {
  Touch("dir/p.vqo");
  Touch("dir/p");
  Touch("dir/q");
  Touch("dir/r.x");
  Touch("on_path/s.vqo");
  Touch("on_path/s");
  Touch("v.d/t.vqo");
  Project_Search_Path P;
  Set_Path(P, ".:" + Abs("on_path"));
  // The "." entry stands for this asking directory, not for the current one, which holds none of
  // the files at its top level.
  const std::string Dir = Abs("dir");
  struct Case {
    const char *Name;
    std::string Expected;
  } Cases[] = {
      {"p", Abs("dir/p.vqo")},
      {"q", Abs("dir/q")},
      {"r.x", Abs("dir/r.x")},
      {"r", "<none>"},
      {"s", Abs("on_path/s.vqo")},
      {"s.vqo", Abs("on_path/s.vqo")},
      {"../v.d/t", Abs("v.d/t.vqo")}, // the dot lies in a directory component
      {"../dir/./p", Abs("dir/p.vqo")},
      {"none", "<none>"},
  };
  // A name too long for a file is simply not found; it must not raise an error.
  EXPECT_EQ(Find_Project(P, std::string(5000, 'n'), Dir), Types::No_Path);
  for (const Case &C : Cases)
    EXPECT_EQ(Name_Of(Find_Project(P, C.Name, Dir)), C.Expected) << C.Name;
}

TEST_F(SearchPath, RelativeEntriesAreTakenFromTheCurrentDirectory) {
  Touch("sub/a.vqo");
  Project_Search_Path P;
  Set_Path(P, "sub");
  // The asking directory does not exist, so only the entry "sub", taken from the current
  // directory, can give the answer.
  EXPECT_EQ(Name_Of(Find_Project(P, "a", "/nonexistent")), Abs("sub/a.vqo"));
}

TEST_F(SearchPath, CacheAnswersOnlyForTheDirectoryItWasAskedFrom) {
  Touch("one/common.vqo");
  fs::create_directories(Abs("two"));
  Project_Search_Path P;
  Set_Path(P, ".:" + Abs("lib"));
  EXPECT_EQ(Name_Of(Find_Project(P, "common", Abs("one"))), Abs("one/common.vqo"));
  // The file beside the first project is no answer for the second one.
  EXPECT_EQ(Name_Of(Find_Project(P, "common", Abs("two"))), "<none>");

  // A file along the path is found from both, and then from the cache.
  Touch("lib/shared.vqo");
  EXPECT_EQ(Name_Of(Find_Project(P, "shared", Abs("one"))), Abs("lib/shared.vqo"));
  EXPECT_EQ(Name_Of(Find_Project(P, "shared", Abs("two"))), Abs("lib/shared.vqo"));
  fs::remove(Abs("lib/shared.vqo"));
  // The file is gone from the disk, so this answer can only come from the cache.
  EXPECT_EQ(Name_Of(Find_Project(P, "shared", Abs("two"))), Abs("lib/shared.vqo"));

  // A file of that name beside the asking project wins over the cache.
  Touch("two/shared.vqo");
  EXPECT_EQ(Name_Of(Find_Project(P, "shared", Abs("two"))), Abs("two/shared.vqo"));
  fs::remove(Abs("two/shared.vqo"));
  // The local find has replaced the earlier cached answer: the file is removed again, yet its path
  // is still returned.
  EXPECT_EQ(Name_Of(Find_Project(P, "shared", Abs("two"))), Abs("two/shared.vqo"));
}

TEST_F(SearchPath, AbsoluteNames) {
  Touch("abs.vqo");
  Project_Search_Path P;
  Set_Path(P, ".");
  EXPECT_EQ(Name_Of(Find_Project(P, Abs("missing"), "/")), "<none>");
  // The extension is added to absolute names as well, and neither the search path nor the asking
  // directory matters.
  EXPECT_EQ(Name_Of(Find_Project(P, Abs("abs"), "/")), Abs("abs.vqo"));
  fs::remove(Abs("abs.vqo"));
  // Answered from the cache, since the file was removed just before.
  EXPECT_EQ(Name_Of(Find_Project(P, Abs("abs"), "/")), Abs("abs.vqo"));
}

TEST_F(SearchPath, TracesAtHighVerbosityAndKeepsTheIndentation) {
  Touch("lib/found.vqo");
  Project_Search_Path P;
  Prj::Current_Verbosity = Prj::Verbosity::High;
  // Capturing starts before the first call, because adding directories is traced too.
  testing::internal::CaptureStderr();
  Add_Directories(P, Abs("lib"));
  Initialize_Default_Project_Path(P, "-");
  const Types::Int Level = Prj::Debug_Level;
  EXPECT_EQ(Find_Project(P, "absent", Abs("dir")), Types::No_Path);
  // The search indents its trace, so the level must be restored both when it fails and when it
  // succeeds; otherwise later traces would drift to the right.
  EXPECT_EQ(Prj::Debug_Level, Level);
  EXPECT_NE(Find_Project(P, "found", Abs("dir")), Types::No_Path);
  EXPECT_EQ(Prj::Debug_Level, Level);
  Prj::Current_Verbosity = Prj::Verbosity::Default;
  const std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_NE(Err.find("Adding directories to Project_Path: \"" + Abs("lib") + "\"\n"),
            std::string::npos);
  EXPECT_NE(Err.find("Searching for project \"absent\" in \"" + Abs("dir") + "\"\n"),
            std::string::npos);
  // The file beside the asking project is tried first, with the extension added, even though that
  // directory does not exist.
  EXPECT_NE(Err.find("  Trying " + Abs("dir") + "/absent.vqo\n"), std::string::npos);
  EXPECT_NE(Err.find("  Testing file " + Abs("lib") + "/found.vqo\n"), std::string::npos);
}

} // namespace
