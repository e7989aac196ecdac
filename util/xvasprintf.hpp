#pragma once
// Formatted heap texts of unknown length.

#include <cstdarg>

// Upper bound of the bytes that the text formatted from format and args
// needs with its terminator. Reads a copy of args; the caller's list stays
// usable.
int kelbrin_vprintf_buffer_size(const char *format, va_list args);

// A new heap text formatted from format and args.
char *xvasprintf(const char *format, va_list args) __attribute__((format(printf, 1, 0)));
