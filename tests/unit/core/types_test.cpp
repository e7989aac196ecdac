/*
 * Checks the helpers of Types against literal values: time stamp ordering and splitting, hex
 * images, character ranges, id bands and the mapping of reason codes to kinds. The tests share no
 * state, so they can run in any order. TS builds a time stamp from a literal for the two time
 * stamp tests.
 */
#include "core/types.hpp"

#include <gtest/gtest.h>

using namespace Types;

namespace {

Time_Stamp_Type TS(const char *S) {
  return Time_Stamp_Type(std::string_view(S));
}

} // namespace

// Two stamps of one day count as equal up to two seconds apart: 120000 equals 120002 but is less
// than 120003. The tolerance does not reach over midnight, so 235959 is less than 000000 of the
// next day although one second separates them.
TEST(Types, TimeStampComparisonIsTolerantWithinTheSameDay) {
  struct Case {
    const char *Left, *Right;
    bool Eq, Lt, Gt;
  } Cases[] = {
      {"20170101120000", "20170101120002", true, false, false},
      {"20170101120000", "20170101120003", false, true, false},
      {"20170101120003", "20170101120000", false, false, true},
      {"20170101120000", "20170101120001", true, false, false},
      {"20170101235959", "20170102000000", false, true, false},
      {"20170101120000", "20170102120000", false, true, false},
      {"              ", "              ", true, false, false},
      {"              ", "20170101120000", false, true, false},
      {"20170101120000", "              ", false, false, true},
      // Characters compare by their codes 0 .. 255.
      {"2017010112000\xE9", "20170101120009", false, false, true},
      {"20170101120009", "2017010112000\xE9", false, true, false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::string(C.Left) + " vs " + C.Right);
    Time_Stamp_Type L = TS(C.Left), R = TS(C.Right);
    EXPECT_EQ(L == R, C.Eq);
    EXPECT_EQ(L != R, !C.Eq);
    EXPECT_EQ(L < R, C.Lt);
    EXPECT_EQ(L > R, C.Gt);
    EXPECT_EQ(L <= R, !C.Gt);
    EXPECT_EQ(L >= R, !C.Lt);
  }
  EXPECT_TRUE(Empty_Time_Stamp == TS("              "));
  EXPECT_EQ(Dummy_Time_Stamp.Image(), "00000000000000");
  // A stamp needs its full fourteen characters; a shorter text raises instead of being padded.
  EXPECT_THROW(TS("2017"), Constraint_Error);
}

TEST(Types, MakeAndSplitTimeStamp) {
  Time_Stamp_Type T;
  Make_Time_Stamp(2017, 3, 5, 7, 9, 1, T);
  EXPECT_EQ(T.Image(), "20170305070901");
  Nat Y, Mo, D, H, Mi, S;
  Split_Time_Stamp(TS("19991231235958"), Y, Mo, D, H, Mi, S);
  EXPECT_EQ(Y, 1999);
  EXPECT_EQ(Mo, 12);
  EXPECT_EQ(D, 31);
  EXPECT_EQ(H, 23);
  EXPECT_EQ(Mi, 59);
  EXPECT_EQ(S, 58);
  // A character that is no digit counts with its code less that of "0".
  Split_Time_Stamp(TS("20170101120:0\xE9"), Y, Mo, D, H, Mi, S);
  EXPECT_EQ(Mi, 10 * ('0' - '0') + (':' - '0'));
  // The code is taken as unsigned: 0xE9 is 233, and 233 - 48 gives 185. A signed char would give a
  // negative count.
  EXPECT_EQ(S, 0xE9 - '0');
}

TEST(Types, HexStringsAndCharacterRanges) {
  EXPECT_EQ(Get_Hex_String(0), "00000000");
  EXPECT_EQ(Get_Hex_String(0xDEADBEEF), "deadbeef");
  EXPECT_EQ(Get_Hex_String(0x1A), "0000001a");
  EXPECT_TRUE(In_Character_Range(255));
  EXPECT_FALSE(In_Character_Range(256));
  EXPECT_TRUE(In_Wide_Character_Range(65535));
  EXPECT_FALSE(In_Wide_Character_Range(65536));
  EXPECT_EQ(Get_Char_Code('\xe9'), 0xE9u);
  EXPECT_EQ(Get_Character(0xE9), '\xe9');
  EXPECT_EQ(Get_Wide_Character(0x416), u'\x0416');
}

TEST(Types, IdBandsAndReasonKinds) {
  EXPECT_EQ(First_Name_Id, 300'000'002);
  EXPECT_EQ(No_String, 400'000'000);
  EXPECT_EQ(First_Elmt_Id, 200'000'001);
  EXPECT_EQ(Error_List, -100'000'000);
  EXPECT_EQ(Rkind(0), Reason_Kind::CE_Reason);
  EXPECT_EQ(Rkind(13), Reason_Kind::CE_Reason);
  EXPECT_EQ(Rkind(14), Reason_Kind::PE_Reason);
  // PE_Reason covers two separate ranges: 14 to 31, and again from 36, after the SE_Reason codes
  // 32 to 35.
  EXPECT_EQ(Rkind(31), Reason_Kind::PE_Reason);
  EXPECT_EQ(Rkind(32), Reason_Kind::SE_Reason);
  EXPECT_EQ(Rkind(35), Reason_Kind::SE_Reason);
  EXPECT_EQ(Rkind(36), Reason_Kind::PE_Reason);
}
