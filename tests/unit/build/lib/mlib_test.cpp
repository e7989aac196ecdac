/*
 * Checks how libraries are named, copied, archived, linked and put in place, by running the real
 * functions on files below a scratch directory. The three suites share one fixture, which supplies
 * the directory prefix Dir, the captured output Out and helpers such as Failure_Of, which hands
 * back the text of a failure. A typical test writes its inputs, makes one call, then compares file
 * contents, links, modes and echoed commands with exact expected text. Many tests end by counting
 * temporary files, because products are first written under a temporary name and then renamed.
 * Archive and link tests skip themselves when the staged programs are absent.
 */
#include "build/lib/mlib.hpp"

#include <sys/stat.h>

#include <csignal>

#include "build/lib/mlib_utl.hpp"
#include "core/namet.hpp"
#include "mlib_test_support.hpp"
#include "os/files.hpp"
#include "os/os_time.hpp"
#include "os/signals.hpp"

namespace {

using Mlib_Test::Library_Test;
namespace fs = std::filesystem;

class Mlib_Names : public Library_Test {};

TEST_F(Mlib_Names, LibraryNamesAreCheckedInOrder) {
  // The first two long names mark the limit: 20 characters pass, 21 are too long. The last name
  // holds bytes above 127 and passes, so the letter test is not limited to ASCII.
  const std::pair<const char *, const char *> Cases[] = {
      {"abcdefghij0123456789", ""},
      {"", "library name cannot be empty"},
      {"abcdefghij01234567890", "illegal library name \"abcdefghij01234567890\": too long"},
      {"1lib", "illegal library name \"1lib\": should start with a letter"},
      {"my_lib", "illegal library name \"my_lib\": should include only letters and digits"},
      {"\xE9t\xE9", ""}};
  for (const auto &C : Cases)
    EXPECT_EQ(Failure_Of([&] { Mlib::Check_Library_Name(C.first); }), C.second) << C.first;
}

TEST_F(Mlib_Names, MajorIdNames) {
  // Each row is a library file name, a version name and the expected major name. The version must
  // be the file name followed by two nonempty numbers, so "libx.so.10.20" gives "libx.so.10". A
  // lone number, an empty number or another library's name gives an empty result.
  const char *Cases[][3] = {{"libx.so", "libx.so.1.2", "libx.so.1"},
                            {"libx.so", "libx.so.10.20", "libx.so.10"},
                            {"libx.so", "libx.so.1", ""},
                            {"libx.so", "liby.so.1.2", ""},
                            {"libx.so", "libx.so.1.", ""},
                            {"libx.so", "libx.so..2", ""},
                            {"libx.so", "1.2", ""},
                            {"libx.so", "", ""}};
  for (auto &C : Cases)
    EXPECT_EQ(Mlib::Major_Id_Name(C[0], C[1]), C[2]) << C[1];
}

TEST_F(Mlib_Names, RunPathOption) {
  // Asserted, not just expected, because the next line dereferences the result.
  ASSERT_TRUE(Mlib::Linker_Library_Path_Option());
  EXPECT_EQ(*Mlib::Linker_Library_Path_Option(), "-Wl,-rpath,");
  EXPECT_FALSE(Mlib::Separate_Run_Path_Options());
}

TEST_F(Mlib_Names, VersionLinksPointRelativeToTheirDirectory) {
  Write(Dir + "libx.so.1.2", "lib");
  // A regular file already stands at the link's name, so the call below has to replace it, not
  // merely create a link.
  Write(Dir + "libx.so", "old");
  Mlib::Create_Sym_Links(Dir + "libx.so", "libx.so.1.2", Dir, "libx.so.1");
  // The link text is compared, not the file it leads to: it holds no directory part, so the links
  // stay valid when the whole directory is moved.
  EXPECT_EQ(fs::read_symlink(Dir + "libx.so.1"), "libx.so.1.2");
  EXPECT_EQ(fs::read_symlink(Dir + "libx.so"), "libx.so.1");
  // Reading follows the chain libx.so, libx.so.1, libx.so.1.2 down to the real file.
  EXPECT_EQ(Read(Dir + "libx.so"), "lib");
  // With an empty major name there is no middle link, and libx.so-style names lead straight to the
  // version. The file liby.so.3 does not exist here, so its presence is not a condition for making
  // the link.
  Mlib::Create_Sym_Links(Dir + "liby.so", "liby.so.3", Dir, "");
  EXPECT_EQ(fs::read_symlink(Dir + "liby.so"), "liby.so.3");
}

class Mlib_Copies : public Library_Test {};

TEST_F(Mlib_Copies, InterfaceCopiesAreMarkedAndReadOnly) {
  // Two lines start with P, to show that just the first one gets the mark.
  const std::string Text = "V \"ZORV Lib v7\"\nA -O2\nP ZX\nU p%b p.adb 1 EE\nP again\n";
  Write(Dir + "obj/p.ali", Text);
  Write(Dir + "obj/q.ali", Text);
  fs::create_directories(Dir + "lib");
  // Both files are offered, but the third argument lists simple names of interfaces, and a
  // nonempty list acts as a filter.
  Mlib::Copy_ALI_Files({Dir + "obj/p.ali", Dir + "obj/q.ali"}, Namet::Name_Find(Dir + "lib/"),
                       {"p.ali"});
  const std::string Copy = Read(Dir + "lib/p.ali");
  EXPECT_EQ(Copy, "V \"ZORV Lib v7\"\nA -O2\nP SL ZX\nU p%b p.adb 1 EE\nP again\n");
  // The three extra characters are the inserted " SL"; nothing else in the text may change.
  EXPECT_EQ(Copy.size(), Text.size() + 3);
  EXPECT_FALSE(fs::exists(Dir + "lib/q.ali")); // not an interface: skipped
  EXPECT_EQ(fs::status(Dir + "lib/p.ali").permissions() & fs::perms::owner_write,
            fs::perms::none);
  // A second copy replaces the read-only one.
  Mlib::Copy_ALI_Files({Dir + "obj/p.ali"}, Namet::Name_Find(Dir + "lib/"), {"p.ali"});
  EXPECT_EQ(Read(Dir + "lib/p.ali"), Copy);
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
}

TEST_F(Mlib_Copies, FailedCopiesEndTheRun) {
  // Marking an interface needs a P line to put the mark on, and this text has none.
  Write(Dir + "obj/n.ali", "V \"ZORV Lib v7\"\nU n%b n.adb 1 EE\n");
  fs::create_directories(Dir + "lib");
  const Types::Path_Name_Type To = Namet::Name_Find(Dir + "lib");
  EXPECT_EQ(Failure_Of([&] { Mlib::Copy_ALI_Files({Dir + "obj/n.ali"}, To, {"n.ali"}); }),
            "could not copy ALI files to library dir: " + Dir + "obj/n.ali has no P line");
  EXPECT_FALSE(fs::exists(Dir + "lib/n.ali"));
  // An empty list of files is no failure.
  EXPECT_EQ(Failure_Of([&] { Mlib::Copy_ALI_Files({}, To, {}); }), "");
  EXPECT_EQ(Failure_Of([&] {
              // The unreadable file comes first, so that the absence of n.ali afterwards shows
              // that the second file was not reached.
              Mlib::Copy_ALI_Files({Dir + "obj/missing.ali", Dir + "obj/n.ali"}, To, {});
            }),
            "could not copy ALI files to library dir: cannot read " + Dir +
                "obj/missing.ali: No such file or directory");
  EXPECT_FALSE(fs::exists(Dir + "lib/n.ali")); // the copying stopped at the first failure
}

TEST_F(Mlib_Copies, PlainCopiesKeepTheTimeStampAndEchoInVerboseMode) {
  Write(Dir + "obj/p.ali", "V\nP\n");
  // Fifty hours back is far enough that a copy stamped with the current time could not match by
  // chance.
  const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(50);
  // Has to follow the writing of the file, which sets the time anew.
  fs::last_write_time(Dir + "obj/p.ali", Old);
  fs::create_directories(Dir + "lib");
  Opt::Verbose_Mode = true;
  // With an empty interface list the files are copied without the mark, and the P line stays as it
  // was.
  Mlib::Copy_ALI_Files({Dir + "obj/p.ali"}, Namet::Name_Find(Dir + "lib"), {});
  EXPECT_EQ(Read(Dir + "lib/p.ali"), "V\nP\n");
  EXPECT_EQ(fs::last_write_time(Dir + "lib/p.ali"), Old);
  EXPECT_EQ(Out, "Copying \"" + Dir + "obj/p.ali\" to \"" + Dir + "lib\"\n");
}

// Static libraries through the real archive builder and indexer.
class Mlib_Archives : public Library_Test {
protected:
  // The module keeps state between calls, so it is reset on both sides of each test; the base
  // fixture is set up first and torn down last.
  void SetUp() override {
    Library_Test::SetUp();
    Mlib::Utl::Reset_For_Testing();
  }
  void TearDown() override {
    Mlib::Utl::Reset_For_Testing();
    Library_Test::TearDown();
  }
  // An object file made by the stand-in compiler, copied to each name.
  void Objects(const std::vector<std::string> &Names) {
    // One compilation serves all the names, so the objects differ in name only and a test can tell
    // archive members apart by name alone. A failed ASSERT_TRUE leaves this helper, not the test
    // that called it.
    Write(Dir + "src/p.ads", "package P is\n   X : Integer := 1;\nend P;\n");
    ASSERT_TRUE(Compile(Dir + "src", "p.ads"));
    for (const std::string &N : Names) {
      fs::create_directories(fs::path(N).parent_path());
      fs::copy_file(Dir + "src/p.o", N, fs::copy_options::overwrite_existing);
    }
  }
};

TEST_F(Mlib_Archives, BuildLibraryMakesAnIndexedArchive) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Objects({Dir + "obj/a.o", Dir + "obj/b.o", Dir + "obj/c.o"});
  fs::create_directories(Dir + "lib");
  // An archive is already there; its contents must not survive in the new one.
  Write(Dir + "lib/libx.a", "stale");
  Mlib::Build_Library({Dir + "obj/a.o", Dir + "obj/b.o", Dir + "obj/c.o"}, "x", Dir + "lib/");
  EXPECT_EQ(Members(Dir + "lib/libx.a"), "a.o\nb.o\nc.o\n");
  // Outside verbose mode the echo shows the first object and then "..." for the rest. It also
  // shows the final archive name, although the archive is built under a temporary one.
  EXPECT_EQ(Out, "ar cr " + Dir + "lib/libx.a " + Dir + "obj/a.o ...\nranlib " + Dir +
                     "lib/libx.a\n");
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);

  Out.clear();
  Opt::Verbose_Mode = true;
  Mlib::Build_Library({Dir + "obj/a.o"}, "y", Dir + "lib/");
  // Searched for within the output, not compared whole, since verbose mode prints more than these
  // lines.
  EXPECT_NE(Out.find("building a library...\n   make y\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("\nar cr " + Dir + "lib/liby.a " + Dir + "obj/a.o\n"), std::string::npos)
      << Out;
}

TEST_F(Mlib_Archives, LongObjectListsAreArchivedInChunks) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  std::vector<std::string> Names;
  std::string Expected;
  for (int J = 0; J < 100; ++J) {
    // Each simple name has 1 + 4 + 90 + 2 = 97 characters, so 100 of them come to 9,700 even
    // before the directories are added, which is too much for one command. Counting from 1000
    // keeps the number at four digits.
    const std::string Simple = "o" + std::to_string(1000 + J) + std::string(90, 'x') + ".o";
    Names.push_back(Dir + "obj/" + Simple);
    Expected += Simple + "\n";
  }
  Objects(Names);
  Mlib::Utl::Ar(Dir + "liblong.so", Names); // the extension becomes the archive's
  // The members must come out in the order given, across the borders between chunks.
  EXPECT_EQ(Members(Dir + "liblong.a"), Expected);
  // A search with rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(Out.rfind("ar cr " + Dir + "liblong.a " + Names[0] + " ...\n", 0), 0u) << Out;
  // The first chunk creates the archive with "cr"; later ones append with "q". A second "cr" could
  // replace members instead of adding them, so the search below starts at 1, just past the first
  // command.
  const std::size_t Append = Out.find("\nar q " + Dir + "liblong.a ");
  EXPECT_NE(Append, std::string::npos) << Out;
  EXPECT_EQ(Out.find("ar cr", 1), std::string::npos);
}

TEST_F(Mlib_Archives, FailedArchivesLeaveThePreviousOne) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Objects({Dir + "obj/a.o"});
  Write(Dir + "lib/libx.a", "old");
  EXPECT_EQ(Failure_Of([&] {
              // The first object exists and the second does not, so the archiver itself fails
              // after it has been started.
              Mlib::Build_Library({Dir + "obj/a.o", Dir + "obj/missing.o"}, "x", Dir + "lib/");
            }),
            "ar execution error.");
  EXPECT_EQ(Read(Dir + "lib/libx.a"), "old"); // the previous library stays
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);

  // Forgets what the earlier build found, so that the archiver is looked up again under the new
  // PATH.
  Mlib::Utl::Reset_For_Testing();
  // Points the search at a directory that this test never fills, so no archiver can be found
  // there.
  Os::Setenv("PATH", Dir + "empty");
  EXPECT_EQ(Failure_Of([&] { Mlib::Build_Library({Dir + "obj/a.o"}, "x", Dir + "lib/"); }),
            "ar not found in path");
}

// Shared libraries through the stand-in compiler driver, which hands the
// link to the system C compiler.
TEST_F(Mlib_Archives, SharedLibrariesAreLinkedByTheCompilerDriver) {
  if (!Have_Stage_Programs())
    GTEST_SKIP() << "no staged compiler driver";
  Write(Dir + "src/p.ads", "package P is\n   X : Integer := 1;\nend P;\n");
  Write(Dir + "src/q.ads", "package Q is\n   Y : Integer := 2;\nend Q;\n");
  // Code that goes into a shared library must be position independent.
  ASSERT_TRUE(Compile(Dir + "src", "p.ads", {"-fPIC"}));
  ASSERT_TRUE(Compile(Dir + "src", "q.ads", {"-fPIC"}));
  // The staged directory goes in front, so its driver is found before one installed on the system,
  // while the system's C compiler stays reachable.
  Os::Setenv("PATH", Stage_Bin() + ":" + Os::Getenv_Or_Empty("PATH"));
  Mlib::Utl::Specify_Adalib_Dir(Runtime_Adalib());
  Mlib::Utl::Ruz(Dir + "libpq.so", {Dir + "src/p.o", Dir + "src/q.o"}, {"-lc"}, {});
  // These four bytes open every ELF file. The literal is split because E is a hexadecimal digit
  // and would otherwise be read as part of the escape.
  EXPECT_EQ(Read(Dir + "libpq.so").substr(0, 4), "\x7f" "ELF");
  EXPECT_EQ(Out, "ruz -shared -o " + Dir + "libpq.so ... " + Dir + "src/p.o ...\n");
  EXPECT_EQ(Temporary_Files_In(Dir), 0);

  // Objects whose names make the command too long go through a response
  // file, blanks and backslashes escaped.
  Write(Dir + "src/r.ads", "package R is\n   Z : Integer := 3;\nend R;\n");
  ASSERT_TRUE(Compile(Dir + "src", "r.ads", {"-fPIC"}));
  fs::create_directories(Dir + "my dir");
  std::vector<std::string> Long;
  for (const char *O : {"p.o", "q.o", "r.o"}) {
    fs::copy_file(Dir + "src/" + O, Dir + "my dir/" + O);
    std::string Name;
    // Repeating "./" 1500 times adds 3,000 characters without changing which file is meant. With
    // "my dir/p.o" a name has 3,010 characters, and the three names together 9,030.
    for (int J = 0; J < 1500; ++J)
      Name += "./";
    Long.push_back(Name + "my dir/" + O);
  }
  Out.clear();
  // The long names are relative, so the link works only from this directory.
  Os::Change_Dir(Dir);
  // Sends the response file to the directory whose temporaries are counted below; elsewhere a
  // leftover would go unnoticed.
  Os::Setenv("TMPDIR", Dir);
  Mlib::Utl::Ruz(Dir + "liblong.so", Long, {}, {"-lc"});
  Os::Unsetenv("TMPDIR");
  EXPECT_EQ(Read(Dir + "liblong.so").substr(0, 4), "\x7f" "ELF");
  EXPECT_EQ(Out, "ruz -shared -o " + Dir + "liblong.so ... " + Long[0] + " ...\n");
  EXPECT_EQ(Temporary_Files_In(Dir), 0); // the response file is deleted

  EXPECT_EQ(Failure_Of([&] {
              Mlib::Utl::Ruz(Dir + "libbad.so", {Dir + "src/missing.o"}, {}, {});
            }),
            "ruz execution error");
  // A failed link must leave neither a partial library nor a temporary.
  EXPECT_FALSE(fs::exists(Dir + "libbad.so"));
  EXPECT_EQ(Temporary_Files_In(Dir), 0);
  EXPECT_EQ(Failure_Of([&] {
              // The last argument replaces the default driver, and the failure text names the
              // driver that was asked for.
              Mlib::Utl::Ruz(Dir + "libbad.so", {Dir + "src/p.o"}, {}, {},
                             Namet::Name_Find("no-such-driver"));
            }),
            "no-such-driver not found in path");
  Mlib::Utl::Specify_Adalib_Dir("");
}

TEST_F(Mlib_Archives, DeleteFileReportsOnlyInVerboseMode) {
  Write(Dir + "f", "x");
  Mlib::Utl::Delete_File(Dir + "f");
  EXPECT_EQ(Out, "");
  Opt::Verbose_Mode = true;
  Write(Dir + "f", "x");
  Mlib::Utl::Delete_File(Dir + "f");
  // The file is already gone, so this second call takes the failing path: it reports the fact and
  // does not end the run.
  Mlib::Utl::Delete_File(Dir + "f");
  EXPECT_EQ(Out, "deleted " + Dir + "f\ncould not delete " + Dir + "f\n");
}

// The archive programs write under a temporary name: an ending signal
// removes what they made there, and the rename into place ends that.
TEST_F(Mlib_Archives, TemporaryNamesGoWithAnEndingSignal) {
  // The block runs in a child process, which the signal ends; the checks below look from the
  // parent at the files it left. The expected result is death by SIGTERM itself, so cleaning up
  // must not turn the signal into an ordinary exit.
  EXPECT_EXIT(
      {
        Os::Install_Ending_Signal_Handlers();
        const std::string Kept = Mlib::Utl::Temporary_Name_Beside(Dir + "libk.a");
        Write(Kept, "archive");
        Os::Rename_File(Kept, Dir + "libk.a");
        const std::string Temp = Mlib::Utl::Temporary_Name_Beside(Dir + "libx.a");
        Write(Temp, "partial");
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(Temporary_Files_In(Dir), 0);
  EXPECT_EQ(Read(Dir + "libk.a"), "archive");
}

// A copy of a library information file is a new file that takes the
// name: a symbolic link or a second hard link at the name is replaced, and
// the file it led to keeps its contents and its mode; a failed copy leaves
// the old one.
TEST_F(Mlib_Copies, CopiesReplaceWhatIsAtTheirNames) {
  Write(Dir + "obj/p.ali", "V \"x\"\nP ZX\n");
  Write(Dir + "obj/q.ali", "V \"y\"\nP ZX\n");
  Write(Dir + "obj/r.ali", "V \"z\"\nP ZX\n");
  Write(Dir + "other/p.ali", "hard");
  Write(Dir + "other/q.ali", "soft");
  Write(Dir + "lib/r.ali", "old");
  // Set after the contents are written, as the files are read-only from here on. The unusual mode
  // also makes any change through a link visible below.
  for (const char *F : {"other/p.ali", "other/q.ali"})
    fs::permissions(Dir + F, fs::perms::owner_read | fs::perms::group_read);
  fs::create_hard_link(Dir + "other/p.ali", Dir + "lib/p.ali");
  fs::create_symlink(Dir + "other/q.ali", Dir + "lib/q.ali");
  const Types::Path_Name_Type To = Namet::Name_Find(Dir + "lib/");
  // The first pass copies plainly over the links, the second copies with the mark over the
  // read-only files left by the first.
  for (const Mlib::String_List &Interfaces : {Mlib::String_List{}, {"p.ali", "q.ali"}}) {
    Mlib::Copy_ALI_Files({Dir + "obj/p.ali", Dir + "obj/q.ali"}, To, Interfaces);
    const std::string Mark = Interfaces.empty() ? "" : " SL";
    EXPECT_EQ(Read(Dir + "lib/p.ali"), "V \"x\"\nP" + Mark + " ZX\n");
    EXPECT_EQ(Read(Dir + "lib/q.ali"), "V \"y\"\nP" + Mark + " ZX\n");
    EXPECT_FALSE(fs::is_symlink(Dir + "lib/q.ali"));
    // The count drops from 2 to 1 once the name has a file of its own.
    EXPECT_EQ(fs::hard_link_count(Dir + "lib/p.ali"), 1u);
    EXPECT_EQ(Read(Dir + "other/p.ali"), "hard");
    EXPECT_EQ(Read(Dir + "other/q.ali"), "soft");
    for (const char *F : {"other/p.ali", "other/q.ali"})
      EXPECT_EQ(fs::status(Dir + F).permissions(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
  }
  // The copy of r stops at the file without a P line: the old r stays.
  EXPECT_EQ(Failure_Of([&] {
              Write(Dir + "obj/n.ali", "V\n");
              Mlib::Copy_ALI_Files({Dir + "obj/n.ali", Dir + "obj/r.ali"}, To, {"n.ali", "r.ali"});
            }),
            "could not copy ALI files to library dir: " + Dir + "obj/n.ali has no P line");
  EXPECT_EQ(Read(Dir + "lib/r.ali"), "old");
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
}

// Products handed to a set of staged products take their names together,
// or not at all: a failure of any, before or after others took their
// names, leaves every name with the file it had.
TEST_F(Mlib_Copies, StagedProductsTakeTheirNamesTogether) {
  Write(Dir + "obj/p.ali", "V\nP\n");
  Write(Dir + "lib/p.ali", "old");
  {
    Mlib::Staged_Products Staged;
    // Given a set, the copy is written to a temporary beside its name and the rename is left to
    // Put_In_Place.
    ASSERT_TRUE(Mlib::Copy_File(Dir + "obj/p.ali", Dir + "lib", Mlib::Copy_Mode::None, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/new", "new", false, &Staged));
    EXPECT_EQ(Read(Dir + "lib/p.ali"), "old");
    EXPECT_FALSE(fs::exists(Dir + "lib/new"));
    // One temporary for each staged product; leaving the block without Put_In_Place discards both.
    EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 2);
  } // abandoned
  EXPECT_EQ(Read(Dir + "lib/p.ali"), "old");
  EXPECT_FALSE(fs::exists(Dir + "lib/new"));
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);

  // A directory at the last name: nothing moves.
  fs::create_directories(Dir + "lib/dir");
  fs::create_symlink("p.ali", Dir + "lib/link.ali");
  // Runs once without a library name and once with one, as the name given goes into the names of
  // the temporaries.
  for (const char *Library : {"", "mylib"}) {
    Mlib::Staged_Products Staged(Library);
    ASSERT_TRUE(Mlib::Copy_File(Dir + "obj/p.ali", Dir + "lib", Mlib::Copy_Mode::None, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/link.ali", "x", false, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/new", "new", false, &Staged));
    // Staging succeeds even though a directory holds the name; the conflict shows only when the
    // names are taken. The last argument becomes the start of the failure text.
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/dir", "x", false, &Staged, "no dir"));
    EXPECT_EQ(Staged.Put_In_Place(), "no dir: cannot replace " + Dir + "lib/dir: Is a directory");
    EXPECT_EQ(Read(Dir + "lib/p.ali"), "old");
    EXPECT_EQ(fs::read_symlink(Dir + "lib/link.ali"), "p.ali");
    EXPECT_TRUE(fs::is_directory(Dir + "lib/dir"));
    EXPECT_FALSE(fs::exists(Dir + "lib/new"));
    // The set still exists here, so it is Put_In_Place that cleans up after a failure, not the end
    // of the block.
    EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
  }

  // The last product's temporary is gone when the others have taken their
  // names: they give them back, the previous files under them again.
  fs::create_hard_link(Dir + "lib/p.ali", Dir + "other.ali");
  {
    Mlib::Staged_Products Staged("mylib");
    ASSERT_TRUE(Mlib::Copy_File(Dir + "obj/p.ali", Dir + "lib", Mlib::Copy_Mode::None, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/link.ali", "x", false, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/new", "new", false, &Staged));
    ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/last", "last", false, &Staged, "no last"));
    // The temporary's name is not known here, so it is found by its contents. Without it the last
    // rename must fail, after the earlier products have already moved.
    for (const auto &E : fs::directory_iterator(Dir + "lib"))
      if (E.is_regular_file() && Read(E.path()) == "last")
        fs::remove(E.path());
    EXPECT_EQ(Staged.Put_In_Place(),
              "no last: cannot replace " + Dir + "lib/last: No such file or directory");
    EXPECT_EQ(Read(Dir + "lib/p.ali"), "old");
    // Equal contents would not be enough: the very same file has to come back, still shared with
    // its other hard link.
    EXPECT_TRUE(fs::equivalent(Dir + "lib/p.ali", Dir + "other.ali"));
    EXPECT_EQ(fs::read_symlink(Dir + "lib/link.ali"), "p.ali");
    EXPECT_FALSE(fs::exists(Dir + "lib/new"));
    EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
  }

  // Put in place: the previous files go, their other names stay.
  fs::remove(Dir + "lib/dir");
  Mlib::Staged_Products Staged("mylib");
  ASSERT_TRUE(Mlib::Copy_File(Dir + "obj/p.ali", Dir + "lib", Mlib::Copy_Mode::None, &Staged));
  ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/link.ali", "x", false, &Staged));
  ASSERT_TRUE(Mlib::Write_File_Replacing(Dir + "lib/dir", "d", false, &Staged));
  EXPECT_EQ(Staged.Put_In_Place(), "");
  EXPECT_EQ(Read(Dir + "lib/p.ali"), "V\nP\n");
  EXPECT_FALSE(fs::is_symlink(Dir + "lib/link.ali"));
  EXPECT_EQ(Read(Dir + "lib/link.ali"), "x");
  EXPECT_EQ(Read(Dir + "other.ali"), "old");
  // A count of 1 shows that the replaced file has no leftover second name from the time it was set
  // aside.
  EXPECT_EQ(fs::hard_link_count(Dir + "other.ali"), 1u);
  fs::create_hard_link(Dir + "lib/p.ali", Dir + "lib/p2.ali");
  // Products are recognized by file identity: a new hard link to one counts, while the source of
  // the copy, with equal contents, does not.
  EXPECT_TRUE(Staged.Holds_Product(Dir + "lib/p.ali"));
  EXPECT_TRUE(Staged.Holds_Product(Dir + "lib/p2.ali")); // the same file
  EXPECT_FALSE(Staged.Holds_Product(Dir + "obj/p.ali"));
  EXPECT_EQ(Temporary_Files_In(Dir + "lib"), 0);
}

// The temporaries of a library are named after it; those a killed run
// left (regular files of that form made before a time) are removed.
TEST_F(Mlib_Copies, TemporariesOfKilledRunsAreReclaimed) {
  // Process ids above the largest the system gives are of no process.
  const std::pair<const char *, bool> Names[] = {
      {"zorvlib-mylib-4999999-3.tmp", true},   {"zorvlib-mylib-4999998-1.tmp", true},
      {"zorvlib-mylib2-4999999-3.tmp", false}, {"zorvlib-mylib-4999999.tmp", false},
      {"zorvlib-mylib-4999999-3.tmp~", false}, {"zorvlib-mylib-x-3.tmp", false},
      {"zorvlib-mylib--3.tmp", false},         {"zorvlib-mylib-4999999-.tmp", false},
      {"ZORV-TEMP-000001.TMP", false},         {"zorvlib-mylib-4999999-3.tmp.ali", false}};
  for (const auto &[Name, Is] : Names)
    EXPECT_EQ(Mlib::Is_Temporary_Name(Name, "mylib"), Is) << Name;
  // One of a process that runs (the first one, always there) is its own.
  EXPECT_TRUE(Mlib::Is_Temporary_Name("zorvlib-mylib-1-1.tmp", "mylib"));
  Write(Dir + "lib/zorvlib-mylib-1-1.tmp", "running");

  for (const auto &[Name, Is] : Names)
    Write(Dir + "lib/" + Name, "left");
  // The directory and the link below have matching names, but are not regular files and so must
  // stay.
  fs::create_directories(Dir + "lib/zorvlib-mylib-4999997-7.tmp");
  fs::create_symlink("../kept", Dir + "lib/zorvlib-mylib-4999996-8.tmp");
  Write(Dir + "kept", "kept");
  // Two seconds ahead, so that files written a moment ago surely count as made before it.
  const Os::Precise_Time Before = Os::Precise_Time{Os::Current_Time() + 2, 0};
  // With a limit one hour back, every file is too new and nothing may go. This call has to come
  // first, since the next one removes files.
  Mlib::Reclaim_Temporaries(Dir + "lib", "mylib", Os::Precise_Time{Os::Current_Time() - 3600, 0});
  for (const auto &[Name, Is] : Names)
    EXPECT_TRUE(fs::exists(Dir + "lib/" + Name)) << Name; // made after that time
  Mlib::Reclaim_Temporaries(Dir + "lib", "mylib", Before);
  for (const auto &[Name, Is] : Names)
    EXPECT_EQ(fs::exists(Dir + "lib/" + Name), !Is) << Name;
  // Old enough and of the right form, but process 1 is running, so its file is kept.
  EXPECT_EQ(Read(Dir + "lib/zorvlib-mylib-1-1.tmp"), "running");
  EXPECT_TRUE(fs::is_directory(Dir + "lib/zorvlib-mylib-4999997-7.tmp"));
  EXPECT_TRUE(fs::is_symlink(Dir + "lib/zorvlib-mylib-4999996-8.tmp"));
  EXPECT_EQ(Read(Dir + "kept"), "kept");
}

TEST_F(Mlib_Archives, TheRuntimeLibraryDirectoryCanBeGiven) {
  Mlib::Utl::Specify_Adalib_Dir("/opt/rt/adalib/");
  EXPECT_EQ(Mlib::Utl::Lib_Directory(), "/opt/rt/adalib/");
  // An empty directory withdraws the given one. The default depends on the installation, so the
  // test only checks that the earlier value is gone.
  Mlib::Utl::Specify_Adalib_Dir("");
  EXPECT_NE(Mlib::Utl::Lib_Directory(), "/opt/rt/adalib/");
}

} // namespace
