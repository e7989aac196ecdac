#pragma once
// Reader of DWARF versions 2 to 4 (32-bit and 64-bit units, either byte
// order) for backtraces: maps a program counter to file, line and function
// names, inlined calls included. Set-up builds only the sorted map from
// address ranges to compilation units; a unit's line program and function
// entries are read the first time a program counter falls into it.
//
// Every read is bounded by the section it comes from; malformed data is
// reported through the error callback and makes the smallest possible part
// unavailable.

#include "util/backtrace.hpp"

enum debug_section { DEBUG_INFO, DEBUG_LINE, DEBUG_ABBREV, DEBUG_RANGES, DEBUG_STR, DEBUG_MAX };

extern const char *const debug_section_names[DEBUG_MAX];

// Builds the module record, appends it to the state's list and stores
// dwarf_fileline in *fileline_fn; 1, or 0 when the module's debug
// information cannot be used.
int backtrace_dwarf_add(backtrace_state *state, std::uintptr_t base_address, const unsigned char *dwarf_info,
                        std::size_t dwarf_info_size, const unsigned char *dwarf_line, std::size_t dwarf_line_size,
                        const unsigned char *dwarf_abbrev, std::size_t dwarf_abbrev_size,
                        const unsigned char *dwarf_ranges, std::size_t dwarf_ranges_size,
                        const unsigned char *dwarf_str, std::size_t dwarf_str_size, int is_bigendian,
                        backtrace_error_callback error_callback, void *data, fileline *fileline_fn);

// One frame callback per inlined level plus one; the last callback result.
int dwarf_fileline(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                   backtrace_error_callback error_callback, void *data);
