/*
 * Moves typed items between the program and a file descriptor through one static buffer. Reading
 * and writing share that buffer, its indexes and the descriptor, so one stream is handled at a
 * time: an Initialize call, then the items in their fixed order, then the matching Terminate call.
 * Integers travel as four bytes, lowest first, and blocks as a length followed by control groups.
 * Bad input raises Tree_Format_Error, while a failed write ends the process.
 */
#include "core/tree_io.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/debug.hpp"
#include "core/output.hpp"

namespace Tree_Io {

namespace {

using Output::Write_Eol;
using Output::Write_Int;
using Output::Write_Str;

int Tree_Fd = -1;
unsigned char Buf[Buffer_Size];
int Bufn = 0; // bytes used (written, or consumed when reading)
int Buft = 0; // valid bytes when reading
bool Debug_Flag_Tree = false;

// A control byte holds the kind in its top two bits and the count in the lower six, hence the
// limit of 63. Ten blanks give 128 + 10 = 138, from which 138 % 64 yields 10 and 138 & 0xC0 yields
// 128.
constexpr int Max_Count = 63;
constexpr unsigned char C_Zeros = 64;
constexpr unsigned char C_Spaces = 128;
constexpr unsigned char C_Repeat = 192;

// ---------------------------------------------------------------------------
// Raw bytes

unsigned char Read_Byte() {
  // All valid bytes are consumed, or none has been read yet. A short read is no error, as Buft
  // records how many bytes came; end of file and read errors both raise Tree_Format_Error.
  if (Bufn == Buft) {
    ssize_t N;
    do
      N = ::read(Tree_Fd, Buf, sizeof Buf);
    while (N < 0 && errno == EINTR);
    if (N <= 0)
      throw Tree_Format_Error();
    Buft = static_cast<int>(N);
    Bufn = 0;
  }
  return Buf[Bufn++];
}

[[noreturn]] void Disk_Full() {
  const std::string Msg = Output::Fatal_Write_Failure_Text("tree file", errno);
  (void)!::write(2, Msg.data(), Msg.size());
  std::exit(2);
}

void Write_Buffer() {
  const unsigned char *P = Buf;
  size_t Len = static_cast<size_t>(Bufn);
  // A write may take part of the data: if 5000 of 8192 bytes go out, the next round sends the
  // remaining 3192.
  while (Len > 0) {
    ssize_t N = ::write(Tree_Fd, P, Len);
    if (N < 0 && errno == EINTR)
      continue;
    // A write that returns 0 sets no errno, so one is supplied for the message in Disk_Full.
    if (N == 0)
      errno = ENOSPC;
    if (N <= 0)
      Disk_Full();
    P += N;
    Len -= static_cast<size_t>(N);
  }
  Bufn = 0;
}

void Write_Byte(unsigned char B) {
  Buf[Bufn++] = B;
  // Flushing as soon as the buffer is full leaves a free slot for the next call, which stores
  // before it tests.
  if (Bufn == Buffer_Size)
    Write_Buffer();
}

Int Read_Raw_Int() {
  // Unsigned, so that a high byte of 0x80 or more can be shifted by 24 without signed overflow.
  // The bytes 2C 01 00 00 give 300.
  uint32_t U = 0;
  for (int I = 0; I < 4; ++I)
    U |= static_cast<uint32_t>(Read_Byte()) << (8 * I);
  return static_cast<Int>(U);
}

void Write_Raw_Int(Int N) {
  uint32_t U = static_cast<uint32_t>(N);
  for (int I = 0; I < 4; ++I)
    Write_Byte(static_cast<unsigned char>(U >> (8 * I)));
}

// ---------------------------------------------------------------------------
// Traces

void Trace_Int(Int N) {
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting Int = ");
    Write_Int(N);
    Write_Eol();
  }
}

void Trace_Block(Int Length) {
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting ");
    Write_Int(Length);
    Write_Str(" data bytes");
    Write_Eol();
  }
}

// One control group of Count bytes starting at 1-based position Start.
void Trace_Group(unsigned char Kind, Int Count, unsigned char Byte, Int Start) {
  if (!Debug_Flag_Tree)
    return;
  switch (Kind) {
  case 0:
    Write_Str("==>    uncompressed:  ");
    Write_Int(Count);
    break;
  case C_Zeros:
    Write_Str("==>    zeroes:        ");
    Write_Int(Count);
    break;
  case C_Spaces:
    Write_Str("==>    spaces:        ");
    Write_Int(Count);
    break;
  default:
    Write_Str("==>    other char:     ");
    Write_Int(Count);
    Write_Str(" (");
    Write_Int(Byte);
    Write_Str(")");
    break;
  }
  Write_Str(", starting at ");
  Write_Int(Start);
  Write_Eol();
}

// Decodes the control groups of a block of Length bytes into Out, after its
// length has been read and checked.
void Decode_Block(unsigned char *Out, Int Length) {
  Int Done = 0; // bytes stored so far
  while (Done < Length) {
    unsigned char C = Read_Byte();
    Int Count = C % 64;
    unsigned char Kind = static_cast<unsigned char>(C & 0xC0);
    // A zero count would store nothing, and a count beyond the rest of the block would write past
    // Out: with Length 10 and Done 8, at most 2 is accepted.
    if (Count == 0 || Count > Length - Done)
      throw Tree_Format_Error();
    switch (Kind) {
    case 0:
      Trace_Group(Kind, Count, 0, Done + 1);
      for (Int I = 0; I < Count; ++I)
        Out[Done + I] = Read_Byte();
      break;
    case C_Zeros:
      Trace_Group(Kind, Count, 0, Done + 1);
      std::memset(Out + Done, 0, static_cast<size_t>(Count));
      break;
    case C_Spaces:
      Trace_Group(Kind, Count, ' ', Done + 1);
      std::memset(Out + Done, ' ', static_cast<size_t>(Count));
      break;
    default: {
      unsigned char B = Read_Byte();
      Trace_Group(Kind, Count, B, Done + 1);
      std::memset(Out + Done, B, static_cast<size_t>(Count));
      break;
    }
    }
    Done += Count;
  }
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

void Tree_Read_Initialize(int Desc) {
  Tree_Fd = Desc;
  // Equal indexes make the first Read_Byte fetch from the new descriptor instead of using bytes
  // left from an earlier stream.
  Bufn = 0;
  Buft = 0;
  Debug_Flag_Tree = Debug::Debug_Flag_5;
}

Int Tree_Read_Int() {
  Int N = Read_Raw_Int();
  Trace_Int(N);
  return N;
}

bool Tree_Read_Bool() {
  bool B = Read_Byte() != 0;
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting Boolean = ");
    Write_Str(B ? "True" : "False");
    Write_Eol();
  }
  return B;
}

char Tree_Read_Char() {
  char C = static_cast<char>(Read_Byte());
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting Character = ");
    Output::Write_Char(C);
    Write_Eol();
  }
  return C;
}

void Tree_Read_Data(void *Addr, Int Length) {
  Int L = Read_Raw_Int();
  // Checked before anything is stored, since the caller's memory has room for Length bytes. The
  // message appears even when tracing is off.
  if (L != Length) {
    Write_Str("==> transmitting, expected ");
    Write_Int(Length);
    Write_Str(" bytes, found length = ");
    Write_Int(L);
    Write_Eol();
    throw Tree_Format_Error();
  }
  Trace_Block(Length);
  Decode_Block(static_cast<unsigned char *>(Addr), Length);
}

Types::String_Ptr Tree_Read_Str() {
  // The length comes twice, once from Tree_Write_Str and once as the header of its data block, and
  // both must agree.
  Int N = Tree_Read_Int();
  if (N < 0)
    throw Tree_Format_Error();
  // Read the block in pieces bounded by what the stream really holds, so a
  // corrupt length cannot make us allocate its full size up front.
  Int L = Read_Raw_Int();
  if (L != N) {
    Write_Str("==> transmitting, expected ");
    Write_Int(N);
    Write_Str(" bytes, found length = ");
    Write_Int(L);
    Write_Eol();
    throw Tree_Format_Error();
  }
  Trace_Block(N);
  auto S = std::make_shared<std::string>();
  Int Done = 0;
  unsigned char Group[Max_Count];
  while (Done < N) {
    unsigned char C = Read_Byte();
    Int Count = C % 64;
    unsigned char Kind = static_cast<unsigned char>(C & 0xC0);
    if (Count == 0 || Count > N - Done)
      throw Tree_Format_Error();
    unsigned char B = Kind == C_Spaces ? ' ' : 0;
    if (Kind == 0) {
      Trace_Group(Kind, Count, 0, Done + 1);
      // Group has room for the largest count, 63, so the string grows only by bytes already read.
      for (Int I = 0; I < Count; ++I)
        Group[I] = Read_Byte();
      S->append(reinterpret_cast<const char *>(Group), static_cast<size_t>(Count));
    } else {
      if (Kind == C_Repeat)
        B = Read_Byte();
      Trace_Group(Kind, Count, B, Done + 1);
      S->append(static_cast<size_t>(Count), static_cast<char>(B));
    }
    Done += Count;
  }
  return S;
}

void Tree_Read_Terminate() {
  // Here the exception is the expected outcome: it shows that no byte is left. The throw for
  // leftover data stays outside the try, or the handler would take it for success.
  try {
    (void)Read_Byte();
  } catch (const Tree_Format_Error &) {
    return;
  }
  throw Tree_Format_Error();
}

// ---------------------------------------------------------------------------
// Writing

void Tree_Write_Initialize(int Desc) {
  Tree_Fd = Desc;
  Bufn = 0;
  Buft = 0;
  // Keeps the traces of the writing routines off standard output.
  Output::Set_Standard_Error();
  Debug_Flag_Tree = Debug::Debug_Flag_5;
}

void Tree_Write_Int(Int N) {
  Trace_Int(N);
  Write_Raw_Int(N);
}

void Tree_Write_Bool(bool B) {
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting Boolean = ");
    Write_Str(B ? "True" : "False");
    Write_Eol();
  }
  Write_Byte(B ? 1 : 0);
}

void Tree_Write_Char(char C) {
  if (Debug_Flag_Tree) {
    Write_Str("==> transmitting Character = ");
    Output::Write_Char(C);
    Write_Eol();
  }
  Write_Byte(static_cast<unsigned char>(C));
}

void Tree_Write_Data(const void *Addr, Int Length) {
  const unsigned char *Data = static_cast<const unsigned char *>(Addr);
  // Ptr is the 1-based position in the block; Data[Ptr - 1] is its byte.
  auto At = [Data](Int Ptr) { return Data[Ptr - 1]; };
  Int Ptr = 1;
  Int Num = 0; // pending literal bytes, just before Ptr

  // The pending literals are the Num bytes just before Ptr, so this must run before Ptr moves past
  // a run. The kind of literals is 0, so the control byte is the count itself.
  auto Flush_Pending = [&]() {
    if (Num > 0) {
      Trace_Group(0, Num, 0, Ptr - Num);
      Write_Byte(static_cast<unsigned char>(Num));
      for (Int I = Ptr - Num; I < Ptr; ++I)
        Write_Byte(At(I));
      Num = 0;
    }
  };

  Trace_Block(Length);
  Write_Raw_Int(Length);
  // An empty block writes just its length and never touches Data, which may then be null.
  while (Ptr <= Length) {
    // Three equal bytes start a run; shorter repeats stay literals. Five zeros become 68 (four
    // zeros), then 1 and 0 for the last byte as a literal, while a block of three zeros is the
    // single byte 67.
    if (Ptr + 2 <= Length && At(Ptr) == At(Ptr + 1) && At(Ptr) == At(Ptr + 2)) {
      Flush_Pending();
      unsigned char B = At(Ptr);
      Int Start = Ptr;
      Int Count = 3;
      Ptr += 3;
      // The last byte of the block is never added to a run.
      while (Ptr < Length && At(Ptr) == B && Count < Max_Count) {
        ++Count;
        ++Ptr;
      }
      if (B == 0) {
        Trace_Group(C_Zeros, Count, 0, Start);
        Write_Byte(static_cast<unsigned char>(C_Zeros + Count));
      } else if (B == ' ') {
        Trace_Group(C_Spaces, Count, B, Start);
        Write_Byte(static_cast<unsigned char>(C_Spaces + Count));
      } else {
        Trace_Group(C_Repeat, Count, B, Start);
        Write_Byte(static_cast<unsigned char>(C_Repeat + Count));
        Write_Byte(B);
      }
    } else {
      // A literal group is full at 63 bytes: 64 different bytes give a group of 63 and a group of
      // 1.
      if (Num == Max_Count)
        Flush_Pending();
      ++Num;
      ++Ptr;
    }
  }
  Flush_Pending();
}

void Tree_Write_Str(std::string_view S) {
  Int N = static_cast<Int>(S.size());
  Tree_Write_Int(N);
  Tree_Write_Data(S.data(), N);
}

// Without this call the bytes still in the buffer, up to 8191, would not reach the file. The
// descriptor stays open.
void Tree_Write_Terminate() {
  if (Bufn > 0)
    Write_Buffer();
}

} // namespace Tree_Io
