// Compilation of one source: the search paths and naming rules of the
// command line, the translation to C, the host C compiler, and the
// library information file. The object and the library information file
// are both complete before either is put in place, and a failed
// compilation leaves neither behind.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <iostream>
#include <sstream>

#include "core/opt.hpp"
#include "driver.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/os_time.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/ali.hpp"
#include "paths/fmap.hpp"
#include "paths/fname_uf.hpp"
#include "paths/osint.hpp"
#include "paths/sfn_scan.hpp"
#include "paths/switch_m.hpp"
#include "lexer.hpp"
#include "translate.hpp"
#include "sources.hpp"
#include "temporaries.hpp"
#include "units.hpp"

namespace Ruz {

namespace {

std::string Simple(const std::string &Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string Without_Extension(const std::string &Name) {
  const std::size_t Dot = Name.rfind('.');
  return Dot == std::string::npos || Dot == 0 ? Name : Name.substr(0, Dot);
}

// The settings of the configuration pragmas files of this compilation.
Partition_Settings Config_Settings;

// Search paths and naming rules, as a compiler sets them up.
bool Set_Up_Lookup(const Options &O, const std::string &Source) {
  Osint::Initialize();
  if (O.Krunch > 0) Opt::Maximum_File_Name_Length = O.Krunch;
  for (const std::string &D : O.Include_Dirs) Osint::Add_Src_Search_Dir(D);
  Opt::No_Stdinc = O.No_Stdinc;
  Opt::Look_In_Primary_Dir = !O.No_Primary_Dir;
  if (O.RTS) {
    Opt::RTS_Switch = true;
    Opt::RTS_Src_Path_Name = Osint::Get_RTS_Search_Dir(*O.RTS, Osint::Search_File_Type::Include);
    Opt::RTS_Lib_Path_Name = Osint::Get_RTS_Search_Dir(*O.RTS, Osint::Search_File_Type::Objects);
    if (!Opt::RTS_Src_Path_Name || !Opt::RTS_Lib_Path_Name) {
      Report("invalid value for --RTS: " + *O.RTS);
      return false;
    }
  }
  Osint::Add_Default_Search_Dirs();
  // The source's own directory is the primary directory.
  if (!Osint::Program_Set) Osint::Set_Program(Osint::Program_Type::Compiler);
  Osint::Add_File(Source);
  Osint::Next_Main_File();
  Fname::UF::Initialize();
  if (!O.Mapping_File.empty()) Fmap::Initialize(O.Mapping_File);
  std::vector<std::string> Configs;
  if (!O.No_Adc && Os::Is_Regular_File("zorv.adc")) Configs.push_back("zorv.adc");
  for (const std::string &C : O.Config_Files) Configs.push_back(C);
  for (const std::string &C : Configs) {
    std::string Text;
    if (!Os::Read_Whole_File(C, Text)) {
      Report("cannot read configuration pragmas file " + C);
      return false;
    }
    {
      std::vector<Lex_Error> Bad;
      const std::vector<Token> Toks = Tokenize(Text, Bad);
      Bad.clear();
      Scan_Configuration_Pragmas(Toks, 0, static_cast<int>(Toks.size()) - 1, Config_Settings, Bad);
      for (const Lex_Error &E : Bad) Report_At(C, E.Line, E.Column, E.Message);
      if (!Bad.empty()) return false;
    }
    try {
      Sfn_Scan::Scan_SFN_Pragmas(
          Text,
          [](char Typ, std::string_view U, std::string_view F, int Index) {
            std::string Unit(U);
            for (char &Ch : Unit) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
            Unit += Typ == 's' ? "%s" : "%b";
            Fname::UF::Set_File_Name(Namet::Name_Find(Unit), Namet::Name_Find(F), Index);
          },
          [](std::string_view Pat, char Typ, std::string_view Dot, char Cas) {
            Fname::UF::Set_File_Name_Pattern(Pat, Typ, Dot,
                                             Cas == 'u'   ? Casing::Casing_Type::All_Upper_Case
                                             : Cas == 'm' ? Casing::Casing_Type::Mixed_Case
                                                          : Casing::Casing_Type::All_Lower_Case);
          });
    } catch (const Sfn_Scan::Syntax_Error_In_ZORV_ADC &E) {
      std::string Msg = E.what();
      if (Msg.rfind("zorv.adc", 0) == 0 && C != "zorv.adc") Msg = C + Msg.substr(8);
      std::cerr << Msg << '\n';
      return false;
    }
  }
  return true;
}

std::optional<std::string> Find_Source(const std::string &Uname, bool Subunit) {
  std::string U = Uname;
  if (Subunit) U += "%b";
  const Types::File_Name_Type F =
      Fname::UF::Get_File_Name(Namet::Name_Find(U), Subunit, true);
  if (F == Types::No_File) return std::nullopt;
  const Types::File_Name_Type Found = Osint::Find_File(F, Osint::File_Type::Source);
  if (Found == Types::No_File || Found == Types::Error_File_Name) return std::nullopt;
  return std::string(Namet::Name_Spelling(Found));
}

std::string Hex8(Types::Word W) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%08x", W);
  return Buf;
}

// The checksum and the time stamp of a source as the compilation read it.
Types::Word Checksum_Of(const std::string &Path) {
  const Source_Text *Read = Read_Source(Path);
  return Read == nullptr ? 0xFFFFFFFFu : Read->Checksum;
}

std::string Stamp_Of(const std::string &Path) {
  const Source_Text *Read = Read_Source(Path);
  return Read == nullptr ? std::string(Osint::OS_Time_To_Zorv_Time(Os::Invalid_Time).Image())
                         : Read->Stamp;
}

// The switches as the library information file records them: the
// normalisation that the build engine's switch check uses too.
void Normalize(const std::string &S, std::vector<std::string> &Out) {
  for (const Types::String_Ptr &N : Switch::M::Normalize_Compiler_Switches(S)) Out.push_back(*N);
}

// A linker option as the library information file writes it.
std::string Quoted_Option(const std::string &S) {
  std::string R = "\"";
  for (unsigned char C : S) {
    if (C == '"') R += "\"\"";
    else if (C < 0x20 || C > 0x7E) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "{%02X}", C);
      R += Buf;
    } else R += static_cast<char>(C);
  }
  return R + "\"";
}

// Test hook: RUZ_STANDIN_HALT="<source>=<step>,<step>...;<source>=..."
// makes the compilation of <source> (its simple name) write its outputs in
// place, one step after the other, and then kill itself, as a compiler
// stopped by the system in the middle of writing them would leave them. A
// step is "ali" or "o" (the library information file or the object, whole)
// or "ali:<n>" (its first n lines) or "o:<n>" (its first n bytes).
void Halt_If_Asked(const std::string &Source, const std::string &Ali, const std::string &Ali_Text,
                   const std::string &Obj, const std::string &Obj_Temp) {
  const std::string Table = Os::Getenv_Or_Empty("RUZ_STANDIN_HALT");
  std::string Steps;
  bool Found = false;
  for (std::size_t Start = 0; !Found && Start < Table.size();) {
    std::size_t End = Table.find(';', Start);
    if (End == std::string::npos) End = Table.size();
    const std::string Entry = Table.substr(Start, End - Start);
    const std::size_t Eq = Entry.find('=');
    if (Eq != std::string::npos && Entry.substr(0, Eq) == Simple(Source)) {
      Steps = Entry.substr(Eq + 1);
      Found = true;
    }
    Start = End + 1;
  }
  if (!Found) return;
  std::string Object;
  if (!Obj_Temp.empty()) Os::Read_Whole_File(Obj_Temp, Object);
  std::istringstream In(Steps);
  std::string Step;
  while (std::getline(In, Step, ',')) {
    const std::size_t Colon = Step.find(':');
    const std::string What = Step.substr(0, Colon);
    const bool Cut = Colon != std::string::npos;
    const int N = Cut ? std::max(0, std::atoi(Step.c_str() + Colon + 1)) : 0;
    if (What == "ali") {
      std::size_t Len = Ali_Text.size();
      if (Cut) {
        Len = 0;
        for (int Line = 0; Line < N && Len < Ali_Text.size(); ++Line) {
          const std::size_t Eol = Ali_Text.find('\n', Len);
          Len = Eol == std::string::npos ? Ali_Text.size() : Eol + 1;
        }
      }
      Os::Write_Output_File(Ali, std::string_view(Ali_Text).substr(0, Len));
    } else if (What == "o" && !Obj_Temp.empty()) {
      const std::size_t Len = Cut ? static_cast<std::size_t>(N) : Object.size();
      Os::Write_Output_File(Obj, std::string_view(Object).substr(0, std::min(Len, Object.size())));
    }
  }
  Remove_Temporary(Obj_Temp);
  Remove_Temporaries();
  // RUZ_STANDIN_HALT_FIFO=<fifo>: once the outputs are written, the FIFO
  // is opened for writing and closed before the compilation kills itself,
  // so that a test orders a step of the program that started it after
  // these writes.
  const std::string Fifo = Os::Getenv_Or_Empty("RUZ_STANDIN_HALT_FIFO");
  if (!Fifo.empty()) {
    int FD;
    do
      FD = ::open(Fifo.c_str(), O_WRONLY);
    while (FD < 0 && errno == EINTR);
    if (FD >= 0) ::close(FD);
  }
  ::kill(::getpid(), SIGKILL);
}

} // namespace

// The library information file of a translation.
std::string Ali_Text(const Options &O, const Translation &T, bool No_Object) {
  std::ostringstream A;
  A << "V \"ZORV Lib v7\"\n";
  if (!No_Object && T.Units.front().Main)
    A << "M " << T.Units.front().Main << " W=b\n";
  std::vector<std::string> Switches;
  for (const std::string &S : O.Recorded) Normalize(S, Switches);
  for (const std::string &S : Switches) A << "A " << S << '\n';
  const Partition_Settings &PS = T.Settings;
  A << 'P';
  if (PS.Partition_Elaboration != ' ') A << " E" << PS.Partition_Elaboration;
  if (PS.Locking != ' ') A << " L" << PS.Locking;
  if (No_Object) A << " NO";
  if (PS.Normalize_Scalars) A << " NS";
  if (PS.Queuing != ' ') A << " Q" << PS.Queuing;
  if (PS.Task_Dispatching != ' ') A << " T" << PS.Task_Dispatching;
  A << '\n';
  A << "RN\n";
  for (const auto &[Name, Value] : PS.Restrictions) {
    A << "RR " << Name;
    if (Value >= 0) A << '=' << Value;
    A << '\n';
  }
  for (const std::string &U : PS.No_Dependence) A << "R " << U << '\n';
  for (const Partition_Settings::Dispatching &D : PS.Specific_Dispatching)
    A << "S " << D.Policy << ' ' << D.First << ' ' << D.Last << ' ' << D.Line << '\n';
  // Sorted dependency lines; the cross-reference sections number them.
  std::vector<Source_Read> Deps = T.Sources;
  std::vector<int> Order(Deps.size());
  for (std::size_t J = 0; J < Order.size(); ++J) Order[J] = static_cast<int>(J);
  std::sort(Order.begin(), Order.end(), [&](int X, int Y) {
    return Deps[static_cast<std::size_t>(X)].File < Deps[static_cast<std::size_t>(Y)].File;
  });
  std::vector<int> Number(Deps.size());
  for (std::size_t J = 0; J < Order.size(); ++J) Number[static_cast<std::size_t>(Order[J])] = static_cast<int>(J) + 1;
  std::string Version;
  for (const Unit_Summary &U : T.Units) {
    std::string Path;
    for (const Source_Read &S : T.Sources)
      if (S.Unit_Field == U.Name + (U.Is_Body ? "%b" : "%s")) Path = S.Path;
    A << "U " << U.Name << (U.Is_Body ? "%b " : "%s ") << U.File << ' ' << Hex8(Checksum_Of(Path));
    // "-zorvE": the unit was compiled with dynamic elaboration checks.
    if (std::find(Switches.begin(), Switches.end(), "-zorvE") != Switches.end()) A << " DE";
    if (!U.Is_Body && U.Elaborate_Body) A << " EB";
    if (U.Has_Counter) A << " EE";
    if (!U.Has_Elab_Code) A << " NE";
    A << (U.Is_Package ? " PK" : " SU");
    if (U.Preelaborate) A << " PR";
    if (U.Pure) A << " PU";
    A << '\n';
    std::vector<std::string> Done;
    for (const With_Clause &W : U.Withs) {
      if (std::find(Done.begin(), Done.end(), W.Unit) != Done.end()) continue;
      Done.push_back(W.Unit);
      bool Elab = false, Elab_All = false;
      for (const With_Clause &V : U.Withs)
        if (V.Unit == W.Unit) {
          Elab |= V.Elaborate;
          Elab_All |= V.Elaborate_All;
        }
      std::optional<std::string> Body = Find_Source(W.Unit + "%b", false);
      std::optional<std::string> Spec = Find_Source(W.Unit + "%s", false);
      const std::string Kind = Body && !Spec ? "%b" : "%s";
      A << (W.Limited ? "Y " : "W ") << W.Unit << Kind;
      const std::optional<std::string> &Src = Body ? Body : Spec;
      if (Src) {
        const Types::Nat Index = Fname::UF::Get_Unit_Index(Namet::Name_Find(W.Unit + (Body ? "%b" : "%s")));
        A << ' ' << Simple(*Src) << ' ' << Without_Extension(Simple(*Src))
          << (Index > 0 ? "~" + std::to_string(Index) : std::string()) << ".ali";
      }
      if (Src && Elab) A << " E";
      if (Src && Elab_All) A << " EA";
      A << '\n';
    }
    for (const std::string &L : U.Linker_Options) A << "L " << Quoted_Option(L) << '\n';
  }
  for (int J : Order) {
    const Source_Read &S = Deps[static_cast<std::size_t>(J)];
    A << "D " << S.File << ' ' << Stamp_Of(S.Path) << ' ' << Hex8(Checksum_Of(S.Path));
    if (!S.Unit_Field.empty()) A << ' ' << S.Unit_Field;
    A << '\n';
  }
  // Cross-reference sections, by file of declaration: every entity of the
  // compiled sources, and those of other units that they reference.
  std::vector<bool> Own(Deps.size(), false);
  for (std::size_t J = 0; J < Deps.size(); ++J) {
    const std::string &F = Deps[J].Unit_Field;
    Own[J] = F.find('%') == std::string::npos;
    for (const Unit_Summary &U : T.Units)
      if (F == U.Name + (U.Is_Body ? "%b" : "%s")) Own[J] = true;
  }
  for (int J : Order) {
    bool Header = false;
    for (const Xref_Entity &X : T.Xrefs) {
      if (X.File_Index != J) continue;
      if (!Own[static_cast<std::size_t>(J)] && X.Refs.empty()) continue;
      if (!Header) {
        A << "X " << Number[static_cast<std::size_t>(J)] << ' ' << Deps[static_cast<std::size_t>(J)].File << '\n';
        Header = true;
      }
      A << X.Line << X.Kind << X.Column << (X.Global ? '*' : ' ') << X.Name;
      int Current = J;
      for (const Xref_Entity::Ref &R : X.Refs) {
        A << ' ';
        if (R.File_Index != Current) {
          A << Number[static_cast<std::size_t>(R.File_Index)] << '|';
          Current = R.File_Index;
        }
        A << R.Line << R.Type << R.Column;
      }
      A << '\n';
    }
  }
  return A.str();
}

// The library information of a compiled bound main program.
std::string Ali_Text_For_Bound(const Options &O, const std::string &Unit, const std::string &File,
                               const std::string &Path) {
  std::ostringstream A;
  A << "V \"ZORV Lib v7\"\n";
  std::vector<std::string> Switches;
  for (const std::string &S : O.Recorded) Normalize(S, Switches);
  for (const std::string &S : Switches) A << "A " << S << '\n';
  A << "P\nRN\n";
  const std::string Sum = Hex8(Checksum_Of(Path));
  A << "U " << Unit << "%b " << File << ' ' << Sum << " NE PK\n";
  A << "D " << File << ' ' << Stamp_Of(Path) << ' ' << Sum << ' ' << Unit << "%b\n";
  return A.str();
}

int Link(const Options &O) {
  std::vector<std::string> Argv{C_Compiler()};
  for (const std::string &A : O.Link_Args) {
    if (A == "-static-libruz" || A == "-shared-libruz" || A.rfind("-zorv", 0) == 0 ||
        A.rfind("--RTS=", 0) == 0)
      continue;
    Argv.push_back(A);
  }
  const Os::Run_Result R = Run_C_Compiler(Argv);
  if (!R.Start) {
    Report("cannot run the linker " + Argv[0]);
    return 1;
  }
  return R.Wait.Status.Success() ? 0 : 1;
}

int Compile_Source(const Options &O, const std::string &Source) {
  if (!Os::Is_Regular_File(Source.c_str())) {
    Report(Source + ": No such file or directory");
    return 1;
  }
  // Output names.
  std::string Obj = O.Output;
  if (Obj.empty()) {
    std::string Base = Without_Extension(Simple(Source));
    if (O.Unit_Index > 0) Base += "~" + std::to_string(O.Unit_Index);
    Obj = Base + ".o";
  }
  const std::string Ali = Without_Extension(Obj) + ".ali";
  const bool Write_Output = !O.Syntax_Only;
  if (Write_Output) {
    // A stale pair must never pass for the result of this run.
    Os::Delete_File(Ali);
    if (!O.Semantics_Only) Os::Delete_File(Obj);
  }
  if (O.Syntax_Only && !O.Semantics_Only) {
    // Syntax only: the tokens and the structure of the units.
    std::string Text;
    if (!Os::Read_Whole_File(Source, Text)) {
      Report(Source + ": cannot read file");
      return 1;
    }
    std::vector<Lex_Error> Errors;
    const std::vector<Token> Tokens = Tokenize(Text, Errors);
    Find_Units(Tokens, Errors);
    for (const Lex_Error &E : Errors) Report_At(Source, E.Line, E.Column, E.Message);
    return Errors.empty() ? 0 : 1;
  }
  if (!Set_Up_Lookup(O, Source)) return 1;
  Source_Lookup Lookup;
  Lookup.Find = Find_Source;
  int Errors = 0;
  const Translation T =
      Translate(Source, O.Unit_Index, Lookup, O.Predefined, O.Semantics_Only || O.Syntax_Only, Errors,
                Config_Settings);
  if (!T.Ok || Errors > 0) return 1;
  if (!Write_Output) return 0;
  std::string Obj_Temp;
  if (!O.Semantics_Only) {
    const std::string C_File = Write_Temporary(T.C_Text);
    if (C_File.empty()) return Write_Failure_Status;
    Obj_Temp = New_Temporary();
    if (Obj_Temp.empty()) {
      Remove_Temporary(C_File);
      return Write_Failure_Status;
    }
    std::vector<std::string> Argv{C_Compiler(), "-c", "-w", "-fwrapv", "-fno-strict-aliasing"};
    for (const std::string &S : O.CC_Switches) Argv.push_back(S);
    Argv.insert(Argv.end(), {"-x", "c", C_File, "-o", Obj_Temp});
    const Os::Run_Result R = Run_C_Compiler(Argv);
    Remove_Temporary(C_File);
    if (!R.Start || !R.Wait.Status.Success()) {
      Report(R.Start ? "code generation failed for " + Source
                     : "cannot run the C compiler " + Argv[0]);
      Remove_Temporary(Obj_Temp);
      return 1;
    }
  }
  // Every file written is first read back with the toolset's reader, in
  // both of its modes.
  const std::string Text = Ali_Text(O, T, O.Semantics_Only);
  for (const bool Xref : {false, true}) {
    Ali::Initialize_ALI();
    if (Ali::Scan_ALI(Namet::Name_Find(Ali), Text, false, true, Xref) == Ali::No_ALI_Id) {
      Report("internal error: the library information written for " + Source + " does not read back");
      Remove_Temporary(Obj_Temp);
      return 3;
    }
  }
  Halt_If_Asked(Source, Ali, Text, Obj, Obj_Temp);
  return Write_Outputs(Ali, Text, Obj_Temp, Obj);
}

int Write_Outputs(const std::string &Ali, const std::string &Ali_Text, const std::string &Obj_Temp,
                  const std::string &Obj) {
  // The object is copied from what the C compiler wrote, so that it is
  // written as every output is; both are complete (closed, not yet in
  // place) before either is put in place, the library information file
  // last, so that a process killed in between leaves no library
  // information file without its object.
  const bool Has_Object = !Obj_Temp.empty();
  Os::Output_File Obj_Out, Ali_Out;
  if (Has_Object) {
    std::string Object;
    const bool Read = Os::Read_Whole_File(Obj_Temp, Object);
    Remove_Temporary(Obj_Temp);
    if (!Read) {
      Report("cannot read the object the C compiler wrote for " + Obj);
      return 1;
    }
    if (!Open_Output(Obj_Out, Obj)) return Write_Failure_Status;
    if (!Obj_Out.Write(Object) || !Obj_Out.Close()) return Output_Failed(Obj_Out);
  }
  if (!Open_Output(Ali_Out, Ali)) return Write_Failure_Status;
  if (!Ali_Out.Write(Ali_Text) || !Ali_Out.Close()) return Output_Failed(Ali_Out);
  {
    // Either both are in place, or neither.
    const Os::Ending_Signals_Held Held;
    if (Has_Object && !Obj_Out.Commit()) return Output_Failed(Obj_Out);
    if (!Ali_Out.Commit()) {
      if (Has_Object) Os::Delete_File(Obj);
      return Output_Failed(Ali_Out);
    }
  }
  // The object must not be older than its library information file.
  if (Has_Object) (void)Os::Set_File_Times_To_Now(Obj);
  return 0;
}

} // namespace Ruz
