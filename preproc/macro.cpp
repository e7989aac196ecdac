// Macro expansion: the expanding token getter, token contexts, argument
// collection, substitution, stringifying, pasting and built-in macros.
//
// Expansion works on a stack of token contexts above the reader's base
// context (the lexer). A macro's replacement is pushed as a context and
// rescanned; the macro stays disabled while any context of its expansion is
// on the stack. Under location tracking every token of an expansion carries
// a virtual location from a macro map of the line table.
//
// Two limits keep hostile input bounded: the number of contexts on the
// stack (CPP_MAX_MACRO_DEPTH), which also bounds the recursion of argument
// pre-expansion, and the number of tokens one top-level expansion may push
// (CPP_MAX_EXPANSION_WORK). Reaching either reports an error and drops what
// is left of the expansion under way.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

// One argument of a function-like macro invocation.
struct macro_arg {
  const cpp_token **first;        // as written, ended by the reader's eof token
  const cpp_token **expanded;     // fully macro-expanded
  const cpp_token *stringified;   // the "#" result
  unsigned int count;
  unsigned int expanded_count;
  source_location *virt_locs;
  source_location *expanded_virt_locs;
};

namespace {

template <typename T> T *xnewvec(std::size_t n) { return static_cast<T *>(xmalloc(n * sizeof(T))); }
template <typename T> T *xresizevec(T *p, std::size_t n) { return static_cast<T *>(xrealloc(p, n * sizeof(T))); }

enum macro_arg_token_kind { MACRO_ARG_TOKEN_NORMAL, MACRO_ARG_TOKEN_STRINGIFIED, MACRO_ARG_TOKEN_EXPANDED };

const char *const monthnames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr unsigned int DEFAULT_NUM_TOKENS_PER_MACRO_ARG = 50;
constexpr unsigned int ARG_TOKENS_EXTENT = 1000;

int enter_macro_context(cpp_reader *, cpp_hashnode *, const cpp_token *, source_location);
const cpp_token *get_token_1(cpp_reader *, source_location *);

cpp_hashnode *macro_of_context(cpp_context *context) {
  if (context == nullptr)
    return nullptr;
  return context->tokens_kind == TOKENS_KIND_EXTENDED ? (context->c.mc ? context->c.mc->macro_node : nullptr)
                                                      : context->c.macro;
}

bool in_macro_expansion_p(cpp_reader *pfile) {
  return pfile->about_to_expand_macro_p || macro_of_context(pfile->context) != nullptr;
}

// ---------------------------------------------------------------------------
// Limits.

// Empties every context above the base; a context of a pre-expanded
// argument keeps its final eof token, so the loop reading it ends normally.
void drop_rest_of_expansion(cpp_reader *pfile) {
  pfile->expansion_dropped = true;
  for (cpp_context *c = pfile->context; c != nullptr && c->prev != nullptr; c = c->prev) {
    switch (c->tokens_kind) {
    case TOKENS_KIND_DIRECT:
      FIRST(c).token = LAST(c).token;
      break;
    case TOKENS_KIND_INDIRECT:
    case TOKENS_KIND_EXTENDED: {
      const cpp_token **to = LAST(c).ptoken;
      if (FIRST(c).ptoken < LAST(c).ptoken && LAST(c).ptoken[-1] == &pfile->eof)
        to = LAST(c).ptoken - 1;
      if (c->tokens_kind == TOKENS_KIND_EXTENDED && c->c.mc != nullptr && c->c.mc->virt_locs != nullptr)
        c->c.mc->cur_virt_loc += to - FIRST(c).ptoken;
      FIRST(c).ptoken = to;
      break;
    }
    }
  }
}

// Whether an expansion that would push COUNT more tokens must be refused,
// the work done so far counting the tokens pushed and the characters of
// the stringifications made; the first refusal of an expansion reports it
// and drops the rest.
bool expansion_refused(cpp_reader *pfile, const cpp_hashnode *node, unsigned long long count) {
  if (pfile->expansion_dropped)
    return true;
  if (pfile->macro_depth >= CPP_MAX_MACRO_DEPTH) {
    cpp_error_with_line(pfile, CPP_DL_ERROR, pfile->invocation_location, 0,
                        "macro \"%s\" nested too deeply (more than %u levels of expansion); the rest of the "
                        "expansion is dropped",
                        (const char *)NODE_NAME(node), CPP_MAX_MACRO_DEPTH);
    drop_rest_of_expansion(pfile);
    return true;
  }
  if (count > CPP_MAX_EXPANSION_WORK || pfile->expansion_work > CPP_MAX_EXPANSION_WORK - count) {
    cpp_error_with_line(pfile, CPP_DL_ERROR, pfile->invocation_location, 0,
                        "expanding macro \"%s\" exceeds the limit of %llu tokens of macro expansion; the rest of "
                        "the expansion is dropped",
                        (const char *)NODE_NAME(node), CPP_MAX_EXPANSION_WORK);
    drop_rest_of_expansion(pfile);
    return true;
  }
  pfile->expansion_work += count;
  return false;
}

// ---------------------------------------------------------------------------
// Contexts.

// A context is allocated with room for the macro_context of an extended
// one behind it, so that pushing costs one allocation. A popped context
// stays linked behind its predecessor and serves the next push there; the
// reader frees the chain when it is destroyed.
struct context_block {
  cpp_context context;
  macro_context mc;
};

cpp_context *next_context(cpp_reader *pfile) {
  cpp_context *result = pfile->context->next;
  if (result == nullptr) {
    result = &static_cast<context_block *>(xcalloc(1, sizeof(context_block)))->context;
    result->prev = pfile->context;
    result->next = nullptr;
    pfile->context->next = result;
  }
  pfile->context = result;
  ++pfile->macro_depth;
  return result;
}

// A new context of KIND owning BUFF; without a macro it belongs to the
// macro of the current context, so that contiguous contexts of one
// expansion count as one.
cpp_context *push_context(cpp_reader *pfile, cpp_hashnode *macro, context_tokens_kind kind, _cpp_buff *buff) {
  if (macro == nullptr)
    macro = macro_of_context(pfile->context);
  cpp_context *context = next_context(pfile);
  context->tokens_kind = kind;
  context->c.macro = macro;
  context->buff = buff;
  return context;
}

void push_ptoken_context(cpp_reader *pfile, cpp_hashnode *macro, _cpp_buff *buff, const cpp_token **first,
                         unsigned int count) {
  cpp_context *context = push_context(pfile, macro, TOKENS_KIND_INDIRECT, buff);
  FIRST(context).ptoken = first;
  LAST(context).ptoken = first + count;
}

void push_extended_tokens_context(cpp_reader *pfile, cpp_hashnode *macro_node, _cpp_buff *token_buff,
                                  source_location *virt_locs, const cpp_token **first, unsigned int count) {
  cpp_context *context = push_context(pfile, macro_node, TOKENS_KIND_EXTENDED, token_buff);
  macro_context *m = &reinterpret_cast<context_block *>(context)->mc;
  m->macro_node = context->c.macro;
  m->virt_locs = virt_locs;
  m->cur_virt_loc = virt_locs;
  context->c.mc = m;
  FIRST(context).ptoken = first;
  LAST(context).ptoken = first + count;
}

bool reached_end_of_context(cpp_context *context) {
  switch (context->tokens_kind) {
  case TOKENS_KIND_DIRECT:
    return FIRST(context).token == LAST(context).token;
  case TOKENS_KIND_INDIRECT:
  case TOKENS_KIND_EXTENDED:
    return FIRST(context).ptoken == LAST(context).ptoken;
  }
  ruz_unreachable();
}

void consume_next_token_from_context(cpp_reader *pfile, const cpp_token **token, source_location *location) {
  cpp_context *c = pfile->context;
  switch (c->tokens_kind) {
  case TOKENS_KIND_DIRECT:
    *token = FIRST(c).token++;
    *location = (*token)->src_loc;
    return;
  case TOKENS_KIND_INDIRECT:
    *token = *FIRST(c).ptoken++;
    *location = (*token)->src_loc;
    return;
  case TOKENS_KIND_EXTENDED: {
    macro_context *m = c->c.mc;
    *token = *FIRST(c).ptoken++;
    if (m->virt_locs != nullptr)
      *location = *m->cur_virt_loc++;
    else
      *location = (*token)->src_loc;
    return;
  }
  }
  ruz_unreachable();
}

// ---------------------------------------------------------------------------
// Token buffers of an expansion: token pointers in a work buffer, with a
// parallel array of virtual locations under tracking.

// The locations, under tracking, follow the token pointers in the same
// buffer and go with it.
_cpp_buff *tokens_buff_new(cpp_reader *pfile, std::size_t len, source_location **virt_locs) {
  if (len == 0)
    len = 1;
  std::size_t tokens_size = len * sizeof(cpp_token *);
  _cpp_buff *buff =
      _cpp_get_buff(pfile, tokens_size + (virt_locs != nullptr ? len * sizeof(source_location) : 0));
  if (virt_locs != nullptr)
    *virt_locs = reinterpret_cast<source_location *>(buff->base + tokens_size);
  return buff;
}

unsigned int tokens_buff_count(_cpp_buff *buff) {
  return (unsigned int)((BUFF_FRONT(buff) - buff->base) / sizeof(cpp_token *));
}

const cpp_token **tokens_buff_last_token_ptr(_cpp_buff *buff) {
  return &((const cpp_token **)BUFF_FRONT(buff))[-1];
}

void tokens_buff_remove_last_token(_cpp_buff *buff) {
  if (BUFF_FRONT(buff) > buff->base)
    BUFF_FRONT(buff) -= sizeof(cpp_token *);
}

// Appends TOKEN; under tracking its virtual location is made from VIRT_LOC
// and PARM_DEF_LOC in MAP at MACRO_TOKEN_INDEX, or is VIRT_LOC without a map.
void tokens_buff_add_token(_cpp_buff *buff, source_location *virt_locs, const cpp_token *token,
                           source_location virt_loc, source_location parm_def_loc, const line_map_macro *map,
                           unsigned int macro_token_index) {
  ruz_assert(BUFF_ROOM(buff) >= sizeof(cpp_token *));
  if (virt_locs != nullptr) {
    source_location macro_loc = virt_loc;
    if (map != nullptr && macro_token_index < map->n_tokens)
      macro_loc = linemap_add_macro_token(map, macro_token_index, virt_loc, parm_def_loc);
    virt_locs[tokens_buff_count(buff)] = macro_loc;
  }
  *(const cpp_token **)BUFF_FRONT(buff) = token;
  BUFF_FRONT(buff) += sizeof(cpp_token *);
}

const cpp_token *padding_token(cpp_reader *pfile, const cpp_token *source) {
  cpp_token *result = _cpp_temp_token(pfile);
  result->type = CPP_PADDING;
  result->val.source = const_cast<cpp_token *>(source);
  result->flags = 0;
  return result;
}

const cpp_token *new_string_token(cpp_reader *pfile, unsigned char *text, unsigned int len) {
  cpp_token *token = _cpp_temp_token(pfile);
  text[len] = '\0';
  token->type = CPP_STRING;
  token->val.str.len = len;
  token->val.str.text = text;
  token->flags = 0;
  return token;
}

// ---------------------------------------------------------------------------
// Built-in macros.

// Lexes TEXT as one token into a fresh slot, through a preprocessed buffer
// of its own; false when text is left over.
bool lex_one_token_from_text(cpp_reader *pfile, const unsigned char *text, std::size_t len, cpp_token **out) {
  // Some slack past the newline so that no scan runs off the copy.
  std::vector<unsigned char> buf(len + 17, '\n');
  std::memcpy(buf.data(), text, len);
  cpp_push_buffer(pfile, buf.data(), len, /*from_stage3=*/true);
  _cpp_clean_line(pfile);
  *out = _cpp_lex_temp_token(pfile);
  bool whole = pfile->buffer->cur == pfile->buffer->rlimit;
  _cpp_pop_buffer(pfile);
  return whole;
}

int builtin_macro(cpp_reader *pfile, cpp_hashnode *node, source_location loc, source_location expand_loc) {
  if (node->value.builtin == BT_PRAGMA) {
    // _Pragma within a directive is left alone.
    if (pfile->state.in_directive)
      return 0;
    return _cpp_do__Pragma(pfile, loc);
  }

  if (expansion_refused(pfile, node, 1))
    return 1;

  const unsigned char *buf = _cpp_builtin_macro_text(pfile, node, expand_loc);
  std::size_t len = ustrlen(buf);
  cpp_token *token = nullptr;
  if (!lex_one_token_from_text(pfile, buf, len, &token))
    cpp_error(pfile, CPP_DL_ICE, "invalid built-in macro \"%s\"", (const char *)NODE_NAME(node));
  token->src_loc = loc;
  if (pfile->context->tokens_kind == TOKENS_KIND_EXTENDED) {
    source_location *virt_locs = nullptr;
    _cpp_buff *token_buf = tokens_buff_new(pfile, 1, &virt_locs);
    const line_map_macro *map = linemap_enter_macro(pfile->line_table, node, loc, 1);
    tokens_buff_add_token(token_buf, virt_locs, token, pfile->line_table->builtin_location,
                          pfile->line_table->builtin_location, map, 0);
    push_extended_tokens_context(pfile, node, token_buf, virt_locs, (const cpp_token **)token_buf->base, 1);
  } else {
    _cpp_push_token_context(pfile, nullptr, token, 1);
  }
  return 1;
}

// The cached date and time texts, computed on first use.
void compute_date_time(cpp_reader *pfile) {
  if (pfile->date != nullptr)
    return;
  struct tm tmbuf;
  struct tm *tb = nullptr;
  if (pfile->source_date_epoch == (time_t)-2)
    pfile->source_date_epoch =
        pfile->cb.get_source_date_epoch != nullptr ? pfile->cb.get_source_date_epoch(pfile) : (time_t)-1;
  if (pfile->source_date_epoch >= (time_t)0) {
    tb = gmtime_r(&pfile->source_date_epoch, &tmbuf);
  } else {
    // (time_t) -1 is also a valid time: only an error set tells failure.
    errno = 0;
    time_t tt = time(nullptr);
    if (tt != (time_t)-1 || errno == 0)
      tb = localtime_r(&tt, &tmbuf);
  }
  if (tb != nullptr && tb->tm_mon >= 0 && tb->tm_mon < 12) {
    constexpr std::size_t date_size = 40, time_size = 32;
    unsigned char *date = _cpp_unaligned_alloc(pfile, date_size);
    std::snprintf((char *)date, date_size, "\"%s %2d %4d\"", monthnames[tb->tm_mon], tb->tm_mday,
                  tb->tm_year + 1900);
    unsigned char *tim = _cpp_unaligned_alloc(pfile, time_size);
    std::snprintf((char *)tim, time_size, "\"%02d:%02d:%02d\"", tb->tm_hour, tb->tm_min, tb->tm_sec);
    pfile->date = date;
    pfile->time = tim;
  } else {
    cpp_errno(pfile, CPP_DL_WARNING, "could not determine date and time");
    pfile->date = (const unsigned char *)"\"??? ?? ????\"";
    pfile->time = (const unsigned char *)"\"??:??:??\"";
  }
}


// ---------------------------------------------------------------------------
// Arguments.

const cpp_token **arg_token_ptr_at(const macro_arg *arg, std::size_t index, macro_arg_token_kind kind,
                                   source_location **virt_location) {
  const cpp_token **tokens_ptr = nullptr;
  source_location *locs = nullptr;
  switch (kind) {
  case MACRO_ARG_TOKEN_NORMAL:
    tokens_ptr = arg->first;
    locs = arg->virt_locs;
    break;
  case MACRO_ARG_TOKEN_STRINGIFIED:
    tokens_ptr = const_cast<const cpp_token **>(&arg->stringified);
    break;
  case MACRO_ARG_TOKEN_EXPANDED:
    tokens_ptr = arg->expanded;
    locs = arg->expanded_virt_locs;
    break;
  }
  if (tokens_ptr == nullptr)
    return nullptr;
  if (virt_location != nullptr)
    *virt_location = locs != nullptr ? &locs[index] : nullptr;
  return &tokens_ptr[index];
}

void set_arg_token(macro_arg *arg, const cpp_token *token, source_location location, std::size_t index,
                   macro_arg_token_kind kind, bool track) {
  source_location *loc = nullptr;
  const cpp_token **token_ptr = arg_token_ptr_at(arg, index, kind, track ? &loc : nullptr);
  *token_ptr = token;
  if (loc != nullptr)
    *loc = location;
}

// Walks the tokens (and locations) of one form of an argument.
struct macro_arg_token_iter {
  bool track;
  const cpp_token **token_ptr;
  const source_location *location_ptr;

  macro_arg_token_iter(bool track_p, macro_arg_token_kind kind, const macro_arg *arg, const cpp_token **tokens)
      : track(track_p), token_ptr(tokens), location_ptr(nullptr) {
    if (track && kind != MACRO_ARG_TOKEN_STRINGIFIED)
      location_ptr = kind == MACRO_ARG_TOKEN_EXPANDED ? arg->expanded_virt_locs : arg->virt_locs;
  }
  const cpp_token *token() const { return token_ptr != nullptr ? *token_ptr : nullptr; }
  source_location location() const {
    if (location_ptr != nullptr)
      return *location_ptr;
    const cpp_token *t = token();
    return t != nullptr ? t->src_loc : 0;
  }
  void forward() {
    if (token_ptr != nullptr)
      ++token_ptr;
    if (location_ptr != nullptr)
      ++location_ptr;
  }
};

void free_macro_args(cpp_reader *pfile, _cpp_buff *buff, unsigned int slots) {
  if (buff == nullptr)
    return;
  macro_arg *args = (macro_arg *)buff->base;
  for (unsigned int i = 0; i < slots; ++i) {
    std::free(args[i].expanded);
    std::free(args[i].virt_locs);
    std::free(args[i].expanded_virt_locs);
    args[i].expanded = nullptr;
    args[i].virt_locs = nullptr;
    args[i].expanded_virt_locs = nullptr;
  }
  _cpp_release_buff(pfile, buff);
}

// Whether TOKEN is the eof the getter gives, without reading anything,
// to an invocation being collected at the base when its expansion was
// dropped; it must not be backed over.
bool eof_of_dropped_expansion(cpp_reader *pfile, const cpp_token *token) {
  return pfile->expansion_dropped && token == &pfile->eof && pfile->context->prev == nullptr;
}

// Collects the arguments after the "(" of an invocation of NODE. Gives the
// buffer of macro_arg records, or none after an error.
_cpp_buff *collect_args(cpp_reader *pfile, const cpp_hashnode *node, _cpp_buff **pragma_buff) {
  cpp_macro *macro = node->value.macro;
  unsigned int slots = macro->paramc ? macro->paramc : 1;
  bool track = CPP_OPTION(pfile, track_macro_expansion) != 0;

  _cpp_buff *buff = _cpp_get_buff(
      pfile, slots * (DEFAULT_NUM_TOKENS_PER_MACRO_ARG * sizeof(cpp_token *) + sizeof(macro_arg)));
  _cpp_buff *base_buff = buff;
  macro_arg *args = (macro_arg *)buff->base;
  std::memset(args, 0, slots * sizeof(macro_arg));
  buff->cur = (unsigned char *)&args[slots];
  macro_arg *arg = args;
  unsigned int argc = 0;
  const cpp_token *token;
  source_location virt_loc;

  // The count of arguments supplied is not known yet: excess arguments
  // overwrite the last legitimate one before the count check fails.
  do {
    unsigned int paren_depth = 0;
    std::size_t ntokens = 0;
    std::size_t virt_locs_capacity = DEFAULT_NUM_TOKENS_PER_MACRO_ARG;

    argc++;
    arg->first = (const cpp_token **)buff->cur;
    if (track) {
      std::free(arg->virt_locs);
      arg->virt_locs = xnewvec<source_location>(virt_locs_capacity);
    }

    for (;;) {
      // Room for two more pointers (one for the final eof).
      if ((unsigned char *)&arg->first[ntokens + 2] > buff->limit) {
        _cpp_buff *grown = _cpp_append_extend_buff(pfile, buff, ARG_TOKENS_EXTENT * sizeof(cpp_token *));
        std::memmove(grown->cur, arg->first, ntokens * sizeof(cpp_token *));
        buff = grown;
        arg->first = (const cpp_token **)buff->cur;
      }
      if (track && ntokens + 2 > virt_locs_capacity) {
        virt_locs_capacity += ARG_TOKENS_EXTENT;
        arg->virt_locs = xresizevec(arg->virt_locs, virt_locs_capacity);
      }

      token = get_token_1(pfile, &virt_loc);

      if (token->type == CPP_PADDING) {
        if (ntokens == 0)
          continue;
      } else if (token->type == CPP_OPEN_PAREN) {
        paren_depth++;
      } else if (token->type == CPP_CLOSE_PAREN) {
        if (paren_depth-- == 0)
          break;
      } else if (token->type == CPP_COMMA) {
        // A comma within parentheses or in the variable argument goes on.
        if (paren_depth == 0 && !(macro->variadic && argc == macro->paramc))
          break;
      } else if (token->type == CPP_EOF || (token->type == CPP_HASH && (token->flags & BOL))) {
        break;
      } else if (token->type == CPP_PRAGMA) {
        // The pragma token lives in the directive result, which the next
        // directive overwrites.
        cpp_token *newtok = _cpp_temp_token(pfile);
        *newtok = *token;
        token = newtok;
        do {
          if (*pragma_buff == nullptr || BUFF_ROOM(*pragma_buff) < sizeof(cpp_token *)) {
            if (*pragma_buff == nullptr) {
              *pragma_buff = _cpp_get_buff(pfile, 32 * sizeof(cpp_token *));
            } else {
              _cpp_buff *next = *pragma_buff;
              *pragma_buff = _cpp_get_buff(pfile, (BUFF_FRONT(*pragma_buff) - (*pragma_buff)->base) * 2);
              (*pragma_buff)->next = next;
            }
          }
          *(const cpp_token **)BUFF_FRONT(*pragma_buff) = token;
          BUFF_FRONT(*pragma_buff) += sizeof(cpp_token *);
          if (token->type == CPP_PRAGMA_EOL)
            break;
          token = get_token_1(pfile, &virt_loc);
        } while (token->type != CPP_EOF);

        // The deferred pragma changed these.
        pfile->state.parsing_args = 2;
        pfile->state.prevent_expansion = 1;

        if (token->type == CPP_EOF)
          break;
        continue;
      }
      set_arg_token(arg, token, virt_loc, ntokens, MACRO_ARG_TOKEN_NORMAL, track);
      ntokens++;
    }

    // Trailing padding goes.
    while (ntokens > 0 && arg->first[ntokens - 1]->type == CPP_PADDING)
      ntokens--;

    arg->count = (unsigned int)ntokens;
    set_arg_token(arg, &pfile->eof, pfile->eof.src_loc, ntokens, MACRO_ARG_TOKEN_NORMAL, track);

    if (argc <= macro->paramc) {
      buff->cur = (unsigned char *)&arg->first[ntokens + 1];
      if (argc != macro->paramc)
        arg++;
    }
  } while (token->type != CPP_CLOSE_PAREN && token->type != CPP_EOF);

  if (token->type == CPP_EOF) {
    // The eof still ends directives and argument pre-expansion; the end
    // of an included file is not backed over, nor the eof that stands for
    // the end of a dropped expansion.
    if (!eof_of_dropped_expansion(pfile, token) && (pfile->context->prev != nullptr || pfile->state.in_directive))
      _cpp_backup_tokens(pfile, 1);
    if (!pfile->expansion_dropped)
      cpp_error(pfile, CPP_DL_ERROR, "unterminated argument list invoking macro \"%s\"",
                (const char *)NODE_NAME(node));
  } else {
    // A single empty argument counts as none.
    if (argc == 1 && macro->paramc == 0 && args[0].count == 0)
      argc = 0;
    if (_cpp_arguments_ok(pfile, macro, node, argc)) {
      // In ", ## b" with b the variable parameter, the comma goes when b
      // was left out entirely, and stays when b is merely empty; for a
      // macro whose only parameter is the variable one it stays only in
      // strict mode. An absent argument has no tokens at all.
      if (macro->variadic &&
          (argc < macro->paramc || (argc == 1 && args[0].count == 0 && !CPP_OPTION(pfile, std))))
        args[macro->paramc - 1].first = nullptr;
      return base_buff;
    }
  }

  free_macro_args(pfile, base_buff, slots);
  return nullptr;
}

// Looks for the "(" of an invocation of the function-like NODE and
// collects the arguments when there is one.
_cpp_buff *funlike_invocation_p(cpp_reader *pfile, cpp_hashnode *node, _cpp_buff **pragma_buff) {
  const cpp_token *token, *padding = nullptr;
  source_location loc;
  for (;;) {
    token = get_token_1(pfile, &loc);
    if (token->type != CPP_PADDING)
      break;
    if (padding == nullptr || padding->val.source == nullptr ||
        (!(padding->val.source->flags & PREV_WHITE) && token->val.source == nullptr))
      padding = token;
  }

  if (token->type == CPP_OPEN_PAREN) {
    pfile->state.parsing_args = 2;
    return collect_args(pfile, node, pragma_buff);
  }

  // A CPP_EOF ends an argument or the file; the end of a file is not
  // backed over. Nothing is put back once the expansion is being dropped.
  if (!eof_of_dropped_expansion(pfile, token) && (token->type != CPP_EOF || token == &pfile->eof)) {
    // Padding skipped before the token goes back in a context of its own.
    _cpp_backup_tokens(pfile, 1);
    if (padding != nullptr && !pfile->expansion_dropped)
      _cpp_push_token_context(pfile, nullptr, padding, 1);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Stringifying and pasting.

bool quoted_literal_kind_p(int type) {
  return (type >= CPP_CHAR && type <= CPP_UTF8CHAR) || (type >= CPP_STRING && type <= CPP_UTF8STRING) ||
         cpp_userdef_string_p((cpp_ttype)type) || cpp_userdef_char_p((cpp_ttype)type);
}

const cpp_token *stringify_arg(cpp_reader *pfile, const macro_arg *arg) {
  unsigned int backslash_count = 0;
  const cpp_token *source = nullptr;

  if (BUFF_ROOM(pfile->u_buff) < 3)
    _cpp_extend_buff(pfile, &pfile->u_buff, 3);
  unsigned char *dest = BUFF_FRONT(pfile->u_buff);
  *dest++ = '"';

  for (unsigned int i = 0; i < arg->count; i++) {
    const cpp_token *token = arg->first[i];

    if (token->type == CPP_PADDING) {
      if (source == nullptr || (!(source->flags & PREV_WHITE) && token->val.source == nullptr))
        source = token->val.source;
      continue;
    }

    bool escape_it = quoted_literal_kind_p(token->type);

    // Room for the escaped spelling, a space, the closing quote and NUL.
    std::size_t len = cpp_token_len(token);
    if (escape_it)
      len *= 4;
    len += 3;

    if ((std::size_t)(BUFF_LIMIT(pfile->u_buff) - dest) < len) {
      std::size_t len_so_far = dest - BUFF_FRONT(pfile->u_buff);
      _cpp_extend_buff(pfile, &pfile->u_buff, len);
      dest = BUFF_FRONT(pfile->u_buff) + len_so_far;
    }

    if (dest - 1 != BUFF_FRONT(pfile->u_buff)) {
      if (source == nullptr)
        source = token;
      if (source->flags & PREV_WHITE)
        *dest++ = ' ';
    }
    source = nullptr;

    if (escape_it) {
      _cpp_buff *buff = _cpp_get_buff(pfile, len);
      unsigned char *buf = BUFF_FRONT(buff);
      std::size_t spelled = cpp_spell_token(pfile, token, buf, true) - buf;
      dest = cpp_quote_string(dest, buf, (unsigned int)spelled);
      _cpp_release_buff(pfile, buff);
    } else {
      dest = cpp_spell_token(pfile, token, dest, true);
    }

    if (token->type == CPP_OTHER && token->val.str.len > 0 && token->val.str.text[0] == '\\')
      backslash_count++;
    else
      backslash_count = 0;
  }

  // An odd run of backslashes at the end would escape the closing quote.
  if (backslash_count & 1) {
    cpp_error(pfile, CPP_DL_WARNING, "invalid string literal, ignoring final '\\'");
    dest--;
  }

  *dest++ = '"';
  unsigned int len = (unsigned int)(dest - BUFF_FRONT(pfile->u_buff));
  BUFF_FRONT(pfile->u_buff) = dest + 1;
  // The characters made count as work of the expansion under way: nested
  // stringifications of expanded arguments double their length at each
  // level (every quote and backslash escaped again), and the bound on that
  // work then stops them, as it stops an exponential macro.
  pfile->expansion_work += len;
  return new_string_token(pfile, dest - len, len);
}

// Pastes *PLHS and RHS into one token in *PLHS; false (with *PLHS a copy
// of the left operand without the paste flag) when they do not form one.
bool paste_tokens(cpp_reader *pfile, source_location location, const cpp_token **plhs, const cpp_token *rhs) {
  std::size_t len = cpp_token_len(*plhs) + cpp_token_len(rhs) + 3;
  std::vector<unsigned char> buf(len + 16, '\n');
  unsigned char *end = cpp_spell_token(pfile, *plhs, buf.data(), true);
  unsigned char *lhsend = end;

  // A space keeps "/" from starting a comment with what follows.
  if ((*plhs)->type == CPP_DIV && rhs->type != CPP_EQ)
    *end++ = ' ';
  if (rhs->type != CPP_PADDING)
    end = cpp_spell_token(pfile, rhs, end, true);
  *end = '\n';

  cpp_push_buffer(pfile, buf.data(), end - buf.data(), /*from_stage3=*/true);
  _cpp_clean_line(pfile);
  cpp_token *lhs = _cpp_lex_temp_token(pfile);
  if (pfile->buffer->cur != pfile->buffer->rlimit) {
    source_location saved_loc = lhs->src_loc;
    _cpp_pop_buffer(pfile);
    _cpp_backup_tokens(pfile, 1);
    *lhsend = '\0';

    // The old left operand loses its paste flag but keeps the new location.
    *lhs = **plhs;
    *plhs = lhs;
    lhs->src_loc = saved_loc;
    lhs->flags &= ~PASTE_LEFT;

    if (CPP_OPTION(pfile, lang) != CLK_ASM)
      cpp_error_with_line(pfile, CPP_DL_ERROR, location, 0,
                          "pasting \"%s\" and \"%s\" does not give a valid preprocessing token",
                          (const char *)buf.data(), (const char *)cpp_token_as_text(pfile, rhs));
    return false;
  }
  *plhs = lhs;
  _cpp_pop_buffer(pfile);
  return true;
}

void paste_all_tokens(cpp_reader *pfile, const cpp_token *lhs) {
  cpp_context *context = pfile->context;
  const cpp_token *rhs = nullptr;
  source_location virt_loc;

  ruz_assert(macro_of_context(context) != nullptr && (lhs->flags & PASTE_LEFT));

  // The pasted token takes the location of the left operand, which the
  // context has just stepped over.
  if (context->tokens_kind == TOKENS_KIND_EXTENDED && context->c.mc->virt_locs != nullptr)
    virt_loc = context->c.mc->cur_virt_loc[-1];
  else
    virt_loc = pfile->invocation_location;

  do {
    // Definitions guarantee a right operand in the same context.
    if (reached_end_of_context(context))
      break;
    if (context->tokens_kind == TOKENS_KIND_DIRECT) {
      rhs = FIRST(context).token++;
    } else {
      rhs = *FIRST(context).ptoken++;
      if (context->tokens_kind == TOKENS_KIND_EXTENDED && context->c.mc->virt_locs != nullptr)
        context->c.mc->cur_virt_loc++;
    }

    if (rhs->type == CPP_PADDING) {
      if (rhs->val.source == nullptr)
        continue;
      ruz_unreachable();
    }
    if (!paste_tokens(pfile, virt_loc, &lhs, rhs))
      break;
  } while (rhs->flags & PASTE_LEFT);

  pfile->expansion_work += 1;
  if (context->tokens_kind == TOKENS_KIND_EXTENDED) {
    source_location *virt_locs = nullptr;
    _cpp_buff *token_buf = tokens_buff_new(pfile, 1, &virt_locs);
    tokens_buff_add_token(token_buf, virt_locs, lhs, virt_loc, 0, nullptr, 0);
    push_extended_tokens_context(pfile, context->c.mc->macro_node, token_buf, virt_locs,
                                 (const cpp_token **)token_buf->base, 1);
  } else {
    _cpp_push_token_context(pfile, nullptr, lhs, 1);
  }
}

// ---------------------------------------------------------------------------
// Substitution.

void expand_arg(cpp_reader *pfile, macro_arg *arg, const cpp_hashnode *node) {
  if (arg->count == 0 || arg->expanded != nullptr)
    return;
  if (expansion_refused(pfile, node, (unsigned long long)arg->count + 1))
    return;
  bool track = CPP_OPTION(pfile, track_macro_expansion) != 0;

  // Function-like names in an argument are not warned about.
  unsigned char saved_warn_trad = CPP_WTRADITIONAL(pfile);
  CPP_WTRADITIONAL(pfile) = 0;

  std::size_t capacity = 256;
  arg->expanded = xnewvec<const cpp_token *>(capacity);
  if (track)
    arg->expanded_virt_locs = xnewvec<source_location>(capacity);

  if (track)
    push_extended_tokens_context(pfile, nullptr, nullptr, arg->virt_locs, arg->first, arg->count + 1);
  else
    push_ptoken_context(pfile, nullptr, nullptr, arg->first, arg->count + 1);
  cpp_context *own = pfile->context;

  for (;;) {
    if (arg->expanded_count + 1 > capacity) {
      capacity = 2 * (arg->expanded_count + 1);
      arg->expanded = xresizevec(arg->expanded, capacity);
      if (track)
        arg->expanded_virt_locs = xresizevec(arg->expanded_virt_locs, capacity);
    }
    source_location loc;
    const cpp_token *token = get_token_1(pfile, &loc);
    if (token->type == CPP_EOF)
      break;
    set_arg_token(arg, token, loc, arg->expanded_count, MACRO_ARG_TOKEN_EXPANDED, track);
    arg->expanded_count++;
  }

  // The argument's own context is the top one once its eof was read.
  while (pfile->context != own && pfile->context->prev != nullptr)
    _cpp_pop_context(pfile);
  _cpp_pop_context(pfile);

  CPP_WTRADITIONAL(pfile) = saved_warn_trad;
}

// The index of the map entry of a token of the result: its position in the
// result at tracking level 2, else the index of the body token it stems from.
unsigned int expanded_token_index(cpp_reader *pfile, const cpp_macro *macro, const cpp_token *cur,
                                  unsigned int absolute_token_index) {
  if (CPP_OPTION(pfile, track_macro_expansion) > 1)
    return absolute_token_index;
  return (unsigned int)(cur - macro->exp.tokens);
}

// Puts a copy of the token at *PASTE_FLAG in its place, with the paste flag
// of SRC.
void copy_paste_flag(cpp_reader *pfile, const cpp_token **paste_flag, const cpp_token *src) {
  cpp_token *token = _cpp_temp_token(pfile);
  token->type = (*paste_flag)->type;
  token->val = (*paste_flag)->val;
  token->src_loc = (*paste_flag)->src_loc;
  if (src->flags & PASTE_LEFT)
    token->flags = (*paste_flag)->flags | PASTE_LEFT;
  else
    token->flags = (*paste_flag)->flags & ~PASTE_LEFT;
  *paste_flag = token;
}

void warn_empty_arg(cpp_reader *pfile, const cpp_hashnode *node, const cpp_macro *macro, const cpp_token *src) {
  if (macro->syshdr || _cpp_in_system_header(pfile))
    return;
  const char *name = (const char *)NODE_NAME(node);
  int argno = (int)src->val.macro_arg.arg_no;
  if (CPP_PEDANTIC(pfile) && !CPP_OPTION(pfile, c99)) {
    if (CPP_OPTION(pfile, cplusplus))
      cpp_pedwarning(pfile, CPP_W_PEDANTIC,
                     "invoking macro %s argument %d: empty macro arguments are undefined in ISO C++98", name,
                     argno);
    else if (CPP_OPTION(pfile, cpp_warn_c90_c99_compat))
      cpp_pedwarning(pfile, CPP_OPTION(pfile, cpp_warn_c90_c99_compat) > 0 ? CPP_W_C90_C99_COMPAT : CPP_W_PEDANTIC,
                     "invoking macro %s argument %d: empty macro arguments are undefined in ISO C90", name, argno);
  } else if (CPP_OPTION(pfile, cpp_warn_c90_c99_compat) > 0 && !CPP_OPTION(pfile, cplusplus)) {
    cpp_warning(pfile, CPP_W_C90_C99_COMPAT,
                "invoking macro %s argument %d: empty macro arguments are undefined in ISO C90", name, argno);
  }
}

// Substitutes ARGS into the body of MACRO and pushes the result.
void replace_args(cpp_reader *pfile, cpp_hashnode *node, cpp_macro *macro, macro_arg *args,
                  source_location expansion_point_loc) {
  const unsigned int body_count = _cpp_macro_real_token_count(macro);
  const cpp_token *limit = macro->exp.tokens + body_count;
  unsigned long long total = body_count;
  unsigned long long exp_count = body_count;

  // First pass: pre-expand and stringify what is needed and count the
  // result; stringifying must be tested before pasting.
  for (const cpp_token *src = macro->exp.tokens; src < limit; src++) {
    if (src->type != CPP_MACRO_ARG)
      continue;
    // Padding before and after the argument.
    total += 2;
    exp_count += 2;
    macro_arg *arg = &args[src->val.macro_arg.arg_no - 1];
    if (src->flags & STRINGIFY_ARG) {
      if (arg->stringified == nullptr)
        arg->stringified = stringify_arg(pfile, arg);
    } else if ((src->flags & PASTE_LEFT) || (src != macro->exp.tokens && (src[-1].flags & PASTE_LEFT))) {
      total += arg->count;
      total -= 1;
    } else {
      if (arg->expanded == nullptr)
        expand_arg(pfile, arg, node);
      if (pfile->expansion_dropped)
        return;
      total += arg->expanded_count;
      total -= 1;
    }
  }

  if (expansion_refused(pfile, node, total))
    return;

  const int track = CPP_OPTION(pfile, track_macro_expansion);
  const line_map_macro *map = nullptr;
  unsigned long long map_tokens = track < 2 ? exp_count : total;
  if (track && map_tokens > 0)
    map = linemap_enter_macro(pfile->line_table, node, expansion_point_loc, (unsigned int)map_tokens);
  source_location *virt_locs = nullptr;
  _cpp_buff *buff = tokens_buff_new(pfile, total, track ? &virt_locs : nullptr);
  const cpp_token **first = (const cpp_token **)buff->base;

  unsigned int i = 0;
  for (const cpp_token *src = macro->exp.tokens; src < limit; src++) {
    if (src->type != CPP_MACRO_ARG) {
      tokens_buff_add_token(buff, virt_locs, src, src->src_loc, src->src_loc, map,
                            expanded_token_index(pfile, macro, src, i));
      i += 1;
      continue;
    }

    const cpp_token **paste_flag = nullptr;
    macro_arg *arg = &args[src->val.macro_arg.arg_no - 1];
    unsigned int arg_tokens_count;
    macro_arg_token_kind kind;
    const cpp_token **tokens;

    if (src->flags & STRINGIFY_ARG) {
      arg_tokens_count = 1;
      kind = MACRO_ARG_TOKEN_STRINGIFIED;
      tokens = &arg->stringified;
    } else if (src->flags & PASTE_LEFT) {
      arg_tokens_count = arg->count;
      kind = MACRO_ARG_TOKEN_NORMAL;
      tokens = arg->first;
    } else if (src != macro->exp.tokens && (src[-1].flags & PASTE_LEFT)) {
      arg_tokens_count = arg->count;
      kind = MACRO_ARG_TOKEN_NORMAL;
      tokens = arg->first;
      if (tokens_buff_count(buff) != 0) {
        const cpp_token **tmp_token_ptr = tokens_buff_last_token_ptr(buff);
        if ((*tmp_token_ptr)->type == CPP_COMMA && macro->variadic && src->val.macro_arg.arg_no == macro->paramc) {
          // ", ## __VA_ARGS__": an absent argument takes the comma away;
          // a present one (even empty) keeps it, unpasted.
          if (tokens == nullptr)
            tokens_buff_remove_last_token(buff);
          else
            paste_flag = tmp_token_ptr;
        } else if (arg_tokens_count == 0) {
          // An empty right operand: nothing to paste with.
          paste_flag = tmp_token_ptr;
        }
      }
    } else {
      arg_tokens_count = arg->expanded_count;
      kind = MACRO_ARG_TOKEN_EXPANDED;
      tokens = arg->expanded;
    }
    macro_arg_token_iter from(track != 0, kind, arg, tokens);

    // Padding on the left of an argument, unless it is the right operand
    // of "##".
    if ((!pfile->state.in_directive || pfile->state.directive_wants_padding) && src != macro->exp.tokens &&
        !(src[-1].flags & PASTE_LEFT)) {
      const cpp_token *t = padding_token(pfile, src);
      tokens_buff_add_token(buff, virt_locs, t, t->src_loc, t->src_loc, map,
                            expanded_token_index(pfile, macro, src, i));
    }

    if (arg_tokens_count) {
      for (unsigned int j = 0; j < arg_tokens_count; ++j) {
        // At level 1 every token of the argument shares one map entry.
        unsigned int token_index = i;
        if (track > 1)
          token_index += j;
        tokens_buff_add_token(buff, virt_locs, from.token(), from.location(), src->src_loc, map,
                              expanded_token_index(pfile, macro, src, token_index));
        from.forward();
      }
      // A non-empty left operand of "##" pastes with its last token.
      if (src->flags & PASTE_LEFT)
        paste_flag = tokens_buff_last_token_ptr(buff);
    } else {
      warn_empty_arg(pfile, node, macro, src);
    }

    // Padding on the right, even after an empty argument.
    if (!pfile->state.in_directive && !(src->flags & PASTE_LEFT)) {
      const cpp_token *t = &pfile->avoid_paste;
      tokens_buff_add_token(buff, virt_locs, t, t->src_loc, t->src_loc, nullptr,
                            expanded_token_index(pfile, macro, src, i));
    }

    if (paste_flag != nullptr)
      copy_paste_flag(pfile, paste_flag, src);

    i += arg_tokens_count;
  }

  unsigned int count = tokens_buff_count(buff);
  if (track)
    push_extended_tokens_context(pfile, node, buff, virt_locs, first, count);
  else
    push_ptoken_context(pfile, node, buff, first, count);
  num_macro_tokens_counter += count;
}

// Pushes the body of a macro without parameters.
void push_macro_body(cpp_reader *pfile, cpp_hashnode *node, cpp_macro *macro, source_location location) {
  unsigned int tokens_count = _cpp_macro_real_token_count(macro);
  if (expansion_refused(pfile, node, tokens_count))
    return;
  if (CPP_OPTION(pfile, track_macro_expansion)) {
    const cpp_token *src = macro->exp.tokens;
    source_location *virt_locs = nullptr;
    _cpp_buff *macro_tokens = tokens_buff_new(pfile, tokens_count, &virt_locs);
    const line_map_macro *map =
        tokens_count ? linemap_enter_macro(pfile->line_table, node, location, tokens_count) : nullptr;
    for (unsigned int i = 0; i < tokens_count; ++i, ++src)
      tokens_buff_add_token(macro_tokens, virt_locs, src, src->src_loc, src->src_loc, map, i);
    push_extended_tokens_context(pfile, node, macro_tokens, virt_locs, (const cpp_token **)macro_tokens->base,
                                 tokens_count);
  } else {
    _cpp_push_token_context(pfile, node, macro->exp.tokens, tokens_count);
  }
  num_macro_tokens_counter += tokens_count;
}

// Enters the expansion of NODE, whose name is the token RESULT at
// LOCATION: 0 when it is not expanded, 1 when it is, 2 when pragma tokens
// met in its arguments were pushed too.
int enter_macro_context(cpp_reader *pfile, cpp_hashnode *node, const cpp_token *result, source_location location) {
  // A macro spoils the include-guard detection.
  pfile->mi_valid = false;
  pfile->state.angled_headers = false;
  pfile->about_to_expand_macro_p = true;

  if (pfile->expansion_dropped || expansion_refused(pfile, node, 0)) {
    pfile->about_to_expand_macro_p = false;
    return 1;
  }

  if ((node->flags & NODE_BUILTIN) && !(node->flags & NODE_USED)) {
    node->flags |= NODE_USED;
    if ((pfile->cb.user_builtin_macro == nullptr || !pfile->cb.user_builtin_macro(pfile, node)) &&
        pfile->cb.used_define != nullptr)
      pfile->cb.used_define(pfile, pfile->directive_line, node);
  }

  if (!(node->flags & NODE_BUILTIN)) {
    cpp_macro *macro = node->value.macro;
    _cpp_buff *pragma_buff = nullptr;

    if (macro->fun_like) {
      pfile->state.prevent_expansion++;
      pfile->keep_tokens++;
      pfile->state.parsing_args = 1;
      _cpp_buff *buff = funlike_invocation_p(pfile, node, &pragma_buff);
      pfile->state.parsing_args = 0;
      pfile->keep_tokens--;
      pfile->state.prevent_expansion--;

      if (buff == nullptr) {
        if (CPP_WTRADITIONAL(pfile) && !macro->syshdr && !pfile->expansion_dropped)
          cpp_warning(pfile, CPP_W_TRADITIONAL,
                      "function-like macro \"%s\" must be used with arguments in traditional C",
                      (const char *)NODE_NAME(node));
        if (pragma_buff != nullptr)
          _cpp_release_buff(pfile, pragma_buff);
        pfile->about_to_expand_macro_p = false;
        return pfile->expansion_dropped ? 1 : 0;
      }

      if (macro->paramc > 0)
        replace_args(pfile, node, macro, (macro_arg *)buff->base, location);
      free_macro_args(pfile, buff, macro->paramc ? macro->paramc : 1);
      if (pfile->expansion_dropped) {
        if (pragma_buff != nullptr)
          _cpp_release_buff(pfile, pragma_buff);
        pfile->about_to_expand_macro_p = false;
        return 1;
      }
    }

    // The macro is disabled within its own expansion.
    node->flags |= NODE_DISABLED;

    if (!(node->flags & NODE_USED)) {
      node->flags |= NODE_USED;
      if (pfile->cb.used_define != nullptr)
        pfile->cb.used_define(pfile, pfile->directive_line, node);
    }
    if (pfile->cb.used != nullptr)
      pfile->cb.used(pfile, location, node);
    macro->used = 1;

    if (macro->paramc == 0)
      push_macro_body(pfile, node, macro, location);
    if (pfile->expansion_dropped) {
      node->flags &= ~NODE_DISABLED;
      if (pragma_buff != nullptr)
        _cpp_release_buff(pfile, pragma_buff);
      pfile->about_to_expand_macro_p = false;
      return 1;
    }

    if (pragma_buff != nullptr) {
      if (!pfile->state.in_directive)
        _cpp_push_token_context(pfile, nullptr, padding_token(pfile, result), 1);
      do {
        _cpp_buff *tail = pragma_buff->next;
        pragma_buff->next = nullptr;
        unsigned int tokens_count =
            (unsigned int)((const cpp_token **)BUFF_FRONT(pragma_buff) - (const cpp_token **)pragma_buff->base);
        push_ptoken_context(pfile, nullptr, pragma_buff, (const cpp_token **)pragma_buff->base, tokens_count);
        pfile->expansion_work += tokens_count;
        pragma_buff = tail;
        if (!CPP_OPTION(pfile, track_macro_expansion))
          num_macro_tokens_counter += tokens_count;
      } while (pragma_buff != nullptr);
      pfile->about_to_expand_macro_p = false;
      return 2;
    }

    pfile->about_to_expand_macro_p = false;
    return 1;
  }

  pfile->about_to_expand_macro_p = false;

  // Built-in macros: inside the invocation of a function-like user macro
  // they stand at its end (the last token lexed); otherwise at their name.
  source_location loc, expand_loc;
  cpp_hashnode *top = pfile->top_most_macro_node;
  if (top != nullptr && !(top->flags & NODE_BUILTIN) && top->type == NT_MACRO && top->value.macro->fun_like) {
    const cpp_token *last = pfile->cur_token - 1;
    if (pfile->cur_token == pfile->cur_run->base)
      last = pfile->cur_run->prev != nullptr ? pfile->cur_run->prev->limit - 1 : nullptr;
    loc = last != nullptr ? last->src_loc : location;
    expand_loc = loc;
  } else {
    loc = location;
    expand_loc = pfile->invocation_location;
  }
  return builtin_macro(pfile, node, loc, expand_loc);
}

// The expanding getter behind every public one.
const cpp_token *get_token_1(cpp_reader *pfile, source_location *location) {
  const cpp_token *result;
  // Its virtual location, or 0 for the token's own.
  source_location virt_loc = 0;
  // Calls below may change this; it is put back on return.
  bool saved_about_to_expand_macro = pfile->about_to_expand_macro_p;

  for (;;) {
    cpp_context *context = pfile->context;

    if (context->prev == nullptr) {
      if (pfile->expansion_dropped) {
        // An invocation being collected when its expansion was dropped
        // reads no further than the end of that expansion.
        if (pfile->about_to_expand_macro_p) {
          result = &pfile->eof;
          break;
        }
        pfile->expansion_dropped = false;
      }
      result = _cpp_lex_token(pfile);
      virt_loc = result->src_loc;
    } else if (!reached_end_of_context(context)) {
      consume_next_token_from_context(pfile, &result, &virt_loc);
      if (result->flags & PASTE_LEFT) {
        paste_all_tokens(pfile, result);
        if (pfile->state.in_directive)
          continue;
        result = padding_token(pfile, result);
        goto out;
      }
    } else {
      if (macro_of_context(pfile->context) != nullptr)
        ++num_expanded_macros_counter;
      _cpp_pop_context(pfile);
      if (pfile->state.in_directive || pfile->state.in_deferred_pragma)
        continue;
      result = &pfile->avoid_paste;
      goto out;
    }

    if (pfile->state.in_directive && result->type == CPP_COMMENT)
      continue;

    if (result->type != CPP_NAME)
      break;

    {
      cpp_hashnode *node = result->val.node.node;
      if (node->type != NT_MACRO || (result->flags & NO_EXPAND))
        break;
      // A definition made in traditional mode is text, which only the
      // traditional reader expands; a client reading tokens gets the name.
      if (!(node->flags & NODE_BUILTIN) && node->value.macro->traditional)
        break;

      if (node->flags & NODE_DISABLED) {
        // The name is not expanded now and must not be later either.
        cpp_token *t = _cpp_temp_token(pfile);
        t->type = result->type;
        t->flags = result->flags | NO_EXPAND;
        t->val = result->val;
        t->src_loc = result->src_loc;
        result = t;
        break;
      }

      int ret = 0;
      // The outermost expansion records where and what it is, and starts
      // its own count of work.
      if (!in_macro_expansion_p(pfile)) {
        pfile->invocation_location = result->src_loc;
        pfile->top_most_macro_node = node;
        pfile->expansion_work = 0;
      }
      if (pfile->state.prevent_expansion)
        break;

      if (node->flags & NODE_CONDITIONAL) {
        // Such a macro is expanded only when the client says which.
        if (pfile->cb.macro_to_expand != nullptr) {
          const cpp_token *peek_tok = cpp_peek_token(pfile, 0);
          bool whitespace_after = peek_tok->type == CPP_PADDING || (peek_tok->flags & PREV_WHITE);
          cpp_hashnode *to_expand = pfile->cb.macro_to_expand(pfile, result);
          if (to_expand != nullptr) {
            ret = enter_macro_context(pfile, to_expand, result, virt_loc);
          } else if (whitespace_after) {
            // The client ate tokens: keep the space before the next one.
            peek_tok = cpp_peek_token(pfile, 0);
            if (peek_tok->type != CPP_PADDING && (peek_tok->flags & PREV_WHITE) == 0)
              _cpp_push_token_context(pfile, nullptr, padding_token(pfile, peek_tok), 1);
          }
        }
      } else {
        ret = enter_macro_context(pfile, node, result, virt_loc);
      }
      if (ret) {
        if (pfile->state.in_directive || ret == 2 || pfile->expansion_dropped)
          continue;
        result = padding_token(pfile, result);
        goto out;
      }
    }
    break;
  }

out:
  if (location != nullptr) {
    if (virt_loc == 0)
      virt_loc = result->src_loc;
    *location = virt_loc;
    if (!CPP_OPTION(pfile, track_macro_expansion) && macro_of_context(pfile->context) != nullptr)
      *location = pfile->invocation_location;
    else if (CPP_OPTION(pfile, traditional) && pfile->state.in_directive)
      *location = pfile->directive_line;
  }

  pfile->about_to_expand_macro_p = saved_about_to_expand_macro;
  return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Public getters.

bool _cpp_in_macro_expansion_p(cpp_reader *pfile) { return macro_of_context(pfile->context) != nullptr; }

const cpp_token *_cpp_get_token_1(cpp_reader *pfile, source_location *location) {
  return get_token_1(pfile, location);
}

const cpp_token *cpp_get_token(cpp_reader *pfile) { return get_token_1(pfile, nullptr); }

const cpp_token *cpp_get_token_with_location(cpp_reader *pfile, source_location *loc) {
  return get_token_1(pfile, loc);
}

void cpp_scan_nooutput(cpp_reader *pfile) {
  // A CPP_EOF at the end of this buffer, not the including file's tokens.
  pfile->buffer->return_at_eof = true;
  pfile->state.discarding_output++;
  pfile->state.prevent_expansion++;
  if (CPP_OPTION(pfile, traditional)) {
    while (_cpp_read_logical_line_trad(pfile)) {
    }
  } else {
    while (cpp_get_token(pfile)->type != CPP_EOF) {
    }
  }
  pfile->state.discarding_output--;
  pfile->state.prevent_expansion--;
}

bool cpp_sys_macro_p(cpp_reader *pfile) {
  cpp_hashnode *node = macro_of_context(pfile->context);
  return node != nullptr && node->type == NT_MACRO && !(node->flags & NODE_BUILTIN) &&
         node->value.macro != nullptr && node->value.macro->syshdr;
}

unsigned char *cpp_quote_string(unsigned char *dest, const unsigned char *src, unsigned int len) {
  while (len--) {
    unsigned char c = *src++;
    if (c == '\\' || c == '"')
      *dest++ = '\\';
    *dest++ = c;
  }
  return dest;
}

bool _cpp_arguments_ok(cpp_reader *pfile, cpp_macro *macro, const cpp_hashnode *node, unsigned int argc) {
  if (argc == macro->paramc)
    return true;
  if (argc < macro->paramc) {
    // The variable arguments may be left out entirely, as if empty.
    if (argc + 1 == macro->paramc && macro->variadic) {
      if (CPP_PEDANTIC(pfile) && !macro->syshdr) {
        if (CPP_OPTION(pfile, cplusplus))
          cpp_error(pfile, CPP_DL_PEDWARN,
                    "ISO C++11 requires at least one argument for the \"...\" in a variadic macro");
        else
          cpp_error(pfile, CPP_DL_PEDWARN,
                    "ISO C99 requires at least one argument for the \"...\" in a variadic macro");
      }
      return true;
    }
    cpp_error(pfile, CPP_DL_ERROR, "macro \"%s\" requires %u arguments, but only %u given",
              (const char *)NODE_NAME(node), (unsigned int)macro->paramc, argc);
  } else {
    cpp_error(pfile, CPP_DL_ERROR, "macro \"%s\" passed %u arguments, but takes just %u",
              (const char *)NODE_NAME(node), argc, (unsigned int)macro->paramc);
  }
  return false;
}

const unsigned char *_cpp_builtin_macro_text(cpp_reader *pfile, cpp_hashnode *node, source_location loc) {
  const unsigned char *result = nullptr;
  unsigned long long number = 1;

  switch (node->value.builtin) {
  default:
    cpp_error(pfile, CPP_DL_ICE, "invalid built-in macro \"%s\"", (const char *)NODE_NAME(node));
    break;

  case BT_TIMESTAMP: {
    if (CPP_OPTION(pfile, warn_date_time))
      cpp_warning(pfile, CPP_W_DATE_TIME, "macro \"%s\" might prevent reproducible builds",
                  (const char *)NODE_NAME(node));
    cpp_buffer *pbuffer = cpp_get_buffer(pfile);
    if (pbuffer != nullptr && pbuffer->timestamp == nullptr) {
      _cpp_file *file = cpp_get_file(pbuffer);
      if (file != nullptr) {
        // The modification time of the current file, in the form
        // "Sun Sep 16 01:03:52 1973".
        struct tm tmbuf;
        struct tm *tb = nullptr;
        struct stat *st = _cpp_get_file_stat(file);
        if (st != nullptr)
          tb = localtime_r(&st->st_mtime, &tmbuf);
        char text[64];
        if (tb != nullptr && asctime_r(tb, text) != nullptr) {
          std::size_t len = std::strlen(text);
          unsigned char *buf = _cpp_unaligned_alloc(pfile, len + 2);
          buf[0] = '"';
          std::memcpy(buf + 1, text, len);
          // The newline becomes the closing quote.
          buf[len] = '"';
          buf[len + 1] = '\0';
          pbuffer->timestamp = buf;
        } else {
          cpp_errno(pfile, CPP_DL_WARNING, "could not determine file timestamp");
          pbuffer->timestamp = (const unsigned char *)"\"??? ??? ?? ??:??:?? ????\"";
        }
      }
    }
    if (pbuffer != nullptr)
      result = pbuffer->timestamp;
    break;
  }

  case BT_FILE:
  case BT_BASE_FILE: {
    const char *name;
    if (node->value.builtin == BT_FILE)
      name = linemap_get_expansion_filename(pfile->line_table, pfile->line_table->highest_line);
    else
      name = pfile->main_file != nullptr ? _cpp_get_file_name(pfile->main_file) : nullptr;
    if (name == nullptr)
      name = "";
    std::size_t len = std::strlen(name);
    unsigned char *buf = _cpp_unaligned_alloc(pfile, len * 2 + 3);
    result = buf;
    *buf = '"';
    buf = cpp_quote_string(buf + 1, (const unsigned char *)name, (unsigned int)len);
    *buf++ = '"';
    *buf = '\0';
    break;
  }

  case BT_INCLUDE_LEVEL:
    // The line table counts the main file as depth 1.
    number = pfile->line_table->depth > 0 ? pfile->line_table->depth - 1 : 0;
    break;

  case BT_SPECLINE:
    // Inside a macro the line is the one of the outermost invocation.
    if (CPP_OPTION(pfile, traditional))
      loc = pfile->line_table->highest_line;
    else
      loc = linemap_resolve_location(pfile->line_table, loc, LRK_MACRO_EXPANSION_POINT, nullptr);
    number = (unsigned int)linemap_get_expansion_line(pfile->line_table, loc);
    break;

  case BT_STDC:
    number = _cpp_in_system_header(pfile) ? 0 : 1;
    break;

  case BT_DATE:
  case BT_TIME:
    if (CPP_OPTION(pfile, warn_date_time))
      cpp_warning(pfile, CPP_W_DATE_TIME, "macro \"%s\" might prevent reproducible builds",
                  (const char *)NODE_NAME(node));
    compute_date_time(pfile);
    result = node->value.builtin == BT_DATE ? pfile->date : pfile->time;
    break;

  case BT_COUNTER:
    if (CPP_OPTION(pfile, directives_only) && pfile->state.in_directive)
      cpp_error(pfile, CPP_DL_ERROR, "__COUNTER__ expanded inside directive with -fdirectives-only");
    number = pfile->counter++;
    break;

  case BT_HAS_ATTRIBUTE:
    number = pfile->cb.has_attribute != nullptr ? (unsigned int)pfile->cb.has_attribute(pfile) : 0;
    break;
  }

  if (result == nullptr) {
    // Room for any unsigned 64-bit number and its NUL.
    unsigned char *buf = _cpp_unaligned_alloc(pfile, 21);
    std::snprintf((char *)buf, 21, "%llu", number);
    result = buf;
  }
  return result;
}

int _cpp_warn_if_unused_macro(cpp_reader *pfile, cpp_hashnode *node, void *) {
  if (node->type == NT_MACRO && !(node->flags & NODE_BUILTIN)) {
    cpp_macro *macro = node->value.macro;
    if (!macro->used) {
      const line_map *map = linemap_lookup(pfile->line_table, macro->line);
      if (map != nullptr && MAP_ORDINARY_P(map) && MAIN_FILE_P(static_cast<const line_map_ordinary *>(map)))
        cpp_warning_with_line(pfile, CPP_W_UNUSED_MACROS, macro->line, 0, "macro \"%s\" is not used",
                              (const char *)NODE_NAME(node));
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Contexts for the other files.

void _cpp_push_token_context(cpp_reader *pfile, cpp_hashnode *macro, const cpp_token *first, unsigned int count) {
  cpp_context *context = push_context(pfile, macro, TOKENS_KIND_DIRECT, nullptr);
  FIRST(context).token = first;
  LAST(context).token = first + count;
}

void _cpp_push_text_context(cpp_reader *pfile, cpp_hashnode *macro, const unsigned char *start, std::size_t len) {
  cpp_context *context = next_context(pfile);
  context->tokens_kind = TOKENS_KIND_DIRECT;
  context->c.macro = macro;
  context->buff = nullptr;
  CUR(context) = start;
  RLIMIT(context) = start + len;
  if (macro != nullptr)
    macro->flags |= NODE_DISABLED;
}

void _cpp_free_contexts(cpp_context *first) {
  for (cpp_context *next; first != nullptr; first = next) {
    next = first->next;
    std::free(first);
  }
}

void _cpp_pop_context(cpp_reader *pfile) {
  cpp_context *context = pfile->context;
  // The base context is never popped.
  ruz_assert(context != &pfile->base_context && context->prev != nullptr);

  cpp_hashnode *macro;
  if (context->tokens_kind == TOKENS_KIND_EXTENDED) {
    // The macro_context lives in the context's block; the locations live
    // in the context's buffer, or belong to an argument.
    macro_context *mc = context->c.mc;
    macro = mc != nullptr ? mc->macro_node : nullptr;
    context->c.mc = nullptr;
  } else {
    macro = context->c.macro;
  }

  // Contiguous contexts of one expansion count as one: the macro comes
  // back only when the last of them goes.
  if (macro != nullptr && macro_of_context(context->prev) != macro)
    macro->flags &= ~NODE_DISABLED;
  if (macro != nullptr && macro == pfile->top_most_macro_node && context->prev == &pfile->base_context)
    pfile->top_most_macro_node = nullptr;

  if (context->buff != nullptr)
    _cpp_release_buff(pfile, context->buff);

  pfile->context = context->prev;
  if (pfile->macro_depth > 0)
    --pfile->macro_depth;
}
