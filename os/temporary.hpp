#pragma once
// Temporaries of the outputs: files of the temporary directory that have
// no name, and named files beside an output (or in the temporary
// directory, for another program of the run to write) that know which file
// they made.

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "os/files.hpp"
#include "os/signals.hpp"

namespace Os {

// The temporary directory: $TMPDIR when set and not empty, else /tmp.
std::string Temporary_Directory();

// A file of the temporary directory that has no name (one made with a
// name loses it at once where the file system cannot make it without),
// so that nothing is left of it whatever ends the process. Where the
// temporary directory cannot be used (not there, not writable), a file of
// memory serves; *In_Directory, when given, tells whether the file is one
// of the temporary directory (its failures then are the directory's).
File_Descriptor Unnamed_Temporary(bool *In_Directory = nullptr);

// Whether the name Path holds the file Dev, Ino (looked at with lstat: a
// link at the name is never the file): the one test of "is it still the
// file made" before a file is removed, renamed or given bits by its name.
bool Name_Holds(const std::string &Path, dev_t Dev, ino_t Ino);

// A named temporary this run made. It knows the file it made (device and
// inode, as its descriptor saw it, the file held open meanwhile), and
// removes it, gives it bits and
// renames it only while its name still holds that file: a file another
// process put at the name is never touched. A temporary handed by its name
// to another program of the run (a linker, which may make the file anew)
// is, once that program has ended, the regular file of this process's
// user that the name then holds, taken by Settle. Until Keep or Remove,
// an ending signal and the exit remove it.
class Temporary {
public:
  Temporary() = default;
  ~Temporary() { Remove(); }
  Temporary(const Temporary &) = delete;
  Temporary &operator=(const Temporary &) = delete;

  // Creates "<Target>.tmp<pid>" beside Target (another suffix where that
  // name is taken, a short unique name of the same directory where the
  // target's name leaves no room), usable by its owner only and open for
  // writing. False with errno set.
  bool Create_Beside(const std::string &Target);

  // Creates a new file with a unique name in Dir (the current directory
  // when empty), usable by its owner only and open for writing. False
  // with errno set.
  bool Create_In(const std::string &Dir);

  // The name goes to another program of the run, which may write the file
  // anew by it: until Settle, an ending signal removes whatever the name
  // holds.
  void Hand_To_Program();

  // Takes what the name holds now as the file of this temporary: a
  // regular file (never a link) of the process's user. False (EAGAIN)
  // when the name holds anything else, which then is no longer this
  // temporary's and is never touched.
  bool Settle();

  // The descriptor while open for writing, else Invalid_FD.
  File_Descriptor FD() const { return Descriptor; }

  // Closes the descriptor: 0, or the errno of a failed close.
  int Close();

  // Closes every descriptor of the file made, for a caller that holds many
  // temporaries at once: the file is then known by its device and inode
  // alone.
  int Let_Go();

  const std::string &Path() const { return Name; }
  bool Made() const { return !Name.empty(); }

  // Whether the name holds the file made.
  bool Holds_Own_File() const;

  // Opens the file made for reading: Invalid_FD with errno (EAGAIN when
  // the name no longer holds it).
  File_Descriptor Open_For_Reading() const;

  // Gives the file made these permission bits, or this owner and group,
  // through a descriptor of it. False with errno set.
  bool Set_Bits(unsigned Bits);
  bool Set_Owner(uid_t Owner, gid_t Group);

  // Renames the file made over Target: 0, or the errno (EAGAIN when the
  // name no longer holds the file made). Once renamed, it is no longer
  // removed by anything.
  int Rename_Over(const std::string &Target);

  // Removes the file made while the name still holds it, and forgets it.
  void Remove();

  // Forgets the file without removing it.
  void Keep();

private:
  bool Created(File_Descriptor FD);
  // A descriptor of the file made for its attributes (O_PATH), or
  // Invalid_FD with errno.
  File_Descriptor Reach() const;

  // Lets go of the file made: the name and the pin.
  void Forget();
  // Closes the pin, if any.
  void Unpin();
  // Takes St as the file made: its identity, registered for removal by it.
  void Own(const struct stat &St);

  std::string Name;
  dev_t Dev = 0;
  ino_t Ino = 0;
  File_Descriptor Descriptor = Invalid_FD;
  // A descriptor of the file made, held while it is this temporary's, so
  // that its inode is never another file's while it is compared.
  File_Descriptor Pin = Invalid_FD;
  Removal_Id Removal = 0;
  bool Handed = false;
};

} // namespace Os
