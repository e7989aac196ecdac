#pragma once
// Shared helpers of the library information tests: fixture texts and one
// fresh scan of a text.

#include <string>
#include <string_view>

#include "paths/ali.hpp"

namespace Ali_Test {

// The text of tests/unit/paths/ali_fixtures/<Name>.
std::string Fixture(std::string_view Name);

struct Options {
  bool Ignore_ED = false;
  bool Err = true;
  bool Read_Xref = false;
  std::string_view Read_Lines = "";
  std::string_view Ignore_Lines = "";
  bool Ignore_Errors = false;
  bool Directly_Scanned = false;
};

// Scans Text as the file Afile, after Initialize_ALI unless Keep.
Ali::ALI_Id Scan(std::string_view Text, const Options &O = {}, std::string_view Afile = "t.ali",
                 bool Keep = false);

std::string Name(Types::Name_Id N);

} // namespace Ali_Test
