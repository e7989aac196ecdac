// The chopper's listing reader and unit table, and the texts it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "tools/chop/zorvchop.hpp"

namespace {

using namespace Zorvchop;
using Types::EOF_Char;

// The reading routines stop at this end mark instead of taking a length, so each text handed to
// them has to carry it.
std::string With_EOF(std::string S) {
  return S + EOF_Char;
}

// The unit and input tables and the mode flags are globals; Initialize puts them back before each
// test, and modes are set only after it. The directory is named after the running test, so tests
// do not disturb each other's files.
class Chop : public ::testing::Test {
protected:
  std::filesystem::path Dir;

  void SetUp() override {
    Initialize();
    Dir = std::filesystem::path(ZORV_TEST_BINARY_DIR) /
          ("chop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }

  // An input of the given text, entered in the input table.
  File_Num Input(const std::string &Text) {
    // Uses the number that the entry appended below will get, so inputs entered one after another
    // have different names.
    const std::string Name = (Dir / ("in" + std::to_string(File.Last() + 1) + ".ada")).string();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // anything reads it. Binary mode keeps line ends as given, which the byte offsets in the
    // listings depend on.
    std::ofstream(Name, std::ios::binary) << Text;
    File.Append(File_Entry{Name, std::nullopt});
    return File.Last();
  }
};

// Next is the index just after the line end. Two different characters, "\r\n" or "\n\r", make one
// line end, while a doubled one makes two, so "ab\n\ncd" stops at 3. Without a line end the
// position stays on the end mark, 2 for "ab".
TEST(Parse_EOL, Line_End_Forms) {
  struct Case {
    std::string Text;
    std::size_t Next;
  } Cases[] = {
      {"ab\ncd", 3}, {"ab\r\ncd", 4}, {"ab\n\rcd", 4}, {"ab\rcd", 3},
      {"ab\n\ncd", 3}, {"ab\r\rcd", 3}, {"ab", 2},
  };
  for (const Case &C : Cases) {
    const std::string S = With_EOF(C.Text);
    std::size_t Ptr = 0;
    Parse_EOL(S, Ptr);
    EXPECT_EQ(Ptr, C.Next) << C.Text;
  }
}

// The token is the text from Start up to but not including Ptr, and the next call goes on from
// Ptr. Spaces and commas in front are skipped: the first call ends with Start 4 and Ptr 7. Inside
// quotes they belong to the token, and the quotes are kept.
TEST(Parse_Token, Separators_And_Quotes) {
  const std::string S = With_EOF(" ,, abc,\"x y, z\" end\nnext");
  std::size_t Ptr = 0, Start = 0;
  Parse_Token(S, Ptr, Start);
  EXPECT_EQ(S.substr(Start, Ptr - Start), "abc");
  Parse_Token(S, Ptr, Start);
  EXPECT_EQ(S.substr(Start, Ptr - Start), "\"x y, z\"");
  Parse_Token(S, Ptr, Start);
  EXPECT_EQ(S.substr(Start, Ptr - Start), "end");
  Parse_Token(S, Ptr, Start);
  // An empty token is how a caller learns that the line has no more; the position is not moved
  // past the line end.
  EXPECT_EQ(Ptr, Start); // the line end stops it
  EXPECT_EQ(S[Ptr], '\n');
}

TEST(Get_EOL, First_Terminator) {
  EXPECT_EQ(Get_EOL(With_EOF("ab\r\nc"), 0).Text(), "\r\n");
  // Only "\n" is reported here, although Parse_EOL steps over "\n\r" as one line end.
  EXPECT_EQ(Get_EOL(With_EOF("ab\n\rc"), 0).Text(), "\n");
  EXPECT_EQ(Get_EOL(With_EOF("ab\rc"), 1).Text(), "\r");
  // The search starts at index 3, behind the only line end, so it reaches the end mark and gives
  // length 0.
  EXPECT_EQ(Get_EOL(With_EOF("ab\ncd"), 3).Len, 0);
}

// Six digits is a least width, not a limit: 7 is filled up to 000007, while the largest 32-bit int
// keeps all ten digits.
TEST(Source_Reference_Pragma, Six_Digits_At_Least) {
  EXPECT_EQ(Source_Reference_Pragma(7, "f.ada"), "pragma Source_Reference (000007, \"f.ada\");");
  EXPECT_EQ(Source_Reference_Pragma(123456, "f"), "pragma Source_Reference (123456, \"f\");");
  EXPECT_EQ(Source_Reference_Pragma(2147483647, "f"),
            "pragma Source_Reference (2147483647, \"f\");");
}

TEST(BOM_Length_Of, Marks) {
  using namespace std::string_view_literals;
  EXPECT_EQ(BOM_Length_Of("\xEF\xBB\xBFx"sv), 3);
  EXPECT_EQ(BOM_Length_Of("\xFE\xFFx"sv), 2);
  EXPECT_EQ(BOM_Length_Of("\xFF\xFEx"sv), 2);
  // The string_view literal is needed for the zero bytes, at which a plain C string would end. The
  // mark begins with the same two bytes as the one above, so the four-byte form has to be tried
  // before the two-byte form.
  EXPECT_EQ(BOM_Length_Of("\xFF\xFE\x00\x00"sv), 4);
  EXPECT_EQ(BOM_Length_Of("\x00\x00\xFE\xFF"sv), 4);
  // A mark that is cut short counts as none.
  EXPECT_EQ(BOM_Length_Of("\xEF\xBB"sv), 0);
  EXPECT_EQ(BOM_Length_Of("pragma"sv), 0);
}

// pragma, unit A, unit B.
const char *Three = "pragma Ada_95;\npackage A is\nend A;\npackage B is\nend B;\n";
const char *Three_Listing = "Configuration pragmas at line 1, file offset 0\n"
                            "Unit a (spec), line 2, file offset 15, file name a.ads\n"
                            "Unit b (spec), line 4, file offset 35, file name b.ads\n";

TEST_F(Chop, Pragmas_Open_The_Following_Unit) {
  const File_Num N = Input(Three);
  Parse_Offset_Info(N, With_EOF(Three_Listing));
  ASSERT_EQ(Unit.Last(), 2);
  EXPECT_EQ(Unit[1].File_Name, "a.ads");
  EXPECT_EQ(Unit[1].Start_Line, 1);
  EXPECT_EQ(Unit[1].Offset, 0);
  EXPECT_EQ(Unit[1].Length, 35);
  EXPECT_EQ(Unit[1].Bufferg, nullptr);
  EXPECT_EQ(Unit[2].Start_Line, 4);
  EXPECT_EQ(Unit[2].Offset, 35);
  // The last unit of an input has no following offset to measure against and gets length 0.
  EXPECT_EQ(Unit[2].Length, 0);
  EXPECT_EQ(Exit_Status, 0);
}

TEST_F(Chop, Compilation_Mode_Repeats_The_Head) {
  Compilation_Mode = true;
  const File_Num N = Input(Three);
  Parse_Offset_Info(N, With_EOF(Three_Listing));
  ASSERT_EQ(Unit.Last(), 2);
  EXPECT_EQ(Unit[1].Start_Line, 2);
  EXPECT_EQ(Unit[1].Offset, 15);
  EXPECT_EQ(Unit[1].Length, 20);
  EXPECT_EQ(Unit[2].Offset, 35);
  ASSERT_NE(Unit[1].Bufferg, nullptr);
  EXPECT_EQ(*Unit[1].Bufferg, "pragma Ada_95;\n");
  // This compares the pointers: both units share one head text, so a change made through one would
  // show in the other.
  EXPECT_EQ(Unit[2].Bufferg, Unit[1].Bufferg);
}

TEST_F(Chop, Head_Text_Reaches_The_First_Unit) {
  // Comments in front of the pragmas are kept with them.
  Compilation_Mode = true;
  const File_Num N = Input("-- c\npragma Ada_95;\npackage A is end A;\n");
  Parse_Offset_Info(N, With_EOF("Configuration pragmas at line 2, file offset 5\n"
                                "Unit a (spec), line 3, file offset 20, file name a.ads\n"));
  ASSERT_EQ(Unit.Last(), 1);
  ASSERT_NE(Unit[1].Bufferg, nullptr);
  EXPECT_EQ(*Unit[1].Bufferg, "-- c\npragma Ada_95;\n");
}

TEST_F(Chop, Entries_Of_Later_Inputs_Follow_With_Directory) {
  // Set before the listings are read, and put in front of the file names as it stands, so it has
  // to end in a slash.
  Directory = "out/";
  const File_Num N1 = Input("package A is end A;\n");
  const File_Num N2 = Input("package B is end B;\npackage C is end C;\n");
  Parse_Offset_Info(N1, With_EOF("Unit a (spec), line 1, file offset 0, file name a.ads\n"));
  Parse_Offset_Info(N2, With_EOF("Source_Reference pragma for file \"x.ada\"\n"
                                 "Unit b (spec), line 1, file offset 0, file name b.ads\n"
                                 "Unit c (body), line 2, file offset 20, SR, file name c.adb\n"));
  ASSERT_EQ(Unit.Last(), 3);
  // The next entry in the table belongs to another input, so it gives no length to this unit;
  // offsets are compared only within one input.
  EXPECT_EQ(Unit[1].Length, 0);
  EXPECT_EQ(Unit[2].File_Name, "out/b.ads");
  EXPECT_EQ(Unit[2].Length, 20);
  EXPECT_FALSE(Unit[2].SR_Present);
  EXPECT_EQ(Unit[3].Kind, Unit_Kind::Unit_Body);
  EXPECT_TRUE(Unit[3].SR_Present);
  EXPECT_EQ(Unit[3].Chop_File, N2);
  EXPECT_EQ(File[N2].SR_Name, "x.ada");
  EXPECT_FALSE(File[N1].SR_Name.has_value());
}

// Units are sorted by file name, and equal names keep the order they were entered in: entries 2,
// 3, 1. Is_Duplicated takes a place in that order, so Sort_Units has to run first. It holds for a
// place whose successor has the same name, so the last of a group is not marked.
TEST_F(Chop, Sort_And_Duplicates) {
  const File_Num N1 = Input("package A is end A;\npackage B is end B;\n");
  const File_Num N2 = Input("package A is end A;\n");
  Parse_Offset_Info(N1, With_EOF("Unit b (spec), line 1, file offset 0, file name b.ads\n"
                                 "Unit a (spec), line 2, file offset 20, file name a.ads\n"));
  Parse_Offset_Info(N2, With_EOF("Unit a (spec), line 1, file offset 0, file name a.ads\n"));
  Sort_Units();
  ASSERT_EQ(Sorted_Units.Last(), 3);
  EXPECT_EQ(Sorted_Units[1], 2);
  EXPECT_EQ(Sorted_Units[2], 3);
  EXPECT_EQ(Sorted_Units[3], 1);
  EXPECT_EQ(Unit[2].Sorted_Index, 1);
  EXPECT_TRUE(Is_Duplicated(1));
  EXPECT_FALSE(Is_Duplicated(2));
  EXPECT_FALSE(Is_Duplicated(3));
}

// "-p": a unit gets its input's modification time, to the nanosecond: a new
// file, a file written over under "-w", and under "-w" the file that a
// symbolic link of the unit's name leads to (the link keeps its own time).
TEST_F(Chop, Preserved_Time_Reaches_The_Written_File) {
  struct Case {
    const char *Name;
    bool Overwrite;
    const char *Old; // what stands under the unit's name: "", "file", "link"
  };
  const Case Cases[] = {{"new", false, ""}, {"over", true, "file"}, {"link", true, "link"}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Empties the tables for each case, so that the unit written is always number 1. The modes are
    // set after this call.
    Initialize();
    Preserve_Mode = true;
    Quiet_Mode = true;
    Overwrite_Files = C.Overwrite;
    const std::filesystem::path Out = Dir / C.Name;
    std::filesystem::create_directories(Out);
    Directory = Out.string() + "/";
    const std::string Text = "package A is end A;\n";
    const File_Num N = Input(Text);
    Parse_Offset_Info(N, With_EOF("Unit a (spec), line 1, file offset 0, file name a.ads\n"));
    Sort_Units();
    if (std::string(C.Old) == "file") {
      std::ofstream(Out / "a.ads") << "old";
    } else if (std::string(C.Old) == "link") {
      std::ofstream(Out / "target") << "old";
      // The relative target is looked up from the link's own directory, so it leads to the file
      // written just above.
      std::filesystem::create_symlink("target", Out / "a.ads");
    }
    Input_Stamp Stamp;
    Stamp.Valid = true;
    // Seconds and nanoseconds. The second part is not zero, so a time cut down to whole seconds
    // would fail.
    Stamp.Time = {981173106, 123456789};
    ASSERT_TRUE(Write_Unit(With_EOF(Text), 1, Stamp, false));

    struct stat St;
    // stat follows a link, so for "link" these checks see the target. The size of 20 also shows
    // that the 3 old bytes are gone.
    ASSERT_EQ(::stat((Out / "a.ads").c_str(), &St), 0);
    EXPECT_EQ(St.st_mtim.tv_sec, 981173106);
    EXPECT_EQ(St.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(St.st_size, static_cast<off_t>(Text.size()));
    // lstat looks at the name itself, to show that the link is still a link and was not replaced
    // by a plain file.
    ASSERT_EQ(::lstat((Out / "a.ads").c_str(), &St), 0);
    EXPECT_EQ(S_ISLNK(St.st_mode), std::string(C.Old) == "link");
    if (S_ISLNK(St.st_mode)) {
      EXPECT_NE(St.st_mtim.tv_sec, 981173106);
    }
  }
}

} // namespace
