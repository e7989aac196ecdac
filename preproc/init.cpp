// Reader creation, options, start-up, built-in macros, the main file and
// the end of a run.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <libintl.h>

#include "preproc/internal.hpp"
#include "util/filenames.hpp"
#include "util/internal_check.hpp"

#ifndef ZORV_LOCALE_DIR
// A build may define this directory itself; the fallback applies only when it has not. It is fixed
// at compile time and read once, when init_library binds the message catalogue.
#define ZORV_LOCALE_DIR "/usr/local/share/locale"
#endif

// Indexed by an unsigned character. Static storage starts it at zero, so init_library fills in
// just the nine trigraph characters and the remaining entries keep meaning "no trigraph".
unsigned char _cpp_trigraph_map[256];

namespace {

// The defaults each language kind gives the options.
struct lang_flags {
  // The rows of lang_defaults fill these fields by position. A new field needs a column at the
  // same place in every row and an assignment in cpp_set_lang; otherwise values shift or never
  // reach the options.
  unsigned char c99;
  unsigned char cplusplus;
  unsigned char extended_numbers;
  unsigned char extended_identifiers;
  unsigned char c11_identifiers;
  unsigned char std;
  unsigned char digraphs;
  unsigned char uliterals;
  unsigned char rliterals;
  unsigned char user_literals;
  unsigned char binary_constants;
  unsigned char digit_separators;
  unsigned char trigraphs;
  unsigned char utf8_char_literals;
};

// clang-format off
constexpr lang_flags lang_defaults[] = {
  /*              c99 c++ xnum xid c11 std digr ulit rlit udlit bincst digsep trig u8chlit */
  /* WUJC89   */ { 0,  0,  1,   0,  0,  0,  1,   0,   0,   0,    0,     0,     0,   0 },
  /* WUJC99   */ { 1,  0,  1,   1,  0,  0,  1,   1,   1,   0,    0,     0,     0,   0 },
  /* WUJC11   */ { 1,  0,  1,   1,  1,  0,  1,   1,   1,   0,    0,     0,     0,   0 },
  /* STDC89   */ { 0,  0,  0,   0,  0,  1,  0,   0,   0,   0,    0,     0,     1,   0 },
  /* STDC94   */ { 0,  0,  0,   0,  0,  1,  1,   0,   0,   0,    0,     0,     1,   0 },
  /* STDC99   */ { 1,  0,  1,   1,  0,  1,  1,   0,   0,   0,    0,     0,     1,   0 },
  /* STDC11   */ { 1,  0,  1,   1,  1,  1,  1,   1,   0,   0,    0,     0,     1,   0 },
  /* WUJCXX   */ { 0,  1,  1,   1,  0,  0,  1,   0,   0,   0,    0,     0,     0,   0 },
  /* CXX98    */ { 0,  1,  0,   1,  0,  1,  1,   0,   0,   0,    0,     0,     1,   0 },
  /* WUJCXX11 */ { 1,  1,  1,   1,  1,  0,  1,   1,   1,   1,    0,     0,     0,   0 },
  /* CXX11    */ { 1,  1,  0,   1,  1,  1,  1,   1,   1,   1,    0,     0,     1,   0 },
  /* WUJCXX14 */ { 1,  1,  1,   1,  1,  0,  1,   1,   1,   1,    1,     1,     0,   0 },
  /* CXX14    */ { 1,  1,  0,   1,  1,  1,  1,   1,   1,   1,    1,     1,     1,   0 },
  /* WUJCXX1Z */ { 1,  1,  1,   1,  1,  0,  1,   1,   1,   1,    1,     1,     0,   1 },
  /* CXX1Z    */ { 1,  1,  1,   1,  1,  1,  1,   1,   1,   1,    1,     1,     0,   1 },
  /* ASM      */ { 0,  0,  1,   0,  0,  0,  0,   0,   0,   0,    0,     0,     0,   0 },
};
// clang-format on
static_assert(sizeof lang_defaults / sizeof lang_defaults[0] == CLK_ASM + 1);

// One name that cpp_init_special_builtins enters in the identifier table. The value is a code
// stored in the node, not a list of tokens.
struct builtin_macro {
  const char *name;
  unsigned int len;
  cpp_builtin_type value;
  // Adds NODE_WARN to the node. It is false for the date, time and file names and true for the
  // rest, such as __LINE__.
  bool always_warn_if_redefined;
};

// The length comes from sizeof less the terminating NUL, so "__TIME__" gives 9 - 1 = 8. This holds
// for string literals but not for a char pointer.
#define B(n, t, f) {n, sizeof n - 1, t, f}
// The order matters: traditional mode takes the first ten, ISO mode the
// first eleven, and "__STDC__" is last.
constexpr builtin_macro builtin_array[] = {
    B("__TIMESTAMP__", BT_TIMESTAMP, false),
    B("__TIME__", BT_TIME, false),
    B("__DATE__", BT_DATE, false),
    B("__FILE__", BT_FILE, false),
    B("__BASE_FILE__", BT_BASE_FILE, false),
    B("__LINE__", BT_SPECLINE, true),
    B("__INCLUDE_LEVEL__", BT_INCLUDE_LEVEL, true),
    B("__COUNTER__", BT_COUNTER, true),
    B("__has_attribute", BT_HAS_ATTRIBUTE, true),
    B("__has_cpp_attribute", BT_HAS_ATTRIBUTE, true),
    B("_Pragma", BT_PRAGMA, true),
    B("__STDC__", BT_STDC, true),
};
#undef B
// Twelve at present. cpp_init_special_builtins subtracts from this count to leave entries off the
// end, so a new entry belongs before "_Pragma" unless a mode is meant to drop it.
constexpr std::size_t n_builtins = sizeof builtin_array / sizeof builtin_array[0];

// Pairs a C++ operator name with the token type it stands for. The table is read in both
// directions: by name in mark_named_operators and by type in cpp_named_operator2name.
struct builtin_operator {
  const char *name;
  unsigned int len;
  cpp_ttype value;
};

#define O(n, t) {n, sizeof n - 1, t}
constexpr builtin_operator operator_array[] = {
    O("and", CPP_AND_AND), O("and_eq", CPP_AND_EQ), O("bitand", CPP_AND), O("bitor", CPP_OR),
    O("compl", CPP_COMPL), O("not", CPP_NOT),       O("not_eq", CPP_NOT_EQ), O("or", CPP_OR_OR),
    O("or_eq", CPP_OR_EQ), O("xor", CPP_XOR),       O("xor_eq", CPP_XOR_EQ),
};
#undef O

// Once per process, before the first reader.
bool initialized = false;

void init_library() {
  // Later readers return here, since the lexer set-up, the trigraph map and the catalogue binding
  // belong to the process and not to one reader.
  if (initialized)
    return;
  initialized = true;
  _cpp_init_lexer();

  static const char trigraphs[][2] = {{'=', '#'}, {')', ']'}, {'!', '|'}, {'(', '['}, {'\'', '^'},
                                      {'>', '}'}, {'/', '\\'}, {'<', '{'}, {'-', '~'}};
  for (const auto &t : trigraphs)
    _cpp_trigraph_map[(unsigned char)t[0]] = (unsigned char)t[1];

  bindtextdomain("quorvat", ZORV_LOCALE_DIR);
}

// Named operators of C++ become operators (or warned-about names) before
// any command-line definition is read.
void mark_named_operators(cpp_reader *pfile, unsigned int flags) {
  for (const auto &b : operator_array) {
    cpp_hashnode *hp = cpp_lookup(pfile, (const unsigned char *)b.name, b.len);
    // The flags are added to whatever the node already carries. NODE_OPERATOR and the warning
    // flags can arrive together in one call.
    hp->flags |= flags;
    hp->is_directive = 0;
    // For these nodes the directive index holds a token type instead, so "and" stores CPP_AND_AND.
    // Clearing is_directive first keeps that number from being taken for a directive's index.
    hp->directive_index = b.value;
  }
}

// The second line of preprocessed input may name the directory it was
// made in: "# <number> "<dir>//"". The tokens are backed up either way so
// that the marker is still handled as one.
void read_original_directory(cpp_reader *pfile) {
  // The look-ahead may run onto the next line; the tokens must survive
  // that, since they are all backed up.
  struct keep_guard {
    cpp_reader *pfile;
    // Runs on each of the returns below, so the count raised after this object is made is lowered
    // exactly once whichever way the function ends.
    ~keep_guard() { pfile->keep_tokens--; }
  } keep{pfile};
  pfile->keep_tokens++;
  const cpp_token *hash = _cpp_lex_direct(pfile);
  if (hash->type != CPP_HASH) {
    // The count passed back equals the tokens read so far: one here, two after the number test,
    // three once the string has been read.
    _cpp_backup_tokens(pfile, 1);
    return;
  }
  // The rest is read as a directive line, so that the look-ahead ends with
  // the line instead of taking tokens of the next one into the marker.
  pfile->state.in_directive = 1;
  const cpp_token *token = _cpp_lex_direct(pfile);
  if (token->type != CPP_NUMBER) {
    // The flag has to be cleared on this early return too, or the lexer would go on treating the
    // following text as part of a directive.
    pfile->state.in_directive = 0;
    _cpp_backup_tokens(pfile, 2);
    return;
  }
  token = _cpp_lex_direct(pfile);
  pfile->state.in_directive = 0;
  // The spelling includes both quotes, so the last two characters inside them are at len - 2 and
  // len - 3. The shortest accepted form is "x//" with its quotes, five characters long; the length
  // test comes first and keeps those indexes in range.
  if (token->type != CPP_STRING || token->val.str.len < 5
      || token->val.str.text[token->val.str.len - 2] != '/'
      || token->val.str.text[token->val.str.len - 3] != '/') {
    _cpp_backup_tokens(pfile, 3);
    return;
  }
  if (pfile->cb.dir_change) {
    // Four characters are dropped: two quotes and two slashes. For "/a//" in quotes len is 6, so
    // two characters are copied from text + 1, giving "/a".
    std::size_t len = token->val.str.len - 4;
    char *dir = (char *)xmalloc(len + 1);
    std::memcpy(dir, token->val.str.text + 1, len);
    dir[len] = '\0';
    pfile->cb.dir_change(pfile, dir);
    // The name lives only for the duration of the callback; a client that wants it later must copy
    // it.
    std::free(dir);
  }
  _cpp_backup_tokens(pfile, 3);
}

// Preprocessed input starts with a line marker naming the original file:
// handle it as a directive; anything else is backed up unread.
void read_original_filename(cpp_reader *pfile) {
  const cpp_token *token = _cpp_lex_direct(pfile);
  if (token->type == CPP_HASH) {
    pfile->state.in_directive = 1;
    const cpp_token *token1 = _cpp_lex_direct(pfile);
    // The token after "#" was only a peek. It goes back so that the directive handler reads it
    // itself, as it would for any other directive.
    _cpp_backup_tokens(pfile, 1);
    pfile->state.in_directive = 0;

    // A "#" followed by something other than a number, such as "#define", is not a marker. It
    // falls through with just the "#" left to back up, because the second token has already been
    // returned.
    if (token1->type == CPP_NUMBER && _cpp_handle_directive(pfile, (token->flags & PREV_WHITE) != 0)) {
      read_original_directory(pfile);
      return;
    }
  }
  _cpp_backup_tokens(pfile, 1);
}

}  // namespace

// Overwrites every option that has a column in lang_defaults, so a client that wants to change
// one, say trigraphs, must do so after this call. The language value is used directly as the row
// index: the rows must follow the order of c_lang, and the static_assert checks only their number.
void cpp_set_lang(cpp_reader *pfile, c_lang lang) {
  const lang_flags &l = lang_defaults[lang];
  CPP_OPTION(pfile, lang) = lang;
  CPP_OPTION(pfile, c99) = l.c99;
  CPP_OPTION(pfile, cplusplus) = l.cplusplus;
  CPP_OPTION(pfile, extended_numbers) = l.extended_numbers;
  CPP_OPTION(pfile, extended_identifiers) = l.extended_identifiers;
  CPP_OPTION(pfile, c11_identifiers) = l.c11_identifiers;
  CPP_OPTION(pfile, std) = l.std;
  CPP_OPTION(pfile, digraphs) = l.digraphs;
  CPP_OPTION(pfile, uliterals) = l.uliterals;
  CPP_OPTION(pfile, rliterals) = l.rliterals;
  CPP_OPTION(pfile, user_literals) = l.user_literals;
  CPP_OPTION(pfile, binary_constants) = l.binary_constants;
  CPP_OPTION(pfile, digit_separators) = l.digit_separators;
  CPP_OPTION(pfile, trigraphs) = l.trigraphs;
  CPP_OPTION(pfile, utf8_char_literals) = l.utf8_char_literals;
}

// Builds a reader with default options; the client then adjusts them and calls cpp_post_options
// before reading. The block is zeroed, so fields not set here, such as the buffer stack and the
// dependency list, start out null or zero. cpp_destroy releases the reader, but not the line
// table.
cpp_reader *cpp_create_reader(c_lang lang, ht *table, line_maps *line_table) {
  init_library();

  cpp_reader *pfile = (cpp_reader *)xcalloc(1, sizeof(cpp_reader));
  std::memset(&pfile->base_context, 0, sizeof pfile->base_context);
  // Left at the zero from xcalloc, this would be a bound of no work at all; the largest value
  // stands for no bound.
  pfile->expansion_work_total_limit = ~0ULL;
  cpp_set_lang(pfile, lang);

  CPP_OPTION(pfile, tabstop) = 8;
  CPP_OPTION(pfile, discard_comments) = 1;
  CPP_OPTION(pfile, discard_comments_in_macro_exp) = 1;
  CPP_OPTION(pfile, cpp_warn_deprecated) = 1;
  // Neither on nor off: 2 means that nobody has chosen yet. cpp_post_options replaces it once the
  // trigraphs option is final.
  CPP_OPTION(pfile, warn_trigraphs) = 2;
  CPP_OPTION(pfile, warn_multichar) = 1;
  CPP_OPTION(pfile, warn_endif_labels) = 1;
  CPP_OPTION(pfile, warn_variadic_macros) = 1;
  CPP_OPTION(pfile, warn_builtin_macro_redefined) = 1;
  CPP_OPTION(pfile, dollars_in_ident) = 1;
  CPP_OPTION(pfile, warn_dollars) = 1;
  CPP_OPTION(pfile, track_macro_expansion) = 2;
  CPP_OPTION(pfile, operator_names) = 1;
  CPP_OPTION(pfile, warn_literal_suffix) = 1;
  CPP_OPTION(pfile, ext_numeric_literals) = 1;
  CPP_OPTION(pfile, narrow_charset) = _cpp_default_encoding();
  CPP_OPTION(pfile, wide_charset) = nullptr;
  CPP_OPTION(pfile, input_charset) = _cpp_default_encoding();
  CPP_OPTION(pfile, warn_normalize) = normalized_C;
  CPP_OPTION(pfile, cpp_warn_c90_c99_compat) = -1;
  CPP_OPTION(pfile, precision) = 64;
  CPP_OPTION(pfile, char_precision) = 8;
  CPP_OPTION(pfile, int_precision) = 32;
  CPP_OPTION(pfile, wchar_precision) = 32;
  CPP_OPTION(pfile, unsigned_char) = false;
  CPP_OPTION(pfile, unsigned_wchar) = true;
  CPP_OPTION(pfile, bytes_big_endian) = true;
  CPP_OPTION(pfile, canonical_system_headers) = true;

  pfile->line_table = line_table;
  pfile->avoid_paste.type = CPP_PADDING;
  pfile->avoid_paste.val.source = nullptr;
  pfile->eof.type = CPP_EOF;
  pfile->eof.flags = 0;
  pfile->no_search_path.name = (char *)"";
  pfile->state.save_comments = !CPP_OPTION(pfile, discard_comments);

  _cpp_init_tokenrun(&pfile->base_run, 250);
  // Both token chains begin in a run embedded in the reader, and the cursor points at its first
  // slot. cpp_destroy relies on this when it frees the later runs but not these two.
  pfile->cur_run = &pfile->base_run;
  pfile->cur_token = pfile->base_run.base;
  _cpp_init_tokenrun(&pfile->temp_base_run, 250);
  pfile->cur_temp_run = &pfile->temp_base_run;
  pfile->cur_temp_token = pfile->temp_base_run.base;
  // The bottom of the context stack is part of the reader itself. cpp_destroy compares against its
  // address to know when everything above it has been popped.
  pfile->context = &pfile->base_context;
  pfile->base_context.c.macro = nullptr;
  pfile->base_context.prev = pfile->base_context.next = nullptr;

  pfile->a_buff = _cpp_get_buff(pfile, 0);
  pfile->u_buff = _cpp_get_buff(pfile, 0);
  pfile->t_buff = _cpp_get_buff(pfile, 0);
  pfile->pushed_macros = nullptr;
  pfile->forced_token_location_p = nullptr;
  pfile->source_date_epoch = (time_t)-2;

  _cpp_expand_op_stack(pfile);
  // The two zeros ask obstack for its default chunk size and alignment. The chunks come from
  // xmalloc and go back through free when cpp_destroy empties the obstack.
  obstack_specify_allocation(&pfile->buffer_ob, 0, 0, xmalloc, std::free);
  _cpp_init_files(pfile);
  _cpp_init_hashtable(pfile, table);
  return pfile;
}

void cpp_set_line_map(cpp_reader *pfile, line_maps *line_table) { pfile->line_table = line_table; }

// Points at the reader's own options, so writes take effect directly and the pointer dies with the
// reader. Changes that cpp_post_options derives other settings from must be made before that call.
cpp_options *cpp_get_options(cpp_reader *pfile) { return &pfile->opts; }

cpp_callbacks *cpp_get_callbacks(cpp_reader *pfile) { return &pfile->cb; }

// Copies the whole set, replacing callbacks set earlier. Changing the caller's structure
// afterwards has no effect on the reader; cpp_get_callbacks gives access to the live copy.
void cpp_set_callbacks(cpp_reader *pfile, cpp_callbacks *cb) { pfile->cb = *cb; }

deps *cpp_get_deps(cpp_reader *pfile) {
  // Made on first request, so a run that never asks for dependencies has none. The reader keeps
  // ownership and cpp_destroy frees it.
  if (pfile->deps == nullptr)
    pfile->deps = deps_init();
  return pfile->deps;
}

// Settles options that depend on one another. Call it after the client has set its options and
// before any command-line definition, because the named operators must be marked by then.
void cpp_post_options(cpp_reader *pfile) {
  _cpp_check_precision_options(pfile);

  if (CPP_OPTION(pfile, cplusplus))
    CPP_OPTION(pfile, cpp_warn_traditional) = 0;

  // Preprocessed text is read again in ISO mode, without expansion.
  if (CPP_OPTION(pfile, preprocessed)) {
    // With directives_only the input has not been macro-expanded yet, so expansion stays enabled
    // for it.
    if (!CPP_OPTION(pfile, directives_only))
      pfile->state.prevent_expansion = 1;
    CPP_OPTION(pfile, traditional) = 0;
  }

  // An undecided setting becomes a warning exactly where trigraphs are not replaced: CLK_STDC89
  // has trigraphs on and gets 0, CLK_WUJC89 has them off and gets 1. An explicit 0 or 1 is kept.
  if (CPP_OPTION(pfile, warn_trigraphs) == 2)
    CPP_OPTION(pfile, warn_trigraphs) = !CPP_OPTION(pfile, trigraphs);

  if (CPP_OPTION(pfile, traditional)) {
    // Traditional mode overrides even an explicit request for trigraphs or for the warning about
    // them.
    CPP_OPTION(pfile, trigraphs) = 0;
    CPP_OPTION(pfile, warn_trigraphs) = 0;
  }

  // The client may have asked for comments after the reader was made.
  pfile->state.save_comments = !CPP_OPTION(pfile, discard_comments);

  unsigned int flags = 0;
  if (CPP_OPTION(pfile, cplusplus) && CPP_OPTION(pfile, operator_names))
    flags |= NODE_OPERATOR;
  if (CPP_OPTION(pfile, warn_cxx_operator_names))
    flags |= NODE_DIAGNOSTIC | NODE_WARN_OPERATOR;
  // With neither reason present, as in plain C, the names are not looked up here and stay ordinary
  // identifiers.
  if (flags != 0)
    mark_named_operators(pfile, flags);
}

void cpp_init_special_builtins(cpp_reader *pfile) {
  // Starts from twelve entries. Traditional mode keeps ten, losing "_Pragma" and "__STDC__"; other
  // modes keep eleven, or all twelve when __STDC__ has to vary in system headers and the language
  // is not a strict standard one.
  std::size_t n = n_builtins;
  if (CPP_OPTION(pfile, traditional))
    n -= 2;
  else if (!CPP_OPTION(pfile, stdc_0_in_system_headers) || CPP_OPTION(pfile, std))
    n--;

  for (std::size_t i = 0; i < n; i++) {
    const builtin_macro &b = builtin_array[i];
    // Without a callback there is nobody to answer the question, so both attribute names stay
    // undefined. The callbacks must therefore be installed before the built-ins are set up.
    if (b.value == BT_HAS_ATTRIBUTE && (CPP_OPTION(pfile, lang) == CLK_ASM || pfile->cb.has_attribute == nullptr))
      continue;
    cpp_hashnode *hp = cpp_lookup(pfile, (const unsigned char *)b.name, b.len);
    hp->type = NT_MACRO;
    hp->flags |= NODE_BUILTIN;
    if (b.always_warn_if_redefined)
      hp->flags |= NODE_WARN;
    hp->value.builtin = b.value;
  }
}

void cpp_init_builtins(cpp_reader *pfile, int hosted) {
  cpp_init_special_builtins(pfile);

  // The counterpart of the count in cpp_init_special_builtins: __STDC__ becomes a plain 1 here
  // exactly when the table entry was left out there. Traditional mode gets neither form.
  if (!CPP_OPTION(pfile, traditional) && (!CPP_OPTION(pfile, stdc_0_in_system_headers) || CPP_OPTION(pfile, std)))
    _cpp_define_builtin(pfile, "__STDC__ 1");

  c_lang lang = CPP_OPTION(pfile, lang);
  // The order of the tests matters. The C++11 and later rows also set c99, so C++ has to be
  // settled first, and C11 must come before the general c99 test or it would report 199901L. C89
  // reaches no branch and gets no __STDC_VERSION__.
  if (CPP_OPTION(pfile, cplusplus)) {
    if (lang == CLK_CXX1Z || lang == CLK_WUJCXX1Z)
      _cpp_define_builtin(pfile, "__cplusplus 201703L");
    else if (lang == CLK_CXX14 || lang == CLK_WUJCXX14)
      _cpp_define_builtin(pfile, "__cplusplus 201402L");
    else if (lang == CLK_CXX11 || lang == CLK_WUJCXX11)
      _cpp_define_builtin(pfile, "__cplusplus 201103L");
    else
      _cpp_define_builtin(pfile, "__cplusplus 199711L");
  } else if (lang == CLK_ASM)
    _cpp_define_builtin(pfile, "__ASSEMBLER__ 1");
  else if (lang == CLK_STDC94)
    _cpp_define_builtin(pfile, "__STDC_VERSION__ 199409L");
  else if (lang == CLK_STDC11 || lang == CLK_WUJC11)
    _cpp_define_builtin(pfile, "__STDC_VERSION__ 201112L");
  else if (CPP_OPTION(pfile, c99))
    _cpp_define_builtin(pfile, "__STDC_VERSION__ 199901L");

  // The language test repeats what the table already gives C++98, and still holds if a client
  // turns uliterals on through cpp_get_options.
  if (CPP_OPTION(pfile, uliterals) && !(CPP_OPTION(pfile, cplusplus) && (lang == CLK_WUJCXX || lang == CLK_CXX98))) {
    _cpp_define_builtin(pfile, "__STDC_UTF_16__ 1");
    _cpp_define_builtin(pfile, "__STDC_UTF_32__ 1");
  }

  if (hosted)
    _cpp_define_builtin(pfile, "__STDC_HOSTED__ 1");
  else
    _cpp_define_builtin(pfile, "__STDC_HOSTED__ 0");

  if (CPP_OPTION(pfile, objc))
    _cpp_define_builtin(pfile, "__OBJC__ 1");
}

// Call after the options are settled. Returns the name to report for the main file, or null when
// the file cannot be found; the reader still has to be destroyed in that case.
const char *cpp_read_main_file(cpp_reader *pfile, const char *fname) {
  // The target is named after the file as given, before the search, so it is recorded even when
  // the search fails.
  if (CPP_OPTION(pfile, deps.style) != DEPS_NONE)
    deps_add_default_target(cpp_get_deps(pfile), fname);

  pfile->main_file = _cpp_find_file(pfile, fname, &pfile->no_search_path, false, 0, false, 0);
  if (_cpp_find_failed(pfile->main_file))
    return nullptr;

  _cpp_stack_file(pfile, pfile->main_file, false, 0);

  if (CPP_OPTION(pfile, preprocessed)) {
    read_original_filename(pfile);
    // Handling the marker may have entered the original file's name in the line table, so the name
    // is taken from there. The returned string then belongs to the table, not to the caller.
    fname = ORDINARY_MAP_FILE_NAME(LINEMAPS_LAST_ORDINARY_MAP(pfile->line_table));
  }
  return fname;
}

// Ends a run but frees neither the reader nor its dependencies; cpp_destroy does that. A null
// stream suppresses the dependency output even when a style is set.
void cpp_finish(cpp_reader *pfile, FILE *deps_stream) {
  if (CPP_OPTION(pfile, warn_unused_macros))
    cpp_forall_identifiers(pfile, _cpp_warn_if_unused_macro, nullptr);

  // Popping the buffers reports unterminated conditionals and leaves every
  // file.
  while (pfile->buffer)
    _cpp_pop_buffer(pfile);

  if (CPP_OPTION(pfile, deps.style) != DEPS_NONE && deps_stream) {
    deps *d = cpp_get_deps(pfile);
    deps_write(d, deps_stream, 72);
    if (CPP_OPTION(pfile, deps.phony_targets))
      deps_phony_targets(d, deps_stream);
  }

  if (CPP_OPTION(pfile, print_include_names))
    _cpp_report_missing_guards(pfile);
}

void cpp_destroy(cpp_reader *pfile) {
  // A run that ended early (a fatal error) may leave macro contexts with
  // their token buffers.
  while (pfile->context != &pfile->base_context)
    _cpp_pop_context(pfile);

  std::free(pfile->op_stack);

  // After cpp_finish there is nothing left to pop. The loop serves a reader destroyed without it,
  // and must come before the obstack and the file records are released.
  while (pfile->buffer)
    _cpp_pop_buffer(pfile);

  std::free(pfile->out.base);
  std::free(pfile->macro_buffer);
  pfile->macro_buffer = nullptr;
  pfile->macro_buffer_len = 0;

  if (pfile->deps)
    deps_free(pfile->deps);
  // A null object frees every chunk, after which the obstack cannot be used again.
  obstack_free(&pfile->buffer_ob, nullptr);

  _cpp_destroy_hashtable(pfile);
  _cpp_cleanup_files(pfile);
  _cpp_destroy_iconv(pfile);

  _cpp_free_buff(pfile->a_buff);
  _cpp_free_buff(pfile->u_buff);
  _cpp_free_buff(pfile->t_buff);
  _cpp_free_buff(pfile->free_buffs);

  for (tokenrun *first : {&pfile->base_run, &pfile->temp_base_run}) {
    // The next link is read before the run is freed. The first run lies inside the reader, so only
    // its token array is released; the runs chained to it were allocated separately and are freed
    // as well.
    for (tokenrun *run = first, *next; run; run = next) {
      next = run->next;
      std::free(run->base);
      if (run != first)
        std::free(run);
    }
  }

  // Popping leaves contexts linked for reuse, so they are freed here, starting after the base one,
  // which is part of the reader.
  _cpp_free_contexts(pfile->base_context.next);

  if (pfile->comments.entries) {
    for (int i = 0; i < pfile->comments.count; i++)
      std::free(pfile->comments.entries[i].comment);
    std::free(pfile->comments.entries);
  }

  _cpp_free_pushed_macros(pfile);
  _cpp_free_pragmas(pfile);
  // Must stay last, since every step above reaches its data through the reader.
  std::free(pfile);
}

// Gives the name for a token type, for example "xor_eq" for CPP_XOR_EQ, whatever the language in
// use. Types without a named form give null. The string is a literal and must not be freed.
const char *cpp_named_operator2name(cpp_ttype type) {
  for (const auto &b : operator_array)
    if (b.value == type)
      return b.name;
  return nullptr;
}
