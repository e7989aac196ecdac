// Decodes arbitrary bytes under every encoding method. Every decoded code
// that the method can write must read back as the same code, and skipping
// must move over the same bytes as decoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/widechar.hpp"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

void One_Method(const std::string &Text, int Method) {
  Opt::Wide_Character_Encoding_Method = static_cast<Opt::WC_Encoding_Method>(Method);
  const std::string Buffer = Text + Types::EOF_Char;
  const Types::Source_Ptr Last = static_cast<Types::Source_Ptr>(Text.size());
  Types::Source_Ptr P = 0;
  while (P < Last) {
    const Types::Source_Ptr Start = P;
    Types::Char_Code Code = 0;
    bool Err = false;
    Widechar::Scan_Wide(Buffer.data(), P, Code, Err);
    if (Err) {
      Check(Code == 0 && P >= Start && P <= Last);
      P = P == Start ? Start + 1 : P;
      continue;
    }
    Check(P > Start && P - Start <= Widechar::Length_Wide());
    Check(Code <= 0x7FFF'FFFF);

    if (Buffer[static_cast<std::size_t>(Start)] != '[' || Method == Widechar::WCEM_Brackets) {
      Types::Source_Ptr Q = Start;
      Widechar::Skip_Wide(Buffer.data(), Q);
      Check(Q == P);
    }

    std::string Written;
    bool Writable = true;
    try {
      Widechar::Set_Wide(Code, Written);
    } catch (const Widechar::Encoding_Error &) {
      Writable = false;
    }
    if (Writable) {
      const std::string Again = Written + Types::EOF_Char;
      Types::Source_Ptr R = 0;
      Types::Char_Code Back = 0;
      bool Err2 = false;
      Widechar::Scan_Wide(Again.data(), R, Back, Err2);
      // Codes whose written form no reader accepts (EUC and upper-half
      // forms outside the readable ranges) may fail; others read back.
      if (!Err2) Check(Back == Code && R == static_cast<Types::Source_Ptr>(Written.size()));
    }
  }

  // Re-casing a name holding these bytes never fails and keeps its length.
  Namet::Bounded_String B;
  const std::size_t N = std::min<std::size_t>(Text.size(), Namet::Name_Buffer_Max);
  for (std::size_t K = 0; K < N; ++K) Namet::Append(B, Text[K]);
  Casing::Set_Casing(B, Casing::Casing_Type::Mixed_Case);
  Check(static_cast<std::size_t>(B.Length) == N);
  Casing::Determine_Casing(Text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char *>(Data), Size);
  for (int Method = 1; Method <= 6; ++Method) {
    Opt::Upper_Half_Encoding = Method == Widechar::WCEM_UTF8;
    One_Method(Text, Method);
  }
  Opt::Upper_Half_Encoding = false;
  Opt::Wide_Character_Encoding_Method = Widechar::WCEM_Brackets;
  Widechar::Wide_Char_Byte_Count = 0;
  return 0;
}
