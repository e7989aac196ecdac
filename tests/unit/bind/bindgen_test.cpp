// The bound main program on partitions that the stand-in compiler cannot
// make: statements longer than any line buffer, many units, interrupt and
// dispatching pragmas, the order of many units' linker options, and the
// entries that the list's readers could not take back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bindgen.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;

namespace {

// Feeds library information text to the reader, writes the bound program into a directory of its
// own, and checks the lines of the result. A test calls Scan() for each file, fills Order by
// Table_Order() or by hand, sets its switches, and calls Generate(). The members are public
// because Scan_Finalized(), a free function, fills Order too.
class Bindgen_Test : public ::testing::Test {
public:
  fs::path Saved_Dir;
  std::vector<Ali::Unit_Id> Order;

  void SetUp() override {
    Saved_Dir = fs::current_path();
    const fs::path Dir = fs::path(ZORV_TEST_BINARY_DIR) / "bindgen";
    // Starts from an empty directory, so bound files or temporaries of an earlier test cannot be
    // taken for those of this one.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // The bound files are written and read under a relative name, so the current directory decides
    // where they go.
    fs::current_path(Dir);
    Bindgen::Initialize();
    Ali::Initialize_ALI();
    // These values are global and shared by the tests in this program. A switch that is not set
    // here has to be put back by the test that changes it.
    Ali::Cumulative_Restrictions = Rident::No_Restrictions;
    Ali::Initialize_Scalars_Used = false;
    Opt::Sec_Stack_Used = false;
    Opt::Bind_Main_Program = true;
    Opt::No_Stdlib = false;
  }
  // Leaves the test directory, which the next SetUp() removes.
  void TearDown() override { fs::current_path(Saved_Dir); }

  // Reads Text as the library information file Afile.
  void Scan(const std::string &Afile, const std::string &Text) {
    // The text is given the end-of-file character as its last character. A failed assertion leaves
    // only this helper, and the test itself goes on.
    ASSERT_NE(Ali::Scan_ALI(Namet::Name_Find(Afile), Text + "\x1a", false, true), Ali::No_ALI_Id)
        << Text;
  }

  // The elaboration order: every unit in table order.
  void Table_Order() {
    Order.clear();
    for (Ali::Unit_Id U = Ali::Units.First; U <= Ali::Units.Last(); ++U) {
      // Positions count from 1, so for files read one after another the first unit has position 1
      // and Order holds the unit numbers ascending.
      Ali::Units[U].Elab_Position = static_cast<Types::Nat>(Order.size() + 1);
      Order.push_back(U);
    }
  }

  // Writes the bound program and, when the stand-in compiler is staged,
  // compiles its body: the stand-in takes only the lines the binder may
  // write.
  std::vector<std::string> Generate() {
    Bindgen::Gen_Output_File("b~t.adb", Order);
    const std::string Ruz = std::string(ZORV_STAGE_DIR) + "/bin/ruz";
    // The compile step is skipped when nothing is staged, so a pass without the stage says nothing
    // about whether the body is accepted.
    if (fs::exists(Ruz)) {
      const std::vector<std::string> Argv{Ruz, "-c", "-zorvA", "-zorvWb", "-zorviw", "-zorvws",
                                          (fs::current_path() / "b~t.adb").string()};
      const Os::Run_Result R = Os::Run_Process(Ruz, Argv, Os::Process_Options{});
      // Does not end the test: the lines are still returned, so the checks on the text can show
      // what was written.
      EXPECT_TRUE(R.Start && R.Wait.Status.Success()) << "the stand-in refuses the bound body";
    }
    std::ifstream F("b~t.adb");
    std::vector<std::string> Lines;
    for (std::string L; std::getline(F, L);)
      Lines.push_back(L);
    return Lines;
  }

  // Compares whole lines, so indentation and trailing text have to match exactly.
  static bool Has(const std::vector<std::string> &Lines, const std::string &L) {
    for (const std::string &X : Lines)
      if (X == L)
        return true;
    return false;
  }

  // The entries of the object and option list.
  static std::vector<std::string> List(const std::vector<std::string> &Lines) {
    std::vector<std::string> R;
    bool In = false;
    for (const std::string &L : Lines) {
      if (L == "--  END Object file/option list   ")
        break;
      // Eight characters of comment lead are cut off: "   --   -lzorv" gives "-lzorv". A line
      // inside the list that was shorter than that would throw.
      if (In)
        R.push_back(L.substr(8));
      // Tested after the entry is taken, so the BEGIN line itself does not become an entry.
      if (L == "--  BEGIN Object file/option list")
        In = true;
    }
    return R;
  }
};

const std::string Head = "V \"ZORV Lib v7\"\nM P W=b\nP\nRN\n";

TEST_F(Bindgen_Test, StatementsLongerThanTheBufferAreWrittenWhole) {
  std::string Name;
  // Grows as "a", "a.a", "a.a.a" and so on, up to 1201 characters.
  while (Name.size() < 1200)
    Name += Name.empty() ? "a" : ".a";
  Scan("main.ali", Head + "U main%b main.adb 00000000 NE SU\nW " + Name + "%s x.ads x.ali\n");
  Scan("x.ali", "V \"ZORV Lib v7\"\nP\nRN\nU " + Name + "%s x.ads 00000000 EE PK\n");
  Table_Order();
  const std::vector<std::string> Lines = Generate();
  std::string Link = Name;
  // Turns "a.a" into "a__a" for the linker name. The search goes on two characters further, past
  // the underscores just put in.
  for (size_t J = Link.find('.'); J != std::string::npos; J = Link.find('.', J + 2))
    Link.replace(J, 1, "__");
  EXPECT_TRUE(Has(Lines, "   E2 : Short_Integer; pragma Import (Ada, E2, \"" + Link + "_E\");"));
  std::string Call = Name;
  // Makes the first letter of each component upper case, "a.a" into "A.A", as the elaboration call
  // writes it.
  for (size_t J = 0; J < Call.size(); ++J)
    Call[J] = J == 0 || Call[J - 1] == '.' ? 'A' : Call[J];
  EXPECT_TRUE(Has(Lines, "      " + Call + "'Elab_Spec;"));
}

TEST_F(Bindgen_Test, UnitNumbersArePaddedByTheNumberOfUnits) {
  std::string Text = Head + "U main%b main.adb 00000000 NE SU\n";
  // With main this makes 120 units, so numbers take three digits. Main is unit 1, which puts u6 at
  // unit 7 and gives E007.
  for (int J = 1; J < 120; ++J)
    Text += "U u" + std::to_string(J) + "%s u.ads 00000000 EE PK\n";
  Scan("main.ali", Text);
  Table_Order();
  const std::vector<std::string> Lines = Generate();
  EXPECT_TRUE(Has(Lines, "   E007 : Short_Integer; pragma Import (Ada, E007, \"u6_E\");"));
  EXPECT_TRUE(Has(Lines, "   E045 : Short_Integer; pragma Import (Ada, E045, \"u44_E\");"));
  EXPECT_TRUE(Has(Lines, "   E120 : Short_Integer; pragma Import (Ada, E120, \"u119_E\");"));
}

TEST_F(Bindgen_Test, InterruptStatesAndDispatchingPoliciesFillTheirStrings) {
  Scan("main.ali", Head + "I 3 s 12\nS R 2 4 20\nU main%b main.adb 00000000 NE SU\n");
  Table_Order();
  const std::vector<std::string> Lines = Generate();
  // The S line gives R for priorities 2 to 4. The string starts at priority 0, the gap before the
  // range is filled with F, and its length is 5.
  EXPECT_TRUE(Has(Lines, "   Local_Priority_Specific_Dispatching : constant String := \"FFRRR\";"));
  // Likewise the state of interrupt 3 lands in the fourth character, and the interrupts before it,
  // which have no state given, are filled with n.
  EXPECT_TRUE(Has(Lines, "   Local_Interrupt_States : constant String := \"nnns\";"));
  EXPECT_TRUE(Has(Lines, "      Num_Specific_Dispatching := 5;"));
  EXPECT_TRUE(Has(Lines, "      Num_Interrupt_States := 4;"));
}

TEST_F(Bindgen_Test, LinkerOptionsOfLaterUnitsComeFirst) {
  std::string Text = Head + "U main%b main.adb 00000000 NE SU\n";
  for (int J = 1; J <= 40; ++J)
    Text += "U u" + std::to_string(J) + "%s u.ads 00000000 PK\nL \"-lu" + std::to_string(J) +
            "a\"\nL \"-lu" + std::to_string(J) + "b\"\n";
  Scan("main.ali", Text);
  Scan("s-extra.ali", "V \"ZORV Lib v7\"\nP\nRN\nU system.extra%s s-extra.ads 00000000 PK\n"
                      "L \"-lrt\"\n");
  Table_Order();
  // The elaboration order reversed for every other unit.
  for (Ali::Unit_Id U = 2; U < Ali::Units.Last(); ++U)
    Ali::Units[U].Elab_Position = static_cast<Types::Nat>(U % 2 == 0 ? 100 - U : U);
  // Unit 1 is main and uN is unit N + 1. Even units from 2 to 40 now have positions 98 down to 60
  // and odd ones from 3 to 41 keep their own number. So the options should start with u1 at
  // position 98, go on with u3 at 96, and end with u2 at position 3; table order would not pass.
  const std::vector<std::string> Entries = List(Generate());
  std::vector<std::string> Options;
  for (const std::string &E : Entries)
    if (E.rfind("-lu", 0) == 0)
      Options.push_back(E);
  // Forty units with two options each. The loop below steps through them in pairs and relies on
  // this count.
  ASSERT_EQ(Options.size(), 80u);
  // The run-time files' options follow the runtime library.
  ASSERT_GE(Entries.size(), 2u);
  EXPECT_EQ(Entries[Entries.size() - 2], "-lzorv");
  EXPECT_EQ(Entries.back(), "-lrt");
  // Larger than any position in use, so the first pair passes.
  Types::Nat Previous = 1000;
  for (size_t J = 0; J < Options.size(); J += 2) {
    // Cuts "-lu" and the closing letter off: "-lu12a" has six characters, so two are taken from
    // the fourth on, which gives "12".
    const std::string N = Options[J].substr(3, Options[J].size() - 4);
    EXPECT_EQ(Options[J + 1], "-lu" + N + "b") << "the options of one unit stay together, in order";
    const Types::Nat Position = Ali::Units[std::stoi(N) + 1].Elab_Position;
    EXPECT_LT(Position, Previous) << Options[J];
    Previous = Position;
  }
}

// The list's readers take each line whole: an entry of any length is one
// line, as long as the option it holds.
TEST_F(Bindgen_Test, ListEntriesOfAnyLengthAreWrittenWhole) {
  // An option of more than 3000 characters, far longer than a line of source would be.
  const std::string Option = "-Wl,--defsym=" + std::string(3000, 's') + "=0";
  Scan("main.ali", Head + "U main%b main.adb 00000000 NE SU\nL \"" + Option + "\"\n");
  Table_Order();
  const std::vector<std::string> Lines = Generate();
  // Checks the raw line as well as the list, so that an entry split over two lines could not pass.
  EXPECT_TRUE(Has(Lines, "   --   " + Option));
  const std::vector<std::string> Entries = List(Lines);
  EXPECT_NE(std::find(Entries.begin(), Entries.end(), Option), Entries.end());
}

// A main program whose package body has library-level finalization, with
// the restriction lines Restrictions, elaborated spec, body, main.
void Scan_Finalized(Bindgen_Test &T, const std::string &Restrictions = "") {
  T.Scan("main.ali", "V \"ZORV Lib v7\"\nM P W=b\nP\nRN\n" + Restrictions +
                         "U main%b main.adb 00000000 NE SU\nW p%s p.adb p.ali\n");
  T.Scan("p.ali", "V \"ZORV Lib v7\"\nP\nRN\nU p%b p.adb 00000000 EE PK PF\n"
                  "U p%s p.ads 00000000 EE PK\n");
  // Units are numbered as read: main is 1, the body of p is 2 and its spec is 3. The order is
  // therefore spec, body, main, and the counter E3 in the expected text is that of p's spec.
  T.Order = {3, 2, 1};
}

TEST_F(Bindgen_Test, LibraryLevelFinalizersAreRunInReverseOrder) {
  Scan_Finalized(*this);
  const std::vector<std::string> Lines = Generate();
  EXPECT_TRUE(Has(Lines, "with Ada.Exceptions;"));
  // A main program hands its finalizer to the run-time library through this access value; the
  // library test below expects a direct call instead.
  EXPECT_TRUE(Has(Lines, "      Finalize_Library_Objects := finalize_library'access;"));
  const std::vector<std::string> Expected = {
      "   procedure finalize_library is",
      "   begin",
      "      declare",
      "         procedure F1;",
      "         pragma Import (Ada, F1, \"p__finalize_body\");",
      "      begin",
      "         E3 := E3 - 1;",
      "         F1;",
      "      end;",
      "      declare",
      "         procedure Reraise_Library_Exception_If_Any;",
      "            pragma Import (Ada, Reraise_Library_Exception_If_Any, "
      "\"__zorv_reraise_library_exception_if_any\");",
      "      begin",
      "         Reraise_Library_Exception_If_Any;",
      "      end;",
      "   end finalize_library;",
      "",
      "   procedure adafinal is"};
  auto Start = std::find(Lines.begin(), Lines.end(), Expected.front());
  ASSERT_NE(Start, Lines.end());
  // The block is compared line by line from where its first line was found. The smaller of the two
  // lengths keeps the range inside Lines when the output ends early, and the comparison then fails
  // in the normal way.
  EXPECT_EQ(std::vector<std::string>(Start, Start + std::min<std::ptrdiff_t>(Lines.end() - Start, Expected.size())),
            Expected);
}

TEST_F(Bindgen_Test, ALibraryRunsItsFinalizersThroughItsFinalRoutine) {
  Opt::Bind_Main_Program = false;
  Opt::Bind_For_Library = true;
  Scan_Finalized(*this);
  const std::vector<std::string> Lines = Generate();
  // SetUp() does not reset Bind_For_Library, so it is put back here, before the first check.
  Opt::Bind_Main_Program = true;
  Opt::Bind_For_Library = false;
  // For a library the finalizer runs only when the counter has come down to zero; in the main
  // program above it is called right after the count, with no test.
  EXPECT_TRUE(Has(Lines, "         if E3 = 0 then"));
  EXPECT_TRUE(Has(Lines, "            F1;"));
  EXPECT_TRUE(Has(Lines, "      finalize_library;"));
  EXPECT_FALSE(Has(Lines, "      Finalize_Library_Objects := finalize_library'access;"));
}

TEST_F(Bindgen_Test, NoFinalizationLeavesOutEveryFinalRoutine) {
  Scan_Finalized(*this, "RR NO_FINALIZATION\n");
  const std::vector<std::string> Lines = Generate();
  // Generate() returns the body alone, and the final routine would be declared in the spec too, so
  // the spec is read separately.
  std::ifstream Spec("b~t.ads");
  std::stringstream Spec_Text;
  Spec_Text << Spec.rdbuf();
  EXPECT_EQ(Spec_Text.str().find("adafinal"), std::string::npos);
  for (const std::string &L : Lines) {
    EXPECT_EQ(L.find("finalize_library is"), std::string::npos) << L;
    EXPECT_EQ(L.find("adafinal"), std::string::npos) << L;
    EXPECT_EQ(L.find("      Initialize ("), std::string::npos) << L;
    EXPECT_NE(L, "      Finalize;");
  }
}

TEST_F(Bindgen_Test, SecondaryStackScalarsAndCasingOfTheCalls) {
  Opt::Default_Sec_Stack_Size = 4096;
  Opt::Initialize_Scalars_Mode1 = 'H';
  Opt::Initialize_Scalars_Mode2 = 'I';
  Scan("main.ali", "V \"ZORV Lib v7\"\nM P W=b\nP SS\nRN\nU main%b main.adb 00000000 NE SU\n"
                   "W p%s p.ads p.ali\n");
  Scan("p.ali", "V \"ZORV Lib v7\"\nP\nRN\nU p.q%s p-q.ads 00000000 EE PK IS IL\n");
  Table_Order();
  const std::vector<std::string> Lines = Generate();
  // Put back by hand, since SetUp() leaves these three as they are.
  Opt::Default_Sec_Stack_Size = -1;
  Opt::Initialize_Scalars_Mode1 = 'I';
  Opt::Initialize_Scalars_Mode2 = 'N';
  std::ifstream Spec("b~t.ads");
  std::stringstream Spec_Text;
  Spec_Text << Spec.rdbuf();
  // The with clauses must come in this order and right before the package itself.
  EXPECT_NE(Spec_Text.str().find("with System.Scalar_Values;\nwith System.Secondary_Stack;\npackage"),
            std::string::npos);
  // The scalar values and the stack size are set before the first elaboration call, so that the
  // elaboration code of p.q already runs with them. With the flags IS IL on its unit line the call
  // is in lower case, whereas the long name tested above, without them, gets capitals.
  const std::vector<std::string> Expected = {
      "      Runtime_Initialize (1);",
      "",
      "      System.Scalar_Values.Initialize ('H', 'I');",
      "",
      "      System.Secondary_Stack.Default_Secondary_Stack_Size := 4096;",
      "",
      "      Finalize_Library_Objects := null;",
      "",
      "      p.q'elab_spec;",
      "      E2 := E2 + 1;",
      "   end adainit;"};
  auto Start = std::find(Lines.begin(), Lines.end(), Expected.front());
  ASSERT_NE(Start, Lines.end());
  EXPECT_EQ(std::vector<std::string>(Start, Start + std::min<std::ptrdiff_t>(Lines.end() - Start, Expected.size())),
            Expected);
}

using Bindgen_Death_Test = Bindgen_Test;

// The pair of bound files an earlier run left ("old spec", "old body") is
// still there as it was.
void Expect_Earlier_Pair() {
  // A missing file leaves its line empty, so a deleted pair fails the comparison just as a
  // rewritten one does.
  std::ifstream Spec("b~t.ads"), Body("b~t.adb");
  std::string Spec_Line, Body_Line;
  std::getline(Spec, Spec_Line);
  std::getline(Body, Body_Line);
  EXPECT_EQ(Spec_Line, "old spec");
  EXPECT_EQ(Body_Line, "old body");
}

TEST_F(Bindgen_Death_Test, NoMultipleElaborationForbidsGuardedCalls) {
  Scan_Finalized(*this, "RR NO_MULTIPLE_ELABORATION\n");
  std::ofstream("b~t.ads") << "old spec\n";
  std::ofstream("b~t.adb") << "old body\n";
  Opt::Force_Checking_Of_Elaboration_Flags = true;
  // The refusal ends the process, so Generate() runs in a child. The child works in the same
  // directory, which is why the files can be checked from here afterwards.
  EXPECT_EXIT(Generate(), ::testing::ExitedWithCode(4),
              "-F \\(force elaboration checks\\) switch not allowed with restriction "
              "No_Multiple_Elaboration active");
  // Turned off again so that the second run gets as far as the check on the main program. SetUp()
  // does not reset this switch either.
  Opt::Force_Checking_Of_Elaboration_Flags = false;
  Opt::Bind_Main_Program = false;
  EXPECT_EXIT(Generate(), ::testing::ExitedWithCode(4),
              "non-Ada main program not allowed with restriction No_Multiple_Elaboration active");
  Opt::Bind_Main_Program = true;
  // Refused before anything is written: the earlier run's files stay.
  Expect_Earlier_Pair();
}

TEST_F(Bindgen_Death_Test, AnOptionTheListCannotHoldEndsTheRun) {
  // The reader takes {0A} as the character with that hexadecimal code, a line feed, so the option
  // would spread over two lines of a list that is read line by line.
  Scan("main.ali", Head + "U main%b main.adb 00000000 NE SU\nL \"-Wl,a{0A}b\"\n");
  Table_Order();
  std::ofstream("b~t.ads") << "old spec\n";
  std::ofstream("b~t.adb") << "old body\n";
  EXPECT_EXIT(Generate(), ::testing::ExitedWithCode(4), "holds a line break");
  // No truncated body: the earlier run's pair stays as it was, and no
  // temporary is left.
  Expect_Earlier_Pair();
  for (const auto &E : fs::directory_iterator("."))
    EXPECT_EQ(E.path().string().find(".tmp"), std::string::npos) << E.path();
}

TEST_F(Bindgen_Death_Test, BindEnvironmentKeysAndValuesHoldAtMost255Characters) {
  // Exactly 255 characters must be accepted for both key and value; the two calls below go one
  // over the limit, each for one of them.
  Bindgen::Set_Bind_Env(std::string(255, 'k'), std::string(255, 'v'));
  EXPECT_EXIT(Bindgen::Set_Bind_Env(std::string(256, 'k'), "v"), ::testing::ExitedWithCode(4),
              "bind environment key \"k+\" too long");
  EXPECT_EXIT(Bindgen::Set_Bind_Env("k", std::string(256, 'v')), ::testing::ExitedWithCode(4),
              "bind environment value \"v+\" too long");
}

} // namespace
