/*
 * Runs the archive builder, the indexer and the compiler driver as child processes to turn object
 * files into static or shared libraries. Ar and Ruz work alike: they find the program, take a
 * temporary name beside the result, echo the command with the final name, run it on the temporary
 * one and then put the file in place. The default programs, once located, stay in variables of
 * this file together with the archive options, so a later change of PATH is not noticed until
 * Reset_For_Testing. When a command fails, the temporary file is deleted before Fail_Now ends the
 * run.
 */
#include "build/lib/mlib_utl.hpp"

#include <cerrno>
#include <optional>

#include "build/lib/mlib.hpp"
#include "build/lib/mlib_fil.hpp"
#include "build/lib/mlib_tgt.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "os/signals.hpp"
#include "os/temp_files.hpp"
#include "paths/osint.hpp"
#include "paths/tempdir.hpp"

namespace Mlib::Utl {

namespace {

// The linker takes its objects from a response file named after this
// option; an option ending with "@" reads the escaped form.
constexpr bool Objlist_File_Supported = true;
constexpr std::string_view Object_File_Option = "-Wl,@";

// Longest line of an archive command's echo.
constexpr std::size_t Max_Echo_Line = 32766;

// Set only through Specify_Adalib_Dir. While it has no value, Lib_Directory searches on each call
// and does not store what it finds.
std::optional<std::string> Adalib_Path;
// Has a value once the default driver has been searched for. Ruz_Exec is separate so that "not
// searched yet" and "searched but not found" can be told apart.
std::optional<std::string> Ruz_Name;
std::optional<std::string> Ruz_Exec;
std::string Ar_Name;
// Also the mark that the archive variables around it are filled: Ar calls Locate_Archive_Programs
// only while this is empty.
std::optional<std::string> Ar_Exec;
String_List Ar_Options;
std::optional<String_List> Ar_Append_Options;
// The larger option count of the first and the append commands; Display uses it to tell where the
// objects begin.
std::size_t Opt_Length = 0;
std::size_t Initial_Size = 0;
std::string Ranlib_Name;
std::optional<std::string> Ranlib_Exec;
String_List Ranlib_Options;

// Each option counts one more than its length, for the blank before it: "cr" and "x" give 3 + 2 =
// 5.
std::size_t Options_Size(const String_List &L) {
  std::size_t S = 0;
  for (const std::string &O : L)
    S += O.size() + 1;
  return S;
}

// The program Name with the running tool's prefix and suffix on PATH,
// else the plain Plain.
std::optional<std::string> Locate_Prefixed(std::string &Name, const std::string &Plain) {
  std::optional<std::string> Exec = Os::Locate_Exec_On_Path(Name);
  if (!Exec) {
    // Name is changed for the caller as well, so that later echoes and error messages show the
    // name that was really tried last.
    Name = Plain;
    Exec = Os::Locate_Exec_On_Path(Name);
  }
  if (Exec && Opt::Verbose_Mode)
    Output::Write_Line("found " + *Exec);
  return Exec;
}

// Reads the target's answers once for all archives of the run. A missing builder is fatal, while a
// missing indexer only leaves Ranlib_Exec empty.
void Locate_Archive_Programs() {
  const std::string Builder = Tgt::Archive_Builder();
  Ar_Name = Osint::Program_Name(Builder, "zorvmake");
  Ar_Exec = Locate_Prefixed(Ar_Name, Builder);
  if (!Ar_Exec)
    Fail_Now(Ar_Name + " not found in path");

  Ar_Options = Tgt::Archive_Builder_Options();
  Initial_Size = Options_Size(Ar_Options);
  Opt_Length = Ar_Options.size();
  String_List Append = Tgt::Archive_Builder_Append_Options();
  if (!Append.empty()) {
    // The maximum of both lists is kept because the size estimate and the echo use one figure for
    // either kind of command.
    Opt_Length = std::max(Opt_Length, Append.size());
    Initial_Size = std::max(Initial_Size, Options_Size(Append));
    Ar_Append_Options = std::move(Append);
  } else {
    Ar_Append_Options.reset();
  }

  const std::string Indexer = Tgt::Archive_Indexer();
  Ranlib_Name = Osint::Program_Name(Indexer, "zorvmake");
  Ranlib_Exec.reset();
  if (!Ranlib_Name.empty())
    Ranlib_Exec = Locate_Prefixed(Ranlib_Name, Indexer);
  Ranlib_Options = Tgt::Archive_Indexer_Options();
}

// The echo of an archive command: the options, the archive and, in normal
// mode, the first object followed by "...".
void Display(const String_List &Args) {
  if (Opt::Quiet_Output)
    return;
  Output::Write_Str(Ar_Name);
  std::size_t Line_Length = Ar_Name.size();
  for (std::size_t J = 1; J <= Args.size(); ++J) {
    const std::string &A = Args[J - 1];
    // The line is broken before the argument that would pass the limit, so an argument is never
    // split; the blank then starts the new line.
    if (Line_Length + 1 + A.size() > Max_Echo_Line) {
      Output::Write_Eol();
      Line_Length = 0;
    }
    Output::Write_Char(' ');
    // J counts from 1 over options, archive and objects. With one option the archive is argument 2
    // and the first object argument 3, so argument 4 (1 + 3) is replaced by "...".
    if (!Opt::Verbose_Mode && J == Opt_Length + 3) {
      Output::Write_Str("...");
      break;
    }
    Output::Write_Str(A);
    Line_Length += A.size() + 1;
  }
  Output::Write_Eol();
}

// One line of a response file: in the escaped form every blank and
// backslash is preceded by a backslash.
std::string Response_File_Line(std::string_view Name) {
  std::string Line;
  const bool Escaped = !Object_File_Option.empty() && Object_File_Option.back() == '@';
  for (char C : Name) {
    if (Escaped && (C == ' ' || C == '\\'))
      Line += '\\';
    Line += C;
  }
  Line += '\n';
  return Line;
}

} // namespace

std::string Write_Failure(const std::string &Name, int Error) {
  return Error == 0 || Os::Is_Disk_Full(Error) ? std::string("disk full")
                                               : Os::Write_Failure_Text(Name, Error);
}

bool Run(const std::string &Program, const String_List &Args) {
  // Program is passed twice, as the file to start and as the first element of the argument vector,
  // where a program expects its own name.
  std::vector<std::string> Argv;
  Argv.reserve(Args.size() + 1);
  Argv.push_back(Program);
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  const Os::Run_Result R = Os::Run_Process(Program, Argv);
  // A program that could not be started or waited for gives the same false as one that exits with
  // another status, so callers can only report that the execution failed.
  return R.Start && R.Wait.Pid != Os::Invalid_Pid && R.Wait.Status.Success();
}

std::string Temporary_Name_Beside(const std::string &Path) {
  // Creating a file yields a unique name; the file is then closed and deleted, since only the name
  // is wanted and the program run later makes the file itself. Dir is joined directly to the
  // simple name, so it must end with its separator.
  const std::string Dir = Os::Dir_Name_Of(Path);
  std::string Simple;
  const Os::File_Descriptor FD = Os::Create_Temp_File(Dir, Simple);
  if (FD == Os::Invalid_FD) {
    // Ar builds its message from errno, so a failure that left no cause is given one here.
    if (errno == 0)
      errno = EEXIST;
    return "";
  }
  Os::Close(FD);
  Os::Delete_File(Dir + Simple);
  // What a program then writes under the name goes with an ending signal,
  // and at exit (a failure routine ends the tool through exit).
  Os::Remove_On_Signal(Dir + Simple, true);
  return Dir + Simple;
}

void Ar(const std::string &Output_File, const String_List &Objects, Staged_Products *Into) {
  if (!Ar_Exec)
    Locate_Archive_Programs();

  // The previous archive stays until the new one is renamed over it.
  const std::string Archive = Fil::Ext_To(Output_File, Tgt::Archive_Ext());

  const std::string Temp =
      Into != nullptr ? Into->Reserve_Temporary(Archive) : Temporary_Name_Beside(Archive);
  if (Temp.empty())
    Fail_Now("could not create temporary file in " + Os::Dir_Name_Of(Archive) + ": " +
             Os::Cause_Text(errno));

  // Commands are echoed with the archive's own name, and run on the
  // temporary one.
  auto Command = [&](const String_List &Options, std::size_t &Next, bool Whole) {
    // The layout is options, archive, objects, so index Options.size() is the archive's place,
    // which is switched to Temp after the echo. Next is a reference: each command continues with
    // the first object the previous one left out.
    String_List Args = Options;
    Args.push_back(Archive);
    std::size_t Size = Archive.size() + Initial_Size + 1;
    while (Next < Objects.size()) {
      // With an archive name of 11 characters and Initial_Size 3 the count starts at 15. Objects
      // of 99 characters add 100 each, so 81 of them fit (8115) and the 82nd (8215) waits for the
      // next command.
      const std::size_t Add = Objects[Next].size() + 1;
      // A chunk holds at least one object, however long.
      if (!Whole && Size + Add > Max_Command_Line_Length && Args.size() > Options.size() + 1)
        break;
      Size += Add;
      Args.push_back(Objects[Next++]);
    }
    Display(Args);
    Args[Options.size()] = Temp;
    return Run(*Ar_Exec, Args);
  };

  std::size_t Size = Archive.size() + Initial_Size + 1;
  for (const std::string &O : Objects)
    Size += O.size() + 1;
  std::size_t Next = 0;
  // Without append options everything must go on one command, even past the limit. This also
  // protects the loop below: it runs only if objects remain, which implies a split, which implies
  // that Ar_Append_Options has a value.
  const bool Whole = Size <= Max_Command_Line_Length || !Ar_Append_Options;
  bool Success = Command(Ar_Options, Next, Whole);
  while (Success && Next < Objects.size())
    Success = Command(*Ar_Append_Options, Next, false);
  if (!Success) {
    Os::Delete_File(Temp);
    Fail_Now(Ar_Name + " execution error.");
  }

  // Indexing works on the temporary file before it is put in place, so the archive never appears
  // under its final name without its index when an indexer exists.
  if (Ranlib_Exec) {
    if (!Opt::Quiet_Output) {
      std::string Line = Ranlib_Name + " ";
      for (const std::string &O : Ranlib_Options)
        Line += O + " ";
      Output::Write_Line(Line + Archive);
    }
    String_List Args = Ranlib_Options;
    Args.push_back(Temp);
    if (!Run(*Ranlib_Exec, Args)) {
      Os::Delete_File(Temp);
      Fail_Now(Ranlib_Name + " execution error.");
    }
  }
  if (!Put_In_Place(Temp, Archive, Into, "could not put the new archive in place"))
    Fail_Now("could not put the new archive in place: cannot replace " + Archive + ": " +
             Os::Cause_Text(errno));
}

void Ruz(const std::string &Output_File, const String_List &Objects, const String_List &Options,
         const String_List &Options_2, Types::Name_Id Driver_Name) {
  std::string Driver_Exec;
  std::string Name;
  // A driver given by name is looked up on each call and not remembered; only the default driver
  // is.
  if (Driver_Name != Types::No_Name) {
    Name = std::string(Namet::Name_Spelling(Driver_Name));
    const std::optional<std::string> Found = Os::Locate_Exec_On_Path(Name);
    if (!Found)
      Fail_Now(Name + " not found in path");
    Driver_Exec = *Found;
  } else {
    if (!Ruz_Name) {
      Ruz_Name = Osint::Program_Name("ruz", "zorvmake");
      Ruz_Exec = Os::Locate_Exec_On_Path(*Ruz_Name);
    }
    if (!Ruz_Exec)
      Fail_Now(*Ruz_Name + " not found in path");
    Name = *Ruz_Name;
    Driver_Exec = *Ruz_Exec;
  }

  const std::string Temp = Temporary_Name_Beside(Output_File);
  if (Temp.empty())
    Fail_Now("could not create temporary file in " + Os::Dir_Name_Of(Output_File));

  String_List Args;
  const std::string Dynamic = Tgt::Dynamic_Option();
  if (!Dynamic.empty())
    Args.push_back(Dynamic);
  Args.push_back("-o");
  // The place of the output name: 2 when a dynamic option comes before "-o", otherwise 1. It is
  // needed because Temp is put there only after the command has been echoed.
  const std::size_t Output_Index = Args.size();
  Args.push_back(Output_File);
  // Without a runtime library directory a bare "-L" would take the next
  // argument for a directory.
  if (const std::string Dir = Lib_Directory(); !Dir.empty())
    Args.push_back("-L" + Dir);
  Args.insert(Args.end(), Options.begin(), Options.end());
  const std::size_t Length = Options_Size(Args) + Options_Size(Objects) + Options_Size(Options_2);

  if (!Opt::Quiet_Output) {
    Output::Write_Str(Opt::Verbose_Mode ? Driver_Exec : Name);
    for (std::size_t J = 0; J < Args.size(); ++J) {
      if (!Opt::Verbose_Mode && J == 3) {
        Output::Write_Str(" ...");
        break;
      }
      Output::Write_Char(' ');
      Output::Write_Str(Args[J]);
    }
    for (std::size_t J = 0; J < Objects.size(); ++J) {
      if (!Opt::Verbose_Mode && J == 1) {
        Output::Write_Str(" ...");
        break;
      }
      Output::Write_Char(' ');
      Output::Write_Str(Objects[J]);
    }
    // Outside verbose mode, two or more objects have already produced a "...", so the second
    // options add one only after a single object.
    if (Opt::Verbose_Mode) {
      for (const std::string &O : Options_2) {
        Output::Write_Char(' ');
        Output::Write_Str(O);
      }
    } else if (!Options_2.empty() && Objects.size() == 1) {
      Output::Write_Str(" ...");
    }
    Output::Write_Eol();
  }

  std::string Response_File;
  // Only the objects move to the file. The argument naming it takes their place between Options
  // and Options_2, so the order the linker sees does not change.
  if (Objlist_File_Supported && Length > Max_Command_Line_Length) {
    Os::File_Descriptor FD;
    Types::Path_Name_Type Path;
    Tempdir::Create_Temp_File(FD, Path);
    if (FD == Os::Invalid_FD) {
      Os::Delete_File(Temp);
      Fail_Now("cannot generate response file to link library: disk full");
    }
    Response_File = std::string(Namet::Name_Spelling(Path));
    int Error = 0;
    for (const std::string &O : Objects) {
      const std::string Line = Response_File_Line(O);
      if (Os::Write(FD, Line.data(), Line.size()) != Line.size()) {
        Error = errno;
        break;
      }
    }
    // Closing can be the first moment a write error shows, so its result counts too; the cause of
    // an earlier failure is kept.
    if (!Os::Close(FD) && Error == 0)
      Error = errno;
    if (Error != 0) {
      Os::Delete_File(Response_File);
      Os::Delete_File(Temp);
      Fail_Now("cannot generate response file to link library: " +
               Write_Failure(Response_File, Error));
    }
    Args.push_back(std::string(Object_File_Option) + Response_File);
  } else {
    Args.insert(Args.end(), Objects.begin(), Objects.end());
  }
  Args.insert(Args.end(), Options_2.begin(), Options_2.end());

  Args[Output_Index] = Temp;
  // The order matters: the rename is tried only after the driver succeeded and left a regular
  // file, so a driver that reports success without output does not cost the previous library.
  const bool Success = Run(Driver_Exec, Args) && Os::Is_Regular_File(Temp.c_str()) &&
                       Os::Rename_File(Temp, Output_File);
  // Done before the outcome is judged, because Fail_Now would leave the response file behind.
  if (!Response_File.empty())
    Delete_File(Response_File);
  if (!Success) {
    Os::Delete_File(Temp);
    Fail_Now(Name + " execution error");
  }
}

void Delete_File(const std::string &Filename) {
  const bool Deleted = Os::Delete_File(Filename);
  if (Opt::Verbose_Mode)
    Output::Write_Line((Deleted ? "deleted " : "could not delete ") + Filename);
}

std::string Lib_Directory() {
  if (Adalib_Path)
    return *Adalib_Path;
  const std::string Libzorv = Tgt::Libzorv();
  const Types::File_Name_Type Found =
      Osint::Find_File(Namet::Name_Find(Libzorv), Osint::File_Type::Library);
  if (Found == Types::No_File)
    return "";
  const std::string_view Path = Namet::Name_Spelling(Found);
  // Cuts the file name off the path: "/opt/lib/libx.a" found for "libx.a" is 15 - 6 = 9
  // characters, "/opt/lib/". The minimum keeps the unsigned subtraction from wrapping if the path
  // is shorter than the name.
  return std::string(Path.substr(0, Path.size() - std::min(Path.size(), Libzorv.size())));
}

void Specify_Adalib_Dir(const std::string &Path) {
  if (Path.empty())
    Adalib_Path.reset();
  else
    Adalib_Path = Path;
}

void Reset_For_Testing() {
  // Clearing these is enough to force new searches: an empty Ar_Exec makes Ar refill all archive
  // variables, the indexer's included. The directory set by Specify_Adalib_Dir is kept.
  Ar_Exec.reset();
  Ruz_Name.reset();
  Ruz_Exec.reset();
}

} // namespace Mlib::Utl
