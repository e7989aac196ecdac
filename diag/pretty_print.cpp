/*
 * Builds diagnostic text in an arena and writes it to a stream, adding prefixes and line breaks on
 * the way. pp_format expands a printf-like format into an array of chunks in chunk_obstack with
 * prefixes switched off; pp_output_formatted_text then sends the chunks through pp_string into
 * formatted_obstack, where the layout is applied. Formats are output last in, first out.
 * buffer->obstack selects the arena that appends go to, while line_length, emitted_prefix and
 * indent_skip carry the layout from call to call. Separate helpers decode UTF-8 and turn
 * identifiers into text the locale can show.
 */
#include "diag/pretty_print.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

#include "diag/diagnostic.hpp"
#include "diag/diagnostic_color.hpp"
#include "diag/input.hpp"
#include "diag/intl.hpp"
#include "diag/memory_block.hpp"
#include "util/xstrerror.hpp"

namespace {

bool is_print(int c) {
  return c >= 0x20 && c <= 0x7E;
}

bool is_blank(int c) {
  return c == ' ' || c == '\t';
}

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// Raw append: the text goes to the current buffer and the line length
// follows it.
void pp_append_r(pretty_printer *pp, const char *start, std::size_t length) {
  output_buffer *buffer = pp->buffer;
  obstack_grow(buffer->obstack, start, length);
  // Counts bytes, not display columns. A newline inside the text restarts the count, so "ab\ncde"
  // leaves a line length of 3.
  for (std::size_t i = 0; i < length; ++i) {
    if (start[i] == '\n')
      buffer->line_length = 0;
    else
      buffer->line_length++;
  }
}

void pp_maybe_wrap_text(pretty_printer *pp, const char *start, const char *end);

// Splits the text into words at blanks and newlines and decides before each word whether it still
// fits. Each blank, tabs included, comes out as one space through pp_character, which may turn it
// into a line break instead.
void pp_wrap_text(pretty_printer *pp, const char *start, const char *end) {
  bool wrapping_line = pp_is_wrapping_line(pp);
  while (start != end) {
    const char *p = start;
    while (p != end && !is_blank(*p) && *p != '\n')
      ++p;
    // The comparison includes equality, so a word must leave a column free: with a maximum of 20
    // and 15 used, a word of 5 moves to the next line and one of 4 stays.
    if (wrapping_line && p - start >= pp_remaining_character_count_for_line(pp))
      pp_newline(pp);
    pp_append_text(pp, start, p);
    start = p;
    if (start != end && is_blank(*start)) {
      pp_character(pp, ' ');
      ++start;
    }
    if (start != end && *start == '\n') {
      pp_newline(pp);
      ++start;
    }
  }
}

void pp_maybe_wrap_text(pretty_printer *pp, const char *start, const char *end) {
  if (pp_is_wrapping_line(pp))
    pp_wrap_text(pp, start, end);
  else
    pp_append_text(pp, start, end);
}

void pp_number(pretty_printer *pp, const char *format, ...) __attribute__((format(printf, 2, 3)));
void pp_number(pretty_printer *pp, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  // digit_buffer is shared scratch space. Output longer than the buffer is cut by vsnprintf, and
  // pp_string copies the text out at once, so the next number may overwrite it.
  std::vsnprintf(pp->buffer->digit_buffer, sizeof pp->buffer->digit_buffer, format, ap);
  va_end(ap);
  pp_string(pp, pp->buffer->digit_buffer);
}

} // namespace

// Only index 0, the primary location, is looked up; any other index yields location 0. Both
// accessors need a text_info built with a rich location.
source_location text_info::get_location(unsigned int index_of_location) const {
  ruz_assert(m_richloc != nullptr);
  if (index_of_location == 0)
    return m_richloc->get_loc();
  return 0;
}

void text_info::set_location(unsigned int idx, source_location loc, bool caret_p) {
  ruz_assert(m_richloc != nullptr);
  m_richloc->set_range(line_table, idx, loc, caret_p);
}

// Text goes to formatted_obstack until pp_format redirects it. Sizes of 0 ask the obstack for its
// defaults, and both arenas take their chunks from the block pool's functions.
output_buffer::output_buffer()
    : formatted_obstack(), chunk_obstack(), obstack(&formatted_obstack), cur_chunk_array(nullptr), stream(stderr),
      line_length(0), digit_buffer(), flush_p(true) {
  obstack_specify_allocation(&formatted_obstack, 0, 0, mempool_obstack_chunk_alloc, mempool_obstack_chunk_free);
  obstack_specify_allocation(&chunk_obstack, 0, 0, mempool_obstack_chunk_alloc, mempool_obstack_chunk_free);
}

output_buffer::~output_buffer() {
  // Freeing to a null object releases all chunks of the arena, after which it can't be used
  // without a new initialization.
  obstack_free(&chunk_obstack, nullptr);
  obstack_free(&formatted_obstack, nullptr);
}

// The prefix pointer is stored, not copied, so the string must outlive its use here. The
// destructor deletes the buffer but leaves the prefix alone.
pretty_printer::pretty_printer(const char *prefix_, int line_width)
    : buffer(new output_buffer), prefix(prefix_), padding(pp_none), maximum_length(0), indent_skip(0),
      wrapping{DIAGNOSTICS_SHOW_PREFIX_ONCE, line_width}, format_decoder(nullptr), emitted_prefix(false),
      need_newline(false), translate_identifiers(true), show_color(false) {
  pp_set_line_maximum_length(this, line_width);
}

pretty_printer::~pretty_printer() {
  delete buffer;
}

// Derives maximum_length from the cutoff, the rule and the prefix, so it has to run again when one
// of them changes through the setters. The prefix counts toward the line length, which is why a
// long one widens the line when it is repeated on every line: a cutoff of 72 and a prefix of 50
// leave 22 columns, below 32, so the maximum becomes 104.
void pp_set_real_maximum_length(pretty_printer *pp) {
  if (pp->wrapping.line_cutoff <= 0 || pp->wrapping.rule == DIAGNOSTICS_SHOW_PREFIX_ONCE
      || pp->wrapping.rule == DIAGNOSTICS_SHOW_PREFIX_NEVER) {
    pp->maximum_length = pp->wrapping.line_cutoff;
  } else {
    int prefix_length = pp->prefix != nullptr ? int(std::strlen(pp->prefix)) : 0;
    // Leave at least 32 columns for the text after the prefix.
    if (pp->wrapping.line_cutoff - prefix_length < 32)
      pp->maximum_length = pp->wrapping.line_cutoff + 32;
    else
      pp->maximum_length = pp->wrapping.line_cutoff;
  }
}

void pp_set_line_maximum_length(pretty_printer *pp, int length) {
  pp->wrapping.line_cutoff = length;
  pp_set_real_maximum_length(pp);
}

void pp_set_prefix(pretty_printer *pp, const char *prefix) {
  pp->prefix = prefix;
  pp_set_real_maximum_length(pp);
  // A new prefix starts afresh: it has not been printed yet, and indentation left by the old one
  // is dropped.
  pp->emitted_prefix = false;
  pp->indent_skip = 0;
}

void pp_destroy_prefix(pretty_printer *pp) {
  if (pp->prefix != nullptr) {
    // The prefix is released with free, so call this only when it came from malloc or a relative
    // and the printer is its owner.
    std::free(const_cast<char *>(pp->prefix));
    pp->prefix = nullptr;
  }
}

// Called at the start of a line. Under the ONCE rule the first line gets the prefix and raises
// indent_skip by 3, so later lines are indented by three spaces, plus whatever indentation was
// already set, in place of the prefix.
void pp_emit_prefix(pretty_printer *pp) {
  if (pp->prefix == nullptr)
    return;
  switch (pp->wrapping.rule) {
  case DIAGNOSTICS_SHOW_PREFIX_NEVER:
    return;
  case DIAGNOSTICS_SHOW_PREFIX_ONCE:
    if (pp->emitted_prefix) {
      pp_indent(pp);
      return;
    }
    pp->indent_skip += 3;
    break;
  case DIAGNOSTICS_SHOW_PREFIX_EVERY_LINE:
    break;
  }
  pp_append_r(pp, pp->prefix, std::strlen(pp->prefix));
  pp->emitted_prefix = true;
}

void pp_append_text(pretty_printer *pp, const char *start, const char *end) {
  // A line length of 0 is what marks the start of a line, so the prefix goes out before the first
  // text. When wrapping, leading spaces are then dropped, so that a break does not leave the next
  // line starting with the blank that separated two words.
  if (pp->buffer->line_length == 0) {
    pp_emit_prefix(pp);
    if (pp_is_wrapping_line(pp))
      while (start != end && *start == ' ')
        ++start;
  }
  pp_append_r(pp, start, std::size_t(end - start));
}

void pp_string(pretty_printer *pp, const char *str) {
  pp_maybe_wrap_text(pp, str, str + std::strlen(str));
}

void pp_character(pretty_printer *pp, int c) {
  // On a full line the break takes the place of a whitespace character, which is swallowed; any
  // other character opens the new line.
  if (pp_is_wrapping_line(pp) && pp_remaining_character_count_for_line(pp) <= 0) {
    pp_newline(pp);
    if (is_space(c))
      return;
  }
  obstack_1grow(pp->buffer->obstack, char(c));
  pp->buffer->line_length++;
}

void pp_newline(pretty_printer *pp) {
  // Goes to the arena directly, not through pp_character, which itself calls this function when a
  // line is full.
  obstack_1grow(pp->buffer->obstack, '\n');
  pp->need_newline = false;
  pp->buffer->line_length = 0;
}

void pp_indent(pretty_printer *pp) {
  int n = pp->indent_skip;
  for (int i = 0; i < n; ++i)
    pp_character(pp, ' ');
}

void pp_maybe_space(pretty_printer *pp) {
  if (pp->padding != pp_none)
    pp_character(pp, ' ');
  // Padding is a one-time request: it is cleared whether or not a space was printed.
  pp->padding = pp_none;
}

void pp_separate_with(pretty_printer *pp, char c) {
  pp_character(pp, c);
  pp_character(pp, ' ');
}

void pp_newline_and_indent(pretty_printer *pp, int n) {
  // The change to indent_skip lasts beyond this line, until a flush, a new prefix or the next
  // pp_format resets it. A negative n takes indentation back.
  pp->indent_skip += n;
  pp_newline(pp);
  pp_indent(pp);
  pp->need_newline = false;
}

void pp_newline_and_flush(pretty_printer *pp) {
  pp_newline(pp);
  pp_flush(pp);
  pp->need_newline = false;
}

// Prints runs of printable ASCII as they are and every other byte as a two-digit hex escape, so
// byte 7 becomes \x07. Bytes of multibyte characters are escaped one by one. The length is
// explicit, so the string may contain null bytes.
void pp_quoted_string(pretty_printer *pp, const char *str, std::size_t n) {
  const char *last = str;
  const char *ps;
  for (ps = str; ps < str + n; ++ps) {
    if (!is_print(static_cast<unsigned char>(*ps))) {
      // Flush the pending run first to keep the order; last then moves past the escaped byte, so
      // that it isn't printed raw as well.
      if (last < ps)
        pp_maybe_wrap_text(pp, last, ps);
      std::snprintf(pp->buffer->digit_buffer, sizeof pp->buffer->digit_buffer, "\\x%02x",
                    static_cast<unsigned char>(*ps));
      pp_string(pp, pp->buffer->digit_buffer);
      last = ps + 1;
    }
  }
  if (last < ps)
    pp_maybe_wrap_text(pp, last, ps);
}

void pp_quoted_string(pretty_printer *pp, const char *str) {
  pp_quoted_string(pp, str, std::strlen(str));
}

// Expands the format in two phases because numbered arguments may appear in any order, while a
// va_list can be read only forward. Phase 1 cuts the format into alternating text and directive
// chunks; phase 2 replaces each directive chunk with its formatted argument. For "%s: %d" the
// array starts as "", "s", ": ", "d" and, with "x" and 7, ends as "", "x", ": ", "7". The result
// stays in the chunk arena until pp_output_formatted_text prints it.
void pp_format(pretty_printer *pp, text_info *text) {
  output_buffer *buffer = pp->buffer;
  ::obstack *chunks = &buffer->chunk_obstack;
  // Text still going to the chunk arena means that the formatting of an
  // argument ended in a failed check; the report of that failure needs the
  // printer's own settings back.
  if (buffer->obstack == chunks && buffer->cur_chunk_array != nullptr) {
    pp->wrapping.rule = diagnostic_prefixing_rule_t(buffer->cur_chunk_array->saved_rule);
    pp->wrapping.line_cutoff = buffer->cur_chunk_array->saved_cutoff;
    buffer->obstack = &buffer->formatted_obstack;
  }
  chunk_info *new_chunk_array = static_cast<chunk_info *>(obstack_alloc(chunks, sizeof(chunk_info)));
  // The arrays form a stack linked by prev, so a format may be expanded while an earlier one is
  // still waiting to be output.
  new_chunk_array->prev = buffer->cur_chunk_array;
  for (const char *&a : new_chunk_array->args)
    a = nullptr;
  buffer->cur_chunk_array = new_chunk_array;
  const char **args = new_chunk_array->args;

  // Phase 1: split the format into text chunks and directive chunks, each
  // grown and finished in the chunk arena.
  const char **formatters[PP_NL_ARGMAX] = {};
  bool precision_slot[PP_NL_ARGMAX] = {};
  unsigned chunk = 0, argno = 0;
  bool any_unnumbered_p = false, any_numbered_p = false;
  bool after_directive = false;
  auto grow = [&](const char *t) { obstack_grow(chunks, t, std::strlen(t)); };
  auto store = [&]() {
    // Finishing the object fixes its address, so pointers in args stay valid while further chunks
    // are grown.
    ruz_assert(chunk < unsigned(PP_CHUNK_SLOTS));
    obstack_1grow(chunks, '\0');
    args[chunk++] = static_cast<const char *>(obstack_finish(chunks));
  };

  const char *p = text->format_spec;
  for (;;) {
    while (*p != '\0' && *p != '%') {
      obstack_1grow(chunks, *p++);
      after_directive = false;
    }
    if (*p == '\0')
      break;
    ++p;
    // The directives in this switch take no argument, so they are expanded into the text chunk
    // right here. Clearing after_directive records that text followed the last argument directive,
    // even if the expansion was empty.
    switch (*p) {
    case '\0':
      ruz_unreachable();
    case '%':
      obstack_1grow(chunks, '%');
      ++p;
      after_directive = false;
      continue;
    case '<':
      grow(open_quote);
      grow(colorize_start(pp_show_color(pp), "quote"));
      ++p;
      after_directive = false;
      continue;
    case '>':
      grow(colorize_stop(pp_show_color(pp)));
      grow(close_quote);
      ++p;
      after_directive = false;
      continue;
    case '\'':
      grow(close_quote);
      ++p;
      after_directive = false;
      continue;
    case 'R':
      grow(colorize_stop(pp_show_color(pp)));
      ++p;
      after_directive = false;
      continue;
    case 'm':
      // Uses the error number stored in text_info, not the current errno, which may have changed
      // since.
      grow(xstrerror(text->err_no));
      ++p;
      after_directive = false;
      continue;
    default:
      break;
    }

    // An argument directive: the text so far becomes a chunk.
    store();
    // Numbers in the format start at 1 and argno at 0, so "%2$s" gives argno 1. Numbered and
    // unnumbered arguments can't be mixed in one format.
    if (is_digit(*p)) {
      char *end;
      unsigned long n = std::strtoul(p, &end, 10);
      ruz_assert(*end == '$' && n >= 1);
      argno = unsigned(n - 1);
      p = end + 1;
      any_numbered_p = true;
      ruz_assert(!any_unnumbered_p);
    } else {
      any_unnumbered_p = true;
      ruz_assert(!any_numbered_p);
    }
    ruz_assert(argno < unsigned(PP_NL_ARGMAX));
    // An argument may be used only once, since its value can be taken from the va_list only once.
    ruz_assert(formatters[argno] == nullptr && !precision_slot[argno]);
    formatters[argno] = &args[chunk];

    do
      obstack_1grow(chunks, *p++);
    while (std::strchr("qwl+#", p[-1]) != nullptr && p[-1] != '\0');
    ruz_assert(p[-1] != '\0');
    if (p[-1] == '.') {
      if (is_digit(*p)) {
        while (is_digit(*p))
          obstack_1grow(chunks, *p++);
      } else if (*p == '*') {
        obstack_1grow(chunks, *p++);
        // In "%2$.*1$s" argno is 1 and the precision number is 1, so slot 0 is marked and the
        // stored chunk is ".*s". In the unnumbered form both values are taken under a single
        // argno.
        if (any_numbered_p) {
          char *end;
          unsigned long n = std::strtoul(p, &end, 10);
          // The precision is the argument just before the string.
          ruz_assert(end != p && *end == '$' && n == argno && argno >= 1);
          ruz_assert(formatters[argno - 1] == nullptr && !precision_slot[argno - 1]);
          precision_slot[argno - 1] = true;
          p = end + 1;
        }
      } else {
        ruz_unreachable();
      }
      ruz_assert(*p == 's');
      obstack_1grow(chunks, *p++);
    }
    store();
    after_directive = true;
    if (!any_numbered_p)
      ++argno;
  }
  // No empty chunk is added when the format ends in a directive. A format without directives still
  // stores its text, even when it is empty.
  if (!(after_directive && obstack_object_size(chunks) == 0))
    store();
  args[chunk] = nullptr;

  // Phase 2: format every argument in number order into its chunk.
  pp_wrapping_mode_t old_wrapping = pp->wrapping;
  // The settings are kept in the chunk array as well as locally, so that a later pp_format can
  // recover them if this one never returns. The NEVER rule keeps prefixes out of the argument
  // chunks.
  new_chunk_array->saved_rule = old_wrapping.rule;
  new_chunk_array->saved_cutoff = old_wrapping.line_cutoff;
  pp->wrapping.rule = DIAGNOSTICS_SHOW_PREFIX_NEVER;
  pp->wrapping.line_cutoff = 0;

  for (argno = 0; argno < unsigned(PP_NL_ARGMAX) && (formatters[argno] != nullptr || precision_slot[argno]);
       ++argno) {
    // Skipping reads nothing from the va_list here; the ".*" case reads the precision and then the
    // string, which keeps the arguments in step.
    if (formatters[argno] == nullptr)
      continue; // a precision, taken with the string after it
    buffer->obstack = chunks;
    const char *d = *formatters[argno];
    bool quote = false, wide = false, plus = false, hash = false;
    int precision = 0;
    // Reads the modifiers stored in phase 1, in any order. Each is allowed once, except l, which
    // may be doubled: precision counts them, 0 for int, 1 for long and 2 for long long, while w
    // selects long.
    for (;; ++d) {
      if (*d == 'q') {
        ruz_assert(!quote);
        quote = true;
      } else if (*d == '+') {
        ruz_assert(!plus);
        plus = true;
      } else if (*d == '#') {
        ruz_assert(!hash);
        hash = true;
      } else if (*d == 'w') {
        ruz_assert(!wide);
        wide = true;
      } else if (*d == 'l') {
        ruz_assert(precision < 2);
        ++precision;
      } else {
        break;
      }
    }
    ruz_assert(!wide || precision == 0);

    if (quote) {
      pp_string(pp, open_quote);
      pp_string(pp, colorize_start(pp_show_color(pp), "quote"));
    }
    // A reference, not a copy: format_decoder gets the same text_info, and arguments it takes must
    // advance this same list.
    va_list &ap = *text->args_ptr;
    switch (*d) {
    case 'r':
      pp_string(pp, colorize_start(pp_show_color(pp), va_arg(ap, const char *)));
      break;
    case 'c': {
      int chr = va_arg(ap, int);
      // An unprintable character inside quotes is shown as a hex escape; without the q modifier it
      // goes out unchanged.
      if (quote && !is_print(chr & 0xFF)) {
        char ch = char(chr);
        pp_quoted_string(pp, &ch, 1);
      } else {
        pp_character(pp, chr);
      }
      break;
    }
    case 'd':
    case 'i':
      if (wide)
        pp_number(pp, "%ld", va_arg(ap, long));
      else if (precision == 0)
        pp_number(pp, "%d", va_arg(ap, int));
      else if (precision == 1)
        pp_number(pp, "%ld", va_arg(ap, long));
      else
        pp_number(pp, "%lld", va_arg(ap, long long));
      break;
    case 'o':
      if (wide)
        pp_number(pp, "%lo", va_arg(ap, unsigned long));
      else if (precision == 0)
        pp_number(pp, "%o", va_arg(ap, unsigned));
      else if (precision == 1)
        pp_number(pp, "%lo", va_arg(ap, unsigned long));
      else
        pp_number(pp, "%llo", va_arg(ap, unsigned long long));
      break;
    case 'u':
      if (wide)
        pp_number(pp, "%lu", va_arg(ap, unsigned long));
      else if (precision == 0)
        pp_number(pp, "%u", va_arg(ap, unsigned));
      else if (precision == 1)
        pp_number(pp, "%lu", va_arg(ap, unsigned long));
      else
        pp_number(pp, "%llu", va_arg(ap, unsigned long long));
      break;
    case 'x':
      if (wide)
        pp_number(pp, "%#lx", va_arg(ap, unsigned long));
      else if (precision == 0)
        pp_number(pp, "%x", va_arg(ap, unsigned));
      else if (precision == 1)
        pp_number(pp, "%lx", va_arg(ap, unsigned long));
      else
        pp_number(pp, "%llx", va_arg(ap, unsigned long long));
      break;
    case 'p':
      pp_number(pp, "%p", va_arg(ap, void *));
      break;
    case 's':
      if (quote)
        pp_quoted_string(pp, va_arg(ap, const char *));
      else
        pp_string(pp, va_arg(ap, const char *));
      break;
    // Takes a pointer and a count, printing the numbers with ", " between them but not after the
    // last; a count of 0 prints nothing.
    case 'Z': {
      int *v = va_arg(ap, int *);
      unsigned len = va_arg(ap, unsigned);
      for (unsigned i = 0; i < len; ++i) {
        pp_number(pp, "%i", v[i]);
        if (i + 1 < len) {
          pp_character(pp, ',');
          pp_character(pp, ' ');
        }
      }
      break;
    }
    case '.': {
      ++d;
      int n;
      // The precision comes from the arguments or from the digits in the chunk: for "12" n goes
      // from 1 to 12. A negative or zero count prints no characters, though the string argument is
      // still consumed.
      if (*d == '*') {
        n = va_arg(ap, int);
      } else {
        n = 0;
        while (is_digit(*d))
          n = n * 10 + (*d++ - '0');
      }
      const char *s = va_arg(ap, const char *);
      // Exactly n characters: the string need not be terminated there.
      pp_append_text(pp, s, s + (n > 0 ? n : 0));
      break;
    }
    default: {
      // Other letters belong to the client's decoder, which receives the position and the
      // modifiers and must return true; an unknown directive or a missing decoder fails the check.
      bool ok = pp->format_decoder != nullptr && pp->format_decoder(pp, text, d, precision, wide, plus, hash);
      ruz_assert(ok);
      break;
    }
    }
    if (quote) {
      // Mirrors the opening order: the colour ends inside the closing quote.
      pp_string(pp, colorize_stop(pp_show_color(pp)));
      pp_string(pp, close_quote);
    }
    // The finished text takes over the slot in args that held the directive.
    obstack_1grow(chunks, '\0');
    *formatters[argno] = static_cast<const char *>(obstack_finish(chunks));
  }

  // Formatting the arguments advanced line_length although nothing reached the output arena, so it
  // is reset together with the prefix state. Output then begins as a new line with its prefix, and
  // pp_output_formatted_text checks for exactly this state.
  buffer->obstack = &buffer->formatted_obstack;
  buffer->line_length = 0;
  pp->wrapping = old_wrapping;
  pp->emitted_prefix = false;
  pp->indent_skip = 0;
}

void pp_output_formatted_text(pretty_printer *pp) {
  output_buffer *buffer = pp->buffer;
  chunk_info *chunk_array = buffer->cur_chunk_array;
  ruz_assert(buffer->obstack == &buffer->formatted_obstack);
  ruz_assert(buffer->line_length == 0);
  ruz_assert(chunk_array != nullptr);
  for (const char **args = chunk_array->args; *args != nullptr; ++args)
    pp_string(pp, *args);
  buffer->cur_chunk_array = chunk_array->prev;
  // Freeing the array also frees everything allocated after it in the arena, including its chunks.
  // Hence the newest format has to be output first.
  obstack_free(&buffer->chunk_obstack, chunk_array);
}

void pp_format_verbatim(pretty_printer *pp, text_info *text) {
  // The mode must stay switched off through the output step too, since that is where prefixes and
  // wrapping are applied.
  pp_wrapping_mode_t oldmode = pp->wrapping;
  pp->wrapping.line_cutoff = 0;
  pp->wrapping.rule = DIAGNOSTICS_SHOW_PREFIX_NEVER;
  pp_format(pp, text);
  pp_output_formatted_text(pp);
  pp->wrapping = oldmode;
}

void pp_printf(pretty_printer *pp, const char *msg, ...) {
  va_list ap;
  va_start(ap, msg);
  // errno is captured before formatting starts, so %m reports the caller's error even if
  // formatting changes errno.
  text_info text{msg, &ap, errno, nullptr, nullptr};
  pp_format(pp, &text);
  pp_output_formatted_text(pp);
  va_end(ap);
}

void pp_verbatim(pretty_printer *pp, const char *msg, ...) {
  va_list ap;
  va_start(ap, msg);
  text_info text{msg, &ap, errno, nullptr, nullptr};
  pp_format_verbatim(pp, &text);
  va_end(ap);
}

// The pointer refers to the growing object itself, so it holds only until more text is added or
// the area is cleared.
const char *pp_formatted_text(pretty_printer *pp) {
  // Terminated in place, the terminator not counted as text.
  ::obstack *ob = &pp->buffer->formatted_obstack;
  obstack_1grow(ob, '\0');
  obstack_blank_fast(ob, -1);
  return static_cast<const char *>(obstack_base(ob));
}

const char *pp_last_position_in_text(const pretty_printer *pp) {
  const ::obstack *ob = pp->buffer->obstack;
  // An empty area has no last character, so the result is null.
  if (obstack_object_size(ob) == 0)
    return nullptr;
  return static_cast<const char *>(obstack_next_free(ob)) - 1;
}

int pp_remaining_character_count_for_line(pretty_printer *pp) {
  // Can be zero or negative, because a word longer than the line is appended whole.
  return pp->maximum_length - pp->buffer->line_length;
}

void pp_clear_output_area(pretty_printer *pp) {
  ::obstack *ob = pp->buffer->obstack;
  // Freeing the growing object at its own base empties it but keeps the arena ready for new text.
  obstack_free(ob, obstack_base(ob));
  pp->buffer->line_length = 0;
}

void pp_write_text_to_stream(pretty_printer *pp) {
  const char *text = pp_formatted_text(pp);
  std::size_t size = obstack_object_size(&pp->buffer->formatted_obstack);
  if (size != 0)
    std::fwrite(text, 1, size, pp->buffer->stream);
  pp_clear_output_area(pp);
}

// Writes the text as the inside of a DOT label. Quotes and backslashes are escaped in all labels,
// while the field characters and spaces are escaped only in record labels, where "a|b" becomes
// "a\|b".
void pp_write_text_as_dot_label_to_stream(pretty_printer *pp, bool for_record) {
  const char *text = pp_formatted_text(pp);
  std::size_t size = obstack_object_size(&pp->buffer->formatted_obstack);
  FILE *fp = pp->buffer->stream;
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    bool escape_char = false;
    switch (c) {
    case '\n':
      // \l ends a left-justified line in the label; the backslash before the real newline
      // continues the quoted string on the next source line.
      std::fputs("\\l\\\n", fp);
      continue;
    case '"':
      escape_char = true;
      break;
    case '\\':
      // A backslash ending the text would escape what follows the label.
      ruz_assert(i + 1 < size);
      escape_char = true;
      break;
    case '|':
    case '{':
    case '}':
    case '<':
    case '>':
    case ' ':
      escape_char = for_record;
      break;
    default:
      break;
    }
    if (escape_char)
      std::fputc('\\', fp);
    std::fputc(c, fp);
  }
  pp_clear_output_area(pp);
}

void pp_flush(pretty_printer *pp) {
  // The prefix state is reset even when flush_p is false and the text stays in the buffer;
  // pp_really_flush writes regardless of flush_p.
  pp->emitted_prefix = false;
  pp->indent_skip = 0;
  if (!pp->buffer->flush_p)
    return;
  pp_write_text_to_stream(pp);
  std::fflush(pp->buffer->stream);
}

void pp_really_flush(pretty_printer *pp) {
  pp->emitted_prefix = false;
  pp->indent_skip = 0;
  pp_write_text_to_stream(pp);
  std::fflush(pp->buffer->stream);
}

// Returns the number of bytes used and stores the character, or returns 0 and stores ~0U for
// empty, truncated or malformed input. Sequences of up to six bytes are accepted.
std::size_t decode_utf8_char(const unsigned char *p, std::size_t len, unsigned int *value) {
  if (len == 0) {
    *value = ~0U;
    return 0;
  }
  unsigned int t = *p;
  if (t & 0x80) {
    std::size_t utf8_len = 0;
    unsigned int ch;
    // The leading one bits of the first byte give the sequence length.
    for (t = *p; t & 0x80; t <<= 1)
      utf8_len++;
    // Comparing with len before the loop keeps it from reading past the input. A length of 1 means
    // a stray continuation byte.
    if (utf8_len > len || utf8_len < 2 || utf8_len > 6)
      goto fail;
    // Keeps the payload bits of the first byte. For C3 A9 the length is 2, the mask 1F gives 3,
    // and the second byte adds 29 hex, making E9.
    ch = *p & ((1U << (7 - utf8_len)) - 1);
    for (std::size_t i = 1; i < utf8_len; i++) {
      unsigned int u = p[i];
      if ((u & 0xC0) != 0x80)
        goto fail;
      ch = (ch << 6) | (u & 0x3F);
    }
    // Rejects characters encoded in more bytes than they need, such as C0 80 for zero, and the
    // surrogate range.
    if ((ch <= 0x7F && utf8_len > 1) || (ch <= 0x7FF && utf8_len > 2) || (ch <= 0xFFFF && utf8_len > 3)
        || (ch <= 0x1FFFFF && utf8_len > 4) || (ch <= 0x3FFFFFF && utf8_len > 5) || (ch >= 0xD800 && ch <= 0xDFFF))
      goto fail;
    *value = ch;
    return utf8_len;
  }
  *value = t;
  return 1;

fail:
  *value = ~0U;
  return 0;
}

// Returns ident itself when it can be shown unchanged, otherwise a new string from
// identifier_to_locale_alloc, so a caller can't assume either a fresh buffer or the same pointer.
// Conversion to the locale's encoding is tried first, with escapes as the fallback.
const char *identifier_to_locale(const char *ident) {
  const unsigned char *uid = reinterpret_cast<const unsigned char *>(ident);
  std::size_t idlen = std::strlen(ident);
  bool valid_printable_utf8 = true;
  bool all_ascii = true;

  for (std::size_t i = 0; i < idlen;) {
    unsigned int c;
    std::size_t utf8_len = decode_utf8_char(&uid[i], idlen - i, &c);
    // Control characters count as unprintable, including those from 7F to 9F.
    if (utf8_len == 0 || c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
      valid_printable_utf8 = false;
      break;
    }
    if (utf8_len > 1)
      all_ascii = false;
    i += utf8_len;
  }

  // Invalid or unprintable text: octal escapes for everything unprintable.
  if (!valid_printable_utf8) {
    // An escaped byte takes four characters, a backslash and three octal digits, so 4 * idlen plus
    // the terminator covers the worst case.
    char *ret = static_cast<char *>(identifier_to_locale_alloc(4 * idlen + 1));
    char *p = ret;
    for (std::size_t i = 0; i < idlen; i++) {
      if (uid[i] > 0x1F && uid[i] < 0x7F)
        *p++ = char(uid[i]);
      else {
        std::sprintf(p, "\\%03o", uid[i]);
        p += 4;
      }
    }
    *p = '\0';
    return ret;
  }

  if (all_ascii || locale_utf8)
    return ident;

  if (locale_encoding != nullptr) {
    iconv_t cd = iconv_open(locale_encoding, "UTF-8");
    if (cd != iconv_t(-1)) {
      std::size_t ret_alloc = 4 * idlen + 1;
      for (;;) {
        char *ret = static_cast<char *>(identifier_to_locale_alloc(ret_alloc));
        char *inbuf = const_cast<char *>(ident);
        std::size_t inbytesleft = idlen;
        char *outbuf = ret;
        // One byte is held back for the terminator.
        std::size_t outbytesleft = ret_alloc - 1;
        // Resets the conversion state, because a retry after E2BIG starts again from the beginning
        // of the identifier.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t iconv_ret = iconv(cd, &inbuf, &inbytesleft, &outbuf, &outbytesleft);
        if (iconv_ret == std::size_t(-1)) {
          // errno is tested before the buffer is released, since that call could change it. Only a
          // lack of room is retried, with twice the space; other errors end in the escapes below.
          if (errno == E2BIG) {
            ret_alloc *= 2;
            identifier_to_locale_free(ret);
            continue;
          }
          identifier_to_locale_free(ret);
          break;
        }
        if (iconv_ret != 0) {
          // Irreversible conversions: fall back to the escapes.
          identifier_to_locale_free(ret);
          break;
        }
        // Stateful encodings may need closing bytes to return to the initial state. They can
        // overflow the buffer too, which restarts the whole conversion.
        iconv_ret = iconv(cd, nullptr, nullptr, &outbuf, &outbytesleft);
        if (iconv_ret == std::size_t(-1)) {
          if (errno == E2BIG) {
            ret_alloc *= 2;
            identifier_to_locale_free(ret);
            continue;
          }
          identifier_to_locale_free(ret);
          break;
        }
        *outbuf = '\0';
        iconv_close(cd);
        return ret;
      }
      iconv_close(cd);
    }
  }

  // Otherwise ASCII stays and every other character becomes \UXXXXXXXX.
  char *ret = static_cast<char *>(identifier_to_locale_alloc(10 * idlen + 1));
  char *p = ret;
  for (std::size_t i = 0; i < idlen;) {
    unsigned int c;
    // Decoding can't fail here, since the first loop accepted the whole identifier; a result of 0
    // would stop i from advancing.
    std::size_t utf8_len = decode_utf8_char(&uid[i], idlen - i, &c);
    if (utf8_len == 1)
      *p++ = char(c);
    else {
      std::sprintf(p, "\\U%08x", c);
      p += 10;
    }
    i += utf8_len;
  }
  *p = '\0';
  return ret;
}
