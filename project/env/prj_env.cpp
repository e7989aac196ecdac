#include "project/env/prj_env.hpp"

#include <optional>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "paths/sdefault.hpp"
#include "project/model/prj.hpp"

namespace Prj::Env {

// ===========================================================================
// Project search path

namespace {

constexpr char Path_Separator = Osint::Path_Separator;
constexpr char Directory_Separator = Osint::Directory_Separator;

// Lines of the project path file longer than this are read in pieces.
constexpr std::size_t Project_Path_Line_Max = 10'000;

bool High_Verbosity() { return Prj::Current_Verbosity == Prj::Verbosity::High; }

std::string Quoted(std::string_view S) {
  std::string Q = "\"";
  Q += S;
  Q += '"';
  return Q;
}

void Internal_Error(const char *What) {
  throw Types::Program_Error(std::string(What) + ": project search path not initialised");
}

bool Is_Regular_File(const std::string &Name) {
  Osint::File_Attributes Attr = Osint::Unknown_Attributes;
  return Osint::Is_Regular_File(Name.c_str(), &Attr);
}

// Appends the lines of the project path file, each after a separator.
void Add_Project_Path_File(std::string &Text, const std::string &File_Name) {
  std::string Contents;
  const bool Read = Os::Read_Whole_File(File_Name, Contents);
  std::size_t Start = 0;
  while (Read && Start < Contents.size()) {
    std::size_t End = Contents.find('\n', Start);
    const bool Has_End = End != std::string::npos;
    if (!Has_End)
      End = Contents.size();
    // A long line is read as several lines of at most the line maximum.
    std::size_t Piece_End = End;
    if (Piece_End - Start > Project_Path_Line_Max)
      Piece_End = Start + Project_Path_Line_Max;
    const std::string_view Line(Contents.data() + Start, Piece_End - Start);
    if (!Line.empty() && !(Line.size() > 1 && Line.starts_with("--"))) {
      if (High_Verbosity())
        Prj::Debug_Output("Adding directory to Project_Path: " + Quoted(Line));
      Text += Path_Separator;
      Text += Line;
    }
    Start = Piece_End == End ? End + (Has_End ? 1 : 0) : Piece_End;
  }
  if (!Read)
    Output::Write_Line("warning: could not read project path file " + Quoted(File_Name));
}

// Normalises every entry after the leading ".", removes the entries "-"
// (with the separator in front of them) and tells whether one was there.
bool Normalize_Entries(std::string &Text) {
  bool Saw_No_Default = false;
  std::string Result;
  std::size_t First_End = Text.find(Path_Separator);
  if (First_End == std::string::npos)
    return false;
  Result.assign(Text, 0, First_End);
  std::size_t Start = First_End + 1;
  while (true) {
    std::size_t End = Text.find(Path_Separator, Start);
    if (End == std::string::npos)
      End = Text.size();
    const std::string_view Entry(Text.data() + Start, End - Start);
    if (Entry == No_Project_Default_Dir) {
      Saw_No_Default = true;
    } else {
      Result += Path_Separator;
      std::string Normal;
      if (!Entry.empty())
        Normal = Os::Normalize_Pathname(Entry, "", Opt::Follow_Links_For_Dirs);
      Result += Normal.empty() ? std::string(Entry) : Normal;
    }
    if (End == Text.size())
      break;
    Start = End + 1;
  }
  Text = std::move(Result);
  return Saw_No_Default;
}

// The directories of the installation, each after a separator.
void Add_Default_Directories(std::string &Text, std::string_view Target_Name,
                             std::string_view Runtime_Name) {
  std::string Prefix = Sdefault::Search_Dir_Prefix();
  if (Prefix.empty())
    Prefix = Osint::Executable_Prefix();
  else
    for (int I = 0; I < 4; ++I) {
      Prefix += "..";
      Prefix += Directory_Separator;
    }
  if (Prefix.empty())
    return;

  if (!Target_Name.empty()) {
    std::string Target_Part(1, Path_Separator);
    Target_Part += Prefix;
    Target_Part += Target_Name;
    if (Target_Part.back() != '/')
      Target_Part += Directory_Separator;

    if (!Runtime_Name.empty()) {
      if (Os::Base_Name_Of(Runtime_Name) == Runtime_Name) {
        Text += Target_Part + std::string(Runtime_Name) + "/lib/zorv";
        Text += Target_Part + std::string(Runtime_Name) + "/share/vqo";
      } else {
        const std::string Runtime = Os::Normalize_Pathname(Runtime_Name, "", true);
        Text += Path_Separator + Runtime + "/lib/zorv";
        Text += Path_Separator + Runtime + "/share/vqo";
      }
    }
    Text += Target_Part + "lib/zorv";
    Text += Target_Part + "share/vqo";
  }
  Text += Path_Separator + Prefix + "share/vqo";
  Text += Path_Separator + Prefix + "lib/zorv";
}

// Keeps the debug indentation of a search for its whole length.
class Search_Trace {
public:
  Search_Trace(std::string_view Name, std::string_view Directory) : Active(High_Verbosity()) {
    if (Active)
      Prj::Debug_Increase_Indent("Searching for project " + Quoted(Name) + " in " +
                                 Quoted(Directory));
  }
  ~Search_Trace() {
    if (Active)
      Prj::Debug_Decrease_Indent();
  }
  Search_Trace(const Search_Trace &) = delete;
  Search_Trace &operator=(const Search_Trace &) = delete;

private:
  bool Active;
};

// A name tried alone when absolute, else below each entry of the path.
std::optional<std::string> Try_Path_Name(const Project_Search_Path &Self,
                                         const std::string &Name) {
  if (High_Verbosity())
    Prj::Debug_Output("Trying " + Name);
  if (Os::Is_Absolute_Path(Name)) {
    if (Is_Regular_File(Name))
      return Name;
    return std::nullopt;
  }
  const std::string &Text = *Self.Path;
  std::size_t Start = 0;
  while (Start <= Text.size()) {
    std::size_t End = Text.find(Path_Separator, Start);
    if (End == std::string::npos)
      End = Text.size();
    const std::string_view Entry(Text.data() + Start, End - Start);
    if (!Entry.empty()) {
      std::string Candidate;
      if (!Os::Is_Absolute_Path(Entry))
        Candidate = Os::Get_Current_Dir();
      Candidate += Entry;
      Candidate += Directory_Separator;
      Candidate += Name;
      if (High_Verbosity())
        Prj::Debug_Output("Testing file " + Candidate);
      if (Is_Regular_File(Candidate))
        return Candidate;
    }
    Start = End + 1;
  }
  return std::nullopt;
}

// The name has a dot in its last component.
bool Check_Dot(std::string_view Name) {
  for (std::size_t I = Name.size(); I > 0; --I) {
    const char C = Name[I - 1];
    if (C == '.')
      return true;
    if (Osint::Is_Directory_Separator(C))
      return false;
  }
  return false;
}

} // namespace

bool Is_Initialized(const Project_Search_Path &Self) {
  return Self.Path && (Self.Path->empty() || (*Self.Path)[0] != '#');
}

void Initialize_Empty(Project_Search_Path &Self) { Self.Path = std::string(); }

void Add_Directories(Project_Search_Path &Self, std::string_view Path, bool Prepend) {
  if (!Self.Path) {
    Self.Path = std::string(Uninitialized_Prefix) + std::string(Path);
  } else if (Prepend) {
    Self.Path = std::string(Path) + Path_Separator + *Self.Path;
  } else {
    Self.Path = *Self.Path + Path_Separator + std::string(Path);
  }
  if (High_Verbosity())
    Prj::Debug_Output("Adding directories to Project_Path: " + Quoted(Path));
}

void Initialize_Default_Project_Path(Project_Search_Path &Self, std::string_view Target_Name,
                                     std::string_view Runtime_Name) {
  bool Add_Default_Dir = Target_Name != "-";
  if (Is_Initialized(Self))
    return;

  // The current directory comes first.
  if (!Self.Path)
    Self.Path = std::string(".") + Path_Separator;
  else
    (*Self.Path)[0] = '.';

  const std::string Path_File = Os::Getenv_Or_Empty("VQO_PROJECT_PATH_FILE");
  const std::string Vqo_Project_Path = Os::Getenv_Or_Empty("VQO_PROJECT_PATH");
  const std::string Ada_Project_Path = Os::Getenv_Or_Empty("ADA_PROJECT_PATH");

  if (!Path_File.empty())
    Add_Project_Path_File(*Self.Path, Path_File);
  if (!Vqo_Project_Path.empty())
    Add_Directories(Self, Vqo_Project_Path);
  if (!Ada_Project_Path.empty())
    Add_Directories(Self, Ada_Project_Path);

  std::string Text = std::move(*Self.Path);
  if (Normalize_Entries(Text))
    Add_Default_Dir = false;
  if (Add_Default_Dir)
    Add_Default_Directories(Text, Target_Name, Runtime_Name);
  Self.Path = std::move(Text);
}

Path_Name_Type Find_Project(Project_Search_Path &Self, std::string_view Project_File_Name,
                            std::string_view Directory) {
  const std::string Name(Project_File_Name);
  const std::string Dir(Directory);
  if (!Is_Initialized(Self))
    Internal_Error("Find_Project");
  Search_Trace Trace(Name, Dir);
  // No file name is longer than a name of the name table.
  if (Name.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    return No_Path;

  Project_Search_Path::Cache_Key Key{Dir, Namet::Name_Find(Name)};
  Path_Name_Type Cached = No_Path;
  if (auto Hit = Self.Cache.find(Key); Hit != Self.Cache.end())
    Cached = Hit->second;

  const bool Has_Dot = Check_Dot(Name);
  const std::string With_Extension = Name + Prj::Project_File_Extension;
  const bool Absolute = Os::Is_Absolute_Path(Name);
  // An empty directory is the current one.
  const std::string Dir_Prefix = Dir.empty() ? std::string() : Dir + Directory_Separator;

  std::optional<std::string> Found;
  if (!Absolute) {
    if (Cached != No_Path) {
      const std::string_view Cached_Text = Namet::Name_Spelling(Cached);
      auto Same = [&](const std::string &Candidate) {
        return Os::Normalize_Pathname(Candidate, Dir, Opt::Follow_Links_For_Files) ==
               Cached_Text;
      };
      if ((!Has_Dot && Same(With_Extension)) || Same(Name))
        return Cached;
    }
    if (!Has_Dot)
      Found = Try_Path_Name(Self, Dir_Prefix + With_Extension);
    if (!Found)
      Found = Try_Path_Name(Self, Dir_Prefix + Name);
  }

  if (!Found && Cached != No_Path)
    return Cached;

  if (!Found && !Has_Dot)
    Found = Try_Path_Name(Self, With_Extension);
  if (!Found)
    Found = Try_Path_Name(Self, Name);
  if (!Found)
    return No_Path;

  const std::string Full = Os::Normalize_Pathname(*Found, Dir, Opt::Follow_Links_For_Files);
  if (Full.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    return No_Path;
  const Path_Name_Type Result = Namet::Name_Find(Full);
  Self.Cache.insert_or_assign(std::move(Key), Result);
  return Result;
}

const std::string &Get_Path(const Project_Search_Path &Self) {
  if (!Is_Initialized(Self))
    Internal_Error("Get_Path");
  return *Self.Path;
}

void Set_Path(Project_Search_Path &Self, std::string_view Path) {
  Self.Path = std::string(Path);
  Self.Cache.clear();
}

void Copy(const Project_Search_Path &From, Project_Search_Path &To) {
  Free(To);
  To.Path = From.Path;
}

void Free(Project_Search_Path &Self) {
  Self.Path.reset();
  Self.Cache.clear();
}

} // namespace Prj::Env
