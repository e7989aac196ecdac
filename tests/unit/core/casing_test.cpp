#include "core/casing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/csets.hpp"
#include "core/opt.hpp"

namespace {

using namespace Casing;
using CT = Casing_Type;

std::string Recased(std::string_view S, CT C, CT D = CT::Mixed_Case) {
  Namet::Bounded_String B;
  Namet::Append(B, S);
  Set_Casing(B, C, D);
  return std::string(B.View());
}

TEST(Casing, DetermineCasing) {
  const std::vector<std::pair<const char *, CT>> Cases = {
      {"abc", CT::All_Lower_Case},    {"a_b_1", CT::All_Lower_Case},
      {"123", CT::All_Lower_Case},    {"", CT::All_Lower_Case},
      {"ABC_DEF", CT::All_Upper_Case}, {"Text_IO", CT::Unknown},
      {"Text_Io", CT::Mixed_Case},    {"A", CT::Unknown},
      {"X_Y", CT::Unknown},           {"SPARK_Mode", CT::Mixed_Case},
      {"SPARK_MODE", CT::All_Upper_Case}, {"Ada.Text_Io", CT::Mixed_Case},
      {"aBC", CT::Unknown},           {"AB1", CT::All_Upper_Case},
      {"Hello_world", CT::Unknown},   {"\xC9t\xC9", CT::Unknown},
      {"\xC9t\xE9", CT::Mixed_Case},
      // Characters without a case partner that are no identifier letters
      // (the brackets and quotation marks of an encoded character, bytes
      // that fold to the space) count as small letters.
      {"A[\"00C0\"]", CT::Unknown},     {"ABC[\"00C0\"]", CT::Unknown},
      {"abc[\"00e0\"]", CT::All_Lower_Case}, {"\xC3\x89" "COLE", CT::Unknown},
  };
  for (const auto &[S, Expected] : Cases) EXPECT_EQ(Determine_Casing(S), Expected) << S;
}

TEST(Casing, SetCasing) {
  struct Case {
    const char *In;
    CT C, D;
    const char *Out;
  };
  const std::vector<Case> Cases = {
      {"text_io", CT::Mixed_Case, CT::Mixed_Case, "Text_Io"},
      {"text_io", CT::All_Upper_Case, CT::Mixed_Case, "TEXT_IO"},
      {"HELLO_WORLD", CT::Mixed_Case, CT::Mixed_Case, "Hello_World"},
      {"Hello_World", CT::Unknown, CT::All_Lower_Case, "hello_world"},
      {"hello_world", CT::Unknown, CT::Mixed_Case, "Hello_World"},
      {"a1b", CT::Mixed_Case, CT::Mixed_Case, "A1b"},
      {"ada.text_io", CT::Mixed_Case, CT::Mixed_Case, "Ada.Text_Io"},
      {"x-y z", CT::Mixed_Case, CT::Mixed_Case, "X-Y Z"},
      {"\xE9t\xE9", CT::Mixed_Case, CT::Mixed_Case, "\xC9t\xE9"},
      {"\xE9t\xE9", CT::All_Upper_Case, CT::Mixed_Case, "\xC9T\xC9"},
      // A brackets character is skipped whole and counts as a letter.
      {"a[\"0416\"]b_c", CT::Mixed_Case, CT::Mixed_Case, "A[\"0416\"]b_C"},
      {"a[\"0416\"]b", CT::All_Upper_Case, CT::Mixed_Case, "A[\"0416\"]B"},
      // A "[" that starts no sequence is one character.
      {"a[b", CT::Mixed_Case, CT::Mixed_Case, "A[b"},
  };
  for (const Case &K : Cases) EXPECT_EQ(Recased(K.In, K.C, K.D), K.Out) << K.In;
}

TEST(Casing, GlobalBufferForms) {
  Namet::Name_Len = 0;
  Namet::Add_Str_To_Name_Buffer("ada.strings");
  Set_Casing(CT::Mixed_Case);
  EXPECT_EQ(Namet::Global_Name_Buffer.View(), "Ada.Strings");
  Set_All_Upper_Case();
  EXPECT_EQ(Namet::Global_Name_Buffer.View(), "ADA.STRINGS");
}

TEST(Casing, UpperHalfEncodingSkipsSequences) {
  Opt::Upper_Half_Encoding = true;
  Opt::Wide_Character_Encoding_Method = 5;
  // U+00E9 in UTF-8 is left alone and does not start a word.
  EXPECT_EQ(Recased("\xC3\xA9t_x", CT::Mixed_Case), "\xC3\xA9t_X");
  // A truncated sequence at the end stays as it is.
  EXPECT_EQ(Recased("ab\xC3", CT::All_Upper_Case), "AB\xC3");
  Opt::Upper_Half_Encoding = false;
  Opt::Wide_Character_Encoding_Method = 6;
}

// A code shown in the brackets notation (one the method in use cannot
// write) is kept as written under every method, and ends no word.
TEST(Casing, BracketsNotationKeptUnderEveryMethod) {
  const bool Saved_Upper_Half = Opt::Upper_Half_Encoding;
  const auto Saved_Method = Opt::Wide_Character_Encoding_Method;
  for (int Method = 1; Method <= 6; ++Method) {
    for (const bool Upper_Half : {false, true}) {
      SCOPED_TRACE(std::to_string(Method) + (Upper_Half ? " upper half" : ""));
      Opt::Wide_Character_Encoding_Method = static_cast<Opt::WC_Encoding_Method>(Method);
      Opt::Upper_Half_Encoding = Upper_Half;
      EXPECT_EQ(Recased("[\"c0de\"]bn", CT::Mixed_Case), "[\"c0de\"]bn");
      EXPECT_EQ(Recased("x_[\"c0de\"]bn_y", CT::Mixed_Case), "X_[\"c0de\"]bn_Y");
      EXPECT_EQ(Recased("[\"00e0\"]a", CT::All_Upper_Case), "[\"00e0\"]A");
    }
  }
  Opt::Upper_Half_Encoding = Saved_Upper_Half;
  Opt::Wide_Character_Encoding_Method = Saved_Method;
}

}  // namespace
