// Finding, reading and entering the files named by include directives.
//
// A file is looked for along a chain of directories from a starting
// directory; each (name, starting directory) pair is cached, and so are the
// heads of the quote and bracket chains, so that a file found once through
// a long chain is found at once afterwards. Paths that do not exist are
// remembered. A file is read into memory once per entry (the lexer cleans
// lines in place) and pushed as a buffer, unless the once-only rules, its
// guard macro or a precompiled header keep it out.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <libintl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "preproc/internal.hpp"
#include "util/filenames.hpp"
#include "util/internal_check.hpp"
#include "util/lrealpath.hpp"
#include "util/md5.hpp"

// One file as found from one starting directory.
struct _cpp_file {
  const char *name;  // as written in the directive; empty for standard input
  const char *path;  // the path opened, or none
  const char *pchname;
  const char *dir_name;  // directory part of path, made on first use
  _cpp_file *next_file;
  const unsigned char *buffer;
  const unsigned char *buffer_start;
  const cpp_hashnode *cmacro;
  cpp_dir *dir;
  struct stat st;
  int fd;
  int err_no;
  unsigned int stack_count;
  bool once_only;
  bool dont_read;
  bool main_file;
  bool buffer_valid;
  bool implicit_preinclude;
  bool deferred_error;  // a failure found by a quiet lookup, not yet reported
};

namespace {

// An entry of the file or directory table: a file found from start_dir,
// or (start_dir none) a directory made on the fly.
struct cpp_file_hash_entry {
  cpp_file_hash_entry *next;
  cpp_dir *start_dir;
  source_location location;
  union {
    _cpp_file *file;
    cpp_dir *dir;
  } u;
};

constexpr unsigned int FILE_HASH_POOL_SIZE = 127;

// One saved file of a precompiled header; 32 bytes, compared as bytes.
struct pchf_entry {
  std::uint64_t size;
  unsigned char sum[16];
  unsigned char once_only;
  unsigned char pad[7];
};
static_assert(sizeof(pchf_entry) == 32);

constexpr std::size_t PCHF_HEADER_SIZE = 16;

const char FILE_NAME_MAP_FILE[] = "header.ruz";
const char PCH_EXTENSION[] = ".qtb";

}  // namespace

struct file_hash_entry_pool {
  unsigned int file_hash_entries_used;
  file_hash_entry_pool *next;
  cpp_file_hash_entry pool[FILE_HASH_POOL_SIZE];
};

// The saved file list: count and once-only summary, followed in the same
// block by the sorted entries.
struct pchf_data {
  std::uint64_t count;
  unsigned char have_once_only;
  unsigned char pad[7];
};
static_assert(sizeof(pchf_data) == PCHF_HEADER_SIZE);

namespace {

inline pchf_entry *pchf_entries(pchf_data *d) {
  return reinterpret_cast<pchf_entry *>(reinterpret_cast<unsigned char *>(d) + PCHF_HEADER_SIZE);
}

// ---------------------------------------------------------------------------
// Tables.

const char *entry_name(const cpp_file_hash_entry *entry) {
  return entry->start_dir != nullptr ? entry->u.file->name : entry->u.dir->name;
}

hashval_t file_hash_hash(const void *p) {
  return htab_hash_string(entry_name(static_cast<const cpp_file_hash_entry *>(p)));
}

int file_hash_eq(const void *p, const void *q) {
  return filename_cmp(entry_name(static_cast<const cpp_file_hash_entry *>(p)), static_cast<const char *>(q)) ==
         0;
}

int nonexistent_file_hash_eq(const void *p, const void *q) {
  return filename_cmp(static_cast<const char *>(p), static_cast<const char *>(q)) == 0;
}

void *xcalloc_tab(std::size_t n, std::size_t s) { return xcalloc(n, s); }

void allocate_file_hash_entries(cpp_reader *pfile) {
  file_hash_entry_pool *pool = static_cast<file_hash_entry_pool *>(xmalloc(sizeof(file_hash_entry_pool)));
  pool->file_hash_entries_used = 0;
  pool->next = pfile->file_hash_entries;
  pfile->file_hash_entries = pool;
}

cpp_file_hash_entry *new_file_hash_entry(cpp_reader *pfile) {
  if (pfile->file_hash_entries->file_hash_entries_used == FILE_HASH_POOL_SIZE)
    allocate_file_hash_entries(pfile);
  unsigned int idx = pfile->file_hash_entries->file_hash_entries_used++;
  return &pfile->file_hash_entries->pool[idx];
}

// The head of the entry chain of a name, or none.
cpp_file_hash_entry *chain_of(htab_t table, const char *name) {
  return static_cast<cpp_file_hash_entry *>(htab_find_with_hash(table, name, htab_hash_string(name)));
}

// Puts an entry at the head of the chain of its name.
void add_entry(htab_t table, const char *name, cpp_file_hash_entry *entry) {
  void **slot = htab_find_slot_with_hash(table, name, htab_hash_string(name), INSERT);
  entry->next = static_cast<cpp_file_hash_entry *>(*slot);
  *slot = entry;
}

cpp_file_hash_entry *search_cache(cpp_file_hash_entry *head, const cpp_dir *start_dir) {
  while (head != nullptr && head->start_dir != start_dir)
    head = head->next;
  return head;
}

// ---------------------------------------------------------------------------
// File records.

_cpp_file *make_cpp_file(cpp_reader *pfile, cpp_dir *dir, const char *fname) {
  _cpp_file *file = static_cast<_cpp_file *>(xcalloc(1, sizeof(_cpp_file)));
  file->main_file = pfile->buffer == nullptr;
  file->fd = -1;
  file->dir = dir;
  file->name = xstrdup(fname);
  return file;
}

void close_file(_cpp_file *file) {
  if (file->fd > 0)
    close(file->fd);
  file->fd = -1;
}

void destroy_cpp_file(_cpp_file *file) {
  close_file(file);
  std::free(const_cast<unsigned char *>(file->buffer_start));
  if (file->path != file->name)
    std::free(const_cast<char *>(file->path));
  std::free(const_cast<char *>(file->name));
  std::free(const_cast<char *>(file->pchname));
  std::free(const_cast<char *>(file->dir_name));
  std::free(file);
}

void destroy_all_files(cpp_reader *pfile) {
  _cpp_file *file = pfile->all_files;
  while (file != nullptr) {
    _cpp_file *next = file->next_file;
    destroy_cpp_file(file);
    file = next;
  }
  pfile->all_files = nullptr;
}

void free_file_hash_entries(cpp_reader *pfile) {
  file_hash_entry_pool *pool = pfile->file_hash_entries;
  while (pool != nullptr) {
    file_hash_entry_pool *next = pool->next;
    // Directories made on the fly belong to their entries.
    for (unsigned int i = 0; i < pool->file_hash_entries_used; i++) {
      cpp_file_hash_entry *entry = &pool->pool[i];
      if (entry->start_dir == nullptr) {
        std::free(entry->u.dir->name);
        std::free(entry->u.dir);
      }
    }
    std::free(pool);
    pool = next;
  }
  pfile->file_hash_entries = nullptr;
}

// ---------------------------------------------------------------------------
// Directories and paths.

// The directory of that name, made and entered in the directory table when
// new. A new directory continues with the quote chain.
cpp_dir *make_cpp_dir(cpp_reader *pfile, const char *dir_name, int sysp) {
  for (cpp_file_hash_entry *entry = chain_of(pfile->dir_hash, dir_name); entry != nullptr; entry = entry->next)
    if (entry->start_dir == nullptr)
      return entry->u.dir;

  cpp_dir *dir = static_cast<cpp_dir *>(xcalloc(1, sizeof(cpp_dir)));
  dir->next = pfile->quote_include;
  dir->name = xstrdup(dir_name);
  dir->len = (unsigned int)std::strlen(dir_name);
  dir->sysp = (unsigned char)sysp;
  dir->construct = nullptr;

  cpp_file_hash_entry *entry = new_file_hash_entry(pfile);
  entry->start_dir = nullptr;
  entry->location = pfile->line_table->highest_location;
  entry->u.dir = dir;
  add_entry(pfile->dir_hash, dir->name, entry);
  return dir;
}

// The directory part of the file's path (up to its base name).
const char *dir_name_of_file(_cpp_file *file) {
  if (file->dir_name == nullptr) {
    const char *path = file->path != nullptr ? file->path : file->name;
    std::size_t len = (std::size_t)(lbasename(path) - path);
    char *dir_name = static_cast<char *>(xmalloc(len + 1));
    std::memcpy(dir_name, path, len);
    dir_name[len] = '\0';
    file->dir_name = dir_name;
  }
  return file->dir_name;
}

// DIR + "/" + FNAME, the "/" not doubled.
char *append_file_to_dir(const char *fname, const cpp_dir *dir) {
  std::size_t dlen = dir->len;
  std::size_t flen = std::strlen(fname) + 1;
  char *path = static_cast<char *>(xmalloc(dlen + 1 + flen));
  std::memcpy(path, dir->name, dlen);
  if (dlen != 0 && path[dlen - 1] != '/')
    path[dlen++] = '/';
  std::memcpy(&path[dlen], fname, flen);
  return path;
}

inline bool is_name_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The name map of a directory: pairs of names, ended by a null entry; an
// absent or unreadable map file gives an empty map. Lines with fewer than
// two names are ignored. The map lives in the arena of the file tables.
const char **read_name_map(cpp_reader *pfile, cpp_dir *dir) {
  std::string map_path(dir->name, dir->len);
  if (!map_path.empty() && map_path.back() != '/')
    map_path += '/';
  map_path += FILE_NAME_MAP_FILE;

  // Like an include, the map is read only from a regular file.
  std::vector<std::string> names;
  std::FILE *f = nullptr;
  int fd = open(map_path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd != -1) {
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
      f = fdopen(fd, "r");
    if (f == nullptr)
      close(fd);
  }
  if (f != nullptr) {
    std::string line;
    int ch;
    bool more = true;
    while (more) {
      line.clear();
      while ((ch = std::getc(f)) != EOF && ch != '\n')
        line += (char)ch;
      more = ch != EOF;
      std::size_t i = 0, n = line.size();
      auto word = [&]() {
        while (i < n && is_name_space((unsigned char)line[i]))
          i++;
        std::size_t start = i;
        while (i < n && !is_name_space((unsigned char)line[i]))
          i++;
        return line.substr(start, i - start);
      };
      std::string from = word();
      std::string to = word();
      if (from.empty() || to.empty())
        continue;
      if (to[0] != '/') {
        char *joined = append_file_to_dir(to.c_str(), dir);
        to = joined;
        std::free(joined);
      }
      names.push_back(std::move(from));
      names.push_back(std::move(to));
    }
    std::fclose(f);
  }

  obstack *ob = &pfile->nonexistent_file_ob;
  const char **map = static_cast<const char **>(obstack_alloc(ob, (names.size() + 1) * sizeof(const char *)));
  for (std::size_t i = 0; i < names.size(); i++)
    map[i] = static_cast<const char *>(obstack_copy0(ob, names[i].data(), names[i].size()));
  map[names.size()] = nullptr;
  return map;
}

// The path a name map gives for the file, looking into the subdirectory of
// each leading component of the name in turn; none when no map has it.
char *remap_filename(cpp_reader *pfile, _cpp_file *file) {
  cpp_dir *dir = file->dir;
  const char *fname = file->name;
  for (;;) {
    if (dir->name_map == nullptr)
      dir->name_map = read_name_map(pfile, dir);
    for (std::size_t index = 0; dir->name_map[index] != nullptr; index += 2)
      if (filename_cmp(dir->name_map[index], fname) == 0)
        return xstrdup(dir->name_map[index + 1]);
    if (fname[0] == '/')
      return nullptr;
    const char *p = std::strchr(fname, '/');
    if (p == nullptr || p == fname)
      return nullptr;

    std::string new_dir(dir->name, dir->len);
    if (!new_dir.empty() && new_dir.back() != '/')
      new_dir += '/';
    new_dir.append(fname, (std::size_t)(p - fname + 1));
    dir = make_cpp_dir(pfile, new_dir.c_str(), dir->sysp);
    fname = p + 1;
  }
}

// The canonical form of a path when it is shorter, else none.
char *maybe_shorter_path(const char *file) {
  char *canonical_path = lrealpath(file);
  if (canonical_path != nullptr && std::strlen(canonical_path) < std::strlen(file))
    return canonical_path;
  std::free(canonical_path);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Opening and reading.

// Opens the file's path (the empty path is standard input). A directory
// counts as not found, so that the search goes on. Files other than the
// main one are opened without waiting, so that a FIFO named by an include
// cannot block the run; reading refuses them later.
bool open_file(_cpp_file *file) {
  if (file->path[0] == '\0') {
    file->fd = 0;
  } else {
    int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC;
    if (!file->main_file)
      flags |= O_NONBLOCK;
    file->fd = open(file->path, flags, 0666);
  }

  if (file->fd != -1) {
    if (fstat(file->fd, &file->st) == 0) {
      if (!S_ISDIR(file->st.st_mode)) {
        file->err_no = 0;
        return true;
      }
      errno = ENOENT;
    }
    int saved = errno;
    close_file(file);
    errno = saved;
  } else if (errno == ENOTDIR) {
    errno = ENOENT;
  }
  file->err_no = errno;
  return false;
}

// Reports a file that could not be found or opened: a fatal error, or a
// warning when only dependencies are produced and the file does not count
// for them; a missing file that counts may become a dependency instead.
// A quiet lookup (a __has_include__ test, a date comparison) reports
// nothing, but leaves the report to the next lookup that is not quiet, so
// that the failure is not lost with the cached record.
void open_file_failed(cpp_reader *pfile, _cpp_file *file, int angle_brackets, source_location loc, bool quiet) {
  if (quiet || pfile->state.in__has_include__) {
    file->deferred_error = true;
    return;
  }
  file->deferred_error = false;

  int sysp = pfile->line_table->highest_line > 1 && pfile->buffer != nullptr ? pfile->buffer->sysp : 0;
  bool print_dep = (int)CPP_OPTION(pfile, deps.style) > ((angle_brackets != 0 || sysp != 0) ? 1 : 0);

  int level;
  if (print_dep && CPP_OPTION(pfile, deps.missing_files) && file->err_no == ENOENT) {
    deps_add_dep(cpp_get_deps(pfile), file->name);
    if (!CPP_OPTION(pfile, deps.need_preprocessor_output))
      return;
    level = CPP_DL_FATAL;
  } else if (CPP_OPTION(pfile, deps.style) == DEPS_NONE || print_dep ||
             CPP_OPTION(pfile, deps.need_preprocessor_output)) {
    level = CPP_DL_FATAL;
  } else {
    level = CPP_DL_WARNING;
  }
  errno = file->err_no;
  cpp_errno_filename(pfile, level, file->path != nullptr ? file->path : file->name, loc);
}

// Reads the open file into memory and converts it. Only regular files are
// read as includes; the main file may also be standard input, a pipe or a
// terminal.
bool read_file_guts(cpp_reader *pfile, _cpp_file *file, source_location loc) {
  if (S_ISBLK(file->st.st_mode)) {
    cpp_error_at(pfile, CPP_DL_ERROR, loc, "%s is a block device", file->path);
    return false;
  }
  bool regular = S_ISREG(file->st.st_mode);
  if (!regular && !file->main_file && file->path[0] != '\0') {
    cpp_error_at(pfile, CPP_DL_ERROR, loc, "%s is not a regular file", file->path);
    return false;
  }

  std::size_t size = regular ? (std::size_t)file->st.st_size : 8 * 1024;

  unsigned char *buf = static_cast<unsigned char *>(xmalloc(size + 16));
  std::size_t total = 0;
  ssize_t count = 0;
  for (;;) {
    if (total == size) {
      if (regular)
        break;
      size *= 2;
      buf = static_cast<unsigned char *>(xrealloc(buf, size + 16));
    }
    count = read(file->fd, buf + total, size - total);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    total += (std::size_t)count;
  }

  if (count < 0) {
    cpp_errno_filename(pfile, CPP_DL_ERROR, file->path, loc);
    std::free(buf);
    return false;
  }

  if (regular && total != size)
    cpp_error_at(pfile, CPP_DL_WARNING, loc, "%s is shorter than expected", file->path);

  file->buffer = _cpp_convert_input(pfile, CPP_OPTION(pfile, input_charset), buf, size + 16, total,
                                    &file->buffer_start, &file->st.st_size);
  file->buffer_valid = true;
  return true;
}

// The file's text, read when it is not in memory. A failure is remembered.
bool read_file(cpp_reader *pfile, _cpp_file *file, source_location loc) {
  if (file->buffer_valid)
    return true;
  if (file->dont_read || file->err_no != 0)
    return false;
  if (file->fd == -1 && !open_file(file)) {
    open_file_failed(pfile, file, 0, loc, false);
    return false;
  }
  file->dont_read = !read_file_guts(pfile, file, loc);
  close_file(file);
  return !file->dont_read;
}

// A record for reading another record's file afresh while that one's
// buffer is in use; it borrows the path.
_cpp_file *make_reading_copy(cpp_reader *pfile, _cpp_file *f) {
  _cpp_file *copy = make_cpp_file(pfile, f->dir, f->name);
  copy->path = f->path;
  copy->main_file = f->main_file;
  return copy;
}

void destroy_reading_copy(_cpp_file *copy) {
  copy->path = nullptr;
  destroy_cpp_file(copy);
}

// ---------------------------------------------------------------------------
// Precompiled headers.

bool validate_pch(cpp_reader *pfile, _cpp_file *file, const char *pchname) {
  const char *saved_path = file->path;
  bool valid = false;
  file->path = pchname;
  if (open_file(file)) {
    valid = (1 & pfile->cb.valid_pch(pfile, pchname, file->fd)) != 0;
    if (!valid)
      close_file(file);
    if (CPP_OPTION(pfile, print_include_names)) {
      for (unsigned int i = 1; i < pfile->line_table->depth; i++)
        std::putc('.', stderr);
      std::fprintf(stderr, "%c %s\n", valid ? '!' : 'x', pchname);
    }
  }
  file->path = saved_path;
  return valid;
}

// Tries the precompiled headers of the file; true when one is valid (it
// becomes the file's pchname, its descriptor left open).
bool pch_open_file(cpp_reader *pfile, _cpp_file *file, bool *invalid_pch) {
  if (file->name[0] == '\0' || pfile->cb.valid_pch == nullptr)
    return false;

  // Only the first file the main file includes may come from one.
  for (_cpp_file *f = pfile->all_files; f != nullptr; f = f->next_file) {
    if (f->implicit_preinclude)
      continue;
    if (f->main_file)
      break;
    return false;
  }

  std::string pchname = std::string(file->path) + PCH_EXTENSION;
  struct stat st;
  bool valid = false;
  std::string found;
  if (stat(pchname.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      valid = validate_pch(pfile, file, pchname.c_str());
      if (valid)
        found = pchname;
    } else if (DIR *pchdir = opendir(pchname.c_str())) {
      while (struct dirent *d = readdir(pchdir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
          continue;
        std::string candidate = pchname + "/" + d->d_name;
        valid = validate_pch(pfile, file, candidate.c_str());
        if (valid) {
          found = candidate;
          break;
        }
      }
      closedir(pchdir);
    }
    if (!valid)
      *invalid_pch = true;
  }
  if (valid)
    file->pchname = xstrdup(found.c_str());
  return valid;
}

// ---------------------------------------------------------------------------
// The search.

// Tries the file's current directory: true when the search ends here (the
// file was opened, or an error other than not-found was reported).
bool find_file_in_dir(cpp_reader *pfile, _cpp_file *file, bool *invalid_pch, source_location loc, bool quiet) {
  char *path;
  if (CPP_OPTION(pfile, remap) && (path = remap_filename(pfile, file)) != nullptr)
    ;
  else if (file->dir->construct != nullptr)
    path = file->dir->construct(file->name, file->dir);
  else
    path = append_file_to_dir(file->name, file->dir);

  if (path == nullptr) {
    file->err_no = ENOENT;
    file->path = nullptr;
    return false;
  }

  if (CPP_OPTION(pfile, canonical_system_headers) && file->dir->sysp) {
    if (char *canonical_path = maybe_shorter_path(path)) {
      std::free(path);
      path = canonical_path;
    }
  }

  hashval_t hv = htab_hash_string(path);
  if (htab_find_with_hash(pfile->nonexistent_file_hash, path, hv) != nullptr) {
    std::free(path);
    file->err_no = ENOENT;
    file->path = file->name;
    return false;
  }

  file->path = path;
  if (pch_open_file(pfile, file, invalid_pch))
    return true;
  if (open_file(file))
    return true;
  if (file->err_no != ENOENT) {
    open_file_failed(pfile, file, 0, loc, quiet);
    return true;
  }

  char *copy = static_cast<char *>(obstack_copy0(&pfile->nonexistent_file_ob, path, std::strlen(path)));
  std::free(path);
  void **pp = htab_find_slot_with_hash(pfile->nonexistent_file_hash, copy, hv, INSERT);
  *pp = copy;
  file->path = file->name;
  return false;
}

// The client's last chance for a file the chain does not have.
bool search_path_exhausted(cpp_reader *pfile, const char *header, _cpp_file *file) {
  if (pfile->cb.missing_header != nullptr && file->dir == nullptr) {
    file->path = pfile->cb.missing_header(pfile, header, &file->dir);
    if (file->path != nullptr) {
      if (open_file(file))
        return true;
      std::free(const_cast<char *>(file->path));
    }
    file->path = file->name;
  }
  return false;
}

// The file of the current buffer, or the main file before any buffer.
_cpp_file *current_file(cpp_reader *pfile) {
  return pfile->buffer == nullptr ? pfile->main_file : pfile->buffer->file;
}

// The directory a search for the name starts from, or none (reported).
cpp_dir *search_path_head(cpp_reader *pfile, const char *fname, int angle_brackets, include_type type) {
  if (fname[0] == '/')
    return &pfile->no_search_path;

  _cpp_file *file = current_file(pfile);
  cpp_dir *dir;
  if (type == IT_INCLUDE_NEXT && file != nullptr && file->dir != nullptr && file->dir != &pfile->no_search_path)
    dir = file->dir->next;
  else if (angle_brackets)
    dir = pfile->bracket_include;
  else if (type == IT_CMDLINE)
    return make_cpp_dir(pfile, "./", 0);
  else if (pfile->quote_ignores_source_dir)
    dir = pfile->quote_include;
  else if (file == nullptr)
    return make_cpp_dir(pfile, "./", 0);
  else
    return make_cpp_dir(pfile, dir_name_of_file(file), pfile->buffer != nullptr ? pfile->buffer->sysp : 0);

  if (dir == nullptr)
    cpp_error(pfile, CPP_DL_ERROR, "no include path in which to search for %s", fname);
  return dir;
}

// ---------------------------------------------------------------------------
// Entering files.

// Whether the file's text matches a saved file of a precompiled header
// (an import matches any entry, a plain include only a once-only one).
bool check_file_against_entries(cpp_reader *pfile, _cpp_file *f, bool check_included) {
  pchf_data *pchf = pfile->pchf;
  if (pchf == nullptr)
    return false;
  if (!check_included && !pchf->have_once_only)
    return false;

  std::uint64_t size = (std::uint64_t)f->st.st_size;
  unsigned char sum[16];
  bool sum_computed = false;
  std::size_t lo = 0, hi = (std::size_t)pchf->count;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    const pchf_entry *e = &pchf_entries(pchf)[mid];
    int result = std::memcmp(&size, &e->size, sizeof size);
    if (result == 0) {
      if (!sum_computed) {
        md5_buffer(reinterpret_cast<const char *>(f->buffer), (std::size_t)f->st.st_size, sum);
        sum_computed = true;
      }
      result = std::memcmp(sum, e->sum, 16);
      if (result == 0) {
        if (check_included || e->once_only)
          return true;
        result = 1;
      }
    }
    if (result < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return false;
}

// Whether the file must be entered: the once-only rules, its guard macro,
// a precompiled header and the saved file list may keep it out.
bool should_stack_file(cpp_reader *pfile, _cpp_file *file, bool import, source_location loc) {
  if (file->once_only)
    return false;

  // An import marks the file before the guard check, so that undefining
  // the guard cannot let it in again.
  if (import) {
    _cpp_mark_file_once_only(pfile, file);
    if (file->stack_count != 0)
      return false;
  }

  if (file->cmacro != nullptr && cpp_macro_p(file->cmacro))
    return false;

  if (file->pchname != nullptr) {
    pfile->cb.read_pch(pfile, file->pchname, file->fd, file->path);
    file->fd = -1;
    std::free(const_cast<char *>(file->pchname));
    file->pchname = nullptr;
    return false;
  }

  if (!read_file(pfile, file, loc))
    return false;

  if (check_file_against_entries(pfile, file, import)) {
    if (!import)
      _cpp_mark_file_once_only(pfile, file);
    return false;
  }

  if (!pfile->seen_once_only)
    return true;

  // The file may have been entered under another name: compare it with
  // every candidate of the same time and size.
  for (_cpp_file *f = pfile->all_files; f != nullptr; f = f->next_file) {
    if (f == file)
      continue;
    if ((import || f->once_only) && f->err_no == 0 && f->st.st_mtime == file->st.st_mtime &&
        f->st.st_size == file->st.st_size) {
      bool in_use = f->buffer != nullptr && !f->buffer_valid;
      _cpp_file *ref_file = in_use ? make_reading_copy(pfile, f) : f;
      bool same_file_p = read_file(pfile, ref_file, loc) && ref_file->st.st_size == file->st.st_size &&
                         std::memcmp(ref_file->buffer, file->buffer, (std::size_t)file->st.st_size) == 0;
      if (in_use)
        destroy_reading_copy(ref_file);
      if (same_file_p)
        return false;
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and clean-up.

void _cpp_init_files(cpp_reader *pfile) {
  pfile->file_hash = htab_create_alloc(127, file_hash_hash, file_hash_eq, nullptr, xcalloc_tab, std::free);
  pfile->dir_hash = htab_create_alloc(127, file_hash_hash, file_hash_eq, nullptr, xcalloc_tab, std::free);
  allocate_file_hash_entries(pfile);
  pfile->nonexistent_file_hash =
      htab_create_alloc(127, htab_hash_string, nonexistent_file_hash_eq, nullptr, xcalloc_tab, std::free);
  _obstack_begin(&pfile->nonexistent_file_ob, 0, 0, xmalloc, std::free);
}

void _cpp_cleanup_files(cpp_reader *pfile) {
  htab_delete(pfile->file_hash);
  htab_delete(pfile->dir_hash);
  htab_delete(pfile->nonexistent_file_hash);
  obstack_free(&pfile->nonexistent_file_ob, nullptr);
  free_file_hash_entries(pfile);
  destroy_all_files(pfile);
  std::free(pfile->pchf);
  pfile->pchf = nullptr;
}

void cpp_clear_file_cache(cpp_reader *pfile) {
  // The saved file list outlives the caches; the chains' name maps lived
  // in the tables' arena.
  pchf_data *pchf = pfile->pchf;
  pfile->pchf = nullptr;
  for (cpp_dir *dir = pfile->quote_include; dir != nullptr; dir = dir->next)
    dir->name_map = nullptr;
  _cpp_cleanup_files(pfile);
  pfile->main_file = nullptr;
  pfile->seen_once_only = false;
  _cpp_init_files(pfile);
  pfile->pchf = pchf;
}

void cpp_set_include_chains(cpp_reader *pfile, cpp_dir *quote, cpp_dir *bracket, int quote_ignores_source_dir) {
  pfile->quote_include = quote;
  pfile->bracket_include = quote;
  pfile->quote_ignores_source_dir = quote_ignores_source_dir != 0;
  for (; quote != nullptr; quote = quote->next) {
    quote->name_map = nullptr;
    quote->len = (unsigned int)std::strlen(quote->name);
    if (quote == bracket)
      pfile->bracket_include = bracket;
  }
}

// ---------------------------------------------------------------------------
// Finding.

namespace {

_cpp_file *find_file(cpp_reader *pfile, const char *fname, cpp_dir *start_dir, bool fake, int angle_brackets,
                     bool implicit_preinclude, source_location loc, bool quiet) {
  if (start_dir == nullptr) {
    cpp_error_at(pfile, CPP_DL_ICE, loc, "NULL directory in find_file");
    // A record that failed, so that callers can go on.
    _cpp_file *file = make_cpp_file(pfile, nullptr, fname);
    file->err_no = ENOENT;
    file->dont_read = true;
    file->path = file->name;
    file->next_file = pfile->all_files;
    pfile->all_files = file;
    return file;
  }

  cpp_file_hash_entry *head = chain_of(pfile->file_hash, fname);
  cpp_file_hash_entry *entry = search_cache(head, start_dir);
  if (entry != nullptr) {
    _cpp_file *file = entry->u.file;
    if (file->deferred_error && !quiet && !pfile->state.in__has_include__)
      open_file_failed(pfile, file, angle_brackets, loc, false);
    return file;
  }

  _cpp_file *file = make_cpp_file(pfile, start_dir, fname);
  file->implicit_preinclude = implicit_preinclude || (pfile->buffer != nullptr && pfile->buffer->file != nullptr &&
                                                      pfile->buffer->file->implicit_preinclude);

  bool invalid_pch = false;
  bool saw_bracket_include = false;
  bool saw_quote_include = false;
  cpp_dir *found_in_cache = nullptr;

  if (!fake) {
    for (;;) {
      if (find_file_in_dir(pfile, file, &invalid_pch, loc, quiet))
        break;

      file->dir = file->dir->next;
      if (file->dir == nullptr) {
        if (search_path_exhausted(pfile, fname, file)) {
          // Found through the client: not cached, since the answer may
          // depend on the current file, but listed for #import.
          file->next_file = pfile->all_files;
          pfile->all_files = file;
          return file;
        }
        if (invalid_pch) {
          cpp_error(pfile, CPP_DL_ERROR, "one or more PCH files were found, but they were invalid");
          if (!CPP_OPTION(pfile, warn_invalid_pch))
            cpp_error(pfile, CPP_DL_ERROR, "use -Winvalid-pch for more information");
        }
        if (implicit_preinclude) {
          destroy_cpp_file(file);
          return nullptr;
        }
        open_file_failed(pfile, file, angle_brackets, loc, quiet);
        break;
      }

      // Only the two chain heads can be other starting points.
      if (file->dir == pfile->bracket_include)
        saw_bracket_include = true;
      else if (file->dir == pfile->quote_include)
        saw_quote_include = true;
      else
        continue;

      entry = search_cache(head, file->dir);
      if (entry != nullptr) {
        found_in_cache = file->dir;
        break;
      }
    }
  }

  if (entry != nullptr) {
    destroy_cpp_file(file);
    file = entry->u.file;
  } else {
    file->next_file = pfile->all_files;
    pfile->all_files = file;
  }

  auto cache = [&](cpp_dir *dir) {
    cpp_file_hash_entry *e = new_file_hash_entry(pfile);
    e->start_dir = dir;
    e->location = pfile->line_table->highest_location;
    e->u.file = file;
    add_entry(pfile->file_hash, file->name, e);
  };
  cache(start_dir);
  if (saw_bracket_include && pfile->bracket_include != start_dir && found_in_cache != pfile->bracket_include)
    cache(pfile->bracket_include);
  if (saw_quote_include && pfile->quote_include != start_dir && found_in_cache != pfile->quote_include)
    cache(pfile->quote_include);

  return file;
}

}  // namespace

_cpp_file *_cpp_find_file(cpp_reader *pfile, const char *fname, cpp_dir *start_dir, bool fake, int angle_brackets,
                          bool implicit_preinclude, source_location loc) {
  return find_file(pfile, fname, start_dir, fake, angle_brackets, implicit_preinclude, loc, false);
}

bool _cpp_find_failed(_cpp_file *file) { return file->err_no != 0; }

// ---------------------------------------------------------------------------
// Entering and leaving.

bool _cpp_stack_file(cpp_reader *pfile, _cpp_file *file, bool import, source_location loc) {
  if (!should_stack_file(pfile, file, import, loc)) {
    close_file(file);
    return false;
  }

  if (pfile->files_entered >= CPP_MAX_INCLUDE_WORK) {
    if (pfile->files_entered == CPP_MAX_INCLUDE_WORK)
      cpp_error_at(pfile, CPP_DL_ERROR, loc,
                   "#include limit of %lu file entries reached; %s and the includes after it are skipped",
                   CPP_MAX_INCLUDE_WORK, file->path);
    pfile->files_entered++;
    return false;
  }
  pfile->files_entered++;

  int sysp = 0;
  if (pfile->buffer != nullptr && file->dir != nullptr)
    sysp = std::max<int>(pfile->buffer->sysp, file->dir->sysp);

  // The file is a dependency from its first entry.
  if ((int)CPP_OPTION(pfile, deps.style) > (sysp != 0 ? 1 : 0) && file->stack_count == 0) {
    if (!file->main_file || !CPP_OPTION(pfile, deps.ignore_main_file))
      deps_add_dep(cpp_get_deps(pfile), file->path);
  }

  // The lexer cleans the text in place.
  file->buffer_valid = false;
  file->stack_count++;

  cpp_buffer *buffer = cpp_push_buffer(pfile, file->buffer, (std::size_t)file->st.st_size,
                                       CPP_OPTION(pfile, preprocessed) && !CPP_OPTION(pfile, directives_only));
  buffer->file = file;
  buffer->sysp = (unsigned char)sysp;
  buffer->to_free = file->buffer_start;

  pfile->mi_valid = true;
  pfile->mi_cmacro = nullptr;

  _cpp_do_file_change(pfile, LC_ENTER, file->path, 1, (unsigned int)sysp);
  return true;
}

bool _cpp_stack_include(cpp_reader *pfile, const char *fname, int angle_brackets, include_type type,
                        source_location loc) {
  // A second command-line pre-include is entered from the lexer, before
  // the location of the token it is reading is set.
  if (type == IT_CMDLINE && pfile->cur_token != pfile->cur_run->base)
    pfile->cur_token[-1].src_loc = 0;

  cpp_dir *dir = search_path_head(pfile, fname, angle_brackets, type);
  if (dir == nullptr)
    return false;

  _cpp_file *file = _cpp_find_file(pfile, fname, dir, false, angle_brackets, type == IT_DEFAULT, loc);
  if (type == IT_DEFAULT && file == nullptr)
    return false;

  // The line map of an included file starts where the directive's next
  // line would.
  bool lowered = false;
  if (file->pchname == nullptr && file->err_no == 0 && type != IT_CMDLINE && type != IT_DEFAULT) {
    pfile->line_table->highest_location--;
    lowered = true;
  }

  bool stacked = _cpp_stack_file(pfile, file, type == IT_IMPORT, loc);
  if (!stacked && lowered)
    pfile->line_table->highest_location++;
  return stacked;
}

bool cpp_push_include(cpp_reader *pfile, const char *fname) {
  return _cpp_stack_include(pfile, fname, false, IT_CMDLINE, 0);
}

bool cpp_push_default_include(cpp_reader *pfile, const char *fname) {
  return _cpp_stack_include(pfile, fname, true, IT_DEFAULT, 0);
}

void _cpp_pop_file_buffer(cpp_reader *pfile, _cpp_file *file, const unsigned char *to_free) {
  // The macro detected while reading (possibly none) guards the file.
  if (pfile->mi_valid && file->cmacro == nullptr)
    file->cmacro = pfile->mi_cmacro;
  pfile->mi_valid = false;

  if (to_free != nullptr) {
    if (to_free == file->buffer_start) {
      file->buffer_start = nullptr;
      file->buffer = nullptr;
      file->buffer_valid = false;
    }
    std::free(const_cast<unsigned char *>(to_free));
  }
}

void _cpp_mark_file_once_only(cpp_reader *pfile, _cpp_file *file) {
  pfile->seen_once_only = true;
  file->once_only = true;
}

void _cpp_fake_include(cpp_reader *pfile, const char *fname) {
  _cpp_file *file = current_file(pfile);
  if (file == nullptr || file->dir == nullptr)
    return;
  _cpp_find_file(pfile, fname, file->dir, true, 0, false, 0);
}

int _cpp_compare_file_date(cpp_reader *pfile, const char *fname, int angle_brackets) {
  cpp_dir *dir = search_path_head(pfile, fname, angle_brackets, IT_INCLUDE);
  if (dir == nullptr)
    return -1;
  _cpp_file *file = find_file(pfile, fname, dir, false, angle_brackets, false, 0, true);
  if (file->err_no != 0)
    return -1;
  close_file(file);
  _cpp_file *current = current_file(pfile);
  if (current == nullptr)
    return -1;
  return file->st.st_mtime > current->st.st_mtime;
}

bool _cpp_has_header(cpp_reader *pfile, const char *fname, int angle_brackets, include_type type) {
  cpp_dir *start_dir = search_path_head(pfile, fname, angle_brackets, type);
  if (start_dir == nullptr)
    return false;
  _cpp_file *file = find_file(pfile, fname, start_dir, false, angle_brackets, false, 0, true);
  // The file is opened again when it is entered; keep no descriptor.
  if (file->pchname == nullptr)
    close_file(file);
  return file->err_no != ENOENT;
}

bool cpp_included(cpp_reader *pfile, const char *fname) {
  cpp_file_hash_entry *entry = chain_of(pfile->file_hash, fname);
  while (entry != nullptr && (entry->start_dir == nullptr || entry->u.file->err_no != 0))
    entry = entry->next;
  return entry != nullptr;
}

bool cpp_included_before(cpp_reader *pfile, const char *fname, source_location location) {
  if (IS_ADHOC_LOC(location))
    location = get_location_from_adhoc_loc(pfile->line_table, location);
  cpp_file_hash_entry *entry = chain_of(pfile->file_hash, fname);
  while (entry != nullptr &&
         (entry->start_dir == nullptr || entry->u.file->err_no != 0 || entry->location > location))
    entry = entry->next;
  return entry != nullptr;
}

void cpp_make_system_header(cpp_reader *pfile, int syshdr, int externc) {
  int flags = 0;
  if (syshdr)
    flags = 1 + (externc != 0);
  pfile->buffer->sysp = (unsigned char)flags;
  const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(pfile->line_table);
  _cpp_do_file_change(pfile, LC_RENAME, ORDINARY_MAP_FILE_NAME(map),
                      SOURCE_LINE(map, pfile->line_table->highest_line), (unsigned int)flags);
}

void cpp_change_file(cpp_reader *pfile, lc_reason reason, const char *new_name) {
  _cpp_do_file_change(pfile, reason, new_name, 1, 0);
}

// ---------------------------------------------------------------------------
// Reports.

void _cpp_report_missing_guards(cpp_reader *pfile) {
  std::vector<const char *> paths;
  std::unordered_set<const _cpp_file *> seen;
  for (file_hash_entry_pool *pool = pfile->file_hash_entries; pool != nullptr; pool = pool->next) {
    for (unsigned int i = 0; i < pool->file_hash_entries_used; i++) {
      const cpp_file_hash_entry *entry = &pool->pool[i];
      if (entry->start_dir == nullptr)
        continue;
      const _cpp_file *file = entry->u.file;
      if (!file->once_only && file->cmacro == nullptr && file->stack_count == 1 && !file->main_file &&
          seen.insert(file).second)
        paths.push_back(file->path);
    }
  }
  if (paths.empty())
    return;
  std::sort(paths.begin(), paths.end(), [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
  paths.erase(std::unique(paths.begin(), paths.end(),
                          [](const char *a, const char *b) { return std::strcmp(a, b) == 0; }),
              paths.end());
  std::fputs(dgettext("quorvat", "Multiple include guards may be useful for:\n"), stderr);
  for (const char *path : paths) {
    std::fputs(path, stderr);
    std::putc('\n', stderr);
  }
}

// ---------------------------------------------------------------------------
// The saved file list of a precompiled header.

bool _cpp_save_file_entries(cpp_reader *pfile, FILE *fp) {
  std::size_t count = 0;
  for (_cpp_file *f = pfile->all_files; f != nullptr; f = f->next_file)
    ++count;

  std::size_t result_size = PCHF_HEADER_SIZE + sizeof(pchf_entry) * count;
  pchf_data *result = static_cast<pchf_data *>(xcalloc(1, result_size));
  result->count = 0;
  result->have_once_only = 0;

  for (_cpp_file *f = pfile->all_files; f != nullptr; f = f->next_file) {
    if (f->dont_read || f->err_no != 0 || f->stack_count == 0)
      continue;
    pchf_entry *e = &pchf_entries(result)[result->count++];
    e->once_only = f->once_only;
    result->have_once_only |= e->once_only;
    if (f->buffer_valid) {
      md5_buffer(reinterpret_cast<const char *>(f->buffer), (std::size_t)f->st.st_size, e->sum);
      e->size = (std::uint64_t)f->st.st_size;
    } else {
      // Read again, converted as when it was entered.
      _cpp_file *copy = make_reading_copy(pfile, f);
      if (!open_file(copy)) {
        open_file_failed(pfile, copy, 0, 0, false);
        destroy_reading_copy(copy);
        std::free(result);
        return false;
      }
      bool ok = read_file(pfile, copy, 0);
      if (ok) {
        md5_buffer(reinterpret_cast<const char *>(copy->buffer), (std::size_t)copy->st.st_size, e->sum);
        e->size = (std::uint64_t)copy->st.st_size;
      }
      destroy_reading_copy(copy);
      if (!ok) {
        std::free(result);
        return false;
      }
    }
  }

  std::qsort(pchf_entries(result), (std::size_t)result->count, sizeof(pchf_entry),
             [](const void *a, const void *b) { return std::memcmp(a, b, sizeof(pchf_entry)); });
  result_size = PCHF_HEADER_SIZE + sizeof(pchf_entry) * (std::size_t)result->count;
  bool ret = std::fwrite(result, result_size, 1, fp) == 1;
  std::free(result);
  return ret;
}

bool _cpp_read_file_entries(cpp_reader *pfile, FILE *f) {
  pchf_data header;
  if (std::fread(&header, PCHF_HEADER_SIZE, 1, f) != 1)
    return false;

  // A count that the rest of the file cannot hold is refused before
  // anything is allocated.
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    off_t pos = ftello(f);
    if (pos < 0 || pos > st.st_size || header.count > (std::uint64_t)(st.st_size - pos) / sizeof(pchf_entry))
      return false;
  }

  // The entries are read in slices, the block growing only as they arrive,
  // so that a stream of unknown size cannot claim a large block either.
  constexpr std::size_t slice = 4096;
  std::size_t have = 0, cap = 0;
  pchf_data *d = static_cast<pchf_data *>(xmalloc(PCHF_HEADER_SIZE));
  while (have < header.count) {
    std::size_t want = (std::size_t)std::min<std::uint64_t>(header.count - have, slice);
    if (have + want > cap) {
      cap = (std::size_t)std::min<std::uint64_t>(header.count, std::max(2 * cap, have + want));
      d = static_cast<pchf_data *>(xrealloc(d, PCHF_HEADER_SIZE + cap * sizeof(pchf_entry)));
    }
    if (std::fread(&pchf_entries(d)[have], sizeof(pchf_entry), want, f) != want) {
      std::free(d);
      return false;
    }
    have += want;
  }
  *d = header;
  std::free(pfile->pchf);
  pfile->pchf = d;
  return true;
}

// ---------------------------------------------------------------------------
// Accessors.

const char *_cpp_get_file_name(_cpp_file *file) { return file->name; }
struct stat *_cpp_get_file_stat(_cpp_file *file) { return &file->st; }
const cpp_hashnode *_cpp_get_file_cmacro(_cpp_file *file) { return file->cmacro; }
bool _cpp_file_is_main(cpp_reader *pfile, _cpp_file *file) {
  return file != nullptr && (file == pfile->main_file || file->main_file);
}
const char *cpp_get_path(_cpp_file *file) { return file->path; }
cpp_dir *cpp_get_dir(_cpp_file *file) { return file->dir; }
cpp_buffer *cpp_get_buffer(cpp_reader *pfile) { return pfile->buffer; }
_cpp_file *cpp_get_file(cpp_buffer *b) { return b->file; }
cpp_buffer *cpp_get_prev(cpp_buffer *b) { return b->prev; }
