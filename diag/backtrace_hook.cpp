/*
 * Wraps a stack walk and a demangler call in two plain functions that fix each library's setup
 * arguments.
 */
#include "diag/backtrace_hook.hpp"

#include "util/backtrace.hpp"
#include "util/demangle.hpp"

bool diagnostic_backtrace_full(int skip, diagnostic_bt_frame_fn on_frame, diagnostic_bt_error_fn on_error,
                               void *data) {
  backtrace_state *state = backtrace_create_state(nullptr, 0, on_error, nullptr);
  if (state == nullptr)
    return false;
  // One more frame: this function's own.
  backtrace_full(state, skip + 1, on_frame, on_error, data);
  // True says only that a state existed; what backtrace_full returned is not looked at.
  return true;
}

char *diagnostic_demangle(const char *mangled) {
  return cplus_demangle_v3(mangled, DEMANGLE_OPT_V3 | DEMANGLE_OPT_VERBOSE | DEMANGLE_OPT_ANSI | DEMANGLE_OPT_PARAMS);
}
