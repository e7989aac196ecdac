// The C-family preprocessor: the records a client sees (tokens, identifier
// nodes, options, callbacks, search directories, numbers) and the
// operations it calls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>

#include "preproc/line_map.hpp"
#include "preproc/symtab.hpp"

struct cpp_reader;
struct cpp_buffer;
struct cpp_options;
struct cpp_token;
struct cpp_string;
struct cpp_hashnode;
struct cpp_macro;
struct cpp_callbacks;
struct cpp_dir;
struct _cpp_file;
struct answer;
struct deps;
class rich_location;

// ---------------------------------------------------------------------------
// Token kinds.

#define TTYPE_TABLE                         \
  OP(EQ, "=")                               \
  OP(NOT, "!")                              \
  OP(GREATER, ">")                          \
  OP(LESS, "<")                             \
  OP(PLUS, "+")                             \
  OP(MINUS, "-")                            \
  OP(MULT, "*")                             \
  OP(DIV, "/")                              \
  OP(MOD, "%")                              \
  OP(AND, "&")                              \
  OP(OR, "|")                               \
  OP(XOR, "^")                              \
  OP(RSHIFT, ">>")                          \
  OP(LSHIFT, "<<")                          \
  OP(COMPL, "~")                            \
  OP(AND_AND, "&&")                         \
  OP(OR_OR, "||")                           \
  OP(QUERY, "?")                            \
  OP(COLON, ":")                            \
  OP(COMMA, ",")                            \
  OP(OPEN_PAREN, "(")                       \
  OP(CLOSE_PAREN, ")")                      \
  OP(EOF, NULL)                             \
  OP(EQ_EQ, "==")                           \
  OP(NOT_EQ, "!=")                          \
  OP(GREATER_EQ, ">=")                      \
  OP(LESS_EQ, "<=")                         \
  OP(PLUS_EQ, "+=")                         \
  OP(MINUS_EQ, "-=")                        \
  OP(MULT_EQ, "*=")                         \
  OP(DIV_EQ, "/=")                          \
  OP(MOD_EQ, "%=")                          \
  OP(AND_EQ, "&=")                          \
  OP(OR_EQ, "|=")                           \
  OP(XOR_EQ, "^=")                          \
  OP(RSHIFT_EQ, ">>=")                      \
  OP(LSHIFT_EQ, "<<=")                      \
  OP(HASH, "#")                             \
  OP(PASTE, "##")                           \
  OP(OPEN_SQUARE, "[")                      \
  OP(CLOSE_SQUARE, "]")                     \
  OP(OPEN_BRACE, "{")                       \
  OP(CLOSE_BRACE, "}")                      \
  OP(SEMICOLON, ";")                        \
  OP(ELLIPSIS, "...")                       \
  OP(PLUS_PLUS, "++")                       \
  OP(MINUS_MINUS, "--")                     \
  OP(DEREF, "->")                           \
  OP(DOT, ".")                              \
  OP(SCOPE, "::")                           \
  OP(DEREF_STAR, "->*")                     \
  OP(DOT_STAR, ".*")                        \
  OP(ATSIGN, "@")                           \
  TK(NAME, IDENT)                           \
  TK(AT_NAME, IDENT)                        \
  TK(NUMBER, LITERAL)                       \
  TK(CHAR, LITERAL)                         \
  TK(WCHAR, LITERAL)                        \
  TK(CHAR16, LITERAL)                       \
  TK(CHAR32, LITERAL)                       \
  TK(UTF8CHAR, LITERAL)                     \
  TK(OTHER, LITERAL)                        \
  TK(STRING, LITERAL)                       \
  TK(WSTRING, LITERAL)                      \
  TK(STRING16, LITERAL)                     \
  TK(STRING32, LITERAL)                     \
  TK(UTF8STRING, LITERAL)                   \
  TK(OBJC_STRING, LITERAL)                  \
  TK(HEADER_NAME, LITERAL)                  \
  TK(CHAR_USERDEF, LITERAL)                 \
  TK(WCHAR_USERDEF, LITERAL)                \
  TK(CHAR16_USERDEF, LITERAL)               \
  TK(CHAR32_USERDEF, LITERAL)               \
  TK(UTF8CHAR_USERDEF, LITERAL)             \
  TK(STRING_USERDEF, LITERAL)               \
  TK(WSTRING_USERDEF, LITERAL)              \
  TK(STRING16_USERDEF, LITERAL)             \
  TK(STRING32_USERDEF, LITERAL)             \
  TK(UTF8STRING_USERDEF, LITERAL)           \
  TK(COMMENT, LITERAL)                      \
  TK(MACRO_ARG, NONE)                       \
  TK(PRAGMA, NONE)                          \
  TK(PRAGMA_EOL, NONE)                      \
  TK(PADDING, NONE)

// The paste keeps the argument from being expanded first, so the EOF entry gives CPP_EOF even
// though <cstdio> defines EOF as a macro. The second argument is dropped here; another expansion
// of the table can use it for spellings or categories.
#define OP(e, s) CPP_##e,
#define TK(e, s) CPP_##e,
// N_TTYPES is the number of table entries, 84. CPP_KEYWORD is 85 and has no entry, so it must not
// index an array built from the table.
enum cpp_ttype { TTYPE_TABLE N_TTYPES, CPP_KEYWORD = N_TTYPES + 1 };
#undef OP
#undef TK

// Positions in the table.
constexpr cpp_ttype CPP_LAST_EQ = CPP_LSHIFT;
// The six kinds from here to CPP_CLOSE_BRACE are the ones with digraph spellings. They stand
// together, 37 to 42, so kind minus this constant gives an index from 0 to 5.
constexpr cpp_ttype CPP_FIRST_DIGRAPH = CPP_HASH;
constexpr cpp_ttype CPP_LAST_PUNCTUATOR = CPP_ATSIGN;
// The compound assignments start right after this kind, so a greater value cannot be an operator
// of #if. The range still holds kinds that are no such operator, CPP_EQ for one.
constexpr cpp_ttype CPP_LAST_CPP_OP = CPP_LESS_EQ;

// Pins the layout, so that a kind added or moved breaks the build instead of shifting values
// silently. The order matters as well: each kind from CPP_EQ to CPP_LSHIFT lies 23 below its form
// with "=", as CPP_PLUS 4 and CPP_PLUS_EQ 27, or CPP_LSHIFT 13 and CPP_LSHIFT_EQ 36.
static_assert(CPP_EOF == 22 && CPP_ATSIGN == 52 && CPP_NAME == 53 && CPP_COMMENT == 79 && CPP_PADDING == 83 &&
              N_TTYPES == 84);

// Spelling categories of the kinds.
enum spell_type { SPELL_OPERATOR = 0, SPELL_IDENT, SPELL_LITERAL, SPELL_NONE };

// ---------------------------------------------------------------------------
// Languages and options.

enum c_lang {
  CLK_WUJC89 = 0,
  CLK_WUJC99,
  CLK_WUJC11,
  CLK_STDC89,
  CLK_STDC94,
  CLK_STDC99,
  CLK_STDC11,
  CLK_WUJCXX,
  CLK_CXX98,
  CLK_WUJCXX11,
  CLK_CXX11,
  CLK_WUJCXX14,
  CLK_CXX14,
  CLK_WUJCXX1Z,
  CLK_CXX1Z,
  // Assembler input uses "#" for its own purposes: an unknown name after it is handed back as
  // ordinary tokens without an error, and "# 12" is not taken for a line marker.
  CLK_ASM
};

// A string literal's text: length (the NUL that ends it not counted) and
// bytes.
struct cpp_string {
  // In a literal token this counts the prefix and quotes too. For "a.h" it is 5, and the include
  // code copies len - 2 = 3 bytes starting at text + 1.
  unsigned int len;
  const unsigned char *text;
};

// Token flags.
constexpr unsigned short PREV_WHITE = 1 << 0;      // TF_SPACE_BEFORE
constexpr unsigned short DIGRAPH = 1 << 1;         // TF_DIGRAPH
constexpr unsigned short STRINGIFY_ARG = 1 << 2;   // TF_STRINGIFY
constexpr unsigned short PASTE_LEFT = 1 << 3;      // TF_PASTE_LEFT
// Such a token has a kind other than CPP_NAME but still carries its node, which is how the error
// for #define on an operator name can print the name.
constexpr unsigned short NAMED_OP = 1 << 4;        // TF_NAMED_OP
constexpr unsigned short PREV_FALLTHROUGH = 1 << 5;  // TF_FALLTHROUGH
constexpr unsigned short BOL = 1 << 6;             // TF_LINE_START
constexpr unsigned short PURE_ZERO = 1 << 7;       // left to clients
constexpr unsigned short SP_DIGRAPH = 1 << 8;      // TF_SPELL_DIGRAPH
constexpr unsigned short SP_PREV_WHITE = 1 << 9;   // TF_SPELL_SPACE
constexpr unsigned short NO_EXPAND = 1 << 10;      // TF_NO_EXPAND
// The TF_ names are the same bits as those above, so the two sets can be mixed in one expression.
constexpr unsigned short TF_SPACE_BEFORE = PREV_WHITE;
constexpr unsigned short TF_DIGRAPH = DIGRAPH;
constexpr unsigned short TF_STRINGIFY = STRINGIFY_ARG;
constexpr unsigned short TF_PASTE_LEFT = PASTE_LEFT;
constexpr unsigned short TF_NAMED_OP = NAMED_OP;
constexpr unsigned short TF_FALLTHROUGH = PREV_FALLTHROUGH;
constexpr unsigned short TF_LINE_START = BOL;
constexpr unsigned short TF_SPELL_DIGRAPH = SP_DIGRAPH;
constexpr unsigned short TF_SPELL_SPACE = SP_PREV_WHITE;
constexpr unsigned short TF_NO_EXPAND = NO_EXPAND;

// Which member of a token's value is in use.
enum cpp_token_fld_kind {
  CPP_TOKEN_FLD_NODE,
  CPP_TOKEN_FLD_SOURCE,
  CPP_TOKEN_FLD_STR,
  CPP_TOKEN_FLD_ARG_NO,
  CPP_TOKEN_FLD_TOKEN_NO,
  CPP_TOKEN_FLD_PRAGMA,
  CPP_TOKEN_FLD_NONE
};

struct cpp_macro_arg {
  unsigned int arg_no;
  cpp_hashnode *spelling;
};

// Directive code compares and looks up by node; spelling keeps the name as it was written.
struct cpp_identifier {
  cpp_hashnode *node;
  cpp_hashnode *spelling;
};

// The type decides which member of val may be read. Token slots are reused: when a directive's
// line ends, the run starts again from its base unless tokens are being kept or were read ahead.
// Copy a token that must outlive that point instead of keeping its address.
struct cpp_token {
  source_location src_loc;
  // One byte is enough while the highest kind, CPP_KEYWORD at 85, stays below 256.
  unsigned char type;  // a cpp_ttype
  unsigned short flags;
  union cpp_token_u {
    cpp_identifier node;
    cpp_token *source;
    cpp_string str;
    cpp_macro_arg macro_arg;
    unsigned int token_no;
    // For CPP_PRAGMA, the number that the client gave to cpp_register_deferred_pragma.
    unsigned int pragma;
  } val;
};

// A character of the source or execution character set.
typedef unsigned int cppchar_t;
typedef int cppchar_signed_t;

// Style of dependency output.
enum cpp_deps_style { DEPS_NONE = 0, DEPS_USER, DEPS_SYSTEM };

// Identifier normalisation levels, from the best to none.
enum cpp_normalize_level { normalized_KC = 0, normalized_C, normalized_identifier_C, normalized_none };

// The options are consulted as the input is read, not just at start-up: the end of each directive,
// for example, sets comment saving afresh from discard_comments.
struct cpp_options {
  unsigned int tabstop;
  c_lang lang;
  unsigned char cplusplus;
  unsigned char cplusplus_comments;
  // Makes #import an ordinary directive: it then draws neither the extension complaint nor the
  // deprecation warning.
  unsigned char objc;
  unsigned char discard_comments;
  // Governs the line of a #define only. Comment saving is switched from this option before the
  // macro body is read, and goes back to discard_comments when the directive ends.
  unsigned char discard_comments_in_macro_exp;
  unsigned char trigraphs;
  unsigned char digraphs;
  unsigned char extended_numbers;
  unsigned char uliterals;
  unsigned char utf8_char_literals;
  unsigned char rliterals;
  unsigned char print_include_names;
  // Covers #assert, #unassert and, outside Objective-C, #import. With pedantic checks on, the
  // extension complaint is given in its place, not in addition.
  unsigned char cpp_warn_deprecated;
  unsigned char warn_comments;
  unsigned char warn_date_time;
  unsigned char warn_missing_include_dirs;
  unsigned char warn_trigraphs;
  unsigned char warn_multichar;
  unsigned char cpp_warn_traditional;
  unsigned char cpp_warn_long_long;
  // Concerns extra tokens after #else and #endif. The check is left out when the whole conditional
  // lies in a skipped group.
  unsigned char warn_endif_labels;
  unsigned char warn_num_sign_change;
  unsigned char warn_variadic_macros;
  // Applies to #undef of a built-in macro without NODE_WARN. One that has the flag is reported
  // whatever this option says.
  unsigned char warn_builtin_macro_redefined;
  unsigned char cpp_warn_implicit_fallthrough;
  unsigned char remap;
  unsigned char dollars_in_ident;
  unsigned char extended_identifiers;
  unsigned char warn_dollars;
  unsigned char warn_undef;
  unsigned char warn_expansion_to_defined;
  // An #undef or pop_macro must check for use before it frees the definition, because the record
  // of use goes with it.
  unsigned char warn_unused_macros;
  // Raises the largest #line number accepted without a pedantic complaint from 32767 to
  // 2147483647.
  unsigned char c99;
  unsigned char std;
  unsigned char cpp_pedantic;
  unsigned char preprocessed;
  unsigned char debug;
  unsigned char track_macro_expansion;
  unsigned char operator_names;
  unsigned char warn_cxx_operator_names;
  // Each directive line except that of #define is first scanned out into a buffer, with macros
  // expanded only where the directive asks for it, and is then read back through an overlay.
  unsigned char traditional;
  unsigned char user_literals;
  unsigned char warn_literal_suffix;
  unsigned char ext_numeric_literals;
  unsigned char c11_identifiers;
  unsigned char binary_constants;
  unsigned char digit_separators;
  const char *narrow_charset;
  const char *wide_charset;
  const char *input_charset;
  cpp_normalize_level warn_normalize;
  bool warn_invalid_pch;
  bool restore_pch_deps;
  signed char cpp_warn_c90_c99_compat;
  bool cpp_warn_cxx11_compat;
  struct {
    cpp_deps_style style;
    bool missing_files;
    unsigned char phony_targets;
    bool ignore_main_file;
    bool need_preprocessor_output;
  } deps;
  std::size_t precision, char_precision, int_precision, wchar_precision;
  bool unsigned_char, unsigned_wchar;
  bool bytes_big_endian;
  unsigned char stdc_0_in_system_headers;
  // Together with preprocessed, lifts the limit on which directives are recognised, so
  // conditionals and includes still work in that input.
  bool directives_only;
  bool canonical_system_headers;
};

// ---------------------------------------------------------------------------
// Diagnostics.

enum cpp_diagnostic_level {
  CPP_DL_WARNING = 0,
  CPP_DL_WARNING_SYSHDR,
  CPP_DL_PEDWARN,
  CPP_DL_ERROR,
  CPP_DL_ICE,
  CPP_DL_NOTE,
  CPP_DL_FATAL
};

enum cpp_warning_reason {
  // Must stay zero: #error and its relatives test the reason for truth, and send a warning without
  // one through the general error call.
  CPP_W_NONE = 0,
  CPP_W_DEPRECATED,
  CPP_W_COMMENTS,
  CPP_W_MISSING_INCLUDE_DIRS,
  CPP_W_TRIGRAPHS,
  CPP_W_MULTICHAR,
  CPP_W_TRADITIONAL,
  CPP_W_LONG_LONG,
  CPP_W_ENDIF_LABELS,
  CPP_W_NUM_SIGN_CHANGE,
  CPP_W_VARIADIC_MACROS,
  CPP_W_BUILTIN_MACRO_REDEFINED,
  CPP_W_DOLLARS,
  CPP_W_UNDEF,
  CPP_W_UNUSED_MACROS,
  CPP_W_CXX_OPERATOR_NAMES,
  CPP_W_NORMALIZE,
  CPP_W_INVALID_PCH,
  CPP_W_WARNING_DIRECTIVE,
  CPP_W_LITERAL_SUFFIX,
  CPP_W_DATE_TIME,
  CPP_W_PEDANTIC,
  CPP_W_C90_C99_COMPAT,
  CPP_W_CXX11_COMPAT,
  CPP_W_EXPANSION_TO_DEFINED
};

// ---------------------------------------------------------------------------
// Callbacks into the client.

struct cpp_callbacks {
  void (*line_change)(cpp_reader *, const cpp_token *, int);
  // The map can be null, since the callback runs even when the line table gives no new map; a
  // client must test it before use.
  void (*file_change)(cpp_reader *, const line_map_ordinary *);
  void (*dir_change)(cpp_reader *, const char *);
  // Called after the line is consumed and before the file is looked up. The int is nonzero for the
  // <> form. The last argument is a null-terminated list of the comments after the name, or null
  // when comments are discarded. The name and the list are freed soon after the call, so copy what
  // must be kept.
  void (*include)(cpp_reader *, source_location, const unsigned char *, const char *, int, const cpp_token **);
  // Called only when the definition succeeded, so the node already holds the new macro.
  void (*define)(cpp_reader *, source_location, cpp_hashnode *);
  // Called while the old definition is still in place. #undef calls it for a name that is no macro
  // too; pop_macro calls it only for a macro.
  void (*undef)(cpp_reader *, source_location, cpp_hashnode *);
  // Serves #ident and #sccs. The string is passed as written, with its quotes and escapes.
  void (*ident)(cpp_reader *, source_location, const cpp_string *);
  void (*def_pragma)(cpp_reader *, source_location);
  int (*valid_pch)(cpp_reader *, const char *, int);
  void (*read_pch)(cpp_reader *, const char *, int, const char *);
  const char *(*missing_header)(cpp_reader *, const char *header, cpp_dir **);
  cpp_hashnode *(*macro_to_expand)(cpp_reader *, const cpp_token *);
  bool (*error)(cpp_reader *, int level, int reason, rich_location *, const char *msgid, va_list *ap);
  // For #ifdef and #ifndef, this or used_undef runs only the first time a name is tested, as
  // remembered by NODE_USED. A new #define clears that flag, so the next test reports again. The
  // callback named used runs at every such test.
  void (*used_define)(cpp_reader *, source_location, cpp_hashnode *);
  void (*used_undef)(cpp_reader *, source_location, cpp_hashnode *);
  // Runs before #define, #undef and pop_macro change anything, and so also ahead of a definition
  // that then turns out to be invalid.
  void (*before_define)(cpp_reader *);
  void (*used)(cpp_reader *, source_location, cpp_hashnode *);
  int (*has_attribute)(cpp_reader *);
  bool (*user_builtin_macro)(cpp_reader *, cpp_hashnode *);
  time_t (*get_source_date_epoch)(cpp_reader *);
  // Gets the unknown directive name and a null-terminated list of candidates. Null means no
  // suggestion; anything else is shown in the error and offered as the replacement text.
  const char *(*get_suggestion)(cpp_reader *, const char *, const char *const *);
};

// ---------------------------------------------------------------------------
// Search directories.

struct cpp_dir {
  cpp_dir *next;
  char *name;
  unsigned int len;
  unsigned char sysp;
  bool user_supplied_p;
  char *canonical_name;
  const char **name_map;
  char *(*construct)(const char *, cpp_dir *);
  ino_t ino;
  dev_t dev;
};

// ---------------------------------------------------------------------------
// Identifier nodes.

enum node_type { NT_VOID = 0, NT_MACRO, NT_ASSERTION };

// Node flags.
constexpr unsigned short NODE_OPERATOR = 1 << 0;
constexpr unsigned short NODE_POISONED = 1 << 1;
// Test this before touching value.macro: in a built-in macro the union holds a kind and no
// pointer.
constexpr unsigned short NODE_BUILTIN = 1 << 2;
constexpr unsigned short NODE_DIAGNOSTIC = 1 << 3;
constexpr unsigned short NODE_WARN = 1 << 4;
constexpr unsigned short NODE_DISABLED = 1 << 5;
constexpr unsigned short NODE_MACRO_ARG = 1 << 6;
constexpr unsigned short NODE_USED = 1 << 7;
// The macro exists, yet #ifdef treats it as not defined.
constexpr unsigned short NODE_CONDITIONAL = 1 << 8;
// Bit 9 is the last that fits the node's 10-bit flags field; one more flag needs a wider field.
constexpr unsigned short NODE_WARN_OPERATOR = 1 << 9;

enum cpp_builtin_type {
  BT_SPECLINE = 0,
  BT_DATE,
  BT_FILE,
  BT_BASE_FILE,
  BT_INCLUDE_LEVEL,
  BT_TIME,
  BT_STDC,
  BT_PRAGMA,
  BT_TIMESTAMP,
  BT_COUNTER,
  BT_HAS_ATTRIBUTE,
  BT_FIRST_USER,
  // Leaves 64 values for the client's own built-ins, 11 to 74.
  BT_LAST_USER = BT_FIRST_USER + 63
};
static_assert(BT_LAST_USER == 74);

// The node selects the member: answers for NT_ASSERTION, builtin for NT_MACRO with NODE_BUILTIN,
// macro for NT_MACRO without it.
union _cpp_hashnode_value {
  cpp_macro *macro;
  answer *answers;
  cpp_builtin_type builtin;
  unsigned short arg_index;
};

// ident must stay the first member, because CPP_HASHNODE turns a table entry into its node by a
// plain cast. The five bit fields add up to 32 bits: 1 + 7 + 8 + 6 + 10.
struct cpp_hashnode {
  ht_identifier ident;
  unsigned int is_directive : 1;
  // Index into the directive table. It means something only when is_directive is set, since 0 is a
  // real entry, #define.
  unsigned int directive_index : 7;
  unsigned int rid_code : 8;
  unsigned int type : 6;  // a node_type
  unsigned int flags : 10;
  _cpp_hashnode_value value;
};

#define HT_NODE(NODE) (&(NODE)->ident)
#define CPP_HASHNODE(HNODE) ((cpp_hashnode *)(HNODE))
#define NODE_LEN(NODE) HT_LEN(HT_NODE(NODE))
// An assertion's node is stored with "#" before the predicate, so messages about it print from
// NODE_NAME + 1.
#define NODE_NAME(NODE) HT_STR(HT_NODE(NODE))

// True for built-in and conditional macros too, so it can differ from what #ifdef decides.
inline bool cpp_macro_p(const cpp_hashnode *node) { return node->type == NT_MACRO; }

// ---------------------------------------------------------------------------
// Numbers of #if.

typedef std::uint64_t cpp_num_part;
// One integer of up to 128 bits, worth high * 2^64 + low; with high 1 and low 5 it is 2^64 + 5.
struct cpp_num {
  cpp_num_part high;
  cpp_num_part low;
  bool unsignedp;
  bool overflow;
};

// Number classes (cpp_classify_number).
constexpr unsigned int NUM_CATEGORY = 0x000F;
// No bit stands for an invalid number, so it must be found by masking with NUM_CATEGORY and
// comparing. A medium unsigned hexadecimal integer is 0x0001 + 0x0020 + 0x0200 + 0x1000 = 0x1221,
// and masking that with NUM_RADIX gives back NUM_HEX.
constexpr unsigned int NUM_INVALID = 0x0000;
constexpr unsigned int NUM_INTEGER = 0x0001;
constexpr unsigned int NUM_FLOATING = 0x0002;
constexpr unsigned int NUM_WIDTH = 0x00F0;
constexpr unsigned int NUM_SMALL = 0x0010;
constexpr unsigned int NUM_MEDIUM = 0x0020;
constexpr unsigned int NUM_LARGE = 0x0040;
constexpr unsigned int NUM_WIDTH_MD = 0xF0000;
constexpr unsigned int NUM_MD_W = 0x10000;
constexpr unsigned int NUM_MD_Q = 0x20000;
constexpr unsigned int NUM_RADIX = 0x0F00;
constexpr unsigned int NUM_DECIMAL = 0x0100;
constexpr unsigned int NUM_HEX = 0x0200;
constexpr unsigned int NUM_OCTAL = 0x0400;
constexpr unsigned int NUM_BINARY = 0x0800;
constexpr unsigned int NUM_UNSIGNED = 0x1000;
constexpr unsigned int NUM_IMAGINARY = 0x2000;
constexpr unsigned int NUM_DFLOAT = 0x4000;
constexpr unsigned int NUM_DEFAULT = 0x8000;
constexpr unsigned int NUM_FRACT = 0x100000;
constexpr unsigned int NUM_ACCUM = 0x200000;
constexpr unsigned int NUM_FLOATN = 0x400000;
constexpr unsigned int NUM_FLOATNX = 0x800000;
constexpr unsigned int NUM_USERDEF = 0x1000000;
constexpr unsigned int NUM_FLOATN_SHIFT = 24;
// The largest width still fits 32 bits after the shift: 0xF0 << 24 is 0xF0000000. The shifted
// field begins at the bit of NUM_USERDEF, which a width that is a multiple of 16 leaves clear, as
// 128 gives 0x80000000.
constexpr unsigned int NUM_FLOATN_MAX = 0xF0;

// ---------------------------------------------------------------------------
// Reader creation, options and start-up.

cpp_reader *cpp_create_reader(c_lang lang, ht *table, line_maps *line_table);
void cpp_set_line_map(cpp_reader *pfile, line_maps *line_table);
void cpp_set_lang(cpp_reader *pfile, c_lang lang);
cpp_options *cpp_get_options(cpp_reader *pfile);
cpp_callbacks *cpp_get_callbacks(cpp_reader *pfile);
void cpp_set_callbacks(cpp_reader *pfile, cpp_callbacks *cb);
deps *cpp_get_deps(cpp_reader *pfile);
void cpp_post_options(cpp_reader *pfile);
void cpp_init_iconv(cpp_reader *pfile);
void cpp_init_special_builtins(cpp_reader *pfile);
void cpp_init_builtins(cpp_reader *pfile, int hosted);
const char *cpp_read_main_file(cpp_reader *pfile, const char *fname);
void cpp_finish(cpp_reader *pfile, FILE *deps_stream);
// File names taken from #line and line markers belong to the reader, while the line table merely
// points to them, so they must not be looked up there afterwards.
void cpp_destroy(cpp_reader *pfile);
const char *cpp_named_operator2name(cpp_ttype type);

// Include chains.
void cpp_set_include_chains(cpp_reader *pfile, cpp_dir *quote, cpp_dir *bracket, int quote_ignores_source_dir);

// Tokens.
const cpp_token *cpp_get_token(cpp_reader *pfile);
const cpp_token *cpp_get_token_with_location(cpp_reader *pfile, source_location *loc);
const cpp_token *cpp_peek_token(cpp_reader *pfile, int index);
// Inside a macro expansion only one token can be backed up. Code that must return more pushes
// copies as a new token context instead.
void _cpp_backup_tokens(cpp_reader *pfile, unsigned int count);
void cpp_scan_nooutput(cpp_reader *pfile);
bool cpp_sys_macro_p(cpp_reader *pfile);
int cpp_ideq(const cpp_token *token, const char *string);
void cpp_force_token_locations(cpp_reader *pfile, source_location *loc);
void cpp_stop_forcing_token_locations(cpp_reader *pfile);

// Spelling and output.
unsigned int cpp_token_len(const cpp_token *token);
unsigned char *cpp_token_as_text(cpp_reader *pfile, const cpp_token *token);
// Gives the position after the last byte written and adds no terminator. The caller provides the
// room, cpp_token_len bytes plus whatever it adds itself.
unsigned char *cpp_spell_token(cpp_reader *pfile, const cpp_token *token, unsigned char *buffer, bool forstring);
const char *cpp_type2name(cpp_ttype type, unsigned char flags);
void cpp_output_token(const cpp_token *token, FILE *fp);
void cpp_output_line(cpp_reader *pfile, FILE *fp);
// The caller frees the result. A null dir_name leaves the directive's name out of the text.
unsigned char *cpp_output_line_to_string(cpp_reader *pfile, const unsigned char *dir_name);
int cpp_avoid_paste(cpp_reader *pfile, const cpp_token *token1, const cpp_token *token2);
cpp_token_fld_kind cpp_token_val_index(const cpp_token *tok);
unsigned char *cpp_quote_string(unsigned char *dest, const unsigned char *src, unsigned int len);

// Comments kept by the lexer.
struct cpp_comment {
  char *comment;
  source_location sloc;
};
struct cpp_comment_table {
  cpp_comment *entries;
  int count;
  int allocated;
};
cpp_comment_table *cpp_get_comments(cpp_reader *pfile);

// Character sets and literals.
cppchar_t cpp_host_to_exec_charset(cpp_reader *pfile, cppchar_t c);
bool cpp_interpret_string(cpp_reader *pfile, const cpp_string *from, std::size_t count, cpp_string *to,
                          cpp_ttype type);
// True on success, and the text in *to is then a heap block that the caller must free or keep.
bool cpp_interpret_string_notranslate(cpp_reader *pfile, const cpp_string *from, std::size_t count,
                                      cpp_string *to, cpp_ttype type);
cppchar_t cpp_interpret_charconst(cpp_reader *pfile, const cpp_token *token, unsigned int *pchars_seen,
                                  int *unsignedp);

// Reads the locations of the characters of a string literal one by one.
class cpp_string_location_reader {
public:
  cpp_string_location_reader(source_location src_loc, line_maps *line_table);
  source_range get_next();

private:
  source_location m_loc;
  int m_offset_per_column;
  [[maybe_unused]] line_maps *m_line_table;
};

// The source range of each byte of an interpreted string.
class cpp_substring_ranges {
public:
  cpp_substring_ranges();
  ~cpp_substring_ranges();
  // The ranges sit behind a raw pointer, so a member-wise copy would leave two objects sharing one
  // array.
  cpp_substring_ranges(const cpp_substring_ranges &) = delete;
  cpp_substring_ranges &operator=(const cpp_substring_ranges &) = delete;
  int get_num_ranges() const { return m_num_ranges; }
  // The index is not checked: it must be from 0 to get_num_ranges() - 1.
  source_range get_range(int idx) const { return m_ranges[idx]; }
  void add_range(source_range range);
  void add_n_ranges(int num, cpp_string_location_reader &loc_reader);

private:
  source_range *m_ranges;
  int m_num_ranges;
  int m_alloc_ranges;
};

const char *cpp_interpret_string_ranges(cpp_reader *pfile, const cpp_string *from,
                                        cpp_string_location_reader *loc_readers, std::size_t count,
                                        cpp_substring_ranges *out, cpp_ttype type);

// Identifiers.
cpp_hashnode *cpp_lookup(cpp_reader *pfile, const unsigned char *str, unsigned int len);
int cpp_defined(cpp_reader *pfile, const unsigned char *str, int len);
typedef int (*cpp_cb)(cpp_reader *, cpp_hashnode *, void *);
void cpp_forall_identifiers(cpp_reader *pfile, cpp_cb cb, void *v);

// Definitions from outside, assertions, pragmas.
void cpp_define(cpp_reader *pfile, const char *str);
// The finished text goes through cpp_define, so the first "=" separates name and value: "N=%d"
// with 3 defines N as 3.
void cpp_define_formatted(cpp_reader *pfile, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void cpp_undef(cpp_reader *pfile, const char *macro);
void cpp_assert(cpp_reader *pfile, const char *str);
// With "=" only that answer is removed; a bare predicate removes all its answers.
void cpp_unassert(cpp_reader *pfile, const char *str);
// Resets the nodes directly, so no undef callback or unused-macro check runs. Assertions, built-in
// macros and poisoning go as well.
void cpp_undef_all(cpp_reader *pfile);
typedef void (*pragma_cb)(cpp_reader *);
void cpp_register_pragma(cpp_reader *pfile, const char *space, const char *name, pragma_cb handler,
                         bool allow_expansion);
void cpp_register_deferred_pragma(cpp_reader *pfile, const char *space, const char *name, unsigned int ident,
                                  bool allow_expansion, bool allow_name_expansion);
// The bytes are not copied, so they must outlive the buffer. Callers here keep a newline at
// buffer[len], just past the counted text, and free the memory themselves after the pop.
cpp_buffer *cpp_push_buffer(cpp_reader *pfile, const unsigned char *buffer, std::size_t len, int from_stage3);
// The text begins with the macro's name, ended by "(" or a blank; pop_macro splits it there to
// define the macro again. The result may be null.
const unsigned char *cpp_macro_definition(cpp_reader *pfile, cpp_hashnode *node);
bool cpp_fun_like_macro_p(cpp_hashnode *node);

// Files.
bool cpp_included(cpp_reader *pfile, const char *fname);
bool cpp_included_before(cpp_reader *pfile, const char *fname, source_location location);
void cpp_make_system_header(cpp_reader *pfile, int syshdr, int externc);
void cpp_change_file(cpp_reader *pfile, lc_reason reason, const char *new_name);
bool cpp_push_include(cpp_reader *pfile, const char *fname);
bool cpp_push_default_include(cpp_reader *pfile, const char *fname);
void cpp_clear_file_cache(cpp_reader *pfile);
const char *cpp_get_path(_cpp_file *file);
cpp_dir *cpp_get_dir(_cpp_file *file);
cpp_buffer *cpp_get_buffer(cpp_reader *pfile);
_cpp_file *cpp_get_file(cpp_buffer *b);
cpp_buffer *cpp_get_prev(cpp_buffer *b);

// #if numbers.
unsigned int cpp_classify_number(cpp_reader *pfile, const cpp_token *token, const char **ud_suffix,
                                 source_location virtual_location);
cpp_num cpp_interpret_integer(cpp_reader *pfile, const cpp_token *token, unsigned int type);
unsigned int cpp_interpret_int_suffix(cpp_reader *pfile, const char *s, std::size_t len);
unsigned int cpp_interpret_float_suffix(cpp_reader *pfile, const char *s, std::size_t len);
bool cpp_userdef_string_p(cpp_ttype type);
bool cpp_userdef_char_p(cpp_ttype type);
// Strings and characters need separate conversions because the table sets their user-defined kinds
// at different distances: CPP_STRING 62 to 74 is 12, CPP_CHAR 56 to 69 is 13.
cpp_ttype cpp_userdef_string_add_type(cpp_ttype type);
cpp_ttype cpp_userdef_char_add_type(cpp_ttype type);
cpp_ttype cpp_userdef_string_remove_type(cpp_ttype type);
cpp_ttype cpp_userdef_char_remove_type(cpp_ttype type);
const char *cpp_get_userdef_suffix(const cpp_token *tok);
cpp_num cpp_num_sign_extend(cpp_num num, std::size_t precision);

// Diagnostics: each gives whether the client showed it.
bool cpp_error(cpp_reader *, int level, const char *msgid, ...) __attribute__((format(printf, 3, 4)));
bool cpp_warning(cpp_reader *, int reason, const char *msgid, ...) __attribute__((format(printf, 3, 4)));
bool cpp_pedwarning(cpp_reader *, int reason, const char *msgid, ...) __attribute__((format(printf, 3, 4)));
bool cpp_warning_syshdr(cpp_reader *, int reason, const char *msgid, ...) __attribute__((format(printf, 3, 4)));
bool cpp_error_with_line(cpp_reader *, int level, source_location, unsigned int column, const char *msgid, ...)
    __attribute__((format(printf, 5, 6)));
bool cpp_warning_with_line(cpp_reader *, int reason, source_location, unsigned int column, const char *msgid,
                           ...) __attribute__((format(printf, 5, 6)));
bool cpp_pedwarning_with_line(cpp_reader *, int reason, source_location, unsigned int column, const char *msgid,
                              ...) __attribute__((format(printf, 5, 6)));
// The form behind #warning, which has to be seen even when it stands in a system header.
bool cpp_warning_with_line_syshdr(cpp_reader *, int reason, source_location, unsigned int column,
                                  const char *msgid, ...) __attribute__((format(printf, 5, 6)));
bool cpp_error_at(cpp_reader *, int level, source_location src_loc, const char *msgid, ...)
    __attribute__((format(printf, 4, 5)));
bool cpp_error_at_richloc(cpp_reader *, int level, rich_location *richloc, const char *msgid, ...)
    __attribute__((format(printf, 4, 5)));
bool cpp_errno(cpp_reader *, int level, const char *msgid);
bool cpp_errno_filename(cpp_reader *, int level, const char *filename, source_location loc);
