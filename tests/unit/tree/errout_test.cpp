// Node-based messages posted over a real source and printed in the brief
// and verbose layouts, with continuations, duplicates and the summary.

#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "scan/err_vars.hpp"
#include "scan/erroutc.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/errout.hpp"
#include "tree/lib.hpp"
#include "tree/sinfo.hpp"
#include "tree/style.hpp"
#include "scan/stylesw.hpp"
#include "tree_test_support.hpp"

namespace {

using Sinfo::Node_Kind;
using Types::Node_Id;
using Types::Source_Ptr;

// Posts messages on hand-made nodes over a small loaded source and checks which are counted, kept
// and printed. The fixture loads this text, gives it a unit and makes it the main source file;
// Ident then places nodes in it by line and column. Posting fills the table Erroutc::Errors and
// the counters in Atree. Errout::Finalize has to come before Output_Messages and
// Compilation_Errors, which throw without it. The expected layouts quote these lines and their
// columns, so a change here changes them too.
constexpr const char *Source_Text =
    "procedure Demo is\n"
    "   Count : Integer := Undefined_Thing;\n"
    "begin\n"
    "   Count := Count + 1;\n"
    "end Demo;\n";

class Messages : public Tree_Test::Fixture {
 protected:
  void SetUp() override {
    Tree_Test::Fixture::SetUp();
    X = Tree_Test::Load_Source(Source_Text, "demo.adb");
    // The tree is built by hand: this node stands for the parsed unit, and Add_Unit ties it to the
    // source under its unit name.
    const Node_Id Cu = Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(X, 1, 1));
    Atree::Set_Comes_From_Source(Cu, true);
    Tree_Test::Add_Unit(X, Cu, "demo%b");
    Sinput::Main_Source_File = X;
  }
  void TearDown() override {
    // Cleared so that the global does not keep the index of this test's source.
    Sinput::Main_Source_File = Types::No_Source_File;
    Tree_Test::Fixture::TearDown();
  }

  // Names are entered in lower case and printed in the casing of the source, as "count" at 4:4
  // becomes "Count". Each call makes a new node, which matters because an error is remembered per
  // node: two calls for one place give two nodes that can both take an error.
  Node_Id Ident(const char *Name, int Line, int Col) {
    const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, Tree_Test::At(X, Line, Col));
    Sinfo::Set_Chars(N, Namet::Name_Find(Name));
    return N;
  }

  // Needs Finalize to have run. Both streams are captured, since the choice between them is part
  // of what is tested.
  Tree_Test::Captured Output_Captured() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Errout::Output_Messages();
    // Sends later output back to standard output, as printing messages moves it to standard error.
    Output::Set_Standard_Output();
    Tree_Test::Captured C;
    C.Out = testing::internal::GetCapturedStdout();
    C.Err = testing::internal::GetCapturedStderr();
    return C;
  }

  // The messages of the demonstration: an error on a name with a
  // continuation, the same error twice at one place, and a warning.
  void Post_Demo() {
    const Node_Id Undef = Ident("undefined_thing", 2, 24);
    Errout::Error_Msg_N("& is undefined", Undef);
    // The } in the next message prints this node as a type, with the line it is defined at.
    Err_Vars::Error_Msg_Node_2 = Ident("integer", 2, 12);
    // The leading backslash makes this a continuation: it is printed below the message before it
    // and is not counted as an error of its own.
    Errout::Error_Msg_NE("\\expected a value of }", Undef, Err_Vars::Error_Msg_Node_2);
    Errout::Error_Msg_N("missing operand", Ident("count", 4, 13));
    // A second node at the same place, so the message is not dropped when posted; the duplicate
    // disappears only from the printed list.
    Errout::Error_Msg_N("missing operand", Ident("count", 4, 13));
    // The question mark makes this a warning and is not printed.
    Errout::Error_Msg_N("?& is assigned but never read", Ident("count", 4, 4));
    Errout::Finalize(false);
  }

  Types::Source_File_Index X = 0;
};

TEST_F(Messages, BriefLayout) {
  Post_Demo();
  // The undefined name and both copies of "missing operand"; the copy left out of the print still
  // counts.
  EXPECT_EQ(Atree::Total_Errors_Detected, 3);
  EXPECT_EQ(Atree::Warnings_Detected, 1);
  const Tree_Test::Captured C = Output_Captured();
  EXPECT_EQ(C.Out, "");
  // Printed in source order, not in posting order: the warning at 4:04 was posted last but comes
  // before the error at 4:13.
  EXPECT_EQ(C.Err,
            "demo.adb:2:24: \"Undefined_Thing\" is undefined\n"
            "demo.adb:2:24: expected a value of type \"Integer\" defined at line 2\n"
            "demo.adb:4:04: warning: \"Count\" is assigned but never read\n"
            "demo.adb:4:13: missing operand\n");
}

TEST_F(Messages, VerboseLayoutWithSummary) {
  Opt::Verbose_Mode = true;
  Post_Demo();
  const Tree_Test::Captured C = Output_Captured();
  const std::string Path = std::string(Namet::Name_Spelling(Sinput::Full_File_Name(X)));
  // The time stamps that follow this head vary from run to run, so only the head and the tail of
  // the output are compared.
  const std::string Head = "\nCompiling: " + Path + "\nSource file time stamp: ";
  ASSERT_EQ(C.Out.substr(0, Head.size()), Head);
  const std::string Kind =
      Sinput::File_Type(X) == Sinput::Type_Of_File::Src ? "source" : "configuration pragmas";
  // A lone message on a line is marked with a bar; several are marked with numbers, here 1 under
  // column 4 and 2 under column 13.
  const std::string Rest = "\nCompiled at:\n"
                           "\n"
                           "==============Error messages for " + Kind + " file: " + Path + "\n"
                           "     2.    Count : Integer := Undefined_Thing;\n"
                           "                               |\n"
                           "        >>> \"Undefined_Thing\" is undefined\n"
                           "        >>> expected a value of type \"Integer\" defined at line 2\n"
                           "\n"
                           "     4.    Count := Count + 1;\n"
                           "           1        2\n"
                           "        >>> warning: \"Count\" is assigned but never read\n"
                           "        >>> missing operand\n"
                           "\n";
  // Without this guard a shorter output would make the subtraction below wrap around.
  ASSERT_GE(C.Out.size(), Rest.size());
  EXPECT_EQ(C.Out.substr(C.Out.size() - Rest.size()), Rest);
  EXPECT_EQ(C.Err, " 5 lines: 3 errors, 1 warning\n");
}

TEST_F(Messages, SummaryWithoutMessagesGoesToStandardOutput) {
  Opt::Verbose_Mode = true;
  Errout::Finalize(false);
  Opt::Verbose_Mode = true;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Errout::Output_Messages();
  const std::string Out = testing::internal::GetCapturedStdout();
  const std::string Err = testing::internal::GetCapturedStderr();
  // With nothing to report standard error stays empty, unlike the verbose run with errors, where
  // the summary went there.
  EXPECT_EQ(Err, "");
  EXPECT_NE(Out.find(" 5 lines: No errors\n"), std::string::npos);
}

TEST_F(Messages, DuplicatesAndTreatedAsErrors) {
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
  Opt::Verbose_Mode = true;
  Errout::Error_Msg_N("?first warning", Ident("count", 4, 4));
  Errout::Error_Msg_N("?second warning", Ident("count", 4, 13));
  // The info: prefix together with the question mark counts twice, as a warning and as an info
  // message.
  Errout::Error_Msg_N("info: a remark?", Ident("demo", 5, 5));
  EXPECT_EQ(Atree::Warnings_Detected, 3);
  EXPECT_EQ(Atree::Info_Messages, 1);
  Errout::Finalize(false);
  const Tree_Test::Captured C = Output_Captured();
  // The three warnings counted include the info message, so the summary shows 3 - 1 = 2 warnings.
  EXPECT_NE(C.Err.find(" 5 lines: No errors, 2 warnings (treated as errors), 1 info message\n"),
            std::string::npos)
      << C.Err;
  // By the end of the output the two real warnings have moved to the error count, and only the
  // info message is left among the warnings.
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(Atree::Warnings_Detected, 1);
}

TEST_F(Messages, TheSecondOfTwoLikeMessagesStays) {
  Errout::Error_Msg_N("same text", Ident("count", 4, 4));
  // Cur_Msg names the message just posted and moves on with the next one, so it is copied at once.
  const Erroutc::Error_Msg_Id First = Erroutc::Cur_Msg;
  Errout::Error_Msg_N("same text", Ident("count", 4, 4));
  const Erroutc::Error_Msg_Id Second = Erroutc::Cur_Msg;
  Errout::Finalize(false);
  // The duplicate is only marked, not taken out of the table, so its id can still be looked up.
  EXPECT_TRUE(Erroutc::Errors[First].Deleted);
  EXPECT_FALSE(Erroutc::Errors[Second].Deleted);
  EXPECT_TRUE(Errout::Compilation_Errors());
}

TEST_F(Messages, DroppedMessagesAndContinuations) {
  // An error on a node that already has one is dropped with its
  // continuations; an unconditional one is kept.
  const Node_Id N = Ident("count", 4, 4);
  Errout::Error_Msg_N("first", N);
  EXPECT_TRUE(Atree::Error_Posted(N));
  Errout::Error_Msg_N("second", N);
  Errout::Error_Msg_N("\\continuation of second", N);
  // The exclamation mark forces the message through although N already has an error; it does not
  // become part of the text.
  Errout::Error_Msg_N("third!", N);
  // "first" and "third"; "second" and its continuation left no trace.
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  EXPECT_EQ(*Erroutc::Errors[Erroutc::Cur_Msg].Text, "third");
  // A warning on a node with an error is dropped.
  const Types::Int Warnings = Atree::Warnings_Detected;
  Errout::Error_Msg_N("?late warning", N);
  EXPECT_EQ(Atree::Warnings_Detected, Warnings);
  // Error_Msg_NW posts only for a node from source when asked.
  const Node_Id M = Ident("count", 2, 4);
  // M is a fresh node without an error, so the rule tested above is not what drops this warning:
  // Ident does not mark its nodes as coming from source.
  Errout::Error_Msg_NW(true, "?not from source", M);
  EXPECT_EQ(Atree::Warnings_Detected, Warnings);
  Errout::Error_Msg_NW(false, "?not asked", M);
  EXPECT_EQ(Atree::Warnings_Detected, Warnings);
  // A message at no location after an error is dropped.
  const Types::Int Errors = Atree::Total_Errors_Detected;
  Errout::Error_Msg("nowhere", Types::No_Location);
  EXPECT_EQ(Atree::Total_Errors_Detected, Errors);
}

TEST_F(Messages, NodeInsertions) {
  // Builds the text without posting it. The copy is needed because the next call reuses the same
  // message text.
  auto Compose = [&](const char *Template, Source_Ptr Flag) {
    Errout::Set_Msg_Text(Template, Flag);
    return std::string(Erroutc::Msg_Text());
  };
  const Source_Ptr Flag = Tree_Test::At(X, 4, 4);
  Err_Vars::Error_Msg_Node_1 = Types::Empty;
  EXPECT_EQ(Compose("&", Flag), "<empty>");
  EXPECT_FALSE(Erroutc::Suppress_Message);
  // The error node marks an earlier failure, so the text is still built but the message is
  // suppressed; an empty node does not do that.
  Err_Vars::Error_Msg_Node_1 = Types::Error;
  EXPECT_EQ(Compose("&", Flag), "<error>");
  EXPECT_TRUE(Erroutc::Suppress_Message);
  Err_Vars::Error_Msg_Node_1 = Ident("count", 4, 4);
  Err_Vars::Error_Msg_Node_2 = Ident("undefined_thing", 2, 24);
  // The first & takes Error_Msg_Node_1, the second Error_Msg_Node_2.
  EXPECT_EQ(Compose("& and &", Flag), "\"Count\" and \"Undefined_Thing\"");
  // A name that the location does not spell takes the file's casing.
  Err_Vars::Error_Msg_Node_1 = Ident("other_name", 4, 4);
  EXPECT_EQ(Compose("&", Flag), "\"Other_Name\"");
  Err_Vars::Error_Msg_Node_1 = Atree::New_Node(Node_Kind::N_Operator_Symbol, Flag);
  // Operators are stored under internal names; "Oadd" is printed as its symbol.
  Sinfo::Set_Chars(Err_Vars::Error_Msg_Node_1, Namet::Name_Find("Oadd"));
  EXPECT_EQ(Compose("&", Flag), "\"+\"");
  // Backquotes come out as double quotes, and the info: prefix is left out of the text.
  EXPECT_EQ(Compose("info: `quoted text`", Flag), "\"quoted text\"");
  Erroutc::Is_Warning_Msg = false;
  EXPECT_EQ(Compose("value [", Flag), "value would have been raised at run time");
  EXPECT_EQ(Compose("@", Flag), "");
}

// How a name is inserted into a message in each wide-character encoding.
// A name that fits the name buffer as stored but not once decoded (a wide
// character takes 5 characters stored, 8 in brackets) is inserted cut
// before the wide character; the capital letters that end an internal name
// are dropped from a whole text only, and only as whole characters (the
// second byte of a Shift-JIS character, "A" in 83 41, stays).
TEST_F(Messages, NodeInsertionOfWideCharacters) {
  const Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  const auto Max = static_cast<size_t>(Namet::Name_Buffer_Max);
  const Source_Ptr Flag = Tree_Test::At(X, 4, 4);
  auto Compose = [&](Types::Byte Method, const std::string &Name) {
    // Set before the text is built, because decoding the stored name depends on it.
    Opt::Wide_Character_Encoding_Method = Method;
    Err_Vars::Error_Msg_Node_1 = Atree::New_Node(Node_Kind::N_Identifier, Flag);
    Sinfo::Set_Chars(Err_Vars::Error_Msg_Node_1, Namet::Name_Find(Name));
    Errout::Set_Msg_Text("& is undefined", Flag);
    return std::string(Erroutc::Msg_Text());
  };
  constexpr Types::Byte Brackets = 6, Shift_JIS = 3;
  // Stored, the name takes Max - 6 + 5 = Max - 1 characters and fits; decoded it would need Max -
  // 6 + 8 = Max + 2, so the wide character is left out.
  EXPECT_EQ(Compose(Brackets, std::string(Max - 6, 'a') + "W03c0"),
            "\"A" + std::string(Max - 7, 'a') + "\" is undefined");
  // Decoded, this one takes Max - 8 + 8 = Max characters and just fits. The B added in the next
  // case makes it one too long, and the wide character is cut again.
  EXPECT_EQ(Compose(Brackets, std::string(Max - 8, 'a') + "W03c0"),
            "\"A" + std::string(Max - 9, 'a') + "[\"03C0\"]\" is undefined");
  // The B that ends this cut text stays (in the file's casing).
  EXPECT_EQ(Compose(Brackets, std::string(Max - 8, 'a') + "BW03c0"),
            "\"A" + std::string(Max - 9, 'a') + "b\" is undefined");
  // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
  // the \x83 escape.
  EXPECT_EQ(Compose(Shift_JIS, "clW2522"), "\"Cl\x83" "A\" is undefined");
  // The T at the end is an internal suffix and is dropped, which gives the same text as above.
  EXPECT_EQ(Compose(Shift_JIS, "clW2522T"), "\"Cl\x83" "A\" is undefined");
  Opt::Wide_Character_Encoding_Method = Saved;
}

TEST_F(Messages, ContinuationsMergedIntoOneText) {
  // A line length other than zero makes continuations join the main message instead of getting
  // entries of their own.
  Opt::Error_Msg_Line_Length = 80;
  const Node_Id N = Ident("count", 4, 4);
  Errout::Error_Msg_N("main text!", N);
  Errout::Error_Msg_N("\\(first remark)", N);
  // Remarks in parentheses that follow one another share a single pair, separated by a comma.
  Errout::Error_Msg_N("\\(second remark)", N);
  Errout::Error_Msg_N("\\plain part", N);
  EXPECT_EQ(Erroutc::Errors.Last(), 1);
  EXPECT_EQ(*Erroutc::Errors[1].Text, "main text (first remark, second remark), plain part");
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
}

TEST_F(Messages, RunTimeConfigurationMessage) {
  // The mode supplies the end of the message, "in no run time mode".
  Opt::No_Run_Time_Mode = true;
  Errout::Error_Msg_CRT("exception handler", Ident("count", 4, 4));
  Opt::No_Run_Time_Mode = false;
  EXPECT_EQ(*Erroutc::Errors[Erroutc::Cur_Msg].Text,
            "exception handler not allowed in no run time mode");
  EXPECT_FALSE(Erroutc::Errors[Erroutc::Cur_Msg].Serious);
  EXPECT_EQ(Atree::Configurable_Run_Time_Violations, 1);
  // With the mode off again there is no restriction to name, and an assertion refuses the call.
  EXPECT_THROW(Errout::Error_Msg_CRT("tasking", Ident("count", 4, 4)), Types::Assert_Failure);
}

TEST_F(Messages, MaximumErrors) {
  Opt::Maximum_Messages = 2;
  Errout::Error_Msg("one", Tree_Test::At(X, 1, 1));
  // The second message reaches the limit of 2. It is counted before the exception leaves, so the
  // messages can still be finalized and printed.
  EXPECT_THROW(Errout::Error_Msg("two", Tree_Test::At(X, 2, 1)), Types::Unrecoverable_Error);
  EXPECT_EQ(Atree::Total_Errors_Detected, 2);
  Errout::Finalize(false);
  const Tree_Test::Captured C = Output_Captured();
  EXPECT_NE(C.Err.find("fatal error: maximum number of errors detected\n"), std::string::npos);
}

TEST_F(Messages, OutputBeforeFinalizeIsRefused) {
  EXPECT_THROW(Errout::Output_Messages(), Types::Program_Error);
  EXPECT_THROW((void)Errout::Compilation_Errors(), Types::Program_Error);
}

TEST_F(Messages, RemoveWarningMessagesOfASubtree) {
  const Node_Id Stmt = Atree::New_Node(Node_Kind::N_Assignment_Statement, Tree_Test::At(X, 4, 4));
  const Node_Id Target = Ident("count", 4, 4);
  const Node_Id Value = Ident("count", 4, 13);
  // The removal finds the warnings through the tree, so both nodes have to hang below the
  // statement.
  Sinfo::Set_Name(Stmt, Target);
  Sinfo::Set_Expression(Stmt, Value);
  Errout::Error_Msg_N("?removable", Value);
  // The exclamation mark makes this warning unconditional, and the removal leaves it alone.
  Errout::Error_Msg_N("?kept!", Target);
  EXPECT_EQ(Atree::Warnings_Detected, 2);
  Errout::Remove_Warning_Messages(Stmt);
  EXPECT_EQ(Atree::Warnings_Detected, 1);
  int Linked = 0;
  // Follows the chain from the first message instead of asking for the table size, since a removed
  // message may keep its table entry.
  for (auto E = Erroutc::First_Error_Msg; E != Erroutc::No_Error_Msg; E = Erroutc::Errors[E].Next)
    ++Linked;
  EXPECT_EQ(Linked, 1);
}

TEST_F(Messages, FirstSlocOfAParenthesisedExpression) {
  // The opening parenthesis is at 1:6, with a blank and a line end between it and the A at 2:3.
  const auto Y = Tree_Test::Load_Source("X := ( \n  A + B);\n", "paren.adb");
  Tree_Test::Add_Unit(Y, Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(Y, 1, 1)),
                      "paren%b");
  const Node_Id Plus = Atree::New_Node(Node_Kind::N_Op_Add, Tree_Test::At(Y, 2, 5));
  const Node_Id A = Atree::New_Node(Node_Kind::N_Identifier, Tree_Test::At(Y, 2, 3));
  Sinfo::Set_Left_Opnd(Plus, A);
  Sinfo::Set_Right_Opnd(Plus, Atree::New_Node(Node_Kind::N_Identifier, Tree_Test::At(Y, 2, 7)));
  Atree::Set_Paren_Count(Plus, 1);
  EXPECT_EQ(Errout::First_Node(Plus), A);
  // With a parenthesis count of 1, the search goes back from A over the blanks and the line end to
  // the parenthesis.
  EXPECT_EQ(Errout::First_Sloc(Plus), Tree_Test::At(Y, 1, 6));
}

}  // namespace

namespace {

TEST_F(Messages, TypeUnwindingEndsOnACycle) {
  // Two internal base types derived from each other: the unwinding stops
  // and the message is junk.
  auto Internal_Type = [](const char *Name) {
    const Types::Node_Id T = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
    Sinfo::Set_Chars(T, Namet::Name_Find(Name));
    Einfo::Set_Ekind(T, Einfo::Entity_Kind::E_Record_Type);
    return T;
  };
  const Types::Node_Id A = Internal_Type("T1b");
  const Types::Node_Id B = Internal_Type("T2b");
  Sinfo::Set_Etype(A, A);
  Sinfo::Set_Etype(B, B);
  // Base types of their own whose first subtypes are internal, each the
  // parent type of the other.
  Types::Node_Id Ent = A;
  // From here on each type leads to the other, and following Etype would never reach an end.
  Sinfo::Set_Etype(A, B);
  Sinfo::Set_Etype(B, A);
  // Cleared first, so that the value tested below comes from the calls that follow.
  Erroutc::Kill_Message = false;
  Errout::Set_Msg_Text("type ", 0);
  Errout::Unwind_Internal_Type(Ent);
  EXPECT_TRUE(Erroutc::Kill_Message);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The front end's style checks

TEST_F(Messages, StyleChecksOfTheFrontEnd) {
  const auto Y = Tree_Test::Load_Source("Max_Size : Integer;\nX := max_Size;\n", "style.adb");
  Tree_Test::Add_Unit(Y, Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(Y, 1, 1)),
                      "style%b");
  // Set directly rather than through a switch string, and cleared before the ASSERT, which could
  // leave the test early and keep it on.
  Stylesw::Style_Check_References = true;
  const Types::Node_Id Def = Atree::New_Entity(Node_Kind::N_Defining_Identifier, Tree_Test::At(Y, 1, 1));
  Sinfo::Set_Chars(Def, Namet::Name_Find("max_size"));
  Atree::Set_Comes_From_Source(Def, true);
  // Both nodes carry the same name, so the difference is found only in the source text: Max_Size
  // at 1:1, max_Size at 2:6.
  const Types::Node_Id Ref = Atree::New_Node(Node_Kind::N_Identifier, Tree_Test::At(Y, 2, 6));
  Sinfo::Set_Chars(Ref, Namet::Name_Find("max_size"));
  Atree::Set_Comes_From_Source(Ref, true);
  Style::Check_Identifier(Ref, Def);
  Stylesw::Style_Check_References = false;
  ASSERT_EQ(Erroutc::Errors.Last(), 1);
  // The message quotes the spelling of the declaration but is placed on the reference.
  EXPECT_EQ(*Erroutc::Errors[1].Text, "(style) bad casing of \"Max_Size\" declared at line 1");
  EXPECT_EQ(Erroutc::Errors[1].Sptr, Tree_Test::At(Y, 2, 6));
  EXPECT_TRUE(Erroutc::Errors[1].Style);

  Stylesw::Style_Check_Array_Attribute_Index = true;
  // Two dimensions and an empty index expression: with more than one dimension the index has to be
  // given.
  Style::Check_Array_Attribute_Index(Ref, Types::Empty, 2);
  Stylesw::Style_Check_Array_Attribute_Index = false;
  EXPECT_EQ(*Erroutc::Errors[2].Text, "(style) index number required for multi-dimensional array");
  // This check is not switched on here, so the table stays at 2 entries.
  Style::Subprogram_Not_In_Alpha_Order(Ref);
  EXPECT_EQ(Erroutc::Errors.Last(), 2);
}

}  // namespace
