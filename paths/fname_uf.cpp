#include "paths/fname_uf.hpp"

#include <span>
#include <unordered_map>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/table.hpp"
#include "core/widechar.hpp"
#include "paths/fmap.hpp"
#include "paths/fname.hpp"
#include "paths/krunch.hpp"
#include "paths/osint.hpp"

namespace Fname::UF {

using Types::Int;

namespace {

struct SFN_Entry {
  Unit_Name_Type U; // with its "%s" or "%b"
  File_Name_Type F;
  Nat Index;        // 0 when the file holds one unit
};

struct SFN_Pattern_Entry {
  std::string Pat; // holds one "*"
  char Typ;        // 's', 'b' or 'u'
  std::string Dot; // replaces the dots of the unit name
  Casing::Casing_Type Cas;
};

Table::Table<SFN_Entry, Int> SFN_Table{0, 10, 200, "SFN_Table"};
// The entry of each unit in SFN_Table.
std::unordered_map<Unit_Name_Type, Int> SFN_HTable;
Table::Table<SFN_Pattern_Entry, Int> SFN_Patterns{1, 10, 100, "SFN_Patterns"};

[[maybe_unused]] const bool Started = [] {
  Initialize();
  return true;
}();

bool Is_Body_Name(Unit_Name_Type N) {
  const std::string_view S = Namet::Name_Spelling(N);
  return S.size() >= 2 && S.substr(S.size() - 2) == "%b";
}

// Replaces each dot of Name by Dot, stepping over encoded wide characters
// whole so that no dot inside one is touched.
std::string Replace_Dots(const std::string &Name, const std::string &Dot) {
  std::string Result;
  Types::Nat J = 1; // position in Name, counted from 1
  const Types::Nat Last = static_cast<Types::Nat>(Name.size());
  while (J <= Last) {
    const char C = Name[static_cast<std::size_t>(J - 1)];
    if (C == '.') {
      Result += Dot;
      ++J;
    } else if (C == '\x1b' || (Opt::Upper_Half_Encoding && static_cast<unsigned char>(C) >= 128)) {
      const Types::Nat Start = J;
      try {
        Widechar::Skip_Wide(Name, J);
      } catch (const Widechar::Encoding_Error &) {
        J = Start + 1;
      }
      if (J <= Start)
        J = Start + 1;
      Result.append(Name, static_cast<std::size_t>(Start - 1), static_cast<std::size_t>(J - Start));
    } else {
      Result += C;
      ++J;
    }
  }
  return Result;
}

// Shortens the name part (before the last dot at position 2 or later) by
// the crunch rule, keeping the extension.
void Crunch_Name_Part(std::string &Name) {
  std::size_t Name_Part = Name.size();
  const std::size_t Dot = Name.rfind('.');
  if (Dot != std::string::npos && Dot >= 1)
    Name_Part = Dot;
  int Len = static_cast<int>(Name_Part);
  Krunch(std::span<char>(Name.data(), Name_Part), Len, Opt::Maximum_File_Name_Length, Debug::Debug_Flag_4);
  Name.erase(static_cast<std::size_t>(Len), Name_Part - static_cast<std::size_t>(Len));
}

} // namespace

File_Name_Type Get_File_Name(Unit_Name_Type Uname, bool Subunit, bool May_Fail) {
  if (Uname == Types::No_Unit_Name || Uname == Types::Error_Unit_Name)
    throw Types::Unrecoverable_Error();

  if (const File_Name_Type Mapped = Fmap::Mapped_File_Name(Uname); Mapped != Types::No_File)
    return Mapped;

  if (const auto Entry = SFN_HTable.find(Uname); Entry != SFN_HTable.end())
    return SFN_Table[Entry->second].F;

  // A unit name that fits the name table may not once decoded, nor may a
  // file name made from it by a pattern: such a name is longer than any
  // file name the system has, and names no file.
  if (!Namet::Get_Decoded_Name_String_Cut(Uname))
    return Types::No_File;
  std::string Text(Namet::Global_Name_Buffer.View());
  if (!Text.empty() && Text[0] == '"') {
    // An operator symbol: Oand%s gives _and_%s, so that its file is _and_.ads.
    Text = std::string(Namet::Name_Spelling(Uname));
    Text[0] = '_';
    Text.insert(Text.size() - 2, "_");
  }

  Types::Assert(Text.size() >= 2 && Text[Text.size() - 2] == '%', "unit name without %s or %b");
  char Unit_Char = Text.back();
  Text.resize(Text.size() - 2);
  if (Subunit)
    Unit_Char = 'u';
  const std::string U = Text;

  bool Unformed = false; // a pattern matched, but its name did not fit
  for (int Pass = 1; Pass <= 2; ++Pass) {
    const bool File_Check = Pass == 1;
    char Unit_Char_Search = Unit_Char;
    for (;;) {
      for (Int J = SFN_Patterns.First; J <= SFN_Patterns.Last(); ++J) {
        const SFN_Pattern_Entry &Pattern = SFN_Patterns[J];
        if (Pattern.Typ != Unit_Char_Search)
          continue;

        Namet::Bounded_String Buf;
        Namet::Append(Buf, U);
        const bool Is_Predef = Fname::Is_Predefined_File_Name(Buf, true);
        Buf.Length = 0;
        Namet::Append(Buf, U);
        if (!Is_Predef)
          Casing::Set_Casing(Buf, Pattern.Cas, Casing::Casing_Type::Mixed_Case);

        std::string Name(Buf.View());
        if (Pattern.Dot != ".")
          Name = Replace_Dots(Name, Pattern.Dot);

        if (const std::size_t Star = Pattern.Pat.find('*'); Star != std::string::npos)
          Name = Pattern.Pat.substr(0, Star) + Name + Pattern.Pat.substr(Star + 1);

        Crunch_Name_Part(Name);
        if (Name.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max)) {
          Unformed = true;
          continue;
        }
        File_Name_Type Fnam = Namet::Name_Find(Name);

        if (!File_Check)
          return May_Fail ? Types::No_File : Fnam;

        const File_Name_Type Found = Osint::Find_File(Fnam, Osint::File_Type::Source);
        if (Found != Types::No_File) {
          Fmap::Add_To_File_Map(Uname, Fnam, Found);
          return Fnam;
        }
        if (SFN_Patterns.Last() == 2)
          return May_Fail ? Types::No_File : Fnam;
      }
      if (Unit_Char_Search != 'u')
        break;
      Unit_Char_Search = 'b';
    }
  }

  if (Unformed)
    return Types::No_File;
  throw Types::Program_Error("no naming pattern for unit " + U);
}

namespace {

// The file of the unit named Name with Suffix ("%s" or "%b"); a unit name
// too long for the name table names no unit, and no file.
File_Name_Type File_Name_Of_Unit(Name_Id Name, std::string_view Suffix) {
  std::string Unit = Namet::Get_Name_String(Name);
  if (Unit.size() + Suffix.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    return Types::No_File;
  Unit += Suffix;
  return Get_File_Name(Namet::Name_Find(Unit), false);
}

} // namespace

File_Name_Type File_Name_Of_Spec(Name_Id Name) {
  return File_Name_Of_Unit(Name, "%s");
}

File_Name_Type File_Name_Of_Body(Name_Id Name) {
  return File_Name_Of_Unit(Name, "%b");
}

Nat Get_Unit_Index(Unit_Name_Type Uname) {
  const auto Entry = SFN_HTable.find(Uname);
  return Entry == SFN_HTable.end() ? 0 : SFN_Table[Entry->second].Index;
}

void Set_File_Name(Unit_Name_Type U, File_Name_Type F, Nat Index) {
  SFN_Table.Append({U, F, Index});
  SFN_HTable[U] = SFN_Table.Last();
}

void Set_File_Name_Pattern(std::string_view Pat, char Typ, std::string_view Dot, Casing::Casing_Type Cas) {
  // The two defaults stay last.
  const Int L = SFN_Patterns.Last();
  SFN_Patterns.Increment_Last();
  SFN_Patterns[L + 1] = SFN_Patterns[L];
  SFN_Patterns[L] = SFN_Patterns[L - 1];
  SFN_Patterns[L - 1] = {std::string(Pat), Typ, std::string(Dot), Cas};
}

void Initialize() {
  SFN_Table.Init();
  SFN_HTable.clear();
  SFN_Patterns.Init();
  SFN_Patterns.Append({"*.ads", 's', "-", Casing::Casing_Type::All_Lower_Case});
  SFN_Patterns.Append({"*.adb", 'b', "-", Casing::Casing_Type::All_Lower_Case});
}

Expected_Unit_Type Get_Expected_Unit_Type(File_Name_Type Fname) {
  if (Opt::Operating_Mode == Opt::Operating_Mode_Type::Check_Syntax || Opt::Multiple_Unit_Index != 0)
    return Expected_Unit_Type::Unknown;

  for (Int J = SFN_Table.First; J <= SFN_Table.Last(); ++J)
    if (SFN_Table[J].F == Fname)
      return Is_Body_Name(SFN_Table[J].U) ? Expected_Unit_Type::Expect_Body : Expected_Unit_Type::Expect_Spec;

  const std::string_view Name = Namet::Name_Spelling(Fname);
  if (Name.size() > 4) {
    if (Name.ends_with(".ads"))
      return Expected_Unit_Type::Expect_Spec;
    if (Name.ends_with(".adb"))
      return Expected_Unit_Type::Expect_Body;
  }
  return Expected_Unit_Type::Unknown;
}

void Lock() {
  SFN_Table.Locked = true;
  SFN_Table.Release();
}

} // namespace Fname::UF
