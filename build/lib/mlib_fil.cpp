/*
 * Works on the last dot of a name to add, replace or read its extension, and hands what Get_Ext
 * finds, dot included, to the Tgt predicates that tell archives, C sources and objects apart.
 */
#include "build/lib/mlib_fil.hpp"

#include "build/lib/mlib_tgt.hpp"

namespace Mlib::Fil {

std::string Append_To(std::string_view Filename, std::string_view Ext) {
  std::string Result(Filename);
  if (Ext.empty())
    return Result;
  const bool Ext_Dot = Ext.front() == '.';
  // One dot is kept where both sides bring one: "a." with ".b", "a." with "b" and "a" with "b" all
  // give "a.b".
  if (!Filename.empty() && Filename.back() == '.')
    Result += Ext_Dot ? Ext.substr(1) : Ext;
  else if (Ext_Dot)
    Result += Ext;
  else
    (Result += '.') += Ext;
  return Result;
}

std::string Ext_To(std::string_view Filename, std::string_view New_Ext) {
  const std::size_t Dot = Filename.rfind('.');
  std::string Result(Dot == std::string_view::npos ? Filename : Filename.substr(0, Dot));
  if (!New_Ext.empty())
    (Result += '.') += New_Ext;
  return Result;
}

std::string Get_Ext(std::string_view Filename) {
  const std::size_t Dot = Filename.rfind('.');
  return Dot == std::string_view::npos ? std::string() : std::string(Filename.substr(Dot));
}

bool Is_Archive(std::string_view Filename) {
  return Tgt::Is_Archive_Ext(Get_Ext(Filename));
}

bool Is_C(std::string_view Filename) {
  return Tgt::Is_C_Ext(Get_Ext(Filename));
}

bool Is_Obj(std::string_view Filename) {
  return Tgt::Is_Object_Ext(Get_Ext(Filename));
}

} // namespace Mlib::Fil
