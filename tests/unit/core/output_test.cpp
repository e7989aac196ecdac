/*
 * Checks the line-buffered output layer: text gathers in one global buffer and is handed on at a
 * line end, either to a file descriptor or to a callback set as special output. Most tests collect
 * the lines with a Capture, the tests on destinations use temporary files, and the failure tests
 * run in a child process. Buffer, indentation and destination outlive a test, so each one has to
 * leave an empty line and no indentation behind.
 */
#include "core/output.hpp"

#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/unit/core/failing_descriptor.hpp"

using namespace Output;

namespace {

// Collects finished lines in Text while it lives. The callback holds this, so a Capture must not
// be copied or moved; the destructor removes the callback before Text goes.
struct Capture {
  std::string Text;
  Capture() {
    Set_Special_Output([this](std::string_view S) { Text += S; });
  }
  ~Capture() { Cancel_Special_Output(); }
};

using Test_Support::Failing_Descriptor;

// A temporary file to direct the output to.
struct Temp_File {
  FILE *F = std::tmpfile();
  int Fd() const { return fileno(F); }
  std::string Contents() const {
    std::string S;
    char Buf[4096];
    ssize_t N;
    off_t Pos = 0;
    // pread takes its own position, so the offset at which the tested code writes is not moved.
    while ((N = pread(Fd(), Buf, sizeof Buf, Pos)) > 0) {
      S.append(Buf, static_cast<size_t>(N));
      Pos += N;
    }
    return S;
  }
  ~Temp_File() { std::fclose(F); }
};

} // namespace

TEST(Output, TrailingBlanksAndLineEnds) {
  Capture C;
  Write_Str("abc   ");
  Write_Eol();
  Write_Str("abc   ");
  Write_Eol_Keep_Blanks();
  Write_Str("one\ntwo");
  Write_Eol();
  Write_Line("");
  EXPECT_EQ(C.Text, "abc\nabc   \none\ntwo\n\n");
}

// A line holds at most 32766 characters, so 40000 break into 32766 and 7234. In the second half
// 'a' is character 32766 and fills the line, and 'b' starts a new one.
TEST(Output, OverlongLinesAreBrokenAfter32766Characters) {
  Capture C;
  Write_Str(std::string(40000, 'x'));
  Write_Eol();
  EXPECT_EQ(C.Text, std::string(32766, 'x') + "\n" + std::string(40000 - 32766, 'x') + "\n");

  C.Text.clear();
  Write_Str(std::string(32765, 'x'));
  Write_Str("ab\ncd");
  Write_Char('e');
  Write_Eol();
  EXPECT_EQ(C.Text, std::string(32765, 'x') + "a\nb\ncde\n");
}

TEST(Output, Integers) {
  Capture C;
  Write_Int(0);
  Write_Char(' ');
  Write_Int(-5);
  Write_Char(' ');
  // The negation of INT_MIN does not fit in an int, so it cannot be printed as a minus sign and
  // the negated value.
  Write_Int(INT_MIN);
  Write_Char(' ');
  Write_Int(INT_MAX);
  Write_Eol();
  EXPECT_EQ(C.Text, "0 -5 -2147483648 2147483647\n");
}

// Indentation moves in steps of 3 modulo 40: 39 + 3 = 42 gives 2, and 0 - 3 gives 37.
TEST(Output, IndentationCyclesBelowForty) {
  Capture C;
  Indent();
  Indent();
  Write_Line("x");
  Write_Eol(); // empty lines are never indented
  Outdent();
  Outdent();
  Write_Line("y");
  EXPECT_EQ(C.Text, "      x\n\ny\n");

  // Twelve steps give 36, the thirteenth 39, the fourteenth 2.
  C.Text.clear();
  for (int I = 0; I < 13; ++I)
    Indent();
  Write_Line("a");
  Indent();
  Write_Line("b");
  Outdent();
  Outdent();
  Outdent(); // from 39 - 6 = 33
  for (int I = 0; I < 11; ++I)
    Outdent(); // down to 0
  Write_Line("c");
  Outdent(); // from 0 to 37
  Write_Line("d");
  for (int I = 0; I < 3; ++I)
    Indent(); // 37 -> 0 -> 3 -> 6
  EXPECT_EQ(C.Text, std::string(39, ' ') + "a\n" + std::string(2, ' ') + "b\n" + "c\n" +
                        std::string(37, ' ') + "d\n");
  // Indentation is global, so it must be 0 again for the tests that follow.
  Outdent();
  Outdent(); // back to 0
  C.Text.clear();
  Write_Line("e");
  EXPECT_EQ(C.Text, "e\n");
}

TEST(Output, LineEditing) {
  Capture C;
  EXPECT_EQ(Last_Char(), '\0');
  EXPECT_EQ(Column(), 1);
  Write_Str("ab,");
  EXPECT_EQ(Column(), 4);
  EXPECT_EQ(Last_Char(), ',');
  // A character is erased only if it matches: ';' leaves "ab," alone, ',' makes it "ab".
  Write_Erase_Char(';');
  Write_Erase_Char(',');
  Delete_Last_Char();
  EXPECT_EQ(Column(), 2);
  Write_Spaces(2);
  Write_Str("z");
  Write_Eol();
  Delete_Last_Char(); // an empty line stays empty
  EXPECT_EQ(Column(), 1);
  EXPECT_EQ(C.Text, "a  z\n");
}

TEST(Output, SaveAndRestoreAHalfBuiltLine) {
  Capture C;
  Indent();
  Write_Str("first");
  // Saving also clears the line and the indentation, so "other" comes out unindented; restoring
  // brings back "first" with its 3 blanks.
  Saved_Output_Buffer S = Save_Output_Buffer();
  Write_Line("other");
  Restore_Output_Buffer(S);
  Write_Line(" half");
  Outdent();
  EXPECT_EQ(C.Text, "other\n   first half\n");
}

TEST(Output, DebugWriters) {
  Capture C;
  w('c');
  w("text");
  w(Types::Int{42});
  w(true);
  w("lbl", 'x');
  w("lbl", "s");
  w("lbl", Types::Int{-1});
  w("lbl", false);
  EXPECT_EQ(C.Text, "'c'\ntext\n42\nTrue\nlbl 'x'\nlbl s\nlbl -1\nlbl False\n");
}

TEST(Output, SwitchingDestinationsFlushesThePartialLine) {
  Temp_File A, B;
  Set_Output(A.Fd());
  Write_Str("partial");
  Set_Output(B.Fd());
  Write_Line("whole");
  // Moves output off B before the destructors close both files.
  Set_Standard_Output();
  EXPECT_EQ(A.Contents(), "partial");
  EXPECT_EQ(B.Contents(), "whole\n");
}

TEST(Output, SpecialOutputKeepsLinesAwayFromTheDescriptor) {
  Temp_File A, B;
  Set_Output(A.Fd());
  std::string Seen;
  Set_Special_Output([&Seen](std::string_view S) { Seen += S; });
  Write_Str("pending");
  Set_Output(B.Fd()); // the pending text stays in the buffer
  Write_Line(" line");
  Cancel_Special_Output();
  Write_Line("after");
  Set_Special_Output(&Ignore_Output);
  Write_Line("ignored");
  Cancel_Special_Output();
  Set_Standard_Output();
  EXPECT_EQ(Seen, "pending line\n");
  EXPECT_EQ(A.Contents(), "");
  EXPECT_EQ(B.Contents(), "after\n");
}

TEST(OutputDeathTest, AFailedWriteEndsWithStatusTwoNamingItsCause) {
  EXPECT_EXIT(
      {
        int Fd = Failing_Descriptor();
        Set_Output(Fd);
        Write_Line("some text");
      },
      testing::ExitedWithCode(2), "^fatal error: cannot write output file: Broken pipe\n$");
}

// Writing to a closed descriptor fails with EBADF, which is expected to be reported as a full
// disk.
TEST(OutputDeathTest, ClosedStandardOutputIsADiskFull) {
  EXPECT_EXIT(
      {
        close(1);
        Set_Standard_Output();
        Write_Line("x");
      },
      testing::ExitedWithCode(2), "^fatal error: disk full\n$");
}

// With SIGPIPE ignored the write returns an error instead of killing the child. Status 90 marks a
// failed set-up, which cannot pass for the expected 2.
TEST(OutputDeathTest, AReaderThatWentAwayIsNamedAsTheCause) {
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_IGN);
        int Pipe[2];
        if (pipe(Pipe) != 0 || dup2(Pipe[1], 1) < 0)
          _exit(90);
        close(Pipe[0]);
        Set_Standard_Output();
        Write_Line("x");
      },
      testing::ExitedWithCode(2), "^fatal error: cannot write standard output: Broken pipe\n$");
}

// Standard error is itself the failing destination, so the exit status is what tells of the
// failure.
TEST(OutputDeathTest, FailedWriteToStandardErrorEndsQuietly) {
  EXPECT_EXIT(
      {
        int Fd = Failing_Descriptor();
        dup2(Fd, 2);
        Set_Standard_Error();
        Write_Line("x");
      },
      testing::ExitedWithCode(2), "");
}
