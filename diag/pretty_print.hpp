#pragma once
// The pretty printer: formats messages in its own format language into a
// buffer, with an optional prefix and optional line wrapping, and writes
// the buffer to a stream.
//
// Format language: "%%", "%<" / "%>" (open and close quote, with the quote
// colour), "%'" (close quote), "%R" (colour stop), "%m" (text of the saved
// errno), and argument directives with the flags q, w, l, +, # and the
// conversions r, c, d, i, o, u, x, p, s, Z and ".Ns" / ".*s". Arguments may
// be numbered ("%2$s"), in which case all of a format's are.

#include <cstdarg>
#include <cstdio>

#include "preproc/rich_location.hpp"
#include "util/obstack.hpp"

// Where the prefix goes.
enum diagnostic_prefixing_rule_t {
  DIAGNOSTICS_SHOW_PREFIX_ONCE = 0,
  DIAGNOSTICS_SHOW_PREFIX_NEVER = 1,
  DIAGNOSTICS_SHOW_PREFIX_EVERY_LINE = 2
};

enum pp_padding { pp_none, pp_before, pp_after };

// Room for the text pointers of one format: at most 30 arguments, each with
// the text before it, and the terminating none.
inline constexpr int PP_NL_ARGMAX = 30;
inline constexpr int PP_CHUNK_SLOTS = PP_NL_ARGMAX * 2;

// The chunks of one format in progress, in the chunk arena with their
// texts; the list of args ends at the first none.
struct chunk_info {
  chunk_info *prev;
  // One spare entry past the 60 chunks for the terminating none.
  const char *args[PP_CHUNK_SLOTS + 1];
  // The printer's prefix rule and cut-off while its arguments are formatted.
  int saved_rule;
  int saved_cutoff;
};

// One message: the format, its arguments, the errno saved when it was
// created, a client data slot and the rich location.
struct text_info {
  const char *format_spec;
  va_list *args_ptr;
  int err_no;
  void **x_data;
  rich_location *m_richloc;

  source_location get_location(unsigned int index_of_location) const;
  void set_location(unsigned int idx, source_location loc, bool caret_p);
};

// Text arenas and the target stream. Text goes to *obstack: the formatted
// arena, or the chunk arena while arguments are formatted. Both arenas take
// their chunks from the block pool.
struct output_buffer {
  output_buffer();
  ~output_buffer();
  output_buffer(const output_buffer &) = delete;
  output_buffer &operator=(const output_buffer &) = delete;

  ::obstack formatted_obstack;
  ::obstack chunk_obstack;
  ::obstack *obstack;
  chunk_info *cur_chunk_array;
  FILE *stream;
  int line_length;
  char digit_buffer[128];
  bool flush_p;
};

struct pp_wrapping_mode_t {
  diagnostic_prefixing_rule_t rule;
  int line_cutoff;
};

class pretty_printer;
// Handles a directive the printer does not know: (printer, text, directive
// text, precision 0..2, wide, plus, hash). True when handled.
typedef bool (*printer_fn)(pretty_printer *, text_info *, const char *, int, bool, bool, bool);

class pretty_printer {
public:
  explicit pretty_printer(const char *prefix = nullptr, int line_width = 0);
  virtual ~pretty_printer();
  pretty_printer(const pretty_printer &) = delete;
  pretty_printer &operator=(const pretty_printer &) = delete;

  output_buffer *buffer;
  const char *prefix;
  pp_padding padding;
  int maximum_length;
  int indent_skip;
  pp_wrapping_mode_t wrapping;
  printer_fn format_decoder;
  bool emitted_prefix;
  bool need_newline;
  bool translate_identifiers;
  bool show_color;
};

// Accessors.
inline const char *pp_get_prefix(const pretty_printer *pp) { return pp->prefix; }
inline int &pp_line_cutoff(pretty_printer *pp) { return pp->wrapping.line_cutoff; }
inline diagnostic_prefixing_rule_t &pp_prefixing_rule(pretty_printer *pp) { return pp->wrapping.rule; }
inline bool pp_is_wrapping_line(const pretty_printer *pp) { return pp->wrapping.line_cutoff > 0; }
inline bool pp_show_color(const pretty_printer *pp) { return pp->show_color; }

void pp_set_line_maximum_length(pretty_printer *pp, int length);
void pp_set_real_maximum_length(pretty_printer *pp);
void pp_set_prefix(pretty_printer *pp, const char *prefix);
void pp_destroy_prefix(pretty_printer *pp);
void pp_emit_prefix(pretty_printer *pp);
void pp_append_text(pretty_printer *pp, const char *start, const char *end);
void pp_string(pretty_printer *pp, const char *str);
void pp_character(pretty_printer *pp, int c);
void pp_newline(pretty_printer *pp);
void pp_indent(pretty_printer *pp);
void pp_maybe_space(pretty_printer *pp);
void pp_separate_with(pretty_printer *pp, char c);
void pp_newline_and_indent(pretty_printer *pp, int n);
void pp_newline_and_flush(pretty_printer *pp);
void pp_quoted_string(pretty_printer *pp, const char *str, std::size_t n);
void pp_quoted_string(pretty_printer *pp, const char *str);

void pp_format(pretty_printer *pp, text_info *text);
void pp_output_formatted_text(pretty_printer *pp);
void pp_format_verbatim(pretty_printer *pp, text_info *text);
void pp_printf(pretty_printer *pp, const char *msg, ...);
void pp_verbatim(pretty_printer *pp, const char *msg, ...);

// The buffered text, terminated, not consumed.
const char *pp_formatted_text(pretty_printer *pp);
// The last buffered character, or none when the buffer is empty.
const char *pp_last_position_in_text(const pretty_printer *pp);
int pp_remaining_character_count_for_line(pretty_printer *pp);
void pp_clear_output_area(pretty_printer *pp);
void pp_write_text_to_stream(pretty_printer *pp);
void pp_write_text_as_dot_label_to_stream(pretty_printer *pp, bool for_record);
void pp_flush(pretty_printer *pp);
void pp_really_flush(pretty_printer *pp);

// Identifiers converted to the locale's character set for display. The
// result is the identifier itself or a block from identifier_to_locale_alloc.
const char *identifier_to_locale(const char *ident);
inline void *(*identifier_to_locale_alloc)(std::size_t) = xmalloc;
inline void (*identifier_to_locale_free)(void *) = std::free;

// One UTF-8 character of at most len bytes: its length (0 on failure, the
// value then all ones) and its value.
std::size_t decode_utf8_char(const unsigned char *p, std::size_t len, unsigned int *value);
