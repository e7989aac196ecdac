/*
 * Loads project files through the configuration-file loader, saves and restores the scanner around
 * a nested file, and scans ahead in a source for its first unit keyword. The first file that loads
 * becomes the main source file, a choice remembered in a file-local flag until it is reset. Saving
 * and restoring work as a pair on the scanner state and the global current source.
 */
#include "project/parser/sinput_p.hpp"

#include "project/model/prj_err.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"

namespace Sinput::P {

namespace {
bool First = true;
}

Types::Source_File_Index Load_Project_File(std::string_view Path) {
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  // A failed load leaves First set, so the next file that does load becomes the main one.
  if (X != Types::No_Source_File && First) {
    Sinput::Main_Source_File = X;
    First = false;
  }
  return X;
}

void Reset_First() { First = true; }

void Clear_Source_File_Table() { Sinput::Initialize(); }

void Save_Project_Scan_State(Saved_Project_Scan_State &S) {
  Scans::Save_Scan_State(S.Scan_State);
  S.Source = Sinput::Source;
  S.Current_Source_File = Sinput::Current_Source_File;
}

void Restore_Project_Scan_State(const Saved_Project_Scan_State &S) {
  Scans::Restore_Scan_State(S.Scan_State);
  Sinput::Source = S.Source;
  Sinput::Current_Source_File = S.Current_Source_File;
}

bool Source_File_Is_Subunit(Types::Source_File_Index Src_Ind) {
  if (Src_Ind == Types::No_Source_File)
    return false;
  using Scanner = Prj::Err::Scanner;
  Scanner::Initialize_Scanner(Src_Ind);
  Scanner::Set_Special_Character('#');
  Scanner::Set_Special_Character('$');
  Sinput::Check_For_Bom();
  for (;;) {
    Scanner::Scan();
    using namespace Scans;
    // End of file stops the loop too, so a source without any of these keywords gives false.
    if (Token == Tok_EOF || Token == Tok_Function || Token == Tok_Generic ||
        Token == Tok_Package || Token == Tok_Procedure || Token == Tok_Separate)
      break;
  }
  Scanner::Reset_Special_Characters();
  return Scans::Token == Scans::Tok_Separate;
}

} // namespace Sinput::P
