#pragma once
// The diagnostic context and the reporting entry points.
//
// A report turns a message template, its arguments, a kind and a source
// location into one report on standard error: an optional include chain,
// a prefix (location text, a blank, the kind text), the formatted message,
// an optional source excerpt, then the consequence of the kind: nothing,
// an exit with status 1 (fatal errors, after "compilation terminated."),
// or an internal-error report ending with status 4.
//
// A program sets `progname`, calls ruz_init_libintl() and then
// diagnostic_initialize(global_dc, 0) at start-up.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "diag/pretty_print.hpp"
#include "preproc/line_map.hpp"
#include "preproc/rich_location.hpp"
// Failed internal checks (ruz_assert, fancy_abort) end the program with an
// internal-error report: this unit installs the handler.
#include "util/internal_check.hpp"

// Kinds; the position indexes the kind tables and the counters.
enum diagnostic_t {
  DK_UNSPECIFIED,
  DK_IGNORED,
  DK_FATAL,
  DK_ICE,
  DK_ERROR,
  DK_SORRY,
  DK_WARNING,
  DK_ANACHRONISM,
  DK_NOTE,
  DK_DEBUG,
  DK_PEDWARN,
  DK_PERMERROR,
  DK_WERROR,
  DK_ICE_NOBT,
  DK_LAST_DIAGNOSTIC_KIND,
  DK_POP
};

// One report, built on the caller's stack.
struct diagnostic_info {
  text_info message;
  rich_location *richloc;
  void *x_data;
  diagnostic_t kind;
  int option_index;
};

struct diagnostic_classification_change_t {
  source_location location;
  int option;
  diagnostic_t kind;
};

struct diagnostic_context;
class edit_context;

typedef void (*diagnostic_starter_fn)(diagnostic_context *, diagnostic_info *);
typedef void (*diagnostic_start_span_fn)(diagnostic_context *, expanded_location);
typedef void (*diagnostic_finalizer_fn)(diagnostic_context *, diagnostic_info *);

struct diagnostic_context {
  pretty_printer *printer;
  int diagnostic_count[DK_LAST_DIAGNOSTIC_KIND];
  bool warning_as_error_requested;
  int n_opts;
  diagnostic_t *classify_diagnostic;
  diagnostic_classification_change_t *classification_history;
  int n_classification_history;
  int *push_list;
  int n_push;
  bool show_caret;
  int caret_max_width;
  char caret_chars[3];
  bool show_option_requested;
  bool abort_on_error;
  bool show_column;
  bool pedantic_errors;
  bool permissive;
  int opt_permissive;
  bool fatal_errors;
  bool dc_inhibit_warnings;
  bool dc_warn_system_headers;
  int max_errors;
  diagnostic_starter_fn begin_diagnostic;
  diagnostic_start_span_fn start_span;
  diagnostic_finalizer_fn end_diagnostic;
  void (*internal_error)(diagnostic_context *, const char *, va_list *);
  int (*option_enabled)(int, void *);
  void *option_state;
  char *(*option_name)(diagnostic_context *, int, diagnostic_t, diagnostic_t);
  void *x_data;
  source_location last_location;
  const line_map_ordinary *last_module;
  int lock;
  bool inhibit_notes_p;
  bool colorize_source_p;
  bool show_ruler_p;
  bool parseable_fixits_p;
  edit_context *edit_context_ptr;
};

// The program-wide context and the pointer through which everything reports.
extern diagnostic_context global_diagnostic_context;
extern diagnostic_context *global_dc;
// Base name of the running program; the prefix of reports without a file.
extern const char *progname;
// The address for problem reports (a build setting).
extern const char *const bug_report_url;

// Accessors.
inline pretty_printer *diagnostic_printer(diagnostic_context *dc) { return dc->printer; }
inline const char *&diagnostic_prefix(diagnostic_context *dc) { return dc->printer->prefix; }
inline int diagnostic_kind_count(const diagnostic_context *dc, diagnostic_t k) {
  return dc->diagnostic_count[k];
}
inline int errorcount() { return global_dc->diagnostic_count[DK_ERROR]; }
inline int warningcount() { return global_dc->diagnostic_count[DK_WARNING]; }
inline int werrorcount() { return global_dc->diagnostic_count[DK_WERROR]; }
inline int sorrycount() { return global_dc->diagnostic_count[DK_SORRY]; }
inline source_location diagnostic_location(const diagnostic_info *diag) {
  return diag->message.get_location(0);
}
inline diagnostic_starter_fn &diagnostic_starter(diagnostic_context *dc) { return dc->begin_diagnostic; }
inline diagnostic_finalizer_fn &diagnostic_finalizer(diagnostic_context *dc) { return dc->end_diagnostic; }
inline void diagnostic_abort_on_error(diagnostic_context *dc) { dc->abort_on_error = true; }

// Set-up and tear-down.
void diagnostic_initialize(diagnostic_context *context, int n_opts);
void diagnostic_set_caret_max_width(diagnostic_context *context, int value);
int get_terminal_width();
void diagnostic_finish(diagnostic_context *context);

// Classification.
diagnostic_t diagnostic_classify_diagnostic(diagnostic_context *context, int option_index,
                                            diagnostic_t new_kind, source_location where);
void diagnostic_push_diagnostics(diagnostic_context *context, source_location where);
void diagnostic_pop_diagnostics(diagnostic_context *context, source_location where);

// The report flow. True when the diagnostic was printed.
bool diagnostic_report_diagnostic(diagnostic_context *context, diagnostic_info *diagnostic);
void diagnostic_set_info(diagnostic_info *diagnostic, const char *gmsgid, va_list *args,
                         rich_location *richloc, diagnostic_t kind);
void diagnostic_set_info_translated(diagnostic_info *diagnostic, const char *msg, va_list *args,
                                    rich_location *richloc, diagnostic_t kind);
char *diagnostic_build_prefix(diagnostic_context *context, const diagnostic_info *diagnostic);
char *diagnostic_get_location_text(diagnostic_context *context, expanded_location s);
void default_diagnostic_starter(diagnostic_context *context, diagnostic_info *diagnostic);
void default_diagnostic_start_span_fn(diagnostic_context *context, expanded_location exploc);
void default_diagnostic_finalizer(diagnostic_context *context, diagnostic_info *diagnostic);
void diagnostic_report_current_module(diagnostic_context *context, source_location where);
void diagnostic_append_note(diagnostic_context *context, source_location location, const char *gmsgid, ...);
void diagnostic_check_max_errors(diagnostic_context *context, bool flush = false);
void diagnostic_action_after_output(diagnostic_context *context, diagnostic_t diag_kind);
char *file_name_as_prefix(diagnostic_context *context, const char *f);
char *build_message_string(const char *msg, ...);
const char *diagnostic_get_color_for_kind(diagnostic_t kind);
const char *trim_filename(const char *name);
bool seen_error();

// The texts and colour names of the kinds.
extern const char *const diagnostic_kind_text[DK_LAST_DIAGNOSTIC_KIND + 1];
extern const char *const diagnostic_kind_color[DK_LAST_DIAGNOSTIC_KIND + 1];
// Function names at which a backtrace stops.
extern const char *const bt_stop[4];

// One frame of the backtrace of an internal error (data counts the frames
// printed): frames without file and function, and the report machinery's
// own first frames, are skipped; the walk stops (non-zero result) after 20
// frames or at a function of bt_stop. The error handler prints the reader's
// messages.
int bt_callback(void *data, std::uintptr_t pc, const char *filename, int lineno, const char *function);
void bt_err_callback(void *data, const char *msg, int errnum);

// Entry points; the formats are translated through the catalogue.
bool emit_diagnostic(diagnostic_t kind, source_location location, int opt, const char *gmsgid, ...);
void inform(source_location location, const char *gmsgid, ...);
void inform_at_rich_loc(rich_location *richloc, const char *gmsgid, ...);
void inform_n(source_location location, int n, const char *singular_gmsgid, const char *plural_gmsgid, ...);
bool warning(int opt, const char *gmsgid, ...);
bool warning_at(source_location location, int opt, const char *gmsgid, ...);
bool warning_at_rich_loc(rich_location *richloc, int opt, const char *gmsgid, ...);
bool warning_n(source_location location, int opt, int n, const char *singular_gmsgid,
               const char *plural_gmsgid, ...);
bool warning_at_rich_loc_n(rich_location *richloc, int opt, int n, const char *singular_gmsgid,
                           const char *plural_gmsgid, ...);
bool pedwarn(source_location location, int opt, const char *gmsgid, ...);
bool pedwarn_at_rich_loc(rich_location *richloc, int opt, const char *gmsgid, ...);
bool permerror(source_location location, const char *gmsgid, ...);
bool permerror_at_rich_loc(rich_location *richloc, const char *gmsgid, ...);
void error(const char *gmsgid, ...);
void error_n(source_location location, int n, const char *singular_gmsgid, const char *plural_gmsgid, ...);
void error_at(source_location loc, const char *gmsgid, ...);
void error_at_rich_loc(rich_location *richloc, const char *gmsgid, ...);
void sorry(const char *gmsgid, ...);
[[noreturn]] void fatal_error(source_location loc, const char *gmsgid, ...);
[[noreturn]] void internal_error(const char *gmsgid, ...);
[[noreturn]] void internal_error_no_backtrace(const char *gmsgid, ...);

// Plain translated output: fnotice on a stream with printf semantics,
// verbatim through the global printer followed by a newline.
void fnotice(FILE *file, const char *cmsgid, ...) __attribute__((format(printf, 2, 3)));
void verbatim(const char *gmsgid, ...);
