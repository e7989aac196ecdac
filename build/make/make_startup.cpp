/*
 * Brings the build from an empty state to one where switches, search directories and the project
 * tree are ready. Initialize runs its numbered steps in a fixed order: tables are reset before the
 * command line is scanned, and the combinations of switches are checked only after the whole scan.
 * It may instead pass the entire command line to another builder and exit. Process_Multilib runs
 * between scan and checks and feeds a runtime directory back into the same scanner.
 */
#include "build/make/make_internal.hpp"

#include <exception>
#include <filesystem>

#include "build/make/makeusg.hpp"
#include "build/util/makeutl_mains.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/fmap.hpp"
#include "paths/fname_sf.hpp"
#include "paths/fname_uf.hpp"
#include "paths/sdefault.hpp"
#include "paths/switch.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/parser/prj_pars.hpp"
#include "scan/ali_util_checksum.hpp"

// Start-up of a build: the shared tables, the hand-over to the project
// builder, the command line, the runtime-directory probe and the project
// tree.

namespace Make {

namespace {

// The packages of a project file that the build engine reads.
const Prj::Tree::Package_List Zorvmake_Packages{"naming", "builder", "compiler", "binder",
                                                "linker"};

Prj::Tree::Project_Node_Tree_Ref Project_Node_Tree = nullptr;

// Asks the compiler driver which directory fits the -m switches of the command line, and turns the
// answer into a --RTS switch. If the driver is not found, no temporary file can be made, or the
// run fails, nothing is added and the build goes on.
void Process_Multilib(Prj::Tree::Environment &Env) {
  std::vector<std::string> Args;
  for (int J = 1; J <= Os::Argument_Count(); ++J) {
    const std::string &A = Os::Argument(J);
    // "-m32" is passed on; a bare "-m" is too short, and the two names excluded here start with
    // "-m" without being meant for this query.
    if (A.size() >= 3 && A.starts_with("-m") && A != "-margs" && A != "-mieee")
      Args.push_back(A);
  }
  Args.emplace_back("-print-multi-directory");

  const std::string Driver = Saved_Ruz ? *Saved_Ruz : Ruz;
  const std::optional<std::string> Path = Locate(Driver);
  if (!Path)
    return;

  Os::File_Descriptor FD = Os::Invalid_FD;
  Path_Name_Type Name = No_Path;
  Tempdir::Create_Temp_File(FD, Name);
  if (FD == Os::Invalid_FD)
    return;
  const std::string File = Spelling(Name);
  // Registered while it exists; the pop_back below relies on this still being the last entry.
  Own_Temp_Files.push_back(File);
  Keep_Temporary_Files_If_Asked();

  Os::Process_Options Options;
  Options.Stdout_FD = FD;
  const bool Answered = Run_And_Wait(*Path, Driver, Args, Options);
  // The driver has ended by now, and the file is read back by name, so the descriptor is no longer
  // needed.
  Os::Close(FD);

  // The answer is read whole: a runtime directory may be named by a long
  // path, and a cut one names a directory that does not exist.
  std::string Answer;
  if (Answered && !Os::Read_Whole_File(File, Answer))
    Answer.clear();
  Os::Delete_File(File);
  Own_Temp_Files.pop_back();

  // The line end would otherwise become part of the directory name: "32\n" gives --RTS=32. The
  // answer "." names no separate directory, so no switch is added.
  while (!Answer.empty() && (Answer.back() == '\n' || Answer.back() == '\r'))
    Answer.pop_back();
  if (Answer.empty() || Answer == ".")
    return;
  Scan_Make_Arg(Env, "-margs", true);
  Scan_Make_Arg(Env, "--RTS=" + Answer, true);
}

} // namespace

void Initialize(Prj::Tree::Environment &Env) {
  // 1.
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  Project_Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Project_Node_Tree);

  // 2, 3.
  Opt::Check_Object_Consistency = true;
  Output::Set_Standard_Error();
  Ruz_Switches.clear();
  Binder_Switches.clear();
  Linker_Switches.clear();
  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Ali::Util::Install_Checksum_Scanner();
  Prj::Initialize(Project_Tree);
  Dependencies.clear();
  // Step 8 decides from these two, which the scan in step 7 may set, so they must be cleared
  // before it.
  RTS_Specified.reset();
  N_M_Switch = 0;
  Makeutl::Mains::Delete();

  // 4: the installation's programs come first on PATH.
  {
    const std::string Prefix = Makeutl::Executable_Prefix_Path();
    const std::string Old = Os::Getenv_Or_Empty("PATH");
    const std::string &Command = Os::Command_Name();
    if (!Prefix.empty()) {
      // Locate searches PATH, so this has to happen before the first program is looked up in step
      // 6.
      Os::Setenv("PATH", Prefix + Directory_Separator + "bin" + Osint::Path_Separator + Old);
    } else if (Command.find(Directory_Separator) != std::string::npos) {
      const std::string Dir = Command.substr(0, Command.find_last_of(Directory_Separator) + 1);
      // Made absolute because the build later changes its working directory: a command
      // "tools/zorvmake" started in /w puts "/w/tools/" in front. A command name without a
      // directory leaves PATH as it was.
      std::string Abs = Os::Normalize_Pathname(Dir, Os::Get_Current_Dir(), true);
      if (Abs.empty() || Abs.back() != Directory_Separator)
        Abs += Directory_Separator;
      Os::Setenv("PATH", Abs + Osint::Path_Separator + Old);
    }
  }

  // 5.
  Switch::Check_Version_And_Help_G(Makeusg::Makeusg, "ZORVMAKE", "1992",
                                   Zorvvsn::Zorv_Version_String());

  // 6: hand-over to the project builder.
  {
    Osint::Find_Program_Name();
    const std::string Name(Namet::Name_Buffer, static_cast<std::size_t>(Namet::Name_Len));
    if (Name.size() > 7 && Name.ends_with("zorvmake")) {
      std::optional<std::string> Target;
      // The 9 is the eight letters of "zorvmake" and the separator before them: "arm-zorvmake" has
      // 12 characters, which leaves "arm" as the target.
      if (Name.size() > 8)
        Target = Name.substr(0, Name.size() - 9);
      bool Call_Vqobuild = false;
      for (int J = 1; J <= Os::Argument_Count(); ++J)
        if (Os::Argument(J).size() >= 2 && Os::Argument(J).starts_with("-P")) {
          Call_Vqobuild = true;
          break;
        }
      if (Call_Vqobuild) {
        if (const std::optional<std::string> Vqobuild = Locate("vqobuild")) {
          std::vector<std::string> Args;
          if (Target)
            Args.push_back("--target=" + *Target);
          for (int J = 1; J <= Os::Argument_Count(); ++J)
            Args.push_back(Os::Argument(J));
          // Only a successful run ends the program here. If vqobuild is not found or does not
          // succeed, start-up continues and this program handles the project itself.
          if (Run_And_Wait(*Vqobuild, "vqobuild", Args))
            Osint::Exit_Program(Exit_Code_Type::E_Success);
        }
      }
    }
  }

  // 7.
  for (int J = 1; J <= Os::Argument_Count(); ++J)
    Scan_Make_Arg(Env, Os::Argument(J), true);

  // 8.
  if (N_M_Switch > 0 && !RTS_Specified)
    Process_Multilib(Env);

  // 9.
  if (Opt::Commands_To_Stdout)
    Output::Set_Standard_Output();
  if (Opt::Usage_Requested)
    Usage();

  // 10.
  Prj::Env::Initialize_Default_Project_Path(Env.Project_Path, Sdefault::Target_Name(), "");

  // 11.
  if (Project_File_Name_Present && !Project_File_Name)
    Make_Failed("project file name missing after -P");
  // These checks wait for the end of the scan, as the name may stand in the argument after its
  // switch.
  if (Opt::Output_File_Name_Present && !Output_File_Name_Seen)
    Make_Failed("output file name missing after -o");
  if (Opt::Object_Directory_Present && !Object_Directory_Seen)
    Make_Failed("object directory missing after -D");
  if (Opt::Object_Directory_Present && Opt::In_Place_Mode)
    Make_Failed("-i and -D cannot be used simultaneously");

  // 12.
  if (Prj::Subdirs && !Project_File_Name) {
    // Both conflicts must be tested before Object_Directory_Present is set below, since from then
    // on --subdirs looks the same as -D.
    if (Opt::Object_Directory_Present)
      Make_Failed("--subdirs and -D cannot be used simultaneously");
    if (Opt::In_Place_Mode)
      Make_Failed("--subdirs and -i cannot be used simultaneously");
    const std::string Dir = *Prj::Subdirs;
    Osint::File_Attributes Attr = Osint::Unknown_Attributes;
    if (!Osint::Is_Directory(Dir.c_str(), &Attr)) {
      std::error_code Ec;
      std::filesystem::create_directories(Dir, Ec);
      // The attributes were filled in before the directory existed, so they are reset to make the
      // second test look at the disk again.
      Attr = Osint::Unknown_Attributes;
      if (Ec || !Osint::Is_Directory(Dir.c_str(), &Attr))
        Make_Failed("unable to create object directory " + Dir);
    }
    // From here the directory is treated as the value of a -D switch.
    Opt::Object_Directory_Present = true;
    Scan_Make_Arg(Env, Dir, false);
  }

  // 13: the compiler's mapping file.
  if (Zorvmake_Mapping_File) {
    if (Project_File_Name)
      Make_Failed("-C= switch is not compatible with -P switch");
    if (Saved_Maximum_Processes > 1)
      Make_Failed("-C= switch is not compatible with -jnnn switch");
    Fmap::Initialize(*Zorvmake_Mapping_File);
    Add_Switch("-zorvem=" + *Zorvmake_Mapping_File, Make_Program_Type::Compiler, true, true);
  }

  // 14: the project tree.
  if (Project_File_Name) {
    if (Opt::Verbose_Mode) {
      Output::Write_Eol();
      Write_Line("Parsing project file " + Quoted(*Project_File_Name) + ".");
    }
    Prj::Pars::Set_Verbosity(Current_Verbosity);
    Main_Project = Prj::Pars::Parse(Project_Tree, *Project_File_Name, &Zorvmake_Packages, true,
                                    Project_Node_Tree, Env);
    Set_Run_Output();
    // Parse reports failure through a null project, so this test must come before the first use of
    // Main_Project.
    if (Main_Project == Prj::No_Project)
      Make_Failed(Quoted(*Project_File_Name) + " processing failed");
    if (Main_Project->Qualifier == Prj::Project_Qualifier::Aggregate)
      Make_Failed("aggregate projects are not supported");
    if (Makeutl::Aggregate_Libraries_In(Project_Tree))
      Make_Failed("aggregate library projects are not supported");
    Opt::Create_Mapping_File = true;
    if (Opt::Verbose_Mode) {
      Output::Write_Eol();
      Write_Line("Parsing of project file " + Quoted(*Project_File_Name) + " is finished.");
    }
    // Project directories are entered ahead of the default ones that step 15 adds.
    Add_Source_Directories(Main_Project);
    Add_Object_Directories(Main_Project);
    Recursive_Compute_Depth(Main_Project);
    Prj::Compute_All_Imported_Projects(Main_Project, Project_Tree);
  }

  // 15.
  Osint::Add_Default_Search_Dirs();
  Osint::Source_File_Data(true);
  Fname::UF::Initialize();
  if (Opt::Config_File) {
    try {
      Fname::SF::Read_Source_File_Name_Pragmas();
    } catch (const std::exception &E) {
      Make_Failed(E.what());
    }
  }

  // 16.
  Project_Of_Current_Object_Directory = Prj::No_Project;
  // Besides keeping the files, this makes Hidden_In_Echo show the mapping and configuration file
  // switches.
  if (Debug::Debug_Flag_N)
    Opt::Keep_Temporary_Files = true;
}

} // namespace Make
