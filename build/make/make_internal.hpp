#pragma once
// What the files of the build engine share: the package state of one run,
// the small helpers every step uses, and the routines that one step calls
// in another. Nothing outside build/make includes this header.

#include <signal.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "build/make/make.hpp"
#include "build/make/make_executable.hpp"
#include "build/make/make_library.hpp"
#include "build/util/makeutl.hpp"
#include "build/util/makeutl_queue.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/proc/prj_util.hpp"

namespace Make {

using Osint::Exit_Code_Type;
using Types::Name_Id;
using Types::No_File;
using Types::No_Name;
using Types::No_Path;
using Types::No_Unit_Name;
using Types::Path_Name_Type;
using Types::Time_Stamp_Type;
using Types::Unit_Name_Type;

constexpr char Directory_Separator = Osint::Directory_Separator;

inline String_Ptr New_String(std::string_view S) { return std::make_shared<std::string>(S); }

inline std::string Spelling(Name_Id N) { return std::string(Namet::Name_Spelling(N)); }

inline std::string Quoted(std::string_view S) { return '"' + std::string(S) + '"'; }

inline std::string Simple_Name(std::string_view Path) {
  const std::size_t Last = Path.find_last_of(Directory_Separator);
  return std::string(Last == std::string_view::npos ? Path : Path.substr(Last + 1));
}

// The 14 characters of a time stamp, as the traces show it.
inline std::string Stamp_Text(const Time_Stamp_Type &T) {
  return std::string(T.Chars.data(), 14);
}

// ---------------------------------------------------------------------------
// Package state of the run

inline bool Do_Compile_Step = true;
inline bool Do_Bind_Step = true;
inline bool Do_Link_Step = true;
inline bool Unique_Compile = false;
inline bool Unique_Compile_All_Projects = false;
inline bool Main_On_Command_Line = false;
inline bool Must_Compile = false;
inline Nat Saved_Maximum_Processes = 0;
inline bool Executable_Obsolete = false;
inline bool Usage_Needed = true;

inline std::vector<File_Name_Type> Failed_Links, Successful_Links;

struct Bad_Compilation_Info {
  File_Name_Type File = No_File;
  Unit_Name_Type Unit = No_Unit_Name;
  bool Found = true;
  // Not a failed compilation: File (a source) changed during the build, so
  // that a unit of the main was left compiled from another text of it.
  bool Changed = false;
};
inline std::vector<Bad_Compilation_Info> Bad_Compilation;

// The programs, their located paths, and the names given on the command
// line.
inline std::string Ruz, Zorvbind, Zorvlink;
inline std::optional<std::string> Ruz_Path, Zorvbind_Path, Zorvlink_Path;
inline std::optional<std::string> Saved_Ruz, Saved_Zorvbind, Saved_Zorvlink;

inline Argument_List The_Saved_Ruz_Switches;
inline std::size_t Last_Binder_Switch = 0, Last_Linker_Switch = 0;

inline const Argument_List No_Shared_Switch, No_Shared_Libruz_Switch;
inline const Argument_List Shared_Switch{New_String("-shared")};
inline const Argument_List Shared_Libruz_Switch{New_String("-shared-libruz")};
inline const Argument_List *Bind_Shared = &No_Shared_Switch;
inline const Argument_List *Link_With_Shared_Libruz = &No_Shared_Libruz_Switch;

// Switch scanning state.
inline bool Zorvmake_Switch_Found = false;
inline std::optional<std::string> Project_File_Name;
inline bool Project_File_Name_Present = false;
inline bool Output_File_Name_Seen = false;
inline bool Object_Directory_Seen = false;
inline std::optional<std::string> Object_Directory_Path;
inline std::optional<std::string> RTS_Specified;
inline Nat N_M_Switch = 0;
inline std::optional<std::string> Map_File;
inline std::optional<std::string> Zorvmake_Mapping_File;
inline Prj::Verbosity Current_Verbosity = Prj::Verbosity::Default;
inline Prj::Project_Id Project_Of_Current_Object_Directory = Prj::No_Project;

// Compiler arguments of the source last collected.
inline Argument_List Arguments;
inline Prj::Project_Id Arguments_Project = Prj::No_Project;
inline Path_Name_Type Arguments_Path_Name = No_Path;
inline bool Output_Is_Object = true;
inline bool Temporary_Config_File = false;
inline bool Syntax_Only = false;
inline bool Display_Executed_Programs = true;

inline const std::string Object_Suffix = Osint::Target_Object_Suffix;

// Dependencies recorded by the compilation loop.
struct Dependency {
  File_Name_Type This = No_File;
  File_Name_Type Depends_On = No_File;
};
inline std::vector<Dependency> Dependencies;

// The simple names of the sources compiled in this run and of those found
// to depend on one of them.
inline std::unordered_set<File_Name_Type> Obsoleted;

constexpr Types::Byte Ada_Lib_Dir = 1;

// The mapping-file pool of one project (No_Project for the sources outside
// every project).
struct Project_Compilation_Data {
  std::vector<Path_Name_Type> Mapping_File_Names; // 1 .. Last_Mapping_File_Names
  std::vector<Nat> Free_Mapping_File_Indexes;     // a stack
};
inline std::unordered_map<Prj::Project_Id, Project_Compilation_Data> Project_Compilation;

constexpr Nat No_Mapping_File = 0;

struct Compilation_Data {
  Os::Process_Id Pid = Os::Invalid_Pid;
  File_Name_Type Full_Source_File = No_File;
  File_Name_Type Lib_File = No_File;
  Unit_Name_Type Source_Unit = No_Unit_Name;
  File_Name_Type Full_Lib_File = No_File;
  Osint::File_Attributes Lib_File_Attr = Osint::Unknown_Attributes;
  Nat Mapping_File = No_Mapping_File;
  Prj::Project_Id Project = Prj::No_Project;
  // The absolute names of the library information file and of the object
  // that the compilation writes: an interrupt of the build deletes them
  // (they are registered for that while the compilation runs), and so does
  // the end of the compilation by a signal, when it changed them (their
  // identities at the start tell).
  std::string Lib_Path;
  std::string Object_Path;
  File_Identity Lib_Before;
  File_Identity Object_Before;
  Os::Removal_Id Lib_Removal = 0;
  Os::Removal_Id Object_Removal = 0;
  // The queue entry compiled, and the time the compilation started: a
  // source it read that changed since then is compiled again.
  Makeutl::Queue::Source_Info Source;
  Os::Precise_Time Start;
};
inline const Compilation_Data No_Compilation_Data{};

inline std::vector<Compilation_Data> Running_Compile; // slots 1 .. Max_Process
inline Nat Outstanding_Compiles = 0;

// The switches of a builder or project package that are neither build
// switches nor taken for the compiler end the run, unless this allows them.
inline bool Switch_May_Be_Passed_To_The_Compiler = true;

// Temporary files of the run that are not recorded in the project tree.
inline std::vector<std::string> Own_Temp_Files;

// ---------------------------------------------------------------------------
// Output

// The current output of the run: standard error, or standard output under
// "-eS".
inline void Set_Run_Output() {
  if (Opt::Commands_To_Stdout)
    Output::Set_Standard_Output();
  else
    Output::Set_Standard_Error();
}

inline void Write_Line(std::string_view S) {
  Output::Write_Str(S);
  Output::Write_Eol();
}

inline void Inform(Name_Id N, std::string_view Msg) { Makeutl::Inform(N, Msg); }

inline void Verbose(Name_Id N1, std::string_view S1, Name_Id N2 = No_Name,
                    std::string_view S2 = "", std::string_view Prefix = "  -> ",
                    Opt::Verbosity_Level_Type Level = Opt::Verbosity_Level_Type::Low) {
  Makeutl::Verbose_Msg(N1, S1, N2, S2, Prefix, Level);
}

// Prints the usage, once per run.
void Usage();

// The trace line of debug flag "w": S and the name N.
void Debug_Msg(std::string_view S, Name_Id N);

// ---------------------------------------------------------------------------
// Interrupts (make_interrupt.cpp)

// The signals that interrupt a build are Os::Ending_Signals (SIGINT,
// SIGTERM, SIGHUP). The running compilations are registered for them
// (Os::Pass_Signal_To, waited for), with the outputs they write
// (Os::Remove_On_Signal); so is a bind or link.

// Installs the one handler of the ending signals with the build's own last
// step: "*** Interrupted ***" and the exit status of an interrupt.
void Install_Interrupt_Handler();

// Under debug flag "n", keeps the temporary files made so far from the
// removal by a signal; to be called after the run makes one.
void Keep_Temporary_Files_If_Asked();

// ---------------------------------------------------------------------------
// Project files

inline Prj::Shared_Project_Tree_Data *Shared() { return Project_Tree->Shared; }

inline Prj::Package_Id Package_Of(Prj::Project_Id Project, std::string_view Name) {
  return Prj::Util::Value_Of(Namet::Name_Find(Name), Prj::Util::In_Packages{Project->Decl.Packages},
                             Shared());
}

inline Prj::Variable_Value Attribute_Of(Prj::Package_Id Pkg, std::string_view Name) {
  return Prj::Util::Value_Of(Namet::Name_Find(Name),
                             Prj::Util::In_Variables{Shared()->Packages[Pkg].Decl.Attributes},
                             Shared());
}

// Calls Action on each string of a list value, in order.
template <typename F> void For_Each_String(Prj::String_List_Id List, F &&Action) {
  for (Prj::String_List_Id E = List; E != Prj::Nil_String; E = Shared()->String_Elements[E].Next)
    Action(Shared()->String_Elements[E]);
}

// ---------------------------------------------------------------------------
// Start-up (make_startup.cpp)

void Initialize(Prj::Tree::Environment &Env);

// ---------------------------------------------------------------------------
// Switch tables and the switches of project packages (make_switches.cpp)

// The directory of the main project, else the current directory.
std::string Project_Directory();

// Applies "-c", "-b" and "-l" to the three steps.
void Check_Steps();

void Display_Commands(bool Display = true);

// The switches of a package for one file.
Prj::Variable_Value Switches_Of(File_Name_Type Source_File, Prj::Project_Id Project,
                                Prj::Package_Id In_Package, bool Allow_ALI);

// Adds the switches that a package of the main project gives the file.
void Add_Switches(Prj::Package_Id The_Package, std::string_view File_Name,
                  Make_Program_Type Program, bool Unknown_Switches_To_The_Compiler,
                  Prj::Tree::Environment &Env);

// Makes the path of a switch (and, with Non_Switch, a relative file name)
// absolute under Base.
void Make_Absolute(String_Ptr &Switch, std::string_view Base, bool For_Binder, bool Non_Switch);

void Resolve_Relative_Names_In_Switches(const std::string &Current_Work_Dir);

// Computes the switch tables of one main (make_project_switches.cpp).
void Compute_Switches_For_Main(File_Name_Type &Main_Source_File, Prj::Tree::Environment &Env,
                               bool Compute_Builder, const std::string &Current_Work_Dir);

// ---------------------------------------------------------------------------
// The project tree around the compilations (make_project.cpp)

void Add_Source_Directories(Prj::Project_Id Project);
void Add_Object_Directories(Prj::Project_Id Project);

// Gives every project the length of the longest chain of imports from
// Main.
void Recursive_Compute_Depth(Prj::Project_Id Main);

void Change_To_Object_Directory(Prj::Project_Id Project);

// Queues the sources of The_Project (of every project with All_Projects).
void Insert_Project_Sources(Prj::Project_Id The_Project, bool All_Projects, bool Into_Q);

// Compiles the closure of one main, rebuilds the libraries that need it,
// and decides whether the main must be bound and linked; true when the
// work on this main ends here. Stand_Alone_Libraries is set when the tree
// holds a stand-alone library.
bool Compilation_Phase(File_Name_Type Main_Source_File, Int Current_Main_Index,
                       Nat &Total_Compilation_Failures, bool &Stand_Alone_Libraries,
                       File_Name_Type Executable, bool Is_Last_Main);

// Queues every source of a library project whose library is to be built.
void Queue_Library_Sources(Prj::Project_Id Project);

// The binder and the compiler driver as the library builder starts them.
Library_Programs Library_Programs_Now();

// ---------------------------------------------------------------------------
// Command echo and child processes (make_programs.cpp)

// Echoes a command line, without the arguments hidden from the echo.
void Display(std::string_view Program, const std::vector<std::string> &Args);

std::vector<std::string> Texts(const Argument_List &L);

std::vector<std::string> With_Program(std::string_view Program, const std::vector<std::string> &A);

// Starts a program and waits for it; true when it ended with status 0. An
// ending signal reaches the program too, and the build ends only once the
// program has.
bool Run_And_Wait(const std::string &Path, std::string_view Program,
                  const std::vector<std::string> &Args, const Os::Process_Options &Options = {});

std::optional<std::string> Locate(const std::string &Program);

// ---------------------------------------------------------------------------
// Compiler invocation (make_compile.cpp)

// Sets Arguments_Project and Arguments_Path_Name for a source.
void Find_Arguments_Project(File_Name_Type Source_File);

// Sets Arguments to the switches the source is compiled with.
void Collect_Arguments(File_Name_Type Source_File, const Argument_List &Args);

// The object file name that goes with a library information file name.
std::string Object_Name_Of(std::string_view Lib);

// Builds the command line of one compilation, echoes it and starts the
// compiler driver without waiting; an ending signal of the build is passed
// to it (Os::Pass_Signal_To, and the build waits for it to end) until its
// slot is freed. Before_Start runs last before the compiler starts, in the
// directory it starts in, with the ending signals held: what the
// compilation's outputs were before it is taken there, never after the
// compiler may have written them.
Os::Process_Id Compile(Prj::Project_Id Project, File_Name_Type S, File_Name_Type L,
                       Int Source_Index, const Argument_List &Args,
                       const std::string &Mapping_File_Arg, bool Check_Readonly_Files,
                       const std::function<void()> &Before_Start = {});

// Creates one more mapping file of the pool of a project.
Nat Init_Mapping_File(Prj::Project_Id Project, Project_Compilation_Data &Data);

// ---------------------------------------------------------------------------
// The up-to-date check and the services it shares (make_check.cpp)

void Enter_Into_Obsoleted(File_Name_Type F);
bool Is_In_Obsoleted(File_Name_Type F);

void Mark_Directory(std::string_view Dir, Types::Byte Mark, bool On_Command_Line);
bool In_Ada_Lib_Dir(File_Name_Type File);

// Whether a library information file lies in the object directory of the
// project that owns its source.
bool Is_In_Object_Directory(File_Name_Type Source_File, File_Name_Type Full_Lib_File);

// Reads and checks the library information of a source: ALI is the
// scanned file when the unit is up to date, else No_ALI_Id; O_File and
// O_Stamp are its object and the object's stamp.
void Check(File_Name_Type Source_File, const Argument_List &The_Args, File_Name_Type Lib_File,
           File_Name_Type Full_Lib_File, Osint::File_Attributes *Lib_File_Attr, bool Read_Only,
           Ali::ALI_Id &ALI, File_Name_Type &O_File, Time_Stamp_Type &O_Stamp,
           Os::Precise_Time &O_Time);

// ---------------------------------------------------------------------------
// The compilation loop (make_compile_loop.cpp)

struct Compile_Result {
  File_Name_Type First_Compiled_File = No_File;
  File_Name_Type Most_Recent_Obj_File = No_File;
  Time_Stamp_Type Most_Recent_Obj_Stamp = Types::Empty_Time_Stamp;
  Os::Precise_Time Most_Recent_Obj_Time; // unknown when its stamp was kept
  bool Main_Unit = false;
  Nat Compilation_Failures = 0;
};

// Compiles every out-of-date unit of the closure of one main, with up to
// Max_Process compilations at a time.
Compile_Result Compile_Sources(File_Name_Type Main_Source, const Argument_List &Args,
                               Int Main_Index, Nat Max_Process);

// ---------------------------------------------------------------------------
// Bind and link steps (make_bind_link.cpp)

void Compute_Executable(File_Name_Type Main_Source_File, File_Name_Type &Executable,
                        bool &Non_Std_Executable);

// Youngest file named by a linker option that is newer than the
// executable, else the first missing one.
File_Name_Type Check_Linker_Options(const Time_Stamp_Type &E_Stamp, const Os::Precise_Time &E_Time,
                                    File_Name_Type &O_File, Time_Stamp_Type &O_Stamp);

// The executable as seen from the directory the tool was started in.
File_Name_Type Executable_Seen_From_Start(File_Name_Type Executable);

// Refuses an executable name at which stands what a link would not
// replace (a directory, a FIFO, a device), or, with a project, a source of
// the project tree of any language.
void Check_Executable_Name(File_Name_Type Executable);

// Refuses an executable name that reaches a file of the closure read by
// the compilation phase (before the executable is judged up to date).
void Check_Executable_Against_Closure(File_Name_Type Executable);

// Whether the executable's name stands for a descriptor, always written.
bool Executable_Never_Up_To_Date(File_Name_Type Executable);

void Binding_Phase(bool Stand_Alone_Libraries, File_Name_Type Main_ALI_File);

void Linking_Phase(bool Non_Std_Executable, File_Name_Type Executable,
                   File_Name_Type Main_ALI_File);

} // namespace Make
