/*
 * Encodes file, line, column and token range in compact integer locations and decodes them again.
 * Ordinary maps take locations from the bottom upwards and macro expansion maps take blocks from
 * the top downwards; highest_location parts the two, and allocation fails once they would meet.
 * What does not fit in a plain location goes to a side array, found again through a hash index and
 * named by a location with its top bit set. A set goes through linemap_init first, then
 * linemap_add opens a file, linemap_line_start opens its lines, and the lookup and resolve
 * functions walk back from a location to its map.
 */
#include "preproc/line_map.hpp"

#include <cstdlib>
#include <cstring>

#include "preproc/cpplib.hpp"
#include "util/internal_check.hpp"
#include "util/filenames.hpp"
#include "util/xmalloc.hpp"

namespace {

// Strips the top bit, which get_combined_adhoc_loc_1 sets, and leaves the position in the ad-hoc
// data array.
constexpr unsigned ADHOC_INDEX_MASK = 0x7FFFFFFF;

// The ad-hoc index.

std::uint64_t adhoc_mix(std::uint64_t x) {
  // These are the finalizer steps of MurmurHash3. Each step can be inverted, so two different
  // inputs never give the same 64-bit result; collisions come only from the later cut to a bucket
  // number.
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// The first bucket probed for an entry at LOCUS. Entries are mostly made in
// the order of their locations, token after token: the locations of one
// stretch of 128 (a line, or part of one) share a well-mixed base and spread
// over the next buckets by column, so that the entries of one line fill
// neighbouring cache lines and a new line costs about one line missed.
unsigned adhoc_bucket(source_location locus) {
  // Locus 1000 is in stretch 7 (1000 >> 7) at offset 104, so it starts 6 buckets (104 >> 4) after
  // the base of that stretch. The sum is not reduced to the table size here; the caller masks it.
  return unsigned(adhoc_mix(locus >> 7)) + ((locus & 127) >> 4);
}

// Accepts null. Only block may be passed to free, since slots points to an aligned address inside
// it.
void adhoc_index_free(location_adhoc_index *index) {
  if (index != nullptr)
    std::free(index->block);
  delete index;
}

constexpr std::size_t CACHE_LINE = 64;
// A bucket has to fill exactly one cache line, because the index is allocated and aligned in units
// of CACHE_LINE while slots are addressed in units of ADHOC_SLOTS_PER_BUCKET.
static_assert(sizeof(location_adhoc_slot) * ADHOC_SLOTS_PER_BUCKET == CACHE_LINE);

// The slot that holds the key, or else the empty slot where it would go:
// buckets are probed one after the other from the key's own.
location_adhoc_slot *adhoc_index_find(const location_adhoc_index *index, const location_adhoc_data *data,
                                      source_location locus, source_range range, const void *client) {
  // The mask works as a modulus because the bucket count is a power of two. The probe loop has no
  // other exit than a match or an empty slot, so the table must never be full; adhoc_index_reserve
  // keeps at least half of it empty.
  unsigned bucket = adhoc_bucket(locus) & index->mask;
  unsigned want_data = client != nullptr ? ADHOC_SLOT_HAS_DATA : 0;
  for (;; bucket = (bucket + 1) & index->mask) {
    location_adhoc_slot *slot = index->slots + std::size_t(bucket) * ADHOC_SLOTS_PER_BUCKET;
    for (unsigned i = 0; i < ADHOC_SLOTS_PER_BUCKET; ++i, ++slot) {
      // Entries are never removed one by one, so the first empty slot proves that the key is
      // absent further along the probe path.
      if (slot->entry == 0)
        return slot;
      // The slot holds only a flag for the client pointer, not the pointer itself. The data array
      // is read last, and only when locus, range and flag already agree, which spares a cache miss
      // on most mismatches.
      if (slot->locus == locus && slot->start == range.m_start && slot->finish == range.m_finish
          && (slot->entry & ADHOC_SLOT_HAS_DATA) == want_data
          && (want_data == 0 || data[(slot->entry & ~ADHOC_SLOT_HAS_DATA) - 1].data == client))
        return slot;
    }
  }
}

// Stores the position plus one, so that entry 0 can mean an empty slot: position 0 is stored as 1,
// with the flag added when there is client data.
void adhoc_slot_fill(location_adhoc_slot *slot, const location_adhoc_data &d, unsigned position) {
  slot->locus = d.locus;
  slot->start = d.src_range.m_start;
  slot->finish = d.src_range.m_finish;
  slot->entry = (position + 1) | (d.data != nullptr ? ADHOC_SLOT_HAS_DATA : 0);
}

// Makes room for one more entry, rebuilding the index from the data when it
// would become more than half full.
void adhoc_index_reserve(location_adhoc_data_map &adhoc) {
  location_adhoc_index *index = adhoc.htab;
  if (index != nullptr && index->slots != nullptr
      && (index->used + 1) * 2 <= (index->mask + 1) * ADHOC_SLOTS_PER_BUCKET)
    return;
  if (index == nullptr)
    adhoc.htab = index = new location_adhoc_index{nullptr, nullptr, 0, 0};
  unsigned buckets = index->slots == nullptr ? 64 : (index->mask + 1) * 2;
  // One doubling is enough when a table grows by single entries. The loop matters for
  // rebuild_location_adhoc_htab, which comes here with used already set to the full count and no
  // slots yet.
  while ((index->used + 1) * 2 > buckets * ADHOC_SLOTS_PER_BUCKET)
    buckets *= 2;
  // The old slots need not be kept: all they hold can be derived again from adhoc.data.
  std::free(index->block);
  std::size_t bytes = std::size_t(buckets) * CACHE_LINE;
  // The spare cache line leaves room to round the start up to a multiple of 64, so a block at
  // 0x1010 gets its slots at 0x1040. The zero fill is what marks the slots as empty.
  index->block = xcalloc(1, bytes + CACHE_LINE);
  std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(index->block) + CACHE_LINE - 1) & ~(CACHE_LINE - 1);
  index->slots = reinterpret_cast<location_adhoc_slot *>(aligned);
  index->mask = buckets - 1;
  // Entries keep their positions in the data array, so ad-hoc locations handed out earlier stay
  // valid. The index must already have its new slots and mask here, as the find probes the new
  // table.
  for (unsigned i = 0; i < index->used; ++i) {
    const location_adhoc_data &d = adhoc.data[i];
    adhoc_slot_fill(adhoc_index_find(index, adhoc.data, d.locus, d.src_range, d.data), d, i);
  }
}

// Removes one level of ad-hoc wrapping and leaves other locations as they are. The set may be null
// only for a location that is not ad-hoc.
source_location resolve_adhoc(const line_maps *set, source_location loc) {
  if (IS_ADHOC_LOC(loc)) {
    ruz_assert(set != nullptr);
    loc = set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].locus;
  }
  return loc;
}

// Gives the low bits set, so 5 gives 31 and 0 gives 0. Shifting a 32-bit value by 32 is undefined
// in C++, hence the separate case.
unsigned mask_bits(unsigned bits) {
  return bits >= 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
}

// Map arrays, macro token arrays and the ad-hoc data all grow through here, so one set must not
// change its reallocator once it holds blocks.
void *realloc_maps(const line_maps *set, void *old, std::size_t size) {
  if (set->reallocator != nullptr)
    return set->reallocator(old, size);
  return xrealloc(old, size);
}

// Takes one more map of the kind the reason asks for, growing the array.
line_map *new_linemap(line_maps *set, lc_reason reason) {
  bool macro_p = reason == LC_ENTER_MACRO;
  unsigned *allocated = macro_p ? &set->info_macro.allocated : &set->info_ordinary.allocated;
  unsigned *used = macro_p ? &set->info_macro.used : &set->info_ordinary.used;
  std::size_t map_size = macro_p ? sizeof(line_map_macro) : sizeof(line_map_ordinary);
  void *maps = macro_p ? static_cast<void *>(set->info_macro.maps) : static_cast<void *>(set->info_ordinary.maps);
  if (*used == *allocated) {
    // Without rounding, the capacity goes 0, 256, 768, 1792. The array may move, so pointers to
    // maps of this kind taken before the call are stale afterwards.
    std::size_t alloc_size = (2 * std::size_t(*allocated) + 256) * map_size;
    if (set->round_alloc_size != nullptr)
      alloc_size = set->round_alloc_size(alloc_size);
    // The capacity is worked out again from the rounded size, so that the extra bytes an allocator
    // would give anyway become usable maps.
    unsigned num_maps = unsigned(alloc_size / map_size);
    maps = realloc_maps(set, maps, num_maps * map_size);
    // Only the new tail is cleared; a fresh map therefore starts with its fields at zero.
    std::memset(static_cast<char *>(maps) + *allocated * map_size, 0, (num_maps - *allocated) * map_size);
    *allocated = num_maps;
    if (macro_p)
      set->info_macro.maps = static_cast<line_map_macro *>(maps);
    else
      set->info_ordinary.maps = static_cast<line_map_ordinary *>(maps);
  }
  // The address is taken after the possible move of the array, never before it.
  line_map *result = macro_p ? static_cast<line_map *>(&set->info_macro.maps[*used])
                             : static_cast<line_map *>(&set->info_ordinary.maps[*used]);
  ++*used;
  result->reason = reason;
  return result;
}

// Ordinary maps are sorted by rising start_location, and the answer is the last one that starts at
// or before the line. Reserved locations belong to no map and give null.
const line_map *ordinary_map_lookup(const line_maps *set, source_location line) {
  if (line < RESERVED_LOCATION_COUNT)
    return nullptr;
  const maps_info_ordinary &info = set->info_ordinary;
  ruz_assert(info.used > 0);
  // The map found last is tried first, as lookups tend to cluster. When it misses, its position
  // still cuts the range that has to be searched.
  unsigned mn = info.cache < info.used ? info.cache : 0;
  unsigned mx = info.used;
  const line_map_ordinary *cached = &info.maps[mn];
  if (line >= cached->start_location) {
    // The newest map has no successor to bound it, so it takes everything from its start upwards.
    if (mn + 1 == mx || line < cached[1].start_location)
      return cached;
  } else {
    mx = mn;
    mn = 0;
  }
  while (mx - mn > 1) {
    unsigned md = (mn + mx) / 2;
    if (info.maps[md].start_location > line)
      mx = md;
    else
      mn = md;
  }
  // The cache is written even through a const set, so a lookup is not a pure read of the set.
  const_cast<line_maps *>(set)->info_ordinary.cache = mn;
  return &info.maps[mn];
}

// Macro maps lie in falling order of start_location, since each new one is placed below the last.
// The answer is the first index whose start is at or before the line.
const line_map *macro_map_lookup(const line_maps *set, source_location line) {
  const maps_info_macro &info = set->info_macro;
  if (info.used == 0)
    return nullptr;
  unsigned mn = info.cache < info.used ? info.cache : 0;
  unsigned mx = info.used;
  const line_map_macro *cached = &info.maps[mn];
  if (line >= cached->start_location) {
    // The upper neighbour of a macro map is the one made before it, hence index -1 where the
    // ordinary lookup uses 1.
    if (mn == 0 || line < cached[-1].start_location)
      return cached;
    // The map before the cached one already starts at or before the line, so the answer has that
    // index or a lower one.
    mx = mn - 1;
    mn = 0;
  }
  while (mn < mx) {
    unsigned md = (mx + mn) / 2;
    if (info.maps[md].start_location > line)
      mn = md + 1;
    else
      mx = md;
  }
  // The line is below the lowest macro map, in the gap between both kinds of location.
  if (mx >= info.used)
    return nullptr;
  const_cast<line_maps *>(set)->info_macro.cache = mx;
  return &info.maps[mx];
}

// Passes null through, as reserved locations have no map, but stops on a macro map. as_macro, in
// contrast, does not accept null.
const line_map_ordinary *as_ordinary(const line_map *map) {
  if (map == nullptr)
    return nullptr;
  ruz_assert(MAP_ORDINARY_P(map));
  return static_cast<const line_map_ordinary *>(map);
}

const line_map_macro *as_macro(const line_map *map) {
  ruz_assert(map != nullptr && !MAP_ORDINARY_P(map));
  return static_cast<const line_map_macro *>(map);
}

// Each token has two neighbouring entries in macro_locations. For token 3 they are 6 and 7; this
// function reads the odd one, linemap_macro_map_loc_unwind_toward_spelling the even one.
source_location macro_map_loc_to_def_point(const line_map_macro *map, source_location location) {
  unsigned token_no = location - map->start_location;
  ruz_assert(token_no < map->n_tokens);
  return map->macro_locations[2 * token_no + 1];
}

// Climbs out of nested expansions through the expansion point of each map until an ordinary map,
// or no map at all, is reached. Tokens of one outermost expansion therefore all end at the same
// place.
source_location macro_loc_to_exp_point(const line_maps *set, source_location location,
                                       const line_map_ordinary **original_map) {
  location = resolve_adhoc(set, location);
  const line_map *map;
  for (;;) {
    map = linemap_lookup(set, location);
    if (!linemap_macro_expansion_map_p(map))
      break;
    location = as_macro(map)->expansion;
  }
  if (original_map != nullptr)
    *original_map = as_ordinary(map);
  return location;
}

source_location macro_loc_to_spelling_point(const line_maps *set, source_location location,
                                            const line_map_ordinary **original_map) {
  const line_map *map;
  for (;;) {
    // The lookup needs the bare location, but location itself stays untouched, so that an ad-hoc
    // spelling comes back with its range and data. macro_loc_to_def_point overwrites it and
    // returns the bare one.
    source_location resolved = resolve_adhoc(set, location);
    map = linemap_lookup(set, resolved);
    if (!linemap_macro_expansion_map_p(map))
      break;
    location = linemap_macro_map_loc_unwind_toward_spelling(set, as_macro(map), resolved);
  }
  if (original_map != nullptr)
    *original_map = as_ordinary(map);
  return location;
}

source_location macro_loc_to_def_point(const line_maps *set, source_location location,
                                       const line_map_ordinary **original_map) {
  const line_map *map;
  for (;;) {
    location = resolve_adhoc(set, location);
    map = linemap_lookup(set, location);
    if (!linemap_macro_expansion_map_p(map))
      break;
    location = macro_map_loc_to_def_point(as_macro(map), location);
  }
  if (original_map != nullptr)
    *original_map = as_ordinary(map);
  return location;
}

} // namespace

line_maps::~line_maps() {
  // The index comes from new and xcalloc whatever allocator the client has set, so it is released
  // here in both cases.
  adhoc_index_free(location_adhoc_data_map.htab);
  // Blocks from a client's allocator are the client's to free.
  if (reallocator != nullptr)
    return;
  // Each macro map owns a token array of its own, which has to go before the array of maps that
  // points to it.
  for (unsigned i = 0; i < info_macro.used; ++i)
    std::free(info_macro.maps[i].macro_locations);
  std::free(info_macro.maps);
  std::free(info_ordinary.maps);
  std::free(location_adhoc_data_map.data);
}

line_map_ordinary *LINEMAPS_ORDINARY_MAP_AT(const line_maps *set, int index) {
  ruz_assert(index >= 0 && unsigned(index) < set->info_ordinary.used);
  return &set->info_ordinary.maps[index];
}

line_map_macro *LINEMAPS_MACRO_MAP_AT(const line_maps *set, int index) {
  ruz_assert(index >= 0 && unsigned(index) < set->info_macro.used);
  return &set->info_macro.maps[index];
}

// The includer is kept as an index, not a pointer, so it survives a move of the map array. A
// negative index marks a map of the main file and gives null.
const line_map_ordinary *INCLUDED_FROM(const line_maps *set, const line_map_ordinary *map) {
  if (map->included_from < 0)
    return nullptr;
  return &set->info_ordinary.maps[map->included_from];
}

// The map must have a successor, whose start marks its end. With 7 bits, a start at 1024 and the
// next map at 1500, the last offset is 475; rounded down to 384 it gives 1408, the start of the
// fourth line.
source_location LAST_SOURCE_LINE_LOCATION(const line_map_ordinary *map) {
  return ((map[1].start_location - 1 - map->start_location) & ~mask_bits(map->m_column_and_range_bits))
         + map->start_location;
}

// The index pointer must be null or valid on entry, since it is freed. The other pointers are
// simply overwritten.
void linemap_init(line_maps *set, source_location builtin_location) {
  adhoc_index_free(set->location_adhoc_data_map.htab);
  set->info_ordinary = maps_info_ordinary{};
  set->info_macro = maps_info_macro{};
  set->depth = 0;
  set->trace_includes = false;
  // linemap_add starts one past the highest location, so with no range bits the first map begins
  // exactly at RESERVED_LOCATION_COUNT.
  set->highest_location = RESERVED_LOCATION_COUNT - 1;
  set->highest_line = RESERVED_LOCATION_COUNT - 1;
  set->max_column_hint = 0;
  // A client that wants its own allocator or default range bits has to set them after this call,
  // and the allocator before the first map is added.
  set->reallocator = nullptr;
  set->round_alloc_size = nullptr;
  set->location_adhoc_data_map.htab = nullptr;
  set->location_adhoc_data_map.curr_loc = 0;
  set->location_adhoc_data_map.allocated = 0;
  set->location_adhoc_data_map.data = nullptr;
  set->builtin_location = builtin_location;
  set->seen_line_directive = false;
  set->default_range_bits = 0;
  set->num_optimized_ranges = 0;
  set->num_unoptimized_ranges = 0;
}

// Starts a new ordinary map just above the highest location used so far. It returns null only when
// the main file is left, in which case no map is made.
const line_map *linemap_add(line_maps *set, lc_reason reason, unsigned int sysp, const char *to_file,
                            linenum_type to_line) {
  source_location start_location;
  if (set->highest_location < LINE_MAP_MAX_LOCATION_WITH_COLS) {
    // The low range bits of a map's start must be clear, as they are used to pack ranges. With 5
    // bits and 1003 as the highest location, 1003 + 32 is rounded down to 1024, which is still
    // above 1003.
    start_location = set->highest_location + (1U << set->default_range_bits);
    if (set->default_range_bits != 0)
      start_location &= ~mask_bits(set->default_range_bits);
  } else {
    start_location = set->highest_location + 1;
  }

  if (reason == LC_LEAVE) {
    // Leaving the main file ends the include chain; it names no file.
    ruz_assert(set->info_ordinary.used > 0);
    if (MAIN_FILE_P(LINEMAPS_LAST_ORDINARY_MAP(set))) {
      ruz_assert(to_file == nullptr);
      set->depth--;
      return nullptr;
    }
  }

  line_map_ordinary *map = static_cast<line_map_ordinary *>(new_linemap(set, reason));
  if (to_file != nullptr && *to_file == '\0' && reason != LC_RENAME_VERBATIM)
    to_file = "<stdin>";
  // The verbatim kind matters only for the empty file name above. Both the map and the local
  // reason become LC_RENAME, so that the rename branch below also sets included_from.
  if (reason == LC_RENAME_VERBATIM) {
    reason = LC_RENAME;
    map->reason = LC_RENAME;
  }

  const line_map_ordinary *from = nullptr;
  if (reason == LC_LEAVE) {
    // The map before the new one belongs to the file being left, so its includer is the file being
    // returned to.
    from = INCLUDED_FROM(set, map - 1);
    ruz_assert(from != nullptr);
    if (to_file == nullptr) {
      to_file = from->to_file;
      // included_from names the map that was newest when the file was entered, so from[1] is the
      // first map of the entered file. Its start tells how far the includer had got.
      to_line = SOURCE_LINE(from, from[1].start_location);
      sysp = from->sysp;
    }
  }

  map->sysp = (unsigned char)sysp;
  map->start_location = start_location;
  map->to_file = to_file;
  map->to_line = to_line;
  set->info_ordinary.cache = set->info_ordinary.used - 1;
  // The map has no column bits until linemap_line_start gives it some; until then one location
  // stands for one whole line.
  map->m_column_and_range_bits = 0;
  map->m_range_bits = 0;
  set->highest_location = start_location;
  set->highest_line = start_location;
  set->max_column_hint = 0;

  if (reason == LC_ENTER) {
    // The count already includes the new map at used - 1, so used - 2 is the map the file was
    // included from.
    map->included_from = set->depth == 0 ? -1 : int(set->info_ordinary.used - 2);
    set->depth++;
    if (set->trace_includes) {
      // The depth has already been raised, so the main file gets no dot and a file it includes
      // gets one.
      for (unsigned i = 1; i < set->depth; ++i)
        std::putc('.', stderr);
      std::fprintf(stderr, " %s\n", map->to_file);
    }
  } else if (reason == LC_RENAME) {
    map->included_from = map[-1].included_from;
  } else if (reason == LC_LEAVE) {
    set->depth--;
    // Back in the includer, the parent is the includer's own parent. Using the map before, as a
    // rename does, would still point into the file being left.
    map->included_from = from->included_from;
  }
  return map;
}

// Returns the location of the line at column 0, or 0 when locations have run out. It may add a
// map, so callers must fetch the last map again afterwards.
source_location linemap_line_start(line_maps *set, linenum_type to_line, unsigned int max_column_hint) {
  line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(set);
  source_location highest = set->highest_location;
  linenum_type last_line = SOURCE_LINE(map, set->highest_line);
  long long line_delta = (long long)to_line - (long long)last_line;
  bool add_map = false;
  unsigned effective_column_bits = map->m_column_and_range_bits - map->m_range_bits;
  source_location r;

  // The current map is given up when the line goes backwards, as locations only rise; when a jump
  // would waste many locations (at 12 bits from 84 lines on, since 84 * 12 is 1008); when the line
  // is too wide for it or much narrower than it allows; and when locations run short enough that
  // range bits or columns have to go. Otherwise the hint of the current map stays in force.
  if (line_delta < 0 || (line_delta > 10 && line_delta * map->m_column_and_range_bits > 1000)
      || max_column_hint >= (1ULL << effective_column_bits)
      || (max_column_hint <= 80 && effective_column_bits >= 10)
      || (highest > LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES && map->m_range_bits > 0)
      || (highest > LINE_MAP_MAX_LOCATION_WITH_COLS
          && (set->max_column_hint != 0 || highest >= LINE_MAP_MAX_SOURCE_LOCATION)))
    add_map = true;
  else
    max_column_hint = set->max_column_hint;

  if (add_map) {
    unsigned column_bits, range_bits;
    // Columns are dropped for an extremely long line or once locations are scarce; a location then
    // tells only the line. Beyond the last limit even that fails, and 0 is returned.
    if (max_column_hint > LINE_MAP_MAX_COLUMN_NUMBER || highest > LINE_MAP_MAX_LOCATION_WITH_COLS) {
      if (highest > LINE_MAP_MAX_SOURCE_LOCATION)
        return 0;
      column_bits = 0;
      range_bits = 0;
      max_column_hint = 0;
    } else {
      // A line gets at least 7 bits, enough for columns up to 127. A hint of 200 needs 8 bits and
      // is raised to 256, all that those bits can hold; range bits come on top.
      column_bits = 7;
      while (max_column_hint >= (1U << column_bits))
        column_bits++;
      max_column_hint = 1U << column_bits;
      range_bits = highest <= LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES ? set->default_range_bits : 0;
      column_bits += range_bits;
    }
    // Widen the current map in place when it has only its first line so
    // far and its locations stay valid under the new layout.
    if (line_delta < 0 || last_line != map->to_line
        || SOURCE_COLUMN(map, highest) >= (1U << (column_bits - range_bits)) || range_bits < map->m_range_bits)
      map = const_cast<line_map_ordinary *>(
          static_cast<const line_map_ordinary *>(linemap_add(set, LC_RENAME, map->sysp, map->to_file, to_line)));
    map->m_column_and_range_bits = column_bits;
    map->m_range_bits = range_bits;
    r = map->start_location + ((to_line - map->to_line) << column_bits);
  } else {
    r = set->highest_line + (source_location(line_delta) << map->m_column_and_range_bits);
  }

  // Ordinary locations must stay below the macro ones. Leaving before highest_line and
  // highest_location are written keeps them at values that were handed out.
  if (r >= LINEMAPS_MACRO_LOWEST_LOCATION(set))
    return 0;
  set->highest_line = r;
  if (r > set->highest_location)
    set->highest_location = r;
  set->max_column_hint = max_column_hint;
  return r;
}

// Gives the location of a column that the current layout of the line cannot hold. When no columns
// can be kept, the result falls back to the line alone.
source_location linemap_position_for_column_beyond_hint(line_maps *set, unsigned int to_column) {
  source_location r = set->highest_line;
  if (r > LINE_MAP_MAX_LOCATION_WITH_COLS || to_column > LINE_MAP_MAX_COLUMN_NUMBER)
    return r;
  line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(set);
  // Opens the same line again with a wider hint; the extra 50 columns keep the next few tokens
  // from coming here again.
  r = linemap_line_start(set, SOURCE_LINE(map, r), to_column + 50);
  map = LINEMAPS_LAST_ORDINARY_MAP(set);
  if (map->m_column_and_range_bits == 0)
    return r;
  // The column sits above the range bits, so with 5 of them column 200 adds 200 * 32 = 6400.
  r = r + (to_column << map->m_range_bits);
  if (r >= set->highest_location)
    set->highest_location = r;
  return r;
}

// The line must not be before the first line of the map, as the subtraction is unsigned and would
// wrap.
source_location linemap_position_for_line_and_column(line_maps *set, const line_map_ordinary *ord_map,
                                                     linenum_type line, unsigned int column) {
  source_location r = ord_map->start_location + ((line - ord_map->to_line) << ord_map->m_column_and_range_bits);
  if (r <= LINE_MAP_MAX_LOCATION_WITH_COLS)
    r += (column & mask_bits(ord_map->m_column_and_range_bits)) << ord_map->m_range_bits;
  // A result that would run into the macro locations is held just below them, so it may name a
  // different line or column than the one asked for.
  source_location upper_limit = LINEMAPS_MACRO_LOWEST_LOCATION(set);
  if (r >= upper_limit)
    r = upper_limit - 1;
  // Anything above highest_location is taken for a macro location, so the mark has to rise before
  // the result is looked up.
  if (r > set->highest_location)
    set->highest_location = r;
  return r;
}

// Moves a location to the right on its line. Where that cannot be done, for reserved or macro
// locations or a column that does not fit, it returns the given location without its ad-hoc
// wrapping.
source_location linemap_position_for_loc_and_offset(line_maps *set, source_location loc,
                                                    unsigned int column_offset) {
  loc = resolve_adhoc(set, resolve_adhoc(set, loc));
  if (column_offset == 0 || loc < RESERVED_LOCATION_COUNT || linemap_location_from_macro_expansion_p(set, loc))
    return loc;

  const line_map_ordinary *map = nullptr;
  loc = linemap_resolve_location(set, loc, LRK_SPELLING_LOCATION, &map);
  if (map == nullptr || map->start_location >= loc + (column_offset << map->m_range_bits))
    return loc;

  linenum_type line = SOURCE_LINE(map, loc);
  unsigned int column = SOURCE_COLUMN(map, loc);
  const line_map_ordinary *last = LINEMAPS_LAST_ORDINARY_MAP(set);
  // One long line may be spread over several maps, each wider than the last. The walk follows them
  // to the one that covers the target and gives up when a map begins on a later line.
  while (map != last && loc + (column_offset << map->m_range_bits) >= map[1].start_location) {
    map = &map[1];
    if (line < map->to_line)
      return loc;
  }
  column += column_offset;
  if (column >= (1U << (map->m_column_and_range_bits - map->m_range_bits)))
    return loc;
  source_location r = linemap_position_for_line_and_column(set, map, line, column);
  // The new location must be found again in the map it was computed from; otherwise its line and
  // column would be read with another map's layout.
  if (r > set->highest_location || linemap_lookup(set, r) != map)
    return loc;
  return r;
}

// Reserves one location for each token directly below the lowest macro location. With the lowest
// at 5000, 12 tokens get 4988 to 4999. Returns null when there is no room, which callers have to
// expect.
const line_map_macro *linemap_enter_macro(line_maps *set, cpp_hashnode *macro_node, source_location expansion,
                                          unsigned int num_tokens) {
  source_location lowest = LINEMAPS_MACRO_LOWEST_LOCATION(set);
  // The first test keeps the unsigned subtraction in the second from wrapping.
  if (num_tokens > lowest || lowest - num_tokens <= set->highest_line)
    return nullptr;
  source_location start_location = lowest - num_tokens;
  line_map_macro *map = static_cast<line_map_macro *>(new_linemap(set, LC_ENTER_MACRO));
  map->start_location = start_location;
  map->macro = macro_node;
  map->n_tokens = num_tokens;
  std::size_t bytes = 2 * std::size_t(num_tokens) * sizeof(source_location);
  // The token entries start as zeros and are filled in one by one by linemap_add_macro_token.
  map->macro_locations = static_cast<source_location *>(realloc_maps(set, nullptr, bytes));
  std::memset(map->macro_locations, 0, bytes);
  map->expansion = expansion;
  set->info_macro.cache = set->info_macro.used - 1;
  return map;
}

// Records the two locations of one token and returns the virtual location that stands for it:
// token 3 of a map that starts at 4988 gets 4991. The map itself stays const; only the array it
// points to is written.
source_location linemap_add_macro_token(const line_map_macro *map, unsigned int token_no, source_location orig_loc,
                                        source_location orig_parm_replacement_loc) {
  ruz_assert(token_no < map->n_tokens);
  map->macro_locations[2 * token_no] = orig_loc;
  map->macro_locations[2 * token_no + 1] = orig_parm_replacement_loc;
  return map->start_location + token_no;
}

// Becomes true with the first macro map, as the array is allocated only then.
bool linemap_tracks_macro_expansion_locs_p(const line_maps *set) {
  return set->info_macro.maps != nullptr;
}

// Starts at the newest map and follows the includers, so it reports each file still open,
// innermost first, and stops at the main file.
void linemap_check_files_exited(const line_maps *set) {
  if (set->info_ordinary.used == 0)
    return;
  for (const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(set); map != nullptr && !MAIN_FILE_P(map);
       map = INCLUDED_FROM(set, map))
    std::fprintf(stderr, "line-map: file \"%s\" entered but not left\n", map->to_file);
}

// Finds the map of either kind. Null means a reserved location, a location between the two kinds,
// or no set.
const line_map *linemap_lookup(const line_maps *set, source_location line) {
  if (IS_ADHOC_LOC(line) && set == nullptr)
    return nullptr;
  line = resolve_adhoc(set, resolve_adhoc(set, line));
  if (set == nullptr)
    return nullptr;
  if (linemap_location_from_macro_expansion_p(set, line))
    return macro_map_lookup(set, line);
  return ordinary_map_lookup(set, line);
}

bool linemap_macro_expansion_map_p(const line_map *map) {
  return map != nullptr && map->reason == LC_ENTER_MACRO;
}

// Tests only against highest_location, so a location that was never handed out but lies above that
// mark also counts as a macro one.
bool linemap_location_from_macro_expansion_p(const line_maps *set, source_location location) {
  if (set == nullptr)
    return false;
  location = resolve_adhoc(set, location);
  return location > set->highest_location;
}

// Follows the spelling inwards through nested macros until it leaves them. The answer then depends
// on the last macro map: it is true when both locations stored for the token agree.
bool linemap_location_from_macro_definition_p(const line_maps *set, source_location loc) {
  loc = resolve_adhoc(set, loc);
  if (!linemap_location_from_macro_expansion_p(set, loc))
    return false;
  for (;;) {
    const line_map_macro *map = as_macro(linemap_lookup(set, loc));
    source_location spelling = linemap_macro_map_loc_unwind_toward_spelling(set, map, loc);
    if (linemap_location_from_macro_expansion_p(set, spelling)) {
      loc = spelling;
    } else {
      return spelling == macro_map_loc_to_def_point(map, loc);
    }
  }
}

// Reserved locations come back unchanged with a null map, so callers must check the map before
// they use it.
source_location linemap_resolve_location(const line_maps *set, source_location loc, location_resolution_kind lrk,
                                         const line_map_ordinary **map) {
  // The bare location serves only for the test; the walkers get loc as it came, since the spelling
  // walk can return its ad-hoc form.
  source_location locus = IS_ADHOC_LOC(loc) && set != nullptr ? resolve_adhoc(set, loc) : loc;
  if (locus < RESERVED_LOCATION_COUNT || (set == nullptr && !IS_ADHOC_LOC(loc))) {
    if (map != nullptr)
      *map = nullptr;
    if (locus >= RESERVED_LOCATION_COUNT && lrk > LRK_MACRO_DEFINITION_LOCATION)
      ruz_unreachable();
    return loc;
  }
  switch (lrk) {
  case LRK_MACRO_EXPANSION_POINT:
    return macro_loc_to_exp_point(set, loc, map);
  case LRK_SPELLING_LOCATION:
    return macro_loc_to_spelling_point(set, loc, map);
  case LRK_MACRO_DEFINITION_LOCATION:
    return macro_loc_to_def_point(set, loc, map);
  }
  ruz_unreachable();
}

// Takes one step outwards. The map passed in must be the macro map that holds loc; on return it is
// the map of the result, so the call can be repeated in a loop.
source_location linemap_unwind_toward_expansion(const line_maps *set, source_location loc, const line_map **map) {
  loc = resolve_adhoc(set, resolve_adhoc(set, loc));
  const line_map_macro *macro_map = as_macro(*map);
  source_location resolved = linemap_macro_map_loc_unwind_toward_spelling(set, macro_map, loc);
  const line_map *resolved_map = linemap_lookup(set, resolved);
  // A spelling inside another macro counts as the next step. Only when it lies in a file, or is
  // reserved, does the step go to the expansion point instead.
  if (!linemap_macro_expansion_map_p(resolved_map)) {
    resolved = macro_map->expansion;
    resolved_map = linemap_lookup(set, resolved);
  }
  *map = resolved_map;
  return resolved;
}

// Steps outwards while the token is spelled at a reserved location or in a system header. The
// result may still be a macro location, namely the first one whose spelling is in user code.
source_location linemap_unwind_to_first_non_reserved_loc(const line_maps *set, source_location loc,
                                                         const line_map **out_map) {
  loc = resolve_adhoc(set, loc);
  const line_map *map = linemap_lookup(set, loc);
  while (linemap_macro_expansion_map_p(map)) {
    source_location spelling = linemap_macro_map_loc_unwind_toward_spelling(set, as_macro(map), loc);
    if (spelling >= RESERVED_LOCATION_COUNT && !linemap_location_in_system_header_p(set, spelling))
      break;
    loc = linemap_unwind_toward_expansion(set, loc, &map);
  }
  if (out_map != nullptr)
    *out_map = map;
  return loc;
}

source_location linemap_macro_map_loc_unwind_toward_spelling(const line_maps *set, const line_map_macro *map,
                                                             source_location location) {
  location = resolve_adhoc(set, location);
  unsigned token_no = location - map->start_location;
  ruz_assert(token_no < map->n_tokens);
  return map->macro_locations[2 * token_no];
}

const char *linemap_map_get_macro_name(const line_map_macro *map) {
  ruz_assert(map != nullptr && map->macro != nullptr);
  return (const char *)NODE_NAME(map->macro);
}

// The map must be the ordinary one that holds loc, so macro locations have to be resolved first. A
// reserved location gives an empty result, apart from any ad-hoc data.
expanded_location linemap_expand_location(const line_maps *set, const line_map *map, source_location loc) {
  expanded_location xloc{};
  if (IS_ADHOC_LOC(loc)) {
    ruz_assert(set != nullptr);
    // The data is read before the next line replaces loc, which still serves as the index here.
    xloc.data = set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].data;
    loc = set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].locus;
  }
  if (loc < RESERVED_LOCATION_COUNT)
    return xloc;
  ruz_assert(map != nullptr);
  ruz_assert(!linemap_location_from_macro_expansion_p(set, loc));
  const line_map_ordinary *ord = as_ordinary(map);
  xloc.file = ord->to_file;
  xloc.line = int(SOURCE_LINE(ord, loc));
  xloc.column = int(SOURCE_COLUMN(ord, loc));
  xloc.sysp = ord->sysp != 0;
  return xloc;
}

// Gives 0 for a location that has no line, such as a reserved one or one whose expansion point is
// reserved.
int linemap_get_expansion_line(const line_maps *set, source_location location) {
  if (location < RESERVED_LOCATION_COUNT)
    return 0;
  const line_map_ordinary *map = nullptr;
  location = macro_loc_to_exp_point(set, location, &map);
  return map == nullptr ? 0 : int(SOURCE_LINE(map, location));
}

const char *linemap_get_expansion_filename(const line_maps *set, source_location location) {
  if (location < RESERVED_LOCATION_COUNT)
    return nullptr;
  const line_map_ordinary *map = nullptr;
  macro_loc_to_exp_point(set, location, &map);
  return map == nullptr ? nullptr : map->to_file;
}

// Judges a macro token by where it is spelled, not by where the macro is used, so a token that
// comes from a system header counts as system code even in a user file.
bool linemap_location_in_system_header_p(const line_maps *set, source_location location) {
  if (!IS_ADHOC_LOC(location) && location < RESERVED_LOCATION_COUNT)
    return false;
  if (set == nullptr)
    return false;
  for (;;) {
    const line_map *map = linemap_lookup(set, location);
    if (map == nullptr)
      return false;
    if (!linemap_macro_expansion_map_p(map))
      return as_ordinary(map)->sysp != 0;
    source_location spelling = linemap_macro_map_loc_unwind_toward_spelling(set, as_macro(map), location);
    // A token of a built-in macro has no spelling; look at its expansion.
    location = spelling < RESERVED_LOCATION_COUNT ? as_macro(map)->expansion : spelling;
  }
}

// The result is positive when pre comes before post: 100 and 140 give 40. Equal locations give 0.
int linemap_compare_locations(const line_maps *set, source_location pre, source_location post) {
  if (set != nullptr) {
    pre = resolve_adhoc(set, pre);
    post = resolve_adhoc(set, post);
  }
  if (pre == post)
    return 0;
  // The virtual locations are kept, because two tokens of one expansion resolve to the same point
  // and only these can still tell them apart.
  source_location l0 = pre, l1 = post;
  bool pre_virtual_p = linemap_location_from_macro_expansion_p(set, pre);
  bool post_virtual_p = linemap_location_from_macro_expansion_p(set, post);
  if (pre_virtual_p)
    pre = linemap_resolve_location(set, pre, LRK_MACRO_EXPANSION_POINT, nullptr);
  if (post_virtual_p)
    post = linemap_resolve_location(set, post, LRK_MACRO_EXPANSION_POINT, nullptr);
  if (pre_virtual_p && post_virtual_p && pre == post) {
    const line_map *map0 = linemap_lookup(set, l0);
    const line_map *map1 = linemap_lookup(set, l1);
    while (linemap_macro_expansion_map_p(map0) && linemap_macro_expansion_map_p(map1) && map0 != map1) {
      // The map with the lower start was made later, so it may be nested in the other but not the
      // reverse. Leaving it through its expansion point brings both sides to a common map, where
      // the token order decides.
      if (map0->start_location < map1->start_location) {
        l0 = as_macro(map0)->expansion;
        map0 = linemap_lookup(set, l0);
      } else {
        l1 = as_macro(map1)->expansion;
        map1 = linemap_lookup(set, l1);
      }
    }
    ruz_assert(map0 == map1);
    return int((long long)l1 - (long long)l0);
  }
  return int((long long)post - (long long)pre);
}

// Searches backwards, so a file with several maps is answered from its newest one. That map ends
// just before the next begins, or at highest_location when it is the last.
bool linemap_get_file_highest_location(const line_maps *set, const char *file_name, source_location *loc) {
  if (set == nullptr || set->info_ordinary.used == 0)
    return false;
  int i = int(set->info_ordinary.used) - 1;
  for (; i >= 0; --i) {
    const char *f = set->info_ordinary.maps[i].to_file;
    if (f != nullptr && file_name != nullptr && filename_cmp(f, file_name) == 0)
      break;
  }
  if (i < 0)
    return false;
  if (unsigned(i) + 1 == set->info_ordinary.used)
    *loc = set->highest_location;
  else
    *loc = set->info_ordinary.maps[i + 1].start_location - 1;
  return true;
}

// Joins a location, a range and client data in one location. Short ranges without data are packed
// into the low range bits, and the rest get an entry in the ad-hoc array.
source_location get_combined_adhoc_loc_1(line_maps *set, source_location locus, source_range src_range,
                                         void *data) {
  locus = resolve_adhoc(set, locus);
  if (locus == 0 && data == nullptr)
    return 0;
  if (data == nullptr) {
    source_location lowest_macro = LINEMAPS_MACRO_LOWEST_LOCATION(set);
    // A range can be packed only if it starts at the locus itself, does not run backwards, and
    // lies wholly among ordinary locations low enough to have range bits.
    if (src_range.m_start == locus && src_range.m_finish >= src_range.m_start && locus >= RESERVED_LOCATION_COUNT
        && locus < LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES && locus < lowest_macro
        && src_range.m_start < lowest_macro && src_range.m_finish < lowest_macro && locus <= set->highest_location) {
      // Tokens are combined as they are lexed, mostly in the newest map.
      const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(set);
      if (locus < map->start_location)
        map = as_ordinary(linemap_lookup(set, locus));
      unsigned range_bits = map->m_range_bits;
      source_location col_diff = (src_range.m_finish - src_range.m_start) >> range_bits;
      // With 5 range bits, locus 4416 and finish 4544, the difference is 128 >> 5 = 4 columns,
      // which is below 32, so the result is 4420. get_range_from_loc undoes this.
      if (col_diff < (1U << range_bits)) {
        set->num_optimized_ranges++;
        return locus | col_diff;
      }
    }
    // A range of a single point carries nothing beyond the locus, so it needs no entry.
    if (locus == src_range.m_start && locus == src_range.m_finish)
      return locus;
    set->num_unoptimized_ranges++;
  }

  location_adhoc_data_map &adhoc = set->location_adhoc_data_map;
  // Must come before the find: growing the index moves its slots, and the slot found is filled
  // further down. Growing the data array does not disturb that slot.
  adhoc_index_reserve(adhoc);
  location_adhoc_slot *slot = adhoc_index_find(adhoc.htab, adhoc.data, locus, src_range, data);
  // The same locus, range and data give the same ad-hoc location again, so such locations can be
  // compared as numbers.
  if (slot->entry != 0)
    return ((slot->entry & ~ADHOC_SLOT_HAS_DATA) - 1) | 0x80000000U;
  if (adhoc.curr_loc >= adhoc.allocated) {
    adhoc.allocated = adhoc.allocated == 0 ? 128 : adhoc.allocated * 2;
    adhoc.data = static_cast<location_adhoc_data *>(
        realloc_maps(set, adhoc.data, adhoc.allocated * sizeof(location_adhoc_data)));
  }
  unsigned index = adhoc.curr_loc++;
  adhoc.data[index] = location_adhoc_data{locus, src_range, data};
  adhoc_slot_fill(slot, adhoc.data[index], index);
  adhoc.htab->used++;
  return index | 0x80000000U;
}

void *get_data_from_adhoc_loc(const line_maps *set, source_location loc) {
  ruz_assert(IS_ADHOC_LOC(loc));
  return set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].data;
}

source_location get_location_from_adhoc_loc(const line_maps *set, source_location loc) {
  ruz_assert(IS_ADHOC_LOC(loc));
  return set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].locus;
}

// Handles all three forms: an ad-hoc entry, a range packed in the low bits, and a single point for
// macro, reserved or high locations.
source_range get_range_from_loc(const line_maps *set, source_location loc) {
  if (IS_ADHOC_LOC(loc)) {
    ruz_assert(set != nullptr);
    return set->location_adhoc_data_map.data[loc & ADHOC_INDEX_MASK].src_range;
  }
  if (set != nullptr && loc >= RESERVED_LOCATION_COUNT && loc < LINEMAPS_MACRO_LOWEST_LOCATION(set)
      && loc <= LINE_MAP_MAX_LOCATION_WITH_PACKED_RANGES && loc <= set->highest_location
      && set->info_ordinary.used > 0) {
    const line_map_ordinary *map = as_ordinary(linemap_lookup(set, loc));
    // For 4420 with 5 range bits k is 4, so the range starts at 4416 and finishes at 4416 + (4 <<
    // 5) = 4544.
    unsigned k = loc & mask_bits(map->m_range_bits);
    source_range result;
    result.m_start = loc - k;
    result.m_finish = result.m_start + (k << map->m_range_bits);
    return result;
  }
  return source_range::from_location(loc);
}

// Tells whether a location carries no range of its own. It must be ad-hoc or ordinary; macro and
// reserved locations stop at an assertion.
bool pure_location_p(const line_maps *set, source_location loc) {
  if (IS_ADHOC_LOC(loc))
    return false;
  const line_map_ordinary *map = as_ordinary(linemap_lookup(set, loc));
  ruz_assert(map != nullptr);
  return (loc & mask_bits(map->m_range_bits)) == 0;
}

// Drops the ad-hoc entry and any packed range, so 4420 with 5 range bits becomes 4416. Macro and
// reserved locations have no packed bits and are returned without masking.
source_location get_pure_location(const line_maps *set, source_location loc) {
  if (IS_ADHOC_LOC(loc)) {
    if (set == nullptr)
      return loc;
    loc = resolve_adhoc(set, loc);
  }
  if (set == nullptr || loc >= LINEMAPS_MACRO_LOWEST_LOCATION(set) || loc < RESERVED_LOCATION_COUNT
      || loc > set->highest_location || set->info_ordinary.used == 0)
    return loc;
  const line_map_ordinary *map = as_ordinary(linemap_lookup(set, loc));
  return loc & ~mask_bits(map->m_range_bits);
}

// Makes the index again from the data array alone, for when the array is in place but the index is
// missing or stale.
void rebuild_location_adhoc_htab(line_maps *set) {
  location_adhoc_data_map &adhoc = set->location_adhoc_data_map;
  adhoc_index_free(adhoc.htab);
  adhoc.htab = nullptr;
  if (adhoc.curr_loc == 0)
    return;
  // The count is set beforehand while slots is still null, which makes adhoc_index_reserve size
  // the table for all entries and insert them.
  adhoc.htab = new location_adhoc_index{nullptr, nullptr, 0, adhoc.curr_loc};
  adhoc_index_reserve(adhoc);
}

void linemap_get_statistics(const line_maps *set, linemap_stats *s) {
  long macro_maps_locations_size = 0, duplicated = 0;
  for (unsigned i = 0; i < set->info_macro.used; ++i) {
    const line_map_macro &m = set->info_macro.maps[i];
    macro_maps_locations_size += 2 * long(m.n_tokens) * long(sizeof(source_location));
    // Entries come in pairs, one pair for each token; where both halves agree, the second is
    // counted as duplicated space.
    for (unsigned j = 0; j < 2 * m.n_tokens; j += 2)
      if (m.macro_locations[j] == m.macro_locations[j + 1])
        duplicated += long(sizeof(source_location));
  }
  s->num_ordinary_maps_allocated = set->info_ordinary.allocated;
  s->num_ordinary_maps_used = set->info_ordinary.used;
  s->ordinary_maps_allocated_size = long(set->info_ordinary.allocated * sizeof(line_map_ordinary));
  s->ordinary_maps_used_size = long(set->info_ordinary.used * sizeof(line_map_ordinary));
  s->num_expanded_macros = num_expanded_macros_counter;
  s->num_macro_tokens = num_macro_tokens_counter;
  s->num_macro_maps_used = set->info_macro.used;
  s->macro_maps_allocated_size = long(set->info_macro.allocated * sizeof(line_map_macro));
  s->macro_maps_used_size = long(set->info_macro.used * sizeof(line_map_macro));
  s->macro_maps_locations_size = macro_maps_locations_size;
  s->duplicated_macro_maps_locations_size = duplicated;
  s->adhoc_table_size = long(set->location_adhoc_data_map.allocated * sizeof(location_adhoc_data));
  s->adhoc_table_entries_used = set->location_adhoc_data_map.curr_loc;
}

void linemap_dump(FILE *stream, const line_maps *set, unsigned ix, bool is_macro) {
  // Indexed by the numeric value of the reason, so the names must stay in the order of lc_reason.
  static const char *const lc_reasons_v[] = {"LC_ENTER", "LC_LEAVE", "LC_RENAME", "LC_RENAME_VERBATIM",
                                             "LC_ENTER_MACRO"};
  if (stream == nullptr)
    stream = stderr;
  const line_map *map;
  if (!is_macro)
    map = LINEMAPS_ORDINARY_MAP_AT(set, int(ix));
  else
    map = LINEMAPS_MACRO_MAP_AT(set, int(ix));
  unsigned reason = map->reason;
  const char *reason_text = reason <= LC_ENTER_MACRO ? lc_reasons_v[reason] : "???";
  bool sysp = !is_macro && static_cast<const line_map_ordinary *>(map)->sysp != 0;
  std::fprintf(stream, "Map #%u [%p] - LOC: %u - REASON: %s - SYSP: %s\n", ix, (const void *)map,
               map->start_location, reason_text, sysp ? "yes" : "no");
  if (is_macro) {
    const line_map_macro *macro_map = static_cast<const line_map_macro *>(map);
    std::fprintf(stream, "Macro: %s (%u tokens)\n", linemap_map_get_macro_name(macro_map), macro_map->n_tokens);
  } else {
    const line_map_ordinary *ord = static_cast<const line_map_ordinary *>(map);
    std::fprintf(stream, "File: %s:%d\n", ord->to_file, int(ord->to_line));
    // The main file has -1 here, so the index is checked before it is used to read a file name.
    bool valid = ord->included_from >= 0 && unsigned(ord->included_from) < set->info_ordinary.used;
    std::fprintf(stream, "Included from: [%d] %s\n", ord->included_from,
                 valid ? set->info_ordinary.maps[ord->included_from].to_file : "None");
  }
  std::fprintf(stream, "\n");
}

// The two counts are upper limits: the dump stops at the maps in use, and 0 leaves out the whole
// section.
void line_table_dump(FILE *stream, const line_maps *set, unsigned int num_ordinary, unsigned int num_macro) {
  if (set == nullptr)
    return;
  if (stream == nullptr)
    stream = stderr;
  std::fprintf(stream, "# of ordinary maps:  %d\n", int(set->info_ordinary.used));
  std::fprintf(stream, "# of macro maps:     %d\n", int(set->info_macro.used));
  std::fprintf(stream, "Include stack depth: %d\n", int(set->depth));
  std::fprintf(stream, "Highest location:    %u\n", set->highest_location);
  if (num_ordinary != 0) {
    std::fprintf(stream, "\nOrdinary line maps\n");
    for (unsigned i = 0; i < num_ordinary && i < set->info_ordinary.used; ++i)
      linemap_dump(stream, set, i, false);
    std::fprintf(stream, "\n");
  }
  if (num_macro != 0) {
    std::fprintf(stream, "\nMacro line maps\n");
    for (unsigned i = 0; i < num_macro && i < set->info_macro.used; ++i)
      linemap_dump(stream, set, i, true);
    std::fprintf(stream, "\n");
  }
}

// Prints one location on a single line without a line end. Fields that need a map keep -1 or an
// empty string when there is none.
void linemap_dump_location(const line_maps *set, source_location loc, FILE *stream) {
  if (loc == 0)
    return;
  const line_map_ordinary *map = nullptr;
  source_location location = linemap_resolve_location(set, loc, LRK_MACRO_DEFINITION_LOCATION, &map);
  const char *path = "", *from = "";
  int l = -1, c = -1, s = -1, e = -1;
  if (map != nullptr) {
    // E is 1 when resolving changed the location, which happens for macro tokens and ad-hoc
    // locations; the includer is then given as N/A.
    e = location != loc;
    if (e)
      from = "N/A";
    else {
      const line_map_ordinary *inc = INCLUDED_FROM(set, map);
      from = inc != nullptr ? inc->to_file : "<NULL>";
    }
    path = map->to_file;
    l = int(SOURCE_LINE(map, location));
    c = int(SOURCE_COLUMN(map, location));
    s = map->sysp != 0;
  }
  std::fprintf(stream, "{P:%s;F:%s;L:%d;C:%d;S:%d;M:%p;E:%d,LOC:%d,R:%d}", path, from, l, c, s, (const void *)map, e,
               int(loc), int(location));
}
