// Which of many names are regular files, against a stat of each name, on
// directories holding every kind of entry.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bind/bindgen.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

// The tests use names relative to the scratch directory, so both Regular_Files and the stat that
// judges it resolve them from the same place.
class Regular_Files_Test : public Scratch_Dir_Test {
protected:
  static void Touch(const std::string &Name) { std::ofstream(Name) << "x"; }

  // Each answer against a stat of the name.
  static void Expect_As_Stat(const std::vector<std::string> &Names) {
    // One answer per name is required, in the order of the names; the size is asserted first
    // because the loop below indexes both vectors.
    const std::vector<bool> Present = Bindgen::Regular_Files(Names);
    ASSERT_EQ(Present.size(), Names.size());
    for (size_t J = 0; J < Names.size(); ++J) {
      struct stat St;
      // stat follows symbolic links, so a link to a regular file counts as one, while a dangling
      // link or a link to a directory does not.
      const bool Regular = ::stat(Names[J].c_str(), &St) == 0 && S_ISREG(St.st_mode);
      EXPECT_EQ(Present[J], Regular) << "name " << J << ": " << Names[J];
    }
  }

  // Many names of Dir that exist (every other one) and that do not.
  static std::vector<std::string> Many(const std::string &Dir, int N) {
    // The parameter Dir hides the fixture's member of that name. With N = 3, o_0.o and o_2.o are
    // created and o_1.o is only named.
    std::vector<std::string> Names;
    for (int J = 0; J < N; ++J) {
      const std::string Name = Dir + "/o_" + std::to_string(J) + ".o";
      if (J % 2 == 0)
        Touch(Name);
      Names.push_back(Name);
    }
    return Names;
  }
};

TEST_F(Regular_Files_Test, EveryKindOfEntryAnswersAsALookUp) {
  fs::create_directories("obj/sub");
  std::vector<std::string> Names = Many("obj", 40);
  Touch("obj/Mixed.o");
  // Link targets are resolved from the directory of the link, so this one leads to obj/o_0.o,
  // which Many created because 0 is even.
  fs::create_symlink("o_0.o", "obj/link.o");
  fs::create_symlink("nowhere.o", "obj/dangling.o");
  fs::create_symlink("sub", "obj/dirlink.o");
  fs::create_directory("obj/dir.o");
  ASSERT_EQ(::mkfifo("obj/fifo.o", 0644), 0);
  Touch("obj/sub/deep.o");
  Touch("obj/Ab.o");
  Touch("obj/ab.o");
  // Names differing only in case, indirect spellings and a repeated name each need their own
  // answer. "obj/o_0.o/" must fail although o_0.o exists, since a trailing slash asks for a
  // directory, and the empty name fails too.
  for (const char *N :
       {"obj/Mixed.o", "obj/mixed.o", "obj/MIXED.O", "obj/link.o", "obj/dangling.o",
        "obj/dirlink.o", "obj/dir.o", "obj/fifo.o", "obj/sub/deep.o", "obj/sub", "obj/",
        "obj/.", "obj/..", "obj//o_2.o", "obj/./o_4.o", "obj/sub/../o_6.o", "obj/o_0.o/",
        "obj/Ab.o", "obj/ab.o", "obj/aB.o", "obj/o_0.o", "obj/o_0.o", "missing/o_0.o", ""})
    Names.push_back(N);
  // The same directory again by absolute path: o_8.o exists and o_9.o does not.
  Names.push_back((fs::current_path() / "obj" / "o_8.o").string());
  Names.push_back((fs::current_path() / "obj" / "o_9.o").string());
  Expect_As_Stat(Names);
}

TEST_F(Regular_Files_Test, NamesOfTheCurrentAndOfSeveralDirectories) {
  fs::create_directories("a");
  fs::create_directories("b");
  std::vector<std::string> Names;
  for (int J = 0; J < 20; ++J) {
    const std::string Name = "c_" + std::to_string(J) + ".o";
    // Seven of these twenty names exist: 0, 3, 6 and so on up to 18. They have no directory part
    // at all.
    if (J % 3 == 0)
      Touch(Name);
    Names.push_back(Name);
  }
  for (const std::string &N : Many("a", 30))
    Names.push_back(N);
  // Three names here against thirty in a, so one call mixes directories with few and with many
  // names asked for.
  for (const std::string &N : Many("b", 3))
    Names.push_back(N);
  Expect_As_Stat(Names);
}

TEST_F(Regular_Files_Test, NamesOutsideASCIIAndCrowdedDirectories) {
  fs::create_directories("wide");
  std::vector<std::string> Names = Many("wide", 20);
  Touch("wide/\xc3\xa9t\xc3\xa9.o");
  Names.push_back("wide/\xc3\xa9t\xc3\xa9.o");
  // The bytes of the capital letters form another name; whether it finds the file is left to the
  // file system, as stat reports it.
  Names.push_back("wide/\xc3\x89T\xc3\x89.o");
  Expect_As_Stat(Names);

  // A directory holding many more entries than the names asked for.
  fs::create_directories("long");
  for (int J = 0; J < 1500; ++J)
    Touch("long/other_" + std::to_string(J));
  Expect_As_Stat(Many("long", 16));
}

TEST_F(Regular_Files_Test, ADirectoryThatCannotBeSearched) {
  fs::create_directories("closed");
  std::vector<std::string> Names = Many("closed", 20);
  // Reading without the search right lets the directory be listed while a stat of anything in it
  // fails, so a name seen in the listing must still be answered as absent.
  fs::permissions("closed", fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read | fs::perms::others_read);
  // The search right is not checked for the super-user.
  if (!zorv_test_as_ordinary_user([&] { Expect_As_Stat(Names); }))
    GTEST_SKIP() << "no ordinary user to run as";
  // Without the search right an ordinary user could not remove the files inside when TearDown
  // clears the directory.
  fs::permissions("closed", fs::perms::owner_all);
}

} // namespace
