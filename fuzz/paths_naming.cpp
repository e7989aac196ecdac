// Fuzzes the readers of the naming and target texts. The first byte
// chooses the reader: 0 the naming pragmas scanner, 1 the "system.ads"
// parser, 2 the crunch rule, 3 the mapping file reader. No input may crash
// them, the callbacks of the scanner get only well-formed values, and the
// crunch rule only ever shortens.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "paths/fmap.hpp"
#include "paths/krunch.hpp"
#include "paths/sfn_scan.hpp"
#include "paths/targparm.hpp"

namespace {

void Scan_Pragmas(const std::string &Text) {
  try {
    Sfn_Scan::Scan_SFN_Pragmas(
        Text,
        [](char Typ, std::string_view U, std::string_view, int Index) {
          // An index runs from 0 to 999, and the unit name must not be empty. The pattern callback
          // below also accepts the type 'u', which is refused here.
          if ((Typ != 's' && Typ != 'b') || U.empty() || Index < 0 || Index > 999)
            std::abort();
        },
        [](std::string_view Pat, char Typ, std::string_view, char Cas) {
          if (Pat.find('*') == std::string_view::npos || (Typ != 's' && Typ != 'b' && Typ != 'u') ||
              (Cas != 'l' && Cas != 'u' && Cas != 'm'))
            std::abort();
        });
  } catch (const Sfn_Scan::Syntax_Error_In_ZORV_ADC &E) {
    // The prefix is nine characters long. A shorter message gives a shorter substring, which
    // compares unequal and aborts too.
    if (std::string_view(E.what()).substr(0, 9) != "zorv.adc:")
      std::abort();
  }
}

void Parse_System(std::string Text) {
  // These globals outlive a call, so they are cleared lest one input's results carry over into the
  // next.
  Targparm::Parameters_Obtained = false;
  Targparm::Targparm_Flags.fill(false);
  // The last index passed below is that of this terminator, so an empty text still gives the valid
  // range 0 to 0.
  Text += Types::EOF_Char;
  try {
    Targparm::Get_Target_Parameters(Text.data(), 0, static_cast<Types::Source_Ptr>(Text.size() - 1));
  } catch (const Types::Unrecoverable_Error &) {
  }
}

void Crunch(const std::string &Text) {
  if (Text.empty())
    return;
  // One byte sets both parameters: 0x85 is 133, giving a Maxlen of 13 with No_Predef true. The
  // name starts after it.
  const int Maxlen = static_cast<unsigned char>(Text[0]) % 20;
  const bool No_Predef = (static_cast<unsigned char>(Text[0]) & 0x80) != 0;
  std::string Name = Text.substr(1);
  int Len = static_cast<int>(Name.size());
  Krunch(Name, Len, Maxlen, No_Predef);
  // Text is untouched by the call, so its size less the parameter byte is still the original name
  // length.
  if (Len < 0 || Len > static_cast<int>(Text.size() - 1))
    std::abort();
}

void Read_Mapping(const std::string &Text) {
  // The process id keeps fuzzers running in parallel from overwriting each other's file.
  static const std::string File = "/tmp/paths_naming_fuzz." + std::to_string(::getpid());
  FILE *F = std::fopen(File.c_str(), "wb");
  if (F == nullptr)
    return;
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
  Fmap::Reset_Tables();
  Fmap::Initialize(File);
  ::unlink(File.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  static bool Once = [] {
    Output::Set_Special_Output(Output::Ignore_Output);
    return true;
  }();
  (void)Once;
  const std::string Text(reinterpret_cast<const char *>(Data + 1), Size - 1);
  // Every byte value selects a reader: 6, for example, leaves 2, the crunch rule.
  switch (Data[0] % 4) {
  case 0:
    Scan_Pragmas(Text);
    break;
  case 1:
    Parse_System(Text);
    break;
  case 2:
    Crunch(Text);
    break;
  default:
    Read_Mapping(Text);
    break;
  }
  return 0;
}
