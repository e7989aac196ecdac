#include "paths/fname_sf.hpp"

#include <string>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "paths/fname_uf.hpp"
#include "paths/osint.hpp"
#include "paths/sfn_scan.hpp"

namespace Fname::SF {

// Unit "Ada.Text_IO" with Typ 's' is stored as "ada.text_io%s". The suffix is added after the
// casing, so Typ stays as given.
void Set_File_Name(char Typ, std::string_view U, std::string_view F, Types::Nat Index) {
  Namet::Bounded_String Buf;
  Namet::Append(Buf, U);
  Casing::Set_Casing(Buf, Casing::Casing_Type::All_Lower_Case, Casing::Casing_Type::Mixed_Case);
  Namet::Append(Buf, '%');
  Namet::Append(Buf, Typ);
  const Types::Unit_Name_Type Unit = Namet::Name_Find(Buf);
  const Types::File_Name_Type File = Namet::Name_Find(F);
  Fname::UF::Set_File_Name(Unit, File, Index);
}

void Set_File_Name_Pattern(std::string_view Pat, char Typ, std::string_view Dot, char Cas) {
  const Casing::Casing_Type Ctyp = Cas == 'l'   ? Casing::Casing_Type::All_Lower_Case
                                   : Cas == 'u' ? Casing::Casing_Type::All_Upper_Case
                                                : Casing::Casing_Type::Mixed_Case;
  Fname::UF::Set_File_Name_Pattern(Pat, Typ, Dot, Ctyp);
}

void Read_Source_File_Name_Pragmas() {
  const Types::File_Name_Type Config = Namet::Name_Enter("zorv.adc");
  Types::Source_Ptr Hi = Types::No_Location;
  Types::Source_Buffer_Ptr Src = nullptr;
  // With a low bound of 0, Hi comes back as the character count.
  Osint::Read_Source_File(Config, 0, Hi, Src, Osint::File_Type::Source);
  if (Src == nullptr)
    return;

  // The characters of the file, without the end-of-file mark after them.
  const std::string Text(Src, static_cast<std::size_t>(Hi));
  // Freed before the scan, which may leave by an exception.
  Osint::Free_Source_Buffer(Src, 0);
  Sfn_Scan::Scan_SFN_Pragmas(Text, Set_File_Name, Set_File_Name_Pattern);
}

} // namespace Fname::SF
