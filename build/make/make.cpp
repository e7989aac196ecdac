#include "build/make/make.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "build/make/makeusg.hpp"
#include "build/util/makeutl.hpp"
#include "build/util/makeutl_mains.hpp"
#include "build/util/makeutl_queue.hpp"
#include "build/util/switch_m.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/hostparm.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/fmap.hpp"
#include "paths/fname.hpp"
#include "paths/fname_sf.hpp"
#include "paths/fname_uf.hpp"
#include "paths/osint.hpp"
#include "paths/osint_m.hpp"
#include "paths/sdefault.hpp"
#include "paths/switch.hpp"
#include "paths/targparm.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_com.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/prj_pars.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/ali_util_checksum.hpp"

namespace Make {

namespace {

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

String_Ptr New_String(std::string_view S) { return std::make_shared<std::string>(S); }

std::string Spelling(Name_Id N) { return std::string(Namet::Name_Spelling(N)); }

std::string Quoted(std::string_view S) { return '"' + std::string(S) + '"'; }

bool Starts_With(std::string_view S, std::string_view P) { return S.starts_with(P); }

std::string Simple_Name(std::string_view Path) {
  const std::size_t Last = Path.find_last_of(Directory_Separator);
  return std::string(Last == std::string_view::npos ? Path : Path.substr(Last + 1));
}

// ---------------------------------------------------------------------------
// Package state of the run

bool Do_Compile_Step = true;
bool Do_Bind_Step = true;
bool Do_Link_Step = true;
bool Unique_Compile = false;
bool Unique_Compile_All_Projects = false;
bool Main_On_Command_Line = false;
bool Must_Compile = false;
Nat Saved_Maximum_Processes = 0;
bool Executable_Obsolete = false;
bool Usage_Needed = true;

std::vector<File_Name_Type> Failed_Links, Successful_Links;

struct Bad_Compilation_Info {
  File_Name_Type File = No_File;
  Unit_Name_Type Unit = No_Unit_Name;
  bool Found = true;
};
std::vector<Bad_Compilation_Info> Bad_Compilation;

// The programs, their located paths, and the names given on the command
// line.
std::string Ruz, Zorvbind, Zorvlink;
std::optional<std::string> Ruz_Path, Zorvbind_Path, Zorvlink_Path;
std::optional<std::string> Saved_Ruz, Saved_Zorvbind, Saved_Zorvlink;

Argument_List The_Saved_Ruz_Switches;
std::size_t Last_Binder_Switch = 0, Last_Linker_Switch = 0;

const Argument_List No_Shared_Switch, No_Shared_Libruz_Switch;
const Argument_List Shared_Switch{New_String("-shared")};
const Argument_List Shared_Libruz_Switch{New_String("-shared-libruz")};
const Argument_List *Bind_Shared = &No_Shared_Switch;
const Argument_List *Link_With_Shared_Libruz = &No_Shared_Libruz_Switch;

// Switch scanning state.
bool Zorvmake_Switch_Found = false;
std::optional<std::string> Project_File_Name;
bool Project_File_Name_Present = false;
bool Output_File_Name_Seen = false;
bool Object_Directory_Seen = false;
std::optional<std::string> Object_Directory_Path;
std::optional<std::string> RTS_Specified;
Nat N_M_Switch = 0;
std::optional<std::string> Map_File;
std::optional<std::string> Zorvmake_Mapping_File;
Prj::Verbosity Current_Verbosity = Prj::Verbosity::Default;
Prj::Project_Id Project_Of_Current_Object_Directory = Prj::No_Project;

// Compiler arguments of the source last collected.
Argument_List Arguments;
Prj::Project_Id Arguments_Project = Prj::No_Project;
Path_Name_Type Arguments_Path_Name = No_Path;
bool Output_Is_Object = true;
bool Temporary_Config_File = false;
bool Syntax_Only = false;
bool Display_Executed_Programs = true;

const std::string Object_Suffix = Osint::Target_Object_Suffix;

// Dependencies recorded by the compilation loop.
struct Dependency {
  File_Name_Type This = No_File;
  File_Name_Type Depends_On = No_File;
};
std::vector<Dependency> Dependencies;

// The simple names of the sources compiled in this run and of those found
// to depend on one of them.
std::unordered_set<File_Name_Type> Obsoleted;

constexpr Types::Byte Ada_Lib_Dir = 1;

// The mapping-file pool of one project (No_Project for the sources outside
// every project).
struct Project_Compilation_Data {
  std::vector<Path_Name_Type> Mapping_File_Names; // 1 .. Last_Mapping_File_Names
  std::vector<Nat> Free_Mapping_File_Indexes;     // a stack
};
std::unordered_map<Prj::Project_Id, Project_Compilation_Data> Project_Compilation;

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
  // that the compilation writes: an interrupt deletes them.
  std::string Lib_Path;
  std::string Object_Path;
};
const Compilation_Data No_Compilation_Data{};

std::vector<Compilation_Data> Running_Compile; // slots 1 .. Max_Process
Nat Outstanding_Compiles = 0;

// ---------------------------------------------------------------------------
// Interrupts. The handler only reads what was published for it while the
// signal was blocked: the process ids of the running compilations, the
// outputs those compilations write and the temporary files to delete, as C
// strings. It calls only async-signal-safe functions and ends the process
// without waiting for the compilations.
//
// A compilation stopped by the interrupt may have left its library
// information file or its object half written, in either order; neither
// may survive for a later build to trust.

volatile sig_atomic_t Interrupt_Pid_Count = 0;
std::vector<pid_t> Interrupt_Pids;
std::vector<std::string> Interrupt_Output_Names;
std::vector<const char *> Interrupt_Outputs;
volatile sig_atomic_t Interrupt_Output_Count = 0;
std::vector<std::string> Interrupt_File_Names;
std::vector<const char *> Interrupt_Files;
volatile sig_atomic_t Interrupt_File_Count = 0;

class Sigint_Block {
public:
  Sigint_Block() {
    sigset_t Set;
    sigemptyset(&Set);
    sigaddset(&Set, SIGINT);
    sigprocmask(SIG_BLOCK, &Set, &Old);
  }
  ~Sigint_Block() { sigprocmask(SIG_SETMASK, &Old, nullptr); }
  Sigint_Block(const Sigint_Block &) = delete;
  Sigint_Block &operator=(const Sigint_Block &) = delete;

private:
  sigset_t Old;
};

extern "C" void Sigint_Intercepted(int) {
  static const char Msg[] = "*** Interrupted ***\n";
  ssize_t Ignored = write(STDERR_FILENO, Msg, sizeof Msg - 1);
  (void)Ignored;
  for (sig_atomic_t J = 0; J < Interrupt_Pid_Count; ++J)
    kill(Interrupt_Pids[static_cast<std::size_t>(J)], SIGINT);
  for (sig_atomic_t J = 0; J < Interrupt_Output_Count; ++J)
    unlink(Interrupt_Outputs[static_cast<std::size_t>(J)]);
  for (sig_atomic_t J = 0; J < Interrupt_File_Count; ++J)
    unlink(Interrupt_Files[static_cast<std::size_t>(J)]);
  _exit(Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile));
}

// Publishes the process ids and the outputs of the running slots; the
// caller blocks the interrupt signal.
void Publish_Running_Compilations_Blocked() {
  if (Interrupt_Pids.size() < Running_Compile.size())
    Interrupt_Pids.resize(Running_Compile.size());
  Interrupt_Output_Names.clear();
  for (Nat J = 0; J < Outstanding_Compiles; ++J) {
    const Compilation_Data &Slot = Running_Compile[static_cast<std::size_t>(J)];
    Interrupt_Pids[static_cast<std::size_t>(J)] = Slot.Pid;
    for (const std::string *Output : {&Slot.Lib_Path, &Slot.Object_Path})
      if (!Output->empty())
        Interrupt_Output_Names.push_back(*Output);
  }
  Interrupt_Outputs.clear();
  for (const std::string &F : Interrupt_Output_Names)
    Interrupt_Outputs.push_back(F.c_str());
  Interrupt_Pid_Count = Outstanding_Compiles;
  Interrupt_Output_Count = static_cast<sig_atomic_t>(Interrupt_Outputs.size());
}

// Temporary files of the run that are not recorded in the project tree.
std::vector<std::string> Own_Temp_Files;

// Publishes the temporary files to delete on an interrupt (none under
// debug flag "n").
void Publish_Temporary_Files() {
  Sigint_Block Block;
  Interrupt_File_Count = 0;
  Interrupt_File_Names.clear();
  if (!Debug::Debug_Flag_N) {
    Interrupt_File_Names = Own_Temp_Files;
    if (Project_Tree != Prj::No_Project_Tree && Project_Tree->Shared != nullptr) {
      const auto &Files = Project_Tree->Shared->Private_Part.Temp_Files;
      for (Int J = 1; J <= Files.Last(); ++J)
        if (Files[J] != No_Path)
          Interrupt_File_Names.push_back(Spelling(Files[J]));
    }
  }
  Interrupt_Files.clear();
  for (const std::string &F : Interrupt_File_Names)
    Interrupt_Files.push_back(F.c_str());
  Interrupt_File_Count = static_cast<sig_atomic_t>(Interrupt_Files.size());
}

void Install_Interrupt_Handler() {
  struct sigaction Action {};
  Action.sa_handler = Sigint_Intercepted;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &Action, nullptr);
}

// ---------------------------------------------------------------------------
// Output and the ends of the run

// The current output of the run: standard error, or standard output under
// "-eS".
void Set_Run_Output() {
  if (Opt::Commands_To_Stdout)
    Output::Set_Standard_Output();
  else
    Output::Set_Standard_Error();
}

void Write_Line(std::string_view S) {
  Output::Write_Str(S);
  Output::Write_Eol();
}

void Inform(Name_Id N, std::string_view Msg) { Makeutl::Inform(N, Msg); }

void Verbose(Name_Id N1, std::string_view S1, Name_Id N2 = No_Name, std::string_view S2 = "",
             std::string_view Prefix = "  -> ",
             Opt::Verbosity_Level_Type Level = Opt::Verbosity_Level_Type::Low) {
  Makeutl::Verbose_Msg(N1, S1, N2, S2, Prefix, Level);
}

[[noreturn]] void Report_Compilation_Failed() {
  Makeutl::Fail_Program(Project_Tree, "", true);
}

void List_Bad_Compilations() {
  if (Opt::No_Exit_Message)
    return;
  for (const Bad_Compilation_Info &B : Bad_Compilation)
    if (B.File != No_File)
      Inform(B.File, B.Found ? "compilation error" : "not found");
}

void Debug_Msg(std::string_view S, Name_Id N) {
  if (Debug::Debug_Flag_W) {
    Output::Write_Str("   ... ");
    Output::Write_Str(S);
    Output::Write_Str(" ");
    Output::Write_Str(Namet::Name_Spelling(N));
    Output::Write_Eol();
  }
}

void Usage() {
  if (Usage_Needed) {
    Usage_Needed = false;
    Makeusg::Makeusg();
  }
}

// ---------------------------------------------------------------------------
// Obsoleted sources and Ada library directories

File_Name_Type Simple_File(File_Name_Type F) {
  const std::string S = Spelling(F);
  const std::size_t Last = S.find_last_of(Directory_Separator);
  return Last == std::string::npos ? F : Namet::Name_Find(std::string_view(S).substr(Last + 1));
}

void Enter_Into_Obsoleted(File_Name_Type F) {
  const File_Name_Type Name = Simple_File(F);
  Debug_Msg("New entry in Obsoleted table:", Name);
  Obsoleted.insert(Name);
}

bool Is_In_Obsoleted(File_Name_Type F) {
  if (F == No_File)
    return false;
  return Obsoleted.contains(Simple_File(F));
}

std::string Project_Directory() {
  if (Main_Project != Prj::No_Project && Main_Project->Directory.Display_Name != No_Path)
    return Spelling(Main_Project->Directory.Display_Name);
  return Os::Get_Current_Dir();
}

void Mark_Directory(std::string_view Dir, Types::Byte Mark, bool On_Command_Line) {
  const std::string Base = On_Command_Line ? Os::Get_Current_Dir() : Project_Directory();
  std::string Real = Os::Normalize_Pathname(Dir, Base, true);
  if (Real.empty())
    Real = std::string(Dir);
  if (Real.empty() || Real.back() != Directory_Separator)
    Real += Directory_Separator;
  const Name_Id N = Namet::Name_Find(Real);
  Namet::Set_Name_Table_Byte(N, static_cast<Types::Byte>(Namet::Get_Name_Table_Byte(N) | Mark));
}

bool In_Ada_Lib_Dir(File_Name_Type File) {
  const File_Name_Type D = Osint::Get_Directory(File);
  return (Namet::Get_Name_Table_Byte(D) & Ada_Lib_Dir) != 0;
}

// ---------------------------------------------------------------------------
// Switch tables and search directories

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

void Add_Arguments(const Argument_List &Args) {
  Arguments.insert(Arguments.end(), Args.begin(), Args.end());
}

std::string Normalized_Dir(std::string_view Path, bool On_Command_Line) {
  const std::string Base = On_Command_Line ? Os::Get_Current_Dir() : Project_Directory();
  return Os::Normalize_Pathname(Path, Base, true);
}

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

void Check_Steps() {
  if (Opt::Make_Steps) {
    Do_Compile_Step = Do_Compile_Step && Opt::Compile_Only;
    Do_Bind_Step = Do_Bind_Step && Opt::Bind_Only;
    Do_Link_Step = Do_Link_Step && Opt::Link_Only;
    if (Do_Compile_Step && !Do_Bind_Step)
      Do_Link_Step = false;
  }
}

void Display_Commands(bool Display = true) { Display_Executed_Programs = Display; }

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
    if (J > Start)
      Words.emplace_back(S.substr(Start, J - Start));
  }
  return Words;
}

// ---------------------------------------------------------------------------
// Project files

// The packages of a project file that the build engine reads.
const Prj::Tree::Package_List Zorvmake_Packages{"naming", "builder", "compiler", "binder",
                                                "linker"};
Prj::Tree::Project_Node_Tree_Ref Project_Node_Tree = nullptr;
bool Switch_May_Be_Passed_To_The_Compiler = true;

Prj::Shared_Project_Tree_Data *Shared() { return Project_Tree->Shared; }

Prj::Package_Id Package_Of(Prj::Project_Id Project, std::string_view Name) {
  return Prj::Util::Value_Of(Namet::Name_Find(Name), Prj::Util::In_Packages{Project->Decl.Packages},
                             Shared());
}

Prj::Variable_Value Attribute_Of(Prj::Package_Id Pkg, std::string_view Name) {
  return Prj::Util::Value_Of(Namet::Name_Find(Name),
                             Prj::Util::In_Variables{Shared()->Packages[Pkg].Decl.Attributes},
                             Shared());
}

// Calls Action on each string of a list value, in order.
template <typename F> void For_Each_String(Prj::String_List_Id List, F &&Action) {
  for (Prj::String_List_Id E = List; E != Prj::Nil_String; E = Shared()->String_Elements[E].Next)
    Action(Shared()->String_Elements[E]);
}

void Add_Source_Dir(std::string_view N) {
  Osint::Add_Src_Search_Dir(N);
  if (Opt::Verbose_Mode)
    Write_Line("Adding source directory \"" + std::string(N) + "\".");
}

void Add_Object_Dir(std::string_view N) {
  Osint::Add_Lib_Search_Dir(N);
  if (Opt::Verbose_Mode)
    Write_Line("Adding object directory \"" + std::string(N) + "\".");
}

// The source directories (Sources) or the object directories of the
// project and of everything it imports, the importing project first.
void Add_Project_Directories(Prj::Project_Id Project, bool Sources) {
  int No_State = 0;
  Prj::Walk_Imported_Projects(
      Project, Project_Tree, No_State,
      [Sources](Prj::Project_Id P, Prj::Project_Tree_Ref, int &) {
        if (Sources) {
          if (Prj::Has_Ada_Sources(P))
            For_Each_String(P->Source_Dirs, [](const Prj::String_Element &E) {
              Add_Source_Dir(Spelling(E.Display_Value != No_Name ? E.Display_Value : E.Value));
            });
        } else if (!Prj::Is_None(P->Object_Directory)) {
          Add_Object_Dir(Spelling(P->Object_Directory.Display_Name));
        }
      },
      true, false);
}

void Add_Source_Directories(Prj::Project_Id Project) { Add_Project_Directories(Project, true); }
void Add_Object_Directories(Prj::Project_Id Project) { Add_Project_Directories(Project, false); }

// The depth of a project is the length of the longest chain of imports
// from the main project; a cycle through limited imports is cut where it
// closes.
void Recursive_Compute_Depth(Prj::Project_Id Main) {
  for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
    L->Project->Depth = 0;
  std::unordered_set<Prj::Project_Id> On_Path;
  struct Visitor {
    std::unordered_set<Prj::Project_Id> &On_Path;
    void Visit(Prj::Project_Id P, Nat Depth) {
      if (P->Depth >= Depth || On_Path.contains(P))
        return;
      On_Path.insert(P);
      P->Depth = Depth;
      for (Prj::Project_List L = P->Imported_Projects; L != nullptr; L = L->Next)
        Visit(L->Project, Depth + 1);
      On_Path.erase(P);
    }
  } V{On_Path};
  V.Visit(Main, 1);
}

void Change_To_Object_Directory(Prj::Project_Id Project) {
  if (Project == Project_Of_Current_Object_Directory)
    return;
  Project_Of_Current_Object_Directory = Project;
  const std::string Dir = Spelling(Project->Object_Directory.Display_Name);
  if (Opt::Verbose_Mode)
    Write_Line("Changing to object directory of \"" + Spelling(Project->Display_Name) + "\": \"" +
               Dir + '"');
  if (!Os::Change_Dir(Dir))
    Make_Failed("unable to change to object directory \"" +
                Makeutl::Path_Or_File_Name(Project->Object_Directory.Display_Name) +
                "\" of project " + Spelling(Project->Display_Name));
}

// Queues the sources of The_Project (of every project with All_Projects);
// while Put_In_Q is off the first one is also taken as the main that
// drives the compilation loop.
void Insert_Project_Sources(Prj::Project_Id The_Project, bool All_Projects, bool Into_Q) {
  bool Put_In_Q = Into_Q;
  auto Usable = [&](Prj::Source_Id S) {
    return S != Prj::No_Source && !S->Locally_Removed &&
           (All_Projects || Prj::Is_Extending(The_Project, S->Project));
  };
  std::vector<Prj::Source_Id> Selected;
  Project_Tree->Units_HT.Iterate([&](Name_Id, Prj::Unit_Index Unit) {
    Prj::Source_Id Sid = Prj::No_Source;
    const Prj::Source_Id Impl = Unit->File_Name(Prj::Source_Kind::Impl);
    const Prj::Source_Id Spec = Unit->File_Name(Prj::Source_Kind::Spec);
    if (Usable(Impl)) {
      if (Spec != Prj::No_Source || !Makeutl::Is_Subunit(Impl))
        Sid = Impl;
      else
        return;
    } else if (Usable(Spec)) {
      Sid = Spec;
    }
    if (Sid != Prj::No_Source)
      Selected.push_back(Sid);
  });
  for (Prj::Source_Id Sid : Selected) {
    Makeutl::Queue::Initialize(Main_Project != Prj::No_Project && Opt::One_Compilation_Per_Obj_Dir,
                               false);
    Makeutl::Queue::Insert(
        Makeutl::Queue::Zorvmake_Source(Sid->Display_File, No_Unit_Name, Sid->Index, Sid->Project,
                                        Sid));
    if (!Put_In_Q) {
      Osint::Add_File(Spelling(Sid->Display_File), Sid->Index);
      if (Opt::Verbose_Mode)
        Write_Line("Adding \"" + Spelling(Sid->Display_File) + "\" as if on the command line");
      Put_In_Q = true;
    }
  }
}

// The configuration pragmas files for a compilation of a source of
// For_Project: the generated one, then the global and the local one that
// the project files name.
Argument_List Configuration_Pragmas_Switch(Prj::Project_Id For_Project) {
  Argument_List Result;
  Prj::Env::Create_Config_Pragmas_File(For_Project, Project_Tree);
  Publish_Temporary_Files();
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
  if (Base.size() > 1 && Base.back() == Directory_Separator)
    Base.remove_suffix(1);
  Makeutl::Ensure_Absolute_Path(
      Switch, Base, [](std::string_view S) { Make_Failed(S); }, For_Binder, Non_Switch, false);
}

void Resolve_Relative_Names_In_Switches(const std::string &Current_Work_Dir) {
  if (Saved_Linker_Switches.size() >= 2) {
    for (std::size_t J = Saved_Linker_Switches.size() - 1; J > 0; --J) {
      if (*Saved_Linker_Switches[J - 1] == "-o") {
        String_Ptr &Exec = Saved_Linker_Switches[J];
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
  Resolve(Binder_Switches, Dir, true, true);
  Resolve(Saved_Binder_Switches, Current_Work_Dir, true, true);
  Resolve(Linker_Switches, Dir, false, true);
  Resolve(Saved_Linker_Switches, Current_Work_Dir, false, true);
  Resolve(Ruz_Switches, Dir, false, false);
  Resolve(Saved_Ruz_Switches, Current_Work_Dir, false, false);
  // The copy that the sources of the projects get was taken before.
  Resolve(The_Saved_Ruz_Switches, Current_Work_Dir, false, false);
}

// Whether a library information file lies in the object directory of the
// project that owns its source.
bool Is_In_Object_Directory(File_Name_Type Source_File, File_Name_Type Full_Lib_File) {
  if (Main_Project == Prj::No_Project)
    return true;
  Prj::Project_Id Project = Prj::No_Project;
  Path_Name_Type Path = No_Path;
  Prj::Env::Get_Reference(Spelling(Source_File), Project_Tree, Project, Path);
  if (Project == Prj::No_Project)
    return true;
  auto Norm = [](const std::string &D) {
    std::string N = Os::Normalize_Pathname(D, "", true);
    if (N.empty())
      N = D;
    if (N.size() > 1 && N.back() == Directory_Separator)
      N.pop_back();
    return N;
  };
  return Norm(Spelling(Project->Object_Directory.Display_Name)) ==
         Norm(Spelling(Osint::Get_Directory(Full_Lib_File)));
}

// The object-directory rule of the up-to-date check: a library
// information file is taken only from the object directory of its
// project, or of a project that extends it without replacing any of the
// sources it depends on.
bool Object_Directory_Rejects(Ali::ALI_Id A, File_Name_Type Source_File,
                              File_Name_Type Lib_File, File_Name_Type Full_Lib_File) {
  const Name_Id Uname = Makeutl::Check_Source_Info_In_ALI(A, Project_Tree);
  if (Uname == No_Name)
    return true;
  const Prj::Unit_Index Unit = Project_Tree->Units_HT.Get(Uname);
  if (Unit == Prj::No_Unit_Index)
    return false;
  Prj::Project_Id Owner = Prj::No_Project;
  for (Prj::Source_Kind K : {Prj::Source_Kind::Impl, Prj::Source_Kind::Spec}) {
    const Prj::Source_Id S = Unit->File_Name(K);
    if (Owner == Prj::No_Project && S != Prj::No_Source && S->File == Source_File)
      Owner = S->Project;
  }
  if (Owner == Prj::No_Project)
    return false;
  // The directory as found on the object path is most often already the
  // canonical name of an object directory of the chain.
  const File_Name_Type Found_Dir = Osint::Get_Directory(Full_Lib_File);
  Prj::Project_Id P = Owner;
  while (P != Prj::No_Project && P->Object_Directory.Name != Found_Dir)
    P = P->Extended_By;
  if (P == Prj::No_Project) {
    std::string Dir = Os::Normalize_Pathname(Spelling(Found_Dir), "", Opt::Follow_Links_For_Dirs);
    if (Dir.empty() || Dir.back() != Directory_Separator)
      Dir += Directory_Separator;
    const Name_Id Dir_Name = Namet::Name_Find(Dir);
    P = Owner;
    while (P != Prj::No_Project && P->Object_Directory.Name != Dir_Name)
      P = P->Extended_By;
  }
  auto Reject = [&] {
    Verbose(Lib_File, " wrong object directory");
    return true;
  };
  if (P == Prj::No_Project)
    return Reject();
  if (P->Extended_By == Prj::No_Project)
    return false;
  std::unordered_set<Prj::Project_Id> Extending;
  for (Prj::Project_Id E = P->Extended_By; E != Prj::No_Project; E = E->Extended_By)
    Extending.insert(E);
  for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D) {
    const Prj::Source_Id S = Project_Tree->Source_Files_HT.Get(Ali::Sdep[D].Sfile);
    if (S != Prj::No_Source && Extending.contains(S->Project))
      return Reject();
  }
  return false;
}


} // namespace

void Add_Switch(std::string_view S, Make_Program_Type Program, bool Append_Switch, bool And_Save) {
  Add_Switch_Ptr(New_String(S), Program, Append_Switch, And_Save);
}

void Make_Failed(std::string_view S) {
  Makeutl::Fail_Program(Project_Tree, S, true);
}

// ---------------------------------------------------------------------------
// Scanning one argument

void Scan_Make_Arg(Prj::Tree::Environment &Env, std::string_view Argv, bool And_Save) {
  Zorvmake_Switch_Found = true;
  if (Argv.empty())
    return;
  const std::size_t Len = Argv.size();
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
    if (Argv == "-cargs" || Argv == "-bargs" || Argv == "-largs" || Argv == "-margs") {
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
      Program_And_Switches(11, Saved_Zorvlink, Zorvlink, Make_Program_Type::Linker, true);
    } else if (Starts_With(Argv, "--RTS")) {
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Binder);
      if (!(Len > 6 && Argv[5] == '='))
        Make_Failed("missing path for --RTS");
      const std::string Name(Argv.substr(6));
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
    if (Argv == "-I-") {
      Opt::Look_In_Primary_Dir = false;
      return;
    }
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
      Add_Switch("-I" + std::string(Argv.substr(2)), Make_Program_Type::Compiler, true, And_Save);
      Add_Switch("-aO" + std::string(Argv.substr(2)), Make_Program_Type::Binder, true, And_Save);
      return;
    }
    if (Starts_With(Argv, "-L")) {
      Program_Table(Make_Program_Type::Linker);
      return;
    }
    if (Starts_With(Argv, "-g") || Argv == "-pg" || (Len > 2 && Starts_With(Argv, "-m")) ||
        (Len > 2 && Starts_With(Argv, "-f")) || Starts_With(Argv, "-O")) {
      Program_Table(Make_Program_Type::Compiler);
      Program_Table(Make_Program_Type::Linker);
      if (Counts_As_M())
        ++N_M_Switch;
      return;
    }
    if (Len > 2 && Starts_With(Argv, "-C")) {
      if (!And_Save)
        return;
      if (!(Len > 3 && Argv[2] == '='))
        Make_Failed("illegal switch " + Arg);
      Zorvmake_Mapping_File = std::string(Argv.substr(3));
      return;
    }
    if (Argv == "-D" || Argv == "-i") {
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
      if (Len == 2)
        Project_File_Name_Present = true;
      else
        Project_File_Name = std::string(Argv.substr(2));
      return;
    }
    if (Len >= 3 && Argv.substr(1, 2) == "vP") {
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
  Osint::Add_File(Argv, 0);
  Makeutl::Mains::Add_Main(Argv, 0, Types::No_Location, Prj::No_Project, Prj::No_Project_Tree);
}

// ---------------------------------------------------------------------------
// Decisions taken on their facts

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

Switch_Comparison Compare_Switches(const std::vector<std::string> &To_Check,
                                   const std::vector<std::string> &Recorded) {
  Switch_Comparison R;
  std::string Opener = "- ";
  std::size_t Cursor = 0;
  for (const std::string &S : To_Check) {
    const bool New_Group =
        S.size() < 2 || S[1] != Opener[1] ||
        (S.size() >= 6 && Opener.size() >= 6 && S.compare(1, 4, "zorv") == 0 &&
         Opener.compare(1, 4, "zorv") == 0 && S[5] != Opener[5]);
    if (New_Group) {
      Opener = S;
      Cursor = 0;
    }
    std::size_t J = Cursor;
    while (J < Recorded.size() && Recorded[J] != S)
      ++J;
    if (J == Recorded.size()) {
      R.Result = Switch_Comparison::Outcome::Missing;
      R.Switch = S;
      return R;
    }
    Cursor = J + 1;
  }
  const std::size_t Count =
      static_cast<std::size_t>(std::count_if(Recorded.begin(), Recorded.end(),
                                             [](const std::string &S) { return S != "-mrtp"; }));
  if (Count != To_Check.size())
    R.Result = Switch_Comparison::Outcome::Different_Number;
  return R;
}

bool Hidden_In_Echo(std::string_view Arg, bool Project_Used, bool Keep_Temp_Files,
                    bool &Temp_Config_File) {
  if (Arg == "-zorvea" || Arg == "-zorvez")
    return true;
  if (Keep_Temp_Files)
    return false;
  if (Project_Used && Arg.size() > 7 && Arg.starts_with("-zorvem"))
    return true;
  if (Temp_Config_File && Arg.size() > 7 && Arg.starts_with("-zorvec")) {
    Temp_Config_File = false;
    return true;
  }
  return Arg.size() > 3 && Arg.starts_with("-F=");
}

namespace {

// ---------------------------------------------------------------------------
// Command echo and child processes

void Display(std::string_view Program, const std::vector<std::string> &Args) {
  if (!Display_Executed_Programs)
    return;
  Set_Run_Output();
  Output::Write_Str(Program);
  for (const std::string &A : Args) {
    if (Hidden_In_Echo(A, Main_Project != Prj::No_Project, Opt::Keep_Temporary_Files,
                       Temporary_Config_File))
      continue;
    Output::Write_Char(' ');
    if (Debug::Debug_Flag_F) {
      const std::size_t E = A.find('=');
      const std::size_t After = E == std::string::npos ? 0 : E + 1;
      if (Os::Is_Absolute_Path(std::string_view(A).substr(After))) {
        Output::Write_Str(std::string_view(A).substr(0, After));
        Output::Write_Str(Simple_Name(std::string_view(A).substr(After)));
        continue;
      }
    }
    Output::Write_Str(A);
  }
  Output::Write_Eol();
}

std::vector<std::string> Texts(const Argument_List &L) {
  std::vector<std::string> T;
  T.reserve(L.size());
  for (const String_Ptr &S : L)
    T.push_back(*S);
  return T;
}

std::vector<std::string> With_Program(std::string_view Program, const std::vector<std::string> &A) {
  std::vector<std::string> Argv;
  Argv.reserve(A.size() + 1);
  Argv.emplace_back(Program);
  Argv.insert(Argv.end(), A.begin(), A.end());
  return Argv;
}

// Starts a program and waits for it; true when it ended with status 0.
bool Run_And_Wait(const std::string &Path, std::string_view Program,
                  const std::vector<std::string> &Args) {
  const Os::Run_Result R = Os::Run_Process(Path, With_Program(Program, Args));
  return R.Start && R.Wait.Pid != Os::Invalid_Pid && R.Wait.Status.Success();
}

std::optional<std::string> Locate(const std::string &Program) {
  return Os::Locate_Exec_On_Path(Program);
}

// ---------------------------------------------------------------------------
// Runtime-directory probe

void Process_Multilib(Prj::Tree::Environment &Env) {
  std::vector<std::string> Args;
  for (int J = 1; J <= Os::Argument_Count(); ++J) {
    const std::string &A = Os::Argument(J);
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
  Own_Temp_Files.push_back(File);
  Publish_Temporary_Files();

  Os::Process_Options Options;
  Options.Stdout_FD = FD;
  const Os::Run_Result R = Os::Run_Process(*Path, With_Program(Driver, Args), Options);
  Os::Close(FD);

  // The answer is read whole: a runtime directory may be named by a long
  // path, and a cut one names a directory that does not exist.
  std::string Answer;
  if (R.Start && R.Wait.Pid != Os::Invalid_Pid && R.Wait.Status.Success() &&
      !Os::Read_Whole_File(File, Answer))
    Answer.clear();
  Os::Delete_File(File);
  Own_Temp_Files.pop_back();
  Publish_Temporary_Files();

  while (!Answer.empty() && (Answer.back() == '\n' || Answer.back() == '\r'))
    Answer.pop_back();
  if (Answer.empty() || Answer == ".")
    return;
  Scan_Make_Arg(Env, "-margs", true);
  Scan_Make_Arg(Env, "--RTS=" + Answer, true);
}

// ---------------------------------------------------------------------------
// Start-up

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
  RTS_Specified.reset();
  N_M_Switch = 0;
  Makeutl::Mains::Delete();

  // 4: the installation's programs come first on PATH.
  {
    const std::string Prefix = Makeutl::Executable_Prefix_Path();
    const std::string Old = Os::Getenv_Or_Empty("PATH");
    const std::string &Command = Os::Command_Name();
    if (!Prefix.empty()) {
      Os::Setenv("PATH", Prefix + Directory_Separator + "bin" + Osint::Path_Separator + Old);
    } else if (Command.find(Directory_Separator) != std::string::npos) {
      const std::string Dir = Command.substr(0, Command.find_last_of(Directory_Separator) + 1);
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
  if (Opt::Output_File_Name_Present && !Output_File_Name_Seen)
    Make_Failed("output file name missing after -o");
  if (Opt::Object_Directory_Present && !Object_Directory_Seen)
    Make_Failed("object directory missing after -D");
  if (Opt::Object_Directory_Present && Opt::In_Place_Mode)
    Make_Failed("-i and -D cannot be used simultaneously");

  // 12.
  if (Prj::Subdirs && !Project_File_Name) {
    if (Opt::Object_Directory_Present)
      Make_Failed("--subdirs and -D cannot be used simultaneously");
    if (Opt::In_Place_Mode)
      Make_Failed("--subdirs and -i cannot be used simultaneously");
    const std::string Dir = *Prj::Subdirs;
    Osint::File_Attributes Attr = Osint::Unknown_Attributes;
    if (!Osint::Is_Directory(Dir.c_str(), &Attr)) {
      std::error_code Ec;
      std::filesystem::create_directories(Dir, Ec);
      Attr = Osint::Unknown_Attributes;
      if (Ec || !Osint::Is_Directory(Dir.c_str(), &Attr))
        Make_Failed("unable to create object directory " + Dir);
    }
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
  if (Debug::Debug_Flag_N)
    Opt::Keep_Temporary_Files = true;
}

// ---------------------------------------------------------------------------
// Compiler arguments of one source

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
      // A non-static library project would add the target's option for
      // position-independent code here; this target builds no libraries.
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
                       bool Check_Readonly_Files) {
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

  const Os::Start_Result R = Os::Spawn_Process(*Ruz_Path, With_Program(Ruz, Comp_Args));
  return R.Pid;
}

// Creates one more mapping file of the pool of the sources outside every
// project.
Nat Init_Mapping_File(Prj::Project_Id Project, Project_Compilation_Data &Data) {
  Path_Name_Type Name = No_Path;
  if (Project != Prj::No_Project) {
    Prj::Env::Create_Mapping_File(Project, Namet::Name_Find("ada"), Project_Tree, Name);
    Publish_Temporary_Files();
    Data.Mapping_File_Names.push_back(Name);
    return static_cast<Nat>(Data.Mapping_File_Names.size());
  }
  Os::File_Descriptor FD = Os::Invalid_FD;
  Tempdir::Create_Temp_File(FD, Name);
  if (FD == Os::Invalid_FD)
    Make_Failed("disk full");
  Prj::Record_Temp_File(Project_Tree->Shared, Name);
  Publish_Temporary_Files();
  if (!Os::Close(FD))
    Make_Failed("disk full");
  Data.Mapping_File_Names.push_back(Name);
  return static_cast<Nat>(Data.Mapping_File_Names.size());
}

// ---------------------------------------------------------------------------
// Up-to-date check of one unit

// The spec of a body-only unit, or of a withed body-only unit, that has
// appeared on the source path since the library information was written.
File_Name_Type First_New_Spec(Ali::ALI_Id A) {
  File_Name_Type Spec_File_Name = No_File;
  auto New_Spec = [&](Unit_Name_Type Uname) {
    std::string U = Spelling(Uname);
    if (U.size() < 2 || U.back() != 'b')
      return false;
    U.back() = 's';
    const File_Name_Type F = Fname::UF::Get_File_Name(Namet::Name_Find(U), false, false);
    for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D)
      if (Ali::Sdep[D].Sfile == F)
        return false;
    if (Osint::Full_Source_Name(F) == No_File)
      return false;
    Spec_File_Name = F;
    return true;
  };
  for (Ali::Unit_Id U = Ali::ALIs[A].First_Unit; U <= Ali::ALIs[A].Last_Unit; ++U) {
    if (Ali::Units[U].Utype == Ali::Unit_Type::Is_Body_Only && New_Spec(Ali::Units[U].Uname))
      return Spec_File_Name;
    for (Ali::With_Id W = Ali::Units[U].First_With; W <= Ali::Units[U].Last_With; ++W)
      if (Ali::Withs[W].Afile != No_File && New_Spec(Ali::Withs[W].Uname))
        return Spec_File_Name;
  }
  return No_File;
}

// Whether a library information file has a dependency line for its own
// source, as every file a compiler finishes writing has.
bool Names_Own_Source(Ali::ALI_Id A) {
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  for (Ali::Sdep_Id D = R.First_Sdep; D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D)
    if (Ali::Sdep[D].Sfile == R.Sfile)
      return true;
  return false;
}

std::string Stamp_Text(const Time_Stamp_Type &T) { return std::string(T.Chars.data(), 14); }

void Check(File_Name_Type Source_File, const Argument_List &The_Args, File_Name_Type Lib_File,
           File_Name_Type Full_Lib_File, Osint::File_Attributes *Lib_File_Attr, bool Read_Only,
           Ali::ALI_Id &ALI, File_Name_Type &O_File, Time_Stamp_Type &O_Stamp) {
  // 1: the read.
  const bool Saved_Consistency = Opt::Check_Object_Consistency;
  if (Read_Only)
    Opt::Check_Object_Consistency = false;
  Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info_From_Full(Full_Lib_File, Lib_File_Attr);
  Opt::Check_Object_Consistency = Saved_Consistency;

  const File_Name_Type Full_Obj_File = Osint::Full_Object_File_Name();
  const Time_Stamp_Type Lib_Stamp = Osint::Current_Library_File_Stamp();
  const Time_Stamp_Type Obj_Stamp = Osint::Current_Object_File_Stamp();

  Verbose(Full_Lib_File == No_File ? Lib_File : Full_Lib_File, "being checked ...", No_Name, "",
          "  ", Opt::Verbosity_Level_Type::Medium);

  ALI = Ali::No_ALI_Id;
  O_File = Full_Obj_File;
  O_Stamp = Obj_Stamp;

  if (!Text) {
    if (Full_Lib_File == No_File)
      Verbose(Lib_File, "missing.");
    else if (Obj_Stamp.Chars[0] == ' ')
      Verbose(Full_Obj_File, "missing.");
    else
      Verbose(Full_Lib_File, "(" + Stamp_Text(Lib_Stamp) + ") newer than", Full_Obj_File,
              "(" + Stamp_Text(Obj_Stamp) + ")");
    return;
  }

  // 2: the scan. A file without a dependency line for its own source was
  // cut short (the compiler was stopped while writing it): it is no more
  // usable than one that does not scan.
  Ali::ALI_Id A = Ali::Scan_ALI(Lib_File, *Text, false, true);
  Text.reset();
  if (A == Ali::No_ALI_Id || !Names_Own_Source(A)) {
    Verbose(Full_Lib_File, "incorrectly formatted ALI file");
    return;
  }
  const Ali::ALIs_Record &R = Ali::ALIs[A];
  if (R.Version_Text() != "ZORV Lib v7") {
    Verbose(Full_Lib_File, "compiled with old ZORV version");
    return;
  }
  if (R.Compile_Errors) {
    Verbose(Full_Lib_File, "had errors, must be recompiled");
    return;
  }
  if (Opt::Operating_Mode != Opt::Operating_Mode_Type::Check_Semantics && R.No_Object) {
    Verbose(Full_Lib_File, "has no corresponding object");
    return;
  }
  if (Opt::Operating_Mode == Opt::Operating_Mode_Type::Check_Semantics) {
    std::string Source = Spelling(Source_File);
    Osint::Canonical_Case_File_Name(Source);
    bool Same = false;
    for (Ali::Unit_Id U = R.First_Unit; U <= R.Last_Unit && !Same; ++U)
      Same = Spelling(Ali::Units[U].Sfile) == Source;
    if (!Same) {
      Verbose(Full_Lib_File, "not generated for the same source");
      return;
    }
  }

  // Switches, under "-s".
  if (Opt::Check_Switches) {
    Collect_Arguments(Source_File, The_Args);
    std::vector<std::string> To_Check;
    for (const String_Ptr &Arg : Arguments) {
      const std::string &S = *Arg;
      if (S.size() < 2 || S[0] != '-' || S[1] == 'c' || S[1] == 'o' || S[1] == 'I')
        continue;
      for (const String_Ptr &N : Switch::M::Normalize_Compiler_Switches(S))
        To_Check.push_back(*N);
    }
    std::vector<std::string> Recorded;
    if (R.First_Unit != Ali::No_Unit_Id)
      for (Ali::Arg_Id J = Ali::Units[R.First_Unit].First_Arg;
           J != Ali::No_Arg_Id && J <= Ali::Units[R.First_Unit].Last_Arg; ++J)
        Recorded.push_back(*Ali::Args[J]);
    const Switch_Comparison C = Compare_Switches(To_Check, Recorded);
    if (C.Result == Switch_Comparison::Outcome::Missing) {
      Verbose(R.Sfile, "switch mismatch \"" + C.Switch + '"');
      return;
    }
    if (C.Result == Switch_Comparison::Outcome::Different_Number) {
      Verbose(R.Sfile, "different number of switches");
      if (Opt::Verbose_Mode) {
        for (const std::string &S : Recorded) {
          Output::Write_Str(S);
          Output::Write_Char(' ');
        }
        Output::Write_Eol();
        for (const std::string &S : To_Check) {
          Output::Write_Str(S);
          Output::Write_Char(' ');
        }
        Output::Write_Eol();
      }
      return;
    }
  }

  // Source dependencies.
  Ali::Util::Set_Source_Table(A);
  const File_Name_Type Modified = Ali::Util::Time_Stamp_Mismatch(A, Read_Only);
  if (Modified != No_File) {
    if (Opt::Verbose_Mode) {
      const File_Name_Type Full = Osint::Full_Source_Name(Modified);
      if (Full != No_File)
        Verbose(Full, "time stamp mismatch");
      else
        Verbose(Modified, "missing");
    }
    return;
  }

  const File_Name_Type New_Spec = First_New_Spec(A);
  if (New_Spec != No_File) {
    Verbose(Osint::Full_Source_Name(New_Spec), "new spec");
    return;
  }

  if (!Read_Only && Main_Project != Prj::No_Project &&
      Object_Directory_Rejects(A, Source_File, Lib_File, Full_Lib_File))
    return;

  ALI = A;
}

// ---------------------------------------------------------------------------
// The parallel compilation loop of one main

struct Compile_Result {
  File_Name_Type First_Compiled_File = No_File;
  File_Name_Type Most_Recent_Obj_File = No_File;
  Time_Stamp_Type Most_Recent_Obj_Stamp = Types::Empty_Time_Stamp;
  bool Main_Unit = false;
  Nat Compilation_Failures = 0;
};

class Compile_Sources_Run {
public:
  Compile_Sources_Run(File_Name_Type Main_Source, const Argument_List &Args, Int Main_Index,
                      Nat Max_Process)
      : Main_Source(Main_Source), Args(Args), Main_Index(Main_Index), Max_Process(Max_Process) {}

  Compile_Result Run();

private:
  struct ALI_Project {
    Ali::ALI_Id ALI = Ali::No_ALI_Id;
    Prj::Project_Id Project = Prj::No_Project;
  };

  bool Start_Compile_If_Possible();
  void Get_Mapping_File(Prj::Project_Id Project);
  void Add_Process(Os::Process_Id Pid, File_Name_Type Sfile, File_Name_Type Afile,
                   Unit_Name_Type Uname, File_Name_Type Full_Lib_File, Nat Mfile);
  void Wait_For_Available_Slot();
  bool Await_Compile(Compilation_Data &Data);
  void Free_Slot(std::size_t J);
  void Fill_Queue_From_Ali_Files();
  void Check_Standard_Library();
  void Record_Failure(File_Name_Type File, Unit_Name_Type Unit, bool Found = true) {
    Bad_Compilation.push_back({File, Unit, Found});
  }
  bool Must_Exit_Because_Of_Error();

  File_Name_Type Main_Source;
  const Argument_List &Args;
  Int Main_Index;
  Nat Max_Process;

  Nat Mfile = No_Mapping_File;
  std::string Mapping_File_Arg;
  bool Need_To_Check_Standard_Library = false;
  std::vector<ALI_Project> Good_ALI;
  Compile_Result Result;
};

Compile_Result Compile_Sources_Run::Run() {
  Need_To_Check_Standard_Library =
      (Must_Compile || Opt::Check_Readonly_Files) && !Unique_Compile;
  {
    Sigint_Block Block;
    Outstanding_Compiles = 0;
    Running_Compile.assign(static_cast<std::size_t>(Max_Process), No_Compilation_Data);
    Publish_Running_Compilations_Blocked();
  }

  Ali::Initialize_ALI();
  Ali::Util::Initialize_ALI_Source();
  Opt::Check_Source_Files = true;
  Opt::All_Sources = false;

  Makeutl::Queue::Insert(Makeutl::Queue::Zorvmake_Source(Main_Source, No_Unit_Name, Main_Index,
                                                         Main_Project, Prj::No_Source));

  while (!Makeutl::Queue::Is_Empty() || Outstanding_Compiles > 0) {
    if (Must_Exit_Because_Of_Error())
      break;
    if (Start_Compile_If_Possible())
      break;
    Wait_For_Available_Slot();
    Fill_Queue_From_Ali_Files();
    if (Opt::Display_Compilation_Progress) {
      const Nat P = Makeutl::Queue::Processed(), S = Makeutl::Queue::Size();
      Output::Write_Str("completed ");
      Output::Write_Int(P);
      Output::Write_Str(" out of ");
      Output::Write_Int(S);
      Output::Write_Str(" (");
      Output::Write_Int(S == 0 ? 0 : static_cast<Int>(static_cast<long long>(P) * 100 / S));
      Output::Write_Str("%)...");
      Output::Write_Eol();
    }
  }

  Result.Compilation_Failures = static_cast<Nat>(Bad_Compilation.size());
  if (!Opt::Keep_Temporary_Files) {
    Prj::Delete_Temp_Config_Files(Project_Tree);
    Publish_Temporary_Files();
  }
  return Result;
}

bool Compile_Sources_Run::Start_Compile_If_Possible() {
  if (Makeutl::Queue::Is_Virtually_Empty() || Outstanding_Compiles >= Max_Process)
    return false;

  bool Found = false;
  Makeutl::Queue::Source_Info Source;
  Makeutl::Queue::Extract(Found, Source);
  if (!Found)
    return false;

  const File_Name_Type File = Source.File;
  Osint::File_Attributes Source_Attr = Osint::Unknown_Attributes;
  Osint::File_Attributes Lib_Attr = Osint::Unknown_Attributes;
  File_Name_Type Full_Source_File = No_File;
  File_Name_Type Lib_File = No_File;
  File_Name_Type Full_Lib_File = No_File;

  if (Source.Sid != Prj::No_Source) {
    Makeutl::Initialize_Source_Record(Source.Sid);
    Full_Source_File = Source.Sid->Path.Display_Name;
    Lib_File = Source.Sid->Dep_Name;
    Full_Lib_File = Source.Sid->Dep_Path;
    if (Full_Lib_File != No_File &&
        !Osint::Is_Regular_File(Spelling(Full_Lib_File).c_str(), &Lib_Attr))
      Full_Lib_File = No_File;
  }
  if (Full_Lib_File == No_File) {
    Full_Source_File = Osint::Full_Source_Name(File, Source_Attr);
    Lib_File = Osint::Lib_File_Name(File, Source.Index);
    Full_Lib_File = Osint::Full_Lib_File_Name(Lib_File, Lib_Attr);
  }

  if (Is_In_Obsoleted(File))
    Executable_Obsolete = true;

  const bool In_Lib_Dir = Full_Lib_File != No_File && In_Ada_Lib_Dir(Full_Lib_File);
  bool Read_Only = false;
  if (!In_Lib_Dir && Full_Lib_File != No_File && !Opt::Check_Readonly_Files && !Must_Compile)
    Read_Only = !Osint::Is_Writable_File(Spelling(Full_Lib_File).c_str(), &Lib_Attr);

  auto High = [&](std::string_view Text) {
    Verbose(Lib_File, Text, No_Name, "", "  ", Opt::Verbosity_Level_Type::High);
  };

  if (In_Lib_Dir) {
    High("is in an Ada library");
    return false;
  }
  if (Read_Only && Is_In_Object_Directory(File, Full_Lib_File)) {
    High("is a read-only library");
    return false;
  }
  if (Full_Source_File == No_File) {
    Record_Failure(File, Source.Unit, false);
    return false;
  }
  if (!Opt::Check_Readonly_Files && !Must_Compile && Full_Lib_File != No_File &&
      Fname::Is_Internal_File_Name(File, false)) {
    if (Opt::Force_Compilations)
      Make_Failed("not allowed to compile \"" + Spelling(File) +
                  "\"; use -a switch, or use the compiler directly with the \"-zorvg\" switch");
    High("is an internal library");
    return false;
  }

  // 7, 8. The switches themselves (and the configuration pragmas files
  // they name) are collected only for a source that is compiled, or
  // compared under "-s" by the check.
  Find_Arguments_Project(File);
  if (Arguments_Project != Prj::No_Project && Arguments_Project->Externally_Built && !Must_Compile)
    return false;
  Ali::ALI_Id ALI = Ali::No_ALI_Id;
  File_Name_Type Obj_File = No_File;
  Time_Stamp_Type Obj_Stamp = Types::Empty_Time_Stamp;
  bool Need_To_Compile = Opt::Force_Compilations;
  if (!Opt::Force_Compilations) {
    Check(File, Args, Lib_File, Full_Lib_File, &Lib_Attr, Read_Only, ALI, Obj_File, Obj_Stamp);
    Need_To_Compile = ALI == Ali::No_ALI_Id;
  }

  if (!Need_To_Compile) {
    Good_ALI.push_back({ALI, Arguments_Project});
    if (Result.First_Compiled_File == No_File &&
        (Result.Most_Recent_Obj_File == No_File || Obj_Stamp > Result.Most_Recent_Obj_Stamp)) {
      Result.Most_Recent_Obj_File = Obj_File;
      Result.Most_Recent_Obj_Stamp = Obj_Stamp;
    }
    return false;
  }

  if (Main_Project != Prj::No_Project && Arguments_Project == Prj::No_Project &&
      !Opt::External_Unit_Compilation_Allowed)
    Make_Failed("external source (" + Spelling(File) + ") is not part of any project;" +
                " cannot be compiled without" + " zorvmake switch -x");

  if (Result.First_Compiled_File == No_File) {
    Result.First_Compiled_File = Full_Source_File;
    Result.Most_Recent_Obj_File = No_File;
    if (Opt::Do_Not_Execute)
      return true;
  }

  if (Opt::In_Place_Mode) {
    if (Full_Lib_File == No_File) {
      Lib_File = Osint::Lib_File_Name(Full_Source_File, Source.Index);
      Full_Lib_File = Lib_File;
    } else {
      Lib_File = Full_Lib_File;
    }
  }

  // Collect_Arguments_And_Compile.
  Collect_Arguments(File, Args);
  if (Opt::Create_Mapping_File)
    Get_Mapping_File(Arguments_Project);
  const Nat Taken_Mapping_File = Opt::Create_Mapping_File ? Mfile : No_Mapping_File;
  Os::Process_Id Pid = Os::Invalid_Pid;
  if (Arguments_Project != Prj::No_Project) {
    Prj::Env::Set_Ada_Paths(Arguments_Project, Project_Tree, true, Opt::Use_Include_Path_File,
                            true);
    Publish_Temporary_Files();
    Pid = Compile(Arguments_Project, Arguments_Path_Name, Lib_File, Source.Index, Arguments,
                  Mapping_File_Arg, Opt::Check_Readonly_Files);
  } else {
    Pid = Compile(Main_Project, Full_Source_File, Lib_File, Source.Index, Arguments,
                  Mapping_File_Arg, Opt::Check_Readonly_Files);
  }

  if (!Opt::In_Place_Mode) {
    std::string Where = Spelling(Lib_File);
    if (Object_Directory_Path)
      Where = *Object_Directory_Path + Where;
    else if (Project_Of_Current_Object_Directory != Prj::No_Project)
      Where = Spelling(Project_Of_Current_Object_Directory->Object_Directory.Display_Name) + Where;
    Full_Lib_File = Namet::Name_Find(Where);
  }
  Lib_Attr = Osint::Unknown_Attributes;

  if (Pid == Os::Invalid_Pid) {
    // The mapping file goes back to its pool: no compilation holds it.
    if (Taken_Mapping_File != No_Mapping_File)
      Project_Compilation[Arguments_Project].Free_Mapping_File_Indexes.push_back(
          Taken_Mapping_File);
    Record_Failure(Full_Source_File, Source.Unit, true);
  } else {
    Add_Process(Pid, Full_Source_File, Lib_File, Source.Unit, Full_Lib_File, Taken_Mapping_File);
  }
  return false;
}

void Compile_Sources_Run::Get_Mapping_File(Prj::Project_Id Project) {
  Project_Compilation_Data &Data = Project_Compilation[Project];
  if (!Data.Free_Mapping_File_Indexes.empty()) {
    Mfile = Data.Free_Mapping_File_Indexes.back();
    Data.Free_Mapping_File_Indexes.pop_back();
  } else {
    Mfile = Init_Mapping_File(Project, Data);
  }
  Mapping_File_Arg =
      "-zorvem=" + Spelling(Data.Mapping_File_Names[static_cast<std::size_t>(Mfile) - 1]);
}

void Compile_Sources_Run::Add_Process(Os::Process_Id Pid, File_Name_Type Sfile,
                                      File_Name_Type Afile, Unit_Name_Type Uname,
                                      File_Name_Type Full_Lib_File, Nat Mapping) {
  // The compiler runs in the current directory: a relative name is taken
  // from there, before a later compilation changes it.
  std::string Lib_Path = Spelling(Full_Lib_File);
  if (!Lib_Path.starts_with('/'))
    Lib_Path = Os::Get_Current_Dir() + Lib_Path;
  std::string Object_Path = Object_Name_Of(Lib_Path);
  {
    Sigint_Block Block;
    Compilation_Data &Slot = Running_Compile[static_cast<std::size_t>(Outstanding_Compiles)];
    Slot = {Pid, Sfile, Afile, Uname, Full_Lib_File, Osint::Unknown_Attributes, Mapping,
            Arguments_Project, std::move(Lib_Path), std::move(Object_Path)};
    ++Outstanding_Compiles;
    Publish_Running_Compilations_Blocked();
  }
  if (Arguments_Project != Prj::No_Project)
    Makeutl::Queue::Set_Obj_Dir_Busy(Arguments_Project->Object_Directory.Name);
}

void Compile_Sources_Run::Free_Slot(std::size_t J) {
  Compilation_Data &Slot = Running_Compile[J];
  if (Slot.Project != Prj::No_Project)
    Makeutl::Queue::Set_Obj_Dir_Free(Slot.Project->Object_Directory.Name);
  if (Slot.Mapping_File != No_Mapping_File)
    Project_Compilation[Slot.Project].Free_Mapping_File_Indexes.push_back(Slot.Mapping_File);
  {
    Sigint_Block Block;
    const std::size_t Last = static_cast<std::size_t>(Outstanding_Compiles) - 1;
    if (J != Last)
      Running_Compile[J] = Running_Compile[Last];
    Running_Compile[Last] = No_Compilation_Data;
    --Outstanding_Compiles;
    Publish_Running_Compilations_Blocked();
  }
}

bool Compile_Sources_Run::Await_Compile(Compilation_Data &Data) {
  Data = No_Compilation_Data;
  for (;;) {
    const Os::Wait_Result W = Os::Wait_Any_Process();
    if (W.Pid == Os::Invalid_Pid) {
      // No child is left although slots are busy: those compilations can
      // never be collected, so each of them fails here.
      while (Outstanding_Compiles > 0) {
        const Compilation_Data Lost = Running_Compile[0];
        Inform(Lost.Full_Source_File, "compilation process lost: " +
                                          std::string(std::strerror(W.Error)));
        Free_Slot(0);
        Record_Failure(Lost.Full_Source_File, Lost.Source_Unit, true);
      }
      return false;
    }
    for (std::size_t J = 0; J < static_cast<std::size_t>(Outstanding_Compiles); ++J) {
      if (Running_Compile[J].Pid == W.Pid) {
        Data = Running_Compile[J];
        Free_Slot(J);
        return W.Status.Success();
      }
    }
    // A process that is in no slot: not one of ours to collect; wait on.
  }
}

void Compile_Sources_Run::Wait_For_Available_Slot() {
  if (!(Outstanding_Compiles == Max_Process ||
        (Makeutl::Queue::Is_Virtually_Empty() && Good_ALI.empty() && Outstanding_Compiles > 0)))
    return;

  Compilation_Data Data;
  bool Compilation_OK = Await_Compile(Data);
  if (Data.Pid == Os::Invalid_Pid)
    return; // the lost compilations were recorded as failures
  if (!Compilation_OK)
    Record_Failure(Data.Full_Source_File, Data.Source_Unit, true);

  if (Compilation_OK || Opt::Keep_Going) {
    const bool Saved = Opt::Check_Object_Consistency;
    Opt::Check_Object_Consistency =
        Opt::Check_Object_Consistency && Compilation_OK && (Output_Is_Object || Do_Bind_Step);
    Osint::Text_Buffer_Ptr Text =
        Osint::Read_Library_Info_From_Full(Data.Full_Lib_File, &Data.Lib_File_Attr, false);
    Opt::Check_Object_Consistency = Saved;

    if (Text) {
      const Ali::ALI_Id ALI = Ali::Scan_ALI(Data.Lib_File, *Text, false, true);
      if (ALI == Ali::No_ALI_Id) {
        if (Compilation_OK) {
          Inform(Data.Lib_File, "incompatible ALI file, please recompile");
          Record_Failure(Data.Full_Source_File, Data.Source_Unit, true);
        }
      } else {
        Good_ALI.push_back({ALI, Data.Project});
      }
    } else if (Compilation_OK && !Syntax_Only) {
      Inform(Data.Lib_File, "WARNING: ALI or object file not found after compile");
      Osint::File_Attributes Attr = Osint::Unknown_Attributes;
      if (!Osint::Is_Regular_File(Spelling(Data.Full_Lib_File).c_str(), &Attr))
        Inform(Data.Full_Lib_File, "not found");
      Record_Failure(Data.Full_Source_File, Data.Source_Unit, true);
    }
  }
}

void Compile_Sources_Run::Check_Standard_Library() {
  Need_To_Check_Standard_Library = false;
  const char *Name = Targparm::Suppress_Standard_Library_On_Target ? "system.ads" : "s-stalib.adb";
  const File_Name_Type F = Namet::Name_Enter(Name);
  bool Add_It = true;
  if (Opt::RTS_Switch)
    Add_It = Osint::Full_Source_Name(F) != No_File;
  if (Add_It &&
      !Makeutl::Queue::Insert(
          Makeutl::Queue::Zorvmake_Source(F, No_Unit_Name, 0, Prj::No_Project, Prj::No_Source)) &&
      Is_In_Obsoleted(F))
    Executable_Obsolete = true;
}

void Compile_Sources_Run::Fill_Queue_From_Ali_Files() {
  while (!Good_ALI.empty()) {
    const ALI_Project Entry = Good_ALI.back();
    Good_ALI.pop_back();
    const Ali::ALIs_Record &R = Ali::ALIs[Entry.ALI];

    if (R.Sfile == Main_Source && Makeutl::Unit_Index_Of(R.Afile) == Main_Index)
      Result.Main_Unit = R.Main_Program != Ali::Main_Program_Type::None;

    if (Need_To_Check_Standard_Library)
      Check_Standard_Library();

    if (Unique_Compile)
      continue;

    for (Ali::Unit_Id U = R.First_Unit; U <= R.Last_Unit; ++U) {
      for (Ali::With_Id W = Ali::Units[U].First_With; W <= Ali::Units[U].Last_With; ++W) {
        const Ali::With_Record &With = Ali::Withs[W];
        const File_Name_Type Sfile = With.Sfile;
        Dependencies.push_back({R.Sfile, Sfile});
        if (Is_In_Obsoleted(Sfile))
          Executable_Obsolete = true;
        if (Sfile == No_File) {
          Debug_Msg("Skipping generic:", With.Uname);
          continue;
        }
        File_Name_Type Queued = Sfile;
        Prj::Source_Id Sid = Prj::No_Source;
        if (Main_Project != Prj::No_Project) {
          const std::string U = Spelling(With.Uname);
          const Prj::Unit_Index Unit = Project_Tree->Units_HT.Get(
              Namet::Name_Find(std::string_view(U).substr(0, U.size() >= 2 ? U.size() - 2 : 0)));
          if (Unit != Prj::No_Unit_Index) {
            for (Prj::Source_Kind K : {Prj::Source_Kind::Impl, Prj::Source_Kind::Spec}) {
              const Prj::Source_Id S = Unit->File_Name(K);
              if (Sid == Prj::No_Source && S != Prj::No_Source && !S->Locally_Removed)
                Sid = S;
            }
            if (Sid != Prj::No_Source)
              Queued = Sid->File;
          }
        }
        const Int Index = Makeutl::Unit_Index_Of(With.Afile);
        if (!Opt::Check_Readonly_Files && !Must_Compile &&
            Fname::Is_Internal_File_Name(Queued, false)) {
          Debug_Msg("Skipping internal file:", Queued);
          continue;
        }
        Makeutl::Queue::Insert(
            Makeutl::Queue::Zorvmake_Source(Queued, With.Uname, Index, Entry.Project, Sid));
      }
    }
  }
}

bool Compile_Sources_Run::Must_Exit_Because_Of_Error() {
  if (!Bad_Compilation.empty() && !Opt::Keep_Going) {
    while (Outstanding_Compiles > 0) {
      Compilation_Data Data;
      const bool OK = Await_Compile(Data);
      if (!OK && Data.Pid != Os::Invalid_Pid)
        Record_Failure(Data.Full_Source_File, Data.Source_Unit, true);
    }
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Executables, binding and linking

void Compute_Executable(File_Name_Type Main_Source_File, File_Name_Type &Executable,
                        bool &Non_Std_Executable) {
  Executable = No_File;
  Non_Std_Executable = Targparm::Executable_Extension_On_Target != No_Name;
  for (std::size_t J = Linker_Switches.size(); J > 0; --J) {
    if (*Linker_Switches[J - 1] == "-o" && J < Linker_Switches.size()) {
      if (Osint::Number_Of_Files() > 1)
        Make_Failed("cannot specify a single executable for several mains");
      Executable = Namet::Name_Find(*Linker_Switches[J]);
      Verbose(Executable, "final executable");
      break;
    }
  }
  if (Executable == No_File) {
    if (Main_Project == Prj::No_Project)
      Executable = Osint::Executable_Name(Osint::Strip_Suffix(Main_Source_File));
    else
      Executable = Prj::Util::Executable_Of(Main_Project, Shared(), Main_Source_File,
                                            Opt::Main_Index, true, "", true);
  }
  if (Main_Project != Prj::No_Project && !Prj::Is_None(Main_Project->Exec_Directory)) {
    const std::string E = Spelling(Executable);
    if (!Os::Is_Absolute_Path(E))
      Executable =
          Namet::Name_Find(Spelling(Main_Project->Exec_Directory.Display_Name) + E);
    Non_Std_Executable = true;
  }
}

// Youngest file named by a linker option that is newer than the
// executable, else the first missing one.
File_Name_Type Check_Linker_Options(const Time_Stamp_Type &E_Stamp, File_Name_Type &O_File,
                                    Time_Stamp_Type &O_Stamp) {
  O_File = No_File;
  O_Stamp = Types::Empty_Time_Stamp;

  auto Get_Library_File = [](std::string_view Name) {
    // The host's library file template is "lib*.a".
    return Osint::Full_Lib_File_Name(Namet::Name_Find("lib" + std::string(Name) + ".a"));
  };
  auto Check_File = [&](std::string Text) {
    while (!Text.empty() && Text.back() == '\0')
      Text.pop_back();
    if (Text.empty())
      return;
    File_Name_Type File = No_File;
    if (Text[0] == '-') {
      if (Text.size() < 2 || Text[1] != 'l')
        return;
      File = Get_Library_File(std::string_view(Text).substr(2));
      if (File == No_File)
        return;
    } else {
      File = Namet::Name_Find(Text);
    }
    const Time_Stamp_Type Stamp = Osint::File_Stamp(File);
    if ((Stamp > O_Stamp && Stamp > E_Stamp) ||
        (O_File == No_File && Stamp.Chars[0] == ' ')) {
      O_File = File;
      O_Stamp = Stamp;
    }
  };

  for (Int J = 1; J <= Ali::Linker_Options.Last(); ++J) {
    const std::string Options = Spelling(Ali::Linker_Options[J].Name);
    // The options of one unit, each followed by a NUL.
    std::size_t Start = 0;
    while (Start < Options.size()) {
      std::size_t End = Options.find('\0', Start);
      if (End == std::string::npos)
        End = Options.size();
      Check_File(Options.substr(Start, End - Start));
      Start = End + 1;
    }
  }
  for (std::size_t J = 0; J < Linker_Switches.size(); ++J) {
    if (J > 0) {
      const std::string &Before = *Linker_Switches[J - 1];
      if (Before == "-u" || Before == "-Xlinker" || Before == "-L")
        continue;
    }
    Check_File(*Linker_Switches[J]);
  }
  return O_File;
}

bool Objects_In_Subdirs() {
  return Main_Project == Prj::No_Project && Prj::Subdirs && Object_Directory_Path;
}

// Without a project, "--subdirs=" binds and links in the object directory
// (where the executable is then written); the directory the tool was
// started in is restored afterwards, so that later mains and their
// relative names are found as given.
class In_Object_Directory_For_Subdirs {
public:
  In_Object_Directory_For_Subdirs() {
    if (!Objects_In_Subdirs())
      return;
    Start_Dir = Os::Get_Current_Dir();
    if (!Os::Change_Dir(*Object_Directory_Path))
      Make_Failed("unable to change to object directory \"" + *Object_Directory_Path + '"');
  }
  ~In_Object_Directory_For_Subdirs() {
    if (!Start_Dir.empty() && !Os::Change_Dir(Start_Dir))
      Make_Failed("unable to change to directory \"" + Start_Dir + '"');
  }
  In_Object_Directory_For_Subdirs(const In_Object_Directory_For_Subdirs &) = delete;
  In_Object_Directory_For_Subdirs &operator=(const In_Object_Directory_For_Subdirs &) = delete;

private:
  std::string Start_Dir;
};

// The executable as seen from the directory the tool was started in.
File_Name_Type Executable_Seen_From_Start(File_Name_Type Executable) {
  const std::string E = Spelling(Executable);
  if (Objects_In_Subdirs() && !Os::Is_Absolute_Path(E))
    return Namet::Name_Find(*Object_Directory_Path + E);
  return Executable;
}

void Bind(File_Name_Type ALI_File, Argument_List Args) {
  if (Args.size() == 2 && *Args[0] == std::string("-aO") + Hostparm::Normalized_CWD &&
      *Args[1] == "-I-" && Osint::Strip_Directory(ALI_File) == ALI_File)
    Args.clear();
  std::vector<std::string> Bind_Args = Texts(Args);
  Bind_Args.emplace_back("-x");
  Bind_Args.push_back(Spelling(ALI_File));
  Display(Zorvbind, Bind_Args);
  if (!Zorvbind_Path)
    Make_Failed("error, unable to locate " + Zorvbind);
  if (!Run_And_Wait(*Zorvbind_Path, Zorvbind, Bind_Args))
    Make_Failed("*** bind failed.");
}

void Binding_Phase(bool Stand_Alone_Libraries, File_Name_Type Main_ALI_File) {
  bool Shared_Libs = false;
  // Shared libraries of the project tree would be looked for here on a
  // target with library support; this one has none.
  for (const String_Ptr &S : Binder_Switches)
    if (*S == "-shared")
      Shared_Libs = true;
  if (Shared_Libs)
    Link_With_Shared_Libruz = &Shared_Libruz_Switch;

  Argument_List Args = Binder_Switches;
  if (Stand_Alone_Libraries)
    Args.push_back(New_String("-F"));
  if (Opt::Sarv_Mode)
    Args.push_back(New_String("-P"));

  Path_Name_Type Mapping_Path = No_Path;
  if (Main_Project != Prj::No_Project) {
    Prj::Env::Set_Ada_Paths(Main_Project, Project_Tree, true, Opt::Use_Include_Path_File, true);
    if (Opt::Create_Mapping_File) {
      Mapping_Path = Makeutl::Create_Binder_Mapping_File(Project_Tree);
      if (Mapping_Path != No_Path)
        Args.push_back(New_String("-F=" + Spelling(Mapping_Path)));
    }
    Publish_Temporary_Files();
  }

  // The binder's mapping file lives for this one bind, whatever its end.
  struct Mapping_File_Guard {
    Path_Name_Type Path;
    ~Mapping_File_Guard() {
      if (Path != No_Path) {
        Prj::Delete_Temporary_File(Project_Tree->Shared, Path);
        Publish_Temporary_Files();
      }
    }
  } Guard{Mapping_Path};

  In_Object_Directory_For_Subdirs In_Objects;
  Argument_List All = *Bind_Shared;
  All.insert(All.end(), Args.begin(), Args.end());
  Bind(Main_ALI_File, All);
}

bool Link(File_Name_Type ALI_File, const Argument_List &Args) {
  std::vector<std::string> Link_Args;
  Link_Args.push_back(Spelling(ALI_File));
  for (const String_Ptr &S : Args)
    Link_Args.push_back(*S);
  Display(Zorvlink, Link_Args);
  if (!Zorvlink_Path)
    Make_Failed("error, unable to locate " + Zorvlink);
  return Run_And_Wait(*Zorvlink_Path, Zorvlink, Link_Args);
}

void Linking_Phase(bool Non_Std_Executable, File_Name_Type Executable,
                   File_Name_Type Main_ALI_File) {
  const std::size_t Linker_Switches_Last = Linker_Switches.size();
  if (!Opt::Run_Path_Option)
    Linker_Switches.push_back(New_String("-R"));
  if (Main_Project != Prj::No_Project) {
    // This target's libraries are built as ordinary projects, so there
    // are no library options or run paths to add.
    Prj::Env::Set_Ada_Paths(Main_Project, Project_Tree, false, false, true);
    Publish_Temporary_Files();
    for (const String_Ptr &Option : Makeutl::Linker_Options_Switches(
             Main_Project, [](std::string_view S) { Make_Failed(S); }, Project_Tree))
      if (Option)
        Linker_Switches.push_back(Option);
  }
  if (Opt::Sarv_Mode)
    Linker_Switches.push_back(New_String("-P"));
  if (Map_File)
    Linker_Switches.push_back(New_String("-M" + *Map_File));

  Argument_List Args;
  for (std::size_t J = 0; J < Linker_Switches.size(); ++J) {
    if (Non_Std_Executable && *Linker_Switches[J] == "-o") {
      ++J;
      continue;
    }
    Args.push_back(Linker_Switches[J]);
  }
  if (Non_Std_Executable) {
    Args.push_back(New_String("-o"));
    Args.push_back(New_String(Spelling(Executable)));
  }

  Argument_List All = *Link_With_Shared_Libruz;
  All.insert(All.end(), Args.begin(), Args.end());
  bool Linked;
  {
    In_Object_Directory_For_Subdirs In_Objects;
    Linked = Link(Main_ALI_File, All);
  }
  if (Linked) {
    Successful_Links.push_back(Main_ALI_File);
  } else if (Osint::Number_Of_Files() == 1 || !Opt::Keep_Going) {
    Make_Failed("*** link failed.");
  } else {
    Output::Set_Standard_Error();
    Write_Line("*** link failed");
    if (Opt::Commands_To_Stdout)
      Output::Set_Standard_Output();
    Failed_Links.push_back(Main_ALI_File);
  }
  Linker_Switches.resize(Linker_Switches_Last);
}

// ---------------------------------------------------------------------------
// The compilation phase of one main

void List_Depend() {
  Output::Set_Standard_Output();
  for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A) {
    File_Name_Type Lib = Ali::ALIs[A].Afile;
    if (Opt::In_Place_Mode) {
      const File_Name_Type Full = Osint::Full_Lib_File_Name(Lib);
      if (Full != No_File)
        Lib = Full;
    }
    const std::string Obj = Spelling(Osint::M::Object_File_Name(Lib));
    Output::Write_Str(Obj);
    Output::Write_Str(" :");
    std::size_t Line_Size = Obj.size() + 2;
    for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep; D <= Ali::ALIs[A].Last_Sdep; ++D) {
      const File_Name_Type Sfile = Ali::Sdep[D].Sfile;
      if (Fname::Is_Internal_File_Name(Sfile, true) && !Opt::Check_Readonly_Files)
        continue;
      std::string Name;
      if (Opt::Quiet_Output) {
        Name = Spelling(Sfile);
      } else {
        const File_Name_Type Full = Osint::Full_Source_Name(Sfile);
        Name = Spelling(Full == No_File ? Sfile : Full);
      }
      if (Line_Size + Name.size() > 76) {
        Output::Write_Str(" \\");
        Output::Write_Eol();
        Line_Size = 0;
      }
      Line_Size += Name.size() + 1;
      Output::Write_Char(' ');
      Output::Write_Str(Name);
    }
    Output::Write_Eol();
  }
  if (!Opt::Commands_To_Stdout)
    Output::Set_Standard_Error();
}

bool Compilation_Phase(File_Name_Type Main_Source_File, Int Current_Main_Index,
                       Nat &Total_Compilation_Failures, File_Name_Type Executable) {
  const Argument_List Args = Ruz_Switches;
  const Nat Failures_Before = static_cast<Nat>(Bad_Compilation.size());
  Compile_Sources_Run Run(Main_Source_File, Args, Current_Main_Index,
                          std::max<Nat>(Saved_Maximum_Processes, 1));
  const Compile_Result R = Run.Run();

  if (Opt::Verbose_Mode)
    Write_Line("End of compilation");
  // Only the failures of this main stop it: under -k a main whose own
  // closure compiled is still bound and linked after an earlier one failed.
  Total_Compilation_Failures = R.Compilation_Failures;
  if (R.Compilation_Failures != Failures_Before)
    return true;

  if (Opt::List_Dependencies) {
    if (R.First_Compiled_File != No_File)
      Inform(R.First_Compiled_File, "must be recompiled. Can't generate dependence list.");
    else
      List_Depend();
  } else if (R.First_Compiled_File == No_File && !Do_Bind_Step && !Opt::Quiet_Output &&
             Osint::Number_Of_Files() == 1) {
    Inform(No_Name, "objects up to date.");
    return true;
  } else if (Opt::Do_Not_Execute && R.First_Compiled_File != No_File) {
    Write_Line(Spelling(R.First_Compiled_File));
  }

  // Under "-n" (and "-M", which implies it) nothing is bound or linked,
  // whatever the kind of main: the main's library information file may not
  // even exist yet.
  if (Unique_Compile || Opt::Do_Not_Execute)
    return true;
  if ((!Do_Bind_Step || !R.Main_Unit) && !Opt::No_Main_Subprogram &&
      !Opt::Build_Bind_And_Link_Full_Project)
    return true;

  if (R.First_Compiled_File != No_File || Opt::Sarv_Mode)
    return false;

  const Time_Stamp_Type Executable_Stamp = Osint::File_Stamp(Executable_Seen_From_Start(Executable));
  File_Name_Type Youngest = R.Most_Recent_Obj_File;
  Time_Stamp_Type Youngest_Stamp = R.Most_Recent_Obj_Stamp;

  if (!Executable_Obsolete)
    Executable_Obsolete = Youngest != No_File && Youngest_Stamp > Executable_Stamp;
  if (!Executable_Obsolete) {
    for (std::size_t J = Dependencies.size(); J > 0; --J)
      if (Is_In_Obsoleted(Dependencies[J - 1].Depends_On))
        Enter_Into_Obsoleted(Dependencies[J - 1].This);
    Executable_Obsolete = Is_In_Obsoleted(Main_Source_File);
    Dependencies.clear();
  }
  if (!Executable_Obsolete) {
    File_Name_Type O_File = No_File;
    Time_Stamp_Type O_Stamp;
    if (Check_Linker_Options(Executable_Stamp, O_File, O_Stamp) != No_File) {
      Executable_Obsolete = true;
      Youngest = O_File;
      Youngest_Stamp = O_Stamp;
    }
  }

  if (!Executable_Obsolete) {
    if (!Opt::Quiet_Output)
      Inform(Executable, "up to date.");
    return true;
  }

  if (Executable_Stamp.Chars[0] == ' ') {
    if (!Opt::No_Main_Subprogram)
      Verbose(Executable, "missing.", No_Name, "", "  ");
  } else if (Youngest != No_File && Youngest_Stamp.Chars[0] == ' ') {
    Verbose(Youngest, "missing.", No_Name, "", "  ");
  } else if (Youngest != No_File && Youngest_Stamp > Executable_Stamp) {
    Verbose(Youngest, "(" + Stamp_Text(Youngest_Stamp) + ") newer than", Executable,
            "(" + Stamp_Text(Executable_Stamp) + ")");
  } else {
    Verbose(Executable, "needs to be rebuilt", No_Name, "", "  ");
  }
  return false;
}

// ---------------------------------------------------------------------------
// The switches of one main

// A switch of the Builder package or of its Global_Compilation_Switches;
// false when a builder switch is neither a build switch nor allowed to go
// to the compiler.
bool Add_Global_Switches(std::string_view Switch, bool For_Builder,
                         bool Has_Global_Compilation_Switches, Prj::Tree::Environment &Env) {
  if (!For_Builder) {
    Add_Switch(Switch, Make_Program_Type::Compiler, true, false);
    return true;
  }
  Program_Args = Make_Program_Type::None;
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

  Makeutl::Mains::Reset();
  const Nat Mains_Count = Makeutl::Mains::Number_Of_Mains(Prj::No_Project_Tree);
  if (Mains_Count == 0) {
    Lang = Namet::Name_Find(Only_For_Lang);
  } else {
    bool First = true;
    for (Makeutl::Main_Info Main = Makeutl::Mains::Next_Main(); Main != Makeutl::No_Main_Info;
         Main = Makeutl::Mains::Next_Main()) {
      if (Main.Source == Prj::No_Source)
        continue;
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
    if (Found.empty())
      Make_Failed(Quoted(Main_Name) + " is not a unit of project " + *Project_File_Name + '.');
    Main_Source_File = Namet::Name_Find(Simple_Name(Found));
    if (Opt::Verbose_Mode && Osint::Number_Of_Files() == 1)
      Write_Line("Main source file: \"" + Spelling(Main_Source_File) + "\".");

    if (Compute_Builder) {
      Do_Compute_Builder_Switches(Env, "ada");
      Resolve_Relative_Names_In_Switches(Current_Work_Dir);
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
    Program_Args = Make_Program_Type::None;

    const std::string Dir = Project_Directory();
    for (std::size_t J = Last_Binder_Switch; J < Binder_Switches.size(); ++J)
      Make_Absolute(Binder_Switches[J], Dir, true, true);
    for (std::size_t J = Last_Linker_Switch; J < Linker_Switches.size(); ++J)
      Make_Absolute(Linker_Switches[J], Dir, false, true);
  }
  Check_Steps();
  if (Compute_Builder)
    Display_Commands(!Opt::Quiet_Output);
  Binder_Switches.insert(Binder_Switches.end(), Saved_Binder_Switches.begin(),
                         Saved_Binder_Switches.end());
  Linker_Switches.insert(Linker_Switches.end(), Saved_Linker_Switches.begin(),
                         Saved_Linker_Switches.end());
}

// ---------------------------------------------------------------------------
// The mains of a project

// The mains of a run with a project file, when "-B" is not given.
void Choose_Project_Mains() {
  if (Main_On_Command_Line) {
    if (Main_Project->Library && !Unique_Compile &&
        (!Opt::Make_Steps || Opt::Bind_Only || Opt::Link_Only))
      Make_Failed("cannot specify a main program on the command line for a library project file");
    return;
  }
  if (Opt::Main_Index != 0)
    Make_Failed("cannot specify a multi-unit index but no main on the command line");

  if (Main_Project->Mains == Prj::Nil_String || Unique_Compile) {
    if (!Opt::Make_Steps || Opt::Compile_Only || !Main_Project->Library) {
      Do_Bind_Step = Do_Link_Step = false;
      Opt::No_Main_Subprogram = true;
      Insert_Project_Sources(Main_Project, Unique_Compile_All_Projects, false);
      if (Osint::Number_Of_Files() == 0) {
        if (!Opt::Quiet_Output)
          Inform(No_Name, "no sources to compile");
        Makeutl::Finish_Program(Project_Tree, Exit_Code_Type::E_Success);
      }
    }
    return;
  }

  bool Foreign_Language = false;
  const Prj::Variable_Value Languages = Prj::Util::Value_Of(
      Namet::Name_Find("languages"), Prj::Util::In_Variables{Main_Project->Decl.Attributes},
      Shared());
  if (Languages.Kind == Prj::Variable_Kind::List && !Languages.Default)
    for (Prj::String_List_Id E = Languages.Values; E != Prj::Nil_String && !Foreign_Language;
         E = Shared()->String_Elements[E].Next)
      Foreign_Language =
          Spelling(Prj::Util::Lower_Case(Shared()->String_Elements[E].Value)) != "ada";

  bool At_Least_One_Main = false;
  For_Each_String(Main_Project->Mains, [&](const Prj::String_Element &E) {
    const std::string Main = Spelling(E.Value);
    const Prj::Project_Id Proj = Prj::Env::Project_Of(Main, Main_Project, Project_Tree);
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
      if (Info.Index != 0) {
        Prj::Debug_Output("Add to command line index=" + std::to_string(Info.Index),
                          Info.File);
        Osint::Add_File(Spelling(Info.File), Info.Index);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The run

void Run() {
  Nat Total_Compilation_Failures = 0;
  File_Name_Type Executable = No_File;
  bool Non_Std_Executable = false;
  Int Current_Main_Index = 0;

  const std::string Current_Work_Dir = Os::Get_Current_Dir();
  Install_Interrupt_Handler();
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
    Add_Switch("-n", Make_Program_Type::Binder, true, true);
    for (Nat J = 1; J <= Makeutl::Queue::Size(); ++J)
      Add_Switch(Spelling(Osint::Lib_File_Name(Makeutl::Queue::Element(J), 0)),
                 Make_Program_Type::Binder, true, true);
  } else if (Opt::Main_Index != 0 && Osint::Number_Of_Files() > 1) {
    Make_Failed("cannot specify several mains with a multi-unit index");
  } else if (Main_Project != Prj::No_Project) {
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
    try {
      Targparm::Get_Target_Parameters();
    } catch (const Types::Unrecoverable_Error &) {
      Make_Failed("*** make failed.");
    }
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
    // This target has no library support: no library sources are queued.
  }

  // 12.
  Must_Compile = Opt::Force_Compilations && Unique_Compile && !Unique_Compile_All_Projects &&
                 Main_On_Command_Line;
  if (Main_Project != Prj::No_Project && Main_Project->Externally_Built && !Must_Compile)
    Make_Failed("nothing to do for a main project that is externally built");

  // 13.
  if (Main_Project == Prj::No_Project) {
    Ruz_Switches.insert(Ruz_Switches.end(), Saved_Ruz_Switches.begin(),
                        Saved_Ruz_Switches.end());
  } else {
    The_Saved_Ruz_Switches = Saved_Ruz_Switches;
    The_Saved_Ruz_Switches.push_back(New_String("-zorvA"));
  }

  // 14.
  if (Saved_Ruz)
    Ruz = *Saved_Ruz;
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
  const Nat Number_Of_Mains = Osint::Number_Of_Files();
  for (Nat N = 1; N <= Number_Of_Mains; ++N) {
    if (Osint::Current_File_Index() != 0)
      Opt::Main_Index = Osint::Current_File_Index();
    Current_Main_Index = Opt::Main_Index;

    if (Current_Main_Index == 0 && Unique_Compile && Main_Project != Prj::No_Project) {
      const Prj::Source_Id Src =
          Prj::Find_Source(Project_Tree, Main_Project, true, false, Main_Source_File, 0);
      if (Src != Prj::No_Source && Src->Index != 0) {
        Makeutl::Queue::Remove_Marks();
        if (N < Number_Of_Mains)
          Main_Source_File = Osint::M::Next_Main_Source();
        continue;
      }
    }

    Compute_Switches_For_Main(Main_Source_File, Makeutl::Root_Environment, Is_First_Main,
                              Current_Work_Dir);
    if (Is_First_Main) {
      try {
        Targparm::Get_Target_Parameters();
      } catch (const Types::Unrecoverable_Error &) {
        Make_Failed("*** make failed.");
      }
      Ruz_Path = Locate(Ruz);
      Zorvbind_Path = Locate(Zorvbind);
      Zorvlink_Path = Locate(Zorvlink);
      if (Saved_Maximum_Processes == 0)
        Saved_Maximum_Processes = Opt::Maximum_Processes;
      if (Debug::Debug_Flag_M) {
        Output::Write_Str("Maximum number of simultaneous compilations =");
        Output::Write_Str(" " + std::to_string(Saved_Maximum_Processes));
        Output::Write_Eol();
      }
      for (Prj::Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next)
        Project_Compilation[L->Project];
      Project_Compilation[Prj::No_Project];
      Is_First_Main = false;
    }

    Executable_Obsolete = false;
    Compute_Executable(Main_Source_File, Executable, Non_Std_Executable);

    bool Stop = false;
    if (Do_Compile_Step)
      Stop = Compilation_Phase(Main_Source_File, Current_Main_Index, Total_Compilation_Failures,
                               Executable);
    if (Stop) {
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
      if (Main_ALI_File == No_File && Opt::In_Place_Mode) {
        const File_Name_Type Full_Source = Osint::Full_Source_Name(Main_Source_File);
        if (Full_Source != No_File)
          Main_ALI_File = Osint::Full_Lib_File_Name(Namet::Name_Find(
              Spelling(Osint::Get_Directory(Full_Source)) + Spelling(Lib)));
      }
      if (Main_ALI_File == No_File)
        Make_Failed("could not find the main ALI file");

      if (Do_Bind_Step)
        Binding_Phase(false, Main_ALI_File);
      if (Do_Link_Step)
        Linking_Phase(Non_Std_Executable, Executable, Main_ALI_File);
    }

    // j.
    Makeutl::Queue::Remove_Marks();
    if (N < Number_Of_Mains)
      Main_Source_File = Osint::M::Next_Main_Source();
  }

  // 17: summary.
  if (!Failed_Links.empty()) {
    for (File_Name_Type F : Successful_Links)
      Write_Line("Linking of \"" + Spelling(F) + "\" succeeded.");
    Output::Set_Standard_Error();
    for (File_Name_Type F : Failed_Links)
      Write_Line("Linking of \"" + Spelling(F) + "\" failed.");
    if (Opt::Commands_To_Stdout)
      Output::Set_Standard_Output();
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
  Project_Tree = Prj::New_Project_Tree(true);
  Ruz = Osint::Program_Name("ruz", "zorvmake");
  Zorvbind = Osint::Program_Name("zorvbind", "zorvmake");
  Zorvlink = Osint::Program_Name("zorvlink", "zorvmake");
  Prj::Com::Fail = [](std::string_view S) { Make_Failed(S); };
}

} // namespace

void Zorvmake() {
  Start_Up();
  try {
    Run();
  } catch (const Types::Terminate_Program &) {
    Output::Flush_Buffer();
    std::exit(Osint::Current_Exit_Status);
  } catch (const std::bad_alloc &) {
    Output::Set_Standard_Error();
    Write_Line("raised STORAGE_ERROR : memory exhausted");
  } catch (const std::exception &E) {
    Output::Set_Standard_Error();
    Write_Line(std::string("raised PROGRAM_ERROR : ") + E.what());
  }
  Make_Failed("INTERNAL ERROR. Please report.");
}

} // namespace Make
