// Fuzzes the binder's splitting of a response file into words. No input
// may crash it; a text it accepts has no line longer than 4096 characters
// and gives words without line ends, and a refused one names its reason.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bind/zorvbind.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char *>(Data), Size);
  std::vector<std::string> Words;
  std::string Error;
  if (Zorvbind::Split_Response_File_Text(Text, Words, Error)) {
    for (const std::string &W : Words)
      if (W.find_first_of("\n\r\f") != std::string::npos || W.size() > 4096)
        std::abort();
  } else if (Error != "line too long" && Error != "unclosed quote") {
    std::abort();
  }
  return 0;
}
