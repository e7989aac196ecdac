// The stand-in runtime's package System is read by the toolset's reader
// of target parameters, with the values of the normal runtime.

#include <gtest/gtest.h>

#include <string>

#include "core/namet.hpp"
#include "core/types.hpp"
#include "os/files.hpp"
#include "paths/targparm.hpp"

namespace {

TEST(Standin_Runtime, SystemSpecGivesTheNormalTargetParameters) {
  std::string Text;
  ASSERT_TRUE(Os::Read_Whole_File(ZORV_TEST_SOURCE_DIR "/../../standins/runtime/system.ads", Text));
  Text += '\x1a';
  ASSERT_NO_THROW(Targparm::Get_Target_Parameters(Text.data(), 0,
                                                  static_cast<Types::Source_Ptr>(Text.size() - 1)));
  ASSERT_NE(Targparm::Run_Time_Name_On_Target, Types::No_Name);
  EXPECT_EQ(Namet::Name_Spelling(Targparm::Run_Time_Name_On_Target), "ZORV stand in runtime");
  EXPECT_TRUE(Targparm::Command_Line_Args_On_Target);
  EXPECT_TRUE(Targparm::Exit_Status_Supported_On_Target);
  EXPECT_FALSE(Targparm::Configurable_Run_Time_On_Target);
  EXPECT_FALSE(Targparm::Suppress_Standard_Library_On_Target);
  EXPECT_FALSE(Targparm::Use_Ada_Main_Program_Name_On_Target);
  EXPECT_EQ(Targparm::Executable_Extension_On_Target, Types::No_Name);
}

} // namespace
