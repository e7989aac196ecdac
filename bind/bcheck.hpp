#pragma once
// The binder's consistency checks over the library information of one
// partition: subunits named like units, compiler versions, sources changed
// since compilation, and the partition-wide settings recorded per file.
// Findings are reported through Binderr and counted; a duplicated subunit
// ends the run at once.

#include <string_view>

#include "core/types.hpp"

namespace Bcheck {

void Check_Duplicated_Subunits();
void Check_Versions();
void Check_Consistency();
void Check_Configuration_Consistency();

// The nested checks of Check_Configuration_Consistency, in its order.
void Check_Consistent_Queuing_Policy();
void Check_Consistent_Locking_Policy();
void Check_Consistent_Partition_Elaboration_Policy();
void Check_Consistent_SSO_Default();
void Check_Consistent_Exception_Handling();
void Check_Consistent_Normalize_Scalars();
void Check_Consistent_Optimize_Alignment();
void Check_Consistent_Dynamic_Elaboration_Checking();
void Check_Consistent_Restrictions();
void Check_Consistent_Restriction_No_Default_Initialization();
void Check_Consistent_Interrupt_States();
void Check_Consistent_Dispatching_Policy();

// An error, or under "-t" a warning.
void Consistency_Error_Msg(std::string_view Msg);

// The unit name U (with its "%s" or "%b") names the unit of N.
bool Same_Unit(Types::Unit_Name_Type U, Types::Name_Id N);

} // namespace Bcheck
