#pragma once
// Version texts of the toolset: the toolset version, the library version that
// library information files must carry, and the texts of the version banner.

#include <string>

namespace Zorvvsn {

// The version of the library information format.
inline constexpr const char *Library_Version = "7";
// The text every library information file must carry in its version line.
inline constexpr const char *Verbose_Library_Version = "ZORV Lib v7";
// Prefix of the version line of the bound main program.
inline constexpr const char *Ver_Prefix = "ZORV Version: ";
// The year shown in the version banner.
inline constexpr const char *Current_Year = "2017";

// Longest toolset version text.
constexpr int Ver_Len_Max = 256;

// The toolset version text: the version of the compiler collection the
// tools were built with ("7.4.0").
std::string Zorv_Version_String();
// The same for a given build version text: its characters up to the NUL, at
// most Ver_Len_Max of them.
std::string Zorv_Version_String(const char *Build_Version);

// The holder named in the second banner line.
std::string Copyright_Holder();
// The two-line free-software notice printed after the banner (one line feed
// inside, none at the end).
std::string Zorv_Free_Software();

} // namespace Zorvvsn
