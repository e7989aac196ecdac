/*
 * Checks splitting a command line into an argument vector, writing one back as text, copying and
 * counting vectors, and expanding @-file arguments. Small helpers turn the C vectors into lists of
 * strings and free them, so the tests compare plain values. The expansion tests use a fixture that
 * gives each test its own directory for argument files. Cases that end the program run as death
 * tests.
 */
#include "util/argv.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Copies the texts up to the null pointer that ends the vector; a null vector counts as empty.
std::vector<std::string> words(char **argv)
{
  std::vector<std::string> result;
  for (char **p = argv; p != nullptr && *p != nullptr; ++p)
    result.emplace_back(*p);
  return result;
}

std::vector<std::string> split(const char *text)
{
  char **argv = buildargv(text);
  // The words are copied before the vector is freed, so the result does not point into released
  // memory.
  std::vector<std::string> result = words(argv);
  freeargv(argv);
  return result;
}

using Words = std::vector<std::string>;

TEST(Buildargv, QuotingRules)
{
  EXPECT_EQ(buildargv(nullptr), nullptr);
  // Expected words follow from the input: a backslash quotes the next character even inside single
  // quotes, adjoining quoted parts form one word, an unclosed quote runs to the end, and a
  // trailing backslash is dropped. Blank input gives one empty word, not an empty vector.
  struct Case {
    const char *input;
    Words expected;
  } cases[] = {
      {"", {""}},
      {" \t\n", {""}},
      {"a b\tc\n", {"a", "b", "c"}},
      {"  lead trail  ", {"lead", "trail"}},
      {"'a \"b\" c'", {"a \"b\" c"}},
      {"\"a 'b' c\"", {"a 'b' c"}},
      {"'it\\'s' \"q\\\"q\"", {"it's", "q\"q"}},
      {"\\'x \\\"y", {"'x", "\"y"}},
      {"a\\ b", {"a b"}},
      {"'one''two'\"three\"four", {"onetwothreefour"}},
      {"x 'open quote runs on", {"x", "open quote runs on"}},
      {"end\\", {"end"}},
      {"''", {""}},
      {"a '' b", {"a", "", "b"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(split(c.input), c.expected) << c.input;

  // Growth well past the initial capacity.
  std::string many;
  Words expected;
  for (int i = 0; i < 100; ++i) {
    // Each word ends in a space, the last one too, which must not add an empty word at the end.
    many += "w" + std::to_string(i) + " ";
    expected.push_back("w" + std::to_string(i));
  }
  EXPECT_EQ(split(many.c_str()), expected);
}

TEST(Writeargv, RoundTrip)
{
  // The empty string is among the arguments on purpose: it is written as an empty line, which
  // buildargv takes as white space, so it is missing from the list split returns.
  Words args = {"plain", "two words", "it's", "say \"hi\"", "back\\slash", "", "tab\there",
                "new\nline"};
  // Holds pointers into the strings of args, which must not be resized or changed while argv is in
  // use.
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  char *text = nullptr;
  std::size_t size = 0;
  FILE *f = open_memstream(&text, &size);
  ASSERT_EQ(writeargv(argv.data(), f), 0);
  // With open_memstream the text and size are valid after a flush or close, so the stream is
  // closed before text is read. The buffer is then the caller's to free.
  std::fclose(f);
  EXPECT_EQ(split(text), (Words{"plain", "two words", "it's", "say \"hi\"", "back\\slash",
                                "tab\there", "new\nline"}));
  // Line by line each argument comes back, the empty one too.
  std::string all = text;
  std::free(text);
  EXPECT_EQ(all.substr(0, 17), "plain\ntwo\\ words\n");
  // Two line ends in a row can come from the empty argument alone, as the line end inside
  // "new\nline" has a backslash before it.
  EXPECT_NE(all.find("\n\n"), std::string::npos);
  EXPECT_EQ(writeargv(argv.data(), nullptr), 1);
}

// The copy must be deep: its texts are equal but stored elsewhere, so both vectors are freed, in
// either order. Null is accepted by the three functions called on it here.
TEST(Argv, DupCountFree)
{
  EXPECT_EQ(dupargv(nullptr), nullptr);
  EXPECT_EQ(countargv(nullptr), 0);
  freeargv(nullptr);
  char **argv = buildargv("a b c");
  char **copy = dupargv(argv);
  EXPECT_EQ(countargv(copy), 3);
  EXPECT_NE(copy[0], argv[0]);
  EXPECT_EQ(words(copy), words(argv));
  freeargv(argv);
  freeargv(copy);
}

class Expandargv : public testing::Test {
protected:
  void SetUp() override
  {
    // The directory is named after the running test and emptied first, so files from an earlier
    // run cannot affect the result.
    dir = fs::path(ZORV_TEST_BINARY_DIR) / "expandargv" /
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string file(const std::string &name, const std::string &content)
  {
    // The temporary stream is destroyed at the end of this statement, so the content is written
    // out before the path is handed back.
    std::ofstream(dir / name) << content;
    return (dir / name).string();
  }
  // Expands the arguments; the caller's texts must stay unchanged.
  Words expand(Words args)
  {
    Words before = args;
    std::vector<char *> argv;
    for (std::string &a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    // expandargv gets the address of this local pointer and may replace it. If it still equals
    // argv.data() afterwards, nothing was allocated; otherwise the new vector has to be freed with
    // freeargv. The original must not be, as it belongs to the strings in args.
    char **vector = argv.data();
    int argc = static_cast<int>(args.size());
    expandargv(&argc, &vector);
    EXPECT_EQ(args, before);
    EXPECT_EQ(argv[args.size()], nullptr);
    Words result = words(vector);
    EXPECT_EQ(static_cast<std::size_t>(argc), result.size());
    if (vector != argv.data())
      freeargv(vector);
    return result;
  }
  fs::path dir;
};

TEST_F(Expandargv, ReplacesInPlaceAndRecurses)
{
  std::string inner = file("inner", "i1 'i 2'\n");
  std::string outer = file("outer", "o1 @" + inner + " o2\n");
  // The four arguments become seven: outer gives o1, the reference to inner and o2, and that
  // reference gives i1 and "i 2" in its place.
  EXPECT_EQ(expand({"prog", "a", "@" + outer, "b"}),
            (Words{"prog", "a", "o1", "i1", "i 2", "o2", "b"}));
  // The first argument is the program name and stays as it is, even when it looks like an @-file.
  EXPECT_EQ(expand({"@" + outer, "x"}), (Words{"@" + outer, "x"}));
}

TEST_F(Expandargv, BlankMissingAndEmptyNames)
{
  std::string blank = file("blank", "  \n\t\n");
  // A blank file adds no argument at all, unlike blank text given to buildargv, which yields one
  // empty word. A file that cannot be found and a bare "@" stay as literal arguments.
  EXPECT_EQ(expand({"prog", "@" + blank, "z"}), (Words{"prog", "z"}));
  std::string missing = "@" + (dir / "missing").string();
  EXPECT_EQ(expand({"prog", missing, "@"}), (Words{"prog", missing, "@"}));
  std::string empty = file("empty", "");
  EXPECT_EQ(expand({"prog", "@" + empty}), (Words{"prog"}));
}

TEST_F(Expandargv, ErrorsEndTheProgram)
{
  // The call runs in a child process, so its exit does not end the test run. The message starts
  // with the first argument exactly as given, "@" included.
  EXPECT_EXIT(expand({"@prog-name", "@" + dir.string()}), testing::ExitedWithCode(1),
              "^@prog-name: error: @-file refers to a directory\n$");
  std::string self = (dir / "self").string();
  // The file names itself, so expansion would not end without a limit on the number of files.
  file("self", "@" + self + "\n");
  EXPECT_EXIT(expand({"tool", "@" + self}), testing::ExitedWithCode(1),
              "^tool: error: too many @-files encountered\n$");
}

} // namespace
