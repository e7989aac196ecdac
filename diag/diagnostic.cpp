#include "diag/diagnostic.hpp"

#include "config/build_config.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "diag/backtrace_hook.hpp"
#include "diag/diagnostic_color.hpp"
#include "diag/diagnostic_show_locus.hpp"
#include "diag/edit_context.hpp"
#include "diag/input.hpp"
#include "diag/mem_stats.hpp"
#include "diag/memory_block.hpp"
#include "diag/intl.hpp"
#include "util/filenames.hpp"
#include "util/xexit.hpp"
#include "util/xmalloc.hpp"
#include "util/xstrerror.hpp"
#include "util/xvasprintf.hpp"


namespace {

// Fatal errors and reached error limits end with the first status, internal errors with the
// second, so whoever started the program can tell them apart.
constexpr int FATAL_EXIT_CODE = 1;
constexpr int ICE_EXIT_CODE = 4;
constexpr int MAX_BACKTRACE_FRAMES = 20;

// Every program that reports diagnostics has the program-wide statistics
// descriptors and the block pool from before main to exit.
[[gnu::used]] const void *const program_wide_objects[] = {&vec_mem_desc, &hash_table_usage,
                                                          &memory_block_pool::instance};

// The process must end abnormally: after an error when asked to abort, or
// when the report machinery failed while reporting its own failure.
[[noreturn]] void real_abort() {
  std::abort();
}

// Ends a report that started inside another. The pending line is finished only while the lock is
// below 3; beyond that the printer is left alone. The DK_ICE action ends the process itself, so
// real_abort only guards the promise not to return.
[[noreturn]] void error_recursion(diagnostic_context *context) {
  if (context->lock < 3)
    pp_newline_and_flush(context->printer);
  fnotice(stderr, "Internal compiler error: Error reporting routines re-entered.\n");
  diagnostic_action_after_output(context, DK_ICE);
  real_abort();
}

// Permissive errors carry this index. diagnostic_report_diagnostic exempts it from the enabled
// check and from classification, so such an error is not dropped through its option.
int permissive_error_option(const diagnostic_context *context) {
  return context->opt_permissive;
}

diagnostic_t permissive_error_kind(const diagnostic_context *context) {
  return context->permissive ? DK_WARNING : DK_ERROR;
}

// Kind from the location-dependent classifications, DK_UNSPECIFIED when
// none applies.
diagnostic_t update_effective_level_from_pragmas(diagnostic_context *context, diagnostic_info *diagnostic) {
  diagnostic_t diag_class = DK_UNSPECIFIED;
  if (context->n_classification_history > 0) {
    source_location location = diagnostic_location(diagnostic);
    // Runs from newest to oldest, so the latest change that lies before the diagnostic wins.
    for (int i = context->n_classification_history - 1; i >= 0; i--) {
      const diagnostic_classification_change_t &entry = context->classification_history[i];
      if (linemap_location_before_p(line_table, entry.location, location)) {
        // A pop entry keeps in option the history length at its push. With the loop's own
        // decrement this skips the popped region: after a push at length 2, changes at 2 and 3 and
        // the pop at 4, the scan goes from 4 straight to 1.
        if (entry.kind == DK_POP) {
          i = entry.option;
          continue;
        }
        int option = entry.option;
        // An entry with option 0 applies to every option.
        if (option == 0 || option == diagnostic->option_index) {
          // A DK_UNSPECIFIED entry also ends the scan, but leaves the kind as it was and lets the
          // caller fall back to the per-option table.
          diag_class = entry.kind;
          if (diag_class != DK_UNSPECIFIED)
            diagnostic->kind = diag_class;
          break;
        }
      }
    }
  }
  return diag_class;
}

bool option_is_enabled(diagnostic_context *context, int option_index) {
  // Reporting with option numbers requires the client's hook.
  ruz_assert(context->option_enabled != nullptr);
  return context->option_enabled(option_index, context->option_state) != 0;
}

void print_escaped_string(pretty_printer *pp, const char *text) {
  ruz_assert(text != nullptr);
  pp_character(pp, '"');
  for (const char *ch = text; *ch != '\0'; ch++) {
    // Plain char may be signed; without the cast a byte above 0x7F could be negative and give
    // wrong octal digits.
    unsigned char c = static_cast<unsigned char>(*ch);
    switch (c) {
    case '\\':
      pp_string(pp, "\\\\");
      break;
    case '\t':
      pp_string(pp, "\\t");
      break;
    case '\n':
      pp_string(pp, "\\n");
      break;
    case '"':
      pp_string(pp, "\\\"");
      break;
    default:
      // Other bytes become three octal digits: 0xC3 is 195, 195 / 64 = 3, (195 / 8) & 7 = 0 and
      // 195 & 7 = 3, which gives \303.
      if (c >= 0x20 && c <= 0x7E)
        pp_character(pp, c);
      else
        pp_printf(pp, "\\%o%o%o", unsigned(c / 64), unsigned((c / 8) & 7), unsigned(c & 7));
      break;
    }
  }
  pp_character(pp, '"');
}

// Writes one line per hint for other programs to read, such as fix-it:"a.c":{3:5-3:8}:"new". The
// strings are escaped so that a quote or newline in them cannot break the line format.
void print_parseable_fixits(pretty_printer *pp, rich_location *richloc) {
  for (unsigned i = 0; i < richloc->get_num_fixit_hints(); i++) {
    const fixit_hint *hint = richloc->get_fixit_hint(int(i));
    source_location start_loc = hint->get_start_loc();
    expanded_location start_exploc = expand_location(start_loc);
    pp_string(pp, "fix-it:");
    print_escaped_string(pp, start_exploc.file);
    switch (hint->get_kind()) {
    case fixit_hint::INSERT: {
      const fixit_insert *insert = static_cast<const fixit_insert *>(hint);
      // An insertion replaces nothing, so its range starts and ends at the same position.
      pp_printf(pp, ":{%i:%i-%i:%i}:", start_exploc.line, start_exploc.column, start_exploc.line,
                start_exploc.column);
      print_escaped_string(pp, insert->get_string());
      break;
    }
    case fixit_hint::REPLACE: {
      const fixit_replace *replace = static_cast<const fixit_replace *>(hint);
      source_location end_loc = 0;
      hint->maybe_get_end_loc(&end_loc);
      expanded_location end_exploc = expand_location(end_loc);
      // The hint's end column is the last one replaced, while the printed range ends one past it:
      // columns 5 to 7 are written as 5 and 8.
      pp_printf(pp, ":{%i:%i-%i:%i}:", start_exploc.line, start_exploc.column, end_exploc.line,
                end_exploc.column + 1);
      print_escaped_string(pp, replace->get_string());
      break;
    }
    default:
      ruz_unreachable();
    }
    pp_newline(pp);
  }
}

// Common path of the entry points without plural forms. DK_PERMERROR is resolved to a warning or
// an error here, before the report sees it. opt is used only for warnings and pedwarns, so callers
// with other kinds can pass -1.
bool diagnostic_impl(rich_location *richloc, int opt, const char *gmsgid, va_list *ap, diagnostic_t kind) {
  diagnostic_info diagnostic;
  if (kind == DK_PERMERROR) {
    diagnostic_set_info(&diagnostic, gmsgid, ap, richloc, permissive_error_kind(global_dc));
    diagnostic.option_index = permissive_error_option(global_dc);
  } else {
    diagnostic_set_info(&diagnostic, gmsgid, ap, richloc, kind);
    if (kind == DK_WARNING || kind == DK_PEDWARN)
      diagnostic.option_index = opt;
  }
  return diagnostic_report_diagnostic(global_dc, &diagnostic);
}

bool diagnostic_n_impl_richloc(rich_location *richloc, int opt, int n, const char *singular_gmsgid,
                               const char *plural_gmsgid, va_list *ap, diagnostic_t kind) {
  diagnostic_info diagnostic;
  // ruz_ngettext picks the form for n and translates it in one step, hence the setter that does
  // not translate again.
  diagnostic_set_info_translated(&diagnostic, ruz_ngettext(singular_gmsgid, plural_gmsgid, (unsigned long)n), ap,
                                 richloc, kind);
  if (kind == DK_WARNING)
    diagnostic.option_index = opt;
  return diagnostic_report_diagnostic(global_dc, &diagnostic);
}

} // namespace

// The entry points below report through global_dc, which starts out pointing here.
diagnostic_context global_diagnostic_context;
diagnostic_context *global_dc = &global_diagnostic_context;
// Shown in place of a file name where a location has none, and in front of the closing notice
// about warnings treated as errors.
const char *progname = "";
const char *const bug_report_url = Build_Config::Bug_Report_Url;

// Indexed by diagnostic_t, so the order must follow that enum. The texts are translated when
// diagnostic_build_prefix uses them.
const char *const diagnostic_kind_text[DK_LAST_DIAGNOSTIC_KIND + 1] = {
    "",          "",           "fatal error: ", "internal compiler error: ", "error: ",
    "sorry, unimplemented: ",  "warning: ",     "anachronism: ",             "note: ",
    "debug: ",   "pedwarn: ",  "permerror: ",   "error: ",                   "internal compiler error: ",
    "must-not-happen"};

// Runs parallel to diagnostic_kind_text; a null entry means that the kind's text gets no colour
// codes.
const char *const diagnostic_kind_color[DK_LAST_DIAGNOSTIC_KIND + 1] = {
    nullptr, nullptr, "error", "error",   "error",   "error", "warning", "warning",
    "note",  "note",  nullptr, nullptr,   nullptr,   "error", nullptr};

// A backtrace ends at the first of these functions it meets, without printing that frame.
const char *const bt_stop[4] = {"main", "toplev::main", "execute_one_pass", "compile_file"};

// Leaves the client hooks for options unset. A client that reports with option numbers must
// install option_enabled, and one that turns on show_option_requested must install option_name,
// because both are asserted when needed.
void diagnostic_initialize(diagnostic_context *context, int n_opts) {
  context->printer = new pretty_printer(nullptr, 0);
  for (int &count : context->diagnostic_count)
    count = 0;
  context->warning_as_error_requested = false;
  context->n_opts = n_opts;
  // A negative n_opts is taken as zero; converted to size_t it would ask for an enormous block.
  context->classify_diagnostic =
      static_cast<diagnostic_t *>(xmalloc(sizeof(diagnostic_t) * std::size_t(n_opts > 0 ? n_opts : 0)));
  for (int i = 0; i < n_opts; i++)
    context->classify_diagnostic[i] = DK_UNSPECIFIED;
  context->classification_history = nullptr;
  context->n_classification_history = 0;
  context->push_list = nullptr;
  context->n_push = 0;
  context->show_caret = false;
  // Must follow the creation of the printer, whose stream is examined when the value is 0.
  diagnostic_set_caret_max_width(context, pp_line_cutoff(context->printer));
  for (char &c : context->caret_chars)
    c = '^';
  context->show_option_requested = false;
  context->abort_on_error = false;
  context->show_column = false;
  context->pedantic_errors = false;
  context->permissive = false;
  context->opt_permissive = 0;
  context->fatal_errors = false;
  context->dc_inhibit_warnings = false;
  context->dc_warn_system_headers = false;
  context->max_errors = 0;
  context->internal_error = nullptr;
  context->begin_diagnostic = default_diagnostic_starter;
  context->start_span = default_diagnostic_start_span_fn;
  context->end_diagnostic = default_diagnostic_finalizer;
  context->option_enabled = nullptr;
  context->option_state = nullptr;
  context->option_name = nullptr;
  context->last_location = UNKNOWN_LOCATION;
  context->last_module = nullptr;
  context->x_data = nullptr;
  context->lock = 0;
  context->inhibit_notes_p = false;
  context->colorize_source_p = false;
  context->show_ruler_p = false;
  context->parseable_fixits_p = false;
  context->edit_context_ptr = nullptr;
}

// COLUMNS wins if it starts with a positive number. Text such as "wide" parses to 0 and falls
// through to the window size of descriptor 0; if that is unknown too, INT_MAX stands for no limit.
int get_terminal_width() {
  const char *s = std::getenv("COLUMNS");
  if (s != nullptr) {
    int n = std::atoi(s);
    if (n > 0)
      return n;
  }
  struct winsize w;
  w.ws_col = 0;
  if (ioctl(0, TIOCGWINSZ, &w) == 0 && w.ws_col > 0)
    return w.ws_col;
  return INT_MAX;
}

// A value of 0 asks for the terminal's width, or for no limit if the printer's stream is not a
// terminal.
void diagnostic_set_caret_max_width(diagnostic_context *context, int value) {
  if (value == 0)
    value = isatty(fileno(context->printer->buffer->stream)) ? get_terminal_width() : INT_MAX;
  // One column goes to the leading blank of every excerpt line.
  value = value - 1;
  // 80 has become 79 by now. 1 has become 0, which leaves no room for text and is treated as no
  // limit.
  if (value <= 0)
    value = INT_MAX;
  context->caret_max_width = value;
}

// Prints the closing notice first, since that needs the printer, then releases what the context
// holds. Pointers are cleared after they are freed, and a null printer skips the notice. The
// context cannot report again without a new diagnostic_initialize.
void diagnostic_finish(diagnostic_context *context) {
  if (context->printer != nullptr && diagnostic_kind_count(context, DK_WERROR) != 0) {
    if (context->warning_as_error_requested)
      pp_verbatim(context->printer, ruz_gettext("%s: all warnings being treated as errors"), progname);
    else
      pp_verbatim(context->printer, ruz_gettext("%s: some warnings being treated as errors"), progname);
    pp_newline_and_flush(context->printer);
  }
  diagnostic_file_cache_fini();
  std::free(context->classify_diagnostic);
  context->classify_diagnostic = nullptr;
  std::free(context->classification_history);
  context->classification_history = nullptr;
  context->n_classification_history = 0;
  std::free(context->push_list);
  context->push_list = nullptr;
  context->n_push = 0;
  delete context->printer;
  context->printer = nullptr;
  delete context->edit_context_ptr;
  context->edit_context_ptr = nullptr;
}

diagnostic_t diagnostic_classify_diagnostic(diagnostic_context *context, int option_index, diagnostic_t new_kind,
                                            source_location where) {
  // An index or kind out of range changes nothing.
  if (option_index < 0 || option_index >= context->n_opts || new_kind >= DK_LAST_DIAGNOSTIC_KIND)
    return DK_UNSPECIFIED;
  diagnostic_t old_kind = context->classify_diagnostic[option_index];

  // Without a location the change is global and goes into the table; with one it is appended to
  // the history and takes effect from that point in the source.
  if (where == UNKNOWN_LOCATION) {
    context->classify_diagnostic[option_index] = new_kind;
    return old_kind;
  }

  // The first located change also pins down the option's default, which then governs code before
  // the change or after a pop. A disabled option becomes DK_IGNORED; an enabled one becomes
  // DK_ERROR if all warnings are errors, otherwise DK_WARNING.
  if (old_kind == DK_UNSPECIFIED) {
    old_kind = !option_is_enabled(context, option_index)
                   ? DK_IGNORED
                   : (context->warning_as_error_requested ? DK_ERROR : DK_WARNING);
    context->classify_diagnostic[option_index] = old_kind;
  }
  for (int i = context->n_classification_history - 1; i >= 0; i--) {
    if (context->classification_history[i].option == option_index) {
      old_kind = context->classification_history[i].kind;
      break;
    }
  }
  int i = context->n_classification_history;
  // Entries stay in call order, and the backward scan in update_effective_level_from_pragmas
  // depends on that, so changes must be recorded in source order.
  context->classification_history = static_cast<diagnostic_classification_change_t *>(
      xrealloc(context->classification_history, std::size_t(i + 1) * sizeof(diagnostic_classification_change_t)));
  context->classification_history[i] = diagnostic_classification_change_t{where, option_index, new_kind};
  context->n_classification_history++;
  return old_kind;
}

// Only the history length is saved, as the jump target for the matching pop; the location is not
// used.
void diagnostic_push_diagnostics(diagnostic_context *context, source_location) {
  context->push_list =
      static_cast<int *>(xrealloc(context->push_list, std::size_t(context->n_push + 1) * sizeof(int)));
  context->push_list[context->n_push++] = context->n_classification_history;
}

// Appends an entry instead of cutting the history back, because a diagnostic located inside the
// popped region can still be reported later and needs those entries. A pop without a push jumps to
// 0, which ends the scan and leaves the table in charge.
void diagnostic_pop_diagnostics(diagnostic_context *context, source_location where) {
  int jump_to = 0;
  if (context->n_push > 0)
    jump_to = context->push_list[--context->n_push];
  int i = context->n_classification_history;
  context->classification_history = static_cast<diagnostic_classification_change_t *>(
      xrealloc(context->classification_history, std::size_t(i + 1) * sizeof(diagnostic_classification_change_t)));
  context->classification_history[i] = diagnostic_classification_change_t{where, jump_to, DK_POP};
  context->n_classification_history++;
}

// Expects a message that is already translated. args is kept as a pointer, so the caller's va_list
// must stay alive until the report is done.
void diagnostic_set_info_translated(diagnostic_info *diagnostic, const char *msg, va_list *args,
                                    rich_location *richloc, diagnostic_t kind) {
  ruz_assert(richloc != nullptr);
  // Captured now because later library calls may change errno before the message is formatted.
  diagnostic->message.err_no = errno;
  diagnostic->message.args_ptr = args;
  diagnostic->message.format_spec = msg;
  diagnostic->message.x_data = nullptr;
  diagnostic->message.m_richloc = richloc;
  diagnostic->richloc = richloc;
  diagnostic->x_data = nullptr;
  diagnostic->kind = kind;
  diagnostic->option_index = 0;
}

void diagnostic_set_info(diagnostic_info *diagnostic, const char *gmsgid, va_list *args, rich_location *richloc,
                         diagnostic_t kind) {
  ruz_assert(richloc != nullptr);
  diagnostic_set_info_translated(diagnostic, ruz_gettext(gmsgid), args, richloc, kind);
}

const char *diagnostic_get_color_for_kind(diagnostic_t kind) {
  return diagnostic_kind_color[kind];
}

// Returns a heap string that the caller frees: "a.c:3:5:" with columns, "a.c:3:" without. A
// location with no file yields only the program name, and a built-in one only its marker, since
// neither has a meaningful line.
char *diagnostic_get_location_text(diagnostic_context *context, expanded_location s) {
  pretty_printer *pp = context->printer;
  const char *locus_cs = colorize_start(pp_show_color(pp), "locus");
  const char *locus_ce = colorize_stop(pp_show_color(pp));
  if (s.file == nullptr)
    return build_message_string("%s%s:%s", locus_cs, progname, locus_ce);
  if (std::strcmp(s.file, "<built-in>") == 0)
    return build_message_string("%s%s:%s", locus_cs, s.file, locus_ce);
  if (context->show_column)
    return build_message_string("%s%s:%d:%d:%s", locus_cs, s.file, s.line, s.column, locus_ce);
  return build_message_string("%s%s:%d:%s", locus_cs, s.file, s.line, locus_ce);
}

char *diagnostic_build_prefix(diagnostic_context *context, const diagnostic_info *diagnostic) {
  // The kind indexes both tables below, so it is checked first.
  ruz_assert(diagnostic->kind < DK_LAST_DIAGNOSTIC_KIND);
  const char *text = ruz_gettext(diagnostic_kind_text[diagnostic->kind]);
  const char *text_cs = "", *text_ce = "";
  pretty_printer *pp = context->printer;
  if (diagnostic_kind_color[diagnostic->kind] != nullptr) {
    text_cs = colorize_start(pp_show_color(pp), diagnostic_kind_color[diagnostic->kind]);
    text_ce = colorize_stop(pp_show_color(pp));
  }
  expanded_location s = diagnostic->richloc->get_expanded_location(0);
  char *location_text = diagnostic_get_location_text(context, s);
  char *result = build_message_string("%s %s%s%s", location_text, text_cs, text, text_ce);
  std::free(location_text);
  return result;
}

// Prefix for messages about a file as a whole, with no line number. The result is a heap string.
char *file_name_as_prefix(diagnostic_context *context, const char *f) {
  pretty_printer *pp = context->printer;
  const char *locus_cs = colorize_start(pp_show_color(pp), "locus");
  const char *locus_ce = colorize_stop(pp_show_color(pp));
  return build_message_string("%s%s:%s ", locus_cs, f, locus_ce);
}

// Formats into fresh heap memory, which callers release with std::free.
char *build_message_string(const char *msg, ...) {
  va_list ap;
  va_start(ap, msg);
  char *str = xvasprintf(msg, ap);
  va_end(ap);
  return str;
}

// Prints the chain of includes that leads to a location, but only when the module differs from
// that of the last report, so several errors in one header show it once.
void diagnostic_report_current_module(diagnostic_context *context, source_location where) {
  pretty_printer *pp = context->printer;
  // An unfinished line must be ended first, or the report would start in the middle of it.
  if (pp->need_newline) {
    pp_newline(pp);
    pp->need_newline = false;
  }
  if (where <= BUILTINS_LOCATION)
    return;
  const line_map_ordinary *map = nullptr;
  linemap_resolve_location(line_table, where, LRK_MACRO_DEFINITION_LOCATION, &map);
  if (map == nullptr || context->last_module == map)
    return;
  // Stored before the main-file test, so a report in the main file also counts as a change and a
  // later one in the same header prints its chain again.
  context->last_module = map;
  if (MAIN_FILE_P(map))
    return;
  map = INCLUDED_FROM(line_table, map);
  if (context->show_column)
    pp_verbatim(pp, ruz_gettext("In file included from %r%s:%d:%d%R"), "locus", map->to_file,
                int(LAST_SOURCE_LINE(map)), int(SOURCE_COLUMN(map, LAST_SOURCE_LINE_LOCATION(map))));
  else
    pp_verbatim(pp, ruz_gettext("In file included from %r%s:%d%R"), "locus", map->to_file,
                int(LAST_SOURCE_LINE(map)));
  while (!MAIN_FILE_P(map)) {
    map = INCLUDED_FROM(line_table, map);
    pp_verbatim(pp, ruz_gettext(",\n                 from %r%s:%d%R"), "locus", map->to_file,
                int(LAST_SOURCE_LINE(map)));
  }
  pp_verbatim(pp, ":");
  pp_newline(pp);
}

// The include chain comes before the new prefix is set, so its lines do not belong to the message
// proper. default_diagnostic_finalizer destroys this prefix; a client that replaces one of the two
// hooks must keep them matched.
void default_diagnostic_starter(diagnostic_context *context, diagnostic_info *diagnostic) {
  diagnostic_report_current_module(context, diagnostic_location(diagnostic));
  pp_set_prefix(context->printer, diagnostic_build_prefix(context, diagnostic));
}

// Heads a span of source with a line that holds nothing but its location, set as the prefix of an
// empty text.
void default_diagnostic_start_span_fn(diagnostic_context *context, expanded_location exploc) {
  pp_set_prefix(context->printer, diagnostic_get_location_text(context, exploc));
  pp_string(context->printer, "");
  pp_newline(context->printer);
}

void default_diagnostic_finalizer(diagnostic_context *context, diagnostic_info *diagnostic) {
  diagnostic_show_locus(context, diagnostic->richloc, diagnostic->kind);
  pp_destroy_prefix(context->printer);
  // Flushing here gets the message out before diagnostic_action_after_output writes directly to
  // stderr or ends the process.
  pp_flush(context->printer);
}

// The report calls this before counting a new diagnostic, and not for notes. With a limit of 3,
// the third error and its notes are still printed, and the next diagnostic that is not a note ends
// the run. Warnings turned into errors count too; a limit of 0 means none.
void diagnostic_check_max_errors(diagnostic_context *context, bool flush) {
  if (context->max_errors == 0)
    return;
  int count = diagnostic_kind_count(context, DK_ERROR) + diagnostic_kind_count(context, DK_SORRY)
              + diagnostic_kind_count(context, DK_WERROR);
  if (count >= context->max_errors) {
    fnotice(stderr, "compilation terminated due to -fmax-errors=%u.\n", unsigned(context->max_errors));
    if (flush)
      diagnostic_finish(context);
    xexit(FATAL_EXIT_CODE);
  }
}

// Decides, once the message is out, whether the process goes on. Notes and warnings return, errors
// do so unless abort_on_error or fatal_errors is set, and internal and fatal errors do not return.
void diagnostic_action_after_output(diagnostic_context *context, diagnostic_t diag_kind) {
  switch (diag_kind) {
  case DK_DEBUG:
  case DK_NOTE:
  case DK_ANACHRONISM:
  case DK_WARNING:
    break;

  case DK_ERROR:
  case DK_SORRY:
    if (context->abort_on_error)
      real_abort();
    if (context->fatal_errors) {
      fnotice(stderr, "compilation terminated due to -Wfatal-errors.\n");
      diagnostic_finish(context);
      xexit(FATAL_EXIT_CODE);
    }
    break;

  case DK_ICE:
  case DK_ICE_NOBT: {
    int count = 0;
    // Skip 2 leaves out this function and the one that called it. count receives the number of
    // frames bt_callback accepted and stays 0 if the walk could not start.
    if (diag_kind == DK_ICE)
      diagnostic_backtrace_full(2, bt_callback, bt_err_callback, &count);
    // Tested after the backtrace, so that an abort does not lose it.
    if (context->abort_on_error)
      real_abort();
    fnotice(stderr, "Please submit a full bug report,\nwith preprocessed source if appropriate.\n");
    if (count > 0)
      fnotice(stderr, "Please include the complete backtrace with any bug report.\n");
    fnotice(stderr, "See %s for instructions.\n", bug_report_url);
    xexit(ICE_EXIT_CODE);
  }

  case DK_FATAL:
    if (context->abort_on_error)
      real_abort();
    diagnostic_finish(context);
    fnotice(stderr, "compilation terminated.\n");
    xexit(FATAL_EXIT_CODE);

  // Kinds such as DK_PEDWARN must have been mapped to a warning or an error before they get here.
  default:
    ruz_unreachable();
  }
}

// Returns true if the diagnostic was printed and false if it was suppressed. The order of the
// steps matters: each one may change the kind that the next one tests.
bool diagnostic_report_diagnostic(diagnostic_context *context, diagnostic_info *diagnostic) {
  source_location location = diagnostic_location(diagnostic);
  diagnostic_t orig_diag_kind = diagnostic->kind;

  // Works on the kind as given, so a pedwarn in a system header is dropped even if pedantic_errors
  // would have made it an error.
  if ((diagnostic->kind == DK_WARNING || diagnostic->kind == DK_PEDWARN)
      && (context->dc_inhibit_warnings
          || (!context->dc_warn_system_headers && linemap_location_in_system_header_p(line_table, location))))
    return false;

  // orig_diag_kind follows this mapping: a pedwarn made an error here counts as a plain error,
  // while one that becomes a warning and is raised later counts under DK_WERROR.
  if (diagnostic->kind == DK_PEDWARN) {
    diagnostic->kind = context->pedantic_errors ? DK_ERROR : DK_WARNING;
    orig_diag_kind = diagnostic->kind;
  }

  if (diagnostic->kind == DK_NOTE && context->inhibit_notes_p)
    return false;

  if (context->lock > 0) {
    // An internal error while a report is in progress only finishes the
    // pending line; anything else is a recursion of the machinery.
    if ((diagnostic->kind == DK_ICE || diagnostic->kind == DK_ICE_NOBT) && context->lock == 1)
      pp_newline_and_flush(context->printer);
    else
      error_recursion(context);
  }

  // Comes before the per-option kinds, which may undo it: if all warnings are errors but one
  // option is classified as DK_WARNING, that option still only warns.
  if (context->warning_as_error_requested && diagnostic->kind == DK_WARNING)
    diagnostic->kind = DK_ERROR;

  if (diagnostic->option_index != 0 && diagnostic->option_index != permissive_error_option(context)) {
    if (!option_is_enabled(context, diagnostic->option_index))
      return false;
    diagnostic_t diag_class = update_effective_level_from_pragmas(context, diagnostic);
    // Options beyond those the classifier knows have no classification.
    if (diag_class == DK_UNSPECIFIED && diagnostic->option_index > 0 && diagnostic->option_index < context->n_opts
        && context->classify_diagnostic[diagnostic->option_index] != DK_UNSPECIFIED)
      diagnostic->kind = context->classify_diagnostic[diagnostic->option_index];
    if (diagnostic->kind == DK_IGNORED)
      return false;
  }

  if (diagnostic->kind != DK_NOTE)
    diagnostic_check_max_errors(context);

  // Hooks called below may start another report, which then finds the lock raised. The returns
  // above come before this line, so they leave the lock balanced.
  context->lock++;

  if (diagnostic->kind == DK_ICE || diagnostic->kind == DK_ICE_NOBT) {
    // After earlier errors an internal error is probably a consequence of them, so the run ends
    // with one line and without a request for a bug report. abort_on_error disables this shortcut.
    if (!context->abort_on_error
        && (diagnostic_kind_count(context, DK_ERROR) > 0 || diagnostic_kind_count(context, DK_SORRY) > 0)) {
      expanded_location s = expand_location(location);
      fnotice(stderr, "%s:%d: confused by earlier errors, bailing out\n", s.file != nullptr ? s.file : progname,
              s.line);
      xexit(ICE_EXIT_CODE);
    }
    if (context->internal_error != nullptr)
      context->internal_error(context, diagnostic->message.format_spec, diagnostic->message.args_ptr);
  }

  // Warnings that became errors have their own count, from which diagnostic_finish knows whether
  // to print its notice.
  if (diagnostic->kind == DK_ERROR && orig_diag_kind == DK_WARNING)
    ++context->diagnostic_count[DK_WERROR];
  else
    ++context->diagnostic_count[diagnostic->kind];

  const char *saved_format_spec = diagnostic->message.format_spec;
  char *option_format = nullptr;
  // Adds the option's name to the message, as in "unused variable [-Wunused]", by building a
  // longer format string. A null option_text leaves the message unchanged.
  if (context->show_option_requested) {
    ruz_assert(context->option_name != nullptr);
    char *option_text = context->option_name(context, diagnostic->option_index, orig_diag_kind, diagnostic->kind);
    if (option_text != nullptr) {
      const char *color = diagnostic_kind_color[diagnostic->kind];
      const char *cs = color != nullptr ? colorize_start(pp_show_color(context->printer), color) : "";
      const char *ce = color != nullptr ? colorize_stop(pp_show_color(context->printer)) : "";
      option_format = build_message_string("%s [%s%s%s]", diagnostic->message.format_spec, cs, option_text, ce);
      diagnostic->message.format_spec = option_format;
      std::free(option_text);
    }
  }
  diagnostic->message.x_data = &diagnostic->x_data;
  diagnostic->x_data = nullptr;
  // The arguments are formatted first, but the text is put out only after begin_diagnostic has set
  // the prefix; in another order the message would appear without it.
  pp_format(context->printer, &diagnostic->message);
  context->begin_diagnostic(context, diagnostic);
  pp_output_formatted_text(context->printer);
  context->end_diagnostic(context, diagnostic);
  if (context->parseable_fixits_p) {
    print_parseable_fixits(context->printer, diagnostic->richloc);
    pp_flush(context->printer);
  }
  // May not return. After a fatal or internal error nothing below runs, so its fix-its do not
  // reach the edit context.
  diagnostic_action_after_output(context, diagnostic->kind);
  if (context->edit_context_ptr != nullptr)
    context->edit_context_ptr->add_fixits(diagnostic->richloc);
  // The caller's record must not keep pointing to option_format, which is freed next.
  diagnostic->message.format_spec = saved_format_spec;
  std::free(option_format);
  diagnostic->x_data = nullptr;

  context->lock--;
  return true;
}

// Adds a note while another diagnostic is being reported, for instance from a hook. It bypasses
// diagnostic_report_diagnostic, where the raised lock would make a nested inform a recursion, so
// the note is not counted either.
void diagnostic_append_note(diagnostic_context *context, source_location location, const char *gmsgid, ...) {
  diagnostic_info diagnostic;
  va_list ap;
  rich_location richloc(line_table, location);
  va_start(ap, gmsgid);
  diagnostic_set_info(&diagnostic, gmsgid, &ap, &richloc, DK_NOTE);
  if (context->inhibit_notes_p) {
    va_end(ap);
    return;
  }
  // Kept so that the rest of the outer diagnostic does not continue under the note's prefix.
  const char *saved_prefix = pp_get_prefix(context->printer);
  pp_set_prefix(context->printer, diagnostic_build_prefix(context, &diagnostic));
  pp_format(context->printer, &diagnostic.message);
  pp_output_formatted_text(context->printer);
  pp_destroy_prefix(context->printer);
  pp_set_prefix(context->printer, saved_prefix);
  diagnostic_show_locus(context, &richloc, DK_NOTE);
  va_end(ap);
}

// For callers that choose the kind at run time. opt matters only for warnings and pedwarns; the
// result tells whether anything was printed.
bool emit_diagnostic(diagnostic_t kind, source_location location, int opt, const char *gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(&richloc, opt, gmsgid, &ap, kind);
  va_end(ap);
  return ret;
}

void inform(source_location location, const char *gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_NOTE);
  va_end(ap);
}

void inform_at_rich_loc(rich_location *richloc, const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(richloc, -1, gmsgid, &ap, DK_NOTE);
  va_end(ap);
}

// The arguments after plural_gmsgid must suit both forms, since n decides which of them is used as
// the format.
void inform_n(source_location location, int n, const char *singular_gmsgid, const char *plural_gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, plural_gmsgid);
  diagnostic_n_impl_richloc(&richloc, -1, n, singular_gmsgid, plural_gmsgid, &ap, DK_NOTE);
  va_end(ap);
}

// Reports at the global input_location; warning_at is the choice when the caller knows a better
// place.
bool warning(int opt, const char *gmsgid, ...) {
  rich_location richloc(line_table, input_location);
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(&richloc, opt, gmsgid, &ap, DK_WARNING);
  va_end(ap);
  return ret;
}

bool warning_at(source_location location, int opt, const char *gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(&richloc, opt, gmsgid, &ap, DK_WARNING);
  va_end(ap);
  return ret;
}

// The caller builds the rich_location, so it can attach fix-it hints before reporting.
bool warning_at_rich_loc(rich_location *richloc, int opt, const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(richloc, opt, gmsgid, &ap, DK_WARNING);
  va_end(ap);
  return ret;
}

bool warning_n(source_location location, int opt, int n, const char *singular_gmsgid, const char *plural_gmsgid,
               ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, plural_gmsgid);
  bool ret = diagnostic_n_impl_richloc(&richloc, opt, n, singular_gmsgid, plural_gmsgid, &ap, DK_WARNING);
  va_end(ap);
  return ret;
}

bool warning_at_rich_loc_n(rich_location *richloc, int opt, int n, const char *singular_gmsgid,
                           const char *plural_gmsgid, ...) {
  va_list ap;
  va_start(ap, plural_gmsgid);
  bool ret = diagnostic_n_impl_richloc(richloc, opt, n, singular_gmsgid, plural_gmsgid, &ap, DK_WARNING);
  va_end(ap);
  return ret;
}

// An error under pedantic_errors, otherwise a warning; true means it was printed in either form.
bool pedwarn(source_location location, int opt, const char *gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(&richloc, opt, gmsgid, &ap, DK_PEDWARN);
  va_end(ap);
  return ret;
}

bool pedwarn_at_rich_loc(rich_location *richloc, int opt, const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(richloc, opt, gmsgid, &ap, DK_PEDWARN);
  va_end(ap);
  return ret;
}

// An error that permissive mode lowers to a warning. Callers can use the result to add a note only
// if the message appeared.
bool permerror(source_location location, const char *gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_PERMERROR);
  va_end(ap);
  return ret;
}

bool permerror_at_rich_loc(rich_location *richloc, const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  bool ret = diagnostic_impl(richloc, -1, gmsgid, &ap, DK_PERMERROR);
  va_end(ap);
  return ret;
}

void error(const char *gmsgid, ...) {
  rich_location richloc(line_table, input_location);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_ERROR);
  va_end(ap);
}

void error_n(source_location location, int n, const char *singular_gmsgid, const char *plural_gmsgid, ...) {
  rich_location richloc(line_table, location);
  va_list ap;
  va_start(ap, plural_gmsgid);
  diagnostic_n_impl_richloc(&richloc, -1, n, singular_gmsgid, plural_gmsgid, &ap, DK_ERROR);
  va_end(ap);
}

void error_at(source_location loc, const char *gmsgid, ...) {
  rich_location richloc(line_table, loc);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_ERROR);
  va_end(ap);
}

void error_at_rich_loc(rich_location *richloc, const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(richloc, -1, gmsgid, &ap, DK_ERROR);
  va_end(ap);
}

// Counted apart from errors, but the error limit and seen_error take both into account.
void sorry(const char *gmsgid, ...) {
  rich_location richloc(line_table, input_location);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_SORRY);
  va_end(ap);
}

bool seen_error() {
  return errorcount() != 0 || sorrycount() != 0;
}

// Does not return: the DK_FATAL action exits or aborts, so the line after va_end is not reached.
void fatal_error(source_location loc, const char *gmsgid, ...) {
  rich_location richloc(line_table, loc);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_FATAL);
  va_end(ap);
  ruz_unreachable();
}

void internal_error(const char *gmsgid, ...) {
  rich_location richloc(line_table, input_location);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_ICE);
  va_end(ap);
  ruz_unreachable();
}

// Differs from internal_error only in the kind, which makes diagnostic_action_after_output leave
// out the stack walk.
void internal_error_no_backtrace(const char *gmsgid, ...) {
  rich_location richloc(line_table, input_location);
  va_list ap;
  va_start(ap, gmsgid);
  diagnostic_impl(&richloc, -1, gmsgid, &ap, DK_ICE_NOBT);
  va_end(ap);
  ruz_unreachable();
}

// Writes to the stream directly, without printer, prefix or lock. That makes it usable after
// diagnostic_finish has released the printer, as in the DK_FATAL case. The message takes ordinary
// printf directives only.
void fnotice(FILE *file, const char *cmsgid, ...) {
  va_list ap;
  va_start(ap, cmsgid);
  std::vfprintf(file, ruz_gettext(cmsgid), ap);
  va_end(ap);
}

// Prints through the global printer, but as bare text: no kind, no location and no effect on the
// counts.
void verbatim(const char *gmsgid, ...) {
  va_list ap;
  va_start(ap, gmsgid);
  text_info text{ruz_gettext(gmsgid), &ap, errno, nullptr, nullptr};
  pp_format_verbatim(global_dc->printer, &text);
  pp_newline_and_flush(global_dc->printer);
  va_end(ap);
}

// Returns a pointer into name, past the directories it shares with this file's own path. If this
// file is /src/diag/diagnostic.cpp, then /src/util/x.cpp becomes util/x.cpp.
const char *trim_filename(const char *name) {
  static const char this_file[] = __FILE__;
  const char *p = name, *q = this_file;
  while (p[0] == '.' && p[1] == '.' && p[2] == '/')
    p += 3;
  while (q[0] == '.' && q[1] == '.' && q[2] == '/')
    q += 3;
  while (*p == *q && *p != '\0' && *q != '\0')
    p++, q++;
  // The match can stop inside a path component, so back up to its start: /src/diag/dump.cpp also
  // shares the "d" of diagnostic.cpp, and without this step "ump.cpp" would be left.
  while (p > name && p[-1] != '/')
    p--;
  return p;
}

// Called for one frame at a time, innermost first; a non-zero result stops the walk. data points
// to the count of accepted frames. Frames of the report machinery are dropped only while that
// count is 0, so later frames from the same files are shown.
int bt_callback(void *data, std::uintptr_t pc, const char *filename, int lineno, const char *function) {
  int *pcount = static_cast<int *>(data);
  if (filename == nullptr && function == nullptr)
    return 0;
  // The frames of the report machinery itself are of no interest.
  if (*pcount == 0 && filename != nullptr &&
      (std::strcmp(lbasename(filename), lbasename(__FILE__)) == 0 ||
       std::strcmp(lbasename(filename), lbasename(fancy_abort_source_file())) == 0))
    return 0;
  if (*pcount >= MAX_BACKTRACE_FRAMES)
    return 1;
  ++*pcount;

  char *alc = nullptr;
  if (function != nullptr) {
    // Null means the name was not mangled and is used as it stands. Otherwise alc owns the
    // demangled copy, and both ways out below free it.
    char *str = diagnostic_demangle(function);
    if (str != nullptr) {
      alc = str;
      function = str;
    }
    for (const char *stop : bt_stop) {
      std::size_t len = std::strlen(stop);
      // The name must end, or open its parameter list, right after the stop word: "main" and
      // "toplev::main(int, char**)" match, "main_loop" does not.
      if (std::strncmp(function, stop, len) == 0 && (function[len] == '\0' || function[len] == '(')) {
        std::free(alc);
        return 1;
      }
    }
  }
  std::fprintf(stderr, "0x%lx %s\n\t%s:%d\n", static_cast<unsigned long>(pc), function == nullptr ? "???" : function,
               filename == nullptr ? "???" : filename, lineno);
  std::free(alc);
  return 0;
}

// A negative number means that debug information is missing, which is not worth a message. With 0
// there is no system error to explain, so msg stands alone; otherwise the text for errnum follows
// it.
void bt_err_callback(void *, const char *msg, int errnum) {
  if (errnum < 0)
    return;
  std::fprintf(stderr, "%s%s%s\n", msg, errnum == 0 ? "" : ": ", errnum == 0 ? "" : xstrerror(errnum));
}

namespace {

// Sends a failed check down the same path as other internal errors. internal_error does not
// return, which keeps this handler's own promise.
[[noreturn]] void report_failed_check(const char *file, int line, const char *function) {
  internal_error("in %s, at %s:%d", function, trim_filename(file), line);
}

// Installed before main, so that every failed check of any library that
// the program links is reported as an internal error.
[[maybe_unused]] const internal_check_handler previous_check_handler =
    set_internal_check_handler(report_failed_check);

} // namespace

// Needs the printer, so diagnostic_initialize must have run. A negative value selects the
// automatic setting.
void diagnostic_color_init(diagnostic_context *context, int value) {
  if (value < 0)
    value = DIAGNOSTICS_COLOR_AUTO;
  context->printer->show_color = colorize_init(static_cast<diagnostic_color_rule_t>(value));
}
