#pragma once
// Temporary files, uniquely named, in the first usable temporary directory.

// The temporary directory, ending in "/": the first of "TMPDIR", "TMP",
// "TEMP", "/tmp", "/var/tmp", "/usr/tmp" that the process may read, write
// and search, else "."; chosen once for the life of the process.
const char *choose_tmpdir();

// The name (a new heap text the caller owns) of a new empty file in the
// temporary directory: "cc", six unique characters and the suffix. When
// the file cannot be created the program ends with a message.
char *make_temp_file(const char *suffix);

// Replaces the six "X" before the last suffix_length characters of
// pattern with characters that make it the name of a new file, and
// creates that file, empty and for its owner only: its descriptor, or -1
// with errno set (EINVAL when pattern has no such "X"). An ending signal
// removes the file until it is deleted through os/ (or forgotten there).
int make_unique_file(char *pattern, int suffix_length);
