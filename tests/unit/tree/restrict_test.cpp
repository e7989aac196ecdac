// Restriction checks with their messages, the name-based restrictions, and
// the unit names.

#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stand.hpp"
#include "core/uintp.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"
#include "tree/errout.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/restrict.hpp"
#include "tree/sinfo.hpp"
#include "tree/uname.hpp"
#include "tree_test_support.hpp"

namespace {

using namespace Rident;
using Sinfo::Node_Kind;
using Types::Node_Id;

// Each test here begins with main.adb loaded as the main source. Nodes are built by hand and given
// positions in that text, so the line numbers in the expected messages come from the string in
// SetUp; adding or moving a line there changes them.
class Restrictions : public Tree_Test::Fixture {
 protected:
  // The base fixture runs first. The source is loaded before the nodes are made, because
  // Tree_Test::At needs the file index X to turn a line and column into a location.
  void SetUp() override {
    Tree_Test::Fixture::SetUp();
    X = Tree_Test::Load_Source(
        "pragma Restrictions (Max_Tasks => 2);\n"
        "procedure Main is\n"
        "   T1, T2, T3 : Worker;\n"
        "begin\n"
        "   null;\n"
        "end Main;\n",
        "main.adb");
    const Node_Id Cu = Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(X, 2, 1));
    Tree_Test::Add_Unit(X, Cu, "main%b");
    Sinput::Main_Source_File = X;
    Pragma = Atree::New_Node(Node_Kind::N_Pragma, Tree_Test::At(X, 1, 1));
  }
  // The main source is cleared before the base fixture tears down, so that no later test sees the
  // file index of this one.
  void TearDown() override {
    Sinput::Main_Source_File = Types::No_Source_File;
    Tree_Test::Fixture::TearDown();
  }

  Node_Id Node_At(int Line, int Col, Node_Kind K = Node_Kind::N_Identifier) {
    return Atree::New_Node(K, Tree_Test::At(X, Line, Col));
  }
  Node_Id Ident(const char *Name, int Line = 3, int Col = 4) {
    const Node_Id N = Node_At(Line, Col);
    Sinfo::Set_Chars(N, Namet::Name_Find(Name));
    return N;
  }
  // Builds a dotted name. Longer names are nested through the prefix: p.q.r is
  // Selected(Selected(p, q), r).
  Node_Id Selected(Node_Id Prefix, Node_Id Selector) {
    const Node_Id N = Node_At(3, 4, Node_Kind::N_Selected_Component);
    Sinfo::Set_Prefix(N, Prefix);
    Sinfo::Set_Selector_Name(N, Selector);
    return N;
  }

  // The texts of the recorded messages, in posting order.
  std::vector<std::string> Texts() {
    std::vector<std::string> T;
    // Message ids start at 1, and a continuation message has an entry of its own, so one violation
    // may add two texts.
    for (Erroutc::Error_Msg_Id E = 1; E <= Erroutc::Errors.Last(); ++E)
      T.push_back(*Erroutc::Errors[E].Text);
    return T;
  }

  Types::Source_File_Index X = 0;
  Node_Id Pragma = Types::Empty;
};

TEST_F(Restrictions, NothingIsSetAtStartUp) {
  EXPECT_FALSE(Restrict::Restriction_Check_Required(SPARK_05));
  EXPECT_FALSE(Restrict::Restriction_Active(No_Tasking));
  EXPECT_TRUE(Restrict::Abort_Allowed());
  EXPECT_TRUE(Restrict::Tasking_Allowed());
  // The result of Check_Restriction tells whether the restriction was violated. With nothing set
  // it is false and no message is posted.
  EXPECT_FALSE(Restrict::Check_Restriction(No_Tasking, Node_At(3, 4)));
  EXPECT_TRUE(Texts().empty());
}

TEST_F(Restrictions, MaxTasksAddsUpItsCounts) {
  Restrict::Set_Restriction(Max_Tasks, Pragma, 2);
  // The counts add up over the calls: 1 and 2 stay within the limit of 2, and the third call
  // reaches 3 and is the one that gives the message.
  EXPECT_FALSE(Restrict::Check_Restriction(Max_Tasks, Node_At(3, 4), Uintp::UI_From_Int(1)));
  EXPECT_FALSE(Restrict::Check_Restriction(Max_Tasks, Node_At(3, 8), Uintp::UI_From_Int(1)));
  EXPECT_TRUE(Restrict::Check_Restriction(Max_Tasks, Node_At(3, 12), Uintp::UI_From_Int(1)));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "violation of restriction \"Max_Tasks = 2\" at line 1");
  EXPECT_TRUE(Erroutc::Errors[1].Uncond);
  // The call that breaks the limit is still counted.
  EXPECT_EQ(Restrict::Restrictions.Count[Max_Tasks], 3);
  // A known count of 0 records nothing.
  EXPECT_FALSE(Restrict::Check_Restriction(Max_Tasks, Node_At(3, 4), Uintp::UI_From_Int(0)));
  EXPECT_EQ(Restrict::Restrictions.Count[Max_Tasks], 3);
  // A larger limit keeps the smaller one and its place.
  const Node_Id Later = Node_At(5, 4, Node_Kind::N_Pragma);
  Restrict::Set_Restriction(Max_Tasks, Later, 10);
  EXPECT_EQ(Restrict::Restrictions.Value[Max_Tasks], 2);
  EXPECT_EQ(Restrict::Restrictions_Loc[Max_Tasks], Atree::Sloc(Pragma));
}

TEST_F(Restrictions, PerObjectCountsAreResetAfterEachCheck) {
  Restrict::Set_Restriction(Max_Task_Entries, Pragma, 3);
  // Here each object is measured by itself. A count of 4 breaks the limit of 3, and the following
  // 2 passes because it is not added to the 4; the stored count is back at 0 afterwards.
  EXPECT_TRUE(Restrict::Check_Restriction(Max_Task_Entries, Node_At(3, 4), Uintp::UI_From_Int(4)));
  EXPECT_FALSE(Restrict::Check_Restriction(Max_Task_Entries, Node_At(3, 8), Uintp::UI_From_Int(2)));
  EXPECT_EQ(Restrict::Restrictions.Count[Max_Task_Entries], 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "violation of restriction \"Max_Task_Entries = 3\" at line 1"}));
  // An unknown count gives a message only under a limit of 0.
  Restrict::Set_Restriction(Max_Select_Alternatives, Pragma, 4);
  // With a limit of 4 and no count given, it can't be known that the limit is passed, so nothing
  // is reported. Under the limit of 0 below, any use is a violation.
  EXPECT_FALSE(Restrict::Check_Restriction(Max_Select_Alternatives, Node_At(4, 1)));
  Restrict::Set_Restriction(Max_Entry_Queue_Length, Pragma, 0);
  EXPECT_TRUE(Restrict::Check_Restriction(Max_Entry_Queue_Length, Node_At(4, 1)));
  // A known count for a restriction without counts.
  EXPECT_THROW(Restrict::Check_Restriction(No_Tasking, Node_At(4, 1), Uintp::UI_From_Int(2)),
               Types::Assert_Failure);
}

TEST_F(Restrictions, WarningsAndProfiles) {
  // The warning flag is set before the restriction. A restriction that only warns is not entered
  // in Main_Restrictions, yet a check still returns true and posts its message, marked as a
  // warning.
  Restrict::Restriction_Warnings[No_Delay] = true;
  Restrict::Set_Restriction(No_Delay, Pragma);
  EXPECT_FALSE(Restrict::Main_Restrictions.Set[No_Delay]);
  EXPECT_TRUE(Restrict::Check_Restriction(No_Delay, Node_At(5, 4)));
  EXPECT_EQ(Texts().back(), "violation of restriction \"No_Delay\" at line 1");
  EXPECT_TRUE(Erroutc::Errors[Erroutc::Cur_Msg].Warn);

  Restrict::Set_Profile_Restrictions(Ravenscar, Pragma, false);
  EXPECT_TRUE(Restrict::Restriction_Active(No_Abort_Statements));
  // Empties the message table so that ids start at 1 again. The first and last message ids are
  // reset with it, as they would otherwise name entries that are gone. Errors[2] below relies on
  // this numbering.
  Erroutc::Errors.Init();
  Erroutc::First_Error_Msg = Erroutc::Last_Error_Msg = Erroutc::No_Error_Msg;
  EXPECT_TRUE(Restrict::Check_Restriction(No_Abort_Statements, Node_At(5, 4)));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "violation of restriction \"No_Abort_Statements\"",
                         "from profile \"Ravenscar\" at line 1"}));
  EXPECT_TRUE(Erroutc::Errors[2].Msg_Cont);
}

TEST_F(Restrictions, MessagesOutsideTheMainUnitAreNotGiven) {
  // A second source with its own unit, so that a node placed in it lies outside the main unit.
  // Column 9 of its line is where the name Ada.Calendar starts.
  const auto Y = Tree_Test::Load_Source("package Ada.Calendar is end;\n", "a-calend.ads");
  Tree_Test::Add_Unit(Y, Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(Y, 1, 1)),
                      "ada.calendar%s");
  Restrict::Set_Restriction(No_Calendar, Pragma);
  const Node_Id In_Library = Atree::New_Node(Node_Kind::N_Identifier, Tree_Test::At(Y, 1, 9));
  // The result is false and no message appears, but the violation is still recorded in Violated.
  // Code that needs to know about such uses must look there and not at the result.
  EXPECT_FALSE(Restrict::Check_Restriction(No_Calendar, In_Library));
  EXPECT_TRUE(Restrict::Restrictions.Violated[No_Calendar]);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(Restrictions, QueriesAndNames) {
  // The lookup ignores case, and an unknown name gives Not_A_Restriction_Id instead of raising an
  // exception.
  EXPECT_EQ(Restrict::Get_Restriction_Id(Namet::Name_Find("no_tasking")), No_Tasking);
  EXPECT_EQ(Restrict::Get_Restriction_Id(Namet::Name_Find("NO_TASKING")), No_Tasking);
  EXPECT_EQ(Restrict::Get_Restriction_Id(Namet::Name_Find("no_such_thing")), Not_A_Restriction_Id);
  // No_Abort_Statements alone leaves aborts allowed; they are ruled out once the nesting limit for
  // asynchronous selects is 0 as well.
  Restrict::Set_Restriction(No_Abort_Statements, Pragma);
  EXPECT_TRUE(Restrict::Abort_Allowed());
  Restrict::Set_Restriction(Max_Asynchronous_Select_Nesting, Pragma, 0);
  EXPECT_FALSE(Restrict::Abort_Allowed());
  // The start of a hidden part belongs to it and its end does not: for 10 to 20, location 10 is
  // inside and 20 is outside.
  Restrict::Set_Hidden_Part_In_SPARK(10, 20);
  EXPECT_TRUE(Restrict::Is_In_Hidden_Part_In_SPARK(10));
  EXPECT_FALSE(Restrict::Is_In_Hidden_Part_In_SPARK(20));
  // Synonyms, the obsolescent spark always with its two messages.
  const Node_Id Old = Ident("spark");
  EXPECT_EQ(Restrict::Process_Restriction_Synonyms(Old), Namet::Name_Find("spark_05"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"restriction identifier \"Spark\" is obsolescent",
                                               "use restriction identifier \"Spark_05\" instead"}));
  // This synonym is replaced silently: the message count stays at the 2 left by the spark case.
  EXPECT_EQ(Restrict::Process_Restriction_Synonyms(Ident("no_requeue")),
            Namet::Name_Find("no_requeue_statements"));
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(Restrictions, NoDependence) {
  const Node_Id Unit = Selected(Ident("ada"), Ident("calendar"));
  // Entered first as a warning, then as a real restriction. The entries are matched by name, since
  // new nodes are built each time, so the table keeps one entry, at index 0, and that entry loses
  // its warning mark.
  Restrict::Set_Restriction_No_Dependence(Unit, true);
  Restrict::Set_Restriction_No_Dependence(Selected(Ident("ada"), Ident("calendar")), false);
  EXPECT_EQ(Restrict::No_Dependences.Last(), 0);
  EXPECT_FALSE(Restrict::No_Dependences[0].Warn);
  // The change goes one way: a later warning for the same unit does not weaken a restriction
  // already in force.
  Restrict::Set_Restriction_No_Dependence(Selected(Ident("ada"), Ident("calendar")), true);
  EXPECT_FALSE(Restrict::No_Dependences[0].Warn);
  Restrict::Check_Restriction_No_Dependence(Selected(Ident("ada"), Ident("calendar")),
                                            Node_At(3, 4));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "violation of restriction \"No_Dependence => Ada.Calendar\" at line 3"}));
  // Forms of unit names.
  EXPECT_TRUE(Restrict::OK_No_Dependence_Unit_Name(Selected(Ident("a"), Ident("b"))));
  // An operator symbol can't end a unit name, so it is rejected with a message, but it can name an
  // entity, so the entity form accepts it.
  const Node_Id Op = Node_At(3, 4, Node_Kind::N_Operator_Symbol);
  EXPECT_FALSE(Restrict::OK_No_Dependence_Unit_Name(Selected(Ident("a"), Op)));
  EXPECT_EQ(Texts().back(), "wrong form for unit name for No_Dependence");
  EXPECT_TRUE(Restrict::OK_No_Use_Of_Entity_Name(Selected(Ident("a"), Op)));
}

TEST_F(Restrictions, NoUseOfEntity) {
  // Entities p, q inside p, an internal scope inside q, and r inside that.
  Stand::Standard_Standard = Atree::New_Entity(Node_Kind::N_Defining_Identifier, -2);
  auto Entity = [&](const char *Name, Node_Id Scope) {
    const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
    Sinfo::Set_Chars(E, Namet::Name_Find(Name));
    Sinfo::Set_Scope(E, Scope);
    return E;
  };
  const Node_Id P = Entity("p", Stand::Standard_Standard);
  const Node_Id Q = Entity("q", P);
  // An internal scope between r and q. The name p.q.r must still match r, so the comparison has to
  // pass over B_1 when it walks outwards from r.
  const Node_Id Internal = Entity("B_1", Q);
  const Node_Id R = Entity("r", Internal);
  const Node_Id Elsewhere = Entity("r", P);
  Restrict::Set_Restriction_No_Use_Of_Entity(Selected(Selected(Ident("p"), Ident("q")), Ident("r")),
                                             false);
  // Setting the restriction marks the last simple name, r, in the name table.
  EXPECT_TRUE(Namet::Get_Name_Table_Boolean2(Namet::Name_Find("r")));
  auto Reference = [&](Node_Id Ent) {
    const Node_Id N = Ident("r", 5, 4);
    Sinfo::Set_Entity(N, Ent);
    Restrict::Check_Restriction_No_Use_Of_Entity(N);
  };
  Reference(R);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"reference to \"R\" violates restriction No_Use_Of_Entity at line 3"}));
  // This r is declared directly in p, so its full name is p.r and it does not match p.q.r.
  Reference(Elsewhere);
  EXPECT_EQ(Texts().size(), 1u);
  const Node_Id Other = Entity("other", Q);
  Reference(Other);
  EXPECT_EQ(Texts().size(), 1u);
  // The node belongs to this test's tree, so the global is cleared before the next test can find
  // it.
  Stand::Standard_Standard = Types::Empty;
}

TEST_F(Restrictions, NamedAspectsAttributesAndPragmas) {
  Restrict::Set_Restriction_No_Use_Of_Pragma(Snames::Get_Pragma_Id(Namet::Name_Find("inline")));
  const Node_Id Prag = Node_At(5, 4, Node_Kind::N_Pragma);
  // Marked as written in the source, as the attribute case below shows that nodes without the mark
  // may be passed over.
  Atree::Set_Comes_From_Source(Prag, true);
  Sinfo::Set_Pragma_Identifier(Prag, Ident("inline", 5, 11));
  Restrict::Check_Restriction_No_Use_Of_Pragma(Prag);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "violation of restriction \"No_Use_Of_Pragma => Inline\" in package System");
  EXPECT_FALSE(Erroutc::Errors[1].Warn);

  // An attribute reference that does not come from source is not reported.
  Restrict::Set_Restriction_No_Use_Of_Attribute(Ident("size", 1, 22), true);
  const Node_Id Ref = Node_At(5, 4, Node_Kind::N_Attribute_Reference);
  Sinfo::Set_Attribute_Name(Ref, Namet::Name_Find("size"));
  Restrict::Check_Restriction_No_Use_Of_Attribute(Ref);
  EXPECT_EQ(Texts().size(), 1u);
  Atree::Set_Comes_From_Source(Ref, true);
  Restrict::Check_Restriction_No_Use_Of_Attribute(Ref);
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_TRUE(Erroutc::Errors[2].Warn);
}

// ---------------------------------------------------------------------------
// Unit names

class Unit_Names : public Tree_Test::Fixture {};

// Names are entered in the name table, so equal spellings give equal ids and the tests can compare
// ids. The suffix %s marks a spec and %b a body.
Types::Unit_Name_Type U(const char *S) { return Namet::Name_Find(S); }
// Reads the shared name buffer, where the Uname string routines leave their result. Read it before
// the next such call overwrites it.
std::string Buffer() { return Namet::To_String(Namet::Global_Name_Buffer); }

TEST_F(Unit_Names, Derivations) {
  EXPECT_EQ(Uname::Get_Parent_Spec_Name(U("a%s")), Types::No_Name);
  // The parent spec is found by dropping the last component and using %s, whatever the suffix was:
  // a.b%b gives a%s.
  EXPECT_EQ(Uname::Get_Parent_Spec_Name(U("a.b%b")), U("a%s"));
  EXPECT_EQ(Uname::Get_Parent_Body_Name(U("a.b.c%s")), U("a.b%b"));
  // Unlike the spec query, which returns No_Name for a unit without a parent, the body query
  // requires a parent and asserts.
  EXPECT_THROW(Uname::Get_Parent_Body_Name(U("a%s")), Types::Assert_Failure);
  EXPECT_EQ(Uname::Get_Body_Name(U("a.b%s")), U("a.b%b"));
  EXPECT_EQ(Uname::Get_Spec_Name(U("a.b%b")), U("a.b%s"));
  EXPECT_THROW(Uname::Get_Body_Name(U("a.b%b")), Types::Assert_Failure);
  Uname::Get_External_Unit_Name_String(U("p%b"));
  EXPECT_EQ(Buffer(), "p");
  // The external form drops the suffix and writes each dot as two underscores.
  Uname::Get_External_Unit_Name_String(U("a.b.c%s"));
  EXPECT_EQ(Buffer(), "a__b__c");
  // The last component and the suffix come from the first name and the parent from the second: c%b
  // placed under x.y gives x.y.c%b.
  EXPECT_EQ(Uname::New_Child(U("a.b.c%b"), U("x.y%s")), U("x.y.c%b"));
  EXPECT_EQ(Uname::Name_To_Unit_Name(U("pkg")), U("pkg%s"));
}

TEST_F(Unit_Names, Tests) {
  // A suffix needs at least one character before it, so these short strings, the empty one
  // included, are neither body nor spec names and must be handled without reading before their
  // start.
  for (const char *S : {"%s", "%b", "s", ""}) {
    EXPECT_FALSE(Uname::Is_Body_Name(U(S))) << S;
    EXPECT_FALSE(Uname::Is_Spec_Name(U(S))) << S;
  }
  EXPECT_TRUE(Uname::Is_Body_Name(U("x%b")));
  EXPECT_TRUE(Uname::Is_Spec_Name(U("x%s")));
  // A dot anywhere before the suffix counts, even as the first or last character.
  EXPECT_TRUE(Uname::Is_Child_Name(U(".x%s")));
  EXPECT_TRUE(Uname::Is_Child_Name(U("x.%s")));
  EXPECT_FALSE(Uname::Is_Child_Name(U("x%s")));
}

TEST_F(Unit_Names, Order) {
  // The order is by name first, then spec before body. A parent comes before its children, and a
  // dot sorts before a letter, so a.b precedes ab.
  EXPECT_TRUE(Uname::Uname_Lt(U("a%s"), U("a%b")));
  EXPECT_TRUE(Uname::Uname_Lt(U("a%b"), U("a.b%s")));
  EXPECT_TRUE(Uname::Uname_Lt(U("a.b%s"), U("ab%s")));
  EXPECT_FALSE(Uname::Uname_Lt(U("a%b"), U("a%b")));
  EXPECT_FALSE(Uname::Uname_Lt(U("a%b"), U("a%s")));
  EXPECT_TRUE(Uname::Uname_Le(U("a%b"), U("a%b")));
  EXPECT_TRUE(Uname::Uname_Gt(U("b%s"), U("a%s")));
  EXPECT_TRUE(Uname::Uname_Ge(U("b%s"), U("b%s")));
  // Both names must end in a unit suffix; comparing plain names asserts.
  EXPECT_THROW(Uname::Uname_Lt(U("ab"), U("abc")), Types::Assert_Failure);
}

TEST_F(Unit_Names, ShownToUsers) {
  Uname::Get_Unit_Name_String(U("ada.text_io%s"), false);
  EXPECT_EQ(Buffer(), "Ada.Text_Io");
  Uname::Get_Unit_Name_String(U("ada.text_io%b"));
  EXPECT_EQ(Buffer(), "Ada.Text_Io (body)");
  Uname::Get_Unit_Name_String(U("p%s"));
  EXPECT_EQ(Buffer(), "P (spec)");
  std::string Text;
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Uname::Write_Unit_Name(U("a.b%b"));
  Output::Write_Eol();
  // The callback holds a reference to the local Text, so it is removed before Text goes out of
  // scope.
  Output::Cancel_Special_Output();
  EXPECT_EQ(Text, "A.B (body)\n");
}

TEST_F(Unit_Names, LongNamesDoNotOverflowTheBuffers) {
  // A unit name that nearly fills the name buffer: shown with its suffix,
  // the text is cut where it would pass the buffer.
  const auto Max = static_cast<size_t>(Namet::Name_Buffer_Max);
  // With the suffix the stored name has Max - 1 characters. Shown, it is Max - 3 characters plus
  // the 7 of " (spec)", and only 3 of those fit, which leaves " (s".
  const std::string Long(Max - 3, 'x');
  const Types::Unit_Name_Type Name = U((Long + "%s").c_str());
  Uname::Get_Unit_Name_String(Name);
  EXPECT_EQ(Buffer(), "X" + std::string(Max - 4, 'x') + " (s");
  Uname::Get_Unit_Name_String(Name, false);
  EXPECT_EQ(Buffer(), "X" + std::string(Max - 4, 'x'));
  // Four characters fewer: the whole suffix fits.
  Uname::Get_Unit_Name_String(U((std::string(Max - 7, 'x') + "%b").c_str()));
  EXPECT_EQ(Buffer(), "X" + std::string(Max - 8, 'x') + " (body)");

  // A name that fits as stored but not once decoded (a wide character
  // takes 5 characters stored, 8 in brackets) is shown cut before the wide
  // character, without a suffix, which it has lost.
  const Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  Opt::Wide_Character_Encoding_Method = 6; // brackets
  // Stored: Max - 7, plus 5 for the wide character, plus 2 for the suffix, exactly Max. Decoded,
  // the name alone would take Max - 7 + 8 = Max + 1, so it is cut whether or not a suffix is asked
  // for.
  const Types::Unit_Name_Type Wide = U((std::string(Max - 7, 'x') + "W03c0%b").c_str());
  for (bool Suffix : {true, false}) {
    Uname::Get_Unit_Name_String(Wide, Suffix);
    EXPECT_EQ(Buffer(), "X" + std::string(Max - 8, 'x')) << Suffix;
  }
  // The same wide character in a short name is shown in full, suffix included, so the cut above
  // comes from the length alone.
  Uname::Get_Unit_Name_String(U("p.qW03c0%b"));
  EXPECT_EQ(Buffer(), "P.Q[\"03C0\"] (body)");
  Opt::Wide_Character_Encoding_Method = Saved;

  // A child name whose external form is twice as long.
  std::string Dotted;
  // Without its suffix the name has 3001 characters. The doubled underscores bring it to 4501, and
  // the conversion asserts instead of writing past the buffer.
  for (int J = 0; J < 1500; ++J) Dotted += "a.";
  Dotted += "b%s";
  EXPECT_THROW(Uname::Get_External_Unit_Name_String(U(Dotted.c_str())), Types::Assert_Failure);
  // Names longer than any work buffer compare in full.
  const std::string Left = std::string(3000, 'q') + "a%s";
  const std::string Right = std::string(3000, 'q') + "b%s";
  EXPECT_TRUE(Uname::Uname_Lt(U(Left.c_str()), U(Right.c_str())));
}

TEST_F(Unit_Names, FromNodes) {
  auto Ident = [](const char *Name) {
    const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
    Sinfo::Set_Chars(N, Namet::Name_Find(Name));
    return N;
  };
  // The stub of package body q inside the body of p.
  const Node_Id Cu = Atree::New_Node(Node_Kind::N_Compilation_Unit, 0);
  const Node_Id Body = Atree::New_Node(Node_Kind::N_Package_Body, 0);
  const Node_Id P = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  Sinfo::Set_Chars(P, Namet::Name_Find("p"));
  Sinfo::Set_Defining_Unit_Name(Body, P);
  Sinfo::Set_Unit(Cu, Body);
  const Node_Id Stub = Atree::New_Node(Node_Kind::N_Package_Body_Stub, 0);
  const Node_Id Q = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  Sinfo::Set_Chars(Q, Namet::Name_Find("q"));
  Sinfo::Set_Defining_Identifier(Stub, Q);
  // Puts the stub in a list whose parent is the body. This link lets Get_Unit_Name climb from the
  // stub to p and build p.q%b.
  Atree::Unchecked_Access::Set_List4_With_Parent(Body, Nlists::New_List(Stub));
  EXPECT_EQ(Uname::Get_Unit_Name(Stub), U("p.q%b"));
  EXPECT_EQ(Uname::Get_Unit_Name(Body), U("p%b"));
  // The unit itself must be passed, not the compilation unit node around it.
  EXPECT_THROW(Uname::Get_Unit_Name(Cu), Types::Program_Error);
  // A with clause naming a.b.
  const Node_Id With = Atree::New_Node(Node_Kind::N_With_Clause, 0);
  const Node_Id Name = Atree::New_Node(Node_Kind::N_Selected_Component, 0);
  Sinfo::Set_Prefix(Name, Ident("a"));
  Sinfo::Set_Selector_Name(Name, Ident("b"));
  Sinfo::Set_Name(With, Name);
  // A with clause names a spec, so the result ends in %s.
  EXPECT_EQ(Uname::Get_Unit_Name(With), U("a.b%s"));
  EXPECT_THROW(Uname::Get_Unit_Name(Atree::New_Node(Node_Kind::N_Null_Statement, 0)),
               Types::Program_Error);
}

// ---------------------------------------------------------------------------
// Unit table

TEST_F(Unit_Names, UnitTableListingAndSort) {
  const auto A = Tree_Test::Load_Source("package A is end;\n", "a.ads");
  const auto B = Tree_Test::Load_Source("package body A is end;\n", "a.adb");
  // The body is added first, as unit 0, and the spec second, as unit 1. Sorting by unit name puts
  // a%s before a%b, so the table becomes 1, 0.
  Tree_Test::Add_Unit(B, Atree::New_Node(Node_Kind::N_Compilation_Unit, 0), "a%b");
  Tree_Test::Add_Unit(A, Atree::New_Node(Node_Kind::N_Compilation_Unit, 0), "a%s");
  Lib::Unit_Ref_Table T{0, 1};
  Lib::Sort(T);
  EXPECT_EQ(T, (Lib::Unit_Ref_Table{1, 0}));
  EXPECT_EQ(Lib::Version_Get(0), "00000000");
  // Versions are shown as eight lower-case hexadecimal digits, padded with zeros.
  Lib::Units[0].Version = 0xABC;
  EXPECT_EQ(Lib::Version_Get(0), "00000abc");
  // Removing unit 0 leaves the last unit number at 1, so the numbers of other units stay valid.
  Lib::Remove_Unit(0);
  EXPECT_EQ(Lib::Last_Unit(), 1);
  std::string Text;
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Lib::List(true);
  Output::Cancel_Special_Output();
  // The listing follows the sorted order, spec file before body file, and not the order in which
  // the units were added.
  EXPECT_EQ(Text, "\n" + std::string(Namet::Name_Spelling(Sinput::Full_File_Name(A))) + "\n" +
                      std::string(Namet::Name_Spelling(Sinput::Full_File_Name(B))) + "\n\n");
  // A missing location falls back to the main unit here, but two locations are never taken to be
  // in the same unit when one of them is No_Location, as the check further down shows.
  EXPECT_EQ(Lib::Get_Code_Unit(Types::No_Location), Types::Main_Unit);
  EXPECT_EQ(Lib::Check_Same_Extended_Unit(Types::Standard_Location, Types::Standard_Location),
            Lib::SEU_Result::Yes_Same);
  EXPECT_EQ(Lib::Check_Same_Extended_Unit(Types::No_Location, 5), Lib::SEU_Result::No);
  // Both places are in the same unit, and column 1 comes before column 3.
  EXPECT_EQ(Lib::Check_Same_Extended_Unit(Tree_Test::At(A, 1, 1), Tree_Test::At(A, 1, 3)),
            Lib::SEU_Result::Yes_Before);
}

TEST_F(Unit_Names, CompilationSwitches) {
  // Stored as --RTS, while the shorter -fRT is kept as it is, so the match needs the whole of
  // -fRTS.
  Lib::Store_Compilation_Switch("-fRTS");
  Lib::Store_Compilation_Switch("-fRT");
  Lib::Disable_Switch_Storing();
  // Given while storing is off, so it is dropped and the last index stays at 2. Switches are
  // numbered from 1, and an index past the last gives a null pointer.
  Lib::Store_Compilation_Switch("-O2");
  Lib::Enable_Switch_Storing();
  EXPECT_EQ(Lib::Compilation_Switches_Last(), 2);
  EXPECT_EQ(*Lib::Get_Compilation_Switch(1), "--RTS");
  EXPECT_EQ(*Lib::Get_Compilation_Switch(2), "-fRT");
  EXPECT_EQ(Lib::Get_Compilation_Switch(3), nullptr);
}

}  // namespace
