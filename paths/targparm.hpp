#pragma once
// Properties of the target and of its runtime library, read once per
// process from the runtime's "system.ads" (found along the source search
// path). The file is not parsed as Ada: every line is recognised by its
// exact leading text. Until it is read, and in tools that never read it,
// every value keeps its initial value.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/rident.hpp"
#include "core/types.hpp"

namespace Targparm {

using Types::Name_Id;
using Types::Node_Id;

// Set at the start of the first parse; later calls return at once.
inline bool Parameters_Obtained = false;

// The runtime's name, or No_Name.
inline Name_Id Run_Time_Name_On_Target = Types::No_Name;
// The extension of executables on the target, or No_Name.
inline Name_Id Executable_Extension_On_Target = Types::No_Name;

// The restrictions that the runtime imposes (only Set and Value are
// written here).
inline Rident::Restrictions_Info Restrictions_On_Target = Rident::No_Restrictions;

// The Boolean target parameters, with their initial values.
inline bool AAMP_On_Target = false;
inline bool Always_Compatible_Rep_On_Target = true;
inline bool Atomic_Sync_Default_On_Target = true;
inline bool Backend_Divide_Checks_On_Target = false;
inline bool Backend_Overflow_Checks_On_Target = false;
inline bool Command_Line_Args_On_Target = true;
inline bool Configurable_Run_Time_On_Target = false;
inline bool Duration_32_Bits_On_Target = false;
inline bool Denorm_On_Target = false;
inline bool Exit_Status_Supported_On_Target = true;
inline bool Frontend_Layout_On_Target = false;
inline bool Frontend_Exceptions_On_Target = true;
inline bool Fractional_Fixed_Ops_On_Target = false;
inline bool Machine_Overflows_On_Target = false;
inline bool Machine_Rounds_On_Target = true;
inline bool Preallocated_Stacks_On_Target = false;
inline bool Support_Aggregates_On_Target = true;
inline bool Support_Atomic_Primitives_On_Target = false;
inline bool Support_Composite_Assign_On_Target = true;
inline bool Support_Composite_Compare_On_Target = true;
inline bool Stack_Check_Default_On_Target = false;
inline bool Stack_Check_Limits_On_Target = false;
inline bool Stack_Check_Probes_On_Target = false;
inline bool Support_Long_Shifts_On_Target = true;
inline bool Signed_Zeros_On_Target = true;
inline bool Suppress_Standard_Library_On_Target = false;
inline bool Use_Ada_Main_Program_Name_On_Target = false;
inline bool ZCX_By_Default_On_Target = false;

// Never read from the file by this version.
inline bool Support_Nondefault_SSO_On_Target = true;

// The tags of the Boolean parameters, in the order in which the reader
// tests their names.
enum Targparm_Tags : std::uint8_t {
  AAM, ACR, ASD, BDC, BOC, CLA, CRT, D32, DEN, EXS, FEL, FEX, FFO, MOV,
  MRN, PAS, SAG, SAP, SCA, SCC, SCD, SCL, SCP, SLS, SNZ, SSL, UAM, ZCX
};
inline constexpr int Targparm_Tag_Count = ZCX + 1;

// One flag per tag: the parameter's line has been seen.
inline std::array<bool, Targparm_Tag_Count> Targparm_Flags{};

// A Boolean parameter: its name in "system.ads", its variable and the
// variable's initial value, indexed by tag.
struct Parameter {
  std::string_view Name;
  bool *Variable;
  bool Initial;
};
extern const std::array<Parameter, Targparm_Tag_Count> Parameters;

// Callbacks for a caller that records the name-valued restrictions
// (No_Dependence and the three No_..._Of_... forms). The tools pass none and
// those lines are then ignored.
using Make_Id_Type = std::function<Node_Id(std::string_view Part)>;
using Make_SC_Type = std::function<Node_Id(Node_Id Prefix, Node_Id Selector)>;
using Set_NOD_Type = std::function<void(Node_Id Unit)>;
using Set_Name_Type = std::function<bool(Name_Id Name)>;

struct Callbacks {
  Make_Id_Type Make_Id;
  Make_SC_Type Make_SC;
  Set_NOD_Type Set_NOD;
  Set_Name_Type Set_NSA;
  Set_Name_Type Set_NUA;
  Set_Name_Type Set_NUP;
};

// Reads "system.ads" along the source search path and parses it. Missing
// file: "fatal error, run-time library not installed correctly" and
// "cannot locate file system.ads" on the current output, then
// Types::Unrecoverable_Error. Returns at once when the parameters were
// already obtained.
void Get_Target_Parameters(const Callbacks &C = {});

// Parses the text of "system.ads": System_Text[Source_First ..
// Source_Last], where Source_Last is the position of the end-of-file
// character that follows the text. Badly formed lines are reported on
// standard error and end the parse with Types::Unrecoverable_Error.
void Get_Target_Parameters(const char *System_Text, Types::Source_Ptr Source_First,
                           Types::Source_Ptr Source_Last, const Callbacks &C = {});

// Adds every restriction of profile P (with its value for the parameter
// restrictions) to Restrictions_On_Target.
void Set_Profile_Restrictions(Rident::Profile_Name P);

} // namespace Targparm
