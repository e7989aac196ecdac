/*
 * Prints the source excerpt of a report: the lines concerned, underlines and carets below them,
 * and fix-it hints below those. diagnostic_show_locus builds a layout, whose constructor filters
 * ranges and hints to those it can show, merges their lines into spans and picks a horizontal
 * offset. The function then walks the spans row by row, and each row passes through the source,
 * annotation and fix-it steps in that order, since the annotation step needs the text bounds the
 * source step measured. Output goes through the context's printer, with the colorizer tracking the
 * colour that is currently open.
 */
#include "diag/diagnostic_show_locus.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "diag/diagnostic_color.hpp"
#include "diag/input.hpp"

namespace {

struct layout_point {
  int m_line;
  int m_column;
};

layout_point point_of(const expanded_location &exploc) {
  return layout_point{exploc.line, exploc.column};
}

// A range in source coordinates with both ends inclusive. The start line must not lie after the
// finish line; maybe_add_location_range ensures this before storing one.
struct layout_range {
  layout_point m_start;
  layout_point m_finish;
  bool m_show_caret_p;
  layout_point m_caret;

  // Points from the start to the finish, line by line, inclusive.
  bool contains_point(int row, int column) const {
    // For a range from 3:5 to 5:2, row 3 matches from column 5 on, row 4 matches at any column,
    // and row 5 matches up to column 2.
    ruz_assert(m_start.m_line <= m_finish.m_line);
    if (row < m_start.m_line)
      return false;
    if (row == m_start.m_line) {
      if (column < m_start.m_column)
        return false;
      if (row < m_finish.m_line)
        return true;
      return column <= m_finish.m_column;
    }
    if (row < m_finish.m_line)
      return true;
    if (row > m_finish.m_line)
      return false;
    return column <= m_finish.m_column;
  }

  bool intersects_line_p(int row) const { return row >= m_start.m_line && row <= m_finish.m_line; }
};

struct line_span {
  int m_first_line;
  int m_last_line;
  bool contains_line_p(int line) const { return line >= m_first_line && line <= m_last_line; }
};

// Columns of the first and last visible characters of a printed line. A blank line yields INT_MAX
// and 0, an empty interval, so it gets no underline.
struct line_bounds {
  int m_first_non_ws;
  int m_last_non_ws;
};

// Filled by get_state_at_point only when a range contains the point, so read it only after a true
// result.
struct point_state {
  int range_idx;
  bool draw_caret_p;
};

// A null name matches only another null name; the pointer test also spares the string comparison
// for shared names.
bool same_file(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return a == b || std::strcmp(a, b) == 0;
}

// Colour changes of the excerpt: normal text, a range, or a fix-it.
class colorizer {
public:
  // Negative values keep these states apart from range indexes, which are used directly as states
  // from 0 up.
  static constexpr int STATE_NORMAL_TEXT = -1;
  static constexpr int STATE_FIXIT_INSERT = -2;
  static constexpr int STATE_FIXIT_DELETE = -3;

  colorizer(diagnostic_context *context, diagnostic_t diagnostic_kind)
      : m_context(context), m_diagnostic_kind(diagnostic_kind), m_current_state(STATE_NORMAL_TEXT) {
    bool show = pp_show_color(context->printer);
    m_range1 = colorize_start(show, "range1");
    m_range2 = colorize_start(show, "range2");
    m_fixit_insert = colorize_start(show, "fixit-insert");
    m_fixit_delete = colorize_start(show, "fixit-delete");
    m_stop_color = colorize_stop(show);
  }
  // Closes a colour still open, so it cannot leak into whatever the printer writes next.
  ~colorizer() { finish_state(m_current_state); }
  colorizer(const colorizer &) = delete;
  colorizer &operator=(const colorizer &) = delete;

  void set_range(int range_idx) { set_state(range_idx); }
  void set_normal_text() { set_state(STATE_NORMAL_TEXT); }
  void set_fixit_insert() { set_state(STATE_FIXIT_INSERT); }
  void set_fixit_delete() { set_state(STATE_FIXIT_DELETE); }

  void set_state(int new_state) {
    // Staying in the same state writes nothing, so a run of characters in one range shares a
    // single start sequence.
    if (m_current_state == new_state)
      return;
    finish_state(m_current_state);
    m_current_state = new_state;
    begin_state(new_state);
  }

private:
  void begin_state(int state) {
    pretty_printer *pp = m_context->printer;
    switch (state) {
    case STATE_NORMAL_TEXT:
      break;
    case STATE_FIXIT_INSERT:
      pp_string(pp, m_fixit_insert);
      break;
    case STATE_FIXIT_DELETE:
      pp_string(pp, m_fixit_delete);
      break;
    // Range 0 takes the colour of the diagnostic's kind, or none if the kind has no colour name.
    case 0: {
      const char *color = diagnostic_get_color_for_kind(m_diagnostic_kind);
      pp_string(pp, color != nullptr ? colorize_start(pp_show_color(pp), color) : "");
      break;
    }
    case 1:
      pp_string(pp, m_range1);
      break;
    case 2:
      pp_string(pp, m_range2);
      break;
    default:
      ruz_assert(state >= 0);
      // Further ranges alternate between the two colours: index 3 uses range1 and index 4 uses
      // range2.
      pp_string(pp, state % 2 == 1 ? m_range1 : m_range2);
      break;
    }
  }
  void finish_state(int state) {
    if (state != STATE_NORMAL_TEXT)
      pp_string(m_context->printer, m_stop_color);
  }

  diagnostic_context *m_context;
  diagnostic_t m_diagnostic_kind;
  int m_current_state;
  const char *m_range1;
  const char *m_range2;
  const char *m_fixit_insert;
  const char *m_fixit_delete;
  const char *m_stop_color;
};

// Tells whether two locations can sensibly be shown as parts of one range. Ordinary locations need
// only share a file, while locations in macro expansions must come from the same expansion and
// stay compatible as they are unwound toward their spelling.
bool compatible_locations_p(source_location loc_a, source_location loc_b) {
  // Ad-hoc locations are reduced to the plain location they wrap first, because the reserved-value
  // test and the map lookup below work on plain ones.
  if (IS_ADHOC_LOC(loc_a))
    loc_a = get_location_from_adhoc_loc(line_table, loc_a);
  if (IS_ADHOC_LOC(loc_b))
    loc_b = get_location_from_adhoc_loc(line_table, loc_b);
  // Reserved locations belong to no source file, so one is compatible only with itself.
  if (loc_a < RESERVED_LOCATION_COUNT || loc_b < RESERVED_LOCATION_COUNT)
    return loc_a == loc_b;
  const line_map *map_a = linemap_lookup(line_table, loc_a);
  const line_map *map_b = linemap_lookup(line_table, loc_b);
  if (map_a == nullptr || map_b == nullptr)
    return false;
  if (map_a == map_b) {
    if (linemap_macro_expansion_map_p(map_a)) {
      const line_map_macro *macro_map = static_cast<const line_map_macro *>(map_a);
      // Each step unwinds both locations by one level and compares again, so nested expansions are
      // handled by the recursion.
      source_location a = linemap_macro_map_loc_unwind_toward_spelling(line_table, macro_map, loc_a);
      source_location b = linemap_macro_map_loc_unwind_toward_spelling(line_table, macro_map, loc_b);
      return compatible_locations_p(a, b);
    }
    return true;
  }
  // Different maps with at least one macro expansion among them have no common expansion to unwind
  // through.
  if (linemap_macro_expansion_map_p(map_a) || linemap_macro_expansion_map_p(map_b))
    return false;
  const line_map_ordinary *ord_a = static_cast<const line_map_ordinary *>(map_a);
  const line_map_ordinary *ord_b = static_cast<const line_map_ordinary *>(map_b);
  // A file can be covered by several ordinary maps, for instance before and after an include, so
  // names are compared rather than maps.
  return same_file(ord_a->to_file, ord_b->to_file);
}

int location_column(source_location loc) {
  return expand_location(loc).column;
}

int location_line(source_location loc) {
  return expand_location(loc).line;
}

// One excerpt: the ranges and fix-it hints that can be shown in the
// primary location's file, grouped into spans of lines.
class layout {
public:
  // The steps depend on each other: spans are computed from the ranges and hints kept here, and
  // the ruler needs the offset. The hints are stored as borrowed pointers, so richloc must outlive
  // the layout.
  layout(diagnostic_context *context, rich_location *richloc, diagnostic_t diagnostic_kind)
      : m_context(context), m_pp(context->printer), m_primary_loc(richloc->get_range(0)->m_loc),
        m_exploc(richloc->get_expanded_location(0)), m_colorizer(context, diagnostic_kind),
        m_colorize_source_p(context->colorize_source_p), m_x_offset(0) {
    for (unsigned idx = 0; idx < richloc->get_num_locations(); idx++)
      maybe_add_location_range(richloc->get_range(idx), idx == 0);
    for (unsigned i = 0; i < richloc->get_num_fixit_hints(); i++) {
      const fixit_hint *hint = richloc->get_fixit_hint(int(i));
      if (validate_fixit_hint_p(hint))
        m_fixit_hints.push_back(hint);
    }
    calculate_line_spans();
    calculate_x_offset();
    if (context->show_ruler_p)
      show_ruler(m_x_offset + context->caret_max_width);
  }

  std::size_t get_num_line_spans() const { return m_line_spans.size(); }
  const line_span &get_line_span(std::size_t idx) const { return m_line_spans[idx]; }

  // The first span needs a heading only if it ends before the primary line; later spans always get
  // one. With spans 3-4 and 10-10, a primary line of 10 gives two headings and a primary line of 3
  // gives one.
  bool print_heading_for_line_span_index_p(std::size_t idx) const {
    if (idx == 0)
      return m_exploc.line > m_line_spans[0].m_last_line;
    return true;
  }

  // Picks the place a heading names: the primary location if it is in the span, else the start of
  // a range, else the start of a hint. A span begins at the first line of one of these, so the
  // search is expected to succeed.
  expanded_location get_expanded_location(const line_span &span) const {
    if (span.contains_line_p(m_exploc.line))
      return m_exploc;
    for (const layout_range &lr : m_layout_ranges)
      if (span.contains_line_p(lr.m_start.m_line)) {
        expanded_location exploc = m_exploc;
        exploc.line = lr.m_start.m_line;
        exploc.column = lr.m_start.m_column;
        return exploc;
      }
    for (const fixit_hint *hint : m_fixit_hints) {
      source_location loc = hint->get_start_loc();
      expanded_location exploc = expand_location(loc);
      if (span.contains_line_p(exploc.line))
        return exploc;
    }
    ruz_unreachable();
  }

  const char *file() const { return m_exploc.file; }

  line_bounds print_source_line(int row, const char *line, int line_width) {
    m_colorizer.set_normal_text();
    // Trailing blanks and tabs are not shown.
    while (line_width > 0 && (line[line_width - 1] == ' ' || line[line_width - 1] == '\t'))
      line_width--;
    // This blank is the left margin, column 0; the annotation line starts with the same one so
    // that both line up.
    pp_character(m_pp, ' ');
    int first_non_ws = INT_MAX;
    int last_non_ws = 0;
    for (int column = 1 + m_x_offset; column <= line_width; column++) {
      point_state state;
      // The bounds 0 and INT_MAX switch off the blank trimming, so blanks inside a range count as
      // part of it here.
      bool in_range_p = get_state_at_point(row, column, 0, INT_MAX, &state);
      if (m_colorize_source_p) {
        if (in_range_p)
          m_colorizer.set_range(state.range_idx);
        else
          m_colorizer.set_normal_text();
      }
      char c = line[column - 1];
      // A tab becomes a single blank, which keeps one output character per source column and the
      // underline aligned.
      if (c == '\t' || c == '\0')
        c = ' ';
      if (c != ' ') {
        last_non_ws = column;
        if (first_non_ws == INT_MAX)
          first_non_ws = column;
      }
      pp_character(m_pp, c);
    }
    print_newline();
    return line_bounds{first_non_ws, last_non_ws};
  }

  bool should_print_annotation_line_p(int row) const {
    for (const layout_range &range : m_layout_ranges)
      if (range.intersects_line_p(row))
        return true;
    return false;
  }

  void print_annotation_line(int row, const line_bounds &lbounds) {
    // The bound is exclusive: the last column written is x_bound - 1.
    int x_bound = get_x_bound_for_row(row, m_exploc.column, lbounds.m_last_non_ws);
    pp_character(m_pp, ' ');
    for (int column = 1 + m_x_offset; column < x_bound; column++) {
      point_state state;
      bool in_range_p = get_state_at_point(row, column, lbounds.m_first_non_ws, lbounds.m_last_non_ws, &state);
      if (in_range_p) {
        m_colorizer.set_range(state.range_idx);
        if (state.draw_caret_p) {
          // caret_chars has entries only for the first few ranges; later ones fall back to the
          // default caret.
          if (state.range_idx < rich_location::STATICALLY_ALLOCATED_RANGES)
            pp_character(m_pp, m_context->caret_chars[state.range_idx]);
          else
            pp_character(m_pp, '^');
        } else {
          pp_character(m_pp, '~');
        }
      } else {
        m_colorizer.set_normal_text();
        pp_character(m_pp, ' ');
      }
    }
    print_newline();
  }

  // Writes the hints touching this row, sharing a line while they run left to right. column is the
  // next output column, with 0 as the margin, so a hint at column 5 is preceded by five blanks.
  void print_any_fixits(int row) {
    int column = 0;
    for (const fixit_hint *hint : m_fixit_hints) {
      if (!hint->affects_line_p(m_exploc.file, row))
        continue;
      switch (hint->get_kind()) {
      case fixit_hint::INSERT: {
        const fixit_insert *insert = static_cast<const fixit_insert *>(hint);
        move_to_column(&column, location_column(insert->get_location()));
        m_colorizer.set_fixit_insert();
        pp_string(m_pp, insert->get_string());
        m_colorizer.set_normal_text();
        // After inserting "ab" at column 5, column is 7: a next hint at 7 continues this line,
        // while one at 6 starts a new line.
        column += int(insert->get_length());
        break;
      }
      case fixit_hint::REPLACE: {
        const fixit_replace *replace = static_cast<const fixit_replace *>(hint);
        source_range src_range = replace->get_range();
        int start_column = location_column(src_range.m_start);
        int finish_column = location_column(src_range.m_finish);
        // Show exactly what goes away when the annotation line did not.
        if (!annotation_line_showed_range_p(row, start_column, finish_column) || replace->get_length() == 0) {
          move_to_column(&column, start_column);
          m_colorizer.set_fixit_delete();
          // Both ends are inclusive, so replacing columns 5 to 7 prints three dashes and leaves
          // column at 8. The replacement text, again at column 5, then goes on a line of its own.
          for (; column <= finish_column; column++)
            pp_character(m_pp, '-');
          m_colorizer.set_normal_text();
        }
        if (replace->get_length() > 0) {
          move_to_column(&column, start_column);
          m_colorizer.set_fixit_insert();
          pp_string(m_pp, replace->get_string());
          m_colorizer.set_normal_text();
          column += int(replace->get_length());
        }
        break;
      }
      default:
        ruz_unreachable();
      }
    }
    // Ends the line if anything was written; with column still 0 this does nothing, so a row
    // without hints adds no empty line.
    move_to_column(&column, 0);
  }

private:
  // Keeps a range only if its ends, and its caret when shown, lie in the primary file. Dropped
  // ranges leave no gap, so the index used for colours and caret characters counts the kept ranges
  // only.
  void maybe_add_location_range(const location_range *loc_range, bool primary) {
    source_range src_range = get_range_from_loc(line_table, loc_range->m_loc);
    expanded_location start = linemap_client_expand_location_to_spelling_point(src_range.m_start);
    expanded_location finish = linemap_client_expand_location_to_spelling_point(src_range.m_finish);
    expanded_location caret = linemap_client_expand_location_to_spelling_point(loc_range->m_loc);
    if (!same_file(start.file, m_exploc.file) || !same_file(finish.file, m_exploc.file))
      return;
    if (loc_range->m_show_caret_p && !same_file(caret.file, m_exploc.file))
      return;
    if (!primary && loc_range->m_show_caret_p && !compatible_locations_p(loc_range->m_loc, m_primary_loc))
      return;
    layout_range ri{point_of(start), point_of(finish), loc_range->m_show_caret_p, point_of(caret)};
    // A reversed range would trip the assertion in contains_point, and incompatible ends do not
    // describe one stretch of text. Secondary ranges are dropped in that case and the primary one
    // shrinks to its caret.
    if (start.line > finish.line || !compatible_locations_p(src_range.m_start, m_primary_loc)
        || !compatible_locations_p(src_range.m_finish, m_primary_loc)) {
      // The primary range is always shown, at least as its caret.
      if (!primary)
        return;
      ri.m_start = ri.m_caret;
      ri.m_finish = ri.m_caret;
    }
    m_layout_ranges.push_back(ri);
  }

  // A hint is shown only if it lies in the primary file; a replacement must have both its ends
  // there.
  bool validate_fixit_hint_p(const fixit_hint *hint) const {
    switch (hint->get_kind()) {
    case fixit_hint::INSERT:
      return same_file(expand_location(hint->get_start_loc()).file, m_exploc.file);
    case fixit_hint::REPLACE: {
      source_location end_loc = 0;
      hint->maybe_get_end_loc(&end_loc);
      return same_file(expand_location(hint->get_start_loc()).file, m_exploc.file)
             && same_file(expand_location(end_loc).file, m_exploc.file);
    }
    default:
      ruz_unreachable();
    }
  }

  void calculate_line_spans() {
    std::vector<line_span> tmp_spans;
    // Starting with the primary line guarantees at least one span, even if no range was kept, and
    // makes tmp_spans[0] below valid.
    tmp_spans.push_back(line_span{m_exploc.line, m_exploc.line});
    for (const layout_range &lr : m_layout_ranges)
      tmp_spans.push_back(line_span{lr.m_start.m_line, lr.m_finish.m_line});
    for (const fixit_hint *hint : m_fixit_hints) {
      int first = location_line(hint->get_start_loc());
      int last = first;
      source_location end_loc = 0;
      if (hint->get_kind() == fixit_hint::REPLACE && hint->maybe_get_end_loc(&end_loc))
        last = location_line(end_loc);
      tmp_spans.push_back(line_span{first, last});
    }
    // Sorting by first line lets a single pass merge the spans, as a later one can only extend the
    // current span or begin after it.
    std::sort(tmp_spans.begin(), tmp_spans.end(), [](const line_span &a, const line_span &b) {
      if (a.m_first_line != b.m_first_line)
        return a.m_first_line < b.m_first_line;
      return a.m_last_line < b.m_last_line;
    });
    line_span current = tmp_spans[0];
    for (std::size_t i = 1; i < tmp_spans.size(); i++) {
      const line_span &next = tmp_spans[i];
      ruz_assert(next.m_first_line >= current.m_first_line);
      if (next.m_first_line <= current.m_last_line + 1) {
        if (next.m_last_line > current.m_last_line)
          current.m_last_line = next.m_last_line;
      } else {
        m_line_spans.push_back(current);
        current = next;
      }
    }
    m_line_spans.push_back(current);
    ruz_assert(!m_line_spans.empty());
    for (std::size_t i = 1; i < m_line_spans.size(); i++) {
      ruz_assert(m_line_spans[i - 1].m_first_line <= m_line_spans[i - 1].m_last_line);
      ruz_assert(m_line_spans[i - 1].m_last_line + 1 < m_line_spans[i].m_first_line);
    }
  }

  // Chooses how many leading columns to skip so that the caret fits the width. It stays 0 if the
  // line cannot be read, the caret lies past its end, or the line is short enough.
  void calculate_x_offset() {
    m_x_offset = 0;
    int caret_line_len = 0;
    const char *line = location_get_source_line(m_exploc.file, m_exploc.line, &caret_line_len);
    if (line == nullptr)
      return;
    int caret_column = m_exploc.column;
    if (caret_column > caret_line_len)
      return;
    int max_width = m_context->caret_max_width;
    // Keeps up to 10 columns visible to the right of the caret. For a line of 200, a caret at 150
    // and a width of 80, the limit is 70 and the offset 80, so output starts at column 81 and the
    // caret is the 70th column shown.
    int right_margin = std::min(10, caret_line_len - caret_column);
    int limit = max_width - right_margin;
    if (caret_line_len >= max_width && caret_column > limit)
      m_x_offset = caret_column - limit;
  }

  // Prints the column numbers downwards, one digit per row, with hundreds and tens only at
  // multiples of ten. Column 120 reads 1, 2, 0; the hundreds row is left out when max_column is
  // below 100.
  void show_ruler(int max_column) {
    if (max_column > 99) {
      pp_character(m_pp, ' ');
      for (int column = 1 + m_x_offset; column <= max_column; column++)
        pp_character(m_pp, column % 10 == 0 ? '0' + (column / 100) % 10 : ' ');
      pp_newline(m_pp);
    }
    pp_character(m_pp, ' ');
    for (int column = 1 + m_x_offset; column <= max_column; column++)
      pp_character(m_pp, column % 10 == 0 ? '0' + (column / 10) % 10 : ' ');
    pp_newline(m_pp);
    pp_character(m_pp, ' ');
    for (int column = 1 + m_x_offset; column <= max_column; column++)
      pp_character(m_pp, '0' + column % 10);
    pp_newline(m_pp);
  }

  // Finds the range that owns a point. The first match wins, so where ranges overlap the earlier
  // one decides both the colour and whether a caret is drawn.
  bool get_state_at_point(int row, int column, int first_non_ws, int last_non_ws, point_state *out_state) const {
    for (std::size_t i = 0; i < m_layout_ranges.size(); i++) {
      const layout_range &range = m_layout_ranges[i];
      if (range.contains_point(row, column)) {
        out_state->range_idx = int(i);
        out_state->draw_caret_p =
            range.m_show_caret_p && row == range.m_caret.m_line && column == range.m_caret.m_column;
        // No underline in the blanks around a line of a range; carets
        // are shown all the same.
        if (!out_state->draw_caret_p && (column < first_non_ws || column > last_non_ws))
          return false;
        return true;
      }
    }
    return false;
  }

  // Finds the column just after the last one to annotate. A range ending on this row reaches to
  // its finish column, and one continuing below reaches to the last visible character; with the
  // caret at 5 and a finish at 12 the result is 13.
  int get_x_bound_for_row(int row, int caret_column, int last_non_ws) const {
    int result = caret_column + 1;
    for (const layout_range &range : m_layout_ranges) {
      if (row < range.m_start.m_line)
        continue;
      if (range.m_finish.m_line == row) {
        if (result <= range.m_finish.m_column)
          result = range.m_finish.m_column + 1;
      } else if (row < range.m_finish.m_line) {
        if (result <= last_non_ws)
          result = last_non_ws + 1;
      }
    }
    return result;
  }

  // Only an exact match on a single line counts; a wider or narrower underline would not show what
  // a replacement removes.
  bool annotation_line_showed_range_p(int line, int start_column, int finish_column) const {
    for (const layout_range &range : m_layout_ranges)
      if (range.m_start.m_line == line && range.m_start.m_column == start_column && range.m_finish.m_line == line
          && range.m_finish.m_column == finish_column)
        return true;
    return false;
  }

  // Output cannot move back, so a destination to the left starts a new line and pads from column
  // 0.
  void move_to_column(int *column, int dest_column) {
    if (*column > dest_column) {
      print_newline();
      *column = 0;
    }
    while (*column < dest_column) {
      pp_character(m_pp, ' ');
      (*column)++;
    }
  }

  void print_newline() {
    // The colour is closed before the line ends, so none carries over into the next line or its
    // margin.
    m_colorizer.set_normal_text();
    pp_newline(m_pp);
  }

  diagnostic_context *m_context;
  pretty_printer *m_pp;
  source_location m_primary_loc;
  expanded_location m_exploc;
  colorizer m_colorizer;
  bool m_colorize_source_p;
  std::vector<layout_range> m_layout_ranges;
  std::vector<const fixit_hint *> m_fixit_hints;
  std::vector<line_span> m_line_spans;
  int m_x_offset;
};

} // namespace

void diagnostic_show_locus(diagnostic_context *context, rich_location *richloc, diagnostic_t diagnostic_kind) {
  // Ends the message line, and therefore comes before the early returns: it is needed even when no
  // excerpt follows.
  pp_newline(context->printer);
  source_location loc = richloc->get_loc();
  if (!context->show_caret || loc <= BUILTINS_LOCATION)
    return;
  // Consecutive reports at one location show the excerpt once, unless there are hints that the
  // earlier excerpt may not have shown.
  if (loc == context->last_location && richloc->get_num_fixit_hints() == 0)
    return;
  context->last_location = loc;

  // The report's prefix is set aside so that it is not repeated on excerpt lines, and so that the
  // destroy calls below act on heading prefixes instead.
  const char *saved_prefix = pp_get_prefix(context->printer);
  pp_set_prefix(context->printer, nullptr);
  {
    // The inner scope destroys the layout, and with it the colorizer, before the prefix is
    // restored.
    layout lay(context, richloc, diagnostic_kind);
    for (std::size_t idx = 0; idx < lay.get_num_line_spans(); idx++) {
      const line_span &span = lay.get_line_span(idx);
      if (lay.print_heading_for_line_span_index_p(idx)) {
        // A heading replaces the one of the span before.
        pp_destroy_prefix(context->printer);
        context->start_span(context, lay.get_expanded_location(span));
      }
      for (int row = span.m_first_line; row <= span.m_last_line; row++) {
        int line_width = 0;
        const char *line = location_get_source_line(lay.file(), row, &line_width);
        // A row whose text is unavailable is skipped whole, together with its annotations and
        // hints.
        if (line == nullptr)
          continue;
        line_bounds lbounds = lay.print_source_line(row, line, line_width);
        if (lay.should_print_annotation_line_p(row))
          lay.print_annotation_line(row, lbounds);
        lay.print_any_fixits(row);
      }
    }
  }
  // Drops the prefix left by the last heading before the report's own one is put back.
  pp_destroy_prefix(context->printer);
  pp_set_prefix(context->printer, saved_prefix);
}
