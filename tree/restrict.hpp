#pragma once
// The restrictions in force for one compilation, the violations seen, the
// messages that report them, and the restrictions that name units,
// entities, aspects, attributes and pragmas.

#include <array>
#include <string_view>

#include "core/rident.hpp"
#include "core/snames.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "tree/aspects.hpp"

namespace Restrict {

using Rident::Restriction_Id;
using Types::Name_Id;
using Types::Node_Id;
using Types::Source_Ptr;

// Restrictions and Main_Restrictions are separate objects that merely start from the same value,
// so a change to one does not show in the other.
inline Rident::Restrictions_Info Restrictions = Rident::No_Restrictions;
inline Rident::Restrictions_Info Main_Restrictions = Rident::No_Restrictions;

// Per identifier 0 .. 90.
template <typename T> using Per_Restriction = std::array<T, Rident::All_Restrictions.Length()>;
// These arrays run in parallel: one identifier selects its location, its profile and its warning
// flag, so code that changes a restriction has to keep the slots in step.
inline Per_Restriction<Source_Ptr> Restrictions_Loc{};
inline Per_Restriction<Rident::Profile_Name> Restriction_Profile_Name{};
inline Per_Restriction<bool> Restriction_Warnings{};
extern const Per_Restriction<bool> Implementation_Restriction;

// The compilation-unit restrictions, Immediate_Reclamation .. SPARK_05.
inline constexpr Restriction_Id First_Cunit_Restriction = Rident::Immediate_Reclamation;
// Both ends of the range belong to it, hence the + 1: identifiers 3 and 7 as ends would give 5
// slots. The identifiers between the two ends must stay contiguous in Rident.
inline constexpr int Cunit_Restriction_Count = Rident::SPARK_05 - Rident::Immediate_Reclamation + 1;
using Save_Cunit_Boolean_Restrictions = std::array<bool, Cunit_Restriction_Count>;
inline Save_Cunit_Boolean_Restrictions Config_Cunit_Boolean_Restrictions{};

inline bool Restricted_Profile_Result = false;
// Both flags start false, so Restricted_Profile_Result alone cannot tell a computed "no" from an
// answer not yet worked out.
inline bool Restricted_Profile_Cached = false;

struct SPARK_Hide_Entry {
  Source_Ptr Start;
  Source_Ptr Stop;
};
inline Table::Table<SPARK_Hide_Entry, Types::Int> SPARK_Hides{1, 100, 200, "SPARK Hides"};

// The library units whose use violates a restriction.
struct Unit_Entry {
  Restriction_Id Res_Id;
  // The entry only points at the characters, which must outlive it. A five-letter name carries
  // three blanks, so a comparison has to cover the padding too.
  const char *Filenm;  // 8 characters, blank-padded
};
// The length is part of the type, so adding a unit means changing the 20 here and in the
// definition together.
extern const std::array<Unit_Entry, 20> Unit_Array;

// Units and entities named by No_Dependence and No_Use_Of_Entity.
struct ND_Entry {
  Node_Id Unit;
  bool Warn;
  Rident::Profile_Name Profile;
};
struct NE_Entry {
  Node_Id Entity;
  bool Warn;
  Rident::Profile_Name Profile;
};
inline Table::Table<ND_Entry, Types::Int> No_Dependences{0, 200, 200, "Name_No_Dependences"};
inline Table::Table<NE_Entry, Types::Int> No_Use_Of_Entity{0, 200, 200, "Name_No_Use_Of_Entity"};

inline std::array<Source_Ptr, Aspects::Aspect_Id_Count> No_Specification_Of_Aspects{};
inline std::array<bool, Aspects::Aspect_Id_Count> No_Specification_Of_Aspect_Warning{};
inline bool No_Specification_Of_Aspect_Set = false;
inline std::array<Source_Ptr, Snames::Attribute_Id_Count> No_Use_Of_Attribute{};
inline std::array<bool, Snames::Attribute_Id_Count> No_Use_Of_Attribute_Warning{};
inline bool No_Use_Of_Attribute_Set = false;
inline constexpr int Pragma_Id_Count = 237;
inline std::array<Source_Ptr, Pragma_Id_Count> No_Use_Of_Pragma{};
inline std::array<bool, Pragma_Id_Count> No_Use_Of_Pragma_Warning{};
inline bool No_Use_Of_Pragma_Set = false;

// Start-up: every table and array at its initial value.
void Start_Up();

// Setting restrictions.
void Set_Restriction(Restriction_Id R, Node_Id N);
// The limit is a plain Int here, while the checks below take their count as a Uint, which can also
// be No_Uint.
void Set_Restriction(Restriction_Id R, Node_Id N, Types::Int V);
void Set_Profile_Restrictions(Rident::Profile_Name P, Node_Id N, bool Warn);
void Add_To_Config_Boolean_Restrictions(Restriction_Id R);
// The set is returned by value, so the caller holds its own copy and can hand it back to
// Cunit_Boolean_Restrictions_Restore later.
Save_Cunit_Boolean_Restrictions Cunit_Boolean_Restrictions_Save();
void Cunit_Boolean_Restrictions_Restore(const Save_Cunit_Boolean_Restrictions &R);
void Reset_Cunit_Boolean_Restrictions();
void Save_Config_Cunit_Boolean_Restrictions();
void Restore_Config_Cunit_Boolean_Restrictions();
void Set_Hidden_Part_In_SPARK(Source_Ptr Loc1, Source_Ptr Loc2);

// Queries.
bool Restriction_Check_Required(Restriction_Id R);
bool Restriction_Active(Restriction_Id R);
bool Abort_Allowed();
bool Tasking_Allowed();
bool No_Exception_Handlers_Set();
bool No_Exception_Propagation_Active();
bool Restricted_Profile();
bool Is_In_Hidden_Part_In_SPARK(Source_Ptr Loc);
Restriction_Id Get_Restriction_Id(Name_Id N);
Name_Id Process_Restriction_Synonyms(Node_Id N);
bool Suppress_Restriction_Message(Node_Id N);

// Checks. The count is a universal integer, No_Uint when unknown.
bool Check_Restriction(Restriction_Id R, Node_Id N, Uintp::Uint V = Uintp::No_Uint);
// Takes the same arguments as Check_Restriction but gives no result, for callers that do not
// branch on the outcome.
void Check_Restriction_Proc(Restriction_Id R, Node_Id N, Uintp::Uint V = Uintp::No_Uint);
void Check_Elaboration_Code_Allowed(Node_Id N);
void Check_Implicit_Dynamic_Code_Allowed(Node_Id N);
void Check_No_Implicit_Heap_Alloc(Node_Id N);
void Check_No_Implicit_Task_Alloc(Node_Id N);
void Check_No_Implicit_Protected_Alloc(Node_Id N);
void Check_Restricted_Unit(Types::Unit_Name_Type U, Node_Id N);
void Check_Obsolescent_2005_Entity(Types::Entity_Id E, Node_Id N);
void Check_No_Implicit_Aliasing(Node_Id Obj);
void Check_Wide_Character_Restriction(Types::Entity_Id E, Node_Id N);
void Check_SPARK_05_Restriction(std::string_view Msg, Node_Id N, bool Force = false);
void Check_SPARK_05_Restriction(std::string_view Msg1, std::string_view Msg2, Node_Id N);
void Check_Compiler_Unit(std::string_view Feature, Node_Id N);
void Check_Compiler_Unit_At(std::string_view Feature, Source_Ptr Loc);

// Name-based restrictions.
void Set_Restriction_No_Dependence(Node_Id Unit, bool Warn,
                                   Rident::Profile_Name Profile = Rident::No_Profile);
void Set_Restriction_No_Use_Of_Entity(Node_Id Entity, bool Warn,
                                      Rident::Profile_Name Profile = Rident::No_Profile);
void Set_Restriction_No_Specification_Of_Aspect(Node_Id N, bool Warning);
// This overload takes the aspect itself, with no node and no warning flag, so the caller has no
// source position to pass.
void Set_Restriction_No_Specification_Of_Aspect(Aspects::Aspect_Id A);
void Set_Restriction_No_Use_Of_Attribute(Node_Id N, bool Warning);
void Set_Restriction_No_Use_Of_Attribute(Snames::Attribute_Id A);
void Set_Restriction_No_Use_Of_Pragma(Node_Id N, bool Warning);
void Set_Restriction_No_Use_Of_Pragma(Snames::Pragma_Id A);
void Check_Restriction_No_Dependence(Node_Id U, Node_Id Err);
void Check_Restriction_No_Use_Of_Entity(Node_Id N);
void Check_Restriction_No_Specification_Of_Aspect(Node_Id N);
void Check_Restriction_No_Use_Of_Attribute(Node_Id N);
void Check_Restriction_No_Use_Of_Pragma(Node_Id N);
bool OK_No_Dependence_Unit_Name(Node_Id N);
bool OK_No_Use_Of_Entity_Name(Node_Id N);

}  // namespace Restrict
