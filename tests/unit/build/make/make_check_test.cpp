// The up-to-date check of one unit, decided on its facts: what was read
// of the library information file, the stamps, the switches, and the
// answers of the look-ups that it asks for only when it reaches them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "build/make/make_check.hpp"
#include "core/namet.hpp"

namespace {

using Make::Unit_Status;
using Types::File_Name_Type;
using Types::No_File;

// A library information file for p.adb, with the switches -O2 and -g.
std::string Library_Info(std::string_view Version = "ZORV Lib v7", std::string_view Flags = "ZX",
                         bool Own_Dependency = true) {
  // With the defaults the text is a version line, the two switch lines -O2 and -g, a "P ZX" line,
  // and the unit line for p.adb. The Flags argument goes on the P line, which is how the rows add
  // "CE" or "NO".
  std::string T = "V \"" + std::string(Version) + "\"\nA -O2\nA -g\nP " + std::string(Flags) +
                  "\nRN\nU p%b p.adb 11223344 EE\n";
  // Without this line the unit has no dependency on its own source, and the check is expected to
  // answer Badly_Formatted.
  if (Own_Dependency)
    T += "D p.adb 20210304050607 a0b1c2d3\n";
  return T + Types::EOF_Char;
}

// The defaults describe a unit that is up to date, so a row names just the facts that it changes
// and the verdict that follows. A new field needs a default that keeps the first row up to date.
struct Check_Case {
  const char *Name;
  std::optional<std::string> Text = Library_Info(); // none: the read refused it
  bool Lib_File_Found = true;
  // One second before the Lib_Stamp set in the loop. That order matters just when Text is empty:
  // the row "newer than its object" then gets Lib_File_Newer, while the first row, with the same
  // stamps and a text, is up to date.
  const char *Obj_Stamp = "20210304050608";
  bool Check_Semantics = false;
  const char *Source = "p.adb";
  bool Check_Switches = false;
  std::vector<std::string> Switches = {"-O2", "-g"};
  const char *Modified = nullptr;
  const char *New_Spec = nullptr;
  Make::Object_Directory_Status Directory = Make::Object_Directory_Status::Accepted;
  Unit_Status Expected = Unit_Status::Up_To_Date;
  // S stands for the switches, M for the modified source, N for the new spec and O for the object
  // directory. The default has no S because Check_Switches is off.
  std::string Asked = "MNO"; // the look-ups made, in order
};

// A null name in a row means that the look-up finds nothing, which the check receives as No_File.
File_Name_Type File(const char *Name) {
  return Name == nullptr ? No_File : Namet::Name_Find(Name);
}

// Asked proves where the check stopped as well as what it decided. An old version with
// Check_Switches on gives "", so the version is judged before the switches are fetched; a changed
// source gives "M", so the new spec is not looked for. The object directory comes last, and its
// two refusals therefore still show the full "MNO".
TEST(MakeCheckUnit, EachFactDecidesInItsTurn) {
  using Make::Object_Directory_Status;
  const Check_Case Cases[] = {
      {.Name = "up to date"},
      {.Name = "switches the same", .Check_Switches = true, .Asked = "SMNO"},
      {.Name = "not found", .Text = std::nullopt, .Lib_File_Found = false,
       .Expected = Unit_Status::Lib_File_Missing, .Asked = ""},
      {.Name = "no object", .Text = std::nullopt, .Obj_Stamp = "              ",
       .Expected = Unit_Status::Object_Missing, .Asked = ""},
      {.Name = "newer than its object", .Text = std::nullopt,
       .Expected = Unit_Status::Lib_File_Newer, .Asked = ""},
      {.Name = "not scanned", .Text = std::string("garbage\n") + Types::EOF_Char,
       .Check_Switches = true, .Expected = Unit_Status::Badly_Formatted, .Asked = ""},
      {.Name = "cut short", .Text = Library_Info("ZORV Lib v7", "ZX", false),
       .Expected = Unit_Status::Badly_Formatted, .Asked = ""},
      {.Name = "old version", .Text = Library_Info("ZORV Lib v6"), .Check_Switches = true,
       .Expected = Unit_Status::Old_Version, .Asked = ""},
      {.Name = "errors", .Text = Library_Info("ZORV Lib v7", "CE ZX"),
       .Expected = Unit_Status::Compile_Errors, .Asked = ""},
      {.Name = "without object", .Text = Library_Info("ZORV Lib v7", "NO ZX"),
       .Expected = Unit_Status::No_Object, .Asked = ""},
      {.Name = "without object, semantics only", .Text = Library_Info("ZORV Lib v7", "NO ZX"),
       .Check_Semantics = true},
      {.Name = "other source", .Check_Semantics = true, .Source = "q.adb",
       .Expected = Unit_Status::Other_Source, .Asked = ""},
      {.Name = "switch not recorded", .Check_Switches = true, .Switches = {"-O2", "-zorvp"},
       .Expected = Unit_Status::Switch_Mismatch, .Asked = "S"},
      {.Name = "switch recorded", .Switches = {"-O2", "-zorvp"}}, // not under -s
      {.Name = "a switch less", .Check_Switches = true, .Switches = {"-O2"},
       .Expected = Unit_Status::Different_Number_Of_Switches, .Asked = "S"},
      {.Name = "source changed", .Modified = "q.ads", .Expected = Unit_Status::Source_Changed,
       .Asked = "M"},
      {.Name = "new spec", .New_Spec = "p.ads", .Expected = Unit_Status::New_Spec,
       .Asked = "MN"},
      {.Name = "foreign sources", .Directory = Object_Directory_Status::Foreign_Sources,
       .Expected = Unit_Status::Foreign_Sources},
      {.Name = "wrong directory", .Directory = Object_Directory_Status::Wrong_Directory,
       .Expected = Unit_Status::Wrong_Object_Directory},
  };
  for (const Check_Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each row reads p.ali afresh, so the tables must not keep what the row before left in them.
    Ali::Initialize_ALI();
    Make::Unit_Facts Facts;
    Facts.Lib_File = Namet::Name_Find("p.ali");
    Facts.Lib_File_Found = C.Lib_File_Found;
    // A null pointer tells the check that the read was refused. Otherwise it points into the row
    // itself, which outlives the call.
    Facts.Text = C.Text ? &*C.Text : nullptr;
    Facts.Lib_Stamp = Types::Time_Stamp_Type("20210304050609");
    Facts.Obj_Stamp = Types::Time_Stamp_Type(C.Obj_Stamp);
    Facts.Check_Semantics = C.Check_Semantics;
    Facts.Source = C.Source;
    Facts.Check_Switches = C.Check_Switches;

    // Declared inside the loop so that each row starts with an empty trace; the look-ups below
    // append to it through their reference captures.
    std::string Asked;
    Make::Unit_Queries Queries;
    Queries.Switches = [&] {
      Asked += 'S';
      return C.Switches;
    };
    Queries.Modified_Source = [&](Ali::ALI_Id A) {
      // By the time this look-up is made the information file has been scanned, so there must be
      // an entry to hand over.
      EXPECT_NE(A, Ali::No_ALI_Id);
      Asked += 'M';
      return File(C.Modified);
    };
    Queries.New_Spec = [&](Ali::ALI_Id) {
      Asked += 'N';
      return File(C.New_Spec);
    };
    Queries.Object_Directory = [&](Ali::ALI_Id) {
      Asked += 'O';
      return C.Directory;
    };

    const Make::Unit_Verdict V = Make::Check_Unit(Facts, Queries);
    EXPECT_EQ(V.Status, C.Expected);
    EXPECT_EQ(Asked, C.Asked);
    if (V.Status == Unit_Status::Up_To_Date) {
      // ASSERT rather than EXPECT, since the next line uses the identifier as an index into the
      // table.
      ASSERT_NE(V.ALI, Ali::No_ALI_Id);
      EXPECT_EQ(std::string(Namet::Name_Spelling(Ali::ALIs[V.ALI].Sfile)), "p.adb");
    }
    // V.File is compared just for the two verdicts that name a file. Looking the name up again
    // gives the same identifier, so the comparison needs no spelling.
    if (C.Expected == Unit_Status::Source_Changed) {
      EXPECT_EQ(V.File, File(C.Modified));
    }
    if (C.Expected == Unit_Status::New_Spec) {
      EXPECT_EQ(V.File, File(C.New_Spec));
    }
  }
}

// The recorded switches are -O2 and -g. Against -g and -O3, the first is found and the second is
// not, so the verdict names -O3.
TEST(MakeCheckUnit, SwitchVerdictsNameWhatDiffers) {
  Ali::Initialize_ALI();
  const std::string Text = Library_Info();
  Make::Unit_Facts Facts;
  Facts.Lib_File = Namet::Name_Find("p.ali");
  Facts.Lib_File_Found = true;
  Facts.Text = &Text;
  Facts.Check_Switches = true;
  // Switches is the one look-up filled in: both verdicts below are reached before the other three
  // would be asked.
  Make::Unit_Queries Queries;
  Queries.Switches = [] { return std::vector<std::string>{"-g", "-O3"}; };
  Make::Unit_Verdict V = Make::Check_Unit(Facts, Queries);
  EXPECT_EQ(V.Status, Unit_Status::Switch_Mismatch);
  EXPECT_EQ(V.Switch, "-O3");

  // The lists compared are kept for the trace of the verbose mode.
  Ali::Initialize_ALI();
  // Now nothing is missing, as -g is recorded, but one switch stands against two, so the number
  // decides.
  Queries.Switches = [] { return std::vector<std::string>{"-g"}; };
  V = Make::Check_Unit(Facts, Queries);
  EXPECT_EQ(V.Status, Unit_Status::Different_Number_Of_Switches);
  EXPECT_EQ(V.Recorded, (std::vector<std::string>{"-O2", "-g"}));
  EXPECT_EQ(V.To_Check, (std::vector<std::string>{"-g"}));
}

} // namespace
