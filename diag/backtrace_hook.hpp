#pragma once
// The seam between the internal-error report and the backtrace library.
//
// The report calls diagnostic_backtrace_full once per internal error, with
// skip 2. It must create a backtrace state (no file name, single-threaded,
// on_error as its error handler); when that fails it returns false.
// Otherwise it walks the stack, leaving out its own frame and then `skip`
// frames (the innermost frames of the report machinery), and calls on_frame
// for every further frame (program counter, file or none, line, function or
// none, data passed through) until on_frame returns non-zero or the stack
// ends; reader errors go to on_error (data, message, error number; a
// negative number means "no debug information"). Then it returns true.
// on_frame itself filters, demangles (through diagnostic_demangle), stops at
// 20 frames or at main, and prints.
//
// diagnostic_demangle turns a mangled function name into its demangled
// form, a heap string the caller frees, or none when the name is not
// mangled. The report asks for verbose, ANSI-qualified, parameter-listing,
// current-ABI demangling.
//
// Both are defined in diag/backtrace_hook.cpp over the backtrace library
// (util/backtrace.hpp) and the demangler (util/demangle.hpp).

#include <cstdint>

typedef int (*diagnostic_bt_frame_fn)(void *data, std::uintptr_t pc, const char *filename, int lineno,
                                      const char *function);
typedef void (*diagnostic_bt_error_fn)(void *data, const char *msg, int errnum);

bool diagnostic_backtrace_full(int skip, diagnostic_bt_frame_fn on_frame, diagnostic_bt_error_fn on_error,
                               void *data);

char *diagnostic_demangle(const char *mangled);
