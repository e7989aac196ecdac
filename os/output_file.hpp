#pragma once
// The one way the tools write a named output file, keeping what the file
// is.
//
// - A regular file (or a name that does not exist yet) with one link, an
//   owner and group the process keeps, in a directory the process may
//   write: the contents go to a temporary created beside it (same
//   directory, so that the rename is atomic; named after the file,
//   "<name>.tmp<process id>", or with a short name of Create_Temp_File
//   where that name would be too long), with the permission bits the old
//   file had (a new file: the caller's bits less the process's mask), and
//   the temporary is renamed over the name only by Commit, once every write
//   and the close succeeded.
// - Any other regular file that the process may write (a second hard link,
//   an owner or group the process cannot give a new file, a directory the
//   process may not write, or a file the rename is refused for, as for a
//   file mounted over its name): the contents are kept aside (in the
//   temporary beside it, or in memory when no temporary can be made
//   there) and Commit writes them into the file itself, after reserving
//   their space where the file system can, so that a full disk is found
//   before the old contents are touched; the file stays the same file,
//   with its links, owner and bits.
// - An existing file that the process may not write is refused, as opening
//   it for writing would be, unless the caller asks for it to be replaced
//   (then it is replaced through a temporary and rename).
// - A symbolic link: followed to the file it names (a dangling link's
//   target is created), and the above holds for that file, so that the
//   link stays a link.
// - A name a shell hands over for an open descriptor ("/dev/stdout",
//   "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N"): written through that
//   descriptor, as a redirection would be, into the pipe, the terminal or
//   the file at the descriptor's own offset and mode, in order with the
//   process's other writes to it. Commit only stops using it.
// - Anything else that is not a directory (a character device, a FIFO):
//   opened and written in place, never removed or renamed over.
// - While a FIFO or socket is open as an output, SIGPIPE is ignored, so
//   that a reader that goes away makes the writes fail (EPIPE) rather than
//   end the process; children started meanwhile get the default action.
// - A directory, a missing directory or a directory the process may not
//   write for a new file: Open fails before anything is written, with errno
//   kept, so that the caller reports the name as one it cannot create.
//
// On a failure of Write or Commit the temporary is removed, the previous
// file stays as it was (a file written in place: unless the failure came
// after its space was reserved), and Error() holds the errno of the first
// failure. An output neither committed nor abandoned when its object goes
// away is abandoned; one still open when the process exits (through exit)
// loses its temporary, and so does one open when SIGINT, SIGTERM or SIGHUP
// ends a program that installed Remove_Outputs_On_Signals at start-up.

#include <cstddef>
#include <string>
#include <string_view>

#include "os/files.hpp"

namespace Os {

class Output_File {
public:
  Output_File() = default;
  ~Output_File();
  Output_File(const Output_File &) = delete;
  Output_File &operator=(const Output_File &) = delete;

  // Opens Name for writing as above (abandoning an output this object
  // still holds). New_Permissions are the bits of a file that does not
  // exist yet, less the process's mask. An existing file that the process
  // may not write is refused (EACCES) unless Replace_Unwritable, for the
  // callers whose old file is deleted and made anew. False with errno set
  // (and kept in Error()) when the name cannot be created or replaced.
  bool Open(const std::string &Name, unsigned New_Permissions = 0666,
            bool Replace_Unwritable = false);

  // Opens Name to add to its end, creating it (New_Permissions less the
  // process's mask) when missing: every write goes to the file's end
  // (O_APPEND), so that concurrent appenders lose nothing, and reserves
  // its bytes first where the file system can, so that a full disk leaves
  // the file as it was. A descriptor name, device or FIFO is written as by
  // Open.
  bool Open_To_Append(const std::string &Name, unsigned New_Permissions = 0666);

  // Writes all of Count bytes. False once any write failed: the first
  // error sticks, and later writes do nothing.
  bool Write(const void *Data, std::size_t Count);
  bool Write(std::string_view Text);

  // Closes the file and puts it in place. True only when every write, the
  // close and the rename (or the write in place) succeeded; otherwise the
  // temporary is removed and errno is the first failure's.
  bool Commit();

  // Closes the file without putting it in place: a later Commit does only
  // that, and Abandon (or the exit) removes it. For a caller that completes
  // many outputs before it puts any of them in place, without holding a
  // descriptor for each (contents kept in memory keep theirs). False, the
  // temporary removed and errno set, when a write or the close failed.
  bool Close();

  // Closes the file and removes the temporary: the named file is left as
  // it was (a device, FIFO or descriptor keeps what was written to it).
  void Abandon();

  bool Is_Open() const { return FD_Value != Invalid_FD; }

  // The descriptor, for a caller that must hand it on. A failed write
  // through it must be recorded with Note_Error.
  File_Descriptor FD() const { return FD_Value; }

  // Records a failure seen by a caller writing through FD(); the first
  // one recorded is kept.
  void Note_Error(int Errno);

  // The name the caller gave.
  const std::string &Name() const { return Given_Name; }

  // The path the contents go to while the output is open: the temporary,
  // the file itself when it is written in place, or a name of the
  // descriptor that keeps them. For a caller that has another program
  // write the contents (through this path, not FD()) before Commit; empty
  // when not open.
  std::string Contents_Path() const;

  // errno of the first failure, 0 when none.
  int Error() const { return Error_Value; }

  // How the contents reach the file.
  enum class Way {
    Replace,    // a temporary renamed over the name
    Copy_In,    // kept aside, then written into the file itself
    In_Place,   // a device or FIFO, opened and written directly
    Descriptor, // a descriptor this process already has
    Append      // opened for append and written directly
  };
  Way How() const { return Way_Value; }

private:
  void Start_Open(const std::string &Name, Way How);
  bool Finish_Open();
  void Fail_With(int Errno);
  void Drop_Pipe_Signal();
  void Hold_Pipe_Signal_If_Pipe();
  bool Copy_Into_Target();
  void Link();
  void Unlink();

  std::string Given_Name;
  std::string Target_Name; // the file the contents are for
  std::string Temp_Name;   // empty when there is no temporary
  File_Descriptor FD_Value = Invalid_FD;
  Way Way_Value = Way::Replace;
  bool Closed = false; // by Close, the temporary kept for Commit
  bool Holds_Pipe_Signal = false;
  int Error_Value = 0;
  int Owner_Pid = 0;

  // The outputs still open, for the removal of their temporaries at exit
  // or on a signal.
  Output_File *Prev_Open = nullptr;
  Output_File *Next_Open = nullptr;
  friend void Remove_Output_Temporaries();
};

// Open, Write and Commit of a whole contents; false with errno set on a
// failure.
bool Write_Output_File(const std::string &Name, std::string_view Contents,
                       unsigned New_Permissions = 0666);

// Replaces the whole contents of the regular file open (for writing) on FD
// by Contents, in place: for a file shared under a lock its writers take
// (the descriptor holds the lock), which a rename would bypass. The space
// is reserved first where the file system can, so that a full disk is
// found before the old contents are touched. False with errno set on a
// failure.
bool Rewrite_In_Place(File_Descriptor FD, std::string_view Contents);

// Removes the temporary of every output of this process still open,
// without closing or changing anything else: for a signal handler that is
// about to end the process (it only calls unlink).
void Remove_Output_Temporaries();

// Installs, for SIGINT, SIGTERM and SIGHUP, a handler that removes the
// temporaries of the open outputs, then calls the handler the program had
// before, or, when it had none, ends the process by the same signal. A
// signal the process ignores stays ignored. For a program's start-up.
void Remove_Outputs_On_Signals();

// Whether a failed write's errno is a lack of space (a full disk, a quota,
// a file size limit).
bool Is_Lack_Of_Space(int Errno);

// The text of a failed write for a message: "disk full writing <name>"
// when the cause is a lack of space, else "cannot write <name>: <cause>".
std::string Write_Failure_Text(std::string_view Name, int Errno);

} // namespace Os
