/*
 * Joins null-terminated lists of texts, measuring them first and then copying. The variadic
 * functions are thin shells around vconcat_length and vconcat_copy, which do the walking.
 */
#include "util/concat.hpp"

#include "util/xmalloc.hpp"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

char *kelbrin_concat_ptr = nullptr;

namespace {

// Uses up the argument list, so a caller that also wants to copy must start the list anew.
std::size_t vconcat_length(const char *first, va_list args)
{
  std::size_t length = 0;
  for (const char *arg = first; arg != nullptr; arg = va_arg(args, const char *))
    length += std::strlen(arg);
  return length;
}

// dst must have room for the summed lengths plus the terminator; nothing is checked here.
char *vconcat_copy(char *dst, const char *first, va_list args)
{
  char *end = dst;
  for (const char *arg = first; arg != nullptr; arg = va_arg(args, const char *)) {
    std::size_t length = std::strlen(arg);
    std::memcpy(end, arg, length);
    end += length;
  }
  *end = '\0';
  return dst;
}

} // namespace

std::size_t concat_length(const char *first, ...)
{
  va_list args;
  va_start(args, first);
  std::size_t length = vconcat_length(first, args);
  va_end(args);
  return length;
}

char *concat_copy(char *dst, const char *first, ...)
{
  va_list args;
  va_start(args, first);
  vconcat_copy(dst, first, args);
  va_end(args);
  return dst;
}

char *concat_copy2(const char *first, ...)
{
  va_list args;
  va_start(args, first);
  vconcat_copy(kelbrin_concat_ptr, first, args);
  va_end(args);
  return kelbrin_concat_ptr;
}

char *concat(const char *first, ...)
{
  va_list args;
  va_start(args, first);
  std::size_t length = vconcat_length(first, args);
  va_end(args);
  char *result = static_cast<char *>(xmalloc(length + 1));
  // The list is restarted because measuring has read it to its end.
  va_start(args, first);
  vconcat_copy(result, first, args);
  va_end(args);
  return result;
}

char *reconcat(char *optr, const char *first, ...)
{
  va_list args;
  va_start(args, first);
  std::size_t length = vconcat_length(first, args);
  va_end(args);
  char *result = static_cast<char *>(xmalloc(length + 1));
  va_start(args, first);
  vconcat_copy(result, first, args);
  va_end(args);
  // Freed only after the copy, since the pieces may point into the old text.
  std::free(optr);
  return result;
}
