/*
 * Checks how a unit name becomes a file name. Fname::UF::Get_File_Name consults the Fmap tables
 * first, then explicit entries, then patterns: the user's in order of declaration, the defaults
 * last. Among patterns, one whose file exists is preferred; if none exists, the first usable
 * pattern supplies the name, or No_File is returned when failure is allowed. The tables are filled
 * directly or by Fname::SF from a zorv.adc file in the current directory. All this state is
 * process-wide, so the fixture resets it before and after each test and works inside a scratch
 * directory.
 */
#include "paths/fname_uf.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "paths/fmap.hpp"
#include "paths/fname_sf.hpp"
#include "paths/osint.hpp"
#include "paths/sfn_scan.hpp"

namespace fs = std::filesystem;
using Casing::Casing_Type;
using Fname::UF::Expected_Unit_Type;
using Fname::UF::Get_File_Name;

namespace {

Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }
std::string T(Types::Name_Id Id) { return Id == Types::No_File ? "<none>" : Namet::Get_Name_String(Id); }

// File name of a unit (spec or body by its suffix), as text.
std::string File_Of(std::string_view Unit, bool Subunit = false, bool May_Fail = false) {
  return T(Get_File_Name(N(Unit), Subunit, May_Fail));
}

// The naming tables fresh, and a scratch directory as the current
// directory, which is where sources are found.
class FnameUF : public ::testing::Test {
 protected:
  fs::path Dir;
  // Kept because the current directory belongs to the whole process.
  fs::path Old_Cwd;

  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("fname-uf-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    // Saved before the change below; TearDown goes back to it before the scratch directory is
    // removed.
    Old_Cwd = fs::current_path();
    fs::current_path(Dir);
    Reset();
  }
  void TearDown() override {
    fs::current_path(Old_Cwd);
    Reset();
    std::error_code EC;
    fs::remove_all(Dir, EC);
  }
  // Each option a test here may change is set back, except the wide character settings, which
  // their one user restores itself.
  static void Reset() {
    Fname::UF::Initialize();
    Fmap::Reset_Tables();
    Osint::Initialize();
    // The largest int, so in effect no limit on the length.
    Opt::Maximum_File_Name_Length = 2147483647;
    Opt::Operating_Mode = Opt::Operating_Mode_Type::Generate_Code;
    Opt::Multiple_Unit_Index = 0;
    Debug::Debug_Flag_4 = false;
  }
  // Name is relative to the current directory, which is the scratch directory during a test.
  static void Touch(const std::string &Name, const std::string &Text = "") {
    std::ofstream(Name, std::ios::binary) << Text;
  }
};

TEST_F(FnameUF, DefaultNaming) {
  // Dots become hyphens and the result is crunched: "ada-strings-unbounded" turns into "a-strunb",
  // then the extension is added. A one-letter parent such as a.b gets a tilde, so that it cannot
  // be taken for a child of a predefined unit.
  EXPECT_EQ(File_Of("ada.strings.unbounded%s"), "a-strunb.ads");
  EXPECT_EQ(File_Of("system.storage_elements%b"), "s-stoele.adb");
  EXPECT_EQ(File_Of("my_pkg.child%b"), "my_pkg-child.adb");
  EXPECT_EQ(File_Of("main%s"), "main.ads");
  EXPECT_EQ(File_Of("a.b%s"), "a~b.ads");
  EXPECT_EQ(File_Of("zorv.os_lib%b"), "z-os_lib.adb");
}

TEST_F(FnameUF, MaximumLengthAndNoPredefFlag) {
  // The limit covers the name without its extension: "ovlunach" has eight characters.
  Opt::Maximum_File_Name_Length = 8;
  EXPECT_EQ(File_Of("our_very_long_unit_name.child%b"), "ovlunach.adb");
  EXPECT_EQ(File_Of("ada.strings.unbounded%s"), "a-strunb.ads");
  // With this flag "ada" is an ordinary first word and is trimmed along with the others, giving
  // "adstrunb" in place of "a-strunb".
  Debug::Debug_Flag_4 = true;
  EXPECT_EQ(File_Of("ada.strings.unbounded%s"), "adstrunb.ads");
}

TEST_F(FnameUF, OperatorSymbolUnits) {
  // The leading O of the encoded operator name goes, and an underscore is put on each side of the
  // word.
  EXPECT_EQ(File_Of("Oand%s"), "_and_.ads");
}

TEST_F(FnameUF, ExplicitEntriesAndMappingsComeFirst) {
  Fname::UF::Set_File_Name(N("pkg%s"), N("Pkg_Spec.Ada"), 0);
  Fname::UF::Set_File_Name(N("multi%b"), N("all.ada"), 3);
  EXPECT_EQ(File_Of("pkg%s"), "Pkg_Spec.Ada");
  // The entry above is for the spec alone; the body still gets its default name.
  EXPECT_EQ(File_Of("pkg%b"), "pkg.adb");
  EXPECT_EQ(Fname::UF::Get_Unit_Index(N("multi%b")), 3);
  EXPECT_EQ(Fname::UF::Get_Unit_Index(N("pkg%s")), 0);
  // Zero stands both for an entry made with index 0 and for a unit that has no entry.
  EXPECT_EQ(Fname::UF::Get_Unit_Index(N("other%s")), 0);
  // A later entry for the same unit wins.
  Fname::UF::Set_File_Name(N("pkg%s"), N("pkg.2.ada"), 0);
  EXPECT_EQ(File_Of("pkg%s"), "pkg.2.ada");
  // The mapping tables win over explicit entries.
  Fmap::Add_To_File_Map(N("pkg%s"), N("mapped.ads"), N("/src/mapped.ads"));
  EXPECT_EQ(File_Of("pkg%s"), "mapped.ads");
  // These two take the bare unit name and add the suffix themselves, then go through the same
  // tables.
  EXPECT_EQ(T(Fname::UF::File_Name_Of_Spec(N("pkg"))), "mapped.ads");
  EXPECT_EQ(T(Fname::UF::File_Name_Of_Body(N("multi"))), "all.ada");
}

TEST_F(FnameUF, DefaultsOnlyAndTheFileMissing) {
  // The same missing file gives its default name when failure is not allowed and no name when it
  // is.
  EXPECT_EQ(File_Of("missing%b"), "missing.adb");
  EXPECT_EQ(File_Of("missing%b", false, true), "<none>");
  // A name for which no file was found must not be remembered, or a file that appears later would
  // not be searched for.
  EXPECT_EQ(Fmap::Mapped_File_Name(N("missing%b")), Types::No_File);
}

TEST_F(FnameUF, FoundFilesEnterTheMappingTables) {
  Touch("found.ads");
  // The successful search stores both the file name of the unit and the path of the file, so the
  // next lookup can be answered from the tables.
  EXPECT_EQ(File_Of("found%s", false, true), "found.ads");
  EXPECT_EQ(T(Fmap::Mapped_File_Name(N("found%s"))), "found.ads");
  EXPECT_NE(Fmap::Mapped_Path_Name(N("found.ads")), Types::No_File);
}

TEST_F(FnameUF, UserPatternsComeFirstAndFallBack) {
  // Body pattern; the unit name replaces the star and the dots of the unit stay dots.
  Fname::UF::Set_File_Name_Pattern("*.1.ada", 'b', ".", Casing_Type::All_Lower_Case);
  // Neither file exists: the user pattern, first in the table, names it.
  EXPECT_EQ(File_Of("p.q%b"), "p.q.1.ada");
  EXPECT_EQ(File_Of("p.q%b", false, true), "<none>");
  // The default-pattern file exists: the first pass finds it.
  Touch("p-q.adb");
  EXPECT_EQ(File_Of("p.q%b"), "p-q.adb");
  // The user pattern's file exists: it is found first.
  Touch("r.1.ada");
  EXPECT_EQ(File_Of("r%b"), "r.1.ada");
  // Specs are not named by body patterns.
  EXPECT_EQ(File_Of("p.q%s"), "p-q.ads");
}

TEST_F(FnameUF, PatternsKeepDeclarationOrderBeforeTheDefaults) {
  Fname::UF::Set_File_Name_Pattern("first_*.ada", 's', "-", Casing_Type::All_Lower_Case);
  Fname::UF::Set_File_Name_Pattern("second_*.ada", 's', "-", Casing_Type::All_Lower_Case);
  // No file exists yet, so the pattern declared first supplies the name. For y below, the first
  // pattern is passed over because just the second one's file exists, and for z both give way to
  // the default.
  EXPECT_EQ(File_Of("x%s"), "first_x.ada");
  Touch("second_y.ada");
  EXPECT_EQ(File_Of("y%s"), "second_y.ada");
  Touch("z.ads");
  EXPECT_EQ(File_Of("z%s"), "z.ads");
}

TEST_F(FnameUF, DotReplacementAndCasing) {
  Fname::UF::Set_File_Name_Pattern("*.1.ada", 's', "__", Casing_Type::All_Lower_Case);
  Fname::UF::Set_File_Name_Pattern("*.2.ada", 'b', ".", Casing_Type::All_Upper_Case);
  // The letter 'u' marks a subunit pattern, used when the Subunit argument is true. An empty
  // replacement drops the dots: a.b.c becomes ABC.
  Fname::UF::Set_File_Name_Pattern("*.sep", 'u', "", Casing_Type::Mixed_Case);
  EXPECT_EQ(File_Of("a.b.c%s"), "a__b__c.1.ada");
  // Casing applies to the text put in for the star; ".2.ada" keeps the case of the pattern.
  EXPECT_EQ(File_Of("a.b.c%b"), "A.B.C.2.ada");
  EXPECT_EQ(File_Of("a.b.c%b", true), "ABC.sep");
  // A unit whose own name is predefined keeps its casing; the test is made
  // on the unit name, so a child of one is cased like any other unit.
  EXPECT_EQ(File_Of("ada%b"), "ada.2.ada");
  EXPECT_EQ(File_Of("text_io%b"), "text_io.2.ada");
  EXPECT_EQ(File_Of("ada.text_io%b"), "ADA.TEXT_IO.2.ada");
  // Mixed case starts a word after an underscore.
  Fname::UF::Initialize();
  Fname::UF::Set_File_Name_Pattern("*.ada", 's', "_", Casing_Type::Mixed_Case);
  // The underscore that replaces the dot starts a word as well, hence the capital C of Child.
  EXPECT_EQ(File_Of("my_pkg.child_unit%s"), "My_Pkg_Child_Unit.ada");
}

TEST_F(FnameUF, PatternWithoutStarLeavesTheName) {
  Fname::UF::Set_File_Name_Pattern("plain", 's', "-", Casing_Type::All_Lower_Case);
  // The text "plain" does not show up in the result: with no star to fill, the pattern contributes
  // its dot replacement and casing alone.
  EXPECT_EQ(File_Of("q.r%s"), "q-r");
}

TEST_F(FnameUF, SubunitsUseSubunitPatternsThenBodyPatterns) {
  // With no subunit pattern declared, the default body pattern names the subunit.
  EXPECT_EQ(File_Of("p.q.r%b", true), "p-q-r.adb");
  Fname::UF::Set_File_Name_Pattern("*.sub", 'u', "-", Casing_Type::All_Lower_Case);
  EXPECT_EQ(File_Of("p.q.r%b", true), "p-q-r.sub");
  Touch("p-q-r.adb");
  // The file of the subunit pattern does not exist but that of the body pattern does, so the
  // search goes on to the second group and finds it.
  EXPECT_EQ(File_Of("p.q.r%b", true), "p-q-r.adb");
  EXPECT_EQ(File_Of("p.q.s%b", true, true), "<none>");
}

// A unit name that fits the name table may not once qualified with its
// "%s" or "%b", decoded, or put in a pattern: such a name names no file.
TEST_F(FnameUF, NamesTooLongForTheNameTableNameNoFile) {
  const auto Max = static_cast<size_t>(Namet::Name_Buffer_Max);
  // Max - 1 characters and the two of the suffix make Max + 1, one too many before any pattern is
  // tried.
  EXPECT_EQ(Fname::UF::File_Name_Of_Spec(N(std::string(Max - 1, 'a'))), Types::No_File);
  EXPECT_EQ(Fname::UF::File_Name_Of_Body(N(std::string(Max - 1, 'a'))), Types::No_File);
  // The unit name fits, its file name with the extension does not.
  EXPECT_EQ(Fname::UF::File_Name_Of_Body(N(std::string(Max - 2, 'a'))), Types::No_File);
  EXPECT_EQ(File_Of(std::string(Max - 2, 'a') + "%s", false, true), "<none>");
  // Here the four characters of ".ads" bring the name to exactly Max, the longest that fits.
  EXPECT_EQ(T(Fname::UF::File_Name_Of_Spec(N(std::string(Max - 4, 'a')))),
            std::string(Max - 4, 'a') + ".ads");
  // Crunched to the maximum length, it fits again.
  Opt::Maximum_File_Name_Length = 8;
  EXPECT_EQ(File_Of(std::string(Max - 2, 'a') + "%s"), "aaaaaaaa.ads");
  Opt::Maximum_File_Name_Length = 2147483647;

  // A wide character takes 5 characters stored and 8 in brackets, 2 in
  // UTF-8.
  const std::string Wide = std::string(Max - 7, 'a') + "W03c0%s";
  // Saved by hand because the fixture's Reset does not cover this option.
  const Types::Byte Saved = Opt::Wide_Character_Encoding_Method;
  Opt::Wide_Character_Encoding_Method = 6; // brackets
  EXPECT_EQ(File_Of(Wide), "<none>");
  Opt::Wide_Character_Encoding_Method = 5; // UTF-8
  Opt::Upper_Half_Encoding = true;
  EXPECT_EQ(File_Of(Wide), std::string(Max - 7, 'a') + "\xcf\x80.ads");
  Opt::Upper_Half_Encoding = false;
  Opt::Wide_Character_Encoding_Method = Saved;

  // A pattern whose name does not fit is passed over for the next one.
  Fname::UF::Set_File_Name_Pattern("a_long_prefix_*.ada", 's', "-", Casing_Type::All_Lower_Case);
  // The prefix and extension add 18 characters to Max - 6, which is too long, while the default
  // adds 4 and ends at Max - 2. The short name below shows that the user pattern is still in
  // force.
  EXPECT_EQ(File_Of(std::string(Max - 6, 'a') + "%s"), std::string(Max - 6, 'a') + ".ads");
  EXPECT_EQ(File_Of("short%s"), "a_long_prefix_short.ada");
}

TEST_F(FnameUF, NoUnitNameIsUnrecoverable) {
  // These two ids stand for no real unit; asking for their file raises an exception even when a
  // missing file would be acceptable.
  EXPECT_THROW(Get_File_Name(Types::No_Unit_Name, false), Types::Unrecoverable_Error);
  EXPECT_THROW(Get_File_Name(Types::Error_Unit_Name, false), Types::Unrecoverable_Error);
}

TEST_F(FnameUF, ExpectedUnitType) {
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.adb")), Expected_Unit_Type::Expect_Body);
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.ads")), Expected_Unit_Type::Expect_Spec);
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.c")), Expected_Unit_Type::Unknown);
  // An extension with nothing in front of it does not identify a unit.
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N(".ads")), Expected_Unit_Type::Unknown);
  Fname::UF::Set_File_Name(N("main%b"), N("main.1.ada"), 0);
  Fname::UF::Set_File_Name(N("pkg%s"), N("pkg.adb"), 0);
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.1.ada")), Expected_Unit_Type::Expect_Body);
  // The explicit entry decides against the extension: pkg.adb is declared as the file of a spec.
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("pkg.adb")), Expected_Unit_Type::Expect_Spec);
  // With a unit index set, or when just checking syntax as below, the extension no longer tells
  // what to expect, even for main.adb.
  Opt::Multiple_Unit_Index = 2;
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.adb")), Expected_Unit_Type::Unknown);
  Opt::Multiple_Unit_Index = 0;
  Opt::Operating_Mode = Opt::Operating_Mode_Type::Check_Syntax;
  EXPECT_EQ(Fname::UF::Get_Expected_Unit_Type(N("main.adb")), Expected_Unit_Type::Unknown);
}

TEST_F(FnameUF, ConfigurationPragmasFileFillsTheTables) {
  Touch("zorv.adc", "pragma Ada_2012;\n"
                    "PRAGMA SOURCE_FILE_NAME (My_Unit, SPEC_FILE_NAME => \"my_unit.1.ada\");\n"
                    "pragma Source_File_Name (Unit_Name => P.Q, Body_File_Name => \"pq.a\", Index => 3);\n"
                    "pragma Source_File_Name (Spec_File_Name => \"*.S.ada\", Dot_Replacement => \"__\",\n"
                    "                         Casing => Uppercase);\n");
  Fname::SF::Read_Source_File_Name_Pragmas();
  EXPECT_EQ(File_Of("my_unit%s"), "my_unit.1.ada");
  EXPECT_EQ(File_Of("p.q%b"), "pq.a");
  EXPECT_EQ(Fname::UF::Get_Unit_Index(N("p.q%b")), 3);
  EXPECT_EQ(File_Of("x.y%s"), "X__Y.S.ada");
  // The pattern was given for specs, so the body keeps the default name.
  EXPECT_EQ(File_Of("x.y%b"), "x-y.adb");
}

TEST_F(FnameUF, MissingConfigurationPragmasFileIsNoError) {
  // The scratch directory is empty, so there is no zorv.adc to read; the defaults stay in force.
  Fname::SF::Read_Source_File_Name_Pragmas();
  EXPECT_EQ(File_Of("x.y%s"), "x-y.ads");
}

TEST_F(FnameUF, SyntaxErrorInConfigurationPragmasFile) {
  Touch("zorv.adc", "pragma Source_File_Name (A, Spec_File_Name => \"a.1\");\r\n"
                    "\r\n"
                    "\tpragma Source_File_Name (B, Spec_File_Name => \"b.1\", Index => 1000);\n");
  try {
    Fname::SF::Read_Source_File_Name_Pragmas();
    FAIL() << "no exception";
  } catch (const Sfn_Scan::Syntax_Error_In_ZORV_ADC &E) {
    EXPECT_STREQ(E.what(), "zorv.adc:3:74: index value greater than 999");
  }
  // What came before the error stays.
  EXPECT_EQ(File_Of("a%s"), "a.1");
  EXPECT_EQ(File_Of("b%s"), "b.ads");
}

TEST_F(FnameUF, PatternCallbackMapsCasingLetters) {
  // The last argument selects the casing: 'l' lower, 'u' upper, and another letter, here 'x',
  // mixed case.
  Fname::SF::Set_File_Name_Pattern("*.l", 's', ".", 'l');
  Fname::SF::Set_File_Name_Pattern("*.u", 'b', ".", 'u');
  Fname::SF::Set_File_Name_Pattern("*.m", 'u', ".", 'x');
  EXPECT_EQ(File_Of("Ab.cd%s"), "ab.cd.l");
  EXPECT_EQ(File_Of("ab.cd%b"), "AB.CD.u");
  EXPECT_EQ(File_Of("ab.cd%b", true), "Ab.Cd.m");
}

} // namespace
