#pragma once
// The byte stream of tree files: buffered reading and writing of integers,
// Booleans, characters, strings and memory blocks, the blocks run-length
// compressed. Items carry no tags; the order of items is fixed by the
// Tree_Read and Tree_Write routines of the tables that use this stream.
//
// A data block of N bytes is the integer N followed by control groups that
// decode to exactly N bytes. A control byte C with count K = C mod 64 (1 .. 63)
// is followed by K literal bytes (C < 64), stands for K zero bytes (64 + K) or
// K blanks (128 + K), or is followed by one byte repeated K times (192 + K).

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/types.hpp"

namespace Tree_Io {

using Types::Int;

// The input is not a well-formed tree stream.
struct Tree_Format_Error : std::runtime_error {
  Tree_Format_Error() : std::runtime_error("tree format error") {}
};

constexpr int Buffer_Size = 8192;

// Reading (each raises Tree_Format_Error at end of file or on bad data).
void Tree_Read_Initialize(int Desc);
Int Tree_Read_Int();
bool Tree_Read_Bool();
char Tree_Read_Char();
void Tree_Read_Data(void *Addr, Int Length);
Types::String_Ptr Tree_Read_Str();
void Tree_Read_Terminate(); // the stream must be exhausted

// Writing (a failed write ends the process: "fatal error: disk full", status 2).
void Tree_Write_Initialize(int Desc);
void Tree_Write_Int(Int N);
void Tree_Write_Bool(bool B);
void Tree_Write_Char(char C);
void Tree_Write_Data(const void *Addr, Int Length);
void Tree_Write_Str(std::string_view S);
void Tree_Write_Terminate();

} // namespace Tree_Io
