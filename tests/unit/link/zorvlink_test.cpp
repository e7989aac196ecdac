/*
 * Checks the text helpers of the link tool on fixed inputs: taking a base name, splitting an
 * argument string, escaping a response file line and dropping repeated linker options.
 */
#include "tools/link/zorvlink.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(Base_Name, Directory_And_Last_Extension_Removed) {
  // A dot starts an extension only after the last slash and not as the first character of the
  // name, so "d.x/main" gives "main" and ".profile" stays whole.
  const struct {
    const char *Name;
    const char *Base;
  } Cases[] = {
      {"dir/main.ali", "main"}, {"a.b.c", "a.b"},       {"main", "main"},
      {".profile", ".profile"}, {"x.", "x"},            {"dir/", ""},
      {"d.x/main", "main"},     {"/a/.b.ali", ".b"},   {"", ""},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(Zorvlink::Base_Name(C.Name), C.Base) << C.Name;
}

TEST(Split_Argument_String, Blanks_Quotes_And_Backslashes) {
  EXPECT_THAT(Zorvlink::Split_Argument_String("  ruz  -g\t-Ia "),
              testing::ElementsAre("ruz", "-g", "-Ia"));
  EXPECT_THAT(Zorvlink::Split_Argument_String("ruz \"-I my dir\" a\\ b \"\""),
              testing::ElementsAre("ruz", "-I my dir", "a b", ""));
  EXPECT_TRUE(Zorvlink::Split_Argument_String("   ").empty());
}

TEST(Response_File_Line, Blanks_And_Backslashes_Escaped) {
  EXPECT_EQ(Zorvlink::Response_File_Line("./a b\\c\".o"), "./a\\ b\\\\c\".o\n");
}

TEST(Remove_Duplicate_Options, First_Setting_Wins) {
  Strings O{"-Xlinker", "--stack=1", "-shared-libruz", "-Wl,--stack=2", "-shared-libruz",
            "-Xlinker --stack=3", "-Xlinker", "--stack=4", "-o", "main", "-Xlinker"};
  // Keep is an index into O that must follow its element: "main" is at 9, the five entries at 3 to
  // 7 go, so it ends at 4. The last "-Xlinker" has no value after it and stays.
  std::size_t Keep = 9;
  EXPECT_TRUE(Zorvlink::Remove_Duplicate_Options(O, Keep));
  EXPECT_THAT(O, testing::ElementsAre("-Xlinker", "--stack=1", "-shared-libruz", "-o", "main",
                                      "-Xlinker"));
  EXPECT_EQ(Keep, 4u);

  // "--stack=" alone is no setting; nothing removed.
  Strings P{"-Xlinker", "--stack=", "-Wl,--stack="};
  Keep = std::string::npos;
  EXPECT_FALSE(Zorvlink::Remove_Duplicate_Options(P, Keep));
  EXPECT_EQ(P.size(), 3u);
}

} // namespace
