// The first line of the input is a glob pattern, compiled and matched
// against the names of the other lines; the whole input is read as a unit
// listing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/namet.hpp"
#include "tools/name/prj_makr.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  const std::size_t Eol = Text.find('\n');
  const std::string_view Pattern = Text.substr(0, Eol);
  Prj::Makr::Glob_Pattern P;
  if (P.Compile(Pattern) && Eol != std::string_view::npos) {
    std::string_view Rest = Text.substr(Eol + 1);
    while (!Rest.empty()) {
      const std::size_t End = Rest.find('\n');
      (void)P.Match(Rest.substr(0, End));
      if (End == std::string_view::npos)
        break;
      Rest.remove_prefix(End + 1);
    }
  }
  Prj::Makr::Sources.Init();
  Prj::Makr::Read_Unit_Listing(Text, Namet::Name_Find("f.ada"));
  return 0;
}
