#pragma once
// Environment variables of the process.

#include <optional>
#include <string>
#include <string_view>

namespace Os {

// The value of the variable, or nothing when it is not set.
std::optional<std::string> Getenv(std::string_view Name);

// The value of the variable; an unset variable reads as the empty string.
std::string Getenv_Or_Empty(std::string_view Name);

// Sets the variable for this process and the children it starts
// (an empty value sets it to the empty string, it does not unset it).
void Setenv(std::string_view Name, std::string_view Value);

// Removes the variable.
void Unsetenv(std::string_view Name);

} // namespace Os
