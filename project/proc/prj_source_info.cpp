#include "project/proc/prj_source_info.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "project/model/prj_com.hpp"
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

// What a file or directory stamp records ("file <seconds> <nanoseconds>
// <size>" or "dir <digest>", without the path), or the empty string when
// the path names nothing on disk.
//
// A directory is stamped by the names in it that could be sources: those
// that end with one of Suffixes and are made only of the characters of a
// source file name, and its subdirectories. Its time stamp would not do: the
// build writes objects, library information and bound programs, and this
// file, into the same directories.
bool Could_Be_Source(std::string_view Name, const std::set<std::string> &Suffixes) {
  for (char C : Name)
    if (!(std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '-' || C == '.'))
      return false;
  for (const std::string &Suffix : Suffixes)
    if (Name.size() > Suffix.size() && Name.ends_with(Suffix))
      return true;
  return false;
}

std::string Stamp_Of(const std::string &Path, const std::set<std::string> &Suffixes) {
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0)
    return "";
  if (!S_ISDIR(St.st_mode))
    return "file " + std::to_string(St.st_mtim.tv_sec) + ' ' + std::to_string(St.st_mtim.tv_nsec) +
           ' ' + std::to_string(St.st_size);
  std::vector<std::string> Names;
  std::error_code Ec;
  for (const auto &Entry : std::filesystem::directory_iterator(Path, Ec)) {
    const std::string Name = Entry.path().filename().string();
    std::error_code Is_Dir_Ec;
    if (Entry.is_directory(Is_Dir_Ec))
      Names.push_back(Name + '/');
    else if (Could_Be_Source(Name, Suffixes))
      Names.push_back(Name);
  }
  if (Ec)
    return "";
  std::sort(Names.begin(), Names.end());
  std::string Listing;
  for (const std::string &Name : Names)
    Listing.append(Name).push_back('\n');
  return "dir " + std::to_string(Digest(Listing));
}

// Whether the companion file vouches for Contents and every stamp it
// records still holds. Its lines: "digest <n>", then "suffix <text>" lines,
// then "<stamp>" and "<path>" line pairs.
bool Stamps_Hold(const std::string &Name, const std::string &Contents) {
  std::string Stamps;
  if (!Os::Read_Whole_File(Stamps_Name(Name), Stamps))
    return false;
  std::istringstream In(Stamps);
  std::string Line;
  if (!std::getline(In, Line) || Line != "digest " + std::to_string(Digest(Contents)))
    return false;
  std::set<std::string> Suffixes;
  while (std::getline(In, Line)) {
    if (Line.starts_with("suffix ")) {
      Suffixes.insert(Line.substr(7));
      continue;
    }
    std::string Path;
    if (Line.empty() || !std::getline(In, Path) || Stamp_Of(Path, Suffixes) != Line)
      return false;
  }
  return true;
}

// The files and directories the sources of Tree were found from: project
// files, source and excluded source list files, source directories and the
// sources themselves.
void Add_Project_Files(Project_Tree_Ref Tree, std::set<std::string> &Watched,
                       std::set<std::string> &Suffixes) {
  const Shared_Project_Tree_Data *Shared = Tree->Shared;
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Project_Id P = L->Project;
    Watched.insert(Str(P->Path.Display_Name));
    for (Name_Id List_File : {Snames::Name_Source_List_File, Snames::Name_Excluded_Source_List_File}) {
      const Variable_Value V = Util::Value_Of(List_File, Util::In_Variables{P->Decl.Attributes}, Shared);
      if (V.Kind == Variable_Kind::Single && !V.Default && V.Value != No_Name) {
        const std::string File = Str(V.Value);
        Watched.insert(Os::Is_Absolute_Path(File) ? File : Str(P->Directory.Display_Name) + File);
      }
    }
    for (String_List_Id Id = P->Source_Dirs; Id != Nil_String; Id = Shared->String_Elements[Id].Next)
      Watched.insert(Str(Shared->String_Elements[Id].Display_Value));
    for (Language_Ptr Lang = P->Languages; Lang != No_Language_Index; Lang = Lang->Next)
      for (File_Name_Type Suffix : {Lang->Config.Naming_Data.Spec_Suffix, Lang->Config.Naming_Data.Body_Suffix,
                                    Lang->Config.Naming_Data.Separate_Suffix})
        if (Suffix != No_File && Namet::Length_Of_Name(Suffix) > 0)
          Suffixes.insert(Str(Suffix));
  }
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
  // Both files are written whole beside their names (or the files their
  // links name) and put in place only when complete.
  Os::Output_File Info_File, Stamps_File;
  auto Unable = [&] {
    Info_File.Abandon();
    Stamps_File.Abandon();
    Output::Write_Line("warning: unable to create source info file \"" + Name + "\"");
  };

  std::string Text;
  std::set<std::string> Watched, Suffixes;
  Add_Project_Files(Tree, Watched, Suffixes);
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
  for (const std::string &Suffix : Suffixes)
    Stamps += "suffix " + Suffix + "\n";
  // What does not exist on disk (the configuration project built in
  // memory) cannot change under the cache.
  for (const std::string &Path : Watched)
    if (const std::string Stamp = Path.empty() ? "" : Stamp_Of(Path, Suffixes); !Stamp.empty())
      Stamps += Stamp + "\n" + Path + "\n";

  if (!Info_File.Open(Name, 0666) || !Stamps_File.Open(Stamps_Name(Name), 0666)) {
    Unable();
    return;
  }
  if (!Info_File.Write(Text) || !Stamps_File.Write(Stamps)) {
    // The file is named first; the failed write is then fatal, as any
    // failed write of a text file.
    Unable();
    Prj::Com::Fail("Unable to write to an out Text_File");
    throw Types::Unrecoverable_Error();
  }
  if (!Stamps_File.Commit() || !Info_File.Commit())
    Unable();
}

} // namespace Prj::Source_Info
