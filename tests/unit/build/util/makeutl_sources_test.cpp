// Source records completed with their object, dependency and switches
// files; the checks of library information against the project tree; the
// binder's mapping file; unit indexes in file names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../project/model/prj_model_support.hpp"
#include "build/util/makeutl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/files.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"
#include "paths/tempdir.hpp"

namespace fs = std::filesystem;

namespace {

using Prj_Test::Model;
using Prj_Test::N;
using Prj_Test::Text;

// A fresh directory of the test process, ending with a separator.
std::string Scratch(const std::string &Name) {
  // The directory is emptied before it is made, so files left by an earlier run cannot turn a
  // "file is missing" case into a hit. Asking twice for the same name wipes what the first caller
  // wrote, so names have to differ within a test. The trailing separator lets callers append a
  // file name directly.
  const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "sources" / Name;
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  return Dir.string() + "/";
}

// The default text is a lone Ada comment, enough where just the existence of the file counts. The
// stream is a temporary, so the file is closed at the end of the statement and visible to the code
// under test. A missing parent directory goes unreported; create it first.
void Write(const std::string &Path, const std::string &Text = "--\n") {
  std::ofstream(Path) << Text;
}

void Set_Object_Dir(Prj::Project_Id P, const std::string &Dir) {
  P->Object_Directory.Name = N(Dir);
  P->Object_Directory.Display_Name = P->Object_Directory.Name;
}

// An Ada language that compiles into ".o" objects with library
// information files beside them.
Prj::Language_Ptr Ada(Prj::Project_Id P) {
  // The '~' set here is what turns unit 2 of multi.ada into multi~2.o. The object suffix and the
  // dependency kind matter as much: a language without them is treated differently, as the
  // makefile test below shows.
  Prj::Language_Ptr L = Model::Language(P, "ada");
  L->Config.Kind = Prj::Language_Kind::Unit_Based;
  L->Config.Compiler_Driver = N("ruz");
  L->Config.Dependency_Kind = Prj::Dependency_File_Kind::ALI_File;
  L->Config.Object_File_Suffix = N(".o");
  L->Config.Multi_Unit_Object_Separator = '~';
  return L;
}

// A source with its file in Dir and its object, dependency and switches
// names as project processing gives them.
Prj::Source_Id Source_In(Model &M, Prj::Project_Id P, Prj::Language_Ptr L, const std::string &Dir,
                         const std::string &File, Prj::Source_Kind Kind = Prj::Source_Kind::Impl,
                         Types::Int Index = 0) {
  // No file is created here; a test that needs one calls Write. The names are cut at the last dot,
  // so "p-sep.adb" gives "p-sep.o", "p-sep.ali" and "p-sep.cswi". Index is left out of them on
  // purpose: for unit 2 of "multi.ada" the record starts with "multi.o", and its completion has to
  // replace that name.
  Prj::Source_Id S = M.Source(P, L, File, Kind, Index);
  S->Path.Name = N(Dir + File);
  S->Path.Display_Name = S->Path.Name;
  const std::string Stem = File.substr(0, File.rfind('.'));
  S->Object = N(Stem + ".o");
  S->Dep_Name = N(Stem + ".ali");
  S->Switches = N(Stem + ".cswi");
  return S;
}

// ---------------------------------------------------------------------------
// Initialize_Source_Record

TEST(MakeutlSourceRecord, ObjectOfTheLastProjectOfTheChainThatHoldsIt) {
  // In_A and In_B say which object directories hold s.o, Chosen names the project whose directory
  // must be taken, and Stamped tells whether the object has a time stamp afterwards.
  struct Case {
    bool In_A, In_B;
    const char *Chosen;
    bool Stamped;
  };
  // Project b extends a, so b is the end of the chain. With objects in both, b wins; with an
  // object in a alone, a is taken. With none at all the paths still point into b, where a new
  // object would go, and the object stamp stays empty.
  const Case Cases[] = {{true, false, "a", true},
                        {true, true, "b", true},
                        {false, false, "b", false},
                        {false, true, "b", true}};
  int Row = 0;
  for (const Case &C : Cases) {
    // The row number gives each case its own tree, chain1 to chain4, so an object written for one
    // row is not found by the next. It also identifies the row in failure messages.
    const std::string Root = Scratch("chain" + std::to_string(++Row));
    fs::create_directories(Root + "src");
    fs::create_directories(Root + "obja");
    fs::create_directories(Root + "objb");
    Model M;
    Prj::Project_Id A = M.Project("a");
    Prj::Project_Id B = M.Project("b");
    Model::Extend(B, A);
    Set_Object_Dir(A, Root + "obja/");
    Set_Object_Dir(B, Root + "objb/");
    Prj::Source_Id S = Source_In(M, A, Ada(A), Root + "src/", "s.adb");
    Write(Root + "src/s.adb", "procedure S is begin null; end S;\n");
    if (C.In_A) {
      // The switches file exists in obja alone. In row 2 the object comes from objb, so the s.cswi
      // in obja must not be picked up, and the expected switches stamp is empty although such a
      // file is on disk.
      Write(Root + "obja/s.o");
      Write(Root + "obja/s.cswi");
    }
    if (C.In_B)
      Write(Root + "objb/s.o");

    Makeutl::Initialize_Source_Record(S);
    const std::string Dir = Root + "obj" + C.Chosen + "/";
    EXPECT_TRUE(S->Initialized);
    EXPECT_FALSE(S->Source_TS.Identical(Types::Empty_Time_Stamp)) << Row;
    EXPECT_EQ(S->Kind, Prj::Source_Kind::Impl) << Row;
    EXPECT_EQ(Text(S->Object_Project->Name), C.Chosen) << Row;
    EXPECT_EQ(Text(S->Object_Path), Dir + "s.o") << Row;
    EXPECT_EQ(S->Object_TS.Identical(Types::Empty_Time_Stamp), !C.Stamped) << Row;
    EXPECT_EQ(Text(S->Dep_Path), Dir + "s.ali") << Row;
    EXPECT_EQ(Text(Makeutl::Switches_Path_Of(S)), Dir + "s.cswi") << Row;
    // The switches file is looked at only beside an object that exists.
    EXPECT_EQ(Makeutl::Switches_Stamp_Of(S).Identical(Types::Empty_Time_Stamp), !(C.In_A && !C.In_B)) << Row;
  }
}

// The object directory as the project gives it, in normal form or not, and
// with links followed or not: the object, dependency and switches paths are
// those of the path normalisation, whichever directory came before.
TEST(MakeutlSourceRecord, FilePathsInEveryFormOfObjectDirectory) {
  const std::string Root = Scratch("dirforms");
  // The same directory can be reached through "real" and through the symbolic link "link", and
  // "sub" exists so that "sub/.." is a valid detour. Object and switches file are written once and
  // must be found under each spelling.
  fs::create_directories(Root + "real/obj");
  fs::create_directories(Root + "sub");
  fs::create_symlink(Root + "real", Root + "link");
  Write(Root + "real/obj/s.o");
  Write(Root + "real/obj/s.cswi");
  struct Case {
    std::string Dir;
    bool Follow_Links;
    std::string Expected; // the directory of the paths, with a separator
  };
  // Dots, doubled separators and a missing final separator vanish whether or not links are
  // followed. The link is resolved just in the row that asks for it: "link/obj/" stays as it is
  // with false and becomes "real/obj/" with true. The last row repeats the first right after the
  // resolved link, so a directory remembered from the row before would show up as a wrong path.
  const Case Cases[] = {
      {Root + "real/obj/", false, Root + "real/obj/"},
      {Root + "real/obj", false, Root + "real/obj/"},
      {Root + "sub/../real/./obj/", false, Root + "real/obj/"},
      {Root + "real//obj/", false, Root + "real/obj/"},
      {Root + "link/obj/", false, Root + "link/obj/"},
      {Root + "link/obj/", true, Root + "real/obj/"},
      {Root + "real/obj/", false, Root + "real/obj/"},
  };
  // The option is global to the test process. It is put back after the loop, which is reached even
  // when a row fails because the checks inside are EXPECT and not ASSERT.
  const bool Saved_Follow = Opt::Follow_Links_For_Files;
  int Row = 0;
  for (const Case &C : Cases) {
    ++Row;
    Opt::Follow_Links_For_Files = C.Follow_Links;
    Model M;
    Prj::Project_Id P = M.Project("p");
    Set_Object_Dir(P, C.Dir);
    Prj::Source_Id S = Source_In(M, P, Ada(P), Root, "s.adb");
    Makeutl::Initialize_Source_Record(S);
    EXPECT_EQ(Text(S->Object_Path), C.Expected + "s.o") << Row;
    EXPECT_EQ(Text(S->Dep_Path), C.Expected + "s.ali") << Row;
    EXPECT_EQ(Text(Makeutl::Switches_Path_Of(S)), C.Expected + "s.cswi") << Row;
    // The file behind every spelling is the same s.o, so an empty stamp here means that the path
    // was built but does not lead to the file.
    EXPECT_FALSE(S->Object_TS.Identical(Types::Empty_Time_Stamp)) << Row;
    EXPECT_FALSE(Makeutl::Switches_Stamp_Of(S).Identical(Types::Empty_Time_Stamp)) << Row;
  }
  Opt::Follow_Links_For_Files = Saved_Follow;
}

// Under the file-info cache, the object's stamp taken for the record
// answers the next read of its library information file, once; a
// compilation started in between makes the read look at the object.
TEST(MakeutlSourceRecord, TheObjectStampServesTheNextReadOfItsLibraryFile) {
  const std::string Root = Scratch("kept");
  // The cache and the consistency option are process-wide and are reset at the end of the test.
  // The cache is switched on before the first stamp is taken, since the test is about what it
  // keeps.
  Osint::Source_File_Data(true);
  const bool Saved_Check = Opt::Check_Object_Consistency;
  Opt::Check_Object_Consistency = true;
  Model M;
  Prj::Project_Id P = M.Project("p");
  Set_Object_Dir(P, Root);
  Prj::Language_Ptr L = Ada(P);
  Write(Root + "s.ali", "V \"ZORV Lib v7\"\n");
  Write(Root + "s.o");
  Write(Root + "t.ali", "V \"ZORV Lib v7\"\n");
  Write(Root + "t.o");
  // Sets the modification time a number of hours into the past. Steps of hours keep the stamps
  // distinct whatever their resolution, which two writes in quick succession would not ensure.
  auto Age = [&](const std::string &File, int Hours) {
    fs::last_write_time(Root + File, fs::file_time_type::clock::now() - std::chrono::hours(Hours));
  };
  Age("s.ali", 30);
  Age("s.o", 20);
  Age("t.ali", 30);
  Age("t.o", 20);
  Prj::Source_Id S = Source_In(M, P, L, Root, "s.adb");
  Prj::Source_Id T = Source_In(M, P, L, Root, "t.adb");
  // Both records are completed while the objects are 20 hours old, so that is the stamp they hold.
  // The objects are then set to 10 hours, and from here on a stamp equal to Object_TS can come
  // just from the kept value, not from the disk.
  Makeutl::Initialize_Source_Record(S);
  Makeutl::Initialize_Source_Record(T);
  Age("s.o", 10); // rewritten behind the engine's back after the record
  Age("t.o", 10);
  auto Object_Stamp_Read = [&](Prj::Source_Id Src) {
    // The attributes start out unknown for each read, so nothing learnt about the file in one read
    // is carried to the next through them.
    Osint::File_Attributes Attr = Osint::Unknown_Attributes;
    Osint::Read_Library_Info_From_Full(Src->Dep_Path, &Attr);
    return Osint::Current_Object_File_Stamp();
  };
  // The first read returns the kept 20-hour stamp although the file now says 10 hours. That uses
  // the value up, so the identical second read goes to the disk and gets the 10-hour stamp.
  EXPECT_TRUE(Object_Stamp_Read(S).Identical(S->Object_TS));
  EXPECT_FALSE(Object_Stamp_Read(S).Identical(S->Object_TS)); // used once
  Osint::Forget_Object_Stamps(); // a compilation starts
  // The stamp of t.o had not been used yet, so without the call above this read would still return
  // the 20-hour value. That is why a second source is needed beside S.
  EXPECT_FALSE(Object_Stamp_Read(T).Identical(T->Object_TS));
  Opt::Check_Object_Consistency = Saved_Check;
  Osint::Source_File_Data(false);
}

TEST(MakeutlSourceRecord, OnlyOnceSpecsWithABodyAndUnitsOfMultiUnitFiles) {
  const std::string Root = Scratch("kinds");
  Model M;
  Prj::Project_Id P = M.Project("p");
  Set_Object_Dir(P, Root);
  Prj::Language_Ptr L = Ada(P);
  Prj::Source_Id Spec = Source_In(M, P, L, Root, "p.ads", Prj::Source_Kind::Spec);
  Prj::Source_Id Body = Source_In(M, P, L, Root, "p.adb");
  // Putting both sources into unit "p" is what makes the spec one with a body. Its object path is
  // filled in, but its object stamp stays empty although p.o exists.
  M.Unit("p", Spec);
  M.Unit("p", Body);
  Write(Root + "p.ads");
  Write(Root + "p.o");
  Makeutl::Initialize_Source_Record(Spec);
  EXPECT_EQ(Text(Spec->Object_Path), Root + "p.o");
  EXPECT_TRUE(Spec->Object_TS.Identical(Types::Empty_Time_Stamp));

  // Already completed: left alone even though its files changed.
  Body->Initialized = true;
  // The flag was set by hand on a record that was not completed, so any field filled in now would
  // prove that the call did work it should have skipped.
  Makeutl::Initialize_Source_Record(Body);
  EXPECT_EQ(Body->Object_Path, Types::No_Path);
  EXPECT_TRUE(Body->Source_TS.Identical(Types::Empty_Time_Stamp));

  Prj::Source_Id Second = Source_In(M, P, L, Root, "multi.ada", Prj::Source_Kind::Spec, 2);
  Makeutl::Initialize_Source_Record(Second);
  // The names set by Source_In were "multi.o" and "multi.ali". Index 2 and the separator '~' of
  // the language give "multi~2.o" and "multi~2.ali", and the dependency path is built from the new
  // name.
  EXPECT_EQ(Text(Second->Object), "multi~2.o");
  EXPECT_EQ(Text(Second->Dep_Name), "multi~2.ali");
  EXPECT_EQ(Text(Second->Dep_Path), Root + "multi~2.ali");
  EXPECT_TRUE(Second->Source_TS.Identical(Types::Empty_Time_Stamp)); // no such file
}

TEST(MakeutlSourceRecord, MakefileDependencyOfASourceThatIsNotCompiled) {
  const std::string Root = Scratch("makefile");
  Model M;
  Prj::Project_Id P = M.Project("p");
  Set_Object_Dir(P, Root);
  Prj::Language_Ptr C = Model::Language(P, "c");
  // Apart from the dependency kind, the language keeps the configuration that Model gives it,
  // unlike the one made by Ada.
  C->Config.Dependency_Kind = Prj::Dependency_File_Kind::Makefile;
  Prj::Source_Id S = Source_In(M, P, C, Root, "x.c");
  // Source_In named the dependency file x.ali; a makefile dependency is called x.d here. The
  // object name x.o stays set, so the empty object path below does not come from a missing name.
  S->Dep_Name = N("x.d");
  Makeutl::Initialize_Source_Record(S);
  EXPECT_EQ(Text(S->Dep_Path), Root + "x.d");
  EXPECT_EQ(S->Object_Path, Types::No_Path);
  EXPECT_EQ(S->Object_Project, Prj::No_Project);
}

TEST(MakeutlSourceRecord, ABodyWithoutSpecThatIsASubunitBecomesSeparate) {
  const std::string Root = Scratch("subunits");
  Model M;
  Prj::Project_Id P = M.Project("p");
  Set_Object_Dir(P, Root);
  Prj::Language_Ptr L = Ada(P);
  struct Case {
    // A null Text means that the file is not written, for the row about a source that cannot be
    // read.
    const char *File, *Text;
    bool Subunit;
  };
  // The first row has a with clause in front of "separate", so the search has to go past the
  // context clause. The others reach "procedure" or "package" without meeting "separate", or have
  // no file to read, and are not subunits.
  const Case Cases[] = {
      {"p-sep.adb", "with Ada.Text_IO; separate (P) procedure Sep is begin null; end Sep;\n", true},
      {"main.adb", "with P; procedure Main is begin null; end Main;\n", false},
      {"gen.adb", "private generic package Gen is end Gen;\n", false},
      {"missing.adb", nullptr, false},
  };
  for (const Case &C : Cases) {
    if (C.Text != nullptr)
      Write(Root + C.File, C.Text);
    Prj::Source_Id S = Source_In(M, P, L, Root, C.File);
    // The text before the first dot serves as unit name, "p-sep" for p-sep.adb. It need not be the
    // real Ada name; what matters is that the source has a unit and that this unit has no spec.
    M.Unit(std::string(C.File).substr(0, std::string(C.File).find('.')), S);
    EXPECT_EQ(Makeutl::Is_Subunit(S), C.Subunit) << C.File;
    // Asked twice, since the second answer must agree with the first, and once more after
    // Initialize_Source_Record. By then the kind of a subunit has changed from Impl to Sep, and
    // the answer must still be true.
    EXPECT_EQ(Makeutl::Is_Subunit(S), C.Subunit) << C.File << ", asked again";
    Makeutl::Initialize_Source_Record(S);
    EXPECT_EQ(S->Kind, C.Subunit ? Prj::Source_Kind::Sep : Prj::Source_Kind::Impl) << C.File;
    EXPECT_TRUE(Makeutl::Is_Subunit(S) == C.Subunit);
  }
  // A body with a spec, a spec, and a source without unit are never read.
  Prj::Source_Id Spec = Source_In(M, P, L, Root, "p-sep.ads", Prj::Source_Kind::Spec);
  EXPECT_FALSE(Makeutl::Is_Subunit(Spec));
  Prj::Source_Id No_Unit = Source_In(M, P, L, Root, "p-sep.adb");
  // The first row left a p-sep.adb on disk that begins a subunit. The answer is false all the same
  // because this record belongs to no unit.
  EXPECT_FALSE(Makeutl::Is_Subunit(No_Unit));
}

// ---------------------------------------------------------------------------
// Library information against the tree

// A tree with the units p (spec p.ads, body p.adb), q (body q.adb) and a
// subunit source p-s.adb.
struct Checked_Tree {
  // M has to stay declared before P: members are initialised in the order of their declaration,
  // and the initializer of P already uses M.
  Model M;
  Prj::Project_Id P = M.Project("p");
  Checked_Tree() {
    Prj::Language_Ptr L = Ada(P);
    M.Unit("p", M.Source(P, L, "p.ads", Prj::Source_Kind::Spec));
    M.Unit("p", M.Source(P, L, "p.adb"));
    M.Unit("q", M.Source(P, L, "q.adb"));
    M.Unit("p.s", M.Source(P, L, "p-s.adb", Prj::Source_Kind::Sep));
  }
};

struct ALI_Unit {
  // Uname is the encoded unit name, ending in %b for a body and %s for a spec, whereas the tree
  // and the expected results use the plain name.
  const char *Uname, *Sfile;
  std::vector<std::pair<const char *, const char *>> Withs; // unit, file ("" none)
};
struct ALI_Dep {
  const char *Sfile, *Unit, *Subunit; // "" none
};

// Fills the tables directly, as if one library information file had been read. They are reset
// first, so an id from an earlier call must not be used after the next one.
Ali::ALI_Id Make_ALI(const std::vector<ALI_Unit> &Units, const std::vector<ALI_Dep> &Deps) {
  Ali::Initialize_ALI();
  Ali::ALIs.Append({});
  const Ali::ALI_Id A = Ali::ALIs.Last();
  auto Name_Or_None = [](const char *S) { return *S ? N(S) : Types::No_Name; };
  for (const ALI_Unit &U : Units) {
    Ali::Unit_Record R;
    R.My_ALI = A;
    R.Uname = N(U.Uname);
    R.Sfile = N(U.Sfile);
    // The range starts behind the last entry present before the withs are added. A unit without
    // withs thus gets a first index one above its last, for example 5 and 4, which a loop from
    // first to last reads as empty. The dependencies below are delimited in the same way.
    R.First_With = Ali::Withs.Last() + 1;
    for (const auto &[Uname, Sfile] : U.Withs) {
      Ali::With_Record W;
      W.Uname = N(Uname);
      W.Sfile = Name_Or_None(Sfile);
      Ali::Withs.Append(W);
    }
    R.Last_With = Ali::Withs.Last();
    Ali::Units.Append(R);
    // The first unit is recorded once, while the field still has its initial value; the last one
    // moves along with each unit added. For a list without units both fields keep their initial
    // values.
    if (Ali::ALIs[A].First_Unit == Ali::No_Unit_Id)
      Ali::ALIs[A].First_Unit = Ali::Units.Last();
    Ali::ALIs[A].Last_Unit = Ali::Units.Last();
  }
  Ali::ALIs[A].First_Sdep = Ali::Sdep.Last() + 1;
  for (const ALI_Dep &D : Deps) {
    Ali::Sdep_Record R;
    R.Sfile = N(D.Sfile);
    R.Unit_Name = Name_Or_None(D.Unit);
    R.Subunit_Name = Name_Or_None(D.Subunit);
    Ali::Sdep.Append(R);
  }
  Ali::ALIs[A].Last_Sdep = Ali::Sdep.Last();
  return A;
}

TEST(MakeutlALIChecks, SourcesOfTheUnitsStillInTheTree) {
  struct Case {
    // Expected is the plain name of the unit when the file agrees with the tree, and "" when a
    // mismatch asks for a recompilation.
    const char *Name;
    std::vector<ALI_Unit> Units;
    std::vector<ALI_Dep> Deps;
    bool Read_Only;
    const char *Expected; // "" for No_Name
  };
  // A mismatch needs a unit that the tree knows: p recorded with p_new.adb fails, while the
  // unknown r passes. A with or a dependency that lacks the file or unit name has nothing to
  // compare and passes too. A subunit has to be in the tree, except that one from a runtime file
  // such as s-stalib.adb is accepted as long as read-only files are not checked.
  const Case Cases[] = {
      {"body and spec",
       {{"p%b", "p.adb", {{"q%b", "q.adb"}}}, {"p%s", "p.ads", {}}},
       {{"p.ads", "p", ""}, {"p.adb", "p", ""}, {"q.adb", "q", ""}},
       false,
       "p"},
      {"unit whose source has another name now", {{"p%b", "p_new.adb", {}}}, {}, false, ""},
      {"second unit whose source has another name",
       {{"q%b", "q.adb", {}}, {"p%s", "pp.ads", {}}},
       {},
       false,
       ""},
      {"unit unknown to the tree", {{"r%b", "r.adb", {}}}, {}, false, "r"},
      {"withed unit with another file", {{"q%b", "q.adb", {{"p%s", "p2.ads"}}}}, {}, false, ""},
      {"withed unit without a recorded file", {{"q%b", "q.adb", {{"p%s", ""}}}}, {}, false, "q"},
      {"dependency on another file of a unit",
       {{"q%b", "q.adb", {}}},
       {{"p_old.ads", "p", ""}},
       false,
       ""},
      {"dependency without unit name", {{"q%b", "q.adb", {}}}, {{"p_old.ads", "", ""}}, false, "q"},
      {"subunit of the tree", {{"p%b", "p.adb", {}}}, {{"p-s.adb", "", "p.s"}}, false, "p"},
      {"subunit not in the tree", {{"p%b", "p.adb", {}}}, {{"p-t.adb", "", "p.t"}}, false, ""},
      {"runtime subunit", {{"p%b", "p.adb", {}}}, {{"s-stalib.adb", "", "system.x"}}, false, "p"},
      {"runtime subunit not on the source path with -a",
       {{"p%b", "p.adb", {}}},
       {{"s-stalib.adb", "", "system.x"}},
       true,
       ""},
  };
  Osint::Initialize();
  for (const Case &C : Cases) {
    Checked_Tree T;
    const Ali::ALI_Id A = Make_ALI(C.Units, C.Deps);
    Opt::Check_Readonly_Files = C.Read_Only;
    const Types::Name_Id R = Makeutl::Check_Source_Info_In_ALI(A, T.M.Tree);
    // Put back straight after the call, so the option does not reach the next row or other tests.
    Opt::Check_Readonly_Files = false;
    // No_Name is mapped to "" before the comparison, so Text is asked just for real names.
    EXPECT_EQ(R == Types::No_Name ? "" : Text(R), std::string(C.Expected)) << C.Name;
  }
}

TEST(MakeutlALIChecks, ReplacedSourcesAndTheVerboseLines) {
  Checked_Tree T;
  // The map and its count are set together, one entry and a count of 1.
  T.M.Tree->Replaced_Sources.Set(N("old.adb"), N("new.adb"));
  T.M.Tree->Replaced_Source_Number = 1;
  std::string Out;
  // The sink writes to the local string Out through a reference, so it must be cancelled before
  // the test ends. The lines of the three calls below collect there in order and are compared as
  // one text.
  Output::Set_Special_Output([&](std::string_view L) { Out += L; });
  Opt::Verbose_Mode = true;
  // Unit q agrees with the tree, and a dependency without a unit name passes by itself, as the
  // table above shows. The failure therefore comes from the replaced source alone.
  EXPECT_EQ(Makeutl::Check_Source_Info_In_ALI(
                Make_ALI({{"q%b", "q.adb", {}}}, {{"old.adb", "", ""}}), T.M.Tree),
            Types::No_Name);
  EXPECT_EQ(Makeutl::Check_Source_Info_In_ALI(Make_ALI({{"q%b", "q2.adb", {}}}, {}), T.M.Tree),
            Types::No_Name);
  EXPECT_EQ(Makeutl::Check_Source_Info_In_ALI(
                Make_ALI({{"p%b", "p.adb", {}}}, {{"p-t.adb", "", "p.t"}}), T.M.Tree),
            Types::No_Name);
  Opt::Verbose_Mode = false;
  Output::Cancel_Special_Output();
  // The match is exact, down to the two blanks after "include" in the second line.
  EXPECT_EQ(Out, "source file old.adb has been replaced by new.adb\n"
                 "  -> \"q\" sources do not include  \"q2.adb\"\n"
                 "While parsing ALI file, file p-t.adb is indicated as containing subunit p.t"
                 " but this does not match what was found while parsing the project. Will"
                 " recompile\n");
  // True requires that the tree has the unit and that the file is neither its spec nor its body.
  // The unknown unit "none" gives false, in line with the row above where r is accepted.
  EXPECT_TRUE(Makeutl::File_Not_A_Source_Of(T.M.Tree, N("p"), N("p_x.adb")));
  EXPECT_FALSE(Makeutl::File_Not_A_Source_Of(T.M.Tree, N("p"), N("p.ads")));
  EXPECT_FALSE(Makeutl::File_Not_A_Source_Of(T.M.Tree, N("none"), N("p.ads")));

  // Without a tree only the replaced sources and subunits are unknown.
  EXPECT_EQ(Makeutl::Check_Source_Info_In_ALI(
                Make_ALI({{"p%b", "p_new.adb", {}}}, {{"p.ads", "p", ""}}), Prj::No_Project_Tree),
            N("p"));
  EXPECT_EQ(Makeutl::Check_Source_Info_In_ALI(
                Make_ALI({{"p%b", "p.adb", {}}}, {{"p-s.adb", "", "p.s"}}), Prj::No_Project_Tree),
            Types::No_Name);
}

// ---------------------------------------------------------------------------
// The binder's mapping file

std::string Contents(Types::Path_Name_Type Path) {
  std::string Text;
  // A failed read is reported without ending the test; the caller then compares whatever text was
  // obtained.
  EXPECT_TRUE(Os::Read_Whole_File(std::string(Namet::Name_Spelling(Path)), Text));
  return Text;
}

struct Mapping_Test : ::testing::Test {
  void SetUp() override {
    Tmp = Scratch("tmp");
    // TMPDIR is changed before Use_Temp_Dir is called, here and in TearDown, so that the call
    // finds the new value in place. The mapping file then lands in Tmp, which the first test
    // checks by its prefix.
    setenv("TMPDIR", Tmp.c_str(), 1);
    Tempdir::Use_Temp_Dir(true);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    Tempdir::Use_Temp_Dir(true);
  }
  std::string Tmp;
};

TEST_F(Mapping_Test, EveryAdaUnitWithItsLibraryInformationFile) {
  const std::string Root = Scratch("mapping");
  for (const char *D : {"a/", "b/", "lib/", "libobj/"})
    fs::create_directories(Root + D);
  Model M;
  Prj::Project_Id A = M.Project("a");
  Prj::Project_Id B = M.Project("b");
  Prj::Project_Id Lib = M.Project("lib", Prj::Project_Qualifier::Library);
  Model::Extend(B, A);
  Set_Object_Dir(A, Root + "a/");
  Set_Object_Dir(B, Root + "b/");
  Set_Object_Dir(Lib, Root + "libobj/");
  // The library project has an l.ali both in its object directory and in its library information
  // directory. The expected entry is the one in lib/, so the two locations cannot be confused
  // without the test noticing.
  Lib->Library = true;
  Lib->Library_ALI_Dir.Name = Lib->Library_ALI_Dir.Display_Name = N(Root + "lib/");

  Prj::Language_Ptr LA = Ada(A);
  // The units cover what decides about an entry. Unit p has a spec and a body, and its file lies
  // in a/ and b/, of which the extending project's b/ wins. Unit s has just a spec and is listed
  // as s%s, and n has no file and is left out.
  M.Unit("p", M.Source(A, LA, "p.ads", Prj::Source_Kind::Spec));
  M.Unit("p", M.Source(A, LA, "p.adb"));
  M.Unit("s", M.Source(A, LA, "s.ads", Prj::Source_Kind::Spec));
  M.Unit("n", M.Source(A, LA, "n.adb")); // no library information yet
  Prj::Source_Id Replaced = M.Source(A, LA, "old.adb");
  M.Unit("old", Replaced);
  // Pointing the source at itself is enough to mark it as replaced. Its old.ali exists, so the
  // missing entry is due to the mark and not to a missing file.
  Replaced->Replaced_By = Replaced;
  M.Unit("p.sep", M.Source(A, LA, "p-sep.adb", Prj::Source_Kind::Sep));
  M.Unit("l", M.Source(Lib, Ada(Lib), "l.adb"));
  Prj::Language_Ptr C = Model::Language(A, "c");
  // The C source has no unit. A c.ali is written below all the same, to show that the file alone
  // does not produce an entry.
  M.Source(A, C, "c.c");

  for (const char *F :
       {"a/p.ali", "b/p.ali", "a/s.ali", "a/old.ali", "a/c.ali", "lib/l.ali", "libobj/l.ali"})
    Write(Root + F);
  fs::create_directories(Root + "a/p-sep.ali"); // not a regular file

  const Types::Int Temp_Files = M.Tree->Shared->Private_Part.Temp_Files.Last();
  const Types::Path_Name_Type File = Makeutl::Create_Binder_Mapping_File(M.Tree);
  ASSERT_NE(File, Types::No_Path);
  EXPECT_TRUE(Text(File).starts_with(Tmp));
  // The new file must also be entered in the tree's table of temporary files, exactly once.
  EXPECT_EQ(M.Tree->Shared->Private_Part.Temp_Files.Last(), Temp_Files + 1);
  // The spec of a unit with a body is left to its body.
  EXPECT_EQ(Contents(File), "p%b\n"
                            "p.ali\n" +
                                Root +
                                "b/p.ali\n"
                                "s%s\n"
                                "s.ali\n" +
                                Root +
                                "a/s.ali\n"
                                "l%b\n"
                                "l.ali\n" +
                                Root + "lib/l.ali\n");
}

TEST_F(Mapping_Test, ATreeWithoutLibraryInformationGivesAnEmptyFile) {
  Model M;
  Prj::Project_Id P = M.Project("p");
  Set_Object_Dir(P, Scratch("empty"));
  M.Unit("p", M.Source(P, Ada(P), "p.adb"));
  const Types::Path_Name_Type File = Makeutl::Create_Binder_Mapping_File(M.Tree);
  // Having no entries is not a failure: the file is still created and named, and just its contents
  // are empty.
  ASSERT_NE(File, Types::No_Path);
  EXPECT_EQ(Contents(File), "");
}

// ---------------------------------------------------------------------------
// Unit indexes in file names

TEST(MakeutlUnitIndexes, UnitIndexOf) {
  // The index is the run of digits between '~' and the last dot. In "a.b~4.ali" the earlier dot
  // does no harm, but "p~1.2.ali" leaves "1.2", which is not a number. A missing extension, a
  // missing '~', no digits and a number too large for the index all give 0.
  const std::pair<const char *, Types::Int> Cases[] = {
      {"pkg~3.ali", 3}, {"p~12.ali", 12}, {"p~.ali", 0},    {"p12.ali", 0},
      {".ali", 0},      {"pkg.ali", 0},   {"12.ali", 0},    {"~7.ali", 7},
      {"p~1.2.ali", 0}, {"p~2", 0},       {"a.b~4.ali", 4}, {"p~99999999999.ali", 0},
  };
  for (const auto &[Name, Index] : Cases)
    EXPECT_EQ(Makeutl::Unit_Index_Of(N(Name)), Index) << Name;
}

TEST(MakeutlUnitIndexes, BaseNameIndexFor) {
  struct Case {
    const char *Main;
    Types::Int Index;
    char Separator;
    const char *Expected;
  };
  // Directory and last extension are removed before the index is added: "/a/b/x.y.adb" with 11 and
  // '$' becomes "x.y" and then "x.y$11". Index 0 adds nothing, and the leading dot of ".profile"
  // does not start an extension.
  const Case Cases[] = {
      {"dir/main.adb", 2, '~', "main~2"}, {"dir/main.adb", 0, '~', "main"},
      {".profile", 0, '~', ".profile"},   {"/a/b/x.y.adb", 11, '$', "x.y$11"},
      {"noext", 1, '~', "noext~1"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Text(Makeutl::Base_Name_Index_For(C.Main, C.Index, C.Separator)), C.Expected)
        << C.Main;
}

} // namespace
