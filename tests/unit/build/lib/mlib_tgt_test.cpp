/*
 * Pins the target-dependent answers that the library builder relies on: tool names, options, file
 * extensions and the level of library support. The first tests call the functions without a
 * project and compare fixed values. The last one builds a library project by hand, then checks
 * that the library's file name and the look-up of that file on disk both follow the project's
 * kind.
 */
#include "build/lib/mlib_tgt.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "build/lib/mlib_tgt_specific.hpp"
#include "core/namet.hpp"

namespace {

using Prj::Library_Support;

TEST(MlibTgt, ThisTargetBuildsNoLibraryEverythingElseKeepsItsDefault) {
  // The target's own answer and the default routine's answer differ here: None against Full.
  EXPECT_EQ(Mlib::Tgt::Support_For_Libraries(), Library_Support::None);
  EXPECT_EQ(Mlib::Tgt::Support_For_Libraries_Default(), Library_Support::Full);
  EXPECT_TRUE(Mlib::Tgt::Standalone_Library_Auto_Init_Is_Supported());
  EXPECT_TRUE(Mlib::Tgt::Library_Major_Minor_Id_Supported());
  EXPECT_EQ(Mlib::Tgt::Archive_Builder(), "ar");
  EXPECT_EQ(Mlib::Tgt::Archive_Indexer(), "ranlib");
  EXPECT_TRUE(Mlib::Tgt::Archive_Indexer_Options().empty());
  EXPECT_EQ(Mlib::Tgt::Archive_Builder_Append_Options(), Mlib::Tgt::String_List{"q"});
  EXPECT_EQ(Mlib::Tgt::Archive_Ext(), "a");
  EXPECT_EQ(Mlib::Tgt::DLL_Ext(), "so");
  EXPECT_EQ(Mlib::Tgt::DLL_Prefix(), "lib");
  EXPECT_EQ(Mlib::Tgt::Dynamic_Option(), "-shared");
  EXPECT_EQ(Mlib::Tgt::Libzorv(), "libzorv.a");
  EXPECT_EQ(Mlib::Tgt::Object_Ext(), "o");
  EXPECT_EQ(Mlib::Tgt::PIC_Option(), "-fPIC");
  EXPECT_EQ(Mlib::Tgt::Default_Symbol_File_Name(), "");
  EXPECT_EQ(Mlib::Tgt::Build_Dynamic_Library_Ptr, nullptr);
}

// Appending "x" to the first result must not show in the next call, which still gives just "cr".
TEST(MlibTgt, EachListCallGivesItsOwnList) {
  Mlib::Tgt::String_List A = Mlib::Tgt::Archive_Builder_Options();
  A.push_back("x");
  EXPECT_EQ(Mlib::Tgt::Archive_Builder_Options(), Mlib::Tgt::String_List{"cr"});
}

// The whole extension is compared: "o" lacks the dot, ".O" has the wrong case, and ".ao" must
// match neither ".a" nor ".o".
TEST(MlibTgt, ExtensionTestsTakeTheDotAndTheExactCase) {
  struct Case {
    const char *Ext;
    bool Obj, C, Ar;
  } Cases[] = {{".o", true, false, false}, {"o", false, false, false}, {".O", false, false, false},
               {".c", false, true, false}, {".a", false, false, true}, {".ao", false, false, false}};
  for (const Case &K : Cases) {
    EXPECT_EQ(Mlib::Tgt::Is_Object_Ext(K.Ext), K.Obj) << K.Ext;
    EXPECT_EQ(Mlib::Tgt::Is_C_Ext(K.Ext), K.C) << K.Ext;
    EXPECT_EQ(Mlib::Tgt::Is_Archive_Ext(K.Ext), K.Ar) << K.Ext;
  }
}

TEST(MlibTgt, LibraryFilesAreNamedAndLookedUpAsDisplayed) {
  Prj::Initialize(Prj::No_Project_Tree);
  Prj::Project_Data P = Prj::Empty_Project(Prj::Project_Qualifier::Library);
  P.Library = true;
  P.Library_Name = Namet::Name_Find("foo");
  // Library_Kind has not been set yet, and the kind the project starts with gives the archive
  // name.
  EXPECT_EQ(Namet::Name_Spelling(Mlib::Tgt::Library_File_Name_For(&P, nullptr)), "libfoo.a");
  P.Library_Kind = Prj::Lib_Kind::Relocatable;
  EXPECT_EQ(Namet::Name_Spelling(Mlib::Tgt::Library_File_Name_For(&P, nullptr)), "libfoo.so");

  const std::string Dir = std::string(ZORV_TEST_BINARY_DIR) + "/Lib/";
  std::filesystem::create_directories(Dir);
  std::ofstream(Dir + "libfoo.so") << "";
  P.Library_Dir.Display_Name = Namet::Name_Find(Dir);
  // Only the directory in Display_Name holds the file, so a look-up that went through Name would
  // miss it.
  P.Library_Dir.Name = Namet::Name_Find(Dir + "elsewhere/");
  EXPECT_TRUE(Mlib::Tgt::Library_Exists_For(&P, nullptr));
  // The same directory now fails, because a static project looks for libfoo.a and only libfoo.so
  // was written.
  P.Library_Kind = Prj::Lib_Kind::Static;
  EXPECT_FALSE(Mlib::Tgt::Library_Exists_For(&P, nullptr));
}

} // namespace
