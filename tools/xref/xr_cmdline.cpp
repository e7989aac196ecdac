/*
 * Turns the command line into handler calls and option state for two cross-reference tools. Getopt
 * parses the specification string once, then walks the arguments and passes each recognised switch
 * to the caller's handler, which can hand the shared ones to Common_Switch; that fills a
 * Common_Options or sets global search paths and flags. Usage failures print a message and throw
 * Usage_Error, which unwinds to Run_Tool and ends the run there. Create_Project_File needs the
 * switches already handled, since it reads the project file name from the options.
 */
#include "tools/xref/xr_cmdline.hpp"

#include <cstring>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/command_line.hpp"
#include "os/files.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "tools/xref/xr_tabls.hpp"
#include "tools/xref/xref_lib.hpp"

namespace Xr_Cmdline {

namespace {

enum class Parameter_Kind { None, Attached_Or_Next, Equal_Or_Next };

struct Switch_Spec {
  std::string Name;
  Parameter_Kind Kind;
};

// Splits the specification at blanks; a last ':' or '=' on a word gives the parameter kind and is
// cut from the name. So "a aI: -ext=" yields "a" without a parameter, "aI" with an attached or
// following one, and "-ext" with one after '=' or in the next argument. Repeated or trailing
// blanks add no entry.
std::vector<Switch_Spec> Parse_Specification(std::string_view Spec) {
  std::vector<Switch_Spec> Result;
  std::size_t P = 0;
  while (P < Spec.size()) {
    while (P < Spec.size() && Spec[P] == ' ')
      ++P;
    std::size_t E = P;
    while (E < Spec.size() && Spec[E] != ' ')
      ++E;
    if (E > P) {
      std::string_view W = Spec.substr(P, E - P);
      Parameter_Kind K = Parameter_Kind::None;
      if (W.back() == ':') {
        K = Parameter_Kind::Attached_Or_Next;
        W.remove_suffix(1);
      } else if (W.back() == '=') {
        K = Parameter_Kind::Equal_Or_Next;
        W.remove_suffix(1);
      }
      Result.push_back({std::string(W), K});
    }
    P = E;
  }
  return Result;
}

// How an unknown switch is named: the whole argument after two dashes,
// else the switch character and the letter that matched nothing.
std::string Switch_Text(const std::string &Arg, std::size_t P, bool Double_Dash) {
  if (Double_Dash)
    return Arg;
  // Starts as two dashes, the second of which is replaced, so an unmatched 'q' in "-dq" is
  // reported as "-q" and not as the whole group.
  std::string Text(2, '-');
  Text[1] = Arg[P];
  return Text;
}

[[noreturn]] void Invalid_Switch(const std::string &Text) {
  Output::Write_Line("Invalid switch : " + Text);
  Help_Hint();
  throw Usage_Error();
}

[[noreturn]] void Missing_Parameter(const std::string &Name) {
  Output::Write_Line("Parameter missing for : " + Name);
  Help_Hint();
  throw Usage_Error();
}

} // namespace

void Help_Hint() {
  // The hint goes straight to the standard error descriptor, so buffered text is flushed first;
  // otherwise the error message could appear after the hint.
  Output::Flush_Buffer();
  const std::string Line =
      "try \"" + Os::Base_Name_Of(Os::Command_Name()) + " --help\" for more information.\n";
  (void)Os::Write(Os::Standerr, Line.data(), Line.size());
}

void Write_Usage(std::string_view Tool_Name, void (*Usage)()) {
  Switch::Display_Version(Tool_Name, "1998");
  Output::Write_Eol();
  Usage();
  throw Usage_Error();
}

void Nothing_To_Do(std::string_view Tool_Name, void (*Usage)()) {
  // Write_Usage throws, so the hint below is reached only when there was at least one argument.
  if (Os::Argument_Count() == 0)
    Write_Usage(Tool_Name, Usage);
  Help_Hint();
  throw Usage_Error();
}

void Run_Tool(void (*Run)()) {
  try {
    Run();
  } catch (const Usage_Error &) {
  }
  // Reached after a normal return and after a usage error alike; other exceptions are not caught
  // here.
  Osint::Exit_Program(Osint::Exit_Code_Type::E_Success);
}

std::vector<std::string> Getopt(std::string_view Specification,
                                const std::function<void(const Switch_Found &)> &On_Switch) {
  const std::vector<Switch_Spec> Specs = Parse_Specification(Specification);
  std::vector<std::string> Others;
  const int Count = Os::Argument_Count();
  for (int J = 1; J <= Count; ++J) {
    const std::string &Arg = Os::Argument(J);
    // An empty argument and a lone "-" count as ordinary arguments, not as switches.
    if (Arg.size() < 2 || Arg[0] != '-') {
      Others.push_back(Arg);
      continue;
    }
    const bool Double_Dash = Arg[1] == '-';
    std::size_t P = 1;
    while (P < Arg.size()) {
      // P stands on the first character not yet used. With "a" and "aI:" specified, "-aIsrc"
      // matches both at P = 1; the longer "aI" wins, After becomes 3 and the parameter is "src".
      const std::string_view Rest = std::string_view(Arg).substr(P);
      const Switch_Spec *Best = nullptr;
      for (const Switch_Spec &S : Specs)
        if (Rest.starts_with(S.Name) && (Best == nullptr || S.Name.size() > Best->Name.size()))
          Best = &S;
      if (Best == nullptr)
        Invalid_Switch(Switch_Text(Arg, P, Double_Dash));
      const std::size_t After = P + Best->Name.size();
      Switch_Found Found{Best->Name, std::string()};
      switch (Best->Kind) {
      case Parameter_Kind::None:
        On_Switch(Found);
        P = After;
        if (Double_Dash && P < Arg.size())
          Invalid_Switch(Arg);
        // Continues the while loop, not the switch statement, so that "-df" goes on from 'd' to
        // 'f'. After two dashes there is no such grouping.
        continue;
      case Parameter_Kind::Attached_Or_Next:
        if (After < Arg.size()) {
          Found.Parameter = Arg.substr(After);
        } else if (J < Count) {
          // The next argument is taken whatever it looks like, even with a leading dash, and J
          // moves past it so that it is not scanned again.
          Found.Parameter = Os::Argument(++J);
        } else {
          Missing_Parameter(Best->Name);
        }
        break;
      case Parameter_Kind::Equal_Or_Next:
        // In "--ext=abc" the name "-ext" starts at P = 1, so After = 5 is the '=' and the
        // parameter starts at 6. Another character at After means a longer, unknown name.
        if (After < Arg.size()) {
          if (Arg[After] != '=')
            Invalid_Switch(Switch_Text(Arg, P, Double_Dash));
          if (After + 1 == Arg.size())
            Missing_Parameter(Best->Name);
          Found.Parameter = Arg.substr(After + 1);
        } else if (J < Count) {
          Found.Parameter = Os::Argument(++J);
        } else {
          Missing_Parameter(Best->Name);
        }
        break;
      }
      On_Switch(Found);
      // A switch with a parameter uses up the rest of its argument, so it can only stand last in a
      // group.
      break;
    }
  }
  // An empty argument ends the list.
  for (std::size_t K = 0; K < Others.size(); ++K)
    if (Others[K].empty()) {
      Others.resize(K);
      break;
    }
  return Others;
}

bool Common_Switch(const Switch_Found &S, Common_Options &Options) {
  const std::string &N = S.Name;
  if (N == "a") {
    Options.Read_Only = true;
  } else if (N == "aI") {
    Osint::Add_Src_Search_Dir(S.Parameter);
  } else if (N == "aO") {
    Osint::Add_Lib_Search_Dir(S.Parameter);
  } else if (N == "d") {
    Options.Der_Info = true;
  } else if (N == "f") {
    Options.Full_Path_Name = true;
  } else if (N == "g") {
    Options.Local_Symbols = false;
  } else if (N == "I") {
    Osint::Add_Src_Search_Dir(S.Parameter);
    Osint::Add_Lib_Search_Dir(S.Parameter);
  } else if (N == "nostdinc") {
    Opt::No_Stdinc = true;
  } else if (N == "nostdlib") {
    Opt::No_Stdlib = true;
  } else if (N == "p") {
    Options.Prj_File = S.Parameter;
  } else if (N == "-RTS") {
    // Repeating the switch with the same value is accepted; a different value is the error.
    if (!Options.RTS_Specified)
      Options.RTS_Specified = S.Parameter;
    else if (*Options.RTS_Specified != S.Parameter)
      Osint::Fail("--RTS cannot be specified multiple times");
    Opt::No_Stdinc = true;
    Opt::RTS_Switch = true;
    const Types::String_Ptr Src =
        Osint::Get_RTS_Search_Dir(S.Parameter, Osint::Search_File_Type::Include);
    const Types::String_Ptr Lib =
        Osint::Get_RTS_Search_Dir(S.Parameter, Osint::Search_File_Type::Objects);
    if (Src && Lib) {
      Osint::Add_Search_Dirs(*Src, Osint::Search_File_Type::Include);
      Osint::Add_Search_Dirs(*Lib, Osint::Search_File_Type::Objects);
    } else if (!Src && !Lib) {
      Osint::Fail("RTS path not valid: missing adainclude and adalib directories");
    } else if (!Src) {
      Osint::Fail("RTS path not valid: missing adainclude directory");
    } else {
      Osint::Fail("RTS path not valid: missing adalib directory");
    }
  } else if (N == "-ext") {
    if (!Options.Ext_Specified)
      Options.Ext_Specified = S.Parameter;
    else if (*Options.Ext_Specified != S.Parameter)
      Osint::Fail("--ext cannot be specified multiple times");
    if (Options.Ext_Specified->size() != std::strlen(Osint::ALI_Default_Suffix))
      Osint::Fail("--ext argument must have 3 characters");
    // The suffix lives until exit.
    static std::string Suffix;
    // ALI_Suffix is a bare pointer into this string, so it is taken anew after each assignment,
    // which may move the string's buffer.
    Suffix = *Options.Ext_Specified;
    Osint::ALI_Suffix = Suffix.c_str();
  } else {
    return false;
  }
  return true;
}

void Create_Project_File(const Common_Options &Options) {
  if (Options.Prj_File && !Options.Prj_File->empty())
    Xr_Tabls::Create_Project_File(*Options.Prj_File);
  else
    Xr_Tabls::Create_Project_File(Xref_Lib::Default_Project_File("."));
}

} // namespace Xr_Cmdline
