// Macro definitions and expansion seen from inside: the stored body of a
// definition (folded operators, kept "##" tokens), the definition printer,
// the function-like test, the virtual locations of expanded tokens, and the
// reader's state after a limit dropped an expansion.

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

#include "diag/input.hpp"
#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"

namespace {

namespace fs = std::filesystem;

// Feeds small sources through a preprocessor reader and checks the tokens, stored macro bodies,
// locations and error texts that come back. A test opens its source first, then reads to the end,
// since the reader takes in a definition only when it reaches the directive; after that the macros
// can be looked up by name. The fixture lends its own line table and report list to globals while
// a test runs and withdraws them afterwards. The last test replaces reading on trust with client
// callbacks that decide about each conditional macro. Errors arrive through a plain function
// without a fixture pointer, which is why this list is reached through a global.
std::vector<std::string> *reports;

// Formats into a fixed buffer, so a message is cut after 1023 characters. Levels other than error
// and ICE are kept as "other: ", so a test that expects an empty list also fails on a mere
// warning.
bool collect(cpp_reader *, int level, int, rich_location *, const char *msgid, va_list *ap) {
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, msgid, *ap);
  const char *kind = level == CPP_DL_ERROR ? "error: " : level == CPP_DL_ICE ? "ice: " : "other: ";
  reports->push_back(std::string(kind) + buf);
  return true;
}

class MacroTest : public ::testing::Test {
protected:
  void SetUp() override {
    reports = &seen;
    linemap_init(&table, BUILTINS_LOCATION);
    // The table is a member of the fixture, so the previous pointer must come back in TearDown or
    // the global would outlive what it points to.
    saved = line_table;
    line_table = &table;
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("macro_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Null when the test opened no reader or destroyed it itself; a test that does so must reset
    // the pointer, or the reader would be destroyed twice.
    if (pfile != nullptr)
      cpp_destroy(pfile);
    line_table = saved;
    reports = nullptr;
    fs::remove_all(dir);
  }
  // A reader over a main file holding TEXT.
  void open(const std::string &text, int track = 2) {
    pfile = cpp_create_reader(CLK_WUJC11, nullptr, &table);
    // Installed before the remaining steps so that anything they report lands in the list too.
    cpp_get_callbacks(pfile)->error = collect;
    CPP_OPTION(pfile, track_macro_expansion) = (unsigned char)track;
    std::string path = (dir / "t.c").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(path, std::ios::binary) << text;
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
    ASSERT_NE(cpp_read_main_file(pfile, path.c_str()), nullptr);
    cpp_init_builtins(pfile, 1);
  }
  cpp_hashnode *node(const char *name) {
    return cpp_lookup(pfile, (const unsigned char *)name, (unsigned int)std::strlen(name));
  }
  // The printer returns null for a node it refuses; the placeholder lets such a case be compared
  // as a string.
  std::string definition(const char *name) {
    const unsigned char *text = cpp_macro_definition(pfile, node(name));
    return text != nullptr ? (const char *)text : "<none>";
  }
  // Reads to the end, keeping each token's spelling and location.
  void read_all() {
    for (;;) {
      source_location loc;
      const cpp_token *t = cpp_get_token_with_location(pfile, &loc);
      if (t->type == CPP_EOF)
        break;
      // Padding only carries spacing between tokens. Skipping it before both pushes keeps the two
      // lists parallel: index i names the same token in each.
      if (t->type == CPP_PADDING)
        continue;
      spellings.push_back((const char *)cpp_token_as_text(pfile, t));
      locations.push_back(loc);
    }
  }
  // With tracking on, a location may be virtual and stand for no place in the file. It is first
  // resolved to where the token was written, in a macro body or an argument, and only then turned
  // into a line.
  int spelling_line(source_location loc) {
    source_location spelled = linemap_resolve_location(&table, loc, LRK_SPELLING_LOCATION, nullptr);
    return linemap_get_expansion_line(&table, spelled);
  }
  // Resolves to the invocation in the source instead, so tokens that came through nested macros
  // give the line of the outermost call.
  int expansion_line(source_location loc) {
    source_location point = linemap_resolve_location(&table, loc, LRK_MACRO_EXPANSION_POINT, nullptr);
    return linemap_get_expansion_line(&table, point);
  }

  line_maps table{};
  line_maps *saved = nullptr;
  cpp_reader *pfile = nullptr;
  fs::path dir;
  std::vector<std::string> seen;
  std::vector<std::string> spellings;
  std::vector<source_location> locations;
};

// In P the first "##" is folded into a flag on x, while the second is kept as a token and placed
// after the body. The stored order is x, y, z, "##", so the count is 4 but the real body has 3
// tokens. Code that walks a body must use the real count.
TEST_F(MacroTest, RunsOfPasteOperatorsKeepTheLaterOnesBehindTheBody) {
  open("#define P x ## ## y z\n#define Q(a, b) # a ## b\n");
  read_all();
  EXPECT_TRUE(seen.empty());

  const cpp_macro *p = node("P")->value.macro;
  ASSERT_TRUE(p->extra_tokens);
  ASSERT_EQ(p->count, 4u);
  EXPECT_EQ(_cpp_macro_real_token_count(p), 3u);
  EXPECT_EQ(p->exp.tokens[0].type, CPP_NAME);
  EXPECT_TRUE(p->exp.tokens[0].flags & PASTE_LEFT);
  EXPECT_TRUE(p->exp.tokens[0].flags & SP_PREV_WHITE);
  EXPECT_EQ(p->exp.tokens[1].type, CPP_NAME);
  EXPECT_EQ(p->exp.tokens[2].type, CPP_NAME);
  // The kept "##" records how many body tokens stood before it.
  EXPECT_EQ(p->exp.tokens[3].type, CPP_PASTE);
  EXPECT_EQ(p->exp.tokens[3].val.token_no, 1u);
  // The printer builds its "##" from the flag on x, so the kept operator does not show.
  EXPECT_EQ(definition("P"), "P x ## y z");

  const cpp_macro *q = node("Q")->value.macro;
  EXPECT_FALSE(q->extra_tokens);
  // Both operators of Q became flags on the first argument, leaving only a and b.
  ASSERT_EQ(q->count, 2u);
  EXPECT_EQ(q->exp.tokens[0].type, CPP_MACRO_ARG);
  EXPECT_EQ(q->exp.tokens[0].val.macro_arg.arg_no, 1u);
  // PREV_WHITE is in the mask but not in the expected value: the blanks next to the folded
  // operators may be recorded only as SP_PREV_WHITE.
  EXPECT_EQ(q->exp.tokens[0].flags & (STRINGIFY_ARG | PASTE_LEFT | SP_PREV_WHITE | PREV_WHITE),
            STRINGIFY_ARG | PASTE_LEFT | SP_PREV_WHITE);
  EXPECT_EQ(q->exp.tokens[1].val.macro_arg.arg_no, 2u);
  EXPECT_EQ(definition("Q"), "Q(a,b) #a ## b");
}

// The printed form is normalized: the blank after a parameter comma goes, and one blank follows
// the parameter list even when the body is empty, as in "E() ". A named variadic parameter keeps
// its name, and the escape in U comes back as an escape.
TEST_F(MacroTest, PrintsDefinitionsBack) {
  open("#define V(a, ...) a __VA_ARGS__\n"
       "#define W(...) [__VA_ARGS__]\n"
       "#define N(a, rest...) rest\n"
       "#define E()\n"
       "#define O (x)\n"
       "#define S(x) -#x+ x\n"
       "#define U \\u00e9 \"s\\n\"\n");
  read_all();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(definition("V"), "V(a,...) a __VA_ARGS__");
  EXPECT_EQ(definition("W"), "W(...) [__VA_ARGS__]");
  EXPECT_EQ(definition("N"), "N(a,rest...) rest");
  EXPECT_EQ(definition("E"), "E() ");
  EXPECT_EQ(definition("O"), "O (x)");
  EXPECT_EQ(definition("S"), "S(x) -#x+ x");
  EXPECT_EQ(definition("U"), "U \\u00e9 \"s\\n\"");

  EXPECT_TRUE(cpp_fun_like_macro_p(node("V")));
  EXPECT_TRUE(cpp_fun_like_macro_p(node("E")));
  // The blank before the parenthesis makes O object-like with the body "(x)", though its printed
  // form resembles a call.
  EXPECT_FALSE(cpp_fun_like_macro_p(node("O")));
  // A name without a definition gives false and needs no check by the caller.
  EXPECT_FALSE(cpp_fun_like_macro_p(node("undefined_name")));
}

// Neither name has a stored body to print: x is a plain identifier and __LINE__ is built in. Each
// call adds one report, and the number in it is the type of the node, 0 for x and 1 for __LINE__.
TEST_F(MacroTest, PrintingANodeThatIsNoMacroIsAnInternalError) {
  open("x\n");
  read_all();
  EXPECT_EQ(definition("x"), "<none>");
  EXPECT_EQ(definition("__LINE__"), "<none>");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "ice: invalid hash type 0 in cpp_macro_definition");
  EXPECT_EQ(seen[1], "ice: invalid hash type 1 in cpp_macro_definition");
}

// Here a is both a macro and the repeated parameter of the bad definition. Its node serves as a
// parameter while the list is parsed, so the failure path has to give back its macro value and
// clear the mark.
TEST_F(MacroTest, AFailedDefinitionLeavesTheOldOneAndTheParameterNodes) {
  open("#define a 1\n#define f(x) x\n#define f(a,a) a\na\n");
  read_all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "error: duplicate macro parameter \"a\"");
  EXPECT_EQ(definition("f"), "f(x) x");
  EXPECT_EQ(definition("a"), "a 1");
  // A mark left behind would make later definitions take a for one of their parameters.
  EXPECT_FALSE(node("a")->flags & NODE_MACRO_ARG);
  EXPECT_EQ(spellings, std::vector<std::string>{"1"});
}

TEST_F(MacroTest, TokensOfAnExpansionCarryVirtualLocations) {
  const char *text = "#define BODY(x) [ x ]\n"
                     "#define OUTER BODY(y)\n"
                     "\n"
                     "OUTER\n";
  for (int track = 0; track <= 2; ++track) {
    SCOPED_TRACE(track);
    // read_all appends, so the results of the previous tracking level must go first.
    spellings.clear();
    locations.clear();
    open(text, track);
    read_all();
    ASSERT_EQ(spellings, (std::vector<std::string>{"[", "y", "]"}));
    for (source_location loc : locations)
      EXPECT_EQ(expansion_line(loc), 4);
    if (track == 0) {
      // Without tracking every token stands at the invocation.
      EXPECT_EQ(spelling_line(locations[0]), 4);
    } else {
      // "[" is spelled in BODY, "y" in OUTER.
      EXPECT_TRUE(linemap_location_from_macro_expansion_p(&table, locations[0]));
      EXPECT_EQ(spelling_line(locations[0]), 1);
      EXPECT_EQ(spelling_line(locations[1]), 2);
      EXPECT_EQ(spelling_line(locations[2]), 1);
    }
    // open overwrites the pointer, so each round destroys its own reader; the null keeps TearDown
    // from doing it again.
    cpp_destroy(pfile);
    pfile = nullptr;
  }
}

// The 2000 nested calls pass the depth limit. The whole outer call is dropped with a single error,
// a included, and reading goes on with "after".
TEST_F(MacroTest, ADroppedExpansionLeavesTheStackAtTheBase) {
  std::string text = "#define F(x) x\n";
  for (int i = 0; i < 2000; ++i)
    text += "F(";
  text += "a";
  for (int i = 0; i < 2000; ++i)
    text += ")";
  text += " after\nF(b)\n";
  open(text);
  read_all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("nested too deeply"), std::string::npos);
  EXPECT_EQ(spellings, (std::vector<std::string>{"after", "b"}));
  // The state must be as before the call: base context, no depth, no pending drop. If F stayed
  // disabled, F(b) would come out unexpanded.
  EXPECT_EQ(pfile->context, &pfile->base_context);
  EXPECT_EQ(pfile->macro_depth, 0u);
  EXPECT_FALSE(pfile->expansion_dropped);
  EXPECT_FALSE(node("F")->flags & NODE_DISABLED);
}

TEST_F(MacroTest, TheWorkLimitCountsOneTopLevelExpansion) {
  // Work spent before does not count against the next expansion.
  open("#define A x x x x\n#define B A A\nA\nB\n");
  // Leaves room for only 6 units, while the two lines produce 4 and 8 tokens. All 12 appear only
  // if the count starts afresh at a top-level expansion.
  pfile->expansion_work = CPP_MAX_EXPANSION_WORK - 6;
  read_all();
  EXPECT_EQ(spellings, std::vector<std::string>(12, "x"));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(pfile->context, &pfile->base_context);
}

// Stringified expanded arguments, nested: each level escapes the quotes
// and backslashes of the one inside again, so the text doubles at each
// level. The characters count as the expansion's work: the limit ends it
// with its error, long before the text could fill the memory, and the next
// line is read as usual.
TEST_F(MacroTest, NestedStringificationIsBoundedByTheWorkLimit) {
  // Each macro applies the one before it twice, so E5 stands for 32 levels of E0 and E5(E5(a)) for
  // 64.
  open("#define E0(x) #x x\n"
       "#define E1(x) E0(E0(x))\n"
       "#define E2(x) E1(E1(x))\n"
       "#define E3(x) E2(E2(x))\n"
       "#define E4(x) E3(E3(x))\n"
       "#define E5(x) E4(E4(x))\n"
       "E5(E5(a))\n"
       "after\n");
  read_all();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen[0].find("exceeds the limit of"), std::string::npos);
  ASSERT_FALSE(spellings.empty());
  EXPECT_EQ(spellings.back(), "after");
  std::size_t text = 0;
  // Characters are added up, not tokens, because a single string token can hold most of the text.
  for (const std::string &s : spellings)
    text += s.size();
  EXPECT_LT(text, 4 * CPP_MAX_EXPANSION_WORK);
  EXPECT_EQ(pfile->context, &pfile->base_context);
}

} // namespace

namespace {

int conditional_calls;

// Expands the conditional macro only when "yes" follows it, and eats that
// word; anything else leaves the name as it is.
cpp_hashnode *expand_before_yes(cpp_reader *pfile, const cpp_token *token) {
  conditional_calls++;
  // Peeking leaves the token in the input, so a word other than "yes" is still delivered after the
  // unexpanded name.
  const cpp_token *next = cpp_peek_token(pfile, 0);
  if (next->type == CPP_NAME && cpp_ideq(next, "yes")) {
    cpp_get_token(pfile);
    return token->val.node.node;
  }
  return nullptr;
}

// Points at a local vector of the test below, which resets it before returning.
std::vector<std::string> *used_names;

void note_used(cpp_reader *, source_location, cpp_hashnode *node) {
  used_names->push_back((const char *)NODE_NAME(node));
}

TEST_F(MacroTest, ConditionalMacrosExpandOnlyWhenTheClientSays) {
  open("C yes C no C\n");
  cpp_define(pfile, "C=[c]");
  std::vector<std::string> used;
  used_names = &used;
  conditional_calls = 0;
  cpp_get_callbacks(pfile)->macro_to_expand = expand_before_yes;
  cpp_get_callbacks(pfile)->used = note_used;
  node("C")->flags |= NODE_CONDITIONAL;
  read_all();
  EXPECT_EQ(spellings, (std::vector<std::string>{"[", "c", "]", "C", "no", "C"}));
  // The client is asked at each of the three uses of C, but only the first is followed by "yes".
  // That one expands and loses the word; the last has only the end of the file after it.
  EXPECT_EQ(conditional_calls, 3);
  // The two uses left as plain names add no entry.
  EXPECT_EQ(used, std::vector<std::string>{"C"});
  used_names = nullptr;
}

} // namespace
