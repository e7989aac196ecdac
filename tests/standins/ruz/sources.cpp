#include "sources.hpp"

#include <map>

#include "os/file_attributes.hpp"
#include "paths/osint.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"

namespace Ruz {

namespace {

std::map<std::string, Source_Text> Read;

Types::Word Checksum_Of(Types::Source_File_Index X) {
  try {
    Ali::Util::Scanner::Initialize_Scanner(X);
    do {
      Ali::Util::Scanner::Scan();
    } while (Scans::Token != Scans::Tok_EOF);
  } catch (const Types::Unrecoverable_Error &) {
    return 0xFFFFFFFFu;
  }
  return Scans::Checksum;
}

}  // namespace

const Source_Text *Read_Source(const std::string &Path) {
  if (const auto Known = Read.find(Path); Known != Read.end()) return &Known->second;
  // The stamp first: a change made while the text is read gives the file a
  // later stamp than the one recorded, so that the next build compiles it
  // again.
  Source_Text S;
  S.Stamp = std::string(Osint::OS_Time_To_Zorv_Time(Os::File_Time_Stamp(Path.c_str())).Image());
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  if (X == Types::No_Source_File) return nullptr;
  const Types::Source_Ptr First = Sinput::Source_First(X);
  S.Text.assign(Sinput::Source_Text(X) + First,
                static_cast<std::size_t>(Sinput::Source_Last(X) - First));
  S.Checksum = Checksum_Of(X);
  return &Read.emplace(Path, std::move(S)).first->second;
}

}  // namespace Ruz
