/*
 * Holds the values that feed insertions into a message text, together with switches read while
 * messages are classified and printed. They are inline variables, so all including units share one
 * copy and a value stays in force until something overwrites it. The numbered slots work as short
 * queues: an insertion that uses up slot 1 moves the later slots down.
 */
#pragma once
// The insertion parameters that a caller sets before posting a message
// whose template uses the matching insertion character.

#include <array>
#include <stdexcept>

#include "core/types.hpp"
#include "core/uintp.hpp"

namespace Err_Vars {

using Types::Nat;

inline Types::Name_Id Error_Msg_Name_1 = Types::No_Name;
inline Types::Name_Id Error_Msg_Name_2 = Types::No_Name;
// Copied down but not cleared: with A, B and C set, a third and a fourth name insertion both show
// C.
inline Types::Name_Id Error_Msg_Name_3 = Types::No_Name;
inline Types::File_Name_Type Error_Msg_File_1 = Types::No_File;
inline Types::File_Name_Type Error_Msg_File_2 = Types::No_File;
inline Types::File_Name_Type Error_Msg_File_3 = Types::No_File;
inline Types::Unit_Name_Type Error_Msg_Unit_1 = Types::No_Unit_Name;
inline Types::Unit_Name_Type Error_Msg_Unit_2 = Types::No_Unit_Name;
inline Uintp::Uint Error_Msg_Uint_1 = Uintp::No_Uint;
inline Uintp::Uint Error_Msg_Uint_2 = Uintp::No_Uint;
inline Types::Source_Ptr Error_Msg_Sloc = Types::No_Location;
inline Types::Column_Number Error_Msg_Col = 0;
inline Types::Node_Id Error_Msg_Node_1 = Types::Empty;
inline Types::Node_Id Error_Msg_Node_2 = Types::Empty;
// Decides whether '<' in a template marks a warning; '?' marks one regardless.
inline bool Error_Msg_Warn = false;
inline std::array<char, 4096> Error_Msg_String{};
inline Nat Error_Msg_Strlen = 0;
inline Nat Error_Msg_Qual_Level = 0;
inline bool Warn_On_Instance = false;
// When not 0, posting a message raises Error_Msg_Exception instead.
inline Nat Raise_Exception_On_Error = 0;
inline Types::Source_File_Index Current_Error_Source_File = Types::Internal_Source_File;
inline bool Warning_Doc_Switch = false;

struct Error_Msg_Exception : std::runtime_error {
  Error_Msg_Exception() : std::runtime_error("ERR_VARS.ERROR_MSG_EXCEPTION") {}
};

}  // namespace Err_Vars
