/*
 * Pins down the restriction identifiers and the tables built on them. The numeric position of each
 * identifier is checked first, then the subranges and synonyms that rest on those positions, the
 * lookup from name to identifier, the empty restriction record and the built-in profiles. The
 * identifiers serve as array indexes in these records, so a moved identifier would shift the
 * meaning of stored data as well as of the ranges.
 */
#include "core/rident.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Rident;

// The positions are part of the library information format.
TEST(Rident, IdentifiersInTheirFixedOrder) {
  // The index in this array is the expected position. An identifier added in the middle moves all
  // that follow it, so the list must change together with the enumeration.
  const char *const Names[] = {
      "SIMPLE_BARRIERS", "NO_ABORT_STATEMENTS", "NO_ACCESS_PARAMETER_ALLOCATORS",
      "NO_ACCESS_SUBPROGRAMS", "NO_ALLOCATORS", "NO_ANONYMOUS_ALLOCATORS",
      "NO_ASYNCHRONOUS_CONTROL", "NO_CALENDAR", "NO_COEXTENSIONS",
      "NO_DEFAULT_STREAM_ATTRIBUTES", "NO_DELAY", "NO_DIRECT_BOOLEAN_OPERATORS", "NO_DISPATCH",
      "NO_DISPATCHING_CALLS", "NO_DYNAMIC_ATTACHMENT", "NO_DYNAMIC_PRIORITIES",
      "NO_ENUMERATION_MAPS", "NO_ENTRY_CALLS_IN_ELABORATION_CODE", "NO_ENTRY_QUEUE",
      "NO_EXCEPTION_HANDLERS", "NO_EXCEPTION_PROPAGATION", "NO_EXCEPTION_REGISTRATION",
      "NO_EXCEPTIONS", "NO_FINALIZATION", "NO_FIXED_IO", "NO_FIXED_POINT", "NO_FLOATING_POINT",
      "NO_IO", "NO_IMPLICIT_CONDITIONALS", "NO_IMPLICIT_DYNAMIC_CODE",
      "NO_IMPLICIT_HEAP_ALLOCATIONS", "NO_IMPLICIT_TASK_ALLOCATIONS",
      "NO_IMPLICIT_PROTECTED_OBJECT_ALLOCATIONS", "NO_INITIALIZE_SCALARS", "NO_LOCAL_ALLOCATORS",
      "NO_LOCAL_TIMING_EVENTS", "NO_LOCAL_PROTECTED_OBJECTS", "NO_LONG_LONG_INTEGERS",
      "NO_MULTIPLE_ELABORATION", "NO_NESTED_FINALIZATION", "NO_PROTECTED_TYPE_ALLOCATORS",
      "NO_PROTECTED_TYPES", "NO_RECURSION", "NO_REENTRANCY", "NO_RELATIVE_DELAY",
      "NO_REQUEUE_STATEMENTS", "NO_SECONDARY_STACK", "NO_SELECT_STATEMENTS",
      "NO_SPECIFIC_TERMINATION_HANDLERS", "NO_STANDARD_ALLOCATORS_AFTER_ELABORATION",
      "NO_STANDARD_STORAGE_POOLS", "NO_STREAM_OPTIMIZATIONS", "NO_STREAMS", "NO_TASK_ALLOCATORS",
      "NO_TASK_ATTRIBUTES_PACKAGE", "NO_TASK_AT_INTERRUPT_PRIORITY", "NO_TASK_HIERARCHY",
      "NO_TASK_TERMINATION", "NO_TASKING", "NO_TERMINATE_ALTERNATIVES", "NO_UNCHECKED_ACCESS",
      "NO_UNCHECKED_CONVERSION", "NO_UNCHECKED_DEALLOCATION", "STATIC_PRIORITIES",
      "STATIC_STORAGE_SIZE", "NO_DEFAULT_INITIALIZATION", "IMMEDIATE_RECLAMATION",
      "NO_DYNAMIC_SIZED_OBJECTS", "NO_IMPLEMENTATION_ASPECT_SPECIFICATIONS",
      "NO_IMPLEMENTATION_ATTRIBUTES", "NO_IMPLEMENTATION_IDENTIFIERS",
      "NO_IMPLEMENTATION_PRAGMAS", "NO_IMPLEMENTATION_RESTRICTIONS", "NO_IMPLEMENTATION_UNITS",
      "NO_IMPLICIT_ALIASING", "NO_IMPLICIT_LOOPS", "NO_ELABORATION_CODE",
      "NO_OBSOLESCENT_FEATURES", "NO_WIDE_CHARACTERS", "PURE_BARRIERS", "SPARK_05",
      "NO_SPECIFICATION_OF_ASPECT", "NO_USE_OF_ATTRIBUTE", "NO_USE_OF_PRAGMA",
      "MAX_PROTECTED_ENTRIES", "MAX_SELECT_ALTERNATIVES", "MAX_TASK_ENTRIES", "MAX_TASKS",
      "MAX_ASYNCHRONOUS_SELECT_NESTING", "MAX_ENTRY_QUEUE_LENGTH", "MAX_STORAGE_AT_BLOCKING",
      "NOT_A_RESTRICTION_ID"};
  // Keeps the loop bound below in step with the array: positions 0 to 90 are restrictions and 91
  // is the end marker.
  static_assert(std::size(Names) == 92);
  for (int J = 0; J < 92; ++J) EXPECT_EQ(Image(static_cast<Restriction_Id>(J)), Names[J]) << J;

  // Ties the constants themselves to numbers, which the loop above does not do, since it casts
  // plain integers.
  EXPECT_EQ(Max_Tasks, 87);
  EXPECT_EQ(SPARK_05, 80);
  EXPECT_EQ(Not_A_Restriction_Id, 91);
  EXPECT_EQ(No_IO, 27);
  EXPECT_EQ(No_Elaboration_Code, 76);
  EXPECT_EQ(sizeof(Restriction_Id), 1u);
}

// The ranges follow from the positions: 0 to 80 are the Boolean restrictions (81 of them), 81 to
// 90 those with a parameter (10), and of these 84 to 90 take an integer. Both parts together give
// the 91 of All_Restrictions.
TEST(Rident, SubrangesAndSynonyms) {
  EXPECT_EQ(All_Restrictions.Length(), 91);
  EXPECT_EQ(All_Boolean_Restrictions.Length(), 81);  // one letter each in the positional form
  EXPECT_EQ(All_Parameter_Restrictions.First, 81);
  EXPECT_EQ(All_Parameter_Restrictions.Length(), 10);
  EXPECT_EQ(Integer_Parameter_Restrictions.First, 84);
  EXPECT_EQ(Integer_Parameter_Restrictions.Last, 90);
  EXPECT_TRUE(Unit_Parameter_Restrictions.Contains(Max_Task_Entries));
  // Max_Tasks is 87, the position right after Max_Task_Entries at 86, so this checks the upper end
  // of the range.
  EXPECT_FALSE(Unit_Parameter_Restrictions.Contains(Max_Tasks));
  EXPECT_FALSE(All_Restrictions.Contains(Not_A_Restriction_Id));

  // A synonym has the same value as its main name, so either one reaches the same array slot.
  EXPECT_EQ(Boolean_Entry_Barriers, Simple_Barriers);
  EXPECT_EQ(No_Dynamic_Interrupts, No_Dynamic_Attachment);
  EXPECT_EQ(No_Requeue, No_Requeue_Statements);
  EXPECT_EQ(No_Task_Attributes, No_Task_Attributes_Package);
  EXPECT_EQ(SPARK, SPARK_05);
  EXPECT_EQ(Max_Entry_Queue_Depth, Max_Entry_Queue_Length);
}

TEST(Rident, NamesMatchInAnyLetterCase) {
  EXPECT_EQ(Restriction_Id_Value("no_io"), No_IO);
  EXPECT_EQ(Restriction_Id_Value("Max_Tasks"), Max_Tasks);
  EXPECT_EQ(Restriction_Id_Value("SIMPLE_BARRIERS"), Simple_Barriers);
  // The end marker has an image but is not accepted as a name, so a caller cannot get an index
  // outside All_Restrictions from a lookup.
  EXPECT_EQ(Restriction_Id_Value("not_a_restriction_id"), std::nullopt);
  // The whole name has to match; a correct beginning is not enough.
  EXPECT_EQ(Restriction_Id_Value("no_io_"), std::nullopt);
  EXPECT_EQ(Restriction_Id_Value(""), std::nullopt);
}

TEST(Rident, NoRestrictionsIsAllClear) {
  for (int J = All_Restrictions.First; J <= All_Restrictions.Last; ++J) {
    const auto R = static_cast<Restriction_Id>(J);
    EXPECT_FALSE(No_Restrictions.Set[R]);
    EXPECT_FALSE(No_Restrictions.Violated[R]);
  }
  // Value, Count and Unknown are checked just for the identifiers from 81 on, which take a
  // parameter.
  for (int J = All_Parameter_Restrictions.First; J <= All_Parameter_Restrictions.Last; ++J) {
    const auto R = static_cast<Restriction_Id>(J);
    EXPECT_EQ(No_Restrictions.Value[R], 0);
    EXPECT_EQ(No_Restrictions.Count[R], 0);
    EXPECT_FALSE(No_Restrictions.Unknown[R]);
  }
}

// Counts the restrictions a profile sets, each true adding 1. The end marker at 91 is outside the
// range and is not counted.
int Count_Set(const Profile_Data &D) {
  int N = 0;
  for (int J = All_Restrictions.First; J <= All_Restrictions.Last; ++J)
    N += D.Set[static_cast<Restriction_Id>(J)];
  return N;
}

TEST(Rident, Profiles) {
  EXPECT_EQ(Image(Zorv_Extended_Ravenscar), "ZORV_EXTENDED_RAVENSCAR");
  EXPECT_EQ(Image(No_Profile), "NO_PROFILE");
  EXPECT_EQ(Zorv_Extended_Ravenscar, 5);

  // The totals catch a restriction that was added or dropped by mistake and that the single checks
  // below do not name.
  EXPECT_EQ(Count_Set(Profile_Info[No_Implementation_Extensions]), 5);
  EXPECT_EQ(Count_Set(Profile_Info[Restricted_Tasking]), 14);
  EXPECT_EQ(Count_Set(Profile_Info[Restricted]), 16);
  EXPECT_EQ(Count_Set(Profile_Info[Ravenscar]), 24);
  EXPECT_EQ(Count_Set(Profile_Info[Zorv_Extended_Ravenscar]), 21);

  const Profile_Data &R = Profile_Info[Ravenscar];
  EXPECT_TRUE(R.Set[Max_Protected_Entries]);
  EXPECT_EQ(R.Value[Max_Protected_Entries], 1);
  // A limit of 0 is a real limit. Since an unused Value is 0 too, Set has to be checked along with
  // it.
  for (Restriction_Id Id : {Max_Select_Alternatives, Max_Task_Entries, Max_Asynchronous_Select_Nesting}) {
    EXPECT_TRUE(R.Set[Id]);
    EXPECT_EQ(R.Value[Id], 0);
  }
  for (Restriction_Id Id : {Simple_Barriers, No_Calendar, No_Entry_Queue, No_Task_Termination,
                            No_Abort_Statements})
    EXPECT_TRUE(R.Set[Id]);
  EXPECT_FALSE(R.Set[Max_Tasks]);
  EXPECT_FALSE(R.Set[Pure_Barriers]);

  // Compared with Ravenscar, this profile has Pure_Barriers in place of Simple_Barriers, and it
  // bans implicit task and protected object allocations without the general ban on implicit heap
  // allocations.
  const Profile_Data &E = Profile_Info[Zorv_Extended_Ravenscar];
  for (Restriction_Id Id : {No_Entry_Queue, Max_Protected_Entries, Simple_Barriers, No_Calendar,
                            No_Implicit_Heap_Allocations, No_Relative_Delay})
    EXPECT_FALSE(E.Set[Id]);
  for (Restriction_Id Id : {Pure_Barriers, No_Implicit_Task_Allocations,
                            No_Implicit_Protected_Object_Allocations, No_Task_Hierarchy})
    EXPECT_TRUE(E.Set[Id]);

  EXPECT_TRUE(Profile_Info[No_Implementation_Extensions].Set[No_Implementation_Units]);
  EXPECT_FALSE(Profile_Info[No_Implementation_Extensions].Set[No_Implementation_Restrictions]);
}

}  // namespace
