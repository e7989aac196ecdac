/*
 * Drives the Fmap tables through mapping files written to a scratch directory, and checks both the
 * maps and the exact text of the warnings. An entry is three lines: a unit name ending in %s or
 * %b, a file name and a path; the first two fill the unit-to-file map, the last two the
 * file-to-path map. Tests write a file, call Fmap::Initialize on it, query the maps by interned
 * name, then add entries and let Fmap::Update_Mapping_File write them out. The tables, the output
 * hook and Opt::Quiet_Output are process-wide, so the fixture puts them back after each test.
 */
#include "paths/fmap.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/signals.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;

namespace {

Types::Name_Id N(std::string_view S) { return Namet::Name_Find(S); }
// Meant for ids that stand for a real name; tests that expect a missing or removed entry compare
// the id itself with Types::No_File or Types::Error_File_Name.
std::string T(Types::Name_Id Id) { return Namet::Get_Name_String(Id); }

// A scratch directory for the mapping files; the output of the tool is
// collected line by line.
class FmapTest : public ::testing::Test {
 protected:
  fs::path Dir;
  // Grows over the whole test, so tests that check several warnings clear it between runs.
  std::string Printed;

  void SetUp() override {
    // The test's own name goes into the directory name, so two tests never share a mapping file.
    Dir = fs::path(ZORV_TEST_BINARY_DIR) /
          ("fmap-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An aborted run may have left files behind; a stale "map" would spoil the tests that check
    // whether a file was created.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Fmap::Reset_Tables();
    // The hook holds a pointer to this fixture and has to be cancelled in TearDown, before Printed
    // goes away.
    Output::Set_Special_Output([this](std::string_view Line) { Printed += Line; });
  }
  void TearDown() override {
    Output::Cancel_Special_Output();
    Fmap::Reset_Tables();
    Opt::Quiet_Output = false;
    std::error_code EC;
    // UnwritableFileIsNotUpdated leaves "map" read-only. Many tests end without a "map", so the
    // error is collected in EC instead of thrown.
    fs::permissions(Dir / "map", fs::perms::owner_all, EC);
    fs::remove_all(Dir, EC);
  }

  std::string Path(const std::string &Name = "map") const { return (Dir / Name).string(); }

  // Binary mode keeps CR and 0x1A as given. The temporary stream is closed at the end of the
  // statement, so the text is on disk before Fmap::Initialize reads it.
  void Write(const std::string &Text, const std::string &Name = "map") const {
    std::ofstream(Path(Name), std::ios::binary) << Text;
  }
  // A missing file also reads as an empty string; tests that care about the difference use
  // fs::exists.
  std::string Read(const std::string &Name = "map") const {
    std::ifstream In(Path(Name), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
};

TEST_F(FmapTest, ReadsEntriesWithLfOrCrLfAndBlankLines) {
  // The three texts mean the same: LF ends with a final line feed; CR LF with blank lines even
  // inside an entry and no end on the last line; and a lone CR as line end with a closing 0x1A,
  // which must not count as the start of a fourth line group.
  for (const char *Text : {"pkg%s\npkg.ads\n/src/pkg.ads\npkg%b\npkg.adb\n/src/pkg.adb\n",
                           "\r\npkg%s\r\npkg.ads\r\n\r\n/src/pkg.ads\r\n\r\n\r\npkg%b\r\npkg.adb\r\n/src/pkg.adb",
                           "pkg%s\rpkg.ads\r/src/pkg.ads\n\npkg%b\npkg.adb\n/src/pkg.adb\n\x1a"}) {
    Write(Text);
    Fmap::Initialize(Path());
    EXPECT_EQ(T(Fmap::Mapped_File_Name(N("pkg%s"))), "pkg.ads") << Text;
    EXPECT_EQ(T(Fmap::Mapped_File_Name(N("pkg%b"))), "pkg.adb");
    EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("pkg.ads"))), "/src/pkg.ads");
    EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("pkg.adb"))), "/src/pkg.adb");
    EXPECT_EQ(Fmap::Mapped_File_Name(N("other%s")), Types::No_File);
    EXPECT_EQ(Fmap::Mapped_Path_Name(N("other.ads")), Types::No_File);
  }
  EXPECT_EQ(Printed, "");
}

TEST_F(FmapTest, LaterEntriesWinAndSlashMarksARemovedSource) {
  // Unit a%s is given a.ads, then a.1.ads, and the second stays. The path map is keyed by file
  // name and not by unit, so the a%b entry, which names a.1.ads again, also changes the path seen
  // through a%s from /two to /three. The path /one/a.ads stays, as nothing names a.ads a second
  // time.
  Write("a%s\na.ads\n/one/a.ads\na%s\na.1.ads\n/two/a.1.ads\nb%s\nb.ads\n/\na%b\na.1.ads\n/three/a.1.ads\n");
  Fmap::Initialize(Path());
  EXPECT_EQ(T(Fmap::Mapped_File_Name(N("a%s"))), "a.1.ads");
  EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("a.1.ads"))), "/three/a.1.ads");
  EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("a.ads"))), "/one/a.ads");
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("b.ads")), Types::Error_File_Name);
  EXPECT_EQ(T(Fmap::Mapped_File_Name(N("b%s"))), "b.ads");
}

TEST_F(FmapTest, RemovedSourceIsNotFoundAlongTheSearchPath) {
  // The source does exist on disk, so a later No_File can come from the mapping alone and not from
  // a failed search.
  Write("", "gone.ads");
  Osint::Initialize();
  Osint::Add_Src_Search_Dir(Dir.string());
  EXPECT_NE(Osint::Find_File(N("gone.ads"), Osint::File_Type::Source), Types::No_File);
  Write("gone%s\ngone.ads\n/\n");
  Fmap::Initialize(Path());
  EXPECT_EQ(Osint::Find_File(N("gone.ads"), Osint::File_Type::Source), Types::No_File);
  // Without this reset the "/" entry would still hide the file, and the forbidden name would not
  // be tested on its own.
  Fmap::Reset_Tables();
  Fmap::Add_Forbidden_File_Name(N("gone.ads"));
  EXPECT_EQ(Osint::Find_File(N("gone.ads"), Osint::File_Type::Source), Types::No_File);
  Fmap::Reset_Tables();
  EXPECT_NE(Osint::Find_File(N("gone.ads"), Osint::File_Type::Source), Types::No_File);
  // TearDown does not touch Osint, so the search directory added above is dealt with here.
  Osint::Initialize();
}

TEST_F(FmapTest, OneCharacterLastLineIsRead) {
  // The path "x" is one character long and ends with the file, the shortest last line that still
  // completes an entry.
  Write("a%s\na.ads\nx");
  Fmap::Initialize(Path());
  EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("a.ads"))), "x");
  EXPECT_EQ(Printed, "");
}

TEST_F(FmapTest, MalformedUnitLineEmptiesTheMaps) {
  // The first entry is well formed; the fourth line, "main", has no %s or %b. One bad unit line
  // discards the good entries read before it too.
  Write("a%s\na.ads\n/src/a.ads\nmain\nmain.adb\n/src/main.adb\n");
  Fmap::Initialize(Path());
  EXPECT_EQ(Printed, "warning: mapping file \"" + Path() + "\" is incorrectly formatted\nLine = \"main\"\n");
  EXPECT_EQ(Fmap::Mapped_File_Name(N("a%s")), Types::No_File);
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("a.ads")), Types::No_File);
}

TEST_F(FmapTest, UnitLineChecks) {
  // In turn: no name before the suffix, a wrong letter after the percent sign, nothing after it,
  // no percent sign, and an upper-case suffix letter. The warning quotes the rejected line as it
  // stands.
  for (const char *Line : {"%s", "a%x", "ab%", "a_s", "A%S"}) {
    Printed.clear();
    Write(std::string(Line) + "\nf\n/p\n");
    Fmap::Initialize(Path());
    EXPECT_EQ(Printed, "warning: mapping file \"" + Path() + "\" is incorrectly formatted\nLine = \"" + Line + "\"\n");
  }
  Printed.clear();
  // Three characters, a one-letter name and its suffix, are the shortest unit line accepted.
  Write("a%b\nf\n/p\n");
  Fmap::Initialize(Path());
  EXPECT_EQ(Printed, "");
}

TEST_F(FmapTest, TruncatedFileKeepsNoEntry) {
  // The first text stops after a unit line. The second has unit and file but then just blank
  // lines, which are skipped and so do not serve as the path. In both cases the complete entry for
  // a%s is dropped as well.
  for (const char *Text : {"a%s\na.ads\n/a.ads\nb%s\n", "a%s\na.ads\n/a.ads\nb%s\nb.ads\n\n\r\n"}) {
    Printed.clear();
    Write(Text);
    Fmap::Initialize(Path());
    EXPECT_EQ(Printed, "warning: mapping file \"" + Path() + "\" is truncated\n");
    EXPECT_EQ(Fmap::Mapped_File_Name(N("a%s")), Types::No_File);
  }
}

TEST_F(FmapTest, MissingFileWarnsAndIsNeverUpdated) {
  Fmap::Initialize(Path("none"));
  EXPECT_EQ(Printed, "warning: could not read mapping file \"" + Path("none") + "\"\n");
  // Entries can still be added to the maps after the failed read; what the failure turns off is
  // writing them back, so the update below creates no file.
  Fmap::Add_To_File_Map(N("a%s"), N("a.ads"), N("/a.ads"));
  EXPECT_EQ(T(Fmap::Mapped_File_Name(N("a%s"))), "a.ads");
  Fmap::Update_Mapping_File(Path("none"));
  EXPECT_FALSE(fs::exists(Path("none")));
}

TEST_F(FmapTest, AddToFileMapAddsOnlyWhatIsNew) {
  Write("a%s\na.ads\n/old/a.ads\n");
  Fmap::Initialize(Path());
  // Known already: nothing to write.
  Fmap::Add_To_File_Map(N("a%s"), N("a.ads"), N("/old/a.ads"));
  // With the file gone, an update that had anything to write would create it again; its absence
  // afterwards shows that nothing was pending.
  fs::remove(Path());
  Fmap::Update_Mapping_File(Path());
  EXPECT_FALSE(fs::exists(Path()));

  Write("a%s\na.ads\n/old/a.ads\n");
  Fmap::Initialize(Path());
  Fmap::Add_To_File_Map(N("b%b"), N("b.adb"), N("/src/b.adb"));
  // The repeated call adds nothing: b%b appears once in the text read below.
  Fmap::Add_To_File_Map(N("b%b"), N("b.adb"), N("/src/b.adb"));
  // A new path for a known file wins; the unit entry is unchanged and
  // nothing of it is written.
  Fmap::Add_To_File_Map(N("a%s"), N("a.ads"), N("/new/a.ads"));
  EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("a.ads"))), "/new/a.ads");
  Fmap::Add_To_File_Map(N("c%s"), N("c.ads"), N("/"));
  Fmap::Update_Mapping_File(Path());
  // The existing text is kept and the new entries follow it. The changed path of a.ads is not
  // written, so the file still says /old/a.ads. The path "/" is written as such and comes back as
  // Error_File_Name when read again.
  EXPECT_EQ(Read(), "a%s\na.ads\n/old/a.ads\nb%b\nb.adb\n/src/b.adb\nc%s\nc.ads\n/\n");
  EXPECT_EQ(Printed, "");

  // The file read again holds everything.
  Fmap::Initialize(Path());
  EXPECT_EQ(T(Fmap::Mapped_Path_Name(N("b.adb"))), "/src/b.adb");
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("c.ads")), Types::Error_File_Name);
}

TEST_F(FmapTest, UpdateWritesTheCurrentPathOfEachFile) {
  Write("");
  Fmap::Initialize(Path());
  Fmap::Add_To_File_Map(N("p%s"), N("p.ads"), N("/one/p.ads"));
  // The unit is known by now, so no second entry is made, but the pending one is written with the
  // path valid at the time of the update.
  Fmap::Add_To_File_Map(N("p%s"), N("p.ads"), N("/two/p.ads"));
  Fmap::Update_Mapping_File(Path());
  EXPECT_EQ(Read(), "p%s\np.ads\n/two/p.ads\n");
}

TEST_F(FmapTest, FileWithoutValidEntryIsRewritten) {
  // The first line fails the unit check, so the file yields no entry. In contrast to a valid file,
  // whose text stays in front of the new entries, the update replaces everything.
  Write("garbage line that is not a unit\nmore\nand more\n");
  Fmap::Initialize(Path());
  Printed.clear();
  Fmap::Add_To_File_Map(N("q%b"), N("q.adb"), N("/q.adb"));
  Fmap::Update_Mapping_File(Path());
  EXPECT_EQ(Read(), "q%b\nq.adb\n/q.adb\n");
}

TEST_F(FmapTest, LongLinesAndManyEntriesPassTheBuffer) {
  Write("");
  Fmap::Initialize(Path());
  std::string Expected;
  // 3002 characters with both slashes. Entries 0, 50, 100 and 150 use it, so their path lines run
  // past 3000 characters among many short ones, and no byte may be lost or doubled where one
  // stretch of output meets the next.
  const std::string Long_Dir = "/" + std::string(3000, 'd') + "/";
  for (int J = 0; J < 200; ++J) {
    const std::string U = "unit_" + std::to_string(J) + "%s";
    const std::string F = "unit_" + std::to_string(J) + ".ads";
    const std::string P = (J % 50 == 0 ? Long_Dir : std::string("/src/")) + F;
    Fmap::Add_To_File_Map(N(U), N(F), N(P));
    Expected += U + "\n" + F + "\n" + P + "\n";
  }
  Fmap::Update_Mapping_File(Path());
  EXPECT_EQ(Read(), Expected);
}

TEST_F(FmapTest, ForbiddenNamesMapToErrorFileName) {
  Fmap::Add_To_File_Map(N("f%s"), N("f.ads"), N("/src/f.ads"));
  // The path was added first and is already in the map; forbidding the name afterwards still hides
  // it.
  Fmap::Add_Forbidden_File_Name(N("f.ads"));
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("f.ads")), Types::Error_File_Name);
  // Initialize keeps them; Reset_Tables does not.
  Write("f%s\nf.ads\n/src/f.ads\n");
  Fmap::Initialize(Path());
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("f.ads")), Types::Error_File_Name);
  Fmap::Reset_Tables();
  EXPECT_EQ(Fmap::Mapped_Path_Name(N("f.ads")), Types::No_File);
}

TEST_F(FmapTest, AFailedUpdateNamesItsCauseAndKeepsTheFile) {
  std::string Old;
  // Ten entries of 23 bytes and ninety of 25 make 2480 bytes, so the limit below is 2488. The new
  // entry for b%s needs 17 bytes and cannot fit.
  for (int J = 0; J < 100; ++J)
    Old += "u" + std::to_string(J) + "%s\nu" + std::to_string(J) + ".ads\n/src/u.ads\n";
  Write(Old);
  Fmap::Initialize(Path());
  Fmap::Add_To_File_Map(N("b%s"), N("b.ads"), N("/b.ads"));
  // The block runs in a child process, so neither the size limit nor the exit reaches the test
  // program. Special output is cancelled there because the message must go to standard error,
  // where the pattern is matched.
  EXPECT_EXIT(
      {
        Output::Cancel_Special_Output();
        // The file may grow by 8 bytes only, the limit's signal held back
        // (the death test's message stays shorter than the limit).
        const Os::Ending_Signals_Held Held;
        struct rlimit Limit;
        Limit.rlim_cur = Limit.rlim_max = Old.size() + 8;
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        Fmap::Update_Mapping_File(Path());
      },
      ::testing::ExitedWithCode(4), ": cannot write " + Path() + ": File too large\n$");
  // Read in the parent after the child has ended: not even part of the new entry may be left in
  // the file.
  EXPECT_EQ(Read(), Old);
}

TEST_F(FmapTest, UnwritableFileIsNotUpdated) {
  Write("a%s\na.ads\n/a.ads\n");
  Fmap::Initialize(Path());
  Fmap::Add_To_File_Map(N("b%s"), N("b.ads"), N("/b.ads"));
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The super-user can write any file.
  if (!zorv_test_as_ordinary_user([&] {
        Fmap::Update_Mapping_File(Path());
        EXPECT_EQ(Printed, "warning: could not open mapping file \"" + Path() +
                               "\" for update: Permission denied\n");
        Printed.clear();
        // In quiet mode the failed update gives no warning. TearDown clears the flag again.
        Opt::Quiet_Output = true;
        Fmap::Update_Mapping_File(Path());
        EXPECT_EQ(Printed, "");
      }))
    GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(Read(), "a%s\na.ads\n/a.ads\n");
}

} // namespace
