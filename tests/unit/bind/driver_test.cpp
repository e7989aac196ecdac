// Response-file expansion of the binder's command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bind/zorvbind.hpp"
#include "tests/unit/bind/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace {

// The base fixture makes Dir the current directory, so the bare names after "@" find the files
// that Write puts there.
class Driver : public Scratch_Dir_Test {
protected:
  void Write(const std::string &File, const std::string &Text) {
    // Binary mode keeps the carriage returns and form feeds of the text as given, and the
    // temporary stream closes the file before it is read.
    std::ofstream(Dir / File, std::ios::binary) << Text;
  }
};

using Words = std::vector<std::string>;

TEST_F(Driver, WordsOfLinesWithQuotesAndNesting) {
  // Tabs, carriage returns, form feeds and line feeds separate words as blanks do. A lone "@" and
  // a missing file add nothing, and quotes may open inside a word, so x"y z"w becomes "xy zw".
  Write("a.rsp", "-v \"two words\"\t-c\r@b.rsp\f@ @missing.rsp x\"y z\"w\n\n");
  Write("b.rsp", "inner.ali");
  EXPECT_EQ(Zorvbind::Expanded_Arguments({"", "@", "first", "@a.rsp", "last"}),
            (Words{"first", "-v", "two words", "-c", "inner.ali", "xy zw", "last"}));
}

TEST_F(Driver, EmptyQuotesMakeAnEmptyWord) {
  Write("e.rsp", "a \"\" b");
  EXPECT_EQ(Zorvbind::Expanded_Arguments({"@e.rsp"}), (Words{"a", "", "b"}));
}

TEST_F(Driver, TheSameFileTwiceSideBySideIsNoCircle) {
  Write("leaf.rsp", "x");
  Write("top.rsp", "@leaf.rsp @leaf.rsp");
  EXPECT_EQ(Zorvbind::Expanded_Arguments({"@top.rsp"}), (Words{"x", "x"}));
}

TEST_F(Driver, LinesOfTheLongestLengthAreRead) {
  // The 4096 characters do not count the line feed; one character more is the "line too long" case
  // of ErrorsEndTheRun.
  Write("long.rsp", std::string(4096, 'a') + "\n");
  EXPECT_EQ(Zorvbind::Expanded_Arguments({"@long.rsp"}), (Words{std::string(4096, 'a')}));
}

using DriverDeathTest = Driver;

TEST_F(DriverDeathTest, ErrorsEndTheRun) {
  Write("self.rsp", "@./self.rsp");
  Write("quote.rsp", "\"open");
  Write("long.rsp", std::string(4097, 'a'));
  EXPECT_EXIT(Zorvbind::Expanded_Arguments({"@self.rsp"}), ::testing::ExitedWithCode(4),
              "circularity in response file ./self.rsp");
  EXPECT_EXIT(Zorvbind::Expanded_Arguments({"@quote.rsp"}), ::testing::ExitedWithCode(4),
              "unclosed quote in response file quote.rsp");
  EXPECT_EXIT(Zorvbind::Expanded_Arguments({"@long.rsp"}), ::testing::ExitedWithCode(4),
              "line too long in response file long.rsp");
}

} // namespace
