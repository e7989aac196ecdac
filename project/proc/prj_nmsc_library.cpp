// Library projects: the library attributes, the interfaces, and the checks
// of stand-alone libraries.

#include "project/proc/prj_nmsc_internal.hpp"

#include <sys/stat.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/opt.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Library attributes

namespace {

// Whether two directory names name one directory: the same name or, links
// resolved, the same directory (device and inode), so that a link to a
// source directory, or another spelling of its path, is that directory.
bool Same_Directory(Name_Id A, Name_Id B) {
  // An unset name matches nothing, not even another unset name, so two projects that both lack a
  // directory are not reported as sharing one.
  if (A == No_Name || B == No_Name)
    return false;
  // Equal ids are one spelling, so the disk is not asked; this holds even for a directory that
  // does not exist.
  if (A == B)
    return true;
  struct stat Sa;
  struct stat Sb;
  // stat follows links, so a link and its target give the same pair of numbers. An inode number is
  // unique only within its device, hence both are compared. If either name cannot be read or is
  // not a directory, the two count as different.
  return ::stat(Str(A).c_str(), &Sa) == 0 && S_ISDIR(Sa.st_mode) &&
         ::stat(Str(B).c_str(), &Sb) == 0 && Sa.st_dev == Sb.st_dev && Sa.st_ino == Sb.st_ino;
}

bool Same_Directory(const Path_Information &A, const Path_Information &B) {
  // Equal records are accepted at once; only when they differ are the two names compared, if need
  // be on disk.
  return A == B || Same_Directory(A.Name, B.Name);
}

// The first project of the tree (other than Except) with a source
// directory named Dir, and that directory's element.
std::pair<Project_Id, String_List_Id> Project_With_Source_Dir(Project_Tree_Ref Tree,
                                                              Project_Id Except, Name_Id Dir,
                                                              const Shared_Project_Tree_Data *Shared) {
  // Projects are tried in the order of the tree's list and the first hit wins. With Except equal
  // to No_Project, no project of the list is left out.
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    // A caller that passes its own project here has already tried it with Own_Source_Dir, which
    // leads to a different message.
    if (L->Project == Except)
      continue;
    for (String_List_Id Id = L->Project->Source_Dirs; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next)
      if (Same_Directory(Shared->String_Elements[Id].Value, Dir))
        return {L->Project, Id};
  }
  // Callers test the project of the pair first, and use the element only when there is one.
  return {No_Project, Nil_String};
}

// Gives the list element and not just a yes or no, so that a message can quote the source
// directory as the list has it, which may be another spelling of Dir.
String_List_Id Own_Source_Dir(Project_Id Project, Name_Id Dir,
                              const Shared_Project_Tree_Data *Shared) {
  for (String_List_Id Id = Project->Source_Dirs; Id != Nil_String;
       Id = Shared->String_Elements[Id].Next)
    if (Same_Directory(Shared->String_Elements[Id].Value, Dir))
      return Id;
  return Nil_String;
}

} // namespace

// Fills in the library fields of Project from its attributes and from the project it extends.
// Project->Library is first worked out from the name and the directory, and later steps may
// withdraw it: no platform support, or a name already taken. The order of the steps matters,
// because the later ones test that flag and the last one records the library in Lib_Data_Table,
// where the checks of later projects find it.
void Check_Library_Attributes(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Lib_Dir = Attribute(Project, "library_dir", Shared);
  const Variable_Value Lib_Name = Attribute(Project, "library_name", Shared);
  const Variable_Value Lib_Standalone = Attribute(Project, "library_standalone", Shared);
  const Variable_Value Lib_Version = Attribute(Project, "library_version", Shared);
  const Variable_Value Lib_ALI_Dir = Attribute(Project, "library_ali_dir", Shared);
  const Variable_Value Lib_Ruz = Attribute(Project, "library_ruz", Shared);
  const Variable_Value The_Lib_Kind = Attribute(Project, "library_kind", Shared);
  // Says that a directory is given, not that it exists on disk. Step 2 also sets it for a virtual
  // project that inherits its directory.
  bool Library_Directory_Present = !Is_Empty(Lib_Dir.Value);
  // Empty for the first message on the kinds of libraries, then one backslash put in front of the
  // next ones, which marks them as continuing the first.
  std::string Continuation;
  const bool Standalone_Declared = Declared(Lib_Standalone);
  const std::string Standalone_Text = Str(Lib_Standalone.Value);

  auto Err = [&](std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); };

  // Checks Project against one project that it extends (Extends true) or imports. Nothing is
  // reported when Project is static, since every branch that gives a message asks for another
  // kind. Library_Kind must therefore have its final value before the first call.
  auto Check_Library = [&](Project_Id Proj, bool Extends) {
    // The extended project is passed without a test, so there may be none.
    if (Proj == No_Project)
      return;
    if (!Proj->Library) {
      bool Has_Body = false;
      for (Source_Iterator It = For_Each_Source(Data.Tree, Proj); Element(It) != No_Source;
           Next(It)) {
        const Source_Id S = Element(It);
        // Only sources that belong to Proj itself decide whether it has code.
        if (S->Project != Proj)
          continue;
        // Any source of a unit-based language counts, even a spec; in other languages only a
        // source that is not a spec does. A project holding nothing but C headers thus has no body
        // and may be imported by a shared library.
        if ((S->Language != No_Language_Index &&
             S->Language->Config.Kind == Language_Kind::Unit_Based) ||
            S->Kind != Source_Kind::Spec) {
          Has_Body = true;
          // One such source settles the question.
          break;
        }
      }
      if (Has_Body) {
        // The two names replace the two %% of the message in this order, so they are set before
        // each call of Err.
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Err_Vars::Error_Msg_Name_2 = Proj->Name;
        // Extending a project with code that is no library is refused whatever the options say;
        // Unchecked_Shared_Lib_Imports lifts only the check on imports below.
        if (Extends && Project->Library_Kind != Lib_Kind::Static) {
          Err(Continuation + "shared library project %% cannot extend project %% that is not a "
                             "library project",
              Project->Location);
          Continuation = "\\";
        } else if (!Extends && !Opt::Unchecked_Shared_Lib_Imports &&
                   Project->Library_Kind != Lib_Kind::Static) {
          Err(Continuation + "shared library project %% cannot import project %% that is not a "
                             "shared library project",
              Project->Location);
          Continuation = "\\";
        }
      }
    } else if (Project->Library_Kind != Lib_Kind::Static && Standalone_Declared &&
               Standalone_Text == "encapsulated" && Proj->Library_Kind != Lib_Kind::Static) {
      // An encapsulated library may not depend on another shared one. For static libraries it is
      // the other way round: the next branch leaves encapsulated libraries out, so they may import
      // those.
      Err_Vars::Error_Msg_Name_1 = Project->Name;
      Err_Vars::Error_Msg_Name_2 = Proj->Name;
      Err(Continuation + "encapsulated library project %% cannot import shared library project %%",
          Project->Location);
      Continuation = "\\";
    } else if (Project->Library_Kind != Lib_Kind::Static && Proj->Library_Kind == Lib_Kind::Static &&
               (!Standalone_Declared || Standalone_Text != "encapsulated")) {
      Err_Vars::Error_Msg_Name_1 = Project->Name;
      Err_Vars::Error_Msg_Name_2 = Proj->Name;
      // As above, the option excuses an import but not an extension.
      if (Extends) {
        Err(Continuation + "shared library project %% cannot extend static library project %%",
            Project->Location);
        Continuation = "\\";
      } else if (!Opt::Unchecked_Shared_Lib_Imports) {
        Err(Continuation + "shared library project %% cannot import static library project %%",
            Project->Location);
        Continuation = "\\";
      }
    }
  };

  // Step 2: a project extending a library.
  if (Project->Extends != No_Project && Project->Extends->Library) {
    // After this message nothing is inherited from the extended library.
    if (Project->Qualifier == Project_Qualifier::Standard) {
      Err("a standard project cannot extend a library project", Project->Location);
    } else {
      // The name is inherited by virtual and ordinary projects alike; step 3 replaces it only when
      // the project gives a name that is not empty.
      if (!Declared(Lib_Name))
        Project->Library_Name = Project->Extends->Library_Name;
      if (!Declared(Lib_Dir)) {
        // A virtual project takes over directory and kind together. An ordinary one must name its
        // own directory, or it would share the one of the library it extends.
        if (Project->Virtual) {
          Project->Library_Dir = Project->Extends->Library_Dir;
          Project->Library_Kind = Project->Extends->Library_Kind;
          // Without this, step 4 would take the inherited directory for a missing one and skip its
          // checks.
          Library_Directory_Present = true;
        } else {
          Err("a project extending a library project must specify an attribute Library_Dir",
              Project->Location);
        }
      }
    }
  }

  // Step 3: the library name.
  if (Is_Empty(Lib_Name.Value)) {
    // An empty attribute does not mean there is no name: step 2 may have set an inherited one, and
    // then nothing is traced.
    if (High() && Project->Library_Name == No_Name)
      Direct_Line("no library name");
  } else {
    Project->Library_Name = Lib_Name.Value;
  }

  // Step 4: the library directory.
  if (Project->Library_Name != No_Name) {
    Write_Attr("Library name: ", Str(Project->Library_Name));
    if (!Library_Directory_Present) {
      Debug_Output("no library directory");
    } else {
      bool Dir_Exists = false;
      // The directory is already set when it was inherited in step 2. The attribute is then empty
      // and there is nothing to locate, so only its existence is looked up.
      if (Is_None(Project->Library_Dir))
        Locate_Directory(Project, Lib_Dir.Value, Project->Library_Dir, Dir_Exists, Data, "library",
                         Lib_Dir.Location, false, Project->Externally_Built);
      else
        Dir_Exists = Os::Is_Directory(Str(Project->Library_Dir.Display_Name).c_str());
      if (!Dir_Exists) {
        // A missing directory is reported only when the option asks for it. Either way the
        // comparisons below are skipped, as they apply to an existing directory.
        if (Opt::Directories_Must_Exist_In_Projects) {
          Err_Vars::Error_Msg_File_1 = Project->Library_Dir.Display_Name;
          Err("library directory { does not exist", Lib_Dir.Location);
        }
      } else if (!Project->Externally_Built &&
                 Project->Qualifier != Project_Qualifier::Aggregate_Library) {
        // Libraries built elsewhere are not compared, and aggregate libraries are left to step 12,
        // which has its own rules for them.
        if (Same_Directory(Project->Library_Dir.Name, Project->Object_Directory.Name)) {
          Err("library directory cannot be the same as object directory", Lib_Dir.Location);
          // Clearing the directory has a further effect: step 5 then finds none and
          // Project->Library becomes false.
          Project->Library_Dir = No_Path_Information;
        } else {
          bool Matched = false;
          // The project's own source directories come first, because their message needs no
          // project name.
          const String_List_Id Own = Own_Source_Dir(Project, Project->Library_Dir.Name, Shared);
          if (Own != Nil_String) {
            Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Own].Value;
            Err("library directory cannot be the same as source directory {", Lib_Dir.Location);
            Matched = true;
          } else {
            // Project is left out here, as its own directories have just been searched.
            auto [Other, Elem] =
                Project_With_Source_Dir(Data.Tree, Project, Project->Library_Dir.Name, Shared);
            if (Other != No_Project) {
              Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Elem].Value;
              Err_Vars::Error_Msg_Name_1 = Other->Name;
              Err("library directory cannot be the same as source directory { of project %%",
                  Lib_Dir.Location);
              Matched = true;
            }
          }
          // Both kinds of clash end the same way, with the directory cleared and the project no
          // longer a library.
          if (Matched)
            Project->Library_Dir = No_Path_Information;
          else
            Write_Attr("Library directory", Str(Project->Library_Dir.Display_Name));
        }
      }
    }
  }

  // Step 5 and 6.
  Project->Library = !Is_None(Project->Library_Dir) && Project->Library_Name != No_Name;
  // Only projects that extend nothing are held to their qualifier here; for one that extends a
  // library, step 2 has dealt with the standard qualifier.
  if (Project->Extends == No_Project) {
    if (Project->Qualifier == Project_Qualifier::Standard && Project->Library) {
      Err("a standard project cannot be a library project", Lib_Name.Location);
    } else if ((Project->Qualifier == Project_Qualifier::Library ||
                Project->Qualifier == Project_Qualifier::Aggregate_Library) &&
               !Project->Library) {
      if (Project->Library_Name == No_Name) {
        Err("attribute Library_Name not declared", Project->Location);
        // The missing directory is added as a continuation, so a project that declares neither
        // attribute gets one message in two parts.
        if (!Library_Directory_Present)
          Err("\\attribute Library_Dir not declared", Project->Location);
      } else if (Is_None(Project->Library_Dir)) {
        Err("attribute Library_Dir not declared", Project->Location);
      }
    }
  }

  // Step 7.
  if (Project->Library) {
    // A library built elsewhere is accepted even where the platform cannot build one. The leading
    // question mark makes the message a warning, yet the flag is withdrawn, so steps 8, 10 and 13
    // pass over the project.
    if (!Project->Externally_Built && Project->Config.Lib_Support == Library_Support::None) {
      Err("?libraries are not supported on this platform", Lib_Name.Location);
      Project->Library = false;
    } else {
      if (Is_Empty(Lib_ALI_Dir.Value)) {
        Debug_Output("no library ALI directory specified");
        // By default both directories are the same. The library directory has been through its
        // checks in step 4, so it is not compared again.
        Project->Library_ALI_Dir = Project->Library_Dir;
      } else {
        bool Dir_Exists;
        Locate_Directory(Project, Lib_ALI_Dir.Value, Project->Library_ALI_Dir, Dir_Exists, Data,
                         "library ALI", Lib_ALI_Dir.Location, false, Project->Externally_Built);
        if (!Dir_Exists) {
          Err_Vars::Error_Msg_File_1 = Project->Library_ALI_Dir.Display_Name;
          // In message text a quote makes the next character literal, so 'A'L'I is printed as ALI.
          Err("library 'A'L'I directory { does not exist", Lib_ALI_Dir.Location);
        }
        // Naming the library directory explicitly is as good as the default and needs no more
        // checks. Any other directory must differ from the object directory and from all source
        // directories of the tree.
        if (!Project->Externally_Built &&
            !Same_Directory(Project->Library_ALI_Dir, Project->Library_Dir)) {
          if (Same_Directory(Project->Library_ALI_Dir, Project->Object_Directory)) {
            Err("library 'A'L'I directory cannot be the same as object directory",
                Lib_ALI_Dir.Location);
            // Unlike a clash of the library directory in step 4, this does not end the library:
            // Project->Library has been worked out already and is not computed again from this
            // field.
            Project->Library_ALI_Dir = No_Path_Information;
          } else {
            bool Matched = false;
            const String_List_Id Own =
                Own_Source_Dir(Project, Project->Library_ALI_Dir.Name, Shared);
            if (Own != Nil_String) {
              Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Own].Value;
              Err("library 'A'L'I directory cannot be the same as source directory {",
                  Lib_ALI_Dir.Location);
              Matched = true;
            } else {
              // As for the library directory, the other projects are searched only when Project's
              // own source directories do not match.
              auto [Other, Elem] = Project_With_Source_Dir(Data.Tree, Project,
                                                           Project->Library_ALI_Dir.Name, Shared);
              if (Other != No_Project) {
                Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Elem].Value;
                Err_Vars::Error_Msg_Name_1 = Other->Name;
                Err("library 'A'L'I directory cannot be the same as source directory { of "
                    "project %%",
                    Lib_ALI_Dir.Location);
                Matched = true;
              }
            }
            if (Matched)
              Project->Library_ALI_Dir = No_Path_Information;
            else
              Write_Attr("Library ALI dir", Str(Project->Library_ALI_Dir.Display_Name));
          }
        }
      }

      if (Is_Empty(Lib_Version.Value))
        Debug_Output("no library version specified");
      else
        Project->Lib_Internal_Name = Lib_Version.Value;

      // With no kind given, Library_Kind keeps the value it had, which for a virtual extending
      // project is the one inherited in step 2.
      if (Is_Empty(The_Lib_Kind.Value)) {
        Debug_Output("no library kind specified");
      } else {
        // Case does not matter: "Dynamic" and "dynamic" are the same kind.
        const std::string Kind = Lower(Str(The_Lib_Kind.Value));
        bool OK = true;
        if (Kind == "static")
          Project->Library_Kind = Lib_Kind::Static;
        else if (Kind == "dynamic")
          Project->Library_Kind = Lib_Kind::Dynamic;
        else if (Kind == "relocatable")
          Project->Library_Kind = Lib_Kind::Relocatable;
        else {
          // An illegal value leaves the earlier kind in place, and the test for shared libraries
          // below then works on that one.
          Err("illegal value for Library_Kind", The_Lib_Kind.Location);
          OK = false;
        }
        if (OK)
          Write_Attr("Library kind", Kind);
        if (Project->Library_Kind != Lib_Kind::Static) {
          if (!Project->Externally_Built &&
              Project->Config.Lib_Support == Library_Support::Static_Only) {
            Err("only static libraries are supported on this platform", The_Lib_Kind.Location);
            Project->Library = false;
          } else if (!Is_Empty(Lib_Ruz.Value)) {
            Err("?Library_'R'U'Z is an obsolescent attribute, use Linker''Driver instead",
                Lib_Ruz.Location);
            // This attribute takes precedence: when it is set, the Driver of package Linker is not
            // looked at.
            Project->Config.Shared_Lib_Driver = Lib_Ruz.Value;
          } else {
            const Package_Id Linker = Package(Project, "linker", Shared);
            if (Linker != No_Package) {
              const Variable_Value Driver = Util::Value_Of(
                  N("driver"), In_Variables{Shared->Packages[Linker].Decl.Attributes}, Shared);
              if (!Is_Empty(Driver.Value))
                Project->Config.Shared_Lib_Driver = Driver.Value;
            }
          }
        }
      }

      // The flag is tested again because the check of the kind may just have withdrawn it.
      // Aggregate libraries are left out.
      if (Project->Library && Project->Qualifier != Project_Qualifier::Aggregate_Library) {
        Debug_Output("this is a library project file");
        // The extended project goes first, so its message, if any, is the one that those on the
        // imports continue.
        Check_Library(Project->Extends, true);
        for (Project_List L = Project->Imported_Projects; L != nullptr; L = L->Next)
          Check_Library(L->Project, false);
      }
    }
  }

  // Step 8: linker switches have no effect on a library.
  if (Project->Library) {
    const Package_Id Linker = Package(Project, "linker", Shared);
    if (Linker != No_Package) {
      const Declarations &D = Shared->Packages[Linker].Decl;
      // One element in either array is enough for the warning.
      if (Util::Value_Of(N("switches"), In_Arrays{D.Arrays}, Shared) != No_Array_Element ||
          Util::Value_Of(N("default_switches"), In_Arrays{D.Arrays}, Shared) != No_Array_Element)
        Err("?\\Linker switches not taken into account in library projects", No_Location);
    }
  }

  // Step 9: an extending library takes over the name of the one it extends.
  if (Project->Extends != No_Project && Project->Extends->Library) {
    for (Int I = 1; I <= Lib_Data_Table.Last(); ++I)
      if (Lib_Data_Table[I].Proj == Project->Extends) {
        // The last entry fills the gap, so the order of the table is not kept. With three entries
        // and a match at 1, entry 3 is copied to 1 and the table shrinks to two. The loop must
        // stop here, as its positions have changed. With the entry gone, the extending library can
        // bear the same name without failing step 10.
        Lib_Data_Table[I] = Lib_Data_Table[Lib_Data_Table.Last()];
        Lib_Data_Table.Decrement_Last();
        break;
      }
  }

  // Step 10: two libraries of one name in one tree.
  if (Project->Library && Declared(Lib_Name) && !Is_Empty(Lib_Name.Value)) {
    // An inherited name is not compared, only a declared one, and libraries of other trees do not
    // count.
    for (Int I = 1; I <= Lib_Data_Table.Last(); ++I)
      if (Lib_Data_Table[I].Name == Project->Library_Name &&
          Lib_Data_Table[I].Tree == Data.Tree) {
        Err_Vars::Error_Msg_Name_1 = Lib_Data_Table[I].Proj->Name;
        Err("Library name cannot be the same as in project %%", Lib_Name.Location);
        // The library recorded first keeps the name; this one is withdrawn and so is not added to
        // the table in step 13.
        Project->Library = false;
        break;
      }
  }

  // Step 11.
  if (Standalone_Declared && Project->Library_Kind == Lib_Kind::Static) {
    Err_Vars::Error_Msg_Name_1 = Project->Name;
    // Check_Library may have reported something already, in which case this message continues it.
    Err(Continuation + "standalone library project %% must be a shared library",
        Project->Location);
    Continuation = "\\";
  }

  // Step 12: the directories of an aggregate library against those of the
  // projects it aggregates.
  if (Project->Qualifier == Project_Qualifier::Aggregate_Library) {
    // The messages point at the declared kind when there is one, otherwise at the project.
    const Source_Ptr Loc =
        Declared(The_Lib_Kind) ? The_Lib_Kind.Location : Project->Location;
    // Pending holds the aggregate libraries whose lists are still to be read. Seen starts with
    // Project itself, so aggregates that reach each other in a circle do not keep the loop going.
    std::vector<Project_Id> Pending{Project};
    std::unordered_set<Project_Id> Seen{Project};
    while (!Pending.empty()) {
      const Project_Id Proj = Pending.back();
      Pending.pop_back();
      for (Aggregated_Project_List A = Proj->Aggregated_Projects; A != nullptr; A = A->Next) {
        const Project_Id P = A->Project;
        if (P == No_Project)
          continue;
        // Set once here, as all four messages below name the aggregated project.
        Err_Vars::Error_Msg_Name_1 = P->Name;
        // For a nested aggregate library only the library directory is compared, not the object
        // directory.
        const bool Not_Aggr_Lib = P->Qualifier != Project_Qualifier::Aggregate_Library;
        // Two directories are shared only when both are set: a directory
        // that neither project has (as on a target without libraries) is
        // not one they share.
        const auto Same = [](Path_Name_Type A, Path_Name_Type B) {
          return A != No_Path && Same_Directory(A, B);
        };
        // At most one message is given for each project, and the ALI directory goes first. If it
        // defaults to the library directory /w/lib and an aggregated project has /w/lib as its
        // object directory, this test reports it and the third one, which would hold too, is not
        // reached.
        if (Not_Aggr_Lib && Same(Project->Library_ALI_Dir.Name, P->Object_Directory.Name))
          Err("aggregate library 'A'L'I directory cannot be shared with object directory of "
              "aggregated project %%",
              Loc);
        else if (Same(Project->Library_ALI_Dir.Name, P->Library_Dir.Name))
          Err("aggregate library 'A'L'I directory cannot be shared with library directory of "
              "aggregated project %%",
              Loc);
        else if (Not_Aggr_Lib && Same(Project->Library_Dir.Name, P->Object_Directory.Name))
          Err("aggregate library directory cannot be shared with object directory of aggregated "
              "project %%",
              Loc);
        else if (Same(Project->Library_Dir.Name, P->Library_Dir.Name))
          Err("aggregate library directory cannot be shared with library directory of "
              "aggregated project %%",
              Loc);
        // Only nested aggregate libraries are descended into, each of them once. Their members are
        // compared with Project, not with the nested library.
        if (!Not_Aggr_Lib && Seen.insert(P).second)
          Pending.push_back(P);
      }
    }
  }

  // Step 13.
  if (!Data.In_Aggregate_Lib && Project->Library)
    Lib_Data_Table.Append({Project->Library_Name, Project, Data.Tree});
}

// ---------------------------------------------------------------------------
// Interfaces and stand-alone libraries

namespace {

// The projects of the extension chain of Project, itself first.
std::vector<Project_Id> Chain_Of(Project_Id Project) {
  // The order counts: a search along the chain stops at the first match, so a source of the
  // extending project is found before one of the project it extends. The walk ends only if the
  // chain has no circle.
  std::vector<Project_Id> Chain;
  for (Project_Id P = Project; P != No_Project; P = P->Extends)
    Chain.push_back(P);
  return Chain;
}

// Calls Action on the sources searched for one project of the chain (all
// sources of the tree for an aggregate library); Action returns true to
// stop.
template <typename F>
bool For_Sources_Of(Project_Id Root, Project_Id P, Tree_Processing_Data &Data, F &&Action) {
  // Root decides, not P: for an aggregate library the iterator is given No_Project and runs over
  // the whole tree, and P plays no part.
  const bool All = Root->Qualifier == Project_Qualifier::Aggregate_Library;
  for (Source_Iterator It = For_Each_Source(Data.Tree, All ? No_Project : P);
       Element(It) != No_Source; Next(It)) {
    const Source_Id S = Element(It);
    // Outside an aggregate library, only sources that belong to P itself reach Action.
    if (!All && S->Project != P)
      continue;
    // The result tells the caller that Action stopped the walk, so that it can leave its own loop
    // over the chain too.
    if (Action(S))
      return true;
  }
  return false;
}

void Prepend(Shared_Project_Tree_Data *Shared, String_List_Id &List, Name_Id Value,
             Name_Id Display) {
  // The new element links to the old head, and List then moves to it. Elements already in a list
  // are not changed, and a list built this way is in reverse order: adding a, then b, gives b, a.
  Shared->String_Elements.Append({Value, 0, Display, No_Location, false, List});
  List = Shared->String_Elements.Last();
}

} // namespace

// Decides which sources are visible to users of the project, from the first of three that applies:
// the attribute Interfaces, Library_Interface of a library, or the interfaces of the extended
// project. It relies on Project->Library, so Check_Library_Attributes must have run, and it leaves
// the list that Check_Stand_Alone_Library needs.
void Check_Interfaces(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Interfaces = Attribute(Project, "interfaces", Shared);
  const Variable_Value Library_Interface = Attribute(Project, "library_interface", Shared);
  const std::vector<Project_Id> Chain = Chain_Of(Project);
  String_List_Id Interface_ALIs = Nil_String;
  String_List_Id Other_Interfaces = Nil_String;

  auto Clear_Interfaces = [&] {
    // The whole chain is cleared, inherited sources included, so that afterwards only the sources
    // marked from the list are interfaces.
    for (Project_Id P : Chain)
      For_Sources_Of(Project, P, Data, [](Source_Id S) {
        S->In_Interfaces = false;
        // Returning false keeps the walk going, so no source is left out.
        return false;
      });
  };
  // The first source of the chain for which Match holds.
  auto Search = [&](auto &&Match) {
    // Stays No_Source when nothing matches, which the callers report as an error in the list.
    Source_Id Found = No_Source;
    for (Project_Id P : Chain)
      if (For_Sources_Of(Project, P, Data, [&](Source_Id S) {
            if (!Match(S))
              return false;
            Found = S;
            return true;
          }))
        break;
    return Found;
  };
  // Spec and body go together: listing either file makes both interfaces. Declared_In_Interfaces
  // is what later keeps a source visible in the branch for projects that only inherit their
  // interfaces.
  auto Mark = [](Source_Id S) {
    S->In_Interfaces = true;
    S->Declared_In_Interfaces = true;
    if (const Source_Id Other = Other_Part(S); Other != No_Source) {
      Other->In_Interfaces = true;
      Other->Declared_In_Interfaces = true;
    }
  };

  if (Declared(Interfaces)) {
    Clear_Interfaces();
    for (String_List_Id Id = Interfaces.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      // Taken by value, so that it does not depend on the table to which Prepend adds elements in
      // the same pass.
      const String_Element Elem = Shared->String_Elements[Id];
      // The name is brought to the platform's canonical case first, because it is compared by id
      // with the file names of the sources.
      const File_Name_Type Name = Canonical_Case_File_Name(Elem.Value);
      const Source_Id Source = Search([&](Source_Id S) { return S->File == Name; });
      if (Source == No_Source) {
        Err_Vars::Error_Msg_File_1 = Elem.Value;
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Error(Data, "{ cannot be an interface of project %% as it is not one of its sources",
              Elem.Location, Project);
        // A wrong entry costs only itself; the rest of the list is still handled.
        continue;
      }
      // A source that the project has removed is passed over without a message and is not marked.
      if (Source->Locally_Removed)
        continue;
      Mark(Source);
      // The library interface is recorded by dependency file. For a unit with both parts that is
      // the one of the body, so an entry naming the spec is switched to its other part; a spec
      // without a body stands for itself.
      Source_Id Taken = Source;
      if (Unit_Based(Source->Language)) {
        if (Source->Kind == Source_Kind::Spec && Other_Part(Source) != No_Source)
          Taken = Other_Part(Source);
        Prepend(Shared, Interface_ALIs, Taken->Dep_Name, Taken->Dep_Name);
      } else {
        // Sources of other languages belong to no unit, so they are kept in a separate list by
        // file name.
        Prepend(Shared, Other_Interfaces, Source->File, Source->Display_File);
      }
      Debug_Output("interface: ", Taken->Path.Name);
    }
    // Set even for an empty list, which means that the project has no visible sources at all.
    Project->Interfaces_Defined = true;
    Project->Lib_Interface_ALIs = Interface_ALIs;
    Project->Other_Interfaces = Other_Interfaces;
  } else if (Project->Library && Declared(Library_Interface)) {
    Clear_Interfaces();
    for (String_List_Id Id = Library_Interface.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      // Unit names do not depend on case: an entry "Foo.Bar" is looked up as "foo.bar".
      const Name_Id Name = N(Lower(Str(Elem.Value)));
      // The test for a unit must come first, since a source without one has no name to compare.
      const Source_Id Source = Search(
          [&](Source_Id S) { return S->Unit != No_Unit_Index && S->Unit->Name == Name; });
      if (Source == No_Source) {
        Err_Vars::Error_Msg_Name_1 = Name;
        Error(Data, "%% is not a unit of this project", Elem.Location, Project);
        continue;
      }
      if (Source->Locally_Removed)
        continue;
      Mark(Source);
      // Set for each unit found, so unlike with Interfaces, a list without a single valid unit
      // does not set it.
      Project->Interfaces_Defined = true;
      Debug_Output("interface: ", Source->Path.Name);
      Source_Id Taken = Source;
      // As above, the body provides the dependency file when the unit has one.
      if (Source->Kind == Source_Kind::Spec && Other_Part(Source) != No_Source)
        Taken = Other_Part(Source);
      Prepend(Shared, Interface_ALIs, Taken->Dep_Name, Taken->Dep_Name);
    }
    Project->Lib_Interface_ALIs = Interface_ALIs;
  } else if (Project->Extends != No_Project && Project->Extends->Interfaces_Defined) {
    Project->Interfaces_Defined = true;
    For_Sources_Of(Project, Project, Data, [](Source_Id S) {
      // The project's own sources are hidden unless they were declared as interfaces. The sources
      // of the extended project are not touched, except that an aggregate library walks the whole
      // tree.
      if (!S->Declared_In_Interfaces)
        S->In_Interfaces = false;
      return false;
    });
    // Both projects now share one list. That works because Prepend only puts new elements in front
    // and does not alter existing ones.
    Project->Lib_Interface_ALIs = Project->Extends->Lib_Interface_ALIs;
  }
}

// Checks the attributes that matter only for a stand-alone library and stores their values. It
// needs the interface list from Check_Interfaces and the library name from
// Check_Library_Attributes, so both must run first.
void Check_Stand_Alone_Library(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Lib_Name = Attribute(Project, "library_name", Shared);
  const Variable_Value Lib_Standalone = Attribute(Project, "library_standalone", Shared);
  const Variable_Value Lib_Auto_Init = Attribute(Project, "library_auto_init", Shared);
  const Variable_Value Lib_Src_Dir = Attribute(Project, "library_src_dir", Shared);
  const Variable_Value Lib_Symbol_File = Attribute(Project, "library_symbol_file", Shared);
  const Variable_Value Lib_Symbol_Policy = Attribute(Project, "library_symbol_policy", Shared);
  const Variable_Value Lib_Ref_Symbol_File =
      Attribute(Project, "library_reference_symbol_file", Shared);
  const bool Auto_Init_Supported = Project->Config.Auto_Init_Supported;
  auto Err = [&](std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); };

  // Without unit interfaces the library is not stand-alone and the other attributes are not looked
  // at. Only a value asking for a stand-alone library is then an error.
  if (Project->Lib_Interface_ALIs == Nil_String) {
    if (Declared(Lib_Standalone) && Str(Lib_Standalone.Value) != "no")
      Err("Library_Standalone valid only if library has Ada interfaces", Lib_Standalone.Location);
    return;
  }
  // Set before the checks, so the library counts as stand-alone even if its name or the declared
  // value is refused below.
  if (Project->Standalone_Library == Standalone::No)
    Project->Standalone_Library = Standalone::Standard;

  const std::string Name = Str(Project->Library_Name);
  // The name must have the form of an identifier: a letter first, then letters, digits and single
  // underscores, with none at the end. "my_lib" passes; "my__lib" fails at the second underscore,
  // whose predecessor is one too; "lib_" fails because at position 3 the next position, 4, is not
  // below the length 4.
  bool Good = !Name.empty() && Is_Letter(Name[0]);
  for (size_t I = 1; Good && I < Name.size(); ++I) {
    if (Name[I] == '_')
      Good = Name[I - 1] != '_' && I + 1 < Name.size();
    else
      Good = Is_Alnum(Name[I]);
  }
  if (!Good) {
    Err("Incorrect library name for a Stand-Alone Library", Lib_Name.Location);
    // The remaining attributes are not checked for a library with a bad name.
    return;
  }

  if (!Declared(Lib_Standalone)) {
    Project->Standalone_Library = Standalone::Standard;
  } else {
    const std::string T = Lower(Str(Lib_Standalone.Value));
    if (T == "standard") {
      Project->Standalone_Library = Standalone::Standard;
    } else if (T == "encapsulated") {
      Project->Standalone_Library = Standalone::Encapsulated;
    } else if (T == "no") {
      // The value is stored although it contradicts the interfaces, and the message reports the
      // conflict.
      Project->Standalone_Library = Standalone::No;
      Err("wrong value for Library_Standalone when Library_Interface defined",
          Lib_Standalone.Location);
    } else {
      // An unknown value changes nothing, so the setting made above stays.
      Err("invalid value for attribute Library_Standalone", Lib_Standalone.Location);
    }
  }

  if (!Declared(Lib_Auto_Init)) {
    // When nothing is declared, automatic initialization is on exactly where the platform supports
    // it.
    Project->Lib_Auto_Init = Auto_Init_Supported;
  } else {
    const std::string T = Lower(Str(Lib_Auto_Init.Value));
    if (T == "false")
      Project->Lib_Auto_Init = false;
    else if (T == "true") {
      // Asking for it on a platform without support is an error, whereas the default simply turns
      // it off. In that case the field keeps its earlier value.
      if (Auto_Init_Supported)
        Project->Lib_Auto_Init = true;
      else
        Err("library auto init not supported on this platform", Lib_Auto_Init.Location);
    } else {
      Err("invalid value for attribute Library_Auto_Init", Lib_Auto_Init.Location);
    }
  }

  if (!Is_Empty(Lib_Src_Dir.Value)) {
    bool Dir_Exists;
    Locate_Directory(Project, Lib_Src_Dir.Value, Project->Library_Src_Dir, Dir_Exists, Data,
                     "library source copy", Lib_Src_Dir.Location, false,
                     Project->Externally_Built);
    const Source_Ptr Loc = Lib_Src_Dir.Location;
    // The tests run from the simplest to the widest and stop at the first that fails, so one
    // message at most is given. The directory must not be the object directory or a source
    // directory, since copies of the interfaces are put there.
    if (!Dir_Exists) {
      Err_Vars::Error_Msg_File_1 = Project->Library_Src_Dir.Display_Name;
      Err("Directory { does not exist", Loc);
    } else if (Same_Directory(Project->Library_Src_Dir, Project->Object_Directory)) {
      Err("directory to copy interfaces cannot be the object directory", Loc);
      // A refused directory is cleared, so that nothing is copied over the files it holds.
      Project->Library_Src_Dir = No_Path_Information;
    } else if (Own_Source_Dir(Project, Project->Library_Src_Dir.Name, Shared) != Nil_String) {
      Err("directory to copy interfaces cannot be one of the source directories", Loc);
      Project->Library_Src_Dir = No_Path_Information;
    } else {
      // No project needs to be left out, because a match with Project's own source directories has
      // been dealt with just before.
      auto [Other, Elem] =
          Project_With_Source_Dir(Data.Tree, No_Project, Project->Library_Src_Dir.Name, Shared);
      if (Other != No_Project) {
        Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Elem].Value;
        Err_Vars::Error_Msg_Name_1 = Other->Name;
        Err("directory to copy interfaces cannot be the same as source directory { of project %%",
            Loc);
        Project->Library_Src_Dir = No_Path_Information;
      } else {
        Write_Attr("Directory to copy interfaces", Str(Project->Library_Src_Dir.Name));
      }
    }
  }

  // A reference, so the changes below go straight into the project; the policy may be changed once
  // more when the reference file is missing.
  Symbol_Record &Symbols = Project->Symbol_Data;
  if (Declared(Lib_Symbol_Policy)) {
    const std::string T = Lower(Str(Lib_Symbol_Policy.Value));
    // The two words mean the same policy. An unknown word is reported and leaves the policy as it
    // was.
    if (T == "autonomous" || T == "default")
      Symbols.Symbol_Policy = Policy::Autonomous;
    else if (T == "compliant")
      Symbols.Symbol_Policy = Policy::Compliant;
    else if (T == "controlled")
      Symbols.Symbol_Policy = Policy::Controlled;
    else if (T == "restricted")
      Symbols.Symbol_Policy = Policy::Restricted;
    else if (T == "direct")
      Symbols.Symbol_Policy = Policy::Direct;
    else
      Err("illegal value for Library_Symbol_Policy", Lib_Symbol_Policy.Location);
  }

  if (!Declared(Lib_Symbol_File)) {
    // The message points at the policy, as there is no symbol file attribute to point at.
    if (Symbols.Symbol_Policy == Policy::Restricted)
      Err("Library_Symbol_File needs to be defined when symbol policy is Restricted",
          Lib_Symbol_Policy.Location);
  } else {
    // Stored before it is checked, and not taken back on an error, which is why the comparison at
    // the end tests again for an empty name.
    Symbols.Symbol_File = Lib_Symbol_File.Value;
    const std::string T = Str(Lib_Symbol_File.Value);
    if (T.empty()) {
      Err("symbol file name cannot be an empty string", Lib_Symbol_File.Location);
    } else if (Os::Is_Absolute_Path(T) || Has_Directory_Separator(T)) {
      Err_Vars::Error_Msg_File_1 = Lib_Symbol_File.Value;
      Err("symbol file name { is illegal. Name cannot include directory info.",
          Lib_Symbol_File.Location);
    }
  }

  if (!Declared(Lib_Ref_Symbol_File)) {
    // These two policies work against a reference file, so leaving it out is an error; under the
    // others it is optional.
    if (Symbols.Symbol_Policy == Policy::Compliant || Symbols.Symbol_Policy == Policy::Controlled)
      Err("a reference symbol file needs to be defined", Lib_Symbol_Policy.Location);
  } else {
    // The name is first stored as written; a relative one is replaced below by its full path if
    // that fits.
    Symbols.Reference = Lib_Ref_Symbol_File.Value;
    const std::string T = Str(Lib_Ref_Symbol_File.Value);
    if (T.empty()) {
      Err("reference symbol file name cannot be an empty string", Lib_Ref_Symbol_File.Location);
    } else {
      // A name that, joined to the project's directory, is too long for a
      // path names no file.
      bool Fits = true;
      if (!Os::Is_Absolute_Path(T)) {
        // No separator is put in between, so the directory name has to end with one: /w/p/ and
        // ref.sym give /w/p/ref.sym.
        const std::string Joined = Str(Project->Directory.Name) + T;
        Fits = Joined.size() <= static_cast<size_t>(Namet::Name_Buffer_Max);
        if (Fits)
          Symbols.Reference = N(Joined);
      }
      // Fits is tested first because after a name that is too long, Reference still holds the
      // relative spelling, which would be looked up from the current directory instead of the
      // project's.
      if (!Fits || !Os::Is_Regular_File(Str(Symbols.Reference).c_str())) {
        Err_Vars::Error_Msg_File_1 = Lib_Ref_Symbol_File.Value;
        // The "<" that opens the message lets this flag choose its class: an error under the
        // Controlled and Direct policies, a warning under the others.
        Err_Vars::Error_Msg_Warn = Symbols.Symbol_Policy != Policy::Controlled &&
                                   Symbols.Symbol_Policy != Policy::Direct;
        Err("<library reference symbol file { does not exist", Lib_Ref_Symbol_File.Location);
        // A missing reference leaves nothing to comply with, so the policy falls back to
        // Autonomous. The other policies stay as they are.
        if (Symbols.Symbol_Policy == Policy::Compliant)
          Symbols.Symbol_Policy = Policy::Autonomous;
      }
      // The two files are compared only when both names can be used, whether or not the reference
      // file exists.
      if (Fits && Symbols.Symbol_File != No_Path && !Str(Symbols.Symbol_File).empty()) {
        // The symbol file is taken from the object directory and the reference from the project's.
        // Normalizing makes different spellings comparable: with object directory /w/obj/, the
        // file lib.sym and the reference /w/p/../obj/lib.sym both become /w/obj/lib.sym. Whether
        // links are followed depends on the option, which is the same for both.
        const std::string Symbol_Path = Os::Normalize_Pathname(
            Str(Project->Object_Directory.Name) + Str(Symbols.Symbol_File), "/",
            Opt::Follow_Links_For_Files);
        const std::string Reference_Path =
            Os::Normalize_Pathname(Str(Symbols.Reference), "/", Opt::Follow_Links_For_Files);
        if (Symbol_Path == Reference_Path)
          Err("library reference symbol file and library symbol file cannot be the same file",
              Lib_Ref_Symbol_File.Location);
      }
    }
  }
}

} // namespace Prj::Nmsc
