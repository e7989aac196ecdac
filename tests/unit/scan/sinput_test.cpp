// The text space: where files land, lines and columns, locations, line
// terminators, time stamps and byte order marks.

#include <gtest/gtest.h>

#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/debug.hpp"
#include "core/tree_io.hpp"
#include "core/widechar.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "scan_test_support.hpp"
#include "tree/atree.hpp"

namespace {

using Types::Source_Ptr;

// Unlike the scanner tests, these start with an empty text space, since they rely on the first
// file having index 1 and starting at position 0.
class Sinput_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Scan_Test::Reset_Switches();
    Sinput::Initialize();
  }
  void TearDown() override { Scan_Test::Reset_Switches(); }
};

// What Write writes, the line it leaves open included.
std::string Captured_Output(void (*Write)()) {
  std::string Text;
  // Output is diverted into Text until the cancel. The added Write_Eol pushes out a line that is
  // still open, and its own newline is then removed by pop_back. A newline written by Write itself
  // therefore stays in the result.
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Write();
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  Text.pop_back();
  return Text;
}

// Files start at multiples of 4096, and the end-of-file character at Source_Last takes a place
// too. B has 4095 characters, so its end mark is at 8191 and C can start at 8192. C has 4096,
// which pushes its end mark to 12288, into another chunk, so D starts at 16384.
TEST_F(Sinput_Test, FilesStartOnChunkBoundaries) {
  const auto A = Scan_Test::Load_Text(std::string(1000, 'a'));
  EXPECT_EQ(A, 1);
  EXPECT_EQ(Sinput::Source_First(A), 0);
  EXPECT_EQ(Sinput::Source_Last(A), 1000);
  const auto B = Scan_Test::Load_Text(std::string(8191 - 4096, 'b'));
  EXPECT_EQ(Sinput::Source_First(B), 4096);
  EXPECT_EQ(Sinput::Source_Last(B), 8191);
  const auto C = Scan_Test::Load_Text(std::string(8192 - 8192 + 4096, 'c'));
  EXPECT_EQ(Sinput::Source_First(C), 8192);
  EXPECT_EQ(Sinput::Source_Last(C), 12288);
  const auto D = Scan_Test::Load_Text("");
  EXPECT_EQ(Sinput::Source_First(D), 16384);
  EXPECT_EQ(Sinput::Source_Last(D), 16384);
  // The pointer from Source_Text is indexed with positions of the whole text space, not with
  // offsets into the file. An empty file still has its end mark and counts as one line.
  EXPECT_EQ(Sinput::Source_Text(D)[16384], Types::EOF_Char);
  EXPECT_EQ(Sinput::Num_Source_Lines(D), 1);

  // Every chunk of a file names it, the end-of-file character included.
  EXPECT_EQ(Sinput::Get_Source_File_Index(0), A);
  EXPECT_EQ(Sinput::Get_Source_File_Index(1000), A);
  EXPECT_EQ(Sinput::Get_Source_File_Index(8191), B);
  EXPECT_EQ(Sinput::Get_Source_File_Index(12288), C);
  // The offset is taken from the start of the file: 12288 - 8192 = 4096.
  EXPECT_EQ(Sinput::Source_Offset(12288), 4096);
  EXPECT_EQ(Sinput::Last_Source_File(), 4);
  EXPECT_EQ(Sinput::Num_Source_Files(), 4);
}

TEST_F(Sinput_Test, LoadingRecordsNames) {
  const std::string Path = Scan_Test::Temp_Path("x.vqo");
  { FILE *F = std::fopen(Path.c_str(), "w"); std::fputs("x", F); std::fclose(F); }
  const auto X = Sinput::C::Load_File(Path);
  std::remove(Path.c_str());
  ASSERT_NE(X, Types::No_Source_File);
  const std::string Simple = Path.substr(Path.rfind('/') + 1);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::File_Name(X)), Simple);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::Reference_Name(X)), Simple);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::Debug_Source_Name(X)), Simple);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::Full_File_Name(X)), Path);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::Full_Ref_Name(X)), Path);
  EXPECT_EQ(Sinput::File_Type(X), Sinput::Type_Of_File::Config);
  EXPECT_EQ(Sinput::Unit(X), Types::No_Unit);
  EXPECT_EQ(Sinput::Source_Checksum(X), 0u);
  EXPECT_EQ(Sinput::Instantiation(X), Types::No_Location);
  EXPECT_EQ(Sinput::Keyword_Casing(X), Casing::Casing_Type::Unknown);
  EXPECT_TRUE(Sinput::Time_Stamp(X).Identical(Types::Empty_Time_Stamp));

  // Neither an empty path nor the file just removed can be loaded. Last_Source_File below shows
  // that a failed load leaves no entry behind.
  EXPECT_EQ(Sinput::C::Load_File(""), Types::No_Source_File);
  EXPECT_EQ(Sinput::C::Load_File(Path), Types::No_Source_File);
  EXPECT_EQ(Sinput::Last_Source_File(), X);
}

// Paths given as spellings of names that a look-up does not find (entered
// apart, as derived file names are), for many new files: entering each path
// while its file is loaded may move the name table's characters under it.
TEST_F(Sinput_Test, PathsStayReadableWhileTheyAreEntered) {
  // The long directory name makes a path more than 200 characters long, so 4000 rounds put over
  // 800,000 characters into the name table and it has to grow repeatedly.
  const std::string Dir = Scan_Test::Temp_Path(std::string(200, 'd'));
  ASSERT_EQ(::mkdir(Dir.c_str(), 0755), 0);
  for (int J = 0; J < 4000; ++J) {
    const std::string Simple = "f" + std::to_string(J) + ".vqo";
    const std::string Path = Dir + "/" + Simple;
    { FILE *F = std::fopen(Path.c_str(), "w"); std::fputs("x", F); std::fclose(F); }
    // Name_Enter adds an entry without looking for an existing one, and the spelling handed to
    // Load_File refers to the table's own characters.
    const auto X = Sinput::C::Load_File(Namet::Name_Spelling(Namet::Name_Enter(Path)));
    std::remove(Path.c_str());
    ASSERT_NE(X, Types::No_Source_File) << Path;
    ASSERT_EQ(Namet::Get_Name_String(Sinput::Full_File_Name(X)), Path);
    ASSERT_EQ(Namet::Get_Name_String(Sinput::File_Name(X)), Simple);
  }
  ::rmdir(Dir.c_str());
}

// A pipe has no size that can be asked for beforehand, so the loader has to read until the end.
// The write end must be closed before the load, or the read would wait for more. The text is short
// enough to fit the pipe's buffer, so the write does not block although nobody is reading yet.
TEST_F(Sinput_Test, LoadingReadsAPipeToItsEnd) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  const std::string Text = "line 1\nline 2\n";
  ASSERT_EQ(::write(Ends[1], Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  ::close(Ends[1]);
  const auto X = Sinput::C::Load_File("/dev/fd/" + std::to_string(Ends[0]));
  ::close(Ends[0]);
  ASSERT_NE(X, Types::No_Source_File);
  const Source_Ptr First = Sinput::Source_First(X);
  EXPECT_EQ(Sinput::Source_Last(X) - First, static_cast<Source_Ptr>(Text.size()));
  EXPECT_EQ(std::string(Sinput::Source_Text(X) + First, Text.size()), Text);
  EXPECT_EQ(Sinput::Source_Text(X)[Sinput::Source_Last(X)], Types::EOF_Char);
}

TEST_F(Sinput_Test, InternalFile) {
  EXPECT_EQ(Sinput::Source_First(Types::Internal_Source_File), 1);
  EXPECT_EQ(Sinput::Source_Last(Types::Internal_Source_File), 81);
  // Compares the pointers, so it must be the same buffer and not just equal text.
  EXPECT_EQ(Sinput::Source_Text(Types::Internal_Source_File), Sinput::Internal_Source_Ptr);
}

// Scans a whole text so that its lines are recorded.
void Record_Lines(Types::Source_File_Index X) {
  // Skip_Line_Terminators is given no file, so the current file and its text have to be set first.
  // This setting remains after the return, and later calls in the tests build on it.
  Sinput::Current_Source_File = X;
  Sinput::Source = Sinput::Source_Text(X);
  Source_Ptr P = Sinput::Source_First(X);
  while (Sinput::Source[P] != Types::EOF_Char) {
    const char C = Sinput::Source[P];
    if (C == '\n' || C == '\r' || C == '\f' || C == '\v') {
      bool Physical;
      // Moves P behind the terminator and records the line start that follows. Other characters
      // are stepped over one at a time.
      Sinput::Skip_Line_Terminators(P, Physical);
    } else {
      ++P;
    }
  }
}

TEST_F(Sinput_Test, LinesAndColumns) {
  const auto X = Scan_Test::Load_Text("ab\tc\nline2\n\tx\ty\n");
  Record_Lines(X);
  const Source_Ptr F = Sinput::Source_First(X);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 3);
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(F + 5), 2);  // first of line 2
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(F + 10), 2);  // its terminator
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(F + 11), 3);
  EXPECT_EQ(Sinput::Get_Logical_Line_Number(F + 11), 3);
  EXPECT_EQ(Sinput::Get_Logical_Line_Number_Img(F + 11), "3");
  EXPECT_EQ(Sinput::Get_Column_Number(F + 3), 9);  // after "ab" and a tab
  EXPECT_EQ(Sinput::Get_Column_Number(F + 13), 10);
  EXPECT_EQ(Sinput::Get_Column_Number(F + 14), 17);  // after a tab at column 10
  // Position 0 is the first character of this file; negative positions, which belong to no text,
  // give 1 for both column and line.
  EXPECT_EQ(Sinput::Get_Column_Number(0), 1);
  EXPECT_EQ(Sinput::Get_Column_Number(-5), 1);
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(-1), 1);
  EXPECT_EQ(Sinput::Line_Start(F + 8), F + 5);
  EXPECT_EQ(Sinput::Line_Start(3, X), F + 11);
  Source_Ptr P = F + 11;
  Sinput::Backup_Line(P);
  EXPECT_EQ(P, F + 5);
}

TEST_F(Sinput_Test, WideCharactersCountAsOneColumn) {
  Opt::Wide_Character_Encoding_Method = Widechar::WCEM_UTF8;
  // The two bytes of the first letter count as one column, so x at offset 2 is in column 2. The
  // eight characters of the brackets notation take columns 4 to 11, which puts y in column 12.
  const auto X = Scan_Test::Load_Text("\xC3\xA9x [\"0041\"]y");
  const Source_Ptr F = Sinput::Source_First(X);
  EXPECT_EQ(Sinput::Get_Column_Number(F + 2), 2);
  // The brackets notation counts every character.
  EXPECT_EQ(Sinput::Get_Column_Number(F + 12), 12);
  // A broken sequence still gives a column.
  const auto Y = Scan_Test::Load_Text("\xC3x z");
  // \xC3 is not followed by a continuation byte, so it counts as a column by itself, and z at
  // offset 3 is in column 4.
  EXPECT_EQ(Sinput::Get_Column_Number(Sinput::Source_First(Y) + 3), 4);
}

TEST_F(Sinput_Test, LineTerminators) {
  // Offsets: CR LF at 1 and 2, b at 3, LF at 4, CR at 5, c at 6, FF at 7, d at 8. CR LF is skipped
  // in one step, from 1 to 3, and LF CR in two.
  const auto X = Scan_Test::Load_Text("a\r\nb\n\rc\fd");
  Sinput::Current_Source_File = X;
  Sinput::Source = Sinput::Source_Text(X);
  const Source_Ptr F = Sinput::Source_First(X);
  bool Physical = false;
  Source_Ptr P = F + 1;
  Sinput::Skip_Line_Terminators(P, Physical);
  EXPECT_EQ(P, F + 3);
  EXPECT_TRUE(Physical);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 2);
  P = F + 4;  // LF CR: the CR starts an empty line of its own
  Sinput::Skip_Line_Terminators(P, Physical);
  EXPECT_EQ(P, F + 5);
  Sinput::Skip_Line_Terminators(P, Physical);
  EXPECT_EQ(P, F + 6);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 4);
  // A rescan adds nothing.
  P = F + 4;
  Sinput::Skip_Line_Terminators(P, Physical);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 4);
  P = F + 7;  // FF
  Sinput::Skip_Line_Terminators(P, Physical);
  EXPECT_EQ(P, F + 8);
  // A form feed is skipped like the others but ends no physical line, so the count stays at 4.
  EXPECT_FALSE(Physical);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 4);
}

TEST_F(Sinput_Test, LineTablesGrow) {
  std::string Text;
  for (int J = 0; J < 1200; ++J) Text += "x\n";
  const auto X = Scan_Test::Load_Text(Text);
  Record_Lines(X);
  EXPECT_EQ(Sinput::Num_Source_Lines(X), 1200);
  // The table grows in steps, from 1000 to 2000 entries, when the 1200 lines no longer fit.
  // Trimming then cuts it to the number in use.
  EXPECT_EQ(Sinput::Source_File[X].Lines_Table_Max, 2000);
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(Sinput::Source_First(X) + 2 * 1000), 1001);
  Sinput::Trim_Lines_Table(X);
  EXPECT_EQ(Sinput::Source_File[X].Lines_Table_Max, 1200);

  Debug::Debug_Flag_D = true;
  const auto Y = Scan_Test::Load_Text(Text);
  // Captured_Output takes a plain function pointer, which a lambda with captures cannot become, so
  // the file is reached through Last_Source_File. The debug flag is switched off before the check
  // because Reset_Switches does not touch it.
  const std::string Trace = Captured_Output([] { Record_Lines(Sinput::Last_Source_File()); });
  Debug::Debug_Flag_D = false;
  (void)Y;
  EXPECT_NE(Trace.find("--> Reallocating lines table, size = 1000\n"), std::string::npos) << Trace;
}

TEST_F(Sinput_Test, SourceReferencePragmas) {
  const auto X = Scan_Test::Load_Text("a\nb\nc\nd\n");
  Record_Lines(X);
  Sinput::Register_Source_Ref_Pragma(Namet::Name_Find("dir/orig.adb"), Namet::Name_Find("orig.adb"),
                                     100, 3);
  EXPECT_EQ(Sinput::Num_Sref_Pragmas(X), 1);
  EXPECT_EQ(Sinput::First_Mapped_Line(X), 100);
  EXPECT_EQ(Sinput::Physical_To_Logical(3, X), 100);
  EXPECT_EQ(Sinput::Physical_To_Logical(4, X), 101);
  EXPECT_EQ(Sinput::Physical_To_Logical(2, X), 0);
  EXPECT_EQ(Namet::Get_Name_String(Sinput::Reference_Name(X)), "orig.adb");
}

TEST_F(Sinput_Test, WriteLocation) {
  const std::string Path = Scan_Test::Temp_Path("main.vqo");
  { FILE *F = std::fopen(Path.c_str(), "w"); std::fputs("a\n\tb", F); std::fclose(F); }
  const auto X = Sinput::C::Load_File(Path);
  std::remove(Path.c_str());
  Record_Lines(X);
  // Static so that the lambdas below can use it without a capture.
  static Source_Ptr Where;
  Where = Sinput::Source_First(X) + 3;
  const std::string Simple = Path.substr(Path.rfind('/') + 1);
  EXPECT_EQ(Captured_Output([] { Sinput::Write_Location(Where); }), Simple + ":2:9");
  EXPECT_EQ(Captured_Output([] { wl(Where); }), Simple + ":2:9\n");
  EXPECT_EQ(Captured_Output([] { Sinput::Write_Location(Types::No_Location); }), "<no location>");
  EXPECT_EQ(Captured_Output([] {
              Sinput::Write_Location(-2);
              Sinput::Write_Location(-3);
              Sinput::Write_Location(-4);
            }),
            "<standard location><standard location><standard location>");
  // The string form gives file and line but no column.
  EXPECT_EQ(Sinput::Build_Location_String(Where), Simple + ":2");
}

TEST_F(Sinput_Test, WriteTimeStamp) {
  const auto X = Scan_Test::Load_Text("x");
  // Loading leaves the stamp empty, so it is set by hand. Fourteen digits starting with a century
  // are read as year, month, day, hour, minute, second. In the second stamp, 99 12 31 23 59 58 00,
  // the year has two digits and is shown as 1999.
  Sinput::Source_File[X].Time_Stamp = Types::Time_Stamp_Type("20091231235958");
  EXPECT_EQ(Captured_Output([] { Sinput::Write_Time_Stamp(Sinput::Last_Source_File()); }),
            "2009-12-31 23:59:58");
  Sinput::Source_File[X].Time_Stamp = Types::Time_Stamp_Type("99123123595800");
  EXPECT_EQ(Captured_Output([] { Sinput::Write_Time_Stamp(Sinput::Last_Source_File()); }),
            "1999-12-31 23:59:58");
}

TEST_F(Sinput_Test, ByteOrderMarks) {
  // Returns how far the check moved Scan_Ptr: 3 for a UTF-8 mark, 0 if nothing was skipped.
  auto Check = [](std::string_view Text) {
    const auto X = Scan_Test::Load_Text(Text);
    Sinput::Source = Sinput::Source_Text(X);
    Scans::Scan_Ptr = Sinput::Source_First(X);
    Sinput::Check_For_Bom();
    return Scans::Scan_Ptr - Sinput::Source_First(X);
  };
  EXPECT_EQ(Check("\xEF\xBB\xBFpackage"), 3);
  EXPECT_EQ(Opt::Wide_Character_Encoding_Method, Widechar::WCEM_UTF8);
  EXPECT_TRUE(Opt::Upper_Half_Encoding);
  // The first mark switched the encoding to UTF-8; without the reset the next check could not show
  // that a short text leaves it alone.
  Scan_Test::Reset_Switches();
  EXPECT_EQ(Check("\xEF\xBB\xBF"), 0);  // fewer than 5 characters: not looked at
  EXPECT_EQ(Opt::Wide_Character_Encoding_Method, 6);
  EXPECT_EQ(Check("plain text"), 0);

  testing::internal::CaptureStderr();
  // The explicit length is needed because the mark contains null characters, at which a C string
  // would end. Its first two bytes are also the little-endian UTF-16 mark, so the longer mark has
  // to be recognized first to get this message.
  EXPECT_THROW(Check(std::string("\xFF\xFE\x00\x00xyz", 7)), Types::Unrecoverable_Error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "UTF-32 encoding format not recognized\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(Check("\xFE\xFFxyzw"), Types::Unrecoverable_Error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "UTF-16 encoding format not recognized\n");
}

TEST_F(Sinput_Test, TreeFileRoundTrip) {
  const auto A = Scan_Test::Load_Text("first\nsecond\n");
  Record_Lines(A);
  const auto B = Scan_Test::Load_Text("x\ny\nz");
  Record_Lines(B);
  const std::string Path = Scan_Test::Temp_Path("tree");
  const int Out = ::open(Path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ASSERT_GE(Out, 0);
  Tree_Io::Tree_Write_Initialize(Out);
  Sinput::Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  ::close(Out);

  // Empties the source tables, so that whatever the checks find below must come from the tree
  // file. The indices A and B remain usable because reading restores the files under the same
  // numbers.
  Sinput::Initialize();
  // Set beforehand to show that reading the tree does not turn it back on.
  Sinput::First_Time_Around = false;
  const int In = ::open(Path.c_str(), O_RDONLY);
  ASSERT_GE(In, 0);
  Tree_Io::Tree_Read_Initialize(In);
  Sinput::Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  ::close(In);
  std::remove(Path.c_str());

  EXPECT_EQ(Sinput::Last_Source_File(), 2);
  EXPECT_EQ(Sinput::Num_Source_Lines(B), 3);
  const Source_Ptr F = Sinput::Source_First(B);
  EXPECT_EQ(std::string(Sinput::Source_Text(B) + F, 5), "x\ny\nz");
  EXPECT_EQ(Sinput::Source_Text(B)[Sinput::Source_Last(B)], Types::EOF_Char);
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(F + 4), 3);
  EXPECT_EQ(Sinput::Get_Source_File_Index(Sinput::Source_First(A)), A);
  EXPECT_FALSE(Sinput::First_Time_Around);
}

TEST_F(Sinput_Test, SlocRange) {
  using Sinfo::Node_Kind;
  const auto A = Atree::New_Node(Node_Kind::N_Identifier, 40);
  const auto B = Atree::New_Node(Node_Kind::N_Identifier, 7);
  const auto C = Atree::New_Node(Node_Kind::N_Identifier, Types::No_Location);
  const auto Inner = Atree::New_Node(Node_Kind::N_Op_Or, 30);
  Atree::Unchecked_Access::Set_Field(Inner, 2, B);
  Atree::Unchecked_Access::Set_Field(Inner, 3, C);
  // The tree is Top at 20 with Inner at 30 on the left and A at 40 on the right; Inner holds B at
  // 7 and C without a location. The smallest position is two levels down, so the walk has to reach
  // the leaves, and a node with No_Location must not take part in the range.
  const auto Top = Atree::New_Node(Node_Kind::N_Op_And, 20);
  Atree::Unchecked_Access::Set_Field(Top, 2, Inner);
  Atree::Unchecked_Access::Set_Field(Top, 3, A);
  Source_Ptr Min, Max;
  Sinput::Sloc_Range(Top, Min, Max);
  EXPECT_EQ(Min, 7);
  EXPECT_EQ(Max, 40);
}

}  // namespace
