// The reader and the records shared by the preprocessor's own files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "preproc/cpplib.hpp"
#include "preproc/mkdeps.hpp"
#include "util/hashtab.hpp"
#include "util/obstack.hpp"
#include "util/xmalloc.hpp"

struct directive;
struct pending_option;
struct op;
struct _cpp_strbuf;
struct if_stack;
struct pragma_entry;
struct def_pragma_macro;
struct line_name;
struct file_hash_entry_pool;
struct pchf_data;

// ---------------------------------------------------------------------------
// Character-set converters.

struct cset_converter;
typedef bool (*convert_f)(void *cd, const unsigned char *from, std::size_t flen, _cpp_strbuf *to);

struct _cpp_strbuf {
  unsigned char *text;
  std::size_t asize;
  std::size_t len;
};

struct cset_converter {
  convert_f func;
  void *cd;  // platform converter, or (void *)0 / (void *)1 byte order of a built-in one, or (void *)-1
  int width;
};

// Normalisation state of an identifier being lexed.
struct normalize_state {
  cppchar_t previous;
  unsigned char prev_class;
  cpp_normalize_level level;
};
#define INITIAL_NORMALIZE_STATE {0, 0, normalized_KC}
#define NORMALIZE_STATE_RESULT(st) ((st)->level)
#define NORMALIZE_STATE_UPDATE_IDNUM(st, c) ((st)->previous = (c), (st)->prev_class = 0)

// ---------------------------------------------------------------------------
// Macro definitions.

struct cpp_macro {
  cpp_hashnode **params;
  union cpp_macro_u {
    cpp_token *tokens;
    const unsigned char *text;
  } exp;
  source_location line;
  unsigned int count;
  unsigned short paramc;
  unsigned int fun_like : 1;
  unsigned int variadic : 1;
  unsigned int syshdr : 1;
  unsigned int used : 1;
  unsigned int traditional : 1;
  unsigned int extra_tokens : 1;
};

// One answer of an assertion: `count` tokens.
struct answer {
  answer *next;
  unsigned int count;
  cpp_token first[1];
};

// ---------------------------------------------------------------------------
// Work buffers: bytes followed by the header in one heap block.

struct _cpp_buff {
  _cpp_buff *next;
  unsigned char *base, *cur, *limit;
};

_cpp_buff *_cpp_get_buff(cpp_reader *, std::size_t);
void _cpp_release_buff(cpp_reader *, _cpp_buff *);
void _cpp_extend_buff(cpp_reader *, _cpp_buff **, std::size_t);
_cpp_buff *_cpp_append_extend_buff(cpp_reader *, _cpp_buff *, std::size_t);
void _cpp_free_buff(_cpp_buff *);
unsigned char *_cpp_aligned_alloc(cpp_reader *, std::size_t);
unsigned char *_cpp_unaligned_alloc(cpp_reader *, std::size_t);
// Room for COUNT tokens that stay valid as long as the reader.
cpp_token *_cpp_kept_tokens(cpp_reader *, unsigned int count);

#define BUFF_ROOM(BUFF) (std::size_t)((BUFF)->limit - (BUFF)->cur)
#define BUFF_FRONT(BUFF) ((BUFF)->cur)
#define BUFF_LIMIT(BUFF) ((BUFF)->limit)

// ---------------------------------------------------------------------------
// Token runs and macro contexts.

struct tokenrun {
  tokenrun *next, *prev;
  cpp_token *base, *limit;
};

enum context_tokens_kind { TOKENS_KIND_INDIRECT = 0, TOKENS_KIND_DIRECT, TOKENS_KIND_EXTENDED };

struct macro_context {
  cpp_hashnode *macro_node;
  source_location *virt_locs;
  source_location *cur_virt_loc;
};

union utoken {
  const cpp_token *token;
  const cpp_token **ptoken;
};

struct cpp_context {
  cpp_context *next, *prev;
  union {
    struct {
      utoken first;
      utoken last;
    } iso;
    struct {
      const unsigned char *cur;
      const unsigned char *rlimit;
    } trad;
  } u;
  _cpp_buff *buff;
  union {
    macro_context *mc;
    cpp_hashnode *macro;
  } c;
  context_tokens_kind tokens_kind;
};

#define FIRST(c) ((c)->u.iso.first)
#define LAST(c) ((c)->u.iso.last)
#define CUR(c) ((c)->u.trad.cur)
#define RLIMIT(c) ((c)->u.trad.rlimit)

// ---------------------------------------------------------------------------
// Lexer state flags.

struct lexer_state {
  unsigned char in_directive;
  unsigned char directive_wants_padding;
  unsigned char skipping;
  unsigned char angled_headers;
  unsigned char in_expression;
  unsigned char save_comments;
  unsigned char va_args_ok;
  unsigned char poisoned_ok;
  unsigned char prevent_expansion;
  unsigned char parsing_args;  // 0 none, 1 looking for "(", 2 collecting
  unsigned char in__has_include__;
  unsigned char discarding_output;
  unsigned int skip_eval;
  unsigned char in_deferred_pragma;
  unsigned char pragma_allow_expansion;
};

struct spec_nodes {
  cpp_hashnode *n_defined;
  cpp_hashnode *n_true;
  cpp_hashnode *n_false;
  cpp_hashnode *n__VA_ARGS__;
  cpp_hashnode *n__has_include__;
  cpp_hashnode *n__has_include_next__;
};

// A note of something the line cleaner removed or replaced.
struct _cpp_line_note {
  const unsigned char *pos;
  unsigned int type;
};

// ---------------------------------------------------------------------------
// Input buffers.

struct cpp_buffer {
  const unsigned char *cur;
  const unsigned char *line_base;
  const unsigned char *next_line;
  const unsigned char *buf;
  const unsigned char *rlimit;
  const unsigned char *to_free;

  _cpp_line_note *notes;
  unsigned int cur_note;
  unsigned int notes_used;
  unsigned int notes_cap;

  cpp_buffer *prev;
  _cpp_file *file;
  const unsigned char *timestamp;  // __TIMESTAMP__ text, cached
  struct if_stack *if_stack;

  bool need_line : 1;
  bool warned_cplusplus_comments : 1;
  bool from_stage3 : 1;
  bool return_at_eof : 1;
  unsigned char sysp;
  cpp_dir dir;
  cset_converter input_cset_desc;
};

// Output buffer of traditional mode.
struct trad_out {
  unsigned char *base;
  unsigned char *limit;
  unsigned char *cur;
  source_location first_line;
};

// ---------------------------------------------------------------------------
// The reader.

struct cpp_reader {
  cpp_buffer *buffer;
  cpp_buffer *overlaid_buffer;

  lexer_state state;

  line_maps *line_table;
  source_location directive_line;

  _cpp_buff *a_buff;
  _cpp_buff *u_buff;
  // Tokens that the reader makes and hands out, kept until it is destroyed
  // (_cpp_kept_tokens).
  _cpp_buff *t_buff;
  _cpp_buff *free_buffs;

  cpp_context base_context;
  cpp_context *context;

  const struct directive *directive;
  cpp_token directive_result;

  source_location invocation_location;
  cpp_hashnode *top_most_macro_node;
  bool about_to_expand_macro_p;

  // Include search.
  cpp_dir *quote_include;
  cpp_dir *bracket_include;
  cpp_dir no_search_path;

  _cpp_file *all_files;
  _cpp_file *main_file;

  htab_t file_hash;
  htab_t dir_hash;
  file_hash_entry_pool *file_hash_entries;
  htab_t nonexistent_file_hash;
  obstack nonexistent_file_ob;

  bool quote_ignores_source_dir;
  bool seen_once_only;

  // Multiple-include guard detection.
  const cpp_hashnode *mi_cmacro;
  const cpp_hashnode *mi_ind_cmacro;
  bool mi_valid;

  // Tokens. The lexer fills the slots of base_run and the runs chained to
  // it, so that the slot before cur_token is always the last token read;
  // copies, padding and other tokens made during expansion take the slots
  // of their own chain (temp_base_run), which starts again with the lexer's
  // at a fresh line.
  cpp_token *cur_token;
  tokenrun base_run, *cur_run;
  cpp_token *cur_temp_token;
  tokenrun temp_base_run, *cur_temp_run;
  unsigned int lookaheads;
  unsigned int keep_tokens;

  unsigned char *macro_buffer;
  unsigned int macro_buffer_len;

  cset_converter narrow_cset_desc;
  cset_converter utf8_cset_desc;
  cset_converter char16_cset_desc;
  cset_converter char32_cset_desc;
  cset_converter wide_cset_desc;

  const unsigned char *date;
  const unsigned char *time;
  time_t source_date_epoch;

  cpp_token avoid_paste;
  cpp_token eof;

  struct deps *deps;

  obstack hash_ob;
  obstack buffer_ob;

  pragma_entry *pragmas;

  cpp_callbacks cb;

  ht *hash_table;

  op *op_stack, *op_limit;

  cpp_options opts;

  struct spec_nodes spec_nodes;

  bool our_hashtable;

  // Traditional mode.
  trad_out out;
  const unsigned char *saved_cur, *saved_rlimit, *saved_line_base;

  // Saved file list of a precompiled header.
  pchf_data *pchf;

  unsigned int counter;

  cpp_comment_table comments;

  def_pragma_macro *pushed_macros;
  // File names given by #line and line markers, kept for the line table.
  line_name *line_names;
  // Nesting of _Pragma operators read as operands of one another, and
  // whether that nesting went beyond its bound.
  unsigned int pragma_depth;
  bool pragma_too_deep;

  source_location *forced_token_location_p;

  // Nesting depth of macro expansion and the work spent on the top-level
  // expansion under way (in traditional mode, on the current run of the
  // scanner over a text line or a directive line), bounded so that a
  // hostile macro ends with an error instead of exhausting time.
  unsigned int macro_depth;
  unsigned long long expansion_work;
  // In traditional mode, the work of every run of the scanner added up
  // since the reader was created, directive lines included; it is never
  // reset, so that a caller that bounds the work of a whole run can read
  // what one logical line and the directives before it cost.
  unsigned long long expansion_work_total;
  // In traditional mode, the bound of that total: an expansion that would
  // pass it is refused as one that passes the bound of its run. No bound
  // unless a caller sets one.
  unsigned long long expansion_work_total_limit;
  // Set when a limit stopped an expansion: what is left of it is dropped
  // until the context stack is back at the base.
  bool expansion_dropped;

  // Files entered in this run, bounded by CPP_MAX_INCLUDE_WORK.
  unsigned long files_entered;
};

#define CPP_OPTION(PFILE, OPTION) ((PFILE)->opts.OPTION)
#define CPP_BUF_COLUMN(BUF, CUR) ((CUR) - (BUF)->line_base)
#define CPP_BUF_COL(BUF) CPP_BUF_COLUMN(BUF, (BUF)->cur)
#define CPP_PEDANTIC(PF) CPP_OPTION(PF, cpp_pedantic)
#define CPP_WTRADITIONAL(PF) CPP_OPTION(PF, cpp_warn_traditional)

inline bool _cpp_in_system_header(cpp_reader *pfile) { return pfile->buffer ? pfile->buffer->sysp != 0 : false; }
int _cpp_in_main_source_file(cpp_reader *pfile);

inline std::size_t ustrlen(const unsigned char *s) { return std::strlen((const char *)s); }
inline int ustrcmp(const unsigned char *a, const unsigned char *b) {
  return std::strcmp((const char *)a, (const char *)b);
}
inline int ustrncmp(const unsigned char *a, const unsigned char *b, std::size_t n) {
  return std::strncmp((const char *)a, (const char *)b, n);
}

// Limits on hostile input: macro nesting, the work one top-level
// expansion may do, and include nesting.
// Contexts on the expansion stack: chains of legitimate macros run to a few
// hundred, and argument pre-expansion recurses once per level.
constexpr unsigned int CPP_MAX_MACRO_DEPTH = 1024;
// Work of one top-level expansion: the tokens it pushes and the characters
// its stringifications make (the message that reports the limit speaks of
// tokens, the larger part). Far above what real macros do, low enough that
// an exponential macro ends within about a second (the padding tokens of
// one line are kept until the line ends).
constexpr unsigned long long CPP_MAX_EXPANSION_WORK = 1ULL << 23;
constexpr unsigned int CPP_STACK_MAX = 200;
// Files entered in one run (a header that includes itself twice per level
// would otherwise cost time exponential in the nesting limit).
constexpr unsigned long CPP_MAX_INCLUDE_WORK = 100000;

// ---------------------------------------------------------------------------
// Start-up (init.cpp).

// The character each trigraph's third character stands for ("??=" is
// _cpp_trigraph_map['='] == '#'), 0 for none; filled at the first reader.
extern unsigned char _cpp_trigraph_map[256];

void _cpp_init_lexer();  // lex.cpp

// Identifier table (identifiers.cpp).
void _cpp_init_hashtable(cpp_reader *pfile, ht *table);
void _cpp_destroy_hashtable(cpp_reader *pfile);

// Character sets (charset.cpp).
void _cpp_destroy_iconv(cpp_reader *pfile);
unsigned char *_cpp_convert_input(cpp_reader *pfile, const char *input_charset, unsigned char *buffer,
                                  std::size_t size, std::size_t len, const unsigned char **buffer_start,
                                  off_t *st_size);
const char *_cpp_default_encoding();
cpp_hashnode *_cpp_interpret_identifier(cpp_reader *pfile, const unsigned char *id, std::size_t len);
bool _cpp_valid_ucn(cpp_reader *pfile, const unsigned char **pstr, const unsigned char *limit,
                    int identifier_pos, normalize_state *nst, cppchar_t *cp, source_range *char_range,
                    cpp_string_location_reader *loc_reader);
// Encodes a code point in UTF-8 at *outbufp (advanced past it): 0, or E2BIG
// when the room left is too small, EILSEQ above 0x7FFFFFFF. Decoding gives
// 0, EILSEQ for a bad sequence or EINVAL for one cut off.
int one_cppchar_to_utf8(cppchar_t c, unsigned char **outbufp, std::size_t *outbytesleftp);
int one_utf8_to_cppchar(const unsigned char **inbufp, std::size_t *inbytesleftp, cppchar_t *cp);
bool cpp_valid_utf8_p(const unsigned char *data, std::size_t num_bytes);

// Files (files.cpp).
enum include_type { IT_INCLUDE = 0, IT_INCLUDE_NEXT, IT_IMPORT, IT_CMDLINE, IT_DEFAULT };
void _cpp_init_files(cpp_reader *);
void _cpp_cleanup_files(cpp_reader *);
_cpp_file *_cpp_find_file(cpp_reader *, const char *fname, cpp_dir *start_dir, bool fake, int angle_brackets,
                          bool implicit_preinclude, source_location loc);
bool _cpp_find_failed(_cpp_file *);
bool _cpp_stack_file(cpp_reader *, _cpp_file *, bool import, source_location loc);
bool _cpp_stack_include(cpp_reader *, const char *fname, int angle_brackets, include_type, source_location);
void _cpp_pop_file_buffer(cpp_reader *, _cpp_file *, const unsigned char *);
void _cpp_mark_file_once_only(cpp_reader *, _cpp_file *);
void _cpp_fake_include(cpp_reader *, const char *);
int _cpp_compare_file_date(cpp_reader *, const char *fname, int angle_brackets);
bool _cpp_has_header(cpp_reader *, const char *fname, int angle_brackets, include_type);
void _cpp_report_missing_guards(cpp_reader *);
bool _cpp_save_file_entries(cpp_reader *, FILE *);
bool _cpp_read_file_entries(cpp_reader *, FILE *);
const char *_cpp_get_file_name(_cpp_file *);
struct stat *_cpp_get_file_stat(_cpp_file *);
// The guard macro of a file, and whether the file is the reader's main one.
const cpp_hashnode *_cpp_get_file_cmacro(_cpp_file *);
bool _cpp_file_is_main(cpp_reader *, _cpp_file *);

// Directives (directives.cpp).
int _cpp_handle_directive(cpp_reader *, bool indented);
void _cpp_define_builtin(cpp_reader *, const char *);
char **_cpp_save_pragma_names(cpp_reader *);
void _cpp_restore_pragma_names(cpp_reader *, char **);
int _cpp_do__Pragma(cpp_reader *, source_location);
void _cpp_init_directives(cpp_reader *);
void _cpp_init_internal_pragmas(cpp_reader *);
void _cpp_do_file_change(cpp_reader *, lc_reason, const char *, linenum_type, unsigned int);
void _cpp_pop_buffer(cpp_reader *);
char *_cpp_bracket_include(cpp_reader *);
bool _cpp_test_assertion(cpp_reader *, unsigned int *);
void _cpp_free_pushed_macros(cpp_reader *);  // for cpp_destroy
void _cpp_free_pragmas(cpp_reader *);        // for cpp_destroy
extern const char *const directive_names[];
// Index of the directive table: T_DEFINE ... T_SCCS.
enum {
  T_DEFINE = 0,
  T_INCLUDE,
  T_ENDIF,
  T_IFDEF,
  T_IF,
  T_ELSE,
  T_IFNDEF,
  T_UNDEF,
  T_LINE,
  T_ELIF,
  T_ERROR,
  T_PRAGMA,
  T_WARNING,
  T_INCLUDE_NEXT,
  T_IDENT,
  T_IMPORT,
  T_ASSERT,
  T_UNASSERT,
  T_SCCS,
  N_DIRECTIVES
};
// Whether the directive being handled is #define (traditional mode and the
// lexer ask).
bool _cpp_directive_is_define(cpp_reader *);
// Flags of the directive being handled (bit 4: expands in traditional mode).
unsigned int _cpp_directive_flags(cpp_reader *);

// Conditional expressions (expr.cpp).
bool _cpp_parse_expr(cpp_reader *, bool is_if);
op *_cpp_expand_op_stack(cpp_reader *);
// Reports and corrects precision options that #if arithmetic cannot honour
// (called once the client has set the options).
void _cpp_check_precision_options(cpp_reader *);

// Lexer (lex.cpp).
void _cpp_process_line_notes(cpp_reader *, int);
void _cpp_clean_line(cpp_reader *);
bool _cpp_get_fresh_line(cpp_reader *);
bool _cpp_skip_block_comment(cpp_reader *);
cpp_token *_cpp_temp_token(cpp_reader *);
cpp_token *_cpp_lex_temp_token(cpp_reader *);
const cpp_token *_cpp_lex_token(cpp_reader *);
cpp_token *_cpp_lex_direct(cpp_reader *);
cpp_hashnode *_cpp_lex_identifier(cpp_reader *, const char *);
int _cpp_equiv_tokens(const cpp_token *, const cpp_token *);
void _cpp_init_tokenrun(tokenrun *, unsigned int);
void _cpp_backup_tokens_direct(cpp_reader *, unsigned int);
unsigned char *_cpp_spell_ident_ucns(unsigned char *, cpp_hashnode *);
int _cpp_remaining_tokens_num_in_context(cpp_context *);
struct token_spelling {
  spell_type category;
  const unsigned char *name;
};
extern const token_spelling token_spellings[N_TTYPES];
extern const unsigned char *const digraph_spellings[];
#define TOKEN_SPELL(token) (token_spellings[(token)->type].category)
#define TOKEN_NAME(token) (token_spellings[(token)->type].name)
// Writes the universal character name of the UTF-8 sequence at NAME (ten
// characters) and returns the number of bytes of the sequence.
std::size_t utf8_to_ucn(unsigned char *buffer, const unsigned char *name);

// Macro expansion (macro.cpp).
bool _cpp_arguments_ok(cpp_reader *, cpp_macro *, const cpp_hashnode *, unsigned int);
const unsigned char *_cpp_builtin_macro_text(cpp_reader *, cpp_hashnode *, source_location loc);
int _cpp_warn_if_unused_macro(cpp_reader *, cpp_hashnode *, void *);
void _cpp_push_token_context(cpp_reader *, cpp_hashnode *, const cpp_token *, unsigned int);
void _cpp_push_text_context(cpp_reader *, cpp_hashnode *, const unsigned char *, std::size_t);
void _cpp_pop_context(cpp_reader *);
// Frees the context FIRST and those linked after it.
void _cpp_free_contexts(cpp_context *first);
// The expanding token getter behind cpp_get_token, for the Parts that read
// expanded tokens themselves (directives, #if).
// Whether the current context belongs to the expansion of a macro.
bool _cpp_in_macro_expansion_p(cpp_reader *);
const cpp_token *_cpp_get_token_1(cpp_reader *, source_location *);

// Macro definitions (macro_def.cpp).
bool _cpp_create_definition(cpp_reader *, cpp_hashnode *);
bool _cpp_save_parameter(cpp_reader *, cpp_macro *, cpp_hashnode *, cpp_hashnode *);
void _cpp_free_definition(cpp_hashnode *);
void _cpp_unsave_parameters(cpp_reader *, unsigned int);
// The tokens of the real body (before the kept "##" tokens).
unsigned int _cpp_macro_real_token_count(const cpp_macro *);

// Traditional mode (traditional.cpp).
bool _cpp_scan_out_logical_line(cpp_reader *, cpp_macro *, bool);
bool _cpp_read_logical_line_trad(cpp_reader *);
void _cpp_overlay_buffer(cpp_reader *pfile, const unsigned char *, std::size_t);
void _cpp_remove_overlay(cpp_reader *);
bool _cpp_create_trad_definition(cpp_reader *, cpp_macro *);
bool _cpp_expansions_different_trad(const cpp_macro *, const cpp_macro *);
unsigned char *_cpp_copy_replacement_text(const cpp_macro *, unsigned char *);
std::size_t _cpp_replacement_text_len(const cpp_macro *);

// Diagnostics bridge (errors.cpp).
bool noop_error_cb(cpp_reader *, int, int, rich_location *, const char *, va_list *);
