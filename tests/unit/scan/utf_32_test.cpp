// Unicode character data generated from the system's character database.

#include <gtest/gtest.h>

#include "scan/utf_32.hpp"

namespace {

using namespace UTF_32;

// Samples the Unicode lookups by code point: the general category, the class tests and the mapping
// to upper case. The picks favour edges, such as values at or past the end of Unicode and
// characters without case.
TEST(UTF_32, Categories) {
  EXPECT_EQ(Get_Category('A'), Category::Lu);
  EXPECT_EQ(Get_Category('a'), Category::Ll);
  EXPECT_EQ(Get_Category('5'), Category::Nd);
  EXPECT_EQ(Get_Category('_'), Category::Pc);
  EXPECT_EQ(Get_Category(0x00A0), Category::Zs);
  EXPECT_EQ(Get_Category(0x200B), Category::Cf);
  EXPECT_EQ(Get_Category(0x4E00), Category::Lo);  // inside a range of the database
  // The last code point of Unicode and a value far beyond it both give Cn, so out-of-range input
  // still gets an answer.
  EXPECT_EQ(Get_Category(0x10FFFF), Category::Cn);
  EXPECT_EQ(Get_Category(0x7FFFFFFF), Category::Cn);
}

TEST(UTF_32, Classes) {
  EXPECT_TRUE(Is_UTF_32_Letter(0x0416));
  EXPECT_TRUE(Is_UTF_32_Letter(0x2160));  // Nl
  EXPECT_TRUE(Is_UTF_32_Digit(0x0661));
  EXPECT_TRUE(Is_UTF_32_Mark(0x0301));
  EXPECT_TRUE(Is_UTF_32_Punctuation(0x203F));
  EXPECT_TRUE(Is_UTF_32_Other(0x200B));
  EXPECT_TRUE(Is_UTF_32_Space(0x3000));
  for (std::uint32_t C : {0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x85u, 0x2028u, 0x2029u})
    EXPECT_TRUE(Is_UTF_32_Line_Terminator(C)) << C;
  EXPECT_FALSE(Is_UTF_32_Line_Terminator(0x09));
  EXPECT_TRUE(Is_UTF_32_Non_Graphic(0x85));
  // U+FFFE and U+1FFFF are noncharacters and U+E000 is for private use; all count as non-graphic.
  EXPECT_TRUE(Is_UTF_32_Non_Graphic(0xFFFE));
  EXPECT_TRUE(Is_UTF_32_Non_Graphic(0x1FFFF));
  EXPECT_TRUE(Is_UTF_32_Non_Graphic(0xE000));
  EXPECT_FALSE(Is_UTF_32_Non_Graphic('x'));
  EXPECT_FALSE(Is_UTF_32_Non_Graphic(0x0416));
}

TEST(UTF_32, UpperCase) {
  EXPECT_EQ(UTF_32_To_Upper_Case('a'), static_cast<std::uint32_t>('A'));
  EXPECT_EQ(UTF_32_To_Upper_Case(0x0436), 0x0416u);
  // Capitals, and characters without case such as U+4E00, map to themselves.
  EXPECT_EQ(UTF_32_To_Upper_Case(0x0416), 0x0416u);
  EXPECT_EQ(UTF_32_To_Upper_Case(0x00E9), 0x00C9u);
  EXPECT_EQ(UTF_32_To_Upper_Case(0x4E00), 0x4E00u);
}

}  // namespace
