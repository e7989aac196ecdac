#include "core/namet.hpp"

#include <gtest/gtest.h>

#include "core/debug.hpp"
#include "core/opt.hpp"

using namespace Namet;

TEST(Namet, OneCharacterNamesHaveFixedIds) {
  Reinitialize();
  EXPECT_EQ(Name_Entries.Last(), 300'000'257);
  EXPECT_EQ(Name_Find("a"), 300'000'099);
  EXPECT_EQ(Name_Entries.Last(), 300'000'257);
  EXPECT_EQ(Name_Find("abc"), 300'000'258);
  EXPECT_EQ(Name_Find("abc"), 300'000'258);
}
