/*
 * Holds the diagnostic's ranges and collects fix-it hints that edit the source text. The
 * constructor stores the primary location as range 0, which the methods without a location
 * argument work from. Each hint request turns its location into a start, finish or range and
 * passes it through reject_impossible_fixit before a heap-allocated hint is stored. One request
 * that cannot be honoured sets m_seen_impossible_fixit, which drops the hints gathered so far and
 * turns away later requests. A replacement is first offered to the last stored hint, so
 * consecutive edits can merge.
 */
#include "preproc/rich_location.hpp"

#include <cstring>

#include "util/internal_check.hpp"

bool source_range::intersects_line_p(const char *file, int line) const {
  expanded_location exploc_start = linemap_client_expand_location_to_spelling_point(m_start);
  if (file != exploc_start.file)
    return false;
  if (line < exploc_start.line)
    return false;
  expanded_location exploc_finish = linemap_client_expand_location_to_spelling_point(m_finish);
  if (file != exploc_finish.file)
    return false;
  if (line > exploc_finish.line)
    return false;
  return true;
}

// Range 0 exists from construction on, with its caret shown, so get_loc() has a location to
// return. The line table is borrowed: the destructor leaves it alone.
rich_location::rich_location(line_maps *set, source_location loc)
    : m_line_table(set), m_column_override(0), m_have_expanded_location(false), m_expanded_location(),
      m_seen_impossible_fixit(false) {
  add_range(loc, true);
}

// The vector frees its own block but not what its elements point to, so the hints are deleted
// here.
rich_location::~rich_location() {
  for (int i = 0; i < m_fixit_hints.count(); i++)
    delete m_fixit_hints[i];
}

// An index past the last range gives location 0 instead of failing, unlike get_range.
source_location rich_location::get_loc(unsigned int idx) const {
  if (idx >= unsigned(m_ranges.count()))
    return 0;
  return m_ranges[int(idx)].m_loc;
}

const location_range *rich_location::get_range(unsigned int idx) const {
  ruz_assert(idx < unsigned(m_ranges.count()));
  return &m_ranges[int(idx)];
}

// The pointer leads into the vector's storage. For a range kept in the extra block, a later
// add_range may reallocate that block and leave the pointer dangling.
location_range *rich_location::get_range(unsigned int idx) {
  ruz_assert(idx < unsigned(m_ranges.count()));
  return &m_ranges[int(idx)];
}

// Only range 0 is cached, and only range 0 takes the column override; other indexes are expanded
// afresh on each call.
expanded_location rich_location::get_expanded_location(unsigned int idx) {
  if (idx == 0) {
    if (!m_have_expanded_location) {
      m_expanded_location = linemap_client_expand_location_to_spelling_point(get_loc(0));
      // An override of 0 means none, so the real column stays.
      if (m_column_override != 0)
        m_expanded_location.column = m_column_override;
      m_have_expanded_location = true;
    }
    return m_expanded_location;
  }
  return linemap_client_expand_location_to_spelling_point(get_loc(idx));
}

void rich_location::override_column(int column) {
  m_column_override = column;
  // Drops the cached expansion, which still carries the earlier column; the next
  // get_expanded_location(0) applies the new one.
  m_have_expanded_location = false;
}

void rich_location::add_range(source_location loc, bool show_caret_p) {
  location_range range;
  range.m_loc = loc;
  range.m_show_caret_p = show_caret_p;
  m_ranges.push(range);
}

// With two ranges stored, idx 0 or 1 overwrites and idx 2 appends. An overwritten range 0 keeps
// any column override set before.
void rich_location::set_range(line_maps *, unsigned int idx, source_location loc, bool show_caret_p) {
  // Only an existing range or the next one can be set.
  ruz_assert(idx <= unsigned(m_ranges.count()));
  if (idx == unsigned(m_ranges.count())) {
    add_range(loc, show_caret_p);
  } else {
    location_range *locrange = get_range(idx);
    locrange->m_loc = loc;
    locrange->m_show_caret_p = show_caret_p;
  }
  // The cached expansion belongs to the old range 0 and would otherwise still be returned.
  if (idx == 0)
    m_have_expanded_location = false;
}

void rich_location::add_fixit_insert_before(const char *new_content) {
  add_fixit_insert_before(get_loc(), new_content);
}

void rich_location::add_fixit_insert_before(source_location where, const char *new_content) {
  source_location start = get_range_from_loc(m_line_table, where).m_start;
  if (reject_impossible_fixit(start))
    return;
  // Fix-it hints apply within one line.
  if (std::strchr(new_content, '\n') != nullptr) {
    stop_supporting_fixits();
    return;
  }
  add_fixit(new fixit_insert(start, new_content));
}

void rich_location::add_fixit_insert_after(const char *new_content) {
  add_fixit_insert_after(get_loc(), new_content);
}

// The new text goes one column past the end of the range: with a finish at column 10 it is
// inserted at column 11.
void rich_location::add_fixit_insert_after(source_location where, const char *new_content) {
  source_location finish = get_range_from_loc(m_line_table, where).m_finish;
  if (reject_impossible_fixit(finish))
    return;
  source_location next_loc = linemap_position_for_loc_and_offset(m_line_table, finish, 1);
  // An unchanged location means that the line table could not express the next column. Inserting
  // there would put the text before the last character, so fix-its are given up.
  if (next_loc == finish) {
    stop_supporting_fixits();
    return;
  }
  add_fixit(new fixit_insert(next_loc, new_content));
}

void rich_location::add_fixit_remove() {
  add_fixit_remove(get_loc());
}

// A removal is a replacement by empty text, so adjacent removals and replacements can merge into
// one hint.
void rich_location::add_fixit_remove(source_location where) {
  add_fixit_replace(get_range_from_loc(m_line_table, where), "");
}

void rich_location::add_fixit_remove(source_range src_range) {
  add_fixit_replace(src_range, "");
}

void rich_location::add_fixit_replace(const char *new_content) {
  add_fixit_replace(get_loc(), new_content);
}

void rich_location::add_fixit_replace(source_location where, const char *new_content) {
  add_fixit_replace(get_range_from_loc(m_line_table, where), new_content);
}

void rich_location::add_fixit_replace(source_range src_range, const char *new_content) {
  // Ad-hoc locations are reduced to plain ones first, because reject_impossible_fixit compares the
  // bare number with a limit.
  src_range.m_start = get_pure_location(m_line_table, src_range.m_start);
  src_range.m_finish = get_pure_location(m_line_table, src_range.m_finish);
  if (reject_impossible_fixit(src_range.m_start))
    return;
  if (reject_impossible_fixit(src_range.m_finish))
    return;
  if (std::strchr(new_content, '\n') != nullptr) {
    stop_supporting_fixits();
    return;
  }
  // Only the most recent hint is tried, so edits merge when they are added from left to right with
  // nothing in between.
  fixit_hint *prev = get_last_fixit_hint();
  if (prev != nullptr && prev->maybe_append_replace(m_line_table, src_range, new_content))
    return;
  add_fixit(new fixit_replace(src_range, new_content));
}

fixit_hint *rich_location::get_last_fixit_hint() const {
  if (m_fixit_hints.count() > 0)
    return m_fixit_hints[m_fixit_hints.count() - 1];
  return nullptr;
}

// Has a side effect: the first location beyond the limit for column tracking discards the hints
// already stored. From then on the answer is true for any location.
bool rich_location::reject_impossible_fixit(source_location where) {
  if (m_seen_impossible_fixit)
    return true;
  if (where <= LINE_MAP_MAX_LOCATION_WITH_COLS)
    return false;
  stop_supporting_fixits();
  return true;
}

// Fix-its are all or nothing, so a reader of the hints never gets part of an edit. Truncating
// after the deletes keeps the destructor from deleting the same hints again.
void rich_location::stop_supporting_fixits() {
  m_seen_impossible_fixit = true;
  for (int i = 0; i < m_fixit_hints.count(); i++)
    delete m_fixit_hints[i];
  m_fixit_hints.truncate(0);
}

// Takes ownership of a hint made with new. It checks nothing itself; the other add_fixit methods
// call reject_impossible_fixit beforehand.
void rich_location::add_fixit(fixit_hint *hint) {
  m_fixit_hints.push(hint);
}

fixit_insert::fixit_insert(source_location where, const char *new_content)
    : m_where(where), m_bytes(xstrdup(new_content)), m_len(std::strlen(new_content)) {}

fixit_insert::~fixit_insert() {
  std::free(m_bytes);
}

bool fixit_insert::affects_line_p(const char *file, int line) const {
  expanded_location exploc = linemap_client_expand_location_to_spelling_point(m_where);
  return file == exploc.file && line == exploc.line;
}

fixit_replace::fixit_replace(source_range src_range, const char *new_content)
    : m_src_range(src_range), m_bytes(xstrdup(new_content)), m_len(std::strlen(new_content)) {}

fixit_replace::~fixit_replace() {
  std::free(m_bytes);
}

bool fixit_replace::affects_line_p(const char *file, int line) const {
  return m_src_range.intersects_line_p(file, line);
}

// Appends when the new range starts one column after this one ends, on the same line. Replacing
// columns 5-7 by "ab" and then 8-9 by "c" becomes one replacement of 5-9 by "abc". All tests come
// before the first change, so a false result leaves the hint as it was.
bool fixit_replace::maybe_append_replace(line_maps *set, source_range src_range, const char *new_content) {
  source_location finish = m_src_range.m_finish;
  source_location start = src_range.m_start;
  if (set == nullptr)
    return false;
  if (IS_ADHOC_LOC(finish))
    finish = get_location_from_adhoc_loc(set, finish);
  if (IS_ADHOC_LOC(start))
    start = get_location_from_adhoc_loc(set, start);
  // Reserved locations belong to no map: never merged.
  if (finish < RESERVED_LOCATION_COUNT || start < RESERVED_LOCATION_COUNT)
    return false;
  if (linemap_location_from_macro_expansion_p(set, finish) || linemap_location_from_macro_expansion_p(set, start))
    return false;
  // Lines and columns are decoded relative to a map, so they can be compared only when both
  // locations lie in the same ordinary map.
  const line_map *map_finish = linemap_lookup(set, finish);
  const line_map *map_start = linemap_lookup(set, start);
  if (map_finish == nullptr || map_finish != map_start || !MAP_ORDINARY_P(map_finish))
    return false;
  const line_map_ordinary *ord = static_cast<const line_map_ordinary *>(map_finish);
  if (SOURCE_LINE(ord, finish) != SOURCE_LINE(ord, start))
    return false;
  if (SOURCE_COLUMN(ord, finish) + 1 != SOURCE_COLUMN(ord, start))
    return false;

  m_src_range.m_finish = src_range.m_finish;
  std::size_t extra_len = std::strlen(new_content);
  // m_len leaves out the NUL, hence the extra byte. The copy starts over the old NUL, and a new
  // one is written after it.
  m_bytes = static_cast<char *>(xrealloc(m_bytes, m_len + extra_len + 1));
  std::memcpy(m_bytes + m_len, new_content, extra_len);
  m_len += extra_len;
  m_bytes[m_len] = '\0';
  return true;
}
