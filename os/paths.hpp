#pragma once
// Path names: absolute and normalised forms, the current directory and the
// search of "PATH" for a program.

#include <optional>
#include <string>
#include <string_view>

namespace Os {

inline constexpr char Directory_Separator = '/';
inline constexpr char Path_Separator = ':';

bool Is_Absolute_Path(std::string_view Name);

// Name made absolute (relative to Directory, or to the current directory
// when Directory is empty or itself relative to it), with "." and ".."
// steps and repeated separators removed and, when Resolve_Links, every
// symbolic link along it resolved. Components that do not exist are kept
// as written. No final separator, except for the root "/". The empty
// name gives the empty string. Case is always kept on this host.
std::string Normalize_Pathname(std::string_view Name, std::string_view Directory = "",
                               bool Resolve_Links = true);

// The current directory, absolute, ending with a directory separator.
std::string Get_Current_Dir();

bool Change_Dir(const std::string &Dir);

// The program file that running Name would start: Name itself when it
// holds a separator, else the first executable regular file Name in the
// directories of "PATH" (an empty entry is the current directory).
// Absolute, links kept; nothing when there is none.
std::optional<std::string> Locate_Exec_On_Path(std::string_view Name);

// The first regular file Name in the directories of the ':'-separated
// list Path (Name itself when absolute); nothing when there is none.
std::optional<std::string> Locate_Regular_File(std::string_view Name, std::string_view Path);

// Directory part (up to and including the last separator, "" when none)
// and simple name of a path.
std::string Dir_Name_Of(std::string_view Name);
std::string Base_Name_Of(std::string_view Name);

} // namespace Os
