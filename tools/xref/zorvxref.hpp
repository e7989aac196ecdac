#pragma once
// The cross-reference lister: lists the entities declared in a set of
// source files and in the units they depend on, with their declarations,
// bodies, modifications and references; or writes a tags file ("-v"), or
// lists the entities that are never used ("-u").
//
//   zorvxref [switches] file [file ...]

namespace Zorvxref {

// The program; returns the exit status (0; fatal errors end the process
// with status 4).
int Zorvxref();

void Usage();

} // namespace Zorvxref
