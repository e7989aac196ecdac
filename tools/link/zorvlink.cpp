#include "tools/link/zorvlink.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/types.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/file_identity.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "os/temp_files.hpp"
#include "os/temporary.hpp"
#include "paths/ali.hpp"
#include "scan/ali_util_checksum.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "paths/targparm.hpp"
#include "paths/tempdir.hpp"
#include "tools/link/indepsw.hpp"

namespace Zorvlink {

namespace {

using Osint::Exit_Code_Type;

// ---------------------------------------------------------------------------
// Target link parameters, fixed for this toolset.

constexpr std::size_t Link_Max = 8192;          // longest link command
constexpr bool Objlist_File_Supported = true;    // the linker reads object list files
constexpr const char *Object_List_Option = "-Wl,@";
constexpr const char *Run_Path_Option = "-Wl,-rpath,";
constexpr bool Separate_Run_Path_Options = false; // one option for every directory
constexpr const char *Shared_Libruz_Subdir = "lib64";
constexpr const char *Archive_Ext = ".a";
constexpr char Libruz_Default = 'T';             // the support library: T static, H shared
constexpr std::string_view Library_Version = "7";

constexpr std::string_view Begin_Info = "--  BEGIN Object file/option list";
constexpr std::string_view End_Info = "--  END Object file/option list   ";
constexpr std::size_t Entry_Prefix_Length = 8; // "   --   "

// ---------------------------------------------------------------------------
// Run state

using Strings = std::vector<std::string>;

std::string Ruz;
std::string Ruz_Path;
std::optional<std::string> Linker_Path;
bool Linker_Is_Ruz = false; // no "--LINK=": the compiler driver links
std::optional<std::string> Output_File_Name;
// The main's library information, when this run read it.
Ali::ALI_Id Main_ALI_Read = Ali::No_ALI_Id;
std::optional<std::string> Ali_File_Name;
std::string Base_Command_Name;
std::string Target_Debuggable_Suffix;
std::string Binder_Spec_Src_File, Binder_Body_Src_File, Binder_Ali_File, Binder_Obj_File;

const std::string Shared_Libruz = "-shared-libruz";
const std::string Static_Libruz = "-static-libruz";
const std::string Object_File_Option = Object_List_Option;
const bool Using_WUJ_Response_File =
    !Object_File_Option.empty() && Object_File_Option.back() == '@';

std::string Tname;                    // the response file, once made
Os::File_Descriptor Tname_FD = Os::Invalid_FD;

bool Standard_Ruz = true;
bool Compile_Bind_File = true;
bool Create_Map_File = false;
bool Object_List_File_Required = false;
bool Debug_Flag_Present = false;
bool Verbose_Mode = false;
bool Very_Verbose_Mode = false;

Strings Binder_Options_From_ALI;
Strings Binder_Options;
Strings Linker_Objects;
Strings Linker_Options;
Strings Ruz_Linker_Options;
Strings Response_File_Objects;
std::string Libpath;

// The position in Linker_Options of the executable's name (after "-o").
std::size_t Output_Name_Index = std::string::npos;

// The executable: the linker writes the file this output gives (a new
// file beside it, renamed over it once the link has succeeded, so that a
// running program keeps running and a failed link leaves an older
// executable alone; the file itself when it is a device or a FIFO).
Os::Output_File Executable;

// ---------------------------------------------------------------------------
// Messages

bool Starts_With(std::string_view S, std::string_view P) {
  return S.size() >= P.size() && S.substr(0, P.size()) == P;
}

bool Ends_With(std::string_view S, std::string_view P) {
  return S.size() >= P.size() && S.substr(S.size() - P.size()) == P;
}

// Text on the current output, in pieces that never fill the line buffer,
// so that a long command stays one line.
void Write_Long(std::string_view Text) {
  constexpr std::size_t Piece = Output::Buffer_Max / 2;
  for (std::size_t J = 0; J < Text.size(); J += Piece) {
    Output::Write_Str(Text.substr(J, Piece));
    if (J + Piece < Text.size())
      Output::Flush_Buffer();
  }
}

void Error_Msg(std::string_view Message) {
  Write_Long(Base_Command_Name);
  Output::Write_Str(": ");
  Write_Long(Message);
  Output::Write_Eol();
}

[[noreturn]] void Exit_With_Error(std::string_view Error) {
  if (Exit_With_Error_Hook != nullptr)
    Exit_With_Error_Hook(Error);
  Error_Msg(Error);
  Osint::Exit_Program(Exit_Code_Type::E_Fatal);
}

void Write_Header() {
  if (Verbose_Mode) {
    Output::Write_Eol();
    Switch::Display_Version("ZORVLINK", "1995", Zorvvsn::Zorv_Version_String());
  }
}

void Usage() {
  Output::Write_Str("Usage: ");
  Output::Write_Str(Base_Command_Name);
  Output::Write_Str(" switches mainprog.ali [non-Ada-objects] [linker-options]");
  Output::Write_Eol();
  Output::Write_Eol();
  Output::Write_Line("  mainprog.ali   the ALI file of the main program");
  Output::Write_Eol();
  Output::Write_Eol();
  Switch::Display_Usage_Version_And_Help();
  Output::Write_Line("  -f    Force object file list to be generated");
  Output::Write_Line("  -g    Compile binder source file with debug information");
  Output::Write_Line("  -n    Do not compile the binder source file");
  Output::Write_Line("  -P    Process files for use by Sarv");
  Output::Write_Line("  -R    Do not use a run_path_option");
  Output::Write_Line("  -v    Verbose mode");
  Output::Write_Line("  -v -v Very verbose mode");
  Output::Write_Eol();
  Output::Write_Line("  -o nam     Use 'nam' as the name of the executable");
  Output::Write_Line("  -b target  Compile the binder source to run on target");
  Output::Write_Line("  -Bdir      Load compiler executables from dir");
  if (Indepsw::Is_Supported(Indepsw::Switch_Kind::Map_File)) {
    Output::Write_Line("  -Mmap      Create map file map");
    Output::Write_Line("  -M         Create map file mainprog.map");
  }
  Output::Write_Line("  --RUZ=comp Use comp as the compiler");
  Output::Write_Line("  --LINK=nam Use 'nam' for the linking rather than 'ruz'");
  Output::Write_Eol();
  Output::Write_Line("  [non-Ada-objects]  list of non Ada object files");
  Output::Write_Line("  [linker-options]   other options for the linker");
}

void Write_Usage() {
  Write_Header();
  Usage();
}

void Delete(const std::string &Name) {
  (void)Os::Delete_File(Name);
}

bool Is_Regular_File(const std::string &Name) {
  Osint::File_Attributes Attr = Osint::Unknown_Attributes;
  return Osint::Is_Regular_File(Name.c_str(), &Attr);
}

// ---------------------------------------------------------------------------
// Switches

// The text after "--RUZ=": the compiler, then the switches for the compile
// of the bound body and for the end of the link.
void Process_Ruz_Switch(std::string_view Text) {
  const Strings Words = Split_Argument_String(Text);
  if (Words.empty())
    return;
  if (Words[0] != Ruz) {
    Ruz = Words[0];
    Standard_Ruz = false;
  }
  for (std::size_t J = 1; J < Words.size(); ++J) {
    const std::string &W = Words[J];
    if (Starts_With(W, "-g") &&
        (W.size() == 2 || (W[2] >= '0' && W[2] <= '3') || W.substr(2) == "coff"))
      Debug_Flag_Present = true;
    if (Starts_With(W, "-I") && W.size() > 2)
      Osint::Add_Src_Search_Dir(W.substr(2));
    if (Starts_With(W, "-l") || Starts_With(W, "-L"))
      Ruz_Linker_Options.push_back(W);
    else
      Binder_Options.push_back(W);
  }
}

void Process_Args() {
  Switch::Check_Version_And_Help<Usage>("ZORVLINK", "1996", Zorvvsn::Zorv_Version_String());

  const int Count = Os::Argument_Count();
  bool Skip_Next = false;
  for (int Next_Arg = 1; Next_Arg <= Count; ++Next_Arg) {
    const std::string Arg = Os::Argument(Next_Arg);
    if (Skip_Next) {
      Skip_Next = false;
      Linker_Options.push_back(Arg);
      continue;
    }
    if (!Arg.empty() && Arg[0] == '-') {
      if (Arg.size() > 4 && Arg.compare(1, 4, "zorv") == 0) {
        Exit_With_Error("invalid switch: \"" + Arg + "\" (zorv not needed here)");
      } else if (Arg == "-Xlinker") {
        Linker_Options.push_back(Arg);
        Skip_Next = true;
      } else if (Arg.size() >= 2 && Arg[1] == 'g') {
        Debug_Flag_Present = true;
        Linker_Options.push_back(Arg);
        Binder_Options.push_back(Arg);
      } else if (Arg.size() >= 3 && Arg[1] == 'M') {
        for (std::string &S : Indepsw::Convert(Indepsw::Switch_Kind::Map_File, Arg.substr(2)))
          Linker_Options.push_back(std::move(S));
      } else if (Arg.size() == 2) {
        switch (Arg[1]) {
        case 'b':
          Linker_Options.push_back(Arg);
          Binder_Options.push_back(Arg);
          if (Next_Arg == Count)
            Exit_With_Error("Missing argument for -b");
          ++Next_Arg;
          Linker_Options.push_back(Os::Argument(Next_Arg));
          Binder_Options.push_back(Os::Argument(Next_Arg));
          break;
        case 'f':
          if (!Objlist_File_Supported)
            Exit_With_Error("Object list file not supported on this target");
          Object_List_File_Required = true;
          break;
        case 'M':
          Create_Map_File = true;
          break;
        case 'n':
          Compile_Bind_File = false;
          break;
        case 'o':
          // An empty name is no name: the linker would be asked to write
          // a file without a name.
          if (Next_Arg == Count || Os::Argument(Next_Arg + 1).empty())
            Exit_With_Error("Missing argument for -o");
          ++Next_Arg;
          Output_File_Name = Osint::Executable_Name(Os::Argument(Next_Arg), true);
          break;
        case 'P':
          Opt::Sarv_Mode = true;
          break;
        case 'R':
          Opt::Run_Path_Option = false;
          break;
        case 'v':
          if (!Verbose_Mode) {
            Verbose_Mode = true;
          } else {
            Very_Verbose_Mode = true;
            Linker_Options.push_back(Arg);
            Binder_Options.push_back(Arg);
          }
          break;
        default:
          Linker_Options.push_back(Arg);
          break;
        }
      } else if (Arg.size() >= 2 && Arg[1] == 'B') {
        Linker_Options.push_back(Arg);
        Binder_Options.push_back(Arg);
      } else if (Arg.size() >= 7 && Starts_With(Arg, "--LINK=")) {
        if (Arg.size() == 7)
          Exit_With_Error("Missing argument for --LINK=");
        const std::string Program = Arg.substr(7);
        const std::optional<std::string> Found = Os::Locate_Exec_On_Path(Program);
        if (!Found)
          Exit_With_Error("Could not locate linker: " + Program);
        Linker_Path = *Found;
      } else if (Arg.size() >= 7 && Starts_With(Arg, "--RUZ=")) {
        Process_Ruz_Switch(std::string_view(Arg).substr(6));
      } else {
        Linker_Options.push_back(Arg);
      }
    } else {
      const std::string &Obj_Suffix = Osint::Target_Object_Suffix;
      if (Arg.size() > 4 && Ends_With(Arg, ".ali")) {
        if (Ali_File_Name)
          Exit_With_Error("cannot handle more than one ALI file");
        Ali_File_Name = Arg;
      } else if (Arg.size() > Obj_Suffix.size() && Ends_With(Arg, Obj_Suffix)) {
        Linker_Objects.push_back(Arg);
      } else if (Arg.size() > 2 && Ends_With(Arg, ".o")) {
        Linker_Objects.push_back(Arg);
      } else if (!Ali_File_Name && Is_Regular_File(Arg + ".ali")) {
        Ali_File_Name = Arg + ".ali";
      } else {
        Linker_Options.push_back(Arg);
      }
    }
  }

  Binder_Options.push_back("-zorvws");
  if (!Ali_File_Name && !Linker_Options.empty())
    Ali_File_Name = Linker_Options.front() + ".ali";
}

// ---------------------------------------------------------------------------
// The executable name

std::string_view Simple_Name_Of(std::string_view Name) {
  const std::size_t Slash = Name.rfind('/');
  return Slash == std::string_view::npos ? Name : Name.substr(Slash + 1);
}

// The files that the run must never write over: every source, library
// information file and object of the program (the main's library
// information file and, for every object of the bound program's list, the
// library information file beside it, with the sources those name), the
// objects of the link and the bound files.
//
// The executable's name is judged by what is there: only an existing file
// can be written over, and it is a file of the program when it is that
// file (its device and inode), reached by any name. Where nothing is there
// nothing is compared but the bound files, which the compile of the bound
// body makes later. The existing file is looked at once; a file of the
// program is asked for only where it can be the same file: one of the
// same simple name as the file the name leads to (a file of one link has
// no other name), every one when the file has several links. A source is
// named without its directory: it is looked for beside the library
// information file that names it and along the search paths, and, as the
// compilation may have found it anywhere, a file whose time and token
// checksum are those a library information file recorded for a source is
// that source. Each library information file is read once, the main's not
// again.
struct Output_Target {
  bool Known = false; // looked at
  std::optional<Os::File_Status> Status;
  std::string Resolved;     // the file the name leads to, absolute
  std::string Simple;       // its simple name
  std::string Stamp;        // its time as a library information file has it
  std::optional<Types::Word> Checksum; // once asked
  bool Checksum_Asked = false;
};
Output_Target Target;

// Directories a source of a library information file is also looked for in.
std::vector<std::string> Protected_Dirs;
// The places already asked, whatever named them.
std::unordered_set<std::string> Looked_At;

const Output_Target &Look_At_Output(const std::string &File_Name) {
  if (Target.Known)
    return Target;
  Target.Known = true;
  Target.Status = Os::Status_Of(File_Name, true);
  if (!Target.Status)
    return Target;
  Target.Resolved = Os::Descriptor_Named(File_Name) < 0 ? Os::Normalize_Pathname(File_Name)
                                                        : std::string();
  Target.Simple = std::string(Simple_Name_Of(Target.Resolved));
  const Types::Time_Stamp_Type T =
      Osint::OS_Time_To_Zorv_Time(static_cast<Os::OS_Time>(Target.Status->Modified));
  Target.Stamp.assign(T.Chars.begin(), T.Chars.end());
  return Target;
}

bool Is_Target(const std::string &Path) {
  return Target.Status && Looked_At.insert(Path).second &&
         Os::File_Id_Of(Path, true) == Target.Status->Id;
}

// Whether a file of the program at Path may be the existing target, to be
// asked for.
bool May_Be_Target(std::string_view Path) {
  if (!Target.Status)
    return false;
  if (Target.Status->Links > 1)
    return true;
  // The simple name first: most names differ from the file's by their end.
  const std::string_view Simple(Target.Simple);
  return Path.size() >= Simple.size() && Path.ends_with(Simple) &&
         Simple_Name_Of(Path) == Simple;
}

[[noreturn]] void Refuse_Output(const std::string &File_Name, std::string_view Kind,
                                std::string_view File) {
  Exit_With_Error("executable name \"" + File_Name + "\" matches " + std::string(Kind) +
                  " file name \"" + std::string(File) + "\"");
}

// A file of the program with a known name.
void Check_File(const std::string &File_Name, const std::string &Path, std::string_view Kind) {
  if (Path == File_Name || (May_Be_Target(Path) && Is_Target(Path)))
    Refuse_Output(File_Name, Kind, Path);
}

// A source that a library information file in Dir recorded, with its
// time stamp and checksum.
void Check_Source(const std::string &File_Name, std::string_view Name, std::string_view Stamp,
                  std::optional<Types::Word> Checksum, const std::string &Dir) {
  if (Name.empty())
    return;
  if (Name == File_Name)
    Refuse_Output(File_Name, "source", Name);
  if (!Target.Status || !S_ISREG(Target.Status->Mode))
    return;
  if (May_Be_Target(Name)) {
    const std::string Own(Name);
    if (Os::Is_Absolute_Path(Own)) {
      if (Is_Target(Own))
        Refuse_Output(File_Name, "source", Name);
    } else {
      if (Is_Target(Dir + Own))
        Refuse_Output(File_Name, "source", Name);
      for (const std::string &D : Protected_Dirs)
        if (Is_Target(D + Own))
          Refuse_Output(File_Name, "source", Name);
    }
  }
  if (Checksum && Stamp == Target.Stamp) {
    if (!Target.Checksum_Asked) {
      Target.Checksum_Asked = true;
      Types::Word W = 0;
      try {
        if (Ali::Util::Scan_File_Checksum(Target.Resolved, W))
          Target.Checksum = W;
      } catch (const std::exception &) {
        // A file the scanner cannot read through is no source text.
      }
    }
    if (Target.Checksum && *Target.Checksum == *Checksum)
      Refuse_Output(File_Name, "source", Name);
  }
}

// The sources of the main's library information file, read before.
void Check_Sources_Of_ALI(const std::string &File_Name, Ali::ALI_Id Id, const std::string &Dir) {
  const Ali::ALIs_Record &A = Ali::ALIs[Id];
  auto Same_Name = [&](Types::File_Name_Type F) {
    return F != Types::No_File && Namet::Name_Spelling(F) == File_Name;
  };
  for (Ali::Unit_Id U = A.First_Unit; U != Ali::No_Unit_Id && U <= A.Last_Unit; ++U)
    for (Ali::With_Id W = Ali::Units[U].First_With;
         W != Ali::No_With_Id && W <= Ali::Units[U].Last_With; ++W) {
      if (Same_Name(Ali::Withs[W].Sfile))
        Refuse_Output(File_Name, "source", File_Name);
      if (Same_Name(Ali::Withs[W].Afile))
        Refuse_Output(File_Name, "library information", File_Name);
    }
  for (Ali::Sdep_Id D = A.First_Sdep; D != Ali::No_Sdep_Id && D <= A.Last_Sdep; ++D) {
    const Ali::Sdep_Record &R = Ali::Sdep[D];
    if (R.Sfile == Types::No_File)
      continue;
    Check_Source(File_Name, Namet::Name_Spelling(R.Sfile),
                 std::string_view(R.Stamp.Chars.data(), R.Stamp.Chars.size()), R.Checksum, Dir);
  }
}

// A withed unit's line: its name, then the file names of its source and of
// its library information file, compared by name (the unit's own files
// are reached through its object).
void Check_With_Names(const std::string &File_Name, std::string_view Rest) {
  std::string_view Words[3];
  std::size_t Count = 0;
  std::size_t Q = 0;
  while (Count < 3 && Q < Rest.size()) {
    while (Q < Rest.size() && Rest[Q] == ' ')
      ++Q;
    const std::size_t Start = Q;
    while (Q < Rest.size() && Rest[Q] != ' ')
      ++Q;
    if (Q > Start)
      Words[Count++] = Rest.substr(Start, Q - Start);
  }
  if (Count > 1 && Words[1] == File_Name)
    Refuse_Output(File_Name, "source", Words[1]);
  if (Count > 2 && Words[2] == File_Name)
    Refuse_Output(File_Name, "library information", Words[2]);
}

// The sources of a library information file's dependency lines, read from
// its text: a name (quoted when it holds a blank or a quote), a time stamp
// and a checksum. The names of its with lines are compared too, where the
// executable's name could be one (it has no directory).
void Check_Sources_Of_Text(const std::string &File_Name, std::string_view Text,
                           const std::string &Dir) {
  const bool Simple_Output = File_Name.find('/') == std::string::npos;
  bool In_Dependencies = false;
  std::string Unquoted;
  std::size_t P = 0;
  while (P < Text.size()) {
    const char First = Text[P];
    const std::size_t End = std::min(Text.find('\n', P), Text.size());
    std::string_view Line = Text.substr(P, End - P);
    P = End + 1;
    if (First != 'D' && First != 'W' && First != 'Y') {
      // The dependency lines come together; what follows them is not read.
      if (In_Dependencies)
        return;
      continue;
    }
    if (Line.size() < 3 || Line[1] != ' ')
      continue;
    if (!Line.empty() && Line.back() == '\r')
      Line.remove_suffix(1);
    if (First != 'D') {
      if (Simple_Output && Line.find(File_Name) != std::string_view::npos)
        Check_With_Names(File_Name, Line.substr(2));
      continue;
    }
    In_Dependencies = true;
    std::size_t Q = 2;
    while (Q < Line.size() && Line[Q] == ' ')
      ++Q;
    std::string_view Name;
    if (Q < Line.size() && Line[Q] == '"') {
      Unquoted.clear();
      for (++Q; Q < Line.size(); ++Q) {
        if (Line[Q] == '"') {
          if (Q + 1 < Line.size() && Line[Q + 1] == '"') {
            Unquoted += '"';
            ++Q;
            continue;
          }
          ++Q;
          break;
        }
        Unquoted += Line[Q];
      }
      Name = Unquoted;
    } else {
      const std::size_t Start = Q;
      Q = std::min(Line.find(' ', Q), Line.size());
      Name = Line.substr(Start, Q - Start);
    }
    while (Q < Line.size() && Line[Q] == ' ')
      ++Q;
    const std::string_view Stamp = Line.substr(Q, std::min<std::size_t>(14, Line.size() - Q));
    Q += Stamp.size();
    // The checksum is read only for a source of the time of the file there.
    std::optional<Types::Word> Checksum;
    if (Stamp == Target.Stamp) {
      while (Q < Line.size() && Line[Q] == ' ')
        ++Q;
      if (Q + 8 <= Line.size()) {
        Types::Word W = 0;
        bool Ok = true;
        for (std::size_t J = Q; J < Q + 8 && Ok; ++J) {
          const char H = Line[J];
          if (H >= '0' && H <= '9')
            W = W * 16 + static_cast<Types::Word>(H - '0');
          else if (H >= 'a' && H <= 'f')
            W = W * 16 + static_cast<Types::Word>(H - 'a' + 10);
          else
            Ok = false;
        }
        if (Ok)
          Checksum = W;
      }
    }
    Check_Source(File_Name, Name, Stamp, Checksum, Dir);
  }
}

// The main's library information file, by its identity (read before).
std::optional<Os::File_Id> Main_ALI_Id;

// Reads the library information file Lib (beside an object of the list)
// once and checks it and its sources; nothing for a file that is not one
// (a foreign object has none).
std::string ALI_Text;
void Check_ALI_Beside(const std::string &File_Name, const std::string &Lib) {
  if (Lib == File_Name)
    Refuse_Output(File_Name, "library information", Lib);
  const Os::File_Descriptor FD = Os::Open_Read(Lib);
  if (FD == Os::Invalid_FD)
    return;
  struct stat St;
  if (::fstat(FD, &St) != 0 || !S_ISREG(St.st_mode)) {
    Os::Close(FD);
    return;
  }
  const Os::File_Id Id{St.st_dev, St.st_ino};
  if (Target.Status && Id == Target.Status->Id) {
    Os::Close(FD);
    Refuse_Output(File_Name, "library information", Lib);
  }
  if (Main_ALI_Id && Id == *Main_ALI_Id) {
    Os::Close(FD);
    return;
  }
  ALI_Text.resize(static_cast<std::size_t>(St.st_size));
  const std::size_t Got = Os::Read_Fully(FD, ALI_Text.data(), ALI_Text.size());
  Os::Close(FD);
  ALI_Text.resize(Got);
  Check_Sources_Of_Text(File_Name, ALI_Text, Os::Dir_Name_Of(Lib));
}

// The library information file beside an object: the object's name with
// its last extension replaced.
std::string ALI_Of_Object(const std::string &Object) {
  const std::size_t Slash = Object.rfind('/');
  const std::size_t Dot = Object.rfind('.');
  const std::size_t Start = Slash == std::string::npos ? 0 : Slash + 1;
  if (Dot == std::string::npos || Dot <= Start)
    return std::string();
  return Object.substr(0, Dot) + ".ali";
}

// The bound files, which need not exist yet: by their names too.
void Check_Bound_Files(const std::string &File_Name) {
  const std::string Full = Os::Normalize_Pathname(File_Name, "", false);
  for (const std::string *B :
       {&Binder_Spec_Src_File, &Binder_Body_Src_File, &Binder_Ali_File, &Binder_Obj_File}) {
    if (B->empty())
      continue;
    if (*B == File_Name || Os::Normalize_Pathname(*B, "", false) == Full ||
        (May_Be_Target(*B) && Is_Target(*B)))
      Refuse_Output(File_Name, "bound program", *B);
  }
}

// Every file of the program is kept from the executable's name: the
// objects of the list (the whole closure of the main), the library
// information files beside them and the sources those name. Called with
// the objects read, before anything is written.
void Protect_Closure(const Strings &Objects) {
  if (!Output_File_Name)
    return;
  const std::string &File_Name = *Output_File_Name;
  Look_At_Output(File_Name);
  Check_Bound_Files(File_Name);
  // The names a library information file records have no directory: a
  // name with one that leads nowhere is none of the program's files.
  const bool Read_ALIs = Target.Status || File_Name.find('/') == std::string::npos;
  for (const std::string &O : Objects) {
    if (O.empty() || Starts_With(O, Object_File_Option))
      continue;
    Check_File(File_Name, O, "object");
    const std::string Lib = ALI_Of_Object(O);
    if (!Lib.empty() && Read_ALIs)
      Check_ALI_Beside(File_Name, Lib);
  }
}

// The main's library information file and its sources, when it was read.
void Check_Main_ALI(const std::string &File_Name) {
  Look_At_Output(File_Name);
  Check_File(File_Name, *Ali_File_Name, "library information");
  Main_ALI_Id = Os::File_Id_Of(*Ali_File_Name, true);
  if (Main_ALI_Read == Ali::No_ALI_Id)
    return;
  const Types::File_Name_Type Object = Ali::ALIs[Main_ALI_Read].Ofile_Full_Name;
  if (Object != Types::No_File)
    Check_File(File_Name, std::string(Namet::Name_Spelling(Object)), "object");
  Check_Sources_Of_ALI(File_Name, Main_ALI_Read, Os::Dir_Name_Of(*Ali_File_Name));
}

void Check_Existing_Executable(const std::string &File_Name) {
  std::string Canonical = File_Name;
  Osint::Canonical_Case_File_Name(Canonical);
  const Types::File_Name_Type Exec_File_Name = Namet::Name_Find(Canonical);
  for (Ali::Unit_Id U = Ali::First_Unit_Entry; U <= Ali::Units.Last(); ++U)
    if (Ali::Units[U].Sfile == Exec_File_Name)
      Exit_With_Error("executable name \"" + File_Name + "\" matches source file name \"" +
                      std::string(Namet::Name_Spelling(Ali::Units[U].Sfile)) + "\"");
  Check_Main_ALI(File_Name);
  // The old executable stays until the new one replaces it.
}

void Bad_File_Names_On_Windows() {
  std::string Fn = *Output_File_Name;
  for (char &C : Fn)
    C = Csets::Fold_Lower[static_cast<unsigned char>(C)];
  auto Check_File_Name = [&](std::string_view S) {
    if (Fn.size() < S.size())
      return;
    for (std::size_t J = 0; J + S.size() <= Fn.size(); ++J)
      if (std::string_view(Fn).substr(J, S.size()) == S) {
        Error_Msg("warning: executable file name \"" + *Output_File_Name +
                  "\" contains substring \"" + std::string(S) + "\"");
        Error_Msg("admin privileges may be required to run this file");
      }
  };
  if (Target_Debuggable_Suffix == ".exe")
    for (std::string_view S : {"install", "setup", "update", "patch"})
      Check_File_Name(S);
}

// ---------------------------------------------------------------------------
// Reading the object and option list

// The response file: a new file "ZORV-" and six characters in the current
// directory, never one that exists. It is removed when the run ends, also
// by a signal, unless the run deleted it before.
Os::File_Descriptor Create_Response_File(std::string &Name) {
  static const char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long Seed = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                       static_cast<unsigned long>(std::time(nullptr));
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    Name = "ZORV-";
    for (int J = 0; J < 6; ++J) {
      Seed = Seed * 6364136223846793005ul + 1442695040888963407ul;
      Name += Chars[(Seed >> 33) % (sizeof Chars - 1)];
    }
    const Os::Ending_Signals_Held Held;
    const Os::File_Descriptor FD = Os::Create_New_File(Name, 0600);
    if (FD != Os::Invalid_FD) {
      Os::Remove_On_Signal(Name, true);
      return FD;
    }
    if (errno != EEXIST)
      break;
  }
  Name.clear();
  return Os::Invalid_FD;
}

// The run-path option for the directory of a found shared run-time
// archive: the archive's directory and the directory of the shared
// compiler support library beside the "lib" directory that holds it.
void Extend_Run_Path(const std::string &P) {
  const std::string D = Os::Dir_Name_Of(P);
  std::optional<std::string> R;
  std::size_t K = P.rfind("ruz-lib");
  if (K != std::string::npos) {
    R = P.substr(0, K);
  } else {
    K = P.rfind("/lib/");
    if (K != std::string::npos)
      R = P.substr(0, K + 1) + Shared_Libruz_Subdir;
  }
  if (Separate_Run_Path_Options) {
    Linker_Options.push_back(Run_Path_Option + D);
    if (R)
      Linker_Options.push_back(Run_Path_Option + *R);
    return;
  }
  const std::string_view Option = Run_Path_Option;
  for (std::size_t J = Linker_Options.size(); J > 0; --J) {
    std::string &E = Linker_Options[J - 1];
    if (E.size() > Option.size() && Starts_With(E, Option)) {
      E += Os::Path_Separator + D;
      if (R)
        E += Os::Path_Separator + *R;
      return;
    }
  }
  std::string E = Run_Path_Option + D;
  if (R)
    E += Os::Path_Separator + *R;
  Linker_Options.push_back(std::move(E));
}

class Binder_File_Reader {
public:
  explicit Binder_File_Reader(std::FILE *F) : Fd(F) {}
  ~Binder_File_Reader() {
    std::free(Buffer);
    std::fclose(Fd);
  }
  Binder_File_Reader(const Binder_File_Reader &) = delete;
  Binder_File_Reader &operator=(const Binder_File_Reader &) = delete;

  // The current line, without its line terminator: the text before the
  // first line feed or carriage return. A line is never split, whatever
  // its length.
  std::string Next_Line;

  void Get_Next_Line() {
    const ssize_t N = ::getline(&Buffer, &Capacity, Fd);
    if (N < 0)
      Exit_With_Error("Error reading binder output");
    std::string_view L(Buffer, static_cast<std::size_t>(N));
    const std::size_t End = L.find_first_of("\n\r");
    Next_Line.assign(L.substr(0, End));
  }

  void Store_File_Context() {
    RB_Next_Line = Next_Line;
    RB_File_Pos = std::ftell(Fd);
    if (RB_File_Pos == -1)
      Exit_With_Error("Error getting file position");
  }

  void Rollback_File_Context() {
    Next_Line = RB_Next_Line;
    if (std::fseek(Fd, RB_File_Pos, SEEK_SET) != 0)
      Exit_With_Error("Error setting file position");
  }

private:
  std::FILE *Fd;
  char *Buffer = nullptr;
  std::size_t Capacity = 0;
  std::string RB_Next_Line;
  long RB_File_Pos = 0;
};

std::string_view Without_Prefix(std::string_view Line) {
  return Line.size() <= Entry_Prefix_Length ? std::string_view() : Line.substr(Entry_Prefix_Length);
}

void Write_RF(Os::File_Descriptor FD, std::string_view S) {
  const std::string Line =
      Using_WUJ_Response_File ? Response_File_Line(S) : std::string(S) + '\n';
  errno = 0;
  if (Os::Write(FD, Line.data(), Line.size()) == Line.size())
    return;
  const int Error = errno;
  if (Error == 0 || Os::Is_Disk_Full(Error))
    Exit_With_Error("Error generating response file: disk full");
  Exit_With_Error("Error generating response file: " + Os::Write_Failure_Text(Tname, Error));
}

// The run-time library options of the list: the static archive's full path
// in place of the option, or the option with the run path of the shared
// library.
void Process_Run_Time_Library(const std::string &T, bool ZORV_Static, bool ZORV_Shared) {
  const std::size_t Last = Ends_With(T, Library_Version) ? T.size() - 2 : T.size();
  const std::string Archive = "lib" + T.substr(2, Last - 2) + Archive_Ext;
  std::optional<std::string> Found;
  if (!Libpath.empty())
    Found = Os::Locate_Regular_File(Archive, Libpath);
  if (!Found) {
    Linker_Options.push_back(T);
    return;
  }
  const std::string Path = Os::Normalize_Pathname(*Found, "", false);
  if (ZORV_Static) {
    Linker_Options.push_back(Path);
  } else if (ZORV_Shared) {
    if (Opt::Run_Path_Option && std::string_view(Run_Path_Option) != "")
      Extend_Run_Path(Path);
    Linker_Options.push_back(T);
  } else {
    // Neither linkage named by the list: the option goes on as it is.
    Linker_Options.push_back(T);
  }
}

} // namespace

void Process_Binder_File(const std::string &Name) {
  std::FILE *F = std::fopen(Name.c_str(), "r");
  if (F == nullptr)
    Exit_With_Error("Failed to open binder output");
  Binder_File_Reader R(F);

  std::size_t Link_Bytes = 0;
  std::size_t Objs_Begin = 0; // 1-based positions in Linker_Objects, 0: none
  std::size_t Objs_End = 0;
  bool ZORV_Static = false;
  bool ZORV_Shared = false;
  bool Xlinker_Was_Previous = false;

  do
    R.Get_Next_Line();
  while (R.Next_Line != Begin_Info);

  // The objects, up to the first entry that begins with "-".
  bool Options_Present = false;
  for (;;) {
    R.Get_Next_Line();
    if (R.Next_Line == End_Info)
      break;
    const std::string Text(Without_Prefix(R.Next_Line));
    if (!Text.empty() && Text[0] == '-') {
      R.Next_Line = Text;
      Options_Present = true;
      break;
    }
    if (Text.empty())
      continue;
    Linker_Objects.push_back(Text);
    if (Objs_Begin == 0)
      Objs_Begin = Linker_Objects.size();
    Link_Bytes += Text.size() + 1;
  }
  Objs_End = Linker_Objects.size();
  Protect_Closure(Linker_Objects);

  if (Options_Present) {
    R.Store_File_Context();
    while (R.Next_Line != End_Info) {
      Link_Bytes += R.Next_Line.size() + 1;
      R.Get_Next_Line();
    }
    R.Rollback_File_Context();
  }

  if ((Object_List_File_Required || (Objlist_File_Supported && Link_Bytes > Link_Max)) &&
      Objs_Begin != 0) {
    Tname_FD = Create_Response_File(Tname);
    if (Tname_FD == Os::Invalid_FD)
      Exit_With_Error("Error generating response file: cannot create file: " +
                      Os::Cause_Text(errno));
    for (std::size_t J = Objs_Begin; J <= Objs_End; ++J) {
      Write_RF(Tname_FD, Linker_Objects[J - 1]);
      Response_File_Objects.push_back(Linker_Objects[J - 1]);
    }
    Os::Close(Tname_FD);
    Linker_Objects[Objs_Begin - 1] = Object_File_Option + Tname;
    Linker_Objects.erase(Linker_Objects.begin() + static_cast<std::ptrdiff_t>(Objs_Begin),
                         Linker_Objects.begin() + static_cast<std::ptrdiff_t>(Objs_End));
  }

  if (Options_Present) {
    const std::string Shared_Zorv = Osint::Shared_Lib("zorv");
    const std::string Shared_Crelm = Osint::Shared_Lib("crelm");
    for (;;) {
      const std::string T = R.Next_Line;
      if (Xlinker_Was_Previous || T == "-Xlinker") {
        Linker_Options.push_back(T);
      } else if (T == "-static") {
        ZORV_Static = true;
      } else if (T == "-shared") {
        ZORV_Shared = true;
      } else if (T.size() >= 4 && Starts_With(T, "-L")) {
        if (Libpath.size() > 1)
          Libpath += Os::Path_Separator;
        Libpath += T.substr(2);
        Linker_Options.push_back(T);
      } else if (T == "-lcrelm" || T == "-lzorv" || Starts_With(T, Shared_Crelm) ||
                 Starts_With(T, Shared_Zorv)) {
        Process_Run_Time_Library(T, ZORV_Static, ZORV_Shared);
      } else {
        Linker_Options.push_back(T);
      }
      Xlinker_Was_Previous = T == "-Xlinker";
      R.Get_Next_Line();
      if (R.Next_Line == End_Info)
        break;
      R.Next_Line = std::string(Without_Prefix(R.Next_Line));
    }
  }

  if (ZORV_Shared)
    Linker_Options.push_back(Shared_Libruz);
}

namespace {

// ---------------------------------------------------------------------------
// The steps of the run

void Extend_Path() {
  const std::string &Command = Os::Command_Name();
  const std::size_t Slash = Command.rfind(Os::Directory_Separator);
  if (Slash == std::string::npos)
    return;
  const std::string Dir = Os::Normalize_Pathname(Command.substr(0, Slash + 1));
  const std::string Old = Os::Getenv_Or_Empty("PATH");
  Os::Setenv("PATH", Old.empty() ? Dir : Dir + Os::Path_Separator + Old);
}

// The arguments of the main unit's compilation that the compile of the
// bound body needs: everything but the front-end switches, and the
// runtime selected by "--RTS=".
void Read_Main_ALI() {
  Ali::Initialize_ALI();
  const Types::File_Name_Type F = Namet::Name_Find(*Ali_File_Name);
  const bool Use_Arguments = Compile_Bind_File && Standard_Ruz;
  // Without -n the file must be read; with it, it is only read to know
  // which files the executable must not write over.
  const Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info(F, Use_Arguments);
  if (!Text)
    return;
  const Ali::ALI_Id Id = Ali::Scan_ALI(F, *Text, false, !Use_Arguments, false, "", "X", true, false);
  if (Id == Ali::No_ALI_Id)
    return;
  Main_ALI_Read = Id;
  if (!Use_Arguments) {
    // The units are not the program's arguments here: none of their
    // names reaches the source name check.
    Ali::Units.Set_Last(Ali::No_Unit_Id);
    return;
  }
  const Ali::Unit_Id U = Ali::ALIs[Id].First_Unit;
  if (U == Ali::No_Unit_Id)
    return;
  for (Ali::Arg_Id J = Ali::Units[U].First_Arg;
       J != Ali::No_Arg_Id && J <= Ali::Units[U].Last_Arg; ++J) {
    if (!Ali::Args[J])
      continue;
    const std::string &A = *Ali::Args[J];
    if (!Switch::Is_Front_End_Switch(A)) {
      Binder_Options_From_ALI.push_back(A);
      if (A.size() == 5 && A.compare(1, 4, "mrtp") == 0)
        Linker_Options.push_back(A);
    } else if (A.size() > 5 && A.compare(2, 4, "RTS=") == 0) {
      Binder_Options_From_ALI.push_back(A);
      const std::string_view Rts = std::string_view(A).substr(6);
      Opt::RTS_Src_Path_Name = Osint::Get_RTS_Search_Dir(Rts, Osint::Search_File_Type::Include);
      Opt::RTS_Lib_Path_Name = Osint::Get_RTS_Search_Dir(Rts, Osint::Search_File_Type::Objects);
    }
  }
}

void Make_Binder_File_Names() {
  const std::string Fname = Base_Name(*Ali_File_Name);
  std::size_t Fname_Len = Fname.size();
  const int Maximum = Opt::Maximum_File_Name_Length;
  bool Shortened = false;
  if (Maximum > 0)
    while (Fname_Len > 0 && static_cast<long>(Fname_Len) > Maximum - 2) {
      --Fname_Len;
      Shortened = true;
    }
  const std::string Fnam = "b~" + Fname.substr(0, Fname_Len);
  Binder_Spec_Src_File = Fnam + ".ads";
  Binder_Body_Src_File = Fnam + ".adb";
  Binder_Ali_File = Fnam + ".ali";
  Binder_Obj_File = Fnam + Osint::Target_Object_Suffix;
  if (Shortened) {
    Binder_Options.push_back("-o");
    Binder_Options.push_back(Binder_Obj_File);
  }
}

void Echo_Command(std::string_view Program, const Strings &Args) {
  Write_Long(Program);
  for (const std::string &A : Args) {
    Output::Write_Char(' ');
    Write_Long(A);
  }
  Output::Write_Eol();
}

// Runs the program with the arguments and waits for it: whether it
// started, and whether it then succeeded. The program runs in a process
// group of its own, which a signal that ends this run reaches as a whole,
// and the run ends only once the program has, with nothing it started
// left: a compiler or linker left behind would go on writing the files
// the run removes.
std::pair<bool, bool> Run(const std::string &Program, const Strings &Args) {
  Strings Argv{Program};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  const Os::Start_Result Child = Os::Start_Waited_Process(Program, Argv);
  if (!Child)
    return {false, false};
  const Os::Wait_Result W = Os::Wait_Signalled_Child(Child.Pid);
  return {true, W.Pid != Os::Invalid_Pid && W.Status.Success()};
}

void Bind_Step() {
  Strings Args = Binder_Options_From_ALI;
  Args.insert(Args.end(), Binder_Options.begin(), Binder_Options.end());
  Args.push_back(Os::Normalize_Pathname(Binder_Body_Src_File));
  if (Verbose_Mode)
    Echo_Command(Base_Name(Ruz_Path), Args);
  // A compiler that ran has reported its own errors.
  const auto [Started, Success] = Run(Ruz_Path, Args);
  if (!Started)
    Exit_With_Error("error when calling " + Ruz_Path);
  if (!Success)
    Osint::Exit_Program(Exit_Code_Type::E_Fatal);
}

[[noreturn]] void Cannot_Create_Executable(int Error) {
  // An executable written in place whose old bytes could not be put back
  // is said to be so, as every writer says it.
  Exit_With_Error("cannot create executable \"" + *Output_File_Name + "\": " +
                  Os::Cause_Text(Error) +
                  (Executable.Previous_Contents_Lost()
                       ? "; its previous contents could not be put back"
                       : ""));
}

// The file the linker writes for an executable named by a descriptor,
// empty when there is none; Link_File is that temporary, which knows the
// file it made.
std::string Link_Temporary;
Os::Temporary Link_File;

// A new file of the temporary directory for the linker's output; empty,
// with errno set, when none can be made. It goes with an ending signal.
std::string Make_Link_Temporary() {
  if (!Link_File.Create_In(Tempdir::Temp_Dir()))
    return std::string();
  Link_File.Close();
  // The linker may make the file anew at its name.
  Link_File.Hand_To_Program();
  return Link_File.Path();
}

void Remove_Link_Temporary() {
  Link_File.Remove();
  Link_Temporary.clear();
}

[[noreturn]] void Cannot_Copy_Executable(int Error) {
  Executable.Abandon();
  Remove_Link_Temporary();
  Cannot_Create_Executable(Error);
}

// The linked program goes through the descriptor in pieces, and the
// temporary it was linked into goes. A linker told to write elsewhere
// leaves the temporary empty, and nothing goes through the descriptor.
void Copy_Through_Descriptor() {
  // What the linker left at the name: a file of this user, never a link.
  const Os::File_Descriptor In =
      Link_File.Settle() ? Link_File.Open_For_Reading() : Os::Invalid_FD;
  if (In == Os::Invalid_FD)
    Cannot_Copy_Executable(errno);
  // What this run wrote on standard output comes before the program when
  // both go the same way.
  Output::Flush_Buffer();
  static char Piece[64 * 1024];
  for (;;) {
    errno = 0;
    const long N = Os::Read(In, Piece, sizeof Piece);
    if (N < 0) {
      const int Error = errno != 0 ? errno : EIO;
      Os::Close(In);
      Cannot_Copy_Executable(Error);
    }
    if (N == 0)
      break;
    if (!Executable.Write(Piece, static_cast<std::size_t>(N))) {
      const int Error = Executable.Error();
      Os::Close(In);
      Cannot_Copy_Executable(Error);
    }
  }
  Os::Close(In);
  if (!Executable.Commit()) {
    const int Error = Executable.Error();
    Remove_Link_Temporary();
    Cannot_Create_Executable(Error);
  }
  Remove_Link_Temporary();
}

void Link_Step() {
  std::size_t Keep = Output_Name_Index;
  const bool Shared_Libruz_Seen = Remove_Duplicate_Options(Linker_Options, Keep);
  Output_Name_Index = Keep;
  if (Linker_Is_Ruz && Libruz_Default == 'T' && !Shared_Libruz_Seen)
    Linker_Options.push_back(Static_Libruz);

  // The link: what the echo shows, and what is run (the linker writes a
  // temporary file beside the executable).
  Strings Args{Binder_Obj_File};
  Args.insert(Args.end(), Linker_Objects.begin(), Linker_Objects.end());
  const std::size_t Options_Start = Args.size();
  Args.insert(Args.end(), Linker_Options.begin(), Linker_Options.end());
  Args.insert(Args.end(), Ruz_Linker_Options.begin(), Ruz_Linker_Options.end());

  if (Verbose_Mode) {
    Echo_Command(*Linker_Path, Args);
    if (Very_Verbose_Mode && Tname_FD != Os::Invalid_FD) {
      Output::Write_Eol();
      Output::Write_Line("Response file (" + Tname.substr(0, 11) + ") content : ");
      for (const std::string &O : Response_File_Objects)
        Output::Write_Line(O);
      Output::Write_Eol();
    }
  }

  // A name that cannot be made (a directory, a missing directory or one
  // the process may not write) is refused before the linker runs. An old
  // executable is replaced whatever its permissions, as deleting it would.
  // A name that stands for a descriptor (a pipe, standard output) is no
  // file the linker could seek in, truncate or remove: the linker writes a
  // temporary of the temporary directory, copied through the descriptor
  // once the link has succeeded.
  if (Output_Name_Index != std::string::npos) {
    if (!Executable.Open_Executable(*Output_File_Name)) {
      const int Error = errno;
      if (Tname_FD != Os::Invalid_FD)
        Delete(Tname);
      Cannot_Create_Executable(Error);
    }
    if (Executable.How() == Os::Output_File::Road::Descriptor) {
      Link_Temporary = Make_Link_Temporary();
      if (Link_Temporary.empty()) {
        const int Error = errno;
        Executable.Abandon();
        if (Tname_FD != Os::Invalid_FD)
          Delete(Tname);
        Exit_With_Error("cannot create temporary file in " +
                        (Tempdir::Temp_Dir().empty() ? Os::Get_Current_Dir()
                                                     : Tempdir::Temp_Dir()) +
                        ": " + Os::Cause_Text(Error));
      }
      Args[Options_Start + Output_Name_Index] = Link_Temporary;
    } else {
      Args[Options_Start + Output_Name_Index] = Executable.Contents_Path();
    }
  }
  // What a linker writes at the executable's name itself (not through the
  // path it was given), anew or in place, goes with an ending signal while
  // it links: it may be cut short, and a later build would take it for the
  // program. An executable the link left as it was stays.
  Os::Removal_Id Changed_Executable = 0;
  if (Output_Name_Index != std::string::npos && Link_Temporary.empty())
    Changed_Executable = Os::Remove_On_Signal_If_Changed(*Output_File_Name);
  const bool Success = Run(*Linker_Path, Args).second;
  Os::Forget_Removal(Changed_Executable);

  if (Tname_FD != Os::Invalid_FD)
    Delete(Tname);
  if (!Success) {
    Remove_Link_Temporary();
    Error_Msg("error when calling " + *Linker_Path);
    Osint::Exit_Program(Exit_Code_Type::E_Fatal);
  }
  if (!Link_Temporary.empty()) {
    Copy_Through_Descriptor();
    return;
  }
  if (Executable.Is_Open()) {
    // A linker told to write elsewhere (an "-o" of its own after
    // "-Xlinker") leaves the temporary empty: the executable is then not
    // replaced by it. A device or FIFO was written in place.
    struct stat St;
    if (::stat(Executable.Contents_Path().c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
        St.st_size == 0) {
      Executable.Abandon();
      return;
    }
    if (!Executable.Commit())
      Cannot_Create_Executable(Executable.Error());
  }
}

// A bound file that exists now is removed by an ending signal while it is
// the file it is now (the compile makes the library information file and
// the object anew: they are registered again after it).
void Remove_Bound_File_On_Signal(const std::string &Name) {
  Os::Forget_Removal_Of(Name);
  struct stat St;
  if (::lstat(Name.c_str(), &St) == 0 && S_ISREG(St.st_mode))
    Os::Remove_On_Signal(Name);
}

int Run_Link_Driver() {
  // 1, 2: the programs this one starts come from its own directory first.
  Extend_Path();
  Base_Command_Name = Base_Name(Os::Command_Name());
  Ruz = Osint::Program_Name("ruz", "zorvlink");

  // 3, 4
  Process_Args();
  if (Os::Argument_Count() == 0 || (Os::Argument_Count() == 1 && Os::Argument(1) == "-v")) {
    Write_Usage();
    Osint::Exit_Program(Exit_Code_Type::E_Fatal);
  }

  // 5, 6
  Csets::Initialize();
  Snames::Initialize();
  Binder_Options_From_ALI.push_back("-c");
  if (!Ali_File_Name)
    Exit_With_Error("no ali file given for link");
  if (!Is_Regular_File(*Ali_File_Name))
    Exit_With_Error(*Ali_File_Name + " not found");

  // 7, 8
  Read_Main_ALI();
  Osint::Add_Default_Search_Dirs();
  Targparm::Get_Target_Parameters();

  // 9
  for (const char *S : {"-zorvA", "-zorvWb", "-zorviw"})
    Binder_Options_From_ALI.push_back(S);
  if (Opt::Sarv_Mode)
    for (const char *S : {"-x", "adaqesk", "-zorvcC"})
      Binder_Options_From_ALI.push_back(S);

  // 10, 11
  const std::optional<std::string> Found = Os::Locate_Exec_On_Path(Ruz);
  if (!Found)
    Exit_With_Error("Couldn't locate " + Ruz);
  Ruz_Path = *Found;
  if (!Linker_Path) {
    Linker_Path = Ruz_Path;
    Linker_Is_Ruz = true;
  }
  Write_Header();

  // 12, 13: the executable's name.
  Target_Debuggable_Suffix = "";
  if (!Output_File_Name)
    Output_File_Name = Base_Name(*Ali_File_Name) + Target_Debuggable_Suffix;
  Linker_Options.push_back("-o");
  Output_Name_Index = Linker_Options.size();
  Linker_Options.push_back(*Output_File_Name);
  Protected_Dirs.push_back(Os::Dir_Name_Of(*Ali_File_Name));
  for (Types::Nat J = 1; J <= Osint::Nb_Dir_In_Src_Search_Path(); ++J)
    Protected_Dirs.push_back(Osint::Normalize_Directory_Name(Osint::Dir_In_Src_Search_Path(J)));
  for (Types::Nat J = 1; J <= Osint::Nb_Dir_In_Obj_Search_Path(); ++J)
    Protected_Dirs.push_back(Osint::Normalize_Directory_Name(Osint::Dir_In_Obj_Search_Path(J)));
  Check_Existing_Executable(*Output_File_Name);
  if (Base_Command_Name == "zorvlink" && *Output_File_Name == "test")
    Error_Msg("warning: executable name \"" + *Output_File_Name +
              "\" may conflict with shell command");
  Bad_File_Names_On_Windows();

  // 14
  if (Create_Map_File) {
    const std::string Map_Name = Base_Name(*Ali_File_Name) + ".map";
    for (std::string &S : Indepsw::Convert(Indepsw::Switch_Kind::Map_File, Map_Name))
      Linker_Options.push_back(std::move(S));
  }

  // 15, 16
  Make_Binder_File_Names();
  Process_Binder_File(Binder_Body_Src_File);

  // The bound files go with an ending signal as they go after a link.
  const bool Bound_Files_Removed = !Debug_Flag_Present && !Opt::Sarv_Mode;
  if (Bound_Files_Removed)
    for (const std::string *B :
         {&Binder_Spec_Src_File, &Binder_Body_Src_File, &Binder_Ali_File, &Binder_Obj_File})
      Remove_Bound_File_On_Signal(*B);

  // 17, 18
  if (Compile_Bind_File) {
    Bind_Step();
    if (Bound_Files_Removed)
      for (const std::string *B : {&Binder_Ali_File, &Binder_Obj_File})
        Remove_Bound_File_On_Signal(*B);
  }
  if (Opt::Sarv_Mode) {
    if (Tname_FD != Os::Invalid_FD)
      Delete(Tname);
    return 0;
  }

  // 19, 20
  Link_Step();

  // 21
  if (!Debug_Flag_Present)
    for (const std::string *B :
         {&Binder_Ali_File, &Binder_Spec_Src_File, &Binder_Body_Src_File, &Binder_Obj_File})
      Delete(*B);
  return 0;
}

} // namespace

Binder_File_Tables Binder_File_Read() {
  return {Linker_Objects, Linker_Options, Response_File_Objects, Libpath, Tname};
}

void Reset_Binder_File_Tables(bool List_File_Required) {
  if (Tname_FD != Os::Invalid_FD)
    Delete(Tname);
  Tname_FD = Os::Invalid_FD;
  Object_List_File_Required = List_File_Required;
  Tname = std::string();
  Libpath = std::string();
  Linker_Objects = Strings();
  Linker_Options = Strings();
  Response_File_Objects = Strings();
}

// ---------------------------------------------------------------------------
// Helpers

std::string Base_Name(std::string_view File_Name) {
  std::size_t Start = 0;
  for (std::size_t J = File_Name.size(); J > 0; --J)
    if (Osint::Is_Directory_Separator(File_Name[J - 1])) {
      Start = J;
      break;
    }
  std::size_t Finish = File_Name.size();
  for (std::size_t J = File_Name.size(); J > Start + 1; --J)
    if (File_Name[J - 1] == '.') {
      Finish = J - 1;
      break;
    }
  return std::string(File_Name.substr(Start, Finish - Start));
}

std::vector<std::string> Split_Argument_String(std::string_view Text) {
  std::vector<std::string> Words;
  std::string Word;
  bool In_Word = false;
  bool Quoted = false;
  for (std::size_t J = 0; J < Text.size(); ++J) {
    const char C = Text[J];
    if (C == '\\' && J + 1 < Text.size()) {
      Word += Text[++J];
      In_Word = true;
    } else if (C == '"') {
      Quoted = !Quoted;
      In_Word = true;
    } else if (!Quoted && (C == ' ' || C == '\t')) {
      if (In_Word)
        Words.push_back(std::move(Word));
      Word.clear();
      In_Word = false;
    } else {
      Word += C;
      In_Word = true;
    }
  }
  if (In_Word)
    Words.push_back(std::move(Word));
  return Words;
}

std::string Response_File_Line(std::string_view Object) {
  std::string Line;
  Line.reserve(Object.size() + 1);
  for (char C : Object) {
    if (C == ' ' || C == '\\')
      Line += '\\';
    Line += C;
  }
  Line += '\n';
  return Line;
}

bool Remove_Duplicate_Options(std::vector<std::string> &Options, std::size_t &Keep) {
  bool Stack_Op = false;
  bool Shared_Libruz_Seen = false;
  auto Remove = [&](std::size_t J, std::size_t N) {
    Options.erase(Options.begin() + static_cast<std::ptrdiff_t>(J),
                  Options.begin() + static_cast<std::ptrdiff_t>(J + N));
    if (Keep != std::string::npos) {
      if (Keep >= J + N)
        Keep -= N;
      else if (Keep >= J)
        Keep = std::string::npos;
    }
  };
  // An entry that moves up into the place of a removed one is looked at
  // in its turn, so that no later setting escapes.
  std::size_t J = 0;
  while (J < Options.size()) {
    const std::string &E = Options[J];
    if (E == "-Xlinker" && J + 1 < Options.size() && Options[J + 1].size() > 8 &&
        Starts_With(Options[J + 1], "--stack=")) {
      if (Stack_Op) {
        Remove(J, 2);
        continue;
      }
      Stack_Op = true;
    } else if (E == "-shared-libruz") {
      if (Shared_Libruz_Seen) {
        Remove(J, 1);
        continue;
      }
      Shared_Libruz_Seen = true;
    } else if ((E.size() > 17 && Starts_With(E, "-Xlinker --stack=")) ||
               (E.size() > 12 && Starts_With(E, "-Wl,--stack="))) {
      if (Stack_Op) {
        Remove(J, 1);
        continue;
      }
      Stack_Op = true;
    }
    ++J;
  }
  return Shared_Libruz_Seen;
}

int Zorvlink() {
  Osint::Fail_On_Too_Long_Names();
  try {
    Run_Link_Driver();
    Osint::Exit_Program(Exit_Code_Type::E_Success);
  } catch (const Types::Terminate_Program &) {
    Output::Flush_Buffer();
    std::exit(Osint::Current_Exit_Status);
  } catch (const Types::Unrecoverable_Error &E) {
    Output::Write_Line(std::string("raised TYPES.UNRECOVERABLE_ERROR : ") + E.what());
  } catch (const std::bad_alloc &) {
    Output::Write_Line("raised STORAGE_ERROR : memory exhausted");
  } catch (const std::exception &E) {
    Output::Write_Line(std::string("raised PROGRAM_ERROR : ") + E.what());
  }
  Exit_With_Error("INTERNAL ERROR. Please report");
}

} // namespace Zorvlink
