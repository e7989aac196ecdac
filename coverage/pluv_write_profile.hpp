#pragma once
// Writing a profile: every object of a list goes to its count file, named
// after the object and relocated by "PLUV_PREFIX" (a directory put in
// front) and "PLUV_PREFIX_STRIP" (leading directories removed). The run
// summary of the whole list is computed once; a file that already holds
// counts of the same compilation is merged into the object first
// (merge-on-write), and its summaries are kept or merged.

#include "coverage/pluv_info.hpp"

#include <string>
#include <sys/stat.h>
#include <vector>

// Count files of an earlier run that a write replaces as a whole (the
// output directory's): none of them is merged into, and those that no
// object writes over are removed by the caller, once the write has
// completed every new file.
struct pluv_old_file {
  std::string path; // as the walk met it
  bool known;       // dev and ino hold its identity
  dev_t dev;
  ino_t ino;
  bool replaced; // an object was written under its name
};

struct pluv_old_files {
  std::vector<pluv_old_file> files;
  // Set by pluv_do_dump when a new file could not be written completely
  // (or one of these could not be written over): the earlier run's files
  // then all stay as they are.
  bool keep = false;

  // The index of the old file that a file-system entry (as lstat tells
  // it) is, or -1.
  long find(const struct stat &st) const;
};

// Writes every object of the list; run_counted 0 counts this write as one
// more run in the summaries. Problems are reported on standard error and
// the next object is handled. Returns the number of objects whose count
// file was not written, or not written completely.
//
// A count file is shared with the other writers of its name (another
// pluv-tool, an instrumented program): it is created when missing and held
// under an exclusive lock from its first read to the end of its rewrite,
// so that a concurrent writer waits and merges into what this one wrote.
// It is rewritten in place, its old bytes kept until the new ones are
// written and put back on any failure, and put in place before the next
// object is handled. The old files of the output directory given are
// replaced instead, never merged into: their new contents, and those of a
// name that is no regular file (a FIFO, a device), are put in place
// together at the end, and only when every file of the write is complete:
// a write that fails leaves none of them, and all the old files stay.
int pluv_do_dump(pluv_info *list, int run_counted, pluv_old_files *old = nullptr);

// The run summary of the list and the length of its longest object name;
// returns the summary checksum.
pluv_unsigned_t compute_summary(const pluv_info *list, pluv_summary *summary,
                                std::size_t *max_length);

// Merges the histogram of a run into a stored one, pairing counters of the
// same rank from the largest down.
void pluv_histogram_merge(pluv_bucket_type *target, const pluv_bucket_type *source);

const char *pluv_get_filename(const pluv_info *info);

// The output name of an object under the prefix and strip count given (as
// the two environment variables would give them; null means unset).
std::string pluv_output_name(const char *filename, const char *prefix_env, const char *strip_env);
