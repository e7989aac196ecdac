#include "tools/name/prj_makr.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <regex.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <utility>

#include "build/util/makeutl.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/osint.hpp"
#include "paths/sdefault.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_com.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_pp.hpp"
#include "scan/scans.hpp"

namespace Prj::Makr {

using namespace Prj::Tree;
using Output::Write_Line;
using Output::Write_Str;

namespace {

[[noreturn]] void Fail(std::string_view S) {
  Prj::Com::Fail(S);
  throw Types::Unrecoverable_Error();
}

std::string Quoted(std::string_view S) {
  std::string R = " \"";
  R.append(S);
  R += '"';
  return R;
}

std::string Lower(std::string_view S) {
  std::string R(S);
  for (char &C : R)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  return R;
}

// ---------------------------------------------------------------------------
// State of the run

bool Project_File = false;
bool Very_Verbose = false;

std::string Path_Name; // output path, 4 characters of room for ".vqo"
Int Path_Last = 0;
Int Directory_Last = 0;

std::string Output_Name;
Int Output_Name_Last = 0;
Name_Id Output_Name_Id = Types::No_Name;

std::string Project_Naming_File_Name;
Int Project_Naming_Last = 0;
Name_Id Project_Naming_Id = Types::No_Name;

std::string Source_List_Path;
Int Source_List_Last = 0;

Project_Node_Id Naming_Package_Comments = Empty_Node;
Project_Node_Id Source_Files_Comments = Empty_Node;
Project_Node_Id Source_Dirs_Comments = Empty_Node;
Project_Node_Id Source_List_File_Comments = Empty_Node;

// Fast lookups beside the tables (which keep their order).
std::unordered_set<std::string> Source_Directory_Set;
std::unordered_set<std::string> Processed_Directory_Set;

// Real directories (device, inode) of the current section whose files were
// scanned, and whose subdirectories were walked: a directory reached twice
// (through two names or a symbolic-link loop) is handled once.
std::set<std::pair<dev_t, ino_t>> Scanned_Directories;
std::set<std::pair<dev_t, ino_t>> Walked_Directories;

// The text of the file being written, written out in one go when closed.
std::string Output_Text;

// The name the pragmas or project file is opened by: its simple name in
// the output directory, or the whole path when the run stays where it
// started.
std::string Output_Path;

// ---------------------------------------------------------------------------
// Output files: each is written whole as an Os::Output_File, which keeps
// what the name is (a file replaced through a temporary beside it or
// written in place, a link written through, a descriptor, a device or
// FIFO), and none is put in place before all of them are complete. A file
// the process may not write is refused, as by every other writer.

struct New_File {
  Os::Output_File File;
  std::string Shown;   // the name the messages give
  std::string Failure; // the message when it cannot be created
};

// Opens F for Name; fails with its message and the cause when it cannot
// be created.
void Create_New(New_File &F, const std::string &Name, const std::string &Shown,
                const std::string &Failure) {
  F.Shown = Shown;
  F.Failure = Failure;
  if (!F.File.Open(Name, 0666))
    Fail(Failure + ": " + Os::Cause_Text(F.File.Error()));
}

// The file and the cause of its failed write ("disk full writing ..." for
// a lack of space), and whether a file written in place could not be put
// back as it was.
[[noreturn]] void Write_Failed(const New_File &F) {
  Fail(Os::Write_Failure_Text(F.File, F.Shown));
}

void Write_Or_Fail(New_File &F, std::string_view Text) {
  if (!Text.empty() && !F.File.Write(Text))
    Write_Failed(F);
}

// Closes F and puts it in place: a write that failed there (a file written
// in place is written only now) is reported as one, any other failure to
// put it in place with its own message and the cause.
void Commit(New_File &F) {
  if (F.File.Commit())
    return;
  if (F.File.Previous_Contents_Lost() || !F.File.Temporary_Directory_Failed().empty())
    Write_Failed(F);
  switch (F.File.Error()) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
  case EIO:
  case EPIPE:
    Write_Failed(F);
  default:
    Fail(F.Failure + ": " + Os::Cause_Text(F.File.Error()));
  }
}

void Pretty_Print_To_Output(Project_Node_Id Node, Int Max_Line_Length) {
  Prj::PP::Pretty_Print(Node, Tree, 3, false, false, Write_A_Char, Write_Eol, Write_A_String,
                        false, Prj::No_Project, Max_Line_Length);
}

// ---------------------------------------------------------------------------
// Existing project file

void Strip_Existing_Project() {
  const Project_Node_Id Decl = Project_Declaration_Of(Project_Node, Tree);
  Project_Node_Id Previous = Empty_Node;
  Project_Node_Id Item = First_Declarative_Item_Of(Decl, Tree);
  while (Present(Item)) {
    const Project_Node_Id Next = Next_Declarative_Item(Item, Tree);
    const Project_Node_Id Current = Current_Item_Node(Item, Tree);
    bool Remove = false;
    if (Present(Current)) {
      const Project_Node_Kind K = Kind_Of(Current, Tree);
      if (K == N_Attribute_Declaration || K == N_Package_Declaration) {
        const Name_Id Name = Name_Of(Current, Tree);
        Project_Node_Id *Saved = nullptr;
        if (Name == Snames::Name_Source_Files)
          Saved = &Source_Files_Comments;
        else if (Name == Snames::Name_Source_List_File)
          Saved = &Source_List_File_Comments;
        else if (Name == Snames::Name_Source_Dirs)
          Saved = &Source_Dirs_Comments;
        else if (Name == Snames::Name_Naming)
          Saved = &Naming_Package_Comments;
        if (Saved != nullptr) {
          *Saved = Tree->Project_Nodes[Current].Comments;
          Remove = true;
        }
      }
    }
    if (Remove) {
      if (No(Previous))
        Set_First_Declarative_Item_Of(Decl, Tree, Next);
      else
        Set_Next_Declarative_Item(Previous, Tree, Next);
    } else {
      Previous = Item;
    }
    Item = Next;
  }
}

// The backup goes to the first "<file>.saved_N" where nothing is at all: a
// directory, a link (dangling or not) or any other file of that name is
// passed over, never written through, and the copy is made as a new file,
// so that a name planted meanwhile is passed over too. A copy that cannot
// be made completely leaves no file of the backup's name; it is not
// reported.
void Make_Backup(const std::string &Path) {
  if (!Os::Is_Regular_File(Path.c_str()))
    return;
  const Os::File_Descriptor In = Os::Open_Read(Path);
  if (In == Os::Invalid_FD)
    return;
  struct stat St;
  if (::fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    Os::Close(In);
    return;
  }
  Os::Output_File Copy;
  for (unsigned long N = 0;; ++N) {
    const std::string Saved = Path + ".saved_" + std::to_string(N);
    struct stat Existing;
    if (::lstat(Saved.c_str(), &Existing) == 0)
      continue;
    const bool Free = errno == ENOENT;
    if (Free && Copy.Open_New(Saved, St.st_mode & 0777))
      break;
    if (!Free || Copy.Error() != EEXIST) {
      Os::Close(In);
      return;
    }
  }
  char Buffer[8192];
  for (;;) {
    const long Count = Os::Read(In, Buffer, sizeof Buffer);
    if (Count < 0)
      Copy.Note_Error(errno);
    if (Count <= 0)
      break;
    if (!Copy.Write(Buffer, static_cast<std::size_t>(Count)))
      break;
  }
  Os::Close(In);
  // The copy keeps the project file's time stamps.
  auto Time_Of = [](const struct timespec &T) {
    return Os::Precise_Time{T.tv_sec, static_cast<std::int32_t>(T.tv_nsec)};
  };
  if (!Os::Set_File_Times(Copy.FD(), Time_Of(St.st_atim), Time_Of(St.st_mtim)))
    Copy.Note_Error(errno);
  if (Copy.Error() != 0)
    Copy.Abandon();
  else
    Copy.Commit();
}

// ---------------------------------------------------------------------------
// Unit listing

Name_Id Name_Of_Text(std::string_view S) {
  return Namet::Name_Find(S);
}

void Run_Unit_Listing(const std::string &Dir_Name, const std::string &E, File_Name_Type F) {
  if (!Ruz_Path) {
    const std::string Ruz = Osint::Program_Name("ruz", "zorvname");
    std::optional<std::string> Found = Os::Locate_Exec_On_Path(Ruz);
    if (!Found)
      Fail("could not locate ruz");
    Ruz_Path = std::make_unique<std::string>(*Found);
  }

  // The temporary, made by Create_Temp_File, is removed by an ending
  // signal until Delete_File removes it; it is removed before anything can
  // end the run, so that no exit leaves it either.
  Os::File_Descriptor FD = Os::Invalid_FD;
  Types::Path_Name_Type Temp = Types::No_Path;
  Tempdir::Create_Temp_File(FD, Temp);
  if (FD == Os::Invalid_FD)
    Fail("could not create temporary file");
  const std::string Temp_Path = Namet::Get_Name_String(Temp);

  Args.back() = Dir_Name + Osint::Directory_Separator + E;

  // Both standard streams of the child go to the temporary file; the
  // tool's own streams are never touched.
  std::vector<std::string> Argv;
  Argv.reserve(Args.size() + 1);
  Argv.push_back(*Ruz_Path);
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  Os::Process_Options Options;
  Options.Stdout_FD = FD;
  Options.Stderr_FD = FD;
  const Os::Run_Result Run = Os::Run_Process(*Ruz_Path, Argv, Options);
  const bool Success = Run.Start && Run.Wait.Pid != Os::Invalid_Pid && Run.Wait.Status.Success();
  Os::Close(FD);

  std::string Listing;
  const bool Read = Os::Read_Whole_File(Temp_Path, Listing);
  Os::Delete_File(Temp_Path);
  if (!Read)
    Fail("could not read temporary file " + Temp_Path);
  // A compiler that could not do its work at all (such as writing its
  // listing on a full disk) leaves the file's units unknown: a naming
  // scheme written without them would be taken for a complete one. Errors
  // in the source end it with another status, and give what it found.
  constexpr int Compiler_Fatal_Status = 4;
  if (Run.Start && Run.Wait.Pid != Os::Invalid_Pid && Run.Wait.Status.Exited() &&
      Run.Wait.Status.Exit_Code() == Compiler_Fatal_Status)
    Fail(Args.back() + ": the compiler could not list its units (exit status " +
         std::to_string(Compiler_Fatal_Status) + ")");

  const Int S = Sources.Last();
  if (Listing.empty()) {
    if (Opt::Verbose_Mode && !Success)
      Write_Str("      (process died) ");
  } else {
    const std::string_view Too_Long = Read_Unit_Listing(Listing, F);
    if (!Too_Long.empty())
      Fail(Args.back() + ": unit " +
           Namet::Too_Long_Name_Message(Namet::Name_Too_Long(Too_Long.size(), Too_Long)));
  }

  if (Sources.Last() == S) {
    if (Opt::Verbose_Mode)
      Write_Line("      not a unit");
  } else {
    if (Sources.Last() > S + 1)
      for (Int J = S + 1; J <= Sources.Last(); ++J)
        Sources[J].Index = J - S;
    if (Opt::Verbose_Mode)
      for (Int J = S + 1; J <= Sources.Last(); ++J) {
        Write_Str(Sources[J].Spec ? "      spec of " : "      body of ");
        Write_Line(Namet::Get_Name_String(Sources[J].Unit_Name));
      }
  }
}

// ---------------------------------------------------------------------------
// Directory walk

enum class Entry_Kind { Regular, Directory, Other };

Entry_Kind Kind_Of_Entry(const struct dirent *D, const std::string &Path) {
  switch (D->d_type) {
  case DT_REG:
    return Entry_Kind::Regular;
  case DT_DIR:
    return Entry_Kind::Directory;
  case DT_LNK:
  case DT_UNKNOWN:
    break;
  default:
    return Entry_Kind::Other;
  }
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0)
    return Entry_Kind::Other;
  if (S_ISREG(St.st_mode))
    return Entry_Kind::Regular;
  if (S_ISDIR(St.st_mode))
    return Entry_Kind::Directory;
  return Entry_Kind::Other;
}

void Examine_File(const std::string &Dir_Name, const std::string &E,
                  const Regexp_List &Name_Patterns, const Regexp_List &Excluded_Patterns,
                  const Regexp_List &Foreign_Patterns) {
  std::string N = E;
  Osint::Canonical_Case_File_Name(N);
  Matched_Type Match = Matched_Type::True;

  if (Matches(N, Excluded_Patterns))
    Match = Matched_Type::Excluded;
  if (Match == Matched_Type::True) {
    Match = Matched_Type::False;
    if (Matches(N, Name_Patterns))
      Match = Matched_Type::True;
  }

  if (Very_Verbose || (Match == Matched_Type::True && Opt::Verbose_Mode)) {
    Write_Str("   Checking \"");
    Write_Str(E);
    Write_Line("\": ");
  }

  if (Match == Matched_Type::True) {
    Run_Unit_Listing(Dir_Name, E, Name_Of_Text(E));
    return;
  }
  if (Match == Matched_Type::False && Matches(N, Foreign_Patterns))
    Match = Matched_Type::True;
  if (Very_Verbose)
    Write_Line(Match == Matched_Type::False      ? "no match"
               : Match == Matched_Type::Excluded ? "excluded"
                                                 : "foreign source");
  if (Match == Matched_Type::True) {
    Source R;
    R.File_Name = Name_Of_Text(N);
    Sources.Append(R);
  }
}

// Handles Root and, when Recursively, every directory below it, depth
// first in the order the entries are read; iterative, so deep trees need
// no deep stack.
void Process_Directory(const std::string &Root, bool Recursively,
                       const Regexp_List &Name_Patterns, const Regexp_List &Excluded_Patterns,
                       const Regexp_List &Foreign_Patterns) {
  std::vector<std::string> Pending{Root};
  std::vector<std::string> Subdirs;
  while (!Pending.empty()) {
    const std::string Dir_Name = std::move(Pending.back());
    Pending.pop_back();

    bool Scan = !Processed_Directory_Set.contains(Dir_Name);
    if (Scan) {
      Processed_Directories.Append(Dir_Name);
      Processed_Directory_Set.insert(Dir_Name);
    }
    auto Report = [&] {
      if (Scan && Opt::Verbose_Mode)
        Write_Line("Processing directory" + Quoted(Dir_Name));
    };

    DIR *D = ::opendir(Dir_Name.c_str());
    if (D == nullptr) {
      Report();
      Fail("cannot open directory" + Quoted(Dir_Name));
    }
    struct stat St;
    if (::fstat(::dirfd(D), &St) == 0) {
      // A directory whose files were scanned under another name is not
      // scanned again.
      const std::pair<dev_t, ino_t> Id{St.st_dev, St.st_ino};
      if (Scan && !Scanned_Directories.insert(Id).second)
        Scan = false;
      Report();
      const bool Expand = Recursively && Walked_Directories.insert(Id).second;
      if (!Scan && !Expand) {
        ::closedir(D);
        continue;
      }
      Subdirs.clear();
      while (const struct dirent *Entry = ::readdir(D)) {
        const std::string E = Entry->d_name;
        if (E == "." || E == "..")
          continue;
        const std::string Path = Dir_Name + Osint::Directory_Separator + E;
        const Entry_Kind K = Kind_Of_Entry(Entry, Path);
        if (Scan && K == Entry_Kind::Regular)
          Examine_File(Dir_Name, E, Name_Patterns, Excluded_Patterns, Foreign_Patterns);
        else if (Expand && K == Entry_Kind::Directory)
          Subdirs.push_back(Path);
      }
      Pending.insert(Pending.end(), std::make_move_iterator(Subdirs.rbegin()),
                     std::make_move_iterator(Subdirs.rend()));
    }
    ::closedir(D);
  }
}

} // namespace

// ===========================================================================
// Glob patterns

struct Glob_Pattern::Regex {
  regex_t Re{};
  bool Compiled = false;
  ~Regex() {
    if (Compiled)
      regfree(&Re);
  }
};

namespace {

// The bracket expression of a glob set starting after its "[" at Pos, as
// a POSIX bracket expression; Pos ends after the closing "]". False when
// the set is not closed.
bool Translate_Set(std::string_view P, std::size_t &Pos, std::string &Out) {
  std::string Items;      // single characters and ranges
  std::string Classes;    // "[:alpha:]" and the like
  bool Negated = false;
  bool Has_Close = false, Has_Dash = false, Has_Caret = false;
  if (Pos < P.size() && (P[Pos] == '!' || P[Pos] == '^')) {
    Negated = true;
    ++Pos;
  }
  bool First = true;
  auto Add_Char = [&](char C) {
    if (C == ']')
      Has_Close = true;
    else if (C == '-')
      Has_Dash = true;
    else if (C == '^')
      Has_Caret = true;
    else
      Items += C;
  };
  while (Pos < P.size()) {
    char C = P[Pos];
    if (C == ']' && !First) {
      ++Pos;
      std::string Set = "[";
      if (Negated)
        Set += '^';
      if (Has_Close)
        Set += ']';
      Set += Items;
      Set += Classes;
      if (Has_Caret)
        Set += '^';
      if (Has_Dash)
        Set += '-';
      Set += ']';
      Out += Set;
      return true;
    }
    First = false;
    if (C == '[' && Pos + 1 < P.size() && (P[Pos + 1] == ':' || P[Pos + 1] == '=' || P[Pos + 1] == '.')) {
      const char Kind = P[Pos + 1];
      const std::size_t Close = P.find(std::string{Kind, ']'}, Pos + 2);
      if (Close == std::string_view::npos)
        return false;
      Classes.append(P.substr(Pos, Close + 2 - Pos));
      Pos = Close + 2;
      continue;
    }
    if (C == '\\') {
      if (Pos + 1 >= P.size())
        return false;
      C = P[++Pos];
    }
    ++Pos;
    // A range "a-b" (the "-" not last in the set).
    if (Pos + 1 < P.size() && P[Pos] == '-' && P[Pos + 1] != ']') {
      char Hi = P[Pos + 1];
      std::size_t Next = Pos + 2;
      if (Hi == '\\') {
        if (Pos + 2 >= P.size())
          return false;
        Hi = P[Pos + 2];
        Next = Pos + 3;
      }
      if (static_cast<unsigned char>(Hi) < static_cast<unsigned char>(C))
        return false;
      Pos = Next;
      if (C == Hi) {
        Add_Char(C);
      } else {
        // A range bounded by a character special in a bracket expression is
        // written with collating symbols.
        auto Bound = [](char B) {
          return (B == ']' || B == '-' || B == '^' || B == '[') ? std::string("[.") + B + ".]"
                                                                  : std::string(1, B);
        };
        Items += Bound(C) + "-" + Bound(Hi);
      }
      continue;
    }
    Add_Char(C);
  }
  return false;
}

} // namespace

bool Glob_Pattern::Compile(std::string_view P) {
  std::string Re = "^";
  std::size_t Pos = 0;
  while (Pos < P.size()) {
    const char C = P[Pos++];
    switch (C) {
    case '*':
      Re += ".*";
      break;
    case '?':
      Re += '.';
      break;
    case '[':
      if (!Translate_Set(P, Pos, Re))
        return false;
      break;
    case '\\':
      if (Pos >= P.size())
        return false;
      Re += '\\';
      Re += P[Pos++];
      break;
    case '.': case '^': case '$': case '+': case '{': case '}':
    case '(': case ')': case '|': case ']':
      Re += '\\';
      Re += C;
      break;
    default:
      Re += C;
    }
  }
  Re += '$';
  auto New = std::make_shared<Regex>();
  if (regcomp(&New->Re, Re.c_str(), REG_EXTENDED | REG_NOSUB) != 0)
    return false;
  New->Compiled = true;
  R = std::move(New);
  return true;
}

bool Glob_Pattern::Match(std::string_view Name) const {
  if (!R)
    return false;
  // The matcher gets a terminated copy: a view into a larger text need not
  // end with a NUL, and not every reader of the string honours its bounds.
  const std::string Text(Name);
  regmatch_t M[1];
  M[0].rm_so = 0;
  M[0].rm_eo = static_cast<regoff_t>(Text.size());
  return regexec(&R->Re, Text.c_str(), 1, M, REG_STARTEND) == 0;
}

bool Matches(std::string_view Name, const Regexp_List &Patterns) {
  for (const Glob_Pattern &P : Patterns)
    if (P.Match(Name))
      return true;
  return false;
}

// ===========================================================================
// Unit listing

std::string_view Read_Unit_Listing(std::string_view Listing, File_Name_Type F) {
  std::string_view Too_Long;
  std::size_t Pos = 0;
  while (Pos < Listing.size()) {
    std::size_t End = Listing.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Listing.size();
    const std::string_view L = Listing.substr(Pos, End - Pos);
    Pos = End + 1;
    const std::size_t Paren = L.find(')');
    if (Paren == std::string_view::npos)
      continue;
    // "Unit <name> (spec)": the ")" at 1-based position J, the name from
    // position 6 to J - 7.
    const std::size_t J = Paren + 1;
    if (J > 12 && L.starts_with("Unit")) {
      // A name too long for the name table gets no record.
      if (J - 12 > static_cast<std::size_t>(Namet::Name_Buffer_Max)) {
        if (Too_Long.empty())
          Too_Long = L.substr(5, J - 12);
        continue;
      }
      Source R;
      R.File_Name = F;
      R.Unit_Name = Namet::Name_Find(L.substr(5, J - 12));
      R.Spec = L.substr(J - 6, 6) == "(spec)";
      Sources.Append(R);
    }
  }
  return Too_Long;
}

// ===========================================================================
// Initialize

namespace {

bool Is_Ascii_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// The project name comes from the file name and is written as the name of
// the project and of its naming project: a name the project parser would
// refuse ends the run before any file is written.
void Check_Project_Name(std::string_view Path, std::string_view Name) {
  if (Name.empty())
    Fail("project file name" + Quoted(Path) + " gives no project name");
  bool Valid = Is_Ascii_Letter(Name.front()) && Name.back() != '_';
  for (std::size_t J = 1; Valid && J < Name.size(); ++J) {
    const char C = Name[J];
    Valid = Is_Ascii_Letter(C) || (C >= '0' && C <= '9') || (C == '_' && Name[J - 1] != '_');
  }
  if (!Valid)
    Fail("project name" + Quoted(Name) +
         " is not an identifier (a letter, then letters, digits and single underscores)");
  // The words the project scanner reserves, as it reserves them.
  Scans::Initialize_Ada_Keywords();
  if (Snames::Is_Keyword_Name(Namet::Name_Find(Name)))
    Fail("project name" + Quoted(Name) + " is a reserved word");
}

// Whether the output path names no file of a directory: a descriptor as a
// shell hands one over ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N") or
// a device. Its directory is no place to work in, nor to make the
// listing temporaries in, so the run stays in the directory it started in.
bool Names_No_Directory(const std::string &Path) {
  if (Os::Descriptor_Named(Path) >= 0)
    return true;
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 && (S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode));
}

} // namespace

void Initialize(std::string_view File_Path, bool Project_File_Arg,
                const std::vector<std::string> &Preproc_Switches, bool Very_Verbose_Arg,
                const Prj::Processing_Flags &Flags) {
  // 1.
  Very_Verbose = Very_Verbose_Arg;
  Project_File = Project_File_Arg;

  // 2.
  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Prj::Initialize(nullptr);
  Prj::Tree::Initialize(Makeutl::Root_Environment, Flags);
  Prj::Env::Initialize_Default_Project_Path(Makeutl::Root_Environment.Project_Path,
                                            Sdefault::Target_Name(), "");
  if (Tree == nullptr)
    Tree = new Project_Node_Tree_Data;
  Prj::Tree::Initialize(Tree);

  // 3.
  Sources.Init();
  Source_Directories.Init();
  Source_Directory_Set.clear();

  // 4.
  Args.clear();
  Args.emplace_back("-c");
  Args.emplace_back("-zorvs");
  Args.emplace_back("-zorvu");
  Args.insert(Args.end(), Preproc_Switches.begin(), Preproc_Switches.end());
  Args.emplace_back("-x");
  Args.emplace_back("ada");
  Args.emplace_back();

  // 5.
  Path_Name.assign(File_Path);
  if (!Osint::File_Names_Case_Sensitive)
    Path_Name = Lower(Path_Name);
  Path_Last = static_cast<Int>(File_Path.size());
  Path_Name += Prj::Project_File_Extension;

  // 6.
  Directory_Last = 0;
  for (Int J = Path_Last; J >= 1; --J)
    if (Osint::Is_Directory_Separator(Path_Name[static_cast<std::size_t>(J - 1)])) {
      Directory_Last = J;
      break;
    }

  // 7.
  if (Project_File) {
    const std::string_view Ext = Prj::Project_File_Extension;
    const std::string_view Given(Path_Name.data(), static_cast<std::size_t>(Path_Last));
    if (Path_Last < 5 || !Given.ends_with(Ext))
      Path_Last += 4;
    const std::string Path(Path_Name.substr(0, static_cast<std::size_t>(Path_Last)));

    Output_Name = Lower(Path);
    Output_Name_Last = static_cast<Int>(Output_Name.size()) - 4;
    Check_Project_Name(Path, Output_Name.substr(static_cast<std::size_t>(Directory_Last),
                                                static_cast<std::size_t>(Output_Name_Last - Directory_Last)));

    // A name whose write would be refused (a link planted by another user
    // in a shared directory) is neither read nor backed up: refused now,
    // as the write would be.
    if (!Os::Output_Name_Allowed(Path))
      Fail("cannot create new" + Quoted(Path) + ": " + Os::Cause_Text(errno));

    // The existing project file is the one the user named, in the case
    // written: on a host whose file names are case-sensitive, the
    // lower-cased path names another file (or none), and the user's
    // declarations would be lost when the new file replaces theirs.
    if (Os::Is_Regular_File(Path.c_str())) {
      if (Opt::Verbose_Mode)
        Write_Line("Parsing already existing project file" + Quoted(Path));
      static const Prj::Tree::Package_List Packages_To_Check_By_Zorvname{"naming"};
      Project_Node = Prj::Part::Parse(Tree, Path, Prj::Part::Errout_Mode::Finalize_If_Error,
                                      &Packages_To_Check_By_Zorvname, true,
                                      Os::Get_Current_Dir(), false, Makeutl::Root_Environment,
                                      "", false);
      if (No(Project_Node))
        Fail("parsing of existing project file failed");
      const Prj::Project_Qualifier Q = Project_Qualifier_Of(Project_Node, Tree);
      if (Q == Prj::Project_Qualifier::Aggregate)
        Fail("aggregate projects are not supported");
      if (Q == Prj::Project_Qualifier::Aggregate_Library)
        Fail("aggregate library projects are not supported");
      Strip_Existing_Project();
    }

    if (Directory_Last > 0) {
      Output_Name.erase(0, static_cast<std::size_t>(Directory_Last));
      Output_Name_Last -= Directory_Last;
    }
    const std::string Project_Name = Output_Name.substr(0, static_cast<std::size_t>(Output_Name_Last));
    Output_Name_Id = Namet::Name_Find(Project_Name);

    Project_Naming_File_Name = Project_Name;
    Project_Naming_File_Name.append(Naming_File_Suffix).append(Ext);
    Project_Naming_Id = Namet::Name_Find(Project_Name + std::string(Naming_File_Suffix));
    Project_Naming_Last = Output_Name_Last + 11;

    Source_List_Path = Project_Name + std::string(Source_List_File_Suffix);
    Source_List_Last = Output_Name_Last + 16;

    Output_Name = Project_Name + std::string(Ext);
    Output_Name_Last += 4;

    if (!Opt::No_Backup)
      Make_Backup(Path);
  }

  // 8.
  const std::string Whole_Path = Path_Name.substr(0, static_cast<std::size_t>(Path_Last));
  Output_Path = Path_Name.substr(static_cast<std::size_t>(Directory_Last),
                                 static_cast<std::size_t>(Path_Last - Directory_Last));
  if (!Project_File && Names_No_Directory(Whole_Path)) {
    Output_Path = Whole_Path;
  } else if (Directory_Last != 0) {
    const std::string Dir = Path_Name.substr(0, static_cast<std::size_t>(Directory_Last));
    if (!Os::Change_Dir(Dir))
      Fail("unknown directory" + Quoted(Dir));
  }
}

// ===========================================================================
// Process

void Process(const std::vector<std::string> &Directories, const Regexp_List &Name_Patterns,
             const Regexp_List &Excluded_Patterns, const Regexp_List &Foreign_Patterns) {
  // 1.
  Processed_Directories.Init();
  Processed_Directory_Set.clear();
  Scanned_Directories.clear();
  Walked_Directories.clear();

  // 2.
  for (const std::string &Dir : Directories) {
    std::string Canonical = Dir;
    Osint::Canonical_Case_File_Name(Canonical);
    if (Source_Directory_Set.insert(Canonical).second)
      Source_Directories.Append(Canonical);

    std::string Dir_Name = Dir;
    bool Recursively = false;
    if (Dir_Name.size() >= 4 && Dir_Name.ends_with("/**")) {
      Dir_Name.resize(Dir_Name.size() - 3);
      Recursively = true;
    }
    Process_Directory(Dir_Name, Recursively, Name_Patterns, Excluded_Patterns, Foreign_Patterns);
  }
}

// ===========================================================================
// Finalize

void Write_A_String(std::string_view S) {
  Output_Text.append(S);
}

void Write_A_Char(char C) {
  Output_Text += C;
}

void Write_Eol() {
  Output_Text += '\n';
}

int Dup(int Fd) {
  return ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
}

void Dup2(int Old_Fd, int New_Fd) {
  (void)::dup2(Old_Fd, New_Fd);
}

namespace {

Project_Node_Id Literal_String(Name_Id Value) {
  const Project_Node_Id S = Default_Project_Node(Tree, N_Literal_String, Prj::Variable_Kind::Single);
  Set_String_Value_Of(S, Tree, Value);
  return S;
}

// An expression of one term holding Node.
Project_Node_Id Expression_Of_Node(Project_Node_Id Node, Prj::Variable_Kind Kind) {
  const Project_Node_Id Expr = Default_Project_Node(Tree, N_Expression, Kind);
  const Project_Node_Id Term = Default_Project_Node(Tree, N_Term, Kind);
  Set_First_Term(Expr, Tree, Term);
  Set_Current_Term(Term, Tree, Node);
  return Expr;
}

// Puts Node, in a new declarative item, in front of the items of Parent.
void Prepend_Item(Project_Node_Id Parent, Project_Node_Id Node) {
  const Project_Node_Id Item = Default_Project_Node(Tree, N_Declarative_Item);
  Set_Current_Item_Node(Item, Tree, Node);
  Set_Next_Declarative_Item(Item, Tree, First_Declarative_Item_Of(Parent, Tree));
  Set_First_Declarative_Item_Of(Parent, Tree, Item);
}

} // namespace

void Finalize() {
  // 1.
  if (Project_File && No(Project_Node)) {
    Project_Node = Default_Project_Node(Tree, N_Project);
    Set_Name_Of(Project_Node, Tree, Output_Name_Id);
    Set_Project_Declaration_Of(Project_Node, Tree, Default_Project_Node(Tree, N_Project_Declaration));
  }

  // 2.
  if (Opt::Verbose_Mode)
    Write_Line("Creating new file" + Quoted(Output_Path));
  // The old file is replaced only once the new one (and, for a project,
  // the other two) is complete.
  const std::string Whole_Path = Path_Name.substr(0, static_cast<std::size_t>(Path_Last));
  New_File Output_FD;
  Create_New(Output_FD, Output_Path, Whole_Path, "cannot create new" + Quoted(Whole_Path));
  Output_Text.clear();

  // 3.
  if (!Project_File) {
    for (Int J = 1; J <= Sources.Last(); ++J) {
      const Source &S = Sources[J];
      if (S.Unit_Name == Types::No_Name)
        continue;
      Write_A_String("pragma Source_File_Name");
      Write_Eol();
      Write_A_String("  (");
      Write_A_String(Namet::Get_Name_String(S.Unit_Name));
      Write_A_String(",");
      Write_Eol();
      Write_A_String(S.Spec ? "   Spec_File_Name =>" : "   Body_File_Name =>");
      Write_A_String(" \"");
      Write_A_String(Namet::Get_Name_String(S.File_Name));
      Write_A_String("\"");
      if (S.Index != 0) {
        Write_A_String(", Index =>");
        Write_A_String(" " + std::to_string(S.Index));
      }
      Write_A_String(");");
      Write_Eol();
    }
    Write_Or_Fail(Output_FD, Output_Text);
    Commit(Output_FD);
    return;
  }

  // 4.
  New_File Source_List_FD;
  Create_New(Source_List_FD, Source_List_Path, Source_List_Path,
             "cannot create file" + Quoted(Source_List_Path));

  // 5.
  if (Opt::Verbose_Mode)
    Write_Line("Naming project file name is" + Quoted(Project_Naming_File_Name));

  // 6.
  const Project_Node_Id Project_Naming_Node = Default_Project_Node(Tree, N_Project);
  Set_Name_Of(Project_Naming_Node, Tree, Project_Naming_Id);
  const Project_Node_Id Project_Naming_Decl = Default_Project_Node(Tree, N_Project_Declaration);
  Set_Project_Declaration_Of(Project_Naming_Node, Tree, Project_Naming_Decl);
  const Project_Node_Id Naming_Package = Default_Project_Node(Tree, N_Package_Declaration);
  Set_Name_Of(Naming_Package, Tree, Snames::Name_Naming);
  {
    const Project_Node_Id Item = Default_Project_Node(Tree, N_Declarative_Item);
    const Project_Node_Id Attr =
        Default_Project_Node(Tree, N_Attribute_Declaration, Prj::Variable_Kind::List);
    Set_Name_Of(Attr, Tree, Snames::Name_Source_Files);
    const Project_Node_Id List =
        Default_Project_Node(Tree, N_Literal_String_List, Prj::Variable_Kind::Undefined);
    Set_Expression_Of(Attr, Tree, Expression_Of_Node(List, Prj::Variable_Kind::List));
    Set_Current_Item_Node(Item, Tree, Attr);
    Set_First_Declarative_Item_Of(Project_Naming_Decl, Tree, Item);
    // The package follows the attribute, in an item of its own.
    const Project_Node_Id Package_Item = Default_Project_Node(Tree, N_Declarative_Item);
    Set_Current_Item_Node(Package_Item, Tree, Naming_Package);
    Set_Next_Declarative_Item(Item, Tree, Package_Item);
  }

  // 7.
  {
    bool Found = false;
    for (Project_Node_Id W = First_With_Clause_Of(Project_Node, Tree); Present(W);
         W = Next_With_Clause_Of(W, Tree))
      if (Name_Of(W, Tree) == Project_Naming_Id) {
        Found = true;
        break;
      }
    if (!Found) {
      constexpr Project_Node_Id Non_Empty_Node = 1;
      const Project_Node_Id W = Default_Project_Node(Tree, N_With_Clause);
      Set_Name_Of(W, Tree, Project_Naming_Id);
      Set_Project_Node_Of(W, Tree, Non_Empty_Node, false);
      Set_String_Value_Of(W, Tree, Namet::Name_Find(Project_Naming_File_Name));
      Set_Next_With_Clause_Of(W, Tree, First_With_Clause_Of(Project_Node, Tree));
      Set_First_With_Clause_Of(Project_Node, Tree, W);
    }
  }

  // 8.
  const Project_Node_Id Project_Declaration = Project_Declaration_Of(Project_Node, Tree);
  {
    const Project_Node_Id Renaming = Default_Project_Node(Tree, N_Package_Declaration);
    Set_Name_Of(Renaming, Tree, Snames::Name_Naming);
    Set_Project_Of_Renamed_Package_Of(Renaming, Tree, Project_Naming_Node);
    Tree->Project_Nodes[Renaming].Comments = Naming_Package_Comments;
    Prepend_Item(Project_Declaration, Renaming);

    const Project_Node_Id Dirs =
        Default_Project_Node(Tree, N_Attribute_Declaration, Prj::Variable_Kind::List);
    Set_Name_Of(Dirs, Tree, Snames::Name_Source_Dirs);
    const Project_Node_Id Source_Dirs_List =
        Default_Project_Node(Tree, N_Literal_String_List, Prj::Variable_Kind::List);
    Project_Node_Id Last_Expr = Empty_Node;
    for (Int J = 1; J <= Source_Directories.Last(); ++J) {
      const Project_Node_Id Expr = Expression_Of_Node(
          Literal_String(Namet::Name_Find(Source_Directories[J])), Prj::Variable_Kind::Single);
      if (No(Last_Expr))
        Set_First_Expression_In_List(Source_Dirs_List, Tree, Expr);
      else
        Set_Next_Expression_In_List(Last_Expr, Tree, Expr);
      Last_Expr = Expr;
    }
    Set_Expression_Of(Dirs, Tree, Expression_Of_Node(Source_Dirs_List, Prj::Variable_Kind::List));
    Tree->Project_Nodes[Dirs].Comments = Source_Dirs_Comments;
    Prepend_Item(Project_Declaration, Dirs);

    const Project_Node_Id List_File =
        Default_Project_Node(Tree, N_Attribute_Declaration, Prj::Variable_Kind::Single);
    Set_Name_Of(List_File, Tree, Snames::Name_Source_List_File);
    Set_Expression_Of(List_File, Tree,
                      Expression_Of_Node(Literal_String(Namet::Name_Find(Source_List_Path)),
                                         Prj::Variable_Kind::Single));
    Tree->Project_Nodes[List_File].Comments =
        Present(Source_List_File_Comments) ? Source_List_File_Comments : Source_Files_Comments;
    Prepend_Item(Project_Declaration, List_File);
  }

  // 9.
  std::string Source_List_Text;
  {
    Prj::Simple_HTable<File_Name_Type, bool, false> Source_Files;
    for (Int J = 1; J <= Sources.Last(); ++J) {
      const Source &S = Sources[J];
      if (!Source_Files.Get(S.File_Name)) {
        Source_Files.Set(S.File_Name, true);
        Source_List_Text += Namet::Get_Name_String(S.File_Name);
        Source_List_Text += '\n';
      }
      if (S.Unit_Name != Types::No_Name) {
        const Project_Node_Id Decl = Default_Project_Node(Tree, N_Attribute_Declaration);
        Set_Name_Of(Decl, Tree, S.Spec ? Snames::Name_Spec : Snames::Name_Body);
        Set_Associative_Array_Index_Of(
            Decl, Tree, Namet::Name_Find(Lower(Namet::Get_Name_String(S.Unit_Name))));
        const Project_Node_Id Str = Literal_String(S.File_Name);
        Set_Source_Index_Of(Str, Tree, S.Index);
        Set_Expression_Of(Decl, Tree, Expression_Of_Node(Str, Prj::Variable_Kind::Single));
        Prepend_Item(Naming_Package, Decl);
      }
    }
  }

  // 10.
  Write_Or_Fail(Source_List_FD, Source_List_Text);

  // 11.
  Output_Text.clear();
  Pretty_Print_To_Output(Project_Node, 79);
  const std::string Project_Text = std::move(Output_Text);

  // 12.
  if (Opt::Verbose_Mode)
    Write_Line("Creating new naming project file" + Quoted(Project_Naming_File_Name));
  New_File Naming_FD;
  Create_New(Naming_FD, Project_Naming_File_Name, Project_Naming_File_Name,
             "cannot create new" + Quoted(Project_Naming_File_Name));
  Output_Text.clear();
  Pretty_Print_To_Output(Project_Naming_Node, 255);
  Write_Or_Fail(Naming_FD, Output_Text);
  Write_Or_Fail(Output_FD, Project_Text);

  // Everything is written: the three files go in place.
  Commit(Source_List_FD);
  Commit(Naming_FD);
  Commit(Output_FD);
}

} // namespace Prj::Makr
