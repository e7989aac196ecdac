/*
 * Pins the version texts, checks that an overlong version string is cut to 256 characters, and
 * that the notice holds one inner newline and does not end in one.
 */
#include "core/zorvvsn.hpp"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

using namespace Zorvvsn;

TEST(Zorvvsn, VersionTexts) {
  EXPECT_EQ(Zorv_Version_String(), "7.4.0");
  EXPECT_STREQ(Library_Version, "7");
  EXPECT_STREQ(Verbose_Library_Version, "ZORV Lib v7");
  EXPECT_STREQ(Ver_Prefix, "ZORV Version: ");
  EXPECT_STREQ(Current_Year, "2017");
  std::string Long(300, 'v');
  EXPECT_EQ(Zorv_Version_String(Long.c_str()), std::string(256, 'v'));
  std::string Notice = Zorv_Free_Software();
  EXPECT_EQ(Notice.size(), 149u);
  EXPECT_EQ(std::count(Notice.begin(), Notice.end(), '\n'), 1);
  EXPECT_NE(Notice.back(), '\n');
  EXPECT_FALSE(Copyright_Holder().empty());
}
