/*
 * Connects messages to the user's locale and translation catalogue, picks the quote marks and
 * measures text in terminal columns. ruz_init_libintl has to run first: translation and width
 * measuring depend on the locale it selects, and it fills the shared quote and encoding globals.
 */
#include "diag/intl.hpp"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <libintl.h>
#include <strings.h>

#include "util/xmalloc.hpp"

#ifndef ZORV_LOCALE_DIR
#define ZORV_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace {
constexpr const char *domain = "ruz";
}

const char *open_quote = "'";
const char *close_quote = "'";
bool locale_utf8 = false;
const char *locale_encoding = nullptr;
const char *ruz_locale_directory = ZORV_LOCALE_DIR;

void ruz_init_libintl() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(domain, ruz_locale_directory);
  textdomain(domain);

  // The quotes as the catalogue spells them.
  open_quote = ruz_gettext("`");
  close_quote = ruz_gettext("'");

  locale_encoding = nl_langinfo(CODESET);
  // Systems spell the codeset name differently, so both forms match in any letter case.
  locale_utf8 = locale_encoding != nullptr
                && (strcasecmp(locale_encoding, "utf-8") == 0 || strcasecmp(locale_encoding, "utf8") == 0);

  // Both ids coming back unchanged means no translation; if either differs, the catalogue's pair
  // stays.
  if (std::strcmp(open_quote, "`") == 0 && std::strcmp(close_quote, "'") == 0) {
    // Untranslated: the apostrophe on both sides, or the typographic
    // single quotation marks in a UTF-8 locale.
    open_quote = "'";
    if (locale_utf8) {
      open_quote = "\xe2\x80\x98";
      close_quote = "\xe2\x80\x99";
    }
  }
}

const char *ruz_gettext(const char *msgid) {
  // For an empty id gettext would return the catalogue's header entry.
  if (msgid == nullptr || *msgid == '\0')
    return msgid;
  return gettext(msgid);
}

const char *ruz_ngettext(const char *singular, const char *plural, unsigned long n) {
  return ngettext(singular, plural, n);
}

std::size_t ruz_gettext_width(const char *msgstr) {
  std::size_t nwcs = std::mbstowcs(nullptr, msgstr, 0);
  // Text that is invalid in the locale's encoding counts one column per byte.
  if (nwcs == std::size_t(-1))
    return std::strlen(msgstr);
  wchar_t *wmsgstr = static_cast<wchar_t *>(xmalloc((nwcs + 1) * sizeof(wchar_t)));
  std::mbstowcs(wmsgstr, msgstr, nwcs + 1);
  int width = wcswidth(wmsgstr, nwcs);
  std::free(wmsgstr);
  // wcswidth gives -1 when a character is unprintable; the character count then stands in.
  return width < 0 ? nwcs : std::size_t(width);
}

// The caller frees the result.
char *get_spaces(const char *str) {
  std::size_t len = ruz_gettext_width(str);
  char *spaces = static_cast<char *>(xmalloc(len + 1));
  std::memset(spaces, ' ', len);
  spaces[len] = '\0';
  return spaces;
}
