#pragma once
// Resolution of a path to its absolute form.

// A new block (from the C library's strdup, so null when memory is
// exhausted) holding the absolute path with symbolic links, "." and ".."
// resolved, or a copy of path when it cannot be resolved.
char *lrealpath(const char *path);
