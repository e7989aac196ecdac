#pragma once
// The one policy for the signals that end a program, shared by every tool.
//
// The installer handles the ending signals (SIGINT, SIGTERM, SIGHUP), the
// quit key (SIGQUIT, which still dumps core) and the two by which a
// program's output goes away under it (SIGPIPE: a reader that went away;
// SIGXFSZ: the file size limit). A signal that was
// ignored when the program started (nohup, a service manager) stays
// ignored, and so it is for the children. The installer asks the
// dispositions of these signals only, once.
//
// On one of them the handler, in this order: passes the signal to the
// children registered with Pass_Signal_To (waiting for those to be waited
// for), removes every file registered with Remove_On_Signal, runs the
// program's own Ending_Action, and ends the process by the same signal, so
// that its caller sees how it ended.
//
// The registries change only with these signals held back, so that the
// handler never sees an entry half made.

#include <csignal>
#include <string>

namespace Os {

// The signals by which a user or the system asks a program to end.
inline constexpr int Ending_Signals[] = {SIGINT, SIGTERM, SIGHUP};

// Every signal the installer handles: the ending signals, the quit key,
// and those by which an output goes away.
inline constexpr int Handled_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// A program's own last step on an ending signal, run inside the handler
// after the registered files are removed: async-signal-safe calls only. It
// may end the process itself (_exit with the program's own status); when
// it returns, the process ends by the signal.
using Ending_Action = void (*)(int Signal);

// Installs the handler for Handled_Signals (each unless ignored at start).
// Called again, it only changes the action.
void Install_Ending_Signal_Handlers(Ending_Action Action = nullptr);

// Whether Signal was ignored when the program started: for the handled
// signals as the installer found them (asked now when it has not run),
// for any other signal as it is now.
bool Ignored_At_Start(int Signal);

// Holds the handled signals back for its lifetime, while what the handler
// reads is changed; errno is kept.
class Ending_Signals_Held {
public:
  Ending_Signals_Held();
  ~Ending_Signals_Held();
  Ending_Signals_Held(const Ending_Signals_Held &) = delete;
  Ending_Signals_Held &operator=(const Ending_Signals_Held &) = delete;

private:
  sigset_t Saved;
};

// A file that an ending signal must remove: a temporary, an output not yet
// complete. The path is copied (made absolute); 0 is no registration.
// Only the process that registered a path removes it (a forked child does
// not). With At_Exit, the file also goes when the process exits through
// exit while it is registered.
using Removal_Id = int;
Removal_Id Remove_On_Signal(const std::string &Path, bool At_Exit = false);

// Ends a registration (the file was removed, renamed or is kept).
void Forget_Removal(Removal_Id Id);

// Ends the registration of Path, if any (for a deletion by name).
void Forget_Removal_Of(const std::string &Path);

// Removes every registered file of this process, without forgetting them:
// for a handler about to end the process (only unlink is called).
void Remove_Registered_Files();

// A child that an ending signal is passed to; with Wait, the handler
// waits for it to end before it removes the files (the child may be
// writing one of them).
void Pass_Signal_To(int Pid, bool Wait);
void Stop_Passing_Signal_To(int Pid);

} // namespace Os
