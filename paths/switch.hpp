#pragma once
// What every tool's switch scanner shares: recognising switches, the
// switches meant for the compiler, decimal values after a switch letter,
// the fatal messages for bad switches, the version banner, the standard
// help lines and the early check for "--version" and "--help".
//
// Positions (Ptr, Max) are 0-based indices into the switch text.

#include <functional>
#include <string>
#include <string_view>

#include "config/build_config.hpp"
#include "core/types.hpp"
#include "core/zorvvsn.hpp"

namespace Switch {

using Types::Nat;

inline constexpr const char *Version_Switch = "--version";
inline constexpr const char *Help_Switch = "--help";

// The largest value Scan_Nat accepts.
inline constexpr Nat Max_Nat_Value = 999'999;

// At least 2 characters, the first "-".
bool Is_Switch(std::string_view Switch_Chars);

// Index of the last character, not counting one trailing NUL (-1 for an
// empty text).
int Switch_Last(std::string_view Switch_Chars);

// -I..., -zorv..., and switches whose characters 3 .. 5 are "RTS".
bool Is_Front_End_Switch(std::string_view Switch_Chars);

// --param, -dumpbase, -auxbase-strip and -auxbase, exactly.
bool Is_Internal_RUZ_Switch(std::string_view Switch_Chars);

// A decimal value starts at Ptr, with or without a leading "=".
bool Nat_Present(std::string_view Switch_Chars, int Max, int Ptr);

// Reads the value at Ptr (an optional "=" then digits, at most up to Max);
// Ptr ends after the last digit. A missing or too large value is fatal,
// naming the switch letter.
void Scan_Nat(std::string_view Switch_Chars, int Max, int &Ptr, Nat &Result, char Switch);
// The same, and 0 is refused.
void Scan_Pos(std::string_view Switch_Chars, int Max, int &Ptr, Nat &Result, char Switch);

// Fatal "invalid switch: " followed by the switch.
[[noreturn]] void Bad_Switch(char Switch);
[[noreturn]] void Bad_Switch(std::string_view Switch);

// The two banner lines, on the current output.
void Display_Version(std::string_view Tool_Name, std::string_view Initial_Year,
                     std::string_view Version_String = Zorvvsn::Zorv_Version_String());

// The help lines of "--version" and "--help", then an empty line.
void Display_Usage_Version_And_Help();

// Handles "--version" and "--help" anywhere on the command line: prints
// the banner or the tool's usage on standard output and ends the tool with
// status 0; returns when neither is given.
void Check_Version_And_Help_G(const std::function<void()> &Usage, std::string_view Tool_Name,
                              std::string_view Initial_Year,
                              std::string_view Version_String = Zorvvsn::Zorv_Version_String());

// The check instantiated with a tool's usage procedure:
//   Switch::Check_Version_And_Help<Usage>("ZORVMAKE", "1992");
template <void (*Usage)()>
void Check_Version_And_Help(std::string_view Tool_Name, std::string_view Initial_Year,
                            std::string_view Version_String = Zorvvsn::Zorv_Version_String()) {
  Check_Version_And_Help_G(Usage, Tool_Name, Initial_Year, Version_String);
}

// The opening of the second banner line and the address for problem
// reports, settings of this build.
inline constexpr const char *Copyright_Opening = "Copyright (C) ";
inline constexpr const char *Report_Bugs_Address = Build_Config::Bug_Report_Url;

} // namespace Switch
