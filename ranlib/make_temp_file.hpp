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
