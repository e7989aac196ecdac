/*
 * Checks the project utilities against value tables built by hand and small files in the scratch
 * directory. The look-up tests append elements, arrays, variables and packages to the shared
 * tables of a fresh root tree, chain them by id, and compare what Value_Of returns as text. The
 * executable-name tests add a project, its Ada language data and an optional builder package to
 * the same fixture. The text-file tests read a written file back through Open, Get_Line and Close,
 * or create one and watch what has reached the disk. Names go through the global name table, so
 * the start-up tables must be initialized before the first test runs.
 */
#include "project/proc/prj_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "paths/targparm.hpp"
#include "project/model/prj_com.hpp"
#include "proc_test_support.hpp"

namespace {

using namespace Prj;
using namespace Prj::Util;
using Proc_Test::N;
using Proc_Test::Text;

// Value tables of a root tree, with helpers that put elements in them.
struct Tables {
  // The fixture owns the tree: it is made and initialized here and freed in the destructor, so ids
  // returned by the helpers mean nothing once the fixture is gone.
  Tables() : Tree(New_Project_Tree(true)) { Initialize(Tree); }
  ~Tables() { Free(Tree); }
  Project_Tree_Ref Tree;
  // Goes through Tree at each call instead of keeping a pointer, so a test may reset the tree and
  // go on using the helpers.
  Shared_Project_Tree_Data &S() { return *Tree->Shared; }

  // Default keeps its initial state, so the value counts as one really given; a test that wants
  // the fallback sets the flag itself.
  Variable_Value Single(std::string_view V) {
    Variable_Value R;
    R.Kind = Variable_Kind::Single;
    R.Value = N(V);
    return R;
  }
  // An element at the head of the chain First.
  Array_Element_Id Element(Array_Element_Id First, std::string_view Index, Int Src_Index,
                           bool Case_Sensitive, std::string_view Value) {
    Array_Element E;
    // "others" becomes the reserved name All_Other_Names, not an ordinary name spelt that way;
    // look-ups must ask for that same id to find it.
    E.Index = Index == "others" ? All_Other_Names : N(Index);
    E.Src_Index = Src_Index;
    // Case folding is a property of the element, so one chain may mix elements that fold with
    // elements that do not.
    E.Index_Case_Sensitive = Case_Sensitive;
    E.Value = Single(Value);
    // Linking to the former head means a chain is written back to front: the element added last is
    // the first one searched. Passing 0 as First starts a new chain.
    E.Next = First;
    S().Array_Elements.Append(E);
    return S().Array_Elements.Last();
  }
  // First is the head of the array's own element chain, Next the following array in the list of
  // arrays; the two chains are separate.
  Array_Id Array(std::string_view Name, Array_Element_Id First, Array_Id Next = No_Array) {
    S().Arrays.Append(Array_Data{N(Name), No_Location, First, Next});
    return S().Arrays.Last();
  }
  Variable_Id Var(std::string_view Name, const Variable_Value &V, Variable_Id Next = No_Variable) {
    S().Variable_Elements.Append(Variable{Next, N(Name), V});
    return S().Variable_Elements.Last();
  }
  // D is taken by value, so its arrays and attributes must be set before the call; a later change
  // to the caller's copy does not reach the table.
  Package_Id Package(std::string_view Name, Declarations D, Package_Id Next = No_Package) {
    S().Packages.Append(Package_Element{N(Name), D, No_Package, Next});
    return S().Packages.Last();
  }
};

// The marker keeps a value that was not found apart from one whose text is empty, since Text alone
// gives an empty string for No_Name.
std::string Value_Text(const Variable_Value &V) {
  return V == Nil_Variable_Value ? "<nil>" : Text(V.Value);
}

TEST(Prj_Util, Element_Lookup_Folds_Case_By_The_Element_And_The_Switch) {
  Tables T;
  // Two chains of one element each, with the same spelling and different flags, so that a result
  // can only come from the flag or the switch.
  const Array_Element_Id Insensitive = T.Element(0, "Main.Adb", 0, false, "i");
  const Array_Element_Id Sensitive = T.Element(0, "Main.Adb", 0, true, "s");
  EXPECT_EQ(Value_Text(Value_Of(N("main.adb"), 0, In_Array{Insensitive}, &T.S())), "i");
  EXPECT_EQ(Value_Text(Value_Of(N("main.adb"), 0, In_Array{Sensitive}, &T.S())), "<nil>");
  // The last argument forces folding even for an element marked case-sensitive. Without it, the
  // line above finds nothing and the line below needs the exact spelling.
  EXPECT_EQ(Value_Text(Value_Of(N("main.adb"), 0, In_Array{Sensitive}, &T.S(), true)), "s");
  EXPECT_EQ(Value_Text(Value_Of(N("Main.Adb"), 0, In_Array{Sensitive}, &T.S())), "s");
  EXPECT_EQ(Value_Of(N("x"), 0, In_Array{No_Array_Element}, &T.S()), Nil_Variable_Value);
}

TEST(Prj_Util, Wildcards_Match_Whole_Names_With_Case) {
  Tables T;
  const Array_Element_Id Others = T.Element(0, "others", 0, true, "o");
  const Array_Element_Id Glob = T.Element(Others, "*.adb", 0, true, "g");
  // Searched from Exact, the chain reads foo.ads, *.adb, others.
  const Array_Element_Id Exact = T.Element(Glob, "foo.ads", 0, true, "e");
  // Each row is an index, whether patterns count, and the value expected. "FOO.ADB" fails because
  // the pattern is matched with case, "foo.adb" without wildcards because "*.adb" is then just a
  // name, and "foo.adbx" because the pattern has to cover the whole name.
  struct Case {
    const char *Index;
    bool Wildcards;
    const char *Expected;
  } Cases[] = {
      {"foo.adb", true, "g"},  {"FOO.ADB", true, "<nil>"}, {"foo.adb", false, "<nil>"},
      {"foo.ads", true, "e"},  {"foo.adbx", true, "<nil>"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Value_Text(Value_Of(N(C.Index), 0, In_Array{Exact}, &T.S(), false, C.Wildcards)),
              C.Expected)
        << C.Index;
  // "others" only by its own index, never as a pattern.
  EXPECT_EQ(Value_Text(Value_Of(All_Other_Names, 0, In_Array{Exact}, &T.S(), false, true)), "o");
  // The first element taken in chain order wins over a later exact one.
  const Array_Element_Id Later = T.Element(0, "bar.adb", 0, true, "exact");
  // The pattern is added after the exact name and so stands before it: bar.adb meets "*.adb" first
  // and the result is "wild", not "exact".
  const Array_Element_Id Earlier = T.Element(Later, "*.adb", 0, true, "wild");
  EXPECT_EQ(Value_Text(Value_Of(N("bar.adb"), 0, In_Array{Earlier}, &T.S(), false, true)), "wild");
}

// The look-ups keep what they learnt of a chain: a chain grown at its head
// is a new chain, its old head still gives the old one; an element changed
// in place is seen once the look-up indexes are forgotten, as whoever so
// changes an element does; emptied tables forget them too.
TEST(Prj_Util, Element_Lookups_Follow_The_Chains) {
  Tables T;
  const Array_Element_Id A = T.Element(0, "a.adb", 0, true, "a");
  // The pattern carries source index 1, unlike A. That makes it fit b.adb at index 1 but not at
  // index 0, and lets a.adb at index 0 pass it by and reach A.
  const Array_Element_Id Glob = T.Element(A, "*.adb", 1, true, "glob1");
  EXPECT_EQ(Value_Text(Value_Of(N("a.adb"), 0, In_Array{Glob}, &T.S(), false, true)), "a");
  EXPECT_EQ(Value_Text(Value_Of(N("b.adb"), 0, In_Array{Glob}, &T.S(), false, true)), "<nil>");
  EXPECT_EQ(Value_Text(Value_Of(N("b.adb"), 1, In_Array{Glob}, &T.S(), false, true)), "glob1");
  // This overload takes no source index and returns the name itself, not a Variable_Value.
  EXPECT_EQ(Text(Value_Of(N("a.adb"), In_Array{Glob}, &T.S())), "a");

  // The look-ups above have already gone through the chain from Glob. A new head must not be
  // hidden by what was kept for it, nor change what a search from Glob gives.
  const Array_Element_Id Newer = T.Element(Glob, "a.adb", 0, true, "newer");
  EXPECT_EQ(Value_Text(Value_Of(N("a.adb"), 0, In_Array{Newer}, &T.S())), "newer");
  EXPECT_EQ(Text(Value_Of(N("a.adb"), In_Array{Newer}, &T.S())), "newer");
  // Starting at Glob skips Newer, which lies before it, so the older "a" is still the answer.
  EXPECT_EQ(Value_Text(Value_Of(N("a.adb"), 0, In_Array{Glob}, &T.S())), "a");

  // The element changes its index but keeps its id and its place, which the look-ups cannot
  // notice; Forget_Lookup_Indexes has to follow before the next Value_Of.
  T.S().Array_Elements[A].Index = N("c.adb");
  Forget_Lookup_Indexes(&T.S());
  EXPECT_EQ(Value_Text(Value_Of(N("a.adb"), 0, In_Array{Glob}, &T.S())), "<nil>");
  EXPECT_EQ(Value_Text(Value_Of(N("c.adb"), 0, In_Array{Glob}, &T.S())), "a");
  // Folding by the switch must also work on the index rebuilt after the change: "C.ADB" finds
  // c.adb with the switch and nothing without it.
  EXPECT_EQ(Value_Text(Value_Of(N("C.ADB"), 0, In_Array{Glob}, &T.S(), true)), "a");
  EXPECT_EQ(Value_Text(Value_Of(N("C.ADB"), 0, In_Array{Glob}, &T.S())), "<nil>");

  Reset(T.Tree);
  const Array_Element_Id Fresh = T.Element(0, "a.adb", 0, true, "fresh");
  // The emptied table hands out the same id again. This makes the next two checks meaningful:
  // anything still kept under that id would answer for the old chain.
  EXPECT_EQ(Fresh, A);
  EXPECT_EQ(Value_Text(Value_Of(N("a.adb"), 0, In_Array{Fresh}, &T.S())), "fresh");
  EXPECT_EQ(Text(Value_Of(N("a.adb"), In_Array{Fresh}, &T.S())), "fresh");
}

TEST(Prj_Util, Source_Index_Selects_The_Element) {
  Tables T;
  const Array_Element_Id Plain = T.Element(0, "foo.adb", 0, true, "plain");
  // Same name, different source indexes. An index of 3 finds neither element: there is no falling
  // back to the one with index 0.
  const Array_Element_Id Two = T.Element(Plain, "foo.adb", 2, true, "two");
  EXPECT_EQ(Value_Text(Value_Of(N("foo.adb"), 0, In_Array{Two}, &T.S())), "plain");
  EXPECT_EQ(Value_Text(Value_Of(N("foo.adb"), 2, In_Array{Two}, &T.S())), "two");
  EXPECT_EQ(Value_Text(Value_Of(N("foo.adb"), 3, In_Array{Two}, &T.S())), "<nil>");
}

TEST(Prj_Util, Package_Lookup_Prefers_The_Indexed_Declaration) {
  Tables T;
  Declarations D;
  // The array and the plain attribute share the name "switches", so the package can answer in two
  // ways. "x" has an element and gives "element"; "y" has none and falls back to the attribute,
  // "single".
  D.Arrays = T.Array("switches", T.Element(0, "x", 0, true, "element"));
  D.Attributes = T.Var("switches", T.Single("single"));
  const Package_Id P = T.Package("compiler", D);
  EXPECT_EQ(Value_Text(Value_Of(N("x"), 0, N("switches"), In_Package{P}, &T.S())), "element");
  EXPECT_EQ(Value_Text(Value_Of(N("y"), 0, N("switches"), In_Package{P}, &T.S())), "single");
  // Without a package there is no attribute to fall back to either, and the result is nil.
  EXPECT_EQ(Value_Of(N("y"), 0, N("switches"), In_Package{No_Package}, &T.S()),
            Nil_Variable_Value);
  // This overload walks the chain of packages by name and returns an id, with No_Package when the
  // chain ends without a match.
  EXPECT_EQ(Value_Of(N("compiler"), In_Packages{P}, &T.S()), P);
  EXPECT_EQ(Value_Of(N("binder"), In_Packages{P}, &T.S()), No_Package);
}

TEST(Prj_Util, Name_Lookups_And_Text_Of_A_Value) {
  Tables T;
  const Array_Element_Id Empty = T.Element(0, "e", 0, false, "");
  const Array_Element_Id First = T.Element(Empty, "k", 0, false, "v");
  const Array_Id A = T.Array("naming", First);
  // "K" finds the element "k" because the element was added with case sensitivity off.
  EXPECT_EQ(Text(Value_Of(N("K"), In_Array{First}, &T.S())), "v");
  EXPECT_EQ(Value_Of(N("e"), In_Array{First}, &T.S()), Types::No_Name);
  EXPECT_EQ(Value_Of(N("z"), In_Array{First}, &T.S()), Types::No_Name);
  // Two steps: the array is found by name in the list, then the element in it. An array that is
  // not there gives No_Name, as a missing element does.
  EXPECT_EQ(Text(Value_Of(N("k"), N("naming"), In_Arrays{A}, &T.S())), "v");
  EXPECT_EQ(Value_Of(N("k"), N("other"), In_Arrays{A}, &T.S()), Types::No_Name);

  Variable_Value V = T.Single("text");
  EXPECT_EQ(Value_Of(V, "dflt"), "text");
  // The value still holds "text", but a value marked as default gives way to the caller's own
  // default.
  V.Default = true;
  EXPECT_EQ(Value_Of(V, "dflt"), "dflt");
  EXPECT_EQ(Value_Of(Nil_Variable_Value, "dflt"), "dflt");
}

TEST(Prj_Util, Put_And_Duplicate_Name_Lists) {
  Tables T;
  String_List_Id First = Nil_String;
  for (const char *V : {"C", "b"}) {
    // Each string points to the one before it, so the list built from "C" and "b" reads b, C.
    T.S().String_Elements.Append(String_Element{N(V), 0, Types::No_Name, No_Location, false, First});
    First = T.S().String_Elements.Last();
  }
  Name_List_Index List = No_Name_List;
  // The first call lowers the names and the second keeps their case. The second group comes after
  // the first and repeated names stay, hence "b c b C".
  Put(List, First, T.Tree, true);
  Put(List, First, T.Tree, false);
  std::string All;
  for (Name_List_Index L = List; L != No_Name_List; L = T.S().Name_Lists[L].Next)
    All += Text(T.S().Name_Lists[L].Name) + " ";
  EXPECT_EQ(All, "b c b C ");

  Name_List_Index Copy = List;
  // The head is passed by reference and moved to the copy, so Copy must start as the list to be
  // copied. The order of the names is kept, and an empty list stays empty.
  Duplicate(Copy, &T.S());
  EXPECT_NE(Copy, List);
  std::string Copied;
  for (Name_List_Index L = Copy; L != No_Name_List; L = T.S().Name_Lists[L].Next)
    Copied += Text(T.S().Name_Lists[L].Name) + " ";
  EXPECT_EQ(Copied, All);
  Name_List_Index None = No_Name_List;
  Duplicate(None, &T.S());
  EXPECT_EQ(None, No_Name_List);
}

// A project of the tree with Ada naming ".adb"/".ads" and, when wanted, a
// Builder package with elements of Executable.
struct Main_Project : Tables {
  Project_Id P;
  explicit Main_Project(bool With_Builder,
                        std::initializer_list<std::pair<const char *, const char *>> Executables = {},
                        const char *Executable_Suffix = nullptr) {
    P = New_Project(Project_Qualifier::Standard);
    // The project becomes the head of the tree's list, with whatever was there before as its tail.
    Tree->Projects = new Project_List_Element{P, false, Tree->Projects};
    auto *Ada = new Language_Data;
    Ada->Name = N("ada");
    // These suffixes are what an Ada main loses when its executable name is derived, as ".adb" in
    // proc.adb.
    Ada->Config.Naming_Data.Body_Suffix = N(".adb");
    Ada->Config.Naming_Data.Spec_Suffix = N(".ads");
    P->Languages = Ada;
    if (With_Builder) {
      Declarations D;
      Array_Element_Id First = No_Array_Element;
      for (const auto &[Index, Value] : Executables)
        First = Element(First, Index, 0, true, Value);
      // The array is declared only when it has an element, so an empty list stands for a builder
      // package without the attribute, not for an empty attribute.
      if (First != No_Array_Element)
        D.Arrays = Array("executable", First);
      // A null pointer leaves executable_suffix undeclared.
      if (Executable_Suffix != nullptr)
        D.Attributes = Var("executable_suffix", Single(Executable_Suffix));
      P->Decl.Packages = Package("builder", D);
    }
  }
  // Include_Suffix comes before the language arguments here because it varies most in the tests;
  // Executable_Of takes it last. The source index is fixed at 0.
  std::string Exe(const char *Main, bool Include_Suffix = true, bool Ada_Main = true,
                  const char *Language = "") {
    return Text(Executable_Of(P, &S(), N(Main), 0, Ada_Main, Language, Include_Suffix));
  }
};

TEST(Prj_Util, Executable_Names) {
  {
    Main_Project M(false);
    M.P->Config.Executable_Suffix = N(".exe");
    // The body suffix ".adb" goes and the configured ".exe" comes: proc.adb, proc, proc.exe.
    EXPECT_EQ(M.Exe("proc.adb"), "proc.exe");
    EXPECT_EQ(M.Exe("proc.adb", false), "proc");
    // A main no longer than the suffix keeps it; a foreign main loses its
    // last extension.
    M.P->Languages->Config.Naming_Data.Body_Suffix = N("x.adb");
    // The suffix is now the whole name, and taking it off would leave nothing. Only the extension
    // goes, which gives "x".
    EXPECT_EQ(M.Exe("x.adb", false), "x");
    M.P->Languages->Config.Naming_Data.Body_Suffix = N(".adb");
    // The main is not Ada, so the Ada suffixes do not apply to it and ".c" is dropped as its last
    // extension.
    EXPECT_EQ(M.Exe("tool.c", false, false, "c"), "tool");
  }
  {
    // The element is indexed by the bare name. The main proc.adb finds it after losing its suffix,
    // and the configured suffix is then added to the value "tool".
    Main_Project M(true, {{"proc", "tool"}});
    M.P->Config.Executable_Suffix = N(".exe");
    EXPECT_EQ(M.Exe("proc.adb"), "tool.exe");
    // A main with no element gets its name derived as if the attribute were not declared.
    EXPECT_EQ(M.Exe("other.adb"), "other.exe");
  }
  {
    // "proc" is added last and heads the chain, yet the element for the full name proc.adb wins:
    // the full name is tried before the bare one.
    Main_Project M(true, {{"proc.adb", "tool2"}, {"proc", "tool"}});
    M.P->Config.Executable_Suffix = N(".exe");
    EXPECT_EQ(M.Exe("proc.adb"), "tool2.exe");
    EXPECT_EQ(M.Exe("proc.adb", false), "tool2");
  }
  {
    // Without the configuration's suffix: the Builder's own, for the names
    // without the configured suffix.
    Main_Project M(true, {}, ".run");
    EXPECT_EQ(M.Exe("proc.adb", false), "proc.run");
    // With Include_Suffix on, the builder's ".run" is not added, and the name stays bare here,
    // where the target's extension checked next is No_Name.
    EXPECT_EQ(M.Exe("proc.adb", true), "proc");
    EXPECT_EQ(Targparm::Executable_Extension_On_Target, Types::No_Name);
  }
}

std::string Folded(std::string_view S, Types::Pos Max, char Sep) {
  std::string Out;
  // The sink holds a reference to Out, so it must be cancelled before the function returns.
  Output::Set_Special_Output([&](std::string_view T) { Out += T; });
  Write_Str(S, Max, Sep);
  // Ends the last piece, which is why each expected text closes with a newline. It must come
  // before the cancel, or that ending would not go to Out.
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  return Out;
}

TEST(Prj_Util, Write_Str_Folds_At_Separators) {
  // "a,b," is exactly 4 characters and ends with the separator, so the fold comes after it and
  // "c,d" fits on the next line.
  EXPECT_EQ(Folded("a,b,c,d", 4, ','), "a,b,\nc,d\n");
  // With no separator in the text the cut falls at the maximum itself; the fourth character is a
  // comma, so the result looks the same.
  EXPECT_EQ(Folded("a,b,c,d", 4, ';'), "a,b,\nc,d\n");
  EXPECT_EQ(Folded("abc", 10, ','), "abc\n");
  EXPECT_EQ(Folded("", 10, ','), "\n");
  // Of the first 6 characters, "aaaa,b", the last separator is the fifth, so the fold leaves
  // "aaaa,". In the same way "bb,ccc" gives "bb,", and the remaining 6 characters just fit.
  EXPECT_EQ(Folded("aaaa,bb,cccccc", 6, ','), "aaaa,\nbb,\ncccccc\n");
}

// ---------------------------------------------------------------------------
// Text files

std::vector<std::string> Lines_Of(const std::string &Contents, Nat Line_Length = 100) {
  const std::string Path = Proc_Test::Write("lines.txt", Contents);
  Text_File F = nullptr;
  Open(F, Path);
  std::vector<std::string> Lines;
  // The marker is returned without a Close, since closing an invalid file is itself reported as
  // misuse.
  if (!Is_Valid(F))
    return {"<invalid>"};
  std::vector<char> Buffer(static_cast<size_t>(Line_Length));
  while (!End_Of_File(F)) {
    Nat Last = 0;
    Get_Line(F, Buffer.data(), Line_Length, Last);
    // Last is the number of characters stored; the buffer has no terminator, so the length must be
    // passed on.
    Lines.emplace_back(Buffer.data(), static_cast<size_t>(Last));
  }
  Close(F);
  EXPECT_EQ(F, nullptr);
  return Lines;
}

using Lines = std::vector<std::string>;

TEST(Prj_Util_Text_File, Line_Endings) {
  EXPECT_EQ(Lines_Of(""), Lines{});
  EXPECT_EQ(Lines_Of("a\r\nb"), (Lines{"a", "b"}));
  // An ending closes a line and does not open another: "a" and its newline give one line, not two.
  EXPECT_EQ(Lines_Of("a\n"), Lines{"a"});
  EXPECT_EQ(Lines_Of("a\n\nb\n"), (Lines{"a", "", "b"}));
  // CR alone, LF alone and CR LF each count as one ending. After "b" the CR LF is taken as a pair,
  // so the next CR ends an empty line before "c".
  EXPECT_EQ(Lines_Of("a\rb\r\n\rc"), (Lines{"a", "b", "", "c"}));
}

TEST(Prj_Util_Text_File, Long_Lines_Come_In_Pieces) {
  // A line longer than the caller's buffer comes over several calls: 7 characters in pieces of 3,
  // 3 and 1.
  EXPECT_EQ(Lines_Of("abcdefg\nh\n", 3), (Lines{"abc", "def", "g", "h"}));
  // A line exactly as long as the buffer leaves its ending for the next call.
  EXPECT_EQ(Lines_Of("abc\nd\n", 3), (Lines{"abc", "", "d"}));
  // 2500 characters need several fillings of the file's own 1000-character buffer within one
  // Get_Line.
  const std::string Long(2500, 'x');
  EXPECT_EQ(Lines_Of("a\n" + Long + "\nb", 3000), (Lines{"a", Long, "b"}));
  // Across the boundary of the 1000-character buffer, with CR LF split.
  const std::string Before(999, 'y');
  // The CR is character 1000 and the LF the first one of the next filling; taken apart they would
  // give an empty line before "z". The last piece has 99 characters, shorter than the caller's
  // 100, so its ending is consumed in the same call.
  EXPECT_EQ(Lines_Of(Before + "\r\nz"), (Lines{Before.substr(0, 100), Before.substr(100, 100),
                                               Before.substr(200, 100), Before.substr(300, 100),
                                               Before.substr(400, 100), Before.substr(500, 100),
                                               Before.substr(600, 100), Before.substr(700, 100),
                                               Before.substr(800, 100), Before.substr(900), "z"}));
}

TEST(Prj_Util_Text_File, Whole_Lines_Of_Any_Length) {
  // This overload gathers the whole line, however many fillings it takes: 1500 characters go past
  // one filling, and 1000 are as many as the buffer holds. Neither leaves its ending behind for
  // the next call.
  const std::string Long(1500, 'q');
  const std::string Path = Proc_Test::Write("whole.txt", "x\n" + Long + "\r\n" + std::string(1000, 'w') + "\n");
  Text_File F = nullptr;
  Open(F, Path);
  std::string Line;
  Get_Line(F, Line);
  EXPECT_EQ(Line, "x");
  Get_Line(F, Line);
  EXPECT_EQ(Line, Long);
  Get_Line(F, Line);
  EXPECT_EQ(Line, std::string(1000, 'w'));
  EXPECT_TRUE(End_Of_File(F));
  Close(F);
}

// Reads through a stream of its own, so it shows what has reached the file and not what a
// Text_File still holds in its buffer.
std::string Read_Back(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(Prj_Util_Text_File, Writing_Buffers_And_Flushes) {
  const std::string Path = Proc_Test::Scratch() + "out.txt";
  Text_File F = nullptr;
  Create(F, Path);
  ASSERT_TRUE(Is_Valid(F));
  // A file open for writing counts as being at its end, so a reading loop on it stops at once.
  EXPECT_TRUE(End_Of_File(F));
  const std::string Six(600, 'a');
  Put(F, Six);
  // 600 characters fit in the buffer, so nothing has been written yet.
  EXPECT_EQ(Read_Back(Path), "");
  // Another 600 do not fit beside the first 600 in a buffer of 1000: the first batch is written
  // out and the second one waits, so the file shows only the first.
  Put(F, std::string(600, 'b'));
  EXPECT_EQ(Read_Back(Path), Six);
  Put_Line(F, "end");
  // Longer than the buffer: written without overrunning it.
  const std::string Huge(2500, 'h');
  Put(F, Huge);
  Put_Line(F, "");
  Close(F);
  EXPECT_EQ(F, nullptr);
  EXPECT_EQ(Read_Back(Path), Six + std::string(600, 'b') + "end\n" + Huge + "\n");

  Text_File Missing = nullptr;
  // A failed Open or Create is told by Is_Valid and not by an exception, and there is nothing to
  // close afterwards.
  Open(Missing, Proc_Test::Scratch() + "no/such/file");
  EXPECT_FALSE(Is_Valid(Missing));
  Create(Missing, Proc_Test::Scratch() + "no/such/dir/file");
  EXPECT_FALSE(Is_Valid(Missing));
}

// A file that exists keeps its contents until the new ones are complete,
// and stays the same file for its other links.
TEST(Prj_Util_Text_File, An_Existing_File_Changes_When_Closed) {
  const std::string Path = Proc_Test::Write("existing.txt", "old\n");
  const std::string Link = Proc_Test::Scratch() + "existing-link.txt";
  // A link left by an earlier run would make create_hard_link throw.
  std::filesystem::remove(Link);
  std::filesystem::create_hard_link(Path, Link);
  Text_File F = nullptr;
  Create(F, Path);
  ASSERT_TRUE(Is_Valid(F));
  Put(F, std::string(2500, 'n'));
  // 2500 characters are more than the buffer holds, so they have gone out of it, yet the file at
  // Path must not show them before Close.
  EXPECT_EQ(Read_Back(Path), "old\n");
  Put_Line(F, "");
  Close(F);
  EXPECT_EQ(Read_Back(Path), std::string(2500, 'n') + "\n");
  // The link sees the new text because Close writes into the same file; a new file renamed over
  // Path would leave the link with "old".
  EXPECT_EQ(Read_Back(Link), std::string(2500, 'n') + "\n");
}

std::string Failure_Of(void (*Action)()) {
  // Static so that the recorder below, a lambda without captures, can reach it; cleared first, so
  // an empty result means that no failure was reported.
  static std::string Message;
  Message.clear();
  const Prj::Com::Fail_Procedure Saved = Prj::Com::Fail;
  Prj::Com::Fail = [](std::string_view M) { Message = M; };
  // The misused call may report through Fail and then give up with Unrecoverable_Error. That is
  // caught here, so the saved procedure is put back before the message is compared.
  try {
    Action();
  } catch (const Types::Unrecoverable_Error &) {
  }
  Prj::Com::Fail = Saved;
  return Message;
}

TEST(Prj_Util_Text_File, Misuse_Is_Reported) {
  EXPECT_EQ(Failure_Of([] {
              Text_File F = nullptr;
              Close(F);
            }),
            "Close attempted on an invalid Text_File");
  EXPECT_EQ(Failure_Of([] { End_Of_File(nullptr); }),
            "End_Of_File attempted on an invalid Text_File");
  EXPECT_EQ(Failure_Of([] {
              char B[4];
              Nat L;
              Get_Line(nullptr, B, 4, L);
            }),
            "Get_Line attempted on an invalid Text_File");
  EXPECT_EQ(Failure_Of([] { Put(nullptr, "x"); }), "Attempted to write on an invalid Text_File");
  EXPECT_EQ(Failure_Of([] {
              Text_File F = nullptr;
              Create(F, Proc_Test::Scratch() + "misuse.txt");
              char B[4];
              Nat L;
              // The file was opened properly and only its direction is wrong, so it is closed
              // before the exception goes on to Failure_Of.
              try {
                Get_Line(F, B, 4, L);
              } catch (...) {
                Close(F);
                throw;
              }
            }),
            "Get_Line attempted on an out file");
  EXPECT_EQ(Failure_Of([] {
              Text_File F = nullptr;
              Open(F, Proc_Test::Write("in.txt", "x"));
              try {
                Put(F, "y");
              } catch (...) {
                Close(F);
                throw;
              }
            }),
            "Attempted to write an in Text_File");
}

TEST(Prj_Util, Relative_Paths) {
  // From /a/d/ to /a/b/c/ the shared part is /a/: one step up, then b/c/. Only whole directories
  // are shared, so /a/bc and /a/b/ part at /a/. A target without a closing slash counts its last
  // name as one step up, hence "../a/b/c/" from /a. Backslashes are read as slashes.
  struct Case {
    const char *Path, *To, *Expected;
  } Cases[] = {
      {"/a/b/c/", "/a/d/", "../b/c/"}, {"/a/b", "/a/b", "../b/"}, {"/a/b/", "/a/b/", ""},
      {"/x/y", "/", "x/y/"},           {"/a/bc", "/a/b/", "../bc/"}, {"/a/b/c", "/a", "../a/b/c/"},
      {"\\a\\b", "/a/", "b/"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Relative_Path(C.Path, C.To), C.Expected) << C.Path << " to " << C.To;
  // The path has to be absolute; a relative one is refused by an assertion.
  EXPECT_THROW(Relative_Path("a/b", "/a"), Types::Assert_Failure);
}

} // namespace
