#pragma once
// Symbolised backtraces of the running program: the state, the stack walk,
// the library's own page-based allocator, growable vectors, read-only file
// views and the sort routine the debug-information readers use.
//
// The library takes no memory from the program's heap: it maps its own
// pages, so it keeps working when an internal error was caused by a broken
// heap. The executable is read lazily, once, on the first lookup.

#include <cstddef>
#include <cstdint>

struct backtrace_state;

// errnum: an operating-system error number (msg then names the failed
// operation or file), 0 (msg stands alone) or -1 (some information is not
// available: no debug information, no symbol table, reading failed before).
typedef void (*backtrace_error_callback)(void *data, const char *msg, int errnum);

// A nonzero result stops the walk and becomes its result.
typedef int (*backtrace_full_callback)(void *data, std::uintptr_t pc, const char *filename, int lineno,
                                       const char *function);

typedef void (*backtrace_syminfo_callback)(void *data, std::uintptr_t pc, const char *symname,
                                           std::uintptr_t symval, std::uintptr_t symsize);

typedef int (*fileline)(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                        backtrace_error_callback error_callback, void *data);

typedef void (*syminfo)(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                        backtrace_error_callback error_callback, void *data);

struct backtrace_freelist_struct {
  backtrace_freelist_struct *next;
  std::size_t size;
};

struct backtrace_state {
  const char *filename;
  int threaded;
  fileline fileline_fn;
  void *fileline_data;
  syminfo syminfo_fn;
  void *syminfo_data;
  int fileline_initialization_failed;
  int lock_alloc;
  backtrace_freelist_struct *freelist;
};

// A growable vector: size bytes in use at base, alc more allocated after them.
struct backtrace_vector {
  void *base;
  std::size_t size;
  std::size_t alc;
};

// A read-only mapping of part of a file: data is the first requested byte.
struct backtrace_view {
  const void *data;
  void *base;
  std::size_t len;
};

backtrace_state *backtrace_create_state(const char *filename, int threaded, backtrace_error_callback error_callback,
                                        void *data);

int backtrace_full(backtrace_state *state, int skip, backtrace_full_callback callback,
                   backtrace_error_callback error_callback, void *data);

int backtrace_pcinfo(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                     backtrace_error_callback error_callback, void *data);

int backtrace_syminfo(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                      backtrace_error_callback error_callback, void *data);

// 8-byte aligned block of at least size bytes, or none; error_callback may
// be none.
void *backtrace_alloc(backtrace_state *state, std::size_t size, backtrace_error_callback error_callback, void *data);
void backtrace_free(backtrace_state *state, void *mem, std::size_t size, backtrace_error_callback error_callback,
                    void *data);

void *backtrace_vector_grow(backtrace_state *state, std::size_t size, backtrace_error_callback error_callback,
                            void *data, backtrace_vector *vec);
void *backtrace_vector_finish(backtrace_state *state, backtrace_vector *vec, backtrace_error_callback error_callback,
                              void *data);
int backtrace_vector_release(backtrace_state *state, backtrace_vector *vec, backtrace_error_callback error_callback,
                             void *data);

// Read-only, close-on-exec; -1 on failure. With does_not_exist given, a
// missing file sets it and reports nothing.
int backtrace_open(const char *filename, backtrace_error_callback error_callback, void *data, int *does_not_exist);
int backtrace_close(int descriptor, backtrace_error_callback error_callback, void *data);

// Maps [offset, offset + size) of the file. A range that does not lie inside
// the file is refused (touching a mapping past the end of a file would
// raise a bus error).
int backtrace_get_view(backtrace_state *state, int descriptor, std::int64_t offset, std::uint64_t size,
                       backtrace_error_callback error_callback, void *data, backtrace_view *view);
void backtrace_release_view(backtrace_state *state, backtrace_view *view, backtrace_error_callback error_callback,
                            void *data);

void backtrace_qsort(void *base, std::size_t count, std::size_t size, int (*compar)(const void *, const void *));
