#pragma once
// Allocation that never returns a null pointer: on exhaustion the program
// prints one message on standard error and ends with status 1. Blocks are
// released with the C library's free.

#include <cstddef>

// Records the program name printed by the out-of-memory message; the
// first call also records the current program break.
void xmalloc_set_program_name(const char *name);

// Prints the out-of-memory message for a request of size bytes and ends
// the program with status 1.
[[noreturn]] void xmalloc_failed(std::size_t size);

// A block of size bytes (0 is served as 1).
void *xmalloc(std::size_t size);

// A zeroed block of count * size bytes; when either is 0 both count as 1.
void *xcalloc(std::size_t count, std::size_t size);

// The block resized, or a new block when old is null (0 is served as 1).
void *xrealloc(void *old, std::size_t size);

// A block of alloc_size bytes holding the first copy_size bytes of source,
// the rest zero. copy_size must not exceed alloc_size.
void *xmemdup(const void *source, std::size_t copy_size, std::size_t alloc_size);

// A heap copy of the text.
char *xstrdup(const char *text);
