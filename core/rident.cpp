#include "core/rident.hpp"

namespace Rident {

namespace {

constexpr std::string_view Restriction_Images[] = {
    "SIMPLE_BARRIERS",
    "NO_ABORT_STATEMENTS",
    "NO_ACCESS_PARAMETER_ALLOCATORS",
    "NO_ACCESS_SUBPROGRAMS",
    "NO_ALLOCATORS",
    "NO_ANONYMOUS_ALLOCATORS",
    "NO_ASYNCHRONOUS_CONTROL",
    "NO_CALENDAR",
    "NO_COEXTENSIONS",
    "NO_DEFAULT_STREAM_ATTRIBUTES",
    "NO_DELAY",
    "NO_DIRECT_BOOLEAN_OPERATORS",
    "NO_DISPATCH",
    "NO_DISPATCHING_CALLS",
    "NO_DYNAMIC_ATTACHMENT",
    "NO_DYNAMIC_PRIORITIES",
    "NO_ENUMERATION_MAPS",
    "NO_ENTRY_CALLS_IN_ELABORATION_CODE",
    "NO_ENTRY_QUEUE",
    "NO_EXCEPTION_HANDLERS",
    "NO_EXCEPTION_PROPAGATION",
    "NO_EXCEPTION_REGISTRATION",
    "NO_EXCEPTIONS",
    "NO_FINALIZATION",
    "NO_FIXED_IO",
    "NO_FIXED_POINT",
    "NO_FLOATING_POINT",
    "NO_IO",
    "NO_IMPLICIT_CONDITIONALS",
    "NO_IMPLICIT_DYNAMIC_CODE",
    "NO_IMPLICIT_HEAP_ALLOCATIONS",
    "NO_IMPLICIT_TASK_ALLOCATIONS",
    "NO_IMPLICIT_PROTECTED_OBJECT_ALLOCATIONS",
    "NO_INITIALIZE_SCALARS",
    "NO_LOCAL_ALLOCATORS",
    "NO_LOCAL_TIMING_EVENTS",
    "NO_LOCAL_PROTECTED_OBJECTS",
    "NO_LONG_LONG_INTEGERS",
    "NO_MULTIPLE_ELABORATION",
    "NO_NESTED_FINALIZATION",
    "NO_PROTECTED_TYPE_ALLOCATORS",
    "NO_PROTECTED_TYPES",
    "NO_RECURSION",
    "NO_REENTRANCY",
    "NO_RELATIVE_DELAY",
    "NO_REQUEUE_STATEMENTS",
    "NO_SECONDARY_STACK",
    "NO_SELECT_STATEMENTS",
    "NO_SPECIFIC_TERMINATION_HANDLERS",
    "NO_STANDARD_ALLOCATORS_AFTER_ELABORATION",
    "NO_STANDARD_STORAGE_POOLS",
    "NO_STREAM_OPTIMIZATIONS",
    "NO_STREAMS",
    "NO_TASK_ALLOCATORS",
    "NO_TASK_ATTRIBUTES_PACKAGE",
    "NO_TASK_AT_INTERRUPT_PRIORITY",
    "NO_TASK_HIERARCHY",
    "NO_TASK_TERMINATION",
    "NO_TASKING",
    "NO_TERMINATE_ALTERNATIVES",
    "NO_UNCHECKED_ACCESS",
    "NO_UNCHECKED_CONVERSION",
    "NO_UNCHECKED_DEALLOCATION",
    "STATIC_PRIORITIES",
    "STATIC_STORAGE_SIZE",
    "NO_DEFAULT_INITIALIZATION",
    "IMMEDIATE_RECLAMATION",
    "NO_DYNAMIC_SIZED_OBJECTS",
    "NO_IMPLEMENTATION_ASPECT_SPECIFICATIONS",
    "NO_IMPLEMENTATION_ATTRIBUTES",
    "NO_IMPLEMENTATION_IDENTIFIERS",
    "NO_IMPLEMENTATION_PRAGMAS",
    "NO_IMPLEMENTATION_RESTRICTIONS",
    "NO_IMPLEMENTATION_UNITS",
    "NO_IMPLICIT_ALIASING",
    "NO_IMPLICIT_LOOPS",
    "NO_ELABORATION_CODE",
    "NO_OBSOLESCENT_FEATURES",
    "NO_WIDE_CHARACTERS",
    "PURE_BARRIERS",
    "SPARK_05",
    "NO_SPECIFICATION_OF_ASPECT",
    "NO_USE_OF_ATTRIBUTE",
    "NO_USE_OF_PRAGMA",
    "MAX_PROTECTED_ENTRIES",
    "MAX_SELECT_ALTERNATIVES",
    "MAX_TASK_ENTRIES",
    "MAX_TASKS",
    "MAX_ASYNCHRONOUS_SELECT_NESTING",
    "MAX_ENTRY_QUEUE_LENGTH",
    "MAX_STORAGE_AT_BLOCKING",
    "NOT_A_RESTRICTION_ID",
};
static_assert(std::size(Restriction_Images) == Not_A_Restriction_Id + 1);

constexpr std::string_view Profile_Images[] = {
    "NO_PROFILE", "NO_IMPLEMENTATION_EXTENSIONS", "RESTRICTED_TASKING",
    "RESTRICTED", "RAVENSCAR", "ZORV_EXTENDED_RAVENSCAR",
};

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

Profile_Data Make(std::initializer_list<Restriction_Id> Set,
                  std::initializer_list<std::pair<Restriction_Id, std::int32_t>> Values) {
  Profile_Data D{};
  for (Restriction_Id R : Set) D.Set[R] = true;
  for (const auto &[R, V] : Values) {
    D.Set[R] = true;
    D.Value[R] = V;
  }
  return D;
}

const std::initializer_list<Restriction_Id> Restricted_Tasking_Set = {
    No_Abort_Statements,        No_Asynchronous_Control,      No_Dynamic_Attachment,
    No_Dynamic_Priorities,      No_Local_Protected_Objects,   No_Protected_Type_Allocators,
    No_Requeue_Statements,      No_Task_Allocators,           No_Task_Attributes_Package,
    No_Task_Hierarchy,          No_Terminate_Alternatives,
};

Profile_Table Build_Profiles() {
  Profile_Table T{};
  auto &D = T.Data;
  D[No_Implementation_Extensions - 1] =
      Make({No_Implementation_Aspect_Specifications, No_Implementation_Attributes,
            No_Implementation_Identifiers, No_Implementation_Pragmas, No_Implementation_Units},
           {});

  const std::initializer_list<std::pair<Restriction_Id, std::int32_t>> Tasking_Values = {
      {Max_Select_Alternatives, 0}, {Max_Task_Entries, 0}, {Max_Asynchronous_Select_Nesting, 0}};
  D[Restricted_Tasking - 1] = Make(Restricted_Tasking_Set, Tasking_Values);

  Profile_Data R = D[Restricted_Tasking - 1];
  R.Set[No_Entry_Queue] = true;
  R.Set[Max_Protected_Entries] = true;
  R.Value[Max_Protected_Entries] = 1;
  D[Restricted - 1] = R;

  Profile_Data Rav = R;
  for (Restriction_Id Id : {Simple_Barriers, No_Calendar, No_Implicit_Heap_Allocations,
                            No_Local_Timing_Events, No_Relative_Delay, No_Select_Statements,
                            No_Specific_Termination_Handlers, No_Task_Termination})
    Rav.Set[Id] = true;
  D[Ravenscar - 1] = Rav;

  Profile_Data Ext = D[Restricted_Tasking - 1];
  for (Restriction_Id Id : {No_Implicit_Task_Allocations, No_Implicit_Protected_Object_Allocations,
                            No_Local_Timing_Events, No_Select_Statements,
                            No_Specific_Termination_Handlers, No_Task_Termination, Pure_Barriers})
    Ext.Set[Id] = true;
  D[Zorv_Extended_Ravenscar - 1] = Ext;
  return T;
}

}  // namespace

const Profile_Table Profile_Info = Build_Profiles();

std::string_view Image(Restriction_Id R) {
  return R <= Not_A_Restriction_Id ? Restriction_Images[R] : std::string_view{};
}

std::string_view Image(Profile_Name P) {
  return P <= Zorv_Extended_Ravenscar ? Profile_Images[P] : std::string_view{};
}

std::optional<Restriction_Id> Restriction_Id_Value(std::string_view Name) {
  for (int J = All_Restrictions.First; J <= All_Restrictions.Last; ++J) {
    const std::string_view Img = Restriction_Images[J];
    if (Img.size() != Name.size()) continue;
    bool Same = true;
    for (std::size_t K = 0; K < Img.size() && Same; ++K) Same = Upper(Name[K]) == Img[K];
    if (Same) return static_cast<Restriction_Id>(J);
  }
  return std::nullopt;
}

}  // namespace Rident
