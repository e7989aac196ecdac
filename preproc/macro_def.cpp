// Macro definitions: reading #define bodies and parameter lists, checking
// redefinitions, and printing a definition back as text.
//
// While a definition is read its parameter names are marked on their
// identifier nodes, whose earlier values are saved in the reader's macro
// buffer and put back at the end. The parameter array and the body are
// built at the free end of the aligned arena and committed there, or copied
// into memory of the identifier table's allocator when it has one.
#include <cstdlib>
#include <cstring>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

namespace {

// The earlier value of a node marked as a parameter.
struct macro_arg_saved_data {
  cpp_hashnode *canonical_node;
  _cpp_hashnode_value value;
};

void *alloc_from_table(cpp_reader *pfile, std::size_t size) {
  return pfile->hash_table->alloc_subobject(size);
}

bool idstart_p(cpp_reader *pfile, unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c == '$' && CPP_OPTION(pfile, dollars_in_ident));
}

bool idchar_p(cpp_reader *pfile, unsigned char c) { return idstart_p(pfile, c) || (c >= '0' && c <= '9'); }

// Warns about parameter names inside a string or character literal of the
// body, which traditional C would replace.
void check_trad_stringification(cpp_reader *pfile, const cpp_macro *macro, const cpp_string *string) {
  if (string->len < 2)
    return;
  const unsigned char *limit = string->text + string->len - 1;
  const unsigned char *q;
  for (const unsigned char *p = string->text + 1; p < limit; p = q) {
    while (p < limit && !idstart_p(pfile, *p))
      p++;
    q = p;
    while (q < limit && idchar_p(pfile, *q))
      q++;
    std::size_t len = q - p;
    if (len == 0)
      continue;
    for (unsigned int i = 0; i < macro->paramc; i++) {
      const cpp_hashnode *node = macro->params[i];
      if (NODE_LEN(node) == len && std::memcmp(p, NODE_NAME(node), len) == 0) {
        cpp_error(pfile, CPP_DL_WARNING, "macro argument \"%s\" would be stringified in traditional C",
                  (const char *)NODE_NAME(node));
        break;
      }
    }
  }
}

// Reads the parameter list after "(" into MACRO; false after an error.
bool parse_params(cpp_reader *pfile, cpp_macro *macro) {
  bool prev_ident = false;
  for (;;) {
    const cpp_token *token = _cpp_lex_token(pfile);
    switch (token->type) {
    case CPP_NAME:
      if (prev_ident) {
        cpp_error(pfile, CPP_DL_ERROR, "macro parameters must be comma-separated");
        return false;
      }
      prev_ident = true;
      if (_cpp_save_parameter(pfile, macro, token->val.node.node, token->val.node.spelling))
        return false;
      continue;

    case CPP_CLOSE_PAREN:
      if (prev_ident || macro->paramc == 0)
        return true;
      cpp_error(pfile, CPP_DL_ERROR, "parameter name missing");
      return false;

    case CPP_COMMA:
      if (!prev_ident) {
        cpp_error(pfile, CPP_DL_ERROR, "parameter name missing");
        return false;
      }
      prev_ident = false;
      continue;

    case CPP_ELLIPSIS:
      macro->variadic = 1;
      if (!prev_ident) {
        _cpp_save_parameter(pfile, macro, pfile->spec_nodes.n__VA_ARGS__, pfile->spec_nodes.n__VA_ARGS__);
        pfile->state.va_args_ok = 1;
        if (!CPP_OPTION(pfile, c99) && CPP_PEDANTIC(pfile) && CPP_OPTION(pfile, warn_variadic_macros)) {
          if (CPP_OPTION(pfile, cplusplus))
            cpp_pedwarning(pfile, CPP_W_VARIADIC_MACROS, "anonymous variadic macros were introduced in C++11");
          else
            cpp_pedwarning(pfile, CPP_W_VARIADIC_MACROS, "anonymous variadic macros were introduced in C99");
        } else if (CPP_OPTION(pfile, cpp_warn_c90_c99_compat) > 0 && !CPP_OPTION(pfile, cplusplus)) {
          cpp_error(pfile, CPP_DL_WARNING, "anonymous variadic macros were introduced in C99");
        }
      } else if (CPP_PEDANTIC(pfile) && CPP_OPTION(pfile, warn_variadic_macros)) {
        if (CPP_OPTION(pfile, cplusplus))
          cpp_pedwarning(pfile, CPP_W_VARIADIC_MACROS, "ISO C++ does not permit named variadic macros");
        else
          cpp_pedwarning(pfile, CPP_W_VARIADIC_MACROS, "ISO C does not permit named variadic macros");
      }
      // Only the closing parenthesis may follow.
      token = _cpp_lex_token(pfile);
      if (token->type == CPP_CLOSE_PAREN)
        return true;
      cpp_error(pfile, CPP_DL_ERROR, "missing ')' in macro parameter list");
      return false;

    case CPP_EOF:
      cpp_error(pfile, CPP_DL_ERROR, "missing ')' in macro parameter list");
      return false;

    default:
      // Comments kept in macro bodies are allowed between parameters.
      if (token->type == CPP_COMMENT && !CPP_OPTION(pfile, discard_comments_in_macro_exp))
        continue;
      cpp_error(pfile, CPP_DL_ERROR, "\"%s\" may not appear in macro parameter list",
                (const char *)cpp_token_as_text(pfile, token));
      return false;
    }
  }
}

// The next free body slot of MACRO, at the free end of the aligned arena.
cpp_token *alloc_expansion_token(cpp_reader *pfile, cpp_macro *macro) {
  if (BUFF_ROOM(pfile->a_buff) < (macro->count + 1) * sizeof(cpp_token))
    _cpp_extend_buff(pfile, &pfile->a_buff, sizeof(cpp_token));
  return &((cpp_token *)BUFF_FRONT(pfile->a_buff))[macro->count++];
}

cpp_token *lex_expansion_token(cpp_reader *pfile, cpp_macro *macro) {
  cpp_token *saved_cur_token = pfile->cur_token;
  pfile->cur_token = alloc_expansion_token(pfile, macro);
  cpp_token *token = _cpp_lex_direct(pfile);
  pfile->cur_token = saved_cur_token;

  if (token->type == CPP_NAME && (token->val.node.node->flags & NODE_MACRO_ARG) != 0) {
    cpp_hashnode *spelling = token->val.node.spelling;
    token->type = CPP_MACRO_ARG;
    token->val.macro_arg.arg_no = token->val.node.node->value.arg_index;
    token->val.macro_arg.spelling = spelling;
  } else if (CPP_WTRADITIONAL(pfile) && macro->paramc > 0 &&
             (token->type == CPP_STRING || token->type == CPP_CHAR)) {
    check_trad_stringification(pfile, macro, &token->val.str);
  }
  return token;
}

void warn_missing_whitespace(cpp_reader *pfile, const cpp_token *ctoken) {
  // C99 wants white space before the body; C90 with its corrigendum
  // allows characters of the basic set there.
  if (CPP_OPTION(pfile, c99)) {
    if (CPP_OPTION(pfile, cplusplus))
      cpp_error(pfile, CPP_DL_PEDWARN, "ISO C++11 requires whitespace after the macro name");
    else
      cpp_error(pfile, CPP_DL_PEDWARN, "ISO C99 requires whitespace after the macro name");
    return;
  }
  int level = CPP_DL_WARNING;
  switch (ctoken->type) {
  case CPP_ATSIGN:
  case CPP_AT_NAME:
  case CPP_OBJC_STRING:
    level = CPP_DL_PEDWARN;
    break;
  case CPP_OTHER:
    if (ctoken->val.str.len == 0 || std::strchr("!\"#%&'()*+,-./:;<=>?[\\]^{|}~", ctoken->val.str.text[0]) == nullptr)
      level = CPP_DL_PEDWARN;
    break;
  default:
    break;
  }
  cpp_error(pfile, level, "missing whitespace after the macro name");
}

bool create_iso_definition(cpp_reader *pfile, cpp_macro *macro) {
  const char *const paste_op_error_msg = "'##' cannot appear at either end of a macro expansion";
  bool following_paste_op = false;
  unsigned int num_extra_tokens = 0;

  // The first token of the body, or the "(" of a function-like macro.
  const cpp_token *ctoken = _cpp_lex_token(pfile);

  if (ctoken->type == CPP_OPEN_PAREN && !(ctoken->flags & PREV_WHITE)) {
    bool ok = parse_params(pfile, macro);
    macro->params = (cpp_hashnode **)BUFF_FRONT(pfile->a_buff);
    if (!ok)
      return false;
    if (pfile->hash_table->alloc_subobject != nullptr) {
      cpp_hashnode **params =
          (cpp_hashnode **)alloc_from_table(pfile, sizeof(cpp_hashnode *) * (macro->paramc ? macro->paramc : 1));
      std::memcpy(params, macro->params, sizeof(cpp_hashnode *) * macro->paramc);
      macro->params = params;
    } else {
      BUFF_FRONT(pfile->a_buff) = (unsigned char *)&macro->params[macro->paramc];
    }
    macro->fun_like = 1;
  } else if (ctoken->type != CPP_EOF && !(ctoken->flags & PREV_WHITE)) {
    warn_missing_whitespace(pfile, ctoken);
  }

  cpp_token *token;
  if (macro->fun_like) {
    token = lex_expansion_token(pfile, macro);
  } else {
    token = alloc_expansion_token(pfile, macro);
    *token = *ctoken;
  }

  for (;;) {
    // "#" in a function-like macro must be followed by a parameter.
    if (macro->count > 1 && token[-1].type == CPP_HASH && macro->fun_like) {
      if (token->type == CPP_MACRO_ARG) {
        if (token->flags & PREV_WHITE)
          token->flags |= SP_PREV_WHITE;
        if (token[-1].flags & DIGRAPH)
          token->flags |= SP_DIGRAPH;
        token->flags &= ~PREV_WHITE;
        token->flags |= STRINGIFY_ARG;
        token->flags |= token[-1].flags & PREV_WHITE;
        token[-1] = token[0];
        macro->count--;
        token--;
      } else if (CPP_OPTION(pfile, lang) != CLK_ASM) {
        // Assembler sources keep such a "#".
        cpp_error(pfile, CPP_DL_ERROR, "'#' is not followed by a macro parameter");
        return false;
      }
    }

    if (token->type == CPP_EOF) {
      if (following_paste_op) {
        cpp_error(pfile, CPP_DL_ERROR, "%s", paste_op_error_msg);
        return false;
      }
      break;
    }

    if (token->type == CPP_PASTE) {
      // "##" may not begin the body.
      if (macro->count == 1) {
        cpp_error(pfile, CPP_DL_ERROR, "%s", paste_op_error_msg);
        return false;
      }
      if (following_paste_op) {
        // A further "##" of a run is kept, to be stored after the body.
        num_extra_tokens++;
        token->val.token_no = macro->count - 1;
      } else {
        // The operator folds into its left operand.
        --macro->count;
        token[-1].flags |= PASTE_LEFT;
        if (token->flags & DIGRAPH)
          token[-1].flags |= SP_DIGRAPH;
        if (token->flags & PREV_WHITE)
          token[-1].flags |= SP_PREV_WHITE;
      }
      following_paste_op = true;
    } else {
      following_paste_op = false;
    }

    token = lex_expansion_token(pfile, macro);
  }

  macro->exp.tokens = (cpp_token *)BUFF_FRONT(pfile->a_buff);
  // The line end is not part of the body.
  macro->count--;
  // White space before the first token does not count in redefinitions.
  if (macro->count)
    macro->exp.tokens[0].flags &= ~PREV_WHITE;

  // The kept "##" tokens go after the real body, in their order.
  cpp_token *dest;
  if (pfile->hash_table->alloc_subobject != nullptr)
    dest = (cpp_token *)alloc_from_table(pfile, sizeof(cpp_token) * (macro->count ? macro->count : 1));
  else
    dest = macro->exp.tokens;
  if (num_extra_tokens) {
    macro->extra_tokens = 1;
    cpp_token *normal_dest = dest;
    cpp_token *extra_dest = dest + macro->count - num_extra_tokens;
    if (dest == macro->exp.tokens) {
      // In place: the kept tokens move through a scratch copy.
      cpp_token *extras = (cpp_token *)xmalloc(sizeof(cpp_token) * num_extra_tokens);
      unsigned int n = 0;
      for (unsigned int i = 0; i < macro->count; i++) {
        if (macro->exp.tokens[i].type == CPP_PASTE)
          extras[n++] = macro->exp.tokens[i];
        else
          *normal_dest++ = macro->exp.tokens[i];
      }
      std::memcpy(extra_dest, extras, sizeof(cpp_token) * num_extra_tokens);
      std::free(extras);
    } else {
      for (unsigned int i = 0; i < macro->count; i++) {
        if (macro->exp.tokens[i].type == CPP_PASTE)
          *extra_dest++ = macro->exp.tokens[i];
        else
          *normal_dest++ = macro->exp.tokens[i];
      }
    }
  } else if (dest != macro->exp.tokens) {
    std::memcpy(dest, macro->exp.tokens, sizeof(cpp_token) * macro->count);
  }
  if (dest == macro->exp.tokens)
    BUFF_FRONT(pfile->a_buff) = (unsigned char *)&macro->exp.tokens[macro->count];
  macro->exp.tokens = dest;
  return true;
}

// Whether redefining NODE as MACRO2 is to be reported.
bool warn_of_redefinition(cpp_reader *pfile, cpp_hashnode *node, const cpp_macro *macro2) {
  if (node->flags & NODE_WARN)
    return true;
  if ((node->flags & NODE_BUILTIN) &&
      (pfile->cb.user_builtin_macro == nullptr || !pfile->cb.user_builtin_macro(pfile, node)))
    return CPP_OPTION(pfile, warn_builtin_macro_redefined);
  // Context-sensitive macros may be redefined silently.
  if (node->flags & NODE_CONDITIONAL)
    return false;

  // Only an identical definition may replace one silently.
  const cpp_macro *macro1 = node->value.macro;
  if (macro1->paramc != macro2->paramc || macro1->fun_like != macro2->fun_like ||
      macro1->variadic != macro2->variadic)
    return true;
  for (unsigned int i = 0; i < macro1->paramc; i++)
    if (macro1->params[i] != macro2->params[i])
      return true;
  if (macro1->traditional || macro2->traditional) {
    if (macro1->traditional != macro2->traditional)
      return true;
    return _cpp_expansions_different_trad(macro1, macro2);
  }
  if (macro1->count != macro2->count)
    return true;
  for (unsigned int i = 0; i < macro1->count; i++)
    if (!_cpp_equiv_tokens(&macro1->exp.tokens[i], &macro2->exp.tokens[i]))
      return true;
  return false;
}

} // namespace

unsigned int _cpp_macro_real_token_count(const cpp_macro *macro) {
  if (!macro->extra_tokens)
    return macro->count;
  for (unsigned int i = 0; i < macro->count; i++)
    if (macro->exp.tokens[i].type == CPP_PASTE)
      return i;
  ruz_unreachable();
}

bool _cpp_save_parameter(cpp_reader *pfile, cpp_macro *macro, cpp_hashnode *node, cpp_hashnode *spelling) {
  if (node->flags & NODE_MACRO_ARG) {
    cpp_error(pfile, CPP_DL_ERROR, "duplicate macro parameter \"%s\"", (const char *)NODE_NAME(node));
    return true;
  }
  // The parameter count is stored in 16 bits; one more would wrap it and
  // leave parameter numbers beyond the arguments collected.
  if (macro->paramc == 0xFFFF) {
    cpp_error(pfile, CPP_DL_ERROR, "too many macro parameters (at most %u)", 0xFFFFu);
    return true;
  }

  if (BUFF_ROOM(pfile->a_buff) < (macro->paramc + 1) * sizeof(cpp_hashnode *))
    _cpp_extend_buff(pfile, &pfile->a_buff, sizeof(cpp_hashnode *));
  ((cpp_hashnode **)BUFF_FRONT(pfile->a_buff))[macro->paramc] = spelling;
  node->flags |= NODE_MACRO_ARG;

  std::size_t len = (macro->paramc + 1) * sizeof(macro_arg_saved_data);
  if (len > pfile->macro_buffer_len) {
    std::size_t grown = len < 16 * sizeof(macro_arg_saved_data) ? 16 * sizeof(macro_arg_saved_data) : 2 * len;
    pfile->macro_buffer = (unsigned char *)xrealloc(pfile->macro_buffer, grown);
    pfile->macro_buffer_len = (unsigned int)grown;
  }
  macro_arg_saved_data save;
  save.canonical_node = node;
  save.value = node->value;
  std::memcpy(pfile->macro_buffer + macro->paramc * sizeof(macro_arg_saved_data), &save, sizeof save);

  node->value.arg_index = ++macro->paramc;
  return false;
}

void _cpp_unsave_parameters(cpp_reader *pfile, unsigned int n) {
  for (unsigned int i = n; i-- > 0;) {
    macro_arg_saved_data save;
    std::memcpy(&save, pfile->macro_buffer + i * sizeof(macro_arg_saved_data), sizeof save);
    save.canonical_node->flags &= ~NODE_MACRO_ARG;
    save.canonical_node->value = save.value;
  }
}

bool _cpp_create_definition(cpp_reader *pfile, cpp_hashnode *node) {
  cpp_macro *macro;
  if (pfile->hash_table->alloc_subobject != nullptr)
    macro = (cpp_macro *)alloc_from_table(pfile, sizeof(cpp_macro));
  else
    macro = (cpp_macro *)_cpp_aligned_alloc(pfile, (sizeof(cpp_macro) + 7) & ~(std::size_t)7);
  std::memset(macro, 0, sizeof(cpp_macro));
  macro->line = pfile->directive_line;
  macro->params = nullptr;
  macro->paramc = 0;
  macro->variadic = 0;
  macro->used = !CPP_OPTION(pfile, warn_unused_macros);
  macro->count = 0;
  macro->fun_like = 0;
  macro->extra_tokens = 0;
  // Some diagnostics are left out for system headers.
  macro->syshdr = pfile->buffer != nullptr && pfile->buffer->sysp != 0;

  bool ok;
  if (CPP_OPTION(pfile, traditional)) {
    ok = _cpp_create_trad_definition(pfile, macro);
  } else {
    ok = create_iso_definition(pfile, macro);
    macro->traditional = 0;
    // __VA_ARGS__ is accepted only inside the body.
    pfile->state.va_args_ok = 0;
  }

  _cpp_unsave_parameters(pfile, macro->paramc);

  if (!ok)
    return ok;

  if (cpp_macro_p(node)) {
    if (CPP_OPTION(pfile, warn_unused_macros))
      _cpp_warn_if_unused_macro(pfile, node, nullptr);

    if (warn_of_redefinition(pfile, node, macro)) {
      const int reason =
          ((node->flags & NODE_BUILTIN) && !(node->flags & NODE_WARN)) ? CPP_W_BUILTIN_MACRO_REDEFINED : CPP_W_NONE;
      bool warned =
          cpp_pedwarning_with_line(pfile, reason, pfile->directive_line, 0, "\"%s\" redefined",
                                   (const char *)NODE_NAME(node));
      if (warned && !(node->flags & NODE_BUILTIN))
        cpp_error_with_line(pfile, CPP_DL_NOTE, node->value.macro->line, 0,
                            "this is the location of the previous definition");
    }
  }

  if (node->type != NT_VOID)
    _cpp_free_definition(node);

  node->type = NT_MACRO;
  node->value.macro = macro;
  const unsigned char *name = NODE_NAME(node);
  if (ustrncmp(name, (const unsigned char *)"__STDC_", 7) == 0 &&
      ustrcmp(name, (const unsigned char *)"__STDC_FORMAT_MACROS") != 0 &&
      ustrcmp(name, (const unsigned char *)"__STDC_LIMIT_MACROS") != 0 &&
      ustrcmp(name, (const unsigned char *)"__STDC_CONSTANT_MACROS") != 0)
    node->flags |= NODE_WARN;
  // A user definition of a conditional macro makes it an ordinary one.
  node->flags &= ~NODE_CONDITIONAL;
  return ok;
}

void _cpp_free_definition(cpp_hashnode *h) {
  // Definitions live in arenas; only the node lets go of it.
  h->type = NT_VOID;
  h->flags &= ~(NODE_BUILTIN | NODE_DISABLED | NODE_USED);
}

const unsigned char *cpp_macro_definition(cpp_reader *pfile, cpp_hashnode *node) {
  if (node->type != NT_MACRO || (node->flags & NODE_BUILTIN)) {
    if (node->type != NT_MACRO || pfile->cb.user_builtin_macro == nullptr ||
        !pfile->cb.user_builtin_macro(pfile, node)) {
      cpp_error(pfile, CPP_DL_ICE, "invalid hash type %d in cpp_macro_definition", (int)node->type);
      return nullptr;
    }
  }

  const cpp_macro *macro = node->value.macro;
  const unsigned int count = macro->traditional ? 0 : _cpp_macro_real_token_count(macro);

  // The name may grow tenfold when written with universal character names;
  // then the space and the NUL.
  std::size_t len = NODE_LEN(node) * 10 + 2;
  if (macro->fun_like) {
    // "()" and the "..." of a variadic macro.
    len += 4;
    for (unsigned int i = 0; i < macro->paramc; i++)
      len += NODE_LEN(macro->params[i]) + 1;
  }
  if (macro->traditional) {
    len += _cpp_replacement_text_len(macro);
  } else {
    for (unsigned int i = 0; i < count; i++) {
      const cpp_token *token = &macro->exp.tokens[i];
      if (token->type == CPP_MACRO_ARG)
        len += NODE_LEN(token->val.macro_arg.spelling);
      else
        len += cpp_token_len(token);
      if (token->flags & STRINGIFY_ARG)
        len++;
      if (token->flags & PASTE_LEFT)
        len += 3;
      if (token->flags & PREV_WHITE)
        len++;
    }
  }

  if (len > pfile->macro_buffer_len) {
    pfile->macro_buffer = (unsigned char *)xrealloc(pfile->macro_buffer, len);
    pfile->macro_buffer_len = (unsigned int)len;
  }

  unsigned char *buffer = _cpp_spell_ident_ucns(pfile->macro_buffer, node);
  if (macro->fun_like) {
    *buffer++ = '(';
    for (unsigned int i = 0; i < macro->paramc; i++) {
      cpp_hashnode *param = macro->params[i];
      if (param != pfile->spec_nodes.n__VA_ARGS__) {
        std::memcpy(buffer, NODE_NAME(param), NODE_LEN(param));
        buffer += NODE_LEN(param);
      }
      // No space after the comma: the debugging formats forbid one.
      if (i + 1 < macro->paramc) {
        *buffer++ = ',';
      } else if (macro->variadic) {
        *buffer++ = '.';
        *buffer++ = '.';
        *buffer++ = '.';
      }
    }
    *buffer++ = ')';
  }
  // A space follows the name even before an empty body.
  *buffer++ = ' ';

  if (macro->traditional) {
    buffer = _cpp_copy_replacement_text(macro, buffer);
  } else {
    for (unsigned int i = 0; i < count; i++) {
      const cpp_token *token = &macro->exp.tokens[i];
      if (token->flags & PREV_WHITE)
        *buffer++ = ' ';
      if (token->flags & STRINGIFY_ARG)
        *buffer++ = '#';
      if (token->type == CPP_MACRO_ARG) {
        std::memcpy(buffer, NODE_NAME(token->val.macro_arg.spelling), NODE_LEN(token->val.macro_arg.spelling));
        buffer += NODE_LEN(token->val.macro_arg.spelling);
      } else {
        buffer = cpp_spell_token(pfile, token, buffer, true);
      }
      if (token->flags & PASTE_LEFT) {
        *buffer++ = ' ';
        *buffer++ = '#';
        *buffer++ = '#';
      }
    }
  }
  *buffer = '\0';
  return pfile->macro_buffer;
}

bool cpp_fun_like_macro_p(cpp_hashnode *node) {
  return node->type == NT_MACRO && (node->flags & (NODE_BUILTIN | NODE_MACRO_ARG)) == 0 &&
         node->value.macro->fun_like;
}
