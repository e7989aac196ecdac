#include "util/xstrerror.hpp"

#include <cstdio>
#include <cstring>

namespace {

char xstrerror_buf[xstrerror_buf_size];

} // namespace

const char *xstrerror(int errnum)
{
  // The C library answers every number with some text; a number it has no
  // description for gets our own fallback text.
  if (strerrordesc_np(errnum) == nullptr) {
    std::snprintf(xstrerror_buf, sizeof xstrerror_buf, "undocumented error #%d", errnum);
    return xstrerror_buf;
  }
  return std::strerror(errnum);
}
