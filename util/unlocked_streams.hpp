#pragma once
// Standard I/O streams without the C library's per-call locking. Such a
// stream must not be shared between threads.

#include <cstdio>

// Switches the stream (when not null) to caller-managed locking.
void unlock_stream(FILE *stream);

// The same for standard input, output and error.
void unlock_std_streams();

// fopen, fdopen and freopen, with the stream unlocked when they succeed.
FILE *fopen_unlocked(const char *path, const char *mode);
FILE *fdopen_unlocked(int fd, const char *mode);
FILE *freopen_unlocked(const char *path, const char *mode, FILE *stream);
