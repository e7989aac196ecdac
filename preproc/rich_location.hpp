/*
 * Declares the location record of a diagnostic, the hint classes it owns and the small vector that
 * stores both ranges and hints. rich_location keeps location_range values directly but holds hints
 * as pointers to fixit_hint, so insertions and replacements share one list and are told apart by
 * get_kind. Short lists stay inside the object, and the heap is used by the vector only once they
 * outgrow it. Since the vector does not destroy its elements, rich_location has to delete the
 * hints itself.
 */
#pragma once
// Rich locations: the primary location of a diagnostic, further ranges to
// underline, a column override and fix-it hints (text to insert, replace
// or remove).

#include <cstdlib>
#include <cstring>

#include "preproc/line_map.hpp"
#include "util/xmalloc.hpp"

// Copied by plain assignment and moved by realloc inside semi_embedded_vec, so it must stay
// trivially copyable.
struct location_range {
  source_location m_loc;
  bool m_show_caret_p;
};

// A vector that keeps its first N elements inside the owner and the rest
// in an extra block of 16 elements, doubled when full.
template <typename T, int NUM_EMBEDDED>
class semi_embedded_vec {
public:
  semi_embedded_vec() : m_num(0), m_alloc(0), m_extra(nullptr) {}
  ~semi_embedded_vec() { std::free(m_extra); }
  // A copy would share m_extra, and both destructors would free it.
  semi_embedded_vec(const semi_embedded_vec &) = delete;
  semi_embedded_vec &operator=(const semi_embedded_vec &) = delete;

  int count() const { return m_num; }
  // The index is not checked against m_num. With three embedded elements, index 2 is m_embedded[2]
  // and index 3 is m_extra[0].
  T &operator[](int idx) { return idx < NUM_EMBEDDED ? m_embedded[idx] : m_extra[idx - NUM_EMBEDDED]; }
  const T &operator[](int idx) const {
    return idx < NUM_EMBEDDED ? m_embedded[idx] : m_extra[idx - NUM_EMBEDDED];
  }
  // With three embedded elements the 4th push allocates the block and the 20th, with 3 + 16 in
  // use, doubles it to 32. Growth moves the raw bytes, so T must be trivially copyable, and
  // references to elements in the block become invalid.
  void push(const T &value) {
    int idx = m_num++;
    if (idx < NUM_EMBEDDED) {
      m_embedded[idx] = value;
      return;
    }
    idx -= NUM_EMBEDDED;
    if (m_extra == nullptr) {
      m_alloc = 16;
      m_extra = static_cast<T *>(xmalloc(m_alloc * sizeof(T)));
    } else if (idx >= m_alloc) {
      m_alloc *= 2;
      m_extra = static_cast<T *>(xrealloc(m_extra, m_alloc * sizeof(T)));
    }
    m_extra[idx] = value;
  }
  // Only lowers the count: elements are not destroyed, and the extra block is kept for later
  // pushes. len must not exceed count(), or unset elements would appear valid.
  void truncate(int len) { m_num = len; }
  // Capacity of the extra block (0 while it is not allocated).
  int extra_capacity() const { return m_alloc; }

private:
  int m_num;
  T m_embedded[NUM_EMBEDDED];
  int m_alloc;
  T *m_extra;
};

class fixit_hint {
public:
  enum kind { INSERT, REPLACE };

  // Virtual because rich_location deletes hints through this base type.
  virtual ~fixit_hint() {}
  virtual kind get_kind() const = 0;
  virtual bool affects_line_p(const char *file, int line) const = 0;
  virtual source_location get_start_loc() const = 0;
  // False means that the hint has no end and *out was not written, so test the result before
  // reading it.
  virtual bool maybe_get_end_loc(source_location *out) const = 0;
  // Merges a replacement of the range just after this one; true when done.
  virtual bool maybe_append_replace(line_maps *set, source_range src_range, const char *new_content) = 0;
};

class fixit_insert : public fixit_hint {
public:
  fixit_insert(source_location where, const char *new_content);
  ~fixit_insert() override;
  kind get_kind() const override { return INSERT; }
  bool affects_line_p(const char *file, int line) const override;
  source_location get_start_loc() const override { return m_where; }
  bool maybe_get_end_loc(source_location *) const override { return false; }
  // Insertions never merge, so a replacement added after one becomes a hint of its own.
  bool maybe_append_replace(line_maps *, source_range, const char *) override { return false; }

  source_location get_location() const { return m_where; }
  const char *get_string() const { return m_bytes; }
  std::size_t get_length() const { return m_len; }

private:
  source_location m_where;
  // A private copy of the text, freed by the destructor; the caller's string need not outlive the
  // constructor.
  char *m_bytes;
  std::size_t m_len;
};

class fixit_replace : public fixit_hint {
public:
  fixit_replace(source_range src_range, const char *new_content);
  ~fixit_replace() override;
  kind get_kind() const override { return REPLACE; }
  bool affects_line_p(const char *file, int line) const override;
  source_location get_start_loc() const override { return m_src_range.m_start; }
  bool maybe_get_end_loc(source_location *out) const override {
    *out = m_src_range.m_finish;
    return true;
  }
  bool maybe_append_replace(line_maps *set, source_range src_range, const char *new_content) override;

  source_range get_range() const { return m_src_range; }
  const char *get_string() const { return m_bytes; }
  std::size_t get_length() const { return m_len; }

private:
  // m_finish names the last character replaced, not the one after it; maybe_append_replace relies
  // on this when it adds 1 to find the neighbouring column.
  source_range m_src_range;
  char *m_bytes;
  std::size_t m_len;
};

class rich_location {
public:
  static constexpr int STATICALLY_ALLOCATED_RANGES = 3;
  static constexpr int MAX_STATIC_FIXIT_HINTS = 2;

  rich_location(line_maps *set, source_location loc);
  ~rich_location();
  // The object owns its hints, so a copy would lead to deleting them twice.
  rich_location(const rich_location &) = delete;
  rich_location &operator=(const rich_location &) = delete;

  source_location get_loc() const { return get_loc(0); }
  source_location get_loc(unsigned int idx) const;

  void add_range(source_location loc, bool show_caret_p);
  void set_range(line_maps *set, unsigned int idx, source_location loc, bool show_caret_p);
  unsigned int get_num_locations() const { return m_ranges.count(); }
  const location_range *get_range(unsigned int idx) const;
  location_range *get_range(unsigned int idx);
  // Not const, because it fills the cache for range 0.
  expanded_location get_expanded_location(unsigned int idx);
  void override_column(int column);

  // Fix-it hints. The forms without a location use range 0's location.
  void add_fixit_insert_before(const char *new_content);
  void add_fixit_insert_before(source_location where, const char *new_content);
  void add_fixit_insert_after(const char *new_content);
  void add_fixit_insert_after(source_location where, const char *new_content);
  void add_fixit_remove();
  void add_fixit_remove(source_location where);
  void add_fixit_remove(source_range src_range);
  void add_fixit_replace(const char *new_content);
  void add_fixit_replace(source_location where, const char *new_content);
  void add_fixit_replace(source_range src_range, const char *new_content);

  unsigned int get_num_fixit_hints() const { return m_fixit_hints.count(); }
  // The hint still belongs to this object, and stop_supporting_fixits deletes it. The index is not
  // checked.
  fixit_hint *get_fixit_hint(int idx) const { return m_fixit_hints[idx]; }
  fixit_hint *get_last_fixit_hint() const;
  bool seen_impossible_fixit_p() const { return m_seen_impossible_fixit; }
  bool reject_impossible_fixit(source_location where);
  void stop_supporting_fixits();
  void add_fixit(fixit_hint *hint);

  // Capacity of the extra range block (0 while the embedded storage suffices).
  int extra_range_capacity() const { return m_ranges.extra_capacity(); }

private:
  // Not owned; it must outlive the calls that add fix-its.
  line_maps *m_line_table;
  semi_embedded_vec<location_range, STATICALLY_ALLOCATED_RANGES> m_ranges;
  int m_column_override;
  // Tells whether m_expanded_location is current. Code that changes range 0 or the override must
  // clear it, as set_range and override_column do.
  bool m_have_expanded_location;
  expanded_location m_expanded_location;
  semi_embedded_vec<fixit_hint *, MAX_STATIC_FIXIT_HINTS> m_fixit_hints;
  // Never goes back to false once set, so later hints are refused too.
  bool m_seen_impossible_fixit;
};
