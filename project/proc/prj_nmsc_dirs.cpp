// Directories of a project: locating them, the expansion of directory and
// file patterns ("**" included), the object, exec and source directories,
// and the project files an aggregate project names.

#include "project/proc/prj_nmsc_internal.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/opt.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Directories

Int Compute_Directory_Last(std::string_view Dir) {
  // Gives the index of the last character to keep, so a caller takes that plus one characters. A
  // path that ends in two separators loses one: for "/a//" Last is 3 and the result is 2, which
  // keeps "/a/". An empty text gives -1, that is, nothing.
  const Int Last = static_cast<Int>(Dir.size()) - 1;
  if (Dir.size() >= 2 && Osint::Is_Directory_Separator(Dir[Dir.size() - 2]))
    return Last - 1;
  return Last;
}

namespace {

// Whether the text of "--subdirs=" may be put below a directory: one
// simple name, which can reach no other place than a subdirectory.
bool Subdirs_Acceptable(std::string_view S) {
  return !S.empty() && S.find('/') == std::string_view::npos && S != "." && S != "..";
}

// Whether a path formed by joining names fits the name table. One that
// does not is longer than any path the system opens: it names nothing.
bool Fits_As_Name(std::string_view Path) {
  return Path.size() <= static_cast<size_t>(Namet::Name_Buffer_Max);
}

} // namespace

// Create has two uses: empty text means that nothing is created and --subdirs= is not applied,
// while any other text allows both and is also the word used in the messages. On return Dir_Exists
// tells whether the directory is there. Path is filled for an existing directory, and for a
// missing one only if Must_Exist is false.
void Locate_Directory(Project_Id Project, File_Name_Type Name, Path_Information &Path,
                      bool &Dir_Exists, Tree_Processing_Data &Data, std::string_view Create,
                      Source_Ptr Location, bool Must_Exist, bool Externally_Built) {
  const std::string The_Parent = Str(Project->Directory.Display_Name);
  const std::string Parent = The_Parent.substr(
      0, static_cast<size_t>(Compute_Directory_Last(The_Parent) + 1));
  std::string The_Name = Str(Name);
  const bool Use_Subdirs = !Create.empty() && Subdirs != nullptr;
  bool With_Subdirs = false;
  if (Use_Subdirs) {
    if (Subdirs_Acceptable(*Subdirs)) {
      // Adds the separator only where the name lacks one: "obj" with the subdirectory "debug"
      // gives "obj/debug", and so does "obj/".
      if (The_Name.empty() || The_Name.back() != '/')
        The_Name += '/';
      The_Name += *Subdirs;
      With_Subdirs = true;
    } else if (!Subdirs_Refusal_Reported) {
      // The flag outlives the call, so the refusal is reported once and not for each directory
      // located. The search then goes on with the name as declared, without a subdirectory.
      Subdirs_Refusal_Reported = true;
      Set_Msg_String(*Subdirs);
      Error(Data, "invalid subdirectory name ~ for --subdirs=: it must be a simple name", Location,
            Project);
    }
  }
  if (High())
    Debug_Output("Locate_Directory (\"" + The_Name + "\", in \"" + Parent + "\")");
  // Both results are reset before anything can fail, so the return further down for a path that is
  // too long leaves no stale value. What the caller had in Path before the call is lost.
  Path = No_Path_Information;
  Dir_Exists = false;

  // An absolute name stands alone; any other is taken relative to the directory of the project.
  std::string Full_Path = Os::Is_Absolute_Path(The_Name) ? The_Name : Parent + The_Name;
  // Creation needs a reason, either the setup of projects or a subdirectory in use, as well as a
  // word in Create and a directory that is not there yet.
  if ((Opt::Setup_Projects || With_Subdirs) && !Create.empty() &&
      !Os::Is_Directory(Full_Path.c_str())) {
    if (!Externally_Built) {
      // With an error code the library reports a failure instead of throwing. The directory test
      // that follows has the last word, and a failure is reported as an error of the project
      // before the code goes on with Dir_Exists false.
      std::error_code Ec;
      std::filesystem::create_directories(Full_Path, Ec);
      if (!Ec && Os::Is_Directory(Full_Path.c_str())) {
        if (!Opt::Quiet_Output)
          Output::Write_Line(std::string(Create) + " directory \"" + Full_Path +
                             "\" created for project " + Str(Project->Name));
      } else {
        Set_Msg_String(Full_Path);
        Error(Data, "could not create " + std::string(Create) + " directory ~", Location, Project);
      }
    } else {
      // Nothing is created for an externally built project. The name is taken again without the
      // subdirectory, so the directory as declared is used if the one for --subdirs= is missing.
      const std::string Plain = Str(Name);
      Full_Path = Os::Is_Absolute_Path(Plain) ? Plain : Parent + Plain;
    }
  }
  Dir_Exists = Os::Is_Directory(Full_Path.c_str());
  if (Dir_Exists || !Must_Exist) {
    // Two forms are kept. The display form does not follow links; the canonical form follows them
    // if the option says so and is then put in canonical case, which makes it the one to compare.
    // Both end in a separator, and Subdirectory_Matches relies on that when it joins a file name
    // to a directory.
    const std::string Normed = Os::Normalize_Pathname(Full_Path, Parent, false);
    std::string Canonical_Path =
        Os::Normalize_Pathname(Normed, Parent, Opt::Follow_Links_For_Dirs);
    Osint::Canonical_Case_File_Name(Canonical_Path);
    std::string Display = With_Separator(Normed);
    std::string Canonical_Dir = With_Separator(Canonical_Path);
    // A directory name that fits the name table alone may not once joined
    // to the project's directory: it is then a directory that does not
    // exist, which the caller reports as such, and it has no path.
    if (!Fits_As_Name(Display) || !Fits_As_Name(Canonical_Dir)) {
      Dir_Exists = false;
      return;
    }
    Path.Display_Name = N(Display);
    Path.Name = N(Canonical_Dir);
  }
}

namespace {

// Decides what Found receives: the files that match the last component, or the directories
// themselves.
enum class Search_Type { Search_Files, Search_Directories };

using Found_Routine = void (*)(const Path_Information &Path, Nat Rank, void *State);

// The expansion of directory and file patterns: "D" names one directory,
// "D/**" the whole tree below D; in file-search mode the last component is
// a glob over the names of the directory (or tree).
struct Dir_Closer {
  // Lets a unique_ptr own the stream, so that it is closed on each way out of the loop body in
  // Recursive_Find_Dirs, the continue statements included.
  void operator()(DIR *D) const { ::closedir(D); }
};

// Find_Source_Dirs takes a list of patterns and gives each to Find_Pattern, which splits it and
// locates its directory. From there Recursive_Find_Dirs walks a tree, or Subdirectory_Matches
// handles the one directory. Results leave through Found, called with State, which the expander
// passes on without looking at it.
struct Pattern_Expander {
  Project_Id Project;
  Tree_Processing_Data &Data;
  Search_Type Search_For;
  bool Resolve_Links;
  std::vector<std::string> Ignore; // canonical simple names
  Found_Routine Found;
  void *State;

  Pattern_Expander(Project_Id Project, Tree_Processing_Data &Data, Search_Type Search_For,
                   bool Resolve_Links, Found_Routine Found, void *State)
      : Project(Project), Data(Data), Search_For(Search_For), Resolve_Links(Resolve_Links),
        Found(Found), State(State) {}

  // The last component of the current pattern, set by Find_Pattern in file-search mode. It stays
  // empty when directories are searched, where nothing reads it.
  std::string Glob;
  // Directories walked: by name, and by device and inode so that every
  // real directory is walked once, whatever link leads to it.
  std::unordered_set<Name_Id> Recursive_Dirs;
  std::set<std::pair<dev_t, ino_t>> Real_Dirs;

  // Matches file names the way the platform compares them: where case does not count, "*.ADA" also
  // finds "x.ada".
  int Fnmatch_Flags() const { return Osint::File_Names_Case_Sensitive ? 0 : FNM_CASEFOLD; }

  // Returns whether anything was handed to Found. A directory search hands over the directory
  // itself and so succeeds every time; a file search succeeds if at least one name matched.
  bool Subdirectory_Matches(const Path_Information &Path, Nat Rank) {
    if (Search_For == Search_Type::Search_Directories) {
      Found(Path, Rank, State);
      return true;
    }
    const std::string Dir = Str(Path.Display_Name);
    DIR *D = ::opendir(Dir.c_str());
    if (D == nullptr)
      return false;
    bool Matched = false;
    // The names are collected first and handed over once the stream is closed, so Found never runs
    // while this directory is being read.
    std::vector<std::string> Names;
    while (struct dirent *E = ::readdir(D)) {
      const std::string_view Entry = E->d_name;
      // Needed for a glob such as "*": without a flag for leading periods, fnmatch lets it match
      // these two entries as well.
      if (Entry == "." || Entry == "..")
        continue;
      if (::fnmatch(Glob.c_str(), E->d_name, Fnmatch_Flags()) == 0)
        Names.emplace_back(Entry);
    }
    ::closedir(D);
    for (const std::string &Entry : Names) {
      const std::string Display = Dir + Entry;
      // A path too long for the name table is passed over without a message and does not count as
      // a match.
      if (!Fits_As_Name(Display))
        continue;
      Found(Path_Information{N(Canonical(Display)), N(Display)}, Rank, State);
      Matched = true;
    }
    return Matched;
  }

  // Depth first, each directory before its subdirectories, entries in the
  // order the platform gives them; iterative, so that no depth of tree
  // costs native stack.
  bool Recursive_Find_Dirs(const Path_Information &Root, Nat Rank) {
    // True once any directory of the tree gave a match, even if others gave none.
    bool Success = false;
    std::vector<Path_Information> Stack{Root};
    std::vector<Path_Information> Children;
    while (!Stack.empty()) {
      const Path_Information Path = Stack.back();
      Stack.pop_back();
      const std::string Dir = Str(Path.Display_Name);
      Debug_Output("looking for subdirs of ", Path.Display_Name);
      // The test by name comes first, as it costs no access to the file system. The device and
      // inode test below catches the same directory reached under another name, which also ends a
      // cycle of links.
      if (!Recursive_Dirs.insert(Path.Name).second)
        continue;
      // The device and inode of the directory opened, else of the path.
      const std::unique_ptr<DIR, Dir_Closer> D(::opendir(Dir.c_str()));
      struct stat St;
      // A directory that cannot be examined is not dropped here: if the call fails, the second
      // test is skipped and the walk goes on with the name alone.
      if ((D != nullptr ? ::fstat(::dirfd(D.get()), &St) : ::stat(Dir.c_str(), &St)) == 0 &&
          !Real_Dirs.insert({St.st_dev, St.st_ino}).second)
        continue;
      // The call stands on the left of || for a reason: the other way round, the first success
      // would keep it from running for the directories after it. It also comes before the test of
      // D, so a directory search reports a directory that cannot be opened.
      Success = Subdirectory_Matches(Path, Rank) || Success;
      if (D == nullptr)
        continue;
      Children.clear();
      // The entries are being read here anyway, so with the cache on, those that are not
      // directories are recorded for later use. A file search does not do this.
      const bool Keep_Listing =
          Listing_Cache_On && Search_For == Search_Type::Search_Directories;
      Directory_Listing Listing;
      std::string Sub;
      while (struct dirent *E = ::readdir(D.get())) {
        const std::string_view Entry = E->d_name;
        if (Entry == "." || Entry == "..")
          continue;
        // The path of an entry is formed only for a directory, or for an
        // entry whose type the platform does not give.
        const bool Known_Not_Dir = E->d_type == DT_REG || E->d_type == DT_FIFO ||
                                   E->d_type == DT_SOCK || E->d_type == DT_CHR ||
                                   E->d_type == DT_BLK;
        if (!Known_Not_Dir) {
          // With links followed, the child is known by the path it resolves to, otherwise by the
          // path it was reached through. Both get the trailing separator that directory paths
          // carry here.
          if (Resolve_Links)
            Sub = Os::Normalize_Pathname(Entry, Dir, true) + '/';
          else
            Sub.assign(Dir).append(Entry).append(1, '/');
        }
        // Sub is reused from entry to entry and still holds an older path when Known_Not_Dir is
        // true; the order of the tests keeps that path from being looked at.
        const bool Is_Dir = !Known_Not_Dir && Fits_As_Name(Sub) &&
                            (E->d_type == DT_DIR || Os::Is_Directory(Sub.c_str()));
        if (!Is_Dir) {
          if (Keep_Listing)
            Listing.Add(Entry, E->d_type);
          continue;
        }
        // Compares the simple name, so an ignored name is skipped at any depth, together with all
        // that lies below it. The root of the walk is not tested.
        if (!Ignore.empty()) {
          const std::string Simple = Canonical(Entry);
          if (std::find(Ignore.begin(), Ignore.end(), Simple) != Ignore.end())
            continue;
        }
        Children.push_back(Path_Information{N(Canonical(Sub)), N(Sub)});
      }
      if (Keep_Listing)
        Listing_Cache[Path.Display_Name] = std::move(Listing);
      // Pushed in reverse, because the stack gives back the last one first: for children a and b,
      // b goes in before a, and a with its whole tree is walked before b.
      Stack.insert(Stack.end(), Children.rbegin(), Children.rend());
    }
    return Success;
  }

  void Find_Pattern(Name_Id Pattern_Id, Nat Rank, Source_Ptr Location) {
    const std::string Pattern = Str(Pattern_Id);
    // The index of the last character of the directory part. -1 stands for an empty part, which
    // means the directory of the project.
    Int Pattern_End = static_cast<Int>(Pattern.size()) - 1;
    Debug_Increase_Indent("Find_Pattern", Pattern_Id);
    if (Search_For == Search_Type::Search_Files) {
      const size_t Sep = Pattern.rfind('/');
      Pattern_End = Sep == std::string::npos ? -1 : static_cast<Int>(Sep);
      // True for a pattern that ends in a separator, such as "src/", and also for an empty one,
      // where both sides are -1. Neither has a last component to match.
      if (Pattern_End == static_cast<Int>(Pattern.size()) - 1) {
        Err_Vars::Error_Msg_File_1 = Pattern_Id;
        Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files,
                         "Missing file name or pattern in {", Location, Project);
        Debug_Decrease_Indent();
        return;
      }
      Glob = Pattern.substr(static_cast<size_t>(Pattern_End + 1));
      if (High())
        Debug_Output("file_pattern=" + Glob +
                     " dir_pattern=" + Pattern.substr(0, static_cast<size_t>(Pattern_End + 1)));
      // Drops the separator after the directory, except at index 0: for "/x.prj" it is the root
      // itself and must stay.
      if (Pattern_End > 0)
        --Pattern_End;
    }
    std::string Dir_Part = Pattern.substr(0, static_cast<size_t>(Pattern_End + 1));
    // "**" counts only as a whole component, alone or after a separator. In "a**" it is part of an
    // ordinary name, and no tree is walked.
    const bool Recursive =
        Dir_Part.size() >= 2 && Dir_Part.compare(Dir_Part.size() - 2, 2, "**") == 0 &&
        (Dir_Part.size() == 2 || Osint::Is_Directory_Separator(Dir_Part[Dir_Part.size() - 3]));
    if (Recursive) {
      Pattern_End -= 2;
      if (Pattern_End > 0)
        --Pattern_End;
      Dir_Part = Pattern.substr(0, static_cast<size_t>(Pattern_End + 1));
    }
    const File_Name_Type Dir = N(Dir_Part);
    Path_Information Path;
    bool Dir_Exists;
    // The empty Create keeps a search from creating directories or applying --subdirs=. With
    // Must_Exist false, a missing directory still gets a path, which the code below needs when its
    // absence is not an error.
    Locate_Directory(Project, Dir, Path, Dir_Exists, Data, "", No_Location, false, false);
    if (!Dir_Exists) {
      Err_Vars::Error_Msg_File_1 = Dir;
      Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files, "{ is not a valid directory",
                       Location, Project);
      // Unless the flags make this an error, the expansion goes on, and a directory search still
      // hands the missing directory to Found.
      if (Data.Flags.Missing_Source_Files == Error_Warning::Error) {
        Debug_Decrease_Indent("done Find_Pattern");
        return;
      }
    }
    // A directory without a path (too long for one) holds nothing.
    const bool Success = Path.Name != No_Path && (Recursive ? Recursive_Find_Dirs(Path, Rank)
                                                           : Subdirectory_Matches(Path, Rank));
    // Only a file search reports an empty result; in a directory search the missing directory has
    // been dealt with above.
    if (Search_For == Search_Type::Search_Files && !Success) {
      Err_Vars::Error_Msg_File_1 = Pattern_Id;
      Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files, "file { not found", Location,
                       Project);
    }
    Debug_Decrease_Indent("done Find_Pattern");
  }

  void Find_Source_Dirs(String_List_Id Patterns) {
    const Shared_Project_Tree_Data *Shared = Shared_Of(Data);
    Nat Rank = 1;
    for (String_List_Id Id = Patterns; Id != Nil_String; Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      Find_Pattern(Elem.Value, Rank, Elem.Location);
      ++Rank;
    }
    // The record of visited directories spans all the patterns of the list, so overlapping trees
    // are walked once, under the first pattern that reaches them. It is cleared here so that
    // another list starts afresh.
    Recursive_Dirs.clear();
    Real_Dirs.clear();
  }
};

// The source directories of one project while Get_Directories forms them:
// kept in order with an index by canonical name, and written to the
// project's lists once, at the end.
struct Source_Dir_List {
  // A removed entry is marked and stays where it is: Position holds indices into Entries, and
  // taking an element out would shift those after it.
  struct Entry {
    Path_Information Path;
    Nat Rank;
    bool Removed;
  };
  std::vector<Entry> Entries;
  // Holds the entries in force only; a removed directory leaves it at once.
  std::unordered_map<Path_Name_Type, size_t> Position;
  // Selects what Add_To_Or_Remove does with a directory, so it must be set before the expansion
  // that feeds the list begins.
  bool Remove_Source_Dirs = false;

  // Static and with an untyped State so that it fits Found_Routine; State must point to a
  // Source_Dir_List.
  static void Add_To_Or_Remove(const Path_Information &Path, Nat Rank, void *State) {
    auto &L = *static_cast<Source_Dir_List *>(State);
    auto It = L.Position.find(Path.Name);
    if (!L.Remove_Source_Dirs) {
      // A directory found again keeps its first place and its first rank.
      if (It != L.Position.end())
        return;
      Debug_Output("adding source dir=", Path.Display_Name);
      L.Position.emplace(Path.Name, L.Entries.size());
      L.Entries.push_back({Path, Rank, false});
    } else if (It != L.Position.end()) {
      // A directory that is not in the list is ignored when removing, so an exclusion may cover
      // more than was added.
      L.Entries[It->second].Removed = true;
      L.Position.erase(It);
    }
  }

  // Builds two parallel lists, where the rank at a given position belongs to the directory at the
  // same position. If no entry is left, both stay empty.
  void Store(Project_Id Project, Shared_Project_Tree_Data *Shared) {
    String_List_Id Last_Source_Dir = Nil_String;
    Number_List_Index Last_Src_Dir_Rank = No_Number_List;
    Project->Source_Dirs = Nil_String;
    Project->Source_Dir_Ranks = No_Number_List;
    for (const Entry &E : Entries) {
      if (E.Removed)
        continue;
      Shared->String_Elements.Append(
          {E.Path.Name, 0, E.Path.Display_Name, No_Location, false, Nil_String});
      // Append puts the element at the end of its table, so Last gives its index. The links are
      // made through these indices and not through references, which growth of the table could
      // invalidate.
      const String_List_Id S = Shared->String_Elements.Last();
      Shared->Number_Lists.Append({E.Rank, No_Number_List});
      const Number_List_Index R = Shared->Number_Lists.Last();
      if (Last_Source_Dir == Nil_String) {
        Project->Source_Dirs = S;
        Project->Source_Dir_Ranks = R;
      } else {
        Shared->String_Elements[Last_Source_Dir].Next = S;
        Shared->Number_Lists[Last_Src_Dir_Rank].Next = R;
      }
      Last_Source_Dir = S;
      Last_Src_Dir_Rank = R;
    }
  }
};

} // namespace

// The steps build on each other: the object directory is settled first because it is the default
// for the exec directory, and the source directories are gathered, then reduced by the excluded
// ones, and stored last.
void Get_Directories(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Object_Dir = Attribute(Project, "object_dir", Shared);
  const Variable_Value Exec_Dir = Attribute(Project, "exec_dir", Shared);
  const Variable_Value Source_Dirs = Attribute(Project, "source_dirs", Shared);
  const Variable_Value Ignore_Source_Sub_Dirs =
      Attribute(Project, "ignore_source_sub_dirs", Shared);
  const Variable_Value Excluded_Source_Dirs = Attribute(Project, "excluded_source_dirs", Shared);
  const Variable_Value Source_Files = Attribute(Project, "source_files", Shared);
  const Variable_Value Languages = Attribute(Project, "languages", Shared);

  auto Declared_Empty = [](const Variable_Value &V) {
    return Declared(V) && V.Values == Nil_String;
  };
  // An empty list for the source files, the source directories or the languages is enough to leave
  // a project without sources. This does not hold for a project that extends another, for which
  // the lists alone do not settle the matter.
  const bool No_Sources =
      Project->Qualifier == Project_Qualifier::Abstract_Project ||
      (Project->Extends == No_Project &&
       (Declared_Empty(Source_Files) || Declared_Empty(Source_Dirs) || Declared_Empty(Languages)));

  Debug_Output("starting to look for directories");
  // The default without Object_Dir is the directory of the project itself, or none if there are no
  // sources.
  Project->Object_Directory = No_Sources ? No_Path_Information : Project->Directory;

  bool Dir_Exists;
  if (Declared(Object_Dir)) {
    if (Str(Object_Dir.Value).empty()) {
      Error(Data, "Object_Dir cannot be empty", Object_Dir.Location, Project);
    } else if (Opt::Setup_Projects && No_Sources && Project->Extends == No_Project) {
      // The empty Create keeps the setup of projects from making an object directory for a project
      // that has no sources to compile.
      Locate_Directory(Project, Object_Dir.Value, Project->Object_Directory, Dir_Exists, Data, "",
                       Object_Dir.Location, false, Project->Externally_Built);
    } else {
      // Must_Exist is false, so a missing object directory still gets its path, and whether its
      // absence is reported is decided just below.
      Locate_Directory(Project, Object_Dir.Value, Project->Object_Directory, Dir_Exists, Data,
                       "object", Object_Dir.Location, false, Project->Externally_Built);
      if (!Dir_Exists && !Project->Externally_Built && Opt::Directories_Must_Exist_In_Projects) {
        Err_Vars::Error_Msg_File_1 = Object_Dir.Value;
        Error_Or_Warning(Data.Flags, Data.Flags.Require_Obj_Dirs, "object directory { not found",
                         Project->Location, Project);
      }
    }
  } else if (!No_Sources && Subdirs != nullptr) {
    // Without Object_Dir, --subdirs= applies to the directory of the project: "." with "debug"
    // gives its subdirectory "debug", created if need be.
    Locate_Directory(Project, N("."), Project->Object_Directory, Dir_Exists, Data, "object",
                     Object_Dir.Location, true, Project->Externally_Built);
  }
  if (High()) {
    if (Is_None(Project->Object_Directory))
      Debug_Output("no object directory");
    else
      Write_Attr("Object directory", Str(Project->Object_Directory.Display_Name));
  }

  // Must follow the whole treatment of the object directory, whose result it copies. A declared
  // Exec_Dir replaces it below; an empty one is reported and leaves the copy in place.
  Project->Exec_Directory = Project->Object_Directory;
  if (Declared(Exec_Dir)) {
    if (Str(Exec_Dir.Value).empty()) {
      Error(Data, "Exec_Dir cannot be empty", Exec_Dir.Location, Project);
    } else if (Opt::Setup_Projects && No_Sources && Project->Extends == No_Project) {
      Locate_Directory(Project, Exec_Dir.Value, Project->Exec_Directory, Dir_Exists, Data, "",
                       Exec_Dir.Location, true, Project->Externally_Built);
    } else {
      // Unlike the object directory, this one must exist to get a path, so a missing one leaves
      // the project with no exec directory.
      Locate_Directory(Project, Exec_Dir.Value, Project->Exec_Directory, Dir_Exists, Data, "exec",
                       Exec_Dir.Location, true, Project->Externally_Built);
      if (!Dir_Exists) {
        if (Opt::Directories_Must_Exist_In_Projects) {
          Err_Vars::Error_Msg_File_1 = Exec_Dir.Value;
          Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files,
                           "exec directory { not found", Project->Location, Project);
        } else {
          Project->Exec_Directory = No_Path_Information;
        }
      }
    }
  }
  if (High()) {
    if (Is_None(Project->Exec_Directory))
      Debug_Output("no exec directory");
    else
      Debug_Output("exec directory: ", Project->Exec_Directory.Display_Name);
  }

  Debug_Output("starting to look for source directories");
  Source_Dir_List List;
  // Making an expander also switches List between adding and removing, so each one must be run
  // before the next is made. Each starts with an empty record of visited directories, and
  // therefore the exclusion can walk trees that the first pass has already seen.
  auto Expander = [&](bool Removing, String_List_Id Ignore) {
    Pattern_Expander E(Project, Data, Search_Type::Search_Directories, Opt::Follow_Links_For_Dirs,
                       &Source_Dir_List::Add_To_Or_Remove, &List);
    for (String_List_Id Id = Ignore; Id != Nil_String; Id = Shared->String_Elements[Id].Next)
      E.Ignore.push_back(Canonical(Str(Shared->String_Elements[Id].Value)));
    List.Remove_Source_Dirs = Removing;
    return E;
  };
  // With an empty list of source files, no directory is searched and the list of source
  // directories stays empty, whatever Source_Dirs says.
  if (Declared_Empty(Source_Files)) {
    if (Project->Qualifier == Project_Qualifier::Standard)
      Error(Data, "a standard project cannot have no sources", Source_Files.Location, Project);
  } else if (!Declared(Source_Dirs)) {
    // Without Source_Dirs the directory of the project is its one source directory, with rank 1 as
    // if it came from a first pattern.
    Source_Dir_List::Add_To_Or_Remove(Project->Directory, 1, &List);
  } else {
    Expander(false, Ignore_Source_Sub_Dirs.Values).Find_Source_Dirs(Source_Dirs.Values);
    if (List.Entries.empty() && Project->Qualifier == Project_Qualifier::Standard)
      Error(Data, "a standard project cannot have no source directories", Source_Dirs.Location,
            Project);
  }
  // Comes after the adding, since removal can only strike directories already listed. No names are
  // ignored in this pass, so an excluded tree is walked in full.
  if (Declared(Excluded_Source_Dirs) && Excluded_Source_Dirs.Values != Nil_String)
    Expander(true, Nil_String).Find_Source_Dirs(Excluded_Source_Dirs.Values);

  Debug_Output("putting source directories in canonical cases");
  // Position still has the names as they were found, so this step has to come after the last
  // lookup in it.
  for (Source_Dir_List::Entry &E : List.Entries)
    if (E.Path.Name != No_Name)
      E.Path.Name = Canonical_Case_File_Name(E.Path.Name);
  List.Store(Project, Shared);
}

void Process_Aggregated_Projects(Project_Tree_Ref Tree, Project_Id Project,
                                 Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                                 const Processing_Flags &Flags) {
  // A call for no project or for one that is not an aggregate is an error of the caller, not of
  // the project text, so it throws instead of reporting through Data.
  if (Project == No_Project || !Is_Aggregate_Qualifier(Project->Qualifier))
    throw std::logic_error("Process_Aggregated_Projects: not an aggregate project");
  Tree_Processing_Data Data;
  Initialize(Data, Tree, Node_Tree, Flags);
  const Variable_Value Project_Files = Attribute(Project, "project_files", Shared_Of(Data));
  if (!Declared(Project_Files)) {
    Err_Vars::Error_Msg_Name_1 = N("project_files");
    Error(Data, "Attribute %% must be specified in aggregate project", Project->Location, Project);
    // Returns before the old list is freed, so a project without the attribute keeps the list it
    // had.
    return;
  }
  // The list is emptied first because the callback below adds to it; a second call then replaces
  // the earlier result and does not pile up on it.
  Free(Project->Aggregated_Projects);
  Project->Aggregated_Projects = nullptr;
  Pattern_Expander E(
      Project, Data, Search_Type::Search_Files, Opt::Follow_Links_For_Files,
      [](const Path_Information &Path, Nat, void *State) {
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // Found_Routine; the project comes in through State.
        auto P = static_cast<Project_Id>(State);
        // A pattern such as "*.prj" in the directory of the aggregate also matches its own project
        // file, which would make it a member of itself. The comparison uses the canonical names.
        if (Path.Name == P->Path.Name) {
          Debug_Output("pattern returned the aggregate itself, ignored");
          return;
        }
        Debug_Output("aggregates: ", Path.Display_Name);
        Add_Aggregated_Project(P, Path.Name);
      },
      Project);
  // The routine named for source directories serves here too: the mode given to the expander makes
  // it look for files, and the ranks it counts are ignored by the callback.
  E.Find_Source_Dirs(Project_Files.Values);
}

} // namespace Prj::Nmsc
