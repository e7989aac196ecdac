#pragma once
// Shared set-up of the tree unit tests: the tables of the tools' start-up,
// a fresh node store, list store, unit table and message table for every
// test, and sources loaded from text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/types.hpp"

namespace Tree_Test {

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Loads Text as a source file named Name (in the test's scratch directory)
// and returns its index.
Types::Source_File_Index Load_Source(std::string_view Text, std::string_view Name);

// The location of line L (from 1), column C (from 1) of source X.
Types::Source_Ptr At(Types::Source_File_Index X, int L, int C);

// Adds a unit to the unit table: its source, compilation unit node and name.
Types::Unit_Number_Type Add_Unit(Types::Source_File_Index X, Types::Node_Id Cunit,
                                 std::string_view Unit_Name);

struct Captured {
  std::string Out;
  std::string Err;
};

}  // namespace Tree_Test
