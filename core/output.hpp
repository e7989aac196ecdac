#pragma once
// The one text channel of the tools: text is collected in a line buffer and
// written out a whole line at a time, to a file descriptor or to a procedure
// installed by the caller. Trailing blanks are removed, the current
// indentation is put in front of each line, over-long lines are broken, and a
// failed write ends the process with "fatal error: disk full" (status 2).

#include <functional>
#include <string_view>

#include "core/types.hpp"

namespace Output {

using Types::Int;
using Types::Nat;

// Capacity of the line buffer (the upper bound of Column_Number). A line
// holds at most Buffer_Max - 1 characters of text before it is broken.
constexpr int Buffer_Max = 32767;

using File_Descriptor = int;
constexpr File_Descriptor Standout = 1;
constexpr File_Descriptor Standerr = 2;

constexpr Nat Indentation_Amount = 3;
constexpr Nat Indentation_Limit = 40;

// A procedure that receives each finished line (with its final LF).
using Output_Proc = std::function<void(std::string_view)>;

void Write_Char(char C);
void Write_Str(std::string_view S);
void Write_Line(std::string_view S);
void Write_Int(Int Val);
void Write_Spaces(Nat N);
void Write_Eol();
void Write_Eol_Keep_Blanks();
void Write_Erase_Char(char C);
void Delete_Last_Char();
char Last_Char(); // NUL when the line is empty
Int Column();     // 1-based column where the next character goes

// Writes out the pending part of the line as it is (without a line end).
// The line that ends a tool whose write of What failed: "fatal error: disk
// full" for a full disk or a closed descriptor, else "fatal error: cannot
// write <What>: <cause>" (a reader that went away, a device error).
std::string Fatal_Write_Failure_Text(std::string_view What, int Errno);

void Flush_Buffer();

void Indent();
void Outdent();

void Set_Output(File_Descriptor FD);
// The descriptor the next line goes to (when no special procedure is set).
File_Descriptor Current_Output();
void Set_Standard_Error();
void Set_Standard_Output();
void Set_Special_Output(Output_Proc P);
void Cancel_Special_Output();
void Ignore_Output(std::string_view S);

struct Saved_Output_Buffer {
  char Buffer[Buffer_Max];
  Int Next_Col;
  Nat Cur_Indentation;
};
Saved_Output_Buffer Save_Output_Buffer();
void Restore_Output_Buffer(const Saved_Output_Buffer &S);

// Debug writers; each ends the line.
void w(char C);
void w(std::string_view S);
inline void w(const char *S) {
  w(std::string_view(S));
}
void w(Int I);
void w(bool B);
void w(std::string_view L, char C);
void w(std::string_view L, std::string_view S);
inline void w(std::string_view L, const char *S) {
  w(L, std::string_view(S));
}
void w(std::string_view L, Int I);
void w(std::string_view L, bool B);

} // namespace Output
