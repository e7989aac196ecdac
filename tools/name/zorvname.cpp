/*
 * Turns the command line into a table of argument sections, each with its own directories and
 * patterns, and drives the naming engine with them. Scan_Args fills the last section through
 * Current and opens another at --and; Zorvname then calls Initialize, Process for each section in
 * order, and Finalize. The file-level variables carry the scan's results to Zorvname, so the scan
 * must come first. A project run is first offered to vqoname, and the engine here runs when that
 * does not succeed.
 */
#include "tools/name/zorvname.hpp"

#include <exception>
#include <optional>
#include <vector>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "os/process.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "project/model/prj.hpp"
#include "tools/name/prj_makr.hpp"

namespace Zorvname {

using Output::Write_Eol;
using Output::Write_Line;
using Output::Write_Str;

namespace {

// Run state of the main procedure.
std::string File_Path = "zorv.adc";
bool Create_Project = false;
// Becomes true when a -P or -c name has been taken, not when the switch is seen. A later -P or -c
// then fails, so one run has a single output file.
bool File_Set = false;
bool Usage_Needed = false;
bool Usage_Output = false;
bool Version_Output = false;
bool Very_Verbose = false;
// Guards Help_Hint: an --and without patterns prints the hint in Scan_Args, and the pattern test
// in Zorvname then asks for it again.
bool Hint_Output = false;

constexpr const char *Tool_Name = "ZORVNAME";
constexpr const char *Initial_Year = "2001";

// Needs at least one section in the table. The reference is to the record owned by the shared
// pointer, so it stays valid when the table grows.
Argument_Data &Current() {
  return *Arguments[Arguments.Last()];
}

void New_Section() {
  Arguments.Append(std::make_shared<Argument_Data>());
}

// The one-line hint of the option parser, on standard error.
void Help_Hint() {
  if (Hint_Output)
    return;
  Hint_Output = true;
  Output::Set_Standard_Error();
  Write_Line("try \"" + Os::Base_Name_Of(Os::Command_Name()) + " --help\" for more information.");
  // Standard output is restored so that text written after the hint does not go to standard error.
  Output::Set_Standard_Output();
}

void Check_Regular_Expression(std::string_view S) {
  // This compiled pattern is thrown away; it serves to report a bad pattern during the scan,
  // before Initialize runs. Compile_All builds the ones used for matching.
  Prj::Makr::Glob_Pattern P;
  if (!P.Compile(S))
    Osint::Fail("invalid regular expression \"" + std::string(S) + "\"");
}

void Add_Foreign_Pattern(const std::string &S) {
  Current().Foreign_Patterns.Append(S);
  Check_Regular_Expression(S);
}

void Add_Excluded_Pattern(const std::string &S) {
  Current().Excluded_Patterns.Append(S);
  Check_Regular_Expression(S);
}

// Copies a table indexed from 1 to Last into the vector that the engine's interface takes; an
// empty table gives an empty vector.
std::vector<std::string> To_List(const Patterns &P) {
  std::vector<std::string> L;
  L.reserve(static_cast<std::size_t>(P.Last()));
  for (Int J = 1; J <= P.Last(); ++J)
    L.push_back(P[J]);
  return L;
}

Prj::Makr::Regexp_List Compile_All(const Patterns &P) {
  // One default pattern per table entry is created up front, then entry J is compiled into slot J
  // - 1. The result of Compile is not looked at, because the scan has already put the same text
  // through Check_Regular_Expression.
  Prj::Makr::Regexp_List L(static_cast<std::size_t>(P.Last()));
  for (Int J = 1; J <= P.Last(); ++J)
    L[static_cast<std::size_t>(J - 1)].Compile(P[J]);
  return L;
}

// Excluded patterns do not count, since they select no file by themselves: a section with just -x
// switches is treated as having no patterns.
bool Has_Patterns(const Argument_Data &A) {
  return A.Name_Patterns.Last() > 0 || A.Foreign_Patterns.Last() > 0;
}

// Hands a project run to the project builder family; returns when it is
// not installed or did not succeed.
void Hand_Over() {
  const std::string Name = Osint::Program_Name("zorvname", "zorvname");
  std::optional<std::string> Target;
  if (Name != "zorvname") {
    // The text in front of "zorvname" without its final dash; a suffix
    // after the tool's name is no part of the target.
    const std::size_t At = Name.find("zorvname");
    // With "arm-zorvname-5", At is 4 and the target is "arm". At 0 there is no prefix, and At - 1
    // would wrap to the largest size and take the whole name as target.
    if (At != std::string::npos && At > 0)
      Target = Name.substr(0, At - 1);
  }
  const std::optional<std::string> Vqoname = Os::Locate_Exec_On_Path("vqoname");
  if (!Vqoname)
    return;
  // The first element is the program's own name by convention; the user's arguments follow
  // unchanged, so vqoname parses the same switches again.
  std::vector<std::string> Argv{"vqoname"};
  for (int J = 1; J <= Os::Argument_Count(); ++J)
    Argv.push_back(Os::Argument(J));
  if (Target)
    Argv.push_back("--target=" + *Target);
  // Text still buffered here must come out before anything the child process prints.
  Output::Flush_Buffer();
  const Os::Run_Result R = Os::Run_Process(*Vqoname, Argv);
  // Success needs all three: the process started, the wait returned a valid process, and its
  // status is good. Otherwise control returns to Zorvname, which does the work itself.
  if (R.Start && R.Wait.Pid != Os::Invalid_Pid && R.Wait.Status.Success())
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
}

} // namespace

void Add_Source_Directory(std::string_view S) {
  Current().Directories.Append(std::string(S));
}

void Get_Directories(std::string_view From_File) {
  std::string Text;
  if (!Os::Read_Whole_File(std::string(From_File), Text))
    Osint::Fail("cannot open source directory file \"" + std::string(From_File) + "\"");
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string::npos)
      End = Text.size();
    // Empty lines add nothing, and a last line without a newline still counts: "a\n\nb" gives the
    // directories "a" and "b".
    if (End > Pos)
      Add_Source_Directory(std::string_view(Text).substr(Pos, End - Pos));
    Pos = End + 1;
  }
}

void Output_Version() {
  if (Version_Output)
    return;
  Version_Output = true;
  Write_Eol();
  Switch::Display_Version(Tool_Name, Initial_Year, Zorvvsn::Zorv_Version_String());
}

void Usage() {
  if (Usage_Output)
    return;
  // Clears the -h request as well, so the text appears once however many paths ask for it.
  Usage_Needed = false;
  Usage_Output = true;
  Write_Str("Usage: ");
  Osint::Write_Program_Name();
  Write_Line(" [switches] naming-pattern [naming-patterns]");
  Write_Line("   {--and [switches] naming-pattern [naming-patterns]}");
  Write_Eol();
  Write_Line("switches:");
  Switch::Display_Usage_Version_And_Help();
  Write_Line("  --subdirs=dir real obj/lib/exec dirs are subdirs");
  Write_Line("  --no-backup   do not create backup of project file");
  Write_Eol();
  Write_Line("  --and        use different patterns");
  Write_Eol();
  Write_Line("  -cfile       create configuration pragmas file");
  Write_Line("  -ddir        use dir as one of the source directories");
  Write_Line("  -Dfile       get source directories from file");
  Write_Line("  -eL          follow symbolic links when processing project files");
  Write_Line("  -fpat        foreign pattern");
  Write_Line("  -zorveDsym=v preprocess with symbol definition");
  Write_Line("  -zorvep=data preprocess files with data file");
  Write_Line("  -h           output this help message");
  Write_Line("  -Pproj       update or create project file proj");
  Write_Line("  -v           verbose output");
  Write_Line("  -v -v        very verbose output");
  Write_Line("  -xpat        exclude pattern pat");
}

void Scan_Args() {
  Switch::Check_Version_And_Help_G(Usage, Tool_Name, Initial_Year,
                                   Zorvvsn::Zorv_Version_String());

  bool Project_File_Name_Expected = false;
  bool Pragmas_File_Expected = false;
  bool Directory_Expected = false;
  bool Dir_File_Name_Expected = false;
  bool Foreign_Pattern_Expected = false;
  bool Excluded_Pattern_Expected = false;

  const int N = Os::Argument_Count();
  for (int J = 1; J <= N; ++J) {
    const std::string &Arg = Os::Argument(J);
    if (Arg.empty())
      continue;
    // The text joined to a two-character switch: "-dsrc" gives "src", while "-d" alone gives an
    // empty string and makes Valued wait for the next argument.
    const std::string Value = Arg.size() > 2 ? Arg.substr(2) : std::string();
    const bool Last = J == N;
    // A switch whose value is joined to it or comes as the next argument.
    auto Valued = [&](bool &Expected, const char *Missing, auto &&Take) {
      if (Arg.size() == 2) {
        if (Last)
          Osint::Fail(Missing);
        Expected = true;
      } else {
        Take(Value);
      }
    };

    // Pending values are tested before the switches, so the next non-empty argument is consumed as
    // the value even if it looks like a switch; the project name alone refuses a leading dash.
    // Each branch clears its flag, so at most one is pending at a time.
    if (Project_File_Name_Expected) {
      if (Arg[0] == '-')
        Osint::Fail("project file name missing");
      File_Set = true;
      File_Path = Arg;
      Project_File_Name_Expected = false;
    } else if (Pragmas_File_Expected) {
      File_Set = true;
      File_Path = Arg;
      Create_Project = false;
      Pragmas_File_Expected = false;
    } else if (Directory_Expected) {
      Add_Source_Directory(Arg);
      Directory_Expected = false;
    } else if (Dir_File_Name_Expected) {
      Get_Directories(Arg);
      Dir_File_Name_Expected = false;
    } else if (Foreign_Pattern_Expected) {
      Add_Foreign_Pattern(Arg);
      Foreign_Pattern_Expected = false;
    } else if (Excluded_Pattern_Expected) {
      Add_Excluded_Pattern(Arg);
      Excluded_Pattern_Expected = false;
    } else if (Arg == "--and") {
      if (!Has_Patterns(Current())) {
        Help_Hint();
        return;
      }
      // Fills in the default while this section is still the current one; Zorvname does the same
      // for the last section, which no --and closes.
      if (Current().Directories.Last() == 0)
        Add_Source_Directory(".");
      New_Section();
    } else if (Arg.size() > 10 && Arg.starts_with("--subdirs=")) {
      // The prefix is 10 characters long, and the length test above requires at least one more. A
      // bare "--subdirs=" therefore ends up as a wrong switch.
      Prj::Subdirs = std::make_shared<std::string>(Arg.substr(10));
    } else if (Arg == "--no-backup") {
      Opt::No_Backup = true;
    } else if (Arg.starts_with("-c")) {
      if (File_Set)
        Osint::Fail("only one -P or -c switch may be specified");
      Valued(Pragmas_File_Expected, "configuration pragmas file name missing", [](auto &V) {
        File_Set = true;
        File_Path = V;
        Create_Project = false;
      });
    } else if (Arg.starts_with("-d")) {
      Valued(Directory_Expected, "directory name missing", Add_Source_Directory);
    } else if (Arg.starts_with("-D")) {
      Valued(Dir_File_Name_Expected, "directory list file name missing", Get_Directories);
    } else if (Arg == "-eL") {
      Opt::Follow_Links_For_Files = true;
      Opt::Follow_Links_For_Dirs = true;
    } else if (Arg.starts_with("-f")) {
      Valued(Foreign_Pattern_Expected, "foreign pattern missing", Add_Foreign_Pattern);
    } else if (Arg.size() >= 8 && (Arg.starts_with("-zorvep") || Arg.starts_with("-zorveD"))) {
      // Kept whole, prefix included, for Initialize. Both prefixes have 7 characters, so the
      // minimum of 8 demands a value.
      Preprocessor_Switches.Append(Arg);
    } else if (Arg == "-h") {
      Usage_Needed = true;
    } else if (Arg.starts_with("-P")) {
      if (File_Set)
        Osint::Fail("only one -c or -P switch may be specified");
      // Set here and not with the name, because the branch that takes a separate name does not set
      // it.
      Create_Project = true;
      Valued(Project_File_Name_Expected, "project file name missing", [](auto &V) {
        File_Set = true;
        File_Path = V;
      });
    } else if (Arg == "-v") {
      // The first -v turns on verbose mode and a further one very verbose mode.
      if (!Opt::Verbose_Mode)
        Opt::Verbose_Mode = true;
      else
        Very_Verbose = true;
    } else if (Arg.starts_with("-x")) {
      Valued(Excluded_Pattern_Expected, "excluded pattern missing", Add_Excluded_Pattern);
    } else if (Arg[0] == '-') {
      Osint::Fail("wrong switch: " + Arg);
    } else {
      // Works on a copy because the case conversion changes its argument in place; the converted
      // text is what gets stored and checked.
      std::string Pattern = Arg;
      Osint::Canonical_Case_File_Name(Pattern);
      Current().Name_Patterns.Append(Pattern);
      Check_Regular_Expression(Pattern);
    }
  }

  // A switch whose value never came (only empty arguments followed it).
  if (Project_File_Name_Expected)
    Osint::Fail("project file name missing");
  if (Pragmas_File_Expected)
    Osint::Fail("configuration pragmas file name missing");
  if (Directory_Expected)
    Osint::Fail("directory name missing");
  if (Dir_File_Name_Expected)
    Osint::Fail("directory list file name missing");
  if (Foreign_Pattern_Expected)
    Osint::Fail("foreign pattern missing");
  if (Excluded_Pattern_Expected)
    Osint::Fail("excluded pattern missing");
}

int Zorvname() {
  Osint::Fail_On_Too_Long_Names();
  try {
    // 1, 3.
    Arguments.Init();
    // The scan adds to the last section from its first argument on, so one must exist before
    // Scan_Args.
    New_Section();
    Preprocessor_Switches.Init();

    // 2: the programs of this installation come first on PATH.
    {
      const std::string &Command = Os::Command_Name();
      const std::size_t Sep = Command.find_last_of(Osint::Directory_Separator);
      if (Sep != std::string::npos) {
        // The separator is kept in the directory part: "/opt/bin/zorvname" gives "/opt/bin/", and
        // a program in the root still gives "/". A command typed without a directory leaves PATH
        // alone. This must precede Hand_Over, which looks for vqoname on PATH.
        const std::string Dir = Os::Normalize_Pathname(Command.substr(0, Sep + 1));
        Os::Setenv("PATH", Dir + Osint::Path_Separator + Os::Getenv_Or_Empty("PATH"));
      }
    }

    // 4 to 6.
    Scan_Args();
    if (Opt::Verbose_Mode)
      Output_Version();
    if (Usage_Needed)
      Usage();

    // 7, 8.
    if (Create_Project) {
      // Does not come back when vqoname succeeds, so the warning and all later steps belong to the
      // fallback.
      Hand_Over();
      Write_Line("warning: zorvname -P is obsolete and will not be available in the next "
                 "release; use vqoname instead");
    }

    // 9.
    if (!Has_Patterns(Current())) {
      if (Os::Argument_Count() == 0)
        Usage();
      else if (!Usage_Output)
        Help_Hint();
      Output::Flush_Buffer();
      return 0;
    }

    // 10.
    if (Current().Directories.Last() == 0)
      Add_Source_Directory(".");

    // 11.
    Prj::Makr::Initialize(File_Path, Create_Project, To_List(Preprocessor_Switches),
                          Very_Verbose, Prj::Zorvmake_Flags);

    // 12.
    for (Int J = 1; J <= Arguments.Last(); ++J) {
      // Patterns are compiled section by section, so those given before an --and apply to that
      // section's directories and not to the next one's.
      const Argument_Data &A = *Arguments[J];
      Prj::Makr::Process(To_List(A.Directories), Compile_All(A.Name_Patterns),
                         Compile_All(A.Excluded_Patterns), Compile_All(A.Foreign_Patterns));
    }

    // 13, 14.
    Prj::Makr::Finalize();
    if (Opt::Verbose_Mode)
      Write_Eol();
  } catch (const Types::Unrecoverable_Error &) {
    // Buffered text is written out on this path too, before the fixed exit code 4 is returned; the
    // handler below returns the status recorded in Osint instead.
    Output::Flush_Buffer();
    return 4;
  } catch (const Types::Terminate_Program &) {
    Output::Flush_Buffer();
    return Osint::Current_Exit_Status;
  } catch (const std::exception &E) {
    // A fault of the tool itself: reported, and the files not yet in place
    // are removed on the way out.
    Osint::Fail(std::string("internal error: ") + E.what());
  }
  Output::Flush_Buffer();
  return 0;
}

} // namespace Zorvname
