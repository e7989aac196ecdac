// The orders and switches of the build engine's library steps, taken on
// their facts: the libraries to rebuild come deepest first, the libraries
// to link shallowest first, with the archive of a static library, "-L" and
// "-l" for a shared one, and the run path; the sources of a shared library
// get the option for position-independent code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/lib/mlib_tgt.hpp"
#include "build/make/make_library.hpp"

namespace {

using Make::Library_For_Link;
using Strings = std::vector<std::string>;

TEST(MakeLibraryPhase, RebuildsTheDeepestFirstAndKeepsTheOrderOfEqualDepths) {
  Prj::Project_Data Top, Mid, Low, Other;
  Top.Depth = 1;
  Mid.Depth = 2;
  Low.Depth = 3;
  Other.Depth = 2;
  const std::vector<Prj::Project_Id> Added_Orders[] = {
      {&Top, &Mid, &Other, &Low}, {&Low, &Mid, &Other, &Top}, {&Mid, &Top, &Low, &Other}};
  for (const std::vector<Prj::Project_Id> &Added : Added_Orders) {
    std::vector<Prj::Project_Id> Projs;
    for (Prj::Project_Id P : Added)
      Make::Add_Deepest_First(Projs, P);
    const std::vector<Prj::Project_Id> Expected = {&Low, &Mid, &Other, &Top};
    EXPECT_EQ(Projs, Expected);
  }
}

// Top (depth 1, static) imports Mid (2, shared) which imports Low (3,
// static); Old (2, shared) is extended by another project.
const std::vector<Library_For_Link> Libraries = {
    {3, true, false, "/l/", "low"},
    {2, false, false, "/m/", "mid"},
    {2, false, true, "/o/", "old"},
    {1, true, false, "/t/", "top"},
};

TEST(MakeLibraryLinkSwitches, LibrariesByIncreasingDepthThenTheRunPath) {
  struct Case {
    std::string Path_Option;
    bool Separate, Run_Path;
    Strings Expected;
  } const Cases[] = {
      {"-Wl,-rpath,", false, true,
       {"/t/libtop.a", "-L/m/", "-lmid", "/l/liblow.a", "-Wl,-rpath,/m/:/rt/adalib/"}},
      {"-R", true, true,
       {"/t/libtop.a", "-L/m/", "-lmid", "/l/liblow.a", "-R/m/", "-R/rt/adalib/"}},
      // "-R" given to the build engine, or no run-path option on the target.
      {"-Wl,-rpath,", false, false, {"/t/libtop.a", "-L/m/", "-lmid", "/l/liblow.a"}},
      {"", false, true, {"/t/libtop.a", "-L/m/", "-lmid", "/l/liblow.a"}},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Make::Library_Link_Switches(Libraries, C.Path_Option, C.Separate, C.Run_Path,
                                          "/rt/adalib/", "a"),
              C.Expected)
        << C.Path_Option << C.Run_Path;
}

TEST(MakeLibraryLinkSwitches, NoLibraryNoRunPath) {
  EXPECT_EQ(Make::Library_Link_Switches({}, "-Wl,-rpath,", false, true, "/rt/adalib/", "a"),
            Strings{});
  // Static libraries alone still put the runtime's directory on the run path.
  EXPECT_EQ(Make::Library_Link_Switches({{2, true, false, "/l/", "x"}}, "-Wl,-rpath,", false,
                                        true, "/rt/adalib/", "a"),
            (Strings{"/l/libx.a", "-Wl,-rpath,/rt/adalib/"}));
}

TEST(MakeLibraryPicOption, OnlyTheSourcesOfASharedLibraryWhereLibrariesAreBuilt) {
  Prj::Project_Data Plain, Static_Lib, Shared_Lib;
  Static_Lib.Library = Shared_Lib.Library = true;
  Shared_Lib.Library_Kind = Prj::Lib_Kind::Relocatable;
  const Mlib::Tgt::Library_Support_Function Saved = Mlib::Tgt::Support_For_Libraries_Ptr;
  EXPECT_EQ(Make::PIC_Option_For(&Shared_Lib), ""); // this target: no library support
  Mlib::Tgt::Support_For_Libraries_Ptr = &Mlib::Tgt::Support_For_Libraries_Default;
  EXPECT_EQ(Make::PIC_Option_For(&Shared_Lib), "-fPIC");
  EXPECT_EQ(Make::PIC_Option_For(&Static_Lib), "");
  EXPECT_EQ(Make::PIC_Option_For(&Plain), "");
  EXPECT_EQ(Make::PIC_Option_For(Prj::No_Project), "");
  Mlib::Tgt::Support_For_Libraries_Ptr = Saved;
}

} // namespace
