// The configuration attributes of a project and of its packages, read into
// the configuration of the project and of its languages.

#include "project/proc/prj_nmsc_internal.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "build/lib/mlib_tgt.hpp"
#include "core/opt.hpp"
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Configuration attributes

namespace {

// Boolean text in any letter case, blanks around ignored.
bool Boolean_Value(Name_Id Value, bool &Result) {
  // Surrounding blanks and letter case go before the comparison, so " TRUE " reads as true. For
  // any other text the function returns false and leaves Result as it was, so a caller may read
  // Result only after a true return.
  const std::string T = Trimmed_Lower(Str(Value));
  if (T == "true")
    Result = true;
  else if (T == "false")
    Result = false;
  else
    return false;
  return true;
}

// One pass over the declarations of one project. Run drives it: project-level attributes first,
// then the packages, then the defaults and the checks on each language. The walkers
// For_Each_Declared_Attribute and For_Each_Language_Element pick the declarations that count and
// hand them to handlers, which compare names with lower-case literals and pass over a name they do
// not know without a message.
struct Config_Checker {
  Project_Id Project;
  Tree_Processing_Data &Data;
  Shared_Project_Tree_Data *Shared;
  // Dot_Replacement, Casing and Separate_Suffix are declared once for the project but belong to a
  // language. Process_Naming parks them here, and Run hands them on once all the packages have
  // been read.
  File_Name_Type Dot_Replacement = No_File;
  Casing::Casing_Type Casing = Casing::Casing_Type::All_Lower_Case;
  // No_File means that no separate suffix was declared; the one derived from the body suffix then
  // stays in force.
  File_Name_Type Separate_Suffix = No_File;
  // The language an array element applies to. For_Each_Language_Element sets it before each call
  // of its action, and its value has no meaning outside such a call.
  Language_Ptr Lang_Index = No_Language_Index;

  void Err(std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); }
  void Invalid(const Variable_Value &V, std::string_view Attr) {
    Err("invalid value \"" + Str(V.Value) + "\" for " + std::string(Attr), V.Location);
  }
  // Adds to what Into already holds, so two attributes that feed the same list accumulate.
  void Append(Name_List_Index &Into, const Variable_Value &V, bool Lower_Case = false) {
    Util::Put(Into, V.Values, Data.Tree, Lower_Case);
  }
  // For attributes where an empty list is acceptable and means no change to Into.
  void Append_Not_Empty(Name_List_Index &Into, const Variable_Value &V) {
    if (V.Values != Nil_String)
      Append(Into, V);
  }
  // The report does not end the processing: Append still runs, with the empty list, and the caller
  // goes on to the next attribute.
  void Append_Or_Report(Name_List_Index &Into, const Variable_Value &V, std::string_view Msg) {
    if (V.Values == Nil_String)
      Err(Msg, V.Location);
    Append(Into, V);
  }
  // B has a value only when Boolean_Value returns true. On invalid text the field keeps what it
  // held, and the message quotes the text.
  void Boolean(bool &Field, const Variable_Value &V, std::string_view Attr) {
    bool B;
    if (Boolean_Value(V.Value, B))
      Field = B;
    else
      Invalid(V, Attr);
  }

  // Takes attributes declared directly in the project, outside any package. Single values replace
  // the field, while list values are added to it. The chain has no final else, so other
  // attributes, such as those for directories, pass through here without effect.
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
      // Process_Linker later fills Shared_Lib_Driver from the linker driver only if it is still
      // No_File, so the value stored here wins over that one.
      C.Shared_Lib_Driver = V.Value;
      Err("?Library_'R'U'Z is an obsolescent attribute, use Linker''Driver instead", V.Location);
    } else if (A == "archive_suffix") {
      C.Archive_Suffix = V.Value;
    } else if (A == "linker_executable_option") {
      Append_Or_Report(C.Linker_Executable_Option, V, "linker executable option cannot be null");
    } else if (A == "linker_lib_dir_option") {
      // An empty option is reported and then stored all the same; the error does not end the
      // branch. The library name option and the run path origin below work the same way.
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
      // S needs no initial value: each branch below either sets it or returns before it is read.
      Library_Support S;
      if (T == "none")
        S = Library_Support::None;
      else if (T == "static_only")
        S = Library_Support::Static_Only;
      else if (T == "full")
        S = Library_Support::Full;
      else {
        // Returning here keeps the earlier Lib_Support. For valid text the smaller of the declared
        // and the target's support is taken, which relies on the enumerators running from least to
        // most: "full" on a target limited to static libraries gives Static_Only.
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
    // Eight characters is the shortest text that can match: the five of "ZORV " and at least three
    // for a form like "6.3". Anything else leaves the checksum options alone.
    if (Version.size() < 8 || Version.substr(0, 5) != "ZORV ")
      return;
    const std::string_view Rest = Version.substr(5);
    unsigned Major = 0, Minor = 0;
    // from_chars stops at the first character that is not a digit, and that one must be the dot.
    // The test for the end of the text comes before the read of *P1, which would otherwise go past
    // the end for "ZORV 12345".
    auto [P1, E1] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), Major);
    if (E1 != std::errc() || P1 == Rest.data() || P1 == Rest.data() + Rest.size() || *P1 != '.')
      return;
    const char *Minor_Start = P1 + 1;
    // Text after the minor number is accepted, as P2 is compared with the start and not with the
    // end. A leading zero has no weight, so "03" gives 3.
    auto [P2, E2] = std::from_chars(Minor_Start, Rest.data() + Rest.size(), Minor);
    if (E2 != std::errc() || P2 == Minor_Start)
      return;
    // The minor number as released: "5.03" is 5.3, "6.3" is 6.3.
    if (!(Major < 6 || (Major == 6 && Minor <= 3)))
      return;
    // The tests narrow step by step, and each version sets the options of its own step and of
    // those before it. 6.10 sets nothing, as 10 is above 3; 6.1 sets this option alone; 5.03 also
    // sets the next one; 5.02 also turns off the accumulation of token checksums. Options are
    // never put back here, so a later version leaves them as they were.
    Opt::Checksum_Zorv_6_3 = true;
    if (!(Major < 5 || (Major == 5 && Minor <= 3)))
      return;
    Opt::Checksum_Zorv_5_03 = true;
    // Major is at most 5 at this point, so the condition holds for any major below 5 and for 5.0
    // to 5.2. 5.3 is the one version that gets past the test above and fails this one.
    if (Major != 5 || Minor <= 2)
      Opt::Checksum_Accumulate_Token_Checksum = false;
  }

  // Runs as an action of For_Each_Language_Element and relies on it for a Lang_Index that names a
  // real language.
  void Project_Level_Array_Element(Name_Id Array, const Variable_Value &V) {
    Language_Config &L = Lang_Index->Config;
    const std::string A = Str(Array);
    // The values are names of languages, so they are stored in lower case, the form in which
    // language names are compared in this code, as with "ada" below.
    if (A == "inherit_source_path") {
      if (V.Values != Nil_String)
        Append(L.Include_Compatible_Languages, V, true);
    } else if (A == "toolchain_description") {
      L.Toolchain_Description = V.Value;
    } else if (A == "toolchain_version") {
      L.Toolchain_Version = V.Value;
      // The checksum options are global and not kept per language, so the version of another
      // language's toolchain must not reach them.
      if (Str(Lang_Index->Name) == "ada")
        Select_Checksum(Str(V.Value));
    } else if (A == "runtime_library_dir") {
      L.Runtime_Library_Dir = V.Value;
    } else if (A == "runtime_source_dir") {
      L.Runtime_Source_Dir = V.Value;
    } else if (A == "object_generated") {
      // A language that generates no objects has none to link, so false here also clears
      // Objects_Linked. The branch below accepts a value only while Object_Generated holds.
      // Together they give the same result whichever of the two attributes is met first.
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
    // Walks all the arrays of Decl, whatever their names; it is for the action to select by
    // Array_Name. An index such as "C" in Driver ("C") picks the language.
    for (Array_Id A = Decl.Arrays; A != No_Array; A = Shared->Arrays[A].Next) {
      const Name_Id Array_Name = Shared->Arrays[A].Name;
      for (Array_Element_Id E = Shared->Arrays[A].Value; E != No_Array_Element;
           E = Shared->Array_Elements[E].Next) {
        const Array_Element &Elem = Shared->Array_Elements[E];
        // "others" names no language.
        if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
          continue;
        // An element for a language that the project does not have is skipped without a message,
        // so declarations may cover more languages than the project uses.
        Lang_Index = Get_Language_From_Name(Project, Str(Elem.Index));
        if (Lang_Index == No_Language_Index)
          continue;
        // A copy, so the action works on its own value and not on a reference into the table of
        // elements.
        const Variable_Value V = Elem.Value;
        Action(Array_Name, V);
      }
    }
  }

  // Passes on attributes with a value given in the project. Defaults and undefined values are left
  // out, so they cannot overwrite what the configuration already holds or set off errors about
  // empty values.
  template <typename F> void For_Each_Declared_Attribute(const Declarations &Decl, F &&Action) {
    for (Variable_Id Id = Decl.Attributes; Id != No_Variable;
         Id = Shared->Variable_Elements[Id].Next) {
      const Variable Var = Shared->Variable_Elements[Id];
      if (Var.Value.Default || Var.Value.Kind == Variable_Kind::Undefined)
        continue;
      Action(Var.Name, Var.Value);
    }
  }

  // Reads only attributes indexed by language. The switches add to the list of the language; the
  // other values replace the field.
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

  // Only the executable suffix is taken from this package here, and it is kept for the project as
  // a whole, not per language.
  void Process_Builder(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      if (Str(Name) == "executable_suffix")
        Project->Config.Executable_Suffix = V.Value;
    });
  }

  // Two passes, because the package mixes both kinds of attribute: the artifacts in the exec and
  // object directories belong to the project, the artifact extensions to a language.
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

  // Fills the configuration of the language in Lang_Index. When a keyword or a single value is
  // refused, the error is reported and the field keeps its earlier value.
  void Process_Compiler(const Declarations &Decl) {
    For_Each_Language_Element(Decl, [&](Name_Id Array, const Variable_Value &V) {
      Language_Config &L = Lang_Index->Config;
      const std::string A = Str(Array);
      // The text of a single value. Branches that take a list read V.Values through Append and do
      // not use T.
      const std::string T = Str(V.Value);
      if (A == "driver") {
        L.Compiler_Driver = V.Value;
      } else if (A == "required_switches" || A == "leading_required_switches") {
        // Both spellings feed the leading list, so a project that declares both gets the switches
        // of both, in the order of the declarations.
        Append(L.Compiler_Leading_Required_Switches, V);
      } else if (A == "trailing_required_switches") {
        Append(L.Compiler_Trailing_Required_Switches, V);
      } else if (A == "multi_unit_switches") {
        Append(L.Multi_Unit_Switches, V);
      } else if (A == "multi_unit_object_separator") {
        // The separator is kept as one character, not as a name, so the length is checked before
        // T[0] is read; an empty text is caught by the same test.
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
        // The suffix is replaced only by a text that is not empty, so a rejected value leaves the
        // one already in place.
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
        // Switches or a driver for computing dependencies make sense only with some kind of
        // dependency file, so None becomes Makefile. A kind already chosen, such as ALI_File, is
        // kept. This happens before the list is looked at, so an empty list changes the kind too.
        if (L.Dependency_Kind == Dependency_File_Kind::None)
          L.Dependency_Kind = Dependency_File_Kind::Makefile;
        // The conditional yields a reference to one of the two lists, and Append_Not_Empty adds to
        // that list in place.
        Append_Not_Empty(A == "dependency_switches" ? L.Dependency_Option : L.Compute_Dependency,
                         V);
      } else if (A == "language_kind") {
        // The kind decides more than a label: Run gives the project's naming scheme to a
        // unit-based language and checks the naming data of the two kinds by different rules.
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

  // Reads project-wide attributes only. Elements indexed by a language in this package are not
  // looked at here.
  void Process_Linker(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      Project_Configuration &C = Project->Config;
      const std::string A = Str(Name);
      const std::string T = Str(V.Value);
      if (A == "driver") {
        C.Linker = V.Value;
        // The linker driver also links shared libraries unless one was named for that purpose. Run
        // handles the project-level attributes before the packages, which is why a driver from
        // Library_RUZ is already in place by now.
        if (C.Shared_Lib_Driver == No_File)
          C.Shared_Lib_Driver = V.Value;
      } else if (A == "required_switches") {
        Append(C.Trailing_Linker_Required_Switches, V);
      } else if (A == "map_file_option") {
        C.Map_File_Option = V.Value;
      } else if (A == "max_command_line_length") {
        // from_chars does not skip leading blanks and stops before trailing ones, so both are cut
        // first. In " 8192 ", B moves to 1 and E to 5, which leaves the four digits.
        size_t B = 0, E = T.size();
        while (B < E && T[B] == ' ')
          ++B;
        while (E > B && T[E - 1] == ' ')
          --E;
        int32_t Value = 0;
        auto [P, Ec] = std::from_chars(T.data() + B, T.data() + E, Value);
        // The number must use up the whole text: "12k" stops at the k and is refused, as are a
        // blank text, a negative number and one too large for 32 bits, such as 3000000000. Zero is
        // accepted.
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
            // The return leaves the lambda, not Process_Linker: the walk goes on with the next
            // attribute. Reaching the end of the loop therefore means that no format matched.
            C.Resp_File_Format = Format;
            return;
          }
        Err("illegal response file format", V.Location);
      } else if (A == "response_file_switches") {
        Append(C.Resp_File_Options, V);
      }
    });
  }

  // Simple attributes are parked in the members of the checker, because the language they belong
  // to is chosen in Run. The suffixes are indexed by language and go straight to it.
  void Process_Naming(const Declarations &Decl) {
    For_Each_Declared_Attribute(Decl, [&](Name_Id Name, const Variable_Value &V) {
      const std::string A = Str(Name);
      if (A == "separate_suffix") {
        // Suffixes are stored in canonical form, so that they can be compared with file names in
        // that form.
        Separate_Suffix = N(Canonical(Str(V.Value)));
      } else if (A == "casing") {
        // Value reports unknown text by an exception. It is caught here so that a bad casing
        // becomes an ordinary project error and Casing keeps its former value, lower case at the
        // start.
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
      // The suffixes are read from V.Value, which only a single value fills in a useful way; lists
      // are passed over.
      if (V.Kind != Variable_Kind::Single)
        return;
      Lang_Naming_Data &Naming = Lang_Index->Config.Naming_Data;
      const std::string A = Str(Array);
      if (A == "spec_suffix" || A == "specification_suffix") {
        Naming.Spec_Suffix = N(Canonical(Str(V.Value)));
      } else if (A == "body_suffix" || A == "implementation_suffix") {
        Naming.Body_Suffix = N(Canonical(Str(V.Value)));
        // Separate units use the body suffix unless told otherwise. Run may replace this
        // afterwards with a declared Separate_Suffix, so the order of the two attributes in the
        // package does not matter.
        Naming.Separate_Suffix = Naming.Body_Suffix;
      }
    });
  }

  // The order of the steps matters: project-level attributes come before the packages because the
  // linker driver depends on them, and the naming data is handed out after all the packages
  // because both the language kind and the naming scheme come from them.
  void Run() {
    For_Each_Declared_Attribute(Project->Decl, [&](Name_Id Name, const Variable_Value &V) {
      Project_Level_Simple_Attribute(Name, V);
    });
    For_Each_Language_Element(Project->Decl, [&](Name_Id Array, const Variable_Value &V) {
      Project_Level_Array_Element(Array, V);
    });
    // Packages come in the order of their chain, and those not named below are ignored.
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

    // The naming scheme goes to the first unit-based language and to no other; the break ends the
    // search. Casing and Dot_Replacement are assigned even if nothing was declared, so an
    // undeclared Dot_Replacement arrives as No_File and is reported in the last loop.
    for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
      if (L->Config.Kind == Language_Kind::Unit_Based) {
        L->Config.Naming_Data.Casing = Casing;
        L->Config.Naming_Data.Dot_Replacement = Dot_Replacement;
        if (Separate_Suffix != No_File)
          L->Config.Naming_Data.Separate_Suffix = Separate_Suffix;
        break;
      }

    // Undeclared affixes become empty names, so that past this point No_File need not be told
    // apart from an affix that is declared empty.
    Project_Configuration &C = Project->Config;
    if (C.Archive_Suffix == No_File)
      C.Archive_Suffix = Empty_File();
    if (C.Shared_Lib_Prefix == No_File)
      C.Shared_Lib_Prefix = Empty_File();
    if (C.Shared_Lib_Suffix == No_File)
      C.Shared_Lib_Suffix = Empty_File();

    // Prev is the last language kept, which is what unlinking from a singly linked list needs.
    // With A, B and C where B has no compiler, A is linked to C and Prev stays at A for the next
    // round.
    Language_Ptr Prev = No_Language_Index;
    Language_Ptr Lang = Project->Languages;
    while (Lang != No_Language_Index) {
      // Read before the body, because Lang may be deleted in it.
      Language_Ptr Next = Lang->Next;
      const Lang_Naming_Data &Naming = Lang->Config.Naming_Data;
      if (Data.Flags.Compiler_Driver_Mandatory && Lang->Config.Compiler_Driver == No_File &&
          !Project->Externally_Built) {
        // Set just before the call, as this name is what stands for %% in the message.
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
        // A unit-based language needs all three naming values, and each missing one gets its own
        // message. Other languages are reported only if the flags ask for it and both suffixes are
        // missing; a single suffix is enough for them.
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

// The braces fill the first three members in the order of their declaration and leave the defaults
// for the rest, so a new member must not be put among them. The checker lives for this one call,
// so nothing parked in it reaches another project.
void Check_Configuration(Project_Id Project, Tree_Processing_Data &Data) {
  Config_Checker{Project, Data, Shared_Of(Data)}.Run();
}

} // namespace Prj::Nmsc
