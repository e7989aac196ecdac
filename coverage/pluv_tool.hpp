#pragma once
// The pluv-tool program: one sub-command (merge, rewrite or overlap) with
// its options and profile directories. merge and rewrite read profile
// trees, transform them and write the result into an output directory;
// overlap reads two trees and prints how similar they are.

#include "coverage/pluv_info.hpp"

#include <vector>

// Start-up shared by the coverage programs: the program name from argument
// zero, unlocked standard streams, the message catalogue and the global
// diagnostic context.
void pluv_program_start(const char *argv0);

// The whole program; returns the exit status (usage errors and fatal
// errors end the process directly).
int pluv_tool_main(int argc, char **argv);

// Empties (or creates) the output directory of count files and writes the
// list there. The count files of an earlier run are removed or replaced
// only once every new one is complete; a device or FIFO named like a count
// file is never removed, and is written as it is. Fatal errors end the
// program; returns the number of objects whose count file was not written.
int pluv_output_files(const char *out, pluv_info *list);

// Ends the program with a fatal error when the output directory is one of
// the input directories, contains one or lies inside one: emptying it would
// delete the input's count files, or its output would land in the input.
void pluv_check_output_dir(const char *out, const std::vector<const char *> &inputs);

// Ends the program with a fatal error when standard output could not be
// written completely, so that a lost listing is no success.
void pluv_check_stdout();

// "%d,%d" and "%d/%d" as the C library's formatted scan reads them: the
// number of integers read (0 to 2); a number out of the int range
// saturates.
int pluv_scan_int_pair(const char *text, char separator, int *first, int *second);
