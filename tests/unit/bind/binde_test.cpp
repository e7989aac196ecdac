// The elaboration order: whole orders on partitions where the choice rules
// decide, the links of the dependency graph, the order file, the listings,
// the circularity diagnosis, and the index of ready units checked against
// the plain scan on random partitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bind/binde.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/ali.hpp"
#include "paths/binderr.hpp"

namespace fs = std::filesystem;

namespace {

// One library information file of the partition, in the reader's format.
struct File {
  std::string Afile;
  // Holds the unit lines and what follows them; Read() puts the common header in front.
  std::string Lines;
};

// "U" line of unit Name ("p" or "p.q"), Kind 's' or 'b', with its flags.
std::string U(const std::string &Name, char Kind, const std::string &Flags = "") {
  // U("p.q", 's', "PU") gives "U p.q%s p-q.ads 00000000 PU": the dots of the unit name become
  // dashes in the file name.
  std::string F = Name;
  for (char &C : F)
    if (C == '.')
      C = '-';
  return "U " + Name + "%" + Kind + " " + F + (Kind == 's' ? ".ads" : ".adb") + " 00000000" +
         (Flags.empty() ? "" : " " + Flags) + "\n";
}

// "W" line for the spec of Name (or its body with Kind 'b').
std::string W(const std::string &Name, const std::string &Flags = "", char Kind = 's',
              char Line = 'W') {
  // W("p.q", "E") gives "W p.q%s p-q.ads p-q.ali E". Line 'Y' in place of 'W' makes it a limited
  // with.
  std::string F = Name;
  for (char &C : F)
    if (C == '.')
      C = '-';
  return std::string(1, Line) + " " + Name + "%" + Kind + " " + F + ".ads " + F + ".ali" +
         (Flags.empty() ? "" : " " + Flags) + "\n";
}

// Runs the binder's ordering in this process on library information held in strings. A test calls
// Read() to fill the unit tables, sets switches, calls Run() and then looks at the returned order,
// at Out, or at the binder's tables. Those tables and switches are global, so the fixture resets
// the switches both before and after each test.
class Binde_Test : public ::testing::Test {
protected:
  // Gathers what the binder writes from SetUp() on. Neither Read() nor Run() clears it, so a test
  // that compares the output of a second run has to clear it first.
  std::string Out;
  Binde::Unit_Id_Tables::Instance Order;

  void SetUp() override {
    Reset_Switches();
    Ali::Initialize_ALI();
    Binderr::Initialize_Binderr();
    // The callback holds a pointer to this fixture, so it has to be cancelled in TearDown(),
    // before the fixture is destroyed.
    Output::Set_Special_Output([this](std::string_view S) { Out += S; });
  }
  void TearDown() override {
    Output::Cancel_Special_Output();
    Output::Set_Standard_Output();
    Reset_Switches();
  }
  // Puts back each switch that a test here may change. A test that starts to use another global
  // switch should add it here, or its value leaks into the tests that follow.
  static void Reset_Switches() {
    Opt::Pessimistic_Elab_Order = false;
    Opt::Elab_Order_Output = false;
    Opt::Elab_Dependency_Output = false;
    Opt::Zero_Formatting = false;
    Opt::List_Closure = false;
    Opt::List_Closure_All = false;
    Opt::Force_Elab_Order_File = nullptr;
    for (bool *F : {&Debug::Debug_Flag_A, &Debug::Debug_Flag_B, &Debug::Debug_Flag_C,
                    &Debug::Debug_Flag_E, &Debug::Debug_Flag_N, &Debug::Debug_Flag_O,
                    &Debug::Debug_Flag_P, &Debug::Debug_Flag_V})
      *F = false;
    Binde::Force_Linear_Choice = false;
    Binde::Elab_New::Illegal_Elab_All = false;
    Ali::Dynamic_Elaboration_Checks_Specified = false;
  }

  // Replaces the partition with Files. Units are numbered in the order they are read, starting at
  // 1, which some tests rely on. Error and warning counts, switches and Out are left as they are.
  void Read(const std::vector<File> &Files) {
    Ali::Initialize_ALI();
    for (const File &F : Files) {
      std::string T = "V \"v\"\nP\nRN\n" + F.Lines;
      // The scanner is given the text with an end-of-file character as its last character, so the
      // header and lines alone are not enough.
      T += Types::EOF_Char;
      Ali::Scan_ALI(Namet::Name_Find(F.Afile), T, false, false, false, "", "", false, true);
    }
  }

  // The order as unit names; "circularity" when the run reported one.
  std::string Run() {
    // Empties the order left by an earlier run, since a test may call Run() several times.
    Order.Set_Last(0);
    // Cleared here so that a test reading the flag after Run() sees what this run set.
    Binde::Elab_New::Illegal_Elab_All = false;
    try {
      Binde::Find_Elab_Order(Order, Types::No_File);
    } catch (const Types::Unrecoverable_Error &) {
      // A run that ends in an exception may leave output directed elsewhere, so it is put back
      // before the test goes on.
      Output::Set_Standard_Output();
      return "circularity";
    }
    std::string S;
    for (Types::Int J = Order.First; J <= Order.Last(); ++J) {
      if (!S.empty())
        S += ' ';
      S += Namet::Name_Spelling(Ali::Units[Order[J]].Uname);
    }
    // The position stored with each unit must agree with its place in the order; this is checked
    // on every run that completes.
    for (Types::Int J = Order.First; J <= Order.Last(); ++J)
      EXPECT_EQ(Ali::Units[Order[J]].Elab_Position, static_cast<Types::Nat>(J));
    return S;
  }
};

// A package of spec and body in one file.
File Pkg(const std::string &Name, const std::string &Body_Withs = "",
         const std::string &Spec_Flags = "", const std::string &Spec_Withs = "") {
  // The body comes first, so it gets the lower unit number, one below its spec. With lines belong
  // to the unit line before them, which is why Body_Withs and Spec_Withs follow their own U lines.
  return {Name + ".ali", U(Name, 'b') + Body_Withs + U(Name, 's', Spec_Flags) + Spec_Withs};
}
File Spec(const std::string &Name, const std::string &Flags = "", const std::string &Withs = "") {
  return {Name + ".ali", U(Name, 's', Flags) + Withs};
}
File Main(const std::string &Name, const std::string &Withs) {
  // A body without a spec, as a main subprogram has.
  return {Name + ".ali", U(Name, 'b') + Withs};
}

TEST_F(Binde_Test, OneUnit) {
  Read({Spec("a")});
  EXPECT_EQ(Run(), "a%s");
}

TEST_F(Binde_Test, ReadyUnitsByTheChoiceRules) {
  struct Case {
    const char *Name;
    std::vector<File> Files;
    bool Pessimistic;
    const char *Expected;
  };
  // Several rows list the files in the opposite of the expected order, so an order that just
  // followed the reading order would fail. The two diamond rows show the contrast between the
  // algorithms: normally a body follows its spec as soon as it can, so l and r are complete before
  // main; pessimistically the specs come in reverse alphabetical order, main goes right after the
  // last of them, and the bodies are put off to the end.
  const std::vector<Case> Cases = {
      {"alpha order", {Spec("b"), Spec("a")}, false, "a%s b%s"},
      {"reverse alpha order", {Spec("a"), Spec("b")}, true, "b%s a%s"},
      {"predefined first", {Spec("aaa"), {"system.ali", U("system", 's')}}, false,
       "system%s aaa%s"},
      {"predefined first, pessimistic", {Spec("zzz"), {"system.ali", U("system", 's')}}, true,
       "system%s zzz%s"},
      {"internal before user", {Spec("aaa"), {"zorv.ali", U("zorv", 's')}}, false,
       "zorv%s aaa%s"},
      {"pure before plain", {Spec("a"), Spec("p", "PU")}, false, "p%s a%s"},
      {"preelaborated before plain, pessimistic", {Spec("z"), Spec("p", "PR")}, true,
       "p%s z%s"},
      {"body with its spec", {Pkg("b"), Spec("a")}, false, "a%s b%s b%b"},
      {"body after a spec that needs it", {Pkg("p"), Main("main", W("p"))}, false,
       "p%s p%b main%b"},
      {"body as late as possible", {Pkg("p"), Main("main", W("p"))}, true, "p%s main%b p%b"},
      {"limited with", {Spec("a", "", W("b", "", 's', 'Y')), Spec("b", "", W("a"))}, false,
       "a%s b%s"},
      {"child after parent", {Pkg("p.c", "", "", W("p")), Pkg("p")}, false,
       "p%s p%b p.c%s p.c%b"},
      {"diamond",
       {Main("main", W("l") + W("r")), Pkg("l", W("base")), Pkg("r", W("base")), Spec("base")},
       false, "base%s l%s l%b r%s r%b main%b"},
      {"diamond, pessimistic",
       {Main("main", W("l") + W("r")), Pkg("l", W("base")), Pkg("r", W("base")), Spec("base")},
       true, "r%s l%s base%s main%b r%b l%b"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Read(C.Files);
    Opt::Pessimistic_Elab_Order = C.Pessimistic;
    // Set for every row because a pessimistic order on the static model draws warnings, which the
    // next test counts. Read() does not touch this switch, so it holds for the run below.
    Ali::Dynamic_Elaboration_Checks_Specified = true;
    EXPECT_EQ(Run(), C.Expected);
  }
}

TEST_F(Binde_Test, PessimisticOnStaticModelWarnsTwice) {
  Read({Spec("a"), Spec("b")});
  Opt::Pessimistic_Elab_Order = true;
  // The order is still the pessimistic one: the two messages are warnings and do not stop the run.
  EXPECT_EQ(Run(), "b%s a%s");
  EXPECT_EQ(Binderr::Warnings_Detected, 2);
  EXPECT_EQ(Binderr::Errors_Detected, 0);
}

TEST_F(Binde_Test, ElaborateBodyKeepsTheBodyNextToItsSpec) {
  // q's body withs r; p withs q; q has Elaborate_Body: nothing comes
  // between q's spec and body in either algorithm.
  const std::vector<File> Files = {Pkg("p", W("q")), Pkg("q", W("r"), "EB"), Spec("r"),
                                   Spec("a")};
  Read(Files);
  EXPECT_EQ(Run(), "a%s r%s q%s q%b p%s p%b");
  Read(Files);
  Opt::Pessimistic_Elab_Order = true;
  Ali::Dynamic_Elaboration_Checks_Specified = true;
  // The choice goes in reverse alphabetical order among ready units: r first, which frees q's
  // spec; q's body must follow at once; then p's spec, then a. The body of p is left for last.
  EXPECT_EQ(Run(), "r%s q%s q%b p%s a%s p%b");
}

TEST_F(Binde_Test, ElaborateBodyLinkLandsOnTheSpec) {
  Read({Pkg("q", W("r"), "EB"), Spec("r")});
  Opt::Elab_Dependency_Output = true;
  Opt::Zero_Formatting = true;
  // Units are numbered q body 1, q spec 2, r spec 3, which is what the After values below refer
  // to.
  EXPECT_EQ(Run(), "r%s q%s q%b");
  // Link 1: spec before body; link 2: the with of the body, moved onto the spec.
  ASSERT_EQ(Binde::Succ.Last(), 2);
  EXPECT_EQ(Binde::Succ[1].After, 1);
  EXPECT_FALSE(Binde::Succ[1].Elab_Body);
  EXPECT_EQ(Binde::Succ[2].After, 2);
  EXPECT_TRUE(Binde::Succ[2].Elab_Body);
  // The with is reported against the body, where it was written, and the two closing lines explain
  // why the link ends at the spec.
  EXPECT_EQ(Out, "  \"q (spec)\" must be elaborated before \"q (body)\"\n"
                 "     reason: spec always elaborated before body\n"
                 "  \"r (spec)\" must be elaborated before \"q (body)\"\n"
                 "     reason: with clause\n"
                 "  \"r (spec)\" must therefore be elaborated before \"q (spec)\"\n"
                 "     (because \"q (spec)\" has a pragma Elaborate_Body)\n");
}

TEST_F(Binde_Test, ElaborateAndElaborateAllUnderTheOldAlgorithm) {
  Ali::Dynamic_Elaboration_Checks_Specified = true;
  Opt::Pessimistic_Elab_Order = true;
  Read({Pkg("p", W("q")), Spec("q"), Main("main", W("p"))});
  EXPECT_EQ(Run(), "q%s p%s main%b p%b");
  Read({Pkg("p", W("q")), Spec("q"), Main("main", W("p", "E"))});
  // Elaborate on p moves p's body in front of main; without it, in the run above, main came first.
  EXPECT_EQ(Run(), "q%s p%s p%b main%b");
  // Elaborate_All reaches q through p's body.
  Read({Pkg("p", W("q")), Pkg("q"), Main("main", W("p", "EA"))});
  // This time q has a body as well, and Elaborate_All has to bring it in front of main along with
  // p's body.
  EXPECT_EQ(Run(), "q%s p%s q%b p%b main%b");
}

TEST_F(Binde_Test, LongChainOrdersEveryUnitAndNeedsNoDeepStack) {
  // Each package's spec withs the one before it, deep enough that a
  // recursive walk would need a stack frame per unit.
  const int N = 60000;
  std::vector<File> Files;
  for (int J = 0; J < N; ++J)
    Files.push_back(Pkg("c" + std::to_string(J), "", "", J == 0 ? "" : W("c" + std::to_string(J - 1))));
  Read(Files);
  // Seventeen characters reach just into the fourth name, enough to see that each body follows its
  // spec before the next package starts. The unit count below covers the rest of the chain.
  EXPECT_EQ(Run().substr(0, 17), "c0%s c0%b c1%s c1");
  EXPECT_EQ(Order.Last(), 2 * N);
  // The old algorithm, with an Elaborate_All of the whole chain.
  Files.push_back(Main("main", W("c" + std::to_string(N - 1), "EA")));
  Read(Files);
  Debug::Debug_Flag_P = true;
  EXPECT_EQ(Run().substr(0, 17), "c0%s c0%b c1%s c1");
  EXPECT_EQ(Order.Last(), 2 * N + 1);
  // The file of main was read last, so its unit has the highest number, and because of its
  // Elaborate_All it has to end the order.
  EXPECT_EQ(Order[Order.Last()], Ali::Units.Last());
}

TEST_F(Binde_Test, LongCycleIsReported) {
  const int N = 50000;
  std::vector<File> Files;
  // Each spec withs the one numbered below it, and c0 withs c49999, which closes the ring.
  for (int J = 0; J < N; ++J)
    Files.push_back(Spec("c" + std::to_string(J), "", W("c" + std::to_string((J + N - 1) % N))));
  Read(Files);
  // Without this switch a blank line follows each link and the count of lines below would be off.
  Opt::Zero_Formatting = true;
  EXPECT_EQ(Run(), "circularity");
  // One error line and two lines per link of the cycle.
  EXPECT_EQ(std::count(Out.begin(), Out.end(), '\n'), 1 + 2 * N);
  // Compares just the first two lines: the inner find locates the first line break, the outer one
  // the second.
  EXPECT_EQ(Out.substr(0, Out.find('\n', Out.find('\n') + 1) + 1),
            "error: elaboration circularity detected\n"
            "info:    \"c49999 (spec)\" must be elaborated before \"c0 (spec)\"\n");
}

TEST_F(Binde_Test, MissingWithedUnitIsAnErrorAndNothingIsListed) {
  Read({Main("main", W("gone"))});
  Opt::Elab_Order_Output = true;
  // The unit that is there still gets its place; the error count is what keeps the requested
  // listing from being printed.
  EXPECT_EQ(Run(), "main%b");
  EXPECT_EQ(Binderr::Errors_Detected, 1);
  EXPECT_EQ(Out.find("ELABORATION ORDER"), std::string::npos);
}

TEST_F(Binde_Test, OrderListingWithAndWithoutFormatting) {
  Read({Pkg("p"), Main("main", W("p"))});
  Opt::Elab_Order_Output = true;
  Run();
  EXPECT_EQ(Out, "\nELABORATION ORDER\n   p (spec)\n   p (body)\n   main (body)\n\n");
  Out.clear();
  Opt::Zero_Formatting = true;
  // The same partition is read afresh for the second run, so the unformatted listing starts from
  // new tables and from an empty Out.
  Read({Pkg("p"), Main("main", W("p"))});
  Run();
  EXPECT_EQ(Out, "p (spec)\np (body)\nmain (body)\n");
}

TEST_F(Binde_Test, ClosureListingFromTheLastUnit) {
  Read({Pkg("p"), {"main.ali", U("main", 'b') + W("p") + W("ada.text_io") +
                                 "D main.adb 20200101000000 00000000\n"
                                 "D main-sub.adb 20200101000000 00000000 main.sub\n"},
        {"a-textio.ali", "U ada.text_io%s a-textio.ads 00000000\n"}});
  Opt::List_Closure = true;
  Run();
  // The subunit main.sub is known only from its D line, which names it as a third field. The D
  // line of main.adb repeats a source already listed and adds nothing. The file of ada.text_io is
  // left out here and appears under List_Closure_All.
  EXPECT_EQ(Out, "\nREFERENCED SOURCES\n   main.adb\n   p.adb\n   p.ads\n   main-sub.adb\n\n");
  Out.clear();
  // List_Closure stays on from the first run, so this run has both switches set.
  Opt::List_Closure_All = true;
  Opt::Zero_Formatting = true;
  Run();
  EXPECT_EQ(Out, "main.adb\np.adb\np.ads\na-textio.ads\nmain-sub.adb\n");
}

class Binde_Order_File : public Binde_Test {
protected:
  std::string Path;
  // Writes Text as the order file and makes the binder use it. Reset_Switches() clears the pointer
  // again, so the file has no effect on later tests.
  void Order_File(const std::string &Text) {
    Path = (fs::path(ZORV_TEST_BINARY_DIR) / "elab_order.txt").string();
    fs::create_directories(fs::path(Path).parent_path());
    // Binary mode keeps the carriage returns and line feeds exactly as the test gives them.
    std::ofstream(Path, std::ios::binary) << Text;
    Opt::Force_Elab_Order_File = std::make_shared<std::string>(Path);
  }
};

TEST_F(Binde_Order_File, ForcedLinksAndTheirMessages) {
  Read({Spec("a"), Spec("b"), Spec("c"), {"system.ali", U("system", 's')}});
  // The text mixes CR LF, a lone CR, a lone LF and a last line with no ending at all, along with
  // blanks, comments, and a name with no blank before its parenthesis.
  Order_File("  c (spec)  -- first\r\n"
             "\n"
             "   -- only a comment\n"
             "system (spec)\n"
             "b(spec)\r"
             "a\n"
             "a (spec)");
  EXPECT_EQ(Run(), "system%s c%s b%s a%s");
  // Each accepted unit is linked to the accepted one before it. Ignored lines do not break the
  // chain: c is linked to b across the system line, and b to a (spec) across the bare "a".
  EXPECT_EQ(Out, "\"system%s\": predefined unit ignored\n"
                 "c (spec) <-- b (spec)\n"
                 "\"a\": not present; ignored\n"
                 "b (spec) <-- a (spec)\n");
  ASSERT_EQ(Binde::Succ.Last(), 2);
  EXPECT_EQ(Binde::Succ[1].Reason, Binde::Succ_Reason::Forced);
  EXPECT_EQ(Binde::Succ[1].Reason_Unit, 4);
}

TEST_F(Binde_Order_File, FileNamesAreNotUnits) {
  // The name table also maps file names to file and source indexes.
  Read({Spec("a"), Spec("b")});
  Order_File("b (spec)\na.ali\na.ads\na (spec)\n");
  // The two ignored file names stand between b and a, which are still linked to each other;
  // without that link the order would be alphabetical.
  EXPECT_EQ(Run(), "b%s a%s");
  EXPECT_EQ(Out, "\"a.ali\": not present; ignored\n"
                 "\"a.ads\": not present; ignored\n"
                 "b (spec) <-- a (spec)\n");
}

TEST_F(Binde_Order_File, CycleClosedByTheOrderFile) {
  Read({Spec("a"), Spec("b", "", W("a"))});
  // The file asks for b before a, while b's with clause needs a before b, so the forced link
  // closes a cycle of two.
  Order_File("b (spec)\na (spec)\n");
  Opt::Zero_Formatting = true;
  EXPECT_EQ(Run(), "circularity");
  EXPECT_EQ(Binderr::Errors_Detected, 1);
  EXPECT_NE(Out.find("error: elaboration circularity detected\n"), std::string::npos);
  EXPECT_NE(Out.find("info:       reason: forced by -f switch\n"), std::string::npos) << Out;
}

// One line of a circularity report as it appears in Out, with its prefix and line ending.
std::string Info(const std::string &Text) { return "info:  " + Text + "\n"; }

TEST_F(Binde_Test, CircularityThroughElaborate) {
  Read({Pkg("a", W("b", "E")), Pkg("b", W("a", "E"))});
  EXPECT_EQ(Run(), "circularity");
  EXPECT_EQ(Binderr::Errors_Detected, 1);
  // Zero_Formatting is off here, so a blank line without the prefix follows each link.
  EXPECT_EQ(Out, "error: elaboration circularity detected\n" +
                     Info("  \"b (body)\" must be elaborated before \"a (body)\"") +
                     Info("     reason: pragma Elaborate in unit \"a (body)\"") + "\n" +
                     Info("  \"a (body)\" must be elaborated before \"b (body)\"") +
                     Info("     reason: pragma Elaborate in unit \"b (body)\"") + "\n");
}

TEST_F(Binde_Test, CircularityThroughElaborateAllShowsTheChain) {
  // u's body has Elaborate_All for x, x withs y, y's body has Elaborate for u.
  Read({Pkg("u", W("x", "EA")), Spec("x", "", W("y")), Pkg("y", W("u", "E"))});
  Opt::Zero_Formatting = true;
  EXPECT_EQ(Run(), "circularity");
  EXPECT_TRUE(Binde::Elab_New::Illegal_Elab_All);
  EXPECT_EQ(Out, "error: elaboration circularity detected\n" +
                     Info("  \"y (body)\" must be elaborated before \"u (body)\"") +
                     Info("     reason: pragma Elaborate_All in unit \"u (body)\"") +
                     Info("        \"y (body)\"") +
                     Info("           must be elaborated along with its spec:") +
                     Info("        \"y (spec)\"") + Info("           which is withed by:") +
                     Info("        \"x (spec)\"") + Info("           which is withed by:") +
                     Info("        \"u (body)\"") +
                     Info("  \"u (body)\" must be elaborated before \"y (body)\"") +
                     Info("     reason: pragma Elaborate in unit \"y (body)\""));
}

TEST_F(Binde_Test, ElaborateAllInsideOneComponentRunsTheOldAlgorithm) {
  // a's body has Elaborate_All for b, and b's body withs a: b needs a's body.
  Read({Pkg("a", W("b", "EA")), Pkg("b", W("a"))});
  EXPECT_EQ(Run(), "circularity");
  // Run() clears this flag before it starts, so it was set while ordering this partition.
  EXPECT_TRUE(Binde::Elab_New::Illegal_Elab_All);
  EXPECT_NE(Out.find("reason: pragma Elaborate_All in unit \"a (body)\""), std::string::npos);
}

TEST_F(Binde_Test, UnitMissingFromAnElaborateAllClosureIsFatal) {
  Read({Pkg("u", W("pkg.child", "EA")), Spec("pkg.child", "", W("gone_unit"))});
  Debug::Debug_Flag_P = true;
  // The run ends the process with code 4, so it has to happen in a child. The special output is
  // cancelled there because the message would otherwise go into Out, where the death test, which
  // reads standard error, could not see it.
  EXPECT_EXIT(
      {
        Output::Cancel_Special_Output();
        Run();
      },
      ::testing::ExitedWithCode(4),
              "could not find unit Gone_Unit needed by Pkg.child \\(Spec\\)");
}

// ---------------------------------------------------------------------------
// The index of ready units against the plain scan of the No_Pred list.

std::vector<File> Random_Partition(std::mt19937 &G, int Packages) {
  // Gives a number from 0 to N - 1; N must be positive, since it is the divisor.
  auto Pick = [&](int N) { return static_cast<int>(G() % static_cast<unsigned>(N)); };
  std::vector<File> Files;
  static const char *const Kinds[] = {"", "", "", "E", "EA", "AD", "ED"};
  static const char *const Unit_Flags[] = {"", "", "", "", "PU", "PR", "EB", "BD"};
  // The number at the end keeps the names distinct. The various prefixes mix predefined and
  // internal units, names that differ only after a long common part, and names with bytes outside
  // ASCII, all of which put the comparison of names to work.
  std::vector<std::string> Names;
  for (int J = 0; J < Packages; ++J)
    Names.push_back((Pick(10) == 0   ? "ada.u"
                     : Pick(10) == 0 ? "zorv.u"
                     : Pick(6) == 0  ? "a_long_common_prefix.u"
                     : Pick(8) == 0  ? "\xc3\xa9t\xc3\xa9.u"
                                     : "u") +
                    std::to_string(J));
  for (int J = 0; J < Packages; ++J) {
    std::string Spec_Withs, Body_Withs;
    // The limit is drawn again on each pass, so short lists are more likely than long ones. A spec
    // withs only packages with a lower number, so the with clauses of specs cannot form a cycle by
    // themselves.
    for (int K = 0; K < Pick(4); ++K) {
      const int T = Pick(Packages);
      if (T < J)
        Spec_Withs += W(Names[static_cast<size_t>(T)], "", 's', Pick(10) == 0 ? 'Y' : 'W');
    }
    // A body may with any package but its own, in both directions, which is where circular
    // partitions come from. The same package can be drawn twice.
    for (int K = 0; K < Pick(5); ++K) {
      const int T = Pick(Packages);
      if (T != J)
        Body_Withs += W(Names[static_cast<size_t>(T)], Kinds[Pick(7)]);
    }
    const std::string Flags = Unit_Flags[Pick(8)];
    // About one package in four has no body. EB is dropped for it, since there would be no body to
    // keep next to the spec.
    if (Pick(4) == 0)
      Files.push_back({Names[static_cast<size_t>(J)] + ".ali",
                       U(Names[static_cast<size_t>(J)], 's', Flags == "EB" ? "" : Flags) +
                           Spec_Withs});
    else
      Files.push_back({Names[static_cast<size_t>(J)] + ".ali",
                       U(Names[static_cast<size_t>(J)], 'b') + Body_Withs +
                           U(Names[static_cast<size_t>(J)], 's', Flags) + Spec_Withs});
  }
  // Shuffled so that unit numbers do not follow the package numbers and a choice that leaned on
  // the reading order would show.
  std::shuffle(Files.begin(), Files.end(), G);
  return Files;
}

TEST_F(Binde_Test, IndexedChoiceEqualsThePlainScan) {
  std::mt19937 G(17);
  // Both counts are checked at the end, so a change to the generator that made nearly every
  // partition circular, or hardly any, would not pass unnoticed.
  int Ordered = 0, Circular = 0;
  for (int Round = 0; Round < 600; ++Round) {
    const std::vector<File> Files = Random_Partition(G, 2 + Round % 40);
    // The three switches repeat every 3, 5 and 7 rounds. These numbers share no factor, so each
    // combination comes up within 105 rounds; in round 52 all three are on.
    const bool Pess = Round % 3 == 1;
    const bool Older = Round % 5 == 2;
    const bool Old = Round % 7 == 3;
    std::string Results[2], Outputs[2];
    // The same partition is ordered twice, through the index and then by the plain scan. It is
    // read again each time because a run changes the unit tables, and the error counts and Out are
    // reset so that the second run starts just like the first.
    for (int Linear = 0; Linear < 2; ++Linear) {
      Read(Files);
      Binderr::Initialize_Binderr();
      Opt::Pessimistic_Elab_Order = Pess;
      Ali::Dynamic_Elaboration_Checks_Specified = true;
      Debug::Debug_Flag_O = Older;
      Debug::Debug_Flag_P = Old;
      Binde::Force_Linear_Choice = Linear == 1;
      Out.clear();
      Results[Linear] = Run();
      Outputs[Linear] = Out;
    }
    SCOPED_TRACE("round " + std::to_string(Round));
    ASSERT_EQ(Results[0], Results[1]);
    // The messages must agree as well, so for a circular partition both ways have to report the
    // same cycle and not merely find one.
    ASSERT_EQ(Outputs[0], Outputs[1]);
    (Results[0] == "circularity" ? Circular : Ordered) += 1;
  }
  // Both kinds of outcome were compared.
  EXPECT_GT(Ordered, 100);
  EXPECT_GT(Circular, 20);
}

} // namespace
