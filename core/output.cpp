/*
 * Collects output in a single line buffer and hands it on when a line ends, when the buffer fills
 * or when the output is switched. The writing procedures all come down to placing characters at
 * Next_Col, and Flush_Buffer adds the indentation and passes the text either to a special
 * procedure or to the current descriptor. A failed write to the descriptor ends the program with
 * status 2. The state is shared by the whole program, so code that interrupts a half-built line
 * must bracket its work with Save_Output_Buffer and Restore_Output_Buffer.
 */
#include "core/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "os/output_file.hpp"

namespace Output {

namespace {

// Positions 1 .. Next_Col - 1 of the line are Buffer[0 .. Next_Col - 2].
char Buffer[Buffer_Max];
Int Next_Col = 1;
File_Descriptor Current_FD = Standout;
Output_Proc Special_Output_Proc;
Nat Cur_Indentation = 0;

// Writes all of S to FD; false when fewer bytes were written, with errno
// set (a write that writes nothing is a full disk). Interrupted and partial
// writes are resumed, as a short write is no full disk.
bool Write_All(File_Descriptor FD, const char *S, size_t Len) {
  while (Len > 0) {
    ssize_t N = ::write(FD, S, Len);
    if (N < 0 && errno == EINTR)
      continue;
    if (N == 0)
      errno = ENOSPC;
    if (N <= 0)
      return false;
    S += N;
    Len -= static_cast<size_t>(N);
  }
  return true;
}

// A failed write of the current output.
[[noreturn]] void Disk_Full() {
  // Taken first, because later library calls may change errno.
  const int Cause = errno;
  // When standard error itself has failed there is nowhere left to report, so only the exit
  // remains.
  if (Current_FD != Standerr) {
    const char *What = Current_FD == Standout ? "standard output" : "output file";
    // Redirected and emptied before the exit, so that the text that could not be written is not
    // tried again on the failed output.
    Current_FD = Standerr;
    Next_Col = 1;
    const std::string Msg = Fatal_Write_Failure_Text(What, Cause);
    (void)Write_All(Standerr, Msg.data(), Msg.size());
  }
  std::exit(2);
}

} // namespace

std::string Fatal_Write_Failure_Text(std::string_view What, int Errno) {
  if (Errno == ENOSPC || Errno == EBADF || Errno == 0)
    return "fatal error: disk full\n";
  return "fatal error: " + Os::Write_Failure_Text(What, Errno) + "\n";
}

void Flush_Buffer() {
  Int Len = Next_Col - 1;
  if (Len == 0)
    return;
  std::string_view Line(Buffer, static_cast<size_t>(Len));
  std::string Indented;
  // A bare line end gets no indentation, which would only leave trailing blanks. A line that would
  // reach Buffer_Max with it is written unindented.
  if (Cur_Indentation != 0 && Len + Cur_Indentation < Buffer_Max && Line != "\n") {
    Indented.assign(static_cast<size_t>(Cur_Indentation), ' ');
    Indented.append(Line);
    Line = Indented;
  }
  // The line is taken out of the buffer before it is handed on, so that a
  // special procedure may itself write output.
  Next_Col = 1;
  if (Special_Output_Proc) {
    // Line may still point into Buffer, which the procedure would overwrite by writing output of
    // its own.
    std::string Copy(Line);
    Special_Output_Proc(Copy);
  } else if (!Write_All(Current_FD, Line.data(), Line.size())) {
    Disk_Full();
  }
}

void Write_Char(char C) {
  if (C == '\n') {
    Write_Eol();
    return;
  }
  // The last place of the buffer is reserved for the line end, so an overlong line is broken here.
  // Write_Eol then stores '\n' at Buffer[Buffer_Max - 1].
  if (Next_Col == Buffer_Max)
    Write_Eol();
  Buffer[Next_Col - 1] = C;
  ++Next_Col;
}

void Write_Str(std::string_view S) {
  // As Write_Char of each character, a run at a time.
  size_t I = 0;
  while (I < S.size()) {
    if (S[I] == '\n') {
      Write_Eol();
      ++I;
      continue;
    }
    if (Next_Col == Buffer_Max)
      Write_Eol();
    // At least one place is free at this point, so each pass makes progress.
    size_t End = std::min(S.size(), I + static_cast<size_t>(Buffer_Max - Next_Col));
    const void *Nl = std::memchr(S.data() + I, '\n', End - I);
    size_t Stop = Nl ? static_cast<size_t>(static_cast<const char *>(Nl) - S.data()) : End;
    std::memcpy(Buffer + Next_Col - 1, S.data() + I, Stop - I);
    Next_Col += static_cast<Int>(Stop - I);
    I = Stop;
  }
}

void Write_Line(std::string_view S) {
  Write_Str(S);
  Write_Eol();
}

void Write_Int(Int Val) {
  // Digits come from the negated value so that the most negative integer
  // prints correctly.
  char Digits[12];
  int N = 0;
  Int V = Val < 0 ? Val : -Val;
  do {
    // For -42, V % 10 is -2 and '0' + 2 gives '2', then '4'; the digits are stored backwards and
    // written from the end.
    Digits[N++] = static_cast<char>('0' - V % 10);
    V /= 10;
  } while (V != 0);
  if (Val < 0)
    Write_Char('-');
  while (N > 0)
    Write_Char(Digits[--N]);
}

void Write_Spaces(Nat N) {
  for (Nat I = 0; I < N; ++I)
    Write_Char(' ');
}

void Write_Eol() {
  // "ab" followed by two blanks goes out as "ab" and a line end.
  while (Next_Col > 1 && Buffer[Next_Col - 2] == ' ')
    --Next_Col;
  Buffer[Next_Col - 1] = '\n';
  ++Next_Col;
  Flush_Buffer();
}

void Write_Eol_Keep_Blanks() {
  Buffer[Next_Col - 1] = '\n';
  ++Next_Col;
  Flush_Buffer();
}

void Write_Erase_Char(char C) {
  if (Next_Col > 1 && Buffer[Next_Col - 2] == C)
    --Next_Col;
}

void Delete_Last_Char() {
  if (Next_Col > 1)
    --Next_Col;
}

char Last_Char() {
  return Next_Col > 1 ? Buffer[Next_Col - 2] : '\0';
}

Int Column() {
  return Next_Col;
}

void Indent() {
  Cur_Indentation = (Cur_Indentation + Indentation_Amount) % Indentation_Limit;
}

void Outdent() {
  // The limit is added before the remainder is taken, as C++ would otherwise give a negative
  // result below zero.
  Cur_Indentation = (Cur_Indentation - Indentation_Amount + Indentation_Limit) % Indentation_Limit;
}

void Set_Output(File_Descriptor FD) {
  // Pending text belongs to the old descriptor and must leave before the change. With a special
  // procedure installed it stays buffered.
  if (!Special_Output_Proc)
    Flush_Buffer();
  Current_FD = FD;
}

File_Descriptor Current_Output() {
  return Current_FD;
}

void Set_Standard_Error() {
  Set_Output(Standerr);
}
void Set_Standard_Output() {
  Set_Output(Standout);
}

void Set_Special_Output(Output_Proc P) {
  // Nothing is flushed, so a line already begun goes to the new procedure when it ends.
  Special_Output_Proc = std::move(P);
}
void Cancel_Special_Output() {
  Special_Output_Proc = nullptr;
}
void Ignore_Output(std::string_view) {}

Saved_Output_Buffer Save_Output_Buffer() {
  Saved_Output_Buffer S;
  std::memcpy(S.Buffer, Buffer, static_cast<size_t>(Next_Col - 1));
  S.Next_Col = Next_Col;
  S.Cur_Indentation = Cur_Indentation;
  // The caller continues with an empty line and no indentation. The descriptor and the special
  // procedure are not part of what is saved.
  Next_Col = 1;
  Cur_Indentation = 0;
  return S;
}

void Restore_Output_Buffer(const Saved_Output_Buffer &S) {
  // Replaces whatever has been buffered since the save, so finish such a line first.
  std::memcpy(Buffer, S.Buffer, static_cast<size_t>(S.Next_Col - 1));
  Next_Col = S.Next_Col;
  Cur_Indentation = S.Cur_Indentation;
}

void w(char C) {
  Write_Char('\'');
  Write_Char(C);
  Write_Char('\'');
  Write_Eol();
}
void w(std::string_view S) {
  Write_Line(S);
}
void w(Int I) {
  Write_Int(I);
  Write_Eol();
}
void w(bool B) {
  Write_Line(B ? "True" : "False");
}
void w(std::string_view L, char C) {
  Write_Str(L);
  Write_Char(' ');
  w(C);
}
void w(std::string_view L, std::string_view S) {
  Write_Str(L);
  Write_Char(' ');
  w(S);
}
void w(std::string_view L, Int I) {
  Write_Str(L);
  Write_Char(' ');
  w(I);
}
void w(std::string_view L, bool B) {
  Write_Str(L);
  Write_Char(' ');
  w(B);
}

} // namespace Output
