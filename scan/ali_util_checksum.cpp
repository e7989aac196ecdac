#include "scan/ali_util_checksum.hpp"

#include "core/namet.hpp"
#include "core/snames.hpp"
#include "paths/ali_util.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/scans.hpp"
#include "scan/sinput_c.hpp"

namespace Ali::Util {

bool Scan_File_Checksum(std::string_view Path, Types::Word &Checksum) {
  const Types::Source_File_Index Index = Sinput::C::Load_File(Path);
  if (Index == Types::No_Source_File)
    return false;

  Scanner::Initialize_Scanner(Index);
  // Not the project-file keywords here: in a source they are identifiers.
  for (const Types::Name_Id N : {Snames::Name_Project, Snames::Name_Extends,
                                 Snames::Name_External, Snames::Name_External_As_List})
    Namet::Set_Name_Table_Byte(N, 0);

  do
    Scanner::Scan();
  while (Scans::Token != Scans::Tok_EOF);
  Checksum = Scans::Checksum;
  return true;
}

void Install_Checksum_Scanner() { Checksum_Scanner = &Scan_File_Checksum; }

} // namespace Ali::Util
