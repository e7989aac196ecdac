// The lexer: cleans physical lines (splices, trigraphs, line endings),
// cuts preprocessing tokens out of the current buffer, keeps the tokens of
// a line in reusable runs, pushes tokens back and peeks ahead, and owns
// the pool of work buffers the preprocessor allocates from.
//
// Every read stays inside the text of the buffer being scanned: the line
// search never reads at or past `rlimit`, whatever the slack behind it, so
// that texts pushed without spare bytes (definitions from the command line,
// _Pragma strings, pasted tokens, built-in macro texts) are safe to scan.
// Past the line search, each token's look-ahead is stopped by the newline
// that cleaning writes at the end of every line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex.h>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

#define OP(e, s) \
  {CPP_##e == CPP_EOF ? SPELL_NONE : SPELL_OPERATOR, (const unsigned char *)(CPP_##e == CPP_EOF ? "EOF" : s)},
#define TK(e, s) {SPELL_##s, (const unsigned char *)#e},
const token_spelling token_spellings[N_TTYPES] = {TTYPE_TABLE};
#undef OP
#undef TK

const unsigned char *const digraph_spellings[] = {
    (const unsigned char *)"%:", (const unsigned char *)"%:%:", (const unsigned char *)"<:",
    (const unsigned char *)":>", (const unsigned char *)"<%",   (const unsigned char *)"%>"};

namespace {

// ---------------------------------------------------------------------------
// Character classes (ASCII, independent of the locale).

constexpr bool is_alpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_idnum(unsigned char c) { return is_alpha(c) || is_digit(c) || c == '_'; }
constexpr bool is_idst(unsigned char c) { return is_alpha(c) || c == '_'; }
constexpr bool is_nvspace(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }
constexpr bool is_line_char(unsigned char c) { return c == '\n' || c == '\r' || c == '\\' || c == '?'; }

// The reader's line table starts the line after its highest one.
void increment_line(cpp_reader *pfile, unsigned int cols_hint) {
  line_maps *lt = pfile->line_table;
  const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(lt);
  linenum_type line = SOURCE_LINE(map, lt->highest_line);
  linemap_line_start(lt, line + 1, cols_hint);
}

// ---------------------------------------------------------------------------
// The line search: the first newline, carriage return, backslash or "?"
// at or after S and before END; END when there is none. Nothing at or
// past END is read.

const unsigned char *search_line_plain(const unsigned char *s, const unsigned char *end) {
  while (s < end && !is_line_char(*s))
    s++;
  return s;
}

#if defined(__SSE2__)
// Whole aligned 16-byte blocks are compared at once, but only blocks that
// lie wholly before END; the unaligned head and the tail are scanned byte
// by byte.
const unsigned char *search_line_sse2(const unsigned char *s, const unsigned char *end) {
  while (s < end && ((std::uintptr_t)s & 15) != 0) {
    if (is_line_char(*s))
      return s;
    s++;
  }
  static const char repl_chars[4] = {'\n', '\r', '\\', '?'};
  const __m128i repl_nl = _mm_set1_epi8(repl_chars[0]);
  const __m128i repl_cr = _mm_set1_epi8(repl_chars[1]);
  const __m128i repl_bs = _mm_set1_epi8(repl_chars[2]);
  const __m128i repl_qm = _mm_set1_epi8(repl_chars[3]);
  while (end - s >= 16) {
    __m128i data = _mm_load_si128((const __m128i *)(const void *)s);
    __m128i t = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(data, repl_nl), _mm_cmpeq_epi8(data, repl_cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(data, repl_bs), _mm_cmpeq_epi8(data, repl_qm)));
    unsigned int mask = (unsigned int)_mm_movemask_epi8(t);
    if (mask != 0)
      return s + __builtin_ctz(mask);
    s += 16;
  }
  return search_line_plain(s, end);
}
#endif

const unsigned char *(*search_line_fast)(const unsigned char *, const unsigned char *) = search_line_plain;

// ---------------------------------------------------------------------------
// Line notes.

void add_line_note(cpp_buffer *buffer, const unsigned char *pos, unsigned int type) {
  if (buffer->notes_used == buffer->notes_cap) {
    buffer->notes_cap = buffer->notes_cap * 2 + 200;
    buffer->notes = (_cpp_line_note *)xrealloc(buffer->notes, buffer->notes_cap * sizeof(_cpp_line_note));
  }
  buffer->notes[buffer->notes_used].pos = pos;
  buffer->notes[buffer->notes_used].type = type;
  buffer->notes_used++;
}

// Inside a comment only a "??/" that splices the line is worth a trigraph
// warning.
bool warn_in_comment(cpp_reader *pfile, const _cpp_line_note *note) {
  if (note->type != '/')
    return false;
  // With trigraphs on, the splice note lies at the same position.
  if (CPP_OPTION(pfile, trigraphs))
    return note[1].pos == note->pos;
  // Otherwise only horizontal space may follow before the line's end,
  // and that end must lie before the next note.
  const unsigned char *p = note->pos + 3;
  while (is_nvspace(*p))
    p++;
  return *p == '\n' && p < note[1].pos;
}

// ---------------------------------------------------------------------------
// Identifiers and numbers.

// The diagnostics some nodes need whenever they are lexed.
void diagnose_lexed_node(cpp_reader *pfile, cpp_hashnode *result) {
  if (!(result->flags & NODE_DIAGNOSTIC) || pfile->state.skipping)
    return;
  if ((result->flags & NODE_POISONED) && !pfile->state.poisoned_ok)
    cpp_error(pfile, CPP_DL_ERROR, "attempt to use poisoned \"%s\"", NODE_NAME(result));
  if (result == pfile->spec_nodes.n__VA_ARGS__ && !pfile->state.va_args_ok) {
    if (CPP_OPTION(pfile, cplusplus))
      cpp_error(pfile, CPP_DL_PEDWARN, "__VA_ARGS__ can only appear in the expansion of a C++11 variadic macro");
    else
      cpp_error(pfile, CPP_DL_PEDWARN, "__VA_ARGS__ can only appear in the expansion of a C99 variadic macro");
  }
  if (result->flags & NODE_WARN_OPERATOR)
    cpp_warning(pfile, CPP_W_CXX_OPERATOR_NAMES, "identifier \"%s\" is a special operator name in C++",
                NODE_NAME(result));
}

void warn_about_normalization(cpp_reader *pfile, const cpp_token *token, const normalize_state *s) {
  if (CPP_OPTION(pfile, warn_normalize) < NORMALIZE_STATE_RESULT(s) && !pfile->state.skipping) {
    // Spelled with universal character names, not as UTF-8.
    unsigned char *buf = (unsigned char *)xmalloc(cpp_token_len(token) + 1);
    std::size_t sz = (std::size_t)(cpp_spell_token(pfile, token, buf, false) - buf);
    if (NORMALIZE_STATE_RESULT(s) == normalized_C)
      cpp_warning_with_line(pfile, CPP_W_NORMALIZE, token->src_loc, 0, "`%.*s' is not in NFKC", (int)sz, buf);
    else
      cpp_warning_with_line(pfile, CPP_W_NORMALIZE, token->src_loc, 0, "`%.*s' is not in NFC", (int)sz, buf);
    std::free(buf);
  }
}

// Whether the text at the buffer's position continues (or, FIRST,
// starts) an identifier with a dollar sign or a universal character name;
// if so, it is stepped over.
bool forms_identifier_p(cpp_reader *pfile, int first, normalize_state *state) {
  cpp_buffer *buffer = pfile->buffer;
  if (*buffer->cur == '$') {
    if (!CPP_OPTION(pfile, dollars_in_ident))
      return false;
    buffer->cur++;
    if (CPP_OPTION(pfile, warn_dollars) && !pfile->state.skipping) {
      CPP_OPTION(pfile, warn_dollars) = 0;
      cpp_error(pfile, CPP_DL_PEDWARN, "'$' in identifier or number");
    }
    return true;
  }
  if (CPP_OPTION(pfile, extended_identifiers) && *buffer->cur == '\\' &&
      (buffer->cur[1] == 'u' || buffer->cur[1] == 'U')) {
    cppchar_t s;
    buffer->cur += 2;
    if (_cpp_valid_ucn(pfile, &buffer->cur, buffer->rlimit, 1 + !first, state, &s, nullptr, nullptr))
      return true;
    buffer->cur -= 2;
  }
  return false;
}

// Lexes an identifier whose first character is at BASE (the buffer's
// position is just after it, or at it when it starts with a universal
// character name or dollar sign: STARTS_UCN).
cpp_hashnode *lex_identifier(cpp_reader *pfile, const unsigned char *base, bool starts_ucn, normalize_state *nst,
                             cpp_hashnode **spelling) {
  cpp_hashnode *result;
  const unsigned char *cur = pfile->buffer->cur;
  unsigned int hash = ht_hash_step(0, *base);
  if (!starts_ucn) {
    while (is_idnum(*cur)) {
      hash = ht_hash_step(hash, *cur);
      cur++;
    }
    NORMALIZE_STATE_UPDATE_IDNUM(nst, *(cur - 1));
  }
  pfile->buffer->cur = cur;
  if (starts_ucn || forms_identifier_p(pfile, false, nst)) {
    // The slower form, for identifiers holding universal character names
    // or dollar signs.
    do {
      while (is_idnum(*pfile->buffer->cur)) {
        NORMALIZE_STATE_UPDATE_IDNUM(nst, *pfile->buffer->cur);
        pfile->buffer->cur++;
      }
    } while (forms_identifier_p(pfile, false, nst));
    std::size_t len = (std::size_t)(pfile->buffer->cur - base);
    result = _cpp_interpret_identifier(pfile, base, len);
    *spelling = cpp_lookup(pfile, base, (unsigned int)len);
  } else {
    std::size_t len = (std::size_t)(cur - base);
    hash = ht_hash_finish(hash, len);
    result = CPP_HASHNODE(ht_lookup_with_hash(pfile->hash_table, base, len, hash, HT_ALLOC));
    *spelling = result;
  }
  diagnose_lexed_node(pfile, result);
  return result;
}

// The kind and flags of an identifier token, once its node is known.
void finish_identifier(cpp_token *result, bool fallthrough_comment) {
  result->type = CPP_NAME;
  if (result->val.node.node->flags & NODE_OPERATOR) {
    result->flags |= NAMED_OP;
    result->type = (unsigned char)result->val.node.node->directive_index;
  }
  if (fallthrough_comment)
    result->flags |= PREV_FALLTHROUGH;
}

void lex_number(cpp_reader *pfile, cpp_string *number, normalize_state *nst) {
  const unsigned char *base = pfile->buffer->cur - 1;
  const unsigned char *cur;
  bool digit_separators = CPP_OPTION(pfile, digit_separators);
  bool extended_numbers = CPP_OPTION(pfile, extended_numbers);
  do {
    cur = pfile->buffer->cur;
    for (;;) {
      unsigned char c = *cur;
      bool take = is_idnum(c) || c == '.' || (c == '\'' && digit_separators);
      if (!take && (c == '+' || c == '-')) {
        unsigned char prev = cur[-1];
        take = prev == 'e' || prev == 'E' || ((prev == 'p' || prev == 'P') && extended_numbers);
      }
      if (!take)
        break;
      NORMALIZE_STATE_UPDATE_IDNUM(nst, c);
      cur++;
    }
    // A number cannot end with a digit separator.
    while (digit_separators && cur > pfile->buffer->cur && cur[-1] == '\'')
      cur--;
    pfile->buffer->cur = cur;
  } while (forms_identifier_p(pfile, false, nst));

  number->len = (unsigned int)(cur - base);
  unsigned char *dest = _cpp_unaligned_alloc(pfile, number->len + 1);
  std::memcpy(dest, base, number->len);
  dest[number->len] = '\0';
  number->text = dest;
}

void create_literal(cpp_reader *pfile, cpp_token *token, const unsigned char *base, unsigned int len,
                    cpp_ttype type) {
  unsigned char *dest = _cpp_unaligned_alloc(pfile, len + 1);
  std::memcpy(dest, base, len);
  dest[len] = '\0';
  token->type = (unsigned char)type;
  token->val.str.len = len;
  token->val.str.text = dest;
}

// Appends LEN bytes to a chain of work buffers, starting one when the
// chain is empty.
void bufring_append(cpp_reader *pfile, const unsigned char *base, std::size_t len, _cpp_buff **first_buff_p,
                    _cpp_buff **last_buff_p) {
  _cpp_buff *first_buff = *first_buff_p;
  _cpp_buff *last_buff = *last_buff_p;
  if (first_buff == nullptr) {
    first_buff = last_buff = _cpp_get_buff(pfile, len);
  } else if (len > BUFF_ROOM(last_buff)) {
    std::size_t room = BUFF_ROOM(last_buff);
    std::memcpy(BUFF_FRONT(last_buff), base, room);
    BUFF_FRONT(last_buff) += room;
    base += room;
    len -= room;
    last_buff = _cpp_append_extend_buff(pfile, last_buff, len);
  }
  std::memcpy(BUFF_FRONT(last_buff), base, len);
  BUFF_FRONT(last_buff) += len;
  *first_buff_p = first_buff;
  *last_buff_p = last_buff;
}

// Whether the text at BASE starts with the name of a defined macro.
bool is_macro(cpp_reader *pfile, const unsigned char *base) {
  const unsigned char *cur = base;
  if (!is_idst(*cur))
    return false;
  unsigned int hash = ht_hash_step(0, *cur);
  ++cur;
  while (is_idnum(*cur)) {
    hash = ht_hash_step(hash, *cur);
    ++cur;
  }
  hash = ht_hash_finish(hash, (std::size_t)(cur - base));
  cpp_hashnode *result =
      CPP_HASHNODE(ht_lookup_with_hash(pfile->hash_table, base, (std::size_t)(cur - base), hash, HT_NO_INSERT));
  return result != nullptr && result->type == NT_MACRO;
}

// The user-defined-literal suffix after a string or character literal
// ending just before CUR: returns the position after the token and turns
// TYPE into its user-defined form when a suffix is taken.
const unsigned char *lex_literal_suffix(cpp_reader *pfile, const cpp_token *token, const unsigned char *cur,
                                        cpp_ttype *type, bool is_char) {
  if (CPP_OPTION(pfile, user_literals)) {
    // A format macro touching a literal ("%" PRId64) would otherwise be
    // taken for a suffix; it is left as a token of its own.
    if (is_macro(pfile, cur)) {
      if (CPP_OPTION(pfile, warn_literal_suffix) && !pfile->state.skipping)
        cpp_warning_with_line(pfile, CPP_W_LITERAL_SUFFIX, token->src_loc, 0,
                              "invalid suffix on literal; C++11 requires a space between literal and string macro");
    } else if (is_idst(*cur)) {
      *type = is_char ? cpp_userdef_char_add_type(*type) : cpp_userdef_string_add_type(*type);
      ++cur;
      while (is_idnum(*cur))
        ++cur;
    }
  } else if (CPP_OPTION(pfile, cpp_warn_cxx11_compat) && is_macro(pfile, cur) && !pfile->state.skipping) {
    cpp_warning_with_line(pfile, CPP_W_CXX11_COMPAT, token->src_loc, 0,
                          "C++11 requires a space between string literal and macro");
  }
  return cur;
}

bool raw_delimiter_char_p(unsigned char c) {
  return c > ' ' && c < 127 && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`';
}

// A raw string literal: BASE is the token's start, CUR its quote. The
// spelling kept is the text as written: what line cleaning changed inside
// the literal is put back.
void lex_raw_string(cpp_reader *pfile, cpp_token *token, const unsigned char *base, const unsigned char *cur) {
  unsigned char raw_prefix[17];
  unsigned char temp_buffer[18];
  const unsigned char *orig_base;
  unsigned int raw_prefix_len = 0, raw_suffix_len = 0;
  enum raw_str_phase { RAW_STR_PREFIX, RAW_STR, RAW_STR_SUFFIX };
  raw_str_phase phase = RAW_STR_PREFIX;
  cpp_ttype type;
  std::size_t total_len = 0;
  // Index into temp_buffer outside the body; 17 in the body, where
  // nothing is collected there.
  std::size_t temp_buffer_len = 0;
  _cpp_buff *first_buff = nullptr, *last_buff = nullptr;
  std::size_t raw_prefix_start;
  cpp_buffer *buffer = pfile->buffer;
  _cpp_line_note *note = &buffer->notes[buffer->cur_note];

  type = (*base == 'L'   ? CPP_WSTRING
          : *base == 'U' ? CPP_STRING32
          : *base == 'u' ? (base[1] == '8' ? CPP_UTF8STRING : CPP_STRING16)
                         : CPP_STRING);

  auto buf_append = [&](const unsigned char *str, std::size_t len) {
    bufring_append(pfile, str, len, &first_buff, &last_buff);
    total_len += len;
    if (temp_buffer_len < 17 && str != base && len <= 2) {
      std::memcpy(temp_buffer + temp_buffer_len, str, len);
      temp_buffer_len += len;
    }
  };
  static const unsigned char backslash[] = "\\", space[] = " ", newline[] = "\n", two_q[] = "??", slash[] = "/";

  orig_base = base;
  ++cur;  // the opening quote
  raw_prefix_start = (std::size_t)(cur - base);
  for (;;) {
    cppchar_t c;
    // Undo the splices and trigraph replacements at the current position.
    while (note->pos < cur)
      ++note;
    bool have_c = false;
    for (; !have_c && note->pos == cur; ++note) {
      switch (note->type) {
      case '\\':
      case ' ':
        buf_append(base, (std::size_t)(cur - base));
        base = cur;
        buf_append(backslash, 1);
      after_backslash:
        if (note->type == ' ')
          buf_append(space, 1);
        buf_append(newline, 1);
        break;
      case 0:
        break;
      default:
        if (note->type < 256 && _cpp_trigraph_map[note->type]) {
          // Trigraphs stay trigraphs in raw strings: no warning later.
          unsigned char ttype = (unsigned char)note->type;
          note->type = 0;
          if (!CPP_OPTION(pfile, trigraphs))
            break;
          buf_append(base, (std::size_t)(cur - base));
          base = cur;
          buf_append(two_q, 2);
          // "??/" and a newline have two notes: the trigraph's and the
          // splice's.
          if (ttype == '/' && note[1].pos == cur) {
            if (note[1].type != '\\' && note[1].type != ' ')
              ruz_unreachable();
            buf_append(slash, 1);
            ++note;
            goto after_backslash;
          }
          // Step over the replacement character.
          base = ++cur;
          buf_append(&ttype, 1);
          c = ttype;
          have_c = true;
          break;
        }
        ruz_unreachable();
      }
    }
    if (have_c) {
      // The note loop advanced past the trigraph note already.
    } else {
      c = *cur++;
      if (temp_buffer_len < 17)
        temp_buffer[temp_buffer_len++] = (unsigned char)c;
    }

    if (phase == RAW_STR_PREFIX) {
      while (raw_prefix_len < temp_buffer_len) {
        raw_prefix[raw_prefix_len] = temp_buffer[raw_prefix_len];
        if (raw_prefix_len < 16 && raw_delimiter_char_p(raw_prefix[raw_prefix_len])) {
          raw_prefix_len++;
          continue;
        }
        if (raw_prefix[raw_prefix_len] != '(') {
          int col = (int)CPP_BUF_COLUMN(pfile->buffer, cur);
          if (raw_prefix_len == 16)
            cpp_error_with_line(pfile, CPP_DL_ERROR, token->src_loc, (unsigned int)col,
                                "raw string delimiter longer than 16 characters");
          else if (raw_prefix[raw_prefix_len] == '\n')
            cpp_error_with_line(pfile, CPP_DL_ERROR, token->src_loc, (unsigned int)col,
                                "invalid new-line in raw string delimiter");
          else
            cpp_error_with_line(pfile, CPP_DL_ERROR, token->src_loc, (unsigned int)col,
                                "invalid character '%c' in raw string delimiter", (int)raw_prefix[raw_prefix_len]);
          if (first_buff != nullptr)
            _cpp_release_buff(pfile, first_buff);
          pfile->buffer->cur = orig_base + raw_prefix_start - 1;
          create_literal(pfile, token, orig_base, (unsigned int)(raw_prefix_start - 1), CPP_OTHER);
          return;
        }
        raw_prefix[raw_prefix_len] = '"';
        phase = RAW_STR;
        temp_buffer_len = 17;
        break;
      }
      continue;
    } else if (phase == RAW_STR_SUFFIX) {
      while (raw_suffix_len <= raw_prefix_len && raw_suffix_len < temp_buffer_len &&
             temp_buffer[raw_suffix_len] == raw_prefix[raw_suffix_len])
        raw_suffix_len++;
      if (raw_suffix_len > raw_prefix_len)
        break;
      if (raw_suffix_len == temp_buffer_len)
        continue;
      phase = RAW_STR;
      temp_buffer_len = 17;
    }
    if (c == ')') {
      phase = RAW_STR_SUFFIX;
      raw_suffix_len = 0;
      temp_buffer_len = 0;
    } else if (c == '\n') {
      buffer = pfile->buffer;
      // A raw string cannot go on past a directive's line, past the end
      // of the text while macro arguments are collected, nor out of the
      // buffer into the one that included it.
      bool buffer_ends = buffer->next_line >= buffer->rlimit;
      if (pfile->state.in_directive || (pfile->state.parsing_args && buffer_ends) ||
          (buffer_ends && buffer->prev != nullptr && !buffer->return_at_eof)) {
        cur--;
        type = CPP_OTHER;
        cpp_error_with_line(pfile, CPP_DL_ERROR, token->src_loc, 0, "unterminated raw string");
        break;
      }
      buf_append(base, (std::size_t)(cur - base));
      if (cur < buffer->rlimit)
        increment_line(pfile, 0);
      buffer->need_line = true;
      buffer->cur = cur - 1;
      _cpp_process_line_notes(pfile, true);
      if (!_cpp_get_fresh_line(pfile)) {
        source_location src_loc = token->src_loc;
        token->type = CPP_EOF;
        token->src_loc = pfile->line_table->highest_line;
        token->flags = BOL;
        if (first_buff != nullptr)
          _cpp_release_buff(pfile, first_buff);
        cpp_error_with_line(pfile, CPP_DL_ERROR, src_loc, 0, "unterminated raw string");
        return;
      }
      cur = base = pfile->buffer->cur;
      note = &pfile->buffer->notes[pfile->buffer->cur_note];
    }
  }

  if (type != CPP_OTHER)
    cur = lex_literal_suffix(pfile, token, cur, &type, false);

  pfile->buffer->cur = cur;
  if (first_buff == nullptr) {
    create_literal(pfile, token, base, (unsigned int)(cur - base), type);
  } else {
    std::size_t len = total_len + (std::size_t)(cur - base);
    unsigned char *dest = _cpp_unaligned_alloc(pfile, len + 1);
    token->type = (unsigned char)type;
    token->val.str.len = (unsigned int)len;
    token->val.str.text = dest;
    for (_cpp_buff *b = first_buff; b != nullptr; b = b->next) {
      std::memcpy(dest, b->base, (std::size_t)(BUFF_FRONT(b) - b->base));
      dest += BUFF_FRONT(b) - b->base;
    }
    _cpp_release_buff(pfile, first_buff);
    std::memcpy(dest, base, (std::size_t)(cur - base));
    dest[cur - base] = '\0';
  }
}

// A string, character or header-name literal starting at BASE (its prefix
// included). An unterminated header name leaves the token a CPP_LESS with
// nothing consumed beyond the "<".
void lex_string(cpp_reader *pfile, cpp_token *token, const unsigned char *base) {
  bool saw_NUL = false;
  const unsigned char *cur = base;
  cppchar_t terminator = *cur++;
  cpp_ttype type;

  if (terminator == 'L' || terminator == 'U') {
    terminator = *cur++;
  } else if (terminator == 'u') {
    terminator = *cur++;
    if (terminator == '8')
      terminator = *cur++;
  }
  if (terminator == 'R') {
    lex_raw_string(pfile, token, base, cur);
    return;
  }

  if (terminator == '"')
    type = (*base == 'L'   ? CPP_WSTRING
            : *base == 'U' ? CPP_STRING32
            : *base == 'u' ? (base[1] == '8' ? CPP_UTF8STRING : CPP_STRING16)
                           : CPP_STRING);
  else if (terminator == '\'')
    type = (*base == 'L'   ? CPP_WCHAR
            : *base == 'U' ? CPP_CHAR32
            : *base == 'u' ? (base[1] == '8' ? CPP_UTF8CHAR : CPP_CHAR16)
                           : CPP_CHAR);
  else
    terminator = '>', type = CPP_HEADER_NAME;

  for (;;) {
    cppchar_t c = *cur++;
    // In a header name a backslash escapes nothing.
    if (c == '\\' && !pfile->state.angled_headers && *cur != '\n') {
      cur++;
    } else if (c == terminator) {
      break;
    } else if (c == '\n') {
      cur--;
      // What looks like an unterminated header name may be a sequence of
      // tokens.
      if (terminator == '>') {
        token->type = CPP_LESS;
        return;
      }
      type = CPP_OTHER;
      break;
    } else if (c == '\0') {
      saw_NUL = true;
    }
  }

  if (saw_NUL && !pfile->state.skipping)
    cpp_error(pfile, CPP_DL_WARNING, "null character(s) preserved in literal");
  if (type == CPP_OTHER && CPP_OPTION(pfile, lang) != CLK_ASM)
    cpp_error(pfile, CPP_DL_PEDWARN, "missing terminating %c character", (int)terminator);

  if (type != CPP_OTHER && type != CPP_HEADER_NAME)
    cur = lex_literal_suffix(pfile, token, cur, &type, terminator == '\'');

  pfile->buffer->cur = cur;
  create_literal(pfile, token, base, (unsigned int)(cur - base), type);
}

// ---------------------------------------------------------------------------
// Comments.

void skip_whitespace(cpp_reader *pfile, cppchar_t c) {
  cpp_buffer *buffer = pfile->buffer;
  bool saw_NUL = false;
  do {
    if (c == ' ' || c == '\t')
      ;
    else if (c == '\0')
      saw_NUL = true;
    else if (pfile->state.in_directive && CPP_PEDANTIC(pfile))
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, pfile->line_table->highest_line,
                          (unsigned int)CPP_BUF_COL(buffer), "%s in preprocessing directive",
                          c == '\f' ? "form feed" : "vertical tab");
    c = *buffer->cur++;
  } while (is_nvspace((unsigned char)c));
  if (saw_NUL)
    cpp_error(pfile, CPP_DL_WARNING, "null character(s) ignored");
  buffer->cur--;
}

// Skips a line comment; true when a splice made it span lines.
bool skip_line_comment(cpp_reader *pfile) {
  cpp_buffer *buffer = pfile->buffer;
  source_location orig_line = pfile->line_table->highest_line;
  while (*buffer->cur != '\n')
    buffer->cur++;
  _cpp_process_line_notes(pfile, true);
  return orig_line != pfile->line_table->highest_line;
}

// Case-insensitive "fall", an optional "s", spaces, tabs and hyphens,
// "thr", then "u" or "ough", anywhere in [FROM, TO).
bool contains_fallthrough(const unsigned char *from, const unsigned char *to) {
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c; };
  auto match = [&](const unsigned char *&p, const char *word) {
    const unsigned char *q = p;
    for (; *word; word++, q++)
      if (q >= to || lower(*q) != (unsigned char)*word)
        return false;
    p = q;
    return true;
  };
  for (const unsigned char *s = from; s < to; s++) {
    const unsigned char *p = s;
    if (!match(p, "fall"))
      continue;
    if (p < to && lower(*p) == 's')
      p++;
    while (p < to && (*p == ' ' || *p == '\t' || *p == '-'))
      p++;
    if (!match(p, "thr"))
      continue;
    const unsigned char *q = p;
    if (match(q, "u"))
      return true;
    q = p;
    if (match(q, "ough"))
      return true;
  }
  return false;
}

// The whole-text forms of the fall-through comments, compiled once.
struct fallthrough_patterns {
  regex_t whole_forms, level3[3], level4;
  fallthrough_patterns() {
    compile(&whole_forms, "^(-fallthrough|@fallthrough@|lint -fallthrough[ \t]*)$");
    compile(&level3[0],
            "^[ \t.!]*(ELSE,? |INTENTIONAL(LY)? )?FALL(S | |-)?THR(OUGH|U)[ \t.!]*(-[^\n\r]*)?$");
    compile(&level3[1],
            "^[ \t.!]*(Else,? |Intentional(ly)? )?Fall((s | |-)[Tt]|t)hr(ough|u)[ \t.!]*(-[^\n\r]*)?$");
    compile(&level3[2],
            "^[ \t.!]*([Ee]lse,? |[Ii]ntentional(ly)? )?fall(s | |-)?thr(ough|u)[ \t.!]*(-[^\n\r]*)?$");
    compile(&level4, "^[ \t]*FALLTHR(U|OUGH)[ \t]*$");
  }
  static void compile(regex_t *re, const char *pattern) {
    if (regcomp(re, pattern, REG_EXTENDED | REG_NOSUB) != 0)
      ruz_unreachable();
  }
};

bool matches(const regex_t *re, const std::string &text) { return regexec(re, text.c_str(), 0, nullptr, 0) == 0; }

// Whether the comment [COMMENT_START, END) (from the "*" or second "/"
// after its first "/") is a fall-through comment at the reader's level.
bool fallthrough_comment_p(cpp_reader *pfile, const unsigned char *comment_start, const unsigned char *end) {
  int level = CPP_OPTION(pfile, cpp_warn_implicit_fallthrough);
  if (level == 0 || level >= 5)
    return false;
  if (level == 1)
    return true;
  const unsigned char *from = comment_start + 1;
  const unsigned char *to = end;
  if (*comment_start == '*') {
    if (to - from >= 2 && to[-1] == '/' && to[-2] == '*')
      to -= 2;
  }
  if (to < from)
    to = from;
  if (level == 2)
    return contains_fallthrough(from, to);
  // Text with a NUL cannot match a whole-text form.
  if (std::memchr(from, '\0', (std::size_t)(to - from)) != nullptr)
    return false;
  static const fallthrough_patterns patterns;
  std::string text((const char *)from, (std::size_t)(to - from));
  if (matches(&patterns.whole_forms, text))
    return true;
  if (level == 4)
    return matches(&patterns.level4, text);
  for (const regex_t &re : patterns.level3)
    if (matches(&re, text))
      return true;
  return false;
}

void store_comment(cpp_reader *pfile, cpp_token *token) {
  cpp_comment_table &t = pfile->comments;
  if (t.allocated == 0) {
    t.allocated = 256;
    t.entries = (cpp_comment *)xmalloc((std::size_t)t.allocated * sizeof(cpp_comment));
  }
  if (t.count == t.allocated) {
    t.allocated *= 2;
    t.entries = (cpp_comment *)xrealloc(t.entries, (std::size_t)t.allocated * sizeof(cpp_comment));
  }
  unsigned int len = token->val.str.len;
  char *copy = (char *)xmalloc(len + 1);
  std::memcpy(copy, token->val.str.text, len);
  copy[len] = '\0';
  t.entries[t.count].comment = copy;
  t.entries[t.count].sloc = token->src_loc;
  t.count++;
}

// Makes the comment just skipped a CPP_COMMENT token. [FROM, END) is its
// text after the first "/"; TYPE is "*" or "/".
void save_comment(cpp_reader *pfile, cpp_token *token, const unsigned char *from, const unsigned char *end,
                  cppchar_t type) {
  unsigned int len = (unsigned int)(end - from + 1);  // + 1 for the first "/"
  // A line comment kept in a directive or among macro arguments becomes
  // a block comment.
  bool convert = (pfile->state.in_directive || pfile->state.parsing_args) && type == '/';
  unsigned int clen = convert ? len + 2 : len;
  unsigned char *buffer = _cpp_unaligned_alloc(pfile, clen + 1);

  token->type = CPP_COMMENT;
  token->val.str.len = clen;
  token->val.str.text = buffer;
  buffer[0] = '/';
  std::memcpy(buffer + 1, from, len - 1);
  if (convert) {
    buffer[1] = '*';
    buffer[clen - 2] = '*';
    buffer[clen - 1] = '/';
    // A "/" touching a "*" would end or open a comment.
    for (unsigned int i = 2; i < clen - 2; i++)
      if (buffer[i] == '/' && (buffer[i - 1] == '*' || buffer[i + 1] == '*'))
        buffer[i] = '|';
  }
  buffer[clen] = '\0';
  store_comment(pfile, token);
}

// ---------------------------------------------------------------------------
// Token runs.

tokenrun *next_tokenrun(tokenrun *run) {
  if (run->next == nullptr) {
    run->next = (tokenrun *)xmalloc(sizeof(tokenrun));
    run->next->prev = run;
    _cpp_init_tokenrun(run->next, 250);
  }
  return run->next;
}

const cpp_token *token_from_context_at(cpp_context *context, int index) {
  if (context->tokens_kind == TOKENS_KIND_DIRECT)
    return &FIRST(context).token[index];
  if (context->tokens_kind == TOKENS_KIND_INDIRECT || context->tokens_kind == TOKENS_KIND_EXTENDED)
    return FIRST(context).ptoken[index];
  ruz_unreachable();
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up and token runs.

void _cpp_init_lexer() {
#if defined(__SSE2__)
  search_line_fast = search_line_sse2;
#else
  search_line_fast = search_line_plain;
#endif
}

void _cpp_init_tokenrun(tokenrun *run, unsigned int count) {
  run->base = (cpp_token *)xmalloc(count * sizeof(cpp_token));
  std::memset((void *)run->base, 0, count * sizeof(cpp_token));
  run->limit = run->base + count;
  run->next = nullptr;
}

// ---------------------------------------------------------------------------
// Line cleaning.

void _cpp_clean_line(cpp_reader *pfile) {
  cpp_buffer *buffer = pfile->buffer;
  const unsigned char *s;
  unsigned char c, *d, *p;
  const unsigned char *rlimit = buffer->rlimit;

  buffer->cur_note = buffer->notes_used = 0;
  buffer->cur = buffer->line_base = buffer->next_line;
  buffer->need_line = false;
  s = buffer->next_line;

  if (!buffer->from_stage3) {
    const unsigned char *pbackslash = nullptr;

    // Fast path: nothing is written until a splice or a replaced trigraph
    // is found.
    for (;;) {
      s = search_line_fast(s, rlimit);
      if (s == rlimit)
        break;
      c = *s;
      if (c == '\\') {
        pbackslash = s++;
      } else if (c == '?') {
        if (rlimit - s > 2 && s[1] == '?' && _cpp_trigraph_map[s[2]]) {
          // Noted even when not replaced, for the trigraph warnings.
          add_line_note(buffer, s, s[2]);
          if (CPP_OPTION(pfile, trigraphs)) {
            d = (unsigned char *)s;
            *d = _cpp_trigraph_map[s[2]];
            s += 2;
            goto slow_path;
          }
        }
        s++;
      } else {
        break;
      }
    }

    // A line ending: done, or a splice sends us to the slow path.
    d = (unsigned char *)s;
    if (s == rlimit)
      goto done;
    c = *s;
    if (c == '\r' && s[1] == '\n') {
      s++;
      if (s == rlimit)
        goto done;
    }
    if (pbackslash == nullptr)
      goto done;

    p = d;
    while (p != buffer->next_line && is_nvspace(p[-1]))
      p--;
    if (p == buffer->next_line || p - 1 != pbackslash)
      goto done;

    add_line_note(buffer, p - 1, p != d ? ' ' : '\\');
    d = p - 2;
    buffer->next_line = p - 1;

  slow_path:
    for (;;) {
      c = *++s;
      *++d = c;
      if (c == '\n' || c == '\r' || s == rlimit) {
        if (c == '\r' && s != rlimit && s[1] == '\n')
          s++;
        if (s == rlimit)
          break;
        // Escaped?
        p = d;
        while (p != buffer->next_line && is_nvspace(p[-1]))
          p--;
        if (p == buffer->next_line || p[-1] != '\\')
          break;
        add_line_note(buffer, p - 1, p != d ? ' ' : '\\');
        d = p - 2;
        buffer->next_line = p - 1;
      } else if (c == '?' && rlimit - s > 2 && s[1] == '?' && _cpp_trigraph_map[s[2]]) {
        add_line_note(buffer, d, s[2]);
        if (CPP_OPTION(pfile, trigraphs)) {
          *d = _cpp_trigraph_map[s[2]];
          s += 2;
        }
      }
    }
  } else {
    while (s < rlimit && *s != '\n' && *s != '\r')
      s++;
    d = (unsigned char *)s;
    if (s < rlimit && *s == '\r' && s[1] == '\n')
      s++;
  }

done:
  *d = '\n';
  // The sentinel: never processed, it stops every walk over the notes.
  add_line_note(buffer, d + 1, '\n');
  buffer->next_line = s + 1;
}

void _cpp_process_line_notes(cpp_reader *pfile, int in_comment) {
  cpp_buffer *buffer = pfile->buffer;
  for (;;) {
    _cpp_line_note *note = &buffer->notes[buffer->cur_note];
    if (note->pos > buffer->cur)
      break;
    buffer->cur_note++;
    unsigned int col = (unsigned int)CPP_BUF_COLUMN(buffer, note->pos + 1);

    if (note->type == '\\' || note->type == ' ') {
      if (note->type == ' ' && !in_comment)
        cpp_error_with_line(pfile, CPP_DL_WARNING, pfile->line_table->highest_line, col,
                            "backslash and newline separated by space");
      if (buffer->next_line > buffer->rlimit) {
        cpp_error_with_line(pfile, CPP_DL_PEDWARN, pfile->line_table->highest_line, col,
                            "backslash-newline at end of file");
        buffer->next_line = buffer->rlimit;
      }
      buffer->line_base = note->pos;
      increment_line(pfile, 0);
    } else if (note->type < 256 && _cpp_trigraph_map[note->type]) {
      if (CPP_OPTION(pfile, warn_trigraphs) && (!in_comment || warn_in_comment(pfile, note))) {
        if (CPP_OPTION(pfile, trigraphs))
          cpp_warning_with_line(pfile, CPP_W_TRIGRAPHS, pfile->line_table->highest_line, col,
                                "trigraph ??%c converted to %c", (int)note->type,
                                (int)_cpp_trigraph_map[note->type]);
        else
          cpp_warning_with_line(pfile, CPP_W_TRIGRAPHS, pfile->line_table->highest_line, col,
                                "trigraph ??%c ignored, use -trigraphs to enable", (int)note->type);
      }
    } else if (note->type == 0) {
      // Already handled by the raw-string lexer.
    } else {
      ruz_unreachable();
    }
  }
}

// Skips a block comment; true when it is unterminated. When it spans lines
// and TEXT is given, TEXT receives the comment's text from its "*" on: the
// cleaned lines do not follow each other in the buffer.
static bool skip_block_comment(cpp_reader *pfile, std::string *text) {
  cpp_buffer *buffer = pfile->buffer;
  const unsigned char *cur = buffer->cur;
  const unsigned char *segment = cur;
  unsigned char c;
  bool unterminated = false;

  cur++;
  if (*cur == '/')
    cur++;
  for (;;) {
    // Comments are often decorated with "*": look for "/" instead.
    c = *cur++;
    if (c == '/') {
      if (cur[-2] == '*')
        break;
      // A "/*" inside, unless the "/" belongs to the closing "*/".
      if (CPP_OPTION(pfile, warn_comments) && cur[0] == '*' && cur[1] != '/') {
        buffer->cur = cur;
        cpp_warning_with_line(pfile, CPP_W_COMMENTS, pfile->line_table->highest_line,
                              (unsigned int)CPP_BUF_COL(buffer), "\"/*\" within comment");
      }
    } else if (c == '\n') {
      buffer->cur = cur - 1;
      // An overlaid text (a directive line of traditional mode) is one line
      // without notes of its own: its end is the end of the comment's chance.
      if (pfile->overlaid_buffer != nullptr) {
        unterminated = true;
        break;
      }
      _cpp_process_line_notes(pfile, true);
      if (buffer->next_line >= buffer->rlimit) {
        unterminated = true;
        break;
      }
      if (text != nullptr)
        text->append((const char *)segment, (std::size_t)(cur - segment));
      _cpp_clean_line(pfile);
      unsigned int cols = (unsigned int)(buffer->next_line - buffer->line_base);
      increment_line(pfile, cols);
      cur = segment = buffer->cur;
    }
  }
  if (!unterminated) {
    buffer->cur = cur;
    if (pfile->overlaid_buffer == nullptr)
      _cpp_process_line_notes(pfile, true);
  }
  if (text != nullptr && !text->empty())
    text->append((const char *)segment, (std::size_t)(buffer->cur - segment));
  return unterminated;
}

bool _cpp_skip_block_comment(cpp_reader *pfile) { return skip_block_comment(pfile, nullptr); }

bool _cpp_get_fresh_line(cpp_reader *pfile) {
  // A directive ends with its line.
  if (pfile->state.in_directive)
    return false;
  for (;;) {
    cpp_buffer *buffer = pfile->buffer;
    if (!buffer->need_line)
      return true;
    if (buffer->next_line < buffer->rlimit) {
      _cpp_clean_line(pfile);
      return true;
    }
    // Collecting macro arguments does not leave the buffer.
    if (pfile->state.parsing_args)
      return false;
    if (buffer->buf != buffer->rlimit && buffer->next_line > buffer->rlimit && !buffer->from_stage3)
      buffer->next_line = buffer->rlimit;
    bool return_at_eof = buffer->return_at_eof;
    _cpp_pop_buffer(pfile);
    if (pfile->buffer == nullptr || return_at_eof)
      return false;
  }
}

// ---------------------------------------------------------------------------
// Tokens.

cpp_token *_cpp_lex_direct(cpp_reader *pfile) {
  cppchar_t c;
  cpp_buffer *buffer;
  const unsigned char *comment_start, *comment_end;
  std::string comment_text;
  bool fallthrough_comment = false;
  // Callers outside _cpp_lex_token may find the current run full.
  if (pfile->cur_token == pfile->cur_run->limit) {
    pfile->cur_run = next_tokenrun(pfile->cur_run);
    pfile->cur_token = pfile->cur_run->base;
  }
  cpp_token *result = pfile->cur_token++;

fresh_line:
  result->flags = 0;
  buffer = pfile->buffer;
  if (buffer == nullptr) {
    // Read again after the end of the input: the end once more.
    result->type = CPP_EOF;
    result->src_loc = pfile->line_table->highest_line;
    result->flags = BOL;
    return result;
  }
  if (buffer->need_line) {
    if (pfile->state.in_deferred_pragma) {
      result->type = CPP_PRAGMA_EOL;
      pfile->state.in_deferred_pragma = false;
      if (!pfile->state.pragma_allow_expansion)
        pfile->state.prevent_expansion--;
      return result;
    }
    if (!_cpp_get_fresh_line(pfile)) {
      result->type = CPP_EOF;
      // In a directive or among macro arguments this is not the real end.
      if (!pfile->state.in_directive) {
        result->src_loc = pfile->line_table->highest_line;
        result->flags = BOL;
      }
      return result;
    }
    if (buffer != pfile->buffer)
      fallthrough_comment = false;
    if (!pfile->keep_tokens) {
      pfile->cur_run = &pfile->base_run;
      result = pfile->base_run.base;
      pfile->cur_token = result + 1;
      pfile->cur_temp_run = &pfile->temp_base_run;
      pfile->cur_temp_token = pfile->temp_base_run.base;
    }
    result->flags = BOL;
    if (pfile->state.parsing_args == 2)
      result->flags |= PREV_WHITE;
  }
  buffer = pfile->buffer;
update_tokens_line:
  result->src_loc = pfile->line_table->highest_line;

skip_white:
  if (!pfile->overlaid_buffer && buffer->cur >= buffer->notes[buffer->cur_note].pos) {
    _cpp_process_line_notes(pfile, false);
    result->src_loc = pfile->line_table->highest_line;
  }
  c = *buffer->cur++;

  if (pfile->forced_token_location_p)
    result->src_loc = *pfile->forced_token_location_p;
  else
    result->src_loc = linemap_position_for_column(pfile->line_table, (unsigned int)CPP_BUF_COLUMN(buffer, buffer->cur));

  switch (c) {
  case ' ':
  case '\t':
  case '\f':
  case '\v':
  case '\0':
    result->flags |= PREV_WHITE;
    skip_whitespace(pfile, c);
    goto skip_white;

  case '\n':
    if (buffer->cur < buffer->rlimit)
      increment_line(pfile, 0);
    buffer->need_line = true;
    goto fresh_line;

  case '0': case '1': case '2': case '3': case '4':
  case '5': case '6': case '7': case '8': case '9': {
    normalize_state nst = INITIAL_NORMALIZE_STATE;
    result->type = CPP_NUMBER;
    lex_number(pfile, &result->val.str, &nst);
    warn_about_normalization(pfile, result, &nst);
    break;
  }

  case 'L':
  case 'u':
  case 'U':
  case 'R':
    // A prefix of a string or character literal, or of a raw string.
    if (c == 'L' || CPP_OPTION(pfile, rliterals) || (c != 'R' && CPP_OPTION(pfile, uliterals))) {
      const unsigned char *n = buffer->cur;
      if ((*n == '\'' && c != 'R') || *n == '"' ||
          (*n == 'R' && c != 'R' && n[1] == '"' && CPP_OPTION(pfile, rliterals)) ||
          (*n == '8' && c == 'u' &&
           ((n[1] == '"' || (n[1] == '\'' && CPP_OPTION(pfile, utf8_char_literals))) ||
            (n[1] == 'R' && n[2] == '"' && CPP_OPTION(pfile, rliterals))))) {
        lex_string(pfile, result, buffer->cur - 1);
        break;
      }
    }
    [[fallthrough]];

  case '_':
  case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'h': case 'i':
  case 'j': case 'k': case 'l': case 'm': case 'n': case 'o': case 'p': case 'q': case 'r':
  case 's': case 't':           case 'v': case 'w': case 'x': case 'y': case 'z':
  case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': case 'H': case 'I':
  case 'J': case 'K':           case 'M': case 'N': case 'O': case 'P': case 'Q':
  case 'S': case 'T':           case 'V': case 'W': case 'X': case 'Y': case 'Z': {
    normalize_state nst = INITIAL_NORMALIZE_STATE;
    result->type = CPP_NAME;
    result->val.node.node = lex_identifier(pfile, buffer->cur - 1, false, &nst, &result->val.node.spelling);
    warn_about_normalization(pfile, result, &nst);
    finish_identifier(result, fallthrough_comment);
    break;
  }

  case '\'':
  case '"':
    lex_string(pfile, result, buffer->cur - 1);
    break;

  case '/':
    comment_start = buffer->cur;
    comment_text.clear();
    c = *buffer->cur;
    if (c == '*') {
      // The text of a comment spanning lines is gathered only when
      // something reads it.
      bool wanted = pfile->state.save_comments || CPP_OPTION(pfile, cpp_warn_implicit_fallthrough) >= 2;
      if (skip_block_comment(pfile, wanted ? &comment_text : nullptr))
        cpp_error(pfile, CPP_DL_ERROR, "unterminated comment");
    } else if (c == '/' && !CPP_OPTION(pfile, traditional)) {
      if (_cpp_in_system_header(pfile)) {
        // Always a comment, never reported.
      } else if (CPP_OPTION(pfile, lang) == CLK_WUJC89 && CPP_PEDANTIC(pfile) &&
                 !buffer->warned_cplusplus_comments) {
        cpp_error(pfile, CPP_DL_PEDWARN, "C++ style comments are not allowed in ISO C90");
        cpp_error(pfile, CPP_DL_PEDWARN, "(this will be reported only once per input file)");
        buffer->warned_cplusplus_comments = 1;
      } else if (CPP_OPTION(pfile, cpp_warn_c90_c99_compat) > 0 && !CPP_OPTION(pfile, cplusplus) &&
                 !buffer->warned_cplusplus_comments) {
        cpp_error(pfile, CPP_DL_WARNING, "C++ style comments are incompatible with C90");
        cpp_error(pfile, CPP_DL_WARNING, "(this will be reported only once per input file)");
        buffer->warned_cplusplus_comments = 1;
      } else if (CPP_OPTION(pfile, lang) == CLK_STDC89 || CPP_OPTION(pfile, lang) == CLK_STDC94) {
        // Valid C90 can hold "//": directly followed by "*", in a
        // directive, or in skipped text.
        if (buffer->cur[1] == '*' || pfile->state.in_directive || pfile->state.skipping) {
          result->type = CPP_DIV;
          break;
        }
        if (!buffer->warned_cplusplus_comments) {
          cpp_error(pfile, CPP_DL_ERROR, "C++ style comments are not allowed in ISO C90");
          cpp_error(pfile, CPP_DL_ERROR, "(this will be reported only once per input file)");
          buffer->warned_cplusplus_comments = 1;
        }
      }
      if (skip_line_comment(pfile) && CPP_OPTION(pfile, warn_comments))
        cpp_warning(pfile, CPP_W_COMMENTS, "multi-line comment");
    } else if (c == '=') {
      buffer->cur++;
      result->type = CPP_DIV_EQ;
      break;
    } else {
      result->type = CPP_DIV;
      break;
    }

    if (!comment_text.empty()) {
      comment_start = (const unsigned char *)comment_text.data();
      comment_end = comment_start + comment_text.size();
    } else {
      comment_end = buffer->cur;
    }
    if (fallthrough_comment_p(pfile, comment_start, comment_end))
      fallthrough_comment = true;
    if (!pfile->state.save_comments) {
      result->flags |= PREV_WHITE;
      goto update_tokens_line;
    }
    if (fallthrough_comment)
      result->flags |= PREV_FALLTHROUGH;
    save_comment(pfile, result, comment_start, comment_end, c);
    break;

  case '<':
    if (pfile->state.angled_headers) {
      lex_string(pfile, result, buffer->cur - 1);
      if (result->type != CPP_LESS)
        break;
    }
    result->type = CPP_LESS;
    if (*buffer->cur == '=') {
      buffer->cur++, result->type = CPP_LESS_EQ;
    } else if (*buffer->cur == '<') {
      buffer->cur++;
      if (*buffer->cur == '=')
        buffer->cur++, result->type = CPP_LSHIFT_EQ;
      else
        result->type = CPP_LSHIFT;
    } else if (CPP_OPTION(pfile, digraphs)) {
      if (*buffer->cur == ':') {
        // In C++11 and later "<::" followed by neither ":" nor ">" is "<"
        // and "::".
        if (CPP_OPTION(pfile, cplusplus) && CPP_OPTION(pfile, lang) != CLK_CXX98 &&
            CPP_OPTION(pfile, lang) != CLK_WUJCXX && buffer->cur[1] == ':' && buffer->cur[2] != ':' &&
            buffer->cur[2] != '>')
          break;
        buffer->cur++;
        result->flags |= DIGRAPH;
        result->type = CPP_OPEN_SQUARE;
      } else if (*buffer->cur == '%') {
        buffer->cur++;
        result->flags |= DIGRAPH;
        result->type = CPP_OPEN_BRACE;
      }
    }
    break;

  case '>':
    result->type = CPP_GREATER;
    if (*buffer->cur == '=') {
      buffer->cur++, result->type = CPP_GREATER_EQ;
    } else if (*buffer->cur == '>') {
      buffer->cur++;
      if (*buffer->cur == '=')
        buffer->cur++, result->type = CPP_RSHIFT_EQ;
      else
        result->type = CPP_RSHIFT;
    }
    break;

  case '%':
    result->type = CPP_MOD;
    if (*buffer->cur == '=') {
      buffer->cur++, result->type = CPP_MOD_EQ;
    } else if (CPP_OPTION(pfile, digraphs)) {
      if (*buffer->cur == ':') {
        buffer->cur++;
        result->flags |= DIGRAPH;
        result->type = CPP_HASH;
        result->val.token_no = 0;
        if (*buffer->cur == '%' && buffer->cur[1] == ':')
          buffer->cur += 2, result->type = CPP_PASTE;
      } else if (*buffer->cur == '>') {
        buffer->cur++;
        result->flags |= DIGRAPH;
        result->type = CPP_CLOSE_BRACE;
      }
    }
    break;

  case '.':
    result->type = CPP_DOT;
    if (is_digit(*buffer->cur)) {
      normalize_state nst = INITIAL_NORMALIZE_STATE;
      result->type = CPP_NUMBER;
      lex_number(pfile, &result->val.str, &nst);
      warn_about_normalization(pfile, result, &nst);
    } else if (*buffer->cur == '.' && buffer->cur[1] == '.') {
      buffer->cur += 2, result->type = CPP_ELLIPSIS;
    } else if (*buffer->cur == '*' && CPP_OPTION(pfile, cplusplus)) {
      buffer->cur++, result->type = CPP_DOT_STAR;
    }
    break;

  case '-':
    result->type = CPP_MINUS;
    if (*buffer->cur == '>') {
      buffer->cur++;
      result->type = CPP_DEREF;
      if (*buffer->cur == '*' && CPP_OPTION(pfile, cplusplus))
        buffer->cur++, result->type = CPP_DEREF_STAR;
    } else if (*buffer->cur == '-') {
      buffer->cur++, result->type = CPP_MINUS_MINUS;
    } else if (*buffer->cur == '=') {
      buffer->cur++, result->type = CPP_MINUS_EQ;
    }
    break;

  case '+':
  case '&':
  case '|': {
    // Doubled, or followed by "=".
    static const cpp_ttype plain[] = {CPP_PLUS, CPP_AND, CPP_OR};
    static const cpp_ttype doubled[] = {CPP_PLUS_PLUS, CPP_AND_AND, CPP_OR_OR};
    static const cpp_ttype with_eq[] = {CPP_PLUS_EQ, CPP_AND_EQ, CPP_OR_EQ};
    int i = c == '+' ? 0 : c == '&' ? 1 : 2;
    result->type = plain[i];
    if (*buffer->cur == (unsigned char)c)
      buffer->cur++, result->type = doubled[i];
    else if (*buffer->cur == '=')
      buffer->cur++, result->type = with_eq[i];
    break;
  }

  case ':':
    result->type = CPP_COLON;
    if (*buffer->cur == ':' && CPP_OPTION(pfile, cplusplus)) {
      buffer->cur++, result->type = CPP_SCOPE;
    } else if (*buffer->cur == '>' && CPP_OPTION(pfile, digraphs)) {
      buffer->cur++;
      result->flags |= DIGRAPH;
      result->type = CPP_CLOSE_SQUARE;
    }
    break;

  case '*':
  case '=':
  case '!':
  case '^': {
    static const cpp_ttype plain[] = {CPP_MULT, CPP_EQ, CPP_NOT, CPP_XOR};
    static const cpp_ttype with_eq[] = {CPP_MULT_EQ, CPP_EQ_EQ, CPP_NOT_EQ, CPP_XOR_EQ};
    int i = c == '*' ? 0 : c == '=' ? 1 : c == '!' ? 2 : 3;
    result->type = plain[i];
    if (*buffer->cur == '=')
      buffer->cur++, result->type = with_eq[i];
    break;
  }

  case '#':
    result->type = CPP_HASH;
    if (*buffer->cur == '#')
      buffer->cur++, result->type = CPP_PASTE;
    result->val.token_no = 0;
    break;

  case '?': result->type = CPP_QUERY; break;
  case '~': result->type = CPP_COMPL; break;
  case ',': result->type = CPP_COMMA; break;
  case '(': result->type = CPP_OPEN_PAREN; break;
  case ')': result->type = CPP_CLOSE_PAREN; break;
  case '[': result->type = CPP_OPEN_SQUARE; break;
  case ']': result->type = CPP_CLOSE_SQUARE; break;
  case '{': result->type = CPP_OPEN_BRACE; break;
  case '}': result->type = CPP_CLOSE_BRACE; break;
  case ';': result->type = CPP_SEMICOLON; break;
  case '@': result->type = CPP_ATSIGN; break;

  case '$':
  case '\\': {
    const unsigned char *base = --buffer->cur;
    normalize_state nst = INITIAL_NORMALIZE_STATE;
    if (forms_identifier_p(pfile, true, &nst)) {
      result->type = CPP_NAME;
      result->val.node.node = lex_identifier(pfile, base, true, &nst, &result->val.node.spelling);
      warn_about_normalization(pfile, result, &nst);
      finish_identifier(result, fallthrough_comment);
      break;
    }
    buffer->cur++;
  }
    [[fallthrough]];

  default:
    create_literal(pfile, result, buffer->cur - 1, 1, CPP_OTHER);
    break;
  }

  // The token's range, from its first character to its last, once the
  // notes up to its end have moved the line base past any splice.
  buffer = pfile->buffer;
  if (result->src_loc >= RESERVED_LOCATION_COUNT && result->type != CPP_EOF) {
    if (!pfile->overlaid_buffer && buffer->cur >= buffer->notes[buffer->cur_note].pos)
      _cpp_process_line_notes(pfile, false);
    source_range tok_range;
    tok_range.m_start = result->src_loc;
    tok_range.m_finish =
        linemap_position_for_column(pfile->line_table, (unsigned int)CPP_BUF_COLUMN(buffer, buffer->cur));
    result->src_loc = get_combined_adhoc_loc(pfile->line_table, result->src_loc, tok_range, nullptr);
  }
  return result;
}

const cpp_token *_cpp_lex_token(cpp_reader *pfile) {
  cpp_token *result;
  for (;;) {
    if (pfile->cur_token == pfile->cur_run->limit) {
      pfile->cur_run = next_tokenrun(pfile->cur_run);
      pfile->cur_token = pfile->cur_run->base;
    }
    if (pfile->cur_token < pfile->cur_run->base || pfile->cur_token >= pfile->cur_run->limit)
      ruz_unreachable();

    if (pfile->lookaheads) {
      pfile->lookaheads--;
      result = pfile->cur_token++;
    } else {
      result = _cpp_lex_direct(pfile);
    }

    if (result->flags & BOL) {
      // A "#" that is not a directive stays an ordinary token. Directives
      // among macro arguments are run too, except while only the "(" is
      // looked for.
      if (result->type == CPP_HASH && pfile->state.parsing_args != 1) {
        if (_cpp_handle_directive(pfile, result->flags & PREV_WHITE)) {
          if (pfile->directive_result.type == CPP_PADDING)
            continue;
          result = &pfile->directive_result;
        }
      } else if (pfile->state.in_deferred_pragma) {
        result = &pfile->directive_result;
      }
      if (pfile->cb.line_change && !pfile->state.skipping)
        pfile->cb.line_change(pfile, result, pfile->state.parsing_args);
    }

    if (pfile->state.in_directive || pfile->state.in_deferred_pragma)
      break;
    // Outside a directive, any token ends the guess of a guard macro.
    pfile->mi_valid = false;
    if (!pfile->state.skipping || result->type == CPP_EOF)
      break;
  }
  return result;
}

cpp_token *_cpp_temp_token(cpp_reader *pfile) {
  // The last token read gives its location.
  source_location loc = 0;
  if (pfile->cur_token > pfile->cur_run->base)
    loc = pfile->cur_token[-1].src_loc;
  else if (pfile->cur_run->prev != nullptr)
    loc = pfile->cur_run->prev->limit[-1].src_loc;

  if (pfile->cur_temp_token == pfile->cur_temp_run->limit) {
    pfile->cur_temp_run = next_tokenrun(pfile->cur_temp_run);
    pfile->cur_temp_token = pfile->cur_temp_run->base;
  }
  cpp_token *slot = pfile->cur_temp_token++;
  slot->src_loc = loc;
  slot->flags = 0;
  return slot;
}

cpp_token *_cpp_lex_temp_token(cpp_reader *pfile) {
  cpp_token *slot = _cpp_temp_token(pfile);
  cpp_token *saved_token = pfile->cur_token;
  tokenrun *saved_run = pfile->cur_run;
  pfile->cur_run = pfile->cur_temp_run;
  pfile->cur_token = slot;
  cpp_token *result = _cpp_lex_direct(pfile);
  pfile->cur_token = saved_token;
  pfile->cur_run = saved_run;
  return result;
}

void _cpp_backup_tokens_direct(cpp_reader *pfile, unsigned int count) {
  pfile->lookaheads += count;
  while (count--) {
    pfile->cur_token--;
    if (pfile->cur_token == pfile->cur_run->base && pfile->cur_run->prev != nullptr) {
      pfile->cur_run = pfile->cur_run->prev;
      pfile->cur_token = pfile->cur_run->limit;
    }
  }
}

void _cpp_backup_tokens(cpp_reader *pfile, unsigned int count) {
  if (pfile->context->prev == nullptr) {
    _cpp_backup_tokens_direct(pfile, count);
    return;
  }
  if (count != 1)
    ruz_unreachable();
  cpp_context *context = pfile->context;
  switch (context->tokens_kind) {
  case TOKENS_KIND_DIRECT:
    FIRST(context).token--;
    break;
  case TOKENS_KIND_INDIRECT:
    FIRST(context).ptoken--;
    break;
  case TOKENS_KIND_EXTENDED: {
    FIRST(context).ptoken--;
    macro_context *m = context->c.mc;
    if (m == nullptr)
      ruz_unreachable();
    m->cur_virt_loc--;
    ruz_assert(m->cur_virt_loc >= m->virt_locs);
    break;
  }
  default:
    ruz_unreachable();
  }
}

int _cpp_remaining_tokens_num_in_context(cpp_context *context) {
  if (context->tokens_kind == TOKENS_KIND_DIRECT)
    return (int)(LAST(context).token - FIRST(context).token);
  if (context->tokens_kind == TOKENS_KIND_INDIRECT || context->tokens_kind == TOKENS_KIND_EXTENDED)
    return (int)(LAST(context).ptoken - FIRST(context).ptoken);
  ruz_unreachable();
}

const cpp_token *cpp_peek_token(cpp_reader *pfile, int index) {
  cpp_context *context = pfile->context;
  // The tokens still waiting in macro contexts come first.
  while (context->prev) {
    int sz = _cpp_remaining_tokens_num_in_context(context);
    if (index < sz)
      return token_from_context_at(context, index);
    index -= sz;
    context = context->prev;
  }

  // Lex on without letting the tokens of earlier lines be overwritten,
  // and without reporting line changes until the tokens are read for real.
  int count = index;
  pfile->keep_tokens++;
  void (*line_change)(cpp_reader *, const cpp_token *, int) = pfile->cb.line_change;
  pfile->cb.line_change = nullptr;
  const cpp_token *peektok;
  do {
    peektok = _cpp_lex_token(pfile);
    if (peektok->type == CPP_EOF) {
      index--;
      break;
    }
  } while (index--);
  _cpp_backup_tokens_direct(pfile, (unsigned int)(count - index));
  pfile->keep_tokens--;
  pfile->cb.line_change = line_change;
  return peektok;
}

cpp_hashnode *_cpp_lex_identifier(cpp_reader *pfile, const char *name) {
  const unsigned char *base = (const unsigned char *)name;
  const unsigned char *cur = base + 1;
  unsigned int hash = ht_hash_step(0, *base);
  while (is_idnum(*cur)) {
    hash = ht_hash_step(hash, *cur);
    cur++;
  }
  std::size_t len = (std::size_t)(cur - base);
  hash = ht_hash_finish(hash, len);
  cpp_hashnode *result = CPP_HASHNODE(ht_lookup_with_hash(pfile->hash_table, base, len, hash, HT_ALLOC));
  diagnose_lexed_node(pfile, result);
  return result;
}

int cpp_ideq(const cpp_token *token, const char *string) {
  if (token->type != CPP_NAME)
    return 0;
  return !ustrcmp(NODE_NAME(token->val.node.node), (const unsigned char *)string);
}

cpp_comment_table *cpp_get_comments(cpp_reader *pfile) { return &pfile->comments; }

void cpp_force_token_locations(cpp_reader *pfile, source_location *loc) { pfile->forced_token_location_p = loc; }

void cpp_stop_forcing_token_locations(cpp_reader *pfile) { pfile->forced_token_location_p = nullptr; }

// ---------------------------------------------------------------------------
// Work buffers.

namespace {

constexpr std::size_t MIN_BUFF_SIZE = 8000;

std::size_t buff_size_upper_bound(std::size_t min_size) {
  if (min_size > (SIZE_MAX - MIN_BUFF_SIZE) / 3 * 2)
    return SIZE_MAX;
  return MIN_BUFF_SIZE + min_size * 3 / 2;
}

std::size_t extended_buff_size(const _cpp_buff *buff, std::size_t min_extra) {
  return min_extra + BUFF_ROOM(buff) * 2;
}

_cpp_buff *new_buff(std::size_t len) {
  if (len < MIN_BUFF_SIZE)
    len = MIN_BUFF_SIZE;
  // Past this the size cannot be rounded or carry the header: let the
  // allocator report exhaustion.
  if (len > SIZE_MAX - sizeof(_cpp_buff) - 8)
    len = SIZE_MAX - sizeof(_cpp_buff) - 8;
  len = (len + 7) & ~(std::size_t)7;
  unsigned char *base = (unsigned char *)xmalloc(len + sizeof(_cpp_buff));
  _cpp_buff *result = (_cpp_buff *)(void *)(base + len);
  result->base = base;
  result->cur = base;
  result->limit = base + len;
  result->next = nullptr;
  return result;
}

}  // namespace

_cpp_buff *_cpp_get_buff(cpp_reader *pfile, std::size_t min_size) {
  _cpp_buff *result, **p;
  for (p = &pfile->free_buffs;; p = &(*p)->next) {
    if (*p == nullptr)
      return new_buff(min_size);
    result = *p;
    std::size_t size = (std::size_t)(result->limit - result->base);
    // Big enough, but not wastefully big.
    if (size >= min_size && size <= buff_size_upper_bound(min_size))
      break;
  }
  *p = result->next;
  result->next = nullptr;
  result->cur = result->base;
  return result;
}

void _cpp_release_buff(cpp_reader *pfile, _cpp_buff *buff) {
  _cpp_buff *end = buff;
  while (end->next)
    end = end->next;
  end->next = pfile->free_buffs;
  pfile->free_buffs = buff;
}

void _cpp_extend_buff(cpp_reader *pfile, _cpp_buff **pbuff, std::size_t min_extra) {
  _cpp_buff *old_buff = *pbuff;
  _cpp_buff *nb = _cpp_get_buff(pfile, extended_buff_size(old_buff, min_extra));
  std::memcpy(nb->base, old_buff->cur, BUFF_ROOM(old_buff));
  nb->next = old_buff;
  *pbuff = nb;
}

_cpp_buff *_cpp_append_extend_buff(cpp_reader *pfile, _cpp_buff *buff, std::size_t min_extra) {
  _cpp_buff *nb = _cpp_get_buff(pfile, extended_buff_size(buff, min_extra));
  buff->next = nb;
  return nb;
}

void _cpp_free_buff(_cpp_buff *buff) {
  for (_cpp_buff *next; buff; buff = next) {
    next = buff->next;
    std::free(buff->base);
  }
}

namespace {

// Bump allocation from the arena *ARENA; a pooled buffer goes in front
// when the room is short.
unsigned char *arena_alloc(cpp_reader *pfile, _cpp_buff **arena, std::size_t len) {
  _cpp_buff *buff = *arena;
  unsigned char *result = buff->cur;
  if (len > (std::size_t)(buff->limit - result)) {
    buff = _cpp_get_buff(pfile, len);
    buff->next = *arena;
    *arena = buff;
    result = buff->cur;
  }
  buff->cur = result + len;
  return result;
}

}  // namespace

unsigned char *_cpp_unaligned_alloc(cpp_reader *pfile, std::size_t len) { return arena_alloc(pfile, &pfile->u_buff, len); }

// Every block of the arena is taken in whole tokens from a fresh
// allocation, so each token is aligned.
cpp_token *_cpp_kept_tokens(cpp_reader *pfile, unsigned int count) {
  return (cpp_token *)(void *)arena_alloc(pfile, &pfile->t_buff, count * sizeof(cpp_token));
}

unsigned char *_cpp_aligned_alloc(cpp_reader *pfile, std::size_t len) { return arena_alloc(pfile, &pfile->a_buff, len); }
