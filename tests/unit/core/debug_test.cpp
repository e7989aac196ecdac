/*
 * Sets and clears flags by character, checking that letter case and the dotted setter each select
 * a separate global flag: 'd' sets Debug_Flag_D, 'D' sets Debug_Flag_DD.
 */
#include "core/debug.hpp"

#include <gtest/gtest.h>

using namespace Debug;

TEST(Debug, FlagsAreSelectedByLetterCaseAndDigit) {
  EXPECT_FALSE(Debug_Flag_D);
  Set_Debug_Flag('d', true);
  Set_Debug_Flag('D', true);
  Set_Debug_Flag('5', true);
  Set_Dotted_Debug_Flag('D', true);
  Set_Dotted_Debug_Flag('k', true);
  EXPECT_TRUE(Debug_Flag_D);
  EXPECT_TRUE(Debug_Flag_DD);
  EXPECT_TRUE(Debug_Flag_5);
  EXPECT_TRUE(Debug_Flag_Dot_DD);
  EXPECT_TRUE(Debug_Flag_Dot_K);
  EXPECT_FALSE(Debug_Flag_Dot_D);
  EXPECT_FALSE(Debug_Flag_K);
  // The flags are globals, so they would stay set for later tests in the process.
  Set_Debug_Flag('d', false);
  Set_Debug_Flag('D', false);
  Set_Debug_Flag('5', false);
  Set_Dotted_Debug_Flag('D', false);
  Set_Dotted_Debug_Flag('k', false);
  EXPECT_FALSE(Debug_Flag_D || Debug_Flag_DD || Debug_Flag_5 || Debug_Flag_Dot_DD ||
               Debug_Flag_Dot_K);
}
