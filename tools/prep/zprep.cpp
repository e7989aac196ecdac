#include "tools/prep/zprep.hpp"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "scan/err_vars.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tools/prep/prep.hpp"
#include "tree/atree.hpp"

namespace Zprep {

void Post_Scan() {}

namespace {

using Osint::Fail;

std::string Quoted(std::string_view S) { return "\"" + std::string(S) + "\""; }

// ---------------------------------------------------------------------------
// The output file

// The output file is an Os::Output_File (put in place when complete; a
// descriptor name, device or FIFO written through), except when it is this
// process's own standard output or error under another name: that one is
// written through a copy of the open descriptor.
struct Outfile_State {
  Os::Output_File File;
  Os::File_Descriptor Stream_FD = Os::Invalid_FD; // the standard stream's copy
  bool Standard_Stream = false;
  std::vector<char> Buffer;
  std::size_t Used = 0;
  int Write_Error = 0; // errno of the first failed write, 0 when none
};

Outfile_State Text_Outfile;
bool Cleanup_Registered = false;

void Remove_Pending_Output() {
  Outfile_State &O = Text_Outfile;
  if (O.Standard_Stream && O.Stream_FD != Os::Invalid_FD) Os::Close(O.Stream_FD);
  O.Standard_Stream = false;
  O.Stream_FD = Os::Invalid_FD;
  O.File.Abandon();
}

// A fatal message, leaving no temporary file behind.
[[noreturn]] void Fail_Output(std::string_view Msg) {
  Remove_Pending_Output();
  Fail(Msg);
}

// Writes Length bytes to the output; a failure is kept for the close.
void Write_Outfile(const char *Text, std::size_t Length) {
  Outfile_State &O = Text_Outfile;
  if (O.Write_Error != 0) return;
  if (O.Standard_Stream) {
    errno = 0;
    if (Os::Write(O.Stream_FD, Text, Length) != Length) O.Write_Error = errno != 0 ? errno : EIO;
  } else if (!O.File.Write(Text, Length)) {
    O.Write_Error = O.File.Error() != 0 ? O.File.Error() : EIO;
  }
}

void Flush_Outfile() {
  Outfile_State &O = Text_Outfile;
  if (O.Used == 0) return;
  Write_Outfile(O.Buffer.data(), O.Used);
  O.Used = 0;
}

void Put_Text_To_Outfile(const char *Text, std::size_t Length) {
  Outfile_State &O = Text_Outfile;
  if (Length >= O.Buffer.size()) {
    Flush_Outfile();
    Write_Outfile(Text, Length);
    return;
  }
  if (O.Used + Length > O.Buffer.size()) Flush_Outfile();
  std::memcpy(O.Buffer.data() + O.Used, Text, Length);
  O.Used += Length;
}

using File_Identity = std::pair<dev_t, ino_t>;

// The file named Name, following links, as (device, inode); false when it
// does not exist.
bool File_Id(const std::string &Name, File_Identity &Id, mode_t *Mode = nullptr) {
  struct stat St;
  if (::stat(Name.c_str(), &St) != 0) return false;
  Id = {St.st_dev, St.st_ino};
  if (Mode != nullptr) *Mode = St.st_mode;
  return true;
}

// What is known of an output name before it is written: whether it comes
// to a file (links followed) and which, and what the name itself is (the
// link, when it is one), so that only that name is ever deleted.
struct Target_Facts {
  bool Exists = false;
  File_Identity Id{};
  bool Name_Exists = false;
  File_Identity Name_Id{};
};

Target_Facts Look_At_Target(const std::string &Name) {
  Target_Facts F;
  struct stat St;
  if (::lstat(Name.c_str(), &St) == 0) {
    F.Name_Exists = true;
    F.Name_Id = {St.st_dev, St.st_ino};
  }
  F.Exists = File_Id(Name, F.Id);
  return F;
}

// Deletes the name Name (a link, not the file it points to; one name of a
// file with several) when it is still what Target saw. 0 when the name is
// gone, else the errno of the failed deletion.
int Delete_Old_Output(const std::string &Name, const Target_Facts &Target) {
  struct stat St;
  if (!Target.Name_Exists || ::lstat(Name.c_str(), &St) != 0 || S_ISDIR(St.st_mode) ||
      File_Identity{St.st_dev, St.st_ino} != Target.Name_Id)
    return 0;
  return Os::Delete_File(Name) ? 0 : (errno != 0 ? errno : EIO);
}

// Opens a new output file for Name.  False (errno set) when it cannot be
// created.
bool Create_Outfile(const std::string &Name, const Target_Facts &Target) {
  Outfile_State &O = Text_Outfile;
  O.Buffer.resize(1 << 18);
  O.Used = 0;
  O.Write_Error = 0;
  O.Standard_Stream = false;
  // The standard output or error of this process, under whatever name
  // (/dev/stdout, a link into /proc): written through the open stream, after
  // what the run has already written there.
  if (Target.Exists) {
    for (const int Std : {1, 2}) {
      struct stat St;
      if (::fstat(Std, &St) == 0 && File_Identity{St.st_dev, St.st_ino} == Target.Id) {
        Output::Flush_Buffer();
        O.Stream_FD = ::fcntl(Std, F_DUPFD_CLOEXEC, 3);
        O.Standard_Stream = O.Stream_FD != Os::Invalid_FD;
        return O.Standard_Stream;
      }
    }
  }
  return O.File.Open(Name);
}

// Whether the output replaces or rewrites a regular file that held
// something before: the name an input with errors must not leave.
bool Output_Has_Old_File() {
  const Outfile_State &O = Text_Outfile;
  if (O.Standard_Stream || !O.File.Is_Open()) return false;
  const Os::Output_File::Road How = O.File.How();
  return How == Os::Output_File::Road::Replace || How == Os::Output_File::Road::In_Place;
}

// Completes the output file: flushed, closed and put in place.
void Close_Outfile(const std::string &Shown_Name) {
  Outfile_State &O = Text_Outfile;
  Flush_Outfile();
  if (O.Standard_Stream) {
    errno = 0;
    if (!Os::Close(O.Stream_FD) && O.Write_Error == 0) O.Write_Error = errno != 0 ? errno : EIO;
    O.Stream_FD = Os::Invalid_FD;
    O.Standard_Stream = false;
    if (O.Write_Error != 0) Fail_Output(Os::Write_Failure_Text(Shown_Name, O.Write_Error));
    return;
  }
  if (O.File.Commit()) return;
  // A write, the close or the putting in place failed: the previous file
  // stays as it was.
  const int Error = O.Write_Error != 0 ? O.Write_Error : O.File.Error();
  Fail_Output(Os::Write_Failure_Text(Shown_Name, Error));
}

// After the scanner gave up on the file described by What: it stops at a
// line longer than any source line may be.
[[noreturn]] void Fail_Unrecoverable(const std::string &What) {
  if (Scans::Scan_Ptr - Scans::Current_Line_Start > 32766)
    Fail("line " + std::to_string(Sinput::Get_Physical_Line_Number(Scans::Current_Line_Start)) +
         " of " + What + " is longer than 32766 characters");
  Fail(What + " cannot be preprocessed");
}

// ---------------------------------------------------------------------------
// Command line

bool Banner_Printed = false;

void Display_Banner() {
  if (Banner_Printed) return;
  Banner_Printed = true;
  Switch::Display_Version("ZORV Preprocessor", "1996", Zorvvsn::Zorv_Version_String());
}

// The option parser's hint, on standard error.
void Print_Hint() {
  Output::Flush_Buffer();
  const std::string Name = Os::Base_Name_Of(Os::Command_Name());
  const std::string Line = "try \"" + Name + " --help\" for more information.\n";
  Os::Write(Os::Standerr, Line.data(), Line.size());
}

void Define_Symbol(std::string_view Definition) {
  const Prep::Symbol_Data Data = Prep::Check_Command_Line_Symbol_Definition(Definition);
  const Prep::Symbol_Id Id = Prep::Index_Of(Data.Symbol);
  if (Id == Prep::No_Symbol)
    Prep::Mapping.Append(Data);
  else
    Prep::Mapping[Id] = Data;
}

void File_Argument(const std::string &Arg) {
  if (!Has_Infile) {
    Infile_Name = Arg;
    Has_Infile = true;
  } else if (!Has_Outfile) {
    Outfile_Name = Arg;
    Has_Outfile = true;
  } else if (!Has_Deffile) {
    Deffile_Name = Arg;
    Has_Deffile = true;
  } else {
    Fail("too many arguments specified");
  }
}

void Check_Version_And_Help() {
  Switch::Check_Version_And_Help_G(Usage, "ZORVPREP", "1996", Zorvvsn::Zorv_Version_String());
}

void Scan_Command_Line() {
  Check_Version_And_Help();

  const int Count = Os::Argument_Count();
  std::vector<std::string> Args;
  Args.push_back(Os::Command_Name());
  for (int J = 1; J <= Count; ++J) Args.push_back(Os::Argument(J));
  std::vector<char *> Argv;
  for (std::string &A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);

  static const struct option No_Long_Options[] = {{nullptr, 0, nullptr, 0}};
  opterr = 0;
  optind = 0;  // a fresh scan
  const int Argc = static_cast<int>(Args.size());
  for (;;) {
    // "-" first: file arguments come back in their place, as code 1.
    const int C = getopt_long(Argc, Argv.data(), "-:D:abcCrsTuv", No_Long_Options, nullptr);
    if (C == -1) break;
    switch (C) {
      case 1: File_Argument(optarg); break;
      case 'D': Define_Symbol(optarg); break;
      case 'a':
        Opt::No_Deletion = true;
        Opt::Undefined_Symbols_Are_False = true;
        break;
      case 'b': Opt::Blank_Deleted_Lines = true; break;
      case 'c': Opt::Comment_Deleted_Lines = true; break;
      case 'C': Opt::Replace_In_Comments = true; break;
      case 'r': Source_Ref_Pragma = true; break;
      case 's': Opt::List_Preprocessing_Symbols = true; break;
      case 'T': Unix_Line_Terminators = true; break;
      case 'u': Opt::Undefined_Symbols_Are_False = true; break;
      case 'v': Opt::Verbose_Mode = true; break;
      default: {
        std::string Offending;
        if (optopt != 0)
          Offending = std::string(1, static_cast<char>(optopt));
        else if (optind - 1 >= 1 && optind - 1 < Argc)
          Offending = Argv[static_cast<std::size_t>(optind - 1)] + 1;
        Output::Write_Line("Invalid Switch: -" + Offending);
        Output::Flush_Buffer();
        Print_Hint();
        Osint::Exit_Program(Osint::Exit_Code_Type::E_No_Compile);
      }
    }
  }
  // What follows "--" is made of file arguments.
  for (int J = optind; J < Argc; ++J) File_Argument(Args[static_cast<std::size_t>(J)]);
}

// ---------------------------------------------------------------------------
// Files

// Directories of the output trees made or named in this run, and the input
// directories being walked: an input directory that is one of them is not
// walked again, so an output tree inside its input tree, or a link back up
// the tree, cannot make the walk endless.
std::set<File_Identity> Output_Directories;
std::vector<File_Identity> Walk_Stack;

// Preprocesses Infile_Name into Outfile_Name; In_Id is the input's identity
// when the caller knows it already.
void Process_One_File(const File_Identity *In_Id = nullptr) {
  const std::string &In = Infile_Name;
  const std::string &Out = Outfile_Name;

  const Target_Facts Target = Look_At_Target(Out);
  if (Target.Exists) {
    File_Identity Id;
    if (In_Id == nullptr && File_Id(In, Id)) In_Id = &Id;
    if (In_Id != nullptr && *In_Id == Target.Id)
      Fail("output file " + Quoted(Out) + " is the input file");
  }

  const bool Target_Existed = Target.Exists;
  if (!Create_Outfile(Out, Target)) {
    const int Error = errno != 0 ? errno : EIO;
    Fail_Output("unable to create output file " + Quoted(Out) + ": " + Os::Cause_Text(Error));
  }

  // Each file gets the text space afresh: nothing of the previous file is
  // needed any longer.
  Sinput::Initialize();
  Err_Vars::Current_Error_Source_File = Types::No_Source_File;
  const Types::Source_File_Index Index = Sinput::C::Load_File(In);
  if (Index == Types::No_Source_File) {
    // A new output file stays, empty; an existing one is left as it was.
    if (Target_Existed)
      Remove_Pending_Output();
    else
      Close_Outfile(Out);
    Fail("unable to find input file " + Quoted(In));
  }

  Sinput::Main_Source_File = Index;
  Scanner::Initialize_Scanner(Index);

  if (Source_Ref_Pragma) {
    std::string Line = "pragma Source_Reference (1, \"";
    for (char C : In) {
      Line += C;
      if (C == '"') Line += '"';
    }
    Line += "\");";
    Put_Text_To_Outfile(Line.data(), Line.size());
    New_EOL_To_Outfile();
  }

  try {
    Prep::Preprocess();
  } catch (const Types::Unrecoverable_Error &) {
    Remove_Pending_Output();
    Errutil::Finalize("input");
    Fail_Unrecoverable("input file " + Quoted(In));
  }

  if (Opt::Verbose_Mode && Atree::Total_Errors_Detected == 0) Errutil::Finalize("input");

  // An input with errors leaves no output of that name, neither new nor
  // old, and ends the run with status 0: its messages say what failed. The
  // name is what goes (a link, not the file it points to); an old output
  // that stays would be taken for this input's, so a name that cannot be
  // deleted is a fatal error.
  if (Atree::Total_Errors_Detected != 0) {
    const bool Old_File = Target.Exists && Output_Has_Old_File();
    Remove_Pending_Output();
    const int Delete_Error = Old_File ? Delete_Old_Output(Out, Target) : 0;
    Errutil::Finalize("input");
    if (Delete_Error != 0)
      Fail("unable to delete output file " + Quoted(Out) + ": " + Os::Cause_Text(Delete_Error));
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
  }
  Close_Outfile(Out);
}

void Set_Directory_Names(const std::string &In_Dir, const std::string &Out_Dir) {
  Input_Directory = In_Dir;
  Output_Directory = Out_Dir;
}

// By value: the walk changes Input_Directory and Output_Directory.
void Recursive_Process(const std::string In_Dir, const std::string Out_Dir) {
  std::vector<std::string> Entries;
  {
    std::error_code EC;
    std::filesystem::directory_iterator It(In_Dir, EC);
    if (EC) Fail("could not read directory " + In_Dir);
    for (; It != std::filesystem::directory_iterator(); It.increment(EC)) {
      if (EC) break;
      Entries.push_back(It->path().filename().string());
    }
    if (EC) Fail("could not read directory " + In_Dir);
  }

  File_Identity Here;
  const bool Has_Id = File_Id(In_Dir, Here);
  if (Has_Id) Walk_Stack.push_back(Here);

  Set_Directory_Names(In_Dir, Out_Dir);
  for (const std::string &Entry : Entries) {
    if (Entry == "." || Entry == "..") continue;
    const std::string Input = In_Dir + Os::Directory_Separator + Entry;
    const std::string Output = Out_Dir + Os::Directory_Separator + Entry;
    File_Identity Id;
    mode_t Mode = 0;
    if (!File_Id(Input, Id, &Mode)) continue;

    if (S_ISREG(Mode)) {
      Infile_Name = Entry;
      Outfile_Name = Preprocess_Infile_Name();
      Infile_Name = Input;
      Process_One_File(&Id);
    } else if (S_ISDIR(Mode)) {
      if (Output_Directories.count(Id) != 0) continue;
      bool On_Stack = false;
      for (const auto &S : Walk_Stack) On_Stack = On_Stack || S == Id;
      if (On_Stack) continue;

      File_Identity Out_Id;
      mode_t Out_Mode = 0;
      if (!File_Id(Output, Out_Id, &Out_Mode) || !S_ISDIR(Out_Mode)) {
        std::error_code EC;
        const bool Made = std::filesystem::create_directory(Output, EC);
        int Cause = EC ? EC.value() : (Made ? 0 : EEXIST);
        if (Cause == 0 && !File_Id(Output, Out_Id)) Cause = errno != 0 ? errno : ENOENT;
        if (Cause != 0)
          Fail("could not create directory " + Quoted(Output) + ": " + Os::Cause_Text(Cause));
      }
      Output_Directories.insert(Out_Id);
      Recursive_Process(Input, Output);
      Set_Directory_Names(In_Dir, Out_Dir);
    }
  }

  if (Has_Id) Walk_Stack.pop_back();
}

bool Is_Existing_Directory(const std::string &Name) {
  struct stat St;
  return !Name.empty() && ::stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

void Process_Files() {
  if (!Output_Directory.empty() && !Input_Directory.empty()) {
    File_Identity Out_Id, In_Id;
    if (File_Id(Output_Directory, Out_Id) && File_Id(Input_Directory, In_Id) && Out_Id != In_Id)
      Output_Directories.insert(Out_Id);
    Recursive_Process(Input_Directory, Output_Directory);
  } else if (!Output_Directory.empty()) {
    Outfile_Name = Preprocess_Infile_Name();
    Process_One_File();
  } else {
    if (Is_Existing_Directory(Infile_Name)) Fail("input file " + Quoted(Infile_Name) + " is a directory");
    Process_One_File();
  }
}

void Read_Definition_File() {
  Errutil::Initialize();
  const Types::Source_File_Index Index =
      Is_Existing_Directory(Deffile_Name) ? Types::No_Source_File : Sinput::C::Load_File(Deffile_Name);
  if (Index == Types::No_Source_File) Fail("unable to find definition file " + Quoted(Deffile_Name));
  Sinput::Main_Source_File = Index;
  Scanner::Initialize_Scanner(Index);

  const bool Saved_Replace_In_Comments = Opt::Replace_In_Comments;
  Opt::Replace_In_Comments = false;
  try {
    Prep::Parse_Def_File();
  } catch (const Types::Unrecoverable_Error &) {
    Errutil::Finalize("definition");
    Fail_Unrecoverable("definition file " + Quoted(Deffile_Name));
  }
  Opt::Replace_In_Comments = Saved_Replace_In_Comments;

  if (Atree::Total_Errors_Detected != 0) {
    Errutil::Finalize("definition");
    Fail("errors in definition file " + Quoted(Deffile_Name));
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void Put_Char_To_Outfile(char C) {
  Outfile_State &O = Text_Outfile;
  if (O.Used == O.Buffer.size()) Flush_Outfile();
  O.Buffer[O.Used++] = C;
}

// Lines end with a single line feed, with and without "-T", on this host.
void New_EOL_To_Outfile() { Put_Char_To_Outfile('\n'); }

void Usage() {
  Display_Banner();
  Output::Write_Line("Usage: zorvprep [-bcrsuv] [-Dsymbol=value] infile outfile [deffile]");
  Output::Write_Eol();
  Output::Write_Line("  infile     Name of the input file");
  Output::Write_Line("  outfile    Name of the output file");
  Output::Write_Line("  deffile    Name of the definition file");
  Output::Write_Eol();
  Output::Write_Line("zorvprep switches:");
  Switch::Display_Usage_Version_And_Help();
  Output::Write_Line("   -b  Replace preprocessor lines by blank lines");
  Output::Write_Line("   -c  Keep preprocessor lines as comments");
  Output::Write_Line("   -C  Do symbol replacements within comments");
  Output::Write_Line("   -D  Associate symbol with value");
  Output::Write_Line("   -r  Generate Source_Reference pragma");
  Output::Write_Line("   -s  Print a sorted list of symbol names and values");
  Output::Write_Line("   -T  Use LF as line terminators");
  Output::Write_Line("   -u  Treat undefined symbols as FALSE");
  Output::Write_Line("   -v  Verbose mode");
  Output::Write_Eol();
}

std::string Preprocess_Infile_Name() {
  const std::string &In = Infile_Name;
  std::string Buffer;
  Buffer.reserve(In.size() + 16);
  auto Is_Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  std::size_t J = 0;
  while (J < In.size()) {
    if (In[J] == '$' && J + 1 < In.size() && Is_Letter(In[J + 1])) {
      std::size_t K = J + 1;
      while (K < In.size() && Is_Letter(In[K])) ++K;
      std::string Symbol = In.substr(J + 1, K - J - 1);
      bool Replaced = false;
      if (Symbol.size() <= static_cast<std::size_t>(Namet::Name_Buffer_Max)) {
        for (char &C : Symbol) C = static_cast<char>(C | 0x20);
        const Prep::Symbol_Id Id = Prep::Index_Of(Namet::Name_Find(Symbol));
        if (Id != Prep::No_Symbol && !Prep::Mapping[Id].Is_A_String) {
          const Types::String_Id V = Prep::Mapping[Id].Value;
          for (Types::Int P = 1; P <= Stringt::String_Length(V); ++P)
            Buffer += static_cast<char>(Stringt::Get_String_Char(V, P));
          Replaced = true;
        }
      }
      if (!Replaced) Buffer.append(In, J, K - J);
      J = K;
    } else {
      Buffer += In[J];
      ++J;
    }
  }
  return Output_Directory + Os::Directory_Separator + Buffer;
}

namespace {

void Run() {
  if (!Cleanup_Registered) {
    Cleanup_Registered = true;
    std::atexit(Remove_Pending_Output);
  }

  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Prep::Initialize();
  Prep::Setup_Hooks(Errutil::Error_Msg, Scanner::Scan, Errutil::Set_Ignore_Errors,
                    Put_Char_To_Outfile, New_EOL_To_Outfile);
  Prep::Set_Put_Text_Hook(Put_Text_To_Outfile);
  Scanner::Set_Special_Character('#');
  Scanner::Set_Special_Character('$');
  Scanner::Set_End_Of_Line_As_Token(true);
  Prep::Mapping.Init();
  Prep::Pp_States.Init();

  Scan_Command_Line();

  if (Opt::Verbose_Mode) Display_Banner();

  if (!Has_Infile) {
    if (Os::Argument_Count() == 0)
      Usage();
    else
      Print_Hint();
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
  }
  if (!Has_Outfile) {
    Print_Hint();
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
  }

  if (Source_Ref_Pragma && !Opt::Comment_Deleted_Lines) Opt::Blank_Deleted_Lines = true;

  if (Has_Deffile) Read_Definition_File();

  if (Opt::List_Preprocessing_Symbols) Prep::List_Symbols("");

  Output_Directory.clear();
  Input_Directory.clear();
  if (Is_Existing_Directory(Outfile_Name)) {
    Output_Directory = Outfile_Name;
    if (Is_Existing_Directory(Infile_Name)) Input_Directory = Infile_Name;
  }

  Process_Files();
}

}  // namespace

int Zorvprep() {
  Osint::Fail_On_Too_Long_Names();
  try {
    Run();
  } catch (const std::bad_alloc &) {
    Fail_Output("available memory exhausted");
  } catch (const Types::Unrecoverable_Error &) {
    Fail_Output("unrecoverable error");
  }
  Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
}

}  // namespace Zprep
