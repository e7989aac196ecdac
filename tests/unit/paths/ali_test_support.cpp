/*
 * Supplies fixture texts and scans of texts to the library information tests. Scan clears the
 * library information tables unless Keep is set, so several texts can pile up.
 */
#include "ali_test_support.hpp"

#include <fstream>
#include <sstream>

#include "core/namet.hpp"

namespace Ali_Test {

// A fixture that cannot be opened gives an empty string.
std::string Fixture(std::string_view Name) {
  std::ifstream In(std::string(ZORV_TEST_SOURCE_DIR) + "/ali_fixtures/" + std::string(Name),
                   std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

Ali::ALI_Id Scan(std::string_view Text, const Options &O, std::string_view Afile, bool Keep) {
  if (!Keep)
    Ali::Initialize_ALI();
  std::string T(Text);
  // Added to a copy, as a view cannot grow.
  T += Types::EOF_Char;
  return Ali::Scan_ALI(Namet::Name_Find(Afile), T, O.Ignore_ED, O.Err, O.Read_Xref, O.Read_Lines,
                       O.Ignore_Lines, O.Ignore_Errors, O.Directly_Scanned);
}

std::string Name(Types::Name_Id N) {
  if (N == Types::No_Name)
    return "<none>";
  if (N == Types::Error_Name)
    return "<error>";
  return std::string(Namet::Name_Spelling(N));
}

} // namespace Ali_Test
