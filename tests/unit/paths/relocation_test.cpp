// Installation prefix detection, relocation of the build-time directories,
// the installed directory-list files and "--RTS=" resolution.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "config/build_config.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/osint.hpp"
#include "paths/relocation.hpp"
#include "paths/sdefault.hpp"

namespace fs = std::filesystem;

namespace {

// Copies the result of update_path into a std::string and frees the C string, which the caller
// owns. Key may be null, and the tests below pass null for a path that takes no key.
std::string Updated(const char *Path, const char *Key) {
  char *R = update_path(Path, Key);
  std::string S(R);
  std::free(R);
  return S;
}

// Gives each test a directory of its own and puts back the process-wide state the tests change:
// the working directory, RUZ_ROOT and the installation found from the command line.
class Relocation : public ::testing::Test {
protected:
  // Absolute and free of links once SetUp has run, so its text can be compared directly with the
  // paths that Osint returns.
  fs::path Dir;
  std::string Old_Cwd;
  std::string Build; // build-time prefix without its final "/"
  void SetUp() override {
    // The test's name is part of the directory name, so two tests do not write into the same tree.
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("reloc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short never reached TearDown, so leftovers are removed before the
    // directory is made again.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // Executable_Prefix follows links to the real file. Without this step a link in the build path
    // would make the expected strings differ from the ones found. The directory has to exist by
    // now, or canonical throws.
    Dir = fs::canonical(Dir);
    Old_Cwd = Os::Get_Current_Dir();
    // A value inherited from the developer's shell would replace the default directories that the
    // tests compare.
    Os::Unsetenv("RUZ_ROOT");
    Build = Build_Config::Prefix;
    // Build_Config::Prefix ends in "/", while get_std_prefix and update_path work with the form
    // without it.
    Build.pop_back();
  }
  void TearDown() override {
    // Leaves Dir before it is deleted, so the process does not stay in a directory that is gone.
    Os::Change_Dir(Old_Cwd);
    Os::Unsetenv("RUZ_ROOT");
    Osint::Reset_Installation_For_Testing();
    std::error_code EC;
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    fs::remove_all(Dir, EC);
  }
  // Makes the process look as if it had been started as Command. The file need not exist: most
  // commands below name none. The reset drops what an earlier query found, so the next query
  // starts from the new name.
  void Run_As(const std::string &Command) {
    char *Argv[] = {const_cast<char *>(Command.c_str()), nullptr};
    Os::Initialize_Command_Line(1, Argv);
    Osint::Reset_Installation_For_Testing();
  }
  // Creates missing parent directories and replaces an existing file. The stream is a temporary,
  // so the text is flushed and the file closed when the statement ends and the next step can read
  // it.
  void Write(const fs::path &P, const std::string &Text) {
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Text;
  }
};

// The prefix is what stands before the last directory whose name begins with "bin" or "lib" in
// either case: "/a/bin/b/lib/tool" gives "/a/bin/b/", and "binaries" counts too. An empty prefix
// means that no installation was recognised, as for "/nowhere/tool" and for the very short
// "/opt/bin/z".
TEST_F(Relocation, InstallDirectoryFromTheProgramFile) {
  struct {
    const char *Command, *Prefix;
  } Cases[] = {{"/opt/x/bin/zorvmake", "/opt/x/"},   {"/opt/x/binaries/zorvmake", "/opt/x/"},
               {"/opt/bin/z", ""},                    {"/opt/LIB/zorv/zorvls", "/opt/"},
               {"/a/bin/b/lib/tool", "/a/bin/b/"},    {"/nowhere/tool", ""}};
  for (auto C : Cases) {
    Run_As(C.Command);
    EXPECT_EQ(Osint::Executable_Prefix(), C.Prefix) << C.Command;
  }
  // Relative names are normalised first; links lead to the real file.
  fs::create_directories(Dir / "inst/bin");
  // Below Dir, the path of the link has neither a "bin" nor a "lib" directory, so the expected
  // prefix can only come from the file the link leads to.
  fs::create_directories(Dir / "elsewhere");
  Write(Dir / "inst/bin/zorvmake", "");
  fs::create_symlink(Dir / "inst/bin/zorvmake", Dir / "elsewhere/zorvmake");
  Os::Change_Dir((Dir / "inst/bin").string());
  Run_As("./zorvmake");
  EXPECT_EQ(Osint::Executable_Prefix(), (Dir / "inst").string() + "/");
  Run_As((Dir / "elsewhere/zorvmake").string());
  EXPECT_EQ(Osint::Executable_Prefix(), (Dir / "inst").string() + "/");
}

// Directories under the build-time prefix move to the place the program was started from; others
// stay. With "/opt/new/bin/zorvmake" the build prefix in front of "lib/ruz/x/" becomes
// "/opt/new/".
TEST_F(Relocation, RelocatePathMovesTheBuildTimeDirectories) {
  Run_As("/opt/new/bin/zorvmake");
  std::string P = Build_Config::Prefix;
  EXPECT_EQ(Osint::Relocate_Path(P, P + "lib/ruz/x/"), "/opt/new/lib/ruz/x/");
  // Does not begin with the build-time prefix, so it comes back unchanged.
  EXPECT_EQ(Osint::Relocate_Path(P, "/other/lib/"), "/other/lib/");
  EXPECT_EQ(Sdefault::Include_Dir_Default_Name(), "/opt/new/lib/ruz/" +
                                                      std::string(Build_Config::Target_Name) +
                                                      "/" + Build_Config::Compiler_Version +
                                                      "/adainclude/");
  EXPECT_EQ(Sdefault::Target_Name(), std::string(Build_Config::Target_Name) + "/");
  // update_path now recognises the new place.
  EXPECT_EQ(std::string(get_std_prefix()), "/opt/new");

  // No installation is found from this name, so the paths keep their build-time form and
  // get_std_prefix is back at the build-time value.
  Run_As("/nowhere/zorvmake");
  EXPECT_EQ(Osint::Relocate_Path(P, P + "lib/"), P + "lib/");
  EXPECT_EQ(std::string(get_std_prefix()), Build);
}

// RUZ_ROOT takes precedence over the place of the program: the expected directory starts with
// "/x", not with "/opt/new".
TEST_F(Relocation, RuzRootRebuildsTheDefaultDirectories) {
  Run_As("/opt/new/bin/zorvmake");
  Os::Setenv("RUZ_ROOT", "/x");
  std::string Expected = "/x/lib/ruz/" + std::string(Build_Config::Target_Name) + "/" +
                         Build_Config::Compiler_Version + "/adainclude/";
  EXPECT_EQ(Osint::Include_Dir_Default_Prefix(), Expected);
  Os::Unsetenv("RUZ_ROOT");
  EXPECT_EQ(Osint::Update_Path("/opt/new/lib/ruz/"), "/opt/new/lib/ruz/");
  // Shares its first letters with "/opt/new" but is a different directory.
  EXPECT_EQ(Osint::Update_Path("/opt/newer/lib/"), "/opt/newer/lib/");
}

// A plain key K is looked up as the variable K_ROOT, and "$V" as the variable V itself. The value
// takes the place of the prefix set here, and the rest of the path is kept.
TEST_F(Relocation, KeysAndVariables) {
  set_std_prefix("/inst/prefix", 5); // "/inst"
  Os::Setenv("ZKEY_ROOT", "/r1");
  // Read through "$ZVAR", this value starts with a key form and is translated again: "/inst/lib"
  // becomes "@ZKEY/v/lib" and then "/r1/v/lib".
  Os::Setenv("ZVAR", "@ZKEY/v");
  EXPECT_EQ(Updated("/inst/lib", "ZKEY"), "/r1/lib");
  EXPECT_EQ(Updated("/inst", "ZKEY"), "/r1");
  EXPECT_EQ(Updated("/inst/lib", "$ZVAR"), "/r1/v/lib"); // a value naming another form
  // The prefix must end at a separator or at the end of the path, so "/inst" does not match inside
  // "/institute".
  EXPECT_EQ(Updated("/institute/lib", "ZKEY"), "/institute/lib");
  EXPECT_EQ(Updated("/inst/lib", nullptr), "/inst/lib");
  // TearDown clears only RUZ_ROOT, so the test removes its own variables. The two checks that
  // follow also need them unset: the two forms fall back to different prefixes.
  Os::Unsetenv("ZKEY_ROOT");
  Os::Unsetenv("ZVAR");
  EXPECT_EQ(Updated("/inst/lib", "ZKEY"), "/inst/lib");   // std_prefix
  EXPECT_EQ(Updated("/inst/lib", "$ZVAR"), Build + "/lib"); // build-time prefix
  // A value that leads back to itself ends.
  Os::Setenv("ZLOOP_ROOT", "@ZLOOP");
  // Only the return matters here; which text comes out is left open.
  EXPECT_FALSE(Updated("/inst/x", "ZLOOP").empty());
  Os::Unsetenv("ZLOOP_ROOT");
}

// A step "name/.." is removed only when the directory before ".." cannot be searched. Since "a/b"
// does not exist, "a/b/../c" becomes "a/c".
TEST_F(Relocation, ParentStepsOfUnsearchableDirectories) {
  // The relative names are looked up from here, where only "real" and "real/sub" exist.
  Os::Change_Dir(Dir.string());
  fs::create_directories(Dir / "real/sub");
  EXPECT_EQ(Updated("a/b/../c", nullptr), "a/c");
  EXPECT_EQ(Updated("x/./../y", nullptr), "y");
  // Before this ".." there is no directory name that could be removed with it, so the path stays.
  // The same holds at the root in the next case.
  EXPECT_EQ(Updated("./../x", nullptr), "./../x");
  EXPECT_EQ(Updated("/../x", nullptr), "/../x");
  // "real/sub" exists, so its ".." stays. The later "q/.." stays as well, although there is no
  // "q": nothing after the first kept step is changed.
  EXPECT_EQ(Updated("real/sub/../q/../z", nullptr), "real/sub/../q/../z");
  // Steps are removed one after the other: "m/n/../../k" becomes "m/../k" and then "k".
  EXPECT_EQ(Updated("m/n/../../k", nullptr), "k");
  EXPECT_EQ(Updated("a//b/..//c", nullptr), "a//c");
  // With the flag set, steps behind existing directories go as well. It is global, so it is set
  // back below for the tests that follow.
  targetm_common.always_strip_dotdot = true;
  EXPECT_EQ(Updated("real/sub/../z", nullptr), "real/z");
  targetm_common.always_strip_dotdot = false;
}

// A list file holds one directory per line. Relative lines get the prefix, absolute ones stay, and
// the lines are joined with ":".
TEST_F(Relocation, DirectoryListFiles) {
  Write(Dir / "inst/lib/ada_source_path", "rts/adainclude\n/opt/x\n");
  Write(Dir / "inst/lib/empty/ada_source_path", "");
  std::string Prefix = (Dir / "inst/lib").string() + "/";
  auto Default = std::make_shared<std::string>("/default/");
  auto L = Osint::Read_Default_Search_Dirs(Prefix, "ada_source_path", Default);
  ASSERT_NE(L, nullptr);
  // Each of the two line ends became ":" and one more closes the list, hence "::". By the same
  // rule the empty file below gives ":".
  EXPECT_EQ(*L, Prefix + "rts/adainclude:/opt/x::");
  auto E = Osint::Read_Default_Search_Dirs(Prefix + "empty/", "ada_source_path", Default);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(*E, ":");
  // Without a list file the default comes back as the same shared pointer, null included.
  EXPECT_EQ(Osint::Read_Default_Search_Dirs(Prefix + "none/", "ada_source_path", Default),
            Default);
  EXPECT_EQ(Osint::Read_Default_Search_Dirs(Prefix + "none/", "ada_source_path", nullptr),
            nullptr);
  Osint::Initialize();
  Osint::Add_Search_Dirs(*L, Osint::Search_File_Type::Include);
  // Two directories were added, but the count is 3 because entry 0 is taken; directories start at
  // 1. The empty pieces of "::" add nothing.
  ASSERT_EQ(Osint::Src_Search_Directories_Count(), 3);
  EXPECT_EQ(Osint::Src_Search_Directory(1), Prefix + "rts/adainclude/");
  EXPECT_EQ(Osint::Src_Search_Directory(2), "/opt/x/");
  // The search lists are global, so they are emptied again for later tests.
  Osint::Initialize();
}

// A plain name is tried in the current directory first, then in the runtime directory of the
// installation, where both "rts-foo" for "foo" and plain "bar" are found.
TEST_F(Relocation, RtsValuesAreTriedInOrder) {
  // An installation with a runtime directory of its own.
  fs::path Inst = Dir / "inst";
  fs::path Runtime = Inst / "lib/ruz" / ZORV_TARGET_NAME / ZORV_VERSION_DIR;
  fs::create_directories(Runtime / "rts-foo/adainclude");
  fs::create_directories(Runtime / "rts-foo/adalib");
  fs::create_directories(Runtime / "bar/adalib");
  Write(Runtime / "bar/ada_source_path", "src1\n/abs/src2\n");
  Run_As((Inst / "bin/zorvmake").string());
  // Dir has no "foo" or "bar" yet, so the first lookups go on to the installation.
  Os::Change_Dir(Dir.string());
  using Osint::Search_File_Type;
  auto Src = Osint::Get_RTS_Search_Dir("foo", Search_File_Type::Include);
  ASSERT_NE(Src, nullptr);
  EXPECT_EQ(*Src, (Runtime / "rts-foo/adainclude").string());
  auto Bar = Osint::Get_RTS_Search_Dir("bar/", Search_File_Type::Include);
  ASSERT_NE(Bar, nullptr);
  // The list file decides here, as "bar" has no "adainclude" directory. Its relative line is taken
  // from the directory of "bar".
  EXPECT_EQ(*Bar, (Runtime / "bar").string() + "/src1:/abs/src2::");
  EXPECT_EQ(*Osint::Get_RTS_Search_Dir("bar", Search_File_Type::Objects),
            (Runtime / "bar/adalib").string());
  // The current directory comes first.
  fs::create_directories(Dir / "foo/adainclude");
  // The same value gave "rts-foo" above; only the new directory changes the answer.
  EXPECT_EQ(*Osint::Get_RTS_Search_Dir("foo", Search_File_Type::Include),
            (Dir / "foo/adainclude").string());
  // An absolute value is tried only as given.
  EXPECT_EQ(Osint::Get_RTS_Search_Dir((Runtime / "nothing").string(), Search_File_Type::Include),
            nullptr);
  EXPECT_EQ(*Osint::Get_RTS_Search_Dir((Runtime / "rts-foo").string(), Search_File_Type::Objects),
            (Runtime / "rts-foo/adalib").string());
  EXPECT_EQ(Osint::Get_RTS_Search_Dir("missing", Search_File_Type::Objects), nullptr);
}

TEST_F(Relocation, SharedLib) {
  EXPECT_EQ(Osint::Shared_Lib("zorv"), "-lzorv-7");
  EXPECT_EQ(Osint::Shared_Lib("crelm"), "-lcrelm-7");
  EXPECT_EQ(Osint::Shared_Lib(""), "-l-7");
}

// ---------------------------------------------------------------------------
// A program in a copy of the staged tree, moved elsewhere, finds the
// directories of its copy.

std::map<std::string, std::vector<std::string>> Run_Probe(const std::string &Program,
                                                          const std::string &Argv0,
                                                          const fs::path &Out,
                                                          std::vector<std::string> Args = {},
                                                          bool Search_Path = false,
                                                          const std::string &Path = "",
                                                          const char *Case = nullptr) {
  Os::Process_Options Options;
  Options.Stdout_File = Out.string();
  Options.Search_Path = Search_Path;
  // An empty optional removes the variable in the child. What the test's own environment holds
  // must not alter the directories the probe prints.
  Options.Environment_Changes.push_back({"RUZ_ROOT", std::nullopt});
  for (const char *V : {"ADA_INCLUDE_PATH", "ADA_OBJECTS_PATH", "ADA_PRJ_INCLUDE_FILE",
                        "ADA_PRJ_OBJECTS_FILE"})
    Options.Environment_Changes.push_back({V, std::nullopt});
  if (!Path.empty())
    Options.Environment_Changes.push_back({"PATH", Path});
  Options.Environment_Changes.push_back(
      {"ZORV_FILE_NAME_CASE_SENSITIVE",
       Case ? std::optional<std::string>(Case) : std::nullopt});
  // Program is the file to start and Argv0 the name it sees as its own, so a start under a bare
  // name can be imitated.
  std::vector<std::string> Argv{Argv0};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  Os::Run_Result R = Os::Run_Process(Program, Argv, Options);
  EXPECT_TRUE(R.Wait.Status.Success()) << Program;
  std::map<std::string, std::vector<std::string>> Found;
  std::ifstream In(Out);
  std::string Line;
  while (std::getline(In, Line)) {
    size_t Eq = Line.find('=');
    // Splits at the first "=", so a value may contain further ones. Values with the same key are
    // appended in printed order, which keeps the order of the search path.
    if (Eq != std::string::npos)
      Found[Line.substr(0, Eq)].push_back(Line.substr(Eq + 1));
  }
  return Found;
}

TEST_F(Relocation, MovedStagedTreeFindsItsOwnDirectories) {
  fs::path Copy = Dir / "moved" / "toolset";
  fs::create_directories(Copy);
  fs::copy(fs::path(ZORV_STAGE_DIR) / "lib", Copy / "lib", fs::copy_options::recursive);
  fs::create_directories(Copy / "bin");
  // The copy sits in a "bin" directory beside "lib", the layout from which the prefix is found.
  fs::copy_file(ZORV_PATHS_PROBE, Copy / "bin" / "zorvprobe");
  fs::path Runtime = Copy / "lib/ruz" / ZORV_TARGET_NAME / ZORV_VERSION_DIR;
  fs::create_directories(Runtime / "rts-alt/adainclude");
  fs::create_directories(Runtime / "rts-alt/adalib");
  // The list files of the staged runtime, if any, are tested below.
  fs::remove(Runtime / "ada_source_path");
  // Removing a file that is not there only returns false, so a staged tree without list files
  // passes too. Without the lists the probe reports the default directories.
  fs::remove(Runtime / "ada_object_path");
  const std::string Top = Copy.string() + "/";
  const std::string Include = Runtime.string() + "/adainclude/";
  const std::string Object = Runtime.string() + "/adalib/";

  // ASSERT_EQ leaves only this lambda, and needs it to return nothing. It guards the at() calls
  // against output from a probe that printed no lines.
  auto Check = [&](const std::map<std::string, std::vector<std::string>> &F) {
    ASSERT_EQ(F.count("prefix"), 1u);
    EXPECT_EQ(F.at("prefix")[0], Top);
    EXPECT_EQ(F.at("include")[0], Include);
    EXPECT_EQ(F.at("object")[0], Object);
    EXPECT_EQ(F.at("src"), std::vector<std::string>{Include});
    EXPECT_EQ(F.at("obj"), std::vector<std::string>{Object});
  };
  std::string Probe = (Copy / "bin/zorvprobe").string();
  // Started by its full name.
  auto F = Run_Probe(Probe, Probe, Dir / "out1", {"--RTS=alt"});
  Check(F);
  EXPECT_EQ(F["rts-src"][0], Runtime.string() + "/rts-alt/adainclude");
  EXPECT_EQ(F["rts-lib"][0], Runtime.string() + "/rts-alt/adalib");
  // Found on PATH under its bare name.
  Check(Run_Probe("zorvprobe", "zorvprobe", Dir / "out2", {}, true,
                  (Dir / "nothing").string() + ":" + (Copy / "bin").string()));
  // Reached through a symbolic link from elsewhere.
  fs::create_directories(Dir / "links");
  // The path of the link has no "bin" below Dir, so the probe must follow it to find its tree.
  fs::create_symlink(Copy / "bin/zorvprobe", Dir / "links/zorvprobe");
  Check(Run_Probe((Dir / "links/zorvprobe").string(), (Dir / "links/zorvprobe").string(),
                  Dir / "out3"));
  // Installed directory-list files take the place of the default directories.
  Write(Runtime / "ada_source_path", "adainclude\nextra/src\n");
  Write(Runtime / "ada_object_path", "/abs/obj\n");
  F = Run_Probe(Probe, Probe, Dir / "out4");
  // Nothing here creates "extra/src", yet it is expected: listed directories are taken without a
  // look at the disk.
  EXPECT_EQ(F["src"], (std::vector<std::string>{Runtime.string() + "/adainclude/",
                                                Runtime.string() + "/extra/src/"}));
  EXPECT_EQ(F["obj"], (std::vector<std::string>{"/abs/obj/"}));

  // File-name case sensitivity is a fact read at start-up.
  struct {
    // Only the exact value "0" folds "Main.ADB" to lower case; "01" does not. Each value needs a
    // fresh process, because it is read once at start-up.
    const char *Value, *Folded;
  } Cases[] = {{nullptr, "Main.ADB"}, {"0", "main.adb"}, {"1", "Main.ADB"}, {"01", "Main.ADB"}};
  for (auto C : Cases)
    EXPECT_EQ(Run_Probe(Probe, Probe, Dir / "out5", {}, false, "", C.Value)["case"][0], C.Folded)
        << (C.Value ? C.Value : "unset");
}

} // namespace
