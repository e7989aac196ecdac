// The source table, the out-of-date check with its checksum fall-back, and
// the closure of withed library information files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ali_test_support.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/binderr.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;
using namespace Ali;
using namespace Ali::Util;
using Ali_Test::Name;

namespace {

// The smallest V, P and R lines the texts here start with; a test that needs a flag on the P line,
// such as CE, NO or SL, spells out all three lines itself.
const std::string Head = "V \"v\"\nP\nRN\n";

std::string Fake_Path;
Word Fake_Checksum = 0;
// Installed as Checksum_Scanner, it notes the path it was asked for and hands back Fake_Checksum,
// so the file's content has no say in the result. Both globals outlive a test, so set
// Fake_Checksum before relying on it.
bool Fake_Scanner(std::string_view Path, Word &Checksum) {
  Fake_Path = std::string(Path);
  Checksum = Fake_Checksum;
  return true;
}

// Gives each test its own directory, named after the test and used as both source and library
// search directory. The tables and options are process-wide, so they are set up before a test and
// put back after it.
class AliUtil : public ::testing::Test {
protected:
  fs::path Dir;

  void SetUp() override {
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("ali-util-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that was cut off before TearDown may have left behind.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Osint::Initialize();
    Osint::Add_Src_Search_Dir(Dir.string() + "/");
    Osint::Add_Lib_Search_Dir(Dir.string() + "/");
    Ali::Initialize_ALI();
    Initialize_ALI_Source();
    Binderr::Initialize_Binderr();
  }
  // Googletest runs this even after a failed ASSERT, so options changed by a test do not leak into
  // the next one.
  void TearDown() override {
    Opt::Check_Source_Files = true;
    Opt::Minimal_Recompilation = false;
    Opt::Verbose_Mode = false;
    Opt::All_Sources = false;
    Opt::Interface_Library_Unit = false;
    Debug::Debug_Flag_T = false;
    Checksum_Scanner = nullptr;
    Ali::Initialize_ALI();
    Initialize_ALI_Source();
    Osint::Initialize();
    fs::remove_all(Dir);
  }

  void Write(const std::string &File, const std::string &Text) {
    std::ofstream(Dir / File, std::ios::binary) << Text;
  }
  // The stamp comes from the file just written and cannot be known beforehand, so call Write for
  // the source first.
  std::string Stamp_Of(const std::string &Source) {
    return std::string(Osint::Source_File_Stamp(Namet::Name_Find(Source)).Image());
  }
  // Keep is true, so each call adds to the tables that SetUp emptied; a test can read several
  // files and then build one source table from them.
  ALI_Id Read(const std::string &Afile, const std::string &Text) {
    return Ali_Test::Scan(Text, {}, Afile, true);
  }
};

// Two library files depend on the same absent source. They share one entry, and stamp, checksum
// and Stamp_File all come from b.ali, because 2021 is later than 2020.
TEST_F(AliUtil, SourceEntryKeepsTheLaterStampWhenNoSourceIsFound) {
  Read("a.ali", Head + "U a%b a.adb\nD nosrc.ads 20200101000000 11111111\n");
  Read("b.ali", Head + "U b%b b.adb\nD nosrc.ads 20210101000000 22222222\n");
  Set_Source_Table();
  ASSERT_EQ(Source.Last(), 1);
  const Source_Record &S = Source[1];
  EXPECT_EQ(Name(S.Sfile), "nosrc.ads");
  // The number kept with a source's name is its index in Source; Initialize_ALI_Source has to set
  // it back to 0, as checked at the end, or the name would point into an emptied table.
  EXPECT_EQ(Namet::Get_Name_Table_Int(S.Sfile), 1);
  EXPECT_EQ(S.Stamp.Image(), "20210101000000");
  EXPECT_EQ(Name(S.Stamp_File), "b.ali");
  EXPECT_FALSE(S.Source_Found);
  // Both flags fall because the two D lines disagree: 2020 against 2021, and 11111111 against
  // 22222222.
  EXPECT_FALSE(S.All_Timestamps_Match);
  EXPECT_FALSE(S.All_Checksums_Match);
  EXPECT_EQ(S.Checksum, 0x22222222u);

  // A source that is not found is out of date unless read only.
  EXPECT_EQ(Time_Stamp_Mismatch(1, true), Types::No_File);
  EXPECT_EQ(Name(Time_Stamp_Mismatch(1, false)), "nosrc.ads");

  Initialize_ALI_Source();
  EXPECT_EQ(Source.Last(), 0);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("nosrc.ads")), 0);
}

TEST_F(AliUtil, MissingSourceIsReportedOnlyForAllSources) {
  Opt::All_Sources = true;
  Read("a.ali", Head + "U a%b a.adb\nD nosrc.ads 20200101000000 11111111\n");
  ::testing::internal::CaptureStderr();
  Set_Source_Table(1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: cannot locate \"nosrc.ads\"\n");
  EXPECT_EQ(Binderr::Errors_Detected, 1);
}

TEST_F(AliUtil, FoundSourceIsComparedByStamp) {
  Write("p.ads", "package P is end P;\n");
  const std::string Stamp = Stamp_Of("p.ads");
  // The D line below is built from this stamp, so a blank one must stop the test here.
  ASSERT_NE(Stamp[0], ' ');
  Read("p.ali", Head + "U p%s p.ads\nD p.ads " + Stamp + " 11111111\n");
  // A 1999 stamp cannot equal that of a file written a moment ago, so q.ali is sure to disagree
  // with the source.
  Read("q.ali", Head + "U q%s q.ads\nD p.ads 19990101000000 11111111\n");
  Set_Source_Table();
  ASSERT_EQ(Source.Last(), 1);
  EXPECT_TRUE(Source[1].Source_Found);
  // Once the source is found, its own stamp fills the entry, and Stamp_File names the source
  // instead of a library file.
  EXPECT_EQ(Name(Source[1].Stamp_File), "p.ads");
  EXPECT_EQ(Time_Stamp_Mismatch(1, true), Types::No_File);

  Debug::Debug_Flag_T = true;
  ::testing::internal::CaptureStdout();
  // Files are numbered in the order read: 1 is p.ali, 2 is q.ali. The stamps are years apart and
  // Minimal_Recompilation is off, so q.ali is out of date; Debug_Flag_T adds the two stamps on
  // standard output.
  EXPECT_EQ(Name(Time_Stamp_Mismatch(2, true)), "p.ads");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Source: \"p.ads\"\n   time stamp expected: 19990101000000\n"
            "      time stamp found: " + Stamp + "\n");
}

TEST_F(AliUtil, SameChecksumMakesADifferentStampUpToDate) {
  Write("p.ads", "package P is end P;\n");
  Read("q.ali", Head + "U q%s q.ads\nD p.ads 19990101000000 1234abcd\n");
  Set_Source_Table();
  // The stamps are far outside the tolerance, so it is this option that brings in the checksum.
  // The D line's 1234abcd is hexadecimal and equals Fake_Checksum.
  Opt::Minimal_Recompilation = true;
  Opt::Verbose_Mode = true;
  Checksum_Scanner = &Fake_Scanner;
  Fake_Checksum = 0x1234abcd;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Time_Stamp_Mismatch(1, false), Types::No_File);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "   p.ads: up to date, different timestamps but same checksum\n");
  // The scanner receives the full path found through the search directory, not the bare file name.
  EXPECT_EQ(Fake_Path, (Dir / "p.ads").string());
  // The dependency now carries the source's stamp.
  Opt::Verbose_Mode = false;
  EXPECT_EQ(Time_Stamp_Mismatch(1, false), Types::No_File);

  // Another checksum: out of date.
  Ali::Initialize_ALI();
  // The match above wrote the source's stamp into the dependency. Both tables are emptied and
  // q.ali is read again to get the 1999 stamp back; otherwise the stamps would agree and the new
  // checksum would not decide.
  Initialize_ALI_Source();
  Read("q.ali", Head + "U q%s q.ads\nD p.ads 19990101000000 1234abcd\n");
  Set_Source_Table();
  Fake_Checksum = 0x1234abce;
  EXPECT_EQ(Name(Time_Stamp_Mismatch(1, false)), "p.ads");
}

TEST(AliUtilWindow, StampsInsideTheToleranceAreJudgedByChecksum) {
  using Os::Precise_Time;
  const Types::Time_Stamp_Type Recorded("20200101100000");
  const Precise_Time Unknown = Os::No_Precise_Time;
  // Midnight is 1577836800; ten hours add 36000 seconds, giving 1577872800.
  const Precise_Time Lib{1577872800, 500000000}; // 2020-01-01 10:00:00.5
  // Stamps up to two seconds apart, either way, call for a checksum: 10:00:02 and 09:59:58 do,
  // 10:00:03 is Changed. With equal stamps the full times decide: a source at .7 is later than the
  // library file at .5 and needs a checksum, one at .1 is Same. If either full time is unknown,
  // equal stamps count as Same.
  struct Case {
    const char *Found;
    Precise_Time Source_Time;
    Precise_Time Lib_Time;
    Dependency_State Expected;
  } Cases[] = {
      {"20200101100000", {1577872800, 100000000}, Lib, Dependency_State::Same},
      {"20200101100000", {1577872800, 700000000}, Lib, Dependency_State::Check_Checksum},
      {"20200101100000", {1577872800, 700000000}, Unknown, Dependency_State::Same},
      {"20200101100000", Unknown, Lib, Dependency_State::Same},
      {"20200101100001", {1577872801, 0}, Lib, Dependency_State::Check_Checksum},
      {"20200101100002", {1577872802, 0}, Unknown, Dependency_State::Check_Checksum},
      {"20200101095958", {1577872798, 0}, Lib, Dependency_State::Check_Checksum},
      {"20200101100003", {1577872803, 0}, Lib, Dependency_State::Changed},
      {"20200102100000", {1577959200, 0}, Lib, Dependency_State::Changed},
  };
  // The second and third cases print the same stamp and nanoseconds on failure; they differ in
  // Lib_Time.
  for (const Case &C : Cases)
    EXPECT_EQ(Compare_Dependency(Recorded, Types::Time_Stamp_Type(C.Found), C.Source_Time,
                                 C.Lib_Time),
              C.Expected)
        << C.Found << " " << C.Source_Time.Nanoseconds;
}

// When both full times are known they decide to the nanosecond, so the two-second tolerance does
// not hide a part changed just after its product was made.
TEST(AliUtilWindow, APartLaterThanItsProductInsideTheWindow) {
  using Os::Precise_Time;
  const Types::Time_Stamp_Type Product("20200101100000");
  const Precise_Time Product_Time{1577872800, 500000000};
  const Types::Time_Stamp_Type Same("20200101100000");
  const Types::Time_Stamp_Type Two_Later("20200101100002");
  const Types::Time_Stamp_Type Three_Later("20200101100003");
  // One nanosecond later is enough, while an equal time, checked next, is not later.
  EXPECT_TRUE(Part_Later(Same, {1577872800, 500000001}, Product, Product_Time));
  EXPECT_FALSE(Part_Later(Same, Product_Time, Product, Product_Time));
  EXPECT_FALSE(Part_Later(Same, {1577872800, 400000000}, Product, Product_Time));
  EXPECT_TRUE(Part_Later(Two_Later, {1577872802, 0}, Product, Product_Time));
  // Unknown full times leave the tolerance to decide.
  EXPECT_FALSE(Part_Later(Two_Later, Os::No_Precise_Time, Product, Product_Time));
  // Three seconds exceed the tolerance, so the stamps alone settle it without full times.
  EXPECT_TRUE(Part_Later(Three_Later, Os::No_Precise_Time, Product, Os::No_Precise_Time));
  // A missing product is older than anything.
  EXPECT_TRUE(Part_Later(Same, Product_Time, Types::Empty_Time_Stamp, Os::No_Precise_Time));
  // The reverse case: a missing part does not count as later than an existing product.
  EXPECT_FALSE(Part_Later(Types::Empty_Time_Stamp, Os::No_Precise_Time, Product, Product_Time));
}

// The D line carries the source's own stamp, so the stamps agree and Minimal_Recompilation is off.
// What brings in the checksum is the third argument, the library file's time, when it lies before
// the source's.
TEST_F(AliUtil, ASourceLaterThanItsLibraryFileIsJudgedByChecksumWhateverMinimal) {
  Write("p.ads", "package P is end P;\n");
  const std::string Stamp = Stamp_Of("p.ads");
  Read("q.ali", Head + "U q%s q.ads\nD p.ads " + Stamp + " 1234abcd\n");
  Set_Source_Table();
  // Without a known full time the library file's time could not be ordered against it, and the
  // rest would prove nothing.
  ASSERT_TRUE(Source[1].Time.Known());
  Os::Precise_Time Before = Source[1].Time;
  // Steps back one nanosecond, or a whole second where the nanoseconds are 0: {100, 5} gives {100,
  // 4}, and {100, 0} gives {99, 0} through the check below.
  Before.Nanoseconds = Before.Nanoseconds > 0 ? Before.Nanoseconds - 1 : 0;
  if (Before == Source[1].Time)
    Before.Seconds -= 1; // the library file's time: just before the source's
  Checksum_Scanner = &Fake_Scanner;
  Fake_Checksum = 0x1234abcd;
  // The counter is global and is not reset in SetUp, so later values are compared with this
  // starting point.
  const Types::Nat Loads = Checksum_Loads;
  EXPECT_EQ(Time_Stamp_Mismatch(1, false, Before), Types::No_File);
  EXPECT_EQ(Checksum_Loads, Loads + 1);
  Fake_Checksum = 0x1234abce;
  // The checksum is fetched anew on this call, so the changed value takes effect at once.
  EXPECT_EQ(Name(Time_Stamp_Mismatch(1, false, Before)), "p.ads");
  // The library file later than the source: no source is read.
  Os::Precise_Time After = Source[1].Time;
  After.Seconds += 1;
  EXPECT_EQ(Time_Stamp_Mismatch(1, false, After), Types::No_File);
  // The two loads belong to the calls with Before; the call with After added none.
  EXPECT_EQ(Checksum_Loads, Loads + 2);
}

TEST_F(AliUtil, ChecksumsOfUnreadableFilesNeverMatch) {
  // The error value does not match even itself; otherwise two files that could not be read would
  // pass as equal.
  EXPECT_FALSE(Checksums_Match(Checksum_Error, Checksum_Error));
  EXPECT_TRUE(Checksums_Match(5, 5));
  EXPECT_FALSE(Checksums_Match(5, 6));
  Write("p.ads", "package P is end P;\n");
  EXPECT_EQ(Get_File_Checksum(Namet::Name_Find("p.ads")), Checksum_Error); // no scanner
  Checksum_Scanner = &Fake_Scanner;
  Fake_Checksum = 42;
  EXPECT_EQ(Get_File_Checksum(Namet::Name_Find("p.ads")), 42u);
  // Fake_Scanner succeeds for whatever path it gets, so this error comes from the file not being
  // found.
  EXPECT_EQ(Get_File_Checksum(Namet::Name_Find("missing.ads")), Checksum_Error);
  EXPECT_EQ(Hash(Types::First_Name_Id), (Types::First_Name_Id % 1001));
}

// The main file is scanned from a string and the rest are found on disk. c.ali is withed by both
// main and a, and e.ali withs itself, so a file already read must not be read again.
TEST_F(AliUtil, ClosureReadsEachFileOnceAndReportsMissingAndBadOnes) {
  Write("a.ali", Head + "U a%s a.ads\nW c%s c.ads c.ali\nD a.ads 20200101000000 11111111\n");
  Write("c.ali", Head + "U c%s c.ads\nD c.ads 20200101000000 11111111\n");
  Write("e.ali", "V \"v\"\nP CE\nRN\nU e%s e.ads\nW e%s e.ads e.ali\n");
  Write("n.ali", "V \"v\"\nP NO\nRN\nU n%s n.ads\n");
  const ALI_Id Main = Read("main.ali", Head +
                                           "U main%b main.adb\nW a%s a.ads a.ali\nW c%s c.ads c.ali\n"
                                           "W e%s e.ads e.ali\nW n%s n.ads n.ali\n"
                                           "W b%s b.ads b.ali\nW z%s z.ads z.ali\n");
  ::testing::internal::CaptureStderr();
  Read_Withed_ALIs(Main, false);
  const std::string Err = ::testing::internal::GetCapturedStderr();
  // P CE gives the first message and P NO the second, and neither ends the walk. z.ali does not
  // exist either but gets no message, because the walk stops at the missing b.ali.
  EXPECT_EQ(Err, "error: \"e.ads\" had errors, must be fixed, and recompiled\n"
                 "error: \"n.ads\" must be recompiled\n"
                 "error: \"b.ali\" not found, \"b.ads\" must be compiled\n");
  EXPECT_EQ(Binderr::Errors_Detected, 3);
  // main, a, c (once), e (its with of itself does not loop), n.
  EXPECT_EQ(ALIs.Last(), 5);
  // The file with errors has an entry in ALIs, yet the number kept with its name is 0, the same as
  // for the file that was not found.
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("e.ali")), 0);
  EXPECT_EQ(Namet::Get_Name_Table_Int(Namet::Name_Find("b.ali")), 0);

  // Tolerating errors: nothing reported, the missing file passed over.
  Ali::Initialize_ALI();
  Binderr::Initialize_Binderr();
  // b.ali now comes before a.ali, so the count of 3 (main, a, c) shows that the walk went on past
  // the missing file.
  const ALI_Id Again = Read("main.ali", Head + "U main%b main.adb\nW b%s b.ads b.ali\n"
                                               "W a%s a.ads a.ali\n");
  Read_Withed_ALIs(Again, true);
  EXPECT_EQ(Binderr::Errors_Detected, 0);
  EXPECT_EQ(ALIs.Last(), 3);
}

// SL on the P line marks s.ali as an interface. Both units of main.ali with it, so the second with
// meets a file that has already been read and must still be marked.
TEST_F(AliUtil, StandAloneLibraryInterfacesAreMarkedAndNotFollowed) {
  Write("s.ali", "V \"v\"\nP SL\nRN\nU s%s s.ads\nW hidden%s hidden.ads hidden.ali\n");
  const ALI_Id Main = Read("main.ali", Head + "U main%b main.adb\nW s%s s.ads s.ali\n"
                                              "U main%s main.ads\nW s%s s.ads s.ali\n");
  Read_Withed_ALIs(Main, false);
  EXPECT_EQ(Binderr::Errors_Detected, 0); // hidden.ali is never looked for
  EXPECT_TRUE(Opt::Interface_Library_Unit);
  EXPECT_TRUE(Interfaces.Get(Namet::Name_Find("s.ali")));
  // First_Unit is main%b and Last_Unit is main%s, each with a single W line.
  EXPECT_TRUE(Withs[Units[ALIs[Main].First_Unit].First_With].SAL_Interface);
  EXPECT_TRUE(Withs[Units[ALIs[Main].Last_Unit].First_With].SAL_Interface);
  EXPECT_EQ(ALIs.Last(), 2);
}

TEST(AliUtilInterfaces, AbsentUntilSetAndAfterReset) {
  Interfaces_Table Table;
  const File_Name_Type A = Namet::Name_Find("ia.ali");
  const File_Name_Type B = Namet::Name_Find("ib.ali");
  EXPECT_FALSE(Table.Get(A));
  // Resetting a table that has had nothing set must be harmless.
  Table.Reset();
  EXPECT_FALSE(Table.Get(A));
  Table.Set(A, true);
  Table.Set(B, false);
  EXPECT_TRUE(Table.Get(A));
  EXPECT_FALSE(Table.Get(B));
  // Swapping the two values shows that a second Set replaces the first, in both directions.
  Table.Set(A, false);
  Table.Set(B, true);
  EXPECT_FALSE(Table.Get(A));
  EXPECT_TRUE(Table.Get(B));
  Table.Reset();
  EXPECT_FALSE(Table.Get(B));
  // The table must still take entries after a Reset.
  Table.Set(A, true);
  EXPECT_TRUE(Table.Get(A));
}

} // namespace
