#pragma once
// The one way the tools write a named output file.
//
// - A regular file (or a name that does not exist yet): the contents go to
//   a temporary created beside it (same directory, so that the rename is
//   atomic; named after the file, "<name>.tmp<process id>", or with a short
//   name of Create_Temp_File where that name would be too long), with the
//   permission bits the old file had (a new file: the caller's bits less
//   the process's mask), and the temporary is renamed
//   over the name only by Commit, once every write and the close succeeded.
//   An existing file that the process may not write is refused, as opening
//   it for writing would be, unless the caller asks for it to be replaced.
// - A symbolic link: followed to the file it names (a dangling link's
//   target is created), and the temporary goes beside that file, so that
//   the link stays a link.
// - Anything else that is not a directory (a character device, a FIFO):
//   opened and written in place, never removed or renamed over. While a
//   FIFO is open, SIGPIPE is ignored, so that a reader that goes away makes
//   the writes fail (EPIPE) rather than end the process.
// - A directory, a missing directory or a directory the process may not
//   write: Open fails before anything is written, with errno kept, so that
//   the caller reports the name as one it cannot create.
//
// On a failure of Write or Commit the temporary is removed, the previous
// file stays as it was, and Error() holds the errno of the first failure.
// An output neither committed nor abandoned when its object goes away, or
// when the process exits, is abandoned: its temporary is removed.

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

  // Writes all of Count bytes. False once any write failed: the first
  // error sticks, and later writes do nothing.
  bool Write(const void *Data, std::size_t Count);
  bool Write(std::string_view Text);

  // Closes the file and puts it in place. True only when every write, the
  // close and the rename succeeded; otherwise the temporary is removed and
  // errno is the first failure's.
  bool Commit();

  // Closes the file without putting it in place: a later Commit does only
  // that, and Abandon (or the exit) removes it. For a caller that completes
  // many outputs before it puts any of them in place, without holding a
  // descriptor for each. False, the temporary removed and errno set, when
  // a write or the close failed.
  bool Close();

  // Closes the file and removes the temporary: the named file is left as
  // it was (a device or FIFO keeps what was written to it).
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
  // or the file itself when it is written in place. For a caller that has
  // another program write the contents (through this path, not FD()) before
  // Commit; empty when not open.
  std::string Contents_Path() const {
    if (!Is_Open())
      return std::string();
    return In_Place ? Target_Name : Temp_Name;
  }

  // errno of the first failure, 0 when none.
  int Error() const { return Error_Value; }

private:
  void Fail_With(int Errno);
  void Drop_Pipe_Signal();
  void Link();
  void Unlink();

  std::string Given_Name;
  std::string Target_Name; // what the temporary is renamed over
  std::string Temp_Name;   // empty when written in place
  File_Descriptor FD_Value = Invalid_FD;
  bool In_Place = false;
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

// Removes the temporary of every output of this process still open,
// without closing or changing anything else: for a signal handler that is
// about to end the process (it only calls unlink).
void Remove_Output_Temporaries();

} // namespace Os
