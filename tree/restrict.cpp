#include "tree/restrict.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/casing.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/stand.hpp"
#include "paths/fname.hpp"
#include "paths/fname_uf.hpp"
#include "scan/err_vars.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/errout.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"
#include "tree/uname.hpp"

namespace Restrict {

using namespace Rident;
using Sinfo::Node_Kind;
using Types::Empty;
using Types::No_Location;
using Types::System_Location;

namespace {

// An id that is not in the list stays false through the value initialization of R.
constexpr Per_Restriction<bool> Make_Implementation_Restriction() {
  Per_Restriction<bool> R{};
  for (Restriction_Id Id :
       {Simple_Barriers, No_Calendar, No_Direct_Boolean_Operators, No_Dispatching_Calls,
        No_Dynamic_Attachment, No_Enumeration_Maps, No_Entry_Calls_In_Elaboration_Code,
        No_Entry_Queue, No_Exception_Handlers, No_Exception_Propagation, No_Exception_Registration,
        No_Finalization, No_Fixed_IO, No_Implicit_Conditionals, No_Implicit_Dynamic_Code,
        No_Initialize_Scalars, No_Local_Protected_Objects, No_Long_Long_Integers,
        No_Multiple_Elaboration, No_Protected_Type_Allocators, No_Relative_Delay,
        No_Requeue_Statements, No_Secondary_Stack, No_Select_Statements,
        No_Standard_Storage_Pools, No_Stream_Optimizations, No_Streams,
        No_Task_Attributes_Package, No_Task_Termination, No_Tasking, Static_Priorities,
        Static_Storage_Size, No_Default_Initialization, No_Implementation_Attributes,
        No_Implementation_Pragmas, No_Implicit_Aliasing, No_Implicit_Loops, No_Elaboration_Code,
        No_Wide_Characters, Pure_Barriers, SPARK_05})
    R[Id] = true;
  return R;
}

bool Is_Parameter(Restriction_Id R) { return All_Parameter_Restrictions.Contains(R); }

bool For_Main_Unit(Node_Id N) {
  return Lib::Current_Sem_Unit == Types::Main_Unit ||
         Lib::In_Extended_Main_Source_Unit_Of_Node(N);
}

// One more restriction or a lower value cannot turn a true answer of Restricted_Profile into
// false, but it can turn a false one into true. So a cached true is kept and a cached false is
// thrown away.
void Drop_Profile_Cache() {
  if (!Restricted_Profile_Result) Restricted_Profile_Cached = false;
}

// The restriction's name as shown in messages, into Error_Msg_String: its
// image in the identifier casing of the file that holds N (mixed case when
// unknown), SPARK_05 in upper case.
void Set_Msg_String_Name(std::string_view Image, Node_Id N) {
  Namet::Name_Len = 0;
  Namet::Add_Str_To_Name_Buffer(Image);
  if (Image != "SPARK_05") {
    Casing::Casing_Type C = Casing::Casing_Type::Unknown;
    const Source_Ptr Loc = Atree::Sloc(N);
    // A negative location lies in no source file, so the file lookup is skipped and the casing
    // stays Unknown.
    if (Loc >= 0) C = Sinput::Identifier_Casing(Sinput::Get_Source_File_Index(Loc));
    Casing::Set_Casing(C == Casing::Casing_Type::Unknown ? Casing::Casing_Type::Mixed_Case : C,
                       Casing::Casing_Type::Mixed_Case);
  }
  const std::string_view B = Namet::Global_Name_Buffer.View();
  // The message buffer has a fixed size: a longer name is cut, and Error_Msg_Strlen tells how much
  // of the buffer is valid.
  const size_t Len = std::min(B.size(), Err_Vars::Error_Msg_String.size());
  std::copy_n(B.data(), Len, Err_Vars::Error_Msg_String.data());
  Err_Vars::Error_Msg_Strlen = static_cast<Types::Nat>(Len);
}

// Assembles the text around insertion characters that are filled from globals: ~ from
// Error_Msg_String, ^ from Error_Msg_Uint_1 and # from Error_Msg_Sloc. For Max_Tasks limited to 2
// the quoted part reads as the name followed by = 2. The globals must be set before the
// Error_Msg_N call that uses them.
void Restriction_Msg(Restriction_Id R, Node_Id N) {
  std::string Msg;
  if (Restriction_Warnings[R])
    Msg = "?*?";
  else if (R != No_Finalization)
    Msg = "|";
  Err_Vars::Error_Msg_Sloc = Restrictions_Loc[R];
  // A source position or System_Location counts as an explicit restriction. Any other value makes
  // it implicit, and the location is reset to No_Location so that the tests below leave out the #
  // insertion.
  if (Err_Vars::Error_Msg_Sloc >= 0 || Err_Vars::Error_Msg_Sloc == System_Location) {
    Msg += "violation of restriction ";
  } else {
    Msg += "violation of implicit restriction ";
    Err_Vars::Error_Msg_Sloc = No_Location;
  }
  Set_Msg_String_Name(Image(R), N);
  if (Is_Parameter(R)) {
    Msg += "`~ = ^`";
    // The number shown is the limit that was set, not the count that was reached.
    Err_Vars::Error_Msg_Uint_1 = Uintp::UI_From_Int(Restrictions.Value[R]);
  } else {
    Msg += "`~`";
  }
  const Profile_Name P = Restriction_Profile_Name[R];
  if (P == No_Profile) {
    if (Err_Vars::Error_Msg_Sloc != No_Location) Msg += "#";
    Msg += "!";
    Errout::Error_Msg_N(Msg, N);
    return;
  }
  Msg += "!";
  Errout::Error_Msg_N(Msg, N);
  // The leading backslash makes this a continuation of the message just issued. With a profile,
  // the location goes on this second line instead of the first.
  std::string Second = "\\";
  if (Restriction_Warnings[R]) Second += "??";
  Second += "from profile `~`";
  // Reuses Error_Msg_String for the profile name, which is why the first message has to be issued
  // before this call.
  Set_Msg_String_Name(Image(P), N);
  if (Err_Vars::Error_Msg_Sloc != No_Location) Second += "#";
  Second += "!";
  Errout::Error_Msg_N(Second, N);
}

// Enters one violation in Info. VV is the count of this check, or negative when the count is not
// known. Boolean restrictions need just the Violated flag; parameter restrictions also maintain
// Count and Unknown.
void Record_Violation(Restrictions_Info &Info, Restriction_Id R, Types::Int VV) {
  if (!Info.Violated[R]) {
    Info.Violated[R] = true;
    if (Is_Parameter(R)) {
      if (VV < 0) {
        Info.Unknown[R] = true;
        // A first violation with no known count is entered as 1, the least it can be, with Unknown
        // telling that the real number may be higher.
        Info.Count[R] = 1;
      } else {
        Info.Count[R] = VV;
      }
    }
    return;
  }
  if (!Is_Parameter(R)) return;
  if (VV < 0) {
    // Unknown stays set from here on, while Count keeps the total of what is known so far.
    Info.Unknown[R] = true;
  } else if (Unit_Parameter_Restrictions.Contains(R)) {
    // Per object: the count of this check stands alone.
  } else if (R == Max_Tasks) {
    // Tasks add up over the checks: a count of 2 followed by one of 3 gives 5. The sum is formed
    // in 64 bits because two 32-bit counts can exceed the 32-bit range; in that case Count stays
    // at the maximum and Unknown is set.
    const std::int64_t Sum = static_cast<std::int64_t>(Info.Count[R]) + VV;
    if (Sum > std::numeric_limits<std::int32_t>::max()) {
      Info.Count[R] = std::numeric_limits<std::int32_t>::max();
      Info.Unknown[R] = true;
    } else {
      Info.Count[R] = static_cast<std::int32_t>(Sum);
    }
  } else {
    // Reached on a repeated violation with a known count, when the restriction is neither a
    // per-unit limit nor Max_Tasks and there is no rule for combining the counts.
    throw Types::Program_Error("restrict: a known count for a restriction without counts");
  }
}

}  // namespace

const Per_Restriction<bool> Implementation_Restriction = Make_Implementation_Restriction();

// Maps file names without extension to the restriction that their use violates. Names are exactly
// eight characters, padded with a blank as in "text_io ", because Check_Restricted_Unit pads its
// name the same way before comparing. One file may have several rows: "a-calend" stands under both
// No_Calendar and No_Delay.
const std::array<Unit_Entry, 20> Unit_Array = {{
    {No_Asynchronous_Control, "a-astaco"}, {No_Calendar, "a-calend"},
    {No_Calendar, "calendar"},             {No_Delay, "a-calend"},
    {No_Delay, "calendar"},                {No_Dynamic_Priorities, "a-dynpri"},
    {No_Finalization, "a-finali"},         {No_IO, "a-direio"},
    {No_IO, "directio"},                   {No_IO, "a-sequio"},
    {No_IO, "sequenio"},                   {No_IO, "a-ststio"},
    {No_IO, "a-textio"},                   {No_IO, "text_io "},
    {No_IO, "a-witeio"},                   {No_Task_Attributes_Package, "a-tasatt"},
    {No_Unchecked_Conversion, "a-unccon"}, {No_Unchecked_Conversion, "unchconv"},
    {No_Unchecked_Deallocation, "a-uncdea"}, {No_Unchecked_Deallocation, "unchdeal"},
}};

void Start_Up() {
  Restrictions = No_Restrictions;
  Main_Restrictions = No_Restrictions;
  Restrictions_Loc.fill(No_Location);
  Restriction_Profile_Name.fill(No_Profile);
  Restriction_Warnings.fill(false);
  Config_Cunit_Boolean_Restrictions.fill(false);
  Restricted_Profile_Result = false;
  Restricted_Profile_Cached = false;
  SPARK_Hides.Init();
  No_Dependences.Init();
  No_Use_Of_Entity.Init();
  No_Specification_Of_Aspects.fill(No_Location);
  No_Specification_Of_Aspect_Warning.fill(false);
  No_Specification_Of_Aspect_Set = false;
  No_Use_Of_Attribute.fill(No_Location);
  No_Use_Of_Attribute_Warning.fill(false);
  No_Use_Of_Attribute_Set = false;
  No_Use_Of_Pragma.fill(No_Location);
  No_Use_Of_Pragma_Warning.fill(false);
  No_Use_Of_Pragma_Set = false;
}

// ---------------------------------------------------------------------------
// Setting restrictions

void Set_Restriction(Restriction_Id R, Node_Id N) {
  Types::Assert(All_Boolean_Restrictions.Contains(R), "restrict: not a boolean restriction");
  Restrictions.Set[R] = true;
  Drop_Profile_Cache();
  // A location of System_Location is kept, so a later setting from source does not hide that the
  // restriction came from there.
  if (Restrictions_Loc[R] != System_Location) Restrictions_Loc[R] = Atree::Sloc(N);
  Restriction_Profile_Name[R] = No_Profile;
  if (For_Main_Unit(N) && !Restriction_Warnings[R]) Main_Restrictions.Set[R] = true;
}

// Keeps the strictest value seen. Limits of 5 and then 3 leave 3 with the location of the second
// setting; 3 and then 5 leave both value and location alone. The profile name is cleared in either
// case.
void Set_Restriction(Restriction_Id R, Node_Id N, Types::Int V) {
  Types::Assert(Is_Parameter(R), "restrict: not a parameter restriction");
  Drop_Profile_Cache();
  // Value has a meaning only while Set is true, so the first setting is stored without a
  // comparison.
  if (Restrictions.Set[R]) {
    if (V < Restrictions.Value[R]) {
      Restrictions.Value[R] = V;
      Restrictions_Loc[R] = Atree::Sloc(N);
    }
  } else {
    Restrictions.Set[R] = true;
    Restrictions.Value[R] = V;
    Restrictions_Loc[R] = Atree::Sloc(N);
  }
  if (For_Main_Unit(N)) {
    // The main unit takes its own minimum, since Restrictions.Value may already be lower because
    // of a setting made for another unit.
    if (Main_Restrictions.Set[R]) {
      if (V < Main_Restrictions.Value[R]) Main_Restrictions.Value[R] = V;
    } else if (!Restriction_Warnings[R]) {
      Main_Restrictions.Set[R] = true;
      Main_Restrictions.Value[R] = V;
    }
  }
  Restriction_Profile_Name[R] = No_Profile;
}

// Applies each restriction of profile P through the ordinary setters, then adds what those do not
// know: the profile and the warning status.
void Set_Profile_Restrictions(Profile_Name P, Node_Id N, bool Warn) {
  const Profile_Data &Data = Profile_Info[P];
  for (int J = All_Restrictions.First; J <= All_Restrictions.Last; ++J) {
    const auto R = static_cast<Restriction_Id>(J);
    if (!Data.Set[R]) continue;
    // Must be read before the setter runs; afterwards the restriction would look active because of
    // this very profile.
    const bool Already_Restricted = Restriction_Active(R);
    if (Is_Parameter(R))
      Set_Restriction(R, N, Data.Value[R]);
    else
      Set_Restriction(R, N);
    // Has to follow the setter, which resets the profile name to No_Profile.
    Restriction_Profile_Name[R] = P;
    // A profile that merely warns does not weaken a restriction that is already enforced. Without
    // Warn the warning mark is cleared, so an earlier warning becomes an error.
    if (!(Warn && Already_Restricted)) Restriction_Warnings[R] = Warn;
  }
}

void Add_To_Config_Boolean_Restrictions(Restriction_Id R) {
  // The array covers just the compilation-unit restrictions, so its index is the distance from
  // First_Cunit_Restriction.
  Config_Cunit_Boolean_Restrictions[static_cast<size_t>(R - First_Cunit_Restriction)] = true;
}

// Returns a copy of the Set flags in the compilation-unit range; the caller hands it back to
// Cunit_Boolean_Restrictions_Restore when it is done with another unit.
Save_Cunit_Boolean_Restrictions Cunit_Boolean_Restrictions_Save() {
  Save_Cunit_Boolean_Restrictions R{};
  for (int J = 0; J < Cunit_Restriction_Count; ++J)
    R[static_cast<size_t>(J)] = Restrictions.Set[static_cast<Restriction_Id>(First_Cunit_Restriction + J)];
  return R;
}

// Overwrites the flags of the range, dropping what was set since the save. No_Elaboration_Code is
// then added again for units of the extended main source if the configuration asks for it, which
// must come after the loop or the loop would undo it.
void Cunit_Boolean_Restrictions_Restore(const Save_Cunit_Boolean_Restrictions &R) {
  for (int J = 0; J < Cunit_Restriction_Count; ++J)
    Restrictions.Set[static_cast<Restriction_Id>(First_Cunit_Restriction + J)] = R[static_cast<size_t>(J)];
  // The unit number has to lie inside the unit table before Cunit_Entity may be asked about it.
  if (Lib::Last_Unit() >= Lib::Current_Sem_Unit && Lib::Current_Sem_Unit >= 0) {
    const Node_Id Ent = Lib::Cunit_Entity(Lib::Current_Sem_Unit);
    if (Ent != Empty && Lib::In_Extended_Main_Source_Unit_Of_Node(Ent) &&
        Config_Cunit_Boolean_Restrictions[No_Elaboration_Code - First_Cunit_Restriction])
      Restrictions.Set[No_Elaboration_Code] = true;
  }
}

// Clears the Set flags alone; locations, profile names and warning marks of these restrictions
// stay as they were.
void Reset_Cunit_Boolean_Restrictions() {
  for (int J = 0; J < Cunit_Restriction_Count; ++J)
    Restrictions.Set[static_cast<Restriction_Id>(First_Cunit_Restriction + J)] = false;
}

// Replaces the whole array, so an entry made by Add_To_Config_Boolean_Restrictions survives only
// if the restriction is also set in Restrictions at this moment.
void Save_Config_Cunit_Boolean_Restrictions() {
  Config_Cunit_Boolean_Restrictions = Cunit_Boolean_Restrictions_Save();
}

void Restore_Config_Cunit_Boolean_Restrictions() {
  Cunit_Boolean_Restrictions_Restore(Config_Cunit_Boolean_Restrictions);
}

void Set_Hidden_Part_In_SPARK(Source_Ptr Loc1, Source_Ptr Loc2) {
  // The pair is read as a half-open range: a part entered as 100 and 200 hides location 100 but
  // not 200.
  SPARK_Hides.Append(SPARK_Hide_Entry{Loc1, Loc2});
}

// ---------------------------------------------------------------------------
// Queries

bool Restriction_Check_Required(Restriction_Id R) { return Restrictions.Set[R]; }

namespace {
// The scanner lies below this unit and asks through its hook.
const bool Scanner_Query_Installed = [] {
  // This runs while the file's variables are initialized, before any ordinary call into the unit.
  // The constant serves merely to give the assignment a place to run.
  Scans::Restriction_Check_Required = &Restriction_Check_Required;
  return true;
}();
}  // namespace

// A restriction that just warns is not active, although Restriction_Check_Required still answers
// true for it.
bool Restriction_Active(Restriction_Id R) {
  return Restrictions.Set[R] && !Restriction_Warnings[R];
}

// Abort is ruled out only by both conditions together: no abort statements, and asynchronous
// selects limited to a nesting of 0. A nesting limit of 1, or none at all, leaves the answer true.
bool Abort_Allowed() {
  return !(Restrictions.Set[No_Abort_Statements] &&
           Restrictions.Set[Max_Asynchronous_Select_Nesting] &&
           Restrictions.Value[Max_Asynchronous_Select_Nesting] == 0);
}

// A Max_Tasks limit of 0 has the same effect as No_Tasking, whereas an unset limit has none; hence
// Set is tested before Value.
bool Tasking_Allowed() {
  return !Restrictions.Set[No_Tasking] &&
         (!Restrictions.Set[Max_Tasks] || Restrictions.Value[Max_Tasks] > 0) &&
         !Opt::No_Run_Time_Mode;
}

// Reads the Set flags directly, so a restriction given as a warning counts here, in contrast to
// No_Exception_Propagation_Active.
bool No_Exception_Handlers_Set() {
  return (Opt::No_Run_Time_Mode || Opt::Configurable_Run_Time_Mode) &&
         (Restrictions.Set[No_Exception_Handlers] || Restrictions.Set[No_Exception_Propagation]);
}

bool No_Exception_Propagation_Active() {
  return (Opt::No_Run_Time_Mode || Opt::Configurable_Run_Time_Mode || Debug::Debug_Flag_Dot_G) &&
         Restriction_Active(No_Exception_Propagation);
}

// True when every restriction of the Restricted_Tasking profile is set, is more than a warning
// and, if it has a value, is at least as strict. Where the profile has 0, a current value of 1
// gives false. The loop ends at the first failure, and the answer is cached until
// Drop_Profile_Cache discards it.
bool Restricted_Profile() {
  if (Restricted_Profile_Cached) return Restricted_Profile_Result;
  bool Result = true;
  const Profile_Data &Data = Profile_Info[Restricted_Tasking];
  for (int J = All_Restrictions.First; J <= All_Restrictions.Last && Result; ++J) {
    const auto R = static_cast<Restriction_Id>(J);
    if (!Data.Set[R]) continue;
    if (!Restrictions.Set[R] || Restriction_Warnings[R] ||
        (Is_Parameter(R) && Restrictions.Value[R] > Data.Value[R]))
      Result = false;
  }
  Restricted_Profile_Result = Result;
  Restricted_Profile_Cached = true;
  return Result;
}

// Scans the ranges one by one; they may overlap or come in any order, and an empty table gives
// false.
bool Is_In_Hidden_Part_In_SPARK(Source_Ptr Loc) {
  for (Types::Int J = SPARK_Hides.First; J <= SPARK_Hides.Last(); ++J)
    if (SPARK_Hides[J].Start <= Loc && Loc < SPARK_Hides[J].Stop) return true;
  return false;
}

Restriction_Id Get_Restriction_Id(Name_Id N) {
  const std::optional<Restriction_Id> R = Restriction_Id_Value(Namet::Name_Spelling(N));
  return R ? *R : Not_A_Restriction_Id;
}

// Returns the current name for an outdated one, such as no_requeue_statements for no_requeue, and
// any other name unchanged. The name is replaced whether or not a warning is issued.
Name_Id Process_Restriction_Synonyms(Node_Id N) {
  const Name_Id Old_Name = Sinfo::Chars(N);
  struct Synonym {
    const char *Given, *Used;
  };
  static constexpr Synonym Synonyms[] = {{"boolean_entry_barriers", "simple_barriers"},
                                         {"max_entry_queue_depth", "max_entry_queue_length"},
                                         {"no_dynamic_interrupts", "no_dynamic_attachment"},
                                         {"no_requeue", "no_requeue_statements"},
                                         {"no_task_attributes", "no_task_attributes_package"},
                                         {"spark", "spark_05"}};
  const std::string_view Given = Namet::Name_Spelling(Old_Name);
  for (const Synonym &S : Synonyms) {
    if (Given != S.Given) continue;
    const Name_Id New_Name = Namet::Name_Find(S.Used);
    // The outdated name spark is reported regardless of options; the other synonyms are reported
    // just when Warn_On_Obsolescent_Feature is on.
    const bool Spark = std::string_view(S.Given) == "spark";
    if (Spark || Opt::Warn_On_Obsolescent_Feature) {
      Err_Vars::Error_Msg_Name_1 = Old_Name;
      Errout::Error_Msg_N(Spark ? "restriction identifier % is obsolescent??"
                                : "restriction identifier % is obsolescent?j?",
                          N);
      // The % insertion takes its text from Error_Msg_Name_1, so it is refilled between the two
      // messages: first the name given, then the one to use.
      Err_Vars::Error_Msg_Name_1 = New_Name;
      Errout::Error_Msg_N(Spark ? "|use restriction identifier % instead??"
                                : "|use restriction identifier % instead?j?",
                          N);
    }
    return New_Name;
  }
  return Old_Name;
}

// Tells whether a violation at N stays silent. Nodes of the extended main source are never
// silenced; elsewhere, nodes without a source position and nodes in internal files are.
bool Suppress_Restriction_Message(Node_Id N) {
  if (Lib::In_Extended_Main_Source_Unit_Of_Node(N)) return false;
  // Comes before the file lookup below, which needs a node that lies in a source file.
  if (Atree::Sloc(N) < 0) return true;
  // Until the main unit has an entry in the unit table there is no file name to ask for, so
  // messages are let through.
  if (Lib::Last_Unit() < Types::Main_Unit) return false;
  return Fname::Is_Internal_File_Name(Lib::Unit_File_Name(Lib::Get_Source_Unit_Of_Node(N)), true);
}

// ---------------------------------------------------------------------------
// Checks

bool Check_Restriction(Restriction_Id R, Node_Id N, Uintp::Uint V) {
  // The violation is recorded first and the message decided afterwards, so the tables also hold
  // violations of restrictions that are not set or whose message is suppressed. With Max_Tasks
  // limited to 2, three checks of one task each bring Count to 3, and the third one reports.
  bool Msg_Issued = false;
  // Leaving here skips the recording as well as the message.
  if (Opt::Sarv_Mode) return false;
  if (R == No_Initialize_Scalars && Opt::Zorvprove_Mode) return false;
  // The nested call returns to Check_Restriction with SPARK_05, not No_Dispatch, so the recursion
  // ends there.
  if (R == No_Dispatch) Check_SPARK_05_Restriction("class-wide is not allowed", N);

  // -1 stands for an unknown count, either because V was not given or because it does not fit in
  // Int.
  Types::Int VV = -1;
  if (V != Uintp::No_Uint && Uintp::UI_Is_In_Int_Range(V)) VV = Uintp::UI_To_Int(V);
  if (VV >= 0) {
    Types::Assert(R >= Max_Protected_Entries && R <= Max_Tasks,
                  "restrict: a known count for a restriction without counts");
    // A known count of 0 uses up nothing of a limit, so it is not entered as a violation.
    if (VV == 0) return false;
  }
  Record_Violation(Restrictions, R, VV);
  if (For_Main_Unit(N)) Record_Violation(Main_Restrictions, R, VV);

  // Beyond the general suppression, a message needs the restriction to be set. Obsolescent
  // features inside a generic instance are passed over too, since their location has an
  // instantiation.
  const bool No_Message =
      Suppress_Restriction_Message(N) || !Restrictions.Set[R] ||
      (R == No_Obsolescent_Features &&
       Sinput::Instantiation_Location(Atree::Sloc(N)) != No_Location);
  if (!No_Message) {
    // One violation is enough for a boolean restriction. A parameter restriction is reported when
    // the count exceeds the limit, or when the count is unknown and the limit is 0. An unknown
    // count against a limit of 3 is not reported by itself, because it may still be within the
    // limit.
    bool Give = !Is_Parameter(R);
    if (Is_Parameter(R))
      Give = (Restrictions.Unknown[R] && Restrictions.Value[R] == 0) ||
             Restrictions.Count[R] > Restrictions.Value[R];
    if (Give) {
      Restriction_Msg(R, N);
      Msg_Issued = true;
    }
  }
  // These limits apply to each object separately. Clearing the count makes the next check a first
  // violation again, so two objects with 2 entries each are measured as 2 and 2, not as 4.
  if (Unit_Parameter_Restrictions.Contains(R)) {
    Restrictions.Count[R] = 0;
    Restrictions.Violated[R] = false;
  }
  return Msg_Issued;
}

void Check_Restriction_Proc(Restriction_Id R, Node_Id N, Uintp::Uint V) {
  (void)Check_Restriction(R, N, V);
}

void Check_Elaboration_Code_Allowed(Node_Id N) { Check_Restriction_Proc(No_Elaboration_Code, N); }
void Check_Implicit_Dynamic_Code_Allowed(Node_Id N) {
  Check_Restriction_Proc(No_Implicit_Dynamic_Code, N);
}
void Check_No_Implicit_Heap_Alloc(Node_Id N) {
  Check_Restriction_Proc(No_Implicit_Heap_Allocations, N);
}
void Check_No_Implicit_Task_Alloc(Node_Id N) {
  Check_Restriction_Proc(No_Implicit_Task_Allocations, N);
}
void Check_No_Implicit_Protected_Alloc(Node_Id N) {
  Check_Restriction_Proc(No_Implicit_Protected_Object_Allocations, N);
}

// Finds the file that would hold the spec of U and looks its base name up in Unit_Array. For
// example, "text_io.ads" loses its extension and is padded to "text_io ", which matches the No_IO
// row.
void Check_Restricted_Unit(Types::Unit_Name_Type U, Node_Id N) {
  if (Suppress_Restriction_Message(N) || !Uname::Is_Spec_Name(U)) return;
  const Types::File_Name_Type Fnam = Fname::UF::Get_File_Name(U, false);
  if (Fnam == Types::No_File) return;  // a name too long for any file
  std::string Name(Namet::Name_Spelling(Fnam));
  // The name must be longer than the extension; otherwise the subtraction below would wrap around.
  if (Name.size() <= 4) return;
  const std::string Ext = Name.substr(Name.size() - 4);
  if (Ext != ".ads" && Ext != ".adb") return;
  Name.resize(Name.size() - 4);
  // Shorter names are filled up with blanks to match the table; longer ones keep their length and
  // so match no row.
  if (Name.size() < 8) Name.resize(8, ' ');
  if (Fname::Is_Predefined_File_Name(Fnam, true)) {
    // The loop goes on after a match because one file can violate several restrictions.
    for (const Unit_Entry &E : Unit_Array)
      if (Name == E.Filenm) Check_Restriction_Proc(E.Res_Id, N);
  } else if (Name.compare(0, 8, "z-curexc") == 0) {
    Check_Restriction_Proc(No_Exception_Propagation, N);
  }
}

// Reports the six conversion and test routines found directly in Ada.Characters.Handling, and only
// from Ada 2005 on. The name alone is not enough, so the enclosing scopes are verified up to
// Standard.
void Check_Obsolescent_2005_Entity(Types::Entity_Id E, Node_Id N) {
  if (!Restriction_Check_Required(No_Obsolescent_Features) ||
      Opt::Ada_Version < Opt::Ada_Version_Type::Ada_2005)
    return;
  // The test for Empty has to come first, because the scope chain may end before the expected name
  // is found.
  auto Named = [](Node_Id X, std::string_view S) {
    return X != Empty && Namet::Name_Spelling(Sinfo::Chars(X)) == S;
  };
  // Walks outward one scope at a time, from handling to characters to ada, and stops at the first
  // mismatch, so the scope of Empty is not asked for.
  const Node_Id S1 = Sinfo::Scope(E);
  if (!Named(S1, "handling")) return;
  const Node_Id S2 = Sinfo::Scope(S1);
  if (!Named(S2, "characters")) return;
  const Node_Id S3 = Sinfo::Scope(S2);
  if (!Named(S3, "ada") || Sinfo::Scope(S3) != Stand::Standard_Standard) return;
  for (const char *Old : {"is_character", "is_string", "to_character", "to_string",
                          "to_wide_character", "to_wide_string"})
    if (Named(E, Old)) {
      Check_Restriction_Proc(No_Obsolescent_Features, N);
      return;
    }
}

// Reduces the object name to the part that decides aliasing. A return means that the object is
// already aliased or is no object; leaving the loop means that aliasing would be implicit, and
// leads to the check at the end.
void Check_No_Implicit_Aliasing(Node_Id Obj) {
  if (!Restriction_Active(No_Implicit_Aliasing)) return;
  Node_Id E = Obj;
  // The step limit ends the walk even if the renamings or prefixes form a cycle.
  for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
    if (Einfo::Is_Entity_Name(E)) {
      const Node_Id Ent = Sinfo::Entity(E);
      if (Ent == Empty || !Einfo::Is_Object(Ent) || Einfo::Is_Aliased(Ent)) return;
      // A renaming has no aliasing of its own; the walk goes on with the name it stands for, which
      // may again be a component or a conversion.
      if (Einfo::Renamed_Object(Ent) != Empty) {
        E = Einfo::Renamed_Object(Ent);
        continue;
      }
      break;
    }
    switch (Atree::Nkind(E)) {
      case Node_Kind::N_Selected_Component:
        // Whether the component itself is aliased counts, not the record that contains it.
        E = Sinfo::Selector_Name(E);
        continue;
      case Node_Kind::N_Indexed_Component: {
        const Node_Id T = Sinfo::Etype(Sinfo::Prefix(E));
        if (T != Empty && Einfo::Has_Aliased_Components(T)) return;
        // The prefix may be an access value that is dereferenced implicitly, in which case the
        // array type is the designated type.
        if (T != Empty && Einfo::Is_Access_Type(T) && Einfo::Designated_Type(T) != Empty &&
            Einfo::Has_Aliased_Components(Einfo::Designated_Type(T)))
          return;
        break;
      }
      case Node_Kind::N_Type_Conversion:
      case Node_Kind::N_Unchecked_Type_Conversion:
        // A conversion is looked through, since it is the operand that names the object.
        E = Sinfo::Expression(E);
        continue;
      // What an access value designates is an aliased view by the rules of Ada, so nothing is
      // implicit here.
      case Node_Kind::N_Explicit_Dereference:
        return;
      default:
        break;
    }
    // Reached when the switch is left by break; the continue statements above skip it to take
    // another step.
    break;
  }
  Check_Restriction_Proc(No_Implicit_Aliasing, Obj);
}

void Check_Wide_Character_Restriction(Types::Entity_Id E, Node_Id N) {
  if (!Restriction_Check_Required(No_Wide_Characters) || !Atree::Comes_From_Source(N)) return;
  // The root type makes subtypes and derived types of the wide types count as well.
  const Types::Entity_Id T = Einfo::Root_Type(E);
  using namespace Stand;
  for (Standard_Entity_Type S : {S_Wide_Character, S_Wide_String, S_Wide_Wide_Character,
                                 S_Wide_Wide_String})
    if (Standard_Entity[S] != Empty && T == Standard_Entity[S]) {
      Check_Restriction_Proc(No_Wide_Characters, N);
      return;
    }
}

namespace {
// Issues the general SPARK_05 violation at the first node of N and tells whether it appeared. The
// callers add their detail just in that case, as it continues that message.
bool SPARK_05_Message_On(Node_Id N) {
  if (Restriction_Check_Required(SPARK_05) && Is_In_Hidden_Part_In_SPARK(Atree::Sloc(N)))
    return false;
  // Restriction_Msg overwrites Error_Msg_Sloc, which the caller may have filled for its own text,
  // so the value is put back afterwards.
  const Source_Ptr Save = Err_Vars::Error_Msg_Sloc;
  const bool Issued = Check_Restriction(SPARK_05, Errout::First_Node(N));
  Err_Vars::Error_Msg_Sloc = Save;
  return Issued;
}
}  // namespace

void Check_SPARK_05_Restriction(std::string_view Msg, Node_Id N, bool Force) {
  const Node_Id Orig = Atree::Original_Node(N);
  // Besides forced checks and source nodes, two rewritten forms qualify: a range made from a Range
  // attribute in the source, and an expression whose original node came from the source. Testing N
  // alone would miss them, since the replacement node does not come from source.
  const bool Go =
      Force || Atree::Comes_From_Source(N) ||
      (Atree::Nkind(N) == Node_Kind::N_Range &&
       Atree::Nkind(Orig) == Node_Kind::N_Attribute_Reference &&
       Sinfo::Attribute_Name(Orig) == Snames::Name_Range && Atree::Comes_From_Source(Orig)) ||
      (Sinfo::Is_Expression_Kind(Atree::Nkind(N)) && Atree::Comes_From_Source(Orig));
  if (!Go) return;
  if (SPARK_05_Message_On(N)) Errout::Error_Msg_F("\\\\| " + std::string(Msg), N);
}

void Check_SPARK_05_Restriction(std::string_view Msg1, std::string_view Msg2, Node_Id N) {
  // Without the leading backslash the second text would be a message of its own instead of a
  // continuation of the first.
  Types::Assert(!Msg2.empty() && Msg2.front() == '\\',
                "restrict: the second message must be a continuation");
  if (!Atree::Comes_From_Source(Atree::Original_Node(N))) return;
  if (SPARK_05_Message_On(N)) {
    Errout::Error_Msg_F("\\\\| " + std::string(Msg1), N);
    Errout::Error_Msg_F(Msg2, N);
  }
}

void Check_Compiler_Unit(std::string_view Feature, Node_Id N) {
  if (Opt::Compiler_Unit)
    Errout::Error_Msg_N(std::string(Feature) + " not allowed in compiler unit!!??", N);
}

void Check_Compiler_Unit_At(std::string_view Feature, Source_Ptr Loc) {
  if (Opt::Compiler_Unit)
    Errout::Error_Msg(std::string(Feature) + " not allowed in compiler unit!!??", Loc);
}

// ---------------------------------------------------------------------------
// Name-based restrictions

namespace {

bool Is_Selected(Node_Id N) {
  return Atree::Nkind_In(N, Node_Kind::N_Selected_Component, Node_Kind::N_Expanded_Name);
}

// Compares two names from right to left. For A.B.C the selector C is compared first, then the
// prefix A.B takes its turn, until both sides are plain identifiers. Names of different depth,
// such as A.B and B, meet as a selected name and an identifier and are unequal.
bool Same_Unit(Node_Id U1, Node_Id U2) {
  // Names nest no deeper than the tree has nodes.
  for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
    if (Atree::Nkind(U1) == Node_Kind::N_Identifier && Atree::Nkind(U2) == Node_Kind::N_Identifier)
      return Sinfo::Chars(U1) == Sinfo::Chars(U2);
    if (!Is_Selected(U1) || !Is_Selected(U2)) return false;
    if (!Same_Unit(Sinfo::Selector_Name(U1), Sinfo::Selector_Name(U2))) return false;
    U1 = Sinfo::Prefix(U1);
    U2 = Sinfo::Prefix(U2);
  }
  return false;
}

bool Is_Simple_Name(Node_Id N) {
  return Atree::Nkind_In(N, Node_Kind::N_Identifier, Node_Kind::N_Operator_Symbol);
}

// Accepts operator symbols as simple names, which Same_Unit does not; a simple name never equals a
// selected one.
bool Same_Entity(Node_Id E1, Node_Id E2) {
  if (Is_Simple_Name(E1) && Is_Simple_Name(E2)) return Sinfo::Chars(E1) == Sinfo::Chars(E2);
  if (Is_Selected(E1) && Is_Selected(E2))
    return Same_Unit(Sinfo::Prefix(E1), Sinfo::Prefix(E2)) &&
           Same_Unit(Sinfo::Selector_Name(E1), Sinfo::Selector_Name(E2));
  return false;
}

}  // namespace

// A unit is entered once. A repeated setting can turn a warning into an error but not the reverse,
// and the node and profile of the first setting stay.
void Set_Restriction_No_Dependence(Node_Id Unit, bool Warn, Profile_Name Profile) {
  for (Types::Int J = No_Dependences.First; J <= No_Dependences.Last(); ++J) {
    if (Same_Unit(No_Dependences[J].Unit, Unit)) {
      if (!Warn) No_Dependences[J].Warn = false;
      return;
    }
  }
  No_Dependences.Append(ND_Entry{Unit, Warn, Profile});
}

void Set_Restriction_No_Use_Of_Entity(Node_Id Entity, bool Warn, Profile_Name Profile) {
  for (Types::Int J = No_Use_Of_Entity.First; J <= No_Use_Of_Entity.Last(); ++J) {
    if (Same_Entity(No_Use_Of_Entity[J].Entity, Entity)) {
      if (!Warn) No_Use_Of_Entity[J].Warn = false;
      return;
    }
  }
  No_Use_Of_Entity.Append(NE_Entry{Entity, Warn, Profile});
  // Finds the last part of the name: for Ada.Text_IO.Put this is Put.
  Node_Id Last_Name = Entity;
  if (!Is_Simple_Name(Entity)) {
    Types::Assert(Is_Selected(Entity), "restrict: entity name of a wrong form");
    Last_Name = Sinfo::Selector_Name(Entity);
    Types::Assert(Is_Simple_Name(Last_Name), "restrict: entity name of a wrong form");
  }
  // Marks the name so that Check_Restriction_No_Use_Of_Entity can dismiss a reference with any
  // unmarked name without going through the table.
  Namet::Set_Name_Table_Boolean2(Sinfo::Chars(Last_Name), true);
}

void Set_Restriction_No_Specification_Of_Aspect(Node_Id N, bool Warning) {
  const Aspects::Aspect_Id A = Aspects::Get_Aspect_Id(Sinfo::Chars(N));
  No_Specification_Of_Aspect_Set = true;
  // The location doubles as the mark that the aspect is restricted. A later setting for the same
  // aspect replaces both location and warning status.
  No_Specification_Of_Aspects[A] = Atree::Sloc(N);
  No_Specification_Of_Aspect_Warning[A] = Warning;
}

void Set_Restriction_No_Specification_Of_Aspect(Aspects::Aspect_Id A) {
  No_Specification_Of_Aspect_Set = true;
  // There is no node to take a position from, so System_Location serves as a mark that differs
  // from No_Location.
  No_Specification_Of_Aspects[A] = System_Location;
  No_Specification_Of_Aspect_Warning[A] = false;
}

void Set_Restriction_No_Use_Of_Attribute(Node_Id N, bool Warning) {
  const Snames::Attribute_Id A = Snames::Get_Attribute_Id(Sinfo::Chars(N));
  No_Use_Of_Attribute_Set = true;
  // Follows the aspect table: a location other than No_Location means restricted, and the last
  // setting wins.
  No_Use_Of_Attribute[A] = Atree::Sloc(N);
  No_Use_Of_Attribute_Warning[A] = Warning;
}

void Set_Restriction_No_Use_Of_Attribute(Snames::Attribute_Id A) {
  No_Use_Of_Attribute_Set = true;
  No_Use_Of_Attribute[A] = System_Location;
  No_Use_Of_Attribute_Warning[A] = false;
}

void Set_Restriction_No_Use_Of_Pragma(Node_Id N, bool Warning) {
  const Snames::Pragma_Id A = Snames::Get_Pragma_Id(Sinfo::Chars(N));
  No_Use_Of_Pragma_Set = true;
  No_Use_Of_Pragma[A] = Atree::Sloc(N);
  No_Use_Of_Pragma_Warning[A] = Warning;
}

void Set_Restriction_No_Use_Of_Pragma(Snames::Pragma_Id A) {
  // The flag must accompany the table entry, or Check_Restriction_No_Use_Of_Pragma would return
  // before looking at it.
  No_Use_Of_Pragma_Set = true;
  No_Use_Of_Pragma[A] = System_Location;
  No_Use_Of_Pragma_Warning[A] = false;
}

void Check_Restriction_No_Dependence(Node_Id U, Node_Id Err) {
  // Dependences of units outside the extended main source are ignored, except where U has the
  // location of Standard.
  if (!Lib::In_Extended_Main_Source_Unit_Of_Node(U) && Atree::Sloc(U) != Types::Standard_Location)
    return;
  for (Types::Int J = No_Dependences.First; J <= No_Dependences.Last(); ++J) {
    if (Same_Unit(U, No_Dependences[J].Unit)) {
      // The # insertion points to where the restriction was written, while the message itself is
      // placed at Err.
      Err_Vars::Error_Msg_Sloc = Atree::Sloc(No_Dependences[J].Unit);
      Err_Vars::Error_Msg_Node_1 = No_Dependences[J].Unit;
      Errout::Error_Msg(No_Dependences[J].Warn
                            ? "?*?violation of restriction `No_Dependence '='> &`#"
                            : "|violation of restriction `No_Dependence '='> &`#",
                        Atree::Sloc(Err));
      return;
    }
  }
}

// Matches the entity that N denotes against each restricted name by walking both outward together.
// For Ada.Text_IO.Put, Put is compared with the selector, then Text_IO, and finally Ada once its
// scope is Standard. A violation needs both walks to end at the same point.
void Check_Restriction_No_Use_Of_Entity(Node_Id N) {
  const Node_Id Ent_Ref = Sinfo::Entity(N);
  if (Ent_Ref == Empty) return;
  // The mark belongs to the name, not the entity, so an unrelated Put gets past this test and is
  // sorted out by the walk below.
  if (!Namet::Get_Name_Table_Boolean2(Sinfo::Chars(Ent_Ref))) return;
  if (Lib::Current_Sem_Unit != Types::Main_Unit && !Lib::In_Extended_Main_Source_Unit_Of_Node(N))
    return;
  for (Types::Int J = No_Use_Of_Entity.First; J <= No_Use_Of_Entity.Last(); ++J) {
    // Both variables are moved by the walk, so each table entry has to start from the entity
    // again.
    Node_Id Ent = Ent_Ref;
    Node_Id Expr = No_Use_Of_Entity[J].Entity;
    for (Types::Int Steps = 0; Steps <= Atree::Last_Node_Id(); ++Steps) {
      const Node_Id S = Sinfo::Scope(Ent);
      // The walk normally ends at a child of Standard. The second case lets Text_IO written alone
      // stand for Ada.Text_IO, because the former is a library-level renaming of the latter.
      const bool At_Top =
          S == Stand::Standard_Standard ||
          (Atree::Nkind(Expr) == Node_Kind::N_Identifier &&
           Namet::Name_Spelling(Sinfo::Chars(Ent)) == "text_io" && S != Empty &&
           Namet::Name_Spelling(Sinfo::Chars(S)) == "ada" &&
           Sinfo::Scope(S) == Stand::Standard_Standard);
      if (At_Top) {
        if (Is_Simple_Name(Expr) && Sinfo::Chars(Expr) == Sinfo::Chars(Ent)) {
          Err_Vars::Error_Msg_Node_1 = N;
          Err_Vars::Error_Msg_Warn = No_Use_Of_Entity[J].Warn;
          Err_Vars::Error_Msg_Sloc = Atree::Sloc(No_Use_Of_Entity[J].Entity);
          Errout::Error_Msg_N("<*<reference to & violates restriction No_Use_Of_Entity #", N);
          return;
        }
        break;
      }
      // The written name is used up although the entity is still nested, so a restriction on plain
      // Put does not match Ada.Text_IO.Put.
      if (Is_Simple_Name(Expr)) break;
      Types::Assert(Atree::Nkind(Expr) == Node_Kind::N_Selected_Component,
                    "restrict: entity name of a wrong form");
      if (Sinfo::Chars(Sinfo::Selector_Name(Expr)) != Sinfo::Chars(Ent)) break;
      Ent = Sinfo::Scope(Ent);
      // Scopes with internal names have no counterpart in the written name and are stepped over.
      for (Types::Int Inner = 0; Ent != Empty && Namet::Is_Internal_Name(Sinfo::Chars(Ent)) &&
                                 Inner <= Atree::Last_Node_Id();
           ++Inner)
        Ent = Sinfo::Scope(Ent);
      // The scopes ended without reaching Standard, so this entry cannot match.
      if (Ent == Empty) break;
      Expr = Sinfo::Prefix(Expr);
    }
  }
}

void Check_Restriction_No_Specification_Of_Aspect(Node_Id N) {
  if (!No_Specification_Of_Aspect_Set || !Lib::In_Extended_Main_Source_Unit_Of_Node(N)) return;
  const Node_Id Id = Sinfo::Identifier(N);
  const Aspects::Aspect_Id A = Aspects::Get_Aspect_Id(Sinfo::Chars(Id));
  Types::Assert(A != Aspects::No_Aspect, "restrict: aspect specification of no aspect");
  // Loaded even when the aspect turns out to be unrestricted; No_Location is that case and ends
  // the check without a message.
  Err_Vars::Error_Msg_Sloc = No_Specification_Of_Aspects[A];
  if (Err_Vars::Error_Msg_Sloc != No_Location) {
    Err_Vars::Error_Msg_Node_1 = Id;
    Err_Vars::Error_Msg_Warn = No_Specification_Of_Aspect_Warning[A];
    Errout::Error_Msg_N("<*<violation of restriction `No_Specification_Of_Aspect '='> &`#", Id);
  }
}

void Check_Restriction_No_Use_Of_Attribute(Node_Id N) {
  if (!Lib::In_Extended_Main_Source_Unit_Of_Node(N) || !No_Use_Of_Attribute_Set ||
      !Atree::Comes_From_Source(N))
    return;
  Name_Id Attr_Nam;
  // The two node kinds keep the attribute name in different fields: a definition clause in Chars,
  // a reference in Attribute_Name.
  if (Atree::Nkind(N) == Node_Kind::N_Attribute_Definition_Clause) {
    Attr_Nam = Sinfo::Chars(N);
  } else {
    Types::Assert(Atree::Nkind(N) == Node_Kind::N_Attribute_Reference,
                  "restrict: node is no attribute reference");
    Attr_Nam = Sinfo::Attribute_Name(N);
  }
  const Snames::Attribute_Id A = Snames::Get_Attribute_Id(Attr_Nam);
  Err_Vars::Error_Msg_Sloc = No_Use_Of_Attribute[A];
  if (Err_Vars::Error_Msg_Sloc != No_Location) {
    Err_Vars::Error_Msg_Name_1 = Attr_Nam;
    Err_Vars::Error_Msg_Warn = No_Use_Of_Attribute_Warning[A];
    Errout::Error_Msg_N("<*<violation of restriction `No_Use_Of_Attribute '='> %` #", N);
  }
}

void Check_Restriction_No_Use_Of_Pragma(Node_Id N) {
  const Node_Id Id = Sinfo::Pragma_Identifier(N);
  const Snames::Pragma_Id P = Snames::Get_Pragma_Id(Sinfo::Chars(Id));
  if (!Lib::In_Extended_Main_Source_Unit_Of_Node(N) || !No_Use_Of_Pragma_Set ||
      !Atree::Comes_From_Source(N))
    return;
  Err_Vars::Error_Msg_Sloc = No_Use_Of_Pragma[P];
  if (Err_Vars::Error_Msg_Sloc != No_Location) {
    // Error_Msg_Warn decides for the < insertions whether the text comes out as a warning or an
    // error.
    Err_Vars::Error_Msg_Warn = No_Use_Of_Pragma_Warning[P];
    Errout::Error_Msg_N("<*<violation of restriction `No_Use_Of_Pragma '='> &` #", Id);
  }
}

namespace {
// Accepts identifiers joined by selection, and operator symbols if allowed. The recursion checks
// the prefix before the selector, and && stops at the first bad part, so one name yields at most
// one message.
bool OK_Name(Node_Id N, bool Operators_Allowed, const char *Msg) {
  if (Atree::Nkind(N) == Node_Kind::N_Selected_Component)
    return OK_Name(Sinfo::Prefix(N), Operators_Allowed, Msg) &&
           OK_Name(Sinfo::Selector_Name(N), Operators_Allowed, Msg);
  if (Atree::Nkind(N) == Node_Kind::N_Identifier) return true;
  if (Operators_Allowed && Atree::Nkind(N) == Node_Kind::N_Operator_Symbol) return true;
  Errout::Error_Msg_N(Msg, N);
  return false;
}
}  // namespace

bool OK_No_Dependence_Unit_Name(Node_Id N) {
  return OK_Name(N, false, "wrong form for unit name for No_Dependence");
}

bool OK_No_Use_Of_Entity_Name(Node_Id N) {
  // Operators are allowed here because an entity may be a function such as "+", whereas a unit
  // name for No_Dependence may not contain one.
  return OK_Name(N, true, "wrong form for entity name for No_Use_Of_Entity");
}

}  // namespace Restrict
