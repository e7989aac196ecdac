#pragma once
// The entity finder: reports where the entities whose names match a pattern
// are declared and, on request, where they have bodies, are modified and
// are referenced, from the cross-reference sections of library information
// files.
//
//   zorvfind [switches] pattern[:sourcefile[:line[:column]]] [file ...]

namespace Zorvfind {

// The program; returns the exit status (0; fatal errors end the process
// with status 4).
int Zorvfind();

void Usage();

} // namespace Zorvfind
