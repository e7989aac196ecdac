#pragma once
// Reading a profile: a directory tree of count files, as instrumented
// programs leave them, becomes a list of coverage objects, one per file.
//
// The walk follows symbolic links and reads every regular file whose path
// ends in ".plvd"; an object's filename is its path below the tree's root,
// starting with "./". Each object read goes to the head of the list, so the
// list holds the objects in the reverse of the order the walk met them.
//
// Damaged files never stop the reader: records it cannot use are reported
// as warnings and skipped, and every loop over a count taken from the file
// ends where the file's words end.

#include "coverage/pluv_info.hpp"

#include <sys/stat.h>

// The objects read from the tree (head first), or null when the directory
// cannot be read, is not a directory, or holds no count file.
pluv_info *pluv_read_profile_dir(const char *dir_name, int unused);

// The walk's callback for one entry; always 0 so that the walk goes on.
int ftw_read_file(const char *filename, const struct stat *status, int type);

// Frees every object read so far, with its functions and counters, so
// that a process that reads many trees (a fuzzer) stays within memory. The
// objects handed out before are gone afterwards.
void pluv_release_profiles();

// Turns on the trace lines of reading and scaling.
void pluv_set_verbose();
bool pluv_get_verbose();

// Reads up to n counters from the open file into a new array, stopping at
// the end of the file; *got receives the number read. Null when none.
pluv_type *pluv_read_counter_values(pluv_unsigned_t n, pluv_unsigned_t *got);
