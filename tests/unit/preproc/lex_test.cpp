// The lexer and token spelling: reads that stay inside texts without spare
// bytes, line cleaning at every offset, pushing back and peeking across
// token runs, token slots, header names, work buffers, kept comments,
// forced locations, and turning tokens back into text.

#include <gtest/gtest.h>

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

namespace {

class LexTest : public ReaderFixture {
protected:
  // A reader of LANG; SET may change options before they are fixed.
  cpp_reader *make(c_lang lang, void (*set)(cpp_options *) = nullptr) {
    new_reader(lang);
    if (set != nullptr)
      set(cpp_get_options(pfile));
    cpp_post_options(pfile);
    linemap_add(&table, LC_ENTER, 0, "t.c", 1);
    return pfile;
  }

  // Pushes TEXT in a block of exactly its size plus the one byte the
  // buffer's end needs, so that the sanitizer sees any read beyond it.
  void push(const std::string &text, bool from_stage3 = false, char end = '\n') {
    unsigned char *buf = (unsigned char *)std::malloc(text.size() + 1);
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = (unsigned char)end;
    cpp_buffer *b = cpp_push_buffer(pfile, buf, text.size(), from_stage3);
    b->to_free = buf;
  }

  std::string spell(const cpp_token *t) { return (const char *)cpp_token_as_text(pfile, t); }

  // Every token up to the end of the pushed text, as "KIND spelling".
  std::vector<std::string> lex_all() {
    std::vector<std::string> out;
    for (;;) {
      const cpp_token *t = _cpp_lex_token(pfile);
      if (t->type == CPP_EOF)
        return out;
      std::string kind = (const char *)token_spellings[t->type].name;
      if (TOKEN_SPELL(t) == SPELL_OPERATOR)
        kind = "OP";
      out.push_back(kind + " " + spell(t));
    }
  }

  // The joined spellings of every token of TEXT.
  std::string joined(const std::string &text, bool from_stage3 = false, char end = '\n') {
    push(text, from_stage3, end);
    std::string out;
    for (const std::string &s : lex_all())
      out += (out.empty() ? "" : "|") + s.substr(s.find(' ') + 1);
    return out;
  }
};

// ---------------------------------------------------------------------------
// Reads stay inside the text.

TEST_F(LexTest, ReadsStayInsideTextsWithoutSpareBytes) {
  make(CLK_WUJCXX11, [](cpp_options *o) { o->trigraphs = 1; });
  // Endings that make the lexer look ahead: splices, trigraph starts, a
  // carriage return, unterminated literals and comments, raw strings,
  // universal character names, digraphs and multi-character operators.
  const char *tails[] = {"\\", "?", "?\?", "?\?/", "\r", "\\\r", " \\ ", "\"ab", "'", "/*", "//", "R\"x(",
                         "\\u00", "<:", "%:%", "...", "..", "->", "1e+", "x$", "L", "u8", "\0"};
  const std::string fill = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char *tail : tails) {
    std::string t = tail[0] ? tail : std::string(1, '\0');
    for (std::size_t n = 0; n <= 40; n++) {
      // The tail ends the text at every offset of a 16-byte block, after a
      // first line that ends there too.
      std::string text = fill.substr(0, n) + "\n" + fill.substr(0, n) + " " + t;
      push(text);
      lex_all();
      push(text, true);
      lex_all();
      // Even a last byte that is no line ending stops the scan.
      push(fill.substr(0, n) + t, false, 'x');
      lex_all();
    }
  }
}

TEST_F(LexTest, SplicesAndTrigraphsAtEveryOffset) {
  make(CLK_WUJC11, [](cpp_options *o) { o->trigraphs = 1; });
  for (std::size_t n = 1; n <= 40; n++) {
    std::string a(n, 'a');
    EXPECT_EQ(joined(a + "\\\nbb\n"), a + "bb") << n;
    EXPECT_EQ(joined(a + "\\  \t\nbb c\\\nd\n"), a + "bb|cd") << n;
    EXPECT_EQ(joined(a + "?\?=b\n"), a + "|#|b") << n;
    EXPECT_EQ(joined(a + "?\?/\nb\n"), a + "b") << n;
    EXPECT_EQ(joined(a + "\r\nb\rc\n"), a + "|b|c") << n;
  }
  // Preprocessed text is taken as it stands.
  EXPECT_EQ(joined("a\\\nb\n", true), "a|\\|b");
}

// ---------------------------------------------------------------------------
// Token runs, pushing back and peeking.

TEST_F(LexTest, BackedUpTokensComeBackAcrossRuns) {
  make(CLK_WUJC11);
  std::string text;
  for (int i = 0; i < 300; i++)
    text += "t" + std::to_string(i) + " ";
  push(text + "\n");
  pfile->keep_tokens++;
  // The first run holds 250 tokens; the third token read from here on
  // lies in the second run.
  for (int i = 0; i < 248; i++)
    _cpp_lex_token(pfile);
  const cpp_token *first[3];
  for (auto &t : first)
    t = _cpp_lex_token(pfile);
  EXPECT_NE(pfile->cur_run, &pfile->base_run);
  _cpp_backup_tokens(pfile, 3);
  EXPECT_EQ(pfile->lookaheads, 3u);
  for (auto &t : first) {
    const cpp_token *again = _cpp_lex_token(pfile);
    EXPECT_EQ(again, t);
    EXPECT_EQ(spell(again), spell(t));
  }
  EXPECT_EQ(spell(_cpp_lex_token(pfile)), "t251");
  pfile->keep_tokens--;
}

TEST_F(LexTest, PeekingConsumesNothing) {
  make(CLK_WUJC11);
  push("a + b\nc\n");
  EXPECT_EQ(spell(cpp_peek_token(pfile, 0)), "a");
  EXPECT_EQ(spell(cpp_peek_token(pfile, 3)), "c");
  EXPECT_EQ(cpp_peek_token(pfile, 9)->type, CPP_EOF);
  std::vector<std::string> read;
  for (int i = 0; i < 4; i++)
    read.push_back(spell(cpp_get_token(pfile)));
  EXPECT_EQ(read, (std::vector<std::string>{"a", "+", "b", "c"}));
}

TEST_F(LexTest, TempTokenKeepsBackedUpTokens) {
  make(CLK_WUJC11);
  push("a b c\n");
  pfile->keep_tokens++;
  _cpp_lex_token(pfile);
  const cpp_token *b = _cpp_lex_token(pfile);
  _cpp_lex_token(pfile);
  _cpp_backup_tokens(pfile, 2);
  cpp_token *temp = _cpp_temp_token(pfile);
  temp->type = CPP_PLUS;
  EXPECT_EQ(_cpp_lex_token(pfile), b);
  EXPECT_EQ(spell(b), "b");
  EXPECT_EQ(spell(_cpp_lex_token(pfile)), "c");
  EXPECT_EQ(spell(temp), "+");
  pfile->keep_tokens--;

  // A temporary token never stands where the last token read is looked
  // for, and takes that token's location.
  push("x y\n");
  const cpp_token *x = _cpp_lex_token(pfile);
  cpp_token *copy = _cpp_temp_token(pfile);
  EXPECT_EQ(copy->src_loc, x->src_loc);
  EXPECT_EQ(pfile->cur_token - 1, x);
  const cpp_token *y = _cpp_lex_token(pfile);
  EXPECT_EQ(y, x + 1);
  EXPECT_EQ(spell(y), "y");
}

TEST_F(LexTest, DirectLexingMovesOnFromAFullRun) {
  make(CLK_WUJC11);
  push("x y\n");
  _cpp_lex_direct(pfile);
  pfile->keep_tokens++;
  pfile->cur_token = pfile->base_run.limit;
  const cpp_token *t = _cpp_lex_direct(pfile);
  EXPECT_EQ(t, pfile->base_run.next->base);
  EXPECT_EQ(spell(t), "y");
  pfile->keep_tokens--;
}

// ---------------------------------------------------------------------------
// Particular tokens.

TEST_F(LexTest, HeaderNames) {
  make(CLK_WUJC11);
  pfile->state.angled_headers = 1;
  push("<a b\\c.h> <abc\n");
  EXPECT_EQ(lex_all(), (std::vector<std::string>{"HEADER_NAME <a b\\c.h>", "OP <", "NAME abc"}));
}

TEST_F(LexTest, KeptCommentsGoToTheTable) {
  make(CLK_WUJC11, [](cpp_options *o) { o->discard_comments = 0; });
  pfile->state.save_comments = 1;
  push("/* a */ x // b\n");
  EXPECT_EQ(lex_all(), (std::vector<std::string>{"COMMENT /* a */", "NAME x", "COMMENT // b"}));
  cpp_comment_table *t = cpp_get_comments(pfile);
  ASSERT_EQ(t->count, 2);
  EXPECT_STREQ(t->entries[0].comment, "/* a */");
  EXPECT_STREQ(t->entries[1].comment, "// b");
  EXPECT_EQ(t->allocated, 256);

  // Among macro arguments a line comment becomes a block comment.
  pfile->state.parsing_args = 2;
  push("// x */ y /*\n");
  const cpp_token *c = _cpp_lex_direct(pfile);
  EXPECT_EQ(spell(c), "/* x *| y |**/");
  pfile->state.parsing_args = 0;
}

TEST_F(LexTest, ForcedLocations) {
  make(CLK_WUJC11);
  source_location forced = BUILTINS_LOCATION;
  cpp_force_token_locations(pfile, &forced);
  push("a b\n");
  EXPECT_EQ(_cpp_lex_direct(pfile)->src_loc, BUILTINS_LOCATION);
  cpp_stop_forcing_token_locations(pfile);
  EXPECT_NE(_cpp_lex_direct(pfile)->src_loc, BUILTINS_LOCATION);
}

TEST_F(LexTest, IdentifiersByText) {
  make(CLK_WUJC11);
  cpp_hashnode *node = _cpp_lex_identifier(pfile, "some_name");
  EXPECT_EQ(node, cpp_lookup(pfile, (const unsigned char *)"some_name", 9));
  node->flags |= NODE_POISONED | NODE_DIAGNOSTIC;
  _cpp_lex_identifier(pfile, "some_name");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "attempt to use poisoned \"some_name\"");

  push("some_name other\n");
  pfile->state.poisoned_ok = 1;
  const cpp_token *t = _cpp_lex_direct(pfile);
  EXPECT_TRUE(cpp_ideq(t, "some_name"));
  EXPECT_FALSE(cpp_ideq(t, "some_nam"));
  EXPECT_EQ(seen.size(), 1u);
}

// ---------------------------------------------------------------------------
// Work buffers.

TEST_F(LexTest, WorkBuffersAreReusedWithinBounds) {
  make(CLK_WUJC11);
  _cpp_buff *b = _cpp_get_buff(pfile, 0);
  EXPECT_EQ(b->limit - b->base, 8000);
  EXPECT_EQ(b->cur, b->base);
  b->cur += 10;
  _cpp_release_buff(pfile, b);
  // Big enough and not more than 8000 + 3/2 of the size asked for.
  _cpp_buff *again = _cpp_get_buff(pfile, 100);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->cur, again->base);
  _cpp_release_buff(pfile, again);
  _cpp_buff *bigger = _cpp_get_buff(pfile, 8001);
  EXPECT_NE(bigger, b);
  EXPECT_EQ(bigger->limit - bigger->base, 8008);
  _cpp_release_buff(pfile, bigger);
  _cpp_buff *large = _cpp_get_buff(pfile, 30000);
  _cpp_release_buff(pfile, large);
  _cpp_buff *small = _cpp_get_buff(pfile, 100);
  EXPECT_NE(small, large);
  _cpp_release_buff(pfile, small);

  // Extending copies the object being built and keeps the old buffer behind.
  _cpp_buff *e = _cpp_get_buff(pfile, 0);
  e->cur = e->limit - 3;
  std::memcpy(e->cur, "xyz", 3);
  _cpp_buff *old = e;
  _cpp_extend_buff(pfile, &e, 100);
  EXPECT_NE(e, old);
  EXPECT_EQ(e->next, old);
  EXPECT_EQ(std::memcmp(e->base, "xyz", 3), 0);
  EXPECT_GE((std::size_t)(e->limit - e->base), 106u);
  _cpp_free_buff(e);
  // Appending links the new buffer after the full one.
  _cpp_buff *full = _cpp_get_buff(pfile, 0);
  _cpp_buff *appended = _cpp_append_extend_buff(pfile, full, 50000);
  EXPECT_EQ(full->next, appended);
  EXPECT_EQ(appended->next, nullptr);
  EXPECT_GE((std::size_t)(appended->limit - appended->base), 50000u);
  _cpp_release_buff(pfile, full);

  // Arena allocation takes a new buffer in front when the room is short.
  _cpp_buff *front = pfile->u_buff;
  unsigned char *p1 = _cpp_unaligned_alloc(pfile, 5);
  unsigned char *p2 = _cpp_unaligned_alloc(pfile, 5);
  EXPECT_EQ(p2, p1 + 5);
  unsigned char *big = _cpp_unaligned_alloc(pfile, 20000);
  EXPECT_NE(pfile->u_buff, front);
  EXPECT_EQ(pfile->u_buff->next, front);
  EXPECT_EQ(big, pfile->u_buff->base);
  unsigned char *a1 = _cpp_aligned_alloc(pfile, 16);
  EXPECT_EQ(((std::uintptr_t)a1) % 8, 0u);
}

// ---------------------------------------------------------------------------
// Spelling and output.

TEST_F(LexTest, SpellingDigraphsNamedOperatorsAndUniversalNames) {
  make(CLK_CXX11);
  push("<: [ and \\u00c5x\n");
  const cpp_token *dig = _cpp_lex_direct(pfile);
  const cpp_token *sq = _cpp_lex_direct(pfile);
  const cpp_token *named = _cpp_lex_direct(pfile);
  const cpp_token *ucn = _cpp_lex_direct(pfile);
  EXPECT_EQ(spell(dig), "<:");
  EXPECT_EQ(spell(sq), "[");
  EXPECT_EQ(dig->type, sq->type);
  EXPECT_EQ(spell(named), "and");
  EXPECT_EQ(named->type, CPP_AND_AND);
  EXPECT_EQ(spell(ucn), "\\U000000c5x");
  EXPECT_STREQ(cpp_type2name(CPP_OPEN_SQUARE, DIGRAPH), "<:");
  EXPECT_STREQ(cpp_type2name(CPP_AND_AND, NAMED_OP), "and");
  EXPECT_STREQ(cpp_type2name(CPP_NAME, 0), "NAME");

  unsigned char buf[64];
  unsigned char *end = cpp_spell_token(pfile, ucn, buf, true);
  EXPECT_EQ(std::string((char *)buf, (std::size_t)(end - buf)), "\\u00c5x");
  EXPECT_EQ(cpp_token_len(ucn), 30u);
  EXPECT_EQ(cpp_token_len(dig), 6u);

  // A named operator written with universal character names is spelled
  // as written within its length bound.
  pfile->keep_tokens++;
  push("\\U00000062\\U00000069\\U00000074\\U00000061nd\n");
  const cpp_token *bitand_op = _cpp_lex_direct(pfile);
  pfile->keep_tokens--;
  ASSERT_EQ(bitand_op->type, CPP_AND);
  end = cpp_spell_token(pfile, bitand_op, buf, true);
  EXPECT_EQ(end - buf, 42);
  EXPECT_LE(end - buf, (std::ptrdiff_t)cpp_token_len(bitand_op));
  seen.clear();

  char *text = nullptr;
  std::size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  for (const cpp_token *t : {dig, sq, named, ucn})
    cpp_output_token(t, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, size), "<:[and\\U000000c5x");
  std::free(text);

  // Kinds without spelling are an internal error and write nothing.
  cpp_token pad{};
  pad.type = CPP_PADDING;
  EXPECT_EQ(cpp_spell_token(pfile, &pad, buf, false), buf);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().level, CPP_DL_ICE);
  EXPECT_EQ(seen.back().text, "unspellable token PADDING");
}

TEST_F(LexTest, Utf8ToUniversalCharacterNames) {
  unsigned char buf[16];
  EXPECT_EQ(utf8_to_ucn(buf, (const unsigned char *)"\xC3\xA9"), 2u);
  EXPECT_EQ(std::string((char *)buf, 10), "\\U000000e9");
  EXPECT_EQ(utf8_to_ucn(buf, (const unsigned char *)"\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(std::string((char *)buf, 10), "\\U0001f600");
  EXPECT_DEATH(utf8_to_ucn(buf, (const unsigned char *)"\xC3("), "");
}

TEST_F(LexTest, AvoidPaste) {
  make(CLK_CXX11);
  struct {
    const char *first, *second;
    bool space;
  } cases[] = {
      {"+", "+=", true},  {"-", ">", true},   {"/", "*", true},    {".", "1", true},   {"x", "1a", true},
      {"x", "1.5", false}, {"x", "y", true},  {"x", "'c'", true},  {"x", "\"s\"", true}, {"1", "x", true},
      {"1", "+", true},   {"1", ".", true},   {"+", "-", false},   {"<", "<:", true},  {"<", "%", true},
      {"%", ":", true},   {"%", ">", true},   {":", ":", true},   {":", ">", true},   {"&", "&", true},
      {"|", "|", true},   {"->", "*", true},  {"#", "#", true},    {"#", "%:", true},  {"=", "=", true},
      {">>", "=", true},  {"==", "=", false}, {">", ">", true},    {"\\", "x", true},  {"\"s\"", "x", true},
      {"\"s\"", "L'c'", true}, {"x", "and", true}, {"and", "x", true}, {"(", "(", false}, {"x", "L'c'", false},
  };
  for (const auto &c : cases) {
    push(std::string(c.first) + " " + c.second + "\n");
    const cpp_token *a = _cpp_lex_direct(pfile);
    const cpp_token *b = _cpp_lex_direct(pfile);
    EXPECT_EQ(cpp_avoid_paste(pfile, a, b) != 0, c.space) << c.first << " " << c.second;
    lex_all();
  }
  // A literal followed by a name needs no space without user literals.
  cpp_get_options(pfile)->user_literals = 0;
  push("\"s\" x\n");
  const cpp_token *s = _cpp_lex_direct(pfile);
  EXPECT_FALSE(cpp_avoid_paste(pfile, s, _cpp_lex_direct(pfile)));
  lex_all();
}

TEST_F(LexTest, EquivalenceAndValueMembers) {
  make(CLK_WUJC11);
  push("a \"s\" + a  \"s\"+ \"t\"\n");
  pfile->keep_tokens++;
  std::vector<const cpp_token *> t;
  for (int i = 0; i < 7; i++)
    t.push_back(_cpp_lex_token(pfile));
  EXPECT_TRUE(_cpp_equiv_tokens(t[1], t[4]));
  EXPECT_TRUE(_cpp_equiv_tokens(t[3], t[3]));
  EXPECT_FALSE(_cpp_equiv_tokens(t[2], t[5]));  // white space differs
  EXPECT_FALSE(_cpp_equiv_tokens(t[4], t[6]));  // text differs
  EXPECT_FALSE(_cpp_equiv_tokens(t[0], t[3]));  // the first starts a line
  EXPECT_FALSE(_cpp_equiv_tokens(t[0], t[1]));
  pfile->keep_tokens--;

  EXPECT_EQ(cpp_token_val_index(t[0]), CPP_TOKEN_FLD_NODE);
  EXPECT_EQ(cpp_token_val_index(t[1]), CPP_TOKEN_FLD_STR);
  EXPECT_EQ(cpp_token_val_index(t[2]), CPP_TOKEN_FLD_NONE);
  cpp_token k{};
  struct {
    cpp_ttype type;
    cpp_token_fld_kind fld;
  } kinds[] = {{CPP_PASTE, CPP_TOKEN_FLD_TOKEN_NO}, {CPP_MACRO_ARG, CPP_TOKEN_FLD_ARG_NO},
               {CPP_PADDING, CPP_TOKEN_FLD_SOURCE}, {CPP_PRAGMA, CPP_TOKEN_FLD_PRAGMA},
               {CPP_EOF, CPP_TOKEN_FLD_NONE},      {CPP_COMMENT, CPP_TOKEN_FLD_STR}};
  for (const auto &c : kinds) {
    k.type = (unsigned char)c.type;
    EXPECT_EQ(cpp_token_val_index(&k), c.fld) << c.type;
  }
}

TEST_F(LexTest, OutputLines) {
  make(CLK_WUJC11);
  push("foo  bar(x,y)   \"s\"\n");
  unsigned char *line = cpp_output_line_to_string(pfile, (const unsigned char *)"pragma");
  EXPECT_STREQ((char *)line, "#pragma foo bar(x,y) \"s\"");
  std::free(line);

  std::string long_line;
  for (int i = 0; i < 100; i++)
    long_line += "name" + std::to_string(i) + " ";
  push(long_line + "\n");
  line = cpp_output_line_to_string(pfile, nullptr);
  long_line.pop_back();
  EXPECT_EQ(std::string((char *)line), long_line);
  std::free(line);

  char *text = nullptr;
  std::size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  push(" a +b\n");
  cpp_output_line(pfile, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, size), "a +b\n");
  std::free(text);
}

TEST_F(LexTest, TokenTables) {
  EXPECT_EQ(token_spellings[CPP_EOF].category, SPELL_NONE);
  EXPECT_STREQ((const char *)token_spellings[CPP_EOF].name, "EOF");
  EXPECT_STREQ((const char *)token_spellings[CPP_LSHIFT_EQ].name, "<<=");
  EXPECT_EQ(token_spellings[CPP_AT_NAME].category, SPELL_IDENT);
  EXPECT_EQ(token_spellings[CPP_HEADER_NAME].category, SPELL_LITERAL);
  EXPECT_STREQ((const char *)token_spellings[CPP_UTF8STRING_USERDEF].name, "UTF8STRING_USERDEF");
  EXPECT_EQ(token_spellings[CPP_PADDING].category, SPELL_NONE);
  const char *digraphs[] = {"%:", "%:%:", "<:", ":>", "<%", "%>"};
  for (int i = 0; i < 6; i++)
    EXPECT_STREQ((const char *)digraph_spellings[i], digraphs[i]);
}

}  // namespace
