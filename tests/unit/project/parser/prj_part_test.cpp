// Loading and parsing: round trips through the printer, comments, the
// names a file implies, virtual projects and deep trees of imports.

#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/namet.hpp"
#include "parser_test_support.hpp"
#include "project/parser/prj_dect.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput_c.hpp"
#include "tree/atree.hpp"

namespace {

using namespace Prj::Tree;
using namespace Parser_Test;

// Compares two trees node by node from A and B, locations aside; links
// that lead back to a node already compared must lead to its partner.
class Tree_Compare {
public:
  Tree_Compare(Project_Node_Tree_Ref TA, Project_Node_Tree_Ref TB) : TA(TA), TB(TB) {}

  // Walks both trees in step and stops at the first difference, because every chain below
  // short-circuits. Fail therefore runs once for a comparison, and Why describes the node where
  // the walk stopped.
  bool Same(Project_Node_Id A, Project_Node_Id B) {
    if ((A == Empty_Node) != (B == Empty_Node))
      return Fail(A, B, "presence");
    if (A == Empty_Node)
      return true;
    // A node of the first tree seen before is not walked again; it only has to lead to the same
    // partner as the first time. This keeps shared nodes cheap and ends the walk on cycles.
    auto It = Partner.find(A);
    if (It != Partner.end())
      return It->second == B || Fail(A, B, "link");
    // Must be recorded before the recursive calls below, or a link back to this node would recurse
    // without end.
    Partner[A] = B;
    const Project_Node_Record &RA = TA->Project_Nodes[A];
    const Project_Node_Record &RB = TB->Project_Nodes[B];
    // Names and strings are compared as ids, which works because both trees draw on the one global
    // name table. Node ids index separate tables, so they are never compared directly but followed
    // by Same.
    if (RA.Kind != RB.Kind || RA.Qualifier != RB.Qualifier || RA.Directory != RB.Directory ||
        RA.Display_Name != RB.Display_Name || RA.Expr_Kind != RB.Expr_Kind ||
        RA.Pkg_Id != RB.Pkg_Id || RA.Name != RB.Name || RA.Src_Index != RB.Src_Index ||
        RA.Path_Name != RB.Path_Name || RA.Value != RB.Value || RA.Default != RB.Default ||
        // The empty lines around a comment are the printer's layout.
        (RA.Kind != N_Comment && (RA.Flag1 != RB.Flag1 || RA.Flag2 != RB.Flag2)))
      return Fail(A, B, "fields");
    return Same(RA.Variables, RB.Variables) && Same(RA.Packages, RB.Packages) &&
           Same(RA.Field1, RB.Field1) && Same(RA.Field2, RB.Field2) &&
           Same(RA.Field3, RB.Field3) && Same(RA.Field4, RB.Field4) &&
           Same(RA.Comments, RB.Comments);
  }
  // Stays empty until Same returns false.
  std::string Why;

private:
  // Returns false in every case, so a caller can record the reason and give up in one expression.
  bool Fail(Project_Node_Id A, Project_Node_Id B, const char *What) {
    Why = std::string(What) + " of node " + std::to_string(A) + " (" +
          (A != Empty_Node ? Kind_Image(TA->Project_Nodes[A].Kind) : "none") + ") and " +
          std::to_string(B) + " (" +
          (B != Empty_Node ? Kind_Image(TB->Project_Nodes[B].Kind) : "none") + ")";
    return false;
  }
  Project_Node_Tree_Ref TA, TB;
  std::map<Project_Node_Id, Project_Node_Id> Partner;
};

// Parses File, prints its root, writes the print over File, parses again
// and compares the two trees and the two prints.
void Round_Trip(const std::string &File, const std::string &Dirs = "") {
  // One reset covers both parses, so a failure of the second also shows messages left by the
  // first.
  Errutil::Initialize();
  Parsed First;
  ASSERT_NE(First.Parse(File, true, Dirs), Empty_Node) << Messages();
  const std::string Text = Print(First.Root, First.Tree);
  // Replaces only the root file; imported and extended projects keep their text. The second parse
  // thus reads the printer's output for the root and unchanged sources for the rest.
  Write(File, Text);
  Parsed Second;
  ASSERT_NE(Second.Parse(File, true, Dirs), Empty_Node) << Messages() << Text;
  Tree_Compare C(First.Tree, Second.Tree);
  EXPECT_TRUE(C.Same(First.Root, Second.Root)) << File << ": " << C.Why << "\n" << Text;
  // Equal trees are not enough: printing the reparsed tree must give the same text again, so the
  // printer's layout is stable after one pass.
  EXPECT_EQ(Print(Second.Root, Second.Tree), Text);
}

// Round_Trip overwrites the files it parses, so the fixtures are worked on as copies. Overwriting
// existing files lets a rerun in the same scratch directory start from the original text instead
// of an earlier print.
void Copy_Fixtures() {
  std::filesystem::copy(ZORV_PROJECTS_DIR, Scratch() + "projects",
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
}

TEST(Prj_Part, FixtureTreesPrintBackToTheSameTree) {
  Copy_Fixtures();
  Round_Trip("projects/single/hello.vqo");
  Round_Trip("projects/with_lib/root.vqo",
             "projects/with_lib/path/shared:projects/with_lib/path/common");
  Round_Trip("projects/extends_all/ext/ext.vqo");
  Round_Trip("projects/naming/naming.vqo");
  Round_Trip("projects/recursive_dirs/tree.vqo");
  Round_Trip("projects/aggregate/everything.vqo");
}

TEST(Prj_Part, EveryConstructWithCommentsPrintsBackToTheSameTree) {
  Write("rt/lib.vqo", R"(library project Lib is
   type T is ("on", "off");
   for Library_Name use "lib";
   package Compiler is
      for Default_Switches ("Ada") use ("-O2");
   end Compiler;
   package Binder is
   end Binder;
end Lib;
)");
  Write("rt/base.vqo", R"(abstract project Base is
   for Source_Dirs use ();
   package Linker is
   end Linker;
end Base;
)");
  // Comments stand before and after clauses, at line ends, inside case alternatives and before
  // each kind of end. Since Round_Trip parses with comments kept, one that the printer dropped
  // would be missing from the second tree and fail the comparison.
  Write("rt/main.vqo", R"(-- Before the with clauses

with "lib", "other"; -- end of line
limited with "cyclic";

-- Before the project
project Main extends "base" is -- header

   -- after the header
   type Mode is ("a", "b", "c"); -- types
   M : Mode := external ("M", "a");
   N : Lib.T := "on";
   L := external_as_list ("L", ":") & ("x", "y" & "z");
   for Main use ("m.adb" at 1, "n.adb");
   for Languages use project'Languages & Lib'Languages;
   for Object_Dir use Main'Object_Dir;

   case M is -- case
      -- first alternative
      when "a" | "b" =>
         for Exec_Dir use "a";
         case M is
            when "a" => for Exec_Dir use "aa";
            when others => null;
         end case;
      when others =>
         -- nothing here
   end case;

   package Compiler renames Lib.Compiler;
   package Linker extends Base.Linker is
   end Linker;
   package Naming is
      for Spec ("P") use "p.ada" at 2;
      for Body ("P") use "p.ada" at 1;
      -- before the end of the package
   end Naming;
   package Binder extends Lib.Binder is
      for Switches (others) use Lib.Compiler'Default_Switches ("Ada");
      for Default_Switches use Lib.Binder'Default_Switches;
   end Binder;
   -- before the end
end Main;
-- after the end
)");
  Write("rt/other.vqo", "project Other is\nend Other;\n");
  // Closes an import cycle: main names cyclic in a limited with, and cyclic names main in a plain
  // one.
  Write("rt/cyclic.vqo", "with \"main\";\nproject Cyclic is\nend Cyclic;\n");
  Round_Trip("rt/main.vqo");
}

TEST(Prj_Part, CommentsGoToTheirZones) {
  Errutil::Initialize();
  Write("zones/z.vqo", R"(project Z is
   A := "a";
   -- after A

   -- before B
   B := "b"; -- end of B

   -- before end
end Z;
)");
  Parsed P;
  ASSERT_NE(P.Parse("zones/z.vqo", true), Empty_Node) << Messages();
  // Declarations hang on a chain of item nodes in source order, each holding the real declaration
  // as its current item. The first item gives A and the next one B.
  const Project_Node_Id First = First_Declarative_Item_Of(Project_Declaration_Of(P.Root, P.Tree), P.Tree);
  const Project_Node_Id A = Current_Item_Node(First, P.Tree);
  const Project_Node_Id B = Current_Item_Node(Next_Declarative_Item(First, P.Tree), P.Tree);
  auto Text = [&](Project_Node_Id C) { return std::string(Namet::Name_Spelling(String_Value_Of(C, P.Tree))); };
  // The empty line decides the owner: the comment directly below A belongs after A, while the one
  // beyond the empty line belongs before B.
  ASSERT_NE(First_Comment_After(A, P.Tree), Empty_Node);
  EXPECT_EQ(Text(First_Comment_After(A, P.Tree)), " after A");
  ASSERT_NE(First_Comment_Before(B, P.Tree), Empty_Node);
  EXPECT_EQ(Text(First_Comment_Before(B, P.Tree)), " before B");
  EXPECT_TRUE(Follows_Empty_Line(First_Comment_Before(B, P.Tree), P.Tree));
  // An end-of-line comment is stored as a name, not as a comment node, so it is spelled directly
  // without the Text helper.
  EXPECT_EQ(Namet::Name_Spelling(End_Of_Line_Comment(B, P.Tree)), " end of B");
  ASSERT_NE(First_Comment_Before_End(P.Root, P.Tree), Empty_Node);
  EXPECT_EQ(Text(First_Comment_Before_End(P.Root, P.Tree)), " before end");
  EXPECT_FALSE(Project_File_Includes_Unkept_Comments(P.Root, P.Tree));
}

TEST(Prj_Part, CommentsWithoutANodeToKeepThemAreUnkept) {
  Errutil::Initialize();
  Write("unkept/kept.vqo", "project Kept is\n   -- kept\n   X := \"a\";\nend Kept;\n");
  // The comment sits inside a parenthesized list, where no declaration can take it, unlike the one
  // before X in the first file.
  Write("unkept/unkept.vqo", "project Unkept is\n   X := (\n      -- inside a list\n      \"a\");\nend Unkept;\n");
  Parsed Kept, Unkept;
  ASSERT_NE(Kept.Parse("unkept/kept.vqo", true), Empty_Node) << Messages();
  ASSERT_NE(Unkept.Parse("unkept/unkept.vqo", true), Empty_Node) << Messages();
  EXPECT_FALSE(Project_File_Includes_Unkept_Comments(Kept.Root, Kept.Tree));
  EXPECT_TRUE(Project_File_Includes_Unkept_Comments(Unkept.Root, Unkept.Tree));
  // Without comments kept, none are gathered.
  Parsed Plain;
  ASSERT_NE(Plain.Parse("unkept/unkept.vqo", false), Empty_Node);
  EXPECT_FALSE(Project_File_Includes_Unkept_Comments(Plain.Root, Plain.Tree));
}

TEST(Prj_Part, ProjectNameFromFileName) {
  // The directory is dropped and the rest is folded to lower case, so "Mixed_Case.vqo" gives
  // "mixed_case". The extension must match exactly, including case, and ".cvqo" counts only when
  // Config is set. What remains must be a well-formed name: a leading digit, a blank, a doubled or
  // final underscore, or an empty name gives No_Name.
  struct Case {
    const char *Path;
    bool Config;
    const char *Name; // null: no name
  } Cases[] = {
      {"/a/b/parent-child.vqo", false, "parent-child"},
      {"Mixed_Case.vqo", false, "mixed_case"},
      {"x1.vqo", false, "x1"},
      {"dir.d/p.vqo", false, "p"},
      {"p.cvqo", true, "p"},
      {"p.cvqo", false, nullptr},
      {"p.VQO", false, nullptr},
      {"two__bars.vqo", false, nullptr},
      {"1st.vqo", false, nullptr},
      {"a b.vqo", false, nullptr},
      {"end_.vqo", false, nullptr},
      {"a--b.vqo", false, nullptr},
      {".vqo", false, nullptr},
      {"/dir/.vqo", false, nullptr},
      {"noext", false, nullptr},
      {"", false, nullptr},
  };
  for (const Case &C : Cases) {
    const Types::Name_Id N = Prj::Part::Project_Name_From(C.Path, C.Config);
    if (C.Name == nullptr)
      EXPECT_EQ(N, Types::No_Name) << C.Path;
    else
      EXPECT_EQ(N, Namet::Name_Find(C.Name)) << C.Path;
  }
}

TEST(Prj_Part, LikelyMisspellings) {
  // One slip is accepted: a letter missing ("compilr"), added ("compilerr"), replaced ("compiker")
  // or swapped with its neighbour ("comipler"). Two swaps, as in "comiplre", are too many. A wrong
  // first letter is refused, except that "0" may stand for "o". Names as short as "ab" and names
  // differing only in a digit are not taken for misspellings, while equal strings, even empty
  // ones, are.
  struct Case {
    const char *Unknown, *Known;
    bool Likely;
  } Cases[] = {
      {"compilr", "compiler", true},   {"compilerr", "compiler", true},
      {"comiplre", "compiler", false}, {"comipler", "compiler", true},
      {"compiker", "compiler", true},  {"0ompiler", "compiler", false},
      {"0ptions", "options", true},    {"linker", "binder", false},
      {"ab", "ac", false},             {"", "", true},
      {"", "ide", false},              {"naming1", "naming2", false},
      {"compiler", "compiler", true},  {"builde", "builder", true},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Prj::Dect::Is_Likely_Misspelling(C.Unknown, C.Known), C.Likely)
        << C.Unknown << " / " << C.Known;
}

TEST(Prj_Part, VirtualProjectsOfExtendsAll) {
  Errutil::Initialize();
  Write("va/a.vqo", "with \"b\";\nproject A is\nend A;\n");
  Write("va/b.vqo", "with \"c\";\nproject B is\nend B;\n");
  Write("va/c.vqo", "project C is\nend C;\n");
  Write("va/cx.vqo", "project Cx extends \"c\" is\nend Cx;\n");
  // The extended tree is a, which imports b, which imports c. The root also imports cx, which
  // extends c, so of the imports below a only b is left without an extending project.
  Write("va/root.vqo", "with \"cx\";\nproject Root extends all \"a\" is\nend Root;\n");
  Parsed P;
  ASSERT_NE(P.Parse("va/root.vqo"), Empty_Node) << Messages();
  // b gets a virtual project; c is already extended by an import of the
  // root; a is the extended project itself.
  std::vector<std::string> Withs;
  for (Project_Node_Id W = First_With_Clause_Of(P.Root, P.Tree); W != Empty_Node;
       W = Next_With_Clause_Of(W, P.Tree))
    Withs.emplace_back(Namet::Name_Spelling(Name_Of(W, P.Tree)));
  // The order matters too: the virtual import comes ahead of the clause written in the source.
  EXPECT_EQ(Withs, (std::vector<std::string>{"v$b", "cx"}));
  const Project_Node_Id V = P.Tree->Projects_HT.Get(Namet::Name_Find("v$b")).Node;
  ASSERT_NE(V, Empty_Node);
  // The virtual project gets a path in the root project's directory, though the test writes no
  // file of that name.
  EXPECT_EQ(Namet::Name_Spelling(Path_Name_Of(V, P.Tree)), Scratch() + "va/v$b");
  EXPECT_EQ(Namet::Name_Spelling(Name_Of(Extended_Project_Of(Project_Declaration_Of(V, P.Tree), P.Tree), P.Tree)), "b");
  // The first declaration in the virtual project is its source_dirs attribute.
  const Project_Node_Id Item = First_Declarative_Item_Of(Project_Declaration_Of(V, P.Tree), P.Tree);
  EXPECT_EQ(Namet::Name_Spelling(Name_Of(Current_Item_Node(Item, P.Tree), P.Tree)), "source_dirs");
}

// A chain of Depth project files, each importing the next.
void Write_Chain(const std::string &Dir, int Depth) {
  for (int J = 0; J < Depth; ++J) {
    std::string Text;
    if (J + 1 < Depth)
      Text += "with \"p" + std::to_string(J + 1) + "\";\n";
    Text += "project P" + std::to_string(J) + " is\n   V := \"" + std::to_string(J) +
            "\";\nend P" + std::to_string(J) + ";\n";
    Write(Dir + "/p" + std::to_string(J) + ".vqo", Text);
  }
}

TEST(Prj_Part, DeepChainOfImports) {
  Write_Chain("deep", 1000);
  Errutil::Initialize();
  Parsed P;
  ASSERT_NE(P.Parse("deep/p0.vqo"), Empty_Node) << Messages();
  // One entry per file shows that the chain was followed to its end.
  EXPECT_EQ(P.Tree->Projects_HT.Size(), 1000);
}

// Start routine for pthread_create. Arg points to a result pair owned by the creating thread,
// which must keep it alive until the join.
void *Parse_On_Small_Stack(void *Arg) {
  // Messages of this thread's parse only.
  auto *Result = static_cast<std::pair<Project_Node_Id, std::string> *>(Arg);
  Errutil::Initialize();
  Parsed P;
  // The tree is freed when P goes out of scope, so the stored id may only be compared with
  // Empty_Node, not looked up.
  Result->first = P.Parse("deeper/p0.vqo");
  Result->second = Messages();
  return nullptr;
}

TEST(Prj_Part, ImportsTooDeepForTheStackAreRefusedWithAMessage) {
  Write_Chain("deeper", 3000);
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  // A fixed stack of 2 MiB makes the refusal independent of the stack the test process happens to
  // run with.
  pthread_attr_setstacksize(&Attr, 2u << 20);
  std::pair<Project_Node_Id, std::string> Result{Empty_Node, ""};
  pthread_t Thread;
  ASSERT_EQ(pthread_create(&Thread, &Attr, &Parse_On_Small_Stack, &Result), 0);
  // Result is written by the other thread, so it may be read only after the join.
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attr);
  EXPECT_EQ(Result.first, Empty_Node);
  EXPECT_NE(Result.second.find("project files nested too deeply"), std::string::npos)
      << Result.second;
}

TEST(Prj_Part, DeeplyNestedExpressionsAreRefusedWithAMessage) {
  std::string Text = "project N is\n   V := ";
  // The calls are opened but never closed. The parser has to give up on the way down, before it
  // could reach the missing parentheses, which is why the expected message is about nesting.
  for (int J = 0; J < 200000; ++J)
    Text += "external (\"x\", ";
  Text += "\"d\"";
  Write("nested/n.vqo", Text + ";\nend N;\n");
  Errutil::Initialize();
  Parsed P;
  EXPECT_EQ(P.Parse("nested/n.vqo"), Empty_Node);
  EXPECT_NE(Messages().find("expression nested too deeply"), std::string::npos);
}

TEST(Prj_Part, SubunitTest) {
  const auto Sep = Sinput::C::Load_File(Write("sub/s.adb", "with X;\nseparate (P)\nprocedure Q is begin null; end Q;\n"));
  const auto Pkg = Sinput::C::Load_File(Write("sub/p.adb", "with X;\npragma Elaborate (X);\nprivate package P is end P;\n"));
  EXPECT_TRUE(Sinput::P::Source_File_Is_Subunit(Sep));
  EXPECT_FALSE(Sinput::P::Source_File_Is_Subunit(Pkg));
  // No source file at all counts as not being a subunit.
  EXPECT_FALSE(Sinput::P::Source_File_Is_Subunit(Types::No_Source_File));
}

} // namespace
