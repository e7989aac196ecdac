// The switches a project gives a source, in the fixed lookup order, the
// value lookups under them, argument lists and the linker options of a
// closure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../project/model/prj_model_support.hpp"
#include "build/util/makeutl.hpp"
#include "makeutl_switches_support.hpp"
#include "project/proc/prj_util.hpp"

namespace {

using namespace Makeutl_Test;
using Prj_Test::Model;

// ---------------------------------------------------------------------------
// Value lookups

struct Lookup_Case {
  // The first three fields describe the element stored in the array, the next four the question
  // put to it.
  const char *Element_Index;
  bool Case_Sensitive;
  Types::Int Element_Src_Index;
  const char *Index;
  Types::Int Src_Index;
  bool Force_Lower;
  bool Wildcards;
  bool Found;
};

TEST(PrjUtilValueOf, ElementOfAnArray) {
  // A stored "Main.Adb" matches "main.adb" when the element ignores case or when the caller forces
  // lower case, even if the element is case sensitive. A pattern counts just when wildcards are
  // asked for, and "*.adb" does not match "FOO.ADB". The source index has to agree as well: an
  // element for unit 2 is not found with index 0.
  const Lookup_Case Cases[] = {
      {"Main.Adb", false, 0, "main.adb", 0, false, false, true},
      {"Main.Adb", true, 0, "main.adb", 0, false, false, false},
      {"Main.Adb", true, 0, "main.adb", 0, true, false, true},
      {"*.adb", true, 0, "foo.adb", 0, false, true, true},
      {"*.adb", true, 0, "foo.adb", 0, false, false, false},
      {"*.adb", true, 0, "FOO.ADB", 0, false, true, false},
      {"foo.adb", true, 2, "foo.adb", 0, false, false, false},
      {"foo.adb", true, 2, "foo.adb", 2, false, false, true},
  };
  for (const Lookup_Case &C : Cases) {
    Model M;
    Prj::Declarations Decl;
    Element(M.Tree->Shared, Decl, "switches", Nm(C.Element_Index),
            List_Value(M.Tree->Shared, {"-x"}), C.Case_Sensitive, C.Element_Src_Index);
    // The lookup has two steps: the array name gives the head of its chain of elements, and the
    // second call searches that chain.
    const Prj::Array_Element_Id A =
        Prj::Util::Value_Of(Nm("switches"), Prj::Util::In_Arrays{Decl.Arrays}, M.Tree->Shared);
    const Prj::Variable_Value V =
        Prj::Util::Value_Of(Nm(C.Index), C.Src_Index, Prj::Util::In_Array{A}, M.Tree->Shared,
                            C.Force_Lower, C.Wildcards);
    EXPECT_EQ(Texts_Of(M.Tree->Shared, V), C.Found ? "-x" : "<nil>")
        << C.Element_Index << " looked up as " << C.Index;
  }
}

TEST(PrjUtilValueOf, ArrayElementBeforeThePlainAttributeOfAPackage) {
  Model M;
  Prj::Declarations Decl;
  const Prj::Package_Id P = Package(M.Tree->Shared, Decl, "linker");
  // The reference into the package table stays valid during the call, because Element and
  // List_Value append to other tables and not to Packages. Adding a package while holding such a
  // reference could move the table.
  Element(M.Tree->Shared, M.Tree->Shared->Packages[P].Decl, "linker_options", Nm("x"),
          List_Value(M.Tree->Shared, {"-indexed"}));
  Attribute(M.Tree->Shared, M.Tree->Shared->Packages[P].Decl, "linker_options",
            List_Value(M.Tree->Shared, {"-plain"}));
  EXPECT_EQ(
      Prj::Util::Value_Of(Nm("linker"), Prj::Util::In_Packages{Decl.Packages}, M.Tree->Shared), P);
  EXPECT_EQ(
      Prj::Util::Value_Of(Nm("binder"), Prj::Util::In_Packages{Decl.Packages}, M.Tree->Shared),
      Prj::No_Package);
  // Asks for an indexed value by attribute name. "x" has an array element and gets it; "y" has
  // none and falls back to the plain attribute of the same name.
  auto Look = [&](const char *Index) {
    return Texts_Of(M.Tree->Shared, Prj::Util::Value_Of(Nm(Index), 0, Nm("linker_options"),
                                                        Prj::Util::In_Package{P}, M.Tree->Shared));
  };
  EXPECT_EQ(Look("x"), "-indexed");
  EXPECT_EQ(Look("y"), "-plain");
  // The index "x" would be found in the linker package, so the nil value is due to No_Package
  // alone.
  EXPECT_EQ(Texts_Of(M.Tree->Shared,
                     Prj::Util::Value_Of(Nm("x"), 0, Nm("linker_options"),
                                         Prj::Util::In_Package{Prj::No_Package}, M.Tree->Shared)),
            "<nil>");
}

// ---------------------------------------------------------------------------
// Get_Switches

struct Entry {
  const char *Array; // "switches" or "default_switches"
  const char *Index; // "others" for the others index
  const char *Value;
};

struct Switches_Case {
  // Is_Default is expected to be false when the switches were found through the file, by its full,
  // shortened or library information name or by a pattern. It is true for the language, for
  // others, for the default switches and also when nothing was found.
  const char *Name;
  std::vector<Entry> Entries;
  const char *File; // "" for No_File
  bool Test_Without_Suffix;
  bool Check_ALI_Suffix;
  const char *Expected;
  bool Is_Default;
};

TEST(MakeutlGetSwitches, LookupOrder) {
  // Together the rows fix this order for main.adb: "main.adb", then "main" if the suffix test is
  // asked for, then "main.ali" if that check is asked for. After these come the language and
  // others in switches, and at the end the language in default_switches. Two rows need care:
  // ".adb" is as long as the suffix and is not cut to "", so "-e" stays unused, and "a*" would
  // match "ada" if patterns applied to languages.
  const Switches_Case Cases[] = {
      {"file entry wins over the language",
       {{"switches", "ada", "-l"}, {"switches", "main.adb", "-f"}},
       "main.adb",
       false,
       false,
       "-f",
       false},
      {"name without the body suffix",
       {{"switches", "ada", "-l"}, {"switches", "main", "-s"}},
       "main.adb",
       true,
       false,
       "-s",
       false},
      {"name without the spec suffix",
       {{"switches", "pkg", "-s"}},
       "pkg.ads",
       true,
       false,
       "-s",
       false},
      {"no suffix test unless asked",
       {{"switches", "ada", "-l"}, {"switches", "main", "-s"}},
       "main.adb",
       false,
       false,
       "-l",
       true},
      {"a name no longer than the suffix is not shortened",
       {{"switches", "", "-e"}, {"switches", "ada", "-l"}},
       ".adb",
       true,
       false,
       "-l",
       true},
      {"library information name after the shortened name",
       {{"switches", "main.ali", "-a"}},
       "main.adb",
       true,
       true,
       "-a",
       false},
      {"shortened name before the library information name",
       {{"switches", "main.ali", "-a"}, {"switches", "main", "-s"}},
       "main.adb",
       true,
       true,
       "-s",
       false},
      {"no library information name without a dot",
       {{"switches", "main.ali", "-a"}, {"switches", "ada", "-l"}},
       "main",
       true,
       true,
       "-l",
       true},
      {"others", {{"switches", "others", "-o"}}, "main.adb", true, true, "-o", true},
      {"others before the default switches",
       {{"default_switches", "ada", "-d"}, {"switches", "others", "-o"}},
       "main.adb",
       false,
       false,
       "-o",
       true},
      {"language entry before others",
       {{"switches", "others", "-o"}, {"switches", "Ada", "-l"}},
       "main.adb",
       false,
       false,
       "-l",
       true},
      {"default switches",
       {{"default_switches", "ada", "-d"}},
       "main.adb",
       false,
       false,
       "-d",
       true},
      {"glob index for the file",
       {{"switches", "*.adb", "-g"}, {"switches", "ada", "-l"}},
       "main.adb",
       false,
       false,
       "-g",
       false},
      {"glob index never for the language",
       {{"switches", "a*", "-g"}},
       "main.c",
       false,
       false,
       "<nil>",
       true},
      {"no file",
       {{"switches", "main.adb", "-f"}, {"default_switches", "ada", "-d"}},
       "",
       true,
       true,
       "-d",
       true},
      {"nothing", {}, "main.adb", true, true, "<nil>", true},
  };
  for (const Switches_Case &C : Cases) {
    Model M;
    Prj::Project_Id P = M.Project("p");
    Prj::Language_Ptr Ada = Model::Language(P, "ada");
    // The suffix test takes its suffixes from here: ".adb" shortens main.adb to main, and ".ads"
    // shortens pkg.ads to pkg.
    Ada->Config.Naming_Data.Body_Suffix = Nm(".adb");
    Ada->Config.Naming_Data.Spec_Suffix = Nm(".ads");
    Package(M.Tree->Shared, P->Decl, "binder");
    const Prj::Package_Id Compiler = Package(M.Tree->Shared, P->Decl, "compiler");
    for (const Entry &E : C.Entries)
      Element(M.Tree->Shared, M.Tree->Shared->Packages[Compiler].Decl, E.Array,
              std::string_view(E.Index) == "others" ? Prj::All_Other_Names : Nm(E.Index),
              List_Value(M.Tree->Shared, {E.Value}), /*Case_Sensitive=*/true);
    Prj::Variable_Value V;
    bool Is_Default = false;
    // An empty File stands for a call without a file. The lookup then starts with the language, so
    // the entry for main.adb in the "no file" row is passed over.
    Makeutl::Get_Switches(*C.File ? Nm(C.File) : Types::No_File, Nm("ada"), P, Nm("compiler"),
                          M.Tree, V, Is_Default, C.Test_Without_Suffix, C.Check_ALI_Suffix);
    EXPECT_EQ(Texts_Of(M.Tree->Shared, V), C.Expected) << C.Name;
    EXPECT_EQ(Is_Default, C.Is_Default) << C.Name;
  }
}

// The source belongs to a, which has an entry for exactly this file, but b extends a and its
// compiler package is the one consulted. The result is the weaker default entry of b; the two
// packages are not merged.
TEST(MakeutlGetSwitches, FromTheUltimateExtendingProjectAndForASource) {
  Model M;
  Prj::Project_Id A = M.Project("a");
  Prj::Project_Id B = M.Project("b");
  Model::Extend(B, A);
  Prj::Language_Ptr Ada = Model::Language(A, "ada");
  Prj::Source_Id S = M.Source(A, Ada, "main.adb");
  const Prj::Package_Id In_A = Package(M.Tree->Shared, A->Decl, "compiler");
  Element(M.Tree->Shared, M.Tree->Shared->Packages[In_A].Decl, "switches", Nm("main.adb"),
          List_Value(M.Tree->Shared, {"-from-a"}));
  const Prj::Package_Id In_B = Package(M.Tree->Shared, B->Decl, "compiler");
  Element(M.Tree->Shared, M.Tree->Shared->Packages[In_B].Decl, "default_switches", Nm("ada"),
          List_Value(M.Tree->Shared, {"-from-b"}));

  Prj::Variable_Value V;
  bool Is_Default = false;
  Makeutl::Get_Switches(S, Nm("compiler"), M.Tree, V, Is_Default);
  EXPECT_EQ(Texts_Of(M.Tree->Shared, V), "-from-b");
  EXPECT_TRUE(Is_Default);
  // V and Is_Default still hold the result of the call before. A package that does not exist must
  // reset the value to nil and not leave "-from-b" in place.
  Makeutl::Get_Switches(S, Nm("linker"), M.Tree, V, Is_Default);
  EXPECT_EQ(Texts_Of(M.Tree->Shared, V), "<nil>");
  EXPECT_TRUE(Is_Default);
}

// ---------------------------------------------------------------------------
// Argument lists

TEST(MakeutlArgumentLists, AddDoublesAFullListAndKeepsTheStrings) {
  // The list has room for two strings, and Last counts the slots in use, so the next string goes
  // to index Last. The third Add finds the list full and doubles it to four slots, of which three
  // are used.
  Makeutl::String_List_Access List = std::make_shared<Makeutl::String_List>(2);
  Types::Nat Last = 0;
  Types::String_Ptr First = std::make_shared<std::string>("-a");
  Makeutl::Add(First, List, Last);
  Makeutl::Add("-b", List, Last);
  Makeutl::Add("-c", List, Last);
  ASSERT_EQ(Last, 3);
  EXPECT_EQ(List->size(), 4u);
  EXPECT_EQ((*List)[0], First); // the reference itself, not a copy
  EXPECT_EQ(*(*List)[2], "-c");

  // Add also accepts a null list and creates it, which is why the list is passed by reference.
  Makeutl::String_List_Access None;
  Types::Nat None_Last = 0;
  Makeutl::Add("-x", None, None_Last);
  ASSERT_TRUE(None);
  EXPECT_EQ(*(*None)[0], "-x");
  EXPECT_EQ(None_Last, 1);
}

TEST(MakeutlArgumentLists, CreateName) {
  EXPECT_EQ(Makeutl::Create_Name("main.adb"), Nm("main.adb"));
  // The empty string is a name of its own and must not be confused with the absence of a name.
  EXPECT_NE(Makeutl::Create_Name(""), Types::No_Name);
}

// ---------------------------------------------------------------------------
// Linker options

std::string Unexpected_Failure;
// A plain function, since it is handed over as a callback. It keeps the message and returns, so a
// failure shows up in a later check of the string; clear the string before the call.
void Record_Failure(std::string_view Message) {
  Unexpected_Failure = std::string(Message);
}

void Linker_Options(Model &M, Prj::Project_Id P, std::initializer_list<std::string_view> Options,
                    const char *Index = "ada") {
  // The directory ends with a separator, and the code under test adds another one before a
  // relative path. That is where the double slash in expected texts such as "/prj/a//lib" comes
  // from.
  P->Directory.Name = Nm("/prj/" + std::string(Namet::Name_Spelling(P->Name)) + "/");
  P->Directory.Display_Name = P->Directory.Name;
  const Prj::Package_Id L = Package(M.Tree->Shared, P->Decl, "linker");
  // A null Index stores the options as a plain attribute, anything else as an array element with
  // that index. Both forms have to be found by the collection.
  if (Index == nullptr)
    Attribute(M.Tree->Shared, M.Tree->Shared->Packages[L].Decl, "linker_options",
              List_Value(M.Tree->Shared, Options));
  else
    Element(M.Tree->Shared, M.Tree->Shared->Packages[L].Decl, "linker_options", Nm(Index),
            List_Value(M.Tree->Shared, Options));
}

std::vector<std::string> Texts(const Makeutl::String_List &L) {
  std::vector<std::string> R;
  // Empty references are made visible as "<null>", so unused slots of the buffer that slipped into
  // the result would fail the comparison instead of crashing the test.
  for (const Types::String_Ptr &S : L)
    R.push_back(S ? *S : "<null>");
  return R;
}

TEST(MakeutlLinkerOptions, ImportingProjectFirstWithAbsolutePaths) {
  Model M;
  Prj::Project_Id R = M.Project("r");
  Prj::Project_Id A = M.Project("a");
  Prj::Project_Id B = M.Project("b");
  Prj::Project_Id C = M.Project("c");
  // Project r imports a and b, and a imports c. The options come out as r, b, a, c, so an
  // importing project stands before what it imports, as a linker needs when it resolves symbols
  // from left to right.
  Model::Import(R, A);
  Model::Import(R, B);
  Model::Import(A, C);
  Linker_Options(M, R, {"-lr"});
  // For project a, "-Llib" and "libx.a" are made absolute against /prj/a/, the empty option is
  // dropped, and "-L/usr/lib" is absolute already and stays unchanged.
  Linker_Options(M, A, {"-Llib", "libx.a", "", "-L/usr/lib"});
  Linker_Options(M, B, {"-lb"}, nullptr); // a plain attribute
  Linker_Options(M, C, {"-aOobj"});
  Unexpected_Failure.clear();
  const Makeutl::String_List L = Makeutl::Linker_Options_Switches(R, &Record_Failure, M.Tree);
  EXPECT_EQ(Texts(L), (std::vector<std::string>{"-lr", "-lb", "-L/prj/a//lib", "/prj/a//libx.a",
                                                "-L/usr/lib", "-aO/prj/c//obj"}));
  // One option from r, one from b, three of the four from a and one from c make six.
  EXPECT_EQ(Makeutl::Last_Linker_Option, 6);
  EXPECT_EQ(Unexpected_Failure, "");
}

TEST(MakeutlLinkerOptions, ManyOptionsGrowTheBuffer) {
  Model M;
  Prj::Project_Id R = M.Project("many");
  // Called for the directory and the linker package; its empty option list is thrown away below,
  // when the declarations are reset.
  Linker_Options(M, R, {});
  std::vector<std::string> Expected;
  const Prj::Package_Id L = Package(M.Tree->Shared, R->Decl, "linker");
  Prj::Variable_Value V;
  V.Kind = Prj::Variable_Kind::List;
  for (int I = 0; I < 45; ++I)
    Expected.push_back("-l" + std::to_string(I));
  // One list of 45 values.
  Prj::String_List_Id Head = Prj::Nil_String, Last = Prj::Nil_String;
  // List_Of takes an initializer list, whose length is fixed in the source text. The 45 values are
  // therefore made as lists of one element and linked through Next, keeping the first as head.
  for (const std::string &E : Expected) {
    const Prj::String_List_Id New = List_Of(M.Tree->Shared, {E});
    if (Last == Prj::Nil_String)
      Head = New;
    else
      M.Tree->Shared->String_Elements[Last].Next = New;
    Last = New;
  }
  V.Values = Head;
  M.Tree->Shared->Packages[L].Decl = Prj::No_Declarations;
  Attribute(M.Tree->Shared, M.Tree->Shared->Packages[L].Decl, "linker_options", V);
  const Makeutl::String_List Got = Makeutl::Linker_Options_Switches(R, &Record_Failure, M.Tree);
  EXPECT_EQ(Texts(Got), Expected);
  // The buffer is shared by the tests of the process and may be larger from an earlier call, so
  // its size is checked as a lower bound and a multiple of 20. For 45 options that means at least
  // 60 slots, while the returned list has exactly 45.
  EXPECT_GE(Makeutl::Linker_Options_Buffer->size(), 45u);
  EXPECT_EQ(Makeutl::Linker_Options_Buffer->size() % 20, 0u);

  // A later call starts over.
  Model M2;
  Prj::Project_Id None = M2.Project("none");
  // The buffer still has the slots filled above. An empty result shows that the count starts again
  // from zero with each collection.
  EXPECT_TRUE(Makeutl::Linker_Options_Switches(None, &Record_Failure, M2.Tree).empty());
}

TEST(MakeutlLinkerOptions, AddLinkerOptionIgnoresEmptyOptions) {
  // The counter keeps its value from earlier tests, and Add_Linker_Option appends behind it. Set
  // to 0 by hand, it makes "-lm" land in slot 0, where the last check looks.
  Makeutl::Last_Linker_Option = 0;
  Makeutl::Add_Linker_Option("");
  EXPECT_EQ(Makeutl::Last_Linker_Option, 0);
  Makeutl::Add_Linker_Option("-lm");
  EXPECT_EQ(Makeutl::Last_Linker_Option, 1);
  EXPECT_EQ(*(*Makeutl::Linker_Options_Buffer)[0], "-lm");
}

} // namespace
