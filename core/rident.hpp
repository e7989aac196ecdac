#pragma once
// The restriction vocabulary shared by the library information reader, the
// target parameters, the binder and the listing tool. The order of the
// identifiers is part of the library information format (the positional
// form of the restrictions line lists them by position): never reorder.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Rident {

enum Restriction_Id : std::uint8_t {
  Simple_Barriers = 0,
  No_Abort_Statements,
  No_Access_Parameter_Allocators,
  No_Access_Subprograms,
  No_Allocators,
  No_Anonymous_Allocators,
  No_Asynchronous_Control,
  No_Calendar,
  No_Coextensions,
  No_Default_Stream_Attributes,
  No_Delay = 10,
  No_Direct_Boolean_Operators,
  No_Dispatch,
  No_Dispatching_Calls,
  No_Dynamic_Attachment,
  No_Dynamic_Priorities,
  No_Enumeration_Maps,
  No_Entry_Calls_In_Elaboration_Code,
  No_Entry_Queue,
  No_Exception_Handlers,
  No_Exception_Propagation = 20,
  No_Exception_Registration,
  No_Exceptions,
  No_Finalization,
  No_Fixed_IO,
  No_Fixed_Point,
  No_Floating_Point,
  No_IO,
  No_Implicit_Conditionals,
  No_Implicit_Dynamic_Code,
  No_Implicit_Heap_Allocations = 30,
  No_Implicit_Task_Allocations,
  No_Implicit_Protected_Object_Allocations,
  No_Initialize_Scalars,
  No_Local_Allocators,
  No_Local_Timing_Events,
  No_Local_Protected_Objects,
  No_Long_Long_Integers,
  No_Multiple_Elaboration,
  No_Nested_Finalization,
  No_Protected_Type_Allocators = 40,
  No_Protected_Types,
  No_Recursion,
  No_Reentrancy,
  No_Relative_Delay,
  No_Requeue_Statements,
  No_Secondary_Stack,
  No_Select_Statements,
  No_Specific_Termination_Handlers,
  No_Standard_Allocators_After_Elaboration,
  No_Standard_Storage_Pools = 50,
  No_Stream_Optimizations,
  No_Streams,
  No_Task_Allocators,
  No_Task_Attributes_Package,
  No_Task_At_Interrupt_Priority,
  No_Task_Hierarchy,
  No_Task_Termination,
  No_Tasking,
  No_Terminate_Alternatives,
  No_Unchecked_Access = 60,
  No_Unchecked_Conversion,
  No_Unchecked_Deallocation,
  Static_Priorities,
  Static_Storage_Size,
  No_Default_Initialization,
  Immediate_Reclamation,
  No_Dynamic_Sized_Objects,
  No_Implementation_Aspect_Specifications,
  No_Implementation_Attributes,
  No_Implementation_Identifiers = 70,
  No_Implementation_Pragmas,
  No_Implementation_Restrictions,
  No_Implementation_Units,
  No_Implicit_Aliasing,
  No_Implicit_Loops,
  No_Elaboration_Code,
  No_Obsolescent_Features,
  No_Wide_Characters,
  Pure_Barriers,
  SPARK_05 = 80,
  No_Specification_Of_Aspect,
  No_Use_Of_Attribute,
  No_Use_Of_Pragma,
  Max_Protected_Entries,
  Max_Select_Alternatives,
  Max_Task_Entries,
  Max_Tasks,
  Max_Asynchronous_Select_Nesting,
  Max_Entry_Queue_Length,
  Max_Storage_At_Blocking = 90,
  Not_A_Restriction_Id
};

// Subranges of Restriction_Id.
struct Restriction_Range {
  Restriction_Id First, Last;
  constexpr bool Contains(Restriction_Id R) const { return R >= First && R <= Last; }
  constexpr int Length() const { return Last - First + 1; }
};

// Every restriction (Not_A_Restriction_Id excluded).
inline constexpr Restriction_Range All_Restrictions{Simple_Barriers, Max_Storage_At_Blocking};
// Restrictions without parameter: either in force or not.
inline constexpr Restriction_Range All_Boolean_Restrictions{Simple_Barriers, SPARK_05};
// Restrictions that carry a value or a count.
inline constexpr Restriction_Range All_Parameter_Restrictions{No_Specification_Of_Aspect,
                                                              Max_Storage_At_Blocking};
// Restrictions whose value is a natural number written in "system.ads".
inline constexpr Restriction_Range Integer_Parameter_Restrictions{Max_Protected_Entries,
                                                                  Max_Storage_At_Blocking};
// Per-unit maxima: violation counts of several units combine by maximum
// (those of the other parameter restrictions by sum).
inline constexpr Restriction_Range Unit_Parameter_Restrictions{Max_Protected_Entries,
                                                               Max_Task_Entries};

// Second names of some identifiers.
inline constexpr Restriction_Id Boolean_Entry_Barriers = Simple_Barriers;
inline constexpr Restriction_Id No_Dynamic_Interrupts = No_Dynamic_Attachment;
inline constexpr Restriction_Id No_Requeue = No_Requeue_Statements;
inline constexpr Restriction_Id No_Task_Attributes = No_Task_Attributes_Package;
inline constexpr Restriction_Id SPARK = SPARK_05;
inline constexpr Restriction_Id Max_Entry_Queue_Depth = Max_Entry_Queue_Length;

// The image of an identifier: its name in upper case ("NO_ABORT_STATEMENTS").
std::string_view Image(Restriction_Id R);
// The identifier of All_Restrictions whose image is Name, compared without
// regard to letter case; none for any other text.
std::optional<Restriction_Id> Restriction_Id_Value(std::string_view Name);

// An array over a subrange of Restriction_Id, indexed by the identifier.
template <class T, Restriction_Id First, Restriction_Id Last>
struct Restriction_Array {
  std::array<T, Last - First + 1> Items{};
  constexpr T &operator[](Restriction_Id R) { return Items.at(static_cast<std::size_t>(R - First)); }
  constexpr const T &operator[](Restriction_Id R) const {
    return Items.at(static_cast<std::size_t>(R - First));
  }
  constexpr bool operator==(const Restriction_Array &) const = default;
};

using Restriction_Flags = Restriction_Array<bool, Simple_Barriers, Max_Storage_At_Blocking>;
using Restriction_Values =
    Restriction_Array<std::int32_t, No_Specification_Of_Aspect, Max_Storage_At_Blocking>;
using Parameter_Flags = Restriction_Array<bool, No_Specification_Of_Aspect, Max_Storage_At_Blocking>;

// One set of restriction facts.
struct Restrictions_Info {
  Restriction_Flags Set;        // in force
  Restriction_Values Value;     // for a parameter restriction in force: its limit
  Restriction_Flags Violated;   // violated
  Restriction_Values Count;     // violations seen (or their maximum)
  Parameter_Flags Unknown;      // the count is only a lower bound
  constexpr bool operator==(const Restrictions_Info &) const = default;
};

// Every flag False and every number 0.
inline constexpr Restrictions_Info No_Restrictions{};

enum Profile_Name : std::uint8_t {
  No_Profile,
  No_Implementation_Extensions,
  Restricted_Tasking,
  Restricted,
  Ravenscar,
  Zorv_Extended_Ravenscar
};

// Upper-case image of a profile name ("ZORV_EXTENDED_RAVENSCAR").
std::string_view Image(Profile_Name P);

struct Profile_Data {
  Restriction_Flags Set;
  Restriction_Values Value;
};

// The restrictions of the predefined profiles, indexed by the profiles
// other than No_Profile.
struct Profile_Table {
  std::array<Profile_Data, 5> Data;
  const Profile_Data &operator[](Profile_Name P) const {
    return Data.at(static_cast<std::size_t>(P) - 1);
  }
};
extern const Profile_Table Profile_Info;

}  // namespace Rident
