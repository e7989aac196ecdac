#include "util/xvasprintf.hpp"

#include "util/xmalloc.hpp"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Reads a width or precision: "*" takes the next int argument (its absolute
// value), otherwise a decimal number, possibly empty.
long read_count(const char *&p, va_list &args)
{
  if (*p == '*') {
    ++p;
    long value = va_arg(args, int);
    return value < 0 ? -value : value;
  }
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value < INT_MAX)
      value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

} // namespace

int kelbrin_vprintf_buffer_size(const char *format, va_list caller_args)
{
  va_list args;
  va_copy(args, caller_args);
  long total = static_cast<long>(std::strlen(format)) + 1;
  for (const char *p = format; *p != '\0'; ++p) {
    if (*p != '%')
      continue;
    ++p;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
      ++p;
    total += read_count(p, args);
    if (*p == '.') {
      ++p;
      total += read_count(p, args);
    }
    // Length modifiers: only their effect on which argument is read matters
    // here, never the count.
    int longs = 0;
    bool long_double = false;
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't') {
      if (*p == 'l' || *p == 'z' || *p == 'j' || *p == 't')
        ++longs;
      if (*p == 'L')
        long_double = true;
      ++p;
    }
    total += 30;
    switch (*p) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
      if (longs >= 2)
        (void)va_arg(args, long long);
      else if (longs == 1)
        (void)va_arg(args, long);
      else
        (void)va_arg(args, int);
      break;
    case 'f': case 'e': case 'E': case 'g': case 'G':
      if (long_double)
        (void)va_arg(args, long double);
      else
        (void)va_arg(args, double);
      total += 307;
      break;
    case 'F': case 'a': case 'A':
      // Counted as other letters, but their argument is still stepped over.
      if (long_double)
        (void)va_arg(args, long double);
      else
        (void)va_arg(args, double);
      break;
    case 's':
      // A null text prints as "(null)".
      if (longs > 0) {
        const wchar_t *text = va_arg(args, const wchar_t *);
        total += text != nullptr ? static_cast<long>(std::wcslen(text) * MB_CUR_MAX) : 6;
      } else {
        const char *text = va_arg(args, const char *);
        total += text != nullptr ? static_cast<long>(std::strlen(text)) : 6;
      }
      break;
    case 'p': case 'n':
      (void)va_arg(args, void *);
      break;
    case '\0':
      --p;
      break;
    default:
      break;
    }
    if (total > INT_MAX)
      total = INT_MAX;
  }
  va_end(args);
  return static_cast<int>(total);
}

char *xvasprintf(const char *format, va_list args)
{
  // The block is sized by an exact measurement, so that no format can make
  // the text outgrow it.
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0)
    return xstrdup("");
  std::size_t size = static_cast<std::size_t>(length) + 1;
  char *result = static_cast<char *>(xmalloc(size));
  std::vsnprintf(result, size, format, args);
  return result;
}
