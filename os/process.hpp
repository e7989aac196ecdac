#pragma once
// Child processes: starting a program with an argument vector, optional
// environment changes and redirected standard streams, waiting for one
// child or for any, and decoding wait statuses.
//
// Programs are started with posix_spawn, which does not copy the caller's
// memory, so a large parent starting many children pays little for each. A
// program that cannot be started makes the start fail with the name of the
// failed call and its error number; when a Child_Error_Prefix is given, the
// child is forked instead and prints the failure on its own standard error
// and ends with status 255; so is a child that searches "PATH" in an
// environment of its own. Every child starts with the signal mask that this
// process started with, whatever the caller blocks at the moment.
//
// Children waited for, and what an ending signal does to them. Every child
// a program waits for (a compilation, the bind, the link program, the
// indexer, a compiler's own C compiler) is started by Start_Waited_Process
// or Run_Process: it leads a process group of its own, so that the
// terminal's keys and a signal to this program's group reach this program
// alone, once, and the handler of os/signals.hpp passes them on to the
// child's whole group. The invariant, at every depth of the run (zorvmake,
// the zorvlink it waits for, the compiler driver that zorvlink waits for,
// the C compiler that one waits for):
//   - the first ending signal reaches every group waited for, and the
//     program ends once their leaders have ended, killing what is left of
//     each group;
//   - a second request kills each group waited for (SIGKILL to the group)
//     and the program ends at once; a child that is itself a program of
//     this toolset (installed beside this one) gets the second request
//     instead, kills its own groups and removes its own files, and then
//     its group is killed;
//   - a program that waits for children takes in the orphans of its
//     descendants (a child subreaper): when a child ends, or is killed,
//     before its own children, those become this program's children, and
//     the handler kills every child it still has, and the groups they
//     lead, before it ends. So a zorvlink killed by a third request with
//     its group still has its link program, in a group zorvmake never
//     knew, ended by zorvmake.
// After a program of the toolset has ended by a signal, nothing it
// started, directly or through its children, is left running.

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/signals.hpp"

namespace Os {

using Process_Id = std::int32_t;
inline constexpr Process_Id Invalid_Pid = -1;

// A change of the child's environment: the variable set to Value, or
// removed when there is no value.
struct Environment_Change {
  std::string Name;
  std::optional<std::string> Value;
};

struct Process_Options {
  // Look the program up along "PATH" when its name holds no "/".
  bool Search_Path = false;

  // The child's whole environment ("NAME=value" texts ending with a null
  // pointer) in place of this process's; the changes below apply on top.
  char *const *Environment = nullptr;
  std::vector<Environment_Change> Environment_Changes;

  // Descriptors that become the child's standard input, output and error.
  // They stay open in (and owned by) the caller.
  int Stdin_FD = 0;
  int Stdout_FD = 1;
  int Stderr_FD = 2;

  // Files that receive the child's standard output or error instead,
  // created with permissions 0666 less the process's mask, truncated or
  // appended to.
  std::string Stdout_File;
  bool Append_Stdout = false;
  std::string Stderr_File;
  bool Append_Stderr = false;

  // Standard error goes wherever standard output goes.
  bool Stderr_To_Stdout = false;

  // A descriptor the child closes before it starts the program (-1: none).
  int Close_In_Child = -1;

  // The child leads a process group of its own, so that a signal can reach
  // it and every process it starts (Pass_Signal_To with Group). Such a
  // group is not the terminal's: its keys reach this process, which passes
  // what they send on.
  bool New_Process_Group = false;

  // When set, a child that cannot start its program writes
  //   <prefix>: error trying to exec '<program>': <call>: <error text>
  // on its standard error and ends with status 255 (254 when even that
  // write fails); the start itself then succeeds.
  std::optional<std::string> Child_Error_Prefix;
};

struct Start_Result {
  Process_Id Pid = Invalid_Pid;
  // When the start failed: the failed call ("fork", "open", "pipe",
  // "dup2", "close", "execv", "execvp", ...) and its error number.
  const char *Failed_Call = nullptr;
  int Error = 0;

  explicit operator bool() const { return Pid != Invalid_Pid; }
};

// Starts Program with the argument vector Argv (Argv[0] is the name the
// program sees) and returns at once.
Start_Result Start_Process(const std::string &Program, const std::vector<std::string> &Argv,
                           const Process_Options &Options = {});

// Starts the program at the path Program with the argument vector Argv,
// sharing this process's environment, standard streams and current
// directory: Start_Process with the default options.
Start_Result Spawn_Process(const std::string &Program, const std::vector<std::string> &Argv);

// The raw status of an ended (or stopped) child, as waitpid reports it.
struct Wait_Status {
  int Raw = 0;

  bool Exited() const;
  int Exit_Code() const;   // when Exited
  bool Signaled() const;
  int Signal() const;      // when Signaled
  bool Core_Dumped() const; // when Signaled
  bool Stopped() const;
  bool Success() const { return Exited() && Exit_Code() == 0; }
};

struct Resource_Times {
  std::uint64_t User_Seconds = 0;
  std::uint64_t User_Microseconds = 0;
  std::uint64_t System_Seconds = 0;
  std::uint64_t System_Microseconds = 0;
};

struct Wait_Result {
  Process_Id Pid = Invalid_Pid; // Invalid_Pid when the wait failed
  Wait_Status Status;
  int Error = 0;                // errno of a failed wait (ECHILD: no child)
};

// Waits for the child Pid to end; with Times, also collects its user and
// system times.
Wait_Result Wait_Process(Process_Id Pid, Resource_Times *Times = nullptr);

// Waits for any child to end. Pid is Invalid_Pid when there is no child.
// A child that ending signals are passed to is reaped only once that
// passing has ended (Stop_Passing_Signal_To), so that the handler never
// signals a process id (or group) that a new process may have taken.
Wait_Result Wait_Any_Process();

// Waits for the child Pid that ending signals are passed to
// (Pass_Signal_To), ends that passing, and only then reaps it, so that the
// handler never signals a process id that a new process may have taken.
Wait_Result Wait_Signalled_Child(Process_Id Pid, Resource_Times *Times = nullptr);

// Starts a child that this process waits for: in a process group of its
// own (whatever Options.New_Process_Group says), with the ending signals
// passed to that group from the start on (see above). Wait for it with
// Wait_Signalled_Child or Wait_Any_Process.
Start_Result Start_Waited_Process(const std::string &Program, const std::vector<std::string> &Argv,
                                  const Process_Options &Options = {});

// Whether Program is a program of this toolset: one installed in the
// directory of this process's own program.
bool Of_This_Toolset(const std::string &Program);

// Starts the program as a child waited for (Start_Waited_Process) and
// waits for it; the process ends once it has ended when an ending signal
// comes meanwhile. When the start fails, Pid is Invalid_Pid and Start
// tells why.
struct Run_Result {
  Start_Result Start;
  Wait_Result Wait;
};
Run_Result Run_Process(const std::string &Program, const std::vector<std::string> &Argv,
                       const Process_Options &Options = {});

// Sends the signal to the process; false (errno set) when that fails.
bool Kill_Process(Process_Id Pid, int Signal);

// The system's description of a signal number.
std::string Signal_Description(int Signal);

} // namespace Os
