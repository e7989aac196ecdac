#pragma once
// A descriptor every write to which fails, for tests of failed output.

#include <csignal>
#include <unistd.h>

namespace Test_Support {

// The write end of a pipe whose reader is gone, with SIGPIPE ignored:
// every write to it fails (EPIPE), as writes to a full disk do.
inline int Failing_Descriptor() {
  int Ends[2];
  if (pipe(Ends) != 0)
    return -1;
  close(Ends[0]);
  signal(SIGPIPE, SIG_IGN);
  return Ends[1];
}

} // namespace Test_Support
