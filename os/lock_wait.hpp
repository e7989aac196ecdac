#pragma once
// Exclusive locks on whole files shared by concurrent writers, and the
// wait for one: the ending signals stay free to end it, and after about a
// second standard error says once which file is waited for and who holds
// its lock.

#include <string>
#include <sys/types.h>

namespace Os {

// Takes the lock on the whole file FD at once if nobody holds it: 1, 0
// when another holds it, -1 (errno) on a failure. A file system that
// keeps no locks (ENOLCK) leaves the file to be used without one (1).
int Try_Lock(int FD);

// Waits for the lock on the whole file FD, the ending signals free to end
// the wait. After about a second it writes once, on standard error, the
// line Lock_Wait_Text gives for Name and the holder. False with errno on
// a failure other than an interruption.
bool Wait_For_Lock(int FD, const std::string &Name);

// The line that says which file is waited for and who holds its lock: a
// process by its id, or, where the lock was taken through an open file
// description and no process is known (Holder_Pid not above 0), as such.
std::string Lock_Wait_Text(const std::string &Name, pid_t Holder_Pid);

} // namespace Os
