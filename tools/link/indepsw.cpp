#include "tools/link/indepsw.hpp"

#include "core/output.hpp"

namespace Indepsw {

namespace {

// The warning given when a kind is not supported, by kind.
std::string_view No_Support_Text(Switch_Kind Switch) {
  switch (Switch) {
  case Switch_Kind::Map_File:
    break;
  }
  return "the underlying linker does not allow the output of a map file";
}

} // namespace

std::vector<std::string> Convert(Switch_Kind Switch, std::string_view /*Argument*/) {
  Output::Write_Str("warning: ");
  Output::Write_Line(No_Support_Text(Switch));
  return {};
}

bool Is_Supported(Switch_Kind /*Switch*/) {
  return false;
}

} // namespace Indepsw
