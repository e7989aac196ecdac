#include "project/env/prj_env.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "paths/fmap.hpp"
#include "paths/osint.hpp"
#include "paths/sdefault.hpp"
#include "paths/tempdir.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_com.hpp"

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

// ===========================================================================
// Temporary files and text buffers

namespace {

constexpr std::size_t Initial_Buffer_Size = 1000;

// The spelling of a name, empty for none.
std::string_view Spelling(Name_Id N) {
  return N == Types::No_Name || N == Types::Error_Name ? std::string_view{}
                                                       : Namet::Name_Spelling(N);
}

// Calls the project failure routine; one that returns does not let the
// caller go on.
[[noreturn]] void Fail(const std::string &Message) {
  Prj::Com::Fail(Message);
  throw Types::Unrecoverable_Error();
}

// A file's text assembled in one growable buffer and written with one
// write.
struct Text_Buffer {
  Types::String_Ptr Buffer;
  Types::Nat Last = 0;

  void Add(std::string_view S) { Add_To_Buffer(S, Buffer, Last); }
  bool Empty() const { return Last == 0; }
  std::string_view Text() const {
    return Buffer ? std::string_view(Buffer->data(), static_cast<std::size_t>(Last))
                  : std::string_view{};
  }

  // Writes the text to FD and closes it; true when all of it was written
  // and the close succeeded, else Error is the cause (0 for no file).
  bool Write_To(Os::File_Descriptor FD, int &Error) const {
    Error = 0;
    if (FD == Os::Invalid_FD)
      return false;
    const std::string_view T = Text();
    if (Os::Write(FD, T.data(), T.size()) != T.size())
      Error = errno != 0 ? errno : EIO;
    if (!Os::Close(FD) && Error == 0)
      Error = errno;
    return Error == 0;
  }
};

// Message, and the file and cause of the failed write.
[[noreturn]] void Fail_Writing(const std::string &Message, Path_Name_Type File, int Error) {
  Fail(Message + ": " + Os::Write_Failure_Text(Spelling(File), Error));
}

} // namespace

void Add_To_Buffer(std::string_view S, Types::String_Ptr &Buffer, Types::Nat &Buffer_Last) {
  if (!Buffer || Buffer->empty()) {
    Buffer = std::make_shared<std::string>(Initial_Buffer_Size, ' ');
    Buffer_Last = 0;
  }
  Prj::Add_To_Buffer(S, Buffer, Buffer_Last);
}

void Create_Temp_File(Prj::Shared_Project_Tree_Data *Shared, Os::File_Descriptor &Path_FD,
                      Path_Name_Type &Path_Name, std::string_view File_Use) {
  Tempdir::Create_Temp_File(Path_FD, Path_Name);
  if (Path_Name == Types::No_Path)
    Fail("unable to create temporary " + std::string(File_Use) + " file");
  if (High_Verbosity())
    Output::Write_Line("Create temp file (" + std::string(File_Use) + ") " +
                       std::string(Spelling(Path_Name)));
  Prj::Record_Temp_File(Shared, Path_Name);
}

void Create_New_Path_File(Prj::Shared_Project_Tree_Data *Shared, Os::File_Descriptor &Path_FD,
                          Path_Name_Type &Path_Name) {
  Create_Temp_File(Shared, Path_FD, Path_Name, "path");
}

// ===========================================================================
// Source and object path files

namespace {

// A list of directories in which each directory stands once: where it was
// first added (sources) or where it was last added (objects).
class Directory_List {
public:
  // Appends Dir unless it is in the list already.
  void Add_To_Source_Path(Name_Id Dir) {
    if (Seen.emplace(Dir, Added.size()).second)
      Added.push_back(Dir);
  }
  // Appends Dir, removing an earlier occurrence.
  void Add_To_Object_Path(Name_Id Dir) {
    Seen.insert_or_assign(Dir, Added.size());
    Added.push_back(Dir);
  }
  // The directories in list order, one per line.
  void Write_Lines(Text_Buffer &Out) const {
    for (std::size_t J = 0; J < Added.size(); ++J)
      if (Seen.at(Added[J]) == J) {
        Out.Add(Spelling(Added[J]));
        Out.Add("\n");
      }
  }

private:
  std::vector<Name_Id> Added;
  std::unordered_map<Name_Id, std::size_t> Seen; // to the occurrence kept
};

// Appends the display path of every source directory of a project.
template <typename Add>
void For_Source_Dirs(Prj::Project_Id Project, Prj::Project_Tree_Ref Tree, Add &&Action) {
  const Prj::Shared_Project_Tree_Data *Shared = Tree->Shared;
  for (Prj::String_List_Id Dir = Project->Source_Dirs; Dir != Prj::Nil_String;) {
    const Prj::String_Element &E = Shared->String_Elements[Dir];
    Action(E.Display_Value);
    Dir = E.Next;
  }
}

// A path-separated list of directories in which each stands once, at its
// first place: a directory already present as an entry is not added again.
class Path_Text {
public:
  void Add_To_Path(std::string_view Dir) {
    if (Is_Present(Dir))
      return;
    if (!Buffer.Empty())
      Buffer.Add(std::string_view(&Path_Separator, 1));
    Buffer.Add(Dir);
    for (std::size_t Start = 0;;) {
      const std::size_t End = Dir.find(Path_Separator, Start);
      Entries.emplace(Dir.substr(Start, End == std::string_view::npos ? End : End - Start));
      if (End == std::string_view::npos)
        break;
      Start = End + 1;
    }
  }
  std::string Text() const { return std::string(Buffer.Text()); }

private:
  // Dir is an entry, or a run of entries, of the text.
  bool Is_Present(std::string_view Dir) const {
    if (Dir.find(Path_Separator) == std::string_view::npos)
      return Entries.count(std::string(Dir)) != 0;
    const std::string_view T = Buffer.Text();
    for (std::size_t At = T.find(Dir); At != std::string_view::npos; At = T.find(Dir, At + 1))
      if ((At == 0 || T[At - 1] == Path_Separator) &&
          (At + Dir.size() == T.size() || T[At + Dir.size()] == Path_Separator))
        return true;
    return false;
  }

  Text_Buffer Buffer;
  std::unordered_set<std::string> Entries;
};

// Writes one path file; a short write or a failed close is fatal.
void Write_Path_File(Os::File_Descriptor FD, Path_Name_Type File, const Directory_List &Dirs) {
  Text_Buffer Out;
  Dirs.Write_Lines(Out);
  if (int Error; !Out.Write_To(FD, Error))
    Fail_Writing("could not write temporary file", File, Error);
}

} // namespace

void Set_Ada_Paths(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree, bool Including_Libraries,
                   bool Include_Path, bool Objects_Path) {
  Prj::Shared_Project_Tree_Data *Shared = In_Tree->Shared;
  Os::File_Descriptor Source_FD = Os::Invalid_FD;
  Os::File_Descriptor Object_FD = Os::Invalid_FD;

  if (Include_Path && Project->Include_Path_File == Types::No_Path)
    Create_New_Path_File(Shared, Source_FD, Project->Include_Path_File);

  Path_Name_Type &Object_Path_File = Including_Libraries ? Project->Objects_Path_File_With_Libs
                                                         : Project->Objects_Path_File_Without_Libs;
  if (Objects_Path && Object_Path_File == Types::No_Path)
    Create_New_Path_File(Shared, Object_FD, Object_Path_File);

  if (Source_FD != Os::Invalid_FD || Object_FD != Os::Invalid_FD) {
    struct Lists {
      Directory_List Sources, Objects;
    } State;
    const bool Want_Sources = Source_FD != Os::Invalid_FD;
    const bool Want_Objects = Object_FD != Os::Invalid_FD;
    Prj::Walk_Imported_Projects(
        Project, In_Tree, State,
        [&](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, Lists &L) {
          if (Want_Sources && Prj::Has_Ada_Sources(P))
            For_Source_Dirs(P, Tree, [&](Name_Id Dir) { L.Sources.Add_To_Source_Path(Dir); });
          if (Want_Objects) {
            const Path_Name_Type Dir = Prj::Get_Object_Directory(P, Including_Libraries, true);
            if (Dir != Types::No_Path)
              L.Objects.Add_To_Object_Path(Dir);
          }
        },
        /*Include_Aggregated=*/true, /*Imported_First=*/false);
    if (Want_Sources)
      Write_Path_File(Source_FD, Project->Include_Path_File, State.Sources);
    if (Want_Objects)
      Write_Path_File(Object_FD, Object_Path_File, State.Objects);
  }

  if (Include_Path && Prj::Current_Source_Path_File_Of(Shared) != Project->Include_Path_File) {
    Prj::Set_Current_Source_Path_File_Of(Shared, Project->Include_Path_File);
    Prj::Set_Path_File_Var(Osint::Project_Include_Path_File, Spelling(Project->Include_Path_File));
  }
  if (Objects_Path && Prj::Current_Object_Path_File_Of(Shared) != Object_Path_File) {
    Prj::Set_Current_Object_Path_File_Of(Shared, Object_Path_File);
    Prj::Set_Path_File_Var(Osint::Project_Objects_Path_File, Spelling(Object_Path_File));
  }
}

std::string Ada_Include_Path(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree,
                             bool Recursive) {
  if (!Recursive) {
    Path_Text Own;
    For_Source_Dirs(Project, In_Tree, [&](Name_Id Dir) { Own.Add_To_Path(Spelling(Dir)); });
    return Own.Text();
  }
  if (!Project->Ada_Include_Path) {
    Path_Text All;
    Prj::Walk_Imported_Projects(
        Project, In_Tree, All,
        [](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, Path_Text &T) {
          For_Source_Dirs(P, Tree, [&](Name_Id Dir) { T.Add_To_Path(Spelling(Dir)); });
        },
        /*Include_Aggregated=*/true, /*Imported_First=*/false);
    Project->Ada_Include_Path = std::make_shared<std::string>(All.Text());
  }
  return *Project->Ada_Include_Path;
}

const std::string &Ada_Objects_Path(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree,
                                    bool Including_Libraries) {
  Types::String_Ptr &Stored =
      Including_Libraries ? Project->Ada_Objects_Path : Project->Ada_Objects_Path_No_Libs;
  if (!Stored) {
    Path_Text All;
    Prj::Walk_Imported_Projects(
        Project, In_Tree, All,
        [&](Prj::Project_Id P, Prj::Project_Tree_Ref, Path_Text &T) {
          const Path_Name_Type Dir = Prj::Get_Object_Directory(P, Including_Libraries, false);
          if (Dir != Types::No_Path)
            T.Add_To_Path(Spelling(Dir));
        },
        /*Include_Aggregated=*/true, /*Imported_First=*/false);
    Stored = std::make_shared<std::string>(All.Text());
  }
  return *Stored;
}

void Initialize(Prj::Project_Tree_Ref In_Tree) {
  Prj::Set_Current_Source_Path_File_Of(In_Tree->Shared, Types::No_Path);
  Prj::Set_Current_Object_Path_File_Of(In_Tree->Shared, Types::No_Path);
}

// ===========================================================================
// Mapping files

namespace {

bool Medium_Verbosity() {
  return Prj::Current_Verbosity != Prj::Verbosity::Default;
}

// The name of a source's unit as the compiler spells unit names: its
// characters of codes 128 to 255 encoded; with Kind_Suffix, "%s" for a
// spec and "%b" otherwise.
std::string Encoded_Unit_Name(const Prj::Source_Data &S, bool Kind_Suffix) {
  const std::string_view Unit = Spelling(S.Unit->Name);
  std::string Name;
  Name.reserve(Unit.size() + 2);
  for (std::size_t From = 0; From < Unit.size();) {
    // The run of 7-bit characters goes in as it is.
    std::size_t To = From;
    while (To < Unit.size() && static_cast<unsigned char>(Unit[To]) < 128)
      ++To;
    Name.append(Unit, From, To - From);
    if (To == Unit.size())
      break;
    static constexpr char Hex[] = "0123456789abcdef";
    const unsigned char Code = static_cast<unsigned char>(Unit[To]);
    Name += 'U';
    Name += Hex[Code >> 4];
    Name += Hex[Code & 15];
    From = To + 1;
  }
  if (Kind_Suffix)
    Name += S.Kind == Prj::Source_Kind::Spec ? "%s" : "%b";
  return Name;
}

// The unit line of a mapping entry: the encoded unit name and the kind
// suffix of its language.
std::string Mapping_Unit_Line(const Prj::Source_Data &S) {
  const Prj::Language_Config &Config = S.Language->Config;
  std::string Line = Encoded_Unit_Name(S, Config.Kind == Prj::Language_Kind::Unit_Based);
  if (Config.Kind != Prj::Language_Kind::Unit_Based) {
    const Types::File_Name_Type Suffix =
        S.Kind == Prj::Source_Kind::Spec ? Config.Mapping_Spec_Suffix : Config.Mapping_Body_Suffix;
    Line += Spelling(Suffix);
  }
  return Line;
}

} // namespace

void Create_Mapping(Prj::Project_Tree_Ref In_Tree) {
  Fmap::Reset_Tables();
  for (Prj::Source_Iterator It =
           Prj::For_Each_Source(In_Tree, Prj::No_Project, Types::No_Name, true, true);
       Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
    const Prj::Source_Id S = Prj::Element(It);
    if (S->Unit == Prj::No_Unit_Index)
      continue;
    if (S->Locally_Removed && !S->Suppressed) {
      Fmap::Add_Forbidden_File_Name(S->File);
    } else {
      // As the mapping file names it, which is how the unit-to-file
      // lookups ask for it.
      Fmap::Add_To_File_Map(Namet::Name_Find(Encoded_Unit_Name(*S, true)), S->File,
                            S->Path.Display_Name);
    }
  }
}

void Create_Mapping_File(Prj::Project_Id Project, Name_Id Language, Prj::Project_Tree_Ref In_Tree,
                         Path_Name_Type &Name) {
  Text_Buffer Out;
  if (High_Verbosity())
    Prj::Debug_Output("Create mapping file for", Prj::Debug_Name(In_Tree));
  Os::File_Descriptor FD = Os::Invalid_FD;
  Create_Temp_File(In_Tree->Shared, FD, Name, "mapping");
  if (High_Verbosity())
    Prj::Debug_Increase_Indent("Create mapping file ", Name);

  auto Put_Name_Buffer = [&](std::string_view Line) {
    if (High_Verbosity())
      Prj::Debug_Output(Line);
    Out.Add(Line);
    Out.Add("\n");
  };
  auto Process = [&](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, int &) {
    if (Medium_Verbosity())
      Prj::Debug_Output("Add mapping for project", P->Name);
    for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree, P, Language, true, true);
         Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
      const Prj::Source_Id S = Prj::Element(It);
      const bool Unit_Based = S->Language->Config.Kind == Prj::Language_Kind::Unit_Based;
      if (S->Suppressed || S->Replaced_By != Prj::No_Source || S->Path.Name == Types::No_Path ||
          (Unit_Based && S->Unit == Prj::No_Unit_Index))
        continue;
      if (S->Unit != Prj::No_Unit_Index)
        Put_Name_Buffer(Mapping_Unit_Line(*S));
      Put_Name_Buffer(Spelling(S->Display_File));
      Put_Name_Buffer(S->Locally_Removed ? std::string_view("/") : Spelling(S->Path.Display_Name));
    }
  };
  int State = 0;
  Prj::Walk_Imported_Projects(Project, In_Tree, State, std::move(Process),
                              /*Include_Aggregated=*/false,
                              /*Imported_First=*/false);

  int Error = 0;
  const bool Written = Out.Write_To(FD, Error);
  if (Medium_Verbosity()) {
    if (High_Verbosity())
      Prj::Debug_Decrease_Indent("Done create mapping file");
    else
      Prj::Debug_Output("Done create mapping file");
  }
  if (!Written)
    Fail_Writing("could not write mapping file", Name, Error);
}

// ===========================================================================
// Configuration pragmas file

namespace {

// A text between double quotes, its own double quotes doubled, so that
// nothing in it can end the string literal.
std::string Quoted_Literal(std::string_view S) {
  std::string Q = "\"";
  for (const char C : S) {
    Q += C;
    if (C == '"')
      Q += '"';
  }
  Q += '"';
  return Q;
}

// A unit name stands bare in a pragma: only the characters of a unit name
// (letters, digits, underscores, dots and the bytes of other alphabets)
// may be written there.
void Check_Unit_Name(std::string_view Unit) {
  bool Valid = !Unit.empty();
  for (const char C : Unit) {
    const bool Letter_Or_Digit =
        (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    Valid =
        Valid && (Letter_Or_Digit || C == '_' || C == '.' || static_cast<unsigned char>(C) >= 128);
  }
  if (!Valid)
    Fail("invalid unit name " + Quoted(Unit) + " in a naming exception");
}

// A string literal of a configuration pragmas file holds no line end nor
// tab: a file name with one cannot be named there.
void Check_Literal(std::string_view Text) {
  for (const char C : Text)
    if (C == '\n' || C == '\r' || C == '\t' || C == '\f' || C == '\v')
      Fail("file name " + Quoted(Text) + " cannot be written in a configuration pragmas file");
}

bool Same_Naming(const Prj::Lang_Naming_Data &L, const Prj::Lang_Naming_Data &R) {
  return L.Dot_Replacement == R.Dot_Replacement && L.Casing == R.Casing &&
         L.Separate_Suffix == R.Separate_Suffix && L.Spec_Suffix == R.Spec_Suffix &&
         L.Body_Suffix == R.Body_Suffix;
}

struct Pragmas_Builder {
  std::vector<Prj::Lang_Naming_Data> Namings;
  Text_Buffer Out;

  void Put(std::string_view S) {
    if (High_Verbosity())
      Output::Write_Str(S);
    Out.Add(S);
  }
  void Put_Line(std::string_view S) {
    Put(S);
    if (High_Verbosity())
      Output::Write_Eol();
    Out.Add("\n");
  }

  // The naming-exception line of a source.
  void Put(const Prj::Source_Data &S) {
    const std::string_view Unit = Spelling(S.Unit->Name);
    const std::string_view File = Spelling(S.File);
    Check_Unit_Name(Unit);
    Check_Literal(File);
    std::string Line = "pragma Source_File_Name_Project (";
    Line += Unit;
    Line += S.Kind == Prj::Source_Kind::Spec ? ", Spec_File_Name => " : ", Body_File_Name => ";
    Line += Quoted_Literal(File);
    if (S.Index != 0)
      Line += ", Index => " + std::to_string(S.Index);
    Line += ");";
    Put_Line(Line);
  }

  // The three or four pragmas of a naming scheme.
  void Put_Scheme(const Prj::Lang_Naming_Data &N) {
    const std::string Casing = Prj::Image(N.Casing);
    const std::string_view Dot = Spelling(N.Dot_Replacement);
    Check_Literal(Dot);
    auto Pattern = [&](const char *Head, Types::File_Name_Type Suffix) {
      const std::string_view Text = Spelling(Suffix);
      Check_Literal(Text);
      Put_Line("pragma Source_File_Name_Project");
      Put_Line(std::string(Head) + Quoted_Literal("*" + std::string(Text)) + ",");
      Put_Line("   Casing          => " + Casing + ",");
      Put_Line("   Dot_Replacement => " + Quoted_Literal(Dot) + ");");
    };
    Pattern("  (Spec_File_Name  => ", N.Spec_Suffix);
    Pattern("  (Body_File_Name  => ", N.Body_Suffix);
    if (N.Body_Suffix != N.Separate_Suffix)
      Pattern("  (Subunit_File_Name  => ", N.Separate_Suffix);
  }

  void Put_Default_Scheme() {
    Put_Line("pragma Source_File_Name_Project");
    Put_Line("   (Spec_File_Name  => \"*.ads\",");
    Put_Line("    Dot_Replacement => \"-\",");
    Put_Line("    Casing          => lowercase);");
    Put_Line("pragma Source_File_Name_Project");
    Put_Line("   (Body_File_Name  => \"*.adb\",");
    Put_Line("    Dot_Replacement => \"-\",");
    Put_Line("    Casing          => lowercase);");
  }

  // The text in a new temporary file; its name.
  Path_Name_Type Write_Temp_File() const {
    Os::File_Descriptor File = Os::Invalid_FD;
    Path_Name_Type File_Name = Types::No_Path;
    Tempdir::Create_Temp_File(File, File_Name);
    if (int Error; !Out.Write_To(File, Error)) {
      // Not recorded anywhere yet: nothing would delete it later.
      if (File_Name != Types::No_Path)
        Os::Delete_File(std::string(Spelling(File_Name)));
      if (Error == 0)
        Fail("unable to create temporary file");
      Fail_Writing("unable to create temporary file", File_Name, Error);
    }
    return File_Name;
  }

  void Check(Prj::Project_Id Project, Prj::Project_Tree_Ref Tree) {
    const Prj::Language_Ptr Ada = Prj::Get_Language_From_Name(Project, "ada");
    if (High_Verbosity())
      Prj::Debug_Output("Checking project file:", Project->Name);
    if (Ada == Prj::No_Language_Index) {
      if (High_Verbosity())
        Prj::Debug_Output("Languages does not contain Ada, nothing to do");
      return;
    }
    for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree, Project, Types::No_Name, true, true);
         Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
      const Prj::Source_Data &S = *Prj::Element(It);
      if (!S.Locally_Removed && S.Unit != Prj::No_Unit_Index &&
          (S.Index > 0 || S.Naming_Exception != Prj::Naming_Exception_Type::No))
        Put(S);
    }
    const Prj::Lang_Naming_Data &Naming = Ada->Config.Naming_Data;
    for (const Prj::Lang_Naming_Data &Known : Namings)
      if (Same_Naming(Known, Naming))
        return;
    Namings.push_back(Naming);
    Put_Scheme(Naming);
  }
};

} // namespace

void Create_Config_Pragmas_File(Prj::Project_Id For_Project, Prj::Project_Tree_Ref In_Tree) {
  if (For_Project->Config_Checked)
    return;
  Pragmas_Builder B;
  B.Namings.reserve(5);
  Prj::Walk_Imported_Projects(
      For_Project, In_Tree, B,
      [](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, Pragmas_Builder &Builder) {
        Builder.Check(P, Tree);
      },
      /*Include_Aggregated=*/true, /*Imported_First=*/false);
  if (B.Out.Empty())
    B.Put_Default_Scheme();

  const Path_Name_Type File_Name = B.Write_Temp_File();
  if (Opt::Verbose_Mode)
    Output::Write_Line("Created configuration file " + Quoted(Spelling(File_Name)));
  For_Project->Config_File_Name = File_Name;
  For_Project->Config_File_Temp = true;
  For_Project->Config_Checked = true;
}

// ===========================================================================
// Project source queries

namespace {

// A slot of the unit table: the source of one part of a unit.
struct Slot {
  Prj::Unit_Index Unit = Prj::No_Unit_Index;
  Prj::Source_Kind Kind = Prj::Source_Kind::Spec;
  Prj::Source_Id Source = Prj::No_Source;
};

// The name with the host's canonical case of file names, entered in the
// name table; No_Name for a text too long to be a name.
Name_Id Canonical_Name(std::string_view Text) {
  if (Text.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    return Types::No_Name;
  if (Osint::File_Names_Case_Sensitive)
    return Namet::Name_Find(Text);
  std::string Name(Text);
  Osint::Canonical_Case_File_Name(Name);
  return Namet::Name_Find(Name);
}

// Calls Action (Slot) for every slot that holds a source, in the order of
// the unit table, the body before the spec when Body_First; stops when
// Action answers true.
template <typename F> void Scan_Slots(Prj::Project_Tree_Ref In_Tree, bool Body_First, F &&Action) {
  bool Done = false;
  In_Tree->Units_HT.Iterate([&](Name_Id, Prj::Unit_Index U) {
    if (Done || U == Prj::No_Unit_Index)
      return;
    const Prj::Source_Kind Order[2] = {Body_First ? Prj::Source_Kind::Impl : Prj::Source_Kind::Spec,
                                       Body_First ? Prj::Source_Kind::Spec
                                                  : Prj::Source_Kind::Impl};
    for (const Prj::Source_Kind K : Order) {
      const Prj::Source_Id S = U->File_Name(K);
      if (!Done && S != Prj::No_Source && Action(Slot{U, K, S}))
        Done = true;
    }
  });
}

// A list of a few elements held in place, spilling into the heap only past
// Inline of them: the finder below is made once per query, and its lists
// rarely hold more than the two parts of one unit.
template <typename T, std::size_t Inline> class Few {
public:
  void push_back(const T &E) {
    if (Count < Inline) {
      In_Place[Count++] = E;
      return;
    }
    if (More.empty())
      More.assign(In_Place, In_Place + Inline);
    More.push_back(E);
    ++Count;
  }
  void clear() {
    Count = 0;
    More.clear();
  }
  T *begin() { return More.empty() ? In_Place : More.data(); }
  T *end() { return begin() + Count; }
  const T *begin() const { return More.empty() ? In_Place : More.data(); }
  const T *end() const { return begin() + Count; }

private:
  T In_Place[Inline]{};
  std::size_t Count = 0;
  std::vector<T> More;
};

// The candidates of a query found through the tree's tables: the slots of
// one unit found by name and the slots that hold sources of given file
// names, ranked in the order of the unit table. Ties within a bucket of
// the table are rare; they are settled by one pass over the table.
class Slot_Finder {
public:
  Slot_Finder(Prj::Project_Tree_Ref Tree, bool Body_First) : Tree(Tree), Body_First(Body_First) {}

  // Whether the tree's file-name index can serve: a tree whose sources
  // were not entered in it is searched slot by slot.
  static bool Indexed(Prj::Project_Tree_Ref Tree) {
    return !Tree->Source_Files_HT.Is_Empty() || Tree->Units_HT.Is_Empty();
  }

  void Add_Unit(Name_Id Unit_Name) {
    if (Unit_Name == Types::No_Name)
      return;
    const Prj::Unit_Index U = Tree->Units_HT.Get(Unit_Name);
    if (U != Prj::No_Unit_Index)
      for (const Prj::Source_Kind K : {Prj::Source_Kind::Spec, Prj::Source_Kind::Impl})
        if (U->File_Name(K) != Prj::No_Source)
          Add(Slot{U, K, U->File_Name(K)});
  }

  // The slots of the sources named File; Kind_Only restricts them to one
  // part.
  void Add_File(Types::File_Name_Type File, std::optional<Prj::Source_Kind> Kind_Only = {}) {
    if (File == Types::No_File)
      return;
    for (Prj::Source_Id S = Tree->Source_Files_HT.Get(File); S != Prj::No_Source;
         S = S->Next_With_File_Name) {
      if (S->File != File || S->Unit == Prj::No_Unit_Index)
        continue;
      for (const Prj::Source_Kind K : {Prj::Source_Kind::Spec, Prj::Source_Kind::Impl})
        if (S->Unit->File_Name(K) == S && (!Kind_Only || *Kind_Only == K))
          Add(Slot{S->Unit, K, S});
    }
  }

  // The first candidate in table order that Accept takes.
  template <typename F> std::optional<Slot> First(F &&Accept) {
    Rank_Units();
    std::optional<Slot> Best;
    for (const Slot &C : Candidates)
      if ((!Best || Before(C, *Best)) && Accept(C))
        Best = C;
    return Best;
  }

private:
  // The candidates are a few slots (the parts of one or two units), so
  // they are kept in small vectors and compared one by one.
  void Add(const Slot &S) {
    const Prj::Source_Id *Where = &S.Unit->File_Name(S.Kind);
    for (const Slot &C : Candidates)
      if (&C.Unit->File_Name(C.Kind) == Where)
        return;
    Candidates.push_back(S);
  }

  // The position of every candidate unit in the iteration of the table:
  // its bucket, unless two of them share one.
  void Rank_Units() {
    Rank.clear();
    // Positions only order candidates of different units: the slots of one
    // unit need none (every candidate then ranks 0).
    if (std::all_of(Candidates.begin(), Candidates.end(),
                    [&](const Slot &C) { return C.Unit == Candidates.begin()->Unit; }))
      return;
    bool Tie = false;
    for (const Slot &C : Candidates) {
      const std::size_t Bucket = static_cast<std::size_t>(Prj::Hash(C.Unit->Name));
      bool Known = false;
      for (const auto &[Unit, Position] : Rank) {
        Known = Known || Unit == C.Unit;
        Tie = Tie || (Unit != C.Unit && Position == Bucket);
      }
      if (!Known)
        Rank.push_back({C.Unit, Bucket});
    }
    if (!Tie)
      return;
    std::size_t Position = 0;
    Tree->Units_HT.Iterate([&](Name_Id, Prj::Unit_Index U) {
      for (auto &[Unit, Ranked] : Rank)
        if (Unit == U)
          Ranked = Position;
      ++Position;
    });
  }

  std::size_t Rank_Of(Prj::Unit_Index U) const {
    for (const auto &[Unit, Position] : Rank)
      if (Unit == U)
        return Position;
    return 0;
  }

  bool Before(const Slot &L, const Slot &R) const {
    const std::size_t RL = Rank_Of(L.Unit), RR = Rank_Of(R.Unit);
    if (RL != RR)
      return RL < RR;
    // Within a unit: the first part examined.
    return (L.Kind == Prj::Source_Kind::Impl) == Body_First && L.Kind != R.Kind;
  }

  Prj::Project_Tree_Ref Tree;
  bool Body_First;
  Few<Slot, 4> Candidates;
  Few<std::pair<Prj::Unit_Index, std::size_t>, 4> Rank;
};

// The names a main may be given by: the plain name, and the name with the
// Ada spec and body suffixes of the project (or the plain name again when
// the project has no Ada).
struct Candidate_Names {
  Name_Id Plain = Types::No_Name;
  Types::File_Name_Type Spec = Types::No_File;
  Types::File_Name_Type Body = Types::No_File;

  // Name is copied first: entering the names may move the name table's
  // characters, where Name may lie.
  Candidate_Names(std::string_view Given, Prj::Project_Id Project) {
    const std::string Name(Given);
    Plain = Canonical_Name(Name);
    Spec = Body = Plain;
    const Prj::Language_Ptr Ada = Prj::Get_Language_From_Name(Project, "ada");
    if (Ada != Prj::No_Language_Index) {
      const Prj::Lang_Naming_Data &N = Ada->Config.Naming_Data;
      Spec = Canonical_Name(std::string(Name) + std::string(Spelling(N.Spec_Suffix)));
      Body = Canonical_Name(std::string(Name) + std::string(Spelling(N.Body_Suffix)));
    }
  }

  bool Match(const Slot &S) const {
    return S.Unit->Name == Plain || S.Source->File == Plain ||
           S.Source->File == (S.Kind == Prj::Source_Kind::Impl ? Body : Spec);
  }
};

// The first slot, bodies before specs, that matches the names and whose
// source Accept takes.
template <typename F>
std::optional<Slot> Find_Main_Slot(Prj::Project_Tree_Ref In_Tree, const Candidate_Names &Names,
                                   F &&Accept) {
  if (!Slot_Finder::Indexed(In_Tree)) {
    std::optional<Slot> Found;
    Scan_Slots(In_Tree, true, [&](const Slot &S) {
      if (Accept(S) && Names.Match(S))
        Found = S;
      return Found.has_value();
    });
    return Found;
  }
  Slot_Finder Finder(In_Tree, true);
  Finder.Add_Unit(Names.Plain);
  Finder.Add_File(Names.Plain);
  Finder.Add_File(Names.Body, Prj::Source_Kind::Impl);
  Finder.Add_File(Names.Spec, Prj::Source_Kind::Spec);
  return Finder.First([&](const Slot &S) { return Accept(S) && Names.Match(S); });
}

} // namespace

std::string File_Name_Of_Library_Unit_Body(std::string_view Name, Prj::Project_Id Project,
                                           Prj::Project_Tree_Ref In_Tree, bool Main_Project_Only,
                                           bool Full_Path) {
  // A copy: the look-ups below enter names, which may move the name
  // table's characters where a spelling given as Name lies.
  const std::string Unit(Name);
  const Candidate_Names Names(Unit, Project);
  const bool Trace = High_Verbosity();
  if (Trace) {
    Output::Write_Line("Looking for file name of " + Quoted(Unit));
    Output::Write_Line("   Extended Spec Name = " + Quoted(Spelling(Names.Spec)));
    Output::Write_Line("   Extended Body Name = " + Quoted(Spelling(Names.Body)));
  }
  for (Prj::Project_Id Current = Project;;) {
    auto Examined = [&](const Slot &S) {
      return !Main_Project_Only || S.Source->Project == Current;
    };
    std::optional<Slot> Found;
    if (Trace) {
      // Every slot examined is shown, so the table is walked slot by slot.
      Scan_Slots(In_Tree, true, [&](const Slot &S) {
        if (!Examined(S))
          return false;
        Output::Write_Line("   Comparing with " + Quoted(Spelling(S.Source->File)));
        if (Names.Match(S)) {
          Output::Write_Line("   OK");
          Found = S;
          return true;
        }
        Output::Write_Line("   not good");
        return false;
      });
    } else {
      Found = Find_Main_Slot(In_Tree, Names, Examined);
    }
    if (Found)
      return std::string(Spelling(Full_Path ? Found->Source->Path.Name : Found->Source->File));
    if (!Main_Project_Only || Current == Prj::No_Project || Current->Extends == Prj::No_Project)
      return std::string();
    Current = Current->Extends;
  }
}

Prj::Project_Id Project_Of(std::string_view Name, Prj::Project_Id Main_Project,
                           Prj::Project_Tree_Ref In_Tree) {
  const Candidate_Names Names(Name, Main_Project);
  const std::optional<Slot> Found =
      Find_Main_Slot(In_Tree, Names, [](const Slot &) { return true; });
  return Found ? Prj::Ultimate_Extending_Project_Of(Found->Source->Project) : Prj::No_Project;
}

void Get_Reference(std::string_view Source_File_Name, Prj::Project_Tree_Ref In_Tree,
                   Prj::Project_Id &Project, Path_Name_Type &Path) {
  if (Medium_Verbosity())
    Output::Write_Str("Getting Reference_Of (" + Quoted(Source_File_Name) + ") ... ");
  // The simple name is taken first: entering the names may move the name
  // table's characters, where a spelling given as Source_File_Name lies.
  const std::string Base = Os::Base_Name_Of(Source_File_Name);
  const bool Is_Path = Base.size() != Source_File_Name.size();
  const Name_Id Name = Canonical_Name(Source_File_Name);
  auto Match = [&](const Slot &S) {
    const Prj::Source_Data &D = *S.Source;
    return !D.Locally_Removed && D.File != Types::No_File &&
           (D.File == Name || (!Prj::Is_None(D.Path) && D.Path.Name == Name));
  };
  std::optional<Slot> Found;
  if (Name == Types::No_Name) {
    // No source has such a name.
  } else if (!Slot_Finder::Indexed(In_Tree)) {
    Scan_Slots(In_Tree, false, [&](const Slot &S) {
      if (Match(S))
        Found = S;
      return Found.has_value();
    });
  } else {
    Slot_Finder Finder(In_Tree, false);
    Finder.Add_File(Name);
    // A path: the sources of its simple name, and the one registered under
    // the path with those of the same simple name.
    if (Is_Path)
      Finder.Add_File(Canonical_Name(Base));
    if (const Prj::Source_Id S = In_Tree->Source_Paths_HT.Get(Name); S != Prj::No_Source)
      Finder.Add_File(S->File);
    Found = Finder.First(Match);
  }
  if (Found) {
    Project = Prj::Ultimate_Extending_Project_Of(Found->Source->Project);
    Path = Found->Source->Path.Display_Name;
    if (Medium_Verbosity())
      Output::Write_Line(Found->Kind == Prj::Source_Kind::Spec ? "Done: Spec." : "Done: Body.");
  } else {
    Project = Prj::No_Project;
    Path = Types::No_Path;
    if (Medium_Verbosity())
      Output::Write_Line("Cannot be found.");
  }
}

Types::String_Ptr Get_Runtime_Path(const Project_Search_Path &Self, std::string_view Name) {
  if (High_Verbosity())
    Prj::Debug_Output("Trying " + std::string(Name));
  if (Os::Is_Absolute_Path(Name)) {
    const std::string Dir(Name);
    return Os::Is_Directory(Dir.c_str()) ? std::make_shared<std::string>(Dir) : nullptr;
  }
  if (!Self.Path)
    return nullptr;
  const std::string &Text = *Self.Path;
  for (std::size_t Start = 0; Start <= Text.size();) {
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
      if (Os::Is_Directory(Candidate.c_str()))
        return std::make_shared<std::string>(std::move(Candidate));
    }
    Start = End + 1;
  }
  return nullptr;
}

void Print_Sources(Prj::Project_Tree_Ref In_Tree) {
  Output::Write_Line("List of Sources:");
  In_Tree->Units_HT.Iterate([](Name_Id, Prj::Unit_Index U) {
    if (U == Prj::No_Unit_Index)
      return;
    Output::Write_Line("   " + std::string(Spelling(U->Name)));
    for (const Prj::Source_Kind K : {Prj::Source_Kind::Spec, Prj::Source_Kind::Impl}) {
      const Prj::Source_Id S = U->File_Name(K);
      if (S == Prj::No_Source || S->File == Types::No_File)
        continue;
      if (S->Project == Prj::No_Project)
        Output::Write_Line("   No project");
      else
        Output::Write_Line("   Project: " + std::string(Spelling(S->Project->Path.Name)));
      Output::Write_Line(
          std::string(K == Prj::Source_Kind::Spec ? "      spec: " : "      body: ") +
          std::string(Spelling(S->File)));
    }
  });
  Output::Write_Line("end of List of Sources.");
}

} // namespace Prj::Env
