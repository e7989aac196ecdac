/*
 * Checks the tree stream at the level of its bytes: integers, flags, characters, strings and
 * compressed data blocks. A block is its length in four bytes, low byte first, and then groups led
 * by a control byte whose top two bits give the kind and low six the count. Tests encode through a
 * temporary file and compare, or fill the file with chosen bytes and read those. Reader and writer
 * keep global state, so a stream is begun, used and terminated in that order.
 */
#include "core/tree_io.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/unit/core/failing_descriptor.hpp"

#include "core/debug.hpp"
#include "core/output.hpp"

using namespace Tree_Io;
using Bytes = std::vector<unsigned char>;

namespace {

using Test_Support::Failing_Descriptor;

struct Capture {
  std::string Text;
  Capture() {
    Output::Set_Special_Output([this](std::string_view S) { Text += S; });
  }
  ~Capture() { Output::Cancel_Special_Output(); }
};

// A stream in a temporary file: written through Tree_Io, or filled with
// given bytes, then read back from its start.
struct Stream {
  FILE *F = std::tmpfile();
  int Fd() const { return fileno(F); }
  ~Stream() { std::fclose(F); }

  void Begin_Write() { Tree_Write_Initialize(Fd()); }
  // The stream is terminated before its bytes are collected, so they are complete. Reading with
  // pread leaves the offset alone, which is why Begin_Read seeks for itself.
  Bytes End_Write() {
    Tree_Write_Terminate();
    Output::Set_Standard_Output();
    Bytes B;
    unsigned char Buf[4096];
    ssize_t N;
    off_t Pos = 0;
    while ((N = pread(Fd(), Buf, sizeof Buf, Pos)) > 0) {
      B.insert(B.end(), Buf, Buf + N);
      Pos += N;
    }
    return B;
  }
  // Emptied first, so that no tail of longer earlier contents is left behind the new bytes.
  void Fill(const Bytes &B) {
    ASSERT_EQ(ftruncate(Fd(), 0), 0);
    ASSERT_EQ(pwrite(Fd(), B.data(), B.size(), 0), static_cast<ssize_t>(B.size()));
  }
  void Begin_Read() {
    lseek(Fd(), 0, SEEK_SET);
    Tree_Read_Initialize(Fd());
  }
};

// The expected form of an integer, low byte first: 100 gives 100, 0, 0, 0.
Bytes Int_Bytes(uint32_t N) {
  return {static_cast<unsigned char>(N), static_cast<unsigned char>(N >> 8),
          static_cast<unsigned char>(N >> 16), static_cast<unsigned char>(N >> 24)};
}

Bytes Cat(Bytes A, const Bytes &B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

Bytes Encoded(const Bytes &Block) {
  Stream S;
  S.Begin_Write();
  Tree_Write_Data(Block.data(), static_cast<Types::Int>(Block.size()));
  return S.End_Write();
}

} // namespace

TEST(TreeIo, DataBlockEncodings) {
  Bytes Distinct64;
  for (int I = 0; I < 64; ++I)
    Distinct64.push_back(static_cast<unsigned char>(I + 1));
  Bytes Literal63(Distinct64.begin(), Distinct64.begin() + 63);

  // Control bytes are n for n literal bytes, 64 + n for zeros, 128 + n for blanks and 192 + n for
  // a repeat of the next byte. Thus 100 zeros are 127 (63), 100 (36) and one literal zero, since a
  // run of zeros or blanks that ends the block leaves its last byte to a literal group. Two equal
  // bytes stay literal, three become a repeat.
  struct Case {
    const char *What;
    Bytes Block, Stream;
  } Cases[] = {
      {"100 zeros", Bytes(100, 0), Cat(Int_Bytes(100), {127, 100, 1, 0})},
      {"three x", Bytes(3, 'x'), Cat(Int_Bytes(3), {195, 'x'})},
      {"two equal", Bytes(2, 'y'), Cat(Int_Bytes(2), {2, 'y', 'y'})},
      {"blanks", Bytes(6, ' '), Cat(Int_Bytes(6), {133, 1, ' '})},
      {"64 distinct", Distinct64, Cat(Cat(Cat(Int_Bytes(64), {63}), Literal63), {1, 64})},
      {"mixed", {'a', 'b', 0, 0, 0, 0, 'c'}, Cat(Int_Bytes(7), {2, 'a', 'b', 68, 1, 'c'})},
      {"empty", {}, Int_Bytes(0)},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Encoded(C.Block), C.Stream);

    Stream S;
    S.Fill(C.Stream);
    S.Begin_Read();
    // One byte more than the block, to show that decoding does not write past its end.
    Bytes Back(C.Block.size() + 1, 0xEE);
    Tree_Read_Data(Back.data(), static_cast<Types::Int>(C.Block.size()));
    EXPECT_EQ(Bytes(Back.begin(), Back.end() - 1), C.Block);
    EXPECT_EQ(Back.back(), 0xEE);
    EXPECT_NO_THROW(Tree_Read_Terminate());
  }
}

TEST(TreeIo, ItemsRoundTrip) {
  Stream S;
  S.Begin_Write();
  Tree_Write_Int(-123456789);
  Tree_Write_Bool(true);
  Tree_Write_Bool(false);
  Tree_Write_Char('Z');
  Tree_Write_Str("hello    world");
  std::vector<unsigned char> Big(20000);
  // Changes the value every seven bytes, so the block is made of short runs and needs many groups.
  for (size_t I = 0; I < Big.size(); ++I)
    Big[I] = static_cast<unsigned char>(I / 7);
  Tree_Write_Data(Big.data(), static_cast<Types::Int>(Big.size()));
  Tree_Write_Int(7);
  Bytes Written = S.End_Write();
  // Four bytes of integer, one for each flag and one for the character, with no marks of type
  // between them. Reads must therefore follow the order of the writes.
  EXPECT_EQ(Bytes(Written.begin(), Written.begin() + 7),
            Cat(Int_Bytes(static_cast<uint32_t>(-123456789)), {1, 0, 'Z'}));

  S.Begin_Read();
  EXPECT_EQ(Tree_Read_Int(), -123456789);
  EXPECT_TRUE(Tree_Read_Bool());
  EXPECT_FALSE(Tree_Read_Bool());
  EXPECT_EQ(Tree_Read_Char(), 'Z');
  EXPECT_EQ(*Tree_Read_Str(), "hello    world");
  std::vector<unsigned char> Back(Big.size());
  Tree_Read_Data(Back.data(), static_cast<Types::Int>(Back.size()));
  EXPECT_EQ(Back, Big);
  EXPECT_EQ(Tree_Read_Int(), 7);
  EXPECT_NO_THROW(Tree_Read_Terminate());
}

// A bad stream has to raise the format error and still leave the bytes behind the block alone. For
// example, 70 stands for six zeros where only five fit, and 196 announces four repeats of a byte
// that is not there.
TEST(TreeIo, MalformedStreamsAreFormatErrors) {
  unsigned char Out[16];
  struct Case {
    const char *What;
    Bytes Stream;
    Types::Int Length;
  } Cases[] = {
      {"cut in the length", {5, 0}, 5},
      {"cut in a group", Cat(Int_Bytes(5), {5, 'a', 'b'}), 5},
      {"group past the block", Cat(Int_Bytes(5), {70}), 5},
      {"literal group past the block", Cat(Int_Bytes(2), {3, 'a', 'b', 'c'}), 2},
      {"count zero", Cat(Int_Bytes(2), {0, 2, 'a', 'b'}), 2},
      {"repeat without its byte", Cat(Int_Bytes(4), {196}), 4},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    Stream S;
    S.Fill(C.Stream);
    S.Begin_Read();
    std::memset(Out, 0xEE, sizeof Out);
    EXPECT_THROW(Tree_Read_Data(Out, C.Length), Tree_Format_Error);
    for (size_t I = static_cast<size_t>(C.Length); I < sizeof Out; ++I)
      ASSERT_EQ(Out[I], 0xEE);
  }

  Stream Empty;
  Empty.Begin_Read();
  EXPECT_THROW(Tree_Read_Int(), Tree_Format_Error);
  EXPECT_THROW(Tree_Read_Bool(), Tree_Format_Error);

  Stream Negative;
  // A string starts with its length, and a negative one must be refused before it is used as a
  // size.
  Negative.Fill(Int_Bytes(static_cast<uint32_t>(-3)));
  Negative.Begin_Read();
  EXPECT_THROW(Tree_Read_Str(), Tree_Format_Error);
}

TEST(TreeIo, LengthMismatchIsReportedOnTheCurrentOutput) {
  Stream S;
  S.Fill(Cat(Int_Bytes(4), {4, 'a', 'b', 'c', 'd'}));
  S.Begin_Read();
  // The message goes to the current output before the exception is thrown, so the capture has to
  // be in place before the read.
  Capture Out;
  unsigned char Buf[5];
  EXPECT_THROW(Tree_Read_Data(Buf, 5), Tree_Format_Error);
  EXPECT_EQ(Out.Text, "==> transmitting, expected 5 bytes, found length = 4\n");
}

TEST(TreeIo, TrailingDataFailsTheTerminationCheck) {
  Stream S;
  // The 9 is one byte more than the integer takes, and Tree_Read_Terminate accepts only a stream
  // read to its end.
  S.Fill(Cat(Int_Bytes(1), {9}));
  S.Begin_Read();
  EXPECT_EQ(Tree_Read_Int(), 1);
  EXPECT_THROW(Tree_Read_Terminate(), Tree_Format_Error);
}

TEST(TreeIo, TracesUnderDebugFlag5) {
  Debug::Debug_Flag_5 = true;
  Stream S;
  S.Begin_Write();
  Debug::Debug_Flag_5 = false; // the flag is copied at initialisation
  Capture Out;
  Tree_Write_Int(12);
  Tree_Write_Bool(true);
  Tree_Write_Char('q');
  // Its runs are 2 literal, 3 zeros, 4 blanks, 4 sevens and 1 literal, 14 bytes in all. The trace
  // counts starting places from 1, hence 1, 3, 6, 10 and 14.
  Bytes Block = {'a', 'b', 0, 0, 0, ' ', ' ', ' ', ' ', 7, 7, 7, 7, 'z'};
  Tree_Write_Data(Block.data(), static_cast<Types::Int>(Block.size()));
  EXPECT_EQ(Out.Text, "==> transmitting Int = 12\n"
                      "==> transmitting Boolean = True\n"
                      "==> transmitting Character = q\n"
                      "==> transmitting 14 data bytes\n"
                      "==>    uncompressed:  2, starting at 1\n"
                      "==>    zeroes:        3, starting at 3\n"
                      "==>    spaces:        4, starting at 6\n"
                      "==>    other char:     4 (7), starting at 10\n"
                      "==>    uncompressed:  1, starting at 14\n");
  Bytes Written = S.End_Write();

  S.Begin_Read(); // tracing off now
  Out.Text.clear();
  EXPECT_EQ(Tree_Read_Int(), 12);
  EXPECT_EQ(Out.Text, "");
}

TEST(TreeIoDeathTest, AWriteFailureEndsNamingItsCause) {
  // The statement runs in a child process, so its exit does not end the test program. The anchored
  // pattern allows nothing else on the error stream, and the code must be 2.
  EXPECT_EXIT(
      {
        int Fd = Failing_Descriptor();
        Tree_Write_Initialize(Fd);
        Tree_Write_Int(1);
        Tree_Write_Terminate();
      },
      testing::ExitedWithCode(2), "^fatal error: cannot write tree file: Broken pipe\n$");
}

TEST(TreeIo, RandomBlocksRoundTrip) {
  // Blocks made of runs of zeros, blanks, repeated and distinct bytes, of
  // lengths around the group limits.
  uint32_t Seed = 12345;
  auto Next = [&Seed](uint32_t Limit) {
    Seed = Seed * 1103515245 + 12345;
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    return (Seed >> 8) % Limit;
  };
  std::vector<Bytes> Blocks;
  for (int B = 0; B < 400; ++B) {
    Bytes Block;
    size_t Want = Next(400);
    while (Block.size() < Want) {
      // Runs of 1 to 140 bytes pass the group limit of 63 up to twice, as 140 is 63 + 63 + 14. A
      // run is not cut at Want, so a block may end up longer.
      size_t Run = 1 + Next(140);
      switch (Next(4)) {
      case 0:
        Block.insert(Block.end(), Run, 0);
        break;
      case 1:
        Block.insert(Block.end(), Run, ' ');
        break;
      case 2:
        Block.insert(Block.end(), Run, static_cast<unsigned char>(1 + Next(255)));
        break;
      default:
        for (size_t I = 0; I < Run; ++I)
          Block.push_back(static_cast<unsigned char>(Next(256)));
      }
    }
    Blocks.push_back(Block);
  }
  // All blocks go into one stream, so reading a block one byte short or long would upset the
  // blocks after it as well.
  Stream S;
  S.Begin_Write();
  for (const Bytes &Block : Blocks)
    Tree_Write_Data(Block.data(), static_cast<Types::Int>(Block.size()));
  S.End_Write();
  S.Begin_Read();
  for (const Bytes &Block : Blocks) {
    Bytes Back(Block.size());
    Tree_Read_Data(Back.data(), static_cast<Types::Int>(Back.size()));
    ASSERT_EQ(Back, Block);
  }
  EXPECT_NO_THROW(Tree_Read_Terminate());
}
