/*
 * Checks the global option variables: their start values, how the configuration switches are
 * registered, set and restored, the tree block that writes and reads them back, and the array of
 * warning texts. The variables are shared by the whole process, so the tests that change them set
 * them back before they end. That keeps the start values true in whatever order the tests run.
 */
#include "core/opt.hpp"

#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "core/zorvvsn.hpp"

using namespace Opt;

TEST(Opt, StartValues) {
  EXPECT_EQ(Ada_Version, Ada_Version_Type::Ada_2012);
  EXPECT_EQ(Ada_Version_Default, Ada_Version_Type::Ada_2012);
  EXPECT_TRUE(Check_Source_Files);
  EXPECT_TRUE(Checksum_Accumulate_Token_Checksum);
  EXPECT_TRUE(Look_In_Primary_Dir);
  EXPECT_TRUE(Bind_Main_Program);
  EXPECT_TRUE(Warn_On_Unrecognized_Pragma);
  EXPECT_FALSE(Verbose_Mode);
  EXPECT_FALSE(Style_Check);
  EXPECT_FALSE(Upper_Half_Encoding);
  EXPECT_EQ(Maximum_Messages, 9999);
  EXPECT_EQ(Maximum_Processes, 1);
  EXPECT_EQ(Maximum_Instantiations, 8000);
  EXPECT_EQ(Sprint_Line_Limit, 72);
  EXPECT_EQ(Default_Stack_Size, -1);
  EXPECT_EQ(Table_Factor, 1);
  EXPECT_EQ(Wide_Character_Encoding_Method, 6);
  EXPECT_EQ(Identifier_Character_Set, '1');
  EXPECT_EQ(Operating_Mode, Operating_Mode_Type::Generate_Code);
  EXPECT_EQ(Verbosity_Level, Verbosity_Level_Type::High);
  EXPECT_EQ(Warning_Mode, Warning_Mode_Type::Normal);
  EXPECT_EQ(External_Name_Imp_Casing, External_Casing_Type::Lowercase);
  EXPECT_EQ(External_Name_Exp_Casing, External_Casing_Type::As_Is);
  EXPECT_EQ(Locking_Policy, ' ');
  EXPECT_EQ(Locking_Policy_Sloc, Types::No_Location);
  EXPECT_EQ(Optimize_Alignment, 'O');
  EXPECT_EQ(Uneval_Old, 'E');
  EXPECT_EQ(*Ada_Main_Name, "ada_main");
  EXPECT_EQ(*Ada_Init_Name, "adainit");
  EXPECT_EQ(*Ada_Final_Name, "adafinal");
  EXPECT_STREQ(Ada_Main_Name_Suffix, "main");
  // Stops the test on null, since the next line dereferences the pointer.
  ASSERT_NE(Preprocessing_Symbol_Defs, nullptr);
  EXPECT_EQ(Preprocessing_Symbol_Defs->size(), 4u);
  EXPECT_EQ(Warnings_As_Errors[10000], nullptr);
  EXPECT_EQ(RTS_Src_Path_Name, nullptr);
  EXPECT_EQ(Ruz_Version, 7);
  EXPECT_TRUE(Front_End_Exceptions());
  EXPECT_TRUE(SJLJ_Exceptions());
  EXPECT_FALSE(ZCX_Exceptions());
  EXPECT_FALSE(Back_End_Exceptions());
}

TEST(Opt, ConfigurationSwitchesAreSavedAndRestored) {
  // Taken before the first change, so that it holds the start values for the restore below.
  Config_Switches_Type Before = Save_Opt_Config_Switches();
  Ada_Version = Ada_Version_Type::Ada_95;
  Fast_Math = true;
  Register_Opt_Config_Switches();
  EXPECT_EQ(Ada_Version_Config, Ada_Version_Type::Ada_95);
  EXPECT_TRUE(Fast_Math_Config);

  // Moves the live value away from its twin, so that the Ada_95 seen afterwards must come from
  // Ada_Version_Config.
  Ada_Version = Ada_Version_Type::Ada_2012;
  Set_Opt_Config_Switches(false, false);
  EXPECT_EQ(Ada_Version, Ada_Version_Type::Ada_95);

  // With true as first argument the version comes from Ada_Version_Runtime and extensions are on,
  // although Ada_95 was registered.
  Set_Opt_Config_Switches(true, false);
  EXPECT_EQ(Ada_Version, Ada_Version_Runtime);
  EXPECT_TRUE(Extensions_Allowed);
  EXPECT_TRUE(Optimize_Alignment_Local);
  EXPECT_TRUE(Fast_Math); // taken from the _Config twin in both cases

  Restore_Opt_Config_Switches(Before);
  // The twins written by the register call are set back by hand.
  Fast_Math_Config = false;
  Ada_Version_Config = Ada_Version_Type::Ada_2012;
  EXPECT_EQ(Ada_Version, Ada_Version_Type::Ada_2012);
  EXPECT_FALSE(Fast_Math);
  EXPECT_FALSE(Extensions_Allowed);
}

TEST(Opt, TreeSwitchBlockRoundTrip) {
  FILE *F = std::tmpfile();
  int Fd = fileno(F);
  Tree_Io::Tree_Write_Initialize(Fd);
  // These four values differ from the start values, so a field lost on the way would show.
  Brief_Output = true;
  Maximum_File_Name_Length = 77;
  Suppress_Options.Suppress[3] = true;
  Warning_Mode = Warning_Mode_Type::Treat_As_Error;
  Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();

  // The block starts with the format version 34.
  unsigned char Head[4];
  // pread leaves the file offset alone. A short read stops the test, as Head would then hold unset
  // bytes.
  ASSERT_EQ(pread(Fd, Head, 4, 0), 4);
  EXPECT_EQ(Head[0], 34);
  // The OR is 0 only if all three bytes are 0, so the version is stored low byte first.
  EXPECT_EQ(Head[1] | Head[2] | Head[3], 0);

  // Back to the start values, so that what is checked later must have come from Tree_Read.
  Brief_Output = false;
  Maximum_File_Name_Length = Types::Int_Last;
  Suppress_Options = {};
  Warning_Mode = Warning_Mode_Type::Normal;
  // Writing moved the offset past the block; reading has to begin at its first byte.
  lseek(Fd, 0, SEEK_SET);
  Tree_Io::Tree_Read_Initialize(Fd);
  Tree_Read();
  EXPECT_NO_THROW(Tree_Io::Tree_Read_Terminate());
  std::fclose(F);

  EXPECT_EQ(Tree_ASIS_Version_Number, 34);
  EXPECT_TRUE(Brief_Output);
  EXPECT_EQ(Maximum_File_Name_Length, 77);
  EXPECT_TRUE(Suppress_Options.Suppress[3]);
  EXPECT_FALSE(Suppress_Options.Suppress[2]);
  EXPECT_EQ(Warning_Mode, Warning_Mode_Type::Treat_As_Error);
  ASSERT_NE(Tree_Version_String, nullptr);
  EXPECT_EQ(*Tree_Version_String, Zorvvsn::Zorv_Version_String());

  Brief_Output = false;
  Maximum_File_Name_Length = Types::Int_Last;
  Suppress_Options = {};
  Warning_Mode = Warning_Mode_Type::Normal;
  Tree_Version_String = nullptr;
  Tree_ASIS_Version_Number = 0;
}

TEST(Opt, WarningsAsErrorsPositionsAreNullUntilStored) {
  // A const reference gives read access that cannot store an entry.
  const Warnings_As_Errors_Array &View = Warnings_As_Errors;
  EXPECT_EQ(View.size(), 10001u);
  EXPECT_EQ(View[1], nullptr);
  EXPECT_EQ(View[10000], nullptr);
  Warnings_As_Errors_Array Local;
  Local[3] = std::make_shared<std::string>("*x*");
  const Warnings_As_Errors_Array &Local_View = Local;
  EXPECT_EQ(Local_View[1], nullptr);
  EXPECT_EQ(Local_View[2], nullptr);
  ASSERT_NE(Local_View[3], nullptr);
  EXPECT_EQ(*Local_View[3], "*x*");
  EXPECT_EQ(Local_View[4], nullptr);
  EXPECT_EQ(Local_View[10000], nullptr);
  // A store at the last index must not disturb entry 3.
  Local[10000] = std::make_shared<std::string>("*y*");
  EXPECT_EQ(*Local[3], "*x*");
  EXPECT_EQ(*Local_View[10000], "*y*");
}
