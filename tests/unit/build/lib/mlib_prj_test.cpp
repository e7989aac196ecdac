/*
 * Tests how a library project is turned into an archive or shared library. Mlib_Prj_Helpers covers
 * the text and argument helpers on small inputs. Mlib_Project builds a project tree in memory with
 * matching directories on disk, compiles real units with the staged programs, runs Build_Library
 * and then inspects the files, the recorded options and the echoed commands. The tables and
 * options of the library builder are shared by the whole process, so the fixtures and several
 * tests reset them, and tests that need the staged programs are skipped where these are absent.
 */
#include "build/lib/mlib_prj.hpp"

#include "build/lib/mlib_tgt.hpp"
#include "build/lib/mlib_tgt_specific.hpp"

#include <unistd.h>

#include <algorithm>
#include <map>
#include "build/lib/mlib_utl.hpp"
#include "core/namet.hpp"
#include "mlib_test_support.hpp"
#include "paths/ali.hpp"
#include "tests/unit/project/model/prj_model_support.hpp"

namespace {

using Mlib_Test::Library_Test;
using Prj_Test::N;
namespace fs = std::filesystem;
namespace MP = Mlib::Prj;

// The table counts from 1. A bar follows each entry, so one empty option ("|") can be told from no
// option at all ("").
std::string Opts_Text() {
  std::string R;
  for (Types::Int J = 1; J <= MP::Opts.Last(); ++J)
    R += MP::Opts[J] + "|";
  return R;
}

std::string Joined(const std::vector<std::string> &L) {
  std::string R;
  for (const std::string &S : L)
    R += S + "|";
  return R;
}

// These tests need only a scratch directory and the captured output, not a project tree.
class Mlib_Prj_Helpers : public Library_Test {};

TEST_F(Mlib_Prj_Helpers, BinderOutputListsGiveTheirOptions) {
  const std::string Begin = "--  BEGIN Object file/option list\n";
  // The three blanks at the end belong to the marker; without them the line is not recognised as
  // the end, as the fourth case below shows.
  const std::string End = "--  END Object file/option list   \n";
  const std::string P = "   --   ";
  // Object names at the head of the list are left out, but extra.o after the switches is kept. The
  // runtime's own libraries and "-static" and "-shared" are dropped by whole name, so "-lzorvx"
  // stays. Eight leading characters are cut from a line, which turns the end marker without its
  // blanks into the option "Object file/option list". A carriage return is cut as well, and an
  // option may be 1500 characters long.
  const std::pair<std::string, std::string> Cases[] = {
      {Begin + End, ""},
      {Begin + P + "/o/a.o\n" + P + "/o/b.o\n" + End, ""},
      {"with x;\n" + Begin + P + "/o/a.o\n" + P + "-L/rt/\n" + P + "-static\n" + P + "-shared\n" +
           P + "-lcrelm\n" + P + "-lzorv\n" + P + "-lcrelm-7\n" + P + "-lzorv-7\n" + P +
           "-lzorv-7.1\n" + P + "-lzorvx\n" + P + "extra.o\n" + P + "-lm\r\n" + End,
       "-L/rt/|-lzorvx|extra.o|-lm|"},
      {Begin + P + "-lm\n" + "--  END Object file/option list\n" + End,
       "-lm|Object file/option list|"},
      {Begin + P + "-L/" + std::string(1500, 'd') + "\n" + End,
       "-L/" + std::string(1500, 'd') + "|"}};
  for (const auto &[Text, Expected] : Cases) {
    // Each case must start from an empty option table, or it would be compared with the options of
    // the cases before it.
    MP::Reset_Tables();
    Write(Dir + "b~x.adb", Text);
    MP::Process_Binder_File(Dir + "b~x.adb");
    EXPECT_EQ(Opts_Text(), Expected) << Text;
  }
  MP::Reset_Tables();
  EXPECT_EQ(Failure_Of([&] { MP::Process_Binder_File(Dir + "none.adb"); }),
            "Failed to open binder output");
  // The list is opened but never closed: reaching the end of the file is an error, just as when no
  // list begins at all.
  Write(Dir + "b~y.adb", Begin + P + "-lm\n");
  EXPECT_EQ(Failure_Of([&] { MP::Process_Binder_File(Dir + "b~y.adb"); }),
            "Error reading binder output");
  Write(Dir + "b~z.adb", "no marker\n");
  EXPECT_EQ(Failure_Of([&] { MP::Process_Binder_File(Dir + "b~z.adb"); }),
            "Error reading binder output");
}

TEST_F(Mlib_Prj_Helpers, SmallStringOperations) {
  // Positions count from 1 and the last match wins: "/lib/" stands at 5 and at 11, and 11 is
  // returned. Zero means no match, and an empty pattern matches just past the end, at 4 for "abc".
  EXPECT_EQ(MP::Index("/usr/lib/x/lib/", "/lib/"), 11u);
  EXPECT_EQ(MP::Index("abc", "abcd"), 0u);
  EXPECT_EQ(MP::Index("abc", "x"), 0u);
  EXPECT_EQ(MP::Index("abc", ""), 4u);
  // The last extension is replaced, but a dot in first place does not start one, so ".adb" keeps
  // its text and gains ".ali".
  EXPECT_EQ(MP::ALI_File_Name("a.b.adb"), "a.b.ali");
  EXPECT_EQ(MP::ALI_File_Name("main"), "main.ali");
  EXPECT_EQ(MP::ALI_File_Name(".adb"), ".adb.ali");
  EXPECT_TRUE(MP::SALs_Use_Constructors());
}

TEST_F(Mlib_Prj_Helpers, ArgumentsGrowAndEchoFiveInNormalMode) {
  MP::Argument_Number = 0;
  // The arguments are stored from index 0 while Argument_Number is their count, so the 25th is
  // found at index 24.
  for (int J = 1; J <= 25; ++J)
    MP::Add_Argument("a" + std::to_string(J));
  EXPECT_EQ(MP::Argument_Number, 25u);
  EXPECT_EQ(MP::Arguments[24], "a25");
  // Lowering the count shortens the command without clearing the stored words. In normal mode the
  // fifth argument is followed by "..." even when it is the last; four are shown plainly. Verbose
  // mode shows all six, and quiet output silences the echo even with verbose mode still on.
  MP::Argument_Number = 5;
  MP::Display("zorvbind");
  MP::Argument_Number = 4;
  MP::Display("zorvbind");
  Opt::Verbose_Mode = true;
  MP::Argument_Number = 6;
  MP::Display("ruz");
  Opt::Quiet_Output = true;
  MP::Display("ruz");
  EXPECT_EQ(Out, "zorvbind a1 a2 a3 a4 a5 ...\nzorvbind a1 a2 a3 a4\nruz a1 a2 a3 a4 a5 a6\n");
  MP::Argument_Number = 0;
}

TEST_F(Mlib_Prj_Helpers, CheckNamesTheMissingObject) {
  Write(Dir + "a.o", "");
  // Two of the three objects are missing; the message must name the first of them in list order.
  MP::Object_Files = {Dir + "a.o", Dir + "b.o", Dir + "c.o"};
  EXPECT_EQ(Failure_Of([] { MP::Check_Context(); }), Dir + "b.o not found.");
  MP::Object_Files.clear();
}

// A library project of a model tree, with its directories on disk.
class Mlib_Project : public Library_Test {
protected:
  // The default support function is installed through the pointer, so that the tests do not depend
  // on the target's own answer about library support.
  void SetUp() override {
    Library_Test::SetUp();
    Mlib::Utl::Reset_For_Testing();
    Mlib::Tgt::Support_For_Libraries_Ptr = &Mlib::Tgt::Support_For_Libraries_Default;
  }
  // The target hooks and the library directory are process-wide, so they are put back before the
  // base fixture cleans up.
  void TearDown() override {
    Mlib::Tgt::Support_For_Libraries_Ptr = &Mlib::Tgt::Specific::Support_For_Libraries;
    Mlib::Tgt::Build_Dynamic_Library_Ptr = nullptr;
    Mlib::Utl::Specify_Adalib_Dir("");
    Mlib::Utl::Reset_For_Testing();
    Library_Test::TearDown();
  }

  // Makes an Ada library project together with its src, obj and lib directories. Directory names
  // end in a slash because file names are appended to them directly. The library information goes
  // to the same directory as the library unless a test changes it.
  Prj::Project_Id Library(const std::string &Name, Prj::Lib_Kind Kind = Prj::Lib_Kind::Static) {
    Prj::Project_Id P = M.Project(Name, Prj::Project_Qualifier::Library);
    const std::string Base = Dir + Name + "/";
    for (const char *D : {"src", "obj", "lib"})
      fs::create_directories(Base + D);
    P->Directory = {N(Base), N(Base)};
    P->Object_Directory = {N(Base + "obj/"), N(Base + "obj/")};
    P->Library = true;
    P->Library_Name = N(Name);
    P->Library_Kind = Kind;
    P->Library_Dir = {N(Base + "lib/"), N(Base + "lib/")};
    P->Library_ALI_Dir = P->Library_Dir;
    Prj_Test::Model::Language(P, "ada");
    return P;
  }

  // A source of P written in its source directory, compiled into its
  // object directory when Compile_It, and registered as a unit part.
  Prj::Source_Id Unit_Source(Prj::Project_Id P, const std::string &Unit, const std::string &File,
                             const std::string &Text, bool Compile_It = true) {
    const std::string Base = std::string(Namet::Name_Spelling(P->Directory.Name));
    Write(Base + "src/" + File, Text);
    // The length test comes first because the subtraction would wrap round for a name shorter than
    // four characters.
    const bool Is_Spec = File.size() > 4 && File.substr(File.size() - 4) == ".ads";
    Prj::Source_Id S = M.Source(P, P->Languages, File,
                                Is_Spec ? Prj::Source_Kind::Spec : Prj::Source_Kind::Impl);
    S->Path = {N(Base + "src/" + File), N(Base + "src/" + File)};
    M.Unit(Unit, S);
    if (Compile_It) {
      std::vector<std::string> Argv{"ruz", "-c", "-I" + Base + "src/", Base + "src/" + File};
      const std::string Saved = Os::Get_Current_Dir();
      // The compiler is run from the object directory, so the object and library information files
      // are written there. The previous directory is restored before the result is checked.
      Os::Change_Dir(Base + "obj");
      const Os::Run_Result R = Os::Run_Process(Stage_Bin() + "ruz", Argv);
      Os::Change_Dir(Saved);
      EXPECT_TRUE(R.Start && R.Wait.Status.Success()) << File;
    }
    return S;
  }

  Prj::String_List_Id String_List(const std::vector<std::string> &Values) {
    Prj::Shared_Project_Tree_Data *Sh = M.Tree->Shared;
    Prj::String_List_Id First = Prj::Nil_String;
    // The elements are linked from the tail, each pointing at the one appended before it, so
    // walking the list gives the order of Values. For {"-lm", "", "-lz"}, "-lz" is appended first
    // and "-lm" becomes the head. An empty vector gives Nil_String.
    for (auto It = Values.rbegin(); It != Values.rend(); ++It) {
      Sh->String_Elements.Append(Prj::String_Element{N(*It), 0, N(*It), -1, false, First});
      First = Sh->String_Elements.Last();
    }
    return First;
  }

  // Declares the list attribute Name of P with Values.
  void List_Attribute(Prj::Project_Id P, const std::string &Name,
                      const std::vector<std::string> &Values) {
    Prj::Shared_Project_Tree_Data *Sh = M.Tree->Shared;
    Prj::Variable V;
    V.Name = N(Name);
    V.Value.Kind = Prj::Variable_Kind::List;
    V.Value.Values = String_List(Values);
    // The new attribute goes in front of the list; the old head has to be saved in Next before it
    // is overwritten below.
    V.Next = P->Decl.Attributes;
    Sh->Variable_Elements.Append(V);
    P->Decl.Attributes = Sh->Variable_Elements.Last();
  }

  // Declares Default_Switches ("ada") of package Binder of P.
  void Binder_Switches(Prj::Project_Id P, const std::vector<std::string> &Values) {
    Prj::Shared_Project_Tree_Data *Sh = M.Tree->Shared;
    // The structure is made from the inside out: the element, then the array holding it, then the
    // package holding the array. Each Append must come directly before the Last that picks up its
    // index for the next level.
    Prj::Array_Element E;
    E.Index = N("ada");
    E.Value.Kind = Prj::Variable_Kind::List;
    E.Value.Values = String_List(Values);
    Sh->Array_Elements.Append(E);
    Prj::Array_Data A;
    A.Name = N("default_switches");
    A.Value = Sh->Array_Elements.Last();
    Sh->Arrays.Append(A);
    Prj::Package_Element Pkg;
    Pkg.Name = N("binder");
    Pkg.Decl.Arrays = Sh->Arrays.Last();
    Pkg.Next = P->Decl.Packages;
    Sh->Packages.Append(Pkg);
    P->Decl.Packages = Sh->Packages.Last();
  }

  // The program paths are passed by address, so they are kept in local variables that live until
  // Build_Library returns.
  void Build(Prj::Project_Id P, bool Bind = true, bool Link = true) {
    const std::string Bind_Path = Stage_Bin() + "zorvbind", Ruz_Path = Stage_Bin() + "ruz";
    MP::Build_Library(P, M.Tree, "zorvbind", &Bind_Path, "ruz", &Ruz_Path, Bind, Link);
  }

  Prj_Test::Model M;
};

TEST_F(Mlib_Project, StaticLibraryOfAProject) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Prj::Project_Id P = Library("mylib");
  Prj::Project_Id Other = Library("other");
  Unit_Source(P, "p", "p.ads", "package P is\n   X : Integer := 1;\nend P;\n");
  Unit_Source(P, "q", "q.ads", "package Q is\n   Y : Integer := 2;\nend Q;\n");
  Unit_Source(Other, "r", "r.ads", "package R is\n   Z : Integer := 3;\nend R;\n");
  fs::copy_file(Dir + "other/obj/r.o", Dir + "mylib/obj/r.o"); // of another project
  fs::copy_file(Dir + "other/obj/r.ali", Dir + "mylib/obj/r.ali");
  Write(Dir + "mylib/obj/stray.o", "");                       // no library information
  // The empty string in the middle must not reach the link: the options checked below start with
  // "-lm|-lz|".
  List_Attribute(P, "library_options", {"-lm", "", "-lz"});
  const std::string Lib = Dir + "mylib/lib/";
  // Old files are planted to see what a build replaces. Only the library under its full name and
  // the information files of its own units, p and q, may change; the similar names and those of
  // other units must survive.
  Write(Lib + "libmylib.a", "old");
  Write(Lib + "mylib.a", "old");
  Write(Lib + "libmylib.so", "kept");
  Write(Lib + "p.ali", "stale");
  Write(Lib + "y.ali", "kept");
  Write(Lib + "r.ali", "kept");
  // A link in the library directory to a file outside it: only the link goes.
  Write(Dir + "outside.ali", "outside");
  // Read-only with known contents, so that writing or changing rights through the link would show
  // in the checks after the build.
  fs::permissions(Dir + "outside.ali", fs::perms::owner_read);
  fs::create_symlink(Dir + "outside.ali", Lib + "q.ali");
  Mlib::Utl::Specify_Adalib_Dir("/opt/t/lib/tools/adalib/");
  const std::string Cwd = Os::Get_Current_Dir();

  Build(P);
  EXPECT_EQ(Os::Get_Current_Dir(), Cwd);
  // The order of the members is left open, so the length of the listing is compared, which rules
  // out the copied r.o and the stray object, and p.o is then looked for by name.
  EXPECT_EQ(Members(Lib + "libmylib.a").size(), std::string("p.o\nq.o\n").size());
  EXPECT_NE(Members(Lib + "libmylib.a").find("p.o\n"), std::string::npos);
  EXPECT_EQ(Read(Lib + "mylib.a"), "old"); // not the library's own name
  EXPECT_EQ(Read(Lib + "libmylib.so"), "kept");
  EXPECT_EQ(Read(Lib + "y.ali"), "kept");
  EXPECT_EQ(Read(Lib + "r.ali"), "kept");
  EXPECT_EQ(Read(Lib + "p.ali"), Read(Dir + "mylib/obj/p.ali"));
  EXPECT_EQ(Read(Lib + "q.ali"), Read(Dir + "mylib/obj/q.ali"));
  EXPECT_FALSE(fs::is_symlink(Lib + "q.ali"));
  EXPECT_EQ(Read(Dir + "outside.ali"), "outside");
  EXPECT_EQ(fs::status(Dir + "outside.ali").permissions(), fs::perms::owner_read);
  EXPECT_EQ(MP::Object_Files.size(), 2u);
  // The project's own options come first, then the runtime's directory and library, and the run
  // path last.
  EXPECT_EQ(Joined(MP::Options),
            "-lm|-lz|-L/opt/t/lib/tools/adalib/|-lzorv|-Wl,-rpath,/opt/t/lib/tools/adalib/|");
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(Out.rfind("\nbuilding static library for project mylib\nar cr " + Lib +
                          "libmylib.a ",
                      0),
            0u)
      << Out;

  // Quiet output: no progress line; a second build replaces the library.
  Out.clear();
  Opt::Quiet_Output = true;
  Build(P);
  EXPECT_EQ(Out, "");
  EXPECT_TRUE(fs::exists(Lib + "libmylib.a"));
}

TEST_F(Mlib_Project, RunPathsImportedLibrariesAndTasking) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  // The imports form a diamond: top needs q and r, and both need s. The library s must be linked
  // once, and after the two that use it.
  Prj::Project_Id P = Library("top", Prj::Lib_Kind::Relocatable);
  Prj::Project_Id Q = Library("q"), R = Library("r"), S = Library("s");
  Prj_Test::Model::Import(P, Q);
  Prj_Test::Model::Import(P, R);
  Prj_Test::Model::Import(Q, S);
  Prj_Test::Model::Import(R, S);
  Unit_Source(P, "p", "p.ads", "package P is\n   X : Integer := 1;\nend P;\n");
  // The tasking runtime is needed by a unit of s.
  Unit_Source(S, "t", "t.ads", "package T is\n   X : Integer := 1;\nend T;\n");
  std::string ALI = Read(Dir + "s/obj/t.ali");
  const std::size_t D = ALI.find("\nD ");
  ASSERT_NE(D, std::string::npos);
  // Inserting one past the line feed makes this a full line ahead of the first "D" line. The
  // dependency on s-osinte.ads is what marks the unit as needing the tasking runtime.
  ALI.insert(D + 1, "D s-osinte.ads 20200101000000 12345678 system.os_interface%s\n");
  Write(Dir + "s/obj/t.ali", ALI);
  List_Attribute(P, "library_options", {"-lm"});
  Mlib::Utl::Specify_Adalib_Dir("/opt/t/lib/tools/adalib/");
  std::vector<std::string> Got;
  // A lambda without captures is needed to convert to a plain function pointer, so it reaches the
  // result through this static pointer. Got outlives both builds that call it.
  static std::vector<std::string> *Seen;
  Seen = &Got;
  // Takes the place of the real link step and records just the objects and the target path, so no
  // shared library is produced.
  Mlib::Tgt::Build_Dynamic_Library_Ptr = [](const Mlib::Tgt::String_List &Ofiles,
                                            const Mlib::Tgt::String_List &,
                                            const Mlib::Tgt::String_List &,
                                            const std::string &Lib_Filename,
                                            const std::string &Lib_Dir,
                                            const Prj::Symbol_Record &, Types::Name_Id,
                                            const std::string &, bool) {
    *Seen = Ofiles;
    Seen->push_back(Lib_Dir + Lib_Filename);
  };
  Build(P);
  // One object, p.o, and the path: objects of the imported libraries are not taken into top. The
  // file name arrives without prefix or extension.
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[1], Dir + "top/lib/top");
  // The need for the tasking runtime found in s brings in "-lcrelm-7" for top. The run path
  // repeats the library directories in the order of their "-L" options, then adds /opt/t/lib, the
  // part of the runtime's path before "tools/adalib/".
  EXPECT_EQ(Joined(MP::Options),
            "-lm|-fPIC|-L" + Dir + "r/lib/|-lr|-L" + Dir + "q/lib/|-lq|-L" + Dir +
                "s/lib/|-ls|-L/opt/t/lib/tools/adalib/|-lcrelm-7|-lzorv-7|-Wl,-rpath," + Dir +
                "r/lib/:" + Dir + "q/lib/:" + Dir + "s/lib/:/opt/t/lib/tools/adalib/:/opt/t/lib|");
  EXPECT_EQ(P->Libcrelm_Needed, Prj::Yes_No_Unknown::Yes);
  EXPECT_EQ(S->Libcrelm_Needed, Prj::Yes_No_Unknown::Yes);

  // "-R": no run-path option.
  Opt::Run_Path_Option = false;
  Build(P);
  Opt::Run_Path_Option = true;
  EXPECT_EQ(Joined(MP::Options).find("-Wl,-rpath,"), std::string::npos);
}

TEST_F(Mlib_Project, ExtendedProjectsGiveTheirObjectsOnce) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Prj::Project_Id Base = Library("base");
  Prj::Project_Id P = Library("ext");
  Prj_Test::Model::Extend(P, Base);
  Unit_Source(Base, "a", "a.ads", "package A is\n   X : Integer := 1;\nend A;\n");
  Unit_Source(P, "b", "b.ads", "package B is\n   X : Integer := 1;\nend B;\n");
  // Now both object directories hold a.o, and the one of the extending project must be chosen.
  fs::copy_file(Dir + "base/obj/a.o", Dir + "ext/obj/a.o");
  fs::copy_file(Dir + "base/obj/a.ali", Dir + "ext/obj/a.ali");
  // A real object under a binder-style name: the "b~" prefix alone must keep it out, since it has
  // valid library information beside it.
  fs::copy_file(Dir + "base/obj/a.o", Dir + "base/obj/b~base.o");
  fs::copy_file(Dir + "base/obj/a.ali", Dir + "base/obj/b~base.ali");
  Opt::Quiet_Output = true;
  Build(P);
  std::vector<std::string> Objects = MP::Object_Files;
  // The order of collection does not matter here, so the list is sorted before it is compared.
  std::sort(Objects.begin(), Objects.end());
  EXPECT_EQ(Joined(Objects), Dir + "ext/obj/a.o|" + Dir + "ext/obj/b.o|");
}

TEST_F(Mlib_Project, StandAloneLibraryIsBoundAndItsInterfaceCopied) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Prj::Project_Id P = Library("mylib");
  P->Standalone_Library = Prj::Standalone::Standard;
  // Only p is in the interface, although its spec needs q; that is what the warning checked below
  // reports.
  P->Lib_Interface_ALIs = String_List({"p.ali"});
  fs::create_directories(Dir + "mylib/copy");
  P->Library_Src_Dir = {N(Dir + "mylib/copy/"), N(Dir + "mylib/copy/")};
  // A copy of a library source that is no longer in the interface has to be deleted, while a file
  // that is no source of the library stays.
  Write(Dir + "mylib/copy/q.ads", "stale copy");
  Write(Dir + "mylib/copy/notes.txt", "kept");
  Unit_Source(P, "q", "q.ads", "package Q is\n   Y : Integer := 2;\nend Q;\n");
  Unit_Source(P, "p", "p.ads",
              "with Q;\npackage P is\n   Z : Integer := Q.Y;\n   function Get return Integer;\nend P;\n");
  Unit_Source(P, "p", "p.adb",
              "with Q;\npackage body P is\n   function Get return Integer is\n   begin\n"
              "      return Q.Y;\n   end Get;\nend P;\n");
  // Binder switches long enough to send the binder's arguments through a
  // response file.
  std::vector<std::string> Switches;
  // Forty switches of more than 200 characters each make over 8000 characters in all.
  for (int J = 0; J < 40; ++J)
    Switches.push_back("-I" + Dir + "none/" + std::to_string(J) + std::string(200, 'i'));
  Binder_Switches(P, Switches);
  Mlib::Utl::Specify_Adalib_Dir(Runtime_Adalib());
  // Temporary files are sent to the scratch directory, so that the count after the build can tell
  // whether any was left behind.
  Os::Setenv("TMPDIR", Dir);
  Build(P);
  Os::Unsetenv("TMPDIR");
  const std::string Obj = Dir + "mylib/obj/", Lib = Dir + "mylib/lib/";
  // The echo stops after five arguments, counting "-n", "-o" and the file name separately, so the
  // first long switch is the last one shown.
  EXPECT_NE(Out.find("zorvbind -n -o b~mylib.adb -Lmylib " + Switches[0] + " ...\n"),
            std::string::npos)
      << Out;
  EXPECT_TRUE(fs::exists(Obj + "b~mylib.adb"));
  EXPECT_TRUE(fs::exists(Obj + "b~mylib.o"));
  EXPECT_NE(Members(Lib + "libmylib.a").find("b~mylib.o"), std::string::npos);
  EXPECT_NE(Out.find("ruz -c -zorvws b~mylib.adb -fPIC"), std::string::npos) << Out;
  EXPECT_NE(Out.find("Warning: In library project \"Mylib\"\n"
                     "         Unit \"Q\" is not in the interface set\n"
                     "         but it is needed by the spec of \"P\"\n"),
            std::string::npos)
      << Out;
  // Only the interface's library information is copied, marked.
  EXPECT_NE(Read(Lib + "p.ali").find("\nP SL"), std::string::npos);
  EXPECT_FALSE(fs::exists(Lib + "q.ali"));
  EXPECT_EQ(Read(Dir + "mylib/copy/p.ads"), Read(Dir + "mylib/src/p.ads"));
  EXPECT_FALSE(fs::exists(Dir + "mylib/copy/q.ads"));
  EXPECT_EQ(Read(Dir + "mylib/copy/notes.txt"), "kept");
  EXPECT_EQ(Temporary_Files_In(Dir), 0);

  // Linking alone: the bound body is compiled again, no binder runs, and
  // without the library's units recorded no interface warning is written.
  Out.clear();
  // The bound body left by the first build is the input here, so this call relies on that build
  // having run.
  Build(P, false, true);
  EXPECT_EQ(Out.find("zorvbind"), std::string::npos) << Out;
  EXPECT_NE(Out.find("ruz -c -zorvws b~mylib.adb -fPIC"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("Warning"), std::string::npos) << Out;
  EXPECT_TRUE(MP::Library_ALIs.Is_Empty());
  EXPECT_NE(Members(Lib + "libmylib.a").find("b~mylib.o"), std::string::npos);
}

// Directories of copies that are, under another name, the library's own
// source and object directories: nothing of the sources or of the
// compiler's library information files is deleted or changed.
TEST_F(Mlib_Project, CopyDirectoriesThatAreTheLibrarysOwnLoseNothing) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Prj::Project_Id P = Library("mylib");
  P->Standalone_Library = Prj::Standalone::Standard;
  P->Lib_Interface_ALIs = String_List({"p.ali"});
  const std::string Base = Dir + "mylib/";
  // The links give the directories a second name, so comparing path texts would not show that the
  // copies would land on the originals.
  fs::create_directory_symlink("src", Base + "include");
  fs::create_directory_symlink("obj", Base + "libobj");
  P->Library_Src_Dir = {N(Base + "include/"), N(Base + "include/")};
  // The library itself now also goes into the object directory, which is why its members are read
  // from obj/ below.
  P->Library_Dir = {N(Base + "libobj/"), N(Base + "libobj/")};
  P->Library_ALI_Dir = P->Library_Dir;
  Unit_Source(P, "q", "q.ads", "package Q is\n   Y : Integer := 2;\nend Q;\n");
  Unit_Source(P, "p", "p.ads", "package P is\n   function Get return Integer;\nend P;\n");
  Unit_Source(P, "p", "p.adb",
              "with Q;\npackage body P is\n   function Get return Integer is\n   begin\n"
              "      return Q.Y;\n   end Get;\nend P;\n");
  Mlib::Utl::Specify_Adalib_Dir(Runtime_Adalib());
  // The contents are taken after compiling and before the build, so a file that was deleted,
  // marked or rewritten is noticed.
  std::map<std::string, std::string> Before;
  for (const char *F : {"src/p.ads", "src/p.adb", "src/q.ads", "obj/p.ali", "obj/q.ali"})
    Before[F] = Read(Base + F);
  Build(P);
  for (const auto &[F, Text] : Before) {
    EXPECT_TRUE(fs::exists(Base + F)) << F;
    EXPECT_EQ(Read(Base + F), Text) << F;
  }
  EXPECT_NE(Members(Base + "obj/libmylib.a").find("p.o"), std::string::npos);
  EXPECT_EQ(Temporary_Files_In(Base + "src"), 0);
}

// The initialisation routine that a program's link must name: only that of
// a stand-alone library bound to initialise itself.
TEST_F(Mlib_Project, AutoInitSymbolOfStandAloneLibraries) {
  Prj::Project_Id P = Library("mylib");
  EXPECT_EQ(MP::Auto_Init_Symbol(Prj::No_Project), "");
  // Automatic initialisation alone is not enough; the project must be stand-alone as well, whether
  // standard or encapsulated.
  P->Lib_Auto_Init = true;
  EXPECT_EQ(MP::Auto_Init_Symbol(P), "");
  P->Standalone_Library = Prj::Standalone::Standard;
  EXPECT_EQ(MP::Auto_Init_Symbol(P), "mylibinit");
  P->Standalone_Library = Prj::Standalone::Encapsulated;
  EXPECT_EQ(MP::Auto_Init_Symbol(P), "mylibinit");
  P->Lib_Auto_Init = false;
  EXPECT_EQ(MP::Auto_Init_Symbol(P), "");
  Prj::Project_Id Ada = Library("ada");
  Ada->Standalone_Library = Prj::Standalone::Standard;
  Ada->Lib_Auto_Init = true;
  // For a library called "ada" the plain rule would give "adainit", the binder's default name for
  // the routine, so an underscore is put between. Other names, such as "adb", are used unchanged.
  EXPECT_EQ(MP::Auto_Init_Symbol(Ada), "ada_init");
  EXPECT_EQ(MP::Binder_Routines_Prefix("ada"), "ada_");
  EXPECT_EQ(MP::Binder_Routines_Prefix("adb"), "adb");
}

TEST_F(Mlib_Project, FailuresAndEarlyReturns) {
  Prj::Project_Id P = Library("mylib");
  const std::string Cwd = Os::Get_Current_Dir();
  P->Library = false;
  // The refusal must come before any change of directory, as the next check shows.
  EXPECT_EQ(Failure_Of([&] { Build(P); }), "project \"mylib\" has no library");
  EXPECT_EQ(Os::Get_Current_Dir(), Cwd);
  P->Library = true;
  P->Externally_Built = true;
  // An empty text means that no failure was raised: an externally built library is passed over
  // without output.
  EXPECT_EQ(Failure_Of([&] { Build(P); }), "");
  EXPECT_EQ(Out, "");
  P->Externally_Built = false;
  EXPECT_EQ(Failure_Of([&] { Build(P); }), "no object files for library \"mylib\"");
  // The directory is put back explicitly after a build that failed, so the following steps start
  // from a known place.
  Os::Change_Dir(Cwd);
  // A previous library that cannot be removed.
  Write(Dir + "mylib/obj/x.o", "");
  Prj_Test::Model::Language(P, "c"); // sources of two languages: every object is taken
  Write(Dir + "mylib/lib/libmylib.a", "old");
  // Deleting a file needs the write right on its directory, not on the file, so the right is taken
  // from lib itself.
  fs::permissions(Dir + "mylib/lib", fs::perms::owner_write, fs::perm_options::remove);
  // The super-user is not held by these rights and would delete the file, so the check is left out
  // for that user.
  if (::geteuid() != 0) {
    EXPECT_EQ(Failure_Of([&] { Build(P); }),
              "could not delete \"" + Dir + "mylib/lib/libmylib.a\"");
  }
  // The right is given back so that TearDown can empty the directory.
  fs::permissions(Dir + "mylib/lib", fs::perms::owner_write, fs::perm_options::add);
  Os::Change_Dir(Cwd);
  // Bind and link both off: nothing is touched.
  Build(P, false, false);
  EXPECT_EQ(Read(Dir + "mylib/lib/libmylib.a"), "old");
  EXPECT_EQ(Os::Get_Current_Dir(), Cwd);
}

TEST_F(Mlib_Project, RebuildRule) {
  Prj::Project_Id P = Library("mylib");
  const std::string Obj = Dir + "mylib/obj/", Lib = Dir + "mylib/lib/";
  // One reading of the clock serves all the time stamps, so the differences between them are
  // exact.
  const auto Now = fs::file_time_type::clock::now();
  MP::Check_Library(P, M.Tree);
  EXPECT_FALSE(P->Need_To_Build_Lib); // no object at all
  // Fourteen blanks are the image of an empty time stamp: there is no library file yet.
  EXPECT_EQ(P->Library_TS.Image(), std::string(14, ' '));
  Write(Obj + "b~mylib.o", "");
  Write(Lib + "libmylib.a", "");
  fs::last_write_time(Lib + "libmylib.a", Now - std::chrono::hours(2));
  MP::Check_Library(P, M.Tree);
  EXPECT_FALSE(P->Need_To_Build_Lib); // bound objects do not count
  Write(Obj + "x.o", "");
  // Equal times do not ask for a rebuild; an object must be strictly newer than the library.
  fs::last_write_time(Obj + "x.o", Now - std::chrono::hours(2));
  MP::Check_Library(P, M.Tree);
  EXPECT_FALSE(P->Need_To_Build_Lib); // as old as the library
  // One second newer is enough: the object is now at minus two hours plus one second, the library
  // still at minus two hours.
  fs::last_write_time(Obj + "x.o", Now - std::chrono::hours(2) + std::chrono::seconds(1));
  MP::Check_Library(P, M.Tree);
  EXPECT_TRUE(P->Need_To_Build_Lib);
  EXPECT_NE(P->Library_TS.Image(), std::string(14, ' '));

  // A project that is no library gets an empty time stamp.
  Prj::Project_Id Plain = M.Project("plain");
  MP::Check_Library(Plain, M.Tree);
  EXPECT_EQ(Plain->Library_TS.Image(), std::string(14, ' '));
}

} // namespace
