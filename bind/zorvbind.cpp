/*
 * Runs a whole bind from the command line to the exit status. The arguments are expanded from
 * response files and applied one by one to the global options, then the search paths and target
 * parameters are set up, and Main_Block reads the library information files, checks them, finds
 * the elaboration order and passes it to Bindgen. The steps share the Opt, Ali and Binderr
 * globals, so their order matters: options come before search paths, target parameters before the
 * first library file, and the output name is checked once the dependencies are read but before
 * anything is written. Main_Block may stop early with Unrecoverable_Error, after which the message
 * counts still decide the status.
 */
#include "bind/zorvbind.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

#include "bind/bcheck.hpp"
#include "bind/binde.hpp"
#include "bind/bindgen.hpp"
#include "bind/bindusg.hpp"
#include "bind/osint_b.hpp"
#include "bind/switch_b.hpp"
#include "config/build_config.hpp"
#include "core/casing.hpp"
#include "core/csets.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/rident.hpp"
#include "core/snames.hpp"
#include "core/zorvvsn.hpp"
#include "os/command_line.hpp"
#include "os/file_identity.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/binderr.hpp"
#include "paths/fmap.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "paths/targparm.hpp"
#include "scan/ali_util_checksum.hpp"

namespace Zorvbind {

namespace {

namespace fs = std::filesystem;

// Run state of the driver.
std::string Output_File_Name;
// Together with Opt::Output_File_Name_Present this tells three states apart: no "-o" yet, "-o"
// waiting for its name, and name taken.
bool Output_File_Name_Seen = false;
// Null until "-F=" gives a name; a second "-F=" is refused because it is then set.
Types::String_Ptr Mapping_File;

// The default linkage of the runtime library: 'H' shared, 'T' static.
constexpr char Default_Runtime_Linkage = 'T';

// The longest line of a response file.
constexpr size_t Max_Response_Line = 4096;

// The files being expanded, outermost first, by their canonical paths.
std::vector<std::string> Response_File_Path;

// Files that name others many times grow the words without bound though
// none names itself: one expansion of the arguments reads at most this
// many response files.
constexpr size_t Max_Response_Files = 2000;
// Counts every attempt, including files that cannot be read; Expanded_Arguments sets it back to
// zero.
size_t Response_Files_Named = 0;

// Two spellings of one path, or a symbolic link and its target, give the same text, which the
// circularity test depends on. When the canonical path cannot be found, the absolute path with "."
// and ".." resolved as text stands in. Passing Ec keeps both calls from throwing a file system
// error.
std::string Identity_Of(const std::string &File) {
  std::error_code Ec;
  fs::path P = fs::canonical(File, Ec);
  return Ec ? fs::absolute(File, Ec).lexically_normal().string() : P.string();
}

// The words of one line: blanks and tabs separate them, double quotes
// group and are dropped. False for an unclosed quote.
bool Split_Line(std::string_view Line, std::vector<std::string> &Words) {
  std::string Word;
  // Kept apart from Word being empty, so that a pair of quotes with nothing between them still
  // yields a word, the empty one.
  bool In_Word = false;
  bool In_Quotes = false;
  for (char C : Line) {
    if (In_Quotes) {
      // Quotes may open and close inside a word: a"b c"d gives the single word "ab cd".
      if (C == '"')
        In_Quotes = false;
      else
        Word += C;
    } else if (C == ' ' || C == '\t') {
      // A run of blanks adds nothing, because only the first one finds a word in progress.
      if (In_Word)
        Words.push_back(Word);
      Word.clear();
      In_Word = false;
    } else if (C == '"') {
      In_Quotes = true;
      In_Word = true;
    } else {
      Word += C;
      In_Word = true;
    }
  }
  // Words completed earlier on the line are already in Words at this point, so a caller must not
  // use the list after a false result.
  if (In_Quotes)
    return false;
  if (In_Word)
    Words.push_back(Word);
  return true;
}

} // namespace

bool Split_Response_File_Text(std::string_view Text, std::vector<std::string> &Words,
                              std::string &Error) {
  size_t Start = 0;
  while (Start < Text.size()) {
    // Line feed, carriage return and form feed each end a line. A CR LF pair therefore produces an
    // empty line between the two, which adds no words.
    size_t End = Text.find_first_of("\n\r\f", Start);
    if (End == std::string_view::npos)
      End = Text.size();
    // The terminator is not counted: a line of 4096 characters passes, one of 4097 does not.
    if (End - Start > Max_Response_Line) {
      Error = "line too long";
      return false;
    }
    if (!Split_Line(Text.substr(Start, End - Start), Words)) {
      Error = "unclosed quote";
      return false;
    }
    // Without a final terminator this is one past the end of the text, which also ends the loop.
    Start = End + 1;
  }
  return true;
}

// Appends the words of File to Words, replacing each nested "@name" by the words of that file at
// the same place, so the order of switches is as if all had been written on one line.
void Append_Response_File_Words(const std::string &File, std::vector<std::string> &Words) {
  // Counted before the file is opened, so names of unreadable files use up the limit too; the
  // 2000th is accepted and the 2001st ends the run.
  if (++Response_Files_Named > Max_Response_Files)
    Osint::Fail("more than " + std::to_string(Max_Response_Files) +
                " response files named, at response file " + File);
  std::ifstream In(File, std::ios::binary);
  // A file that cannot be opened, or a directory, contributes no words and gives no message.
  if (!In || fs::is_directory(File))
    return;
  const std::string Id = Identity_Of(File);
  // Only the files now being expanded are compared, not all those seen. Naming one file twice side
  // by side is allowed; a file that reaches itself through others is refused.
  for (const std::string &Outer : Response_File_Path)
    if (Outer == Id)
      Osint::Fail("circularity in response file " + File);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());

  // The file is split completely before any word is passed on, so a malformed line is reported
  // before its nested files are opened.
  std::vector<std::string> Own;
  std::string Error;
  if (!Split_Response_File_Text(Text, Own, Error))
    Osint::Fail(Error + " in response file " + File);

  // Must surround the recursion: the nested calls see this file as an outer one, and after the pop
  // a later sibling may name it again.
  Response_File_Path.push_back(Id);
  for (const std::string &W : Own) {
    if (W == "@")
      continue;
    // A quoted empty word reads as a null character here and is kept; Scan_Bind_Arg decides what
    // it means.
    if (W[0] == '@')
      Append_Response_File_Words(W.substr(1), Words);
    else
      Words.push_back(W);
  }
  Response_File_Path.pop_back();
}

std::vector<std::string> Expanded_Arguments(const std::vector<std::string> &Args) {
  std::vector<std::string> Result;
  // The limit applies to one expansion, so the count starts afresh.
  Response_Files_Named = 0;
  for (const std::string &A : Args) {
    // Unlike in a response file, an empty argument of the command line itself is dropped here.
    if (A.empty() || A == "@")
      continue;
    if (A[0] == '@') {
      Append_Response_File_Words(A.substr(1), Result);
    } else {
      Result.push_back(A);
    }
  }
  return Result;
}

bool Zorvbind_Supports_Auto_Init() { return true; }

bool Is_Cross_Compiler() { return true; }

// Applies one expanded argument. Calls must follow the command line order, since the word after
// "-o" is recognised only by the state that the previous call left.
void Scan_Bind_Arg(std::string_view Argv) {
  // The name after "-o".
  if (Opt::Output_File_Name_Present && !Output_File_Name_Seen) {
    Output_File_Name_Seen = true;
    // A word that starts with "-" is taken as the next switch, so the name is reported as missing.
    if (Argv.empty() || Argv[0] == '-')
      Osint::Fail("output File_Name missing after -o");
    Output_File_Name = Argv;
    return;
  }

  // The switches spelled with several characters are tried first; the single-letter scanner would
  // read "-static" as "s" with trailing characters and refuse it. A lone "-" is too short for this
  // branch and is treated as a file name.
  if (Argv.size() >= 2 && Argv[0] == '-') {
    // Must precede the "-I" prefix test, which would add "-" as a directory.
    if (Argv == "-I-") {
      Opt::Look_In_Primary_Dir = false;
    } else if (Argv[1] == 'I') {
      Osint::Add_Src_Search_Dir(Argv.substr(2));
      Osint::Add_Lib_Search_Dir(Argv.substr(2));
    } else if (Argv[1] == 'L') {
      if (Argv.size() == 2)
        Osint::Fail("Prefix of initialization and finalization procedure names missing in -L");
      // "-Lxxx" puts xxx before the suffixes of all three names. It also turns off the main
      // program, which is what lets "-a" pass the check between switches.
      const std::string Prefix(Argv.substr(2));
      Opt::Bind_For_Library = true;
      Opt::Ada_Init_Name = std::make_shared<std::string>(Prefix + Opt::Ada_Init_Suffix);
      Opt::Ada_Final_Name = std::make_shared<std::string>(Prefix + Opt::Ada_Final_Suffix);
      Opt::Ada_Main_Name = std::make_shared<std::string>(Prefix + Opt::Ada_Main_Name_Suffix);
      Opt::Bind_Main_Program = false;
    } else if (Argv.size() == 4 && Argv[1] == 'S' && [&] {
                 // The condition both tests and stores: the modes are set only when the pair is
                 // valid. "-S0f" is raised to "0F" and accepted as two hexadecimal digits; "-Sxy"
                 // returns false, falls through to the single-letter scanner and is refused there,
                 // which has no "S".
                 auto Up = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
                 auto Hex = [](char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'); };
                 const char C1 = Up(Argv[2]);
                 const char C2 = Up(Argv[3]);
                 const std::string Pair{C1, C2};
                 if (!(Pair == "EV" || Pair == "IN" || Pair == "LO" || Pair == "HI" ||
                       (Hex(C1) && Hex(C2))))
                   return false;
                 Opt::Initialize_Scalars_Mode1 = C1;
                 Opt::Initialize_Scalars_Mode2 = C2;
                 return true;
               }()) {
      // taken
    } else if (Argv.size() >= 3 && Argv.substr(0, 3) == "-aI") {
      Osint::Add_Src_Search_Dir(Argv.substr(3));
    } else if (Argv.size() >= 3 && Argv.substr(0, 3) == "-aO") {
      Osint::Add_Lib_Search_Dir(Argv.substr(3));
    } else if (Argv == "-nostdlib") {
      Opt::No_Stdlib = true;
    } else if (Argv == "-nostdinc") {
      Opt::No_Stdinc = true;
    } else if (Argv == "-static") {
      Opt::Shared_Libzorv = false;
    } else if (Argv == "-shared") {
      Opt::Shared_Libzorv = true;
    } else if (Argv.size() >= 4 && Argv.substr(0, 3) == "-F=") {
      // At least one character follows the "=" here. A bare "-F=" goes to the single-letter
      // scanner instead, which refuses the "=".
      if (Mapping_File)
        Osint::Fail("cannot specify several mapping files");
      Mapping_File = std::make_shared<std::string>(Argv.substr(3));
    } else if (Argv.size() >= 3 && Argv[1] == 'M') {
      if (!Is_Cross_Compiler()) {
        Output::Write_Line("zorvbind: -M not expected to be used on native platforms");
      }
      // The name has at least one character, since a bare "-M" does not match this branch and is
      // refused by the single-letter scanner.
      Opt::Bind_Alternate_Main_Name = true;
      Opt::Alternate_Main_Name = std::make_shared<std::string>(Argv.substr(2));
    } else {
      Switch::B::Scan_Binder_Switches(Argv);
    }
    return;
  }

  // Reached by a quoted empty word of a response file.
  if (Argv.empty())
    return;
  // "prog" becomes "prog.ali" and "prog.ali" stays as it is. The length must exceed 4, so a bare
  // ".ali" is not taken as already having the suffix.
  if (Argv.size() > 4 && Argv.substr(Argv.size() - 4) == ".ali")
    Osint::Add_File(Argv);
  else
    Osint::Add_File(std::string(Argv) + ".ali");
}

void List_Applicable_Restrictions() {
  using namespace Rident;
  // The restrictions "-r" never suggests.
  static constexpr Restriction_Id No_Restriction_List[] = {
      No_Anonymous_Allocators,
      No_Exception_Propagation,
      No_Exceptions,
      No_Implicit_Conditionals,
      No_Implicit_Dynamic_Code,
      No_Recursion,
      No_Reentrancy,
      No_Standard_Allocators_After_Elaboration,
      No_Implicit_Loops,
      No_Specification_Of_Aspect,
      No_Use_Of_Attribute,
      No_Use_Of_Pragma,
      Max_Entry_Queue_Length,
      Max_Storage_At_Blocking,
  };
  const Restrictions_Info &Cumulative = Ali::Cumulative_Restrictions;

  // A boolean restriction qualifies when it is neither violated nor already set. One with a
  // parameter qualifies when it is not set, or when its value can be lowered: a value of 5 with a
  // count of 3 is offered again as 3, a value of 3 is not.
  auto Restriction_Could_Be_Set = [&](Restriction_Id R) {
    if (All_Boolean_Restrictions.Contains(R))
      return !Cumulative.Violated[R] && !Cumulative.Set[R];
    // With a violation whose count is unknown there is no number to propose.
    if (Cumulative.Violated[R] && Cumulative.Unknown[R])
      return false;
    return !Cumulative.Set[R] || Cumulative.Value[R] > Cumulative.Count[R];
  };

  bool Header_Written = false;
  // Walks the enumeration by position, so the two bounds must remain its first and last
  // restrictions to consider.
  for (int J = Simple_Barriers; J <= Max_Storage_At_Blocking; ++J) {
    const auto R = static_cast<Restriction_Id>(J);
    bool Excluded = false;
    for (Restriction_Id X : No_Restriction_List)
      Excluded = Excluded || X == R;
    if (Excluded || !Restriction_Could_Be_Set(R))
      continue;
    // Written with the first match, so that nothing is printed when no restriction applies.
    if (!Header_Written) {
      Output::Write_Eol();
      Output::Write_Line("The following additional restrictions may be applied to this partition:");
      Header_Written = true;
    }
    Namet::Bounded_String Buf;
    Namet::Append(Buf, Image(R));
    Casing::Set_Casing(Buf, Casing::Casing_Type::Mixed_Case);
    Output::Write_Str("pragma Restrictions (");
    Output::Write_Str(Namet::To_String(Buf));
    if (All_Parameter_Restrictions.Contains(R)) {
      Output::Write_Str(" => ");
      // The count found is the smallest value the partition still meets.
      Output::Write_Int(Cumulative.Count[R]);
    }
    Output::Write_Str(");");
    Output::Write_Eol();
  }
}

namespace {

std::vector<std::string> Command_Line_Arguments() {
  std::vector<std::string> Args;
  // Argument 0, the command itself, is left out; the verbose echo writes it separately.
  for (int J = 1; J <= Os::Argument_Count(); ++J)
    Args.push_back(Os::Argument(J));
  return Args;
}

// "--version" and "--help", looked for among the arguments as given.
void Check_Version_And_Help(std::string_view Tool_Name, std::string_view Initial_Year,
                            std::string_view Version_String) {
  Switch::Check_Version_And_Help_G(Bindusg::Display, Tool_Name, Initial_Year, Version_String);
}

// Every argument, response files expanded, through Scan_Bind_Arg; the
// expanded arguments are returned for the echo of "-v".
std::vector<std::string> Scan_Bind_Args() {
  std::vector<std::string> Args = Expanded_Arguments(Command_Line_Arguments());
  // Expansion is finished before the first argument is applied, so a bad response file ends the
  // run with no option changed.
  for (const std::string &A : Args)
    Scan_Bind_Arg(A);
  return Args;
}

void Write_Arg(std::string_view S) {
  // The blank comes first, because the words follow the command name on the same line.
  Output::Write_Char(' ');
  Output::Write_Str(S);
}

void Put_Bind_Args(const std::vector<std::string> &Args) {
  for (const std::string &A : Args)
    Write_Arg(A);
}

// Reads one library information file that the run cannot do without.
Ali::ALI_Id Read_And_Scan(Types::File_Name_Type F, bool Directly_Scanned) {
  Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info(F, true);
  const Ali::ALI_Id Id = Ali::Scan_ALI(F, *Text, false, false, false, "", "X",
                                       Debug::Debug_Flag_I, Directly_Scanned);
  // Needs the Id that the scan returned, hence after it.
  Ali::Util::Record_Lib_Time(Id);
  return Id;
}

void Add_Artificial_ALI_File(std::string_view Name) {
  Read_And_Scan(Namet::Name_Find(Name), false);
}

// The "<source>:1: <Unit> cannot be used as a main program" line.
void Report_Not_A_Main_Program(Ali::ALI_Id A) {
  // The last two characters of the unit name are not shown. The rest is put in mixed case, a
  // capital at the start and after each underscore: "my_unit" and "MY_UNIT" both become "My_Unit".
  std::string Unit(Namet::Name_Spelling(Ali::Units[Ali::ALIs[A].First_Unit].Uname));
  if (Unit.size() >= 2)
    Unit.resize(Unit.size() - 2);
  bool Start = true;
  for (char &C : Unit) {
    if (C >= 'a' && C <= 'z' && Start)
      C = static_cast<char>(C - 32);
    else if (C >= 'A' && C <= 'Z' && !Start)
      C = static_cast<char>(C + 32);
    Start = C == '_';
  }
  Output::Set_Standard_Output();
  Namet::Write_Name(Ali::ALIs[A].Sfile);
  Output::Write_Str(":1: ");
  Output::Write_Str(Unit);
  Output::Write_Str(" cannot be used as a main program");
  Output::Write_Eol();
  // The line is written directly to standard output, so the error is counted by hand; the later
  // checks still run, but no bound file is generated.
  ++Binderr::Errors_Detected;
}

// The identity of an existing file, to tell whether two names reach it.
std::optional<Os::File_Id> File_Identity_Of(const std::string &Name) {
  return Os::File_Id_Of(Name, true);
}

// Whether the text that begins a file is that of a spec this binder
// writes: its two first pragmas, then only the pragmas and the context
// clauses it writes, up to the package it declares.
bool Is_Bound_Spec_Text(std::string_view Text) {
  std::size_t P = 0;
  // Hands out one line at a time and moves P past it. The caller passes only the head of a file,
  // so a last line without a line feed may be cut short and is not judged. A trailing carriage
  // return is dropped so that CR LF files match too.
  auto Next_Line = [&](std::string_view &Line) {
    if (P >= Text.size())
      return false;
    std::size_t End = Text.find('\n', P);
    if (End == std::string_view::npos)
      return false; // the first lines are whole lines
    Line = Text.substr(P, End - P);
    P = End + 1;
    if (!Line.empty() && Line.back() == '\r')
      Line.remove_suffix(1);
    return true;
  };
  std::string_view Line;
  if (!Next_Line(Line) || Line != "pragma Ada_95;")
    return false;
  if (!Next_Line(Line) || Line != "pragma Warnings (Off);")
    return false;
  // Any number of the known lines may come before the package line, in any order. The first
  // unknown line settles the answer as no, and so does running out of whole lines.
  while (Next_Line(Line)) {
    if (Line.starts_with("package ") && Line.ends_with(" is"))
      return true;
    const bool Written = Line == "pragma No_Run_Time;" ||
                         (Line.starts_with("pragma Restrictions (") && Line.ends_with(");")) ||
                         (Line.starts_with("with System") && Line.ends_with(";"));
    if (!Written)
      return false;
  }
  return false;
}

// The spec that "-o" implies beside the body it names is written only
// where nothing is, or over a spec this binder wrote: any other file there
// is the user's, which the user did not name.
void Check_Implied_Spec() {
  // The last character of the name is replaced, so "prog.adb" implies "prog.ads".
  const std::string Spec =
      std::string(Namet::Name_Spelling(Osint::B::Binder_Output_File_Name(Output_File_Name, 's')));
  const std::optional<Os::File_Status> St = Os::Status_Of(Spec, true);
  if (!St)
    return;
  bool Bound = false;
  // Anything that exists but is not a regular file, such as a directory, leaves Bound false and is
  // refused, as is a file that cannot be opened.
  if (S_ISREG(St->Mode)) {
    const Os::File_Descriptor FD = Os::Open_Read(Spec);
    if (FD != Os::Invalid_FD) {
      // Only the first 4096 bytes are examined, so the package line has to end within them. The
      // resize cuts the buffer to what was really read, keeping the null filler out of the
      // comparison.
      std::string Head(4096, '\0');
      Head.resize(Os::Read_Fully(FD, Head.data(), Head.size()));
      Os::Close(FD);
      Bound = Is_Bound_Spec_Text(Head);
    }
  }
  if (!Bound)
    Osint::Fail("output file name \"" + Output_File_Name + "\" would write over \"" + Spec +
                "\", which is not a bound program spec");
}

// The bound files never overwrite a file of the program they are made of:
// a name given with "-o" whose spec or body is a source, a library
// information file or an object of the closure is refused before anything
// is written, by its name or, when it exists, by the file it reaches (a
// source is also looked for beside the library information file that
// names it), as the link driver refuses such an executable name.
void Check_Output_File_Name() {
  // Without "-o" the names are derived from the library file with a "b~" prefix, and neither this
  // check nor that of the implied spec applies.
  if (Output_File_Name.empty())
    return;
  auto Text = [](Types::File_Name_Type F) { return std::string(Namet::Name_Spelling(F)); };
  for (char Typ : {'s', 'b'}) {
    const std::string Bound = Text(Osint::B::Binder_Output_File_Name(Output_File_Name, Typ));
    // Empty when the bound file does not exist yet; then only names can match.
    const std::optional<Os::File_Id> Target = File_Identity_Of(Bound);
    // Compares file identities, which catches another path or a link to the same file. The test of
    // Target comes first so that two absent files never count as equal.
    auto Reaches = [&](Types::File_Name_Type Full) {
      return Target && Full != Types::No_File && File_Identity_Of(Text(Full)) == Target;
    };
    auto Refuse = [&](const char *Kind, Types::File_Name_Type F) {
      // The name as the user gave it, whichever of the pair matched.
      Osint::Fail("output file name \"" + Output_File_Name + "\" matches " + Kind +
                  " file name \"" + Text(F) + '"');
    };
    for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A) {
      const Ali::ALIs_Record &R = Ali::ALIs[A];
      const Types::File_Name_Type Lib = Osint::Find_File(R.Afile, Osint::File_Type::Library);
      if (Text(R.Afile) == Bound || Reaches(Lib))
        Refuse("library information", R.Afile);
      if (R.Ofile_Full_Name != Types::No_File &&
          (Text(R.Ofile_Full_Name) == Bound || Reaches(R.Ofile_Full_Name)))
        Refuse("object", R.Ofile_Full_Name);
      // Placed directly before the source name below, with no separator added there.
      const std::string Lib_Dir =
          Lib == Types::No_File ? std::string() : Os::Dir_Name_Of(Text(Lib));
      // A unit with no dependencies has No_Sdep_Id as its first entry and skips the loop.
      for (Ali::Sdep_Id D = R.First_Sdep; D != Ali::No_Sdep_Id && D <= R.Last_Sdep; ++D) {
        const Types::File_Name_Type S = Ali::Sdep[D].Sfile;
        if (S == Types::No_File)
          continue;
        // The plain name comparison goes first and the searches run only when the bound file
        // exists, which spares a lookup per source in the usual case of a new output.
        if (Text(S) == Bound ||
            (Target && (Reaches(Osint::Find_File(S, Osint::File_Type::Source)) ||
                        (!Lib_Dir.empty() && Osint::Is_Simple_File_Name(Text(S)) &&
                         File_Identity_Of(Lib_Dir + Text(S)) == Target))))
          Refuse("source", S);
      }
    }
  }
  // Comes last, so that a clash with a file of the program is reported as such rather than as a
  // spec not written by the binder.
  Check_Implied_Spec();
}

// Steps 11 to 24: returns with the message counts set, or through
// Types::Unrecoverable_Error.
void Main_Block(Types::File_Name_Type &First_Main_Lib_File) {
  // These three must precede the loop below, whose scans fill the tables they set up.
  Binderr::Initialize_Binderr();
  Ali::Initialize_ALI();
  Ali::Util::Initialize_ALI_Source();
  if (Opt::Verbose_Mode)
    Output::Write_Eol();

  while (Osint::B::More_Lib_Files()) {
    const Types::File_Name_Type Main_Lib_File = Osint::B::Next_Main_Lib_File();
    // The first file named is remembered for Find_Elab_Order.
    if (First_Main_Lib_File == Types::No_File)
      First_Main_Lib_File = Main_Lib_File;
    if (Opt::Verbose_Mode) {
      Output::Write_Str(Opt::Check_Only ? "Checking: " : "Binding: ");
      Namet::Write_Name(Main_Lib_File);
      Output::Write_Eol();
    }
    Read_And_Scan(Main_Lib_File, true);
  }

  if (Opt::No_Run_Time_Mode) {
    // Has to be set before the choice of the artificial file below, which tests it.
    Targparm::Suppress_Standard_Library_On_Target = true;
    Opt::Configurable_Run_Time_Mode = true;
  }

  // The dependencies of the main units are always read.
  for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A)
    Ali::ALIs[A].SAL_Interface = false;

  Add_Artificial_ALI_File(Targparm::Suppress_Standard_Library_On_Target ? "system.ali"
                                                                        : "s-stalib.ali");

  // The last entry is fixed before the loop, so entries added to the table while it runs are not
  // visited by it.
  const Ali::ALI_Id Last_Read = Ali::ALIs.Last();
  for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Last_Read; ++A)
    Ali::Util::Read_Withed_ALIs(A, false);
  // Placed here because the dependencies are now in the table and no list or bound file has been
  // opened yet.
  Check_Output_File_Name();

  if (Ali::No_Object_Specified)
    throw Types::Unrecoverable_Error();
  if (Ali::ZORVprove_Mode_Specified) {
    Binderr::Error_Msg("one or more files compiled in ZORVprove mode");
    throw Types::Unrecoverable_Error();
  }

  if (Opt::Output_ALI_List) {
    // Without a name the list goes to the current output, and Close_List_File does nothing because
    // no list file is open.
    if (Opt::ALI_List_Filename)
      Osint::B::Set_List_File(*Opt::ALI_List_Filename);
    for (Ali::ALI_Id A = Ali::First_ALI_Entry; A <= Ali::ALIs.Last(); ++A) {
      const Types::File_Name_Type Full =
          Osint::Find_File(Ali::ALIs[A].Afile, Osint::File_Type::Library);
      // A file that the search does not find is listed by its simple name.
      Namet::Write_Name(Full != Types::No_File ? Full : Ali::ALIs[A].Afile);
      Output::Write_Eol();
    }
    Osint::B::Close_List_File();
  }

  Ali::Util::Set_Source_Table();

  if (Opt::Bind_Main_Program) {
    // The first file on the command line gives the default output name: "dir/prog.ali" leads to
    // "b~prog.adb".
    Osint::B::Set_Current_File_Name_Index(1);
    const Ali::ALI_Id First = Ali::First_ALI_Entry;
    // The test of First_Unit protects the report, which uses it as an index into the unit table.
    if (Ali::ALIs[First].Main_Program == Ali::Main_Program_Type::None &&
        !Opt::No_Main_Subprogram && Ali::ALIs[First].First_Unit != Ali::No_Unit_Id)
      Report_Not_A_Main_Program(First);
  }

  if (!Opt::Sarv_Mode) {
    Bcheck::Check_Duplicated_Subunits();
    Bcheck::Check_Versions();
    Bcheck::Check_Consistency();
    Bcheck::Check_Configuration_Consistency();
  }

  if (Opt::List_Restrictions)
    List_Applicable_Restrictions();

  if (Binderr::Errors_Detected == 0) {
    Binde::Unit_Id_Tables::Instance Elab_Order;
    Binde::Find_Elab_Order(Elab_Order, First_Main_Lib_File);
    // Tested again because the search for an order can itself report errors; with "-c" the run
    // stops here, after all checks.
    if (Binderr::Errors_Detected == 0 && !Opt::Check_Only) {
      std::vector<Ali::Unit_Id> Order;
      // A negative Last would turn into a huge size when converted, hence the lower bound of 0.
      Order.reserve(static_cast<size_t>(std::max<Types::Int>(Elab_Order.Last(), 0)));
      // The order table counts from 1, the vector handed to Bindgen from 0.
      for (Types::Int J = 1; J <= Elab_Order.Last(); ++J)
        Order.push_back(Elab_Order[J]);
      Bindgen::Gen_Output_File(Output_File_Name, Order);
    }
  }
}

} // namespace

int Zorvbind() {
  Osint::Fail_On_Too_Long_Names();
  // 1, 2: defaults and tables.
  Opt::Shared_Libzorv = Default_Runtime_Linkage == 'H';
  Csets::Initialize();
  Snames::Initialize();
  Ali::Util::Install_Checksum_Scanner();

  // 3: "--version" and "--help", on the arguments as given.
  Check_Version_And_Help("ZORVBIND", "1995", Zorvvsn::Zorv_Version_String());

  // 4: the switches and files, response files expanded.
  const std::vector<std::string> Args = Scan_Bind_Args();

  // 5: the command echo.
  if (Opt::Verbose_Mode) {
    Output::Set_Standard_Output();
    Output::Write_Str(Os::Command_Name());
    Put_Bind_Args(Args);
    Output::Write_Eol();
  }

  // 6: checks between switches.
  if (Opt::Use_Pragma_Linker_Constructor && Opt::Bind_Main_Program)
    Osint::Fail("switch -a must be used in conjunction with -n or -Lxxx");
  if (Opt::Use_Pragma_Linker_Constructor && !Zorvbind_Supports_Auto_Init())
    Osint::Fail("automatic initialisation of elaboration not supported on this platform");
  // True when "-o" was the last argument and no word came to be taken as its name.
  if (Opt::Output_File_Name_Present && !Output_File_Name_Seen)
    Osint::Fail("output file name missing after -o");
  // The run continues after the usage text, so files named with "-h" are still bound.
  if (Opt::Usage_Requested)
    Bindusg::Display();
  // The length test refuses a bare ".adb" and keeps the subtraction below from wrapping. The
  // suffix matters because the spec name is made by changing the final "b" to "s".
  if (!Output_File_Name.empty() &&
      (Output_File_Name.size() <= 4 ||
       Output_File_Name.compare(Output_File_Name.size() - 4, 4, ".adb") != 0))
    Osint::Fail("output file name should have .adb extension");

  // 7: search paths and the target.
  Osint::Add_Default_Search_Dirs();
  try {
    // Messages of this step go to standard error; standard output is selected again as soon as it
    // succeeds.
    Output::Set_Standard_Error();
    Targparm::Get_Target_Parameters();
    Output::Set_Standard_Output();
  } catch (const Types::Unrecoverable_Error &) {
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
  }
  // Assigned before any library file is read; done later, it would overwrite what had been
  // gathered from the files.
  Ali::Cumulative_Restrictions = Targparm::Restrictions_On_Target;
  if (Targparm::Configurable_Run_Time_On_Target)
    Opt::Configurable_Run_Time_Mode = true;

  // 8: the banner.
  if (Opt::Verbose_Mode) {
    Output::Write_Eol();
    Switch::Display_Version("ZORVBIND", "1995", Zorvvsn::Zorv_Version_String());
  }

  // 9: nothing to bind.
  if (!Osint::B::More_Lib_Files()) {
    Output::Set_Standard_Output();
    // Counts the arguments as given, so a command line with switches but no file gets the hint,
    // and an empty one the full usage text. Both end with the fatal status.
    if (Os::Argument_Count() == 0)
      Bindusg::Display();
    else
      Output::Write_Line("try \"zorvbind --help\" for more information.");
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
  }

  // 10: the mapping file.
  if (Mapping_File)
    Fmap::Initialize(*Mapping_File);

  // 11 to 24.
  Types::File_Name_Type First_Main_Lib_File = Types::No_File;
  try {
    Main_Block(First_Main_Lib_File);
  } catch (const Types::Unrecoverable_Error &) {
    // The exception carries no message of its own. Output returns to standard output, whatever was
    // selected when it was thrown, and the counts below decide the status.
    Output::Set_Standard_Output();
  }
  // Copied before Finalize_Binderr, so that the status does not depend on what that call leaves in
  // the counters.
  const Types::Int Total_Errors = Binderr::Errors_Detected;
  const Types::Int Total_Warnings = Binderr::Warnings_Detected;

  // 25.
  Osint::B::Delete_Binder_Output_Temporaries();
  Binderr::Finalize_Binderr();
  Namet::Finalize();
  // Errors take precedence: a run with both errors and warnings ends with the error status.
  if (Total_Errors > 0)
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Errors);
  if (Total_Warnings > 0)
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Warnings);
  // This path returns through main instead of Exit_Program, so the buffered output is flushed
  // here.
  Output::Flush_Buffer();
  return 0;
}

} // namespace Zorvbind
