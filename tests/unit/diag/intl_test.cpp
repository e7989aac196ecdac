// Message catalogue, locale and quotes, with a catalogue compiled from
// Inputs/ruz-fr.po and locales generated into the build tree. Every test
// runs in a child process, so that the locale of the test program stays
// the default one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "diag/diagnostic.hpp"
#include "diag/intl.hpp"
#include "diag/pretty_print.hpp"

using ::testing::Eq;
using ::testing::ExitedWithCode;

namespace {

// Selects the locale through the environment as a user does, then starts
// up as the coverage programs do.
void select_locale(const char *locale, bool with_catalogue) {
  // LOCPATH makes the C library look for locales in the build tree, so the test does not depend on
  // those installed. LC_ALL overrides the other locale variables. LANGUAGE would take precedence
  // over it when gettext picks a catalogue, so it must be unset.
  setenv("LOCPATH", ZORV_TEST_LOCPATH, 1);
  setenv("LC_ALL", locale, 1);
  unsetenv("LANGUAGE");
  // With a directory that does not exist, messages stay untranslated while the locale itself still
  // applies. It has to be set before ruz_init_libintl runs.
  ruz_locale_directory = with_catalogue ? ZORV_TEST_LOCALE_DIR : "/nonexistent";
  ruz_init_libintl();
}

// The locale comes first, so that the diagnostic context is set up under it.
void start_up(const char *locale, bool with_catalogue) {
  select_locale(locale, with_catalogue);
  progname = "pluv-dump";
  diagnostic_initialize(global_dc, 0);
}

// Ends the child with status 0 after writing a text on standard error.
[[noreturn]] void report(const std::string &text) {
  std::fputs(text.c_str(), stderr);
  std::exit(0);
}

TEST(IntlTest, CatalogueTranslatesKindMessageAndClosingLine) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", true);
        fatal_error(UNKNOWN_LOCATION, "scale needs to be non-negative\n");
      },
      ExitedWithCode(1),
      Eq("pluv-dump: erreur fatale : l'échelle doit être positive ou nulle\n\ncompilation terminée.\n"));
}

// The message has no translation and stays in English, yet the kind text and the quote marks still
// come from the catalogue.
TEST(IntlTest, CatalogueQuotesAreKept) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", true);
        warning(0, "cannot open %qs", "a.plvd");
        std::exit(0);
      },
      ExitedWithCode(0), Eq("pluv-dump: attention : cannot open «a.plvd»\n"));
}

// The translation names the second argument first, so the formatter must fetch arguments by
// position and not in the order they appear in the text.
TEST(IntlTest, TranslatedFormatMayReorderArguments) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", true);
        warning(0, "%s and %s", "A", "B");
        std::exit(0);
      },
      ExitedWithCode(0), Eq("pluv-dump: attention : B et A\n"));
}

// The count is passed twice: the first one selects the singular or plural form, the last one fills
// in %d.
TEST(IntlTest, PluralFormChosenByCount) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", true);
        warning_n(UNKNOWN_LOCATION, 0, 1, "%d file merged", "%d files merged", 1);
        warning_n(UNKNOWN_LOCATION, 0, 3, "%d file merged", "%d files merged", 3);
        std::exit(0);
      },
      ExitedWithCode(0),
      Eq("pluv-dump: attention : 1 fichier fusionné\npluv-dump: attention : 3 fichiers fusionnés\n"));
}

// Unlike a warning, the notice gets no program name, kind or extra newline; the text's own newline
// ends it.
TEST(IntlTest, FnoticeTranslatesPlainLines) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", true);
        fnotice(stderr, "cannot access directory %s\n", "d");
        std::exit(0);
      },
      ExitedWithCode(0), Eq("impossible d'accéder au répertoire d\n"));
}

// The expected bytes are the UTF-8 forms of U+2018 and U+2019, used when the catalogue offers no
// quotes of its own.
TEST(IntlTest, Utf8LocaleWithoutCatalogueUsesTypographicQuotes) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", false);
        report(std::string(open_quote) + "|" + close_quote + "|" + (locale_utf8 ? "utf8" : "other") + "|"
               + locale_encoding);
      },
      ExitedWithCode(0), Eq("\xe2\x80\x98|\xe2\x80\x99|utf8|UTF-8"));
}

// The catalogue is available, but gettext does not translate in the C locale. %< and %> put quotes
// around literal text and take no argument, so "a.plvd" is the only one.
TEST(IntlTest, PosixLocaleUsesApostrophes) {
  EXPECT_EXIT(
      {
        start_up("C", true);
        warning(0, "cannot open %qs and %<x%>", "a.plvd");
        std::exit(0);
      },
      ExitedWithCode(0), Eq("pluv-dump: warning: cannot open 'a.plvd' and 'x'\n"));
}

// The six bytes are two characters of two columns each, hence four spaces, while "ab" takes two
// columns. The result of get_spaces belongs to the caller and is freed before report, which does
// not return.
TEST(IntlTest, DoubleWidthCharactersGiveTwoSpacesEach) {
  EXPECT_EXIT(
      {
        start_up("fr_FR.UTF-8", false);
        char *spaces = get_spaces("\xe6\x97\xa5\xe6\x9c\xac");
        const std::string text = std::string("[") + spaces + "]" + std::to_string(ruz_gettext_width("ab"));
        std::free(spaces);
        report(text);
      },
      ExitedWithCode(0), Eq("[    ]2"));
}

// The locale changes three times within one child, and each conversion follows the latest one. The
// same é stays as two bytes in UTF-8, becomes the single byte e9 in ISO-8859-1 and is written as
// \U000000e9 in the C locale. A control character is shown in octal, so byte 1 becomes \001.
TEST(IntlTest, IdentifierShownInLocaleCharacterSet) {
  EXPECT_EXIT(
      {
        // A copy is made only when the text has to change.
        auto shown = [](const char *ident) {
          const char *r = identifier_to_locale(ident);
          // The text is copied before the result is freed, and an unchanged result is the literal
          // itself, which must not be freed.
          std::string s = r;
          if (r != ident)
            std::free(const_cast<char *>(r));
          return s;
        };
        select_locale("fr_FR.UTF-8", false);
        std::string utf8 = shown("caf\xc3\xa9");
        select_locale("fr_FR.ISO-8859-1", false);
        std::string latin1 = shown("caf\xc3\xa9");
        select_locale("C", false);
        std::string ascii = shown("caf\xc3\xa9");
        std::string ctrl = shown("a\x01" "b");
        report(utf8 + "|" + latin1 + "|" + ascii + "|" + ctrl);
      },
      ExitedWithCode(0), Eq("caf\xc3\xa9|caf\xe9|caf\\U000000e9|a\\001b"));
}

} // namespace
