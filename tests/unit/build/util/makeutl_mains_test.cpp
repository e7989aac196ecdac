// The list of mains without a project: order, suffix completion along the
// source search path, counts and the multi-unit index.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build/util/makeutl_mains.hpp"
#include "core/namet.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;

namespace {

namespace M = Makeutl::Mains;

std::string Spelling(Types::File_Name_Type F) { return std::string(Namet::Name_Spelling(F)); }

// Each test starts with no mains and a fresh directory in which p has a body alone, q a spec alone
// and r both.
class MainsTest : public ::testing::Test {
protected:
  void SetUp() override {
    M::Delete();
    Dir = fs::path(ZORV_TEST_BINARY_DIR) / "mains";
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    for (const char *F : {"p.adb", "q.ads", "r.adb", "r.ads"})
      std::ofstream(Dir / F) << "--\n";
    Osint::Initialize();
    Osint::Add_Src_Search_Dir(Dir.string() + "/");
  }
  fs::path Dir;
};

// "r" has both files and the body wins; "s" matches no file and is kept as given.
TEST_F(MainsTest, NamesWithoutSuffixFindABodyThenASpec) {
  struct Case {
    const char *Given, *Expected;
  };
  const Case Cases[] = {{"p", "p.adb"}, {"q", "q.ads"}, {"r", "r.adb"},
                        {"s", "s"},     {"p.adb", "p.adb"}, {"q.ads", "q.ads"}};
  for (const Case &C : Cases)
    M::Add_Main(C.Given, 0, Types::No_Location, Prj::No_Project, Prj::No_Project_Tree);
  // Mains are not merged: "p" and "p.adb" both end up as p.adb, yet all six are counted.
  EXPECT_EQ(M::Number_Of_Mains(Prj::No_Project_Tree), std::size(Cases));
  M::Reset();
  for (const Case &C : Cases)
    EXPECT_EQ(Spelling(M::Next_Main().File), C.Expected) << C.Given;
  // Reading past the end is harmless and can be repeated; Reset is what goes back to the first
  // main.
  EXPECT_EQ(M::Next_Main(), Makeutl::No_Main_Info);
  EXPECT_EQ(M::Next_Main(), Makeutl::No_Main_Info);
  EXPECT_EQ(M::Next_Main_Name(), "");
  M::Reset();
  EXPECT_EQ(M::Next_Main_Name(), "p.adb");
}

TEST_F(MainsTest, MultiUnitIndexNeedsExactlyOneMain) {
  M::Set_Multi_Unit_Index(Prj::No_Project_Tree, 0); // nothing to do
  // The exit happens in a child process, so the list in this process is unchanged afterwards.
  EXPECT_EXIT(M::Set_Multi_Unit_Index(Prj::No_Project_Tree, 2), ::testing::ExitedWithCode(4),
              "cannot specify a multi-unit index but no main on the command line");
  M::Add_Main("p.adb", 0, Types::No_Location, Prj::No_Project, Prj::No_Project_Tree);
  // The index is stored in the single main, where Next_Main then finds it.
  M::Set_Multi_Unit_Index(Prj::No_Project_Tree, 2);
  M::Reset();
  EXPECT_EQ(M::Next_Main().Index, 2);
  M::Add_Main("q.ads", 0, Types::No_Location, Prj::No_Project, Prj::No_Project_Tree);
  EXPECT_EXIT(M::Set_Multi_Unit_Index(Prj::No_Project_Tree, 2), ::testing::ExitedWithCode(4),
              "cannot specify several mains with a multi-unit index");
}

} // namespace
