/*
 * Converts between a line of quoted text, vectors of heap strings and response files. expandargv
 * reads a whole file, has buildargv split it, puts the pieces in place of the "@file" entry and
 * then scans those pieces in turn. writeargv escapes with backslashes alone, which buildargv
 * undoes. The null pointer at the end of a vector is its only length mark, so countargv, dupargv
 * and freeargv depend on it.
 */
#include "util/argv.hpp"

#include "util/safe_ctype.hpp"
#include "util/xexit.hpp"
#include "util/xmalloc.hpp"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// The cast keeps a char with its top bit set from becoming a negative index into the table.
bool is_space(char c)
{
  return (_sch_istable[static_cast<unsigned char>(c)] & _sch_isspace) != 0;
}

} // namespace

// The vector made by the last expansion, kept so that it stays reachable
// for the life of the program. Volatile, so that the optimiser keeps the
// store although nothing reads it.
char **volatile expandargv_result = nullptr;

char **buildargv(const char *input)
{
  if (input == nullptr)
    return nullptr;

  // Quotes and backslashes only drop characters, so no argument outgrows the input and one scratch
  // buffer serves them all.
  char *copybuf = static_cast<char *>(xmalloc(std::strlen(input) + 1));
  char **argv = nullptr;
  std::size_t argc = 0, maxargc = 0;
  bool squote = false, dquote = false, bsquote = false;
  // The end of the input is tested after the body, which is why blank text still gives one empty
  // argument.
  do {
    while (is_space(*input))
      ++input;
    // One slot stays reserved for the terminator: an array of 8 grows to 16 when argc reaches 7.
    if (maxargc == 0 || argc >= maxargc - 1) {
      maxargc = maxargc == 0 ? 8 : maxargc * 2;
      argv = static_cast<char **>(xrealloc(argv, maxargc * sizeof(char *)));
      argv[argc] = nullptr;
    }
    char *arg = copybuf;
    while (*input != '\0') {
      if (is_space(*input) && !squote && !dquote && !bsquote)
        break;
      // This test precedes the quote tests, so a backslash escapes inside single quotes too:
      // 'a\'b' gives a'b.
      if (bsquote) {
        bsquote = false;
        *arg++ = *input;
      } else if (*input == '\\') {
        bsquote = true;
      } else if (squote) {
        if (*input == '\'')
          squote = false;
        else
          *arg++ = *input;
      } else if (dquote) {
        if (*input == '"')
          dquote = false;
        else
          *arg++ = *input;
      } else if (*input == '\'') {
        squote = true;
      } else if (*input == '"') {
        dquote = true;
      } else {
        *arg++ = *input;
      }
      ++input;
    }
    *arg = '\0';
    argv[argc++] = xstrdup(copybuf);
    argv[argc] = nullptr;
    while (is_space(*input))
      ++input;
  } while (*input != '\0');
  std::free(copybuf);
  return argv;
}

int writeargv(char *const *argv, FILE *f)
{
  if (f == nullptr)
    return 1;
  for (; argv != nullptr && *argv != nullptr; ++argv) {
    for (const char *arg = *argv; *arg != '\0'; ++arg) {
      if (is_space(*arg) || *arg == '\'' || *arg == '"' || *arg == '\\')
        if (std::fputc('\\', f) == EOF)
          return 1;
      if (std::fputc(*arg, f) == EOF)
        return 1;
    }
    if (std::fputc('\n', f) == EOF)
      return 1;
  }
  return 0;
}

char **dupargv(char *const *argv)
{
  if (argv == nullptr)
    return nullptr;
  int argc = countargv(argv);
  char **copy = static_cast<char **>(xmalloc((static_cast<std::size_t>(argc) + 1) * sizeof(char *)));
  for (int i = 0; i < argc; ++i)
    copy[i] = xstrdup(argv[i]);
  copy[argc] = nullptr;
  return copy;
}

void freeargv(char **argv)
{
  if (argv == nullptr)
    return;
  for (char **p = argv; *p != nullptr; ++p)
    std::free(*p);
  std::free(argv);
}

int countargv(char *const *argv)
{
  int argc = 0;
  if (argv != nullptr)
    while (argv[argc] != nullptr)
      ++argc;
  return argc;
}

void expandargv(int *argcp, char ***argvp)
{
  // Response files count against this limit whatever becomes of them, so
  // that a file naming itself ends.
  int iteration_limit = 2000;
  // Until the first expansion the vector and its texts are the caller's.
  bool owned = false;

  for (int i = 1; i < *argcp; ++i) {
    const char *filename = (*argvp)[i];
    if (filename[0] != '@')
      continue;
    // The decrement comes first, so 1999 such arguments are processed and the 2000th ends the
    // program.
    if (--iteration_limit == 0) {
      std::fprintf(stderr, "%s: error: too many @-files encountered\n", (*argvp)[0]);
      xexit(1);
    }
    struct stat sb;
    if (stat(filename + 1, &sb) < 0)
      continue;
    if (S_ISDIR(sb.st_mode)) {
      std::fprintf(stderr, "%s: error: @-file refers to a directory\n", (*argvp)[0]);
      xexit(1);
    }
    FILE *f = std::fopen(filename + 1, "r");
    if (f == nullptr)
      continue;
    long pos;
    if (std::fseek(f, 0L, SEEK_END) == -1 || (pos = std::ftell(f)) == -1 ||
        std::fseek(f, 0L, SEEK_SET) == -1) {
      std::fclose(f);
      continue;
    }
    std::size_t size = static_cast<std::size_t>(pos);
    char *buffer = static_cast<char *>(xmalloc(size + 1));
    std::size_t len = std::fread(buffer, 1, size, f);
    // A short read without a stream error is accepted, and the text then ends at len.
    if (len != size && std::ferror(f)) {
      std::free(buffer);
      std::fclose(f);
      continue;
    }
    buffer[len] = '\0';

    // buildargv would make one empty argument of a blank file. An empty vector is made here
    // instead, so the "@file" entry just disappears.
    bool blank = true;
    for (const char *p = buffer; *p != '\0'; ++p)
      if (!is_space(*p)) {
        blank = false;
        break;
      }
    char **file_argv;
    if (blank) {
      file_argv = static_cast<char **>(xmalloc(sizeof(char *)));
      file_argv[0] = nullptr;
    } else {
      file_argv = buildargv(buffer);
    }

    // From here on the array and its texts are heap copies, which the xrealloc and the free below
    // may change.
    if (!owned) {
      *argvp = dupargv(*argvp);
      owned = true;
    }
    std::size_t file_argc = static_cast<std::size_t>(countargv(file_argv));
    std::size_t argc = static_cast<std::size_t>(*argcp);
    std::size_t at = static_cast<std::size_t>(i);
    char *response_arg = (*argvp)[at];
    *argvp = static_cast<char **>(xrealloc(*argvp, (argc + file_argc + 1) * sizeof(char *)));
    // The count argc - at includes the terminating null. With argc 4, at 1 and 3 file arguments,
    // entries 2 and 3 and the null move to 4, 5 and 6.
    std::memmove(*argvp + at + file_argc, *argvp + at + 1, (argc - at) * sizeof(char *));
    std::memcpy(*argvp + at, file_argv, file_argc * sizeof(char *));
    *argcp = static_cast<int>(argc + file_argc - 1);
    expandargv_result = *argvp;

    std::free(response_arg);
    // Only the array is freed, because its texts now belong to the expanded vector.
    std::free(file_argv);
    std::free(buffer);
    std::fclose(f);
    // The first inserted argument is looked at next.
    --i;
  }
}
