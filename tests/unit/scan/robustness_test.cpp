// Arbitrary bytes never make the scanners or the message printer read
// outside the text or loop: every text scans to its end.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/opt.hpp"
#include "core/widechar.hpp"
#include "project/model/prj_err.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/stylesw.hpp"
#include "scan_test_support.hpp"

namespace {

constexpr char Alphabet[] = "aZ_09 \t\n\r\f\v\x1a\x1b\"%'#[]{}()|!&:=-.<>/*+;,@$?^~`\\Ee\x85\xC3\xA9\xE2\x80\xA8\xFF";

std::string Random_Text(std::mt19937 &G) {
  std::uniform_int_distribution<int> Len(0, 120);
  // sizeof counts the terminating null, so the last usable index is two less than the size.
  std::uniform_int_distribution<int> Pick(0, sizeof(Alphabet) - 2);
  std::string T;
  // Zero is a possible length, so empty texts are tried as well.
  const int N = Len(G);
  for (int J = 0; J < N; ++J) T += Alphabet[Pick(G)];
  return T;
}

// Works for either scanner through its static functions. A scan may finish at end of file or by
// Unrecoverable_Error; both count as success.
template <typename Scanner> void Scan_To_End(Types::Source_File_Index X) {
  Scanner::Initialize_Scanner(X);
  // A text has at most 120 bytes, so 10000 calls are far more than it needs. Running out means the
  // scanner has stopped advancing.
  for (int Guard = 0; Guard < 10000; ++Guard) {
    try {
      Scanner::Scan();
    } catch (const Types::Unrecoverable_Error &) {
      return;
    }
    if (Scans::Token == Scans::Tok_EOF) return;
  }
  FAIL() << "no end of file";
}

TEST(Robustness, RandomTexts) {
  // The fixed seed repeats the same sequence of texts on each run, so a failure can be reproduced.
  std::mt19937 G(1);
  struct Setting { int Method; bool Upper_Half; char Set; };
  const Setting Settings[] = {{6, false, '1'}, {5, true, '1'}, {1, false, 'w'}, {6, false, 'f'}};
  for (const Setting &S : Settings) {
    // Clears what the previous setting left before the new values go in.
    Scan_Test::Reset_Switches();
    Opt::Wide_Character_Encoding_Method = static_cast<Widechar::WC_Encoding_Method>(S.Method);
    Opt::Upper_Half_Encoding = S.Upper_Half;
    Stylesw::Set_Style_Check_Options("3aAbcdefhiklmnprstux");
    for (int K = 0; K < 1000; ++K) {
      const std::string Text = Random_Text(G);
      const auto X = Scan_Test::Load_Text(Text);
      Scan_To_End<Ali::Util::Scanner>(X);
      // Gives the project scanner fresh error state for each text, and Finalize below then reports
      // on that text.
      Errutil::Initialize();
      Scan_To_End<Prj::Err::Scanner>(X);
      // Keeps the printed messages out of the test log. The captured text is dropped, as only
      // completing the printing matters.
      testing::internal::CaptureStderr();
      // Alternates so that both forms of message output are exercised.
      Opt::Verbose_Mode = (K % 2) == 0;
      Errutil::Finalize("project");
      testing::internal::GetCapturedStderr();
    }
  }
  // This test has no fixture, so it restores the switches itself.
  Scan_Test::Reset_Switches();
}

}  // namespace
