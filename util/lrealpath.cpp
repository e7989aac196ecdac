/*
 * Resolves a path in a stack buffer, then returns a heap copy.
 */
#include "util/lrealpath.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>

char *lrealpath(const char *path)
{
  char resolved[PATH_MAX];
  if (realpath(path, resolved) != nullptr)
    return strdup(resolved);
  return strdup(path);
}
