// Preprocessing directives: the directive table and the dispatch of a line
// that starts with "#", conditional compilation, includes, line control and
// line markers, macro definition entry points, assertions, diagnostic
// directives, the pragma registry with the built-in pragmas, the _Pragma
// operator, the stack of input buffers, and the client's entry points for
// defining, undefining and asserting from outside.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "preproc/internal.hpp"
#include "preproc/rich_location.hpp"
#include "util/filenames.hpp"
#include "util/internal_check.hpp"
#include "util/xvasprintf.hpp"

// One open conditional of a buffer.
struct if_stack {
  if_stack *next;
  source_location line;          // the opening directive
  const cpp_hashnode *mi_cmacro;  // candidate guard macro
  bool skip_elses;                // a group was taken, or the whole conditional is skipped
  bool was_skipping;              // skipping state outside the conditional
  int type;                       // last directive of the conditional
};

// One registered pragma, or a namespace of pragmas.
struct pragma_entry {
  pragma_entry *next;
  const cpp_hashnode *pragma;
  bool is_nspace;
  bool is_internal;
  bool is_deferred;
  bool allow_expansion;
  union {
    pragma_cb handler;
    pragma_entry *space;
    unsigned int ident;
  } u;
};

// A macro saved by #pragma push_macro.
struct def_pragma_macro {
  def_pragma_macro *next;
  char *name;
  unsigned char *definition;  // definition text and a newline; none when not a macro
  source_location line;
  unsigned int syshdr : 1;
  unsigned int used : 1;
  unsigned int is_undef : 1;
  // A built-in macro has no text: its kind and warn flag are kept instead.
  unsigned int is_builtin : 1;
  unsigned int builtin_warn : 1;
  cpp_builtin_type builtin;
};

// A file name given by #line or a line marker: the line table refers to it
// for the rest of the run, so the reader keeps it until it is destroyed.
struct line_name {
  line_name *next;
  unsigned char *text;
};

namespace {

// Origins of the directives.
constexpr unsigned char KANDR = 0;
constexpr unsigned char STDC89 = 1;
constexpr unsigned char EXTENSION = 2;

// Directive flags.
constexpr unsigned char COND = 1 << 0;        // handled in skipped groups
constexpr unsigned char IF_COND = 1 << 1;     // keeps guard detection alive
constexpr unsigned char INCL = 1 << 2;        // header names, padding kept
constexpr unsigned char IN_I = 1 << 3;        // recognised indented in preprocessed input
constexpr unsigned char EXPAND = 1 << 4;      // expands macros in traditional mode
constexpr unsigned char DEPRECATED = 1 << 5;  // deprecated

}  // namespace

typedef void (*directive_handler)(cpp_reader *);

struct directive {
  directive_handler handler;
  const unsigned char *name;
  unsigned short length;
  unsigned char origin;
  unsigned char flags;
};

static void do_define(cpp_reader *);
static void do_include(cpp_reader *);
static void do_endif(cpp_reader *);
static void do_ifdef(cpp_reader *);
static void do_if(cpp_reader *);
static void do_else(cpp_reader *);
static void do_ifndef(cpp_reader *);
static void do_undef(cpp_reader *);
static void do_line(cpp_reader *);
static void do_elif(cpp_reader *);
static void do_error(cpp_reader *);
static void do_pragma(cpp_reader *);
static void do_warning(cpp_reader *);
static void do_include_next(cpp_reader *);
static void do_ident(cpp_reader *);
static void do_import(cpp_reader *);
static void do_assert(cpp_reader *);
static void do_unassert(cpp_reader *);
static void do_linemarker(cpp_reader *);

#define D(name, origin, flags, handler) {handler, (const unsigned char *)name, sizeof name - 1, origin, flags}
static const directive dtable[N_DIRECTIVES] = {
    D("define", KANDR, IN_I, do_define),
    D("include", KANDR, INCL | EXPAND, do_include),
    D("endif", KANDR, COND, do_endif),
    D("ifdef", KANDR, COND | IF_COND, do_ifdef),
    D("if", KANDR, COND | IF_COND | EXPAND, do_if),
    D("else", KANDR, COND, do_else),
    D("ifndef", KANDR, COND | IF_COND, do_ifndef),
    D("undef", KANDR, IN_I, do_undef),
    D("line", KANDR, EXPAND, do_line),
    D("elif", STDC89, COND | EXPAND, do_elif),
    D("error", STDC89, 0, do_error),
    D("pragma", STDC89, IN_I, do_pragma),
    D("warning", EXTENSION, 0, do_warning),
    D("include_next", EXTENSION, INCL | EXPAND, do_include_next),
    D("ident", EXTENSION, IN_I, do_ident),
    D("import", EXTENSION, INCL | EXPAND, do_import),
    D("assert", EXTENSION, DEPRECATED, do_assert),
    D("unassert", EXTENSION, DEPRECATED, do_unassert),
    D("sccs", EXTENSION, IN_I, do_ident),
};
static const directive linemarker_dir = D("#", KANDR, IN_I, do_linemarker);
#undef D

const char *const directive_names[] = {"define", "include", "endif", "ifdef", "if", "else", "ifndef",
                                       "undef", "line", "elif", "error", "pragma", "warning",
                                       "include_next", "ident", "import", "assert", "unassert", "sccs",
                                       nullptr};

// ---------------------------------------------------------------------------
// Lines and their ends.

static bool seen_eol(cpp_reader *pfile) { return pfile->cur_token[-1].type == CPP_EOF; }

static bool in_primary_file(cpp_reader *pfile) { return pfile->line_table->depth == 1; }

// Leaves every macro context and reads the rest of the directive's line.
static void skip_rest_of_line(cpp_reader *pfile) {
  while (pfile->context->prev)
    _cpp_pop_context(pfile);
  if (!seen_eol(pfile))
    while (_cpp_lex_token(pfile)->type != CPP_EOF)
      ;
}

static void check_eol_1(cpp_reader *pfile, bool expand, int reason) {
  if (!seen_eol(pfile) && (expand ? cpp_get_token(pfile) : _cpp_lex_token(pfile))->type != CPP_EOF)
    cpp_pedwarning(pfile, reason, "extra tokens at end of #%s directive", pfile->directive->name);
}

static void check_eol(cpp_reader *pfile, bool expand) { check_eol_1(pfile, expand, CPP_W_NONE); }

static void check_eol_endif_labels(cpp_reader *pfile) { check_eol_1(pfile, false, CPP_W_ENDIF_LABELS); }

// The comment tokens left on an include line, for the include callback;
// other tokens are extra. The list ends with a null entry.
static const cpp_token **check_eol_return_comments(cpp_reader *pfile) {
  std::size_t c = 0, capacity = 8;
  const cpp_token **buf = (const cpp_token **)xmalloc(capacity * sizeof(cpp_token *));
  if (!seen_eol(pfile)) {
    for (;;) {
      const cpp_token *tok = _cpp_lex_token(pfile);
      if (tok->type == CPP_EOF)
        break;
      if (tok->type != CPP_COMMENT) {
        cpp_error(pfile, CPP_DL_PEDWARN, "extra tokens at end of #%s directive", pfile->directive->name);
      } else {
        if (c + 1 >= capacity) {
          capacity *= 2;
          buf = (const cpp_token **)xrealloc(buf, capacity * sizeof(cpp_token *));
        }
        buf[c++] = tok;
      }
    }
  }
  buf[c] = nullptr;
  return buf;
}

static void start_directive(cpp_reader *pfile) {
  pfile->state.in_directive = 1;
  pfile->state.save_comments = 0;
  pfile->directive_result.type = CPP_PADDING;
  pfile->directive_line = pfile->line_table->highest_line;
}

static void end_directive(cpp_reader *pfile, int skip_line) {
  if (CPP_OPTION(pfile, traditional)) {
    if (!pfile->state.in_deferred_pragma)
      pfile->state.prevent_expansion--;
    if (pfile->directive != &dtable[T_DEFINE])
      _cpp_remove_overlay(pfile);
  } else if (pfile->state.in_deferred_pragma) {
    // The client reads the rest of the line.
  } else if (skip_line) {
    skip_rest_of_line(pfile);
    // The token run starts again, unless tokens must be kept or tokens
    // read ahead (across the line) are still to come.
    if (!pfile->keep_tokens && !pfile->lookaheads) {
      pfile->cur_run = &pfile->base_run;
      pfile->cur_token = pfile->base_run.base;
    }
  }

  pfile->state.save_comments = !CPP_OPTION(pfile, discard_comments);
  pfile->state.in_directive = 0;
  pfile->state.in_expression = 0;
  pfile->state.angled_headers = 0;
  pfile->directive = nullptr;
}

// Traditional mode: the line is scanned out (macros expanded only for the
// directives that ask for it) and read back through an overlay.
static void prepare_directive_trad(cpp_reader *pfile) {
  if (pfile->directive != &dtable[T_DEFINE]) {
    bool no_expand = pfile->directive && !(pfile->directive->flags & EXPAND);
    bool was_skipping = pfile->state.skipping;

    pfile->state.in_expression = pfile->directive == &dtable[T_IF] || pfile->directive == &dtable[T_ELIF];
    if (pfile->state.in_expression)
      pfile->state.skipping = false;

    if (no_expand)
      pfile->state.prevent_expansion++;
    _cpp_scan_out_logical_line(pfile, nullptr, false);
    if (no_expand)
      pfile->state.prevent_expansion--;

    pfile->state.skipping = was_skipping;
    _cpp_overlay_buffer(pfile, pfile->out.base, (std::size_t)(pfile->out.cur - pfile->out.base));
  }
  pfile->state.prevent_expansion++;
}

static void directive_diagnostics(cpp_reader *pfile, const directive *dir, bool indented) {
  if (!pfile->state.skipping) {
    bool objc_import = dir == &dtable[T_IMPORT] && CPP_OPTION(pfile, objc);
    if (dir->origin == EXTENSION && !objc_import && CPP_PEDANTIC(pfile))
      cpp_error(pfile, CPP_DL_PEDWARN, "#%s is a RUZ extension", dir->name);
    else if (((dir->flags & DEPRECATED) != 0 || (dir == &dtable[T_IMPORT] && !CPP_OPTION(pfile, objc))) &&
             CPP_OPTION(pfile, cpp_warn_deprecated))
      cpp_warning(pfile, CPP_W_DEPRECATED, "#%s is a deprecated RUZ extension", dir->name);
  }

  // A traditional compiler ignores a directive unless its "#" is in column
  // 1, and knows no #elif.
  if (CPP_WTRADITIONAL(pfile)) {
    if (dir == &dtable[T_ELIF])
      cpp_warning(pfile, CPP_W_TRADITIONAL, "suggest not using #elif in traditional C");
    else if (indented && dir->origin == KANDR)
      cpp_warning(pfile, CPP_W_TRADITIONAL, "traditional C ignores #%s with the # indented", dir->name);
    else if (!indented && dir->origin != KANDR)
      cpp_warning(pfile, CPP_W_TRADITIONAL, "suggest hiding #%s from traditional C with an indented #",
                  dir->name);
  }
}

int _cpp_handle_directive(cpp_reader *pfile, bool indented) {
  const directive *dir = nullptr;
  bool was_parsing_args = pfile->state.parsing_args != 0;
  bool was_discarding_output = pfile->state.discarding_output != 0;
  int skip = 1;

  if (was_discarding_output)
    pfile->state.prevent_expansion = 0;

  if (was_parsing_args) {
    if (CPP_OPTION(pfile, cpp_pedantic))
      cpp_error(pfile, CPP_DL_PEDWARN, "embedding a directive within macro arguments is not portable");
    pfile->state.parsing_args = 0;
    pfile->state.prevent_expansion = 0;
  }
  start_directive(pfile);
  const cpp_token *dname = _cpp_lex_token(pfile);

  if (dname->type == CPP_NAME) {
    if (dname->val.node.node->is_directive)
      dir = &dtable[dname->val.node.node->directive_index];
  } else if (dname->type == CPP_NUMBER && CPP_OPTION(pfile, lang) != CLK_ASM) {
    dir = &linemarker_dir;
    if (CPP_PEDANTIC(pfile) && !CPP_OPTION(pfile, preprocessed) && !pfile->state.skipping)
      cpp_error(pfile, CPP_DL_PEDWARN, "style of line directive is a RUZ extension");
  }

  if (dir) {
    if (!(dir->flags & IF_COND))
      pfile->mi_valid = false;

    // In preprocessed input a directive counts only when its "#" starts
    // the line: the output writer puts a blank before any "#" that a macro
    // produced at the start of a line.
    if (CPP_OPTION(pfile, preprocessed) && !CPP_OPTION(pfile, directives_only) &&
        (indented || !(dir->flags & IN_I))) {
      skip = 0;
      dir = nullptr;
    } else {
      pfile->state.angled_headers = (dir->flags & INCL) != 0;
      pfile->state.directive_wants_padding = (dir->flags & INCL) != 0;
      if (!CPP_OPTION(pfile, preprocessed))
        directive_diagnostics(pfile, dir, indented);
      if (pfile->state.skipping && !(dir->flags & COND))
        dir = nullptr;
    }
  } else if (dname->type == CPP_EOF) {
    // The null directive.
  } else {
    // "#" may start an assembler pseudo-op, and a skipped group may hold
    // anything.
    if (CPP_OPTION(pfile, lang) == CLK_ASM) {
      skip = 0;
    } else if (!pfile->state.skipping) {
      const char *unrecognized = (const char *)cpp_token_as_text(pfile, dname);
      const char *hint = nullptr;
      if (pfile->cb.get_suggestion)
        hint = pfile->cb.get_suggestion(pfile, unrecognized, directive_names);
      if (hint) {
        rich_location richloc(pfile->line_table, dname->src_loc);
        source_range misspelled = get_range_from_loc(pfile->line_table, dname->src_loc);
        richloc.add_fixit_replace(misspelled, hint);
        cpp_error_at_richloc(pfile, CPP_DL_ERROR, &richloc,
                             "invalid preprocessing directive #%s; did you mean #%s?", unrecognized, hint);
      } else {
        cpp_error(pfile, CPP_DL_ERROR, "invalid preprocessing directive #%s", unrecognized);
      }
    }
  }

  pfile->directive = dir;
  if (CPP_OPTION(pfile, traditional))
    prepare_directive_trad(pfile);

  if (dir)
    pfile->directive->handler(pfile);
  else if (skip == 0)
    _cpp_backup_tokens(pfile, 1);

  end_directive(pfile, skip);
  if (was_parsing_args && !pfile->state.in_deferred_pragma) {
    pfile->state.parsing_args = 2;
    pfile->state.prevent_expansion = 1;
  }
  if (was_discarding_output)
    pfile->state.prevent_expansion = 1;
  return skip;
}

// Runs one directive over a text of our own (definitions from outside).
static void run_directive(cpp_reader *pfile, int dir_no, const char *buf, std::size_t count) {
  cpp_push_buffer(pfile, (const unsigned char *)buf, count, true);
  start_directive(pfile);
  // Cleaning the line first keeps a leading "#" from being taken for a
  // directive.
  _cpp_clean_line(pfile);
  pfile->directive = &dtable[dir_no];
  if (CPP_OPTION(pfile, traditional))
    prepare_directive_trad(pfile);
  pfile->directive->handler(pfile);
  end_directive(pfile, 1);
  _cpp_pop_buffer(pfile);
}

// ---------------------------------------------------------------------------
// #define and #undef.

static cpp_hashnode *lex_macro_node(cpp_reader *pfile, bool is_def_or_undef) {
  const cpp_token *token = _cpp_lex_token(pfile);

  if (token->type == CPP_NAME) {
    cpp_hashnode *node = token->val.node.node;
    if (is_def_or_undef && node == pfile->spec_nodes.n_defined)
      cpp_error(pfile, CPP_DL_ERROR, "\"defined\" cannot be used as a macro name");
    else if (is_def_or_undef &&
             (node == pfile->spec_nodes.n__has_include__ || node == pfile->spec_nodes.n__has_include_next__))
      cpp_error(pfile, CPP_DL_ERROR, "\"__has_include__\" cannot be used as a macro name");
    else if (!(node->flags & NODE_POISONED))
      return node;
  } else if (token->flags & NAMED_OP) {
    cpp_error(pfile, CPP_DL_ERROR, "\"%s\" cannot be used as a macro name as it is an operator in C++",
              NODE_NAME(token->val.node.node));
  } else if (token->type == CPP_EOF) {
    cpp_error(pfile, CPP_DL_ERROR, "no macro name given in #%s directive", pfile->directive->name);
  } else {
    cpp_error(pfile, CPP_DL_ERROR, "macro names must be identifiers");
  }
  return nullptr;
}

static void do_define(cpp_reader *pfile) {
  cpp_hashnode *node = lex_macro_node(pfile, true);
  if (!node)
    return;
  pfile->state.save_comments = !CPP_OPTION(pfile, discard_comments_in_macro_exp);
  if (pfile->cb.before_define)
    pfile->cb.before_define(pfile);
  if (_cpp_create_definition(pfile, node) && pfile->cb.define)
    pfile->cb.define(pfile, pfile->directive_line, node);
  node->flags &= ~NODE_USED;
}

static void do_undef(cpp_reader *pfile) {
  cpp_hashnode *node = lex_macro_node(pfile, true);
  if (node) {
    if (pfile->cb.before_define)
      pfile->cb.before_define(pfile);
    if (pfile->cb.undef)
      pfile->cb.undef(pfile, pfile->directive_line, node);

    // Undefining a name that is not a macro does nothing.
    if (node->type == NT_MACRO) {
      if (node->flags & NODE_WARN)
        cpp_error(pfile, CPP_DL_WARNING, "undefining \"%s\"", NODE_NAME(node));
      else if ((node->flags & NODE_BUILTIN) && CPP_OPTION(pfile, warn_builtin_macro_redefined))
        cpp_warning_with_line(pfile, CPP_W_BUILTIN_MACRO_REDEFINED, pfile->directive_line, 0,
                              "undefining \"%s\"", NODE_NAME(node));
      if (CPP_OPTION(pfile, warn_unused_macros))
        _cpp_warn_if_unused_macro(pfile, node, nullptr);
      _cpp_free_definition(node);
    }
  }
  check_eol(pfile, false);
}

static int undefine_macros(cpp_reader *, cpp_hashnode *h, void *) {
  h->type = NT_VOID;
  h->flags &= ~(NODE_POISONED | NODE_BUILTIN | NODE_DISABLED | NODE_USED);
  return 1;
}

void cpp_undef_all(cpp_reader *pfile) { cpp_forall_identifiers(pfile, undefine_macros, nullptr); }

bool _cpp_directive_is_define(cpp_reader *pfile) { return pfile->directive == &dtable[T_DEFINE]; }

unsigned int _cpp_directive_flags(cpp_reader *pfile) { return pfile->directive ? pfile->directive->flags : 0; }

// ---------------------------------------------------------------------------
// Includes.

static const cpp_token *get_token_no_padding(cpp_reader *pfile) {
  for (;;) {
    const cpp_token *result = cpp_get_token(pfile);
    if (result->type != CPP_PADDING)
      return result;
  }
}

// A header name written as tokens between "<" and ">": each token spelled,
// with one blank before tokens that had white space before them.
static char *glue_header_name(cpp_reader *pfile) {
  std::size_t total_len = 0, capacity = 1024;
  // Tokens lexed later could overwrite the string pool, so the name is
  // gathered in a buffer of its own.
  char *buffer = (char *)xmalloc(capacity);
  for (;;) {
    const cpp_token *token = get_token_no_padding(pfile);
    if (token->type == CPP_GREATER)
      break;
    if (token->type == CPP_EOF) {
      cpp_error(pfile, CPP_DL_ERROR, "missing terminating > character");
      break;
    }
    std::size_t len = cpp_token_len(token) + 2;  // a blank before, the terminator after
    if (total_len + len > capacity) {
      capacity = (capacity + len) * 2;
      buffer = (char *)xrealloc(buffer, capacity);
    }
    if (token->flags & PREV_WHITE)
      buffer[total_len++] = ' ';
    total_len = (std::size_t)((char *)cpp_spell_token(pfile, token, (unsigned char *)&buffer[total_len], true) -
                              buffer);
  }
  buffer[total_len] = '\0';
  return buffer;
}

char *_cpp_bracket_include(cpp_reader *pfile) { return glue_header_name(pfile); }

// The file name of an include directive or of #pragma dependency, or none
// after an error. The comments after the name are gathered into *buf when
// buf is given.
static char *parse_include(cpp_reader *pfile, int *pangle_brackets, const cpp_token ***buf,
                           source_location *location) {
  char *fname;
  const cpp_token *header = get_token_no_padding(pfile);
  *location = header->src_loc;
  if ((header->type == CPP_STRING && header->val.str.text[0] != 'R') || header->type == CPP_HEADER_NAME) {
    std::size_t len = header->val.str.len - 2;
    fname = (char *)xmalloc(len + 1);
    std::memcpy(fname, header->val.str.text + 1, len);
    fname[len] = '\0';
    *pangle_brackets = header->type == CPP_HEADER_NAME;
  } else if (header->type == CPP_LESS) {
    fname = glue_header_name(pfile);
    *pangle_brackets = 1;
  } else {
    const unsigned char *dir;
    if (pfile->directive == &dtable[T_PRAGMA])
      dir = (const unsigned char *)"pragma dependency";
    else
      dir = pfile->directive->name;
    cpp_error(pfile, CPP_DL_ERROR, "#%s expects \"FILENAME\" or <FILENAME>", dir);
    return nullptr;
  }

  if (pfile->directive == &dtable[T_PRAGMA]) {
    // #pragma dependency allows more tokens after the name.
  } else if (buf == nullptr || CPP_OPTION(pfile, discard_comments)) {
    check_eol(pfile, true);
  } else {
    *buf = check_eol_return_comments(pfile);
  }
  return fname;
}

static void do_include_common(cpp_reader *pfile, include_type type) {
  const cpp_token **buf = nullptr;
  int angle_brackets;
  source_location location;

  // Comments after the name go to the include callback when kept.
  pfile->state.save_comments = !CPP_OPTION(pfile, discard_comments);

  char *fname = parse_include(pfile, &angle_brackets, pfile->cb.include ? &buf : nullptr, &location);
  if (!fname) {
    std::free(buf);
    return;
  }

  if (!*fname) {
    cpp_error_with_line(pfile, CPP_DL_ERROR, location, 0, "empty filename in #%s", pfile->directive->name);
  } else if (pfile->line_table->depth >= CPP_STACK_MAX) {
    cpp_error(pfile, CPP_DL_ERROR, "#include nested too deeply");
  } else {
    // Leave any macro context first.
    skip_rest_of_line(pfile);
    if (pfile->cb.include)
      pfile->cb.include(pfile, pfile->directive_line, pfile->directive->name, fname, angle_brackets, buf);
    _cpp_stack_include(pfile, fname, angle_brackets, type, location);
  }
  std::free(fname);
  std::free(buf);
}

static void do_include(cpp_reader *pfile) { do_include_common(pfile, IT_INCLUDE); }

static void do_import(cpp_reader *pfile) { do_include_common(pfile, IT_IMPORT); }

static void do_include_next(cpp_reader *pfile) {
  include_type type = IT_INCLUDE_NEXT;
  // In the main file there is no directory to continue from.
  if (in_primary_file(pfile)) {
    cpp_error(pfile, CPP_DL_WARNING, "#include_next in primary source file");
    type = IT_INCLUDE;
  }
  do_include_common(pfile, type);
}

// ---------------------------------------------------------------------------
// #line and line markers.

// Keeps a file name for the lifetime of the reader.
static const char *keep_line_name(cpp_reader *pfile, unsigned char *text) {
  line_name *n = (line_name *)xmalloc(sizeof(line_name));
  n->text = text;
  n->next = pfile->line_names;
  pfile->line_names = n;
  return (const char *)text;
}

// The file name of a string token, interpreted without translation; the
// fallback when it cannot be interpreted.
static const char *line_file_name(cpp_reader *pfile, const cpp_token *token, const char *fallback) {
  cpp_string s = {0, nullptr};
  if (cpp_interpret_string_notranslate(pfile, &token->val.str, 1, &s, CPP_STRING))
    return keep_line_name(pfile, (unsigned char *)s.text);
  return fallback;
}

// A flag of a line marker: a one-digit number 1 to 4 greater than the last
// one, 2 only first and 4 only after 3; 0 otherwise.
static unsigned int read_flag(cpp_reader *pfile, unsigned int last) {
  const cpp_token *token = _cpp_lex_token(pfile);
  if (token->type == CPP_NUMBER && token->val.str.len == 1) {
    unsigned int flag = (unsigned int)(token->val.str.text[0] - '0');
    if (flag > last && flag <= 4 && (flag != 4 || last == 3) && (flag != 2 || last == 0))
      return flag;
  }
  if (token->type != CPP_EOF)
    cpp_error(pfile, CPP_DL_ERROR, "invalid flag \"%s\" in line directive", cpp_token_as_text(pfile, token));
  return 0;
}

// The digits of a line number; true when the text is not all digits.
// *wrapped is set when the value does not fit 32 bits (it is then taken
// modulo 2^32).
static bool strtolinenum(const unsigned char *str, std::size_t len, linenum_type *nump, bool *wrapped) {
  linenum_type reg = 0;
  *wrapped = false;
  if (len == 0)
    return true;
  while (len--) {
    unsigned char c = *str++;
    if (c < '0' || c > '9')
      return true;
    linenum_type d = (linenum_type)(c - '0');
    if (reg > (0xFFFFFFFFu - d) / 10)
      *wrapped = true;
    reg = reg * 10 + d;
  }
  *nump = reg;
  return false;
}

static void do_line(cpp_reader *pfile) {
  line_maps *line_table = pfile->line_table;
  // Noted now: reading tokens may grow the map array.
  const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(line_table);
  unsigned char map_sysp = map->sysp;
  const char *new_file = ORDINARY_MAP_FILE_NAME(map);
  linenum_type new_lineno = 0;
  linenum_type cap = CPP_OPTION(pfile, c99) ? 2147483647 : 32767;
  bool wrapped;

  const cpp_token *token = cpp_get_token(pfile);
  if (token->type != CPP_NUMBER || strtolinenum(token->val.str.text, token->val.str.len, &new_lineno, &wrapped)) {
    if (token->type == CPP_EOF)
      cpp_error(pfile, CPP_DL_ERROR, "unexpected end of file after #line");
    else
      cpp_error(pfile, CPP_DL_ERROR, "\"%s\" after #line is not a positive integer",
                cpp_token_as_text(pfile, token));
    return;
  }

  if (CPP_PEDANTIC(pfile) && (new_lineno == 0 || new_lineno > cap || wrapped))
    cpp_error(pfile, CPP_DL_PEDWARN, "line number out of range");
  else if (wrapped)
    cpp_error(pfile, CPP_DL_WARNING, "line number out of range");

  token = cpp_get_token(pfile);
  if (token->type == CPP_STRING) {
    new_file = line_file_name(pfile, token, new_file);
    check_eol(pfile, true);
  } else if (token->type != CPP_EOF) {
    cpp_error(pfile, CPP_DL_ERROR, "\"%s\" is not a valid filename", cpp_token_as_text(pfile, token));
    return;
  }

  skip_rest_of_line(pfile);
  _cpp_do_file_change(pfile, LC_RENAME_VERBATIM, new_file, new_lineno, map_sysp);
  line_table->seen_line_directive = true;
}

static void do_linemarker(cpp_reader *pfile) {
  line_maps *line_table = pfile->line_table;
  const line_map_ordinary *map = LINEMAPS_LAST_ORDINARY_MAP(line_table);
  const char *new_file = ORDINARY_MAP_FILE_NAME(map);
  linenum_type new_lineno = 0;
  unsigned int new_sysp = map->sysp;
  lc_reason reason = LC_RENAME_VERBATIM;
  bool wrapped;

  // The number is read again, this time with macro expansion.
  _cpp_backup_tokens(pfile, 1);
  const cpp_token *token = cpp_get_token(pfile);
  if (token->type != CPP_NUMBER || strtolinenum(token->val.str.text, token->val.str.len, &new_lineno, &wrapped)) {
    cpp_error(pfile, CPP_DL_ERROR, "\"%s\" after # is not a positive integer", cpp_token_as_text(pfile, token));
    return;
  }

  token = cpp_get_token(pfile);
  if (token->type == CPP_STRING) {
    new_file = line_file_name(pfile, token, new_file);
    new_sysp = 0;
    unsigned int flag = read_flag(pfile, 0);
    if (flag == 1) {
      reason = LC_ENTER;
      // Recorded for cpp_included.
      _cpp_fake_include(pfile, new_file);
      flag = read_flag(pfile, flag);
    } else if (flag == 2) {
      reason = LC_LEAVE;
      flag = read_flag(pfile, flag);
    }
    if (flag == 3) {
      new_sysp = 1;
      flag = read_flag(pfile, flag);
      if (flag == 4)
        new_sysp = 2;
    }
    pfile->buffer->sysp = (unsigned char)new_sysp;
    check_eol(pfile, false);
  } else if (token->type != CPP_EOF) {
    cpp_error(pfile, CPP_DL_ERROR, "\"%s\" is not a valid filename", cpp_token_as_text(pfile, token));
    return;
  }

  skip_rest_of_line(pfile);

  if (reason == LC_LEAVE) {
    map = LINEMAPS_LAST_ORDINARY_MAP(line_table);
    const line_map_ordinary *from = INCLUDED_FROM(line_table, map);
    if (MAIN_FILE_P(map) || (from && filename_cmp(ORDINARY_MAP_FILE_NAME(from), new_file) != 0)) {
      cpp_warning(pfile, CPP_W_NONE, "file \"%s\" linemarker ignored due to incorrect nesting", new_file);
      return;
    }
  }

  // The new map starts where the line after the marker would have.
  line_table->highest_location--;
  _cpp_do_file_change(pfile, reason, new_file, new_lineno, new_sysp);
  line_table->seen_line_directive = true;
}

void _cpp_do_file_change(cpp_reader *pfile, lc_reason reason, const char *to_file, linenum_type file_line,
                         unsigned int sysp) {
  const line_map *map = linemap_add(pfile->line_table, reason, sysp, to_file, file_line);
  const line_map_ordinary *ord = static_cast<const line_map_ordinary *>(map);
  if (ord)
    linemap_line_start(pfile->line_table, ORDINARY_MAP_STARTING_LINE_NUMBER(ord), 127);
  if (pfile->cb.file_change)
    pfile->cb.file_change(pfile, ord);
}

// ---------------------------------------------------------------------------
// #error, #warning, #ident.

static void do_diagnostic(cpp_reader *pfile, int code, int reason, bool print_dir) {
  source_location src_loc = pfile->cur_token[-1].src_loc;
  const unsigned char *dir_name = print_dir ? pfile->directive->name : nullptr;
  pfile->state.prevent_expansion++;
  unsigned char *line = cpp_output_line_to_string(pfile, dir_name);
  pfile->state.prevent_expansion--;

  if (code == CPP_DL_WARNING_SYSHDR && reason)
    cpp_warning_with_line_syshdr(pfile, reason, src_loc, 0, "%s", line);
  else if (code == CPP_DL_WARNING && reason)
    cpp_warning_with_line(pfile, reason, src_loc, 0, "%s", line);
  else
    cpp_error_with_line(pfile, code, src_loc, 0, "%s", line);
  std::free(line);
}

static void do_error(cpp_reader *pfile) { do_diagnostic(pfile, CPP_DL_ERROR, CPP_W_NONE, true); }

// Shown in system headers too.
static void do_warning(cpp_reader *pfile) {
  do_diagnostic(pfile, CPP_DL_WARNING_SYSHDR, CPP_W_WARNING_DIRECTIVE, true);
}

static void do_ident(cpp_reader *pfile) {
  const cpp_token *str = cpp_get_token(pfile);
  if (str->type != CPP_STRING)
    cpp_error(pfile, CPP_DL_ERROR, "invalid #%s directive", pfile->directive->name);
  else if (pfile->cb.ident)
    pfile->cb.ident(pfile, pfile->directive_line, &str->val.str);
  check_eol(pfile, false);
}

// ---------------------------------------------------------------------------
// The pragma registry.

static pragma_entry *lookup_pragma_entry(pragma_entry *chain, const cpp_hashnode *pragma) {
  while (chain && chain->pragma != pragma)
    chain = chain->next;
  return chain;
}

static pragma_entry *new_pragma_entry(pragma_entry **chain) {
  pragma_entry *entry = (pragma_entry *)xcalloc(1, sizeof(pragma_entry));
  entry->next = *chain;
  *chain = entry;
  return entry;
}

// A new entry for the name (in the namespace, when given), or none after
// an internal error.
static pragma_entry *register_pragma_1(cpp_reader *pfile, const char *space, const char *name,
                                       bool allow_name_expansion) {
  pragma_entry **chain = &pfile->pragmas;
  pragma_entry *entry;
  const cpp_hashnode *node;

  if (space) {
    node = cpp_lookup(pfile, (const unsigned char *)space, (unsigned int)std::strlen(space));
    entry = lookup_pragma_entry(*chain, node);
    if (!entry) {
      entry = new_pragma_entry(chain);
      entry->pragma = node;
      entry->is_nspace = true;
      entry->allow_expansion = allow_name_expansion;
    } else if (!entry->is_nspace) {
      cpp_error(pfile, CPP_DL_ICE, "registering \"%s\" as both a pragma and a pragma namespace", NODE_NAME(node));
      return nullptr;
    } else if (entry->allow_expansion != allow_name_expansion) {
      cpp_error(pfile, CPP_DL_ICE, "registering pragmas in namespace \"%s\" with mismatched name expansion",
                space);
      return nullptr;
    }
    chain = &entry->u.space;
  } else if (allow_name_expansion) {
    cpp_error(pfile, CPP_DL_ICE, "registering pragma \"%s\" with name expansion and no namespace", name);
    return nullptr;
  }

  node = cpp_lookup(pfile, (const unsigned char *)name, (unsigned int)std::strlen(name));
  entry = lookup_pragma_entry(*chain, node);
  if (entry == nullptr) {
    entry = new_pragma_entry(chain);
    entry->pragma = node;
    return entry;
  }

  if (entry->is_nspace)
    cpp_error(pfile, CPP_DL_ICE, "registering \"%s\" as both a pragma and a pragma namespace", NODE_NAME(node));
  else if (space)
    cpp_error(pfile, CPP_DL_ICE, "#pragma %s %s is already registered", space, name);
  else
    cpp_error(pfile, CPP_DL_ICE, "#pragma %s is already registered", name);
  return nullptr;
}

static void register_pragma_internal(cpp_reader *pfile, const char *space, const char *name, pragma_cb handler) {
  pragma_entry *entry = register_pragma_1(pfile, space, name, false);
  if (entry) {
    entry->is_internal = true;
    entry->u.handler = handler;
  }
}

void cpp_register_pragma(cpp_reader *pfile, const char *space, const char *name, pragma_cb handler,
                         bool allow_expansion) {
  if (!handler) {
    cpp_error(pfile, CPP_DL_ICE, "registering pragma with NULL handler");
    return;
  }
  pragma_entry *entry = register_pragma_1(pfile, space, name, false);
  if (entry) {
    entry->allow_expansion = allow_expansion;
    entry->u.handler = handler;
  }
}

void cpp_register_deferred_pragma(cpp_reader *pfile, const char *space, const char *name, unsigned int ident,
                                  bool allow_expansion, bool allow_name_expansion) {
  pragma_entry *entry = register_pragma_1(pfile, space, name, allow_name_expansion);
  if (entry) {
    entry->is_deferred = true;
    entry->allow_expansion = allow_expansion;
    entry->u.ident = ident;
  }
}

static void free_pragma_list(pragma_entry *pe) {
  while (pe) {
    pragma_entry *next = pe->next;
    if (pe->is_nspace)
      free_pragma_list(pe->u.space);
    std::free(pe);
    pe = next;
  }
}

// Frees the registry and the file names of line directives.
void _cpp_free_pragmas(cpp_reader *pfile) {
  free_pragma_list(pfile->pragmas);
  pfile->pragmas = nullptr;
  for (line_name *n = pfile->line_names, *next; n; n = next) {
    next = n->next;
    std::free(n->text);
    std::free(n);
  }
  pfile->line_names = nullptr;
}

static unsigned int count_registered_pragmas(const pragma_entry *pe) {
  unsigned int ct = 0;
  for (; pe != nullptr; pe = pe->next) {
    if (pe->is_nspace)
      ct += count_registered_pragmas(pe->u.space);
    ct++;
  }
  return ct;
}

static char **save_registered_pragmas(const pragma_entry *pe, char **sd) {
  for (; pe != nullptr; pe = pe->next) {
    if (pe->is_nspace)
      sd = save_registered_pragmas(pe->u.space, sd);
    *sd++ = (char *)xmemdup(NODE_NAME(pe->pragma), NODE_LEN(pe->pragma), NODE_LEN(pe->pragma) + 1);
  }
  return sd;
}

char **_cpp_save_pragma_names(cpp_reader *pfile) {
  unsigned int ct = count_registered_pragmas(pfile->pragmas);
  char **result = (char **)xmalloc((ct ? ct : 1) * sizeof(char *));
  save_registered_pragmas(pfile->pragmas, result);
  return result;
}

static char **restore_registered_pragmas(cpp_reader *pfile, pragma_entry *pe, char **sd) {
  for (; pe != nullptr; pe = pe->next) {
    if (pe->is_nspace)
      sd = restore_registered_pragmas(pfile, pe->u.space, sd);
    pe->pragma = cpp_lookup(pfile, (const unsigned char *)*sd, (unsigned int)std::strlen(*sd));
    std::free(*sd);
    sd++;
  }
  return sd;
}

void _cpp_restore_pragma_names(cpp_reader *pfile, char **saved) {
  restore_registered_pragmas(pfile, pfile->pragmas, saved);
  std::free(saved);
}

// Pushes copies of tokens made here. The copies live as long as the
// reader: a token is handed out and kept by pointer after its context is
// gone (by the caller, as the token before the next one; in the arguments
// of a macro being collected, and in their expansion), so they never go
// back to the pool of buffers.
static void push_owned_tokens(cpp_reader *pfile, const cpp_token *toks, unsigned int count) {
  cpp_token *copy = _cpp_kept_tokens(pfile, count);
  std::memcpy(copy, toks, count * sizeof(cpp_token));
  _cpp_push_token_context(pfile, nullptr, copy, count);
}

static void do_pragma(cpp_reader *pfile) {
  const pragma_entry *p = nullptr;
  source_location pragma_token_virt_loc = 0;
  unsigned int count = 1;

  pfile->state.prevent_expansion++;

  const cpp_token *pragma_token = cpp_get_token_with_location(pfile, &pragma_token_virt_loc);
  const cpp_token *token = pragma_token;
  cpp_token ns_token = *token;
  if (token->type == CPP_NAME) {
    p = lookup_pragma_entry(pfile->pragmas, token->val.node.node);
    if (p && p->is_nspace) {
      bool allow_name_expansion = p->allow_expansion;
      if (allow_name_expansion)
        pfile->state.prevent_expansion--;
      token = cpp_get_token(pfile);
      if (token->type == CPP_NAME)
        p = lookup_pragma_entry(p->u.space, token->val.node.node);
      else
        p = nullptr;
      if (allow_name_expansion)
        pfile->state.prevent_expansion++;
      count = 2;
    }
  }

  if (p) {
    if (p->is_deferred) {
      pfile->directive_result.src_loc = pragma_token_virt_loc;
      pfile->directive_result.type = CPP_PRAGMA;
      pfile->directive_result.flags = pragma_token->flags;
      pfile->directive_result.val.pragma = p->u.ident;
      pfile->state.in_deferred_pragma = true;
      pfile->state.pragma_allow_expansion = p->allow_expansion;
      if (!p->allow_expansion)
        pfile->state.prevent_expansion++;
    } else {
      if (pfile->cb.line_change)
        pfile->cb.line_change(pfile, pragma_token, false);
      if (p->allow_expansion)
        pfile->state.prevent_expansion--;
      p->u.handler(pfile);
      if (p->allow_expansion)
        pfile->state.prevent_expansion++;
    }
  } else if (pfile->cb.def_pragma) {
    if (count == 1 || pfile->context->prev == nullptr) {
      _cpp_backup_tokens(pfile, count);
    } else {
      // The name came out of a macro expansion, where only one token can
      // be backed up: both are pushed again, not to be expanded.
      cpp_token toks[2] = {ns_token, *token};
      toks[0].flags |= NO_EXPAND;
      toks[1].flags |= NO_EXPAND;
      push_owned_tokens(pfile, toks, 2);
    }
    pfile->cb.def_pragma(pfile, pfile->directive_line);
  }

  pfile->state.prevent_expansion--;
}

static void do_pragma_once(cpp_reader *pfile) {
  if (in_primary_file(pfile))
    cpp_error(pfile, CPP_DL_WARNING, "#pragma once in main file");
  check_eol(pfile, false);
  if (pfile->buffer->file)
    _cpp_mark_file_once_only(pfile, pfile->buffer->file);
}

// The parenthesised string after a pragma name or _Pragma, or none.
static const cpp_token *get__Pragma_string(cpp_reader *pfile) {
  const cpp_token *paren = get_token_no_padding(pfile);
  if (paren->type == CPP_EOF)
    _cpp_backup_tokens(pfile, 1);
  if (paren->type != CPP_OPEN_PAREN)
    return nullptr;

  const cpp_token *string = get_token_no_padding(pfile);
  if (string->type == CPP_EOF)
    _cpp_backup_tokens(pfile, 1);
  if (string->type != CPP_STRING && string->type != CPP_WSTRING && string->type != CPP_STRING32 &&
      string->type != CPP_STRING16 && string->type != CPP_UTF8STRING)
    return nullptr;

  paren = get_token_no_padding(pfile);
  if (paren->type == CPP_EOF)
    _cpp_backup_tokens(pfile, 1);
  if (paren->type != CPP_CLOSE_PAREN)
    return nullptr;
  return string;
}

// The text of a string literal without its prefix and quotes, the
// backslash before a backslash or double quote dropped; heap-allocated with
// room for one more byte after *len.
static char *destringize(const cpp_string *in, std::size_t *len) {
  const unsigned char *src = in->text;
  const unsigned char *limit = in->text + in->len - 1;  // the closing quote
  while (src < limit && *src != '"')
    src++;
  if (src < limit)
    src++;
  char *result = (char *)xmalloc(in->len + 1);
  char *dest = result;
  while (src < limit) {
    // A backslash is always followed by another character inside the quotes.
    if (*src == '\\' && (src[1] == '\\' || src[1] == '"'))
      src++;
    *dest++ = (char)*src++;
  }
  *dest = '\0';
  *len = (std::size_t)(dest - result);
  return result;
}

// The macro name of #pragma push_macro / pop_macro, or none after the
// error; the rest of the line is consumed.
static char *pragma_macro_name(cpp_reader *pfile, const char *invalid) {
  const cpp_token *txt = get__Pragma_string(pfile);
  if (!txt) {
    source_location src_loc = pfile->cur_token[-1].src_loc;
    cpp_error_with_line(pfile, CPP_DL_ERROR, src_loc, 0, "%s", invalid);
    skip_rest_of_line(pfile);
    return nullptr;
  }
  std::size_t len;
  char *name = destringize(&txt->val.str, &len);
  check_eol(pfile, false);
  skip_rest_of_line(pfile);
  return name;
}

static void do_pragma_push_macro(cpp_reader *pfile) {
  char *macroname = pragma_macro_name(pfile, "invalid #pragma push_macro directive");
  if (!macroname)
    return;
  def_pragma_macro *c = (def_pragma_macro *)xcalloc(1, sizeof(def_pragma_macro));
  c->name = macroname;
  c->next = pfile->pushed_macros;
  cpp_hashnode *node = cpp_lookup(pfile, (const unsigned char *)macroname, (unsigned int)std::strlen(macroname));
  if (node->type != NT_MACRO) {
    c->is_undef = 1;
  } else if (node->flags & NODE_BUILTIN) {
    c->is_builtin = 1;
    c->builtin = node->value.builtin;
    c->builtin_warn = (node->flags & NODE_WARN) != 0;
  } else {
    const unsigned char *defn = cpp_macro_definition(pfile, node);
    if (!defn) {
      c->is_undef = 1;
    } else {
      std::size_t defnlen = ustrlen(defn);
      c->definition = (unsigned char *)xmalloc(defnlen + 2);
      std::memcpy(c->definition, defn, defnlen);
      c->definition[defnlen] = '\n';
      c->definition[defnlen + 1] = 0;
      c->line = node->value.macro->line;
      c->syshdr = node->value.macro->syshdr;
      c->used = node->value.macro->used;
    }
  }
  pfile->pushed_macros = c;
}

// Gives the name back the definition that the record saved.
static void cpp_pop_definition(cpp_reader *pfile, def_pragma_macro *c) {
  cpp_hashnode *node = cpp_lookup(pfile, (const unsigned char *)c->name, (unsigned int)std::strlen(c->name));

  if (pfile->cb.before_define)
    pfile->cb.before_define(pfile);
  if (node->type == NT_MACRO) {
    if (pfile->cb.undef)
      pfile->cb.undef(pfile, pfile->directive_line, node);
    if (CPP_OPTION(pfile, warn_unused_macros))
      _cpp_warn_if_unused_macro(pfile, node, nullptr);
  }
  if (node->type != NT_VOID)
    _cpp_free_definition(node);

  if (c->is_undef)
    return;
  if (c->is_builtin) {
    node->type = NT_MACRO;
    node->flags |= NODE_BUILTIN;
    if (c->builtin_warn)
      node->flags |= NODE_WARN;
    node->value.builtin = c->builtin;
    return;
  }

  std::size_t namelen = std::strcspn((const char *)c->definition, "( \n");
  cpp_hashnode *h = cpp_lookup(pfile, c->definition, (unsigned int)namelen);
  const unsigned char *dn = c->definition + namelen;
  h->type = NT_VOID;
  h->flags &= ~(NODE_POISONED | NODE_BUILTIN | NODE_DISABLED | NODE_USED);
  cpp_buffer *nbuf = cpp_push_buffer(pfile, dn, std::strchr((const char *)dn, '\n') - (const char *)dn, true);
  _cpp_clean_line(pfile);
  nbuf->sysp = 1;
  bool ok = _cpp_create_definition(pfile, h);
  _cpp_pop_buffer(pfile);
  if (!ok || h->type != NT_MACRO) {
    cpp_error(pfile, CPP_DL_ICE, "invalid saved definition of \"%s\" in #pragma pop_macro", c->name);
    return;
  }
  h->value.macro->line = c->line;
  h->value.macro->syshdr = c->syshdr;
  h->value.macro->used = c->used;
}

static void do_pragma_pop_macro(cpp_reader *pfile) {
  char *macroname = pragma_macro_name(pfile, "invalid #pragma pop_macro directive");
  if (!macroname)
    return;
  for (def_pragma_macro *l = nullptr, *c = pfile->pushed_macros; c != nullptr; l = c, c = c->next) {
    if (std::strcmp(c->name, macroname) == 0) {
      if (!l)
        pfile->pushed_macros = c->next;
      else
        l->next = c->next;
      cpp_pop_definition(pfile, c);
      std::free(c->definition);
      std::free(c->name);
      std::free(c);
      break;
    }
  }
  std::free(macroname);
}

void _cpp_free_pushed_macros(cpp_reader *pfile) {
  for (def_pragma_macro *c = pfile->pushed_macros, *next; c; c = next) {
    next = c->next;
    std::free(c->definition);
    std::free(c->name);
    std::free(c);
  }
  pfile->pushed_macros = nullptr;
}

static void do_pragma_poison(cpp_reader *pfile) {
  pfile->state.poisoned_ok = 1;
  for (;;) {
    const cpp_token *tok = _cpp_lex_token(pfile);
    if (tok->type == CPP_EOF)
      break;
    if (tok->type != CPP_NAME) {
      cpp_error(pfile, CPP_DL_ERROR, "invalid #pragma RUZ poison directive");
      break;
    }
    cpp_hashnode *hp = tok->val.node.node;
    if (hp->flags & NODE_POISONED)
      continue;
    if (hp->type == NT_MACRO)
      cpp_error(pfile, CPP_DL_WARNING, "poisoning existing macro \"%s\"", NODE_NAME(hp));
    if (hp->type != NT_ASSERTION)
      _cpp_free_definition(hp);
    hp->flags |= NODE_POISONED | NODE_DIAGNOSTIC;
  }
  pfile->state.poisoned_ok = 0;
}

static void do_pragma_system_header(cpp_reader *pfile) {
  if (in_primary_file(pfile)) {
    cpp_error(pfile, CPP_DL_WARNING, "#pragma system_header ignored outside include file");
  } else {
    check_eol(pfile, false);
    skip_rest_of_line(pfile);
    cpp_make_system_header(pfile, 1, 0);
  }
}

static void do_pragma_dependency(cpp_reader *pfile) {
  int angle_brackets;
  source_location location;
  char *fname = parse_include(pfile, &angle_brackets, nullptr, &location);
  if (!fname)
    return;
  int ordering = _cpp_compare_file_date(pfile, fname, angle_brackets);
  if (ordering < 0) {
    cpp_error(pfile, CPP_DL_WARNING, "cannot find source file %s", fname);
  } else if (ordering > 0) {
    cpp_error(pfile, CPP_DL_WARNING, "current file is older than %s", fname);
    if (cpp_get_token(pfile)->type != CPP_EOF) {
      _cpp_backup_tokens(pfile, 1);
      do_diagnostic(pfile, CPP_DL_WARNING, CPP_W_NONE, false);
    }
  }
  std::free(fname);
}

static void do_pragma_warning_or_error(cpp_reader *pfile, bool error) {
  const cpp_token *tok = _cpp_lex_token(pfile);
  cpp_string str = {0, nullptr};
  if (tok->type != CPP_STRING || !cpp_interpret_string_notranslate(pfile, &tok->val.str, 1, &str, CPP_STRING) ||
      str.len == 0 || str.text[0] == '\0') {
    cpp_error(pfile, CPP_DL_ERROR, "invalid \"#pragma RUZ %s\" directive", error ? "error" : "warning");
    std::free((void *)str.text);
    return;
  }
  cpp_error(pfile, error ? CPP_DL_ERROR : CPP_DL_WARNING, "%s", str.text);
  std::free((void *)str.text);
}

static void do_pragma_warning(cpp_reader *pfile) { do_pragma_warning_or_error(pfile, false); }

static void do_pragma_error(cpp_reader *pfile) { do_pragma_warning_or_error(pfile, true); }

void _cpp_init_internal_pragmas(cpp_reader *pfile) {
  register_pragma_internal(pfile, nullptr, "once", do_pragma_once);
  register_pragma_internal(pfile, nullptr, "push_macro", do_pragma_push_macro);
  register_pragma_internal(pfile, nullptr, "pop_macro", do_pragma_pop_macro);
  register_pragma_internal(pfile, "RUZ", "poison", do_pragma_poison);
  register_pragma_internal(pfile, "RUZ", "system_header", do_pragma_system_header);
  register_pragma_internal(pfile, "RUZ", "dependency", do_pragma_dependency);
  register_pragma_internal(pfile, "RUZ", "warning", do_pragma_warning);
  register_pragma_internal(pfile, "RUZ", "error", do_pragma_error);
}

// ---------------------------------------------------------------------------
// _Pragma.

// Runs the destringized text as a #pragma directive and pushes what it
// gives (the pragma's tokens for a deferred pragma) as a token context.
static void destringize_and_run(cpp_reader *pfile, const cpp_string *in, source_location expansion_loc) {
  // The tokens that follow the operator stand where it stands in the
  // text: inside a macro expansion, where the outermost macro was invoked.
  source_location line_loc = _cpp_in_macro_expansion_p(pfile) ? pfile->invocation_location : expansion_loc;
  std::size_t len;
  char *result = destringize(in, &len);
  result[len] = '\n';

  // A fresh context makes the lexer read the pushed text, and keeps
  // skipping the rest of the line inside it; the lexing position is
  // restored afterwards.
  cpp_context *saved_context = pfile->context;
  cpp_token *saved_cur_token = pfile->cur_token;
  tokenrun *saved_cur_run = pfile->cur_run;
  pfile->context = (cpp_context *)xcalloc(1, sizeof(cpp_context));

  cpp_push_buffer(pfile, (const unsigned char *)result, len, true);
  // The text belongs to the current file (names and lines).
  if (pfile->buffer->prev)
    pfile->buffer->file = pfile->buffer->prev->file;

  start_directive(pfile);
  _cpp_clean_line(pfile);
  const directive *save_directive = pfile->directive;
  pfile->directive = &dtable[T_PRAGMA];
  do_pragma(pfile);
  end_directive(pfile, 1);
  pfile->directive = save_directive;

  if (pfile->buffer->prev)
    pfile->buffer->file = pfile->buffer->prev->file;

  cpp_token *toks;
  unsigned int count;
  if (pfile->directive_result.type == CPP_PRAGMA) {
    unsigned int maxcount = 50;
    count = 1;
    toks = (cpp_token *)xmalloc(maxcount * sizeof(cpp_token));
    toks[0] = pfile->directive_result;
    do {
      if (count == maxcount) {
        maxcount = maxcount * 3 / 2;
        toks = (cpp_token *)xrealloc(toks, maxcount * sizeof(cpp_token));
      }
      toks[count] = *cpp_get_token(pfile);
      // Not within a macro map: every token gets the operator's location.
      toks[count].src_loc = expansion_loc;
      // Expanded already when the pragma allows it.
      toks[count].flags |= NO_EXPAND;
      // The pragma's tokens always end with its end token.
      if (toks[count].type == CPP_EOF) {
        toks[count].type = CPP_PRAGMA_EOL;
        if (pfile->state.in_deferred_pragma) {
          pfile->state.in_deferred_pragma = false;
          if (!pfile->state.pragma_allow_expansion)
            pfile->state.prevent_expansion--;
        }
      }
      count++;
    } while (toks[count - 1].type != CPP_PRAGMA_EOL);
  } else {
    count = 1;
    toks = (cpp_token *)xmalloc(sizeof(cpp_token));
    toks[0] = pfile->directive_result;
    // A pragma handled here: the line is reported afresh, at the
    // operator, for the tokens that follow it.
    if (pfile->cb.line_change) {
      cpp_token at_operator = pfile->directive_result;
      at_operator.src_loc = line_loc;
      pfile->cb.line_change(pfile, &at_operator, false);
    }
  }

  pfile->buffer->file = nullptr;
  _cpp_pop_buffer(pfile);
  std::free(result);

  // With the contexts that the pragma's expansion left behind it.
  _cpp_free_contexts(pfile->context);
  pfile->context = saved_context;
  pfile->cur_token = saved_cur_token;
  pfile->cur_run = saved_cur_run;

  push_owned_tokens(pfile, toks, count);
  std::free(toks);
}

int _cpp_do__Pragma(cpp_reader *pfile, source_location expansion_loc) {
  // An operand may itself start with _Pragma: the nesting is bounded, and
  // reported once for each nest that goes beyond the bound.
  if (pfile->pragma_depth >= CPP_MAX_MACRO_DEPTH) {
    if (!pfile->pragma_too_deep)
      cpp_error(pfile, CPP_DL_ERROR, "_Pragma nested too deeply (more than %u levels)", CPP_MAX_MACRO_DEPTH);
    pfile->pragma_too_deep = true;
    return 0;
  }
  pfile->pragma_depth++;
  // The operands may run over lines, and a directive among them would
  // otherwise reuse the token slots, the string's among them.
  pfile->keep_tokens++;
  const cpp_token *string = get__Pragma_string(pfile);
  pfile->keep_tokens--;
  pfile->pragma_depth--;
  pfile->directive_result.type = CPP_PADDING;
  if (string) {
    destringize_and_run(pfile, &string->val.str, expansion_loc);
    return 1;
  }
  if (!pfile->pragma_too_deep)
    cpp_error(pfile, CPP_DL_ERROR, "_Pragma takes a parenthesized string literal");
  if (pfile->pragma_depth == 0)
    pfile->pragma_too_deep = false;
  return 0;
}

// ---------------------------------------------------------------------------
// Conditionals.

static void push_conditional(cpp_reader *pfile, int skip, int type, const cpp_hashnode *cmacro) {
  cpp_buffer *buffer = pfile->buffer;
  if_stack *ifs = (if_stack *)obstack_alloc(&pfile->buffer_ob, sizeof(if_stack));
  ifs->line = pfile->directive_line;
  ifs->next = buffer->if_stack;
  ifs->skip_elses = pfile->state.skipping || !skip;
  ifs->was_skipping = pfile->state.skipping;
  ifs->type = type;
  // Guard detection is valid with no macro yet only at the top of a file.
  if (pfile->mi_valid && pfile->mi_cmacro == nullptr)
    ifs->mi_cmacro = cmacro;
  else
    ifs->mi_cmacro = nullptr;
  pfile->state.skipping = (unsigned char)skip;
  buffer->if_stack = ifs;
}

// The bookkeeping of #ifdef and #ifndef on the name they test.
static void note_macro_tested(cpp_reader *pfile, cpp_hashnode *node) {
  if (node->type == NT_MACRO && !(node->flags & NODE_BUILTIN))
    node->value.macro->used = 1;
  if (!(node->flags & NODE_USED)) {
    node->flags |= NODE_USED;
    if (node->type == NT_MACRO) {
      if ((node->flags & NODE_BUILTIN) && pfile->cb.user_builtin_macro)
        pfile->cb.user_builtin_macro(pfile, node);
      if (pfile->cb.used_define)
        pfile->cb.used_define(pfile, pfile->directive_line, node);
    } else if (pfile->cb.used_undef) {
      pfile->cb.used_undef(pfile, pfile->directive_line, node);
    }
  }
  if (pfile->cb.used)
    pfile->cb.used(pfile, pfile->directive_line, node);
  check_eol(pfile, false);
}

// A conditional macro counts as not defined.
static bool defined_for_ifdef(const cpp_hashnode *node) {
  return node->type == NT_MACRO && (node->flags & NODE_CONDITIONAL) == 0;
}

static void do_ifdef(cpp_reader *pfile) {
  int skip = 1;
  if (!pfile->state.skipping) {
    cpp_hashnode *node = lex_macro_node(pfile, false);
    if (node) {
      skip = !defined_for_ifdef(node);
      note_macro_tested(pfile, node);
    }
  }
  push_conditional(pfile, skip, T_IFDEF, nullptr);
}

static void do_ifndef(cpp_reader *pfile) {
  int skip = 1;
  cpp_hashnode *node = nullptr;
  if (!pfile->state.skipping) {
    node = lex_macro_node(pfile, false);
    if (node) {
      skip = defined_for_ifdef(node);
      note_macro_tested(pfile, node);
    }
  }
  push_conditional(pfile, skip, T_IFNDEF, node);
}

static void do_if(cpp_reader *pfile) {
  int skip = 1;
  if (!pfile->state.skipping)
    skip = _cpp_parse_expr(pfile, true) == false;
  push_conditional(pfile, skip, T_IF, pfile->mi_ind_cmacro);
}

// The open conditional that #else or #elif continues, its type now that
// directive's; none (after the error) when no conditional is open.
static if_stack *continue_conditional(cpp_reader *pfile, int type, const char *without, const char *after_else) {
  if_stack *ifs = pfile->buffer->if_stack;
  if (ifs == nullptr) {
    cpp_error(pfile, CPP_DL_ERROR, "%s", without);
    return nullptr;
  }
  if (ifs->type == T_ELSE) {
    cpp_error(pfile, CPP_DL_ERROR, "%s", after_else);
    cpp_error_with_line(pfile, CPP_DL_ERROR, ifs->line, 0, "the conditional began here");
  }
  ifs->type = type;
  return ifs;
}

static void do_else(cpp_reader *pfile) {
  if_stack *ifs = continue_conditional(pfile, T_ELSE, "#else without #if", "#else after #else");
  if (!ifs)
    return;
  // Any later (erroneous) #else or #elif is skipped.
  pfile->state.skipping = ifs->skip_elses;
  ifs->skip_elses = true;
  ifs->mi_cmacro = nullptr;
  if (!ifs->was_skipping && CPP_OPTION(pfile, warn_endif_labels))
    check_eol_endif_labels(pfile);
}

static void do_elif(cpp_reader *pfile) {
  if_stack *ifs = continue_conditional(pfile, T_ELIF, "#elif without #if", "#elif after #else");
  if (!ifs)
    return;
  // Once a group was taken, the later conditions are not evaluated.
  if (ifs->skip_elses) {
    pfile->state.skipping = 1;
  } else {
    pfile->state.skipping = !_cpp_parse_expr(pfile, false);
    ifs->skip_elses = !pfile->state.skipping;
  }
  ifs->mi_cmacro = nullptr;
}

static void do_endif(cpp_reader *pfile) {
  cpp_buffer *buffer = pfile->buffer;
  if_stack *ifs = buffer->if_stack;
  if (ifs == nullptr) {
    cpp_error(pfile, CPP_DL_ERROR, "#endif without #if");
    return;
  }
  if (!ifs->was_skipping && CPP_OPTION(pfile, warn_endif_labels))
    check_eol_endif_labels(pfile);
  // The outermost conditional closing with a candidate: guard detection
  // goes on outside it.
  if (ifs->next == nullptr && ifs->mi_cmacro) {
    pfile->mi_valid = true;
    pfile->mi_cmacro = ifs->mi_cmacro;
  }
  buffer->if_stack = ifs->next;
  pfile->state.skipping = ifs->was_skipping;
  obstack_free(&pfile->buffer_ob, ifs);
}

// ---------------------------------------------------------------------------
// Assertions.

// The parenthesised answer after a predicate, built at the front of the
// aligned work buffer (not committed). Gives true on an error.
static bool parse_answer(cpp_reader *pfile, answer **answerp, int type, source_location pred_loc) {
  const cpp_token *paren = cpp_get_token(pfile);
  if (paren->type != CPP_OPEN_PAREN) {
    // In #if a predicate alone tests for any answer.
    if (type == T_IF) {
      _cpp_backup_tokens(pfile, 1);
      return false;
    }
    // #unassert without an answer removes them all.
    if (type == T_UNASSERT && paren->type == CPP_EOF)
      return false;
    cpp_error_with_line(pfile, CPP_DL_ERROR, pred_loc, 0, "missing '(' after predicate");
    return true;
  }

  unsigned int acount;
  for (acount = 0;; acount++) {
    const cpp_token *token = cpp_get_token(pfile);
    if (token->type == CPP_CLOSE_PAREN)
      break;
    if (token->type == CPP_EOF) {
      cpp_error(pfile, CPP_DL_ERROR, "missing ')' to complete answer");
      return true;
    }
    std::size_t room_needed = sizeof(answer) + acount * sizeof(cpp_token);
    while (BUFF_ROOM(pfile->a_buff) < room_needed)
      _cpp_extend_buff(pfile, &pfile->a_buff, room_needed);
    cpp_token *dest = &((answer *)BUFF_FRONT(pfile->a_buff))->first[acount];
    *dest = *token;
    // Leading white space does not make answers differ.
    if (acount == 0)
      dest->flags &= ~PREV_WHITE;
  }

  if (acount == 0) {
    cpp_error(pfile, CPP_DL_ERROR, "predicate's answer is empty");
    return true;
  }
  answer *a = (answer *)BUFF_FRONT(pfile->a_buff);
  a->count = acount;
  a->next = nullptr;
  *answerp = a;
  return false;
}

// The node "#" + predicate of an assertion, or none after an error.
static cpp_hashnode *parse_assertion(cpp_reader *pfile, answer **answerp, int type) {
  cpp_hashnode *result = nullptr;
  pfile->state.prevent_expansion++;
  *answerp = nullptr;
  const cpp_token *predicate = cpp_get_token(pfile);
  if (predicate->type == CPP_EOF) {
    cpp_error(pfile, CPP_DL_ERROR, "assertion without predicate");
  } else if (predicate->type != CPP_NAME) {
    cpp_error_with_line(pfile, CPP_DL_ERROR, predicate->src_loc, 0, "predicate must be an identifier");
  } else if (!parse_answer(pfile, answerp, type, predicate->src_loc)) {
    unsigned int len = NODE_LEN(predicate->val.node.node);
    unsigned char *sym = (unsigned char *)xmalloc(len + 1);
    // The "#" keeps the predicate out of the macro name space.
    sym[0] = '#';
    std::memcpy(sym + 1, NODE_NAME(predicate->val.node.node), len);
    result = cpp_lookup(pfile, sym, len + 1);
    std::free(sym);
  }
  pfile->state.prevent_expansion--;
  return result;
}

static answer **find_answer(cpp_hashnode *node, const answer *candidate) {
  answer **result;
  for (result = &node->value.answers; *result; result = &(*result)->next) {
    const answer *a = *result;
    if (a->count == candidate->count) {
      unsigned int i;
      for (i = 0; i < a->count; i++)
        if (!_cpp_equiv_tokens(&a->first[i], &candidate->first[i]))
          break;
      if (i == a->count)
        break;
    }
  }
  return result;
}

bool _cpp_test_assertion(cpp_reader *pfile, unsigned int *value) {
  answer *a;
  cpp_hashnode *node = parse_assertion(pfile, &a, T_IF);
  // An erroneous assertion counts as failing.
  *value = 0;
  if (node)
    *value = node->type == NT_ASSERTION && (a == nullptr || *find_answer(node, a) != nullptr);
  else if (pfile->cur_token[-1].type == CPP_EOF)
    _cpp_backup_tokens(pfile, 1);
  return node == nullptr;
}

static void do_assert(cpp_reader *pfile) {
  answer *new_answer;
  cpp_hashnode *node = parse_assertion(pfile, &new_answer, T_ASSERT);
  if (!node)
    return;
  new_answer->next = nullptr;
  if (node->type == NT_ASSERTION) {
    if (*find_answer(node, new_answer)) {
      cpp_error(pfile, CPP_DL_WARNING, "\"%s\" re-asserted", NODE_NAME(node) + 1);
      return;
    }
    new_answer->next = node->value.answers;
  }

  std::size_t answer_size = sizeof(answer) + (new_answer->count - 1) * sizeof(cpp_token);
  if (pfile->hash_table->alloc_subobject) {
    answer *temp = new_answer;
    new_answer = (answer *)pfile->hash_table->alloc_subobject(answer_size);
    std::memcpy((void *)new_answer, temp, answer_size);
  } else {
    BUFF_FRONT(pfile->a_buff) += answer_size;
  }
  node->type = NT_ASSERTION;
  node->value.answers = new_answer;
  check_eol(pfile, false);
}

static void do_unassert(cpp_reader *pfile) {
  answer *a;
  cpp_hashnode *node = parse_assertion(pfile, &a, T_UNASSERT);
  // Unasserting what is not asserted is no error.
  if (node && node->type == NT_ASSERTION) {
    if (a) {
      answer **p = find_answer(node, a);
      if (*p)
        *p = (*p)->next;
      if (node->value.answers == nullptr)
        node->type = NT_VOID;
      check_eol(pfile, false);
    } else {
      node->type = NT_VOID;
      node->value.answers = nullptr;
    }
  }
  // The answer read is temporary: its memory is not committed.
}

// ---------------------------------------------------------------------------
// Definitions from outside.

// Runs a directive over the text, which the buffer sees ending in a newline.
static void run_directive_string(cpp_reader *pfile, int dir_no, std::string text) {
  text += '\n';
  run_directive(pfile, dir_no, text.data(), text.size() - 1);
}

void cpp_define(cpp_reader *pfile, const char *str) {
  // The first "=" becomes a blank; without one the value is 1.
  std::string text(str);
  std::size_t eq = text.find('=');
  if (eq != std::string::npos)
    text[eq] = ' ';
  else
    text += " 1";
  run_directive_string(pfile, T_DEFINE, std::move(text));
}

void cpp_define_formatted(cpp_reader *pfile, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  char *ptr = xvasprintf(fmt, ap);
  va_end(ap);
  cpp_define(pfile, ptr);
  std::free(ptr);
}

void _cpp_define_builtin(cpp_reader *pfile, const char *str) { run_directive_string(pfile, T_DEFINE, str); }

void cpp_undef(cpp_reader *pfile, const char *macro) { run_directive_string(pfile, T_UNDEF, macro); }

// "pred=answer" becomes "pred(answer)".
static void handle_assertion(cpp_reader *pfile, const char *str, int type) {
  std::string text(str);
  std::size_t eq = text.find('=');
  if (eq != std::string::npos) {
    text[eq] = '(';
    text += ')';
  }
  run_directive_string(pfile, type, std::move(text));
}

void cpp_assert(cpp_reader *pfile, const char *str) { handle_assertion(pfile, str, T_ASSERT); }

void cpp_unassert(cpp_reader *pfile, const char *str) { handle_assertion(pfile, str, T_UNASSERT); }

// ---------------------------------------------------------------------------
// Buffers.

void _cpp_init_directives(cpp_reader *pfile) {
  for (unsigned int i = 0; i < (unsigned int)N_DIRECTIVES; i++) {
    cpp_hashnode *node = cpp_lookup(pfile, dtable[i].name, dtable[i].length);
    node->is_directive = 1;
    node->directive_index = i;
  }
}

int _cpp_in_main_source_file(cpp_reader *pfile) {
  return pfile->buffer && pfile->buffer->file && pfile->buffer->file == pfile->main_file;
}

cpp_buffer *cpp_push_buffer(cpp_reader *pfile, const unsigned char *buffer, std::size_t len, int from_stage3) {
  cpp_buffer *new_buffer = (cpp_buffer *)obstack_alloc(&pfile->buffer_ob, sizeof(cpp_buffer));
  std::memset((void *)new_buffer, 0, sizeof(cpp_buffer));
  new_buffer->next_line = new_buffer->buf = buffer;
  new_buffer->rlimit = buffer + len;
  new_buffer->from_stage3 = from_stage3 != 0;
  new_buffer->prev = pfile->buffer;
  new_buffer->need_line = true;
  pfile->buffer = new_buffer;
  return new_buffer;
}

void _cpp_pop_buffer(cpp_reader *pfile) {
  cpp_buffer *buffer = pfile->buffer;
  _cpp_file *inc = buffer->file;

  // Conditionals still open at the end of the buffer.
  for (if_stack *ifs = buffer->if_stack; ifs; ifs = ifs->next)
    cpp_error_with_line(pfile, CPP_DL_ERROR, ifs->line, 0, "unterminated #%s", dtable[ifs->type].name);
  pfile->state.skipping = 0;

  // The file change below expects the enclosing buffer to be current.
  pfile->buffer = buffer->prev;
  const unsigned char *to_free = buffer->to_free;
  std::free(buffer->notes);
  obstack_free(&pfile->buffer_ob, buffer);

  if (inc) {
    _cpp_pop_file_buffer(pfile, inc, to_free);
    _cpp_do_file_change(pfile, LC_LEAVE, nullptr, 0, 0);
  } else if (to_free) {
    std::free((void *)to_free);
  }
}
