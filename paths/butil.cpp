/*
 * Classifies, orders and prints unit names by their text alone. The classification functions read
 * the global name buffer, so the caller must load the name there first. Write_Unit_Name loads that
 * buffer itself, so its previous contents are lost, while Uname_Less takes both spellings straight
 * from the name ids.
 */
#include "paths/butil.hpp"

#include <initializer_list>
#include <string_view>

#include "core/namet.hpp"
#include "core/output.hpp"

namespace Butil {

namespace {

// Each prefix ends in "." or "%", so "ada." takes in child units while a user's "adapter%b"
// matches nothing.
constexpr std::string_view Predefined_Prefixes[] = {
    "ada.",          "system.",        "interfaces.",          "ada%",
    "calendar%",     "direct_io%",     "interfaces%",          "io_exceptions%",
    "machine_code%", "sequential_io%", "system%",              "text_io%",
    "unchecked_conversion%", "unchecked_deallocation%", "zorv%", "zorv."};

bool Starts_With_Any(std::string_view Text, std::initializer_list<std::string_view> Prefixes) {
  for (std::string_view P : Prefixes)
    if (Text.starts_with(P))
      return true;
  return false;
}

} // namespace

bool Is_Predefined_Unit() {
  const std::string_view Text = Namet::Global_Name_Buffer.View();
  // Most units are the user's own: the first letter rules out nearly all
  // of the prefixes.
  if (Text.empty())
    return false;
  for (std::string_view P : Predefined_Prefixes)
    if (P[0] == Text[0] && Text.starts_with(P))
      return true;
  return false;
}

bool Is_Internal_Unit(bool Predefined) {
  return Predefined || Starts_With_Any(Namet::Global_Name_Buffer.View(), {"zorv%", "zorv."});
}

bool Is_Internal_Unit() { return Is_Internal_Unit(Is_Predefined_Unit()); }

bool Uname_Less(Unit_Name_Type U1, Unit_Name_Type U2) {
  const std::string_view T1 = Namet::Name_Spelling(U1);
  const std::string_view T2 = Namet::Name_Spelling(U2);
  const size_t N = T1.size() < T2.size() ? T1.size() : T2.size();
  for (size_t I = 0; I < N; ++I) {
    // Comparing unsigned bytes keeps the order the same whether or not plain char is signed.
    const auto C1 = static_cast<unsigned char>(T1[I]);
    const auto C2 = static_cast<unsigned char>(T2[I]);
    if (C1 != C2)
      return C1 < C2;
  }
  return T1.size() < T2.size();
}

void Write_Unit_Name(Unit_Name_Type U) {
  Namet::Get_Name_String_In_Buffer(U);
  const std::string_view Text = Namet::Global_Name_Buffer.View();
  const size_t Stem = Text.size() >= 2 ? Text.size() - 2 : 0;
  Output::Write_Str(Text.substr(0, Stem));
  if (!Text.empty() && Text.back() == 's')
    Output::Write_Str(" (spec)");
  else
    Output::Write_Str(" (body)");
  // The 2 suffix characters give way to 7: "ada.text_io%s" has 13, of which 11 are written, plus "
  // (spec)", making 18. Name_Len is capped at Name_Buffer_Max.
  const size_t Written = Text.size() + 5;
  Namet::Name_Len = static_cast<Namet::Natural>(
      Written < static_cast<size_t>(Namet::Name_Buffer_Max) ? Written : Namet::Name_Buffer_Max);
}

} // namespace Butil
