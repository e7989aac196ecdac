/*
 * Decides from the spelling of a file name whether it belongs to the language-defined library or
 * to the toolset's own. The forms of Is_Predefined_File_Name lead to the one that takes a buffer,
 * which edits that buffer as it tests. Is_Internal_File_Name then reads the edited text, so its
 * order of calls matters. The entry table is set up at start-up and passed to and from tree files.
 */
#include "paths/fname.hpp"

#include <string_view>

#include "core/table.hpp"

namespace Fname {

namespace {

Table::Table<SFN_Entry, Types::Int> SFN_Table{0, 10, 200, "Fname_Dummy_Table"};

// Runs during static initialization, after SFN_Table, because it is defined below it in the same
// file.
[[maybe_unused]] const bool Started = [] {
  SFN_Table.Init();
  return true;
}();

// The predefined 8-character names; the first three always apply, the
// others are the renaming units.
constexpr std::string_view Predef_Names[] = {"ada     ", "interfac", "system  ", "calendar",
                                             "machcode", "unchconv", "unchdeal", "directio",
                                             "ioexcept", "sequenio", "text_io "};
constexpr int Num_Predef_Names_95 = 3;

bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

} // namespace

bool Is_Predefined_File_Name(Namet::Bounded_String &Buf, bool Renamings_Included) {
  // Positions count from 1: B(J) is Buf.Chars[J - 1].
  auto B = [&](int J) -> char & { return Buf.Chars[J - 1]; };

  // "a-textio.ads" has 12 characters and a dot at position 9, so 8 remain.
  if (Buf.Length > 4 && B(Buf.Length - 3) == '.')
    Buf.Length -= 4;

  if (Buf.Length >= 3 && B(2) == '-' && (B(1) == 'a' || B(1) == 'i' || B(1) == 's') && Is_Letter(B(3)))
    return true;

  if (Buf.Length > 8)
    return false;

  while (Buf.Length < 8)
    Namet::Append(Buf, ' ');

  const int Count = Renamings_Included ? static_cast<int>(std::size(Predef_Names)) : Num_Predef_Names_95;
  for (int J = 0; J < Count; ++J)
    if (Buf.View() == Predef_Names[J])
      return true;
  return false;
}

bool Is_Predefined_File_Name(bool Renamings_Included) {
  return Is_Predefined_File_Name(Namet::Global_Name_Buffer, Renamings_Included);
}

bool Is_Predefined_File_Name(File_Name_Type Fname, bool Renamings_Included) {
  Namet::Get_Name_String_In_Buffer(Fname);
  return Is_Predefined_File_Name(Renamings_Included);
}

bool Is_Internal_File_Name(File_Name_Type Fname, bool Renamings_Included) {
  if (Is_Predefined_File_Name(Fname, Renamings_Included))
    return true;
  // The buffer still holds what the test above left: "zorv.ads" has become "zorv" and four blanks.
  const std::string_view Text = Namet::Global_Name_Buffer.View();
  return Text.starts_with("z-") || Text.substr(0, 8) == "zorv    ";
}

void Tree_Read() { SFN_Table.Tree_Read(); }

void Tree_Write() { SFN_Table.Tree_Write(); }

} // namespace Fname
