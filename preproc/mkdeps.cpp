// Dependency rules for make: the record of targets and dependencies, the
// quoting of names for make, the wrapped rule and its phony targets, and
// the saved form kept inside a precompiled header.
#include "preproc/mkdeps.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "util/filenames.hpp"
#include "util/xmalloc.hpp"

namespace {

// The name with the first vpath directory that prefixes it removed (unless
// what follows is "/../"), then every leading "./" with the slashes after it.
// An empty directory of the list matches nothing: stripping it would turn an
// absolute name into a relative one.
const char *apply_vpath(const deps *d, const char *t) {
  for (unsigned int i = 0; i < d->nvpaths; i++) {
    std::size_t len = d->vpathlv[i];
    if (len == 0 || filename_ncmp(d->vpathv[i], t, len) != 0)
      continue;
    const char *p = t + len;
    if (*p != '/')
      continue;
    if (p[1] == '.' && p[2] == '.' && p[3] == '/')
      continue;
    t = p + 1;
    break;
  }
  while (t[0] == '.' && t[1] == '/') {
    t += 2;
    while (t[0] == '/')
      t++;
  }
  return t;
}

// A heap copy of the name quoted for make: a blank or tab gets a backslash
// and the backslashes right before it are doubled, "$" is doubled and "#"
// gets a backslash.
char *munge(const char *filename) {
  std::size_t len = 0;
  for (const char *p = filename; *p; p++) {
    switch (*p) {
    case ' ':
    case '\t':
      for (const char *q = p - 1; filename <= q && *q == '\\'; q--)
        len++;
      len++;
      break;
    case '$':
    case '#':
      len++;
      break;
    default:
      break;
    }
    len++;
  }
  char *buffer = (char *)xmalloc(len + 1);
  char *dst = buffer;
  for (const char *p = filename; *p; p++) {
    switch (*p) {
    case ' ':
    case '\t':
      for (const char *q = p - 1; filename <= q && *q == '\\'; q--)
        *dst++ = '\\';
      *dst++ = '\\';
      break;
    case '$':
      *dst++ = '$';
      break;
    case '#':
      *dst++ = '\\';
      break;
    default:
      break;
    }
    *dst++ = *p;
  }
  *dst = '\0';
  return buffer;
}

void append(const char ***vec, unsigned int *count, unsigned int *size, unsigned int extra, const char *s) {
  if (*count == *size) {
    *size = *size * 2 + extra;
    *vec = (const char **)xrealloc(*vec, *size * sizeof(const char *));
  }
  (*vec)[(*count)++] = s;
}

// Writes the names separated by blanks, wrapping before a name that would
// end beyond the maximum column; column counts what the current line holds.
void write_names(const char *const *names, unsigned int n, bool blank_first, FILE *fp, unsigned int colmax,
                 unsigned int *column) {
  for (unsigned int i = 0; i < n; i++) {
    std::size_t size = std::strlen(names[i]);
    if (i > 0 || blank_first) {
      if (colmax && *column + 1 + size > colmax) {
        std::fputs(" \\\n ", fp);
        *column = 1;
      } else {
        std::putc(' ', fp);
        (*column)++;
      }
    }
    std::fputs(names[i], fp);
    *column += (unsigned int)size;
  }
}

}  // namespace

deps *deps_init() { return (deps *)xcalloc(1, sizeof(deps)); }

void deps_free(deps *d) {
  if (!d)
    return;
  for (unsigned int i = 0; i < d->ntargets; i++)
    std::free((void *)d->targetv[i]);
  std::free(d->targetv);
  for (unsigned int i = 0; i < d->ndeps; i++)
    std::free((void *)d->depv[i]);
  std::free(d->depv);
  for (unsigned int i = 0; i < d->nvpaths; i++)
    std::free((void *)d->vpathv[i]);
  std::free(d->vpathv);
  std::free(d->vpathlv);
  std::free(d);
}

void deps_add_vpath(deps *d, const char *vpath) {
  const char *elem = vpath;
  while (*elem) {
    const char *p = elem;
    while (*p && *p != ':')
      p++;
    std::size_t len = (std::size_t)(p - elem);
    char *copy = (char *)xmalloc(len + 1);
    std::memcpy(copy, elem, len);
    copy[len] = '\0';
    if (d->nvpaths == d->vpaths_size) {
      d->vpaths_size = d->vpaths_size * 2 + 8;
      d->vpathv = (const char **)xrealloc(d->vpathv, d->vpaths_size * sizeof(const char *));
      d->vpathlv = (std::size_t *)xrealloc(d->vpathlv, d->vpaths_size * sizeof(std::size_t));
    }
    d->vpathv[d->nvpaths] = copy;
    d->vpathlv[d->nvpaths] = len;
    d->nvpaths++;
    if (*p == ':')
      p++;
    elem = p;
  }
}

void deps_add_target(deps *d, const char *t, int quote) {
  t = apply_vpath(d, t);
  append(&d->targetv, &d->ntargets, &d->targets_size, 4, quote ? munge(t) : xstrdup(t));
}

void deps_add_default_target(deps *d, const char *tgt) {
  if (d->ntargets)
    return;
  if (tgt[0] == '\0') {
    deps_add_target(d, "-", 1);
    return;
  }
  const char *start = lbasename(tgt);
  std::size_t len = std::strlen(start);
  char *o = (char *)xmalloc(len + 3);
  std::memcpy(o, start, len + 1);
  char *suffix = std::strrchr(o, '.');
  if (!suffix)
    suffix = o + len;
  std::memcpy(suffix, ".o", 3);
  deps_add_target(d, o, 1);
  std::free(o);
}

void deps_add_dep(deps *d, const char *t) {
  t = apply_vpath(d, t);
  append(&d->depv, &d->ndeps, &d->deps_size, 8, munge(t));
}

void deps_write(const deps *d, FILE *fp, unsigned int colmax) {
  if (colmax && colmax < 34)
    colmax = 34;
  unsigned int column = 0;
  write_names(d->targetv, d->ntargets, false, fp, colmax, &column);
  std::putc(':', fp);
  column++;
  write_names(d->depv, d->ndeps, true, fp, colmax, &column);
  std::putc('\n', fp);
}

void deps_phony_targets(const deps *d, FILE *fp) {
  for (unsigned int i = 1; i < d->ndeps; i++) {
    std::putc('\n', fp);
    std::fputs(d->depv[i], fp);
    std::putc(':', fp);
    std::putc('\n', fp);
  }
}

int deps_save(deps *d, FILE *f) {
  std::uint32_t count = d->ndeps;
  if (std::fwrite(&count, sizeof(count), 1, f) != 1)
    return -1;
  for (unsigned int i = 0; i < d->ndeps; i++) {
    std::uint64_t len = std::strlen(d->depv[i]);
    if (std::fwrite(&len, sizeof(len), 1, f) != 1)
      return -1;
    if (len && std::fwrite(d->depv[i], len, 1, f) != 1)
      return -1;
  }
  return 0;
}

// The saved texts are already reduced and quoted: they are taken as they
// stand (quoting them again would double every backslash and "$"). The
// stream's remaining size, when it is a regular file, bounds every count and
// length before anything is allocated; on other streams a text grows only as
// its bytes arrive.
int deps_restore(deps *d, FILE *f, const char *self) {
  bool sized = false;
  std::uint64_t remaining = 0;
  struct stat st;
  long pos = std::ftell(f);
  if (pos >= 0 && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= pos) {
    sized = true;
    remaining = (std::uint64_t)st.st_size - (std::uint64_t)pos;
  }

  std::uint32_t count;
  if (std::fread(&count, sizeof(count), 1, f) != 1)
    return -1;
  remaining -= sized ? sizeof(count) : 0;
  if (sized && (std::uint64_t)count * sizeof(std::uint64_t) > remaining)
    return -1;

  char *self_quoted = self ? munge(apply_vpath(d, self)) : nullptr;
  std::size_t buf_size = 512;
  char *buf = (char *)xmalloc(buf_size);
  int result = 0;
  for (std::uint32_t i = 0; i < count; i++) {
    std::uint64_t len;
    if (std::fread(&len, sizeof(len), 1, f) != 1) {
      result = -1;
      break;
    }
    if (sized) {
      remaining -= sizeof(len);
      if (len > remaining) {
        result = -1;
        break;
      }
      remaining -= len;
    }
    if (len >= SIZE_MAX - 128) {
      result = -1;
      break;
    }
    std::uint64_t got = 0;
    while (got < len) {
      std::uint64_t chunk = len - got;
      if (!sized && chunk > 65536)
        chunk = 65536;
      if (got + chunk + 1 > buf_size) {
        buf_size = (std::size_t)(got + chunk + 128);
        buf = (char *)xrealloc(buf, buf_size);
      }
      if (std::fread(buf + got, 1, (std::size_t)chunk, f) != chunk) {
        result = -1;
        break;
      }
      got += chunk;
    }
    if (result)
      break;
    buf[len] = '\0';
    if (self && (filename_cmp(buf, self) == 0 || filename_cmp(buf, self_quoted) == 0))
      continue;
    append(&d->depv, &d->ndeps, &d->deps_size, 8, xstrdup(buf));
  }
  std::free(buf);
  std::free(self_quoted);
  return result;
}
