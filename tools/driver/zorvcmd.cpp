/*
 * Turns one "zorv" command line into the run of a single tool program. Run drives the steps in a
 * fixed order: it sets up the packages, reads the driver's own switches, finds the command word,
 * gathers the arguments, chooses and locates the program, prepares a project for some listing
 * runs, then starts the tool and exits with its status. Arguments travel in two shared tables:
 * First_Switches holds switches the driver adds, Last_Switches what the user gave plus a project's
 * source list. Project preparation edits both tables, so it has to end before Run_Tool joins them.
 */
#include "tools/driver/zorvcmd.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "build/util/makeutl.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "os/signals.hpp"
#include "paths/osint.hpp"
#include "paths/sdefault.hpp"
#include "paths/switch.hpp"
#include "paths/tempdir.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_pars.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/proc/prj_util.hpp"

namespace Zorvcmd {

using Osint::Exit_Code_Type;
using Types::Int;
using Types::String_Ptr;

namespace {

// ---------------------------------------------------------------------------
// The command table

const std::array<Command_Entry, Command_Count> Commands{{
    {"BIND", "zorvbind", {}},
    {"CHOP", "zorvchop", {}},
    {"CLEAN", "zorvclean", {}},
    {"COMPILE", "zorvmake", {"-f", "-u", "-c"}},
    {"CHECK", "zorvcheck", {}},
    {"ELIM", "zorvelim", {}},
    {"FIND", "zorvfind", {}},
    {"KRUNCH", "zorvkr", {}},
    {"LINK", "zorvlink", {}},
    {"LIST", "zorvls", {}},
    {"MAKE", "zorvmake", {}},
    {"METRIC", "zorvmetric", {}},
    {"NAME", "zorvname", {}},
    {"PREPROCESS", "zorvprep", {}},
    {"PRETTY", "zorvpp", {}},
    {"STACK", "zorvstack", {}},
    {"STUB", "zorvstub", {}},
    {"TEST", "zorvtest", {}},
    {"XREF", "zorvxref", {}},
}};

struct Alternate_Entry {
  std::string_view Keyword;
  Command_Type Command;
};

// Indexed by the value of Alternate_Command, so the order of the entries must follow that
// enumeration.
const std::array<Alternate_Entry, Alternate_Count> Alternates{{
    {"COMP", Command_Type::Compile},
    {"LS", Command_Type::List},
    {"KR", Command_Type::Krunch},
    {"PP", Command_Type::Pretty},
    {"PREP", Command_Type::Preprocess},
}};

// The family word of the toolset's program names, and the first year of
// the driver's legal notice.
constexpr std::string_view Family = "zorv";
constexpr std::string_view Initial_Year = "1996";

// The column where the program name of a command line of the usage list
// begins.
constexpr Int Program_Column = 25;

// A word of the command line against an upper-case keyword.
bool Equal_Ignoring_Case(std::string_view Word, std::string_view Keyword) {
  // Equal sizes let one index serve both strings, and keep "comp" from matching "COMPILE" as a
  // mere prefix.
  if (Word.size() != Keyword.size())
    return false;
  for (std::size_t J = 0; J < Word.size(); ++J)
    if (Csets::Fold_Upper[Word[J]] != Keyword[J])
      return false;
  return true;
}

std::string Lower(std::string_view S) {
  std::string R(S);
  for (char &C : R)
    C = Csets::Fold_Lower[C];
  return R;
}

bool Starts_With(std::string_view S, std::string_view P) {
  return S.size() >= P.size() && S.substr(0, P.size()) == P;
}

// The entry owns a copy of S, so S may be a view of text that changes or ends later.
void Append_To(Table::Table<String_Ptr> &T, std::string_view S) {
  T.Append(std::make_shared<std::string>(S));
}

// The reference is good only while the table holds that string. A caller that removes entries must
// copy it first, as Inspect_Project_Switches does.
const std::string &Last_Switch(Int J) {
  return *Last_Switches[J];
}

// ---------------------------------------------------------------------------
// Run and project state

Command_Type The_Command = Command_Type::Bind;
// The name of the program to look for. It starts as the command's own tool and is replaced when a
// project builder takes over.
std::string Program;
// Where Program was found; also passed to the tool as its argument zero.
std::string Exec_Path;

// Null until Run creates the tree, a state that Delete_Temp_Files_At_Exit tests for.
Prj::Project_Tree_Ref Project_Tree = nullptr;
Prj::Tree::Project_Node_Tree_Ref Project_Node_Tree = nullptr;
Prj::Project_Id Project = Prj::No_Project;
// Has a value only after a "-P" switch was consumed here; Prepare_Project loads a project just in
// that case.
std::optional<std::string> Project_File;
Prj::Verbosity Current_Verbosity = Prj::Verbosity::Default;
// Set by "-U": Check_Files then lists the sources of the whole tree, not just those of the root
// project.
bool All_Projects = false;

// The temporary files of the run are deleted on every way out: the normal
// end, a failure, and a signal that ends the driver, whose handler
// (os/signals.hpp, installed by the main program) removes them before the
// driver ends by the same signal. While the tool runs, such a signal is
// held until the tool has ended: the tool reads those files, and a signal
// meant for the whole process group has reached it too.
extern "C" void Delete_Temp_Files_At_Exit() {
  // Run calls this directly and std::exit then calls it again as the registered handler, so the
  // deletion must bear being asked for twice.
  if (Project_Tree != nullptr)
    Prj::Delete_All_Temp_Files(Project_Tree->Shared);
}

// ---------------------------------------------------------------------------
// Steps of the main procedure

// The driver's own command line, as typed, for the tools it starts; at most
// the capacity of the name buffer.
void Record_Command_Line() {
  // The arguments are joined by one blank without quoting, so the text does not show where an
  // argument that itself contains blanks ends.
  std::string Line = Os::Command_Name();
  for (int J = 1; J <= Os::Argument_Count(); ++J) {
    Line += ' ';
    Line += Os::Argument(J);
  }
  if (Line.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    Line.resize(static_cast<std::size_t>(Namet::Name_Buffer_Max));
  Os::Setenv("ZORV_DRIVER_COMMAND_LINE", Line);
}

// The tools are looked for first in the directory of the driver's own
// command. An unset or empty "PATH" gets no empty entry, which would stand
// for the current directory.
void Extend_Path() {
  const std::string &Command = Os::Command_Name();
  const std::size_t Last = Command.find_last_of(Os::Directory_Separator);
  // A command typed without a directory gives no place to add, so "PATH" stays as it is.
  if (Last == std::string::npos)
    return;
  // A relative directory is resolved against the current one, so the entry stays right if the
  // directory changes: "bin/zorv" typed in "/w" leads to "bin" under "/w".
  const std::string Dir =
      Os::Normalize_Pathname(Command.substr(0, Last + 1), Os::Get_Current_Dir(), true);
  const std::string Old = Os::Getenv_Or_Empty("PATH");
  // The directory goes in front, so a tool beside the driver wins over one of the same name
  // elsewhere on the path. This has to happen before Run locates any program.
  Os::Setenv("PATH", Old.empty() ? Dir : Dir + Os::Path_Separator + Old);
}

// Serves both a failed open and a failed read. It does not return, so Read_Argument_File never
// goes on with a bad descriptor.
[[noreturn]] void Cannot_Open_Argument_File(std::string_view Name) {
  Output::Set_Standard_Error();
  Output::Write_Str("Cannot open argument file \"");
  Output::Write_Str(Name);
  Output::Write_Str("\"");
  Output::Write_Eol();
  Osint::Exit_Program(Exit_Code_Type::E_No_Compile);
}

// The lines of the argument file Name, appended to Last_Switches.
void Read_Argument_File(const std::string &Name) {
  const Os::File_Descriptor FD = Os::Open_Read(Name, Os::Mode::Text);
  if (FD == Os::Invalid_FD)
    Cannot_Open_Argument_File(Name);
  std::string Text;
  char Buffer[8192];
  // One read may deliver only part of the file, so reading goes on until a read returns zero, the
  // end of the file.
  for (;;) {
    const long N = Os::Read(FD, Buffer, sizeof Buffer);
    if (N == 0)
      break;
    if (N < 0) {
      // A directory opens but cannot be read.
      Os::Close(FD);
      Cannot_Open_Argument_File(Name);
    }
    Text.append(Buffer, static_cast<std::size_t>(N));
  }
  Os::Close(FD);
  // The text is split only once it is complete, since a line may straddle two reads.
  std::vector<std::string> Lines;
  Append_Argument_Lines(Text, Lines);
  for (const std::string &L : Lines)
    Append_To(Last_Switches, L);
}

// A bare "-P" counts too: the project file name may follow as the next argument.
bool Is_Project_Switch(std::string_view S) {
  return S.size() >= 2 && Starts_With(S, "-P");
}

// A project run of a command that the project builder family serves.
bool Hand_Over_Asked(Command_Type C) {
  // A command outside this list keeps its own tool even when "-P" is given.
  switch (C) {
  case Command_Type::Make:
  case Command_Type::Compile:
  case Command_Type::Bind:
  case Command_Type::Link:
  case Command_Type::Clean:
  case Command_Type::Name:
  case Command_Type::List:
    break;
  default:
    return false;
  }
  bool Hand_Over = false;
  // The loop does not stop at the first "-P", because for a listing a later "-V" still cancels the
  // hand-over: "-Pa -V" gives false.
  for (Int J = 1; J <= Last_Switches.Last(); ++J) {
    const std::string &S = Last_Switch(J);
    if (C == Command_Type::List && S == "-V")
      return false;
    if (Is_Project_Switch(S))
      Hand_Over = true;
  }
  return Hand_Over;
}

// Chooses the project builder for a hand-over; true when it was found.
bool Choose_Project_Builder(Command_Type C) {
  std::string_view Builder;
  switch (C) {
  case Command_Type::Make:
  case Command_Type::Compile:
  case Command_Type::Bind:
  case Command_Type::Link:
    Builder = "vqobuild";
    break;
  case Command_Type::Clean:
    Builder = "vqoclean";
    break;
  case Command_Type::Name:
    Builder = "vqoname";
    break;
  default:
    Builder = "vqols";
    break;
  }
  // When the builder is missing, Program is left alone and the caller goes on with the command's
  // own tool. Binding and linking have no such way back and fail with a message.
  if (!Os::Locate_Exec_On_Path(Builder)) {
    if (C == Command_Type::Bind)
      Osint::Fail("'zorv bind -P' is no longer supported; use 'vqobuild -b' instead.");
    if (C == Command_Type::Link)
      Osint::Fail("'zorv Link -P' is no longer supported; use 'vqobuild -l' instead.");
    return false;
  }
  // Four commands share one builder, so binding and linking add the switch that picks their step.
  // This comes before other additions to First_Switches, which puts it first on the tool's command
  // line.
  Program = Builder;
  if (C == Command_Type::Bind)
    Append_To(First_Switches, "-b");
  else if (C == Command_Type::Link)
    Append_To(First_Switches, "-l");
  return true;
}

// The driver's own name without the suffix after the family word, which
// names a version of the toolset and never a part of its target:
// "ab-zorv-7" gives "ab-zorv", "zorv-7" gives "zorv" and "xzorv-7" gives
// "xzorv" (the programs these two start do not carry the suffix over, and
// neither names a target).
std::string Without_Program_Suffix(const std::string &Name) {
  // The search starts after the last directory separator, so a directory called "zorv" is not
  // taken for the family word: for "/opt/zorv/ab-zorv-7" Start is 10 and the result is
  // "/opt/zorv/ab-zorv".
  std::size_t Start = 0;
  for (std::size_t J = Name.size(); J > 0; --J) {
    const char C = Name[J - 1];
    if (C == '/' || C == Osint::Directory_Separator || C == ':') {
      Start = J;
      break;
    }
  }
  const std::size_t At = Name.find(Family, Start);
  if (At == std::string::npos)
    return Name;
  return Name.substr(0, At + Family.size());
}

// "--target=" and the driver's name less its suffix and its last five
// characters (the family word and the dash before it), for a name longer
// than five characters.
void Add_Target_Switch() {
  // The program name is left in the shared name buffer, so it is copied out before anything else
  // can overwrite it.
  Osint::Find_Program_Name();
  const std::string Name = Without_Program_Suffix(
      std::string(Namet::Name_Buffer, static_cast<std::size_t>(Namet::Name_Len)));
  // "ab-zorv-7" becomes "ab-zorv", and less five characters "ab", which gives "--target=ab".
  // "zorv" and "xzorv" are too short and add no switch.
  if (Name.size() > 5)
    Append_To(First_Switches, "--target=" + Name.substr(0, Name.size() - 5));
}

// ---------------------------------------------------------------------------
// Project preparation of a listing run

// The project switches of the arguments, consumed (or kept) in order.
void Inspect_Project_Switches() {
  Int J = 1;
  // J moves on only past an argument that is kept. After a removal the next argument has slid into
  // position J and must be looked at in its turn.
  while (J <= Last_Switches.Last()) {
    // A copy, because Remove_Switch may release the string while Arg is still in use.
    const std::string Arg = Last_Switch(J);
    if (Arg.empty() || Arg[0] != '-') {
      ++J;
      continue;
    }
    if (Arg.size() == 1) {
      Osint::Fail("switch character cannot be followed by a blank");
    } else if (Arg.size() > 10 && Starts_With(Arg, "--subdirs=")) {
      // The prefix is ten characters long, so the length test above asks for at least one
      // character of directory name; a bare "--subdirs=" is kept for the tool.
      Prj::Subdirs = std::make_shared<std::string>(Arg.substr(10));
      Remove_Switch(J);
    } else if (Arg.size() > 3 && Starts_With(Arg, "-aP")) {
      // Kept as well as obeyed: the directories are needed here to find projects, and the tool
      // still receives the switch.
      Prj::Env::Add_Directories(Makeutl::Root_Environment.Project_Path, Arg.substr(3));
      ++J;
    } else if (Arg == "-eL") {
      Opt::Follow_Links_For_Files = true;
      Opt::Follow_Links_For_Dirs = true;
      Remove_Switch(J);
    } else if (Arg.size() >= 3 && Starts_With(Arg, "-vP")) {
      // The level is compared as a whole, so "-vP" without a digit and "-vP12" both fail.
      if (Arg == "-vP0")
        Current_Verbosity = Prj::Verbosity::Default;
      else if (Arg == "-vP1")
        Current_Verbosity = Prj::Verbosity::Medium;
      else if (Arg == "-vP2")
        Current_Verbosity = Prj::Verbosity::High;
      else
        Osint::Fail("invalid verbosity level: " + Arg.substr(3));
      Remove_Switch(J);
    } else if (Arg[1] == 'P') {
      // Covers both forms, "-Pname" and "-P name", since each of them sets Project_File.
      if (Project_File)
        Osint::Fail(Arg + ": second project file forbidden (first is \"" + *Project_File + "\")");
      if (Arg.size() == 2) {
        // The last-argument test comes first, because only then is it certain that position J + 1
        // exists.
        if (J == Last_Switches.Last() || Starts_With(Last_Switch(J + 1), "-"))
          Osint::Fail("project file name missing after -P");
        Project_File = Last_Switch(J + 1);
        // The first removal takes out "-P" and moves the file name into position J; the second
        // takes out the name. Neither reaches the tool.
        Remove_Switch(J);
        Remove_Switch(J);
      } else {
        Project_File = Arg.substr(2);
        Remove_Switch(J);
      }
    } else if (Arg.size() >= 5 && Arg[1] == 'X') {
      // Five characters is the length of "-XA=b", of which Check receives "A=b". Anything shorter
      // falls through and is kept for the tool.
      if (!Prj::Ext::Check(Makeutl::Root_Environment.External, std::string_view(Arg).substr(2)))
        Osint::Fail(Arg + " is not a valid external assignment.");
      Remove_Switch(J);
    } else if (Arg == "--unchecked-shared-lib-imports") {
      Opt::Unchecked_Shared_Lib_Imports = true;
      Remove_Switch(J);
    } else if (Arg == "-U") {
      All_Projects = true;
      Remove_Switch(J);
    } else {
      ++J;
    }
  }
}

// Appends the non-empty strings of the attribute "switches" of the package
// "zorvls" of the root project to First_Switches.
void Add_Project_Switches() {
  // Project must be set: Parse_Project has already failed if the parse gave none.
  const Prj::Shared_Project_Tree_Data *Shared = Project_Tree->Shared;
  const Prj::Package_Id Pkg = Prj::Util::Value_Of(
      Snames::Name_Zorvls, Prj::Util::In_Packages{Project->Decl.Packages}, Shared);
  if (Pkg == Prj::No_Package)
    return;
  const Prj::Variable_Value Switches = Prj::Util::Value_Of(
      Snames::Name_Switches, Prj::Util::In_Variables{Shared->Packages[Pkg].Decl.Attributes},
      Shared);
  switch (Switches.Kind) {
  case Prj::Variable_Kind::Undefined:
    break;
  case Prj::Variable_Kind::Single:
    // An empty value would reach the tool as an empty argument, so it is skipped, here and in the
    // list below.
    if (Namet::Length_Of_Name(Switches.Value) > 0)
      Append_To(First_Switches, Namet::Name_Spelling(Switches.Value));
    break;
  case Prj::Variable_Kind::List:
    // The elements are chained by index through Next up to Nil_String, and following the chain
    // keeps the order written in the project file.
    for (Prj::String_List_Id E = Switches.Values; E != Prj::Nil_String;
         E = Shared->String_Elements[E].Next) {
      const Types::Name_Id V = Shared->String_Elements[E].Value;
      if (Namet::Length_Of_Name(V) > 0)
        Append_To(First_Switches, Namet::Name_Spelling(V));
    }
    break;
  }
}

void Parse_Project() {
  // The level must be set before the parse for it to have an effect there.
  Prj::Pars::Set_Verbosity(Current_Verbosity);
  static const Prj::Tree::Package_List Packages_To_Check{"naming", "zorvls"};
  Project = Prj::Pars::Parse(Project_Tree, *Project_File, &Packages_To_Check, true,
                             Project_Node_Tree, Makeutl::Root_Environment);
  // Selected again so that the failure messages below go to standard error whatever output was in
  // use before.
  Output::Set_Standard_Error();
  if (Project == Prj::No_Project)
    Osint::Fail("\"" + *Project_File + "\" processing failed");
  // This test looks at the root project only; the next one looks through the whole tree for
  // aggregate libraries.
  if (Project->Qualifier == Prj::Project_Qualifier::Aggregate)
    Osint::Fail("aggregate projects are not supported");
  if (Makeutl::Aggregate_Libraries_In(Project_Tree))
    Osint::Fail("aggregate library projects are not supported");
  Add_Project_Switches();
  Prj::Env::Set_Ada_Paths(Project, Project_Tree, true, true, true);
  // Comes after the parse, since it walks the units that the parse entered in the tree.
  Check_Files();
}

// Listing is false for other commands and for a listing that asked for a hand-over. Then
// Project_File stays empty, no project is loaded and "-P" goes to the program untouched. In effect
// a project is loaded only for a listing with both "-P" and "-V".
void Prepare_Project(bool Listing) {
  if (Listing)
    Inspect_Project_Switches();
  // Done after the switches are inspected, so directories from "-aP" are already on the project
  // path.
  Prj::Env::Initialize_Default_Project_Path(Makeutl::Root_Environment.Project_Path,
                                            Sdefault::Target_Name(), "");
  if (Project_File)
    Parse_Project();
}

// ---------------------------------------------------------------------------
// The run of the tool

// Runs the tool to its end; the driver's exit status. An ending signal
// meanwhile is passed to the tool, and the driver ends by it once the tool
// has ended and the temporary files are removed.
int Start_And_Wait(const std::vector<std::string> &Argv) {
  const Os::Start_Result Start = Os::Start_Waited_Process(Exec_Path, Argv);
  // The tool never ran, so there is no status of its own to pass on.
  if (!Start) {
    Output::Write_Line("could not start " + Exec_Path + ": " + Start.Failed_Call + ": " +
                       std::strerror(Start.Error));
    return Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile);
  }
  const Os::Wait_Result W = Os::Wait_Signalled_Child(Start.Pid);
  if (W.Pid == Os::Invalid_Pid)
    return Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile);
  if (W.Status.Exited())
    return W.Status.Exit_Code();
  // Follows the shell's convention for a process ended by a signal: signal 11 gives status 139.
  if (W.Status.Signaled())
    return 128 + W.Status.Signal();
  return Osint::Exit_Status_Of(Exit_Code_Type::E_No_Compile);
}

int Run_Tool() {
  std::vector<std::string> Argv;
  // The extra one is for the program path at the front.
  Argv.reserve(static_cast<std::size_t>(First_Switches.Last() + Last_Switches.Last() + 1));
  Argv.push_back(Exec_Path);
  // The driver's switches come before the user's, so where a tool lets the later of two switches
  // win, the user's does.
  for (Int J = 1; J <= First_Switches.Last(); ++J)
    Argv.push_back(*First_Switches[J]);
  for (Int J = 1; J <= Last_Switches.Last(); ++J)
    Argv.push_back(Last_Switch(J));

  // The echo goes to standard output, and standard error is selected again for later messages.
  if (Opt::Verbose_Mode) {
    Output::Set_Standard_Output();
    Output::Write_Str(Exec_Path);
    for (std::size_t J = 1; J < Argv.size(); ++J) {
      Output::Write_Char(' ');
      Output::Write_Str(Argv[J]);
    }
    Output::Write_Eol();
    Output::Set_Standard_Error();
  }

  const int Status = Start_And_Wait(Argv);
  Output::Flush_Buffer();
  return Status;
}

// Leaves only through std::exit or an exception that Zorvcmd catches. The steps depend on one
// another, so their order matters.
[[noreturn]] void Run() {
  // 1. Start-up.
  Output::Set_Standard_Error();
  // Set up first, since Find_Command and Usage fold letters through the Csets tables.
  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Prj::Tree::Initialize(Makeutl::Root_Environment, Prj::Zorvmake_Flags);
  Project_Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Project_Node_Tree);
  Project_Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Project_Tree);
  // Both tables are made ready before the first argument is appended.
  Last_Switches.Init();
  First_Switches.Init();
  // Registered once the tree exists and before any temporary file can be recorded in it.
  std::atexit(Delete_Temp_Files_At_Exit);

  // 2, 3.
  Record_Command_Line();
  Extend_Path();

  // 4.
  Check_Version_And_Help();

  // 5.
  int Arg_Num = 1;
  // Only switches before the command word belong to the driver: in "zorv -v make -v" the first
  // sets Verbose_Mode and the second goes to the tool.
  for (; Arg_Num <= Os::Argument_Count(); ++Arg_Num) {
    const std::string &A = Os::Argument(Arg_Num);
    if (A == "-v")
      Opt::Verbose_Mode = true;
    else if (A == "-dn")
      Opt::Keep_Temporary_Files = true;
    else
      break;
  }

  // 6.
  if (Arg_Num > Os::Argument_Count()) {
    // A call without a command counts as a request for help: the usage text goes to standard
    // output and the status is success.
    Output::Set_Standard_Output();
    Usage();
    Osint::Exit_Program(Exit_Code_Type::E_Success);
  }

  // 7.
  const std::optional<Command_Type> C = Find_Command(Os::Argument(Arg_Num));
  // An unknown word also shows the usage text, but then ends in a failure.
  if (!C) {
    Output::Set_Standard_Output();
    Usage();
    Osint::Fail("unknown command: " + Os::Argument(Arg_Num));
  }
  The_Command = *C;

  // 8.
  for (int J = Arg_Num + 1; J <= Os::Argument_Count(); ++J) {
    // An argument file is expanded where it stands, so its lines keep their place among the other
    // arguments. The lines are not expanded again, even if one begins with "@".
    const std::string &A = Os::Argument(J);
    if (Starts_With(A, "@"))
      Read_Argument_File(A.substr(1));
    else
      Append_To(Last_Switches, A);
  }

  // 9.
  const Command_Entry &Entry = Command_List(The_Command);
  // This command uses the name exactly as the table has it; the others pass through
  // Osint::Program_Name.
  if (The_Command == Command_Type::Stack)
    Program = Entry.Unixcmd;
  else
    Program = Osint::Program_Name(Entry.Unixcmd, Family);

  // 10, 11.
  const bool Hand_Over = Hand_Over_Asked(The_Command);
  // The target switch is added only when a builder was really chosen. For "ab-zorv bind -P"
  // First_Switches then holds "-b" and "--target=ab".
  if (Hand_Over && Choose_Project_Builder(The_Command))
    Add_Target_Switch();

  // 12.
  const std::optional<std::string> Located = Os::Locate_Exec_On_Path(Program);
  // Looked up only now, since the step above may have replaced Program.
  if (!Located) {
    Output::Write_Line("could not locate " + Program);
    Osint::Exit_Program(Exit_Code_Type::E_No_Compile);
  }
  Exec_Path = *Located;

  // 13.
  for (std::string_view S : Entry.Unixsws)
    Append_To(First_Switches, S);

  // 14.
  if (The_Command == Command_Type::Find || The_Command == Command_Type::Xref)
    for (Int J = 1; J <= Last_Switches.Last(); ++J)
      if (Is_Project_Switch(Last_Switch(J)))
        Osint::Fail(The_Command == Command_Type::Find ? "'zorv find -P' is no longer supported;"
                                                      : "'zorv xref -P' is no longer supported;");

  // 15.
  Prepare_Project(The_Command == Command_Type::List && !Hand_Over);

  // 16 to 18.
  const int Status = Run_Tool();

  // 19, 20.
  Delete_Temp_Files_At_Exit();
  Output::Flush_Buffer();
  std::exit(Status);
}

} // namespace

// ---------------------------------------------------------------------------
// Public operations

const Command_Entry &Command_List(Command_Type C) {
  // The table is indexed by the enumeration value and Find_Command casts an index back, so
  // Commands and Command_Type must keep the same order.
  return Commands[static_cast<std::size_t>(C)];
}

std::string_view Alternate_Keyword(Alternate_Command A) {
  return Alternates[static_cast<std::size_t>(A)].Keyword;
}

Command_Type Corresponding_To(Alternate_Command A) {
  return Alternates[static_cast<std::size_t>(A)].Command;
}

// Full command words are tried before the abbreviations, and no other shortening is accepted:
// "comp" finds Compile through Alternates, "compi" finds nothing.
std::optional<Command_Type> Find_Command(std::string_view Word) {
  // A word that is empty or all blanks has no first character to start from and names no command.
  const std::size_t First = Word.find_first_not_of(' ');
  if (First == std::string_view::npos)
    return std::nullopt;
  // Trims the blanks at both ends: in " ls " First is 1 and the last non-blank is at 2, which
  // gives a length of 2.
  Word = Word.substr(First, Word.find_last_not_of(' ') - First + 1);
  for (std::size_t J = 0; J < Commands.size(); ++J)
    if (Equal_Ignoring_Case(Word, Commands[J].Cname))
      return static_cast<Command_Type>(J);
  for (const Alternate_Entry &A : Alternates)
    if (Equal_Ignoring_Case(Word, A.Keyword))
      return A.Command;
  return std::nullopt;
}

// Each non-empty line is one argument, blanks included: "-g", an empty line and "-o x" give the
// two arguments "-g" and "-o x". Args is added to, not cleared.
void Append_Argument_Lines(std::string_view Text, std::vector<std::string> &Args) {
  while (!Text.empty()) {
    const std::size_t End = Text.find('\n');
    // Without a newline End is npos, and substr then takes the whole rest, so a last line without
    // an ending still counts.
    const std::string_view Line = Text.substr(0, End);
    if (!Line.empty())
      Args.emplace_back(Line);
    if (End == std::string_view::npos)
      break;
    Text.remove_prefix(End + 1);
  }
}

// Closes the gap by moving later entries down one place, which keeps their order. Position must
// lie within the table; beyond its end, the last entry would be dropped instead.
void Remove_Switch(Int Position) {
  for (Int J = Position; J < Last_Switches.Last(); ++J)
    Last_Switches[J] = Last_Switches[J + 1];
  Last_Switches.Decrement_Last();
}

void Output_Version() {
  Switch::Display_Version("ZORV", Initial_Year, Zorvvsn::Zorv_Version_String());
}

// Writes to whichever output is selected, so Run chooses standard output before calling it.
void Usage() {
  Output_Version();
  Output::Write_Eol();
  Output::Write_Line("List of available commands");
  Output::Write_Eol();
  for (const Command_Entry &E : Commands) {
    Output::Write_Str("zorv ");
    Output::Write_Str(Lower(E.Cname));
    // Pads by the current column rather than by a count, so command words of different lengths
    // still line up.
    while (Output::Column() < Program_Column)
      Output::Write_Char(' ');
    Output::Write_Str(Osint::Program_Name(E.Unixcmd, Family));
    for (std::string_view S : E.Unixsws) {
      Output::Write_Char(' ');
      Output::Write_Str(S);
    }
    Output::Write_Eol();
  }
  Output::Write_Eol();
}

void Check_Version_And_Help() {
  // Usage is passed as a function so that the shared check can print this driver's help itself.
  Switch::Check_Version_And_Help_G(Usage, "ZORV", Initial_Year, Zorvvsn::Zorv_Version_String());
}

namespace {

// "disk full" for a full disk (or a short write that tells no cause), else
// the file and the system's cause.
[[noreturn]] void Fail_Writing(Types::Path_Name_Type File) {
  // Saved at once, because later calls may change errno.
  const int Error = errno;
  if (Error == 0 || Os::Is_Disk_Full(Error))
    Osint::Fail("disk full");
  Osint::Fail(Os::Write_Failure_Text(Namet::Name_Spelling(File), Error));
}

} // namespace

// Supplies the project's sources to a listing for which the user named none. The names go into a
// temporary file passed as "-files=", or straight onto the command line when that file could not
// be created.
void Check_Files() {
  // The user named the sources.
  for (Int J = 1; J <= Last_Switches.Last(); ++J) {
    const std::string &S = Last_Switch(J);
    // An argument that is empty or does not begin with a dash counts as a source. "-files=" is
    // seven characters long, so it counts only with a name behind it.
    if (S.empty() || S[0] != '-' || (S.size() > 7 && Starts_With(S, "-files=")))
      return;
  }

  Os::File_Descriptor FD = Os::Invalid_FD;
  Types::Path_Name_Type Temp_File_Name = Types::No_Path;
  Tempdir::Create_Temp_File(FD, Temp_File_Name);
  if (FD != Os::Invalid_FD) {
    // Recorded before anything is written, so the file is still removed at exit if a write fails.
    Prj::Record_Temp_File(Project_Tree->Shared, Temp_File_Name);
    Append_To(Last_Switches, "-files=" + std::string(Namet::Name_Spelling(Temp_File_Name)));
  }

  auto Add_To_Response_File = [&](Types::File_Name_Type File) {
    const std::string_view Name = Namet::Name_Spelling(File);
    // The fallback: each name becomes an argument of its own, placed after the user's switches.
    if (FD == Os::Invalid_FD) {
      Append_To(Last_Switches, Name);
      return;
    }
    std::string Line(Name);
    Line += '\n';
    // A partial write counts as a failure, since the tool would otherwise read a truncated list.
    if (Os::Write(FD, Line.data(), Line.size()) != Line.size())
      Fail_Writing(Temp_File_Name);
  };

  auto Wanted = [&](Prj::Source_Id S) {
    return All_Projects || S->Project == Project;
  };

  // At most one name is listed for each unit: the body if there is one, else the spec. A unit
  // whose body belongs to a project that is not wanted is passed over altogether.
  Project_Tree->Units_HT.Iterate([&](Types::Name_Id, Prj::Unit_Index Unit) {
    const Prj::Source_Id Spec = Unit->File_Name(Prj::Source_Kind::Spec);
    const Prj::Source_Id Body = Unit->File_Name(Prj::Source_Kind::Impl);
    if (Body != Prj::No_Source && !Body->Locally_Removed) {
      if (!Wanted(Body))
        return;
      // Only a body without a usable spec can be a subunit, so only then is the source loaded to
      // find out. Subunits are left off the list.
      if (Spec == Prj::No_Source || Spec->Locally_Removed) {
        const Types::Source_File_Index Src =
            Sinput::P::Load_Project_File(Namet::Name_Spelling(Body->Path.Name));
        if (Sinput::P::Source_File_Is_Subunit(Src))
          return;
      }
      Add_To_Response_File(Body->Display_File);
    } else if (Spec != Prj::No_Source && !Spec->Locally_Removed && Wanted(Spec)) {
      Add_To_Response_File(Spec->Display_File);
    }
  });

  // The result of closing is tested too, because a delayed write error may show up only then. The
  // descriptor must be closed before the tool reads the file.
  if (FD != Os::Invalid_FD && !Os::Close(FD))
    Fail_Writing(Temp_File_Name);
}

void Zorvcmd() {
  // Set before Run, so that it already holds during start-up.
  Osint::Fail_On_Too_Long_Names();
  try {
    Run();
  } catch (const Types::Terminate_Program &) {
    // The exception carries no status here; it is taken from Osint. Buffered output is flushed
    // before the process ends.
    Output::Flush_Buffer();
    std::exit(Osint::Current_Exit_Status);
  } catch (const Types::Unrecoverable_Error &) {
    Output::Flush_Buffer();
    std::exit(Osint::Exit_Status_Of(Exit_Code_Type::E_Fatal));
  }
}

} // namespace Zorvcmd
