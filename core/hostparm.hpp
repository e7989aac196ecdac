#pragma once
// Facts of the host the tools run on.

namespace Hostparm {

// The name of the current directory, with the directory separator.
inline constexpr const char *Normalized_CWD = "./";

inline constexpr bool Tag_Errors = false;
inline constexpr bool Exclude_Missing_Objects = true;

} // namespace Hostparm
