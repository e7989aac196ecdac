#pragma once
// Errors, warnings and informational messages of the binder and of the
// library information closure. A message is a template: "?" anywhere makes
// it a warning, and the insertion characters take their texts from the
// variables below:
//   %  the name Error_Msg_Name_1, in double quotes
//   {  Error_Msg_File_1 for the first "{", Error_Msg_File_2 for later ones
//   $  Error_Msg_Unit_1 then Error_Msg_Unit_2, written as unit names
//   #  Error_Msg_Nat_1 then Error_Msg_Nat_2, in decimal
// Warnings and errors are counted and both counts are limited by
// Opt.Maximum_Messages; reaching the error limit raises
// Types::Unrecoverable_Error after its message.

#include <string_view>

#include "core/types.hpp"

namespace Binderr {

inline Types::Int Errors_Detected = 0;
inline Types::Int Warnings_Detected = 0;

// Informational messages are written without their "info:  " prefix.
inline bool Info_Prefix_Suppress = false;

inline Types::Name_Id Error_Msg_Name_1 = Types::No_Name;
inline Types::File_Name_Type Error_Msg_File_1 = Types::No_File;
inline Types::File_Name_Type Error_Msg_File_2 = Types::No_File;
inline Types::Unit_Name_Type Error_Msg_Unit_1 = Types::No_Unit_Name;
inline Types::Unit_Name_Type Error_Msg_Unit_2 = Types::No_Unit_Name;
inline Types::Nat Error_Msg_Nat_1 = 0;
inline Types::Nat Error_Msg_Nat_2 = 0;

// Both counters back to 0.
void Initialize_Binderr();

// Counts and reports one error or warning (standard error, and standard
// output in verbose mode).
void Error_Msg(std::string_view Msg);

// Reports one informational message; not counted, not limited.
void Error_Msg_Info(std::string_view Msg);

// Formats one message on the current output, followed by a line end.
void Error_Msg_Output(std::string_view Msg, bool Info);

// In verbose mode, the summary of errors and warnings on the current output.
void Finalize_Binderr();

} // namespace Binderr
