/*
 * Takes one build from start-up to exit. Zorvmake calls Start_Up, which makes the project tree and
 * installs the failure handlers, and then Run, which chooses the mains and takes each one through
 * compiling, binding and linking. The phases communicate through package state, such as
 * Main_Project, the Do_..._Step flags, the switch lists and the queue, so the numbered steps of
 * Run depend on their order. Run is meant to end through Finish_Program or a failure routine, not
 * by returning: Zorvmake treats a plain return as an internal error.
 */
#include "build/make/make_internal.hpp"

#include "build/make/make_executable.hpp"

#include <exception>
#include <new>

#include "build/lib/mlib.hpp"
#include "build/make/makeusg.hpp"
#include "build/util/makeutl_mains.hpp"
#include "build/util/makeutl_queue.hpp"
#include "core/debug.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/file_attributes.hpp"
#include "os/paths.hpp"
#include "paths/osint_m.hpp"
#include "paths/switch.hpp"
#include "paths/targparm.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_com.hpp"

// The run driver: one whole build from start-up to exit, main after main.

namespace Make {

namespace {

// Passes an empty message, so whatever the user should read, such as the list of bad sources, has
// to be written before the call.
[[noreturn]] void Report_Compilation_Failed() {
  Makeutl::Fail_Program(Project_Tree, "", true);
}

void List_Bad_Compilations() {
  if (Opt::No_Exit_Message)
    return;
  // A source that changed during the build is reported once however often it was recorded; the
  // other failures are reported for each record.
  std::unordered_set<File_Name_Type> Changed;
  for (const Bad_Compilation_Info &B : Bad_Compilation)
    if (B.File == No_File)
      continue;
    else if (!B.Changed)
      Inform(B.File, B.Found ? "compilation error" : "not found");
    else if (Changed.insert(B.File).second)
      Inform(B.File, "changed during the build; run again");
}

// The mains of a run with a project file, when "-B" is not given.
void Choose_Project_Mains() {
  if (Main_On_Command_Line) {
    // A main may still be named for a library project when only one file is compiled, or when the
    // chosen steps include neither binding nor linking.
    if (Main_Project->Library && !Unique_Compile &&
        (!Opt::Make_Steps || Opt::Bind_Only || Opt::Link_Only))
      Make_Failed("cannot specify a main program on the command line for a library project file");
    return;
  }
  if (Opt::Main_Index != 0)
    Make_Failed("cannot specify a multi-unit index but no main on the command line");

  // Without mains there is nothing to bind or link, so all sources are taken and both steps are
  // switched off. A library project whose chosen steps leave out compiling skips this: it adds no
  // files here, and Run then reaches its library build in step 8.
  if (Main_Project->Mains == Prj::Nil_String || Unique_Compile) {
    if (!Opt::Make_Steps || Opt::Compile_Only || !Main_Project->Library) {
      Do_Bind_Step = Do_Link_Step = false;
      Opt::No_Main_Subprogram = true;
      Insert_Project_Sources(Main_Project, Unique_Compile_All_Projects, false);
      if (Osint::Number_Of_Files() == 0) {
        if (!Opt::Quiet_Output)
          Inform(No_Name, "no sources to compile");
        // Having nothing to compile is a success, not an error, and ends the run here.
        Makeutl::Finish_Program(Project_Tree, Exit_Code_Type::E_Success);
      }
    }
    return;
  }

  bool Foreign_Language = false;
  const Prj::Variable_Value Languages = Prj::Util::Value_Of(
      Namet::Name_Find("languages"), Prj::Util::In_Variables{Main_Project->Decl.Attributes},
      Shared());
  // Only a list written in the project counts, not the default value. One language other than Ada
  // is enough: ("Ada", "C") sets the flag, and the search stops there.
  if (Languages.Kind == Prj::Variable_Kind::List && !Languages.Default)
    for (Prj::String_List_Id E = Languages.Values; E != Prj::Nil_String && !Foreign_Language;
         E = Shared()->String_Elements[E].Next)
      Foreign_Language =
          Spelling(Prj::Util::Lower_Case(Shared()->String_Elements[E].Value)) != "ada";

  bool At_Least_One_Main = false;
  For_Each_String(Main_Project->Mains, [&](const Prj::String_Element &E) {
    const std::string Main = Spelling(E.Value);
    const Prj::Project_Id Proj = Prj::Env::Project_Of(Main, Main_Project, Project_Tree);
    // A main from elsewhere is an error in a pure Ada project. With a foreign language it is
    // skipped silently, since it may be a main in that language, and the check after the loop
    // catches the case where no Ada main is left.
    if (Proj == Main_Project) {
      At_Least_One_Main = true;
      Osint::Add_File(Main, E.Index);
    } else if (!Foreign_Language) {
      Make_Failed(Quoted(Main) + " is not a source of project " +
                  Spelling(Main_Project->Display_Name));
    }
  });
  if (!At_Least_One_Main)
    Make_Failed("no Ada mains, use -B to build foreign main");
}

// The mains registered for the tree, completed against its sources; the
// project of the mains becomes the main project.
void Check_Mains() {
  // Filling comes before Complete_Mains, so that mains taken from the project are completed like
  // those already registered.
  if (Makeutl::Mains::Number_Of_Mains(Project_Tree) == 0 && !Unique_Compile)
    Makeutl::Mains::Fill_From_Project(Main_Project, Project_Tree);
  Makeutl::Mains::Complete_Mains(Makeutl::Root_Environment.Flags, Main_Project, Project_Tree);

  Makeutl::Mains::Reset();
  if (!Unique_Compile) {
    Prj::Project_Id Real_Main_Project = Prj::No_Project;
    for (Makeutl::Main_Info Info = Makeutl::Mains::Next_Main(); Info != Makeutl::No_Main_Info;
         Info = Makeutl::Mains::Next_Main()) {
      if (Info.Project == Prj::No_Project)
        continue;
      // Comparing the ultimate extending projects lets mains of a project and of its extension go
      // together. The first main that has a project sets the reference, and a later one that
      // differs from it ends the run.
      const Prj::Project_Id Proj = Prj::Ultimate_Extending_Project_Of(Info.Project);
      if (Real_Main_Project == Prj::No_Project)
        Real_Main_Project = Proj;
      else if (Proj != Real_Main_Project)
        Make_Failed(Quoted(Spelling(Info.File)) + " is not a source of project " +
                    Spelling(Real_Main_Project->Name));
    }
    if (Real_Main_Project != Prj::No_Project)
      Main_Project = Real_Main_Project;
    Prj::Debug_Output("After checking mains, main project is", Main_Project->Name);
  } else {
    for (Makeutl::Main_Info Info = Makeutl::Mains::Next_Main(); Info != Makeutl::No_Main_Info;
         Info = Makeutl::Mains::Next_Main()) {
      // For single compilations only mains with a unit index are added to the file list, one entry
      // for each unit.
      if (Info.Index != 0) {
        Prj::Debug_Output("Add to command line index=" + std::to_string(Info.Index),
                          Info.File);
        Osint::Add_File(Spelling(Info.File), Info.Index);
      }
    }
  }
}

void Run() {
  Nat Total_Compilation_Failures = 0;
  bool Stand_Alone_Libraries = false;
  File_Name_Type Executable = No_File;
  bool Non_Std_Executable = false;
  Int Current_Main_Index = 0;

  // Taken before the run moves to an object directory, because the switches of each main are
  // computed against the directory where the tool was started.
  const std::string Current_Work_Dir = Os::Get_Current_Dir();
  Install_Interrupt_Handler();
  // All steps start enabled; Choose_Project_Mains may turn binding and linking off again, so this
  // has to come first.
  Do_Compile_Step = Do_Bind_Step = Do_Link_Step = true;
  Obsoleted.clear();

  Initialize(Makeutl::Root_Environment);

  Bind_Shared = &No_Shared_Switch;
  Link_With_Shared_Libruz = &No_Shared_Libruz_Switch;
  Failed_Links.clear();
  Successful_Links.clear();

  // 6: the choice of the mains.
  if (Opt::Build_Bind_And_Link_Full_Project) {
    if (Main_Project == Prj::No_Project)
      Make_Failed("-B cannot be used without a project file");
    if (Main_On_Command_Line)
      Make_Failed("-B cannot be used with a main specified on the command line");
    if (Main_Project->Library)
      Make_Failed("-B cannot be used for a library project file");
    Opt::No_Main_Subprogram = true;
    Insert_Project_Sources(Main_Project, Unique_Compile_All_Projects, false);
    if (Osint::Number_Of_Files() == 0)
      Make_Failed("no sources to compile");
    // With -B no main leads the binder to the units, so it is given the library information file
    // of every queued source. The queue is numbered from 1.
    Add_Switch("-n", Make_Program_Type::Binder, true, true);
    for (Nat J = 1; J <= Makeutl::Queue::Size(); ++J)
      Add_Switch(Spelling(Osint::Lib_File_Name(Makeutl::Queue::Element(J), 0)),
                 Make_Program_Type::Binder, true, true);
  } else if (Opt::Main_Index != 0 && Osint::Number_Of_Files() > 1) {
    Make_Failed("cannot specify several mains with a multi-unit index");
  } else if (Main_Project != Prj::No_Project) {
    // The order matters: the first call may add files or end the run, and the second may replace
    // Main_Project, which all later steps use.
    Choose_Project_Mains();
    Check_Mains();
  }

  // 7.
  if (Opt::Verbose_Mode) {
    Output::Write_Eol();
    Switch::Display_Version("ZORVMAKE", "1992", Zorvvsn::Zorv_Version_String());
  }

  // 8.
  if (Osint::Number_Of_Files() == 0) {
    if (Main_Project != Prj::No_Project && Main_Project->Library)
      Build_Main_Library(Project_Tree, Main_Project, Do_Bind_Step, Library_Programs_Now(),
                         Opt::Bind_Only, Opt::Link_Only);
    try {
      Targparm::Get_Target_Parameters();
    } catch (const Types::Unrecoverable_Error &) {
      Make_Failed("*** make failed.");
    }
    // A bare command shows the full usage text, while one with arguments but no file gets a short
    // hint on standard error. Both end with success.
    if (Os::Argument_Count() == 0) {
      Usage();
    } else {
      Output::Set_Standard_Error();
      Write_Line("try \"" + Os::Base_Name_Of(Os::Command_Name()) +
                 " --help\" for more information.");
    }
    Makeutl::Finish_Program(Project_Tree, Exit_Code_Type::E_Success);
  }

  // 9.
  File_Name_Type Main_Source_File = Osint::M::Next_Main_Source();

  // 10.
  if (Opt::List_Dependencies)
    Opt::Do_Not_Execute = true;
  Add_Switch("-I-", Make_Program_Type::Compiler, true, true);
  // With a project the main's own directory is not searched; without one it is handed to the
  // compiler, unless the user has turned that off.
  if (Main_Project != Prj::No_Project)
    Opt::Look_In_Primary_Dir = false;
  else if (Opt::Look_In_Primary_Dir)
    Add_Switch("-I" + Osint::Normalize_Directory_Name(Osint::Get_Primary_Src_Search_Directory()),
               Make_Program_Type::Compiler, false, false);
  if (Opt::No_Main_Subprogram)
    Add_Switch("-z", Make_Program_Type::Binder, true, true);

  // 11.
  if (Main_Project != Prj::No_Project) {
    if (!Prj::Is_None(Main_Project->Object_Directory)) {
      Project_Of_Current_Object_Directory = Prj::No_Project;
      Change_To_Object_Directory(Main_Project);
    }
    Osint::Source_File_Data(true);
    Queue_Library_Project_Sources(Project_Tree, Unique_Compile, &Queue_Library_Sources);
  }

  // 12.
  Must_Compile = Opt::Force_Compilations && Unique_Compile && !Unique_Compile_All_Projects &&
                 Main_On_Command_Line;
  // An externally built project is refused except when the user forces the compilation of sources
  // named on the command line; all conditions of Must_Compile have to hold together.
  if (Main_Project != Prj::No_Project && Main_Project->Externally_Built && !Must_Compile)
    Make_Failed("nothing to do for a main project that is externally built");

  // 13.
  if (Main_Project == Prj::No_Project) {
    Ruz_Switches.insert(Ruz_Switches.end(), Saved_Ruz_Switches.begin(),
                        Saved_Ruz_Switches.end());
  } else {
    // With a project the saved switches are kept apart and not added to Ruz_Switches at once as
    // above, and "-zorvA" joins them.
    The_Saved_Ruz_Switches = Saved_Ruz_Switches;
    The_Saved_Ruz_Switches.push_back(New_String("-zorvA"));
  }

  // 14.
  if (Saved_Ruz)
    Ruz = *Saved_Ruz;
  // A saved program name replaces the one from Start_Up. This must come before the first main is
  // handled, where the names are turned into paths again.
  if (Saved_Zorvbind)
    Zorvbind = *Saved_Zorvbind;
  if (Saved_Zorvlink)
    Zorvlink = *Saved_Zorvlink;

  // 15.
  Bad_Compilation.clear();
  if (Main_Project != Prj::No_Project)
    Prj::Env::Create_Mapping(Project_Tree);
  Makeutl::Queue::Initialize(Main_Project != Prj::No_Project && Opt::One_Compilation_Per_Obj_Dir,
                             false);

  // 16: the mains.
  bool Is_First_Main = true;
  // The count is fixed before the loop. Step 9 has fetched the first source, and each way to the
  // next round fetches one more unless this was the last, so Main_Source_File and N stay in step.
  const Nat Number_Of_Mains = Osint::Number_Of_Files();
  for (Nat N = 1; N <= Number_Of_Mains; ++N) {
    // An index recorded with the file itself goes before the general one.
    if (Osint::Current_File_Index() != 0)
      Opt::Main_Index = Osint::Current_File_Index();
    Current_Main_Index = Opt::Main_Index;

    if (Current_Main_Index == 0 && Unique_Compile && Main_Project != Prj::No_Project) {
      const Prj::Source_Id Src =
          Prj::Find_Source(Project_Tree, Main_Project, true, false, Main_Source_File, 0);
      // The main was named without an index but its source holds several units, so it cannot be
      // compiled as a whole and is skipped. The marks are removed and the next source is fetched
      // here because the continue passes over the end of the loop.
      if (Src != Prj::No_Source && Src->Index != 0) {
        Makeutl::Queue::Remove_Marks();
        if (N < Number_Of_Mains)
          Main_Source_File = Osint::M::Next_Main_Source();
        continue;
      }
    }

    Compute_Switches_For_Main(Main_Source_File, Makeutl::Root_Environment, Is_First_Main,
                              Current_Work_Dir);
    // With a project the main is one of its sources, now named by its
    // simple name, and is found where the project has it like every other
    // source: the directory it was named with on the command line may be
    // relative to the directory that the build has left for the object
    // directory.
    if (Main_Project != Prj::No_Project)
      Osint::Look_In_Primary_Directory_For_Current_Main = false;
    if (Is_First_Main) {
      // Needed once for the run. The paths are located again after it, since step 14 may have
      // changed the names that Start_Up looked up.
      try {
        Targparm::Get_Target_Parameters();
      } catch (const Types::Unrecoverable_Error &) {
        Make_Failed("*** make failed.");
      }
      Ruz_Path = Locate(Ruz);
      Zorvbind_Path = Locate(Zorvbind);
      Zorvlink_Path = Locate(Zorvlink);
      // Zero means that no maximum was saved earlier, so the current option is taken.
      if (Saved_Maximum_Processes == 0)
        Saved_Maximum_Processes = Opt::Maximum_Processes;
      if (Debug::Debug_Flag_M) {
        Output::Write_Str("Maximum number of simultaneous compilations =");
        Output::Write_Str(" " + std::to_string(Saved_Maximum_Processes));
        Output::Write_Eol();
      }
      // Indexing the map creates an entry for each project of the tree, and the line after the
      // loop does the same for sources without a project.
      for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
        Project_Compilation[L->Project];
      Project_Compilation[Prj::No_Project];
      Is_First_Main = false;
    }

    Executable_Obsolete = false;
    Compute_Executable(Main_Source_File, Executable, Non_Std_Executable);
    if (Do_Link_Step)
      Check_Executable_Name(Executable);

    // Stays false when the compile step is off, so binding and linking can then run on the results
    // of an earlier build.
    bool Stop = false;
    if (Do_Compile_Step)
      Stop = Compilation_Phase(Main_Source_File, Current_Main_Index, Total_Compilation_Failures,
                               Stand_Alone_Libraries, Executable, N == Number_Of_Mains);
    if (Stop) {
      // With Keep_Going, failures do not end the run: this main is neither bound nor linked, the
      // next one is tried, and step 17 reports the total. A stop without failures ends the loop
      // only when there is a single main.
      if (Total_Compilation_Failures != 0) {
        if (!Opt::Keep_Going) {
          List_Bad_Compilations();
          Report_Compilation_Failed();
        }
      } else if (Number_Of_Mains == 1) {
        break;
      }
    } else {
      // g.
      if (Main_Project != Prj::No_Project && !Prj::Is_None(Main_Project->Object_Directory))
        Change_To_Object_Directory(Main_Project);
      // h: the main's library information file.
      const File_Name_Type Lib = Osint::Lib_File_Name(Main_Source_File, Current_Main_Index);
      File_Name_Type Main_ALI_File = Osint::Full_Lib_File_Name(Lib);
      // In place mode has a second chance: the library information file is looked for in the
      // directory of the main's source. If that finds nothing either, the run ends.
      if (Main_ALI_File == No_File && Opt::In_Place_Mode) {
        const File_Name_Type Full_Source = Osint::Full_Source_Name(Main_Source_File);
        if (Full_Source != No_File)
          Main_ALI_File = Osint::Full_Lib_File_Name(Namet::Name_Find(
              Spelling(Osint::Get_Directory(Full_Source)) + Spelling(Lib)));
      }
      if (Main_ALI_File == No_File)
        Make_Failed("could not find the main ALI file");

      // The bind and link replace the executable: its identity is taken
      // before they start, so that a failure removes only what they made.
      // The name is judged as given (its links not resolved here), and the
      // file a symbolic link leads to as well.
      if (Do_Link_Step)
        Begin_Executable_Replacement(Os::Normalize_Pathname(
            Spelling(Executable_Seen_From_Start(Executable)), "", false));
      // Binding comes before linking, and both start from the main's library information file
      // found above.
      if (Do_Bind_Step)
        Binding_Phase(Stand_Alone_Libraries, Main_ALI_File);
      if (Do_Link_Step)
        Linking_Phase(Non_Std_Executable, Executable, Main_ALI_File);
      End_Executable_Replacement();
    }

    // j.
    Makeutl::Queue::Remove_Marks();
    if (N < Number_Of_Mains)
      Main_Source_File = Osint::M::Next_Main_Source();
  }

  // 17: summary.
  if (!Failed_Links.empty()) {
    // Successful links are named only when another one failed, so the user can tell which
    // executables are usable. The failures go to standard error.
    for (File_Name_Type F : Successful_Links)
      Write_Line("Linking of \"" + Spelling(F) + "\" succeeded.");
    Output::Set_Standard_Error();
    for (File_Name_Type F : Failed_Links)
      Write_Line("Linking of \"" + Spelling(F) + "\" failed.");
    if (Opt::Commands_To_Stdout)
      Output::Set_Standard_Output();
    // Ends the run only if linking alone failed. With compilation failures as well, control goes
    // on so that the bad sources are listed before the exit.
    if (Total_Compilation_Failures == 0)
      Report_Compilation_Failed();
  }
  if (Total_Compilation_Failures != 0) {
    List_Bad_Compilations();
    Report_Compilation_Failed();
  }
  Makeutl::Finish_Program(Project_Tree, Exit_Code_Type::E_Success);
}

// Start-up of the package, before the run.
void Start_Up() {
  // Comes first because Make_Failed, to which the handlers below lead, passes the tree to
  // Fail_Program.
  Project_Tree = Prj::New_Project_Tree(true);
  Ruz = Osint::Program_Name("ruz", "zorvmake");
  Zorvbind = Osint::Program_Name("zorvbind", "zorvmake");
  Zorvlink = Osint::Program_Name("zorvlink", "zorvmake");
  Ruz_Path = Locate(Ruz);
  Zorvbind_Path = Locate(Zorvbind);
  Zorvlink_Path = Locate(Zorvlink);
  // Failures inside the project and library code take the same way out as those of the driver.
  Prj::Com::Fail = [](std::string_view S) { Make_Failed(S); };
  Mlib::Fail = [](std::string_view S) { Make_Failed(S); };
  Namet::Too_Long_Name_Handler = [](const Namet::Name_Too_Long &E) {
    Make_Failed(Namet::Too_Long_Name_Message(E));
  };
}

} // namespace

void Usage() {
  // The text is shown at most once in a run, whoever asks for it.
  if (Usage_Needed) {
    Usage_Needed = false;
    Makeusg::Makeusg();
  }
}

void Make_Failed(std::string_view S) {
  Makeutl::Fail_Program(Project_Tree, S, true);
}

void Zorvmake() {
  Start_Up();
  try {
    Run();
  } catch (const Types::Terminate_Program &) {
    // This exception is a requested end, not an error: the stack is unwound, pending output is
    // written and the status recorded so far becomes the exit status.
    Output::Flush_Buffer();
    std::exit(Osint::Current_Exit_Status);
  } catch (const std::bad_alloc &) {
    // std::bad_alloc is also a std::exception, so its handler has to stand before the general one
    // to be chosen.
    Output::Set_Standard_Error();
    Write_Line("raised STORAGE_ERROR : memory exhausted");
  } catch (const std::exception &E) {
    Output::Set_Standard_Error();
    Write_Line(std::string("raised PROGRAM_ERROR : ") + E.what());
  }
  // Reached after the two error handlers, and also if Run returns.
  Make_Failed("INTERNAL ERROR. Please report.");
}

} // namespace Make
