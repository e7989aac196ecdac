#pragma once
// Expansion of source locations into file, line and column, the source-line
// cache used by the caret display, substring locations of string literals
// and debugging dumps of the location space.

#include <cstddef>
#include <cstdio>

#include "preproc/cpplib.hpp"
#include "preproc/line_map.hpp"

// The program-wide line table (none unless a client creates one), a second
// slot for callers that swap tables, and the location of reports that name
// none.
extern line_maps *line_table;
extern line_maps *saved_line_table;
extern source_location input_location;

expanded_location expand_location(source_location loc);
expanded_location expand_location_to_spelling_point(source_location loc);
source_location expansion_point_location(source_location location);
source_location expansion_point_location_if_in_system_header(source_location location);
bool is_location_from_builtin_token(source_location loc);
source_location make_location(source_location caret, source_location start, source_location finish);

inline bool in_system_header_at(source_location loc) {
  return linemap_location_in_system_header_p(line_table, loc);
}

// The text of a line of a file (not terminated), or none for line 0, an
// unreadable file or a line past the end. Valid until the cache entry is
// reused.
const char *location_get_source_line(const char *file_path, int line, int *line_size);
bool location_missing_trailing_newline(const char *file_path);
void diagnostics_file_cache_forcibly_evict_file(const char *file_path);
void diagnostic_file_cache_fini();

// Locations of the pieces of concatenated string literals.
struct string_concat {
  string_concat(int num, source_location *locs);
  int m_num;
  source_location *m_locs;
};

class string_concat_db {
public:
  string_concat_db();
  ~string_concat_db();
  void record_string_concatenation(int num, source_location *locs);
  bool get_string_concatenation(source_location loc, int *out_num, source_location **out_locs);

private:
  static source_location get_key_loc(source_location loc);
  struct impl;
  impl *m_impl;
};

// The location of the characters from start_idx to end_idx (with the caret
// at caret_idx) of the interpreted string literal at strloc, the pieces of a
// concatenation taken from concats when given. Gives none on success, else
// the reason no location could be made.
const char *get_source_location_for_substring(cpp_reader *pfile, string_concat_db *concats,
                                              source_location strloc, cpp_ttype type, int caret_idx,
                                              int start_idx, int end_idx, source_location *out_loc);

void dump_line_table_statistics();
void dump_location_info(FILE *stream);
