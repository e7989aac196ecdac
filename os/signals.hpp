#pragma once
// The one policy for the signals that end a program, shared by every tool.
//
// The installer handles the ending signals (SIGINT, SIGTERM, SIGHUP), the
// quit key (SIGQUIT, which still dumps core) and the two by which a
// program's output goes away under it (SIGPIPE: a reader that went away;
// SIGXFSZ: the file size limit). A signal that was
// ignored when the program started (nohup, a service manager) stays
// ignored, and so it is for the children. The dispositions of these
// signals are asked before main runs, and once more by the installer,
// which takes them as it finds them.
//
// On one of them the handler, in this order: passes the signal to the
// children registered with Pass_Signal_To (waiting for those to be waited
// for), removes every file registered with Remove_On_Signal that is still
// the file registered, runs the program's own Ending_Action, and ends the
// process by the same signal, so that its caller sees how it ended.
//
// While the handler waits for children (one may go on after the signal),
// a second ending signal or the quit key ends the program at once: it is
// passed on to a child that is a program of this toolset and catches it
// (which then kills what it waits for, removes its own files and ends at
// once), and every other child waited for is killed with its whole group
// (SIGKILL); once they have ended, the files are removed, the action run,
// and the process ends by that second signal. A third one kills every
// child waited for and its group. Only a process that shares its
// parent's process group can get one signal twice (sent to the group and
// passed on by the parent, or sent by the parent to both): there the
// first repeat of the first signal, when the parent sent one of the two,
// is not a second request; any other signal, and any repeat in a process
// that leads a group of its own or that another process sent twice, is.
//
// Before it ends the process, the handler kills what is left of every
// group it waited for and every child this process still has: a process
// that waits for children takes in the orphans of its descendants
// (Take_In_Orphans), so that the children of a child killed before it
// could end them, and theirs, are reached too.
//
// The handler allocates nothing and takes no lock: the registries exist
// from the installer on, and change only with these signals held back, so
// that the handler never sees an entry half made.

#include <csignal>
#include <string>
#include <sys/types.h>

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
//
// The file is removed only while the name still holds the file registered
// (the same device and inode, looked at with lstat just before the
// removal): a file that another process renamed over the name stays. The
// first form takes the identity of what the name holds now; a name that
// holds nothing yet is one reserved for a file that a child of this run is
// to write, and whatever it then holds is removed. The second form takes
// the identity of the file as its maker saw it (fstat of the descriptor it
// created), which no rename between the creation and the registration can
// change.
using Removal_Id = int;
Removal_Id Remove_On_Signal(const std::string &Path, bool At_Exit = false);
Removal_Id Remove_On_Signal(const std::string &Path, dev_t Device, ino_t Inode,
                            bool At_Exit = false);

// A temporary this run made and hands by its name to another program of
// the run, which may write it anew (a linker replaces its output file):
// whatever the name holds is removed, as by a name reserved above.
Removal_Id Remove_On_Signal_By_Name(const std::string &Path, bool At_Exit = false);

// A file that a step of this run may replace or change in place (an
// executable that a link writes): an ending signal removes the regular
// file at Path when it is no longer the one found now (another file, or
// another size or modification time), or any regular file when nothing
// was there, so that a step cut short leaves nothing a later run would
// take for its complete output. A Path that is a symbolic link is judged
// as a name (a file made anew in its place goes) and at the file it leads
// to now (written through the link). Never at exit.
Removal_Id Remove_On_Signal_If_Changed(const std::string &Path);

// A private directory of this run that other programs of the run fill
// with files of their own (a C compiler's temporaries): an ending signal,
// or the exit, empties and removes it while it is still the directory
// found now. Remove_Directory_Now does the same at once and forgets it.
Removal_Id Remove_Directory_On_Signal(const std::string &Path);
void Remove_Directory_Now(const std::string &Path);

// Ends a registration (the file was removed, renamed or is kept).
void Forget_Removal(Removal_Id Id);

// Ends the registration of Path, if any (for a deletion by name).
void Forget_Removal_Of(const std::string &Path);

// Removes every registered file of this process that is still the file
// registered, without forgetting them: for a handler about to end the
// process (only lstat and unlink are called).
void Remove_Registered_Files();

// A child that an ending signal is passed to; with Wait, the handler
// waits for it to end before it removes the files (the child may be
// writing one of them). With Group, the child leads a process group of
// its own (Process_Options::New_Process_Group), and the signal goes to the
// whole group; once the child has ended, what is left of the group is
// killed. With Ends_Its_Own, the child is a program of this toolset,
// which a second request reaches itself (see above). A child waited for
// is best waited for without being reaped until its registration ends
// (Os::Wait_Signalled_Child), so that the handler never signals a process
// id that a new process may have taken. A registration makes this process
// take in orphans.
void Pass_Signal_To(int Pid, bool Wait, bool Group = false, bool Ends_Its_Own = false);
void Stop_Passing_Signal_To(int Pid);

// Makes this process the one that the orphans of its descendants are
// given to (a child subreaper), so that the handler reaches them: a child
// that ends before its own children leaves them to this process, not to
// the system. Not inherited by forked children.
void Take_In_Orphans();

} // namespace Os
