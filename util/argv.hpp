#pragma once
// Argument vectors (arrays of heap texts ending with a null pointer):
// splitting a line with shell-like quoting, writing it back, copying,
// counting and freeing, and expansion of "@file" response files.

#include <cstdio>

// The arguments of the text split at unquoted whitespace; quotes ' and "
// group, a backslash escapes the next character. Null for null input; an
// empty or blank text gives one empty argument.
char **buildargv(const char *input);

// Writes every argument on a line of its own, quoted so that buildargv
// reads it back unchanged; 0 on success, 1 on a missing stream or a write
// failure.
int writeargv(char *const *argv, FILE *f);

// A copy of the vector and its texts; null for null.
char **dupargv(char *const *argv);

// Frees every text and the array; nothing for null.
void freeargv(char **argv);

// The number of arguments; 0 for null.
int countargv(char *const *argv);

// Replaces every argument "@file" (from index 1 on) by the arguments
// written in the file, recursively; an unreadable file leaves the argument
// as it is. The caller's array and texts are never changed: *argvp then
// points to a new vector that lives until the program ends.
void expandargv(int *argcp, char ***argvp);
