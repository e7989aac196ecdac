#include "paths/sdefault.hpp"

#include "config/build_config.hpp"
#include "paths/osint.hpp"

namespace Sdefault {

std::string Build_Prefix() { return Build_Config::Prefix; }

std::string Build_Search_Dir_Prefix() {
  return Build_Prefix() + "lib/ruz/" + Build_Config::Target_Name + "/" +
         Build_Config::Compiler_Version + "/";
}

std::string Build_Include_Dir() { return Build_Search_Dir_Prefix() + "adainclude/"; }
std::string Build_Object_Dir() { return Build_Search_Dir_Prefix() + "adalib/"; }

std::string Include_Dir_Default_Name() {
  return Osint::Relocate_Path(Build_Prefix(), Build_Include_Dir());
}

std::string Object_Dir_Default_Name() {
  return Osint::Relocate_Path(Build_Prefix(), Build_Object_Dir());
}

std::string Search_Dir_Prefix() {
  return Osint::Relocate_Path(Build_Prefix(), Build_Search_Dir_Prefix());
}

std::string Target_Name() { return std::string(Build_Config::Target_Name) + "/"; }

} // namespace Sdefault
