#include "project/proc/prj_source_info.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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

// FNV-1a over bytes given piece by piece.
struct Digest_State {
  uint64_t H = 1469598103934665603ULL;
  void Add(std::string_view Text) {
    for (unsigned char C : Text) {
      H ^= C;
      H *= 1099511628211ULL;
    }
  }
  // Text and a separator that no text holds.
  void Add_Field(std::string_view Text) {
    Add(Text);
    Add(std::string_view("\0", 1));
  }
};

} // namespace

uint64_t Digest(std::string_view Text) {
  uint64_t H = 0x6A09E667F3BCC909ULL ^ Text.size();
  size_t At = 0;
  for (; At + 8 <= Text.size(); At += 8) {
    uint64_t Word;
    std::memcpy(&Word, Text.data() + At, 8);
    H = (H ^ Word) * 0x9E3779B97F4A7C15ULL;
    H ^= H >> 29;
  }
  Digest_State Rest;
  Rest.H ^= H;
  Rest.Add(Text.substr(At));
  return Rest.H;
}

namespace {

// ---------------------------------------------------------------------------
// The companion file, "<name>.stamps", vouches for the source info file
// beside it.  Its lines:
//   "stamps 2"
//   "digest <n>"    the digest of the bytes of the source info file
//   "projects <n>"  the digest of what the projects declare (Projects_Digest)
//   "suffix <text>" for each suffix of source file names of the languages
//   then, for each file and directory watched, a stamp line and a path line:
//   "file <seconds> <nanoseconds> <size>"  a project file or a file that
//                   lists sources or excluded sources: its modification time
//                   and size
//   "dir <digest> <seconds> <nanoseconds>" a source directory: the digest of
//                   its entries that could be sources (Listing_Digest) and
//                   its modification time, 0 0 when that time is too recent
//                   to vouch for the entries
//   "none"          a path that named nothing
//   and last "end", so that a file cut short vouches for nothing.
// The source info file is out of date when one of these no longer holds:
// a source added, removed or renamed changes the entries of its directory;
// the project files, with the naming exceptions and everything else the
// projects declare, are stamped, and what they declare is in the projects
// digest too, which sees the external references they read.  A source
// whose text changed leaves the file up to date: no source file is
// looked at.
constexpr std::string_view Stamps_Header = "stamps 2";
constexpr std::string_view Stamps_End = "end";

// A modification time that lies less than this before the moment it was
// read may still be shared by a later change of the directory (time
// stamps advance by ticks), so it vouches for nothing.
constexpr int64_t Racy_Nanoseconds = 2'000'000'000;

// Whether a name in a directory could be a source: it ends with one of
// Suffixes and is made only of the characters of a source file name
// (letters, digits, "_", "-", ".", and the bytes of characters beyond
// ASCII), which the files a build writes beside the sources, such as the
// bound program "b~main.adb", are not.
bool Could_Be_Source(std::string_view Name, const std::set<std::string> &Suffixes) {
  bool Suffixed = false;
  for (const std::string &Suffix : Suffixes)
    if (Name.size() > Suffix.size() && Name.ends_with(Suffix)) {
      Suffixed = true;
      break;
    }
  if (!Suffixed)
    return false;
  for (unsigned char C : Name)
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
          C == '_' || C == '-' || C == '.' || C >= 0x80))
      return false;
  return true;
}

// One name's share of a listing digest: its FNV-1a digest, mixed so that
// the sum of the shares of a set of names tells sets apart.
uint64_t Share_Of(std::string_view Name, bool Is_Directory) {
  Digest_State D;
  D.Add(Name);
  if (Is_Directory)
    D.Add("/");
  uint64_t X = D.H;
  X ^= X >> 30;
  X *= 0xBF58476D1CE4E5B9ULL;
  X ^= X >> 27;
  X *= 0x94D049BB133111EBULL;
  X ^= X >> 31;
  return X;
}

// The digest of the entries of the directory Path that could be sources
// and of its subdirectories, whatever the order of the entries; false
// when the directory cannot be read.  Only these entries count: objects,
// library information, bound programs and the source info file itself go
// to object directories, which may be source directories too, and none of
// their names could be a source.
bool Listing_Digest(const std::string &Path, const std::set<std::string> &Suffixes,
                    uint64_t &Result) {
  struct Closer {
    void operator()(DIR *D) const { ::closedir(D); }
  };
  const std::unique_ptr<DIR, Closer> D(::opendir(Path.c_str()));
  if (!D)
    return false;
  uint64_t Sum = 0, Count = 0;
  errno = 0;
  while (const struct dirent *E = ::readdir(D.get())) {
    const std::string_view Name = E->d_name;
    if (Name == "." || Name == "..")
      continue;
    bool Is_Directory = E->d_type == DT_DIR;
    if (E->d_type == DT_UNKNOWN || E->d_type == DT_LNK) {
      struct stat St;
      const std::string Full = Path + (Path.ends_with('/') ? "" : "/") + std::string(Name);
      Is_Directory = ::stat(Full.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
    }
    if (Is_Directory || Could_Be_Source(Name, Suffixes)) {
      Sum += Share_Of(Name, Is_Directory);
      ++Count;
    }
    errno = 0;
  }
  if (errno != 0)
    return false;
  Result = Sum ^ (Count * 0x9E3779B97F4A7C15ULL);
  return true;
}

int64_t Nanoseconds(const struct timespec &T) {
  return static_cast<int64_t>(T.tv_sec) * 1'000'000'000 + T.tv_nsec;
}

int64_t Now() {
  struct timespec T;
  ::clock_gettime(CLOCK_REALTIME, &T);
  return Nanoseconds(T);
}

// The modification time of a directory as a "dir" stamp records it, as
// read at Read_At: "0 0" when it is too recent to vouch for the entries.
std::string Directory_Time(const struct stat &St, int64_t Read_At) {
  if (Nanoseconds(St.st_mtim) > Read_At - Racy_Nanoseconds)
    return "0 0";
  return std::to_string(St.st_mtim.tv_sec) + ' ' + std::to_string(St.st_mtim.tv_nsec);
}

std::string Directory_Stamp(uint64_t Listing, const struct stat &St, int64_t Read_At) {
  return "dir " + std::to_string(Listing) + ' ' + Directory_Time(St, Read_At);
}

// The stamp line of Path, as the companion records it.
std::string Stamp_Of(const std::string &Path, const std::set<std::string> &Suffixes) {
  struct stat St;
  const int64_t Read_At = Now();
  if (::stat(Path.c_str(), &St) != 0)
    return "none";
  if (!S_ISDIR(St.st_mode))
    return "file " + std::to_string(St.st_mtim.tv_sec) + ' ' + std::to_string(St.st_mtim.tv_nsec) +
           ' ' + std::to_string(St.st_size);
  uint64_t Listing = 0;
  if (!Listing_Digest(Path, Suffixes, Listing))
    return "none";
  return Directory_Stamp(Listing, St, Read_At);
}

// The pieces of Text between Separators; the last piece when the text does
// not end with one.
std::vector<std::string_view> Split(std::string_view Text, char Separator) {
  std::vector<std::string_view> Pieces;
  size_t At = 0;
  while (At < Text.size()) {
    const size_t End = std::min(Text.find(Separator, At), Text.size());
    Pieces.push_back(Text.substr(At, End - At));
    At = End + 1;
  }
  return Pieces;
}

// The words of a stamp line.
std::vector<std::string_view> Words_Of(std::string_view Line) { return Split(Line, ' '); }

template <typename T> bool Number_Of(std::string_view Word, T &Value) {
  const auto [P, Ec] = std::from_chars(Word.data(), Word.data() + Word.size(), Value);
  return Ec == std::errc() && P == Word.data() + Word.size();
}

// Whether the stamp line Stamp recorded for Path still holds: one status
// query of Path and, for a directory whose modification time no longer
// vouches for its entries, a listing.  Renewed is then the stamp that
// vouches for the directory as it is now, when its time can and it is not
// the directory Keeper (where the companion is written: writing it moves
// that directory's time again); else it is left empty.
bool Stamp_Holds(std::string_view Stamp, const std::string &Path,
                 const std::set<std::string> &Suffixes, const struct stat *Keeper,
                 std::string &Renewed) {
  struct stat St;
  const int64_t Read_At = Now();
  const bool Exists = ::stat(Path.c_str(), &St) == 0;
  if (Stamp == "none")
    return !Exists;
  const std::vector<std::string_view> W = Words_Of(Stamp);
  if (!Exists || W.size() != 4)
    return false;
  int64_t Sec = 0, Nsec = 0;
  if (W[0] == "file") {
    int64_t Size = 0;
    return Number_Of(W[1], Sec) && Number_Of(W[2], Nsec) && Number_Of(W[3], Size) &&
           !S_ISDIR(St.st_mode) && St.st_mtim.tv_sec == Sec && St.st_mtim.tv_nsec == Nsec &&
           St.st_size == Size;
  }
  uint64_t Listing = 0;
  if (W[0] != "dir" || !Number_Of(W[1], Listing) || !Number_Of(W[2], Sec) ||
      !Number_Of(W[3], Nsec) || !S_ISDIR(St.st_mode))
    return false;
  if ((Sec != 0 || Nsec != 0) && St.st_mtim.tv_sec == Sec && St.st_mtim.tv_nsec == Nsec)
    return true;
  uint64_t Now_Listing = 0;
  if (!Listing_Digest(Path, Suffixes, Now_Listing) || Now_Listing != Listing)
    return false;
  const bool Is_Keeper =
      Keeper == nullptr || (Keeper->st_dev == St.st_dev && Keeper->st_ino == St.st_ino);
  if (!Is_Keeper && Directory_Time(St, Read_At) != "0 0")
    Renewed = Directory_Stamp(Listing, St, Read_At);
  return true;
}

// ---------------------------------------------------------------------------
// What the projects declare

void Add_Value(Digest_State &D, const Variable_Value &V, const Shared_Project_Tree_Data *Shared) {
  D.Add_Field(V.Kind == Variable_Kind::List     ? "L"
              : V.Kind == Variable_Kind::Single ? "S"
                                                : "U");
  if (V.Kind == Variable_Kind::Single) {
    D.Add_Field(Str(V.Value));
    D.Add_Field(std::to_string(V.Index));
  } else if (V.Kind == Variable_Kind::List) {
    for (String_List_Id E = V.Values; E != Nil_String; E = Shared->String_Elements[E].Next) {
      D.Add_Field(Str(Shared->String_Elements[E].Value));
      D.Add_Field(std::to_string(Shared->String_Elements[E].Index));
    }
    D.Add_Field(")");
  }
}

void Add_Declarations(Digest_State &D, const Declarations &Decl,
                      const Shared_Project_Tree_Data *Shared) {
  for (Variable_Id V = Decl.Attributes; V != No_Variable; V = Shared->Variable_Elements[V].Next) {
    D.Add_Field(Str(Shared->Variable_Elements[V].Name));
    Add_Value(D, Shared->Variable_Elements[V].Value, Shared);
  }
  for (Array_Id A = Decl.Arrays; A != No_Array; A = Shared->Arrays[A].Next) {
    D.Add_Field("(" + Str(Shared->Arrays[A].Name));
    for (Array_Element_Id E = Shared->Arrays[A].Value; E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      const Array_Element &El = Shared->Array_Elements[E];
      D.Add_Field(El.Index == All_Other_Names ? std::string("\x01others") : Str(El.Index));
      D.Add_Field(std::to_string(El.Src_Index) + (El.Index_Case_Sensitive ? "s" : "i"));
      Add_Value(D, El.Value, Shared);
    }
    D.Add_Field(")");
  }
  for (Package_Id P = Decl.Packages; P != No_Package; P = Shared->Packages[P].Next) {
    D.Add_Field("package " + Str(Shared->Packages[P].Name));
    Add_Declarations(D, Shared->Packages[P].Decl, Shared);
    D.Add_Field("end");
  }
}

// The digest of what the projects of Tree declare, as evaluated: the
// values of their attributes, associative arrays and packages, by name
// and in the order of their chains (locations and default marks apart).
uint64_t Projects_Digest(Project_Tree_Ref Tree) {
  Digest_State D;
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Project_Id P = L->Project;
    if (P == No_Project)
      continue;
    D.Add_Field("project " + Str(P->Name));
    D.Add_Field(Str(P->Path.Display_Name));
    Add_Declarations(D, P->Decl, Tree->Shared);
  }
  return D.H;
}

// ---------------------------------------------------------------------------
// The stale check

// The lines of Text, each without its line feed.
std::vector<std::string_view> Lines_Of(std::string_view Text) { return Split(Text, '\n'); }

// Whether the companion file of the source info file Name vouches for
// Contents, the bytes of that file, and for the projects of Tree, and
// every stamp it records still holds.  When it does, and the time of a
// directory that had to be listed vouches for its entries now, the
// companion is written again with that time, so that the next run takes
// the directory's time for its entries.  The directory that receives the
// companion (the object directory, as a rule) is never so renewed: writing
// the companion moves its time, and it is listed in every run that follows
// a change of its time.  A failure to renew is no error: the companion
// stays as it was, and still holds.
bool Stamps_Hold(const std::string &Name, std::string_view Contents, Project_Tree_Ref Tree) {
  std::string Stamps;
  const std::string Companion = Stamps_Name(Name);
  if (!Os::Read_Whole_File(Companion, Stamps))
    return false;
  std::vector<std::string_view> Lines = Lines_Of(Stamps);
  if (Lines.size() < 4 || Lines[0] != Stamps_Header || Lines.back() != Stamps_End ||
      Lines[1] != "digest " + std::to_string(Digest(Contents)) || !Tree->Source_Info_Projects_Digest ||
      Lines[2] != "projects " + std::to_string(*Tree->Source_Info_Projects_Digest))
    return false;
  std::set<std::string> Suffixes;
  size_t J = 3;
  for (; J < Lines.size() && Lines[J].starts_with("suffix "); ++J)
    Suffixes.insert(std::string(Lines[J].substr(7)));
  // The directory the companion is written into: that of the file its
  // name leads to, links followed.
  struct stat Keeper_St;
  const struct stat *Keeper = nullptr;
  if (char *Real = ::realpath(Companion.c_str(), nullptr)) {
    const std::string Real_Dir = Os::Dir_Name_Of(Real);
    std::free(Real);
    if (::stat(Real_Dir.empty() ? "." : Real_Dir.c_str(), &Keeper_St) == 0)
      Keeper = &Keeper_St;
  }
  // The companion as it would vouch for the directories now.
  std::string Renewed_Text;
  for (size_t K = 0; K < J; ++K)
    Renewed_Text.append(Lines[K]).push_back('\n');
  bool Renewed_Any = false;
  for (; J + 1 < Lines.size(); J += 2) {
    std::string Renewed;
    if (!Stamp_Holds(Lines[J], std::string(Lines[J + 1]), Suffixes, Keeper, Renewed))
      return false;
    Renewed_Any = Renewed_Any || !Renewed.empty();
    Renewed_Text.append(Renewed.empty() ? Lines[J] : std::string_view(Renewed)).push_back('\n');
    Renewed_Text.append(Lines[J + 1]).push_back('\n');
  }
  if (J != Lines.size() - 1)
    return false;
  if (Renewed_Any) {
    Renewed_Text.append(Stamps_End).push_back('\n');
    Os::Output_File Renewed_File;
    if (!Renewed_File.Open(Companion, 0666) || !Renewed_File.Write(Renewed_Text) ||
        !Renewed_File.Commit())
      Renewed_File.Abandon();
  }
  return true;
}

// The files and directories the sources of Tree were found from: project
// files, source and excluded source list files, and source directories;
// and the suffixes of source file names of the projects' languages.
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

// ---------------------------------------------------------------------------
// Reading

// Text is Literal (in capitals) without regard to case.
bool Is_Literal(std::string_view Text, std::string_view Literal) {
  if (Text.size() != Literal.size())
    return false;
  for (size_t J = 0; J < Text.size(); ++J) {
    const char C = Text[J] >= 'a' && Text[J] <= 'z' ? static_cast<char>(Text[J] - 32) : Text[J];
    if (C != Literal[J])
      return false;
  }
  return true;
}

bool Kind_Value(std::string_view Text, Source_Kind &Kind) {
  if (Is_Literal(Text, "SPEC"))
    Kind = Source_Kind::Spec;
  else if (Is_Literal(Text, "IMPL"))
    Kind = Source_Kind::Impl;
  else if (Is_Literal(Text, "SEP"))
    Kind = Source_Kind::Sep;
  else
    return false;
  return true;
}

const char *Kind_Image(Source_Kind K) {
  return K == Source_Kind::Spec ? "SPEC" : K == Source_Kind::Impl ? "IMPL" : "SEP";
}

// The lines of a text file read whole, as the buffered text files give
// them: a line ends with a line feed, a carriage return or the two
// together; a line longer than the buffer comes in pieces of its size; the
// file is at its end once every byte has been taken.
class Line_Reader {
public:
  explicit Line_Reader(std::string_view Text) : Text(Text) {}
  bool End_Of_File() const { return At >= Text.size(); }
  std::string_view Get_Line(size_t Buffer_Size) {
    const size_t First = At;
    const size_t Limit = std::min(Text.size(), First + Buffer_Size);
    while (At < Limit && Text[At] != '\n' && Text[At] != '\r')
      ++At;
    if (At == First + Buffer_Size)
      return Text.substr(First, Buffer_Size);
    const std::string_view Line = Text.substr(First, At - First);
    if (At < Text.size()) {
      const char Ending = Text[At++];
      if (Ending == '\r' && At < Text.size() && Text[At] == '\n')
        ++At;
    }
    return Line;
  }

private:
  std::string_view Text;
  size_t At = 0;
};

// The name of a line that is often the same as the one before it (the
// project and language lines of the records).
struct Name_Of_Line {
  std::string Last;
  Name_Id Id = No_Name;
  Name_Id operator()(std::string_view Line) {
    if (Id == No_Name || Line != Last) {
      Last = Line;
      Id = Namet::Name_Find(Line);
    }
    return Id;
  }
};

// Reads the records of Text into the tables; false when the text is not a
// well-formed source info file.
bool Read_Records(std::string_view Text) {
  constexpr size_t Buffer_Size = 4096;
  Line_Reader File(Text);
  Name_Of_Line Project_Name, Language_Name;
  // The records of a project mostly follow one another.
  Name_Id Last_Project = No_Name;
  Nat *Last_First = nullptr;
  while (!File.End_Of_File()) {
    Source_Info_Data Data;
    Data.Project = Project_Name(File.Get_Line(Buffer_Size));
    if (File.End_Of_File())
      return false;
    Data.Language = Language_Name(File.Get_Line(Buffer_Size));
    if (File.End_Of_File())
      return false;
    if (!Kind_Value(File.Get_Line(Buffer_Size), Data.Kind) || File.End_Of_File())
      return false;
    Data.Display_Path_Name = Namet::Name_Find(File.Get_Line(Buffer_Size));
    Data.Path_Name = Data.Display_Path_Name;
    if (File.End_Of_File())
      return false;
    for (;;) {
      const std::string_view Line = File.Get_Line(Buffer_Size);
      if (Line.empty())
        break;
      if (Line.size() < 3)
        return false;
      const std::string_view Rest = Line.substr(2);
      if (Line.starts_with("P=")) {
        Data.Path_Name = Namet::Name_Find(Rest);
      } else if (Line.starts_with("U=")) {
        Data.Unit_Name = Namet::Name_Find(Rest);
      } else if (Line.starts_with("I=")) {
        size_t B = 0;
        while (B < Rest.size() && Rest[B] == ' ')
          ++B;
        Int Index = 0;
        if (B == Rest.size() || !Number_Of(Rest.substr(B), Index))
          return false;
        Data.Index = Index;
      } else if (Line == "N=Y") {
        Data.Naming_Exception = Naming_Exception_Type::Yes;
      } else if (Line == "N=I") {
        Data.Naming_Exception = Naming_Exception_Type::Inherited;
      } else {
        return false;
      }
      if (File.End_Of_File())
        break;
    }
    Records.push_back(Data);
    if (Last_First == nullptr || Data.Project != Last_Project) {
      Last_Project = Data.Project;
      Last_First = &Project_Table[Data.Project];
    }
    Source_Info_Table.push_back({&Records.back(), *Last_First});
    *Last_First = static_cast<Nat>(Source_Info_Table.size());
  }
  return true;
}

// How the bytes of a source info file were read.
enum class Read_Outcome { Read, Cannot_Open, Not_A_File };

// Reads the file Name whole into Bytes. Only a regular file can be a cache
// kept from an earlier run: anything else (a terminal, a pipe or FIFO, as
// "/dev/stdout" may name) is not read, since reading it would wait for
// input or take bytes meant for another reader.
Read_Outcome Read_Cache(const std::string &Name, std::string &Bytes) {
  Bytes.clear();
  // Not blocking, so that opening a FIFO waits for no writer.
  const int FD = ::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FD < 0)
    return Read_Outcome::Cannot_Open;
  struct stat St;
  if (::fstat(FD, &St) != 0 || !S_ISREG(St.st_mode)) {
    Os::Close(FD);
    return Read_Outcome::Not_A_File;
  }
  Bytes.reserve(static_cast<size_t>(St.st_size));
  char Buffer[65536];
  for (;;) {
    const ssize_t N = ::read(FD, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR)
      continue;
    // A read error ends the file, as its end would.
    if (N <= 0)
      break;
    Bytes.append(Buffer, static_cast<size_t>(N));
  }
  Os::Close(FD);
  return Read_Outcome::Read;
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
  Tree->Source_Info_Projects_Digest = Projects_Digest(Tree);
  const std::string Name = *Tree->Source_Info_File_Name;
  // A name the run may not write (a link planted by another user in a
  // shared directory) is not read either: its write reports it.
  if (!Os::Output_Name_Allowed(Name)) {
    Tree->Source_Info_File_Exists = false;
    return;
  }
  // Read whole: the lines come from these bytes, and the digest is of them.
  std::string Bytes;
  const Read_Outcome Outcome = Read_Cache(Name, Bytes);
  if (Outcome != Read_Outcome::Read) {
    if (Opt::Verbose_Mode && Outcome == Read_Outcome::Cannot_Open)
      Output::Write_Line("source info file " + Name + " does not exist");
    Tree->Source_Info_File_Exists = false;
    return;
  }
  Tree->Source_Info_File_Exists = true;
  if (Opt::Verbose_Mode)
    Output::Write_Line("Reading source info file " + Name);
  if (!Read_Records(Bytes)) {
    Output::Write_Line("errors in source info file \"" + Name + "\"");
    Tree->Source_Info_File_Exists = false;
    Clear();
    return;
  }
  if (!Stamps_Hold(Name, Bytes, Tree)) {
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
  }

  if (!Tree->Source_Info_Projects_Digest)
    Tree->Source_Info_Projects_Digest = Projects_Digest(Tree);
  std::string Stamps = std::string(Stamps_Header) + "\n";
  Stamps += "digest " + std::to_string(Digest(Text)) + "\n";
  Stamps += "projects " + std::to_string(*Tree->Source_Info_Projects_Digest) + "\n";
  for (const std::string &Suffix : Suffixes)
    Stamps += "suffix " + Suffix + "\n";
  // What is named without a directory (the configuration project built in
  // memory) is no file that could change under the cache.
  for (const std::string &Path : Watched)
    if (Os::Is_Absolute_Path(Path))
      Stamps += Stamp_Of(Path, Suffixes) + "\n" + Path + "\n";
  Stamps += std::string(Stamps_End) + "\n";

  // The file, and its companion, are put in place only when both are
  // complete. Only a regular file is kept for a later run: a descriptor
  // name ("/dev/stdout", "/dev/fd/N"), a device or a FIFO gets the records
  // alone, and no companion, so that no run trusts what it cannot find
  // again (and no file is made beside it in /dev or /proc).
  Os::Output_File Info_File, Stamps_File;
  if (!Info_File.Open(Name, 0666)) {
    Output::Write_Line("warning: unable to create source info file \"" + Name +
                       "\": " + Os::Cause_Text(Info_File.Error()));
    return;
  }
  const Os::Output_File::Road Road = Info_File.How();
  const bool Kept = Road == Os::Output_File::Road::New_Name ||
                    Road == Os::Output_File::Road::Replace ||
                    Road == Os::Output_File::Road::In_Place;
  const std::string Companion = Stamps_Name(Name);
  if (Kept && !Stamps_File.Open(Companion, 0666)) {
    const int Error = Stamps_File.Error();
    Info_File.Abandon();
    Output::Write_Line("warning: unable to create source info file \"" + Companion +
                       "\": " + Os::Cause_Text(Error));
    return;
  }
  // A failed write is fatal, as that of any text file, and names the file
  // and the cause; the previous files stay.
  auto Write_Failed = [&](const Os::Output_File &F, const std::string &File_Name) {
    const int Error = F.Error();
    Info_File.Abandon();
    Stamps_File.Abandon();
    Prj::Com::Fail("Unable to write to an out Text_File: " +
                   Os::Write_Failure_Text(File_Name, Error));
    throw Types::Unrecoverable_Error();
  };
  if (!Info_File.Write(Text))
    Write_Failed(Info_File, Name);
  if (Kept && !Stamps_File.Write(Stamps))
    Write_Failed(Stamps_File, Companion);
  // The companion first: a companion in place beside the old file vouches
  // for nothing, as its digest is that of the new one.
  if (Kept && !Stamps_File.Commit())
    Write_Failed(Stamps_File, Companion);
  if (!Info_File.Commit())
    Write_Failed(Info_File, Name);
}

} // namespace Prj::Source_Info
