// The files of the project environment as the compiler reads them: the
// stand-in compiler driver compiles a main whose withed units lie in
// directories, or under file names, that only the include path file, the
// mapping file or the configuration pragmas file tells it.

#include <string>
#include <vector>

#include "os/process.hpp"
#include "prj_env_files_support.hpp"

namespace {

using namespace Env_Test;
using Prj::Project_Id;
using Prj::Source_Kind;

const std::string Ruz = std::string(ZORV_STAGE_DIR) + "/bin/ruz";

const char *const Hello_Text = "with Greet;\n"
                               "procedure Hello is\n"
                               "begin\n"
                               "   Greet.Say;\n"
                               "end Hello;\n";
const char *const Greet_Spec = "package Greet is\n"
                               "   procedure Say;\n"
                               "end Greet;\n";
const char *const Greet_Body = "with Ada.Text_IO;\n"
                               "package body Greet is\n"
                               "   procedure Say is\n"
                               "   begin\n"
                               "      Ada.Text_IO.Put_Line (\"hello\");\n"
                               "   end Say;\n"
                               "end Greet;\n";

class Through_The_Compiler : public Env_Files_Test {
protected:
  void SetUp() override {
    Env_Files_Test::SetUp();
    // Skipping in SetUp keeps the test body from running, while TearDown still runs and restores
    // what the base SetUp changed.
    if (!fs::exists(Ruz))
      GTEST_SKIP() << "the stand-in compiler driver is not staged: " << Ruz;
    // Compile makes obj the current directory, and fs::current_path throws for a directory that
    // does not exist.
    fs::create_directories(Root / "obj");
  }

  // The main project "main" (its sources in src/main) importing "lib",
  // whose sources the caller places.
  struct Closure {
    Project_Id Main, Lib;
    // Kept so that a test can change lib's naming scheme and register sources under that same
    // language.
    Prj::Language_Ptr Lib_Ada;
  };
  // Lib_Dir is recorded as a source directory but not created, so a test may pass a name that has
  // no directory behind it.
  Closure Make(Model &M, const std::string &Lib_Dir) {
    Closure K{M.Project("main"), M.Project("lib"), nullptr};
    Model::Import(K.Main, K.Lib);
    Write("src/main/hello.adb", Hello_Text);
    Source_Dirs(M, K.Main, {Abs("src/main") + "/"});
    Source_Dirs(M, K.Lib, {Abs(Lib_Dir) + "/"});
    Object_Dir(K.Main, Abs("obj") + "/");
    Object_Dir(K.Lib, Abs("obj") + "/");
    const Prj::Source_Id Main_Source = M.Source(K.Main, Ada(K.Main), "hello.adb");
    M.Unit("hello", Main_Source);
    // Replaces the path the model gave the source by its real place under Root, so that generated
    // files name something the driver can open.
    At(M, Main_Source, Abs("src/main/hello.adb"));
    K.Lib_Ada = Ada(K.Lib);
    return K;
  }

  // A source of unit Unit in lib, written at Dir/File.
  void Lib_Source(Model &M, const Closure &K, const std::string &Unit, const std::string &Dir,
                  const std::string &File, Source_Kind Kind, const std::string &Contents) {
    Write(Dir + "/" + File, Contents);
    // Kind is passed in because a name such as greeting-spec.txt does not tell a spec from a body.
    // The id returned here is what Unit and At work on, so the source is registered first.
    const Prj::Source_Id S = M.Source(K.Lib, K.Lib_Ada, File, Kind);
    M.Unit(Unit, S);
    At(M, S, Abs(Dir + "/" + File));
  }

  // Compiles the main in obj with the extra switches; the outcome and the
  // library information file written.
  bool Compile(const std::vector<std::string> &Switches, std::string &Ali,
               const std::vector<Os::Environment_Change> &Env = {}) {
    // A failed run must not leave the previous run's file to be read: Read gives an empty string
    // for a missing file, so Ali is then empty.
    fs::remove(Root / "obj" / "hello.ali");
    std::vector<std::string> Argv{Ruz, "-c"};
    Argv.insert(Argv.end(), Switches.begin(), Switches.end());
    Argv.push_back(Abs("src/main/hello.adb"));
    Os::Process_Options O;
    O.Environment_Changes = Env;
    O.Stderr_File = Abs("obj/errors.txt");
    // No switch tells the driver where to put its output, so it is run inside obj, where hello.ali
    // is then read. The current directory belongs to the whole process and is set back to Root
    // right after the run; the paths built with Abs do not depend on it.
    fs::current_path(Root / "obj");
    const Os::Run_Result R = Os::Run_Process(Ruz, Argv, O);
    fs::current_path(Root);
    Ali = Read(Abs("obj/hello.ali"));
    Errors = Read(Abs("obj/errors.txt"));
    // The status counts only if the process started, so a driver that could not be run gives false
    // just as a failed compilation does.
    return R.Start && R.Wait.Status.Success();
  }

  // A dependency line of the library information file names the file.
  static bool Depends_On(const std::string &Ali, const std::string &File) {
    // The newline ties the match to the start of a line and the blank ends the name: greet.ads is
    // searched as "D greet.ads " and does not match a longer name that begins alike.
    return Ali.find("\nD " + File + " ") != std::string::npos;
  }

  std::string Errors;
};

TEST_F(Through_The_Compiler, TheIncludePathFileNamesTheSourceDirectoriesOfTheClosure) {
  Model M;
  const Closure K = Make(M, "src/lib");
  Lib_Source(M, K, "greet", "src/lib", "greet.ads", Source_Kind::Spec, Greet_Spec);
  Lib_Source(M, K, "greet", "src/lib", "greet.adb", Source_Kind::Impl, Greet_Body);
  // Sets ADA_PRJ_INCLUDE_FILE in this process, and the driver inherits it. The first Compile
  // passes no switch, so nothing on the command line names src/lib.
  Prj::Env::Set_Ada_Paths(K.Main, M.Tree, true, true, true);
  std::string Ali;
  EXPECT_TRUE(Compile({}, Ali)) << Errors;
  EXPECT_TRUE(Depends_On(Ali, "greet.ads")) << Ali;
  // Without the file the unit is not found.
  EXPECT_FALSE(Compile({}, Ali, {{"ADA_PRJ_INCLUDE_FILE", std::nullopt}}));
}

TEST_F(Through_The_Compiler, TheMappingFileNamesEveryFileAndItsPlace) {
  Model M;
  // The directory "nowhere" is not created and Set_Ada_Paths is not called, which leaves the
  // mapping file as the one pointer to lib's sources.
  const Closure K = Make(M, "nowhere");
  // Neither the directory nor the file names follow any rule.
  Lib_Source(M, K, "greet", "hidden/one", "greeting-spec.txt", Source_Kind::Spec, Greet_Spec);
  Lib_Source(M, K, "greet", "hidden/two", "greeting-body.txt", Source_Kind::Impl, Greet_Body);
  Types::Path_Name_Type Mapping = Types::No_Path;
  Prj::Env::Create_Mapping_File(K.Main, N("ada"), M.Tree, Mapping);
  std::string Ali;
  EXPECT_TRUE(Compile({"-zorvem=" + Text(Mapping)}, Ali)) << Errors;
  EXPECT_TRUE(Depends_On(Ali, "greeting-spec.txt")) << Ali;
  EXPECT_FALSE(Compile({}, Ali));
}

TEST_F(Through_The_Compiler, ThePragmasFileGivesNamingSchemesAndQuotedExceptions) {
  Model M;
  const Closure K = Make(M, "src/lib");
  Prj::Lang_Naming_Data &Nd = K.Lib_Ada->Config.Naming_Data;
  Nd.Spec_Suffix = F(".1.ada");
  Nd.Body_Suffix = F(".2.ada");
  Nd.Separate_Suffix = F(".2.ada");
  Nd.Dot_Replacement = F("__");
  // Overwrites the text Make wrote; the registered source keeps its name and path.
  Write("src/main/hello.adb", "with Odd;\n"
                              "with Greet.Inner;\n"
                              "procedure Hello is\n"
                              "begin\n"
                              "   Greet.Inner.Say (Odd.Value);\n"
                              "end Hello;\n");
  Lib_Source(M, K, "greet", "src/lib", "greet.1.ada", Source_Kind::Spec,
             "package Greet is\nend Greet;\n");
  Lib_Source(M, K, "greet.inner", "src/lib", "greet__inner.1.ada", Source_Kind::Spec,
             "package Greet.Inner is\n   procedure Say (N : Integer);\nend Greet.Inner;\n");
  // The name does not fit the .1.ada scheme, so it has to be given for this unit by itself, and
  // its quote must be doubled inside an Ada string literal.
  Lib_Source(M, K, "odd", "src/lib", "odd\"quote.ads", Source_Kind::Spec,
             "package Odd is\n   Value : constant Integer := 3;\nend Odd;\n");
  M.Tree->Units_HT.Get(N("odd"))->File_Name(Source_Kind::Spec)->Naming_Exception =
      Prj::Naming_Exception_Type::Yes;
  Prj::Env::Set_Ada_Paths(K.Main, M.Tree, true, true, true);
  Prj::Env::Create_Config_Pragmas_File(K.Main, M.Tree);
  const std::string Pragmas = Text(K.Main->Config_File_Name);
  std::string Ali;
  EXPECT_TRUE(Compile({"-zorvec=" + Pragmas}, Ali)) << Errors << Read(Pragmas);
  EXPECT_TRUE(Depends_On(Ali, "greet__inner.1.ada")) << Ali;
  EXPECT_TRUE(Depends_On(Ali, "odd\"quote.ads")) << Ali;
  // The include path variable is still set for this run, so the directory is known and what is
  // lacking is the file names.
  EXPECT_FALSE(Compile({}, Ali));
}

} // namespace
