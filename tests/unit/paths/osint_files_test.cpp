// File names, attributes and stamps, search paths, lookup and whole-file
// reading.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
#include "paths/fmap.hpp"
#include "paths/osint.hpp"
#include "paths/targparm.hpp"

namespace fs = std::filesystem;
using namespace Osint;
using Types::No_File;

namespace {

// Looking up the same text twice gives the same id, so a test that compares ids through N checks
// for the same table entry. Comparing through T checks the spelling alone, which matters for
// functions that return a fresh entry with equal text.
Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }
std::string T(Types::Name_Id Id) { return Namet::Get_Name_String(Id); }

// Takes the fields as UTC and sets both the access and the modification time, with zero
// nanoseconds, so stamps compare exactly to the second. A relative F is resolved against the
// current directory.
void Set_Utc_Mtime(const std::string &F, int Y, int Mo, int D, int H, int Mi, int S) {
  Os::Calendar_Time C{Y, Mo, D, H, Mi, S};
  Os::OS_Time Tm = Os::GM_Time_Of(C);
  struct timespec Times[2] = {{Tm, 0}, {Tm, 0}};
  ::utimensat(AT_FDCWD, F.c_str(), Times, 0);
}

// A scratch directory that is also the current directory; the search
// paths and the switches they read are reset around every test.
class OsintFiles : public ::testing::Test {
protected:
  fs::path Dir;
  std::string Old_Cwd;
  void SetUp() override {
    // The test's own name is part of the path, so two tests of this fixture do not share a
    // directory.
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("osint-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an interrupted run would change which file a search finds, so the directory
    // starts empty.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // Needs the directory to exist already. Resolving symbolic links here makes Dir agree with the
    // current directory as the system reports it, which the tests that expect absolute names rely
    // on.
    Dir = fs::canonical(Dir);
    // Must be read before the change of directory, since TearDown goes back to it.
    Old_Cwd = Os::Get_Current_Dir();
    Os::Change_Dir(Dir.string());
    Reset();
    // This is the program name that the expected fatal messages begin with, as in "zorvls: File
    // name missing".
    char Argv0[] = "zorvls";
    char *Argv[] = {Argv0, nullptr};
    Os::Initialize_Command_Line(1, Argv);
  }
  void TearDown() override {
    // The process leaves the scratch directory before it is removed; otherwise the next SetUp
    // would ask for a current directory that no longer exists.
    Os::Change_Dir(Old_Cwd);
    Reset();
    // Goes back to the real user's rights, in case a test stopped at a failed assertion while the
    // override was on.
    Os::Set_Root_Override_For_Testing(-1);
    // With an error code the removal reports failure instead of throwing, so a cleanup problem
    // does not fail the test.
    std::error_code EC;
    fs::remove_all(Dir, EC);
  }
  // The units under test keep their state in globals and read the environment, so values set by
  // one test would reach the next in the same process. It runs both before and after a test; a new
  // switch that affects searching belongs here too.
  static void Reset() {
    // Empties the file list and the search directories; some tests call it again halfway to start
    // from empty tables.
    Initialize();
    Opt::Look_In_Primary_Dir = true;
    Opt::No_Stdinc = false;
    Opt::RTS_Switch = false;
    Opt::RTS_Src_Path_Name = nullptr;
    Opt::RTS_Lib_Path_Name = nullptr;
    Opt::Check_Object_Consistency = false;
    Running_Program = Program_Type::Unspecified;
    Current_Main = No_File;
    Look_In_Primary_Directory_For_Current_Main = false;
    File_Names_Case_Sensitive = true;
    Source_File_Data(false);
    // Default search directories are built from these variables, so values from the developer's
    // shell would add unexpected entries.
    for (const char *V : {"ADA_INCLUDE_PATH", "ADA_OBJECTS_PATH", "ADA_PRJ_INCLUDE_FILE",
                          "ADA_PRJ_OBJECTS_FILE", "RUZ_ROOT"})
      Os::Unsetenv(V);
  }
  // Name may contain directories, which are created as needed. An existing file is overwritten.
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the absolute path is returned.
  std::string Make(const std::string &Name, const std::string &Text = "x") {
    fs::path P = Dir / Name;
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }
  // Slot 0 holds the primary directory, so the listing starts at 1 and shows just the directories
  // that were added. A count of 1 therefore gives an empty list.
  static std::vector<std::string> Src_Dirs() {
    std::vector<std::string> R;
    for (int J = 1; J < Src_Search_Directories_Count(); ++J)
      R.push_back(Src_Search_Directory(J));
    return R;
  }
  static std::vector<std::string> Lib_Dirs() {
    std::vector<std::string> R;
    for (int J = 1; J < Lib_Search_Directories_Count(); ++J)
      R.push_back(Lib_Search_Directory(J));
    return R;
  }
};

using Dirs = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Names

TEST_F(OsintFiles, StripDirectoryAndSuffix) {
  // A separator at the very end does not split the name: "dir/sub/" gives "sub/" and not an empty
  // name.
  EXPECT_EQ(T(Strip_Directory(N("dir/sub/"))), "sub/");
  EXPECT_EQ(T(Strip_Directory(N("a/b/c.adb"))), "c.adb");
  EXPECT_EQ(Strip_Directory(N("plain.adb")), N("plain.adb"));

  // A dot in first position does not start a suffix, so the name comes back unchanged, with the
  // same id.
  EXPECT_EQ(Strip_Suffix(N(".adb")), N(".adb"));
  Types::Name_Id Ab = Strip_Suffix(N("a.b.c"));
  EXPECT_EQ(T(Ab), "a.b");
  EXPECT_NE(Ab, N("a.b")); // a fresh entry
  EXPECT_EQ(T(Strip_Suffix(N("dir.d/prog"))), "dir"); // the scan crosses directories
  EXPECT_EQ(T(Append_Suffix_To_File_Name(N("pkg"), ".ali")), "pkg.ali");
  EXPECT_EQ(Append_Suffix_To_File_Name(N("pkg"), ".ali"), N("pkg.ali"));
}

// With no extension set for the target, the name is returned as the same entry, and the second
// argument makes no difference.
TEST_F(OsintFiles, ExecutableNameWithTheEmptySuffixOfThisTarget) {
  EXPECT_EQ(Executable_Name(N("prog")), N("prog"));
  EXPECT_EQ(Executable_Name(N("prog"), true), N("prog"));
  EXPECT_EQ(Executable_Name(No_File), No_File);
  EXPECT_EQ(Executable_Name(std::string_view("dir/prog")), "dir/prog");
}

TEST_F(OsintFiles, ExecutableNameWithATargetSuffix) {
  Targparm::Executable_Extension_On_Target = N(".exe");
  EXPECT_EQ(T(Executable_Name(N("prog"))), "prog.exe");
  // While names are case sensitive, ".EXE" does not count as the target's ".exe", so the extension
  // is added again. With sensitivity off, further down, the same name is left alone.
  EXPECT_EQ(T(Executable_Name(N("PROG.EXE"))), "PROG.EXE.exe");
  // With the second argument true, a suffix of another kind is enough to leave the name as it is.
  // The dot must be in the last component: "dir.d/prog" still gets ".exe".
  EXPECT_EQ(T(Executable_Name(N("prog.x"), true)), "prog.x");
  EXPECT_EQ(T(Executable_Name(N("dir.d/prog"), true)), "dir.d/prog.exe");
  // A name made up of nothing but the extension is not taken as already having it.
  EXPECT_EQ(T(Executable_Name(N(".exe"))), ".exe.exe");
  EXPECT_EQ(T(Executable_Name(N("prog.exe"))), "prog.exe");
  EXPECT_EQ(Executable_Name(std::string_view("prog.x"), true), "prog.x");
  EXPECT_EQ(Executable_Name(std::string_view("prog")), "prog.exe");
  File_Names_Case_Sensitive = false;
  EXPECT_EQ(T(Executable_Name(N("PROG.EXE"))), "PROG.EXE");
  EXPECT_EQ(Executable_Name(std::string_view("PROG.EXE")), "PROG.EXE");
  // Reset does not set this global, so the test clears it itself; otherwise later tests in the
  // same process would see ".exe".
  Targparm::Executable_Extension_On_Target = Types::No_Name;
}

TEST_F(OsintFiles, CanonicalCaseFollowsTheHostFact) {
  // The bytes are Latin-1 letters. 0xC0 and 0xDE fold to lower case by adding 0x20, giving 0xE0
  // and 0xFE, while 0xD7 is the multiplication sign, has no lower case and must stay.
  std::string S = "Main.ADB\xC0\xD7\xDE";
  Canonical_Case_File_Name(S);
  EXPECT_EQ(S, "Main.ADB\xC0\xD7\xDE");
  File_Names_Case_Sensitive = false;
  Canonical_Case_File_Name(S);
  EXPECT_EQ(S, "main.adb\xE0\xD7\xFE");
}

// Empty input gives a null pointer for file and directory specs, but a pointer to an empty string
// for a path spec, so callers must treat the two differently. Other text passes through unchanged.
TEST_F(OsintFiles, HostAndCanonicalSpecs) {
  EXPECT_EQ(To_Canonical_File_Spec(""), nullptr);
  EXPECT_EQ(To_Canonical_Dir_Spec("", false), nullptr);
  EXPECT_EQ(To_Host_File_Spec(""), nullptr);
  EXPECT_EQ(To_Host_Dir_Spec("", true), nullptr);
  ASSERT_NE(To_Canonical_Path_Spec(""), nullptr);
  EXPECT_EQ(*To_Canonical_Path_Spec(""), "");
  EXPECT_EQ(*To_Canonical_Path_Spec("/a:b"), "/a:b");
  EXPECT_EQ(*To_Host_File_Spec("x/y.adb"), "x/y.adb");
  EXPECT_TRUE(To_Canonical_File_List("*.adb", false).empty());
  EXPECT_EQ(C_String_Length(nullptr), 0u);
  EXPECT_EQ(C_String_Length("abc"), 3u);
}

TEST_F(OsintFiles, StampsAreUtcWhateverTheTimeZone) {
  std::string F = Make("pkg.adb");
  // On this date New York is five hours behind UTC, so a conversion through local time would give
  // 20170305020901 instead of 20170305070901.
  Set_Utc_Mtime(F, 2017, 3, 5, 7, 9, 1);
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  Time_Stamp_Type S = File_Stamp(N(F));
  File_Attributes A = Unknown_Attributes;
  Time_Stamp_Type S2 = File_Time_Stamp(N(F), &A);
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(S.Image(), "20170305070901");
  EXPECT_EQ(S2.Image(), "20170305070901");
  // A missing file, no file and an invalid time all give fourteen blanks, the same width as a real
  // stamp.
  EXPECT_EQ(File_Stamp(N("missing.adb")).Image(), "              ");
  EXPECT_EQ(File_Stamp(No_File).Image(), "              ");
  // A was last used for an existing file, yet having no path still gives blanks and not that
  // file's stamp.
  EXPECT_EQ(File_Time_Stamp(Types::No_Path, &A).Image(), "              ");
  EXPECT_EQ(OS_Time_To_Zorv_Time(Os::Invalid_Time).Image(), "              ");
}

// Conversions in any order, repeated or not, each give the stamp of its own
// time.
TEST_F(OsintFiles, RepeatedAndAlternatingStampConversions) {
  // The order of the cases matters. Equal times follow each other, an invalid time stands between
  // two valid ones, two times differ by one second, and 0 comes back after other values. A
  // conversion that wrongly reused its previous result would fail on one of these.
  struct Case {
    Os::OS_Time T;
    const char *Image;
  } Cases[] = {
      {0, "19700101000000"},          {0, "19700101000000"},
      {1488697741, "20170305070901"}, {Os::Invalid_Time, "              "},
      {1488697741, "20170305070901"}, {1488697742, "20170305070902"},
      {0, "19700101000000"},          {1488697742, "20170305070902"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(OS_Time_To_Zorv_Time(C.T).Image(), C.Image) << C.T;
}

// Root can write to a file that has no write bits, so an ordinary access check would call a 0444
// library writable. The answer for root has to come from the mode bits, which is why the same file
// is checked under both modes.
TEST_F(OsintFiles, ReadOnlyLibraryForRootNeedsNoWriteBit) {
  std::string F = Make("lib/pkg.ali");
  // As root (CI runs as root; elsewhere the rule is forced on) ...
  Os::Set_Root_Override_For_Testing(1);
  ::chmod(F.c_str(), 0444);
  EXPECT_TRUE(Is_Readonly_Library(N(F)));
  ::chmod(F.c_str(), 0644);
  EXPECT_FALSE(Is_Readonly_Library(N(F)));
  // ... and as the real process, root or not.
  Os::Set_Root_Override_For_Testing(-1);
  EXPECT_FALSE(Is_Readonly_Library(N(F)));
  ::chmod(F.c_str(), 0444);
  EXPECT_TRUE(Is_Readonly_Library(N(F)));
  // The two questions share one set of attributes that starts out unknown, so nothing learned
  // before the last change of mode is used.
  File_Attributes A = Unknown_Attributes;
  EXPECT_FALSE(Is_Writable_File(F.c_str(), &A));
  EXPECT_TRUE(Is_Readable_File(F.c_str(), &A));
}

// ---------------------------------------------------------------------------
// Search paths

TEST_F(OsintFiles, NormalizeDirectoryName) {
  EXPECT_EQ(Normalize_Directory_Name(""), "./");
  EXPECT_EQ(Normalize_Directory_Name("dir/"), "dir/");
  // A matching pair of quotes is removed before the final slash is added. A single quote character
  // is not a pair and stays, giving "'/", while an empty quoted name is treated like an empty one
  // and gives "./".
  EXPECT_EQ(Normalize_Directory_Name("'my dir'"), "my dir/");
  EXPECT_EQ(Normalize_Directory_Name("\"my dir\""), "my dir/");
  EXPECT_EQ(Normalize_Directory_Name("dir"), "dir/");
  EXPECT_EQ(Normalize_Directory_Name("'"), "'/");
  EXPECT_EQ(Normalize_Directory_Name("''"), "./");
  EXPECT_EQ(T(Get_Directory(N("a/b/c.adb"))), "a/b/");
  EXPECT_EQ(T(Get_Directory(N("c.adb"))), "./");
}

TEST_F(OsintFiles, DirectoriesAreAddedInOrderAndObjectsOnlyOnce) {
  // Source directories keep duplicates. Object directories are compared after normalizing, so
  // "obj" and "obj/" are the same entry and the second is dropped.
  Add_Src_Search_Dir("src");
  Add_Src_Search_Dir("src");
  Add_Lib_Search_Dir("obj");
  Add_Lib_Search_Dir("obj/");
  EXPECT_EQ(Src_Dirs(), (Dirs{"src/", "src/"}));
  EXPECT_EQ(Lib_Dirs(), (Dirs{"obj/"}));
  // The primary slot counts too.
  Initialize();
  // For the binder, taking the main file sets the library primary directory from its name, here
  // "lib/" in slot 0. Adding "lib" then matches that slot, so the count stays at 1.
  Running_Program = Program_Type::Binder;
  Add_File("lib/main.ali");
  Next_Main_File();
  Add_Lib_Search_Dir("lib");
  EXPECT_EQ(Lib_Search_Directories_Count(), 1);
  // The exit happens in a child process, so the test itself goes on. The pattern is anchored at
  // both ends, so extra output on standard error would fail it as well.
  EXPECT_EXIT(Add_Src_Search_Dir(""), ::testing::ExitedWithCode(4),
              "^zorvls: missing source directory name\n$");
  EXPECT_EXIT(Add_Lib_Search_Dir(""), ::testing::ExitedWithCode(4),
              "^zorvls: missing library directory name\n$");
}

TEST_F(OsintFiles, PathListsSkipEmptyEntries) {
  // The position in the list is kept between calls, outside the arguments, so this must come
  // before the loop, and the loop must pass the same text. The leading, doubled and trailing
  // colons give no directory.
  Get_Next_Dir_In_Path_Init(":/a::/b:");
  std::vector<std::string> Got;
  while (auto D = Get_Next_Dir_In_Path(":/a::/b:"))
    Got.push_back(*D);
  EXPECT_EQ(Got, (Dirs{"/a", "/b"}));
}

TEST_F(OsintFiles, DefaultSearchDirsInTheirOrder) {
  // Covers CRLF line ends, a blank line, a quoted name with a space and a last line without an end
  // of line. The objects file also has a form feed before "o2", which must not become part of the
  // name.
  Make("inc.txt", "p1\r\n\r\n'p 2'\r\np3");
  Make("objs.txt", "o1\n\fo2");
  Os::Setenv("ADA_PRJ_INCLUDE_FILE", (Dir / "inc.txt").string());
  Os::Setenv("ADA_PRJ_OBJECTS_FILE", (Dir / "objs.txt").string());
  Os::Setenv("ADA_INCLUDE_PATH", ":/a::/b:");
  Os::Setenv("ADA_OBJECTS_PATH", "/lib1");
  Opt::RTS_Src_Path_Name = std::make_shared<std::string>("/rts/adainclude");
  Opt::RTS_Lib_Path_Name = std::make_shared<std::string>("/rts/adalib");
  Opt::RTS_Switch = true;
  Add_Src_Search_Dir("cmdline");
  Add_Default_Search_Dirs();
  // The order decides which of two files with the same name is found: command line first, then the
  // project file, then the environment variable, and the runtime directory last.
  EXPECT_EQ(Src_Dirs(), (Dirs{"cmdline/", "p1/", "p 2/", "p3/", "/a/", "/b/", "/rts/adainclude/"}));
  EXPECT_EQ(Lib_Dirs(), (Dirs{"o1/", "o2/", "/lib1/", "/rts/adalib/"}));
}

// Neither a path file that does not exist nor an empty variable is an error. The runtime
// directories named by the options are still added, although RTS_Switch is off here.
TEST_F(OsintFiles, MissingPathFilesAndEmptyVariablesAddNothing) {
  Os::Setenv("ADA_PRJ_INCLUDE_FILE", (Dir / "none.txt").string());
  Os::Setenv("ADA_INCLUDE_PATH", "");
  Opt::RTS_Src_Path_Name = std::make_shared<std::string>("/r/i");
  Opt::RTS_Lib_Path_Name = std::make_shared<std::string>("/r/l");
  Add_Default_Search_Dirs();
  EXPECT_EQ(Src_Dirs(), (Dirs{"/r/i/"}));
  EXPECT_EQ(Lib_Dirs(), (Dirs{"/r/l/"}));
}

// The two options drop opposite halves of the defaults. No_Stdinc removes the source directory and
// keeps the object one, while RTS_Switch without a runtime path keeps the source directory and
// removes the object one.
TEST_F(OsintFiles, NoStdincKeepsTheRuntimeObjectDirectory) {
  Opt::No_Stdinc = true;
  Add_Default_Search_Dirs();
  EXPECT_TRUE(Src_Dirs().empty());
  ASSERT_EQ(Lib_Dirs().size(), 1u);
  EXPECT_EQ(Lib_Dirs()[0], Object_Dir_Default_Prefix());
  Initialize();
  Opt::No_Stdinc = false;
  Opt::RTS_Switch = true; // a "--RTS=" that gave no object directory
  Add_Default_Search_Dirs();
  EXPECT_EQ(Src_Dirs(), (Dirs{Include_Dir_Default_Prefix()}));
  EXPECT_TRUE(Lib_Dirs().empty());
}

TEST_F(OsintFiles, PrimaryDirectoryCounting) {
  Add_Src_Search_Dir("s1");
  EXPECT_EQ(Nb_Dir_In_Src_Search_Path(), 2);
  // Positions count from 1, and the primary directory, empty here, is the first of them while it
  // takes part in the search. Turning it off renumbers the rest: "s1/" moves from position 2 to 1.
  EXPECT_EQ(Dir_In_Src_Search_Path(1), "");
  EXPECT_EQ(Dir_In_Src_Search_Path(2), "s1/");
  Opt::Look_In_Primary_Dir = false;
  EXPECT_EQ(Nb_Dir_In_Src_Search_Path(), 1);
  EXPECT_EQ(Dir_In_Src_Search_Path(1), "s1/");
  EXPECT_EQ(Nb_Dir_In_Obj_Search_Path(), 0);
}

// ---------------------------------------------------------------------------
// Command-line files and lookup

TEST_F(OsintFiles, NextMainFileInTheBuildTool) {
  Make("src/main.adb");
  Make("main.adb"); // not seen: the main is looked up in src/ only
  Running_Program = Program_Type::Make;
  for (int J = 0; J < 20; ++J)
    Add_File("f" + std::to_string(J), J);
  // Must drop the twenty names just added; otherwise the next main file would be "f0".
  Initialize();
  Add_File("src/main.adb", 3);
  ASSERT_TRUE(More_Files());
  File_Name_Type M = Next_Main_File();
  // The directory is split off the main's name and becomes the primary search directory. The later
  // lookup of the bare name joins the two again and finds "src/main.adb".
  EXPECT_EQ(T(M), "main.adb");
  EXPECT_EQ(Current_File_Index(), 3);
  EXPECT_FALSE(More_Files());
  EXPECT_EQ(Get_Primary_Src_Search_Directory(), "src/");
  EXPECT_TRUE(Look_In_Primary_Directory_For_Current_Main);
  EXPECT_EQ(T(Full_Source_Name(M)), "src/main.adb");
}

// A main without a suffix is completed by looking for an existing source. Here just the spec
// exists, so the name becomes "spec_only.ads"; with no match the name is returned as given.
TEST_F(OsintFiles, BuildToolCompletesASuffixlessMain) {
  Running_Program = Program_Type::Make;
  Make("spec_only.ads");
  Add_File("spec_only");
  Add_File("nothing");
  EXPECT_EQ(T(Next_Main_File()), "spec_only.ads");
  EXPECT_EQ(T(Next_Main_File()), "nothing");
}

TEST_F(OsintFiles, ManyFilesKeepTheirPlaces) {
  for (int J = 1; J <= 50; ++J)
    Add_File("u" + std::to_string(J) + ".adb", J);
  EXPECT_EQ(Number_Of_Files(), 50);
  for (int J = 1; J <= 50; ++J) {
    EXPECT_EQ(T(Next_Main_File()), "u" + std::to_string(J) + ".adb");
    // The index belongs to the file most recently returned, so it has to be read after
    // Next_Main_File.
    EXPECT_EQ(Current_File_Index(), J);
  }
}

TEST_F(OsintFiles, FileNameMissing) {
  Add_File("dir/");
  EXPECT_EXIT(Next_Main_File(), ::testing::ExitedWithCode(4), "^zorvls: File name missing\n$");
}

TEST_F(OsintFiles, FindFileAlongTheSearchPath) {
  Make("here.adb");
  Make("s1/one.adb");
  Make("s2/one.adb");
  Make("o1/pkg.ali");
  fs::create_directories(Dir / "s1" / "dir.adb");
  Add_Src_Search_Dir("s1");
  Add_Src_Search_Dir("s2");
  Add_Lib_Search_Dir((Dir / "o1").string());
  // Found in the empty primary directory: the bare name.
  EXPECT_EQ(Find_File(N("here.adb"), File_Type::Source), N("here.adb"));
  // Both directories hold this file, and the one added first wins.
  EXPECT_EQ(T(Find_File(N("one.adb"), File_Type::Source)), "s1/one.adb");
  EXPECT_EQ(T(Find_File(N("pkg.ali"), File_Type::Library)), (Dir / "o1/pkg.ali").string());
  // The file type selects the list to search: the library directory "o1" is not consulted for a
  // source.
  EXPECT_EQ(Find_File(N("pkg.ali"), File_Type::Source), No_File);
  EXPECT_EQ(Find_File(N("dir.adb"), File_Type::Source), No_File); // a directory
  // An absolute name is looked up as it is.
  EXPECT_EQ(T(Find_File(N((Dir / "s2/one.adb").string()), File_Type::Source)),
            (Dir / "s2/one.adb").string());
  // Without the primary directory.
  Opt::Look_In_Primary_Dir = false;
  EXPECT_EQ(Find_File(N("here.adb"), File_Type::Source), No_File);
  // ... except for the current main when it is to be looked up there.
  Current_Main = N("here.adb");
  Look_In_Primary_Directory_For_Current_Main = true;
  EXPECT_EQ(Find_File(N("here.adb"), File_Type::Source), N("here.adb"));
}

// The number of descriptors the process holds open.
int Open_Descriptors() {
  int Count = 0;
  for (const auto &E : fs::directory_iterator("/proc/self/fd")) {
    (void)E;
    ++Count;
  }
  return Count;
}

// A library file found by the look-up that holds it open is read through
// the descriptor held; a read or look-up of another file, or a file not
// found, leaves no descriptor behind.
TEST_F(OsintFiles, LibraryFilesHeldOpenAreReadAndReleased) {
  // The same name is in both directories with different text, so the text read shows which of the
  // two files was opened.
  Make("o1/pkg.ali", "V pkg\n");
  Make("o2/pkg.ali", "V shadowed\n");
  Make("o2/other.ali", "V other\n");
  fs::create_directories(Dir / "o1" / "dir.ali");
  Make("o2/dir.ali", "V dir\n");
  Add_Lib_Search_Dir((Dir / "o1").string());
  Add_Lib_Search_Dir((Dir / "o2").string());
  // Taken after the setup and before the first lookup; the later checks compare against it to
  // detect a descriptor left open.
  const int Before = Open_Descriptors();
  // The text read, without the end-of-file character that ends it.
  auto Read = [](File_Name_Type Full, File_Attributes &A) {
    // The last argument is false, so a file that cannot be read gives a null pointer here instead
    // of ending the program.
    Text_Buffer_Ptr Text = Read_Library_Info_From_Full(Full, &A, false);
    if (!Text || Text->empty() || Text->back() != '\x1A')
      return std::string("(none)");
    return Text->substr(0, Text->size() - 1);
  };

  File_Attributes A = Unknown_Attributes;
  const File_Name_Type Pkg = Full_Lib_File_Name_Held_Open(N("pkg.ali"), A);
  EXPECT_EQ(T(Pkg), (Dir / "o1/pkg.ali").string());
  // The lookup has already filled in the attributes: a regular file of 6 characters, "V pkg" and
  // the line end.
  EXPECT_EQ(A.Regular, 1);
  EXPECT_EQ(A.Length, 6);
  EXPECT_EQ(Read(Pkg, A), "V pkg\n");
  EXPECT_EQ(Open_Descriptors(), Before);

  // A directory of the name is passed over, as by Full_Lib_File_Name.
  File_Attributes D = Unknown_Attributes;
  EXPECT_EQ(T(Full_Lib_File_Name_Held_Open(N("dir.ali"), D)), (Dir / "o2/dir.ali").string());
  File_Attributes Plain = Unknown_Attributes;
  EXPECT_EQ(T(Full_Lib_File_Name(N("dir.ali"), Plain)), (Dir / "o2/dir.ali").string());

  // Held, then another file read: both read right, nothing left open.
  File_Attributes B = Unknown_Attributes, C = Unknown_Attributes;
  const File_Name_Type Held = Full_Lib_File_Name_Held_Open(N("pkg.ali"), B);
  const File_Name_Type Other = Full_Lib_File_Name(N("other.ali"), C);
  EXPECT_EQ(Read(Other, C), "V other\n");
  // The lookup and read of the other file came in between, yet the name and attributes from the
  // first lookup still give the right text.
  EXPECT_EQ(Read(Held, B), "V pkg\n");
  EXPECT_EQ(Open_Descriptors(), Before);

  // Not found; and a full name checked and held, then a second look-up.
  File_Attributes M = Unknown_Attributes;
  EXPECT_EQ(Full_Lib_File_Name_Held_Open(N("missing.ali"), M), No_File);
  File_Attributes E = Unknown_Attributes;
  EXPECT_TRUE(Is_Regular_Lib_File_Held_Open(N((Dir / "o2/pkg.ali").string()), E));
  File_Attributes F = Unknown_Attributes;
  // This second check names a directory, so it fails and holds nothing. It must also let go of
  // "o2/pkg.ali", which the check before it left open.
  EXPECT_FALSE(Is_Regular_Lib_File_Held_Open(N((Dir / "o1/dir.ali").string()), F));
  EXPECT_EQ(F.Directory, 1);
  EXPECT_EQ(Open_Descriptors(), Before);

  // Released, the file is read afresh: a file replaced meanwhile (as a
  // compilation replaces it) is read as it now is.
  File_Attributes G = Unknown_Attributes;
  const File_Name_Type Again = Full_Lib_File_Name_Held_Open(N("pkg.ali"), G);
  EXPECT_EQ(Open_Descriptors(), Before + 1);
  Make("o1/new.ali", "V recompiled\n");
  // Renaming puts a new file under the old name, but a descriptor opened earlier still refers to
  // the old file. Without the release that follows, the old text could still be read.
  fs::rename(Dir / "o1/new.ali", Dir / "o1/pkg.ali");
  Release_Held_Lib_File();
  EXPECT_EQ(Open_Descriptors(), Before);
  // Fresh attributes are needed because G describes the replaced file, 6 characters long, while
  // the new text has 13.
  File_Attributes H = Unknown_Attributes;
  EXPECT_EQ(Read(Again, H), "V recompiled\n");
  EXPECT_EQ(Open_Descriptors(), Before);
}

TEST_F(OsintFiles, MappingTablesComeBeforeTheSearch) {
  Make("gone.adb");
  Make("s/moved.adb");
  // Reset makes no Fmap call of its own, so this test clears the mapping tables before filling
  // them and again once the mapped lookups are done.
  Fmap::Reset_Tables();
  Fmap::Add_Forbidden_File_Name(N("gone.adb"));
  Fmap::Add_To_File_Map(N("moved%b"), N("moved.adb"), N("/elsewhere/moved.adb"));
  Add_Src_Search_Dir("s");
  // The file is in the primary directory, but a forbidden name is reported as not found before any
  // directory is searched.
  EXPECT_EQ(Find_File(N("gone.adb"), File_Type::Source), No_File);
  // The mapped path is returned as it stands, ahead of the real file in "s/".
  EXPECT_EQ(T(Find_File(N("moved.adb"), File_Type::Source)), "/elsewhere/moved.adb");
  Fmap::Reset_Tables();
  EXPECT_EQ(Find_File(N("gone.adb"), File_Type::Source), N("gone.adb"));
  EXPECT_EQ(T(Find_File(N("moved.adb"), File_Type::Source)), "s/moved.adb");
}

TEST_F(OsintFiles, ConfigurationFilesAreNotLookedUp) {
  // The file does not exist, yet its name is returned and not No_File. Asking for the full name
  // makes it absolute from the current directory, again without requiring the file.
  EXPECT_EQ(Find_File(N("nowhere.adc"), File_Type::Config), N("nowhere.adc"));
  EXPECT_EQ(T(Find_File(N("nowhere.adc"), File_Type::Config, true)),
            (Dir / "nowhere.adc").string());
}

TEST_F(OsintFiles, CacheRemembersFoundFilesOnly) {
  Source_File_Data(true);
  // A failed lookup is not stored, so a file created later in the run can still be found.
  EXPECT_EQ(Full_Source_Name(N("late.adb")), No_File);
  Make("late.adb");
  EXPECT_EQ(Full_Source_Name(N("late.adb")), N("late.adb")); // searched again
  Add_Src_Search_Dir("s");
  Make("s/seen.adb");
  EXPECT_EQ(T(Full_Source_Name(N("seen.adb"))), "s/seen.adb");
  Make("seen.adb"); // would now win in the primary directory
  // The stored answer wins over a new search, so with the cache on, a file that appears earlier on
  // the path goes unnoticed.
  EXPECT_EQ(T(Full_Source_Name(N("seen.adb"))), "s/seen.adb");
  // With the cache off the search runs again, and the copy in the primary directory comes back as
  // a bare name.
  Source_File_Data(false);
  EXPECT_EQ(Full_Source_Name(N("seen.adb")), N("seen.adb"));
}

TEST_F(OsintFiles, MatchingFullSourceName) {
  std::string A = Make("s1/m.adb");
  std::string B = Make("s2/m.adb");
  Set_Utc_Mtime(A, 2017, 1, 1, 10, 0, 0);
  Set_Utc_Mtime(B, 2017, 1, 1, 12, 0, 0);
  Add_Src_Search_Dir("s1");
  Add_Src_Search_Dir("s2");
  // The copy in "s1" is two hours off and is passed over. The one in "s2" is one second off and
  // still matches. For 11:00:00 both are an hour away, so nothing is found.
  EXPECT_EQ(T(Matching_Full_Source_Name(N("m.adb"), Time_Stamp_Type("20170101120001"))),
            "s2/m.adb");
  EXPECT_EQ(Matching_Full_Source_Name(N("m.adb"), Time_Stamp_Type("20170101110000")), No_File);
  // A plain lookup ignores stamps and takes the first copy on the path.
  EXPECT_EQ(Source_File_Stamp(N("m.adb")).Image(), "20170101100000");
}

TEST_F(OsintFiles, DerivedNames) {
  EXPECT_EQ(T(Lib_File_Name(N("pkg.adb"))), "pkg.ali");
  // Just the last suffix is replaced. A leading dot is not a suffix, so ".adb" keeps its whole
  // text, and an index goes in after a tilde: index 3 of "a.ada" gives "a~3.ali".
  EXPECT_EQ(T(Lib_File_Name(N("foo.bar.adb"))), "foo.bar.ali");
  EXPECT_EQ(T(Lib_File_Name(N(".adb"))), ".adb.ali");
  EXPECT_EQ(T(Lib_File_Name(N("a.ada"), 3)), "a~3.ali");
  EXPECT_EQ(T(Lib_File_Name(N("noext"))), "noext.ali");
  File_Name_Type O = Object_File_Name(N("pkg.ali"));
  EXPECT_EQ(T(O), "pkg.o");
  EXPECT_NE(O, Object_File_Name(N("pkg.ali"))); // fresh entries
  EXPECT_EQ(Object_File_Name(No_File), No_File);
  EXPECT_EQ(Prep_Suffix(), ".prep");
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(OsintFiles, ReadSourceFileEndsWithTheEofCharacter) {
  Make("empty.adb", "");
  Make("s/text.adb", "ab\r\ncd");
  Add_Src_Search_Dir("s");
  Source_Ptr Hi;
  Types::Source_Buffer_Ptr Src;
  // The buffer is indexed by source location: the text starts at the given low bound, and Hi is
  // that bound plus the length, where the end-of-file character stands. An empty file from 100
  // gives Hi 100; six characters from 7 give 13.
  Read_Source_File(N("empty.adb"), 100, Hi, Src);
  ASSERT_NE(Src, nullptr);
  EXPECT_EQ(Hi, 100);
  EXPECT_EQ(Src[100], Types::EOF_Char);
  // The low bound must be the one passed to the read, because Src is indexed from it and not from
  // 0.
  Free_Source_Buffer(Src, 100);

  Read_Source_File(N("text.adb"), 7, Hi, Src);
  ASSERT_NE(Src, nullptr);
  EXPECT_EQ(Hi, 13);
  EXPECT_EQ(std::string(Src + 7, Src + 13), "ab\r\ncd");
  EXPECT_EQ(Src[13], Types::EOF_Char);
  EXPECT_EQ(T(Full_Source_Name()), "s/text.adb");
  EXPECT_NE(Current_Source_File_Stamp().Image(), "              ");
  Free_Source_Buffer(Src, 7);

  // A missing file that is not the main is no fatal error. It gives No_Location and a null buffer,
  // and also clears the name recorded for the previous file.
  Read_Source_File(N("absent.adb"), 0, Hi, Src);
  EXPECT_EQ(Hi, Types::No_Location);
  EXPECT_EQ(Src, nullptr);
  EXPECT_EQ(Full_Source_Name(), No_File);
}

// The stamp of the file read, whether the search looked at it (found on the
// path) or not (named by the mapping tables), and blanks for none.
TEST_F(OsintFiles, ReadSourceFileRecordsTheStampOfTheFileRead) {
  Set_Utc_Mtime(Make("s/found.adb", "x"), 2017, 3, 5, 7, 9, 1);
  Set_Utc_Mtime(Make("elsewhere/mapped.adb", "y"), 2018, 11, 30, 23, 59, 58);
  Add_Src_Search_Dir("s");
  Fmap::Reset_Tables();
  Fmap::Add_To_File_Map(N("mapped%b"), N("mapped.adb"), N((Dir / "elsewhere/mapped.adb").string()));
  Source_Ptr Hi;
  Types::Source_Buffer_Ptr Src;
  // The absent file comes last, after two successful reads, so a stamp left over from them would
  // show up.
  for (const auto &[Name, Stamp] : {std::pair{"found.adb", "20170305070901"},
                                    std::pair{"mapped.adb", "20181130235958"},
                                    std::pair{"absent.adb", "              "}}) {
    Read_Source_File(N(Name), 0, Hi, Src);
    EXPECT_EQ(Current_Source_File_Stamp().Image(), Stamp) << Name;
    Free_Source_Buffer(Src, 0);
  }
  Fmap::Reset_Tables();
}

TEST_F(OsintFiles, ReadSourceFileOfAMissingMainIsFatal) {
  // Being the current main is what turns the missing file into a fatal error.
  Current_Main = N("gone.adb");
  Source_Ptr Hi;
  Types::Source_Buffer_Ptr Src;
  EXPECT_EXIT(Read_Source_File(N("gone.adb"), 0, Hi, Src), ::testing::ExitedWithCode(4),
              "^zorvls: Cannot find: gone.adb\n$");
}

TEST_F(OsintFiles, SourceNamesAreRecorded) {
  Make("a.adb", "x");
  Make("b.ads", "y");
  Source_Ptr Hi;
  Types::Source_Buffer_Ptr Src;
  Read_Source_File(N("a.adb"), 0, Hi, Src);
  Free_Source_Buffer(Src, 0);
  Read_Source_File(N("b.ads"), 0, Hi, Src, File_Type::Config); // not a source
  Free_Source_Buffer(Src, 0);
  std::string Written;
  // The writer captures Written by reference, so the special output must be cancelled before that
  // string goes out of scope.
  Output::Set_Special_Output([&](std::string_view S) { Written += S; });
  Dump_Source_File_Names();
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  EXPECT_NE(Written.find("a.adb\n"), std::string::npos);
  EXPECT_EQ(Written.find("b.ads"), std::string::npos);
}

TEST_F(OsintFiles, ReadLibraryInfoChecksTheObject) {
  std::string Ali = Make("o/pkg.ali", "V \"ZORV Lib v7\"\n");
  std::string Obj = Make("o/pkg.o", "obj");
  Add_Lib_Search_Dir("o");
  Opt::Check_Object_Consistency = true;

  Set_Utc_Mtime(Ali, 2017, 1, 1, 12, 0, 0);
  Set_Utc_Mtime(Obj, 2017, 1, 1, 12, 0, 1); // within the tolerance
  Text_Buffer_Ptr Text = Read_Library_Info(N("pkg.ali"));
  ASSERT_NE(Text, nullptr);
  // The text is returned with the end-of-file character added after the last line.
  EXPECT_EQ(*Text, std::string("V \"ZORV Lib v7\"\n") + Types::EOF_Char);
  EXPECT_EQ(T(Full_Library_Info_Name()), "o/pkg.ali");
  EXPECT_EQ(T(Full_Object_File_Name()), "o/pkg.o");
  EXPECT_EQ(Current_Object_File_Stamp().Image(), "20170101120001");
  EXPECT_EQ(Current_Library_File_Stamp().Image(), "20170101120000");

  // The object is now three seconds older than the library file. That gives a null result even
  // when the second argument is true; an outdated object does not end the program, while a missing
  // one does, as checked below.
  Set_Utc_Mtime(Obj, 2017, 1, 1, 11, 59, 57); // older by more than 2 seconds
  EXPECT_EQ(Read_Library_Info(N("pkg.ali")), nullptr);
  EXPECT_EQ(Read_Library_Info(N("pkg.ali"), true), nullptr);

  // Without the object: refused while the library file is writable, taken
  // from a read-only library, also for root.
  fs::remove(Obj);
  EXPECT_EQ(Read_Library_Info(N("pkg.ali")), nullptr);
  // The message names the missing object, not the library file that was asked for.
  EXPECT_EXIT(Read_Library_Info(N("pkg.ali"), true), ::testing::ExitedWithCode(4),
              "^zorvls: Cannot find: o/pkg.o\n$");
  ::chmod(Ali.c_str(), 0444);
  Os::Set_Root_Override_For_Testing(1);
  ASSERT_NE(Read_Library_Info(N("pkg.ali")), nullptr);
  // With no object to take a stamp from, the library file's own stamp stands in for it.
  EXPECT_EQ(Current_Object_File_Stamp().Image(), "20170101120000");
  Os::Set_Root_Override_For_Testing(-1);
  EXPECT_NE(Read_Library_Info(N("pkg.ali")), nullptr);
  ::chmod(Ali.c_str(), 0644);

  // Without consistency checks the object is not looked at.
  Opt::Check_Object_Consistency = false;
  EXPECT_NE(Read_Library_Info(N("pkg.ali")), nullptr);
  // A missing library file gives null by default and ends the program when the second argument is
  // true, whether or not objects are checked.
  EXPECT_EQ(Read_Library_Info(N("none.ali")), nullptr);
  EXPECT_EXIT(Read_Library_Info(N("none.ali"), true), ::testing::ExitedWithCode(4),
              "^zorvls: Cannot find: none.ali\n$");
}

} // namespace
