/*
 * Collects the switches that a project gives for one main and merges them with the saved binder
 * and linker switches. Compute_Switches_For_Main resolves the main to its body and, when
 * Compute_Builder is set, has Do_Compute_Builder_Switches choose one set of Builder switches and
 * feed it to the switch scanner. It then adds the Binder and Linker switches of that main. The
 * marks Last_Binder_Switch and Last_Linker_Switch divide the shared vectors into a part common to
 * the mains and a part rebuilt for each call, so the marks must be set before a call without
 * Compute_Builder.
 */
#include "build/make/make_internal.hpp"

#include "build/util/makeutl_mains.hpp"
#include "core/snames.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_err.hpp"

// The switches of one main from the project: package Builder, the global
// compilation switches, and packages Binder and Linker.

namespace Make {

namespace {

// A switch of the Builder package or of its Global_Compilation_Switches;
// false when a builder switch is neither a build switch nor allowed to go
// to the compiler.
bool Add_Global_Switches(std::string_view Switch, bool For_Builder,
                         bool Has_Global_Compilation_Switches, Prj::Tree::Environment &Env) {
  // Global compilation switches go to the compiler unexamined, so this path cannot fail.
  if (!For_Builder) {
    Add_Switch(Switch, Make_Program_Type::Compiler, true, false);
    return true;
  }
  Program_Args = Make_Program_Type::None;
  // Set before the scan and read after it, since the scan may change it. With
  // Global_Compilation_Switches in the project it starts false, so a switch that the scan does not
  // recognize is refused instead of being passed on to the compiler.
  Switch_May_Be_Passed_To_The_Compiler = !Has_Global_Compilation_Switches;
  Scan_Make_Arg(Env, Switch, false);
  return Zorvmake_Switch_Found || Switch_May_Be_Passed_To_The_Compiler;
}

// The switches of package Builder (those of the single main, else those of
// the common language) and the global compilation switches for Ada.
void Do_Compute_Builder_Switches(Prj::Tree::Environment &Env, std::string_view Only_For_Lang) {
  const Prj::Package_Id Builder_Package = Package_Of(Main_Project, "builder");
  if (Builder_Package == Prj::No_Package)
    return;
  const Prj::Declarations &Decl = Shared()->Packages[Builder_Package].Decl;
  const Prj::Util::In_Package In_Builder{Builder_Package};
  const Name_Id Switches_Name = Namet::Name_Find("switches");
  const Name_Id Default_Switches_Name = Namet::Name_Find("default_switches");

  Name_Id Lang = No_Name;
  Name_Id Name = No_Name;
  Prj::Variable_Value Switches_For_Main, Switches_For_Lang, Other_Switches, Defaults;

  // Next_Main walks a shared cursor, which has to be back at the start before the loop below.
  Makeutl::Mains::Reset();
  const Nat Mains_Count = Makeutl::Mains::Number_Of_Mains(Prj::No_Project_Tree);
  if (Mains_Count == 0) {
    Lang = Namet::Name_Find(Only_For_Lang);
  } else {
    // After the loop, Name is set only if exactly one main has a source, and Lang only if those
    // mains share a language. One Ada main gives its file and "ada"; two Ada mains give No_Name
    // and "ada"; an Ada and a C main give No_Name for both. Once Lang is No_Name through a
    // mismatch, a later main without a language leaves it so, and one with a language fails the
    // comparison again.
    bool First = true;
    for (Makeutl::Main_Info Main = Makeutl::Mains::Next_Main(); Main != Makeutl::No_Main_Info;
         Main = Makeutl::Mains::Next_Main()) {
      if (Main.Source == Prj::No_Source)
        continue;
      // The first main that has a value supplies it. The file name is tried as index first, then
      // the unit name for a source that belongs to a unit.
      if (Switches_For_Main.Kind == Prj::Variable_Kind::Undefined) {
        Switches_For_Main = Prj::Util::Value_Of(Main.Source->File, 0, Switches_Name, In_Builder,
                                                Shared(), false, true);
        if (Switches_For_Main.Kind == Prj::Variable_Kind::Undefined &&
            Main.Source->Unit != Prj::No_Unit_Index)
          Switches_For_Main = Prj::Util::Value_Of(Main.Source->Unit->Name, 0, Switches_Name,
                                                  In_Builder, Shared(), false, false);
      }
      const Name_Id Main_Lang = Main.Source->Language != Prj::No_Language_Index
                                    ? Main.Source->Language->Name
                                    : No_Name;
      if (First) {
        Lang = Main_Lang;
        Name = Main.Source->File;
        First = false;
      } else {
        Name = No_Name;
        if (Lang != Main_Lang)
          Lang = No_Name;
      }
    }
  }

  const Prj::Array_Element_Id Global_Compilation_Array = Prj::Util::Value_Of(
      Namet::Name_Find("global_compilation_switches"), Prj::Util::In_Arrays{Decl.Arrays},
      Shared());
  const Prj::Array_Element_Id Default_Switches_Array =
      Prj::Util::Value_Of(Default_Switches_Name, Prj::Util::In_Arrays{Decl.Arrays}, Shared());
  if (Global_Compilation_Array != Prj::No_Array_Element &&
      Default_Switches_Array != Prj::No_Array_Element) {
    // The location of the first element is the fallback; the loop replaces it with that of the
    // array declaration itself, so the message points at the attribute.
    Types::Source_Ptr Location = Shared()->Array_Elements[Default_Switches_Array].Value.Location;
    for (Prj::Array_Id A = Decl.Arrays; A != Prj::No_Array; A = Shared()->Arrays[A].Next)
      if (Shared()->Arrays[A].Name == Default_Switches_Name) {
        Location = Shared()->Arrays[A].Location;
        break;
      }
    Prj::Err::Error_Msg(Makeutl::Root_Environment.Flags,
                        "Default_Switches forbidden in presence of Global_Compilation_Switches. "
                        "Use Switches instead.",
                        Location, Main_Project);
    Makeutl::Fail_Program(Project_Tree, "*** illegal combination of Builder attributes", true);
  }

  // With no common language both values stay undefined, and only the "others" entry can still
  // supply switches.
  if (Lang != No_Name) {
    Switches_For_Lang = Prj::Util::Value_Of(Lang, 0, Switches_Name, In_Builder, Shared(), true);
    Defaults = Prj::Util::Value_Of(Lang, 0, Default_Switches_Name, In_Builder, Shared(), true);
  }
  Other_Switches = Prj::Util::Value_Of(Snames::Name_Others, 0, Switches_Name, In_Builder, Shared());

  auto Defined = [](const Prj::Variable_Value &V) {
    return V.Kind != Prj::Variable_Kind::Undefined;
  };
  if (!Opt::Quiet_Output && Mains_Count > 1 && Defined(Switches_For_Main)) {
    Output::Write_Str("Warning: using ");
    if (Defined(Switches_For_Lang)) {
      Output::Write_Str("Builder'Switches(\"" + Spelling(Lang) + "\")");
    } else if (Defined(Other_Switches)) {
      Output::Write_Str("Builder'Switches(others)");
    } else if (Defined(Defaults)) {
      Output::Write_Str("Builder'Default_Switches(\"" + Spelling(Lang) + "\")");
    } else {
      Output::Write_Str("no switches from package Builder");
    }
    Write_Line(", as there are several mains");
  }

  // A value marked Default does not count, so the search goes on to the next candidate. The order
  // is the main itself, its language, "others", then Default_Switches, and exactly one set is
  // taken: the sets are never merged. If none qualifies, Switches stays undefined and both
  // branches below are skipped.
  auto Usable = [&](const Prj::Variable_Value &V) { return Defined(V) && !V.Default; };
  Prj::Variable_Value Switches;
  if (Name != No_Name && Usable(Switches_For_Main))
    Switches = Switches_For_Main;
  else if (Usable(Switches_For_Lang))
    Switches = Switches_For_Lang;
  else if (Usable(Other_Switches))
    Switches = Other_Switches;
  else if (Usable(Defaults))
    Switches = Defaults;

  const bool Has_Global = Global_Compilation_Array != Prj::No_Array_Element;
  if (Switches.Kind == Prj::Variable_Kind::List) {
    For_Each_String(Switches.Values, [&](const Prj::String_Element &E) {
      const std::string S = Spelling(E.Value);
      if (S.empty() || Add_Global_Switches(S, true, Has_Global, Env))
        return;
      // Each character gets an apostrophe before it in the message template: a switch -xy appears
      // there as '-'x'y. The call to Fail_Program below takes the plain text of the switch.
      std::string Template = "\"";
      for (char C : S) {
        Template += '\'';
        Template += C;
      }
      Template += "\" is not a builder switch. Consider moving it to "
                  "Global_Compilation_Switches.";
      Prj::Err::Error_Msg(Makeutl::Root_Environment.Flags, Template, E.Location, Main_Project);
      Makeutl::Fail_Program(Project_Tree, "*** illegal switch \"" + S + '"', true);
    });
  } else if (Switches.Kind == Prj::Variable_Kind::Single && Switches.Value != No_Name &&
             Namet::Length_Of_Name(Switches.Value) > 0) {
    Add_Global_Switches(Spelling(Switches.Value), true, Has_Global, Env);
  }

  // An absent array makes this loop run zero times. The index is lowered before the comparison, so
  // an entry for "Ada" matches "ada"; entries for other languages are passed over.
  for (Prj::Array_Element_Id E = Global_Compilation_Array; E != Prj::No_Array_Element;
       E = Shared()->Array_Elements[E].Next) {
    const Prj::Array_Element &Element = Shared()->Array_Elements[E];
    if (Spelling(Prj::Util::Lower_Case(Element.Index)) != Only_For_Lang)
      continue;
    if (Element.Value.Kind == Prj::Variable_Kind::Undefined || Element.Value.Default)
      continue;
    if (Element.Value.Kind == Prj::Variable_Kind::List) {
      For_Each_String(Element.Value.Values, [&](const Prj::String_Element &S) {
        if (S.Value != No_Name)
          Add_Global_Switches(Spelling(S.Value), false, Has_Global, Env);
      });
    } else if (Element.Value.Value != No_Name) {
      Add_Global_Switches(Spelling(Element.Value.Value), false, Has_Global, Env);
    }
  }
}

} // namespace

// Main_Source_File is replaced by the simple name of the body found in the project, so the caller
// continues with that name. Compute_Builder asks for the common part to be computed; without it
// the vectors are cut back to that part, which drops what an earlier main added.
void Compute_Switches_For_Main(File_Name_Type &Main_Source_File, Prj::Tree::Environment &Env,
                               bool Compute_Builder, const std::string &Current_Work_Dir) {
  if (Main_Project == Prj::No_Project) {
    if (!Compute_Builder) {
      Binder_Switches.resize(Last_Binder_Switch);
      Linker_Switches.resize(Last_Linker_Switch);
    }
  } else {
    const std::string Main_Name = Spelling(Main_Source_File);
    const std::string Found = Prj::Env::File_Name_Of_Library_Unit_Body(
        Main_Name, Main_Project, Project_Tree, !Unique_Compile, false);
    // An empty result means the project has no such unit, and nothing after this could work on the
    // empty name.
    if (Found.empty())
      Make_Failed(Quoted(Main_Name) + " is not a unit of project " + *Project_File_Name + '.');
    Main_Source_File = Namet::Name_Find(Simple_Name(Found));
    if (Opt::Verbose_Mode && Osint::Number_Of_Files() == 1)
      Write_Line("Main source file: \"" + Spelling(Main_Source_File) + "\".");

    if (Compute_Builder) {
      Do_Compute_Builder_Switches(Env, "ada");
      Resolve_Relative_Names_In_Switches(Current_Work_Dir);
      // The marks are taken after the builder switches and before those of packages Binder and
      // Linker. With 3 binder switches here and 2 more from package Binder, the mark is 3 and the
      // size 5; the next main resizes to 3 and adds its own.
      Last_Binder_Switch = Binder_Switches.size();
      Last_Linker_Switch = Linker_Switches.size();
    } else {
      Binder_Switches.resize(Last_Binder_Switch);
      Linker_Switches.resize(Last_Linker_Switch);
    }

    const std::string Source = Simple_Name(Found);
    if (Do_Bind_Step) {
      const Prj::Package_Id Binder_Package = Package_Of(Main_Project, "binder");
      if (Binder_Package != Prj::No_Package) {
        if (Opt::Verbose_Mode)
          Write_Line("Adding binder switches for \"" + Source + "\".");
        Add_Switches(Binder_Package, Source, Make_Program_Type::Binder, true, Env);
      }
    }
    if (Do_Link_Step) {
      const Prj::Package_Id Linker_Package = Package_Of(Main_Project, "linker");
      if (Linker_Package != Prj::No_Package) {
        if (Opt::Verbose_Mode)
          Write_Line("Adding linker switches for\"" + Source + "\".");
        Add_Switches(Linker_Package, Source, Make_Program_Type::Linker, true, Env);
      }
    }
    // Add_Switches is given a program to add for, so the section is reset here and later switches
    // do not inherit the binder's or the linker's.
    Program_Args = Make_Program_Type::None;

    const std::string Dir = Project_Directory();
    // Only entries from the mark onwards are made absolute, against the project directory. Those
    // before it were already handled by Resolve_Relative_Names_In_Switches, which works from
    // Current_Work_Dir, so the two groups must not be mixed.
    for (std::size_t J = Last_Binder_Switch; J < Binder_Switches.size(); ++J)
      Make_Absolute(Binder_Switches[J], Dir, true, true);
    for (std::size_t J = Last_Linker_Switch; J < Linker_Switches.size(); ++J)
      Make_Absolute(Linker_Switches[J], Dir, false, true);
  }
  Check_Steps();
  if (Compute_Builder)
    Display_Commands(!Opt::Quiet_Output);
  // The saved switches come last, after the ones from the project, and are not touched by the
  // loops above. They lie beyond the marks set in this function, so the resize for the next main
  // removes them and this appends them once more without doubling them.
  Binder_Switches.insert(Binder_Switches.end(), Saved_Binder_Switches.begin(),
                         Saved_Binder_Switches.end());
  Linker_Switches.insert(Linker_Switches.end(), Saved_Linker_Switches.begin(),
                         Saved_Linker_Switches.end());
}

} // namespace Make
