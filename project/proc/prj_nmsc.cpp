// The source naming checks of a project tree: the data of one run, the
// helpers the checks report through, and the driver that runs the checks
// of every project in their fixed order.

#include "project/proc/prj_nmsc_internal.hpp"

#include <string>
#include <vector>

#include "os/paths.hpp"
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Data records

void Initialize(Tree_Processing_Data &Data, Project_Tree_Ref Tree,
                Prj::Tree::Project_Node_Tree_Ref Node_Tree, const Processing_Flags &Flags) {
  Data.Tree = Tree;
  Data.Node_Tree = Node_Tree;
  Data.Flags = Flags;
  // This flag lives outside Data, so it has to be cleared here for each run; otherwise a refusal
  // reported in an earlier run would still count as reported.
  Subdirs_Refusal_Reported = false;
}

void Free(Tree_Processing_Data &) {}

void Initialize(Project_Processing_Data &Data, Project_Id Project) {
  Data.Project = Project;
}

// Empties the three tables only; Project and the location of the source list file keep their
// values.
void Free(Project_Processing_Data &Data) {
  Data.Source_Names.Reset();
  Data.Unit_Exceptions.Reset();
  Data.Excluded.Reset();
}

// ---------------------------------------------------------------------------
// Helpers

void Error_Or_Warning(const Processing_Flags &Flags, Error_Warning Kind, std::string_view Msg,
                      Source_Ptr Location, Project_Id Project) {
  switch (Kind) {
  case Error_Warning::Silent:
    return;
  case Error_Warning::Warning:
    Err::Error_Msg(Flags, "?" + std::string(Msg), Location, Project);
    return;
  case Error_Warning::Error:
    Err::Error_Msg(Flags, Msg, Location, Project);
    return;
  }
}

void Write_Attr(std::string_view Attr_Name, std::string_view Value) {
  if (!High())
    return;
  Debug_Output(std::string(Attr_Name) + " = \"" + std::string(Value) + "\"");
}

void Replace_Into_Name_Buffer(std::string_view Str, std::string_view Pattern, char Replacement) {
  // Add_Str_To_Name_Buffer appends, so the length goes back to zero first; without that the result
  // would follow whatever the buffer still held.
  Namet::Name_Len = 0;
  Namet::Add_Str_To_Name_Buffer(Replaced(Str, Pattern, Replacement));
}

void Show_Source_Dirs(Project_Id Project, const Shared_Project_Tree_Data *Shared) {
  if (Project->Source_Dirs == Nil_String) {
    Debug_Output("no Source_Dirs");
    return;
  }
  Debug_Increase_Indent("Source_Dirs:");
  for (String_List_Id Id = Project->Source_Dirs; Id != Nil_String;
       Id = Shared->String_Elements[Id].Next)
    Debug_Output(Str(Shared->String_Elements[Id].Display_Value));
  Debug_Decrease_Indent("end Source_Dirs.");
}

File_Name_Type Canonical_Case_File_Name(Name_Id Name) {
  // With case-sensitive file names the spelling is kept as given. No_Name passes through
  // unchanged, as it has no text to fold.
  if (Osint::File_Names_Case_Sensitive || Name == No_Name)
    return Name;
  return N(Canonical(Str(Name)));
}

std::string Path_Name_Of(File_Name_Type File_Name, Path_Name_Type Directory) {
  const std::string File = Str(File_Name);
  const std::string Dir = Str(Directory);
  Debug_Output("Path_Name_Of file name=", File_Name);
  Debug_Output("Path_Name_Of directory=", Directory);
  if (File.empty())
    return "";
  const std::optional<std::string> Found = Os::Locate_Regular_File(File, Dir);
  // A file that was not found and an empty file name both come back as the empty string, so
  // callers have one value to test.
  return Found ? *Found : std::string();
}

// ---------------------------------------------------------------------------
// The checks of every project of a tree

namespace {

// The checks of one project, in two passes over the tree: the first
// settles the directories and languages of every project, so that the
// library checks of the second compare with the source directories of
// all projects, whatever the order of the walk.
void Check(Project_Id Project, bool In_Aggregate_Lib, Tree_Processing_Data &Data, int Pass) {
  if (Pass == 1) {
    Check_If_Externally_Built(Project, Data);
    // Both aggregate kinds skip the directory and language checks; the second pass gives an
    // aggregate library its object directory.
    switch (Project->Qualifier) {
    case Project_Qualifier::Aggregate:
    case Project_Qualifier::Aggregate_Library:
      break;
    default:
      Get_Directories(Project, Data);
      Check_Programming_Languages(Project, Data);
      if (High())
        Show_Source_Dirs(Project, Shared_Of(Data));
      // Comes after the two checks above because it reads, and may clear, the source directories
      // they leave behind.
      if (Project->Qualifier == Project_Qualifier::Abstract_Project)
        Check_Abstract_Project(Project, Data);
      break;
    }
    // The first pass ends here, so the processing data below exists only during the second pass,
    // one fresh set for each project.
    return;
  }
  Debug_Increase_Indent("check", Project->Name);
  Project_Processing_Data Prj_Data;
  Initialize(Prj_Data, Project);
  if (Is_Aggregate_Qualifier(Project->Qualifier)) {
    for (Aggregated_Project_List A = Project->Aggregated_Projects; A != nullptr; A = A->Next) {
      if (A->Project == No_Project)
        continue;
      const Variable_Value Ext =
          Attribute(A->Project, "externally_built", Shared_Of(Data));
      if (Declared(Ext)) {
        Err_Vars::Error_Msg_Name_1 = A->Project->Display_Name;
        Error(Data, "cannot aggregate externally built project %%", Ext.Location, Project);
      }
    }
    // An aggregate library with no object directory under either spelling falls back to its own
    // project directory. This is done before the configuration and library checks run.
    if (Project->Qualifier == Project_Qualifier::Aggregate_Library &&
        Project->Object_Directory.Name == No_Path && Project->Object_Directory.Display_Name == No_Path)
      Project->Object_Directory = Project->Directory;
  }
  Check_Configuration(Project, Data);
  // An aggregate project stops after its configuration. An aggregate library goes through the
  // library, naming, interface and main checks but does not search for sources of its own.
  if (Project->Qualifier != Project_Qualifier::Aggregate) {
    Check_Library_Attributes(Project, Data);
    Check_Package_Naming(Project, Data);
    if (Project->Qualifier != Project_Qualifier::Aggregate_Library)
      Look_For_Sources(Prj_Data, Data);
    Check_Interfaces(Project, Data);
    // A library visited as part of an aggregate library is not checked as a stand-alone library by
    // itself.
    if (Project->Library && !In_Aggregate_Lib)
      Check_Stand_Alone_Library(Project, Data);
    Get_Mains(Project, Data);
  }
  Free(Prj_Data);
  Debug_Decrease_Indent("done check");
}

} // namespace

void Process_Naming_Scheme(Project_Tree_Ref Tree, Project_Id Root_Project,
                           Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                           const Processing_Flags &Flags) {
  Tree_Processing_Data Data;
  Initialize(Data, Tree, Node_Tree, Flags);
  // The library table and the listing cache are shared by all runs. Both start empty, so that
  // libraries and directory listings of an earlier run are not taken for those of this one.
  Lib_Data_Table.Init();
  Listing_Cache.clear();
  Listing_Cache_On = true;

  struct Visit {
    Project_Id Project;
    Project_Tree_Ref Tree;
    bool In_Aggregate_Lib;
  };
  // The walk is recorded once and replayed for both passes. If A imports B, the order is B, A, and
  // the checks run as B, A in pass 1 and then B, A in pass 2; no project starts pass 2 before all
  // have finished pass 1.
  std::vector<Visit> Order;
  Walk_Imported_Projects(
      Root_Project, Tree, Order,
      [](Project_Id P, Project_Tree_Ref T, const Project_Context &C, std::vector<Visit> &O) {
        O.push_back({P, T, C.In_Aggregate_Lib});
      },
      true, true);
  for (int Pass = 1; Pass <= 2; ++Pass)
    for (const Visit &V : Order) {
      if (Pass == 2 && High())
        Debug_Increase_Indent("Processing_Naming_Scheme for project", V.Project->Name);
      // One Data serves all visits, so its tree and aggregate flag are set again before each
      // check; otherwise a project of an aggregated tree would be checked against the tree of the
      // project before it.
      Data.Tree = V.Tree;
      Data.In_Aggregate_Lib = V.In_Aggregate_Lib;
      Check(V.Project, V.In_Aggregate_Lib, Data, Pass);
      if (Pass == 2 && High())
        Debug_Decrease_Indent("done Processing_Naming_Scheme");
    }
  Free(Data);
  // The cache is switched off and emptied as soon as the checks end, so that a later lookup does
  // not see listings from this run.
  Listing_Cache_On = false;
  Listing_Cache.clear();

  // An extended project's first language takes the configuration of the
  // language of that name in the last project of its extension chain.
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Project_Id P = L->Project;
    if (P->Extended_By == No_Project || P->Languages == No_Language_Index)
      continue;
    Project_Id X = P;
    // Climbs to the last project of the chain. If B extends A and C extends B, then for A this
    // stops at C.
    while (X->Extended_By != No_Project)
      X = X->Extended_By;
    const Language_Ptr Lang = P->Languages;
    Language_Ptr Found = No_Language_Index;
    // Searches downwards from there and takes the first match. In the example C is asked first,
    // then B, then A, so the nearest project to the end of the chain that has the language wins.
    for (Project_Id Y = X; Y != No_Project && Found == No_Language_Index; Y = Y->Extends)
      Found = Get_Language_From_Name(Y, Str(Lang->Name));
    // When no extending project has the language, the search reaches P and finds Lang itself, and
    // nothing needs to be copied.
    if (Found != No_Language_Index && Found != Lang)
      Lang->Config = Found->Config;
  }
}

} // namespace Prj::Nmsc
