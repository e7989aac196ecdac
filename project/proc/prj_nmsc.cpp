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
  Namet::Name_Len = 0;
  Namet::Add_Str_To_Name_Buffer(Out);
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
  if (High()) {
    Debug_Indent();
    Output::Set_Standard_Error();
    Output::Write_Line("Locate_Directory (\"" + The_Name + "\", in \"" + Parent + "\")");
    Output::Set_Standard_Output();
  }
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
        if (!Is_Dir)
          continue;
        if (!Ignore.empty()) {
          const std::string Simple = Canonical(Entry);
          if (std::find(Ignore.begin(), Ignore.end(), Simple) != Ignore.end())
            continue;
        }
        Children.push_back(Path_Information{N(Canonical(Sub)), N(Sub)});
      }
      ::closedir(D);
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
      if (High()) {
        Debug_Indent();
        Output::Set_Standard_Error();
        Output::Write_Line("file_pattern=" + Glob + " dir_pattern=" +
                           Pattern.substr(0, static_cast<size_t>(Pattern_End + 1)));
        Output::Set_Standard_Output();
      }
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
        if (Not_Aggr_Lib && Project->Library_ALI_Dir.Name == P->Object_Directory.Name)
          Err("aggregate library 'A'L'I directory cannot be shared with object directory of "
              "aggregated project %%",
              Loc);
        else if (Project->Library_ALI_Dir.Name == P->Library_Dir.Name)
          Err("aggregate library 'A'L'I directory cannot be shared with library directory of "
              "aggregated project %%",
              Loc);
        else if (Not_Aggr_Lib && Project->Library_Dir.Name == P->Object_Directory.Name)
          Err("aggregate library directory cannot be shared with object directory of aggregated "
              "project %%",
              Loc);
        else if (Project->Library_Dir.Name == P->Library_Dir.Name)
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
  Source_Id Prev = No_Source;
  Unit_Index Prev_Unit = No_Unit_Index;
  bool Clash = false;
  if (Unit != No_Name)
    Prev_Unit = Tree->Units_HT.Get(Unit);
  if (Prev_Unit != No_Unit_Index && Is_Spec_Or_Body(Kind) &&
      Prev_Unit->File_Name(Kind) != No_Source) {
    Prev = Prev_Unit->File_Name(Kind);
    Clash = true;
  } else {
    Prev = Tree->Source_Files_HT.Get(File_Name);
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
    Unit_Index U = Tree->Units_HT.Get(Unit);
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
  Src->Next_With_File_Name = Tree->Source_Files_HT.Get(File_Name);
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

} // namespace Prj::Nmsc
