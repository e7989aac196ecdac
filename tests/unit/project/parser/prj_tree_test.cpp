// The syntax tree: kind-checked accessors, comment zones, the builders and
// the projects a project can see.

#include <gtest/gtest.h>

#include "core/namet.hpp"
#include "parser_test_support.hpp"
#include "project/parser/prj_tree.hpp"

namespace {

using namespace Prj::Tree;

// Exercises the project syntax tree, whose nodes are indexes into the table held by T. The fixture
// gives each test a newly initialized tree, resets the shared state of the test support and frees
// the tree at the end. Tests make nodes with Default_Project_Node or the Create builders, link
// them through setters, and read them back through accessors or, where the storage itself matters,
// through raw fields. The look-ups by name are checked against chains that change between one
// look-up and the next.
struct Tree_Fixture : ::testing::Test {
  Project_Node_Tree_Ref T = new Project_Node_Tree_Data;
  Tree_Fixture() {
    Initialize(T);
    Reset_State();
  }
  ~Tree_Fixture() override { Free(T); }
  Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }
};

TEST_F(Tree_Fixture, AccessorsRefuseOtherKindsAndAbsentNodes) {
  const Project_Node_Id P = Default_Project_Node(T, N_Project);
  const Project_Node_Id L = Default_Project_Node(T, N_Literal_String, Prj::Variable_Kind::Single);
  EXPECT_EQ(Expression_Kind_Of(L, T), Prj::Variable_Kind::Single);
  // A literal string has no with clauses, so the accessor must throw rather than return whatever
  // the shared field happens to hold.
  EXPECT_THROW(First_With_Clause_Of(L, T), Assertion_Error);
  EXPECT_THROW(Set_String_Value_Of(P, T, N("x")), Assertion_Error);
  EXPECT_THROW(Kind_Of(Empty_Node, T), Assertion_Error);
  // L is the newest node here, so L + 1 names no node. Moved below the next creation, this check
  // could meet a real node and stop testing the upper bound.
  EXPECT_THROW(Kind_Of(L + 1, T), Assertion_Error);
  // The string type of a variable must be a string type declaration.
  const Project_Node_Id V = Default_Project_Node(T, N_Typed_Variable_Declaration);
  EXPECT_THROW(Set_String_Type_Of(V, T, L), Assertion_Error);
  // One accessor, different fields by kind.
  const Project_Node_Id D = Default_Project_Node(T, N_Project_Declaration);
  const Project_Node_Id Item = Default_Project_Node(T, N_Case_Item);
  // The values 7 and 9 are plain marks, not results of a node creation. They differ so that a
  // mix-up of the two fields would show.
  Set_First_Declarative_Item_Of(D, T, 7);
  Set_First_Declarative_Item_Of(Item, T, 9);
  EXPECT_EQ(T->Project_Nodes[D].Field1, 7);
  EXPECT_EQ(T->Project_Nodes[Item].Field2, 9);
}

TEST_F(Tree_Fixture, WithClauseLinksAndHash) {
  const Project_Node_Id W = Default_Project_Node(T, N_With_Clause);
  const Project_Node_Id P = Default_Project_Node(T, N_Project);
  // The last argument makes this a limited with: the project is reachable through Project_Node_Of,
  // while the non-limited accessor gives Empty_Node. Setting it again without the argument fills
  // both.
  Set_Project_Node_Of(W, T, P, true);
  EXPECT_EQ(Project_Node_Of(W, T), P);
  EXPECT_EQ(Non_Limited_Project_Node_Of(W, T), Empty_Node);
  Set_Project_Node_Of(W, T, P);
  EXPECT_EQ(Non_Limited_Project_Node_Of(W, T), P);
  // Hash values run from 0 to 6149: 6149 maps to itself and 6150 wraps round to 0.
  EXPECT_EQ(Hash(6150), Hash(0));
  EXPECT_EQ(Hash(6149), 6149);
}

TEST_F(Tree_Fixture, CommentZonesAreMadeOnlyWhenAsked) {
  const Project_Node_Id V = Default_Project_Node(T, N_Variable_Declaration);
  // Reading a comment from a node without zones must not create them. These reads come before
  // Comment_Zones_Of, which does create the zones node and returns the same one when asked again.
  EXPECT_EQ(First_Comment_Before(V, T), Empty_Node);
  EXPECT_EQ(End_Of_Line_Comment(V, T), Types::No_Name);
  EXPECT_EQ(T->Project_Nodes[V].Comments, Empty_Node);
  const Project_Node_Id Z = Comment_Zones_Of(V, T);
  EXPECT_EQ(Kind_Of(Z, T), N_Comment_Zones);
  EXPECT_EQ(Comment_Zones_Of(V, T), Z);
  Set_First_Comment_After_End(V, T, 42);
  EXPECT_EQ(First_Comment_After_End(V, T), 42);
}

TEST_F(Tree_Fixture, CreatePackageOnceAndAddAtEndBeforeThePackages) {
  const Project_Node_Id P = Create_Project(T, N("p"), N("/dir/p.vqo"), false);
  // The directory is the path up to and including its last separator, so "/dir/p.vqo" gives
  // "/dir/". A bare file name such as "q.vqo" gives "./" in a later test.
  EXPECT_EQ(Namet::Name_Spelling(Directory_Of(P, T)), "/dir/");
  EXPECT_EQ(T->Projects_HT.Get(N("p")).Node, P);
  const Project_Node_Id Pkg = Create_Package(T, P, "compiler");
  EXPECT_EQ(Create_Package(T, P, "compiler"), Pkg);
  const Project_Node_Id Decl = Project_Declaration_Of(P, T);
  // A package does not hang directly from the declaration: a declarative item wraps it, and
  // Current_Item_Node leads from the item to the package. One item after two calls shows that the
  // second call added nothing.
  const Project_Node_Id First = First_Declarative_Item_Of(Decl, T);
  EXPECT_EQ(Current_Item_Node(First, T), Pkg);
  EXPECT_EQ(Next_Declarative_Item(First, T), Empty_Node);

  // The first item is never displaced, even a package.
  const Project_Node_Id Linker = Create_Package(T, P, "linker");
  const Project_Node_Id A = Create_Attribute(T, P, N("object_dir"), Types::No_Name,
                                             Prj::Variable_Kind::Single, 0,
                                             Create_Literal_String(N("obj"), T));
  (void)A;
  const Project_Node_Id B = Default_Project_Node(T, N_Variable_Declaration);
  // The last argument asks for a place ahead of the packages. The compiler package is the first
  // item and stays there, so B lands between it and linker, giving compiler, B, linker, attribute.
  Add_At_End(T, P, B, true);
  std::vector<Project_Node_Id> Order;
  for (Project_Node_Id I = First_Declarative_Item_Of(Decl, T); I != Empty_Node;
       I = Next_Declarative_Item(I, T))
    Order.push_back(Current_Item_Node(I, T));
  ASSERT_EQ(Order.size(), 4u);
  EXPECT_EQ(Order[0], Pkg);
  EXPECT_EQ(Order[1], B);
  EXPECT_EQ(Order[2], Linker);
  // The builder was handed a bare literal string, yet the attribute's expression is an
  // N_Expression node: the literal gets wrapped on the way in.
  EXPECT_EQ(Kind_Of(Expression_Of(Order[3], T), T), N_Expression);
}

TEST_F(Tree_Fixture, CreateAttributeTakesItsKindFromTheTable) {
  const Project_Node_Id P = Create_Project(T, N("q"), N("q.vqo"), true);
  EXPECT_EQ(Namet::Name_Spelling(Directory_Of(P, T)), "./");
  EXPECT_EQ(T->Projects_HT.Get(N("q")).Node, Empty_Node); // a configuration project
  const Project_Node_Id Naming = Create_Package(T, P, "naming");
  const Project_Node_Id Value = Create_Literal_String(N("a.ada"), T);
  // The index of a value that may take one goes to the value, that of an
  // array with source indexes to the declaration.
  const Project_Node_Id Spec =
      Create_Attribute(T, Naming, N("spec"), N("a"), Prj::Variable_Kind::Single, 2, Value);
  EXPECT_EQ(Source_Index_Of(Spec, T), 0);
  EXPECT_EQ(Source_Index_Of(Value, T), 2);
  const Project_Node_Id Compiler = Create_Package(T, P, "compiler");
  const Project_Node_Id Sw =
      Create_Attribute(T, Compiler, N("switches"), N("a.adb"), Prj::Variable_Kind::List, 3);
  EXPECT_EQ(Source_Index_Of(Sw, T), 3);
  // Only the names are passed here, so the case insensitivity of the index comes from what is
  // known of the attribute, not from the caller.
  const Project_Node_Id Switches = Create_Attribute(T, Compiler, N("default_switches"), N("ada"));
  EXPECT_TRUE(Case_Insensitive(Switches, T));
}

TEST_F(Tree_Fixture, VisibleProjectsFollowExtensionsOfImportsNotImportsOfExtensions) {
  // root withs a, a extends b; root extends c, c withs d.
  auto Project = [&](std::string_view Name) {
    // The string_view is copied into a std::string because it has no operator+ of its own.
    return Create_Project(T, N(Name), N(std::string(Name) + ".vqo"), false);
  };
  const Project_Node_Id Root = Project("root"), A = Project("a"), B = Project("b"),
                        C = Project("c"), D = Project("d");
  auto With = [&](Project_Node_Id From, Project_Node_Id To) {
    const Project_Node_Id W = Default_Project_Node(T, N_With_Clause);
    Set_Project_Node_Of(W, T, To);
    // The new clause must take over the old head before it becomes the head itself, or the clauses
    // already there would be lost.
    Set_Next_With_Clause_Of(W, T, First_With_Clause_Of(From, T));
    Set_First_With_Clause_Of(From, T, W);
  };
  With(Root, A);
  With(C, D);
  // An extension is recorded on the project declaration, while with clauses hang from the project
  // node.
  Set_Extended_Project_Of(Project_Declaration_Of(A, T), T, B);
  Set_Extended_Project_Of(Project_Declaration_Of(Root, T), T, C);
  // Here a is imported directly, b is reached through a's extension and c through root's own. The
  // with clause of c is not followed, so d stays hidden, and root does not find itself.
  EXPECT_EQ(Imported_Or_Extended_Project_Of(Root, T, N("a")), A);
  EXPECT_EQ(Imported_Or_Extended_Project_Of(Root, T, N("b")), B);
  EXPECT_EQ(Imported_Or_Extended_Project_Of(Root, T, N("c")), C);
  EXPECT_EQ(Imported_Or_Extended_Project_Of(Root, T, N("d")), Empty_Node);
  EXPECT_EQ(Imported_Or_Extended_Project_Of(Root, T, N("root")), Empty_Node);
}

} // namespace

namespace {

// A chain walk that finds what the look-ups must find: the first node of
// the name.
Project_Node_Id Walk_Variables(Project_Node_Tree_Ref T, Project_Node_Id Owner, Types::Name_Id Name) {
  // This uses nothing but the chain accessors, so it stays independent of the look-ups it is
  // compared with.
  for (Project_Node_Id V = First_Variable_Of(Owner, T); V != Empty_Node; V = Next_Variable(V, T))
    if (Name_Of(V, T) == Name)
      return V;
  return Empty_Node;
}

} // namespace

// The look-ups by name answer as a walk of the chain does, whatever was
// done to the chain since the last look-up: a node put in front, a node
// relinked, renamed or dropped, a head set to an unrelated chain.
TEST_F(Tree_Fixture, DeclarationsAreFoundByNameAsTheChainsHoldThem) {
  const Project_Node_Id P = Create_Project(T, N("p"), N("/dir/p.vqo"), false);
  const Project_Node_Id Pkg = Create_Package(T, P, "compiler");
  auto Push = [&](Project_Node_Id Owner, std::string_view Name) {
    const Project_Node_Id V = Default_Project_Node(T, N_Variable_Declaration);
    Set_Name_Of(V, T, N(Name));
    Set_Next_Variable(V, T, First_Variable_Of(Owner, T));
    Set_First_Variable_Of(Owner, T, V);
    return V;
  };
  const Project_Node_Id A = Push(P, "a");
  EXPECT_EQ(Find_Variable(P, T, N("a")), A);
  // Asking for "b" before it exists matters: a miss remembered from here must not hide the node
  // pushed next.
  EXPECT_EQ(Find_Variable(P, T, N("b")), Empty_Node);
  const Project_Node_Id B = Push(P, "b");
  const Project_Node_Id A2 = Push(P, "a");
  EXPECT_EQ(Find_Variable(P, T, N("b")), B);
  EXPECT_EQ(Find_Variable(P, T, N("a")), A2); // the newest, at the head
  // The project's chain and the package's are apart.
  EXPECT_EQ(Find_Variable(Pkg, T, N("a")), Empty_Node);
  const Project_Node_Id C = Push(Pkg, "a");
  EXPECT_EQ(Find_Variable(Pkg, T, N("a")), C);
  EXPECT_EQ(Find_Variable(P, T, N("a")), A2);

  // Unlinked from the middle, renamed, the head replaced.
  Set_Next_Variable(A2, T, A);
  // The chain was A2, B, A. Linking A2 straight to A drops B, although B itself still points to A.
  EXPECT_EQ(Find_Variable(P, T, N("b")), Empty_Node);
  EXPECT_EQ(Find_Variable(P, T, N("a")), A2);
  Set_Name_Of(A2, T, N("z"));
  EXPECT_EQ(Find_Variable(P, T, N("a")), A);
  EXPECT_EQ(Find_Variable(P, T, N("z")), A2);
  // The head moves to B, whose link still leads to A, so the chain is now B, A. A2 is out of it
  // and "z" must no longer be found.
  Set_First_Variable_Of(P, T, B);
  for (const char *Name : {"a", "b", "z"})
    EXPECT_EQ(Find_Variable(P, T, N(Name)), Walk_Variables(T, P, N(Name))) << Name;
  Set_First_Variable_Of(P, T, Empty_Node);
  EXPECT_EQ(Find_Variable(P, T, N("b")), Empty_Node);

  // Packages and string types of a project, literal strings of a type.
  EXPECT_EQ(Find_Package(P, T, N("compiler")), Pkg);
  const Project_Node_Id Linker = Create_Package(T, P, "linker");
  EXPECT_EQ(Find_Package(P, T, N("linker")), Linker);
  Set_Name_Of(Linker, T, N("binder"));
  EXPECT_EQ(Find_Package(P, T, N("linker")), Empty_Node);
  EXPECT_EQ(Find_Package(P, T, N("binder")), Linker);

  const Project_Node_Id Type = Default_Project_Node(T, N_String_Type_Declaration);
  Set_Name_Of(Type, T, N("mode"));
  // Naming a type does not make it visible; it has to be linked into the project's chain first.
  EXPECT_EQ(Find_String_Type(P, T, N("mode")), Empty_Node);
  Set_Next_String_Type(Type, T, First_String_Type_Of(P, T));
  Set_First_String_Type_Of(P, T, Type);
  EXPECT_EQ(Find_String_Type(P, T, N("mode")), Type);
  const Project_Node_Id On = Create_Literal_String(N("on"), T);
  const Project_Node_Id Off = Create_Literal_String(N("off"), T);
  Set_Next_Literal_String(On, T, Off);
  Set_First_Literal_String(Type, T, On);
  EXPECT_EQ(Find_Literal_String(Type, T, N("off")), Off);
  // Literal strings are looked up by their string value, so changing the value acts as a rename.
  Set_String_Value_Of(Off, T, N("none"));
  EXPECT_EQ(Find_Literal_String(Type, T, N("off")), Empty_Node);
  EXPECT_EQ(Find_Literal_String(Type, T, N("none")), Off);
  Set_Next_Literal_String(On, T, Empty_Node);
  EXPECT_EQ(Find_Literal_String(Type, T, N("none")), Empty_Node);
  EXPECT_EQ(Find_Literal_String(Type, T, N("on")), On);
}
