#include "build/make/make_internal.hpp"

#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "build/util/makeutl_queue.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/signals.hpp"
#include "paths/ali_util.hpp"
#include "paths/fname.hpp"
#include "paths/targparm.hpp"
#include "project/env/prj_env.hpp"
#include "project/parser/sinput_p.hpp"

// The parallel compilation loop of one main: up to Max_Process compiler
// processes started without waiting and collected one at a time, the
// queue filled from the library information of every unit found or
// compiled.

namespace Make {

namespace {

// The current directory, asked of the system again only once the run has
// moved to another object directory: every other move returns to where it
// started.
const std::string &Current_Dir() {
  static std::string Dir;
  static Prj::Project_Id Dir_Of = Prj::No_Project;
  if (Dir.empty() || Dir_Of != Project_Of_Current_Object_Directory) {
    Dir = Os::Get_Current_Dir();
    Dir_Of = Project_Of_Current_Object_Directory;
  }
  return Dir;
}

// File times come from the system's coarse clock, which runs up to a clock
// tick behind the precise one: a source written just after a compilation
// started may carry a time just before the start. The start is therefore
// taken this much earlier.
constexpr std::chrono::milliseconds Coarse_Clock_Lag{20};

Os::Precise_Time Compilation_Start() {
  using namespace std::chrono;
  const nanoseconds Now = system_clock::now().time_since_epoch() - Coarse_Clock_Lag;
  const seconds S = duration_cast<seconds>(Now);
  return {static_cast<Os::OS_Time>(S.count()), static_cast<std::int32_t>((Now - S).count())};
}

// The checksum of the source S when its full time is later than Start.
std::optional<Types::Word> Checksum_If_Edited_Since(File_Name_Type S,
                                                    const Os::Precise_Time &Start) {
  if (!Namet::Is_Valid_Name(S))
    return std::nullopt;
  const File_Name_Type Full = Osint::Find_File(S, Osint::File_Type::Source);
  if (Full == No_File)
    return std::nullopt;
  Os::Precise_Time Time;
  Osint::File_Stamp(Spelling(Full).c_str(), Time);
  if (!Time.Known() || !(Time > Start))
    return std::nullopt;
  return Ali::Util::Get_File_Checksum(S);
}

// The first source that the compilation which wrote the library
// information A read (its dependency lines) and that has changed since
// the compilation started at Start: its time is later, and its checksum is
// no longer the one recorded. Such an edit keeps the stamp of its second,
// which no later check could tell from the compiled text. No_File when
// there is none.
File_Name_Type Source_Changed_During_Compilation(Ali::ALI_Id A, const Os::Precise_Time &Start) {
  const Nat Loads = Ali::Util::Checksum_Loads;
  File_Name_Type Changed = No_File;
  for (Ali::Sdep_Id D = Ali::ALIs[A].First_Sdep;
       Changed == No_File && D != Ali::No_Sdep_Id && D <= Ali::ALIs[A].Last_Sdep; ++D)
    if (const auto Now = Checksum_If_Edited_Since(Ali::Sdep[D].Sfile, Start);
        Now && !Ali::Util::Checksums_Match(*Now, Ali::Sdep[D].Checksum))
      Changed = Ali::Sdep[D].Sfile;
  // The sources read for their checksums are not kept.
  if (Ali::Util::Checksum_Loads != Loads)
    Sinput::P::Clear_Source_File_Table();
  return Changed;
}

// The start of the run, taken when its first compilation loop starts: a
// source whose time is later was written while the run read it.
std::optional<Os::Precise_Time> Run_Start;

// A source (its simple name) and its multi-unit index, as one key.
std::uint64_t Key(File_Name_Type File, Int Index) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(File)) << 32 |
         static_cast<std::uint32_t>(Index);
}

// What the run knows of the units it compiled and of the edits made while
// it went on. Kept across the mains of the run, since the bound on
// compilations and the texts read are the run's, not one main's.
//
// A unit is compiled twice at most in one run: a second time when a
// source it read changed after its first compilation, never a third,
// whatever the number of mains, so that a source that keeps changing
// does not keep the run going. A unit left compiled from a text its
// sources no longer have is stale: its outputs are removed, no main of
// the run whose closure holds it is bound, and the next run compiles it.
struct Outputs_Made {
  std::string Lib_Path, Object_Path;
  File_Identity Lib, Object;
  // The sources the compilation read, with their checksums.
  std::vector<std::pair<File_Name_Type, Types::Word>> Read;
};
std::unordered_map<std::uint64_t, Nat> Compilations_In_Run;
std::unordered_map<std::uint64_t, Outputs_Made> Made_In_Run;
// The sources that the compilations of the run read.
std::unordered_set<File_Name_Type> Read_In_Run;
// The stale units, with the source that changed.
std::unordered_map<std::uint64_t, File_Name_Type> Stale_In_Run;

bool May_Compile_Again(std::uint64_t K) {
  const auto It = Compilations_In_Run.find(K);
  return It == Compilations_In_Run.end() || It->second < 2;
}

bool Same_File(const File_Identity &A, const File_Identity &B) {
  return A.Exists && B.Exists && A.Regular && B.Regular && A.Device == B.Device &&
         A.Inode == B.Inode && A.Size == B.Size && A.Time == B.Time;
}

// Removes the outputs of the last compilation of a unit while they are
// still the files it wrote: they record a text that its sources no longer
// have, which no later check may trust (an edit within the second of the
// text compiled leaves the stamps alike).
void Remove_Outputs_Made_In_Run(std::uint64_t K) {
  const auto It = Made_In_Run.find(K);
  if (It == Made_In_Run.end())
    return;
  const Outputs_Made &M = It->second;
  if (Same_File(M.Lib, Identity_Of(M.Lib_Path.c_str())))
    Os::Delete_File(M.Lib_Path);
  if (Same_File(M.Object, Identity_Of(M.Object_Path.c_str())))
    Os::Delete_File(M.Object_Path);
  Made_In_Run.erase(It);
}

// The names of the outputs of a compilation about to start, what is at
// them, and their removal by an ending signal when the compilation has
// changed them: cut short, neither may survive for a later build. Taken in
// the directory the compiler starts in, before it starts.
Compilation_Data Outputs_Before_Start(File_Name_Type Full_Lib_File) {
  Compilation_Data O;
  // The compiler runs in the current directory: a relative name is taken
  // from there, before a later compilation changes it.
  O.Lib_Path = Spelling(Full_Lib_File);
  if (!O.Lib_Path.starts_with('/'))
    O.Lib_Path = Current_Dir() + O.Lib_Path;
  O.Object_Path = Object_Name_Of(O.Lib_Path);
  O.Lib_Before = Identity_Of(O.Lib_Path.c_str());
  O.Object_Before = Identity_Of(O.Object_Path.c_str());
  O.Lib_Removal = Os::Remove_On_Signal_If_Changed(O.Lib_Path);
  O.Object_Removal = Os::Remove_On_Signal_If_Changed(O.Object_Path);
  return O;
}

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
                   Unit_Name_Type Uname, File_Name_Type Full_Lib_File, Nat Mfile,
                   const Makeutl::Queue::Source_Info &Source, const Os::Precise_Time &Start,
                   const Compilation_Data &Outputs);
  void Wait_For_Available_Slot();
  bool Await_Compile(Compilation_Data &Data);
  void Free_Slot(std::size_t J);
  void Fill_Queue_From_Ali_Files();
  void Check_Standard_Library();
  void Record_Failure(File_Name_Type File, Unit_Name_Type Unit, bool Found = true) {
    Bad_Compilation.push_back({File, Unit, Found});
  }
  bool Must_Exit_Because_Of_Error();
  void Accept(Ali::ALI_Id ALI, Prj::Project_Id Project);
  bool Queue_Again(const Makeutl::Queue::Source_Info &Source);
  bool Queue_Units_Of_Edited_Sources();
  void Note_Outputs(const Compilation_Data &Data, Ali::ALI_Id ALI);
  void Leave_Stale(std::uint64_t K, File_Name_Type Changed);
  void Record_Changed(File_Name_Type Changed);
  File_Name_Type Changed_Source_Of(std::uint64_t K, File_Name_Type Own) const;

  File_Name_Type Main_Source;
  const Argument_List &Args;
  Int Main_Index;
  Nat Max_Process;

  // The sources (and their multi-unit indexes) queued again because one of
  // the sources their compilation read changed: compiled again without a
  // check, which would find the same stamps.
  std::unordered_set<std::uint64_t> Compile_Again;

  // The library information file this loop accepted last for each unit,
  // in the order first accepted: what the main would be bound from.
  std::vector<std::pair<std::uint64_t, Ali::ALI_Id>> Accepted_ALIs;
  std::unordered_map<std::uint64_t, std::size_t> Accepted_At;
  // The changed sources reported for this main, and their entries of
  // Bad_Compilation, made once the loop is done.
  std::unordered_set<File_Name_Type> Changed_Reported;
  std::vector<Bad_Compilation_Info> Changed_Found;

  Nat Mfile = No_Mapping_File;
  std::string Mapping_File_Arg;
  bool Need_To_Check_Standard_Library = false;
  std::vector<ALI_Project> Good_ALI;
  Compile_Result Result;
};

Compile_Result Compile_Sources_Run::Run() {
  Need_To_Check_Standard_Library = (Must_Compile || Opt::Check_Readonly_Files) && !Unique_Compile;
  Outstanding_Compiles = 0;
  Running_Compile.assign(static_cast<std::size_t>(Max_Process), No_Compilation_Data);

  Ali::Initialize_ALI();
  Ali::Util::Initialize_ALI_Source();
  Opt::Check_Source_Files = true;
  Opt::All_Sources = false;

  if (!Run_Start)
    Run_Start = Compilation_Start();

  Makeutl::Queue::Insert(Makeutl::Queue::Zorvmake_Source(Main_Source, No_Unit_Name, Main_Index,
                                                         Main_Project, Prj::No_Source));
  for (;;) {
    bool Stopped = false;
    while (!Makeutl::Queue::Is_Empty() || Outstanding_Compiles > 0) {
      if (Must_Exit_Because_Of_Error() || Start_Compile_If_Possible()) {
        Stopped = true;
        break;
      }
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
    // All done: what the program is bound from must hold one text of each
    // source, whatever was edited while it was compiled.
    if (Stopped || !Queue_Units_Of_Edited_Sources())
      break;
  }

  Bad_Compilation.insert(Bad_Compilation.end(), Changed_Found.begin(), Changed_Found.end());
  Result.Compilation_Failures = static_cast<Nat>(Bad_Compilation.size());
  if (!Opt::Keep_Temporary_Files) {
    Prj::Delete_Temp_Config_Files(Project_Tree);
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
  // The library file held open by the look-up below serves this decision
  // only: a compilation may replace the file before it is read again.
  struct Held_Lib_File_Release {
    ~Held_Lib_File_Release() { Osint::Release_Held_Lib_File(); }
  } Release_After_Decision;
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
    // The library file found is held open for the check below.
    if (Full_Lib_File != No_File && !Osint::Is_Regular_Lib_File_Held_Open(Full_Lib_File, Lib_Attr))
      Full_Lib_File = No_File;
  }
  if (Full_Lib_File == No_File) {
    Full_Source_File = Osint::Full_Source_Name(File, Source_Attr);
    Lib_File = Osint::Lib_File_Name(File, Source.Index);
    Full_Lib_File = Osint::Full_Lib_File_Name_Held_Open(Lib_File, Lib_Attr);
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
  Os::Precise_Time Obj_Time;
  const std::uint64_t K = Key(File, Source.Index);
  if (!Stale_In_Run.empty()) {
    const auto Stale = Stale_In_Run.find(K);
    if (Stale != Stale_In_Run.end()) {
      Record_Changed(Stale->second);
      return false;
    }
  }
  bool Need_To_Compile = Opt::Force_Compilations;
  if (!Compile_Again.empty() && Compile_Again.erase(K) != 0)
    Need_To_Compile = true;
  if (!Need_To_Compile) {
    Check(File, Args, Lib_File, Full_Lib_File, &Lib_Attr, Read_Only, ALI, Obj_File, Obj_Stamp,
          Obj_Time);
    Need_To_Compile = ALI == Ali::No_ALI_Id;
    // Out of date after its second compilation in this run: a source it
    // read changed since; it stays as it is for the next run.
    if (Need_To_Compile && !May_Compile_Again(K)) {
      Leave_Stale(K, Changed_Source_Of(K, File));
      return false;
    }
  }

  if (!Need_To_Compile) {
    Accept(ALI, Arguments_Project);
    if (Result.First_Compiled_File == No_File &&
        (Result.Most_Recent_Obj_File == No_File ||
         Part_Later(Obj_Stamp, Obj_Time, Result.Most_Recent_Obj_Stamp,
                    Result.Most_Recent_Obj_Time))) {
      Result.Most_Recent_Obj_File = Obj_File;
      Result.Most_Recent_Obj_Stamp = Obj_Stamp;
      Result.Most_Recent_Obj_Time = Obj_Time;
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
  const Os::Precise_Time Start = Compilation_Start();
  // What is at the names of the outputs is taken before the compiler
  // starts: once it runs it may have written them, and a judgement of what
  // it made, taken from files it wrote, would keep what it left cut short.
  Compilation_Data Outputs;
  const auto Before_Start = [&] {
    if (!Opt::In_Place_Mode) {
      std::string Where = Spelling(Lib_File);
      if (Object_Directory_Path)
        Where = *Object_Directory_Path + Where;
      else if (Project_Of_Current_Object_Directory != Prj::No_Project)
        Where =
            Spelling(Project_Of_Current_Object_Directory->Object_Directory.Display_Name) + Where;
      Full_Lib_File = Namet::Name_Find(Where);
    }
    Outputs = Outputs_Before_Start(Full_Lib_File);
  };
  if (Arguments_Project != Prj::No_Project) {
    Prj::Env::Set_Ada_Paths(Arguments_Project, Project_Tree, true, Opt::Use_Include_Path_File,
                            true);
    Keep_Temporary_Files_If_Asked();
    Queue_Sources_Of_Library(Arguments_Project, Must_Compile, Unique_Compile,
                             &Queue_Library_Sources);
    Pid = Compile(Arguments_Project, Arguments_Path_Name, Lib_File, Source.Index, Arguments,
                  Mapping_File_Arg, Opt::Check_Readonly_Files, Before_Start);
  } else {
    Pid = Compile(Main_Project, Full_Source_File, Lib_File, Source.Index, Arguments,
                  Mapping_File_Arg, Opt::Check_Readonly_Files, Before_Start);
  }
  Lib_Attr = Osint::Unknown_Attributes;

  if (Pid == Os::Invalid_Pid) {
    Os::Forget_Removal(Outputs.Lib_Removal);
    Os::Forget_Removal(Outputs.Object_Removal);
    // The mapping file goes back to its pool: no compilation holds it.
    if (Taken_Mapping_File != No_Mapping_File)
      Project_Compilation[Arguments_Project].Free_Mapping_File_Indexes.push_back(
          Taken_Mapping_File);
    Record_Failure(Full_Source_File, Source.Unit, true);
  } else {
    ++Compilations_In_Run[K];
    Add_Process(Pid, Full_Source_File, Lib_File, Source.Unit, Full_Lib_File, Taken_Mapping_File,
                Source, Start, Outputs);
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
                                      File_Name_Type Full_Lib_File, Nat Mapping,
                                      const Makeutl::Queue::Source_Info &Source,
                                      const Os::Precise_Time &Start,
                                      const Compilation_Data &Outputs) {
  Compilation_Data &Slot = Running_Compile[static_cast<std::size_t>(Outstanding_Compiles)];
  Slot = No_Compilation_Data;
  Slot.Pid = Pid;
  Slot.Full_Source_File = Sfile;
  Slot.Lib_File = Afile;
  Slot.Source_Unit = Uname;
  Slot.Full_Lib_File = Full_Lib_File;
  Slot.Mapping_File = Mapping;
  Slot.Project = Arguments_Project;
  Slot.Lib_Path = Outputs.Lib_Path;
  Slot.Object_Path = Outputs.Object_Path;
  Slot.Lib_Before = Outputs.Lib_Before;
  Slot.Object_Before = Outputs.Object_Before;
  Slot.Lib_Removal = Outputs.Lib_Removal;
  Slot.Object_Removal = Outputs.Object_Removal;
  Slot.Source = Source;
  Slot.Start = Start;
  ++Outstanding_Compiles;
  if (Arguments_Project != Prj::No_Project)
    Makeutl::Queue::Set_Obj_Dir_Busy(Arguments_Project->Object_Directory.Name);
}

void Compile_Sources_Run::Free_Slot(std::size_t J) {
  Compilation_Data &Slot = Running_Compile[J];
  if (Slot.Project != Prj::No_Project)
    Makeutl::Queue::Set_Obj_Dir_Free(Slot.Project->Object_Directory.Name);
  if (Slot.Mapping_File != No_Mapping_File)
    Project_Compilation[Slot.Project].Free_Mapping_File_Indexes.push_back(Slot.Mapping_File);
  Os::Stop_Passing_Signal_To(Slot.Pid);
  Os::Forget_Removal(Slot.Lib_Removal);
  Os::Forget_Removal(Slot.Object_Removal);
  const std::size_t Last = static_cast<std::size_t>(Outstanding_Compiles) - 1;
  if (J != Last)
    Running_Compile[J] = Running_Compile[Last];
  Running_Compile[Last] = No_Compilation_Data;
  --Outstanding_Compiles;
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
        Inform(Lost.Full_Source_File,
               "compilation process lost: " + std::string(std::strerror(W.Error)));
        Free_Slot(0);
        Record_Failure(Lost.Full_Source_File, Lost.Source_Unit, true);
      }
      return false;
    }
    for (std::size_t J = 0; J < static_cast<std::size_t>(Outstanding_Compiles); ++J) {
      if (Running_Compile[J].Pid == W.Pid) {
        Data = Running_Compile[J];
        Free_Slot(J);
        // A compiler killed by a signal may have left either output cut
        // short, in any order and with any time stamp: a later build must
        // not trust them. One it did not touch stays. A compiler that
        // failed by itself leaves what it chose to leave.
        if (W.Status.Signaled()) {
          Remove_What_A_Failed_Step_Made(Data.Lib_Path, Data.Lib_Before);
          Remove_What_A_Failed_Step_Made(Data.Object_Path, Data.Object_Before);
        }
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
      } else if (!Compilation_OK) {
        Accept(ALI, Data.Project);
      } else {
        Note_Outputs(Data, ALI);
        // A source it read that changed while it ran: compiled again at
        // once, or, at the bound, stale now. A stale unit's withs are
        // still followed, for the other units of the main.
        const File_Name_Type Changed = Source_Changed_During_Compilation(ALI, Data.Start);
        if (Changed == No_File || !Queue_Again(Data.Source)) {
          if (Changed != No_File)
            Leave_Stale(Key(Data.Source.File, Data.Source.Index), Changed);
          Accept(ALI, Data.Project);
        }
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
        // The compiler names a withed unit's source by its simple name; a
        // name with a directory in a library information file is not
        // followed, so that no compilation writes (nor a failed one
        // deletes) files outside the object directory.
        if (Queued == Sfile && !Osint::Is_Simple_File_Name(Namet::Name_Spelling(Sfile))) {
          Debug_Msg("Skipping source named with a directory:", Sfile);
          continue;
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

void Compile_Sources_Run::Accept(Ali::ALI_Id ALI, Prj::Project_Id Project) {
  Good_ALI.push_back({ALI, Project});
  const Ali::ALIs_Record &R = Ali::ALIs[ALI];
  const std::uint64_t K = Key(R.Sfile, Makeutl::Unit_Index_Of(R.Afile));
  const auto [It, New] = Accepted_At.emplace(K, Accepted_ALIs.size());
  if (New)
    Accepted_ALIs.emplace_back(K, ALI);
  else
    Accepted_ALIs[It->second].second = ALI;
}

// What a compilation that ended well wrote, and the texts it read: the
// sources join those the run judges for edits.
void Compile_Sources_Run::Note_Outputs(const Compilation_Data &Data, Ali::ALI_Id ALI) {
  Outputs_Made M;
  M.Lib_Path = Data.Lib_Path;
  M.Object_Path = Data.Object_Path;
  M.Lib = Identity_Of(M.Lib_Path.c_str());
  M.Object = Identity_Of(M.Object_Path.c_str());
  const Ali::ALIs_Record &R = Ali::ALIs[ALI];
  for (Ali::Sdep_Id D = R.First_Sdep; D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D) {
    M.Read.emplace_back(Ali::Sdep[D].Sfile, Ali::Sdep[D].Checksum);
    Read_In_Run.insert(Ali::Sdep[D].Sfile);
  }
  Made_In_Run[Key(Data.Source.File, Data.Source.Index)] = std::move(M);
}

// Queues a source to be compiled again without a check, unless the bound
// of the run forbids it. What its last compilation wrote records a text
// that is gone: it goes now, so that no later run trusts it, whatever
// ends this one.
bool Compile_Sources_Run::Queue_Again(const Makeutl::Queue::Source_Info &Source) {
  const std::uint64_t K = Key(Source.File, Source.Index);
  if (!May_Compile_Again(K))
    return false;
  Remove_Outputs_Made_In_Run(K);
  Compile_Again.insert(K);
  Makeutl::Queue::Insert_Again(Source);
  return true;
}

// A unit left compiled from another text of Changed than the one it has
// now: its outputs of this run go, and the main is not bound.
void Compile_Sources_Run::Leave_Stale(std::uint64_t K, File_Name_Type Changed) {
  Remove_Outputs_Made_In_Run(K);
  Stale_In_Run.emplace(K, Changed);
  Record_Changed(Changed);
}

// The main is not bound; the loop goes on all the same (a stale unit is no
// failed compilation), so that what was queued again is compiled anew
// rather than left for a later run to trust.
void Compile_Sources_Run::Record_Changed(File_Name_Type Changed) {
  if (!Changed_Reported.insert(Changed).second)
    return;
  Bad_Compilation_Info B;
  B.File = Changed;
  B.Changed = true;
  Changed_Found.push_back(B);
}

// The source that changed since the last compilation of a unit in this
// run (by its checksum), else the unit's own source.
File_Name_Type Compile_Sources_Run::Changed_Source_Of(std::uint64_t K, File_Name_Type Own) const {
  File_Name_Type Changed = Own;
  const auto It = Made_In_Run.find(K);
  if (It != Made_In_Run.end() && Run_Start) {
    const Nat Loads = Ali::Util::Checksum_Loads;
    for (const auto &[S, Sum] : It->second.Read) {
      const auto Now = Checksum_If_Edited_Since(S, *Run_Start);
      if (Now && !Ali::Util::Checksums_Match(*Now, Sum)) {
        Changed = S;
        break;
      }
    }
    if (Ali::Util::Checksum_Loads != Loads)
      Sinput::P::Clear_Source_File_Table();
  }
  return Changed;
}

// Once the queue is done: each source of this main that the compilations
// of the run read and that was written after the run started is judged by
// its checksum against the library information file of every unit of the
// main, and a unit whose file records another text is queued to be
// compiled again (an edit during the build reaches a unit compiled before
// it, not only the one compiled while it was made), or left stale at the
// bound. True when one was queued. Before the run has compiled anything,
// nothing is asked of the system.
bool Compile_Sources_Run::Queue_Units_Of_Edited_Sources() {
  if (Read_In_Run.empty() || Run_Start == std::nullopt)
    return false;

  const Nat Loads = Ali::Util::Checksum_Loads;
  // The checksum now of each source of the main read by the run's
  // compilations, when it changed since the start; each is looked at once.
  std::unordered_map<File_Name_Type, std::optional<Types::Word>> Edited;
  const auto Edited_Now = [&](File_Name_Type S) -> const std::optional<Types::Word> & {
    static const std::optional<Types::Word> Not_Edited;
    if (!Read_In_Run.contains(S))
      return Not_Edited;
    const auto [It, New] = Edited.try_emplace(S);
    if (New)
      It->second = Checksum_If_Edited_Since(S, *Run_Start);
    return It->second;
  };

  bool Queued = false;
  for (const auto &[K, A] : Accepted_ALIs) {
    if (Stale_In_Run.contains(K))
      continue;
    const Ali::ALIs_Record &R = Ali::ALIs[A];
    File_Name_Type Changed = No_File;
    for (Ali::Sdep_Id D = R.First_Sdep;
         Changed == No_File && D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D) {
      const std::optional<Types::Word> &Now = Edited_Now(Ali::Sdep[D].Sfile);
      if (Now && !Ali::Util::Checksums_Match(*Now, Ali::Sdep[D].Checksum))
        Changed = Ali::Sdep[D].Sfile;
    }
    if (Changed == No_File)
      continue;
    Makeutl::Queue::Source_Info Source;
    if (Makeutl::Queue::Find_Zorvmake_Entry(R.Sfile, Makeutl::Unit_Index_Of(R.Afile), Source) &&
        Queue_Again(Source))
      Queued = true;
    else
      Leave_Stale(K, Changed);
  }
  // The sources read for their checksums are not kept.
  if (Ali::Util::Checksum_Loads != Loads)
    Sinput::P::Clear_Source_File_Table();
  return Queued;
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

} // namespace

Compile_Result Compile_Sources(File_Name_Type Main_Source, const Argument_List &Args,
                               Int Main_Index, Nat Max_Process) {
  return Compile_Sources_Run(Main_Source, Args, Main_Index, Max_Process).Run();
}

} // namespace Make
