#include "project/proc/prj_nmsc.hpp"

#include <fnmatch.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_err.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

std::string Text_Of(Name_Id N) {
  return N == No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

void Error_Or_Warning(const Processing_Flags &Flags, Error_Warning Kind, const std::string &Msg,
                      Source_Ptr Location, Project_Id Project) {
  switch (Kind) {
  case Error_Warning::Error: Prj::Err::Error_Msg(Flags, Msg, Location, Project); break;
  case Error_Warning::Warning: Prj::Err::Error_Msg(Flags, "?" + Msg, Location, Project); break;
  case Error_Warning::Silent: break;
  }
}

bool Is_Directory(const std::string &Path) {
  std::error_code E;
  return std::filesystem::is_directory(Path, E);
}

// A directory path as the project shows it: absolute, with one final
// separator.
std::string Directory_Path(const std::string &Name, const std::string &Parent) {
  std::string P = Os::Normalize_Pathname(Name, Parent, false);
  if (P.empty() || P.back() != '/')
    P += '/';
  return P;
}

// The project files of one Project_Files element: the files of the
// element's directory (or, for a directory part ending with "**", of that
// directory and every directory below it) whose names match its last
// component.
void Expand_Project_Files(Project_Id Project, const Processing_Flags &Flags, Name_Id Pattern_Id,
                          Source_Ptr Location, std::unordered_set<std::string> &Visited) {
  const std::string Pattern = Text_Of(Pattern_Id);
  const size_t Slash = Pattern.find_last_of('/');
  if (!Pattern.empty() && Pattern.back() == '/') {
    Err_Vars::Error_Msg_File_1 = Pattern_Id;
    Error_Or_Warning(Flags, Flags.Missing_Source_Files, "Missing file name or pattern in {",
                     Location, Project);
    return;
  }
  const std::string File_Pattern = Slash == std::string::npos ? Pattern : Pattern.substr(Slash + 1);
  std::string_view Dir_View(Pattern);
  Dir_View = Slash == std::string::npos ? std::string_view() : Dir_View.substr(0, Slash == 0 ? 1 : Slash);

  bool Recursive = false;
  if (Dir_View.size() >= 2 && Dir_View.substr(Dir_View.size() - 2) == "**" &&
      (Dir_View.size() == 2 || Dir_View[Dir_View.size() - 3] == '/')) {
    Recursive = true;
    Dir_View.remove_suffix(2);
    if (Dir_View.size() > 1 && Dir_View.back() == '/')
      Dir_View.remove_suffix(1);
  }
  const std::string Dir_Part(Dir_View);

  const std::string Parent = Text_Of(Project->Directory.Display_Name);
  const std::string Dir = Directory_Path(Dir_Part.empty() ? "." : Dir_Part, Parent);
  if (!Is_Directory(Dir)) {
    Err_Vars::Error_Msg_File_1 = Namet::Name_Find(Dir_Part);
    Error_Or_Warning(Flags, Flags.Missing_Source_Files, "{ is not a valid directory", Location,
                     Project);
    if (Flags.Missing_Source_Files == Error_Warning::Error)
      return;
  }

  const int Fold = Osint::File_Names_Case_Sensitive ? 0 : FNM_CASEFOLD;
  bool Found = false;
  std::vector<std::string> Work{Dir};
  while (!Work.empty()) {
    const std::string Current = Work.back();
    Work.pop_back();
    if (Recursive && !Visited.insert(Current).second)
      continue;
    std::error_code E;
    std::vector<std::string> Subdirs;
    for (std::filesystem::directory_iterator It(Current, E), End; !E && It != End;
         It.increment(E)) {
      const std::string Name = It->path().filename().string();
      if (Name == "." || Name == "..")
        continue;
      if (fnmatch(File_Pattern.c_str(), Name.c_str(), Fold) == 0) {
        Found = true;
        Path_Information Path;
        Path.Display_Name = Namet::Name_Find(Current + Name);
        std::string Canonical = Current + Name;
        Osint::Canonical_Case_File_Name(Canonical);
        Path.Name = Namet::Name_Find(Canonical);
        if (Path.Name == Project->Path.Name) {
          Debug_Output("pattern returned the aggregate itself, ignored");
        } else {
          Debug_Output("aggregates: ", Path.Display_Name);
          Add_Aggregated_Project(Project, Path.Name);
        }
      }
      std::error_code D;
      if (Recursive && It->is_directory(D))
        Subdirs.push_back(Current + Name + "/");
    }
    // Depth first, in the order the directory listed them.
    Work.insert(Work.end(), Subdirs.rbegin(), Subdirs.rend());
  }
  if (!Found) {
    Err_Vars::Error_Msg_File_1 = Pattern_Id;
    Error_Or_Warning(Flags, Flags.Missing_Source_Files, "file { not found", Location, Project);
  }
}

} // namespace

void Process_Aggregated_Projects(Project_Tree_Ref Tree, Project_Id Project,
                                 Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                                 const Processing_Flags &Flags) {
  (void)Tree;
  (void)Node_Tree;
  if (!Is_Aggregate_Qualifier(Project->Qualifier))
    throw Types::Program_Error("aggregated projects of a project that aggregates none");

  const Variable_Value Files = Prj::Util::Value_Of(
      Snames::Name_Project_Files, Prj::Util::In_Variables{Project->Decl.Attributes},
      Tree->Shared);
  if (Files.Default) {
    Err_Vars::Error_Msg_Name_1 = Snames::Name_Project_Files;
    Prj::Err::Error_Msg(Flags, "Attribute %% must be specified in aggregate project",
                        Project->Location, Project);
    return;
  }

  Free(Project->Aggregated_Projects);
  Project->Aggregated_Projects = nullptr;

  std::unordered_set<std::string> Visited;
  for (String_List_Id E = Files.Values; E != Nil_String;
       E = Tree->Shared->String_Elements[E].Next) {
    const String_Element S = Tree->Shared->String_Elements[E];
    Expand_Project_Files(Project, Flags, S.Value, S.Location, Visited);
  }
}

} // namespace Prj::Nmsc
