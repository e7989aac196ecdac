#pragma once
// A small stand-alone scanner over the text of a configuration pragmas
// file. It knows only the two source file naming pragmas
// (Source_File_Name and Source_File_Name_Project), hands each one to a
// callback of the caller and skips every other pragma; it stops at the
// first syntax error with Syntax_Error_In_ZORV_ADC, whose message names
// the line and column ("zorv.adc:<line>:<column>: <message>").

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Sfn_Scan {

// Raised for a syntax error; what() is the complete message text.
class Syntax_Error_In_ZORV_ADC : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The exception's name, as a top-level handler prints it.
  static constexpr const char *Name = "SFN_SCAN.SYNTAX_ERROR_IN_ZORV_ADC";
};

// Unit form: Typ is 's' (spec) or 'b' (body), U the unit name as written,
// F the file name (the text of the string literal), Index the multi-unit
// index (0 when absent). The strings live only for the call.
using Set_File_Name_Ptr = std::function<void(char Typ, std::string_view U, std::string_view F, int Index)>;

// Pattern form: Pat holds exactly one '*'; Typ is 's', 'b' or 'u'
// (subunit); Dot is the dot replacement ("." when absent); Cas is 'l'
// (lower case, the default), 'u' (upper case) or 'm' (mixed case). The
// strings live only for the call.
using Set_File_Name_Pattern_Ptr =
    std::function<void(std::string_view Pat, char Typ, std::string_view Dot, char Cas)>;

// After a failed scan: the position of the failure, counted from 1 at the
// first character of the text.
inline int Cursor = 0;

// Scans Source (a whole configuration pragmas file; a trailing
// end-of-file character, code 16#1A#, ends it too), calling the callbacks
// in the order of the pragmas. Raises Syntax_Error_In_ZORV_ADC at the first
// syntax error and lets any exception of a callback through; in both cases
// Cursor is set and the callbacks already made stay made.
void Scan_SFN_Pragmas(std::string_view Source, const Set_File_Name_Ptr &SFN_Ptr,
                      const Set_File_Name_Pattern_Ptr &SFNP_Ptr);

} // namespace Sfn_Scan
