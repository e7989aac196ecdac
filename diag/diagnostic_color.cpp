/*
 * Keeps one table from element names to terminal escape sequences and decides whether colour is
 * used at all. colorize_init applies the rule and, unless that already says no, lets
 * parse_ruz_colors overwrite table entries from the environment; colorize_start and colorize_stop
 * then hand out strings. A returned string belongs to the table and lasts until its entry is
 * replaced, so overrides belong before lookups whose result is kept.
 */
#include "diag/diagnostic_color.hpp"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diag/diagnostic.hpp"
#include "util/xmalloc.hpp"

namespace {

// An empty S gives the reset sequence that colorize_stop returns.
#define SGR_SEQ(S) "\33[" S "m\33[K"

struct color_cap {
  const char *name;
  const char *val;
  unsigned char name_len;
  // True once val is heap memory from apply_entry; the built-in literals must not be freed.
  bool free_val;
};

color_cap color_dict[] = {
    {"error", SGR_SEQ("01;31"), 5, false},
    {"warning", SGR_SEQ("01;35"), 7, false},
    {"note", SGR_SEQ("01;36"), 4, false},
    {"range1", SGR_SEQ("32"), 6, false},
    {"range2", SGR_SEQ("34"), 6, false},
    {"locus", SGR_SEQ("01"), 5, false},
    {"quote", SGR_SEQ("01"), 5, false},
    {"fixit-insert", SGR_SEQ("32"), 12, false},
    {"fixit-delete", SGR_SEQ("31"), 12, false},
    {"diff-filename", SGR_SEQ("01"), 13, false},
    {"diff-hunk", SGR_SEQ("36"), 9, false},
    {"diff-delete", SGR_SEQ("31"), 11, false},
    {"diff-insert", SGR_SEQ("32"), 11, false},
    {nullptr, nullptr, 0, false}};

// Applies one entry name[=value] of RUZ_COLORS.
void apply_entry(const char *name, std::size_t name_len, const char *val, std::size_t val_len) {
  if (val == nullptr)
    return;
  for (color_cap *cap = color_dict; cap->name != nullptr; ++cap) {
    if (cap->name_len == name_len && std::memcmp(cap->name, name, name_len) == 0) {
      // Two bytes open the sequence and five close it, NUL included, so the value 01;32 takes 12
      // bytes.
      char *seq = static_cast<char *>(xmalloc(val_len + 7));
      std::memcpy(seq, "\33[", 2);
      std::memcpy(seq + 2, val, val_len);
      std::memcpy(seq + 2 + val_len, "m\33[K", 5);
      if (cap->free_val)
        std::free(const_cast<char *>(cap->val));
      cap->val = seq;
      cap->free_val = true;
      return;
    }
  }
}

} // namespace

const char *colorize_start(bool show_color, const char *name, std::size_t name_len) {
  if (!show_color)
    return "";
  for (const color_cap *cap = color_dict; cap->name != nullptr; ++cap)
    if (cap->name_len == name_len && std::memcmp(cap->name, name, name_len) == 0)
      return cap->val;
  return "";
}

const char *colorize_stop(bool show_color) {
  return show_color ? SGR_SEQ("") : "";
}

bool parse_ruz_colors() {
  const char *p = std::getenv("RUZ_COLORS");
  if (p == nullptr)
    return true;
  // Unset keeps the built-in colours, but set and empty turns colour off, even under
  // DIAGNOSTICS_COLOR_YES.
  if (*p == '\0')
    return false;

  const char *name = p;
  const char *val = nullptr;
  for (;; ++p) {
    if (*p == ':' || *p == '\0') {
      // With a value, the name ends at the "=" before val: in error=31, val is at offset 6, giving
      // length 5.
      std::size_t name_len = std::size_t((val != nullptr ? val - 1 : p) - name);
      apply_entry(name, name_len, val, val != nullptr ? std::size_t(p - val) : 0);
      if (*p == '\0')
        return true;
      name = p + 1;
      val = nullptr;
    } else if (*p == '=') {
      // "=" opening an entry, or a second "=" in one, ends the parse.
      if (p == name || val != nullptr)
        return true;
      val = p + 1;
    } else if (val != nullptr && !(*p == ';' || (*p >= '0' && *p <= '9'))) {
      // A bad character drops the entry being read; entries already applied stay, and so does
      // colour.
      return true;
    }
  }
}

bool colorize_init(diagnostic_color_rule_t rule) {
  switch (rule) {
  case DIAGNOSTICS_COLOR_NO:
    return false;
  case DIAGNOSTICS_COLOR_YES:
    return parse_ruz_colors();
  case DIAGNOSTICS_COLOR_AUTO: {
    const char *t = std::getenv("TERM");
    if (t == nullptr || std::strcmp(t, "dumb") == 0 || !isatty(STDERR_FILENO))
      return false;
    return parse_ruz_colors();
  }
  }
  ruz_unreachable();
}
