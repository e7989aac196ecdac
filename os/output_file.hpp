#pragma once
// The one way the tools write a file, keeping what the file is.
//
// Open looks at the name once (its symbolic links followed, so that a link
// stays a link and its target is written) and picks one road, kept as the
// output's one state. In a sticky directory that others may write, a
// link, FIFO or device is used only when the process's user or the
// directory's owner owns it, whatever the machine's settings; any other
// is refused (EACCES). The file a road opens is the one it writes and
// commits: nothing is looked up again by its name on the way.
//
// - Descriptor: a name a shell hands over for an open descriptor
//   ("/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N") is
//   written through that descriptor, as a redirection would be, at its own
//   offset and mode. Commit only stops using it.
// - Device: anything else that is not a regular file nor a directory (a
//   character device, a FIFO) is opened and written directly, never
//   removed or renamed over.
// - New_Name: a name that does not exist is created (the caller's bits
//   less the process's mask) and written directly; a failure or an ending
//   signal removes it while it is still the file made, as nothing was
//   there to keep.
// - Replace: a regular file with one link, an owner and group a new file
//   of the process can get, in a directory where the process may replace
//   it, gets a temporary beside it ("<name>.tmp<pid>", or a short name
//   where that is too long) with its permission bits (never the set-id
//   ones), renamed over it by Commit once every write and the close
//   succeeded. A rename refused then (a file mounted over, another file
//   system) writes into the file as In_Place does.
// - In_Place: any other regular file the process may write (a second hard
//   link, an owner the process cannot give a new file, a directory it may
//   not write) is opened by Open and stays the same file: the contents
//   wait in an unnamed file of the temporary directory ($TMPDIR, else
//   /tmp), and Commit writes them into the file, the bytes it overwrites
//   copied to another such file first and written back on any failure.
// - Shared (Open_Shared, Open_To_Append): a regular file shared by
//   concurrent writers is opened, created when missing, and held under an
//   exclusive lock on the whole file until Commit or Abandon; the contents
//   wait as for In_Place, and the new file is the first Keep bytes of the
//   old one followed by them (by default the whole old file: an append),
//   written in place as above. The wait for the lock can be ended by the
//   ending signals; after about a second of it, standard error says once
//   which file it waits for and which process holds the lock (or that
//   the lock is held through an open file description, by no known process).
// - Executable (Open_Executable): as linkers replace their output, a new
//   file renamed over the name, so that a running program keeps running
//   and a second link keeps the old program. Where no new file can take
//   the name, the contents go to a temporary of the temporary directory
//   and Commit writes them into the file in place. Either way the file
//   gets the caller's bits less the mask, or, where it replaces a file its
//   owner could run, that file's permission bits; never set-user-id nor
//   set-group-id (an executable in place whose bits the process may not
//   set is refused, EPERM).
//
// An existing file the process may not write is refused (EACCES), as
// opening it for writing would be, unless the caller asks for it to be
// replaced. A directory, a missing directory or one the process may not
// write for a new file: Open fails before anything is written, with errno.
//
// On a failure of Write or Commit the previous file stays as it was, and
// Error() holds the errno of the first failure; a write into a file in
// place fails too where the file system reports a failed writing-back
// (at a close), and its old bytes are then put back. Where a file written
// into could not be made as it was (old bytes were overwritten, and none
// could be read, or writing them back failed too), Previous_Contents_Lost()
// says so, and so does Write_Failure_Text for its name. The temporaries a
// road makes are removed, given bits and renamed only while their names
// hold the files made (os/temporary.hpp). Space is reserved before old
// bytes are touched (only the bytes added), and where a file system
// cannot reserve, the file is grown first, so that a full disk is found
// before then. An output neither committed nor abandoned when its object
// goes away is abandoned; an open output's temporary or new file is
// removed at exit and by the ending signals (os/signals.hpp). While a FIFO
// or socket is open as an output, SIGPIPE is ignored, so that a reader
// that goes away makes the writes fail (EPIPE) rather than end the
// process.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "os/files.hpp"
#include "os/in_place_writer.hpp"
#include "os/signals.hpp"

namespace Os {

struct Output_Name;

class Output_File {
public:
  Output_File();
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

  // Opens a name that must not exist yet (EEXIST otherwise): New_Name, or
  // Descriptor and Device as Open.
  bool Open_New(const std::string &Name, unsigned New_Permissions = 0666);

  // Opens Name, a regular file shared by concurrent writers, created when
  // missing, and waits for an exclusive lock on the whole file. Its
  // contents when the lock was taken are in Old_Contents(). A descriptor
  // name or device is written as by Open.
  bool Open_Shared(const std::string &Name, unsigned New_Permissions = 0666);

  // Open_Shared for an append: what is written is added at the end.
  bool Open_To_Append(const std::string &Name, unsigned New_Permissions = 0666);

  // Opens Name for a new executable (the Executable road).
  bool Open_Executable(const std::string &Name, unsigned New_Permissions = 0777);

  // A shared file's contents when its lock was taken (empty otherwise);
  // a failure to read them fails the output.
  const std::string &Old_Contents();

  // A shared file keeps only its first Count old bytes (at most all),
  // followed by what is written. Without it, what is written is added at
  // the file's end as it is at Commit.
  void Keep_Old_Up_To(std::size_t Count);

  // Writes all of Count bytes. False once any write failed: the first
  // error sticks, and later writes do nothing.
  bool Write(const void *Data, std::size_t Count);
  bool Write(std::string_view Text);

  // Closes the file and puts it in place. True only when every write, the
  // close and the rename (or the write in place) succeeded; otherwise the
  // previous file stays, and errno is the first failure's.
  bool Commit();

  // Completes the contents without putting them in place: a later Commit
  // does only that, and Abandon (or the exit) undoes them. For a caller
  // that completes many outputs before it puts any of them in place,
  // without holding a descriptor for each (contents that wait in a file
  // without a name, and a file written into, keep theirs; a rename
  // refused at the Commit of a closed output then fails it). False, the output abandoned and errno set, when a write or
  // the close failed.
  bool Close();

  // Closes the file and leaves the named file as it was (removes the
  // temporary or the new file; a device, FIFO or descriptor keeps what
  // was written to it).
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
  // the new file, a name of the descriptor that keeps them. For a caller
  // that has another program write the contents (through this path, not
  // FD()) before Commit; empty when not open.
  std::string Contents_Path() const;

  // errno of the first failure, 0 when none.
  int Error() const { return Error_Value; }

  // Whether a failure left the file written into changed, as its old
  // bytes could not be put back.
  bool Previous_Contents_Lost() const { return Lost; }

  // The temporary directory, when the first failure was one of writing
  // there (the contents waiting, or the old bytes kept aside), else empty.
  const std::string &Temporary_Directory_Failed() const { return Temp_Failed; }

  enum class Road { None, Descriptor, Device, New_Name, Replace, In_Place, Shared, Executable };
  Road How() const { return Road_Value; }

  // The road taken and all it holds (defined in os/output_file.cpp).
  struct State;

private:
  enum class Intent { Write, New, Shared, Executable };
  bool Open_As(const std::string &Name, unsigned New_Permissions, bool Replace_Unwritable,
               Intent I);
  bool Complete(bool Let_Go);
  bool Failed_Open();
  void Fail_With(int Errno, bool In_Temporary_Directory = false);
  void Record_Put_Into(int Error, bool Was_Lost, bool Temporary_Failed);
  void Undo();

  std::string Given_Name;
  std::string Target_Name; // the file the contents are for
  std::unique_ptr<State> S; // the one state of the road taken
  bool Lost = false;
  std::string Temp_Failed;
  bool Closed = false; // by Close, waiting for Commit
  bool Holds_Pipe_Signal = false;
  int Error_Value = 0;
  File_Descriptor FD_Value = Invalid_FD; // where the contents go
  Road Road_Value = Road::None;
};

// The text of a failed write of Output for a message, Shown the name the
// message gives it: as Write_Failure_Text, and from what the output knows
// of its failure (a failure in the temporary directory names that).
std::string Write_Failure_Text(const Output_File &Output, std::string_view Shown);

// Whether Name may be written as an output as far as its name goes: false
// (errno EACCES) where it leads through a link, or to a FIFO or device,
// that the rule for sticky directories others may write refuses, as Open
// would. An output's old contents are read only where this holds.
bool Output_Name_Allowed(const std::string &Name);

// The descriptor a name stands for, as a shell hands it over
// ("/dev/stdout", "/dev/stderr", "/dev/fd/3", "/proc/self/fd/63",
// "/proc/<pid>/fd/N"); -1 for any other name.
int Descriptor_Named(const std::string &Path);

// Open, Write and Commit of a whole contents; false with errno set on a
// failure.
bool Write_Output_File(const std::string &Name, std::string_view Contents,
                       unsigned New_Permissions = 0666);

// Makes the regular file open on FD the first Offset bytes it has
// followed by Contents: the bytes it overwrites are kept in an unnamed
// file of the temporary directory and put back on any failure, space for
// what it adds is reserved first (the file grown first where it cannot
// be), and the ending signals are held meanwhile. False with errno set on
// a failure, the file as it was; *Lost, when given, tells whether it is
// not (a file open for writing only has no old bytes to read, or the
// putting back failed too).
bool Replace_In_Place(File_Descriptor FD, off_t Offset, std::string_view Contents,
                      bool *Lost = nullptr);

// Whether a failed write's errno is a full disk (ENOSPC), the one cause
// reported as "disk full".
bool Is_Disk_Full(int Errno);

// The system's text of a cause, for a message.
std::string Cause_Text(int Errno);

// The text of a failed write for a message: "disk full writing <name>"
// when the disk is full, else "cannot write <name>: <cause>"; where an
// output of that name (as given to Open, or the file its links led to)
// failed in the temporary directory, "disk full writing in the temporary
// directory <dir> (for <name>)" or "cannot write in the temporary
// directory <dir> (for <name>): <cause>"; followed by "; its previous
// contents could not be put back" when it lost them (old bytes were
// overwritten, and could not be written back).
std::string Write_Failure_Text(std::string_view Name, int Errno);

} // namespace Os
