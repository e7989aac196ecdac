#pragma once
// The overlap of two profiles: every arc counter becomes its share of its
// profile's total, and two corresponding counters overlap by the smaller
// of their shares. Objects are paired by name; per-object and per-function
// lines (on request) and fixed statistics lines are printed on standard
// output.

#include "coverage/pluv_info.hpp"

// Options of the overlap.
extern int overlap_func_level;   // print function lines
extern int overlap_obj_level;    // print object lines and their sum
extern int overlap_hot_only;     // only hot objects and functions get lines
extern int overlap_use_fullname; // full object names instead of their last component
extern double overlap_hot_threshold;

// Prints the overlap; 0 when the program-level overlap is above 0 (after
// printing it), else 1.
int pluv_profile_overlap(pluv_info *profile1, pluv_info *profile2);

// The program-level overlap, between 0 and 1.
double calculate_overlap(pluv_info *profile1, pluv_info *profile2);

// 1 when no arc counter of a function the object owns exceeds the
// threshold (also for an object without slots or arc counters), else 0.
int pluv_info_count_all_cold(const pluv_info *info, pluv_type threshold);
int pluv_info_count_all_zero(const pluv_info *info);

// A heap copy of the text after the last "/" of the name.
char *extract_file_basename(const char *name);
