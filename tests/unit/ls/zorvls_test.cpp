#include <gtest/gtest.h>

#include "tools/ls/zorvls.hpp"

namespace {

// Restriction names are shown in mixed case: upper case after every
// underscore and at the start, lower case elsewhere, digits unchanged.
TEST(ZorvlsImage, MixedCaseOfTheRestrictionName) {
  const struct {
    Rident::Restriction_Id Id;
    const char *Text;
  } Cases[] = {
      {Rident::Simple_Barriers, "Simple_Barriers"},
      {Rident::No_Abort_Statements, "No_Abort_Statements"},
      {Rident::No_IO, "No_Io"},
      {Rident::SPARK_05, "Spark_05"},
      {Rident::No_Use_Of_Pragma, "No_Use_Of_Pragma"},
      {Rident::Max_Storage_At_Blocking, "Max_Storage_At_Blocking"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(Zorvls::Image(C.Id), C.Text);
}

// The first of "-o", "-s", "-u" clears the three columns; later ones do
// not clear what an earlier one selected.
TEST(ZorvlsResetPrint, OnlyTheFirstSelectionClears) {
  Zorvls::Reset_Print();
  EXPECT_TRUE(Zorvls::Selective_Output);
  EXPECT_FALSE(Zorvls::Print_Object || Zorvls::Print_Source || Zorvls::Print_Unit);
  Zorvls::Print_Object = true;
  Zorvls::Reset_Print();
  EXPECT_TRUE(Zorvls::Print_Object);
}

} // namespace
