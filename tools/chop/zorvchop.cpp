#include "tools/chop/zorvchop.hpp"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <utility>

#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/os_time.hpp"
#include "os/output_file.hpp"
#include "os/process.hpp"
#include "os/temp_files.hpp"
#include "paths/switch.hpp"
#include "paths/tempdir.hpp"

namespace Zorvchop {

namespace {

using Types::EOF_Char;

// Writes Text and a line end on the current output, blanks kept. A text
// longer than the line buffer holds goes out in pieces; a shorter one, with
// its line end, in one write.
void Put_Line(std::string_view Text) {
  constexpr std::size_t Piece = Output::Buffer_Max / 2;
  for (std::size_t J = 0; J < Text.size(); J += Piece) {
    if (J > 0)
      Output::Flush_Buffer();
    Output::Write_Str(Text.substr(J, Piece));
  }
  Output::Write_Eol_Keep_Blanks();
}

// The message of a file that cannot be created, with the system's cause
// when there is one.
std::string With_Cause(std::string Message, int Errno) {
  if (Errno != 0)
    Message.append(": ").append(Os::Cause_Text(Errno));
  return Message;
}

std::string Image(long long N) {
  return std::to_string(N);
}

// The identity of an existing file, to tell whether two names reach it.
using File_Identity = std::pair<dev_t, ino_t>;

std::optional<File_Identity> Identity_Of(const std::string &Name) {
  struct stat St;
  if (::stat(Name.c_str(), &St) != 0)
    return std::nullopt;
  return File_Identity{St.st_dev, St.st_ino};
}

// The identities of the inputs, taken at the first question.
std::set<File_Identity> Input_Identities;
bool Input_Identities_Known = false;

// Whether Name reaches the same file as one of the inputs.
bool Is_Input_File(const std::string &Name) {
  if (!Input_Identities_Known) {
    for (File_Num J = 1; J <= File.Last(); ++J)
      if (std::optional<File_Identity> Id = Identity_Of(File[J].Name))
        Input_Identities.insert(*Id);
    Input_Identities_Known = true;
  }
  const std::optional<File_Identity> Id = Identity_Of(Name);
  return Id && Input_Identities.contains(*Id);
}

// Sets the modification time of the named file to Stamp, to the
// nanosecond (its access time is kept).
void Set_Modification_Time(const std::string &Name, const Input_Stamp &Stamp) {
  if (!Stamp.Valid)
    return;
  (void)Os::Set_File_Modification_Time(
      Name, Os::Precise_Time{static_cast<Os::OS_Time>(Stamp.Time.tv_sec),
                             static_cast<std::int32_t>(Stamp.Time.tv_nsec)});
}


bool Is_Digit(char C) {
  return C >= '0' && C <= '9';
}

// The decimal number that makes up the whole of Token, in the range of
// line numbers and offsets.
std::optional<Types::Nat> Number_Of(std::string_view Token) {
  if (Token.empty())
    return std::nullopt;
  long long Value = 0;
  for (char C : Token) {
    if (!Is_Digit(C))
      return std::nullopt;
    Value = Value * 10 + (C - '0');
    if (Value > INT_MAX)
      return std::nullopt;
  }
  return static_cast<Types::Nat>(Value);
}

bool Is_Separator(char C) {
  return C == ' ' || C == ',';
}

// A word holds wildcard characters that the expansion of file arguments
// understands.
bool Has_Wildcards(const std::string &Arg) {
  return Arg.find_first_of("*?[") != std::string::npos;
}

// The names a file argument stands for: itself when it names a file or
// holds no wildcard, else its matches in order (itself when none match).
std::vector<std::string> Expand_File_Argument(const std::string &Arg) {
  if (!Has_Wildcards(Arg) || Os::File_Exists(Arg.c_str()))
    return {Arg};
  std::vector<std::string> Names;
  glob_t G;
  if (::glob(Arg.c_str(), 0, nullptr, &G) == 0) {
    for (std::size_t J = 0; J < G.gl_pathc; ++J)
      Names.emplace_back(G.gl_pathv[J]);
  }
  ::globfree(&G);
  if (Names.empty())
    Names.push_back(Arg);
  return Names;
}

} // namespace

// ===========================================================================
// Command line and run

void Initialize() {
  Config_File_Name = "zorv.adc";
  Ruz = "ruz";
  Ruz_Set = false;
  Zorv_Cmd.reset();
  Zorv_Args = {"-c", "-x", "ada", "-zorvs", "-zorvu"};
  BOM_Length = 0;
  File.Init();
  Directory.clear();
  Compilation_Mode = false;
  Overwrite_Files = false;
  Preserve_Mode = false;
  Quiet_Mode = false;
  Source_References = false;
  Verbose_Mode = false;
  Exit_On_Error = false;
  Write_zorv_adc = false;
  Unit.Init();
  Sorted_Units.Init();
  Warning_Count = 0;
  Exit_Status = 0;
  Input_Identities.clear();
  Input_Identities_Known = false;
}

void Usage() {
  using Output::Write_Line;
  Write_Line("Usage: zorvchop [-c] [-h] [-k#] [-r] [-p] [-q] [-v] [-w] [-x] [--RUZ=xx] file "
             "[file ...] [dir]");
  Output::Write_Eol();
  Switch::Display_Usage_Version_And_Help();
  Write_Line("  -c       compilation mode, configuration pragmas follow RM rules");
  Write_Line("  -zorvxxx passes the -zorvxxx switch to zorv parser");
  Write_Line("  -h       help: output this usage information");
  Write_Line("  -k#      krunch file names of generated files to no more than # characters");
  Write_Line("  -k       krunch file names of generated files to no more than 8 characters");
  Write_Line("  -p       preserve time stamp, output files will have same stamp as input");
  Write_Line("  -q       quiet mode, no output of generated file names");
  Write_Line("  -r       generate Source_Reference pragmas referencing original source file");
  Write_Line("  -v       verbose mode, output version and generated commands");
  Write_Line("  -w       overwrite existing filenames");
  Write_Line("  -x       exit on error");
  Write_Line("  --RUZ=xx specify the path of the zorv parser to be used");
  Output::Write_Eol();
  Write_Line("  file...  list of source files to be chopped");
  Write_Line("  dir      directory location for split files (default = current directory)");
}

void Check_Version_And_Help(std::string_view Tool_Name, std::string_view Initial_Year,
                            std::string_view Version_String) {
  Switch::Check_Version_And_Help_G(Usage, Tool_Name, Initial_Year, Version_String);
}

void Error_Msg(std::string_view Message, bool Warning) {
  Output::Set_Standard_Error();
  Put_Line(Message);
  Output::Set_Standard_Output();
  if (!Warning) {
    Exit_Status = 1;
    if (Exit_On_Error)
      throw Types::Terminate_Program();
  }
}

void Warning_Msg(std::string_view Message) {
  ++Warning_Count;
  Output::Set_Standard_Error();
  Put_Line(std::string("warning: ").append(Message));
  Output::Set_Standard_Output();
}

bool Scan_Arguments() {
  bool Kset = false;
  bool Switches_Ended = false;
  std::vector<std::string> Files;

  for (int Arg_Num = 1; Arg_Num <= Os::Argument_Count(); ++Arg_Num) {
    const std::string &Arg = Os::Argument(Arg_Num);

    if (Switches_Ended || Arg.size() < 2 || Arg[0] != '-') {
      for (std::string &Name : Expand_File_Argument(Arg))
        Files.push_back(std::move(Name));
      continue;
    }
    if (Arg == "--") {
      Switches_Ended = true;
      continue;
    }
    if (Arg.starts_with("--RUZ")) {
      if (Arg == "--RUZ" || Arg == "--RUZ=") {
        Error_Msg("-k switch requires numeric parameter");
        return false;
      }
      if (Arg[5] == '=') {
        Ruz = Arg.substr(6);
        Ruz_Set = true;
        continue;
      }
    }
    if (Arg[1] == '-') {
      Error_Msg("invalid switch " + Arg);
      return false;
    }

    // One-letter switches, possibly grouped; "-k" and "-zorv" take the rest
    // of the word.
    for (std::size_t J = 1; J < Arg.size(); ++J) {
      const char C = Arg[J];
      if (C == 'z' && Arg.compare(J, 4, "zorv") == 0) {
        Zorv_Args.push_back("-" + Arg.substr(J));
        break;
      }
      if (C == 'k') {
        std::string Count = Arg.substr(J + 1);
        if (!std::all_of(Count.begin(), Count.end(), Is_Digit)) {
          Error_Msg("-k# requires numeric parameter");
          return false;
        }
        if (Count.empty())
          Count = "8";
        Zorv_Args.push_back("-zorvk" + Count);
        Kset = true;
        break;
      }
      switch (C) {
      case 'c':
        Compilation_Mode = true;
        break;
      case 'h':
        Usage();
        throw Types::Terminate_Program();
      case 'p':
        Preserve_Mode = true;
        break;
      case 'q':
        Quiet_Mode = true;
        break;
      case 'r':
        Source_References = true;
        break;
      case 'v':
        Verbose_Mode = true;
        Output::Set_Standard_Output();
        Switch::Display_Version("ZORVCHOP", "1998", Zorvvsn::Zorv_Version_String());
        break;
      case 'w':
        Overwrite_Files = true;
        break;
      case 'x':
        Exit_On_Error = true;
        break;
      default:
        Error_Msg(std::string("invalid switch -") + C);
        return false;
      }
    }
  }

  if (!Kset && Maximum_File_Name_Length > 0) {
    std::string Limit = Maximum_File_Name_Length_String;
    if (!Limit.empty() && Limit[0] == ' ')
      Limit.erase(0, 1);
    Zorv_Args.push_back("-zorvk" + Limit);
  }

  // The last of at least two file arguments may name the output directory.
  if (Files.size() >= 2 && Os::Is_Directory(Files.back().c_str())) {
    Directory = Files.back();
    Files.pop_back();
    if (Directory.back() != Os::Directory_Separator && Directory.back() != '/')
      Directory += Os::Directory_Separator;
  } else if (Files.empty()) {
    if (Os::Argument_Count() == 0) {
      Usage();
    } else {
      Output::Set_Standard_Error();
      Put_Line("try \"" + Os::Base_Name_Of(Os::Command_Name()) +
               " --help\" for more information.");
      Output::Set_Standard_Output();
    }
    return false;
  } else {
    Directory.clear();
  }

  for (std::string &Name : Files)
    File.Append(File_Entry{std::move(Name), std::nullopt});

  for (File_Num J = 1; J <= File.Last(); ++J) {
    const std::string &Name = File[J].Name;
    Os::File_Attributes A;
    if (Os::Is_Directory(Name.c_str(), A)) {
      Error_Msg(Name + " is a directory, cannot be chopped");
      return false;
    }
    if (!Os::Is_Regular_File(Name.c_str(), A)) {
      Error_Msg(Name + " not found");
      return false;
    }
  }
  return true;
}

std::optional<std::string> Locate_Executable(std::string_view Program_Name,
                                             bool Look_For_Prefix) {
  const std::string Command = Os::Normalize_Pathname(Os::Command_Name());
  // 1-based positions, as the rule is stated; At converts.
  auto At = [&](Types::Int Pos1) { return Command[static_cast<std::size_t>(Pos1 - 1)]; };
  auto Slice = [&](Types::Int From, Types::Int To) {
    return From > To ? std::string()
                     : Command.substr(static_cast<std::size_t>(From - 1),
                                      static_cast<std::size_t>(To - From + 1));
  };
  const Types::Int First = 1;
  const Types::Int Last = static_cast<Types::Int>(Command.size());
  Types::Int Start_Of_Prefix = First;
  Types::Int Start_Of_Suffix = Last + 1;
  Types::Int End_Of_Prefix = First - 1;

  if (Look_For_Prefix) {
    for (Types::Int J = Last; J >= First; --J) {
      const char C = At(J);
      if (C == '/' || C == Os::Directory_Separator || C == ':') {
        Start_Of_Prefix = J + 1;
        break;
      }
    }
    for (Types::Int J = Start_Of_Prefix; J <= Last - 7; ++J) {
      if (Command.compare(static_cast<std::size_t>(J - 1), 8, "zorvchop") == 0) {
        End_Of_Prefix = J - 1;
        break;
      }
    }
  }
  if (End_Of_Prefix > First)
    Start_Of_Suffix = End_Of_Prefix + 9;

  const std::string Name = Slice(Start_Of_Prefix, End_Of_Prefix) + std::string(Program_Name) +
                           Slice(Start_Of_Suffix, Last);
  std::optional<std::string> Result = Os::Locate_Exec_On_Path(Name);
  if (!Result)
    Error_Msg(Name + ": installation problem, executable not found");
  return Result;
}

int Zorvchop() {
  Initialize();

  // The compiler driver of this installation is found first.
  {
    const std::string &Command = Os::Command_Name();
    const std::size_t Sep = Command.find_last_of(Os::Directory_Separator);
    if (Sep != std::string::npos) {
      const std::string Dir = Os::Normalize_Pathname(Command.substr(0, Sep + 1));
      Os::Setenv("PATH", Dir + Os::Path_Separator + Os::Getenv_Or_Empty("PATH"));
    }
  }

  Check_Version_And_Help("ZORVCHOP", "1998", Zorvvsn::Zorv_Version_String());

  try {
    if (!Scan_Arguments()) {
      Exit_Status = 1;
      return Exit_Status;
    }

    // The run goes to its end (no files written) when a step fails.
    bool Written = false;
    [&] {
      Zorv_Cmd = Locate_Executable(Ruz, !Ruz_Set);
      if (!Zorv_Cmd)
        return;

      for (File_Num J = 1; J <= File.Last(); ++J)
        if (!Parse_File(J))
          return;

      if (Unit.Last() == 0) {
        if (!Write_zorv_adc)
          Error_Msg("no compilation units found", true);
        return;
      }

      Sort_Units();

      if (Report_Duplicate_Units() && !Overwrite_Files)
        return;
      if (!Overwrite_Files && Files_Exist())
        return;
      if (Inputs_Overwritten())
        return;

      Written = true;
      for (File_Num J = 1; J <= File.Last(); ++J) {
        if (!Write_Chopped_Files(J)) {
          Exit_Status = 1;
          return;
        }
      }
      if (Warning_Count > 0)
        Error_Msg(Image(Warning_Count) + " warning(s)", true);
    }();

    if (!Written && !Write_zorv_adc)
      Error_Msg("no source files written", true);
  } catch (const Types::Terminate_Program &) {
  }
  return Exit_Status;
}

// ===========================================================================
// Unit listing and unit table

int Dup(int Fd) {
  return ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
}

int Dup2(int From, int To) {
  return ::dup2(From, To);
}

std::string Read_File(int FD, bool &Success) {
  const std::int64_t Length = Os::File_Length(FD);
  std::string Text(static_cast<std::size_t>(Length) + 1, EOF_Char);
  std::size_t Count = 0;
  while (Count < static_cast<std::size_t>(Length)) {
    const long Got = Os::Read(FD, Text.data() + Count, static_cast<std::size_t>(Length) - Count);
    if (Got <= 0)
      break;
    Count += static_cast<std::size_t>(Got);
  }
  Text.resize(Count + 1);
  Text[Count] = EOF_Char;
  Success = Count == static_cast<std::size_t>(Length);
  return Text;
}

void Parse_Token(std::string_view S, std::size_t &Ptr, std::size_t &Token_Start) {
  bool In_Quotes = false;
  while (Ptr < S.size() && Is_Separator(S[Ptr]))
    ++Ptr;
  Token_Start = Ptr;
  while (Ptr < S.size()) {
    const char C = S[Ptr];
    if (static_cast<unsigned char>(C) < ' ')
      break;
    if (!In_Quotes && Is_Separator(C))
      break;
    if (C == '"')
      In_Quotes = !In_Quotes;
    ++Ptr;
  }
}

void Parse_EOL(std::string_view S, std::size_t &Ptr) {
  while (Ptr < S.size() && S[Ptr] != '\r' && S[Ptr] != '\n' && S[Ptr] != EOF_Char)
    ++Ptr;
  if (Ptr >= S.size() || S[Ptr] == EOF_Char)
    return;
  const char First = S[Ptr];
  ++Ptr;
  if (Ptr < S.size() && (S[Ptr] == '\r' || S[Ptr] == '\n') && S[Ptr] != First)
    ++Ptr;
}

// Whether the relative file name Name names a file below the directory it
// is taken in: not absolute, no ".." component, and not a directory
// itself.
static bool Stays_Inside(std::string_view Name) {
  if (Name.front() == '/' || Name.back() == '/')
    return false;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t Slash = Name.find('/', Start);
    const std::string_view Part = Name.substr(Start, Slash - Start);
    if (Part == "..")
      return false;
    if (Slash == std::string_view::npos)
      return Part != ".";
    Start = Slash + 1;
  }
}

void Parse_Offset_Info(File_Num Num, std::string_view S) {
  // S is the listing followed by EOF; Ptr is a 0-based index into it.
  const std::string Input = File[Num].Name;
  const Unit_Num First = Unit.Last() + 1;
  Pragmas_Text Config_Pragmas;
  std::size_t Ptr = 0;
  // The loop stopped inside a line it had recognised.
  bool Incomplete = false;

  Os::File_Attributes Attr;
  const std::int64_t Input_Length = Os::File_Length(Input.c_str(), Attr);

  auto Match = [&](std::string_view Keyword) {
    while (Ptr < S.size() && Is_Separator(S[Ptr]))
      ++Ptr;
    if (S.size() - Ptr >= Keyword.size() && S.substr(Ptr, Keyword.size()) == Keyword) {
      Ptr += Keyword.size();
      return true;
    }
    return false;
  };
  auto Token = [&] {
    std::size_t Start;
    Parse_Token(S, Ptr, Start);
    return S.substr(Start, Ptr - Start);
  };
  auto Number = [&](Types::Nat &Result) {
    std::optional<Types::Nat> N = Number_Of(Token());
    if (N)
      Result = *N;
    return N.has_value();
  };

  for (;;) {
    Unit_Info E;
    E.Chop_File = Num;
    E.Length = 0;

    if (Match("Unit")) {
      Incomplete = true;
      (void)Token(); // the unit name is not kept
      if (Match("(body)"))
        E.Kind = Unit_Kind::Unit_Body;
      else if (Match("(spec)"))
        E.Kind = Unit_Kind::Unit_Spec;
      else
        break;
      if (!Match("line") || !Number(E.Start_Line))
        break;
      if (!Match("file offset") || !Number(E.Offset))
        break;
      E.SR_Present = Match("SR, ");
      if (!Match("file name"))
        break;
      // The file is written inside the directory the user named: an
      // absolute name, or one that climbs out of it, is no unit file name.
      const std::string_view Name = Token();
      if (Name.empty() || !Stays_Inside(Name))
        break;
      E.File_Name = Directory + std::string(Name);
      Parse_EOL(S, Ptr);

    } else if (Match("Configuration pragmas at")) {
      Incomplete = true;
      E.Kind = Unit_Kind::Config_Pragmas;
      E.File_Name = Config_File_Name;
      if (!Match("line") || !Number(E.Start_Line))
        break;
      if (!Match("file offset") || !Number(E.Offset))
        break;
      Parse_EOL(S, Ptr);

    } else if (Match("Source_Reference pragma for file ")) {
      Incomplete = true;
      const std::string_view Name = Token();
      if (Name.size() < 2 || Name.front() != '"' || Name.back() != '"')
        break;
      File[Num].SR_Name = std::string(Name.substr(1, Name.size() - 2));
      Parse_EOL(S, Ptr);
      Incomplete = false;
      continue;

    } else {
      break;
    }

    // An entry starts inside its input, after the entry before it.
    if (E.Offset >= Input_Length ||
        (Unit.Last() >= First && E.Offset <= Unit[Unit.Last()].Offset))
      break;
    Incomplete = false;

    Unit.Append(E);
    Unit_Num Last = Unit.Last();

    if (Last > First)
      Unit[Last - 1].Length = Unit[Last].Offset - Unit[Last - 1].Offset;

    if (!Compilation_Mode && Last > First && Unit[Last - 1].Kind == Unit_Kind::Config_Pragmas) {
      Unit_Info New_Entry = Unit[Last];
      New_Entry.Start_Line = Unit[Last - 1].Start_Line;
      New_Entry.Offset = Unit[Last - 1].Offset;
      Unit[Last - 1] = std::move(New_Entry);
      Unit.Decrement_Last();
    }

    if (Compilation_Mode && Last == First + 1 && Unit[First].Kind == Unit_Kind::Config_Pragmas) {
      Config_Pragmas = Get_Config_Pragmas(Unit[First].Chop_File, First);
      Unit[First] = std::move(Unit[Last]);
      Unit.Decrement_Last();
    }

    Last = Unit.Last();
    Unit[Last].Bufferg = Config_Pragmas;

    if (Compilation_Mode && Last > First && Unit[Last].Kind == Unit_Kind::Config_Pragmas)
      Unit.Decrement_Last();
  }

  while (Ptr < S.size() && Is_Separator(S[Ptr]))
    ++Ptr;
  if (Incomplete || Ptr + 1 != S.size()) {
    // The entries read so far are chopped; pragmas left at the end of the
    // table are written nowhere.
    if (Unit.Last() >= First && Unit[Unit.Last()].Kind == Unit_Kind::Config_Pragmas)
      Unit.Decrement_Last();
    Error_Msg(Input + ": error parsing offset info");
    return;
  }

  if (Unit.Last() == First && Unit[First].Kind == Unit_Kind::Config_Pragmas) {
    if (Compilation_Mode) {
      Write_Config_File(Num, First);
      Unit.Decrement_Last();
    } else {
      Unit.Decrement_Last();
      Error_Msg(Input + ": no units found (only pragmas)");
    }
  } else if (Unit.Last() > First && Unit[Unit.Last()].Kind == Unit_Kind::Config_Pragmas) {
    Unit.Decrement_Last();
  }
}

bool Parse_File(File_Num Num) {
  const std::string Name = File[Num].Name;
  int Save_Stdout = Dup(Os::Standout);
  int Offset_FD = Os::Invalid_FD;
  std::string Temp_File_Name;
  bool Redirected = false;
  int List_FD = Os::Invalid_FD;

  auto Restore_Stdout = [&] {
    if (!Redirected)
      return;
    Redirected = false;
    if (Save_Stdout == Os::Invalid_FD || Dup2(Save_Stdout, Os::Standout) == Os::Invalid_FD) {
      // Nothing more goes into the listing.
      ::close(Os::Standout);
      Error_Msg("zorvchop: cannot restore stdout");
    }
  };
  auto Clean_Up = [&] {
    Restore_Stdout();
    if (Save_Stdout != Os::Invalid_FD)
      Os::Close(Save_Stdout);
    Save_Stdout = Os::Invalid_FD;
    if (Offset_FD != Os::Invalid_FD)
      Os::Close(Offset_FD);
    Offset_FD = Os::Invalid_FD;
    if (List_FD != Os::Invalid_FD)
      Os::Close(List_FD);
    List_FD = Os::Invalid_FD;
    if (!Temp_File_Name.empty())
      Os::Delete_File(Temp_File_Name);
    Temp_File_Name.clear();
  };

  try {
    if (Verbose_Mode) {
      std::string Command = *Zorv_Cmd;
      for (const std::string &Arg : Zorv_Args)
        Command.append(" ").append(Arg);
      Command.append(" ").append(Name);
      Put_Line(Command);
    }

    const std::string &Temp_Dir = Tempdir::Temp_Dir();
    std::string Simple_Name;
    errno = 0;
    Offset_FD = Os::Create_Temp_File(Temp_Dir, Simple_Name);
    if (Offset_FD == Os::Invalid_FD) {
      Error_Msg(With_Cause("zorvchop: cannot create temporary file", errno));
      Clean_Up();
      return false;
    }
    // The name the file was made under, which its deletion must give again
    // for an ending signal to forget it.
    Temp_File_Name = Temp_Dir.empty()        ? Simple_Name
                     : Temp_Dir.back() == '/' ? Temp_Dir + Simple_Name
                                              : Temp_Dir + "/" + Simple_Name;

    if (Dup2(Offset_FD, Os::Standout) == Os::Invalid_FD) {
      Error_Msg("zorvchop: cannot redirect stdout to temporary file");
      Clean_Up();
      return false;
    }
    Redirected = true;

    std::vector<std::string> Argv;
    Argv.push_back(*Zorv_Cmd);
    Argv.insert(Argv.end(), Zorv_Args.begin(), Zorv_Args.end());
    Argv.push_back(Name);
    const Os::Run_Result Run = Os::Run_Process(*Zorv_Cmd, Argv);
    if (!Run.Start || Run.Wait.Pid == Os::Invalid_Pid || !Run.Wait.Status.Success()) {
      Restore_Stdout();
      Error_Msg(Name + ": parse errors detected");
      Error_Msg(Name + ": chop may not be successful");
    }
    Restore_Stdout();
    if (Save_Stdout != Os::Invalid_FD)
      Os::Close(Save_Stdout);
    Save_Stdout = Os::Invalid_FD;
    Os::Close(Offset_FD);
    Offset_FD = Os::Invalid_FD;

    List_FD = Os::Open_Read(Temp_File_Name, Os::Mode::Binary);
    if (List_FD == Os::Invalid_FD) {
      Error_Msg("zorvchop: cannot access offset info");
      Clean_Up();
      return false;
    }
    bool Read_OK;
    const std::string Listing = Read_File(List_FD, Read_OK);
    if (!Read_OK) {
      Error_Msg("zorvchop: error reading offset info");
      Clean_Up();
      return false;
    }
    Parse_Offset_Info(Num, Listing);
    Clean_Up();
    return true;
  } catch (const Types::Terminate_Program &) {
    Clean_Up();
    return false;
  }
}

Pragmas_Text Get_Config_Pragmas(File_Num Num, Unit_Num U) {
  const std::string &Name = File[Num].Name;
  const int FD = Os::Open_Read(Name, Os::Mode::Binary);
  if (FD == Os::Invalid_FD) {
    Error_Msg("cannot open " + Name);
    return nullptr;
  }
  bool Success;
  const std::string Text = Read_File(FD, Success);
  Os::Close(FD);
  const std::size_t Size = Text.size() - 1;
  const Unit_Info &E = Unit[U];
  const std::size_t Offset = std::min<std::size_t>(static_cast<std::size_t>(E.Offset), Size);
  const std::size_t Length = E.Length == 0 ? Size - Offset : static_cast<std::size_t>(E.Length);
  // Everything in front of the entry's end; a byte order mark is written
  // separately, at the head of each file.
  const std::size_t End = std::min(Size, Offset + Length);
  const std::size_t Start = std::min(static_cast<std::size_t>(BOM_Length_Of(Text)), End);
  return std::make_shared<const std::string>(Text.substr(Start, End - Start));
}

void Sort_Units() {
  const Unit_Num Count = Unit.Last();
  Sorted_Units.Set_Last(Count);
  for (Unit_Num J = 1; J <= Count; ++J)
    Sorted_Units[J] = J;
  auto Lt = [](Unit_Num A, Unit_Num B) {
    const Unit_Info &UA = Unit[A];
    const Unit_Info &UB = Unit[B];
    if (UA.File_Name != UB.File_Name)
      return UA.File_Name < UB.File_Name;
    if (UA.Chop_File != UB.Chop_File)
      return UA.Chop_File < UB.Chop_File;
    return UA.Offset < UB.Offset;
  };
  if (Count > 0)
    std::sort(&Sorted_Units[1], &Sorted_Units[1] + Count, Lt);
  for (Sunit_Num J = 1; J <= Count; ++J)
    Unit[Sorted_Units[J]].Sorted_Index = J;
}

bool Is_Duplicated(Sunit_Num P) {
  return P < Unit.Last() &&
         Unit[Sorted_Units[P]].File_Name == Unit[Sorted_Units[P + 1]].File_Name;
}

bool Report_Duplicate_Units() {
  bool Duplicates = false;
  const Sunit_Num Count = Unit.Last();
  for (Sunit_Num P = 1; P < Count; ++P) {
    if (!Is_Duplicated(P))
      continue;
    Duplicates = true;
    while (P + 1 < Count && Is_Duplicated(P + 1))
      ++P;
    const Unit_Info &D = Unit[Sorted_Units[P]];
    const Unit_Info &K = Unit[Sorted_Units[P + 1]];
    if (Overwrite_Files)
      Warning_Msg(D.File_Name + " is duplicated (all but last will be skipped)");
    else if (D.Chop_File == K.Chop_File)
      Error_Msg(D.File_Name + " is duplicated in " + File[D.Chop_File].Name);
    else
      Error_Msg(D.File_Name + " in " + File[D.Chop_File].Name + " is duplicated in " +
                File[K.Chop_File].Name);
  }
  if (Duplicates && !Overwrite_Files)
    Put_Line("use -w to overwrite files and keep last version");
  return Duplicates;
}

// ===========================================================================
// Writing the chopped files

bool Files_Exist() {
  bool Exists = false;
  for (Sunit_Num P = 1; P <= Unit.Last(); ++P) {
    if (Is_Duplicated(P))
      continue;
    const std::string &Name = Unit[Sorted_Units[P]].File_Name;
    if (Os::Is_Writable_File(Name.c_str())) {
      Error_Msg(Name + " already exists, use -w to overwrite");
      Exists = true;
    }
  }
  return Exists;
}

bool Inputs_Overwritten() {
  bool Found = false;
  for (Sunit_Num P = 1; P <= Unit.Last(); ++P) {
    if (Is_Duplicated(P))
      continue;
    const std::string &Name = Unit[Sorted_Units[P]].File_Name;
    if (Is_Input_File(Name)) {
      Error_Msg(Name + " is an input file, cannot be overwritten");
      Found = true;
    }
  }
  return Found;
}

int BOM_Length_Of(std::string_view T) {
  auto Starts = [&](std::string_view Mark) { return T.starts_with(Mark); };
  using namespace std::string_view_literals;
  if (Starts("\x00\x00\xFE\xFF"sv) || Starts("\xFF\xFE\x00\x00"sv))
    return 4;
  if (Starts("\xEF\xBB\xBF"sv))
    return 3;
  if (Starts("\xFE\xFF"sv) || Starts("\xFF\xFE"sv))
    return 2;
  return 0;
}

EOL_String Get_EOL(std::string_view T, std::size_t Start) {
  EOL_String Result;
  std::size_t Ptr = Start;
  while (Ptr < T.size() && T[Ptr] != '\r' && T[Ptr] != '\n' && T[Ptr] != EOF_Char)
    ++Ptr;
  if (Ptr >= T.size() || T[Ptr] == EOF_Char)
    return Result;
  Result.Str[0] = T[Ptr];
  Result.Len = 1;
  if (T[Ptr] == '\r' && Ptr + 1 < T.size() && T[Ptr + 1] == '\n') {
    Result.Str[1] = '\n';
    Result.Len = 2;
  }
  return Result;
}

std::string Source_Reference_Pragma(Line_Num Line, std::string_view File_Name) {
  std::string Digits = std::to_string(Line);
  if (Digits.size() < 6)
    Digits.insert(0, 6 - Digits.size(), '0');
  std::string Result = "pragma Source_Reference (" + Digits + ", \"";
  Result += File_Name;
  Result += "\");";
  return Result;
}

bool Write_Source_Reference_Pragma(const Unit_Info &E, Line_Num Line, Os::Output_File &Out,
                                   const EOL_String &EOL, bool Success) {
  if (!Success || !Source_References || E.SR_Present)
    return Success;
  const File_Entry &Input = File[E.Chop_File];
  std::string Name;
  if (Input.SR_Name) {
    // Already the text of a string literal.
    Name = *Input.SR_Name;
  } else {
    for (char C : Input.Name) {
      Name += C;
      if (C == '"')
        Name += '"';
    }
  }
  const std::string Line_Text = Source_Reference_Pragma(Line, Name) + std::string(EOL.Text());
  return Out.Write(Line_Text);
}

bool Write_Unit(std::string_view T, Unit_Num U, const Input_Stamp &Stamp, bool Write_BOM) {
  const Unit_Info &E = Unit[U];
  const EOL_String EOL = Get_EOL(T, static_cast<std::size_t>(E.Offset));

  if (Is_Duplicated(E.Sorted_Index)) {
    Put_Line("   " + E.File_Name + " skipped");
    return Overwrite_Files;
  }

  // Without "-w" nothing of that name may exist, not even a dangling link:
  // the file is created new, so that one that appears meanwhile is never
  // written over, and removed again when the unit fails. With "-w" what
  // stood there stays as it was until the unit is written whole.
  Os::Output_File Out;
  if (!(Overwrite_Files ? Out.Open(E.File_Name) : Out.Open_New(E.File_Name))) {
    Error_Msg(With_Cause("cannot create " + E.File_Name, Out.Error()));
    return false;
  }

  const std::size_t Size = T.size() - 1; // the final EOF is not copied
  std::size_t Start = static_cast<std::size_t>(E.Offset);
  std::size_t Length = E.Length == 0 ? Size - Start : static_cast<std::size_t>(E.Length);
  const std::size_t Mark = Write_BOM ? static_cast<std::size_t>(BOM_Length) : 0;
  if (Start < Mark) {
    // The unit's bytes hold the mark that is written ahead of them.
    Length -= std::min(Length, Mark - Start);
    Start = Mark;
  }

  // Every piece goes out or the unit fails: the mark, the pragmas and the
  // unit's own bytes alike.
  bool Written = true;
  if (Mark > 0)
    Written = Out.Write(T.substr(0, Mark));
  if (Written && E.Bufferg) {
    Written = Write_Source_Reference_Pragma(E, 1, Out, EOL, Written);
    if (Written)
      Written = Out.Write(*E.Bufferg);
  }
  if (Written)
    Written = Write_Source_Reference_Pragma(E, E.Start_Line, Out, EOL, Written);
  if (Written)
    Written = Out.Write(T.substr(Start, Length));
  if (!Written || !Out.Commit()) {
    const int Cause = Out.Error();
    Out.Abandon();
    Error_Msg(Os::Write_Failure_Text(E.File_Name, Cause));
    return false;
  }

  if (!Quiet_Mode)
    Put_Line("   " + E.File_Name);
  if (Preserve_Mode)
    Set_Modification_Time(E.File_Name, Stamp);
  return true;
}

bool Write_Chopped_Files(File_Num Num) {
  const std::string Name = File[Num].Name;
  const int FD = Os::Open_Read(Name, Os::Mode::Binary);
  if (FD == Os::Invalid_FD) {
    Error_Msg("cannot open " + Name);
    return false;
  }
  struct stat St;
  Input_Stamp Stamp;
  if (::fstat(FD, &St) == 0) {
    Stamp.Valid = true;
    Stamp.Time = St.st_mtim;
  }
  bool Read_OK;
  const std::string Text = Read_File(FD, Read_OK);
  // The units must still lie inside the input as listed.
  for (Unit_Num U = 1; Read_OK && U <= Unit.Last(); ++U) {
    const Unit_Info &E = Unit[U];
    if (E.Chop_File == Num &&
        static_cast<std::size_t>(E.Offset) + static_cast<std::size_t>(E.Length) >= Text.size())
      Read_OK = false;
  }
  if (!Read_OK) {
    Os::Close(FD);
    Error_Msg("cannot read " + Name);
    return false;
  }

  if (!Quiet_Mode)
    Put_Line("splitting " + Name + " into:");

  BOM_Length = BOM_Length_Of(std::string_view(Text).substr(0, Text.size() - 1));

  bool Success = true;
  for (Unit_Num U = 1; U <= Unit.Last(); ++U) {
    if (Unit[U].Chop_File != Num)
      continue;
    Success = Write_Unit(Text, U, Stamp, BOM_Length > 0);
    if (!Success)
      break;
  }
  Os::Close(FD);
  return Success;
}

void Write_Config_File(File_Num Num, Unit_Num U) {
  Write_zorv_adc = true;
  const std::string &Input = File[Num].Name;

  if (Is_Input_File(Config_File_Name)) {
    Error_Msg(Config_File_Name + " is an input file, cannot be appended to");
    return;
  }

  // An existing file that may be read and written is appended to, anything
  // else is created; the progress line says which is attempted. The file
  // is taken under an exclusive lock, created under it when missing, so
  // that concurrent runs appending to it lose nothing; what follows an
  // end-of-file character in it is dropped, but only once the new text is
  // written: a failure leaves the file as it was.
  struct stat St;
  const bool Appending = ::stat(Config_File_Name.c_str(), &St) == 0 && !S_ISDIR(St.st_mode) &&
                         ::access(Config_File_Name.c_str(), R_OK | W_OK) == 0;
  // The line names what is attempted, before any failure to create it.
  if (!Quiet_Mode)
    Put_Line((Appending ? "appending configuration pragmas from "
                        : "writing configuration pragmas from ") +
             Input + " to " + Config_File_Name);

  // Read before the lock is taken, so that it is held only while the file
  // is written.
  const Pragmas_Text Pragmas = Get_Config_Pragmas(Num, U);

  // The old text is read under the lock as the file is opened: a file
  // that was there and could not be taken is one that could not be read.
  Os::Output_File Out;
  if (!Out.Open_Shared(Config_File_Name)) {
    Error_Msg(With_Cause((Appending ? "cannot read " : "cannot create ") + Config_File_Name,
                         Out.Error()));
    return;
  }
  const std::size_t End = Out.Old_Contents().find(EOF_Char);
  if (End != std::string::npos)
    Out.Keep_Old_Up_To(End);
  if ((Pragmas && !Out.Write(*Pragmas)) || !Out.Commit()) {
    const int Cause = Out.Error();
    Out.Abandon();
    Error_Msg(Os::Write_Failure_Text(Config_File_Name, Cause));
  }
}

} // namespace Zorvchop
