/*
 * Answers whether a file on disk is a source of a project tree. Record fills two maps keyed by
 * file identity: Sources, from a file to a name for it, and Unnamed_Dirs, from a source directory
 * to the suffixes of its languages without a naming scheme. Source_At looks a name up in Sources
 * first and then falls back to its directory and suffix, which also catches a file created after
 * Record ran. Until Record has been called both maps are empty and no file is found to be a
 * source.
 */
#include "build/util/project_sources.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <sys/stat.h>

#include "core/namet.hpp"
#include "os/paths.hpp"

namespace Makeutl {

namespace {

std::string Text(Types::Name_Id N) { return std::string(Namet::Name_Spelling(N)); }

// The suffixes the sources of a language usually have, by the language's
// lower-case name; none known: an empty suffix (any extension that is not
// one of the products').
std::vector<std::string> Usual_Suffixes(std::string_view Language) {
  if (Language == "c")
    return {".c", ".h"};
  if (Language == "c++" || Language == "cpp")
    return {".cc", ".cpp", ".cxx", ".c++", ".C", ".hh", ".hpp", ".hxx", ".h", ".H"};
  if (Language == "asm")
    return {".s", ".asm"};
  if (Language == "asm2")
    return {".asm"};
  if (Language == "asm_cpp")
    return {".S"};
  if (Language == "fortran")
    return {".f", ".for", ".f77", ".f90", ".f95", ".F", ".F90"};
  return {std::string()};
}

// A name with an extension that none of the toolset's own products has: a
// source of a language whose suffixes are not known here may have it.
bool May_Be_Source_Name(std::string_view Simple) {
  // Only the last extension counts: "x.cob" passes, while "x.o", "Makefile", ".cob" and "x." are
  // turned down, as is any name starting with "b~".
  const std::size_t Dot = Simple.rfind('.');
  if (Dot == std::string_view::npos || Dot == 0 || Dot + 1 >= Simple.size() ||
      Simple.substr(0, 2) == "b~")
    return false;
  const std::string_view Ext = Simple.substr(Dot);
  for (std::string_view Product : {".ali", ".o", ".adt", ".dg", ".rep", ".a", ".deps", ".so",
                                   ".map", ".bexch", ".ci", ".stderr", ".stdout"})
    if (Ext == Product)
      return false;
  return true;
}

bool Ends_With(std::string_view S, std::string_view Suffix) {
  // The length test is strict so that a file named just ".c" does not count. Case matters: ".C"
  // and ".c" differ.
  return S.size() > Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

} // namespace

void Project_Sources::Insert(const std::string &Path) {
  const std::optional<Os::File_Status> Own = Os::Status_Of(Path, false);
  if (!Own)
    return;
  // emplace keeps the first name recorded for an identity, so a file reached by two names is
  // reported under the earlier one.
  Sources.emplace(Own->Id, Path);
  // A link is entered twice, as itself and as its target; a dangling one only as itself.
  if (S_ISLNK(Own->Mode))
    if (const std::optional<Os::File_Id> Led_To = Os::File_Id_Of(Path, true))
      Sources.emplace(*Led_To, Path);
}

void Project_Sources::Record(Prj::Project_Tree_Ref Tree) {
  // Cleared before the null test, so recording a null tree leaves the object empty.
  Sources.clear();
  Unnamed_Dirs.clear();
  Os::File_Id_Map<std::string> Listed;
  if (Tree == nullptr)
    return;
  Tree->Source_Paths_HT.Iterate([this](Types::Path_Name_Type, Prj::Source_Id S) {
    if (S == Prj::No_Source)
      return;
    if (S->Path.Display_Name != Types::No_Path)
      Insert(Text(S->Path.Display_Name));
    if (S->Path.Name != S->Path.Display_Name && S->Path.Name != Types::No_Path)
      Insert(Text(S->Path.Name));
  });
  const Prj::Shared_Project_Tree_Data *Shared = Tree->Shared;
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    std::vector<std::string> Suffixes;
    // Only a language with neither a spec nor a body suffix counts as unnamed; having one of them
    // is enough to leave it out.
    for (Prj::Language_Ptr Lang = L->Project->Languages; Lang != Prj::No_Language_Index;
         Lang = Lang->Next)
      if (Lang->Config.Naming_Data.Spec_Suffix == Types::No_File &&
          Lang->Config.Naming_Data.Body_Suffix == Types::No_File)
        for (std::string &S : Usual_Suffixes(Lang->Name == Types::No_Name ? "" : Text(Lang->Name)))
          Suffixes.push_back(std::move(S));
    if (Suffixes.empty())
      continue;
    for (Prj::String_List_Id E = L->Project->Source_Dirs; E != Prj::Nil_String;
         E = Shared->String_Elements[E].Next) {
      const Prj::String_Element &Dir = Shared->String_Elements[E];
      for (Types::Name_Id N : {Dir.Display_Value, Dir.Value})
        if (N != Types::No_Name)
          if (const std::optional<Os::File_Id> Id = Os::File_Id_Of(Text(N), true)) {
            // Directories shared by several projects, or spelled two ways, meet under one identity
            // and gather all their suffixes. A repeated suffix only repeats a test.
            std::vector<std::string> &Known = Unnamed_Dirs[*Id];
            Known.insert(Known.end(), Suffixes.begin(), Suffixes.end());
            Listed.emplace(*Id, Text(N));
          }
    }
  }
  // The files there that may be such sources, by their identities too, so
  // that a link of one elsewhere is known; each directory listed once.
  for (const auto &[Id, Dir] : Listed) {
    // Listing waits until all projects are done, so Known is the complete set of suffixes. The
    // entry exists because Listed and Unnamed_Dirs are filled together.
    const std::vector<std::string> &Known = Unnamed_Dirs[Id];
    std::error_code Ec;
    std::filesystem::directory_iterator It(Dir, Ec);
    // A directory that cannot be opened or read further ends the loop through Ec; the files met so
    // far stay recorded.
    for (const std::filesystem::directory_iterator End; !Ec && It != End; It.increment(Ec)) {
      const std::string Simple = It->path().filename().string();
      for (const std::string &Suffix : Known)
        if (Suffix.empty() ? May_Be_Source_Name(Simple) : Ends_With(Simple, Suffix)) {
          Insert(It->path().string());
          break;
        }
    }
  }
}

bool Project_Sources::May_Hold_Unnamed_Sources(const std::string &Dir) const {
  if (Unnamed_Dirs.empty())
    return false;
  const std::optional<Os::File_Id> Id = Os::File_Id_Of(Dir, true);
  return Id && Unnamed_Dirs.contains(*Id);
}

std::optional<std::string> Project_Sources::Source_At(const std::string &Name,
                                                     bool Through_Links) const {
  if (Empty())
    return std::nullopt;
  const std::optional<Os::File_Status> Own = Os::Status_Of(Name, false);
  if (!Own)
    return std::nullopt;
  // A link that is itself a recorded entry is found here even when Through_Links is false.
  if (const auto It = Sources.find(Own->Id); It != Sources.end())
    return It->second;
  const bool Link = S_ISLNK(Own->Mode) && Through_Links;
  if (Link) {
    const std::optional<Os::File_Id> Led_To = Os::File_Id_Of(Name, true);
    if (!Led_To)
      return std::nullopt;
    if (const auto It = Sources.find(*Led_To); It != Sources.end())
      return It->second;
  }
  if (Unnamed_Dirs.empty())
    return std::nullopt;
  // The name in the directory holding it (for a link that is followed, the
  // file it leads to in its own).
  const std::string Place = Link ? Os::Normalize_Pathname(Name, "", true) : Name;
  // For example "src/a.c" splits into "src" and "a.c", "/a.c" into "/" and "a.c", and a bare "a.c"
  // is looked for in ".".
  const std::size_t Slash = Place.rfind('/');
  const std::string Dir = Slash == std::string::npos ? std::string(".")
                          : Slash == 0               ? std::string("/")
                                                     : Place.substr(0, Slash);
  const std::string_view Simple = Slash == std::string::npos
                                      ? std::string_view(Place)
                                      : std::string_view(Place).substr(Slash + 1);
  const std::optional<Os::File_Id> Dir_Id = Os::File_Id_Of(Dir, true);
  if (!Dir_Id)
    return std::nullopt;
  const auto It = Unnamed_Dirs.find(*Dir_Id);
  if (It == Unnamed_Dirs.end())
    return std::nullopt;
  for (const std::string &Suffix : It->second)
    if (Suffix.empty() ? May_Be_Source_Name(Simple) : Ends_With(Simple, Suffix))
      return Place;
  return std::nullopt;
}

} // namespace Makeutl
