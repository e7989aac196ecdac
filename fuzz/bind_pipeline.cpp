// Fuzzes the binder's whole run after its command line: up to four library
// information files and an elaboration order file are read as zorvbind
// reads them, then come the consistency checks, the elaboration order (the
// new algorithm, and the old one as well under "-p" or "-dp") with its
// listings, and the bound main program, written into a scratch directory.
//
// The first three bytes choose the switches:
//   byte 0: bit 0 "-f" with the order file, 1 "-e", 2 "-l", 3 "-p",
//           4 "-di", 5 "-t", 6 "-x", 7 "-c";
//   byte 1: bit 0 "-n", 1 "-R" (with bit 2: "-Ra"), 3 "-Z", 4 "-r",
//           5 "-dp", 6 "-v", 7 "p.ali" named on the command line too;
//   byte 2: bit 0 "-F", 1 "-Es", 2 "-s", 3 "-we", 4 "-ws", 5 "-shared",
//           6 "-K", 7 "-O".
// The rest is split at lines that are exactly "--order--" (the order file
// after it) and "--next--" (between the library information files
// "main.ali", "p.ali", "q.ali" and "r.ali"); an empty part leaves its file
// out. "main.ali" is bound; the others are read where the first names them
// in its with lines. The sources those files depend on stand in the
// scratch directory with a fixed time stamp, and the runtime is the staged
// one, named with "--RTS=".
//
// The options, tables and listings of the run are reset before each
// input, as a new process would have them. A run that ends through the
// shared exit routine (a fatal error, the error status) ends that input.
// No input may crash the binder, make it read outside what it holds, leak,
// or leave a temporary bound file behind.

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bind/bindgen.hpp"
#include "bind/binde.hpp"
#include "bind/osint_b.hpp"
#include "bind/zorvbind.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "os/command_line.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/binderr.hpp"
#include "paths/osint.hpp"
#include "paths/targparm.hpp"
#include "scan/sinput.hpp"

#ifndef ZORV_FUZZ_RUNTIME
#error "ZORV_FUZZ_RUNTIME must name the staged runtime directory"
#endif

namespace {

namespace fs = std::filesystem;

std::string Dir;

// The sources of the seed programs, all stamped 2020-01-01 12:00:00 UTC
// (the library information files of the seeds record that stamp and these
// texts' checksums).
constexpr std::time_t Source_Time = 1577880000;
struct Source_Text {
  const char *Name;
  const char *Text;
};
constexpr Source_Text Sources[] = {
    {"main.adb", "with P;\nwith Q;\nprocedure Main is\nbegin\n   P.Run;\n   Q.Run;\nend Main;\n"},
    {"p.ads", "package P is\n   procedure Run;\nend P;\n"},
    {"p.adb", "with R;\npackage body P is\n   procedure Run is\n   begin\n      R.Run;\n   end "
              "Run;\nend P;\n"},
    {"q.ads", "with R;\npackage Q is\n   pragma Elaborate_Body;\n   procedure Run;\nend Q;\n"},
    {"q.adb", "package body Q is\n   procedure Run is\n   begin\n      R.Run;\n   end Run;\nend "
              "Q;\n"},
    {"r.ads", "package R is\n   procedure Run;\nend R;\n"},
    {"r.adb", "package body R is\n   procedure Run is\n   begin\n      null;\n   end Run;\nend "
              "R;\n"},
};

constexpr const char *Ali_Names[] = {"main.ali", "p.ali", "q.ali", "r.ali"};

// A file is made anew rather than truncated: the file system would write
// the old blocks out first.
void Write(const std::string &Name, std::string_view Text) {
  std::remove((Dir + Name).c_str());
  std::ofstream(Dir + Name, std::ios::binary) << Text;
}

// The switches the binder's run may have set, as a fresh process has them
// once it has read the runtime's target parameters.
struct Options {
  bool All_Sources = Opt::All_Sources;
  bool Bind_Main_Program = Opt::Bind_Main_Program;
  bool Brief_Output = Opt::Brief_Output;
  bool Check_Only = Opt::Check_Only;
  bool Check_Source_Files = Opt::Check_Source_Files;
  bool Configurable_Run_Time_Mode = Opt::Configurable_Run_Time_Mode;
  bool Elab_Dependency_Output = Opt::Elab_Dependency_Output;
  bool Elab_Order_Output = Opt::Elab_Order_Output;
  bool Exception_Tracebacks = Opt::Exception_Tracebacks;
  bool Exception_Tracebacks_Symbolic = Opt::Exception_Tracebacks_Symbolic;
  bool Force_Checking_Of_Elaboration_Flags = Opt::Force_Checking_Of_Elaboration_Flags;
  Types::String_Ptr Force_Elab_Order_File = Opt::Force_Elab_Order_File;
  bool List_Closure = Opt::List_Closure;
  bool List_Closure_All = Opt::List_Closure_All;
  bool List_Restrictions = Opt::List_Restrictions;
  bool No_Stdinc = Opt::No_Stdinc;
  bool Output_Linker_Option_List = Opt::Output_Linker_Option_List;
  bool Output_Object_List = Opt::Output_Object_List;
  bool Pessimistic_Elab_Order = Opt::Pessimistic_Elab_Order;
  bool RTS_Switch = Opt::RTS_Switch;
  Types::String_Ptr RTS_Src_Path_Name = Opt::RTS_Src_Path_Name;
  Types::String_Ptr RTS_Lib_Path_Name = Opt::RTS_Lib_Path_Name;
  bool Shared_Libzorv = Opt::Shared_Libzorv;
  bool Tolerate_Consistency_Errors = Opt::Tolerate_Consistency_Errors;
  bool Verbose_Mode = Opt::Verbose_Mode;
  Opt::Warning_Mode_Type Warning_Mode = Opt::Warning_Mode;
  bool Zero_Formatting = Opt::Zero_Formatting;
  // What the library information read sets.
  bool Detect_Blocking = Opt::Detect_Blocking;
  bool Interface_Library_Unit = Opt::Interface_Library_Unit;
  bool No_Run_Time_Mode = Opt::No_Run_Time_Mode;
  bool Sec_Stack_Used = Opt::Sec_Stack_Used;
  // The runtime's parameter, which a file compiled without a runtime
  // overrides.
  bool Suppress_Standard_Library = Targparm::Suppress_Standard_Library_On_Target;

  void Restore() const {
    Opt::All_Sources = All_Sources;
    Opt::Bind_Main_Program = Bind_Main_Program;
    Opt::Brief_Output = Brief_Output;
    Opt::Check_Only = Check_Only;
    Opt::Check_Source_Files = Check_Source_Files;
    Opt::Configurable_Run_Time_Mode = Configurable_Run_Time_Mode;
    Opt::Elab_Dependency_Output = Elab_Dependency_Output;
    Opt::Elab_Order_Output = Elab_Order_Output;
    Opt::Exception_Tracebacks = Exception_Tracebacks;
    Opt::Exception_Tracebacks_Symbolic = Exception_Tracebacks_Symbolic;
    Opt::Force_Checking_Of_Elaboration_Flags = Force_Checking_Of_Elaboration_Flags;
    Opt::Force_Elab_Order_File = Force_Elab_Order_File;
    Opt::List_Closure = List_Closure;
    Opt::List_Closure_All = List_Closure_All;
    Opt::List_Restrictions = List_Restrictions;
    Opt::No_Stdinc = No_Stdinc;
    Opt::Output_Linker_Option_List = Output_Linker_Option_List;
    Opt::Output_Object_List = Output_Object_List;
    Opt::Pessimistic_Elab_Order = Pessimistic_Elab_Order;
    Opt::RTS_Switch = RTS_Switch;
    Opt::RTS_Src_Path_Name = RTS_Src_Path_Name;
    Opt::RTS_Lib_Path_Name = RTS_Lib_Path_Name;
    Opt::Shared_Libzorv = Shared_Libzorv;
    Opt::Tolerate_Consistency_Errors = Tolerate_Consistency_Errors;
    Opt::Verbose_Mode = Verbose_Mode;
    Opt::Warning_Mode = Warning_Mode;
    Opt::Zero_Formatting = Zero_Formatting;
    Opt::Detect_Blocking = Detect_Blocking;
    Opt::Interface_Library_Unit = Interface_Library_Unit;
    Opt::No_Run_Time_Mode = No_Run_Time_Mode;
    Opt::Sec_Stack_Used = Sec_Stack_Used;
    Targparm::Suppress_Standard_Library_On_Target = Suppress_Standard_Library;
  }
};
const Options *Fresh = nullptr;

void Set_Up() {
  // The target parameters, read once per process as the binder reads them
  // (after the predefined names).
  Csets::Initialize();
  Snames::Initialize();
  Osint::Add_Src_Search_Dir(ZORV_FUZZ_RUNTIME "/adainclude");
  Targparm::Get_Target_Parameters();
  static const Options Defaults;
  Fresh = &Defaults;
  char Template[] = "/tmp/bind_pipeline_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr || chdir(Template) != 0)
    std::abort();
  Dir = std::string(Template) + "/";
  for (const Source_Text &S : Sources) {
    Write(S.Name, S.Text);
    const utimbuf Times{Source_Time, Source_Time};
    if (utime((Dir + S.Name).c_str(), &Times) != 0)
      std::abort();
  }
  // The search paths come from the command line only.
  for (const char *Var : {Osint::Ada_Include_Path, Osint::Ada_Objects_Path,
                          Osint::Project_Include_Path_File, Osint::Project_Objects_Path_File})
    unsetenv(Var);
  // What the binder prints goes to a sink: it is formatted all the same.
  Output::Set_Special_Output([](std::string_view) {});
  Fuzz_Exit::Install();
}

// The state of one run that a new process would start with.
void Reset_Run() {
  Fresh->Restore();
  for (char C = 'a'; C <= 'z'; ++C) {
    Debug::Set_Debug_Flag(C, false);
    Debug::Set_Debug_Flag(static_cast<char>(C - 'a' + 'A'), false);
  }
  Osint::Initialize();
  Sinput::Initialize();
  Ali::Args.Init();
  Ali::Interrupt_States.Init();
  Ali::Specific_Dispatching.Init();
  Ali::Initialize_Scalars_Used = false;
  Ali::Stack_Check_Switch_Set = false;
  Bindgen::Initialize();
  Binde::Elab_New::Illegal_Elab_All = false;
  Binderr::Errors_Detected = 0;
  Binderr::Warnings_Detected = 0;
}

std::vector<std::string> Command_Line(const uint8_t *Mode) {
  std::vector<std::string> Args = {"zorvbind"};
  struct Choice {
    int Byte, Bit;
    const char *Switch;
  };
  static constexpr Choice Choices[] = {
      {0, 1, "-e"},  {0, 2, "-l"},  {0, 3, "-p"},      {0, 4, "-di"}, {0, 5, "-t"},
      {0, 6, "-x"},  {0, 7, "-c"},  {1, 0, "-n"},      {1, 3, "-Z"},  {1, 4, "-r"},
      {1, 5, "-dp"}, {1, 6, "-v"},  {2, 0, "-F"},      {2, 1, "-Es"}, {2, 2, "-s"},
      {2, 3, "-we"}, {2, 4, "-ws"}, {2, 5, "-shared"}, {2, 6, "-K"},  {2, 7, "-O"},
  };
  for (const Choice &C : Choices)
    if ((Mode[C.Byte] & (1 << C.Bit)) != 0)
      Args.emplace_back(C.Switch);
  if ((Mode[0] & 1) != 0)
    Args.push_back("-f" + Dir + "order.txt");
  if ((Mode[1] & 2) != 0)
    Args.emplace_back((Mode[1] & 4) != 0 ? "-Ra" : "-R");
  Args.emplace_back("--RTS=" ZORV_FUZZ_RUNTIME);
  Args.emplace_back("main.ali");
  if ((Mode[1] & 128) != 0)
    Args.emplace_back("p.ali");
  return Args;
}

void Write_Files(std::string_view Input) {
  constexpr std::string_view Order_Marker = "\n--order--\n";
  constexpr std::string_view Next_Marker = "\n--next--\n";
  const size_t Order_Cut = Input.find(Order_Marker);
  Write("order.txt", Order_Cut == std::string_view::npos
                         ? std::string_view()
                         : Input.substr(Order_Cut + Order_Marker.size()));
  Input = Input.substr(0, Order_Cut);
  for (const char *Name : Ali_Names) {
    const size_t Cut = Input.find(Next_Marker);
    const std::string_view Text = Input.substr(0, Cut);
    Input = Cut == std::string_view::npos ? std::string_view()
                                          : Input.substr(Cut + Next_Marker.size());
    if (Text.empty())
      std::remove((Dir + Name).c_str());
    else
      Write(Name, Text);
  }
}

// The run leaves nothing in the scratch directory but the inputs and the
// bound files, which are removed for the next input.
void Check_And_Clean_Outputs() {
  for (const fs::directory_entry &E : fs::directory_iterator(Dir)) {
    const std::string Name = E.path().filename().string();
    if (Name.starts_with("b~") && (Name.ends_with(".ads") || Name.ends_with(".adb")) &&
        Name.find(".tmp") == std::string::npos) {
      fs::remove(E.path());
      continue;
    }
    bool Known = Name == "order.txt";
    for (const Source_Text &S : Sources)
      Known = Known || Name == S.Name;
    for (const char *A : Ali_Names)
      Known = Known || Name == A;
    if (!Known)
      __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size < 3)
    return 0;
  Fuzz_Tables::Bound_Names([] { Targparm::Parameters_Obtained = false; });
  Write_Files(std::string_view(reinterpret_cast<const char *>(Data + 3), Size - 3));
  const std::vector<std::string> Args = Command_Line(Data);
  std::vector<char *> Argv;
  for (const std::string &A : Args)
    Argv.push_back(const_cast<char *>(A.c_str()));
  Argv.push_back(nullptr);
  Os::Initialize_Command_Line(static_cast<int>(Args.size()), Argv.data());

  Reset_Run();
  try {
    (void)Zorvbind::Zorvbind();
  } catch (const Fuzz_Exit::Exited &) {
    // The run ended as the binder ends one: with a fatal error or a status.
  }
  Osint::B::Delete_Binder_Output_Temporaries();
  Osint::B::Close_List_File();
  Check_And_Clean_Outputs();
  return 0;
}
