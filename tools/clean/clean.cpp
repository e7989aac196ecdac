/*
 * Deletes what compiling, binding, linking and library building leave behind, for named mains or
 * for a project tree. Zorvclean sets up global state, parses the command line, then takes one of
 * two paths: Clean_Project handles the project and, with -r, those it imports or extends, while
 * Clean_Executables follows library information files from each main through its withed units.
 * Both derive candidate names from source or library names and hand those found to Delete, which
 * spares recorded project sources and applies -n and -f. Options are kept in globals, so set-up,
 * parsing and cleaning must run in that order.
 */
#include "tools/clean/clean.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "build/lib/mlib.hpp"
#include "build/lib/mlib_tgt.hpp"
#include "build/util/makeutl.hpp"
#include "build/util/makeutl_queue.hpp"
#include "build/util/project_sources.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"
#include "paths/osint_m.hpp"
#include "paths/sdefault.hpp"
#include "paths/switch.hpp"
#include "paths/targparm.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_pars.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/proc/prj_util.hpp"

namespace Clean {

using Output::Write_Eol;
using Output::Write_Line;
using Types::No_File;
using Types::Path_Name_Type;

namespace {

constexpr const char *Tool_Name = "ZORVCLEAN";
constexpr const char *Initial_Year = "2003";

// Guards the one-time set-up in Initialize. The per-run values there are reset on each call, but
// this flag is not.
bool Initialized = false;
std::optional<std::string> Project_File_Name;
// Only its presence is tested, to reject a second -D or a mix of -D and -P. The directory itself
// takes effect through the library search path, in Record_Object_Directory.
std::optional<std::string> Object_Directory_Path;
Prj::Tree::Project_Node_Tree_Ref Project_Node_Tree = nullptr;
bool Copyright_Displayed = false;
bool Usage_Displayed = false;
const Prj::Tree::Package_List Packages_To_Check_By_Zorvmake{"naming", "builder", "compiler",
                                                            "binder", "linker"};

// An absent name gives an empty string, so callers can build paths and messages from optional
// names without testing them first.
std::string Text(Types::Name_Id N) {
  return N == Types::No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

std::string Quoted(std::string_view S) {
  std::string Q = "\"";
  Q += S;
  Q += '"';
  return Q;
}

bool Is_Regular(const std::string &Name) {
  return Os::Is_Regular_File(Name.c_str());
}

// Whether the directory may be worked in. A directory that does not exist
// (project processing under "-f" lets that pass) has nothing to clean; one
// that exists but cannot be entered ends the run, so that nothing is ever
// taken for a file of it that is not.
bool Can_Work_In(const std::string &Dir) {
  // An empty path is treated like a missing directory, so a project without the directory in
  // question is passed over quietly instead of ending the run.
  if (Dir.empty() || !Os::Is_Directory(Dir.c_str()))
    return false;
  if (!Os::Is_Searchable_Directory(Dir.c_str()))
    Osint::Fail("unable to change to directory " + Quoted(Dir));
  return true;
}

// The entries of a directory, in directory order.
std::vector<std::string> Entries_Of(const std::string &Dir) {
  // The names are gathered in full before the caller looks at them, so the deletions that follow
  // do not alter a directory that is still being iterated. Failing to open the directory ends the
  // run, since an empty list would look like a directory with nothing to clean.
  std::vector<std::string> Names;
  std::error_code Ec;
  std::filesystem::directory_iterator It(Dir, Ec);
  if (Ec)
    Osint::Fail("unable to read directory " + Quoted(Dir));
  for (const std::filesystem::directory_iterator End; It != End; It.increment(Ec)) {
    if (Ec)
      break;
    Names.push_back(It->path().filename().string());
  }
  return Names;
}

// The sources of the project tree being cleaned, of every language. A
// product name whose entry is one of them is a file the user wrote, never
// deleted (a symbolic link is removed, never the file it leads to). Empty
// outside a project run.
Makeutl::Project_Sources Tree_Sources;

// The library information files found in an object directory in this run,
// by full name: a unit is compiled where its library file is or was at the
// start of the clean.
std::unordered_set<std::string> Library_Files_Found;

bool Is_Project_Source(const std::string &Full) { return Tree_Sources.Is_Source(Full, false); }

// Deletes a file of a library directory: made writable first unless "-n"
// (a source is left as it is).
void Delete_Library_File(const std::string &Dir, const std::string &Name) {
  // Delete makes the same test, but by then Set_Writable would already have changed the
  // permissions of the user's source.
  if (Is_Project_Source(Full_Name(Dir, Name)))
    return;
  if (!Do_Nothing)
    Mlib::Set_Writable(Full_Name(Dir, Name));
  Delete(Dir, Name);
}

// Callers count on Fail not returning: Parse_Cmd_Line goes on to use the argument as if it were
// well formed, for instance adding a character to a number right after the test that it is a
// digit.
void Invalid_Argument(const std::string &Arg) {
  Osint::Fail("invalid argument " + Quoted(Arg));
}

// Under "-v", that a name read from the library information file In_File
// is passed over.
void Report_Passed_Over(const std::string &Name, const std::string &In_File,
                        std::string_view What) {
  if (Opt::Verbose_Mode)
    Write_Line("ignoring " + Quoted(Name) + " in " + Quoted(In_File) + ": not a simple " +
               std::string(What) + " file name");
}

} // namespace

// ---------------------------------------------------------------------------
// Product names

const std::string &Object_Suffix() {
  // The suffix is copied on the first call and kept, so a later change to the Osint value would
  // not be seen here.
  static const std::string Suffix = Osint::Target_Object_Suffix;
  return Suffix;
}

// Cuts at the last dot and adds Suffix, so "a.b.adb" with ".ali" gives "a.b.ali". The scan stops
// before the first character: a name such as ".adb" has no extension here and gets the suffix
// appended, as does a name without a dot.
std::string Replace_Extension(std::string_view Name, std::string_view Suffix) {
  for (std::size_t J = Name.size(); J >= 2; --J)
    if (Name[J - 1] == '.')
      return std::string(Name.substr(0, J - 1)) + std::string(Suffix);
  return std::string(Name) + std::string(Suffix);
}

std::string ALI_File_Name(File_Name_Type Source) {
  return Replace_Extension(Text(Source), ALI_Suffix);
}
// The cleaning code passes a library file name here, not a source name: "main.ali" becomes "main"
// plus the object suffix. The result is the same as for "main.adb", since only the extension is
// replaced.
std::string Object_File_Name(File_Name_Type Source) {
  return Replace_Extension(Text(Source), Object_Suffix());
}
std::string Tree_File_Name(File_Name_Type Source) {
  return Replace_Extension(Text(Source), Tree_Suffix);
}
std::string Assembly_File_Name(File_Name_Type Source) {
  return Replace_Extension(Text(Source), Assembly_Suffix);
}
// The suffix is added to the whole source name, unlike the replaced extensions above. So "pkg.ads"
// and "pkg.adb" give two different names, and a caller must try the spec and the body separately.
std::string Debug_File_Name(File_Name_Type Source) {
  return Text(Source) + std::string(Debug_Suffix);
}
std::string Repinfo_File_Name(File_Name_Type Source) {
  return Text(Source) + std::string(Repinfo_Suffix);
}

// ---------------------------------------------------------------------------
// Deletion

std::string Full_Name(std::string_view In_Directory, std::string_view File) {
  // Adds a separator only where one is needed: "obj" and "obj/" both give "obj/main.o". An empty
  // directory gives the file name unchanged, which is how callers pass executables that are
  // already absolute or relative to the current directory.
  std::string Full(In_Directory);
  if (!Full.empty() && Full.back() != Osint::Directory_Separator)
    Full += Osint::Directory_Separator;
  Full += File;
  return Full;
}

// The deletions of both cleaning paths pass through here, so the source check, -n, -f and the
// messages are applied in one place. It does not test that the file exists; callers do that first,
// otherwise -n would list files that are not there.
void Delete(std::string_view In_Directory, std::string_view File) {
  const std::string Full = Full_Name(In_Directory, File);
  // A source of the project tree is never a product, whatever its name.
  if (Is_Project_Source(Full))
    return;
  // Set before the -n branch, so a file that is merely listed counts too. Zorvclean reads the flag
  // at the end to choose whether to report that nothing was found to delete.
  File_Deleted = true;
  // Under -n the plain full name is written, one to a line, without quotes and regardless of -q,
  // and the file is not touched.
  if (Do_Nothing) {
    Output::Write_Str(Full);
    Output::Write_Eol_Keep_Blanks();
    return;
  }
  // Without -f an unwritable file is not even tried and ends in the warning below. A symbolic link
  // is tried whether or not its target is writable, because deleting removes the link itself.
  Os::File_Attributes Attr = Os::Unknown_Attributes;
  bool Success = false;
  if (Force_Deletions || Os::Is_Writable_File(Full.c_str(), Attr) ||
      Os::Is_Symbolic_Link(Full.c_str(), Attr))
    Success = Os::Delete_File(Full);
  // Verbose mode wins over -q when both are given.
  if (Opt::Verbose_Mode || !Opt::Quiet_Output) {
    if (Success)
      Output::Write_Str(Quoted(Full) + " has been deleted");
    else
      Output::Write_Str("Warning: " + Quoted(Full) + " could not be deleted");
    Output::Write_Eol_Keep_Blanks();
  }
}

// True when the two projects are the same or one extends the other, directly or through others.
// Both directions are walked because either argument may be the extending one. If C extends B and
// B extends A, then (C, A) and (A, C) are both true; two projects that each extend A are not in
// one chain. A missing project is in no chain.
bool In_Extension_Chain(Prj::Project_Id Of_Project, Prj::Project_Id Prj) {
  if (Of_Project == Prj::No_Project || Prj == Prj::No_Project)
    return false;
  if (Of_Project == Prj)
    return true;
  for (Prj::Project_Id P = Of_Project->Extends; P != Prj::No_Project; P = P->Extends)
    if (P == Prj)
      return true;
  for (Prj::Project_Id P = Prj->Extends; P != Prj::No_Project; P = P->Extends)
    if (P == Of_Project)
      return true;
  return false;
}

// ---------------------------------------------------------------------------
// Cleaning the closure of the mains

void Delete_Binder_Generated_Files(std::string_view Dir, File_Name_Type Source) {
  // Removes the binder's files for one base name: B_Start, then the name, then each of the four
  // extensions. Source must come without its extension, since nothing is stripped here: callers
  // pass a stripped main name or a library name.
  const std::string Directory(Dir);
  if (!Can_Work_In(Directory))
    return;
  const std::string Base = std::string(B_Start) + Text(Source);
  for (const std::string &Ext : {std::string(".ads"), std::string(".adb"), std::string(".ali"),
                                 Object_Suffix()})
    if (Is_Regular(Full_Name(Directory, Base + Ext)))
      Delete(Directory, Base + Ext);
}

// Cleans without a project. Each main's library file seeds a queue; each file taken from it adds
// the library files of the units it withs, so the loop works through the closure until the queue
// is empty. The executable and the binder files belong to the main alone and are handled after its
// closure.
void Clean_Executables() {
  namespace Queue = Makeutl::Queue;

  // 1.
  Queue::Initialize(false);
  Opt::Check_Object_Consistency = false;
  Ali::Initialize_ALI();

  // 2.
  const Types::Nat Count = Osint::Number_Of_Files();
  for (Types::Nat N = 1; N <= Count; ++N) {
    const File_Name_Type Main_Source_File = Osint::M::Next_Main_Source();
    // Current_File_Index is read straight after Next_Main_Source so that the index goes with the
    // main just returned. The project path in Clean_Project keeps the same order.
    const File_Name_Type Main_Lib_File =
        Osint::Lib_File_Name(Main_Source_File, Osint::Current_File_Index());
    if (Main_Lib_File != No_File)
      Queue::Insert(Queue::Zorvmake_Source(Main_Lib_File, Types::No_Unit_Name, 0, Prj::No_Project,
                                           Prj::No_Source));

    while (!Queue::Is_Empty()) {
      // Sources holds the source names of one library file at a time. Without this reset, the
      // names of earlier entries would be tried again in this entry's object directory.
      Sources.Set_Last(0);
      bool Found = false;
      Queue::Source_Info Entry;
      Queue::Extract(Found, Entry);
      if (!Found)
        break;
      const File_Name_Type Lib_File = Entry.File;

      // A library information file that is not found or not writable (the
      // runtime's) is left alone with everything it leads to.
      const File_Name_Type Full_Lib_File = Osint::Full_Lib_File_Name(Lib_File);
      if (Full_Lib_File == No_File || Osint::Is_Readonly_Library(Full_Lib_File))
        continue;

      // The file found and its products are deleted where it was found, by
      // their simple names.
      const std::string Obj_Dir = Text(Osint::Get_Directory(Full_Lib_File));
      const File_Name_Type Found_Name = Osint::Strip_Directory(Full_Lib_File);

      // The text must be read before the file is deleted below, because it is the only place where
      // this path learns the source names and the further library files to visit.
      Osint::Text_Buffer_Ptr Text_Buf =
          Osint::Read_Library_Info_From_Full(Full_Lib_File, nullptr, false);
      // If the text cannot be read or scanned, Sources stays empty and nothing more is queued. The
      // library file and its object, tree and assembly files are still deleted below, as their
      // names come from the library file's own name.
      if (Text_Buf) {
        const Ali::ALI_Id The_ALI =
            Ali::Scan_ALI(Lib_File, *Text_Buf, false, true, false, "", "X", false, false);
        Text_Buf.reset();
        if (The_ALI != Ali::No_ALI_Id) {
          // Only simple names are taken from the file: a library file name
          // with the library file suffix, a source name for the names
          // derived from it.
          const std::string In_File = Full_Name(Obj_Dir, Text(Found_Name));
          const auto Add_Source = [&](File_Name_Type Sfile) {
            if (Osint::Is_Simple_File_Name(Text(Sfile)))
              Sources.Append(Sfile);
            else
              Report_Passed_Over(Text(Sfile), In_File, "source");
          };
          const Ali::ALIs_Record &A = Ali::ALIs[The_ALI];
          // The sentinel test covers a library file without units, and the upper bound keeps the
          // walk within this file's part of the shared table. The withs and source dependencies
          // below are walked the same way.
          for (Ali::Unit_Id U = A.First_Unit; U != Ali::No_Unit_Id && U <= A.Last_Unit; ++U) {
            Add_Source(Ali::Units[U].Sfile);
            for (Ali::With_Id W = Ali::Units[U].First_With;
                 W != Ali::No_With_Id && W <= Ali::Units[U].Last_With; ++W) {
              // A with that carries no library file name leads nowhere and is skipped without a
              // message. The size test then refuses a name that is nothing but the suffix, as it
              // has no unit part to derive product names from.
              const File_Name_Type Afile = Ali::Withs[W].Afile;
              if (Afile == No_File)
                continue;
              const std::string Name = Text(Afile);
              if (Osint::Is_Simple_File_Name(Name) && Name.size() > ALI_Suffix.size() &&
                  Name.ends_with(ALI_Suffix))
                Queue::Insert(Queue::Zorvmake_Source(Afile, Types::No_Unit_Name, 0,
                                                     Prj::No_Project, Prj::No_Source));
              else
                Report_Passed_Over(Name, In_File, "library");
            }
          }
          // Subunits have no library file of their own, so their sources have to be picked up from
          // the dependencies of the parent. Other dependencies are left out here; withed units are
          // reached through the queue.
          for (Ali::Sdep_Id D = A.First_Sdep; D != Ali::No_Sdep_Id && D <= A.Last_Sdep; ++D)
            if (Ali::Sdep[D].Subunit_Name != Types::No_Name)
              Add_Source(Ali::Sdep[D].Sfile);
        }
      }

      Delete(Obj_Dir, Text(Found_Name));
      for (const std::string &Name : {Object_File_Name(Found_Name), Tree_File_Name(Found_Name),
                                      Assembly_File_Name(Found_Name)})
        if (Is_Regular(Full_Name(Obj_Dir, Name)))
          Delete(Obj_Dir, Name);
      // Debug and representation files are named after sources, not after the library file, so
      // they need the list gathered above. The table is counted from 1, which makes the loop do
      // nothing when it is empty.
      for (Int J = 1; J <= Sources.Last(); ++J)
        for (const std::string &Name : {Debug_File_Name(Sources[J]), Repinfo_File_Name(Sources[J])})
          if (Is_Regular(Full_Name(Obj_Dir, Name)))
            Delete(Obj_Dir, Name);
    }

    // With -c the executable and binder files stay. Otherwise both are looked for in the current
    // directory, not in the object directory: a library name "main.ali" gives the base "main",
    // from which both sets of names are formed.
    if (!Opt::Compile_Only) {
      const File_Name_Type Base = Osint::Strip_Suffix(Main_Lib_File);
      const std::string Executable = Osint::Executable_Name(Text(Base));
      if (Is_Regular(Executable))
        Delete("", Executable);
      Delete_Binder_Generated_Files(Os::Get_Current_Dir(), Base);
    }
  }
}

// ---------------------------------------------------------------------------
// Cleaning project trees

namespace {

// The string elements of a list, in order.
template <typename F> void For_Each_String(Prj::String_List_Id List, F &&Action) {
  // Follows the links through the shared element table until Nil_String, so an empty list calls
  // Action not at all. Action cannot stop the walk early, which is why Is_Source_Directory
  // collects its answer in a flag.
  const Prj::Shared_Project_Tree_Data *S = Project_Tree->Shared;
  for (Prj::String_List_Id E = List; E != Prj::Nil_String; E = S->String_Elements[E].Next)
    Action(S->String_Elements[E]);
}

// Visits the project and its imports and adds either source or object directories to the search
// paths, depending on Sources_Wanted. Source directories count only for projects with Ada sources,
// and a project without an object directory adds nothing.
void Walk_Directories(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree, bool Sources_Wanted) {
  // The walker passes a state value to its callback; nothing is accumulated here, so this one is a
  // placeholder.
  int No_State = 0;
  Prj::Walk_Imported_Projects(
      Project, In_Tree, No_State,
      [Sources_Wanted](Prj::Project_Id P, Prj::Project_Tree_Ref, int &) {
        if (Sources_Wanted) {
          if (Prj::Has_Ada_Sources(P))
            For_Each_String(P->Source_Dirs, [](const Prj::String_Element &E) {
              Add_Source_Dir(Text(E.Display_Value != Types::No_Name ? E.Display_Value : E.Value));
            });
        } else if (!Prj::Is_None(P->Object_Directory)) {
          Add_Object_Dir(Text(P->Object_Directory.Display_Name));
        }
      },
      true, false);
}

std::string Dir_Of(const Prj::Path_Information &P) {
  return Text(P.Display_Name != Types::No_Path ? P.Display_Name : P.Name);
}

// The name without its own extension (from its last dot).
std::string Without_Extension(std::string_view Name) {
  // Unlike Replace_Extension, this cuts at a dot in first position as well. The result is used as
  // a lookup key and not as a file name: "pkg-child.adb" gives "pkg-child".
  const std::size_t Dot = Name.rfind('.');
  return std::string(Dot == std::string_view::npos ? Name : Name.substr(0, Dot));
}

// Whether Dir is a source directory of some project of the tree.
bool Is_Source_Directory(const std::string &Dir) {
  // Both sides are normalised, so two spellings of one directory compare equal. Value and
  // Display_Value are both tried because they may differ in spelling.
  const std::string Target = Os::Normalize_Pathname(Dir);
  for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next) {
    bool Found = false;
    For_Each_String(L->Project->Source_Dirs, [&](const Prj::String_Element &E) {
      for (Types::Name_Id N : {E.Value, E.Display_Value})
        if (N != Types::No_Name && Os::Normalize_Pathname(Text(N)) == Target)
          Found = true;
    });
    if (Found)
      return true;
  }
  return false;
}

// Records the sources of the tree, and the directories that may hold
// sources of a language whose names the tree does not know.
void Record_Sources_Of_Tree() {
  Library_Files_Found.clear();
  Tree_Sources.Record(Project_Tree);
}

// Goes through the units of the whole tree and deletes from Obj_Dir the products of those whose
// body or spec belongs to P's extension chain. Product names come from the unit's library file
// name, and from its source names for the debug and representation files.
void Delete_Unit_Products(Prj::Project_Id P, const std::string &Obj_Dir) {
  const bool May_Hold_Unnamed_Sources = Tree_Sources.May_Hold_Unnamed_Sources(Obj_Dir);
  Project_Tree->Units_HT.Iterate([&](Types::Name_Id, Prj::Unit_Index Unit) {
    const Prj::Source_Id Body = Unit->File_Name(Prj::Source_Kind::Impl);
    const Prj::Source_Id Spec = Unit->File_Name(Prj::Source_Kind::Spec);
    // Projects in both directions of the chain count: an extending project's object directory can
    // hold units inherited from the project it extends, and the extended one can hold products of
    // a unit that was later overridden.
    const bool Taken = (Body != Prj::No_Source && In_Extension_Chain(Body->Project, P)) ||
                       (Spec != Prj::No_Source && In_Extension_Chain(Spec->Project, P));
    if (!Taken)
      return;
    // The library file is named after the body when there is one, otherwise after the spec. Second
    // is then the spec of a unit that has both; its debug and representation files have names of
    // their own.
    Prj::Source_Id First = Body != Prj::No_Source ? Body : Spec;
    Prj::Source_Id Second = Body != Prj::No_Source ? Spec : Prj::No_Source;
    const File_Name_Type Lib_File = Osint::Lib_File_Name(First->File, First->Index);

    const std::string ALI_Name = Text(Lib_File);
    const std::string ALI_Full = Full_Name(Obj_Dir, ALI_Name);
    if (Is_Regular(ALI_Full)) {
      // A read-only library file protects the whole unit: the return leaves its object and other
      // products in place as well, even under -f.
      if (!Os::Is_Writable_File(ALI_Full.c_str())) {
        if (Opt::Verbose_Mode)
          Write_Line(Quoted(ALI_Full) + " is read-only");
        return;
      }
      // Recorded before the deletion, so that a later visit to the same object directory, for
      // example by another project sharing it, still knows that the unit was compiled here
      // although the library file is gone.
      Library_Files_Found.insert(ALI_Full);
      Delete(Obj_Dir, ALI_Name);
    }
    const auto Delete_If_Present = [&](const std::string &Name) {
      if (Is_Regular(Full_Name(Obj_Dir, Name)))
        Delete(Obj_Dir, Name);
    };
    // The object file goes even when no library file was found, unlike the products after the test
    // below.
    Delete_If_Present(Object_File_Name(Lib_File));
    // The other products are the compiler's only where it compiled the
    // unit; elsewhere a file of such a name is the user's (a hand-written
    // assembly source beside an Ada unit of the same name).
    if (!Library_Files_Found.contains(ALI_Full))
      return;
    // An assembly file name can also be that of a hand-written source. Where the directory may
    // hold sources the tree cannot name, the file is left, because Delete could not recognise it
    // as a source.
    if (!May_Hold_Unnamed_Sources)
      Delete_If_Present(Assembly_File_Name(Lib_File));
    for (const std::string &Name : {Tree_File_Name(Lib_File), Debug_File_Name(First->File),
                                    Repinfo_File_Name(First->File)})
      Delete_If_Present(Name);
    if (Second != Prj::No_Source)
      for (const std::string &Name : {Debug_File_Name(Second->File), Repinfo_File_Name(Second->File)})
        Delete_If_Present(Name);
  });
}

// One project with two or more languages is enough; several projects with one language each do not
// count. The result decides whether Clean_Project looks for an archive.
bool Has_Several_Languages() {
  for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
    if (L->Project->Languages != Prj::No_Language_Index &&
        L->Project->Languages->Next != Prj::No_Language_Index)
      return true;
  return false;
}

} // namespace

void Add_Source_Dir(std::string_view Dir) {
  Osint::Add_Src_Search_Dir(Dir);
  if (Opt::Verbose_Mode)
    Write_Line("Adding source directory " + Quoted(Dir) + ".");
}

void Add_Object_Dir(std::string_view Dir) {
  Osint::Add_Lib_Search_Dir(Dir);
  if (Opt::Verbose_Mode)
    Write_Line("Adding object directory " + Quoted(Dir) + ".");
}

void Add_Source_Directories(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree) {
  Walk_Directories(Project, In_Tree, true);
}

void Add_Object_Directories(Prj::Project_Id Project, Prj::Project_Tree_Ref In_Tree) {
  Walk_Directories(Project, In_Tree, false);
}

// Looks in the object directory for the archive named after the project and for its ".deps"
// companion: a project Demo gives the base "libDemo". Clean_Project calls this for a main project
// that is not a library and whose tree has a project with several languages.
void Clean_Archive(Prj::Project_Id Project) {
  const std::string Obj_Dir = Dir_Of(Project->Object_Directory);
  if (!Can_Work_In(Obj_Dir))
    return;
  const std::string Prefix = "lib" + Text(Project->Display_Name);
  for (const std::string &Name : {Prefix + "." + Mlib::Tgt::Archive_Ext(), Prefix + ".deps"})
    if (Is_Regular(Full_Name(Obj_Dir, Name)))
      Delete(Obj_Dir, Name);
}

// Works in two directories: the built library is removed from Library_Dir, then the library
// information files from Library_ALI_Dir. Each part is skipped by itself when its directory is
// absent, so a missing library directory does not keep the second part from running.
void Clean_Library_Directory(Prj::Project_Id Project) {
  const std::string Lib_Name = Text(Project->Library_Name);
  std::string Lib_Filename =
      Mlib::Tgt::DLL_Prefix() + Lib_Name + "." + Mlib::Tgt::DLL_Ext();
  std::string Archive_Name = "lib" + Lib_Name + "." + Mlib::Tgt::Archive_Ext();
  Osint::Canonical_Case_File_Name(Lib_Filename);
  Osint::Canonical_Case_File_Name(Archive_Name);

  // These stay empty for a static library, where no versioned name exists, or when the platform or
  // project has none. The match below tests for empty first, so an unset name matches nothing.
  std::string Minor;
  std::string Major;
  if (Project->Library_Kind != Prj::Lib_Kind::Static &&
      Mlib::Tgt::Library_Major_Minor_Id_Supported() && Project->Lib_Internal_Name != Types::No_Name) {
    Minor = Text(Project->Lib_Internal_Name);
    Major = Mlib::Major_Id_Name(Lib_Filename, Minor);
  }

  const std::string Lib_Dir = Dir_Of(Project->Library_Dir);
  if (!Prj::Is_None(Project->Library_Dir) && Can_Work_In(Lib_Dir)) {
    for (std::string Name : Entries_Of(Lib_Dir)) {
      const std::string Full = Full_Name(Lib_Dir, Name);
      // The link test accepts a symbolic link whose target is missing. Versioned shared libraries
      // are commonly reached through links, and one may be left dangling once the file it names
      // has been deleted earlier in this loop.
      Os::File_Attributes Attr = Os::Unknown_Attributes;
      if (!Os::Is_Symbolic_Link(Full.c_str(), Attr) && !Os::Is_Regular_File(Full.c_str(), Attr))
        continue;
      Osint::Canonical_Case_File_Name(Name);
      // The library kind selects the names: a static library matches just its archive, any other
      // kind the plain shared name or its minor or major version. An archive lying beside a shared
      // library is therefore kept.
      const bool Matches =
          Project->Library_Kind == Prj::Lib_Kind::Static
              ? Name == Archive_Name
              : Name == Lib_Filename || (!Minor.empty() && Name == Minor) ||
                    (!Major.empty() && Name == Major);
      if (Matches)
        Delete_Library_File(Lib_Dir, Name);
    }
  }

  const std::string ALI_Dir = Dir_Of(Project->Library_ALI_Dir);
  if (Prj::Is_None(Project->Library_ALI_Dir) || !Can_Work_In(ALI_Dir))
    return;
  // The base names of the sources of the project, a body first.
  std::unordered_set<std::string> Bases;
  Project_Tree->Units_HT.Iterate([&](Types::Name_Id, Prj::Unit_Index Unit) {
    const Prj::Source_Id Body = Unit->File_Name(Prj::Source_Kind::Impl);
    const Prj::Source_Id Spec = Unit->File_Name(Prj::Source_Kind::Spec);
    // When a body has a project, that project alone decides; the spec is not consulted even if the
    // body belongs elsewhere. The ultimate extending project is compared, so inherited units are
    // credited to the project that finally extends their owner.
    if (Body != Prj::No_Source && Body->Project != Prj::No_Project) {
      if (Prj::Ultimate_Extending_Project_Of(Body->Project) == Project)
        Bases.insert(Without_Extension(Text(Body->File)));
    } else if (Spec != Prj::No_Source &&
               Prj::Ultimate_Extending_Project_Of(Spec->Project) == Project) {
      Bases.insert(Without_Extension(Text(Spec->File)));
    }
  });
  for (std::string Name : Entries_Of(ALI_Dir)) {
    if (!Is_Regular(Full_Name(ALI_Dir, Name)))
      continue;
    Osint::Canonical_Case_File_Name(Name);
    // The last four characters are the library suffix: "pkg.ali" is looked up as "pkg". Requiring
    // more than four excludes a file named by the suffix alone. Library files of units from other
    // projects have no entry in Bases and stay.
    if (Name.size() > 4 && Name.ends_with(ALI_Suffix) &&
        Bases.contains(Name.substr(0, Name.size() - 4)))
      Delete_Library_File(ALI_Dir, Name);
  }
}

void Clean_Interface_Copy_Directory(Prj::Project_Id Project) {
  const std::string Dir = Dir_Of(Project->Library_Src_Dir);
  if (!Can_Work_In(Dir))
    return;
  // The interface copies lie beside nothing else: a directory that is also
  // a source directory holds the sources themselves, which stay.
  if (Is_Source_Directory(Dir))
    return;
  // The copies keep the simple names of their sources, so whole file names are compared. Body and
  // spec are judged separately here, each by its own project, unlike the base names in
  // Clean_Library_Directory.
  std::unordered_set<std::string> Files;
  Project_Tree->Units_HT.Iterate([&](Types::Name_Id, Prj::Unit_Index Unit) {
    for (Prj::Source_Kind K : {Prj::Source_Kind::Impl, Prj::Source_Kind::Spec}) {
      const Prj::Source_Id S = Unit->File_Name(K);
      if (S != Prj::No_Source && Prj::Ultimate_Extending_Project_Of(S->Project) == Project)
        Files.insert(Text(S->File));
    }
  });
  for (std::string Name : Entries_Of(Dir)) {
    if (!Is_Regular(Full_Name(Dir, Name)))
      continue;
    Osint::Canonical_Case_File_Name(Name);
    if (Files.contains(Name))
      Delete_Library_File(Dir, Name);
  }
}

// Cleans one project, then with -r its imports and the project it extends, and last, for the main
// project, the executables and binder files of the mains. It relies on Processed_Projects having
// been emptied and on Main_Project being set by Zorvclean.
void Clean_Project(Prj::Project_Id Project) {
  // 2.
  if (Project == Main_Project && Osint::Number_Of_Files() != 0 && Project->Library)
    Osint::Fail("Cannot specify executable(s) for a Library Project File");
  if (Project == Main_Project)
    Record_Sources_Of_Tree();

  if (Project->Externally_Built) {
    // 3.
    if (Opt::Verbose_Mode)
      Write_Line("Nothing to do to clean externally built project " +
                 Quoted(Text(Project->Name)));
  } else {
    // 4.
    if (Opt::Verbose_Mode)
      Write_Line("Cleaning project " + Quoted(Text(Project->Name)));
    // Recorded before the recursion in step 8, so a project imported along two paths is cleaned
    // once: if A imports B and C, and both import D, the second visit finds D in the table.
    Processed_Projects.Append(Project);

    const std::string Obj_Dir = Dir_Of(Project->Object_Directory);
    if (!Prj::Is_None(Project->Object_Directory) && Can_Work_In(Obj_Dir)) {
      // An extending project may have no Ada sources of its own and still have products of
      // inherited units in its object directory.
      if (Prj::Has_Ada_Sources(Project) || Project->Extends != Prj::No_Project)
        Delete_Unit_Products(Project, Obj_Dir);
      if (Project == Main_Project && !Project->Library && Has_Several_Languages())
        Clean_Archive(Project);
    }

    // 5.
    if (Project->Library) {
      // With -c the library and its interface copies are kept, while the unit products above have
      // already been handled.
      if (!Opt::Compile_Only) {
        Clean_Library_Directory(Project);
        if (!Prj::Is_None(Project->Library_Src_Dir))
          Clean_Interface_Copy_Directory(Project);
      }
      // 6.
      if (Project->Standalone_Library != Prj::Standalone::No &&
          !Prj::Is_None(Project->Object_Directory))
        Delete_Binder_Generated_Files(Obj_Dir, Project->Library_Name);
    }

    // 7.
    if (Opt::Verbose_Mode)
      Write_Eol();
  }

  // 8.
  if (All_Projects) {
    // Externally built projects come through here too: nothing of their own is deleted, but their
    // imports are still visited.
    for (Prj::Project_List L = Project->Imported_Projects; L != nullptr; L = L->Next) {
      bool Done = false;
      for (Int J = Processed_Projects.First; J <= Processed_Projects.Last(); ++J)
        if (Processed_Projects[J] == L->Project) {
          Done = true;
          break;
        }
      if (!Done)
        Clean_Project(L->Project);
    }
    if (Project->Extends != Prj::No_Project)
      Clean_Project(Project->Extends);
  }

  // 9.
  if (Project == Main_Project && !Prj::Is_None(Project->Exec_Directory)) {
    const std::string Exec_Dir = Dir_Of(Project->Exec_Directory);
    const std::string Obj_Dir = Dir_Of(Project->Object_Directory);
    // Tested once before the loop, so an unusable directory skips the relative executables while
    // absolute ones and the binder files are still handled.
    const bool Exec_Dir_Usable = Can_Work_In(Exec_Dir);
    const Types::Nat Count = Osint::Number_Of_Files();
    for (Types::Nat N = 1; N <= Count; ++N) {
      // Has to be called on each turn, even with -c, because it moves on to the next main and the
      // binder file names below depend on it.
      const File_Name_Type Main_Source_File = Osint::M::Next_Main_Source();
      if (!Opt::Compile_Only) {
        const std::string Executable = Text(Prj::Util::Executable_Of(
            Main_Project, Project_Tree->Shared, Main_Source_File, Osint::Current_File_Index(),
            true, "", true));
        // An absolute executable name must not be joined to the exec directory, so it is tested
        // and deleted with an empty directory part.
        if (Os::Is_Absolute_Path(Executable)) {
          if (Is_Regular(Executable))
            Delete("", Executable);
        } else if (Exec_Dir_Usable && Is_Regular(Full_Name(Exec_Dir, Executable))) {
          Delete(Exec_Dir, Executable);
        }
      }
      if (!Prj::Is_None(Project->Object_Directory) && Os::Is_Directory(Obj_Dir.c_str()))
        Delete_Binder_Generated_Files(Obj_Dir, Osint::Strip_Suffix(Main_Source_File));
    }
  }
}

// ---------------------------------------------------------------------------
// Main flow and command line

void Display_Copyright() {
  // Both Usage and verbose mode ask for this text; the flag makes it appear once per run.
  if (Copyright_Displayed)
    return;
  Copyright_Displayed = true;
  Switch::Display_Version(Tool_Name, Initial_Year, Zorvvsn::Zorv_Version_String());
}

void Usage() {
  if (Usage_Displayed)
    return;
  Usage_Displayed = true;
  Display_Copyright();
  Write_Line("Usage: zorvclean [switches] {[-innn] name}");
  Write_Eol();
  Switch::Display_Usage_Version_And_Help();
  for (const char *Line : {
           "  names is one or more file names from which the .adb or .ads suffix may be omitted",
           "  names may be omitted if -P<project> is specified",
           "",
           "  --subdirs=dir real obj/lib/exec dirs are subdirs",
           "  --unchecked-shared-lib-imports",
           "       Allow shared libraries to import static libraries",
           "",
           "  -c       Only delete compiler generated files",
           "  -D dir   Specify dir as the object library",
           "  -eL      Follow symbolic links when processing project files",
           "  -f       Force deletions of unwritable files",
           "  -F       Full project path name in brief error messages",
           "  -h       Display this message",
           "  -innn    Index of unit in source for following names",
           "  -n       Nothing to do: only list files to delete",
           "  -Pproj   Use ZORV Project File proj",
           "  -q       Be quiet/terse",
           "  -r       Clean all projects recursively",
           "  -v       Verbose mode",
           "  -vPx     Specify verbosity when parsing ZORV Project Files",
           "  -Xnm=val Specify an external reference for ZORV Project Files",
           "",
           "  -aPdir   Add directory dir to project search path",
           "",
           "  -aOdir   Specify ALI/object files search path",
           "  -Idir    Like -aOdir",
           "  -I-      Don't look for source/library files in the default directory",
           "",
       })
    Write_Line(Line);
}

// The guarded part builds the global tables once. The part after it restores per-run state and
// runs on each call; it must come before Parse_Cmd_Line, which would otherwise lose its settings
// or see a -P or -D from an earlier run.
void Initialize() {
  if (!Initialized) {
    Initialized = true;
    // The default directories first, so that the runtime's system file is
    // found for the target parameters.
    Osint::Add_Default_Search_Dirs();
    Csets::Initialize();
    Snames::Initialize();
    Stringt::Initialize();
    Prj::Tree::Initialize(Makeutl::Root_Environment, Prj::Zorvmake_Flags);
    Project_Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
    Prj::Tree::Initialize(Project_Node_Tree);
    Prj::Initialize(Project_Tree);
    Targparm::Get_Target_Parameters();
  }
  Object_Directory_Path.reset();
  Project_File_Name.reset();
  Do_Nothing = false;
  File_Deleted = false;
  Copyright_Displayed = false;
  Usage_Displayed = false;
  Main_Project = Prj::No_Project;
  All_Projects = false;
}

namespace {

// Hands a project run to the project builder family's cleaner when it is
// installed; returns when it is not, or when it did not succeed.
void Hand_Over() {
  Osint::Find_Program_Name();
  const std::string Name(Namet::Name_Buffer, static_cast<std::size_t>(Namet::Name_Len));
  // Nine is the length of "zorvclean". The ending is tested instead of the whole name so that a
  // program with a target prefix qualifies too.
  if (Name.size() < 9 || !Name.ends_with("zorvclean"))
    return;
  bool Project_Given = false;
  // Matches both "-Pproj" and a separate "-P" followed by the name. The arguments are scanned in
  // raw form because this runs before they are parsed.
  for (int J = 1; J <= Os::Argument_Count(); ++J)
    if (Os::Argument(J).size() >= 2 && Os::Argument(J).starts_with("-P"))
      Project_Given = true;
  if (!Project_Given)
    return;
  const std::optional<std::string> Vqoclean = Os::Locate_Exec_On_Path("vqoclean");
  if (!Vqoclean)
    return;
  std::vector<std::string> Argv{"vqoclean"};
  // Passes on the target taken from the program's own name, less the tool name and the dash before
  // it. "arm-elf-zorvclean" has 17 characters, so the first 7, "arm-elf", become the target.
  if (Name.size() > 9)
    Argv.push_back("--target=" + Name.substr(0, Name.size() - 10));
  for (int J = 1; J <= Os::Argument_Count(); ++J)
    Argv.push_back(Os::Argument(J));
  // Output still held in this process's buffer has to go out first, or it would appear after that
  // of the child process.
  Output::Flush_Buffer();
  const Os::Run_Result R = Os::Run_Process(*Vqoclean, Argv);
  // Success ends this run, as the work is done. A failure to start or an unsuccessful status falls
  // through, and the cleaning is then carried out here.
  if (R.Start && R.Wait.Pid != Os::Invalid_Pid && R.Wait.Status.Success())
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
}

void Record_Object_Directory(const std::string &Dir) {
  if (!Os::Is_Directory(Dir.c_str()))
    Osint::Fail(Dir + " is not a directory");
  Object_Directory_Path = Dir;
  Osint::Add_Lib_Search_Dir(Dir);
}

} // namespace

// Version and help come first, then the hand-over, so that vqoclean receives the arguments
// untouched, including switches the loop below would reject. Just then are the arguments read one
// by one into the option globals.
void Parse_Cmd_Line() {
  // 1.
  Switch::Check_Version_And_Help_G(Usage, Tool_Name, Initial_Year,
                                   Zorvvsn::Zorv_Version_String());
  // 2.
  Hand_Over();

  // 3.
  Int Source_Index = 0;
  const int Last = Os::Argument_Count();
  for (int Index = 1; Index <= Last; ++Index) {
    const std::string Arg = Os::Argument(Index);
    if (Arg.empty())
      continue;
    if (Arg[0] != '-') {
      Osint::Add_File(Arg, Source_Index);
      continue;
    }
    if (Arg.size() == 1)
      Invalid_Argument(Arg);

    switch (Arg[1]) {
    case '-':
      // The switch text with its equals sign is ten characters, so "--subdirs=x" yields "x". An
      // empty value fails the length test and is reported as invalid.
      if (Arg.starts_with("--subdirs=") && Arg.size() > 10)
        Prj::Subdirs = std::make_shared<std::string>(Arg.substr(10));
      else if (Arg == "--unchecked-shared-lib-imports")
        Opt::Unchecked_Shared_Lib_Imports = true;
      else
        Invalid_Argument(Arg);
      break;
    case 'a':
      // At least four characters are needed, so "-aO" or "-aP" without a directory is refused;
      // these two do not take it from the next argument.
      if (Arg.size() < 4 || (Arg[2] != 'O' && Arg[2] != 'P'))
        Invalid_Argument(Arg);
      if (Arg[2] == 'O')
        Osint::Add_Lib_Search_Dir(Arg.substr(3));
      else
        Prj::Env::Add_Directories(Makeutl::Root_Environment.Project_Path, Arg.substr(3));
      break;
    case 'c':
      Opt::Compile_Only = true;
      break;
    case 'D':
      // The conflict with -P is tested here and again under -P, since the two may come in either
      // order.
      if (Object_Directory_Path)
        Osint::Fail("duplicate -D switch");
      if (Project_File_Name)
        Osint::Fail("-P and -D cannot be used simultaneously");
      if (Arg.size() > 2) {
        Record_Object_Directory(Arg.substr(2));
      } else {
        if (Index == Last)
          Osint::Fail("no directory specified after -D");
        // Steps over the directory so that the loop does not take it for a file name. The separate
        // form of -P does the same.
        ++Index;
        Record_Object_Directory(Os::Argument(Index));
      }
      break;
    case 'e':
      if (Arg != "-eL")
        Invalid_Argument(Arg);
      Opt::Follow_Links_For_Files = true;
      Opt::Follow_Links_For_Dirs = true;
      break;
    case 'f':
      // Has two effects: Delete tries unwritable files, and projects may name directories that do
      // not exist, which Can_Work_In then passes over.
      Force_Deletions = true;
      Opt::Directories_Must_Exist_In_Projects = false;
      break;
    case 'F':
      Opt::Full_Path_Name_For_Brief_Errors = true;
      break;
    case 'h':
      Usage();
      break;
    case 'i': {
      if (Arg.size() == 2)
        Invalid_Argument(Arg);
      // The limit is tested after each digit, so the wider type never has to hold more than about
      // ten times the largest Int and cannot overflow, however long the argument is. "-i12" goes
      // 0, 1, 12.
      long long Value = 0;
      for (std::size_t J = 2; J < Arg.size(); ++J) {
        if (Arg[J] < '0' || Arg[J] > '9')
          Invalid_Argument(Arg);
        Value = Value * 10 + (Arg[J] - '0');
        if (Value > std::numeric_limits<Int>::max())
          Invalid_Argument(Arg);
      }
      Source_Index = static_cast<Int>(Value);
      break;
    }
    case 'I':
      if (Arg == "-I-")
        Opt::Look_In_Primary_Dir = false;
      else if (Arg.size() > 2)
        Osint::Add_Lib_Search_Dir(Arg.substr(2));
      else
        Invalid_Argument(Arg);
      break;
    case 'n':
      Do_Nothing = true;
      break;
    case 'P':
      if (Project_File_Name)
        Osint::Fail("multiple -P switches");
      if (Object_Directory_Path)
        Osint::Fail("-D and -P cannot be used simultaneously");
      if (Arg.size() > 2) {
        std::string Name = Arg.substr(2);
        // Accepts "-P=proj" as well as "-Pproj". The equals sign is dropped only when something
        // follows it.
        if (Name.size() > 1 && Name[0] == '=')
          Name.erase(0, 1);
        Project_File_Name = Name;
      } else {
        if (Index == Last)
          Osint::Fail("no project specified after -P");
        ++Index;
        Project_File_Name = Os::Argument(Index);
      }
      break;
    case 'q':
      Opt::Quiet_Output = true;
      break;
    case 'r':
      All_Projects = true;
      break;
    case 'v':
      if (Arg == "-v")
        Opt::Verbose_Mode = true;
      else if (Arg == "-vP0")
        Prj::Current_Verbosity = Prj::Verbosity::Default;
      else if (Arg == "-vP1")
        Prj::Current_Verbosity = Prj::Verbosity::Medium;
      else if (Arg == "-vP2")
        Prj::Current_Verbosity = Prj::Verbosity::High;
      else
        Invalid_Argument(Arg);
      break;
    case 'X': {
      if (Arg.size() == 2)
        Invalid_Argument(Arg);
      const std::string Given = Arg.substr(2);
      // One pair of quotes around the whole assignment is removed: "nm=val" in quotes is checked
      // as nm=val. An opening quote without a closing one is illegal, and so is a single quote
      // character, which the size test catches. Given keeps the original text for the message.
      std::string Declaration = Given;
      bool Legal = true;
      if (Declaration[0] == '"') {
        if (Declaration.size() >= 2 && Declaration.back() == '"')
          Declaration = Declaration.substr(1, Declaration.size() - 2);
        else
          Legal = false;
      }
      if (!Legal || !Prj::Ext::Check(Makeutl::Root_Environment.External, Declaration))
        Osint::Fail("illegal external assignment '" + Given + "'");
      break;
    }
    default:
      Invalid_Argument(Arg);
    }
  }
}

// Runs the whole tool and ends the process. The steps depend on each other: the project path needs
// the parsed switches, the project must be parsed before its directories and mains can be used,
// and the choice between the two cleaning paths comes after the mains are known.
void Zorvclean() {
  Osint::Fail_On_Too_Long_Names();
  try {
    // 1.
    Initialize();
    Parse_Cmd_Line();

    // 2.
    Prj::Env::Initialize_Default_Project_Path(Makeutl::Root_Environment.Project_Path,
                                              Sdefault::Target_Name());
    // 3.
    if (Opt::Verbose_Mode)
      Display_Copyright();

    // 4.
    if (Project_File_Name) {
      Write_Line("warning: zorvclean -P is obsolete and will not be available in the next "
                 "release; use vqoclean instead.");
      if (Opt::Verbose_Mode) {
        Write_Eol();
        Write_Line("Parsing Project File " + Quoted(*Project_File_Name) + ".");
        Write_Eol();
      }
      Prj::Pars::Set_Verbosity(Prj::Current_Verbosity);
      Main_Project = Prj::Pars::Parse(Project_Tree, *Project_File_Name,
                                      &Packages_To_Check_By_Zorvmake, true, Project_Node_Tree,
                                      Makeutl::Root_Environment);
      // Output is directed back to standard output after parsing, so the messages that follow do
      // not depend on where the project parser left it.
      Output::Set_Standard_Output();
      // This test has to come before the qualifier is read, as a failed parse gives no project to
      // look into.
      if (Main_Project == Prj::No_Project)
        Osint::Fail(Quoted(*Project_File_Name) + " processing failed");
      if (Main_Project->Qualifier == Prj::Project_Qualifier::Aggregate)
        Osint::Fail("aggregate projects are not supported");
      if (Makeutl::Aggregate_Libraries_In(Project_Tree))
        Osint::Fail("aggregate library projects are not supported");
      if (Opt::Verbose_Mode) {
        Write_Eol();
        Write_Line("Parsing of Project File " + Quoted(*Project_File_Name) + " is finished.");
      }
      Add_Source_Directories(Main_Project, Project_Tree);
      Add_Object_Directories(Main_Project, Project_Tree);
    }

    // 5.
    Osint::Add_Default_Search_Dirs();

    // 6.
    if (Main_Project != Prj::No_Project && Osint::Number_Of_Files() == 0)
      For_Each_String(Main_Project->Mains, [](const Prj::String_Element &E) {
        Osint::Add_File(Text(E.Value), E.Index);
      });

    // 7.
    if (Main_Project == Prj::No_Project && Osint::Number_Of_Files() == 0) {
      if (Os::Argument_Count() == 0) {
        Usage();
      } else {
        Output::Set_Standard_Error();
        Write_Line("try \"" + Os::Base_Name_Of(Os::Command_Name()) +
                   " --help\" for more information.");
        Output::Set_Standard_Output();
      }
      Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
    }

    // 8.
    if (Opt::Verbose_Mode)
      Write_Eol();

    // 9.
    if (Main_Project != Prj::No_Project) {
      // The table is emptied here because Clean_Project only adds to it; entries already present
      // would make imported projects look cleaned.
      Processed_Projects.Init();
      Clean_Project(Main_Project);
    } else {
      Clean_Executables();
    }

    // 10.
    if (Opt::Verbose_Mode && !File_Deleted) {
      Write_Eol();
      Write_Line(Do_Nothing ? "No file needs to be deleted" : "No file has been deleted");
    }
  } catch (const Types::Unrecoverable_Error &) {
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
  } catch (const Types::Terminate_Program &) {
    // std::exit knows nothing of the tool's own output buffer, so text still held there would be
    // lost without this flush.
    Output::Flush_Buffer();
    std::exit(Osint::Current_Exit_Status);
  }
  // 11.
  Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
}

} // namespace Clean
