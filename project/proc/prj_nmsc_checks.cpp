// The checks of a project's own attributes: externally built, languages,
// abstract projects, unit names and mains.

#include "project/proc/prj_nmsc_internal.hpp"

#include <string>
namespace Prj::Nmsc {

// ---------------------------------------------------------------------------
// Externally built, languages, abstract projects, unit names

void Check_If_Externally_Built(Project_Id Project, Tree_Processing_Data &Data) {
  const Variable_Value Externally_Built =
      Attribute(Project, "externally_built", Shared_Of(Data));
  if (Declared(Externally_Built)) {
    // The value is compared in lower case, so "True" and "TRUE" count as true. Any other text is
    // reported and leaves the flag as it was.
    const std::string Text = Lower(Str(Externally_Built.Value));
    if (Text == "true")
      Project->Externally_Built = true;
    else if (Text != "false")
      Error(Data, "Externally_Built may only be true or false", Externally_Built.Location,
            Project);
  }
  // A virtual extending project takes the flag of the project it extends, whatever its own
  // attribute said. The extended project must therefore have been through this check first.
  if (Project->Virtual && Project->Extends != No_Project)
    Project->Externally_Built = Project->Extends->Externally_Built;
  Debug_Output(Project->Externally_Built ? "project is externally built"
                                         : "project is not externally built");
}

void Check_Programming_Languages(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  // The old list is released before it is rebuilt, so that checking a project again does not add
  // to the languages of the previous check.
  Free_List(Project->Languages);
  Project->Languages = No_Language_Index;
  const Variable_Value Languages = Attribute(Project, "languages", Shared);
  const Variable_Value Def_Lang = Attribute(Project, "default_language", Shared);

  // Puts a language at the head of the list unless its lower-case name is already there. Languages
  // given as "Ada", "C", "ADA" yield C then Ada: the third is a duplicate, the first spelling is
  // kept for display, and the first language of the list is the last new one declared.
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

  // A project without source directories needs no languages, so it ends with an empty list and no
  // error.
  if (Project->Source_Dirs == Nil_String)
    return;
  if (!Declared(Languages)) {
    if (!Declared(Def_Lang)) {
      Error(Data, "no languages defined for this project", Project->Location, Project);
      return;
    }
    std::string Name = Lower(Str(Def_Lang.Value));
    std::string Display = Name;
    // Capitalises the first letter for display, "ada" becoming "Ada", by subtracting 32 from its
    // code. The two excluded characters are lower case in Latin-1 but have no capital 32 places
    // below; the subtraction would turn them into unrelated characters.
    if (!Display.empty() && Is_Lower(Display[0]) && Display[0] != '\xDF' && Display[0] != '\xFF')
      Display[0] = static_cast<char>(Display[0] - 32);
    Add_Language(N(Name), N(Display));
    return;
  }
  // Languages declared as an empty list means a project without sources. The directories and their
  // ranks are dropped together to keep the two lists in step, and only a standard project is
  // refused.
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
  // Nothing is left to check when the directories are already gone, for instance because an empty
  // Languages list cleared them.
  if (Project->Source_Dirs == Nil_String)
    return;
  // With no values in the three lists and no source list file, the abstract project simply loses
  // its source directories; otherwise it is reported.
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

void Internal::Check_Lower_Unit_Name(std::string_view Name, std::string_view The_Name,
                                     Name_Id &Unit) {
  // Unit starts as No_Name, so every early return below is a refusal; only the last statement
  // accepts the name.
  Unit = No_Name;
  if (The_Name.empty())
    return;
  const Name_Id Real_Name = N(The_Name);
  if (Is_Reserved(The_Name))
    return;

  // Need_Letter holds at the start of each dotted part, Last_Underscore just after an underscore,
  // and First is the index where the current part begins. For "a__b" the second underscore, at
  // index 2, stops the loop and is shown as position 3.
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
      // Each part is tested for a reserved word when its dot is reached. In "x.end.y" the second
      // dot is at index 5 and First is 2, so the three characters "end" are tested and the name is
      // refused.
      if (Is_Reserved(The_Name.substr(First, I - First)))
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
  // A name may not end in a dot, which leaves Need_Letter set, nor in an underscore.
  if (Need_Letter || Last_Underscore)
    return;
  // The last part has no dot after it, so it is tested here. With First at 0 there is a single
  // part, which the test of the whole name has covered.
  if (First != 0 && Is_Reserved(The_Name.substr(First)))
    return;
  Unit = Real_Name;
}

void Check_Unit_Name(std::string_view Name, Name_Id &Unit) {
  // Copies of one unit after the other, as given and in lower case: the
  // check enters the name, which may move the name table's characters
  // where a spelling given as Name lies.
  static std::string Given, The_Name;
  Given.assign(Name);
  The_Name.assign(Name);
  // Folding character by character keeps both copies the same length, which matters because a bad
  // position found in The_Name is used to index Given.
  for (char &C : The_Name)
    C = To_Lower(C);
  Check_Lower_Unit_Name(Given, The_Name, Unit);
}

void Get_Mains(Project_Id Project, Tree_Processing_Data &Data) {
  Shared_Project_Tree_Data *Shared = Shared_Of(Data);
  const Variable_Value Mains = Attribute(Project, "main", Shared);
  Project->Mains = Mains.Values;
  if (!Declared(Mains)) {
    // An extending project that is no library and declares no Main inherits the list of the
    // project it extends, so that project's mains must have been settled before.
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
        // One warning is enough, so the search stops at the first empty name; the list itself is
        // left unchanged.
        break;
      }
  }
}

} // namespace Prj::Nmsc
