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
Wait_Result Wait_Any_Process();

// Waits for the child Pid that ending signals are passed to
// (Pass_Signal_To), ends that passing, and only then reaps it, so that the
// handler never signals a process id that a new process may have taken.
Wait_Result Wait_Signalled_Child(Process_Id Pid, Resource_Times *Times = nullptr);

// Starts the program and waits for it; an ending signal meanwhile is
// passed to it, and the process ends once it has ended. When the start
// fails, Pid is Invalid_Pid and Start tells why.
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
