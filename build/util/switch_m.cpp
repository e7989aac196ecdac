/*
 * Handles one command-line switch at a time and stores its effect in global options.
 * Scan_Make_Switches starts with Success true and picks one of two scanners by length: exactly two
 * characters, or more. A scanner sets options, clears Success for a switch that is not one of its
 * own, or calls Bad_Switch or Osint::Fail for a malformed or repeated one.
 */
#include "build/util/switch_m.hpp"

#include <memory>
#include <string>
#include <unistd.h>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"
#include "project/model/prj.hpp"

namespace Switch::M {

namespace {

bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// The number of processors, at least 1.
Nat Processors() {
  // sysconf gives -1 when the count is not available, which becomes 1 here.
  const long N = ::sysconf(_SC_NPROCESSORS_ONLN);
  return N < 1 ? 1 : static_cast<Nat>(N);
}

// Switches of more than two characters.
void Scan_Long_Switch(Prj::Env::Project_Search_Path &Project_Path, std::string_view S,
                      bool &Success) {
  // Max is the index of the last character. A number scan must leave Ptr beyond it: for "-j4" Max
  // is 2 and Ptr has to reach 3, so "-j4x" is rejected.
  const int Max = static_cast<int>(S.size()) - 1;
  const char Letter = S[1];

  if (S == "--create-missing-dirs") {
    Opt::Setup_Projects = true;
  } else if (S.size() > 10 && S.starts_with("--subdirs=")) {
    // The prefix is 10 characters long, so "--subdirs=obj" stores "obj"; with nothing after the
    // "=" the switch falls through to Bad_Switch below.
    Prj::Subdirs = std::make_shared<std::string>(S.substr(10));
  } else if (S == "--unchecked-shared-lib-imports") {
    Opt::Unchecked_Shared_Lib_Imports = true;
  } else if (S == "--single-compile-per-obj-dir") {
    Opt::One_Compilation_Per_Obj_Dir = true;
  } else if (S == "--no-exit-message") {
    Opt::No_Exit_Message = true;
  } else if (S == "--keep-temp-files") {
    Opt::Keep_Temporary_Files = true;
  } else if (Letter == '-') {
    // Reached only when no known "--" switch matched, so the tests above have to come first.
    Bad_Switch(S);
  } else if (S.size() > 3 && S.compare(1, 2, "aP") == 0) {
    // A bare "-aP" does not get here and ends in the last branch with Success false.
    Prj::Env::Add_Directories(Project_Path, S.substr(3));
  } else if (Letter == 'v' && S.size() == 3) {
    Opt::Verbose_Mode = true;
    switch (S[2]) {
    case 'l': Opt::Verbosity_Level = Opt::Verbosity_Level_Type::Low; break;
    case 'm': Opt::Verbosity_Level = Opt::Verbosity_Level_Type::Medium; break;
    case 'h': Opt::Verbosity_Level = Opt::Verbosity_Level_Type::High; break;
    default: Success = false; break;
    }
  } else if (Letter == 'd') {
    // Each letter sets its own flag: "-dan" sets those of 'a' and 'n', and the latter turns on the
    // tracing in Elists.
    for (std::size_t I = 2; I < S.size(); ++I) {
      if (!Is_Letter(S[I]))
        Bad_Switch(S);
      Debug::Set_Debug_Flag(S[I], true);
    }
  } else if (Letter == 'e') {
    if (S[2] == 'I') {
      int Ptr = 3;
      Nat Index = 0;
      Scan_Pos(S, Max, Ptr, Index, 'e');
      if (Ptr <= Max)
        Bad_Switch(S);
      Opt::Main_Index = Index;
    } else if (S[2] == 'L' && S.size() == 3) {
      Opt::Follow_Links_For_Files = true;
      Opt::Follow_Links_For_Dirs = true;
    } else if (S[2] == 'S' && S.size() == 3) {
      Opt::Commands_To_Stdout = true;
    } else {
      // Unlike an unknown "-v" or "-w" form, which only clears Success, an unknown "-e" form is an
      // error.
      Bad_Switch(S);
    }
  } else if (Letter == 'j') {
    int Ptr = 2;
    Nat Processes = 0;
    Scan_Nat(S, Max, Ptr, Processes, 'j');
    if (Ptr <= Max)
      Bad_Switch(S);
    // "-j0" asks for as many processes as there are processors.
    Opt::Maximum_Processes = Processes == 0 ? Processors() : Processes;
  } else if (Letter == 'w' && S.size() == 3) {
    if (S == "-we")
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
    else if (S == "-wn")
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
    else if (S == "-ws")
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Suppress;
    else
      Success = false;
  } else {
    Success = false;
  }
}

// Switches of exactly two characters.
void Scan_Short_Switch(std::string_view S, bool &Success) {
  switch (S[1]) {
  case 'a': Opt::Check_Readonly_Files = true; break;
  case 'b': Opt::Bind_Only = Opt::Make_Steps = true; break;
  case 'B': Opt::Build_Bind_And_Link_Full_Project = true; break;
  case 'c': Opt::Compile_Only = Opt::Make_Steps = true; break;
  case 'C': Opt::Create_Mapping_File = true; break;
  case 'D':
    // Only the presence of the switch is noted here, not a directory name; the flag doubles as the
    // check for a second "-D".
    if (Opt::Object_Directory_Present)
      Osint::Fail("duplicate -D switch");
    Opt::Object_Directory_Present = true;
    break;
  case 'f': Opt::Force_Compilations = true; break;
  case 'F': Opt::Full_Path_Name_For_Brief_Errors = true; break;
  case 'h': Opt::Usage_Requested = true; break;
  case 'i': Opt::In_Place_Mode = true; break;
  case 'k': Opt::Keep_Going = true; break;
  case 'l': Opt::Link_Only = Opt::Make_Steps = true; break;
  case 'M': Opt::List_Dependencies = true; break;
  case 'n': Opt::Do_Not_Execute = true; break;
  case 'o':
    if (Opt::Output_File_Name_Present)
      Osint::Fail("duplicate -o switch");
    Opt::Output_File_Name_Present = true;
    break;
  case 'p': Opt::Setup_Projects = true; break;
  case 'q': Opt::Quiet_Output = true; break;
  case 'R': Opt::Run_Path_Option = false; break;
  case 's': Opt::Check_Switches = true; break;
  case 'v':
    Opt::Verbose_Mode = true;
    Opt::Verbosity_Level = Opt::Verbosity_Level_Type::High;
    break;
  case 'x': Opt::External_Unit_Compilation_Allowed = Opt::Use_Include_Path_File = true; break;
  case 'z': Opt::No_Main_Subprogram = true; break;
  default:
    // "-j" needs its number; other lower-case letters are no build
    // switches of this form.
    if (S[1] >= 'a' && S[1] <= 'z')
      Bad_Switch(S);
    // An upper-case letter without a case above, as in "-O", comes here and is left to the caller.
    Success = false;
    break;
  }
}

} // namespace

void Scan_Make_Switches(Prj::Env::Project_Search_Path &Project_Path,
                        std::string_view Switch_Chars, bool &Success) {
  Success = true;
  // The scan relies on ending here, since the scanners read the character at index 1.
  if (Switch_Chars.size() <= 1)
    Bad_Switch(Switch_Chars);
  if (Switch_Chars.size() >= 5 && Switch_Chars.compare(1, 4, "zorv") == 0) {
    Success = false;
  } else if (Switch_Chars.size() > 2) {
    Scan_Long_Switch(Project_Path, Switch_Chars, Success);
  } else {
    Scan_Short_Switch(Switch_Chars, Success);
  }
}

} // namespace Switch::M
