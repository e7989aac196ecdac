#include "util/xexit.hpp"

#include <cstdlib>

void (*_xexit_cleanup)() = nullptr;

void xexit(int status)
{
  if (_xexit_cleanup != nullptr)
    _xexit_cleanup();
  std::exit(status);
}
