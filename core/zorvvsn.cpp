#include "core/zorvvsn.hpp"

#include <cstring>

#include "config/build_config.hpp"

namespace Zorvvsn {

std::string Zorv_Version_String(const char *Build_Version) {
  // strnlen stops at the limit, so a longer text is cut there and needs no NUL before it.
  return std::string(Build_Version, strnlen(Build_Version, Ver_Len_Max));
}

std::string Zorv_Version_String() {
  return Zorv_Version_String(Build_Config::Compiler_Version);
}

std::string Copyright_Holder() {
  return "The Zorv Toolset Authors";
}

std::string Zorv_Free_Software() {
  return "This is free software; see the source for copying conditions.\n"
         "There is NO warranty; not even for MERCHANTABILITY or FITNESS FOR A PARTICULAR "
         "PURPOSE.";
}

} // namespace Zorvvsn
