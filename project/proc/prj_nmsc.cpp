#include "project/proc/prj_nmsc.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fnmatch.h>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "build/lib/mlib_tgt.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/model/prj_com.hpp"
#include "project/proc/prj_source_info.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

using Util::In_Array;
using Util::In_Arrays;
using Util::In_Package;
using Util::In_Packages;
using Util::In_Variables;

// ---------------------------------------------------------------------------
// Small helpers over names, values and the Latin-1 character set

Name_Id N(std::string_view S) { return Namet::Name_Find(S); }

std::string Str(Name_Id Id) {
  return Id == No_Name ? std::string() : std::string(Namet::Name_Spelling(Id));
}

bool Is_Letter(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
}
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
bool Is_Alnum(char C) { return Is_Letter(C) || Is_Digit(C); }
bool Is_Upper(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7);
}
bool Is_Lower(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'a' && C <= 'z') || (C >= 0xDF && C != 0xF7);
}
char To_Lower(char C) { return Is_Upper(C) ? static_cast<char>(C + 32) : C; }

std::string Lower(std::string_view S) {
  std::string R(S);
  for (char &C : R)
    C = To_Lower(C);
  return R;
}

// The text with leading and trailing blanks dropped, in lower case.
std::string Trimmed_Lower(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\t'))
    ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t'))
    --E;
  return Lower(S.substr(B, E - B));
}

// The empty-string name, or none at all.
bool Is_Empty(Name_Id Id) { return Id == No_Name || Id == Empty_String(); }

// Declared in the project (not a default, not absent).
bool Declared(const Variable_Value &V) {
  return V.Kind != Variable_Kind::Undefined && !V.Default;
}

Shared_Project_Tree_Data *Shared_Of(const Tree_Processing_Data &Data) {
  return Data.Tree->Shared;
}

Variable_Value Attribute(Project_Id Project, std::string_view Name,
                         const Shared_Project_Tree_Data *Shared) {
  return Util::Value_Of(N(Name), In_Variables{Project->Decl.Attributes}, Shared);
}

Package_Id Package(Project_Id Project, std::string_view Name,
                   const Shared_Project_Tree_Data *Shared) {
  return Util::Value_Of(N(Name), In_Packages{Project->Decl.Packages}, Shared);
}

void Error(const Tree_Processing_Data &Data, std::string_view Msg, Source_Ptr Location,
           Project_Id Project) {
  Err::Error_Msg(Data.Flags, Msg, Location, Project);
}

void Set_Msg_String(std::string_view S) {
  const size_t Len = std::min(S.size(), Err_Vars::Error_Msg_String.size());
  std::copy_n(S.begin(), Len, Err_Vars::Error_Msg_String.begin());
  Err_Vars::Error_Msg_Strlen = static_cast<Nat>(Len);
}

bool High() { return Current_Verbosity == Verbosity::High; }

// A refused "--subdirs=" value is reported once per run of the checks.
bool Subdirs_Refusal_Reported = false;

// While the driver runs, the entries other than subdirectories of every
// directory that a "**" walk read, by display path, in the platform's
// order: the source search takes them from here instead of reading the
// directory a second time.
struct Listed_Entry {
  std::string Name;
  unsigned char Type; // the dirent type
};
bool Listing_Cache_On = false;
std::unordered_map<Path_Name_Type, std::vector<Listed_Entry>> Listing_Cache;

// A line written directly on the current output, after the debug
// indentation.
void Direct_Line(std::string_view S) {
  Debug_Indent();
  Output::Write_Line(S);
}

std::string Canonical(std::string_view S) {
  std::string R(S);
  Osint::Canonical_Case_File_Name(R);
  return R;
}

// Str with every occurrence of Pattern replaced by Replacement and every
// other character folded to lower case.
std::string Replaced(std::string_view Str, std::string_view Pattern, char Replacement) {
  std::string Out;
  Out.reserve(Str.size());
  size_t I = 0;
  while (I < Str.size()) {
    if (!Pattern.empty() && Str.size() - I >= Pattern.size() &&
        Str.compare(I, Pattern.size(), Pattern) == 0) {
      Out += Replacement;
      I += Pattern.size();
    } else {
      Out += To_Lower(Str[I]);
      ++I;
    }
  }
  return Out;
}

// The 70 reserved words of the language.
bool Is_Reserved_Word(std::string_view S) {
  static const std::unordered_set<std::string_view> Words{
      "abort",    "abs",       "abstract", "accept",  "access",    "aliased",   "all",
      "and",      "array",     "at",       "begin",   "body",      "case",      "constant",
      "declare",  "delay",     "delta",    "digits",  "do",        "else",      "elsif",
      "end",      "entry",     "exception", "exit",   "for",       "function",  "generic",
      "goto",     "if",        "in",       "is",      "limited",   "loop",      "mod",
      "new",      "not",       "null",     "of",      "or",        "others",    "out",
      "package",  "pragma",    "private",  "procedure", "protected", "raise",   "range",
      "record",   "rem",       "renames",  "requeue", "return",    "reverse",   "select",
      "separate", "some",      "subtype",  "tagged",  "task",      "terminate", "then",
      "type",     "until",     "use",      "when",    "while",     "with",      "xor"};
  return Words.count(S) != 0;
}

bool Is_Reserved(std::string_view Lower_Name) {
  if (Is_Reserved_Word(Lower_Name)) {
    Debug_Output(std::string("Ada reserved word: ") + std::string(Lower_Name));
    return true;
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Data records

void Initialize(Tree_Processing_Data &Data, Project_Tree_Ref Tree,
                Prj::Tree::Project_Node_Tree_Ref Node_Tree, const Processing_Flags &Flags) {
  Data.Tree = Tree;
  Data.Node_Tree = Node_Tree;
  Data.Flags = Flags;
  Subdirs_Refusal_Reported = false;
}

void Free(Tree_Processing_Data &) {}

void Initialize(Project_Processing_Data &Data, Project_Id Project) {
  Data.Project = Project;
}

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
  return Found ? *Found : std::string();
}

// ---------------------------------------------------------------------------
// Externally built, languages, abstract projects, unit names

void Check_If_Externally_Built(Project_Id Project, Tree_Processing_Data &Data) {
  const Variable_Value Externally_Built =
      Attribute(Project, "externally_built", Shared_Of(Data));
  if (Declared(Externally_Built)) {
    const std::string Text = Lower(Str(Externally_Built.Value));
    if (Text == "true")
      Project->Externally_Built = true;
    else if (Text != "false")
      Error(Data, "Externally_Built may only be true or false", Externally_Built.Location,
            Project);
  }
  if (Project->Virtual && Project->Extends != No_Project)
    Project->Externally_Built = Project->Extends->Externally_Built;
  Debug_Output(Project->Externally_Built ? "project is externally built"
                                         : "project is not externally built");
}

void Check_Programming_Languages(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  Free_List(Project->Languages);
  Project->Languages = No_Language_Index;
  const Variable_Value Languages = Attribute(Project, "languages", Shared);
  const Variable_Value Def_Lang = Attribute(Project, "default_language", Shared);

  auto Add_Language = [&](Name_Id Name, Name_Id Display_Name) {
    for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
      if (L->Name == Name)
        return;
    auto *L = new Language_Data(No_Language_Data);
    L->Name = Name;
    L->Display_Name = Display_Name;
    L->Next = Project->Languages;
    Project->Languages = L;
  };

  if (Project->Source_Dirs == Nil_String)
    return;
  if (!Declared(Languages)) {
    if (!Declared(Def_Lang)) {
      Error(Data, "no languages defined for this project", Project->Location, Project);
      return;
    }
    std::string Name = Lower(Str(Def_Lang.Value));
    std::string Display = Name;
    if (!Display.empty() && Is_Lower(Display[0]) && Display[0] != '\xDF' && Display[0] != '\xFF')
      Display[0] = static_cast<char>(Display[0] - 32);
    Add_Language(N(Name), N(Display));
    return;
  }
  if (Languages.Values == Nil_String) {
    Project->Source_Dirs = Nil_String;
    Project->Source_Dir_Ranks = No_Number_List;
    if (Project->Qualifier == Project_Qualifier::Standard)
      Error(Data, "a standard project must have at least one language", Languages.Location,
            Project);
    return;
  }
  for (String_List_Id Id = Languages.Values; Id != Nil_String;
       Id = Shared->String_Elements[Id].Next) {
    const Name_Id Value = Shared->String_Elements[Id].Value;
    Add_Language(N(Lower(Str(Value))), Value);
  }
}

void Check_Abstract_Project(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Source_Dirs = Attribute(Project, "source_dirs", Shared);
  const Variable_Value Source_Files = Attribute(Project, "source_files", Shared);
  const Variable_Value Source_List_File = Attribute(Project, "source_list_file", Shared);
  const Variable_Value Languages = Attribute(Project, "languages", Shared);
  if (Project->Source_Dirs == Nil_String)
    return;
  if (Source_Dirs.Values == Nil_String && Source_Files.Values == Nil_String &&
      Languages.Values == Nil_String && !Declared(Source_List_File)) {
    Project->Source_Dirs = Nil_String;
    Project->Source_Dir_Ranks = No_Number_List;
    return;
  }
  Error(Data,
        "at least one of Source_Files, Source_Dirs or Languages must be declared empty for an "
        "abstract project",
        Project->Location, Project);
}

void Check_Unit_Name(std::string_view Name, Name_Id &Unit) {
  Unit = No_Name;
  const std::string The_Name = Lower(Name);
  if (The_Name.empty())
    return;
  const Name_Id Real_Name = N(The_Name);
  if (Is_Reserved(The_Name))
    return;

  bool Need_Letter = true;
  bool Last_Underscore = false;
  bool OK = true;
  size_t First = 0;
  const char *Why = nullptr;
  size_t Bad = 0;
  for (size_t I = 0; I < The_Name.size(); ++I) {
    const char C = The_Name[I];
    if (Need_Letter) {
      if (Is_Letter(C)) {
        Need_Letter = false;
      } else {
        OK = false;
        Why = "' is not a letter.";
        Bad = I;
        break;
      }
    } else if (Last_Underscore && (C == '_' || C == '.')) {
      OK = false;
      Why = "' is illegal here.";
      Bad = I;
      break;
    } else if (C == '.') {
      if (Is_Reserved(std::string_view(The_Name).substr(First, I - First)))
        return;
      First = I + 1;
      Need_Letter = true;
    } else if (C == '_') {
      Last_Underscore = true;
    } else {
      Last_Underscore = false;
      if (!Is_Alnum(C)) {
        OK = false;
        Why = "' is not alphanumeric.";
        Bad = I;
        break;
      }
    }
  }
  if (!OK) {
    if (High()) {
      Debug_Indent();
      Output::Write_Int(static_cast<Int>(Bad + 1));
      Output::Write_Str(": '");
      Output::Write_Char(Name[Bad]);
      Output::Write_Line(Why);
    }
    return;
  }
  if (Need_Letter || Last_Underscore)
    return;
  if (First != 0 && Is_Reserved(std::string_view(The_Name).substr(First)))
    return;
  Unit = Real_Name;
}

// ---------------------------------------------------------------------------
// Configuration attributes

namespace {

// Boolean text in any letter case, blanks around ignored.
bool Boolean_Value(Name_Id Value, bool &Result) {
  const std::string T = Trimmed_Lower(Str(Value));
  if (T == "true")
    Result = true;
  else if (T == "false")
    Result = false;
  else
    return false;
  return true;
}

struct Config_Checker {
  Project_Id Project;
  Tree_Processing_Data &Data;
  Shared_Project_Tree_Data *Shared;
  File_Name_Type Dot_Replacement = No_File;
  Casing::Casing_Type Casing = Casing::Casing_Type::All_Lower_Case;
  File_Name_Type Separate_Suffix = No_File;
  Language_Ptr Lang_Index = No_Language_Index;

  void Err(std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); }
  void Invalid(const Variable_Value &V, std::string_view Attr) {
    Err("invalid value \"" + Str(V.Value) + "\" for " + std::string(Attr), V.Location);
  }
  void Append(Name_List_Index &Into, const Variable_Value &V, bool Lower_Case = false) {
    Util::Put(Into, V.Values, Data.Tree, Lower_Case);
  }
  void Append_Not_Empty(Name_List_Index &Into, const Variable_Value &V) {
    if (V.Values != Nil_String)
      Append(Into, V);
  }
  void Append_Or_Report(Name_List_Index &Into, const Variable_Value &V, std::string_view Msg) {
    if (V.Values == Nil_String)
      Err(Msg, V.Location);
    Append(Into, V);
  }
  void Boolean(bool &Field, const Variable_Value &V, std::string_view Attr) {
    bool B;
    if (Boolean_Value(V.Value, B))
      Field = B;
    else
      Invalid(V, Attr);
  }

  void Project_Level_Simple_Attribute(Name_Id Name, const Variable_Value &V) {
    Project_Configuration &C = Project->Config;
    const std::string A = Str(Name);
    if (A == "target") {
      C.Target = V.Value;
    } else if (A == "library_builder") {
      C.Library_Builder = V.Value;
    } else if (A == "archive_builder") {
      Append_Or_Report(C.Archive_Builder, V, "archive builder cannot be null");
    } else if (A == "archive_builder_append_option") {
      Append_Not_Empty(C.Archive_Builder_Append_Option, V);
    } else if (A == "archive_indexer") {
      Append_Or_Report(C.Archive_Indexer, V, "archive indexer cannot be null");
    } else if (A == "library_partial_linker") {
      Append_Or_Report(C.Lib_Partial_Linker, V, "partial linker cannot be null");
    } else if (A == "library_ruz") {
      C.Shared_Lib_Driver = V.Value;
      Err("?Library_'R'U'Z is an obsolescent attribute, use Linker''Driver instead", V.Location);
    } else if (A == "archive_suffix") {
      C.Archive_Suffix = V.Value;
    } else if (A == "linker_executable_option") {
      Append_Or_Report(C.Linker_Executable_Option, V, "linker executable option cannot be null");
    } else if (A == "linker_lib_dir_option") {
      if (Is_Empty(V.Value))
        Err("linker library directory option cannot be empty", V.Location);
      C.Linker_Lib_Dir_Option = V.Value;
    } else if (A == "linker_lib_name_option") {
      if (Is_Empty(V.Value))
        Err("linker library name option cannot be empty", V.Location);
      C.Linker_Lib_Name_Option = V.Value;
    } else if (A == "run_path_option") {
      Append_Not_Empty(C.Run_Path_Option, V);
    } else if (A == "run_path_origin") {
      if (Is_Empty(V.Value))
        Err("run path origin cannot be empty", V.Location);
      C.Run_Path_Origin = V.Value;
    } else if (A == "library_install_name_option") {
      C.Library_Install_Name_Option = V.Value;
    } else if (A == "separate_run_path_options") {
      Boolean(C.Separate_Run_Path_Options, V, "Separate_Run_Path_Options");
    } else if (A == "library_support") {
      const std::string T = Trimmed_Lower(Str(V.Value));
      Library_Support S;
      if (T == "none")
        S = Library_Support::None;
      else if (T == "static_only")
        S = Library_Support::Static_Only;
      else if (T == "full")
        S = Library_Support::Full;
      else {
        Invalid(V, "Library_Support");
        return;
      }
      // A project cannot give itself a library support the target lacks.
      C.Lib_Support = std::min(S, Mlib::Tgt::Support_For_Libraries());
    } else if (A == "library_encapsulated_supported") {
      Boolean(C.Lib_Encapsulated_Supported, V, "Library_Encapsulated_Supported");
    } else if (A == "shared_library_prefix") {
      C.Shared_Lib_Prefix = V.Value;
    } else if (A == "shared_library_suffix") {
      C.Shared_Lib_Suffix = V.Value;
    } else if (A == "symbolic_link_supported") {
      Boolean(C.Symbolic_Link_Supported, V, "Symbolic_Link_Supported");
    } else if (A == "library_major_minor_id_supported") {
      Boolean(C.Lib_Maj_Min_Id_Supported, V, "Library_Major_Minor_Id_Supported");
    } else if (A == "library_auto_init_supported") {
      Boolean(C.Auto_Init_Supported, V, "Library_Auto_Init_Supported");
    } else if (A == "shared_library_minimum_switches") {
      Append_Not_Empty(C.Shared_Lib_Min_Options, V);
    } else if (A == "library_version_switches") {
      Append_Not_Empty(C.Lib_Version_Options, V);
    }
  }

  // The checksum variants of older toolchain releases, from the Ada
  // toolchain version "ZORV <major>.<minor>...".  The numbers are compared
  // as numbers, so that 6.10 is later than 6.3.
  static void Select_Checksum(std::string_view Version) {
    if (Version.size() < 8 || Version.substr(0, 5) != "ZORV ")
      return;
    const std::string_view Rest = Version.substr(5);
    unsigned Major = 0, Minor = 0;
    auto [P1, E1] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), Major);
    if (E1 != std::errc() || P1 == Rest.data() || P1 == Rest.data() + Rest.size() || *P1 != '.')
      return;
    const char *Minor_Start = P1 + 1;
    auto [P2, E2] = std::from_chars(Minor_Start, Rest.data() + Rest.size(), Minor);
    if (E2 != std::errc() || P2 == Minor_Start)
      return;
    // The minor number as released: "5.03" is 5.3, "6.3" is 6.3.
    if (!(Major < 6 || (Major == 6 && Minor <= 3)))
      return;
    Opt::Checksum_Zorv_6_3 = true;
    if (!(Major < 5 || (Major == 5 && Minor <= 3)))
      return;
    Opt::Checksum_Zorv_5_03 = true;
    if (Major != 5 || Minor <= 2)
      Opt::Checksum_Accumulate_Token_Checksum = false;
  }

  void Project_Level_Array_Element(Name_Id Array, const Variable_Value &V) {
    Language_Config &L = Lang_Index->Config;
    const std::string A = Str(Array);
    if (A == "inherit_source_path") {
      if (V.Values != Nil_String)
        Append(L.Include_Compatible_Languages, V, true);
    } else if (A == "toolchain_description") {
      L.Toolchain_Description = V.Value;
    } else if (A == "toolchain_version") {
      L.Toolchain_Version = V.Value;
      if (Str(Lang_Index->Name) == "ada")
        Select_Checksum(Str(V.Value));
    } else if (A == "runtime_library_dir") {
      L.Runtime_Library_Dir = V.Value;
    } else if (A == "runtime_source_dir") {
      L.Runtime_Source_Dir = V.Value;
    } else if (A == "object_generated") {
      bool B;
      if (!Boolean_Value(V.Value, B)) {
        Invalid(V, "Object_Generated");
      } else {
        L.Object_Generated = B;
        if (!B)
          L.Objects_Linked = false;
      }
    } else if (A == "objects_linked") {
      bool B;
      if (!Boolean_Value(V.Value, B))
        Invalid(V, "Objects_Linked");
      else if (L.Object_Generated)
        L.Objects_Linked = B;
    }
  }

  // The elements of every associative array of Decl whose index is a
  // language of the project, with Lang_Index set to that language.
  template <typename F> void For_Each_Language_Element(const Declarations &Decl, F &&Action) {
    for (Array_Id A = Decl.Arrays; A != No_Array; A = Shared->Arrays[A].Next) {
      const Name_Id Array_Name = Shared->Arrays[A].Name;
      for (Array_Element_Id E = Shared->Arrays[A].Value; E != No_Array_Element;
           E = Shared->Array_Elements[E].Next) {
        const Array_Element &Elem = Shared->Array_Elements[E];
        // "others" names no language.
        if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
          continue;
        Lang_Index = Get_Language_From_Name(Project, Str(Elem.Index));
        if (Lang_Index == No_Language_Index)
          continue;
        const Variable_Value V = Elem.Value;
        Action(Array_Name, V);
      }
    }
  }

  template <typename F> void For_Each_Declared_Attribute(const Declarations &Decl, F &&Action) {
    for (Variable_Id Id = Decl.Attributes; Id != No_Variable;
         Id = Shared->Variable_Elements[Id].Next) {
      const Variable Var = Shared->Variable_Elements[Id];
      if (Var.Value.Default || Var.Value.Kind == Variable_Kind::Undefined)
        continue;
      Action(Var.Name, Var.Value);
    }
  }

  void Process_Binder(const Declarations &Decl) {
    For_Each_Language_Element(Decl, [&](Name_Id Array, const Variable_Value &V) {
      Language_Config &L = Lang_Index->Config;
      const std::string A = Str(Array);
      if (A == "driver")
        L.Binder_Driver = V.Value;
      else if (A == "required_switches")
        Append(L.Binder_Required_Switches, V);
      else if (A == "prefix")
        L.Binder_Prefix = V.Value;
      else if (A == "objects_path")
        L.Objects_Path = V.Value;
      else if (A == "objects_path_file")
        L.Objects_Path_File = V.Value;
    });
  }

  void Process_Builder(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      if (Str(Name) == "executable_suffix")
        Project->Config.Executable_Suffix = V.Value;
    });
  }

  void Process_Clean(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      const std::string A = Str(Name);
      if (A == "artifacts_in_exec_dir")
        Append_Not_Empty(Project->Config.Artifacts_In_Exec_Dir, V);
      else if (A == "artifacts_in_object_dir")
        Append_Not_Empty(Project->Config.Artifacts_In_Object_Dir, V);
    });
    For_Each_Language_Element(Decl, [&](Name_Id Array, const Variable_Value &V) {
      const std::string A = Str(Array);
      if (A == "object_artifact_extensions")
        Append_Not_Empty(Lang_Index->Config.Clean_Object_Artifacts, V);
      else if (A == "source_artifact_extensions")
        Append_Not_Empty(Lang_Index->Config.Clean_Source_Artifacts, V);
    });
  }

  void Process_Compiler(const Declarations &Decl) {
    For_Each_Language_Element(Decl, [&](Name_Id Array, const Variable_Value &V) {
      Language_Config &L = Lang_Index->Config;
      const std::string A = Str(Array);
      const std::string T = Str(V.Value);
      if (A == "driver") {
        L.Compiler_Driver = V.Value;
      } else if (A == "required_switches" || A == "leading_required_switches") {
        Append(L.Compiler_Leading_Required_Switches, V);
      } else if (A == "trailing_required_switches") {
        Append(L.Compiler_Trailing_Required_Switches, V);
      } else if (A == "multi_unit_switches") {
        Append(L.Multi_Unit_Switches, V);
      } else if (A == "multi_unit_object_separator") {
        if (T.size() != 1)
          Err("multi-unit object separator must have a single character", V.Location);
        else if (T[0] == ' ')
          Err("multi-unit object separator cannot be a space", V.Location);
        else
          L.Multi_Unit_Object_Separator = T[0];
      } else if (A == "path_syntax") {
        const std::string S = Trimmed_Lower(T);
        if (S == "canonical")
          L.Path_Syntax = Path_Syntax_Kind::Canonical;
        else if (S == "host")
          L.Path_Syntax = Path_Syntax_Kind::Host;
        else
          Err("invalid value for Path_Syntax", V.Location);
      } else if (A == "source_file_switches") {
        Append(L.Source_File_Switches, V);
      } else if (A == "object_file_suffix") {
        if (T.empty())
          Err("object file suffix cannot be empty", V.Location);
        else
          L.Object_File_Suffix = V.Value;
      } else if (A == "object_file_switches") {
        Append(L.Object_File_Switches, V);
      } else if (A == "object_path_switches") {
        Append(L.Object_Path_Switches, V);
      } else if (A == "pic_option") {
        Append_Or_Report(L.Compilation_PIC_Option, V, "compiler PIC option cannot be null");
      } else if (A == "mapping_file_switches") {
        Append_Or_Report(L.Mapping_File_Switches, V, "mapping file switches cannot be null");
      } else if (A == "mapping_spec_suffix") {
        L.Mapping_Spec_Suffix = V.Value;
      } else if (A == "mapping_body_suffix") {
        L.Mapping_Body_Suffix = V.Value;
      } else if (A == "config_file_switches") {
        Append_Or_Report(L.Config_File_Switches, V, "config file switches cannot be null");
      } else if (A == "config_body_file_name") {
        L.Config_Body = V.Value;
      } else if (A == "config_body_file_name_index") {
        L.Config_Body_Index = V.Value;
      } else if (A == "config_body_file_name_pattern") {
        L.Config_Body_Pattern = V.Value;
      } else if (A == "config_spec_file_name") {
        L.Config_Spec = V.Value;
      } else if (A == "config_spec_file_name_index") {
        L.Config_Spec_Index = V.Value;
      } else if (A == "config_spec_file_name_pattern") {
        L.Config_Spec_Pattern = V.Value;
      } else if (A == "config_file_unique") {
        bool B;
        if (Boolean_Value(V.Value, B))
          L.Config_File_Unique = B;
        else
          Err("illegal value for Config_File_Unique", V.Location);
      } else if (A == "dependency_kind") {
        const std::string S = Trimmed_Lower(T);
        if (S == "none")
          L.Dependency_Kind = Dependency_File_Kind::None;
        else if (S == "makefile")
          L.Dependency_Kind = Dependency_File_Kind::Makefile;
        else if (S == "ali_file")
          L.Dependency_Kind = Dependency_File_Kind::ALI_File;
        else if (S == "ali_closure")
          L.Dependency_Kind = Dependency_File_Kind::ALI_Closure;
        else
          Err("illegal value for Dependency_Kind", V.Location);
      } else if (A == "dependency_switches" || A == "dependency_driver") {
        if (L.Dependency_Kind == Dependency_File_Kind::None)
          L.Dependency_Kind = Dependency_File_Kind::Makefile;
        Append_Not_Empty(A == "dependency_switches" ? L.Dependency_Option : L.Compute_Dependency,
                         V);
      } else if (A == "language_kind") {
        const std::string S = Trimmed_Lower(T);
        if (S == "file_based")
          L.Kind = Language_Kind::File_Based;
        else if (S == "unit_based")
          L.Kind = Language_Kind::Unit_Based;
        else
          Err("illegal value for Language_Kind", V.Location);
      } else if (A == "include_switches") {
        Append_Or_Report(L.Include_Option, V, "include option cannot be null");
      } else if (A == "include_path") {
        L.Include_Path = V.Value;
      } else if (A == "include_path_file") {
        L.Include_Path_File = V.Value;
      }
    });
  }

  void Process_Linker(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      Project_Configuration &C = Project->Config;
      const std::string A = Str(Name);
      const std::string T = Str(V.Value);
      if (A == "driver") {
        C.Linker = V.Value;
        if (C.Shared_Lib_Driver == No_File)
          C.Shared_Lib_Driver = V.Value;
      } else if (A == "required_switches") {
        Append(C.Trailing_Linker_Required_Switches, V);
      } else if (A == "map_file_option") {
        C.Map_File_Option = V.Value;
      } else if (A == "max_command_line_length") {
        size_t B = 0, E = T.size();
        while (B < E && T[B] == ' ')
          ++B;
        while (E > B && T[E - 1] == ' ')
          --E;
        int32_t Value = 0;
        auto [P, Ec] = std::from_chars(T.data() + B, T.data() + E, Value);
        if (B == E || Ec != std::errc() || P != T.data() + E || Value < 0)
          Err("value must be positive or equal to 0", V.Location);
        else
          C.Max_Command_Line_Length = Value;
      } else if (A == "response_file_format") {
        const std::string S = Lower(T);
        static const std::pair<const char *, Response_File_Format> Formats[] = {
            {"none", Response_File_Format::None},
            {"wuj", Response_File_Format::WUJ},
            {"object_list", Response_File_Format::Object_List},
            {"option_list", Response_File_Format::Option_List},
            {"ruz", Response_File_Format::RUZ},
            {"ruz_wuj", Response_File_Format::RUZ_WUJ},
            {"ruz_option_list", Response_File_Format::RUZ_Option_List},
            {"ruz_object_list", Response_File_Format::RUZ_Object_List}};
        for (const auto &[Text, Format] : Formats)
          if (S == Text) {
            C.Resp_File_Format = Format;
            return;
          }
        Err("illegal response file format", V.Location);
      } else if (A == "response_file_switches") {
        Append(C.Resp_File_Options, V);
      }
    });
  }

  void Process_Naming(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      const std::string A = Str(Name);
      if (A == "separate_suffix") {
        Separate_Suffix = N(Canonical(Str(V.Value)));
      } else if (A == "casing") {
        try {
          Casing = Value(Str(V.Value));
        } catch (...) {
          Err("invalid value for Casing", V.Location);
        }
      } else if (A == "dot_replacement") {
        Dot_Replacement = V.Value;
      }
    });
    For_Each_Language_Element(Decl, [&](Name_Id Array, const Variable_Value &V) {
      if (V.Kind != Variable_Kind::Single)
        return;
      Lang_Naming_Data &Naming = Lang_Index->Config.Naming_Data;
      const std::string A = Str(Array);
      if (A == "spec_suffix" || A == "specification_suffix") {
        Naming.Spec_Suffix = N(Canonical(Str(V.Value)));
      } else if (A == "body_suffix" || A == "implementation_suffix") {
        Naming.Body_Suffix = N(Canonical(Str(V.Value)));
        Naming.Separate_Suffix = Naming.Body_Suffix;
      }
    });
  }

  void Run() {
    For_Each_Declared_Attribute(Project->Decl, [&](Name_Id Name, const Variable_Value &V) {
      Project_Level_Simple_Attribute(Name, V);
    });
    For_Each_Language_Element(Project->Decl, [&](Name_Id Array, const Variable_Value &V) {
      Project_Level_Array_Element(Array, V);
    });
    for (Package_Id P = Project->Decl.Packages; P != No_Package; P = Shared->Packages[P].Next) {
      const Package_Element Pkg = Shared->Packages[P];
      const std::string Name = Str(Pkg.Name);
      if (Name == "binder")
        Process_Binder(Pkg.Decl);
      else if (Name == "builder")
        Process_Builder(Pkg.Decl);
      else if (Name == "clean")
        Process_Clean(Pkg.Decl);
      else if (Name == "compiler")
        Process_Compiler(Pkg.Decl);
      else if (Name == "linker")
        Process_Linker(Pkg.Decl);
      else if (Name == "naming")
        Process_Naming(Pkg.Decl);
    }

    for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
      if (L->Config.Kind == Language_Kind::Unit_Based) {
        L->Config.Naming_Data.Casing = Casing;
        L->Config.Naming_Data.Dot_Replacement = Dot_Replacement;
        if (Separate_Suffix != No_File)
          L->Config.Naming_Data.Separate_Suffix = Separate_Suffix;
        break;
      }

    Project_Configuration &C = Project->Config;
    if (C.Archive_Suffix == No_File)
      C.Archive_Suffix = Empty_File();
    if (C.Shared_Lib_Prefix == No_File)
      C.Shared_Lib_Prefix = Empty_File();
    if (C.Shared_Lib_Suffix == No_File)
      C.Shared_Lib_Suffix = Empty_File();

    Language_Ptr Prev = No_Language_Index;
    Language_Ptr Lang = Project->Languages;
    while (Lang != No_Language_Index) {
      Language_Ptr Next = Lang->Next;
      const Lang_Naming_Data &Naming = Lang->Config.Naming_Data;
      if (Data.Flags.Compiler_Driver_Mandatory && Lang->Config.Compiler_Driver == No_File &&
          !Project->Externally_Built) {
        Err_Vars::Error_Msg_Name_1 = Lang->Display_Name;
        Error(Data, "?\\no compiler specified for language %%, ignoring all its sources",
              No_Location, Project);
        if (Prev == No_Language_Index)
          Project->Languages = Next;
        else
          Prev->Next = Next;
        // No source names the language yet: the naming exceptions come later.
        delete Lang;
      } else {
        if (Lang->Config.Kind == Language_Kind::Unit_Based) {
          const std::string Name = Str(Lang->Name);
          if (Naming.Dot_Replacement == No_File)
            Err("Dot_Replacement not specified for " + Name, No_Location);
          if (Naming.Spec_Suffix == No_File)
            Err("\\Spec_Suffix not specified for " + Name, No_Location);
          if (Naming.Body_Suffix == No_File)
            Err("\\Body_Suffix not specified for " + Name, No_Location);
        } else if (Data.Flags.Require_Sources_Other_Lang && Naming.Spec_Suffix == No_File &&
                   Naming.Body_Suffix == No_File) {
          Err_Vars::Error_Msg_Name_1 = Lang->Display_Name;
          Err("\\no suffixes specified for %%", No_Location);
        }
        Prev = Lang;
      }
      Lang = Next;
    }
  }
};

} // namespace

void Check_Configuration(Project_Id Project, Tree_Processing_Data &Data) {
  Config_Checker{Project, Data, Shared_Of(Data)}.Run();
}

// ---------------------------------------------------------------------------
// Package Naming

bool Suffix_Matches(std::string_view Filename, File_Name_Type Suffix) {
  if (Suffix == No_File || Suffix == Empty_File())
    return false;
  std::string S = Str(Suffix);
  if (S.empty())
    return false;
  Osint::Canonical_Case_File_Name(S);
  const size_t Min_Prefix = S[0] == '.' ? 1 : 0;
  return Filename.size() >= S.size() + Min_Prefix &&
         Filename.compare(Filename.size() - S.size(), S.size(), S) == 0;
}

void Check_Illegal_Suffix(Project_Id Project, File_Name_Type Suffix,
                          File_Name_Type Dot_Replacement, std::string_view Attribute_Name,
                          Source_Ptr Location, Tree_Processing_Data &Data) {
  const std::string Text = Str(Suffix);
  if (Text.empty())
    return;
  const size_t Dot = Text.find('.');
  if (Dot == std::string::npos) {
    Err_Vars::Error_Msg_File_1 = Suffix;
    Error(Data, "{ is illegal for " + std::string(Attribute_Name) + ": must have a dot", Location,
          Project);
    return;
  }
  if (Str(Dot_Replacement) == "." && Text[0] == '.' && Text.find('.', 1) != std::string::npos &&
      Text.size() > 1 && Is_Letter(Text[1])) {
    Err_Vars::Error_Msg_File_1 = Suffix;
    Error(Data,
          "{ is illegal for " + std::string(Attribute_Name) +
              ": ambiguous prefix when Dot_Replacement is a dot",
          Location, Project);
  }
}

namespace {

struct Naming_Checker {
  Project_Id Project;
  Tree_Processing_Data &Data;
  Shared_Project_Tree_Data *Shared;
  Package_Id Naming;
  Source_Ptr Ada_Body_Suffix_Loc = No_Location;

  File_Name_Type Casing_Dot = No_File;
  File_Name_Type Dot_Replacement = No_File;
  Casing::Casing_Type Casing = Casing::Casing_Type::All_Lower_Case;
  bool Casing_Defined = false;
  File_Name_Type Separate_Suffix = No_File;
  Source_Ptr Sep_Suffix_Loc = No_Location;

  const Declarations &Decl() const { return Shared->Packages[Naming].Decl; }

  Variable_Value Package_Attribute(std::string_view Name) const {
    return Util::Value_Of(N(Name), In_Variables{Decl().Attributes}, Shared);
  }

  Array_Element_Id Array(std::string_view Name) const {
    return Util::Value_Of(N(Name), In_Arrays{Decl().Arrays}, Shared);
  }

  // The element of array Name (else of Alt) whose index is Lang.
  Variable_Value Element(std::string_view Name, std::string_view Alt, Name_Id Lang) const {
    Variable_Value V = Util::Value_Of(Lang, 0, In_Array{Array(Name)}, Shared, true);
    if (V.Kind == Variable_Kind::Undefined)
      V = Util::Value_Of(Lang, 0, In_Array{Array(Alt)}, Shared, true);
    return V;
  }

  void Err(std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); }

  void Initialize_Naming_Data() {
    for (Array_Element_Id E = Array("spec_suffix"); E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      const Array_Element Elem = Shared->Array_Elements[E];
      if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
        continue;
      const std::string Index = Str(Elem.Index);
      Language_Ptr Lang = Get_Language_From_Name(Project, Index);
      if (Lang == No_Language_Index) {
        for (Project_Id X = Project->Extends; X != No_Project; X = X->Extends) {
          Language_Ptr From = Get_Language_From_Name(X, Index);
          if (From != No_Language_Index) {
            auto *Copy = new Language_Data;
            Copy->Name = From->Name;
            Copy->Display_Name = From->Display_Name;
            Copy->Config = From->Config;
            Copy->Next = Project->Languages;
            Project->Languages = Copy;
            Lang = Copy;
            break;
          }
        }
      }
      if (Lang == No_Language_Index) {
        Debug_Output("ignoring spec naming data (lang. not in project): ", Elem.Index);
        continue;
      }
      if (Elem.Value.Kind == Variable_Kind::Single)
        Lang->Config.Naming_Data.Spec_Suffix = Canonical_Case_File_Name(Elem.Value.Value);
    }
    for (Array_Element_Id E = Array("body_suffix"); E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      const Array_Element Elem = Shared->Array_Elements[E];
      if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
        continue;
      Language_Ptr Lang = Get_Language_From_Name(Project, Str(Elem.Index));
      if (Lang == No_Language_Index) {
        Debug_Output("ignoring impl naming data (lang. not in project): ", Elem.Index);
        continue;
      }
      if (Str(Lang->Name) == "ada")
        Ada_Body_Suffix_Loc = Elem.Value.Location;
      if (Elem.Value.Kind == Variable_Kind::Single)
        Lang->Config.Naming_Data.Body_Suffix = Canonical_Case_File_Name(Elem.Value.Value);
    }
  }

  void Check_Common() {
    Dot_Replacement = N("-");
    const Variable_Value Dot_Repl = Package_Attribute("dot_replacement");
    if (Declared(Dot_Repl)) {
      const std::string Raw = Str(Dot_Repl.Value);
      if (Raw.empty())
        Err("Dot_Replacement cannot be empty", Dot_Repl.Location);
      Dot_Replacement = Canonical_Case_File_Name(Dot_Repl.Value);
      const std::string D = Str(Dot_Replacement);
      const bool Illegal = D.empty() || Is_Alnum(D.front()) || Is_Alnum(D.back()) ||
                           (D.front() == '_' && (D.size() == 1 || Is_Alnum(D[1]))) ||
                           (D.size() > 1 && D.find('.') != std::string::npos);
      if (Illegal)
        Err("\"" + D + "\" is illegal for Dot_Replacement.", Dot_Repl.Location);
    }
    if (Dot_Replacement != No_File)
      Write_Attr("Dot_Replacement", Str(Dot_Replacement));

    const Variable_Value Casing_String = Package_Attribute("casing");
    if (Declared(Casing_String)) {
      const std::string T = Str(Casing_String.Value);
      if (T.empty())
        Err("Casing cannot be an empty string", Casing_String.Location);
      try {
        Casing = Value(T);
        Casing_Defined = true;
      } catch (...) {
        Err_Vars::Error_Msg_Name_1 = Casing_String.Value;
        Err("%% is not a correct Casing", Casing_String.Location);
      }
    }
    Write_Attr("Casing", Image(Casing));

    const Variable_Value Sep_Suffix = Package_Attribute("separate_suffix");
    if (Declared(Sep_Suffix)) {
      if (Str(Sep_Suffix.Value).empty()) {
        Err("Separate_Suffix cannot be empty", Sep_Suffix.Location);
      } else {
        Separate_Suffix = Canonical_Case_File_Name(Sep_Suffix.Value);
        Sep_Suffix_Loc = Sep_Suffix.Location;
        Check_Illegal_Suffix(Project, Separate_Suffix, Dot_Replacement, "Separate_Suffix",
                             Sep_Suffix.Location, Data);
      }
    }
    if (Separate_Suffix != No_File)
      Write_Attr("Separate_Suffix", Str(Separate_Suffix));
  }

  void Process_Exceptions_File_Based(Language_Ptr Lang, Source_Kind Kind) {
    const Array_Element_Id Arr =
        Array(Kind == Source_Kind::Impl ? "implementation_exceptions" : "specification_exceptions");
    const Variable_Value Exceptions = Util::Value_Of(Lang->Name, 0, In_Array{Arr}, Shared);
    if (Exceptions.Kind != Variable_Kind::List)
      return;
    for (String_List_Id Id = Exceptions.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      const File_Name_Type File_Name = Canonical_Case_File_Name(Elem.Value);
      Source_Id Source = Data.Tree->Source_Files_HT.Get(File_Name);
      while (Source != No_Source && Source->Project != Project)
        Source = Source->Next_With_File_Name;
      if (Source == No_Source) {
        Source_Id Id_New = No_Source;
        Add_Source(Id_New, Data, Project, 0, Lang, Kind, File_Name, Elem.Value,
                   Naming_Exception_Type::Yes, No_Path_Information, nullptr, No_Name, 0, false,
                   Elem.Location);
      } else if (Source->Language != Lang) {
        Err("the same file cannot be a source of two languages", Elem.Location);
      } else if (Source->Kind != Kind) {
        Err("the same file cannot be a source and a template", Elem.Location);
      }
    }
  }

  void Process_Exceptions_Unit_Based(Language_Ptr Lang, Source_Kind Kind) {
    Array_Element_Id Exceptions =
        Array(Kind == Source_Kind::Impl ? "body" : "spec");
    if (Exceptions == No_Array_Element)
      Exceptions = Array(Kind == Source_Kind::Impl ? "implementation" : "specification");
    for (Array_Element_Id E = Exceptions; E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      const Array_Element Elem = Shared->Array_Elements[E];
      if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
        continue;
      const Naming_Exception_Type Exc =
          Elem.Restricted ? Naming_Exception_Type::Inherited : Naming_Exception_Type::Yes;
      const File_Name_Type File_Name = Canonical_Case_File_Name(Elem.Value.Value);
      Name_Id Unit = No_Name;
      Check_Unit_Name(Str(Elem.Index), Unit);
      if (Unit == No_Name) {
        Err_Vars::Error_Msg_Name_1 = Elem.Index;
        Err("%% is not a valid unit name.", Elem.Value.Location);
        continue;
      }
      Source_Id Id_New = No_Source;
      Add_Source(Id_New, Data, Project, 0, Lang, Kind, File_Name, Elem.Value.Value, Exc,
                 No_Path_Information, nullptr, Unit, Elem.Value.Index, false,
                 Elem.Value.Location);
    }
  }

  void Check_Naming() {
    Check_Common();
    for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
      if (L->Config.Kind == Language_Kind::Unit_Based) {
        L->Config.Naming_Data.Dot_Replacement = Dot_Replacement;
        if (Casing_Defined)
          L->Config.Naming_Data.Casing = Casing;
      }
    for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next) {
      Lang_Naming_Data &Naming = L->Config.Naming_Data;
      const Variable_Value Spec = Element("spec_suffix", "specification_suffix", L->Name);
      if (Spec.Kind == Variable_Kind::Single && Spec.Value != No_Name) {
        Naming.Spec_Suffix = Spec.Value;
        Check_Illegal_Suffix(Project, Naming.Spec_Suffix, Naming.Dot_Replacement, "Spec_Suffix",
                             Spec.Location, Data);
        Write_Attr("Spec_Suffix", Str(Naming.Spec_Suffix));
      }
      const Variable_Value Impl = Element("body_suffix", "implementation_suffix", L->Name);
      if (Impl.Kind == Variable_Kind::Single && Impl.Value != No_Name) {
        Naming.Body_Suffix = Impl.Value;
        if (Separate_Suffix == No_File) {
          Naming.Separate_Suffix = Naming.Body_Suffix;
          Write_Attr("Sep_Suffix", Str(Naming.Separate_Suffix));
        } else {
          Naming.Separate_Suffix = Separate_Suffix;
        }
        Check_Illegal_Suffix(Project, Naming.Body_Suffix, Naming.Dot_Replacement, "Body_Suffix",
                             Impl.Location, Data);
        Write_Attr("Body_Suffix", Str(Naming.Body_Suffix));
      } else if (Separate_Suffix != No_File) {
        Naming.Separate_Suffix = Separate_Suffix;
      }
      if (Naming.Spec_Suffix != No_File && Naming.Spec_Suffix == Naming.Body_Suffix)
        Err("Body_Suffix (\"" + Str(Naming.Body_Suffix) + "\") cannot be the same as Spec_Suffix.",
            Ada_Body_Suffix_Loc);
      if (Naming.Body_Suffix != Naming.Separate_Suffix &&
          Naming.Spec_Suffix == Naming.Separate_Suffix)
        Err("Separate_Suffix (\"" + Str(Naming.Separate_Suffix) +
                "\") cannot be the same as Spec_Suffix.",
            Sep_Suffix_Loc);
    }
    if (Project->Virtual)
      return;
    for (Source_Kind Kind : {Source_Kind::Spec, Source_Kind::Impl})
      for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
        if (L->Config.Kind == Language_Kind::File_Based)
          Process_Exceptions_File_Based(L, Kind);
        else
          Process_Exceptions_Unit_Based(L, Kind);
  }
};

} // namespace

void Check_Package_Naming(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Package_Id Naming = Package(Project, "naming", Shared);
  if (Naming == No_Package || Project->Qualifier == Project_Qualifier::Configuration)
    return;
  Debug_Increase_Indent("checking package Naming for ", Project->Name);
  Naming_Checker C{Project, Data, Shared, Naming};
  C.Initialize_Naming_Data();
  C.Check_Naming();
  Debug_Decrease_Indent("done checking package naming");
}

// ---------------------------------------------------------------------------
// Directories

Int Compute_Directory_Last(std::string_view Dir) {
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

std::string With_Separator(std::string S) {
  if (S.empty() || S.back() != '/')
    S += '/';
  return S;
}

} // namespace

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
      if (The_Name.empty() || The_Name.back() != '/')
        The_Name += '/';
      The_Name += *Subdirs;
      With_Subdirs = true;
    } else if (!Subdirs_Refusal_Reported) {
      Subdirs_Refusal_Reported = true;
      Set_Msg_String(*Subdirs);
      Error(Data, "invalid subdirectory name ~ for --subdirs=: it must be a simple name", Location,
            Project);
    }
  }
  if (High())
    Debug_Output("Locate_Directory (\"" + The_Name + "\", in \"" + Parent + "\")");
  Path = No_Path_Information;
  Dir_Exists = false;

  std::string Full_Path = Os::Is_Absolute_Path(The_Name) ? The_Name : Parent + The_Name;
  if ((Opt::Setup_Projects || With_Subdirs) && !Create.empty() &&
      !Os::Is_Directory(Full_Path.c_str())) {
    if (!Externally_Built) {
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
      const std::string Plain = Str(Name);
      Full_Path = Os::Is_Absolute_Path(Plain) ? Plain : Parent + Plain;
    }
  }
  Dir_Exists = Os::Is_Directory(Full_Path.c_str());
  if (Dir_Exists || !Must_Exist) {
    const std::string Normed = Os::Normalize_Pathname(Full_Path, Parent, false);
    std::string Canonical_Path =
        Os::Normalize_Pathname(Normed, Parent, Opt::Follow_Links_For_Dirs);
    Osint::Canonical_Case_File_Name(Canonical_Path);
    Path.Display_Name = N(With_Separator(Normed));
    Path.Name = N(With_Separator(Canonical_Path));
  }
}

namespace {

enum class Search_Type { Search_Files, Search_Directories };

using Found_Routine = void (*)(const Path_Information &Path, Nat Rank, void *State);

// The expansion of directory and file patterns: "D" names one directory,
// "D/**" the whole tree below D; in file-search mode the last component is
// a glob over the names of the directory (or tree).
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

  std::string Glob;
  // Directories walked: by name, and by device and inode so that every
  // real directory is walked once, whatever link leads to it.
  std::unordered_set<Name_Id> Recursive_Dirs;
  std::set<std::pair<dev_t, ino_t>> Real_Dirs;

  int Fnmatch_Flags() const { return Osint::File_Names_Case_Sensitive ? 0 : FNM_CASEFOLD; }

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
    std::vector<std::string> Names;
    while (struct dirent *E = ::readdir(D)) {
      const std::string_view Entry = E->d_name;
      if (Entry == "." || Entry == "..")
        continue;
      if (::fnmatch(Glob.c_str(), E->d_name, Fnmatch_Flags()) == 0)
        Names.emplace_back(Entry);
    }
    ::closedir(D);
    for (const std::string &Entry : Names) {
      const std::string Display = Dir + Entry;
      Found(Path_Information{N(Canonical(Display)), N(Display)}, Rank, State);
      Matched = true;
    }
    return Matched;
  }

  // Depth first, each directory before its subdirectories, entries in the
  // order the platform gives them; iterative, so that no depth of tree
  // costs native stack.
  bool Recursive_Find_Dirs(const Path_Information &Root, Nat Rank) {
    bool Success = false;
    std::vector<Path_Information> Stack{Root};
    std::vector<Path_Information> Children;
    while (!Stack.empty()) {
      const Path_Information Path = Stack.back();
      Stack.pop_back();
      const std::string Dir = Str(Path.Display_Name);
      Debug_Output("looking for subdirs of ", Path.Display_Name);
      if (!Recursive_Dirs.insert(Path.Name).second)
        continue;
      struct stat St;
      if (::stat(Dir.c_str(), &St) == 0 && !Real_Dirs.insert({St.st_dev, St.st_ino}).second)
        continue;
      Success = Subdirectory_Matches(Path, Rank) || Success;

      DIR *D = ::opendir(Dir.c_str());
      if (D == nullptr)
        continue;
      Children.clear();
      const bool Keep_Listing =
          Listing_Cache_On && Search_For == Search_Type::Search_Directories;
      std::vector<Listed_Entry> Listing;
      while (struct dirent *E = ::readdir(D)) {
        const std::string_view Entry = E->d_name;
        if (Entry == "." || Entry == "..")
          continue;
        std::string Sub;
        if (Resolve_Links)
          Sub = Os::Normalize_Pathname(Entry, Dir, true) + '/';
        else
          Sub = Dir + std::string(Entry) + '/';
        bool Is_Dir;
        if (E->d_type == DT_DIR)
          Is_Dir = true;
        else if (E->d_type == DT_REG || E->d_type == DT_FIFO || E->d_type == DT_SOCK ||
                 E->d_type == DT_CHR || E->d_type == DT_BLK)
          Is_Dir = false;
        else
          Is_Dir = Os::Is_Directory(Sub.c_str());
        if (!Is_Dir) {
          if (Keep_Listing)
            Listing.push_back({std::string(Entry), E->d_type});
          continue;
        }
        if (!Ignore.empty()) {
          const std::string Simple = Canonical(Entry);
          if (std::find(Ignore.begin(), Ignore.end(), Simple) != Ignore.end())
            continue;
        }
        Children.push_back(Path_Information{N(Canonical(Sub)), N(Sub)});
      }
      ::closedir(D);
      if (Keep_Listing)
        Listing_Cache[Path.Display_Name] = std::move(Listing);
      Stack.insert(Stack.end(), Children.rbegin(), Children.rend());
    }
    return Success;
  }

  void Find_Pattern(Name_Id Pattern_Id, Nat Rank, Source_Ptr Location) {
    const std::string Pattern = Str(Pattern_Id);
    Int Pattern_End = static_cast<Int>(Pattern.size()) - 1;
    Debug_Increase_Indent("Find_Pattern", Pattern_Id);
    if (Search_For == Search_Type::Search_Files) {
      const size_t Sep = Pattern.rfind('/');
      Pattern_End = Sep == std::string::npos ? -1 : static_cast<Int>(Sep);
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
      if (Pattern_End > 0)
        --Pattern_End;
    }
    std::string Dir_Part = Pattern.substr(0, static_cast<size_t>(Pattern_End + 1));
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
    Locate_Directory(Project, Dir, Path, Dir_Exists, Data, "", No_Location, false, false);
    if (!Dir_Exists) {
      Err_Vars::Error_Msg_File_1 = Dir;
      Error_Or_Warning(Data.Flags, Data.Flags.Missing_Source_Files, "{ is not a valid directory",
                       Location, Project);
      if (Data.Flags.Missing_Source_Files == Error_Warning::Error) {
        Debug_Decrease_Indent("done Find_Pattern");
        return;
      }
    }
    const bool Success =
        Recursive ? Recursive_Find_Dirs(Path, Rank) : Subdirectory_Matches(Path, Rank);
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
    Recursive_Dirs.clear();
    Real_Dirs.clear();
  }
};

// The source directories of one project while Get_Directories forms them:
// kept in order with an index by canonical name, and written to the
// project's lists once, at the end.
struct Source_Dir_List {
  struct Entry {
    Path_Information Path;
    Nat Rank;
    bool Removed;
  };
  std::vector<Entry> Entries;
  std::unordered_map<Path_Name_Type, size_t> Position;
  bool Remove_Source_Dirs = false;

  static void Add_To_Or_Remove(const Path_Information &Path, Nat Rank, void *State) {
    auto &L = *static_cast<Source_Dir_List *>(State);
    auto It = L.Position.find(Path.Name);
    if (!L.Remove_Source_Dirs) {
      if (It != L.Position.end())
        return;
      Debug_Output("adding source dir=", Path.Display_Name);
      L.Position.emplace(Path.Name, L.Entries.size());
      L.Entries.push_back({Path, Rank, false});
    } else if (It != L.Position.end()) {
      L.Entries[It->second].Removed = true;
      L.Position.erase(It);
    }
  }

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
  const bool No_Sources =
      Project->Qualifier == Project_Qualifier::Abstract_Project ||
      (Project->Extends == No_Project &&
       (Declared_Empty(Source_Files) || Declared_Empty(Source_Dirs) || Declared_Empty(Languages)));

  Debug_Output("starting to look for directories");
  Project->Object_Directory = No_Sources ? No_Path_Information : Project->Directory;

  bool Dir_Exists;
  if (Declared(Object_Dir)) {
    if (Str(Object_Dir.Value).empty()) {
      Error(Data, "Object_Dir cannot be empty", Object_Dir.Location, Project);
    } else if (Opt::Setup_Projects && No_Sources && Project->Extends == No_Project) {
      Locate_Directory(Project, Object_Dir.Value, Project->Object_Directory, Dir_Exists, Data, "",
                       Object_Dir.Location, false, Project->Externally_Built);
    } else {
      Locate_Directory(Project, Object_Dir.Value, Project->Object_Directory, Dir_Exists, Data,
                       "object", Object_Dir.Location, false, Project->Externally_Built);
      if (!Dir_Exists && !Project->Externally_Built && Opt::Directories_Must_Exist_In_Projects) {
        Err_Vars::Error_Msg_File_1 = Object_Dir.Value;
        Error_Or_Warning(Data.Flags, Data.Flags.Require_Obj_Dirs, "object directory { not found",
                         Project->Location, Project);
      }
    }
  } else if (!No_Sources && Subdirs != nullptr) {
    Locate_Directory(Project, N("."), Project->Object_Directory, Dir_Exists, Data, "object",
                     Object_Dir.Location, true, Project->Externally_Built);
  }
  if (High()) {
    if (Is_None(Project->Object_Directory))
      Debug_Output("no object directory");
    else
      Write_Attr("Object directory", Str(Project->Object_Directory.Display_Name));
  }

  Project->Exec_Directory = Project->Object_Directory;
  if (Declared(Exec_Dir)) {
    if (Str(Exec_Dir.Value).empty()) {
      Error(Data, "Exec_Dir cannot be empty", Exec_Dir.Location, Project);
    } else if (Opt::Setup_Projects && No_Sources && Project->Extends == No_Project) {
      Locate_Directory(Project, Exec_Dir.Value, Project->Exec_Directory, Dir_Exists, Data, "",
                       Exec_Dir.Location, true, Project->Externally_Built);
    } else {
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
  auto Expander = [&](bool Removing, String_List_Id Ignore) {
    Pattern_Expander E(Project, Data, Search_Type::Search_Directories, Opt::Follow_Links_For_Dirs,
                       &Source_Dir_List::Add_To_Or_Remove, &List);
    for (String_List_Id Id = Ignore; Id != Nil_String; Id = Shared->String_Elements[Id].Next)
      E.Ignore.push_back(Canonical(Str(Shared->String_Elements[Id].Value)));
    List.Remove_Source_Dirs = Removing;
    return E;
  };
  if (Declared_Empty(Source_Files)) {
    if (Project->Qualifier == Project_Qualifier::Standard)
      Error(Data, "a standard project cannot have no sources", Source_Files.Location, Project);
  } else if (!Declared(Source_Dirs)) {
    Source_Dir_List::Add_To_Or_Remove(Project->Directory, 1, &List);
  } else {
    Expander(false, Ignore_Source_Sub_Dirs.Values).Find_Source_Dirs(Source_Dirs.Values);
    if (List.Entries.empty() && Project->Qualifier == Project_Qualifier::Standard)
      Error(Data, "a standard project cannot have no source directories", Source_Dirs.Location,
            Project);
  }
  if (Declared(Excluded_Source_Dirs) && Excluded_Source_Dirs.Values != Nil_String)
    Expander(true, Nil_String).Find_Source_Dirs(Excluded_Source_Dirs.Values);

  Debug_Output("putting source directories in canonical cases");
  for (Source_Dir_List::Entry &E : List.Entries)
    if (E.Path.Name != No_Name)
      E.Path.Name = Canonical_Case_File_Name(E.Path.Name);
  List.Store(Project, Shared);
}

void Get_Mains(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Mains = Attribute(Project, "main", Shared);
  Project->Mains = Mains.Values;
  if (!Declared(Mains)) {
    if (!Project->Library && Project->Extends != No_Project)
      Project->Mains = Project->Extends->Mains;
  } else if (Project->Library) {
    Error(Data, "a library project file cannot have Main specified", Mains.Location, Project);
  } else {
    for (String_List_Id Id = Mains.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next)
      if (Str(Shared->String_Elements[Id].Value).empty()) {
        Error(Data, "?a main cannot have an empty name", Shared->String_Elements[Id].Location,
              Project);
        break;
      }
  }
}

void Process_Aggregated_Projects(Project_Tree_Ref Tree, Project_Id Project,
                                 Prj::Tree::Project_Node_Tree_Ref Node_Tree,
                                 const Processing_Flags &Flags) {
  if (Project == No_Project || !Is_Aggregate_Qualifier(Project->Qualifier))
    throw std::logic_error("Process_Aggregated_Projects: not an aggregate project");
  Tree_Processing_Data Data;
  Initialize(Data, Tree, Node_Tree, Flags);
  const Variable_Value Project_Files = Attribute(Project, "project_files", Shared_Of(Data));
  if (!Declared(Project_Files)) {
    Err_Vars::Error_Msg_Name_1 = N("project_files");
    Error(Data, "Attribute %% must be specified in aggregate project", Project->Location, Project);
    return;
  }
  Free(Project->Aggregated_Projects);
  Project->Aggregated_Projects = nullptr;
  Pattern_Expander E(
      Project, Data, Search_Type::Search_Files, Opt::Follow_Links_For_Files,
      [](const Path_Information &Path, Nat, void *State) {
        auto P = static_cast<Project_Id>(State);
        if (Path.Name == P->Path.Name) {
          Debug_Output("pattern returned the aggregate itself, ignored");
          return;
        }
        Debug_Output("aggregates: ", Path.Display_Name);
        Add_Aggregated_Project(P, Path.Name);
      },
      Project);
  E.Find_Source_Dirs(Project_Files.Values);
}

// ---------------------------------------------------------------------------
// Library attributes

namespace {

// The first project of the tree (other than Except) with a source
// directory named Dir, and that directory's element.
std::pair<Project_Id, String_List_Id> Project_With_Source_Dir(Project_Tree_Ref Tree,
                                                              Project_Id Except, Name_Id Dir,
                                                              const Shared_Project_Tree_Data *Shared) {
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    if (L->Project == Except)
      continue;
    for (String_List_Id Id = L->Project->Source_Dirs; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next)
      if (Shared->String_Elements[Id].Value == Dir)
        return {L->Project, Id};
  }
  return {No_Project, Nil_String};
}

String_List_Id Own_Source_Dir(Project_Id Project, Name_Id Dir,
                              const Shared_Project_Tree_Data *Shared) {
  for (String_List_Id Id = Project->Source_Dirs; Id != Nil_String;
       Id = Shared->String_Elements[Id].Next)
    if (Shared->String_Elements[Id].Value == Dir)
      return Id;
  return Nil_String;
}

} // namespace

void Check_Library_Attributes(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Lib_Dir = Attribute(Project, "library_dir", Shared);
  const Variable_Value Lib_Name = Attribute(Project, "library_name", Shared);
  const Variable_Value Lib_Standalone = Attribute(Project, "library_standalone", Shared);
  const Variable_Value Lib_Version = Attribute(Project, "library_version", Shared);
  const Variable_Value Lib_ALI_Dir = Attribute(Project, "library_ali_dir", Shared);
  const Variable_Value Lib_Ruz = Attribute(Project, "library_ruz", Shared);
  const Variable_Value The_Lib_Kind = Attribute(Project, "library_kind", Shared);
  bool Library_Directory_Present = !Is_Empty(Lib_Dir.Value);
  std::string Continuation;
  const bool Standalone_Declared = Declared(Lib_Standalone);
  const std::string Standalone_Text = Str(Lib_Standalone.Value);

  auto Err = [&](std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); };

  auto Check_Library = [&](Project_Id Proj, bool Extends) {
    if (Proj == No_Project)
      return;
    if (!Proj->Library) {
      bool Has_Body = false;
      for (Source_Iterator It = For_Each_Source(Data.Tree, Proj); Element(It) != No_Source;
           Next(It)) {
        const Source_Id S = Element(It);
        if (S->Project != Proj)
          continue;
        if ((S->Language != No_Language_Index &&
             S->Language->Config.Kind == Language_Kind::Unit_Based) ||
            S->Kind != Source_Kind::Spec) {
          Has_Body = true;
          break;
        }
      }
      if (Has_Body) {
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Err_Vars::Error_Msg_Name_2 = Proj->Name;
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
      Err_Vars::Error_Msg_Name_1 = Project->Name;
      Err_Vars::Error_Msg_Name_2 = Proj->Name;
      Err(Continuation + "encapsulated library project %% cannot import shared library project %%",
          Project->Location);
      Continuation = "\\";
    } else if (Project->Library_Kind != Lib_Kind::Static && Proj->Library_Kind == Lib_Kind::Static &&
               (!Standalone_Declared || Standalone_Text != "encapsulated")) {
      Err_Vars::Error_Msg_Name_1 = Project->Name;
      Err_Vars::Error_Msg_Name_2 = Proj->Name;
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
    if (Project->Qualifier == Project_Qualifier::Standard) {
      Err("a standard project cannot extend a library project", Project->Location);
    } else {
      if (!Declared(Lib_Name))
        Project->Library_Name = Project->Extends->Library_Name;
      if (!Declared(Lib_Dir)) {
        if (Project->Virtual) {
          Project->Library_Dir = Project->Extends->Library_Dir;
          Project->Library_Kind = Project->Extends->Library_Kind;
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
      if (Is_None(Project->Library_Dir))
        Locate_Directory(Project, Lib_Dir.Value, Project->Library_Dir, Dir_Exists, Data, "library",
                         Lib_Dir.Location, false, Project->Externally_Built);
      else
        Dir_Exists = Os::Is_Directory(Str(Project->Library_Dir.Display_Name).c_str());
      if (!Dir_Exists) {
        if (Opt::Directories_Must_Exist_In_Projects) {
          Err_Vars::Error_Msg_File_1 = Project->Library_Dir.Display_Name;
          Err("library directory { does not exist", Lib_Dir.Location);
        }
      } else if (!Project->Externally_Built &&
                 Project->Qualifier != Project_Qualifier::Aggregate_Library) {
        if (Project->Library_Dir.Name == Project->Object_Directory.Name) {
          Err("library directory cannot be the same as object directory", Lib_Dir.Location);
          Project->Library_Dir = No_Path_Information;
        } else {
          bool Matched = false;
          const String_List_Id Own = Own_Source_Dir(Project, Project->Library_Dir.Name, Shared);
          if (Own != Nil_String) {
            Err_Vars::Error_Msg_File_1 = Shared->String_Elements[Own].Value;
            Err("library directory cannot be the same as source directory {", Lib_Dir.Location);
            Matched = true;
          } else {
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
  if (Project->Extends == No_Project) {
    if (Project->Qualifier == Project_Qualifier::Standard && Project->Library) {
      Err("a standard project cannot be a library project", Lib_Name.Location);
    } else if ((Project->Qualifier == Project_Qualifier::Library ||
                Project->Qualifier == Project_Qualifier::Aggregate_Library) &&
               !Project->Library) {
      if (Project->Library_Name == No_Name) {
        Err("attribute Library_Name not declared", Project->Location);
        if (!Library_Directory_Present)
          Err("\\attribute Library_Dir not declared", Project->Location);
      } else if (Is_None(Project->Library_Dir)) {
        Err("attribute Library_Dir not declared", Project->Location);
      }
    }
  }

  // Step 7.
  if (Project->Library) {
    if (!Project->Externally_Built && Project->Config.Lib_Support == Library_Support::None) {
      Err("?libraries are not supported on this platform", Lib_Name.Location);
      Project->Library = false;
    } else {
      if (Is_Empty(Lib_ALI_Dir.Value)) {
        Debug_Output("no library ALI directory specified");
        Project->Library_ALI_Dir = Project->Library_Dir;
      } else {
        bool Dir_Exists;
        Locate_Directory(Project, Lib_ALI_Dir.Value, Project->Library_ALI_Dir, Dir_Exists, Data,
                         "library ALI", Lib_ALI_Dir.Location, false, Project->Externally_Built);
        if (!Dir_Exists) {
          Err_Vars::Error_Msg_File_1 = Project->Library_ALI_Dir.Display_Name;
          Err("library 'A'L'I directory { does not exist", Lib_ALI_Dir.Location);
        }
        if (!Project->Externally_Built && Project->Library_ALI_Dir != Project->Library_Dir) {
          if (Project->Library_ALI_Dir == Project->Object_Directory) {
            Err("library 'A'L'I directory cannot be the same as object directory",
                Lib_ALI_Dir.Location);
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

      if (Is_Empty(The_Lib_Kind.Value)) {
        Debug_Output("no library kind specified");
      } else {
        const std::string Kind = Lower(Str(The_Lib_Kind.Value));
        bool OK = true;
        if (Kind == "static")
          Project->Library_Kind = Lib_Kind::Static;
        else if (Kind == "dynamic")
          Project->Library_Kind = Lib_Kind::Dynamic;
        else if (Kind == "relocatable")
          Project->Library_Kind = Lib_Kind::Relocatable;
        else {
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

      if (Project->Library && Project->Qualifier != Project_Qualifier::Aggregate_Library) {
        Debug_Output("this is a library project file");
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
      if (Util::Value_Of(N("switches"), In_Arrays{D.Arrays}, Shared) != No_Array_Element ||
          Util::Value_Of(N("default_switches"), In_Arrays{D.Arrays}, Shared) != No_Array_Element)
        Err("?\\Linker switches not taken into account in library projects", No_Location);
    }
  }

  // Step 9: an extending library takes over the name of the one it extends.
  if (Project->Extends != No_Project && Project->Extends->Library) {
    for (Int I = 1; I <= Lib_Data_Table.Last(); ++I)
      if (Lib_Data_Table[I].Proj == Project->Extends) {
        Lib_Data_Table[I] = Lib_Data_Table[Lib_Data_Table.Last()];
        Lib_Data_Table.Decrement_Last();
        break;
      }
  }

  // Step 10: two libraries of one name in one tree.
  if (Project->Library && Declared(Lib_Name) && !Is_Empty(Lib_Name.Value)) {
    for (Int I = 1; I <= Lib_Data_Table.Last(); ++I)
      if (Lib_Data_Table[I].Name == Project->Library_Name &&
          Lib_Data_Table[I].Tree == Data.Tree) {
        Err_Vars::Error_Msg_Name_1 = Lib_Data_Table[I].Proj->Name;
        Err("Library name cannot be the same as in project %%", Lib_Name.Location);
        Project->Library = false;
        break;
      }
  }

  // Step 11.
  if (Standalone_Declared && Project->Library_Kind == Lib_Kind::Static) {
    Err_Vars::Error_Msg_Name_1 = Project->Name;
    Err(Continuation + "standalone library project %% must be a shared library",
        Project->Location);
    Continuation = "\\";
  }

  // Step 12: the directories of an aggregate library against those of the
  // projects it aggregates.
  if (Project->Qualifier == Project_Qualifier::Aggregate_Library) {
    const Source_Ptr Loc =
        Declared(The_Lib_Kind) ? The_Lib_Kind.Location : Project->Location;
    std::vector<Project_Id> Pending{Project};
    std::unordered_set<Project_Id> Seen{Project};
    while (!Pending.empty()) {
      const Project_Id Proj = Pending.back();
      Pending.pop_back();
      for (Aggregated_Project_List A = Proj->Aggregated_Projects; A != nullptr; A = A->Next) {
        const Project_Id P = A->Project;
        if (P == No_Project)
          continue;
        Err_Vars::Error_Msg_Name_1 = P->Name;
        const bool Not_Aggr_Lib = P->Qualifier != Project_Qualifier::Aggregate_Library;
        // Two directories are shared only when both are set: a directory
        // that neither project has (as on a target without libraries) is
        // not one they share.
        const auto Same = [](Path_Name_Type A, Path_Name_Type B) { return A != No_Path && A == B; };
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
// Registration of sources

namespace {

const char *Kind_Image(Source_Kind K) {
  switch (K) {
  case Source_Kind::Spec:
    return "SPEC";
  case Source_Kind::Impl:
    return "IMPL";
  case Source_Kind::Sep:
    return "SEP";
  }
  return "";
}

// Records the tree no longer owns through its language lists (sources
// taken out of them, units of inherited exceptions): they stay valid for
// the rest of the run, as other records may still refer to them.
void Keep(void *Record) {
  static auto *Kept = new std::vector<void *>;
  Kept->push_back(Record);
}

bool Unit_Based(Language_Ptr L) {
  return L != No_Language_Index && L->Config.Kind == Language_Kind::Unit_Based;
}

} // namespace

void Override_Kind(Source_Id Source, Source_Kind Kind) {
  if (Source->Unit != No_Unit_Index && Is_Spec_Or_Body(Source->Kind)) {
    Source_Id &Slot = Source->Unit->File_Name(Source->Kind);
    if (Slot != No_Source) {
      if (Slot != Source)
        Slot->Unit = No_Unit_Index;
      Slot = No_Source;
    }
  }
  Source->Kind = Kind;
  if (High() && Source->File != No_File)
    Debug_Output("override kind for " + Str(Source->File) + " idx=" +
                 std::to_string(Source->Index) + " kind=" + Kind_Image(Kind));
  if (Source->Unit != No_Unit_Index)
    Source->Unit->File_Name(Kind == Source_Kind::Spec ? Source_Kind::Spec : Source_Kind::Impl) =
        Source;
}

void Remove_Source(Project_Tree_Ref Tree, Source_Id Id, Source_Id Replaced_By) {
  if (High()) {
    std::string Line = "removing source " + Str(Id->File);
    if (Id->Index != 0)
      Line += " at" + std::to_string(Id->Index);
    Direct_Line(Line);
  }
  if (Replaced_By != No_Source) {
    Id->Replaced_By = Replaced_By;
    Replaced_By->Declared_In_Interfaces = Id->Declared_In_Interfaces;
    if (Id->File != Replaced_By->File) {
      if (Tree->Replaced_Sources.Get(Id->File) == No_File)
        ++Tree->Replaced_Source_Number;
      Tree->Replaced_Sources.Set(Id->File, Replaced_By->File);
    }
  }
  Id->In_Interfaces = false;
  Id->Locally_Removed = true;
  if (Id->Language != No_Language_Index) {
    Source_Id *Link = &Id->Language->First_Source;
    while (*Link != No_Source && *Link != Id)
      Link = &(*Link)->Next_In_Lang;
    if (*Link == Id) {
      *Link = Id->Next_In_Lang;
      Id->Next_In_Lang = No_Source;
      Keep(Id);
    }
  }
}

void Add_Source(Source_Id &Id, Tree_Processing_Data &Data, Project_Id Project,
                Nat Source_Dir_Rank, Language_Ptr Lang_Id, Source_Kind Kind,
                File_Name_Type File_Name, File_Name_Type Display_File,
                Naming_Exception_Type Naming_Exception, Path_Information Path,
                Language_List Alternate_Languages, Name_Id Unit, Int Index, bool Locally_Removed,
                Source_Ptr Location) {
  Project_Tree_Ref Tree = Data.Tree;
  // Path, mapping and source info files hold one name a line.
  const std::string_view Shown = Namet::Name_Spelling(Display_File);
  if (Shown.find_first_of("\n\r") != std::string_view::npos ||
      Namet::Name_Spelling(File_Name).find_first_of("\n\r") != std::string_view::npos) {
    std::string Visible;
    for (char C : Shown)
      Visible += C == '\n' ? std::string("\\n") : C == '\r' ? std::string("\\r") : std::string(1, C);
    Set_Msg_String(Visible);
    Error(Data, "file name \"~\" holds a line feed or a carriage return and cannot be a source",
          Location, Project);
    return;
  }
  Source_Id Prev = No_Source;
  Unit_Index Prev_Unit = No_Unit_Index;
  bool Clash = false;
  const Source_Id Same_File_Name = Tree->Source_Files_HT.Get(File_Name);
  if (Unit != No_Name)
    Prev_Unit = Tree->Units_HT.Get(Unit);
  if (Prev_Unit != No_Unit_Index && Is_Spec_Or_Body(Kind) &&
      Prev_Unit->File_Name(Kind) != No_Source) {
    Prev = Prev_Unit->File_Name(Kind);
    Clash = true;
  } else {
    Prev = Same_File_Name;
    Clash = Prev != No_Source && Prev->Index == Index;
  }

  bool Add = true;
  Source_Id To_Replace = No_Source;
  auto Err = [&](std::string_view Msg) { Error(Data, Msg, Location, Project); };

  if (Locally_Removed) {
    if (Prev != No_Source && Is_Extending(Project, Prev->Project) &&
        Naming_Exception != Naming_Exception_Type::Inherited)
      To_Replace = Prev;
  } else if (Clash) {
    if (Project == Prev->Project) {
      if (Prev_Unit == No_Unit_Index) {
        if (Data.Flags.Allow_Duplicate_Basenames ||
            (Lang_Id != No_Language_Index && Lang_Id->Config.Compiler_Driver == Empty_File())) {
          Add = true;
        } else if (Prev->Source_Dir_Rank != Source_Dir_Rank) {
          Add = false;
        } else {
          Err_Vars::Error_Msg_File_1 = File_Name;
          Err("duplicate source file name {");
          Add = false;
        }
      } else if (Prev->Source_Dir_Rank != Source_Dir_Rank) {
        Add = false;
      } else if (Prev->Path.Name != Path.Name) {
        if (!Prev->Duplicate_Unit) {
          Err_Vars::Error_Msg_Name_1 = Unit;
          Err("\\duplicate unit %%");
          Prev->Duplicate_Unit = true;
        }
        Add = false;
      }
    } else if (Is_Extending(Project, Prev->Project)) {
      if (Naming_Exception != Naming_Exception_Type::Inherited)
        To_Replace = Prev;
    } else if (Prev_Unit != No_Unit_Index && Is_Spec_Or_Body(Kind) &&
               Prev_Unit->File_Name(Kind) != No_Source && !Prev->Locally_Removed &&
               Prev->Replaced_By == No_Source && !Data.In_Aggregate_Lib) {
      if (!Is_None(Path)) {
        Err_Vars::Error_Msg_Name_1 = Unit;
        Err("unit %% cannot belong to several projects");
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Err_Vars::Error_Msg_Name_2 = Path.Display_Name;
        Err("\\  project %%, %%");
        Err_Vars::Error_Msg_Name_1 = Prev->Project->Name;
        Err_Vars::Error_Msg_Name_2 = Prev->Path.Display_Name;
        Err("\\  project %%, %%");
      } else {
        Err_Vars::Error_Msg_Name_1 = Unit;
        Err_Vars::Error_Msg_Name_2 = Prev->Project->Name;
        Err("unit %% already belongs to project %%");
      }
      Add = false;
    } else if (!Prev->Locally_Removed && Prev->Replaced_By != No_Source &&
               !Data.Flags.Allow_Duplicate_Basenames && Unit_Based(Lang_Id) &&
               Unit_Based(Prev->Language) && !Data.In_Aggregate_Lib) {
      Err_Vars::Error_Msg_File_1 = File_Name;
      Err_Vars::Error_Msg_File_2 = Prev->Project->Name;
      Err("{ is already a source of project {");
    }
  }
  if (!Add)
    return;

  auto *Src = new Source_Data;
  if (High()) {
    std::string Line = "adding source File: " + Str(Display_File);
    if (Index != 0)
      Line += " at" + std::to_string(Index);
    if (Unit_Based(Lang_Id))
      Line += std::string(" Unit: ") + Str(Unit) + " Kind: " + Kind_Image(Kind);
    Direct_Line(Line);
  }
  Src->Project = Project;
  Src->Location = Location;
  Src->Source_Dir_Rank = Source_Dir_Rank;
  Src->Language = Lang_Id;
  Src->Kind = Kind;
  Src->Alternate_Languages = Alternate_Languages;
  Src->Locally_Removed = Locally_Removed;
  Src->Index = Index;
  Src->File = File_Name;
  Src->Display_File = Display_File;
  if (Lang_Id != No_Language_Index) {
    Src->Object = Object_Name(File_Name, Lang_Id->Config.Object_File_Suffix);
    Src->Dep_Name = Dependency_Name(File_Name, Lang_Id->Config.Dependency_Kind);
  }
  Src->Naming_Exception = Naming_Exception;
  Src->Switches = Switches_Name(File_Name);

  if (Unit != No_Name) {
    Unit_Index U = Prev_Unit;
    if (U == No_Unit_Index) {
      U = new Unit_Data;
      U->Name = Unit;
      if (Naming_Exception != Naming_Exception_Type::Inherited)
        Tree->Units_HT.Set(Unit, U);
      else
        Keep(U);
    }
    Src->Unit = U;
    if (Naming_Exception != Naming_Exception_Type::Inherited && !Locally_Removed)
      Override_Kind(Src, Kind);
  }
  if (!Is_None(Path)) {
    Src->Path = Path;
    Tree->Source_Paths_HT.Set(Path.Name, Src);
  }
  Src->Next_With_File_Name = Same_File_Name;
  Tree->Source_Files_HT.Set(File_Name, Src);
  if (Index != 0)
    Project->Has_Multi_Unit_Sources = true;
  if (Lang_Id != No_Language_Index) {
    Src->Next_In_Lang = Lang_Id->First_Source;
    Lang_Id->First_Source = Src;
  } else {
    Keep(Src);
  }
  if (To_Replace != No_Source)
    Remove_Source(Tree, To_Replace, Src);
  if (Tree->Replaced_Source_Number > 0 && Tree->Replaced_Sources.Get(File_Name) != No_File) {
    Tree->Replaced_Sources.Remove(File_Name);
    --Tree->Replaced_Source_Number;
  }
  Id = Src;
}

// ---------------------------------------------------------------------------
// Languages, units and kinds of source files


void Compute_Unit_Name(File_Name_Type File_Name, const Lang_Naming_Data &Naming,
                       Source_Kind &Kind, Name_Id &Unit, Project_Processing_Data &Project) {
  const std::string_view Filename = Namet::Name_Spelling(File_Name);
  const Int Last_Pos = static_cast<Int>(Filename.size()) - 1;
  Int Last = Last_Pos;
  Unit = No_Name;
  Kind = Source_Kind::Spec;
  if (Naming.Separate_Suffix == No_File || Naming.Body_Suffix == No_File ||
      Naming.Spec_Suffix == No_File)
    return;
  if (Naming.Dot_Replacement == No_File) {
    Debug_Output("no dot_replacement specified");
    return;
  }
  const Int Sep_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Separate_Suffix));
  const Int Body_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Body_Suffix));
  const Int Spec_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Spec_Suffix));
  if (Naming.Separate_Suffix != Naming.Body_Suffix &&
      Suffix_Matches(Filename, Naming.Separate_Suffix)) {
    Last = Last_Pos - Sep_Len;
    Kind = Source_Kind::Sep;
  }
  if (Last_Pos - Body_Len <= Last && Suffix_Matches(Filename, Naming.Body_Suffix)) {
    Last = std::min(Last, Last_Pos - Body_Len);
    Kind = Source_Kind::Impl;
  }
  if (Last_Pos - Spec_Len <= Last && Suffix_Matches(Filename, Naming.Spec_Suffix)) {
    Last = std::min(Last, Last_Pos - Spec_Len);
    Kind = Source_Kind::Spec;
  }
  if (Last == Last_Pos) {
    Debug_Output("no matching suffix");
    return;
  }
  const std::string_view Stem = Filename.substr(0, static_cast<size_t>(Last + 1));

  if (Osint::File_Names_Case_Sensitive) {
    bool Bad = false;
    if (Naming.Casing == Casing::Casing_Type::All_Lower_Case)
      Bad = std::any_of(Stem.begin(), Stem.end(), [](char C) { return Is_Upper(C); });
    else if (Naming.Casing == Casing::Casing_Type::All_Upper_Case)
      Bad = std::any_of(Stem.begin(), Stem.end(), [](char C) { return Is_Lower(C); });
    if (Bad) {
      Debug_Output("invalid casing");
      return;
    }
  }

  const std::string_view Dot = Namet::Name_Spelling(Naming.Dot_Replacement);
  std::string Name;
  if (Dot != ".") {
    if (Stem.find('.') != std::string_view::npos) {
      Debug_Output("invalid name, contains dot");
      return;
    }
    Name = Replaced(Stem, Dot, '.');
  } else {
    Name = Lower(Stem);
  }

  if (Name.size() >= 3 && Is_Standard_Zorv_Naming(Naming) &&
      (Name[0] == 'a' || Name[0] == 'g' || Name[0] == 'i' || Name[0] == 's')) {
    if (Name[1] == '_' && Name[2] == '_') {
      Name[1] = '.';
      Name.erase(2, 1);
    } else if (Name[1] == '~') {
      Name[1] = '.';
    }
  }

  Check_Unit_Name(Name, Unit);

  if (Unit != No_Name && !Project.Unit_Exceptions.Is_Empty()) {
    const Unit_Exception Exc = Project.Unit_Exceptions.Get(Unit);
    const File_Name_Type Masking = Kind == Source_Kind::Spec ? Exc.Spec : Exc.Impl;
    if (Masking != No_File && Masking != File_Name) {
      if (High())
        Direct_Line("   \"" + std::string(Filename) + "\" contains the " +
                    (Kind == Source_Kind::Spec ? "spec of a unit found in \""
                                               : "body of a unit found in \"") +
                    Str(Masking) + "\" (ignored)");
      Unit = No_Name;
    }
  }
  if (Unit != No_Name && High())
    Debug_Output(Kind == Source_Kind::Spec   ? "spec of"
                 : Kind == Source_Kind::Impl ? "body of"
                                             : "sep of",
                 Unit);
}

void Check_File_Naming_Schemes(Project_Processing_Data &Project, File_Name_Type File_Name,
                               Language_List &Alternate_Languages, Language_Ptr &Language,
                               Name_Id &Display_Language_Name, Name_Id &Unit,
                               Language_Kind &Lang_Kind, Source_Kind &Kind) {
  Language = No_Language_Index;
  Alternate_Languages = nullptr;
  Display_Language_Name = No_Name;
  Unit = No_Name;
  Lang_Kind = Language_Kind::File_Based;
  Kind = Source_Kind::Spec;
  bool Header_File = false;
  const std::string_view Filename = Namet::Name_Spelling(File_Name);

  for (Language_Ptr Tmp_Lang = Project.Project->Languages; Tmp_Lang != No_Language_Index;
       Tmp_Lang = Tmp_Lang->Next) {
    if (High())
      Debug_Output("testing language " + Str(Tmp_Lang->Name) +
                   " Header_File=" + (Header_File ? "TRUE" : "FALSE"));
    Display_Language_Name = Tmp_Lang->Display_Name;
    Lang_Kind = Tmp_Lang->Config.Kind;
    const Lang_Naming_Data &Naming = Tmp_Lang->Config.Naming_Data;
    if (Lang_Kind == Language_Kind::File_Based) {
      if (!Header_File && Suffix_Matches(Filename, Naming.Body_Suffix)) {
        Unit = No_Name;
        Kind = Source_Kind::Impl;
        Language = Tmp_Lang;
        Debug_Output("implementation of language ", Display_Language_Name);
      } else if (Suffix_Matches(Filename, Naming.Spec_Suffix)) {
        Debug_Output("header of language ", Display_Language_Name);
        if (Header_File) {
          Alternate_Languages = new Language_List_Element{Tmp_Lang, Alternate_Languages};
        } else {
          Header_File = true;
          Kind = Source_Kind::Spec;
          Unit = No_Name;
          Language = Tmp_Lang;
        }
      }
      if (Kind == Source_Kind::Impl)
        break;
    } else if (!Header_File) {
      Compute_Unit_Name(File_Name, Naming, Kind, Unit, Project);
      if (Unit != No_Name) {
        Language = Tmp_Lang;
        break;
      }
    }
  }
  if (Language == No_Language_Index)
    Debug_Output("not a source of any language");
}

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
    if (Line.empty() || (Line.size() >= 2 && Line[0] == '-' && Line[1] == '-'))
      continue;
    Action(Line, Line_Number);
  }
  Util::Close(File);
  return true;
}

bool Has_Directory_Separator(std::string_view S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return Osint::Is_Directory_Separator(C); });
}

} // namespace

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
  Err_Vars::Error_Msg_Warn = Data.Flags.When_No_Sources == Error_Warning::Warning;
  Error(Data,
        std::string(Continuation ? "\\" : "") + "<there are no " + std::string(Lang_Name) +
            " sources in this project",
        Location, Project);
}

namespace {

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
        if (X == P)
          S->Suppressed = true;
        if (High())
          Direct_Line("removing file " + Str(Excluded.File) + " " + Str(X->Name));
        Project.Excluded.Remove(S->File);
      }
  }
  std::vector<File_Found> Not_Found;
  Project.Excluded.Iterate([&](File_Name_Type, const File_Found &E) {
    if (!E.Found)
      Not_Found.push_back(E);
  });
  for (const File_Found &E : Not_Found) {
    const bool Imported = Find_Source(Data.Tree, P, true, false, E.File, 0) != No_Source;
    std::string Msg;
    if (E.Excl_File != No_File)
      Msg = "in " + Str(E.Excl_File) + ":" + No_Space_Img(E.Excl_Line) + ": ";
    Msg += Imported ? "cannot remove a source from an imported project: {" : "unknown file {";
    Err_Vars::Error_Msg_File_1 = E.File;
    Error(Data, Msg, E.Location, P);
  }
}

void Check_Missing_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  const Project_Id P = Project.Project;
  if (P->Externally_Built || P->Extends != No_Project)
    return;
  bool Continuation = false;
  for (Language_Ptr L = P->Languages; L != No_Language_Index; L = L->Next) {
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
    Project.Source_Names.Set(S->File, {S->File, S->Location, S, false, false});
    if (S->Unit != No_Unit_Index) {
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
  Name_Location NL = Project.Source_Names.Get(Name);
  if (NL == No_Name_Location) {
    Project.Source_Names.Set(Name, {Name, Location, No_Source, true, false});
  } else {
    NL.Listed = true;
    Project.Source_Names.Set(Name, NL);
  }
}

} // namespace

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
    if (Name_Loc.Source != No_Source && Name_Loc.Source->Source_Dir_Rank == Source_Dir_Rank) {
      Err_Vars::Error_Msg_File_1 = File_Name;
      Error(Data, "{ is found in several source directories", Name_Loc.Location, Project.Project);
    }
  } else {
    Name_Loc.Found = true;
    Project.Source_Names.Set(File_Name, Name_Loc);
    if (Name_Loc.Source == No_Source) {
      Check_Name = true;
    } else {
      const Source_Id S = Name_Loc.Source;
      S->Path = {Path, Display_Path};
      Data.Tree->Source_Paths_HT.Set(Path, S);
      if (S->Unit != No_Unit_Index && S->Kind == Source_Kind::Impl) {
        const Types::Source_File_Index Src = Sinput::P::Load_Project_File(Str(Display_Path));
        if (Sinput::P::Source_File_Is_Subunit(Src))
          Override_Kind(S, Source_Kind::Sep);
      }
      if (S->Naming_Exception == Naming_Exception_Type::Inherited) {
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
      if (Data.Flags.Error_On_Unknown_Language && Name_Loc.Found) {
        Err_Vars::Error_Msg_File_1 = File_Name;
        Error(Data, "language unknown for {", Name_Loc.Location, Project.Project);
      }
    } else {
      Source_Id Source = No_Source;
      Add_Source(Source, Data, Project.Project, Source_Dir_Rank, Language, Kind, File_Name,
                 Display_File_Name, Naming_Exception_Type::No, {Path, Display_Path},
                 Alternate_Languages, Unit, 0, Locally_Removed, No_Location);
      if (Source == No_Source)
        Free_List(Alternate_Languages);
      if (Name_Loc.Found && Name_Loc.Source == No_Source) {
        Name_Loc.Source = Source;
        Project.Source_Names.Set(File_Name, Name_Loc);
      }
    }
  }
  if (High())
    Debug_Decrease_Indent();
}

void Search_Directories(Project_Processing_Data &Project, Tree_Processing_Data &Data,
                        bool For_All_Sources) {
  const Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Project_Id P = Project.Project;
  Debug_Increase_Indent("looking for sources of", P->Name);
  Number_List_Index Rank_Id = P->Source_Dir_Ranks;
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
    auto Take = [&](std::string_view Entry, unsigned char Type) {
      if (Entry == "." || Entry == "..")
        return;
      // Only regular files are sources: not a directory, a device or a
      // pipe named like one.
      bool Regular;
      if (Type == DT_REG)
        Regular = true;
      else if (Type == DT_LNK || Type == DT_UNKNOWN)
        Regular = Os::Is_Regular_File((Display_Dir + std::string(Entry)).c_str());
      else
        Regular = false;
      if (!Regular) {
        if (High())
          Debug_Output("ignore " + std::string(Entry));
        return;
      }
      const File_Name_Type Display_File_Name = N(Entry);
      const File_Name_Type File_Name = Canonical_Case_File_Name(Display_File_Name);
      std::string Path_Text;
      if (Opt::Follow_Links_For_Files)
        Path_Text = Os::Normalize_Pathname(Entry, Dir, true);
      else
        Path_Text = Dir + std::string(Entry);
      Osint::Canonical_Case_File_Name(Path_Text);
      const Path_Name_Type Path = N(Path_Text);

      bool Locally_Removed = false;
      if (!Project.Excluded.Is_Empty()) {
        File_Found Excluded = Project.Excluded.Get(File_Name);
        if (Excluded.File != No_File && !Excluded.Found) {
          Excluded.Found = true;
          Project.Excluded.Set(File_Name, Excluded);
          Debug_Output("excluded source ", Display_File_Name);
          Locally_Removed = true;
        }
      }
      const Path_Name_Type Display_Path =
          Path_Text.size() == Display_Dir.size() + Entry.size() &&
                  Path_Text.compare(0, Display_Dir.size(), Display_Dir) == 0 &&
                  Path_Text.compare(Display_Dir.size(), Entry.size(), Entry) == 0
              ? Path
              : N(Display_Dir + std::string(Entry));
      Check_File(Project, Data, Rank, Path, Display_Path, File_Name, Display_File_Name,
                 Locally_Removed, For_All_Sources);
    };
    const auto Cached = Listing_Cache_On ? Listing_Cache.find(N(Display_Dir))
                                         : Listing_Cache.end();
    if (Cached != Listing_Cache.end()) {
      for (const Listed_Entry &E : Cached->second)
        Take(E.Name, E.Type);
    } else if (DIR *D = ::opendir(Display_Dir.c_str()); D != nullptr) {
      while (struct dirent *E = ::readdir(D))
        Take(E->d_name, E->d_type);
      ::closedir(D);
    }
    if (High())
      Debug_Decrease_Indent();
  }
  Debug_Decrease_Indent("end looking for sources.");
}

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
    if (Sources.Values == Nil_String) {
      Free_List(P->Languages);
      P->Languages = No_Language_Index;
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
      Project.Source_Names.Set(S->File, No_Name_Location);
      Remove_Source(Data.Tree, S, No_Source);
      if (S->Naming_Exception == Naming_Exception_Type::Yes) {
        Err_Vars::Error_Msg_Name_1 = S->File;
        Error(Data, "? unknown source file %%", NL.Location, P);
      }
    }
  }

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
      Remove_Source(Data.Tree, S, No_Source);
    }
  }

  if (Has_Explicit_Sources) {
    bool First_Error = true;
    Project.Source_Names.Iterate([&](File_Name_Type, const Name_Location &NL) {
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
  std::unordered_map<File_Name_Type, Source_Id> Object_File_Names;
  auto Check_Object = [&](Source_Id Src) {
    const auto Found = Object_File_Names.find(Src->Object);
    const Source_Id Other = Found == Object_File_Names.end() ? No_Source : Found->second;
    if (Other != No_Source && Other->Replaced_By == No_Source && Other->Path != Src->Path &&
        Other->Index == 0 && Src->Index == 0 && Is_Extending(Src->Project, Other->Project)) {
      Err_Vars::Error_Msg_File_1 = Src->File;
      Err_Vars::Error_Msg_File_2 = Other->File;
      Error(Data, "\\{ and { have the same object file name", No_Location, Project);
      return;
    }
    Object_File_Names[Src->Object] = Src;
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
        if (Other_Part(Src) == No_Source)
          Check_Object(Src);
      } else if (Src->Kind == Source_Kind::Impl) {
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
      throw Types::Unrecoverable_Error();
    }
    auto *Src = new Source_Data;
    Src->Project = Project;
    Src->Language = Lang;
    Src->Kind = Info->Kind;
    Src->Index = Info->Index;
    Src->Path = {Info->Path_Name, Info->Display_Path_Name};
    Src->File = N(Os::Base_Name_Of(Str(Info->Path_Name)));
    Src->Next_With_File_Name = Tree->Source_Files_HT.Get(Src->File);
    Tree->Source_Files_HT.Set(Src->File, Src);
    Src->Display_File = N(Os::Base_Name_Of(Str(Info->Display_Path_Name)));
    Src->Dep_Name = Dependency_Name(Src->File, Lang->Config.Dependency_Kind);
    Src->Object = Object_Name(Src->File, Lang->Config.Object_File_Suffix);
    Src->Switches = Switches_Name(Src->File);
    Src->Naming_Exception = Info->Naming_Exception;
    if (Src->Kind != Source_Kind::Sep && Info->Unit_Name != No_Name) {
      Unit_Index U = Tree->Units_HT.Get(Info->Unit_Name);
      if (U == No_Unit_Index) {
        U = new Unit_Data;
        U->Name = Info->Unit_Name;
        Tree->Units_HT.Set(U->Name, U);
      }
      Src->Unit = U;
      Override_Kind(Src, Src->Kind);
    }
    if (Src->Index != 0)
      Project->Has_Multi_Unit_Sources = true;
    Src->Next_In_Lang = Lang->First_Source;
    Lang->First_Source = Src;
  }
}

} // namespace

void Look_For_Sources(Project_Processing_Data &Project, Tree_Processing_Data &Data) {
  const Project_Id P = Project.Project;
  if (Data.Tree->Source_Info_File_Exists) {
    Get_Sources_From_Source_Info(P, Data);
    return;
  }
  if (P->Source_Dirs == Nil_String)
    return;
  Find_Excluded_Sources(Project, Data);
  if (P->Languages == No_Language_Index)
    return;
  Load_Naming_Exceptions(Project, Data);
  Find_Sources(Project, Data);
  Mark_Excluded_Sources(Project, Data);
  Check_Object_Files(P, Data);
  Check_Missing_Sources(Project, Data);
}

// ---------------------------------------------------------------------------
// Interfaces and stand-alone libraries

namespace {

// The projects of the extension chain of Project, itself first.
std::vector<Project_Id> Chain_Of(Project_Id Project) {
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
  const bool All = Root->Qualifier == Project_Qualifier::Aggregate_Library;
  for (Source_Iterator It = For_Each_Source(Data.Tree, All ? No_Project : P);
       Element(It) != No_Source; Next(It)) {
    const Source_Id S = Element(It);
    if (!All && S->Project != P)
      continue;
    if (Action(S))
      return true;
  }
  return false;
}

void Prepend(Shared_Project_Tree_Data *Shared, String_List_Id &List, Name_Id Value,
             Name_Id Display) {
  Shared->String_Elements.Append({Value, 0, Display, No_Location, false, List});
  List = Shared->String_Elements.Last();
}

} // namespace

void Check_Interfaces(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Interfaces = Attribute(Project, "interfaces", Shared);
  const Variable_Value Library_Interface = Attribute(Project, "library_interface", Shared);
  const std::vector<Project_Id> Chain = Chain_Of(Project);
  String_List_Id Interface_ALIs = Nil_String;
  String_List_Id Other_Interfaces = Nil_String;

  auto Clear_Interfaces = [&] {
    for (Project_Id P : Chain)
      For_Sources_Of(Project, P, Data, [](Source_Id S) {
        S->In_Interfaces = false;
        return false;
      });
  };
  // The first source of the chain for which Match holds.
  auto Search = [&](auto &&Match) {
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
      const String_Element Elem = Shared->String_Elements[Id];
      const File_Name_Type Name = Canonical_Case_File_Name(Elem.Value);
      const Source_Id Source = Search([&](Source_Id S) { return S->File == Name; });
      if (Source == No_Source) {
        Err_Vars::Error_Msg_File_1 = Elem.Value;
        Err_Vars::Error_Msg_Name_1 = Project->Name;
        Error(Data, "{ cannot be an interface of project %% as it is not one of its sources",
              Elem.Location, Project);
        continue;
      }
      if (Source->Locally_Removed)
        continue;
      Mark(Source);
      Source_Id Taken = Source;
      if (Unit_Based(Source->Language)) {
        if (Source->Kind == Source_Kind::Spec && Other_Part(Source) != No_Source)
          Taken = Other_Part(Source);
        Prepend(Shared, Interface_ALIs, Taken->Dep_Name, Taken->Dep_Name);
      } else {
        Prepend(Shared, Other_Interfaces, Source->File, Source->Display_File);
      }
      Debug_Output("interface: ", Taken->Path.Name);
    }
    Project->Interfaces_Defined = true;
    Project->Lib_Interface_ALIs = Interface_ALIs;
    Project->Other_Interfaces = Other_Interfaces;
  } else if (Project->Library && Declared(Library_Interface)) {
    Clear_Interfaces();
    for (String_List_Id Id = Library_Interface.Values; Id != Nil_String;
         Id = Shared->String_Elements[Id].Next) {
      const String_Element Elem = Shared->String_Elements[Id];
      const Name_Id Name = N(Lower(Str(Elem.Value)));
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
      Project->Interfaces_Defined = true;
      Debug_Output("interface: ", Source->Path.Name);
      Source_Id Taken = Source;
      if (Source->Kind == Source_Kind::Spec && Other_Part(Source) != No_Source)
        Taken = Other_Part(Source);
      Prepend(Shared, Interface_ALIs, Taken->Dep_Name, Taken->Dep_Name);
    }
    Project->Lib_Interface_ALIs = Interface_ALIs;
  } else if (Project->Extends != No_Project && Project->Extends->Interfaces_Defined) {
    Project->Interfaces_Defined = true;
    For_Sources_Of(Project, Project, Data, [](Source_Id S) {
      if (!S->Declared_In_Interfaces)
        S->In_Interfaces = false;
      return false;
    });
    Project->Lib_Interface_ALIs = Project->Extends->Lib_Interface_ALIs;
  }
}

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

  if (Project->Lib_Interface_ALIs == Nil_String) {
    if (Declared(Lib_Standalone) && Str(Lib_Standalone.Value) != "no")
      Err("Library_Standalone valid only if library has Ada interfaces", Lib_Standalone.Location);
    return;
  }
  if (Project->Standalone_Library == Standalone::No)
    Project->Standalone_Library = Standalone::Standard;

  const std::string Name = Str(Project->Library_Name);
  bool Good = !Name.empty() && Is_Letter(Name[0]);
  for (size_t I = 1; Good && I < Name.size(); ++I) {
    if (Name[I] == '_')
      Good = Name[I - 1] != '_' && I + 1 < Name.size();
    else
      Good = Is_Alnum(Name[I]);
  }
  if (!Good) {
    Err("Incorrect library name for a Stand-Alone Library", Lib_Name.Location);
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
      Project->Standalone_Library = Standalone::No;
      Err("wrong value for Library_Standalone when Library_Interface defined",
          Lib_Standalone.Location);
    } else {
      Err("invalid value for attribute Library_Standalone", Lib_Standalone.Location);
    }
  }

  if (!Declared(Lib_Auto_Init)) {
    Project->Lib_Auto_Init = Auto_Init_Supported;
  } else {
    const std::string T = Lower(Str(Lib_Auto_Init.Value));
    if (T == "false")
      Project->Lib_Auto_Init = false;
    else if (T == "true") {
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
    if (!Dir_Exists) {
      Err_Vars::Error_Msg_File_1 = Project->Library_Src_Dir.Display_Name;
      Err("Directory { does not exist", Loc);
    } else if (Project->Library_Src_Dir == Project->Object_Directory) {
      Err("directory to copy interfaces cannot be the object directory", Loc);
      Project->Library_Src_Dir = No_Path_Information;
    } else if (Own_Source_Dir(Project, Project->Library_Src_Dir.Name, Shared) != Nil_String) {
      Err("directory to copy interfaces cannot be one of the source directories", Loc);
      Project->Library_Src_Dir = No_Path_Information;
    } else {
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

  Symbol_Record &Symbols = Project->Symbol_Data;
  if (Declared(Lib_Symbol_Policy)) {
    const std::string T = Lower(Str(Lib_Symbol_Policy.Value));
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
    if (Symbols.Symbol_Policy == Policy::Restricted)
      Err("Library_Symbol_File needs to be defined when symbol policy is Restricted",
          Lib_Symbol_Policy.Location);
  } else {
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
    if (Symbols.Symbol_Policy == Policy::Compliant || Symbols.Symbol_Policy == Policy::Controlled)
      Err("a reference symbol file needs to be defined", Lib_Symbol_Policy.Location);
  } else {
    Symbols.Reference = Lib_Ref_Symbol_File.Value;
    const std::string T = Str(Lib_Ref_Symbol_File.Value);
    if (T.empty()) {
      Err("reference symbol file name cannot be an empty string", Lib_Ref_Symbol_File.Location);
    } else {
      if (!Os::Is_Absolute_Path(T))
        Symbols.Reference = N(Str(Project->Directory.Name) + T);
      if (!Os::Is_Regular_File(Str(Symbols.Reference).c_str())) {
        Err_Vars::Error_Msg_File_1 = Lib_Ref_Symbol_File.Value;
        Err_Vars::Error_Msg_Warn = Symbols.Symbol_Policy != Policy::Controlled &&
                                   Symbols.Symbol_Policy != Policy::Direct;
        Err("<library reference symbol file { does not exist", Lib_Ref_Symbol_File.Location);
        if (Symbols.Symbol_Policy == Policy::Compliant)
          Symbols.Symbol_Policy = Policy::Autonomous;
      }
      if (Symbols.Symbol_File != No_Path && !Str(Symbols.Symbol_File).empty()) {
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
    switch (Project->Qualifier) {
    case Project_Qualifier::Aggregate:
    case Project_Qualifier::Aggregate_Library:
      break;
    default:
      Get_Directories(Project, Data);
      Check_Programming_Languages(Project, Data);
      if (High())
        Show_Source_Dirs(Project, Shared_Of(Data));
      if (Project->Qualifier == Project_Qualifier::Abstract_Project)
        Check_Abstract_Project(Project, Data);
      break;
    }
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
    if (Project->Qualifier == Project_Qualifier::Aggregate_Library &&
        Project->Object_Directory.Name == No_Path && Project->Object_Directory.Display_Name == No_Path)
      Project->Object_Directory = Project->Directory;
  }
  Check_Configuration(Project, Data);
  if (Project->Qualifier != Project_Qualifier::Aggregate) {
    Check_Library_Attributes(Project, Data);
    Check_Package_Naming(Project, Data);
    if (Project->Qualifier != Project_Qualifier::Aggregate_Library)
      Look_For_Sources(Prj_Data, Data);
    Check_Interfaces(Project, Data);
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
  Lib_Data_Table.Init();
  Listing_Cache.clear();
  Listing_Cache_On = true;

  struct Visit {
    Project_Id Project;
    Project_Tree_Ref Tree;
    bool In_Aggregate_Lib;
  };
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
      Data.Tree = V.Tree;
      Data.In_Aggregate_Lib = V.In_Aggregate_Lib;
      Check(V.Project, V.In_Aggregate_Lib, Data, Pass);
      if (Pass == 2 && High())
        Debug_Decrease_Indent("done Processing_Naming_Scheme");
    }
  Free(Data);
  Listing_Cache_On = false;
  Listing_Cache.clear();

  // An extended project's first language takes the configuration of the
  // language of that name in the last project of its extension chain.
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Project_Id P = L->Project;
    if (P->Extended_By == No_Project || P->Languages == No_Language_Index)
      continue;
    Project_Id X = P;
    while (X->Extended_By != No_Project)
      X = X->Extended_By;
    const Language_Ptr Lang = P->Languages;
    Language_Ptr Found = No_Language_Index;
    for (Project_Id Y = X; Y != No_Project && Found == No_Language_Index; Y = Y->Extends)
      Found = Get_Language_From_Name(Y, Str(Lang->Name));
    if (Found != No_Language_Index && Found != Lang)
      Lang->Config = Found->Config;
  }
}

} // namespace Prj::Nmsc
