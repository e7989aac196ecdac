/*
 * Wraps the C library's environment calls, copying names and values into std::string because those
 * calls need a terminating NUL.
 */
#include "os/env.hpp"

#include <cstdlib>

namespace Os {

std::optional<std::string> Getenv(std::string_view Name) {
  std::string N(Name);
  if (N.empty() || N.find('=') != std::string::npos)
    return std::nullopt;
  const char *V = std::getenv(N.c_str());
  if (V == nullptr)
    return std::nullopt;
  // Copied, since a later setenv or unsetenv may invalidate the pointer from getenv.
  return std::string(V);
}

std::string Getenv_Or_Empty(std::string_view Name) {
  auto V = Getenv(Name);
  return V ? *V : std::string();
}

void Setenv(std::string_view Name, std::string_view Value) {
  std::string N(Name), V(Value);
  // A name that setenv would refuse is ignored without notice.
  if (N.empty() || N.find('=') != std::string::npos)
    return;
  ::setenv(N.c_str(), V.c_str(), 1);
}

void Unsetenv(std::string_view Name) {
  std::string N(Name);
  if (N.empty() || N.find('=') != std::string::npos)
    return;
  ::unsetenv(N.c_str());
}

} // namespace Os
