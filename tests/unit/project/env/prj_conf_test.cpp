// The configuration step on small trees parsed and evaluated here: the
// runtimes and switches it reads from the user's project, the merge of a
// configuration project (the built-in one and a parsed one) into every
// project, and the compiler roots of the second parse.
//
// The runtime table lives for the whole process, as in a tool; CTest runs
// every test in a process of its own, and the tests use languages of their
// own where they can.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "project/env/prj_conf.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_com.hpp"
#include "project/parser/prj_part.hpp"
#include "project/proc/prj_proc.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/sinput.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the configuration step on small project files that each test writes into a directory of its
// own. Load parses and evaluates the user's project, Configure then obtains a configuration
// project and merges it into the loaded tree, and the small query helpers read the merged
// attributes back as strings. Load must come before Configure and before those helpers, which all
// work on the tree it leaves in the fixture. Names are compared by their interned ids, so lookups
// use the lower-case spelling. Two tests skip this path and call the default configuration builder
// and the compiler root search directly.
Types::Name_Id N(std::string_view S) {
  return Namet::Name_Find(S);
}

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Installed as the project manager's failure procedure, so that a reported failure leaves the code
// under test as an exception and fails the running test.
void Raise_Failure(std::string_view M) {
  throw Failure(std::string(M));
}

class Conf_Test : public ::testing::Test {
protected:
  void SetUp() override {
    // These tables are shared by the whole process, so they are set up only by the first test; the
    // project manager's own state is reset for each one below.
    static bool Started = false;
    if (!Started) {
      Snames::Initialize();
      Csets::Initialize();
      Stringt::Initialize();
      Uintp::Initialize();
      Urealp::Initialize();
      Sinput::Initialize();
      Started = true;
    }
    Prj::Initialize(Prj::No_Project_Tree);
    Saved_Dir = fs::current_path();
    const auto *I = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named after the suite and the test, so tests running at the same time do
    // not share files. It is emptied before use and left in place afterwards.
    Root = fs::path(ZORV_TEST_BINARY_DIR) / (std::string(I->test_suite_name()) + "." + I->name());
    fs::remove_all(Root);
    fs::create_directories(Root);
    // Relative names in Write, Load and the project files all resolve against this directory.
    fs::current_path(Root);
    Saved_Fail = Prj::Com::Fail;
    Prj::Com::Fail = &Raise_Failure;
  }
  void TearDown() override {
    Prj::Com::Fail = Saved_Fail;
    // Verbosity and output redirection are process-wide. Resetting them here also covers a test
    // left early by an exception, whose output callback would otherwise refer to a dead local
    // string.
    Prj::Current_Verbosity = Prj::Verbosity::Default;
    Output::Cancel_Special_Output();
    // The tree stays null in tests that never call Load.
    if (Tree)
      Prj::Free(Tree);
    Prj::Tree::Free(Node_Tree);
    Prj::Tree::Free(Env);
    fs::current_path(Saved_Dir);
  }

  static void Write(const std::string &Name, std::string_view Text) {
    // A bare name such as "p.vqo" has an empty parent path, so "." stands in for it; "one/one.vqo"
    // creates "one".
    fs::create_directories(fs::path(Name).parent_path().empty() ? "."
                                                                : fs::path(Name).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the parser opens the file.
    std::ofstream(Name) << Text;
  }

  // Parses and evaluates File (phase 1); the root project.
  Prj::Project_Id Load(const std::string &File) {
    // Two trees are built: the node tree holds the syntax that the parser produces, and Tree holds
    // the evaluated projects. Each must be initialized before its step fills it.
    Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
    Prj::Tree::Initialize(Node_Tree);
    Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
    Prj::Env::Initialize_Default_Project_Path(Env.Project_Path, "-");
    const auto Node = Prj::Part::Parse(Node_Tree, File, Prj::Part::Errout_Mode::Always_Finalize,
                                       nullptr, false, Os::Get_Current_Dir(), false, Env, "-");
    EXPECT_NE(Node, Prj::Tree::Empty_Node) << File;
    User_Node = Node;
    Tree = Prj::New_Project_Tree(true);
    Prj::Initialize(Tree);
    bool Success = false;
    Prj::Proc::Process_Project_Tree_Phase_1(Tree, Project, nullptr, Success, Node, Node_Tree, Env,
                                            true, nullptr);
    EXPECT_TRUE(Success);
    return Project;
  }

  // The configuration step on the loaded tree, then the merge.
  Prj::Project_Id Configure(std::string_view Config_File_Name, Prj::Conf::Config_File_Hook Hook,
                            std::string_view Target = "") {
    // Stays No_Project unless the step supplies a configuration. The configuration comes from the
    // named file or, when none is read, from the nodes that Hook builds.
    Prj::Project_Id Config = Prj::No_Project;
    Types::String_Ptr Path;
    bool Generated = false;
    Prj::Conf::Get_Or_Create_Configuration_File(Project, Project, Tree, Node_Tree, Env, false,
                                                Config_File_Name, false, Target, "", nullptr,
                                                Config, Path, Generated, Hook);
    EXPECT_FALSE(Generated);
    // Getting the configuration does not yet change the user's projects; this merge does, so
    // attributes are to be checked only after it.
    Prj::Conf::Apply_Config_File(Config, Tree);
    return Config;
  }

  // The text of a single value, or "<undeclared>".
  std::string Single(const Prj::Variable_Value &V) const {
    // A value flagged as default counts as undeclared. This keeps a declared empty string, which
    // gives "", apart from an attribute nobody set.
    if (V.Kind != Prj::Variable_Kind::Single || V.Default)
      return "<undeclared>";
    return std::string(Namet::Name_Spelling(V.Value));
  }
  std::vector<std::string> List(const Prj::Variable_Value &V) const {
    std::vector<std::string> R;
    // List elements live in a shared table and are chained by index through Next, with Nil_String
    // as the end, so an empty list gives an empty vector.
    for (Prj::String_List_Id S = V.Values; S != Prj::Nil_String;
         S = Tree->Shared->String_Elements[S].Next)
      R.emplace_back(Namet::Name_Spelling(Tree->Shared->String_Elements[S].Value));
    return R;
  }
  Prj::Variable_Value Attribute(Prj::Project_Id P, std::string_view Name) const {
    return Prj::Util::Value_Of(N(Name), Prj::Util::In_Variables{P->Decl.Attributes}, Tree->Shared);
  }
  Prj::Package_Id Package(Prj::Project_Id P, std::string_view Name) const {
    return Prj::Util::Value_Of(N(Name), Prj::Util::In_Packages{P->Decl.Packages}, Tree->Shared);
  }
  Prj::Variable_Value Element(Prj::Project_Id P, std::string_view Pkg, std::string_view Array,
                              std::string_view Index) const {
    return Prj::Util::Value_Of(N(Index), 0, N(Array), Prj::Util::In_Package{Package(P, Pkg)},
                               Tree->Shared);
  }
  // The indexes of an array of a package, in list order.
  std::vector<std::string> Indexes(Prj::Project_Id P, std::string_view Pkg,
                                   std::string_view Array) const {
    // The package must exist in P, because its id is used at once to index the package table.
    std::vector<std::string> R;
    const auto &S = *Tree->Shared;
    for (Prj::Array_Element_Id E = Prj::Util::Value_Of(
             N(Array), Prj::Util::In_Arrays{S.Packages[Package(P, Pkg)].Decl.Arrays}, &S);
         E != Prj::No_Array_Element; E = S.Array_Elements[E].Next)
      R.emplace_back(Namet::Name_Spelling(S.Array_Elements[E].Index));
    return R;
  }
  // Searches the tree's own project list, comparing ids; gives No_Project if no project has the
  // name.
  Prj::Project_Id Named(std::string_view Name) const {
    for (Prj::Project_List L = Tree->Projects; L; L = L->Next)
      if (L->Project->Name == N(Name))
        return L->Project;
    return Prj::No_Project;
  }

  fs::path Root, Saved_Dir;
  Prj::Com::Fail_Procedure Saved_Fail = nullptr;
  Prj::Tree::Project_Node_Tree_Ref Node_Tree = nullptr;
  Prj::Tree::Environment Env;
  Prj::Tree::Project_Node_Id User_Node = Prj::Tree::Empty_Node;
  Prj::Project_Tree_Ref Tree = nullptr;
  Prj::Project_Id Project = Prj::No_Project;
};

// ---------------------------------------------------------------------------
// What the configuration step reads of the user's project

TEST_F(Conf_Test, RuntimeSwitchesOfTheBuilderPackage) {
  // The switches cover each form: no language, which means Ada, a named language, an empty name,
  // no "=", and no language before the "=".
  Write("p.vqo", R"(project P is
   package Builder is
      for Switches (others) use ("--RTS=foo", "--RTS:ada=bar", "--RTS:C=rt", "--RTS:d=",
                                 "--RTS:e", "--RTS:=x", "--RTS=", "--config=ignored.cvqo");
   end Builder;
end P;
)");
  Load("p.vqo");
  // Switches are scanned only while no runtime is recorded, so an entry left over from elsewhere
  // would make the checks below meaningless.
  ASSERT_FALSE(Prj::Conf::Runtime_Name_Set_For(Snames::Name_Ada)) << "table filled before";
  // "/": no file is looked for, so the "--config=" switch has no effect.
  Configure(Prj::Conf::No_Configuration_File, &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
  // The first switch for a language wins: "--RTS:ada=bar" and the later "--RTS=" do not replace
  // "foo".
  EXPECT_EQ(Prj::Conf::Runtime_Name_For(Snames::Name_Ada), "foo");
  // The switch spells the language "C"; it is recorded in lower case.
  EXPECT_EQ(Prj::Conf::Runtime_Name_For(N("c")), "rt");
  // "--RTS:d=" records an empty name, which still counts as set, whereas "--RTS:e" without "="
  // records nothing.
  EXPECT_TRUE(Prj::Conf::Runtime_Name_Set_For(N("d")));
  EXPECT_EQ(Prj::Conf::Runtime_Name_For(N("d")), "");
  EXPECT_FALSE(Prj::Conf::Runtime_Name_Set_For(N("e")));
  EXPECT_FALSE(Prj::Conf::Runtime_Name_Set_For(N("")));
}

TEST_F(Conf_Test, RuntimeAttributesAlongTheExtensionChain) {
  // "X1" here and "x1" in the extending project are the same index, since language names ignore
  // case.
  Write("base.vqo", "project Base is\n   for Runtime (\"X1\") use \"base\";\n"
                    "   for Runtime (\"x3\") use \"from-base\";\nend Base;\n");
  Write("ext.vqo", R"(project Ext extends "base.vqo" is
   for Runtime ("x1") use "ext";
   package Builder is
      for Default_Switches ("ada") use ("--RTS:x2=sw");
   end Builder;
end Ext;
)");
  Load("ext.vqo");
  Configure(Prj::Conf::No_Configuration_File, &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
  // The extending project's value wins over the one it inherits, while "x3", declared only in the
  // base, is still found.
  EXPECT_EQ(Prj::Conf::Runtime_Name_For(N("x1")), "ext");
  EXPECT_EQ(Prj::Conf::Runtime_Name_For(N("x3")), "from-base");
  // The table was not empty when the switches were scanned.
  EXPECT_FALSE(Prj::Conf::Runtime_Name_Set_For(N("x2")));
}

TEST_F(Conf_Test, ToolRunsNeverReadAConfigurationFile) {
  Write("p.vqo", "project P is\nend P;\n");
  Write("default.cvqo",
        "configuration project Default is\n   for Target use \"file\";\nend Default;\n");
  // The variable names a file that exists and declares Target "file", so reading it would make the
  // last check see "file" rather than "".
  Os::Setenv("VQO_CONFIG", "default.cvqo");
  Load("p.vqo");
  const Prj::Project_Id Config =
      Configure(Prj::Conf::No_Configuration_File, &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
  Os::Unsetenv("VQO_CONFIG");
  // "_auto" is the name of the project built in memory.
  EXPECT_EQ(Config->Name, N("_auto"));
  EXPECT_EQ(Single(Attribute(Project, "target")), "");
}

// ---------------------------------------------------------------------------
// The merge

TEST_F(Conf_Test, DefaultConfigurationFillsWhatTheUserLeftOut) {
  Write("q.vqo", R"(project Q is
   package Naming is
      for Spec_Suffix ("c") use ".h";
   end Naming;
end Q;
)");
  Write("p.vqo", R"(with "q.vqo";
project P is
   for Default_Language use "c";
   for Target use "mine";
   package Naming is
      for Spec_Suffix ("ada") use ".spec";
   end Naming;
end P;
)");
  Load("p.vqo");
  const Prj::Project_Id Config =
      Configure(Prj::Conf::No_Configuration_File, &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
  const Prj::Project_Id Q = Named("q");
  ASSERT_NE(Q, Prj::No_Project);

  // The merge works per attribute: P keeps the language it declares, while Q, which declares none,
  // gets the configuration's.
  EXPECT_EQ(Single(Attribute(Project, "default_language")), "c");
  EXPECT_EQ(Single(Attribute(Q, "default_language")), "ada");
  EXPECT_EQ(Single(Attribute(Project, "target")), "mine");
  EXPECT_EQ(Single(Attribute(Q, "target")), "");
  EXPECT_EQ(Single(Attribute(Q, "library_auto_init_supported")), "true");
  // The built-in configuration does not declare this attribute, so the merge has nothing to add.
  EXPECT_EQ(Single(Attribute(Q, "library_support")), "<undeclared>");

  // Arrays merge per index: P's own "ada" spec suffix stays, and the body suffix it lacks is
  // filled in.
  EXPECT_EQ(Single(Element(Project, "naming", "spec_suffix", "ada")), ".spec");
  EXPECT_EQ(Single(Element(Project, "naming", "body_suffix", "ada")), ".adb");
  // P has no Compiler package at all, so the whole package comes from the configuration.
  EXPECT_EQ(Single(Element(Project, "compiler", "driver", "ada")), "ruz");
  EXPECT_EQ(Single(Element(Project, "compiler", "dependency_kind", "ada")), "ALI_File");
  EXPECT_EQ(Single(Element(Q, "naming", "spec_suffix", "ada")), ".ads");
  // Q declared only "c"; the added element stands before it.
  EXPECT_THAT(Indexes(Q, "naming", "spec_suffix"), ElementsAre("ada", "c"));

  // The configuration project is in the tree and is not merged into itself.
  bool Listed = false;
  for (Prj::Project_List L = Tree->Projects; L; L = L->Next)
    Listed |= L->Project == Config;
  EXPECT_TRUE(Listed);
  EXPECT_EQ(Single(Attribute(Config, "default_language")), "ada");
  // Q's "c" element must not have leaked into the configuration's own array.
  EXPECT_THAT(Indexes(Config, "naming", "spec_suffix"), ElementsAre("ada"));
}

TEST_F(Conf_Test, ParsedConfigurationListsComeFirst) {
  // The empty exclusion list, the package that P lacks and the index "c" that only one side
  // declares each exercise a different case of the merge.
  Write("conf.cvqo", R"(configuration project Conf is
   for Languages use ("ada", "asm");
   for Excluded_Source_Files use ();
   package Compiler is
      for Leading_Required_Switches ("ada") use ("-conf1", "-conf2");
      for Default_Switches ("c") use ("-O1");
   end Compiler;
   package Binder is
      for Default_Switches ("ada") use ("-b");
   end Binder;
end Conf;
)");
  Write("p.vqo", R"(project P is
   for Languages use ("c");
   for Excluded_Source_Files use ("x.adb");
   package Compiler is
      for Leading_Required_Switches ("ada") use ("-user");
      for Leading_Required_Switches ("c") use ("-c");
   end Compiler;
end P;
)");
  Load("p.vqo");
  const Prj::Project_Id Config = Configure("conf.cvqo", nullptr);
  ASSERT_NE(Config, Prj::No_Project);
  // A list is not replaced but extended: ("ada", "asm") followed by the user's ("c") gives all
  // three, in that order.
  EXPECT_THAT(List(Attribute(Project, "languages")), ElementsAre("ada", "asm", "c"));
  // The configuration's empty list adds nothing and does not clear the user's.
  EXPECT_THAT(List(Attribute(Project, "excluded_source_files")), ElementsAre("x.adb"));
  EXPECT_THAT(List(Element(Project, "compiler", "leading_required_switches", "ada")),
              ElementsAre("-conf1", "-conf2", "-user"));
  EXPECT_THAT(List(Element(Project, "compiler", "leading_required_switches", "c")),
              ElementsAre("-c"));
  EXPECT_THAT(List(Element(Project, "compiler", "default_switches", "c")), ElementsAre("-O1"));
  EXPECT_THAT(List(Element(Project, "binder", "default_switches", "ada")), ElementsAre("-b"));
  // The configuration's own lists are untouched.
  EXPECT_THAT(List(Attribute(Config, "languages")), ElementsAre("ada", "asm"));
  EXPECT_THAT(List(Element(Config, "compiler", "leading_required_switches", "ada")),
              ElementsAre("-conf1", "-conf2"));
}

TEST_F(Conf_Test, AggregatedTreesReceiveTheConfiguration) {
  Write("one/one.vqo", "project One is\nend One;\n");
  Write("agg.vqo",
        "aggregate project Agg is\n   for Project_Files use (\"one/one.vqo\");\nend Agg;\n");
  Load("agg.vqo");
  Configure(Prj::Conf::No_Configuration_File, &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
  EXPECT_EQ(Single(Attribute(Project, "default_language")), "ada");
  ASSERT_NE(Project->Aggregated_Projects, nullptr);
  // The aggregated project is reached through the aggregate's own list. Its attributes can still
  // be read with the fixture's helper because both trees use the same shared tables.
  const Prj::Project_Id One = Project->Aggregated_Projects->Project;
  ASSERT_NE(One, Prj::No_Project);
  EXPECT_EQ(Single(Attribute(One, "default_language")), "ada");
}

TEST_F(Conf_Test, DefaultConfigurationIsBuiltOnceAndPrintedAtHighVerbosity) {
  Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Node_Tree);
  // Any value other than Empty_Node means a configuration already exists. The node tree is still
  // empty, so 7 names no node, and the function must return without looking at it or creating any.
  Prj::Tree::Project_Node_Id Given = 7;
  Prj::Conf::Add_Default_Zorv_Naming_Scheme(Given, Node_Tree);
  EXPECT_EQ(Given, 7);
  EXPECT_EQ(Node_Tree->Project_Nodes.Last(), 0);

  std::string Out;
  Output::Set_Special_Output([&](std::string_view S) { Out += S; });
  // At high verbosity the builder also prints the project it has made, which is captured here for
  // the checks below.
  Prj::Current_Verbosity = Prj::Verbosity::High;
  Prj::Tree::Project_Node_Id Built = Prj::Tree::Empty_Node;
  Prj::Conf::Add_Default_Zorv_Naming_Scheme(Built, Node_Tree);
  Output::Cancel_Special_Output();
  ASSERT_NE(Built, Prj::Tree::Empty_Node);
  EXPECT_EQ(Prj::Tree::Project_Qualifier_Of(Built, Node_Tree),
            Prj::Project_Qualifier::Configuration);
  EXPECT_THAT(Out, HasSubstr("Automatically generated (in-memory) config file\n"));
  EXPECT_THAT(Out, HasSubstr("for Driver (\"ada\") use \"ruz\";"));
  EXPECT_THAT(Out, HasSubstr("for Casing use \"lowercase\";"));
  EXPECT_THAT(Out, Not(HasSubstr("Library_Support")));
}

// ---------------------------------------------------------------------------
// Compiler roots

TEST_F(Conf_Test, CompilerRootsOfTheLanguagesDrivers) {
  fs::create_directories(Root / "inst/bin");
  Write("inst/bin/mydrv", "#!/bin/sh\n");
  // The driver is given by bare name and found through PATH, so the file has to be executable.
  fs::permissions(Root / "inst/bin/mydrv", fs::perms::owner_all);
  const std::string Saved_Path = Os::Getenv_Or_Empty("PATH");
  // PATH holds only this directory, so drivers installed on the machine cannot affect the result.
  Os::Setenv("PATH", (Root / "inst/bin").string());
  Opt::Target_Value = std::make_shared<std::string>("tgt");
  Prj::Conf::Set_Runtime_For(N("lfpp_rel"), "rt");
  Prj::Conf::Set_Runtime_For(N("lfpp_abs"), "/abs/rt");

  Prj::Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Standard);
  // Adds at the head of the list, so the languages are visited in the reverse of the order of
  // these calls. An empty driver becomes No_File.
  auto Add = [&](std::string_view Lang, std::string_view Driver) {
    auto *L = new Prj::Language_Data;
    L->Name = N(Lang);
    L->Config.Compiler_Driver = Driver.empty() ? Types::No_File : N(Driver);
    L->Next = P->Languages;
    P->Languages = L;
  };
  // Taken from the head of the list: the last added first.
  Add("lfpp_abs", "/usr/local/bin/drv");
  Add("lfpp_rel", "mydrv");
  // Gives no root, because the driver's directory is not named "bin". The next two give none
  // either: one has no driver and the other is not on PATH.
  Add("lfpp_nobin", "/opt/x/lib/drv");
  Add("lfpp_none", "");
  Add("lfpp_missing", "nosuchdriver");
  int State = 3;
  Prj::Conf::Look_For_Project_Paths(P, nullptr, State);
  // Restored before the checks, so a failed one cannot leave the process with the narrowed PATH.
  Os::Setenv("PATH", Saved_Path);
  // The search leaves the caller's state value as it was.
  EXPECT_EQ(State, 3);

  std::vector<std::pair<std::string, std::vector<std::string>>> Roots;
  // Walks the global list of roots and collects each root with its runtime directories.
  for (auto *R = Prj::Conf::First_Compiler_Root.get(); R; R = R->Next.get()) {
    Roots.push_back({R->Root, {}});
    for (auto *Rt = R->Runtimes.get(); Rt; Rt = Rt->Next.get())
      Roots.back().second.push_back(Rt->Root);
  }
  using Root_Entry = std::pair<std::string, std::vector<std::string>>;
  // The root is the driver's path without "/bin/" and the file name. An absolute runtime is kept
  // as it is, while a relative one is placed under the root and the target: "inst", "tgt" and "rt"
  // give "inst/tgt/rt". New roots go to the head, so "/usr/local", visited last, comes first.
  EXPECT_THAT(Roots,
              ElementsAre(Root_Entry{"/usr/local", {"/abs/rt"}},
                          Root_Entry{(Root / "inst").string(), {(Root / "inst/tgt/rt").string()}}));
  // The list is global, so it is emptied here to keep these roots out of later searches.
  Prj::Conf::First_Compiler_Root.reset();
  Prj::Free(P);
}

} // namespace
