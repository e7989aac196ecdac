#pragma once
// Error texts for error numbers.

// Size of the buffer of the fallback text.
inline constexpr int xstrerror_buf_size = 43;

// The C library's text for the error number; when it has none, the text
// "undocumented error #<number>" in a buffer that each such call overwrites.
const char *xstrerror(int errnum);
