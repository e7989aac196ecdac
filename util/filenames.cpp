/*
 * Cuts a path to its last component, compares and hashes names byte by byte, and can compare two
 * names after resolving both.
 */
#include "util/filenames.hpp"

#include "util/lrealpath.hpp"
#include "util/safe_ctype.hpp"

#include <cstdlib>
#include <cstring>

const char *unix_lbasename(const char *path)
{
  const char *base = path;
  for (const char *p = path; *p != '\0'; ++p)
    if (*p == '/')
      base = p + 1;
  return base;
}

const char *lbasename(const char *path)
{
  return unix_lbasename(path);
}

const char *dos_lbasename(const char *path)
{
  const char *p = path;
  // The drive prefix is skipped before the scan, so "C:foo" gives "foo".
  if (((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':')
    p += 2;
  const char *base = p;
  for (; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\')
      base = p + 1;
  return base;
}

int filename_cmp(const char *s1, const char *s2)
{
  return std::strcmp(s1, s2);
}

int filename_ncmp(const char *s1, const char *s2, std::size_t n)
{
  return std::strncmp(s1, s2, n);
}

int filename_eq(const void *s1, const void *s2)
{
  return filename_cmp(static_cast<const char *>(s1), static_cast<const char *>(s2)) == 0;
}

unsigned int filename_hash(const void *s)
{
  unsigned int r = 0;
  for (const unsigned char *p = static_cast<const unsigned char *>(s); *p != '\0'; ++p) {
    // Names that filename_eq calls equal always hash alike; "A.c" and "a.c" also share a hash, but
    // the comparison still tells them apart.
    unsigned int c = *p == '\\' ? '/' : *p;
    c = _sch_tolower[c];
    r = r * 67 + c - 113;
  }
  return r;
}

int canonical_filename_eq(const char *a, const char *b)
{
  char *ra = lrealpath(a);
  char *rb = lrealpath(b);
  // A name that does not resolve equals nothing, not even itself; freeing a null result is
  // harmless.
  int equal = ra != nullptr && rb != nullptr && filename_eq(ra, rb);
  std::free(ra);
  std::free(rb);
  return equal;
}
