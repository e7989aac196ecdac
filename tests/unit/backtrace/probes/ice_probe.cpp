// Reaches a failed internal check three calls deep and so prints the full
// internal-error report with its backtrace.

#include "diag/diagnostic.hpp"
#include "diag/intl.hpp"

#include <cstring>

namespace probe {

struct checker {
  template <typename T> static void check_positive(T value) {
    if (value <= 0)
      fancy_abort(__FILE__, __LINE__, __FUNCTION__); // MARK:abort
  }
};

__attribute__((noinline)) void validate(int value) {
  checker::check_positive<int>(value); // MARK:validate
}

} // namespace probe

int main(int argc, char **argv) {
  const char *p = std::strrchr(argv[0], '/');
  progname = p != nullptr ? p + 1 : argv[0];
  ruz_init_libintl();
  diagnostic_initialize(global_dc, 0);
  probe::validate(argc - 1); // MARK:main
  return 0;
}
