// The configuration pragmas file of a project: its naming exceptions and
// naming schemes in the order of the closure, the default scheme, quoting
// of file names, its life from one compilation phase to the next, and the
// reading back with the toolset's own scanner of naming pragmas.

#include <algorithm>
#include <string>
#include <vector>

#include "paths/sfn_scan.hpp"
#include "prj_env_files_support.hpp"

namespace {

using namespace Env_Test;
using Prj::Project_Id;
using Prj::Source_Kind;
using Strings = std::vector<std::string>;

// The text expected for a project without Ada. Compared with Block, Dot_Replacement stands before
// Casing and the columns are aligned differently, so the two texts are not interchangeable in a
// comparison, although the scanner reads the same two patterns from both.
const std::string Default_Block = "pragma Source_File_Name_Project\n"
                                  "   (Spec_File_Name  => \"*.ads\",\n"
                                  "    Dot_Replacement => \"-\",\n"
                                  "    Casing          => lowercase);\n"
                                  "pragma Source_File_Name_Project\n"
                                  "   (Body_File_Name  => \"*.adb\",\n"
                                  "    Dot_Replacement => \"-\",\n"
                                  "    Casing          => lowercase);\n";

// The block of a naming scheme, as the file holds it.
std::string Block(const std::string &Spec, const std::string &Body, const std::string &Dot,
                  const std::string &Casing = "lowercase", const std::string &Sep = "") {
  std::string R;
  auto Part = [&](const std::string &Head, const std::string &Suffix) {
    R += "pragma Source_File_Name_Project\n";
    R += Head + "\"*" + Suffix + "\",\n";
    R += "   Casing          => " + Casing + ",\n";
    R += "   Dot_Replacement => \"" + Dot + "\");\n";
  };
  Part("  (Spec_File_Name  => ", Spec);
  Part("  (Body_File_Name  => ", Body);
  if (!Sep.empty())
    Part("  (Subunit_File_Name  => ", Sep);
  return R;
}

// Checks the configuration file in two ways: File_Of returns its exact text, and Scanned shows
// what the toolset's scanner makes of such a text. Comparing both catches a layout that matches
// the expected text but reads back differently.
class Pragmas : public Env_Files_Test {
protected:
  // The file made for P, checked to be a new private temporary file that
  // the project records (and not the tree's list of temporary files).
  std::string File_Of(Model &M, Project_Id P) {
    Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
    // These checks are EXPECT and not ASSERT because a gtest ASSERT returns without a value, which
    // a function returning a string cannot do. After a failure the text is still read and
    // returned.
    EXPECT_TRUE(P->Config_Checked);
    EXPECT_TRUE(P->Config_File_Temp);
    const std::string Path = Text(P->Config_File_Name);
    EXPECT_EQ(fs::path(Path).parent_path(), Root / "tmp");
    // Only the owner may read and write the file.
    EXPECT_EQ(Mode_Of(Path), 0600u);
    EXPECT_TRUE(Recorded(M).empty());
    return Read(Path);
  }

  // What the scanner of naming pragmas reads from a text, one line per
  // pragma.
  static Strings Scanned(const std::string &Text) {
    Strings R;
    Sfn_Scan::Scan_SFN_Pragmas(
        Text,
        [&](char Typ, std::string_view U, std::string_view File, int Index) {
          R.push_back(std::string(1, Typ) + " " + std::string(U) + " [" + std::string(File) + "] " +
                      std::to_string(Index));
        },
        [&](std::string_view Pat, char Typ, std::string_view Dot, char Cas) {
          R.push_back(std::string(1, Typ) + " [" + std::string(Pat) + "] [" + std::string(Dot) +
                      "] " + Cas);
        });
    return R;
  }

  static void Naming(Prj::Language_Ptr L, const char *Spec, const char *Body, const char *Dot,
                     const char *Sep = nullptr,
                     Casing::Casing_Type C = Casing::Casing_Type::All_Lower_Case) {
    Prj::Lang_Naming_Data &Nd = L->Config.Naming_Data;
    Nd.Spec_Suffix = F(Spec);
    Nd.Body_Suffix = F(Body);
    Nd.Separate_Suffix = F(Sep != nullptr ? Sep : Body);
    Nd.Dot_Replacement = F(Dot);
    Nd.Casing = C;
  }
};

TEST_F(Pragmas, WithoutAdaTheDefaultSchemeWithAdaItsOwnScheme) {
  {
    Model M;
    const Project_Id P = M.Project("p");
    M.Source(P, Model::Language(P, "c"), "p.c");
    // A project with only another language still gets a file, holding the default scheme.
    EXPECT_EQ(File_Of(M, P), Default_Block);
    EXPECT_EQ(Scanned(Default_Block), (Strings{"s [*.ads] [-] l", "b [*.adb] [-] l"}));
  }
  Model M;
  const Project_Id P = M.Project("p");
  M.Unit("p", M.Source(P, Ada(P), "p.adb"));
  EXPECT_EQ(File_Of(M, P), Block(".ads", ".adb", "-"));
}

// Each project in the order A, B, C, D gives first its exceptions and then its scheme. B has the
// same scheme as A, so no second block follows its exception; D differs from A in one suffix,
// which is enough for a block of its own.
TEST_F(Pragmas, ExceptionsAndSchemesInClosureOrderEachSchemeOnce) {
  Model M;
  const Project_Id A = M.Project("a"); // imports B and C
  const Project_Id B = M.Project("b");
  const Project_Id C = M.Project("c");
  const Project_Id D = M.Project("d"); // imported by C: differs in its spec suffix only
  Model::Import(A, B);
  Model::Import(A, C);
  Model::Import(C, D);
  const Prj::Language_Ptr LA = Ada(A), LB = Ada(B), LC = Ada(C), LD = Ada(D);
  Naming(LC, ".ads", ".adb", "__", ".sep", Casing::Casing_Type::Mixed_Case);
  Naming(LD, ".1.ada", ".adb", "-");
  // A: a multi-unit source and a naming exception; others that need none.
  const Prj::Source_Id Multi = M.Source(A, LA, "multi.ada", Source_Kind::Impl, 3);
  M.Unit("first", Multi);
  const Prj::Source_Id Exc = M.Source(A, LA, "Odd_Name.txt", Source_Kind::Spec);
  M.Unit("odd", Exc);
  Exc->Naming_Exception = Prj::Naming_Exception_Type::Yes;
  M.Unit("plain", M.Source(A, LA, "plain.adb"));
  const Prj::Source_Id Removed = M.Source(A, LA, "removed.ada", Source_Kind::Spec, 2);
  M.Unit("removed", Removed);
  Removed->Locally_Removed = true;
  M.Source(A, LA, "no_unit.ada", Source_Kind::Impl, 1);
  const Prj::Source_Id Inh = M.Source(B, LB, "b_file.ada", Source_Kind::Impl);
  M.Unit("b.child", Inh);
  // An inherited exception is written just like a direct one.
  Inh->Naming_Exception = Prj::Naming_Exception_Type::Inherited;
  const Prj::Source_Id Sep = M.Source(C, LC, "c_sub.ada", Source_Kind::Sep);
  M.Unit("c.sub", Sep);
  Sep->Naming_Exception = Prj::Naming_Exception_Type::Yes;
  M.Unit("d", M.Source(D, LD, "d.1.ada", Source_Kind::Spec));

  const std::string Expected =
      "pragma Source_File_Name_Project (first, Body_File_Name => \"multi.ada\", Index => 3);\n"
      "pragma Source_File_Name_Project (odd, Spec_File_Name => \"Odd_Name.txt\");\n" +
      Block(".ads", ".adb", "-") +
      "pragma Source_File_Name_Project (b.child, Body_File_Name => \"b_file.ada\");\n" +
      "pragma Source_File_Name_Project (c.sub, Body_File_Name => \"c_sub.ada\");\n" +
      Block(".ads", ".adb", "__", "MixedCase", ".sep") + Block(".1.ada", ".adb", "-");
  const std::string Text = File_Of(M, A);
  EXPECT_EQ(Text, Expected);
  EXPECT_EQ(Scanned(Text),
            (Strings{"b first [multi.ada] 3", "s odd [Odd_Name.txt] 0", "s [*.ads] [-] l",
                     "b [*.adb] [-] l", "b b.child [b_file.ada] 0", "b c.sub [c_sub.ada] 0",
                     "s [*.ads] [__] m", "b [*.adb] [__] m", "u [*.sep] [__] m",
                     "s [*.1.ada] [-] l", "b [*.adb] [-] l"}));
}

TEST_F(Pragmas, AggregatedProjectsAreWalkedToo) {
  Model M;
  // G has no language itself. The walk has to reach X through the aggregation, or the default
  // scheme would be written in place of X's.
  const Project_Id G = M.Project("g", Prj::Project_Qualifier::Aggregate);
  const Project_Id X = M.Aggregated(G, "x");
  Naming(Ada(X), ".spec", ".body", ".");
  M.Unit("x", M.Source(X, X->Languages, "x.body"));
  EXPECT_EQ(File_Of(M, G), Block(".spec", ".body", "."));
}

TEST_F(Pragmas, FileNamesAreQuotedSoThatNoNameInjectsPragmas) {
  Model M;
  const Project_Id P = M.Project("p");
  const Prj::Language_Ptr L = Ada(P);
  // The dot replacement is itself a quote, so the quoting of the scheme's strings is tested along
  // with that of the file name.
  Naming(L, ".ads", ".adb", "\"");
  const std::string Evil = "x.ads\"); pragma Restrictions (No_Tasking); --\"";
  const Prj::Source_Id S = M.Source(P, L, Evil, Source_Kind::Spec);
  M.Unit("pkg", S);
  S->Naming_Exception = Prj::Naming_Exception_Type::Yes;
  const std::string Text = File_Of(M, P);
  // Each quote in the name is doubled, so it cannot end the string early. The three quotes at the
  // end are the doubled last quote of the name followed by the closing one.
  EXPECT_EQ(Text.substr(0, Text.find('\n')),
            "pragma Source_File_Name_Project (pkg, Spec_File_Name => "
            "\"x.ads\"\"); pragma Restrictions (No_Tasking); --\"\"\");");
  EXPECT_EQ(Scanned(Text),
            (Strings{"s pkg [" + Evil + "] 0", "s [*.ads] [\"] l", "b [*.adb] [\"] l"}));
}

// Doubling quotes does not help here: a unit name stands outside any string, and a string literal
// cannot run over a line end. Creation therefore throws with a message naming the culprit.
TEST_F(Pragmas, NamesThatCannotStandInThePragmasAreRefused) {
  struct Row {
    const char *Unit, *File, *Message;
  };
  const Row Rows[] = {
      {"pkg); pragma X (y", "pkg.ads",
       "invalid unit name \"pkg); pragma X (y\" in a naming exception"},
      {"pkg", "two\nlines.ads",
       "file name \"two\nlines.ads\" cannot be written in a configuration pragmas file"},
  };
  for (const Row &R : Rows) {
    Model M;
    const Project_Id P = M.Project("p");
    const Prj::Source_Id S = M.Source(P, Ada(P), R.File, Source_Kind::Spec);
    M.Unit(R.Unit, S);
    S->Naming_Exception = Prj::Naming_Exception_Type::Yes;
    try {
      Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
      ADD_FAILURE() << R.Unit;
    } catch (const Failure &E) {
      EXPECT_STREQ(E.what(), R.Message);
    }
    // A refused creation must not count as done, and it leaves no partial file behind.
    EXPECT_FALSE(P->Config_Checked);
    EXPECT_TRUE(Temp_Files().empty());
  }
}

TEST_F(Pragmas, MadeOncePerPhaseAndAgainAfterTheFilesOfThePhaseAreDeleted) {
  Model M;
  const Project_Id P = M.Project("p");
  M.Unit("p", M.Source(P, Ada(P), "p.adb"));
  Opt::Verbose_Mode = true;
  testing::internal::CaptureStdout();
  Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
  const Types::Path_Name_Type First = P->Config_File_Name;
  // The second call in the same phase keeps the file name and prints nothing more.
  Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
  const std::string Out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(P->Config_File_Name, First);
  // Once, after the line of the temporary directory (shown once per run).
  const std::string Line = "Created configuration file \"" + Text(First) + "\"\n";
  // Compares the end of the output only. The min keeps the start within the text when Out is
  // shorter than Line; the unsigned subtraction would otherwise wrap and substr would throw.
  EXPECT_EQ(Out.substr(Out.size() - std::min(Out.size(), Line.size())), Line);
  // First and last occurrence are the same, so the message came once and not twice.
  EXPECT_EQ(Out.find("Created"), Out.rfind("Created"));
  EXPECT_EQ(Temp_Files().size(), 1u);

  // Deleting the files also clears Config_Checked. If it stayed set, the next phase would go on
  // with the name of a file that is gone.
  Prj::Delete_Temp_Config_Files(M.Tree);
  EXPECT_FALSE(P->Config_Checked);
  EXPECT_TRUE(Temp_Files().empty());
  testing::internal::CaptureStdout();
  Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(P->Config_Checked);
  EXPECT_NE(P->Config_File_Name, Types::No_Path);
  EXPECT_EQ(Read(P->Config_File_Name), Block(".ads", ".adb", "-"));
}

TEST_F(Pragmas, HighVerbosityEchoesTheTextAndTracesTheProjects) {
  Model M;
  const Project_Id P = M.Project("p");
  const Project_Id C = M.Project("c");
  Model::Import(P, C);
  M.Unit("p", M.Source(P, Ada(P), "p.adb"));
  M.Source(C, Model::Language(C, "c"), "c.c");
  Prj::Current_Verbosity = Prj::Verbosity::High;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Prj::Env::Create_Config_Pragmas_File(P, M.Tree);
  const std::string Err = testing::internal::GetCapturedStderr();
  const std::string Out = testing::internal::GetCapturedStdout();
  // The trace goes to stderr in closure order; the last line belongs to c, which has no Ada.
  EXPECT_EQ(Err, "Checking project file: \"p\"\nChecking project file: \"c\"\n"
                 "Languages does not contain Ada, nothing to do\n");
  // Standard output holds exactly the text of the file. The project c adds nothing, and the
  // default scheme is not added because p has Ada.
  EXPECT_EQ(Out, Block(".ads", ".adb", "-"));
}

} // namespace
