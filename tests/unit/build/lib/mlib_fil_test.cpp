/*
 * Checks the functions that build and classify library file names. They work on the text of a name
 * alone, so no file has to exist, and the tables hold a name, an extension and the expected
 * result.
 */
#include "build/lib/mlib_fil.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MlibFil, AppendToPutsExactlyOneDot) {
  const char *Cases[][3] = {{"libfoo", "a", "libfoo.a"},
                            {"libfoo", ".a", "libfoo.a"},
                            {"libfoo.", ".a", "libfoo.a"},
                            {"libfoo.", "a", "libfoo.a"},
                            {"libfoo", "", "libfoo"}};
  for (auto &C : Cases)
    EXPECT_EQ(Mlib::Fil::Append_To(C[0], C[1]), C[2]) << C[0] << " " << C[1];
}

TEST(MlibFil, ExtToReplacesTheTextFromTheLastDot) {
  // The last dot is sought in the whole text, directories included: "dir.d/libfoo" is cut after
  // "dir".
  const char *Cases[][3] = {{"libfoo.so", "a", "libfoo.a"},   {"libfoo", "a", "libfoo.a"},
                            {"x.tar.gz", "a", "x.tar.a"},     {"libfoo.a", "", "libfoo"},
                            {"dir.d/libfoo", "a", "dir.a"},   {"libfoo", "", "libfoo"}};
  for (auto &C : Cases)
    EXPECT_EQ(Mlib::Fil::Ext_To(C[0], C[1]), C[2]) << C[0] << " " << C[1];
}

TEST(MlibFil, GetExtAndTheClassifiers) {
  // The extension comes with its dot, so a name ending in a dot gives "." and one without gives
  // nothing.
  EXPECT_EQ(Mlib::Fil::Get_Ext("a.b.c"), ".c");
  EXPECT_EQ(Mlib::Fil::Get_Ext("abc"), "");
  EXPECT_EQ(Mlib::Fil::Get_Ext("abc."), ".");
  EXPECT_TRUE(Mlib::Fil::Is_Obj("x.o"));
  EXPECT_FALSE(Mlib::Fil::Is_Obj("x.O"));
  EXPECT_FALSE(Mlib::Fil::Is_Obj("x"));
  EXPECT_TRUE(Mlib::Fil::Is_Obj("dir.x/b~lib.o"));
  EXPECT_TRUE(Mlib::Fil::Is_Archive("libx.a"));
  EXPECT_FALSE(Mlib::Fil::Is_Archive("libx.so"));
  EXPECT_TRUE(Mlib::Fil::Is_C("x.c"));
  EXPECT_FALSE(Mlib::Fil::Is_C("x.cc"));
}

} // namespace
