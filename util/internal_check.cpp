#include "util/internal_check.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

// Constant-initialised, so that a check failing during the start-up of
// another unit finds it set.
constinit internal_check_handler current_handler = nullptr;

} // namespace

internal_check_handler set_internal_check_handler(internal_check_handler handler) {
  internal_check_handler old = current_handler;
  current_handler = handler;
  return old;
}

void fancy_abort(const char *file, int line, const char *function) {
  if (current_handler != nullptr)
    current_handler(file, line, function);
  std::fprintf(stderr, "internal error: in %s, at %s:%d\n", function, file, line);
  std::abort();
}

const char *fancy_abort_source_file() {
  return __FILE__;
}
