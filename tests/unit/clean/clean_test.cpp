// The clean tool's shared pieces: product names, the deletion routine and
// its flags, the extension chain, and the cleaning of a library project's
// directories over a project built in memory.

#include "tools/clean/clean.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "os/file_attributes.hpp"
#include "project/model/prj.hpp"

namespace {

namespace fs = std::filesystem;

Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }

// Only the text from the last dot on is replaced, so "a.b.c" gives "a.b.o", and a dot at the very
// start, as in ".profile", begins no extension. The last two products are added to the whole name
// instead, giving "main.adb.dg".
TEST(Clean, ProductNames) {
  struct Case {
    const char *Name, *Ali, *Obj, *Tree, *Asm, *Dg, *Rep;
  } Cases[] = {
      {"main.adb", "main.ali", "main.o", "main.adt", "main.s", "main.adb.dg", "main.adb.rep"},
      {"pkg~2.ali", "pkg~2.ali", "pkg~2.o", "pkg~2.adt", "pkg~2.s", "pkg~2.ali.dg", "pkg~2.ali.rep"},
      {"a.b.c", "a.b.ali", "a.b.o", "a.b.adt", "a.b.s", "a.b.c.dg", "a.b.c.rep"},
      {".profile", ".profile.ali", ".profile.o", ".profile.adt", ".profile.s", ".profile.dg",
       ".profile.rep"},
      {"plain", "plain.ali", "plain.o", "plain.adt", "plain.s", "plain.dg", "plain.rep"},
  };
  for (const Case &C : Cases) {
    const Types::File_Name_Type F = N(C.Name);
    EXPECT_EQ(Clean::ALI_File_Name(F), C.Ali) << C.Name;
    EXPECT_EQ(Clean::Object_File_Name(F), C.Obj) << C.Name;
    EXPECT_EQ(Clean::Tree_File_Name(F), C.Tree) << C.Name;
    EXPECT_EQ(Clean::Assembly_File_Name(F), C.Asm) << C.Name;
    EXPECT_EQ(Clean::Debug_File_Name(F), C.Dg) << C.Name;
    EXPECT_EQ(Clean::Repinfo_File_Name(F), C.Rep) << C.Name;
  }
}

TEST(Clean, FullNameSeparators) {
  EXPECT_EQ(Clean::Full_Name("obj", "a.o"), "obj/a.o");
  EXPECT_EQ(Clean::Full_Name("obj/", "a.o"), "obj/a.o");
  EXPECT_EQ(Clean::Full_Name("", "a.o"), "a.o");
}

// C extends B and B extends A, while D is a copy made before any link was set. The test holds in
// both directions and across the project in between, and a null project is in no chain, not even
// its own.
TEST(Clean, ExtensionChain) {
  Prj::Project_Data A = Prj::Empty_Project(Prj::Project_Qualifier::Standard);
  Prj::Project_Data B = A, C = A, D = A;
  B.Extends = &A;
  C.Extends = &B;
  EXPECT_TRUE(Clean::In_Extension_Chain(&A, &A));
  EXPECT_TRUE(Clean::In_Extension_Chain(&A, &C));
  EXPECT_TRUE(Clean::In_Extension_Chain(&C, &A));
  EXPECT_FALSE(Clean::In_Extension_Chain(&A, &D));
  EXPECT_FALSE(Clean::In_Extension_Chain(Prj::No_Project, Prj::No_Project));
}

// A scratch directory of the test, emptied first.
fs::path Scratch(const std::string &Name) {
  // What an earlier run left is removed first, since the tests compare the complete contents of a
  // directory.
  const fs::path P = fs::path(zorv_test_scratch_dir()) / Name;
  fs::remove_all(P);
  fs::create_directories(P);
  return P;
}

void Touch(const fs::path &P) { std::ofstream(P) << "x"; }

std::set<std::string> Files_Of(const fs::path &Dir) {
  std::set<std::string> S;
  // The iterator gives entries in no fixed order; collecting the names in a set makes them
  // comparable.
  for (const auto &E : fs::directory_iterator(Dir))
    S.insert(E.path().filename().string());
  return S;
}

// Resets on entry and again when the test is left, also when a failed ASSERT returns early. It
// does not bring back earlier values: afterwards Quiet_Output is true, whatever it was before.
struct Flags_Guard {
  Flags_Guard() { Reset(); }
  ~Flags_Guard() { Reset(); }
  static void Reset() {
    Clean::Do_Nothing = Clean::Force_Deletions = Clean::File_Deleted = false;
    Opt::Quiet_Output = true;
    Opt::Verbose_Mode = false;
  }
};

// Takes one directory through three settings: a dry run, a normal run and a forced one. Each step
// relies on what the one before left.
TEST(Clean, DeleteObeysItsFlags) {
  Flags_Guard G;
  const fs::path D = Scratch("delete");
  Touch(D / "w");
  Touch(D / "ro");
  // On POSIX systems, removing a file needs write permission on its directory, not on the file.
  // That "ro" stays below is therefore the doing of Delete, not of the system.
  fs::permissions(D / "ro", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // A check that follows links would take this one for a missing file; Delete has to remove the
  // link itself.
  fs::create_symlink("nowhere", D / "dangling");

  Clean::Do_Nothing = true;
  Clean::Delete(D.string(), "w");
  // In a dry run the flag is set although the file is still there.
  EXPECT_TRUE(Clean::File_Deleted);
  EXPECT_TRUE(fs::exists(D / "w"));

  Clean::Do_Nothing = false;
  Clean::Delete(D.string(), "w");
  Clean::Delete(D.string(), "ro");
  Clean::Delete(D.string(), "dangling");
  EXPECT_EQ(Files_Of(D), std::set<std::string>{"ro"});
  Clean::Force_Deletions = true;
  Clean::Delete(D.string() + "/", "ro");
  EXPECT_TRUE(Files_Of(D).empty());
}

// A library project over the scratch tree: sources a.ads and a.adb of unit
// a, b.ads of unit b, and the other project's c.adb.
// The predefined names come first, before any name is entered.
struct Names_Set_Up {
  // A base class, so that this runs before the member initializers of Library_Tree, which already
  // create projects. The static makes it happen once per process, however many trees are built.
  Names_Set_Up() {
    static const bool Done = [] {
      Csets::Initialize();
      Snames::Initialize();
      return true;
    }();
    (void)Done;
  }
};

struct Library_Tree : Names_Set_Up {
  Prj::Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Library);
  Prj::Project_Id Other = Prj::New_Project(Prj::Project_Qualifier::Standard);
  fs::path Root;

  explicit Library_Tree(const std::string &Name) : Root(Scratch(Name)) {
    // The project tree is global, so it is emptied before the two projects and their units are
    // entered.
    Prj::Initialize(Clean::Project_Tree);
    Clean::Project_Tree->Projects = new Prj::Project_List_Element{P, false, nullptr};
    Clean::Project_Tree->Projects->Next = new Prj::Project_List_Element{Other, false, nullptr};
    P->Library = true;
    P->Library_Name = N("mine");
    // The body comes first, then the spec; unit b has only a spec and unit c only a body.
    Add_Unit("a", New_Source(P, "a.adb"), New_Source(P, "a.ads"));
    Add_Unit("b", Prj::No_Source, New_Source(P, "b.ads"));
    Add_Unit("c", New_Source(Other, "c.adb"), Prj::No_Source);
  }

  Prj::Source_Id New_Source(Prj::Project_Id Owner, const char *File) {
    Prj::Source_Id S = new Prj::Source_Data;
    S->Project = Owner;
    S->File = N(File);
    return S;
  }
  // The caller gives both sources, with No_Source for a missing one, and the unit is entered under
  // its name.
  void Add_Unit(const char *Name, Prj::Source_Id Body, Prj::Source_Id Spec) {
    Prj::Unit_Index U = new Prj::Unit_Data;
    U->Name = N(Name);
    U->File_Name(Prj::Source_Kind::Impl) = Body;
    U->File_Name(Prj::Source_Kind::Spec) = Spec;
    Clean::Project_Tree->Units_HT.Set(U->Name, U);
  }
  Prj::Path_Information Dir(const std::string &Sub) {
    fs::create_directories(Root / Sub);
    const Types::Path_Name_Type Path = N((Root / Sub).string());
    return {Path, Path};
  }
  void Add_Source_Dir(Prj::Project_Id To, const Prj::Path_Information &D) {
    Prj::String_Element E;
    E.Value = E.Display_Value = D.Name;
    Clean::Project_Tree->Shared->String_Elements.Append(E);
    // The new element becomes the head of the list, so a second call for the same project replaces
    // its directory instead of adding one.
    To->Source_Dirs = Clean::Project_Tree->Shared->String_Elements.Last();
  }
};

TEST(Clean, LibraryDirectories) {
  Flags_Guard G;
  Library_Tree T("library");
  T.P->Library_Kind = Prj::Lib_Kind::Dynamic;
  T.P->Lib_Internal_Name = N("libmine.so.1.2");
  T.P->Library_Dir = T.Dir("lib");
  T.P->Library_ALI_Dir = T.Dir("ali");
  for (const char *F : {"libmine.so", "libmine.so.1.2", "libmine.so.1", "libmine.a", "other.so"})
    Touch(T.Root / "lib" / F);
  for (const char *F : {"a.ali", "b.ali", "c.ali", "a.o", "x.ali"})
    Touch(T.Root / "ali" / F);
  // The guard leaves Force_Deletions off, yet this read-only file is expected to go: for the
  // library's own ALI files the cleaning does not depend on that flag.
  fs::permissions(T.Root / "ali" / "b.ali", fs::perms::owner_read);

  Clean::Clean_Library_Directory(T.P);
  // Gone are the library's plain name, its internal name "libmine.so.1.2" and the shorter
  // "libmine.so.1". The archive of the same name stays, since the library is dynamic.
  EXPECT_EQ(Files_Of(T.Root / "lib"), (std::set<std::string>{"libmine.a", "other.so"}));
  // Only the ALI files of units with a source in this project go. "c.ali" belongs to the other
  // project, "x.ali" to no unit, and "a.o" is no ALI file.
  EXPECT_EQ(Files_Of(T.Root / "ali"), (std::set<std::string>{"c.ali", "a.o", "x.ali"}));

  // A static library: only its archive.
  T.P->Library_Kind = Prj::Lib_Kind::Static;
  // Put back to show the reverse: a static library leaves the shared file and removes the archive.
  Touch(T.Root / "lib" / "libmine.so");
  Clean::Clean_Library_Directory(T.P);
  EXPECT_EQ(Files_Of(T.Root / "lib"), (std::set<std::string>{"libmine.so", "other.so"}));
}

TEST(Clean, InterfaceCopies) {
  Flags_Guard G;
  Library_Tree T("interfaces");
  T.P->Library_Src_Dir = T.Dir("include");
  for (const char *F : {"a.ads", "a.adb", "b.ads", "c.adb", "notes.txt"})
    Touch(T.Root / "include" / F);
  Clean::Clean_Interface_Copy_Directory(T.P);
  // Copies are matched by the source names of this project, so "c.adb" of the other project stays
  // along with the text file.
  EXPECT_EQ(Files_Of(T.Root / "include"), (std::set<std::string>{"c.adb", "notes.txt"}));

  // The same directory as a source directory of some project: the sources
  // it holds stay.
  for (const char *F : {"a.ads", "a.adb"})
    Touch(T.Root / "include" / F);
  // The directory is given to the other project, not to the one being cleaned, to show that the
  // source directories of all projects in the tree count.
  T.Add_Source_Dir(T.Other, T.P->Library_Src_Dir);
  Clean::Clean_Interface_Copy_Directory(T.P);
  EXPECT_TRUE(fs::exists(T.Root / "include" / "a.ads"));
  EXPECT_TRUE(fs::exists(T.Root / "include" / "a.adb"));
}

} // namespace
