// Directives pragmas_seen from a client: the pragma registry and its mistakes,
// handled and deferred pragmas (also through _Pragma), definitions and
// assertions from outside, and the saved pragma names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "tests/unit/preproc/reader_fixture.hpp"

using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// The rest of the line, spelled, tokens separated by blanks.
std::string rest_of_line(cpp_reader *pfile) {
  std::string line;
  for (const cpp_token *tok; (tok = cpp_get_token(pfile))->type != CPP_EOF;) {
    // Padding stands for spacing between tokens and has no text of its own; letting it through
    // would add stray blanks to the joined line.
    if (tok->type == CPP_PADDING)
      continue;
    if (!line.empty())
      line += ' ';
    line += (const char *)cpp_token_as_text(pfile, tok);
  }
  return line;
}

std::vector<std::string> *handled;

// Records the tokens a pragma handler reads.
void record_pragma(cpp_reader *pfile) { handled->push_back(rest_of_line(pfile)); }

class DirectivesTest : public ReaderFixture {
protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    handled = &pragmas_seen;
    dir = scratch_dir("directives_test_");
    new_reader(CLK_WUJC11);
    // Options are completed before the character conversion is set up, and both come before a file
    // is read. A test that changes an option later calls cpp_post_options again.
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
  }
  void TearDown() override {
    // The base fixture is taken down while the directory and the handler's vector still exist;
    // handled goes last, so it never dangles while the base is cleaning up.
    ReaderFixture::TearDown();
    fs::remove_all(dir);
    handled = nullptr;
  }
  // Reads the text as the main file.
  void read_main(const std::string &text) {
    std::string path = (dir / "main.c").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the reader opens the file. Binary mode keeps the newlines as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    cpp_dir *none = nullptr;
    // Both include chains are empty: a quoted name is still found beside main.c, whereas a
    // bracketed name has nowhere to be looked for.
    cpp_set_include_chains(pfile, none, none, 0);
    // ASSERT_NE needs a function returning void and, on failure, leaves read_main alone; the
    // calling test carries on.
    ASSERT_NE(cpp_read_main_file(pfile, path.c_str()), nullptr);
    cpp_init_builtins(pfile, 1);
  }
  // Every token up to the end, spelled; a pragma token as "<pragma N>" and
  // its end as "<eol>".
  std::vector<std::string> tokens() {
    std::vector<std::string> out;
    for (;;) {
      const cpp_token *tok = cpp_get_token(pfile);
      if (tok->type == CPP_EOF)
        break;
      if (tok->type == CPP_PADDING)
        continue;
      if (tok->type == CPP_PRAGMA)
        out.push_back("<pragma " + std::to_string(tok->val.pragma) + ">");
      else if (tok->type == CPP_PRAGMA_EOL)
        out.push_back("<eol>");
      else
        out.push_back((const char *)cpp_token_as_text(pfile, tok));
    }
    return out;
  }
  std::string definition(const char *name) {
    cpp_hashnode *node = cpp_lookup(pfile, (const unsigned char *)name, (unsigned int)std::strlen(name));
    // Looking up a name that was never defined still yields a node, just not one of type NT_MACRO,
    // so there is no null to check for.
    if (node->type != NT_MACRO)
      return "<none>";
    return (const char *)cpp_macro_definition(pfile, node);
  }
  node_type type_of(const char *name) {
    return (node_type)cpp_lookup(pfile, (const unsigned char *)name, (unsigned int)std::strlen(name))->type;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    // Levels are dropped here; a test that cares about them goes through seen itself.
    for (const cpp_report &r : seen)
      out.push_back(r.text);
    return out;
  }

  fs::path dir;
  std::vector<std::string> pragmas_seen;
};

// Ten registrations give eight reports: the first use of "mine" and the first use of "ns mine"
// succeed, and the rest each break one rule.
TEST_F(DirectivesTest, RegistrationMistakesAreInternalErrorsAndRegisterNothing) {
  cpp_register_pragma(pfile, nullptr, "mine", record_pragma, false);
  cpp_register_pragma(pfile, nullptr, "mine", record_pragma, true);
  cpp_register_pragma(pfile, "ns", "mine", record_pragma, false);
  cpp_register_pragma(pfile, "ns", "mine", record_pragma, false);
  cpp_register_pragma(pfile, "mine", "x", record_pragma, false);
  cpp_register_pragma(pfile, nullptr, "ns", record_pragma, false);
  cpp_register_pragma(pfile, "RUZ", "poison", record_pragma, false);
  cpp_register_pragma(pfile, nullptr, "nohandler", nullptr, false);
  cpp_register_deferred_pragma(pfile, nullptr, "expand", 1, false, true);
  // The last argument asks for name expansion, but "ns" came into being above without it, and the
  // members of a namespace must agree on that.
  cpp_register_deferred_pragma(pfile, "ns", "other", 2, false, true);
  for (const cpp_report &r : seen)
    EXPECT_EQ(r.level, CPP_DL_ICE) << r.text;
  EXPECT_THAT(texts(), ElementsAre("#pragma mine is already registered", "#pragma ns mine is already registered",
                                   "registering \"mine\" as both a pragma and a pragma namespace",
                                   "registering \"ns\" as both a pragma and a pragma namespace",
                                   "#pragma RUZ poison is already registered", "registering pragma with NULL handler",
                                   "registering pragma \"expand\" with name expansion and no namespace",
                                   "registering pragmas in namespace \"ns\" with mismatched name expansion"));

  // The first registration stays: it does not expand macros.
  seen.clear();
  // Had the second registration of "mine" replaced the first, its expansion flag would turn "M 1"
  // into "expanded 1".
  read_main("#define M expanded\n#pragma mine M 1\n#pragma ns mine M\nend\n");
  EXPECT_THAT(tokens(), ElementsAre("end"));
  EXPECT_THAT(pragmas_seen, ElementsAre("M 1", "M"));
  EXPECT_THAT(texts(), ElementsAre());
}

TEST_F(DirectivesTest, HandlersSeeExpandedTokensWhenAllowed) {
  cpp_register_pragma(pfile, nullptr, "expanding", record_pragma, true);
  cpp_register_pragma(pfile, "ns", "plain", record_pragma, false);
  read_main("#define M expanded\n"
            "#pragma expanding M (M)\n"
            "a _Pragma(\"ns plain M\") b\n"
            "#define P _Pragma(\"expanding \\\"s\\\" M\")\n"
            "P c\n");
  EXPECT_THAT(tokens(), ElementsAre("a", "b", "c"));
  EXPECT_THAT(pragmas_seen, ElementsAre("expanded ( expanded )", "M", "\"s\" expanded"));
  EXPECT_THAT(texts(), ElementsAre());
}

TEST_F(DirectivesTest, DeferredPragmasReachTheClientAsTokens) {
  cpp_register_deferred_pragma(pfile, "ns", "later", 7, false, false);
  cpp_register_deferred_pragma(pfile, "exp", "now", 8, true, true);
  read_main("#define M expanded\n"
            "#define NOW now\n"
            "#pragma ns later M x\n"
            "a\n"
            "_Pragma(\"ns later M\") b\n"
            "#pragma exp NOW M\n");
  EXPECT_THAT(tokens(), ElementsAre("<pragma 7>", "M", "x", "<eol>", "a", "<pragma 7>", "M", "<eol>", "b",
                                    "<pragma 8>", "expanded", "<eol>"));
  EXPECT_THAT(texts(), ElementsAre());
}

// The tokens of a _Pragma in a macro's argument are taken into the
// argument's expansion by pointer; the expansions that follow (each of
// which takes buffers for its own arguments) must not reuse their storage.
TEST_F(DirectivesTest, PragmaTokensInAnArgumentOutliveTheirContext) {
  cpp_register_deferred_pragma(pfile, "ns", "later", 7, false, false);
  read_main("#define ID(x) x\n"
            "ID(_Pragma(\"ns later q r\") ID(ID(ID(ID(z)))) ID(ID(w)))\n");
  EXPECT_THAT(tokens(), ElementsAre("<pragma 7>", "q", "r", "<eol>", "z", "w"));
  EXPECT_THAT(texts(), ElementsAre());
}

TEST_F(DirectivesTest, UnknownPragmasGoToTheClient) {
  // A lambda that converts to a plain callback cannot capture, but it may name a static; the
  // vector itself stays local, so it starts empty on each run.
  static std::vector<std::string> *lines;
  std::vector<std::string> got_lines;
  lines = &got_lines;
  cpp_get_callbacks(pfile)->def_pragma = [](cpp_reader *r, source_location) { lines->push_back(rest_of_line(r)); };
  read_main("#pragma unknown 1 2\n#pragma RUZ unknown 3\nend\n");
  EXPECT_THAT(tokens(), ElementsAre("end"));
  EXPECT_THAT(got_lines, ElementsAre("unknown 1 2", "RUZ unknown 3"));
}

TEST_F(DirectivesTest, UnknownDirectivesGetTheClientsSuggestion) {
  cpp_get_callbacks(pfile)->get_suggestion = [](cpp_reader *, const char *name, const char *const *names) {
    // The names offered are the directive names, in table order.
    EXPECT_STREQ(names[0], "define");
    // Nineteen names fill indexes 0 to 18, and a null pointer at 19 ends the list.
    EXPECT_STREQ(names[18], "sccs");
    EXPECT_EQ(names[19], nullptr);
    return std::strcmp(name, "defin") == 0 ? "define" : (const char *)nullptr;
  };
  // "#defin X" gets a suggestion and "#nothing" a null one, hence the shorter message. The
  // misspelling inside #if 0 is skipped without a report.
  read_main("#defin X\n#nothing\n#if 0\n#defin skipped\n#endif\n");
  EXPECT_THAT(tokens(), ElementsAre());
  EXPECT_THAT(texts(), ElementsAre("invalid preprocessing directive #defin; did you mean #define?",
                                   "invalid preprocessing directive #nothing"));
}

TEST_F(DirectivesTest, IncludeCallbackGetsTheCommentsAfterTheName) {
  static std::vector<std::string> *calls;
  std::vector<std::string> got_calls;
  calls = &got_calls;
  cpp_get_options(pfile)->discard_comments = 0;
  // SetUp has already completed the options once, so they are completed again after comments are
  // switched on.
  cpp_post_options(pfile);
  cpp_get_callbacks(pfile)->include = [](cpp_reader *, source_location, const unsigned char *dir, const char *name,
                                         int angle, const cpp_token **comments) {
    // Here dir is the spelling of the directive, such as "include_next", not a directory.
    std::string call = std::string((const char *)dir) + " " + name + (angle ? " <>" : " \"\"");
    // The list ends with a null pointer, and the pointer to the list may be null as well, so both
    // are tested.
    for (; comments && *comments; comments++)
      call += std::string(" ") + (const char *)(*comments)->val.str.text;
    calls->push_back(call);
  };
  std::ofstream((dir / "a.h").string()) << "";
  read_main("#include \"a.h\" /* c1 */ // c2\n#include \"a.h\" x /* c3 */\n#include_next <a.h>\n");
  // The result is dropped; the call is needed because directives run only as tokens are pulled.
  tokens();
  // A line comment in a directive is kept in block form.
  EXPECT_THAT(got_calls, ElementsAre("include a.h \"\" /* c1 */ /* c2*/", "include a.h \"\" /* c3 */",
                                     "include_next a.h <>"));
  EXPECT_THAT(texts(), ElementsAre("extra tokens at end of #include directive", "#include_next in primary source file",
                                   "no include path in which to search for a.h"));
}

TEST_F(DirectivesTest, DefinitionsFromOutside) {
  read_main("");
  // Without "=" the value is 1, with nothing after "=" it is empty, and only the first "=" splits,
  // so VALUE keeps "a=b". _cpp_define_builtin takes the text as it would follow #define, with a
  // blank.
  cpp_define(pfile, "BARE");
  cpp_define(pfile, "EMPTY=");
  cpp_define(pfile, "VALUE=a=b");
  cpp_define(pfile, "F(x)=x+1");
  cpp_define_formatted(pfile, "FMT=%d%s", 42, "u");
  _cpp_define_builtin(pfile, "AS_IS 7");
  EXPECT_EQ(definition("BARE"), "BARE 1");
  EXPECT_EQ(definition("EMPTY"), "EMPTY ");
  EXPECT_EQ(definition("VALUE"), "VALUE a=b");
  EXPECT_EQ(definition("F"), "F(x) x+1");
  EXPECT_EQ(definition("FMT"), "FMT 42u");
  EXPECT_EQ(definition("AS_IS"), "AS_IS 7");
  cpp_undef(pfile, "BARE");
  // Undefining a name that has no definition is silent, as the empty report list below confirms.
  cpp_undef(pfile, "NEVER");
  EXPECT_EQ(definition("BARE"), "<none>");

  cpp_assert(pfile, "machine=x86");
  cpp_assert(pfile, "machine=arm");
  // A predicate lives in the identifier table under its name with "#" in front, apart from a macro
  // of the same name. The node stays an assertion until its last answer is withdrawn.
  EXPECT_EQ(type_of("#machine"), NT_ASSERTION);
  cpp_unassert(pfile, "machine=x86");
  EXPECT_EQ(type_of("#machine"), NT_ASSERTION);
  cpp_unassert(pfile, "machine=arm");
  EXPECT_EQ(type_of("#machine"), NT_VOID);
  cpp_assert(pfile, "os=a");
  cpp_assert(pfile, "os=b");
  // With no answer given, all answers of the predicate go at once.
  cpp_unassert(pfile, "os");
  EXPECT_EQ(type_of("#os"), NT_VOID);
  EXPECT_THAT(texts(), ElementsAre());

  cpp_define(pfile, "=1");
  EXPECT_THAT(texts(), ElementsAre("macro names must be identifiers"));
}

TEST_F(DirectivesTest, UndefAllClearsMacrosAssertionsAndPoison) {
  read_main("");
  cpp_define(pfile, "A");
  cpp_assert(pfile, "p=q");
  // The lookup creates the node, and the pointer is kept so that the same node can be examined
  // after the clearing.
  cpp_hashnode *poisoned = cpp_lookup(pfile, (const unsigned char *)"P", 1);
  poisoned->flags |= NODE_POISONED;
  cpp_undef_all(pfile);
  EXPECT_EQ(type_of("A"), NT_VOID);
  EXPECT_EQ(type_of("#p"), NT_VOID);
  EXPECT_EQ(poisoned->flags & NODE_POISONED, 0);
}

TEST_F(DirectivesTest, SavedPragmaNamesListNamespaceMembersFirst) {
  cpp_register_pragma(pfile, "ns", "a", record_pragma, false);
  char **saved = _cpp_save_pragma_names(pfile);
  std::vector<std::string> names;
  for (int i = 0; i < 11; i++)
    names.push_back(saved[i]);
  EXPECT_THAT(names, ElementsAre("a", "ns", "error", "warning", "dependency", "system_header", "poison", "RUZ",
                                 "pop_macro", "push_macro", "once"));
  _cpp_restore_pragma_names(pfile, saved);
  read_main("#pragma ns a x\n");
  EXPECT_THAT(tokens(), ElementsAre());
  EXPECT_THAT(pragmas_seen, ElementsAre("x"));
}

}  // namespace
