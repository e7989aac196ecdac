#pragma once
// Reading of the source file naming pragmas of the default configuration
// pragmas file "zorv.adc" into the unit-to-file naming tables.

#include <string_view>

#include "core/types.hpp"

namespace Fname::SF {

// Finds "zorv.adc" like a source file and stores its naming pragmas
// (explicit entries and patterns) in the naming tables; nothing happens
// when there is no such file. A syntax error raises
// Sfn_Scan::Syntax_Error_In_ZORV_ADC, the entries stored before it being
// kept.
void Read_Source_File_Name_Pragmas();

// The callbacks of the scan: one explicit entry (Typ 's' or 'b', the unit
// name U as written, the file name F, the multi-unit index) and one
// pattern (Cas 'l', 'u' or anything else for mixed case).
void Set_File_Name(char Typ, std::string_view U, std::string_view F, Types::Nat Index);
void Set_File_Name_Pattern(std::string_view Pat, char Typ, std::string_view Dot, char Cas);

} // namespace Fname::SF
