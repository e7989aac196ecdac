#pragma once
// File name operations of the library builder: extensions put on names and
// files told apart by their extensions. Pure string functions: none looks
// at the file system, and the last dot is searched in the whole text, a
// directory part included.

#include <string>
#include <string_view>

namespace Mlib::Fil {

// Filename followed by exactly one dot and Ext (given with or without its
// dot); Filename itself when Ext is empty.
std::string Append_To(std::string_view Filename, std::string_view Ext);

// Filename with the text from its last dot replaced by a dot and New_Ext
// (given without its dot); an empty New_Ext removes the extension and its
// dot.
std::string Ext_To(std::string_view Filename, std::string_view New_Ext = "");

// The text from the last dot to the end, dot included; "" without a dot.
std::string Get_Ext(std::string_view Filename);

// Whether the extension is the target's archive, C source or object one.
bool Is_Archive(std::string_view Filename);
bool Is_C(std::string_view Filename);
bool Is_Obj(std::string_view Filename);

} // namespace Mlib::Fil
