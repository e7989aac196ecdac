// Paths, installation prefix, external assignments, directories of a
// project closure and the program end of the project-aware tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build/util/makeutl.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"

namespace fs = std::filesystem;

namespace {

using Types::String_Ptr;

// Keeps the message of the latest Record_Failure call. It stays set until a test clears it, so an
// empty text means no failure only after a clear.
std::string Last_Failure;
// Stands in for Do_Fail and returns normally, so Ensure_Absolute_Path comes back and the switch
// can be inspected after a reported failure. The view is copied because its text need not outlive
// the call.
void Record_Failure(std::string_view Message) { Last_Failure = std::string(Message); }

struct Ensure_Case {
  const char *Switch;
  const char *Parent;
  // When set, "-Lfoo" and "-Afoo" keep their text and "-A=foo" becomes "-A=/p/foo". The "-aO" form
  // is resolved all the same.
  bool For_Zorvbind;
  // Lets a text without a leading dash be resolved: "main.o" becomes "/p/main.o" with it and stays
  // "main.o" without it. "-O2" and the empty text are unaffected.
  bool Including_Non_Switch;
  // Here only a name holding a slash counts as a path: "--RTS=my/rts" and "-Isub/src" are
  // resolved, while "--RTS=rts" and "-Isrc" stay. Without the flag "--RTS=" is left alone and
  // "-Ifoo" is resolved.
  bool Including_RTS;
  const char *Expected;      // the switch afterwards
  // The empty default means that no report is expected, so the rows for accepted switches can
  // leave it out.
  const char *Failure = ""; // the message given to Do_Fail
};

// A relative path is joined to Parent by a slash even when Parent ends in one: "-Ifoo" with "/p/"
// gives "-I/p//foo". With an empty Parent a relative path is reported and the switch kept, while
// the absolute "-I/abs" passes without a report.
TEST(MakeutlPaths, EnsureAbsolutePath) {
  const Ensure_Case Cases[] = {
      {"-I-", "/p", false, false, false, "-I-"},
      {"-I", "/p", false, false, false, "-I"},
      {"-Ifoo", "/p/", false, false, false, "-I/p//foo"},
      {"-I/usr/include", "/p", false, false, false, "-I/usr/include"},
      {"-Lfoo", "/p", false, false, false, "-L/p/foo"},
      {"-Afoo", "/p", false, false, false, "-A/p/foo"},
      {"-Lfoo", "/p", true, true, false, "-Lfoo"},
      {"-Afoo", "/p", true, true, false, "-Afoo"},
      {"-A=foo", "/p", true, true, false, "-A=/p/foo"},
      {"-aLlib", "/p", false, false, false, "-aL/p/lib"},
      {"-aOobj", "/p", true, false, false, "-aO/p/obj"},
      {"-aIsrc", "/p", false, false, false, "-aI/p/src"},
      {"-aL", "/p", false, false, false, "-aL"},
      {"-aPdir", "/p", false, false, false, "-aPdir"},
      {"-O2", "/p", false, true, false, "-O2"},
      {"--RTS=rts", "/p", false, false, false, "--RTS=rts"},
      {"--RTS=rts", "/p", false, false, true, "--RTS=rts"},
      {"--RTS=my/rts", "/p", false, false, true, "--RTS=/p/my/rts"},
      {"-Isrc", "/p", false, false, true, "-Isrc"},
      {"-Isub/src", "/p", false, false, true, "-I/p/sub/src"},
      {"main.o", "/p", false, true, false, "/p/main.o"},
      {"/abs/main.o", "/p", false, true, false, "/abs/main.o"},
      {"main.o", "/p", false, false, false, "main.o"},
      {"", "/p", false, true, false, ""},
      {"-Ifoo", "", false, false, false, "-Ifoo",
       "relative search path switches (\"-Ifoo\") are not allowed"},
      {"main.o", "", false, true, false, "main.o", "relative paths (\"main.o\") are not allowed"},
      {"-I/abs", "", false, false, false, "-I/abs"},
  };
  for (const Ensure_Case &C : Cases) {
    // Without this the last row, "-I/abs", would still see the message left by the "main.o" row
    // before it.
    Last_Failure.clear();
    String_Ptr Sw = std::make_shared<std::string>(C.Switch);
    // A second handle on the same string. It shows whether Ensure_Absolute_Path gave Sw a new
    // string or wrote into the old one, which other holders may share.
    const String_Ptr Before = Sw;
    Makeutl::Ensure_Absolute_Path(Sw, C.Parent, Record_Failure, C.For_Zorvbind,
                                  C.Including_Non_Switch, C.Including_RTS);
    EXPECT_EQ(*Sw, C.Expected) << C.Switch;
    EXPECT_EQ(*Before, C.Switch) << "the previous string is left as it was";
    EXPECT_EQ(Last_Failure, C.Failure) << C.Switch;
  }
  // A null switch is accepted and stays null; there is nothing to resolve and nothing to allocate.
  String_Ptr Null;
  Makeutl::Ensure_Absolute_Path(Null, "/p", Record_Failure);
  EXPECT_FALSE(Null);
}

// Only Display_Name is filled in, so the result must come from that field. The directory already
// ends in a slash and no second one is added, unlike in Ensure_Absolute_Path.
TEST(MakeutlPaths, AbsolutePathAgainstTheProjectDirectory) {
  Prj::Project_Data P;
  P.Directory.Display_Name = Namet::Name_Find("/prj/dir/");
  EXPECT_EQ(Makeutl::Absolute_Path(Namet::Name_Find("gnat.adc"), &P), "/prj/dir/gnat.adc");
  EXPECT_EQ(Makeutl::Absolute_Path(Namet::Name_Find("/etc/x.adc"), &P), "/etc/x.adc");
}

// The prefix is the directory above one named "bin" in any letter case, written with a trailing
// slash. The whole name has to match, so "sbin" and "libexec" give the empty text, as does a
// program with no directory. Dots are resolved first: "/opt/./tools/../tools/bin/zorvmake" gives
// "/opt/tools/".
TEST(MakeutlPaths, InstallDirectoryOfAProgram) {
  // The expected values rely on this ending in a slash: "sub/bin/zorvmake" must give Cwd followed
  // directly by "sub/".
  const std::string Cwd = Os::Get_Current_Dir();
  struct Case {
    std::string Exec;
    std::string Expected;
  } Cases[] = {
      {"/opt/tools/bin/zorvmake", "/opt/tools/"},
      {"/opt/tools/BIN/zorvmake", "/opt/tools/"},
      {"/opt/tools/Bin/zorvmake", "/opt/tools/"},
      {"/opt/tools/libexec/zorvmake", ""},
      {"/x/sbin/zorvmake", ""},
      {"/opt/./tools/../tools/bin/zorvmake", "/opt/tools/"},
      {"/bin/zorvmake", "/"},
      {"bin/zorvmake", Cwd},
      {"sub/bin/zorvmake", Cwd + "sub/"},
      {"zorvmake", ""},
      {"/zorvmake", ""},
      {"ab/zorvmake", ""},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Makeutl::Install_Directory_Of(C.Exec), C.Expected) << C.Exec;
}

// A command name with a directory is used as it stands; a bare name is looked up in PATH first.
// Both then lead to the directory above "bin", or to the empty text if the lookup finds nothing.
TEST(MakeutlPaths, ExecutablePrefixFromTheCommandOrFromPath) {
  const fs::path Root = fs::path(ZORV_TEST_BINARY_DIR) / "prefix";
  fs::create_directories(Root / "inst/bin");
  const std::string Program = (Root / "inst/bin/zorvfake").string();
  std::ofstream(Program) << "#!/bin/sh\n";
  // Gives the owner execute permission, as a program found through PATH is expected to have.
  fs::permissions(Program, fs::perms::owner_all);
  // PATH belongs to the whole process, so it is put back at the end. The checks in between are
  // EXPECT, not ASSERT, so that a failed one cannot skip the restoring line.
  const std::string Old_Path = Os::Getenv_Or_Empty("PATH");

  char Full[] = "/somewhere/bin/zorvmake";
  char *Argv1[] = {Full, nullptr};
  Os::Initialize_Command_Line(1, Argv1);
  EXPECT_EQ(Makeutl::Executable_Prefix_Path(), "/somewhere/");

  char Bare[] = "zorvfake";
  char *Argv2[] = {Bare, nullptr};
  Os::Initialize_Command_Line(1, Argv2);
  Os::Setenv("PATH", (Root / "inst/bin").string());
  EXPECT_EQ(Makeutl::Executable_Prefix_Path(), (Root / "inst").string() + "/");
  Os::Setenv("PATH", "/nonexistent");
  EXPECT_EQ(Makeutl::Executable_Prefix_Path(), "");
  Os::Setenv("PATH", Old_Path);
}

// The rows fit one rule: after "-X", and inside a matching pair of quotes if there is one, stand
// at least three characters with a "=" that is not the first. So "ab=" is recorded with an empty
// value, while "a=" is too short and "=ab" has no name. An opening quote without its closing one
// is refused.
TEST(MakeutlExternal, AssignmentsAreRecorded) {
  Prj::Ext::External_References Refs;
  Prj::Ext::Initialize(Refs);
  struct Case {
    const char *Argv;
    bool Recorded;
  } Cases[] = {
      {"-Xa=b", true},    {"-Xa=", false},      {"-Xab=", true},   {"-X\"c=d\"", true},
      {"-X\"c=d", false}, {"-X\"=\"", false},   {"-X=ab", false},  {"-Xabc", false},
      {"-X", false},      {"-X\"e=\"", false}, {"-X\"ef=\"", true},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Makeutl::Is_External_Assignment(Refs, C.Argv), C.Recorded) << C.Argv;
  auto Value = [&](const char *Name) {
    const Types::Name_Id V = Prj::Ext::Value_Of(Refs, Namet::Name_Find(Name));
    return V == Types::No_Name ? std::string("<none>") : Namet::Get_Name_String(V);
  };
  EXPECT_EQ(Value("a"), "b");
  EXPECT_EQ(Value("ab"), "");
  EXPECT_EQ(Value("c"), "d");
  EXPECT_EQ(Value("e"), "<none>");
  EXPECT_EQ(Value("ef"), "");

  // Shows that an object with an External member is accepted as well as the table itself. Env
  // holds a copy of Refs, yet the lookup of "f" through Refs finds "g", so copies share their
  // contents.
  struct Environment {
    Prj::Ext::External_References External;
  } Env{Refs};
  EXPECT_TRUE(Makeutl::Is_External_Assignment(Env, "-Xf=g"));
  EXPECT_EQ(Value("f"), "g");
}

// A small tree: Main imports Lib (a library project) and extends Base.
class MakeutlDirectories : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::path(ZORV_TEST_BINARY_DIR) / "dirs";
    // The tests of this fixture use the same folder, so files left by an earlier one are removed
    // first.
    fs::remove_all(Root);
    for (const char *D : {"src1", "src2", "obj_main", "obj_base", "obj_lib", "ali_lib", "src_lib"})
      fs::create_directories(Root / D);
    Tree = Prj::New_Project_Tree(true);
    Prj::Initialize(Tree);
    // "missing" is not created above and "src1" is listed twice, which gives Get_Directories
    // something to leave out.
    Main = Add_Project("main", "obj_main", {"src1", "src2", "missing", "src1"});
    Base = Add_Project("base", "obj_base", {"src2"});
    Lib = Add_Project("lib", "obj_lib", {"src_lib"});
    Lib->Library = true;
    // Differs from obj_lib, so a result shows which of the two directories of the library was
    // taken.
    Lib->Library_ALI_Dir.Display_Name = Dir("ali_lib");
    Main->Extends = Base;
    Main->Imported_Projects = new Prj::Project_List_Element{Lib, false, nullptr};
  }
  void TearDown() override { Prj::Free(Tree); }

  Types::Path_Name_Type Dir(const std::string &Name) {
    return Namet::Name_Find((Root / Name).string());
  }

  Prj::Project_Id Add_Project(const char *Name, const char *Obj,
                              const std::vector<std::string> &Sources) {
    Prj::Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Standard);
    P->Name = Namet::Name_Find(Name);
    P->Path.Name = P->Path.Display_Name = Namet::Name_Find((Root / Name).string() + ".vqo");
    P->Object_Directory.Name = P->Object_Directory.Display_Name = Dir(Obj);
    // One language per project, "ada": Ada_Only() selects these projects and a list holding only
    // "c" selects none.
    P->Languages = new Prj::Language_Data{};
    P->Languages->Name = Namet::Name_Find("ada");
    auto &Elements = Tree->Shared->String_Elements;
    Prj::String_List_Id *Next = &P->Source_Dirs;
    for (const std::string &S : Sources) {
      Elements.Increment_Last();
      Elements[Elements.Last()] = Prj::String_Element{};
      Elements[Elements.Last()].Value = Dir(S);
      *Next = Elements.Last();
      Next = &Elements[Elements.Last()].Next;
    }
    // Each project goes to the front, so the list runs Lib, Base, Main after SetUp.
    Tree->Projects = new Prj::Project_List_Element{P, false, Tree->Projects};
    return P;
  }

  // Copies the last path component of each entry of the global Directories table, in table order
  // and counted from 1. Call it before the next Get_Directories, which replaces the contents.
  std::vector<std::string> Collected() {
    std::vector<std::string> R;
    for (Types::Int J = 1; J <= Makeutl::Directories.Last(); ++J)
      R.push_back(fs::path(Namet::Get_Name_String(Makeutl::Directories[J])).filename().string());
    return R;
  }

  fs::path Root;
  Prj::Project_Tree_Ref Tree = nullptr;
  Prj::Project_Id Main = nullptr, Base = nullptr, Lib = nullptr;
};

// Main gives src1 and src2, Base repeats src2 and Lib adds src_lib. The second call finds no
// project with language "c" and must leave the table empty, so earlier entries may not survive a
// call.
TEST_F(MakeutlDirectories, SourceDirectoriesOnceEachAndOnlyExisting) {
  Makeutl::Get_Directories(Tree, Main, Makeutl::Activity_Type::Compilation, Makeutl::Ada_Only());
  EXPECT_EQ(Collected(), (std::vector<std::string>{"src1", "src2", "src_lib"}));
  Makeutl::Get_Directories(Tree, Main, Makeutl::Activity_Type::Compilation,
                           {Namet::Name_Find("c")});
  EXPECT_TRUE(Collected().empty());
}

TEST_F(MakeutlDirectories, ObjectAndLibraryDirectories) {
  Makeutl::Get_Directories(Tree, Main, Makeutl::Activity_Type::Executable_Binding,
                           Makeutl::Ada_Only());
  EXPECT_EQ(Collected(), (std::vector<std::string>{"obj_main", "obj_base", "ali_lib"}));
  // A stand-alone library takes the object directories along its own
  // extension chain.
  Main->Library = Base->Library = true;
  // If these were used for Main or Base, "ali_lib" would come first in the result. It comes last,
  // which shows that it is the entry of Lib.
  Main->Library_ALI_Dir.Display_Name = Dir("ali_lib");
  Base->Library_ALI_Dir.Display_Name = Dir("ali_lib");
  Makeutl::Get_Directories(Tree, Main, Makeutl::Activity_Type::SAL_Binding, Makeutl::Ada_Only());
  EXPECT_EQ(Collected(), (std::vector<std::string>{"obj_main", "obj_base", "ali_lib"}));
}

// Directories are written in table order, each ended by a newline, including the last. The file is
// read back at once, so its contents must be complete when Write_Path_File returns.
TEST_F(MakeutlDirectories, PathFileHoldsOneDirectoryPerLine) {
  Makeutl::Get_Directories(Tree, Main, Makeutl::Activity_Type::Compilation, Makeutl::Ada_Only());
  const std::string File = (Root / "path.txt").string();
  Makeutl::Write_Path_File(Os::Create_New_File(File));
  std::string Contents;
  ASSERT_TRUE(Os::Read_Whole_File(File, Contents));
  EXPECT_EQ(Contents, (Root / "src1").string() + "\n" + (Root / "src2").string() + "\n" +
                          (Root / "src_lib").string() + "\n");
  // Failing to write ends the program with status 4. The death test runs this in a child process,
  // so the test itself goes on.
  EXPECT_EXIT(Makeutl::Write_Path_File(Os::Invalid_FD), ::testing::ExitedWithCode(4),
              "could not write temporary file");
}

// One project of the tree with the Aggregate_Library qualifier is enough; here it is Base, which
// Main reaches by extension.
TEST_F(MakeutlDirectories, AggregateLibrariesIn) {
  EXPECT_FALSE(Makeutl::Aggregate_Libraries_In(Tree));
  Base->Qualifier = Prj::Project_Qualifier::Aggregate_Library;
  EXPECT_TRUE(Makeutl::Aggregate_Libraries_In(Tree));
}

TEST_F(MakeutlDirectories, ProgramEndDeletesTheTemporaryFilesUnlessKept) {
  static char Name[] = "zorvmake";
  static char *Argv[] = {Name, nullptr};
  Os::Initialize_Command_Line(1, Argv);
  const std::string Temp = (Root / "t.tmp").string();
  const std::string Config = (Root / "c.adc").string();
  // Creates both files and makes them known in two ways: Temp through the shared list of temporary
  // files, Config through the fields of Main. It runs again before the second part because the
  // first exit deletes the files.
  auto Prepare = [&] {
    std::ofstream(Temp) << "x";
    std::ofstream(Config) << "x";
    Prj::Record_Temp_File(Tree->Shared, Namet::Name_Find(Temp));
    Main->Config_File_Name = Namet::Name_Find(Config);
    Main->Config_File_Temp = true;
  };
  Prepare();
  // The exit happens in a child process: its file deletions are visible here, its changes to
  // memory are not. The pattern "^$" demands that nothing is written.
  EXPECT_EXIT(Makeutl::Finish_Program(Tree, Osint::Exit_Code_Type::E_Errors),
              ::testing::ExitedWithCode(5), "^$");
  EXPECT_FALSE(fs::exists(Temp));
  EXPECT_FALSE(fs::exists(Config));

  Prepare();
  // Set before the death test so that the child process sees it. It keeps both files, even when
  // the program ends by a failure.
  Debug::Debug_Flag_N = true;
  EXPECT_EXIT(Makeutl::Fail_Program(Tree, "stopped"), ::testing::ExitedWithCode(4),
              "^zorvmake: stopped\n$");
  Debug::Debug_Flag_N = false;
  EXPECT_TRUE(fs::exists(Temp));
  EXPECT_TRUE(fs::exists(Config));

  // Has the same effect on Temp as the debug flag. The null tree in the next call shows that
  // Finish_Program can end the program with no project loaded.
  Opt::Keep_Temporary_Files = true;
  EXPECT_EXIT(Makeutl::Finish_Program(nullptr, Osint::Exit_Code_Type::E_No_Compile),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(Makeutl::Finish_Program(Tree, Osint::Exit_Code_Type::E_Success),
              ::testing::ExitedWithCode(0), "");
  Opt::Keep_Temporary_Files = false;
  EXPECT_TRUE(fs::exists(Temp));
}

} // namespace

namespace {

TEST(MakeutlProgramEnd, FailureWritesTheCollectedProjectMessagesFirst) {
  static char Name[] = "zorvmake";
  static char *Argv[] = {Name, nullptr};
  Os::Initialize_Command_Line(1, Argv);
  const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "messages";
  fs::create_directories(Dir);
  const std::string File = (Dir / "p.vqo").string();
  std::ofstream(File) << "project P is\nend P;\n";
  Errutil::Initialize();
  const Types::Source_File_Index X = Sinput::C::Load_File(File);
  Errutil::Error_Msg("unknown project", Sinput::Source_First(X) + 8);
  // The pattern has no leading "^", since a directory may stand before "p.vqo". The collected
  // message must come before the line of the program.
  EXPECT_EXIT(Makeutl::Fail_Program(nullptr, "\"p.vqo\" processing failed"),
              ::testing::ExitedWithCode(4),
              "p.vqo:1:09: unknown project\nzorvmake: \"p.vqo\" processing failed\n$");
  // The earlier output took place in a child process, so the message is still pending here. The
  // "^" shows that passing false leaves it unwritten.
  EXPECT_EXIT(Makeutl::Fail_Program(nullptr, "no flush", false), ::testing::ExitedWithCode(4),
              "^zorvmake: no flush\n$");
  // Silences both the final line and the pending project message; the exit status stays 4.
  Opt::No_Exit_Message = true;
  EXPECT_EXIT(Makeutl::Fail_Program(nullptr, "quiet"), ::testing::ExitedWithCode(4), "^$");
  Opt::No_Exit_Message = false;
}

} // namespace
