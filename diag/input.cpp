/*
 * Turns source locations into file, line and column, and gives back the text of source lines.
 * Lines come from a small table of cached files: each entry reads its file from the start in
 * growing chunks, remembers where some lines begin, and on a request for an earlier line goes back
 * to a remembered one. On top of these two services stand the lookup of byte ranges inside string
 * literals, which reads the literals again from their lines, and the dumps of the line table. The
 * state shared is line_table and the cache table.
 */
#include "diag/input.hpp"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/intl.hpp"
#include "util/xmalloc.hpp"

line_maps *line_table = nullptr;
line_maps *saved_line_table = nullptr;
source_location input_location = 0;

namespace {

constexpr unsigned fcache_tab_size = 16;
constexpr std::size_t fcache_buffer_size = 4096;
constexpr std::size_t fcache_line_record_size = 100;

// Start and end are offsets into the file's buffer, not pointers, because the buffer moves when it
// grows. The end leaves out the newline.
struct line_info {
  std::size_t line_num;
  std::size_t start_pos;
  std::size_t end_pos;
};

// One cached source file: the bytes read so far from its start and the
// known boundaries of some of its lines.
struct fcache {
  unsigned use_count = 0;
  // Null marks a free entry. The name is not copied, so it must stay valid while the file is
  // cached.
  const char *file_path = nullptr;
  FILE *fp = nullptr;
  // Kept when the entry passes to another file, so that its capacity is used again; nb_read, not
  // size, tells how much of it is valid.
  char *data = nullptr;
  std::size_t size = 0;
  std::size_t nb_read = 0;
  std::size_t line_start_idx = 0;
  std::size_t line_num = 0;
  // The highest line the line table knew in this file when it was cached, 0 if none. The file can
  // be longer, so this only steers which lines are recorded.
  std::size_t total_lines = 0;
  // Describes the line scanned last: true if it ran to the end of the data without a newline. It
  // tells about the file only after the last line was scanned.
  bool missing_trailing_newline = true;
  std::vector<line_info> line_record;
};

fcache *fcache_tab = nullptr;

expanded_location expand_location_1(source_location loc, bool expansion_point_p) {
  void *block = nullptr;
  // An ad-hoc location wraps a plain one with a range and a data pointer. The pointer is taken
  // first, since the next step replaces the location it is looked up by.
  if (IS_ADHOC_LOC(loc)) {
    block = get_data_from_adhoc_loc(line_table, loc);
    loc = get_location_from_adhoc_loc(line_table, loc);
  }
  expanded_location xloc{};
  if (loc >= RESERVED_LOCATION_COUNT) {
    const line_map_ordinary *map = nullptr;
    if (!expansion_point_p) {
      const line_map *lmap = nullptr;
      loc = linemap_unwind_to_first_non_reserved_loc(line_table, loc, &lmap);
      loc = linemap_resolve_location(line_table, loc, LRK_SPELLING_LOCATION, &map);
    } else {
      loc = linemap_resolve_location(line_table, loc, LRK_MACRO_EXPANSION_POINT, &map);
    }
    xloc = linemap_expand_location(line_table, map, loc);
  }
  xloc.data = block;
  // Tests the resolved location, so a token that resolves to the built-in location gets the
  // built-in name too. For the unknown location the file stays null.
  if (loc <= BUILTINS_LOCATION)
    xloc.file = loc == UNKNOWN_LOCATION ? nullptr : ruz_gettext("<built-in>");
  return xloc;
}

std::size_t total_lines_num(const char *file_path) {
  source_location l = 0;
  if (linemap_get_file_highest_location(line_table, file_path, &l)) {
    ruz_assert(l >= RESERVED_LOCATION_COUNT);
    expanded_location xloc = expand_location(l);
    return std::size_t(xloc.line);
  }
  return 0;
}

fcache *lookup_file_in_cache_tab(const char *file_path) {
  if (file_path == nullptr)
    return nullptr;
  if (fcache_tab == nullptr)
    fcache_tab = new fcache[fcache_tab_size];
  fcache *r = nullptr;
  for (unsigned i = 0; i < fcache_tab_size; ++i) {
    fcache *c = &fcache_tab[i];
    if (c->file_path != nullptr && std::strcmp(c->file_path, file_path) == 0) {
      ++c->use_count;
      r = c;
    }
  }
  if (r != nullptr)
    ++r->use_count;
  return r;
}

// The entry to reuse: the least used one, preferring an empty one; the
// highest use count seen is stored for the newcomer.
fcache *evicted_cache_tab_entry(unsigned *highest_use_count) {
  if (fcache_tab == nullptr)
    fcache_tab = new fcache[fcache_tab_size];
  fcache *to_evict = &fcache_tab[0];
  unsigned huc = to_evict->use_count;
  for (unsigned i = 1; i < fcache_tab_size; ++i) {
    fcache *c = &fcache_tab[i];
    bool c_is_empty = c->file_path == nullptr;
    // An empty entry wins over a used one whatever the counts. The loop can stop at it, as no
    // better choice remains.
    if (c->use_count < to_evict->use_count || (to_evict->file_path != nullptr && c_is_empty))
      to_evict = c;
    if (huc < c->use_count)
      huc = c->use_count;
    if (c_is_empty)
      break;
  }
  *highest_use_count = huc;
  return to_evict;
}

fcache *add_file_to_cache_tab(const char *file_path) {
  // Opened before an entry is chosen, so a file that cannot be opened evicts nothing. The failure
  // is not remembered, and the next request tries again.
  FILE *fp = std::fopen(file_path, "r");
  if (fp == nullptr)
    return nullptr;
  unsigned highest_use_count = 0;
  fcache *r = evicted_cache_tab_entry(&highest_use_count);
  r->file_path = file_path;
  if (r->fp != nullptr)
    std::fclose(r->fp);
  r->fp = fp;
  r->nb_read = 0;
  r->line_start_idx = 0;
  r->line_num = 0;
  r->line_record.clear();
  // Starts above the highest count seen, so the newcomer is not at once the least used: after
  // counts 4 and 9 it begins at 10.
  r->use_count = ++highest_use_count;
  r->total_lines = total_lines_num(file_path);
  r->missing_trailing_newline = true;
  return r;
}

bool needs_read(const fcache *c) {
  // fread gives less than asked only at the end of the file or on an error, so a partly filled
  // buffer already holds the rest of the file and needs no read. The first test also keeps nb_read
  // - 1 from wrapping around.
  return c->nb_read == 0 || c->nb_read == c->size || c->line_start_idx >= c->nb_read - 1;
}

void maybe_grow(fcache *c) {
  if (c->nb_read < c->size)
    return;
  std::size_t size = c->size == 0 ? fcache_buffer_size : c->size * 2;
  c->data = static_cast<char *>(xrealloc(c->data, size));
  c->size = size;
}

bool read_data(fcache *c) {
  if (c->fp == nullptr || std::feof(c->fp) || std::ferror(c->fp))
    return false;
  maybe_grow(c);
  std::size_t to_read = c->size - c->nb_read;
  std::size_t nb_read = std::fread(c->data + c->nb_read, 1, to_read, c->fp);
  if (std::ferror(c->fp))
    return false;
  c->nb_read += nb_read;
  return nb_read != 0;
}

bool maybe_read_data(fcache *c) {
  if (!needs_read(c))
    return false;
  return read_data(c);
}

const char *find_end_of_line(const char *s, std::size_t len) {
  return static_cast<const char *>(std::memchr(s, '\n', len));
}

// Gives the next line as an offset and a length and steps past it. An offset, because reading on
// may move the buffer. False at the end of the file or on a read error, with the position
// unchanged.
bool get_next_line(fcache *c, std::size_t *line_start_out, std::size_t *line_len) {
  if (c->data == nullptr || c->nb_read == 0 || c->nb_read <= c->line_start_idx)
    maybe_read_data(c);
  if (c->data == nullptr || c->nb_read <= c->line_start_idx)
    return false;

  std::size_t remaining = c->nb_read - c->line_start_idx;
  const char *line_end = find_end_of_line(c->data + c->line_start_idx, remaining);
  std::size_t line_end_idx;
  std::size_t next_line_start_idx;
  if (line_end == nullptr) {
    bool found = false;
    while (maybe_read_data(c)) {
      remaining = c->nb_read - c->line_start_idx;
      line_end = find_end_of_line(c->data + c->line_start_idx, remaining);
      if (line_end != nullptr) {
        found = true;
        break;
      }
    }
    if (!found) {
      // The whole rest of the file is one line without a newline.
      line_end_idx = c->nb_read;
      next_line_start_idx = c->nb_read;
      c->missing_trailing_newline = true;
    } else {
      line_end_idx = std::size_t(line_end - c->data);
      next_line_start_idx = line_end_idx + 1;
      c->missing_trailing_newline = false;
    }
  } else {
    line_end_idx = std::size_t(line_end - c->data);
    next_line_start_idx = line_end_idx + 1;
    c->missing_trailing_newline = false;
  }
  if (c->fp != nullptr && std::ferror(c->fp))
    return false;

  std::size_t start = c->line_start_idx;
  *line_start_out = start;
  *line_len = line_end_idx - start;
  ++c->line_num;

  if (c->line_num <= c->total_lines && c->line_record.size() < fcache_line_record_size) {
    bool record = false;
    if (c->total_lines <= fcache_line_record_size)
      record = c->line_record.size() < c->line_num;
    else
      record = c->line_record.empty() || c->line_num * fcache_line_record_size / c->total_lines >= c->line_record.size();
    if (record)
      c->line_record.push_back(line_info{c->line_num, start, line_end_idx});
  }

  c->line_start_idx = next_line_start_idx;
  return true;
}

bool goto_next_line(fcache *c) {
  std::size_t start, len;
  return get_next_line(c, &start, &len);
}

// Gives a line by its number, counted from 1. A later line than the last one read is reached by
// scanning on; an earlier one by its record or by going back and scanning.
bool read_line_num(fcache *c, std::size_t line_num, const char **line, std::size_t *line_len) {
  ruz_assert(line_num > 0);
  if (line_num <= c->line_num) {
    if (c->line_record.empty()) {
      c->line_start_idx = 0;
      c->line_num = 0;
    } else {
      const line_info *i = nullptr;
      std::size_t n;
      if (c->total_lines <= fcache_line_record_size)
        n = line_num <= c->total_lines ? line_num - 1 : c->line_record.size() - 1;
      else
        n = line_num <= c->total_lines ? line_num * fcache_line_record_size / c->total_lines
                                       : c->line_record.size() - 1;
      if (n < c->line_record.size())
        i = &c->line_record[n];
      if (i != nullptr) {
        ruz_assert(i->line_num <= line_num);
        if (i->line_num == line_num) {
          *line = c->data + i->start_pos;
          *line_len = i->end_pos - i->start_pos;
          return true;
        }
        // Back to the beginning of the recorded line, with the line number one less, so that the
        // next scan returns the recorded line itself.
        c->line_start_idx = i->start_pos;
        c->line_num = i->line_num - 1;
      } else {
        // No record at this index: scan again from the top of the buffer. The bytes are already in
        // memory, so the file is not read again for them.
        c->line_start_idx = 0;
        c->line_num = 0;
      }
    }
  }
  while (c->line_num < line_num - 1)
    if (!goto_next_line(c))
      return false;
  std::size_t start;
  if (!get_next_line(c, &start, line_len))
    return false;
  *line = c->data + start;
  return true;
}

} // namespace

// For a location inside a macro expansion this is the place where the macro was used; the
// spelling-point variant gives where the token was written.
expanded_location expand_location(source_location loc) {
  return expand_location_1(loc, true);
}

expanded_location expand_location_to_spelling_point(source_location loc) {
  return expand_location_1(loc, false);
}

namespace {
// The line maps reach the spelling-point expansion of the current line table
// through their client hook.
const bool Client_Expander_Installed = [] {
  linemap_client_expand_hook = &expand_location_to_spelling_point;
  return true;
}();
}  // namespace

source_location expansion_point_location(source_location location) {
  return linemap_resolve_location(line_table, location, LRK_MACRO_EXPANSION_POINT, nullptr);
}

source_location expansion_point_location_if_in_system_header(source_location location) {
  if (in_system_header_at(location))
    location = linemap_resolve_location(line_table, location, LRK_MACRO_EXPANSION_POINT, nullptr);
  return location;
}

bool is_location_from_builtin_token(source_location loc) {
  const line_map_ordinary *map = nullptr;
  loc = linemap_resolve_location(line_table, loc, LRK_SPELLING_LOCATION, &map);
  return loc == BUILTINS_LOCATION;
}

// The caret loses its own range and gets a new one, from the first place of start's range to the
// last of finish's. Given whole tokens at columns 3 to 5 and 9 to 12, the range is 3 to 12.
source_location make_location(source_location caret, source_location start, source_location finish) {
  source_location pure_loc = get_pure_location(line_table, caret);
  source_range src_range;
  src_range.m_start = get_range_from_loc(line_table, start).m_start;
  src_range.m_finish = get_range_from_loc(line_table, finish).m_finish;
  return get_combined_adhoc_loc(line_table, pure_loc, src_range, nullptr);
}

// Null for a line number below 1, a file that cannot be opened or a line past the end. The text
// has no terminator, so the size is needed to use it, and it points into the cache: a later read
// can move or replace it, so use or copy it first.
const char *location_get_source_line(const char *file_path, int line, int *line_size) {
  if (line <= 0)
    return nullptr;
  fcache *c = lookup_file_in_cache_tab(file_path);
  if (c == nullptr)
    c = add_file_to_cache_tab(file_path);
  if (c == nullptr)
    return nullptr;
  const char *buffer = nullptr;
  std::size_t len = 0;
  if (!read_line_num(c, std::size_t(line), &buffer, &len))
    return nullptr;
  if (line_size != nullptr)
    *line_size = int(len);
  return buffer;
}

// Does no reading of lines; it repeats what the last scan found, so the caller must have reached
// the last line. False if the file cannot be opened.
bool location_missing_trailing_newline(const char *file_path) {
  fcache *c = lookup_file_in_cache_tab(file_path);
  if (c == nullptr)
    c = add_file_to_cache_tab(file_path);
  if (c == nullptr)
    return false;
  return c->missing_trailing_newline;
}

// Makes the next request for this file open it again, so that changed contents are seen. The
// entry's buffer stays allocated for the next file.
void diagnostics_file_cache_forcibly_evict_file(const char *file_path) {
  ruz_assert(file_path != nullptr);
  fcache *r = lookup_file_in_cache_tab(file_path);
  if (r == nullptr)
    return;
  r->file_path = nullptr;
  if (r->fp != nullptr)
    std::fclose(r->fp);
  r->fp = nullptr;
  r->nb_read = 0;
  r->line_start_idx = 0;
  r->line_num = 0;
  r->line_record.clear();
  r->use_count = 0;
  r->total_lines = 0;
  r->missing_trailing_newline = true;
}

void diagnostic_file_cache_fini() {
  if (fcache_tab == nullptr)
    return;
  for (unsigned i = 0; i < fcache_tab_size; ++i) {
    fcache *c = &fcache_tab[i];
    if (c->fp != nullptr)
      std::fclose(c->fp);
    std::free(c->data);
  }
  delete[] fcache_tab;
  fcache_tab = nullptr;
}

// Copies the locations. string_concat_db frees the array, as well as the object, when it drops an
// entry.
string_concat::string_concat(int num, source_location *locs) : m_num(num) {
  m_locs = static_cast<source_location *>(xmalloc(sizeof(source_location) * std::size_t(num)));
  for (int i = 0; i < num; i++)
    m_locs[i] = locs[i];
}

struct string_concat_db::impl {
  std::unordered_map<source_location, string_concat *> map;
};

string_concat_db::string_concat_db() : m_impl(new impl) {
  m_impl->map.reserve(64);
}

string_concat_db::~string_concat_db() {
  for (auto &entry : m_impl->map) {
    std::free(entry.second->m_locs);
    delete entry.second;
  }
  delete m_impl;
}

// Recording and lookup both pass through here, so different locations of the same first literal
// lead to one key as long as they resolve to the same start.
source_location string_concat_db::get_key_loc(source_location loc) {
  loc = linemap_resolve_location(line_table, loc, LRK_SPELLING_LOCATION, nullptr);
  return get_range_from_loc(line_table, loc).m_start;
}

void string_concat_db::record_string_concatenation(int num, source_location *locs) {
  ruz_assert(num > 1);
  ruz_assert(locs != nullptr);
  source_location key_loc = get_key_loc(locs[0]);
  string_concat *concat = new string_concat(num, locs);
  auto [it, inserted] = m_impl->map.emplace(key_loc, concat);
  // A second concatenation with the same key replaces the first, whose memory is released, since
  // emplace leaves the old entry in place.
  if (!inserted) {
    std::free(it->second->m_locs);
    delete it->second;
    it->second = concat;
  }
}

// On success the array stays owned by this object and lasts until the key is recorded again or the
// object is destroyed. On failure the outputs are not written, which get_substring_ranges_for_loc
// relies on.
bool string_concat_db::get_string_concatenation(source_location loc, int *out_num, source_location **out_locs) {
  ruz_assert(out_num != nullptr);
  ruz_assert(out_locs != nullptr);
  source_location key_loc = get_key_loc(loc);
  auto it = m_impl->map.find(key_loc);
  if (it == m_impl->map.end())
    return false;
  *out_num = it->second->m_num;
  *out_locs = it->second->m_locs;
  return true;
}

namespace {

// The source range of each byte of the interpreted string literal at
// STRLOC (the pieces of a concatenation from CONCATS), found by reading
// the literals again from their source lines. Gives none on success, else
// the reason the ranges cannot be had.
const char *get_substring_ranges_for_loc(cpp_reader *pfile, string_concat_db *concats, source_location strloc,
                                         cpp_ttype type, cpp_substring_ranges &ranges) {
  ruz_assert(pfile != nullptr);
  if (strloc == UNKNOWN_LOCATION || line_table == nullptr)
    return "unknown location";
  // Without full tracking the location may be that of an expansion point
  // rather than of the literal itself.
  if (cpp_get_options(pfile)->track_macro_expansion != 2)
    return "track_macro_expansion != 2";
  // Line directives may point at lines that no longer hold the literals.
  if (line_table->seen_line_directive)
    return "seen line directive";

  int num_locs = 1;
  source_location *strlocs = &strloc;
  // The result can be ignored: for a string that is no concatenation the defaults above remain,
  // one piece at strloc.
  if (concats != nullptr)
    concats->get_string_concatenation(strloc, &num_locs, &strlocs);

  // Owns the copied texts, so that the early returns below free them.
  struct texts {
    std::vector<cpp_string> strs;
    ~texts() {
      for (cpp_string &s : strs)
        std::free(const_cast<unsigned char *>(s.text));
    }
  } pieces;
  std::vector<cpp_string_location_reader> loc_readers;
  pieces.strs.reserve(std::size_t(num_locs));
  loc_readers.reserve(std::size_t(num_locs));
  for (int i = 0; i < num_locs; i++) {
    source_range src_range = get_range_from_loc(line_table, strlocs[i]);
    if (src_range.m_start >= LINEMAPS_MACRO_LOWEST_LOCATION(line_table))
      return "macro expansion";
    if (src_range.m_start >= LINE_MAP_MAX_LOCATION_WITH_COLS)
      return "range starts after LINE_MAP_MAX_LOCATION_WITH_COLS";
    if (src_range.m_finish >= LINE_MAP_MAX_LOCATION_WITH_COLS)
      return "range ends after LINE_MAP_MAX_LOCATION_WITH_COLS";

    expanded_location start = expand_location_to_spelling_point(src_range.m_start);
    expanded_location finish = expand_location_to_spelling_point(src_range.m_finish);
    if (start.file != finish.file)
      return "range endpoints are in different files";
    if (start.line != finish.line)
      return "range endpoints are on different lines";
    if (start.column > finish.column)
      return "range endpoints are reversed";

    int line_width = 0;
    const char *line = location_get_source_line(start.file, start.line, &line_width);
    if (line == nullptr)
      return "unable to read source line";
    // The literal with its quotes and prefix; a location without a column
    // cannot name it.
    int literal_length = finish.column - start.column + 1;
    if (start.column < 1 || line_width < start.column - 1 + literal_length)
      return "line is not wide enough";
    const char *literal = line + start.column - 1;

    // A copy: the cached line may be replaced while the pieces are read.
    cpp_string from;
    from.len = (unsigned int)literal_length;
    unsigned char *text = static_cast<unsigned char *>(xmalloc(std::size_t(literal_length)));
    std::memcpy(text, literal, std::size_t(literal_length));
    from.text = text;
    pieces.strs.push_back(from);

    // A long line may have started a new map inside the token: read its
    // columns in the map of the token's end.
    const line_map_ordinary *final_ord_map = nullptr;
    linemap_resolve_location(line_table, src_range.m_finish, LRK_MACRO_EXPANSION_POINT, &final_ord_map);
    source_location start_loc = linemap_position_for_line_and_column(line_table, final_ord_map,
                                                                     (linenum_type)start.line,
                                                                     (unsigned int)start.column);
    loc_readers.emplace_back(start_loc, line_table);
  }

  return cpp_interpret_string_ranges(pfile, pieces.strs.data(), loc_readers.data(), std::size_t(num_locs),
                                     &ranges, type);
}

}  // namespace

// Gives null on success and otherwise the reason, in which case out_loc is not written. The
// indexes count bytes of the interpreted string, not columns. The new range runs to the finish of
// the end byte's range, so an escape sequence of several columns is covered whole.
const char *get_source_location_for_substring(cpp_reader *pfile, string_concat_db *concats,
                                              source_location strloc, cpp_ttype type, int caret_idx,
                                              int start_idx, int end_idx, source_location *out_loc) {
  ruz_assert(out_loc != nullptr);

  cpp_substring_ranges ranges;
  const char *err = get_substring_ranges_for_loc(pfile, concats, strloc, type, ranges);
  if (err != nullptr)
    return err;

  if (caret_idx < 0 || caret_idx >= ranges.get_num_ranges())
    return "caret_idx out of range";
  if (start_idx < 0 || start_idx >= ranges.get_num_ranges())
    return "start_idx out of range";
  if (end_idx < 0 || end_idx >= ranges.get_num_ranges())
    return "end_idx out of range";

  *out_loc = make_location(ranges.get_range(caret_idx).m_start, ranges.get_range(start_idx).m_start,
                           ranges.get_range(end_idx).m_finish);
  return nullptr;
}

namespace {

// Thresholds here and in scale_label must agree, or number and unit would not match. 10239 prints
// as it is, 10240 as 10k, and 10 * 1024 * 1024 as 10M.
long scale_value(long x) {
  if (x < 10 * 1024)
    return x;
  if (x < 10 * 1024 * 1024)
    return x / 1024;
  return x / (1024 * 1024);
}

char scale_label(long x) {
  if (x < 10 * 1024)
    return ' ';
  if (x < 10 * 1024 * 1024)
    return 'k';
  return 'M';
}

void stat_line(const char *label, long value) {
  std::fprintf(stderr, "%-37s%5ld%c\n", label, scale_value(value), scale_label(value));
}

} // namespace

void dump_line_table_statistics() {
  if (line_table == nullptr)
    return;
  linemap_stats s{};
  linemap_get_statistics(line_table, &s);
  long total_allocated = s.ordinary_maps_allocated_size + s.macro_maps_allocated_size + s.macro_maps_locations_size;
  long total_used = s.ordinary_maps_used_size + s.macro_maps_used_size + s.macro_maps_locations_size;

  std::fprintf(stderr, "%-47s%5ld\n", "Number of expanded macros:", s.num_expanded_macros);
  // Avoids a division by zero when no macro was expanded. The average is cut to a whole number: 7
  // tokens in 2 macros print 3.
  if (s.num_expanded_macros != 0)
    std::fprintf(stderr, "%-47s%5ld\n", "Average number of tokens per macro expansion:",
                 s.num_macro_tokens / s.num_expanded_macros);
  std::fprintf(stderr, "\nLine Table allocations during the compilation process\n");
  stat_line("Number of ordinary maps used:", s.num_ordinary_maps_used);
  stat_line("Ordinary map used size:", s.ordinary_maps_used_size);
  stat_line("Number of ordinary maps allocated:", s.num_ordinary_maps_allocated);
  stat_line("Ordinary maps allocated size:", s.ordinary_maps_allocated_size);
  stat_line("Number of macro maps used:", s.num_macro_maps_used);
  stat_line("Macro maps used size:", s.macro_maps_used_size);
  stat_line("Macro maps locations size:", s.macro_maps_locations_size);
  stat_line("Macro maps size:", s.macro_maps_used_size + s.macro_maps_locations_size);
  stat_line("Duplicated maps locations size:", s.duplicated_macro_maps_locations_size);
  stat_line("Total allocated maps size:", total_allocated);
  stat_line("Total used maps size:", total_used);
  stat_line("Ad-hoc table size:", s.adhoc_table_size);
  std::fprintf(stderr, "%-37s%5ld\n", "Ad-hoc table entries used:", s.adhoc_table_entries_used);
  std::fprintf(stderr, "optimized_ranges: %i\n", int(line_table->num_optimized_ranges));
  std::fprintf(stderr, "unoptimized_ranges: %i\n", int(line_table->num_unoptimized_ranges));
  std::fprintf(stderr, "\n");
}

namespace {

void dump_labelled_location_range(FILE *stream, const char *name, source_location start,
                                  source_location end) {
  std::fprintf(stream, "%s\n", name);
  std::fprintf(stream, "  source_location interval: %u <= loc < %u\n", start, end);
  std::fprintf(stream, "\n");
}

// One row of digits under a dumped source line: the given digit of the
// location of each column.
void write_digit_row(FILE *stream, int indent, const line_map_ordinary *map, source_location loc,
                     int max_col, int divisor) {
  std::fprintf(stream, "%*c", indent, ' ');
  std::fprintf(stream, "|");
  for (int column = 1; column < max_col; column++) {
    // Columns are 1 << m_range_bits locations apart. With loc 96 and 5 range bits, column 2 is at
    // 96 + 64 = 160, and the divisor 10 picks 160 / 10 % 10 = 6.
    source_location column_loc = loc + (source_location(column) << map->m_range_bits);
    std::fprintf(stream, "%c", char('0' + (column_loc / unsigned(divisor)) % 10));
  }
  std::fprintf(stream, "\n");
}

void inform_token(source_location loc, const char *msg, unsigned a, unsigned b) {
  inform(loc, msg, a, b);
}

} // namespace

void dump_location_info(FILE *stream) {
  dump_labelled_location_range(stream, "RESERVED LOCATIONS", 0, RESERVED_LOCATION_COUNT);
  if (line_table == nullptr)
    return;

  for (unsigned idx = 0; idx < LINEMAPS_ORDINARY_USED(line_table); idx++) {
    // A map ends where the next one starts; the last one ends at the highest location given out.
    source_location end_location = line_table->highest_location;
    if (idx + 1 < LINEMAPS_ORDINARY_USED(line_table))
      end_location = LINEMAPS_ORDINARY_MAP_AT(line_table, int(idx + 1))->start_location;
    const line_map_ordinary *map = LINEMAPS_ORDINARY_MAP_AT(line_table, int(idx));
    std::fprintf(stream, "ORDINARY MAP: %i\n", int(idx));
    dump_labelled_location_range(stream, "", map->start_location, end_location);
    std::fprintf(stream, "  file: %s\n", map->to_file);
    std::fprintf(stream, "  starting at line: %i\n", int(map->to_line));
    std::fprintf(stream, "  column and range bits: %i\n", int(map->m_column_and_range_bits));
    std::fprintf(stream, "  column bits: %i\n", int(map->m_column_and_range_bits - map->m_range_bits));
    std::fprintf(stream, "  range bits: %i\n", int(map->m_range_bits));

    for (source_location loc = map->start_location; loc < end_location; loc += (1U << map->m_range_bits)) {
      expanded_location exploc = linemap_expand_location(line_table, map, loc);
      // Column 0 is the start of a line, so a line is printed once and not for each of its
      // columns.
      if (exploc.column == 0) {
        int line_size;
        const char *line_text = location_get_source_line(exploc.file, exploc.line, &line_size);
        if (line_text == nullptr)
          break;
        std::fprintf(stream, "%s:%3i|loc:%5i|%.*s\n", exploc.file, exploc.line, int(loc), line_size, line_text);
        // The highest column the map can encode, cut to the text. With 7 column bits that is 127;
        // for a line of 40 characters max_col becomes 41, and the rows cover columns 1 to 40.
        int max_col = (1 << (map->m_column_and_range_bits - map->m_range_bits)) - 1;
        if (max_col > line_size)
          max_col = line_size + 1;
        // The width printed before the last bar: a colon, 3 for the line, a bar, 4 for the loc
        // label and 5 for the location make 14, so the digits stand under the text while the
        // numbers fit those widths.
        int indent = 14 + int(std::strlen(exploc.file));
        if (end_location > 999)
          write_digit_row(stream, indent, map, loc, max_col, 1000);
        if (end_location > 99)
          write_digit_row(stream, indent, map, loc, max_col, 100);
        write_digit_row(stream, indent, map, loc, max_col, 10);
        write_digit_row(stream, indent, map, loc, max_col, 1);
      }
    }
    std::fprintf(stream, "\n");
  }

  dump_labelled_location_range(stream, "UNALLOCATED LOCATIONS", line_table->highest_location,
                               LINEMAPS_MACRO_LOWEST_LOCATION(line_table));

  // Macro maps grow downward: index 0 holds the highest locations.
  for (unsigned idx = 0; idx < LINEMAPS_MACRO_USED(line_table); idx++) {
    source_location end_location = MAX_SOURCE_LOCATION + 1;
    if (idx > 0)
      end_location = LINEMAPS_MACRO_MAP_AT(line_table, int(idx - 1))->start_location;
    const line_map_macro *map = LINEMAPS_MACRO_MAP_AT(line_table, int(idx));
    std::fprintf(stream, "MACRO %i: %s (%u tokens)\n", int(idx), linemap_map_get_macro_name(map), map->n_tokens);
    dump_labelled_location_range(stream, "", map->start_location, end_location);
    inform(map->expansion, "expansion point is location %i", int(map->expansion));
    std::fprintf(stream, "  map->start_location: %u\n", map->start_location);
    std::fprintf(stream, "  macro_locations:\n");
    for (unsigned j = 0; j < map->n_tokens; j++) {
      source_location x = map->macro_locations[2 * j];
      source_location y = map->macro_locations[2 * j + 1];
      std::fprintf(stream, "    %u: %u, %u\n", j, x, y);
      if (x == y) {
        // A value below the map's start lies outside it and can be reported as a place; otherwise
        // it stands for a token by its distance, so 5003 in a map starting at 5000 is token 3.
        if (x < map->start_location)
          inform_token(x, "token %u has x-location == y-location == %u", j, x);
        else
          std::fprintf(stream, "x-location == y-location == %u encodes token # %u\n", x,
                       x - map->start_location);
      } else {
        inform_token(x, "token %u has x-location == %u", j, x);
        inform_token(x, "token %u has y-location == %u", j, y);
      }
    }
    std::fprintf(stream, "\n");
  }

  dump_labelled_location_range(stream, "MAX_SOURCE_LOCATION", MAX_SOURCE_LOCATION, MAX_SOURCE_LOCATION + 1);
  dump_labelled_location_range(stream, "AD-HOC LOCATIONS", MAX_SOURCE_LOCATION + 1, 0xFFFFFFFFU);
}
