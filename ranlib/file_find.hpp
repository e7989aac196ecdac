#pragma once
// Search of a file along an ordered list of directory prefixes.

// One prefix of a list; owned text.
struct prefix_list {
  char *prefix;
  prefix_list *next;
};

// A list of prefixes, searched in order.
struct path_prefix {
  prefix_list *plist = nullptr;
  int max_len = 0; // length of the longest prefix added
  const char *name = nullptr;
};

// Traces the searches on standard error.
void find_file_set_debug(bool on);

// Appends (add_prefix) or prepends (add_prefix_begin) a copy of prefix.
void add_prefix(path_prefix *list, const char *prefix);
void add_prefix_begin(path_prefix *list, const char *prefix);

// Appends each ":"-separated element of the text, with a final "/" added
// when missing ("./" for an empty element).
void prefix_from_string(const char *text, path_prefix *list);

// prefix_from_string of the environment variable's value, when it is set.
void prefix_from_env(const char *variable, path_prefix *list);

// The first prefix + name that exists, is no directory and passes the
// access check with mode (R_OK, X_OK, ...); an absolute name is checked
// as it is. A new heap text, or null.
char *find_a_file(const path_prefix *list, const char *name, int mode);

// Releases the prefixes of the list and empties it.
void free_prefix_list(path_prefix *list);
