// The include and objects path files of a project closure and the
// temporary files of the project subsystems: what they hold, when they are
// written, how they are created and named to child processes, and how the
// toolset's own search-path reader takes them back.

#include <string>
#include <vector>

#include "paths/osint.hpp"
#include "prj_env_files_support.hpp"

namespace {

using namespace Env_Test;
using Prj::Project_Id;
using Strings = std::vector<std::string>;

// Checks the directory lists that Set_Ada_Paths writes for a project closure, from the text of the
// files through the two ADA_PRJ_ variables to the directories the search-path reader ends up with.
// Make builds a graph of seven projects with overlapping directories, so that order and the
// dropping of duplicates show in the result; tests of a single rule build one or two projects
// instead. A project keeps the ids of its path files, and the shared tree data keeps the ids of
// the current ones. Together these decide whether a later call writes a file or sets a variable,
// so the order of calls within a test matters.
class Path_Files : public Env_Files_Test {
protected:
  // R imports A, B, F and D; A imports C; B extends E. B and F have no
  // Ada sources; B's extension E has.
  struct Closure {
    Project_Id R, A, B, C, D, E, F;
  };
  Closure Make(Model &M) {
    Closure K{};
    K.R = M.Project("r");
    K.A = M.Project("a");
    K.B = M.Project("b");
    K.C = M.Project("c");
    K.D = M.Project("d");
    K.E = M.Project("e");
    K.F = M.Project("f");
    // The import order fixes the walk: A brings in C, B brings in E, then come F and D, which
    // gives r, a, c, b, e, f, d.
    for (Project_Id P : {K.A, K.B, K.F, K.D})
      Model::Import(K.R, P);
    Model::Import(K.A, K.C);
    Model::Extend(K.B, K.E);
    struct Row {
      Project_Id P;
      bool Has_Ada;
      Strings Sources;
      const char *Object;
    };
    // The repeats are deliberate: /s/shared/ belongs to R and A, /s/r/ to R and D, /o/shared/ to A
    // and D. Without them first place and last place could not be told apart in the results.
    const Row Rows[] = {
        {K.R, true, {"/s/r/", "/s/shared/"}, "/o/r/"},
        {K.A, true, {"/s/a/", "/s/shared/"}, "/o/shared/"},
        {K.C, true, {"/s/c/"}, "/o/c/"},
        {K.B, false, {"/s/b/"}, "/o/b/"},
        {K.E, true, {"/s/e/"}, "/o/e/"},
        {K.F, false, {"/s/f/"}, "/o/f/"},
        {K.D, true, {"/s/d/", "/s/r/"}, "/o/shared/"},
    };
    for (const Row &W : Rows) {
      Source_Dirs(M, W.P, W.Sources);
      Object_Dir(W.P, W.Object);
      // A project without Ada still gets a C source, so it is left out for its language and not
      // for being empty.
      if (W.Has_Ada)
        M.Source(W.P, Ada(W.P), Text(W.P->Name) + ".adb");
      else
        M.Source(W.P, Model::Language(W.P, "c"), Text(W.P->Name) + ".c");
    }
    return K;
  }

  // Ends each entry with a newline, as the path files do, so an empty list gives an empty text.
  static std::string Lines(const Strings &L) {
    std::string R;
    for (const std::string &S : L)
      R += S + "\n";
    return R;
  }
  // Gives an empty string for an unset variable too; tests that must tell unset from empty call
  // Os::Getenv.
  static std::string Env(const char *Var) { return Os::Getenv_Or_Empty(Var); }
};

TEST_F(Path_Files, ClosureDirectoriesInWalkOrderSourcesFirstPlaceObjectsLastPlace) {
  Model M;
  const Closure K = Make(M);
  // The first flag chooses the objects file with or without libraries, and the second asks for the
  // include file.
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, true, true, true);

  ASSERT_NE(K.R->Include_Path_File, Types::No_Path);
  ASSERT_NE(K.R->Objects_Path_File_With_Libs, Types::No_Path);
  EXPECT_EQ(K.R->Objects_Path_File_Without_Libs, Types::No_Path);
  // Walk: r, a, c, b, e, f, d; b and f have no Ada sources, b extends e.
  EXPECT_EQ(Read(K.R->Include_Path_File),
            Lines({"/s/r/", "/s/shared/", "/s/a/", "/s/c/", "/s/e/", "/s/d/"}));
  // The walk meets /o/shared/ at A and again at D, and the later place counts, so it ends the
  // list. B has no Ada but keeps its object directory because E, which it extends, has Ada; F has
  // none and drops out.
  EXPECT_EQ(Read(K.R->Objects_Path_File_With_Libs),
            Lines({"/o/r/", "/o/c/", "/o/b/", "/o/e/", "/o/shared/"}));
  EXPECT_EQ(Env("ADA_PRJ_INCLUDE_FILE"), Text(K.R->Include_Path_File));
  EXPECT_EQ(Env("ADA_PRJ_OBJECTS_FILE"), Text(K.R->Objects_Path_File_With_Libs));

  // The toolset's own reader finds the same directories, in that order.
  Osint::Initialize();
  // The reader finds the lists through the variables, so Set_Ada_Paths has to come before it.
  Osint::Add_Default_Search_Dirs();
  const Strings Src = {"/s/r/", "/s/shared/", "/s/a/", "/s/c/", "/s/e/", "/s/d/"};
  // Index 0 of the reader's table is not compared, so the six directories are expected at 1 to 6
  // and the table must hold at least seven. The ASSERT stops the test before the loop could index
  // past the end.
  ASSERT_GE(Osint::Src_Search_Directories_Count(), Src.size() + 1);
  for (size_t J = 0; J < Src.size(); ++J)
    EXPECT_EQ(Osint::Src_Search_Directory(static_cast<Types::Nat>(J + 1)), Src[J]);
  const Strings Obj = {"/o/r/", "/o/c/", "/o/b/", "/o/e/", "/o/shared/"};
  ASSERT_GE(Osint::Lib_Search_Directories_Count(), Obj.size() + 1);
  for (size_t J = 0; J < Obj.size(); ++J)
    EXPECT_EQ(Osint::Lib_Search_Directory(static_cast<Types::Nat>(J + 1)), Obj[J]);
}

TEST_F(Path_Files, CreatedExclusivelyForTheOwnerInTheTemporaryDirectoryAndRecorded) {
  Model M;
  const Closure K = Make(M);
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, false, true, true);
  const std::string Inc = Text(K.R->Include_Path_File);
  const std::string Obj = Text(K.R->Objects_Path_File_Without_Libs);
  EXPECT_NE(Inc, Obj);
  for (const std::string &P : {Inc, Obj}) {
    EXPECT_EQ(fs::path(P).parent_path(), Root / "tmp");
    // Mode_Of gives ~0u when the file cannot be examined, so a missing file fails here as well.
    EXPECT_EQ(Mode_Of(P), 0600u) << P;
  }
  // The record follows the order of creation: the include file, then the objects file.
  EXPECT_EQ(Recorded(M), (Strings{Inc, Obj}));

  // Deleted at exit with the other temporary files; the variables emptied.
  Prj::Delete_All_Temp_Files(M.Tree->Shared);
  EXPECT_TRUE(Temp_Files().empty());
  // Compared as an optional because the variable stays set with an empty value, which Env could
  // not tell from an unset one.
  EXPECT_EQ(Os::Getenv("ADA_PRJ_INCLUDE_FILE"), std::optional<std::string>(""));
  EXPECT_EQ(Os::Getenv("ADA_PRJ_OBJECTS_FILE"), std::optional<std::string>(""));
}

TEST_F(Path_Files, WrittenOncePerProjectAndVariantAndNamedOnlyWhenAnotherWasCurrent) {
  Model M;
  const Closure K = Make(M);
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, true, true, true);
  const Types::Path_Name_Type Inc = K.R->Include_Path_File;
  const Types::Path_Name_Type With = K.R->Objects_Path_File_With_Libs;
  // Changing the closure afterwards changes nothing: the lists were
  // computed the first time.
  Source_Dirs(M, K.R, {"/s/late/"});
  // A planted value that would be lost if the next call set the variable again.
  Os::Setenv("ADA_PRJ_INCLUDE_FILE", "changed by the caller");
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, true, true, true);
  EXPECT_EQ(K.R->Include_Path_File, Inc);
  EXPECT_EQ(Read(Inc).find("/s/late/"), std::string::npos);
  EXPECT_EQ(Env("ADA_PRJ_INCLUDE_FILE"), "changed by the caller"); // already current
  // One include file and one objects file: the second call added none.
  EXPECT_EQ(Recorded(M).size(), 2u);

  // Another project's files become current, then R's again.
  Prj::Env::Set_Ada_Paths(K.A, M.Tree, true, true, true);
  EXPECT_EQ(Env("ADA_PRJ_INCLUDE_FILE"), Text(K.A->Include_Path_File));
  EXPECT_EQ(Read(K.A->Include_Path_File), Lines({"/s/a/", "/s/shared/", "/s/c/"}));
  // R's files exist already, so this call just points the variables back to them.
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, true, true, true);
  EXPECT_EQ(Env("ADA_PRJ_INCLUDE_FILE"), Text(Inc));
  EXPECT_EQ(Env("ADA_PRJ_OBJECTS_FILE"), Text(With));

  // Without the libraries: a second objects file; the include file stays.
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, false, false, true);
  ASSERT_NE(K.R->Objects_Path_File_Without_Libs, Types::No_Path);
  EXPECT_NE(K.R->Objects_Path_File_Without_Libs, With);
  EXPECT_EQ(Env("ADA_PRJ_OBJECTS_FILE"), Text(K.R->Objects_Path_File_Without_Libs));
  EXPECT_EQ(Env("ADA_PRJ_INCLUDE_FILE"), Text(Inc));
  // R's include and objects files, A's two, and R's objects file without libraries make five.
  EXPECT_EQ(Recorded(M).size(), 5u);
}

TEST_F(Path_Files, IncludePathFalseLeavesTheIncludeFileAndItsVariableAlone) {
  Model M;
  const Closure K = Make(M);
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, false, false, true);
  EXPECT_EQ(K.R->Include_Path_File, Types::No_Path);
  // Asks for an unset variable, which is stricter than an empty one; SetUp removed it.
  EXPECT_FALSE(Os::Getenv("ADA_PRJ_INCLUDE_FILE").has_value());
  EXPECT_EQ(Prj::Current_Source_Path_File_Of(M.Tree->Shared), Types::No_Path);
  EXPECT_EQ(Env("ADA_PRJ_OBJECTS_FILE"), Text(K.R->Objects_Path_File_Without_Libs));
}

TEST_F(Path_Files, LibraryProjectsGiveTheirLibraryDirectoryWhenLibrariesAreIncluded) {
  Model M;
  const Project_Id R = M.Project("r");
  const Project_Id L = M.Project("l", Prj::Project_Qualifier::Library);
  Model::Import(R, L);
  Object_Dir(R, Abs("r-obj") + "/");
  Object_Dir(L, Abs("l-obj") + "/");
  L->Library = true;
  // Differs from L's object directory, so the text of the objects file shows which of the two was
  // taken.
  L->Library_ALI_Dir.Name = L->Library_ALI_Dir.Display_Name = N(Abs("l-ali") + "/");
  Write("l-ali/l.ali", "V\n"); // a library directory that holds library files
  M.Source(R, Ada(R), "r.adb");
  Prj::Env::Set_Ada_Paths(R, M.Tree, true, false, true);
  // L is given no source at all, yet it contributes a directory both times: l-ali with libraries,
  // l-obj without.
  EXPECT_EQ(Read(R->Objects_Path_File_With_Libs), Lines({Abs("r-obj") + "/", Abs("l-ali") + "/"}));
  Prj::Env::Set_Ada_Paths(R, M.Tree, false, false, true);
  EXPECT_EQ(Read(R->Objects_Path_File_Without_Libs),
            Lines({Abs("r-obj") + "/", Abs("l-obj") + "/"}));
}

TEST_F(Path_Files, AClosureWithoutAdaGivesEmptyFilesAndALongOneIsWrittenWhole) {
  {
    // The inner scope ends this model before the second one is made.
    Model M;
    const Project_Id P = M.Project("p");
    Source_Dirs(M, P, {"/s/p/"});
    Object_Dir(P, "/o/p/");
    M.Source(P, Model::Language(P, "c"), "p.c");
    Prj::Env::Set_Ada_Paths(P, M.Tree, true, true, true);
    EXPECT_EQ(Read(P->Include_Path_File), "");
    EXPECT_EQ(Read(P->Objects_Path_File_With_Libs), "");
  }
  Model M;
  const Project_Id Main = M.Project("main");
  Strings Dirs;
  // The 300 lines come to 13090 characters, so a list cut off at some fixed buffer size would
  // show.
  for (int J = 0; J < 300; ++J)
    Dirs.push_back("/a/rather/long/source/directory/number/" + std::to_string(J) + "/");
  Source_Dirs(M, Main, Dirs);
  M.Source(Main, Ada(Main), "main.adb");
  Prj::Env::Set_Ada_Paths(Main, M.Tree, true, true, false);
  EXPECT_EQ(Read(Main->Include_Path_File), Lines(Dirs));
}

TEST_F(Path_Files, ATemporaryFileThatCannotBeCreatedIsFatal) {
  Model M;
  const Project_Id P = M.Project("p");
  M.Source(P, Ada(P), "p.adb");
  // No temporary directory, and a current directory that no longer exists.
  Os::Unsetenv("TMPDIR");
  // Called again after the variable is gone, so that the directory taken up in SetUp no longer
  // applies.
  Tempdir::Use_Temp_Dir(true);
  fs::create_directories(Root / "gone");
  fs::current_path(Root / "gone");
  // A POSIX process may remove its own empty current directory; creating a file there then fails.
  fs::remove(Root / "gone");
  try {
    Prj::Env::Set_Ada_Paths(P, M.Tree, true, true, false);
    // Reached if the call returns normally, which the catch alone would let pass unnoticed.
    ADD_FAILURE() << "no failure reported";
  } catch (const Failure &E) {
    EXPECT_STREQ(E.what(), "unable to create temporary path file");
  }
  Types::Path_Name_Type Name = Types::No_Path;
  Os::File_Descriptor FD = Os::Invalid_FD;
  EXPECT_THROW(Prj::Env::Create_Temp_File(M.Tree->Shared, FD, Name, "mapping"), Failure);
  // Neither failed attempt may leave a path behind to be deleted at exit.
  EXPECT_TRUE(Recorded(M).empty());
  // Leaves the removed directory, in which even asking for the current path fails.
  fs::current_path(Root);
}

TEST_F(Path_Files, SearchPathsAsTextListEachDirectoryOnce) {
  Model M;
  const Closure K = Make(M);
  // Every project of the closure counts here, with or without Ada.
  EXPECT_EQ(Prj::Env::Ada_Include_Path(K.R, M.Tree, true),
            "/s/r/:/s/shared/:/s/a/:/s/c/:/s/b/:/s/e/:/s/f/:/s/d/");
  // With false the projects D imports would not be walked; the result is D's own two directories
  // in their order.
  EXPECT_EQ(Prj::Env::Ada_Include_Path(K.D, M.Tree, false), "/s/d/:/s/r/");
  // Unlike the objects file, the text keeps the first place of a repeated directory, so /o/shared/
  // stands second, where A brings it in.
  EXPECT_EQ(Prj::Env::Ada_Objects_Path(K.R, M.Tree, true),
            "/o/r/:/o/shared/:/o/c/:/o/b/:/o/e/:/o/f/");
  // Computed once and kept.
  Source_Dirs(M, K.R, {"/s/late/"});
  EXPECT_EQ(Prj::Env::Ada_Include_Path(K.R, M.Tree, true).find("late"), std::string::npos);
  // Equal addresses show that both calls return a reference to one kept string and not a fresh
  // copy.
  EXPECT_EQ(&Prj::Env::Ada_Objects_Path(K.R, M.Tree, true),
            &Prj::Env::Ada_Objects_Path(K.R, M.Tree, true));
  // No project of this closure is a library, so leaving libraries out gives the same text.
  EXPECT_EQ(Prj::Env::Ada_Objects_Path(K.R, M.Tree, false),
            "/o/r/:/o/shared/:/o/c/:/o/b/:/o/e/:/o/f/");

  // Initialize forgets which files are current.
  Prj::Env::Set_Ada_Paths(K.R, M.Tree, true, true, true);
  // The call before it made both files current; otherwise the two checks below would hold without
  // Initialize doing anything.
  Prj::Env::Initialize(M.Tree);
  EXPECT_EQ(Prj::Current_Source_Path_File_Of(M.Tree->Shared), Types::No_Path);
  EXPECT_EQ(Prj::Current_Object_Path_File_Of(M.Tree->Shared), Types::No_Path);
}

TEST_F(Path_Files, TextBuffersGrowByDoublingAndKeepTheirText) {
  Types::String_Ptr Buffer;
  Types::Nat Last = 0;
  Prj::Env::Add_To_Buffer("abc", Buffer, Last);
  ASSERT_TRUE(Buffer);
  // The size of the string is the room available, while Last counts the characters in use, here 3.
  EXPECT_EQ(Buffer->size(), 1000u);
  const std::string Long(1500, 'x');
  Prj::Env::Add_To_Buffer(Long, Buffer, Last);
  // 3 + 1500 = 1503 characters do not fit in 1000, and one doubling to 2000 is enough.
  EXPECT_EQ(Buffer->size(), 2000u);
  EXPECT_EQ(Last, 1503);
  EXPECT_EQ(Buffer->substr(0, 1503), "abc" + Long);
}

TEST_F(Path_Files, HighVerbosityTracesEachTemporaryFile) {
  Model M;
  const Project_Id P = M.Project("p");
  M.Source(P, Ada(P), "p.adb");
  // Reset_Switches puts the verbosity back in TearDown, even if a check fails.
  Prj::Current_Verbosity = Prj::Verbosity::High;
  testing::internal::CaptureStdout();
  Prj::Env::Set_Ada_Paths(P, M.Tree, true, true, false);
  const std::string Out = testing::internal::GetCapturedStdout();
  EXPECT_NE(Out.find("Create temp file (path) " + Text(P->Include_Path_File) + "\n"),
            std::string::npos)
      << Out;
}

} // namespace
