#include "build/make/make_internal.hpp"

#include "core/debug.hpp"
#include "core/hostparm.hpp"
#include "paths/fname.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"

// The compiler invocation: the switches a source is compiled with, and
// the compiler process of one source.

namespace Make {

namespace {

void Add_Arguments(const Argument_List &Args) {
  Arguments.insert(Arguments.end(), Args.begin(), Args.end());
}

// The configuration pragmas files for a compilation of a source of
// For_Project: the generated one, then the global and the local one that
// the project files name.
Argument_List Configuration_Pragmas_Switch(Prj::Project_Id For_Project) {
  Argument_List Result;
  Prj::Env::Create_Config_Pragmas_File(For_Project, Project_Tree);
  Keep_Temporary_Files_If_Asked();
  if (For_Project->Config_File_Name != No_Path) {
    Temporary_Config_File = For_Project->Config_File_Temp;
    Result.push_back(New_String("-zorvec=" + Spelling(For_Project->Config_File_Name)));
  } else {
    Temporary_Config_File = false;
  }
  auto Add_File = [&](Prj::Project_Id Project, std::string_view Pkg_Name, std::string_view Attr) {
    const Prj::Package_Id Pkg = Package_Of(Project, Pkg_Name);
    if (Pkg == Prj::No_Package)
      return;
    const Prj::Variable_Value V = Attribute_Of(Pkg, Attr);
    if (V.Kind != Prj::Variable_Kind::Single || V.Value == No_Name ||
        Namet::Length_Of_Name(V.Value) == 0)
      return;
    const std::string Path = Makeutl::Absolute_Path(V.Value, V.Project);
    Osint::File_Attributes A = Osint::Unknown_Attributes;
    if (!Osint::Is_Regular_File(Path.c_str(), &A))
      Make_Failed("cannot find configuration pragmas file " +
                  (Debug::Debug_Flag_F ? Simple_Name(Path) : Path));
    Result.push_back(New_String("-zorvec=" + Path));
  };
  Add_File(Main_Project, "builder", "global_configuration_pragmas");
  Add_File(For_Project, "compiler", "local_configuration_pragmas");
  return Result;
}

} // namespace

bool Output_Is_Object_For(const Argument_List &Args) {
  bool Result = true;
  for (const String_Ptr &A : Args) {
    if (*A == "-S")
      Result = false;
    else if (*A == "-c")
      Result = true;
  }
  return Result;
}

bool Ada_File_Name(std::string_view Name) {
  const std::size_t L = Name.size();
  return L > 4 && Name.substr(L - 4, 3) == ".ad" && (Name[L - 1] == 'b' || Name[L - 1] == 's');
}

// The project that owns a source (at the end of its chain of extending
// projects, unless it is externally built and not to be compiled) and the
// source's path in it; none without a project file.
void Find_Arguments_Project(File_Name_Type Source_File) {
  Arguments_Project = Prj::No_Project;
  Arguments_Path_Name = No_Path;
  if (Main_Project == Prj::No_Project)
    return;
  Prj::Env::Get_Reference(Spelling(Source_File), Project_Tree, Arguments_Project,
                          Arguments_Path_Name);
  if (Arguments_Project != Prj::No_Project &&
      (!Arguments_Project->Externally_Built || Must_Compile))
    Arguments_Project = Prj::Ultimate_Extending_Project_Of(Arguments_Project);
}

void Collect_Arguments(File_Name_Type Source_File, const Argument_List &Args) {
  Find_Arguments_Project(Source_File);
  Arguments.clear();
  Add_Arguments(Args);
  if (Main_Project != Prj::No_Project) {
    if (Arguments_Project == Prj::No_Project) {
      Add_Arguments(The_Saved_Ruz_Switches);
    } else if (!Arguments_Project->Externally_Built || Must_Compile) {
      const std::string PIC_Option = PIC_Option_For(Arguments_Project);
      if (!PIC_Option.empty())
        Arguments.push_back(New_String(PIC_Option));
      const Prj::Package_Id Compiler_Package = Package_Of(Arguments_Project, "compiler");
      Prj::Variable_Value Switches;
      if (Compiler_Package != Prj::No_Package)
        Switches = Switches_Of(Source_File, Arguments_Project, Compiler_Package, false);
      const std::string Dir = Spelling(Arguments_Project->Directory.Display_Name);
      Argument_List Own;
      auto Add_Own = [&](std::string_view S) {
        String_Ptr Switch = New_String(S);
        Make_Absolute(Switch, Dir, false, false);
        Own.push_back(std::move(Switch));
      };
      if (Switches.Kind == Prj::Variable_Kind::List) {
        For_Each_String(Switches.Values, [&](const Prj::String_Element &E) {
          if (E.Value != No_Name && Namet::Length_Of_Name(E.Value) > 0)
            Add_Own(Spelling(E.Value));
        });
      } else if (Switches.Kind == Prj::Variable_Kind::Single) {
        Add_Own(Switches.Value == No_Name ? std::string() : Spelling(Switches.Value));
      }
      Add_Arguments(Configuration_Pragmas_Switch(Arguments_Project));
      Add_Arguments(Own);
      Add_Arguments(The_Saved_Ruz_Switches);
    }
  }
  Output_Is_Object = Output_Is_Object_For(Arguments);
}

// The object file name that goes with a library information file name.
std::string Object_Name_Of(std::string_view Lib) {
  const std::size_t Dot = Lib.find_last_of('.');
  if (Dot == std::string_view::npos)
    return std::string(Lib);
  return std::string(Lib.substr(0, Dot)) + Object_Suffix;
}

// Builds the command line of one compilation, echoes it and starts the
// compiler driver without waiting.
Os::Process_Id Compile(Prj::Project_Id Project, File_Name_Type S, File_Name_Type L,
                       Int Source_Index,
                       const Argument_List &Args, const std::string &Mapping_File_Arg,
                       bool Check_Readonly_Files, const std::function<void()> &Before_Start) {
  Enter_Into_Obsoleted(S);

  Syntax_Only = false;
  for (const String_Ptr &A : Args) {
    if (*A == "-zorvs") {
      Do_Bind_Step = Do_Link_Step = false;
      Syntax_Only = true;
    } else if (*A == "-zorvc") {
      Do_Bind_Step = Do_Link_Step = false;
      Syntax_Only = false;
    }
  }

  const std::string S_Text = Spelling(S);
  std::vector<std::string> Comp_Args;
  Comp_Args.reserve(Args.size() + 10);
  Comp_Args.emplace_back("-zorvea");
  Comp_Args.emplace_back("-c");

  std::size_t First = 0, Last = Args.size();
  if (Args.size() >= 2 && *Args.front() == std::string("-I") + Hostparm::Normalized_CWD &&
      *Args.back() == "-I-" && Osint::Strip_Directory(S) == S) {
    First = 1;
    Last = Args.size() - 1;
  }
  for (std::size_t J = First; J < Last; ++J) {
    const std::string &A = *Args[J];
    if (Opt::Sarv_Mode && A.size() > 2 && A.starts_with("-m"))
      continue;
    Comp_Args.push_back(A);
  }

  if (Fname::Is_Predefined_File_Name(Osint::Strip_Directory(S), false)) {
    if (Check_Readonly_Files || Must_Compile)
      Comp_Args.insert(Comp_Args.begin() + 1, "-zorvpg");
    else
      Make_Failed("not allowed to compile \"" + Spelling(Osint::Strip_Directory(S)) +
                  "\"; use -a switch, or use the compiler directly with the \"-zorvg\" switch");
  }

  if (Opt::Sarv_Mode) {
    Comp_Args.emplace_back("-x");
    Comp_Args.emplace_back("adaqesk");
  } else if (!Ada_File_Name(S_Text)) {
    Comp_Args.emplace_back("-x");
    Comp_Args.emplace_back("ada");
  }

  if (Source_Index != 0)
    Comp_Args.push_back("-zorveI" + std::to_string(Source_Index));

  const std::string L_Text = Spelling(L);
  if (Source_Index != 0 || Osint::Strip_Directory(L) != L || Object_Directory_Path) {
    Comp_Args.emplace_back("-o");
    const std::string Obj = Object_Name_Of(L_Text);
    Comp_Args.push_back(Object_Directory_Path ? *Object_Directory_Path + Obj : Obj);
  }

  if (Opt::Create_Mapping_File && !Mapping_File_Arg.empty())
    Comp_Args.push_back(Mapping_File_Arg);

  Comp_Args.push_back(S_Text);
  if (Project != Prj::No_Project)
    Change_To_Object_Directory(Project);
  Comp_Args.emplace_back("-zorvez");

  Display(Ruz, Comp_Args);
  if (!Ruz_Path)
    Make_Failed("error, unable to locate " + Ruz);

  // From now on the compiler may write objects whose stamps were kept.
  Osint::Forget_Object_Stamps();

  // An ending signal reaches the compilation from its start on, and the
  // build ends only once the compilation has: nothing of the run writes
  // after the build has ended.
  // It runs in a process group of its own, which the signal reaches as a
  // whole. What the caller must take before the compiler runs (the files
  // at its outputs' names) is taken with the signals held up to the start.
  Os::Start_Result R;
  {
    const Os::Ending_Signals_Held Held;
    if (Before_Start)
      Before_Start();
    R = Os::Start_Waited_Process(*Ruz_Path, With_Program(Ruz, Comp_Args));
  }
  return R.Pid;
}

// Creates one more mapping file of the pool of the sources outside every
// project.
Nat Init_Mapping_File(Prj::Project_Id Project, Project_Compilation_Data &Data) {
  Path_Name_Type Name = No_Path;
  if (Project != Prj::No_Project) {
    Prj::Env::Create_Mapping_File(Project, Namet::Name_Find("ada"), Project_Tree, Name);
    Keep_Temporary_Files_If_Asked();
    Data.Mapping_File_Names.push_back(Name);
    return static_cast<Nat>(Data.Mapping_File_Names.size());
  }
  Os::File_Descriptor FD = Os::Invalid_FD;
  Tempdir::Create_Temp_File(FD, Name);
  if (FD == Os::Invalid_FD)
    Make_Failed("disk full");
  Prj::Record_Temp_File(Project_Tree->Shared, Name);
  Keep_Temporary_Files_If_Asked();
  if (!Os::Close(FD))
    Make_Failed("disk full");
  Data.Mapping_File_Names.push_back(Name);
  return static_cast<Nat>(Data.Mapping_File_Names.size());
}

} // namespace Make
