// Naming schemes: package Naming and its exceptions, and the language,
// kind and unit that a file name holds under the schemes of a project.

#include "project/proc/prj_nmsc_internal.hpp"

#include <algorithm>
#include <string>
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Package Naming

bool Suffix_Matches(std::string_view Filename, File_Name_Type Suffix) {
  if (Suffix == No_File || Suffix == Empty_File())
    return false;
  // The suffix is folded only where file names are not case-sensitive:
  // elsewhere its spelling serves as it is, with no copy per file.
  std::string Folded;
  std::string_view S = Namet::Name_Spelling(Suffix);
  // An empty suffix would match every name, and S[0] below needs at least one character.
  if (S.empty())
    return false;
  if (!Osint::File_Names_Case_Sensitive) {
    // Folded is declared outside this block because S views it until the return. Filename is not
    // folded here, so on such a system the caller must pass it in canonical case.
    Folded = S;
    Osint::Canonical_Case_File_Name(Folded);
    S = Folded;
  }
  // A suffix with a leading dot needs a character before it: ".ads" does not match a file named
  // ".ads" (4 >= 4 + 1 fails) but matches "a.ads" (5 >= 5). A suffix such as "_s.ads" may be the
  // whole name, and the stem is then empty.
  const size_t Min_Prefix = S[0] == '.' ? 1 : 0;
  return Filename.size() >= S.size() + Min_Prefix &&
         Filename.compare(Filename.size() - S.size(), S.size(), S) == 0;
}

// Reports a bad suffix but neither returns a result nor changes it: the callers have stored the
// suffix before the call and go on with it after an error. An empty suffix passes in silence, so
// Check_Common tests for that itself.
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
  // With "." as Dot_Replacement, a dot may also separate the parts of a unit name. The suffix
  // ".a.b" is caught, since it has a leading dot, a letter after it and a second dot: "x.a.b"
  // could be x with this suffix or x.a followed by ".b". The suffixes ".b" and "_a.b" pass.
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

// Works through package Naming for one project. Check_Package_Naming sets the first four fields by
// position, so a new field belongs after them, with a default. The others carry values from one
// step to the next, until Check_Naming puts them into the Naming_Data of the languages.
struct Naming_Checker {
  Project_Id Project;
  Tree_Processing_Data &Data;
  Shared_Project_Tree_Data *Shared;
  Package_Id Naming;
  Source_Ptr Ada_Body_Suffix_Loc = No_Location;

  File_Name_Type Casing_Dot = No_File;
  File_Name_Type Dot_Replacement = No_File;
  Casing::Casing_Type Casing = Casing::Casing_Type::All_Lower_Case;
  // Tells a declared casing from the default above; without it Check_Naming would overwrite the
  // casing that a unit-based language already has.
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
    // The fallback is decided per language, so one language may take its value from Name and
    // another from Alt. Where both arrays hold one, Name wins.
    if (V.Kind == Variable_Kind::Undefined)
      V = Util::Value_Of(Lang, 0, In_Array{Array(Alt)}, Shared, true);
    return V;
  }

  void Err(std::string_view Msg, Source_Ptr Loc) { Error(Data, Msg, Loc, Project); }

  // Stores the suffixes of the package in the languages of the project, and adds languages that it
  // finds only in the projects being extended. Check_Naming walks the same list, so this must run
  // first.
  void Initialize_Naming_Data() {
    for (Array_Element_Id E = Array("spec_suffix"); E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      const Array_Element Elem = Shared->Array_Elements[E];
      if (Elem.Index == All_Other_Names || Elem.Index == No_Name)
        continue;
      const std::string Index = Str(Elem.Index);
      Language_Ptr Lang = Get_Language_From_Name(Project, Index);
      if (Lang == No_Language_Index) {
        // The nearest extended project that has the language wins. Its names and configuration go
        // into a new entry at the head of this project's list, so that a suffix set below leaves
        // the extended project's own entry as it was.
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
      // The extended projects are not searched here: languages that the spec loop brought in are
      // already in the list, and an index still unknown is skipped.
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
      // Refused are an empty text, a letter or digit at either end, "_" alone or before a letter
      // or digit, and a dot beside other characters. So "-", "." and "__" pass, while "_", "_x_"
      // and ".." fail. A refused value is reported but stays in Dot_Replacement.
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
        // Value throws on a text that is no casing. Casing_Defined is set after it, so that a bad
        // text counts as no declaration.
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
        // Separate_Suffix stays No_File here, so Check_Naming goes on as if the attribute were not
        // declared.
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
      // Other projects may have a file of the same name; only an entry of this project counts. If
      // it has the same language and kind, it is left alone, with no second entry and no message.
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
    // Unlike in Element, the fallback is for the whole array: a single entry in "body" is enough
    // for "implementation" to be ignored, whatever units it names.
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
    // This loop must come before the next one, where Check_Illegal_Suffix reads Dot_Replacement
    // from the language. An undeclared Dot_Replacement is still stored, as "-", whereas the casing
    // is stored only if declared.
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
        // The value is taken as spelled, in place of the canonical form from
        // Initialize_Naming_Data; Suffix_Matches folds it where that is needed.
        Naming.Spec_Suffix = Spec.Value;
        Check_Illegal_Suffix(Project, Naming.Spec_Suffix, Naming.Dot_Replacement, "Spec_Suffix",
                             Spec.Location, Data);
        Write_Attr("Spec_Suffix", Str(Naming.Spec_Suffix));
      }
      const Variable_Value Impl = Element("body_suffix", "implementation_suffix", L->Name);
      if (Impl.Kind == Variable_Kind::Single && Impl.Value != No_Name) {
        Naming.Body_Suffix = Impl.Value;
        // Without a Separate_Suffix the body suffix serves for both: ".adb" is stored twice, and
        // Unit_Stem then never gives the kind Sep.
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
      // The first test avoids a second report of one conflict: if the spec, body and separate
      // suffixes are all ".a", only the check above reports it.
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
  // In both cases the languages keep the naming data they have, and no naming exceptions are
  // entered.
  if (Naming == No_Package || Project->Qualifier == Project_Qualifier::Configuration)
    return;
  Debug_Increase_Indent("checking package Naming for ", Project->Name);
  Naming_Checker C{Project, Data, Shared, Naming};
  C.Initialize_Naming_Data();
  C.Check_Naming();
  Debug_Decrease_Indent("done checking package naming");
}

// ---------------------------------------------------------------------------
// Languages, units and kinds of source files

namespace {

// The stem of the file name Filename under Naming and the kind that its
// suffix gives; false when the name can hold no unit (Quiet: without a
// word on why).
bool Unit_Stem(std::string_view Filename, const Lang_Naming_Data &Naming, Source_Kind &Kind,
               std::string_view &Stem, bool Quiet) {
  // Positions are signed because Last becomes -1 when the suffix is the whole name.
  const Int Last_Pos = static_cast<Int>(Filename.size()) - 1;
  Int Last = Last_Pos;
  Kind = Source_Kind::Spec;
  if (Naming.Separate_Suffix == No_File || Naming.Body_Suffix == No_File ||
      Naming.Spec_Suffix == No_File)
    return false;
  if (Naming.Dot_Replacement == No_File) {
    if (!Quiet)
      Debug_Output("no dot_replacement specified");
    return false;
  }
  const Int Sep_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Separate_Suffix));
  const Int Body_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Body_Suffix));
  const Int Spec_Len = static_cast<Int>(Namet::Length_Of_Name(Naming.Spec_Suffix));
  // The longest matching suffix decides. For "x.s.ada" with the separate suffix ".s.ada" and the
  // body suffix ".ada", Last_Pos is 6 and Last becomes 6 - 6 = 0; the body test 6 - 4 <= 0 then
  // fails, so the kind stays Sep and the stem is "x". If both suffixes are the same, this step is
  // skipped and the file counts as a body.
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
  // A match takes off at least one character, as Suffix_Matches refuses an empty suffix, so an
  // unmoved Last means that nothing matched.
  if (Last == Last_Pos) {
    if (!Quiet)
      Debug_Output("no matching suffix");
    return false;
  }
  // Stem is a view into Filename, whose characters must outlive it.
  Stem = Filename.substr(0, static_cast<size_t>(Last + 1));

  // Under All_Lower_Case, "Foo.ads" is refused here for its F. A casing other than all lower or
  // all upper accepts any stem.
  if (Osint::File_Names_Case_Sensitive) {
    bool Bad = false;
    if (Naming.Casing == Casing::Casing_Type::All_Lower_Case)
      Bad = std::any_of(Stem.begin(), Stem.end(), [](char C) { return Is_Upper(C); });
    else if (Naming.Casing == Casing::Casing_Type::All_Upper_Case)
      Bad = std::any_of(Stem.begin(), Stem.end(), [](char C) { return Is_Lower(C); });
    if (Bad) {
      if (!Quiet)
        Debug_Output("invalid casing");
      return false;
    }
  }
  return true;
}

// In Name, the unit name that Stem spells under Naming, still to be
// checked; false when the stem can spell none (Quiet: without a word).
bool Unit_Text(std::string_view Stem, const Lang_Naming_Data &Naming, std::string &Name,
               bool Quiet) {
  const std::string_view Dot = Namet::Name_Spelling(Naming.Dot_Replacement);
  if (Dot != ".") {
    // A dot in the stem would pass for a separator. With "-" as Dot_Replacement, "a-b" gives a.b,
    // and "a.b" is refused rather than giving the same unit.
    if (Stem.find('.') != std::string_view::npos) {
      if (!Quiet)
        Debug_Output("invalid name, contains dot");
      return false;
    }
    Replace_Into(Name, Stem, Dot, '.');
  } else {
    Name.assign(Stem);
    for (char &C : Name)
      C = To_Lower(C);
  }
  // Under the standard scheme "~" or "__" may also follow a first part that is one of these
  // letters: "a~b" becomes a.b at once, and "a__b" becomes "a._b" and then loses its third
  // character. The length test keeps Name[1] and Name[2] in range.
  if (Name.size() >= 3 && (Name[0] == 'a' || Name[0] == 'g' || Name[0] == 'i' || Name[0] == 's') &&
      Is_Standard_Zorv_Naming(Naming)) {
    if (Name[1] == '_' && Name[2] == '_') {
      Name[1] = '.';
      Name.erase(2, 1);
    } else if (Name[1] == '~') {
      Name[1] = '.';
    }
  }
  return true;
}

// The buffer is shared by all calls, so its text lasts only until the next one fills it.
std::string Unit_Name_Text; // the name of one unit after the other

// The unit named by the stem of a file name under Naming, or No_Name.
Name_Id Unit_Of_Stem(std::string_view Stem, const Lang_Naming_Data &Naming) {
  Name_Id Unit = No_Name;
  if (Unit_Text(Stem, Naming, Unit_Name_Text, false))
    Check_Lower_Unit_Name(Unit_Name_Text, Unit_Name_Text, Unit);
  return Unit;
}

} // namespace

// Takes the same steps from file name to unit name as Compute_Unit_Name, but without messages,
// cache or naming exceptions, and hands the text to Prefetch. A file name that can hold no unit is
// dropped.
void Internal::Hint_Unit_Name(std::string_view Filename, const Lang_Naming_Data &Naming) {
  Source_Kind Kind;
  std::string_view Stem;
  if (Unit_Stem(Filename, Naming, Kind, Stem, true) && Unit_Text(Stem, Naming, Unit_Name_Text, true))
    Namet::Prefetch(Unit_Name_Text);
}

void Compute_Unit_Name(File_Name_Type File_Name, const Lang_Naming_Data &Naming,
                       Source_Kind &Kind, Name_Id &Unit, Project_Processing_Data &Project) {
  // A copy: the names entered below may move the name table's characters.
  const std::string Filename(Namet::Name_Spelling(File_Name));
  Unit = No_Name;
  std::string_view Stem;
  if (!Unit_Stem(Filename, Naming, Kind, Stem, false))
    return;

  // The unit of the stem, which the spec and the body of a unit ask for in
  // turn.
  if (!Unit_Name_Cache_On || !Unit_Names.Find(Stem, Naming, Unit)) {
    // The key leaves out the suffix, so "a-b.ads" and "a-b.adb" share an entry when they have the
    // same Naming. No_Name is stored too, so that a refused stem need not be worked out again.
    Unit = Unit_Of_Stem(Stem, Naming);
    if (Unit_Name_Cache_On)
      Unit_Names.Put(Stem, Naming, Unit);
  }
  if (Unit == No_Name)
    return;

  // A naming exception masks other files: if it puts the spec of unit a in "x.ads", then "a.ads"
  // gets No_Name. A separate is compared with the file of the body. The outcome depends on the
  // file and its kind, which the cache key lacks, so this must follow the cache step and its
  // result must not be stored.
  if (!Project.Unit_Exceptions.Is_Empty()) {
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
  // A copy: the unit-name checks enter names, which may move the name
  // table's characters.
  const std::string Filename(Namet::Name_Spelling(File_Name));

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
        // The first language whose spec suffix matches becomes Language, and later ones become
        // alternates. If C and C++ both use ".h" and C comes first, "a.h" gets C, with C++ in
        // Alternate_Languages. Each alternate goes to the front, so the last one tested heads the
        // list.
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
      // A unit-based language is tried only while no header has matched, and the first to give a
      // unit ends the search. If the name is refused or masked, Language stays unset and the next
      // language gets its turn.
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

} // namespace Prj::Nmsc
