#include "diag/backtrace_hook.hpp"

bool diagnostic_backtrace_full(int, diagnostic_bt_frame_fn, diagnostic_bt_error_fn, void *) {
  return false;
}

char *diagnostic_demangle(const char *) {
  return nullptr;
}
