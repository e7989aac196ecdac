#pragma once
// Writing a profile: every object of a list goes to its count file, named
// after the object and relocated by "PLUV_PREFIX" (a directory put in
// front) and "PLUV_PREFIX_STRIP" (leading directories removed). The run
// summary of the whole list is computed once; a file that already holds
// counts of the same compilation is merged into the object first
// (merge-on-write), and its summaries are kept or merged.

#include "coverage/pluv_info.hpp"

#include <string>

// Writes every object of the list; run_counted 0 counts this write as one
// more run in the summaries. Problems are reported on standard error and
// the next object is handled. Returns the number of objects whose count
// file was not written, or not written completely.
int pluv_do_dump(pluv_info *list, int run_counted);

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
