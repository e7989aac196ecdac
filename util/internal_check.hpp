#pragma once
// Failed internal checks. Every library checks its own invariants with
// ruz_assert and marks impossible paths with ruz_unreachable; both end in
// fancy_abort, which hands the failure to the handler that the program's
// reporting layer installed (the diagnostics turn it into an internal-error
// report with status 4). Without a handler the failure is printed on
// standard error and the process aborts.

typedef void (*internal_check_handler)(const char *file, int line, const char *function);

// Installs the handler and returns the one it replaces. A handler must not
// return.
internal_check_handler set_internal_check_handler(internal_check_handler handler);

[[noreturn]] void fancy_abort(const char *file, int line, const char *function);

// The source file of fancy_abort, whose frame a backtrace of the failure
// may leave out.
const char *fancy_abort_source_file();

#define ruz_assert(EXPR) \
  ((void)(!(EXPR) ? fancy_abort(__FILE__, __LINE__, __func__), 0 : 0))
#define ruz_unreachable() (fancy_abort(__FILE__, __LINE__, __func__))
