/*
 * Edits source lines in memory and prints the result. Each fix-it hint is expanded to file, line
 * and columns, and passed down three levels: the context finds or makes the edited file by name,
 * the file finds or makes the edited line by number, and the line changes its own copy of the
 * text. A line also keeps the list of its edits, because later hints still name columns of the
 * unedited line and have to be shifted first. Output takes edited lines from the tree and the
 * others from the source cache.
 */
#include "diag/edit_context.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "diag/diagnostic.hpp"
#include "diag/diagnostic_color.hpp"
#include "diag/input.hpp"
#include "util/xmalloc.hpp"

namespace {

// How an edit moves the columns of the rest of its line.
class line_event {
public:
  virtual ~line_event() {}
  virtual int get_effective_column(int orig_column) const = 0;
};

// Text inserted at a column: columns from there on move right.
class insert_event : public line_event {
public:
  insert_event(int column, int len) : m_column(column), m_len(len) {}
  int get_effective_column(int orig_column) const override {
    // The insertion column itself moves too: after 2 characters are inserted at column 5, column 5
    // becomes 7 and column 4 stays. A second insertion at the same original column therefore lands
    // after the first text.
    return orig_column >= m_column ? orig_column + m_len : orig_column;
  }

private:
  int m_column;
  int m_len;
};

// Columns start to finish replaced: the columns from start on move by the
// difference of the lengths.
class replace_event : public line_event {
public:
  replace_event(int start, int finish, int delta) : m_start(start), m_finish(finish), m_delta(delta) {}
  int get_effective_column(int orig_column) const override {
    // With columns 5 to 7 replaced by one character the delta is 1 - 3 = -2, so column 8 becomes 6
    // and column 4 stays.
    return orig_column >= m_start ? orig_column + m_delta : orig_column;
  }

private:
  int m_start;
  [[maybe_unused]] int m_finish;
  int m_delta;
};

} // namespace

// One edited line: its current text and the edits made to it, in order.
class edited_line {
public:
  // Copies the text, since the cached source line is not terminated and its buffer may move or be
  // reused at a later read. The allocation has one byte more than the length for the terminator.
  edited_line(int line_num, const char *text, int len) : m_line_num(line_num), m_len(len), m_alloc_sz(len + 1) {
    m_content = static_cast<char *>(xmalloc(std::size_t(m_alloc_sz)));
    std::memcpy(m_content, text, std::size_t(len));
    m_content[len] = '\0';
  }
  ~edited_line() { std::free(m_content); }
  edited_line(const edited_line &) = delete;
  edited_line &operator=(const edited_line &) = delete;

  int get_line_num() const { return m_line_num; }
  const char *get_content() const { return m_content; }
  int get_len() const { return m_len; }

  int get_effective_column(int orig_column) const {
    // The events are applied oldest first, because each one was recorded in the columns left by
    // those before it. Inserting 2 characters at column 3 and then 1 at original column 6 records
    // columns 3 and 8, and original column 6 then goes 6, 8, 9.
    for (const auto &event : m_line_events)
      orig_column = event->get_effective_column(orig_column);
    return orig_column;
  }

  bool apply_insert(int column, const char *text, int len) {
    column = get_effective_column(column);
    int offset = column - 1;
    ruz_assert(offset >= 0);
    // An offset equal to the length is allowed and appends: in a line of 10 characters column 11
    // is accepted and column 12 refused.
    if (offset > m_len)
      return false;
    ensure_capacity(m_len + len);
    // The tail moves up before the new text is written, or the text would overwrite it. The
    // regions can overlap, hence memmove.
    std::memmove(m_content + offset + len, m_content + offset, std::size_t(m_len - offset));
    std::memcpy(m_content + offset, text, std::size_t(len));
    m_len += len;
    m_content[m_len] = '\0';
    m_line_events.push_back(std::make_unique<insert_event>(column, len));
    return true;
  }

  // Both columns belong to the replaced range. An empty text makes this a deletion, with a delta
  // of minus the range's length.
  bool apply_replace(int start_column, int finish_column, const char *text, int len) {
    start_column = get_effective_column(start_column);
    finish_column = get_effective_column(finish_column);
    int start_offset = start_column - 1;
    int finish_offset = finish_column - 1;
    ruz_assert(start_offset >= 0);
    ruz_assert(finish_offset >= 0);
    // Both ends must lie on existing characters, unlike an insertion, which may go just past the
    // end. The order is checked after the shift, since earlier edits can have moved the two
    // columns by different amounts.
    if (finish_offset < start_offset || start_offset >= m_len || finish_offset >= m_len)
      return false;
    int replaced = finish_offset - start_offset + 1;
    ensure_capacity(m_len + len - replaced);
    std::memmove(m_content + start_offset + len, m_content + finish_offset + 1,
                 std::size_t(m_len - finish_offset - 1));
    std::memcpy(m_content + start_offset, text, std::size_t(len));
    m_len += len - replaced;
    m_content[m_len] = '\0';
    m_line_events.push_back(std::make_unique<replace_event>(start_column, finish_column, len - replaced));
    return true;
  }

private:
  void ensure_capacity(int needed) {
    // The comparison is strict because the terminator needs a byte beyond the needed length. A
    // 10-character line has 11 bytes; growing it to 13 characters allocates 13 * 2 + 2 = 28.
    if (needed < m_alloc_sz)
      return;
    m_alloc_sz = needed * 2 + 2;
    m_content = static_cast<char *>(xrealloc(m_content, std::size_t(m_alloc_sz)));
  }

  int m_line_num;
  char *m_content;
  int m_len;
  int m_alloc_sz;
  std::vector<std::unique_ptr<line_event>> m_line_events;
};

namespace {

void delete_edited_line(splay_tree_value value) {
  delete reinterpret_cast<edited_line *>(value);
}

edited_line *line_of(splay_tree_node node) {
  return node != nullptr ? reinterpret_cast<edited_line *>(node->value) : nullptr;
}

// Writes one line of a diff: the prefix character and the text in the
// colour of its kind (none for context lines), then a newline.
void print_diff_line(pretty_printer *pp, char prefix, const char *colour, const char *text, int len) {
  if (colour != nullptr)
    pp_string(pp, colorize_start(pp_show_color(pp), colour));
  pp_character(pp, prefix);
  pp_append_text(pp, text, text + len);
  if (colour != nullptr)
    pp_string(pp, colorize_stop(pp_show_color(pp)));
  pp_newline(pp);
}

} // namespace

// One edited file: its edited lines by number.
class edited_file {
public:
  // Keeps the pointer to the file name without copying it, so the string must outlive this object.
  // The line count starts as -1, meaning not counted yet.
  explicit edited_file(const char *filename)
      : m_filename(filename), m_edited_lines(splay_tree_new(splay_tree_compare_ints, nullptr, delete_edited_line)),
        m_num_lines(-1) {}
  ~edited_file() { splay_tree_delete(m_edited_lines); }
  edited_file(const edited_file &) = delete;
  edited_file &operator=(const edited_file &) = delete;

  const char *get_filename() const { return m_filename; }

  bool apply_insert(int line, int column, const char *text, int len) {
    edited_line *el = get_or_insert_line(line);
    return el != nullptr && el->apply_insert(column, text, len);
  }

  bool apply_replace(int line, int start_column, int finish_column, const char *text, int len) {
    edited_line *el = get_or_insert_line(line);
    return el != nullptr && el->apply_replace(start_column, finish_column, text, len);
  }

  int get_effective_column(int line, int column) {
    edited_line *el = get_line(line);
    return el != nullptr ? el->get_effective_column(column) : column;
  }

  // The whole edited text through the printer; false when a line cannot
  // be read.
  bool print_content(pretty_printer *pp) {
    int num_lines = get_num_lines();
    for (int line = 1; line <= num_lines; ++line) {
      if (line > 1)
        pp_newline(pp);
      if (edited_line *el = get_line(line)) {
        pp_append_text(pp, el->get_content(), el->get_content() + el->get_len());
        continue;
      }
      int len;
      const char *text = location_get_source_line(m_filename, line, &len);
      if (text == nullptr)
        return false;
      pp_append_text(pp, text, text + len);
    }
    // An empty file gets no newline, and a source without a final newline keeps that form.
    if (num_lines > 0 && !location_missing_trailing_newline(m_filename))
      pp_newline(pp);
    return true;
  }

  void print_diff(pretty_printer *pp, bool show_filenames) {
    if (show_filenames) {
      pp_string(pp, colorize_start(pp_show_color(pp), "diff-filename"));
      pp_string(pp, "--- ");
      pp_string(pp, m_filename);
      pp_newline(pp);
      pp_string(pp, "+++ ");
      pp_string(pp, m_filename);
      pp_newline(pp);
      pp_string(pp, colorize_stop(pp_show_color(pp)));
    }
    edited_line *el = line_of(splay_tree_min(m_edited_lines));
    int num_lines = get_num_lines();
    while (el != nullptr) {
      // A hunk starts 3 lines before its first edited line and takes in
      // every edited line at most 6 lines after the previous one.
      int start = el->get_line_num() - 3 > 1 ? el->get_line_num() - 3 : 1;
      int last = el->get_line_num();
      edited_line *next;
      while ((next = line_of(splay_tree_successor(m_edited_lines, last))) != nullptr &&
             next->get_line_num() <= last + 6)
        last = next->get_line_num();
      // Context stops at the end of the file: with 12 lines and the last edit at 11, the hunk ends
      // at 12 and not 14.
      int end = last + 3 < num_lines ? last + 3 : num_lines;
      if (end < last)
        end = last;
      print_hunk(pp, start, end - start + 1);
      el = next;
    }
  }

private:
  edited_line *get_line(int line) {
    return line_of(splay_tree_lookup(m_edited_lines, splay_tree_key(line)));
  }

  edited_line *get_or_insert_line(int line) {
    if (edited_line *el = get_line(line))
      return el;
    int len;
    const char *text = location_get_source_line(m_filename, line, &len);
    if (text == nullptr)
      return nullptr;
    auto *el = new edited_line(line, text, len);
    splay_tree_insert(m_edited_lines, splay_tree_key(line), reinterpret_cast<splay_tree_value>(el));
    return el;
  }

  int get_num_lines() {
    // Counts by asking for successive lines until one is missing, which reads the whole file, so
    // the result is kept.
    if (m_num_lines == -1) {
      m_num_lines = 0;
      int len;
      while (location_get_source_line(m_filename, m_num_lines + 1, &len) != nullptr)
        ++m_num_lines;
    }
    return m_num_lines;
  }

  // After the file's last line when it has no newline: the marker that
  // tells a patch program so.
  void print_end_of_file_marker(pretty_printer *pp, int line) {
    // Called for old and new text alike, because an edited last line appears twice and both copies
    // need the marker.
    if (line == get_num_lines() && location_missing_trailing_newline(m_filename)) {
      pp_string(pp, "\\ No newline at end of file");
      pp_newline(pp);
    }
  }

  void print_hunk(pretty_printer *pp, int start, int count) {
    char header[64];
    // Both sides have the same start and count, since an edited line is printed once as old and
    // once as new. With 32-bit ints the longest header is 4 * 11 digits and signs plus 11 fixed
    // characters and the terminator, 56 bytes, which fits.
    std::snprintf(header, sizeof header, "@@ -%i,%i +%i,%i @@", start, count, start, count);
    pp_string(pp, colorize_start(pp_show_color(pp), "diff-hunk"));
    pp_string(pp, header);
    pp_string(pp, colorize_stop(pp_show_color(pp)));
    pp_newline(pp);
    int line = start;
    while (line < start + count) {
      if (get_line(line) == nullptr) {
        int len;
        const char *text = location_get_source_line(m_filename, line, &len);
        if (text == nullptr) {
          text = "";
          len = 0;
        }
        print_diff_line(pp, ' ', nullptr, text, len);
        print_end_of_file_marker(pp, line);
        ++line;
        continue;
      }
      // A run of edited lines: all their old texts, then all new ones.
      int run_end = line;
      while (run_end + 1 < start + count && get_line(run_end + 1) != nullptr)
        ++run_end;
      for (int l = line; l <= run_end; ++l) {
        int len;
        const char *text = location_get_source_line(m_filename, l, &len);
        if (text == nullptr) {
          text = "";
          len = 0;
        }
        print_diff_line(pp, '-', "diff-delete", text, len);
        print_end_of_file_marker(pp, l);
      }
      for (int l = line; l <= run_end; ++l) {
        edited_line *el = get_line(l);
        print_diff_line(pp, '+', "diff-insert", el->get_content(), el->get_len());
        print_end_of_file_marker(pp, l);
      }
      line = run_end + 1;
    }
  }

  const char *m_filename;
  splay_tree m_edited_lines;
  int m_num_lines;
};

namespace {

// Compares names by their characters, so different pointers to equal names find the same file, and
// the tree walk goes in name order.
int compare_filenames(splay_tree_key a, splay_tree_key b) {
  return std::strcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b));
}

void delete_edited_file(splay_tree_value value) {
  delete reinterpret_cast<edited_file *>(value);
}

int print_file_diff(splay_tree_node node, void *data) {
  auto *args = static_cast<std::pair<pretty_printer *, bool> *>(data);
  reinterpret_cast<edited_file *>(node->value)->print_diff(args->first, args->second);
  return 0;
}

} // namespace

edit_context::edit_context()
    : m_valid(true), m_files(splay_tree_new(compare_filenames, nullptr, delete_edited_file)) {}

edit_context::~edit_context() {
  splay_tree_delete(m_files);
}

void edit_context::add_fixits(rich_location *richloc) {
  if (!m_valid)
    return;
  if (richloc->seen_impossible_fixit_p()) {
    m_valid = false;
    return;
  }
  for (unsigned i = 0; i < richloc->get_num_fixit_hints(); ++i) {
    if (!apply_fixit(richloc->get_fixit_hint(int(i)))) {
      m_valid = false;
      return;
    }
  }
}

char *edit_context::get_content(const char *filename) {
  if (!m_valid)
    return nullptr;
  edited_file *file = get_file(filename);
  if (file == nullptr)
    return nullptr;
  pretty_printer pp;
  if (!file->print_content(&pp))
    return nullptr;
  return xstrdup(pp_formatted_text(&pp));
}

// Does not look at m_valid, so it also answers from edits made before a failure. A file or line
// without edits gives the column back.
int edit_context::get_effective_column(const char *filename, int line, int column) {
  edited_file *file = get_file(filename);
  return file != nullptr ? file->get_effective_column(line, column) : column;
}

char *edit_context::generate_diff(bool show_filenames) {
  if (!m_valid)
    return nullptr;
  pretty_printer pp;
  print_diff(&pp, show_filenames);
  return xstrdup(pp_formatted_text(&pp));
}

void edit_context::print_diff(pretty_printer *pp, bool show_filenames) {
  if (!m_valid)
    return;
  std::pair<pretty_printer *, bool> args{pp, show_filenames};
  splay_tree_foreach(m_files, print_file_diff, &args);
}

bool edit_context::apply_fixit(const fixit_hint *hint) {
  switch (hint->get_kind()) {
  case fixit_hint::INSERT: {
    const auto *insert = static_cast<const fixit_insert *>(hint);
    expanded_location where = expand_location(insert->get_location());
    if (where.column == 0 || where.file == nullptr)
      return false;
    return get_or_insert_file(where.file)
        .apply_insert(where.line, where.column, insert->get_string(), int(insert->get_length()));
  }
  case fixit_hint::REPLACE: {
    const auto *replace = static_cast<const fixit_replace *>(hint);
    source_range range = replace->get_range();
    expanded_location start = expand_location(range.m_start);
    expanded_location finish = expand_location(range.m_finish);
    // One replacement can change one line of one file. The names are compared by characters
    // because the two ends may hold different pointers to equal names.
    if (start.file == nullptr || finish.file == nullptr || std::strcmp(start.file, finish.file) != 0 ||
        start.line != finish.line || start.column == 0 || finish.column == 0)
      return false;
    return get_or_insert_file(start.file)
        .apply_replace(start.line, start.column, finish.column, replace->get_string(),
                       int(replace->get_length()));
  }
  }
  ruz_unreachable();
}

edited_file *edit_context::get_file(const char *filename) {
  splay_tree_node node = splay_tree_lookup(m_files, reinterpret_cast<splay_tree_key>(filename));
  return node != nullptr ? reinterpret_cast<edited_file *>(node->value) : nullptr;
}

edited_file &edit_context::get_or_insert_file(const char *filename) {
  if (edited_file *file = get_file(filename))
    return *file;
  auto *file = new edited_file(filename);
  // The key is the caller's pointer, also held by the file object, so it must stay valid as long
  // as the context.
  splay_tree_insert(m_files, reinterpret_cast<splay_tree_key>(filename), reinterpret_cast<splay_tree_value>(file));
  return *file;
}
