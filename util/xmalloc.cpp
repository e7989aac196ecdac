#include "util/xmalloc.hpp"

#include "util/xexit.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char **environ;

namespace {

// Program name of the out-of-memory message, and the program break when it
// was first set (the base of the "total so far" estimate).
const char *name = "";
char *first_break = nullptr;

} // namespace

void xmalloc_set_program_name(const char *s)
{
  name = s;
  if (first_break == nullptr)
    first_break = static_cast<char *>(sbrk(0));
}

void xmalloc_failed(std::size_t size)
{
  char *current = static_cast<char *>(sbrk(0));
  char *base = first_break != nullptr ? first_break : reinterpret_cast<char *>(&environ);
  unsigned long allocated =
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(current) -
                                 reinterpret_cast<std::uintptr_t>(base));
  std::fprintf(stderr, "\n%s%sout of memory allocating %lu bytes after a total of %lu bytes\n",
               name, *name != '\0' ? ": " : "", static_cast<unsigned long>(size), allocated);
  xexit(1);
}

void *xmalloc(std::size_t size)
{
  if (size == 0)
    size = 1;
  void *block = std::malloc(size);
  if (block == nullptr)
    xmalloc_failed(size);
  return block;
}

void *xcalloc(std::size_t count, std::size_t size)
{
  if (count == 0 || size == 0)
    count = size = 1;
  void *block = std::calloc(count, size);
  if (block == nullptr)
    xmalloc_failed(count * size);
  return block;
}

void *xrealloc(void *old, std::size_t size)
{
  if (size == 0)
    size = 1;
  void *block = old != nullptr ? std::realloc(old, size) : std::malloc(size);
  if (block == nullptr)
    xmalloc_failed(size);
  return block;
}

void *xmemdup(const void *source, std::size_t copy_size, std::size_t alloc_size)
{
  void *block = xcalloc(1, alloc_size);
  if (copy_size > 0)
    std::memcpy(block, source, copy_size);
  return block;
}

char *xstrdup(const char *text)
{
  std::size_t length = std::strlen(text);
  char *copy = static_cast<char *>(xmalloc(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}
