#pragma once
// The pluv-dump program: prints the records of coverage notes and count
// files, of either byte order, in a readable line format on standard
// output, with their contents, file positions and the working sets of
// each summary on request.

#include "coverage/pluv_io.hpp"

inline constexpr unsigned NUM_WORKING_SETS = 128;

// One working set: how many of the hottest counters make up a share of
// the total, and the smallest value among them.
struct pluv_working_set_info {
  pluv_unsigned_t num_counters;
  pluv_type min_counter;
};

// Fills the working sets of a summary's histogram. Returns how many
// entries could be filled: all 128 unless the histogram holds less than
// the summary's sum_all (a damaged summary).
unsigned compute_working_sets(const pluv_ctr_summary *summary,
                              pluv_working_set_info *ws_info);

// Prints one notes or count file as the program does, with the contents
// ("-l"), file positions ("-p") and working sets ("-w") when asked.
// False (after a message on standard error) when the file ends before its
// end word: it was cut short.
bool pluv_dump_file(const char *filename, bool contents, bool positions, bool working_sets);

// The whole program; returns the exit status: 1 when a file was cut short.
int pluv_dump_main(int argc, char **argv);
