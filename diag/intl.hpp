#pragma once
// Message catalogue, locale and the quote characters of quoted words.

#include <cstddef>

// Text printed before and after a quoted word.
extern const char *open_quote;
extern const char *close_quote;
// The locale's character set is UTF-8, and its name (none before set-up).
extern bool locale_utf8;
extern const char *locale_encoding;

// Directory to which the catalogue domain "ruz" is bound: the installation's
// locale directory unless a program (or a test) points it elsewhere before
// ruz_init_libintl.
extern const char *ruz_locale_directory;

// Selects the user's locale, binds the catalogue and chooses the quotes.
void ruz_init_libintl();

// Translation of a message through the catalogue ("ruz" domain), or the
// message itself when it has none.
const char *ruz_gettext(const char *msgid);
// The singular or plural translation chosen by n.
const char *ruz_ngettext(const char *singular, const char *plural, unsigned long n);

// Terminal columns that the text occupies in the current locale.
std::size_t ruz_gettext_width(const char *msgstr);
// A new heap string of as many blanks as the text's width.
char *get_spaces(const char *str);
