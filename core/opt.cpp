#include "core/opt.hpp"

#include <cstring>

#include "core/tree_io.hpp"
#include "core/zorvvsn.hpp"

namespace Opt {

void Register_Opt_Config_Switches() {
  Ada_Version_Config = Ada_Version;
  Ada_Version_Explicit_Config = Ada_Version_Explicit;
  Ada_Version_Pragma_Config = Ada_Version_Pragma;
  Assertions_Enabled_Config = Assertions_Enabled;
  Assume_No_Invalid_Values_Config = Assume_No_Invalid_Values;
  Check_Float_Overflow_Config = Check_Float_Overflow;
  Check_Policy_List_Config = Check_Policy_List;
  Default_Pool_Config = Default_Pool;
  Default_SSO_Config = Default_SSO;
  Dynamic_Elaboration_Checks_Config = Dynamic_Elaboration_Checks;
  Exception_Locations_Suppressed_Config = Exception_Locations_Suppressed;
  Extensions_Allowed_Config = Extensions_Allowed;
  External_Name_Exp_Casing_Config = External_Name_Exp_Casing;
  External_Name_Imp_Casing_Config = External_Name_Imp_Casing;
  Fast_Math_Config = Fast_Math;
  Initialize_Scalars_Config = Initialize_Scalars;
  Optimize_Alignment_Config = Optimize_Alignment;
  Persistent_BSS_Mode_Config = Persistent_BSS_Mode;
  Polling_Required_Config = Polling_Required;
  Prefix_Exception_Messages_Config = Prefix_Exception_Messages;
  SPARK_Mode_Config = SPARK_Mode;
  SPARK_Mode_Pragma_Config = SPARK_Mode_Pragma;
  Uneval_Old_Config = Uneval_Old;
  Use_VADS_Size_Config = Use_VADS_Size;
  Warnings_As_Errors_Count_Config = Warnings_As_Errors_Count;
  Optimize_Alignment_Local = false;
}

Config_Switches_Type Save_Opt_Config_Switches() {
  Config_Switches_Type Save;
  Save.Ada_Version = Ada_Version;
  Save.Ada_Version_Explicit = Ada_Version_Explicit;
  Save.Ada_Version_Pragma = Ada_Version_Pragma;
  Save.Assertions_Enabled = Assertions_Enabled;
  Save.Assume_No_Invalid_Values = Assume_No_Invalid_Values;
  Save.Check_Float_Overflow = Check_Float_Overflow;
  Save.Check_Policy_List = Check_Policy_List;
  Save.Default_Pool = Default_Pool;
  Save.Default_SSO = Default_SSO;
  Save.Dynamic_Elaboration_Checks = Dynamic_Elaboration_Checks;
  Save.Exception_Locations_Suppressed = Exception_Locations_Suppressed;
  Save.Extensions_Allowed = Extensions_Allowed;
  Save.External_Name_Exp_Casing = External_Name_Exp_Casing;
  Save.External_Name_Imp_Casing = External_Name_Imp_Casing;
  Save.Fast_Math = Fast_Math;
  Save.Initialize_Scalars = Initialize_Scalars;
  Save.Optimize_Alignment = Optimize_Alignment;
  Save.Optimize_Alignment_Local = Optimize_Alignment_Local;
  Save.Persistent_BSS_Mode = Persistent_BSS_Mode;
  Save.Polling_Required = Polling_Required;
  Save.Prefix_Exception_Messages = Prefix_Exception_Messages;
  Save.SPARK_Mode = SPARK_Mode;
  Save.SPARK_Mode_Pragma = SPARK_Mode_Pragma;
  Save.Uneval_Old = Uneval_Old;
  Save.Use_VADS_Size = Use_VADS_Size;
  Save.Warnings_As_Errors_Count = Warnings_As_Errors_Count;
  return Save;
}

void Restore_Opt_Config_Switches(const Config_Switches_Type &Save) {
  Ada_Version = Save.Ada_Version;
  Ada_Version_Explicit = Save.Ada_Version_Explicit;
  Ada_Version_Pragma = Save.Ada_Version_Pragma;
  Assertions_Enabled = Save.Assertions_Enabled;
  Assume_No_Invalid_Values = Save.Assume_No_Invalid_Values;
  Check_Float_Overflow = Save.Check_Float_Overflow;
  Check_Policy_List = Save.Check_Policy_List;
  Default_Pool = Save.Default_Pool;
  Default_SSO = Save.Default_SSO;
  Dynamic_Elaboration_Checks = Save.Dynamic_Elaboration_Checks;
  Exception_Locations_Suppressed = Save.Exception_Locations_Suppressed;
  Extensions_Allowed = Save.Extensions_Allowed;
  External_Name_Exp_Casing = Save.External_Name_Exp_Casing;
  External_Name_Imp_Casing = Save.External_Name_Imp_Casing;
  Fast_Math = Save.Fast_Math;
  Initialize_Scalars = Save.Initialize_Scalars;
  Optimize_Alignment = Save.Optimize_Alignment;
  Optimize_Alignment_Local = Save.Optimize_Alignment_Local;
  Persistent_BSS_Mode = Save.Persistent_BSS_Mode;
  Polling_Required = Save.Polling_Required;
  Prefix_Exception_Messages = Save.Prefix_Exception_Messages;
  SPARK_Mode = Save.SPARK_Mode;
  SPARK_Mode_Pragma = Save.SPARK_Mode_Pragma;
  Uneval_Old = Save.Uneval_Old;
  Use_VADS_Size = Save.Use_VADS_Size;
  Warnings_As_Errors_Count = Save.Warnings_As_Errors_Count;
  Init_Or_Norm_Scalars = Initialize_Scalars || Normalize_Scalars;
}

void Set_Opt_Config_Switches(bool Internal_Unit, bool Main_Unit) {
  if (Internal_Unit) {
    Ada_Version = Ada_Version_Runtime;
    Ada_Version_Pragma = Types::Empty;
    Default_SSO = ' ';
    Dynamic_Elaboration_Checks = false;
    Extensions_Allowed = true;
    External_Name_Exp_Casing = External_Casing_Type::As_Is;
    External_Name_Imp_Casing = External_Casing_Type::Lowercase;
    Persistent_BSS_Mode = false;
    Prefix_Exception_Messages = true;
    Uneval_Old = 'E';
    Use_VADS_Size = false;
    Optimize_Alignment_Local = true;
    if (Main_Unit) {
      Assertions_Enabled = Assertions_Enabled_Config;
      Assume_No_Invalid_Values = Assume_No_Invalid_Values_Config;
      Check_Policy_List = Check_Policy_List_Config;
      SPARK_Mode = SPARK_Mode_Config;
      SPARK_Mode_Pragma = SPARK_Mode_Pragma_Config;
    } else {
      Assertions_Enabled = Zorv_Mode_Config ? Assertions_Enabled_Config : false;
      Assume_No_Invalid_Values = false;
      Check_Policy_List = Types::Empty;
      SPARK_Mode = SPARK_Mode_Type::None;
      SPARK_Mode_Pragma = Types::Empty;
    }
  } else {
    Ada_Version = Ada_Version_Config;
    Ada_Version_Explicit = Ada_Version_Explicit_Config;
    Ada_Version_Pragma = Ada_Version_Pragma_Config;
    Assertions_Enabled = Assertions_Enabled_Config;
    Assume_No_Invalid_Values = Assume_No_Invalid_Values_Config;
    Check_Float_Overflow = Check_Float_Overflow_Config;
    Check_Policy_List = Check_Policy_List_Config;
    Default_SSO = Default_SSO_Config;
    Dynamic_Elaboration_Checks = Dynamic_Elaboration_Checks_Config;
    Extensions_Allowed = Extensions_Allowed_Config;
    External_Name_Exp_Casing = External_Name_Exp_Casing_Config;
    External_Name_Imp_Casing = External_Name_Imp_Casing_Config;
    Initialize_Scalars = Initialize_Scalars_Config;
    Persistent_BSS_Mode = Persistent_BSS_Mode_Config;
    Prefix_Exception_Messages = Prefix_Exception_Messages_Config;
    SPARK_Mode = SPARK_Mode_Config;
    SPARK_Mode_Pragma = SPARK_Mode_Pragma_Config;
    Uneval_Old = Uneval_Old_Config;
    Use_VADS_Size = Use_VADS_Size_Config;
    Warnings_As_Errors_Count = Warnings_As_Errors_Count_Config;
    Optimize_Alignment_Local = false;
    Init_Or_Norm_Scalars = Initialize_Scalars || Normalize_Scalars;
  }
  Default_Pool = Default_Pool_Config;
  Exception_Locations_Suppressed = Exception_Locations_Suppressed_Config;
  Fast_Math = Fast_Math_Config;
  Optimize_Alignment = Optimize_Alignment_Config;
  Polling_Required = Polling_Required_Config;
}

// ---------------------------------------------------------------------------
// Tree files

namespace {

// The 8-byte image of Suppress_Options: the check flags in bits 0 .. 19 of
// the first four bytes (little-endian), then the two overflow modes.
void Suppress_Image(const Types::Suppress_Record &R, unsigned char (&Image)[8]) {
  uint32_t Bits = 0;
  for (int I = 0; I < Types::Check_Id_Count; ++I)
    if (R.Suppress[static_cast<size_t>(I)])
      Bits |= uint32_t{1} << I;
  for (int I = 0; I < 4; ++I)
    Image[I] = static_cast<unsigned char>(Bits >> (8 * I));
  Image[4] = static_cast<unsigned char>(R.Overflow_Mode_General);
  Image[5] = static_cast<unsigned char>(R.Overflow_Mode_Assertions);
  Image[6] = 0;
  Image[7] = 0;
}

Types::Suppress_Record Suppress_Value(const unsigned char (&Image)[8]) {
  Types::Suppress_Record R;
  uint32_t Bits = 0;
  for (int I = 0; I < 4; ++I)
    Bits |= static_cast<uint32_t>(Image[I]) << (8 * I);
  for (int I = 0; I < Types::Check_Id_Count; ++I)
    R.Suppress[static_cast<size_t>(I)] = (Bits >> I) & 1;
  if (Image[4] > 3 || Image[5] > 3)
    throw Tree_Io::Tree_Format_Error();
  R.Overflow_Mode_General = static_cast<Types::Overflow_Mode_Type>(Image[4]);
  R.Overflow_Mode_Assertions = static_cast<Types::Overflow_Mode_Type>(Image[5]);
  return R;
}

void Write_Byte(unsigned char B) {
  Tree_Io::Tree_Write_Data(&B, 1);
}

// One byte holding a position below Limit.
unsigned char Read_Byte(unsigned Limit) {
  unsigned char B;
  Tree_Io::Tree_Read_Data(&B, 1);
  if (B >= Limit)
    throw Tree_Io::Tree_Format_Error();
  return B;
}

Ada_Version_Type Read_Ada_Version() {
  Int V = Tree_Io::Tree_Read_Int();
  if (V < 0 || V > static_cast<Int>(Ada_Version_Type::Ada_2020))
    throw Tree_Io::Tree_Format_Error();
  return static_cast<Ada_Version_Type>(V);
}

} // namespace

void Tree_Write() {
  using namespace Tree_Io;
  Tree_Write_Int(Tree_Version_Number);
  Tree_Write_Bool(Address_Is_Private);
  Tree_Write_Bool(Brief_Output);
  Tree_Write_Bool(Zorv_Mode);
  Tree_Write_Char(Identifier_Character_Set);
  Tree_Write_Bool(Ignore_Rep_Clauses);
  Tree_Write_Bool(Ignore_Style_Checks_Pragmas);
  Tree_Write_Int(Maximum_File_Name_Length);
  unsigned char Image[8];
  Suppress_Image(Suppress_Options, Image);
  Tree_Write_Data(Image, 8);
  Tree_Write_Bool(Verbose_Mode);
  Write_Byte(static_cast<unsigned char>(Warning_Mode));
  Tree_Write_Int(static_cast<Int>(Ada_Version_Config));
  Tree_Write_Int(static_cast<Int>(Ada_Version_Explicit_Config));
  Tree_Write_Int(Assertions_Enabled_Config ? 1 : 0);
  Tree_Write_Bool(All_Errors_Mode);
  Tree_Write_Bool(Assertions_Enabled);
  Tree_Write_Bool(Check_Float_Overflow);
  Tree_Write_Int(Check_Policy_List);
  Tree_Write_Int(Default_Pool);
  Tree_Write_Bool(Full_List);
  std::string Version = Zorvvsn::Zorv_Version_String();
  Int L = static_cast<Int>(Version.size());
  Tree_Write_Int(L);
  Tree_Write_Data(Version.data(), L);
  Write_Byte(static_cast<unsigned char>(Distribution_Stub_Mode));
  Tree_Write_Bool(Inline_Active);
  Tree_Write_Bool(Inline_Processing_Required);
  Tree_Write_Bool(List_Units);
  Tree_Write_Int(Multiple_Unit_Index);
  Tree_Write_Bool(Configurable_Run_Time_Mode);
  Write_Byte(static_cast<unsigned char>(Operating_Mode));
  Tree_Write_Bool(Suppress_Checks);
  Tree_Write_Bool(Try_Semantics);
  Write_Byte(Wide_Character_Encoding_Method);
  Tree_Write_Bool(Upper_Half_Encoding);
  Tree_Write_Bool(Force_ALI_Tree_File);
}

void Tree_Read() {
  using namespace Tree_Io;
  Tree_ASIS_Version_Number = Tree_Read_Int();
  Address_Is_Private = Tree_Read_Bool();
  Brief_Output = Tree_Read_Bool();
  Zorv_Mode = Tree_Read_Bool();
  Identifier_Character_Set = Tree_Read_Char();
  Ignore_Rep_Clauses = Tree_Read_Bool();
  Ignore_Style_Checks_Pragmas = Tree_Read_Bool();
  Maximum_File_Name_Length = Tree_Read_Int();
  unsigned char Image[8];
  Tree_Read_Data(Image, 8);
  Suppress_Options = Suppress_Value(Image);
  Verbose_Mode = Tree_Read_Bool();
  Warning_Mode = static_cast<Warning_Mode_Type>(Read_Byte(3));
  Ada_Version_Config = Read_Ada_Version();
  Ada_Version_Explicit_Config = Read_Ada_Version();
  Assertions_Enabled_Config = Tree_Read_Int() != 0;
  All_Errors_Mode = Tree_Read_Bool();
  Assertions_Enabled = Tree_Read_Bool();
  Check_Float_Overflow = Tree_Read_Bool();
  Check_Policy_List = Tree_Read_Int();
  Default_Pool = Tree_Read_Int();
  Full_List = Tree_Read_Bool();
  Int L = Tree_Read_Int();
  if (L < 0 || L > 256)
    throw Tree_Format_Error();
  auto Version = std::make_shared<std::string>(static_cast<size_t>(L), '\0');
  Tree_Read_Data(Version->data(), L);
  Tree_Version_String = Version;
  Distribution_Stub_Mode = static_cast<Distribution_Stub_Mode_Type>(Read_Byte(3));
  Inline_Active = Tree_Read_Bool();
  Inline_Processing_Required = Tree_Read_Bool();
  List_Units = Tree_Read_Bool();
  Multiple_Unit_Index = Tree_Read_Int();
  Configurable_Run_Time_Mode = Tree_Read_Bool();
  Operating_Mode = static_cast<Operating_Mode_Type>(Read_Byte(3));
  Suppress_Checks = Tree_Read_Bool();
  Try_Semantics = Tree_Read_Bool();
  unsigned char Method = Read_Byte(7);
  if (Method == 0)
    throw Tree_Format_Error();
  Wide_Character_Encoding_Method = Method;
  Upper_Half_Encoding = Tree_Read_Bool();
  Force_ALI_Tree_File = Tree_Read_Bool();
}

} // namespace Opt
