// The project model: records and their defaults, the life of a tree, the
// temporary files and path files of a run, the debug trace, the hash
// tables and the file-name helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "prj_model_support.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_com.hpp"
#include "scan/scans.hpp"

namespace {

using namespace Prj;
using Prj_Test::Model;
using Prj_Test::N;
using Prj_Test::Text;

// Exercises the project model in groups: record defaults, the life of a tree, temporary files, the
// debug trace, the hash tables and the name helpers. The groups are aliases of this fixture, or
// derive from it, so that each has its own suite name. Most tree tests build their projects with
// Model, then look straight into the lists and tables that the model's functions leave behind.
// Verbosity, indentation level and the option to keep temporary files are globals, so the fixture
// resets them before and after each test. Initialize runs first because the predefined names and
// keywords exist without any tree.
class Prj_Test_Base : public ::testing::Test {
protected:
  void SetUp() override {
    Initialize(No_Project_Tree);
    Current_Verbosity = Verbosity::Default;
    Debug_Level = 0;
    Opt::Keep_Temporary_Files = false;
  }
  void TearDown() override {
    Current_Verbosity = Verbosity::Default;
    Debug_Level = 0;
    Opt::Keep_Temporary_Files = false;
  }
};

// ---------------------------------------------------------------------------
// Records

using Records = Prj_Test_Base;

TEST_F(Records, EmptyProjectHasTheQualifierAndDefaults) {
  for (Project_Qualifier Q :
       {Project_Qualifier::Unspecified, Project_Qualifier::Standard, Project_Qualifier::Library,
        Project_Qualifier::Configuration, Project_Qualifier::Abstract_Project,
        Project_Qualifier::Aggregate, Project_Qualifier::Aggregate_Library}) {
    // The qualifier is the one field expected to differ between the seven projects; the other
    // defaults must not depend on it.
    const Project_Data P = Empty_Project(Q);
    EXPECT_EQ(P.Qualifier, Q);
    EXPECT_EQ(P.Name, No_Name);
    EXPECT_EQ(P.Location, No_Location);
    EXPECT_TRUE(Is_None(P.Path));
    EXPECT_EQ(P.Aggregated_Projects, nullptr);
    EXPECT_EQ(P.Library_Kind, Lib_Kind::Static);
    EXPECT_EQ(P.Standalone_Library, Standalone::No);
    EXPECT_EQ(P.Libcrelm_Needed, Yes_No_Unknown::Unknown);
    EXPECT_EQ(P.Symbol_Data.Symbol_Policy, Policy::Autonomous);
    EXPECT_TRUE(P.Library_TS.Identical(Types::Empty_Time_Stamp));
    EXPECT_EQ(P.Config.Resp_File_Format, Response_File_Format::None);
    EXPECT_EQ(P.Config.Lib_Support, Library_Support::None);
    EXPECT_EQ(P.Config.Max_Command_Line_Length, 0);
    EXPECT_EQ(P.Decl, No_Declarations);
    EXPECT_EQ(Is_Aggregate_Qualifier(Q),
              Q == Project_Qualifier::Aggregate || Q == Project_Qualifier::Aggregate_Library);
  }
}

// One of the two names is enough for a path to count as given, so code that clears a path has to
// clear both.
TEST_F(Records, PathIsNoneOnlyWhenBothNamesAre) {
  EXPECT_TRUE(Is_None(No_Path_Information));
  EXPECT_FALSE(Is_None(Path_Information{N("/a"), No_Path}));
  EXPECT_FALSE(Is_None(Path_Information{No_Path, N("/a")}));
}

TEST_F(Records, NewLanguageAndSourceDefaults) {
  const Language_Data L;
  // The syntax depends on how the configuration came about: Canonical inside a new Language_Data,
  // Host in a bare Language_Config{}. Resetting a language's Config with {} would therefore change
  // it.
  EXPECT_EQ(L.Config.Path_Syntax, Path_Syntax_Kind::Canonical);
  EXPECT_EQ(L.Config.Multi_Unit_Object_Separator, ' ');
  EXPECT_TRUE(L.Config.Object_Generated);
  EXPECT_TRUE(L.Config.Objects_Linked);
  EXPECT_EQ(L.Config.Naming_Data.Casing, Casing::Casing_Type::All_Lower_Case);
  EXPECT_EQ(L.Config.Kind, Language_Kind::File_Based);
  EXPECT_EQ(L.Config.Dependency_Kind, Dependency_File_Kind::None);
  EXPECT_TRUE(L.Mapping_Files.Is_Empty());
  // A configuration made without an initial value is Host.
  EXPECT_EQ(Language_Config{}.Path_Syntax, Path_Syntax_Kind::Host);

  const Source_Data S;
  EXPECT_TRUE(S.In_Interfaces);
  EXPECT_EQ(S.Compilable, Yes_No_Unknown::Unknown);
  EXPECT_EQ(S.Kind, Source_Kind::Spec);
  EXPECT_EQ(S.Naming_Exception, Naming_Exception_Type::No);
  EXPECT_TRUE(S.Source_TS.Identical(Types::Empty_Time_Stamp));
  EXPECT_TRUE(S.Object_TS.Identical(Types::Empty_Time_Stamp));
  EXPECT_TRUE(S.Switches_TS.Identical(Types::Empty_Time_Stamp));
}

TEST_F(Records, PredefinedFlagSets) {
  // Holds the expected values of one predefined set. Flags that are the same in all five sets and
  // have no column, such as Allow_Duplicate_Basenames, are checked directly in the loop.
  struct Row {
    const char *Name;
    Processing_Flags F;
    bool Req_Other;
    Error_Warning No_Sources;
    bool Driver, Unknown_Lang;
    Error_Warning Obj_Dirs, Invalid_Ext, Missing;
  };
  using E = Error_Warning;
  const Row Rows[] = {
      {"vqobuild", Vqobuild_Flags, true, E::Warning, true, true, E::Error, E::Error, E::Error},
      {"vqoinstall", Vqoinstall_Flags, true, E::Warning, true, true, E::Silent, E::Error, E::Error},
      {"vqoclean", Vqoclean_Flags, true, E::Warning, true, true, E::Warning, E::Error, E::Error},
      {"vqoexec", Vqoexec_Flags, false, E::Silent, false, true, E::Silent, E::Error, E::Silent},
      {"zorvmake", Zorvmake_Flags, false, E::Error, false, false, E::Error, E::Error, E::Error},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.F.Require_Sources_Other_Lang, R.Req_Other);
    EXPECT_EQ(R.F.When_No_Sources, R.No_Sources);
    EXPECT_FALSE(R.F.Allow_Duplicate_Basenames);
    EXPECT_EQ(R.F.Compiler_Driver_Mandatory, R.Driver);
    EXPECT_EQ(R.F.Error_On_Unknown_Language, R.Unknown_Lang);
    EXPECT_EQ(R.F.Require_Obj_Dirs, R.Obj_Dirs);
    EXPECT_EQ(R.F.Allow_Invalid_External, R.Invalid_Ext);
    EXPECT_EQ(R.F.Missing_Source_Files, R.Missing);
    // The predefined sets carry no callback; whoever wants to hear of messages installs one in a
    // copy.
    EXPECT_EQ(R.F.Report_Error, nullptr);
    EXPECT_FALSE(R.F.Ignore_Missing_With);
    EXPECT_FALSE(R.F.Incomplete_Withs);
  }
}

// Just its address is used, to see that Create_Flags stores the pointer it is given.
void Handler(Project_Id, bool) {}

TEST_F(Records, CreateFlagsTakesEveryArgument) {
  // The arguments are positional and several share a type. The last three Error_Warning values run
  // Silent, Warning, Silent, so exchanging two neighbours among them would fail a check below.
  Processing_Flags F =
      Create_Flags(&Handler, Error_Warning::Warning, false, true, true, false,
                   Error_Warning::Silent, Error_Warning::Warning, Error_Warning::Silent, true);
  EXPECT_EQ(F.Report_Error, &Handler);
  EXPECT_EQ(F.When_No_Sources, Error_Warning::Warning);
  EXPECT_FALSE(F.Require_Sources_Other_Lang);
  EXPECT_TRUE(F.Allow_Duplicate_Basenames);
  EXPECT_TRUE(F.Compiler_Driver_Mandatory);
  EXPECT_FALSE(F.Error_On_Unknown_Language);
  EXPECT_EQ(F.Require_Obj_Dirs, Error_Warning::Silent);
  EXPECT_EQ(F.Allow_Invalid_External, Error_Warning::Warning);
  EXPECT_EQ(F.Missing_Source_Files, Error_Warning::Silent);
  EXPECT_TRUE(F.Ignore_Missing_With);
  // Create_Flags has no parameter for this flag, which starts as false.
  EXPECT_FALSE(F.Incomplete_Withs);
  Set_Ignore_Missing_With(F, false);
  EXPECT_FALSE(F.Ignore_Missing_With);
}

TEST_F(Records, VariableValueEquality) {
  Variable_Value Undefined_With_Project;
  Project_Data P = Empty_Project(Project_Qualifier::Standard);
  // Project counts in the comparison even while the value is undefined, so this one differs from
  // Nil_Variable_Value.
  Undefined_With_Project.Project = &P;
  EXPECT_FALSE(Undefined_With_Project == Nil_Variable_Value);
  EXPECT_TRUE(Variable_Value{} == Nil_Variable_Value);

  Variable_Value A, B;
  // Equality looks at the shared fields and then at those of the variant that Kind selects.
  // Leftover data of the other variant, such as Values in a Single, must not make two values
  // differ.
  A.Kind = B.Kind = Variable_Kind::Single;
  A.Value = B.Value = N("x");
  A.Values = 7; // not a field of the Single variant
  EXPECT_TRUE(A == B);
  B.Index = 2;
  EXPECT_FALSE(A == B);

  // B.Index is still 2 here and A.Index is not, which made the two differ as Single values; as
  // lists they are equal again.
  A.Kind = B.Kind = Variable_Kind::List;
  A.Values = B.Values = 3;
  EXPECT_TRUE(A == B); // Value and Index are not fields of the List variant
  B.Default = true;
  EXPECT_FALSE(A == B);
}

// ---------------------------------------------------------------------------
// Tree lifecycle

using Lifecycle = Prj_Test_Base;

TEST_F(Lifecycle, FreshRootTreeHoldsTheDotList) {
  Model M;
  // A root tree owns the shared tables and Shared points at them. An aggregated tree has a null
  // Shared_Data and borrows the root's pointer.
  ASSERT_EQ(M.Tree->Shared, M.Tree->Shared_Data.get());
  const Shared_Project_Tree_Data &S = *M.Tree->Shared;
  EXPECT_EQ(S.Dot_String_List, 1);
  // Elements are numbered from 1, so Last() == 1 means that the "." entry is the sole element, and
  // Last() == 0 in the loop below means an empty table.
  ASSERT_EQ(S.String_Elements.Last(), 1);
  const String_Element &E = S.String_Elements[1];
  EXPECT_EQ(Text(E.Value), ".");
  EXPECT_EQ(Text(E.Display_Value), ".");
  EXPECT_EQ(E.Index, 0);
  EXPECT_EQ(E.Location, No_Location);
  EXPECT_FALSE(E.Flag);
  EXPECT_EQ(E.Next, Nil_String);
  for (Int Last : {S.Name_Lists.Last(), S.Number_Lists.Last(), S.Variable_Elements.Last(),
                   S.Array_Elements.Last(), S.Arrays.Last(), S.Packages.Last(),
                   S.Private_Part.Temp_Files.Last()})
    EXPECT_EQ(Last, 0);
  EXPECT_EQ(Dot_String(), N("."));
  EXPECT_EQ(Empty_String(), N(""));
  EXPECT_EQ(Empty_File(), N(""));
}

TEST_F(Lifecycle, InitializeMarksProjectKeywords) {
  // The byte stored with a name holds the token code of the keyword. No tree is made in this test:
  // the Initialize(No_Project_Tree) of SetUp has to be enough.
  EXPECT_EQ(Namet::Get_Name_Table_Byte(N("project")), static_cast<Types::Byte>(Scans::Tok_Project));
  EXPECT_EQ(Namet::Get_Name_Table_Byte(N("extends")), static_cast<Types::Byte>(Scans::Tok_Extends));
  EXPECT_EQ(Namet::Get_Name_Table_Byte(N("external")),
            static_cast<Types::Byte>(Scans::Tok_External));
  EXPECT_EQ(Namet::Get_Name_Table_Byte(N("external_as_list")),
            static_cast<Types::Byte>(Scans::Tok_External_As_List));
  EXPECT_EQ(Opt::Ada_Version, Opt::Ada_Version_Type::Ada_95);
}

TEST_F(Lifecycle, ResetEmptiesTheTreeAndUnlinksUnits) {
  Model M;
  Project_Id A = M.Project("a");
  Language_Ptr L = Model::Language(A, "ada");
  Source_Id S = M.Source(A, L, "a.ads", Source_Kind::Spec);
  M.Unit("a", S);
  M.Tree->Replaced_Sources.Set(N("x.adb"), N("y.adb"));
  M.Tree->Replaced_Source_Number = 1;
  // This raises Last() to 2, so the 1 expected after the reset shows that the extra element went
  // while the dot list is there again.
  M.Tree->Shared->String_Elements.Append(String_Element{});
  // Reset has to drop the entry from the list; no file of that name is needed for this.
  Record_Temp_File(M.Tree->Shared, N("/tmp/never-created"));
  Set_Current_Source_Path_File_Of(M.Tree->Shared, N("/tmp/inc"));

  // The tree stays usable: M's destructor still frees it afterwards, so Reset may leave no pointer
  // to the projects, sources or units that it released.
  Reset(M.Tree);
  EXPECT_EQ(M.Tree->Projects, nullptr);
  EXPECT_TRUE(M.Tree->Units_HT.Is_Empty());
  EXPECT_TRUE(M.Tree->Source_Files_HT.Is_Empty());
  EXPECT_TRUE(M.Tree->Source_Paths_HT.Is_Empty());
  EXPECT_TRUE(M.Tree->Replaced_Sources.Is_Empty());
  EXPECT_EQ(M.Tree->Replaced_Source_Number, 0);
  EXPECT_EQ(M.Tree->Shared->String_Elements.Last(), 1);
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files.Last(), 0);
  EXPECT_EQ(Current_Source_Path_File_Of(M.Tree->Shared), No_Path);
}

// Counts the calls of Free in an int that belongs to the test, since the tree destroys this object
// and a counter inside it could not be read afterwards.
struct Counting_Appdata : Project_Tree_Appdata {
  int *Count;
  explicit Counting_Appdata(int *C) : Count(C) {}
  void Free() override { ++*Count; }
};

TEST_F(Lifecycle, FreeReleasesEverythingAndCallsTheAppdata) {
  int Frees = 0;
  Project_Tree_Ref T = New_Project_Tree(true);
  Initialize(T);
  T->Appdata = std::make_unique<Counting_Appdata>(&Frees);
  Project_Id A = Model::Project_In(T, "a");
  Project_Id B = Model::Project_In(T, "b");
  // B is now reached twice, from the tree's list and from A's imports. The import cell merely
  // refers to B, so B must be freed once.
  Model::Import(A, B);
  A->Ada_Include_Path = std::make_shared<std::string>("/x");
  auto *L = new Language_Data;
  L->Name = N("ada");
  A->Languages = L;
  auto *S = new Source_Data;
  S->Project = A;
  S->Language = L;
  // The cells of Alternate_Languages and Roots go with the source, but what they point at does
  // not: the roots lead back to S itself, and the alternate language is the L that A already
  // lists.
  S->Alternate_Languages = new Language_List_Element{L, nullptr};
  S->Roots = new Source_Roots{S, new Source_Roots{S, nullptr}};
  L->First_Source = S;
  auto *U = new Unit_Data;
  U->Name = N("a");
  U->File_Name(Source_Kind::Spec) = S;
  S->Unit = U;
  // The unit and the source point at each other, so freeing either must not follow a link to the
  // other once that is gone.
  T->Units_HT.Set(U->Name, U);
  Free(T); // the sanitizers see what is left behind
  // Free takes the handle by reference and clears it. That is why the null cases below need
  // variables of their own.
  EXPECT_EQ(T, No_Project_Tree);
  EXPECT_EQ(Frees, 1);
  Project_Tree_Ref None = No_Project_Tree;
  Free(None);
  Project_Id No_P = No_Project;
  Free(No_P);
}

TEST_F(Lifecycle, FreeingASourceClearsItsUnitEntry) {
  Model M;
  Project_Id A = M.Project("a");
  Language_Ptr L = Model::Language(A, "ada");
  Source_Id Spec = M.Source(A, L, "a.ads", Source_Kind::Spec);
  Unit_Index U = M.Unit("a", Spec);
  // Both tables still hold a pointer to the source. They are emptied before the source is freed,
  // so that no lookup or later cleanup meets a dangling entry.
  M.Tree->Source_Files_HT.Reset();
  M.Tree->Source_Paths_HT.Reset();
  Free_List(L->First_Source);
  // The unit outlives its source, since it belongs to Units_HT; its entry for the spec must
  // therefore be null and not a stale pointer.
  EXPECT_EQ(U->File_Name(Source_Kind::Spec), No_Source);
}

TEST_F(Lifecycle, AggregatedProjectsAreListedOncePerPath) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate);
  Add_Aggregated_Project(G, N("/x.vqo"));
  Add_Aggregated_Project(G, N("/y.vqo"));
  // A path already listed adds nothing and does not move its cell: the list stays /y.vqo, /x.vqo.
  // Model::Aggregated relies on a new path going to the head, as it takes the head for the cell it
  // has just added.
  Add_Aggregated_Project(G, N("/x.vqo"));
  ASSERT_NE(G->Aggregated_Projects, nullptr);
  EXPECT_EQ(Text(G->Aggregated_Projects->Path), "/y.vqo"); // new cells at the head
  ASSERT_NE(G->Aggregated_Projects->Next, nullptr);
  EXPECT_EQ(Text(G->Aggregated_Projects->Next->Path), "/x.vqo");
  EXPECT_EQ(G->Aggregated_Projects->Next->Next, nullptr);
  // A new cell holds the path alone; the caller fills in Tree and Project later.
  EXPECT_EQ(G->Aggregated_Projects->Tree, No_Project_Tree);
  EXPECT_EQ(G->Aggregated_Projects->Project, No_Project);
}

TEST_F(Lifecycle, DebugNameListsTheProjects) {
  Model M;
  EXPECT_EQ(Text(Debug_Name(M.Tree)), "Tree []");
  M.Project("p");
  M.Project("q");
  EXPECT_EQ(Text(Debug_Name(M.Tree)), "Tree [p,q]");
}

TEST_F(Lifecycle, DebugNameOfAHugeTreeStaysAName) {
  Model M;
  // Written out in full, the 2000 names with their commas would take nearly 39000 characters. The
  // result must fit the name buffer, so the list is cut and ends in ",...]".
  for (int J = 0; J < 2000; ++J)
    M.Project("project_number_" + std::to_string(J));
  const std::string T = Text(Debug_Name(M.Tree));
  EXPECT_LE(T.size(), static_cast<size_t>(Namet::Name_Buffer_Max));
  EXPECT_EQ(T.substr(0, 23), "Tree [project_number_0,");
  EXPECT_EQ(T.substr(T.size() - 5), ",...]");
}

// ---------------------------------------------------------------------------
// Temporary files and path files

class Temp_Files : public Prj_Test_Base {
protected:
  std::filesystem::path Dir;
  void SetUp() override {
    Prj_Test_Base::SetUp();
    // The process id and the test name keep test programs that run side by side out of each
    // other's files.
    Dir = std::filesystem::temp_directory_path() /
          ("prj_temp_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    // Files that a test kept on purpose go with the directory. The variables are unset as well,
    // because the tests leave them set, if only to an empty string.
    std::filesystem::remove_all(Dir);
    Os::Unsetenv("ADA_PRJ_INCLUDE_FILE");
    Os::Unsetenv("ADA_PRJ_OBJECTS_FILE");
    Prj_Test_Base::TearDown();
  }
  // Creates a real file, so that Exists can tell a deletion on disk from a mere change of the
  // table.
  Path_Name_Type Make(const std::string &Name) {
    const std::filesystem::path P = Dir / Name;
    std::ofstream(P) << "x\n";
    return N(P.string());
  }
  bool Exists(Path_Name_Type P) { return std::filesystem::exists(Text(P)); }
};

TEST_F(Temp_Files, AllAreDeletedAtTheEndAndTheVariablesEmptied) {
  Model M;
  const Path_Name_Type A = Make("a.tmp"), B = Make("b.tmp");
  Record_Temp_File(M.Tree->Shared, A);
  Record_Temp_File(M.Tree->Shared, B);
  // A recorded file may have vanished or never been written; deleting it must not stop the others
  // from being deleted or the list from being emptied.
  Record_Temp_File(M.Tree->Shared, N((Dir / "gone.tmp").string())); // never created
  Set_Current_Source_Path_File_Of(M.Tree->Shared, A);
  Set_Current_Object_Path_File_Of(M.Tree->Shared, B);
  // The variables are emptied because the tree names a current path file for each, set just above.
  Os::Setenv("ADA_PRJ_INCLUDE_FILE", Text(A));
  Os::Setenv("ADA_PRJ_OBJECTS_FILE", Text(B));
  Delete_All_Temp_Files(M.Tree->Shared);
  EXPECT_FALSE(Exists(A));
  EXPECT_FALSE(Exists(B));
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files.Last(), 0);
  // The variable must be set to an empty text, not unset: Getenv returns an optional, and an unset
  // variable would compare unequal here.
  EXPECT_EQ(Os::Getenv("ADA_PRJ_INCLUDE_FILE"), std::optional<std::string>(""));
  EXPECT_EQ(Os::Getenv("ADA_PRJ_OBJECTS_FILE"), std::optional<std::string>(""));
  EXPECT_EQ(Current_Source_Path_File_Of(M.Tree->Shared), A); // the fields keep their values
  EXPECT_EQ(Current_Object_Path_File_Of(M.Tree->Shared), B);
}

TEST_F(Temp_Files, KeepOptionKeepsFilesButStillEmptiesTheVariables) {
  Model M;
  const Path_Name_Type A = Make("a.tmp");
  Record_Temp_File(M.Tree->Shared, A);
  Set_Current_Source_Path_File_Of(M.Tree->Shared, A);
  Os::Setenv("ADA_PRJ_INCLUDE_FILE", Text(A));
  // No current object path file is set in the tree, so this variable must keep its value, while
  // the include variable is emptied even though its file is kept.
  Os::Setenv("ADA_PRJ_OBJECTS_FILE", "untouched");
  Opt::Keep_Temporary_Files = true;
  Delete_Temporary_File(M.Tree->Shared, A);
  // Under the keep option the entry keeps its name. Without the option it would be replaced by
  // No_Path.
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files[1], A);
  Delete_All_Temp_Files(M.Tree->Shared);
  EXPECT_TRUE(Exists(A));
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files.Last(), 1);
  EXPECT_EQ(Os::Getenv("ADA_PRJ_INCLUDE_FILE"), std::optional<std::string>(""));
  EXPECT_EQ(Os::Getenv("ADA_PRJ_OBJECTS_FILE"), std::optional<std::string>("untouched"));
}

TEST_F(Temp_Files, ASingleDeletionIsNotRepeatedNorListedAgain) {
  Model M;
  const Path_Name_Type A = Make("a.tmp"), B = Make("b.tmp");
  Record_Temp_File(M.Tree->Shared, A);
  Record_Temp_File(M.Tree->Shared, B);
  // A now stands in entries 1 and 3. The single deletion has to blank both, or
  // Delete_All_Temp_Files would try A again and write a second trace line for it.
  Record_Temp_File(M.Tree->Shared, A);
  Current_Verbosity = Verbosity::High;
  testing::internal::CaptureStdout();
  Delete_Temporary_File(M.Tree->Shared, A);
  Delete_All_Temp_Files(M.Tree->Shared);
  Output::Set_Standard_Output();
  const std::string Out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Out, "Removing temp file: " + Text(A) + "\nRemoving temp file: " + Text(B) + "\n");
  EXPECT_FALSE(Exists(A));
  EXPECT_FALSE(Exists(B));
}

TEST_F(Temp_Files, EntriesAppendedDirectlyAreFoundToo) {
  Model M;
  const Path_Name_Type A = Make("a.tmp"), B = Make("b.tmp");
  Record_Temp_File(M.Tree->Shared, A);
  // Deletion has to look at the table itself and not rely on what Record_Temp_File has seen. The
  // entries are A, B, A: deleting B blanks entry 2, deleting A blanks 1 and 3.
  M.Tree->Shared->Private_Part.Temp_Files.Append(B); // not through Record_Temp_File
  Record_Temp_File(M.Tree->Shared, A);
  Delete_Temporary_File(M.Tree->Shared, B);
  Delete_Temporary_File(M.Tree->Shared, A);
  const Temp_Files_Table &T = M.Tree->Shared->Private_Part.Temp_Files;
  // Entries are blanked and not taken out, so the length stays 3 and the other entries keep their
  // numbers.
  ASSERT_EQ(T.Last(), 3);
  EXPECT_EQ(T[1], No_Path);
  EXPECT_EQ(T[2], No_Path);
  EXPECT_EQ(T[3], No_Path);
}

TEST_F(Temp_Files, AnAggregatedTreeRecordsInTheRootList) {
  Model M;
  Project_Id G = M.Project("g", Project_Qualifier::Aggregate);
  Project_Id X = M.Aggregated(G, "x");
  (void)X;
  Project_Tree_Ref Agg = G->Aggregated_Projects->Tree;
  EXPECT_FALSE(Agg->Is_Root_Tree);
  EXPECT_EQ(Agg->Shared_Data, nullptr);
  const Path_Name_Type A = Make("agg.tmp");
  // Recorded through the aggregated tree, the file lands in the root's table, because both trees
  // hold the same Shared pointer. The root can thus delete it after the aggregated tree has been
  // reset.
  Record_Temp_File(Agg->Shared, A);
  Reset(Agg); // an aggregated tree never touches the shared tables
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files.Last(), 1);
  Delete_All_Temp_Files(M.Tree->Shared);
  EXPECT_FALSE(Exists(A));
}

TEST_F(Temp_Files, TemporaryConfigFilesOfATree) {
  Model M;
  Project_Id A = M.Project("a"), B = M.Project("b");
  const Path_Name_Type CA = Make("a.adc"), CB = Make("b.adc");
  A->Config_File_Name = CA;
  // This flag decides: A's file is deleted and its name cleared, while B's file stays, although
  // both projects have a checked configuration file.
  A->Config_File_Temp = true;
  A->Config_Checked = true;
  B->Config_File_Name = CB; // not temporary
  B->Config_Checked = true;
  Record_Temp_File(M.Tree->Shared, CA);
  Delete_Temp_Config_Files(M.Tree);
  EXPECT_FALSE(Exists(CA));
  EXPECT_TRUE(Exists(CB));
  EXPECT_EQ(A->Config_File_Name, No_Path);
  EXPECT_FALSE(A->Config_File_Temp);
  // With its file gone, A counts as unchecked again, so the old result cannot be taken for a file
  // that no longer exists.
  EXPECT_FALSE(A->Config_Checked);
  EXPECT_TRUE(B->Config_Checked);
  // The file is blanked in the shared list too, so the final cleanup does not try to delete it
  // again.
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files[1], No_Path);
  // A null tree is accepted and nothing is done.
  Delete_Temp_Config_Files(No_Project_Tree);
}

TEST_F(Temp_Files, PathFileVariablesArePublished) {
  // The space in the path must come through as it is, with no quoting added.
  Set_Path_File_Var("ADA_PRJ_INCLUDE_FILE", "/tmp/x y/inc.txt");
  EXPECT_EQ(Os::Getenv("ADA_PRJ_INCLUDE_FILE"), std::optional<std::string>("/tmp/x y/inc.txt"));
}

// Takes the place of Com::Fail and, like it, must not return. Throwing brings control back to the
// test with the message.
[[noreturn]] void Throwing_Fail(std::string_view Message) {
  throw std::runtime_error(std::string(Message));
}

TEST_F(Temp_Files, AnUnconvertibleNameFails) {
  // Com::Fail is a global pointer, so the earlier procedure is put back at the end for the tests
  // that follow.
  const Com::Fail_Procedure Saved = Com::Fail;
  Com::Fail = &Throwing_Fail;
  try {
    Set_Path_File_Var("ADA_PRJ_OBJECTS_FILE", "");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error &E) {
    EXPECT_STREQ(E.what(), "could not convert file name \"\" to host spec");
  }
  Com::Fail = Saved;
}

// ---------------------------------------------------------------------------
// Debug trace

using Debug = Prj_Test_Base;

TEST_F(Debug, TraceLinesByVerbosityAndLevel) {
  struct Row {
    Verbosity V;
    Int Level;
    std::string Expected;
  };
  const Row Rows[] = {
      {Verbosity::Default, 2, ""},
      {Verbosity::Medium, 2, "    x\nFound \"a.adb\"\nNone <no_name>\n"},
      {Verbosity::High, 2, "    x\n    Found \"a.adb\"\n    None <no_name>\n"},
      {Verbosity::High, 0, "x\nFound \"a.adb\"\nNone <no_name>\n"},
  };
  for (const Row &R : Rows) {
    Current_Verbosity = R.V;
    Debug_Level = R.Level;
    testing::internal::CaptureStderr();
    Debug_Output("x");
    Debug_Output("Found", N("a.adb"));
    Debug_Output("None", No_Name);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), R.Expected)
        << static_cast<int>(R.V) << " " << R.Level;
  }
}

TEST_F(Debug, IndentationFollowsIncreaseAndDecrease) {
  Current_Verbosity = Verbosity::High;
  testing::internal::CaptureStderr();
  // Increase writes its line at the old level and then goes one deeper. Decrease goes back first
  // and then writes, so "begin" and its end line stand in the same column, as "inner" and "end
  // inner" do here at level 1.
  Debug_Increase_Indent("begin", N("p"));
  Debug_Increase_Indent("inner");
  Debug_Output("deep");
  Debug_Decrease_Indent("end inner");
  Debug_Decrease_Indent();
  Debug_Decrease_Indent(); // at level 0 stays 0
  Debug_Output("top");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "begin \"p\"\n  inner\n    deep\n  end inner\ntop\n");
  EXPECT_EQ(Debug_Level, 0);
}

TEST_F(Debug, TraceLeavesTheCurrentStreamAsItFoundIt) {
  // A tool writing on standard error keeps writing there after a trace, as
  // one writing on standard output keeps writing there.
  Current_Verbosity = Verbosity::High;
  for (const Output::File_Descriptor FD : {Output::Standerr, Output::Standout}) {
    Output::Set_Output(FD);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Left without a newline on purpose: the trace finds a half-written line. On the same stream
    // it must follow that text; on the other stream the text must neither be lost nor end up on
    // standard error.
    Output::Write_Str("before ");
    Debug_Output("x");
    Debug_Output("Found", N("a.adb"));
    Output::Write_Line("after");
    // Output keeps text in a buffer of its own, so it must be flushed before the captured text is
    // read.
    Output::Flush_Buffer();
    const std::string Err = testing::internal::GetCapturedStderr();
    const std::string Out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Output::Current_Output(), FD);
    if (FD == Output::Standerr) {
      EXPECT_EQ(Err, "before x\nFound \"a.adb\"\nafter\n");
      EXPECT_EQ(Out, "");
    } else {
      EXPECT_EQ(Err, "x\nFound \"a.adb\"\n");
      EXPECT_EQ(Out, "before after\n");
    }
  }
  Output::Set_Standard_Output();
}

// ---------------------------------------------------------------------------
// Hash tables

using Hashing = Prj_Test_Base;

TEST_F(Hashing, HashOfNames) {
  EXPECT_EQ(Hash(std::string_view{}), 0);
  EXPECT_EQ(Hash(N("")), 0);
  // The exact numbers pin the hash function. Iteration goes bucket by bucket, so a different
  // function would change the order in which tables are walked.
  EXPECT_EQ(Hash(N("abc")), 2409);
  EXPECT_EQ(Hash(No_Project), 0);
  Project_Data P = Empty_Project(Project_Qualifier::Standard);
  P.Name = N("ada");
  // A project is hashed by its Name; a null project gives 0.
  EXPECT_EQ(Hash(&P), 4434);
  // Long texts wrap modulo 2**32 and stay in range.
  const Header_Num H = Hash(std::string(10000, '\xff'));
  EXPECT_GE(H, 0);
  EXPECT_LT(H, Hash_Table_Size);
}

TEST_F(Hashing, TableKeepsBucketOrderAndReplaces) {
  File_Name_HTable T;
  T.Prefetch(N("a")); // a hint on a table without an index changes nothing
  EXPECT_EQ(T.Get(N("a")), No_File);
  // Keys of one bucket: "a" and a key of the same bucket found by search.
  const Name_Id A = N("a");
  Name_Id Same = No_Name;
  // Tries k0, k1 and so on until one falls into the bucket of "a", so the test needs no knowledge
  // of which texts collide.
  for (int J = 0; Same == No_Name; ++J) {
    const Name_Id C = N("k" + std::to_string(J));
    if (Hash(C) == Hash(A))
      Same = C;
  }
  T.Set(A, N("1"));
  T.Set(Same, N("2"));
  T.Set(A, N("3")); // replaces in place
  EXPECT_EQ(T.Size(), 2);
  std::vector<Name_Id> Order;
  T.Iterate([&](Name_Id K, Name_Id) { Order.push_back(K); });
  // Setting A a second time changed its value but not its place: had it been taken out and entered
  // anew, A would come first.
  EXPECT_EQ(Order, (std::vector<Name_Id>{Same, A})); // the newer key heads its bucket
  EXPECT_EQ(T.Get(A), N("3"));
  T.Remove(Same);
  // Removing a key that is not there does nothing, so the size below drops from 2 to 1 for Same
  // alone.
  T.Remove(N("absent"));
  EXPECT_EQ(T.Get(Same), No_File);
  EXPECT_EQ(T.Size(), 1);
  T.Reset();
  EXPECT_TRUE(T.Is_Empty());
}

// Many keys set, replaced, removed and set again, the table growing on the
// way: every answer and the order of iteration are those of buckets whose
// chains take each new key at their head.
TEST_F(Hashing, TableMatchesItsBucketsThroughRemovalsAndGrowth) {
  File_Name_HTable T;
  // A plain model to compare with: one vector per bucket, its front standing for the head of the
  // chain. Each change to T is repeated here.
  std::vector<std::vector<std::pair<Name_Id, Name_Id>>> Buckets(Hash_Table_Size);
  // When the key is missing this gives the end of its own bucket, so callers must compare with
  // that bucket's end().
  auto Find = [&](Name_Id K) {
    auto &B = Buckets[static_cast<size_t>(Hash(K))];
    return std::find_if(B.begin(), B.end(), [&](const auto &E) { return E.first == K; });
  };
  auto Check = [&] {
    std::vector<Name_Id> Got, Expected;
    T.Iterate([&](Name_Id K, Name_Id) { Got.push_back(K); });
    for (const auto &B : Buckets)
      for (const auto &E : B)
        Expected.push_back(E.first);
    EXPECT_EQ(Got, Expected);
    EXPECT_EQ(static_cast<size_t>(T.Size()), Expected.size());
  };
  for (int Round = 0; Round < 3; ++Round) {
    for (int J = 0; J < 3000; ++J) {
      // 7 and 5000 have no common factor, so the 3000 steps give 3000 different keys in scattered
      // order; J = 715, for example, gives key5. Replacements therefore begin in the second round,
      // with keys that survived the first removal.
      const Name_Id K = N("key" + std::to_string(J * 7 % 5000));
      // Adding Round gives a key another value in each round, so a replacement that was lost would
      // show.
      const Name_Id V = N("v" + std::to_string(J + Round));
      T.Set(K, V);
      auto &B = Buckets[static_cast<size_t>(Hash(K))];
      if (auto It = Find(K); It != B.end())
        It->second = V;
      else
        B.insert(B.begin(), {K, V});
    }
    Check();
    // Each round removes another third of the 5000 names, starting at 0, 1 or 2. Some of them were
    // never set, so removal of absent keys is covered too.
    for (int J = Round; J < 5000; J += 3) {
      const Name_Id K = N("key" + std::to_string(J));
      T.Remove(K);
      if (auto It = Find(K); It != Buckets[static_cast<size_t>(Hash(K))].end())
        Buckets[static_cast<size_t>(Hash(K))].erase(It);
    }
    for (int J = 0; J < 5000; J += 11) {
      const Name_Id K = N("key" + std::to_string(J));
      const auto It = Find(K);
      T.Prefetch(K);
      EXPECT_EQ(T.Get(K), It == Buckets[static_cast<size_t>(Hash(K))].end() ? No_File : It->second);
    }
    Check();
  }
}

// A table whose index and nodes outgrow the small blocks (the large ones
// come aligned, with huge pages asked for): every key is found through each
// growth, after removals and again after a reset.
TEST_F(Hashing, LargeTableFindsEveryKey) {
  Source_Files_Htable T;
  std::vector<Name_Id> Keys;
  for (int J = 0; J < 150000; ++J)
    Keys.push_back(N("large" + std::to_string(J)));
  // Sized once and never resized, because the table stores the addresses of these elements.
  std::vector<Source_Data> Sources(Keys.size());
  // The second round fills the table again after Reset, which must leave it ready for use.
  for (int Round = 0; Round < 2; ++Round) {
    for (size_t J = 0; J < Keys.size(); ++J)
      T.Set(Keys[J], &Sources[J]);
    for (size_t J = 0; J < Keys.size(); J += 5)
      T.Remove(Keys[J]);
    size_t Wrong = 0;
    for (size_t J = 0; J < Keys.size(); ++J) {
      T.Prefetch(Keys[J]);
      // Mismatches are counted and checked once, so a broken table gives one failure and not up to
      // 150000. Every fifth key was removed and must give No_Source.
      Wrong += T.Get(Keys[J]) != (J % 5 == 0 ? No_Source : &Sources[J]);
    }
    EXPECT_EQ(Wrong, 0u) << Round;
    // Of 150000 keys, (150000 + 4) / 5 = 30000 are removed, and 120000 remain.
    EXPECT_EQ(static_cast<size_t>(T.Size()), Keys.size() - (Keys.size() + 4) / 5);
    T.Reset();
    // Keys[1] was not among the removed keys, so it is the reset that makes it disappear.
    EXPECT_EQ(T.Get(Keys[1]), No_Source);
  }
}

// ---------------------------------------------------------------------------
// File names and small helpers

using File_Names = Prj_Test_Base;

TEST_F(File_Names, DerivedNames) {
  struct Row {
    std::string Got, Expected;
  };
  const std::string Long(3000, 'a');
  // A source's switches name is formed from its file name when first asked
  // for; one given already is kept.
  Source_Data Formed, Given, Nameless;
  Formed.File = N("q.ads");
  Given.File = N("r.adb");
  Given.Switches = N("other.cswi");
  // The last dot starts the suffix to replace, so "a.b.c" becomes "a.b.ali"; a dot in first place
  // does not count, and ".profile" gets the suffix added. An index goes in before the suffix:
  // "main", 12 and '~' give "main~12.o". The rows are evaluated in order, so the second
  // Switches_Of(&Formed) meets the name stored by the first. The 3000-letter name must come out
  // whole.
  const Row Rows[] = {
      {Text(Extend_Name(N("a.b.c"), ".ali")), "a.b.ali"},
      {Text(Extend_Name(N("main"), ".ali")), "main.ali"},
      {Text(Extend_Name(N(".profile"), ".ali")), ".profile.ali"},
      {Text(Extend_Name(N(Long + ".adb"), ".ali")), Long + ".ali"},
      {Text(Object_Name(N("pkg.adb"))), "pkg.o"},
      {Text(Object_Name(N("pkg.adb"), N(".obj"))), "pkg.obj"},
      {Text(Object_Name(N("main"), 12, '~')), "main~12.o"},
      {Text(Object_Name(N("p.ada"), 3, '~', N(".o"))), "p~3.o"},
      {Text(Object_Name(N(".x"), 1, '$', N(".obj"))), ".x$1.obj"},
      {Text(Dependency_Name(N("a.o"), Dependency_File_Kind::ALI_Closure)), "a.ali"},
      {Text(Dependency_Name(N("a.o"), Dependency_File_Kind::ALI_File)), "a.ali"},
      {Text(Dependency_Name(N("a.c"), Dependency_File_Kind::Makefile)), "a.d"},
      {Text(Dependency_Name(N("a.o"), Dependency_File_Kind::None)), "<none>"},
      {Text(Switches_Name(N("a.adb"))), "a.cswi"},
      {Text(Switches_Of(&Formed)), "q.cswi"},
      {Text(Switches_Of(&Formed)), "q.cswi"},
      {Text(Switches_Of(&Given)), "other.cswi"},
      {Text(Switches_Of(&Nameless)), "<none>"},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(R.Got, R.Expected);
}

TEST_F(File_Names, CasingImagesAndValues) {
  EXPECT_EQ(Image(Casing::Casing_Type::All_Upper_Case), "UPPERCASE");
  EXPECT_EQ(Image(Casing::Casing_Type::All_Lower_Case), "lowercase");
  EXPECT_EQ(Image(Casing::Casing_Type::Mixed_Case), "MixedCase");
  // Value takes an image in whatever letter case, but the spelling must match otherwise: the space
  // in "lower case" makes it raise Constraint_Error.
  EXPECT_EQ(Value("MIXEDCASE"), Casing::Casing_Type::Mixed_Case);
  EXPECT_EQ(Value("uppercase"), Casing::Casing_Type::All_Upper_Case);
  EXPECT_EQ(Value("LowerCase"), Casing::Casing_Type::All_Lower_Case);
  EXPECT_THROW(Value("lower case"), Types::Constraint_Error);
  EXPECT_THROW(Value(""), Types::Constraint_Error);
}

TEST_F(File_Names, StandardNaming) {
  Lang_Naming_Data D;
  D.Spec_Suffix = N(".ads");
  D.Body_Suffix = N(".adb");
  D.Dot_Replacement = N("-");
  // The casing plays no part: mixed case is still standard naming. The dot replacement does count,
  // as changing "-" to "__" shows.
  D.Casing = Casing::Casing_Type::Mixed_Case;
  EXPECT_TRUE(Is_Standard_Zorv_Naming(D));
  D.Dot_Replacement = N("__");
  EXPECT_FALSE(Is_Standard_Zorv_Naming(D));
  EXPECT_FALSE(Is_Standard_Zorv_Naming(No_Lang_Naming_Data));
}

TEST_F(File_Names, NameListLength) {
  Model M;
  Name_List_Table &T = M.Tree->Shared->Name_Lists;
  EXPECT_EQ(Length(T, No_Name_List), 0);
  T.Append(Name_Node{N("a"), No_Name_List});
  // The second field is the number of the next node. Node 3 leads to 2 and 2 to 1, so Length
  // counts 3 from node 3 but just 1 from node 1, whatever the size of the table.
  T.Append(Name_Node{N("b"), 1});
  T.Append(Name_Node{N("c"), 2});
  EXPECT_EQ(Length(T, 3), 3);
  EXPECT_EQ(Length(T, 1), 1);
}

TEST_F(File_Names, AddToBufferGrowsWithoutLoss) {
  String_Ptr Buffer;
  // A stale value on purpose: while Buffer is null, Last must be ignored and the text begun at its
  // start.
  Nat Last = 99;
  Add_To_Buffer("abc", Buffer, Last);
  ASSERT_TRUE(Buffer);
  EXPECT_EQ(Buffer->size(), 100u);
  EXPECT_EQ(Last, 3);
  const std::string Chunk(150, 'x');
  Add_To_Buffer(Chunk, Buffer, Last);
  Add_To_Buffer("!", Buffer, Last);
  // Last is the length in use and Buffer->size() the room: 3 + 150 no longer fits in 100, so the
  // buffer grows to 200, and the final character makes 154.
  EXPECT_EQ(Last, 154);
  EXPECT_EQ(Buffer->size(), 200u);
  EXPECT_EQ(Buffer->substr(0, 154), "abc" + Chunk + "!");
}

TEST_F(File_Names, RestrictedLanguages) {
  EXPECT_TRUE(Is_Allowed_Language(N("c")));
  // With an empty list every language is allowed; from the first entry on, just those listed are.
  // Names are entered in lower case, but the lookup does not fold its argument, so "ada" is found
  // and "Ada" is not.
  Add_Restricted_Language("Ada");
  Add_Restricted_Language("C");
  EXPECT_TRUE(Is_Allowed_Language(N("ada")));
  EXPECT_TRUE(Is_Allowed_Language(N("c")));
  EXPECT_FALSE(Is_Allowed_Language(N("fortran")));
  EXPECT_FALSE(Is_Allowed_Language(N("Ada")));
  // The list is global. Clearing it is checked here and also keeps the restriction from reaching
  // later tests.
  Remove_All_Restricted_Languages();
  EXPECT_TRUE(Is_Allowed_Language(N("fortran")));
}

} // namespace
