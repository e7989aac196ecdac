/*
 * Lists the units, sources and objects recorded in library information files and compares each
 * listed source with the one now on the search path. Zorvls runs the stages in a fixed order:
 * switches are stored, search directories set up, files read into the Ali tables, and only then is
 * the listing laid out. Find_General_Layout leaves column bounds and Too_Long in shared variables,
 * which Output_Object and Output_Unit read while List_ALIs drives them. The -V form bypasses that
 * layout and hands each entry to Zorvdist. Runs end through Osint::Exit_Program or Osint::Fail,
 * not by a return.
 */
#include "tools/ls/zorvls.hpp"

#include <algorithm>
#include <iterator>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/ali_util.hpp"
#include "paths/binderr.hpp"
#include "paths/butil.hpp"
#include "paths/fname.hpp"
#include "paths/sdefault.hpp"
#include "paths/switch.hpp"
#include "scan/ali_util_checksum.hpp"
#include "tools/ls/osint_l.hpp"
#include "tools/ls/zorvdist.hpp"

namespace Zorvls {

using Osint::Exit_Code_Type;
using Types::No_File;

namespace {

// Every run of filling blanks is a slice of this line.
constexpr std::string_view Spaces =
    "                                                                                ";
static_assert(Spaces.size() == 80);

// Blanks from column From to column To, both included (none when To < From).
void Write_Spaces_Slice(int From, int To) {
  // Needed before the subtraction below: a count under zero converted to std::size_t would become
  // huge and be cut to all 80 blanks. From 11 to 12 gives two blanks, From 13 to 12 none.
  if (To < From)
    return;
  Output::Write_Str(Spaces.substr(0, std::min<std::size_t>(Spaces.size(), To - From + 1)));
}

void Write_Blanks(int N) { Write_Spaces_Slice(1, N); }

// The option parser's hint, on standard error.
void Write_Hint_Line() {
  Output::Set_Standard_Error();
  Output::Write_Str("try \"");
  Output::Write_Str(Os::Base_Name_Of(Os::Command_Name()));
  Output::Write_Str(" --help\" for more information.");
  Output::Write_Eol();
}

bool Starts_With(std::string_view S, std::string_view Prefix) {
  return S.substr(0, Prefix.size()) == Prefix;
}

// The names of the "-files=" list: every maximal run of characters other
// than line feed and carriage return.
void Add_Files_From_List(const std::string &List_Name) {
  // A directory, or a file that cannot be read to its end, is no text file.
  std::string Text;
  const Os::File_Descriptor FD =
      Os::Is_Directory(List_Name.c_str()) ? Os::Invalid_FD : Os::Open_Read(List_Name);
  if (FD == Os::Invalid_FD)
    Osint::Fail("could not find text file \"" + List_Name + "\"");
  char Chunk[8192];
  // N keeps the last result of Read, zero at the end of the file and negative on an error. It is
  // tested after the loop so that the descriptor is closed before Fail ends the run.
  long N;
  while ((N = Os::Read(FD, Chunk, sizeof Chunk)) > 0)
    Text.append(Chunk, static_cast<std::size_t>(N));
  Os::Close(FD);
  if (N < 0)
    Osint::Fail("could not find text file \"" + List_Name + "\"");
  std::size_t Start = 0;
  while (Start < Text.size()) {
    // Empty runs are passed over, so blank lines and both styles of line end add nothing:
    // "a.ali\r\n\r\nb.ali" gives two names. Blanks inside a line stay part of the name, and a last
    // line without a line end is still taken.
    std::size_t Stop = Text.find_first_of("\r\n", Start);
    if (Stop == std::string::npos)
      Stop = Text.size();
    if (Stop > Start)
      Osint::Add_File(std::string_view(Text).substr(Start, Stop - Start), -1);
    Start = Stop + 1;
  }
}

// "--RTS=<dir>".
void Scan_RTS_Switch(std::string_view Argv) {
  // The length test comes first and keeps the index in range; "--RTS", "--RTS=" and "--RTSx=dir"
  // all end here.
  if (Argv.size() <= 6 || Argv[5] != '=')
    Osint::Fail("missing path for --RTS");
  const std::string_view Name = Argv.substr(6);
  // Only the name is stored; Search_RTS looks it up after all arguments are scanned. Repeating the
  // switch with the same name is accepted, a different name ends the run.
  if (!RTS_Specified)
    RTS_Specified = std::make_shared<std::string>(Name);
  else if (*RTS_Specified != Name)
    Osint::Fail("--RTS cannot be specified multiple times");
  Opt::No_Stdinc = true;
  Opt::RTS_Switch = true;
}

// An unknown switch is only warned about.
void Unknown_Switch(std::string_view Argv) {
  Output::Write_Str("warning: unknown switch \"");
  Output::Write_Str(Argv);
  Output::Write_Str("\"");
  Output::Write_Eol();
}

// For -o, -s and -u, Reset_Print must run before the flag is set; in the reverse order the first
// of them would erase its own choice.
void Scan_One_Letter_Switch(char Letter, std::string_view Argv) {
  switch (Letter) {
  case 'a':
    Also_Predef = true;
    return;
  case 'd':
    Dependable = true;
    return;
  case 'h':
    Print_Usage = true;
    return;
  case 'l':
    License = true;
    return;
  case 'o':
    Reset_Print();
    Print_Object = true;
    return;
  case 's':
    Reset_Print();
    Print_Source = true;
    return;
  case 'u':
    Reset_Print();
    Print_Unit = true;
    return;
  case 'v':
    Opt::Verbose_Mode = true;
    return;
  case 'V':
    Very_Verbose_Mode = true;
    return;
  default:
    Unknown_Switch(Argv);
    return;
  }
}

// Writes one directory line of the verbose header.
void Write_Search_Dir(std::string_view Dir) {
  Output::Write_Str("   ");
  Types::String_Ptr Host = Osint::To_Host_Dir_Spec(Dir, true);
  Output::Write_Str(Normalize(Host ? *Host : std::string(Dir)));
  Output::Write_Eol();
}

// A source or object search path of the verbose header; without the
// default runtime only the current directory is shown.
void Write_Search_Path(std::string_view Title, Types::Nat Count,
                       std::string (*Dir_At)(Types::Pos)) {
  Output::Write_Line(Title);
  for (Types::Nat J = 1; J <= Count; ++J) {
    const std::string Dir = Dir_At(J);
    if (Dir.empty())
      Output::Write_Line("   <Current_Directory>");
    else if (!No_Runtime)
      Write_Search_Dir(Dir);
  }
  Output::Write_Eol();
  Output::Write_Eol();
}

// The banner and the three search paths of "-v".
void Write_Verbose_Header() {
  Output::Write_Eol();
  Switch::Display_Version("ZORVLS", "1997");
  Output::Write_Eol();

  if (No_Runtime) {
    Output::Write_Line("Default runtime not available. Use --RTS= with a valid runtime");
    Output::Write_Eol();
    // Set before any file is read, so a missing file can still replace it with E_Fatal.
    Exit_Status = Exit_Code_Type::E_Warnings;
  }

  Write_Search_Path("Source Search Path:", Osint::Nb_Dir_In_Src_Search_Path(),
                    Osint::Dir_In_Src_Search_Path);
  Write_Search_Path("Object Search Path:", Osint::Nb_Dir_In_Obj_Search_Path(),
                    Osint::Dir_In_Obj_Search_Path);

  Output::Write_Line("Project Search Path:");
  Output::Write_Line("   <Current_Directory>");
  Prj::Env::Initialize_Default_Project_Path(Prj_Path, Sdefault::Target_Name(), "");
  const std::string Path = Prj::Env::Get_Path(Prj_Path);
  std::size_t Start = 0;
  // The bound is inclusive, so an empty path or a final separator yields an empty piece, which is
  // skipped. With ":" as separator, "a:b" gives pieces at 0 and 2; Start then becomes 4, past the
  // size of 3, and the loop ends.
  while (Start <= Path.size()) {
    std::size_t Stop = Path.find(Osint::Path_Separator, Start);
    if (Stop == std::string::npos)
      Stop = Path.size();
    const std::string_view Piece = std::string_view(Path).substr(Start, Stop - Start);
    if (!Piece.empty() && Piece != ".")
      Write_Search_Dir(Piece);
    Start = Stop + 1;
  }
  Output::Write_Eol();
}

// Reads the library information files of the command-line files, in their
// order; each file is read once however often it is named.
void Read_ALIs() {
  while (Osint::L::More_Lib_Files()) {
    const File_Name_Type Main_File = Osint::L::Next_Main_Lib_File();
    const File_Name_Type Ali_File = Osint::Lib_File_Name(Main_File, 0);
    const File_Name_Type Full = Osint::Full_Lib_File_Name(Ali_File);

    if (Full == No_File) {
      // Under -V a missing file becomes an entry of the listing and leaves Exit_Status alone.
      // Otherwise the message goes to standard error and the status becomes fatal, but the
      // remaining files are still read.
      if (Very_Verbose_Mode) {
        Zorvdist::Output_No_ALI(Ali_File);
      } else {
        Output::Set_Standard_Error();
        Output::Write_Str("Can't find library info for ");
        Output::Write_Char('"');
        Namet::Write_Name(Main_File);
        Output::Write_Char('"');
        Output::Write_Eol();
        Exit_Status = Exit_Code_Type::E_Fatal;
      }
      continue;
    }

    const File_Name_Type Simple = Osint::Strip_Directory(Full);
    // A value other than zero marks a name already scanned. The directory is stripped first, so
    // one simple name reached through two directories counts as a single file.
    if (Namet::Get_Name_Table_Int(Simple) != 0)
      continue;
    Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info(Simple, true);
    // Errors are ignored during the scan, so an entry may come out incomplete; First_Unit_Of,
    // Is_Unit and the range tests on dependency lines allow for that later.
    Ali::Util::Record_Lib_Time(Ali::Scan_ALI(
        Simple, *Text, /*Ignore_ED=*/false, /*Err=*/false, /*Read_Xref=*/false,
        /*Read_Lines=*/"", /*Ignore_Lines=*/"X", /*Ignore_Errors=*/true,
        /*Directly_Scanned=*/false));
  }
}

} // namespace

// An unset name gives an empty string, which lets callers measure and cut names without a validity
// check of their own.
std::string Text_Of(Types::Name_Id N) {
  return Namet::Is_Valid_Name(N) ? Namet::Get_Name_String(N) : std::string();
}

// ===========================================================================
// Source statuses

namespace {

// Short goes before the file name in the plain listing and Long after it in the verbose one, hence
// the blanks at their edges. Usage prints both as the legend.
struct Status_Forms {
  std::string_view Short, Long;
};

// In the order of File_Status.
constexpr Status_Forms Forms[] = {
    {"  OK ", " unchanged"},
    {" MOK ", " slightly modified"},
    {" ??? ", " file not found"},
    {" DIF ", " modified"},
    {" HID ", " unchanged version not first on PATH"},
};

} // namespace

std::string_view Short_Status(File_Status S) { return Forms[static_cast<int>(S)].Short; }

std::string_view Long_Status(File_Status S) { return Forms[static_cast<int>(S)].Long; }

// ===========================================================================
// Command line and set-up

void Reset_Print() {
  // Only the first of -o, -s and -u clears the flags, so the switches add up: -s followed by -u
  // shows sources and units. Selective_Output also makes Output_Source drop the status text in the
  // plain form.
  if (Selective_Output)
    return;
  Selective_Output = true;
  Print_Source = false;
  Print_Object = false;
  Print_Unit = false;
}

// The directories are kept aside while arguments are scanned; Zorvls passes them to the search
// path after it has dealt with --RTS.
void Add_Source_Dir(std::string_view Dir) { Source_Dirs.emplace_back(Dir); }

void Add_Lib_Dir(std::string_view Dir) { Lib_Dirs.emplace_back(Dir); }

// The order of the tests matters: "-I-" must be taken before the trailing-dash test, which would
// reject it, and before -I, which would read it as a directory named "-". A switch that matches no
// test only produces a warning.
void Scan_Ls_Arg(std::string_view Argv) {
  if (Argv.empty())
    return;
  if (Argv[0] != '-') {
    Osint::Add_File(Argv, -1);
    return;
  }
  const std::size_t L = Argv.size();

  if (L == 1)
    Osint::Fail("switch character cannot be followed by a blank");
  if (Argv == "-I-") {
    Opt::Look_In_Primary_Dir = false;
    return;
  }
  // Catches a dash right after one or two letters, as in "-a-" or "-aI-". Longer arguments are not
  // tested, so "-Idir-" still names a directory.
  if ((L == 3 && Argv[2] == '-') || (L == 4 && Argv[3] == '-'))
    Osint::Fail("Trailing \"-\" at the end of " + std::string(Argv) + " forbidden.");
  if (Argv[1] == 'I') {
    Add_Source_Dir(Argv.substr(2));
    Add_Lib_Dir(Argv.substr(2));
    return;
  }
  if (L >= 3 && Argv.substr(1, 2) == "aI") {
    Add_Source_Dir(Argv.substr(3));
    return;
  }
  if (L >= 3 && (Argv.substr(1, 2) == "aO" || Argv.substr(1, 2) == "aL")) {
    Add_Lib_Dir(Argv.substr(3));
    return;
  }
  if (L >= 4 && Starts_With(Argv, "-aP")) {
    Prj::Env::Add_Directories(Prj_Path, Argv.substr(3), false);
    return;
  }
  if (Argv == "-nostdinc") {
    Opt::No_Stdinc = true;
    return;
  }
  if (L == 2) {
    Scan_One_Letter_Switch(Argv[1], Argv);
    return;
  }
  // Eight characters are the prefix and at least one of a name; a bare "-files=" falls through to
  // the unknown-switch warning.
  if (L >= 8 && Starts_With(Argv, "-files=")) {
    Add_Files_From_List(std::string(Argv.substr(7)));
    return;
  }
  if (L >= 5 && Starts_With(Argv, "--RTS")) {
    Scan_RTS_Switch(Argv);
    return;
  }
  Unknown_Switch(Argv);
}

void Search_RTS(std::string_view Name) {
  const Types::String_Ptr Src = Osint::Get_RTS_Search_Dir(Name, Osint::Search_File_Type::Include);
  const Types::String_Ptr Lib = Osint::Get_RTS_Search_Dir(Name, Osint::Search_File_Type::Objects);

  // A name looked up directly needs both directories. If exactly one is found, the run ends with a
  // message naming the other; the project path is tried only when both are missing.
  if (Src && Lib) {
    Osint::Add_Search_Dirs(*Src, Osint::Search_File_Type::Include);
    Osint::Add_Search_Dirs(*Lib, Osint::Search_File_Type::Objects);
    Prj::Env::Initialize_Default_Project_Path(Prj_Path, Sdefault::Target_Name(), Name);
    return;
  }
  if (Lib)
    Osint::Fail("RTS path not valid: missing adainclude directory");
  if (Src)
    Osint::Fail("RTS path not valid: missing adalib directory");

  // A runtime named relative to the project search path.
  Prj::Env::Initialize_Default_Project_Path(Prj_Path, Sdefault::Target_Name(), Name);
  // The project path has to be initialised, as just above, before it can be searched for the
  // runtime. Here the source directory decides whether the search succeeded; the object directory
  // is added if it is found.
  if (const Types::String_Ptr Rts = Prj::Env::Get_Runtime_Path(Prj_Path, Name)) {
    if (const Types::String_Ptr Rts_Src =
            Osint::Get_RTS_Search_Dir(*Rts, Osint::Search_File_Type::Include)) {
      Osint::Add_Search_Dirs(*Rts_Src, Osint::Search_File_Type::Include);
      if (const Types::String_Ptr Rts_Lib =
              Osint::Get_RTS_Search_Dir(*Rts, Osint::Search_File_Type::Objects))
        Osint::Add_Search_Dirs(*Rts_Lib, Osint::Search_File_Type::Objects);
      return;
    }
  }
  Osint::Fail("RTS path not valid: missing adainclude and adalib directories");
}

std::string Normalize(std::string_view Path) { return Os::Normalize_Pathname(Path, "", true); }

void Usage() {
  Output::Write_Str("Usage: ");
  Osint::Write_Program_Name();
  Output::Write_Str("  switches  [list of object files]");
  Output::Write_Eol();
  Output::Write_Eol();
  Output::Write_Line("switches:");
  Switch::Display_Usage_Version_And_Help();
  Output::Write_Line("  -a         also output relevant predefined units");
  Output::Write_Line("  -u         output only relevant unit names");
  Output::Write_Line("  -h         output this help message");
  Output::Write_Line("  -s         output only relevant source names");
  Output::Write_Line("  -o         output only relevant object names");
  Output::Write_Line("  -d         output sources on which specified units depend");
  Output::Write_Line("  -l         output license information");
  Output::Write_Line("  -v         verbose output, full path and unit information");
  Output::Write_Eol();
  Output::Write_Line("  -files=fil files are listed in text file 'fil'");
  Output::Write_Line("  -aIdir     specify source files search path");
  Output::Write_Line("  -aOdir     specify object files search path");
  Output::Write_Line("  -aPdir     specify project search path");
  Output::Write_Line("  -Idir      like -aIdir -aOdir");
  Output::Write_Line("  -I-        do not look for sources & object files"
                     " in the default directory");
  Output::Write_Line("  -nostdinc  do not look for source files"
                     " in the system default directory");
  Output::Write_Line("  --RTS=dir  specify the default source and object search path");
  Output::Write_Eol();
  Output::Write_Line(" file status can be:");
  for (const Status_Forms &F : Forms) {
    Output::Write_Str("   ");
    Output::Write_Str(F.Short);
    Output::Write_Str(" ==> ");
    Output::Write_Str(F.Long);
    Output::Write_Eol();
  }
}

void Output_License_Information() {
  Output::Write_Line("Please refer to the file COPYING in your distribution"
                     " for the license terms of this toolset.");
  Osint::Exit_Program(Exit_Code_Type::E_Success);
}

// ===========================================================================
// The listing

namespace {

// A unit record whose name a tolerated error left unset is no unit.
bool Is_Unit(Ali::Unit_Id U) { return Namet::Is_Valid_Name(Ali::Units[U].Uname); }

// The entry's first unit, when it records one.
Ali::Unit_Id First_Unit_Of(Ali::ALI_Id Id) {
  // Three cases count as no unit: an unset index, an empty range whose first index lies past the
  // last, and a first record without a name. Callers may index Ali::Units with any other result.
  const Ali::ALIs_Record &A = Ali::ALIs[Id];
  if (A.First_Unit == Ali::No_Unit_Id || A.First_Unit > A.Last_Unit || !Is_Unit(A.First_Unit))
    return Ali::No_Unit_Id;
  return A.First_Unit;
}

// True when the listing leaves the entry out: its first unit is internal
// and "-a" was not given.
bool Skipped(Ali::ALI_Id Id) {
  const Ali::Unit_Id U = First_Unit_Of(Id);
  // An entry without a usable first unit is kept, so its object can still be shown.
  if (U == Ali::No_Unit_Id || Also_Predef)
    return false;
  // Is_Internal_Unit takes no argument and works on the shared name buffer, so nothing that
  // changes the buffer may come between the two calls.
  Namet::Get_Name_String_In_Buffer(Ali::Units[U].Uname);
  return Butil::Is_Internal_Unit();
}

int Length_Of(File_Name_Type N) { return static_cast<int>(Text_Of(N).size()); }

// The unit name without its "%s" or "%b".
std::string Unit_Text(Types::Unit_Name_Type U) {
  std::string Text = Text_Of(U);
  if (Text.size() >= 2)
    Text.resize(Text.size() - 2);
  return Text;
}

// The flag line of the detailed unit form.
void Write_Flags(const Ali::Unit_Record &U) {
  const struct {
    bool Set;
    std::string_view Word;
  } Flags[] = {
      {U.Preelab, " Preelaborable"},     {U.No_Elab, " No_Elab_Code"},
      {U.Pure, " Pure"},                 {U.Dynamic_Elab, " Dynamic_Elab"},
      {U.Has_RACW, " Has_RACW"},         {U.Remote_Types, " Remote_Types"},
      {U.Shared_Passive, " Shared_Passive"}, {U.RCI, " RCI"},
      {U.Predefined, " Predefined"},     {U.Internal, " Internal"},
      {U.Is_Generic, " Is_Generic"},     {U.Init_Scalars, " Init_Scalars"},
      {U.SAL_Interface, " SAL_Interface"}, {U.Body_Needed_For_SAL, " Body_Needed_For_SAL"},
      {U.Elaborate_Body, " Elaborate Body"},
  };
  // Tested up front because the heading is written before the words; a unit with no flags would
  // otherwise get an empty Flags line.
  if (std::none_of(std::begin(Flags), std::end(Flags), [](const auto &F) { return F.Set; }))
    return;
  Output::Write_Eol();
  Output::Write_Str("     Flags  =>");
  for (const auto &F : Flags)
    if (F.Set)
      Output::Write_Str(F.Word);
}

// The restriction lines of the detailed unit form.
void Write_Restrictions(const Rident::Restrictions_Info &R) {
  using Rident::Restriction_Id;
  // Despite its name this is true as soon as one restriction satisfies the predicate. It decides
  // whether a heading is written at all.
  const auto All = [](auto Pred) {
    for (int J = Rident::All_Restrictions.First; J <= Rident::All_Restrictions.Last; ++J)
      if (Pred(static_cast<Restriction_Id>(J)))
        return true;
    return false;
  };
  const auto Each = [](auto Action) {
    for (int J = Rident::All_Restrictions.First; J <= Rident::All_Restrictions.Last; ++J)
      Action(static_cast<Restriction_Id>(J));
  };
  const auto Is_Parameter = [](Restriction_Id Id) {
    return Rident::All_Parameter_Restrictions.Contains(Id);
  };

  if (All([&](Restriction_Id Id) { return R.Set[Id]; })) {
    Output::Write_Eol();
    Output::Write_Str("     pragma Restrictions  =>");
    Each([&](Restriction_Id Id) {
      if (!R.Set[Id])
        return;
      Output::Write_Eol();
      Output::Write_Str("       ");
      Output::Write_Str(Zorvls::Image(Id));
      if (Is_Parameter(Id)) {
        Output::Write_Str(" => ");
        Output::Write_Int(R.Value[Id]);
      }
    });
  }

  if (All([&](Restriction_Id Id) { return R.Violated[Id]; })) {
    Output::Write_Eol();
    Output::Write_Str("     Restrictions violated =>");
    Each([&](Restriction_Id Id) {
      if (!R.Violated[Id])
        return;
      Output::Write_Eol();
      Output::Write_Str("       ");
      Output::Write_Str(Zorvls::Image(Id));
      // A count of zero is left out. Unknown turns the number into a lower bound: a count of 3 is
      // then written as " => at least 3".
      if (Is_Parameter(Id) && R.Count[Id] > 0) {
        Output::Write_Str(" =>");
        if (R.Unknown[Id])
          Output::Write_Str(" at least");
        Output::Write_Char(' ');
        Output::Write_Int(R.Count[Id]);
      }
    });
  }
}

} // namespace

void Find_General_Layout() {
  // Each width starts at a minimum of 11 and counts toward the 80-column limit even when its
  // column is not printed. The loop has to skip the same entries as List_ALIs, or names left out
  // of the listing would widen the columns.
  int Max_Unit_Length = 11;
  int Max_Src_Length = 11;
  int Max_Obj_Length = 11;

  for (Ali::ALI_Id Id = Ali::ALIs.First; Id <= Ali::ALIs.Last(); ++Id) {
    if (Skipped(Id))
      continue;
    const Ali::ALIs_Record &A = Ali::ALIs[Id];
    const Ali::Unit_Id U = First_Unit_Of(Id);

    // The stored name ends in a two-character kind mark. Taking off one leaves the printed length
    // plus a separating blank: "pack%s" has 6 characters, of which 4 are printed and 5 are
    // counted.
    if (Print_Unit && U != Ali::No_Unit_Id)
      Max_Unit_Length = std::max(Max_Unit_Length, Length_Of(Ali::Units[U].Uname) - 1);

    if (Print_Source && Namet::Is_Valid_Name(A.Sfile)) {
      const File_Name_Type Full = Osint::Full_Source_Name(A.Sfile);
      if (Full != No_File)
        Max_Src_Length = std::max(Max_Src_Length, Length_Of(Full) + 1);
      else
        Max_Src_Length = std::max(Max_Src_Length, Length_Of(A.Sfile) + 14);
    }

    if (Print_Object) {
      if (A.No_Object || A.Ofile_Full_Name == No_File)
        Max_Obj_Length = std::max(Max_Obj_Length, 8);
      else
        Max_Obj_Length = std::max(Max_Obj_Length, Length_Of(A.Ofile_Full_Name) + 1);
    }
  }

  // Verbose output always counts as too long, so Output_Object and Output_Unit then break lines
  // instead of padding. In the plain form, widths of 31, 21 and 41 add up to 93 and have the same
  // effect.
  Too_Long = Opt::Verbose_Mode || Max_Unit_Length + Max_Src_Length + Max_Obj_Length > 80;

  // Columns count from 1. At the minimum widths objects take 1 to 12, units 13 to 24, and
  // Source_Start is 25. Without objects the end is 0 and units start in column 1; without units
  // the end lies one before the start, which makes the column empty.
  Object_Start = 1;
  Object_End = Print_Object ? Object_Start + Max_Obj_Length : 0;
  Unit_Start = Object_End + 1;
  Unit_End = Print_Unit ? Unit_Start + Max_Unit_Length : Unit_Start - 1;
  Source_Start = std::min(Unit_End + 1, 80);
}

void Output_Object(File_Name_Type O) {
  if (!Print_Object)
    return;
  int Length;
  if (O == No_File) {
    Output::Write_Str(No_Obj);
    Length = static_cast<int>(No_Obj.size());
  } else {
    const Types::String_Ptr Host = Osint::To_Host_File_Spec(Text_Of(O));
    const std::string Text = Host ? *Host : std::string();
    Output::Write_Str(Text);
    Length = static_cast<int>(Text.size());
  }
  if (Print_Source || Print_Unit) {
    if (Too_Long) {
      Output::Write_Eol();
      Output::Write_Str("   ");
    } else {
      // At the minimum width a name of 10 characters is padded over columns 11 and 12, so the unit
      // begins in column 13.
      Write_Spaces_Slice(Object_Start + Length, Object_End);
    }
  }
}

void Output_Unit(Ali::ALI_Id ALI, Ali::Unit_Id U_Id) {
  if (!Print_Unit)
    return;
  const Ali::Unit_Record &U = Ali::Units[U_Id];
  const std::string Full_Name = Text_Of(U.Uname);
  // The last letter of the mark is read from the full name, since Unit_Text drops it. An unset
  // name gives a blank, which the verbose form shows as a body.
  const char Kind = Full_Name.empty() ? ' ' : Full_Name.back();
  const std::string Name = Unit_Text(U.Uname);

  if (!Opt::Verbose_Mode) {
    Output::Write_Str(Name);
  } else {
    Output::Write_Str("Unit => ");
    Output::Write_Eol();
    Output::Write_Str("     Name   => ");
    Output::Write_Str(Name);
    Output::Write_Eol();
    Output::Write_Str("     Kind   => ");
    Output::Write_Str(U.Unit_Kind == 'p' ? "package " : "subprogram ");
    Output::Write_Str(Kind == 's' ? "spec" : "body");
    Write_Flags(U);
    Write_Restrictions(Ali::Restrictions_Of(ALI));
  }

  if (Print_Source) {
    if (Too_Long) {
      Output::Write_Eol();
      Output::Write_Str("   ");
    } else {
      // A name of 5 characters starting in column 13 is padded from 19 to 24. That is six blanks,
      // so the source follows in column 24, one before Source_Start.
      Write_Spaces_Slice(Unit_Start + static_cast<int>(Name.size()) + 1, Unit_End);
    }
  }
}

void Output_Status(File_Status FS, bool Verbose) {
  Output::Write_Str(Verbose ? Long_Status(FS) : Short_Status(FS));
}

// FS goes in as the recorded name and comes out as the path to print; it stays unchanged when no
// file is found. The time stamps are compared first, then the checksum, and last the path is
// searched for another file with the recorded stamp. Every way out sets Status.
void Find_Status(File_Name_Type &FS, const Types::Time_Stamp_Type &Stamp, Types::Word Checksum,
                 File_Status &Status, const Os::Precise_Time &Lib_Time) {
  const File_Name_Type F1 = Namet::Is_Valid_Name(FS) ? Osint::Full_Source_Name(FS) : No_File;
  if (F1 == No_File) {
    Status = File_Status::Not_Found;
    return;
  }
  Os::Precise_Time Found_Time;
  const Types::Time_Stamp_Type Found_Stamp =
      Osint::File_Stamp(std::string(Namet::Name_Spelling(F1)).c_str(), Found_Time);
  const Ali::Util::Dependency_State State =
      Ali::Util::Compare_Dependency(Stamp, Found_Stamp, Found_Time, Lib_Time);
  if (State == Ali::Util::Dependency_State::Same) {
    Status = File_Status::OK;
    FS = F1;
    return;
  }
  if (State == Ali::Util::Dependency_State::Check_Checksum) {
    // An edit inside the window of equal stamps: the recorded checksum
    // decides.
    Status = Ali::Util::Checksums_Match(Ali::Util::Get_File_Checksum(FS), Checksum)
                 ? File_Status::OK
                 : File_Status::Not_Same;
    FS = F1;
    return;
  }
  // The stamp comparison found a difference, but a matching checksum still limits the verdict to
  // slightly modified.
  if (Ali::Util::Checksums_Match(Ali::Util::Get_File_Checksum(FS), Checksum)) {
    Status = File_Status::Checksum_OK;
    FS = F1;
    return;
  }
  // The file found first has changed. If another one on the path carries the recorded stamp, that
  // file becomes the printed name; otherwise the changed one does.
  const File_Name_Type F2 = Osint::Matching_Full_Source_Name(FS, Stamp);
  if (F2 == No_File) {
    Status = File_Status::Not_Same;
    FS = F1;
  } else {
    Status = File_Status::Not_First_On_Path;
    FS = F2;
  }
}

void Output_Source(Ali::Sdep_Id Sdep_I, const Os::Precise_Time &Lib_Time) {
  if (Sdep_I == Ali::No_Sdep_Id || !Print_Source)
    return;
  const Ali::Sdep_Record &D = Ali::Sdep[Sdep_I];
  // A copy, because Find_Status overwrites it and the Sdep table must keep the recorded name.
  File_Name_Type FS = D.Sfile;
  const Types::Time_Stamp_Type Stamp = D.Stamp;
  const Types::Word Checksum = D.Checksum;
  File_Status Status;
  Find_Status(FS, Stamp, Checksum, Status, Lib_Time);
  const Types::String_Ptr Host = Osint::To_Host_File_Spec(Text_Of(FS));
  const std::string Text = Host ? *Host : std::string();

  if (Opt::Verbose_Mode) {
    Output::Write_Str("  Source => ");
    Output::Write_Str(Text);
    Output_Status(Status, true);
    Output::Write_Eol();
    Output::Write_Str("   ");
  } else {
    // Find_Status has to run even when no status is shown, because it also supplies the path to
    // print.
    if (!Selective_Output)
      Output_Status(Status, false);
    Output::Write_Str(Text);
  }
}

// Finds the dependency line that carries the unit's source name, the first one if several match. A
// unit without such a line ends the run with a fatal status, so callers get a valid index whenever
// this returns.
Ali::Sdep_Id Corresponding_Sdep_Entry(Ali::ALI_Id A, Ali::Unit_Id U) {
  const Ali::ALIs_Record &Entry = Ali::ALIs[A];
  for (Ali::Sdep_Id D = Entry.First_Sdep; D != Ali::No_Sdep_Id && D <= Entry.Last_Sdep; ++D)
    if (Ali::Sdep[D].Sfile == Ali::Units[U].Sfile)
      return D;

  // These two names fill the "$" and the "{" of the message and must be set before it is issued.
  Binderr::Error_Msg_Unit_1 = Ali::Units[U].Uname;
  Binderr::Error_Msg_File_1 = Entry.Afile;
  Output::Write_Eol();
  Binderr::Error_Msg("wrong ALI format, can't find dependency line for $ in {");
  Osint::Exit_Program(Exit_Code_Type::E_Fatal);
}

std::string Image(Rident::Restriction_Id Restriction) {
  std::string Text(Rident::Image(Restriction));
  // The first letter and each letter after an underscore become upper case, the others lower:
  // "NO_TASKING" turns into "No_Tasking". Digits and underscores pass unchanged.
  bool Upper = true;
  for (char &C : Text) {
    if (Upper && C >= 'a' && C <= 'z')
      C = static_cast<char>(C - 'a' + 'A');
    else if (!Upper && C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
    Upper = C == '_';
  }
  return Text;
}

void List_ALIs() {
  // Must come first: the output routines read the column bounds and Too_Long, which depend on all
  // entries.
  Find_General_Layout();

  for (Ali::ALI_Id Id = Ali::ALIs.First; Id <= Ali::ALIs.Last(); ++Id) {
    if (Skipped(Id))
      continue;
    const Ali::ALIs_Record &A = Ali::ALIs[Id];
    Output_Object(A.No_Object ? No_File : A.Ofile_Full_Name);

    const Ali::Unit_Id First = First_Unit_Of(Id);
    if (First != Ali::No_Unit_Id) {
      // The plain form shows just the first unit; later ones appear only in verbose output.
      const Ali::Unit_Id Last = Opt::Verbose_Mode ? A.Last_Unit : First;
      for (Ali::Unit_Id U = First; U <= Last; ++U) {
        if (!Is_Unit(U))
          continue;
        if (U != First && Selective_Output && Print_Unit)
          Output::Write_Eol();
        Output_Unit(Id, U);
        // With -d the sources come from the dependency loop below instead. Otherwise the lookup is
        // evaluated before Output_Source tests Print_Source, so a missing dependency line ends the
        // run even under -u.
        if (!(Dependable && Print_Source))
          Output_Source(Corresponding_Sdep_Entry(Id, U), Ali::Util::Lib_Time_Of(Id));
      }
    }

    if (Dependable && Print_Source) {
      if (Opt::Verbose_Mode) {
        Output::Write_Str("depends upon");
        Output::Write_Eol();
        // Output_Source ends its verbose form with a line feed and three blanks. Writing the
        // blanks here as well gives the first dependency the same indent as those after it.
        Output::Write_Str("   ");
      } else {
        Output::Write_Eol();
      }
      for (Ali::Sdep_Id D = A.First_Sdep; D != Ali::No_Sdep_Id && D <= A.Last_Sdep; ++D) {
        const File_Name_Type Sfile = Ali::Sdep[D].Sfile;
        // Internal sources are hidden unless -a was given; an unset name is not classified and
        // stays in.
        if (!Also_Predef && Namet::Is_Valid_Name(Sfile) && Fname::Is_Internal_File_Name(Sfile, true))
          continue;
        if (Opt::Verbose_Mode) {
          Output::Write_Str("   ");
          Output_Source(D, Ali::Util::Lib_Time_Of(Id));
        } else if (Too_Long) {
          Output::Write_Str("   ");
          Output_Source(D, Ali::Util::Lib_Time_Of(Id));
          Output::Write_Eol();
        } else {
          // With Source_Start at 25 this writes 23 blanks, so the dependencies start in column 24,
          // where the padding of Output_Unit also ends.
          Write_Blanks(Source_Start - 2);
          Output_Source(D, Ali::Util::Lib_Time_Of(Id));
          Output::Write_Eol();
        }
      }
    }

    Output::Write_Eol();
  }
}

// ===========================================================================
// The main procedure

int Zorvls() {
  Osint::Fail_On_Too_Long_Names();
  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Ali::Util::Install_Checksum_Scanner();

  Switch::Check_Version_And_Help<Usage>("ZORVLS", "1992", Zorvvsn::Zorv_Version_String());

  for (int J = 1; J <= Os::Argument_Count(); ++J)
    Scan_Ls_Arg(Os::Argument(J));

  // Checked after the whole scan, because -l is accepted only as the sole argument.
  // Output_License_Information does not return, so the lines after it run only when something else
  // was given too.
  if (License) {
    if (Os::Argument_Count() == 1)
      Output_License_Information();
    Output::Set_Standard_Error();
    Output::Write_Line("Can't use -l with another switch");
    Write_Hint_Line();
    Osint::Exit_Program(Exit_Code_Type::E_Fatal);
  }

  // Runtime directories are added before those of -I, -aI and -aO, and the default directories
  // last of all.
  if (RTS_Specified)
    Search_RTS(*RTS_Specified);

  for (const std::string &Dir : Source_Dirs)
    Osint::Add_Src_Search_Dir(Dir);
  for (const std::string &Dir : Lib_Dirs)
    Osint::Add_Lib_Search_Dir(Dir);

  Osint::Add_Default_Search_Dirs();

  // Is the default runtime there?
  if (!RTS_Specified) {
    // Reads system.ads as a probe, so it has to follow the set-up of the search paths. With --RTS
    // the probe is left out, as Search_RTS has already looked for the directories.
    // Write_Verbose_Header uses the result.
    Types::Source_Ptr Hi;
    Types::Source_Buffer_Ptr Text;
    Osint::Read_Source_File(Namet::Name_Find("system.ads"), 0, Hi, Text, Osint::File_Type::Source);
    if (Text == nullptr)
      No_Runtime = true;
    else
      Osint::Free_Source_Buffer(Text, 0);
  }

  if (Opt::Verbose_Mode)
    Write_Verbose_Header();

  if (Print_Usage)
    Usage();

  // Usage text or the verbose header is enough output for a run without files. Otherwise a run
  // with no arguments shows the usage text, and one with only other switches gets the hint and a
  // fatal status.
  if (!Osint::L::More_Lib_Files()) {
    if (!Print_Usage && !Opt::Verbose_Mode) {
      if (Os::Argument_Count() == 0) {
        Usage();
      } else {
        Write_Hint_Line();
        Exit_Status = Exit_Code_Type::E_Fatal;
      }
    }
    Osint::Exit_Program(Exit_Status);
  }

  Ali::Initialize_ALI();
  Ali::Util::Initialize_ALI_Source();

  Read_ALIs();

  // Read_ALIs switches to standard error when it reports a missing file, so output has to be
  // switched back before the listing.
  Output::Set_Standard_Output();

  if (Very_Verbose_Mode) {
    for (Ali::ALI_Id Id = Ali::ALIs.First; Id <= Ali::ALIs.Last(); ++Id)
      Zorvdist::Output_ALI(Id);
    Osint::Exit_Program(Exit_Code_Type::E_Success);
  }

  List_ALIs();
  Namet::Finalize();
  Osint::Exit_Program(Exit_Status);
}

} // namespace Zorvls
