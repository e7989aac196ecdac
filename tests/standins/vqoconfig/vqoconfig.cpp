// vqoconfig: a stand-in for the configuration tool. It takes the command
// line the project tools give it,
//
//   vqoconfig --batch -o <file> [--target=<t>] [-q]
//             [--config=<language>,<version>,<runtime>[,<dir>,<name>]]...
//             [--db <dir>]... [--db-]
//
// and writes <file>: a configuration project for those languages, with the
// compiler driver ruz for Ada (or the compiler the switch names), the
// default naming scheme and the target (none for "all").
//
// For the tests:
//   VQOCONFIG_LOG=<file>    append the arguments, one line per run
//   VQOCONFIG_STATUS=<n>    end with status n (after writing the file)
//   VQOCONFIG_WRITE=no      write no file
//   VQOCONFIG_TARGET=<t>    declare target t in the file whatever was asked
//
// Status 2 for a bad command line or a file that cannot be written (the
// message names the file and the cause). Both files are written through the
// toolset's output routine: the configuration project whole or not at all,
// the log appended to under its lock.

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "os/output_file.hpp"
#include "os/signals.hpp"

namespace {

struct Language {
  std::string Name;
  std::string Dir;
  std::string Compiler;
};

[[noreturn]] void Usage(const std::string &Why) {
  std::cerr << "vqoconfig: " << Why << "\n"
            << "usage: vqoconfig --batch -o <file> [--target=<t>] [-q] "
               "[--config=<lang>,<version>,<runtime>[,<dir>,<name>]]... [--db <dir>] [--db-]\n";
  std::exit(2);
}

std::vector<std::string> Split(const std::string &S, char Sep) {
  std::vector<std::string> R{std::string()};
  for (char C : S) {
    if (C == Sep)
      R.emplace_back();
    else
      R.back() += C;
  }
  return R;
}

bool Is_Identifier(const std::string &S) {
  if (S.empty() || !std::isalpha(static_cast<unsigned char>(S[0])))
    return false;
  for (char C : S)
    if (!std::isalnum(static_cast<unsigned char>(C)) && C != '_')
      return false;
  return true;
}

// A project-file string literal.
std::string Literal(const std::string &S) {
  std::string R = "\"";
  for (char C : S) {
    if (C == '"')
      R += '"';
    R += C;
  }
  return R + "\"";
}

// Ends the run after a file that could not be opened or written.
[[noreturn]] void Cannot_Write(const Os::Output_File &F, bool Opening) {
  std::cerr << "vqoconfig: "
            << (Opening ? "cannot write " + F.Name() + ": " + Os::Cause_Text(F.Error())
                        : Os::Write_Failure_Text(F.Name(), F.Error()))
            << "\n";
  std::exit(2);
}

} // namespace

int main(int Argc, char **Argv) {
  Os::Install_Ending_Signal_Handlers();
  std::vector<std::string> Args(Argv + 1, Argv + Argc);

  if (const char *Log = std::getenv("VQOCONFIG_LOG"); Log && *Log) {
    std::string Line = "vqoconfig";
    for (const std::string &A : Args)
      Line += ' ' + A;
    Line += '\n';
    Os::Output_File Out;
    if (!Out.Open_To_Append(Log))
      Cannot_Write(Out, true);
    if (!Out.Write(Line) || !Out.Commit())
      Cannot_Write(Out, false);
  }

  std::string Output_File;
  std::string Target;
  bool Batch = false;
  std::vector<Language> Languages;
  for (std::size_t J = 0; J < Args.size(); ++J) {
    const std::string &A = Args[J];
    if (A == "--batch") {
      Batch = true;
    } else if (A == "-o") {
      if (++J == Args.size())
        Usage("-o needs a file name");
      Output_File = Args[J];
    } else if (A.rfind("--target=", 0) == 0) {
      Target = A.substr(9);
    } else if (A == "-q" || A == "--db-") {
    } else if (A == "--db") {
      if (++J == Args.size())
        Usage("--db needs a directory");
    } else if (A.rfind("--config=", 0) == 0) {
      const std::vector<std::string> F = Split(A.substr(9), ',');
      if (F[0].empty() || F.size() > 5)
        Usage("bad switch " + A);
      Language L;
      L.Name = F[0];
      if (F.size() > 3)
        L.Dir = F[3];
      if (F.size() > 4)
        L.Compiler = F[4];
      Languages.push_back(L);
    } else {
      Usage("unknown switch " + A);
    }
  }
  if (!Batch)
    Usage("only --batch mode is supported");
  if (Output_File.empty())
    Usage("no output file (-o)");
  if (const char *T = std::getenv("VQOCONFIG_TARGET"))
    Target = T;
  if (Target == "all")
    Target.clear();

  const char *Write = std::getenv("VQOCONFIG_WRITE");
  if (!Write || std::string(Write) != "no") {
    std::string Base = Output_File.substr(Output_File.rfind('/') + 1);
    Base = Base.substr(0, Base.find('.'));
    const std::string Name = Is_Identifier(Base) ? Base : "Default";

    std::string Compiler, Naming;
    for (const Language &L : Languages) {
      const std::string Index = " (" + Literal(L.Name) + ")";
      const bool Ada = L.Name == "ada";
      std::string Driver = L.Compiler.empty() ? (Ada ? "ruz" : "cc") : L.Compiler;
      if (!L.Dir.empty())
        Driver = L.Dir + "/" + Driver;
      Compiler += "      for Driver" + Index + " use " + Literal(Driver) + ";\n";
      Compiler += "      for Language_Kind" + Index + " use " +
                  Literal(Ada ? "unit_based" : "file_based") + ";\n";
      if (Ada) {
        Compiler += "      for Dependency_Kind" + Index + " use \"ALI_File\";\n";
        Naming += "      for Spec_Suffix" + Index + " use \".ads\";\n";
        Naming += "      for Body_Suffix" + Index + " use \".adb\";\n";
      } else if (L.Name == "c") {
        Naming += "      for Spec_Suffix" + Index + " use \".h\";\n";
        Naming += "      for Body_Suffix" + Index + " use \".c\";\n";
      }
    }

    std::string Text = "--  Written by the stand-in vqoconfig\n";
    Text += "configuration project " + Name + " is\n";
    Text += "   for Target use " + Literal(Target) + ";\n";
    Text += "   for Default_Language use \"ada\";\n";
    Text += "   for Library_Auto_Init_Supported use \"true\";\n\n";
    Text += "   package Compiler is\n" + Compiler + "   end Compiler;\n\n";
    Text += "   package Naming is\n" + Naming;
    Text += "      for Dot_Replacement use \"-\";\n";
    Text += "      for Casing use \"lowercase\";\n";
    Text += "   end Naming;\n";
    Text += "end " + Name + ";\n";
    Os::Output_File Out;
    if (!Out.Open(Output_File))
      Cannot_Write(Out, true);
    if (!Out.Write(Text) || !Out.Commit())
      Cannot_Write(Out, false);
  }

  if (const char *Status = std::getenv("VQOCONFIG_STATUS"))
    return std::atoi(Status);
  return 0;
}
