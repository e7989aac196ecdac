/*
 * Holds the state that the parts of the program share: namespace variables, each with a start
 * value that stands until some unit assigns another. Being inline, a variable has one instance
 * however many sources include the header, so an assignment made in one place is seen by later
 * readers everywhere. A second group, with names ending in _Config, keeps configuration values
 * beside the live ones, and Config_Switches_Type carries a snapshot of live values between the
 * save and restore functions. The exception predicates are worked out from Exception_Mechanism at
 * each call, so they follow a change of it at once.
 */
#pragma once
// Global switches of the tools: package-level variables with static
// defaults, set by the switch scanners, by the target parameters and by the
// units that discover facts while running, and tested wherever they apply.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/build_config.hpp"
#include "core/types.hpp"

namespace Opt {

using Types::Int;
using Types::Nat;
using Types::Pos;

// Ada versions compare in the order of their positions (0 .. 4).
enum class Ada_Version_Type : uint8_t { Ada_83, Ada_95, Ada_2005, Ada_2012, Ada_2020 };

enum class Operating_Mode_Type : uint8_t { Check_Syntax, Check_Semantics, Generate_Code };
enum class Warning_Mode_Type : uint8_t { Suppress, Normal, Treat_As_Error };
enum class Verbosity_Level_Type : uint8_t { None, Low, Medium, High };
enum class External_Casing_Type : uint8_t { As_Is, Uppercase, Lowercase };
enum class Exception_Mechanism_Type : uint8_t { Front_End_SJLJ, Back_End_ZCX, Back_End_SJLJ };
enum class Distribution_Stub_Mode_Type : uint8_t {
  No_Stubs,
  Generate_Receiver_Stub_Body,
  Generate_Caller_Stub_Body
};
enum class Ghost_Mode_Type : uint8_t { None, Check, Ignore };
enum class SPARK_Mode_Type : uint8_t { None, Off, On };
// Three states rather than a bool, so that a question not yet settled can be told from one settled
// with no. Project_File_In_Use starts at Unknown.
enum class Usage : uint8_t { Unknown, Not_In_Use, In_Use };
// Target_Origin starts at Unknown, which keeps "nothing decided yet" apart from a target taken by
// default.
enum class Origin_Of_Target : uint8_t { Unknown, Default, Specified };

// The wide-character encoding method, 1 .. 6 (6: brackets); the methods are
// named in Widechar.
using WC_Encoding_Method = uint8_t;

using String_List = std::vector<Types::String_Ptr>;
using String_List_Access = std::shared_ptr<String_List>;

// Procedures installed by the compiler's back end for representation and
// listing output.
using Unit_Proc = void (*)();
using Unit_Proc_String = void (*)(std::string_view);

// Indexed 1 .. 10000 (position 0 unused), every position null until a
// pattern is stored there. Only the positions up to the highest one asked
// for through a mutable reference are held, so that a run that stores none
// neither builds nor destroys the others.
constexpr int Warnings_As_Errors_Max = 10000;
// The two index operators differ in more than constness: the mutable one may grow the storage, the
// const one leaves it alone. Overload choice depends on the object and not on the use, so even a
// plain read through a non-const array takes the growing path.
class Warnings_As_Errors_Array {
public:
  // Asking for position 5 of an empty array makes Held six long, positions 0 .. 5, all null, and
  // returns the last. Growth may move the elements, so a reference obtained earlier must not be
  // used after a call with a higher position.
  Types::String_Ptr &operator[](std::size_t J) {
    // The bound is inclusive, as position 10000 is a valid one. J is unsigned, so a negative
    // argument arrives as a huge value and fails this same test.
    assert(J <= static_cast<std::size_t>(Warnings_As_Errors_Max));
    // Position J exists only when the size is at least J + 1. The vector is resized only upwards,
    // so patterns already stored keep their positions.
    if (J >= Held.size())
      Held.resize(J + 1);
    return Held[J];
  }
  // A position that was never reached reads as null, just like one that is held but has nothing
  // stored, so callers need not know how far Held extends.
  const Types::String_Ptr &operator[](std::size_t J) const {
    assert(J <= static_cast<std::size_t>(Warnings_As_Errors_Max));
    // Static because the function returns a reference: a local object would be gone by the time
    // the caller looked at it. All reads beyond Held share this one null pointer.
    static const Types::String_Ptr None;
    return J < Held.size() ? Held[J] : None;
  }
  // The nominal size, 10001 with the unused position 0, and not the number of positions held. A
  // loop with J < size() therefore ends at 10000; run through mutable access it would bring all of
  // them into being.
  static constexpr std::size_t size() { return Warnings_As_Errors_Max + 1; }

private:
  // Its size is one more than the highest position asked for through mutable access, or zero if
  // there was none.
  std::vector<Types::String_Ptr> Held;
};

// The major version in a version text such as "7.4.0".
constexpr Nat Major_Version(const char *Version) {
  // Zero is also the result for a text that does not begin with a digit, the empty text included.
  Nat V = 0;
  // For "12.1" V becomes 1, then 1 * 10 + 2 = 12, and the point ends the loop. The terminating
  // null is no digit either, so a text of digits alone stops correctly. Version must not be null,
  // and the number must fit in Nat.
  for (; *Version >= '0' && *Version <= '9'; ++Version)
    V = V * 10 + (*Version - '0');
  return V;
}

// ---------------------------------------------------------------------------
// The switches, in declaration order.

inline bool Checksum_Accumulate_Token_Checksum = true;
inline bool Checksum_Zorv_6_3 = false;
inline bool Checksum_Zorv_5_03 = false;
inline bool Checksum_Accumulate_Limited_Checksum = false;
inline bool Latest_Ada_Only = false;
// The common start value of Ada_Version, Ada_Version_Explicit, Ada_Version_Runtime and the two
// _Config versions. Changing it here moves them all together, which keeps the live and
// configuration values equal at the start.
inline constexpr Ada_Version_Type Ada_Version_Default = Ada_Version_Type::Ada_2012;
inline Ada_Version_Type Ada_Version = Ada_Version_Default;
inline Types::Node_Id Ada_Version_Pragma = Types::Empty;
// A variable of its own: assigning Ada_Version leaves it as it was, so code that changes the
// version has to decide about each of them.
inline Ada_Version_Type Ada_Version_Explicit = Ada_Version_Default;
inline Ada_Version_Type Ada_Version_Runtime = Ada_Version_Default;
inline constexpr const char *Ada_Final_Suffix = "final";
// Points to a string from the start, unlike the name switches that begin as nullptr. The string is
// allocated during start-up, since a shared object cannot be a compile-time constant here.
inline Types::String_Ptr Ada_Final_Name = std::make_shared<std::string>("adafinal");
inline constexpr const char *Ada_Init_Suffix = "init";
inline Types::String_Ptr Ada_Init_Name = std::make_shared<std::string>("adainit");
inline constexpr const char *Ada_Main_Name_Suffix = "main";
// The default has an underscore before the suffix, while "adafinal" and "adainit" have none, so
// the three defaults do not follow from one rule of prefix plus suffix.
inline Types::String_Ptr Ada_Main_Name = std::make_shared<std::string>("ada_main");
inline bool Address_Clause_Overlay_Warnings = true;
inline bool Address_Is_Private = false;
inline bool All_Errors_Mode = false;
inline bool Allow_Integer_Address = false;
inline bool All_Sources = false;
// Null means that no name has been set, which differs from a pointer to an empty string. Code that
// reads this, or another name switch starting at nullptr, must test the pointer before following
// it.
inline Types::String_Ptr Alternate_Main_Name = nullptr;
inline bool ASIS_Alternate_Mode = false;
inline bool ASIS_Mode = false;
inline bool Assertions_Enabled = false;
inline bool Assume_No_Invalid_Values = false;
inline bool Back_Annotate_Rep_Info = false;
inline bool Back_End_Handles_Limited_Types = false;
inline bool Back_End_Inlining = false;
inline bool Bind_Alternate_Main_Name = false;
inline bool Bind_Main_Program = true;
inline bool Bind_For_Library = false;
inline bool Bind_Only = false;
inline bool Blank_Deleted_Lines = false;
inline bool Brief_Output = false;
inline bool Build_Bind_And_Link_Full_Project = false;
inline bool Check_Aliasing_Of_Parameters = false;
inline bool Check_Float_Overflow = false;
inline bool Check_Object_Consistency = false;
inline bool Check_Only = false;
inline Types::Node_Id Check_Policy_List = Types::Empty;
inline bool Check_Readonly_Files = false;
inline bool Check_Source_Files = true;
inline bool Check_Switches = false;
inline bool Check_Unreferenced = false;
inline bool Check_Unreferenced_Formals = false;
inline bool Check_Validity_Of_Parameters = false;
inline bool Check_Withs = false;
inline bool Sarv_Mode = false;
inline bool Commands_To_Stdout = false;
inline bool Comment_Deleted_Lines = false;
inline bool Compilation_Time = false;
inline bool Compile_Only = false;
inline bool Compiler_Unit = false;
inline bool Config_File = true;
// No list exists at first, so the pointer itself has to be tested, and a list created, before
// anything is appended. Preprocessing_Symbol_Defs differs in that its list exists from the start.
inline String_List_Access Config_File_Names = nullptr;
inline bool Configurable_Run_Time_Mode = false;
inline bool Constant_Condition_Warnings = false;
inline bool Create_Mapping_File = false;
inline Nat Debugger_Level = 0;
inline Int Default_Exit_Status = 0;
inline bool Debug_Generated_Code = false;
inline Types::Node_Id Default_Pool = Types::Empty;
// Minus one lies outside the range of sizes, so "no size given" stays distinct from a size of
// zero. A test for a given size must therefore compare with -1 or the sign and not with 0.
inline Int Default_Stack_Size = -1;
inline Int Default_Sec_Stack_Size = -1;
// The blank stands for "nothing chosen". It is a nonzero character, so using the variable directly
// as a condition gives true even in this state; compare with ' ' instead. The policy characters
// below start the same way.
inline char Default_SSO = ' ';
inline bool Detect_Blocking = false;
inline bool Directories_Must_Exist_In_Projects = true;
inline bool Display_Compilation_Progress = false;
inline Distribution_Stub_Mode_Type Distribution_Stub_Mode = Distribution_Stub_Mode_Type::No_Stubs;
inline bool Do_Not_Execute = false;
inline bool Dump_Source_Text = false;
inline bool Dynamic_Elaboration_Checks = false;
inline bool Dynamic_Stack_Measurement = false;
inline Nat Dynamic_Stack_Measurement_Array_Size = 100;
inline bool Elab_Dependency_Output = false;
inline bool Elab_Order_Output = false;
inline bool Elab_Info_Messages = false;
inline bool Elab_Warnings = false;
inline Nat Error_Msg_Line_Length = 0;
inline bool Error_To_Warning = false;
inline bool Exception_Handler_Encountered = false;
inline bool Exception_Extra_Info = false;
inline bool Exception_Locations_Suppressed = false;
// Until this is assigned, Front_End_Exceptions and SJLJ_Exceptions answer true, and
// Back_End_Exceptions and ZCX_Exceptions answer false. Code that asks earlier gets those answers.
inline Exception_Mechanism_Type Exception_Mechanism = Exception_Mechanism_Type::Front_End_SJLJ;
inline bool Exception_Tracebacks = false;
inline bool Exception_Tracebacks_Symbolic = false;
inline bool Extensions_Allowed = false;
// Imported and exported names start with different casings, Lowercase here and As_Is below. The
// _Config twins repeat these values, so a new default has to be entered in both places.
inline External_Casing_Type External_Name_Imp_Casing = External_Casing_Type::Lowercase;
inline External_Casing_Type External_Name_Exp_Casing = External_Casing_Type::As_Is;
inline bool External_Unit_Compilation_Allowed = false;
inline bool Fast_Math = false;
inline bool Force_ALI_Tree_File = false;
inline bool Disable_ALI_File = false;
inline bool Follow_Links_For_Files = false;
inline bool Follow_Links_For_Dirs = false;
inline bool Force_Checking_Of_Elaboration_Flags = false;
inline bool Force_Compilations = false;
inline Types::String_Ptr Force_Elab_Order_File = nullptr;
inline bool Front_End_Inlining = false;
inline bool Full_Path_Name_For_Brief_Errors = false;
inline bool Full_List = false;
inline Types::String_Ptr Full_List_File_Name = nullptr;
inline bool Generate_C_Code = false;
inline bool Generate_Sarv_Messages = false;
inline bool Generate_Processed_File = false;
inline bool Generate_Qesk = false;
inline bool Generate_SCO = false;
inline bool Generate_SCO_Instance_Table = false;
inline bool Generating_Code = false;
inline Ghost_Mode_Type Ghost_Mode = Ghost_Mode_Type::None;
inline bool Global_Discard_Names = false;
inline constexpr Int Dwarf_Zorv_Encodings_All = 0;
inline constexpr Int Dwarf_Zorv_Encodings_Tovk = 1;
inline constexpr Int Dwarf_Zorv_Encodings_Minimal = 2;
// The character '1', not the number 1; a comparison with the integer would fail.
inline char Identifier_Character_Set = '1';
inline bool Ignore_Pragma_SPARK_Mode = false;
inline bool Ignore_Rep_Clauses = false;
inline bool Ignore_Style_Checks_Pragmas = false;
inline bool Ignore_Unrecognized_VWY_Switches = false;
inline bool Implementation_Unit_Warnings = true;
inline bool Implicit_Packing = false;
inline bool Ineffective_Inline_Warnings = false;
inline bool Init_Or_Norm_Scalars = false;
inline bool Initialize_Scalars = false;
inline char Initialize_Scalars_Mode1 = 'I';
inline char Initialize_Scalars_Mode2 = 'N';
inline bool Inline_Active = false;
inline Nat Inline_Level = 0;
inline bool Interface_Library_Unit = false;
inline bool Invalid_Value_Used = false;
inline bool Inline_Processing_Required = false;
inline bool In_Place_Mode = false;
inline bool Keep_Going = false;
inline bool Keep_Temporary_Files = false;
inline bool Leap_Seconds_Support = false;
inline bool Link_Only = false;
inline bool List_Body_Required_Info = false;
inline bool List_Inherited_Aspects = false;
inline bool List_Restrictions = false;
inline bool List_Units = false;
inline bool List_Closure = false;
inline bool List_Closure_All = false;
inline bool List_Dependencies = false;
inline Int List_Representation_Info = 0;
inline bool List_Representation_Info_To_File = false;
inline bool List_Representation_Info_Mechanisms = false;
inline bool List_Preprocessing_Symbols = false;
// The six procedure pointers from here on are null until installed, and calling a null one is
// undefined, so callers must test first. They are plain function pointers: an ordinary function or
// a lambda without captures fits, but nothing that carries state.
inline Unit_Proc_String Create_Repinfo_File_Access = nullptr;
// The text arrives as a view that does not own its characters. A procedure that wants to keep it
// beyond the call needs its own copy.
inline Unit_Proc_String Write_Repinfo_Line_Access = nullptr;
inline Unit_Proc Close_Repinfo_File_Access = nullptr;
inline Unit_Proc_String Create_List_File_Access = nullptr;
inline Unit_Proc_String Write_List_Info_Access = nullptr;
inline Unit_Proc Close_List_File_Access = nullptr;
// Paired with the location that follows: a blank policy and No_Location are the joint state before
// any choice. The partition elaboration, queuing and task dispatching policies further down are
// paired in the same way.
inline char Locking_Policy = ' ';
inline Types::Source_Ptr Locking_Policy_Sloc = Types::No_Location;
inline bool Look_In_Primary_Dir = true;
inline bool Make_Steps = false;
inline Int Main_Index = 0;
inline Types::String_Ptr Mapping_File_Name = nullptr;
inline Int Maximum_Messages = 9999;
// Starting at the largest Int makes the limit one that no Int length can exceed, so a comparison
// needs no special case for "no limit".
inline Int Maximum_File_Name_Length = Types::Int_Last;
inline Int Maximum_Instantiations = 8000;
inline Pos Maximum_Processes = 1;
inline bool Minimal_Recompilation = false;
inline bool Minimize_Expression_With_Actions = false;
inline bool Modify_Tree_For_C = false;
inline Int Multiple_Unit_Index = 0;
inline bool No_Backup = false;
inline bool No_Deletion = false;
inline Types::Node_Id No_Elab_Code_All_Pragma = Types::Empty;
inline bool No_Main_Subprogram = false;
inline bool No_Run_Time_Mode = false;
inline bool No_Split_Units = false;
inline bool No_Stdinc = false;
inline bool No_Stdlib = false;
inline bool No_Strict_Aliasing = false;
inline Types::Node_Id No_Tagged_Streams = Types::Empty;
inline bool Normalize_Scalars = false;
inline bool Object_Directory_Present = false;
inline Types::String_Ptr Object_Path_File_Name = nullptr;
inline bool One_Compilation_Per_Obj_Dir = false;
// Original_Operating_Mode below starts with the same value but is separate storage. Lowering this
// one leaves the other unchanged, so the two can be compared afterwards.
inline Operating_Mode_Type Operating_Mode = Operating_Mode_Type::Generate_Code;
inline char Optimize_Alignment = 'O';
inline bool Optimize_Alignment_Local = false;
inline Operating_Mode_Type Original_Operating_Mode = Operating_Mode_Type::Generate_Code;
inline bool Output_File_Name_Present = false;
inline bool Output_Linker_Option_List = false;
inline bool Output_ALI_List = false;
inline Types::String_Ptr ALI_List_Filename = nullptr;
inline bool Output_Object_List = false;
inline Types::String_Ptr Object_List_Filename = nullptr;
inline char Partition_Elaboration_Policy = ' ';
inline Types::Source_Ptr Partition_Elaboration_Policy_Sloc = Types::No_Location;
inline bool Persistent_BSS_Mode = false;
inline bool Pessimistic_Elab_Order = false;
inline bool Polling_Required = false;
inline bool Prefix_Exception_Messages = false;
inline Types::String_Ptr Preprocessing_Data_File = nullptr;
// The list is built with four null entries, so its size() is 4 although nothing has been defined.
// A push_back would add a fifth entry behind the null ones instead of filling the first.
inline String_List_Access Preprocessing_Symbol_Defs = std::make_shared<String_List>(4);
// Starts at zero while the list already has four places, so this, and not the size of the list,
// tells how much of it is in use.
inline Nat Preprocessing_Symbol_Last = 0;
inline bool Print_Generated_Code = false;
inline bool Print_Standard = false;
inline Usage Project_File_In_Use = Usage::Unknown;
inline char Queuing_Policy = ' ';
inline Types::Source_Ptr Queuing_Policy_Sloc = Types::No_Location;
inline bool Quiet_Output = false;
inline bool Overriding_Renamings = false;
inline bool Relaxed_RM_Semantics = false;
inline bool Replace_In_Comments = false;
inline Types::String_Ptr RTS_Lib_Path_Name = nullptr;
inline Types::String_Ptr RTS_Src_Path_Name = nullptr;
inline bool RTS_Switch = false;
inline bool Run_Path_Option = true;
inline bool Search_Directory_Present = false;
inline bool Sec_Stack_Used = false;
inline bool Setup_Projects = false;
inline bool Shared_Libzorv = false;
inline bool Short_Circuit_And_Or = false;
// None is a value apart from Off, so the absence of a setting can be told from an explicit
// refusal.
inline SPARK_Mode_Type SPARK_Mode = SPARK_Mode_Type::None;
inline Types::Node_Id SPARK_Mode_Pragma = Types::Empty;
inline Types::String_Ptr SPARK_Switches_File_Name = nullptr;
inline bool Special_Exception_Package_Used = false;
inline Nat Sprint_Line_Limit = 72;
inline bool Stack_Checking_Enabled = false;
inline bool Style_Check = false;
inline bool Style_Check_Main = false;
inline bool Disable_FE_Inline = false;
inline bool Disable_FE_Inline_Always = false;
inline bool Suppress_Control_Flow_Optimizations = false;
inline Types::Node_Id System_Extend_Pragma_Arg = Types::Empty;
inline Types::Node_Id System_Extend_Unit = Types::Empty;
inline bool Subunits_Missing = false;
inline bool Suppress_Checks = false;
// The empty braces initialize every member, so no flag starts with an indeterminate value.
inline Types::Suppress_Record Suppress_Options = {};
inline Int Table_Factor = 1;
inline bool Tagged_Type_Expansion = true;
inline Types::String_Ptr Target_Dependent_Info_Read_Name = nullptr;
inline Types::String_Ptr Target_Dependent_Info_Write_Name = nullptr;
inline Origin_Of_Target Target_Origin = Origin_Of_Target::Unknown;
inline Types::String_Ptr Target_Value = nullptr;
inline char Task_Dispatching_Policy = ' ';
inline Types::Source_Ptr Task_Dispatching_Policy_Sloc = Types::No_Location;
inline bool Tasking_Used = false;
inline bool Time_Slice_Set = false;
inline Nat Time_Slice_Value = 0;
inline bool Tolerate_Consistency_Errors = false;
inline bool Treat_Categorization_Errors_As_Warnings = false;
inline bool Treat_Restrictions_As_Warnings = false;
inline bool Tree_Output = false;
inline bool Try_Semantics = false;
inline bool Unchecked_Shared_Lib_Imports = false;
inline bool Undefined_Symbols_Are_False = false;
inline char Uneval_Old = 'E';
inline bool Unique_Error_Tag = false;
inline bool Unnest_Subprogram_Mode = false;
inline bool Unreserve_All_Interrupts = false;
inline bool Upper_Half_Encoding = false;
inline bool Use_Include_Path_File = false;
inline bool Usage_Requested = false;
inline bool Use_Pragma_Linker_Constructor = false;
inline bool Use_VADS_Size = false;
inline bool Validity_Checks_On = true;
inline bool Verbose_Mode = false;
// Starts at High although Verbose_Mode starts false, so the level alone does not show that verbose
// output was asked for.
inline Verbosity_Level_Type Verbosity_Level = Verbosity_Level_Type::High;
inline bool Warn_On_Ada_2005_Compatibility = true;
inline bool Warn_On_Ada_2012_Compatibility = true;
inline bool Warn_On_All_Unread_Out_Parameters = false;
inline bool Warn_On_Assertion_Failure = true;
inline bool Warn_On_Assumed_Low_Bound = true;
inline bool Warn_On_Atomic_Synchronization = false;
inline bool Warn_On_Bad_Fixed_Value = false;
inline bool Warn_On_Biased_Representation = true;
inline bool Warn_On_Constant = false;
inline bool Warn_On_Deleted_Code = false;
inline bool Warn_On_Dereference = false;
inline bool Warn_On_Export_Import = true;
inline bool Warn_On_Elab_Access = false;
inline bool Warn_On_Hiding = false;
inline bool Warn_On_Modified_Unread = false;
inline bool Warn_On_No_Value_Assigned = true;
inline bool Warn_On_Non_Local_Exception = false;
// Separate from the switch above and not its negation: with both false, neither choice has been
// made, a state that one bool could not express.
inline bool No_Warn_On_Non_Local_Exception = false;
inline bool Warn_On_Object_Renames_Function = false;
inline bool Warn_On_Obsolescent_Feature = false;
inline bool Warn_On_Overlap = false;
inline bool Warn_On_Questionable_Missing_Parens = true;
inline bool Warn_On_Parameter_Order = false;
inline bool Warn_On_Redundant_Constructs = false;
inline bool Warn_On_Reverse_Bit_Order = true;
inline bool Warn_On_Suspicious_Contract = true;
inline bool Warn_On_Suspicious_Modulus_Value = true;
inline bool Warn_On_Unchecked_Conversion = true;
inline bool Warn_On_Unordered_Enumeration_Type = false;
inline bool Warn_On_Unrecognized_Pragma = true;
inline bool Warn_On_Unrepped_Components = false;
inline bool Warn_On_Warnings_Off = false;
inline Warning_Mode_Type Warning_Mode = Warning_Mode_Type::Normal;
// Kept apart from the array because neither Warnings_As_Errors.size(), which is constant, nor the
// number of positions held tells how many patterns are in force.
inline Nat Warnings_As_Errors_Count = 0;
inline WC_Encoding_Method Wide_Character_Encoding_Method = 6;
// Needed because the method starts at 6, a legitimate choice: the value alone cannot show whether
// it was selected or merely left at its default.
inline bool Wide_Character_Encoding_Method_Specified = false;
inline bool Xref_Active = true;
inline bool Zero_Formatting = false;
// The _Config values start equal to their live counterparts. Reading one before
// Register_Opt_Config_Switches has run thus gives the built-in default, not what the switches have
// set in the meantime.
inline Ada_Version_Type Ada_Version_Config = Ada_Version_Default;
inline Types::Node_Id Ada_Version_Pragma_Config = Types::Empty;
inline Ada_Version_Type Ada_Version_Explicit_Config = Ada_Version_Default;
inline bool Assertions_Enabled_Config = false;
inline bool Assume_No_Invalid_Values_Config = false;
inline bool Check_Float_Overflow_Config = false;
inline Types::Node_Id Check_Policy_List_Config = Types::Empty;
inline Types::Node_Id Default_Pool_Config = Types::Empty;
inline char Default_SSO_Config = ' ';
inline bool Dynamic_Elaboration_Checks_Config = false;
inline bool Exception_Locations_Suppressed_Config = false;
inline bool Extensions_Allowed_Config = false;
inline External_Casing_Type External_Name_Exp_Casing_Config = External_Casing_Type::As_Is;
inline External_Casing_Type External_Name_Imp_Casing_Config = External_Casing_Type::Lowercase;
inline bool Fast_Math_Config = false;
inline bool Initialize_Scalars_Config = false;
// Stands among the _Config variables but is an ordinary switch with no twin.
inline bool No_Exit_Message = false;
inline char Optimize_Alignment_Config = 'O';
inline bool Persistent_BSS_Mode_Config = false;
inline bool Polling_Required_Config = false;
inline bool Prefix_Exception_Messages_Config = false;
inline SPARK_Mode_Type SPARK_Mode_Config = SPARK_Mode_Type::None;
inline Types::Node_Id SPARK_Mode_Pragma_Config = Types::Empty;
inline char Uneval_Old_Config = 'E';
inline bool Use_VADS_Size_Config = false;
inline Nat Warnings_As_Errors_Count_Config = 0;
inline bool Expander_Active = false;
inline bool Static_Dispatch_Tables = true;
inline Types::String_Ptr Tree_Version_String = nullptr;
inline Int Tree_ASIS_Version_Number = 0;
inline bool Zorvprove_Mode = false;
// Starts with no position held, so the 10000 possible patterns cost no allocation until one is
// asked for.
inline Warnings_As_Errors_Array Warnings_As_Errors = {};
inline bool Zorv_Mode = false;
// Zorv_Mode has this twin but no member in Config_Switches_Type, so a snapshot of that type does
// not carry it.
inline bool Zorv_Mode_Config = false;
// The major version of the compiler collection the tools were built with.
inline Nat Ruz_Version = Major_Version(Build_Config::Compiler_Version);

// ---------------------------------------------------------------------------
// Exception mechanism

inline bool Back_End_Exceptions() {
  // With three mechanisms this is the exact opposite of Front_End_Exceptions. A fourth enumerator
  // would answer false to both until it was added to one of them.
  return Exception_Mechanism == Exception_Mechanism_Type::Back_End_ZCX ||
         Exception_Mechanism == Exception_Mechanism_Type::Back_End_SJLJ;
}
inline bool Front_End_Exceptions() {
  // Front_End_SJLJ satisfies this and SJLJ_Exceptions, as the two predicates ask different
  // questions: who does the work, and by which method.
  return Exception_Mechanism == Exception_Mechanism_Type::Front_End_SJLJ;
}
inline bool SJLJ_Exceptions() {
  // Cuts across the front end and back end division: Back_End_SJLJ answers true here and in
  // Back_End_Exceptions as well.
  return Exception_Mechanism == Exception_Mechanism_Type::Front_End_SJLJ ||
         Exception_Mechanism == Exception_Mechanism_Type::Back_End_SJLJ;
}
inline bool ZCX_Exceptions() {
  // The opposite of SJLJ_Exceptions for the present three values. The one mechanism accepted here
  // is a back end one, so true here implies Back_End_Exceptions.
  return Exception_Mechanism == Exception_Mechanism_Type::Back_End_ZCX;
}

// ---------------------------------------------------------------------------
// Configuration switches of one unit

struct Config_Switches_Type {
  // The members have no initializers and bear the names of the live variables, not their defaults.
  // A value-initialized record would hold Ada_83, position 0, and '\0' for Optimize_Alignment,
  // where the live switches start at Ada_2012 and 'O'. A record should therefore come from
  // Save_Opt_Config_Switches.
  Ada_Version_Type Ada_Version;
  Ada_Version_Type Ada_Version_Explicit;
  Types::Node_Id Ada_Version_Pragma;
  bool Assertions_Enabled;
  bool Assume_No_Invalid_Values;
  bool Check_Float_Overflow;
  Types::Node_Id Check_Policy_List;
  Types::Node_Id Default_Pool;
  char Default_SSO;
  bool Dynamic_Elaboration_Checks;
  bool Exception_Locations_Suppressed;
  bool Extensions_Allowed;
  External_Casing_Type External_Name_Exp_Casing;
  External_Casing_Type External_Name_Imp_Casing;
  bool Fast_Math;
  bool Initialize_Scalars;
  char Optimize_Alignment;
  // The one member whose switch has no _Config twin, so its configuration value cannot be looked
  // up in the way of the others.
  bool Optimize_Alignment_Local;
  bool Persistent_BSS_Mode;
  bool Polling_Required;
  bool Prefix_Exception_Messages;
  SPARK_Mode_Type SPARK_Mode;
  Types::Node_Id SPARK_Mode_Pragma;
  char Uneval_Old;
  bool Use_VADS_Size;
  // Only the count is part of the record. The patterns themselves stay in Warnings_As_Errors and
  // are not duplicated with each snapshot.
  Nat Warnings_As_Errors_Count;
};

// Copies each configuration switch into its _Config twin.
void Register_Opt_Config_Switches();
// The snapshot is an ordinary value held by the caller, so several can exist at once, as nested
// units require.
Config_Switches_Type Save_Opt_Config_Switches();
void Restore_Opt_Config_Switches(const Config_Switches_Type &Save);
// Both parameters are bool, so the compiler accepts them in the wrong order without complaint;
// check the order at each call.
void Set_Opt_Config_Switches(bool Internal_Unit, bool Main_Unit);

// The switch block of a tree file.
constexpr Int Tree_Version_Number = 34;
void Tree_Write();
void Tree_Read();

} // namespace Opt
