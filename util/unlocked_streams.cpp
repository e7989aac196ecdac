#include "util/unlocked_streams.hpp"

#include <stdio_ext.h>

void unlock_stream(FILE *stream)
{
  if (stream != nullptr)
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
}

void unlock_std_streams()
{
  unlock_stream(stdin);
  unlock_stream(stdout);
  unlock_stream(stderr);
}

FILE *fopen_unlocked(const char *path, const char *mode)
{
  FILE *stream = std::fopen(path, mode);
  unlock_stream(stream);
  return stream;
}

FILE *fdopen_unlocked(int fd, const char *mode)
{
  FILE *stream = fdopen(fd, mode);
  unlock_stream(stream);
  return stream;
}

FILE *freopen_unlocked(const char *path, const char *mode, FILE *stream)
{
  FILE *result = std::freopen(path, mode, stream);
  unlock_stream(result);
  return result;
}
