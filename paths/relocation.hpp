#pragma once
// Relocation of installation directories shared with the compiler
// collection: a path below the recognised installation prefix is rewritten
// through a key ("@KEY" uses the variable KEY_ROOT, "$VAR" the variable
// VAR), and parent-directory steps whose directory cannot be searched are
// removed.

#include <cstddef>

// The common target hooks of the compiler collection; only the dot-dot
// rule is read here.
struct targetm_common_type {
  // Remove ".." steps without asking whether the directory before them
  // can be searched.
  bool always_strip_dotdot;
};
extern targetm_common_type targetm_common;

// A new NUL-terminated string (free it with free()): path relocated with
// key (which may be null: the path is then only cleaned up).
char *update_path(const char *path, const char *key);

// The prefix update_path recognises becomes the first len characters of
// text (no final separator). Initially the build-time installation prefix
// without its final "/".
void set_std_prefix(const char *text, int len);

// The prefix update_path currently recognises.
const char *get_std_prefix();
