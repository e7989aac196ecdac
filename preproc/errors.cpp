// The reporting operations of the preprocessor. Nothing is printed here:
// each diagnostic is translated in the library's message domain and handed,
// with its level, warning reason and location, to the client's error
// callback, which decides whether it is shown.
#include <cerrno>
#include <cstring>
#include <libintl.h>

#include "preproc/internal.hpp"
#include "preproc/rich_location.hpp"
#include "util/internal_check.hpp"

namespace {

constexpr const char *message_domain = "quorvat";

// The domain is named explicitly, so the lookup does not depend on the default domain the host
// program has set with textdomain. When the catalogue has no entry, dgettext returns msgid itself,
// so the callback then gets the untranslated format.
const char *translate(const char *msgid) { return dgettext(message_domain, msgid); }

// Hands one diagnostic to the client. A reader without an error callback
// is a fault of the client.
bool report(cpp_reader *pfile, int level, int reason, rich_location *richloc, const char *msgid, va_list *ap) {
  if (pfile->cb.error == nullptr)
    ruz_unreachable();
  // Only the format is translated here. String arguments still waiting in ap reach the callback as
  // they are, so a caller that wants one translated must do it beforehand, as cpp_errno does.
  return pfile->cb.error(pfile, level, reason, richloc, translate(msgid), ap);
}

// The location of a diagnostic that names none: the directive being
// handled (or the highest line) in traditional mode, else the last token
// lexed in the current token run.
source_location current_location(cpp_reader *pfile) {
  if (CPP_OPTION(pfile, traditional)) {
    if (pfile->state.in_directive)
      return pfile->directive_line;
    return pfile->line_table->highest_line;
  }
  // With nothing lexed in this run, cur_token[-1] would read before the start of the array, so
  // location 0 is returned instead. The test looks at the current run alone, not at earlier ones.
  if (pfile->cur_token == pfile->cur_run->base)
    return 0;
  // cur_token points one past the last token lexed: if it is base + 3, the location comes from
  // base[2].
  return pfile->cur_token[-1].src_loc;
}

bool cpp_diagnostic(cpp_reader *pfile, int level, int reason, const char *msgid, va_list *ap) {
  // The rich_location lives on this stack frame, so the pointer given to the callback is good only
  // until the callback returns.
  rich_location richloc(pfile->line_table, current_location(pfile));
  return report(pfile, level, reason, &richloc, msgid, ap);
}

bool cpp_diagnostic_at(cpp_reader *pfile, int level, int reason, source_location src_loc, const char *msgid,
                       va_list *ap) {
  rich_location richloc(pfile->line_table, src_loc);
  return report(pfile, level, reason, &richloc, msgid, ap);
}

bool cpp_diagnostic_with_line(cpp_reader *pfile, int level, int reason, source_location src_loc,
                              unsigned int column, const char *msgid, va_list *ap) {
  rich_location richloc(pfile->line_table, src_loc);
  // Column 0 means that the caller has no column to impose, and the position derived from src_loc
  // stands. A column of 12 replaces it with 12.
  if (column != 0)
    richloc.override_column((int)column);
  return report(pfile, level, reason, &richloc, msgid, ap);
}

}  // namespace

bool cpp_error(cpp_reader *pfile, int level, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic(pfile, level, CPP_W_NONE, msgid, &ap);
  // The result is held in ret so that va_end runs after the callback has finished with ap and
  // before this function returns. The other variadic entry points follow the same order.
  va_end(ap);
  return ret;
}

bool cpp_warning(cpp_reader *pfile, int reason, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic(pfile, CPP_DL_WARNING, reason, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_pedwarning(cpp_reader *pfile, int reason, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic(pfile, CPP_DL_PEDWARN, reason, msgid, &ap);
  va_end(ap);
  return ret;
}

// Differs from cpp_warning only in the level, which lets the callback tell the two kinds apart; no
// filtering happens here.
bool cpp_warning_syshdr(cpp_reader *pfile, int reason, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic(pfile, CPP_DL_WARNING_SYSHDR, reason, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_error_with_line(cpp_reader *pfile, int level, source_location src_loc, unsigned int column,
                         const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic_with_line(pfile, level, CPP_W_NONE, src_loc, column, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_warning_with_line(cpp_reader *pfile, int reason, source_location src_loc, unsigned int column,
                           const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic_with_line(pfile, CPP_DL_WARNING, reason, src_loc, column, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_pedwarning_with_line(cpp_reader *pfile, int reason, source_location src_loc, unsigned int column,
                              const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic_with_line(pfile, CPP_DL_PEDWARN, reason, src_loc, column, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_warning_with_line_syshdr(cpp_reader *pfile, int reason, source_location src_loc, unsigned int column,
                                  const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic_with_line(pfile, CPP_DL_WARNING_SYSHDR, reason, src_loc, column, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_error_at(cpp_reader *pfile, int level, source_location src_loc, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = cpp_diagnostic_at(pfile, level, CPP_W_NONE, src_loc, msgid, &ap);
  va_end(ap);
  return ret;
}

// Passes the caller's rich_location straight through instead of building one, so the caller keeps
// ownership and it must stay alive for the whole call.
bool cpp_error_at_richloc(cpp_reader *pfile, int level, rich_location *richloc, const char *msgid, ...) {
  va_list ap;
  va_start(ap, msgid);
  bool ret = report(pfile, level, CPP_W_NONE, richloc, msgid, &ap);
  va_end(ap);
  return ret;
}

bool cpp_errno(cpp_reader *pfile, int level, const char *msgid) {
  // errno is copied first because the library calls that follow may overwrite it.
  int err = errno;
  // The text is translated here because it travels as an argument; report looks up only "%s: %s".
  // With ENOENT, "cannot read" gives "cannot read: " followed by the system's text for that error.
  return cpp_error(pfile, level, "%s: %s", translate(msgid), std::strerror(err));
}

bool cpp_errno_filename(cpp_reader *pfile, int level, const char *filename, source_location loc) {
  int err = errno;
  // A null or empty name is reported as standard output. The null test must come first, since the
  // second test dereferences the pointer.
  if (filename == nullptr || *filename == '\0')
    filename = translate("stdout");
  return cpp_error_at(pfile, level, loc, "%s: %s", filename, std::strerror(err));
}

// Matches the signature of the error callback, so it can be installed to discard diagnostics while
// still meeting the non-null check in report. Reporting functions then return true although
// nothing was shown.
bool noop_error_cb(cpp_reader *, int, int, rich_location *, const char *, va_list *) { return true; }
