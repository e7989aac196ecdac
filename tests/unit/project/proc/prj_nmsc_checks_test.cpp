// The checks of one project: configuration, naming package, languages,
// unit names, directories, mains, aggregated project files and library
// attributes.

#include <gtest/gtest.h>

#include <filesystem>

#include "build/lib/mlib_tgt.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "prj_nmsc_test.hpp"

namespace {

using namespace Prj;
using Nmsc_Test::Messages;
using Proc_Test::N;
using Proc_Test::Scratch;
using Proc_Test::Text;
using Proc_Test::Write;

// The checks that precede the source search, over every project of the
// tree, imported projects first: the directories and languages of all
// projects, then the configuration, library attributes, naming and mains.
void Check_Tree(Nmsc_Test::Run &R) {
  // The work is split into two loops because the library checks compare a directory with those of
  // other projects, including projects that come later in Order. Merging the loops would let a
  // project be checked before its neighbours' directories are known.
  Nmsc::Tree_Processing_Data Data;
  Nmsc::Initialize(Data, R.Tree, R.Node_Tree, R.Flags);
  // This table lives outside both Data and the Run, so it is emptied here to keep entries of an
  // earlier check out of this one.
  Nmsc::Lib_Data_Table.Init();
  std::vector<Project_Id> Order;
  Walk_Imported_Projects(
      R.Project, R.Tree, Order,
      [](Project_Id P, Project_Tree_Ref, std::vector<Project_Id> &O) { O.push_back(P); }, true,
      true);
  for (Project_Id P : Order) {
    Nmsc_Test::Default_Configuration(P, R.Tree->Shared);
    Nmsc::Check_If_Externally_Built(P, Data);
    if (!Is_Aggregate_Qualifier(P->Qualifier)) {
      Nmsc::Get_Directories(P, Data);
      Nmsc::Check_Programming_Languages(P, Data);
      Nmsc_Test::Configure_Ada(P);
      // The target's answer replaces whatever the default configuration left. It must be in place
      // before the second loop, where the library attributes are checked.
      P->Config.Lib_Support = Mlib::Tgt::Support_For_Libraries();
      if (P->Qualifier == Project_Qualifier::Abstract_Project)
        Nmsc::Check_Abstract_Project(P, Data);
    }
  }
  for (Project_Id P : Order) {
    Nmsc::Check_Configuration(P, Data);
    // Configuration is checked before this skip, so it covers aggregate projects too. The test
    // names Aggregate alone, where the first loop asks Is_Aggregate_Qualifier.
    if (P->Qualifier == Project_Qualifier::Aggregate)
      continue;
    Nmsc::Check_Library_Attributes(P, Data);
    Nmsc::Check_Package_Naming(P, Data);
    Nmsc::Get_Mains(P, Data);
  }
}

// Gives each language as name/display name followed by a space, in list order. Comparing the whole
// string therefore checks order and number as well as names.
std::string Languages_Of(Project_Id P) {
  std::string S;
  for (Language_Ptr L = P->Languages; L != No_Language_Index; L = L->Next)
    S += Text(L->Name) + "/" + Text(L->Display_Name) + " ";
  return S;
}

// Renders the source directories as path@rank, with the scratch prefix cut off, for example
// "dirs/d/a/@1 ". Directories and ranks are two separate lists that run in parallel, one rank to a
// directory.
std::string Source_Dirs_Of(Nmsc_Test::Run &R, Project_Id P) {
  std::string S;
  const std::string Base = Scratch();
  Number_List_Index Rank = P->Source_Dir_Ranks;
  for (String_List_Id Id = P->Source_Dirs; Id != Nil_String;
       Id = R.Tree->Shared->String_Elements[Id].Next) {
    std::string D = Text(R.Tree->Shared->String_Elements[Id].Display_Value);
    // A directory outside the scratch area keeps its full path, which makes it stand out in a
    // failure message.
    if (D.compare(0, Base.size(), Base) == 0)
      D = D.substr(Base.size());
    S += D + "@" + std::to_string(R.Tree->Shared->Number_Lists[Rank].Number) + " ";
    // The rank list must advance in the same turn as the directory list, or each later directory
    // would be shown with a wrong rank.
    Rank = R.Tree->Shared->Number_Lists[Rank].Next;
  }
  return S;
}

TEST(NmscChecks, UnitNames) {
  // Each pair holds a name and its expected lower-case form. Words of the project language such as
  // project and extends are allowed, as are interface and overriding. Names like tasks, withs and
  // terminated merely begin with a reserved word, so a prefix match must not refuse them.
  const char *Legal[][2] = {{"Foo.Bar_Baz", "foo.bar_baz"}, {"interface", "interface"},
                            {"overriding.x", "overriding.x"}, {"project", "project"},
                            {"external_as_list", "external_as_list"}, {"extends.foo", "extends.foo"},
                            {"a", "a"}, {"Tasks", "tasks"}, {"ab.withs", "ab.withs"},
                            {"terminated", "terminated"}, {"x.procedures", "x.procedures"}};
  for (auto &C : Legal) {
    Name_Id U;
    Nmsc::Check_Unit_Name(C[0], U);
    EXPECT_EQ(Text(U), C[1]) << C[0];
  }
  // The bad names cover misplaced underscores, empty components, a leading digit, a foreign
  // character and the empty string. A reserved word is refused in any component and in any casing,
  // as "Xor" and "x.terminate" show.
  for (const char *Bad : {"foo__bar", "foo_", "foo._bar", "_foo", "foo.", ".foo", "foo..bar",
                          "1foo", "foo-bar", "", "body", "foo.body", "body.foo",
                          // the first and the last reserved word of each length
                          "at", "or", "abs", "Xor", "body", "with", "abort", "while", "accept",
                          "tagged", "aliased", "subtype", "abstract", "separate", "exception",
                          "x.terminate", "do.x"}) {
    // U starts with a real name, so the expected No_Name proves that a refusal clears the result
    // instead of leaving it untouched.
    Name_Id U = N("x");
    Nmsc::Check_Unit_Name(Bad, U);
    EXPECT_EQ(U, No_Name) << Bad;
  }
}

TEST(NmscChecks, HelpersOfTheNamingChecks) {
  // The result is left in the global name buffer, folded to lower case, and Name_Find without
  // arguments enters it from there. Nothing that uses the buffer may come between the two calls.
  Nmsc::Replace_Into_Name_Buffer("Foo__Bar", "__", '.');
  EXPECT_EQ(Namet::Get_Name_String(Namet::Name_Find()), "foo.bar");
  Nmsc::Replace_Into_Name_Buffer("A-B-C", "-", '.');
  EXPECT_EQ(Namet::Get_Name_String(Namet::Name_Find()), "a.b.c");
  EXPECT_TRUE(Nmsc::Suffix_Matches("foo.ads", N(".ads")));
  // A file called just ".ads" would leave nothing for a unit name, so it does not match. A suffix
  // without a leading dot may be the whole file name, as "configure.ada" is.
  EXPECT_FALSE(Nmsc::Suffix_Matches(".ads", N(".ads")));
  EXPECT_TRUE(Nmsc::Suffix_Matches("configure.ada", N("configure.ada")));
  // An absent suffix and an empty one are different values, and neither matches. The empty one
  // needs its own rule, since every string ends with the empty string.
  EXPECT_FALSE(Nmsc::Suffix_Matches("foo.ads", No_File));
  EXPECT_FALSE(Nmsc::Suffix_Matches("foo.ads", Empty_File()));
  // File names keep their case here, so Foo.ADS and foo.ads remain two different names.
  EXPECT_EQ(Nmsc::Canonical_Case_File_Name(N("Foo.ADS")), N("Foo.ADS"));
  // The result is the position, counted from 1, of the last character before the trailing
  // separators: the "b" of "/a/b/" is the fourth character, and a second slash does not change
  // that.
  EXPECT_EQ(Nmsc::Compute_Directory_Last("/a/b/"), 4);
  EXPECT_EQ(Nmsc::Compute_Directory_Last("/a/b//"), 4);
}

TEST(NmscChecks, LanguagesExternallyBuiltAndAbstractProjects) {
  Write("lang/p.vqo", "project P is\n"
                      "   for Languages use (\"Ada\", \"Fortran\", \"ada\");\n"
                      "   for Externally_Built use \"yes\";\n"
                      "end P;\n");
  Write("lang/q.vqo", "with \"p\";\n"
                      "project Q is\n"
                      "   for Default_Language use \"ADA\";\n"
                      "   for Externally_Built use \"TRUE\";\n"
                      "end Q;\n");
  Write("lang/a.vqo", "with \"q\";\n"
                      "abstract project A is\n"
                      "   for Languages use (\"ada\");\n"
                      "   for Source_List_File use \"x\";\n"
                      "end A;\n");
  // Root imports a, a imports q and q imports p, so loading this one file brings in all four
  // projects.
  Write("lang/root.vqo", "with \"a\";\n"
                         "standard project Root is\n"
                         "   for Languages use ();\n"
                         "end Root;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("lang/root.vqo"));
  Check_Tree(R);
  // "ada" repeats "Ada" in another casing and adds no second entry. Fortran, named later, comes
  // first in the list.
  EXPECT_EQ(Languages_Of(R.Find("p")), "fortran/Fortran ada/Ada ");
  // "yes" is not a boolean value here: it is reported and the project stays not externally built.
  // For q, "TRUE" is accepted whatever its casing.
  EXPECT_FALSE(R.Find("p")->Externally_Built);
  // This language comes from Default_Language, as q declares no Languages. Its display name is
  // "Ada" although the project wrote "ADA", so it is not a copy of the spelling.
  EXPECT_EQ(Languages_Of(R.Find("q")), "ada/Ada ");
  EXPECT_TRUE(R.Find("q")->Externally_Built);
  // Root declares an empty language list, and a project without languages ends up with no source
  // directories.
  EXPECT_EQ(R.Find("root")->Source_Dirs, Nil_String);
  EXPECT_EQ(R.Find("a")->Qualifier, Project_Qualifier::Abstract_Project);
  const std::string M = Messages();
  // Messages start with line:column in the project text. Here 3:29 is the opening quote of "yes",
  // so changing the layout of the text written above moves the expected positions.
  EXPECT_NE(M.find("3:29: Externally_Built may only be true or false"), std::string::npos) << M;
  EXPECT_NE(M.find("2:18: at least one of Source_Files, Source_Dirs or Languages must be declared "
                   "empty for an abstract project"),
            std::string::npos)
      << M;
  EXPECT_NE(M.find("3:22: a standard project must have at least one language"), std::string::npos)
      << M;
}

TEST(NmscChecks, ConfigurationAttributes) {
  Write("conf/p.vqo",
        "project P is\n"
        "   for Library_Support use \" Full \";\n"                      // 2
        "   for Separate_Run_Path_Options use \"yes\";\n"               // 3
        "   for Toolchain_Version (\"Ada\") use \"ZORV 6.10\";\n"        // 4
        "   for Object_Generated (\"ada\") use \"false\";\n"             // 5
        "   for Objects_Linked (\"ada\") use \"true\";\n"                // 6
        "   package Linker is\n"
        "      for Max_Command_Line_Length use \"-1\";\n"                // 8
        "      for Response_File_Format use \"RUZ_WUJ\";\n"              // 9
        "   end Linker;\n"
        "   package Compiler is\n"
        "      for Multi_Unit_Object_Separator (\"ada\") use \" \";\n"   // 12
        "      for Dependency_Switches (\"ada\") use (\"-MD\");\n"       // 13
        "      for Driver (\"fortran\") use \"f77\";\n"
        "   end Compiler;\n"
        "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("conf/p.vqo"));
  // The checksum options are global and are set from Toolchain_Version during the checks. Clearing
  // this one first makes sure the later expectation sees what this run decided.
  Opt::Checksum_Zorv_6_3 = false;
  Check_Tree(R);
  const Project_Id P = R.Project;
  // The target builds no library, whatever the project says.
  EXPECT_EQ(P->Config.Lib_Support, Library_Support::None);
  EXPECT_FALSE(P->Config.Separate_Run_Path_Options);
  EXPECT_EQ(P->Config.Resp_File_Format, Response_File_Format::RUZ_WUJ);
  // "-1" is reported and not stored, which leaves the limit at 0.
  EXPECT_EQ(P->Config.Max_Command_Line_Length, 0);
  EXPECT_EQ(P->Config.Archive_Suffix, Empty_File());
  EXPECT_FALSE(P->Languages->Config.Object_Generated);
  // The project asks for Objects_Linked "true", but with Object_Generated "false" there is no
  // object to link, so the second setting gives way.
  EXPECT_FALSE(P->Languages->Config.Objects_Linked);
  // Declaring Dependency_Switches for Ada does not move it away from ALI files.
  EXPECT_EQ(P->Languages->Config.Dependency_Kind, Dependency_File_Kind::ALI_File);
  // 6.10 is later than 6.3.
  EXPECT_FALSE(Opt::Checksum_Zorv_6_3);
  const std::string M = Messages();
  EXPECT_NE(M.find("3:38: invalid value \"yes\" for Separate_Run_Path_Options"), std::string::npos)
      << M;
  EXPECT_NE(M.find("8:39: value must be positive or equal to 0"), std::string::npos) << M;
  EXPECT_NE(M.find("12:51: multi-unit object separator cannot be a space"), std::string::npos)
      << M;
}

TEST(NmscChecks, OlderToolchainVersionsSelectOlderChecksums) {
  // Each case gives a version and the three options expected from it. 6.3 and 5.03 still count as
  // old for their own option, while 6.4 sets neither. Token accumulation is off for 5.01 and back
  // on at 5.03. "ZORV 6" has no minor number and selects nothing old. "ZORV 10.1" shows that the
  // major number is compared as a number, since as text "10" would sort before "6".
  struct Case {
    const char *Version;
    bool V63, V503, Accumulate;
  } Cases[] = {{"ZORV 5.01", true, true, false}, {"ZORV 6.4", false, false, true},
               {"ZORV 6.3", true, false, true},  {"ZORV 5.03", true, true, true},
               {"ZORV 6", false, false, true},   {"ZORV 10.1", false, false, true}};
  for (const Case &C : Cases) {
    Write("chk/p.vqo", std::string("project P is\n   for Toolchain_Version (\"ada\") use \"") +
                           C.Version + "\";\nend P;\n");
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("chk/p.vqo"));
    // The options outlive a Run, so each turn starts from the current-version values. Otherwise
    // what 5.01 sets would still be there when 6.4 is checked.
    Opt::Checksum_Zorv_6_3 = Opt::Checksum_Zorv_5_03 = false;
    Opt::Checksum_Accumulate_Token_Checksum = true;
    Check_Tree(R);
    EXPECT_EQ(Opt::Checksum_Zorv_6_3, C.V63) << C.Version;
    EXPECT_EQ(Opt::Checksum_Zorv_5_03, C.V503) << C.Version;
    EXPECT_EQ(Opt::Checksum_Accumulate_Token_Checksum, C.Accumulate) << C.Version;
  }
  // Put the global options back for the tests that run after this one in the same process.
  Opt::Checksum_Zorv_6_3 = Opt::Checksum_Zorv_5_03 = false;
  Opt::Checksum_Accumulate_Token_Checksum = true;
}

TEST(NmscChecks, NamingPackage) {
  Write("naming/p.vqo", "project P is\n"
                        "   package Naming is\n"
                        "      for Dot_Replacement use \"_a\";\n"          // 3
                        "      for Casing use \"Mixed_Case\";\n"           // 4
                        "      for Spec_Suffix (\"ada\") use \"ads\";\n"   // 5
                        "      for Body (\"Foo.Bar\") use \"foo_bar.ada\";\n"
                        "      for Spec (\"begin\") use \"b.ads\";\n"      // 7
                        "   end Naming;\n"
                        "end P;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("naming/p.vqo"));
  Check_Tree(R);
  const Language_Ptr Ada = R.Project->Languages;
  // The value is reported as illegal below, yet it is still the one stored. An invalid Casing, by
  // contrast, leaves the lower-case setting.
  EXPECT_EQ(Text(Ada->Config.Naming_Data.Dot_Replacement), "_a");
  EXPECT_EQ(Ada->Config.Naming_Data.Casing, Casing::Casing_Type::All_Lower_Case);
  // The Body attribute alone registers the unit, under its lower-case name "foo.bar".
  const Unit_Index U = R.Tree->Units_HT.Get(N("foo.bar"));
  ASSERT_NE(U, No_Unit_Index);
  const Source_Id Body = U->File_Name(Source_Kind::Impl);
  ASSERT_NE(Body, No_Source);
  EXPECT_EQ(Text(Body->File), "foo_bar.ada");
  EXPECT_EQ(Body->Naming_Exception, Naming_Exception_Type::Yes);
  // Check_Tree stops short of the source search, so the source made from the naming exception has
  // a file name but no path yet.
  EXPECT_TRUE(Is_None(Body->Path));
  const std::string M = Messages();
  EXPECT_NE(M.find("3:31: \"_a\" is illegal for Dot_Replacement."), std::string::npos) << M;
  EXPECT_NE(M.find("4:22: invalid value for Casing"), std::string::npos) << M;
  EXPECT_NE(M.find("5:35: \"ads\" is illegal for Spec_Suffix: must have a dot"), std::string::npos)
      << M;
  EXPECT_NE(M.find("7:30: \"begin\" is not a valid unit name."), std::string::npos) << M;
}

TEST(NmscChecks, SourceDirectoriesWithRanksExclusionsAndLinks) {
  namespace fs = std::filesystem;
  const std::string Root = Scratch() + "dirs/";
  // Start from an empty tree: a link left by an earlier run would make the creation of the same
  // link below fail.
  fs::remove_all(Root);
  for (const char *D : {"d/a/x", "d/b", "d/.hid", "d/skip/y", "e"})
    fs::create_directories(Root + D);
  // A link back to an ancestor: the walk follows each real directory once.
  fs::create_directory_symlink("../..", Root + "d/b/up");
  // The rank is the position in Source_Dirs. The third entry repeats d/a, which keeps its rank 1,
  // but it still uses up rank 3, so "missing" has rank 4.
  Write("dirs/p.vqo", "project P is\n"
                      "   for Source_Dirs use (\"d/a\", \"d/**\", \"d/a\", \"missing\");\n"
                      "   for Ignore_Source_Sub_Dirs use (\"skip\");\n"
                      "   for Excluded_Source_Dirs use (\"d/b/**\");\n"
                      "   for Object_Dir use \"obj\";\n"
                      "end P;\n");
  Nmsc_Test::Run R;
  // This turns missing directories into warnings. "missing" is then reported and still listed
  // among the source directories.
  R.Flags.Missing_Source_Files = Error_Warning::Warning;
  ASSERT_TRUE(R.Load("dirs/p.vqo"));
  Check_Tree(R);
  std::string Dirs = Source_Dirs_Of(R, R.Project);
  // The platform's order of entries: check membership and ranks.
  EXPECT_EQ(Dirs.rfind("dirs/d/a/@1 ", 0), 0u) << Dirs;
  EXPECT_NE(Dirs.find("dirs/d/@2 "), std::string::npos) << Dirs;
  EXPECT_NE(Dirs.find("dirs/d/a/x/@2 "), std::string::npos) << Dirs;
  EXPECT_NE(Dirs.find("dirs/d/.hid/@2 "), std::string::npos) << Dirs;
  EXPECT_EQ(Dirs.find("skip"), std::string::npos) << Dirs;
  EXPECT_EQ(Dirs.find("d/b/"), std::string::npos) << Dirs;
  // The directory e is outside d and could be reached just through the link d/b/up, which leads
  // back to dirs.
  EXPECT_EQ(Dirs.find("/e/"), std::string::npos) << Dirs;
  EXPECT_NE(Dirs.find("dirs/missing/@4 "), std::string::npos) << Dirs;
  const std::string M = Messages();
  EXPECT_NE(M.find("2:47: warning: \"missing\" is not a valid directory"), std::string::npos) << M;
  // The object directory is not created, as Setup_Projects is off. The position 1:9 is the
  // project's name, not the Object_Dir attribute.
  EXPECT_NE(M.find("1:9: object directory \"obj\" not found"), std::string::npos) << M;
}

TEST(NmscChecks, ObjectDirectoriesCreatedAndSubdirsRefused) {
  namespace fs = std::filesystem;
  // The directories must be absent at the start, or the test could not tell that the checks
  // created them.
  fs::remove_all(Scratch() + "mk");
  Write("mk/p.vqo", "project P is\n"
                    "   for Object_Dir use \"build/obj\";\n"
                    "   for Exec_Dir use \"bin\";\n"
                    "   for Main use (\"\", \"\");\n"
                    "end P;\n");
  {
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("mk/p.vqo"));
    // With this global option set, missing object and exec directories are created, and the
    // creation is announced on standard output, hence the capture. It is switched off again
    // straight after the checks.
    Opt::Setup_Projects = true;
    testing::internal::CaptureStdout();
    Check_Tree(R);
    const std::string Out = testing::internal::GetCapturedStdout();
    Opt::Setup_Projects = false;
    EXPECT_TRUE(fs::is_directory(Scratch() + "mk/build/obj"));
    EXPECT_NE(Out.find("object directory \"" + Scratch() + "mk/build/obj\" created for project p"),
              std::string::npos)
        << Out;
    EXPECT_EQ(Text(R.Project->Exec_Directory.Display_Name), Scratch() + "mk/bin/");
    const std::string M = Messages();
    EXPECT_NE(M.find("4:18: warning: a main cannot have an empty name"), std::string::npos) << M;
    // Both mains are empty, at columns 18 and 22, but the warning is given once, for the first.
    EXPECT_EQ(M.find("4:22:"), std::string::npos) << M;
  }
  for (const char *Bad : {"../up", "a/b", ".."}) {
    Nmsc_Test::Run R;
    ASSERT_TRUE(R.Load("mk/p.vqo"));
    // Subdirs is global too: it is set after loading, so that it affects the checks alone, and
    // dropped as soon as they are done. The three values climb out, nest, or name the parent
    // directory, and none is a simple name.
    Subdirs = std::make_shared<std::string>(Bad);
    Check_Tree(R);
    Subdirs.reset();
    EXPECT_NE(Messages().find("invalid subdirectory name " + std::string(Bad) +
                              " for --subdirs=: it must be a simple name"),
              std::string::npos)
        << Messages();
    // A refused subdirectory is not appended: the object directory stays the one declared, which
    // exists since the block above.
    EXPECT_EQ(Text(R.Project->Object_Directory.Display_Name), Scratch() + "mk/build/obj/");
    EXPECT_FALSE(fs::exists(Scratch() + "up"));
  }
}

TEST(NmscChecks, LibraryProjectsAreOrdinaryOnThisTarget) {
  namespace fs = std::filesystem;
  fs::create_directories(Scratch() + "lib/lib");
  fs::create_directories(Scratch() + "lib/other/src");
  Write("lib/l.vqo", "library project L is\n"
                     "   for Library_Name use \"l\";\n"
                     "   for Library_Dir use \"lib\";\n"
                     "end L;\n");
  Write("lib/m.vqo", "library project M is\n"
                     "   for Library_Name use \"m\";\n"
                     "end M;\n");
  // N's library directory is the source directory of O, which is checked
  // after N: the source directories of every project are known first.
  Write("lib/n.vqo", "project N is\n"
                     "   for Library_Name use \"n\";\n"
                     "   for Library_Dir use \"other/src\";\n"
                     "end N;\n");
  // The with clause is what places n before o in the imported-first order.
  Write("lib/o.vqo", "with \"n\";\n"
                     "project O is\n"
                     "   for Source_Dirs use (\"other/src\");\n"
                     "end O;\n");
  Write("lib/root.vqo", "with \"l\", \"m\", \"o\";\nproject Root is\nend Root;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("lib/root.vqo"));
  Check_Tree(R);
  // L is complete and its directory exists, so the lack of library support is what turns it into
  // an ordinary project, with a warning.
  EXPECT_FALSE(R.Find("l")->Library);
  const std::string M = Messages();
  EXPECT_NE(M.find("2:25: warning: libraries are not supported on this platform"),
            std::string::npos)
      << M;
  // M names a library but gives no directory. The message points to the project's name, since
  // there is no attribute to point to.
  EXPECT_NE(M.find("1:17: attribute Library_Dir not declared"), std::string::npos) << M;
  EXPECT_NE(M.find("3:24: library directory cannot be the same as source directory \"" + Scratch() +
                   "lib/other/src/\" of project \"o\""),
            std::string::npos)
      << M;
}

// A library directory is compared with the source and object directories
// as a directory: a symbolic link to one of them is that directory.
TEST(NmscChecks, LibraryDirectoryThroughALink) {
  namespace fs = std::filesystem;
  fs::create_directories(Scratch() + "liblink/obj");
  fs::create_directories(Scratch() + "liblink/other/src");
  // Relative link targets are resolved from the directory that holds the link, so "obj" here means
  // liblink/obj.
  fs::create_directory_symlink("obj", Scratch() + "liblink/to-obj");
  fs::create_directory_symlink("other/src", Scratch() + "liblink/to-src");
  Write("liblink/a.vqo", "project A is\n"
                         "   for Object_Dir use \"obj\";\n"
                         "   for Library_Name use \"a\";\n"
                         "   for Library_Dir use \"to-obj\";\n"
                         "end A;\n");
  Write("liblink/b.vqo", "project B is\n"
                         "   for Object_Dir use \"obj\";\n"
                         "   for Library_Name use \"b\";\n"
                         "   for Library_Dir use \"to-src\";\n"
                         "end B;\n");
  Write("liblink/o.vqo", "project O is\n"
                         "   for Source_Dirs use (\"other/src\");\n"
                         "end O;\n");
  Write("liblink/root.vqo", "with \"a\", \"b\", \"o\";\nproject Root is\nend Root;\n");
  Nmsc_Test::Run R;
  ASSERT_TRUE(R.Load("liblink/root.vqo"));
  Check_Tree(R);
  const std::string M = Messages();
  EXPECT_NE(M.find("4:24: library directory cannot be the same as object directory"),
            std::string::npos)
      << M;
  // The message names the real directory as project o declares it, not the link through which b
  // reached it. Both messages carry position 4:24, one in a.vqo and one in b.vqo, so their texts
  // tell them apart.
  EXPECT_NE(M.find("4:24: library directory cannot be the same as source directory \"" +
                   Scratch() + "liblink/other/src/\" of project \"o\""),
            std::string::npos)
      << M;
  // After the conflict neither project keeps a library directory, so later steps see none.
  EXPECT_TRUE(Is_None(R.Find("a")->Library_Dir));
  EXPECT_TRUE(Is_None(R.Find("b")->Library_Dir));
}

TEST(NmscChecks, AggregatedProjectFiles) {
  Write("agg/one/a.vqo", "project A is end A;\n");
  Write("agg/two/b.vqo", "project B is end B;\n");
  // The first pattern also matches everything.vqo itself, which must not be aggregated into
  // itself. "one/a.vqo" is found a second time and must be listed once. "none" does not exist and
  // gives a warning.
  Write("agg/everything.vqo", "aggregate project Everything is\n"
                       "   for Project_Files use (\"**/*.vqo\", \"one/a.vqo\", \"none/*.vqo\");\n"
                       "end Everything;\n");
  Nmsc_Test::Run R;
  // The flag is set in the environment, not in R.Flags, because the project files are expanded
  // while loading. This test makes no call to Check_Tree.
  R.Env.Flags.Missing_Source_Files = Error_Warning::Warning;
  ASSERT_TRUE(R.Load("agg/everything.vqo"));
  std::vector<std::string> Paths;
  for (Aggregated_Project_List A = R.Project->Aggregated_Projects; A != nullptr; A = A->Next)
    Paths.push_back(Text(A->Path).substr(Scratch().size()));
  // The order in which a directory lists its entries depends on the platform, so the paths are
  // sorted before the comparison.
  std::sort(Paths.begin(), Paths.end());
  EXPECT_EQ(Paths, (std::vector<std::string>{"agg/one/a.vqo", "agg/two/b.vqo"}));
  EXPECT_NE(Messages().find("2:52: warning: \"none\" is not a valid directory"), std::string::npos)
      << Messages();
}

} // namespace
