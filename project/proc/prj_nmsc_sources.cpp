// The source files of a project: the names listed, excluded and found in
// the source directories, the source info file, and the checks of missing
// sources and of shared object files.

#include "project/proc/prj_nmsc_internal.hpp"

#include <dirent.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/opt.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/model/prj_com.hpp"
#include "project/proc/prj_source_info.hpp"
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Excluded, removed and missing sources

std::string No_Space_Img(Nat N) { return std::to_string(N); }

namespace {

// Reads the name lines of a list file: empty lines and comment lines
// ("--" and more) are skipped; Action (name, line number) for the others.
template <typename F> bool Read_List_File(const std::string &Path, F &&Action) {
  Util::Text_File File = nullptr;
  Util::Open(File, Path);
  if (!Util::Is_Valid(File))
    return false;
  Nat Line_Number = 0;
  std::string Line;
  while (!Util::End_Of_File(File)) {
    Util::Get_Line(File, Line);
    ++Line_Number;
    // The size test guards the second character. A line holding a single dash is a name, and so is
    // one with a space before the dashes.
    if (Line.empty() || (Line.size() >= 2 && Line[0] == '-' && Line[1] == '-'))
      continue;
    Action(Line, Line_Number);
  }
  Util::Close(File);
  return true;
}

} // namespace

// Fills Project.Excluded from one origin: Excluded_Source_Files, failing that
// Locally_Removed_Files, failing that the list file. When an attribute and the list file are both
// declared, a message is given and the list file is not read.
void Find_Excluded_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Project_Id P = Project.Project;
  const Variable_Value Excluded_Source_List_File =
      Attribute(P, "excluded_source_list_file", Shared);
  Variable_Value Excluded_Sources = Attribute(P, "excluded_source_files", Shared);
  bool Old_Name = false;
  if (!Declared(Excluded_Sources)) {
    Excluded_Sources = Attribute(P, "locally_removed_files", Shared);
    Old_Name = true;
  }
  if (Declared(Excluded_Sources)) {
    if (Declared(Excluded_Source_List_File))
      Error(Data,
            Old_Name ? "?both attributes Locally_Removed_Files and Excluded_Source_List_File are "
                       "present"
                     : "?both attributes Excluded_Source_Files and Excluded_Source_List_File are "
                       "present",
            Excluded_Source_List_File.Location, P);
    for (String_List_Id Id = Excluded_Sources.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      const File_Name_Type Name = Canonical_Case_File_Name(Elem.Value);
      const Source_Ptr Loc =
          Elem.Location == No_Location ? Excluded_Sources.Location : Elem.Location;
      Project.Excluded.Set(Name, {Name, No_File, 0, false, Loc});
    }
  } else if (Declared(Excluded_Source_List_File)) {
    const Source_Ptr Loc = Excluded_Source_List_File.Location;
    const std::string Path = Path_Name_Of(Excluded_Source_List_File.Value, P->Directory.Name);
    // An empty path means that the name led to no file; a false result from Read_List_File means
    // that the file could not be opened. The two cases have their own messages.
    if (Path.empty()) {
      Err_Vars::Error_Msg_File_1 = Excluded_Source_List_File.Value;
      Error(Data, "file with excluded sources { does not exist", Loc, P);
    } else if (!Read_List_File(Path, [&](const std::string &Line, Nat Line_Number) {
                 const File_Name_Type Name = N(Canonical(Line));
                 if (Has_Directory_Separator(Line)) {
                   Err_Vars::Error_Msg_File_1 = Name;
                   Error(Data, "file name cannot include directory information ({)", Loc, P);
                 }
                 Project.Excluded.Set(
                     Name, {Name, Excluded_Source_List_File.Value, Line_Number, false, Loc});
               })) {
      Error(Data, "file does not exist", Loc, P);
    }
  }
}

void Report_No_Sources(Project_Id Project, std::string_view Lang_Name,
                       const Tree_Processing_Data &Data, Source_Ptr Location, bool Continuation) {
  if (Data.Flags.When_No_Sources == Error_Warning::Silent)
    return;
  // Set anew for this report, so that a value left by an earlier message does not decide between
  // warning and error.
  Err_Vars::Error_Msg_Warn = Data.Flags.When_No_Sources == Error_Warning::Warning;
  Error(Data,
        std::string(Continuation ? "\\" : "") + "<there are no " + std::string(Lang_Name) +
            " sources in this project",
        Location, Project);
}

namespace {

// Flags the registered sources that the exclusions name, first in the project and then in those it
// extends, and takes each matched name out of Project.Excluded. Names still there that no
// directory search met are reported as errors. It must therefore run after Find_Sources.
void Mark_Excluded_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  const Project_Id P = Project.Project;
  if (!Project.Excluded.Is_Empty()) {
    for (Project_Id X = P; X != No_Project && !Project.Excluded.Is_Empty(); X = X->Extends)
      for (Source_Iterator It = For_Each_Source(Data.Tree, X); Element(It) != No_Source;
           Next(It)) {
        const Source_Id S = Element(It);
        if (S->Project != X)
          continue;
        const File_Found Excluded = Project.Excluded.Get(S->File);
        if (Excluded.File == No_File)
          continue;
        S->In_Interfaces = false;
        S->Locally_Removed = true;
        // A source of an extended project is marked as removed but not as suppressed, since it
        // belongs to X and not to the project that excludes it.
        if (X == P)
          S->Suppressed = true;
        if (High())
          Direct_Line("removing file " + Str(Excluded.File) + " " + Str(X->Name));
        Project.Excluded.Remove(S->File);
      }
  }
  std::vector<File_Found> Not_Found;
  Project.Excluded.Iterate([&](File_Name_Type, const File_Found &E) {
    // Check_Batch sets Found on meeting the file in a source directory. A file that exists but did
    // not become a source is thus not reported as unknown.
    if (!E.Found)
      Not_Found.push_back(E);
  });
  for (const File_Found &E : Not_Found) {
    // The look-up does not change the outcome, which is an error either way. It picks the wording,
    // so that the user learns whether the file is unknown or belongs to an imported project.
    const bool Imported = Find_Source(Data.Tree, P, true, false, E.File, 0) != No_Source;
    std::string Msg;
    if (E.Excl_File != No_File)
      Msg = "in " + Str(E.Excl_File) + ":" + No_Space_Img(E.Excl_Line) + ": ";
    Msg += Imported ? "cannot remove a source from an imported project: {" : "unknown file {";
    Err_Vars::Error_Msg_File_1 = E.File;
    Error(Data, Msg, E.Location, P);
  }
}

// Reports the languages for which the project has no source. An extending project is passed over,
// as it may inherit its sources, and so is one built externally.
void Check_Missing_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  const Project_Id P = Project.Project;
  if (P->Externally_Built || P->Extends != No_Project)
    return;
  bool Continuation = false;
  for (Language_Ptr L = P->Languages; L != No_Language_Index; L = L->Next) {
    // A language whose own list holds a source is settled without a walk. Ada must have sources in
    // any case, other languages when the flag asks for it.
    if (L->First_Source != No_Source ||
        !(Data.Flags.Require_Sources_Other_Lang || Str(L->Name) == "ada"))
      continue;
    bool Has_Source = false;
    for (Source_Iterator It = For_Each_Source(Data.Tree, P); Element(It) != No_Source && !Has_Source;
         Next(It)) {
      const Source_Id S = Element(It);
      if (S->Project != P)
        continue;
      if (S->Language == L)
        Has_Source = true;
      // A source is linked under one language, yet it counts for L too when L is among its
      // alternates.
      for (Language_List A = S->Alternate_Languages; A != nullptr && !Has_Source; A = A->Next)
        if (A->Language == L)
          Has_Source = true;
    }
    if (!Has_Source) {
      Report_No_Sources(P, Str(L->Display_Name), Data, Project.Source_List_File_Location,
                        Continuation);
      Continuation = true;
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------
// Source search

void Load_Naming_Exceptions(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  // Runs before the directory search, when the project's registered sources are its naming
  // exceptions. It enters them in Source_Names, so that Check_File recognizes their files by name
  // instead of trying the naming schemes.
  for (Source_Iterator It = For_Each_Source(Data.Tree, Project.Project); Element(It) != No_Source;
       Next(It)) {
    const Source_Id S = Element(It);
    if (S->Project != Project.Project)
      continue;
    if (Project.Excluded.Get(S->File).File != No_File) {
      Err_Vars::Error_Msg_File_1 = S->File;
      Error(Data, "\\{ cannot be both excluded and an exception file name", No_Location,
            Project.Project);
    }
    Debug_Output("naming exception: adding source file to source_Names: ", S->File);
    // The last two fields are Listed and Found. Listed stays false unless the project's source
    // list names the file, and Find_Sources later drops the exceptions left so. The table has one
    // entry for a file name, so of several units in one file the last one loaded is kept.
    Project.Source_Names.Set(S->File, {S->File, S->Location, S, false, false});
    if (S->Unit != No_Unit_Index) {
      // The entry is read back before it is changed, so that a spec and a body registered as
      // separate sources end up in one entry for their unit.
      Unit_Exception E = Project.Unit_Exceptions.Get(S->Unit->Name);
      E.Name = S->Unit->Name;
      if (S->Kind == Source_Kind::Spec)
        E.Spec = S->File;
      else
        E.Impl = S->File;
      Project.Unit_Exceptions.Set(S->Unit->Name, E);
    }
  }
}

namespace {

// Records a listed name (from Source_Files or the source list file).
void Add_Listed_Name(Project_Processing_Data &Project, File_Name_Type Name, Source_Ptr Location) {
  // An entry already present may carry the source of a naming exception, so it is just marked as
  // listed. A fresh entry would lose that source, and Check_File would send the file through the
  // naming schemes. A name listed twice ends up here as well.
  Name_Location NL = Project.Source_Names.Get(Name);
  if (NL == No_Name_Location) {
    Project.Source_Names.Set(Name, {Name, Location, No_Source, true, false});
  } else {
    NL.Listed = true;
    Project.Source_Names.Set(Name, NL);
  }
}

} // namespace

// Takes the names of a source list file. They get Location, the place given by the caller, so a
// later message about a missing source points there and not at a line of the list.
void Get_Sources_From_File(std::string_view Path, Source_Ptr Location,
                           Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  if (High())
    Debug_Output("opening \"" + std::string(Path) + "\"");
  if (!Read_List_File(std::string(Path), [&](const std::string &Line, Nat) {
        const File_Name_Type Name = N(Canonical(Line));
        if (Has_Directory_Separator(Line)) {
          Err_Vars::Error_Msg_File_1 = Name;
          Error(Data, "file name cannot include directory information ({)", Location,
                Project.Project);
        }
        Add_Listed_Name(Project, Name, Location);
      }))
    Error(Data, "file does not exist", Location, Project.Project);
}

// Source_Names decides what happens to the file. A name not in it is tried against the naming
// schemes if For_All_Sources is set; a listed name is tried in any case; a naming exception
// already has its source and receives the path. The first match sets Found, which Find_Sources
// reads to report names without a file.
void Check_File(Project_Processing_Data &Project, Tree_Processing_Data &Data,
                Nat Source_Dir_Rank, Path_Name_Type Path, Path_Name_Type Display_Path,
                File_Name_Type File_Name, File_Name_Type Display_File_Name, bool Locally_Removed,
                bool For_All_Sources) {
  if (High())
    Debug_Increase_Indent("checking file (rank=" + std::to_string(Source_Dir_Rank) + ")",
                          Display_Path);
  Name_Location Name_Loc = Project.Source_Names.Is_Empty() ? No_Name_Location
                                                          : Project.Source_Names.Get(File_Name);
  bool Check_Name = false;
  if (Name_Loc == No_Name_Location) {
    Check_Name = For_All_Sources;
  } else if (Name_Loc.Found) {
    // The same name in a directory of another rank is passed over, as the first one found has won.
    // Equal ranks leave no order to choose by, hence the error.
    if (Name_Loc.Source != No_Source && Name_Loc.Source->Source_Dir_Rank == Source_Dir_Rank) {
      Err_Vars::Error_Msg_File_1 = File_Name;
      Error(Data, "{ is found in several source directories", Name_Loc.Location, Project.Project);
    }
  } else {
    Name_Loc.Found = true;
    // Name_Loc is a copy, so the change must be written back or the name would later be reported
    // as not found.
    Project.Source_Names.Set(File_Name, Name_Loc);
    if (Name_Loc.Source == No_Source) {
      Check_Name = true;
    } else {
      const Source_Id S = Name_Loc.Source;
      S->Path = {Path, Display_Path};
      Data.Tree->Source_Paths_HT.Set(Path, S);
      if (S->Unit != No_Unit_Index && S->Kind == Source_Kind::Impl) {
        // An exception declared as a body may turn out to be a subunit, and just the text of the
        // file can tell. The check waits until here because it needs a path to load.
        const Types::Source_File_Index Src = Sinput::P::Load_Project_File(Str(Display_Path));
        if (Sinput::P::Source_File_Is_Subunit(Src))
          Override_Kind(S, Source_Kind::Sep);
      }
      if (S->Naming_Exception == Naming_Exception_Type::Inherited) {
        // Completes what Add_Source put off: the nearest extended project with a source of this
        // file name has it marked as replaced. The walk goes up one project at a time and stops at
        // the first hit, leaving sources further up as they are.
        for (Project_Id X = S->Project->Extends; X != No_Project; X = X->Extends) {
          Source_Id Old = Data.Tree->Source_Files_HT.Get(S->File);
          while (Old != No_Source && Old->Project != X)
            Old = Old->Next_With_File_Name;
          if (Old != No_Source) {
            Old->Replaced_By = S;
            break;
          }
        }
        if (S->Unit != No_Unit_Index) {
          // The unit slot and Units_HT were left alone at registration, since the file might not
          // exist. Now that it does, the inherited exception takes its place in both.
          S->Unit->File_Name(S->Kind == Source_Kind::Spec ? Source_Kind::Spec
                                                          : Source_Kind::Impl) = S;
          Data.Tree->Units_HT.Set(S->Unit->Name, S->Unit);
        }
      }
    }
  }

  if (Check_Name) {
    Language_List Alternate_Languages = nullptr;
    Language_Ptr Language;
    Name_Id Display_Language_Name, Unit;
    Language_Kind Lang_Kind;
    Source_Kind Kind;
    Check_File_Naming_Schemes(Project, File_Name, Alternate_Languages, Language,
                              Display_Language_Name, Unit, Lang_Kind, Kind);
    if (Language == No_Language_Index) {
      Free_List(Alternate_Languages);
      // Found is set above for names in Source_Names, so a listed file that fits no language is an
      // error, while a stray file met when everything is tried is ignored.
      if (Data.Flags.Error_On_Unknown_Language && Name_Loc.Found) {
        Err_Vars::Error_Msg_File_1 = File_Name;
        Error(Data, "language unknown for {", Name_Loc.Location, Project.Project);
      }
    } else {
      Source_Id Source = No_Source;
      Add_Source(Source, Data, Project.Project, Source_Dir_Rank, Language, Kind, File_Name,
                 Display_File_Name, Naming_Exception_Type::No, {Path, Display_Path},
                 Alternate_Languages, Unit, 0, Locally_Removed, No_Location);
      // A refused source has not taken over the list of alternate languages, so it is freed here.
      // After a success the source refers to it and it must stay.
      if (Source == No_Source)
        Free_List(Alternate_Languages);
      // Stores the source with the name, so that a second file of this name can have its directory
      // rank compared above.
      if (Name_Loc.Found && Name_Loc.Source == No_Source) {
        Name_Loc.Source = Source;
        Project.Source_Names.Set(File_Name, Name_Loc);
      }
    }
  }
  if (High())
    Debug_Decrease_Indent();
}

namespace {

// One entry of a source directory on its way to Check_File.
struct Dir_Entry {
  // A view of text held by the directory listing, which must stay unchanged until the directory's
  // batches are done.
  std::string_view Name;
  // When false, the fields below are not filled in and must not be read. Hint_Batch may still turn
  // it off.
  bool Regular;
  size_t Path_First, Path_Last; // of its path in the directory's path texts
  uint32_t Name_Key, Path_Key;    // what the name table's hints returned
  File_Name_Type Display_File_Name, File_Name;
  Path_Name_Type Path, Display_Path;
};

// The stems of one directory's files met so far (direct-mapped: a stem
// pushed out by another is only met again), so that the spec and the body
// of a unit, of one stem, are hinted once.
class Stems_Met {
public:
  // Resets just the slots in use, which for a small batch is cheaper than clearing the whole
  // array. The views are dropped without being read, so the names behind them may already be gone.
  void Clear() {
    for (const unsigned Slot : Used)
      Slots[Slot] = {};
    Used.clear();
  }

  // Whether Stem was met already; it is from now on.
  bool Met(std::string_view Stem) {
    const unsigned Slot = Short_Hash(Stem) & (Size - 1);
    // A null data pointer marks a free slot. Hashes 5 and 261 both fall in slot 5, so the text is
    // compared as well; a stem pushed out earlier merely gets hinted a second time.
    if (Slots[Slot].data() != nullptr && Slots[Slot] == Stem)
      return true;
    if (Slots[Slot].data() == nullptr)
      Used.push_back(Slot);
    Slots[Slot] = Stem;
    return false;
  }

private:
  // Must be a power of two, as Met takes the slot by masking the hash with Size - 1.
  static constexpr unsigned Size = 256;
  std::string_view Slots[Size];
  std::vector<unsigned> Used;
};

// A hint to the name table of the object and dependency names that the
// registration of a file of this stem as a source of Lang forms.
void Hint_Derived_Names(std::string_view Stem, Language_Ptr Lang, std::string &Text) {
  // Text is a buffer of the caller, reused so that a hint need not allocate. Stem foo with object
  // suffix .o hints foo.o. The real names are formed later in Add_Source, so a wrong guess here
  // costs time and changes no result.
  auto Hint = [&](std::string_view Suffix) {
    Text.assign(Stem).append(Suffix);
    Namet::Prefetch(Text);
  };
  if (Lang->Config.Object_File_Suffix != No_Name)
    Hint(Namet::Name_Spelling(Lang->Config.Object_File_Suffix));
  if (Lang->Config.Dependency_Kind == Dependency_File_Kind::Makefile)
    Hint(Makefile_Dependency_Suffix);
  else if (Lang->Config.Dependency_Kind != Dependency_File_Kind::None)
    Hint(ALI_Dependency_Suffix);
}

// The language whose spec or body suffix File has, if any: the likely
// language of a source of P.
Language_Ptr Likely_Language(Project_Id P, std::string_view File) {
  // The first language in the project's order wins. This steers hints alone;
  // Check_File_Naming_Schemes settles the real language.
  for (Language_Ptr L = P->Languages; L != No_Language_Index; L = L->Next)
    if (Suffix_Matches(File, L->Config.Naming_Data.Body_Suffix) ||
        Suffix_Matches(File, L->Config.Naming_Data.Spec_Suffix))
      return L;
  return No_Language_Index;
}

// Scratch of the batches of one search, reused from batch to batch.
struct Batch_Scratch {
  std::string Path_Texts; // the paths of the batch's entries
  std::string Hint_Text;
  Stems_Met Stems;
};

// Forms the paths of the regular entries of Batch, in the directory Dir of
// P, and hints to the name table their names and those that their sources
// will be given.
void Hint_Batch(std::span<Dir_Entry> Batch, Project_Id P, const std::string &Dir,
                Batch_Scratch &S) {
  S.Path_Texts.clear();
  S.Stems.Clear();
  for (Dir_Entry &E : Batch) {
    if (!E.Regular)
      continue;
    E.Name_Key = Namet::Prefetch(E.Name);
    // The place is kept as an offset and not as a view, because Path_Texts may move in memory as
    // later paths are appended.
    E.Path_First = S.Path_Texts.size();
    if (Opt::Follow_Links_For_Files)
      S.Path_Texts += Os::Normalize_Pathname(E.Name, Dir, true);
    else
      S.Path_Texts.append(Dir).append(E.Name);
    std::string_view Path_Text = std::string_view(S.Path_Texts).substr(E.Path_First);
    // Folding replaces the path in place, and the view is taken again afterwards since the text
    // may have moved. The hint below must see the folded form, because Name_Batch looks up that
    // text with the key returned here.
    if (!Osint::File_Names_Case_Sensitive) {
      std::string Folded(Path_Text);
      Osint::Canonical_Case_File_Name(Folded);
      S.Path_Texts.replace(E.Path_First, std::string::npos, Folded);
      Path_Text = std::string_view(S.Path_Texts).substr(E.Path_First);
    }
    // A path too long for the name table is longer than any path the
    // system opens: the entry is no source.
    if (Path_Text.size() > static_cast<size_t>(Namet::Name_Buffer_Max)) {
      E.Regular = false;
      S.Path_Texts.resize(E.Path_First);
      continue;
    }
    E.Path_Last = S.Path_Texts.size();
    E.Path_Key = Namet::Prefetch(Path_Text);
    // The stem is recorded as met just for files of a likely language. A stray file of the same
    // stem thus does not keep the later source's names from being hinted.
    if (const Language_Ptr L = Likely_Language(P, E.Name);
        L != No_Language_Index && !S.Stems.Met(Stem_Of(E.Name))) {
      Hint_Derived_Names(Stem_Of(E.Name), L, S.Hint_Text);
      if (L->Config.Kind == Language_Kind::Unit_Based)
        Hint_Unit_Name(E.Name, L->Config.Naming_Data);
    }
  }
}

// Enters the names hinted for the regular entries of Batch, whose paths
// Hint_Batch formed in Path_Texts.
void Name_Batch(std::span<Dir_Entry> Batch, const std::string &Display_Dir,
                const std::string &Path_Texts) {
  for (Dir_Entry &E : Batch) {
    if (!E.Regular)
      continue;
    // The key goes with exactly the text that Hint_Batch prefetched, so the two must be changed
    // together.
    E.Display_File_Name = Namet::Name_Find(E.Name, E.Name_Key);
    E.File_Name = Canonical_Case_File_Name(E.Display_File_Name);
    const std::string_view Path_Text =
        std::string_view(Path_Texts).substr(E.Path_First, E.Path_Last - E.Path_First);
    E.Path = Namet::Name_Find(Path_Text, E.Path_Key);
    // When the path is simply the display directory followed by the name, its identifier serves
    // for both. With folded case or a resolved link the texts differ, and the display path is
    // entered on its own.
    E.Display_Path = Path_Text.size() == Display_Dir.size() + E.Name.size() &&
                             Path_Text.substr(0, Display_Dir.size()) == Display_Dir &&
                             Path_Text.substr(Display_Dir.size()) == E.Name
                         ? E.Path
                         : N(Display_Dir + std::string(E.Name));
  }
}

// Checks the entries of Batch in order, as files of a source directory of
// rank Rank.
void Check_Batch(std::span<const Dir_Entry> Batch, Project_Processing_Data &Project,
                 Tree_Processing_Data &Data, Nat Rank, bool For_All_Sources) {
  // The slots of the source tables that the registration of an entry a
  // few places ahead will look at are asked for while this one is checked.
  constexpr size_t Ahead = 6;
  // The bounds test is needed because the loop below asks for entries past the end of the batch.
  // Irregular entries have no File_Name or Path to ask for.
  auto Prefetch_Slots = [&](size_t I) {
    if (I < Batch.size() && Batch[I].Regular) {
      Data.Tree->Source_Files_HT.Prefetch(Batch[I].File_Name);
      Data.Tree->Source_Paths_HT.Prefetch(Batch[I].Path);
    }
  };
  // Starts the lead: entries 0 to 5 are asked for here, then checking entry 0 asks for entry 6,
  // and so on.
  for (size_t I = 0; I < Ahead; ++I)
    Prefetch_Slots(I);
  for (size_t I = 0; I < Batch.size(); ++I) {
    Prefetch_Slots(I + Ahead);
    const Dir_Entry &E = Batch[I];
    if (!E.Regular) {
      if (High())
        Debug_Output("ignore " + std::string(E.Name));
      continue;
    }
    bool Locally_Removed = false;
    if (!Project.Excluded.Is_Empty()) {
      File_Found Excluded = Project.Excluded.Get(E.File_Name);
      // Found is written back to the table so that Mark_Excluded_Sources does not report the name
      // as unknown.
      if (Excluded.File != No_File && !Excluded.Found) {
        Excluded.Found = true;
        Project.Excluded.Set(E.File_Name, Excluded);
        Debug_Output("excluded source ", E.Display_File_Name);
        Locally_Removed = true;
      }
    }
    // An excluded file is still checked and registered, with Locally_Removed set, because that
    // record is what can replace an inherited source of the same name.
    Check_File(Project, Data, Rank, E.Path, E.Display_Path, E.File_Name, E.Display_File_Name,
               Locally_Removed, For_All_Sources);
  }
}

// Turns the unit-name cache on for one search, when nothing is traced.
struct Unit_Name_Cache_Scope {
  // Emptying the cache at the start keeps unit names of another project's search out of this one.
  // The destructor turns it off however the search is left, an exception included.
  Unit_Name_Cache_Scope() {
    Unit_Name_Cache_On = Current_Verbosity == Verbosity::Default;
    if (Unit_Name_Cache_On)
      Unit_Names.Clear();
  }
  ~Unit_Name_Cache_Scope() { Unit_Name_Cache_On = false; }
  // A copy would switch the cache off on its own destruction, while the search is still running.
  Unit_Name_Cache_Scope(const Unit_Name_Cache_Scope &) = delete;
  Unit_Name_Cache_Scope &operator=(const Unit_Name_Cache_Scope &) = delete;
};

} // namespace

// Goes through the source directories in order, gathers the entries of one directory and takes
// them in batches through Hint_Batch, Name_Batch and Check_Batch. The order of directories
// matters, since for a repeated name the first file found is the one kept.
void Search_Directories(Project_Processing_Data &Project, Tree_Processing_Data &Data,
                        bool For_All_Sources) {
  const Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Project_Id P = Project.Project;
  const Unit_Name_Cache_Scope Cache_Scope;
  Debug_Increase_Indent("looking for sources of", P->Name);
  Number_List_Index Rank_Id = P->Source_Dir_Ranks;
  Batch_Scratch Scratch;
  std::vector<Dir_Entry> Found; // reused from one directory to the next
  Directory_Listing Read;       // a directory not listed by the "**" walk
  // Directories and ranks are parallel lists, advanced together in the loop header so that a
  // skipped directory keeps them in step. Once the ranks run out, the rank is 0.
  for (String_List_Id Id = P->Source_Dirs; Id != Nil_String;
       Id = Shared->String_Elements[Id].Next,
                      Rank_Id = Rank_Id == No_Number_List ? No_Number_List
                                                          : Shared->Number_Lists[Rank_Id].Next) {
    const String_Element Elem = Shared->String_Elements[Id];
    const Nat Rank = Rank_Id == No_Number_List ? 0 : Shared->Number_Lists[Rank_Id].Number;
    if (Elem.Value == No_Name)
      continue;
    std::string Dir = With_Separator(Str(Elem.Value));
    Dir.resize(static_cast<size_t>(Compute_Directory_Last(Dir) + 1));
    const std::string Display_Dir = With_Separator(Str(Elem.Display_Value));
    if (High())
      Debug_Increase_Indent("Source_Dir (node=" + std::to_string(Rank) + ") \"" + Dir + "\"");

    // The entries of the directory are gathered first, then named and
    // checked in the directory's order.
    Found.clear();
    // The type that the listing gives settles regular files and directories without a further
    // system call. A link has to be followed, and some file systems report DT_UNKNOWN, so these
    // two cases ask the system.
    auto Take = [&](std::string_view Entry, unsigned char Type) {
      if (Entry == "." || Entry == "..")
        return;
      Dir_Entry &E = Found.emplace_back();
      E.Name = Entry;
      // Only regular files are sources: not a directory, a device or a
      // pipe named like one, nor a file whose path does not fit a name.
      if (Display_Dir.size() + Entry.size() > static_cast<size_t>(Namet::Name_Buffer_Max))
        E.Regular = false;
      else if (Type == DT_REG)
        E.Regular = true;
      else if (Type == DT_LNK || Type == DT_UNKNOWN)
        E.Regular = Os::Is_Regular_File((Display_Dir + std::string(Entry)).c_str());
      else
        E.Regular = false;
    };
    const auto Cached = Listing_Cache_On ? Listing_Cache.find(N(Display_Dir))
                                         : Listing_Cache.end();
    if (Cached != Listing_Cache.end()) {
      Cached->second.For_Each(Take);
    } else {
      Read.Names.clear();
      Read.Types.clear();
      // A directory that cannot be opened leaves Read empty, so it contributes no entries.
      if (DIR *D = ::opendir(Display_Dir.c_str()); D != nullptr) {
        while (struct dirent *E = ::readdir(D))
          Read.Add(E->d_name, E->d_type);
        ::closedir(D);
      }
      Read.For_Each(Take);
    }
    // The entries are taken a batch at a time: the names of a batch, and
    // those that its sources will be given, are hinted to the name table
    // first, so that their look-ups wait for memory together; a batch is
    // small enough that what its hints fetched is still at hand when the
    // look-ups come, however large the directory.
    constexpr size_t Batch_Size = 128;
    // A directory of 300 entries is taken as 128, 128 and 44.
    for (size_t First = 0; First < Found.size(); First += Batch_Size) {
      const std::span<Dir_Entry> Batch(Found.data() + First,
                                       std::min(Batch_Size, Found.size() - First));
      // The order is fixed: Hint_Batch forms the paths and keys, Name_Batch turns them into names,
      // and Check_Batch needs those names. Path_Texts is cleared by the next batch, so nothing may
      // refer to it beyond this one.
      Hint_Batch(Batch, P, Dir, Scratch);
      Name_Batch(Batch, Display_Dir, Scratch.Path_Texts);
      Check_Batch(Batch, Project, Data, Rank, For_All_Sources);
    }
    if (High())
      Debug_Decrease_Indent();
  }
  Debug_Decrease_Indent("end looking for sources.");
}

// Collects the listed names, drops the naming exceptions that an explicit list leaves out,
// searches the directories, and then deals with sources that got no path and names that got no
// file. Load_Naming_Exceptions must have run before, as the list is merged into the entries it
// made.
void Find_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Project_Id P = Project.Project;
  const Variable_Value Sources = Attribute(P, "source_files", Shared);
  const Variable_Value Source_List_File = Attribute(P, "source_list_file", Shared);
  Project.Source_List_File_Location = Source_List_File.Location;
  bool Has_Explicit_Sources = false;

  if (Declared(Sources)) {
    Has_Explicit_Sources = true;
    if (Declared(Source_List_File))
      Error(Data, "?both attributes source_files and source_list_file are present",
            Source_List_File.Location, P);
    // An empty list declares a project without sources. Dropping its languages also keeps
    // Check_Missing_Sources from complaining, as that walks the same list.
    if (Sources.Values == Nil_String) {
      Free_List(P->Languages);
      P->Languages = No_Language_Index;
      // The object directory is dropped just when it equals the project directory; one placed
      // elsewhere is kept.
      if (P->Extends == No_Project && P->Object_Directory == P->Directory &&
          P->Qualifier != Project_Qualifier::Aggregate_Library)
        P->Object_Directory = No_Path_Information;
    }
    for (String_List_Id Id = Sources.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      const File_Name_Type Name = Canonical_Case_File_Name(Elem.Value);
      const Source_Ptr Loc = Elem.Location == No_Location ? Sources.Location : Elem.Location;
      if (Has_Directory_Separator(Str(Elem.Value))) {
        Err_Vars::Error_Msg_File_1 = Name;
        Error(Data, "file name cannot include directory information ({)", Loc, P);
      }
      Add_Listed_Name(Project, Name, Loc);
    }
  } else if (Declared(Source_List_File)) {
    Has_Explicit_Sources = true;
    const std::string Path = Path_Name_Of(Source_List_File.Value, P->Directory.Display_Name);
    if (Path.empty()) {
      Err_Vars::Error_Msg_File_1 = Source_List_File.Value;
      Error(Data, "file with sources { does not exist", Source_List_File.Location, P);
    } else {
      Get_Sources_From_File(Path, Source_List_File.Location, Project, Data);
    }
  }

  if (Has_Explicit_Sources) {
    // The naming exceptions that the list does not name are no sources.
    std::vector<Source_Id> Unlisted;
    for (Source_Iterator It = For_Each_Source(Data.Tree, P); Element(It) != No_Source; Next(It)) {
      const Source_Id S = Element(It);
      if (S->Project != P || S->Naming_Exception == Naming_Exception_Type::No)
        continue;
      const Name_Location NL = Project.Source_Names.Get(S->File);
      if (NL != No_Name_Location && !NL.Listed)
        Unlisted.push_back(S);
    }
    for (const Source_Id S : Unlisted) {
      const Name_Location NL = Project.Source_Names.Get(S->File);
      // Clearing the entry makes Check_File treat the file as unknown to the list. Its location
      // was read beforehand, as the message below needs it.
      Project.Source_Names.Set(S->File, No_Name_Location);
      Remove_Source(Data.Tree, S, No_Source);
      // An inherited exception is dropped without a message, as this project did not declare it
      // itself.
      if (S->Naming_Exception == Naming_Exception_Type::Yes) {
        Err_Vars::Error_Msg_Name_1 = S->File;
        Error(Data, "? unknown source file %%", NL.Location, P);
      }
    }
  }

  // With an explicit list, a file whose name is not in Source_Names is ignored; otherwise the
  // naming schemes are tried on it.
  Search_Directories(Project, Data, !Declared(Sources) && !Declared(Source_List_File));

  // Multi-unit sources take the path of the file found for another unit.
  std::vector<Source_Id> Pathless;
  for (Source_Iterator It = For_Each_Source(Data.Tree, P); Element(It) != No_Source; Next(It)) {
    const Source_Id S = Element(It);
    if (S->Project == P && Is_None(S->Path))
      Pathless.push_back(S);
  }
  for (const Source_Id S : Pathless) {
    if (S->Naming_Exception == Naming_Exception_Type::Yes) {
      if (S->Unit != No_Unit_Index) {
        if (S->Index != 0) {
          // Source_Names has one entry for a file name, so with units at index 1 and 2 of one file
          // Check_File gives the path to one of them. The other finds it here through the chain of
          // sources with that file name.
          for (Source_Id Same = Data.Tree->Source_Files_HT.Get(S->File); Same != No_Source;
               Same = Same->Next_With_File_Name)
            if (!Is_None(Same->Path)) {
              S->Path = Same->Path;
              if (High())
                Debug_Output("setting full path for " + Str(S->File) + " at" +
                             std::to_string(S->Index) + " to " + Str(S->Path.Name));
              break;
            }
        }
        if (Is_None(S->Path)) {
          Err_Vars::Error_Msg_Name_1 = S->Display_File;
          Err_Vars::Error_Msg_Name_2 = S->Unit->Name;
          Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files,
                           "\\source file %% for unit %% not found", No_Location, P);
        }
      }
      if (Is_None(S->Path))
        Remove_Source(Data.Tree, S, No_Source);
    } else if (S->Naming_Exception == Naming_Exception_Type::Inherited) {
      // The file of an inherited exception was not found in this project, so its record goes
      // without a message. Replaced_By was not set on the extended project's source, which
      // therefore stays in force.
      Remove_Source(Data.Tree, S, No_Source);
    }
  }

  if (Has_Explicit_Sources) {
    bool First_Error = true;
    Project.Source_Names.Iterate([&](File_Name_Type, const Name_Location &NL) {
      // The first test passes over entries that were cleared above for unlisted exceptions.
      if (NL.Name == No_File || NL.Found)
        return;
      Err_Vars::Error_Msg_File_1 = NL.Name;
      Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files,
                       First_Error ? "source file { not found" : "\\source file { not found",
                       NL.Location, P);
      First_Error = false;
    });
  }
}

namespace {

// Two sources of one project chain must not share an object file.  The
// sources looked at are those of the project and of the projects it
// extends, taken in the order of the tree's project list.
void Check_Object_Files(Project_Id Project, Tree_Processing_Data &Data) {
  Simple_HTable<File_Name_Type, Source_Id, No_Source> Object_File_Names;
  auto Check_Object = [&](Source_Id Src) {
    const Source_Id Other = Object_File_Names.Get(Src->Object);
    // A shared object name is a conflict just between two different files, neither one unit of a
    // multi-unit source, where the earlier one is not replaced and its project is in the chain of
    // Src's project. On a conflict the earlier source keeps its entry; otherwise Src takes it
    // over.
    if (Other != No_Source && Other->Replaced_By == No_Source && Other->Path != Src->Path &&
        Other->Index == 0 && Src->Index == 0 && Is_Extending(Src->Project, Other->Project)) {
      Err_Vars::Error_Msg_File_1 = Src->File;
      Err_Vars::Error_Msg_File_2 = Other->File;
      Error(Data, "\\{ and { have the same object file name", No_Location, Project);
      return;
    }
    Object_File_Names.Set(Src->Object, Src);
  };
  for (Project_List L = Data.Tree->Projects; L != nullptr; L = L->Next) {
    if (!Is_Extending(Project, L->Project))
      continue;
    for (Source_Iterator It = For_Each_Source(Data.Tree, L->Project); Element(It) != No_Source;
         Next(It)) {
      const Source_Id Src = Element(It);
      if (Src->Project != L->Project || !Is_Compilable(Src) ||
          !Src->Language->Config.Object_Generated)
        continue;
      if (Src->Unit == No_Unit_Index) {
        if (Src->Kind == Source_Kind::Impl)
          Check_Object(Src);
      } else if (Src->Kind == Source_Kind::Spec) {
        // A spec stands for the object file when there is no body. With a body present, it is the
        // body that is checked, and the pair does not clash with itself.
        if (Other_Part(Src) == No_Source)
          Check_Object(Src);
      } else if (Src->Kind == Source_Kind::Impl) {
        // A body with a spec cannot be a subunit, so its file need not be loaded. Without a spec
        // the text decides, and a subunit becomes a Sep and is not checked, having no object file
        // of its own.
        if (Other_Part(Src) != No_Source) {
          Check_Object(Src);
        } else {
          const Types::Source_File_Index F =
              Sinput::P::Load_Project_File(Str(Src->Path.Display_Name));
          if (Sinput::P::Source_File_Is_Subunit(F))
            Override_Kind(Src, Source_Kind::Sep);
          else
            Check_Object(Src);
        }
      }
    }
  }
}

// The sources of the project as the source info file records them.
void Get_Sources_From_Source_Info(Project_Id Project, Tree_Processing_Data &Data) {
  // Builds the sources straight from the recorded entries, without the duplicate rules of
  // Add_Source and without reading directories. The links that Add_Source would make to the file
  // name table, the unit and the language list are therefore made here by hand.
  Project_Tree_Ref Tree = Data.Tree;
  Source_Info::Source_Info_Iterator Iter;
  Source_Info::Initialize(Iter, Project->Name);
  for (Source_Info::Source_Info Info; (Info = Source_Info::Source_Info_Of(Iter)) != nullptr;
       Source_Info::Next(Iter)) {
    Language_Ptr Lang = Project->Languages;
    while (Lang != No_Language_Index && Lang->Name != Info->Language)
      Lang = Lang->Next;
    if (Lang == No_Language_Index) {
      Com::Fail("unknown language " + Str(Info->Language) + " for project " + Str(Project->Name) +
                " in source info file");
      // Lang is null at this point and is dereferenced below, so control must not go on even if
      // Fail returns.
      throw Types::Unrecoverable_Error();
    }
    auto *Src = new Source_Data;
    Src->Project = Project;
    Src->Language = Lang;
    Src->Kind = Info->Kind;
    Src->Index = Info->Index;
    Src->Path = {Info->Path_Name, Info->Display_Path_Name};
    Src->File = N(Os::Base_Name_Of(Namet::Name_Spelling(Info->Path_Name)));
    Src->Next_With_File_Name = Tree->Source_Files_HT.Get(Src->File);
    Tree->Source_Files_HT.Set(Src->File, Src);
    Src->Display_File = Info->Display_Path_Name == Info->Path_Name
                            ? Src->File
                            : N(Os::Base_Name_Of(Namet::Name_Spelling(Info->Display_Path_Name)));
    Src->Dep_Name = Dependency_Name(Src->File, Lang->Config.Dependency_Kind);
    Src->Object = Object_Name(Src->File, Lang->Config.Object_File_Suffix);
    Src->Naming_Exception = Info->Naming_Exception;
    // A subunit gets no Unit here, so it cannot take the Impl slot from the body it belongs to.
    if (Src->Kind != Source_Kind::Sep && Info->Unit_Name != No_Name) {
      Unit_Index U = Tree->Units_HT.Get(Info->Unit_Name);
      if (U == No_Unit_Index) {
        U = new Unit_Data;
        U->Name = Info->Unit_Name;
        Tree->Units_HT.Set(U->Name, U);
      }
      Src->Unit = U;
      // The kind does not change; the call is made to enter Src in the slot of its unit.
      Override_Kind(Src, Src->Kind);
    }
    if (Src->Index != 0)
      Project->Has_Multi_Unit_Sources = true;
    Src->Next_In_Lang = Lang->First_Source;
    Lang->First_Source = Src;
  }
}

} // namespace

// Runs the steps in the order they depend on each other. Exclusions come first, as both the naming
// exceptions and the search consult them; the exceptions must be in Source_Names before lists and
// files are matched against it. The last three steps judge what the search registered.
void Look_For_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  const Project_Id P = Project.Project;
  if (Data.Tree->Source_Info_File_Exists) {
    Get_Sources_From_Source_Info(P, Data);
    return;
  }
  if (P->Source_Dirs == Nil_String)
    return;
  Find_Excluded_Sources(Project, Data);
  // Without languages no file can be recognized as a source, so the search is spared.
  if (P->Languages == No_Language_Index)
    return;
  Load_Naming_Exceptions(Project, Data);
  Find_Sources(Project, Data);
  Mark_Excluded_Sources(Project, Data);
  Check_Object_Files(P, Data);
  Check_Missing_Sources(Project, Data);
}

} // namespace Prj::Nmsc
