// Traditional (pre-standard) preprocessing: each logical line is copied as
// text into the reader's output buffer while macros are replaced
// textually; directive lines go to the directive processor, which lexes
// them through an overlay of the current buffer.

#include <cstdlib>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

namespace {

// A stored body of a macro with parameters is a run of blocks: the text
// before a parameter and the parameter's 1-based index (0 ends the body).
// Header layout: 32-bit text length, 16-bit index, then the text; each
// block takes its header and text rounded up to 8 bytes.
constexpr std::size_t BLOCK_HEADER_LEN = 6;
constexpr std::size_t block_len(std::size_t text_len) { return (BLOCK_HEADER_LEN + text_len + 7) & ~(std::size_t)7; }

struct block_view {
  std::uint32_t text_len;
  std::uint16_t arg_index;
  const unsigned char *text;
};

block_view read_block(const unsigned char *p) {
  block_view b;
  std::memcpy(&b.text_len, p, 4);
  std::memcpy(&b.arg_index, p + 4, 2);
  b.text = p + BLOCK_HEADER_LEN;
  return b;
}

// Lexing states of a logical line.
enum ls {
  ls_none = 0,
  ls_fun_open,
  ls_fun_close,
  ls_defined,
  ls_defined_close,
  ls_hash,
  ls_predicate,
  ls_answer,
  ls_has_include,
  ls_has_include_close
};

bool is_nvspace(unsigned c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }
bool is_space(unsigned c) { return is_nvspace(c) || c == '\n' || c == '\r'; }
bool is_letter(unsigned c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

}  // namespace

// A function-like invocation being collected; `args` holds offsets into the
// output buffer: entry 0 where the first argument starts, entry i just after
// the "," or ")" that ends argument i.
struct fun_macro {
  _cpp_buff *buff;
  std::size_t *args;
  cpp_hashnode *node;
  std::size_t offset;
  source_location line;
  unsigned int paramc;
  unsigned int argc;
};

static bool is_idstart(cpp_reader *pfile, unsigned c) {
  return is_letter(c) || (c == '$' && CPP_OPTION(pfile, dollars_in_ident));
}
static bool is_idchar(cpp_reader *pfile, unsigned c) { return is_idstart(pfile, c) || (c >= '0' && c <= '9'); }

static bool builtin_macro_p(const cpp_hashnode *node) { return (node->flags & NODE_BUILTIN) != 0; }

static bool fun_like_macro(const cpp_hashnode *node) {
  if (builtin_macro_p(node)) return node->value.builtin == BT_HAS_ATTRIBUTE;
  return node->value.macro && node->value.macro->fun_like;
}

// The line table moves to the next line of the current file.
static void increment_line(cpp_reader *pfile) {
  line_maps *table = pfile->line_table;
  const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(table);
  linenum_type line = SOURCE_LINE(map, table->highest_line);
  linemap_line_start(table, line + 1, 0);
}

// Makes room for n more bytes of output plus 3 (a closing "*/" of an
// unterminated comment and a terminator).
static void check_output_buffer(cpp_reader *pfile, std::size_t n) {
  n += 3;
  if (n > (std::size_t)(pfile->out.limit - pfile->out.cur)) {
    std::size_t used = (std::size_t)(pfile->out.cur - pfile->out.base);
    std::size_t new_size = (used + n) * 3 / 2;
    pfile->out.base = (unsigned char *)xrealloc(pfile->out.base, new_size);
    pfile->out.limit = pfile->out.base + new_size;
    pfile->out.cur = pfile->out.base + used;
  }
}

// Copies the identifier at cur to the output, interns it and moves the
// current context past it.
static cpp_hashnode *lex_identifier(cpp_reader *pfile, const unsigned char *cur) {
  unsigned char *out = pfile->out.cur;
  do *out++ = *cur++;
  while (is_idchar(pfile, *cur));
  CUR(pfile->context) = cur;
  std::size_t len = (std::size_t)(out - pfile->out.cur);
  cpp_hashnode *result = cpp_lookup(pfile, pfile->out.cur, (unsigned int)len);
  pfile->out.cur = out;
  return result;
}

// Skips a block comment inside a macro's text, which ends with a newline
// and has no line notes; true when it is unterminated.
static bool skip_macro_block_comment(cpp_reader *pfile) {
  const unsigned char *cur = pfile->buffer->cur;
  cur++;
  if (*cur == '/') cur++;
  while (!(*cur++ == '/' && cur[-2] == '*')) {
    if (cur[-1] == '\n') {
      pfile->buffer->cur = cur - 1;
      return true;
    }
  }
  pfile->buffer->cur = cur;
  return false;
}

// Handles a comment whose "/" is already in the output and whose "*" is at
// cur; returns the position after it.
static const unsigned char *copy_comment(cpp_reader *pfile, const unsigned char *cur, bool in_define) {
  source_location src_loc = pfile->line_table->highest_line;
  cpp_buffer *buffer = pfile->buffer;
  const unsigned char *saved_cur = buffer->cur;
  bool in_macro = pfile->context->prev != nullptr;
  bool unterminated;

  buffer->cur = cur;
  if (in_macro)
    unterminated = skip_macro_block_comment(pfile);
  else
    unterminated = _cpp_skip_block_comment(pfile);
  const unsigned char *end = buffer->cur;
  if (in_macro) buffer->cur = saved_cur;

  if (unterminated) cpp_error_with_line(pfile, CPP_DL_ERROR, src_loc, 0, "unterminated comment");

  // Comments in directives become spaces so that the tokens stay apart when
  // the line is lexed again; a definition keeps or drops them.
  bool copy = false;
  if (pfile->state.in_directive) {
    if (in_define) {
      if (CPP_OPTION(pfile, discard_comments_in_macro_exp))
        pfile->out.cur--;
      else
        copy = true;
    } else {
      pfile->out.cur[-1] = ' ';
    }
  } else if (CPP_OPTION(pfile, discard_comments)) {
    pfile->out.cur--;
  } else {
    copy = true;
  }

  if (copy) {
    std::size_t len = (std::size_t)(end - cur);
    check_output_buffer(pfile, len);
    std::memcpy(pfile->out.cur, cur, len);
    pfile->out.cur += len;
    if (unterminated) {
      *pfile->out.cur++ = '*';
      *pfile->out.cur++ = '/';
    }
  }
  return end;
}

// Copies horizontal white space (and, when asked, comments) to the output;
// returns the first other character.
static const unsigned char *skip_whitespace(cpp_reader *pfile, const unsigned char *cur, bool skip_comments) {
  unsigned char *out = pfile->out.cur;
  for (;;) {
    unsigned c = *cur++;
    *out++ = (unsigned char)c;
    if (is_nvspace(c)) continue;
    if (c == '/' && *cur == '*' && skip_comments) {
      pfile->out.cur = out;
      cur = copy_comment(pfile, cur, false);
      out = pfile->out.cur;
      continue;
    }
    out--;
    break;
  }
  pfile->out.cur = out;
  return cur - 1;
}

// The work a recursion report stands for, in bytes of pushed text: the
// report costs far more than the text it leaves, and an exponential macro
// is mostly reports.
constexpr unsigned long long RECURSION_REPORT_WORK = 1024;

// The expansion work of one run of the scanner over a line (a text line or
// a directive line), in bytes of pushed text: as many bytes as ordinary
// expansion allows tokens, far above what real lines push and low enough
// that a line that expands an exponential macro ends within a fraction of
// a second even under the sanitizers.
constexpr unsigned long long MAX_EXPANSION_BYTES = CPP_MAX_EXPANSION_WORK;

// Whether pushing len bytes of node's text must be refused because the
// expansion is nested too deeply or has pushed too much already. The first
// refusal on a line reports it; the rest of the expansion is dropped (every
// macro context is left), so the caller goes on with the base text.
static bool expansion_refused(cpp_reader *pfile, const cpp_hashnode *node, unsigned long long len) {
  bool refused = false;
  if (pfile->macro_depth >= CPP_MAX_MACRO_DEPTH) {
    if (!pfile->expansion_dropped)
      cpp_error(pfile, CPP_DL_ERROR,
                "macro \"%s\" nested too deeply (more than %u levels of expansion); the rest of the expansion "
                "is dropped",
                (const char *)NODE_NAME(node), CPP_MAX_MACRO_DEPTH);
    refused = true;
  } else if (len > MAX_EXPANSION_BYTES || pfile->expansion_work > MAX_EXPANSION_BYTES - len) {
    if (!pfile->expansion_dropped)
      cpp_error(pfile, CPP_DL_ERROR,
                "expanding macro \"%s\" exceeds the limit of %llu bytes of macro expansion; the rest of the "
                "expansion is dropped",
                (const char *)NODE_NAME(node), MAX_EXPANSION_BYTES);
    refused = true;
  } else if (len > pfile->expansion_work_total_limit ||
             pfile->expansion_work_total > pfile->expansion_work_total_limit - len) {
    if (!pfile->expansion_dropped)
      cpp_error(pfile, CPP_DL_ERROR,
                "expanding macro \"%s\" exceeds the limit of %llu bytes of macro expansion in all; the rest of "
                "the expansion is dropped",
                (const char *)NODE_NAME(node), pfile->expansion_work_total_limit);
    refused = true;
  }
  if (!refused) {
    pfile->expansion_work += len;
    pfile->expansion_work_total += len;
    return false;
  }
  pfile->expansion_dropped = true;
  while (pfile->context->prev) _cpp_pop_context(pfile);
  return true;
}

// Pushes the text of an object-like macro (or of a built-in).
static void push_replacement_text(cpp_reader *pfile, cpp_hashnode *node) {
  const unsigned char *text;
  std::size_t len;
  if (builtin_macro_p(node)) {
    const unsigned char *value = _cpp_builtin_macro_text(pfile, node, 0);
    len = ustrlen(value);
    unsigned char *buf = _cpp_unaligned_alloc(pfile, len + 1);
    std::memcpy(buf, value, len);
    buf[len] = '\n';
    text = buf;
  } else {
    cpp_macro *macro = node->value.macro;
    macro->used = 1;
    text = macro->exp.text;
    len = macro->count;
  }
  if (expansion_refused(pfile, node, len + 1)) return;
  _cpp_push_text_context(pfile, node, text, len);
}

// Whether expanding node again would recurse; a function-like macro may
// nest 20 deep before that counts as recursion.
static bool recursive_macro(cpp_reader *pfile, cpp_hashnode *node) {
  bool recursing = (node->flags & NODE_DISABLED) != 0;
  if (recursing && fun_like_macro(node)) {
    std::size_t depth = 0;
    cpp_context *context = pfile->context;
    do {
      depth++;
      if (context->c.macro == node && depth > 20) break;
      context = context->prev;
    } while (context);
    recursing = context != nullptr;
  }
  if (recursing) {
    cpp_error(pfile, CPP_DL_ERROR, "detected recursion whilst expanding macro \"%s\"", (const char *)NODE_NAME(node));
    pfile->expansion_work += RECURSION_REPORT_WORK;
    pfile->expansion_work_total += RECURSION_REPORT_WORK;
  }
  return recursing;
}

static void maybe_start_funlike(cpp_reader *pfile, cpp_hashnode *node, unsigned char *start, fun_macro *macro) {
  unsigned int n = builtin_macro_p(node) ? 1 : node->value.macro->paramc;
  if (macro->buff) _cpp_release_buff(pfile, macro->buff);
  macro->buff = _cpp_get_buff(pfile, (n + 1) * sizeof(std::size_t));
  macro->args = (std::size_t *)BUFF_FRONT(macro->buff);
  macro->node = node;
  macro->offset = (std::size_t)(start - pfile->out.base);
  macro->paramc = n;
  macro->argc = 0;
}

static void save_argument(fun_macro *macro, std::size_t offset) {
  macro->argc++;
  if (macro->argc <= macro->paramc) macro->args[macro->argc] = offset;
}

// Pushes the body of a function-like macro with the collected arguments in
// place of its parameters. Inside a string literal of the body, quotes of
// the argument (and backslashes within its own strings) are escaped.
static void replace_args_and_push(cpp_reader *pfile, fun_macro *fmacro) {
  cpp_macro *macro = fmacro->node->value.macro;
  if (macro->paramc == 0) {
    push_replacement_text(pfile, fmacro->node);
    return;
  }

  auto arg_text = [pfile, fmacro](unsigned index, const unsigned char **base) -> std::size_t {
    if (index == 0 || index > fmacro->argc || index > fmacro->paramc) {
      *base = pfile->out.base;
      return 0;
    }
    *base = pfile->out.base + fmacro->args[index - 1];
    return fmacro->args[index] - fmacro->args[index - 1] - 1;
  };

  // Worst case: every argument character escaped.
  std::size_t len = 0;
  for (const unsigned char *exp = macro->exp.text;;) {
    block_view b = read_block(exp);
    len += b.text_len;
    if (b.arg_index == 0) break;
    const unsigned char *base;
    len += 2 * arg_text(b.arg_index, &base);
    exp += block_len(b.text_len);
  }

  if (expansion_refused(pfile, fmacro->node, len + 1)) return;
  _cpp_buff *buff = _cpp_get_buff(pfile, len + 1);
  unsigned char *p = BUFF_FRONT(buff);
  bool cxtquote = false;
  for (const unsigned char *exp = macro->exp.text;;) {
    block_view b = read_block(exp);
    for (std::size_t i = 0; i < b.text_len; i++) {
      if (b.text[i] == '"') cxtquote = !cxtquote;
      *p++ = b.text[i];
    }
    if (b.arg_index == 0) break;

    const unsigned char *base;
    std::size_t arglen = arg_text(b.arg_index, &base);
    bool argquote = false;
    for (const unsigned char *in = base; in < base + arglen; in++) {
      if (cxtquote && *in == '"') {
        if (!(in > base && in[-1] == '\\')) argquote = !argquote;
        *p++ = '\\';
      } else if (cxtquote && argquote && *in == '\\') {
        *p++ = '\\';
      }
      *p++ = *in;
    }
    exp += block_len(b.text_len);
  }
  len = (std::size_t)(p - BUFF_FRONT(buff));
  *p = '\n';
  _cpp_push_text_context(pfile, fmacro->node, BUFF_FRONT(buff), len);
  // The context owns the buffer and releases it when popped.
  pfile->context->buff = buff;
}

// A built-in function-like macro (__has_attribute) invoked with its
// argument collected in the output from fmacro->args[0]: the argument is
// expanded, the value computed from the expanded text, and the value
// pushed as the macro's text.
static void push_builtin_invocation(cpp_reader *pfile, fun_macro *fmacro, cpp_context *context,
                                    const unsigned char *cur) {
  std::size_t len = fmacro->args[1] - fmacro->args[0];
  pfile->out.cur = pfile->out.base + fmacro->offset;
  CUR(context) = cur;
  unsigned char *buf = _cpp_unaligned_alloc(pfile, len + 2);
  buf[0] = '(';
  std::memcpy(buf + 1, pfile->out.base + fmacro->args[0], len);
  buf[len + 1] = '\n';

  cpp_buffer *buffer = pfile->buffer;
  const unsigned char *ctx_rlimit = RLIMIT(context);
  const unsigned char *saved_cur = buffer->cur;
  const unsigned char *saved_rlimit = buffer->rlimit;
  const unsigned char *saved_line_base = buffer->line_base;
  const bool saved_need_line = buffer->need_line;
  cpp_buffer *saved_overlaid_buffer = pfile->overlaid_buffer;
  const unsigned char saved_in_directive = pfile->state.in_directive;
  cpp_context *saved_prev_context = context->prev;

  // Expand macros in the argument into the output.
  buffer->cur = buf;
  buffer->line_base = buf;
  buffer->rlimit = buf + len + 1;
  buffer->need_line = false;
  pfile->overlaid_buffer = buffer;
  pfile->state.in_directive = 1;
  context->prev = nullptr;
  _cpp_scan_out_logical_line(pfile, nullptr, true);
  pfile->state.in_directive = saved_in_directive;

  // Lex the value's operand from the expanded text.
  check_output_buffer(pfile, 1);
  *pfile->out.cur = '\n';
  buffer->cur = pfile->out.base + fmacro->offset;
  buffer->line_base = buffer->cur;
  buffer->rlimit = pfile->out.cur;
  CUR(context) = buffer->cur;
  RLIMIT(context) = buffer->rlimit;
  pfile->state.prevent_expansion++;
  const unsigned char *text = _cpp_builtin_macro_text(pfile, fmacro->node, 0);
  pfile->state.prevent_expansion--;

  context->prev = saved_prev_context;
  buffer->cur = saved_cur;
  buffer->rlimit = saved_rlimit;
  buffer->line_base = saved_line_base;
  buffer->need_line = saved_need_line;
  pfile->overlaid_buffer = saved_overlaid_buffer;
  pfile->out.cur = pfile->out.base + fmacro->offset;
  CUR(context) = cur;
  RLIMIT(context) = ctx_rlimit;

  std::size_t text_len = ustrlen(text);
  unsigned char *copy = _cpp_unaligned_alloc(pfile, text_len + 1);
  std::memcpy(copy, text, text_len);
  copy[text_len] = '\n';
  if (expansion_refused(pfile, fmacro->node, text_len + 1)) return;
  _cpp_push_text_context(pfile, fmacro->node, copy, text_len);
}

// Saves the output so far as body text: the whole body of a macro without
// parameters, else one block ending with parameter arg_index (0: the last
// block, which commits the body).
static void save_replacement_text(cpp_reader *pfile, cpp_macro *macro, unsigned int arg_index) {
  std::size_t len = (std::size_t)(pfile->out.cur - pfile->out.base);
  macro->traditional = 1;
  if (macro->paramc == 0) {
    unsigned char *exp = _cpp_unaligned_alloc(pfile, len + 1);
    std::memcpy(exp, pfile->out.base, len);
    exp[len] = '\n';
    macro->exp.text = exp;
    macro->count = (unsigned int)len;
    return;
  }
  std::size_t blen = block_len(len);
  if (macro->count + blen > BUFF_ROOM(pfile->a_buff)) _cpp_extend_buff(pfile, &pfile->a_buff, macro->count + blen);
  unsigned char *exp = BUFF_FRONT(pfile->a_buff);
  unsigned char *block = exp + macro->count;
  std::uint32_t text_len = (std::uint32_t)len;
  std::uint16_t index = (std::uint16_t)arg_index;
  std::memcpy(block, &text_len, 4);
  std::memcpy(block + 4, &index, 2);
  std::memcpy(block + BLOCK_HEADER_LEN, pfile->out.base, len);
  std::memset(block + BLOCK_HEADER_LEN + len, 0, blen - BLOCK_HEADER_LEN - len);
  macro->exp.text = exp;
  pfile->out.cur = pfile->out.base;
  macro->count += (unsigned int)blen;
  if (arg_index == 0) BUFF_FRONT(pfile->a_buff) += macro->count;
}

bool _cpp_scan_out_logical_line(cpp_reader *pfile, cpp_macro *macro, bool builtin_macro) {
  bool result = true;
  fun_macro fmacro = {nullptr, nullptr, nullptr, 0, 0, 0, 0};
  unsigned int paren_depth = 0, quote = 0;
  ls lex_state = ls_none;
  bool header_ok = pfile->state.angled_headers != 0;
  cpp_context *context;
  const unsigned char *cur;
  unsigned char *out;

  CUR(pfile->context) = pfile->buffer->cur;
  RLIMIT(pfile->context) = pfile->buffer->rlimit;
  if (!builtin_macro) {
    pfile->out.cur = pfile->out.base;
    pfile->out.first_line = pfile->line_table->highest_line;
  }
  // A run over the text (not over a macro's own) starts its count of work;
  // a refused expansion is reported once for the run.
  if (!builtin_macro && macro == nullptr) {
    pfile->expansion_work = 0;
    pfile->expansion_dropped = false;
  }
  // Directives start only at the very first character of the line.
  const unsigned char *start_of_input_line = pfile->buffer->cur;

new_context:
  context = pfile->context;
  cur = CUR(context);
  check_output_buffer(pfile, (std::size_t)(RLIMIT(context) - cur));
  out = pfile->out.cur;

  for (;;) {
    cpp_buffer *buffer = pfile->buffer;
    if (!context->prev && !builtin_macro && !pfile->overlaid_buffer && buffer->cur_note < buffer->notes_used &&
        cur >= buffer->notes[buffer->cur_note].pos) {
      buffer->cur = cur;
      _cpp_process_line_notes(pfile, false);
    }
    unsigned c = *cur++;
    *out++ = (unsigned char)c;

    // White space continues the loop; everything else breaks out of the
    // switch to the common handling after it.
    switch (c) {
    case ' ':
    case '\t':
    case '\f':
    case '\v':
    case '\0':
      continue;

    case '\n':
      if (context->prev) {
        // The end of a macro's text.
        pfile->out.cur = out - 1;
        _cpp_pop_context(pfile);
        goto new_context;
      }
      pfile->out.cur = out - 1;
      buffer->cur = cur;
      if (builtin_macro) goto done;
      buffer->need_line = true;
      // As in the lexer, the newline that ends a buffer (a pushed text, the
      // last line of a file) does not move the line table.
      if (cur < buffer->rlimit) increment_line(pfile);
      if ((lex_state == ls_fun_open || lex_state == ls_fun_close) && !pfile->state.in_directive &&
          _cpp_get_fresh_line(pfile)) {
        // The invocation goes on on the next line; a newline inside the
        // arguments becomes a space, an open quote stays open.
        if (lex_state == ls_fun_close) out[-1] = ' ';
        cur = pfile->buffer->cur;
        pfile->out.cur = out;
        check_output_buffer(pfile, (std::size_t)(pfile->buffer->rlimit - cur));
        out = pfile->out.cur;
        CUR(context) = cur;
        RLIMIT(context) = pfile->buffer->rlimit;
        continue;
      }
      goto done;

    case '<':
      if (header_ok) quote = '>';
      break;
    case '>':
      if (c == quote) quote = 0;
      break;

    case '"':
    case '\'':
      if (c == quote)
        quote = 0;
      else if (!quote)
        quote = c;
      break;

    case '\\':
      if (*cur == '\\' || *cur == '"' || *cur == '\'') *out++ = *cur++;
      break;

    case '/':
      // Comments are not recognised inside literals.
      if (!quote && *cur == '*') {
        pfile->out.cur = out;
        cur = copy_comment(pfile, cur, macro != nullptr);
        out = pfile->out.cur;
        continue;
      }
      break;

    case '(':
      if (quote == 0) {
        paren_depth++;
        if (lex_state == ls_fun_open) {
          if (recursive_macro(pfile, fmacro.node)) {
            lex_state = ls_none;
          } else {
            // The name and "(" stay in the output until the invocation is
            // known to be good, so that a bad one is left as written.
            lex_state = ls_fun_close;
            paren_depth = 1;
            fmacro.args[0] = (std::size_t)(out - pfile->out.base);
          }
        } else if (lex_state == ls_predicate) {
          lex_state = ls_answer;
        } else if (lex_state == ls_defined) {
          lex_state = ls_defined_close;
        } else if (lex_state == ls_has_include) {
          lex_state = ls_has_include_close;
        }
      }
      break;

    case ',':
      if (quote == 0 && lex_state == ls_fun_close && paren_depth == 1)
        save_argument(&fmacro, (std::size_t)(out - pfile->out.base));
      break;

    case ')':
      if (quote == 0) {
        paren_depth--;
        if (lex_state == ls_fun_close && paren_depth == 0) {
          lex_state = ls_none;
          save_argument(&fmacro, (std::size_t)(out - pfile->out.base));
          if (builtin_macro_p(fmacro.node)) {
            cpp_macro m;
            std::memset(&m, 0, sizeof m);
            m.paramc = (unsigned short)fmacro.paramc;
            if (_cpp_arguments_ok(pfile, &m, fmacro.node, fmacro.argc)) {
              push_builtin_invocation(pfile, &fmacro, context, cur);
              goto new_context;
            }
            break;
          }

          cpp_macro *m = fmacro.node->value.macro;
          m->used = 1;
          // A single empty argument is no argument.
          if (fmacro.argc == 1 && m->paramc == 0 && out == pfile->out.base + fmacro.args[0] + 1) fmacro.argc = 0;
          if (_cpp_arguments_ok(pfile, m, fmacro.node, fmacro.argc)) {
            // The invocation leaves the output; its expansion is read next.
            pfile->out.cur = pfile->out.base + fmacro.offset;
            CUR(context) = cur;
            replace_args_and_push(pfile, &fmacro);
            goto new_context;
          }
        } else if (lex_state == ls_answer || lex_state == ls_defined_close || lex_state == ls_has_include_close) {
          lex_state = ls_none;
        }
      }
      break;

    case '#':
      if (cur - 1 == start_of_input_line && !pfile->context->prev && !pfile->state.in_directive) {
        // A directive. In assembly language only a known directive name
        // makes one; anything else after the "#" stays as text.
        pfile->out.cur = out;
        cur = skip_whitespace(pfile, cur, true);
        out = pfile->out.cur;
        if (*cur == '\n') {
          // An empty directive: ignored, and no harm to guard detection.
          pfile->buffer->cur = cur + 1;
          pfile->buffer->need_line = true;
          if (cur + 1 < pfile->buffer->rlimit) increment_line(pfile);
          result = false;
          goto done;
        }
        bool do_it = CPP_OPTION(pfile, lang) != CLK_ASM;
        if (!do_it && is_idstart(pfile, *cur)) {
          const unsigned char *end = cur;
          while (is_idchar(pfile, *end)) end++;
          do_it = cpp_lookup(pfile, cur, (unsigned int)(end - cur))->is_directive;
        }
        if (do_it) {
          pfile->buffer->cur = cur;
          _cpp_handle_directive(pfile, false);
          result = false;
          goto done;
        }
      }
      if (pfile->state.in_expression) {
        lex_state = ls_hash;
        continue;
      }
      break;

    default:
      if (is_letter(c) && !pfile->state.skipping && (quote == 0 || macro)) {
        unsigned char *out_start = out - 1;
        pfile->out.cur = out_start;
        CUR(context) = cur;
        cpp_hashnode *node = lex_identifier(pfile, cur - 1);
        out = pfile->out.cur;
        cur = CUR(context);

        if (cpp_macro_p(node) && (lex_state == ls_none || lex_state == ls_fun_open) &&
            !pfile->state.prevent_expansion) {
          // A macro spoils the include-guard detection.
          pfile->mi_valid = false;
          if (fun_like_macro(node)) {
            maybe_start_funlike(pfile, node, out_start, &fmacro);
            lex_state = ls_fun_open;
            fmacro.line = pfile->line_table->highest_line;
            continue;
          }
          if (!recursive_macro(pfile, node)) {
            pfile->out.cur = out_start;
            push_replacement_text(pfile, node);
            lex_state = ls_none;
            goto new_context;
          }
        } else if (macro && (node->flags & NODE_MACRO_ARG)) {
          // A parameter in a definition's body ends a block.
          pfile->out.cur = out_start;
          save_replacement_text(pfile, macro, node->value.arg_index);
          out = pfile->out.base;
        } else if (lex_state == ls_hash) {
          lex_state = ls_predicate;
          continue;
        } else if (pfile->state.in_expression && node == pfile->spec_nodes.n_defined) {
          lex_state = ls_defined;
          continue;
        } else if (pfile->state.in_expression && (node == pfile->spec_nodes.n__has_include__ ||
                                                  node == pfile->spec_nodes.n__has_include_next__)) {
          lex_state = ls_has_include;
          continue;
        }
      }
      break;
    }

    // Anything but white space ends the chance of a header name and of
    // guard detection.
    header_ok = false;
    if (!pfile->state.in_directive) pfile->mi_valid = false;

    // The states that wait for one particular next token end here; the
    // parenthesised ones go on until their ")".
    if (lex_state == ls_fun_open || lex_state == ls_hash || lex_state == ls_predicate || lex_state == ls_defined ||
        lex_state == ls_has_include)
      lex_state = ls_none;
  }

done:
  if (fmacro.buff) _cpp_release_buff(pfile, fmacro.buff);
  if (lex_state == ls_fun_close)
    cpp_error_with_line(pfile, CPP_DL_ERROR, fmacro.line, 0, "unterminated argument list invoking macro \"%s\"",
                        (const char *)NODE_NAME(fmacro.node));
  return result;
}

bool _cpp_read_logical_line_trad(cpp_reader *pfile) {
  // Every directive line read on the way to the line, and the line itself,
  // is a run of the scanner with a limit of its own; the work of them all
  // is added to the run's total.
  do {
    if (!pfile->buffer) return false;
    if (pfile->buffer->need_line && !_cpp_get_fresh_line(pfile)) return false;
  } while (!_cpp_scan_out_logical_line(pfile, nullptr, false) || pfile->state.skipping);
  // A line whose end made the scan look past the last buffer (a function-
  // like macro name or an unfinished invocation at the very end) still has
  // its text; the next call finds no buffer.
  return pfile->buffer != nullptr || pfile->out.cur != pfile->out.base;
}

void _cpp_overlay_buffer(cpp_reader *pfile, const unsigned char *start, std::size_t len) {
  cpp_buffer *buffer = pfile->buffer;
  pfile->overlaid_buffer = buffer;
  pfile->saved_cur = buffer->cur;
  pfile->saved_rlimit = buffer->rlimit;
  pfile->saved_line_base = buffer->next_line;
  buffer->need_line = false;
  buffer->cur = start;
  buffer->line_base = start;
  buffer->rlimit = start + len;
}

void _cpp_remove_overlay(cpp_reader *pfile) {
  cpp_buffer *buffer = pfile->overlaid_buffer;
  if (!buffer) return;
  buffer->cur = pfile->saved_cur;
  buffer->rlimit = pfile->saved_rlimit;
  buffer->line_base = pfile->saved_line_base;
  buffer->need_line = true;
  pfile->overlaid_buffer = nullptr;
}

// Reads the parameter list whose "(" is at the current position; false
// (reported) on a malformed list.
static bool scan_parameters(cpp_reader *pfile, cpp_macro *macro) {
  const unsigned char *cur = CUR(pfile->context) + 1;
  bool ok = false;
  for (;;) {
    cur = skip_whitespace(pfile, cur, true);
    if (is_idstart(pfile, *cur)) {
      cpp_hashnode *id = lex_identifier(pfile, cur);
      // A duplicate is reported where it is saved.
      if (_cpp_save_parameter(pfile, macro, id, id)) return false;
      cur = skip_whitespace(pfile, CUR(pfile->context), true);
      if (*cur == ',') {
        cur++;
        continue;
      }
      ok = *cur == ')';
      break;
    }
    ok = *cur == ')' && macro->paramc == 0;
    break;
  }
  if (!ok) cpp_error(pfile, CPP_DL_ERROR, "syntax error in macro parameter list");
  CUR(pfile->context) = cur + (*cur == ')');
  return ok;
}

bool _cpp_create_trad_definition(cpp_reader *pfile, cpp_macro *macro) {
  cpp_context *context = pfile->context;

  // Command-line definitions have no context set up yet, and the position
  // of a definition in a file is past the macro name.
  pfile->out.cur = pfile->out.base;
  CUR(context) = pfile->buffer->cur;
  RLIMIT(context) = pfile->buffer->rlimit;
  check_output_buffer(pfile, (std::size_t)(RLIMIT(context) - CUR(context)));

  cpp_macro *body_macro = macro;
  if (*CUR(context) == '(') {
    bool ok = scan_parameters(pfile, macro);
    // The parameters stay recorded so that their nodes can be restored.
    macro->params = (cpp_hashnode **)BUFF_FRONT(pfile->a_buff);
    if (!ok) {
      body_macro = nullptr;
    } else {
      if (pfile->hash_table && pfile->hash_table->alloc_subobject) {
        cpp_hashnode **params =
            (cpp_hashnode **)pfile->hash_table->alloc_subobject(sizeof(cpp_hashnode *) * macro->paramc);
        std::memcpy(params, macro->params, sizeof(cpp_hashnode *) * macro->paramc);
        macro->params = params;
      } else {
        BUFF_FRONT(pfile->a_buff) = (unsigned char *)&macro->params[macro->paramc];
      }
      macro->fun_like = 1;
    }
  }

  // Leading white space of the body is dropped.
  pfile->buffer->cur = skip_whitespace(pfile, CUR(context), CPP_OPTION(pfile, discard_comments_in_macro_exp) != 0);

  pfile->state.prevent_expansion++;
  _cpp_scan_out_logical_line(pfile, body_macro, false);
  pfile->state.prevent_expansion--;

  if (!body_macro) return false;

  // So is trailing white space.
  unsigned char *limit = pfile->out.cur;
  while (limit > pfile->out.base && is_space(limit[-1])) limit--;
  pfile->out.cur = limit;
  save_replacement_text(pfile, macro, 0);
  return true;
}

// Copies text with every run of white space outside quotes made one
// space; the quote state carries over between calls.
static std::size_t canonicalize_text(unsigned char *dest, const unsigned char *src, std::size_t len,
                                     unsigned char *pquote) {
  unsigned char *orig_dest = dest;
  unsigned char quote = *pquote;
  while (len) {
    if (is_space(*src) && !quote) {
      do src++, len--;
      while (len && is_space(*src));
      *dest++ = ' ';
    } else {
      if (*src == '\'' || *src == '"') {
        if (!quote)
          quote = *src;
        else if (quote == *src)
          quote = 0;
      }
      *dest++ = *src++, len--;
    }
  }
  *pquote = quote;
  return (std::size_t)(dest - orig_dest);
}

bool _cpp_expansions_different_trad(const cpp_macro *macro1, const cpp_macro *macro2) {
  if (macro1->paramc != macro2->paramc) return true;
  unsigned char *p1 = (unsigned char *)xmalloc((std::size_t)macro1->count + macro2->count + 1);
  unsigned char *p2 = p1 + macro1->count;
  unsigned char quote1 = 0, quote2 = 0;
  bool mismatch;

  if (macro1->paramc > 0) {
    const unsigned char *exp1 = macro1->exp.text, *exp2 = macro2->exp.text;
    mismatch = true;
    for (;;) {
      block_view b1 = read_block(exp1), b2 = read_block(exp2);
      if (b1.arg_index != b2.arg_index) break;
      std::size_t len1 = canonicalize_text(p1, b1.text, b1.text_len, &quote1);
      std::size_t len2 = canonicalize_text(p2, b2.text, b2.text_len, &quote2);
      if (len1 != len2 || std::memcmp(p1, p2, len1)) break;
      if (b1.arg_index == 0) {
        mismatch = false;
        break;
      }
      exp1 += block_len(b1.text_len);
      exp2 += block_len(b2.text_len);
    }
  } else {
    std::size_t len1 = canonicalize_text(p1, macro1->exp.text, macro1->count, &quote1);
    std::size_t len2 = canonicalize_text(p2, macro2->exp.text, macro2->count, &quote2);
    mismatch = len1 != len2 || std::memcmp(p1, p2, len1);
  }
  std::free(p1);
  return mismatch;
}

std::size_t _cpp_replacement_text_len(const cpp_macro *macro) {
  if (!macro->fun_like || macro->paramc == 0) return macro->count;
  std::size_t len = 0;
  for (const unsigned char *exp = macro->exp.text;;) {
    block_view b = read_block(exp);
    len += b.text_len;
    if (b.arg_index == 0) break;
    len += NODE_LEN(macro->params[b.arg_index - 1]);
    exp += block_len(b.text_len);
  }
  return len;
}

unsigned char *_cpp_copy_replacement_text(const cpp_macro *macro, unsigned char *dest) {
  if (!macro->fun_like || macro->paramc == 0) {
    std::memcpy(dest, macro->exp.text, macro->count);
    return dest + macro->count;
  }
  for (const unsigned char *exp = macro->exp.text;;) {
    block_view b = read_block(exp);
    std::memcpy(dest, b.text, b.text_len);
    dest += b.text_len;
    if (b.arg_index == 0) break;
    const cpp_hashnode *param = macro->params[b.arg_index - 1];
    std::memcpy(dest, NODE_NAME(param), NODE_LEN(param));
    dest += NODE_LEN(param);
    exp += block_len(b.text_len);
  }
  return dest;
}
