/*
 * Keeps the list of main programs of a build and ties each one to a source of a project tree.
 * Add_Main and Fill_From_Project append entries, Complete_Mains searches the trees for those still
 * without a source, and Next_Main hands the entries out one by one. List, cursor and the count of
 * entries without a tree are shared by the whole program, while mains that have a tree are counted
 * in that tree's builder data. Names must be added before Complete_Mains, and a second pass with
 * Next_Main needs Reset first.
 */
#include "build/util/makeutl_mains.hpp"

#include <unordered_map>
#include <vector>

#include "build/util/makeutl.hpp"
#include "core/namet.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_err.hpp"
#include "scan/err_vars.hpp"
#include "tree/atree.hpp"

namespace Makeutl::Mains {

namespace {

using Types::File_Name_Type;
using Types::Name_Id;

// Do_Complete may append to or erase from this vector while it works, so a reference to an entry
// does not survive such a step.
std::vector<Main_Info> Names; // entry I at position I - 1
// Zero-based position of the entry that Next_Main returns next.
std::size_t Current = 0;
// Entries added without a tree. Above zero, it keeps project mains from being added and makes
// Do_Complete search every tree visited.
Nat Count_Of_Mains_With_No_Tree = 0;

// The mains counted for each project tree, kept in the tree's builder data
// so that the count goes with the tree.
Nat &Tree_Mains(Prj::Project_Tree_Ref Tree) { return Builder_Data(Tree)->Number_Of_Mains; }

// Puts a blank before a number that is not negative, so 3 gives " 3" and -1 gives "-1".
std::string Image(Int I) { return I < 0 ? std::to_string(I) : " " + std::to_string(I); }

// Returns an owned copy, which callers can extend or change without touching the name itself.
std::string Spelling(Name_Id N) { return std::string(Namet::Name_Spelling(N)); }

[[noreturn]] void Problems(Prj::Project_Tree_Ref Tree) {
  Fail_Program(Tree, "problems with main sources", true);
}

// True when File is Base followed by exactly Suffix (in canonical case).
bool Is_Base_With_Suffix(File_Name_Type File, std::string_view Base, File_Name_Type Suffix) {
  if (Suffix == Types::No_File)
    return false;
  std::string Sfx = Spelling(Suffix);
  Osint::Canonical_Case_File_Name(Sfx);
  const std::string_view F = Namet::Name_Spelling(File);
  // Only the suffix was put in canonical case; File and Base are compared as they stand. With Base
  // "main" and suffix ".adb", "main.adb" matches but "main.1.adb" does not, since its rest is
  // ".1.adb". Requiring a longer name keeps an empty suffix from matching.
  return F.size() > Base.size() && F.starts_with(Base) && F.substr(Base.size()) == Sfx;
}

// A main given without its suffix: the body named by it, else the spec of
// a unit-based language.
Prj::Source_Id Find_File_Add_Extension(Prj::Project_Tree_Ref Tree, std::string_view Base) {
  // A matching body ends the search at once, but a spec is only remembered, because a body may
  // still follow. Among several matching specs the last one visited wins.
  Prj::Source_Id Spec_Candidate = Prj::No_Source;
  for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree); Prj::Element(It) != Prj::No_Source;
       Prj::Next(It)) {
    Prj::Source_Id S = Prj::Element(It);
    if (S->Language == Prj::No_Language_Index)
      continue;
    const Prj::Lang_Naming_Data &N = S->Language->Config.Naming_Data;
    if (S->Kind == Prj::Source_Kind::Impl && Is_Base_With_Suffix(S->File, Base, N.Body_Suffix))
      return S;
    if (S->Kind == Prj::Source_Kind::Spec &&
        S->Language->Config.Kind == Prj::Language_Kind::Unit_Based &&
        Is_Base_With_Suffix(S->File, Base, N.Spec_Suffix))
      Spec_Candidate = S;
  }
  return Spec_Candidate;
}

// Appends an entry for each other unit of Source's file in the same project: when the file holds
// units 1, 2 and 3 and Source is unit 1, units 2 and 3 are added and the tree's count grows by 2.
// The new entries already carry their source, so Do_Complete has nothing left to find for them.
void Add_Multi_Unit_Sources(Prj::Project_Tree_Ref Tree, Prj::Source_Id Source) {
  Prj::Debug_Output("found multi-unit source file in project", Source->Project->Name);
  for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree, Source->Project);
       Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
    Prj::Source_Id S = Prj::Element(It);
    if (S->File == Source->File && S->Index != Source->Index) {
      Prj::Debug_Output("add main in project, index=" + Image(S->Index));
      Names.push_back({S->File, S->Index, Types::No_Location, S, S->Project, Tree});
      ++Tree_Mains(Tree);
    }
  }
}

void Do_Complete(const Prj::Processing_Flags &Flags, Prj::Project_Id Project,
                 Prj::Project_Tree_Ref Tree) {
  if (Tree_Mains(Tree) != 0 || Count_Of_Mains_With_No_Tree != 0) {
    // Going from the end down lets the body erase the current entry or append new ones without
    // skipping an entry still to be visited.
    for (std::size_t J = Names.size(); J > 0; --J) {
      // A working copy: the default project and tree set below serve this search only, so an entry
      // not found here can still be looked up in the next tree.
      Main_Info File = Names[J - 1];
      File_Name_Type Main_Id = File.File;
      const std::string Main = Spelling(Main_Id);
      const std::string Base = Os::Base_Name_Of(Main);
      Prj::Source_Id Source = Prj::No_Source;
      bool Is_Absolute = false;

      // A main named with a directory is the source of that path, which is
      // compared with the sources' paths in the same form: absolute,
      // normalised, symbolic links resolved. An absolute path too may hold
      // "." or ".." parts or go through a link.
      if (Base != Main) {
        Is_Absolute = true;
        File.File = Namet::Name_Find(Os::Normalize_Pathname(Main, Os::Get_Current_Dir()));
        Main_Id = Namet::Name_Find(Base);
      }
      if (File.Project == Prj::No_Project)
        File.Project = Project;
      if (File.Tree == Prj::No_Project_Tree)
        File.Tree = Tree;

      // Already resolved, in an earlier tree or as a further unit of a multi-unit file.
      if (Names[J - 1].Source != Prj::No_Source)
        continue;

      if (Prj::Current_Verbosity == Prj::Verbosity::High)
        Prj::Debug_Output("search for main \"" + Main + '"' + Image(File.Index) + " in " +
                              Spelling(Prj::Debug_Name(File.Tree)) + ", project",
                          Project->Name);

      const Prj::Source_Ids Sources = Prj::Find_All_Sources(File.Tree, File.Project, true, false,
                                                            Main_Id, File.Index);
      if (Is_Absolute) {
        for (Prj::Source_Id S : Sources)
          if (S->Path.Name == File.File) {
            Source = S;
            break;
          }
      } else if (Sources.size() > 1) {
        Source = Sources.front();
        bool Several = false;
        // Units of one file share its path and differ in index, so indexes 1 and 2 of the same
        // path are no conflict and the first is taken. Another path, or the first one's index
        // again, makes the name ambiguous.
        for (std::size_t K = 1; K < Sources.size(); ++K)
          if (!(Sources[K]->Path == Source->Path) || Sources[K]->Index == Source->Index) {
            Several = true;
            break;
          }
        if (Several) {
          Err_Vars::Error_Msg_File_1 = Main_Id;
          Prj::Err::Error_Msg(Flags, "several main sources {", Types::No_Location, File.Project);
          // Leaves the loop over all entries, not just this one; the error check after it still
          // runs.
          break;
        }
      } else if (Sources.size() == 1) {
        Source = Sources.front();
      }

      if (Source == Prj::No_Source)
        Source = Find_File_Add_Extension(File.Tree, Spelling(Main_Id));

      // The search by suffix looks at simple names only, so a main given with a directory must
      // still agree on the whole path.
      if (Is_Absolute && Source != Prj::No_Source && Source->Path.Name != File.File) {
        Prj::Debug_Output("Found a non-matching file", Source->Path.Display_Name);
        Source = Prj::No_Source;
      }

      if (Source != Prj::No_Source) {
        if (!Prj::Is_Allowed_Language(Source->Language->Name)) {
          Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(J - 1));
          continue;
        }
        // No index was asked for, so every unit of the file becomes a main. This comes before E is
        // bound, as appending may move the entries.
        if (Source->Index != 0 && File.Index == 0)
          Add_Multi_Unit_Sources(File.Tree, Source);
        Prj::Debug_Output("found main in project", Source->Project->Name);
        Main_Info &E = Names[J - 1];
        E.File = Source->File;
        E.Project = Source->Project;
        // Tests the stored entry, since the copy had its tree filled in. The main moves from the
        // count without a tree to that of the tree where it was found.
        if (E.Tree == Prj::No_Project_Tree) {
          E.Tree = File.Tree;
          ++Tree_Mains(File.Tree);
          --Count_Of_Mains_With_No_Tree;
        }
        E.Source = Source;
        // Without a location nothing is reported here, as another tree may still have the source;
        // Complete_Mains decides once all are visited.
        E.Index = Source->Index;
      } else if (File.Location != Types::No_Location) {
        Err_Vars::Error_Msg_File_1 = Main_Id;
        Err_Vars::Error_Msg_Name_1 = File.Project->Name;
        Prj::Err::Error_Msg(Flags, "{ is not a source of project %%", File.Location,
                            File.Project);
      }
    }
  }
  if (Atree::Total_Errors_Detected > 0)
    Problems(Tree);
}

// Visits the project and, for an aggregate, every aggregated project in
// its own tree.
template <typename Action>
void Walk(Prj::Project_Id Project, Prj::Project_Tree_Ref Tree, const Action &Act) {
  Act(Project, Tree);
  if (Prj::Is_Aggregate_Qualifier(Project->Qualifier))
    for (Prj::Aggregated_Project_List A = Project->Aggregated_Projects; A != nullptr; A = A->Next)
      if (A->Project != Prj::No_Project)
        Walk(A->Project, A->Tree, Act);
}

} // namespace

void Add_Main(std::string_view Name, Int Index, Types::Source_Ptr Location,
              Prj::Project_Id Project, Prj::Project_Tree_Ref Tree) {
  if (Prj::Current_Verbosity == Prj::Verbosity::High)
    Prj::Debug_Output("Add_Main \"" + std::string(Name) + "\" " + Image(Index) +
                      " with_tree? " + (Tree != Prj::No_Project_Tree ? "TRUE" : "FALSE"));
  std::string N(Name);
  Osint::Canonical_Case_File_Name(N);
  Names.push_back({Namet::Name_Find(N), Index, Location, Prj::No_Source, Project, Tree});
  if (Tree != Prj::No_Project_Tree)
    ++Tree_Mains(Tree);
  else
    ++Count_Of_Mains_With_No_Tree;
}

void Fill_From_Project(Prj::Project_Id Root_Project, Prj::Project_Tree_Ref Project_Tree) {
  Walk(Root_Project, Project_Tree, [](Prj::Project_Id Project, Prj::Project_Tree_Ref Tree) {
    // Mains of the project count only when none were given for this tree and none without a tree.
    if (Tree_Mains(Tree) == 0 && Count_Of_Mains_With_No_Tree == 0) {
      Prj::Debug_Output("Add_Mains_From_Project", Project->Name);
      for (Prj::String_List_Id L = Project->Mains; L != Prj::Nil_String;) {
        const Prj::String_Element &E = Tree->Shared->String_Elements[L];
        Prj::Debug_Output("Add_Main", E.Value);
        // Tested inside the loop, so a library project fails only when it does name a main.
        if (Project->Library)
          Fail_Program(Tree, "cannot specify a main program for a library project file", true);
        Add_Main(Namet::Name_Spelling(E.Value), E.Index, E.Location, Project, Tree);
        L = E.Next;
      }
    }
    if (Atree::Total_Errors_Detected > 0)
      Problems(Tree);
  });
}

void Complete_Mains(const Prj::Processing_Flags &Flags, Prj::Project_Id Root_Project,
                    Prj::Project_Tree_Ref Project_Tree) {
  Walk(Root_Project, Project_Tree,
       [&Flags](Prj::Project_Id Project, Prj::Project_Tree_Ref Tree) {
         Do_Complete(Flags, Project, Tree);
       });
  // All trees have been searched, so the first entry still without a source is reported by name.
  if (Count_Of_Mains_With_No_Tree > 0)
    for (const Main_Info &M : Names)
      if (M.Source == Prj::No_Source)
        Fail_Program(Project_Tree, '"' + Spelling(M.File) + "\" is not a source of any project",
                     true);
}

Main_Info Next_Main() {
  if (Current >= Names.size())
    return No_Main_Info;
  // E refers to the stored entry, so a suffix added below stays in the list and is not searched
  // for again after Reset. For "hello", "hello.adb" is tried before "hello.ads"; if neither is
  // found the name stays as it is.
  Main_Info &E = Names[Current++];
  // A main without a project and without a suffix names a body or a spec.
  if (E.Project == Prj::No_Project && Osint::Strip_Suffix(E.File) == E.File) {
    for (const char *Suffix : {".adb", ".ads"}) {
      const File_Name_Type With = Namet::Name_Find(Spelling(E.File) + Suffix);
      if (Osint::Full_Source_Name(With) != Types::No_File) {
        E.File = With;
        break;
      }
    }
  }
  return E;
}

// An empty string marks the end of the list.
std::string Next_Main_Name() {
  const Main_Info M = Next_Main();
  return M == No_Main_Info ? std::string() : Spelling(M.File);
}

Nat Number_Of_Mains(Prj::Project_Tree_Ref Tree) {
  if (Tree == Prj::No_Project_Tree)
    return static_cast<Nat>(Names.size());
  // A tree without application data has no mains; testing first avoids creating builder data just
  // to read a zero.
  return Tree->Appdata ? Tree_Mains(Tree) : 0;
}

void Reset() { Current = 0; }

void Delete() {
  Names.clear();
  Current = 0;
}

// Index 0 means none was given. Otherwise the list must hold exactly one main, and the call
// belongs before Complete_Mains, which searches with this index and may lengthen the list.
void Set_Multi_Unit_Index(Prj::Project_Tree_Ref Project_Tree, Int Index) {
  if (Index == 0)
    return;
  if (Names.empty())
    Fail_Program(Project_Tree, "cannot specify a multi-unit index but no main on the command line",
                 true);
  if (Names.size() > 1)
    Fail_Program(Project_Tree, "cannot specify several mains with a multi-unit index", true);
  Names.front().Index = Index;
}

} // namespace Makeutl::Mains
