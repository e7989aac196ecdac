// Reader creation, the language table, option fixing after the client,
// built-in macros, named operators, and the diagnostics bridge: which
// level, reason and location each reporting operation hands the client.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag/input.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/rich_location.hpp"
#include "tests/unit/preproc/reader_fixture.hpp"
#include "util/internal_check.hpp"

namespace {

// Checks what a freshly created reader holds and how later steps change it, through its options,
// its macro table and its error callback. The usual path is new_reader, then changes to options or
// callbacks, then cpp_post_options, and then one of the built-in initialisers where macros are
// wanted. That order matters, because cpp_post_options and the initialisers act on the options as
// they stand when called. The fixture's pfile names the current reader, so cases that need several
// destroy one before creating the next. Reported diagnostics are collected in seen, and locations
// come from the fixture's line table.
class ReaderTest : public ReaderFixture {
protected:
  bool defined(const char *name) { return cpp_defined(pfile, (const unsigned char *)name, (int)std::strlen(name)); }
};

TEST_F(ReaderTest, DefaultsAfterCreation) {
  cpp_options *o = cpp_get_options(new_reader(CLK_WUJC11));
  EXPECT_EQ(o->tabstop, 8u);
  EXPECT_EQ(o->lang, CLK_WUJC11);
  EXPECT_EQ(o->discard_comments, 1);
  // 2 means undecided: cpp_post_options later turns it into 0 or 1, depending on whether trigraphs
  // are replaced.
  EXPECT_EQ(o->warn_trigraphs, 2);
  EXPECT_EQ(o->warn_endif_labels, 1);
  EXPECT_EQ(o->dollars_in_ident, 1);
  EXPECT_EQ(o->track_macro_expansion, 2);
  EXPECT_EQ(o->cpp_warn_c90_c99_compat, -1);
  EXPECT_EQ(o->warn_normalize, normalized_C);
  EXPECT_STREQ(o->narrow_charset, "UTF-8");
  EXPECT_STREQ(o->input_charset, "UTF-8");
  EXPECT_EQ(o->wide_charset, nullptr);
  EXPECT_EQ(o->precision, 64u);
  EXPECT_EQ(o->char_precision, 8u);
  EXPECT_EQ(o->int_precision, 32u);
  EXPECT_EQ(o->wchar_precision, 32u);
  EXPECT_TRUE(o->unsigned_wchar);
  EXPECT_TRUE(o->bytes_big_endian);
  EXPECT_TRUE(o->canonical_system_headers);
  EXPECT_EQ(pfile->source_date_epoch, (time_t)-2);
  // These two tokens live in the reader itself and have their types from creation on, before
  // anything is lexed.
  EXPECT_EQ(pfile->avoid_paste.type, CPP_PADDING);
  EXPECT_EQ(pfile->eof.type, CPP_EOF);
  // The difference of two token pointers counts tokens, not bytes, so the first run has room for
  // 250 tokens.
  EXPECT_EQ(pfile->base_run.limit - pfile->base_run.base, 250);
  EXPECT_STREQ(pfile->no_search_path.name, "");
}

// Every row of the language table, as the options show it:
// c99 c++ ext_num ext_id c11_id std digr uliter rliter user_lit bin dsep trigr utf8chr.
TEST_F(ReaderTest, LanguageTable) {
  // Each digit stands for one option, in the order listed above. CLK_STDC94, for example, has ones
  // in places 6, 7 and 13: std, digraphs and trigraphs.
  const struct {
    c_lang lang;
    const char *row;
  } rows[] = {
      {CLK_WUJC89, "00100010000000"},   {CLK_WUJC99, "10110011100000"},   {CLK_WUJC11, "10111011100000"},
      {CLK_STDC89, "00000100000010"},   {CLK_STDC94, "00000110000010"},   {CLK_STDC99, "10110110000010"},
      {CLK_STDC11, "10111111000010"},   {CLK_WUJCXX, "01110010000000"},   {CLK_CXX98, "01010110000010"},
      {CLK_WUJCXX11, "11111011110000"}, {CLK_CXX11, "11011111110010"},    {CLK_WUJCXX14, "11111011111100"},
      {CLK_CXX14, "11011111111110"},    {CLK_WUJCXX1Z, "11111011111101"}, {CLK_CXX1Z, "11111111111101"},
      {CLK_ASM, "00100000000000"},
  };
  for (const auto &r : rows) {
    cpp_options *o = cpp_get_options(new_reader(r.lang));
    // The order here must match the digits of the rows, so a new option needs a new place in this
    // array and a new digit in each row. The options differ in type; storing them as bytes lets
    // one loop reduce them to zero or non-zero.
    const unsigned char got[] = {o->c99,         o->cplusplus,   o->extended_numbers, o->extended_identifiers,
                                 o->c11_identifiers, o->std,     o->digraphs,         o->uliterals,
                                 o->rliterals,   o->user_literals, o->binary_constants, o->digit_separators,
                                 o->trigraphs,   o->utf8_char_literals};
    std::string text;
    for (unsigned char c : got)
      text += c ? '1' : '0';
    EXPECT_EQ(text, r.row) << "language " << r.lang;
    cpp_destroy(pfile);
    // No new reader follows the last pass of the loop, so without this pfile would be left
    // pointing at a destroyed one.
    pfile = nullptr;
  }
}

TEST_F(ReaderTest, TrigraphWarningDecidedAfterOptions) {
  // Left at 2: on where trigraphs are off (and so ignored), off where they
  // are replaced.
  new_reader(CLK_WUJC11);
  // CLK_WUJC11 has trigraphs 0 in the language table, so the undecided 2 becomes 1. CLK_STDC11
  // below has trigraphs 1, and the same call gives 0.
  cpp_post_options(pfile);
  EXPECT_EQ(cpp_get_options(pfile)->warn_trigraphs, 1);
  cpp_destroy(pfile);
  new_reader(CLK_STDC11);
  cpp_post_options(pfile);
  EXPECT_EQ(cpp_get_options(pfile)->warn_trigraphs, 0);
  cpp_destroy(pfile);
  // Traditional mode clears both.
  new_reader(CLK_STDC11);
  cpp_get_options(pfile)->traditional = 1;
  // An explicit 1 does not survive traditional mode either. Trigraphs start out on for CLK_STDC11,
  // so both zeros below are the work of cpp_post_options.
  cpp_get_options(pfile)->warn_trigraphs = 1;
  cpp_post_options(pfile);
  EXPECT_EQ(cpp_get_options(pfile)->trigraphs, 0);
  EXPECT_EQ(cpp_get_options(pfile)->warn_trigraphs, 0);
}

TEST_F(ReaderTest, PreprocessedInputAndCxxOptions) {
  new_reader(CLK_CXX11);
  cpp_options *o = cpp_get_options(pfile);
  o->preprocessed = 1;
  o->traditional = 1;
  o->cpp_warn_traditional = 1;
  // For preprocessed input this call drops traditional mode together with its warning, and sets
  // prevent_expansion so that macros are not expanded a second time.
  cpp_post_options(pfile);
  EXPECT_EQ(o->traditional, 0);
  EXPECT_EQ(o->cpp_warn_traditional, 0);
  EXPECT_EQ(pfile->state.prevent_expansion, 1);
  cpp_destroy(pfile);

  new_reader(CLK_WUJC11);
  // The pointer fetched earlier belonged to the destroyed reader, so it has to be fetched again.
  o = cpp_get_options(pfile);
  o->preprocessed = 1;
  // Directives-only output still contains unexpanded macros, so this option keeps
  // prevent_expansion at 0 although the input counts as preprocessed.
  o->directives_only = true;
  cpp_post_options(pfile);
  EXPECT_EQ(pfile->state.prevent_expansion, 0);
}

TEST_F(ReaderTest, NamedOperatorsMarkedForCxxOnly) {
  new_reader(CLK_CXX98);
  cpp_post_options(pfile);
  cpp_hashnode *xoreq = cpp_lookup(pfile, (const unsigned char *)"xor_eq", 6);
  EXPECT_TRUE(xoreq->flags & NODE_OPERATOR);
  // For a named operator, directive_index carries the token type instead of the number of a
  // directive. The zero in is_directive tells the two uses apart.
  EXPECT_EQ(xoreq->directive_index, CPP_XOR_EQ);
  EXPECT_EQ(xoreq->is_directive, 0u);
  cpp_destroy(pfile);

  new_reader(CLK_CXX98);
  // This has to come before cpp_post_options, which is the call that marks the operator nodes.
  // With it off, "and" stays an ordinary identifier even in C++.
  cpp_get_options(pfile)->operator_names = 0;
  cpp_post_options(pfile);
  EXPECT_FALSE(cpp_lookup(pfile, (const unsigned char *)"and", 3)->flags & NODE_OPERATOR);
  cpp_destroy(pfile);

  // The warning flags alone, in C.
  new_reader(CLK_WUJC11);
  cpp_get_options(pfile)->warn_cxx_operator_names = 1;
  cpp_post_options(pfile);
  unsigned flags = cpp_lookup(pfile, (const unsigned char *)"bitor", 5)->flags;
  // Masking with all three flags and comparing for equality also proves that NODE_OPERATOR is
  // absent: in C the name draws a warning but remains an identifier.
  EXPECT_EQ(flags & (NODE_OPERATOR | NODE_DIAGNOSTIC | NODE_WARN_OPERATOR), NODE_DIAGNOSTIC | NODE_WARN_OPERATOR);
}

// Needs no reader, since the lookup depends on the token type alone. CPP_AND_AND is "and" while
// CPP_AND is "bitand", a pair that is easily swapped, and a type without a named form gives null.
TEST(NamedOperatorName, Table) {
  EXPECT_STREQ(cpp_named_operator2name(CPP_XOR_EQ), "xor_eq");
  EXPECT_STREQ(cpp_named_operator2name(CPP_AND_AND), "and");
  EXPECT_STREQ(cpp_named_operator2name(CPP_AND), "bitand");
  EXPECT_STREQ(cpp_named_operator2name(CPP_COMPL), "compl");
  EXPECT_EQ(cpp_named_operator2name(CPP_PLUS), nullptr);
}

TEST_F(ReaderTest, SpecialBuiltins) {
  new_reader(CLK_WUJC11);
  cpp_init_special_builtins(pfile);
  cpp_hashnode *line = cpp_lookup(pfile, (const unsigned char *)"__LINE__", 8);
  EXPECT_TRUE(cpp_macro_p(line));
  // Comparing the masked flags checks both bits at once. For __DATE__ below, the same mask shows
  // that NODE_WARN is not set.
  EXPECT_EQ(line->flags & (NODE_BUILTIN | NODE_WARN), NODE_BUILTIN | NODE_WARN);
  EXPECT_EQ(line->value.builtin, BT_SPECLINE);
  cpp_hashnode *date = cpp_lookup(pfile, (const unsigned char *)"__DATE__", 8);
  EXPECT_EQ(date->flags & (NODE_BUILTIN | NODE_WARN), NODE_BUILTIN);
  EXPECT_TRUE(defined("_Pragma"));
  // With stdc_0_in_system_headers off, __STDC__ is no special built-in; cpp_init_builtins defines
  // it as a plain macro instead.
  EXPECT_FALSE(defined("__STDC__"));
  // No has_attribute callback: no attribute tests.
  EXPECT_FALSE(defined("__has_attribute"));
  cpp_destroy(pfile);

  new_reader(CLK_WUJC11);
  // Traditional mode drops _Pragma but keeps other special built-ins such as __COUNTER__.
  cpp_get_options(pfile)->traditional = 1;
  cpp_init_special_builtins(pfile);
  EXPECT_FALSE(defined("_Pragma"));
  EXPECT_TRUE(defined("__COUNTER__"));
  cpp_destroy(pfile);

  new_reader(CLK_WUJC11);
  cpp_get_options(pfile)->stdc_0_in_system_headers = 1;
  // What counts is that the callback is set before the initialiser runs, since its presence
  // decides whether the attribute tests are defined. The 0 it returns plays no part in the checks.
  cpp_get_callbacks(pfile)->has_attribute = [](cpp_reader *) { return 0; };
  cpp_init_special_builtins(pfile);
  cpp_hashnode *stdc = cpp_lookup(pfile, (const unsigned char *)"__STDC__", 8);
  EXPECT_TRUE(stdc->flags & NODE_BUILTIN);
  EXPECT_EQ(stdc->value.builtin, BT_STDC);
  EXPECT_EQ(cpp_lookup(pfile, (const unsigned char *)"__has_cpp_attribute", 19)->value.builtin, BT_HAS_ATTRIBUTE);
  cpp_destroy(pfile);

  new_reader(CLK_ASM);
  // The callback is set here too, so the missing __has_attribute is due to the assembler language
  // and not to a null callback.
  cpp_get_callbacks(pfile)->has_attribute = [](cpp_reader *) { return 0; };
  cpp_init_special_builtins(pfile);
  EXPECT_FALSE(defined("__has_attribute"));
}

// The start-up definitions, read back as "NAME VALUE".
TEST_F(ReaderTest, BuiltinDefinitions) {
  // Captures by reference, so each call reads the pfile of that moment and the one lambda serves
  // all four readers. "-" stands for a name that is not a macro, which no real definition text can
  // be mistaken for, as that begins with the name.
  auto definition = [&](const char *name) -> std::string {
    cpp_hashnode *node = cpp_lookup(pfile, (const unsigned char *)name, (unsigned)std::strlen(name));
    if (!cpp_macro_p(node))
      return "-";
    return (const char *)cpp_macro_definition(pfile, node);
  };
  // The definitions are lexed in a file of the line table.
  linemap_add(&table, LC_ENTER, 0, "t.c", 1);
  new_reader(CLK_STDC89);
  cpp_post_options(pfile);
  // The second argument becomes the value of __STDC_HOSTED__: 1 here, 0 for the C++98 reader
  // below.
  cpp_init_builtins(pfile, 1);
  EXPECT_EQ(definition("__STDC__"), "__STDC__ 1");
  EXPECT_EQ(definition("__STDC_VERSION__"), "-");
  EXPECT_EQ(definition("__STDC_HOSTED__"), "__STDC_HOSTED__ 1");
  cpp_destroy(pfile);

  // A client that turns u-literals on in C++98 still gets no UTF macros.
  new_reader(CLK_CXX98);
  cpp_get_options(pfile)->uliterals = 1;
  cpp_get_options(pfile)->objc = 1;
  cpp_post_options(pfile);
  cpp_init_builtins(pfile, 0);
  EXPECT_EQ(definition("__cplusplus"), "__cplusplus 199711L");
  EXPECT_EQ(definition("__STDC_UTF_16__"), "-");
  EXPECT_EQ(definition("__STDC_HOSTED__"), "__STDC_HOSTED__ 0");
  EXPECT_EQ(definition("__OBJC__"), "__OBJC__ 1");
  cpp_destroy(pfile);

  // "__STDC__" in system headers: computed, not defined as 1.
  new_reader(CLK_WUJC99);
  cpp_get_options(pfile)->stdc_0_in_system_headers = 1;
  cpp_post_options(pfile);
  cpp_init_builtins(pfile, 1);
  // Tested by flag, because a computed built-in has no stored replacement text to compare with.
  EXPECT_TRUE(cpp_lookup(pfile, (const unsigned char *)"__STDC__", 8)->flags & NODE_BUILTIN);
  EXPECT_EQ(definition("__STDC_VERSION__"), "__STDC_VERSION__ 199901L");
  // CLK_WUJC99 has u-literals on in the language table, so the UTF macros appear without any
  // option being set.
  EXPECT_EQ(definition("__STDC_UTF_32__"), "__STDC_UTF_32__ 1");
  cpp_destroy(pfile);

  new_reader(CLK_ASM);
  cpp_get_options(pfile)->traditional = 1;
  cpp_post_options(pfile);
  cpp_init_builtins(pfile, 1);
  // Traditional assembler input gets no __STDC__, while __ASSEMBLER__ is still defined.
  EXPECT_EQ(definition("__STDC__"), "-");
  EXPECT_EQ(definition("__ASSEMBLER__"), "__ASSEMBLER__ 1");
}

// The diagnostics bridge.

TEST_F(ReaderTest, LevelsAndReasons) {
  new_reader(CLK_WUJC11);
  cpp_error(pfile, CPP_DL_ERROR, "e %d", 1);
  cpp_warning(pfile, CPP_W_UNDEF, "w %s", "x");
  cpp_pedwarning(pfile, CPP_W_PEDANTIC, "p");
  cpp_warning_syshdr(pfile, CPP_W_DEPRECATED, "s");
  // The only call here that passes a location itself; the others take the reader's current one.
  // Both ways give 0, so one loop can check them all.
  cpp_error_at(pfile, CPP_DL_NOTE, 0, "n");
  // ASSERT rather than EXPECT, because the lines below index seen and would read past its end if a
  // report were missing.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].level, CPP_DL_ERROR);
  EXPECT_EQ(seen[0].reason, CPP_W_NONE);
  // The callback receives format and arguments separately; the text kept in seen is already
  // formatted, so "e %d" with 1 reads "e 1".
  EXPECT_EQ(seen[0].text, "e 1");
  EXPECT_EQ(seen[1].level, CPP_DL_WARNING);
  EXPECT_EQ(seen[1].reason, CPP_W_UNDEF);
  EXPECT_EQ(seen[1].text, "w x");
  EXPECT_EQ(seen[2].level, CPP_DL_PEDWARN);
  EXPECT_EQ(seen[2].reason, CPP_W_PEDANTIC);
  EXPECT_EQ(seen[3].level, CPP_DL_WARNING_SYSHDR);
  EXPECT_EQ(seen[3].reason, CPP_W_DEPRECATED);
  EXPECT_EQ(seen[4].level, CPP_DL_NOTE);
  // Nothing lexed yet: the current location is 0.
  for (const cpp_report &r : seen)
    EXPECT_EQ(r.loc, 0u);
}

TEST_F(ReaderTest, LocationsAndColumnOverride) {
  new_reader(CLK_WUJC11);
  linemap_add(&table, LC_ENTER, 0, "t.c", 1);
  linemap_line_start(&table, 3, 80);
  source_location loc = linemap_position_for_column(&table, 7);

  // Column 0 means no override, so the report shows the location's own column, 7. The next call
  // passes 5, which replaces the column shown but leaves the location as it is.
  cpp_error_with_line(pfile, CPP_DL_ERROR, loc, 0, "own column");
  cpp_error_with_line(pfile, CPP_DL_ERROR, loc, 5, "column 5");
  cpp_warning_with_line(pfile, CPP_W_COMMENTS, loc, 2, "w");
  cpp_pedwarning_with_line(pfile, CPP_W_PEDANTIC, loc, 0, "p");
  cpp_warning_with_line_syshdr(pfile, CPP_W_NONE, loc, 0, "s");
  rich_location richloc(&table, loc);
  cpp_error_at_richloc(pfile, CPP_DL_FATAL, &richloc, "r");
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].column, 7);
  EXPECT_EQ(seen[1].column, 5);
  EXPECT_EQ(seen[1].loc, loc);
  EXPECT_EQ(seen[2].column, 2);
  EXPECT_EQ(seen[2].level, CPP_DL_WARNING);
  EXPECT_EQ(seen[2].reason, CPP_W_COMMENTS);
  EXPECT_EQ(seen[3].level, CPP_DL_PEDWARN);
  EXPECT_EQ(seen[4].level, CPP_DL_WARNING_SYSHDR);
  EXPECT_EQ(seen[5].level, CPP_DL_FATAL);
  EXPECT_EQ(seen[5].loc, loc);

  // The current location is the last token lexed in the current run.
  pfile->cur_token->src_loc = loc;
  pfile->cur_token++;
  cpp_error(pfile, CPP_DL_ERROR, "after a token");
  EXPECT_EQ(seen.back().loc, loc);
  pfile->cur_token--;

  // In traditional mode: the directive, or the highest line.
  cpp_get_options(pfile)->traditional = 1;
  pfile->state.in_directive = 1;
  // One less than loc, so that the expected value can come only from directive_line and not from
  // the token filled in above.
  pfile->directive_line = loc - 1;
  cpp_error(pfile, CPP_DL_ERROR, "directive");
  EXPECT_EQ(seen.back().loc, loc - 1);
  pfile->state.in_directive = 0;
  cpp_error(pfile, CPP_DL_ERROR, "line");
  EXPECT_EQ(seen.back().loc, table.highest_line);
}

TEST_F(ReaderTest, SystemErrorTexts) {
  new_reader(CLK_WUJC11);
  // errno is set directly before each call, since a library call in between could change it.
  errno = ENOENT;
  cpp_errno(pfile, CPP_DL_ERROR, "reading");
  errno = EACCES;
  cpp_errno_filename(pfile, CPP_DL_FATAL, "", 0);
  errno = EISDIR;
  cpp_errno_filename(pfile, CPP_DL_ERROR, "out.d", 0);
  ASSERT_EQ(seen.size(), 3u);
  // The expected text is built with strerror, so the check does not depend on the platform's
  // wording.
  EXPECT_EQ(seen[0].text, std::string("reading: ") + std::strerror(ENOENT));
  EXPECT_EQ(seen[1].text, std::string("stdout: ") + std::strerror(EACCES));
  EXPECT_EQ(seen[1].level, CPP_DL_FATAL);
  EXPECT_EQ(seen[2].text, std::string("out.d: ") + std::strerror(EISDIR));
}

TEST_F(ReaderTest, CallbackResultPassedOn) {
  new_reader(CLK_WUJC11);
  cpp_get_callbacks(pfile)->error = noop_error_cb;
  EXPECT_TRUE(cpp_error(pfile, CPP_DL_ERROR, "shown"));
  // Without captures the lambda converts to a plain function pointer, so its parameters must match
  // the callback type exactly. Its false has to come back through cpp_warning unchanged.
  cpp_get_callbacks(pfile)->error = [](cpp_reader *, int, int, rich_location *, const char *, va_list *) {
    return false;
  };
  EXPECT_FALSE(cpp_warning(pfile, CPP_W_NONE, "not shown"));
}

TEST_F(ReaderTest, ErrorWithoutCallbackIsInternalError) {
  new_reader(CLK_WUJC11);
  cpp_get_callbacks(pfile)->error = nullptr;
  // The block runs in a child process, so resetting the check handler there does not affect the
  // other tests. The pattern is matched against what the child writes to stderr.
  EXPECT_DEATH(
      {
        set_internal_check_handler(nullptr);
        cpp_error(pfile, CPP_DL_ERROR, "x");
      },
      "internal error");
  // The callback was cleared in the parent process, before the child was started, so it has to be
  // put back here.
  cpp_get_callbacks(pfile)->error = capture_report;
}

}  // namespace
