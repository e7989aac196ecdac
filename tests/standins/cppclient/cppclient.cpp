// cppclient: runs the C-family preprocessor library on one file, as a
// compiler front end in preprocess-only mode would, and prints the
// preprocessed text with line markers (or one line per token), the
// dependency rules and the diagnostics (file:line:col: level: text).
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "diag/input.hpp"
#include "os/output_file.hpp"
#include "os/signals.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/line_map.hpp"
#include "preproc/mkdeps.hpp"
#include "preproc/rich_location.hpp"
#include "util/internal_check.hpp"

namespace {

const char *const progname = "cppclient";

// The line table lives for the whole process, so that what it points to
// stays reachable until the end.
line_maps client_line_table;

// What the command line asked for.
struct settings {
  c_lang lang = CLK_WUJC11;
  const char *input = nullptr;
  const char *output = nullptr;
  const char *deps_file = nullptr;
  bool dump_tokens = false;
  bool pedantic_errors = false;
  bool no_warnings = false;
  bool deps_only = false;  // -M or -MM without -MD
  bool saw_deps = false;
  bool saw_md = false;

  // -I-: the -I directories before it search quoted names only.
  bool split_dirs = false;
  struct dir_arg {
    std::string name;
    enum kind { quote, bracket, system } where;
  };
  std::vector<dir_arg> dirs;

  // -D, -U, -A and -include in command-line order.
  struct pending {
    enum kind { define, undef, assert_, unassert, include } what;
    std::string text;
  };
  std::vector<pending> pendings;
  std::vector<std::pair<std::string, bool>> targets;  // name, quoted

  // Option settings, applied to the reader's record in order.
  std::vector<std::pair<std::string, std::string>> option_sets;
};

// The output text gathers in a block of its own and goes to the stream a
// block at a time, so that a token costs a copy, not a call into the
// stream. Whatever else writes to the stream, or must follow the text on
// another stream, flushes the block first.
class text_buffer {
public:
  FILE *stream = stdout;
  int error = 0;  // errno of the first write of the block that failed

  void put(char c) {
    if (used == sizeof block)
      flush();
    block[used++] = c;
  }
  void write(const char *text, std::size_t len) {
    if (len > sizeof block - used) {
      flush();
      if (len > sizeof block) {
        put_out(text, len);
        return;
      }
    }
    std::memcpy(block + used, text, len);
    used += len;
  }
  void puts(const char *text) { write(text, std::strlen(text)); }
  void spaces(int n) {
    while (n > 0) {
      if (used == sizeof block)
        flush();
      std::size_t k = std::min<std::size_t>((std::size_t)n, sizeof block - used);
      std::memset(block + used, ' ', k);
      used += k;
      n -= (int)k;
    }
  }
  [[gnu::format(printf, 2, 3)]] void printf(const char *fmt, ...) {
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    int len = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (len < 0)
      return;
    if ((std::size_t)len < sizeof text) {
      write(text, (std::size_t)len);
      return;
    }
    std::string longer((std::size_t)len + 1, '\0');
    va_start(ap, fmt);
    std::vsnprintf(longer.data(), longer.size(), fmt, ap);
    va_end(ap);
    write(longer.data(), (std::size_t)len);
  }
  // A token's spelling, as cpp_output_token writes it.
  void token(cpp_reader *pfile, const cpp_token *token) {
    if (TOKEN_SPELL(token) == SPELL_NONE)
      return;
    std::size_t bound = cpp_token_len(token);
    if (bound > sizeof block - used) {
      flush();
      if (bound > sizeof block) {
        cpp_output_token(token, stream);
        return;
      }
    }
    unsigned char *start = (unsigned char *)block + used;
    used += (std::size_t)(cpp_spell_token(pfile, token, start, false) - start);
  }
  void flush() {
    if (used != 0)
      put_out(block, used);
    used = 0;
  }

private:
  void put_out(const char *text, std::size_t len) {
    if (std::fwrite(text, 1, len, stream) != len && error == 0)
      error = errno != 0 ? errno : EIO;
  }

  char block[1 << 16];
  std::size_t used = 0;
};

text_buffer out;

// A file named on the command line for the text or the dependency rules:
// what is written to its stream gathers in memory and goes to the file
// whole at the end, through the toolset's output routine, so that a write
// that fails leaves the file as it was.
class file_output {
public:
  FILE *stream = nullptr;

  // False with errno set when the file cannot be written.
  bool open(const char *name) {
    if (!file.Open(name))
      return false;
    stream = open_memstream(&text, &size);
    if (stream == nullptr) {
      const int error = errno;
      file.Abandon();
      errno = error;
      return false;
    }
    return true;
  }

  // Puts the text in place; false with errno set when that fails.
  bool finish() {
    const bool closed = std::fclose(stream) == 0;
    const int close_error = errno;
    stream = nullptr;
    const bool ok = closed && file.Write(text, size) && file.Commit();
    std::free(text);
    text = nullptr;
    if (!ok) {
      errno = closed ? file.Error() : close_error;
      file.Abandon();
    }
    return ok;
  }

  const std::string &name() const { return file.Name(); }

private:
  Os::Output_File file;
  char *text = nullptr;
  std::size_t size = 0;
};

// "cppclient: error: <the failed write of Name>", and the run fails.
void write_failed(const std::string &name, int error) {
  std::fprintf(stderr, "%s: error: %s\n", progname, Os::Write_Failure_Text(name, error).c_str());
}

// State of the text writer.
struct printer {
  const cpp_token *prev = nullptr;
  const cpp_token *source = nullptr;
  linenum_type src_line = 0;
  std::string src_file;
  bool printed = false;
  bool line_start = false;  // the line's indentation is written, no token yet
  bool writing = true;      // false while only dependencies are wanted
};

printer print;
settings opts;
bool seen_error = false;
bool seen_fatal = false;
std::vector<std::string> pending_includes;  // pre-includes still to read
std::size_t next_include = 0;

[[noreturn]] void usage_error(const char *fmt, const char *arg) {
  std::fprintf(stderr, "%s: error: ", progname);
  std::fprintf(stderr, fmt, arg);
  std::fputc('\n', stderr);
  std::exit(1);
}

// ---------------------------------------------------------------------------
// Diagnostics.

const char *level_text(int level) {
  switch (level) {
  case CPP_DL_WARNING:
  case CPP_DL_WARNING_SYSHDR:
    return "warning";
  case CPP_DL_PEDWARN:
    return opts.pedantic_errors ? "error" : "warning";
  case CPP_DL_ERROR:
    return "error";
  case CPP_DL_ICE:
    return "internal error";
  case CPP_DL_NOTE:
    return "note";
  case CPP_DL_FATAL:
    return "fatal error";
  default:
    return "error";
  }
}

// Whether the option behind a warning reason is on, as a compiler maps the
// reasons to its warning options.
bool reason_enabled(cpp_reader *pfile, int reason) {
  const cpp_options &o = *cpp_get_options(pfile);
  switch (reason) {
  case CPP_W_DEPRECATED:
    return o.cpp_warn_deprecated;
  case CPP_W_COMMENTS:
    return o.warn_comments;
  case CPP_W_MISSING_INCLUDE_DIRS:
    return o.warn_missing_include_dirs;
  case CPP_W_TRIGRAPHS:
    return o.warn_trigraphs;
  case CPP_W_MULTICHAR:
    return o.warn_multichar;
  case CPP_W_TRADITIONAL:
    return o.cpp_warn_traditional;
  case CPP_W_LONG_LONG:
    return o.cpp_warn_long_long;
  case CPP_W_ENDIF_LABELS:
    return o.warn_endif_labels;
  case CPP_W_NUM_SIGN_CHANGE:
    return o.warn_num_sign_change;
  case CPP_W_VARIADIC_MACROS:
    return o.warn_variadic_macros;
  case CPP_W_BUILTIN_MACRO_REDEFINED:
    return o.warn_builtin_macro_redefined;
  case CPP_W_DOLLARS:
    return o.warn_dollars;
  case CPP_W_UNDEF:
    return o.warn_undef;
  case CPP_W_UNUSED_MACROS:
    return o.warn_unused_macros;
  case CPP_W_CXX_OPERATOR_NAMES:
    return o.warn_cxx_operator_names;
  case CPP_W_NORMALIZE:
    return o.warn_normalize != normalized_none;
  case CPP_W_INVALID_PCH:
    return o.warn_invalid_pch;
  case CPP_W_LITERAL_SUFFIX:
    return o.warn_literal_suffix;
  case CPP_W_DATE_TIME:
    return o.warn_date_time;
  case CPP_W_PEDANTIC:
    return o.cpp_pedantic;
  case CPP_W_C90_C99_COMPAT:
    return o.cpp_warn_c90_c99_compat != 0;
  case CPP_W_CXX11_COMPAT:
    return o.cpp_warn_cxx11_compat;
  case CPP_W_EXPANSION_TO_DEFINED:
    return o.warn_expansion_to_defined;
  default:
    return true;
  }
}

bool cb_error(cpp_reader *pfile, int level, int reason, rich_location *richloc, const char *msgid, va_list *ap) {
  // Nothing more is shown once a fatal error ended the run.
  if (seen_fatal)
    return false;
  if ((level == CPP_DL_WARNING || level == CPP_DL_WARNING_SYSHDR || level == CPP_DL_PEDWARN)
      && !reason_enabled(pfile, reason))
    return false;

  source_location loc = richloc->get_loc();
  bool is_warning = level == CPP_DL_WARNING || level == CPP_DL_WARNING_SYSHDR
                    || (level == CPP_DL_PEDWARN && !opts.pedantic_errors);
  if (is_warning && opts.no_warnings)
    return false;
  if ((level == CPP_DL_WARNING || level == CPP_DL_PEDWARN) && loc > BUILTINS_LOCATION
      && linemap_location_in_system_header_p(&client_line_table, loc))
    return false;

  out.flush();
  std::fflush(out.stream);
  expanded_location xloc{};
  if (loc != 0) {
    xloc = expand_location(loc);
    // A column given with the diagnostic overrides the token's.
    expanded_location spelled = richloc->get_expanded_location(0);
    if (spelled.column != expand_location_to_spelling_point(loc).column)
      xloc.column = spelled.column;
  }
  // Line numbers are unsigned, whatever the width of the field that holds them.
  if (xloc.file == nullptr)
    std::fprintf(stderr, "%s: ", progname);
  else if (xloc.column == 0)
    std::fprintf(stderr, "%s:%u: ", xloc.file, (linenum_type)xloc.line);
  else
    std::fprintf(stderr, "%s:%u:%d: ", xloc.file, (linenum_type)xloc.line, xloc.column);
  std::fprintf(stderr, "%s: ", level_text(level));
  std::vfprintf(stderr, msgid, *ap);
  std::fputc('\n', stderr);

  if (level == CPP_DL_ERROR || level == CPP_DL_ICE || level == CPP_DL_FATAL
      || (level == CPP_DL_PEDWARN && opts.pedantic_errors))
    seen_error = true;
  if (level == CPP_DL_FATAL)
    seen_fatal = true;
  return true;
}

// ---------------------------------------------------------------------------
// The text writer.

void print_quoted_file(const char *name) {
  for (const char *p = name; *p; p++) {
    if (*p == '\\' || *p == '"')
      out.put('\\');
    out.put(*p);
  }
}

// A line marker for the line and file, on a line of its own.
void print_line(linenum_type line, const char *file, const char *flags, int sysp) {
  if (print.printed)
    out.put('\n');
  print.printed = false;
  print.src_line = line;
  print.src_file = file;
  out.printf("# %u \"", line == 0 ? 1 : line);
  print_quoted_file(file);
  out.put('"');
  out.puts(flags);
  if (sysp == 2)
    out.puts(" 3 4");
  else if (sysp == 1)
    out.puts(" 3");
  out.put('\n');
}

// The plain location of the expansion point of LOC, with its ordinary map
// (none for a reserved location); an expansion point may carry a range.
source_location expansion_point(source_location loc, const line_map_ordinary **map) {
  loc = linemap_resolve_location(&client_line_table, loc, LRK_MACRO_EXPANSION_POINT, map);
  return IS_ADHOC_LOC(loc) ? get_location_from_adhoc_loc(&client_line_table, loc) : loc;
}

// Ends the current output line and brings the output to the line of the
// location: with newlines when it is at most 8 lines ahead in the same
// file, else with a marker.
void maybe_print_line(source_location loc) {
  if (print.printed) {
    out.put('\n');
    print.src_line++;
    print.printed = false;
  }
  const line_map_ordinary *map = nullptr;
  loc = expansion_point(loc, &map);
  if (map == nullptr)
    return;
  linenum_type line = SOURCE_LINE(map, loc);
  const char *file = ORDINARY_MAP_FILE_NAME(map);
  if (line >= print.src_line && line - print.src_line <= 8 && print.src_file == file) {
    while (line > print.src_line) {
      out.put('\n');
      print.src_line++;
    }
  } else
    print_line(line, file, "", map->sysp);
}

void cb_line_change(cpp_reader *pfile, const cpp_token *token, int parsing_args) {
  if (!print.writing || token->type == CPP_EOF || parsing_args)
    return;
  maybe_print_line(token->src_loc);
  print.prev = nullptr;
  print.source = nullptr;

  // The first token goes to its own column.
  if (!CPP_OPTION(pfile, traditional)) {
    const line_map_ordinary *map = nullptr;
    source_location loc = expansion_point(token->src_loc, &map);
    int spaces = map ? (int)SOURCE_COLUMN(map, loc) - 1 : 0;
    print.printed = true;
    print.line_start = true;
    out.spaces(spaces);
  }
}

// Enters the next pre-include that can be entered.
void push_next_include(cpp_reader *pfile) {
  while (next_include < pending_includes.size() && !seen_fatal)
    if (cpp_push_include(pfile, pending_includes[next_include++].c_str()))
      break;
}

void cb_file_change(cpp_reader *pfile, const line_map_ordinary *map) {
  if (map == nullptr)
    return;
  if (print.writing) {
    const char *flags = "";
    if (map->reason == LC_ENTER && !MAIN_FILE_P(map))
      flags = " 1";
    else if (map->reason == LC_LEAVE)
      flags = " 2";
    print_line(map->to_line, map->to_file, flags, map->sysp);
  }
  // The pre-includes are read one after the other, each once the one before
  // has returned to the main file.
  if (map->reason == LC_LEAVE && MAIN_FILE_P(map))
    push_next_include(pfile);
}

void cb_def_pragma(cpp_reader *pfile, source_location line) {
  maybe_print_line(line);
  out.puts("#pragma ");
  out.flush();
  cpp_output_line(pfile, out.stream);
  print.printed = false;
  print.src_line++;
}

void cb_ident(cpp_reader *, source_location line, const cpp_string *str) {
  maybe_print_line(line);
  out.puts("#ident ");
  // As "%.*s" would, the text ends at a NUL.
  out.write((const char *)str->text, strnlen((const char *)str->text, str->len));
  out.put('\n');
  print.src_line++;
}

// The directory preprocessed input names is shown on standard error, so
// that the text keeps its lines.
void cb_dir_change(cpp_reader *, const char *dir) {
  out.flush();
  std::fflush(out.stream);
  std::fprintf(stderr, "%s: working directory \"%s\"\n", progname, dir);
}

// Newlines inside a comment kept in the output move the output line.
void account_for_newlines(const unsigned char *str, std::size_t len) {
  while (len--)
    if (*str++ == '\n')
      print.src_line++;
}

bool stop_reading() { return seen_fatal; }

void scan_translation_unit(cpp_reader *pfile) {
  bool avoid_paste = false;
  print.source = nullptr;
  for (;;) {
    source_location loc;
    const cpp_token *token = cpp_get_token_with_location(pfile, &loc);
    if (stop_reading())
      break;
    if (token->type == CPP_PADDING) {
      avoid_paste = true;
      if (print.source == nullptr || (!(print.source->flags & PREV_WHITE) && token->val.source == nullptr))
        print.source = token->val.source;
      continue;
    }
    if (token->type == CPP_EOF)
      break;
    if (!print.writing)
      continue;

    // The first token of a line stands at its column already; a "#" there
    // gets a space so that the output never shows a directive.
    if (print.line_start) {
      if (print.prev == nullptr && token->type == CPP_HASH)
        out.put(' ');
    } else if (avoid_paste) {
      const cpp_token *source = print.source ? print.source : token;
      if ((source->flags & PREV_WHITE) || (print.prev && cpp_avoid_paste(pfile, print.prev, token))
          || (print.prev == nullptr && token->type == CPP_HASH))
        out.put(' ');
    } else if (token->flags & PREV_WHITE)
      out.put(' ');

    avoid_paste = false;
    print.line_start = false;
    print.source = nullptr;
    print.prev = token;
    out.token(pfile, token);
    print.printed = true;
    if (token->type == CPP_COMMENT)
      account_for_newlines(token->val.str.text, token->val.str.len);
  }
}

// Traditional mode works on whole logical lines of text.
void scan_translation_unit_trad(cpp_reader *pfile) {
  while (_cpp_read_logical_line_trad(pfile)) {
    if (stop_reading())
      break;
    if (!print.writing)
      continue;
    std::size_t len = pfile->out.cur - pfile->out.base;
    maybe_print_line(pfile->out.first_line);
    out.write((const char *)pfile->out.base, len);
    print.printed = true;
    if (!CPP_OPTION(pfile, discard_comments))
      account_for_newlines(pfile->out.base, len);
  }
}

// ---------------------------------------------------------------------------
// The token dump.

const char *const kind_names[] = {
#define OP(e, s) #e,
#define TK(e, s) #e,
    TTYPE_TABLE
#undef OP
#undef TK
};

// A token as the dump shows it: its spelling, the parameter's name for a
// macro argument, the kind's name for what has no spelling.
const char *dump_spelling(cpp_reader *pfile, const cpp_token *token) {
  if (token->type == CPP_MACRO_ARG && token->val.macro_arg.spelling != nullptr)
    return (const char *)NODE_NAME(token->val.macro_arg.spelling);
  if (token->type >= N_TTYPES)
    return "";
  if (TOKEN_SPELL(token) == SPELL_NONE)
    return kind_names[token->type];
  return (const char *)cpp_token_as_text(pfile, token);
}

void dump_tokens(cpp_reader *pfile) {
  static const struct {
    unsigned short flag;
    const char *name;
  } flag_names[] = {{PREV_WHITE, "space"},    {DIGRAPH, "digraph"},           {STRINGIFY_ARG, "stringify"},
                    {PASTE_LEFT, "paste_left"}, {NAMED_OP, "named_op"},       {PREV_FALLTHROUGH, "fallthrough"},
                    {BOL, "bol"},             {NO_EXPAND, "no_expand"}};
  for (;;) {
    source_location loc;
    const cpp_token *token = cpp_get_token_with_location(pfile, &loc);
    if (stop_reading() || token->type == CPP_EOF)
      break;
    if (token->type == CPP_PADDING) {
      out.puts("PADDING src=");
      out.puts(token->val.source == nullptr ? "none" : dump_spelling(pfile, token->val.source));
      out.put('\n');
      continue;
    }
    const char *kind = token->type < N_TTYPES ? kind_names[token->type] : "KEYWORD";
    const char *text = dump_spelling(pfile, token);
    expanded_location xloc = expand_location(loc);
    out.printf("%s '%s' %u:%d", kind, text, (linenum_type)xloc.line, xloc.column);
    for (const auto &f : flag_names)
      if (token->flags & f.flag) {
        out.put(' ');
        out.puts(f.name);
      }
    out.put('\n');
  }
}

// ---------------------------------------------------------------------------
// The command line.

const struct {
  const char *name;
  c_lang lang;
} lang_names[] = {
    {"wujc89", CLK_WUJC89},   {"wujc99", CLK_WUJC99},     {"wujc11", CLK_WUJC11}, {"stdc89", CLK_STDC89},
    {"stdc94", CLK_STDC94},   {"stdc99", CLK_STDC99},     {"stdc11", CLK_STDC11}, {"wujcxx", CLK_WUJCXX},
    {"cxx98", CLK_CXX98},     {"wujcxx11", CLK_WUJCXX11}, {"cxx11", CLK_CXX11},   {"wujcxx14", CLK_WUJCXX14},
    {"cxx14", CLK_CXX14},     {"wujcxx1z", CLK_WUJCXX1Z}, {"cxx1z", CLK_CXX1Z},   {"asm", CLK_ASM},
};

// Warning options by name: the option byte they set.
unsigned char *warning_option(cpp_options *o, const std::string &name) {
  static const struct {
    const char *name;
    unsigned char cpp_options::*field;
  } table[] = {
      {"comments", &cpp_options::warn_comments},
      {"trigraphs", &cpp_options::warn_trigraphs},
      {"undef", &cpp_options::warn_undef},
      {"unused-macros", &cpp_options::warn_unused_macros},
      {"traditional", &cpp_options::cpp_warn_traditional},
      {"endif-labels", &cpp_options::warn_endif_labels},
      {"multichar", &cpp_options::warn_multichar},
      {"long-long", &cpp_options::cpp_warn_long_long},
      {"num-sign-change", &cpp_options::warn_num_sign_change},
      {"variadic-macros", &cpp_options::warn_variadic_macros},
      {"builtin-macro-redefined", &cpp_options::warn_builtin_macro_redefined},
      {"date-time", &cpp_options::warn_date_time},
      {"missing-include-dirs", &cpp_options::warn_missing_include_dirs},
      {"literal-suffix", &cpp_options::warn_literal_suffix},
      {"expansion-to-defined", &cpp_options::warn_expansion_to_defined},
      {"cxx-operator-names", &cpp_options::warn_cxx_operator_names},
      {"deprecated", &cpp_options::cpp_warn_deprecated},
  };
  for (const auto &t : table)
    if (name == t.name)
      return &(o->*t.field);
  return nullptr;
}

bool parse_number(const char *text, unsigned long *out) {
  if (*text < '0' || *text > '9')
    return false;
  errno = 0;
  char *end;
  *out = std::strtoul(text, &end, 10);
  return *end == '\0' && errno == 0;
}

// Applies one option setting to the reader's option record; false when
// the name or value is not known. Texts stay in the settings, which live
// as long as the reader.
bool apply_option(cpp_options *o, const std::string &name, const std::string &value) {
  unsigned long n = 0;
  auto number = [&](unsigned long max) { return parse_number(value.c_str(), &n) && n <= max; };
  if (name == "W" || name == "Wno") {
    bool on = name == "W";
    if (value == "c90-c99-compat")
      o->cpp_warn_c90_c99_compat = on ? 1 : 0;
    else if (value == "cxx11-compat")
      o->cpp_warn_cxx11_compat = on;
    else if (value == "invalid-pch")
      o->warn_invalid_pch = on;
    else if (unsigned char *field = warning_option(o, value))
      *field = on;
    else
      return false;
  } else if (name == "Wnormalized") {
    if (value == "nfc")
      o->warn_normalize = normalized_C;
    else if (value == "nfkc")
      o->warn_normalize = normalized_KC;
    else if (value == "id")
      o->warn_normalize = normalized_identifier_C;
    else if (value == "none")
      o->warn_normalize = normalized_none;
    else
      return false;
  } else if (name == "traditional")
    o->traditional = 1;
  else if (name == "pedantic")
    o->cpp_pedantic = 1;
  else if (name == "trigraphs")
    o->trigraphs = 1;
  else if (name == "no-trigraphs")
    o->trigraphs = 0;
  else if (name == "C")
    o->discard_comments = 0;
  else if (name == "CC")
    o->discard_comments = o->discard_comments_in_macro_exp = 0;
  else if (name == "preprocessed")
    o->preprocessed = 1;
  else if (name == "directives-only")
    o->directives_only = true;
  else if (name == "track") {
    if (!number(2))
      return false;
    o->track_macro_expansion = (unsigned char)n;
  } else if (name == "fallthrough") {
    if (!number(255))
      return false;
    o->cpp_warn_implicit_fallthrough = (unsigned char)n;
  } else if (name == "H")
    o->print_include_names = 1;
  else if (name == "remap")
    o->remap = 1;
  else if (name == "no-operator-names")
    o->operator_names = 0;
  else if (name == "dollars")
    o->dollars_in_ident = 1;
  else if (name == "no-dollars")
    o->dollars_in_ident = 0;
  else if (name == "input-charset")
    o->input_charset = value.c_str();
  else if (name == "exec-charset")
    o->narrow_charset = value.c_str();
  else if (name == "wide-exec-charset")
    o->wide_charset = value.c_str();
  else if (name == "tabstop") {
    if (!number(100))
      return false;
    o->tabstop = (unsigned int)n;
  } else if (name == "precision" || name == "char-precision" || name == "int-precision"
             || name == "wchar-precision") {
    if (!number(1 << 20))
      return false;
    std::size_t &field = name == "precision"        ? o->precision
                         : name == "char-precision" ? o->char_precision
                         : name == "int-precision"  ? o->int_precision
                                                    : o->wchar_precision;
    field = n;
  } else if (name == "unsigned-char")
    o->unsigned_char = true;
  else if (name == "signed-wchar")
    o->unsigned_wchar = false;
  else if (name == "little-endian")
    o->bytes_big_endian = false;
  else if (name == "stdc0-in-system-headers")
    o->stdc_0_in_system_headers = 1;
  else if (name == "no-canonical-system-headers")
    o->canonical_system_headers = false;
  else
    return false;
  return true;
}

// Options whose value follows "=" (or is the rest of the argument).
const char *const valued_options[] = {"track",          "fallthrough",    "input-charset", "exec-charset",
                                      "wide-exec-charset", "tabstop",      "precision",     "char-precision",
                                      "int-precision",  "wchar-precision"};

void parse_command_line(int argc, char **argv) {
  auto next_arg = [&](int &i) -> const char * {
    if (i + 1 >= argc)
      usage_error("missing argument to '%s'", argv[i]);
    return argv[++i];
  };
  auto take_arg = [&](int &i, const char *opt, std::size_t len) -> std::string {
    if (argv[i][len] != '\0')
      return argv[i] + len;
    if (i + 1 >= argc)
      usage_error("missing argument to '%s'", opt);
    return argv[++i];
  };
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (arg[0] != '-' || arg[1] == '\0') {
      if (opts.input != nullptr)
        usage_error("more than one input file: '%s'", arg);
      opts.input = arg;
      continue;
    }
    std::string a = arg + 1;
    if (a.rfind("lang=", 0) == 0) {
      bool found = false;
      for (const auto &l : lang_names)
        if (a.substr(5) == l.name) {
          opts.lang = l.lang;
          found = true;
        }
      if (!found)
        usage_error("unknown language '%s'", arg + 6);
    } else if (a == "I-") {
      for (auto &d : opts.dirs)
        if (d.where == settings::dir_arg::bracket)
          d.where = settings::dir_arg::quote;
      opts.split_dirs = true;
    } else if (a.rfind("iquote", 0) == 0)
      opts.dirs.push_back({take_arg(i, "-iquote", 7), settings::dir_arg::quote});
    else if (a.rfind("isystem", 0) == 0)
      opts.dirs.push_back({take_arg(i, "-isystem", 8), settings::dir_arg::system});
    else if (a[0] == 'I')
      opts.dirs.push_back({take_arg(i, "-I", 2), settings::dir_arg::bracket});
    else if (a[0] == 'D')
      opts.pendings.push_back({settings::pending::define, take_arg(i, "-D", 2)});
    else if (a[0] == 'U')
      opts.pendings.push_back({settings::pending::undef, take_arg(i, "-U", 2)});
    else if (a.rfind("A-", 0) == 0)
      opts.pendings.push_back({settings::pending::unassert, take_arg(i, "-A-", 3)});
    else if (a[0] == 'A')
      opts.pendings.push_back({settings::pending::assert_, take_arg(i, "-A", 2)});
    else if (a == "include")
      opts.pendings.push_back({settings::pending::include, take_arg(i, "-include", 8)});
    else if (a == "o")
      opts.output = next_arg(i);
    else if (a == "M" || a == "MM") {
      opts.option_sets.push_back({a, ""});
      opts.saw_deps = true;
    } else if (a == "MF")
      opts.deps_file = next_arg(i);
    else if (a == "MT" || a == "MQ")
      opts.targets.push_back({next_arg(i), a == "MQ"});
    else if (a == "MP" || a == "MG")
      opts.option_sets.push_back({a, ""});
    else if (a == "MD") {
      opts.option_sets.push_back({a, ""});
      opts.saw_md = true;
    } else if (a == "dump-tokens")
      opts.dump_tokens = true;
    else if (a == "pedantic-errors") {
      opts.pedantic_errors = true;
      opts.option_sets.push_back({"pedantic", ""});
    } else if (a == "w")
      opts.no_warnings = true;
    else if (a.rfind("Wnormalized=", 0) == 0)
      opts.option_sets.push_back({"Wnormalized", a.substr(12)});
    else if (a.rfind("Wno-", 0) == 0)
      opts.option_sets.push_back({"Wno", a.substr(4)});
    else if (a[0] == 'W')
      opts.option_sets.push_back({"W", a.substr(1)});
    else {
      std::string name = a, value;
      std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      }
      bool valued = false;
      for (const char *v : valued_options)
        valued |= name == v;
      if (valued != (eq != std::string::npos))
        usage_error("unknown option '%s'", arg);
      opts.option_sets.push_back({name, value});
    }
  }
  if (opts.input == nullptr)
    usage_error("%s", "no input file");
  opts.deps_only = opts.saw_deps && !opts.saw_md;
}

// The include chains: quote directories, then bracket ones, then system
// ones, each in command-line order; the bracket chain is a tail. A
// directory that does not exist is kept, with a warning when asked for.
void set_include_chains(cpp_reader *pfile) {
  cpp_dir *quote = nullptr, *bracket = nullptr, **tail = &quote;
  for (auto kind : {settings::dir_arg::quote, settings::dir_arg::bracket, settings::dir_arg::system})
    for (const auto &d : opts.dirs) {
      if (d.where != kind)
        continue;
      struct stat st;
      if (CPP_OPTION(pfile, warn_missing_include_dirs) && stat(d.name.c_str(), &st) != 0) {
        int err = errno;
        cpp_warning(pfile, CPP_W_MISSING_INCLUDE_DIRS, "%s: %s", d.name.c_str(), std::strerror(err));
      }
      cpp_dir *dir = (cpp_dir *)xcalloc(1, sizeof(cpp_dir));
      dir->name = xstrdup(d.name.c_str());
      dir->len = (unsigned int)d.name.size();
      dir->sysp = kind == settings::dir_arg::system;
      dir->user_supplied_p = true;
      if (bracket == nullptr && kind != settings::dir_arg::quote)
        bracket = dir;
      *tail = dir;
      tail = &dir->next;
    }
  cpp_set_include_chains(pfile, quote, bracket, opts.split_dirs);
}

void free_include_chain(cpp_dir *dir) {
  while (dir) {
    cpp_dir *next = dir->next;
    std::free(dir->name);
    std::free(dir->canonical_name);
    std::free(dir);
    dir = next;
  }
}

// The built-in macros, then the definitions, assertions and pre-includes
// of the command line in their order; preprocessed input has had them
// already.
void define_from_command_line(cpp_reader *pfile) {
  if (CPP_OPTION(pfile, preprocessed))
    return;
  // The built-in and command-line definitions are not in any file: their
  // tokens carry the built-in location, and they never count as unused
  // macros of the main file.
  unsigned char warn_unused = CPP_OPTION(pfile, warn_unused_macros);
  CPP_OPTION(pfile, warn_unused_macros) = 0;
  source_location builtin_loc = BUILTINS_LOCATION;
  cpp_force_token_locations(pfile, &builtin_loc);
  cpp_init_builtins(pfile, 1);
  cpp_stop_forcing_token_locations(pfile);

  for (const auto &p : opts.pendings) {
    switch (p.what) {
    case settings::pending::define:
      cpp_define(pfile, p.text.c_str());
      break;
    case settings::pending::undef:
      cpp_undef(pfile, p.text.c_str());
      break;
    case settings::pending::assert_:
      cpp_assert(pfile, p.text.c_str());
      break;
    case settings::pending::unassert:
      cpp_unassert(pfile, p.text.c_str());
      break;
    case settings::pending::include:
      pending_includes.push_back(p.text);
      break;
    }
  }
  CPP_OPTION(pfile, warn_unused_macros) = warn_unused;
  push_next_include(pfile);
}

}  // namespace

int main(int argc, char **argv) {
  // A failed check of the library is printed plainly; this program sets up
  // no diagnostic context of its own.
  set_internal_check_handler(nullptr);
  Os::Install_Ending_Signal_Handlers();
  parse_command_line(argc, argv);

  linemap_init(&client_line_table, BUILTINS_LOCATION);
  // Ranges of up to 31 columns are packed into the locations themselves,
  // so that ordinary tokens need no ad-hoc entry.
  client_line_table.default_range_bits = 5;
  line_table = &client_line_table;

  cpp_reader *pfile = cpp_create_reader(opts.lang, nullptr, &client_line_table);
  cpp_options *o = cpp_get_options(pfile);
  for (const auto &[name, value] : opts.option_sets) {
    if (name == "M" || name == "MM")
      o->deps.style = name == "M" ? DEPS_SYSTEM : DEPS_USER;
    else if (name == "MP")
      o->deps.phony_targets = 1;
    else if (name == "MG")
      o->deps.missing_files = true;
    else if (name == "MD") {
      // Dependencies beside the text; alone it asks for -M's rules.
      o->deps.need_preprocessor_output = true;
      if (o->deps.style == DEPS_NONE)
        o->deps.style = DEPS_SYSTEM;
    }
    else if (!apply_option(o, name, value)) {
      std::string text = "-" + name + (value.empty() ? "" : (name[0] == 'W' ? "-" : "=") + value);
      usage_error("unknown option '%s'", text.c_str());
    }
  }

  file_output output_file;
  if (opts.output != nullptr) {
    if (!output_file.open(opts.output)) {
      std::fprintf(stderr, "%s: fatal error: %s: %s\n", progname, opts.output, std::strerror(errno));
      return 1;
    }
    out.stream = output_file.stream;
  }
  print.writing = !opts.deps_only;

  cpp_callbacks *cb = cpp_get_callbacks(pfile);
  cb->error = cb_error;
  if (!opts.dump_tokens && print.writing) {
    cb->line_change = cb_line_change;
    cb->def_pragma = cb_def_pragma;
    cb->ident = cb_ident;
  }
  cb->file_change = cb_file_change;
  cb->dir_change = cb_dir_change;

  cpp_post_options(pfile);
  cpp_init_iconv(pfile);
  set_include_chains(pfile);
  for (const auto &[name, quoted] : opts.targets)
    deps_add_target(cpp_get_deps(pfile), name.c_str(), quoted);

  // Traditional mode gives logical lines of text, never tokens.
  if (opts.dump_tokens && CPP_OPTION(pfile, traditional))
    usage_error("%s", "-dump-tokens cannot be used with -traditional");
  const char *input = std::strcmp(opts.input, "-") == 0 ? "" : opts.input;
  bool read_ok = false;
  if (cpp_read_main_file(pfile, input) != nullptr && !seen_fatal) {
    // -H lists the files the main file includes.
    client_line_table.trace_includes = o->print_include_names != 0;
    define_from_command_line(pfile);

    if (opts.dump_tokens)
      dump_tokens(pfile);
    else if (CPP_OPTION(pfile, traditional))
      scan_translation_unit_trad(pfile);
    else
      scan_translation_unit(pfile);
    if (print.printed)
      out.put('\n');
    read_ok = !seen_fatal;
  }

  int stdout_error = 0;
  if (read_ok) {
    FILE *deps_stream = nullptr;
    file_output deps_file;
    if (CPP_OPTION(pfile, deps.style) != DEPS_NONE) {
      if (opts.deps_file == nullptr)
        deps_stream = stdout;
      else if (deps_file.open(opts.deps_file))
        deps_stream = deps_file.stream;
      else {
        std::fprintf(stderr, "%s: fatal error: %s: %s\n", progname, opts.deps_file, std::strerror(errno));
        seen_error = true;
      }
    }
    out.flush();
    std::fflush(out.stream);
    cpp_finish(pfile, deps_stream);
    // A failed write of the rules leaves its cause in errno only until
    // the next call that sets it.
    if (deps_stream == stdout && (std::fflush(stdout) != 0 || std::ferror(stdout)))
      stdout_error = errno != 0 ? errno : EIO;
    if (deps_stream != nullptr && deps_stream != stdout && !deps_file.finish()) {
      write_failed(deps_file.name(), errno);
      seen_error = true;
    }
  }

  cpp_dir *quote = pfile->quote_include;
  cpp_destroy(pfile);
  free_include_chain(quote);

  out.flush();
  if (opts.output != nullptr && (out.error != 0 || !output_file.finish())) {
    write_failed(output_file.name(), out.error != 0 ? out.error : errno);
    seen_error = true;
  }
  // The standard output carries the text, the dependency rules or both.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || stdout_error != 0) {
    const int error = stdout_error != 0                          ? stdout_error
                      : out.stream == stdout && out.error != 0 ? out.error
                      : errno != 0                             ? errno
                                                               : EIO;
    write_failed("standard output", error);
    seen_error = true;
  }
  return seen_error ? 1 : 0;
}
