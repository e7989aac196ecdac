#pragma once
// Colours of diagnostics: terminal escape sequences named by element
// ("error", "warning", "locus", "quote", ...), overridable through the
// environment variable RUZ_COLORS once colour is turned on.

#include <cstddef>

typedef enum {
  DIAGNOSTICS_COLOR_NO = 0,
  DIAGNOSTICS_COLOR_YES = 1,
  DIAGNOSTICS_COLOR_AUTO = 2
} diagnostic_color_rule_t;

// Start of the colour of that name (empty without colour or for an unknown
// name) and the stop sequence (empty without colour).
const char *colorize_start(bool show_color, const char *name, std::size_t name_len);
inline const char *colorize_start(bool show_color, const char *name) {
  std::size_t n = 0;
  while (name[n] != '\0')
    ++n;
  return colorize_start(show_color, name, n);
}
const char *colorize_stop(bool show_color);

// Whether colour is produced under the rule (reads TERM and RUZ_COLORS).
bool colorize_init(diagnostic_color_rule_t rule);
// Parses RUZ_COLORS into the table; false when colour is to stay off.
bool parse_ruz_colors();

struct diagnostic_context;
// Turns colour on or off for the context's printer; a negative value means
// DIAGNOSTICS_COLOR_AUTO.
void diagnostic_color_init(diagnostic_context *context, int value = -1);
