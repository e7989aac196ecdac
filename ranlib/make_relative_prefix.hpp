#pragma once
// Relocation of configured directories: the directory of the running
// installation that corresponds to a directory configured at build time.

// The directory corresponding to directory for a program running as
// progname, given the configured bin directory of the program; symbolic
// links in the program's path are resolved. A new heap text, or null when
// the program still runs from the configured place or the directories
// share nothing.
char *make_relative_prefix(const char *progname, const char *bin_prefix, const char *prefix);

// The same without resolving symbolic links.
char *make_relative_prefix_ignore_links(const char *progname, const char *bin_prefix,
                                        const char *prefix);

// The components of a path: each directory name with the separator or run
// of separators that ends it ("/" alone for the root), then the text after
// the last separator when not empty. A heap array ending with a null
// pointer (free it with free_split_directories), or null when the path has
// no component. *ptr_num_dirs receives the count when ptr_num_dirs is not
// null.
char **split_directories(const char *name, int *ptr_num_dirs);
void free_split_directories(char **dirs);
