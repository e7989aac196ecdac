/*
 * Checks the global string table: building strings, sharing and copying their characters, marking
 * and releasing, locking, printing and saving. A string is built by Start_String, then stores and
 * unstores at the end of the character table, and End_String gives its id. Printed forms are
 * caught by a temporary output handler that is removed before the text is compared. The fixture
 * initializes the table before each test, so ids and positions do not depend on the tests that ran
 * earlier.
 */
#include "core/stringt.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace {

using namespace Stringt;

class StringtTest : public testing::Test {
 protected:
  void SetUp() override { Initialize(); }
};

// Adds a new string on each call, so calls inside an expectation also move the end of the table.
String_Id Make(std::string_view S) {
  Start_String();
  Store_String_Chars(S);
  return End_String();
}

// The handler gets its text by lines, so Write_Eol has to come before the handler is cancelled;
// the line end it adds is then taken off.
std::string Written(void (*Write)(String_Id), String_Id Id) {
  std::string Text;
  Output::Set_Special_Output([&](std::string_view Line) { Text += Line; });
  Write(Id);
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  return Text;
}

std::string Code_Written(Char_Code C) {
  std::string Text;
  Output::Set_Special_Output([&](std::string_view Line) { Text += Line; });
  Write_Char_Code(C);
  Output::Write_Char('|');  // the line end would drop a trailing blank
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  // Drops the two characters added here, the bar and the line end.
  return Text.substr(0, Text.size() - 2);
}

TEST_F(StringtTest, NullStringAndFirstIds) {
  EXPECT_EQ(Null_String_Id, 400'000'001);
  EXPECT_EQ(String_Length(Null_String_Id), 0);
  Start_String();
  EXPECT_EQ(End_String(), 400'000'002);
}

TEST_F(StringtTest, BuildAndRead) {
  Start_String();
  Store_String_Char('a');
  Store_String_Char(Char_Code{0x3A9});
  Store_String_Chars("xyz");
  // Takes back the z, which leaves a, 0x3A9, x and y: four characters, with positions counted from
  // 1.
  Unstore_String_Char();
  const String_Id S = End_String();
  EXPECT_EQ(String_Length(S), 4);
  EXPECT_EQ(Get_String_Char(S, 1), Char_Code{'a'});
  EXPECT_EQ(Get_String_Char(S, 2), Char_Code{0x3A9});
  EXPECT_EQ(Get_String_Char(S, 4), Char_Code{'y'});
  EXPECT_THROW(Get_String_Char(S, 5), Types::Assert_Failure);
  EXPECT_THROW(Get_String_Char(S, 0), Types::Assert_Failure);
  EXPECT_THROW(String_Length(No_String), Types::Assert_Failure);

  Start_String();
  Store_String_Int(-45);
  const String_Id N = End_String();
  EXPECT_EQ(String_Length(N), 3);
  EXPECT_EQ(Get_String_Char(N, 1), Char_Code{'-'});
  EXPECT_EQ(Get_String_Char(N, 3), Char_Code{'5'});

  EXPECT_TRUE(String_Equal(Make("hello"), Make("hello")));
  EXPECT_FALSE(String_Equal(Make("hello"), Make("hellO")));
  EXPECT_FALSE(String_Equal(Make("hell"), Make("hello")));
}

TEST_F(StringtTest, StartFromAnotherString) {
  const String_Id S = Make("abc");
  const Int Chars = String_Chars.Last();
  Start_String(S);  // S's characters are the last ones: shared
  // An unchanged Last shows that nothing was copied. T then starts at S's index and is one longer,
  // while S keeps its own length of 3.
  EXPECT_EQ(String_Chars.Last(), Chars);
  Store_String_Char('d');
  const String_Id T = End_String();
  EXPECT_EQ(Strings[T].String_Index, Strings[S].String_Index);
  EXPECT_TRUE(String_Equal(T, Make("abcd")));
  EXPECT_TRUE(String_Equal(S, Make("abc")));  // unchanged

  Start_String(S);  // no longer last: copied
  // The new string begins three characters before the end of the table, which is the copy of abc.
  EXPECT_EQ(String_Chars.Last() - Strings[End_String()].String_Index + 1, 3);
  // End_String only reports the id of the string being built, so storing goes on in the same
  // string: abc and abcd give abcabcd.
  Store_String_Chars(T);
  const String_Id U = End_String();
  EXPECT_NE(Strings[U].String_Index, Strings[S].String_Index);
  EXPECT_TRUE(String_Equal(U, Make("abcabcd")));
  EXPECT_TRUE(String_Equal(S, Make("abc")));
}

// Going back past the start of its own characters must give the new string a copy. For abc less 1
// then X, dropping the c in place would let X overwrite it, and S would read abX as well.
TEST_F(StringtTest, UnstoringASharedCharacterLeavesTheOtherStringAlone) {
  struct Case {
    const char *Base;
    int Unstores;
    const char *Then, *Result;
  };
  const Case Cases[] = {
      {"abc", 1, "X", "abX"},  {"abc", 3, "XY", "XY"}, {"abc", 2, "", "a"},
      {"a", 1, "", ""},        {"abcdef", 4, "Z", "abZ"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Base << " less " << C.Unstores);
    const String_Id S = Make(C.Base);
    Start_String(S);
    Store_String_Char('d');
    Unstore_String_Char();  // its own character: no copy needed
    for (int K = 0; K < C.Unstores; ++K) Unstore_String_Char();
    Store_String_Chars(C.Then);
    const String_Id T = End_String();
    EXPECT_TRUE(String_Equal(S, Make(C.Base)));
    EXPECT_TRUE(String_Equal(T, Make(C.Result)));
  }
}

TEST_F(StringtTest, StoreOwnCharactersWhileGrowing) {
  // Copying a string onto the end of the table while the table grows.
  const String_Id S = Make(std::string(2000, 'q'));
  // The source lies in the table being extended, so a pointer to it taken before a growth could be
  // stale after it. Three copies of 2000 give 6000 characters.
  Start_String();
  for (int K = 0; K < 3; ++K) Store_String_Chars(S);
  EXPECT_EQ(String_Length(End_String()), 6000);
  EXPECT_EQ(Get_String_Char(End_String(), 6000), Char_Code{'q'});
}

TEST_F(StringtTest, MarkAndRelease) {
  Make("kept");
  Mark();
  const String_Id First = Make("one");
  Make("two");
  Release();
  // Release drops both strings made since Mark, so the next one gets the id that "one" had, and
  // First now names "three".
  EXPECT_EQ(Make("three"), First);
  EXPECT_TRUE(String_Equal(First, Make("three")));
}

TEST_F(StringtTest, NameBuffers) {
  const String_Id S = Make("Ada.Text_IO");
  Namet::Name_Len = 0;
  Namet::Add_Str_To_Name_Buffer("x");
  Add_String_To_Name_Buffer(S);
  EXPECT_EQ(Namet::Global_Name_Buffer.View(), "xAda.Text_IO");
  // Replaces the buffer's contents, where the call above appended to the x already there.
  String_To_Name_Buffer(S);
  EXPECT_EQ(Namet::Global_Name_Buffer.View(), "Ada.Text_IO");
  Namet::Bounded_String B;
  Stringt::Append(B, S);
  EXPECT_EQ(B.View(), "Ada.Text_IO");
  EXPECT_TRUE(String_Equal(String_From_Name_Buffer(B), S));
  EXPECT_TRUE(String_Equal(String_From_Name_Buffer(), S));

  Start_String();
  // 0x100 does not fit in one byte, so a name buffer must refuse it.
  Store_String_Char(Char_Code{0x100});
  EXPECT_THROW(Stringt::Append(B, End_String()), Types::Assert_Failure);
}

// Codes 32 to 126 are written as they are. The others become lower-case hex in brackets and
// quotes, with 2, 4, 6 or 8 digits as the value needs: 0xE9 takes two, 0x100 four, 0x10000 six.
TEST_F(StringtTest, WrittenForms) {
  EXPECT_EQ(Code_Written(65), "A");
  EXPECT_EQ(Code_Written(32), " ");
  EXPECT_EQ(Code_Written(126), "~");
  EXPECT_EQ(Code_Written(10), "[\"0a\"]");
  EXPECT_EQ(Code_Written(127), "[\"7f\"]");
  EXPECT_EQ(Code_Written(0xE9), "[\"e9\"]");
  EXPECT_EQ(Code_Written(0x100), "[\"0100\"]");
  EXPECT_EQ(Code_Written(0x1234), "[\"1234\"]");
  EXPECT_EQ(Code_Written(0x10000), "[\"010000\"]");
  EXPECT_EQ(Code_Written(0x1000000), "[\"01000000\"]");
  EXPECT_EQ(Code_Written(0x7FFFFFFF), "[\"7fffffff\"]");

  Start_String();
  Store_String_Chars("ab\"");
  Store_String_Char(Char_Code{10});
  // A quote in the string is doubled, but the quotes that belong to a bracketed code are not.
  EXPECT_EQ(Written(Write_String_Table_Entry, End_String()), "\"ab\"\"[\"0a\"]\"");
  EXPECT_EQ(Written(Write_String_Table_Entry, No_String), "no string");
  EXPECT_EQ(Written(Write_String_Table_Entry, Null_String_Id), "\"\"");

  // The cut is at 1000 characters, and the note with the length appears from exactly 1000 on, even
  // though all the characters are then shown.
  const std::string K999(999, 'k'), K1000(1000, 'k'), K1001(1001, 'k');
  EXPECT_EQ(Written(Write_String_Table_Entry, Make(K999)), "\"" + K999 + "\"");
  EXPECT_EQ(Written(Write_String_Table_Entry, Make(K1000)),
            "\"" + K1000 + "\"...etc (length = 1000)");
  EXPECT_EQ(Written(Write_String_Table_Entry, Make(K1001)),
            "\"" + K1000 + "\"...etc (length = 1001)");
}

TEST_F(StringtTest, LockTrimsAndForbidsGrowth) {
  Make("abc");
  Lock();
  // Lock gives back the spare room, so the next character stored would need a growth, which a
  // locked table refuses.
  EXPECT_EQ(String_Chars.Max(), String_Chars.Last());
  EXPECT_THROW(Make("more"), Types::Assert_Failure);
  Unlock();
  EXPECT_NO_THROW(Make("more"));
}

}  // namespace

namespace {

TEST_F(StringtTest, TreeRoundTrip) {
  const String_Id S = Make("tree \"file\"");
  std::string Name = std::string(ZORV_TEST_BINARY_DIR) + "/stringt_treeXXXXXX";
  const int Fd = mkstemp(Name.data());
  ASSERT_GE(Fd, 0);
  Tree_Io::Tree_Write_Initialize(Fd);
  Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();  // the tree writer switched it
  Initialize();
  // Two strings bring the last id to one above S. Finding S last again after the read shows that
  // the saved table replaced this one and was not added to it.
  Make("other");
  Make("strings");
  lseek(Fd, 0, SEEK_SET);
  Tree_Io::Tree_Read_Initialize(Fd);
  Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  close(Fd);
  unlink(Name.c_str());
  EXPECT_EQ(Strings.Last(), S);
  EXPECT_EQ(Written(Write_String_Table_Entry, S), "\"tree \"\"file\"\"\"");
}

}  // namespace
