#pragma once
// File-name components, comparison and hashing. On this host "/" is the
// only separator and names compare byte for byte.

#include <cstddef>

// The part of path after its last "/" (a pointer into path), or path itself.
const char *lbasename(const char *path);
const char *unix_lbasename(const char *path);

// The same with a leading drive letter and ":" skipped and backslash also a
// separator.
const char *dos_lbasename(const char *path);

int filename_cmp(const char *s1, const char *s2);
int filename_ncmp(const char *s1, const char *s2, std::size_t n);

// 1 when the names are equal, else 0 (an equality function for hash tables).
int filename_eq(const void *s1, const void *s2);

// Hash that ignores letter case and takes backslash for "/".
unsigned int filename_hash(const void *s);

// 1 when the resolved absolute forms of the two names are equal, else 0.
int canonical_filename_eq(const char *a, const char *b);
