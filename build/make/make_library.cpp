/*
 * Decides which library projects get their sources queued and their libraries rebuilt, and which
 * switches the link step gets for them. The steps share the mark Need_To_Build_Lib on each
 * project: the two queueing functions set it before and during the compilations, and Library_Phase
 * reads it afterwards, adds to it, and clears it for the next main. The library phase works from
 * the deepest project up, so an imported library is built before those that import it. The link
 * switches run in the opposite order, so that an importing library precedes what it needs.
 */
#include "build/make/make_library.hpp"

#include "build/lib/mlib.hpp"
#include "build/lib/mlib_prj.hpp"
#include "build/lib/mlib_tgt.hpp"
#include "build/lib/mlib_utl.hpp"
#include "build/make/make.hpp"
#include "build/util/makeutl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/ali_util.hpp"
#include "paths/osint.hpp"

namespace Make {

namespace {

std::string Spelling(Types::Name_Id N) { return std::string(Namet::Name_Spelling(N)); }

// A directory of the project model with its final separator.
std::string Directory_Text(const Prj::Path_Information &P) {
  std::string D = Spelling(P.Display_Name);
  // An empty name stays empty; adding a slash would turn it into the root directory.
  if (!D.empty() && D.back() != '/')
    D += '/';
  return D;
}

void Verbose_Line(std::string_view S) {
  if (Opt::Verbose_Mode)
    Output::Write_Line(S);
}

} // namespace

bool Libraries_Supported() {
  return Mlib::Tgt::Support_For_Libraries() != Prj::Library_Support::None;
}

void Queue_Library_Project_Sources(Prj::Project_Tree_Ref Tree, bool Unique_Compile,
                                   Queue_Project_Sources Queue_Sources) {
  if (Unique_Compile || !Libraries_Supported())
    return;
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    if (!P->Library)
      continue;
    // This assigns the mark for every library project, true or false, so it overwrites an earlier
    // one. It has to run before Queue_Sources_Of_Library starts setting marks for the same main.
    P->Need_To_Build_Lib = !Mlib::Tgt::Library_Exists_For(P, Tree) && !P->Externally_Built;
    if (!P->Need_To_Build_Lib)
      continue;
    if (Prj::Is_None(P->Object_Directory))
      Make_Failed("no object files to build library for project \"" + Spelling(P->Name) + '"');
    Verbose_Line("Library file does not exist for project \"" + Spelling(P->Name) + '"');
    Queue_Sources(P);
  }
}

void Queue_Sources_Of_Library(Prj::Project_Id Project, bool Must_Compile, bool Unique_Compile,
                              Queue_Project_Sources Queue_Sources) {
  if (Unique_Compile || Project == Prj::No_Project || !Libraries_Supported())
    return;
  // An extended project is replaced by the last project extending it, and the mark goes on that
  // one, because Library_Phase passes over extended projects.
  const Prj::Project_Id P = Prj::Ultimate_Extending_Project_Of(Project);
  if (P->Library && (!P->Externally_Built || Must_Compile) && !P->Need_To_Build_Lib) {
    Queue_Sources(P);
    // The mark also keeps the sources from being queued again: the next compiled source of the
    // same library finds it set and does nothing.
    P->Need_To_Build_Lib = true;
  }
}

std::string PIC_Option_For(Prj::Project_Id Project) {
  if (Project == Prj::No_Project || !Project->Library ||
      Project->Library_Kind == Prj::Lib_Kind::Static || !Libraries_Supported())
    return "";
  return Mlib::Tgt::PIC_Option();
}

void Add_Deepest_First(std::vector<Prj::Project_Id> &Projs, Prj::Project_Id Project) {
  auto Slot = Projs.end();
  // Walks back from the end past strictly smaller depths only, which keeps equal depths in order
  // of arrival. Adding depths 1, 3, 2, 3 gives 3, 3, 2, 1, with the second 3 after the first.
  while (Slot != Projs.begin() && (*(Slot - 1))->Depth < Project->Depth)
    --Slot;
  Projs.insert(Slot, Project);
}

bool Library_Phase(Prj::Project_Tree_Ref Tree, bool &Stand_Alone_Libraries,
                   const Library_Programs &Programs) {
  // The libraries to rebuild in this phase, deepest first.
  std::vector<Prj::Project_Id> Library_Projs;

  // 1.
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    if (P->Extended_By != Prj::No_Project)
      continue;
    if (P->Standalone_Library != Prj::Standalone::No)
      Stand_Alone_Libraries = true;
    // Comes before the mark is read below, so that a mark set by this check counts as well as one
    // left by the queueing functions.
    if (P->Library)
      Mlib::Prj::Check_Library(P, Tree);
    if (P->Need_To_Build_Lib)
      Add_Deepest_First(Library_Projs, P);
  }

  // 2: a shared library is rebuilt when a library it imports is.
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    // A static archive is not linked against its imports, so a newer import gives no reason to
    // rebuild it. Projects already marked are in the list from the first pass and must not enter
    // it twice.
    if (!P->Library || P->Extended_By != Prj::No_Project ||
        P->Library_Kind == Prj::Lib_Kind::Static || P->Need_To_Build_Lib || P->Externally_Built)
      continue;
    for (Prj::Project_List I = P->All_Imported_Projects; I != nullptr; I = I->Next) {
      const Prj::Project_Id Q = I->Project;
      // Sees marks from the first pass and also those set earlier in this loop. An import with a
      // later stamp counts too, even if it is not rebuilt now.
      if (Q->Library && (Q->Need_To_Build_Lib || Q->Library_TS > P->Library_TS)) {
        P->Need_To_Build_Lib = true;
        Add_Deepest_First(Library_Projs, P);
        break;
      }
    }
  }

  // 3: the next main does not rebuild them again.
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    L->Project->Need_To_Build_Lib = false;

  // 4.
  for (Prj::Project_Id P : Library_Projs)
    Mlib::Prj::Build_Library(P, Tree, Programs.Zorvbind, Programs.Zorvbind_Path, Programs.Ruz,
                             Programs.Ruz_Path);
  // The list gives the answer, since the marks were cleared before the building began.
  return !Library_Projs.empty();
}

Prj::Project_Id Library_Newer_Than(Prj::Project_Tree_Ref Tree,
                                   const Types::Time_Stamp_Type &Executable_Stamp,
                                   const Os::Precise_Time &Executable_Time) {
  if (!Libraries_Supported())
    return Prj::No_Project;
  // Returns the first match in tree order, which need not be the latest library.
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    if (L->Project->Library &&
        Ali::Util::Part_Later(L->Project->Library_TS, Mlib::Prj::Library_Time(L->Project),
                              Executable_Stamp, Executable_Time))
      return L->Project;
  return Prj::No_Project;
}

bool Shared_Libraries_In(Prj::Project_Tree_Ref Tree) {
  if (!Libraries_Supported())
    return false;
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    if (L->Project->Library && L->Project->Library_Kind != Prj::Lib_Kind::Static)
      return true;
  return false;
}

std::vector<std::string> Library_Link_Switches(const std::vector<Library_For_Link> &Libraries,
                                               const std::string &Path_Option,
                                               bool Separate_Run_Path_Options,
                                               bool Run_Path_Option,
                                               const std::string &Runtime_Library_Dir,
                                               const std::string &Archive_Ext) {
  // 1: by increasing depth, each after those of equal or smaller depth.
  std::vector<const Library_For_Link *> Ordered;
  // Filled in the order of the input, not by depth, so the run path can list directories in
  // another order than the "-L" switches.
  std::vector<std::string> Library_Paths;
  for (const Library_For_Link &Lib : Libraries) {
    auto Slot = Ordered.end();
    // Stops at an equal depth, so depths 2, 1, 3 come out as 1, 2, 3 and ties keep their order. A
    // linker that reads archives from left to right needs the importing library first.
    while (Slot != Ordered.begin() && (*(Slot - 1))->Depth > Lib.Depth)
      --Slot;
    Ordered.insert(Slot, &Lib);
    if (!Lib.Static && !Lib.Extended && !Path_Option.empty())
      Library_Paths.push_back(Lib.Dir);
  }

  // 2.
  std::vector<std::string> Switches;
  for (const Library_For_Link *Lib : Ordered) {
    // An extended project adds neither switches nor a run path directory.
    if (Lib->Extended)
      continue;
    if (Lib->Static) {
      Switches.push_back(Lib->Dir + "lib" + Lib->Name + "." + Archive_Ext);
    } else {
      Switches.push_back("-L" + Lib->Dir);
      Switches.push_back("-l" + Lib->Name);
    }
  }

  // 3: the run path.
  if (!Libraries.empty() && Run_Path_Option && !Path_Option.empty()) {
    // With option "-R", shared directories "/a/" and "/b/" and runtime directory "/rt", the
    // separate form gives "-R/a/", "-R/b/" and "-R/rt"; the joined form gives the single switch
    // "-R/a/:/b/:/rt". If all libraries are static, only the runtime directory appears.
    if (Separate_Run_Path_Options) {
      for (const std::string &Dir : Library_Paths)
        Switches.push_back(Path_Option + Dir);
      Switches.push_back(Path_Option + Runtime_Library_Dir);
    } else {
      std::string Option = Path_Option;
      for (const std::string &Dir : Library_Paths)
        Option += Dir + ':';
      Switches.push_back(Option + Runtime_Library_Dir);
    }
  }
  return Switches;
}

std::vector<std::string> Library_Link_Switches(Prj::Project_Tree_Ref Tree,
                                               Prj::Project_Id Main_Project,
                                               bool Run_Path_Option) {
  if (!Libraries_Supported())
    return {};
  std::vector<Library_For_Link> Libraries;
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    if (!P->Library || P == Main_Project)
      continue;
    Libraries.push_back({P->Depth, P->Library_Kind == Prj::Lib_Kind::Static,
                         P->Extended_By != Prj::No_Project, Directory_Text(P->Library_Dir),
                         Spelling(P->Library_Name)});
  }
  const Types::String_Ptr Path_Option = Mlib::Linker_Library_Path_Option();
  // The runtime directory is looked up only when a run path can be written; otherwise an empty
  // string is passed and goes unused.
  const bool Wants_Runtime_Dir = !Libraries.empty() && Run_Path_Option && Path_Option;
  return Library_Link_Switches(Libraries, Path_Option ? *Path_Option : std::string(),
                               Mlib::Separate_Run_Path_Options(), Run_Path_Option,
                               Wants_Runtime_Dir ? Mlib::Utl::Lib_Directory() : std::string(),
                               Mlib::Tgt::Archive_Ext());
}

void Build_Main_Library(Prj::Project_Tree_Ref Tree, Prj::Project_Id Main_Project,
                        bool Do_Bind_Step, const Library_Programs &Programs, bool Bind,
                        bool Link) {
  // Only an explicit bind step is refused here; Bind and Link are merely handed on to the library
  // builder.
  if (Do_Bind_Step && Main_Project->Standalone_Library == Prj::Standalone::No)
    Make_Failed("only stand-alone libraries may be bound");
  Osint::Add_Default_Search_Dirs();
  // A dry run builds nothing.
  if (!Opt::Do_Not_Execute)
    Mlib::Prj::Build_Library(Main_Project, Tree, Programs.Zorvbind, Programs.Zorvbind_Path,
                             Programs.Ruz, Programs.Ruz_Path, Bind, Link);
  // Reached by a dry run as well, which therefore also ends with success.
  Makeutl::Finish_Program(Tree, Osint::Exit_Code_Type::E_Success);
}

} // namespace Make
