/*
 * Prints the commands of a build and runs child processes to their end. Display writes a program
 * and its arguments, leaving out those that Hidden_In_Echo picks. Run_And_Wait starts a program
 * with the argument vector from With_Program and blocks until it ends; Locate gives the path to
 * start it from.
 */
#include "build/make/make_internal.hpp"

#include "core/debug.hpp"
#include "os/paths.hpp"

// The command echo and the child processes that the build waits for.

namespace Make {

// Temp_Config_File is read and written: the first "-zorvec" argument with a value is hidden and
// clears it, so a later one is shown.
bool Hidden_In_Echo(std::string_view Arg, bool Project_Used, bool Keep_Temp_Files,
                    bool &Temp_Config_File) {
  if (Arg == "-zorvea" || Arg == "-zorvez")
    return true;
  // Kept temporary files stay visible, so past this point only a run that deletes them hides
  // arguments.
  if (Keep_Temp_Files)
    return false;
  if (Project_Used && Arg.size() > 7 && Arg.starts_with("-zorvem"))
    return true;
  if (Temp_Config_File && Arg.size() > 7 && Arg.starts_with("-zorvec")) {
    Temp_Config_File = false;
    return true;
  }
  return Arg.size() > 3 && Arg.starts_with("-F=");
}

void Display(std::string_view Program, const std::vector<std::string> &Args) {
  if (!Display_Executed_Programs)
    return;
  Set_Run_Output();
  Output::Write_Str(Program);
  for (const std::string &A : Args) {
    if (Hidden_In_Echo(A, Main_Project != Prj::No_Project, Opt::Keep_Temporary_Files,
                       Temporary_Config_File))
      continue;
    Output::Write_Char(' ');
    if (Debug::Debug_Flag_F) {
      const std::size_t E = A.find('=');
      // Without '=' the whole argument is tested as a path; with it, "--RTS=/a/b" is tested from
      // "/a/b" and echoed as "--RTS=b".
      const std::size_t After = E == std::string::npos ? 0 : E + 1;
      if (Os::Is_Absolute_Path(std::string_view(A).substr(After))) {
        Output::Write_Str(std::string_view(A).substr(0, After));
        Output::Write_Str(Simple_Name(std::string_view(A).substr(After)));
        continue;
      }
    }
    Output::Write_Str(A);
  }
  Output::Write_Eol();
}

std::vector<std::string> Texts(const Argument_List &L) {
  std::vector<std::string> T;
  T.reserve(L.size());
  for (const String_Ptr &S : L)
    T.push_back(*S);
  return T;
}

std::vector<std::string> With_Program(std::string_view Program, const std::vector<std::string> &A) {
  std::vector<std::string> Argv;
  Argv.reserve(A.size() + 1);
  Argv.emplace_back(Program);
  Argv.insert(Argv.end(), A.begin(), A.end());
  return Argv;
}

bool Run_And_Wait(const std::string &Path, std::string_view Program,
                  const std::vector<std::string> &Args, const Os::Process_Options &Options) {
  // In a process group of its own, which an ending signal reaches as a
  // whole.
  const Os::Start_Result Child = Os::Start_Waited_Process(Path, With_Program(Program, Args), Options);
  if (!Child)
    return false;
  // A failed wait counts like an unsuccessful exit.
  const Os::Wait_Result W = Os::Wait_Signalled_Child(Child.Pid);
  return W.Pid != Os::Invalid_Pid && W.Status.Success();
}

std::optional<std::string> Locate(const std::string &Program) {
  return Os::Locate_Exec_On_Path(Program);
}

} // namespace Make
