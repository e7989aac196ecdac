// Fuzzes the cross-reference section reader. The first byte chooses the
// mode (bit 0 local symbols, bit 1 derived types, bit 2 type hierarchy,
// bit 3 wide search, bit 4 label references, bit 5 with lines, bits 6-7
// the pattern: every name, a glob, a name restricted to a file and
// position, a regular expression); the rest is the file's text, ended as
// a file read whole is ended. No input may crash the reader, make it read
// outside the text or loop; the tables are then read back as the printers
// read them, and the four printers write them (to nowhere).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/types.hpp"
#include "tools/xref/xr_tabls.hpp"
#include "tools/xref/xref_lib.hpp"

namespace {

void Check(bool Condition) {
  if (!Condition)
    std::abort();
}

// The printers write to the standard output, which goes nowhere here.
void Discard_Standard_Output() {
  static const bool Done = [] {
    const int Null = ::open("/dev/null", O_WRONLY);
    if (Null >= 0) {
      (void)::dup2(Null, STDOUT_FILENO);
      (void)::close(Null);
    }
    return true;
  }();
  (void)Done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  Xr_Tabls::Reset_For_Testing();

  Xref_Lib::Search_Pattern Pattern;
  try {
    switch (Mode >> 6) {
    case 1: Xref_Lib::Add_Entity(Pattern, "T*", true); break;
    case 2: Xref_Lib::Add_Entity(Pattern, "t1:d.adb:3:9", true); break;
    case 3: Xref_Lib::Add_Entity(Pattern, "[a-c].*|t[0-9]", false); break;
    default: break;
    }
  } catch (const Xref_Lib::Invalid_Argument &) {
    std::abort();
  }

  Xref_Lib::ALI_File File;
  File.Buffer.assign(reinterpret_cast<const char *>(Data + 1), Size - 1);
  File.Buffer.push_back(Types::EOF_Char);
  try {
    Xref_Lib::Skip_To_First_X_Line(File, true, (Mode & 32) != 0);
  } catch (const Xref_Lib::No_Xref_Information &) {
    return 0;
  }
  std::size_t Steps = 0;
  while (File.Buffer[File.Current_Line] == 'X') {
    Xref_Lib::Parse_X_Filename(File);
    for (;;) {
      const char C = File.Buffer[File.Current_Line];
      if (C < '1' || C > '9')
        break;
      const std::size_t Before = File.Current_Line;
      Xref_Lib::Parse_Identifier_Info(Pattern, File, (Mode & 1) != 0, (Mode & 2) != 0,
                                      (Mode & 4) != 0, (Mode & 8) != 0, (Mode & 16) != 0);
      Check(File.Current_Line > Before && File.Current_Line < File.Buffer.size());
      Check(++Steps <= File.Buffer.size());
    }
  }

  const Xr_Tabls::Declaration_Array Sorted = Xr_Tabls::Get_Declarations(true);
  const Xr_Tabls::Declaration_Array Unsorted = Xr_Tabls::Get_Declarations(false);
  Check(Sorted.size() == Unsorted.size() &&
        Sorted.size() == static_cast<std::size_t>(Xr_Tabls::Entities_Count()));
  for (std::size_t J = 1; J < Sorted.size(); ++J)
    Check(Xr_Tabls::Is_Less_Than(Sorted[J - 1], Sorted[J]));
  for (Xr_Tabls::Declaration_Reference D : Sorted) {
    (void)Xref_Lib::Get_Full_Type(D);
    for (Xr_Tabls::Reference R : Xr_Tabls::Get_References(D, true, true, true))
      Check(Xr_Tabls::Get_File_Ref(R) != Xr_Tabls::Empty_File);
    if (Xr_Tabls::Declaration_Reference P = Xr_Tabls::Get_Parent(D))
      Check(!Xr_Tabls::Get_Symbol(P).empty());
  }

  Discard_Standard_Output();
  Xref_Lib::Print_Zorvfind(true, false);
  Xref_Lib::Print_Xref(false);
  Xref_Lib::Print_Vi(false);
  Xref_Lib::Print_Unused(false);
  return 0;
}
