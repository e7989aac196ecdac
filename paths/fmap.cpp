#include "paths/fmap.hpp"

#include <string>
#include <unordered_map>
#include <vector>
#include <algorithm>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/table.hpp"
#include "os/output_file.hpp"
#include "paths/osint.hpp"

namespace Fmap {

using Types::Int;
using Types::Name_Id;

namespace {

struct Mapping {
  Unit_Name_Type Uname;
  File_Name_Type Fname;
};

// Unit name to file name entries.
Table::Table<Mapping, Int> File_Mapping{0, 1000, 1000, "Fmap.File_Mapping"};
// Unit name and path name of a file, looked up by the file name.
Table::Table<Mapping, Int> Path_Mapping{0, 1000, 1000, "Fmap.Path_Mapping"};

// What the maps say of one name: its current entry as a unit in
// File_Mapping and as a file in Path_Mapping (None: no entry), and whether
// it is forbidden. Kept by name id, in a vector for the ids of the name
// table.
constexpr Int None = -1;
struct Facts {
  Int Unit_Entry = None;
  Int File_Entry = None;
  bool Forbidden = false;
};
std::vector<Facts> Name_Facts;
std::unordered_map<Name_Id, Facts> Other_Facts; // ids below the table's
std::size_t File_Entries = 0;                   // names with a File_Entry
std::size_t Forbidden_Count = 0;

const Facts No_Facts{};

const Facts &Facts_Of(Name_Id N) {
  if (N < Types::First_Name_Id) {
    const auto At = Other_Facts.find(N);
    return At == Other_Facts.end() ? No_Facts : At->second;
  }
  const std::size_t I = static_cast<std::size_t>(N - Types::First_Name_Id);
  return I < Name_Facts.size() ? Name_Facts[I] : No_Facts;
}

Facts &Facts_To_Set(Name_Id N) {
  if (N < Types::First_Name_Id)
    return Other_Facts[N];
  const std::size_t I = static_cast<std::size_t>(N - Types::First_Name_Id);
  if (I >= Name_Facts.size())
    Name_Facts.resize(std::max(I + 1, 2 * Name_Facts.size()));
  return Name_Facts[I];
}

// Forgets every unit and file entry; Forbidden too when With_Forbidden.
void Forget_Facts(bool With_Forbidden) {
  auto Forget = [With_Forbidden](Facts &F) {
    F.Unit_Entry = F.File_Entry = None;
    if (With_Forbidden)
      F.Forbidden = false;
  };
  for (Facts &F : Name_Facts)
    Forget(F);
  for (auto &[N, F] : Other_Facts)
    Forget(F);
  File_Entries = 0;
  if (With_Forbidden)
    Forbidden_Count = 0;
}

// The File_Mapping index of the last entry that came from the mapping file;
// the entries after it were added during this run.
Int Last_In_Table = 0;

// The mapping file could not be read: no update is attempted.
bool No_Mapping_File = false;

[[maybe_unused]] const bool Started = [] {
  File_Mapping.Init();
  Path_Mapping.Init();
  return true;
}();

// Both tables with entry 0 only (unused), both lookups empty.
void Empty_Tables() {
  File_Mapping.Init();
  Path_Mapping.Init();
  File_Mapping.Set_Last(0);
  Path_Mapping.Set_Last(0);
  File_Mapping[0] = {Types::No_Name, Types::No_Name};
  Path_Mapping[0] = {Types::No_Name, Types::No_Name};
  Forget_Facts(false);
  Last_In_Table = 0;
}

// "/" is the removed file; anything else is a name of the table.
Name_Id Name_Of_Line(std::string_view Line) {
  if (Line == "/")
    return Types::Error_File_Name;
  return Namet::Name_Find(Line);
}

void Write_Quoted(std::string_view S) {
  Output::Write_Char('"');
  Output::Write_Str(S);
  Output::Write_Char('"');
}

void Warn_Format(std::string_view File_Name, std::string_view Line) {
  Output::Write_Str("warning: mapping file ");
  Write_Quoted(File_Name);
  Output::Write_Line(" is incorrectly formatted");
  Output::Write_Str("Line = ");
  Write_Quoted(Line);
  Output::Write_Eol();
}

void Warn_Truncated(std::string_view File_Name) {
  Output::Write_Str("warning: mapping file ");
  Write_Quoted(File_Name);
  Output::Write_Line(" is truncated");
}

// The lines of a mapping file text, skipping the runs of CR, LF and
// end-of-file characters between them.
class Line_Reader {
 public:
  explicit Line_Reader(std::string_view Text) : Text(Text) {}

  bool Get_Line(std::string_view &Line) {
    auto Is_End = [](char C) { return C == '\r' || C == '\n' || C == Types::EOF_Char; };
    while (Pos < Text.size() && Is_End(Text[Pos]))
      ++Pos;
    if (Pos >= Text.size())
      return false;
    const std::size_t First = Pos;
    while (Pos < Text.size() && !Is_End(Text[Pos]))
      ++Pos;
    Line = Text.substr(First, Pos - First);
    return true;
  }

 private:
  std::string_view Text;
  std::size_t Pos = 0;
};

// A failed write or close of the mapping file: the file keeps what it held.
[[noreturn]] void Fail_Update(Os::Output_File &File) {
  const std::string Message = Os::Write_Failure_Text(File.Name(), File.Error());
  File.Abandon();
  Osint::Fail(Message);
}

// The lines written by Update_Mapping_File, collected in a buffer of 1500
// characters.
class Line_Writer {
 public:
  explicit Line_Writer(Os::Output_File &File) : File(File) { Buffer.reserve(Buffer_Size); }

  void Put_Line(std::string_view Line) {
    if (Buffer.size() + Line.size() + 1 > Buffer_Size) {
      Flush();
      if (Line.size() + 1 > Buffer_Size) {
        Write(Line);
        Write("\n");
        return;
      }
    }
    Buffer += Line;
    Buffer += '\n';
  }

  void Flush() {
    Write(Buffer);
    Buffer.clear();
  }

 private:
  static constexpr std::size_t Buffer_Size = 1500;
  Os::Output_File &File;
  std::string Buffer;

  void Write(std::string_view S) {
    if (!S.empty() && !File.Write(S))
      Fail_Update(File);
  }
};

} // namespace

void Initialize(std::string_view File_Name) {
  Empty_Tables();
  No_Mapping_File = false;

  Types::Source_Ptr Hi = Types::No_Location;
  Types::Source_Buffer_Ptr Src = nullptr;
  if (File_Name.size() <= static_cast<std::size_t>(Namet::Name_Buffer_Max)) {
    const File_Name_Type Name = Namet::Name_Enter(File_Name);
    Osint::Read_Source_File(Name, 1, Hi, Src, Osint::File_Type::Config);
  }
  if (Src == nullptr) {
    Output::Write_Str("warning: could not read mapping file ");
    Write_Quoted(File_Name);
    Output::Write_Eol();
    No_Mapping_File = true;
    Last_In_Table = File_Mapping.Last();
    return;
  }

  const std::string Text(Src + 1, static_cast<std::size_t>(Hi - 1));
  Osint::Free_Source_Buffer(Src, 1);

  Line_Reader Reader(Text);
  std::string_view Line;
  // Names longer than the name buffer cannot be entries.
  auto Fits = [](std::string_view S) { return S.size() <= static_cast<std::size_t>(Namet::Name_Buffer_Max); };

  while (Reader.Get_Line(Line)) {
    const std::size_t L = Line.size();
    if (L < 3 || Line[L - 2] != '%' || (Line[L - 1] != 's' && Line[L - 1] != 'b') || !Fits(Line)) {
      Warn_Format(File_Name, Line);
      Empty_Tables();
      return;
    }
    const Unit_Name_Type Uname = Namet::Name_Find(Line);

    if (!Reader.Get_Line(Line)) {
      Warn_Truncated(File_Name);
      Empty_Tables();
      return;
    }
    if (!Fits(Line)) {
      Warn_Format(File_Name, Line);
      Empty_Tables();
      return;
    }
    std::string Simple(Line);
    Osint::Canonical_Case_File_Name(Simple);
    const File_Name_Type Fname = Name_Of_Line(Simple);

    if (!Reader.Get_Line(Line)) {
      Warn_Truncated(File_Name);
      Empty_Tables();
      return;
    }
    if (!Fits(Line)) {
      Warn_Format(File_Name, Line);
      Empty_Tables();
      return;
    }
    const Path_Name_Type Pname = Name_Of_Line(Line);

    Add_To_File_Map(Uname, Fname, Pname);
  }

  Last_In_Table = File_Mapping.Last();
}

void Add_To_File_Map(Unit_Name_Type Unit_Name, File_Name_Type File_Name, Path_Name_Type Path_Name) {
  if (const Int Unit_Entry = Facts_Of(Unit_Name).Unit_Entry;
      Unit_Entry == None || File_Mapping[Unit_Entry].Fname != File_Name) {
    File_Mapping.Append({Unit_Name, File_Name});
    Facts_To_Set(Unit_Name).Unit_Entry = File_Mapping.Last();
  }

  if (const Int File_Entry = Facts_Of(File_Name).File_Entry;
      File_Entry == None || Path_Mapping[File_Entry].Fname != Path_Name) {
    Path_Mapping.Append({Unit_Name, Path_Name});
    if (File_Entry == None)
      ++File_Entries;
    Facts_To_Set(File_Name).File_Entry = Path_Mapping.Last();
  }
}

void Add_Forbidden_File_Name(File_Name_Type Name) {
  Facts &F = Facts_To_Set(Name);
  if (!F.Forbidden)
    ++Forbidden_Count;
  F.Forbidden = true;
}

File_Name_Type Mapped_File_Name(Unit_Name_Type Unit) {
  const Int Entry = Facts_Of(Unit).Unit_Entry;
  return Entry == None ? Types::No_File : File_Mapping[Entry].Fname;
}

bool Maps_Paths() { return Forbidden_Count != 0 || File_Entries != 0; }

Path_Name_Type Mapped_Path_Name(File_Name_Type File) {
  const Facts &F = Facts_Of(File);
  if (F.Forbidden)
    return Types::Error_File_Name;
  return F.File_Entry == None ? Types::No_Path : Path_Mapping[F.File_Entry].Fname;
}

void Update_Mapping_File(std::string_view File_Name) {
  if (No_Mapping_File || File_Mapping.Last() <= Last_In_Table)
    return;

  // New entries go after those read; a file that gave none is rewritten.
  // Either way the file is held under the lock its other writers take, and
  // changes only once every line is written.
  const std::string Name(File_Name);
  Os::Output_File File;
  if (!File.Open_To_Append(Name)) {
    if (!Opt::Quiet_Output) {
      Output::Write_Str("warning: could not open mapping file ");
      Write_Quoted(File_Name);
      Output::Write_Line(" for update: " + Os::Cause_Text(File.Error()));
    }
    return;
  }
  if (Last_In_Table == 0)
    File.Keep_Old_Up_To(0);

  Line_Writer Writer(File);
  for (Int J = Last_In_Table + 1; J <= File_Mapping.Last(); ++J) {
    const Mapping Entry = File_Mapping[J];
    Writer.Put_Line(Namet::Get_Name_String(Entry.Uname));
    Writer.Put_Line(Namet::Get_Name_String(Entry.Fname));
    const Int Path_Entry = Facts_Of(Entry.Fname).File_Entry;
    const Path_Name_Type Path =
        Path_Entry == None ? Types::Error_File_Name : Path_Mapping[Path_Entry].Fname;
    Writer.Put_Line(Path == Types::Error_File_Name || Path == Types::No_Path ? std::string("/")
                                                                               : Namet::Get_Name_String(Path));
  }
  Writer.Flush();
  if (!File.Commit())
    Fail_Update(File);
}

void Reset_Tables() {
  File_Mapping.Init();
  Path_Mapping.Init();
  Forget_Facts(true);
  Last_In_Table = 0;
}

} // namespace Fmap
