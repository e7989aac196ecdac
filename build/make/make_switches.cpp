/*
 * Sorts arguments from the command line and from project packages into option settings, search
 * directories and the switch tables of compiler, binder and linker. Scan_Make_Arg does the
 * sorting; Add_Switches feeds it the strings of a package after setting Program_Args, so that they
 * fall into one program's section. And_Save, passed down to the helpers, selects the saved tables
 * and the current directory as base when true, the plain tables and the project directory when
 * false. The scanner keeps state between calls, so arguments must arrive in their given order.
 * Resolve_Relative_Names_In_Switches works on the filled tables and therefore comes after
 * scanning.
 */
#include "build/make/make_internal.hpp"

#include <stdexcept>

#include "build/util/makeutl_mains.hpp"
#include "build/util/switch_m.hpp"
#include "os/env.hpp"
#include "os/paths.hpp"

// The six switch tables, the search-directory arguments, the switches of
// the project packages for one file, and the scanner of one argument.

namespace Make {

namespace {

bool Starts_With(std::string_view S, std::string_view P) { return S.starts_with(P); }

Argument_List &Table_Of(Make_Program_Type Program, bool And_Save) {
  switch (Program) {
  case Make_Program_Type::Compiler:
    return And_Save ? Saved_Ruz_Switches : Ruz_Switches;
  case Make_Program_Type::Binder:
    return And_Save ? Saved_Binder_Switches : Binder_Switches;
  case Make_Program_Type::Linker:
    return And_Save ? Saved_Linker_Switches : Linker_Switches;
  case Make_Program_Type::None:
    break;
  }
  throw std::logic_error("Make.Add_Switch: no program");
}

void Add_Switch_Ptr(String_Ptr S, Make_Program_Type Program, bool Append_Switch, bool And_Save) {
  Argument_List &T = Table_Of(Program, And_Save);
  if (Append_Switch)
    T.push_back(std::move(S));
  else
    T.insert(T.begin(), std::move(S));
}

// A relative path depends on its origin: typed by the user it counts from the current directory,
// read from a project it counts from the directory of the main project.
std::string Normalized_Dir(std::string_view Path, bool On_Command_Line) {
  const std::string Base = On_Command_Line ? Os::Get_Current_Dir() : Project_Directory();
  return Os::Normalize_Pathname(Path, Base, true);
}

// The empty check catches a bare "-I" or "-aI", whose remainder after the prefix is an empty
// string.
void Add_Source_Search_Dir(std::string_view Path, bool On_Command_Line) {
  if (Path.empty())
    Make_Failed("missing source directory name");
  Osint::Add_Src_Search_Dir(Normalized_Dir(Path, On_Command_Line));
}

void Add_Library_Search_Dir(std::string_view Path, bool On_Command_Line) {
  if (Path.empty())
    Make_Failed("missing library directory name");
  Osint::Add_Lib_Search_Dir(Normalized_Dir(Path, On_Command_Line));
}

// Splits the value of "--RUZ=" and its kind at blanks.
std::vector<std::string> Split_Words(std::string_view S) {
  std::vector<std::string> Words;
  std::size_t J = 0;
  while (J < S.size()) {
    while (J < S.size() && S[J] == ' ')
      ++J;
    const std::size_t Start = J;
    while (J < S.size() && S[J] != ' ')
      ++J;
    // Trailing blanks leave J equal to Start at the end of the text; the test keeps that from
    // adding an empty word. So "  x  -y " gives just "x" and "-y".
    if (J > Start)
      Words.emplace_back(S.substr(Start, J - Start));
  }
  return Words;
}

} // namespace

// With Make_Steps set, a step survives only if it was still on and its own option asks for it; a
// step turned off earlier, as by -u, stays off.
void Check_Steps() {
  if (Opt::Make_Steps) {
    Do_Compile_Step = Do_Compile_Step && Opt::Compile_Only;
    Do_Bind_Step = Do_Bind_Step && Opt::Bind_Only;
    Do_Link_Step = Do_Link_Step && Opt::Link_Only;
    // Compiling without binding also drops linking: Compile_Only with Link_Only leaves just the
    // compile step. Link_Only alone keeps its step, as Do_Compile_Step is false by then.
    if (Do_Compile_Step && !Do_Bind_Step)
      Do_Link_Step = false;
  }
}

void Display_Commands(bool Display) { Display_Executed_Programs = Display; }

std::string Project_Directory() {
  if (Main_Project != Prj::No_Project && Main_Project->Directory.Display_Name != No_Path)
    return Spelling(Main_Project->Directory.Display_Name);
  return Os::Get_Current_Dir();
}

// The switches of a package for one file.
Prj::Variable_Value Switches_Of(File_Name_Type Source_File, Prj::Project_Id Project,
                                Prj::Package_Id In_Package, bool Allow_ALI) {
  Prj::Variable_Value Value;
  bool Is_Default = false;
  Makeutl::Get_Switches(Source_File, Namet::Name_Find("ada"), Project,
                        Shared()->Packages[In_Package].Name, Project_Tree, Value, Is_Default, true,
                        Allow_ALI);
  return Value;
}

// Adds the switches that a package of the main project gives the file.
void Add_Switches(Prj::Package_Id The_Package, std::string_view File_Name,
                  Make_Program_Type Program, bool Unknown_Switches_To_The_Compiler,
                  Prj::Tree::Environment &Env) {
  Switch_May_Be_Passed_To_The_Compiler = Unknown_Switches_To_The_Compiler;
  if (File_Name.empty())
    return;
  const Prj::Variable_Value Switches =
      Switches_Of(Namet::Name_Find(File_Name), Main_Project, The_Package,
                  Program == Make_Program_Type::Binder || Program == Make_Program_Type::Linker);
  if (Switches.Kind != Prj::Variable_Kind::List)
    return;
  // Puts the scanner into the section of Program, so that a string goes to that program's table
  // instead of being read as a switch of the build engine. With None the strings are read as
  // engine switches and may hold section markers themselves.
  Program_Args = Program;
  For_Each_String(Switches.Values, [&](const Prj::String_Element &E) {
    const std::string S = Spelling(E.Value);
    if (S.empty())
      return;
    if (Opt::Verbose_Mode)
      Write_Line("   Adding " + S);
    Scan_Make_Arg(Env, S, false);
  });
}

// Makes the path of a switch (and, with Non_Switch, a relative file name)
// absolute under Base; the directory texts of the tree end with a
// separator, which is not doubled.
void Make_Absolute(String_Ptr &Switch, std::string_view Base, bool For_Binder, bool Non_Switch) {
  // Shortens only the local view, by one separator at most; the size test keeps a root such as "/"
  // whole.
  if (Base.size() > 1 && Base.back() == Directory_Separator)
    Base.remove_suffix(1);
  Makeutl::Ensure_Absolute_Path(
      Switch, Base, [](std::string_view S) { Make_Failed(S); }, For_Binder, Non_Switch, false);
}

void Resolve_Relative_Names_In_Switches(const std::string &Current_Work_Dir) {
  // An "-o" needs a name behind it, so two entries are the minimum; the test also keeps size() - 1
  // from wrapping round on an empty table.
  if (Saved_Linker_Switches.size() >= 2) {
    // Walks back from the end, so the last "-o" counts: with "-o", "a", "-o", "b" the loop stops
    // at J = 3 and looks only at "b".
    for (std::size_t J = Saved_Linker_Switches.size() - 1; J > 0; --J) {
      if (*Saved_Linker_Switches[J - 1] == "-o") {
        String_Ptr &Exec = Saved_Linker_Switches[J];
        // Has to happen before the general pass below, which would put a relative name under
        // Current_Work_Dir. The directory text brings its own separator: "/p/exec/" and "app" give
        // "/p/exec/app".
        if (!Os::Is_Absolute_Path(*Exec) && Main_Project->Exec_Directory.Display_Name != No_Path)
          Exec = New_String(Spelling(Main_Project->Exec_Directory.Display_Name) + *Exec);
        break;
      }
    }
  }
  const std::string Dir = Project_Directory();
  auto Resolve = [&](Argument_List &T, const std::string &Base, bool For_Binder,
                     bool Non_Switch) {
    for (String_Ptr &S : T)
      Make_Absolute(S, Base, For_Binder, Non_Switch);
  };
  // The plain tables take the project directory as base, the saved ones the working directory
  // passed in. Non_Switch is true for binder and linker, so bare file names become absolute there
  // too; for the compiler tables only paths inside switches change.
  Resolve(Binder_Switches, Dir, true, true);
  Resolve(Saved_Binder_Switches, Current_Work_Dir, true, true);
  Resolve(Linker_Switches, Dir, false, true);
  Resolve(Saved_Linker_Switches, Current_Work_Dir, false, true);
  Resolve(Ruz_Switches, Dir, false, false);
  Resolve(Saved_Ruz_Switches, Current_Work_Dir, false, false);
  // The copy that the sources of the projects get was taken before.
  Resolve(The_Saved_Ruz_Switches, Current_Work_Dir, false, false);
}

void Add_Switch(std::string_view S, Make_Program_Type Program, bool Append_Switch, bool And_Save) {
  Add_Switch_Ptr(New_String(S), Program, Append_Switch, And_Save);
}

// Tries its rules in a fixed order and returns at the first that fits, so moving a rule changes
// which arguments the later ones see. An argument still awaited by -P, -o or -D comes before
// everything else.
void Scan_Make_Arg(Prj::Tree::Environment &Env, std::string_view Argv, bool And_Save) {
  Zorvmake_Switch_Found = true;
  if (Argv.empty())
    return;
  const std::size_t Len = Argv.size();
  // An owned copy, since a string_view need not end in a null character and Is_Directory gets a C
  // string below.
  const std::string Arg(Argv);

  auto Program_Table = [&](Make_Program_Type P) { Add_Switch(Argv, P, true, And_Save); };
  auto Counts_As_M = [&] { return Len > 2 && Starts_With(Argv, "-m") && Argv != "-mieee"; };

  // 1 to 3: the arguments that follow "-P", "-o" and "-D".
  if (Project_File_Name_Present && !Project_File_Name) {
    if (Argv[0] == '-')
      Make_Failed("project file name missing after -P");
    Project_File_Name_Present = false;
    Project_File_Name = Arg;
    return;
  }
  if (Opt::Output_File_Name_Present && !Output_File_Name_Seen) {
    Output_File_Name_Seen = true;
    if (Argv[0] == '-')
      Make_Failed("output file name missing after -o");
    // "-o" and its name must be neighbouring entries, because Resolve_Relative_Names_In_Switches
    // takes the entry after "-o" as the executable.
    Add_Switch("-o", Make_Program_Type::Linker, true, And_Save);
    Add_Switch(Osint::Executable_Name(Argv), Make_Program_Type::Linker, true, And_Save);
    return;
  }
  if (Opt::Object_Directory_Present && !Object_Directory_Seen) {
    Object_Directory_Seen = true;
    if (Argv[0] == '-')
      Make_Failed("object directory path name missing after -D");
    Osint::File_Attributes Attr = Osint::Unknown_Attributes;
    if (!Osint::Is_Directory(Arg.c_str(), &Attr))
      Make_Failed("cannot find object directory \"" + Arg + '"');
    const std::string Norm = Os::Normalize_Pathname(Argv, Os::Get_Current_Dir(), true);
    Object_Directory_Path = Norm;
    if (Object_Directory_Path->empty() || Object_Directory_Path->back() != Directory_Separator)
      *Object_Directory_Path += Directory_Separator;
    Osint::Add_Lib_Search_Dir(Norm);
    Add_Switch("-aO" + Norm, Make_Program_Type::Binder, true, And_Save);
    return;
  }

  // 4: section markers.
  if (And_Save || Program_Args == Make_Program_Type::None) {
    // Markers count on the command line, or while no section is open. A package read for one
    // program has its section set beforehand, so a marker in it falls through and is stored like
    // other switches.
    if (Argv == "-cargs" || Argv == "-bargs" || Argv == "-largs" || Argv == "-margs") {
      // The letter after the dash decides; "-margs" gives None, which closes the section and
      // returns to engine switches.
      Program_Args = Argv[1] == 'c'   ? Make_Program_Type::Compiler
                     : Argv[1] == 'b' ? Make_Program_Type::Binder
                     : Argv[1] == 'l' ? Make_Program_Type::Linker
                                      : Make_Program_Type::None;
      return;
    }
  }

  // 5, 6: inside a section.
  if (Program_Args == Make_Program_Type::Linker && Argv == "-o")
    Make_Failed("switch -o not allowed within a -largs. Use -o directly.");
  if (Program_Args != Make_Program_Type::None) {
    // Inside a section "-I" also steers the engine's own search: source directories for the
    // compiler, library directories for the binder, none for the linker. The switch still goes
    // into the program's table below, "-I-" included.
    if (Len > 2 && Starts_With(Argv, "-I")) {
      if (Argv == "-I-")
        Opt::Look_In_Primary_Dir = false;
      else if (Program_Args == Make_Program_Type::Compiler)
        Add_Source_Search_Dir(Argv.substr(2), And_Save);
      else if (Program_Args == Make_Program_Type::Binder)
        Add_Library_Search_Dir(Argv.substr(2), And_Save);
    }
    Program_Table(Program_Args);
    if (Counts_As_M())
      ++N_M_Switch;
    return;
  }

  // 7: long switches.
  if (Len > 2 && Starts_With(Argv, "--")) {
    // The first word becomes the program, the rest its switches: "--RUZ=ruz -x -y" with Prefix 6
    // yields "ruz", "-x" and "-y". A value made of blanks gives no words and is refused before
    // front() is reached.
    auto Program_And_Switches = [&](std::size_t Prefix, std::optional<std::string> &Saved,
                                    std::string &Current, Make_Program_Type P, bool Always_Save) {
      const std::vector<std::string> Words = Split_Words(Argv.substr(Prefix));
      if (Words.empty())
        Make_Failed("missing program name in " + Arg);
      if (And_Save)
        Saved = Words.front();
      else
        Current = Words.front();
      for (std::size_t J = 1; J < Words.size(); ++J)
        Add_Switch(Words[J], P, true, Always_Save || And_Save);
    };
    if (Len > 6 && Starts_With(Argv, "--RUZ=")) {
      Program_And_Switches(6, Saved_Ruz, Ruz, Make_Program_Type::Compiler, false);
    } else if (Len > 11 && Starts_With(Argv, "--ZORVBIND=")) {
      Program_And_Switches(11, Saved_Zorvbind, Zorvbind, Make_Program_Type::Binder, false);
    } else if (Len > 11 && Starts_With(Argv, "--ZORVLINK=")) {
      // Always_Save is true here, so the words after the linker name go to Saved_Linker_Switches
      // even from a project, while the name itself still follows And_Save.
      Program_And_Switches(11, Saved_Zorvlink, Zorvlink, Make_Program_Type::Linker, true);
    } else if (Starts_With(Argv, "--RTS")) {
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Binder);
      if (!(Len > 6 && Argv[5] == '='))
        Make_Failed("missing path for --RTS");
      const std::string Name(Argv.substr(6));
      // Repeating the same name is accepted. Names compare as text, so two spellings of one
      // directory count as different.
      if (!RTS_Specified)
        RTS_Specified = Name;
      else if (*RTS_Specified != Name)
        Make_Failed("--RTS cannot be specified multiple times");
      Opt::No_Stdinc = Opt::No_Stdlib = Opt::RTS_Switch = true;
      const String_Ptr Src = Osint::Get_RTS_Search_Dir(Name, Osint::Search_File_Type::Include);
      const String_Ptr Lib = Osint::Get_RTS_Search_Dir(Name, Osint::Search_File_Type::Objects);
      if (Src && Lib) {
        Opt::RTS_Src_Path_Name = Src;
        Opt::RTS_Lib_Path_Name = Lib;
      } else if (!Src && !Lib) {
        Make_Failed("RTS path not valid: missing adainclude and adalib directories");
      } else if (!Src) {
        Make_Failed("RTS path not valid: missing adainclude directory");
      } else {
        Make_Failed("RTS path not valid: missing adalib directory");
      }
    } else if (Len > 14 && Starts_With(Argv, "--source-info=")) {
      if (Project_Tree != Prj::No_Project_Tree && Project_Tree->Shared != nullptr)
        Project_Tree->Source_Info_File_Name = New_String(Argv.substr(14));
    } else if (Starts_With(Argv, "--param=")) {
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Linker);
    } else if (Argv == "--create-map-file") {
      Map_File = std::string();
    } else if (Len > 18 && Starts_With(Argv, "--create-map-file") && Argv[17] == '=') {
      Map_File = std::string(Argv.substr(18));
    } else {
      bool Success = false;
      Switch::M::Scan_Make_Switches(Env, Argv, Success);
    }
    return;
  }

  // 8: one-dash switches.
  if (Argv[0] == '-') {
    if (Argv == "-")
      Make_Failed("switch character cannot be followed by a blank");
    if ((Len > 5 && (Starts_With(Argv, "-RTS=") || Starts_With(Argv, "-RUZ="))) ||
        (Len > 8 && Starts_With(Argv, "-param=")) ||
        (Len > 10 && (Starts_With(Argv, "-ZORVLINK=") || Starts_With(Argv, "-ZORVBIND="))))
      Make_Failed("option " + Arg + " should start with '--'");
    // Has to stand before the trailing-dash test, which would refuse "-I-" as a three-character
    // argument ending in a dash.
    if (Argv == "-I-") {
      Opt::Look_In_Primary_Dir = false;
      return;
    }
    // Looks only at three or four characters: "-f-" is refused here, a longer argument ending in a
    // dash goes on.
    if ((Len == 3 && Argv[2] == '-') || (Len == 4 && Argv[3] == '-'))
      Make_Failed("trailing \"-\" at the end of " + Arg + " forbidden.");
    if (Starts_With(Argv, "-I")) {
      Add_Source_Search_Dir(Argv.substr(2), And_Save);
      Add_Library_Search_Dir(Argv.substr(2), And_Save);
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Binder);
      return;
    }
    if (Starts_With(Argv, "-aI")) {
      Add_Source_Search_Dir(Argv.substr(3), And_Save);
      Add_Switch("-I" + std::string(Argv.substr(3)), Make_Program_Type::Compiler, true, And_Save);
      Program_Table(Make_Program_Type::Binder);
      return;
    }
    if (Starts_With(Argv, "-aO")) {
      Add_Library_Search_Dir(Argv.substr(3), And_Save);
      Program_Table(Make_Program_Type::Binder);
      return;
    }
    if (Starts_With(Argv, "-aL")) {
      Mark_Directory(Argv.substr(3), Ada_Lib_Dir, And_Save);
      Add_Library_Search_Dir(Argv.substr(3), And_Save);
      Add_Switch("-aO" + std::string(Argv.substr(3)), Make_Program_Type::Binder, true, And_Save);
      return;
    }
    if (Len >= 13 && Argv.substr(1, 12) == "aamp_target=") {
      Program_Table(Make_Program_Type::Compiler);
      Os::Setenv("aamp_target", Argv.substr(13));
      return;
    }
    if (Starts_With(Argv, "-A")) {
      Mark_Directory(Argv.substr(2), Ada_Lib_Dir, And_Save);
      Add_Source_Search_Dir(Argv.substr(2), And_Save);
      Add_Library_Search_Dir(Argv.substr(2), And_Save);
      // The binder knows the directory as "-aO", the compiler as "-I": "-Alib" is stored as
      // "-Ilib" and "-aOlib", never in its own form.
      Add_Switch("-I" + std::string(Argv.substr(2)), Make_Program_Type::Compiler, true, And_Save);
      Add_Switch("-aO" + std::string(Argv.substr(2)), Make_Program_Type::Binder, true, And_Save);
      return;
    }
    if (Starts_With(Argv, "-L")) {
      Program_Table(Make_Program_Type::Linker);
      return;
    }
    // The length tests leave the bare "-m" and "-f" to later rules, while "-m32" goes to compiler
    // and linker and is counted.
    if (Starts_With(Argv, "-g") || Argv == "-pg" || (Len > 2 && Starts_With(Argv, "-m")) ||
        (Len > 2 && Starts_With(Argv, "-f")) || Starts_With(Argv, "-O")) {
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Linker);
      if (Counts_As_M())
        ++N_M_Switch;
      return;
    }
    if (Len > 2 && Starts_With(Argv, "-C")) {
      // From a project the switch is dropped before its form is checked. On the command line
      // "-C=map" stores "map" and "-Cmap" is refused; a bare "-C" fails the length test and
      // reaches the general scanner.
      if (!And_Save)
        return;
      if (!(Len > 3 && Argv[2] == '='))
        Make_Failed("illegal switch " + Arg);
      Zorvmake_Mapping_File = std::string(Argv.substr(3));
      return;
    }
    if (Argv == "-D" || Argv == "-i") {
      // Counterpart of the checks under "-P", so that the conflict is found whichever of the two
      // switches comes first.
      if (Project_File_Name)
        Make_Failed(Argv == "-D" ? "-D cannot be used in conjunction with a project file"
                                 : "-i cannot be used in conjunction with a project file");
      bool Success = false;
      Switch::M::Scan_Make_Switches(Env, Argv, Success);
      return;
    }
    if (Argv == "-d") {
      Opt::Display_Compilation_Progress = true;
      return;
    }
    if (Starts_With(Argv, "-j")) {
      bool Success = false;
      Switch::M::Scan_Make_Switches(Env, Argv, Success);
      if (And_Save)
        Saved_Maximum_Processes = Opt::Maximum_Processes;
      return;
    }
    if (Argv == "-m") {
      Opt::Minimal_Recompilation = true;
      return;
    }
    if (Argv == "-u" || Argv == "-U") {
      Unique_Compile = true;
      Opt::Compile_Only = true;
      Do_Bind_Step = Do_Link_Step = false;
      if (Argv == "-U")
        Unique_Compile_All_Projects = true;
      return;
    }
    if (Starts_With(Argv, "-P")) {
      if (Project_File_Name)
        Make_Failed("cannot have several project files specified");
      if (Object_Directory_Path)
        Make_Failed("-D cannot be used in conjunction with a project file");
      if (Opt::In_Place_Mode)
        Make_Failed("-i cannot be used in conjunction with a project file");
      if (!And_Save)
        // Ends through the one exit routine like every other refusal, so that
      // no temporary file is left behind.
      Make_Failed("either the tool is not \"project-aware\" or a project file is specified "
                    "inside a project file");
      // "-Pabc" names "abc" at once; a bare "-P" only raises the flag, and the next argument is
      // taken as the name by the first rule.
      if (Len == 2)
        Project_File_Name_Present = true;
      else
        Project_File_Name = std::string(Argv.substr(2));
      return;
    }
    if (Len >= 3 && Argv.substr(1, 2) == "vP") {
      // From a project a valid level is accepted without effect. "-vP2" selects High; "-vP" and
      // "-vP3" are refused.
      if (Len == 4 && Argv[3] >= '0' && Argv[3] <= '2') {
        if (And_Save)
          Current_Verbosity = Argv[3] == '0'   ? Prj::Verbosity::Default
                              : Argv[3] == '1' ? Prj::Verbosity::Medium
                                               : Prj::Verbosity::High;
        return;
      }
      Make_Failed("invalid verbosity level " + std::string(Argv.substr(3)));
    }
    if (Len > 1 && Argv[1] == 'X' && Makeutl::Is_External_Assignment(Env, Argv))
      return;
    if (Argv == "-zorvh") {
      Usage();
      return;
    }
    if (Len >= 6 && Argv.substr(1, 5) == "zorvc") {
      Program_Table(Make_Program_Type::Compiler);
      Opt::Operating_Mode = Opt::Operating_Mode_Type::Check_Semantics;
      Opt::Check_Object_Consistency = false;
      // "-zorvcC" leaves the bind and link steps as they were; with another tail, or none, the run
      // stops after compiling.
      if (Len > 6 && Argv[6] == 'C') {
        Opt::Sarv_Mode = true;
      } else {
        Opt::Compile_Only = true;
        Do_Bind_Step = Do_Link_Step = false;
      }
      return;
    }
    if (Len >= 6 && Argv.substr(1, 5) == "zorvA") {
      Program_Table(Make_Program_Type::Compiler);
      Opt::Config_File = false;
      return;
    }
    if (Argv == "-nostdlib") {
      Opt::No_Stdlib = true;
      Program_Table(Make_Program_Type::Binder);
      Program_Table(Make_Program_Type::Linker);
      return;
    }
    if (Argv == "-nostdinc") {
      Opt::No_Stdinc = true;
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Binder);
      return;
    }
    // Last rule for a one-dash argument: what the general scanner does not accept goes to the
    // compiler, and Zorvmake_Switch_Found tells the caller which of the two happened.
    bool Success = false;
    Switch::M::Scan_Make_Switches(Env, Argv, Success);
    Zorvmake_Switch_Found = Success;
    if (!Success)
      Program_Table(Make_Program_Type::Compiler);
    return;
  }

  // 9: a main.
  if (And_Save)
    Main_On_Command_Line = true;
  // Reached only outside a section, by an argument without a leading dash. The file is entered in
  // both lists, with index 0 and no project.
  Osint::Add_File(Argv, 0);
  Makeutl::Mains::Add_Main(Argv, 0, Types::No_Location, Prj::No_Project, Prj::No_Project_Tree);
}

} // namespace Make
