// ruz: the stand-in compiler driver of the test world. It compiles a small
// subset of Ada into real objects through the host C compiler, writes
// library information files, lists the units of a file, answers the
// runtime-directory probe and links executables. See tests/standins/README.md.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "config/build_config.hpp"
#include "core/csets.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver.hpp"
#include "os/env.hpp"
#include "paths/krunch.hpp"
#include "scan/sinput.hpp"
#include "temporaries.hpp"

namespace Ruz {

void Report(const std::string &Message) { std::cerr << "ruz: " << Message << '\n'; }

void Report_At(const std::string &File, int Line, int Column, const std::string &Message) {
  std::string Name = File;
  if (Name.rfind("Unit", 0) == 0) Name = "./" + Name;
  std::cerr << Name << ':' << Line << ':' << Column << ": " << Message << '\n';
}

std::string C_Compiler() {
  // RUZ_STANDIN_CC overrides the configured host compiler; an empty value counts as not set.
  const std::string CC = Os::Getenv_Or_Empty("RUZ_STANDIN_CC");
  return CC.empty() ? std::string(Build_Config::Host_C_Compiler) : CC;
}

// Builds the file name of a unit: dots become hyphens, Krunch may shorten the result, and the
// suffix tells a body from a spec. "ada.text_io" reaches Krunch as "ada-text_io", and a spec gets
// ".ads" after what Krunch leaves.
std::string Default_File_Name(const std::string &Unit, bool Is_Body, int Krunch_Length) {
  std::string Name = Unit;
  for (char &C : Name)
    if (C == '.') C = '-';
  std::vector<char> Buffer(Name.begin(), Name.end());
  Buffer.resize(Name.size() + 16);
  int Len = static_cast<int>(Name.size());
  // Krunch works in the buffer and updates Len, so the first Len characters are the result. A
  // length of zero or less means that no limit was asked for; 1 << 30 then stands in, far above
  // the length of a real unit name.
  Krunch(std::span<char>(Buffer.data(), Buffer.size()), Len,
         Krunch_Length > 0 ? Krunch_Length : 1 << 30, false);
  return std::string(Buffer.data(), static_cast<std::size_t>(Len)) + (Is_Body ? ".adb" : ".ads");
}

namespace {

bool Starts(const std::string &S, const char *Prefix) { return S.rfind(Prefix, 0) == 0; }

bool Parse_Number(const std::string &Text, int &Value) {
  // At most six digits are taken, so the largest value is 999999 and the sum cannot overflow. On
  // failure Value may hold the digits read before the bad character, so callers must test the
  // result.
  if (Text.empty() || Text.size() > 6) return false;
  Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  return true;
}

// Switches that the build engine adds by itself or that do not change
// the object are not recorded.
bool Is_Recorded(const std::string &S) {
  if (S.size() < 2 || S[0] != '-') return false;
  if (S[1] == 'c' || S[1] == 'o' || S[1] == 'I') return false;
  if (S == "-zorvea" || S == "-zorvez" || S == "-zorvpg" || Starts(S, "-zorvem") ||
      Starts(S, "-zorveI") || Starts(S, "-zorvec"))
    return false;
  return true;
}

// Returns the exit status for a bad command line, or -1.
int Parse(const std::vector<std::string> &Args, Options &O) {
  // Walks the arguments once. Each goes into All_Args and Link_Args before it is interpreted, so a
  // link can pass on switches that this loop merely accepts.
  for (std::size_t J = 0; J < Args.size(); ++J) {
    const std::string &A = Args[J];
    O.All_Args.push_back(A);
    O.Link_Args.push_back(A);
    // Takes the following argument as the value of the current switch. Moving J keeps that value
    // from being read again as a switch or a source.
    auto Next = [&](std::string &Into) {
      if (J + 1 >= Args.size()) {
        Report("missing argument after \"" + A + "\"");
        return false;
      }
      Into = Args[++J];
      O.All_Args.push_back(Into);
      O.Link_Args.push_back(Into);
      return true;
    };
    if (A.empty()) {
      Report("empty argument");
      return 1;
    }
    if (A[0] != '-' || A == "-") {
      O.Sources.push_back(A);
      continue;
    }
    // Only the switch itself is recorded here; an argument that follows separately, as after -x,
    // is not.
    if (Is_Recorded(A)) O.Recorded.push_back(A);
    if (A == "-c") {
      O.Compile = true;
    } else if (A == "-o") {
      if (!Next(O.Output)) return 1;
    } else if (A == "-x") {
      std::string Lang;
      if (!Next(Lang)) return 1;
      if (Lang != "ada" && Lang != "adaqesk" && Lang != "c") {
        Report("language \"" + Lang + "\" not supported by this compiler");
        return 1;
      }
    } else if (A == "-b") {
      // The target machine: this driver serves one; the host's linker
      // never sees the switch.
      std::string Target;
      if (!Next(Target)) return 1;
      if (Target != Build_Config::Target_Name) {
        Report("target \"" + Target + "\" not supported (this compiler generates code for " +
               Build_Config::Target_Name + ")");
        return 1;
      }
      // Next has just added the target, so the last two entries are "-b" and its value; both are
      // dropped.
      O.Link_Args.resize(O.Link_Args.size() - 2);
    } else if (A == "-B" || A == "-L" || A == "-l") {
      std::string Ignored;
      if (!Next(Ignored)) return 1;
    } else if (A == "-print-multi-directory") {
      O.Probe = true;
    } else if (Starts(A, "-zorv")) {
      const std::string Z = A.substr(5);
      if (Z == "s") O.Syntax_Only = true;
      else if (Z == "u") O.List_Units = true;
      else if (Z == "c") O.Semantics_Only = true;
      else if (Z == "pg") O.Predefined = true;
      else if (Z == "A") O.No_Adc = true;
      else if (Z == "ea" || Z == "ez") { /* markers of the build engine */ }
      else if (Starts(Z, "em=")) O.Mapping_File = Z.substr(3);
      else if (Starts(Z, "ec=")) O.Config_Files.push_back(Z.substr(3));
      else if (Starts(Z, "eI")) {
        // An index counts from 1, so 0 is refused: -zorveI2 gives 2.
        if (!Parse_Number(Z.substr(2), O.Unit_Index) || O.Unit_Index == 0) {
          Report("invalid switch: " + A);
          return 1;
        }
      } else if (Starts(Z, "k")) {
        // The bare switch means a length of 8; -zorvk12 gives 12, and 0 is refused because
        // Default_File_Name takes zero as no limit.
        if (Z.size() == 1) O.Krunch = 8;
        else if (!Parse_Number(Z.substr(1), O.Krunch) || O.Krunch == 0) {
          Report("invalid switch: " + A);
          return 1;
        }
      } else if (Z.empty()) {
        Report("invalid switch: " + A);
        return 1;
      }
      // Other front-end switches are accepted and recorded.
    } else if (Starts(A, "-I")) {
      // -I- has to be tested before the general form, or it would be taken as a directory named
      // "-".
      if (A == "-I-") O.No_Primary_Dir = true;
      else if (A.size() > 2) O.Include_Dirs.push_back(A.substr(2));
      else {
        std::string Dir;
        if (!Next(Dir)) return 1;
        O.Include_Dirs.push_back(Dir);
      }
    } else if (A == "-nostdinc") {
      O.No_Stdinc = true;
    } else if (Starts(A, "--RTS=")) {
      O.RTS = A.substr(6);
      if (O.RTS->empty()) {
        Report("missing path for --RTS");
        return 1;
      }
    } else if (Starts(A, "-m")) {
      O.M_Switches.push_back(A);
    } else if (Starts(A, "-g") || Starts(A, "-O") || A == "-fPIC" || A == "-fpic") {
      O.CC_Switches.push_back(A);
    } else if (Starts(A, "-f") || Starts(A, "-W") || A == "-w" || A == "-pg" ||
               Starts(A, "--param=") || Starts(A, "-B") || Starts(A, "-L") || Starts(A, "-l") ||
               A == "-static-libruz" || A == "-shared-libruz" || A == "-static" ||
               A == "-shared" || A == "-v") {
      // accepted; link mode passes them on
    } else if (O.Compile) {
      // Once -c has been read, an unknown switch is an error; otherwise it stays in Link_Args for
      // the link.
      Report("unrecognized switch: " + A);
      return 1;
    }
  }
  return -1;
}

// The runtime-directory probe: "." unless RUZ_STANDIN_MULTILIB maps one of
// the "-m" switches ("switch=answer" entries separated by ";").
int Probe(const Options &O) {
  const std::string Table = Os::Getenv_Or_Empty("RUZ_STANDIN_MULTILIB");
  std::string Answer = ".";
  std::size_t Start = 0;
  bool Found = false;
  // Entries are tried in table order and the first that matches one of the switches wins. With the
  // table "-m32=32;-m64=64" and the switch -m64, the first entry fails and the second gives "64".
  // Entries without "=" are passed over.
  while (!Found && Start <= Table.size() && !Table.empty()) {
    std::size_t End = Table.find(';', Start);
    if (End == std::string::npos) End = Table.size();
    const std::string Entry = Table.substr(Start, End - Start);
    const std::size_t Eq = Entry.find('=');
    if (Eq != std::string::npos)
      for (const std::string &M : O.M_Switches)
        if (M == Entry.substr(0, Eq)) {
          Answer = Entry.substr(Eq + 1);
          Found = true;
        }
    Start = End + 1;
  }
  return Write_Standard_Output(Answer + '\n');
}

} // namespace

} // namespace Ruz

int main(int Argc, char **Argv) {
  using namespace Ruz;
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  // Installed before the work that creates files, so a signal finds the handlers in place.
  Clean_Up_On_Interrupt();
  try {
    Snames::Initialize();
    Csets::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Sinput::Initialize();
    Options O;
    const int Bad = Parse(Args, O);
    // Parse gives -1 to go on; other results are the exit status.
    if (Bad >= 0) return Bad;
    if (O.Probe) return Probe(O);
    if (Args.empty()) {
      Report("no input files");
      return 1;
    }
    if (O.Syntax_Only && O.List_Units) return List_Units(O);
    if (O.Compile) {
      if (O.Sources.empty()) {
        Report("no input files");
        return 1;
      }
      if (O.Sources.size() > 1 && !O.Output.empty()) {
        Report("-o cannot be used with more than one source");
        return 1;
      }
      // A failing source does not stop the others; the status returned is that of the last
      // failure.
      int Status = 0;
      for (const std::string &S : O.Sources) {
        const std::size_t Slash = S.rfind('/');
        const std::string Simple = Slash == std::string::npos ? S : S.substr(Slash + 1);
        // A file whose simple name starts with "b~" takes the path for bound bodies; the directory
        // is cut off first so that it cannot affect the test.
        const int R = Simple.rfind("b~", 0) == 0 ? Compile_Bound_Body(O, S) : Compile_Source(O, S);
        if (R != 0) Status = R;
      }
      return Status;
    }
    return Link(O);
  } catch (const std::exception &E) {
    // Reached for exceptions that the compilation did not handle itself; 3 keeps them apart from
    // input errors (1) and failed writes (4).
    Report(std::string("internal error: ") + E.what());
    return 3;
  }
}
