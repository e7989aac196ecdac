/*
 * Settles which configuration project a build uses and merges it into the user's projects. The
 * widest entry point parses the user project, then hands over to a step that runs phase 1 if still
 * needed, finds or generates the configuration, merges its declarations into the project tree and
 * runs phase 2; the merge has to come between the two phases. A configuration file is looked up by
 * name first and otherwise produced by running vqoconfig, with targets, runtimes and switches
 * taken from the projects. The runtime table, the list of compiler roots and the target in Opt are
 * state that outlives a call and is shared by these steps. Configuration failures travel as
 * Invalid_Config exceptions, while failures in processing the user project come back as
 * Main_Project set to No_Project.
 */
#include "project/env/prj_conf.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build/lib/mlib_tgt.hpp"
#include "build/util/makeutl.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "os/temp_files.hpp"
#include "paths/osint.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_com.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_pp.hpp"
#include "project/proc/prj_proc.hpp"
#include "project/proc/prj_source_info.hpp"
#include "project/proc/prj_util.hpp"

namespace Prj::Conf {

using Prj::Util::In_Arrays;
using Prj::Util::In_Package;
using Prj::Util::In_Packages;
using Prj::Util::In_Variables;
using Prj::Util::Value_Of;
using Types::No_Name;

namespace {

constexpr char Directory_Separator = Osint::Directory_Separator;
constexpr char Path_Separator = Osint::Path_Separator;

// The runtime of each language (lower-case name) named so far.
Simple_HTable<Name_Id, Name_Id, No_Name> Rts_Languages;

// Maps No_Name to an empty string, so callers can test the result with empty(). The result can't
// tell No_Name from a name of length zero; code that needs the difference compares the id instead,
// as Check_Target does.
std::string Spelling(Name_Id N) {
  return N == No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

std::string To_Lower(std::string S) {
  for (char &C : S)
    C = Csets::Fold_Lower[C];
  return S;
}

bool Starts_With(std::string_view S, std::string_view Prefix) {
  // substr clamps the length, so an S shorter than Prefix compares unequal instead of reading past
  // its end.
  return S.substr(0, Prefix.size()) == Prefix;
}

// Declared by the project itself (not only present with its default value).
bool Declared(const Variable_Value &V) {
  return V.Kind != Variable_Kind::Undefined && !V.Default;
}

// Text quoted so that a message template prints it as it stands.
std::string Template_Text(std::string_view S) {
  std::string R;
  for (char C : S) {
    // Capital letters are quoted along with the special characters, so "Obj_1" becomes "'Obj_1".
    // The result is for message templates; plain output would show the added quotes.
    if (std::string_view("%{*#@^~`'\\$}&!?<|").find(C) != std::string_view::npos ||
        (C >= 'A' && C <= 'Z'))
      R += '\'';
    R += C;
  }
  return R;
}

// Path joined from parts with the directory separator.
template <typename... Parts> std::string Join(std::string_view First, const Parts &...Rest) {
  // Parts are appended from left to right with no check for separators already there. With '/' as
  // separator, an empty middle part leaves two in a row: "/opt", "", "lib" gives "/opt//lib".
  std::string R(First);
  ((R += Directory_Separator, R += Rest), ...);
  return R;
}

// ---------------------------------------------------------------------------
// Private directories of generated configuration files, removed at exit
// (unless temporary files are kept) once their file has been deleted.

std::vector<std::string> &Private_Dirs() {
  // A local static is built on the first call. Do_Autoconf relies on this to have the vector exist
  // before it registers the exit handler.
  static std::vector<std::string> Dirs;
  return Dirs;
}

void Remove_Private_Dirs() {
  for (const std::string &Dir : Private_Dirs()) {
    // With temporary files kept, auto.cvqo stays in place and its directory is no longer empty
    // when the next call gets it.
    if (!Opt::Keep_Temporary_Files)
      Os::Delete_File(Dir + Directory_Separator + "auto.cvqo");
    Os::Delete_Empty_Directory(Dir);
  }
}

} // namespace

// ===========================================================================
// Configuration failures

void Raise_Invalid_Config(std::string_view Msg) {
  // Never returns normally. Callers depend on that: Check_Target ends in this call without a
  // return value, and the switch on Require_Obj_Dirs has no break after it.
  throw Invalid_Config(std::string(Msg));
}

// ===========================================================================
// Runtimes per language

std::string Runtime_Name_For(Name_Id Language) {
  // Empty when no runtime has been recorded for Language. The table is keyed by lower-case names,
  // so a key in other casing finds nothing.
  return Spelling(Rts_Languages.Get(Language));
}

bool Runtime_Name_Set_For(Name_Id Language) {
  return Rts_Languages.Get(Language) != No_Name;
}

// Replaces an earlier entry without asking. The rule that the first source wins is kept by the
// callers, which test Runtime_Name_Set_For before they call.
void Set_Runtime_For(Name_Id Language, std::string_view Rts_Name) {
  Rts_Languages.Set(Language, Namet::Name_Find(Rts_Name));
}

// ===========================================================================
// Lookup and target check

String_Ptr Locate_Config_File(std::string_view Name) {
  // "share" is appended directly to Prefix below, so Prefix has to end with a directory separator.
  // The current directory comes first in the search path and therefore wins over the installed
  // files.
  const std::string Prefix = Makeutl::Executable_Prefix_Path();
  std::string Search_Path = ".";
  if (!Prefix.empty())
    Search_Path += Path_Separator + Prefix + "share" + Directory_Separator + "vqo";
  const std::optional<std::string> Found = Os::Locate_Regular_File(Name, Search_Path);
  // A null result isn't an error here. Get_Or_Create_Configuration_File decides whether it leads
  // to generation, to an exception or to a configuration supplied by the hook.
  if (!Found)
    return nullptr;
  return std::make_shared<std::string>(Os::Normalize_Pathname(*Found, "", false));
}

// Has three outcomes: true accepts the configuration, false asks the caller to generate another
// one, and an exception ends the step. False is possible only with Autoconf_Specified; without it
// a missing or different target raises.
bool Check_Target(Project_Id Config_File, bool Autoconf_Specified, Project_Tree_Ref Project_Tree,
                  std::string_view Target) {
  const Variable_Value Variable = Value_Of(
      Snames::Name_Target, In_Variables{Config_File->Decl.Attributes}, Project_Tree->Shared);
  const Name_Id Tgt_Name = Declared(Variable) ? Variable.Value : No_Name;
  // No requested target accepts any configuration, even one without a Target. Otherwise the
  // configuration must declare a Target that is either of length zero or spelled exactly like the
  // request; the comparison is case-sensitive.
  if (Target.empty() || (Tgt_Name != No_Name &&
                         (Namet::Length_Of_Name(Tgt_Name) == 0 || Spelling(Tgt_Name) == Target)))
    return true;
  if (Autoconf_Specified) {
    if (Opt::Verbose_Mode)
      Output::Write_Line("inconsistent targets, performing autoconf");
    return false;
  }
  if (Tgt_Name == No_Name)
    Raise_Invalid_Config("no target specified in configuration file");
  Raise_Invalid_Config("mismatched targets: \"" + Spelling(Tgt_Name) + "\" in configuration, \"" +
                       std::string(Target) + "\" specified");
}

// ===========================================================================
// Applying a configuration

namespace {

// The first entry named Name of the chain of table entries from Head.
template <typename Table_Type, typename Id>
Id Find_Named(const Table_Type &Table, Id Head, Name_Id Name) {
  // Id 0 ends a chain and is also the result when nothing matches. Callers compare the result with
  // No_Array or No_Package, so those constants must be 0.
  while (Head != 0 && Table[Head].Name != Name)
    Head = Table[Head].Next;
  return Head;
}

// A new table entry, a copy of Entry, put at the head of the chain Head.
template <typename Table_Type, typename Entry, typename Id>
void Push_Copy(Table_Type &Table, Entry Copy, Id &Head) {
  // Copy is a parameter by value, so an entry read from the same table stays intact whatever
  // Append does to the storage. The new id is written to Head alone; the caller must store Head
  // back in the record that owns the chain.
  Copy.Next = Head;
  Table.Append(Copy);
  Head = Table.Last();
}

// A copy of the string list From, ending in Tail.
String_List_Id Copy_List_Before(Shared_Project_Tree_Data *Shared, String_List_Id From,
                                String_List_Id Tail) {
  // The elements are duplicated because the last one gets linked to Tail. Linking the
  // configuration's own elements would change its list, and the next project merged would then
  // receive this project's values too. From (a, b) and Tail (c), the result is (a', b', c), with c
  // being the original element.
  String_List_Id Head = Nil_String;
  String_List_Id Last = Nil_String;
  for (String_List_Id Id = From; Id != Nil_String;) {
    // Taken by value, and Next is saved before it is cleared, since Append below adds to the very
    // table being read.
    String_Element Elem = Shared->String_Elements[Id];
    const String_List_Id Next = Elem.Next;
    Elem.Next = Nil_String;
    Shared->String_Elements.Append(Elem);
    const String_List_Id New_Id = Shared->String_Elements.Last();
    if (Last == Nil_String)
      Head = New_Id;
    else
      Shared->String_Elements[Last].Next = New_Id;
    Last = New_Id;
    Id = Next;
  }
  // An empty From yields Tail itself, with no new element.
  if (Last == Nil_String)
    return Tail;
  Shared->String_Elements[Last].Next = Tail;
  return Head;
}

// Merges one level of declarations, a project's or a package's, into User_Decl. Single values the
// user declared are kept, lists are joined with the configuration's part in front, and missing
// entries are added. The heads in User_Decl can change, so callers work on a copy of the
// declarations and must write it back.
void Add_Attributes(Project_Tree_Ref Project_Tree, const Declarations &Conf_Decl,
                    Declarations &User_Decl) {
  Shared_Project_Tree_Data *Shared = Project_Tree->Shared;

  // Both lists hold the attributes of the table, in its order.
  Variable_Id Conf_Attr_Id = Conf_Decl.Attributes;
  Variable_Id User_Attr_Id = User_Decl.Attributes;
  // The two lists advance in step and are matched by position, not by name. If one of them had an
  // attribute more or in another place, values would land in the wrong attribute.
  while (Conf_Attr_Id != No_Variable && User_Attr_Id != No_Variable) {
    const Variable_Value Conf_Value = Shared->Variable_Elements[Conf_Attr_Id].Value;
    Variable_Value User_Value = Shared->Variable_Elements[User_Attr_Id].Value;
    // A value the configuration has merely by default says nothing and must not override the
    // user's.
    if (!Conf_Value.Default) {
      if (User_Value.Default) {
        // The whole value is taken over, so for a list attribute the user's project now refers to
        // the configuration's own elements. Later merges must copy, not relink, those elements.
        Shared->Variable_Elements[User_Attr_Id].Value = Conf_Value;
      } else if (User_Value.Kind == Variable_Kind::List && Conf_Value.Values != Nil_String) {
        // Configuration ("-a") and user ("-b") give ("-a", "-b"). The user's elements come last. A
        // declared single value doesn't get here and stays as the user wrote it.
        User_Value.Values = Copy_List_Before(Shared, Conf_Value.Values, User_Value.Values);
        Shared->Variable_Elements[User_Attr_Id].Value = User_Value;
      }
    }
    Conf_Attr_Id = Shared->Variable_Elements[Conf_Attr_Id].Next;
    User_Attr_Id = Shared->Variable_Elements[User_Attr_Id].Next;
  }

  for (Array_Id Conf_Array_Id = Conf_Decl.Arrays; Conf_Array_Id != No_Array;
       Conf_Array_Id = Shared->Arrays[Conf_Array_Id].Next) {
    const Array_Data Conf_Array = Shared->Arrays[Conf_Array_Id];
    const Array_Id User_Array_Id = Find_Named(Shared->Arrays, User_Decl.Arrays, Conf_Array.Name);
    if (User_Array_Id == No_Array) {
      // The element list is shared with the configuration.
      Push_Copy(Shared->Arrays, Conf_Array, User_Decl.Arrays);
      continue;
    }

    for (Array_Element_Id Conf_Elem_Id = Conf_Array.Value; Conf_Elem_Id != No_Array_Element;
         Conf_Elem_Id = Shared->Array_Elements[Conf_Elem_Id].Next) {
      const Array_Element Conf_Elem = Shared->Array_Elements[Conf_Elem_Id];
      Array_Element_Id User_Elem_Id = Shared->Arrays[User_Array_Id].Value;
      // Entries are matched on Index alone, by name id, so the spelling of both indexes has to
      // agree exactly.
      while (User_Elem_Id != No_Array_Element &&
             Shared->Array_Elements[User_Elem_Id].Index != Conf_Elem.Index)
        User_Elem_Id = Shared->Array_Elements[User_Elem_Id].Next;

      if (User_Elem_Id == No_Array_Element) {
        // Push_Copy changes this local head, and the next line but one stores it in the array.
        // Without that store the new element would be in the table but not reachable.
        Array_Element_Id Head = Shared->Arrays[User_Array_Id].Value;
        Push_Copy(Shared->Array_Elements, Conf_Elem, Head);
        Shared->Arrays[User_Array_Id].Value = Head;
      } else if (Conf_Elem.Value.Kind == Variable_Kind::List &&
                 Conf_Elem.Value.Values != Nil_String) {
        // The user's element already exists, so its list is extended and its other fields are left
        // alone. When the configuration's element is a single value, this branch is skipped and
        // the user's value wins.
        const String_List_Id New_List = Copy_List_Before(
            Shared, Conf_Elem.Value.Values, Shared->Array_Elements[User_Elem_Id].Value.Values);
        Shared->Array_Elements[User_Elem_Id].Value.Values = New_List;
      }
    }
  }
}

} // namespace

// Changes the declarations of the projects in the tree and, by recursion, of aggregated trees. The
// configuration's ids are looked up in the Shared tables of the tree being changed, so they must
// be valid there. Calling it twice with the same configuration would put its list values in twice.
void Apply_Config_File(Project_Id Config_File, Project_Tree_Ref Project_Tree) {
  Prj::Debug_Output("Applying config file to a project tree");
  Shared_Project_Tree_Data *Shared = Project_Tree->Shared;

  for (Project_List List = Project_Tree->Projects; List != nullptr; List = List->Next) {
    const Project_Id Project = List->Project;
    // Phase 1 of the configuration ran on this same tree, so its project can be in the list.
    // Merging it with itself would double its lists.
    if (Project == Config_File)
      continue;

    // A working copy: list heads replaced during the merge exist only here until Project->Decl is
    // assigned below.
    Declarations User_Decl = Project->Decl;
    Add_Attributes(Project_Tree, Config_File->Decl, User_Decl);

    for (Package_Id Conf_Pack_Id = Config_File->Decl.Packages; Conf_Pack_Id != No_Package;
         Conf_Pack_Id = Shared->Packages[Conf_Pack_Id].Next) {
      const Package_Element Conf_Pack = Shared->Packages[Conf_Pack_Id];
      const Package_Id User_Pack_Id =
          Find_Named(Shared->Packages, User_Decl.Packages, Conf_Pack.Name);
      if (User_Pack_Id == No_Package) {
        // The declaration lists are shared with the configuration.
        Push_Copy(Shared->Packages, Conf_Pack, User_Decl.Packages);
      } else {
        // Copied out and stored back because Add_Attributes may set a new head for the package's
        // arrays.
        Declarations Pack_Decl = Shared->Packages[User_Pack_Id].Decl;
        Add_Attributes(Project_Tree, Conf_Pack.Decl, Pack_Decl);
        Shared->Packages[User_Pack_Id].Decl = Pack_Decl;
      }
    }

    // Stores the new heads of the array and package chains. The attribute values were already
    // changed in the shared table.
    Project->Decl = User_Decl;

    // An aggregate's projects may live in trees of their own, which the list walked here doesn't
    // cover.
    if (Is_Aggregate_Qualifier(Project->Qualifier))
      for (Aggregated_Project_List Agg = Project->Aggregated_Projects; Agg != nullptr;
           Agg = Agg->Next) {
        // An aggregated project without a tree has nothing to merge into yet.
        if (Agg->Tree == No_Project_Tree)
          continue;
        Prj::Debug_Output("Recursively apply config to aggregated tree",
                          Agg->Project != No_Project ? Agg->Project->Name : No_Name);
        Apply_Config_File(Config_File, Agg->Tree);
      }
  }
}

// Builds a minimal configuration as a project tree in memory, with no file behind it. It takes the
// same two arguments that On_Load_Config receives, and an existing Config_File node is left
// untouched, so it fills in only when no configuration was parsed.
void Add_Default_Zorv_Naming_Scheme(Project_Node_Id &Config_File,
                                    Project_Node_Tree_Ref Project_Tree) {
  using namespace Prj::Tree;
  if (Config_File != Empty_Node)
    return;

  Config_File = Create_Project(Project_Tree, Namet::Name_Find("_auto"),
                               Namet::Name_Find("auto.cvqo"), /*Is_Config_File=*/true);
  Set_Project_Qualifier_Of(Config_File, Project_Tree, Project_Qualifier::Configuration);

  // Without Pkg the attribute goes to the project itself, and an empty Index means an attribute
  // without index. Values are literal strings of kind Single, so list attributes can't be made
  // with it.
  auto Create_Attribute = [&](Name_Id Name, std::string_view Value, std::string_view Index = "",
                              Project_Node_Id Pkg = Empty_Node) {
    Prj::Tree::Create_Attribute(Project_Tree, Pkg != Empty_Node ? Pkg : Config_File, Name,
                                Index.empty() ? No_Name : Namet::Name_Find(Index),
                                Variable_Kind::Single, 0,
                                Create_Literal_String(Namet::Name_Find(Value), Project_Tree));
  };

  // With no library support the attribute is left undeclared instead of being given a value that
  // says so.
  switch (Mlib::Tgt::Support_For_Libraries()) {
  case Library_Support::None:
    break;
  case Library_Support::Static_Only:
    Create_Attribute(Snames::Name_Library_Support, "static_only");
    break;
  case Library_Support::Full:
    Create_Attribute(Snames::Name_Library_Support, "full");
    break;
  }
  Create_Attribute(Snames::Name_Library_Auto_Init_Supported,
                   Mlib::Tgt::Standalone_Library_Auto_Init_Is_Supported() ? "true" : "false");
  Create_Attribute(Snames::Name_Target, "");
  Create_Attribute(Snames::Name_Default_Language, "ada");

  // The package node must exist before its attributes, since the calls below attach them to it.
  const Project_Node_Id Compiler = Create_Package(Project_Tree, Config_File, "compiler");
  Create_Attribute(Snames::Name_Driver, "ruz", "ada", Compiler);
  Create_Attribute(Snames::Name_Language_Kind, "unit_based", "ada", Compiler);
  Create_Attribute(Snames::Name_Dependency_Kind, "ALI_File", "ada", Compiler);

  const Project_Node_Id Naming = Create_Package(Project_Tree, Config_File, "naming");
  Create_Attribute(Snames::Name_Spec_Suffix, ".ads", "ada", Naming);
  Create_Attribute(Snames::Name_Separate_Suffix, ".adb", "ada", Naming);
  Create_Attribute(Snames::Name_Body_Suffix, ".adb", "ada", Naming);
  Create_Attribute(Snames::Name_Dot_Replacement, "-", "", Naming);
  Create_Attribute(Snames::Name_Casing, "lowercase", "", Naming);

  if (Prj::Current_Verbosity == Verbosity::High) {
    Output::Write_Line("Automatically generated (in-memory) config file");
    Prj::PP::Pretty_Print(Config_File, Project_Tree, 3, false, false, nullptr, nullptr, nullptr,
                          false, No_Project, 255);
  }
}

// ===========================================================================
// Choice of the configuration project

namespace {

// One call of Get_Or_Create_Configuration_File: its arguments and the
// state its steps share.
class Configuration_Step {
public:
  Project_Id Project;
  Project_Id Conf_Project;
  Project_Tree_Ref Project_Tree;
  Environment &Env;
  // These views don't own their text. The caller's strings must outlive the step, which holds
  // because the object lives only within Get_Or_Create_Configuration_File.
  std::string_view Config_File_Name;
  std::string_view Normalized_Hostname;
  Shared_Project_Tree_Data *Shared;

  // Starts as the requested target and may be filled by Get_Project_Target. If it is still empty,
  // no target was named, and Do_Autoconf falls back to the host.
  std::string Selected_Target;
  // Starts as the caller's name and may be filled from a "--config=" switch, while
  // Config_File_Name keeps what the caller passed. Both are needed, as some decisions depend on
  // the caller's own argument.
  std::string Conf_File_Name;
  // Set by Get_Config_Switches and read by Do_Autoconf when it picks the "--target=" switch, so
  // the switches have to be collected first.
  bool At_Least_One_Compiler_Command = false;

  Configuration_Step(Project_Id P, Project_Id C, Project_Tree_Ref T, Environment &E,
                     std::string_view Name, std::string_view Target, std::string_view Host)
      : Project(P), Conf_Project(C), Project_Tree(T), Env(E), Config_File_Name(Name),
        Normalized_Hostname(Host), Shared(T->Shared), Selected_Target(Target),
        Conf_File_Name(Name) {}

  // The first Target declared along the extension chain, unless a target
  // was requested.
  void Get_Project_Target() {
    if (!Selected_Target.empty())
      return;
    // Goes from the extending project to the one it extends, so the nearest declaration wins.
    for (Project_Id P = Project; P != No_Project; P = P->Extends) {
      const Variable_Value V =
          Value_Of(Snames::Name_Target, In_Variables{P->Decl.Attributes}, Shared);
      if (Declared(V) && V.Value != No_Name) {
        Selected_Target = Spelling(V.Value);
        return;
      }
    }
  }

  // The Runtime attributes along the extension chain; an extending
  // project's declaration wins.
  void Get_Project_Runtimes() {
    for (Project_Id P = Project; P != No_Project; P = P->Extends)
      for (Array_Element_Id E = Value_Of(Snames::Name_Runtime, In_Arrays{P->Decl.Arrays}, Shared);
           E != No_Array_Element; E = Shared->Array_Elements[E].Next) {
        const Array_Element &Elem = Shared->Array_Elements[E];
        // Languages already in the table are skipped. This gives runtimes set before this step
        // priority over the projects, and an extending project priority over the one it extends.
        if (!Runtime_Name_Set_For(Elem.Index))
          Set_Runtime_For(Elem.Index, Spelling(Elem.Value.Value));
      }
  }

  // "--config=" and "--RTS" switches of package Builder.
  void Check_Builder_Switches() {
    // Read once, before the switches are scanned. If a runtime is already known, from a Runtime
    // attribute for example, the "--RTS" switches are ignored altogether. Testing the table inside
    // the loop instead would let the first "--RTS" switch block those for other languages.
    const bool Get_Rts_Switches = Rts_Languages.Is_Empty();
    const Package_Id Builder =
        Value_Of(Snames::Name_Builder, In_Packages{Project->Decl.Packages}, Shared);
    if (Builder == No_Package)
      return;

    auto Check = [&](const std::string &Switch) {
      const std::size_t L = Switch.size();
      // The prefix has 9 characters, so L > 9 demands a non-empty name. The first such switch
      // wins, and a name given by the caller beats them all.
      if (Conf_File_Name.empty() && L > 9 && Starts_With(Switch, "--config=")) {
        Conf_File_Name = Switch.substr(9);
      } else if (Get_Rts_Switches && L > 6 && Starts_With(Switch, "--RTS")) {
        // "--RTS=sjlj" has '=' at position 5, and substr(6) yields "sjlj" as the runtime of Ada. L
        // > 6 ensures there is at least one character after the '='.
        if (Switch[5] == '=') {
          if (!Runtime_Name_Set_For(Snames::Name_Ada))
            Set_Runtime_For(Snames::Name_Ada, Switch.substr(6));
        } else if (L > 7 && Switch[5] == ':' && Switch[6] != '=') {
          // The search can start at 7 because position 6 is known not to be '='. In
          // "--RTS:c++=foo" the '=' is at 9, so the language is substr(6, 3), "c++", and the
          // runtime is substr(10), "foo".
          const std::size_t Eq = Switch.find('=', 7);
          // Without an '=' there is no runtime to record, and the switch is passed over.
          if (Eq == std::string::npos)
            return;
          // Folded to lower case to match the keys of the runtime table; "--RTS:C=x" must set the
          // same entry as "--RTS:c=x".
          const Name_Id Language = Namet::Name_Find(To_Lower(Switch.substr(6, Eq - 6)));
          if (!Runtime_Name_Set_For(Language))
            Set_Runtime_For(Language, Switch.substr(Eq + 1));
        }
      }
    };

    const Declarations Decl = Shared->Packages[Builder].Decl;
    // Since the first switch found wins, Switches takes priority over Default_Switches. The
    // entries of both arrays are scanned whatever their index.
    for (const Name_Id Array_Name : {Snames::Name_Switches, Snames::Name_Default_Switches})
      for (Array_Element_Id E = Value_Of(Array_Name, In_Arrays{Decl.Arrays}, Shared);
           E != No_Array_Element; E = Shared->Array_Elements[E].Next) {
        const Variable_Value V = Shared->Array_Elements[E].Value;
        if (V.Kind != Variable_Kind::List)
          continue;
        for (String_List_Id S = V.Values; S != Nil_String; S = Shared->String_Elements[S].Next)
          if (Shared->String_Elements[S].Value != No_Name)
            Check(Spelling(Shared->String_Elements[S].Value));
      }
  }

  std::string Default_File_Name() const {
    // Builds the name from the target and the runtime of Ada: target "t" and runtime "r" give
    // "t-r" plus the extension, and either one alone gives its own name plus the extension. The
    // environment variable counts only when both are empty, and its value is used as it stands,
    // with no extension added.
    const std::string Rts = Runtime_Name_For(Snames::Name_Ada);
    const std::string Ext = Prj::Config_Project_File_Extension;
    if (!Selected_Target.empty())
      return Rts.empty() ? Selected_Target + Ext : Selected_Target + '-' + Rts + Ext;
    if (!Rts.empty())
      return Rts + Ext;
    const std::string Env_Name = Os::Getenv_Or_Empty(Config_Project_Env_Var);
    return Env_Name.empty() ? std::string(Makeutl::Default_Config_Name) : Env_Name;
  }

  // Runs the configuration tool and returns the path of the file it wrote.
  String_Ptr Do_Autoconf();

private:
  std::string Object_Directory() const;
  bool Might_Have_Sources(Project_Id P, const Shared_Project_Tree_Data *S) const;
  void Add_Config_Switches_For_Project(Project_Id P, Project_Tree_Ref Tree,
                                       Simple_HTable<Name_Id, bool, false> &Languages) const;
  std::vector<std::string> Get_Config_Switches();
  std::vector<std::string> Get_Db_Switches() const;
};

// The directory in which a generated configuration file goes, with a
// final separator.
std::string Configuration_Step::Object_Directory() const {
  // With a build tree set, the project directory is moved there by appending its path relative to
  // the root directory.
  auto Project_Dir = [&] {
    std::string Dir = Spelling(Conf_Project->Directory.Display_Name);
    if (Prj::Build_Tree_Dir) {
      const std::string Root = Prj::Root_Dir ? *Prj::Root_Dir : std::string();
      // A directory with a shorter path than the root can't lie below it. Without a root directory
      // Root is empty and this test can't fail.
      if (Dir.size() < Root.size())
        Raise_Invalid_Config("cannot relocate deeper than object directory");
      Dir = *Prj::Build_Tree_Dir + Prj::Util::Relative_Path(Dir, Root);
    }
    return Dir;
  };

  std::string Obj_Dir;
  const Variable_Value Obj =
      Value_Of(Snames::Name_Object_Dir, In_Variables{Conf_Project->Decl.Attributes}, Shared);
  if (!Declared(Obj)) {
    Obj_Dir = Project_Dir();
  } else {
    const std::string Value = Spelling(Obj.Value);
    // Value follows the project directory with nothing in between, so that directory must already
    // end with a separator.
    Obj_Dir = Os::Is_Absolute_Path(Value) ? Value : Project_Dir() + Value;
  }
  if (Prj::Subdirs)
    Obj_Dir += Directory_Separator + *Prj::Subdirs;
  for (char &C : Obj_Dir)
    if (C == '/')
      C = Directory_Separator;
  // Do_Autoconf appends "auto.cvqo" directly to this result and depends on the final separator.
  if (Obj_Dir.empty() || Obj_Dir.back() != Directory_Separator)
    Obj_Dir += Directory_Separator;
  return Obj_Dir;
}

// False only when Source_Dirs or Source_Files is explicitly declared as an empty list. An
// undeclared attribute means the project may have sources.
bool Configuration_Step::Might_Have_Sources(Project_Id P, const Shared_Project_Tree_Data *S) const {
  for (const Name_Id Attr : {Snames::Name_Source_Dirs, Snames::Name_Source_Files}) {
    const Variable_Value V = Value_Of(Attr, In_Variables{P->Decl.Attributes}, S);
    if (Declared(V) && V.Kind == Variable_Kind::List && V.Values == Nil_String)
      return false;
  }
  return true;
}

// Adds the languages of one project to the set; the switches themselves are made later from the
// finished set, so a language used by several projects gives one switch.
void Configuration_Step::Add_Config_Switches_For_Project(
    Project_Id P, Project_Tree_Ref Tree, Simple_HTable<Name_Id, bool, false> &Languages) const {
  const Shared_Project_Tree_Data *S = Tree->Shared;
  if (!Might_Have_Sources(P, S))
    return;
  const Variable_Value Langs =
      Value_Of(Snames::Name_Languages, In_Variables{P->Decl.Attributes}, S);
  if (!Declared(Langs)) {
    // A project that extends nothing and declares no languages gets the default language. An
    // extending one gets it only if the project it extends directly declares an empty Languages
    // list; otherwise nothing is added here.
    bool Check_Default = P->Extends == No_Project;
    if (!Check_Default) {
      const Variable_Value Ext =
          Value_Of(Snames::Name_Languages, In_Variables{P->Extends->Decl.Attributes}, S);
      Check_Default = Declared(Ext) && Ext.Values == Nil_String;
    }
    if (Check_Default) {
      const Variable_Value Default =
          Value_Of(Snames::Name_Default_Language, In_Variables{P->Decl.Attributes}, S);
      if (Declared(Default) && Default.Value != No_Name)
        Languages.Set(Prj::Util::Lower_Case(Default.Value), true);
      else
        Languages.Set(Snames::Name_Ada, true);
    }
  } else if (Langs.Kind == Variable_Kind::List) {
    // Lower case makes "Ada" and "ADA" one entry and matches the keys of the runtime table. A
    // declared but empty list adds no language at all.
    for (String_List_Id L = Langs.Values; L != Nil_String; L = S->String_Elements[L].Next)
      if (S->String_Elements[L].Value != No_Name)
        Languages.Set(Prj::Util::Lower_Case(S->String_Elements[L].Value), true);
  }
}

// One "--config=language,,runtime[,dir,name]" switch per language of the
// tree, in the order of the language set's buckets.
std::vector<std::string> Configuration_Step::Get_Config_Switches() {
  Simple_HTable<Name_Id, bool, false> Languages;
  int State = 0;
  Prj::Walk_Imported_Projects(
      Project, Project_Tree, State,
      [&](Project_Id P, Project_Tree_Ref Tree, int &) {
        Add_Config_Switches_For_Project(P, Tree, Languages);
      },
      /*Include_Aggregated=*/true, /*Imported_First=*/false);

  // Compiler commands are read from package Ide of the main project alone, although the languages
  // come from the whole tree.
  const Package_Id IDE = Value_Of(Snames::Name_Ide, In_Packages{Project->Decl.Packages}, Shared);
  std::vector<std::string> Result;
  Result.reserve(static_cast<std::size_t>(Languages.Size()));
  Languages.Iterate([&](Name_Id Lang, bool) {
    const std::string Name = Spelling(Lang);
    const std::string Runtime = Runtime_Name_For(Lang);
    const Variable_Value Command =
        Value_Of(Lang, 0, Snames::Name_Compiler_Command, In_Package{IDE}, Shared,
                 /*Force_Lower_Case_Index=*/true);
    const std::string Text = Declared(Command) ? Spelling(Command.Value) : std::string();
    // For "ada" with no runtime this gives "--config=ada,,". The empty fields keep their commas
    // because the tool's switch is positional.
    if (Opt::Sarv_Mode || Text.empty()) {
      Result.push_back("--config=" + Name + ",," + Runtime);
      return;
    }
    At_Least_One_Compiler_Command = true;
    if (Os::Is_Absolute_Path(Text)) {
      // "/opt/bin/ruz" with runtime "r" becomes "--config=ada,,r,/opt/bin,ruz". The last character
      // of the directory, its separator, is dropped unless it is the whole path, so "/" stays "/".
      std::string Dir = Os::Dir_Name_Of(Text);
      if (Dir.size() > 1)
        Dir.pop_back();
      Result.push_back("--config=" + Name + ",," + Runtime + "," + Dir + "," +
                       Os::Base_Name_Of(Text));
    } else {
      // A command without an absolute path leaves the directory field empty: "ruz" with no runtime
      // gives "--config=ada,,,,ruz".
      Result.push_back("--config=" + Name + ",," + Runtime + ",," + Text);
    }
  });
  return Result;
}

std::vector<std::string> Configuration_Step::Get_Db_Switches() const {
  std::vector<std::string> Result;
  // The table counts from 1. The option and its value are two separate arguments, in the order
  // they were recorded.
  for (Int J = 1; J <= Makeutl::Db_Switch_Args.Last(); ++J) {
    Result.emplace_back("--db");
    Result.push_back(Spelling(Makeutl::Db_Switch_Args[J]));
  }
  if (!Makeutl::Load_Standard_Base)
    Result.emplace_back("--db-");
  return Result;
}

// Works out the output path, runs the tool and checks that it really wrote the file. Failures
// don't return, so the resulting path is never null.
String_Ptr Configuration_Step::Do_Autoconf() {
  const std::optional<std::string> Tool = Os::Locate_Exec_On_Path("vqoconfig");
  if (!Tool)
    Raise_Invalid_Config("could not locate vqoconfig for auto-configuration");

  const std::string Obj_Dir = Object_Directory();
  bool Obj_Dir_Exists = Os::Is_Directory(Obj_Dir.c_str());
  // The directory is created only on request, by project setup or by the use of subdirectories. In
  // other cases Require_Obj_Dirs decides what its absence means.
  if (!Obj_Dir_Exists && (Opt::Setup_Projects || Prj::Subdirs)) {
    std::error_code Ec;
    std::filesystem::create_directories(Obj_Dir, Ec);
    if (Ec || !Os::Is_Directory(Obj_Dir.c_str()))
      Raise_Invalid_Config("could not create object directory " + Obj_Dir);
    if (!Opt::Quiet_Output)
      Output::Write_Line("object directory \"" + Obj_Dir + "\" created");
    Obj_Dir_Exists = true;
  }
  if (!Obj_Dir_Exists) {
    // The Error case throws and so doesn't run on into Warning. After a warning Obj_Dir_Exists
    // stays false and the file goes to a temporary directory; Silent sets it, which keeps the
    // output path under the object directory.
    switch (Env.Flags.Require_Obj_Dirs) {
    case Error_Warning::Error:
      Raise_Invalid_Config("object directory " + Obj_Dir + " does not exist");
    case Error_Warning::Warning:
      Prj::Err::Error_Msg(Env.Flags,
                          "?object directory " + Template_Text(Obj_Dir) + " does not exist",
                          Types::No_Location, Conf_Project);
      break;
    case Error_Warning::Silent:
      Obj_Dir_Exists = true;
      break;
    }
  }

  // Must precede the building of Args: this call sets At_Least_One_Compiler_Command, which the
  // target switch depends on.
  const std::vector<std::string> Config_Switches = Get_Config_Switches();
  const std::vector<std::string> Db_Switches = Get_Db_Switches();

  // The output file. A file left there by an earlier run is never taken
  // for the tool's work: the object directory's own file is removed first,
  // a file the caller named must have been rewritten, and one that goes to
  // the temporary directory goes to a new directory of this process's own.
  std::string Output_File;
  bool Named_By_Caller = false;
  if (!Conf_File_Name.empty()) {
    Output_File = Conf_File_Name;
    // The name may also come from a "--config=" switch of package Builder. It takes precedence
    // over the object directory, and an existing file of that name isn't deleted beforehand.
    Named_By_Caller = true;
  } else if (Obj_Dir_Exists) {
    Output_File = Obj_Dir + "auto.cvqo";
    std::error_code Ec;
    if (std::filesystem::is_regular_file(Output_File, Ec))
      Os::Delete_File(Output_File);
  } else {
    std::string Dir = Tempdir::Temp_Dir();
    if (Dir.empty())
      Dir = Os::Get_Current_Dir();
    const std::string Private = Os::Create_Temp_Directory(Dir);
    if (Private.empty())
      Prj::Com::Fail("unable to create temporary configuration file");
    // The call to Private_Dirs has built the static vector before atexit runs. Exit handlers and
    // static destructors run in reverse order of registration, so the handler still finds the
    // vector alive. The empty test keeps it from being registered twice.
    if (Private_Dirs().empty())
      std::atexit(Remove_Private_Dirs);
    // Recorded before the tool runs, so that the directory is also cleaned up at exit if the tool
    // fails.
    Private_Dirs().push_back(Private);
    Output_File = Private + Directory_Separator + "auto.cvqo";
  }

  // Stays empty when the file doesn't exist yet or its time can't be read; the check after the run
  // then asks only that the file exists.
  std::optional<std::filesystem::file_time_type> Old_Stamp;
  if (Named_By_Caller) {
    std::error_code Ec;
    if (std::filesystem::is_regular_file(Output_File, Ec)) {
      const auto T = std::filesystem::last_write_time(Output_File, Ec);
      if (!Ec)
        Old_Stamp = T;
    }
  }

  std::vector<std::string> Args{"--batch", "-o", Output_File};
  // A requested or declared target is passed on as it is. Otherwise the host is used, or "all" if
  // a compiler command was given for at least one language. With neither target nor host the
  // switch is left out.
  if (!Selected_Target.empty())
    Args.push_back("--target=" + Selected_Target);
  else if (!Normalized_Hostname.empty())
    Args.push_back(At_Least_One_Compiler_Command ? std::string("--target=all")
                                                 : "--target=" + std::string(Normalized_Hostname));
  if (!Opt::Verbose_Mode)
    Args.emplace_back("-q");

  // The first element is the program's own name, as argv requires, which is why the verbose line
  // below starts at index 1.
  std::vector<std::string> Argv{"vqoconfig"};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  Argv.insert(Argv.end(), Config_Switches.begin(), Config_Switches.end());
  Argv.insert(Argv.end(), Db_Switches.begin(), Db_Switches.end());

  if (Opt::Verbose_Mode) {
    std::string Line = "vqoconfig";
    for (std::size_t J = 1; J < Argv.size(); ++J)
      Line += ' ' + Argv[J];
    Output::Write_Line(Line);
  } else if (!Opt::Quiet_Output && !Config_File_Name.empty()) {
    // Announced only when the caller itself passed a file name; a name found in package Builder
    // isn't enough.
    Output::Write_Line("creating " + Os::Base_Name_Of(Output_File));
  }
  // Text still buffered here would otherwise appear after the output of the child process, which
  // writes on its own.
  Output::Flush_Buffer();

  const Os::Run_Result Run = Os::Run_Process(*Tool, Argv);
  // Start, wait, signal and exit status are checked in this order because each result has a
  // meaning only if the one before it succeeded.
  if (!Run.Start)
    Raise_Invalid_Config("could not run " + *Tool +
                         " for auto-configuration: " + std::strerror(Run.Start.Error));
  if (Run.Wait.Pid == Os::Invalid_Pid)
    Raise_Invalid_Config("could not wait for vqoconfig: " +
                         std::string(std::strerror(Run.Wait.Error)));
  const Os::Wait_Status Status = Run.Wait.Status;
  if (Status.Signaled())
    Raise_Invalid_Config("vqoconfig was killed by signal " + std::to_string(Status.Signal()) +
                         " (" + Os::Signal_Description(Status.Signal()) + "), could not create " +
                         Output_File);
  // The raw status is reported when the process neither exited normally nor was killed by a
  // signal.
  if (!Status.Success())
    Raise_Invalid_Config("vqoconfig failed with exit status " +
                         std::to_string(Status.Exited() ? Status.Exit_Code() : Status.Raw) +
                         ", could not create " + Output_File);

  // A successful exit status isn't taken as proof that the file was written.
  bool Written = Os::Is_Regular_File(Output_File.c_str());
  if (Written && Old_Stamp) {
    std::error_code Ec;
    const auto T = std::filesystem::last_write_time(Output_File, Ec);
    // Any difference counts, not just a later time, so a clock that was set back doesn't matter. A
    // time that can't be read counts as not written.
    Written = !Ec && T != *Old_Stamp;
  }
  // Passing the name through the same lookup gives a generated file the same normalized form of
  // path as one that was found.
  String_Ptr Path = Written ? Locate_Config_File(Output_File) : nullptr;
  if (!Path)
    Raise_Invalid_Config("could not create " + Output_File);
  return Path;
}

} // namespace

// Leaves the processed configuration in Config, its path, if there is one, in Config_File_Path,
// and whether it was generated in Automatically_Generated. The loop runs at most twice: a
// configuration that was found but has the wrong target can lead to one generated replacement.
void Get_Or_Create_Configuration_File(
    Project_Id Project, Project_Id Conf_Project, Project_Tree_Ref Project_Tree,
    Project_Node_Tree_Ref Project_Node_Tree, Environment &Env, bool Allow_Automatic_Generation,
    std::string_view Config_File_Name, bool Autoconf_Specified, std::string_view Target_Name,
    std::string_view Normalized_Hostname, const Package_List *Packages_To_Check, Project_Id &Config,
    String_Ptr &Config_File_Path, bool &Automatically_Generated, Config_File_Hook On_Load_Config) {
  Configuration_Step Step(Project, Conf_Project, Project_Tree, Env, Config_File_Name, Target_Name,
                          Normalized_Hostname);
  Types::Assert(Prj::Env::Is_Initialized(Env.Project_Path),
                "the project search path is not initialised before the configuration step");
  Config_File_Path.reset();
  Config = No_Project;

  // The order matters. Check_Builder_Switches looks at whether runtimes are already known, and
  // Default_File_Name needs the final target and runtimes.
  Step.Get_Project_Target();
  Step.Get_Project_Runtimes();
  Step.Check_Builder_Switches();

  // This special name skips the lookup, so the path stays null unless a file is generated.
  if (Config_File_Name != No_Configuration_File) {
    Config_File_Path = Locate_Config_File(Step.Conf_File_Name.empty() ? Step.Default_File_Name()
                                                                      : Step.Conf_File_Name);
    // Only a file named explicitly must exist. A missing default file is let through, since the
    // hook below may still supply a configuration.
    if (!Config_File_Path && !Allow_Automatic_Generation && !Step.Conf_File_Name.empty())
      Raise_Invalid_Config("could not locate main configuration project " + Step.Conf_File_Name);
  }

  Automatically_Generated = Allow_Automatic_Generation && !Config_File_Path;

  for (;;) {
    if (Automatically_Generated) {
      Config_File_Path = Step.Do_Autoconf();
    } else if (Warn_For_Rts && !Rts_Languages.Is_Empty() &&
               Opt::Warning_Mode != Opt::Warning_Mode_Type::Suppress && On_Load_Config == nullptr) {
      // Runtimes reach the tool through its "--config=" switches, so they have no influence on a
      // file that already existed.
      Output::Write_Line("warning: runtimes are taken into account only in auto-configuration");
    }

    if (Opt::Verbose_Mode && Config_File_Path)
      Output::Write_Line("Checking configuration " + *Config_File_Path);

    // With no path the node stays empty and the hook is the only source of a configuration.
    Project_Node_Id Config_Project_Node = Prj::Tree::Empty_Node;
    if (Config_File_Path)
      Config_Project_Node = Prj::Part::Parse(
          Project_Node_Tree, *Config_File_Path, Prj::Part::Errout_Mode::Finalize_If_Error,
          Packages_To_Check, /*Store_Comments=*/false, Os::Get_Current_Dir(),
          /*Is_Config_File=*/true, Env, "", /*Implicit_Project=*/false);

    // Runs before processing, so it can still change the parsed tree or put a new one in place of
    // an empty node.
    if (On_Load_Config != nullptr)
      On_Load_Config(Config_Project_Node, Project_Node_Tree);

    if (Config_Project_Node != Prj::Tree::Empty_Node) {
      bool Success = false;
      // Reset_Tree must be false: the user's projects are already in this tree, and resetting it
      // would lose them.
      Prj::Proc::Process_Project_Tree_Phase_1(Project_Tree, Config, Packages_To_Check, Success,
                                              Config_Project_Node, Project_Node_Tree, Env,
                                              /*Reset_Tree=*/false, nullptr);
    }

    // Covers both no configuration at all and one that phase 1 couldn't turn into a project.
    if (Config_Project_Node == Prj::Tree::Empty_Node || Config == No_Project) {
      if (Config_File_Path)
        Raise_Invalid_Config("processing of configuration project \"" + *Config_File_Path +
                             "\" failed");
      Raise_Invalid_Config("processing of the in-memory configuration project failed");
    }

    // A generated configuration is accepted without a target check, which also guarantees that the
    // loop ends. For a file that was found, a false result leads to generation in the next pass,
    // written to Conf_File_Name if that is set.
    if (Automatically_Generated ||
        Check_Target(Config, Autoconf_Specified, Project_Tree, Step.Selected_Target))
      break;
    Automatically_Generated = true;
  }
}

// ===========================================================================
// Processing with the configuration

namespace {

// The first project that is not an aggregate, depth first through the
// aggregated projects.
Project_Id Check_Project(Project_Id Project) {
  // A project that isn't an aggregate is its own answer, and No_Project passes straight through.
  // For an aggregate, empty branches are skipped until a usable project turns up.
  if (Project == No_Project || !Is_Aggregate_Qualifier(Project->Qualifier))
    return Project;
  for (Aggregated_Project_List Agg = Project->Aggregated_Projects; Agg != nullptr; Agg = Agg->Next)
    if (Agg->Project != No_Project)
      if (const Project_Id Found = Check_Project(Agg->Project); Found != No_Project)
        return Found;
  return No_Project;
}

// A relative source info file name made absolute against the object
// directory of the main project.
void Locate_Source_Info_File(Project_Tree_Ref Project_Tree, Project_Id Main_Project) {
  // The name must be set and Main_Project must exist; the caller tests both.
  std::string &Name = *Project_Tree->Source_Info_File_Name;
  if (Os::Is_Absolute_Path(Name))
    return;
  const std::string Project_Dir = Spelling(Main_Project->Directory.Display_Name);
  const Variable_Value Obj = Value_Of(
      Snames::Name_Object_Dir, In_Variables{Main_Project->Decl.Attributes}, Project_Tree->Shared);
  std::string Dir;
  if (!Declared(Obj))
    Dir = Project_Dir;
  else if (const std::string Value = Spelling(Obj.Value); Os::Is_Absolute_Path(Value))
    Dir = Value;
  else
    Dir = Project_Dir + Value;
  if (!Dir.empty() && Dir.back() != Directory_Separator)
    Dir += Directory_Separator;
  // Name refers to the string being replaced. The new string is complete before the old one is
  // released, but Name mustn't be used after this assignment.
  Project_Tree->Source_Info_File_Name = std::make_shared<std::string>(Dir + Name);
}

} // namespace

// With Do_Phase_1 false, the caller must have run phase 1 already and left its result in
// Main_Project. On return Main_Project is No_Project if either phase failed; problems with the
// configuration are thrown instead.
void Process_Project_And_Apply_Config(
    Project_Id &Main_Project, Project_Node_Id User_Project_Node, std::string_view Config_File_Name,
    bool Autoconf_Specified, Project_Tree_Ref Project_Tree, Project_Node_Tree_Ref Project_Node_Tree,
    Environment &Env, const Package_List *Packages_To_Check, bool Allow_Automatic_Generation,
    bool &Automatically_Generated, String_Ptr &Config_File_Path, std::string_view Target_Name,
    std::string_view Normalized_Hostname, Config_File_Hook On_Load_Config, bool Reset_Tree,
    Prj::Proc::Tree_Loaded_Callback On_New_Tree_Loaded, bool Do_Phase_1) {
  Automatically_Generated = false;
  Project_Id Main_Config_Project = No_Project;

  if (Do_Phase_1) {
    Main_Project = No_Project;
    bool Success = false;
    Prj::Proc::Process_Project_Tree_Phase_1(Project_Tree, Main_Project, Packages_To_Check, Success,
                                            User_Project_Node, Project_Node_Tree, Env, Reset_Tree,
                                            On_New_Tree_Loaded);
    if (!Success) {
      Main_Project = No_Project;
      return;
    }
  }

  // Comes after phase 1 because a relative file name is resolved against the main project's object
  // directory.
  if (Project_Tree->Source_Info_File_Name && Main_Project != No_Project) {
    Locate_Source_Info_File(Project_Tree, Main_Project);
    Prj::Source_Info::Read_Source_Info_File(Project_Tree);
  }

  // The main project may be an aggregate, so the object directory for a generated file is taken
  // from the first ordinary project below it. No main project at all ends in the same exception.
  const Project_Id Conf_Project = Check_Project(Main_Project);
  if (Conf_Project == No_Project)
    Raise_Invalid_Config("there are no non-aggregate projects");

  Get_Or_Create_Configuration_File(
      Main_Project, Conf_Project, Project_Tree, Project_Node_Tree, Env, Allow_Automatic_Generation,
      Config_File_Name, Autoconf_Specified, Target_Name, Normalized_Hostname, Packages_To_Check,
      Main_Config_Project, Config_File_Path, Automatically_Generated, On_Load_Config);

  // Phase 2 has to see the merged declarations, so this can't move below it.
  Apply_Config_File(Main_Config_Project, Project_Tree);

  bool Success = false;
  Prj::Proc::Process_Project_Tree_Phase_2(Project_Tree, Main_Project, Success, User_Project_Node,
                                          Project_Node_Tree, Env);
  if (!Success) {
    Main_Project = No_Project;
    return;
  }
  // Written only after phase 2 succeeded, and only when there was no such file to read.
  if (Project_Tree->Source_Info_File_Name && !Project_Tree->Source_Info_File_Exists)
    Prj::Source_Info::Write_Source_Info_File(Project_Tree);
}

// ===========================================================================
// Parsing with the configuration

namespace {

// The compiler roots in the order of the "bin" directories of PATH, those
// PATH does not name after them in their old order.
void Reorder_Compiler_Roots(std::string_view Path) {
  // Fewer than two roots have no order to change.
  if (!First_Compiler_Root || !First_Compiler_Root->Next)
    return;
  std::unique_ptr<Compiler_Root_Data> Ordered;
  Compiler_Root_Data *Ordered_Last = nullptr;
  // After the last entry Start becomes Path.size() + 1, which ends the loop. An empty Path gives
  // one empty entry, which is skipped.
  for (std::size_t Start = 0; Start <= Path.size();) {
    std::size_t End = Path.find(Path_Separator, Start);
    if (End == std::string_view::npos)
      End = Path.size();
    std::string_view Entry = Path.substr(Start, End - Start);
    // Advanced before the tests below, whose continue would otherwise repeat the same entry
    // forever.
    Start = End + 1;
    while (Entry.size() > 1 && Entry.back() == Directory_Separator)
      Entry.remove_suffix(1);
    // The prefix must have at least two characters: "/a/bin", of length 6, gives "/a", while
    // "/bin" is skipped.
    if (Entry.size() < 6 || Entry.substr(Entry.size() - 4) != "/bin")
      continue;
    const std::string_view Prefix = Entry.substr(0, Entry.size() - 4);
    // Link points at the pointer that owns the current root, so the first root can be unlinked in
    // the same way as a later one.
    for (std::unique_ptr<Compiler_Root_Data> *Link = &First_Compiler_Root; *Link;
         Link = &(*Link)->Next)
      if ((*Link)->Root == Prefix) {
        // Taking the root out of the old list means that a directory repeated in PATH finds
        // nothing the second time. Moving its Next out also leaves Taken with no successor, ready
        // to be the end of the new list.
        std::unique_ptr<Compiler_Root_Data> Taken = std::move(*Link);
        *Link = std::move(Taken->Next);
        // Taken is empty after the move below, so the plain pointer is saved first.
        Compiler_Root_Data *Raw = Taken.get();
        if (Ordered_Last)
          Ordered_Last->Next = std::move(Taken);
        else
          Ordered = std::move(Taken);
        Ordered_Last = Raw;
        break;
      }
  }
  // Nothing matched, so Ordered is empty and the old list has to stay as it is.
  if (!Ordered_Last)
    return;
  Ordered_Last->Next = std::move(First_Compiler_Root);
  First_Compiler_Root = std::move(Ordered);
}

} // namespace

// Records where the compilers of one project are installed. A driver "/opt/ruz/bin/ruz" gives the
// root "/opt/ruz"; drivers outside a "bin" directory are ignored. It reads the driver from the
// language configuration, so the project must have been processed with a configuration first.
void Look_For_Project_Paths(Project_Id Project, Project_Tree_Ref, int &) {
  for (Language_Ptr Lang = Project->Languages; Lang != No_Language_Index; Lang = Lang->Next) {
    if (Lang->Config.Compiler_Driver == Types::No_File)
      continue;
    std::string Driver = Spelling(Lang->Config.Compiler_Driver);
    if (!Os::Is_Absolute_Path(Driver)) {
      const std::optional<std::string> Found = Os::Locate_Exec_On_Path(Driver);
      if (!Found || Found->empty())
        continue;
      Driver = *Found;
    }
    std::string Dir = Os::Dir_Name_Of(Driver);
    // Trailing separators are removed so that the base name is the last directory, not an empty
    // string.
    while (Dir.size() > 1 && Dir.back() == Directory_Separator)
      Dir.pop_back();
    if (Os::Base_Name_Of(Dir) != "bin")
      continue;
    std::string Prefix = Os::Dir_Name_Of(Dir);
    while (Prefix.size() > 1 && Prefix.back() == Directory_Separator)
      Prefix.pop_back();

    Compiler_Root_Data *Root = nullptr;
    for (Compiler_Root_Data *R = First_Compiler_Root.get(); R; R = R->Next.get())
      if (R->Root == Prefix) {
        Root = R;
        break;
      }
    if (!Root) {
      auto New_Root = std::make_unique<Compiler_Root_Data>();
      New_Root->Root = Prefix;
      // New roots go to the front, so the list is in reverse order of discovery until
      // Reorder_Compiler_Roots sorts it.
      New_Root->Next = std::move(First_Compiler_Root);
      First_Compiler_Root = std::move(New_Root);
      // New_Root is empty after the move, so the pointer is taken from the list.
      Root = First_Compiler_Root.get();
    }

    const std::string Runtime = Runtime_Name_For(Lang->Name);
    // The root has already been recorded at this point, as it is useful even without a named
    // runtime.
    if (Runtime.empty())
      continue;
    // A runtime name that isn't a path is placed below the target's directory: root "/opt/ruz",
    // target "arm-elf" and runtime "zfp" give "/opt/ruz/arm-elf/zfp".
    const std::string Runtime_Root =
        Os::Is_Absolute_Path(Runtime)
            ? Runtime
            : Join(Prefix, Opt::Target_Value ? *Opt::Target_Value : std::string(), Runtime);
    bool Known = false;
    for (Runtime_Root_Data *R = Root->Runtimes.get(); R && !Known; R = R->Next.get())
      Known = R->Root == Runtime_Root;
    if (!Known) {
      auto New_Runtime = std::make_unique<Runtime_Root_Data>();
      New_Runtime->Root = Runtime_Root;
      New_Runtime->Next = std::move(Root->Runtimes);
      Root->Runtimes = std::move(New_Runtime);
    }
  }
}

// Repeats parsing and processing for two reasons, each at most once, which makes three passes at
// most: the project names another target than the default, or imported projects weren't found
// until the compilers' directories were known. Main_Project is No_Project on return if parsing or
// processing failed.
void Parse_Project_And_Apply_Config(
    Project_Id &Main_Project, Project_Node_Id &User_Project_Node, std::string_view Config_File_Name,
    bool Autoconf_Specified, std::string_view Project_File_Name, Project_Tree_Ref Project_Tree,
    Project_Node_Tree_Ref Project_Node_Tree, Environment &Env,
    const Package_List *Packages_To_Check, bool Allow_Automatic_Generation,
    bool &Automatically_Generated, String_Ptr &Config_File_Path, std::string_view Target_Name,
    std::string_view Normalized_Hostname, Config_File_Hook On_Load_Config, bool Implicit_Project,
    Prj::Proc::Tree_Loaded_Callback On_New_Tree_Loaded) {
  // A copy, because the second attempt replaces it with the path of the configuration from the
  // first one.
  std::string Conf_File_Name(Config_File_Name);
  Types::Assert(Prj::Env::Is_Initialized(Env.Project_Path),
                "the project search path is not initialised before parsing");
  // The first attempt tolerates missing imports and only notes them in Incomplete_With, because
  // the directories of the compilers aren't known yet.
  Prj::Set_Ignore_Missing_With(Env.Flags, true);
  Automatically_Generated = false;
  bool Target_Try_Again = true;
  bool Config_Tried = false;
  Prj::Part::Errout_Mode Finalization = Prj::Part::Errout_Mode::Always_Finalize;

  // The origin also decides who runs phase 1: this function for a default target,
  // Process_Project_And_Apply_Config for a specified one.
  if (Target_Name.empty()) {
    Opt::Target_Value = std::make_shared<std::string>(Normalized_Hostname);
    Opt::Target_Origin = Opt::Origin_Of_Target::Default;
  } else {
    Opt::Target_Value = std::make_shared<std::string>(Target_Name);
    Opt::Target_Origin = Opt::Origin_Of_Target::Specified;
  }

  for (;;) {
    // Cleared for each pass, so that the flag read further down describes this parse and not an
    // earlier one.
    Project_Node_Tree->Incomplete_With = false;
    Env.Flags.Incomplete_Withs = false;
    Prj::Initialize(Project_Tree);
    Main_Project = No_Project;
    User_Project_Node =
        Prj::Part::Parse(Project_Node_Tree, Project_File_Name, Finalization, Packages_To_Check,
                         /*Store_Comments=*/false, Os::Get_Current_Dir(), /*Is_Config_File=*/false,
                         Env, "", Implicit_Project);
    Finalization = Prj::Part::Errout_Mode::Finalize_If_Error;
    if (User_Project_Node == Prj::Tree::Empty_Node)
      return;

    // The Target attribute can be read only after phase 1, so with a default target that phase is
    // run here.
    if (Opt::Target_Origin == Opt::Origin_Of_Target::Default) {
      bool Success = false;
      Prj::Proc::Process_Project_Tree_Phase_1(Project_Tree, Main_Project, Packages_To_Check,
                                              Success, User_Project_Node, Project_Node_Tree, Env,
                                              /*Reset_Tree=*/true, On_New_Tree_Loaded);
      if (!Success) {
        Main_Project = No_Project;
        return;
      }
      const Variable_Value Target = Value_Of(
          Snames::Name_Target, In_Variables{Main_Project->Decl.Attributes}, Project_Tree->Shared);
      if (Declared(Target) && Spelling(Target.Value) != *Opt::Target_Value) {
        if (Target_Try_Again) {
          // With host "x86-linux" and a project that declares "arm-elf", the first pass stores
          // "arm-elf" and starts over; the second pass finds both equal and goes on. The whole
          // project is parsed again because it may depend on the target's value.
          Opt::Target_Value = std::make_shared<std::string>(Spelling(Target.Value));
          Target_Try_Again = false;
          continue;
        }
        // The target still differs after the value was adopted once, so another pass might not
        // settle it either.
        Makeutl::Fail_Program(Project_Tree, "inconsistent value of attribute Target", true);
      }
    }

    // Read before the configuration file is parsed, which uses the same node tree.
    const bool Config_Try_Again = Project_Node_Tree->Incomplete_With && !Config_Tried;
    // Kept apart from the output parameter because a second attempt finds the file by name and
    // reports false; the result of the first attempt mustn't be lost.
    bool Generated = false;
    Process_Project_And_Apply_Config(
        Main_Project, User_Project_Node, Conf_File_Name, Autoconf_Specified, Project_Tree,
        Project_Node_Tree, Env, Packages_To_Check, Allow_Automatic_Generation, Generated,
        Config_File_Path, Target_Name, Normalized_Hostname, On_Load_Config, /*Reset_Tree=*/true,
        On_New_Tree_Loaded, /*Do_Phase_1=*/Opt::Target_Origin == Opt::Origin_Of_Target::Specified);
    if (Generated)
      Automatically_Generated = true;

    if (Main_Project == No_Project || !Config_Try_Again)
      return;

    // Second attempt, with the project directories of the compilers.
    Config_Tried = true;
    // With the compilers' directories added, an import that is still missing counts as an error.
    Prj::Set_Ignore_Missing_With(Env.Flags, false);
    // The next pass uses the configuration already found or generated and doesn't have to choose
    // again.
    if (Config_File_Path)
      Conf_File_Name = *Config_File_Path;
    // The next pass loads that file by name, so the warning would appear even where the runtimes
    // were used to generate it.
    Warn_For_Rts = false;

    int State = 0;
    // Has to run before the next pass, since Prj::Initialize at the top of the loop starts the
    // tree afresh and the languages' compiler drivers are read from it.
    Prj::Walk_Imported_Projects(
        Main_Project, Project_Tree, State,
        [](Project_Id P, Project_Tree_Ref T, int &S) { Look_For_Project_Paths(P, T, S); },
        /*Include_Aggregated=*/true, /*Imported_First=*/false);

    const std::string Path = Os::Getenv_Or_Empty("PATH");
    if (Opt::Verbose_Mode) {
      Output::Write_Line("Setting the default project search directories");
      if (Prj::Current_Verbosity == Verbosity::High) {
        if (Path.empty()) {
          Output::Write_Line("No environment variable PATH");
        } else {
          Output::Write_Line("PATH =");
          Output::Write_Line("   " + Path);
        }
      }
    }
    // The directories are added below in list order, so the roots are first put in the order of
    // PATH.
    Reorder_Compiler_Roots(Path);

    auto Add_Directory = [&](const std::string &Dir) {
      if (Opt::Verbose_Mode)
        Output::Write_Line("   Adding directory \"" + Dir + "\"");
      Prj::Env::Add_Directories(Env.Project_Path, Dir);
    };
    const std::string Target = Opt::Target_Value ? *Opt::Target_Value : std::string();
    // Directories go from specific to general: those of the runtimes, then the target's below the
    // root, then the root's own. For root "/opt/ruz" and target "arm-elf",
    // "/opt/ruz/arm-elf/lib/zorv" is added before "/opt/ruz/share/vqo".
    for (Compiler_Root_Data *Root = First_Compiler_Root.get(); Root; Root = Root->Next.get()) {
      for (Runtime_Root_Data *Rt = Root->Runtimes.get(); Rt; Rt = Rt->Next.get()) {
        Add_Directory(Join(Rt->Root, "lib", "zorv"));
        Add_Directory(Join(Rt->Root, "share", "vqo"));
      }
      Add_Directory(Join(Root->Root, Target, "lib", "zorv"));
      Add_Directory(Join(Root->Root, Target, "share", "vqo"));
      Add_Directory(Join(Root->Root, "share", "vqo"));
      Add_Directory(Join(Root->Root, "lib", "zorv"));
    }
  }
}

} // namespace Prj::Conf
