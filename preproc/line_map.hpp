#pragma once
// Source locations and the line table that decodes them.
//
// A source location is one unsigned 32-bit number. 0 is "no position", 1 is
// "built-in"; ordinary locations are handed out upward from 2 by ordinary
// maps, macro locations downward from MAX_SOURCE_LOCATION by macro maps, and
// locations with bit 31 set index the ad-hoc table (a location together with
// a source range and a client data pointer).

#include <cstdint>
#include <cstdio>
#include <cstddef>

#include "util/internal_check.hpp"

typedef std::uint32_t source_location;
typedef source_location location_t;
typedef unsigned int linenum_type;

inline constexpr source_location UNKNOWN_LOCATION = 0;
inline constexpr source_location BUILTINS_LOCATION = 1;
inline constexpr source_location RESERVED_LOCATION_COUNT = 2;
inline constexpr source_location MAX_SOURCE_LOCATION = 0x7FFFFFFF;

inline constexpr source_location LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES = 0x50000000;
inline constexpr source_location LINE_MAP_MAX_LOCATION_WITH_COLS = 0x60000000;
inline constexpr source_location LINE_MAP_MAX_SOURCE_LOCATION = 0x70000000;
inline constexpr unsigned LINE_MAP_MAX_COLUMN_NUMBER = 1U << 12;

inline bool IS_ADHOC_LOC(source_location loc) { return (loc & 0x80000000U) != 0; }

// Why a map was started.
enum lc_reason : unsigned char {
  LC_ENTER = 0,
  LC_LEAVE,
  LC_RENAME,
  LC_RENAME_VERBATIM,
  LC_ENTER_MACRO
};

// Which point of a macro expansion a location resolves to.
enum location_resolution_kind {
  LRK_MACRO_EXPANSION_POINT = 0,
  LRK_SPELLING_LOCATION,
  LRK_MACRO_DEFINITION_LOCATION
};

struct line_maps;

// A range of source: start and finish, both inclusive.
struct source_range {
  source_location m_start;
  source_location m_finish;

  static source_range from_location(source_location loc) {
    source_range r;
    r.m_start = loc;
    r.m_finish = loc;
    return r;
  }
  static source_range from_locations(source_location start, source_location finish) {
    source_range r;
    r.m_start = start;
    r.m_finish = finish;
    return r;
  }
  // Whether the range touches the line of the file (the file compared by
  // pointer identity, as the expansion hands it out).
  bool intersects_line_p(const char *file, int line) const;
};

struct expanded_location {
  const char *file;
  int line;
  int column;
  void *data;
  bool sysp;
};

// The expansion of a location at its spelling point, which only the client
// of the line maps can give (it knows the line table in use): the
// diagnostics install it at start-up. Without a client every field is
// empty.
using linemap_client_expander = expanded_location (*)(source_location loc);
inline linemap_client_expander linemap_client_expand_hook = nullptr;
inline expanded_location linemap_client_expand_location_to_spelling_point(source_location loc) {
  return linemap_client_expand_hook ? linemap_client_expand_hook(loc) : expanded_location{};
}

// Identifier node of the preprocessor (preproc/cpplib.hpp); the line maps
// use only its name.
struct cpp_hashnode;

struct line_map {
  source_location start_location;
  lc_reason reason;
};

struct line_map_ordinary : line_map {
  const char *to_file;
  linenum_type to_line;
  int included_from;
  unsigned char sysp;
  unsigned int m_column_and_range_bits : 8;
  unsigned int m_range_bits : 8;
};

struct line_map_macro : line_map {
  cpp_hashnode *macro;
  unsigned int n_tokens;
  source_location *macro_locations;
  source_location expansion;
};

struct maps_info_ordinary {
  line_map_ordinary *maps;
  unsigned int allocated;
  unsigned int used;
  unsigned int cache;
};

struct maps_info_macro {
  line_map_macro *maps;
  unsigned int allocated;
  unsigned int used;
  unsigned int cache;
};

struct location_adhoc_data {
  source_location locus;
  source_range src_range;
  void *data;
};

// One slot of the ad-hoc index: the key of an entry held inline, and the
// entry's position in `data` plus one (0 for an empty slot), with
// ADHOC_SLOT_HAS_DATA set when the entry carries client data, which is then
// compared through the entry itself.
struct location_adhoc_slot {
  source_location locus;
  source_location start;
  source_location finish;
  unsigned entry;
};

constexpr unsigned ADHOC_SLOT_HAS_DATA = 0x80000000U;
constexpr unsigned ADHOC_SLOTS_PER_BUCKET = 4;

// Index of the ad-hoc table: open addressing over buckets of four slots,
// each bucket one cache line, so that a look-up reads one line unless the
// bucket of its hash is full. Kept at most half full.
struct location_adhoc_index {
  void *block;                 // the allocation that holds the buckets
  location_adhoc_slot *slots;  // bucket b is slots[4b .. 4b+3], aligned
  unsigned mask;               // bucket count - 1
  unsigned used;
};

struct location_adhoc_data_map {
  location_adhoc_index *htab;  // owned by the table
  source_location curr_loc;
  source_location allocated;
  location_adhoc_data *data;
};

typedef void *(*line_map_realloc)(void *, std::size_t);
typedef std::size_t (*line_map_round_alloc_size_func)(std::size_t);

struct line_maps {
  line_maps() = default;
  line_maps(const line_maps &) = delete;
  line_maps &operator=(const line_maps &) = delete;
  // Frees the maps, their location arrays and the ad-hoc table, unless
  // they came from the client's own allocator.
  ~line_maps();

  maps_info_ordinary info_ordinary;
  maps_info_macro info_macro;
  unsigned int depth;
  bool trace_includes;
  source_location highest_location;
  source_location highest_line;
  unsigned int max_column_hint;
  line_map_realloc reallocator;
  line_map_round_alloc_size_func round_alloc_size;
  ::location_adhoc_data_map location_adhoc_data_map;
  source_location builtin_location;
  bool seen_line_directive;
  unsigned int default_range_bits;
  unsigned int num_optimized_ranges;
  unsigned int num_unoptimized_ranges;
};

struct linemap_stats {
  long num_ordinary_maps_allocated;
  long num_ordinary_maps_used;
  long ordinary_maps_allocated_size;
  long ordinary_maps_used_size;
  long num_expanded_macros;
  long num_macro_tokens;
  long num_macro_maps_used;
  long macro_maps_allocated_size;
  long macro_maps_used_size;
  long macro_maps_locations_size;
  long duplicated_macro_maps_locations_size;
  long adhoc_table_size;
  long adhoc_table_entries_used;
};

// Counters kept by macro expansion, reported by the statistics.
inline long num_expanded_macros_counter = 0;
inline long num_macro_tokens_counter = 0;

// Accessors of maps.
inline bool MAP_ORDINARY_P(const line_map *map) { return map->reason != LC_ENTER_MACRO; }
inline source_location MAP_START_LOCATION(const line_map *map) { return map->start_location; }
inline linenum_type ORDINARY_MAP_STARTING_LINE_NUMBER(const line_map_ordinary *m) { return m->to_line; }
inline const char *ORDINARY_MAP_FILE_NAME(const line_map_ordinary *m) { return m->to_file; }
inline bool ORDINARY_MAP_IN_SYSTEM_HEADER_P(const line_map_ordinary *m) { return m->sysp != 0; }
inline bool MAIN_FILE_P(const line_map_ordinary *m) { return m->included_from < 0; }
inline unsigned LINEMAPS_ORDINARY_USED(const line_maps *s) { return s->info_ordinary.used; }
inline unsigned LINEMAPS_MACRO_USED(const line_maps *s) { return s->info_macro.used; }
inline line_map_ordinary *LINEMAPS_LAST_ORDINARY_MAP(const line_maps *set) {
  ruz_assert(set->info_ordinary.used > 0);
  return &set->info_ordinary.maps[set->info_ordinary.used - 1];
}
line_map_ordinary *LINEMAPS_ORDINARY_MAP_AT(const line_maps *set, int index);
line_map_macro *LINEMAPS_MACRO_MAP_AT(const line_maps *set, int index);
// The lowest macro location in use (MAX_SOURCE_LOCATION without macro maps).
inline source_location LINEMAPS_MACRO_LOWEST_LOCATION(const line_maps *set) {
  if (set == nullptr || set->info_macro.used == 0)
    return MAX_SOURCE_LOCATION;
  return set->info_macro.maps[set->info_macro.used - 1].start_location;
}
// The map that included the given one, or none for the main file.
const line_map_ordinary *INCLUDED_FROM(const line_maps *set, const line_map_ordinary *map);

inline linenum_type SOURCE_LINE(const line_map_ordinary *ord_map, source_location loc) {
  return ((loc - ord_map->start_location) >> ord_map->m_column_and_range_bits) + ord_map->to_line;
}
inline linenum_type SOURCE_COLUMN(const line_map_ordinary *ord_map, source_location loc) {
  return ((loc - ord_map->start_location) & ((1U << ord_map->m_column_and_range_bits) - 1))
         >> ord_map->m_range_bits;
}
// Location of the start of the last line of the map.
source_location LAST_SOURCE_LINE_LOCATION(const line_map_ordinary *map);
inline linenum_type LAST_SOURCE_LINE(const line_map_ordinary *map) {
  return SOURCE_LINE(map, LAST_SOURCE_LINE_LOCATION(map));
}

// Table set-up and growth.
void linemap_init(line_maps *set, source_location builtin_location);
const line_map *linemap_add(line_maps *set, lc_reason reason, unsigned int sysp,
                            const char *to_file, linenum_type to_line);
source_location linemap_line_start(line_maps *set, linenum_type to_line, unsigned int max_column_hint);
// The lexer asks for a location at every token, so the common case, a
// column below the current line's hint, is answered inline.
source_location linemap_position_for_column_beyond_hint(line_maps *set, unsigned int to_column);
inline source_location linemap_position_for_column(line_maps *set, unsigned int to_column) {
  if (to_column >= set->max_column_hint)
    return linemap_position_for_column_beyond_hint(set, to_column);
  source_location r = set->highest_line + (to_column << LINEMAPS_LAST_ORDINARY_MAP(set)->m_range_bits);
  if (r >= set->highest_location)
    set->highest_location = r;
  return r;
}
source_location linemap_position_for_line_and_column(line_maps *set, const line_map_ordinary *map,
                                                     linenum_type line, unsigned int column);
source_location linemap_position_for_loc_and_offset(line_maps *set, source_location loc,
                                                    unsigned int column_offset);
const line_map_macro *linemap_enter_macro(line_maps *set, cpp_hashnode *macro_node,
                                          source_location expansion, unsigned int num_tokens);
source_location linemap_add_macro_token(const line_map_macro *map, unsigned int token_no,
                                        source_location orig_loc, source_location orig_parm_replacement_loc);
bool linemap_tracks_macro_expansion_locs_p(const line_maps *set);
void linemap_check_files_exited(const line_maps *set);

// Lookup and decoding.
const line_map *linemap_lookup(const line_maps *set, source_location loc);
bool linemap_macro_expansion_map_p(const line_map *map);
bool linemap_location_from_macro_expansion_p(const line_maps *set, source_location loc);
bool linemap_location_from_macro_definition_p(const line_maps *set, source_location loc);
source_location linemap_resolve_location(const line_maps *set, source_location loc,
                                         location_resolution_kind lrk, const line_map_ordinary **loc_map);
source_location linemap_unwind_toward_expansion(const line_maps *set, source_location loc,
                                                const line_map **map);
source_location linemap_unwind_to_first_non_reserved_loc(const line_maps *set, source_location loc,
                                                         const line_map **map);
source_location linemap_macro_map_loc_unwind_toward_spelling(const line_maps *set, const line_map_macro *map,
                                                             source_location location);
const char *linemap_map_get_macro_name(const line_map_macro *map);
expanded_location linemap_expand_location(const line_maps *set, const line_map *map, source_location loc);
int linemap_get_expansion_line(const line_maps *set, source_location location);
const char *linemap_get_expansion_filename(const line_maps *set, source_location location);
bool linemap_location_in_system_header_p(const line_maps *set, source_location location);
int linemap_compare_locations(const line_maps *set, source_location pre, source_location post);
inline bool linemap_location_before_p(const line_maps *set, source_location a, source_location b) {
  return linemap_compare_locations(set, a, b) >= 0;
}
bool linemap_get_file_highest_location(const line_maps *set, const char *file_name, source_location *loc);

// Ad-hoc locations and ranges.
source_location get_combined_adhoc_loc_1(line_maps *set, source_location locus, source_range src_range,
                                         void *data);
// Every token combines its location with its range; a range that starts at
// the location, in the newest map, and is short enough to be packed into
// it is answered inline, all else by the table.
inline source_location get_combined_adhoc_loc(line_maps *set, source_location locus, source_range src_range,
                                              void *data) {
  if (data == nullptr && src_range.m_start == locus && locus >= RESERVED_LOCATION_COUNT
      && locus < LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES && src_range.m_finish >= locus
      && src_range.m_finish < LINEMAPS_MACRO_LOWEST_LOCATION(set) && locus <= set->highest_location) {
    const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(set);
    source_location col_diff = (src_range.m_finish - locus) >> map->m_range_bits;
    if (locus >= map->start_location && col_diff < (1U << map->m_range_bits)) {
      set->num_optimized_ranges++;
      return locus | col_diff;
    }
  }
  return get_combined_adhoc_loc_1(set, locus, src_range, data);
}
void *get_data_from_adhoc_loc(const line_maps *set, source_location loc);
source_location get_location_from_adhoc_loc(const line_maps *set, source_location loc);
source_range get_range_from_loc(const line_maps *set, source_location loc);
bool pure_location_p(const line_maps *set, source_location loc);
source_location get_pure_location(const line_maps *set, source_location loc);
void rebuild_location_adhoc_htab(line_maps *set);

// Statistics and dumps.
void linemap_get_statistics(const line_maps *set, linemap_stats *s);
void linemap_dump(FILE *stream, const line_maps *set, unsigned ix, bool is_macro);
void line_table_dump(FILE *stream, const line_maps *set, unsigned int num_ordinary, unsigned int num_macro);
void linemap_dump_location(const line_maps *set, source_location loc, FILE *stream);
