#include "project/proc/prj_source_info.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/files.hpp"
#include "project/proc/prj_util.hpp"

namespace Prj::Source_Info {

namespace {

// The records read, in file order (entry N at position N - 1), and the
// position of the first record of each project for iteration.
std::deque<Source_Info_Data> Records;
std::vector<Source_Info_Iterator> Source_Info_Table;
std::unordered_map<Name_Id, Nat> Project_Table;

std::string Str(Name_Id Id) {
  return Id == No_Name ? std::string() : std::string(Namet::Name_Spelling(Id));
}

void Clear() {
  Records.clear();
  Source_Info_Table.clear();
  Project_Table.clear();
}

std::string Stamps_Name(const std::string &Name) { return Name + ".stamps"; }

uint64_t Digest(const std::string &Text) {
  uint64_t H = 1469598103934665603ULL;
  for (unsigned char C : Text) {
    H ^= C;
    H *= 1099511628211ULL;
  }
  return H;
}

// "<kind> <seconds> <nanoseconds> <size> <path>": the stamp of a file or
// directory as it stands, or the empty string when it does not exist.
std::string Stamp_Of(const std::string &Path) {
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0)
    return "";
  std::ostringstream S;
  S << (S_ISDIR(St.st_mode) ? 'D' : 'F') << ' ' << St.st_mtim.tv_sec << ' '
    << St.st_mtim.tv_nsec << ' ' << (S_ISDIR(St.st_mode) ? 0 : St.st_size) << ' ' << Path;
  return S.str();
}

// Whether the companion file vouches for Contents and every stamp it
// records still holds.
bool Stamps_Hold(const std::string &Name, const std::string &Contents) {
  std::string Stamps;
  if (!Os::Read_Whole_File(Stamps_Name(Name), Stamps))
    return false;
  std::istringstream In(Stamps);
  std::string Line;
  if (!std::getline(In, Line) || Line != "digest " + std::to_string(Digest(Contents)))
    return false;
  while (std::getline(In, Line)) {
    // The path is what follows the fourth blank.
    size_t From = 0;
    for (int I = 0; I < 4; ++I) {
      const size_t Pos = Line.find(' ', From);
      if (Pos == std::string::npos)
        return false;
      From = Pos + 1;
    }
    if (Stamp_Of(Line.substr(From)) != Line)
      return false;
  }
  return true;
}

bool Kind_Value(std::string_view Text, Source_Kind &Kind) {
  std::string U(Text);
  for (char &C : U)
    if (C >= 'a' && C <= 'z')
      C = static_cast<char>(C - 32);
  if (U == "SPEC")
    Kind = Source_Kind::Spec;
  else if (U == "IMPL")
    Kind = Source_Kind::Impl;
  else if (U == "SEP")
    Kind = Source_Kind::Sep;
  else
    return false;
  return true;
}

const char *Kind_Image(Source_Kind K) {
  return K == Source_Kind::Spec ? "SPEC" : K == Source_Kind::Impl ? "IMPL" : "SEP";
}

} // namespace

void Initialize(Source_Info_Iterator &Iter, Name_Id For_Project) {
  auto It = Project_Table.find(For_Project);
  const Nat Pos = It == Project_Table.end() ? 0 : It->second;
  Iter = Pos == 0 ? Source_Info_Iterator{} : Source_Info_Table[static_cast<size_t>(Pos - 1)];
}

Source_Info Source_Info_Of(const Source_Info_Iterator &Iter) { return Iter.Info; }

void Next(Source_Info_Iterator &Iter) {
  Iter = Iter.Next == 0 ? Source_Info_Iterator{}
                        : Source_Info_Table[static_cast<size_t>(Iter.Next - 1)];
}

void Read_Source_Info_File(Project_Tree_Ref Tree) {
  Clear();
  if (!Tree->Source_Info_File_Name) {
    Tree->Source_Info_File_Exists = false;
    return;
  }
  const std::string Name = *Tree->Source_Info_File_Name;
  Util::Text_File File = nullptr;
  Util::Open(File, Name);
  if (!Util::Is_Valid(File)) {
    if (Opt::Verbose_Mode)
      Output::Write_Line("source info file " + Name + " does not exist");
    Tree->Source_Info_File_Exists = false;
    return;
  }
  Tree->Source_Info_File_Exists = true;
  if (Opt::Verbose_Mode)
    Output::Write_Line("Reading source info file " + Name);

  constexpr Nat Buffer_Size = 4096;
  char Buffer[Buffer_Size];
  std::string Contents;
  auto Read = [&]() {
    Nat Last = 0;
    Util::Get_Line(File, Buffer, Buffer_Size, Last);
    std::string Line(Buffer, static_cast<size_t>(Last));
    Contents += Line;
    Contents += '\n';
    return Line;
  };

  bool Error = false;
  while (!Util::End_Of_File(File) && !Error) {
    Source_Info_Data Data;
    Data.Project = Namet::Name_Find(Read());
    if (Util::End_Of_File(File)) {
      Error = true;
      break;
    }
    Data.Language = Namet::Name_Find(Read());
    if (Util::End_Of_File(File)) {
      Error = true;
      break;
    }
    if (!Kind_Value(Read(), Data.Kind) || Util::End_Of_File(File)) {
      Error = true;
      break;
    }
    Data.Display_Path_Name = Namet::Name_Find(Read());
    Data.Path_Name = Data.Display_Path_Name;
    if (Util::End_Of_File(File)) {
      Error = true;
      break;
    }
    for (;;) {
      const std::string Line = Read();
      if (Line.empty())
        break;
      if (Line.size() < 3) {
        Error = true;
        break;
      }
      const std::string_view Rest = std::string_view(Line).substr(2);
      if (Line.compare(0, 2, "P=") == 0) {
        Data.Path_Name = Namet::Name_Find(Rest);
      } else if (Line.compare(0, 2, "U=") == 0) {
        Data.Unit_Name = Namet::Name_Find(Rest);
      } else if (Line.compare(0, 2, "I=") == 0) {
        size_t B = 0;
        while (B < Rest.size() && Rest[B] == ' ')
          ++B;
        Int Index = 0;
        auto [P, Ec] = std::from_chars(Rest.data() + B, Rest.data() + Rest.size(), Index);
        if (B == Rest.size() || Ec != std::errc() || P != Rest.data() + Rest.size()) {
          Error = true;
          break;
        }
        Data.Index = Index;
      } else if (Line == "N=Y") {
        Data.Naming_Exception = Naming_Exception_Type::Yes;
      } else if (Line == "N=I") {
        Data.Naming_Exception = Naming_Exception_Type::Inherited;
      } else {
        Error = true;
        break;
      }
      if (Util::End_Of_File(File))
        break;
    }
    if (Error)
      break;
    Records.push_back(Data);
    Nat &First = Project_Table[Data.Project];
    Source_Info_Table.push_back({&Records.back(), First});
    First = static_cast<Nat>(Source_Info_Table.size());
  }
  Util::Close(File);
  if (Error) {
    Output::Write_Line("errors in source info file \"" + Name + "\"");
    Tree->Source_Info_File_Exists = false;
    Clear();
    return;
  }
  // Read back whole, to check the digest on the exact bytes.
  std::string Bytes;
  if (!Os::Read_Whole_File(Name, Bytes) || !Stamps_Hold(Name, Bytes)) {
    if (Opt::Verbose_Mode)
      Output::Write_Line("source info file " + Name + " is out of date");
    Tree->Source_Info_File_Exists = false;
    Clear();
  }
}

void Write_Source_Info_File(Project_Tree_Ref Tree) {
  if (!Tree->Source_Info_File_Name)
    return;
  const std::string Name = *Tree->Source_Info_File_Name;
  if (Opt::Verbose_Mode)
    Output::Write_Line("Writing new source info file " + Name);
  const std::string Temp = Name + "." + std::to_string(::getpid()) + ".tmp";
  const std::string Stamps_Temp = Stamps_Name(Name) + "." + std::to_string(::getpid()) + ".tmp";
  auto Unable = [&] {
    Os::Delete_File(Temp);
    Os::Delete_File(Stamps_Temp);
    Output::Write_Line("warning: unable to create source info file \"" + Name + "\"");
  };

  std::string Text;
  std::set<std::string> Watched;
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    Watched.insert(Str(L->Project->Path.Display_Name));
    const Shared_Project_Tree_Data *Shared = Tree->Shared;
    for (String_List_Id Id = L->Project->Source_Dirs; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next)
      Watched.insert(Str(Shared->String_Elements[Id].Display_Value));
  }
  for (Source_Iterator It = For_Each_Source(Tree); Element(It) != No_Source; Next(It)) {
    const Source_Id S = Element(It);
    if (S->Locally_Removed || S->Replaced_By != No_Source)
      continue;
    Text += Str(S->Project->Name) + "\n";
    Text += Str(S->Language->Name) + "\n";
    Text += std::string(Kind_Image(S->Kind)) + "\n";
    Text += Str(S->Path.Display_Name) + "\n";
    if (S->Path.Name != S->Path.Display_Name)
      Text += "P=" + Str(S->Path.Name) + "\n";
    if (S->Unit != No_Unit_Index)
      Text += "U=" + Str(S->Unit->Name) + "\n";
    if (S->Index != 0)
      Text += "I= " + std::to_string(S->Index) + "\n";
    if (S->Naming_Exception == Naming_Exception_Type::Yes)
      Text += "N=Y\n";
    else if (S->Naming_Exception == Naming_Exception_Type::Inherited)
      Text += "N=I\n";
    Text += "\n";
    Watched.insert(Str(S->Path.Display_Name));
  }

  std::string Stamps = "digest " + std::to_string(Digest(Text)) + "\n";
  for (const std::string &Path : Watched) {
    if (Path.empty())
      continue;
    const std::string Stamp = Stamp_Of(Path);
    if (Stamp.empty()) {
      Unable();
      return;
    }
    Stamps += Stamp + "\n";
  }

  Util::Text_File File = nullptr;
  Util::Create(File, Temp);
  if (!Util::Is_Valid(File)) {
    Unable();
    return;
  }
  Util::Put(File, Text);
  Util::Close(File);
  Util::Create(File, Stamps_Temp);
  if (!Util::Is_Valid(File)) {
    Unable();
    return;
  }
  Util::Put(File, Stamps);
  Util::Close(File);
  if (!Os::Rename_File(Stamps_Temp, Stamps_Name(Name)) || !Os::Rename_File(Temp, Name))
    Unable();
}

} // namespace Prj::Source_Info
